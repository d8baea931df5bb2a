// Toolbars: their view's orientation, wrap and chevron for each place, sizing in docks and floating.
#include "toolbars/Tb2toolbar.h"

#include "toolbars/Tb2imagelist.h"
#include "toolbars/Tbskinshared.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Hints.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tb2consts.h"
#include "toolbars/Tb2hook.h"
#include "toolbars/Tbskins.h"

#include <algorithm>

namespace {

// The desktop setting change that carries new non-client metrics (and with them a new menu font).
constexpr WPARAM SettingNonClientMetrics = 0x002A;

// The toolbars that take the form's shortcut and menu keys, and the application's main-window hook they share.
std::vector<TTBCustomToolbar*>& KeyToolbars() {
  // The list is built on the first call, so it exists even if a toolbar is created while other
  // static objects are still being initialised.
  static std::vector<TTBCustomToolbar*> List;
  return List;
}
// -1 means that no hook is installed. UpdateMainWindowHook sets the id when the list gets its
// first toolbar and resets it when the list becomes empty.
int MainWindowHookId = -1;

// Hands SC_KEYMENU to the first control of the form (depth first) that takes menu keys and answers it.
bool SendSysCommand(TWinControl* Parent, TMessage& SysCommand) {
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    auto* W = dynamic_cast<TWinControl*>(Parent->Controls(I));
    // Skipping a hidden or disabled control skips everything inside it too, because the recursion
    // below is never reached for it.
    if (!W || !W->Visible() || !W->Enabled() || !W->Showing()) {
      continue;
    }
    // A zero result lets the search go on. A menu bar without a matching item leaves its result at
    // zero, so a second menu bar on the same form still gets its turn.
    if (W->ControlStyle.Contains(csMenuEvents) &&
        W->Perform(WM_SYSCOMMAND, SysCommand.WParam, SysCommand.LParam) != 0) {
      return true;
    }
    if (SendSysCommand(W, SysCommand)) {
      return true;
    }
  }
  return false;
}

bool MainWindowHook(TMessage& Message) {
  if (Message.Msg == CM_APPSYSCOMMAND) {
    // The application message carries the address of the original system command, whose parameters
    // are passed on to the controls.
    auto* SysCommand = reinterpret_cast<TMessage*>(Message.LParam);
    TCustomForm* Form = Screen->ActiveForm();
    if (Form && SysCommand && SendSysCommand(Form, *SysCommand)) {
      Message.Result = 1;
      return true;
    }
  } else if (Message.Msg == CM_APPKEYDOWN) {
    auto& Key = *reinterpret_cast<TWMKey*>(&Message);
    const bool AnyHandler = std::any_of(KeyToolbars().begin(), KeyToolbars().end(),
                                        [](TTBCustomToolbar* T) { return static_cast<bool>(T->OnShortCut); });
    // Leaves early for ordinary typing. A key can only matter if it is bound as a shortcut or some
    // listed toolbar has an OnShortCut handler, which may accept any key whatever is bound.
    if (!AnyHandler && !IsShortCutBound(::ShortCut(Key.CharCode, KeyDataToShiftState(Key.KeyData)))) {
      return false;
    }
    TCustomForm* Active = Screen->ActiveForm();
    TCustomForm* Main = Application->MainForm();
    // The active form is asked before the main form. When both are the same, the second entry is
    // null and gets skipped, so no toolbar sees the key twice.
    for (TCustomForm* Form : {Active, Main == Active ? nullptr : Main}) {
      if (!Form || !Form->HandleAllocated() || !IsWindowEnabled(Form->Handle())) {
        continue;
      }
      // Iterates over a copy, because IsShortCut runs handlers that can create or destroy
      // toolbars, and a change to the shared list would invalidate iterators into it.
      for (TTBCustomToolbar* T : std::vector<TTBCustomToolbar*>(KeyToolbars())) {
        // The list also holds menu bars that do not process shortcuts, since either flag puts a
        // toolbar there, so the flag has to be tested again here.
        if (T->ProcessShortCuts() && TBGetToolWindowParentForm(T) == Form && T->IsShortCut(Key)) {
          Message.Result = 1;
          return true;
        }
      }
    }
  }
  return false;
}

// The window of the main form's MDI client area (a child of class "MDICLIENT"), or 0.
HWND MDIClientOf(HWND Form) {
  for (HWND W = GetWindow(Form, GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) {
    char Name[32] = {};
    GetClassName(W, Name, sizeof Name);
    if (CompareText(Name, "MDICLIENT") == 0) {
      return W;
    }
  }
  return 0;
}

// While a menu bar exists: Alt+letter typed in the MDI client area (and Alt+"-" in a child inside it) opens the
// menu bar's menu as if typed on the main form.
void MenuBarKeyHook(THookProcCode Code, HWND, WPARAM WParam, LPARAM LParam) {
  auto* Msg = reinterpret_cast<MSG*>(LParam);
  // Only a message being removed from the queue counts. One that is merely peeked at stays queued
  // and comes by again, which would open the menu twice.
  if (Code != hpGetMessage || !(WParam & PM_REMOVE) || !Msg || Msg->message != WM_SYSCHAR || !Msg->hwnd) {
    return;
  }
  TCustomForm* Main = Application->MainForm();
  // While a window has the mouse captured, for instance during a drag, no menu is opened. The
  // toolbar's own SC_KEYMENU handling makes the same test.
  if (!Main || !Main->HandleAllocated() || GetCapture() != 0) {
    return;
  }
  const HWND Client = MDIClientOf(Main->Handle());
  if (!Client) {
    return;
  }
  if (Msg->hwnd == Client || (Msg->wParam == '-' && IsChild(Client, Msg->hwnd))) {
    SendMessage(Main->Handle(), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(Msg->wParam));
    // SendMessage returns only after the main form has dealt with the command. The typed message
    // is then blanked so that the MDI window does not act on the same key as well.
    Msg->message = WM_NULL;
  }
}

}  // namespace

