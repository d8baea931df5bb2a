// StrStore: construction, growth, assignment, comparison and editing in place.
#include "core/Strstore.h"

#include "core/Strtext.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Every StrStore holds a buffer; when not even a small one can be had there is nothing sound left to do.
char* AllocOrDie(int Size, int& Capacity) {
  auto* P = static_cast<char*>(std::malloc(static_cast<std::size_t>(Size)));
  if (P == nullptr) {
    // A single byte can still hold "". Size drops to 1 with it, so the capacity handed back stays
    // true and a later, longer text takes the growing path instead of writing past the end.
    P = static_cast<char*>(std::malloc(1));
    Size = 1;
    if (P == nullptr) {
      std::abort();
    }
  }
  P[0] = 0;
  Capacity = Size;
  return P;
}

}  // namespace

StrStore::StrStore() : text(nullptr), length(0), capacity(0) { text = AllocOrDie(32, capacity); }

// Delegating first gives setString a valid 32-byte buffer to work on. If the text cannot be
// stored, the object is still a usable "".
StrStore::StrStore(const char* Text) : StrStore() { assign(Text); }

StrStore::StrStore(const StrStore& Other) : text(nullptr), length(0), capacity(0) {
  // A copy does not inherit a mostly empty buffer. Length 5 in 32 bytes: 32 > 10, so 6 bytes are
  // allocated; length 20 in 32 bytes: 32 is not above 40, so the copy keeps 32.
  const int Want = Other.capacity > 2 * Other.length ? Other.length + 1 : Other.capacity;
  auto* P = static_cast<char*>(std::malloc(static_cast<std::size_t>(Want)));
  if (P == nullptr) {
    // A constructor cannot return a failure, so a copy that gets no memory becomes "" with a
    // capacity of 1.
    text = AllocOrDie(1, capacity);
    return;
  }
  std::memcpy(P, Other.text, static_cast<std::size_t>(Other.length) + 1);
  text = P;
  length = Other.length;
  capacity = Want;
}

// The buffer changes owner without copying. Other must get a new one at once, because clear,
// setString and the destructor rely on each object owning its own; if no memory is left,
// AllocOrDie ends the program.
StrStore::StrStore(StrStore&& Other) noexcept : text(Other.text), length(Other.length), capacity(Other.capacity) {
  Other.text = AllocOrDie(32, Other.capacity);
  Other.length = 0;
}

StrStore& StrStore::operator=(const StrStore& Other) { return assignStore(Other); }

StrStore& StrStore::operator=(StrStore&& Other) noexcept {
  if (this != &Other) {
    // Swapping needs no allocation: Other takes over this object's old buffer and is then emptied,
    // so both sides still own exactly one.
    std::swap(text, Other.text);
    std::swap(length, Other.length);
    std::swap(capacity, Other.capacity);
    Other.clear();
  }
  return *this;
}

StrStore::~StrStore() { std::free(text); }

// Moves the text to a buffer of NewCapacity bytes, which must be at least 1. The old buffer is
// freed only after the new one exists, so a 0 leaves text, length and capacity as they were.
int StrStore::replaceBuffer(int NewCapacity, bool Keep) {
  auto* P = static_cast<char*>(std::malloc(static_cast<std::size_t>(NewCapacity)));
  if (P == nullptr) {
    return 0;
  }
  if (Keep) {
    // One byte stays reserved for the terminator: 2000 bytes moved into a capacity of 1024 are cut
    // to 1023.
    const int N = length < NewCapacity ? length : NewCapacity - 1;
    std::memcpy(P, text, static_cast<std::size_t>(N));
    length = N;
  } else {
    length = 0;
  }
  P[length] = 0;
  std::free(text);
  text = P;
  capacity = NewCapacity;
  return 1;
}

int StrStore::shrinkBuffer(int Need) {
  // Need counts the terminator, so a text of 126 bytes (Need 127) gives a large buffer back and
  // one of 127 bytes keeps it. The result of replaceBuffer can be ignored: on failure the larger
  // buffer simply stays.
  if (capacity > 1024 && Need < 128) {
    replaceBuffer(1024, true);
  }
  return 1;
}

