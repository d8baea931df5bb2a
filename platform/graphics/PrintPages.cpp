// A printer page's recorded drawing as the page the toolkit's printer paints: fills, lines and text runs stay what
// they are (text is printed as text), and any other drawing becomes a picture of what it drew, with the page
// showing through where it drew nothing.
#include "platform/graphics/GdiInternals.h"
#include "platform/graphics/MetafileRecording.h"

#include <algorithm>
#include <cstdint>

// Turns the recorded drawing of a printer DC into the operations a print job paints. MakePrintPage
// feeds the recorded calls one by one, in drawing order, to a TPageBuilder, which cuts each to its
// clip and the printable area and appends fills, lines, text runs or images to the page. A call
// with no direct equivalent goes through Picture, which works out its colour and transparency from
// two trial renderings. Text operations carry a font handle that belongs to the page, so this
// destructor deletes it, and a page must outlive the use of its operations.
TPrintPage::~TPrintPage() {
  for (const TPrintOp& Op : Ops) {
    if (Op.Font != 0) {
      DeleteObject(Op.Font);
    }
  }
}

namespace {

TRect Moved(const TRect& R, const TPoint& By) {
  return Rect(R.Left + By.X, R.Top + By.Y, R.Right + By.X, R.Bottom + By.Y);
}

// Rectangles that don't overlap give an all-zero rectangle, so callers can test for zero width or
// height.
TRect Intersection(const TRect& A, const TRect& B) {
  const TRect R =
      Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
  return R.Right > R.Left && R.Bottom > R.Top ? R : TRect{};
}

// Builds one page. It keeps references to the DC and the page, so both must outlive it.
class TPageBuilder {
public:
  TPageBuilder(const TDCRec& D, TPrintPage& Page) : FD(D), FPage(Page) {
    FPage.Width = D.Target ? D.Target->Width : 0;
    FPage.Height = D.Target ? D.Target->Height : 0;
    // Without a limit the whole sheet counts as printable.
    FPrintable = D.Limit ? *D.Limit : TRegionData(Rect(0, 0, FPage.Width, FPage.Height));
  }

  void Add(const TRecording& R, std::size_t I) {
    const Gdi::TRecordedState& S = R.Items[I].first;
    // Forms may be shorter than Items or hold null; such a call has no known shape and ends in
    // Picture.
    const TRecordForm* F = I < R.Forms.size() ? R.Forms[I].get() : nullptr;
    TRegionData Clip = FPrintable;
    if (S.Clip) {
      TRegionData Own = *S.Clip;
      // The recorded clip is relative to the DC's origin, while the page counts from the sheet's
      // corner. The copy is shifted so that the recording itself stays unchanged.
      Own.Offset(FD.Origin.X, FD.Origin.Y);
      Clip = TRegionData::Combine(Clip, Own, RGN_AND);
    }
    if (Clip.Empty()) {
      return;
    }
    if (F != nullptr) {
      switch (F->Kind) {
        case TRecordForm::rfFill: Fill(Moved(F->Rect, FD.Origin), F->Color, Clip); return;
        case TRecordForm::rfLine:
          if (S.NullPen) {
            return;  // draws nothing
          }
          // Only a plain copying pen can be kept as a line. Other raster operations depend on what
          // lies beneath, so they leave the switch and go to Picture.
          if (S.Rop2 == R2_COPYPEN) {
            TPrintOp& Op = NewOp(TPrintOp::poLine, Clip);
            Op.From = Point(F->From.X + FD.Origin.X, F->From.Y + FD.Origin.Y);
            Op.To = Point(F->To.X + FD.Origin.X, F->To.Y + FD.Origin.Y);
            Op.Color = S.Pen.lopnColor;
            // A pen of width 0 still draws one dot wide.
            Op.PenWidth = std::max<int>(1, S.Pen.lopnWidth.X);
            Op.PenStyle = S.Pen.lopnStyle;
            return;
          }
          break;
        case TRecordForm::rfText:
          // Escapement is in tenths of a degree, so multiples of 3600 are level text. Turned text
          // is handed to Picture.
          if (S.Font.lfEscapement % 3600 == 0) {
            Text(S, *F, Clip);
            return;
          }
          break;
        case TRecordForm::rfBits:
          if (F->Rop == SRCCOPY && F->Bits) {
            TPrintOp& Op = NewOp(TPrintOp::poImage, Clip);
            Op.Rect = Moved(F->Rect, FD.Origin);
            auto Bits = std::make_shared<TPixels>();
            Bits->Width = F->Bits->Width;
            Bits->Height = F->Bits->Height;
            Bits->Data.resize(static_cast<std::size_t>(Bits->Width) * static_cast<std::size_t>(Bits->Height));
            for (int Y = 0; Y < Bits->Height; ++Y) {
              const std::uint32_t* From = F->Bits->Row(Y);
              std::uint32_t* To = Bits->Row(Y);
              for (int X = 0; X < Bits->Width; ++X) {
                // The top byte serves as opacity in the page's images, so it is set to 255 to make
                // each copied dot opaque.
                To[X] = From[X] | 0xFF000000u;
              }
            }
            Op.Image = Bits;
            return;
          }
          break;
      }
    }
    Picture(R, I, Clip);
  }

private:
  // Fill in the returned operation before adding another, since it refers to an element of the
  // page's list.
  TPrintOp& NewOp(TPrintOp::TKind Kind, const TRegionData& Clip) {
    FPage.Ops.emplace_back();
    TPrintOp& Op = FPage.Ops.back();
    Op.Kind = Kind;
    Op.Clip = Clip;
    return Op;
  }

