// The Links page: its rows, the summary on the status bar, the page image and the sort orders.
#include "mainwindow/Linkspage.h"

#include "core/Filestore.h"
#include "core/Fileinfoclass.h"
#include "core/Linklist.h"
#include "core/Prgclass.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Quickeditmainform.h"
#include "mainwindow/Resultsmodel.h"
#include "mainwindow/Resultspages.h"

#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

// A count the list has not stored yet (a list without links has no status counts) is 0.
int Tag(PointerArrayManager* List, int Index) {
  // A missing list and a negative value also read as 0, so callers can pass a null list and
  // compare with 0.
  const int Value = List != nullptr && List->tags != nullptr ? List->tags->getInt(Index) : 0;
  return Value > 0 ? Value : 0;
}

bool Built(PointerArrayManager* List) { return Tag(List, LINKS_TAG_BUILT) != 0; }

// With Plural set, every count but 1 takes an "s": "0 bad links", "1 bad link".
void AppendCount(StrStore& S, int Count, const char* Words, bool Plural) {
  S.appendInt(Count).append(Words);
  if (Plural && Count != 1) {
    S.append("s");
  }
}

// Ascending status order is bad, warning, not checked, good; an image without a case of its own
// ranks with not checked.
int StatusRank(int Image) {
  switch (Image) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 4;
    default: return 3;
  }
}

}  // namespace

// Never returns null, so the sorts and the comment test can read the result directly.
const char* LinkRowText(const LinkEntry* Link, int Index) {
  const char* T = Link->getExtraString(Index);
  return T != nullptr ? T : "[error]";
}

// An unknown status gets the same image as a link that was not checked. UpdateLinksPageImage uses
// the same four numbers for the page.
int LinkStatusImage(int Status) {
  switch (Status) {
    case LINK_BAD: return 0;
    case LINK_WARNING: return 1;
    case LINK_GOOD: return 3;
    default: return 2;
  }
}

// Counts of 1, 0, 12, 3 and 16 give "1 bad link, 0 warning links, 12 good links, 3 links not
// checked, 16 total links." A list that is not built gives an empty text.
StrStore LinkSummaryText(PointerArrayManager* Links) {
  StrStore S;
  if (!Built(Links)) {
    return S;
  }
  AppendCount(S, Tag(Links, LINKS_TAG_BAD), " bad link", true);
  S.append(", ");
  AppendCount(S, Tag(Links, LINKS_TAG_WARNING), " warning link", true);
  S.append(", ");
  AppendCount(S, Tag(Links, LINKS_TAG_GOOD), " good link", true);
  S.append(", ");
  AppendCount(S, Tag(Links, LINKS_TAG_NOT_CHECKED), " link", true);
  S.append(" not checked, ");
  AppendCount(S, Tag(Links, LINKS_TAG_TOTAL), " total link", true);
  S.append(".");
  return S;
}

// Bit 1 of Flags asks for the summary. Until the list is built the status bar keeps the text it
// has.
void ShowLinkSummary(fileinfoclass* Document, int Flags) {
  if ((Flags & 1) == 0 || Document == nullptr || !Built(Document->resultLists) || ZUBQEForm == nullptr) {
    return;
  }
  ZUBQEForm->SetStatusText(LinkSummaryText(Document->resultLists));
}

// Bit 1 of Flags allows the update; bit 2 also reads the links and their statuses first, otherwise
// the counts already in the list decide.
void UpdateLinksPageImage(fileinfoclass* Document, int Flags) {
  TZUBQEForm* F = ZUBQEForm;
  if ((Flags & 1) == 0 || F == nullptr || F->Links->LinksSheet == nullptr) {
    return;
  }
  int Image = PAGEIMAGE_NONE;
  if (Document != nullptr && Document->resultHandle >= 0) {
    if ((Flags & 2) != 0) {
      (void)ReadResults(Document, READ_LINK_LIST | READ_LINKS_IF_UNBUILT);
      (void)ReadLinkStatuses(Document->resultLists, 3);
    }
    // Taken after the reads, so the counts are the ones they leave behind.
    PointerArrayManager* L = Document->resultLists;
    // The first count above 0 wins, worst status first: 0 bad, 2 warning and 10 good links give
    // image 1.
    Image = Tag(L, LINKS_TAG_BAD) > 0           ? 0
            : Tag(L, LINKS_TAG_WARNING) > 0     ? 1
            : Tag(L, LINKS_TAG_NOT_CHECKED) > 0 ? 2
            : Tag(L, LINKS_TAG_GOOD) > 0        ? 3
                                                : PAGEIMAGE_NONE;
  }
  F->Links->LinksSheet->SetImageIndex(Image);
}

