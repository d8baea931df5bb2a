// TComponent: ownership, names, notifications and teardown.
#include "platform/classes/Component.h"

#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/TypInfoImpl.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <atomic>

// Implements a tree of components in which each owner deletes what it owns, and keeps other
// components informed when one comes or goes. Insert and Remove only change the links, while
// InsertComponent and RemoveComponent add the name check, the owner's matching field and the
// notifications. Notification passes down the owned tree; components with different owners are
// linked through FFreeNotifies on both sides instead. Teardown tells those linked components
// first, then deletes the owned ones, and leaves the owner last.
Z_IMPLEMENT_CLASS_PUBLISHED(TComponent, TPersistent, TComponent::Publish)

void TComponent::Publish(TMetaClass& Meta) {
  TPublisher<TComponent> P(Meta);
  P.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  P.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

namespace {

// The live components that act on insertions of other components (TComponent::ActOnInsertions).
std::atomic<int> InsertionListeners{0};

// Letters, digits and '_', not starting with a digit (the class library's IsValidIdent).
bool IsValidComponentIdent(const std::string& S) {
  // Must come first, as the code below reads S[0] and starts at begin() + 1.
  if (S.empty()) {
    return false;
  }
  auto IsAlpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (!IsAlpha(S[0])) {
    return false;
  }
  return std::all_of(S.begin() + 1, S.end(), [&](char C) { return IsAlpha(C) || (C >= '0' && C <= '9'); });
}

// An item that is not in the list is ignored, which lets links be dropped from both sides without
// checking which of them still exist.
void RemoveFrom(std::vector<TComponent*>& List, TComponent* Item) {
  auto It = std::find(List.begin(), List.end(), Item);
  if (It != List.end()) {
    List.erase(It);
  }
}
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) {
    // Joins the owner at once; the insertion is announced by AfterConstruction, once this object is whole.
    AOwner->ValidateContainer(this);
    // Comes after the container check, so that a refusal by exception leaves no pointer to this
    // object in the owner's list.
    AOwner->Insert(this);
    if (AOwner->FComponentState.Contains(csDesigning)) {
      SetDesigning(true);
    }
    FInsertPending = true;
  }
}

TComponent::~TComponent() {
  // BeforeDestruction has normally done all of this; it is repeated for a component whose descendant's
  // constructor threw, which C++ tears down without BeforeDestruction.
  TearDown();
}

void TComponent::AfterConstruction() {
  TPersistent::AfterConstruction();
  if (FInsertPending) {
    // Cleared before the call, so the insertion is announced once at most.
    FInsertPending = false;
    if (FOwner != nullptr) {
      FOwner->Notification(this, opInsert);
    }
  }
}

void TComponent::BeforeDestruction() {
  if (!FComponentState.Contains(csDestroying)) {
    // Marks the whole owned tree before anything is torn down, so handlers can already see
    // csDestroying on components that are about to go.
    Destroying();
  }
  // Done here and not left to the destructor, because by then the derived parts are gone and
  // virtual calls no longer reach their overrides.
  TearDown();
  TPersistent::BeforeDestruction();
}

// Can run twice: the second pass finds empty lists and no owner, and does nothing.
void TComponent::TearDown() {
  FComponentState.Include(csDestroying);
  // Tell everyone who asked, last first. Each link is dropped on both sides before the call, so that a
  // Notification override that does not call the inherited one leaves no link to a freed component.
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    Other->RemoveNotification(this);
    Other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner != nullptr) {
    FOwner->RemoveComponent(this);
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* Instance = FComponents.back();
    bool DesigningInline = FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline);
    // A child that others asked to hear about leaves through RemoveComponent, which broadcasts
    // opRemove and clears the owner's field. The others take the short way without any broadcast.
    if (Instance->FComponentState.Contains(csFreeNotification) || DesigningInline) {
      RemoveComponent(Instance);
    } else {
      Remove(Instance);
    }
    // The child is already detached, so its own teardown finds no owner and does not call back
    // into this list.
    delete Instance;
  }
}

