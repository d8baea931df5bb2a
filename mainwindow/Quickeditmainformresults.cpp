// TZUBQEForm: the results pages' window side: the services the core calls, showing a document's results, the
// status counts, selecting a message, the selection and click events and sorting (handed to the results pane), the
// structure click and the results window's option toggles.
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Mainsetup.h"
#include "core/Msginfoclass.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"
#include "editor/Easyeditsource.h"
#include "mainwindow/Linkspage.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Resultsmodel.h"
#include "mainwindow/Resultspages.h"
#include "mainwindow/Resultspane.h"
#include "treeview/Dcntreenode.h"

#include "platform/rtl/CodePage.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/win/Clock.h"

#include <string>

namespace {

bool Muted() { return prg != nullptr && prg->volatileState != nullptr && prg->volatileState->selectionGuard > 0; }

void AppendCount(std::string& S, int N, const char* Noun) {
  S += std::to_string(N);
  S += ' ';
  S += Noun;
  if (N != 1) {
    S += 's';
  }
}

void ToggleInterfaceFlag2(IF2::B Bit) {
  if (prg != nullptr && prg->interface != nullptr) {
    prg->interface->flags2.toggle(Bit);
  }
}

}  // namespace

// ---- Services -----------------------------------------------------------------------------------------------------

void TZUBQEForm::ReadResults(fileinfoclass* Document, int Flags) { (void)::ReadResults(Document, Flags); }
void TZUBQEForm::ShowResults(fileinfoclass* Document, int Flags) { (void)::ShowResults(Document, Flags); }
bool TZUBQEForm::ClearResultViews(fileinfoclass* Document) { return ::ClearResultViews(Document); }
void TZUBQEForm::UpdateMessagesPageImage(fileinfoclass* Document, int) { ::UpdateMessagesPageImage(Document); }
void TZUBQEForm::FillLinksPage(fileinfoclass* Document, int Flags) { (void)::FillLinksPage(Document, Flags); }
void TZUBQEForm::UpdateLinksPageImage(fileinfoclass* Document, int Flags) { ::UpdateLinksPageImage(Document, Flags); }
int TZUBQEForm::ApplyMessageLineStyles(fileinfoclass* Document, int) { return ::ApplyMessageLineStyles(Document); }

// ---- Showing results ----------------------------------------------------------------------------------------------

int TZUBQEForm::ShowDocumentResults(fileinfoclass* Document, int Flags) {
  if (ProgramShuttingDown()) {
    return 3;
  }
  // The message window stands apart from the results area: it follows the document shown when the area is hidden.
  KeepMessagePaneFor(Document);
  if (!ResultsAreaShown()) {
    return 1;
  }
  (void)::ShowResults(Document, Flags & 0x27);
  return 0;
}

void TZUBQEForm::ShowResultCounts(int) {
  if (ProgramShuttingDown()) {
    return;
  }
  fileinfoclass* D = GetCurrentFile();
  const bool LinksActive = Results && Results->ActivePage() == Links->LinksSheet;
  if (LinksActive) {
    ShowLinkSummary(D, 1);
    return;
  }
  if (D == nullptr || D->resultHandle < 0) {
    (void)SetStatusText("");
    return;
  }
  // The counts are those of the messages the Messages list shows, so that the two agree: a message that the
  // options leave to the grouped, style or accessibility page is counted there (its page's image shows it).
  (void)::ReadResults(D, READ_MESSAGES);  // a result that cannot be read shows as nothing found
  std::string S;
  AppendCount(S, MessageTag(D, MSGTAG_LISTED + MSGCLASS_ERROR), "error");
  S += ", ";
  AppendCount(S, MessageTag(D, MSGTAG_LISTED + MSGCLASS_WARNING), "warning");
  S += ", ";
  AppendCount(S, MessageTag(D, MSGTAG_LISTED + MSGCLASS_MESSAGE), "message");
  S += ", ";
  AppendCount(S, MessageTag(D, MSGTAG_LISTED + MSGCLASS_COMMENT), "comment");
  S += '.';
  (void)SetStatusText(S.c_str());
}