Z_IMPLEMENT_CLASS(TTBChevronItem, TTBCustomItem)
Z_IMPLEMENT_CLASS(TTBToolbarView, TTBView)
Z_IMPLEMENT_CLASS(TTBCustomToolbar, TTBCustomDockableWindow)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBToolbar, TTBCustomToolbar, TTBToolbar::Publish)

void TTBToolbar::Publish(TMetaClass& Meta) {
  TPublisher<TTBToolbar> P(Meta);
  using T = TTBToolbar;
  P.Property("ChevronHint", &T::ChevronHint, &T::SetChevronHint).Stored(&T::IsChevronHintStored);
  P.Property("FloatingWidth", &T::FloatingWidth, &T::SetFloatingWidth).Default(0);
  P.Property("Images", &T::Images, &T::SetImages);
  P.Property("Items", &T::Items, nullptr);
  P.Property("LinkSubitems", &T::LinkSubitems, &T::SetLinkSubitems);
  P.Property("Options", &T::Options, &T::SetOptions).Default(TTBItemOptions{});
  P.Property("MenuBar", &T::MenuBar, &T::SetMenuBar).Default(false);
  P.Property("ProcessShortCuts", &T::ProcessShortCuts, &T::SetProcessShortCuts).Default(false);
  P.Property("ShrinkMode", &T::ShrinkMode, &T::SetShrinkMode).Default(tbsmChevron);
  P.Property("SystemFont", &T::SystemFont, &T::SetSystemFont).Default(true);
  P.Property("UpdateActions", &T::UpdateActions, &T::UpdateActions).Default(true);
  P.Property("OnShortCut", &T::OnShortCut, &T::OnShortCut);
}

// An owner that is not a toolbar leaves FToolbar null, and GetChevronParentView then returns null.
TTBChevronItem::TTBChevronItem(TComponent* AOwner)
    : TTBCustomItem(AOwner), FToolbar(dynamic_cast<TTBCustomToolbar*>(AOwner)) {
  FItemStyle.Include(tbisSubmenu);
  FItemStyle.Include(tbisNoAutoOpen);
  SetHint(STBChevronItemMoreButtonHint);
}

TTBItemViewerClass TTBChevronItem::GetItemViewerClass(TTBView*) { return &TTBChevronItemViewer::Create; }

TTBView* TTBChevronItem::GetChevronParentView() { return FToolbar ? FToolbar->View() : nullptr; }

TTBToolbarView::TTBToolbarView(TTBCustomToolbar* AToolbar, TTBCustomItem* ARoot, bool AUsePriorityList)
    : TTBView(AToolbar, nullptr, ARoot, AToolbar, true, false, AUsePriorityList), FToolbar(AToolbar) {}

// The base size is recorded on every call, but the control is resized only while FArranging is
// zero. During an arrangement the size goes back to the caller through DoUpdatePositions or
// DoArrange, and resizing here as well would interfere with that.
void TTBToolbarView::AutoSize(int AWidth, int AHeight) {
  FToolbar->FBaseSize = BaseSize();
  if (FToolbar->IsAutoResized() && FToolbar->FArranging == 0) {
    FToolbar->ChangeSize(AWidth, AHeight);
  }
}

// Seeds ASize with minimums before the base class lays out the items. Across the dock the bar is
// at least as thick as its row. With FullSize its length is at least the wrap offset: items
// needing 250 in a horizontal dock with room for 600 start from X = 600.
void TTBToolbarView::DoUpdatePositions(TPoint& ASize) {
  ASize = Point(0, 0);
  if (TTBDock* D = FToolbar->CurrentDock()) {
    const int Min = D->GetMinRowSize(FToolbar->EffectiveDockRow(), FToolbar);
    if (D->IsVertical()) {
      ASize.X = Min;
    } else {
      ASize.Y = Min;
    }
  }
  if (FToolbar->FullSize()) {
    if (Orientation() == tbvoVertical) {
      ASize.Y = std::max(ASize.Y, WrapOffset());
    } else {
      ASize.X = std::max(ASize.X, WrapOffset());
    }
  }
  // This is a counter and not a flag because DoArrange may already have raised it around the same
  // call. The guard lowers it on an exception too; otherwise AutoSize would stay blocked for good.
  ++FToolbar->FArranging;
  TScopeGuard Done([this] { --FToolbar->FArranging; });
  TTBView::DoUpdatePositions(ASize);
}

TFont* TTBToolbarView::GetFont() { return FToolbar->SystemFont() ? ToolbarFont() : FToolbar->Font(); }

TTBCustomItem* TTBToolbarView::GetChevronItem() { return FToolbar->ChevronItem(); }

TTBCustomToolbar::TTBCustomToolbar(TComponent* AOwner) : TTBCustomDockableWindow(AOwner) {
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Include(csActionClient);
  // The application's idle update reaches the toolbars' item actions through their class.
  static const bool IdleUpdateRegistered = [] {
    // The initialiser of the static runs once, with the first toolbar constructed, so later
    // toolbars do not register the callback again. The cast relies on the callback being
    // registered for this class.
    RegisterActionClientUpdate(TTBCustomToolbar::StaticClass(),
                               [](TControl* C) { static_cast<TTBCustomToolbar*>(C)->InitiateAction(); });
    return true;
  }();
  (void)IdleUpdateRegistered;
  ControlStyle.Exclude(csCaptureMouse);
  DockableWindowStyles.Exclude(tbdsResizeEightCorner);
  DockableWindowStyles.Exclude(tbdsResizeClipCursor);
  SetColor(clBtnFace);
  SetBounds(0, 0, 23, 22);
}

