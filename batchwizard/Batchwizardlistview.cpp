// The batch wizard window's target rows: making, refreshing and deleting them, their sort by the sort word, and
// the commands that act on the selected rows.
#include "batchwizard/Batchwizard.h"

#include "batchwizard/Batchjob.h"
#include "core/Fileinfoextraclass.h"
#include "core/Mainsetup.h"
#include "core/Mainwindowtabs.h"
#include "core/Mainwindowweb.h"
#include "core/Prgclass.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextCase.h"
#include "platform/win/ShlObj.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace {

// The sort word's column bits, columns 0 to 4, and the word a first click on each column sets.
constexpr int SortAscending = 0x1;
constexpr int ColumnBits[5] = {0x2, 0x4, 0x8, 0x10, 0x20};
// Columns 0, 2 and 4 start ascending (3, 9 and 33 carry bit 0x1), columns 1 and 3 start descending
// (4 and 16). Each entry must hold its own column's bit from ColumnBits, or the next click on that
// column would not find it and could not reverse the order.
constexpr int FirstClickWords[5] = {3, 4, 9, 16, 33};
// The caption is column 0, so subitem N is shown as column N + 1: four subitems make up columns 1
// to 4.
constexpr int SubItemCount = 4;

// The column a sort word sorts by; NoSortColumn when it names none.
constexpr int NoSortColumn = -1;
// The lowest column wins if several bits are set. Word 9 is 0x8 + 0x1, so it gives column 2; the
// direction bit alone gives NoSortColumn.
int SortColumn(int Word) {
  for (int C = 0; C < 5; ++C) {
    if ((Word & ColumnBits[C]) != 0) {
      return C;
    }
  }
  return NoSortColumn;
}

// What a row sorts by: the kind rank and a text (the column's, ready for comparison), or the target itself for
// the full-target column.
struct SortKey {
  // Stays 0 for columns other than the caption, so that the rank comparison has no effect on them.
  int rank = 0;
  std::string text;
  // Null marks a row without a target; such a key must not reach CompareKeys for column 4, which
  // hands both targets on.
  batchwiztargetclass* target = nullptr;
};

// Builds the key once per row, so that a sort need not fetch the texts again at each comparison. T
// must not be null. Column 4 leaves the text empty, as CompareKeys then goes by the targets
// themselves.
SortKey KeyOf(batchwiztargetclass* T, int Column, bool Ascending) {
  SortKey K;
  K.target = T;
  switch (Column) {
    case 0:
      K.rank = T->kindRank();
      K.text = T->getString(TGET_CAPTION | TGET_EMPTY_NOT_NULL);
      break;
    case 1: K.text = T->getString(TGET_PROCESS | TGET_EMPTY_NOT_NULL); break;
    case 2: K.text = T->getString(TGET_FLAGS | TGET_EMPTY_NOT_NULL); break;
    case 3:
      K.text = T->getString(TGET_RESULTS | TGET_EMPTY_NOT_NULL);
      // Unprocessed targets come last whichever way the column is sorted.
      if (K.text.empty()) {
        K.text = Ascending ? "z" : "000000";
      }
      break;
    default: break;
  }
  return K;
}

// Compares in ascending sense; the callers apply the direction. With the caption column the kind
// rank decides first, so rows are grouped by kind and ordered by name within a kind.
int CompareKeys(const SortKey& A, const SortKey& B, int Column) {
  if (Column == 4) {
    return CompareTargets(A.target, B.target);
  }
  if (A.rank != B.rank) {
    return A.rank < B.rank ? -1 : 1;
  }
  // The caption is a file or folder name a person reads, in UTF-8 or the code page: it sorts as the user's locale
  // orders names; the other columns hold the list's own ASCII words and counts.
  const int R = Column == 0 ? TextCompareText(A.text, B.text, TTextEncoding::Detect) : CompareText(A.text, B.text);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

}  // namespace

// Gives the same order as SortTargetListView for two single targets. A missing target or a word
// without a column bit makes them equal.
int TBatchWizardForm::CompareListItems(batchwiztargetclass* A, batchwiztargetclass* B, int SortWord) {
  const int Column = SortColumn(SortWord);
  if (Column < 0 || A == nullptr || B == nullptr) {
    return 0;
  }
  const bool Ascending = (SortWord & SortAscending) != 0;
  const int R = CompareKeys(KeyOf(A, Column, Ascending), KeyOf(B, Column, Ascending), Column);
  return Ascending ? R : -R;
}

