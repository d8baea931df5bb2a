// The window table: classes, handles, creation and destruction, window longs, the window tree and its searches.
#include "platform/win/WindowInternals.h"
#include "platform/win/CrossProcess.h"
#include "platform/win/WinHooks.h"
#include "platform/win/UtilWindow.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <unordered_map>

#include <unistd.h>

using namespace WindowSystem;

namespace {

// Keeps the process's windows and window classes in one table behind a recursive lock and builds
// creation, destruction, searches and attribute access on it. A handle leads to a shared record,
// so code holding the record can still read it once the window has left the table. CreateWindowEx
// enters the record before it sends messages; DestroyWindow sends WM_DESTROY down the tree, then
// removes the records from the bottom up. Window procedures run in between and may destroy
// windows, which is why Dead is tested again after sends.
struct TTable {
  std::recursive_mutex Lock;
  std::unordered_map<HWND, PWindowRec> Windows;
  std::vector<HWND> TopLevel;  // z-order, topmost first; message-only windows are not in it
  // Windows created under HWND_MESSAGE; FindWindowEx searches this list when that value is its
  // parent.
  std::vector<HWND> MessageOnly;
  HWND NextHandle = 0x100;
  std::map<std::string, std::shared_ptr<TWndClassRec>> Classes;  // by upper-case name
  // Counts up from 0xC000, below the 0x10000 bound by which IsIntAtom tells an atom from a pointer
  // to a name.
  ATOM NextClassAtom = 0xC000;
};

TTable& Table() {
  static TTable* T = new TTable;  // lives for the whole process: windows may die during static teardown
  return *T;
}

// Only a difference between two readings means something; the value itself does not.
std::atomic<UInt64> LayoutChanges{0};

// Makes class names case-insensitive: "Edit" and "EDIT" give the same key. Null becomes the empty
// key.
std::string ClassKey(LPCSTR Name) { return UpperCase(Name ? std::string(Name) : std::string()); }

// Must be asked before a class or menu name is dereferenced, since small values are numbers passed
// in a pointer's place. Null counts as one too.
bool IsIntAtom(LPCSTR Name) { return reinterpret_cast<std::uintptr_t>(Name) < 0x10000; }

// Takes a name or an atom. The map is keyed by name, so an atom needs a walk over the classes. The
// shared pointer keeps the class record valid after the lock is released.
std::shared_ptr<TWndClassRec> FindClass(LPCSTR Name) {
  auto& T = Table();
  std::lock_guard G(T.Lock);
  if (IsIntAtom(Name)) {
    ATOM A = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(Name));
    for (auto& [Key, C] : T.Classes) {
      if (C->Atom == A) {
        return C;
      }
    }
    return nullptr;
  }
  auto It = T.Classes.find(ClassKey(Name));
  return It == T.Classes.end() ? nullptr : It->second;
}

// Call with the table locked: it searches Windows and advances NextHandle without locking. Handles
// run from 0x100 to 0x3FFFFFFF and then start over, passing those still in use, so 0 is never
// given out. HWND_BROADCAST is skipped because message calls read it as an address for many
// windows.
HWND AllocHandle() {
  auto& T = Table();
  for (;;) {
    HWND H = T.NextHandle;
    T.NextHandle = T.NextHandle >= 0x3FFFFFFF ? 0x100 : T.NextHandle + 1;
    if (H != HWND_BROADCAST && T.Windows.find(H) == T.Windows.end()) {
      return H;
    }
  }
}

// Returns the list itself, not a copy, so hold the table's lock while using it. The parent's
// record must still be in the table, as the result of Find is dereferenced at once.
std::vector<HWND>& SiblingList(const TWindowRec& R) {
  auto& T = Table();
  if (R.MessageOnly) {
    return T.MessageOnly;
  }
  if (R.Parent) {
    return Find(R.Parent)->Children;
  }
  return T.TopLevel;
}

// The list is chosen from the current Parent and MessageOnly, so unlink before changing either, as
// SetParent does.
void Unlink(TWindowRec& R) {
  auto& L = SiblingList(R);
  L.erase(std::remove(L.begin(), L.end(), R.Handle), L.end());
  NoteLayoutChange();
}

// Inserts a window among its siblings: children at the bottom (creation order is z-order), top-level windows
// at the top, below the topmost ones unless they are topmost themselves.
void LinkNew(TWindowRec& R) {
  auto& L = SiblingList(R);
  if (R.Parent || R.MessageOnly) {
    L.push_back(R.Handle);
    NoteLayoutChange();
    return;
  }
  auto Pos = L.begin();
  // With topmost A and B above ordinary C, a new ordinary window lands between B and C, and a new
  // topmost one above A.
  if (!(R.ExStyle & WS_EX_TOPMOST)) {
    while (Pos != L.end()) {
      auto W = Find(*Pos);
      if (!W || !(W->ExStyle & WS_EX_TOPMOST)) {
        break;
      }
      ++Pos;
    }
  }
  L.insert(Pos, R.Handle);
  NoteLayoutChange();
}

bool SameText(const std::string& A, LPCSTR B) { return CompareText(A, B) == 0; }

// Tells the ancestors of a child window about its creation or destruction, climbing until one is
// not a child itself or has WS_EX_NOPARENTNOTIFY; that last one is still told. The low word of W
// is the event and the high word the child's id: WM_CREATE (1) for id 5 gives 0x00050001.
void ParentNotify(const PWindowRec& R, UINT Event) {
  if (!(R->Style & WS_CHILD) || (R->ExStyle & WS_EX_NOPARENTNOTIFY)) {
    return;
  }
  HWND Child = R->Handle;
  WPARAM W = MAKELONG(static_cast<WORD>(Event), static_cast<WORD>(R->Id));
  // The next ancestor is looked up after the send, so the climb simply ends if a handler has
  // destroyed it.
  for (auto P = Find(R->Parent); P; P = Find(P->Parent)) {
    SendMessage(P->Handle, WM_PARENTNOTIFY, W, static_cast<LPARAM>(Child));
    if (!(P->Style & WS_CHILD) || (P->ExStyle & WS_EX_NOPARENTNOTIFY)) {
      break;
    }
  }
}