// The order matters: the chevron item links to the root item, so the root must exist first, and
// the view needs both, the root as its parent item and the chevron through GetChevronItem.
void TTBCustomToolbar::AfterConstruction() {
  inherited::AfterConstruction();
  TBRegisterControlItem();
  FItem = new TTBRootItem(this);
  FItem->AfterConstruction();
  FChevronItem = new TTBChevronItem(this);
  FChevronItem->AfterConstruction();
  FChevronItem->SetLinkSubitems(FItem);
  FView = new TTBToolbarView(this, FItem, !ComponentState().Contains(csDesigning));
  FView->AfterConstruction();
  FView->RecreateAllViewers();  // the chevron's viewer: the view's own construction could not ask for it yet
  FView->SetBackgroundColor(clBtnFace);
}

// Both flags are cleared first so that the two update methods see nothing wanted and unregister
// the toolbar. If it stayed in the shared list, MainWindowHook would call a destroyed object on
// the next key.
void TTBCustomToolbar::BeforeDestruction() {
  FProcessShortCuts = false;
  FMenuBar = false;
  UpdateMainWindowHook();
  UpdateMenuBarHook();
  TTBToolbarView* V = FView;
  // The member is cleared before the delete, so messages that arrive while the view is being
  // destroyed find null and take the paths that do without a view.
  FView = nullptr;
  delete V;
  inherited::BeforeDestruction();
}

void TTBCustomToolbar::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int I = 0; I < FItem->Count(); ++I) {
    // Only items owned by Root are reported. An item that belongs to another owner is left for
    // that owner to handle.
    if (FItem->Items(I)->Owner() == Root) {
      Proc(FItem->Items(I));
    }
  }
  inherited::GetChildren(Proc, Root);
}

void TTBCustomToolbar::SetChildOrder(TComponent* Child, Integer Order) {
  auto* Item = dynamic_cast<TTBCustomItem*>(Child);
  const int Cur = Item ? FItem->IndexOf(Item) : -1;
  // Order is used directly as the index among the items. Children that are not items of this
  // toolbar and positions out of range are ignored.
  if (Cur >= 0 && Order >= 0 && Order < FItem->Count()) {
    FItem->Move(Cur, Order);
  }
}

void TTBCustomToolbar::Loaded() {
  // CM_CONTROLCHANGE creates no wrappers while the component is loading, so controls that still
  // lack one get it here. Those whose wrapper was loaded with them are found by FindWrapper and
  // left alone.
  CreateWrappersForAllControls();
  inherited::Loaded();
}

// A hint that still equals the text set by the chevron item's constructor need not be stored,
// since construction brings it back.
bool TTBCustomToolbar::IsChevronHintStored() const { return FChevronItem->Hint() != STBChevronItemMoreButtonHint; }

TTBControlItem* TTBCustomToolbar::CreateWrapper(int Index, TControl* Ctl) {
  auto* Item = new TTBControlItem(Owner(), Ctl);
  Item->AfterConstruction();
  if (ComponentState().Contains(csDesigning) && Owner()) {
    // Takes the first free number: if TBControlItem1 and TBControlItem2 exist in the owner, the
    // new item becomes TBControlItem3.
    for (int N = 1;; ++N) {
      const std::string Name = "TBControlItem" + std::to_string(N);
      if (!Owner()->FindComponent(Name)) {
        Item->SetName(Name);
        break;
      }
    }
  }
  FItem->Insert(Index, Item);
  return Item;
}

TTBControlItem* TTBCustomToolbar::FindWrapper(TControl* Ctl) {
  for (int I = 0; I < FItem->Count(); ++I) {
    if (auto* CI = dynamic_cast<TTBControlItem*>(FItem->Items(I)); CI && CI->Control() == Ctl) {
      return CI;
    }
  }
  return nullptr;
}

void TTBCustomToolbar::CreateWrappersForAllControls() {
  for (int I = 0; I < ControlCount(); ++I) {
    if (!FindWrapper(Controls(I))) {
      CreateWrapper(FItem->Count(), Controls(I));
    }
  }
}

// The OnShortCut handler goes first, and if it reports the key as handled the items are not asked,
// so a handler can override an item's shortcut.
bool TTBCustomToolbar::IsShortCut(TWMKey& Message) {
  bool Handled = false;
  if (OnShortCut) {
    OnShortCut(Message, Handled);
  }
  return Handled || FItem->IsShortCut(Message);
}

void TTBCustomToolbar::InitiateAction() {
  if (UpdateActions && FView) {
    FView->InitiateActions();
  }
}

void TTBCustomToolbar::SetSkin(TTBBaseSkin* Value) {
  HandleNeeded();
  inherited::SetSkin(Value);
  if (FView) {
    FView->SetSkin(Value);
  }
}

bool TTBCustomToolbar::HasAccelerator(char Key) {
  // Only an underlined letter: a button whose caption merely starts with the letter must not take Alt and that
  // letter from the menu bar.
  if (!FView) {
    return false;
  }
  // Dispatch calls this before KeyboardOpen, so that a letter no item answers to does not switch
  // the accelerator display. The comparison ignores case: an item captioned "&File" matches both
  // "f" and "F".
  FView->ValidatePositions();
  for (int I = 0; I < FView->ViewerCount(); ++I) {
    TTBItemViewer* V = FView->Viewers(I);
    const char Accel = V->CaptionShown() ? FindAccelChar(V->GetCaptionText()) : 0;
    if (Accel != 0 && V->Item()->Enabled() && AnsiUpperChar(Accel) == AnsiUpperChar(Key)) {
      return true;
    }
  }
  return false;
}

