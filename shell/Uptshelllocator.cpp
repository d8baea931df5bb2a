// The shell locator and its stored "Pidl" property.
#include "shell/Uptshelllocator.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

// Holds a folder as either an absolute id list or a special-folder number, and reads and writes
// that choice as a binary property. Setting one form discards the other, and a special folder's
// list is looked up only when it is requested. The setters compare the old and new value first and
// call Changed last, so a handler sees the finished state.
bool PTIdListsEqual(LPCITEMIDLIST A, LPCITEMIDLIST B, bool* Comparable) {
  if (Comparable) {
    *Comparable = true;
  }
  if (!A && !B) {
    return true;
  }
  if (!A || !B) {
    return false;
  }
  // A list of two bytes or fewer holds nothing but its terminator and means the desktop, so it is
  // settled without asking for a comparison.
  const bool EmptyA = IdListLen(A) <= 2, EmptyB = IdListLen(B) <= 2;
  if (EmptyA || EmptyB) {
    return EmptyA && EmptyB;
  }
  const int R = CompareAbsIdLists(A, B);
  if (R == PTCompareFailed) {
    if (Comparable) {
      *Comparable = false;
    }
    return false;
  }
  return R == 0;
}

TPTShellLocator::~TPTShellLocator() { ShellMemFree(FIdList); }

LPCITEMIDLIST TPTShellLocator::GetIdList() {
  // A failed lookup is not remembered, so the next call tries again.
  if (FWhich == useCSIDL && !FIdList) {
    LPITEMIDLIST L = nullptr;
    if (SUCCEEDED(ShellGetSpecialFolderIdList(0, FCSIDL, L))) {
      FIdList = L;
    }
  }
  return FIdList;
}

void TPTShellLocator::SetIdList(LPCITEMIDLIST List) {
  const bool Given = List && IdListLen(List) > 2;
  bool Changed_ = false;
  if (FIdList) {
    bool Comparable = true;
    const bool Equal = PTIdListsEqual(FIdList, Given ? List : nullptr, &Comparable);
    // Leaving a special folder counts as a change even if the list names the same place. Two lists
    // that cannot be compared count as unchanged, although the new one is stored.
    Changed_ = FWhich == useCSIDL || (Comparable && !Equal);
  } else {
    Changed_ = FWhich == useCSIDL || Given;
  }
  ShellMemFree(FIdList);
  FIdList = Given ? CopyIdList(nullptr, List) : nullptr;
  FWhich = usePidl;
  FCSIDL = csidlNone;
  if (Changed_) {
    Changed();
  }
}

void TPTShellLocator::SetCSIDL(TCSIDL Value) {
  const bool Changed_ = FWhich != useCSIDL || FCSIDL != Value;
  ShellMemFree(FIdList);
  FIdList = nullptr;
  FWhich = useCSIDL;
  FCSIDL = Value;
  if (Changed_) {
    Changed();
  }
}

std::string TPTShellLocator::GetPathName() {
  std::string Path;
  ShellGetPathFromIdList(GetIdList(), Path);
  return Path;
}

void TPTShellLocator::SetPathName(const std::string& Path) {
  LPITEMIDLIST L = nullptr;
  if (FAILED(ShellGetIdListFromPath(Path, L))) {
    L = nullptr;
  }
  // SetIdList stores its own copy, so the parsed list is freed here.
  SetIdList(L);
  ShellMemFree(L);
}

bool TPTShellLocator::IsEqual(TPTShellLocator* Other) {
  // The two kinds are not compared with each other: a special folder and an id list naming the
  // same folder are unequal.
  if (!Other || Other->FWhich != FWhich) {
    return false;
  }
  if (Other == this) {
    return true;
  }
  if (FWhich == useCSIDL) {
    return FCSIDL == Other->FCSIDL;
  }
  return PTIdListsEqual(FIdList, Other->FIdList);
}

