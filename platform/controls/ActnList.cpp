// Actions, their links and action lists.
#include "platform/controls/ActnList.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstdint>

// Runs commands that menu items and controls share, and keeps those clients in step with them. A
// property setter on an action pushes the value through each registered link, then calls Change,
// which fires OnChange and every link's Change. Execution runs down a chain that stops at the
// first taker: the list's handler, the action's own handler, then the forms through
// DispatchActionToForms. The list's state gates this chain and decides whether a new Enabled value
// applies at once or is held back. Links, actions and lists point at each other without counting
// references, so each detaches itself before it goes.
Z_IMPLEMENT_CLASS(TBasicActionLink, TObject)
Z_IMPLEMENT_CLASS(TActionLink, TBasicActionLink)
Z_IMPLEMENT_CLASS(TBasicAction, TComponent)
Z_IMPLEMENT_CLASS_PUBLISHED(TContainedAction, TBasicAction, TContainedAction::Publish)
Z_IMPLEMENT_CLASS(TCustomAction, TContainedAction)
Z_IMPLEMENT_CLASS_PUBLISHED(TAction, TCustomAction, TAction::Publish)
Z_IMPLEMENT_CLASS(TCustomActionList, TComponent)
Z_IMPLEMENT_CLASS_PUBLISHED(TActionList, TCustomActionList, TActionList::Publish)

// ---- TBoundShortCut ----------------------------------------------------------------------------------------------

namespace {
// How many live holders each shortcut code has. Plain static storage: holders freed at exit find it intact.
std::uint32_t BoundShortCuts[0x10000];
}  // namespace

TBoundShortCut::~TBoundShortCut() {
  if (FValue != 0) {
    --BoundShortCuts[FValue];
  }
}

// The old code is released before FValue is overwritten, because FValue is the only record of
// which counter this holder raised. Going from 65 to 66 lowers slot 65 and raises slot 66; going
// to 0 only lowers. The copy constructor comes through here too, so a copy counts as a holder of
// its own.
TBoundShortCut& TBoundShortCut::operator=(TShortCut Value) {
  if (Value != FValue) {
    if (FValue != 0) {
      --BoundShortCuts[FValue];
    }
    FValue = Value;
    if (FValue != 0) {
      ++BoundShortCuts[FValue];
    }
  }
  return *this;
}

// Code 0 means no shortcut and is never counted. The table has 0x10000 slots, one for each 16-bit
// code, so the index needs no range check.
bool IsShortCutBound(TShortCut Code) { return Code != 0 && BoundShortCuts[Code] != 0; }

// ---- TBasicActionLink -------------------------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  if (FAction) {
    FAction->UnRegisterChanges(this);
  }
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) {
    return false;
  }
  TBasicAction* Action = FAction;
  Action->SetActionComponent(AComponent);
  // The action may be freed by its own handler; the free notification then cleared the link.
  struct TReset {
    TBasicActionLink* Link;
    ~TReset() {
      if (Link->FAction) {
        Link->FAction->SetActionComponent(nullptr);
      }
    }
  } Reset{this};
  // The result is computed before Reset's destructor runs, so handlers see the ActionComponent for
  // the whole call, and it is cleared even when a handler throws.
  return Action->Execute();
}

bool TBasicActionLink::Update() { return FAction ? FAction->Update() : false; }

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) {
    return;
  }
  // The link leaves the old action first, so it is never in two client lists at once. Passing null
  // just detaches it.
  if (FAction) {
    FAction->UnRegisterChanges(this);
  }
  FAction = Value;
  if (Value) {
    Value->RegisterChanges(this);
  }
}

void TBasicActionLink::Change() {
  if (OnChange) {
    OnChange(FAction);
  }
}

// ---- TActionLink ------------------------------------------------------------------------------------------------

namespace {
// A null action gives false as well, since dynamic_cast of a null pointer yields null; an unlinked
// client therefore reports no property as linked.
bool IsCustom(TBasicAction* A) { return dynamic_cast<TCustomAction*>(A) != nullptr; }
}  // namespace

bool TActionLink::IsCaptionLinked() { return IsCustom(FAction); }
bool TActionLink::IsCheckedLinked() { return IsCustom(FAction); }
bool TActionLink::IsEnabledLinked() { return IsCustom(FAction); }
bool TActionLink::IsGroupIndexLinked() { return IsCustom(FAction); }
bool TActionLink::IsHelpContextLinked() { return IsCustom(FAction); }
bool TActionLink::IsHintLinked() { return IsCustom(FAction); }
bool TActionLink::IsImageIndexLinked() { return IsCustom(FAction); }
bool TActionLink::IsShortCutLinked() { return IsCustom(FAction); }
bool TActionLink::IsVisibleLinked() { return IsCustom(FAction); }