void TTBCustomToolbar::ShowHintOfViewer(THintInfo& Info) {
  // The text is cleared first, so a point between items shows no hint. Over an item, the hint is
  // tied to that item's rectangle and not to the whole toolbar.
  Info.HintStr.clear();
  if (!FView) {
    return;
  }
  if (TTBItemViewer* V = FView->ViewerFromPoint(Info.CursorPos)) {
    Info.HintStr = V->Item()->GetHintText();
    Info.CursorRect = V->BoundsRect();
  }
}

// Returning false leaves the erase to the inherited handling. That happens without an Office XP
// skin, when undocked, and when the dock paints its own background on its toolbars. CurrentDock is
// used only after Docked has been tested.
bool TTBCustomToolbar::EraseSkinnedBackground(HDC DC) {
  TTBBaseSkin* S = Skin();
  if (!DC || !S || S->SkinType() != tbsOfficeXP || !Docked() ||
      (CurrentDock()->BackgroundOnToolbars() && CurrentDock()->UsingBackground())) {
    return false;
  }
  TRect R;
  GetClientRect(Handle(), &R);
  const bool OwnColour = FMenuBar && !S->Options().Contains(tboMenuTBColor);
  TBFillSolid(DC, R, OwnColour ? ColorToRGB(Color()) : S->RGBColor(cToolbar));
  return true;
}

void TTBCustomToolbar::SetMenuBar(bool Value) {
  if (Value == FMenuBar) {
    return;
  }
  FMenuBar = Value;
  if (Value) {
    ControlStyle.Include(csMenuEvents);
  } else {
    ControlStyle.Exclude(csMenuEvents);
  }
  TTBViewStyle S = FView->Style();
  if (Value) {
    S.Include(vsUseHiddenAccels);
  } else {
    S.Exclude(vsUseHiddenAccels);
  }
  FView->SetStyle(S);
  // While loading, these dependent properties are left alone, because each is loaded in its own
  // right and a value read earlier would be overwritten.
  if (!ComponentState().Contains(csLoading)) {
    SetFullSize(Value);
    SetShrinkMode(Value ? tbsmWrap : tbsmChevron);
    SetCloseButton(!Value);
    // The field is set directly and not through its setter, because UpdateMainWindowHook below
    // runs anyway and takes both flags into account at once.
    FProcessShortCuts = Value;
  }
  UpdateMenuBarHook();
  UpdateMainWindowHook();
}

// FMenuBarHook remembers whether this toolbar has installed the hook, so each install is matched
// by exactly one uninstall however often this is called.
void TTBCustomToolbar::UpdateMenuBarHook() {
  const bool Want = FMenuBar && !ComponentState().Contains(csDesigning);
  if (Want && !FMenuBarHook) {
    InstallHookProc(&MenuBarKeyHook, THookProcCodes{hpGetMessage});
    FMenuBarHook = true;
  } else if (!Want && FMenuBarHook) {
    UninstallHookProc(&MenuBarKeyHook);
    FMenuBarHook = false;
  }
}

void TTBCustomToolbar::SetProcessShortCuts(bool Value) {
  if (Value != FProcessShortCuts) {
    FProcessShortCuts = Value;
    UpdateMainWindowHook();
  }
}

// Call this after any change of either flag; it compares the wanted state with the list and does
// nothing if they agree. The first toolbar in the list installs the shared application hook and
// the last one to leave removes it.
void TTBCustomToolbar::UpdateMainWindowHook() {
  auto& L = KeyToolbars();
  const bool Want = (FProcessShortCuts || FMenuBar) && !ComponentState().Contains(csDesigning);
  auto It = std::find(L.begin(), L.end(), this);
  if (Want && It == L.end()) {
    L.push_back(this);
    if (L.size() == 1) {
      MainWindowHookId = Application->HookMainWindow(&MainWindowHook);
    }
  } else if (!Want && It != L.end()) {
    L.erase(It);
    if (L.empty() && MainWindowHookId >= 0) {
      Application->UnhookMainWindow(MainWindowHookId);
      MainWindowHookId = -1;
    }
  }
}

// Opens the bar from the keyboard and tells whether an item was found for it. Key 0 selects the
// first selectable item. For a letter, a sole match that is not a submenu is clicked, and a sole
// submenu is dropped down. With several matches a menu bar only selects the first and lets the
// user go on from there.
bool TTBCustomToolbar::KeyboardOpen(char Key, bool RequirePrimaryAccel) {
  TTBView* V = FView;
  V->SetAccelsVisibility(true);
  TTBItemViewer* Found = nullptr;
  bool Result = false;
  // A failure hides the accelerators; otherwise they stay shown only while nothing was found.
  TScopeGuard Hide([V] { V->SetAccelsVisibility(false); });
  if (Key != 0) {
    bool Only = false;
    Found = V->NextSelectableWithAccel(nullptr, Key, RequirePrimaryAccel, Only);
    if (Found && Found->Item()->Enabled()) {
      Result = true;
      if (Only && !Found->Item()->ItemStyle().Contains(tbisSubmenu)) {
        V->SetAccelsVisibility(false);
        Found->Item()->Click();
      } else if (Only) {
        V->SetSelected(Found);
        V->EnterToolbarLoop(TTBEnterToolbarLoopOptions{tbetDropDownMenus, tbetKeyboardControl});
      } else if (FMenuBar) {
        V->SetSelected(Found);
        V->EnterToolbarLoop(TTBEnterToolbarLoopOptions{tbetKeyboardControl});
      }
    }
  } else if ((Found = V->FirstSelectable())) {
    Result = true;
    V->SetSelected(Found);
    V->EnterToolbarLoop(TTBEnterToolbarLoopOptions{tbetKeyboardControl});
  }
  Hide.Release();
  if (Found) {
    V->SetAccelsVisibility(false);
  }
  return Result;
}

