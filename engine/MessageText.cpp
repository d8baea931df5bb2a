// The shared texts of the engine's messages: one counted block per distinct text, found by its bytes.
#include "engine/EngineTypes.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace zubengine {

struct TMessageText::TBlock {
  std::size_t Holders;
  std::size_t Length;
  char Bytes[1];
};

TMessageText::TBlock* TMessageText::BlockOf(const char* Bytes) {
  return reinterpret_cast<TBlock*>(const_cast<char*>(Bytes) - offsetof(TBlock, Bytes));
}

namespace {

// Every text held by a message, by its bytes. Made once in static storage and never destroyed, so that results
// freed late (as the library goes) still find it; once no message holds a text its table gives back its memory, so
// that nothing of it outlives the library when it is unloaded.
struct TSharedTexts {
  std::mutex Lock;
  std::unordered_set<std::string_view> Texts;
};

TSharedTexts& Shared() {
  alignas(TSharedTexts) static unsigned char Storage[sizeof(TSharedTexts)];
  static TSharedTexts* Texts = new (Storage) TSharedTexts;
  return *Texts;
}

}  // namespace

TMessageText::TMessageText(std::string_view Text) {
  if (Text.empty()) {
    return;
  }
  TSharedTexts& S = Shared();
  const std::lock_guard<std::mutex> Guard(S.Lock);
  if (const auto It = S.Texts.find(Text); It != S.Texts.end()) {
    Block = BlockOf(It->data());
    ++Block->Holders;
    return;
  }
  auto* B = static_cast<TBlock*>(std::malloc(offsetof(TBlock, Bytes) + Text.size() + 1));
  if (B == nullptr) {
    throw std::bad_alloc();
  }
  B->Holders = 1;
  B->Length = Text.size();
  std::memcpy(B->Bytes, Text.data(), Text.size());
  B->Bytes[Text.size()] = 0;
  try {
    S.Texts.emplace(B->Bytes, Text.size());
  } catch (...) {
    std::free(B);
    throw;
  }
  Block = B;
}

TMessageText::TMessageText(const TMessageText& Other) : Block(Other.Block) {
  if (Block != nullptr) {
    const std::lock_guard<std::mutex> Guard(Shared().Lock);
    ++Block->Holders;
  }
}

TMessageText& TMessageText::operator=(const TMessageText& Other) {
  if (Block != Other.Block) {
    TMessageText Copy(Other);
    *this = std::move(Copy);
  }
  return *this;
}

TMessageText& TMessageText::operator=(TMessageText&& Other) noexcept {
  if (this != &Other) {
    TMessageText Old(std::move(*this));
    Block = Other.Block;
    Other.Block = nullptr;
  }
  return *this;
}

TMessageText::~TMessageText() {
  if (Block == nullptr) {
    return;
  }
  TSharedTexts& S = Shared();
  const std::lock_guard<std::mutex> Guard(S.Lock);
  if (--Block->Holders == 0) {
    S.Texts.erase(std::string_view(Block->Bytes, Block->Length));
    std::free(Block);
    if (S.Texts.empty()) {
      std::unordered_set<std::string_view>().swap(S.Texts);
    }
  }
}

const char* TMessageText::c_str() const { return Block != nullptr ? Block->Bytes : ""; }

std::size_t TMessageText::size() const { return Block != nullptr ? Block->Length : 0; }

std::size_t TMessageText::SharedCount() {
  TSharedTexts& S = Shared();
  const std::lock_guard<std::mutex> Guard(S.Lock);
  return S.Texts.size();
}

}  // namespace zubengine
