// The main window's web browser pane: making the browser, previewing the current document, free browsing from the
// address box, the toolbar's commands, the refresh timer, the copy of each completed page into the browser-source
// document, the browser's events and its window procedure, and the tool window shown, fitted and hidden.
#include "mainwindow/Browserpane.h"

#include "core/Fileinfoclass.h"
#include "core/Mainsetup.h"
#include "core/Prgclass.h"
#include "core/Stringarraystore.h"
#include "core/Strtext.h"
#include "core/Volatileclass.h"
#include "core/Windowcontrol.h"

#include "editor/Easyeditsource.h"
#include "mainwindow/Previewcopies.h"
#include "mainwindow/Programrunning.h"
#include "mainwindow/Quickeditmainform.h"
#include "platform/controls/BrowserControl.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/win/Messages.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

using namespace BrowserPane;

namespace {

// The address history under the current user.
constexpr char HISTORY_KEY[] = "Software\\Palvane\\ZUB Quillon v4\\Editor\\OpenInWebBrowser";
constexpr int HISTORY_COUNT = 20;
// The address the history starts with. The product keeps no site of its own: a reserved name stands in for it.
constexpr char DEFAULT_ADDRESS[] = "http://www.palvane.example/";
constexpr UINT REFRESH_INTERVAL = 10000;
// The narrowest docked browser pane that shows a page: a narrower one is widened when it shows.
constexpr int MIN_DOCKED_BROWSER_EXTENT = 200;

// The time between two looks at a busy browser while the loop runs.
constexpr std::chrono::milliseconds WAIT_STEP{10};

// Flags of fileinfoclass::SetBrowserLocation: the display name and the web address.
constexpr int LOCATION_NAMES = 0x1 | 0x2;

// The edited copy of a page keeps its text as an ordinary document that cannot be reloaded.
void SetFree(fileinfoclass* Document) {
  (void)Document->SetBrowserLocation("", LOCATION_NAMES);  // always 0
  Document->onDisk = 0;
  Document->SetFlags(DOCFLAG_BROWSER_SOURCE, false);
  Document->SetFlags(DOCFLAG_DETACHED_SOURCE, true);
}

// Only the document the preview shows keeps its copy (Keep; null: none): the copies of all others go, the undo
// copies' included.
void RemovePreviewCopies(fileinfoclass* Keep) {
  volatileclass* Vol = prg != nullptr ? prg->volatileState : nullptr;
  if (Vol == nullptr) {
    return;
  }
  for (PointerArrayManager* Documents : {Vol->documents, Vol->undoDocuments}) {
    for (int I = 0; Documents != nullptr && I < Documents->getCount(); ++I) {
      auto* Document = static_cast<fileinfoclass*>(Documents->getPointer(I));
      if (Document != nullptr && Document != Keep && Document->temporaryFile.length > 0) {
        const std::string Copy = Document->temporaryFile.text;
        (void)::unlink(Copy.c_str());  // a copy gone already is as good
        Document->temporaryFile.clear();
        PreviewCopies::Forgotten(Copy);
      }
    }
  }
}

// A copy away from the page's own place (a web document's, or a file's in a folder the user may not write) gets
// the page's address as the base of its relative links, so that its style sheets and pictures are found.
void AddPreviewBase(fileinfoclass* Document) {
  const std::string Copy = Document->temporaryFile.text;
  std::string Base;
  if (Document->onDisk != 0) {
    const std::string Name = Document->name.text ? Document->name.text : "";
    if (PreviewCopies::FolderOf(Copy) != PreviewCopies::FolderOf(Name)) {
      Base = PreviewCopies::FileAddress(Name);
    }
  } else if (Document->webOrigin != nullptr) {
    const char* Address = Document->GetName(NAME_WEB | NAME_WEB_EFFECTIVE);
    Base = Address != nullptr ? Address : "";
  }
  if (Base.empty() || Document->text == nullptr) {
    return;
  }
  const std::string Text = Document->text->Strings()->GetSaveText();
  const std::string Based = PreviewCopies::WithBase(Text, Base);
  if (Based != Text) {
    (void)WriteFileReplacing(Copy, Based);  // the copy without the base still shows the page
  }
}

}  // namespace

