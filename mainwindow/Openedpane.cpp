// The Opened page of the resource window: its components and the list of open documents on them.
#include "mainwindow/Openedpane.h"

#include "core/Fileinfoclass.h"
#include "core/Mainsetup.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Quickeditmainform.h"

#include "platform/rtl/TextCase.h"
#include "platform/rtl/WebAddress.h"
#include "platform/win/ShlObj.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sort word: bit 0x1 ascending, then one bit per column.
constexpr int SORT_ASCENDING = 0x1;
constexpr int SORT_NAME = 0x2;
constexpr int SORT_PARSER = 0x4;
constexpr int SORT_FULL_NAME = 0x8;
constexpr int SORT_RESULTS = 0x10;

// The shell's small-icon index of the document's file; -1 for a document without a file the shell knows.
int FileIconIndex(fileinfoclass* Document) {
  const char* Name = Document->GetName(NAME_FULL);
  SHFILEINFO Info;
  if (Name == nullptr || *Name == 0 ||
      SHGetFileInfo(Name, 0, &Info, sizeof(Info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON) == 0) {
    return -1;
  }
  return Info.iIcon;
}

// Puts the document's texts and icon in its row. A row refreshed for a document whose name is unchanged (a
// document's first edit marks its caption) keeps its icon and the texts that did not change, so that it asks the
// shell nothing and is not drawn again for nothing.
void FillRow(TListItem* Row, fileinfoclass* Document) {
  const char* Parser = Document->GetFileTypeName();
  const char* Results = Document->GetInfoText(1);
  const char* Full = Document->GetName(NAME_DISPLAY | NAME_EMPTY_NOT_NULL);
  const std::vector<std::string> Texts = {Parser != nullptr ? Parser : "", Results != nullptr ? Results : "",
                                          HidePasswords(Full != nullptr ? Full : "")};
  TStrings* Sub = Row->SubItems();
  const bool Same =
      Row->Data == Document && Sub->Count() == static_cast<int>(Texts.size()) && Sub->Strings(2) == Texts[2];
  Row->Data = Document;
  const std::string Caption = Document->GetName(NAME_TAB_CAPTION | NAME_EMPTY_NOT_NULL);
  if (Row->Caption() != Caption) {
    Row->SetCaption(Caption);
  }
  if (!Same) {
    Row->SetImageIndex(FileIconIndex(Document));
    Sub->Clear();
    for (const std::string& Text : Texts) {
      Sub->Add(Text);
    }
    return;
  }
  for (int I = 0; I < static_cast<int>(Texts.size()); ++I) {
    if (Sub->Strings(I) != Texts[static_cast<std::size_t>(I)]) {
      Sub->SetStrings(I, Texts[static_cast<std::size_t>(I)]);
    }
  }
}

// The text a row is sorted by; an empty result summary sorts as none found.
std::string SortText(TListItem* Row, int Word) {
  const int Column = (Word & SORT_PARSER) != 0      ? 0
                     : (Word & SORT_RESULTS) != 0   ? 1
                     : (Word & SORT_FULL_NAME) != 0 ? 2
                                                    : -1;
  if (Column < 0) {
    return Row->Caption();
  }
  TStrings* Sub = Row->SubItems();
  std::string Text = Column < Sub->Count() ? Sub->Strings(Column) : std::string();
  if (Column == 1 && Text.empty()) {
    Text = "000000";
  }
  return Text;
}

}  // namespace

TOpenedPane::TOpenedPane(TZUBQEForm& AForm) : Form(AForm) {
#define LAYOUT_COMPONENT(Class, Name) Name = dynamic_cast<Class*>(Form.FindComponent(#Name));
#include "mainwindow/Openedpane_members.inc"
  // The list exists only now that the layout is read: it gets the shell's icons.
  if (OpenedListView != nullptr) {
    OpenedListView->SetSmallImages(Form.SystemImageList);
  }
}

void TOpenedPane::UpdateItem(fileinfoclass* Document, int Flags) {
  if (OpenedListView == nullptr || Document == nullptr) {
    return;
  }
  TListItems* Rows = OpenedListView->Items();
  if ((Flags & OPENED_ADD) != 0) {
    FillRow(Rows->Add(), Document);
  }
  if ((Flags & OPENED_REMOVE) != 0) {
    Rows->BeginUpdate();
    for (int I = Rows->Count() - 1; I >= 0; --I) {
      if (Rows->Item(I)->Data == Document) {
        Rows->Delete(I);
      }
    }
    Rows->EndUpdate();
  }
  if ((Flags & OPENED_REFRESH) != 0) {
    bool Found = false;
    for (int I = 0; I < Rows->Count(); ++I) {
      if (Rows->Item(I)->Data == Document) {
        FillRow(Rows->Item(I), Document);
        Found = true;
      }
    }
    if (!Found && ProgramRunning()) {
      FillRow(Rows->Add(), Document);
      Flags |= OPENED_SORT;
    }
  }
  if ((Flags & OPENED_SORT) != 0) {
    (void)Sort(nullptr, 0);  // always 0
  }
}