// A Column from 0 to 4 is a click that changes the stored sort word; any other value, such as -1,
// sorts again by the present word. With word 3, a click on column 0 gives 3 ^ 1 = 2 (same column,
// descending), and a click on column 1 gives 4.
void TBatchWizardForm::SortTargetListView(int Column, int) {
  batchwizclass* S = Settings();
  if (S == nullptr) {
    return;
  }
  if (Column >= 0 && Column < 5) {
    S->sortOrder = (S->sortOrder & ColumnBits[Column]) != 0 ? (S->sortOrder ^ SortAscending) : FirstClickWords[Column];
  }
  const int Word = S->sortOrder;
  const int SortCol = SortColumn(Word);
  TListItems* Items = TargetListView->Items();
  const int N = Items->Count();
  // The new word is already stored here, so a click on an empty list still decides how later rows
  // are sorted.
  if (SortCol < 0 || N < 2) {
    return;
  }
  const bool Ascending = (Word & SortAscending) != 0;
  std::vector<SortKey> Keys;
  Keys.reserve(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) {
    auto* T = static_cast<batchwiztargetclass*>(Items->Item(I)->Data);
    // DeleteRow clears the Data of a row that still waits for its deletion; the blank key keeps
    // Keys in step with the row indexes.
    Keys.push_back(T != nullptr ? KeyOf(T, SortCol, Ascending) : SortKey{});
  }
  std::vector<int> Order(static_cast<std::size_t>(N));
  std::iota(Order.begin(), Order.end(), 0);
  // Row indexes are sorted, not rows, and stably: rows with equal keys keep the order they had,
  // for instance from an earlier sort by another column.
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
    const SortKey& KA = Keys[static_cast<std::size_t>(A)];
    const SortKey& KB = Keys[static_cast<std::size_t>(B)];
    if (KA.target == nullptr || KB.target == nullptr) {
      // Rows without a target go last in both directions. Two of them compare as equal, which the
      // sort needs for a consistent order.
      return KA.target != nullptr;
    }
    const int R = CompareKeys(KA, KB, SortCol);
    // Descending asks for R > 0 and does not negate the ascending answer: that would call equal
    // rows "less" both ways and break the sort's rules.
    return Ascending ? R < 0 : R > 0;
  });
  (void)TargetListView->SortByOrder(Order);  // a permutation of the present rows
}

// ---- Rows ---------------------------------------------------------------------------------------------------

int TBatchWizardForm::RowIcon(batchwiztargetclass* T) {
  if (!T->has(TARGET_FILE) && !T->has(TARGET_DIRECTORY)) {
    return NO_ROW_ICON;
  }
  // The shell gives every file of a type the same icon: ask it once per extension (and once for folders).
  std::string Key;
  if (T->has(TARGET_DIRECTORY)) {
    // Extension keys start with a dot, so this key cannot clash with one.
    Key = "/";
  } else {
    const std::string Name = GetPathFileName(T->targetText.text).text;
    const std::size_t Dot = Name.rfind('.');
    // A name without a dot, or with its single dot in front, has no extension to share an icon by;
    // it is asked for each time and not cached.
    if (Dot == std::string::npos || Dot == 0) {
      return T->getInt(TINT_ICON);
    }
    Key = Name.substr(Dot);
    // Lower case lets "A.HTM" and "b.htm" share one entry. The unsigned char matters, as tolower
    // is undefined for negative values, which bytes above 127 can be.
    std::transform(Key.begin(), Key.end(), Key.begin(), [](unsigned char C) { return std::tolower(C); });
  }
  if (auto It = iconCache.find(Key); It != iconCache.end()) {
    return It->second;
  }
  const int Icon = T->getInt(TINT_ICON);
  // A negative result is not kept, so the next row of that type asks again.
  if (Icon >= 0) {
    iconCache.emplace(Key, Icon);
  }
  return Icon;
}

