// GDI objects: the handle tables, stock objects, pens, brushes, fonts, bitmaps, selection and deletion.
#include "platform/graphics/GdiInternals.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Object and DC handles share one counter; 0 is never a handle. Handles are not reused.
struct TTables {
  // The table holds one share of each object. Lookups hand out further shares, so an object erased
  // here lives on until the last holder lets go of it.
  std::unordered_map<HGDIOBJ, PGdiObject> Objects;
  std::unordered_map<HDC, PDCRec> DCs;
  // Counting starts at 0x100 so that real handles stay clear of the small values 1 to
  // COLOR_ENDCOLORS + 1, which BrushColor reads as system colours.
  std::uintptr_t Next = 0x100;
};

// Never destroyed: objects that statics own are deleted by the exit handlers, in any order.
TTables& Tables() {
  static auto* T = new TTables;
  return *T;
}

// Indexed by the stock constants and filled by InitStock. A slot it does not assign stays 0, so
// EnsureStock has to run before a slot is read.
HGDIOBJ StockObjects[DC_PEN + 1] = {};

// make_shared value-initialises the record, so attributes a creator leaves alone start from their
// types' defaults and not from stray memory.
PGdiObject NewObject(DWORD Type) {
  auto O = std::make_shared<TGdiObject>();
  O->Type = Type;
  return O;
}

// The mark is set before the object gets its handle. DeleteObject answers success for marked
// objects but leaves them in the table.
HGDIOBJ MakeStock(PGdiObject O) {
  O->Stock = true;
  return Gdi::AddObject(std::move(O));
}

// A negative Height follows the LOGFONT convention of asking for the character height rather than
// the cell height.
LOGFONT StockFont(const char* Face, LONG Height, BYTE Pitch) {
  LOGFONT F;
  F.lfHeight = Height;
  F.lfPitchAndFamily = Pitch;
  std::strncpy(F.lfFaceName, Face, LF_FACESIZE - 1);
  return F;
}

