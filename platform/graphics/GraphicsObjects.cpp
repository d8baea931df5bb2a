// TFont, TPen and TBrush, with the shared cache of their GDI objects.
#include "platform/graphics/Graphics.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

// Turns the attributes of fonts, pens and brushes into GDI handles, made on first demand and
// shared between objects whose logical records are equal byte for byte. A setter drops the handle,
// stores the new value and then calls Changed; the next Handle() fills a record and asks Acquire
// for the object, which ReleaseShared later gives back. Attributes that GDI does not hold, the
// font colour and the pen mode, leave the handle alone, and bitmap brushes bypass the cache. The
// Publish functions register the properties for streaming.
Z_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)
Z_IMPLEMENT_CLASS_PUBLISHED(TFont, TGraphicsObject, TFont::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TPen, TGraphicsObject, TPen::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TBrush, TGraphicsObject, TBrush::Publish)
Z_IMPLEMENT_CLASS(EInvalidGraphic, Exception)
Z_IMPLEMENT_CLASS(EInvalidGraphicOperation, Exception)


namespace {

// Colours are written by name where they have one (clBtnFace), else as numbers.
bool IdentToColorValue(const std::string& Ident, int& Value) {
  TColor C = 0;
  if (!IdentToColor(Ident, C)) {
    return false;
  }
  Value = C;
  return true;
}

bool ColorToIdent(int Value, std::string& Ident) {
  std::string S = ColorToString(Value);
  // ColorToString answers with a number when the colour has no name, so the prefix tells the two
  // cases apart.
  if (S.size() < 2 || S.compare(0, 2, "cl") != 0) {
    return false;
  }
  Ident = S;
  return true;
}

const TIdentMapEntry CharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},     {DEFAULT_CHARSET, "DEFAULT_CHARSET"}, {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},                {128, "SHIFTJIS_CHARSET"},            {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},             {134, "GB2312_CHARSET"},              {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},             {162, "TURKISH_CHARSET"},             {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},            {178, "ARABIC_CHARSET"},              {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},           {222, "THAI_CHARSET"},                {238, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"}};

bool IdentToCharset(const std::string& Ident, int& Value) {
  return IdentToInt(Ident, Value, CharsetNames, static_cast<int>(std::size(CharsetNames)));
}

bool CharsetToIdent(int Value, std::string& Ident) {
  return IntToIdent(Value, Ident, CharsetNames, static_cast<int>(std::size(CharsetNames)));
}

// The initialiser runs once, on first use, and registers the address of a static, so the type info
// outlives its users.
PTypeInfo TypeInfoCharset() {
  static const TTypeInfo* Info = [] {
    static const TTypeInfo I = MakeOrdTypeInfo(tkInteger, "TFontCharset", otUByte, 0, 255);
    RegisterIntegerConsts(&I, &IdentToCharset, &CharsetToIdent);
    return &I;
  }();
  return Info;
}

}  // namespace

PTypeInfo TypeInfoColor() {
  static const TTypeInfo* Info = [] {
    // The lower bound is written as a subtraction to reach -2147483648, the smallest signed 32-bit
    // value.
    static const TTypeInfo I = MakeOrdTypeInfo(tkInteger, "TColor", otSLong, -0x7FFFFFFFll - 1, 0x7FFFFFFF);
    RegisterIntegerConsts(&I, &IdentToColorValue, &ColorToIdent);
    return &I;
  }();
  return Info;
}

