// Item trees: action links, the click and its deferral to the click window, shortcut lookup, and the item kinds.
#include "toolbars/Tb2item.h"

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/win/Desktop.h"
#include "platform/win/UtilWindow.h"
#include "toolbars/Tb2itemviewer.h"

#include <algorithm>

// Runs the command side of an item tree: items take properties from a linked action, a click
// chosen in the menu loop is carried out later through a utility window, and a key press is
// matched to an item anywhere below. ExecuteDoneAction stores the chosen item and posts a message;
// ClickWndProc takes the item out and calls Click, which runs the action or the item's own
// handler. The pending item, the window and the live count are kept per thread, so TBItemCreated
// and TBItemDestroyed must be paired on one thread. The constructors and Publish functions at the
// end set up the item kinds.
Z_IMPLEMENT_CLASS(TTBCustomItemActionLink, TActionLink)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBItem, TTBCustomItem, TTBItem::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBGroupItem, TTBCustomItem, TTBGroupItem::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBSubmenuItem, TTBCustomItem, TTBSubmenuItem::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBSeparatorItem, TTBCustomItem, TTBSeparatorItem::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBControlItem, TTBCustomItem, TTBControlItem::Publish)

namespace {

// The item unit's state of one thread.
struct TThreadState {
  // Raised by TBItemCreated and lowered by TBItemDestroyed; the click window is freed when it
  // falls back to zero.
  int LiveItems = 0;
  // Made by the first deferred click and then reused, so a thread that defers none has no window.
  HWND ClickWnd = 0;
  // Holds one pending click at most. A second ExecuteDoneAction before the message arrives
  // replaces the first, and the second message then finds null and does nothing.
  TTBCustomItem* ClickItem = nullptr;
};
thread_local TThreadState ThreadState;

// The menu loop's capture (TBBeginCapture / TBEndCapture).
int CaptureCount = 0;
// Set by the outermost TBBeginCapture, so that TBEndCapture can tell whether another window has
// taken the capture since.
HWND CaptureWnd = 0;

// Rethrows the exception being handled to learn its type, so it may be called only from inside a
// catch block; with no exception in flight, the bare throw ends the program. Anything not derived
// from std::exception is reported with a null pointer.
void HandleAppException(TObject* Sender) {
  try {
    throw;
  } catch (const std::exception& E) {
    Application->HandleException(Sender, &E);
  } catch (...) {
    Application->HandleException(Sender, nullptr);
  }
}

void ClickWndProc(TMessage& Message) {
  if (Message.Msg == WM_TB2K_CLICKITEM) {
    TTBCustomItem* Item = ThreadState.ClickItem;
    // The slot is emptied before Click runs, so a handler that queues another click does not have
    // it wiped afterwards, and a nested message loop cannot run this one twice.
    ThreadState.ClickItem = nullptr;
    // Null when the item was destroyed between the post and this message, since TBItemDestroyed
    // clears the slot.
    if (Item) {
      try {
        Item->Click();
      } catch (...) {
        HandleAppException(Item);
      }
    }
    return;
  }
  Message.Result = DefWindowProc(ThreadState.ClickWnd, Message.Msg, Message.WParam, Message.LParam);
}

// Gives null for a null action and for one that is not a TCustomAction.
TCustomAction* Custom(TBasicAction* A) { return dynamic_cast<TCustomAction*>(A); }

}  // namespace

void TBItemCreated() { ++ThreadState.LiveItems; }

// A pending click on the dying item is dropped first, so the queued message does not meet a
// dangling pointer. Zeroing the handle after the last item lets a later click make a new window.
void TBItemDestroyed(TTBCustomItem* Item) {
  if (ThreadState.ClickItem == Item) {
    ThreadState.ClickItem = nullptr;
  }
  if (--ThreadState.LiveItems == 0 && ThreadState.ClickWnd) {
    DeallocateHWnd(ThreadState.ClickWnd);
    ThreadState.ClickWnd = 0;
  }
}

int TTBCustomItem::LiveItemCount() { return ThreadState.LiveItems; }

HWND TTBCustomItem::ClickWindow() { return ThreadState.ClickWnd; }

