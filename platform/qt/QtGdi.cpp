// The Qt side of the drawing unit: shape masks, font metrics and glyph drawing, and showing backing images.
#include "platform/qt/QtGdi.h"
#include "platform/graphics/GdiInternals.h"
#include "platform/win/Cursors.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtPrintSupport.h"
#include "platform/rtl/CodePage.h"

#include <QBackingStore>
#include <QCursor>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A surface wrapped for Qt without copying; bottom-up sections are walked through a negative stride.
QImage Wrap(TPixels& P) {
  auto* Bits = reinterpret_cast<uchar*>(P.Data.data());
  qsizetype Stride = static_cast<qsizetype>(P.Width) * 4;
  if (P.BottomUp) {
    Bits += static_cast<qsizetype>(P.Height - 1) * Stride;
    return QImage(Bits, P.Width, P.Height, -Stride, QImage::Format_RGB32);
  }
  return QImage(Bits, P.Width, P.Height, Stride, QImage::Format_RGB32);
}

QRegion ToQRegion(const TRegionData& R) {
  QRegion Q;
  for (const TRect& Rc : R.Rects()) {
    Q += QRect(Rc.Left, Rc.Top, Rc.Width(), Rc.Height());
  }
  return Q;
}

void EnsureApp() {
  if (!QCoreApplication::instance()) {
    WindowBackend();  // creates the application object on the main thread
  }
}

TMask RenderMask(const TRect& Box, const QPainterPath& Path) {
  TMask M;
  M.Box = Box;
  if (Box.Width() <= 0 || Box.Height() <= 0) {
    M.Box = TRect{};
    return M;
  }
  M.Bits.assign(static_cast<std::size_t>(Box.Width() * Box.Height()), 0);
  QImage Img(M.Bits.data(), Box.Width(), Box.Height(), Box.Width(), QImage::Format_Grayscale8);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.translate(-Box.Left, -Box.Top);
  P.fillPath(Path, Qt::white);
  return M;
}

// ---- Fonts -------------------------------------------------------------------------------------------------------

// A glyph as the toolkit draws it in black on white at a whole pixel, kept as how much of each pixel the glyph
// covers (0-255), from Left, Top (pixels from the glyph's origin on the baseline): one value a pixel when the
// smoothing is grey, else one for each of red, green and blue.
struct TGlyphMask {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Grey = true;
  // Rows top-down, and three bytes of no cover after the last, so that any pixel's cover and the next three's are
  // read as one word.
  std::vector<std::uint8_t> Cover;
  // The columns of each row from its first pixel the glyph covers to past its last (First == End where it covers
  // none): the pixels of the box outside them are left as they are.
  struct TSpan {
    int First = 0;
    int End = 0;
  };
  std::vector<TSpan> Rows;
};

// Glyphs below this are found in a table of their face rather than through the masks' map: the letters, digits and
// signs of text, and most of a text face's glyphs.
constexpr quint32 TabledGlyphs = 4096;

struct TQtFont {
  TQtFont() = default;
  TQtFont(const TQtFont&) = delete;  // its mask tables point into its own map
  TQtFont& operator=(const TQtFont&) = delete;

  QRawFont Raw;
  TFontInfo Info;
  int Escapement = 0;
  double Scale = 1.0;  // horizontal stretch of a font given a width
  quint32 Glyphs[256] = {};  // the glyph of every 1252 byte
  // Characters beyond 1252, looked up once: the face that draws them (-1 this font, else an index into
  // Fallbacks) and its glyph.
  std::unordered_map<char32_t, std::pair<int, quint32>> Extra;
  std::vector<QRawFont> Fallbacks;  // the other installed faces at this size, made on first need
  bool FallbacksMade = false;
  // Smoothed glyphs drawn so far, by face (this font's -1, else a fallback's index) and glyph: see MaskOf.
  std::unordered_map<std::uint64_t, TGlyphMask> Masks;
  // The masks of Masks whose glyph is below TabledGlyphs, by face (index Face + 1) and glyph; null where none was
  // drawn yet. The map's entries never move, nor are they taken out, so the pointers hold for the font's life.
  std::vector<std::vector<const TGlyphMask*>> MaskTables;
};

// Never destroyed, nor the table below: fonts that statics own are deleted by the exit handlers, in any order.
std::unordered_map<HFONT, std::shared_ptr<TQtFont>>& FontCache() {
  static auto* C = new std::unordered_map<HFONT, std::shared_ptr<TQtFont>>;
  return *C;
}

// Every font made so far by its description: the handles of one description (each font object of the forms makes
// its own) share one font, looked up and measured once for the life of the process.
std::string FontKey(const LOGFONT& L) {
  std::string Key;
  for (LONG V : {L.lfHeight, L.lfWidth, L.lfEscapement, L.lfOrientation, L.lfWeight}) {
    Key.append(reinterpret_cast<const char*>(&V), sizeof V);
  }
  for (BYTE B : {L.lfItalic, L.lfUnderline, L.lfStrikeOut, L.lfCharSet, L.lfOutPrecision, L.lfClipPrecision,
                 L.lfQuality, L.lfPitchAndFamily}) {
    Key.push_back(static_cast<char>(B));
  }
  Key.append(L.lfFaceName, strnlen(L.lfFaceName, LF_FACESIZE));
  return Key;
}

std::unordered_map<std::string, std::shared_ptr<TQtFont>>& FontsByDescription() {
  static auto* C = new std::unordered_map<std::string, std::shared_ptr<TQtFont>>;
  return *C;
}

// The proportions of lower-case letters in text, by which the average character width is weighted.
constexpr int LetterWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                   56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};

int Ceil(double V) { return static_cast<int>(std::ceil(V - 1e-3)); }