int StrStore::setString(const char* Text, int N) {
  if (Text == nullptr) {
    Text = "";
    N = 0;
  } else if (N < 0) {
    const std::size_t L = std::strlen(Text);
    if (L >= static_cast<std::size_t>(INT_MAX)) {
      return 0;
    }
    N = static_cast<int>(L);
  }
  // N + 1 below is computed in int and would overflow for INT_MAX.
  if (N >= INT_MAX) {
    return 0;
  }
  if (capacity < N + 1) {
    auto* P = static_cast<char*>(std::malloc(static_cast<std::size_t>(N) + 1));
    if (P == nullptr) {
      return 0;
    }
    // Text may point into the old buffer, so it is copied before that buffer is freed.
    std::memcpy(P, Text, static_cast<std::size_t>(N));
    std::free(text);
    text = P;
    capacity = N + 1;
  } else {
    // Shrinking frees the current buffer. A Text that lies inside it would then dangle, so the
    // buffer stays as it is in that case.
    if (!owns(Text)) {
      shrinkBuffer(N + 1);
    }
    // memmove, because a Text from this same buffer can overlap the destination.
    std::memmove(text, Text, static_cast<std::size_t>(N));
  }
  length = N;
  text[N] = 0;
  return 1;
}

StrStore& StrStore::assign(const char* Text) {
  setString(Text, -1);
  return *this;
}

StrStore& StrStore::assignStore(const StrStore& Other) {
  if (&Other != this) {
    setString(Other.text, Other.length);
  }
  return *this;
}

StrStore& StrStore::assignInt(int Value) {
  setInt(Value);
  return *this;
}

StrStore& StrStore::assignChar(char C) {
  // C has no terminator after it, so the length must be passed; -1 would read on past the single
  // byte.
  setString(&C, C == 0 ? 0 : 1);
  return *this;
}

int StrStore::setInt(int Value) {
  // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes are
  // enough.
  char Buf[16];
  const int N = std::snprintf(Buf, sizeof Buf, "%d", Value);
  return setString(Buf, N);
}

int StrStore::appendString(const char* Text, int N) {
  if (Text == nullptr || N == 0) {
    return 1;
  }
  if (N < 0) {
    const std::size_t L = std::strlen(Text);
    if (L >= static_cast<std::size_t>(INT_MAX)) {
      return 0;
    }
    N = static_cast<int>(L);
    if (N == 0) {
      return 1;
    }
  }
  // Counted in long long, since two int lengths plus the terminator can exceed INT_MAX; the sum is
  // checked before it becomes a capacity.
  const long long Need = static_cast<long long>(length) + N + 1;
  if (Need <= capacity) {
    std::memmove(text + length, Text, static_cast<std::size_t>(N));
  } else {
    // The spare room depends on the length before the append. Adding 10 bytes to 1500 needs 1511
    // and allocates 2511; up to a length of 1000 the new buffer fits exactly.
    const long long Spare = length > 100000 ? 100000 : length > 10000 ? 10000 : length > 1000 ? 1000 : 0;
    const long long NewCapacity = Need + Spare;
    if (NewCapacity > INT_MAX) {
      return 0;
    }
    auto* P = static_cast<char*>(std::malloc(static_cast<std::size_t>(NewCapacity)));
    if (P == nullptr) {
      return 0;
    }
    std::memcpy(P, text, static_cast<std::size_t>(length));
    std::memcpy(P + length, Text, static_cast<std::size_t>(N));  // Text may lie in the old buffer: copy first
    std::free(text);
    text = P;
    capacity = static_cast<int>(NewCapacity);
  }
  length += N;
  text[length] = 0;
  return 1;
}

StrStore& StrStore::append(const char* Text) {
  appendString(Text, -1);
  return *this;
}

StrStore& StrStore::appendStore(const StrStore& Other) {
  appendString(Other.text, Other.length);
  return *this;
}

StrStore& StrStore::appendInt(int Value) {
  char Buf[16];
  const int N = std::snprintf(Buf, sizeof Buf, "%d", Value);
  appendString(Buf, N);
  return *this;
}