// Acts on the result that a viewer's mouse handler left in the data. Only the click is deferred;
// the system menu and help cases run before this returns.
void ExecuteDoneAction(const TTBDoneActionData& Data) {
  switch (Data.DoneAction) {
    case tbdaNone: break;
    case tbdaClickItem:
      if (Data.Sound && NeedToPlaySound("MenuCommand")) {
        // SND_ASYNC returns at once, SND_NODEFAULT stays silent if the alias has no sound, and
        // SND_NOSTOP does not cut off a sound already playing.
        PlaySound("MenuCommand", 0, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
      }
      ThreadState.ClickItem = Data.ClickItem;
      if (!ThreadState.ClickWnd) {
        ThreadState.ClickWnd = AllocateHWnd(&ClickWndProc);
      }
      // Posting instead of calling lets the caller unwind before the command runs. The slot and
      // the window must be ready by now, as the message itself carries no item.
      PostMessage(ThreadState.ClickWnd, WM_TB2K_CLICKITEM, 0, 0);
      break;
    case tbdaOpenSystemMenu: SendMessage(Data.Wnd, WM_SYSCOMMAND, SC_KEYMENU, Data.Key); break;
    case tbdaHelpContext: {
      TCustomForm* Active = Screen->ActiveForm();
      // Popup help is asked for only when the active form has the help icon; with no active form
      // the plain context call is used.
      if (Active && Active->BorderIcons.Contains(biHelp)) {
        Application->HelpCommand(8 /* HELP_CONTEXTPOPUP */, Data.ContextID);
      } else {
        Application->HelpContext(Data.ContextID);
      }
      break;
    }
  }
}

void TBBeginCapture(HWND Wnd) {
  // Calls nest: only the outermost one takes the capture, and a window passed by an inner call is
  // ignored.
  if (CaptureCount++ == 0) {
    CaptureWnd = Wnd;
    SetCapture(Wnd);
    SetCursor(LoadCursor(0, MAKEINTRESOURCE(IDC_ARROW)));
  }
}

void TBEndCapture() {
  // An unmatched call is ignored, so the count cannot go negative and spoil the next
  // TBBeginCapture.
  if (CaptureCount == 0) {
    return;
  }
  if (--CaptureCount == 0) {
    // ReleaseCapture would take the capture from whichever window of the thread holds it now, so
    // it is called only while that is still the window recorded at the start.
    if (GetCapture() == CaptureWnd) {
      ReleaseCapture();
    }
    CaptureWnd = 0;
  }
}

// ---- Action link ------------------------------------------------------------------------------------------------

void TTBCustomItemActionLink::AssignClient(TObject* AClient) { FClient = dynamic_cast<TTBCustomItem*>(AClient); }

// A property counts as linked only while the item's value equals the action's. An item captioned
// "Open file" on an action captioned "Open" is unlinked, so SetCaption passes it by and its own
// text is stored. The inherited check must stay first, because the right side dereferences the
// client and the cast action without a test of its own.
bool TTBCustomItemActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == Custom(FAction)->Caption();
}
bool TTBCustomItemActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && FClient->Checked() == Custom(FAction)->Checked();
}
bool TTBCustomItemActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == Custom(FAction)->Enabled();
}
bool TTBCustomItemActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext() == Custom(FAction)->HelpContext();
}
bool TTBCustomItemActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == Custom(FAction)->Hint();
}
bool TTBCustomItemActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->ImageIndex() == Custom(FAction)->ImageIndex();
}
bool TTBCustomItemActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == Custom(FAction)->ShortCut();
}
bool TTBCustomItemActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == Custom(FAction)->Visible();
}
// Goes by the flag instead of comparing handlers: it is set when the handler came from the action
// and cleared by SetOnClick.
bool TTBCustomItemActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && FClient->FClickIsActionExecute;
}
// Like the setters below, writes only while the property is linked, so a differing value set on
// the item survives a change passed through the link.
void TTBCustomItemActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TTBCustomItemActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}
void TTBCustomItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TTBCustomItemActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpContextLinked()) FClient->FHelpContext = Value;
}
void TTBCustomItemActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->FHint = Value;
}
void TTBCustomItemActionLink::SetImageIndex(TImageIndex Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TTBCustomItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->FShortCut = Value;
}
void TTBCustomItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TTBCustomItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) {
    // The field is written directly, because SetOnClick would clear the flag and the handler would
    // then count as the item's own.
    FClient->FOnClick = Value;
    FClient->FClickIsActionExecute = true;
  }
}

// ---- Items and actions ------------------------------------------------------------------------------------------

