// FileStore, StrStoreEx, ExtraStrings, ErrorStore and PositionInfo.
#include "core/Filestore.h"
#include "core/Linevalues.h"

#include "core/Fileinfoclass.h"
#include "platform/classes/Streams.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <new>
#include <string>
#include <vector>

// ---- PositionInfo -----------------------------------------------------------------------------------------------

void PositionInfo::reset(int Size) {
  offset = -1;
  line = 1;
  span = -1;
  column = 1;
  extra = -1;
  // A size of zero or less keeps the present one, so reset(0) clears the place and not the size.
  if (Size > 0) {
    size = Size;
  }
}

void PositionInfo::setSpan(int Span) {
  const int New = Span > 0 ? Span : -1;
  // The end, offset + span, stays where it is and the start moves: offset 10 with span 5 set to
  // span 3 gives offset 12, both ending at 15. When the old or new span is unset (-1) there is no
  // end to keep, and the offset stays.
  if (offset >= 0 && New >= 0 && span >= 0) {
    offset += span - New;
  }
  span = New;
}

void PositionInfo::setLineColumn(int Line, int Column) {
  // -1 is stored as a value; anything lower leaves the field alone, so a caller can change just
  // the line or just the column.
  if (Line >= -1) {
    line = Line;
  }
  if (Column >= -1) {
    column = Column;
  }
}

void PositionInfo::set(int Span, int Line, int Column) {
  setSpan(Span);
  setLineColumn(Line, Column);
}

int PositionInfo::setSize(int Size) {
  if (Size <= 0) {
    return ZUB_GENERAL_FAILURE;
  }
  size = Size;
  return 1;
}

// The size is left out: the target keeps its own.
void PositionInfo::copyFrom(const PositionInfo& Other) {
  offset = Other.offset;
  line = Other.line;
  span = Other.span;
  column = Other.column;
  extra = Other.extra;
}

// ---- ErrorStore -------------------------------------------------------------------------------------------------

ErrorStore::~ErrorStore() { delete message; }

void ErrorStore::clearError() {
  // The message store is emptied but kept, so the next setError() can use it again.
  if (code != 0 && message != nullptr) {
    message->clear();
  }
  code = 0;
}

int ErrorStore::setError(int Code, const char* Pattern, const char* Text1, int Int1, const char* Text2, int Int2) {
  // With option bit 1 the first error wins until clearError(); the call still returns 1 though the
  // new error is dropped.
  if ((options & 1) != 0 && code != 0) {
    return 1;
  }
  // The code is set before the message is built, so it stands even when there is no memory for the
  // text and 0 is returned.
  code = Code;
  if (message == nullptr) {
    message = new (std::nothrow) StrStore();
    if (message == nullptr) {
      return 0;
    }
  }
  const char* P = Pattern != nullptr ? Pattern : "";
  std::string Text;
  // A pattern that Format() rejects must not throw out of the error path; the raw pattern then
  // becomes the message.
  try {
    Text = Format(P, {Text1 != nullptr ? Text1 : "", Int1, Text2 != nullptr ? Text2 : "", Int2});
  } catch (const Exception&) {
    Text = P;
  }
  return message->setString(Text.data(), static_cast<int>(Text.size()));
}

// ---- ExtraStrings -----------------------------------------------------------------------------------------------

// The block of the extra strings: this header, then an offset per number (-1: no text) and the texts,
// each ended by a NUL.
struct ExtraStrings::ExtraBlock {
  int holders;  // the holders that share the block
  int slots;

  int* offsets() { return reinterpret_cast<int*>(this + 1); }
  const int* offsets() const { return reinterpret_cast<const int*>(this + 1); }
  // The texts start right after the last offset, so slots must be set before this is called; with
  // 3 slots they begin 3 ints after the header.
  char* texts() { return reinterpret_cast<char*>(offsets() + slots); }
  const char* texts() const { return reinterpret_cast<const char*>(offsets() + slots); }
  const char* text(int Index) const {
    return Index >= 0 && Index < slots && offsets()[Index] >= 0 ? texts() + offsets()[Index] : nullptr;
  }
};

namespace {

// Numbers up to this many are looked through for an equal text, so that a text held twice is stored once.
constexpr int SharedTextSearch = 16;

}  // namespace