void TTBCustomToolbar::Dispatch(TMessage& Message) {
  // The low four bits of a system command are used internally by Windows and must be masked off
  // before comparing. Alt+Space is left alone because it belongs to the window's own system menu.
  if (Message.Msg == WM_SYSCOMMAND && FMenuBar && (Message.WParam & 0xFFF0) == SC_KEYMENU &&
      Message.LParam != ' ' && Enabled() && Showing() && GetCapture() == 0) {
    const char Key = static_cast<char>(Message.LParam);
    // Only success sets the result. On failure SendSysCommand sees zero and tries the next
    // control, and the beep is left out for "-", which MenuBarKeyHook also forwards from MDI
    // children.
    if (KeyboardOpen(Key, false)) {
      Message.Result = 1;
    } else if (Key != '-') {
      MessageBeep(0);
    }
    return;
  }
  switch (Message.Msg) {
    case CM_DIALOGKEY:
      if (FMenuBar && Message.WParam == VK_MENU && FView) {
        FView->SetAccelsVisibility(true);
      }
      break;
    case CM_DIALOGCHAR:
      // A menu bar is excluded here because it receives its letters through WM_SYSCOMMAND. Other
      // toolbars require a primary accelerator.
      if (!FMenuBar && Enabled() && Showing() && Message.WParam != 0 &&
          HasAccelerator(static_cast<char>(Message.WParam)) && KeyboardOpen(static_cast<char>(Message.WParam), true)) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_HINTSHOW:
      inherited::Dispatch(Message);
      if (Message.LParam) {
        ShowHintOfViewer(*reinterpret_cast<THintInfo*>(Message.LParam));
      }
      return;
    case CM_SHOWHINTCHANGED:
      if (FView) {
        TTBViewStyle S = FView->Style();
        if (ShowHint()) {
          S.Include(vsAlwaysShowHints);
        } else {
          S.Exclude(vsAlwaysShowHints);
        }
        FView->SetStyle(S);
      }
      break;
    case CM_COLORCHANGED:
      if (FView) {
        FView->SetBackgroundColor(Color());
      }
      break;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // With the system font on, the view does not use the toolbar's own Font, so a change to it
      // cannot alter the layout.
      if (!FSystemFont) {
        Arrange();
      }
      return;
    case CM_WININICHANGE:
      inherited::Dispatch(Message);
      if (Message.WParam == SettingNonClientMetrics) {
        // The shared font must be renewed before arranging, since the items are measured with it.
        TBInitToolbarSystemFont();
        Arrange();
      }
      return;
    case CM_CONTROLCHANGE:
      inherited::Dispatch(Message);
      // A nonzero LParam means that the control was inserted. FItem is still null for controls
      // added before AfterConstruction, and while loading the wrapping is left to Loaded.
      if (Message.LParam && FItem && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csUpdating) &&
          !ComponentState().Contains(csDestroying)) {
        auto* Ctl = reinterpret_cast<TControl*>(Message.WParam);
        if (!FindWrapper(Ctl)) {
          CreateWrapper(FItem->Count(), Ctl);
        }
      }
      return;
    case CM_CONTROLLISTCHANGE:
      inherited::Dispatch(Message);
      if (!Message.LParam && FItem && !ComponentState().Contains(csDestroying)) {
        auto* Ctl = reinterpret_cast<TControl*>(Message.WParam);
        // Here a zero LParam means removal. The control is only leaving the toolbar and must
        // outlive its wrapper, so the flag has to be set before the delete. The loop ends because
        // a deleted wrapper is no longer among the items FindWrapper searches.
        while (TTBControlItem* CI = FindWrapper(Ctl)) {
          CI->DontFreeControl = true;
          delete CI;
        }
      }
      return;
    case WM_ERASEBKGND:
      if (HandleAllocated() && EraseSkinnedBackground(reinterpret_cast<HDC>(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_CONTEXTMENU: CancelHover(); break;
    case CM_MOUSELEAVE: CancelHover(); break;
    case WM_NCMOUSEMOVE:
      Hint.clear();
      CancelHover();
      break;
    case WM_MOUSELEAVE:
      // During a loop started by a mouse press, the pointer may leave the toolbar for an open
      // popup, and the selected item must stay selected.
      if (!FMouseLoop) {
        CancelHover();
      }
      break;
    default: break;
  }
  inherited::Dispatch(Message);
}

void TTBCustomToolbar::SetShrinkMode(TTBShrinkMode Value) {
  if (Value == FShrinkMode) {
    return;
  }
  FShrinkMode = Value;
  // A docked toolbar has the whole dock rearranged, since its neighbours may have to move. A
  // floating one needs nothing: its wrapping comes from FFloatingWidth and its chevron offset is
  // zero in either mode.
  if (Docked()) {
    CurrentDock()->ArrangeToolbars();
  } else if (!Floating()) {
    Arrange();
  }
}

void TTBCustomToolbar::SetFloatingWidth(int Value) {
  if (Value != FFloatingWidth) {
    FFloatingWidth = Value;
    // When not floating, the value is just kept. CalcWrapOffset reads it the next time the toolbar
    // is laid out without a dock.
    if (Floating()) {
      Arrange();
    }
  }
}

void TTBCustomToolbar::SetSystemFont(bool Value) {
  if (Value != FSystemFont) {
    FSystemFont = Value;
    Arrange();
  }
}

// Gives the length at which items wrap, with 0 for no wrapping. In a horizontal dock 800 wide with
// non-client widths of 4 for the dock and 10 for the toolbar, the result is 800 - 4 - 10 = 786.
int TTBCustomToolbar::CalcWrapOffset(TTBDock* ADock) {
  if (!ADock) {
    return FFloatingWidth;
  }
  if (FShrinkMode != tbsmWrap) {
    return 0;
  }
  if (ADock->IsVertical()) {
    return ADock->Height() - ADock->NonClientHeight() - GetNonClientHeight();
  }
  return ADock->Width() - ADock->NonClientWidth() - GetNonClientWidth();
}

int TTBCustomToolbar::CalcChevronOffset(TTBDock* ADock, TTBViewOrientation AOrientation) {
  // The shrunk size belongs to the present dock, so it says nothing about another dock that is
  // only being measured. A result of 0 means that no items go behind the chevron.
  if (FShrinkMode != tbsmChevron || !Docked() || ADock != CurrentDock() || CurrentShrunkSize() == 0) {
    return 0;
  }
  const int NC = AOrientation == tbvoVertical ? GetNonClientHeight() : GetNonClientWidth();
  // The shrunk size includes the toolbar's borders while the view counts only its own area: 200
  // with a non-client size of 12 gives 188.
  return std::max(0, CurrentShrunkSize() - NC);
}

void TTBCustomToolbar::UpdateViewProperties() {
  TTBViewOrientation O = tbvoHorizontal;
  switch (TBGetDockTypeOf(CurrentDock(), Floating())) {
    case dtLeftRight: O = tbvoVertical; break;
    case dtFloating: O = tbvoFloating; break;
    default: break;
  }
  FView->BeginUpdate();
  FView->SetOrientation(O);
  FView->SetChevronSize(tbChevronSize);
  if (Docked() || Floating()) {
    FView->SetChevronOffset(CalcChevronOffset(CurrentDock(), O));
    FView->SetWrapOffset(CalcWrapOffset(CurrentDock()));
  } else {
    int Chevron = 0, Wrap = 0;
    // An auto-sized toolbar that is not anchored on both sides keeps both offsets at 0 and takes
    // its natural length. Otherwise its width is the limit: at 300 wide with a non-client width of
    // 4, chevron mode gets a chevron offset of 296, wrap mode a wrap offset of 296, and tbsmNone
    // neither.
    if (!AutoResize() || (Anchors().Contains(akLeft) && Anchors().Contains(akRight))) {
      const int Room = Width() - GetNonClientWidth();
      (FShrinkMode == tbsmChevron ? Chevron : Wrap) = FShrinkMode == tbsmNone ? 0 : Room;
    }
    FView->SetChevronOffset(Chevron);
    FView->SetWrapOffset(Wrap);
  }
  FView->EndUpdate();
}

TPoint TTBCustomToolbar::DoArrange(bool CanMoveControls, TTBDockType PreviousDockType, bool NewFloating,
                                   TTBDock* NewDock) {
  (void)PreviousDockType;
  if (!FView) {
    return Point(Width(), Height());
  }
  // With CanMoveControls the real view is updated for the toolbar's present place. Without it, the
  // size is only calculated for NewDock or NewFloating and the view's own orientation stays as it
  // is. That second path also sets FWrappedLines, which BuildPotentialSizesList reads after each
  // call.
  if (CanMoveControls) {
    UpdateViewProperties();
    ++FArranging;
    TScopeGuard Done([this] { --FArranging; });
    return FView->UpdatePositions();
  }
  TTBViewOrientation O = tbvoHorizontal;
  switch (TBGetDockTypeOf(NewDock, NewFloating)) {
    case dtLeftRight: O = tbvoVertical; break;
    case dtFloating: O = tbvoFloating; break;
    default: break;
  }
  TPoint Base{0, 0}, Total{0, 0};
  FView->CalculatePositions(false, O, CalcWrapOffset(NewDock), CalcChevronOffset(NewDock, O), tbChevronSize,
                            Base, Total, FWrappedLines);
  return Total;
}

void TTBCustomToolbar::GetBaseSize(TPoint& ASize) {
  if (FView) {
    FView->ValidatePositions();
    FBaseSize = FView->BaseSize();
    if (FView->ChevronOffset() > 0) {
      // Items behind the chevron still count: the dock must know the length that shows them all.
      TPoint Total{0, 0};
      int Lines = 1;
      FView->CalculatePositions(false, FView->Orientation(), FView->WrapOffset(), 0, FView->ChevronSize(), ASize,
                                Total, Lines);
      return;
    }
  }
  // Reached when nothing is cut off by a chevron, and also without a view, in which case the last
  // recorded size is returned.
  ASize = FBaseSize;
}

void TTBCustomToolbar::GetMinShrinkSize(int& AMinimumSize) {
  const bool Vertical = CurrentDock() && CurrentDock()->IsVertical();
  int First = 0;
  if (FView) {
    // The item that stays longest on a shrinking bar.
    TTBItemViewer* V = FView->HighestPriorityViewer();
    // The chevron's own width is already added below, so it must not count as the first item as
    // well. With no other viewer the minimum is the borders plus the chevron.
    if (V && V->Item() != FChevronItem) {
      First = Vertical ? V->BoundsRect().Height() : V->BoundsRect().Width();
    }
  }
  AMinimumSize = First + (Vertical ? GetNonClientHeight() : GetNonClientWidth()) + tbChevronSize;
}

bool TTBCustomToolbar::ControlExistsAtPos(TPoint P) {
  if (inherited::ControlExistsAtPos(P)) {
    return true;
  }
  // A press on an item works the item; only the bar's empty parts drag the toolbar.
  if (ComponentState().Contains(csDesigning) || !FView) {
    return false;
  }
  TTBItemViewer* V = FView->ViewerFromPoint(P);
  // Items that let clicks through count as empty parts of the bar, so a press on them can drag the
  // toolbar.
  return V && !V->Item()->ItemStyle().Contains(tbisClicksTransparent);
}

void TTBCustomToolbar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl* OldParent = Parent();
  inherited::MouseDown(Button, Shift, X, Y);
  // The inherited handler may have dragged the toolbar into another dock. The changed parent shows
  // this, and the press must then not work an item too.
  if (Button != mbLeft || Parent() != OldParent || ComponentState().Contains(csDesigning) || !FView) {
    return;
  }
  TPoint P = ClientToScreen(Point(X, Y));
  FView->UpdateSelection(&P, true);
  TTBItemViewer* S = FView->Selected();
  if (S && !S->Item()->ItemStyle().Contains(tbisClicksTransparent)) {
    FMouseLoop = true;
    // The loop returns only when the user is done. The flag is cleared by a destructor, so an
    // exception from an item cannot leave WM_MOUSELEAVE ignored afterwards.
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } Reset{FMouseLoop};
    FView->EnterToolbarLoop(TTBEnterToolbarLoopOptions{tbetMouseDown});
  }
}