// ---- TBasicAction -----------------------------------------------------------------------------------------------

void TBasicAction::BeforeDestruction() {
  // Each pass removes the last client and nulls that link's FAction, so a link that outlives the
  // action finds no action in Execute, Update and its destructor instead of a dangling pointer.
  while (!FClients.empty()) {
    UnRegisterChanges(FClients.back());
  }
  SetActionComponent(nullptr);
  TComponent::BeforeDestruction();
}

bool TBasicAction::Execute() {
  if (FOnExecute) {
    FOnExecute(this);
    return true;
  }
  return false;
}

bool TBasicAction::Update() {
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

namespace {
std::size_t AllLinkedClients = 0;  // the entries of every action's FClients
}  // namespace

std::size_t TBasicAction::LinkedClients() { return AllLinkedClients; }

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  Value->FAction = this;
  FClients.push_back(Value);
  ++AllLinkedClients;
}

// A link that is not registered here is left alone, its FAction included. The count drops only
// when an entry is really erased, which keeps AllLinkedClients equal to the sum of the client
// lists.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  auto It = std::find(FClients.begin(), FClients.end(), Value);
  if (It != FClients.end()) {
    FClients.erase(It);
    --AllLinkedClients;
    Value->FAction = nullptr;
  }
}

void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) {
    return;
  }
  ReplaceFreeNotified(FActionComponent, Value);
}

// There is no comparison with the old handler, so every call pushes to the links and fires Change.
// The loop walks a copy of FClients because a link may register or unregister while it is being
// called, which would invalidate iterators of the vector itself.
void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
  for (auto* L : std::vector<TBasicActionLink*>(FClients)) {
    L->SetOnExecute(Value);
  }
  FOnExecute = Value;
  Change();
}

void TBasicAction::Change() {
  if (OnChange) {
    OnChange(this);
  }
  for (auto* L : std::vector<TBasicActionLink*>(FClients)) {
    L->Change();
  }
}

// Clears the pointer when the component that started the action is freed while the action still
// runs, for example a menu item deleted by the handler.
void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) {
    FActionComponent = nullptr;
  }
}

// ---- TContainedAction -------------------------------------------------------------------------------------------

void TContainedAction::Publish(TMetaClass& Meta) {
  TPublisher<TContainedAction> P(Meta);
  P.Property("Category", &TContainedAction::Category, &TContainedAction::Category);
}

void TContainedAction::BeforeDestruction() {
  SetActionList(nullptr);
  TBasicAction::BeforeDestruction();
}

bool TContainedAction::Suspended() const { return FActionList && FActionList->State() != asNormal; }

bool TContainedAction::Execute() {
  if (Suspended()) {
    return false;
  }
  // Short-circuiting sets the priority: when the list's handler sets Handled, neither the action's
  // own OnExecute nor the forms are asked. An assigned OnExecute always counts as handled, so the
  // forms see only actions without one.
  return (FActionList && FActionList->ExecuteAction(this)) || TBasicAction::Execute() ||
         DispatchActionToForms(CM_ACTIONEXECUTE, this);
}

bool TContainedAction::Update() {
  if (Suspended()) {
    return false;
  }
  return (FActionList && FActionList->UpdateAction(this)) || TBasicAction::Update() ||
         DispatchActionToForms(CM_ACTIONUPDATE, this);
}

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) {
    return;
  }
  if (FActionList) {
    FActionList->RemoveAction(this);
  }
  if (Value) {
    Value->AddAction(this);
  }
}

int TContainedAction::Index() const {
  if (!FActionList) {
    return -1;
  }
  auto& V = FActionList->FActions;
  return static_cast<int>(std::find(V.begin(), V.end(), this) - V.begin());
}

void TContainedAction::SetIndex(int Value) {
  if (!FActionList) {
    return;
  }
  auto& V = FActionList->FActions;
  const int Cur = Index();
  // The action is in V, so V is not empty and the upper bound is at least 0. The target index
  // counts positions after the removal: in A, B, C, moving A to 5 clamps to 2, the erase leaves B,
  // C, and the insert gives B, C, A.
  Value = std::clamp(Value, 0, static_cast<int>(V.size()) - 1);
  if (Cur == Value) {
    return;
  }
  V.erase(V.begin() + Cur);
  V.insert(V.begin() + Value, this);
}

TComponent* TContainedAction::GetParentComponent() {
  return FActionList ? FActionList : TBasicAction::GetParentComponent();
}

