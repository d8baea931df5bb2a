// Text on device contexts: font mapping, metrics, extents and TextOut/ExtTextOut.
#include "platform/graphics/GdiInternals.h"
#include "platform/graphics/CaptionText.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Measures and draws text from the font's width table, so that extents and drawing agree. The
// measuring calls sum the widths InfoOf finds for the DC's font, by byte or by decoded UTF-8
// character. The two drawing calls wrap their text in a TTextRun and share TextOutRun, which
// either records the run or fills the background, draws the glyphs and adds the lines. This first
// function maps a face name to one of four families: an unlisted name gets DejaVu Sans, an empty
// one Liberation Sans.
std::string MappedFontFamily(const std::string& FaceName) {
  std::string F = FaceName;
  if (!F.empty() && F[0] == '@') {
    F.erase(0, 1);
  }
  static const char* const Mono[] = {"Courier New", "Courier", "Fixedsys", "Lucida Console", "Consolas",
                                     "Terminal", "Liberation Mono", "Monospace", "DejaVu Sans Mono"};
  static const char* const Serif[] = {"Times New Roman", "Times", "MS Serif", "Georgia", "Liberation Serif",
                                      "Serif"};
  static const char* const Sans[] = {"Arial", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg",
                                     "MS Shell Dlg 2", "Tahoma", "Verdana", "Segoe UI", "Helvetica", "System",
                                     "Small Fonts", "Liberation Sans", "Sans Serif", "Trebuchet MS"};
  for (const char* N : Mono) {
    if (SameText(F, N)) {
      return "Liberation Mono";
    }
  }
  for (const char* N : Serif) {
    if (SameText(F, N)) {
      return "Liberation Serif";
    }
  }
  for (const char* N : Sans) {
    if (SameText(F, N)) {
      return "Liberation Sans";
    }
  }
  // Anything else (symbol fonts, names of fonts not installed) is drawn with a metric-stable face as well.
  return F.empty() ? "Liberation Sans" : "DejaVu Sans";
}

int Gdi::CodePointAdvance(const TFontInfo& I, char32_t C) {
  // Characters of code page 1252 use the byte width table, so the same text measures equally as
  // bytes and as UTF-8. Others are estimated from the average width: with 7, a wide character
  // takes 14.
  const int B = UnicodeToCp1252(C);
  if (B >= 0) {
    return I.Widths[B];
  }
  // A combining mark lies on the cell of the character before it.
  return IsZeroWidthCodePoint(C) ? 0 : I.Tm.tmAveCharWidth * (IsWideCodePoint(C) ? 2 : 1);
}

namespace {

const TFontInfo* InfoOf(HDC DC) {
  auto D = Gdi::DC(DC);
  if (!D) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &Gdi::FontInfo(D->S.Font);
}

}  // namespace

BOOL GetTextMetrics(HDC DC, TEXTMETRIC* Tm) {
  const TFontInfo* I = InfoOf(DC);
  if (!I || !Tm) {
    return FALSE;
  }
  *Tm = I->Tm;
  return TRUE;
}

UINT GetOutlineTextMetrics(HDC DC, UINT Size, OUTLINETEXTMETRIC* Otm) {
  const TFontInfo* I = InfoOf(DC);
  if (!I) {
    return 0;
  }
  if (!Otm) {
    return sizeof(OUTLINETEXTMETRIC);
  }
  if (Size < sizeof(OUTLINETEXTMETRIC)) {
    return 0;
  }
  OUTLINETEXTMETRIC O;
  O.otmSize = sizeof(OUTLINETEXTMETRIC);
  O.otmTextMetrics = I->Tm;
  O.otmEMSquare = 2048;
  O.otmAscent = I->Tm.tmAscent;
  // The structure counts heights upward from the baseline, while the font info keeps the descent
  // and the underline position as distances below it, hence the two minus signs.
  O.otmDescent = -I->Tm.tmDescent;
  O.otmsCapEmHeight = static_cast<UINT>(I->CapHeight);
  O.otmsXHeight = static_cast<UINT>(I->XHeight);
  O.otmsUnderscoreSize = I->UnderlineSize;
  O.otmsUnderscorePosition = -I->UnderlinePos;
  O.otmsStrikeoutSize = static_cast<UINT>(I->UnderlineSize);
  O.otmsStrikeoutPosition = I->StrikeoutPos;
  *Otm = O;
  return sizeof(OUTLINETEXTMETRIC);
}