// Parents hear WM_DESTROY before their children. ChildrenOf returns a copy and each handle is
// looked up again, so a handler may destroy siblings during the loop.
void SendDestroyTree(const PWindowRec& R) {
  SendMessage(R->Handle, WM_DESTROY, 0, 0);
  for (HWND C : ChildrenOf(R->Handle)) {
    if (auto CR = Find(C); CR && !CR->Dead) {
      // Makes a DestroyWindow call on the child from one of these handlers return at once instead
      // of starting a second teardown.
      CR->Destroying = true;
      SendDestroyTree(CR);
    }
  }
}

// Works from the leaves up, because unlinking a child needs its parent's record in the table.
// WM_NCDESTROY goes out while the handle can still be found; only then is the window marked dead
// and erased.
void FreeTree(const PWindowRec& R) {
  for (HWND C : ChildrenOf(R->Handle)) {
    if (auto CR = Find(C); CR && !CR->Dead) {
      FreeTree(CR);
    }
  }
  // Keeps a window from being removed twice, which would also count its class's WindowCount down
  // twice.
  if (R->Dead) {
    return;
  }
  ForgetWindow(R);
  if (auto* B = ExistingWindowBackend()) {
    B->WindowChanged(R->Handle, TWindowChange::Destroyed);
  }
  SendMessage(R->Handle, WM_NCDESTROY, 0, 0);
  auto& T = Table();
  // Locked only after the last send, so that this function does not hold the table while a window
  // procedure runs.
  std::lock_guard G(T.Lock);
  R->Dead = true;
  Unlink(*R);
  R->Class->WindowCount--;
  T.Windows.erase(R->Handle);
}

// The window procedure of windows whose class proc is the object-instance table's.
struct TObjectInstances {
  std::mutex Lock;
  // Shared pointers, so that InvokeProc can go on running a method whose entry is removed
  // meanwhile.
  std::unordered_map<std::uintptr_t, std::shared_ptr<TWndMethod>> Map;
  std::uintptr_t Next = 0x7F0000000000ull;  // fake addresses that never name code
};
TObjectInstances& Instances() {
  static auto* I = new TObjectInstances;
  return *I;
}

// The procedure a utility window starts with. DeallocateHWnd compares against its address to learn
// whether an object instance took its place.
LRESULT UtilWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

}  // namespace

namespace WindowSystem {

// Recursive, so code that holds it can still call Find and the other helpers that lock for
// themselves.
std::recursive_mutex& TableLock() { return Table().Lock; }

// The record outlives the window's removal as long as the pointer is held. After anything that
// runs a window procedure, test Dead rather than rely on the pointer being non-null.
PWindowRec Find(HWND Wnd) {
  if (Wnd == 0) {
    return nullptr;
  }
  auto& T = Table();
  std::lock_guard G(T.Lock);
  auto It = T.Windows.find(Wnd);
  return It == T.Windows.end() ? nullptr : It->second;
}

// A copy, so callers can loop over it while windows are made, destroyed or restacked.
std::vector<HWND> TopLevelWindows() {
  auto& T = Table();
  std::lock_guard G(T.Lock);
  return T.TopLevel;
}

// The list is replaced as a whole: a window left out would still be found by handle but be missing
// from z-order walks.
void ReorderTopLevel(const std::vector<HWND>& NewOrder) {
  auto& T = Table();
  std::lock_guard G(T.Lock);
  T.TopLevel = NewOrder;
  NoteLayoutChange();
}

// The release here pairs with the acquire in WindowLayoutChanges: a reader that sees the new count
// also sees what this thread wrote before it. That is why the call comes after the change.
void NoteLayoutChange() { LayoutChanges.fetch_add(1, std::memory_order_release); }

}  // namespace WindowSystem

ULONGLONG WindowLayoutChanges() { return LayoutChanges.load(std::memory_order_acquire); }

namespace WindowSystem {

// An unknown handle gives an empty list and sets no error, which lets tree walks go on after a
// window has vanished.
std::vector<HWND> ChildrenOf(HWND Wnd) {
  if (Wnd == 0) {
    return TopLevelWindows();
  }
  auto& T = Table();
  std::lock_guard G(T.Lock);
  auto It = T.Windows.find(Wnd);
  return It == T.Windows.end() ? std::vector<HWND>{} : It->second->Children;
}

// A procedure value may be a function or a key made by MakeObjectInstance, so code must call it
// through here. Null falls back to DefWindowProc.
LRESULT InvokeProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!Proc) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  auto Key = reinterpret_cast<std::uintptr_t>(Proc);
  if (Key >= 0x7F0000000000ull && Key < 0x7F0100000000ull) {
    std::shared_ptr<TWndMethod> Method;
    {
      // The lock covers just the lookup. The method runs without it and may make or free
      // instances, even its own, because Method keeps it alive until the call returns.
      auto& I = Instances();
      std::lock_guard G(I.Lock);
      auto It = I.Map.find(Key);
      if (It != I.Map.end()) {
        Method = It->second;
      }
    }
    if (Method) {
      // Result starts at 0, so that is the answer when the method leaves it alone; DefWindowProc
      // is not called on its behalf.
      TMessage M{Msg, WParam, LParam, 0};
      (*Method)(M);
      return M.Result;
    }
  }
  return Proc(Wnd, Msg, WParam, LParam);
}

}  // namespace WindowSystem

// ---- Object instances and utility windows -----------------------------------------------------------------------