  // The operation's clip holds the exact area and its rectangle only the bounding box, so a fill
  // cut by a clip of several parts still covers just those parts. An empty area adds nothing.
  void Fill(const TRect& Rc, COLORREF Color, const TRegionData& Clip) {
    const TRegionData Area = TRegionData::Combine(Clip, TRegionData(Rc), RGN_AND);
    if (!Area.Empty()) {
      NewOp(TPrintOp::poFill, Area).Rect = Area.Box();
      FPage.Ops.back().Color = Color;
    }
  }

  // A text run laid out as the page image lays it out: its background, the glyphs on the baseline, and its
  // underline and strike-out lines.
  void Text(const Gdi::TRecordedState& S, const TRecordForm& F, TRegionData Clip) {
    const HFONT Font = CreateFontIndirect(&S.Font);
    const TFontInfo& I = Gdi::FontInfo(Font);
    // Each glyph's offset is the sum of the advances before it: advances 7, 5 and 6 give offsets
    // 0, 7 and 12 and a width of 18.
    std::vector<int> Offsets(F.Advances.size());
    int Width = 0;
    for (std::size_t K = 0; K < F.Advances.size(); ++K) {
      Offsets[K] = Width;
      Width += F.Advances[K];
    }
    const int X = F.From.X + FD.Origin.X;
    const int Y = F.From.Y + FD.Origin.Y;
    // The TA_CENTER bits include the TA_RIGHT bit, and the TA_BASELINE bits include the TA_BOTTOM
    // bit, so the masked value must be compared whole. With X at 100 and a width of 40, right
    // alignment starts at 60 and centring at 80.
    const UINT HAlign = S.TextAlign & TA_CENTER;
    const UINT VAlign = S.TextAlign & TA_BASELINE;
    const int Left = HAlign == TA_RIGHT ? X - Width : HAlign == TA_CENTER ? X - Width / 2 : X;
    const int Top = VAlign == TA_BASELINE ? Y - I.Tm.tmAscent : VAlign == TA_BOTTOM ? Y - I.Tm.tmHeight : Y;
    const TRect Rc = Moved(F.Rect, FD.Origin);
    if (F.HasRect && (F.Options & ETO_OPAQUE)) {
      Fill(Rc, S.BkColor, Clip);
    }
    if (F.HasRect && (F.Options & ETO_CLIPPED)) {
      // Narrowed only after the opaque rectangle is filled; from here it limits the cell
      // background, the glyphs and their lines.
      Clip = TRegionData::Combine(Clip, TRegionData(Rc), RGN_AND);
    }
    const TRect Cell = Rect(Left, Top, Left + Width, Top + I.Tm.tmHeight);
    // When the opaque rectangle already holds the whole text cell, painting the cell background
    // again would only add a second fill of the same colour.
    const bool Covered = F.HasRect && (F.Options & ETO_OPAQUE) && Rc.Left <= Cell.Left && Rc.Top <= Cell.Top &&
                         Rc.Right >= Cell.Right && Rc.Bottom >= Cell.Bottom;
    if (S.BkMode == OPAQUE && !Covered) {
      Fill(Cell, S.BkColor, Clip);
    }
    const int Base = Top + I.Tm.tmAscent;
    if (Clip.Empty() || F.Text.empty()) {
      // No operation has taken the font yet, so it is freed here. Past this point the page owns
      // it.
      DeleteObject(Font);
      return;
    }
    TPrintOp& Op = NewOp(TPrintOp::poText, Clip);
    Op.Font = Font;
    Op.From = Point(Left, Base);
    Op.Text = F.Text;
    Op.Utf8 = F.Utf8;
    Op.Offsets = std::move(Offsets);
    Op.Color = S.TextColor;
    // The lines are separate fills added after the text, placed from the baseline: with the
    // baseline at 120, an underline position of 2 and a size of 1, the fill covers row 122.
    if (S.Font.lfUnderline && Width > 0) {
      Fill(Rect(Left, Base + I.UnderlinePos, Left + Width, Base + I.UnderlinePos + I.UnderlineSize), S.TextColor, Clip);
    }
    if (S.Font.lfStrikeOut && Width > 0) {
      Fill(Rect(Left, Base - I.StrikeoutPos, Left + Width, Base - I.StrikeoutPos + I.UnderlineSize), S.TextColor, Clip);
    }
  }

