// The suite's hint component and its window.
#include "suitebase/Suitehint.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinGdi.h"
#include "suitebase/Dccontrols.h"
#include "suitebase/Dcvcllib.h"

#include <algorithm>

namespace Dccontrols {

// Shows a pop-up hint, with part of its text in bold, and hides it again by timer. ZEZHint holds
// the text and the place and runs a small state machine on FHintTimer: HintState 2 waits to show,
// 0 is showing, and 1 hides and winds down. ZEZHintWindow measures the text, keeps itself on the
// screen and paints. TextSize has to run on a text before it is painted, since it leaves the split
// lines that Paint draws.
Z_IMPLEMENT_CLASS(ZEZHintWindow, THintWindow)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZHint, TComponent, ZEZHint::Publish)

namespace {

std::unique_ptr<TFont> BoldCopy(TFont* Source) {
  auto F = std::make_unique<TFont>();
  F->Assign(Source);
  TFontStyles Style = F->Style();
  Style.Include(fsBold);
  F->SetStyle(Style);
  return F;
}

// "A\r\nB\r\n" gives A and B, while a blank line in the middle stays as an empty entry. A lone \n
// does not split.
std::vector<std::string> SplitLines(const std::string& S) {
  std::vector<std::string> Out;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t End = S.find("\r\n", Start);
    Out.push_back(S.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) {
      break;
    }
    Start = End + 2;
  }
  if (Out.size() > 1 && Out.back().empty()) {
    Out.pop_back();  // a final line break ends the last line
  }
  return Out;
}

}  // namespace

// ---- ZEZHintWindow -----------------------------------------------------------------------------------------------

ZEZHintWindow::ZEZHintWindow(TComponent* AOwner) : THintWindow(AOwner), FBoldFont(BoldCopy(Canvas()->Font())) {}

ZEZHintWindow::~ZEZHintWindow() = default;

void ZEZHintWindow::CreateWnd() {
  THintWindow::CreateWnd();
  SetColor(Hints().HintColor);
  // Made anew with each window handle, from the canvas font of that moment; the owner's bold font
  // then overrides it. ZEZHint sets its bold font only after creating this window, hence the test
  // for an empty one.
  FBoldFont = BoldCopy(Canvas()->Font());
  // The hint's own bold font, when it has one, outlives the making of the window.
  if (auto* Hint = dynamic_cast<ZEZHint*>(Owner()); Hint && Hint->BoldFont()) {
    FBoldFont->Assign(Hint->BoldFont());
  }
}

// Also refills FLines and FLineHeights for Paint, so the last text measured must be the one shown.
// Text without a line break leaves both empty, and Paint then draws the caption. Otherwise the
// height comes from DrawText on the whole text and the width from the widest line plus 8: lines of
// 100 and 140 give 148.
TPoint ZEZHintWindow::TextSize(const std::string& S) {
  FLines.clear();
  FLineHeights.clear();
  // Measured on a memory context: the window's canvas draws only while it paints.
  struct TMeasure {
    HDC DC = CreateCompatibleDC(0);
    TCanvas C;
    TMeasure() { C.SetHandle(DC); }
    ~TMeasure() {
      C.SetHandle(0);
      DeleteDC(DC);
    }
  } M;
  TCanvas* C = &M.C;
  C->SetFont(Font());
  if (S.find("\r\n") == std::string::npos) {
    return CalcStringSize(C, Font(), FBoldFont.get(), S);
  }
  TRect R{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing, and DT_NOPREFIX keeps an & as a plain character.
  DrawText(C->Handle(), S.c_str(), static_cast<int>(S.size()), &R, DT_CALCRECT | DT_NOPREFIX);
  TPoint Size{0, R.Height()};
  for (const std::string& Line : SplitLines(S)) {
    const TPoint L = CalcStringSize(C, Font(), FBoldFont.get(), Line);
    FLines.push_back(Line);
    FLineHeights.push_back(L.Y);
    Size.X = std::max<LONG>(Size.X, L.X + 8);
  }
  return Size;
}

void ZEZHintWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED) {
    THintWindow::Dispatch(Message);
    if (!FSizeLocked && HandleAllocated()) {
      const TPoint Size = TextSize(Caption());
      SetBounds(Left(), Top(), Size.X + 4, Size.Y + 4);
    }
    return;
  }
  THintWindow::Dispatch(Message);
}