// ROW_REFRESH fills the whole row; the other bits each fill their own column. The caption, the
// icon and the display name change with ROW_REFRESH alone.
void TBatchWizardForm::FillRow(TListItem* Item, batchwiztargetclass* T, int Columns) {
  TStrings* Sub = Item->SubItems();
  // Put addresses subitems by index, so a new row needs its four places first.
  while (Sub->Count() < SubItemCount) {
    Sub->Add("");
  }
  auto Put = [&](int Index, int Selector) {
    const std::string Text = T->getString(Selector | TGET_EMPTY_NOT_NULL);
    if (Sub->Strings(Index) != Text) {
      Sub->SetStrings(Index, Text);
    }
  };
  if ((Columns & ROW_REFRESH) != 0) {
    Item->SetImageIndex(RowIcon(T));
    Item->SetCaption(T->getString(TGET_CAPTION | TGET_EMPTY_NOT_NULL));
    Put(3, TGET_DISPLAY_NAME);
  }
  if ((Columns & (ROW_REFRESH | ROW_PROC)) != 0) {
    Put(0, TGET_PROCESS);
  }
  if ((Columns & (ROW_REFRESH | ROW_FLAGS)) != 0) {
    Put(1, TGET_FLAGS);
  }
  if ((Columns & (ROW_REFRESH | ROW_RESULTS)) != 0) {
    Put(2, TGET_RESULTS);
  }
  // Inside BeginUpdate and EndUpdate the single repaint is left out, because EndUpdate repaints
  // the list as a whole.
  if (updateDepth == 0) {
    Item->Update();
  }
}

// Both links between target and row are cut before anything else, so a queued row no longer points
// to a target that may go away. A second call finds no row and returns, so a row is not queued
// twice.
void TBatchWizardForm::DeleteRow(batchwiztargetclass* T) {
  auto* Item = static_cast<TListItem*>(T->listItem);
  T->listItem = nullptr;
  if (Item == nullptr) {
    return;
  }
  Item->Data = nullptr;
  if (updateDepth > 0) {
    pendingDeletes.push_back(Item);
    return;
  }
  TargetListView->Items()->Delete(Item->Index());
}

// Brings one target's row up to date. ROW_DELETE overrides the row flags after it. ROW_REPLACE and
// ROW_REFRESH create a missing row, while the single-column flags leave a target without a row
// alone.
void TBatchWizardForm::updateListItem(batchwiztargetclass* T, int Flags) {
  if (T == nullptr) {
    return;
  }
  if ((Flags & ROW_KEEP_PAGE) == 0 && running == 0 && BatchWizardPageControl->ActivePage() != TargetSheet) {
    BatchWizardPageControl->SetActivePage(TargetSheet);
  }
  if ((Flags & ROW_DELETE) != 0) {
    DeleteRow(T);
    return;
  }
  auto* Item = static_cast<TListItem*>(T->listItem);
  bool Sort = (Flags & ROW_RESORT) != 0;
  if ((Flags & (ROW_REPLACE | ROW_REFRESH)) != 0) {
    if (Item == nullptr) {
      Item = TargetListView->Items()->Add();
      Item->Data = T;
      T->listItem = Item;
      // A new row is added unsorted, so it asks for a sort unless the caller adds many and sorts
      // once itself.
      Sort = Sort || (Flags & ROW_NO_SORT) == 0;
    }
    FillRow(Item, T, ROW_REFRESH);
  } else if (Item != nullptr && (Flags & (ROW_PROC | ROW_FLAGS | ROW_RESULTS)) != 0) {
    FillRow(Item, T, Flags & (ROW_PROC | ROW_FLAGS | ROW_RESULTS));
  }
  // A sort asked for while updates are suspended is dropped, not postponed: the caller sorts after
  // EndUpdate, as RefreshTargetListView does.
  if (Sort && updateDepth == 0) {
    SortTargetListView(-1, 0);
  }
}

// Calls nest, and each needs its EndUpdate; the outermost pair alone reaches the list.
void TBatchWizardForm::BeginUpdate() {
  if (updateDepth++ == 0) {
    TargetListView->Items()->BeginUpdate();
  }
}

void TBatchWizardForm::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, which keeps the depth from going below 0.
  if (updateDepth == 0 || --updateDepth > 0) {
    return;
  }
  if (!pendingDeletes.empty()) {
    std::vector<int> Indexes;
    Indexes.reserve(pendingDeletes.size());
    // Indexes are read now, all before the first deletion: rows may have moved since they were
    // queued, and deleting one shifts those below it.
    for (TListItem* Item : pendingDeletes) {
      Indexes.push_back(Item->Index());
    }
    pendingDeletes.clear();
    TargetListView->Items()->DeleteSeveral(std::move(Indexes));
  }
  TargetListView->Items()->EndUpdate();
  // Rows changed while updates were suspended repaint together now.
  TargetListView->Invalidate();
}

