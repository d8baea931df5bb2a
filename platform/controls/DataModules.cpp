// Data modules and the screen's list of them.
#include "platform/controls/DataModules.h"

#include "platform/classes/FormResources.h"

#include <algorithm>
#include <vector>

namespace {
// Keeps one shared list of the live data modules and runs their creation and destruction steps.
// The constructor appends the module and the destructor removes it, so DataModuleCount and
// DataModules read the live modules in creation order. AfterConstruction reads the layouts before
// it fires OnCreate, and BeforeDestruction fires OnDestroy ahead of the base class's step.
std::vector<TDataModule*>& List() {
  static std::vector<TDataModule*> L;
  return L;
}
}  // namespace

Z_IMPLEMENT_CLASS_PUBLISHED(TDataModule, TComponent, TDataModule::Publish)

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) { List().push_back(this); }

TDataModule::~TDataModule() { List().erase(std::remove(List().begin(), List().end(), this), List().end()); }

void TDataModule::Publish(TMetaClass& Meta) {
  TPublisher<TDataModule> P(Meta);
  P.Property("OldCreateOrder", &TDataModule::OldCreateOrder, &TDataModule::OldCreateOrder).Default(false);
  P.Property("Left", &TDataModule::Left, &TDataModule::Left).NoDefault();
  P.Property("Top", &TDataModule::Top, &TDataModule::Top).NoDefault();
  P.Property("Width", &TDataModule::Width, &TDataModule::Width).NoDefault();
  P.Property("Height", &TDataModule::Height, &TDataModule::Height).NoDefault();
  P.Property("OnCreate", &TDataModule::OnCreate, &TDataModule::OnCreate);
  P.Property("OnDestroy", &TDataModule::OnDestroy, &TDataModule::OnDestroy);
}

void TDataModule::AfterConstruction() {
  // A plain TDataModule skips the read. For a descendant it must come before OnCreate is tested,
  // because a layout can assign that published event.
  if (ClassType() != TDataModule::StaticClass()) {
    InitInheritedComponent(this, TDataModule::StaticClass());
  }
  TComponent::AfterConstruction();
  if (OnCreate) {
    OnCreate(this);
  }
}

void TDataModule::BeforeDestruction() {
  if (OnDestroy) {
    OnDestroy(this);
  }
  TComponent::BeforeDestruction();
}

void TDataModule::GetChildren(TGetChildProc Proc, TComponent* Root) {
  (void)Root;
  for (int I = 0; I < ComponentCount(); ++I) {
    TComponent* C = Components(I);
    if (!C->HasParent()) {
      Proc(C);
    }
  }
}

int DataModuleCount() { return static_cast<int>(List().size()); }

TDataModule* DataModules(int Index) {
  // An index outside the list gives nullptr; with two modules, both -1 and 2 do.
  return Index >= 0 && Index < DataModuleCount() ? List()[static_cast<std::size_t>(Index)] : nullptr;
}
