// The root object, meta classes and the replaceable memory manager.
#include "platform/rtl/System.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/MetaClassHook.h"
#include "platform/rtl/Exceptions.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {
// "src/platform/rtl/System.cpp" -> "System"; either slash separates folders.
std::string UnitOfSourceFile(const char* Path) {
  std::string Name = Path != nullptr ? Path : "";
  // Folders are removed before the extension, so that a dot in a folder name cannot be taken for
  // the start of the extension.
  const std::size_t Slash = Name.find_last_of("/\\");
  if (Slash != std::string::npos) {
    Name.erase(0, Slash + 1);
  }
  const std::size_t Dot = Name.rfind('.');
  // Only the last extension goes ("a.b.cpp" gives "a.b"), and a name whose only dot is its first
  // character is kept whole.
  if (Dot != std::string::npos && Dot > 0) {
    Name.erase(Dot);
  }
  return Name;
}
}  // namespace

TMetaClass::TMetaClass(const char* AName, TClass AParent, TFactory AFactory, TPublisher APublisher,
                       const char* ASourceFile)
    : FName(AName), FUnitName(UnitOfSourceFile(ASourceFile)), FParent(AParent), FFactory(AFactory),
      FPublisher(APublisher) {}

namespace {
std::atomic<TMetaClassGoneHook> MetaClassGone{nullptr};
}  // namespace

void SetMetaClassGoneHook(TMetaClassGoneHook Hook) { MetaClassGone.store(Hook); }

// The hook is called from the destructor body, while the members still exist, so it can still read
// them. With no hook set, nothing happens.
TMetaClass::~TMetaClass() {
  if (const TMetaClassGoneHook Hook = MetaClassGone.load()) {
    Hook(this);
  }
}

// Classes are compared by address along the parent chain. A class inherits from itself, and a null
// AClass gives false because the loop ends before comparing null.
bool TMetaClass::InheritsFrom(TClass AClass) const {
  for (TClass C = this; C != nullptr; C = C->FParent) {
    if (C == AClass) {
      return true;
    }
  }
  return false;
}

// Returns null for a class registered without a factory, so callers must check the result.
TObject* TMetaClass::NewInstance(TObject* Arg) const {
  return FFactory != nullptr ? FFactory(Arg) : nullptr;
}

namespace {
// One lock serves all meta classes. It is recursive because a publisher runs while it is held and
// may ask for the properties of this or another class on the same thread.
std::recursive_mutex& PublishLock() {
  static std::recursive_mutex Lock;
  return Lock;
}
}  // namespace

const std::vector<std::unique_ptr<TPropInfo>>& TMetaClass::OwnProperties() const {
  std::lock_guard<std::recursive_mutex> Guard(PublishLock());
  if (!FPublished) {
    // Set before the publisher runs: a nested call from inside it then returns the list as filled
    // so far instead of starting the publisher again.
    FPublished = true;
    if (FPublisher != nullptr) {
      FPublisher(const_cast<TMetaClass&>(*this));
    }
  }
  return FProperties;
}

void TMetaClass::AddProperty(std::unique_ptr<TPropInfo> Info) {
  FProperties.push_back(std::move(Info));
}

const std::vector<std::unique_ptr<TMethodEntry>>& TMetaClass::OwnMethods() const {
  OwnProperties();  // runs the publisher once
  return FMethods;
}

const std::vector<std::unique_ptr<TFieldEntry>>& TMetaClass::OwnFields() const {
  // Called for its side effect: the publisher must have run before FFields is read.
  OwnProperties();
  return FFields;
}

void TMetaClass::AddMethod(std::unique_ptr<TMethodEntry> Entry) {
  FMethods.push_back(std::move(Entry));
}

void TMetaClass::AddField(std::unique_ptr<TFieldEntry> Entry) {
  FFields.push_back(std::move(Entry));
}

// The local static is built on first use and gives the class one fixed address, which InheritsFrom
// relies on.
TClass TObject::StaticClass() {
  static const TMetaClass Meta("TObject", nullptr, &ZubDetail::CreateInstance<TObject>);
  return &Meta;
}

// ---- memory manager ----

void* SysGetMem(NativeInt Size) { return std::malloc(Size > 0 ? static_cast<std::size_t>(Size) : 1); }
int SysFreeMem(void* P) {
  std::free(P);
  return 0;
}
// At least one byte is requested, since realloc with size 0 may free the block or return null, and
// ReallocMem takes null for a lack of memory.
void* SysReallocMem(void* P, NativeInt Size) { return std::realloc(P, Size > 0 ? static_cast<std::size_t>(Size) : 1); }

