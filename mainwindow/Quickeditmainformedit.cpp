// The Edit and Search commands of the main window on the focused editor or combo box, printing, indenting, the
// go-to-line window, opening the selected file name and the two editor popup menus.
#include "mainwindow/Gotoline.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Mainsetup.h"
#include "core/Pathprocessor.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"

#include "editor/Easyeditsource.h"
#include "editor/Easypreviewdlg.h"
#include "editor/Easyprintdlg.h"
#include "platform/controls/Dialogs.h"
#include "platform/win/Clipboard.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The editor's dialogs and block commands the window runs.
constexpr Byte DIALOG_FIND = 26;
// Passed to ProcessBlock by the indent handlers below; the dialog numbers go to ExecuteDialog, and
// DIALOG_FIND also to FindNext.
constexpr Byte DIALOG_REPLACE = 27;
constexpr Byte BLOCK_INDENT = 33;
constexpr Byte BLOCK_UNINDENT = 37;

// The window's focused control when it is an editor, else null.
TCustomEasyEdit* FocusedEditor(TZUBQEForm& Form) {
  TWinControl* Control = Form.ActiveControl();
  // The class name must match exactly, so a control of a class derived from TEasyEdit gives null
  // even though the cast alone would accept it. No focused control gives null too.
  return Control && Control->ClassName() == "TEasyEdit" ? dynamic_cast<TCustomEasyEdit*>(Control) : nullptr;
}

// The window's focused control when it is a combo box, else null.
TCustomComboBox* FocusedCombo(TZUBQEForm& Form) {
  TWinControl* Control = Form.ActiveControl();
  // The same exact match as for editors: a combo box of a derived class under another name is not
  // taken.
  return Control && Control->ClassName() == "TComboBox" ? dynamic_cast<TCustomComboBox*>(Control) : nullptr;
}

// The whole text as a whole number, or false: blanks around it are allowed, nothing else.
bool ParseWholeNumber(const std::string& Text, long& Value) {
  const char* Start = Text.c_str();
  char* End = nullptr;
  // strtol sets errno when the number overflows but never clears it, so an old error would
  // otherwise reject a good number.
  errno = 0;
  Value = std::strtol(Start, &End, 10);
  // End stays at Start when there are no digits, as for empty or blank text. strtol itself skips
  // leading blanks and takes a sign, so "-3" passes here as -3 and callers must check the range.
  if (End == Start || errno != 0) {
    return false;
  }
  while (*End == ' ' || *End == '\t') {
    ++End;
  }
  // Anything left after the trailing blanks fails the whole text: "12 " gives 12, while "12a"
  // stops at the "a" and is refused.
  return *End == 0;
}

// A null item is skipped, so the popup handlers can pass their items without asking first.
void Enable(TTBCustomItem* Item, bool On) {
  if (Item) {
    Item->SetEnabled(On);
  }
}

}  // namespace

// ---- Search and edit --------------------------------------------------------------------------------------------

void TZUBQEForm::SearchFindClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->ExecuteDialog(DIALOG_FIND);
  }
}

void TZUBQEForm::SearchReplaceClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->ExecuteDialog(DIALOG_REPLACE);
  }
}

// Repeats the search without opening the dialog; with the focus outside an editor nothing happens.
void TZUBQEForm::SearchFindAgainClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->FindNext(DIALOG_FIND);
  }
}

void TZUBQEForm::EditUndoClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->GetEditSource()->Undo();
  } else if (TCustomComboBox* Combo = FocusedCombo(*this)) {
    SendMessage(Combo->Handle(), WM_UNDO, 0, 0);
  }
}

// Combo boxes have no branch here, because the standard Windows edit field has no redo message.
void TZUBQEForm::EditRedoClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->GetEditSource()->Redo();
  }
}

void TZUBQEForm::EditCutClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->CutBlock();
  } else if (TCustomComboBox* Combo = FocusedCombo(*this)) {
    // A combo box hands the clipboard messages to its edit field; one with a fixed list and no
    // edit field ignores them.
    SendMessage(Combo->Handle(), WM_CUT, 0, 0);
  }
}

void TZUBQEForm::EditCopyClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->CopyBlock();
  } else if (TCustomComboBox* Combo = FocusedCombo(*this)) {
    SendMessage(Combo->Handle(), WM_COPY, 0, 0);
  }
}

