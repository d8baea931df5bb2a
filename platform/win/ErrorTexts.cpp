// The system's message table for the error numbers the layer reports.
#include "platform/win/ErrorTexts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Sorted by number.
constexpr std::pair<DWORD, const char*> Texts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough storage is available to process this command."},
    {11, "An attempt was made to load a program with an incorrect format."},
    {13, "The data is invalid."},
    {14, "Not enough storage is available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {16, "The directory cannot be removed."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {38, "Reached the end of the file."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {80, "The file exists."},
    {82, "The directory or file cannot be created."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {112, "There is not enough space on the disk."},
    {113, "No more internal file identifiers available."},
    {118, "The verify-on-write switch parameter value is not correct."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {145, "The directory is not empty."},
    {161, "The specified path is invalid."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The filename or extension is too long."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {267, "The directory name is invalid."},
    {1223, "The operation was canceled by the user."},
    {1400, "Invalid window handle."},
};

// Binary search over Texts, so a new entry has to go in at its place by number; an entry out of
// order can make its own number or others unfindable. Gives null for a number without an entry.
const char* TextOf(DWORD Id) {
  // Finds the first entry whose number is not below Id. For 7 that is the entry of 8, for 1401 it
  // is the end of the table.
  const auto* It = std::lower_bound(std::begin(Texts), std::end(Texts), Id,
                                    [](const auto& Entry, DWORD Key) { return Entry.first < Key; });
  // The test for the end comes first, because there is no entry to read there; the equality test
  // then turns a near miss such as 7 landing on 8 into null.
  return It != std::end(Texts) && It->first == Id ? It->second : nullptr;
}

}  // namespace

// The checks run in a fixed order: source, number, buffer. A number without a text therefore
// reports ERROR_MR_MID_NOT_FOUND even when there is no buffer either. Success leaves the last
// error as it was.
DWORD FormatMessage(DWORD Flags, LPCVOID, DWORD MessageId, DWORD, LPSTR Buffer, DWORD Size, void*) {
  if ((Flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* Text = TextOf(MessageId);
  if (Text == nullptr) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // The line break counts in the result: "Access is denied." has 17 characters, so a large enough
  // buffer gets 19.
  const std::string Full = std::string(Text) + "\r\n";
  if (Buffer == nullptr || Size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Size is at least 1 here, so Size - 1 cannot wrap. With Size 10 the text of error 5 is cut to
  // the 9 characters "Access is" and 9 is returned.
  const std::size_t N = std::min<std::size_t>(Full.size(), Size - 1);
  std::memcpy(Buffer, Full.data(), N);
  Buffer[N] = '\0';
  return static_cast<DWORD>(N);
}

// Leaves the last error alone, so it can be called while that is still needed.
std::string SystemErrorText(DWORD MessageId) {
  const char* Text = TextOf(MessageId);
  return Text != nullptr ? Text : std::string();
}