int TZUBQEForm::SelectMessage(msginfoclass* Message, int Flags) {
  if (Message == nullptr && (Flags & SELECT_RESOLVE) != 0 && Results) {
    Message = Results->SelectionMessage(Flags);
  }
  if (Message == nullptr) {
    return 1;
  }
  ShowMessageInPane(GetCurrentFile(), Message);
  if ((Flags & SELECT_TEXT_ONLY) != 0 || Message->bookmark < 0 || CurrentEditor == nullptr) {
    return 0;
  }
  TCustomEasyEditSource* Source = CurrentEditor->GetEditSource();
  Source->GoToBookmark(Message->bookmark);
  const int Line = Source->CurrentPosition.Y;
  // The finding counts characters; in a UTF-8 text they are the bytes of their sequences.
  int MarkBytes = Message->marklength;
  int FirstByte = -1;  // the span's first character as stored, when the finding names it
  if (Message->charpos > 0) {
    int Byte = Message->charpos - 1;
    if (Source->Utf8() && Line >= 0 && Line < Source->Strings()->Count()) {
      const std::string& Text = Source->Strings()->GetStrRef(Line);
      const std::size_t First = Utf8ByteOfChar(Text, static_cast<std::size_t>(Byte));
      if (MarkBytes > 0) {
        MarkBytes = static_cast<int>(
            Utf8ByteOfChar(Text, static_cast<std::size_t>(Byte) + static_cast<std::size_t>(MarkBytes)) - First);
      }
      Byte = static_cast<int>(First);
    }
    FirstByte = Byte;
    Source->JumpTo(Source->GetRealPos(Line, Byte), Line);
  }
  if (MarkBytes > 0) {
    const int From = Source->CurrentPosition.X;
    const int Length = Source->LineLength(Line);
    // The span ends where its last character ends on screen: a tab inside it is as wide as it is shown.
    int To = FirstByte >= 0 ? Source->GetRealPos(Line, FirstByte + MarkBytes) : From + MarkBytes;
    if (To > Length) {
      To = Length < From ? From : Length;
    }
    const TRect Span{From, Line, To, Line};
    if (prg->interface->flags2.has(IF2::SelectMessageText)) {
      CurrentEditor->SetSelection(Span, slStream);
    } else {
      CurrentEditor->SetSearchRect(Span);
    }
  }
  SaveScrollPositions();
  return 0;
}

// ---- Events ---------------------------------------------------------------------------------------------------------

void TZUBQEForm::FocusCurrentEditor() {
  if (CurrentEditor != nullptr) {
    (void)SafeSetFocus(CurrentEditor);  // a hidden window takes no focus; nothing to report
  }
}

void TZUBQEForm::ResultsListViewSelectItem(TObject* Sender, TListItem* Item, bool Selected) {
  if (ProgramShuttingDown() || !Selected || Muted() || Item == nullptr) {
    return;
  }
  prg->volatileState->lastResultsListItem = Item->Data;  // the row's message
  (void)SelectMessage(static_cast<msginfoclass*>(Item->Data), Sender != nullptr ? SELECT_FROM_LIST : 0x0A);
}

void TZUBQEForm::ResultsTreeViewChange(TObject* Sender, ZEZTreeNode* Node) {
  if (ProgramShuttingDown() || Muted() || Node == nullptr) {
    return;
  }
  prg->volatileState->lastResultsTreeNode = Node;
  if (auto* M = static_cast<msginfoclass*>(Node->Data())) {
    (void)SelectMessage(M, Sender != nullptr ? SELECT_FROM_TREE : 9);
  }
}

void TZUBQEForm::ResultsListViewClick(TObject* Sender) {
  if (Results) {
    Results->MessageClick(Sender);
  }
  if (prg->interface->flags2.has(IF2::SingleClickMessages)) {
    FocusCurrentEditor();
  }
}

void TZUBQEForm::ResultsTreeViewClick(TObject* Sender) { ResultsListViewClick(Sender); }

void TZUBQEForm::ResultsListViewDblClick(TObject* Sender) {
  if (Results) {
    Results->MessageClick(Sender);
  }
  FocusCurrentEditor();
}

void TZUBQEForm::ResultsTreeViewDblClick(TObject* Sender) { ResultsListViewDblClick(Sender); }

void TZUBQEForm::ResultsListViewEnter(TObject*) {
  if (Results) {
    Results->ClearListSelection();
  }
}