void TTBCustomToolbar::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDesigning) || !FView) {
    return;
  }
  TPoint P = ClientToScreen(Point(X, Y));
  FView->UpdateSelection(&P, true);
  TTBItemViewer* S = FView->Selected();
  Hint = S && !S->Item()->EffectiveOptions().Contains(tboLongHintInMenuOnly) ? S->Item()->Hint() : std::string();
  // Windows drops a leave request once it has been delivered, so it is renewed on each move.
  // Without it the last item would stay highlighted after the pointer has left.
  CallTrackMouseEvent(Handle(), TME_LEAVE);
}

void TTBCustomToolbar::CancelHover() {
  // While the view has the capture, the selection belongs to its running loop and must not be
  // cleared from outside.
  if (FView && !FView->Capture()) {
    FView->UpdateSelection(nullptr, true);
  }
}

// Collects the sizes a floating toolbar can take, keeping for each run of equal line counts only
// the narrowest. If three items of width 20 wrap without margins, the widths are 60, 40 and 20:
// trying 59 yields 40, so the search jumps there and records it, and trying 19 still yields 20,
// which ends it.
void TTBCustomToolbar::BuildPotentialSizesList(std::vector<TPoint>& List) {
  List.clear();
  const TRect Margins = FView->GetMargins(tbvoFloating);
  const int Narrowest = Margins.Left + Margins.Right;
  const int Saved = FFloatingWidth;
  struct TRestore {
    TTBCustomToolbar* T;
    int W;
    ~TRestore() { T->FFloatingWidth = W; }
  } Restore{this, Saved};
  // DoArrange takes its wrap width from this member, so it is overwritten for each trial, and 0
  // gives the unwrapped size. Restore puts the real value back however the method is left.
  FFloatingWidth = 0;
  TPoint One = DoArrange(false, dtFloating, true, nullptr);
  List.push_back(One);
  int LastLines = FWrappedLines;
  for (int W = One.X - 1; W >= Narrowest;) {
    FFloatingWidth = W;
    const TPoint S = DoArrange(false, dtFloating, true, nullptr);
    if (S.X > W) {
      break;
    }
    if (S.X == W) {
      if (FWrappedLines == LastLines && !List.empty()) {
        List.back() = S;
      } else {
        List.push_back(S);
      }
      LastLines = FWrappedLines;
      --W;
    } else {
      W = S.X;
    }
  }
}