// Both flags may be given together; all rows are then made first and their results refreshed
// afterwards. Null entries of the list are skipped.
void TBatchWizardForm::RefreshTargetListView(PointerArrayManager* L, int Flags) {
  if (L == nullptr) {
    return;
  }
  if ((Flags & REFRESH_ALL_ROWS) != 0) {
    BeginUpdate();
    TargetListView->Items()->SetCapacity(L->getCount());
    for (int I = 0; I < L->getCount(); ++I) {
      if (auto* T = static_cast<batchwiztargetclass*>(L->getPointer(I))) {
        T->listView = this;
        // ROW_NO_SORT alone would not be needed while updates are suspended; the one sort for all
        // rows follows EndUpdate.
        updateListItem(T, ROW_REFRESH | ROW_NO_SORT | ROW_KEEP_PAGE);
      }
    }
    EndUpdate();
    SortTargetListView(-1, 0);
  }
  if ((Flags & REFRESH_RESULTS) != 0) {
    BeginUpdate();
    for (int I = 0; I < L->getCount(); ++I) {
      if (auto* T = static_cast<batchwiztargetclass*>(L->getPointer(I))) {
        updateListItem(T, ROW_RESULTS | ROW_KEEP_PAGE);
      }
    }
    EndUpdate();
    const batchwizclass* S = Settings();
    // New results can change the order only when the rows are sorted by the results column.
    if (S != nullptr && SortColumn(S->sortOrder) == 3) {
      SortTargetListView(-1, 0);
    }
  }
}

// ---- The selection -------------------------------------------------------------------------------------------

int TBatchWizardForm::ApplyToSelection(int Flags) {
  // The SELECT_HAS flags are questions answered with 1 or 0; the other flags are commands and
  // return 0. The first matching test decides, so a question never changes a target. The selected
  // targets are gathered first, and the commands then work on that copy instead of walking the
  // rows.
  TListItems* Items = TargetListView->Items();
  std::vector<batchwiztargetclass*> Selected;
  for (int I = 0; I < Items->Count(); ++I) {
    TListItem* Item = Items->Item(I);
    if (Item->Selected() && Item->Data != nullptr) {
      Selected.push_back(static_cast<batchwiztargetclass*>(Item->Data));
    }
  }
  if ((Flags & SELECT_HAS_ANY) != 0) {
    return Selected.empty() ? 0 : 1;
  }
  if ((Flags & SELECT_HAS_FILE_OR_URL) != 0) {
    return std::any_of(Selected.begin(), Selected.end(),
                       [](batchwiztargetclass* T) { return T->has(TARGET_FILE) || T->has(TARGET_URL); })
               ? 1
               : 0;
  }
  if ((Flags & SELECT_OPEN_IN_EDITOR) != 0) {
    bool Restored = false;
    for (batchwiztargetclass* T : Selected) {
      if (!T->has(TARGET_FILE) && !T->has(TARGET_URL)) {
        continue;
      }
      // The application is restored once, and not at all when the selection holds neither a file
      // nor a URL.
      if (!Restored) {
        Application->Restore();
        Restored = true;
      }
      if (T->has(TARGET_FILE)) {
        (void)MainWindowTabs().AddNewFileTab(nullptr, T->targetText.text, 0, nullptr);  // the window reports failures
      } else {
        (void)MainWindowWeb().OpenWebDocument(T->webOrigin, BATCH_OPEN_URL_NAME, BATCH_OPEN_URL_FLAGS);  // as above
      }
    }
    return 0;
  }
  PointerArrayManager* L = List();
  bool Changed = false;
  for (batchwiztargetclass* T : Selected) {
    const unsigned Before = T->targetFlags;
    unsigned After = Before;
    int Column = ROW_FLAGS;
    // One command takes effect per call, the first that matches in this chain. Column records
    // which cell shows the changed bit.
    if ((Flags & SELECT_PROCESS_YES) != 0) {
      After |= TARGET_PROCESS;
      Column = ROW_PROC;
    } else if ((Flags & SELECT_PROCESS_NO) != 0) {
      After &= ~TARGET_PROCESS;
      Column = ROW_PROC;
    } else if ((Flags & (SELECT_SET_I | SELECT_CLEAR_I)) != 0) {
      // Including subfolders has a meaning for folders alone, so other targets in a mixed
      // selection are passed over.
      if (!T->has(TARGET_DIRECTORY)) {
        continue;
      }
      After = (Flags & SELECT_SET_I) != 0 ? (After | TARGET_INCLUDE_SUB) : (After & ~TARGET_INCLUDE_SUB);
    } else if ((Flags & SELECT_SET_N) != 0) {
      After |= TARGET_NEVER_VALIDATE;
    } else if ((Flags & SELECT_CLEAR_N) != 0) {
      After &= ~TARGET_NEVER_VALIDATE;
    }
    // A command that changes nothing, such as Process Yes on targets already marked, leaves the
    // list unmodified and its rows untouched.
    if (After != Before) {
      (void)T->setInt(L, static_cast<int>(After), TINT_FLAGS);  // marks the list modified
      T->updateListItem(Column | ROW_KEEP_PAGE);
      Changed = true;
    }
  }
  SelectionCommandDone(Flags, Changed);
  return 0;
}