// The last holder frees the block. The count is a plain int without a lock, so holders of one
// block must not change it from two threads at once.
void ExtraStrings::dropExtraStrings() {
  if (extra != nullptr && --extra->holders == 0) {
    std::free(extra);
  }
  extra = nullptr;
}

const char* ExtraStrings::getExtraString(int Index) const { return extra != nullptr ? extra->text(Index) : nullptr; }

int ExtraStrings::setExtraStrings(const char* const* Texts, int Count) {
  if (Count < 0 || (Count > 0 && Texts == nullptr)) {
    return FILESTORE_FAILED;
  }
  // The offsets are worked out first (into the new block's own room once its size is known), so the texts may lie
  // in the block being replaced.
  std::size_t Bytes = 0;
  // This pass only adds up bytes, and must find the same repeats as the copying pass below, or the
  // block would have the wrong size. For "a", "bb", "a" it counts 2 + 3 + 0 = 5 bytes, and the
  // offsets become 0, 2, 0. From number 16 on, J starts at I, so nothing is compared and each text
  // gets its own copy.
  for (int I = 0; I < Count; ++I) {
    if (Texts[I] == nullptr) {
      continue;
    }
    bool Seen = false;
    for (int J = I < SharedTextSearch ? 0 : I; J < I && !Seen; ++J) {
      Seen = Texts[J] != nullptr && std::strcmp(Texts[J], Texts[I]) == 0;
    }
    Bytes += Seen ? 0 : std::strlen(Texts[I]) + 1;
  }
  const std::size_t Size = sizeof(ExtraBlock) + sizeof(int) * static_cast<std::size_t>(Count) + Bytes;
  // Offsets are ints, so the texts together must stay within INT_MAX bytes.
  if (Bytes > static_cast<std::size_t>(INT_MAX)) {
    return FILESTORE_FAILED;
  }
  auto* B = static_cast<ExtraBlock*>(std::malloc(Size));
  if (B == nullptr) {
    return FILESTORE_FAILED;
  }
  B->holders = 1;
  B->slots = Count;
  int* Offsets = B->offsets();
  char* Out = B->texts();
  int At = 0;
  for (int I = 0; I < Count; ++I) {
    Offsets[I] = -1;
    if (Texts[I] == nullptr) {
      continue;
    }
    for (int J = I < SharedTextSearch ? 0 : I; J < I && Offsets[I] < 0; ++J) {
      if (Texts[J] != nullptr && std::strcmp(Texts[J], Texts[I]) == 0) {
        Offsets[I] = Offsets[J];
      }
    }
    if (Offsets[I] < 0) {
      const std::size_t N = std::strlen(Texts[I]) + 1;
      std::memcpy(Out + At, Texts[I], N);
      Offsets[I] = At;
      At += static_cast<int>(N);
    }
  }
  // The old block is let go only now: each failure above returns with the former strings still in
  // place.
  dropExtraStrings();
  extra = B;
  return FILESTORE_DONE;
}

// Works by copy on write: the texts are gathered as pointers, one is replaced, and
// setExtraStrings() builds a new block, so other holders of the old one keep seeing the old text.
// A null Text is stored as an empty text, which differs from having no text.
int ExtraStrings::setExtraString(int Index, const char* Text) {
  if (Index < 0) {
    return FILESTORE_FAILED;
  }
  const char* New = Text != nullptr ? Text : "";
  const char* Old = getExtraString(Index);
  if (Old != nullptr && std::strcmp(Old, New) == 0) {
    return FILESTORE_DONE;  // the same text: a shared block stays shared
  }
  // The block grows to reach Index but does not shrink: setting number 4 in a block of 2 gives 5
  // slots, with 2 and 3 left without text.
  const int Slots = extra != nullptr && extra->slots > Index ? extra->slots : Index + 1;
  const char* Few[SharedTextSearch];
  std::vector<const char*> Many;
  const char** Texts = Few;
  // Up to 16 pointers fit in the array on the stack; only larger sets need the vector.
  if (Slots > SharedTextSearch) {
    Many.resize(static_cast<std::size_t>(Slots));
    Texts = Many.data();
  }
  for (int I = 0; I < Slots; ++I) {
    Texts[I] = getExtraString(I);
  }
  Texts[Index] = New;
  return setExtraStrings(Texts, Slots);
}