void TTBCustomToolbar::ResizeBegin(TTBSizeHandle SizeHandle) {
  TTBFloatingWindowParent* Frame = FloatingParent();
  if (!Frame) {
    return;
  }
  auto R = std::make_unique<TResizeRecord>();
  R->SizeHandle = SizeHandle;
  R->StartFrame = Frame->BoundsRect();
  // The border is measured as the distance from the frame's left edge to its client area.
  // ResizeTrack subtracts it twice to turn a frame width back into a wrap width.
  R->BorderWidth = Frame->ClientToScreen(Point(0, 0)).X - Frame->Left();
  R->FloatingWidth = FFloatingWidth;
  R->Vertical = SizeHandle != twshLeft && SizeHandle != twshRight;
  BuildPotentialSizesList(R->Sizes);
  // The sizes are widened to outer frame sizes, because ResizeTrack compares them with the frame
  // rectangle being dragged.
  for (TPoint& S : R->Sizes) {
    AddFloatingNCAreaToSize(S);
  }
  const bool ByHeight = SizeHandle == twshTop || SizeHandle == twshBottom;
  std::stable_sort(R->Sizes.begin(), R->Sizes.end(),
                   [ByHeight](const TPoint& A, const TPoint& B) { return ByHeight ? A.Y > B.Y : A.X > B.X; });
  // Snapping back to the start must not swallow the next size the items allow.
  const int Start = R->Vertical ? R->StartFrame.Height() : R->StartFrame.Width();
  for (const TPoint& S : R->Sizes) {
    // With a start of 200 and sizes of 230 and 196, the distances are 30 and 4, so the snap
    // distance is at most 3. The start size itself has distance 0 and is skipped.
    const int D = std::abs((R->Vertical ? S.Y : S.X) - Start);
    if (D > 0) {
      R->SnapDistance = std::max(0, std::min(R->SnapDistance, D - 1));
    }
  }
  FResize = std::move(R);
}

