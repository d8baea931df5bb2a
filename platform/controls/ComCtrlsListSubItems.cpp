// The sub-item texts of a list view's items (TListSubItems) and the long texts a list's items share (TListTexts).
#include "platform/controls/ComCtrlsListSubItems.h"

#include "platform/controls/ComCtrls.h"
#include "platform/rtl/Exceptions.h"

Z_IMPLEMENT_CLASS(TListSubItems, TStrings)

// ---- TListTexts -------------------------------------------------------------------------------------------------

std::uint32_t TListTexts::Add(std::string_view Text) {
  if (auto It = FIndex.find(Text); It != FIndex.end()) {
    ++FEntries[It->second].Uses;
    return It->second;
  }
  std::uint32_t Id = 0;
  if (!FFree.empty()) {
    Id = FFree.back();
    FFree.pop_back();
    FEntries[Id].Text.assign(Text);
  } else {
    Id = static_cast<std::uint32_t>(FEntries.size());
    FEntries.push_back(TEntry{std::string(Text), 0});
  }
  FEntries[Id].Uses = 1;
  FIndex.emplace(std::string_view(FEntries[Id].Text), Id);
  return Id;
}

void TListTexts::Release(std::uint32_t Id) {
  TEntry& E = FEntries[Id];
  if (--E.Uses > 0) {
    return;
  }
  FIndex.erase(std::string_view(E.Text));
  // Once the last of many texts went (a long list was emptied) nothing is kept for texts that may never come
  // again; a few entries stay for the next texts (the one item an owner-data list fills again and again).
  constexpr std::size_t KeptWhenEmpty = 64;
  if (FIndex.empty() && FEntries.size() > KeptWhenEmpty) {
    FEntries = {};
    FFree = {};
    FIndex = {};
    return;
  }
  std::string().swap(E.Text);
  FFree.push_back(Id);
}

// ---- TListSubItems ----------------------------------------------------------------------------------------------

namespace {
// Each text in the block starts with a number in seven-bit groups, lowest first, the high bit set on all but the
// last group: twice the length of the text that follows, or twice the number of a shared text plus one. Texts
// this long or longer are shared; shorter ones cost less where they are.
constexpr std::size_t SharedFrom = 16;

void PutHead(std::string& To, std::size_t Value) {
  while (Value >= 0x80) {
    To += static_cast<char>((Value & 0x7F) | 0x80);
    Value >>= 7;
  }
  To += static_cast<char>(Value);
}

std::size_t GetHead(const std::string& From, std::size_t& Pos) {
  std::size_t Value = 0;
  for (int Shift = 0;; Shift += 7) {
    const auto Byte = static_cast<unsigned char>(From[Pos++]);
    Value |= static_cast<std::size_t>(Byte & 0x7F) << Shift;
    if ((Byte & 0x80) == 0) {
      return Value;
    }
  }
}

bool IsShared(std::size_t Head) { return (Head & 1) != 0; }

// Moves Pos past the text whose head it is at.
void SkipText(const std::string& Block, std::size_t& Pos) {
  const std::size_t Head = GetHead(Block, Pos);
  if (!IsShared(Head)) {
    Pos += Head >> 1;
  }
}
}  // namespace

TListSubItems::~TListSubItems() { ReleaseShared(FText, 0, FText.size()); }

TListTexts* TListSubItems::SharedTexts(bool Make) const {
  TListItems* Items = FItem->FOwner;
  if (Items == nullptr) {
    return nullptr;
  }
  if (!Items->FTexts && Make) {
    Items->FTexts = std::make_unique<TListTexts>();
  }
  return Items->FTexts.get();
}

void TListSubItems::ReleaseShared(const std::string& Block, std::size_t From, std::size_t To) {
  TListTexts* Shared = SharedTexts(false);
  for (std::size_t Pos = From; Pos < To;) {
    const std::size_t Head = GetHead(Block, Pos);
    if (!IsShared(Head)) {
      Pos += Head >> 1;
    } else if (Shared) {
      Shared->Release(static_cast<std::uint32_t>(Head >> 1));
    }
  }
}

TListSubItems::TExtras& TListSubItems::Extras() {
  if (!FExtras) {
    FExtras = std::make_unique<TExtras>();
  }
  return *FExtras;
}

void TListSubItems::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= FCount) {
    Error(RtlConsts::SListIndexError, Index);
  }
}