namespace BrowserPane {

bool PaneOn() { return prg && prg->interface && prg->interface->flags.has(IF40::WebBrowser); }

bool PreviewMode() { return prg && prg->interface && prg->interface->flags2.has(IF2::BrowserPreview); }

TBrowserControl* AsBrowser(TWinControl* Control) { return dynamic_cast<TBrowserControl*>(Control); }

}  // namespace BrowserPane

TBrowserPane::TBrowserPane(TZUBQEForm& AForm) : Form(AForm) {
#define LAYOUT_COMPONENT(Class, Name) Name = dynamic_cast<Class*>(Form.FindComponent(#Name));
#include "mainwindow/Browserpane_members.inc"
}

int TBrowserPane::Create() {
  if (Control != nullptr) {
    return 0;
  }
  // The browser's events reach the pane through the window, which has none while it goes.
  TZUBQEForm* Window = &Form;
  TBrowserControl* Browser = nullptr;
  try {
    Browser = new TBrowserControl(Window);
    Browser->SetParent(WBPanel);
    Browser->SetAlign(alClient);
    Browser->OnStatusTextChange = [Window](TObject*, const std::string& Text) {
      if (Window->Browser) {
        Window->Browser->StatusTextChange(Text);
      }
    };
    Browser->OnCommandStateChange = [Window](TObject* Sender, int Command, bool Enable) {
      if (Window->Browser) {
        Window->Browser->CommandStateChange(Sender, Command, Enable);
      }
    };
    Browser->OnDocumentComplete = [Window](TObject* Sender, TObject* Frame, const std::string&) {
      (void)Window->WebBrowserDocumentComplete(Sender, Frame, COMPLETE_FROM_EVENT);  // the results are for callers
    };
    Browser->OnNewWindow2 = [](TObject*, bool& Cancel) { Cancel = false; };
    Browser->SetEnabled(true);
    Browser->SetProperty(DISPID_VISIBLE, Variant(true));
    Browser->HandleNeeded();
    Browser->WindowProc = [Window, Browser](TMessage& Message) {
      // While the window goes, the browser's own procedure handles everything.
      if (Window->ComponentState().Contains(csDestroying) || !Window->Browser) {
        Browser->DefaultWindowProc(Message);
      } else {
        Window->Browser->WindowProc(Browser, Message);
      }
    };
  } catch (const Exception&) {
    delete Browser;
    Control = nullptr;
    (void)Form.ShowMessageBox(
        StrStore("Could not create browser object. This feature requires Microsoft Internet Explorer v4.0 or greater."),
        StrStore("Quillon: Can't Create Web Browser Object"), MSG_ERROR);
    return 1;
  }
  Control = Browser;
  for (TTBItem* Button : {WBBackBtn, WBForwardBtn, WBStopBtn}) {
    Button->SetEnabled(false);
  }
  StringArrayStore& History = prg->interface->browserAddresses;
  // A missing key leaves the history empty: the default address starts it.
  (void)StringArrayStore::loadFromRegistry(&History, HKEY_CURRENT_USER, HISTORY_KEY, HISTORY_COUNT);
  if (History.getCount() == 0) {
    (void)History.addString(DEFAULT_ADDRESS, 0);  // an empty list always takes an entry
  }
  FillAddressBox();
  Timer = new TTimer(Window);
  Timer->SetInterval(REFRESH_INTERVAL);
  Timer->SetOnTimer([Window](TObject* Sender) { Window->BrowserTimerTimer(Sender); });
  Timer->SetEnabled(true);
  return 0;
}

void TBrowserPane::StartDeferred() {
  if (!Deferred) {
    return;
  }
  Deferred = false;
  const int Navigation = std::exchange(DeferredNavigation, 0);
  if (!ProgramRunning() || !PaneOn() || Control != nullptr) {
    return;
  }
  if (Create() != 0) {
    // As the view settings do with a browser that cannot be made: the pane goes off again.
    prg->interface->flags.set(IF40::WebBrowser, false);
    WebBrowserToolWindow->SetVisible(false);
    Form.UpdateMenuChecks();
    return;
  }
  if (Navigation != 0) {
    (void)NavigateTo(nullptr, Navigation);  // a document that cannot be shown leaves the page empty
  }
}