void TContainedAction::SetParentComponent(TComponent* AParent) {
  if (auto* List = dynamic_cast<TCustomActionList*>(AParent)) {
    SetActionList(List);
  }
}

void TContainedAction::ReadState(TReader* Reader) {
  TBasicAction::ReadState(Reader);
  if (auto* List = dynamic_cast<TCustomActionList*>(Reader->Parent())) {
    SetActionList(List);
  }
}

// ---- TCustomAction ----------------------------------------------------------------------------------------------

template <class F> void TCustomAction::ForEachLink(F Fn) {
  for (auto* L : std::vector<TBasicActionLink*>(FClients)) {
    if (auto* Link = dynamic_cast<TActionLink*>(L)) {
      Fn(Link);
    }
  }
}

bool TCustomAction::Execute() {
  if (Suspended()) {
    return false;
  }
  // Update runs first because its handlers, or DispatchActionToForms when nobody answers, may
  // change Enabled, and the tests below must use the fresh value.
  Update();
  // With GroupIndex 0 a checked action toggles off; with GroupIndex 3 it stays checked, as a radio
  // item does, and only an unchecked one changes. FEnabled is read again below because SetChecked
  // calls links and handlers that may disable the action.
  if (FEnabled && FAutoCheck && (!FChecked || FGroupIndex == 0)) {
    SetChecked(!FChecked);
  }
  return FEnabled && TContainedAction::Execute();
}

bool TCustomAction::DoHint(std::string& HintStr) {
  bool CanShow = true;
  if (OnHint) {
    OnHint(HintStr, CanShow);
  }
  return CanShow;
}

// The links receive Value before the field holds it, so a link that reads the property back during
// the push still sees the old value. Change comes last, when the new value is in place. Most
// setters below keep this order.
void TCustomAction::SetAutoCheck(bool Value) {
  if (Value != FAutoCheck) {
    ForEachLink([&](TActionLink* L) { L->SetAutoCheck(Value); });
    FAutoCheck = Value;
    Change();
  }
}

void TCustomAction::SetCaption(const std::string& Value) {
  if (Value != FCaption) {
    ForEachLink([&](TActionLink* L) { L->SetCaption(Value); });
    FCaption = Value;
    Change();
  }
}

// FChecking makes nested calls on the same action return at once, so a client that reports its new
// check state back while being updated does not start a second round. In group 2 with A checked,
// checking B pushes true to B's links, stores it, then calls A's SetChecked(false). That call
// cannot cascade, because the group loop runs only for an action that has become checked.
void TCustomAction::SetChecked(bool Value) {
  if (FChecking || Value == FChecked) {
    return;
  }
  FChecking = true;
  const TScopeGuard Checked([this] { FChecking = false; });
  ForEachLink([&](TActionLink* L) { L->SetChecked(Value); });
  FChecked = Value;
  if (FGroupIndex > 0 && FChecked && FActionList) {
    for (auto* A : std::vector<TContainedAction*>(FActionList->FActions)) {
      auto* Other = dynamic_cast<TCustomAction*>(A);
      if (Other && Other != this && Other->FGroupIndex == FGroupIndex) {
        Other->SetChecked(false);
      }
    }
  }
  Change();
}

// While the list is not in asNormal the value is only remembered: Enabled, the links and OnChange
// stay untouched until SetState returns to asNormal. SetState itself uses ApplyEnabled to get past
// this gate.
void TCustomAction::SetEnabled(bool Value) {
  if (FActionList && FActionList->State() != asNormal) {
    FSavedEnabled = Value;
    FHasSaved = true;
    return;
  }
  ApplyEnabled(Value);
}

void TCustomAction::ApplyEnabled(bool Value) {
  if (Value == FEnabled) {
    return;
  }
  ForEachLink([&](TActionLink* L) { L->SetEnabled(Value); });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) {
    return;
  }
  // Stored before the push, unlike the other properties, so links that read GroupIndex back
  // already see the new group.
  FGroupIndex = Value;
  ForEachLink([&](TActionLink* L) { L->SetGroupIndex(Value); });
  // Joining a group while checked unchecks the other members.
  if (FChecked && FGroupIndex > 0 && FActionList) {
    for (auto* A : std::vector<TContainedAction*>(FActionList->FActions)) {
      auto* Other = dynamic_cast<TCustomAction*>(A);
      if (Other && Other != this && Other->FGroupIndex == FGroupIndex) {
        Other->SetChecked(false);
      }
    }
  }
  Change();
}

void TCustomAction::SetHelpContext(THelpContext Value) {
  if (Value != FHelpContext) {
    ForEachLink([&](TActionLink* L) { L->SetHelpContext(Value); });
    FHelpContext = Value;
    Change();
  }
}