BOOL GetTextExtentPoint32(HDC DC, LPCSTR Text, int Count, TSize* Size) {
  const TFontInfo* I = InfoOf(DC);
  if (!I || !Size || (Count > 0 && !Text)) {
    return FALSE;
  }
  int W = 0;
  for (int K = 0; K < Count; ++K) {
    // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
    W += I->Widths[static_cast<unsigned char>(Text[K])];
  }
  Size->cx = W;
  Size->cy = I->Tm.tmHeight;
  return TRUE;
}

BOOL GetTextExtentPointUtf8(HDC DC, const char* Text, int Count, TSize* Size) {
  const TFontInfo* I = InfoOf(DC);
  if (!I || !Size || Count < 0 || (Count > 0 && !Text)) {
    return FALSE;
  }
  const std::string_view S(Text ? Text : "", static_cast<std::size_t>(Count));
  int W = 0;
  for (std::size_t K = 0; K < S.size();) {
    std::size_t Len = 1;
    W += Gdi::CodePointAdvance(*I, Utf8CodePointAt(S, K, Len));
    K += Len;
  }
  Size->cx = W;
  Size->cy = I->Tm.tmHeight;
  return TRUE;
}

// Measures the whole text even past MaxExtent: Dx gets the running width after every character and
// Size the full width, while Fit counts only the leading characters that fit. Widths of 6, 6 and 6
// against 13 give Dx 6, 12, 18, a Fit of 2 and a width of 18.
BOOL GetTextExtentExPoint(HDC DC, LPCSTR Text, int Count, int MaxExtent, int* Fit, int* Dx, TSize* Size) {
  const TFontInfo* I = InfoOf(DC);
  if (!I || !Size || (Count > 0 && !Text) || Count < 0) {
    return FALSE;
  }
  int W = 0;
  int Fits = 0;
  bool Stopped = false;
  for (int K = 0; K < Count; ++K) {
    W += I->Widths[static_cast<unsigned char>(Text[K])];
    if (Dx) {
      Dx[K] = W;
    }
    if (!Stopped && W <= MaxExtent) {
      Fits = K + 1;
    } else {
      Stopped = true;
    }
  }
  if (Fit) {
    *Fit = Fits;
  }
  Size->cx = W;
  Size->cy = I->Tm.tmHeight;
  return TRUE;
}