void TPen::Publish(TMetaClass& Meta) {
  TPublisher<TPen> P(Meta);
  // Defaults must agree with the values a new pen starts with, or a property left out of a stream
  // would load differently.
  P.Property("Color", &TPen::Color, &TPen::SetColor).Type(TypeInfoColor()).Default(clBlack);
  P.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  P.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  P.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TBrush::Publish(TMetaClass& Meta) {
  TPublisher<TBrush> P(Meta);
  P.Property("Color", &TBrush::Color, &TBrush::SetColor).Type(TypeInfoColor()).Default(clWhite);
  P.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TFont::Publish(TMetaClass& Meta) {
  TPublisher<TFont> P(Meta);
  P.Property("Charset", &TFont::Charset, &TFont::SetCharset).Type(TypeInfoCharset()).NoDefault();
  P.Property("Color", &TFont::Color, &TFont::SetColor).Type(TypeInfoColor()).NoDefault();
  P.Property("Height", &TFont::Height, &TFont::SetHeight).NoDefault();
  P.Property("Name", &TFont::Name, &TFont::SetName);
  P.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Size is computed from Height, so it can be set by name but is not stored; Height carries the
  // value.
  P.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  P.Property("Style", &TFont::Style, &TFont::SetStyle);
}

namespace {

// GDI objects shared by graphics objects with equal attributes: the key is the logical record's bytes.
struct TShared {
  HGDIOBJ Handle = 0;
  int Refs = 0;
};

// The two maps are inverses: Entries finds a handle by its record, Keys the record by its handle,
// because a release brings nothing but the handle. Both change together under Lock.
struct TResourceCache {
  std::mutex Lock;
  std::map<std::string, TShared> Entries;
  std::map<HGDIOBJ, std::string> Keys;
};

// Never destroyed: graphics objects that statics own are released by the exit handlers, in any order.
TResourceCache& Cache() {
  static auto* C = new TResourceCache;
  return *C;
}

// Returns the cached handle for Rec, or makes one, and counts the new user: two fonts with equal
// LOGFONT bytes share one HFONT with Refs at 2. Each call must be matched by one ReleaseShared.
template <class TRec, class TMake>
HGDIOBJ Acquire(char Kind, const TRec& Rec, TMake Make) {
  // The kind goes in front so that a pen record cannot match a brush or font record that happens
  // to hold the same bytes.
  std::string Key(1, Kind);
  Key.append(reinterpret_cast<const char*>(&Rec), sizeof Rec);
  auto& C = Cache();
  std::lock_guard G(C.Lock);
  TShared& S = C.Entries[Key];
  if (!S.Handle) {
    S.Handle = Make(Rec);
    C.Keys[S.Handle] = Key;
  }
  ++S.Refs;
  return S.Handle;
}

void ReleaseShared(HGDIOBJ H) {
  if (!H) {
    return;
  }
  auto& C = Cache();
  std::lock_guard G(C.Lock);
  auto K = C.Keys.find(H);
  // A handle that did not come from Acquire is ignored.
  if (K == C.Keys.end()) {
    return;
  }
  TShared& S = C.Entries[K->second];
  if (--S.Refs <= 0) {
    // Entries goes first, since the key it is erased by lives in Keys. S dangles from here on.
    C.Entries.erase(K->second);
    C.Keys.erase(K);
    // An object still selected into a DC goes when it is no longer selected: retried on later releases.
    static std::vector<HGDIOBJ> Pending;
    Pending.push_back(H);
    // A handle leaves the list when it is deleted or when GDI no longer knows it.
    std::erase_if(Pending, [](HGDIOBJ P) { return DeleteObject(P) || GetObjectType(P) == 0; });
  }
}

}  // namespace

void TGraphicsObject::Changed() {
  if (OnChange) {
    OnChange(this);
  }
}

// ---- TFont -------------------------------------------------------------------------------------------------------

TFont::TFont() = default;

TFont::~TFont() { ReleaseShared(FHandle); }

// Common path for changes to what the GDI font is made of. Listeners are told last, so one that
// calls Handle() gets a font with the new attributes.
void TFont::Modify(const std::function<void()>& Change) {
  ReleaseShared(FHandle);
  FHandle = 0;
  Change();
  Changed();
}

LOGFONT TFont::MakeLogFont() const {
  LOGFONT L;
  L.lfHeight = FHeight;
  L.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  L.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
  L.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
  L.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
  L.lfCharSet = FCharset;
  L.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  // Copies at most LF_FACESIZE - 1 characters and fills the rest of that span with zeros, so equal
  // names give equal key bytes.
  std::strncpy(L.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
  return L;
}

// The handle may be shared with other fonts, so callers must not delete it. The next change made
// through Modify gives it back.
HFONT TFont::Handle() {
  if (!FHandle) {
    FHandle = Acquire('F', MakeLogFont(), [](const LOGFONT& L) { return CreateFontIndirect(&L); });
  }
  return FHandle;
}

// Takes over the attributes of Value, not the handle itself: Handle() later finds or makes a
// matching font. If GetObject does not report a full LOGFONT, nothing changes.
void TFont::SetHandle(HFONT Value) {
  LOGFONT L;
  if (GetObject(Value, sizeof L, &L) != sizeof L) {
    return;
  }
  Modify([&] {
    FName = L.lfFaceName;
    FHeight = L.lfHeight;
    FStyle = TFontStyles{};
    // Weights fold into two: 600 becomes normal, while 800 becomes bold and goes out again as
    // FW_BOLD (700).
    if (L.lfWeight >= FW_BOLD) {
      FStyle.Include(fsBold);
    }
    if (L.lfItalic) {
      FStyle.Include(fsItalic);
    }
    if (L.lfUnderline) {
      FStyle.Include(fsUnderline);
    }
    if (L.lfStrikeOut) {
      FStyle.Include(fsStrikeOut);
    }
    FCharset = L.lfCharSet;
    // The low two bits hold the pitch; the family bits above them are dropped.
    BYTE P = L.lfPitchAndFamily & 0x03;
    FPitch = P == FIXED_PITCH ? fpFixed : P == VARIABLE_PITCH ? fpVariable : fpDefault;
  });
}

void TFont::SetName(const std::string& Value) {
  if (Value != FName && !Value.empty()) {
    Modify([&] { FName = Value; });
  }
}

// At 96 pixels per inch, size 10 is stored as height -13 (13.33 rounded); back again, 13 * 72 / 96
// = 9.75 rounds to 10.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, PixelsPerInch, 72)); }

void TFont::SetHeight(Integer Value) {
  if (Value != FHeight) {
    Modify([&] { FHeight = Value; });
  }
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value != FStyle) {
    Modify([&] { FStyle = Value; });
  }
}

void TFont::SetColor(TColor Value) {
  if (Value != FColor) {
    FColor = Value;  // the colour is not part of the GDI font
    Changed();
  }
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value != FPitch) {
    Modify([&] { FPitch = Value; });
  }
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value != FCharset) {
    Modify([&] { FCharset = Value; });
  }
}