void TBrowserPane::FillAddressBox() {
  StringArrayStore& History = prg->interface->browserAddresses;
  TStrings* Items = OpenCombo->Items();
  Items->BeginUpdate();
  Items->Clear();
  for (int I = 0; I < History.getCount(); ++I) {
    const char* Entry = History.getString(I);
    Items->Add(Entry != nullptr ? Entry : "");
  }
  Items->EndUpdate();
  const char* First = History.getCount() > 0 ? History.getString(0) : nullptr;
  OpenCombo->SetText(First != nullptr ? First : "");
}

int TBrowserPane::NavigateTo(const char* Address, int Flags) {
  if (!ProgramRunning()) {
    return NAVIGATE_NOTHING;
  }
  if (Deferred && Control == nullptr && PaneOn()) {
    if (Address == nullptr) {
      // The browser starts after the first idle: the navigation waits for it, decided by the state of then.
      DeferredNavigation = Flags;
      return NAVIGATE_DONE;
    }
    // An address asked for now needs the browser now.
    StartDeferred();
    if (!ProgramRunning()) {
      return NAVIGATE_NOTHING;
    }
  }
  if ((Flags & NAVIGATE_BY_MODE) != 0) {
    return NavigateTo(nullptr, PreviewMode() ? NAVIGATE_PREVIEW : NAVIGATE_ADDRESS_BOX);
  }
  if ((Flags & NAVIGATE_KEEP_PANE) == 0 && !PaneOn()) {
    (void)Form.ToggleWebBrowser(TOGGLE_FLIP | TOGGLE_NO_PREVIEW);
    if (!ProgramRunning()) {
      return NAVIGATE_NOTHING;
    }
  }
  std::string Target = Address != nullptr ? Address : "";
  if ((Flags & NAVIGATE_CURRENT_DOCUMENT) != 0) {
    fileinfoclass* Document = Form.GetCurrentFile();
    if (Document != nullptr) {
      if (Document->CanPreview() == 0) {
        return NAVIGATE_NOT_PREVIEWABLE;
      }
      RemovePreviewCopies(Document);
      if (Document->SaveToFile(nullptr, SAVE_TEMPORARY_COPY) == FILE_DONE) {
        Target = Document->temporaryFile.text;
        AddPreviewBase(Document);
        PreviewCopies::Recorded(Target);
        WBPanel->SetTag(reinterpret_cast<NativeInt>(Document));
      } else {
        Target.clear();
        WBPanel->SetTag(0);
      }
    }
  } else {
    RemovePreviewCopies(nullptr);
    WBPanel->SetTag(0);
  }
  if ((Flags & NAVIGATE_ADDRESS_BOX_TEXT) != 0) {
    Target = OpenCombo->Text();
  }
  if ((Flags & NAVIGATE_DOCUMENTATION) != 0) {
    Target = std::string(JoinPath(prg->volatileState->programFolder, "Documentation").text) + PathDelim +
             (Address != nullptr ? Address : "");
  }
  if (Target.empty()) {
    return NAVIGATE_NOTHING;
  }
  const bool Displayable = IsPreviewable(nullptr, Target.c_str(), PREVIEWABLE_NAME) != 0;
  if (TBrowserControl* Browser = AsBrowser(Control); Browser != nullptr && Displayable) {
    (void)Wait(WAIT_STOP_FIRST);
    // The wait ran the loop: the program may be closing and the browser gone.
    Browser = ProgramRunning() ? AsBrowser(Control) : nullptr;
    if (Browser != nullptr && !Browser->Busy()) {
      Browser->Navigate(Target);
      PreviewDone = true;
    }
  }
  if (!ProgramRunning()) {
    return NAVIGATE_DONE;
  }
  if ((Flags & NAVIGATE_SHOW_ADDRESS) != 0 && Displayable) {
    OpenCombo->SetText(Target);
  }
  if ((Flags & NAVIGATE_RESTART_TIMER) != 0 && Displayable && Timer != nullptr) {
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
  }
  return NAVIGATE_DONE;
}