void ZEZHintWindow::ActivateHint(TRect Rect, const std::string& AHint) {
  // Compared before SetCaption, which would make the two equal.
  FSizeLocked = AHint == Caption();
  {
    TScopeGuard Unlock([this] { FSizeLocked = false; });
    SetCaption(AHint);
  }
  Rect.Bottom += 4;
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  // Kept on the screen.
  const int ScreenW = GetSystemMetrics(SM_CXSCREEN);
  const int ScreenH = GetSystemMetrics(SM_CYSCREEN);
  int L = Left();
  int T = Top();
  if (T + Height() > ScreenH) {
    T = ScreenH - Height();
  }
  if (L + Width() > ScreenW) {
    L = ScreenW - Width();
  }
  // Applied last, so a hint larger than the screen keeps its left and top edges in view. On a
  // screen 1920 wide, a hint 300 wide at 1800 moves to 1620.
  L = std::max(L, 0);
  T = std::max(T, 0);
  SetBounds(L, T, Width(), Height());
  SetWindowPos(Handle(), HWND_TOPMOST, L, T, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void ZEZHintWindow::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  C->Font()->Assign(Font());
  // The colour follows Assign, because Assign copies the other font's colour too.
  C->Font()->SetColor(clInfoText);
  FBoldFont->SetColor(clInfoText);
  TRect Area = ClientRect();
  Area.Left += 2;
  auto DrawLine = [&](const std::string& Line) {
    int BoldPos = 0;
    int BoldLen = 0;
    const std::string Plain = ExtractBoldPos(Line, BoldPos, BoldLen);
    DrawWithSelection(C, C->Font(), FBoldFont.get(), Area, Plain, BoldPos, BoldLen, lrLeftJustify);
  };
  if (!FLines.empty()) {
    for (std::size_t I = 0; I < FLines.size(); ++I) {
      DrawLine(FLines[I]);
      Area.Top += FLineHeights[I];
    }
  } else {
    DrawLine(Caption());
  }
  const HDC DC = GetWindowDC(Handle());
  DrawFrame(DC);
  ReleaseDC(Handle(), DC);
}

void ZEZHintWindow::NCPaint(HDC DC) { DrawFrame(DC); }

void ZEZHintWindow::DrawFrame(HDC DC) {
  TRect R{0, 0, Width(), Height()};
  DrawEdge(DC, &R, BDR_RAISEDOUTER, BF_RECT);
}

// ---- ZEZHint -------------------------------------------------------------------------------------------------------

ZEZHint::ZEZHint(TComponent* AOwner)
    : TComponent(AOwner), FHintWindow(new ZEZHintWindow(this)), FHintTimer(new TTimer(this)) {
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(50);
  FHintTimer->SetOnTimer([this](TObject*) { ExecHintTimer(); });
  FBoldFont = BoldCopy(FHintWindow->Canvas()->Font());
  // A change made in place (as a form file makes it) reaches the window as an assignment does.
  FBoldFont->OnChange = [this](TObject*) { FHintWindow->BoldFont()->Assign(FBoldFont.get()); };
}

ZEZHint::~ZEZHint() = default;

void ZEZHint::Publish(TMetaClass& Meta) {
  TPublisher<ZEZHint> P(Meta);
  P.Property("AutoHide", &ZEZHint::AutoHide, &ZEZHint::AutoHide).Default(true);
  // A value equal to the default is not stored in the form, so 50 must match the interval set in
  // the constructor.
  P.Property("Interval", &ZEZHint::Interval, &ZEZHint::SetInterval).Default(50);
  P.Property("Immediate", &ZEZHint::Immediate, &ZEZHint::Immediate).NoDefault();
  P.Property("BoldFont", &ZEZHint::BoldFont, &ZEZHint::SetBoldFont);
  P.Property("Visible", &ZEZHint::Visible, &ZEZHint::SetVisible).Default(false);
  P.Property("Caption", &ZEZHint::Caption, &ZEZHint::SetCaption);
  P.Property("Version", &ZEZHint::Version, &ZEZHint::SetVersion).Type(Dcvcllib::TypeInfoVersion()).Stored(false);
  P.Property("OnVisibleChanged", &ZEZHint::OnVisibleChanged, &ZEZHint::OnVisibleChanged);
}

Cardinal ZEZHint::Interval() const { return FHintTimer->Interval(); }
void ZEZHint::SetInterval(Cardinal Value) { FHintTimer->SetInterval(Value); }

// Asking for Handle could create the window, so HandleAllocated is tested first.
bool ZEZHint::Visible() const { return FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()); }

void ZEZHint::SetVisible(bool Value) {
  if (Value == Visible()) {
    return;
  }
  if (Value) {
    // This starts the wait, so Visible can stay false until a timer tick draws the hint.
    ActivateHint(FCaption);
  } else {
    CancelHint();
  }
}