void TPTShellLocator::Assign(TPersistent* Source) {
  if (!Source) {
    if (FIdList) {
      ShellMemFree(FIdList);
      FIdList = nullptr;
    }
    FWhich = usePidl;
    FCSIDL = csidlNone;
    Changed();
    return;
  }
  if (auto* S = dynamic_cast<TPTShellLocator*>(Source)) {
    if (IsEqual(S)) {
      return;
    }
    ShellMemFree(FIdList);
    FIdList = nullptr;
    FWhich = S->FWhich;
    FCSIDL = S->FCSIDL;
    if (FWhich == usePidl && S->FIdList) {
      // Only a real id list is copied. For a special folder the cached list stays behind and
      // GetIdList fetches a new one on demand.
      FIdList = CopyIdList(nullptr, S->FIdList);
    }
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TPTShellLocator::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

void TPTShellLocator::ReadPidl(TStream* Stream) {
  unsigned char Kind = 0;
  Stream->ReadBuffer(&Kind, 1);
  if (Kind != 0) {
    unsigned char Number = 0;
    Stream->ReadBuffer(&Number, 1);
    if (Number > csidlNone) {
      throw EReadError("Invalid special folder in Pidl property: " + std::to_string(Number));
    }
    ShellMemFree(FIdList);
    FIdList = nullptr;
    FWhich = useCSIDL;
    FCSIDL = static_cast<TCSIDL>(Number);
    return;
  }
  std::int32_t Length = 0;
  Stream->ReadBuffer(&Length, 4);
  // A zero length is read as the desktop in its special-folder form, not as an empty id list.
  if (Length == 0) {
    ShellMemFree(FIdList);
    FIdList = nullptr;
    FWhich = useCSIDL;
    FCSIDL = csidlDesktop;
    return;
  }
  // The length is checked against the 1 MiB limit and the bytes left in the stream before memory
  // is allocated for it.
  if (Length < 2 || Length > 0x100000 || Length > Stream->Size() - Stream->Position()) {
    throw EReadError("Invalid Pidl property length: " + std::to_string(Length));
  }
  auto* Bytes = static_cast<BYTE*>(ShellMemAlloc(static_cast<std::size_t>(Length)));
  // The bytes are freed unless they become the locator's list.
  TScopeGuard Free([Bytes] { ShellMemFree(Bytes); });
  Stream->ReadBuffer(Bytes, Length);
  // The list must be well formed and end exactly at the given length; a shorter list with bytes
  // behind it is refused.
  if (!ILIsValid(Bytes, static_cast<std::size_t>(Length)) ||
      ILGetSize(reinterpret_cast<LPCITEMIDLIST>(Bytes)) != static_cast<UINT>(Length)) {
    throw EReadError("Invalid Pidl property: the item id list is not well made");
  }
  ShellMemFree(FIdList);
  FWhich = usePidl;
  FCSIDL = csidlNone;
  // Two bytes are only the terminator, so nothing is stored and the guard frees them; otherwise
  // the locator takes the buffer over.
  if (Length <= 2) {
    FIdList = nullptr;
  } else {
    Free.Release();
    FIdList = reinterpret_cast<LPITEMIDLIST>(Bytes);
  }
}

// A special folder takes two bytes. An id list of 20 bytes takes 25: the kind, four bytes of
// length and the list.
void TPTShellLocator::WritePidl(TStream* Stream) {
  if (FWhich == useCSIDL) {
    const unsigned char Bytes[2] = {1, static_cast<unsigned char>(FCSIDL)};
    Stream->WriteBuffer(Bytes, 2);
    return;
  }
  const unsigned char Kind = 0;
  Stream->WriteBuffer(&Kind, 1);
  const std::int32_t Length = static_cast<std::int32_t>(IdListLen(FIdList));
  Stream->WriteBuffer(&Length, 4);
  if (Length > 0) {
    Stream->WriteBuffer(FIdList, Length);
  }
}

void TPTShellLocator::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      "Pidl", [this](TStream* S) { ReadPidl(S); }, [this](TStream* S) { WritePidl(S); }, PidlStored());
}

Z_IMPLEMENT_CLASS(TPTShellLocator, TPersistent)