TBasicAction* TTBCustomItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Clearing the action drops the link but leaves the values copied from it. That includes FOnClick,
// so a later click still calls the copied handler. A change from one action to another reuses the
// link.
void TTBCustomItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) {
    FActionLink = std::make_unique<TTBCustomItemActionLink>(this);
  }
  FActionLink->SetAction(Value);
  FActionLink->OnChange = [this](TObject* Sender) { DoActionChange(Sender); };
  // While the action is loading, its values may be incomplete, so only properties still at their
  // defaults are filled in here.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // Asks for a notice when the action is destroyed, as the item does not own it.
  Value->FreeNotification(this);
}

void TTBCustomItem::SetOnClick(const TNotifyEvent& Value) {
  FOnClick = Value;
  // From here on the handler is the item's own: Click prefers it to the action, and
  // IsOnClickStored reports it as stored.
  FClickIsActionExecute = false;
}

// Copies the action's values into the item. With CheckDefaults a property is taken only while it
// still has its default, so values set by a form layout win: an item with Enabled false keeps it,
// while one with the default true takes the action's. The tests must agree with the defaults in
// PublishCommon, such as -1 for ImageIndex.
void TTBCustomItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* A = Custom(dynamic_cast<TBasicAction*>(Sender));
  if (!A) {
    return;
  }
  if (!CheckDefaults || FCaption.empty()) SetCaption(A->Caption());
  if (!CheckDefaults || !FChecked) SetChecked(A->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(A->Enabled());
  if (!CheckDefaults || FHelpContext == 0) FHelpContext = A->HelpContext();
  if (!CheckDefaults || FHint.empty()) FHint = A->Hint();
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) FShortCut = A->ShortCut();
  if (!CheckDefaults || FVisible) SetVisible(A->Visible());
  if (!CheckDefaults || !FOnClick) {
    FOnClick = A->OnExecute();
    FClickIsActionExecute = true;
  }
}

// Ignores any sender but the current action. Unlike the link's setters, this copy is unconditional
// and also overwrites values in which the item differed.
void TTBCustomItem::DoActionChange(TObject* Sender) {
  if (Sender == Action()) {
    ActionChange(Sender, false);
  }
}

// An action from the same layout may get its values only after SetAction ran, so they are copied
// again here, without overriding what the layout set on the item.
void TTBCustomItem::Loaded() {
  TComponent::Loaded();
  if (TBasicAction* A = Action()) {
    ActionChange(A, true);
  }
}

// These functions serve as the Stored conditions in PublishCommon. A value that matches its linked
// action need not be stored, because ActionChange brings it back on loading; without a link the
// value counts as the item's own.
bool TTBCustomItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TTBCustomItem::IsCheckedStored() const { return !FActionLink || !FActionLink->IsCheckedLinked(); }
bool TTBCustomItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TTBCustomItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TTBCustomItem::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
bool TTBCustomItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TTBCustomItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TTBCustomItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TTBCustomItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

// Gives the action a chance to refresh itself; IsShortCut relies on this before it reads Enabled.
void TTBCustomItem::InitiateAction() {
  if (FActionLink) {
    FActionLink->Update();
  }
}

// Sender is the item being opened. With FromLink it differs from this item, which then only
// supplies the subitems. Opening also counts as a click, except for a combo, whose button part is
// clicked separately.
void TTBCustomItem::DoPopup(TTBCustomItem* Sender, bool FromLink) {
  if (OnPopup) {
    OnPopup(Sender, FromLink);
  }
  if (!FItemStyle.Contains(tbisCombo)) {
    Click();
  }
}

void TTBCustomItem::Click() {
  // A closed menu leaves the screen before the command runs.
  ProcessPaintMessages();
  // Flipped before the handler or action runs, so that they see the new state.
  if (FAutoCheck) {
    SetChecked(!FChecked);
  }
  // The item's own handler wins over the action only if it was set on the item itself. In every
  // other case a linked action is executed, except at design time, and FOnClick is the fallback
  // when there is no link or the action may not run.
  if (!FOnClick || !FActionLink || FClickIsActionExecute) {
    if (!ComponentState().Contains(csDesigning) && FActionLink) {
      FActionLink->Execute(this);
      return;
    }
    if (!FOnClick) {
      return;
    }
  }
  FOnClick(this);
}

