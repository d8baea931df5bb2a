// Tool windows: client size and its limits in docks and floating, stored sizes, and resizing a docked edge.
#include "toolbars/Tb2toolwindow.h"

#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "toolbars/Tb2common.h"
#include "toolbars/Tbskins.h"

#include <algorithm>

// Keeps a dockable window's client size and lets the user drag its edge while it is docked. The
// size lives in two stored fields: SizeChanging records it from the outer bounds, CalcSize hands
// it to the dock through DoArrange, and the position methods save and restore it. The resizeable
// variant tests the mouse point in GetResizeKind, which picks the cursor and also decides whether
// a press starts DockedSizingLoop. That loop runs until the drag ends, setting client sizes and
// rearranging the dock on each move.
Z_IMPLEMENT_CLASS_PUBLISHED(TTBToolWindow, TTBCustomDockableWindow, TTBToolWindow::Publish)
Z_IMPLEMENT_CLASS(TTBResizeableToolWindow, TTBToolWindow)

TTBToolWindow::TTBToolWindow(TComponent* AOwner) : TTBCustomDockableWindow(AOwner) {
  SetBounds(Left(), Top(), 32, 32);
}

void TTBToolWindow::Publish(TMetaClass& Meta) {
  TPublisher<TTBToolWindow> P(Meta);
  using T = TTBToolWindow;
  P.Property("ClientAreaHeight", &T::ClientAreaHeight, &T::SetClientAreaHeight);
  P.Property("ClientAreaWidth", &T::ClientAreaWidth, &T::SetClientAreaWidth);
  // Zero means no maximum here, both when a stored size is read and when a docked edge is dragged.
  P.Property("MaxClientHeight", &T::MaxClientHeight, &T::MaxClientHeight).Default(0);
  P.Property("MaxClientWidth", &T::MaxClientWidth, &T::MaxClientWidth).Default(0);
  P.Property("MinClientHeight", &T::MinClientHeight, &T::MinClientHeight).Default(32);
  P.Property("MinClientWidth", &T::MinClientWidth, &T::MinClientWidth).Default(32);
}

// Without a parent the outer width counts as the client width. SetClientAreaSize and SizeChanging
// follow the same convention, so all three must change together.
int TTBToolWindow::ClientAreaWidth() const { return Parent() ? ClientWidthValue() : Width(); }

int TTBToolWindow::ClientAreaHeight() const { return Parent() ? ClientHeightValue() : Height(); }

void TTBToolWindow::Paint() {
  if (ComponentState().Contains(csDesigning)) {
    TCanvas* C = Canvas();
    C->Pen()->SetStyle(psDot);
    C->Pen()->SetColor(clBtnShadow);
    // The clear brush leaves the inside of the rectangle unpainted, so only the dotted outline is
    // drawn.
    C->Brush()->SetStyle(bsClear);
    const TRect R = ClientRect();
    C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    C->Pen()->SetStyle(psSolid);
    C->Brush()->SetStyle(bsSolid);
  }
}

void TTBToolWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND && Message.WParam != 0 && HandleAllocated()) {
    // Under the Office XP look a docked pane takes the toolbars' colour, unless the dock's picture shows through.
    TTBBaseSkin* S = Skin();
    TTBDock* D = CurrentDock();
    if (S && S->SkinType() == tbsOfficeXP && D && !(D->BackgroundOnToolbars() && D->UsingBackground())) {
      TRect R;
      GetClientRect(Handle(), &R);
      TBFillSolid(reinterpret_cast<HDC>(Message.WParam), R, S->RGBColor(cToolbar));
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

// Adds the current frame thickness to turn a client size into outer bounds: with Width 110 and
// ClientWidth 104, asking for 200 sets a width of 206.
void TTBToolWindow::SetClientAreaSize(int AWidth, int AHeight) {
  if (Parent()) {
    AWidth += Width() - ClientWidth();
    AHeight += Height() - ClientHeight();
  }
  SetBounds(Left(), Top(), AWidth, AHeight);
}

// The reverse of SetClientAreaSize: takes the present frame off the coming outer size, so 206 with
// a 6 pixel frame is stored as 200.
void TTBToolWindow::SizeChanging(int AWidth, int AHeight) {
  FStoredClientWidth = Parent() ? AWidth - (Width() - ClientWidth()) : AWidth;
  FStoredClientHeight = Parent() ? AHeight - (Height() - ClientHeight()) : AHeight;
}

TPoint TTBToolWindow::CalcSize(TTBDock* ADock) {
  TPoint Size = Point(FStoredClientWidth, FStoredClientHeight);
  // A full-size or stretched window reports only its minimum along the dock; its stored size in
  // that direction stays untouched for later use. The size across the dock is still the stored
  // one.
  if (ADock && (FullSize() || Stretch())) {
    if (ADock->IsVertical()) {
      Size.Y = MinClientHeight;
    } else {
      Size.X = MinClientWidth;
    }
  }
  return Size;
}

TPoint TTBToolWindow::DoArrange(bool, TTBDockType, bool, TTBDock* NewDock) { return CalcSize(NewDock); }

void TTBToolWindow::GetMinMaxSize(int& AMinClientWidth, int& AMinClientHeight, int& AMaxClientWidth,
                                  int& AMaxClientHeight) {
  AMinClientWidth = MinClientWidth;
  AMinClientHeight = MinClientHeight;
  AMaxClientWidth = MaxClientWidth;
  AMaxClientHeight = MaxClientHeight;
}

void TTBToolWindow::ReadPositionData(const TTBReadPositionData& Data) {
  if (!Resizable()) {
    return;
  }
  int H = Data.ReadIntProc(Name(), "ClientHeight", FStoredClientHeight, Data.ExtraData);
  int W = Data.ReadIntProc(Name(), "ClientWidth", FStoredClientWidth, Data.ExtraData);
  // A stored size outside the window's limits (a damaged or foreign store) is brought within them.
  W = std::clamp(W, MinClientWidth, MaxClientWidth > 0 ? std::max(MaxClientWidth, MinClientWidth) : 32767);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow: a minimum of 32 with a maximum of 20 gives the range 32 to 32.
  H = std::clamp(H, MinClientHeight, MaxClientHeight > 0 ? std::max(MaxClientHeight, MinClientHeight) : 32767);
  SetClientAreaSize(W, H);
}

void TTBToolWindow::WritePositionData(const TTBWritePositionData& Data) {
  Data.WriteIntProc(Name(), "ClientWidth", FStoredClientWidth, Data.ExtraData);
  Data.WriteIntProc(Name(), "ClientHeight", FStoredClientHeight, Data.ExtraData);
}

// ---- Resizing while docked ----

TTBResizeKind TTBResizeableToolWindow::GetResizeKind(int X, int Y) {
  // Only the edge facing away from the dock's side, and the right or bottom edge along it, can be
  // dragged. Later tests win at a corner: in a top dock with a 200 by 100 client area, the point
  // (198, 98) first gives rkBottom, then rkRight.
  TTBDock* D = CurrentDock();
  if (!D) {
    return rkNone;
  }
  TTBResizeKind Kind = rkNone;
  auto Within = [](int V, int Lo, int Hi) { return V >= Lo && V <= Hi; };
  if (Within(Y, -2, 2) && D->Position() == dpBottom) {
    Kind = rkTop;
  }
  if (Within(ClientAreaHeight() - Y, 0, 4) && D->Position() != dpBottom) {
    Kind = rkBottom;
  }
  if (Within(X, -2, 2) && D->Position() == dpRight) {
    Kind = rkLeft;
  }
  if (Within(ClientAreaWidth() - X, 0, 4) && D->Position() != dpRight) {
    Kind = rkRight;
  }
  // A full-size window keeps only the edge that changes the dock's thickness: top or bottom in a
  // horizontal dock, left or right in a vertical one.
  if (FullSize() && Kind != rkNone && ((Kind == rkLeft || Kind == rkRight) != D->IsVertical())) {
    Kind = rkNone;
  }
  return Kind;
}

void TTBResizeableToolWindow::AdjustClientRect(TRect& Rect) {
  TTBToolWindow::AdjustClientRect(Rect);
  // Takes 2 pixels off the two edges that GetResizeKind offers: right and bottom by default, top
  // and right in a bottom dock, left and bottom in a right dock.
  if (TTBDock* D = CurrentDock()) {
    Rect.Right -= 2;
    Rect.Bottom -= 2;
    if (D->Position() == dpBottom) {
      Rect.Top += 2;
      Rect.Bottom += 2;
    } else if (D->Position() == dpRight) {
      Rect.Left += 2;
      Rect.Right += 2;
    }
  }
}

bool TTBResizeableToolWindow::DockedSizingLoop(int X, int Y) {
  const TTBResizeKind Kind = GetResizeKind(X, Y);
  if (Kind == rkNone) {
    return false;
  }
  TTBDock* D = CurrentDock();
  const bool HeightResize = Kind == rkTop || Kind == rkBottom;
  const bool NearEdge = Kind == rkTop || Kind == rkLeft;
  // True when the drag changes the thickness of the row, as with a height in a horizontal dock.
  // Every tool window in that row then gets the same size; otherwise only this window changes.
  const bool RowResize = HeightResize != D->IsVertical();
  std::vector<TTBToolWindow*> Row;
  if (RowResize) {
    for (int I = 0; I < D->GetToolbarCount(); ++I) {
      if (auto* T = dynamic_cast<TTBToolWindow*>(D->GetToolbars(I)); T && T->DockRow() == DockRow()) {
        Row.push_back(T);
      }
    }
  } else {
    Row.push_back(this);
  }
  // Limits of the client size in the direction of the drag.
  int Min = 0;
  int Max = 0;
  for (TTBToolWindow* T : Row) {
    int MinW = 0, MinH = 0, MaxW = 0, MaxH = 0;
    T->GetMinMaxSize(MinW, MinH, MaxW, MaxH);
    // The row shares the tightest limits: minimums 32 and 50 give 50, and maximums 0, 300 and 200
    // give 200, since 0 sets no limit.
    Min = std::max(Min, HeightResize ? MinH : MinW);
    const int M = HeightResize ? MaxH : MaxW;
    if (M > 0 && (Max == 0 || M < Max)) {
      Max = M;
    }
  }
  const int Frame = HeightResize ? Height() - ClientHeight() : Width() - ClientWidth();
  if (!RowResize) {
    // Along the dock the window may grow only to the dock's far end: a dock 500 wide, Left 100 and
    // a frame of 4 leave 396.
    const int ToFarEdge = (HeightResize ? D->ClientHeight() - Top() : D->ClientWidth() - Left()) - Frame;
    if (Max == 0 || Max > ToFarEdge) {
      Max = ToFarEdge;
    }
  }
  // Indexed by the resize kind, so the order must match the values of TTBResizeKind. rkNone has
  // already returned above.
  static const TTBSizeHandle Handles[] = {twshTop, twshTop, twshLeft, twshBottom, twshRight};
  ResizeBegin(Handles[Kind]);
  const HWND Wnd = Handle();
  ::SetCapture(Wnd);
  // Screen coordinates stay comparable during the drag, while client coordinates would shift when
  // a near edge moves the window.
  const TPoint Start = ClientToScreen(Point(X, Y));
  const int StartCoord = HeightResize ? Start.Y : Start.X;
  const int StartSize = HeightResize ? ClientHeight() : ClientWidth();
  auto Apply = [&](int NewSize) {
    {
      // The guard covers only the size changes and is released before ArrangeToolbars, so the
      // whole row is laid out once per step.
      TUpdateGuard Update(*D);
      for (TTBToolWindow* T : Row) {
        if (HeightResize) {
          T->SetClientAreaSize(T->ClientAreaWidth(), NewSize);
        } else {
          T->SetClientAreaSize(NewSize, T->ClientAreaHeight());
        }
      }
    }
    D->ArrangeToolbars();
  };
  // The destructor pairs ResizeEnd with ResizeBegin however the loop is left, even by an
  // exception. Capture is released only if this window still holds it, so another window's capture
  // survives.
  struct TEnd {
    TTBResizeableToolWindow* W;
    ~TEnd() {
      if (GetCapture() == W->Handle()) {
        ReleaseCapture();
      }
      ClipCursor(nullptr);
      W->ResizeEnd();
    }
  } End{this};
  MSG Msg;
  TPoint Last = Start;
  while (TBNextCaptureMessage(Wnd, Msg)) {
    if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) {
      break;
    }
    if (Msg.message == WM_LBUTTONUP || Msg.message == WM_LBUTTONDOWN || Msg.message == WM_LBUTTONDBLCLK) {
      break;
    }
    if (Msg.message == WM_MOUSEMOVE) {
      const TPoint Pt = TBMessagePoint(Msg);
      // Windows can send mouse moves without any movement; skipping them avoids needless layouts.
      if (Pt.X == Last.X && Pt.Y == Last.Y) {
        continue;
      }
      Last = Pt;
      const int Travel = (HeightResize ? Pt.Y : Pt.X) - StartCoord;
      // Works from the starting size, so clamped steps do not add up to an error. Dragging a top
      // edge up by 15 gives a Travel of -15 and turns 100 into 115.
      int NewSize = StartSize + (NearEdge ? -Travel : Travel);
      NewSize = std::max(NewSize, Min);
      if (Max > 0) {
        // The maximum is applied last, so it wins if it is below the minimum.
        NewSize = std::min(NewSize, Max);
      }
      Apply(NewSize);
      continue;
    }
    TBDispatchCaptureMessage(Msg);
  }
  return true;
}

void TTBResizeableToolWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      // The cast keeps the sign: 0xFFFE becomes -2, which GetResizeKind accepts as a hit on a near
      // edge.
      const int X = static_cast<short>(LOWORD(Message.LParam));
      const int Y = static_cast<short>(HIWORD(Message.LParam));
      if (DockedSizingLoop(X, Y)) {
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_NCLBUTTONDOWN: {
      // Non-client messages carry screen coordinates, which must be converted before the hit test.
      const TPoint P = ScreenToClient(Point(static_cast<short>(LOWORD(Message.LParam)),
                                            static_cast<short>(HIWORD(Message.LParam))));
      if (DockedSizingLoop(P.X, P.Y)) {
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_SETCURSOR: {
      TPoint P;
      // WM_SETCURSOR carries no mouse position, so it is asked for here.
      GetCursorPos(&P);
      P = ScreenToClient(P);
      const TTBResizeKind Kind = GetResizeKind(P.X, P.Y);
      if (Kind != rkNone) {
        SetCursor(Screen->Cursors(Kind == rkTop || Kind == rkBottom ? crVSplit : crHSplit));
        // A nonzero result stops further cursor handling, which could replace the splitter cursor.
        Message.Result = 1;
        return;
      }
      break;
    }
    default:
      break;
  }
  TTBToolWindow::Dispatch(Message);
}
