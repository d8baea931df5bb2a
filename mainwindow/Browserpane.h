// The main window's web browser pane: its components, the browser in it and the work on them; the flags of the
// browser operations and a few tests of the program's state.
#pragma once

#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "toolbars/Tb2dock.h"
#include "toolbars/Tb2item.h"
#include "toolbars/Tb2toolbar.h"
#include "toolbars/Tb2toolwindow.h"

#include <string>

class TBrowserControl;
class TTimer;
class TWinControl;
class TZUBQEForm;
class fileinfoclass;
struct TMessage;

namespace BrowserPane {

// Flags of TZUBQEForm::ToggleWebBrowser.
inline constexpr int TOGGLE_FLIP = 0x1;
inline constexpr int TOGGLE_NO_PREVIEW = 0x2;
// Flags of TBrowserPane::NavigateTo and TZUBQEForm::NavigateWebBrowser.
inline constexpr int NAVIGATE_KEEP_PANE = 0x1;
inline constexpr int NAVIGATE_SHOW_ADDRESS = 0x2;
inline constexpr int NAVIGATE_RESTART_TIMER = 0x4;
inline constexpr int NAVIGATE_CURRENT_DOCUMENT = 0x8;
inline constexpr int NAVIGATE_ADDRESS_BOX_TEXT = 0x10;
inline constexpr int NAVIGATE_DOCUMENTATION = 0x20;
inline constexpr int NAVIGATE_BY_MODE = 0x40;
// The current document's preview (the pane already on, the address shown, the refresh timer restarted), and the
// address in the address box.
inline constexpr int NAVIGATE_PREVIEW =
    NAVIGATE_KEEP_PANE | NAVIGATE_SHOW_ADDRESS | NAVIGATE_RESTART_TIMER | NAVIGATE_CURRENT_DOCUMENT;
inline constexpr int NAVIGATE_ADDRESS_BOX = NAVIGATE_KEEP_PANE | NAVIGATE_ADDRESS_BOX_TEXT;
// Results of TBrowserPane::NavigateTo.
inline constexpr int NAVIGATE_DONE = 0;
inline constexpr int NAVIGATE_NOT_PREVIEWABLE = 1;  // the current document cannot be previewed
inline constexpr int NAVIGATE_NOTHING = -1;         // shutting down, or no address to go to
// Flags of TZUBQEForm::IsPreviewable.
inline constexpr int PREVIEWABLE_DOCUMENT = 0x1;
inline constexpr int PREVIEWABLE_NAME = 0x2;
inline constexpr int PREVIEWABLE_CAN_PREVIEW = 0x4;
// Flags of TZUBQEForm::WaitForBrowser.
inline constexpr int WAIT_STOP_FIRST = 0x1;
inline constexpr int WAIT_UNTIL_IDLE = 0x2;
// Flags and results of TZUBQEForm::WebBrowserDocumentComplete.
inline constexpr int COMPLETE_FROM_EVENT = 0x1;
inline constexpr int COMPLETE_AFTER_WAIT = 0x2;
inline constexpr int COMPLETE_DONE = 0;
inline constexpr int COMPLETE_NOT_TOP_FRAME = 1;  // also: neither flag given
inline constexpr int COMPLETE_BUSY = 2;
inline constexpr int COMPLETE_PANE_OFF = 3;
inline constexpr int COMPLETE_SHUTTING_DOWN = 4;
inline constexpr int COMPLETE_NO_BROWSER = -1;
inline constexpr int COMPLETE_NO_SOURCE = -2;  // the browser-source document cannot be had
inline constexpr int COMPLETE_NO_LOCATION = -3;
// Flags and results of TZUBQEForm::ShowBrowserSourceTab.
inline constexpr int SOURCETAB_UNLESS_CURRENT = 0x1;
inline constexpr int SOURCETAB_SELECTED = 0;
inline constexpr int SOURCETAB_ALREADY_CURRENT = 1;
inline constexpr int SOURCETAB_NONE = -1;  // no browser-source document (or no editor, or shutting down)
// TZUBQEForm::ApplySettings: the browser's status bar.
inline constexpr int APPLY_STATUS_BAR = 0x100;

// Interface bits of the pane and of preview mode.
bool PaneOn();
bool PreviewMode();
// The pane's browser (its Control member) as the browser control, or null.
TBrowserControl* AsBrowser(TWinControl* Control);

}  // namespace BrowserPane