StrStore& StrStore::appendChar(char C) {
  // A stored byte 0 would count in length but end the text for readers that stop at the
  // terminator.
  if (C != 0) {
    appendString(&C, 1);
  }
  return *this;
}

StrStore& StrStore::setRange(const char* Begin, const char* End) {
  // *Begin is read before End is looked at, so Begin must be readable even for an empty range. A
  // range that starts on a byte 0 gives "" too.
  if (Begin == nullptr || *Begin == 0 || End < Begin) {
    clear();
    shrinkBuffer(1);
    return *this;
  }
  // End is the last byte taken, not the one after it: Begin at index 2 and End at index 4 give 3
  // bytes.
  const int N = static_cast<int>(End - Begin + 1);
  if (owns(Begin)) {
    // Take the bytes before the buffer can be replaced or overwritten.
    const std::string Copy(Begin, static_cast<std::size_t>(N));
    clear();
    shrinkBuffer(N + 1);
    appendString(Copy.data(), N);
  } else {
    // Cleared before shrinking, so that replaceBuffer has no old text to carry over.
    clear();
    shrinkBuffer(N + 1);
    appendString(Begin, N);
  }
  return *this;
}

// N counts the terminator: 10 gives a length of 9. With a negative Fill a grown buffer holds
// undefined bytes up to the terminator, and the caller has to write them.
int StrStore::setStringLength(int N, int Fill) {
  if (N < 1) {
    return 0;
  }
  if (capacity < N) {
    auto* P = static_cast<char*>(std::malloc(static_cast<std::size_t>(N)));
    if (P == nullptr) {
      return ZUB_GENERAL_FAILURE;
    }
    std::free(text);
    text = P;
    capacity = N;
  }
  length = N - 1;
  if (Fill >= 0) {
    std::memset(text, Fill, static_cast<std::size_t>(length));
  }
  text[length] = 0;
  return 1;
}

void StrStore::clear() {
  length = 0;
  text[0] = 0;
}

// Stops at the first byte 0, while notEqualStore compares the full length; texts that hold a byte
// 0 can therefore get different answers from the two.
int StrStore::notEqual(const char* Other) const {
  return std::strcmp(text, Other != nullptr ? Other : "") == 0 ? 0 : 1;
}

int StrStore::notEqualStore(const StrStore& Other) const {
  return (length == Other.length && std::memcmp(text, Other.text, static_cast<std::size_t>(length)) == 0) ? 0 : 1;
}

int StrStore::equalsNoCase(const char* Other) const {
  return StrText::EqualNoCase(text, length, Other != nullptr ? Other : "") ? 1 : 0;
}

int StrStore::equalsNoCaseStore(const StrStore& Other) const {
  // Equal lengths are tested first, because StartsNoCase reads the given number of bytes from both
  // sides without looking for an end.
  return (length == Other.length && StrText::StartsNoCase(text, Other.text, length)) ? 1 : 0;
}

int StrStore::startsWithNoCase(const char* Prefix) const {
  if (Prefix == nullptr) {
    return 0;
  }
  const std::size_t N = std::strlen(Prefix);
  return (N <= static_cast<std::size_t>(length) && StrText::StartsNoCase(text, Prefix, static_cast<int>(N))) ? 1
                                                                                                            : 0;
}

int StrStore::containsChar(char C) const {
  return (C != 0 && std::memchr(text, C, static_cast<std::size_t>(length)) != nullptr) ? 1 : 0;
}

int StrStore::replaceChar(char A, char B) {
  if (A == 0) {
    return 0;
  }
  int Count = 0;
  for (int I = 0; I < length; ++I) {
    if (text[I] == A) {
      text[I] = B;
      ++Count;
    }
  }
  // Replacing by byte 0 would hide the rest of the text from every reader: end the text there.
  if (B == 0 && Count > 0) {
    // Splitting "a,b,c" at ',' with byte 0 counts 2 replacements and leaves "a" with length 1.
    length = static_cast<int>(std::strlen(text));
  }
  return Count;
}

