// Loading a large file into an edit source while the windows keep answering and show how far the load got.
#pragma once

#include <string>

class TCustomEasyEditSource;

// Files of at least this many bytes show their progress while they load.
inline constexpr long long LOAD_PROGRESS_THRESHOLD = 32LL << 20;

// Loads the file into Source as its LoadFromFile does (and raises what that raises). A file of at least the
// threshold shows "Loading "<name>"... N%" in the wait window as the load goes on, and the windows repaint
// between its pieces; the wait window goes again at the end.
void LoadFileWithProgress(TCustomEasyEditSource* Source, const std::string& Path);

// The threshold in force, and its replacement (0 restores LOAD_PROGRESS_THRESHOLD); for tests, which use small
// files.
long long LoadProgressThreshold();
void SetLoadProgressThreshold(long long Bytes);
