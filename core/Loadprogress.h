// Loading a large file into an edit source while the windows keep answering and show how far the load got.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <string>

class TCustomEasyEditSource;

// Files of at least this many bytes show their progress while they load.
inline constexpr long long LOAD_PROGRESS_THRESHOLD = 32LL << 20;

// The load was cancelled by the user (the question before it, or Escape while it went on); Source is as it was.
Z_EXCEPTION(ELoadCancelled, EAbort)

// Loads the file into Source as its LoadFromFile does (and raises what that raises). A file of at least the
// threshold shows "Loading "<name>"... N%" in the wait window as the load goes on, and the windows repaint
// between its pieces; Escape pressed meanwhile cancels the load. The wait window goes again at the end. A file whose
// load needs more memory than is available is loaded only when the user says so. Raises ELoadCancelled when the
// user did not want it or cancelled it.
void LoadFileWithProgress(TCustomEasyEditSource* Source, const std::string& Path);

// The memory a load of a file of Size bytes needs at most: its text, and a copy of it when its lines are too long
// to be kept where they were read.
long long LoadMemoryNeeded(long long Size);
// The memory a load may take now: what the system has available, within the process's address space limit. A
// replacement (0 restores the system's figure) is for tests.
long long MemoryAvailableForLoad();
void SetMemoryAvailableForLoad(long long Bytes);

// The threshold in force, and its replacement (0 restores LOAD_PROGRESS_THRESHOLD); for tests, which use small
// files.
long long LoadProgressThreshold();
void SetLoadProgressThreshold(long long Bytes);