std::unique_ptr<TQtFont> MakeFont(const LOGFONT& L) {
  EnsureApp();
  auto F = std::make_unique<TQtFont>();
  std::string Face = L.lfFaceName;
  std::string Family = MappedFontFamily(Face);
  if (Face.empty() && (L.lfPitchAndFamily & 0x03) == FIXED_PITCH) {
    Family = "Liberation Mono";
  }
  QFont Q(QString::fromStdString(Family));
  Q.setHintingPreference(QFont::PreferNoHinting);
  Q.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
  Q.setWeight(static_cast<QFont::Weight>(std::clamp<int>(L.lfWeight == 0 ? FW_NORMAL : L.lfWeight, 1, 1000)));
  Q.setItalic(L.lfItalic != 0);
  // The em size: a negative height is the character height, a positive one the cell height.
  double Wanted = 13;
  if (L.lfHeight < 0) {
    Wanted = -static_cast<double>(L.lfHeight);
  } else if (L.lfHeight > 0) {
    Q.setPixelSize(100);
    QRawFont Probe = QRawFont::fromFont(Q);
    double Cell = Probe.ascent() + Probe.descent();
    Wanted = Cell > 0 ? std::max(1.0, std::round(L.lfHeight * 100.0 / Cell)) : L.lfHeight;
  }
  const int Em = static_cast<int>(std::clamp(Wanted, 1.0, static_cast<double>(MaxFontPixelSize)));
  Q.setPixelSize(Em);
  F->Raw = QRawFont::fromFont(Q);
  F->Escapement = L.lfEscapement;
  TFontInfo& I = F->Info;
  I.EmSize = Em;
  I.Family = F->Raw.familyName().toStdString();
  double Scale = 1.0;
  auto Advance = [&](char32_t C) {
    QVector<quint32> G = F->Raw.glyphIndexesForString(QString(QChar(static_cast<char16_t>(C))));
    if (G.isEmpty() || G[0] == 0) {
      return -1.0;
    }
    return F->Raw.advancesForGlyphIndexes(G)[0].x() * Scale;
  };
  if (L.lfWidth > 0) {
    // A given width stretches the font so that its average character has that width.
    double Avg = 0;
    for (int K = 0; K < 27; ++K) {
      double A = Advance(K < 26 ? static_cast<char32_t>('a' + K) : U' ');
      Avg += std::max(0.0, A) * LetterWeights[K];
    }
    Avg /= 1000.0;
    if (Avg > 0) {
      Scale = L.lfWidth / Avg;
    }
  }
  for (int B = 0; B < 256; ++B) {
    QVector<quint32> G =
        F->Raw.glyphIndexesForString(QString(QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(B))))));
    F->Glyphs[B] = G.isEmpty() ? 0 : G[0];
  }
  double Default = Advance(U' ');
  for (int B = 0; B < 256; ++B) {
    double A = Advance(Cp1252ToUnicode(static_cast<unsigned char>(B)));
    I.Widths[B] = static_cast<int>(std::lround(A < 0 ? std::max(0.0, Default) : A));
  }
  double Avg = 0;
  for (int K = 0; K < 27; ++K) {
    Avg += I.Widths[K < 26 ? 'a' + K : ' '] * static_cast<double>(LetterWeights[K]);
  }
  TEXTMETRIC& Tm = I.Tm;
  Tm.tmAscent = Ceil(F->Raw.ascent());
  Tm.tmDescent = Ceil(F->Raw.descent());
  Tm.tmHeight = Tm.tmAscent + Tm.tmDescent;
  Tm.tmInternalLeading = std::max(0, Tm.tmHeight - Em);
  Tm.tmExternalLeading = std::max(0, static_cast<int>(std::lround(F->Raw.leading())));
  bool Fixed = true;
  int Max = 0;
  for (int B = 0x20; B < 0x7F; ++B) {
    Fixed = Fixed && I.Widths[B] == I.Widths[0x20];
  }
  for (int W : I.Widths) {
    Max = std::max(Max, W);
  }
  Tm.tmAveCharWidth = Fixed ? I.Widths[static_cast<unsigned char>('x')] : static_cast<int>(std::lround(Avg / 1000.0));
  Tm.tmMaxCharWidth = std::max(Max, static_cast<int>(std::lround(F->Raw.maxCharWidth() * Scale)));
  Tm.tmWeight = L.lfWeight == 0 ? FW_NORMAL : L.lfWeight;
  Tm.tmOverhang = 0;
  Tm.tmItalic = L.lfItalic ? 1 : 0;
  Tm.tmUnderlined = L.lfUnderline ? 1 : 0;
  Tm.tmStruckOut = L.lfStrikeOut ? 1 : 0;
  BYTE Fam = static_cast<BYTE>(L.lfPitchAndFamily & 0xF0);
  if (Fam == FF_DONTCARE) {
    Fam = Fixed ? FF_MODERN : (I.Family.find("Serif") != std::string::npos ? FF_ROMAN : FF_SWISS);
  }
  Tm.tmPitchAndFamily = static_cast<BYTE>(Fam | TMPF_TRUETYPE | TMPF_VECTOR | (Fixed ? 0 : TMPF_FIXED_PITCH));
  Tm.tmCharSet = L.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : L.lfCharSet;
  I.CapHeight = static_cast<int>(std::lround(F->Raw.capHeight()));
  I.XHeight = static_cast<int>(std::lround(F->Raw.xHeight()));
  I.UnderlinePos = std::max(1, static_cast<int>(std::lround(F->Raw.underlinePosition())));
  I.UnderlineSize = std::max(1, static_cast<int>(std::lround(F->Raw.lineThickness())));
  I.StrikeoutPos = std::max(1, I.XHeight / 2);
  F->Scale = Scale;
  return F;
}

TQtFont& FontOf(HFONT Font) {
  auto& C = FontCache();
  auto It = C.find(Font);
  if (It != C.end()) {
    return *It->second;
  }
  auto O = Gdi::Object(Font, OBJ_FONT);
  if (!O) {
    return FontOf(GetStockObject(SYSTEM_FONT));
  }
  std::shared_ptr<TQtFont>& Shared = FontsByDescription()[FontKey(O->Font)];
  if (!Shared) {
    Shared = MakeFont(O->Font);
  }
  C.emplace(Font, Shared);
  return *Shared;
}

}  // namespace