int StrStore::replaceAll(const char* Search, const char* Replacement, int Flag) {
  if (Search == nullptr) {
    return STR_FAILED;
  }
  const int N = static_cast<int>(std::strlen(Search));
  if (length == 0 || N == 0) {
    return 0;
  }
  if (Replacement == nullptr) {
    Replacement = "";
  }
  const bool Exact = (Flag & STR_EXACT) != 0;
  // The result is built apart from the buffer, so Search and Replacement may point into this
  // string and may differ in length. Replaced text is not searched again: "aaa" with "aa" to "b"
  // gives "ba" and a count of 1.
  std::string Out;
  int Count = 0;
  int I = 0;
  while (I < length) {
    // The bound comes first, as both comparisons read N bytes. A tail shorter than Search is
    // copied byte by byte.
    const bool Hit = I + N <= length && (Exact ? std::memcmp(text + I, Search, static_cast<std::size_t>(N)) == 0
                                               : StrText::StartsNoCase(text + I, Search, N));
    if (Hit) {
      Out += Replacement;
      I += N;
      ++Count;
    } else {
      Out += text[I];
      ++I;
    }
  }
  // Without a hit the buffer is not touched.
  if (Count > 0 && setString(Out.data(), static_cast<int>(Out.size())) == 0) {
    return STR_FAILED;
  }
  return Count;
}

int StrStore::replaceLast(const char* Search, const char* Replacement) {
  if (Search == nullptr || *Search == 0) {
    return STR_FAILED;
  }
  if (length == 0) {
    return 0;
  }
  // Only the first byte of Search is compared, ignoring case, and one byte is replaced: "a.b.c"
  // with "." and "-" becomes "a.b-c".
  const char Lower = StrText::Lower(*Search);
  int At = -1;
  for (int I = length - 1; I >= 0; --I) {
    if (StrText::Lower(text[I]) == Lower) {
      At = I;
      break;
    }
  }
  if (At < 0) {
    return 0;
  }
  std::string Out(text, static_cast<std::size_t>(At));
  if (Replacement != nullptr) {
    Out += Replacement;
  }
  Out.append(text + At + 1, static_cast<std::size_t>(length - At - 1));
  return setString(Out.data(), static_cast<int>(Out.size()));
}

// Mode 0 trims both ends, 1 the front, 2 the end; other values remove nothing. "  ab " in mode 0
// gives Begin 2 and End 4, so 3 bytes go. The result is the number of bytes removed.
int StrStore::trim(int Mode) {
  int Begin = 0;
  int End = length;
  if (Mode == 0 || Mode == 1) {
    while (Begin < End && StrText::IsSpace(text[Begin])) {
      ++Begin;
    }
  }
  if (Mode == 0 || Mode == 2) {
    // End stops at Begin, so a text of blanks alone ends up empty and never with a negative
    // length.
    while (End > Begin && StrText::IsSpace(text[End - 1])) {
      --End;
    }
  }
  const int Removed = length - (End - Begin);
  if (Removed > 0) {
    std::memmove(text, text + Begin, static_cast<std::size_t>(End - Begin));
    length = End - Begin;
    text[length] = 0;
  }
  return Removed;
}

// Needs a quote as the first byte and another one later. What follows the second quote is dropped
// as well: "ab"c becomes ab.
int StrStore::unquote() {
  if (length < 2 || text[0] != '"') {
    return 0;
  }
  const char* Second = static_cast<const char*>(std::memchr(text + 1, '"', static_cast<std::size_t>(length - 1)));
  if (Second == nullptr) {
    return 0;
  }
  const int N = static_cast<int>(Second - text - 1);
  std::memmove(text, text + 1, static_cast<std::size_t>(N));
  length = N;
  text[length] = 0;
  return 1;
}

// Mode 1 drops the last N bytes, and an N outside 1..length removes nothing. Mode 2 ignores N and
// strips leading blanks and bars. Both return the number of bytes removed.
int StrStore::cut(int N, int Mode) {
  if (Mode == 1) {
    if (N > 0 && N <= length) {
      length -= N;
      text[length] = 0;
      return N;
    }
    return 0;
  }
  if (Mode == 2) {
    int I = 0;
    while (I < length && (text[I] == ' ' || text[I] == '|')) {
      ++I;
    }
    // A text made up of blanks and bars alone is kept whole.
    if (I == 0 || I == length) {
      return 0;
    }
    std::memmove(text, text + I, static_cast<std::size_t>(length - I));
    length -= I;
    text[length] = 0;
    return I;
  }
  return 0;
}