void ExtraStrings::shareExtraStrings(const ExtraStrings& Other) {
  // Without this test, sharing with itself could drop the last hold and lose the strings.
  if (Other.extra == extra) {
    return;
  }
  dropExtraStrings();
  extra = Other.extra;
  if (extra != nullptr) {
    ++extra->holders;
  }
}

// ---- StrStoreEx -------------------------------------------------------------------------------------------------

StrStoreEx::~StrStoreEx() {
  delete positions;
  delete secondExtra;
}

int StrStoreEx::getNextLine(StrStore& Out) {
  int Pos = readPosition;
  if (Pos < 0 || Pos >= length) {
    return 0;
  }
  int End = Pos;
  // CR, LF and CR LF each end a line, and the end is stepped over but not given out. From
  // "a\r\nb\n" of length 5 come "a" (next position 3) and "b" (next position 5), then 0, so a
  // final line end opens no empty line.
  while (End < length && text[End] != '\r' && text[End] != '\n') {
    ++End;
  }
  Out.setString(text + Pos, End - Pos);
  if (End < length) {
    End += (text[End] == '\r' && End + 1 < length && text[End + 1] == '\n') ? 2 : 1;
  }
  readPosition = End;
  return 1;
}

int StrStoreEx::setReadPosition(int Pos) {
  // The position just past the last character is allowed; getNextLine() then returns 0.
  if (Pos < 0 || Pos > length) {
    return 0;
  }
  readPosition = Pos;
  return 1;
}

void StrStoreEx::clearPositions(int Force) {
  // Without Force the list is emptied only while positionsHeld is 1; any other value leaves both
  // list and mark untouched.
  if (Force != 0 || positionsHeld == 1) {
    if (positions != nullptr) {
      positions->removeAllPointers(1, 0);
    }
    positionsHeld = 0;
  }
}

// The read position goes back with the text, as it would otherwise point past the emptied store.
// Extra strings, spare ints and the second extra survive unless Full is set.
void StrStoreEx::reset(int Full) {
  clear();
  readPosition = 0;
  positionsFilled = 0;
  clearPositions(1);
  if (Full != 0) {
    spareInts.clear();
    dropExtraStrings();
    delete secondExtra;
    secondExtra = nullptr;
  }
}

// ---- FileStore --------------------------------------------------------------------------------------------------

FileStore::FileStore() { counters.setInt(2, 0); }

// Message serves as the format pattern in setError(), so a percent sign in it would be read as a
// format. The fixed return value lets callers record and return in one statement.
int FileStore::fail(int Code, const char* Message) {
  error.setError(Code, Message);
  return ZUB_GENERAL_FAILURE;
}

int FileStore::loadFile(const char* Name, const char* Mode) {
  // Only a regular file is read: a named pipe without a writer would otherwise hold the caller in the open.
  std::FILE* F = nullptr;
  if (const int Fd = OpenRegularFile(Name, O_RDONLY); Fd >= 0) {
    // The descriptor is open for reading only, so a mode without "r" is replaced by "rb".
    F = ::fdopen(Fd, Mode != nullptr && std::strchr(Mode, 'r') != nullptr ? Mode : "rb");
    if (F == nullptr) {
      ::close(Fd);
    }
  }
  // A file that can't be opened leaves the lines already held in place, because clear() runs only
  // in the overload below.
  if (F == nullptr) {
    return fail(FILESTORE_CANNOT_OPEN, "loadFile() can't open file");
  }
  const int Result = loadFile(F, 1);
  // The name is set after loading, since loading begins with clear(), which empties it.
  if (Result == 1) {
    fileName.assign(Name);
  }
  return Result;
}

int FileStore::loadFile(std::FILE* File, int Close) {
  if (File == nullptr) {
    return fail(FILESTORE_NULL_FILE, "loadFile() passed a NULL FILE *");
  }
  clear();
  int Result = loadWholeFile(File);
  // The file is closed before parsing, which needs only the buffer, and also when reading failed.
  // With Close 0 it remains the caller's.
  if (Close != 0) {
    std::fclose(File);
  }
  if (Result == 1) {
    Result = parseWholeFile();
  }
  if (Result != 1) {
    // Never leave a half-filled store behind; the error stays for the caller.
    const int Code = error.code;
    // Code and message are copied out because clear() wipes the error too; "%s" then keeps percent
    // signs in the message from being read as formats.
    const std::string Message = error.getMessage();
    clear();
    error.setError(Code, "%s", Message.c_str());
  }
  return Result;
}