WNDPROC MakeObjectInstance(TWndMethod Method) {
  // The value returned is a key into the map, not an address of code; InvokeProc recognises it by
  // its range.
  auto& I = Instances();
  std::lock_guard G(I.Lock);
  std::uintptr_t Key = I.Next;
  // The first key is 0x7F0000000000, the next 0x7F0000000010. Freed keys are not handed out again,
  // so a stale one cannot reach a newer method.
  I.Next += 16;
  I.Map[Key] = std::make_shared<TWndMethod>(std::move(Method));
  return reinterpret_cast<WNDPROC>(Key);
}

// A value that is not in the map is ignored.
void FreeObjectInstance(WNDPROC ObjectInstance) {
  auto& I = Instances();
  std::lock_guard G(I.Lock);
  I.Map.erase(reinterpret_cast<std::uintptr_t>(ObjectInstance));
}

// The utility class is registered on first use. The method is put in place only after
// CreateWindowEx has returned, so it does not see WM_NCCREATE, WM_CREATE or the other creation
// messages.
HWND AllocateHWnd(TWndMethod Method) {
  static const char* ClassName = "TPUtilWindow";
  if (!FindClass(ClassName)) {
    WNDCLASS WC;
    WC.lpfnWndProc = &UtilWindowProc;
    WC.lpszClassName = ClassName;
    RegisterClass(&WC);
  }
  HWND Wnd = CreateWindowEx(WS_EX_TOOLWINDOW, ClassName, "", WS_POPUP, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
  if (Wnd && Method) {
    SetWindowLongPtr(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MakeObjectInstance(std::move(Method))));
  }
  return Wnd;
}

void DeallocateHWnd(HWND Wnd) {
  auto R = Find(Wnd);
  if (!R) {
    return;
  }
  // Read before the window goes, but freed after DestroyWindow, so that WM_DESTROY and
  // WM_NCDESTROY still reach the method.
  WNDPROC Instance = R->Proc;
  DestroyWindow(Wnd);
  if (Instance != &UtilWindowProc) {
    FreeObjectInstance(Instance);
  }
}