// ---- Shortcuts and hints ----------------------------------------------------------------------------------------

namespace {

// Searches depth first below From, without testing From itself. Topmost receives the direct child
// of From that leads to the match and is left untouched when the match is a direct child. For a
// path File, Recent, Clear searched from the root, it is File. Inner calls get Dummy because only
// the outermost level's child is wanted.
TTBCustomItem* FindShortCut(TTBCustomItem* From, TShortCut AShortCut, TTBCustomItem*& Topmost, int LinkDepth) {
  TTBCustomItem* Source = From->SubitemSource();
  if (Source != From) {
    // Counts links followed, not levels, and is passed by value, so each branch has its own count.
    // The 26th link on a path gives up, which ends the search when items link to each other in a
    // ring.
    if (++LinkDepth > 25) {
      return nullptr;
    }
  }
  for (int I = 0; I < Source->Count(); ++I) {
    TTBCustomItem* Sub = Source->Items(I);
    if (Sub->ShortCut() == AShortCut) {
      return Sub;
    }
    TTBCustomItem* Dummy = nullptr;
    if (TTBCustomItem* Found = FindShortCut(Sub, AShortCut, Dummy, LinkDepth)) {
      Topmost = Sub;
      return Found;
    }
  }
  return nullptr;
}

}  // namespace

TTBCustomItem* TTBCustomItem::FindItemWithShortCut(TShortCut AShortCut, TTBCustomItem*& ATopmostParent) {
  ATopmostParent = nullptr;
  // Zero stands for no shortcut and would match the first item that has none.
  if (AShortCut == 0) {
    return nullptr;
  }
  return FindShortCut(this, AShortCut, ATopmostParent, 0);
}

// Walks towards the item bound to the key as if each submenu on the way were being opened, so that
// popup handlers can update their items before the click. Returns true once the match has been
// clicked, even if its handler threw, and false if no item has the key or one on the path is
// disabled.
bool TTBCustomItem::IsShortCut(TWMKey& Message) {
  const TShortCut SC = ::ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
  if (!IsShortCutBound(SC)) {
    return false;
  }
  for (;;) {
    TTBCustomItem* Topmost = nullptr;
    if (!FindItemWithShortCut(SC, Topmost)) {
      return false;
    }
    TTBCustomItem* K = this;
    bool Restart = false;
    while (!Restart) {
      // Tested at each level, so a disabled submenu blocks the shortcuts below it.
      if (!K->Enabled()) {
        return false;
      }
      TTBCustomItem* Source = K->SubitemSource();
      if (!ComponentState().Contains(csDesigning)) {
        // Actions are refreshed before Enabled is read on the next level or on the match.
        for (int I = 0; I < Source->Count(); ++I) {
          Source->Items(I)->InitiateAction();
        }
      }
      // An embedded group has no popup of its own, so the walk passes through it without raising
      // the event.
      if (!K->FItemStyle.Contains(tbisEmbeddedGroup)) {
        try {
          // When the subitems come from another item, that item's popup handler runs first, with K
          // as sender, and K's own follows.
          if (Source != K) {
            Source->DoPopup(K, true);
          }
          K->DoPopup(K, false);
        } catch (...) {
          HandleAppException(K);
        }
      }
      TTBCustomItem* Next = nullptr;
      // Searched again because a popup handler may have changed the tree. Null means the match is
      // gone from K, and the walk starts over from this item. A non-null Next is the child to
      // enter; otherwise the match sits directly in K and can be clicked.
      TTBCustomItem* Found = K->FindItemWithShortCut(SC, Next);
      if (!Found) {
        Restart = true;
      } else if (Next) {
        K = Next;
      } else {
        if (!Found->Enabled()) {
          return false;
        }
        try {
          Found->Click();
        } catch (...) {
          HandleAppException(Found);
        }
        return true;
      }
    }
  }
}

// Text after a tab in the caption takes precedence over the real shortcut: "Open\tF3" shows F3
// whatever FShortCut holds.
std::string TTBCustomItem::GetShortCutText() {
  const std::size_t Tab = FCaption.find('\t');
  if (Tab != std::string::npos) {
    return FCaption.substr(Tab + 1);
  }
  return FShortCut ? ShortCutToText(FShortCut) : std::string();
}

