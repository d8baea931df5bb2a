// TCanvas: drawing through a device context with the class library's pen, brush and font.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/CaptionText.h"
#include "platform/graphics/GdiInternals.h"

#include <mutex>

// Draws on a device context with a pen, brush and font the canvas owns, and reports drawing
// through OnChanging and OnChange. A typical drawing method runs Changing, then RequiredState,
// then the platform call on FHandle, then Changed; RequiredState has to precede the call because
// it obtains the context and selects the current objects into it. What the context held before is
// kept in FOldPen, FOldBrush and FOldFont until DeselectHandles puts it back, which must happen
// before FHandle changes or the canvas is destroyed.
Z_IMPLEMENT_CLASS(TCanvas, TPersistent)

namespace {

// The table is indexed by the mode's ordinal, so its 16 entries must stay in the order TPenMode
// declares its values: ordinal 4 gives R2_COPYPEN. A mode must lie in 0 to 15.
int Rop2Of(TPenMode M) {
  static const int Table[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,         R2_COPYPEN,
                              R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
                              R2_MERGEPEN,    R2_NOTMERGEPEN, R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,
                              R2_NOTXORPEN};
  return Table[M];
}

// One mutex serves all canvases, so a thread that locks one canvas holds off other threads' Lock
// on any canvas. It is recursive: a thread may nest Lock calls and owes one Unlock for each.
std::recursive_mutex& CanvasLock() {
  static std::recursive_mutex M;
  return M;
}

}  // namespace

TCanvas::TCanvas() : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {
  // An edit to the pen, brush or font reaches OnChange through this relay. It captures this, so
  // the canvas must stay at its address while those objects can fire.
  auto Relay = [this](TObject*) { Changed(); };
  FPen->OnChange = Relay;
  FBrush->OnChange = Relay;
  FFont->OnChange = Relay;
}

// The body runs before the members are destroyed, so the context gets its former objects back
// while the canvas's pen, brush and font still exist.
TCanvas::~TCanvas() { DeselectHandles(); }

HDC TCanvas::HandleNeeded() {
  if (!FHandle) {
    CreateHandle();
    if (!FHandle) {
      throw EInvalidOperation("Canvas does not allow drawing");
    }
  }
  return FHandle;
}

HDC TCanvas::Handle() {
  // Whoever draws on the context directly finds the canvas's pen, brush and font selected in it.
  Changing();
  RequiredState();
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  if (Value != FHandle) {
    // The saved objects belong to the old context, so they go back into it before FHandle is
    // overwritten.
    DeselectHandles();
    FHandle = Value;
  }
}

// Leaves FHandle at 0, so on a plain TCanvas HandleNeeded throws unless SetHandle has supplied a
// context.
void TCanvas::CreateHandle() {}

void TCanvas::DeselectHandles() {
  if (FHandle) {
    if (FOldPen) {
      SelectObject(FHandle, FOldPen);
    }
    if (FOldBrush) {
      SelectObject(FHandle, FOldBrush);
    }
    if (FOldFont) {
      SelectObject(FHandle, FOldFont);
    }
  }
  // Zero means nothing is saved: the next RequiredState records the context's objects afresh.
  FOldPen = FOldBrush = FOldFont = 0;
}

void TCanvas::RequiredState() {
  HDC DC = HandleNeeded();
  Gdi::TDrawingState State;
  State.Pen = FPen->Handle();
  State.Brush = FBrush->Handle();
  State.Font = FFont->Handle();
  State.TextColor = ColorToRGB(FFont->Color());
  State.BkColor = ColorToRGB(FBrush->Color());
  State.BkMode = FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE;
  State.Rop2 = Rop2Of(FPen->Mode());
  // One visit of the DC for the whole state: a canvas asks for it before each thing it draws.
  HGDIOBJ Old[3] = {};
  if (!Gdi::SelectDrawingState(DC, State, Old)) {
    return;
  }
  // Remember what the DC had before the canvas first selected its own objects.
  if (!FOldPen) {
    // Saved on the first selection only. If the context held pen A, FOldPen becomes A; after a
    // later pen change Old[0] is the canvas's own earlier pen, and storing that would lose A.
    FOldPen = Old[0];
  }
  if (!FOldBrush) {
    FOldBrush = Old[1];
  }
  if (!FOldFont) {
    FOldFont = Old[2];
  }
}