  // Any other drawing: the call is played alone on white and on black, and the two results give what it drew and
  // how much of the page shows through each dot.
  void Picture(const TRecording& R, std::size_t I, const TRegionData& Clip) {
    const Gdi::TRecordedState& S = R.Items[I].first;
    // The bounds are widened so that pen strokes reaching past them aren't cut off: a pen 3 wide
    // adds 5 dots on each side.
    const int Spread = 2 + std::max<int>(1, S.Pen.lopnWidth.X);
    TRect Box = I < R.Bounds.size() ? R.Bounds[I] : R.Extent;
    Box = Rect(Box.Left - Spread, Box.Top - Spread, Box.Right + Spread, Box.Bottom + Spread);
    // From here the box is in page coordinates and no larger than the clip's box, which keeps the
    // trial bitmap small.
    Box = Intersection(Moved(Box, FD.Origin), Clip.Box());
    const int W = Box.Width();
    const int H = Box.Height();
    if (W <= 0 || H <= 0) {
      return;
    }
    TRecording One;
    One.Items.push_back(R.Items[I]);
    One.Forms.push_back(nullptr);
    One.Bounds.push_back(Box);
    HDC Mem = CreateCompatibleDC(0);
    HBITMAP Bmp = CreateBitmap(W, H, 1, 32, nullptr);
    HGDIOBJ Old = SelectObject(Mem, Bmp);
    const PPixels Pixels = Gdi::Object(Bmp, OBJ_BITMAP)->Bitmap;
    // Device coordinates of the recording land at their place in the box.
    const int Ox = FD.Origin.X - Box.Left;
    // With the origin at 37 and the box top at 87 this is -50, so recorded row 60, page row 97,
    // lands in row 10 of the bitmap.
    const int Oy = FD.Origin.Y - Box.Top;
    auto Pass = [&](DWORD Ground) {
      PatBlt(Mem, 0, 0, W, H, Ground);
      // The target rectangle and the size passed with it are both W by H, so the call is played
      // unscaled.
      Gdi::Play(Mem, One, Rect(Ox, Oy, Ox + W, Oy + H), TSize{W, H});
      return TPixelWords(Pixels->Data.begin(), Pixels->Data.end());
    };
    const TPixelWords OnWhite = Pass(WHITENESS);
    const TPixelWords OnBlack = Pass(BLACKNESS);
    SelectObject(Mem, Old);
    DeleteObject(Bmp);
    DeleteDC(Mem);
    auto Image = std::make_shared<TPixels>();
    Image->Width = W;
    Image->Height = H;
    Image->Data.resize(OnWhite.size());
    bool Drawn = false;
    for (std::size_t K = 0; K < OnWhite.size(); ++K) {
      // Per channel, white less black is how much of the page shows through.
      int Alpha = 0;
      for (int Shift : {16, 8, 0}) {
        const int Through =
            static_cast<int>((OnWhite[K] >> Shift) & 0xFF) - static_cast<int>((OnBlack[K] >> Shift) & 0xFF);
        // The channel that lets least through decides the opacity. An untouched dot is 255 on
        // white and 0 on black, giving 0; a dot that is 100 on both gives 255.
        Alpha = std::max(Alpha, 255 - Through);
      }
      // Drawing that inverts can give 0 on white and 255 on black, which makes 510 before this;
      // the value has to fit in the top byte.
      Alpha = std::clamp(Alpha, 0, 255);
      std::uint32_t Px = 0;
      if (Alpha > 0) {
        Drawn = true;
        Px = static_cast<std::uint32_t>(Alpha) << 24;
        for (int Shift : {16, 8, 0}) {
          // The rendering on black holds the colour already weakened by its opacity, so it is
          // divided out: 64 on black and 191 on white give opacity 128 and colour 127.
          const int C = std::min(255, static_cast<int>((OnBlack[K] >> Shift) & 0xFF) * 255 / Alpha);
          Px |= static_cast<std::uint32_t>(C) << Shift;
        }
      }
      Image->Data[K] = Px;
    }
    if (Drawn) {
      TPrintOp& Op = NewOp(TPrintOp::poImage, Clip);
      Op.Rect = Box;
      Op.Image = Image;
    }
  }

  const TDCRec& FD;
  TPrintPage& FPage;
  TRegionData FPrintable;
};

}  // namespace

namespace Gdi {

// The builder is made before the test for a recording, so a DC without one still gives a blank
// page of the right size.
void MakePrintPage(const TDCRec& D, TPrintPage& Page) {
  TPageBuilder Builder(D, Page);
  if (!D.Record) {
    return;
  }
  for (std::size_t I = 0; I < D.Record->Items.size(); ++I) {
    Builder.Add(*D.Record, I);
  }
}

}  // namespace Gdi