void TComponent::Destroying() {
  // The flag doubles as a guard: a subtree that is already marked is not walked again.
  if (!FComponentState.Contains(csDestroying)) {
    FComponentState.Include(csDestroying);
    for (TComponent* C : FComponents) {
      C->Destroying();
    }
  }
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // Unnamed components are never found, so several of them can share an owner, and ValidateRename
  // accepts an empty new name.
  if (AName.empty()) {
    return nullptr;
  }
  for (TComponent* C : FComponents) {
    if (SameText(C->FName, AName)) {
      return C;
    }
  }
  return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) {
    return;
  }
  // Components of one owner hear of each other's removal through the owner; others are linked both ways.
  // A component that is already going takes no new links: they would outlive it.
  bool Going = FComponentState.Contains(csDestroying) || AComponent->FComponentState.Contains(csDestroying);
  if ((FOwner == nullptr || AComponent->FOwner != FOwner) && !Going) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      // The other side links back and calls here again, but the recursion ends there because
      // AComponent was added to the list before this call.
      AComponent->FreeNotification(this);
    }
  }
  // Set even when no link was made: for components of one owner, this flag is what makes
  // DestroyComponents announce the removal.
  FComponentState.Include(csFreeNotification);
}

// Drops the link on both sides but leaves csFreeNotification set on both components.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) {
    return;
  }
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  RemoveFrom(FFreeNotifies, AComponent);
}

TComponent* TComponent::GetParentComponent() {
  return nullptr;
}

bool TComponent::HasParent() {
  return false;
}

std::string TComponent::GetNamePath() {
  return FName;
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  // A component taken out before AfterConstruction must not be announced as inserted later.
  AComponent->FInsertPending = false;
  RemoveFrom(FComponents, AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner != nullptr) {
    AComponent->FOwner->RemoveComponent(AComponent);
  }
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, std::string(), AComponent->FName);
  Insert(AComponent);
  // Needs the owner set by Insert, since the field is looked up in the owner's class.
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) {
    AComponent->SetDesigning(true);
  }
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  ValidateRename(AComponent, AComponent->FName, std::string());
  // Sent while the component is still owned and listed, so handlers can still look it up, and it
  // receives the notice itself. The field is cleared before Remove because SetReference does
  // nothing without an owner.
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) {
    TList::Error(RtlConsts::SListIndexError, Index);
  }
  return FComponents[static_cast<std::size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (FOwner == nullptr) {
    return -1;
  }
  auto& List = FOwner->FComponents;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : static_cast<Integer>(It - List.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  Integer I = ComponentIndex();
  if (I < 0) {
    return;
  }
  auto& List = FOwner->FComponents;
  Integer Count = static_cast<Integer>(List.size());
  // Out-of-range positions move to the nearest end instead of failing.
  Value = std::clamp(Value, 0, Count - 1);
  if (Value != I) {
    List.erase(List.begin() + I);
    // Value is the final position, counted after the erase: moving B to 3 in A B C D E gives A C D
    // E, then A C D B E. The last position inserts at the end of the shortened list.
    List.insert(List.begin() + Value, this);
  }
}

void TComponent::SetName(const TComponentName& NewName) {
  // An exact comparison, so changing only the case, as from edit1 to Edit1, goes on;
  // ValidateRename then lets it pass as the same name.
  if (FName == NewName) {
    return;
  }
  if (!NewName.empty() && !IsValidComponentIdent(NewName)) {
    throw EComponentError(Format(RtlConsts::SInvalidName, {NewName}));
  }
  if (FOwner != nullptr) {
    FOwner->ValidateRename(this, FName, NewName);
  } else {
    ValidateRename(nullptr, FName, NewName);
  }
  // The field is found by name, so the old one must be cleared before FName changes and the new
  // one set afterwards.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::SetReference(bool Enable) {
  if (FOwner == nullptr || FName.empty()) {
    return;
  }
  // An owner class without a field of this name is normal, and nothing happens then.
  if (const TFieldEntry* Field = FieldAddress(FOwner->ClassType(), FName)) {
    Field->Set(FOwner, Enable ? this : nullptr);
  }
}

void TComponent::ChangeName(const TComponentName& NewName) {
  FName = NewName;
}

void TComponent::GetChildren(TGetChildProc Proc, TComponent* Root) {
  (void)Proc;
  (void)Root;
}

TComponent* TComponent::GetChildOwner() {
  return nullptr;
}

TComponent* TComponent::GetChildParent() {
  return nullptr;
}

TPersistent* TComponent::GetOwner() {
  return FOwner;
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr) {
    // Links to the leaving component are dropped before the notice goes further down.
    RemoveFreeNotification(AComponent);
  }
  if (Operation == opInsert && InsertionListeners.load(std::memory_order_relaxed) == 0) {
    return;  // no component below acts on it
  }
  // Index loop: a handler may remove components further down while we go.
  for (std::size_t I = 0; I < FComponents.size(); ++I) {
    FComponents[I]->Notification(AComponent, Operation);
  }
}

