// OLE drag and drop: drop-target registration, the modal drag loop, drags coming in from the desktop, and media.
#include "platform/win/Ole.h"
#include "platform/win/Cursors.h"
#include "platform/win/WinGdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Resources.h"
#include "platform/win/WindowInternals.h"

#include <algorithm>
#include <map>

namespace {

// Where a drag at a screen point is taken: a registered target, or a window that only accepts files.
struct TDropPlace {
  HWND Wnd = 0;
  IDropTarget* Target = nullptr;
  bool Files = false;
};

// Thread-wide drag state. InitCount is only counted by OleInitialize and OleUninitialize;
// registration and dragging here do not consult it.
struct TOleState {
  int InitCount = 0;
  std::map<HWND, IDropTarget*> Targets;  // one reference each
  TOleDesktopDrag Bridge;
  IDataObject* CurrentDrag = nullptr;
};
// Registration and dragging belong to the user-interface thread.
TOleState& Ole() {
  // Allocated once and not destroyed, so a window that goes away during program exit can still
  // look itself up here.
  static auto* S = new TOleState;
  return *S;
}

// Walks from the deepest window at the point up through its parents and takes the first one that
// is registered or accepts files, so a child without a target passes the drag to its container. On
// one window a registered target wins over WS_EX_ACCEPTFILES.
TDropPlace PlaceAt(TPoint P) {
  TDropPlace R;
  HWND W = WindowFromPoint(P);
  if (!W || !IsWindowEnabled(GetAncestor(W, GA_ROOT))) {
    return R;  // nothing of ours there, or a window that a modal one disabled
  }
  auto& S = Ole();
  for (; W; W = GetParent(W)) {
    if (auto It = S.Targets.find(W); It != S.Targets.end()) {
      R.Wnd = W;
      R.Target = It->second;
      return R;
    }
    if (GetWindowLong(W, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) {
      R.Wnd = W;
      R.Files = true;
      return R;
    }
    // Tested after the two checks above, so the top-level window itself still counts. The walk
    // must end there because GetParent of a popup returns its owner, which is not under the
    // pointer.
    if (!(GetWindowLong(W, GWL_STYLE) & WS_CHILD)) {
      break;
    }
  }
  return R;
}

FORMATETC GlobalFormat(UINT Format) {
  FORMATETC F;
  F.cfFormat = static_cast<CLIPFORMAT>(Format);
  F.dwAspect = DVASPECT_CONTENT;
  F.lindex = -1;
  F.tymed = TYMED_HGLOBAL;
  return F;
}

bool OffersFiles(IDataObject* Data) {
  FORMATETC F = GlobalFormat(CF_HDROP);
  return Data && Data->QueryGetData(&F) == S_OK;
}

POINTL ToPointL(TPoint P) { return POINTL{P.X, P.Y}; }

// Keeps the scroll flag even though Ok does not list it. A target answering MOVE with SCROLL when
// Ok is COPY yields SCROLL alone, which IsNone then treats as a refusal.
DWORD Limit(DWORD Effect, DWORD Ok) { return Effect & (Ok | DROPEFFECT_SCROLL); }

bool IsNone(DWORD Effect) { return (Effect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE; }

// Follows a drag from target to target: enter, over and leave as the place under the pointer changes, and drop.
class TTargetTracker {
public:
  TTargetTracker() = default;
  TTargetTracker(const TTargetTracker&) = delete;
  TTargetTracker& operator=(const TTargetTracker&) = delete;
  ~TTargetTracker() { Forget(); }

  // Compares the target as well as the window, so a window whose registration was revoked or
  // replaced during the drag counts as a new place.
  bool SamePlace(TPoint P) const {
    TDropPlace N = PlaceAt(P);
    return N.Wnd == FWnd && N.Target == FTarget && N.Files == FFiles;
  }

  // The effect at the point, limited to Ok; enters the place there (leaving the old one) or drags over it.
  DWORD Move(IDataObject* Data, TPoint P, DWORD Keys, DWORD Ok) {
    // IsWindow is false for a zero FWnd, so while nothing is under the pointer this branch runs on
    // each call; Leave then has no target to tell.
    if (!SamePlace(P) || !IsWindow(FWnd)) {
      Leave();
      // Looked up after Leave because DragLeave runs the target's code, which may close windows or
      // change registrations.
      TDropPlace N = PlaceAt(P);
      FWnd = N.Wnd;
      FFiles = N.Files;
      DWORD Effect = DROPEFFECT_NONE;
      if (N.Target) {
        FTarget = N.Target;
        // The tracker's own reference keeps the target alive if its window is revoked or destroyed
        // while the drag is over it.
        FTarget->AddRef();
        Effect = Ok;
        // Effect goes in as the allowed set and comes back as the target's choice. A failed enter
        // keeps FTarget set, so later moves still reach DragOver and the end still sends
        // DragLeave.
        if (FAILED(FTarget->DragEnter(Data, Keys, ToPointL(P), &Effect))) {
          Effect = DROPEFFECT_NONE;
        }
      } else if (FFiles) {
        // A files-only window has no interface to ask, so this answer is given once on entering
        // and FEffect keeps it while the pointer stays over the window.
        Effect = OffersFiles(Data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
      }
      FEffect = Limit(Effect, Ok);
    } else if (FTarget) {
      DWORD Effect = Ok;
      if (FAILED(FTarget->DragOver(Keys, ToPointL(P), &Effect))) {
        Effect = DROPEFFECT_NONE;
      }
      FEffect = Limit(Effect, Ok);
    }
    return FEffect;
  }

  void Leave() {
    // The fields are cleared before the target is called, so a nested call that arrives during
    // DragLeave finds nothing to leave and cannot release the reference twice.
    IDropTarget* T = FTarget;
    FTarget = nullptr;
    FWnd = 0;
    FFiles = false;
    FEffect = DROPEFFECT_NONE;
    if (T) {
      T->DragLeave();
      T->Release();
    }
  }

  // Ends the drag at the point with the effect of the drop. A place that refused at its last answer (or no place)
  // is left instead: false, and the effect is none.
  bool Drop(IDataObject* Data, TPoint P, DWORD Keys, DWORD Ok, DWORD& Effect) {
    Effect = DROPEFFECT_NONE;
    // The pointer or the windows may have changed since the last move. Entering the new place
    // first gives its target a DragEnter before the Drop and gives FEffect a current answer.
    if (!SamePlace(P)) {
      Move(Data, P, Keys, Ok);
    }
    if (IsNone(FEffect)) {
      Leave();
      return false;
    }
    if (FTarget) {
      IDropTarget* T = FTarget;
      // The reference moves to the local variable, so nothing afterwards sends DragLeave: in the
      // OLE protocol Drop itself ends the target's visit.
      FTarget = nullptr;
      Effect = Ok;
      HRESULT Hr = T->Drop(Data, Keys, ToPointL(P), &Effect);
      T->Release();
      // The scroll flag is masked out here, unlike in Limit, since a finished drop reports only
      // what was done. A failed Drop gives no effect, but the function still returns true because
      // the target was handed the data.
      Effect = FAILED(Hr) ? DROPEFFECT_NONE : Effect & Ok;
    } else if (FFiles) {
      std::vector<std::string> Files;
      HGLOBAL Block = nullptr;
      STGMEDIUM M;
      FORMATETC F = GlobalFormat(CF_HDROP);
      if (SUCCEEDED(Data->GetData(&F, &M))) {
        Block = M.hGlobal;
        // The effect becomes copy only if the medium is a memory block, its file list can be read
        // and the window at the point takes it; otherwise it stays none.
        if (M.tymed == TYMED_HGLOBAL && ReadDropFilesBlock(Block, Files) && DropFilesAt(P, Files)) {
          Effect = DROPEFFECT_COPY & Ok;
        }
        ReleaseStgMedium(&M);
      }
    }
    FWnd = 0;
    FFiles = false;
    FEffect = DROPEFFECT_NONE;
    return true;
  }

  bool Over() const { return FWnd != 0; }

private:
  // Gives back the reference without sending DragLeave. A path that must tell the target calls
  // Leave first; this covers a tracker destroyed while still over one, as when an exception
  // unwinds the drag loop.
  void Forget() {
    if (FTarget) {
      FTarget->Release();
      FTarget = nullptr;
    }
  }

  HWND FWnd = 0;
  IDropTarget* FTarget = nullptr;  // one reference while over it
  bool FFiles = false;
  DWORD FEffect = DROPEFFECT_NONE;
};

DWORD KeyStateNow() {
  DWORD K = 0;
  // The high bit of GetKeyState means the key is down; the low bit is the toggle state and must
  // not count.
  auto Down = [](int Vk) { return (GetKeyState(Vk) & 0x8000) != 0; };
  if (Down(VK_LBUTTON)) K |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) K |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) K |= MK_MBUTTON;
  if (Down(VK_SHIFT)) K |= MK_SHIFT;
  if (Down(VK_CONTROL)) K |= MK_CONTROL;
  if (Down(VK_MENU)) K |= MK_ALT;
  return K;
}

LRESULT TrackerProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

const char* TrackerClass() {
  // The static initialiser registers the class on the first call only; later drags reuse the name.
  static const char* Name = [] {
    WNDCLASS C;
    C.lpfnWndProc = &TrackerProc;
    C.lpszClassName = "OleDragTracker";
    RegisterClass(&C);
    return "OleDragTracker";
  }();
  return Name;
}

constexpr UINT_PTR TickTimer = 1;
// At 50 ms a resting drag asks its target again about 20 times a second. The program's own loop
// and the desktop session share this interval.
constexpr UINT TickMs = 50;

// What the drag loop holds: the mouse, a tick, its arguments' references; given back however the loop ends.
class TDragLoopGuard {
public:
  TDragLoopGuard(IDataObject* Data, IDropSource* Source) : FData(Data), FSource(Source) {
    FData->AddRef();
    FSource->AddRef();
    // Also marks a drag as running: DoDragDrop refuses to start another while this is set.
    Ole().CurrentDrag = FData;
    // A message-only window that exists to own the mouse capture and the tick, so the loop can
    // recognise its timer messages and notice when the capture goes elsewhere.
    Tracker = CreateWindowEx(0, TrackerClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, 0, nullptr, nullptr);
    SetCapture(Tracker);
    SetTimer(Tracker, TickTimer, TickMs, nullptr);
  }
  TDragLoopGuard(const TDragLoopGuard&) = delete;
  TDragLoopGuard& operator=(const TDragLoopGuard&) = delete;
  ~TDragLoopGuard() {
    // If another window took the capture during the drag, it keeps it.
    if (GetCapture() == Tracker) {
      ReleaseCapture();
    }
    DestroyWindow(Tracker);
    Ole().CurrentDrag = nullptr;
    FSource->Release();
    FData->Release();
  }
  HWND Tracker = 0;

private:
  IDataObject* FData;
  IDropSource* FSource;
};

// Non-client messages count too, so a move over a caption or border also updates the drag.
bool IsMouseMessage(UINT M) {
  return (M >= WM_MOUSEFIRST && M <= WM_MOUSELAST) || (M >= WM_NCMOUSEMOVE && M <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(UINT M) { return M >= WM_KEYFIRST && M <= WM_KEYLAST; }

// Runs foreign code and reports what it throws instead of letting it reach the caller. Results are
// passed through captured variables, which keep their value from before the throw, so callers set
// a default such as DROPEFFECT_NONE first.
template <class F>
void Guarded(F&& Call) {
  try {
    Call();
  } catch (const std::exception& E) {
    WindowSystem::ReportException(E);
  } catch (...) {
    WindowSystem::ReportUnknownException();
  }
}

// The drag that comes in from the desktop. While it rests over a target, a tick asks the target again (the
// desktop reports moves only), so targets can scroll and open nodes as they do in the program's own drags.
struct TDesktopSession {
  IDataObject* Data = nullptr;  // one reference while the drag is over the program
  TTargetTracker Tracker;
  TPoint LastPos;
  DWORD LastKeys = 0;
  DWORD LastAllowed = 0;
  // Zero when no timer runs; set by the first drag-over of a session and cleared by
  // EndDesktopSession.
  UINT_PTR Tick = 0;
};
TDesktopSession& Desktop() {
  static auto* S = new TDesktopSession;
  return *S;
}

// Repeats the last reported move. With the same place under the pointer the target gets another
// DragOver; if windows changed meanwhile, Move leaves and enters instead.
void DesktopTick(HWND, UINT, UINT_PTR, DWORD) {
  auto& D = Desktop();
  if (D.Data && D.Tracker.Over()) {
    Guarded([&] { D.Tracker.Move(D.Data, D.LastPos, D.LastKeys, D.LastAllowed); });
  }
}

// The timer stops first so no tick meets a half-ended session. The target is left before the data
// is released, since it may still use the data in DragLeave.
void EndDesktopSession() {
  auto& D = Desktop();
  if (D.Tick) {
    KillTimer(0, D.Tick);
    D.Tick = 0;
  }
  Guarded([&] { D.Tracker.Leave(); });
  if (IDataObject* Data = D.Data) {
    // Cleared before Release, so a nested call cannot give the same reference back again.
    D.Data = nullptr;
    Data->Release();
  }
}

// The object's address identifies the drag: the same one continues the session, while another ends
// the old session, including its DragLeave, before the new data is held.
void UseDesktopData(IDataObject* Data) {
  auto& D = Desktop();
  if (D.Data == Data) {
    return;
  }
  EndDesktopSession();
  D.Data = Data;
  Data->AddRef();
}

}  // namespace

// ---- Initialisation and registration ------------------------------------------------------------------------------

HRESULT OleInitialize(void*) { return Ole().InitCount++ == 0 ? S_OK : S_FALSE; }

void OleUninitialize() {
  auto& S = Ole();
  // Surplus calls are ignored, so the count stays at zero or above and the next OleInitialize
  // still answers S_OK.
  if (S.InitCount > 0) {
    --S.InitCount;
  }
}

HRESULT RegisterDragDrop(HWND Wnd, IDropTarget* Target) {
  if (!IsWindow(Wnd)) {
    return DRAGDROP_E_INVALIDHWND;
  }
  if (!Target) {
    return E_INVALIDARG;
  }
  auto& S = Ole();
  // Checked before AddRef, so a refused second registration leaves the target's reference count
  // alone. A window must be revoked before it can get another target.
  if (S.Targets.count(Wnd)) {
    return DRAGDROP_E_ALREADYREGISTERED;
  }
  Target->AddRef();
  S.Targets[Wnd] = Target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND Wnd) {
  if (!IsWindow(Wnd)) {
    return DRAGDROP_E_INVALIDHWND;
  }
  auto& S = Ole();
  auto It = S.Targets.find(Wnd);
  if (It == S.Targets.end()) {
    return DRAGDROP_E_NOTREGISTERED;
  }
  IDropTarget* T = It->second;
  // Erased before Release, because the last Release may run the target's destructor, and that code
  // may look at the registrations again.
  S.Targets.erase(It);
  T->Release();
  return S_OK;
}

// The pointer is borrowed: no reference is added, so a caller that keeps it past a revoke must
// call AddRef itself.
IDropTarget* RegisteredDropTarget(HWND Wnd) {
  auto& S = Ole();
  auto It = S.Targets.find(Wnd);
  return It == S.Targets.end() ? nullptr : It->second;
}

// Unlike RevokeDragDrop it does not require a live window, and a window without a registration is
// simply ignored.
void OleWindowGone(HWND Wnd) {
  auto& S = Ole();
  auto It = S.Targets.find(Wnd);
  if (It == S.Targets.end()) {
    return;
  }
  // A window that ends without revoking gives its registration's reference back here rather than leaking it.
  IDropTarget* T = It->second;
  S.Targets.erase(It);
  Guarded([&] { T->Release(); });
}

void ReleaseStgMedium(STGMEDIUM* Medium) {
  if (!Medium) {
    return;
  }
  // When pUnkForRelease is set, that object owns the storage, so it is released and the handle is
  // not freed here. The medium is blanked at the end, which makes a second call on it harmless.
  if (Medium->pUnkForRelease) {
    Medium->pUnkForRelease->Release();
  } else if (Medium->tymed == TYMED_HGLOBAL && Medium->hGlobal) {
    GlobalFree(Medium->hGlobal);
  } else if (Medium->tymed == TYMED_GDI && Medium->hBitmap) {
    DeleteObject(static_cast<HGDIOBJ>(Medium->hBitmap));
  }
  *Medium = STGMEDIUM{};
}

HCURSOR DefaultDragCursor(DWORD Effect) {
  return LoadCursor(nullptr, MAKEINTRESOURCE(IsNone(Effect) ? IDC_NO : IDC_ARROW));
}

void SetOleDesktopDrag(const TOleDesktopDrag& Bridge) { Ole().Bridge = Bridge; }

// Null when no drag of the program's own is running. The pointer is borrowed and lasts only as
// long as the drag loop.
IDataObject* OleCurrentDragData() { return Ole().CurrentDrag; }

// ---- The drag loop --------------------------------------------------------------------------------------------------

HRESULT DoDragDrop(IDataObject* Data, IDropSource* Source, DWORD OkEffects, DWORD* Effect) {
  // Runs its own message loop until the source, the user or another capture ends the drag, and
  // only then returns. Each pass updates the pointer and keys and lets Step ask the source and
  // then the target.
  if (!Data || !Source || !Effect) {
    return E_INVALIDARG;
  }
  *Effect = DROPEFFECT_NONE;
  if (Ole().CurrentDrag) {
    return E_UNEXPECTED;  // one drag at a time
  }
  // Drops other bits from the caller's mask, the scroll flag among them, so the result can only be
  // copy, move or link.
  OkEffects &= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  // Declared before Targets so that it is destroyed after it: the target's reference goes back
  // while the data object and source are still held.
  TDragLoopGuard Guard(Data, Source);
  TTargetTracker Targets;
  TPoint Pt;
  GetCursorPos(&Pt);
  DWORD Keys = KeyStateNow();
  bool Escape = false;
  HRESULT Result = DRAGDROP_S_CANCEL;

  // One step: the source decides whether the drag goes on; returns true when it ended.
  auto Step = [&]() {
    HRESULT Hr = Source->QueryContinueDrag(Escape ? TRUE : FALSE, Keys);
    // An Escape press is reported to the source once; a source that chooses to go on is not told
    // again on the next tick.
    Escape = false;
    if (Hr == DRAGDROP_S_DROP) {
      Result = Targets.Drop(Data, Pt, Keys, OkEffects, *Effect) ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
      return true;
    }
    if (Hr != S_OK) {
      Targets.Leave();
      // An unexpected success code such as S_FALSE counts as a cancel, while a failure code such
      // as E_FAIL is handed to the caller unchanged.
      Result = Hr == DRAGDROP_S_CANCEL || SUCCEEDED(Hr) ? DRAGDROP_S_CANCEL : Hr;
      return true;
    }
    const auto& Bridge = Ole().Bridge;
    if (!WindowFromPoint(Pt) && Bridge.Active && Bridge.Start && Bridge.Active()) {
      // Out of the program's windows on a real desktop: the desktop's drag carries the data from here on.
      Targets.Leave();
      // The capture is given up before the desktop's drag starts, so the tracker window does not
      // hold the mouse meanwhile. The guard's destructor checks for this and does not release it
      // again.
      ReleaseCapture();
      *Effect = Bridge.Start(Data, OkEffects) & OkEffects;
      Result = *Effect ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
      return true;
    }
    DWORD E = Targets.Move(Data, Pt, Keys, OkEffects);
    // The source sees the effect with its scroll flag; the default cursor ignores that flag.
    if (Source->GiveFeedback(E) == DRAGDROP_S_USEDEFAULTCURSORS) {
      SetCursor(DefaultDragCursor(E));
    }
    return false;
  };

  // Runs once before any message arrives, so the target already under the pointer is entered
  // without waiting for a mouse move.
  bool Ended = Step();
  while (!Ended) {
    MSG M;
    if (!GetMessage(&M, 0, 0, 0)) {
      // GetMessage has consumed the quit message, so it is posted again with its exit code.
      PostQuitMessage(static_cast<int>(M.wParam));  // the caller's loop ends too
      Targets.Leave();
      Result = DRAGDROP_S_CANCEL;
      break;
    }
    // Mouse and key messages are consumed here and not dispatched, so windows do not react to them
    // during the drag. The position comes from the message, so a drop lands where the button event
    // occurred.
    if (IsMouseMessage(M.message)) {
      Pt = M.pt;
      Keys = KeyStateNow();
    } else if (IsKeyMessage(M.message)) {
      if ((M.message == WM_KEYDOWN || M.message == WM_SYSKEYDOWN) && M.wParam == VK_ESCAPE) {
        Escape = true;
      }
      Keys = KeyStateNow();
    } else if (M.hwnd == Guard.Tracker && M.message == WM_TIMER) {
      Keys = KeyStateNow();
    } else {
      TranslateMessage(&M);
      DispatchMessage(&M);
      // Checked only after dispatching, since that is where other code, such as a dialog being
      // opened, can take the mouse.
      if (GetCapture() != Guard.Tracker) {
        Targets.Leave();  // someone took the mouse: the drag cannot go on
        Result = DRAGDROP_S_CANCEL;
        break;
      }
      continue;
    }
    Ended = Step();
  }
  // A drag that did not end in a drop reports no effect. The reverse does not hold:
  // DRAGDROP_S_DROP can come with no effect when the target's Drop failed.
  if (Result != DRAGDROP_S_DROP) {
    *Effect = DROPEFFECT_NONE;
  }
  return Result;
}

// ---- Data coming in from the desktop -------------------------------------------------------------------------------

DWORD OleDesktopDragOver(IDataObject* Data, TPoint ScreenPos, DWORD KeyState, DWORD Allowed) {
  if (!Data) {
    return DROPEFFECT_NONE;
  }
  UseDesktopData(Data);
  auto& D = Desktop();
  // Saved before the timer is started, because DesktopTick replays these values.
  D.LastPos = ScreenPos;
  D.LastKeys = KeyState;
  D.LastAllowed = Allowed;
  if (!D.Tick) {
    D.Tick = SetTimer(0, 0, TickMs, &DesktopTick);
  }
  DWORD Effect = DROPEFFECT_NONE;
  Guarded([&] { Effect = D.Tracker.Move(Data, ScreenPos, KeyState, Allowed); });
  return Effect;
}

void OleDesktopDragLeave() { EndDesktopSession(); }

DWORD OleDesktopDrop(IDataObject* Data, TPoint ScreenPos, DWORD KeyState, DWORD Allowed) {
  if (!Data) {
    return DROPEFFECT_NONE;
  }
  UseDesktopData(Data);
  DWORD Effect = DROPEFFECT_NONE;
  Guarded([&] { Desktop().Tracker.Drop(Data, ScreenPos, KeyState, Allowed, Effect); });
  // After a completed drop the tracker holds no target, so this sends no DragLeave; it stops the
  // tick and gives back the data.
  EndDesktopSession();
  return Effect;
}

// False while the drag is over a part of the program that takes no drops, even though the session
// still holds its data.
bool OleDesktopDragActive() { return Desktop().Data != nullptr && Desktop().Tracker.Over(); }

// ---- Data objects ---------------------------------------------------------------------------------------------------

namespace {

// Walks its own copy of the format list, so it stays usable after the data object is gone. It
// starts with one reference, which belongs to whoever created it.
class TFormatEnumerator final : public IEnumFORMATETC {
public:
  TFormatEnumerator(std::vector<FORMATETC> Formats, std::size_t Pos) : FFormats(std::move(Formats)), FPos(Pos) {}
  TFormatEnumerator(const TFormatEnumerator&) = delete;
  TFormatEnumerator& operator=(const TFormatEnumerator&) = delete;

  HRESULT QueryInterface(REFIID Riid, void** Object) override {
    if (!Object) {
      return E_POINTER;
    }
    if (Riid == IID_IUnknown || Riid == IID_IEnumFORMATETC) {
      *Object = static_cast<IEnumFORMATETC*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FRefs; }
  ULONG Release() override {
    ULONG N = --FRefs;
    if (N == 0) {
      delete this;
    }
    return N;
  }
  HRESULT Next(ULONG Celt, FORMATETC* Rgelt, ULONG* CeltFetched) override {
    // Without CeltFetched the caller could not learn of a short result, so null is accepted only
    // when exactly one record is asked for.
    if (!Rgelt || (!CeltFetched && Celt != 1)) {
      return E_INVALIDARG;
    }
    ULONG N = 0;
    while (N < Celt && FPos < FFormats.size()) {
      Rgelt[N++] = FFormats[FPos++];
    }
    if (CeltFetched) {
      *CeltFetched = N;
    }
    // With three formats and the position at 2, a request for five copies one record, reports 1
    // and returns S_FALSE.
    return N == Celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG Celt) override {
    // FPos never exceeds the size, so this subtraction cannot wrap, whereas adding a huge Celt to
    // FPos could. With three formats at position 1, skipping 2 succeeds and skipping 3 stops at
    // the end with S_FALSE.
    if (FFormats.size() - FPos < Celt) {
      FPos = FFormats.size();
      return S_FALSE;
    }
    FPos += Celt;
    return S_OK;
  }
  HRESULT Reset() override {
    FPos = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumFORMATETC** Enum) override {
    if (!Enum) {
      return E_INVALIDARG;
    }
    *Enum = new TFormatEnumerator(FFormats, FPos);
    return S_OK;
  }

private:
  // Private so that the object can end only through Release; it must live on the heap.
  ~TFormatEnumerator() = default;
  std::atomic<ULONG> FRefs{1};
  std::vector<FORMATETC> FFormats;
  std::size_t FPos = 0;
};

}  // namespace

IEnumFORMATETC* CreateFormatEnumerator(const std::vector<FORMATETC>& Formats) {
  return new TFormatEnumerator(Formats, 0);
}

// Bytes is changed only on success. It receives the whole block, so it can be longer than what the
// source wrote, and a format with its own terminator or length must be cut by the caller.
bool OleReadFormat(IDataObject* Data, UINT Format, std::string& Bytes) {
  FORMATETC F = GlobalFormat(Format);
  STGMEDIUM M;
  if (!Data || FAILED(Data->GetData(&F, &M))) {
    return false;
  }
  bool Ok = false;
  if (M.tymed == TYMED_HGLOBAL && M.hGlobal) {
    std::size_t Size = GlobalSize(M.hGlobal);
    if (const auto* P = static_cast<const char*>(GlobalLock(M.hGlobal))) {
      Bytes.assign(P, Size);
      GlobalUnlock(M.hGlobal);
      Ok = true;
    }
  }
  // Reached whenever GetData succeeded, even with a medium that cannot be read, because the
  // receiver owns it.
  ReleaseStgMedium(&M);
  return Ok;
}

// FFormats, FCache and FCached are parallel, with one index for all three. The sizes are read from
// FFormats after the move, so it must be declared ahead of the other two.
TMemoryDataObject::TMemoryDataObject(std::vector<UINT> Formats, TRender Render)
    : FFormats(std::move(Formats)), FCache(FFormats.size()), FCached(FFormats.size(), false),
      FRender(std::move(Render)) {}

HRESULT TMemoryDataObject::QueryInterface(REFIID Riid, void** Object) {
  if (!Object) {
    return E_POINTER;
  }
  if (Riid == IID_IUnknown || Riid == IID_IDataObject) {
    *Object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

ULONG TMemoryDataObject::AddRef() { return ++FRefs; }

ULONG TMemoryDataObject::Release() {
  ULONG N = --FRefs;
  if (N == 0) {
    delete this;
  }
  return N;
}

// The checks run from aspect to index to format to medium, and the first mismatch picks the error
// code. tymed is a set of bits, so a request listing several media passes if global memory is
// among them.
HRESULT TMemoryDataObject::QueryGetData(FORMATETC* Format) {
  if (!Format) {
    return E_INVALIDARG;
  }
  if (Format->dwAspect != DVASPECT_CONTENT) {
    return DV_E_FORMATETC;
  }
  if (Format->lindex != -1) {
    return DV_E_LINDEX;
  }
  if (std::find(FFormats.begin(), FFormats.end(), Format->cfFormat) == FFormats.end()) {
    return DV_E_FORMATETC;
  }
  return (Format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
}

HRESULT TMemoryDataObject::GetData(FORMATETC* FormatIn, STGMEDIUM* Medium) {
  if (!Medium) {
    return E_INVALIDARG;
  }
  if (HRESULT Hr = QueryGetData(FormatIn); Hr != S_OK) {
    return Hr;
  }
  std::size_t I = static_cast<std::size_t>(
      std::find(FFormats.begin(), FFormats.end(), FormatIn->cfFormat) - FFormats.begin());
  // Rendering waits for the first request and the result is kept, so later requests see the same
  // bytes. A failed rendering is not remembered and is tried again next time.
  if (!FCached[I]) {
    std::string Bytes;
    if (!FRender || !FRender(FFormats[I], Bytes)) {
      return DV_E_FORMATETC;  // the data is gone
    }
    FCache[I] = std::move(Bytes);
    FCached[I] = true;
  }
  const std::string& Bytes = FCache[I];
  // The caller gets a fresh block and frees it through ReleaseStgMedium. Empty data still takes
  // one zeroed byte, because a zero-sized movable block cannot be locked; a reader therefore sees
  // a NUL byte, not an empty block.
  HGLOBAL Block = GlobalAlloc(GHND, Bytes.empty() ? 1 : Bytes.size());
  auto* P = static_cast<char*>(GlobalLock(Block));
  if (!P) {
    GlobalFree(Block);
    return E_OUTOFMEMORY;
  }
  std::copy(Bytes.begin(), Bytes.end(), P);
  GlobalUnlock(Block);
  *Medium = STGMEDIUM{};
  Medium->tymed = TYMED_HGLOBAL;
  Medium->hGlobal = Block;
  return S_OK;
}

HRESULT TMemoryDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT TMemoryDataObject::GetCanonicalFormatEtc(FORMATETC* FormatIn, FORMATETC* FormatOut) {
  if (!FormatIn || !FormatOut) {
    return E_INVALIDARG;
  }
  *FormatOut = *FormatIn;
  // Rendering does not depend on a target device, so the device is dropped and the return code
  // says the format is otherwise equivalent.
  FormatOut->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT TMemoryDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT TMemoryDataObject::EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum) {
  if (!Enum) {
    return E_INVALIDARG;
  }
  *Enum = nullptr;
  // Only the formats that can be read are listed; SetData is not supported, so there is nothing to
  // list for the other direction.
  if (Direction != DATADIR_GET) {
    return E_NOTIMPL;
  }
  std::vector<FORMATETC> Records;
  for (UINT F : FFormats) {
    Records.push_back(GlobalFormat(F));
  }
  *Enum = CreateFormatEnumerator(Records);
  return S_OK;
}

HRESULT TMemoryDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TMemoryDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TMemoryDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

// Renders what has not been asked for yet and then drops the renderer, so the object can outlive
// the source of its data. A format that fails here stays listed, but GetData answers
// DV_E_FORMATETC for it from then on.
void TMemoryDataObject::Detach() {
  for (std::size_t I = 0; I < FFormats.size(); ++I) {
    if (!FCached[I] && FRender) {
      std::string Bytes;
      if (FRender(FFormats[I], Bytes)) {
        FCache[I] = std::move(Bytes);
        FCached[I] = true;
      }
    }
  }
  FRender = nullptr;
}