void TCustomAction::SetHint(const std::string& Value) {
  if (Value != FHint) {
    ForEachLink([&](TActionLink* L) { L->SetHint(Value); });
    FHint = Value;
    Change();
  }
}

void TCustomAction::SetImageIndex(TImageIndex Value) {
  if (Value != FImageIndex) {
    ForEachLink([&](TActionLink* L) { L->SetImageIndex(Value); });
    FImageIndex = Value;
    Change();
  }
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (Value != FShortCut) {
    ForEachLink([&](TActionLink* L) { L->SetShortCut(Value); });
    FShortCut = Value;
    Change();
  }
}

void TCustomAction::SetVisible(bool Value) {
  if (Value != FVisible) {
    ForEachLink([&](TActionLink* L) { L->SetVisible(Value); });
    FVisible = Value;
    Change();
  }
}

void TAction::Publish(TMetaClass& Meta) {
  TPublisher<TAction> P(Meta);
  // The defaults given here equal the member initialisers in the class; change both together, or a
  // property left at its default would no longer match what a new action starts with.
  P.Property("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(false);
  P.Property("Caption", &TAction::Caption, &TAction::SetCaption);
  P.Property("Checked", &TAction::Checked, &TAction::SetChecked).Default(false);
  P.Property("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
  P.Property("GroupIndex", &TAction::GroupIndex, &TAction::SetGroupIndex).Default(0);
  P.Property("HelpContext", &TAction::HelpContext, &TAction::SetHelpContext).Default(0);
  P.Property("Hint", &TAction::Hint, &TAction::SetHint);
  P.Property("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  P.Property("ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
  P.Property("Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
  P.Property("OnExecute", &TAction::OnExecute, &TAction::SetOnExecute);
  P.Property("OnHint", &TAction::OnHint, &TAction::OnHint);
  P.Property("OnUpdate", &TAction::OnUpdate, &TAction::OnUpdate);
}

// ---- TCustomActionList ------------------------------------------------------------------------------------------

void TCustomActionList::BeforeDestruction() {
  // The list frees the actions still in it (their owner hears of it as usual).
  while (!FActions.empty()) {
    TContainedAction* A = FActions.back();
    // An action already being destroyed is only unlinked, since deleting it again would free it
    // twice. Deleting any other action removes it from FActions through its own BeforeDestruction,
    // so the loop shrinks either way.
    if (A->ComponentState().Contains(csDestroying)) {
      RemoveAction(A);
    } else {
      delete A;
    }
  }
  SetImages(nullptr);
  TComponent::BeforeDestruction();
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) {
    throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  }
  return FActions[static_cast<std::size_t>(Index)];
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool Handled = false;
  if (OnExecute) {
    OnExecute(Action, Handled);
  }
  return Handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool Handled = false;
  if (OnUpdate) {
    OnUpdate(Action, Handled);
  }
  return Handled;
}

bool TCustomActionList::IsShortCut(TWMKey& Message) {
  const TShortCut Key = ::ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
  if (!IsShortCutBound(Key)) {
    return false;
  }
  for (auto* A : std::vector<TContainedAction*>(FActions)) {
    // The first match ends the search even when its Execute returns false, for instance because it
    // is disabled. A later action with the same shortcut is not tried.
    if (auto* C = dynamic_cast<TCustomAction*>(A); C && C->ShortCut() == Key) {
      return C->Execute();
    }
  }
  return false;
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (Value == FImages) {
    return;
  }
  ReplaceFreeNotified(FImages, Value);
  Change();
}

void TCustomActionList::SetState(TActionListState Value) {
  if (Value == FState) {
    return;
  }
  const TActionListState Old = FState;
  // The new state is stored before the actions are touched, so handlers fired by ApplyEnabled see
  // it, and a SetEnabled they make on the way back to asNormal applies directly.
  FState = Value;
  for (auto* A : std::vector<TContainedAction*>(FActions)) {
    auto* C = dynamic_cast<TCustomAction*>(A);
    if (!C) {
      continue;
    }
    if (Value == asSuspendedEnabled) {
      // An action disabled in asNormal saves false here and then shows as enabled; on return to
      // asNormal the saved false is applied again. A SetEnabled(true) made in between replaces the
      // saved value, so the action would then stay enabled.
      if (Old == asNormal) {
        C->FSavedEnabled = C->FEnabled;
        C->FHasSaved = true;
      }
      C->ApplyEnabled(true);
    } else if (Value == asNormal && C->FHasSaved) {
      C->FHasSaved = false;
      C->ApplyEnabled(C->FSavedEnabled);
    }
  }
}

void TCustomActionList::AddAction(TContainedAction* Action) {
  if (!Action || Action->FActionList == this) {
    return;
  }
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
  Change();
}

// Reached both from SetActionList and from the free notification. Actions that are not in the list
// are ignored, so a second call for the same action does nothing.
void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto It = std::find(FActions.begin(), FActions.end(), Action);
  if (It == FActions.end()) {
    return;
  }
  FActions.erase(It);
  Action->FActionList = nullptr;
  Action->RemoveFreeNotification(this);
  Change();
}

void TCustomActionList::Change() {
  if (OnChange && !ComponentState().Contains(csDestroying)) {
    OnChange(this);
  }
}

void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Walks FActions itself, not a copy, so Proc must not add or remove actions. Actions owned by
  // something other than Root are left out.
  for (auto* A : FActions) {
    if (A->Owner() == Root) {
      Proc(A);
    }
  }
}

void TCustomActionList::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* A = dynamic_cast<TContainedAction*>(Child); A && A->FActionList == this) {
    A->SetIndex(Order);
  }
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) {
    return;
  }
  if (AComponent == FImages) {
    FImages = nullptr;
  }
  if (auto* A = dynamic_cast<TContainedAction*>(AComponent)) {
    RemoveAction(A);
  }
}

