// The sub-item texts of a list view's items and the long texts the items of a list share.
#pragma once

#include "platform/classes/StringList.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TListItem;

// The long sub-item texts of a list's items, each kept once however many items show it (the same message or link
// on many rows), with the number of its uses; a text goes with its last use. Owned by the items (TListItems).
class TListTexts {
public:
  // Keeps one more use of Text and returns its number.
  std::uint32_t Add(std::string_view Text);
  // Gives back one use of the text numbered Id.
  void Release(std::uint32_t Id);
  const std::string& Text(std::uint32_t Id) const { return FEntries[Id].Text; }
  // The texts kept now.
  std::size_t Count() const { return FIndex.size(); }

private:
  struct TEntry {
    std::string Text;
    std::uint32_t Uses = 0;
  };
  std::deque<TEntry> FEntries;  // a deque: the index's views of the texts stay valid as entries are added
  std::vector<std::uint32_t> FFree;
  std::unordered_map<std::string_view, std::uint32_t> FIndex;
};

// The sub-item texts of a list item, held by the item. The texts live together in one block, each after its
// length, so that an item's texts cost one allocation (none when short) and no list of their own; a long text
// is kept by the list's items once for all items that show it (TListTexts) and the block holds its number. Objects
// given to sub-items and the sub-items' images are kept beside them only once one is given. Changes repaint the
// item's list, once at the end of an update. Lives inside its item, which lives no longer than the items it was
// made for.
class TListSubItems : public TStrings {
  Z_CLASS(TListSubItems, TStrings)
  friend class TListItem;
  friend class TListItems;

public:
  using TConstructorArg = TListItem*;
  explicit TListSubItems(TListItem* AItem) : FItem(AItem) {}
  ~TListSubItems() override;
  Integer Add(const std::string& S) override;
  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const std::string& S) override;

protected:
  std::string Get(Integer Index) const override;
  Integer GetCount() const override { return FCount; }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const std::string& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;

private:
  void CheckIndex(Integer Index) const;
  // Where the text at Index starts in the block; Index may be the count (the block's end).
  std::size_t StartOf(Integer Index) const;
  // Replaces the bytes From..To of the block (whole texts) with the text S.
  void Splice(std::size_t From, std::size_t To, const std::string& S);
  // Gives back the shared texts among the bytes From..To of Block (this block or a piece of it).
  void ReleaseShared(const std::string& Block, std::size_t From, std::size_t To);
  TListTexts* SharedTexts(bool Make) const;
  void Changed();

  // What few items have: objects given to sub-items (none, or one per text) and the sub-items' images.
  struct TExtras {
    std::vector<TObject*> Objects;
    std::vector<int> Images;
  };
  bool HasObjects() const { return FExtras && !FExtras->Objects.empty(); }
  TExtras& Extras();

  TListItem* FItem;
  std::string FText;
  std::unique_ptr<TExtras> FExtras;
  Integer FCount = 0;
};