namespace Gdi {

TMask QtPolygonMask(const std::vector<TPoint>& Points, bool Winding) {
  QPolygonF Poly;
  TRect Box;
  bool First = true;
  for (const TPoint& P : Points) {
    Poly << QPointF(P.X, P.Y);
    if (First) {
      Box = Rect(P.X, P.Y, P.X, P.Y);
      First = false;
    }
    Box = Rect(std::min(Box.Left, P.X), std::min(Box.Top, P.Y), std::max(Box.Right, P.X), std::max(Box.Bottom, P.Y));
  }
  QPainterPath Path;
  Path.addPolygon(Poly);
  Path.closeSubpath();
  Path.setFillRule(Winding ? Qt::WindingFill : Qt::OddEvenFill);
  return RenderMask(Box, Path);
}

TMask QtEllipseMask(const TRect& Box) {
  QPainterPath Path;
  Path.addEllipse(QRectF(Box.Left, Box.Top, Box.Width(), Box.Height()));
  return RenderMask(Box, Path);
}

TMask QtRoundRectMask(const TRect& Box, int CornerWidth, int CornerHeight) {
  QPainterPath Path;
  Path.addRoundedRect(QRectF(Box.Left, Box.Top, Box.Width(), Box.Height()), CornerWidth / 2.0, CornerHeight / 2.0);
  return RenderMask(Box, Path);
}

const TFontInfo& QtFontInfo(HFONT Font) {
  std::lock_guard G(Lock());
  return FontOf(Font).Info;
}

void QtFontDeleted(HFONT Font) {
  std::lock_guard G(Lock());
  FontCache().erase(Font);
}

// Glyphs and positions by fallback face (an index into the font's Fallbacks).
using TFaceRuns = std::unordered_map<int, std::pair<QVector<quint32>, QVector<QPointF>>>;

// Draws glyphs of the font at their positions, and the runs of other faces (characters the font lacks).
void DrawRun(TPixels& P, const TRegionData& Clip, HFONT Font, TQtFont& F, int X, int Y,
             const QVector<quint32>& Glyphs, const QVector<QPointF>& Pos, const TFaceRuns& Others, COLORREF Color);

// The face and glyph that draw a character beyond 1252: this font's, another installed face's, or (when no
// face has it) the replacement mark's.
std::pair<int, quint32> ExtraGlyph(TQtFont& F, char32_t C) {
  if (auto It = F.Extra.find(C); It != F.Extra.end()) {
    return It->second;
  }
  std::pair<int, quint32> Found{-2, 0};
  const QString One = QString::fromUcs4(&C, 1);
  auto GlyphIn = [&](const QRawFont& Raw) -> quint32 {
    if (!Raw.supportsCharacter(C)) {
      return 0;
    }
    const QVector<quint32> G = Raw.glyphIndexesForString(One);
    return G.size() == 1 ? G[0] : 0;
  };
  if (const quint32 G = GlyphIn(F.Raw)) {
    Found = {-1, G};
  } else {
    if (!F.FallbacksMade) {
      F.FallbacksMade = true;
      const QStringList Families = QFontDatabase::families();
      for (const QString& Family : Families) {
        if (Family == F.Raw.familyName()) {
          continue;
        }
        QFont Q(Family);
        Q.setPixelSize(std::max(1, static_cast<int>(std::lround(F.Raw.pixelSize()))));
        Q.setWeight(F.Raw.weight() >= 600 ? QFont::Bold : QFont::Normal);
        Q.setItalic(F.Raw.style() != QFont::StyleNormal);
        Q.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
        QRawFont Raw = QRawFont::fromFont(Q);
        if (Raw.isValid()) {
          F.Fallbacks.push_back(Raw);
        }
      }
    }
    for (std::size_t K = 0; K < F.Fallbacks.size(); ++K) {
      if (const quint32 G = GlyphIn(F.Fallbacks[K])) {
        Found = {static_cast<int>(K), G};
        break;
      }
    }
  }
  if (Found.first == -2) {
    Found = C != U'\uFFFD' ? ExtraGlyph(F, U'\uFFFD')
                           : std::pair<int, quint32>{-1, F.Glyphs[static_cast<unsigned char>('?')]};
  }
  F.Extra.emplace(C, Found);
  return Found;
}

void QtDrawGlyphs(TDCRec& /*D*/, TPixels& P, const TRegionData& Clip, HFONT Font, int X, int Y,
                  const std::string& Text, const std::vector<int>& Offsets, COLORREF Color) {
  std::lock_guard G(Lock());
  TQtFont& F = FontOf(Font);
  QVector<quint32> Glyphs;
  QVector<QPointF> Pos;
  std::size_t N = std::min(Text.size(), Offsets.size());
  Glyphs.reserve(static_cast<qsizetype>(N));
  Pos.reserve(static_cast<qsizetype>(N));
  for (std::size_t I = 0; I < N; ++I) {
    Glyphs << F.Glyphs[static_cast<unsigned char>(Text[I])];
    Pos << QPointF(Offsets[I] / F.Scale, 0);
  }
  DrawRun(P, Clip, Font, F, X, Y, Glyphs, Pos, {}, Color);
}

// The glyphs of a run of code points at their offsets (pixels from the run's start): this font's in Glyphs and
// Pos, the fallback faces' in Other. Code points a 1252 byte stands for (Cp1252 set) take the byte's glyph. A
// combining mark is centred over the cell of the character before it (from that character's offset to the
// mark's, where the next cell begins); the invisible joiners and selectors draw nothing.
void PlaceCodePoints(TQtFont& F, const std::u32string& Text, const std::string* Cp1252, const std::vector<int>& Offsets,
                     QVector<quint32>& Glyphs, QVector<QPointF>& Pos, TFaceRuns& Other) {
  const std::size_t N = std::min(Text.size(), Offsets.size());
  Glyphs.reserve(static_cast<qsizetype>(N));
  Pos.reserve(static_cast<qsizetype>(N));
  std::size_t Base = N;  // the last character that is not a mark
  for (std::size_t I = 0; I < N; ++I) {
    const char32_t C = Text[I];
    const int B = Cp1252 ? static_cast<unsigned char>((*Cp1252)[I]) : UnicodeToCp1252(C);
    double At = Offsets[I] / F.Scale;
    if (B >= 0) {
      Glyphs << F.Glyphs[B];
      Pos << QPointF(At, 0);
      Base = I;
      continue;
    }
    const bool Mark = IsZeroWidthCodePoint(C);
    if (Mark && IsInvisibleCodePoint(C)) {
      continue;
    }
    const auto [Face, Glyph] = ExtraGlyph(F, C);
    if (Mark && Base < N) {
      const QRawFont& Raw = Face < 0 ? F.Raw : F.Fallbacks[static_cast<std::size_t>(Face)];
      const int Left = Offsets[Base];
      const int Right = Offsets[I] > Left ? Offsets[I] : Left + F.Info.Tm.tmAveCharWidth;
      const QRectF Box = Raw.boundingRect(Glyph);
      At = (Left + Right) / 2.0 / F.Scale - (Box.left() + Box.width() / 2.0);
    } else if (!Mark) {
      Base = I;
    }
    if (Face < 0) {
      Glyphs << Glyph;
      Pos << QPointF(At, 0);
    } else {
      auto& Run = Other[Face];
      Run.first << Glyph;
      Run.second << QPointF(At, 0);
    }
  }
}

void QtDrawCodePoints(TDCRec& /*D*/, TPixels& P, const TRegionData& Clip, HFONT Font, int X, int Y,
                      const std::u32string& Text, const std::vector<int>& Offsets, COLORREF Color) {
  std::lock_guard G(Lock());
  TQtFont& F = FontOf(Font);
  QVector<quint32> Glyphs;
  QVector<QPointF> Pos;
  TFaceRuns Other;  // glyphs and positions per fallback face
  PlaceCodePoints(F, Text, nullptr, Offsets, Glyphs, Pos, Other);
  DrawRun(P, Clip, Font, F, X, Y, Glyphs, Pos, Other, Color);
}

void QtPaintText(QPainter& Painter, HFONT Font, double X, double Y, const std::string& Text, bool Utf8,
                 const std::vector<int>& Offsets, COLORREF Color) {
  std::lock_guard G(Lock());
  TQtFont& F = FontOf(Font);
  std::u32string Points;
  if (Utf8) {
    for (std::size_t I = 0; I < Text.size();) {
      std::size_t Length = 1;
      Points.push_back(Utf8CodePointAt(Text, I, Length));
      I += Length;
    }
  } else {
    for (const char C : Text) {
      Points.push_back(Cp1252ToUnicode(static_cast<unsigned char>(C)));
    }
  }
  QVector<quint32> Glyphs;
  QVector<QPointF> Pos;
  TFaceRuns Other;
  PlaceCodePoints(F, Points, Utf8 ? nullptr : &Text, Offsets, Glyphs, Pos, Other);
  Painter.save();
  Painter.setPen(QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color)));
  Painter.setRenderHint(QPainter::TextAntialiasing, true);
  Painter.translate(X, Y);
  if (F.Escapement) {
    Painter.rotate(-F.Escapement / 10.0);
  }
  if (F.Scale != 1.0) {
    Painter.scale(F.Scale, 1.0);
  }
  QGlyphRun Run;
  Run.setRawFont(F.Raw);
  Run.setGlyphIndexes(Glyphs);
  Run.setPositions(Pos);
  if (!Glyphs.isEmpty()) {
    Painter.drawGlyphRun(QPointF(0, 0), Run);
  }
  for (const auto& [Face, FaceRun] : Other) {
    QGlyphRun R;
    R.setRawFont(F.Fallbacks[static_cast<std::size_t>(Face)]);
    R.setGlyphIndexes(FaceRun.first);
    R.setPositions(FaceRun.second);
    Painter.drawGlyphRun(QPointF(0, 0), R);
  }
  Painter.restore();
}

