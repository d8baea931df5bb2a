// Update regions: which windows need WM_PAINT, kept as each window's invalid region: a few rectangles and their
// bounding box.
#include "platform/win/NativeControls.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WindowInternals.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace WindowSystem;

namespace {

// Rectangles invalidated apart are kept apart up to this many; more make the region their bounding box.
constexpr std::size_t MaxInvalidParts = 16;

void ForgetUnpainted(TThreadQueue& Q, HWND Wnd) {
  std::lock_guard G(TableLock());
  if (auto It = std::find(Q.Unpainted.begin(), Q.Unpainted.end(), Wnd); It != Q.Unpainted.end()) {
    Q.Unpainted.erase(It);
  }
}

void MarkClean(const PWindowRec& R) {
  if (R->NeedsPaint) {
    R->NeedsPaint = false;
    R->Invalid = TRect{};
    R->InvalidParts.clear();
    --R->Queue->PaintPending;
    ForgetUnpainted(*R->Queue, R->Handle);
  }
}

TRect Union(const TRect& A, const TRect& B) {
  return Rect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
              std::max(A.Bottom, B.Bottom));
}

bool Covers(const TRect& Outer, const TRect& Inner) {
  return Outer.Left <= Inner.Left && Outer.Top <= Inner.Top && Outer.Right >= Inner.Right &&
         Outer.Bottom >= Inner.Bottom;
}

bool Meet(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

std::int64_t Area(const TRect& R) {
  return static_cast<std::int64_t>(R.Width()) * static_cast<std::int64_t>(R.Height());
}

TRect BoundsOf(const std::vector<TRect>& Parts) {
  TRect B = Parts.empty() ? TRect{} : Parts.front();
  for (const TRect& P : Parts) {
    B = Union(B, P);
  }
  return B;
}

// Adds a rectangle to the parts: it joins a part when their bounding box covers no more than the two do (rows one
// above the other of the same width, a rectangle inside another), else it stays apart.
void AddPart(std::vector<TRect>& Parts, TRect Add) {
  for (bool Joined = true; Joined;) {
    Joined = false;
    for (auto It = Parts.begin(); It != Parts.end(); ++It) {
      const TRect U = Union(*It, Add);
      if (Area(U) <= Area(*It) + Area(Add)) {
        Add = U;
        Parts.erase(It);
        Joined = true;
        break;
      }
    }
  }
  Parts.push_back(Add);
  if (Parts.size() > MaxInvalidParts) {
    Parts.assign(1, BoundsOf(Parts));
  }
}

// The parts less a rectangle: each part it meets leaves up to four pieces around it.
std::vector<TRect> Subtract(const std::vector<TRect>& Parts, const TRect& Cut) {
  std::vector<TRect> Left;
  for (const TRect& P : Parts) {
    if (!Meet(P, Cut)) {
      Left.push_back(P);
      continue;
    }
    const int Top = std::max(P.Top, Cut.Top), Bottom = std::min(P.Bottom, Cut.Bottom);
    const TRect Pieces[] = {Rect(P.Left, P.Top, P.Right, Top), Rect(P.Left, Bottom, P.Right, P.Bottom),
                            Rect(P.Left, Top, std::max(P.Left, Cut.Left), Bottom),
                            Rect(std::min(P.Right, Cut.Right), Top, P.Right, Bottom)};
    for (const TRect& Piece : Pieces) {
      if (Piece.Right > Piece.Left && Piece.Bottom > Piece.Top) {
        Left.push_back(Piece);
      }
    }
  }
  return Left;
}

}  // namespace

BOOL InvalidateRect(HWND Wnd, const TRect* Rc, BOOL Erase) {
  if (!Wnd) {
    for (HWND W : TopLevelWindows()) {
      InvalidateRect(W, nullptr, Erase);
    }
    return TRUE;
  }
  auto R = Find(Wnd);
  if (!R || R->Dead) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  TRect All = Rect(0, 0, R->Client.Width(), R->Client.Height());
  TRect Add = Rc ? *Rc : All;
  Add = Rect(std::max(Add.Left, All.Left), std::max(Add.Top, All.Top), std::min(Add.Right, All.Right),
             std::min(Add.Bottom, All.Bottom));
  if (Add.Right <= Add.Left || Add.Bottom <= Add.Top) {
    return TRUE;
  }
  if (R->NeedsPaint) {
    AddPart(R->InvalidParts, Add);
    R->Invalid = Union(R->Invalid, Add);
  } else {
    R->NeedsPaint = true;
    R->Invalid = Add;
    R->InvalidParts.assign(1, Add);
    ++R->Queue->PaintPending;
    {
      std::lock_guard G(TableLock());
      R->Queue->Unpainted.push_back(Wnd);
    }
  }
  R->EraseBackground = R->EraseBackground || Erase;
  if (R->Queue.get() != &CurrentQueue()) {
    WakeQueue(*R->Queue);
  }
  if (auto* B = ExistingWindowBackend()) {
    B->WindowChanged(Wnd, TWindowChange::Invalidated);
  }
  return TRUE;
}

