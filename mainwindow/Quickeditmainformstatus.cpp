// The main window's message boxes, status bar, title and recorded bounds.
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Tabinfoclass.h"
#include "core/Volatileclass.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Statuspanels.h"

#include "platform/controls/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WebAddress.h"
#include "platform/win/MessageBox.h"

#include <algorithm>

namespace {

// GetTitleText starts the window title with this text; ShowMessageBox uses the shorter
// DefaultCaption below.
constexpr char ProductTitle[] = "ZUB Quillon Pro v6.01";
constexpr char DefaultCaption[] = "ZUB Quillon Pro";
constexpr char ShuttingDownTitle[] = "[shutting down]";

// Status bar panels.
constexpr int PositionPanel = 0;
constexpr int InsertModePanel = 1;
constexpr int StatePanel = 2;
constexpr int TextPanel = 3;
// This is the highest panel index, which is why FitStatusPanels tests the panel count against it.
constexpr int EncodingPanel = 4;

// The document-state texts of panel 2 and their bits in the status bar's Tag.
constexpr int ReadOnlyBit = 1;
constexpr int ChangedBit = 2;
// The Tag holds one of these bits at a time, or 0 after the state panel was cleared.
constexpr int UnchangedBit = 4;
constexpr int StateChangedSaved = 0;

// Writes a panel only when its text changes: a status bar repaints for every write, and selecting a tab writes
// three panels that mostly stay as they are.
void SetPanelText(TStatusPanel* Panel, const std::string& Text) {
  if (Panel->Text() != Text) {
    Panel->SetText(Text);
  }
}

}  // namespace