int TBrowserPane::IsPreviewable(fileinfoclass* Document, const char* Name, int Flags) {
  const char* List = prg && prg->editorOptions ? prg->editorOptions->previewExtensions.text : "";
  const auto InList = [List](const StrStore& Extension) {
    return Extension.length > 0 && FindInCommaList(Extension.text, List, COMMALIST_SEARCH) != STR_NOT_FOUND;
  };
  if ((Flags & PREVIEWABLE_DOCUMENT) != 0) {
    if (Document == nullptr) {
      return 0;
    }
    const bool ByName = InList(GetFileExtension(Document->name.text, 2 | 8)) || Document->onDisk == 0;
    if (!ByName) {
      return 0;
    }
    return (Flags & PREVIEWABLE_CAN_PREVIEW) == 0 || Document->CanPreview() != 0 ? 1 : 0;
  }
  if ((Flags & PREVIEWABLE_NAME) != 0) {
    if (Name == nullptr || *Name == 0) {
      return 0;
    }
    const std::size_t Length = std::strlen(Name);
    // Addresses and other names that are not absolute paths are for the browser to judge, and so are folders.
    if (!IsAbsolutePath(Name) || Name[Length - 1] == PathDelim) {
      return 1;
    }
    return InList(GetFileExtension(Name, 2 | 8)) ? 1 : 0;
  }
  return 0;
}

int TBrowserPane::Wait(int Flags) {
  TBrowserControl* Browser = AsBrowser(Control);
  if (Browser == nullptr) {
    return 1;
  }
  if ((Flags & WAIT_STOP_FIRST) != 0 && Browser->Busy()) {
    Browser->Stop();
  }
  // The wait ends with the load, and also when the program closes or the browser goes: a page that never
  // loads must not keep the program from ending.
  while (ProgramRunning() && !Application->Terminated() && !Form.ComponentState().Contains(csDestroying)) {
    Browser = AsBrowser(Control);
    if (Browser == nullptr || !Browser->Busy()) {
      break;
    }
    Application->ProcessMessages();
    std::this_thread::sleep_for(WAIT_STEP);
  }
  return 0;
}

bool TBrowserPane::Busy() {
  TBrowserControl* Browser = AsBrowser(Control);
  return Browser != nullptr && Browser->Busy();
}

