// What the main window's browser-pane sources share: the flags of the browser operations and a few tests of the
// program's state.
#pragma once

class TBrowserControl;
class TWinControl;

namespace BrowserPane {

// Flags of TZUBQEForm::ToggleWebBrowser.
inline constexpr int TOGGLE_FLIP = 0x1;
inline constexpr int TOGGLE_NO_PREVIEW = 0x2;
// Flags of TZUBQEForm::NavigateTo and NavigateWebBrowser.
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
// Results of TZUBQEForm::NavigateTo.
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
// The window's browser (its WebBrowser member) as the browser control, or null.
TBrowserControl* AsBrowser(TWinControl* Control);

}  // namespace BrowserPane
