// The verb dispatcher and the assign-verb procedures of menu items, speed buttons and buttons.
#include "suitebase/Verbs.h"
#include "suitebase/Dcvcllib.h"

#include "platform/controls/Buttons.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "suitebase/Notifiers.h"

namespace Dccommon {

// Connects named verbs to controls and pushes each verb's state and click handler onto its
// control. An item resolves its verb name to state and execute procedures, and its component's
// class to an assign procedure; the assign procedure then reads the state back from the item. The
// dispatcher owns the items and reacts to broadcasts, either resolving verbs again or only
// refreshing states. Components that are being removed are unbound first, so that no item keeps a
// dangling pointer.
Z_IMPLEMENT_CLASS_PUBLISHED(TVerbListItem, ZEZNamedItem, TVerbListItem::Publish)
Z_IMPLEMENT_CLASS(TVerbList, ZEZNamedItems)
Z_IMPLEMENT_CLASS_PUBLISHED(TVerbDispatcher, TComponent, TVerbDispatcher::Publish)

namespace {

// The handler holds a bare pointer to the item, so it must be taken off the control before the
// item dies. A releasing item therefore yields an empty handler, which clears the old one when
// assigned.
TNotifyEvent ClickOf(TVerbListItem* Item) {
  if (Item->Releasing()) {
    return {};
  }
  return [Item](TObject* Sender) { Item->VerbOnClick(Sender); };
}

void AssignMenuItem(TComponent* Component, TVerbListItem* Item) {
  // The cast is unchecked: this procedure may be registered only for TMenuItem and classes derived
  // from it.
  auto* M = static_cast<TMenuItem*>(Component);
  const bool Visible = Item->State().Contains(Dorazori::vsVisible);
  if (M->Visible() != Visible) {
    M->SetVisible(Visible);
  }
  M->SetEnabled(Item->State().Contains(Dorazori::vsEnabled));
  M->SetChecked(Item->State().Contains(Dorazori::vsChecked));
  M->SetOnClick(ClickOf(Item));
}

void AssignControl(TComponent* Component, TVerbListItem* Item) {
  auto* C = static_cast<TControl*>(Component);
  C->SetVisible(Item->State().Contains(Dorazori::vsVisible));
  C->SetEnabled(Item->State().Contains(Dorazori::vsEnabled));
  C->OnClick = ClickOf(Item);
}

void RegisterBuiltIns() {
  // The static initializer runs once per process, however many dispatchers are created.
  static const bool Done = [] {
    RegisterAssignVerbProc(TMenuItem::StaticClass(), &AssignMenuItem);
    RegisterAssignVerbProc(TSpeedButton::StaticClass(), &AssignControl);
    RegisterAssignVerbProc(TButton::StaticClass(), &AssignControl);
    return true;
  }();
  (void)Done;
}

}  // namespace

void RegisterAssignVerbProc(TClass ComponentClass, TAssignVerbProc Proc) {
  // The procedure is stored as an untyped pointer; GetAssignVerbProc casts it back, so both must
  // agree on the TAssignVerbProc signature.
  Dorazori::RegisterClassExt(ComponentClass, {"AssignVerb", "AssignVerb.VerbProc"},
                             {Variant("AssignVerb"), Dorazori::ProcVariant(reinterpret_cast<void*>(Proc))});
}

TAssignVerbProc GetAssignVerbProc(TClass ComponentClass) {
  Dorazori::TObjectParamListItem* Item =
      Dorazori::GetItemInherited(ComponentClass, {"AssignVerb"}, {Variant("AssignVerb")});
  return Item ? reinterpret_cast<TAssignVerbProc>(Item->GetParamByName("AssignVerb.VerbProc").AsPointer()) : nullptr;
}

// ---- Items -------------------------------------------------------------------------------------------------------

void TVerbListItem::Publish(TMetaClass& Meta) {
  TPublisher<TVerbListItem> P(Meta);
  P.Property("VerbComp", &TVerbListItem::VerbComp, &TVerbListItem::SetVerbComp);
  P.Property("VerbName", &TVerbListItem::VerbName, &TVerbListItem::SetVerbName);
}

TVerbListItem::~TVerbListItem() = default;

// Must set FReleasing before UpdateControl, which then applies an empty state: the built-in
// procedures hide and disable the control and clear its click handler. A component already being
// destroyed is not touched.
void TVerbListItem::BeforeDestruction() {
  // The control loses its click handler with the item.
  FState = Dorazori::TVerbStates{};
  FReleasing = true;
  if (FVerbComp && !FVerbComp->ComponentState().Contains(csDestroying)) {
    FStateApplied = false;
    UpdateControl();
  }
  ZEZNamedItem::BeforeDestruction();
}

TComponent* TVerbListItem::Owner() const {
  auto* Items = dynamic_cast<Vivaridiriz::TCustomDCNamedItems*>(Collection());
  return Items ? Items->OwnerComponent() : nullptr;
}

// Component "Button1" with verb "Save" shows as "Button1 - Save"; without a component the verb
// name stands alone, and without either the inherited name is used.
std::string TVerbListItem::GetDisplayName() {
  if (FVerbComp) {
    return FVerbComp->Name() + " - " + FVerbName;
  }
  return FVerbName.empty() ? ZEZNamedItem::GetDisplayName() : FVerbName;
}

void TVerbListItem::SetVerbName(const std::string& Value) {
  // Trimming comes before the comparison, so changing "Save" to " Save " does not resolve the verb
  // again.
  const std::string Trimmed = Trim(Value);
  if (Trimmed != FVerbName) {
    FVerbName = Trimmed;
    UpdateVerbObject();
  }
}

void TVerbListItem::SetVerbComp(TComponent* Value) {
  if (Value != FVerbComp) {
    FVerbComp = Value;
    if (Value && Owner()) {
      // Asks the component to tell the owner when it is freed; the dispatcher's Notification then
      // unbinds this item.
      Value->FreeNotification(Owner());
    }
    UpdateVerbObject();
  }
}

void TVerbListItem::UpdateVerbObject() {
  // At design time nothing is resolved, so FAssign stays null and the edited component keeps its
  // own settings.
  if (Owner() && Owner()->ComponentState().Contains(csDesigning)) {
    return;
  }
  // Old pointers go first: if the verb can no longer be found, a click finds FExecute null and
  // does nothing instead of calling a procedure that may be gone.
  FGetState = nullptr;
  FExecute = nullptr;
  FAssign = nullptr;
  if (FVerbName.empty() || !FVerbComp) {
    return;
  }
  const TAssignVerbProc Assign = GetAssignVerbProc(FVerbComp->ClassType());
  Dorazori::TVerbGetStateProc GetState = nullptr;
  Dorazori::TVerbExecuteProc Execute = nullptr;
  Dorazori::TObjectParamListItem* Verb = Dorazori::GetVerbProcAddr(FVerbName, GetState, Execute);
  if (Assign && Verb) {
    FGetState = GetState;
    FExecute = Execute;
    FGroup = Verb->Group;
    FAssign = Assign;
    // A new binding has to reach the control even if its state equals the one last applied.
    FStateApplied = false;
    UpdateControl();
  }
}

void TVerbListItem::UpdateControl() {
  if (!FAssign || !FVerbComp) {
    return;
  }
  // A verb without a state procedure counts as visible, enabled and unchecked; a state procedure
  // starts from that same default.
  Dorazori::TVerbStates State =
      FReleasing ? Dorazori::TVerbStates{} : Dorazori::TVerbStates{Dorazori::vsVisible, Dorazori::vsEnabled};
  if (FGetState && !FReleasing) {
    FGetState(State);
  }
  if (!FStateApplied || State != FState || FReleasing) {
    // FState must be stored before the call, because the assign procedure reads it through
    // State(). If the state goes from visible and enabled to visible only, the control is disabled
    // once, and later equal results skip the call.
    FState = State;
    FStateApplied = true;
    FAssign(FVerbComp, this);
  }
}

void TVerbListItem::VerbOnClick(TObject*) {
  if (!FExecute) {
    return;
  }
  Dorazori::IDEBeginUpdate();
  // The guard closes the update bracket even when the verb throws.
  TScopeGuard EndUpdate([] { Dorazori::IDEEndUpdate(); });
  FExecute();
}

// ---- The dispatcher ----------------------------------------------------------------------------------------------

TVerbDispatcher::TVerbDispatcher(TComponent* AOwner)
    : TComponent(AOwner), FVerbList(std::make_unique<TVerbList>(this)) {
  RegisterBuiltIns();
  Dorazori::RegisterNotifier(this);
  Dorazori::InitIDENotifier();
}

TVerbDispatcher::~TVerbDispatcher() {
  // Unregistering comes first, so that no broadcast arrives while the list is going. The items are
  // then released while the component base still exists, and Notification checks for the null
  // list.
  Dorazori::UnregisterNotifier(this);
  FVerbList.reset();
}

void TVerbDispatcher::Publish(TMetaClass& Meta) {
  TPublisher<TVerbDispatcher> P(Meta);
  P.Property("VerbList", &TVerbDispatcher::VerbList, &TVerbDispatcher::SetVerbList);
  P.Property("Version", &TVerbDispatcher::Version, &TVerbDispatcher::SetVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
}

void TVerbDispatcher::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // A newly loaded package may supply verbs that could not be found before, so all groups are
    // tried; -1 selects them.
    case SM_PACKAGELOADED: UpdateVerbObjects(-1); return;
    case Dorazori::SM_FREEEDITGROUP: UpdateVerbObjects(static_cast<Integer>(Message.WParam)); return;
    // These changes affect only verb states, so the resolved procedures are kept and just queried
    // again.
    case SM_PROPCHANGED:
    case Dorazori::SM_IDECHANGED: UpdateControls(); return;
    default: TComponent::Dispatch(Message); return;
  }
}

void TVerbDispatcher::UpdateControls() {
  const TComponentState S = ComponentState();
  if (Dorazori::IDEUpdateCount() > 0 || S.Contains(csLoading) || S.Contains(csReading) || S.Contains(csDestroying) ||
      S.Contains(csDesigning)) {
    return;
  }
  for (Integer I = 0; I < FVerbList->Count(); ++I) {
    FVerbList->Items(I)->UpdateControl();
  }
}

void TVerbDispatcher::UpdateVerbObjects(Integer DesignGroup) {
  for (Integer I = 0; I < FVerbList->Count(); ++I) {
    if (DesignGroup < 0 || FVerbList->Items(I)->Group() == DesignGroup) {
      FVerbList->Items(I)->UpdateVerbObject();
    }
  }
}

void TVerbDispatcher::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FVerbList) {
    for (Integer I = 0; I < FVerbList->Count(); ++I) {
      // Several items may share one component, so the loop does not stop at the first match.
      // Unbinding keeps the verb name.
      if (FVerbList->Items(I)->VerbComp() == AComponent) {
        FVerbList->Items(I)->Unbind();
      }
    }
  }
}

}  // namespace Dccommon
