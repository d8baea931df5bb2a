// Backgrounds: a bitmap tiled behind docks.
#include "toolbars/Tb2background.h"

#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstdint>

// Draws a bitmap tiled over a rectangle and tells registered handlers when its look changes. Draw
// works from a prepared 32-bit copy, built on first use and kept until BitmapChanged drops it. The
// bitmap's own change event and the setters all lead to BitmapChanged, which then calls the
// handlers. A background whose bitmap has no width or height draws nothing.
Z_IMPLEMENT_CLASS(TTBBasicBackground, TComponent)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBBackground, TTBBasicBackground, TTBBackground::Publish)

TTBBackground::TTBBackground(TComponent* AOwner)
    : TTBBasicBackground(AOwner), FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->OnChange = [this](TObject*) { BitmapChanged(); };
}

TTBBackground::~TTBBackground() = default;

// Assigns into the existing object, so Bitmap() keeps returning the same pointer. Nothing is
// invalidated here: that is left to the OnChange handler set in the constructor.
void TTBBackground::SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }

void TTBBackground::SetBkColor(TColor Value) {
  if (Value != FBkColor) {
    FBkColor = Value;
    // The colour goes into the prepared copy only when transparency is on; otherwise the copy
    // stays valid.
    if (FTransparent) {
      BitmapChanged();
    }
  }
}

void TTBBackground::SetTransparent(bool Value) {
  if (Value != FTransparent) {
    FTransparent = Value;
    BitmapChanged();
  }
}

void TTBBackground::BitmapChanged() {
  FBitmapCache.reset();
  // Walks a copy of the list, because a handler may register or unregister while it runs, which
  // would invalidate the iterators.
  for (const TTBNotifyMethod& M : std::vector<TTBNotifyMethod>(FChangeHandlers)) {
    M.Fn(this);
  }
}

void TTBBackground::RegisterChanges(const TTBNotifyMethod& Proc) {
  // A handler registered twice is kept once, so a single UnregisterChanges removes it.
  for (const TTBNotifyMethod& M : FChangeHandlers) {
    if (MethodsEqual(M, Proc)) {
      return;
    }
  }
  FChangeHandlers.push_back(Proc);
}

void TTBBackground::UnregisterChanges(const TTBNotifyMethod& Proc) {
  auto It = std::find_if(FChangeHandlers.begin(), FChangeHandlers.end(),
                         [&](const TTBNotifyMethod& M) { return MethodsEqual(M, Proc); });
  if (It != FChangeHandlers.end()) {
    FChangeHandlers.erase(It);
  }
}

bool TTBBackground::UsingBackground() { return FBitmap->Width() != 0 && FBitmap->Height() != 0; }

void TTBBackground::SysColorChanged() {
  // The top bit marks a system colour, whose RGB value was fixed when the copy was made and may
  // now be stale.
  if (FTransparent && (static_cast<std::uint32_t>(FBkColor) & 0x80000000u)) {
    BitmapChanged();
  }
}

void TTBBackground::Draw(HDC DC, const TRect& DrawRect) {
  if (!UsingBackground()) {
    return;
  }
  const int W = FBitmap->Width();
  const int H = FBitmap->Height();
  if (!FBitmapCache) {
    // Prepared once per change: the transparent colour is the bottom-left pixel's.
    FBitmapCache = std::make_unique<TBitmap>();
    FBitmapCache->SetPixelFormat(pf32bit);
    FBitmapCache->SetSize(W, H);
    TCanvas* C = FBitmapCache->Canvas();
    if (FTransparent) {
      C->Brush()->SetColor(FBkColor);
      C->FillRect(Rect(0, 0, W, H));
      const TColor Key = FBitmap->Canvas()->Pixels(0, H - 1);
      const TColor Bk = static_cast<TColor>(ColorToRGB(FBkColor));
      for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
          const TColor P = FBitmap->Canvas()->Pixels(X, Y);
          C->SetPixels(X, Y, P == Key ? Bk : P);
        }
      }
    } else {
      BitBlt(C->Handle(), 0, 0, W, H, FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    FBitmap->Dormant();
  }
  const int Saved = SaveDC(DC);
  HDC Src = FBitmapCache->Canvas()->Handle();
  // A pattern brush fills the area in one call; an 800 by 80 area would otherwise take 1000 blits.
  if (W == 8 && H == 8) {
    HBRUSH Brush = CreatePatternBrush(FBitmapCache->Handle());
    TPoint Org;
    GetWindowOrgEx(DC, &Org);
    // Brush origins are in device units, so the window origin is subtracted: Left 10 with origin 4
    // gives 6.
    SetBrushOrgEx(DC, DrawRect.Left - Org.X, DrawRect.Top - Org.Y, nullptr);
    TRect R = DrawRect;
    FillRect(DC, &R, Brush);
    DeleteObject(Brush);
  } else {
    for (int X = DrawRect.Left; X < DrawRect.Right; X += W) {
      for (int Y = DrawRect.Top; Y < DrawRect.Bottom; Y += H) {
        BitBlt(DC, X, Y, W, H, Src, 0, 0, SRCCOPY);
      }
    }
  }
  RestoreDC(DC, Saved);
}

void TTBBackground::Publish(TMetaClass& Meta) {
  TPublisher<TTBBackground> P(Meta);
  // These defaults repeat the field initialisers in the class and must change together with them.
  P.Property("BkColor", &TTBBackground::BkColor, &TTBBackground::SetBkColor).Default(clBtnFace);
  P.Property("Transparent", &TTBBackground::Transparent, &TTBBackground::SetTransparent).Default(false);
}