void TZUBQEForm::EditPasteClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->PasteBlock();
  } else if (TCustomComboBox* Combo = FocusedCombo(*this)) {
    SendMessage(Combo->Handle(), WM_PASTE, 0, 0);
  }
}

void TZUBQEForm::EditSelectAllClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    Editor->SelectAll();
  } else if (TCustomComboBox* Combo = FocusedCombo(*this)) {
    Combo->SelectAll();
  }
}

// ---- Printing and indenting -------------------------------------------------------------------------------------

void TZUBQEForm::FilePrintClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    PrintWithDialog(Editor);
  }
}

void TZUBQEForm::FilePrintPreviewClick(TObject*) {
  if (TCustomEasyEdit* Editor = FocusedEditor(*this)) {
    (void)PrintPreview(Editor);  // the preview window lives on its own until closed
  }
}

void TZUBQEForm::FilePrinterSetupClick(TObject*) {
  if (!ProgramRunning()) {
    return;
  }
  const std::unique_ptr<TPrinterSetupDialog> Dialog = std::make_unique<TPrinterSetupDialog>(this);
  (void)Dialog->Execute();  // the printer's settings are the dialog's own business
}

// Indenting works on CurrentEditor, not on the focused control as printing does, so it still
// reaches the document when the focus is elsewhere.
void TZUBQEForm::IndentBtnClick(TObject*) {
  if (CurrentEditor) {
    CurrentEditor->ProcessBlock(BLOCK_INDENT);
  }
}

void TZUBQEForm::UnindentBtnClick(TObject*) {
  if (CurrentEditor) {
    CurrentEditor->ProcessBlock(BLOCK_UNINDENT);
  }
}

// ---- Go to line -------------------------------------------------------------------------------------------------

void TZUBQEForm::EditGoToLineClick(TObject*) {
  // Held for the whole method: the count, the jumps and the focus all use this editor, even if
  // CurrentEditor changes while the modal window is open.
  TEasyEdit* Editor = CurrentEditor;
  if (!ProgramRunning() || !Editor) {
    return;
  }
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  const int Lines = Source->Strings()->Count();
  // Without this exit the prompt would offer the impossible range 1-0.
  if (Lines == 0) {
    (void)ShowMessageBox(StrStore("This document is empty. Can't go to a line."), StrStore("Quillon: Document Empty"),
                         MSG_INFORMATION);
    return;
  }
  std::unique_ptr<TGoToLineForm> Window(new TGoToLineForm(Application));
  Window->AfterConstruction();
  Window->GoToLineLabel->SetCaption("Go to &line (1-" + std::to_string(Lines) + "):");
  if (Window->ShowModal() != mrOk) {
    return;
  }
  // Errors are only noted here and shown after both fields are handled. With 40 lines, line "50"
  // and character "3", the line is refused, the caret still moves to the third character of its
  // present line, and then the line message appears.
  bool LineInvalid = false;
  bool CharInvalid = false;
  const std::string LineText = Window->GoToLineEdit->Text();
  if (!LineText.empty()) {
    long Line = 0;
    if (!ParseWholeNumber(LineText, Line) || Line < 1 || Line > Lines) {
      LineInvalid = true;
    } else {
      // Users count lines from 1 and the text store from 0: "12" jumps to index 11. The range
      // check above also makes the cast to int lossless.
      Source->JumpToLine(static_cast<int>(Line - 1));
      (void)SafeSetFocus(Editor);  // a window that cannot take the focus still moved its caret
    }
  }
  // The character field must come after the line field, since its jump reads the caret's line,
  // which the line jump may just have changed.
  const std::string CharText = Window->GoToCharEdit->Text();
  if (!CharText.empty()) {
    long Char = 0;
    // The upper bound is the largest position allowed, not the length of the line; a column past
    // the line's end is left to PositionOfCharColumn.
    if (!ParseWholeNumber(CharText, Char) || Char < 1 || Char > EasyMaxInt) {
      CharInvalid = true;
    } else {
      Source->JumpToChar(Source->PositionOfCharColumn(Source->CurrentPosition.Y, static_cast<int>(Char - 1)));
      (void)SafeSetFocus(Editor);
    }
  }
  // One message at most: when both fields are wrong, only the line is reported.
  if (LineInvalid) {
    (void)ShowMessageBox(StrStore("You've entered an invalid line number."), StrStore("Quillon: Invalid Line Number"),
                         MSG_ERROR);
  } else if (CharInvalid) {
    (void)ShowMessageBox(StrStore("You've entered an invalid character position."),
                         StrStore("Quillon: Invalid Character Position"), MSG_ERROR);
  }
}