namespace {

// The picture of a surface's pixels text is drawn on, and the painter open on it, kept with the surface: Qt makes a
// paint engine for an image the first time a painter opens on it (a rasterizer, a stroker, buffers), and opening
// and ending a painter cost more than drawing a short text, so every DC on the surface draws through the one
// painter. Drawing goes straight into the surface's pixels, so the DCs' other drawing between runs needs nothing
// from it. Every run draws with the state it asks for (transform, clip, hints, pen); what it last set is remembered
// and set again only when a run asks for something else, as setting a clip or a pen costs more than comparing.
struct TSurfaceImage {
  const std::uint32_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  bool BottomUp = false;
  QImage Image;
  QPainter Painter;  // ends before the picture it draws on
  // What the painter was last set to draw with: its clip when that is one rectangle, its smoothing and its pen.
  std::optional<QRect> ClipRect;
  std::optional<bool> Smooth;
  std::optional<COLORREF> PenColor;
  // Whether the picture still shows P's words (they have not moved or changed size).
  bool Shows(const TPixels& P) const {
    return Bits == P.Data.data() && Width == P.Width && Height == P.Height && BottomUp == P.BottomUp;
  }
};

// The painter of P's picture, made again when P's words moved or changed size.
TSurfaceImage& RunPainter(TPixels& P) {
  auto Kept = std::static_pointer_cast<TSurfaceImage>(P.Drawing);
  if (!Kept || !Kept->Shows(P)) {
    P.Drawing.reset();  // the old painter ends before the new one starts
    Kept = std::make_shared<TSurfaceImage>();
    Kept->Bits = P.Data.data();
    Kept->Width = P.Width;
    Kept->Height = P.Height;
    Kept->BottomUp = P.BottomUp;
    Kept->Image = Wrap(P);
    Kept->Painter.begin(&Kept->Image);
    P.Drawing = Kept;
  }
  return *Kept;
}

// Draws the glyph of the face with the toolkit and keeps what it covers in M (left empty where it covers nothing).
void DrawGlyphMask(TGlyphMask& M, const QRawFont& Raw, quint32 Glyph) {
  const QRectF Box = Raw.boundingRect(Glyph);
  // A margin round the outline's box holds the smoothing's edge and what hinting moves.
  constexpr int Margin = 3;
  const int Left = static_cast<int>(std::floor(Box.left())) - Margin;
  const int Top = static_cast<int>(std::floor(Box.top())) - Margin;
  const int Width = static_cast<int>(std::ceil(Box.right())) + Margin - Left;
  const int Height = static_cast<int>(std::ceil(Box.bottom())) + Margin - Top;
  if (Width <= 0 || Height <= 0) {
    return;
  }
  QImage Img(Width, Height, QImage::Format_RGB32);
  Img.fill(Qt::white);
  {
    QPainter Pt(&Img);
    Pt.setRenderHint(QPainter::TextAntialiasing, true);
    Pt.setRenderHint(QPainter::Antialiasing, true);
    Pt.setPen(Qt::black);
    QGlyphRun Run;
    Run.setRawFont(Raw);
    Run.setGlyphIndexes({Glyph});
    Run.setPositions({QPointF(0, 0)});
    Pt.drawGlyphRun(QPointF(-Left, -Top), Run);
  }
  // Only the rows and columns the glyph touches are kept.
  int X0 = Width, Y0 = Height, X1 = -1, Y1 = -1;
  for (int Y = 0; Y < Height; ++Y) {
    const auto* Row = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
    for (int X = 0; X < Width; ++X) {
      if ((Row[X] & 0xFFFFFF) != 0xFFFFFF) {
        X0 = std::min(X0, X);
        X1 = std::max(X1, X);
        Y0 = std::min(Y0, Y);
        Y1 = std::max(Y1, Y);
      }
    }
  }
  if (X1 < 0) {
    return;
  }
  M.Left = Left + X0;
  M.Top = Top + Y0;
  M.Width = X1 - X0 + 1;
  M.Height = Y1 - Y0 + 1;
  for (int Y = Y0; Y <= Y1 && M.Grey; ++Y) {
    const auto* Row = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
    for (int X = X0; X <= X1; ++X) {
      M.Grey = M.Grey && qRed(Row[X]) == qGreen(Row[X]) && qGreen(Row[X]) == qBlue(Row[X]);
    }
  }
  M.Cover.reserve(static_cast<std::size_t>(M.Width) * M.Height * (M.Grey ? 1 : 3) + 3);
  M.Rows.reserve(static_cast<std::size_t>(M.Height));
  for (int Y = Y0; Y <= Y1; ++Y) {
    const auto* Row = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
    TGlyphMask::TSpan Span;
    for (int X = X0; X <= X1; ++X) {
      M.Cover.push_back(static_cast<std::uint8_t>(255 - qRed(Row[X])));
      if (!M.Grey) {
        M.Cover.push_back(static_cast<std::uint8_t>(255 - qGreen(Row[X])));
        M.Cover.push_back(static_cast<std::uint8_t>(255 - qBlue(Row[X])));
      }
      if ((Row[X] & 0xFFFFFF) != 0xFFFFFF) {
        if (Span.End == 0) {
          Span.First = X - X0;
        }
        Span.End = X - X0 + 1;
      }
    }
    M.Rows.push_back(Span);
  }
  M.Cover.insert(M.Cover.end(), 3, 0);
}

// The glyph's mask in the font's face (Face -1) or a fallback face, drawn by the toolkit the first time it is
// asked for.
const TGlyphMask& MaskOf(TQtFont& F, int Face, quint32 Glyph) {
  const auto Slot = static_cast<std::size_t>(Face + 1);
  const bool Tabled = Glyph < TabledGlyphs;
  if (Tabled && Slot < F.MaskTables.size() && Glyph < F.MaskTables[Slot].size()) {
    if (const TGlyphMask* Kept = F.MaskTables[Slot][Glyph]) {
      return *Kept;
    }
  }
  const std::uint64_t Key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Face + 1)) << 32) | Glyph;
  auto [It, Made] = F.Masks.try_emplace(Key);
  TGlyphMask& M = It->second;
  if (Made) {
    DrawGlyphMask(M, Face < 0 ? F.Raw : F.Fallbacks[static_cast<std::size_t>(Face)], Glyph);
  }
  if (Tabled) {
    if (Slot >= F.MaskTables.size()) {
      F.MaskTables.resize(Slot + 1);
    }
    std::vector<const TGlyphMask*>& Table = F.MaskTables[Slot];
    if (Glyph >= Table.size()) {
      Table.resize(Glyph + 1, nullptr);
    }
    Table[Glyph] = &M;
  }
  return M;
}