int FileStore::loadWholeFile(std::FILE* File) {
  if (File == nullptr) {
    return fail(FILESTORE_NULL_FILE, "loadFile() passed a NULL FILE *");
  }
  // The size is found by seeking, so the stream must be seekable, and the whole file is read
  // whatever position the caller left it at.
  if (std::fseek(File, 0, SEEK_END) != 0) {
    return fail(FILESTORE_SEEK_END_FAILED, "fseek() failed in loadWholeFile()");
  }
  const long Size = std::ftell(File);
  if (Size < 0) {
    return fail(FILESTORE_TELL_FAILED, "ftell() failed in loadWholeFile()");
  }
  buffer.reset(1);
  if (Size > 0) {
    if (std::fseek(File, 0, SEEK_SET) != 0) {
      return fail(FILESTORE_SEEK_START_FAILED, "fseek() failed in loadWholeFile()");
    }
    // Size + 1 must fit in an int, so 2147483646 bytes is the largest size let through.
    if (Size >= 0x7FFFFFFF || buffer.setStringLength(static_cast<int>(Size) + 1) != 1) {
      return fail(FILESTORE_NO_MEMORY, "setStringLength() failed in loadWholeFile()");
    }
    if (std::fread(buffer.text, 1, static_cast<std::size_t>(Size), File) != static_cast<std::size_t>(Size)) {
      buffer.clear();
      return fail(FILESTORE_READ_FAILED, "fread() failed in loadWholeFile()");
    }
    buffer.text[Size] = 0;
  }
  counters.setInt(0, static_cast<int>(Size));
  return 1;
}

int FileStore::parseWholeFile() {
  lines.removeAllPointers(0, 0);
  buffer.setReadPosition(0);
  StrStore Line;
  // The buffer also splits at a lone CR, which addLine() does not do. Each line arrives without
  // its end and with flags 0, so it becomes one line of its own and never waits for more.
  while (buffer.getNextLine(Line) == 1) {
    if (addLine(Line.text, 0) != 0) {
      return fail(FILESTORE_ADDLINE_FAILED, "addLine() failed in parseWholeFile()");
    }
  }
  return 1;
}

// Takes over Text and deletes it whether or not adding succeeds, so the caller must not use it
// afterwards. Lines added before a failure stay in the list.
int FileStore::addLine(StrStore* Text, int Flags) {
  if (Text == nullptr) {
    return FILESTORE_FAILED;
  }
  // A chunk that does not end in LF leaves its last line open. The chunks "a\nb" and "c\n" give
  // the lines "a" and "bc": the first sets counter 2 to 1, the second joins "c" to "b" and sets it
  // back to 0.
  const bool Unfinished = (Flags & ADDLINE_CHUNK) != 0 && (Text->length == 0 || Text->text[Text->length - 1] != '\n');
  int Result = FILESTORE_DONE;
  int Start = 0;
  bool First = true;
  while (Result == FILESTORE_DONE) {
    const char* Lf = static_cast<const char*>(
        std::memchr(Text->text + Start, '\n', static_cast<std::size_t>(Text->length - Start)));
    int End = Lf != nullptr ? static_cast<int>(Lf - Text->text) : Text->length;
    // The test of First lets an empty text through once, so that it adds one empty line.
    if (Lf == nullptr && Start == Text->length && !First) {
      break;  // a final LF opens no empty piece
    }
    const int Next = End + 1;
    if (End > Start && Text->text[End - 1] == '\r') {
      --End;  // CR LF, or a CR at the very end of the text
    }
    StrStore Piece;
    Piece.setString(Text->text + Start, End - Start);
    // Decoding follows splitting, so whatever an entity turns into can't break the line in two.
    if ((Flags & ADDLINE_DECODE_ENTITIES) != 0) {
      Piece = DecodeBasicEntities(Piece.text, 7);
    }
    // Only the first piece can continue the last line; later pieces follow an LF and open new
    // ones.
    if (First && counters.getInt(2) == 1) {
      auto* Last = static_cast<StrStore*>(lines.getPointer(lines.getCount() - 1));
      if (Last == nullptr) {
        Result = ADDLINE_NO_LINE_TO_CONTINUE;
        break;
      }
      Last->appendStore(Piece);
    } else {
      auto* Line = new (std::nothrow) StrStore(std::move(Piece));
      // A negative result means the list did not take the line, so it is still ours to delete.
      if (Line == nullptr || lines.addPointer(Line) < 0) {
        delete Line;
        Result = FILESTORE_FAILED;
        break;
      }
    }
    First = false;
    if (Lf == nullptr) {
      break;
    }
    Start = Next;
  }
  if (Result == FILESTORE_DONE) {
    // Set only on success; after a failure the former open or closed state stands.
    counters.setInt(2, Unfinished ? 1 : 0);
  }
  delete Text;
  return Result;
}