// The count is shared by all components, so each call with true needs one matching call with
// false. While it is zero, insertions reach the owner's Notification but are not passed on to the
// components below.
void TComponent::ActOnInsertions(bool On) {
  if (On) {
    InsertionListeners.fetch_add(1, std::memory_order_relaxed);
  } else {
    InsertionListeners.fetch_sub(1, std::memory_order_relaxed);
  }
}

void TComponent::SetAncestor(bool Value) {
  if (Value) {
    FComponentState.Include(csAncestor);
  } else {
    FComponentState.Exclude(csAncestor);
  }
  for (TComponent* C : FComponents) {
    C->SetAncestor(Value);
  }
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) {
    FComponentState.Include(csDesigning);
  } else {
    FComponentState.Exclude(csDesigning);
  }
  if (SetChildren) {
    for (TComponent* C : FComponents) {
      C->SetDesigning(Value, true);
    }
  }
}

// Affects this component only, unlike SetAncestor. Together with csDesigning it makes
// DestroyComponents announce the removal of every child.
void TComponent::SetInline(bool Value) {
  if (Value) {
    FComponentState.Include(csInline);
  } else {
    FComponentState.Exclude(csInline);
  }
}

void TComponent::SetDesignInstance(bool Value) {
  if (Value) {
    FComponentState.Include(csDesignInstance);
  } else {
    FComponentState.Exclude(csDesignInstance);
  }
}

void TComponent::SetChildOrder(TComponent* Child, Integer Order) {
  (void)Child;
  (void)Order;
}

void TComponent::SetParentComponent(TComponent* Value) {
  (void)Value;
}

void TComponent::Updating() {
  FComponentState.Include(csUpdating);
}

void TComponent::Updated() {
  FComponentState.Exclude(csUpdating);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
  // A null component skips the check, which is how SetName renames a component without an owner.
  if (AComponent != nullptr && CompareText(CurName, NewName) != 0 && FindComponent(NewName) != nullptr) {
    throw EComponentError(Format(RtlConsts::SDuplicateName, {NewName}));
  }
}

void TComponent::ValidateContainer(TComponent* AComponent) {
  // Turns the question round, so that a component can refuse an owner by throwing from
  // ValidateInsert.
  AComponent->ValidateInsert(this);
}

void TComponent::ValidateInsert(TComponent* AComponent) {
  (void)AComponent;
}

// Takes the lowest free number from 1 up: with Button1 and Button3 present, Button gives Button2.
// Without an owner the result is always number 1. The name is not reserved, so it must be set
// before asking for the next one.
std::string UniqueComponentName(TComponent* Owner, std::string_view BaseName) {
  for (Integer N = 1;; ++N) {
    std::string Candidate = std::string(BaseName) + IntToStr(N);
    if (Owner == nullptr || Owner->FindComponent(Candidate) == nullptr) {
      return Candidate;
    }
  }
}