// Runs once after all targets are changed, so the list is sorted at most once per command, and
// only if the command touches the column it is sorted by. With sort word 4 (column 1) a process
// command sorts again; with word 16 (column 3) none does.
void TBatchWizardForm::SelectionCommandDone(int Flags, bool Changed) {
  if (!Changed) {
    return;
  }
  MarkTargetListModified(List());
  const batchwizclass* S = Settings();
  const int Column = S != nullptr ? SortColumn(S->sortOrder) : NoSortColumn;
  const bool ProcessCommand = (Flags & (SELECT_PROCESS_YES | SELECT_PROCESS_NO)) != 0;
  if ((ProcessCommand && Column == 1) ||
      ((Flags & (SELECT_PROCESS_NO | SELECT_SET_I | SELECT_CLEAR_I | SELECT_SET_N | SELECT_CLEAR_N)) != 0 &&
       Column == 2)) {
    SortTargetListView(-1, 0);
  }
}

// Goes through the target list and not the rows, so the selection plays no part. Targets already
// in the wanted state are skipped.
void TBatchWizardForm::SetAllProcess(bool Yes) {
  PointerArrayManager* L = List();
  if (L == nullptr) {
    return;
  }
  bool Changed = false;
  BeginUpdate();
  for (int I = 0; I < L->getCount(); ++I) {
    auto* T = static_cast<batchwiztargetclass*>(L->getPointer(I));
    if (T != nullptr && T->has(TARGET_PROCESS) != Yes) {
      const unsigned After = Yes ? (T->targetFlags | TARGET_PROCESS) : (T->targetFlags & ~TARGET_PROCESS);
      (void)T->setInt(L, static_cast<int>(After), TINT_FLAGS);  // marks the list modified
      T->updateListItem(ROW_PROC | ROW_KEEP_PAGE);
      Changed = true;
    }
  }
  EndUpdate();
  const batchwizclass* S = Settings();
  // The sort stands after EndUpdate, when the rows are complete, and is needed only if the process
  // column gives the order.
  if (Changed && S != nullptr && SortColumn(S->sortOrder) == 1) {
    SortTargetListView(-1, 0);
  }
}

void TBatchWizardForm::TargetAutoSizeColumnsClick(TObject*) {
  TListColumns* Columns = TargetListView->Columns();
  // Text is measured on a bitmap: the list's own canvas draws only while it paints.
  TBitmap Measure;
  // One pixel is enough, as text is measured here and not drawn. The list's own font must be
  // assigned, or the widths would not fit what it shows.
  Measure.SetWidth(1);
  Measure.SetHeight(1);
  TCanvas* Canvas = Measure.Canvas();
  Canvas->Font()->Assign(TargetListView->Font());
  for (int C = 0; C < Columns->Count(); ++C) {
    TListColumn* Column = Columns->Items(C);
    // The width before the fit is remembered; a column of width 0 keeps the value remembered
    // earlier.
    if (Column->Width() > 0 && static_cast<std::size_t>(C) < columnWidths.size()) {
      columnWidths[static_cast<std::size_t>(C)] = Column->Width();
    }
    int Widest = Canvas->TextWidth(Column->Caption()) + 12;
    TListItems* Items = TargetListView->Items();
    for (int I = 0; I < Items->Count(); ++I) {
      const std::string Text = TargetListView->DisplayText(Items->Item(I), C, nullptr);
      // The widest of the caption and all cells counts. In column 0, a caption of 100 and a cell
      // of 90 give max(112, 118) = 118; in another column they give max(112, 102) = 112. Without
      // rows the caption decides.
      Widest = std::max(Widest, Canvas->TextWidth(Text) + (C == 0 ? 28 : 12));
    }
    Column->SetWidth(Widest);
  }
}
