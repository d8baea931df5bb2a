// The link list of an engine result and the link-cache statuses of its entries.
#include "core/Linklist.h"

#include "core/Filestore.h"
#include "core/Fileinfoextraclass.h"
#include "core/Linkaddress.h"
#include "core/Pathprocessor.h"
#include "core/Prgclass.h"
#include "core/Validatorlib.h"

#include "platform/rtl/WebAddress.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

const char NotChecked[] = "[not checked]";

int Tag(const PointerArrayManager* List, int Index) {
  return List != nullptr && List->tags != nullptr ? List->tags->getInt(Index) : 0;
}

void SetTag(PointerArrayManager* List, int Index, int Value) {
  (void)List->setTag(Index, Value);  // a tag that cannot be stored reads back as 0: nothing counted
}

// The folder of an address: resolved with "./", or its site root when credentials go by domain.
StrStore FolderOf(const char* Base) {
  const bool ByDomain =
      prg != nullptr && prg->interface != nullptr && prg->interface->flags2.has(IF2::CredentialsByDomain);
  int Code = 0;
  return ResolveRelativePath(Base, ByDomain ? "/" : "./", RESOLVE_URL | RESOLVE_BASE_DOCUMENT, &Code);
}

const char* ListItem(int Handle, int List, int Index) {
  return List >= 0 && ZUBCalls.ZUBGetString4 != nullptr ? ZUBCalls.ZUBGetString4(Handle, ZUB_LIST_ITEM, List, Index)
                                                        : nullptr;
}

// The texts of a new entry (see LINK_STR_*), stored in one block.
struct EntryTexts {
  StrStore Link;      // as used (a script link's address)
  StrStore Decoded;   // its character references decoded, trimmed
  StrStore Absolute;  // resolved against the base
  StrStore AbsoluteDecoded;
};

}  // namespace