BOOL ValidateRect(HWND Wnd, const TRect* Rc) {
  auto R = Find(Wnd);
  if (!R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!R->NeedsPaint) {
    return TRUE;
  }
  if (!Rc || Covers(*Rc, R->Invalid)) {
    MarkClean(R);
    return TRUE;
  }
  std::vector<TRect> Parts = Subtract(R->InvalidParts, *Rc);
  if (Parts.empty()) {
    MarkClean(R);
    return TRUE;
  }
  if (Parts.size() > MaxInvalidParts) {
    Parts.assign(1, BoundsOf(Parts));
  }
  R->Invalid = BoundsOf(Parts);
  R->InvalidParts = std::move(Parts);
  return TRUE;
}

BOOL GetUpdateRect(HWND Wnd, TRect* Rc, BOOL Erase) {
  auto R = Find(Wnd);
  if (!R) {
    return FALSE;
  }
  if (Rc) {
    *Rc = R->NeedsPaint ? R->Invalid : TRect{};
  }
  if (Erase && R->NeedsPaint && R->EraseBackground) {
    R->EraseBackground = false;
    HDC DC = GetDC(Wnd);
    ClipToUpdateRegion(DC, Wnd);
    SendMessage(Wnd, WM_ERASEBKGND, static_cast<WPARAM>(DC), 0);
    ReleaseDC(Wnd, DC);
  }
  return R->NeedsPaint ? TRUE : FALSE;
}

BOOL TakeEraseBackground(HWND Wnd) {
  auto R = Find(Wnd);
  if (!R) {
    return FALSE;
  }
  BOOL E = R->EraseBackground ? TRUE : FALSE;
  R->EraseBackground = false;
  return E;
}

BOOL UpdateWindow(HWND Wnd) {
  auto R = Find(Wnd);
  if (!R) {
    return FALSE;
  }
  if (R->NeedsPaint && IsWindowVisible(Wnd) && R->Redraw) {
    PaintFrameIfDirty(Wnd);
    SendMessage(Wnd, WM_PAINT, 0, 0);
  }
  for (HWND C : ChildrenOf(Wnd)) {
    UpdateWindow(C);
  }
  return TRUE;
}