void TOpenedPane::ReplaceDocument(fileinfoclass* Old, fileinfoclass* New, int Flags) {
  if (OpenedListView == nullptr) {
    return;
  }
  TListItems* Rows = OpenedListView->Items();
  for (int I = 0; I < Rows->Count(); ++I) {
    if (Rows->Item(I)->Data == Old) {
      Rows->Item(I)->Data = New;
      if ((Flags & 1) != 0 && New != nullptr) {
        FillRow(Rows->Item(I), New);
      }
    }
  }
}

int TOpenedPane::Refill(int Flags) {
  if (OpenedListView == nullptr || !ProgramRunning()) {
    return 0;
  }
  if ((Flags & 1) == 0 &&
      (Form.ResourcePageControl == nullptr || Form.ResourcePageControl->ActivePage() != OpenedTabSheet)) {
    return 0;
  }
  TListItems* Rows = OpenedListView->Items();
  Rows->BeginUpdate();
  Rows->Clear();
  PointerArrayManager* Documents = prg->volatileState->documents;
  for (int I = 0; I < Documents->getCount(); ++I) {
    if (auto* Document = static_cast<fileinfoclass*>(Documents->getPointer(I))) {
      FillRow(Rows->Add(), Document);
    }
  }
  Rows->EndUpdate();
  return Sort(nullptr, 0);
}

int TOpenedPane::Sort(TListColumn* Column, int Flags) {
  if (OpenedListView == nullptr || !prg || !prg->interface) {
    return 0;
  }
  int& Word = prg->interface->openedFilesSortColumn;
  if ((Flags & 1) != 0 && Column != nullptr) {
    static constexpr int ByColumn[] = {SORT_NAME | SORT_ASCENDING, SORT_PARSER | SORT_ASCENDING, SORT_RESULTS,
                                       SORT_FULL_NAME | SORT_ASCENDING};
    const int Index = std::clamp(Column->Index(), 0, 3);
    const int Chosen = ByColumn[Index] & ~SORT_ASCENDING;
    Word = (Word & ~SORT_ASCENDING) == Chosen ? Word ^ SORT_ASCENDING : ByColumn[Index];
  }
  TListItems* Rows = OpenedListView->Items();
  std::vector<std::pair<std::string, fileinfoclass*>> Keys;
  for (int I = 0; I < Rows->Count(); ++I) {
    Keys.emplace_back(SortText(Rows->Item(I), Word), static_cast<fileinfoclass*>(Rows->Item(I)->Data));
  }
  const bool Ascending = (Word & SORT_ASCENDING) != 0;
  std::stable_sort(Keys.begin(), Keys.end(), [Ascending](const auto& A, const auto& B) {
    // Names and titles may be UTF-8: ordered as the user's locale orders them.
    const int C = TextCompareText(A.first, B.first, TTextEncoding::Detect);
    return Ascending ? C < 0 : C > 0;
  });
  Rows->BeginUpdate();
  for (int I = 0; I < static_cast<int>(Keys.size()); ++I) {
    FillRow(Rows->Item(I), Keys[static_cast<std::size_t>(I)].second);
  }
  Rows->EndUpdate();
  return 0;
}

void TOpenedPane::ShowDocumentCount() {
  if (OpenedTabSheet != nullptr) {
    OpenedTabSheet->SetCaption("Open (" + std::to_string(prg->volatileState->documents->getCount()) + ")");
  }
}

void TOpenedPane::SelectChosenDocument() {
  TEasyEdit* Editor = Form.CurrentEditor;
  if (!ProgramRunning() || OpenedListView == nullptr || Editor == nullptr) {
    return;
  }
  TListItem* Row = OpenedListView->Selected();
  auto* Document = Row != nullptr ? static_cast<fileinfoclass*>(Row->Data) : nullptr;
  auto* Tabs = reinterpret_cast<TComponent*>(Editor->Tag());
  const int Index = Document != nullptr ? prg->volatileState->documents->findPointer(Document) : -1;
  if (Tabs != nullptr && Index >= 0) {
    SelectingFromOpenedList = true;
    (void)Form.SelectTab(Tabs, Index, SELECT_UNLESS_CURRENT);  // reports its own failures
    SelectingFromOpenedList = false;
  }
  (void)SafeSetFocus(Form.CurrentEditor);  // nothing to report when it cannot take the focus
}