// One colour channel of Back covered by Cover (0-255) of Fore.
inline std::uint32_t BlendChannel(std::uint32_t Fore, std::uint32_t Back, std::uint32_t Cover) {
  const std::uint32_t V = Fore * Cover + Back * (255 - Cover) + 128;
  return (V + (V >> 8)) >> 8;
}

// Fore over Back where Cover (0-255) of the pixel is covered, red and blue in one product, alpha and green in the
// other: each channel as BlendChannel makes it. Glyphs are blended by it where the processor has no vector lanes.
[[maybe_unused]] inline std::uint32_t BlendPixel(std::uint32_t Fore, std::uint32_t Back, std::uint32_t Cover) {
  auto Lanes = [Cover](std::uint32_t F, std::uint32_t B) {
    std::uint32_t V = (F & 0x00FF00FFu) * Cover + (B & 0x00FF00FFu) * (255 - Cover) + 0x00800080u;
    return ((V + ((V >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  return Lanes(Fore, Back) | (Lanes(Fore >> 8, Back >> 8) << 8);
}

// Fills the part of R (image coordinates) inside the clip and the image with the colour.
void FillClipped(TPixels& P, const TRegionData& Clip, const TRect& R, COLORREF Color) {
  for (const TRect& C : Clip.Rects()) {
    const int L = std::max({R.Left, C.Left, 0}), T = std::max({R.Top, C.Top, 0});
    const int Rt = std::min({R.Right, C.Right, P.Width}), Bt = std::min({R.Bottom, C.Bottom, P.Height});
    for (int Y = T; Y < Bt && L < Rt; ++Y) {
      FillPixels(P.Row(Y) + L, static_cast<std::size_t>(Rt - L), ToPixel(Color));
    }
  }
}

// Whether every glyph of the run is placed at a whole pixel on the baseline.
bool OnWholePixels(const QVector<QPointF>& Pos) {
  return std::all_of(Pos.begin(), Pos.end(), [](const QPointF& At) {
    return At.y() == 0 && At.x() == std::floor(At.x()) && std::abs(At.x()) <= 1e8;
  });
}

// Blends Count pixels of Fore over Dst, each by its byte of Cover, as BlendPixel does. Four pixels at a time take
// one pass of 16-bit lanes, where every channel's sum (at most 255 * 255 + 128 before the rounding step, 255 more
// after it) fits as BlendChannel's does, so that they come out as it makes them, bit for bit. Cover is read in
// words of four bytes, up to three bytes past the row's last pixel (a mask keeps three more after its last row).
void BlendGreyRow(std::uint32_t* Dst, const std::uint8_t* Cover, int Count, std::uint32_t Fore) {
#if defined(__SSE2__)
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Full = _mm_set1_epi16(255);
  const __m128i Half = _mm_set1_epi16(128);
  const __m128i Solid = _mm_set1_epi32(static_cast<int>(Fore));
  const __m128i ForeLanes = _mm_unpacklo_epi8(Solid, Zero);  // two pixels' channels
  auto Mix = [&](__m128i C, __m128i D) {
    const __m128i V =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(ForeLanes, C), _mm_mullo_epi16(D, _mm_sub_epi16(Full, C))), Half);
    return _mm_srli_epi16(_mm_add_epi16(V, _mm_srli_epi16(V, 8)), 8);
  };
  // Four pixels D blended by the four bytes of Quarter, the first pixel's lowest.
  auto Blend4 = [&](std::uint32_t Quarter, __m128i D) {
    __m128i C = _mm_cvtsi32_si128(static_cast<int>(Quarter));
    C = _mm_unpacklo_epi8(C, C);
    C = _mm_unpacklo_epi16(C, C);  // each pixel's cover in the four bytes of its word
    return _mm_packus_epi16(Mix(_mm_unpacklo_epi8(C, Zero), _mm_unpacklo_epi8(D, Zero)),
                            Mix(_mm_unpackhi_epi8(C, Zero), _mm_unpackhi_epi8(D, Zero)));
  };
  int X = 0;
  for (; X + 4 <= Count; X += 4) {
    std::uint32_t Quarter = 0;
    std::memcpy(&Quarter, Cover + X, sizeof Quarter);
    auto* At = reinterpret_cast<__m128i*>(Dst + X);
    if (Quarter == 0xFFFFFFFFu) {
      _mm_storeu_si128(At, Solid);
    } else if (Quarter != 0) {
      _mm_storeu_si128(At, Blend4(Quarter, _mm_loadu_si128(At)));
    }
  }
  // The last one to three pixels, taken alone and put back alone (the lanes past them are blended and dropped).
  const int Left = Count - X;
  if (Left == 0) {
    return;
  }
  Dst += X;
  std::uint32_t Quarter = 0;
  std::memcpy(&Quarter, Cover + X, sizeof Quarter);
  if (Left == 1) {
    Dst[0] =
        static_cast<std::uint32_t>(_mm_cvtsi128_si32(Blend4(Quarter, _mm_cvtsi32_si128(static_cast<int>(Dst[0])))));
    return;
  }
  __m128i D = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Dst));
  if (Left == 3) {
    D = _mm_unpacklo_epi64(D, _mm_cvtsi32_si128(static_cast<int>(Dst[2])));
  }
  const __m128i R = Blend4(Quarter, D);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(Dst), R);
  if (Left == 3) {
    Dst[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(R, 8)));
  }
#else
  for (int X = 0; X < Count; ++X) {
    const std::uint32_t C = Cover[X];
    if (C == 255) {
      Dst[X] = Fore;
    } else if (C != 0) {
      Dst[X] = BlendPixel(Fore, Dst[X], C);
    }
  }
#endif
}