int TBrowserPane::DocumentComplete(TObject* Frame, int Flags) {
  if (!ProgramRunning()) {
    return COMPLETE_SHUTTING_DOWN;
  }
  TBrowserControl* Browser = AsBrowser(Control);
  if (Browser == nullptr) {
    return COMPLETE_NO_BROWSER;
  }
  if (!PaneOn()) {
    return COMPLETE_PANE_OFF;
  }
  if ((Flags & COMPLETE_FROM_EVENT) != 0) {
    if (Browser->Busy()) {
      return COMPLETE_BUSY;
    }
    // Only the top document counts, not the documents of its frames.
    if (Frame != Browser) {
      return COMPLETE_NOT_TOP_FRAME;
    }
  } else if ((Flags & COMPLETE_AFTER_WAIT) != 0) {
    (void)Wait(WAIT_UNTIL_IDLE);
    // The wait ran the loop: the program may be closing and the browser gone.
    if (!ProgramRunning()) {
      return COMPLETE_SHUTTING_DOWN;
    }
    if ((Browser = AsBrowser(Control)) == nullptr) {
      return COMPLETE_NO_BROWSER;
    }
  } else {
    return COMPLETE_NOT_TOP_FRAME;
  }
  const std::string Location = Browser->GetProperty(DISPID_LOCATIONURL).AsString();
  if (Location.empty()) {
    return COMPLETE_NO_LOCATION;
  }
  OpenCombo->SetText(Location);
  fileinfoclass* Source = Form.GetBrowserSourceDocument(nullptr);
  if (Source == nullptr) {
    return ProgramRunning() ? COMPLETE_NO_SOURCE : COMPLETE_SHUTTING_DOWN;
  }
  (void)Wait(WAIT_UNTIL_IDLE);
  if (!ProgramRunning()) {
    return COMPLETE_SHUTTING_DOWN;
  }
  if ((Browser = AsBrowser(Control)) == nullptr) {
    return COMPLETE_NO_BROWSER;
  }
  const std::string FileName = prg->volatileState->browserSourceFile.text;
  const bool Saved = Browser->GetProperty(DISPID_DOCUMENT).AsBoolean() && Browser->SaveDocumentToFile(FileName);
  if (!ProgramRunning()) {
    return COMPLETE_SHUTTING_DOWN;
  }
  if (Saved) {
    // The document may have gone while the page was saved.
    Source = Form.GetBrowserSourceDocument(nullptr);
    if (Source != nullptr && Source->text != nullptr && Source->text->Modified) {
      SetFree(Source);
      Form.UpdateOpenedListItem(Source, OPENED_REFRESH);
      Source = Form.GetBrowserSourceDocument(nullptr);
    }
    if (Source == nullptr) {
      return ProgramRunning() ? COMPLETE_NO_SOURCE : COMPLETE_SHUTTING_DOWN;
    }
    if (Source->LoadFromFile(FileName.c_str(), 0) == FILE_DONE) {
      (void)Source->SetBrowserLocation(Location.c_str(), LOCATION_NAMES);  // always 0
      (void)Form.MarkDocumentSaved(Source);
      Form.UpdateOpenedListItem(Source, OPENED_REFRESH);
      Form.UpdateTitle(0);
    }
  }
  Application->ProcessMessages();
  if (!ProgramRunning()) {
    return COMPLETE_SHUTTING_DOWN;
  }
  if (!PreviewMode() && prg->interface->flags2.has(IF2::ValidateBrowserSource)) {
    (void)Form.ShowBrowserSourceTab(SOURCETAB_UNLESS_CURRENT);
    Application->ProcessMessages();
    if (!ProgramRunning()) {
      return COMPLETE_SHUTTING_DOWN;
    }
    Form.ToolsValidateClick(&Form);
  }
  return COMPLETE_DONE;
}

void TBrowserPane::GoBack() {
  if (TBrowserControl* Browser = ProgramRunning() ? AsBrowser(Control) : nullptr) {
    try {
      Browser->GoBack();
    } catch (const Exception&) {
      // No page to go back to.
    }
  }
}

void TBrowserPane::GoForward() {
  if (TBrowserControl* Browser = ProgramRunning() ? AsBrowser(Control) : nullptr) {
    try {
      Browser->GoForward();
    } catch (const Exception&) {
      // No page to go forward to.
    }
  }
}

void TBrowserPane::Stop() {
  if (TBrowserControl* Browser = ProgramRunning() ? AsBrowser(Control) : nullptr) {
    Browser->Stop();
  }
}

void TBrowserPane::Refresh() {
  if (!ProgramRunning()) {
    return;
  }
  WindowControl BusyCursor(WINCTRL_SCREEN_CURSOR, nullptr, nullptr);
  BusyCursor.setCursor(WindowControlHourGlass);
  fileinfoclass* Document = Form.GetCurrentFile();
  if (PreviewMode() && Document != nullptr && (Document->flags & DOCFLAG_BROWSER_SOURCE) == 0) {
    if (IsPreviewable(Document, nullptr, PREVIEWABLE_DOCUMENT | PREVIEWABLE_CAN_PREVIEW) != 0) {
      (void)NavigateTo(nullptr, NAVIGATE_PREVIEW);  // a document that cannot be shown leaves the page
    } else {
      (void)Form.ShowMessageBox(StrStore("Cannot preview the active document in the integrated web browser. This may "
                                         "be because it does not have a previewable file extension. You can specify "
                                         "previewable file extensions in the Editor Options."),
                                StrStore("Quillon: Cannot Preview"), MSG_ERROR);
    }
    return;
  }
  if (AsBrowser(Control) != nullptr) {
    (void)Wait(WAIT_STOP_FIRST);
    TBrowserControl* Browser = ProgramRunning() ? AsBrowser(Control) : nullptr;
    if (Browser == nullptr) {
      return;
    }
    if (!Browser->Busy()) {
      Browser->Refresh();
    }
    (void)DocumentComplete(Browser, COMPLETE_AFTER_WAIT);  // silent when nothing is copied
    if (!ProgramRunning()) {
      return;
    }
  }
  (void)SafeSetFocus(Form.CurrentEditor);  // a hidden editor takes no focus; nothing to report
  if (PreviewMode() && prg->interface->flags2.has(IF2::BrowserAutoRefresh) && Timer != nullptr) {
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
  }
}