void TTBCustomToolbar::ResizeTrack(TRect& Rect, const TRect& OrigRect) {
  (void)OrigRect;
  if (!FResize || FResize->Sizes.empty()) {
    return;
  }
  TResizeRecord& R = *FResize;
  const int Start = R.Vertical ? R.StartFrame.Height() : R.StartFrame.Width();
  int Wanted = R.Vertical ? Rect.Height() : Rect.Width();
  const int Direction = Wanted > Start ? 1 : Wanted < Start ? -1 : 0;
  // Snapping to the start applies until the size has first changed, and again when the drag
  // crosses to the other side of the start. Further movement in the same direction is not held
  // back.
  if ((!R.Changed || (Direction != 0 && Direction != R.LastDirection)) && std::abs(Wanted - Start) <= R.SnapDistance) {
    Wanted = Start;
  }
  const TPoint* Pick = nullptr;
  auto Dim = [&R](const TPoint& P) { return R.Vertical ? P.Y : P.X; };
  if (Wanted == Start) {
    for (const TPoint& S : R.Sizes) {
      if (S.X == R.StartFrame.Width() && S.Y == R.StartFrame.Height()) {
        Pick = &S;
      }
    }
  }
  // Growing takes the smallest size beyond the pointer, shrinking the largest one not above it.
  // With heights 20, 40 and 60 and a start of 40, 45 picks 60 and 35 picks 20 once outside the
  // snap distance. Past either end the extreme size is used, so Pick is set for any list that is
  // not empty.
  if (!Pick && Wanted > Start) {
    for (const TPoint& S : R.Sizes) {
      if (Dim(S) > Wanted && (!Pick || Dim(S) < Dim(*Pick))) {
        Pick = &S;
      }
    }
    if (!Pick) {
      for (const TPoint& S : R.Sizes) {
        if (!Pick || Dim(S) > Dim(*Pick)) {
          Pick = &S;
        }
      }
    }
  } else if (!Pick) {
    for (const TPoint& S : R.Sizes) {
      if (Dim(S) <= Wanted && (!Pick || Dim(S) > Dim(*Pick))) {
        Pick = &S;
      }
    }
    if (!Pick) {
      for (const TPoint& S : R.Sizes) {
        if (!Pick || Dim(S) < Dim(*Pick)) {
          Pick = &S;
        }
      }
    }
  }
  if (Direction != 0 && Wanted != Start) {
    R.Changed = true;
    R.LastDirection = Direction;
  }
  const TTBSizeHandle H = R.SizeHandle;
  const bool FromLeft = H == twshLeft || H == twshTopLeft || H == twshBottomLeft;
  const bool FromTop = H == twshTop || H == twshTopLeft || H == twshTopRight;
  const TRect& F = R.StartFrame;
  // The edge opposite the handle stays put. With a frame from 100 to 300 and a picked width of
  // 160, dragging the left edge gives 140 to 300, and dragging the right edge gives 100 to 260.
  Rect.Left = FromLeft ? F.Right - Pick->X : F.Left;
  Rect.Right = Rect.Left + Pick->X;
  Rect.Top = FromTop ? F.Bottom - Pick->Y : F.Top;
  Rect.Bottom = Rect.Top + Pick->Y;
  // The widest size is one line; any other is a width to wrap at.
  int Widest = 0;
  for (const TPoint& S : R.Sizes) {
    Widest = std::max(Widest, S.X);
  }
  // With a widest size of 210 and a border of 5, picking 150 stores 150 - 10 = 140, while picking
  // 210 stores 0, which means no wrapping.
  R.FloatingWidth = Pick->X >= Widest ? 0 : Pick->X - 2 * R.BorderWidth;
}

void TTBCustomToolbar::ResizeTrackAccept() {
  if (FResize) {
    SetFloatingWidth(FResize->FloatingWidth);
  }
}

void TTBCustomToolbar::ResizeEnd() { FResize.reset(); }

void TTBCustomToolbar::ReadPositionData(const TTBReadPositionData& Data) {
  // The stored value is limited to a usable range, and 0 is passed as the default, meaning no
  // wrapping. The field is set without arranging, so the toolbar must be arranged afterwards for
  // the width to show.
  FFloatingWidth = std::clamp(Data.ReadIntProc(Name(), "FloatRightX", 0, Data.ExtraData), 0, 32767);
}

void TTBCustomToolbar::WritePositionData(const TTBWritePositionData& Data) {
  Data.WriteIntProc(Name(), "FloatRightX", FFloatingWidth, Data.ExtraData);
}

void TTBCustomToolbar::Paint() {
  if (!Docked() && ComponentState().Contains(csDesigning)) {
    TCanvas* C = Canvas();
    C->Pen()->SetStyle(psDot);
    C->Pen()->SetColor(clBtnShadow);
    C->Brush()->SetStyle(bsClear);
    const TRect R = ClientRect();
    C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    // Pen and brush go back to solid because the view draws its items on the same canvas next.
    C->Pen()->SetStyle(psSolid);
    C->Brush()->SetStyle(bsSolid);
  }
  if (FView) {
    FView->DrawSubitems(Canvas());
  }
}