void TFont::Assign(TPersistent* Source) {
  if (auto* F = dynamic_cast<TFont*>(Source)) {
    // The typeface this font has already (as a canvas is given its control's font at every paint): its handle
    // stays, and the change is told as for any other.
    if (F->FName == FName && MulDiv(F->FHeight, PixelsPerInch, F->PixelsPerInch) == FHeight &&
        F->FStyle == FStyle && F->FPitch == FPitch && F->FCharset == FCharset) {
      FColor = F->FColor;
      Changed();
      return;
    }
    Modify([&] {
      FName = F->FName;
      // Scaled so that the point size stays the same: -13 at 96 pixels per inch becomes -26 at
      // 192.
      FHeight = MulDiv(F->FHeight, PixelsPerInch, F->PixelsPerInch);
      FStyle = F->FStyle;
      FColor = F->FColor;
      FPitch = F->FPitch;
      FCharset = F->FCharset;
    });
    return;
  }
  inherited::Assign(Source);
}

// ---- TPen --------------------------------------------------------------------------------------------------------

TPen::~TPen() { Release(); }

void TPen::Release() {
  ReleaseShared(FHandle);
  FHandle = 0;
}

HPEN TPen::Handle() {
  if (!FHandle) {
    LOGPEN L;
    // Indexed by FStyle, so the order must follow TPenStyle.
    static const UINT Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    L.lopnStyle = Styles[FStyle];
    L.lopnWidth.X = FWidth;
    L.lopnColor = ColorToRGB(FColor);
    FHandle = Acquire('P', L, [](const LOGPEN& P) { return CreatePenIndirect(&P); });
  }
  return FHandle;
}

void TPen::SetColor(TColor Value) {
  if (Value != FColor) {
    Release();
    FColor = Value;
    Changed();
  }
}

void TPen::SetWidth(Integer Value) {
  // Negative widths are ignored, while 0 is let through.
  if (Value >= 0 && Value != FWidth) {
    Release();
    FWidth = Value;
    Changed();
  }
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value != FStyle) {
    Release();
    FStyle = Value;
    Changed();
  }
}

// The mode is not part of LOGPEN, so the handle stays valid and is kept.
void TPen::SetMode(TPenMode Value) {
  if (Value != FMode) {
    FMode = Value;
    Changed();
  }
}

void TPen::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TPen*>(Source)) {
    Release();
    FColor = P->FColor;
    FWidth = P->FWidth;
    FStyle = P->FStyle;
    FMode = P->FMode;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

// ---- TBrush ------------------------------------------------------------------------------------------------------

TBrush::~TBrush() { Release(); }

// A pattern brush belongs to this object alone and is deleted; other handles give back their share
// in the cache. Both fields are reset, so a second call does nothing.
void TBrush::Release() {
  if (FOwnHandle) {
    DeleteObject(FHandle);
  } else {
    ReleaseShared(FHandle);
  }
  FHandle = 0;
  FOwnHandle = false;
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    // A bitmap that is not empty wins over colour and style.
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
      FOwnHandle = true;
    } else {
      LOGBRUSH L;
      L.lbColor = ColorToRGB(FColor);
      if (FStyle == bsClear) {
        L.lbStyle = BS_NULL;
        // The colour has no effect on a clear brush, so it is zeroed and does not split such
        // brushes over several cache entries.
        L.lbColor = 0;
      } else if (FStyle != bsSolid) {
        L.lbStyle = BS_HATCHED;
        // Counts from bsHorizontal, so the hatch styles must follow the order of the HS_
        // constants.
        L.lbHatch = static_cast<std::uintptr_t>(FStyle - bsHorizontal);
      }
      FHandle = Acquire('B', L, [](const LOGBRUSH& B) { return CreateBrushIndirect(&B); });
    }
  }
  return FHandle;
}

void TBrush::SetColor(TColor Value) {
  // Setting a colour turns a clear brush solid, even if the colour is the one it has: a clear
  // white brush given clWhite becomes solid white.
  if (Value != FColor || FStyle == bsClear) {
    Release();
    FColor = Value;
    if (FStyle == bsClear) {
      FStyle = bsSolid;
    }
    Changed();
  }
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value != FStyle) {
    Release();
    FStyle = Value;
    Changed();
  }
}

// Keeps the pointer without copying, so the bitmap must live as long as a handle may still be
// built from it. There is no equality test: setting the same bitmap again leads to a new pattern
// brush.
void TBrush::SetBitmap(TBitmap* Value) {
  Release();
  FBitmap = Value;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* B = dynamic_cast<TBrush*>(Source)) {
    Release();
    FColor = B->FColor;
    FStyle = B->FStyle;
    // Both brushes now refer to one bitmap, but each builds its own pattern handle.
    FBitmap = B->FBitmap;
    Changed();
    return;
  }
  inherited::Assign(Source);
}