void TBrowserPane::RefreshOnTimer() {
  if (!ProgramRunning() || !PaneOn() || !PreviewMode() || !prg->interface->flags2.has(IF2::BrowserAutoRefresh)) {
    return;
  }
  fileinfoclass* Document = Form.GetCurrentFile();
  if (Document != nullptr && (Document->flags & DOCFLAG_BROWSER_SOURCE) == 0 &&
      IsPreviewable(Document, nullptr, PREVIEWABLE_DOCUMENT | PREVIEWABLE_CAN_PREVIEW) != 0) {
    Refresh();
  }
}

void TBrowserPane::GoToAddress() {
  if (!ProgramRunning()) {
    return;
  }
  StringArrayStore& History = prg->interface->browserAddresses;
  const std::string Address = OpenCombo->Text();
  if (History.addString(Address.c_str(), ADDSTRING_REMOVE_MATCHES | ADDSTRING_EXACT | 1) == 0) {
    (void)Form.ShowMessageBox(StrStore("addString() Error"), StrStore("Quillon: Error"), 0);
  }
  (void)History.saveToRegistry(HKEY_CURRENT_USER, HISTORY_KEY, HISTORY_COUNT);  // a failed save loses no entry
  FillAddressBox();
  OpenCombo->SetText(Address);
  (void)NavigateTo(Address.c_str(), 0);
}

void TBrowserPane::AddressKeyPress(char& Key) {
  if (Key == '\r') {
    // Taken here, so that the box does not beep.
    Key = 0;
    GoToAddress();
  }
}

void TBrowserPane::TogglePreview() {
  if (!ProgramRunning()) {
    return;
  }
  prg->interface->flags2.toggle(IF2::BrowserPreview);
  Form.UpdateMenuChecks();
  if (PreviewMode()) {
    (void)NavigateTo(nullptr, NAVIGATE_PREVIEW);
  }
}

void TBrowserPane::ShowHelp() {
  if (ProgramRunning()) {
    (void)NavigateTo("contents.html", NAVIGATE_DOCUMENTATION);
  }
}

void TBrowserPane::StatusTextChange(const std::string& Text) {
  if (!ProgramRunning() || !PaneOn()) {
    return;
  }
  if (WebBrowserToolWindow->Floating()) {
    WBStatusBar->SetSimpleText(Text);
  } else {
    (void)Form.SetStatusText(Text.c_str());
  }
}

void TBrowserPane::CommandStateChange(TObject* Sender, int Command, bool Enable) {
  switch (Command) {
    case CSC_UPDATECOMMANDS:
      if (auto* Browser = dynamic_cast<TBrowserControl*>(Sender)) {
        WBStopBtn->SetEnabled(Browser->Busy());
      }
      break;
    case CSC_NAVIGATEFORWARD: WBForwardBtn->SetEnabled(Enable); break;
    case CSC_NAVIGATEBACK: WBBackBtn->SetEnabled(Enable); break;
    default: break;
  }
}

void TBrowserPane::UpdateStopButton() {
  if (Control != nullptr) {
    WBStopBtn->SetEnabled(Busy());
  }
}