// ---- Open the selected file name --------------------------------------------------------------------------------

void TZUBQEForm::EditorPopupOpenFileClick(TObject*) {
  if (!ProgramRunning() || !CurrentEditor) {
    return;
  }
  std::string Name = CurrentEditor->GetSelText();
  // Only the first line of the selection counts: "a.css", a line break and "b.css" give "a.css".
  // Without a break the whole selection stays, and a selection that starts with one becomes empty
  // and ends the command.
  Name = Name.substr(0, Name.find_first_of("\r\n"));
  if (Name.empty()) {
    return;
  }
  fileinfoclass* Document = GetCurrentFile();
  // A relative name needs the folder of a document that is on disk. For a document not yet on disk
  // the selected text is passed on as it stands.
  if (Document && Document->onDisk != 0 && Document->name.text) {
    int Code = PATH_RESOLVE_NO_STYLE;
    const StrStore Resolved =
        ResolveRelativePath(Document->name.text, Name.c_str(), RESOLVE_FILE | RESOLVE_BASE_DOCUMENT, &Code);
    // A failed resolution keeps the selected text. The result is copied into Name because Resolved
    // ends with this block, before the tab is opened.
    if (Code >= 0 && Resolved.text) {
      Name = Resolved.text;
    }
  }
  (void)AddNewFileTab(nullptr, Name.c_str(), 0, nullptr);  // a missing file is reported there
}

// ---- Popup menus ------------------------------------------------------------------------------------------------

void TZUBQEForm::EditorPopupMenuPopup(TObject*) {
  // Runs each time the menu opens; an early return leaves the items as they were last set.
  TEasyEdit* Editor = CurrentEditor;
  if (!ProgramRunning() || !Editor) {
    return;
  }
  fileinfoclass* Document = GetCurrentFile();
  Enable(EditorPopupSave, Document && Document->IsEditable() != 0);
  Enable(EditorPopupSaveAll, AllDocumentsSaved(prg->volatileState->documents) == 0);
  // Windows also reports CF_TEXT when the clipboard holds only Unicode text, so this one test
  // covers both.
  Enable(EditorPopupPaste, IsClipboardFormatAvailable(CF_TEXT) && !Editor->GetReadOnly());
  const bool HasLines = Editor->GetEditSource()->Strings()->Count() > 0;
  for (TTBCustomItem* Item :
       std::initializer_list<TTBCustomItem*>{EditorPopupSelectAll, EditorPopupToggleBookmark, EditorPopupGotoBookmark,
                                             EditorPopupValidate, EditorPopupValidateWithWizard}) {
    Enable(Item, HasLines);
  }
  // The bookmark items: checked (toggle) and enabled (go to) by the bookmarks of the editor's text.
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  for (int I = 0; EditorPopupToggleBookmark && I < EditorPopupToggleBookmark->Count(); ++I) {
    TTBCustomItem* Item = EditorPopupToggleBookmark->Items(I);
    TPoint Where{0, 0};
    // The item's tag is its bookmark number, set in SetUpBookmarkMenus. Only the found-or-not
    // answer matters; the position is dropped.
    Item->SetChecked(Source->FindBookMark(static_cast<int>(Item->Tag()), Where));
  }
  for (int I = 0; EditorPopupGotoBookmark && I < EditorPopupGotoBookmark->Count(); ++I) {
    TTBCustomItem* Item = EditorPopupGotoBookmark->Items(I);
    TPoint Where{0, 0};
    // If only bookmark 3 is set, its toggle item is the one checked and its go-to item the only
    // one enabled.
    Item->SetEnabled(Source->FindBookMark(static_cast<int>(Item->Tag()), Where));
  }
}

void TZUBQEForm::GenericMemoPopupPopup(TObject*) {
  TCustomEasyEdit* Editor = FocusedEditor(*this);
  // False only for a focused read-only editor; with no editor focused, Cut and Paste stay enabled.
  // Unlike the editor's popup, the clipboard is not consulted.
  const bool Writable = !(Editor && Editor->GetReadOnly());
  Enable(GenericMemoPopupCut, Writable);
  Enable(GenericMemoPopupPaste, Writable);
  Enable(GenericMemoPopupCopy, true);
  Enable(GenericMemoPopupPrint, true);
  Enable(GenericMemoPopupSelectAll, true);
}