// Draws a smoothed run of glyphs of one face at whole pixels along the baseline by their kept masks: the toolkit's
// glyph drawing blends every pixel through its general path, several times the work of a glyph a key repaints. Of
// each row of a glyph only the columns its mask covers are visited.
void BlendRun(TPixels& P, const TRegionData& Clip, TQtFont& F, int Face, int X, int Y, const QVector<quint32>& Glyphs,
              const QVector<QPointF>& Pos, COLORREF Color) {
  const std::uint32_t R = GetRValue(Color), G = GetGValue(Color), B = GetBValue(Color);
  const std::uint32_t Solid = ToPixel(Color);
  const TRect Bounds = Rect(0, 0, P.Width, P.Height);
  for (qsizetype I = 0; I < Glyphs.size() && I < Pos.size(); ++I) {
    const TGlyphMask& M = MaskOf(F, Face, Glyphs[I]);
    if (M.Cover.empty()) {
      continue;
    }
    const int Gx = X + static_cast<int>(Pos[I].x()) + M.Left;
    const int Gy = Y + M.Top;
    for (const TRect& C : Clip.Rects()) {
      const int L = std::max({Gx, static_cast<int>(C.Left), static_cast<int>(Bounds.Left)});
      const int T = std::max({Gy, static_cast<int>(C.Top), static_cast<int>(Bounds.Top)});
      const int Rt = std::min({Gx + M.Width, static_cast<int>(C.Right), static_cast<int>(Bounds.Right)});
      const int Bt = std::min({Gy + M.Height, static_cast<int>(C.Bottom), static_cast<int>(Bounds.Bottom)});
      for (int Yy = T; Yy < Bt && L < Rt; ++Yy) {
        const TGlyphMask::TSpan& Span = M.Rows[static_cast<std::size_t>(Yy - Gy)];
        const int From = std::max(L, Gx + Span.First), To = std::min(Rt, Gx + Span.End);
        if (From >= To) {
          continue;
        }
        std::uint32_t* Dst = P.Row(Yy);
        const std::size_t At = static_cast<std::size_t>(Yy - Gy) * M.Width + (From - Gx);
        if (M.Grey) {
          BlendGreyRow(Dst + From, M.Cover.data() + At, To - From, Solid);
          continue;
        }
        const std::uint8_t* Src = M.Cover.data() + At * 3;
        for (int Xx = From; Xx < To; ++Xx, Src += 3) {
          const std::uint32_t Cr = Src[0], Cg = Src[1], Cb = Src[2];
          if ((Cr | Cg | Cb) == 0) {
            continue;
          }
          if ((Cr & Cg & Cb) == 255) {
            Dst[Xx] = Solid;
            continue;
          }
          const std::uint32_t D = Dst[Xx];
          Dst[Xx] = 0xFF000000u | (BlendChannel(R, (D >> 16) & 0xFF, Cr) << 16) |
                    (BlendChannel(G, (D >> 8) & 0xFF, Cg) << 8) | BlendChannel(B, D & 0xFF, Cb);
        }
      }
    }
  }
}

}  // namespace

void DrawRun(TPixels& P, const TRegionData& Clip, HFONT Font, TQtFont& F, int X, int Y,
             const QVector<quint32>& Glyphs, const QVector<QPointF>& Pos, const TFaceRuns& Others, COLORREF Color) {
  auto O = Object(Font, OBJ_FONT);
  // Text of the sizes read on screen is drawn by the kept masks (a mask holds every pixel of its glyph's box: large
  // faces are left to the toolkit).
  constexpr double MaskedUpTo = 48;
  if (F.Escapement == 0 && F.Scale == 1.0 && !P.Mono && F.Raw.pixelSize() <= MaskedUpTo &&
      !(O && (O->Font.lfStrikeOut || O->Font.lfQuality == NONANTIALIASED_QUALITY)) && OnWholePixels(Pos) &&
      std::all_of(Others.begin(), Others.end(), [](const auto& Run) { return OnWholePixels(Run.second.second); })) {
    BlendRun(P, Clip, F, -1, X, Y, Glyphs, Pos, Color);
    for (const auto& [Face, Run] : Others) {
      BlendRun(P, Clip, F, Face, X, Y, Run.first, Run.second, Color);
    }
    if (O && O->Font.lfUnderline && !Glyphs.isEmpty()) {
      // The line below the font's glyphs, from the first one's place to the last one's advance, at least a pixel
      // below the baseline, of the face's line thickness.
      const QVector<QPointF> Last = F.Raw.advancesForGlyphIndexes(QVector<quint32>{Glyphs.last()});
      const double End = Pos.last().x() + (Last.isEmpty() ? 0.0 : Last[0].x());
      const int Top = Y + std::max(1, static_cast<int>(std::floor(F.Raw.underlinePosition() + 0.5)));
      const int Thick = std::max(1, static_cast<int>(std::floor(F.Raw.lineThickness() + 0.5)));
      const TRect Line = Rect(X + static_cast<int>(Pos[0].x()), Top, X + static_cast<int>(std::floor(End + 0.5)),
                              Top + Thick);
      FillClipped(P, Clip, Line, Color);
    }
    return;
  }
  QGlyphRun Run;
  Run.setRawFont(F.Raw);
  Run.setGlyphIndexes(Glyphs);
  Run.setPositions(Pos);
  if (O && O->Font.lfUnderline) {
    Run.setUnderline(true);
  }
  if (O && O->Font.lfStrikeOut) {
    Run.setStrikeOut(true);
  }
  TSurfaceImage& Surface = RunPainter(P);
  QPainter& Pt = Surface.Painter;
  // The clip is set in the image's coordinates.
  if (Clip.Rects().size() == 1) {
    const TRect& C = Clip.Rects()[0];
    const QRect Rc(C.Left, C.Top, C.Width(), C.Height());
    if (Surface.ClipRect != Rc) {
      Pt.resetTransform();
      Pt.setClipRect(Rc);
      Surface.ClipRect = Rc;
    }
  } else {
    Pt.resetTransform();
    Pt.setClipRegion(ToQRegion(Clip));
    Surface.ClipRect.reset();
  }
  const bool Smooth = !P.Mono && !(O && O->Font.lfQuality == NONANTIALIASED_QUALITY);
  if (Surface.Smooth != Smooth) {
    Pt.setRenderHint(QPainter::TextAntialiasing, Smooth);
    Pt.setRenderHint(QPainter::Antialiasing, Smooth);
    Surface.Smooth = Smooth;
  }
  if (Surface.PenColor != Color) {
    Pt.setPen(QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color)));
    Surface.PenColor = Color;
  }
  QTransform At = QTransform::fromTranslate(X, Y);
  if (F.Escapement) {
    At.rotate(-F.Escapement / 10.0);
  }
  if (F.Scale != 1.0) {
    At.scale(F.Scale, 1.0);  // a font given a width: glyph shapes stretched, positions already in pixels
  }
  Pt.setTransform(At);
  Pt.drawGlyphRun(QPointF(0, 0), Run);
  for (const auto& [Face, FaceRun] : Others) {
    QGlyphRun Other;
    Other.setRawFont(F.Fallbacks[static_cast<std::size_t>(Face)]);
    Other.setGlyphIndexes(FaceRun.first);
    Other.setPositions(FaceRun.second);
    Pt.drawGlyphRun(QPointF(0, 0), Other);
  }
  if (P.Mono) {
    for (const TRect& R : Clip.Rects()) {
      for (int Yy = R.Top; Yy < R.Bottom; ++Yy) {
        for (int Xx = R.Left; Xx < R.Right; ++Xx) {
          std::uint32_t& Px = P.Row(Yy)[Xx];
          int Sum = static_cast<int>(((Px >> 16) & 0xFF) + ((Px >> 8) & 0xFF) + (Px & 0xFF));
          Px = Sum >= 384 ? 0xFFFFFFFF : 0xFF000000;
        }
      }
    }
  }
}