// Runs once, through EnsureStock. The three helpers build an object, mark it as stock and register
// it, so stock handles come from the same counter as those of created objects.
void InitStock() {
  auto Solid = [](COLORREF C) {
    auto O = NewObject(OBJ_BRUSH);
    O->Brush.lbColor = C;
    return MakeStock(O);
  };
  auto Pen = [](UINT Style, COLORREF C) {
    auto O = NewObject(OBJ_PEN);
    O->Pen.lopnStyle = Style;
    O->Pen.lopnWidth.X = 1;
    O->Pen.lopnColor = C;
    return MakeStock(O);
  };
  auto Font = [](const LOGFONT& F) {
    auto O = NewObject(OBJ_FONT);
    O->Font = F;
    return MakeStock(O);
  };
  StockObjects[WHITE_BRUSH] = Solid(RGB(255, 255, 255));
  StockObjects[LTGRAY_BRUSH] = Solid(RGB(192, 192, 192));
  StockObjects[GRAY_BRUSH] = Solid(RGB(128, 128, 128));
  StockObjects[DKGRAY_BRUSH] = Solid(RGB(64, 64, 64));
  StockObjects[BLACK_BRUSH] = Solid(RGB(0, 0, 0));
  auto Null = NewObject(OBJ_BRUSH);
  Null->Brush.lbStyle = BS_NULL;
  StockObjects[NULL_BRUSH] = MakeStock(Null);
  StockObjects[WHITE_PEN] = Pen(PS_SOLID, RGB(255, 255, 255));
  StockObjects[BLACK_PEN] = Pen(PS_SOLID, RGB(0, 0, 0));
  StockObjects[NULL_PEN] = Pen(PS_NULL, 0);
  StockObjects[OEM_FIXED_FONT] = Font(StockFont("Courier New", -13, FIXED_PITCH | FF_MODERN));
  StockObjects[ANSI_FIXED_FONT] = Font(StockFont("Courier New", -13, FIXED_PITCH | FF_MODERN));
  StockObjects[ANSI_VAR_FONT] = Font(StockFont("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS));
  // The same attributes serve two stock entries, but Font copies them into a separate object for
  // each, so the two handles differ.
  LOGFONT Sys = StockFont("MS Sans Serif", -13, VARIABLE_PITCH | FF_SWISS);
  Sys.lfWeight = FW_BOLD;
  StockObjects[SYSTEM_FONT] = Font(Sys);
  StockObjects[DEVICE_DEFAULT_FONT] = Font(Sys);
  StockObjects[SYSTEM_FIXED_FONT] = Font(StockFont("Courier New", -13, FIXED_PITCH | FF_MODERN));
  StockObjects[DEFAULT_GUI_FONT] = Font(StockFont("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS));
  StockObjects[DEFAULT_PALETTE] = MakeStock(NewObject(OBJ_BRUSH));
  // DC_BRUSH and DC_PEN stand for the DC's own colours.
  auto DcBrush = NewObject(OBJ_BRUSH);
  StockObjects[DC_BRUSH] = MakeStock(DcBrush);
  auto DcPen = NewObject(OBJ_PEN);
  DcPen->Pen.lopnWidth.X = 1;
  StockObjects[DC_PEN] = MakeStock(DcPen);
}

// call_once makes threads that arrive during the first call wait until the slots are filled; later
// calls cost little. AddDC and GetStockObject go through here before they read a slot.
void EnsureStock() {
  static std::once_flag Once;
  std::call_once(Once, InitStock);
}

}  // namespace

namespace Gdi {

// Recursive because holders call functions that lock again: SelectObject keeps it while it calls
// Gdi::DC and Gdi::Object.
std::recursive_mutex& Lock() {
  static auto* M = new std::recursive_mutex;  // as the tables: taken by releases in the exit handlers
  return *M;
}

// Returns a share taken under the lock, so the record outlives a DeleteObject made meanwhile. The
// lock covers the lookup alone; a caller that needs the table and the record to agree for longer
// holds Lock() itself, as SelectObject does.
PGdiObject Object(HGDIOBJ H) {
  std::lock_guard G(Lock());
  auto& T = Tables();
  auto It = T.Objects.find(H);
  return It == T.Objects.end() ? nullptr : It->second;
}

// A handle of another type gives null just as an unknown one does, so callers need a single test.
PGdiObject Object(HGDIOBJ H, DWORD Type) {
  auto O = Object(H);
  return O && O->Type == Type ? O : nullptr;
}

HGDIOBJ AddObject(PGdiObject Obj) {
  std::lock_guard G(Lock());
  auto& T = Tables();
  // Handles go up in steps of 4 (0x100, 0x104, 0x108), for objects and DCs together, so one value
  // is found in at most one of the two tables.
  HGDIOBJ H = T.Next;
  T.Next += 4;
  T.Objects.emplace(H, std::move(Obj));
  return H;
}

PDCRec DC(HDC H) {
  std::lock_guard G(Lock());
  auto& T = Tables();
  auto It = T.DCs.find(H);
  return It == T.DCs.end() ? nullptr : It->second;
}

HDC AddDC(PDCRec Rec) {
  // Called before the lock is taken: InitStock locks for itself in AddObject, so a thread waiting
  // here with the lock held could block the one that is filling the slots.
  EnsureStock();
  std::lock_guard G(Lock());
  auto& T = Tables();
  HDC H = T.Next;
  T.Next += 4;
  // These three replace whatever the caller put in the record; the rest of the state is kept as
  // given. They must be set before Rec is moved into the table below.
  Rec->S.Pen = StockObjects[BLACK_PEN];
  Rec->S.Brush = StockObjects[WHITE_BRUSH];
  Rec->S.Font = StockObjects[SYSTEM_FONT];
  T.DCs.emplace(H, std::move(Rec));
  return H;
}

// An unknown handle is ignored. Once the DC has left the table, DeleteObject no longer finds it,
// so the objects selected into it can be deleted.
void RemoveDC(HDC H) {
  std::lock_guard G(Lock());
  auto& T = Tables();
  auto It = T.DCs.find(H);
  if (It == T.DCs.end()) {
    return;
  }
  T.DCs.erase(It);
}

// Null has to be looked at before the result, since the 0 returned for a null or invalid brush is
// also the value of black. For a hatched brush the result is the colour of its lines.
COLORREF BrushColor(const TDCRec& D, HBRUSH Brush, bool& Null) {
  Null = false;
  // A window class may give a system colour plus one in place of a brush handle: 6 stands for
  // colour index 5. This is tested first because such values are not in the object table.
  if (Brush >= 1 && Brush <= static_cast<HBRUSH>(COLOR_ENDCOLORS + 1)) {
    return GetSysColor(static_cast<int>(Brush) - 1);
  }
  auto B = Object(Brush, OBJ_BRUSH);
  if (!B || B->Brush.lbStyle == BS_NULL) {
    Null = true;
    return 0;
  }
  // Compared by handle, since the stock object holds no colour of its own for this. A zero handle
  // has already failed the lookup above, so it cannot match an empty slot.
  if (Brush == StockObjects[DC_BRUSH]) {
    return D.S.DCBrushColor;
  }
  return B->Brush.lbColor;
}

// Works on the object and not on its handle, so system colour values and the DC brush's colour are
// not resolved here; BrushColor does that.
std::uint32_t BrushPixel(const TDCRec& D, const TGdiObject& Brush, int X, int Y) {
  if (!Brush.Pattern) {
    return ToPixel(Brush.Brush.lbColor);
  }
  // The second step brings a negative remainder into 0..7, as % keeps the sign of its left side: X
  // = 2 with origin 5 gives -3, then 5. Without it, points left of or above the origin would index
  // outside the tile.
  int Px = ((X - D.S.BrushOrg.X) % 8 + 8) % 8;
  int Py = ((Y - D.S.BrushOrg.Y) % 8 + 8) % 8;
  std::uint32_t P = Brush.Pattern->Row(Py)[Px];
  if (Brush.Pattern->Mono) {
    // Monochrome patterns and hatches take the DC's colours: 0 bits the text colour, 1 bits the background.
    if (Brush.Brush.lbStyle == BS_HATCHED) {
      // In a hatch tile black words are the lines, drawn in the brush's own colour instead of the
      // text colour. The gaps take the background colour; BkMode is not looked at here.
      return (P & 0xFFFFFF) == 0 ? ToPixel(Brush.Brush.lbColor) : ToPixel(D.S.BkColor);
    }
    return (P & 0xFFFFFF) == 0 ? ToPixel(D.S.TextColor) : ToPixel(D.S.BkColor);
  }
  return P;
}

}  // namespace Gdi

// ---- Creation ----------------------------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int Index) {
  EnsureStock();
  // An index outside the table gives 0, as does one inside it that has no stock object.
  return Index >= 0 && Index <= DC_PEN ? StockObjects[Index] : 0;
}

HPEN CreatePen(int Style, int Width, COLORREF Color) {
  LOGPEN L;
  L.lopnStyle = static_cast<UINT>(Style);
  L.lopnWidth.X = Width;
  L.lopnColor = Color;
  return CreatePenIndirect(&L);
}

HPEN CreatePenIndirect(const LOGPEN* LogPen) {
  // Just the style bits are compared, so other flags in lopnStyle pass through and are stored. The
  // width is not checked.
  if (!LogPen || (LogPen->lopnStyle & PS_STYLE_MASK) > PS_ALTERNATE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto O = NewObject(OBJ_PEN);
  O->Pen = *LogPen;
  // Keeps the 24 colour bits, so 0x02FFFFFF is stored as 0xFFFFFF and a flag in the high byte
  // cannot reach later colour comparisons.
  O->Pen.lopnColor &= 0xFFFFFF;
  return Gdi::AddObject(O);
}

HBRUSH CreateSolidBrush(COLORREF Color) {
  auto O = NewObject(OBJ_BRUSH);
  O->Brush.lbColor = Color & 0xFFFFFF;
  return Gdi::AddObject(O);
}

// Draws the hatch into an 8x8 monochrome tile holding lines and gaps but no colours; BrushPixel
// colours it at paint time, so the gaps follow the DC's current background.
HBRUSH CreateHatchBrush(int Style, COLORREF Color) {
  if (Style < HS_HORIZONTAL || Style > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto P = std::make_shared<TPixels>();
  P->Width = P->Height = 8;
  P->Mono = true;
  P->BitsPixel = 1;
  // The tile starts as all gaps (white); the loops then blacken the pixels on a line.
  P->Data.assign(64, 0xFFFFFFFF);
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      bool On = false;
      switch (Style) {
        case HS_HORIZONTAL: On = Y == 7; break;
        case HS_VERTICAL: On = X == 7; break;
        case HS_FDIAGONAL: On = X == Y; break;
        // Runs from (7, 0) down to (0, 7), so the line rises to the right and meets the next
        // tile's at the corner.
        case HS_BDIAGONAL: On = X == 7 - Y; break;
        case HS_CROSS: On = X == 7 || Y == 7; break;
        // The range check at the top leaves HS_DIAGCROSS as the one style that gets here: both
        // diagonals.
        default: On = X == Y || X == 7 - Y; break;
      }
      if (On) {
        P->Data[static_cast<std::size_t>(Y * 8 + X)] = 0xFF000000;
      }
    }
  }
  auto O = NewObject(OBJ_BRUSH);
  O->Brush.lbStyle = BS_HATCHED;
  O->Brush.lbColor = Color & 0xFFFFFF;
  // Kept so that GetObject reports the style and CreateBrushIndirect can build an equal brush from
  // that answer.
  O->Brush.lbHatch = static_cast<std::uintptr_t>(Style);
  O->Pattern = P;
  return Gdi::AddObject(O);
}

// The pixels are copied into a tile of the brush's own, so drawing on the bitmap or deleting it
// later does not change the brush.
HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
  auto B = Gdi::Object(Bitmap, OBJ_BITMAP);
  // An empty bitmap must be refused here, because its width and height are divisors in the copy
  // loop.
  if (!B || !B->Bitmap || B->Bitmap->Width <= 0 || B->Bitmap->Height <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto P = std::make_shared<TPixels>();
  P->Width = P->Height = 8;
  P->Mono = B->Bitmap->Mono;
  P->BitsPixel = B->Bitmap->BitsPixel;
  // The allocator leaves these 64 words unset; the loops below write every one.
  P->Data.resize(64);
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      // A smaller bitmap is repeated and a larger one gives its top left 8x8 part. With a 4x2
      // bitmap, tile pixel (6, 5) comes from (2, 1). Row hides whether the source is stored
      // bottom-up.
      P->Data[static_cast<std::size_t>(Y * 8 + X)] = B->Bitmap->Row(Y % B->Bitmap->Height)[X % B->Bitmap->Width];
    }
  }
  auto O = NewObject(OBJ_BRUSH);
  O->Brush.lbStyle = BS_PATTERN;
  // Just the handle's value, for GetObject to report; it does not keep the bitmap from being
  // deleted.
  O->Brush.lbHatch = Bitmap;
  O->Pattern = P;
  return Gdi::AddObject(O);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush) {
  if (!LogBrush) {
    return 0;
  }
  switch (LogBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(LogBrush->lbColor);
    // Hands out the shared stock brush, not a new one. Callers may still pass it to DeleteObject,
    // which reports success and leaves it in place.
    case BS_NULL: return GetStockObject(NULL_BRUSH);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(LogBrush->lbHatch), LogBrush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(static_cast<HBITMAP>(LogBrush->lbHatch));
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

HFONT CreateFontIndirect(const LOGFONT* LogFont) {
  if (!LogFont) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto O = NewObject(OBJ_FONT);
  O->Font = *LogFont;
  // Ends a name that fills the caller's whole array, so that later reads of the face name stop
  // inside it.
  O->Font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return Gdi::AddObject(O);
}

HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic, DWORD Underline,
                 DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision, DWORD ClipPrecision, DWORD Quality,
                 DWORD PitchAndFamily, LPCSTR FaceName) {
  LOGFONT F;
  F.lfHeight = Height;
  F.lfWidth = Width;
  F.lfEscapement = Escapement;
  F.lfOrientation = Orientation;
  F.lfWeight = Weight;
  // Any nonzero flag is stored as 1, since a plain cast to a byte would turn a value such as 0x100
  // into 0.
  F.lfItalic = Italic ? 1 : 0;
  F.lfUnderline = Underline ? 1 : 0;
  F.lfStrikeOut = StrikeOut ? 1 : 0;
  F.lfCharSet = static_cast<BYTE>(CharSet);
  F.lfOutPrecision = static_cast<BYTE>(OutPrecision);
  F.lfClipPrecision = static_cast<BYTE>(ClipPrecision);
  F.lfQuality = static_cast<BYTE>(Quality);
  F.lfPitchAndFamily = static_cast<BYTE>(PitchAndFamily);
  if (FaceName) {
    // Longer names are cut to LF_FACESIZE - 1 characters; CreateFontIndirect sets the last byte to
    // the terminator.
    std::strncpy(F.lfFaceName, FaceName, LF_FACESIZE - 1);
  }
  return CreateFontIndirect(&F);
}

// ---- Bitmaps -----------------------------------------------------------------------------------------------------

namespace {

// Negative sizes become 0, which gives a valid handle with no pixels. The pixel count is
// multiplied as size_t, so 50000 x 50000 does not overflow an int.
HBITMAP NewBitmap(int Width, int Height, bool Mono) {
  auto P = std::make_shared<TPixels>();
  P->Width = std::max(0, Width);
  P->Height = std::max(0, Height);
  P->Mono = Mono;
  P->BitsPixel = Mono ? 1 : 32;
  // New colour bitmaps are black; new monochrome ones too, as the platform's.
  P->Data.assign(static_cast<std::size_t>(P->Width) * static_cast<std::size_t>(P->Height), 0xFF000000);
  auto O = NewObject(OBJ_BITMAP);
  O->Bitmap = P;
  return Gdi::AddObject(O);
}

}  // namespace

HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitCount, const void* Bits) {
  if (Width < 0 || Height < 0 || Planes != 1 || (BitCount != 1 && BitCount != 24 && BitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HBITMAP H = NewBitmap(Width, Height, BitCount == 1);
  if (Bits) {
    // The reference stays good after the temporary pointer is gone, because the table holds the
    // object and its handle has not been given out yet.
    auto& P = *Gdi::Object(H)->Bitmap;
    const auto* Src = static_cast<const BYTE*>(Bits);
    // Rows of CreateBitmap data are padded to 16 bits, unlike the 32 of DIB rows: 10 pixels of 1
    // bit take 2 bytes, and 3 pixels of 24 bits take 10.
    std::size_t RowBytes = ((static_cast<std::size_t>(Width) * BitCount + 15) / 16) * 2;
    for (int Y = 0; Y < Height; ++Y) {
      const BYTE* R = Src + RowBytes * static_cast<std::size_t>(Y);
      for (int X = 0; X < Width; ++X) {
        std::uint32_t Px = 0;
        if (BitCount == 1) {
          // The highest bit is the leftmost pixel and a set bit is white: X = 10 tests 0x20 in
          // byte 1.
          Px = (R[X / 8] & (0x80 >> (X % 8))) ? 0xFFFFFFFF : 0xFF000000;
        } else if (BitCount == 24) {
          // The bytes come as blue, green, red. The high byte of the stored word is set to 0xFF,
          // also for 32-bit input, whose fourth byte is ignored.
          Px = 0xFF000000u | (R[X * 3 + 2] << 16) | (R[X * 3 + 1] << 8) | R[X * 3];
        } else {
          Px = 0xFF000000u | (R[X * 4 + 2] << 16) | (R[X * 4 + 1] << 8) | R[X * 4];
        }
        P.Row(Y)[X] = Px;
      }
    }
  }
  return H;
}

HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height) {
  bool Mono = false;
  if (auto D = Gdi::DC(DC)) {
    // Monochrome is taken over from the bitmap selected into a memory DC. Other DCs, a zero handle
    // and a memory DC with no bitmap give a colour bitmap.
    if (D->Type == OBJ_MEMDC) {
      auto B = Gdi::Object(D->S.Bitmap, OBJ_BITMAP);
      Mono = B && B->Bitmap->Mono;
    }
  } else if (DC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return NewBitmap(Width, Height, Mono);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* Info, UINT, void** Bits, HANDLE, DWORD) {
  // Accepts 32-bit sections only, since the caller's memory is the bitmap's own array of 32-bit
  // words and no conversion takes place.
  if (!Info || Info->bmiHeader.biWidth <= 0 || Info->bmiHeader.biHeight == 0 ||
      (Info->bmiHeader.biBitCount != 32) ||
      (Info->bmiHeader.biCompression != BI_RGB && Info->bmiHeader.biCompression != BI_BITFIELDS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    if (Bits) {
      *Bits = nullptr;
    }
    return 0;
  }
  HBITMAP H = NewBitmap(Info->bmiHeader.biWidth, std::abs(Info->bmiHeader.biHeight), false);
  auto& P = *Gdi::Object(H)->Bitmap;
  P.DibSection = true;
  // A positive height means the first row in memory is the lowest of the picture. Row then turns
  // the index round: with 3 rows, Row(0) starts 2 * Width words in.
  P.BottomUp = Info->bmiHeader.biHeight > 0;
  // Sections start zeroed (alpha included), as the platform's do.
  std::fill(P.Data.begin(), P.Data.end(), 0u);
  // The caller gets the address of the vector's own storage and draws through it, so Data must not
  // be resized or replaced while the bitmap exists.
  if (Bits) {
    *Bits = P.Data.data();
  }
  return H;
}

int GetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info, UINT) {
  auto B = Gdi::Object(Bitmap, OBJ_BITMAP);
  if (!B || !Info) {
    return 0;
  }
  const TPixels& P = *B->Bitmap;
  BITMAPINFOHEADER& H = Info->bmiHeader;
  // A zero bit count asks for the bitmap's description: the header is filled in and no pixels are
  // copied.
  if (H.biBitCount == 0) {
    H.biWidth = P.Width;
    H.biHeight = P.Height;
    H.biBitCount = 32;
    H.biPlanes = 1;
    H.biCompression = BI_RGB;
    H.biSizeImage = static_cast<DWORD>(P.Width * P.Height * 4);
    return P.Height;
  }
  // Nothing is scaled or cut sideways, so the width has to be the bitmap's own.
  if ((H.biBitCount != 32 && H.biBitCount != 24) || H.biWidth != P.Width) {
    return 0;
  }
  if (!Bits) {
    return P.Height;
  }
  bool TopDown = H.biHeight < 0;
  int Count = std::min<int>(static_cast<int>(Lines), P.Height - static_cast<int>(Start));
  // DIB rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes in a row of 16. The padding
  // is skipped, not written.
  std::size_t RowBytes = ((static_cast<std::size_t>(P.Width) * H.biBitCount + 31) / 32) * 4;
  auto* Out = static_cast<BYTE*>(Bits);
  for (int I = 0; I < Count; ++I) {
    int DibRow = static_cast<int>(Start) + I;          // row index in DIB order
    int Y = TopDown ? DibRow : P.Height - 1 - DibRow;  // row in the picture
    BYTE* R = Out + RowBytes * static_cast<std::size_t>(I);
    const std::uint32_t* Src = P.Row(Y);
    for (int X = 0; X < P.Width; ++X) {
      std::uint32_t Px = Src[X];
      if (H.biBitCount == 32) {
        // The whole word goes out, its high byte included; memcpy asks no alignment of the
        // caller's buffer.
        std::memcpy(R + X * 4, &Px, 4);
      } else {
        R[X * 3] = Px & 0xFF;
        R[X * 3 + 1] = (Px >> 8) & 0xFF;
        R[X * 3 + 2] = (Px >> 16) & 0xFF;
      }
    }
  }
  return std::max(0, Count);
}

// The reverse of GetDIBits, with the same row order, padding and limits, but here the pixel
// pointer is required.
int SetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits, const BITMAPINFO* Info, UINT) {
  auto B = Gdi::Object(Bitmap, OBJ_BITMAP);
  if (!B || !Info || !Bits) {
    return 0;
  }
  TPixels& P = *B->Bitmap;
  const BITMAPINFOHEADER& H = Info->bmiHeader;
  if ((H.biBitCount != 32 && H.biBitCount != 24) || H.biWidth != P.Width) {
    return 0;
  }
  bool TopDown = H.biHeight < 0;
  int Count = std::min<int>(static_cast<int>(Lines), P.Height - static_cast<int>(Start));
  std::size_t RowBytes = ((static_cast<std::size_t>(P.Width) * H.biBitCount + 31) / 32) * 4;
  const auto* In = static_cast<const BYTE*>(Bits);
  for (int I = 0; I < Count; ++I) {
    int DibRow = static_cast<int>(Start) + I;
    int Y = TopDown ? DibRow : P.Height - 1 - DibRow;
    const BYTE* R = In + RowBytes * static_cast<std::size_t>(I);
    std::uint32_t* Dst = P.Row(Y);
    for (int X = 0; X < P.Width; ++X) {
      // Steps by 4 or 3 bytes a pixel. The high byte is set to 0xFF whatever the source holds, so
      // alpha given in 32-bit data is not kept.
      std::uint32_t Px = 0xFF000000u | (R[X * (H.biBitCount / 8) + 2] << 16) | (R[X * (H.biBitCount / 8) + 1] << 8) |
                         R[X * (H.biBitCount / 8)];
      if (P.Mono) {
        // Only pure white stays white in a monochrome bitmap; 0xFEFEFE already turns black.
        Px = (Px & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFF : 0xFF000000;
      }
      Dst[X] = Px;
    }
  }
  return std::max(0, Count);
}

// ---- Selection, deletion, queries --------------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  // Held to the end, so that the object cannot be deleted between its lookup and its being stored
  // in the DC, which would leave a dead handle selected.
  std::lock_guard G(Gdi::Lock());
  auto D = Gdi::DC(DC);
  auto O = Gdi::Object(Object);
  if (!D || !O) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  HGDIOBJ* Slot = nullptr;
  switch (O->Type) {
    case OBJ_PEN: Slot = &D->S.Pen; break;
    case OBJ_BRUSH: Slot = &D->S.Brush; break;
    case OBJ_FONT: Slot = &D->S.Font; break;
    // A region is applied as the clip and its handle is not kept in a slot, so the result is that
    // of SelectClipRgn and not the object selected before.
    case OBJ_REGION: return static_cast<HGDIOBJ>(SelectClipRgn(DC, Object));
    case OBJ_BITMAP:
      if (D->Type != OBJ_MEMDC) {
        return 0;
      }
      if (!O->Stock) {
        // A bitmap can be selected into one DC at a time.
        for (auto& [H, Other] : Tables().DCs) {
          // The DC itself is left out, so selecting its current bitmap again succeeds.
          if (H != DC && Other->S.Bitmap == Object) {
            return 0;
          }
        }
      }
      Slot = &D->S.Bitmap;
      break;
    default: return 0;
  }
  // The caller keeps this handle to put it back later, which also frees the new object for
  // deletion.
  HGDIOBJ Old = *Slot;
  *Slot = Object;
  return Old;
}

bool Gdi::SelectDrawingState(HDC DC, const TDrawingState& State, HGDIOBJ (&Old)[3]) {
  std::lock_guard G(Gdi::Lock());
  const PDCRec D = Gdi::DC(DC);
  if (!D) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  TDCState& S = D->S;
  // An object already selected is valid (a selected object cannot be deleted); another one is looked up first.
  auto Select = [](HGDIOBJ& Slot, HGDIOBJ Wanted, DWORD Type) -> HGDIOBJ {
    if (Slot == Wanted) {
      return Slot;
    }
    // The type is checked too, so a brush handle given as the pen is refused and the slot keeps
    // its pen.
    if (!Gdi::Object(Wanted, Type)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    const HGDIOBJ Before = Slot;
    Slot = Wanted;
    return Before;
  };
  // The three are independent: an invalid pen gives 0 in Old[0], while the brush, font, colours
  // and modes are still applied.
  Old[0] = Select(S.Pen, State.Pen, OBJ_PEN);
  Old[1] = Select(S.Brush, State.Brush, OBJ_BRUSH);
  Old[2] = Select(S.Font, State.Font, OBJ_FONT);
  S.TextColor = State.TextColor & 0xFFFFFF;
  S.BkColor = State.BkColor & 0xFFFFFF;
  // A mode outside the known values leaves the current one in force and is not reported.
  if (State.BkMode == TRANSPARENT || State.BkMode == OPAQUE) {
    S.BkMode = State.BkMode;
  }
  if (State.Rop2 >= R2_BLACK && State.Rop2 <= R2_WHITE) {
    S.Rop2 = State.Rop2;
  }
  return true;
}

BOOL DeleteObject(HGDIOBJ Object) {
  std::lock_guard G(Gdi::Lock());
  auto O = Gdi::Object(Object);
  if (!O) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Reports success so that callers can delete whatever they were given without knowing whether it
  // was a stock object.
  if (O->Stock) {
    return TRUE;
  }
  // An object still selected into a DC (or kept by SaveDC) cannot go.
  for (auto& [H, D] : Tables().DCs) {
    // Saved states count as well, since restoring one would otherwise bring back a handle that no
    // longer exists. Regions have no slot in the state, so they do not hold up a deletion.
    auto Uses = [&](const TDCState& S) {
      return S.Pen == Object || S.Brush == Object || S.Font == Object || S.Bitmap == Object;
    };
    if (Uses(D->S) || std::any_of(D->Saved.begin(), D->Saved.end(), Uses)) {
      return FALSE;
    }
  }
  if (O->Type == OBJ_FONT) {
    // Told before the erase, while the handle can still be looked up, so that nothing cached under
    // it outlives the font.
    Gdi::FontDeleted(Object);
  }
  Tables().Objects.erase(Object);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ Object) {
  // The order of the two lookups does not matter, since a handle is in one table at most.
  if (auto O = Gdi::Object(Object)) {
    return O->Type;
  }
  if (auto D = Gdi::DC(Object)) {
    return D->Type;
  }
  return 0;
}

int GetObject(HGDIOBJ Object, int Size, void* Buffer) {
  auto O = Gdi::Object(Object);
  if (!O) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Without a buffer the answer is the size needed; with one, at most Size bytes are copied, so a
  // short buffer receives the start of the record. The max keeps a negative Size from becoming a
  // huge count.
  auto Copy = [&](const void* Src, int N) {
    if (!Buffer) {
      return N;
    }
    int Len = std::min(Size, N);
    std::memcpy(Buffer, Src, static_cast<std::size_t>(std::max(0, Len)));
    return Len;
  };
  switch (O->Type) {
    case OBJ_PEN: return Copy(&O->Pen, sizeof(LOGPEN));
    case OBJ_BRUSH: return Copy(&O->Brush, sizeof(LOGBRUSH));
    case OBJ_FONT: return Copy(&O->Font, sizeof(LOGFONT));
    case OBJ_BITMAP: {
      DIBSECTION S;
      const TPixels& P = *O->Bitmap;
      S.dsBm.bmWidth = P.Width;
      S.dsBm.bmHeight = P.Height;
      S.dsBm.bmBitsPixel = static_cast<WORD>(P.BitsPixel);
      // Monochrome rows are reported as if packed in 16-bit units (10 pixels give 2 bytes),
      // although the pixels are held as 32-bit words; 10 colour pixels give 40.
      S.dsBm.bmWidthBytes = P.Mono ? ((P.Width + 15) / 16) * 2 : P.Width * 4;
      // The address is given for sections alone, whose words are laid out as the caller expects
      // them; other bitmaps report none.
      S.dsBm.bmBits = P.DibSection ? const_cast<std::uint32_t*>(P.Data.data()) : nullptr;
      // The long form needs a Size that holds all of it. Callers that pass sizeof(BITMAP) get just
      // that leading part, also for a section.
      if (P.DibSection && Size >= static_cast<int>(sizeof(DIBSECTION))) {
        S.dsBmih.biWidth = P.Width;
        // The sign tells the row order as in CreateDIBSection: positive for bottom-up, negative
        // for top-down.
        S.dsBmih.biHeight = P.BottomUp ? P.Height : -P.Height;
        S.dsBmih.biBitCount = 32;
        S.dsBmih.biSizeImage = static_cast<DWORD>(P.Width * P.Height * 4);
        return Copy(&S, sizeof(DIBSECTION));
      }
      return Copy(&S.dsBm, sizeof(BITMAP));
    }
    default: return 0;
  }
}

// Reads the slots that SelectObject writes. A bitmap slot still empty gives 0, as do an unknown DC
// and a type without a slot.
HGDIOBJ GetCurrentObject(HDC DC, UINT Type) {
  auto D = Gdi::DC(DC);
  if (!D) {
    return 0;
  }
  switch (Type) {
    case OBJ_PEN: return D->S.Pen;
    case OBJ_BRUSH: return D->S.Brush;
    case OBJ_FONT: return D->S.Font;
    case OBJ_BITMAP: return D->S.Bitmap;
    default: return 0;
  }
}