void TZUBQEForm::ResultsTreeViewRightClickNode(TObject*, ZEZTreeNode*, TRightClickAction& Action) {
  Action = raMakeSelected;
}

void TZUBQEForm::ResultsPageControlChange(TObject*) {
  if (ProgramShuttingDown()) {
    return;
  }
  (void)::ShowResults(GetCurrentFile(), SHOW_SYNC_LINES | SHOW_SELECT_AND_COUNT);
  if (prg->interface->flags2.has(IF2::SingleClickMessages)) {
    FocusCurrentEditor();
  }
}

void TZUBQEForm::ResultsListRefreshClick(TObject*) {
  (void)ShowDocumentResults(GetCurrentFile(), 0x27);
  FocusCurrentEditor();
}

void TZUBQEForm::ResultsListClearClick(TObject*) {
  if (fileinfoclass* D = GetCurrentFile()) {
    (void)D->ClearResults(CLEAR_RESULTS | CLEAR_SHOW_AGAIN);
  }
  FocusCurrentEditor();
}

void TZUBQEForm::ResultsListViewColumnClick(TObject*, TListColumn* Column) {
  if (Results) {
    Results->SortMessagesByColumn(Column);
  }
}

void TZUBQEForm::TagCountListViewColumnClick(TObject*, TListColumn* Column) {
  if (Results) {
    Results->SortTagCountsByColumn(Column);
  }
}

void TZUBQEForm::StructureEdit2MouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  auto* View = dynamic_cast<TEasyEdit*>(Sender);
  fileinfoclass* D = GetCurrentFile();
  if (View == nullptr || D == nullptr || CurrentEditor == nullptr) {
    FocusCurrentEditor();
    return;
  }
  Application->ProcessMessages();
  const int StructureLine = View->GetCurrentPosition().Y;
  const int Line = D->GetStructureSourcePos(StructureLine, STRUCTURE_LINE);
  const int Char = D->GetStructureSourcePos(StructureLine, STRUCTURE_CHAR);
  if (Line <= 0) {
    FocusCurrentEditor();
    return;
  }
  TCustomEasyEditSource* Source = CurrentEditor->GetEditSource();
  // The structure's character counts the line's bytes as stored: a tab before it is as wide as it is shown.
  Source->JumpTo(Char > 0 ? Source->GetRealPos(Line - 1, Char - 1) : 0, Line - 1);
  SaveScrollPositions();
  // The structure view marks the clicked line; the document editor flashes the target line.
  TCustomEasyEditSource* StructureSource = View->GetEditSource();
  (void)::ClearLineStyles(StructureSource);
  int StructStyle = View->LineStyles()->Count() > 0 ? 0 : -1;
  if (StructStyle < 0) {
    AddLineStyles(View, LINESTYLES_STRUCTURE);
    StructStyle = 0;
  }
  StructureSource->SetLineStyle(StructureLine, StructStyle);
  const int Previous = Source->GetLineStyle(Line - 1);
  Source->SetLineStyle(Line - 1, LINESTYLE_STRUCT);
  CurrentEditor->Repaint();
  if (StructureMarkWait) {
    StructureMarkWait(200);
  } else {
    Sleep(200);
  }
  Source->SetLineStyle(Line - 1, Previous);
  FocusCurrentEditor();
}

// ---- Results window options ---------------------------------------------------------------------------------------

void TZUBQEForm::ResultsWindowMsgSingleClickBtnClick(TObject*) {
  ToggleInterfaceFlag2(IF2::SingleClickMessages);
  (void)ApplyViewSettings(0);
}

void TZUBQEForm::ResultsWindowShowToolTipsClick(TObject*) {
  ToggleInterfaceFlag2(IF2::MessageToolTips);
  (void)ApplyViewSettings(0);
}

void TZUBQEForm::ResultsWindowSelectBtnClick(TObject*) {
  ToggleInterfaceFlag2(IF2::SelectMessageText);
  (void)ApplyViewSettings(0);
}

void TZUBQEForm::ViewWrapBookmarkClick(TObject*) {
  if (prg != nullptr && prg->interface != nullptr) {
    prg->interface->flags3.toggle(IF3::WrapSymbol);
  }
  (void)ApplyViewSettings(0);
}