// Sorts row numbers by one key and then rearranges Rows to match. If Word has several key bits,
// the first branch that matches decides.
void SortLinkRows(std::vector<LinkEntry*>& Rows, int Word) {
  const bool Up = (Word & SORT_ASCENDING) != 0;
  const std::size_t N = Rows.size();
  // Each row's key, read once: the rows are sorted by their place in the list as it was (equal keys keep it).
  std::vector<std::size_t> Order(N);
  for (std::size_t I = 0; I < N; ++I) {
    Order[I] = I;
  }
  auto OrderOf = [&](std::size_t I) { return Rows[I]->spareInts.getInt(LINK_INT_ORDER); };
  auto Text = [&](std::size_t I, int Index) {
    // Index -1 stands for the link's address, which is not one of the extra strings.
    return Index < 0 ? Rows[I]->address.text() : LinkRowText(Rows[I], Index);
  };
  if ((Word & SORT_LINK_ORDER) != 0) {
    // Descending swaps the comparison instead of reversing the result, so rows with equal keys
    // keep their order both ways.
    std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) {
      return Up ? OrderOf(A) < OrderOf(B) : OrderOf(A) > OrderOf(B);
    });
  } else if ((Word & (SORT_LINK_LINK | SORT_LINK_ABSOLUTE | SORT_LINK_TYPE)) != 0) {
    const int Index = (Word & SORT_LINK_LINK) != 0       ? LINK_STR_AS_USED
                      : (Word & SORT_LINK_ABSOLUTE) != 0 ? -1
                                                         : LINK_STR_TYPE;
    std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) {
      // Addresses sort by their bytes, ASCII case ignored (which leaves UTF-8 whole): "../x.html" before "http:".
      const int C = ::strcasecmp(Text(A, Index), Text(B, Index));
      return Up ? C < 0 : C > 0;
    });
  } else if ((Word & SORT_LINK_STATUS) != 0) {
    auto Rank = [&](std::size_t I) { return StatusRank(LinkStatusImage(Rows[I]->spareInts.getInt(LINK_INT_STATUS))); };
    std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) {
      int C = Rank(A) - Rank(B);
      if (C == 0) {
        C = ::strcasecmp(Text(A, LINK_STR_STATUS), Text(B, LINK_STR_STATUS));  // status texts: ASCII
      }
      if (C != 0) {
        return Up ? C < 0 : C > 0;
      }
      // Rows equal in rank and text follow the link order upwards, even in a descending sort.
      return OrderOf(A) < OrderOf(B);
    });
  } else if ((Word & SORT_LINK_COMMENT) != 0) {
    // Ascending: rows with a comment first in case-insensitive order, rows without one last; descending reverses.
    auto Less = [&](std::size_t A, std::size_t B) {
      const char* X = Text(A, LINK_STR_COMMENT);
      const char* Y = Text(B, LINK_STR_COMMENT);
      // Exactly one comment is empty here, and the row that has a comment comes first.
      if ((*X == 0) != (*Y == 0)) {
        return *Y == 0;
      }
      // Comments are the user's own text, possibly UTF-8: ordered as the user's locale orders them.
      return TextCompareText(X, Y, TTextEncoding::Detect) < 0;
    };
    std::stable_sort(Order.begin(), Order.end(), Less);
    // Reversing puts the rows without a comment first and also turns round the order of equal
    // rows, unlike the other keys.
    if (!Up) {
      std::reverse(Order.begin(), Order.end());
    }
  } else {
    // Without a known key bit the rows stay as they are.
    return;
  }
  // Order holds positions in the old Rows, so the new sequence is built aside and swapped in at
  // the end.
  std::vector<LinkEntry*> Sorted;
  Sorted.reserve(N);
  for (std::size_t From : Order) {
    Sorted.push_back(Rows[From]);
  }
  Rows.swap(Sorted);
}

