// The texts of the platform's error numbers, as FormatMessage gives them from the system's message table.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr LONG ERROR_MR_MID_NOT_FOUND = 317;
inline constexpr LONG ERROR_CANCELLED = 1223;

// With FORMAT_MESSAGE_FROM_SYSTEM, copies the system's text of MessageId (ending in CR LF) into Buffer, cut to
// Size - 1 characters and NUL-terminated, and returns the number of characters written. Returns 0 with
// ERROR_MR_MID_NOT_FOUND for a number without a text, ERROR_INSUFFICIENT_BUFFER for no room, and
// ERROR_INVALID_PARAMETER for other sources. Source, LanguageId and Arguments are not used.
DWORD FormatMessage(DWORD Flags, LPCVOID Source, DWORD MessageId, DWORD LanguageId, LPSTR Buffer, DWORD Size,
                    void* Arguments);
// The same text as a string, without the line break; empty when the number has none.
std::string SystemErrorText(DWORD MessageId);