namespace {

// Whether a widget on top of W (a child of it, a later sibling of it or of one of its parents, up to its top-level
// window) covers any of R (W's coordinates).
bool CoveredAbove(QWidget* W, const QRect& R) {
  for (QObject* O : W->children()) {
    auto* C = qobject_cast<QWidget*>(O);
    if (C != nullptr && !C->isWindow() && C->isVisible() && C->geometry().intersects(R)) {
      return true;
    }
  }
  QRect InParent = R;
  for (QWidget* Cur = W; !Cur->isWindow(); Cur = Cur->parentWidget()) {
    QWidget* Parent = Cur->parentWidget();
    if (Parent == nullptr) {
      return true;
    }
    InParent.translate(Cur->pos());
    const QObjectList& Siblings = Parent->children();
    for (qsizetype I = Siblings.indexOf(Cur) + 1; I > 0 && I < Siblings.size(); ++I) {
      auto* S = qobject_cast<QWidget*>(Siblings[I]);
      if (S != nullptr && !S->isWindow() && S->isVisible() && S->geometry().intersects(InParent)) {
        return true;
      }
    }
  }
  return false;
}

// The top-level window's backing store image that H's pixels may be copied into as they are (words of opaque RGB on
// both sides: a store of RGB32 or premultiplied ARGB32, one device pixel a pixel, not translucent, not drawn through
// OpenGL), with H's place in it (At); null where they may not.
QImage* StoreImageOf(QWidget* H, QPoint& At) {
  QWidget* Top = H->window();
  QWindow* Native = Top->windowHandle();
  QBackingStore* Store = Top->backingStore();
  if (Native == nullptr || Store == nullptr || Native->surfaceType() != QSurface::RasterSurface ||
      Top->testAttribute(Qt::WA_TranslucentBackground) || Top->devicePixelRatio() != 1.0 ||
      Native->devicePixelRatio() != 1.0) {
    return nullptr;
  }
  QPaintDevice* Device = Store->paintDevice();
  if (Device == nullptr || Device->devType() != QInternal::Image) {
    return nullptr;
  }
  auto* Target = static_cast<QImage*>(Device);
  if (Target->format() != QImage::Format_RGB32 && Target->format() != QImage::Format_ARGB32_Premultiplied) {
    return nullptr;
  }
  At = H->mapTo(Top, QPoint(0, 0));
  return Target;
}

// Copies Count pixels to To, made opaque. The two rows never overlap (one is the window's image, the other the
// store's), and blocks of a fixed count let the compiler copy each block with a few vector instructions.
void CopyOpaque(std::uint32_t* __restrict To, const std::uint32_t* __restrict From, int Count) {
  constexpr int Block = 8;
  int X = 0;
  for (; X + Block <= Count; X += Block) {
    for (int K = 0; K < Block; ++K) {
      To[X + K] = From[X + K] | 0xFF000000u;
    }
  }
  for (; X < Count; ++X) {
    To[X] = From[X] | 0xFF000000u;
  }
}

// Copies the rectangles of Region (the host's coordinates) of the window's image into Target at At, row by row (a
// painter on the store would cost more than the copy): false, with nothing copied, where the window has no image or
// the image or the store does not hold all of them.
bool CopyToStore(HWND Wnd, QImage& Target, const QPoint& At, const QRegion& Region) {
  std::lock_guard G(Gdi::Lock());
  PPixels Img = Gdi::ExistingBackingImage(Wnd);
  if (!Img || Img->Data.empty()) {
    return false;
  }
  const QRect Image(0, 0, Img->Width, Img->Height);
  for (const QRect& R : Region) {
    if (!Image.contains(R) || !Target.rect().contains(R.translated(At))) {
      return false;
    }
  }
  if (Region.isEmpty()) {
    return true;
  }
  uchar* const Bits = Target.bits();  // made the image's own once, not for every row
  const qsizetype Stride = Target.bytesPerLine();
  for (const QRect& R : Region) {
    for (int Y = R.top(); Y <= R.bottom(); ++Y) {
      auto* To = reinterpret_cast<std::uint32_t*>(Bits + (Y + At.y()) * Stride) + R.left() + At.x();
      CopyOpaque(To, Img->Row(Y) + R.left(), R.width());
    }
  }
  return true;
}

// The top-level window's store that R (the host's coordinates) of the window's image may be copied straight into:
// no paint event, no pass over what else is dirty, no wait for the display to finish with the store (a rectangle
// drawn again within a frame may show its new pixels a moment early, never older ones). With the host's place in
// the store (At) and the part of R on screen (Inside, empty when none). Null where this cannot be done safely (a
// covered, shaped, scaled or translucent window, one inside a native child window, one that draws through OpenGL,
// a store of another pixel format or none yet, an unexposed window, hosts being grabbed into pictures).
QImage* StoreFor(QWidget* H, const QRect& R, QPoint& At, QRect& Inside) {
  if (!H->isVisible() || !H->updatesEnabled() || GrabbingHosts != 0) {
    return nullptr;
  }
  for (const QWidget* Cur = H; !Cur->isWindow(); Cur = Cur->parentWidget()) {
    if (Cur->windowHandle() != nullptr) {
      return nullptr;  // the store's pixels go on screen through that window, not the top-level one
    }
  }
  QImage* Target = StoreImageOf(H, At);
  if (Target == nullptr || !H->window()->windowHandle()->isExposed()) {
    return nullptr;  // an unexposed window is painted whole as the desktop exposes it
  }
  Inside = R & H->rect();
  const QRegion Shape = H->mask();
  if (!Inside.isEmpty() &&
      ((!Shape.isEmpty() && !(QRegion(Inside) - Shape).isEmpty()) || CoveredAbove(H, Inside))) {
    return nullptr;
  }
  return Target;
}

// Copies R (the host's coordinates) of the window's image straight into the top-level window's store (see
// StoreFor): the top-level window and the part copied in its coordinates (empty when none of R is on screen);
// false where this cannot be done safely, and then nothing is copied.
bool CopyIntoTopStore(QWidget* H, HWND Wnd, const QRect& R, QWidget*& Top, QRect& InTop) {
  QPoint At;
  QRect Inside;
  QImage* Target = StoreFor(H, R, At, Inside);
  if (Target == nullptr || (!Inside.isEmpty() && !CopyToStore(Wnd, *Target, At, QRegion(Inside)))) {
    return false;
  }
  Top = H->window();
  InTop = Inside.isEmpty() ? QRect() : Inside.translated(At);
  return true;
}

// Puts R (the host's coordinates) of the window's image straight into the top-level window's store and on screen
// (see CopyIntoTopStore); false where this cannot be done safely.
bool PresentAtOnce(THostWidget* H, HWND Wnd, const QRect& R) {
  QWidget* Top = nullptr;
  QRect InTop;
  if (!CopyIntoTopStore(H, Wnd, R, Top, InTop)) {
    return false;
  }
  if (!InTop.isEmpty()) {
    Top->backingStore()->flush(QRegion(InTop), Top->windowHandle(), QPoint());
  }
  return true;
}

}  // namespace

void QtShowWindowImage(HWND Wnd, const TRect& ImageRc, bool AtOnce) {
  auto* B = static_cast<TQtBackend*>(ExistingWindowBackend());
  if (!B) {
    return;
  }
  if (THostWidget* H = B->HostOf(Wnd)) {
    const QRect R(ImageRc.Left, ImageRc.Top, ImageRc.Width(), ImageRc.Height());
    if (!AtOnce) {
      B->ImageDrawn(H, R);
    } else if (!PresentAtOnce(H, Wnd, R)) {
      H->update(R);
    }
  }
}