void TBrowserPane::WindowProc(TBrowserControl* Browser, TMessage& Message) {
  if (Message.Msg == WM_CLOSE && ProgramRunning()) {
    (void)Form.ShowMessageBox(StrStore("The integrated web browser is attempting to close but this is not allowed."),
                              StrStore("Quillon: Trying To Close Browser"), MSG_INFORMATION);
    Message.Result = 0;
    return;
  }
  if (Message.Msg == CN_KEYDOWN || Message.Msg == CN_KEYUP || Message.Msg == CN_CHAR ||
      Message.Msg == CN_BASE + WM_DEADCHAR) {
    const WPARAM Key = Message.WParam;
    const bool ForTheWindow = Key == VK_BACK || Key == VK_TAB || (Key >= VK_F1 && Key <= VK_F12);
    const bool ForThePage = Key == VK_RETURN || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
    if (!ForTheWindow) {
      if (!ForThePage) {
        // The page's own handling of everything else: Delete, the clipboard keys, typing.
        MSG Rebuilt{};
        Rebuilt.hwnd = Browser->Handle();
        Rebuilt.message = Message.Msg - CN_BASE;
        Rebuilt.wParam = Message.WParam;
        Rebuilt.lParam = Message.LParam;
        Rebuilt.time = static_cast<DWORD>(GetMessageTime());
        Message.Result = Browser->TranslateAccelerator(Rebuilt) ? 1 : 0;
      } else {
        // Left to the page's window as an ordinary key.
        Message.Result = 0;
      }
      return;
    }
  }
  Browser->DefaultWindowProc(Message);
}

void TBrowserPane::Apply(int ViewFlags) {
  interfaceclass* I = prg->interface;
  if (I->flags.has(IF40::WebBrowser)) {
    // Put off until the first idle, the browser is made then; its window shows now.
    const bool Waiting = Deferred && Control == nullptr;
    if (!Waiting && Create() != 0) {
      I->flags.set(IF40::WebBrowser, false);
      Form.UpdateMenuChecks();
      return;
    }
    if (!WebBrowserToolWindow->Visible()) {
      FitDocked();
      WebBrowserToolWindow->SetVisible(true);
      (void)Form.ApplySettings(APPLY_BROWSER_STATUS_BAR);
      if ((ViewFlags & VIEW_NO_PREVIEW) == 0 && (I->flags2.has(IF2::BrowserPreview) || !PreviewDone)) {
        (void)NavigateTo(nullptr, NAVIGATE_PREVIEW);  // a document that cannot be shown leaves the page
        PreviewDone = true;
      }
    }
  } else if (WebBrowserToolWindow->Visible()) {
    (void)Wait(WAIT_STOP_FIRST);  // without a browser there is nothing to stop
    WebBrowserToolWindow->SetVisible(false);
    // Nothing is previewed any more: no copy is kept.
    RemovePreviewCopies(nullptr);
    WBPanel->SetTag(0);
  }
}

void TBrowserPane::FitDocked() {
  TTBDock* Dock = WebBrowserToolWindow->CurrentDock();
  if (Dock == nullptr || WebBrowserToolWindow->Floating()) {
    return;
  }
  // Docked, the pane runs the whole side; across it, a pane narrower than a page can use (a window never sized,
  // or a stored size of a smaller screen) takes the share its dock allows when it is docked there.
  WebBrowserToolWindow->SetFullSize(true);
  if (Dock == Form.EditorRightDock && WebBrowserToolWindow->ClientAreaWidth() < MIN_DOCKED_BROWSER_EXTENT) {
    WebBrowserToolWindow->SetClientAreaWidth(
        std::min(Form.MainPanel->ClientWidth(), Form.EditorsAndWBPanel->ClientWidth()) / 2);
  } else if (Dock == Form.EditorBottomDock && WebBrowserToolWindow->ClientAreaHeight() < MIN_DOCKED_BROWSER_EXTENT) {
    WebBrowserToolWindow->SetClientAreaHeight(Form.EditorsAndWBPanel->ClientHeight() / 2);
  }
}