namespace WindowSystem {

std::vector<TRect> UpdateRects(HWND Wnd) {
  auto R = Find(Wnd);
  if (!R || !R->NeedsPaint) {
    return {};
  }
  return R->InvalidParts;
}

void ClipToUpdateRegion(HDC DC, HWND Wnd) {
  const std::vector<TRect> Parts = UpdateRects(Wnd);
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  HRGN Part = CreateRectRgn(0, 0, 0, 0);
  for (const TRect& P : Parts) {
    SetRectRgn(Part, P.Left, P.Top, P.Right, P.Bottom);
    CombineRgn(Rgn, Rgn, Part, RGN_OR);
  }
  ExtSelectClipRgn(DC, Rgn, RGN_AND);
  DeleteObject(Part);
  DeleteObject(Rgn);
}

void PaintFrameIfDirty(HWND Wnd) {
  auto R = Find(Wnd);
  if (R && R->FrameDirty && !R->Dead) {
    R->FrameDirty = false;
    SendMessage(Wnd, WM_NCPAINT, 1, 0);
  }
}

bool CoversParent(const TWindowRec& Child) {
  return !Child.Dead && (Child.Style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE) && Child.Region == 0 &&
         (Child.ExStyle & (WS_EX_TRANSPARENT | WS_EX_LAYERED)) == 0 && !IsNativeWindow(Child.Handle);
}

void UncoverParent(const TWindowRec& Child, const TRect& Was, const TRect& Now) {
  if (Was.Right <= Was.Left || Was.Bottom <= Was.Top) {
    return;
  }
  const auto P = Find(Child.Parent);
  if (!P || P->Dead || P->Destroying || !(P->Style & WS_CLIPCHILDREN)) {
    return;
  }
  const TRect Kept = Rect(std::max(Was.Left, Now.Left), std::max(Was.Top, Now.Top), std::min(Was.Right, Now.Right),
                          std::min(Was.Bottom, Now.Bottom));
  if (Kept.Right <= Kept.Left || Kept.Bottom <= Kept.Top) {
    InvalidateRect(P->Handle, &Was, TRUE);
    return;
  }
  // What is left of Was around what Now still covers: the bands above and below it, and beside it.
  const TRect Parts[] = {Rect(Was.Left, Was.Top, Was.Right, Kept.Top), Rect(Was.Left, Kept.Bottom, Was.Right, Was.Bottom),
                         Rect(Was.Left, Kept.Top, Kept.Left, Kept.Bottom), Rect(Kept.Right, Kept.Top, Was.Right, Kept.Bottom)};
  for (const TRect& Part : Parts) {
    if (Part.Right > Part.Left && Part.Bottom > Part.Top) {
      InvalidateRect(P->Handle, &Part, TRUE);
    }
  }
}

void InvalidateWhole(HWND Wnd) {
  if (IsWindowVisible(Wnd)) {
    if (auto R = Find(Wnd); R && R->Window != R->Client) {
      R->FrameDirty = true;
    }
    InvalidateRect(Wnd, nullptr, TRUE);
    for (HWND C : ChildrenOf(Wnd)) {
      InvalidateWhole(C);
    }
  }
}

namespace {

// Whether R is a window the search below may find: it and its parents are visible windows of the queue Q.
bool ShowingIn(const TThreadQueue& Q, PWindowRec R) {
  for (; R; R = R->Parent ? Find(R->Parent) : nullptr) {
    if (R->Dead || R->Queue.get() != &Q || !(R->Style & WS_VISIBLE)) {
      return false;
    }
    if (!R->Parent) {
      return !R->MessageOnly;  // a top-level window; message-only windows are not among them
    }
  }
  return false;
}

// Where W stands in the order the tree is walked in (top-level windows in z-order, a parent before its children,
// children in their order): its top-level window's place among Tops, then its place among its parent's children at
// each step down. Empty when W is not in the tree as that walk sees it.
std::vector<std::size_t> PlaceInTree(const std::vector<HWND>& Tops, HWND W) {
  std::vector<std::size_t> Place;
  for (auto R = Find(W); R;) {
    if (!R->Parent) {
      const auto It = std::find(Tops.begin(), Tops.end(), W);
      if (It == Tops.end()) {
        return {};
      }
      Place.push_back(static_cast<std::size_t>(It - Tops.begin()));
      std::reverse(Place.begin(), Place.end());
      return Place;
    }
    auto P = Find(R->Parent);
    if (!P) {
      return {};
    }
    const auto It = std::find(P->Children.begin(), P->Children.end(), W);
    if (It == P->Children.end()) {
      return {};
    }
    Place.push_back(static_cast<std::size_t>(It - P->Children.begin()));
    W = R->Parent;
    R = std::move(P);
  }
  return {};
}

// The thread's next window to paint: parents before their children, top-level windows in z-order.
HWND NextToPaint(HWND Filter) {
  auto& Q = CurrentQueue();
  if (Q.PaintPending <= 0) {
    return 0;
  }
  // The windows waiting for their paint are few, the windows many (this runs at every look at the queue): only they
  // are placed in the tree's order, and the first of them is the one a walk of the whole tree would find.
  std::vector<HWND> Waiting;
  {
    std::lock_guard G(TableLock());
    Waiting = Q.Unpainted;
  }
  std::vector<HWND> Ready;
  for (HWND W : Waiting) {
    auto R = Find(W);
    if (R && R->NeedsPaint && R->Redraw && (Filter == 0 || Filter == W) && ShowingIn(Q, R)) {
      Ready.push_back(W);
    }
  }
  if (Ready.size() <= 1) {
    return Ready.empty() ? 0 : Ready.front();
  }
  std::vector<HWND> Tops;
  {
    std::lock_guard G(TableLock());
    Tops = TopLevelWindows();
  }
  HWND First = 0;
  std::vector<std::size_t> FirstPlace;
  for (HWND W : Ready) {
    std::vector<std::size_t> Place = PlaceInTree(Tops, W);
    if (!Place.empty() && (First == 0 || Place < FirstPlace)) {
      First = W;
      FirstPlace = std::move(Place);
    }
  }
  return First;
}

}  // namespace

bool PaintWaiting() { return NextToPaint(0) != 0; }

bool TakePaint(MSG& Msg, HWND Filter) {
  const HWND W = NextToPaint(Filter);
  if (!W) {
    return false;
  }
  Msg = MSG{};
  Msg.hwnd = W;
  Msg.message = WM_PAINT;
  return true;
}

}  // namespace WindowSystem
