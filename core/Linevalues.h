// "KEY=value" lines of our text formats (target lists, web origin blocks) whose values may hold line breaks.
#pragma once

#include <string>
#include <string_view>

// A value a line cannot hold (a line break or another control character, all legal in a file name) is written
// under its key with "%" before the "=" ("TARGET%=..."), each such byte and "%" itself as %HH; every other value is
// written as it is, so such files read as before, also in earlier versions.
bool LineValueNeedsEscape(std::string_view Value);
// "KEY=value" or, when the value needs it, "KEY%=escaped value"; Key is given with its "=".
std::string KeyValueLine(const char* Key, std::string_view Value);
// The value of Key ("NAME=") in Line, plain or escaped: KEYVALUE_READ, KEYVALUE_OTHER when the line holds another
// key, KEYVALUE_BAD_ESCAPE for a "%" not followed by two hexadecimal digits or an escaped byte 0.
inline constexpr int KEYVALUE_OTHER = 0;
inline constexpr int KEYVALUE_READ = 1;
inline constexpr int KEYVALUE_BAD_ESCAPE = -1;
int ReadKeyValue(const char* Line, const char* Key, std::string& Value);
