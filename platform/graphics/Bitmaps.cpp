// TGraphic and TBitmap (with BMP files and its canvas), icons and TIcon, and TPicture.
#include "platform/graphics/GdiInternals.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Images.h"
#include "platform/win/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cstring>
#include <unordered_map>

// Backs bitmaps, icons and pictures with pixel storage that holds one 32-bit word per pixel, even
// for monochrome images. Loading reads the whole stream into a string, decodes it into top-down
// words and copies those into a fresh GDI bitmap; saving builds the complete file in memory and
// writes it once. Icons live in a table guarded by the GDI lock and own private copies of their
// mask and colour bitmaps. Changes to a bitmap's size or depth go through TBitmap::NewImage, which
// detaches the canvas DC and drops the cached mask first. A picture owns one graphic and passes
// its change notifications on.
Z_IMPLEMENT_CLASS(TGraphic, TPersistent)
Z_IMPLEMENT_CLASS(TBitmap, TGraphic)
Z_IMPLEMENT_CLASS(TIcon, TGraphic)
Z_IMPLEMENT_CLASS(TPicture, TPersistent)

namespace {

constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
constexpr const char* SInvalidIcon = "Icon image is not valid";

// Appends the value's bytes as they lie in memory, so the explicit type at each call fixes the
// field's width in the file. BMP and ICO fields are little-endian, which relies on the host being
// so too.
template <class T>
void Put(std::string& Out, T V) {
  Out.append(reinterpret_cast<const char*>(&V), sizeof V);
}

template <class T>
T Get(const std::string& In, std::size_t At) {
  // The bounds check comes before the copy, so a truncated file ends in an exception rather than a
  // read past the string. memcpy is used because header fields may be unaligned.
  if (At + sizeof(T) > In.size()) {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  T V;
  std::memcpy(&V, In.data() + At, sizeof V);
  return V;
}

// Reads from the current position to the end, so a loader built on this consumes everything left
// in the stream, not just its own image.
std::string ReadAll(TStream* Stream) {
  std::string S;
  char Buf[65536];
  while (true) {
    LongInt N = Stream->Read(Buf, sizeof Buf);
    if (N <= 0) {
      break;
    }
    S.append(Buf, static_cast<std::size_t>(N));
  }
  return S;
}

// Gives null for a handle that is not a known bitmap; callers use this as their validity test.
PPixels PixelsOf(HBITMAP B) {
  auto O = Gdi::Object(B, OBJ_BITMAP);
  return O ? O->Bitmap : nullptr;
}

HBITMAP NewSection(int W, int H) {
  BITMAPINFO Info{};
  Info.bmiHeader.biWidth = std::max(1, W);
  // A negative height asks for a top-down section, so row 0 is the top line. Sizes are raised to
  // at least 1 because a section cannot have a zero dimension.
  Info.bmiHeader.biHeight = -std::max(1, H);
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  HBITMAP B = CreateDIBSection(0, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (!B) {
    throw EOutOfResources("Out of system resources");
  }
  // Fresh bitmaps are white, as the class library's are.
  auto P = PixelsOf(B);
  std::fill(P->Data.begin(), P->Data.end(), 0xFFFFFFFFu);
  return B;
}

// Decodes the pixel rows of a DIB (after its header and palette) into 0xFFRRGGBB words, top-down.
void DecodeRows(const std::string& In, std::size_t Bits, int W, int H, bool BottomUp, int BitCount,
                const std::vector<std::uint32_t>& Palette, std::vector<std::uint32_t>& Out) {
  // Rows are padded to whole 4-byte units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, so 12 bytes of which 9 hold pixels.
  std::size_t RowBytes = ((static_cast<std::size_t>(W) * BitCount + 31) / 32) * 4;
  if (Bits + RowBytes * static_cast<std::size_t>(H) > In.size()) {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  Out.resize(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  for (int Y = 0; Y < H; ++Y) {
    const auto* R = reinterpret_cast<const unsigned char*>(In.data() + Bits + RowBytes * static_cast<std::size_t>(BottomUp ? H - 1 - Y : Y));
    std::uint32_t* Dst = Out.data() + static_cast<std::size_t>(Y) * W;
    for (int X = 0; X < W; ++X) {
      std::uint32_t Px = 0;
      switch (BitCount) {
        // The file stores blue, green, red, so the first byte lands in the low bits. The fourth
        // byte of a 32-bit pixel is dropped; the result is made opaque below.
        case 32: Px = R[X * 4] | (R[X * 4 + 1] << 8) | (R[X * 4 + 2] << 16); break;
        case 24: Px = R[X * 3] | (R[X * 3 + 1] << 8) | (R[X * 3 + 2] << 16); break;
        default: {
          int PerByte = 8 / BitCount;
          // The leftmost pixel sits in the highest bits of its byte. At 4 bits, X = 2 is in byte 1
          // with shift (2 - 1 - 0) * 4 = 4; at 1 bit, X = 10 is in byte 1 with shift 5.
          int Index = (R[X / PerByte] >> ((PerByte - 1 - X % PerByte) * BitCount)) & ((1 << BitCount) - 1);
          // An index beyond a short palette gives black instead of reading outside it.
          Px = static_cast<std::size_t>(Index) < Palette.size() ? Palette[static_cast<std::size_t>(Index)] : 0;
          break;
        }
      }
      Dst[X] = 0xFF000000u | Px;
    }
  }
}

// ---- Icons -------------------------------------------------------------------------------------------------------

struct TIconRec {
  // Both bitmaps belong to the record, and the handles inside Info refer to these same two. Color
  // is 0 for a monochrome icon, whose Mask then holds mask and image one above the other.
  HBITMAP Color = 0;
  HBITMAP Mask = 0;
  ICONINFO Info;
};

// Never destroyed: icons that statics own are destroyed by the exit handlers, in any order.
std::unordered_map<HICON, TIconRec>& Icons() {
  static auto* M = new std::unordered_map<HICON, TIconRec>;
  return *M;
}

// Makes an independent bitmap of the same size and kind, which the caller must delete. An invalid
// handle gives 0.
HBITMAP CopyBitmap(HBITMAP B) {
  auto P = PixelsOf(B);
  if (!P) {
    return 0;
  }
  HBITMAP C = P->Mono ? CreateBitmap(P->Width, P->Height, 1, 1, nullptr) : NewSection(P->Width, P->Height);
  auto Q = PixelsOf(C);
  for (int Y = 0; Y < P->Height; ++Y) {
    // Width * 4 holds for monochrome bitmaps as well, since their pixels are also stored as full
    // words.
    std::memcpy(Q->Row(Y), P->Row(Y), static_cast<std::size_t>(P->Width) * 4);
  }
  return C;
}

}  // namespace

// Copies the bitmaps it is given, so the caller still owns and deletes its own. A valid mask is
// required; the colour bitmap may be 0. CopyIcon calls this with the GDI lock already held, so
// that lock has to be re-entrant.
HICON CreateIconIndirect(const ICONINFO* Info) {
  if (!Info || !PixelsOf(Info->hbmMask)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::uintptr_t Next = 0x40000001;
  std::lock_guard G(Gdi::Lock());
  TIconRec R;
  R.Mask = CopyBitmap(Info->hbmMask);
  R.Color = Info->hbmColor ? CopyBitmap(Info->hbmColor) : 0;
  R.Info = *Info;
  // The stored Info must name the copies, because the caller may delete the originals as soon as
  // this returns.
  R.Info.hbmMask = R.Mask;
  R.Info.hbmColor = R.Color;
  HICON H = Next;
  Next += 2;
  Icons()[H] = R;
  return H;
}

BOOL GetIconInfo(HICON Icon, ICONINFO* Info) {
  std::lock_guard G(Gdi::Lock());
  auto It = Icons().find(Icon);
  if (It == Icons().end() || !Info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *Info = It->second.Info;
  // The caller receives fresh copies and must delete both, as TIcon::SetHandle and
  // TIcon::SaveToStream do. Handing out the table's own handles would let a caller destroy the
  // icon's pixels.
  Info->hbmMask = CopyBitmap(It->second.Mask);
  Info->hbmColor = It->second.Color ? CopyBitmap(It->second.Color) : 0;
  return TRUE;
}

// Flattens an icon into top-down words: 0 where the mask is white, otherwise the image colour with
// full alpha. For a 32x64 mask without a colour bitmap the result is 32x32, with the image read
// from mask rows 32 to 63.
bool Gdi::IconPixels(HICON Icon, int& Width, int& Height, std::vector<std::uint32_t>& Argb) {
  std::lock_guard G(Gdi::Lock());
  auto It = Icons().find(Icon);
  if (It == Icons().end()) {
    return false;
  }
  PPixels Mask = PixelsOf(It->second.Mask);
  PPixels Color = It->second.Color ? PixelsOf(It->second.Color) : nullptr;
  if (!Mask) {
    return false;
  }
  // A monochrome icon keeps its image in the lower half of the mask.
  Width = Mask->Width;
  Height = Color ? Color->Height : Mask->Height / 2;
  Argb.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(std::max(0, Height)), 0);
  for (int Y = 0; Y < Height; ++Y) {
    const std::uint32_t* M = Mask->Row(Y);
    const std::uint32_t* C = Color ? Color->Row(Y) : Mask->Row(Y + Height);
    for (int X = 0; X < Width; ++X) {
      const bool Transparent = (M[X] & 0xFFFFFF) == 0xFFFFFF;
      Argb[static_cast<std::size_t>(Y) * Width + X] = Transparent ? 0 : (C[X] | 0xFF000000u);
    }
  }
  return true;
}

BOOL DestroyIcon(HICON Icon) {
  std::lock_guard G(Gdi::Lock());
  auto It = Icons().find(Icon);
  if (It == Icons().end()) {
    return FALSE;
  }
  DeleteObject(It->second.Mask);
  if (It->second.Color) {
    DeleteObject(It->second.Color);
  }
  Icons().erase(It);
  return TRUE;
}

HICON CopyIcon(HICON Icon) {
  std::lock_guard G(Gdi::Lock());
  auto It = Icons().find(Icon);
  // The record's Info can be passed straight on, since CreateIconIndirect duplicates the bitmaps
  // it names. The new icon is destroyed separately from the old one.
  return It == Icons().end() ? 0 : CreateIconIndirect(&It->second.Info);
}

BOOL DrawIconEx(HDC DC, int X, int Y, HICON Icon, int Width, int Height, UINT, HBRUSH, UINT Flags) {
  TIconRec R;
  {
    std::lock_guard G(Gdi::Lock());
    auto It = Icons().find(Icon);
    if (It == Icons().end()) {
      return FALSE;
    }
    // The record is copied so that the lock is held only for the lookup and not during the
    // drawing.
    R = It->second;
  }
  auto M = PixelsOf(R.Mask);
  // A width or height of 0 means the icon's own size in that direction.
  int W = Width ? Width : M->Width;
  int H = Height ? Height : (R.Color ? M->Height : M->Height / 2);
  HDC Mem = CreateCompatibleDC(DC);
  HGDIOBJ Old = SelectObject(Mem, R.Mask);
  int SrcH = R.Color ? M->Height : M->Height / 2;
  if (Flags & DI_MASK) {
    // First of two steps: AND with the mask keeps the destination where the mask is white and
    // clears it to black where it is black. The XOR below then puts the image into the cleared
    // pixels, and black image pixels under the white mask change nothing. Swapping the steps would
    // spoil the result.
    StretchBlt(DC, X, Y, W, H, Mem, 0, 0, M->Width, SrcH, SRCAND);
  }
  if (Flags & DI_IMAGE) {
    if (R.Color) {
      SelectObject(Mem, R.Color);
      StretchBlt(DC, X, Y, W, H, Mem, 0, 0, M->Width, SrcH, (Flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    } else {
      // Without a colour bitmap the image is the lower half of the mask, which is already
      // selected, so only the source Y moves to SrcH.
      StretchBlt(DC, X, Y, W, H, Mem, 0, SrcH, M->Width, SrcH, (Flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    }
  }
  // The icon's bitmap is taken out of the temporary DC before the DC goes, because the bitmap
  // lives on in the table.
  SelectObject(Mem, Old);
  DeleteDC(Mem);
  return TRUE;
}

BOOL DrawIcon(HDC DC, int X, int Y, HICON Icon) { return DrawIconEx(DC, X, Y, Icon, 0, 0, 0, 0, DI_NORMAL); }

// ---- TGraphic ----------------------------------------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value) {
  // Setting the same value again raises no change notification and does not mark the graphic
  // modified.
  if (Value != FTransparent) {
    FTransparent = Value;
    Changed();
  }
}

void TGraphic::Changed() {
  Modified = true;
  if (OnChange) {
    OnChange(this);
  }
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TFileStream S(FileName, fmOpenRead);
  LoadFromStream(&S);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  TFileStream S(FileName, fmCreate);
  SaveToStream(&S);
}

// ---- TBitmap -----------------------------------------------------------------------------------------------------

// The canvas of a bitmap: a memory DC holding the bitmap, made when first drawn on.
class TBitmapCanvas final : public TCanvas {
public:
  // Keeps a plain pointer to the bitmap; the bitmap owns this canvas and resets it first in its
  // destructor.
  explicit TBitmapCanvas(TBitmap* Owner) : FOwner(Owner) {}

protected:
  void CreateHandle() override {
    HBITMAP B = FOwner->Handle();
    HDC DC = CreateCompatibleDC(0);
    // The DC and the bitmap it held before are stored in the owner, because the owner is the one
    // that deselects the image and deletes the DC, in NewImage and in its destructor.
    FOwner->FCanvasOld = SelectObject(DC, B);
    FOwner->FCanvasDC = DC;
    SetHandle(DC);
  }
  void Changed() override {
    // Drawing may alter which pixels match the transparent colour, so the cached mask is dropped
    // and MaskHandle rebuilds it on the next request.
    FOwner->FreeMask();
    TCanvas::Changed();
  }

private:
  TBitmap* FOwner;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The order matters: the canvas goes first while its DC still exists, then the DC lets go of the
  // image, and only then is the image itself deleted.
  FCanvas.reset();
  if (FCanvasDC) {
    SelectObject(FCanvasDC, FCanvasOld);
    DeleteDC(FCanvasDC);
  }
  FreeMask();
  if (FHandle) {
    DeleteObject(FHandle);
  }
}

void TBitmap::FreeMask() {
  if (FMask) {
    DeleteObject(FMask);
    FMask = 0;
  }
}

// Replaces the image with one of the given size and depth, filled from Copy or, when Copy is 0,
// from the previous image. Pixels are not scaled: the common top-left part is kept and the rest is
// white, so growing from 10 to 20 columns leaves columns 10 to 19 white. Copy stays the caller's
// property. A zero or negative size leaves no bitmap at all.
void TBitmap::NewImage(Integer W, Integer H, bool Mono, HBITMAP Copy) {
  // The canvas DC lets go of the old bitmap before it is replaced.
  if (FCanvasDC) {
    if (FCanvas) {
      FCanvas->SetHandle(0);
    }
    SelectObject(FCanvasDC, FCanvasOld);
    DeleteDC(FCanvasDC);
    FCanvasDC = 0;
  }
  FreeMask();
  // The old bitmap is kept until the end because its pixels may be the source of the copy.
  HBITMAP Old = FHandle;
  FHandle = 0;
  FWidth = std::max(0, W);
  FHeight = std::max(0, H);
  FMonochrome = Mono;
  if (FWidth > 0 && FHeight > 0) {
    FHandle = Mono ? CreateBitmap(FWidth, FHeight, 1, 1, nullptr) : NewSection(FWidth, FHeight);
    if (Mono) {
      auto P = PixelsOf(FHandle);
      std::fill(P->Data.begin(), P->Data.end(), 0xFFFFFFFFu);
    }
    HBITMAP From = Copy ? Copy : Old;
    if (auto Src = PixelsOf(From)) {
      auto Dst = PixelsOf(FHandle);
      int Cw = std::min(FWidth, Src->Width), Ch = std::min(FHeight, Src->Height);
      for (int Y = 0; Y < Ch; ++Y) {
        for (int X = 0; X < Cw; ++X) {
          std::uint32_t Px = Src->Row(Y)[X] | 0xFF000000u;
          if (Mono && !Src->Mono) {
            int Sum = static_cast<int>(((Px >> 16) & 0xFF) + ((Px >> 8) & 0xFF) + (Px & 0xFF));
            // Colour turns to black or white by the sum of its channels: 0x808080 gives 128 * 3 =
            // 384 and becomes white, 0x7F7F7F gives 381 and becomes black.
            Px = Sum >= 384 ? 0xFFFFFFFF : 0xFF000000;
          }
          Dst->Row(Y)[X] = Px;
        }
      }
    }
  }
  if (Old) {
    DeleteObject(Old);
  }
  Changed();
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth != FWidth || AHeight != FHeight) {
    NewImage(AWidth, AHeight, FMonochrome, 0);
  }
}

HBITMAP TBitmap::Handle() { return FHandle; }

// Takes ownership of Value: its pixels are copied and the handle is deleted, so Handle()
// afterwards returns a different handle. An invalid handle empties the bitmap.
void TBitmap::SetHandle(HBITMAP Value) {
  auto P = PixelsOf(Value);
  if (!P) {
    NewImage(0, 0, false, 0);
    return;
  }
  NewImage(P->Width, P->Height, P->Mono, Value);
  DeleteObject(Value);
}

HBITMAP TBitmap::ReleaseHandle() {
  HBITMAP B = FHandle;
  if (B) {
    // NewImage deletes the bitmap's own handle, so a copy is made first and given to the caller,
    // who must delete it. The value differs from what Handle() returned before.
    HBITMAP Copy = CopyBitmap(B);
    NewImage(0, 0, FMonochrome, 0);
    return Copy;
  }
  return 0;
}

// The canvas stays owned by the bitmap and is created once. Its DC is made separately, when a
// handle is first needed.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
  }
  if (!FHandle) {
    // An empty bitmap still gives a canvas (that draws nowhere visible), as the class library's does.
    NewImage(0, 0, FMonochrome, 0);
  }
  return FCanvas.get();
}

// One-bit depth is held in FMonochrome, not in FPixelFormat. The other formats leave the pixels as
// 32-bit words and steer the depth that SaveToStream writes.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pf1bit) {
    SetMonochrome(true);
    return;
  }
  FPixelFormat = Value;
  if (FMonochrome) {
    SetMonochrome(false);
  }
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value != FMonochrome) {
    // With no Copy given, NewImage converts the current image to the new depth.
    NewImage(FWidth, FHeight, Value, 0);
  }
}

TColor TBitmap::TransparentColor() {
  if (FTransparentColor != clDefault && TransparentMode == tmFixed) {
    return FTransparentColor;
  }
  if (Empty()) {
    return clDefault;
  }
  auto P = PixelsOf(FHandle);
  // In automatic mode the bottom-left pixel decides the colour, so it can change whenever the
  // image does.
  return static_cast<TColor>(Gdi::FromPixel(P->Row(FHeight - 1)[0]));
}

void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  // clDefault does not name a colour here; it switches back to taking the colour from the image.
  TransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FreeMask();
  Changed();
}

// Builds a one-bit mask that is white where a pixel equals the colour exactly, ignoring the top
// byte, and black elsewhere. Near matches stay opaque. An empty bitmap ends up with no mask.
void TBitmap::Mask(TColor TransparentColor) {
  FreeMask();
  if (Empty()) {
    return;
  }
  auto P = PixelsOf(FHandle);
  FMask = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  auto M = PixelsOf(FMask);
  std::uint32_t Key = Gdi::ToPixel(ColorToRGB(TransparentColor)) & 0xFFFFFF;
  for (int Y = 0; Y < FHeight; ++Y) {
    for (int X = 0; X < FWidth; ++X) {
      M->Row(Y)[X] = (P->Row(Y)[X] & 0xFFFFFF) == Key ? 0xFFFFFFFF : 0xFF000000;
    }
  }
  FMaskColor = TransparentColor;
}

HBITMAP TBitmap::MaskHandle() {
  TColor C = TransparentColor();
  // The mask is cached with the colour it was made for and rebuilt when that colour differs. It
  // remains the bitmap's property, so callers must not delete it.
  if (!FMask || FMaskColor != C) {
    Mask(C);
  }
  return FMask;
}

// Returns a pointer into the bitmap's own storage, one 32-bit word per pixel, with Y = 0 at the
// top. It holds only until NewImage replaces the bitmap. Monochrome and empty bitmaps are refused
// with the same exception as a bad index.
void* TBitmap::ScanLine(Integer Y) {
  if (Y < 0 || Y >= FHeight || FMonochrome || !FHandle) {
    throw ERangeError("Scan line index out of range");
  }
  return PixelsOf(FHandle)->Row(Y);
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    NewImage(0, 0, false, 0);
    return;
  }
  if (auto* B = dynamic_cast<TBitmap*>(Source)) {
    if (B == this) {
      return;
    }
    // The settings are copied directly, without their setters, so that the single notification
    // from NewImage arrives when they are already in place. The pixels are duplicated; the two
    // bitmaps share nothing.
    FPixelFormat = B->FPixelFormat;
    FTransparent = B->FTransparent;
    FTransparentColor = B->FTransparentColor;
    TransparentMode = B->TransparentMode;
    NewImage(B->FWidth, B->FHeight, B->FMonochrome, B->FHandle);
    return;
  }
  inherited::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (Empty()) {
    return;
  }
  HDC Dst = ACanvas->Handle();
  // The pixels are read through the bitmap's own canvas, which holds the bitmap.
  HDC Src = Canvas()->Handle();
  if (FMonochrome) {
    // Monochrome bitmaps take the canvas's colours.
    SetTextColor(Dst, ColorToRGB(ACanvas->Font()->Color()));
    SetBkColor(Dst, ColorToRGB(ACanvas->Brush()->Color()));
  }
  if (!FTransparent) {
    StretchBlt(Dst, R.Left, R.Top, R.Width(), R.Height(), Src, 0, 0, FWidth, FHeight,
               static_cast<DWORD>(ACanvas->CopyMode));
  } else {
    // The image where the mask is 0; the canvas shows through where it is 1.
    HBITMAP Mask = MaskHandle();
    HDC MaskDC = CreateCompatibleDC(0);
    HGDIOBJ OldMask = SelectObject(MaskDC, Mask);
    int W = R.Width(), H = R.Height();
    HDC TmpDC = CreateCompatibleDC(0);
    BITMAPINFO Info{};
    Info.bmiHeader.biWidth = std::max(1, W);
    Info.bmiHeader.biHeight = -std::max(1, H);
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    HBITMAP Tmp = CreateDIBSection(0, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    HBITMAP TmpMask = CreateBitmap(std::max(1, W), std::max(1, H), 1, 1, nullptr);
    HGDIOBJ OldTmp = SelectObject(TmpDC, Tmp);
    // MaskBlt does not scale, so the image and its mask are first stretched to the target size in
    // temporary bitmaps and combined afterwards.
    StretchBlt(TmpDC, 0, 0, W, H, Src, 0, 0, FWidth, FHeight, SRCCOPY);
    HDC TmpMaskDC = CreateCompatibleDC(0);
    HGDIOBJ OldTmpMask = SelectObject(TmpMaskDC, TmpMask);
    StretchBlt(TmpMaskDC, 0, 0, W, H, MaskDC, 0, 0, FWidth, FHeight, SRCCOPY);
    SelectObject(TmpMaskDC, OldTmpMask);
    DeleteDC(TmpMaskDC);
    // The first operation applies where the mask is 1 and leaves the destination alone; the
    // second, SRCCOPY, applies where it is 0.
    MaskBlt(Dst, R.Left, R.Top, W, H, TmpDC, 0, 0, TmpMask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
    SelectObject(TmpDC, OldTmp);
    DeleteDC(TmpDC);
    DeleteObject(Tmp);
    DeleteObject(TmpMask);
    SelectObject(MaskDC, OldMask);
    DeleteDC(MaskDC);
  }
}

// Everything is parsed and decoded before NewImage is called, so a file rejected on the way leaves
// the current image as it was.
void TBitmap::LoadFromStream(TStream* Stream) {
  std::string In = ReadAll(Stream);
  // The smallest accepted file is the 14-byte file header plus the 12-byte core header.
  if (In.size() < 14 + 12 || In[0] != 'B' || In[1] != 'M') {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  DWORD Offset = Get<DWORD>(In, 10);
  DWORD HeaderSize = Get<DWORD>(In, 14);
  int W = 0, H = 0, BitCount = 0;
  DWORD Compression = BI_RGB, ClrUsed = 0;
  std::size_t PaletteAt = 14 + HeaderSize;
  int PaletteEntry = 4;
  if (HeaderSize == 12) {  // the old core header
    W = Get<WORD>(In, 18);
    H = static_cast<SHORT>(Get<WORD>(In, 20));
    BitCount = Get<WORD>(In, 24);
    PaletteEntry = 3;
  } else if (HeaderSize >= 40) {
    W = Get<LONG>(In, 18);
    H = Get<LONG>(In, 22);
    BitCount = Get<WORD>(In, 28);
    Compression = Get<DWORD>(In, 30);
    ClrUsed = Get<DWORD>(In, 46);
    if (Compression == BI_BITFIELDS && HeaderSize == 40) {
      // With a 40-byte header the three 4-byte colour masks follow it, so anything after them
      // starts 12 bytes later.
      PaletteAt += 12;
    }
  } else {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  // A positive height means the rows are stored from the bottom up, a negative one from the top
  // down.
  bool BottomUp = H > 0;
  H = std::abs(H);
  bool Supported = (BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 24 || BitCount == 32) &&
                   (Compression == BI_RGB || (Compression == BI_BITFIELDS && BitCount == 32));
  if (!Supported || W <= 0 || H <= 0 || W > 32768 || H > 32768) {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  std::vector<std::uint32_t> Palette;
  if (BitCount <= 8) {
    // A colour count of 0 stands for the full palette: 16 entries at 4 bits, 256 at 8.
    std::size_t N = ClrUsed ? ClrUsed : (1u << BitCount);
    for (std::size_t I = 0; I < N; ++I) {
      std::size_t At = PaletteAt + I * static_cast<std::size_t>(PaletteEntry);
      Palette.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(In.at(At))) |
                        (static_cast<std::uint32_t>(static_cast<unsigned char>(In.at(At + 1))) << 8) |
                        (static_cast<std::uint32_t>(static_cast<unsigned char>(In.at(At + 2))) << 16));
    }
  }
  std::vector<std::uint32_t> Pixels;
  DecodeRows(In, Offset, W, H, BottomUp, BitCount, Palette, Pixels);
  // Only a palette of exactly black then white becomes a monochrome bitmap. Other one-bit files
  // keep their two colours by becoming colour images.
  bool Mono = BitCount == 1 && Palette.size() == 2 && (Palette[0] & 0xFFFFFF) == 0 && (Palette[1] & 0xFFFFFF) == 0xFFFFFF;
  NewImage(W, H, Mono, 0);
  auto P = PixelsOf(FHandle);
  for (int Y = 0; Y < H; ++Y) {
    std::memcpy(P->Row(Y), Pixels.data() + static_cast<std::size_t>(Y) * W, static_cast<std::size_t>(W) * 4);
  }
  FPixelFormat = BitCount == 32 ? pf32bit : BitCount == 24 ? pf24bit : BitCount == 8 ? pf8bit : BitCount == 4 ? pf4bit : pfDevice;
  // NewImage has marked the bitmap as modified through Changed; a freshly loaded image does not
  // count as such.
  Modified = false;
}

// Writes one-bit, 24-bit or 32-bit uncompressed rows, bottom-up. A 10x4 monochrome bitmap has
// 4-byte rows and its pixels at 14 + 40 + 8 = 62, giving a file of 62 + 16 = 78 bytes. The
// sequence of Put calls is the file layout, so none may be moved.
void TBitmap::SaveToStream(TStream* Stream) {
  int BitCount = FMonochrome ? 1 : FPixelFormat == pf32bit ? 32 : 24;
  std::size_t RowBytes = ((static_cast<std::size_t>(FWidth) * BitCount + 31) / 32) * 4;
  DWORD PaletteSize = BitCount == 1 ? 8 : 0;
  DWORD Offset = 14 + 40 + PaletteSize;
  std::string Out;
  Out += "BM";
  Put<DWORD>(Out, static_cast<DWORD>(Offset + RowBytes * static_cast<std::size_t>(FHeight)));
  Put<DWORD>(Out, 0);
  Put<DWORD>(Out, Offset);
  Put<DWORD>(Out, 40);
  Put<LONG>(Out, FWidth);
  Put<LONG>(Out, FHeight);
  Put<WORD>(Out, 1);
  Put<WORD>(Out, static_cast<WORD>(BitCount));
  Put<DWORD>(Out, BI_RGB);
  Put<DWORD>(Out, static_cast<DWORD>(RowBytes * static_cast<std::size_t>(FHeight)));
  Put<LONG>(Out, 3780);
  Put<LONG>(Out, 3780);
  Put<DWORD>(Out, BitCount == 1 ? 2 : 0);
  Put<DWORD>(Out, 0);
  if (BitCount == 1) {
    Put<DWORD>(Out, 0);
    Put<DWORD>(Out, 0xFFFFFF);
  }
  auto P = PixelsOf(FHandle);
  for (int Y = FHeight - 1; Y >= 0; --Y) {
    std::string Row(RowBytes, '\0');
    const std::uint32_t* Src = P->Row(Y);
    for (int X = 0; X < FWidth; ++X) {
      std::uint32_t Px = Src[X];
      if (BitCount == 1) {
        // Palette entry 0 is black and 1 is white, so pixels that are not black set their bit,
        // leftmost in the highest: X = 10 sets 0x20 in byte 1.
        if (Px & 0xFFFFFF) {
          Row[static_cast<std::size_t>(X / 8)] = static_cast<char>(Row[static_cast<std::size_t>(X / 8)] | (0x80 >> (X % 8)));
        }
      } else {
        std::size_t At = static_cast<std::size_t>(X) * static_cast<std::size_t>(BitCount / 8);
        // At 32 bits the fourth byte is left at the zero the row was filled with.
        Row[At] = static_cast<char>(Px & 0xFF);
        Row[At + 1] = static_cast<char>((Px >> 8) & 0xFF);
        Row[At + 2] = static_cast<char>((Px >> 16) & 0xFF);
      }
    }
    Out += Row;
  }
  Stream->WriteBuffer(Out.data(), static_cast<LongInt>(Out.size()));
}

std::string BitmapFileBytes(std::string Data) {
  if (Data.size() >= 2 && Data[0] == 'B' && Data[1] == 'M') {
    return Data;
  }
  // A bitmap resource is a BMP file without its 14-byte file header: put one in front.
  if (Data.size() < 40) {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  DWORD HeaderSize = Get<DWORD>(Data, 0);
  WORD BitCount = Get<WORD>(Data, 14);
  DWORD ClrUsed = HeaderSize >= 40 ? Get<DWORD>(Data, 32) : 0;
  DWORD Colors = BitCount <= 8 ? (ClrUsed ? ClrUsed : (1u << BitCount)) : 0;
  std::string File = "BM";
  Put<DWORD>(File, static_cast<DWORD>(14 + Data.size()));
  Put<DWORD>(File, 0);
  // The pixel offset has to be worked out from the header and palette: a 40-byte header at 4 bits
  // with no colour count gives 14 + 40 + 16 * 4 = 118.
  Put<DWORD>(File, 14 + HeaderSize + Colors * 4);
  return File + Data;
}

HBITMAP BitmapFromBytes(const std::string& Data) {
  std::string File = BitmapFileBytes(Data);
  TMemoryStream M;
  M.WriteBuffer(File.data(), static_cast<LongInt>(File.size()));
  // Writing leaves the position at the end, so it is rewound before the loader reads.
  M.SetPosition(0);
  TBitmap B;
  B.LoadFromStream(&M);
  // ReleaseHandle hands out a copy that outlives the local bitmap; the caller must delete it.
  return B.ReleaseHandle();
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const std::string& ResName) {
  std::string Data;
  if (HRSRC R = FindResource(static_cast<HMODULE>(Instance), ResName.c_str(), RT_BITMAP)) {
    Data.assign(static_cast<const char*>(LockResource(LoadResource(nullptr, R))), SizeofResource(nullptr, R));
  } else {
    TResourceStream Res(ResName);
    Data = ReadAll(&Res);
  }
  std::string File = BitmapFileBytes(Data);
  TMemoryStream M;
  M.WriteBuffer(File.data(), static_cast<LongInt>(File.size()));
  M.SetPosition(0);
  LoadFromStream(&M);
}

// ---- TIcon -------------------------------------------------------------------------------------------------------

TIcon::~TIcon() {
  if (FHandle) {
    DestroyIcon(FHandle);
  }
}

// Takes ownership of Value and destroys the icon held before, unless it is the same handle.
void TIcon::SetHandle(HICON Value) {
  if (FHandle && FHandle != Value) {
    DestroyIcon(FHandle);
  }
  FHandle = Value;
  ICONINFO I;
  if (Value && GetIconInfo(Value, &I)) {
    BITMAP B;
    GetObject(I.hbmMask, sizeof B, &B);
    FWidth = B.bmWidth;
    // Without a colour bitmap the mask is twice the icon's height, so a 32x64 mask means a 32x32
    // icon. The bitmaps from GetIconInfo are copies and are deleted below.
    FHeight = I.hbmColor ? B.bmHeight : B.bmHeight / 2;
    DeleteObject(I.hbmMask);
    if (I.hbmColor) {
      DeleteObject(I.hbmColor);
    }
  }
  Changed();
}

HICON TIcon::ReleaseHandle() {
  HICON H = FHandle;
  // Unlike the bitmap's version, this gives away the original handle; clearing the field keeps the
  // destructor from destroying it.
  FHandle = 0;
  return H;
}

void TIcon::Assign(TPersistent* Source) {
  if (auto* I = dynamic_cast<TIcon*>(Source)) {
    // The icon is duplicated because both objects destroy the handle they hold.
    SetHandle(I->FHandle ? CopyIcon(I->FHandle) : 0);
    return;
  }
  inherited::Assign(Source);
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& R) {
  if (FHandle) {
    DrawIconEx(ACanvas->Handle(), R.Left, R.Top, FHandle, R.Width(), R.Height(), 0, 0, DI_NORMAL);
  }
}

HICON IconFromBytes(const std::string& In) {
  // Icon (type 1) and cursor (type 2) files: the first image, 24 or 32 bits with its mask.
  if (In.size() < 6 + 16 || Get<WORD>(In, 0) != 0 || (Get<WORD>(In, 2) != 1 && Get<WORD>(In, 2) != 2) ||
      Get<WORD>(In, 4) == 0) {
    throw EInvalidGraphic(SInvalidIcon);
  }
  // The directory header takes 6 bytes and the first entry's image offset is 12 bytes into that
  // entry, hence position 18.
  DWORD At = Get<DWORD>(In, 6 + 12);
  int W = Get<LONG>(In, At + 4);
  // The stored height covers the image and the mask together: a 32x32 icon says 64.
  int H = Get<LONG>(In, At + 8) / 2;
  int BitCount = Get<WORD>(In, At + 14);
  if ((BitCount != 32 && BitCount != 24) || W <= 0 || H <= 0 || W > 1024 || H > 1024) {
    throw EInvalidGraphic(SInvalidIcon);
  }
  std::vector<std::uint32_t> Color, MaskBits;
  std::size_t Bits = At + Get<DWORD>(In, At);
  DecodeRows(In, Bits, W, H, true, BitCount, {}, Color);
  // The mask rows follow directly after the colour rows: for 32x32 at 32 bits, 128 * 32 = 4096
  // bytes later. They are decoded with a black and white palette, so set bits become white,
  // meaning transparent.
  std::size_t MaskAt = Bits + ((static_cast<std::size_t>(W) * BitCount + 31) / 32) * 4 * static_cast<std::size_t>(H);
  DecodeRows(In, MaskAt, W, H, true, 1, {0, 0xFFFFFF}, MaskBits);
  HBITMAP C = NewSection(W, H);
  HBITMAP M = CreateBitmap(W, H, 1, 1, nullptr);
  auto Cp = PixelsOf(C);
  auto Mp = PixelsOf(M);
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) {
      std::size_t I = static_cast<std::size_t>(Y) * W + X;
      Cp->Row(Y)[X] = Color[I];
      Mp->Row(Y)[X] = MaskBits[I];
    }
  }
  ICONINFO Info;
  Info.fIcon = Get<WORD>(In, 2) == 1;
  Info.hbmColor = C;
  Info.hbmMask = M;
  HICON Icon = CreateIconIndirect(&Info);
  // CreateIconIndirect has made its own copies, so these two must be freed here.
  DeleteObject(C);
  DeleteObject(M);
  return Icon;
}

void TIcon::LoadFromStream(TStream* Stream) { SetHandle(IconFromBytes(ReadAll(Stream))); }

void TIcon::SaveToStream(TStream* Stream) {
  ICONINFO I;
  if (!FHandle || !GetIconInfo(FHandle, &I)) {
    throw EInvalidGraphic(SInvalidIcon);
  }
  auto M = PixelsOf(I.hbmMask);
  auto C = PixelsOf(I.hbmColor);
  int W = FWidth, H = FHeight;
  std::size_t MaskRow = ((static_cast<std::size_t>(W) + 31) / 32) * 4;
  // Header, 32-bit pixels and padded mask rows: for 32x32 that is 40 + 4096 + 4 * 32 = 4264 bytes.
  std::size_t Size = 40 + static_cast<std::size_t>(W) * H * 4 + MaskRow * H;
  std::string Out;
  Put<WORD>(Out, 0);
  Put<WORD>(Out, 1);
  Put<WORD>(Out, 1);
  // The directory has one byte for each dimension, and 0 there stands for 256.
  Out += static_cast<char>(W >= 256 ? 0 : W);
  Out += static_cast<char>(H >= 256 ? 0 : H);
  Out += '\0';
  Out += '\0';
  Put<WORD>(Out, 1);
  Put<WORD>(Out, 32);
  Put<DWORD>(Out, static_cast<DWORD>(Size));
  // The image starts right after the 6-byte directory header and its single 16-byte entry.
  Put<DWORD>(Out, 22);
  Put<DWORD>(Out, 40);
  Put<LONG>(Out, W);
  Put<LONG>(Out, H * 2);
  Put<WORD>(Out, 1);
  Put<WORD>(Out, 32);
  // The remaining 24 bytes of the 40-byte header are zero, which includes the compression field
  // and so means plain rows.
  for (int K = 0; K < 6; ++K) {
    Put<DWORD>(Out, 0);
  }
  for (int Y = H - 1; Y >= 0; --Y) {
    for (int X = 0; X < W; ++X) {
      bool Clear = M->Row(Y)[X] & 0xFFFFFF;
      std::uint32_t Px = C ? (C->Row(Y)[X] & 0xFFFFFF) : 0;
      // Transparency is written twice, as zero alpha here and as set bits in the mask rows that
      // follow.
      Put<std::uint32_t>(Out, Clear ? 0u : (Px | 0xFF000000u));
    }
  }
  for (int Y = H - 1; Y >= 0; --Y) {
    std::string Row(MaskRow, '\0');
    for (int X = 0; X < W; ++X) {
      if (M->Row(Y)[X] & 0xFFFFFF) {
        Row[static_cast<std::size_t>(X / 8)] = static_cast<char>(Row[static_cast<std::size_t>(X / 8)] | (0x80 >> (X % 8)));
      }
    }
    Out += Row;
  }
  // The copies are released before the stream is written to, so an exception from the write does
  // not leak them.
  DeleteObject(I.hbmMask);
  if (I.hbmColor) {
    DeleteObject(I.hbmColor);
  }
  Stream->WriteBuffer(Out.data(), static_cast<LongInt>(Out.size()));
}

// ---- TPicture ----------------------------------------------------------------------------------------------------

TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
  if (OnChange) {
    OnChange(this);
  }
}

// Takes ownership of the graphic and destroys the previous one. A handler already set on the
// graphic is replaced, so later changes to it reach the picture's own OnChange. A null graphic
// empties the picture and still notifies.
void TPicture::Adopt(std::unique_ptr<TGraphic> G) {
  FGraphic = std::move(G);
  if (FGraphic) {
    FGraphic->OnChange = [this](TObject* S) { Changed(S); };
  }
  Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  // The copy is created through the run-time class of Value, so the picture gets the same kind of
  // graphic. It is filled before Adopt, which leaves the old graphic in place if Assign throws,
  // and lets Value be the picture's own graphic.
  auto* Copy = static_cast<TGraphic*>(Value->ClassType()->NewInstance(nullptr));
  std::unique_ptr<TGraphic> G(Copy);
  G->Assign(Value);
  Adopt(std::move(G));
}

// Asking for the bitmap changes a picture that holds something else: that graphic is destroyed, an
// empty bitmap takes its place and OnChange fires. The icon getter below works the same way.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) {
    Adopt(std::make_unique<TBitmap>());
  }
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic.get())) {
    Adopt(std::make_unique<TIcon>());
  }
  return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    Adopt(nullptr);
  } else if (auto* P = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(P->FGraphic.get());
  } else if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(G);
  } else {
    inherited::Assign(Source);
  }
}

void TPicture::LoadFromFile(const std::string& FileName) {
  // The extension alone selects the class, without regard to case; the file's content is checked
  // later by that class's loader.
  std::string Ext = LowerCase(ExtractFileExt(FileName));
  std::unique_ptr<TGraphic> G;
  if (Ext == ".bmp") {
    G = std::make_unique<TBitmap>();
  } else if (Ext == ".ico") {
    G = std::make_unique<TIcon>();
  } else {
    throw EInvalidGraphic(Format("Unknown picture file extension (%s)", {Ext}));
  }
  // Loading comes before adoption, so a file that fails to load leaves the picture unchanged.
  G->LoadFromFile(FileName);
  Adopt(std::move(G));
}

void TPicture::SaveToFile(const std::string& FileName) {
  // An empty picture writes nothing and creates no file.
  if (FGraphic) {
    FGraphic->SaveToFile(FileName);
  }
}