namespace {

// The desktop overlay: a see-through window above all of the program's windows showing what was drawn on the
// desktop DC (pixels that are not black), such as drag outlines.
class TDesktopOverlay final : public QWidget {
public:
  TDesktopOverlay() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent* E) override {
    std::lock_guard G(Lock());
    PPixels Img = DesktopImage();
    QRect R = E->rect().intersected(QRect(0, 0, Img->Width, Img->Height));
    if (R.isEmpty()) {
      return;
    }
    QImage Part(R.width(), R.height(), QImage::Format_ARGB32);
    for (int Y = 0; Y < R.height(); ++Y) {
      const std::uint32_t* Src = Img->Row(R.top() + Y) + R.left();
      auto* Dst = reinterpret_cast<std::uint32_t*>(Part.scanLine(Y));
      for (int X = 0; X < R.width(); ++X) {
        std::uint32_t Rgb = Src[X] & 0xFFFFFF;
        Dst[X] = Rgb ? (0xFF000000u | Rgb) : 0u;
      }
    }
    QPainter P(this);
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(R.topLeft(), Part);
  }
};

TDesktopOverlay* Overlay = nullptr;

}  // namespace

bool DesktopOverlayVisible() { return Overlay && Overlay->isVisible(); }

void QtShowDesktopImage(const TRect& Rc) {
  if (!ExistingWindowBackend()) {
    return;
  }
  PPixels Img = DesktopImage();
  bool Any = std::any_of(Img->Data.begin(), Img->Data.end(), [](std::uint32_t P) { return (P & 0xFFFFFF) != 0; });
  if (!Overlay) {
    if (!Any) {
      return;
    }
    Overlay = new TDesktopOverlay;
  }
  if (!Any) {
    Overlay->hide();
    return;
  }
  Overlay->setGeometry(0, 0, Img->Width, Img->Height);
  Overlay->show();
  Overlay->update(QRect(Rc.Left, Rc.Top, Rc.Width(), Rc.Height()));
}

void QtSetWindowOpacity(HWND Wnd, double Opacity) {
  auto* B = static_cast<TQtBackend*>(ExistingWindowBackend());
  if (!B) {
    return;
  }
  if (THostWidget* H = B->HostOf(Wnd); H && H->isWindow()) {
    H->setWindowOpacity(Opacity);
  }
}

void QtShowCursor(HCURSOR Cursor) {
  if (!QGuiApplication::instance()) {
    return;
  }
  Qt::CursorShape Shape = Qt::ArrowCursor;
  switch (Cursor) {
    case 0: Shape = Qt::BlankCursor; break;
    case IDC_IBEAM: Shape = Qt::IBeamCursor; break;
    case IDC_WAIT: Shape = Qt::WaitCursor; break;
    case IDC_CROSS: Shape = Qt::CrossCursor; break;
    case IDC_UPARROW: Shape = Qt::UpArrowCursor; break;
    case IDC_SIZENWSE: Shape = Qt::SizeFDiagCursor; break;
    case IDC_SIZENESW: Shape = Qt::SizeBDiagCursor; break;
    case IDC_SIZEWE: Shape = Qt::SizeHorCursor; break;
    case IDC_SIZENS: Shape = Qt::SizeVerCursor; break;
    case IDC_SIZE:
    case IDC_SIZEALL: Shape = Qt::SizeAllCursor; break;
    case IDC_NO: Shape = Qt::ForbiddenCursor; break;
    case IDC_HAND: Shape = Qt::PointingHandCursor; break;
    case IDC_APPSTARTING: Shape = Qt::BusyCursor; break;
    case IDC_HELP: Shape = Qt::WhatsThisCursor; break;
    default: break;
  }
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(Shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(Shape));
  }
}

// The table the layer calls through; registered while the library loads.
const TToolkitGraphics QtGraphics = [] {
  TToolkitGraphics F;
  F.ShowWindowImage = &QtShowWindowImage;
  F.ShowCursor = &QtShowCursor;
  F.ShowDesktopImage = &QtShowDesktopImage;
  F.SetWindowOpacity = &QtSetWindowOpacity;
  F.FontDeleted = &QtFontDeleted;
  F.PolygonMask = &QtPolygonMask;
  F.EllipseMask = &QtEllipseMask;
  F.RoundRectMask = &QtRoundRectMask;
  F.FontInfo = &QtFontInfo;
  F.DrawGlyphs = &QtDrawGlyphs;
  F.DrawCodePoints = &QtDrawCodePoints;
  // Printing goes through the print library, loaded the first time it is needed.
  F.PrinterNames = [] {
    const TQtPrintSupport* Print = QtPrintSupport();
    return Print ? Print->PrinterNames() : std::vector<std::string>();
  };
  F.PrintJobStart = [](const TPrintSettings& Settings) -> void* {
    const TQtPrintSupport* Print = QtPrintSupport();
    return Print ? Print->PrintJobStart(Settings) : nullptr;
  };
  F.PrintJobPage = [](void* Job, const TPrintPage& Page) {
    const TQtPrintSupport* Print = QtPrintSupport();
    return Print != nullptr && Print->PrintJobPage(Job, Page);
  };
  F.PrintJobEnd = [](void* Job, bool Abort) {
    const TQtPrintSupport* Print = QtPrintSupport();
    return Print != nullptr && Print->PrintJobEnd(Job, Abort);
  };
  F.DesktopIcon = &QtDesktopIcon;
  return F;
}();

struct TGraphicsRegistration {
  TGraphicsRegistration() { RegisterToolkitGraphics(&QtGraphics); }
} GraphicsRegistration;

}  // namespace Gdi

int GrabbingHosts = 0;

bool CopyWindowBacking(QWidget* Host, HWND Wnd, const QRegion& Region) {
  QPoint At;
  QImage* Target = GrabbingHosts == 0 && Host->mask().isEmpty() ? Gdi::StoreImageOf(Host, At) : nullptr;
  return Target != nullptr && Gdi::CopyToStore(Wnd, *Target, At, Region);
}

bool CopyImageIntoStore(QWidget* Host, HWND Wnd, const QRect& R, QWidget*& Top, QRect& InTop) {
  return Gdi::CopyIntoTopStore(Host, Wnd, R, Top, InTop);
}

bool ImageMayGoIntoStore(QWidget* Host, const QRect& R) {
  QPoint At;
  QRect Inside;
  return Gdi::StoreFor(Host, R, At, Inside) != nullptr;
}

bool PaintWindowBacking(HWND Wnd, QPainter& P, const QRect& R) {
  std::lock_guard G(Gdi::Lock());
  PPixels Img = Gdi::ExistingBackingImage(Wnd);
  if (!Img || Img->Data.empty()) {
    return false;
  }
  // In bands of a few rows: Qt hands a blend of more rows to a pool of threads, one per core, which the first paint
  // of a window would start (each made while the window waits) to copy what is a megabyte or two.
  constexpr int BandRows = 32;
  const QImage Source = Wrap(*Img);
  for (int Top = R.top(); Top <= R.bottom(); Top += BandRows) {
    const QRect Band(R.left(), Top, R.width(), std::min(BandRows, R.bottom() + 1 - Top));
    P.drawImage(Band.topLeft(), Source, Band);
  }
  return true;
}