void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::Changing() {
  if (OnChanging) {
    OnChanging(this);
  }
}

void TCanvas::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

TPoint TCanvas::PenPos() {
  TPoint P;
  GetCurrentPositionEx(Handle(), &P);
  return P;
}

TRect TCanvas::ClipRect() {
  TRect R;
  GetClipBox(Handle(), &R);
  return R;
}

void TCanvas::Lock() {
  CanvasLock().lock();
  // The count changes only while the mutex is held: raised after locking here, lowered before
  // unlocking in Unlock.
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  CanvasLock().unlock();
}

bool TCanvas::TryLock() {
  if (!CanvasLock().try_lock()) {
    return false;
  }
  ++FLockCount;
  return true;
}

void TCanvas::MoveTo(int X, int Y) { MoveToEx(Handle(), X, Y, nullptr); }

void TCanvas::LineTo(int X, int Y) {
  Changing();
  RequiredState();
  ::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState();
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState();
  ::FillRect(FHandle, &R, FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState();
  ::FrameRect(FHandle, &R, FBrush->Handle());
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState();
  ::Polygon(FHandle, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState();
  ::Polyline(FHandle, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState();
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  RequiredState();
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

// With X = 10 and a caption 35 wide, the pen position ends at (45, Y), so a following LineTo
// starts at the caption's right edge.
void TCanvas::TextOut(int X, int Y, const std::string& Caption) {
  Changing();
  RequiredState();
  CaptionTextOut(FHandle, X, Y, 0, nullptr, Caption);
  // The pen position follows the text, as the class library's canvas does.
  MoveToEx(FHandle, X + CaptionTextExtent(FHandle, Caption).cx, Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Caption) {
  Changing();
  RequiredState();
  // A clear brush leaves out ETO_OPAQUE, so the text is clipped to R but R's background is not
  // filled.
  UINT Options = ETO_CLIPPED | (FBrush->Style() != bsClear ? ETO_OPAQUE : 0);
  CaptionTextOut(FHandle, X, Y, Options, &R, Caption);
  Changed();
}

TSize TCanvas::TextExtent(const std::string& Caption) {
  RequiredState();
  return CaptionTextExtent(FHandle, Caption);
}

// A null or empty graphic draws nothing and fires neither event. Otherwise it is drawn at its own
// size: X = 5 and a width of 20 give a right edge of 25.
void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (Graphic && !Graphic->Empty()) {
    Changing();
    RequiredState();
    Graphic->Draw(this, Rect(X, Y, X + Graphic->Width(), Y + Graphic->Height()));
    Changed();
  }
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (Graphic && !Graphic->Empty()) {
    Changing();
    RequiredState();
    Graphic->Draw(this, R);
    Changed();
  }
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  RequiredState();
  Canvas->RequiredState();
  // The image is scaled when the two rectangles differ in size: a 10 x 10 Source into a 20 x 20
  // Dest is doubled. CopyMode is passed on as the raster operation.
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->Handle(), Source.Left, Source.Top,
             Source.Width(), Source.Height(), static_cast<DWORD>(CopyMode));
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState();
  ::DrawFocusRect(FHandle, &R);
  Changed();
}

TColor TCanvas::Pixels(int X, int Y) {
  COLORREF C = GetPixel(Handle(), X, Y);
  return static_cast<TColor>(C);  // CLR_INVALID (-1) outside the clip area
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  Changing();
  SetPixel(Handle(), X, Y, ColorToRGB(Value));
  Changed();
}