// ---- Classes ----------------------------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* WndClass) {
  // The atom test comes before the name is read, as a number in its place must not be
  // dereferenced.
  if (!WndClass || !WndClass->lpszClassName || IsIntAtom(WndClass->lpszClassName) ||
      !*WndClass->lpszClassName || WndClass->cbClsExtra < 0 || WndClass->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& T = Table();
  // Held from the duplicate check to the insertion, so two threads cannot both register the same
  // name.
  std::lock_guard G(T.Lock);
  std::string Key = ClassKey(WndClass->lpszClassName);
  if (T.Classes.count(Key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto C = std::make_shared<TWndClassRec>();
  C->Name = WndClass->lpszClassName;
  C->MenuName = WndClass->lpszMenuName && !IsIntAtom(WndClass->lpszMenuName) ? WndClass->lpszMenuName : "";
  C->Info = *WndClass;
  // The copied Info still points at the caller's strings, which may not last. It is turned to the
  // record's own copies, so Name and MenuName must be set first and not be changed later.
  C->Info.lpszClassName = C->Name.c_str();
  C->Info.lpszMenuName = C->MenuName.empty() ? nullptr : C->MenuName.c_str();
  C->ClassExtra.assign(static_cast<std::size_t>(WndClass->cbClsExtra), 0);
  C->Atom = T.NextClassAtom++;
  T.Classes[Key] = C;
  return C->Atom;
}

BOOL UnregisterClass(LPCSTR ClassName, HINSTANCE) {
  auto C = FindClass(ClassName);
  if (!C) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  auto& T = Table();
  std::lock_guard G(T.Lock);
  // New windows look their class up by name or atom, so a class is kept registered while windows
  // of it exist.
  if (C->WindowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // The key comes from the record's name because the caller may have passed an atom.
  T.Classes.erase(ClassKey(C->Name.c_str()));
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR ClassName, WNDCLASS* WndClass) {
  auto C = FindClass(ClassName);
  if (!C) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A null WndClass just asks whether the class exists. The strings in the copy belong to the
  // class record, so they do not outlast it.
  if (WndClass) {
    *WndClass = C->Info;
  }
  return TRUE;
}

int GetClassName(HWND Wnd, LPSTR ClassName, int MaxCount) {
  if (std::string Name; CrossProcess::IsForeignHandle(Wnd)) {
    if (!CrossProcess::ForeignWindowInfo(Wnd, &Name, nullptr) || !ClassName || MaxCount <= 0) {
      return 0;
    }
    int N = std::min<int>(static_cast<int>(Name.size()), MaxCount - 1);
    std::memcpy(ClassName, Name.data(), static_cast<std::size_t>(N));
    ClassName[N] = '\0';
    return N;
  }
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!ClassName || MaxCount <= 0) {
    return 0;
  }
  // One place is kept for the terminator: "Button" with MaxCount 4 gives "But" and returns 3.
  int N = std::min<int>(static_cast<int>(R->Class->Name.size()), MaxCount - 1);
  std::memcpy(ClassName, R->Class->Name.data(), static_cast<std::size_t>(N));
  ClassName[N] = '\0';
  return N;
}

LONG_PTR GetClassLongPtr(HWND Wnd, int Index) {
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const auto& I = R->Class->Info;
  switch (Index) {
    case GCL_STYLE: return I.style;
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(I.lpfnWndProc);
    case GCL_CBWNDEXTRA: return I.cbWndExtra;
    case GCL_CBCLSEXTRA: return I.cbClsExtra;
    case GCL_HCURSOR: return static_cast<LONG_PTR>(I.hCursor);
    case GCL_HICON: return static_cast<LONG_PTR>(I.hIcon);
    case GCL_HBRBACKGROUND: return static_cast<LONG_PTR>(I.hbrBackground);
    case GCW_ATOM: return R->Class->Atom;
    default: break;
  }
  // Other indexes are byte offsets into the class's extra bytes, and the whole value must fit:
  // with 16 bytes and an 8-byte LONG_PTR, offsets 0 to 8 pass. The copy through memcpy allows
  // unaligned offsets.
  if (Index >= 0 && static_cast<std::size_t>(Index) + sizeof(LONG_PTR) <= R->Class->ClassExtra.size()) {
    LONG_PTR V = 0;
    std::memcpy(&V, R->Class->ClassExtra.data() + Index, sizeof V);
    return V;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// Keeps just the low 32 bits; pointer-sized values such as the window procedure need
// GetClassLongPtr.
DWORD GetClassLong(HWND Wnd, int Index) { return static_cast<DWORD>(GetClassLongPtr(Wnd, Index)); }

// ---- Creation and destruction -----------------------------------------------------------------------------------

HWND CreateWindowEx(DWORD ExStyle, LPCSTR ClassName, LPCSTR WindowName, DWORD Style, int X, int Y, int Width,
                    int Height, HWND Parent, HMENU Menu, HINSTANCE Instance, LPVOID Param) {
  bool MessageOnly = Parent == HWND_MESSAGE;
  auto Class = FindClass(ClassName);
  // A class name that is not known yet may belong to the toolkit, so it is loaded and the lookup
  // repeated. Message-only windows and atoms do not cause that load.
  if (!Class && !MessageOnly && !IsIntAtom(ClassName) && !ToolkitLoaded() && LoadToolkit()) {
    Class = FindClass(ClassName);  // the native control classes come with the toolkit
  }
  if (!Class) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return 0;
  }
  // Done before the WS_CHILD test below, which would otherwise refuse a message-only window for
  // having no parent.
  if (MessageOnly) {
    Parent = 0;
    Style &= ~WS_CHILD;
  }
  if ((Style & WS_CHILD) && !Parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return 0;
  }
  if (Parent && !Find(Parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND Owner = 0;
  // The owner is the root of the given window: passing a button inside a dialog makes the dialog
  // the owner.
  if (!(Style & WS_CHILD) && Parent) {
    Owner = GetAncestor(Parent, GA_ROOT);  // a top-level window's "parent" is its owner
    Parent = 0;
  }
  // CW_USEDEFAULT in X or Width decides for Y or Height too. On an 800 by 600 screen a top-level
  // window gets 600 by 450 at (26, 26); a child gets zeros.
  if (X == CW_USEDEFAULT || Width == CW_USEDEFAULT) {
    TRect Screen{0, 0, 800, 600};
    if (!Parent) {
      if (auto* B = WindowBackend()) {
        Screen = B->ScreenRect();
      }
    }
    if (X == CW_USEDEFAULT) {
      X = Parent ? 0 : 26;
      Y = Parent ? 0 : 26;
    }
    if (Width == CW_USEDEFAULT) {
      Width = Parent ? 0 : Screen.Width() * 3 / 4;
      Height = Parent ? 0 : Screen.Height() * 3 / 4;
    }
  }
  auto R = std::make_shared<TWindowRec>();
  R->Class = Class;
  R->Proc = Class->Info.lpfnWndProc;
  // The visible bit is held back until ShowWindow at the end, so the window does not count as
  // visible while its creation messages run. CREATESTRUCT still carries the requested style.
  R->Style = Style & ~WS_VISIBLE;
  R->ExStyle = ExStyle;
  R->Parent = Parent;
  R->Owner = Owner;
  R->MessageOnly = MessageOnly;
  R->Window = Rect(X, Y, X + std::max(Width, 0), Y + std::max(Height, 0));
  // Stands in until RecalcClient asks the window for its real client area.
  R->Client = R->Window;
  R->Normal = R->Window;
  R->Text = WindowName ? WindowName : "";
  // For a child window the Menu argument carries its identifier.
  R->Id = (Style & WS_CHILD) ? static_cast<LONG_PTR>(Menu) : 0;
  R->Instance = Instance;
  R->Extra.assign(static_cast<std::size_t>(Class->Info.cbWndExtra), 0);
  // Ties the window to the creating thread, the only one DestroyWindow accepts.
  R->Queue = CurrentQueuePtr();
  {
    auto& T = Table();
    // Choosing the handle, entering the record and linking it form one step for other threads. It
    // must precede the first SendMessage, which needs a handle that can be found.
    std::lock_guard G(T.Lock);
    R->Handle = AllocHandle();
    T.Windows[R->Handle] = R;
    Class->WindowCount++;
    LinkNew(*R);
  }
  HWND Wnd = R->Handle;

  CREATESTRUCT CS;
  CS.lpCreateParams = Param;
  CS.hInstance = Instance;
  CS.hMenu = Menu;
  CS.hwndParent = Parent ? Parent : Owner;
  CS.x = X;
  CS.y = Y;
  CS.cx = R->Window.Width();
  CS.cy = R->Window.Height();
  CS.style = static_cast<LONG>(Style);
  CS.lpszName = R->Text.c_str();
  CS.lpszClass = Class->Name.c_str();
  CS.dwExStyle = ExStyle;

  // Takes an unfinished window out again without sending anything. It must run at most once and
  // not after a full teardown, since WindowCount is counted down here as well.
  auto Abandon = [&] {
    auto& T = Table();
    std::lock_guard G(T.Lock);
    ForgetWindow(R);
    R->Dead = true;
    Unlink(*R);
    Class->WindowCount--;
    T.Windows.erase(Wnd);
  };
  if (HasHooks(WH_CBT)) {
    CBT_CREATEWND Cbt{&CS, HWND_TOP};
    if (CallHooks(WH_CBT, HCBT_CREATEWND, Wnd, reinterpret_cast<LPARAM>(&Cbt)) != 0) {
      Abandon();
      return 0;
    }
  }
  // Lets the window limit its own size before it hears WM_NCCREATE. With Left 50, width 1200 and a
  // maximum of 1000, Right becomes 1050.
  if (!(Style & WS_CHILD) || (Style & WS_THICKFRAME)) {
    MINMAXINFO MM;
    MM.ptMaxTrackSize = Point(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
    SendMessage(Wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&MM));
    if (R->Window.Width() > MM.ptMaxTrackSize.X) {
      R->Window.Right = R->Window.Left + MM.ptMaxTrackSize.X;
    }
    if (R->Window.Height() > MM.ptMaxTrackSize.Y) {
      R->Window.Bottom = R->Window.Top + MM.ptMaxTrackSize.Y;
    }
    R->Client = R->Window;
    NoteLayoutChange();
  }
  if (SendMessage(Wnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&CS)) == 0) {
    // The handler may have destroyed the window itself; its teardown has then already sent
    // WM_NCDESTROY and removed the record.
    if (!R->Dead) {
      SendMessage(Wnd, WM_NCDESTROY, 0, 0);
      Abandon();
    }
    return 0;
  }
  // Runs between WM_NCCREATE and WM_CREATE, so that a WM_CREATE handler already sees the real
  // client area.
  RecalcClient(R);
  // From here on a refusal takes the full DestroyWindow path, so the window and any children it
  // made get their destroy messages.
  if (SendMessage(Wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&CS)) == -1) {
    DestroyWindow(Wnd);
    return 0;
  }
  if (R->Dead) {
    return 0;
  }
  // A window that shows needs the toolkit; hidden top-level windows (sockets, timers) live without it until
  // they are shown.
  const bool Shows = !R->MessageOnly && (R->Style & WS_VISIBLE) && (!R->Parent || IsWindowVisible(R->Parent));
  if (auto* B = R->MessageOnly ? nullptr : Shows ? WindowBackend() : WindowBackendIfLoaded()) {
    B->WindowChanged(Wnd, TWindowChange::Created);
  }
  // The client width is in the low word and the height in the high one: 300 by 200 gives
  // 0x00C8012C.
  SendMessage(Wnd, WM_SIZE, SIZE_RESTORED, MAKELONG(static_cast<WORD>(R->Client.Width()), static_cast<WORD>(R->Client.Height())));
  SendMessage(Wnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(R->Client.Left), static_cast<WORD>(R->Client.Top)));
  if (R->Dead) {
    return 0;
  }
  ParentNotify(R, WM_CREATE);
  CrossProcess::WindowChanged(Wnd);  // findable by other processes
  // Tests the requested style, as the record's own bit was held back. Maximised wins when both
  // state bits are given.
  if (Style & WS_VISIBLE) {
    int Cmd = (Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(Wnd, Cmd);
  }
  // The handlers run by ShowWindow may have destroyed the window, and a dead handle must not be
  // returned.
  return R->Dead ? 0 : Wnd;
}

HWND CreateWindow(LPCSTR ClassName, LPCSTR WindowName, DWORD Style, int X, int Y, int Width, int Height,
                  HWND Parent, HMENU Menu, HINSTANCE Instance, LPVOID Param) {
  return CreateWindowEx(0, ClassName, WindowName, Style, X, Y, Width, Height, Parent, Menu, Instance, Param);
}

BOOL DestroyWindow(HWND Wnd) {
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (R->Queue.get() != &CurrentQueue()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Reached when a handler destroys the window again during its own teardown; the outer call
  // finishes the work.
  if (R->Destroying) {
    return TRUE;
  }
  // A hook can refuse. It is asked before Destroying is set, so a refused window can still be
  // destroyed later.
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, Wnd, 0) != 0) {
    return FALSE;
  }
  R->Destroying = true;
  ParentNotify(R, WM_DESTROY);
  // Owned windows go first, as on the platform.
  for (HWND Top : TopLevelWindows()) {
    // The list is a snapshot, and destroying one owned window may take others with it, so each is
    // looked up anew.
    if (auto T = Find(Top); T && T->Owner == Wnd && !T->Destroying) {
      DestroyWindow(Top);
    }
  }
  // Hidden through SetWindowPos while its record and procedure are still whole.
  if (R->Style & WS_VISIBLE) {
    SetWindowPos(Wnd, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  MoveActivationAway(Wnd, true);
  if (HWND Cap = GetCapture(); Cap && (Cap == Wnd || IsChild(Wnd, Cap))) {
    ReleaseCapture();
  }
  // The whole tree hears WM_DESTROY before any record is removed here, so a parent's handler can
  // still read its child controls.
  SendDestroyTree(R);
  FreeTree(R);
  return TRUE;
}

BOOL IsWindow(HWND Wnd) {
  if (CrossProcess::IsForeignHandle(Wnd)) {
    return CrossProcess::ForeignWindowInfo(Wnd, nullptr, nullptr) ? TRUE : FALSE;
  }
  auto R = Find(Wnd);
  // A window being destroyed still counts as a window until FreeTree marks it dead.
  return R && !R->Dead;
}

// The window and each parent up to the first non-child must have WS_VISIBLE. An owner's visibility
// plays no part.
BOOL IsWindowVisible(HWND Wnd) {
  for (auto R = Find(Wnd); R; R = Find(R->Parent)) {
    if (!(R->Style & WS_VISIBLE)) {
      return FALSE;
    }
    if (!(R->Style & WS_CHILD)) {
      return TRUE;
    }
  }
  return FALSE;
}

// Looks at the window's own bit only; a disabled parent does not change the answer.
BOOL IsWindowEnabled(HWND Wnd) {
  auto R = Find(Wnd);
  return R && !(R->Style & WS_DISABLED);
}

BOOL IsIconic(HWND Wnd) {
  auto R = Find(Wnd);
  return R && (R->Style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND Wnd) {
  auto R = Find(Wnd);
  return R && (R->Style & WS_MAXIMIZE);
}

// Finds descendants at any depth. A window is not its own child, and the climb stops at a window
// without WS_CHILD, so owned windows do not count.
BOOL IsChild(HWND Parent, HWND Wnd) {
  for (auto R = Find(Wnd); R && (R->Style & WS_CHILD); R = Find(R->Parent)) {
    if (R->Parent == Parent) {
      return TRUE;
    }
  }
  return FALSE;
}

// ---- Window longs -----------------------------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND Wnd, int Index) {
  // 0 can be a stored value as well as the failure result; only failures set the last error.
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (Index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(R->Proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(R->Instance);
    case GWL_HWNDPARENT: return static_cast<LONG_PTR>((R->Style & WS_CHILD) ? R->Parent : R->Owner);
    case GWL_ID: return R->Id;
    case GWL_STYLE: return static_cast<LONG_PTR>(R->Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(R->ExStyle);
    case GWL_USERDATA: return R->UserData;
    default: break;
  }
  if (Index >= 0 && static_cast<std::size_t>(Index) + sizeof(LONG_PTR) <= R->Extra.size()) {
    LONG_PTR V = 0;
    std::memcpy(&V, R->Extra.data() + Index, sizeof V);
    return V;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG GetWindowLong(HWND Wnd, int Index) {
  // Extra bytes are read here at LONG width: a class with 4 extra bytes can use offset 0, which
  // GetWindowLongPtr would refuse because it needs room for a LONG_PTR.
  if (Index >= 0) {
    auto R = Find(Wnd);
    if (R && static_cast<std::size_t>(Index) + sizeof(LONG) <= R->Extra.size()) {
      LONG V = 0;
      std::memcpy(&V, R->Extra.data() + Index, sizeof V);
      return V;
    }
  }
  return static_cast<LONG>(GetWindowLongPtr(Wnd, Index));
}

namespace {

LONG_PTR SetStyleLong(const PWindowRec& R, int Index, DWORD New) {
  DWORD& Field = Index == GWL_STYLE ? R->Style : R->ExStyle;
  DWORD Old = Field;
  STYLESTRUCT SS{Old, New};
  // The handler may change styleNew, and the value it leaves is the one stored.
  SendMessage(R->Handle, WM_STYLECHANGING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&SS));
  if (R->Dead) {
    return 0;
  }
  // Compared before and after the store: a child that stops covering its parent bares an area the
  // parent did not paint, so that area has to be invalidated.
  const bool Covered = CoversParent(*R);
  Field = SS.styleNew;
  if (Covered && !CoversParent(*R)) {
    UncoverParent(*R, R->Window, TRect{});
  }
  NoteLayoutChange();
  // Set again in case the WM_STYLECHANGING handler wrote over it.
  SS.styleOld = Old;
  SendMessage(R->Handle, WM_STYLECHANGED, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&SS));
  if (Index == GWL_STYLE && (New & ~Old & WS_VISIBLE) && !R->MessageOnly) {
    WindowBackend();  // a window that comes to show needs the toolkit
  }
  if (auto* B = ExistingWindowBackend(); B && Index == GWL_STYLE) {
    // The exclusive or leaves the bits that differ, so the backend is not told when visibility
    // stays as it was.
    if ((Old ^ New) & WS_VISIBLE) {
      B->WindowChanged(R->Handle, TWindowChange::Visibility);
    }
    if ((Old ^ New) & WS_DISABLED) {
      B->WindowChanged(R->Handle, TWindowChange::Enabled);
    }
  }
  return static_cast<LONG_PTR>(Old);
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR NewLong) {
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR Old = 0;
  switch (Index) {
    case GWL_WNDPROC:
      Old = reinterpret_cast<LONG_PTR>(R->Proc);
      // Takes effect with the next message. The old value goes back to the caller, who can pass
      // messages on to it with CallWindowProc.
      R->Proc = reinterpret_cast<WNDPROC>(NewLong);
      return Old;
    case GWL_HINSTANCE:
      Old = reinterpret_cast<LONG_PTR>(R->Instance);
      R->Instance = reinterpret_cast<HINSTANCE>(NewLong);
      return Old;
    case GWL_HWNDPARENT:
      // For a child this is a real move in the tree, done by SetParent; for other windows only the
      // owner field changes.
      if (R->Style & WS_CHILD) {
        return static_cast<LONG_PTR>(SetParent(Wnd, static_cast<HWND>(NewLong)));
      }
      Old = static_cast<LONG_PTR>(R->Owner);
      R->Owner = static_cast<HWND>(NewLong);
      return Old;
    case GWL_ID:
      Old = R->Id;
      R->Id = NewLong;
      return Old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return SetStyleLong(R, Index, static_cast<DWORD>(NewLong));
    case GWL_USERDATA:
      Old = R->UserData;
      R->UserData = NewLong;
      return Old;
    default: break;
  }
  if (Index >= 0 && static_cast<std::size_t>(Index) + sizeof(LONG_PTR) <= R->Extra.size()) {
    std::memcpy(&Old, R->Extra.data() + Index, sizeof Old);
    std::memcpy(R->Extra.data() + Index, &NewLong, sizeof NewLong);
    return Old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG SetWindowLong(HWND Wnd, int Index, LONG NewLong) {
  if (Index >= 0) {
    auto R = Find(Wnd);
    if (R && static_cast<std::size_t>(Index) + sizeof(LONG) <= R->Extra.size()) {
      LONG Old = 0;
      std::memcpy(&Old, R->Extra.data() + Index, sizeof Old);
      std::memcpy(R->Extra.data() + Index, &NewLong, sizeof NewLong);
      return Old;
    }
  }
  if (Index == GWL_STYLE || Index == GWL_EXSTYLE) {
    // Going through DWORD keeps the upper half zero: WS_POPUP, 0x80000000, is negative as a LONG
    // and would otherwise widen to 0xFFFFFFFF80000000.
    return static_cast<LONG>(SetWindowLongPtr(Wnd, Index, static_cast<LONG_PTR>(static_cast<DWORD>(NewLong))));
  }
  return static_cast<LONG>(SetWindowLongPtr(Wnd, Index, NewLong));
}

LRESULT CallWindowProc(WNDPROC PrevWndFunc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // PrevWndFunc may be an object-instance key, which must not be called directly.
  return InvokeProc(PrevWndFunc, Wnd, Msg, WParam, LParam);
}

// ---- The tree ---------------------------------------------------------------------------------------------------

HWND GetWindow(HWND Wnd, UINT Cmd) {
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Held to the end, because the child and sibling lists below are used in place and not copied.
  std::lock_guard G(TableLock());
  switch (Cmd) {
    case GW_OWNER: return R->Owner;
    case GW_CHILD: return R->Children.empty() ? 0 : R->Children.front();
    case GW_ENABLEDPOPUP: return 0;
    default: break;
  }
  const auto& L = SiblingList(*R);
  auto It = std::find(L.begin(), L.end(), Wnd);
  if (It == L.end()) {
    return 0;
  }
  switch (Cmd) {
    case GW_HWNDFIRST: return L.front();
    case GW_HWNDLAST: return L.back();
    // Next means further down the z-order and previous further up; both give 0 at the end of the
    // list.
    case GW_HWNDNEXT: return It + 1 == L.end() ? 0 : *(It + 1);
    case GW_HWNDPREV: return It == L.begin() ? 0 : *(It - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

HWND GetParent(HWND Wnd) {
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (R->Style & WS_CHILD) {
    return R->Parent;
  }
  // An owner is reported for popups only; an owned window without WS_POPUP gives 0.
  return (R->Style & WS_POPUP) ? R->Owner : 0;
}

HWND GetAncestor(HWND Wnd, UINT Flags) {
  auto R = Find(Wnd);
  if (!R) {
    return 0;
  }
  switch (Flags) {
    case GA_PARENT: return R->Parent;
    case GA_ROOT:
      while (R->Parent) {
        R = Find(R->Parent);
      }
      return R->Handle;
    case GA_ROOTOWNER: {
      // GA_ROOT climbs parents, then this follows owners: for a button in a dialog owned by a main
      // window, GA_ROOT gives the dialog and GA_ROOTOWNER the main window.
      HWND Root = GetAncestor(Wnd, GA_ROOT);
      for (auto O = Find(Root); O && O->Owner; O = Find(O->Owner)) {
        Root = O->Owner;
      }
      return Root;
    }
    default: return 0;
  }
}

HWND GetTopWindow(HWND Wnd) {
  auto L = ChildrenOf(Wnd);
  return L.empty() ? 0 : L.front();
}

// 0 fits the rest of the table, where ChildrenOf and GetTopWindow take 0 to mean the top-level
// windows.
HWND GetDesktopWindow() { return 0; }

HWND SetParent(HWND Child, HWND NewParent) {
  auto R = Find(Child);
  // A window put under itself or one of its descendants would form a loop that climbs such as
  // GetAncestor never leave.
  if (!R || (NewParent && !Find(NewParent)) || NewParent == Child || IsChild(Child, NewParent)) {
    SetLastError(R ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND Old = R->Parent;
  // Done while the old parent is still linked, as that is where the uncovered area lies.
  if (NewParent != Old && CoversParent(*R)) {
    UncoverParent(*R, R->Window, TRect{});
  }
  {
    std::lock_guard G(TableLock());
    // Unlink must see the old Parent and the SiblingList call below the new one, so the fields
    // change in between under a single lock.
    Unlink(*R);
    R->Parent = NewParent;
    R->MessageOnly = false;
    auto& L = SiblingList(*R);
    L.insert(L.begin(), Child);  // the window comes out on top of its new siblings
    NoteLayoutChange();
  }
  if (!NewParent) {
    R->Owner = 0;
  }
  if (auto* B = ExistingWindowBackend()) {
    B->WindowChanged(Child, TWindowChange::Parent);
  }
  CrossProcess::WindowChanged(Child);
  return Old;
}

namespace {

// Visits a window before its children. False from Func at any depth ends the whole walk.
bool EnumTree(HWND Parent, WNDENUMPROC Func, LPARAM Param) {
  for (HWND C : ChildrenOf(Parent)) {
    // The list is a snapshot, and an earlier callback may have destroyed this window.
    if (!IsWindow(C)) {
      continue;
    }
    if (!Func(C, Param) || !EnumTree(C, Func, Param)) {
      return false;
    }
  }
  return true;
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC Func, LPARAM Param) {
  for (HWND W : TopLevelWindows()) {
    if (IsWindow(W) && !Func(W, Param)) {
      return FALSE;
    }
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Func, LPARAM Param) {
  if (!Parent) {
    return EnumWindows(Func, Param);
  }
  return EnumTree(Parent, Func, Param) ? TRUE : FALSE;
}

BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Func, LPARAM Param) {
  for (HWND W : TopLevelWindows()) {
    auto R = Find(W);
    if (R && !R->Dead && R->Queue->ThreadId == ThreadId && !Func(W, Param)) {
      return FALSE;
    }
  }
  return TRUE;
}

HWND FindWindowEx(HWND Parent, HWND ChildAfter, LPCSTR ClassName, LPCSTR WindowName) {
  // Top-level searches go on into other processes' windows once the own ones are done.
  if (Parent == 0 && CrossProcess::IsForeignHandle(ChildAfter)) {
    return CrossProcess::FindForeignWindow(ClassName, WindowName, ChildAfter);
  }
  std::vector<HWND> L;
  if (Parent == HWND_MESSAGE) {
    std::lock_guard G(TableLock());
    L = Table().MessageOnly;
  } else {
    L = ChildrenOf(Parent);
  }
  auto It = L.begin();
  // The search resumes behind ChildAfter, so passing each result back in steps through the
  // matches. A handle that is not in the list ends the search with 0.
  if (ChildAfter) {
    It = std::find(L.begin(), L.end(), ChildAfter);
    if (It == L.end()) {
      return 0;
    }
    ++It;
  }
  std::shared_ptr<TWndClassRec> Class;
  if (ClassName && (IsIntAtom(ClassName) || *ClassName)) {
    Class = FindClass(ClassName);
    if (!Class) {
      // A class unknown here may still exist in another process, so a top-level search goes on
      // there.
      return Parent == 0 ? CrossProcess::FindForeignWindow(ClassName, WindowName, 0) : 0;
    }
  }
  for (; It != L.end(); ++It) {
    auto R = Find(*It);
    if (!R || R->Dead) {
      continue;
    }
    // Comparing records is enough, since a class cannot be unregistered while it has windows.
    if (Class && R->Class != Class) {
      continue;
    }
    if (WindowName && !SameText(R->Text, WindowName)) {
      continue;
    }
    return R->Handle;
  }
  return Parent == 0 ? CrossProcess::FindForeignWindow(ClassName, WindowName, 0) : 0;
}

HWND FindWindow(LPCSTR ClassName, LPCSTR WindowName) { return FindWindowEx(0, 0, ClassName, WindowName); }

// ---- Text, enabling, identifiers --------------------------------------------------------------------------------

int GetWindowText(HWND Wnd, LPSTR String, int MaxCount) {
  if (std::string Caption; CrossProcess::IsForeignHandle(Wnd)) {
    if (!CrossProcess::ForeignWindowInfo(Wnd, nullptr, &Caption) || !String || MaxCount <= 0) {
      return 0;
    }
    int N = std::min<int>(static_cast<int>(Caption.size()), MaxCount - 1);
    std::memcpy(String, Caption.data(), static_cast<std::size_t>(N));
    String[N] = '\0';
    return N;
  }
  auto R = Find(Wnd);
  if (!R || !String || MaxCount <= 0) {
    if (!R) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return 0;
  }
  // On its own thread the window answers through WM_GETTEXT, so its procedure can supply the text.
  // For another thread's window the stored text is read directly, without waiting for that thread.
  if (R->Queue.get() == &CurrentQueue()) {
    return static_cast<int>(SendMessage(Wnd, WM_GETTEXT, static_cast<WPARAM>(MaxCount), reinterpret_cast<LPARAM>(String)));
  }
  int N = std::min<int>(static_cast<int>(R->Text.size()), MaxCount - 1);
  std::memcpy(String, R->Text.data(), static_cast<std::size_t>(N));
  String[N] = '\0';
  return N;
}

int GetWindowTextLength(HWND Wnd) {
  if (std::string Caption; CrossProcess::IsForeignHandle(Wnd)) {
    return CrossProcess::ForeignWindowInfo(Wnd, nullptr, &Caption) ? static_cast<int>(Caption.size()) : 0;
  }
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (R->Queue.get() == &CurrentQueue()) {
    return static_cast<int>(SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0));
  }
  return static_cast<int>(R->Text.size());
}

std::string GetWindowTextString(HWND Wnd) {
  int Len = GetWindowTextLength(Wnd);
  // One byte more than the length leaves room for the terminator. The string is then cut to what
  // was really copied, as the text may differ from the length reported before.
  std::string S(static_cast<std::size_t>(Len) + 1, '\0');
  int N = GetWindowText(Wnd, S.data(), Len + 1);
  S.resize(static_cast<std::size_t>(std::max(N, 0)));
  return S;
}

BOOL SetWindowText(HWND Wnd, LPCSTR String) {
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window procedure does the storing, so the result is its answer to WM_SETTEXT. Null is sent
  // as empty text.
  return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(String ? String : "")) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND Wnd, BOOL Enable) {
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  BOOL WasDisabled = (R->Style & WS_DISABLED) ? TRUE : FALSE;
  // Already in the wanted state, so no messages are sent. The result tells whether the window was
  // disabled before, not whether the call succeeded.
  if (WasDisabled == !Enable) {
    return WasDisabled;
  }
  if (!Enable) {
    // Sent while the window is still enabled, so it can end a mode such as a drag before input
    // stops.
    SendMessage(Wnd, WM_CANCELMODE, 0, 0);
    R->Style |= WS_DISABLED;
    HWND Focus = GetFocus();
    // The focus may be on a descendant, which must not keep it inside a disabled window.
    if (Focus && (Focus == Wnd || IsChild(Wnd, Focus))) {
      SetFocus(0);
    }
  } else {
    R->Style &= ~WS_DISABLED;
  }
  NoteLayoutChange();
  if (auto* B = ExistingWindowBackend()) {
    B->WindowChanged(Wnd, TWindowChange::Enabled);
  }
  SendMessage(Wnd, WM_ENABLE, Enable ? TRUE : FALSE, 0);
  return WasDisabled;
}

int GetDlgCtrlID(HWND Wnd) {
  auto R = Find(Wnd);
  return R && (R->Style & WS_CHILD) ? static_cast<int>(R->Id) : 0;
}

HWND GetDlgItem(HWND Dlg, int Id) {
  // Looks at direct children only; of several with the same id the topmost is returned.
  for (HWND C : ChildrenOf(Dlg)) {
    if (auto R = Find(C); R && R->Id == Id) {
      return C;
    }
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

DWORD GetWindowThreadProcessId(HWND Wnd, DWORD* ProcessId) {
  auto R = Find(Wnd);
  if (!R) {
    return 0;
  }
  if (ProcessId) {
    *ProcessId = static_cast<DWORD>(::getpid());
  }
  return R->Queue->ThreadId;
}

BOOL LockWindowUpdate(HWND Wnd) {
  // One window at a time may be locked; drawing into it is held back until it is unlocked.
  static HWND Locked = 0;
  // A locked window that has since been destroyed does not block a new lock.
  if (Wnd && Locked && Locked != Wnd && IsWindow(Locked)) {
    return FALSE;
  }
  // Releases the previous lock, also when Wnd is 0, and has the backend treat that window as
  // invalidated because drawing was held back.
  if (auto R = Find(Locked)) {
    R->Redraw = true;
    if (auto* B = ExistingWindowBackend()) {
      B->WindowChanged(Locked, TWindowChange::Invalidated);
    }
  }
  Locked = Wnd;
  if (auto R = Find(Wnd)) {
    R->Redraw = false;
  }
  return TRUE;
}