int FileStore::addLine(const char* Text, int Flags) {
  auto* S = new (std::nothrow) StrStore(Text);
  if (S == nullptr) {
    return FILESTORE_FAILED;
  }
  return addLine(S, Flags);
}

const char* FileStore::getLine(int Index, PositionInfo* Position) {
  const auto* S = static_cast<const StrStore*>(lines.getPointer(Index));
  if (S == nullptr) {
    return nullptr;
  }
  currentLine = S->text;
  counters.setInt(1, Index + 1);
  position.setLineColumn(Index + 1, 1);
  if (Position != nullptr) {
    Position->copyFrom(position);
  }
  return currentLine;
}

const char* FileStore::getLineText(int Index) const {
  const auto* S = static_cast<const StrStore*>(lines.getPointer(Index));
  return S != nullptr ? S->text : nullptr;
}

int FileStore::getText(StrStore* Out, int Flags) const {
  if (Out == nullptr) {
    return FILESTORE_FAILED;
  }
  // Without the join flag nothing is done and Out keeps its text.
  if ((Flags & GETTEXT_JOIN) == 0) {
    return 0;
  }
  Out->clear();
  const int N = getLineCount();
  for (int I = 0; I < N; ++I) {
    // LF goes between lines, not after the last: "a" and "b" give "a\nb".
    if (I > 0) {
      Out->appendChar('\n');
    }
    Out->append(getLineText(I));
  }
  return 1;
}

int FileStore::appendLines(const FileStore& Other) {
  if (&Other == this) {
    return copyLines(Other);
  }
  const int N = Other.getLineCount();
  for (int I = 0; I < N; ++I) {
    // If the last line here is still open from a chunk, the first copied line is joined to it. A
    // failure leaves the lines copied so far.
    if (addLine(Other.getLineText(I), 0) != FILESTORE_DONE) {
      return FILESTORE_FAILED;
    }
  }
  return FILESTORE_DONE;
}

int FileStore::appendFileStore(const FileStore* Other) { return Other != nullptr ? appendLines(*Other) : 0; }

int FileStore::copyLines(const FileStore& Other) {
  if (&Other == this) {
    return 0;  // clearing first would lose the very lines to copy
  }
  // Clears the file name, buffer and error as well; only the lines come over from Other.
  clear();
  return appendLines(Other);
}

void FileStore::clear() {
  fileName.clear();
  buffer.reset(1);
  counters.reset(3, -1);
  // Must follow the reset, so that the next line added starts afresh.
  counters.setInt(2, 0);
  position = PositionInfo();
  lines.removeAllPointers(0, 0);
  // It pointed into a line that has just been removed from the list.
  currentLine = nullptr;
  error.clearError();
}

int FileStore::writeLines(std::FILE* File, const char* LineEnd) const {
  if (File == nullptr) {
    return FILESTORE_FAILED;
  }
  const char* End = LineEnd != nullptr ? LineEnd : "";
  const std::size_t EndLength = std::strlen(End);
  const int N = getLineCount();
  for (int I = 0; I < N; ++I) {
    const auto* S = static_cast<const StrStore*>(lines.getPointer(I));
    if (S == nullptr) {
      return FILESTORE_FAILED;
    }
    // Written by length, not up to a NUL. The line end follows every line, the last one too, and a
    // failure leaves what was already written.
    if (std::fwrite(S->text, 1, static_cast<std::size_t>(S->length), File) != static_cast<std::size_t>(S->length) ||
        std::fwrite(End, 1, EndLength, File) != EndLength) {
      return FILESTORE_FAILED;
    }
  }
  return FILESTORE_DONE;
}