BOOL GetCharWidth32(HDC DC, UINT First, UINT Last, int* Widths) {
  const TFontInfo* I = InfoOf(DC);
  // Last may be at most 255, the highest byte value. Both ends are included, so Widths needs room
  // for Last - First + 1 values.
  if (!I || !Widths || First > Last || Last > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (UINT C = First; C <= Last; ++C) {
    Widths[C - First] = I->Widths[C];
  }
  return TRUE;
}

// Gives the face name stored in the font, not the family it is mapped to. For Arial a null Name
// returns 6, terminator included; a Count of 4 copies Ari and returns 3.
int GetTextFace(HDC DC, int Count, LPSTR Name) {
  auto D = Gdi::DC(DC);
  if (!D) {
    return 0;
  }
  auto O = Gdi::Object(D->S.Font, OBJ_FONT);
  std::string Face = O ? O->Font.lfFaceName : "System";
  if (!Name) {
    return static_cast<int>(Face.size()) + 1;
  }
  if (Count <= 0) {
    return 0;
  }
  std::size_t N = std::min<std::size_t>(Face.size(), static_cast<std::size_t>(Count - 1));
  std::memcpy(Name, Face.data(), N);
  Name[N] = '\0';
  return static_cast<int>(N);
}

BOOL TextOut(HDC DC, int X, int Y, LPCSTR Text, int Count) {
  return ExtTextOut(DC, X, Y, 0, nullptr, Text, static_cast<UINT>(std::max(0, Count)), nullptr);
}

namespace {

// A run of text to draw: code-page bytes, or UTF-8 whose characters are drawn as code points.
struct TTextRun {
  const char* Bytes = nullptr;
  UINT Count = 0;                          // bytes
  const std::u32string* Points = nullptr;  // the characters of a UTF-8 run, one advance each
  // The number of advances Dx must hold, which for UTF-8 is less than Count once a character takes
  // several bytes.
  UINT Chars() const { return Points ? static_cast<UINT>(Points->size()) : Count; }
};

BOOL TextOutRun(HDC DC, int X, int Y, UINT Options, const TRect* Rc, const TTextRun& Run, const int* Dx);

}  // namespace

BOOL ExtTextOut(HDC DC, int X, int Y, UINT Options, const TRect* Rc, LPCSTR Text, UINT Count, const int* Dx) {
  TTextRun Run;
  Run.Bytes = Text;
  Run.Count = Count;
  return TextOutRun(DC, X, Y, Options, Rc, Run, Dx);
}

// Dx holds one advance per decoded character, not per byte. Points lives only for this call, which
// suffices because a recording keeps the bytes and decodes them again when played.
BOOL ExtTextOutUtf8(HDC DC, int X, int Y, UINT Options, const TRect* Rc, const char* Text, UINT Count, const int* Dx) {
  if (Count > 0 && !Text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u32string Points;
  Points.reserve(Count);
  const std::string_view S(Text ? Text : "", Count);
  for (std::size_t K = 0; K < S.size();) {
    std::size_t Len = 1;
    Points.push_back(Utf8CodePointAt(S, K, Len));
    K += Len;
  }
  TTextRun Run;
  Run.Bytes = Text;
  Run.Count = Count;
  Run.Points = &Points;
  return TextOutRun(DC, X, Y, Options, Rc, Run, Dx);
}

namespace {

BOOL TextOutRun(HDC DC, int X, int Y, UINT Options, const TRect* Rc, const TTextRun& Run, const int* Dx) {
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  const LPCSTR Text = Run.Bytes;
  if (!D || (Run.Count > 0 && !Text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const UINT Count = Run.Chars();
  const TFontInfo& I = Gdi::FontInfo(D->S.Font);
  // Where each character starts, relative to the reference point.
  std::vector<int> Offsets(Count);
  int Width = 0;
  for (UINT K = 0; K < Count; ++K) {
    Offsets[K] = Width;
    Width += Dx           ? Dx[K]
             : Run.Points ? Gdi::CodePointAdvance(I, (*Run.Points)[K])
                          : I.Widths[static_cast<unsigned char>(Text[K])];
  }
  bool UpdateCP = D->S.TextAlign & TA_UPDATECP;
  if (UpdateCP) {
    X = D->S.CurPos.X;
    Y = D->S.CurPos.Y;
  }
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so each serves as
  // the mask of its group and the result has to be compared whole. At X 100 a width of 40 starts
  // at 60 for right, 80 for centre and 100 for left.
  UINT HAlign = D->S.TextAlign & TA_CENTER;
  int Left = HAlign == TA_RIGHT ? X - Width : HAlign == TA_CENTER ? X - Width / 2 : X;
  UINT VAlign = D->S.TextAlign & TA_BASELINE;
  int Top = VAlign == TA_BASELINE ? Y - I.Tm.tmAscent : VAlign == TA_BOTTOM ? Y - I.Tm.tmHeight : Y;
  if (UpdateCP) {
    // For X 100 and a width of 40 the position moves to 140, or to 60 when right-aligned; centred
    // text leaves it. This comes before the branches below, so that recorded or fully clipped text
    // moves it too.
    D->S.CurPos.X = HAlign == TA_RIGHT ? X - Width : HAlign == TA_CENTER ? X : X + Width;
  }
  if (D->Record) {
    TPoint At = Gdi::ToDevice(*D, X, Y);
    std::optional<TRect> DevRc;
    if (Rc) {
      TPoint A = Gdi::ToDevice(*D, Rc->Left, Rc->Top), B = Gdi::ToDevice(*D, Rc->Right, Rc->Bottom);
      DevRc = Rect(A.X, A.Y, B.X, B.Y);
    }
    TPoint Cell = Gdi::ToDevice(*D, Left, Top);
    TRect Bounds = Rect(Cell.X, Cell.Y, Cell.X + Width, Cell.Y + I.Tm.tmHeight);
    auto Form = std::make_shared<TRecordForm>();
    Form->Kind = TRecordForm::rfText;
    // The reference point is kept rather than the cell's corner, since the played call goes
    // through the alignment again.
    Form->From = At;
    Form->HasRect = DevRc.has_value();
    Form->Rect = DevRc.value_or(TRect{});
    Form->Options = Options;
    Form->Utf8 = Run.Points != nullptr;
    Form->Text.assign(Text, Run.Count);
    Form->Advances.assign(Offsets.begin(), Offsets.end());
    // Turns start offsets into advances: offsets 0, 6, 14 with a width of 20 become 6, 8, 6.
    // Played text thus keeps the layout measured at recording time.
    for (UINT K = 0; K < Count; ++K) {
      Form->Advances[K] = (K + 1 < Count ? Offsets[K + 1] : Width) - Offsets[K];
    }
    const bool Utf8 = Run.Points != nullptr;
    // The played call reads the text and its advances from the record's form: the recording keeps them once.
    std::shared_ptr<const TRecordForm> Call = Form;
    Gdi::Record(
        *D, DevRc ? *DevRc : Bounds,
        [Call, Utf8](HDC Target, const TPlayScale& Sc) {
          // Advances are scaled as running sums, so that the characters land where the scaled picture puts them.
          const std::vector<int>& Adv = Call->Advances;
          std::vector<int> Scaled(Adv.size());
          int Sum = 0, Prev = 0;
          // At a scale of 1.5, advances of 5, 5, 5 become 8, 7, 8, which sum to 23; rounding each
          // alone would give 24.
          for (std::size_t K = 0; K < Adv.size(); ++K) {
            Sum += Adv[K];
            int Now = static_cast<int>(Sum * Sc.Sx + 0.5);
            Scaled[K] = Now - Prev;
            Prev = Now;
          }
          TRect R = Call->HasRect ? Sc.R(Call->Rect) : TRect{};
          (Utf8 ? ExtTextOutUtf8 : ExtTextOut)(Target, Sc.X(Call->From.X), Sc.Y(Call->From.Y), Call->Options,
                                               Call->HasRect ? &R : nullptr, Call->Text.data(),
                                               static_cast<UINT>(Call->Text.size()), Scaled.data());
        },
        std::move(Form));
    return TRUE;
  }
  PPixels P = Gdi::Surface(*D);
  if (!P) {
    return TRUE;
  }
  TRegionData Clip = Gdi::EffectiveClip(*D);
  if (Rc && (Options & (ETO_OPAQUE | ETO_CLIPPED))) {
    TPoint A = Gdi::ToSurface(*D, Rc->Left, Rc->Top);
    TPoint B = Gdi::ToSurface(*D, Rc->Right, Rc->Bottom);
    TRegionData RcRgn(Rect(A.X, A.Y, B.X, B.Y));
    // Filled before the check for an empty run, so a call without text can still paint the
    // rectangle in the background colour.
    if (Options & ETO_OPAQUE) {
      TRegionData Fill = TRegionData::Combine(Clip, RcRgn, RGN_AND);
      std::uint32_t Bk = Gdi::ToPixel(D->S.BkColor);
      for (const TRect& R : Fill.Rects()) {
        for (int Yy = R.Top; Yy < R.Bottom; ++Yy) {
          Gdi::FillPixels(P->Row(Yy) + R.Left, static_cast<std::size_t>(R.Right - R.Left), Bk);
        }
        Gdi::Touch(*D, R);
      }
    }
    if (Options & ETO_CLIPPED) {
      Clip = TRegionData::Combine(Clip, RcRgn, RGN_AND);
    }
  }
  if (Count == 0 || Clip.Empty()) {
    return TRUE;
  }
  TPoint S = Gdi::ToSurface(*D, Left, Top);
  auto O = Gdi::Object(D->S.Font, OBJ_FONT);
  // Tenths of a degree, brought into 0 to 3599: -900 becomes 2700. The remainder of a negative
  // number is negative or zero in C++, hence the added 3600.
  const int Escapement = O ? ((O->Font.lfEscapement % 3600) + 3600) % 3600 : 0;
  bool Rotated = Escapement != 0;
  const bool Underline = O && O->Font.lfUnderline, StrikeOut = O && O->Font.lfStrikeOut;
  // Runs turned by a quarter, half or three quarters keep their cell, background and lines upright rectangles.
  const bool Square = Escapement % 900 == 0;
  // The run's direction and the direction from its baseline down to its descent, on the surface.
  int DirX = 1, DirY = 0, DownX = 0, DownY = 1;
  // Angles turn counterclockwise while surface y grows downward, so at 900 the text runs up (DirY
  // -1) and its descent points right. Slanted angles keep the upright values but don't use them.
  switch (Escapement) {
    case 900: DirX = 0; DirY = -1; DownX = 1; DownY = 0; break;
    case 1800: DirX = -1; DirY = 0; DownX = 0; DownY = -1; break;
    case 2700: DirX = 0; DirY = 1; DownX = -1; DownY = 0; break;
    default: break;
  }
  // The rectangle covering the run from Along0 to Along1 (along its direction) and Down0 to Down1 (below its
  // baseline), from the baseline's start Base; for square runs only.
  auto RunRect = [&](TPoint Base, int Along0, int Along1, int Down0, int Down1) {
    const int X0 = Base.X + DirX * Along0 + DownX * Down0, Y0 = Base.Y + DirY * Along0 + DownY * Down0;
    const int X1 = Base.X + DirX * Along1 + DownX * Down1, Y1 = Base.Y + DirY * Along1 + DownY * Down1;
    return Rect(std::min(X0, X1), std::min(Y0, Y1), std::max(X0, X1), std::max(Y0, Y1));
  };
  auto FillSurface = [&](const TRect& R, COLORREF Color) {
    TRegionData Fill = TRegionData::Combine(Clip, TRegionData(R), RGN_AND);
    const std::uint32_t Px = Gdi::ToPixel(Color);
    for (const TRect& F : Fill.Rects()) {
      for (int Yy = F.Top; Yy < F.Bottom; ++Yy) {
        Gdi::FillPixels(P->Row(Yy) + F.Left, static_cast<std::size_t>(F.Right - F.Left), Px);
      }
    }
  };
  TRect Cell = Rect(S.X, S.Y, S.X + Width, S.Y + I.Tm.tmHeight);
  // An opaque rectangle around the whole cell has already painted the background, so the cell
  // needn't be filled again.
  bool Covered = Rc && (Options & ETO_OPAQUE) && Rc->Left <= Left && Rc->Top <= Top && Rc->Right >= Left + Width &&
                 Rc->Bottom >= Top + I.Tm.tmHeight;
  // The glyph run is drawn from the baseline's start. A turned run is placed as an upright one is, in its own
  // direction: the alignment's left, centre or right along the run, and its top, baseline or bottom across it.
  TPoint Base = Point(S.X, S.Y + I.Tm.tmAscent);
  if (Rotated) {
    TPoint Ref = Gdi::ToSurface(*D, X, Y);
    const int Along = HAlign == TA_RIGHT ? -Width : HAlign == TA_CENTER ? -Width / 2 : 0;
    // The distance from the reference point to the baseline, across the run: a top-aligned run has
    // its baseline one ascent below the point, a bottom-aligned one a descent above it.
    const int Down = VAlign == TA_BASELINE ? 0 : VAlign == TA_BOTTOM ? -I.Tm.tmDescent : I.Tm.tmAscent;
    if (Square) {
      Base = Point(Ref.X + DirX * Along + DownX * Down, Ref.Y + DirY * Along + DownY * Down);
    } else {
      // 1800 tenths of a degree make pi. Dx, Dy point along the text and Nx, Ny down across it;
      // the sine is negated in Dy because y grows downward.
      const double A = Escapement * 3.14159265358979323846 / 1800.0;
      const double Dx = std::cos(A), Dy = -std::sin(A), Nx = std::sin(A), Ny = std::cos(A);
      Base = Point(Ref.X + static_cast<int>(std::lround(Dx * Along + Nx * Down)),
                   Ref.Y + static_cast<int>(std::lround(Dy * Along + Ny * Down)));
    }
    Covered = false;
  }
  if (Rotated && Square) {
    // At 900 with Base 50, 100, a width of 40, an ascent of 12 and a descent of 3, the corners are
    // 38, 100 and 53, 60, which RunRect orders into 38, 60, 53, 100.
    Cell = RunRect(Base, 0, Width, -I.Tm.tmAscent, I.Tm.tmDescent);
  }
  // Slanted runs get no background here and no lines below, as both are filled as upright
  // rectangles.
  if (D->S.BkMode == OPAQUE && (!Rotated || Square) && !Covered) {
    FillSurface(Cell, D->S.BkColor);
  }
  if (Run.Points) {
    Gdi::DrawCodePoints(*D, *P, Clip, D->S.Font, Base.X, Base.Y, *Run.Points, Offsets, D->S.TextColor);
  } else {
    Gdi::DrawGlyphs(*D, *P, Clip, D->S.Font, Base.X, Base.Y, std::string(Text, Count), Offsets, D->S.TextColor);
  }
  // Underline and strike-out lines run the whole width of the text.
  if ((Underline || StrikeOut) && Width > 0 && (!Rotated || Square)) {
    if (Underline) {
      FillSurface(RunRect(Base, 0, Width, I.UnderlinePos, I.UnderlinePos + I.UnderlineSize), D->S.TextColor);
    }
    if (StrikeOut) {
      // StrikeoutPos counts upward from the baseline, so it is negated for RunRect, which counts
      // downward.
      FillSurface(RunRect(Base, 0, Width, -I.StrikeoutPos, -I.StrikeoutPos + I.UnderlineSize), D->S.TextColor);
    }
  }
  // Cell doesn't describe a slanted run, so any turned run touches the whole clip box. An upright
  // one is widened by the largest character width on both sides, because glyphs can reach past
  // their advances.
  if (Rotated) {
    Gdi::Touch(*D, Clip.Box());
  } else {
    Gdi::Touch(*D, Rect(Cell.Left - I.Tm.tmMaxCharWidth, Cell.Top, Cell.Right + I.Tm.tmMaxCharWidth, Cell.Bottom));
  }
  return TRUE;
}

}  // namespace