// Passwords are hidden first, so the status bar and the box both show the masked text. The result
// is the button pressed for a question and 0 for other boxes.
int TZUBQEForm::ShowMessageBox(const StrStore& Text, const StrStore& Caption, int Flags) {
  const std::string Message = HidePasswords(Text.text ? Text.text : "");
  if ((Flags & MSG_NOT_ON_STATUS_BAR) == 0) {
    (void)SetStatusText(Message.c_str());  // always 1
  }
  // A question that ends here also returns 0, which is neither IDYES nor IDNO, so a caller
  // comparing with IDYES takes it as not agreed.
  if ((Flags & MSG_STATUS_BAR_ONLY) != 0 || KeepGroupedMessageBox(Text, Caption, Flags)) {
    return 0;  // a box of a group is shown with the others when the group ends
  }
  std::string Title = HidePasswords(Caption.text ? Caption.text : "");
  if (CompareText(Title, "") == 0) {
    Title = DefaultCaption;
  }
  UINT Type = MB_SETFOREGROUND;
  if ((Flags & MSG_QUESTION) != 0) {
    // MSG_DEFAULT_NO makes the second button, No, the one that Enter presses.
    Type |= MB_YESNO | MB_ICONQUESTION | ((Flags & MSG_DEFAULT_NO) != 0 ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
  } else if ((Flags & MSG_INFORMATION) != 0) {
    Type |= MB_ICONINFORMATION;
  } else if ((Flags & MSG_ERROR) != 0) {
    Type |= MB_ICONERROR;
  }
  // With both flags the box keeps its Yes and No buttons but shows the information icon. The
  // question icon must be cleared first, because the icon bits are one field and the two values
  // combined would name neither icon.
  if ((Flags & MSG_QUESTION) != 0 && (Flags & MSG_INFORMATION) != 0) {
    Type = (Type & ~MB_ICONQUESTION) | MB_ICONINFORMATION;
  }
  // Without a window handle the box is shown with no owner.
  const int Answer = MessageBox(HandleAllocated() ? Handle() : 0, Message.c_str(), Title.c_str(), Type);
  return (Flags & MSG_QUESTION) != 0 ? Answer : 0;
}

int TZUBQEForm::ShowInfoKind(int Kind) {
  if (Kind == INFO_NO_MESSAGES) {
    (void)ShowMessageBox(StrStore("There are no messages available."), StrStore("Quillon: No Messages"),
                         MSG_INFORMATION);  // an information box has no answer
  } else if (Kind == INFO_NOT_IMPLEMENTED) {
    (void)ShowMessageBox(StrStore("This feature is not yet implemented."), StrStore("Quillon: Feature Not Available"),
                         MSG_INFORMATION);  // as above
  }
  return 0;
}

void TZUBQEForm::ShowInfoMessage(int Kind) { (void)ShowInfoKind(Kind); }

int TZUBQEForm::SetStatusText(const char* Text) {
  // An address in a status text shows no password.
  StatusBar->Panels()->Items(TextPanel)->SetText(HidePasswords(Text ? Text : ""));
  // Repaints at once, so a message set before a long job is visible while the job runs.
  StatusBar->Update();
  return 1;
}

void TZUBQEForm::SetStatusText(const StrStore& Text) { (void)SetStatusText(Text.text); }

void TZUBQEForm::SetDropProgressText(const char* Text) {
  // The busy guard of the drop puts the caption back when the drop ends.
  SetCaption(HidePasswords(Text != nullptr ? Text : ""));
  (void)SetStatusText(Text);  // always 1
}

// The flags are resolved in steps: the current document supplies its state, the state selects one
// of read only, changed or unchanged, and that flag picks the panel text. Returns 1 without
// touching the panels when the program is not running, else 0.
int TZUBQEForm::UpdateStatusPanels(int Flags, int ChangedState, int ReadOnly) {
  if (!ProgramRunning()) {
    return 1;
  }
  if ((Flags & STATUS_CURRENT_DOCUMENT) != 0) {
    if (fileinfoclass* Document = GetCurrentFile()) {
      Flags |= STATUS_BY_STATE;
      // A document without a text object counts as unchanged.
      ChangedState = Document->text && Document->text->Modified ? 1 : StateChangedSaved;
      ReadOnly = Document->IsReadOnly();
    } else {
      Flags |= STATUS_CLEAR_STATE;
    }
  }
  if ((Flags & STATUS_BY_STATE) != 0) {
    // Read only outranks changed: a modified read-only document shows READ ONLY.
    if (ReadOnly != 0) {
      Flags |= STATUS_READ_ONLY;
    } else {
      Flags |= ChangedState == StateChangedSaved ? STATUS_UNCHANGED : STATUS_CHANGED;
    }
  }
  TStatusPanel* State = StatusBar->Panels()->Items(StatePanel);
  // Writes only when the state differs from the one in the Tag. Going from CHANGED (2) to
  // UNCHANGED (4), 2 & 4 is 0, so the text is written and the Tag becomes 4; a second call finds 4
  // & 4 set and writes nothing. Code that changes this panel must therefore keep the Tag in step.
  auto Show = [this, State](int Bit, const char* Text) {
    if ((StatusBar->Tag() & Bit) == 0) {
      State->SetText(Text);
      StatusBar->SetTag(Bit);
    }
  };
  if ((Flags & STATUS_READ_ONLY) != 0) {
    Show(ReadOnlyBit, "READ ONLY");
  } else if ((Flags & STATUS_CHANGED) != 0) {
    Show(ChangedBit, "CHANGED");
  } else if ((Flags & STATUS_UNCHANGED) != 0) {
    Show(UnchangedBit, "UNCHANGED");
  }
  // Clearing gives way to a state flag that the caller passed along with it.
  if ((Flags & STATUS_CLEAR_STATE) != 0 && (Flags & (STATUS_READ_ONLY | STATUS_CHANGED | STATUS_UNCHANGED)) == 0) {
    State->SetText("");
    // With the Tag at 0 the next state is written even if it is the one shown before the clearing.
    StatusBar->SetTag(0);
  }
  if ((Flags & STATUS_INSERT_MODE) != 0 && CurrentEditor) {
    SetPanelText(StatusBar->Panels()->Items(InsertModePanel), CurrentEditor->GetOverwrite() ? "OVR" : "INS");
  }
  if ((Flags & (STATUS_CURRENT_DOCUMENT | STATUS_POSITION)) != 0) {
    // The encoding the current document is saved in; a document made UTF-8 while it is edited shows it at the
    // next caret move.
    const fileinfoclass* Document = GetCurrentFile();
    SetPanelText(StatusBar->Panels()->Items(EncodingPanel),
                 Document != nullptr ? DocumentEncodingName(Document->encoding) : "");
  }
  if ((Flags & STATUS_POSITION) != 0 && CurrentEditor) {
    const TPoint Caret = CurrentEditor->GetCurrentPosition();
    // Line and column are shown counted from one: Caret.Y 0 with character column 4 reads "1: 5".
    SetPanelText(
        StatusBar->Panels()->Items(PositionPanel),
        std::to_string(Caret.Y + 1) + ": " + std::to_string(CurrentEditor->GetEditSource()->CharColumn(Caret) + 1));
  }
  return 0;
}

// Gives the text panel the width the other panels leave. With a client width of 800 and 300 taken
// by the others it gets 500; when the others need more than there is, it gets 0.
void FitStatusPanels(TStatusBar* StatusBar) {
  if (StatusBar == nullptr || StatusBar->Panels()->Count() <= EncodingPanel) {
    return;
  }
  int Others = 0;
  for (int I = 0; I < StatusBar->Panels()->Count(); ++I) {
    Others += I == TextPanel ? 0 : StatusBar->Panels()->Items(I)->Width();
  }
  const int Room = std::max(StatusBar->ClientWidth() - Others, 0);
  if (StatusBar->Panels()->Items(TextPanel)->Width() != Room) {
    StatusBar->Panels()->Items(TextPanel)->SetWidth(Room);
  }
}

// Also sets the Application's title, so calling it is more than a query. A modified document named
// a.html gives the product title followed by " - a.html**"; during shutdown the document is not
// consulted at all.
std::string TZUBQEForm::GetTitleText(TComponent* TabControl) {
  static std::string Title;
  if (prg && prg->volatileState && prg->volatileState->shuttingDown != 0) {
    Title = ShuttingDownTitle;
  } else {
    Title = ProductTitle;
    TComponent* Tabs = TabControl;
    if (!Tabs && CurrentEditor) {
      // An editor's Tag holds the pointer to the tab control it belongs to.
      Tabs = reinterpret_cast<TComponent*>(CurrentEditor->Tag());
    }
    if (fileinfoclass* Document = Tabs ? GetTabControlDocument(Tabs, -1) : nullptr) {
      const char* Name = Document->GetName(NAME_DISPLAY);
      if (Name && *Name) {
        Title += " - ";
        Title += HidePasswords(Name);  // a web document's address may hold a password
      }
      if (Document->text && Document->text->Modified) {
        Title += "**";
      }
      if (Document->IsReadOnly() != 0) {
        Title += " - [READ-ONLY]";
      }
    }
  }
  Application->Title = Title;
  return Title;
}

void TZUBQEForm::UpdateTitle(int Flags) {
  if ((Flags & TITLE_SKIP) == 0) {
    SetCaption(GetTitleText(nullptr));
  }
}

void TZUBQEForm::SaveFormBounds() {
  if (!prg || !prg->volatileState || !prg->interface) {
    return;
  }
  volatileclass* V = prg->volatileState;
  // Only the bounds of a visible, normal window are recorded. While it is maximized, minimized or
  // full screen, the last normal bounds are kept.
  if (Visible() && WindowState() == wsNormal && !prg->interface->flags.has(IF40::FullScreen)) {
    V->normalLeft = Left();
    V->normalTop = Top();
    V->normalWidth = Width();
    V->normalHeight = Height();
    // Marks that the four values above hold recorded bounds.
    V->normalBoundsKnown = 1;
  }
}
