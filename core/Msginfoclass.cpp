// msginfoclass: the shared texts of the records, and the record's destruction, which gives its bookmark back to
// the document's text.
#include "core/Msginfoclass.h"

#include "core/Fileinfoclass.h"

#include "editor/Easyeditsource.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_set>

namespace {

// One shared text: how many records hold it, and its bytes with a terminating 0.
struct SharedBlock {
  int holders;
  int length;
  char bytes[1];
};

SharedBlock* BlockOf(const char* Text) {
  return reinterpret_cast<SharedBlock*>(const_cast<char*>(Text) - offsetof(SharedBlock, bytes));
}

// Every shared text by its bytes. Made once and never destroyed, so that records freed late in the program's end
// still find it.
struct SharedTexts {
  std::mutex Lock;
  std::unordered_set<std::string_view> Texts;
};

SharedTexts& Shared() {
  static auto* Texts = new SharedTexts;
  return *Texts;
}

// The shared block holding Text (made when there is none), with one more holder; null when out of memory.
const char* Hold(std::string_view Text) {
  SharedTexts& S = Shared();
  const std::lock_guard<std::mutex> Guard(S.Lock);
  const auto It = S.Texts.find(Text);
  if (It != S.Texts.end()) {
    ++BlockOf(It->data())->holders;
    return It->data();
  }
  auto* Block = static_cast<SharedBlock*>(std::malloc(offsetof(SharedBlock, bytes) + Text.size() + 1));
  if (Block == nullptr) {
    return nullptr;
  }
  Block->holders = 1;
  Block->length = static_cast<int>(Text.size());
  std::memcpy(Block->bytes, Text.data(), Text.size());
  Block->bytes[Text.size()] = 0;
  try {
    S.Texts.emplace(Block->bytes, Text.size());
  } catch (const std::bad_alloc&) {
    std::free(Block);
    return nullptr;
  }
  return Block->bytes;
}

void Drop(const char* Text) {
  SharedTexts& S = Shared();
  const std::lock_guard<std::mutex> Guard(S.Lock);
  SharedBlock* Block = BlockOf(Text);
  if (--Block->holders > 0) {
    return;
  }
  S.Texts.erase(std::string_view(Block->bytes, static_cast<std::size_t>(Block->length)));
  std::free(Block);
}

}  // namespace

MsgText::MsgText(const char* Text) : text("") { *this = Text; }

MsgText::MsgText(const MsgText& Other) : text(Other.text) {
  if (*text != 0) {
    const std::lock_guard<std::mutex> Guard(Shared().Lock);
    ++BlockOf(text)->holders;
  }
}

MsgText& MsgText::operator=(const MsgText& Other) {
  if (this != &Other && text != Other.text) {
    MsgText Copy(Other);
    Release();
    text = Copy.text;
    Copy.text = "";
  }
  return *this;
}

MsgText& MsgText::operator=(const char* Text) {
  const std::size_t N = Text != nullptr ? std::strlen(Text) : 0;
  if (N == static_cast<std::size_t>(length()) && (N == 0 || std::memcmp(text, Text, N) == 0)) {
    return *this;
  }
  const char* Held = N > 0 ? Hold(std::string_view(Text, N)) : "";
  if (Held == nullptr) {
    return *this;  // out of memory: the text stays as it was
  }
  Release();
  text = Held;
  return *this;
}

void MsgText::clear() {
  Release();
  text = "";
}

// A shared text is never empty (its first byte is not the terminator): an empty text holds no block.
int MsgText::length() const { return *text != 0 ? BlockOf(text)->length : 0; }

MsgText& MsgText::assignInt(int Value) {
  char Digits[16];
  (void)std::snprintf(Digits, sizeof Digits, "%d", Value);
  return *this = Digits;
}

int MsgText::SharedCount() {
  SharedTexts& S = Shared();
  const std::lock_guard<std::mutex> Guard(S.Lock);
  return static_cast<int>(S.Texts.size());
}

void MsgText::Release() {
  if (*text != 0) {
    Drop(text);
  }
}

MsgLineText& MsgLineText::assignInt(int Value) {
  length = std::snprintf(text, sizeof text, "%d", Value);
  return *this;
}

msginfoclass::~msginfoclass() {
  if (bookmark < 0 || document == nullptr || document->text == nullptr) {
    return;
  }
  TPoint Where{};
  if (document->text->FindBookMark(bookmark, Where)) {
    document->text->ClearBookmark(bookmark);
  }
}

int FreeMsgInfo(void* Element) {
  delete static_cast<msginfoclass*>(Element);
  return 1;
}

bool ListedInMessages(int Kind, bool HasCategory, InterfaceFlags2V45 Flags2) {
  const bool Style = (Kind & MSGKIND_STYLE) != 0;
  const bool Access = (Kind & MSGKIND_ACCESSIBILITY) != 0;
  const bool Categorised = HasCategory || Style || Access;  // those without one go under "No Category"
  return !Categorised || (Style && Flags2.has(IF2::StylesInMessages)) ||
         (Access && Flags2.has(IF2::AccessibilityInMessages)) || (Kind == 0 && Flags2.has(IF2::GroupedInMessages));
}