// Does nothing for a list other than the one on the Links page, because the rows sorted are that
// page's LinkRows.
void SortLinksList(TListView* List, int Word) {
  TLinksPane* L = ZUBQEForm != nullptr ? ZUBQEForm->Links.get() : nullptr;
  if (List == nullptr || L == nullptr || List != L->LinksListView) {
    return;
  }
  // The selected and the focused row keep their links.
  TListItem* Item = List->Selected();
  // The entry is remembered, not the row number, since the sort gives the row number to another
  // link.
  LinkEntry* Selected = Item != nullptr ? L->RowLink(Item->Index()) : nullptr;
  Item = List->ItemFocused();
  LinkEntry* Focused = Item != nullptr ? L->RowLink(Item->Index()) : nullptr;
  SortLinkRows(L->LinkRows, Word);
  if (Selected != nullptr || Focused != nullptr) {
    List->ClearSelection();  // a row that loses the selection selects nothing
    List->SetItemFocused(nullptr);
    if (const int Row = L->RowOfLink(Selected); Row >= 0) {
      List->SetSelected(List->Items()->Item(Row));
    }
    if (const int Row = L->RowOfLink(Focused); Row >= 0) {
      List->Items()->Item(Row)->SetFocused(true);
    }
  }
  // The items themselves did not move, only the entries behind them, so the visible rows have to
  // be drawn again.
  List->Invalidate();
}

// The list's tag holds the document whose rows it shows, and 0 means none. A call for the document
// already shown returns early unless SHOW_FORCE clears the tag first.
int FillLinksPage(fileinfoclass* Document, int Flags) {
  TZUBQEForm* F = ZUBQEForm;
  if (F == nullptr || F->Links->LinksListView == nullptr) {
    return FILL_NO_VIEW;
  }
  TListView* List = F->Links->LinksListView;
  if ((Flags & SHOW_FORCE) != 0) {
    List->SetTag(0);
  }
  if (Document != nullptr && List->Tag() == reinterpret_cast<NativeInt>(Document)) {
    return FILL_ALREADY_SHOWN;
  }
  F->UpdateLinkCheckButtons();
  TListItems* Items = List->Items();
  // Each return below this point has to call EndUpdate first.
  Items->BeginUpdate();
  F->Links->ForgetLinkRows();
  for (TLabel* Label : {F->Links->LinkLabel, F->Links->AbsoluteLabel}) {
    if (Label != nullptr) {
      Label->SetCaption("NA");
    }
  }
  // Stays 0 until the rows are collected, so a fill that stops early is not taken for a finished
  // one and the next call tries again.
  List->SetTag(0);
  if (Document == nullptr || Document->resultHandle < 0) {
    Items->EndUpdate();
    List->Hide();
    if (F->Links->LinksPanel2 != nullptr) {
      F->Links->LinksPanel2->SetCaption(EMPTY_LINKS_TEXT);
      F->Links->LinksPanel2->Show();
    }
    return FILL_EMPTY_STATE;
  }
  // The placeholder and the list share the page: the placeholder goes, or it stays over the list.
  if (F->Links->LinksPanel2 != nullptr) {
    F->Links->LinksPanel2->SetCaption("");
    F->Links->LinksPanel2->Hide();
  }
  List->Show();
  F->SetBusyCursor(true);
  // This early exit must also undo the busy cursor set just above.
  if (ReadResults(Document, READ_LINK_LIST | READ_LINKS_IF_UNBUILT) == LINKLIST_NO_MEMORY) {
    Items->EndUpdate();
    F->SetBusyCursor(false);
    return FILL_LINKS_NOT_BUILT;
  }
  (void)ReadLinkStatuses(Document->resultLists, 1);
  // The rows are the document's entries themselves: the list asks for a row's texts when it shows the row.
  PointerArrayManager* Links = Document->resultLists;
  std::vector<LinkEntry*>& Rows = F->Links->LinkRows;
  int WithComment = 0;
  const int N = Links != nullptr ? Links->getCount() : 0;
  Rows.reserve(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) {
    auto* E = static_cast<LinkEntry*>(Links->getPointer(I));
    // Entries without a link text get no row, so there can be fewer rows than N and a row number
    // is not an index into the list.
    if (E == nullptr || E->getExtraString(LINK_STR_AS_USED) == nullptr) {
      continue;
    }
    Rows.push_back(E);
    if (*LinkRowText(E, LINK_STR_COMMENT) != 0) {
      ++WithComment;
    }
  }
  // The comment column collapses to width 0 when no row has a comment; the count check makes sure
  // that column 5 exists.
  if (List->Columns()->Count() > 5) {
    List->Columns()->Items(5)->SetWidth(WithComment > 0 ? 600 : 0);
  }
  List->SetTag(reinterpret_cast<NativeInt>(Document));
  // Sorting before the rows are shown applies the document's own sort word from the start.
  SortLinkRows(Rows, Document->sortModes[SORTWORD_LINKS]);
  F->Links->ShowLinkRows();
  Items->EndUpdate();
  F->SetBusyCursor(false);
  ShowLinkSummary(Document, 1);
  return FILL_DONE;
}
