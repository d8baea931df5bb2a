// TZUBQEForm: the web browser pane's commands and operations, handed to the window's browser pane, and the View
// menu's and the small toolbar's switch of the pane.
#include "mainwindow/Quickeditmainform.h"

#include "core/Prgclass.h"

#include "mainwindow/Browserpane.h"
#include "mainwindow/Programrunning.h"

using namespace BrowserPane;

// The pane goes before the window's components do: an event of one of them while the window is destroyed finds
// no pane, so each hand-over asks first.

int TZUBQEForm::CreateWebBrowser() { return Browser ? Browser->Create() : 1; }

int TZUBQEForm::ToggleWebBrowser(int Flags) {
  if (!ProgramRunning()) {
    return 1;
  }
  if ((Flags & TOGGLE_FLIP) != 0) {
    prg->interface->flags.toggle(IF40::WebBrowser);
  }
  return ApplyViewSettings((Flags & TOGGLE_NO_PREVIEW) != 0 ? VIEW_NO_PREVIEW : 0);
}

void TZUBQEForm::ViewWebBrowserClick(TObject*) {
  if (ProgramRunning()) {
    (void)ToggleWebBrowser(TOGGLE_FLIP);  // the view settings show what became of it
  }
}

void TZUBQEForm::ViewBrowserBtnClick(TObject*) {
  if (!ProgramRunning()) {
    return;
  }
  prg->interface->flags.toggle(IF40::WebBrowser);
  (void)ApplyViewSettings(0);  // the view settings show what became of it
}

void TZUBQEForm::NavigateWebBrowser(TObject*, int Flags) {
  if (Browser) {
    (void)Browser->NavigateTo(nullptr, Flags);
  }
}

int TZUBQEForm::IsPreviewable(fileinfoclass* Document, const char* Name, int Flags) {
  return TBrowserPane::IsPreviewable(Document, Name, Flags);
}

int TZUBQEForm::WaitForBrowser(int Flags) { return Browser ? Browser->Wait(Flags) : 1; }

int TZUBQEForm::WebBrowserDocumentComplete(TObject*, TObject* Frame, int Flags) {
  if (!ProgramRunning()) {
    return COMPLETE_SHUTTING_DOWN;
  }
  return Browser ? Browser->DocumentComplete(Frame, Flags) : COMPLETE_NO_BROWSER;
}

void TZUBQEForm::WBBackBtnClick(TObject*) {
  if (Browser) {
    Browser->GoBack();
  }
}

void TZUBQEForm::WBForwardBtnClick(TObject*) {
  if (Browser) {
    Browser->GoForward();
  }
}

void TZUBQEForm::WBStopButtonClick(TObject*) {
  if (Browser) {
    Browser->Stop();
  }
}

void TZUBQEForm::WBRefreshBtnClick(TObject*) {
  if (Browser) {
    Browser->Refresh();
  }
}

void TZUBQEForm::BrowserTimerTimer(TObject*) {
  if (Browser) {
    Browser->RefreshOnTimer();
  }
}

void TZUBQEForm::WBGoButtonClick(TObject*) {
  if (Browser) {
    Browser->GoToAddress();
  }
}

void TZUBQEForm::OpenComboKeyPress(TObject*, char& Key) {
  if (Browser) {
    Browser->AddressKeyPress(Key);
  }
}

void TZUBQEForm::WBPreviewBtnClick(TObject*) {
  if (Browser) {
    Browser->TogglePreview();
  }
}

void TZUBQEForm::WBHelpBtnClick(TObject*) {
  if (Browser) {
    Browser->ShowHelp();
  }
}

void TZUBQEForm::ViewWBSourceBtnClick(TObject*) {
  if (ProgramRunning()) {
    (void)ShowBrowserSourceTab(0);
  }
}

void TZUBQEForm::Panel20Resize(TObject*) {
  if (Browser) {
    Browser->FitAddressBox();
  }
}

void TZUBQEForm::WebBrowserToolWindowVisibleChanged(TObject*) {
  if (Browser) {
    Browser->WindowVisibleChanged();
  }
}

void TZUBQEForm::WebBrowserToolWindowDockChanged(TObject*) {
  if (ProgramRunning()) {
    (void)ApplySettings(APPLY_STATUS_BAR);
  }
}

void TZUBQEForm::WebBrowserToolWindowDockChanging(TObject*, bool Floating, TTBDock* DockingTo) {
  if (Browser) {
    Browser->FitToDock(Floating, DockingTo);
  }
}