namespace {

// The three entry points are read without a lock on every allocation: constant-initialised atomics, so that
// they are valid before any static constructor runs. A manager is installed entry by entry; a hook that
// chains to the previous manager stays correct whichever mix of old and new entries a racing call sees.
constinit std::atomic<void* (*)(NativeInt)> CurrentGetMem{&SysGetMem};
constinit std::atomic<int (*)(void*)> CurrentFreeMem{&SysFreeMem};
constinit std::atomic<void* (*)(void*, NativeInt)> CurrentReallocMem{&SysReallocMem};

TMemoryManager Snapshot() {
  return TMemoryManager{CurrentGetMem.load(std::memory_order_acquire), CurrentFreeMem.load(std::memory_order_acquire),
                        CurrentReallocMem.load(std::memory_order_acquire)};
}
}  // namespace

void GetMemoryManager(TMemoryManager& MemMgr) {
  MemMgr = Snapshot();
}

// All three entries must be callable, because they are stored unchecked and used by the next
// allocation. Blocks obtained earlier will reach the new FreeMem and ReallocMem, so a new manager
// must be able to handle them, for instance by chaining to the previous one.
void SetMemoryManager(const TMemoryManager& MemMgr) {
  CurrentGetMem.store(MemMgr.GetMem, std::memory_order_release);
  CurrentFreeMem.store(MemMgr.FreeMem, std::memory_order_release);
  CurrentReallocMem.store(MemMgr.ReallocMem, std::memory_order_release);
}

bool IsMemoryManagerSet() {
  TMemoryManager M = Snapshot();
  return M.GetMem != &SysGetMem || M.FreeMem != &SysFreeMem || M.ReallocMem != &SysReallocMem;
}

// Never returns null: a null from the manager becomes EOutOfMemory. A manager must therefore
// return a real block for size 0 too, as SysGetMem does by asking for one byte.
void* GetMem(NativeInt Size) {
  void* P = CurrentGetMem.load(std::memory_order_acquire)(Size);
  if (P == nullptr) {
    throw EOutOfMemory(RtlConsts::SOutOfMemory);
  }
  return P;
}

void FreeMem(void* P) {
  if (P != nullptr) {
    (void)CurrentFreeMem.load(std::memory_order_acquire)(P);  // the class library's FreeMem drops the status
  }
}

// A null P acts as GetMem and a Size of 0 or less as FreeMem, so the manager's own entry sees only
// real blocks and positive sizes. The caller must replace its pointer with the result, which may
// be null or a moved block.
void* ReallocMem(void* P, NativeInt Size) {
  if (P == nullptr) {
    return Size > 0 ? GetMem(Size) : nullptr;
  }
  if (Size <= 0) {
    FreeMem(P);
    return nullptr;
  }
  void* Q = CurrentReallocMem.load(std::memory_order_acquire)(P, Size);
  if (Q == nullptr) {
    throw EOutOfMemory(RtlConsts::SOutOfMemory);
  }
  return Q;
}

void* TObject::operator new(std::size_t Size) {
  return GetMem(static_cast<NativeInt>(Size));
}

// With a destroying delete the compiler runs no destructor itself, so this function has to do all
// three steps in order. BeforeDestruction comes first because it needs the object still whole; the
// memory goes last.
void TObject::operator delete(TObject* P, std::destroying_delete_t) noexcept {
  // A destructor or BeforeDestruction that throws would leave a half-destroyed object; the class library
  // treats that as fatal too, so noexcept lets it terminate.
  P->BeforeDestruction();
  P->~TObject();
  (void)CurrentFreeMem.load(std::memory_order_acquire)(P);
}

// Releases raw storage only, as needed when a constructor throws after operator new: no complete
// object exists then, so neither BeforeDestruction nor the destructor is called.
void TObject::operator delete(void* P) noexcept {
  if (P != nullptr) {
    (void)CurrentFreeMem.load(std::memory_order_acquire)(P);
  }
}

void TObject::Dispatch(TMessage& Message) { DefaultHandler(Message); }

void TObject::DefaultHandler(TMessage& Message) { (void)Message; }

Integer TInterfacedObject::_AddRef() { return FRefCount.fetch_add(1, std::memory_order_acq_rel) + 1; }

// Only the caller whose decrement takes the count from 1 to 0 deletes the object, and the
// acquire-release order lets it see the other holders' earlier writes. The result comes from the
// local Count because the object may be gone by then.
Integer TInterfacedObject::_Release() {
  const Integer Count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (Count == 0) {
    delete this;
  }
  return Count;
}

// Asking for the parent's meta class while building this one ensures that the parent is
// constructed first and destroyed later, so the parent pointer stays valid.
TClass TInterfacedObject::StaticClass() {
  static const TMetaClass Meta("TInterfacedObject", TObject::StaticClass(),
                               &ZubDetail::CreateInstance<TInterfacedObject>);
  return &Meta;
}