void TActionList::Publish(TMetaClass& Meta) {
  TPublisher<TActionList> P(Meta);
  P.Property("Images", &TActionList::Images, &TActionList::SetImages);
  P.Property("State", &TActionList::State, &TActionList::SetState).Default(asNormal);
  P.Property("OnChange", &TActionList::OnChange, &TActionList::OnChange);
  P.Property("OnExecute", &TActionList::OnExecute, &TActionList::OnExecute);
  P.Property("OnUpdate", &TActionList::OnUpdate, &TActionList::OnUpdate);
}

// ---- Dispatch to the forms --------------------------------------------------------------------------------------

namespace {

bool ApplyToTarget(UINT Msg, TBasicAction* Action, TControl* Target) {
  if (!Target || !Action->HandlesTarget(Target)) {
    return false;
  }
  if (Msg == CM_ACTIONEXECUTE) {
    Action->ExecuteTarget(Target);
  } else {
    Action->UpdateTarget(Target);
  }
  return true;
}

// Searches depth first, trying each control before its children. An invisible container is skipped
// with everything inside it, and the first control that accepts the action ends the search.
bool TraverseClients(UINT Msg, TBasicAction* Action, TWinControl* Container) {
  for (int I = 0; I < Container->ControlCount(); ++I) {
    TControl* C = Container->Controls(I);
    if (!C->Visible()) {
      continue;
    }
    if (ApplyToTarget(Msg, Action, C)) {
      return true;
    }
    if (auto* W = dynamic_cast<TWinControl*>(C); W && TraverseClients(Msg, Action, W)) {
      return true;
    }
  }
  return false;
}

bool FormHandles(UINT Msg, TBasicAction* Action, TCustomForm* Form) {
  if (!Form) {
    return false;
  }
  // A result of exactly 1 means the form took the message; any other value lets the search go on
  // to the active control, the form and its children.
  if (Form->Perform(Msg, 0, reinterpret_cast<LPARAM>(Action)) == 1) {
    return true;
  }
  return ApplyToTarget(Msg, Action, Form->ActiveControl()) || ApplyToTarget(Msg, Action, Form) ||
         TraverseClients(Msg, Action, Form);
}

}  // namespace

bool DispatchActionToForms(UINT Msg, TBasicAction* Action) {
  bool Result = false;
  TApplication* App = Application;
  if (App->HandleAllocated() && SendMessage(App->Handle(), Msg, 0, reinterpret_cast<LPARAM>(Action)) == 1) {
    Result = true;
  }
  if (!Result) {
    TCustomForm* Form = Screen->ActiveForm();
    TCustomForm* Main = App->MainForm();
    // The main form is asked only when it differs from the active one, so it does not get the same
    // action twice. FormHandles accepts null, which covers having no active form.
    Result = FormHandles(Msg, Action, Form) || (Main != Form && FormHandles(Msg, Action, Main));
  }
  if (!Result) {
    // Runs for update and execute messages alike. An action that has OnExecute is already enabled
    // here, so setting it again changes nothing; one without it becomes disabled, and its clients
    // with it.
    if (auto* C = dynamic_cast<TCustomAction*>(Action); C && C->Enabled() && C->DisableIfNoHandler) {
      C->SetEnabled(static_cast<bool>(C->OnExecute()));
    }
  }
  return Result;
}