std::string TTBCustomItem::GetHintText() {
  // Keeps the part before the bar: "Save|Saves the file" gives "Save". Without a bar, find returns
  // npos and the whole hint is kept.
  std::string Result = FHint.substr(0, FHint.find('|'));
  if (Result.empty() || !FActionLink) {
    return Result;
  }
  if (auto* A = Custom(FActionLink->Action())) {
    std::string H = Result;
    // The application shows shortcuts in hints (the class library's default; the layer has no switch for it).
    if (A->DoHint(H) && A->ShortCut() != 0) {
      // Gives, for example, "Save (Ctrl+S)".
      Result = H + " (" + ShortCutToText(A->ShortCut()) + ")";
    }
  }
  return Result;
}

// ---- Item kinds -------------------------------------------------------------------------------------------------

TTBGroupItem::TTBGroupItem(TComponent* AOwner) : TTBCustomItem(AOwner) {
  FItemStyle.Include(tbisEmbeddedGroup);
  FItemStyle.Include(tbisSubitemsEditable);
}

TTBSubmenuItem::TTBSubmenuItem(TComponent* AOwner) : TTBCustomItem(AOwner) {
  FItemStyle.Include(tbisSubmenu);
  FItemStyle.Include(tbisSubitemsEditable);
}

// As a combo the item has separate button and arrow parts, and DoPopup no longer clicks it.
void TTBSubmenuItem::SetDropdownCombo(bool Value) {
  if (Value != DropdownCombo()) {
    if (Value) {
      FItemStyle.Include(tbisCombo);
    } else {
      FItemStyle.Exclude(tbisCombo);
    }
    Change(true);
  }
}

TTBSeparatorItem::TTBSeparatorItem(TComponent* AOwner) : TTBCustomItem(AOwner) {
  FItemStyle -= TTBItemStyle{tbisSelectable, tbisRedrawOnSelChange, tbisRedrawOnMouseOverChange};
  // tbisClicksTransparent makes the viewer's MouseUp return without choosing the item.
  FItemStyle += TTBItemStyle{tbisSeparator, tbisClicksTransparent};
}

void TTBSeparatorItem::SetBlank(bool Value) {
  if (Value != FBlank) {
    FBlank = Value;
    Change(false);
  }
}

TTBItemViewerClass TTBSeparatorItem::GetItemViewerClass(TTBView* AView) {
  (void)AView;
  return &TTBSeparatorItemViewer::Create;
}

TTBControlItem::TTBControlItem(TComponent* AOwner) : TTBCustomItem(AOwner) {
  FItemStyle.Exclude(tbisSelectable);
  FItemStyle.Include(tbisClicksTransparent);
}

TTBControlItem::TTBControlItem(TComponent* AOwner, TControl* AControl) : TTBControlItem(AOwner) {
  FControl = AControl;
  if (AControl) {
    // Without this notice FControl would dangle after the control is destroyed elsewhere;
    // Notification clears it.
    AControl->FreeNotification(this);
  }
}

TTBControlItem::~TTBControlItem() {
  // The control goes with its item unless the item was told to keep it or a form owns it as its component.
  if (FControl && !DontFreeControl && !FControl->ComponentState().Contains(csAncestor) &&
      !FControl->ComponentState().Contains(csDestroying)) {
    TControl* C = FControl;
    // Cleared before the delete, so that the removal notice finds no match and does not call
    // Change on an item being destroyed.
    FControl = nullptr;
    delete C;
  }
}

void TTBControlItem::SetControl(TControl* Value) {
  if (Value != FControl) {
    ReplaceFreeNotified(FControl, Value);
    Change(true);
  }
}

void TTBControlItem::Notification(TComponent* AComponent, TOperation Operation) {
  TTBCustomItem::Notification(AComponent, Operation);
  // Also leaves the destructor nothing to delete when the control goes first.
  if (Operation == opRemove && AComponent == FControl) {
    FControl = nullptr;
    Change(true);
  }
}

void TBRegisterControlItem() {
  // Initialising a local static runs the lambda once, however often and from whichever thread this
  // is called.
  static const bool Done = [] {
    RegisterClass(TTBControlItem::StaticClass());
    return true;
  }();
  (void)Done;
}

// ---- Published properties ---------------------------------------------------------------------------------------

