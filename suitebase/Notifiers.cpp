// Notifier lists, the global broadcast, the IDE update bracket and the activation notifiers.
#include "suitebase/Notifiers.h"
#include "suitebase/Dcvcllib.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/rtl/UnitInit.h"

#include <algorithm>

namespace Dorazori {

// Delivers notifications in two ways: a TNotifierList calls its registered methods, and the global
// list dispatches a message record to registered objects. Both run from the newest entry to the
// oldest and allow entries to leave during a call. The announcement functions are thin wrappers
// that broadcast one message each. The update bracket counts nested calls, so that change messages
// inside it are held back and a single one follows at its end.
Z_IMPLEMENT_CLASS(TNotifierListItem, TCollectionItem)
Z_IMPLEMENT_CLASS(TNotifierList, TObject)
Z_IMPLEMENT_CLASS(TMessageAnswer, TObject)
Z_IMPLEMENT_CLASS_PUBLISHED(TActiveNotifier, Zizudo::TCustomActiveNotifier, TActiveNotifier::Publish)
Z_IMPLEMENT_CLASS(TIDEActiveNotifier, TActiveNotifier)

namespace {
TList* GlobalNotifiers = nullptr;
// Depth of nested IDEBeginUpdate calls; above zero, IDEChanged stays silent.
Integer UpdateCount = 0;
TIDEActiveNotifier* IDENotifier = nullptr;

void FinalizeNotifiers() {
  FreeAndNil(IDENotifier);
  // The pointer becomes null as well, so an object that unregisters later finds no list and does
  // nothing.
  FreeAndNil(GlobalNotifiers);
  UpdateCount = 0;
}
}  // namespace

// ---- TNotifierList ----

TNotifierList::TNotifierList() : FItems(new TCollection(TNotifierListItem::StaticClass())) {}

TNotifierList::~TNotifierList() { delete FItems; }

void TNotifierList::AddMethod(const TNotifierProc& Method) {
  // Removing an equal handler first keeps it from being entered twice. A handler added again moves
  // to the end and is therefore called first.
  DeleteMethod(Method);
  static_cast<TNotifierListItem*>(FItems->Add())->Handler = Method;
}

void TNotifierList::DeleteMethod(const TNotifierProc& Method) {
  for (Integer I = 0; I < FItems->Count(); ++I) {
    if (static_cast<TNotifierListItem*>(FItems->Items(I))->Handler == Method) {
      FItems->Delete(I);
      return;
    }
  }
}

void TNotifierList::DeleteWithData(const void* Obj) {
  // Runs backwards so that a deletion does not shift the entries still to be checked.
  for (Integer I = FItems->Count() - 1; I >= 0; --I) {
    if (static_cast<TNotifierListItem*>(FItems->Items(I))->Handler.Data() == Obj) {
      FItems->Delete(I);
    }
  }
}

void TNotifierList::NotifyEvents(TObject* Sender, NativeInt wParam, NativeInt lParam) {
  Integer I = FItems->Count() - 1;
  while (I >= 0) {
    // A copy: the call may free the item that holds it.
    const TNotifierProc Handler = static_cast<TNotifierListItem*>(FItems->Items(I))->Handler;
    if (Handler) {
      Handler(Sender, wParam, lParam);
    }
    I = std::min(I, FItems->Count()) - 1;
  }
}

// ---- global broadcast ----

TList* NotifierList() {
  if (GlobalNotifiers == nullptr) {
    GlobalNotifiers = new TList();
  }
  return GlobalNotifiers;
}

// The list holds a bare pointer and does not own the object, which must be unregistered before it
// is freed or a later broadcast would dispatch to a dead object.
void RegisterNotifier(TObject* Obj) {
  if (Obj == nullptr) {
    return;
  }
  (void)NotifierList()->Remove(Obj);  // an object registered again moves to the end
  NotifierList()->Add(Obj);
}

void UnregisterNotifier(TObject* Obj) {
  if (GlobalNotifiers != nullptr) {
    (void)GlobalNotifiers->Remove(Obj);  // an object not registered is ignored
  }
}

bool BroadcastToNotifierList(TObject* Sender, TList* List, UINT Msg, WPARAM WParam, LPARAM LParam, bool StopOnAnswer) {
  (void)Sender;  // the notifiers receive only the message record
  if (List == nullptr) {
    return true;
  }
  TMessage Message;
  Message.Msg = Msg;
  Message.WParam = WParam;
  Message.LParam = LParam;
  Integer I = List->Count() - 1;
  while (I >= 0) {
    static_cast<TObject*>(List->Items(I))->Dispatch(Message);
    // One message record serves the whole round, so what a notifier writes into it is seen by the
    // next. The first non-zero Result ends the round and gives false.
    if (StopOnAnswer && Message.Result != 0) {
      return false;
    }
    I = std::min(I, List->Count()) - 1;
  }
  return true;
}

bool BroadcastToNotifiersEx(TObject* Sender, UINT Msg, WPARAM WParam, LPARAM LParam, bool StopOnAnswer) {
  // Uses the variable and not NotifierList(), so a broadcast does not create the list. With no
  // list the result is true.
  return BroadcastToNotifierList(Sender, GlobalNotifiers, Msg, WParam, LParam, StopOnAnswer);
}

void BroadCastToNotifiers(TObject* Sender, UINT Msg, WPARAM WParam, LPARAM LParam) {
  (void)BroadcastToNotifiersEx(Sender, Msg, WParam, LParam, false);  // without a stop it always gives true
}

// True means that no notifier answered with a non-zero Result; the first one that does acts as a
// veto, and the older ones are not asked.
bool NotifiersAgree(TObject* Sender, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return BroadcastToNotifiersEx(Sender, Msg, WParam, LParam, true);
}

void SimpleBroadCast(UINT Msg) { BroadCastToNotifiers(nullptr, Msg, 0, 0); }

TMessageAnswer::TMessageAnswer() { RegisterNotifier(this); }

TMessageAnswer::~TMessageAnswer() { UnregisterNotifier(this); }

// ---- announcements ----

void ShowInspectorEx(bool Show) { BroadCastToNotifiers(nullptr, SM_SHOWINSPECTOR, Show ? 1 : 0, 0); }

void ShowInspector() { ShowInspectorEx(true); }

void HideInspector() { SimpleBroadCast(SM_HIDEINSPECTOR); }

void ToggleInspector() { SimpleBroadCast(SM_TOGGLEINSPECTOR); }

void EditStringsProperty(TComponent* Component, const std::string& PropName) {
  // The message carries the address of the caller's string, so a receiver must copy the name if it
  // needs it after the broadcast.
  BroadCastToNotifiers(nullptr, SM_EDITSTRINGSPROPERTY, reinterpret_cast<WPARAM>(Component),
                       reinterpret_cast<LPARAM>(&PropName));
}

void IDEChanged() {
  if (UpdateCount <= 0) {
    SimpleBroadCast(SM_IDECHANGED);
  }
}

void IDEBeginUpdate() {
  // Only the outermost call announces the bracket, and it does so before the count rises.
  if (UpdateCount == 0) {
    SimpleBroadCast(SM_IDEBEGINUPDATE);
  }
  ++UpdateCount;
}

void IDEEndUpdate() {
  // An end without a matching begin is ignored, so the count cannot fall below zero.
  if (UpdateCount <= 0) {
    return;
  }
  // Two begins, an IDEChanged and two ends take the count through 1, 2, 1 and 0. The inner
  // IDEChanged sends nothing; the last end sends SM_IDEENDUPDATE and then SM_IDECHANGED, which
  // goes out only because the count is already 0.
  if (--UpdateCount == 0) {
    SimpleBroadCast(SM_IDEENDUPDATE);
    IDEChanged();
  }
}

Integer IDEUpdateCount() { return UpdateCount; }

void NotifyDestroy(TObject* Obj) {
  if (Obj != nullptr) {
    BroadCastToNotifiers(nullptr, SM_DESTROYOBJECTS, reinterpret_cast<WPARAM>(Obj), 0);
  }
}

void NotifyDestroyObjects(TList* List) {
  if (List != nullptr) {
    // Shares its message with NotifyDestroy: a single object travels in WParam, a list in LParam,
    // and the other one is 0.
    BroadCastToNotifiers(nullptr, SM_DESTROYOBJECTS, 0, reinterpret_cast<LPARAM>(List));
  }
}

// ---- activation notifiers ----

void TActiveNotifier::Publish(TMetaClass& Meta) {
  TPublisher<TActiveNotifier> P(Meta);
  P.Property("OnActiveChanged", &TActiveNotifier::OnActiveChanged, &TActiveNotifier::SetOnActiveChanged);
  P.Property("Version", &TActiveNotifier::Version, &TActiveNotifier::SetVersion).Type(Dcvcllib::TypeInfoVersion());
}

void TIDEActiveNotifier::HookProc(const CWPRETSTRUCT& Info) {
  TActiveNotifier::HookProc(Info);
  // Goes through IDEChanged and not straight to the broadcast, so an open update bracket holds it
  // back too.
  IDEChanged();
}

void InitIDENotifier() {
  if (IDENotifier == nullptr) {
    // Made without an owner, so FinalizeNotifiers has to free it. The null test makes repeated
    // calls harmless.
    IDENotifier = new TIDEActiveNotifier(nullptr);
  }
}

}  // namespace Dorazori

Z_REGISTER_UNIT(UnitOrder::Dorazori, "Dorazori.Notifiers", nullptr, &Dorazori::FinalizeNotifiers)