// The web browser pane of the main window: the tool window "Web Browser Window" with its toolbar, the address box
// and its "Go" button, the status bar shown while the window floats and the panel the browser fills, with the browser
// (made on first use, or after the first idle when the stored layout shows the pane) and its refresh timer. What is
// done on them lives here: making the browser, previewing the current document, browsing from the address box and
// its history, the toolbar's commands, copying each page that completes into the browser-source document, the
// browser's events and the window procedure that keeps it from closing and hands keys to the page, and showing,
// fitting and hiding the tool window. The main window makes it once its layout is read and owns it until the window
// goes; the components, the browser and the timer are the window's (as every component), the components found here
// by the names the layout gives them. The window's handlers of these components and its browser operations hand
// their work to it.
class TBrowserPane {
public:
  explicit TBrowserPane(TZUBQEForm& AForm);
  TBrowserPane(const TBrowserPane&) = delete;
  TBrowserPane& operator=(const TBrowserPane&) = delete;

  // ---- Components of the pane (the list is read from the layout at build time: Browserpane_members.inc) -----
#define LAYOUT_COMPONENT(Class, Name) Class* Name = nullptr;
#include "mainwindow/Browserpane_members.inc"

  // The browser and its refresh timer: null until the pane is first used.
  TWinControl* Control = nullptr;
  TTimer* Timer = nullptr;
  // Set once the browser was sent to an address (the view settings preview once after the pane opens).
  bool PreviewDone = false;
  // Set by window creation when the stored layout shows the pane: its window shows at once, but the browser (and the
  // engine behind it) is made only after the first idle, so that the window is usable first. The navigation asked
  // for meanwhile waits with it (NavigateTo's flags; 0 none).
  bool Deferred = false;
  int DeferredNavigation = 0;

  // Makes the browser in the pane, its address history and its refresh timer: 0 made or there already, 1 it cannot
  // be made (reported).
  int Create();
  // Makes the browser that window creation put off and runs the navigation that waited for it; nothing when nothing
  // waits. A browser that cannot be made turns the pane off, as the view settings do.
  void StartDeferred();
  // Fills the address box from the address history, its first entry as the text.
  void FillAddressBox();
  // Sends the browser to the address or to what the flags name (NAVIGATE_*; results NAVIGATE_DONE and the like).
  int NavigateTo(const char* Address, int Flags);
  // Whether a document or a name can be shown in the pane (flags PREVIEWABLE_*): 1 or 0.
  static int IsPreviewable(fileinfoclass* Document, const char* Name, int Flags);
  // Waits until the browser no longer loads (flags WAIT_*): 1 without a browser, else 0.
  int Wait(int Flags);
  // Whether the browser exists and is loading a page.
  bool Busy();
  // A page completed (flags and results COMPLETE_*): it is copied into the browser-source document.
  int DocumentComplete(TObject* Frame, int Flags);
  // The toolbar's commands, the address box's "Go" and its Enter key, and the refresh timer's tick.
  void GoBack();
  void GoForward();
  void Stop();
  void Refresh();
  void RefreshOnTimer();
  void GoToAddress();
  void AddressKeyPress(char& Key);
  void TogglePreview();
  void ShowHelp();
  // The browser's events.
  void StatusTextChange(const std::string& Text);
  void CommandStateChange(TObject* Sender, int Command, bool Enable);
  // Stop is enabled while the browser loads (nothing without a browser).
  void UpdateStopButton();
  // The tool window follows the pane bit of the interface settings: shown (the browser made first, the current
  // document previewed unless VIEW_NO_PREVIEW) or hidden (the browser stopped first).
  void Apply(int ViewFlags);
  // Before the docked window shows: it runs the length of its dock, and a window too narrow (or too low, below the
  // editors) to show a page gets half the editors' room.
  void FitDocked();
  // While the window is docked and about to dock at DockingTo, it is cut to half the room beside or below the
  // editors.
  void FitToDock(bool Floating, TTBDock* DockingTo);
  // After the main window was resized: a docked window that leaves the editors less than a quarter of the room
  // beside or above it is cut to half that room, so that a smaller window still shows the document; as the window
  // grows again it gets its extent from before the cut back once that leaves the editors their quarter (unless the
  // user sized it meanwhile).
  void FitResized();
  // The tool window was shown or hidden: hidden by its close button while the pane bit is on, the bit goes off.
  void WindowVisibleChanged();
  // The status bar shows only while the window floats.
  void ShowStatusBar();
  // The address box takes the width of its panel.
  void FitAddressBox();
  // The document the browser shows as its preview, or null (also without a browser).
  fileinfoclass* PreviewedDocument() const;

private:
  void WindowProc(TBrowserControl* Browser, TMessage& Message);

  TZUBQEForm& Form;
  // The extent across its dock the window had before a small main window cut it, and the extent it was cut to;
  // 0: not cut.
  int ExtentBeforeCut = 0;
  int CutExtent = 0;
};