// The counted block: its text follows it.
struct LinkAddressText::Block {
  std::atomic<int> holders;
  int length;
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

LinkAddressText::LinkAddressText(const LinkAddressText& Other) noexcept : block(Other.block) {
  if (block != nullptr) {
    block->holders.fetch_add(1, std::memory_order_relaxed);
  }
}

LinkAddressText& LinkAddressText::operator=(const LinkAddressText& Other) noexcept {
  if (block != Other.block) {
    LinkAddressText Copy(Other);
    Release();
    block = Copy.block;
    Copy.block = nullptr;
  }
  return *this;
}

bool LinkAddressText::assign(std::string_view Text) {
  void* Memory = std::malloc(sizeof(Block) + Text.size() + 1);
  if (Memory == nullptr) {
    return false;
  }
  auto* Made = new (Memory) Block{{1}, static_cast<int>(Text.size())};
  std::memcpy(Made->bytes(), Text.data(), Text.size());
  Made->bytes()[Text.size()] = 0;
  Release();
  block = Made;
  return true;
}

const char* LinkAddressText::text() const { return block != nullptr ? block->bytes() : ""; }

int LinkAddressText::length() const { return block != nullptr ? block->length : 0; }

bool LinkAddressText::shared() const {
  return block != nullptr && block->holders.load(std::memory_order_relaxed) > 1;
}

void LinkAddressText::Release() noexcept {
  if (block != nullptr && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block->~Block();
    std::free(block);
  }
  block = nullptr;
}

LinkEntry::LinkEntry(int Order) {
  spareInts.getIntRef(LINK_INT_ORDER) = Order;
  spareInts.getIntRef(LINK_INT_STATUS) = LINK_NOT_CHECKED;
}

int FreeLinkEntry(void* Element) {
  delete static_cast<LinkEntry*>(Element);
  return 1;
}

int BuildLinkList(int ResultHandle, PointerArrayManager** Slot, const fileinfoextraclass* Origin, int* Count,
                  const char* Base, int Flags) {
  if (Slot == nullptr || (Flags & 1) == 0) {
    return LINKLIST_NO_MEMORY;
  }
  if (*Slot == nullptr) {
    *Slot = new (std::nothrow) PointerArrayManager(FreeLinkEntry);
    if (*Slot == nullptr) {
      return LINKLIST_NO_MEMORY;
    }
  }
  PointerArrayManager* List = *Slot;
  if (ResultHandle < 0) {
    (void)List->removeAllPointers(0);  // the free callback never refuses
    SetTag(List, LINKS_TAG_BUILT, 1);
    SetTag(List, LINKS_TAG_STATUSES_READ, 0);
    SetTag(List, LINKS_TAG_TOTAL, 0);
    return LINKLIST_NO_RESULT;
  }
  if (Tag(List, LINKS_TAG_BUILT) == 1) {
    return LINKLIST_ALREADY_BUILT;
  }
  (void)List->removeAllPointers(0);  // as above
  StrStore BaseText(Base != nullptr ? Base : "");
  // A document on disk has a file path, which links extend as an address: its own '%', '#' and '?' are escaped,
  // so that they are not read as an escape, fragment or query of the link. A web address loses its fragment.
  const bool OnDisk = BaseText.length > 0 && BaseText.text[0] == '/';  // a file path, not an address
  if (OnDisk) {
    BaseText = FilePathAsAddress(BaseText.text);
  } else {
    BaseText.removeAnchor();
  }
  const auto ListIndex = [ResultHandle](const char* Name) {
    return ZUBCalls.ZUBGetInteger4EZ != nullptr ? ZUBCalls.ZUBGetInteger4EZ(ResultHandle, ZUB_LIST_INDEX, Name) : -1;
  };
  const int Links = ListIndex("links");
  const int Types = ListIndex("linkstypes");
  int N = 0;
  if (Links >= 0 && ZUBCalls.ZUBGetInteger2EZ != nullptr) {
    N = ZUBCalls.ZUBGetInteger2EZ(ResultHandle, ZUB_LIST_SIZE, Links);
  }
  N = N > 0 ? N : 0;
  if (Count != nullptr) {
    *Count = N;
  }
  StrStore CredentialPrefix;
  if (Origin != nullptr && fileinfoextraclass::UsesCredentials(Origin, 1) != 0 && Origin->address.length > 0) {
    CredentialPrefix = FolderOf(Origin->address.text);
  }
  const TLinkPageEncoding Encoding = (Flags & LINKLIST_PAGE_UTF8) != 0     ? TLinkPageEncoding::Utf8
                                     : (Flags & LINKLIST_PAGE_CP1252) != 0 ? TLinkPageEncoding::Cp1252
                                                                           : TLinkPageEncoding::Unknown;
  const int ResolveFlags =
      RESOLVE_BASE_DOCUMENT | RESOLVE_ANCHOR_SELF | (OnDisk ? RESOLVE_FILE | RESOLVE_PAGE_LINK : RESOLVE_URL);
  // A link met again (the same text and type) gets what its first entry got: its address is not resolved again
  // and its texts are shared, not copied.
  std::unordered_map<std::string_view, LinkEntry*> Seen;
  Seen.reserve(static_cast<std::size_t>(N));
  const char* const NoType = "[not available]";
  const char* const Agent = Origin != nullptr ? Origin->userAgent.text : nullptr;
  for (int I = 0; I < N; ++I) {
    const char* Item = ListItem(ResultHandle, Links, I);
    if (Item == nullptr) {
      continue;
    }
    const char* Type = ListItem(ResultHandle, Types, I);
    Type = Type != nullptr && *Type != 0 ? Type : NoType;
    auto* E = new (std::nothrow) LinkEntry(I + 1);
    if (E == nullptr) {
      return LINKLIST_NO_MEMORY;
    }
    const auto Before = Seen.find(Item);
    LinkEntry* First = Before != Seen.end() ? Before->second : nullptr;
    if (First != nullptr && std::strcmp(First->getExtraString(LINK_STR_TYPE), Type) == 0) {
      E->address = First->address;
      E->spareInts.getIntRef(LINK_INT_CREDENTIALS) = First->spareInts.getInt(LINK_INT_CREDENTIALS);
      E->shareExtraStrings(*First);
    } else {
      EntryTexts T;
      T.Link.assign(Item);
      StrStore Script;
      if (GetScriptLinkUrl(Item, &Script, 1) != nullptr) {
        T.Link = Script;
      }
      T.Decoded = DecodeLinkAddress(T.Link.text, Encoding);
      int Code = 0;
      T.Absolute = BaseText.length > 0 ? ResolveRelativePath(BaseText.text, T.Decoded.text, ResolveFlags, &Code)
                                       : ResolveRelativePath("[can't compute; base URL not available]", T.Decoded.text,
                                                             ResolveFlags | RESOLVE_KEEP_BASE, &Code);
      if (Code != PATH_RESOLVED) {
        T.Absolute.assign("[error computing path] (").append(T.Link.text).append(")");
      }
      const bool Credentials = CredentialPrefix.length > 0 && IsAddressWithin(T.Absolute.text, CredentialPrefix.text);
      // The address as the list shows it: a '+' read as a blank, then its escapes decoded.
      std::string Plain(T.Absolute.text, static_cast<std::size_t>(T.Absolute.length));
      std::replace(Plain.begin(), Plain.end(), '+', ' ');
      const std::string Decoded = PercentDecode(Plain);
      T.AbsoluteDecoded.setString(Decoded.data(), static_cast<int>(Decoded.size()));
      const char* Texts[LINK_STR_ABSOLUTE + 1] = {};
      Texts[LINK_STR_USER] = Credentials ? Origin->userName.text : nullptr;
      Texts[LINK_STR_PASSWORD] = Credentials ? Origin->password.text : nullptr;
      Texts[LINK_STR_AS_USED] = T.Link.text;
      Texts[LINK_STR_STATUS] = NotChecked;
      Texts[LINK_STR_TYPE] = Type;
      Texts[LINK_STR_AGENT] = Agent;
      Texts[LINK_STR_COMMENT] = "";
      Texts[LINK_STR_DECODED] = T.Decoded.text;
      Texts[LINK_STR_ABSOLUTE] = T.AbsoluteDecoded.text;
      if (E->setExtraStrings(Texts, LINK_STR_ABSOLUTE + 1) != FILESTORE_DONE ||
          !E->address.assign(std::string_view(T.Absolute.text, static_cast<std::size_t>(T.Absolute.length)))) {
        delete E;
        return LINKLIST_NO_MEMORY;
      }
      E->spareInts.getIntRef(LINK_INT_CREDENTIALS) = Credentials ? 1 : 0;
      if (First == nullptr) {
        Seen.emplace(Item, E);
      }
    }
    if (List->addPointer(E) < 0) {
      delete E;
      return LINKLIST_NO_MEMORY;
    }
  }
  SetTag(List, LINKS_TAG_BUILT, 1);
  SetTag(List, LINKS_TAG_STATUSES_READ, 0);
  SetTag(List, LINKS_TAG_TOTAL, List->getCount());
  return LINKLIST_BUILT;
}

namespace {

// Entries with one address and the same status texts.
struct StatusKey {
  const char* Address;  // the address block the entries share
  std::string_view Status;
  std::string_view Comment;
  bool operator==(const StatusKey&) const = default;
};

struct StatusKeyHash {
  std::size_t operator()(const StatusKey& K) const {
    const std::size_t A = std::hash<const char*>()(K.Address);
    const std::size_t S = std::hash<std::string_view>()(K.Status);
    const std::size_t C = std::hash<std::string_view>()(K.Comment);
    return A ^ (S * 31 + C) * 0x9E3779B97F4A7C15ULL;
  }
};

}  // namespace

int ReadLinkStatuses(PointerArrayManager* Links, int Flags) {
  if (Links == nullptr || (Flags & 3) == 0) {
    return 0;
  }
  const bool Force = (Flags & 2) != 0;
  if (!Force && (Links->getCount() == 0 || Tag(Links, LINKS_TAG_STATUSES_READ) == 1)) {
    return 0;
  }
  int Good = 0, Bad = 0, NotCheckedCount = 0, Warning = 0;
  // Entries that hold one counted copy of their address came from one entry and differ at most in their status
  // texts: they share one block of texts whenever their address got the same status text and comment, also when the
  // engine's answer for it changed while the list was read (a check running meanwhile) and when earlier readings
  // had left them apart. An entry with an address of its own has no one to share with.
  std::unordered_map<StatusKey, LinkEntry*, StatusKeyHash> Read;
  std::string StatusText;
  for (int I = 0; I < Links->getCount(); ++I) {
    auto* E = static_cast<LinkEntry*>(Links->getPointer(I));
    if (E == nullptr) {
      continue;
    }
    const char* const Address = E->address.text();
    int Status = ZUBCalls.ZUBGetInteger5EZ != nullptr ? ZUBCalls.ZUBGetInteger5EZ(ZUB_LINK_CACHE_STATUS, Address) : -1;
    Status = Status < 0 ? LINK_NOT_CHECKED : Status;
    E->spareInts.getIntRef(LINK_INT_STATUS) = Status;
    const char* Cached =
        ZUBCalls.ZUBGetString5 != nullptr ? ZUBCalls.ZUBGetString5(ZUB_LINK_CACHE_TEXT, Address) : nullptr;
    // The engine's text lasts until its next call.
    StatusText.assign(Cached != nullptr && *Cached != 0 ? Cached : NotChecked);
    const char* Text = StatusText.c_str();
    const char* Comment =
        ZUBCalls.ZUBGetString5 != nullptr ? ZUBCalls.ZUBGetString5(ZUB_LINK_CACHE_COMMENT, Address) : nullptr;
    Comment = Comment != nullptr ? Comment : "";
    if (!E->address.shared()) {
      // A text that cannot be stored keeps the one before.
      (void)E->setExtraString(LINK_STR_STATUS, Text);
      (void)E->setExtraString(LINK_STR_COMMENT, Comment);
    } else if (const auto Same = Read.find(StatusKey{Address, Text, Comment}); Same != Read.end()) {
      E->shareExtraStrings(*Same->second);
    } else {
      (void)E->setExtraString(LINK_STR_STATUS, Text);  // as above
      (void)E->setExtraString(LINK_STR_COMMENT, Comment);
      // The key's texts are the entry's own: they stay while the list is read (each entry is read once).
      const char* Kept = E->getExtraString(LINK_STR_STATUS);
      const char* KeptComment = E->getExtraString(LINK_STR_COMMENT);
      if (Kept != nullptr && KeptComment != nullptr) {
        Read.emplace(StatusKey{Address, Kept, KeptComment}, E);
      }
    }
    switch (Status) {
      case LINK_GOOD: ++Good; break;
      case LINK_BAD: ++Bad; break;
      case LINK_WARNING: ++Warning; break;
      case LINK_NOT_CHECKED: ++NotCheckedCount; break;
      default: break;
    }
  }
  SetTag(Links, LINKS_TAG_TOTAL, Links->getCount());
  SetTag(Links, LINKS_TAG_GOOD, Good);
  SetTag(Links, LINKS_TAG_BAD, Bad);
  SetTag(Links, LINKS_TAG_NOT_CHECKED, NotCheckedCount);
  SetTag(Links, LINKS_TAG_WARNING, Warning);
  SetTag(Links, LINKS_TAG_STATUSES_READ, 1);
  return 0;
}

int IsUnderBaseURL(const char* Base, const char* Address, int Flags) {
  if ((Flags & 1) == 0 || Base == nullptr || Address == nullptr) {
    return 0;
  }
  const StrStore Folder = FolderOf(Base);
  if (Folder.length == 0) {
    return 0;
  }
  // Both as a browser reads them: "dir/../x" has left the folder, whatever its text begins with.
  return IsAddressWithin(Address, Folder.text) ? 1 : 0;
}