std::size_t TListSubItems::StartOf(Integer Index) const {
  std::size_t Pos = 0;
  for (Integer I = 0; I < Index; ++I) {
    SkipText(FText, Pos);
  }
  return Pos;
}

void TListSubItems::Splice(std::size_t From, std::size_t To, const std::string& S) {
  std::string Text;
  TListTexts* Shared = S.size() >= SharedFrom ? SharedTexts(true) : nullptr;
  if (Shared) {
    PutHead(Text, std::size_t{Shared->Add(S)} * 2 + 1);
  } else {
    PutHead(Text, S.size() * 2);
    Text += S;
  }
  const std::string Old = FText.substr(From, To - From);
  try {
    if (From == FText.size() && To == From) {
      // Items are mostly filled by adding their few texts in turn: the block is made just large enough for them.
      if (FText.size() + Text.size() > FText.capacity() && FCount < 16) {
        FText.reserve(FText.size() + Text.size());
      }
      FText += Text;
    } else {
      FText.replace(From, To - From, Text);
    }
  } catch (...) {
    ReleaseShared(Text, 0, Text.size());
    throw;
  }
  ReleaseShared(Old, 0, Old.size());
}

void TListSubItems::Changed() {
  // Inside an update of these texts or of the list's items the end of the update repaints once; an item not in a
  // list and the owner-data item the view fills repaint nothing.
  TCustomListView* LV = FItem->ListView();
  if (UpdateCount() == 0 && LV && FItem->FIndex >= 0 && !LV->FOwnerData && FItem->FOwner->FUpdateCount == 0) {
    LV->Invalidate();
  }
}

Integer TListSubItems::Add(const std::string& S) {
  if (HasObjects()) {
    FExtras->Objects.reserve(FExtras->Objects.size() + 1);
  }
  Splice(FText.size(), FText.size(), S);
  if (HasObjects()) {
    FExtras->Objects.push_back(nullptr);
  }
  const Integer Index = FCount++;
  Changed();
  return Index;
}

void TListSubItems::Insert(Integer Index, const std::string& S) {
  if (Index < 0 || Index > FCount) {
    Error(RtlConsts::SListIndexError, Index);
  }
  if (HasObjects()) {
    FExtras->Objects.reserve(FExtras->Objects.size() + 1);
  }
  const std::size_t At = StartOf(Index);
  Splice(At, At, S);
  if (HasObjects()) {
    FExtras->Objects.insert(FExtras->Objects.begin() + Index, nullptr);
  }
  ++FCount;
  Changed();
}

void TListSubItems::Delete(Integer Index) {
  CheckIndex(Index);
  const std::size_t From = StartOf(Index);
  std::size_t To = From;
  SkipText(FText, To);
  ReleaseShared(FText, From, To);
  FText.erase(From, To - From);
  if (HasObjects()) {
    FExtras->Objects.erase(FExtras->Objects.begin() + Index);
  }
  --FCount;
  Changed();
}

void TListSubItems::Clear() {
  if (FCount == 0) {
    return;
  }
  ReleaseShared(FText, 0, FText.size());
  std::string().swap(FText);
  if (FExtras) {
    std::vector<TObject*>().swap(FExtras->Objects);
  }
  FCount = 0;
  Changed();
}

std::string TListSubItems::Get(Integer Index) const {
  CheckIndex(Index);
  std::size_t Pos = StartOf(Index);
  const std::size_t Head = GetHead(FText, Pos);
  if (IsShared(Head)) {
    return SharedTexts(false)->Text(static_cast<std::uint32_t>(Head >> 1));
  }
  return FText.substr(Pos, Head >> 1);
}

void TListSubItems::Put(Integer Index, const std::string& S) {
  CheckIndex(Index);
  const std::size_t From = StartOf(Index);
  std::size_t To = From;
  SkipText(FText, To);
  Splice(From, To, S);
  Changed();
}

TObject* TListSubItems::GetObject(Integer Index) const {
  CheckIndex(Index);
  return HasObjects() ? FExtras->Objects[static_cast<std::size_t>(Index)] : nullptr;
}

void TListSubItems::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  if (!HasObjects()) {
    if (AObject == nullptr) {
      return;
    }
    Extras().Objects.assign(static_cast<std::size_t>(FCount), nullptr);
  }
  FExtras->Objects[static_cast<std::size_t>(Index)] = AObject;
  Changed();
}

void TListSubItems::SetUpdateState(bool Updating) {
  if (!Updating) {
    Changed();
  }
}