int FileStore::saveFile(const char* Name, const char* LineEnd) const {
  if (Name == nullptr) {
    return FILESTORE_FAILED;
  }
  // The lines are written to a temporary file that then replaces the file whole, as documents are saved: a
  // process killed on the way leaves the previous file as it was, never a cut one.
  const char* End = LineEnd != nullptr ? LineEnd : "";
  std::string Content;
  // All lines are gathered before the disk is touched, so a missing line fails with the file
  // unchanged.
  for (int I = 0; I < getLineCount(); ++I) {
    const auto* S = static_cast<const StrStore*>(lines.getPointer(I));
    if (S == nullptr) {
      return FILESTORE_FAILED;
    }
    Content.append(S->text, static_cast<std::size_t>(S->length)).append(End);
  }
  return WriteFileReplacing(Name, Content) == FILE_DONE ? FILESTORE_DONE : FILESTORE_FAILED;
}

namespace {

std::string EscapeLineValue(std::string_view Value) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (const char C : Value) {
    const auto U = static_cast<unsigned char>(C);
    // The percent sign is escaped too, or it would be taken for an escape on reading: "50%"
    // followed by LF becomes "50%25%0A". Bytes from 0x80 up pass unchanged, which needs the
    // unsigned value.
    if (U < 0x20 || U == 0x7F || C == '%') {
      Out += '%';
      Out += Hex[U >> 4];
      Out += Hex[U & 0xF];
    } else {
      Out += C;
    }
  }
  return Out;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') {
    return C - '0';
  }
  if (C >= 'A' && C <= 'F') {
    return C - 'A' + 10;
  }
  return C >= 'a' && C <= 'f' ? C - 'a' + 10 : -1;
}

bool UnescapeLineValue(const char* Value, std::string& Out) {
  Out.clear();
  for (const char* P = Value; *P != 0; ++P) {
    if (*P != '%') {
      Out += *P;
      continue;
    }
    const int High = HexDigit(P[1]);
    // The second digit is looked at only when the first is one, so a text ending in "%" is not
    // read past its NUL.
    const int Low = High < 0 ? -1 : HexDigit(P[2]);
    // Refuses "%00" as well as cut or malformed escapes; Out then holds the part decoded so far.
    if (Low < 0 || (High == 0 && Low == 0)) {
      return false;
    }
    Out += static_cast<char>(High * 16 + Low);
    P += 2;
  }
  return true;
}

}  // namespace

// A percent sign alone does not call for escaping, because a value after a plain "=" is read back
// as it stands.
bool LineValueNeedsEscape(std::string_view Value) {
  for (const char C : Value) {
    const auto U = static_cast<unsigned char>(C);
    if (U < 0x20 || U == 0x7F) {
      return true;
    }
  }
  return false;
}

// Key must end in "=", which is swapped for "%=" to mark an escaped value: with "name=", the value
// "50%" gives "name=50%", and "a", LF, "b" gives "name%=a%0Ab".
std::string KeyValueLine(const char* Key, std::string_view Value) {
  if (!LineValueNeedsEscape(Value)) {
    return std::string(Key).append(Value);
  }
  return std::string(Key, std::strlen(Key) - 1).append("%=").append(EscapeLineValue(Value));
}

int ReadKeyValue(const char* Line, const char* Key, std::string& Value) {
  const std::size_t N = std::strlen(Key) - 1;  // without the "="
  if (Line == nullptr || std::strncmp(Line, Key, N) != 0) {
    return KEYVALUE_OTHER;
  }
  // The character after the key decides: for "name=", the line "names=x" matches the first four
  // characters but has "s" here, so it is another key.
  if (Line[N] == '=') {
    Value.assign(Line + N + 1);
    return KEYVALUE_READ;
  }
  if (Line[N] != '%' || Line[N + 1] != '=') {
    return KEYVALUE_OTHER;
  }
  return UnescapeLineValue(Line + N + 2, Value) ? KEYVALUE_READ : KEYVALUE_BAD_ESCAPE;
}