void ZEZHint::SetCaption(const std::string& Value) {
  if (Value == FCaption) {
    return;
  }
  FCaption = Value;
  if (Visible()) {
    FHintWindow->SetCaption(Value);
    FHintWindow->Invalidate();
  }
}

void ZEZHint::SetBoldFont(TFont* Value) {
  FBoldFont->Assign(Value);  // its change reaches the window
  FHintWindow->BoldFont()->Assign(FBoldFont.get());
}

TPoint ZEZHint::GetSize(const std::string& Text) {
  TPoint Size = FHintWindow->TextSize(Text);
  Size.X += 8;
  return Size;
}

void ZEZHint::ActivateHint(const std::string& Text) {
  TPoint P;
  GetCursorPos(&P);
  Activate(P, Text, 20);
}

void ZEZHint::ActivateHintAtPos(TPoint Point, const std::string& Text) { Activate(Point, Text, 0); }

// HintRect is kept without Offset, at the point asked for; DrawHintWindow adds it when drawing.
// Point (100, 200), a text of 150 x 16 and Offset 20 give HintRect 100, 200, 258, 216 and a window
// top of 220, if the screen has room.
void ZEZHint::Activate(TPoint Point, const std::string& Text, int Offset) {
  if (Text.empty()) {
    CancelHint();
    return;
  }
  const TPoint Size = FHintWindow->TextSize(Text);
  HintRect = TRect{Point.X, Point.Y, Point.X + Size.X + 8, Point.Y + Size.Y};
  FHintTimer->SetEnabled(true);
  HintState = 2;
  FCaption = Text;
  HintOffset = Offset;
  // Runs the first step at once; HintState, HintRect and FCaption have to be set by now, as the
  // step reads them.
  if (Immediate) {
    ExecHintTimer();
  }
}

void ZEZHint::CancelHint() {
  HideHintWindow();
  TickCount = 0;
  FHintTimer->SetEnabled(false);
}

void ZEZHint::HideHintWindow() {
  if (Visible()) {
    ShowWindow(FHintWindow->Handle(), SW_HIDE);
  }
  VisibleChanged();
}

void ZEZHint::DrawHintWindow() {
  // Read before ActivateHint shows the window, so that only a change from hidden is reported.
  const bool WasVisible = Visible();
  TRect R = HintRect;
  R.Top += HintOffset;
  R.Bottom += HintOffset;
  FHintWindow->ActivateHint(R, FCaption);
  if (!WasVisible) {
    VisibleChanged();
  }
}

void ZEZHint::VisibleChanged() {
  if (OnVisibleChanged) {
    OnVisibleChanged(this);
  }
}

// The area reaches one height above Rect: for top 200 and bottom 216, points from 184 to 215 are
// inside. The right and bottom edges are outside.
bool ZEZHint::IsHintInRect(const TRect& Rect, const TPoint& Point) {
  const LONG Top = 2 * Rect.Top - Rect.Bottom;
  return Point.X >= Rect.Left && Point.X < Rect.Right && Point.Y >= Top && Point.Y < Rect.Bottom;
}

void ZEZHint::ExecHintTimer() {
  // At an interval of 50, a TickCount of 10 makes 500 milliseconds.
  const int Elapsed = static_cast<int>(Interval()) * TickCount;
  TPoint Cursor;
  GetCursorPos(&Cursor);
  const bool Inside = IsHintInRect(HintRect, Cursor);
  switch (HintState) {
    case 2: {
      // A cursor outside the area during the wait drops the hint before it is drawn, with
      // Immediate too; the next tick then takes the default branch.
      if (AutoHide && !Inside) {
        HintState = 1;
        break;
      }
      // While a hint is already up, the next one waits only the shorter pause.
      const int Pause = Visible() ? Hints().HintShortPause : Application->HintPause;
      if (Immediate || Elapsed >= Pause) {
        DrawHintWindow();
        TickCount = 0;
        HintState = 0;
      } else {
        ++TickCount;
      }
      break;
    }
    case 0:
      if (AutoHide && (!Inside || Elapsed > Application->HintHidePause)) {
        HideHintWindow();
        TickCount = 0;
        HintState = 1;
      } else {
        ++TickCount;
      }
      break;
    default:
      HideHintWindow();
      TickCount = 0;
      // With the cursor inside, the timer runs on, but only Activate sets state 2, so the hint
      // does not come back by itself.
      if (!Inside) {
        FHintTimer->SetEnabled(false);
      }
      break;
  }
}

}  // namespace Dccontrols