int StrStore::removeSuffixNoCase(const char* Suffix, int /*Flags*/) {
  if (Suffix == nullptr) {
    return 0;
  }
  const int N = static_cast<int>(std::strlen(Suffix));
  // N > length is tested before the comparison, which would otherwise start in front of the
  // buffer.
  if (N == 0 || N > length || !StrText::StartsNoCase(text + length - N, Suffix, N)) {
    return 0;
  }
  length -= N;
  text[length] = 0;
  return N;
}

int StrStore::removeAnchor() {
  // The fragment of an address starts at its first '#', whatever follows it ("page.html#</dir>" included).
  const char* Hash = static_cast<const char*>(std::memchr(text, '#', static_cast<std::size_t>(length)));
  if (Hash == nullptr) {
    return 0;
  }
  const int Removed = length - static_cast<int>(Hash - text);
  length -= Removed;
  text[length] = 0;
  return Removed;
}

int StrStore::removeQuery() {
  // The query starts at the first '?': a '/' inside it ("?next=/a/b") is part of the query.
  const char* Mark = static_cast<const char*>(std::memchr(text, '?', static_cast<std::size_t>(length)));
  if (Mark == nullptr) {
    return 0;
  }
  // All bytes up to the end go, so a fragment behind the query goes with it: "p?x#y" becomes "p".
  const int Removed = length - static_cast<int>(Mark - text);
  length -= Removed;
  text[length] = 0;
  return Removed;
}

int StrStore::removeLastPathPart(int Flags) {
  // If both flags are set, the URL separator wins.
  char Sep = 0;
  if ((Flags & PATHPART_URL) != 0) {
    Sep = '/';
  } else if ((Flags & PATHPART_FILE) != 0) {
    Sep = StrText::FileSeparator;
  } else {
    return STR_FAILED;
  }
  // Trimming and dropping one trailing separator remain in effect even when 0 is returned below.
  // "a/b/" first becomes "a/b" and then "a".
  trim(0);
  if (length > 0 && text[length - 1] == Sep) {
    text[--length] = 0;
  }
  int At = -1;
  for (int I = length - 1; I >= 0; --I) {
    if (text[I] == Sep) {
      At = I;
      break;
    }
  }
  if (At < 0 || (At > 0 && text[At - 1] == Sep)) {
    return 0;
  }
  length = At;
  text[length] = 0;
  return 1;
}

void StrStore::toUpper() {
  for (int I = 0; I < length; ++I) {
    // Only ASCII letters change; bytes of the code page above 127 stay as they are.
    if (text[I] >= 'a' && text[I] <= 'z') {
      text[I] = static_cast<char>(text[I] - 'a' + 'A');
    }
  }
}

int StrStore::find(const char* Needle, int Flags) const {
  if (Needle == nullptr || *Needle == 0) {
    return STR_NOT_FOUND;
  }
  const int N = static_cast<int>(std::strlen(Needle));
  // Also keeps length - N from going negative for the search at the end.
  if (N > length) {
    return STR_NOT_FOUND;
  }
  const bool NoCase = (Flags & STR_FIND_NO_CASE) != 0;
  auto Matches = [&](int I) {
    return NoCase ? StrText::StartsNoCase(text + I, Needle, N)
                  : std::memcmp(text + I, Needle, static_cast<std::size_t>(N)) == 0;
  };
  // Looks at one position only: an occurrence further left does not count.
  if ((Flags & STR_FIND_AT_END) != 0) {
    return Matches(length - N) ? length - N : STR_NOT_FOUND;
  }
  for (int I = 0; I + N <= length; ++I) {
    if (Matches(I)) {
      return I;
    }
  }
  return STR_NOT_FOUND;
}

int FreeStrStore(void* Element) {
  delete static_cast<StrStore*>(Element);
  return 1;
}
