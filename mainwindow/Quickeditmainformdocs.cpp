// Document state of the main window, and the opened-documents list handed to its Opened pane.
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"

#include "editor/Easyeditsource.h"
#include "mainwindow/Openedpane.h"

namespace {

// The status bar's document-state panel follows the current document.
constexpr int STATUS_DOCUMENT_STATE = STATUS_CURRENT_DOCUMENT;

// Marks the document (null: the current one) saved or changed when its text store says otherwise, and refreshes
// the document-state panel for the current document. False without a document.
bool MarkDocument(TZUBQEForm& Form, fileinfoclass* Document, bool Saved) {
  fileinfoclass* Current = Form.GetCurrentFile();
  if (Document == nullptr) {
    Document = Current;
  }
  if (Document == nullptr || Document->text == nullptr) {
    return false;
  }
  if (Document->text->Modified == Saved) {
    (void)Document->SetSavedState((Saved ? SAVEDSTATE_SAVED : SAVEDSTATE_CHANGED) | SAVEDSTATE_TO_STORE);  // 0
    if (Document == Current) {
      (void)Form.UpdateStatusPanels(STATUS_DOCUMENT_STATE, 0, 0);  // 1 only while shutting down
    }
  }
  return true;
}

}  // namespace

int TZUBQEForm::MarkDocumentSaved(fileinfoclass* Document) { return MarkDocument(*this, Document, true) ? 1 : -1; }

int TZUBQEForm::MarkDocumentModified(fileinfoclass* Document) { return MarkDocument(*this, Document, false) ? 0 : -1; }

// The Opened list's work is its pane's. The pane goes before the window's components do: an event of one of them
// while the window is destroyed finds no pane, so each hand-over asks first.

void TZUBQEForm::UpdateOpenedListItem(fileinfoclass* Document, int Flags) {
  if (Opened) {
    Opened->UpdateItem(Document, Flags);
  }
}

void TZUBQEForm::ReplaceOpenedListDocument(fileinfoclass* Old, fileinfoclass* New, int Flags) {
  if (Opened) {
    Opened->ReplaceDocument(Old, New, Flags);
  }
}

int TZUBQEForm::RefillOpenedList(int Flags) { return Opened ? Opened->Refill(Flags) : 0; }

int TZUBQEForm::SortOpenedList(TListColumn* Column, int Flags) { return Opened ? Opened->Sort(Column, Flags) : 0; }