void TBrowserPane::FitResized() {
  TTBDock* Dock = WebBrowserToolWindow->CurrentDock();
  if (!WebBrowserToolWindow->Visible() || Dock == nullptr || WebBrowserToolWindow->Floating()) {
    return;
  }
  // The docks lie beside and below the main panel: the editors and the pane share the room from the editors'
  // panel's start to the dock's far edge (the panel has nothing left when the pane took it all).
  const TPoint Editors = Form.EditorsAndWBPanel->ClientToScreen(Point(0, 0));
  const TPoint Far = Dock->ClientToScreen(Point(Dock->Width(), Dock->Height()));
  const bool Beside = Dock == Form.EditorRightDock;
  if (!Beside && Dock != Form.EditorBottomDock) {
    return;
  }
  const int Room = Beside ? Far.X - Editors.X : Far.Y - Editors.Y;
  const int Extent = Beside ? WebBrowserToolWindow->Width() : WebBrowserToolWindow->Height();
  const int Client = Beside ? WebBrowserToolWindow->ClientAreaWidth() : WebBrowserToolWindow->ClientAreaHeight();
  const auto SetClient = [&](int Value) {
    if (Beside) {
      WebBrowserToolWindow->SetClientAreaWidth(Value);
    } else {
      WebBrowserToolWindow->SetClientAreaHeight(Value);
    }
    Dock->ArrangeToolbars();
  };
  if (CutExtent != 0 && Client != CutExtent) {
    ExtentBeforeCut = CutExtent = 0;  // sized by the user since the cut: that size is the one to keep
  }
  if (Room - Extent < Room / 4) {
    const int Cut = std::max(Room / 2, MIN_DOCKED_BROWSER_EXTENT / 2);
    if (ExtentBeforeCut == 0) {
      ExtentBeforeCut = Client;
    }
    SetClient(Cut);
    CutExtent = Beside ? WebBrowserToolWindow->ClientAreaWidth() : WebBrowserToolWindow->ClientAreaHeight();
  } else if (ExtentBeforeCut > Client && Room - (Extent - Client + ExtentBeforeCut) >= Room / 4) {
    SetClient(ExtentBeforeCut);
    ExtentBeforeCut = CutExtent = 0;
  }
}

void TBrowserPane::FitToDock(bool Floating, TTBDock* DockingTo) {
  if (Floating || DockingTo == nullptr) {
    return;
  }
  if (DockingTo == Form.EditorBottomDock) {
    const int Half = Form.EditorsAndWBPanel->ClientHeight() / 2;
    if (WebBrowserToolWindow->ClientAreaHeight() > Half) {
      WebBrowserToolWindow->SetClientAreaHeight(Half);
    }
  } else if (DockingTo == Form.EditorRightDock) {
    for (TPanel* Panel : {Form.MainPanel, Form.EditorsAndWBPanel}) {
      const int Half = Panel->ClientWidth() / 2;
      if (WebBrowserToolWindow->ClientAreaWidth() > Half) {
        WebBrowserToolWindow->SetClientAreaWidth(Half);
      }
    }
  }
}

void TBrowserPane::WindowVisibleChanged() {
  if (!ProgramRunning() || WebBrowserToolWindow->Visible() || !PaneOn()) {
    return;
  }
  prg->interface->flags.set(IF40::WebBrowser, false);
  (void)Form.ApplyViewSettings(0);  // the view settings show what became of it
}

void TBrowserPane::ShowStatusBar() {
  if (WebBrowserToolWindow->Visible() && WBStatusBar) {
    WBStatusBar->SetVisible(WebBrowserToolWindow->Floating());
  }
}

void TBrowserPane::FitAddressBox() {
  constexpr int MinComboWidth = 50;
  constexpr int Gap = 2;
  if (!OpenCombo) {
    return;
  }
  // The Go button keeps its place at the row's end, beside the address box and not hidden behind it.
  const int ButtonRoom = WBGoButton && WBGoButton->Visible() ? WBGoButton->Width() + Gap : 0;
  const int Width = std::max(MinComboWidth, Panel20->ClientWidth() - Gap - ButtonRoom);
  OpenCombo->SetWidth(Width);
  if (ButtonRoom > 0) {
    WBGoButton->SetLeft(OpenCombo->Left() + Width + Gap);
  }
}

fileinfoclass* TBrowserPane::PreviewedDocument() const {
  return Control != nullptr && WBPanel != nullptr ? reinterpret_cast<fileinfoclass*>(WBPanel->Tag()) : nullptr;
}
