// The designer support registries.
#include "suitebase/Designreg.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/graphics/Images.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/UnitInit.h"
#include "suitebase/Containers.h"
#include "suitebase/Notifiers.h"

#include <algorithm>
#include <memory>

namespace Dorazori {

// Keeps the designer's registries of popup editors, in-place editors, edit sources and component
// classes. Each registry is a collection created on first use; a new item is stamped with the
// current package and group, so that a SM_FREEEDITGROUP broadcast can drop one group's items.
// Component registrations arrive through three hooks, which feed the class catalogue and then
// announce the change by a broadcast. The hooks are installed at the unit's start, and at its end
// they are removed before the collections are freed. Helpers for selections, sorted pointer lists
// and dialog buttons stand beside the registries.
Integer _Package = 0;
bool UnderDelphiIDE = false;
TObjectTestFunc DCObjectIsControl = nullptr;
TObjectTestFunc DCObjectIsWinControl = nullptr;
bool boolShowHelpButton = false;
TCallPropEditProc CallPropEditProc;

Z_IMPLEMENT_CLASS(TPackagedCollectionItem, TCollectionItem)
Z_IMPLEMENT_CLASS(TPackagedCollection, TCollection)
Z_IMPLEMENT_CLASS(TPopupClassInfo, TPackagedCollectionItem)
Z_IMPLEMENT_CLASS(TEditClassInfo, TPopupClassInfo)
Z_IMPLEMENT_CLASS(TEditSourceClassInfo, TPackagedCollectionItem)
Z_IMPLEMENT_CLASS(TClassItem, TPackagedCollectionItem)
Z_IMPLEMENT_CLASS(TClassItems, TPackagedCollection)
Z_IMPLEMENT_CLASS(TEditSource, TComponent)

// ---- Collections -------------------------------------------------------------------------------------------------

TPackagedCollection::TPackagedCollection(TCollectionItemClass AItemClass) : TCollection(AItemClass) {
  // The registry listens from construction on, and the destructor ends it, so that no broadcast is
  // sent to a dead collection.
  RegisterNotifier(this);
}

TPackagedCollection::~TPackagedCollection() { UnregisterNotifier(this); }

void TPackagedCollection::Dispatch(TMessage& Message) {
  if (Message.Msg == SM_FREEEDITGROUP) {
    // WParam carries the number of the group to drop. The message ends here and is not passed on
    // to TCollection.
    DeleteItems(static_cast<Integer>(Message.WParam));
    return;
  }
  TCollection::Dispatch(Message);
}

TPackagedCollectionItem* TPackagedCollection::Add() {
  auto* Item = static_cast<TPackagedCollectionItem*>(TCollection::Add());
  // The package number is read at this moment, so a package has to set _Package before it
  // registers; a later change does not touch items already made.
  Item->Package = _Package;
  Item->Group = CurrentGroup;
  return Item;
}

TPackagedCollectionItem* TPackagedCollection::Last() const {
  return Count() > 0 ? static_cast<TPackagedCollectionItem*>(Items(Count() - 1)) : nullptr;
}

void TPackagedCollection::DeleteItems(Integer Group) {
  // Runs from the end because Delete moves the later items down: going upwards, after deleting
  // index 2 the old item 3 would sit at 2 and be skipped.
  for (Integer I = Count() - 1; I >= 0; --I) {
    if (static_cast<TPackagedCollectionItem*>(Items(I))->Group == Group) {
      Delete(I);
    }
  }
}

TClassItems::TClassItems() : TPackagedCollection(TClassItem::StaticClass()) {}

// Keeps one item per class: a class registered for the palette and later as icNonActiveX has one
// item with both categories. An item found again keeps the package and group of its first
// registration, and so goes with that group.
TClassItem* TClassItems::RegisterClass(TClass AClass, TClassItemCats Categories) {
  TClassItem* Item = nullptr;
  for (Integer I = 0; I < Count() && !Item; ++I) {
    if (Items(I)->ItemClass == AClass) {
      Item = Items(I);
    }
  }
  if (!Item) {
    Item = static_cast<TClassItem*>(Add());
  }
  Item->Categories += Categories;
  Item->ItemClass = AClass;
  return Item;
}

void TClassItems::ListFieldClasses(TList* List) {
  // The caller's list is emptied first, so entries it held before are lost.
  List->Clear();
  for (Integer I = 0; I < Count(); ++I) {
    if (Items(I)->Categories.Contains(icField)) {
      List->Add(const_cast<TMetaClass*>(Items(I)->ItemClass));
    }
  }
}

bool TClassItems::IsIconClass(TClass AClass) const {
  // Registration order decides, not closeness: when an ancestor was entered before AClass itself,
  // the ancestor's item gives the answer. A null AClass matches no item and yields true.
  for (Integer I = 0; I < Count(); ++I) {
    const TClassItem* Item = Items(I);
    if (AClass && Item->ItemClass && AClass->InheritsFrom(Item->ItemClass)) {
      return !Item->Categories.Contains(icNoIcon);
    }
  }
  return true;
}

namespace {
std::unique_ptr<TPackagedCollection> ThePopups;
std::unique_ptr<TPackagedCollection> TheEdits;
std::unique_ptr<TPackagedCollection> TheEditSources;
std::unique_ptr<TClassItems> TheClassItems;

void Finalize() {
  // The hooks go first, because a registration arriving after the resets would create the
  // catalogue anew through ClassItems.
  RemoveRegistrationHooks();
  ThePopups.reset();
  TheEdits.reset();
  TheEditSources.reset();
  TheClassItems.reset();
}
}  // namespace

// Like the three accessors after it, creates its collection on the first call, so a registration
// needs no set-up beforehand. The pointer stays owned here and is valid until Finalize; callers
// must not delete it.
TPackagedCollection* PopupClasses() {
  if (!ThePopups) {
    ThePopups = std::make_unique<TPackagedCollection>(TPopupClassInfo::StaticClass());
  }
  return ThePopups.get();
}
TPackagedCollection* EditClasses() {
  if (!TheEdits) {
    TheEdits = std::make_unique<TPackagedCollection>(TEditClassInfo::StaticClass());
  }
  return TheEdits.get();
}
TPackagedCollection* EditSourceClasses() {
  if (!TheEditSources) {
    TheEditSources = std::make_unique<TPackagedCollection>(TEditSourceClassInfo::StaticClass());
  }
  return TheEditSources.get();
}
TClassItems* ClassItems() {
  if (!TheClassItems) {
    TheClassItems = std::make_unique<TClassItems>();
  }
  return TheClassItems.get();
}

// ---- Editor registries -------------------------------------------------------------------------------------------

namespace {
void Fill(TPopupClassInfo* Item, PTypeInfo PropType, TClass ComponentClass, const std::string& PropName,
          TClass EditorClass) {
  Item->PropType = PropType;
  Item->ComponentClass = ComponentClass;
  Item->PropName = PropName;
  Item->EditorClass = EditorClass;
}
// Serves the popup and the edit registry alike, since TEditClassInfo derives from TPopupClassInfo;
// a list with other items must not be passed. It deletes one item per call, so a registration made
// twice has to be withdrawn twice.
void RemoveFirst(TPackagedCollection* List, PTypeInfo PropType, TClass ComponentClass, const std::string& PropName,
                 TClass EditorClass) {
  for (Integer I = 0; I < List->Count(); ++I) {
    auto* Item = static_cast<TPopupClassInfo*>(List->Items(I));
    // The four values must match exactly. An empty PropName or a null ComponentClass is no
    // wildcard here and finds only an item registered with the same.
    if (Item->PropType == PropType && Item->ComponentClass == ComponentClass && Item->PropName == PropName &&
        Item->EditorClass == EditorClass) {
      List->Delete(I);
      return;
    }
  }
}
}  // namespace

void RegisterPopupClass(PTypeInfo PropType, TClass ComponentClass, const std::string& PropName, TClass EditorClass) {
  Fill(static_cast<TPopupClassInfo*>(PopupClasses()->Add()), PropType, ComponentClass, PropName, EditorClass);
  // The editor class also enters the class registry, and UnRegisterPopupClass leaves it there.
  SafeRegisterClass(EditorClass);
}

void RegisterEditClass(PTypeInfo PropType, TClass ComponentClass, const std::string& PropName, TClass EditorClass) {
  Fill(static_cast<TEditClassInfo*>(EditClasses()->Add()), PropType, ComponentClass, PropName, EditorClass);
  SafeRegisterClass(EditorClass);
}

void RegisterTextEditClass(PTypeInfo PropType, TClass ComponentClass, const std::string& PropName, TClass EditorClass) {
  RegisterEditClass(PropType, ComponentClass, PropName, EditorClass);
  // RegisterEditClass has just appended its item, so Last is that item. Nothing may add to
  // EditClasses between the two calls.
  static_cast<TEditClassInfo*>(EditClasses()->Last())->IsTextEdit = true;
}

void UnRegisterPopupClass(PTypeInfo PropType, TClass ComponentClass, const std::string& PropName, TClass EditorClass) {
  RemoveFirst(PopupClasses(), PropType, ComponentClass, PropName, EditorClass);
}

void UnRegisterEditClass(PTypeInfo PropType, TClass ComponentClass, const std::string& PropName, TClass EditorClass) {
  RemoveFirst(EditClasses(), PropType, ComponentClass, PropName, EditorClass);
}

bool IsTextEditClass(TClass EditorClass) {
  TPackagedCollection* List = EditClasses();
  for (Integer I = List->Count() - 1; I >= 0; --I) {
    auto* Item = static_cast<TEditClassInfo*>(List->Items(I));
    // One editor class may have several items, for other properties, with and without the text
    // flag; a single flagged one is enough, so the search goes on past unflagged ones.
    if (Item->EditorClass == EditorClass && Item->IsTextEdit) {
      return true;
    }
  }
  return false;
}

void RegisterEditSource(TClass EditSourceClass) {
  // There is no search for an existing item, so a source registered twice is listed twice.
  static_cast<TEditSourceClassInfo*>(EditSourceClasses()->Add())->EditSourceClass = EditSourceClass;
  SafeRegisterClass(EditSourceClass);
}

bool IsIconClass(TClass AClass) { return ClassItems()->IsIconClass(AClass); }

// ---- Registration hooks ------------------------------------------------------------------------------------------

namespace {
// Common path of the three hooks: each class enters the class registry, then the catalogue, where
// its categories add up.
void RegisterWith(const TComponentClassList& Classes, TClassItemCats Categories, const std::string* Page) {
  for (TClass C : Classes) {
    SafeRegisterClass(C);
    TClassItem* Item = ClassItems()->RegisterClass(C, Categories);
    // The first page named for a class stays. The hooks without a page pass null and leave it
    // alone.
    if (Page && Item->Page.empty()) {
      Item->Page = *Page;
    }
  }
  // Sent once after the whole list, so that listeners find its classes already in the catalogue.
  SimpleBroadCast(SM_COMPONENTSREGISTERED);
}
void HookComponents(const std::string& Page, const TComponentClassList& Classes) {
  RegisterWith(Classes, TClassItemCats{icShowinPalette}, &Page);
}
void HookNoIcon(const TComponentClassList& Classes) { RegisterWith(Classes, TClassItemCats{icNoIcon}, nullptr); }
void HookNonActiveX(const TComponentClassList& Classes, int) {
  RegisterWith(Classes, TClassItemCats{icNonActiveX}, nullptr);
}
}  // namespace

void InstallRegistrationHooks() {
  // Fills a hook only while it is empty, so a procedure set earlier by another party stays in
  // force and a second call changes nothing.
  if (!RegisterComponentsProc) {
    RegisterComponentsProc = &HookComponents;
  }
  if (!RegisterNoIconProc) {
    RegisterNoIconProc = &HookNoIcon;
  }
  if (!RegisterNonActiveXProc) {
    RegisterNonActiveXProc = &HookNonActiveX;
  }
}

void RemoveRegistrationHooks() {
  // Clears a hook only when it still holds the suite's own procedure, so one that has been
  // replaced since is left alone.
  if (RegisterComponentsProc == &HookComponents) {
    RegisterComponentsProc = nullptr;
  }
  if (RegisterNoIconProc == &HookNoIcon) {
    RegisterNoIconProc = nullptr;
  }
  if (RegisterNonActiveXProc == &HookNonActiveX) {
    RegisterNonActiveXProc = nullptr;
  }
}

// Calls the suite's own procedure directly, whatever RegisterNoIconProc holds at the time.
void RegisterNonCorvane(const TComponentClassList& Classes) { HookNoIcon(Classes); }

void RegisterForDelphi(const std::function<void()>& Proc) {
  if (Proc) {
    Proc();
  }
}

void RegisterForCorvane(const std::function<void()>& Proc) {
  // The flag is read at the call, so it must be set before the registrations run.
  if (Proc && !UnderDelphiIDE) {
    Proc();
  }
}

void SafeRegisterClass(TClass AClass) {
  if (!AClass || GetClass(AClass->ClassName())) {
    return;
  }
  try {
    ::RegisterClass(AClass);
  } catch (...) {
    // A class another one's name already holds stays unregistered.
  }
}

void SafeRegisterClasses(const TComponentClassList& Classes) {
  for (TClass C : Classes) {
    SafeRegisterClass(C);
  }
}

void CallPropertyEdit(TPersistent* Instance, const std::string& PropName) {
  // Without an installed handler the request is dropped silently.
  if (CallPropEditProc) {
    CallPropEditProc(Instance, PropName);
  }
}

bool ZEZPersistentList::Equals(const IDCDsgnDesignerSelections& Other) const {
  // The count is compared first because Get raises for an index outside the selection. Order
  // matters: A, B does not equal B, A.
  if (Other.GetCount() != GetCount()) {
    return false;
  }
  for (Integer I = 0; I < GetCount(); ++I) {
    if (Other.Get(I) != Get(I)) {
      return false;
    }
  }
  return true;
}

void TListWrapper::Add(Pointer Item) {
  // As the suite's sorted lists, an item already there is not entered again.
  const auto It = std::lower_bound(FItems.begin(), FItems.end(), Item);
  // lower_bound gives the first place whose pointer is not below Item: either the item itself or
  // the spot where it belongs. With 10, 20, 30 held, 20 is left alone and 25 goes in before 30,
  // which keeps the order both searches rely on.
  if (It == FItems.end() || *It != Item) {
    FItems.insert(It, Item);
  }
}

void TListWrapper::Remove(Pointer Item) {
  const auto It = std::lower_bound(FItems.begin(), FItems.end(), Item);
  // The place found may hold a larger pointer when Item is absent, hence the comparison; removing
  // an absent item does nothing.
  if (It != FItems.end() && *It == Item) {
    FItems.erase(It);
  }
}

// ---- Dialog buttons and check boxes ------------------------------------------------------------------------------

void UpdateStandardButtons(TButton* OkButton, TButton* CancelButton, TButton* HelpButton) {
  if (!boolShowHelpButton && OkButton && CancelButton && HelpButton) {
    HelpButton->SetVisible(false);
    // Both places are read before either button moves. With Cancel at left 100 and Help at 180, OK
    // goes to 100 and Cancel to 180.
    const TRect Cancel = CancelButton->BoundsRect();
    const TRect Help = HelpButton->BoundsRect();
    OkButton->SetBounds(Cancel.Left, Cancel.Top, Cancel.Width(), Cancel.Height());
    CancelButton->SetBounds(Help.Left, Help.Top, Help.Width(), Help.Height());
  } else if (HelpButton) {
    HelpButton->SetVisible(true);
  }
  if (OkButton) {
    OkButton->SetCaption(Vivaridiriz::ResStr("OK"));
  }
  if (CancelButton) {
    CancelButton->SetCaption(Vivaridiriz::ResStr("Cancel"));
  }
  if (HelpButton) {
    HelpButton->SetCaption(Vivaridiriz::ResStr("&Help"));
  }
}

namespace {
TSize CheckSize() {
  static const TSize Size = [] {
    // This size remains when the system bitmap cannot be loaded or described.
    TSize S{13, 13};
    const HBITMAP B = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
    BITMAP Info{};
    if (B && GetObject(B, sizeof Info, &Info)) {
      // The system bitmap is a sheet of four columns and three rows of boxes, so a sheet of 52 by
      // 39 gives a box of 13 by 13.
      S = TSize{Info.bmWidth / 4, Info.bmHeight / 3};
    }
    if (B) {
      // LoadBitmap leaves the bitmap to its caller, so it is released here even when GetObject
      // failed.
      DeleteObject(B);
    }
    return S;
  }();
  return Size;
}
}  // namespace

int DefaultCheckWidth() { return CheckSize().cx; }
int DefaultCheckHeight() { return CheckSize().cy; }

}  // namespace Dorazori

// Finalize undoes what InstallRegistrationHooks set up and also frees the registries that calls
// have created since.
Z_REGISTER_UNIT(UnitOrder::Dorazori, "Dorazori.Designer", &Dorazori::InstallRegistrationHooks, &Dorazori::Finalize)