namespace {

// A template, so that the member pointers are formed on the published class itself. Default names
// the value that need not be written, and Stored holds back values that still follow the action.
template <class C> void PublishCommon(TPublisher<C>& P) {
  P.Property("Action", &C::Action, &C::SetAction);
  P.Property("AutoCheck", &C::AutoCheck, &C::SetAutoCheck).Default(false);
  P.Property("Caption", &C::Caption, &C::SetCaption).Stored(&C::IsCaptionStored);
  P.Property("Checked", &C::Checked, &C::SetChecked).Default(false).Stored(&C::IsCheckedStored);
  P.Property("DisplayMode", &C::DisplayMode, &C::SetDisplayMode).Default(nbdmDefault);
  P.Property("Enabled", &C::Enabled, &C::SetEnabled).Default(true).Stored(&C::IsEnabledStored);
  P.Property("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0);
  P.Property("HelpContext", &C::HelpContext, &C::SetHelpContext).Default(0).Stored(&C::IsHelpContextStored);
  P.Property("Hint", &C::Hint, &C::SetHint).Stored(&C::IsHintStored);
  P.Property("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1).Stored(&C::IsImageIndexStored);
  P.Property("Images", &C::Images, &C::SetImages);
  P.Property("InheritOptions", &C::InheritOptions, &C::SetInheritOptions).Default(true);
  P.Property("MaskOptions", &C::MaskOptions, &C::SetMaskOptions).Default(TTBItemOptions{});
  P.Property("Options", &C::Options, &C::SetOptions).Default(TTBItemOptions{});
  P.Property("ShortCut", &C::ShortCut, &C::SetShortCut).Default(0).Stored(&C::IsShortCutStored);
  P.Property("Visible", &C::Visible, &C::SetVisible).Default(true).Stored(&C::IsVisibleStored);
  P.Property("OnClick", &C::OnClick, &C::SetOnClick).Stored(&C::IsOnClickStored);
}

}  // namespace

void TTBItem::Publish(TMetaClass& Meta) {
  TPublisher<TTBItem> P(Meta);
  PublishCommon(P);
  // OnSelect is a field, so the same member pointer serves for reading and writing.
  P.Property("OnSelect", &TTBItem::OnSelect, &TTBItem::OnSelect);
}

// Does not use PublishCommon, so a group has no published caption, action, shortcut or click
// handler.
void TTBGroupItem::Publish(TMetaClass& Meta) {
  TPublisher<TTBGroupItem> P(Meta);
  P.Property("InheritOptions", &TTBGroupItem::InheritOptions, &TTBGroupItem::SetInheritOptions).Default(true);
  P.Property("LinkSubitems", &TTBGroupItem::LinkSubitems, &TTBGroupItem::SetLinkSubitems);
  P.Property("MaskOptions", &TTBGroupItem::MaskOptions, &TTBGroupItem::SetMaskOptions).Default(TTBItemOptions{});
  P.Property("Options", &TTBGroupItem::Options, &TTBGroupItem::SetOptions).Default(TTBItemOptions{});
}

void TTBSubmenuItem::Publish(TMetaClass& Meta) {
  TPublisher<TTBSubmenuItem> P(Meta);
  PublishCommon(P);
  P.Property("DropdownCombo", &TTBSubmenuItem::DropdownCombo, &TTBSubmenuItem::SetDropdownCombo).Default(false);
  P.Property("LinkSubitems", &TTBSubmenuItem::LinkSubitems, &TTBSubmenuItem::SetLinkSubitems);
  P.Property("SubMenuImages", &TTBSubmenuItem::SubMenuImages, &TTBSubmenuItem::SetSubMenuImages);
  P.Property("OnPopup", &TTBSubmenuItem::OnPopup, &TTBSubmenuItem::OnPopup);
  P.Property("OnSelect", &TTBSubmenuItem::OnSelect, &TTBSubmenuItem::OnSelect);
}

void TTBSeparatorItem::Publish(TMetaClass& Meta) {
  TPublisher<TTBSeparatorItem> P(Meta);
  P.Property("Blank", &TTBSeparatorItem::Blank, &TTBSeparatorItem::SetBlank).Default(false);
  P.Property("Hint", &TTBSeparatorItem::Hint, &TTBSeparatorItem::SetHint);
  P.Property("Visible", &TTBSeparatorItem::Visible, &TTBSeparatorItem::SetVisible).Default(true);
}

void TTBControlItem::Publish(TMetaClass& Meta) {
  TPublisher<TTBControlItem> P(Meta);
  P.Property("Control", &TTBControlItem::Control, &TTBControlItem::SetControl);
}
