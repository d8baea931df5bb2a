// The link list of an engine result: building it from the result's "links" and "linkstypes" lists, reading the
// link statuses from the engine's link cache, and the test whether an address lies under a base address.
#pragma once

#include "core/Filestore.h"
#include "core/Pointerarraymanager.h"

#include <string_view>

class fileinfoextraclass;

// A link's address as its entries hold it: read-only and zero-terminated. The entries of a link that repeats
// hold one block of it, counted; the last holder frees it. A copy shares the block.
class LinkAddressText {
public:
  LinkAddressText() = default;  // ""
  LinkAddressText(const LinkAddressText& Other) noexcept;
  LinkAddressText& operator=(const LinkAddressText& Other) noexcept;
  ~LinkAddressText() { Release(); }

  // Holds a block of its own with Text; false without memory, and the text stays as it was.
  [[nodiscard]] bool assign(std::string_view Text);
  const char* text() const;  // never null
  int length() const;
  bool shared() const;  // another holder has the same block

private:
  struct Block;
  void Release() noexcept;
  Block* block = nullptr;
};

// The integers of a link entry (LinkEntry::spareInts).
inline constexpr int LINK_INT_CREDENTIALS = 0;
inline constexpr int LINK_INT_ORDER = 1;
inline constexpr int LINK_INT_STATUS = 2;

// The integers of a link entry, held in the entry itself: all 0 until set. A number outside them reads as -1 and
// is written to a scratch slot, so that a bad number never changes another.
class LinkIntegers {
public:
  int getInt(int Index) const { return Index >= 0 && Index < Count ? values[Index] : -1; }
  int& getIntRef(int Index) {
    if (Index < 0 || Index >= Count) {
      scratch = -1;
      return scratch;
    }
    return values[Index];
  }

private:
  static constexpr int Count = LINK_INT_STATUS + 1;
  int values[Count] = {};
  int scratch = 0;
};

// One entry of a link list: its address (resolved against the document), its integers (LINK_INT_*) and its
// texts (LINK_STR_*); the entries of a link that repeats share the address and the texts. An entry owns no text of
// its own beside these.
class LinkEntry : private ExtraStrings {
public:
  explicit LinkEntry(int Order);
  LinkAddressText address;
  LinkIntegers spareInts;
  using ExtraStrings::extraStringsKey;
  using ExtraStrings::getExtraString;
  using ExtraStrings::setExtraString;
  using ExtraStrings::setExtraStrings;
  // Holds the same texts as Other, without a copy of them.
  void shareExtraStrings(const LinkEntry& Other) { ExtraStrings::shareExtraStrings(Other); }
};

// Tags of a link list (PointerArrayManager::tags).
inline constexpr int LINKS_TAG_BUILT = 0;
inline constexpr int LINKS_TAG_TOTAL = 1;
inline constexpr int LINKS_TAG_GOOD = 2;
inline constexpr int LINKS_TAG_BAD = 3;
inline constexpr int LINKS_TAG_NOT_CHECKED = 4;
inline constexpr int LINKS_TAG_STATUSES_READ = 5;
inline constexpr int LINKS_TAG_WARNING = 6;

// The extra strings of a link entry.
inline constexpr int LINK_STR_USER = 0;
inline constexpr int LINK_STR_PASSWORD = 1;
inline constexpr int LINK_STR_AS_USED = 2;
inline constexpr int LINK_STR_STATUS = 3;
inline constexpr int LINK_STR_TYPE = 4;
inline constexpr int LINK_STR_AGENT = 5;
inline constexpr int LINK_STR_COMMENT = 6;
inline constexpr int LINK_STR_DECODED = 7;
inline constexpr int LINK_STR_ABSOLUTE = 8;
// Link statuses.
inline constexpr int LINK_NOT_CHECKED = 1;
inline constexpr int LINK_GOOD = 2;
inline constexpr int LINK_BAD = 3;
inline constexpr int LINK_WARNING = 4;

// Results of BuildLinkList.
inline constexpr int LINKLIST_BUILT = 0;
inline constexpr int LINKLIST_NO_RESULT = 1;
inline constexpr int LINKLIST_ALREADY_BUILT = 2;
inline constexpr int LINKLIST_NO_MEMORY = -1;

// Flags of BuildLinkList beside 1: how the page holding the links reads (neither: unknown, each link's own bytes
// decide, see DecodeLinkAddress).
inline constexpr int LINKLIST_PAGE_UTF8 = 0x2;
inline constexpr int LINKLIST_PAGE_CP1252 = 0x4;

// Frees a link entry (a LinkEntry); 1.
int FreeLinkEntry(void* Element);
// Makes or refreshes the link list in *Slot from the result's link lists, resolving each link against Base
// (its anchor dropped); the origin's agent goes with every link and its credentials with the links under its
// address. Count (when given) receives the number of links. See LINKLIST_*.
[[nodiscard]] int BuildLinkList(int ResultHandle, PointerArrayManager** Slot, const fileinfoextraclass* Origin,
                                int* Count, const char* Base, int Flags);
// Flag 1: reads every link's status from the engine's link cache when the list has links whose statuses were
// not read yet (flag 2: always), and stores the counts in the list's tags. 0.
int ReadLinkStatuses(PointerArrayManager* Links, int Flags);
// With flag 1: 1 when Address lies within the folder of Base (see IsAddressWithin: both resolved, the same site,
// on a segment boundary, ignoring case), else 0.
int IsUnderBaseURL(const char* Base, const char* Address, int Flags);
