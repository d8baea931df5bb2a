// TMetafile's files: the enhanced metafile format and, with Enhanced false, the placeable Windows metafile.
// An enhanced file holds the recording's own records (solid fills, lines, text runs with their fonts and
// colours, bitmap copies, each with its clip region); a recording with other kinds of drawing, and every placeable
// file, holds one device-independent bitmap copy of what the recording draws at the picture's own size. Reading
// plays the records of either format back into a recording. Every size and offset is checked against the file
// before it is used.
#include "platform/classes/Streams.h"
#include "platform/graphics/MetafileRecording.h"
#include "platform/graphics/Metafiles.h"
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts a TMetafile to and from the bytes of its two file formats. Saving turns each recorded
// call into records through TEmfWriter when the recording allows it, and otherwise renders the
// picture to one bitmap; the file is built in a string and written with a single call. Loading
// reads the stream to its end, picks the format by its key numbers, then either plays the records
// through TEmfPlayer or collects bitmap copies and stretches them onto a canvas. Fields are read
// through Get, which throws EInvalidGraphic instead of reading past the data. The writer keeps one
// object at a time in table entry 1, and the header's handle count and the player's table rely on
// that.
constexpr std::uint32_t EMR_HEADER = 1, EMR_EOF = 14, EMR_STRETCHDIBITS = 81, EMR_SETBKMODE = 18, EMR_SETTEXTALIGN = 22,
                        EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27, EMR_SAVEDC = 33,
                        EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
                        EMR_DELETEOBJECT = 40, EMR_LINETO = 54, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76,
                        EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84;
constexpr std::uint32_t RopPatCopy = 0x00F00021;
constexpr std::uint32_t StockObject = 0x80000000;
// Limits for sizes read from a file. The height limit applies in both directions, because a
// negative lfHeight is meaningful to GDI: it asks for a character height instead of a cell height.
constexpr LONG MaxFontHeight = 2000, MaxPenWidth = 1000;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t META_EOF = 0x0000, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C,
                        META_STRETCHDIB = 0x0F43;
constexpr std::uint32_t RopSrcCopy = 0x00CC0020;
constexpr Integer ScreenDpi = 96;
// Both reading loops throw once they meet this many records (1,048,576), which bounds the work and
// memory a file of tiny records can ask for.
constexpr std::size_t MaxRecords = 1 << 20;

// Does not return, so callers carry on after a failed check without a return of their own.
[[noreturn]] void Invalid(const std::string& Why) { throw EInvalidGraphic("Invalid metafile: " + Why); }

// Appends V's bytes as they lie in memory, so the byte order is the host's and the field width is
// that of T. Callers name T because a deduced type could change the layout: a plain 0 would take
// four bytes where a 16-bit field is meant.
template <class T>
void Put(std::string& Out, T V) {
  Out.append(reinterpret_cast<const char*>(&V), sizeof V);
}

// Overwrites a field that was appended earlier as a placeholder. There is no bounds check: At +
// sizeof V must lie within Out.
template <class T>
void PutAt(std::string& Out, std::size_t At, T V) {
  std::memcpy(Out.data() + At, &V, sizeof V);
}

template <class T>
T Get(const std::string& In, std::size_t At) {
  // Testing At first keeps the subtraction from wrapping below zero. With 10 bytes and At = 8, a
  // four-byte field fails because 4 > 2, while a two-byte field still fits.
  if (At > In.size() || sizeof(T) > In.size() - At) {
    Invalid("it ends inside a record");
  }
  T V;
  // Copied instead of cast, since a field's offset need not be aligned for T.
  std::memcpy(&V, In.data() + At, sizeof V);
  return V;
}

// Reads from the stream's current position until Read returns zero or less, so bytes that follow
// the metafile are consumed as well.
std::string ReadAll(TStream* Stream) {
  std::string S;
  char Buf[65536];
  for (LongInt N; (N = Stream->Read(Buf, sizeof Buf)) > 0;) {
    S.append(Buf, static_cast<std::size_t>(N));
  }
  return S;
}

// The picture's pixels as a packed bitmap: its information header and its rows (24 bits, bottom-up).
struct TDib {
  std::string Info;
  std::string Bits;
};

// Draws the picture on a white 24-bit bitmap, so places the recording leaves untouched come out
// white. The pixels are then obtained by saving that bitmap as a bitmap file in memory and cutting
// the file apart.
TDib RenderDib(TMetafile* Picture, Integer W, Integer H) {
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(W, H);
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect{0, 0, W, H});
  B.Canvas()->StretchDraw(TRect{0, 0, W, H}, Picture);
  TMemoryStream S;
  B.SaveToStream(&S);
  const std::string File(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  // Byte 10 of a bitmap file holds the offset of its rows, and the file header takes the first 14
  // bytes. With an offset of 54, Info receives the 40 bytes from 14 to 53 and Bits the rest.
  const std::uint32_t Offset = Get<std::uint32_t>(File, 10);
  return {File.substr(14, Offset - 14), File.substr(Offset)};
}

// A bitmap from a packed bitmap (information header, colour table, rows), read through the bitmap file reader.
void DecodeDib(const std::string& Info, const std::string& Bits, TBitmap& Bitmap) {
  // 12 bytes is the size of the core header, the smallest one a packed bitmap can begin with.
  if (Info.size() < 12) {
    Invalid("a bitmap header is too short");
  }
  std::string File = "BM";
  Put<std::uint32_t>(File, static_cast<std::uint32_t>(14 + Info.size() + Bits.size()));
  Put<std::uint32_t>(File, 0);
  // The rows start right after Info, so the caller must have put the header, masks and colour
  // table in Info and nothing but rows in Bits. A 40-byte Info gives an offset of 54.
  Put<std::uint32_t>(File, static_cast<std::uint32_t>(14 + Info.size()));
  File += Info;
  File += Bits;
  TMemoryStream S;
  S.Write(File.data(), static_cast<LongInt>(File.size()));
  S.SetPosition(0);
  // Failures of the bitmap reader are turned into the same EInvalidGraphic message, so callers of
  // the metafile reader need not know that another format was involved.
  try {
    Bitmap.LoadFromStream(&S);
  } catch (const EInvalidGraphic&) {
    Invalid("a bitmap copy holds no valid bitmap");
  } catch (const std::exception&) {
    Invalid("a bitmap copy holds no valid bitmap");
  }
}

// Where the rows of a packed bitmap begin: after its header, its colour masks and its colour table.
std::size_t PackedRowsOffset(const std::string& Dib) {
  const std::uint32_t HeaderSize = Get<std::uint32_t>(Dib, 0);
  // Summed in 64 bits: ClrUsed comes from the file and four times a large value would wrap in 32
  // bits, letting a huge colour table pass the size check below.
  std::uint64_t Offset = HeaderSize;
  if (HeaderSize == 12) {
    const std::uint16_t BitCount = Get<std::uint16_t>(Dib, 10);
    // A core header is followed by three-byte colours and always a full table: 8 bits a pixel
    // gives 768 bytes, so the rows begin at 780. Above 8 bits there is no table.
    Offset += BitCount <= 8 ? 3ull << BitCount : 0;
  } else if (HeaderSize >= 40) {
    const std::uint16_t BitCount = Get<std::uint16_t>(Dib, 14);
    const std::uint32_t Compression = Get<std::uint32_t>(Dib, 16);
    const std::uint32_t ClrUsed = Get<std::uint32_t>(Dib, 32);
    // With compression 3 (bit fields) three four-byte masks follow a 40-byte header. Longer
    // headers hold the masks inside themselves, so nothing is added for them.
    if (Compression == 3 && HeaderSize == 40) {
      Offset += 12;
    }
    if (BitCount <= 8) {
      // ClrUsed of zero means a full table. At 8 bits that is 256 colours of four bytes, placing
      // the rows at 40 + 1024 = 1064; with ClrUsed = 16 they begin at 104.
      Offset += 4ull * (ClrUsed != 0 ? ClrUsed : 1ull << BitCount);
    }
  } else {
    Invalid("a bitmap header is neither a core nor an information header");
  }
  if (Offset > Dib.size()) {
    Invalid("a bitmap's colour table does not fit its record");
  }
  return static_cast<std::size_t>(Offset);
}

std::string BytesOf(const std::string& In, std::size_t At, std::size_t Count) {
  if (At > In.size() || Count > In.size() - At) {
    Invalid("a bitmap copy points outside its record");
  }
  return In.substr(At, Count);
}

// Pixels as a packed 32-bit bitmap: its information header and its rows (bottom-up).
TDib PixelsDib(const TPixels& P) {
  TDib D;
  Put<std::uint32_t>(D.Info, 40);
  Put<std::int32_t>(D.Info, P.Width);
  Put<std::int32_t>(D.Info, P.Height);
  Put<std::uint16_t>(D.Info, 1);
  Put<std::uint16_t>(D.Info, 32);
  Put<std::uint32_t>(D.Info, 0);
  Put<std::uint32_t>(D.Info, static_cast<std::uint32_t>(P.Width) * static_cast<std::uint32_t>(P.Height) * 4);
  for (int I = 0; I < 4; ++I) {
    Put<std::uint32_t>(D.Info, 0);
  }
  D.Bits.reserve(static_cast<std::size_t>(P.Width) * static_cast<std::size_t>(P.Height) * 4);
  for (int Y = P.Height - 1; Y >= 0; --Y) {
    for (int X = 0; X < P.Width; ++X) {
      // The top byte is forced to 255, so a pixel of 0x00123456 is stored as 0xFF123456 whatever
      // the source held there.
      Put<std::uint32_t>(D.Bits, P.Row(Y)[X] | 0xFF000000u);
    }
  }
  return D;
}

// The records of an enhanced file, in order, counted.
class TEmfWriter {
public:
  std::string Out;
  // Counts the records made by this class; SaveToStream adds two for the header and the end
  // record, which it writes itself.
  std::uint32_t Count = 0;

  // Writes a record made of four-byte values alone. The size field includes the type and size
  // fields themselves, so two values make a record of 16 bytes.
  void Record(std::uint32_t Type, std::initializer_list<std::uint32_t> Values) {
    Put<std::uint32_t>(Out, Type);
    Put<std::uint32_t>(Out, static_cast<std::uint32_t>(8 + 4 * Values.size()));
    for (std::uint32_t V : Values) {
      Put<std::uint32_t>(Out, V);
    }
    ++Count;
  }
  // A record whose fixed part is Head (after type and size) followed by Tail, padded to four bytes.
  void Record(std::uint32_t Type, const std::string& Head, const std::string& Tail = {}) {
    std::string Body = Head + Tail;
    // The outer remainder turns a padding of 4 into 0 when the body already fits: 5 bytes gain 3,
    // 8 bytes gain none. The size written below includes the padding, because a reader steps from
    // record to record by it.
    Body.append((4 - Body.size() % 4) % 4, '\0');
    Put<std::uint32_t>(Out, Type);
    Put<std::uint32_t>(Out, static_cast<std::uint32_t>(8 + Body.size()));
    Out += Body;
    ++Count;
  }
  static std::uint32_t U(LONG V) { return static_cast<std::uint32_t>(V); }

  // Writes a region header of 32 bytes (its size, type, rectangle count, byte count and bounding
  // rectangle) followed by the rectangles. An empty region still writes that header with a count
  // of 0, which the player reads as clipping everything away, unlike a record with no region data,
  // which removes the clipping.
  void Clip(const TRegionData& Region) {
    std::string Data;
    const auto& Rects = Region.Rects();
    Put<std::uint32_t>(Data, 32);
    Put<std::uint32_t>(Data, 1);  // RDH_RECTANGLES
    Put<std::uint32_t>(Data, static_cast<std::uint32_t>(Rects.size()));
    Put<std::uint32_t>(Data, static_cast<std::uint32_t>(Rects.size() * 16));
    TRect Bound = Rects.empty() ? TRect{} : Rects.front();
    for (const TRect& R : Rects) {
      Bound = Rect(std::min(Bound.Left, R.Left), std::min(Bound.Top, R.Top), std::max(Bound.Right, R.Right),
                   std::max(Bound.Bottom, R.Bottom));
    }
    for (const TRect& R : std::vector<TRect>{Bound}) {
      for (LONG V : {R.Left, R.Top, R.Right, R.Bottom}) {
        Put<std::int32_t>(Data, V);
      }
    }
    for (const TRect& R : Rects) {
      for (LONG V : {R.Left, R.Top, R.Right, R.Bottom}) {
        Put<std::int32_t>(Data, V);
      }
    }
    std::string Head;
    Put<std::uint32_t>(Head, static_cast<std::uint32_t>(Data.size()));
    Put<std::uint32_t>(Head, RGN_COPY);
    Record(EMR_EXTSELECTCLIPRGN, Head, Data);
  }

  // Creates the font as object 1. The body is the index (4 bytes), five longs (20), eight single
  // bytes (8) and 32 two-byte name characters (64), making a record of 104 bytes, the least FontOf
  // accepts.
  void Font(const LOGFONT& F) {
    std::string Head;
    Put<std::uint32_t>(Head, 1);
    for (LONG V : {F.lfHeight, F.lfWidth, F.lfEscapement, F.lfOrientation, F.lfWeight}) {
      Put<std::int32_t>(Head, V);
    }
    for (BYTE B : {F.lfItalic, F.lfUnderline, F.lfStrikeOut, F.lfCharSet, F.lfOutPrecision, F.lfClipPrecision,
                   F.lfQuality, F.lfPitchAndFamily}) {
      Head += static_cast<char>(B);
    }
    for (std::size_t I = 0; I < LF_FACESIZE; ++I) {
      const auto C = static_cast<unsigned char>(F.lfFaceName[I]);
      Put<std::uint16_t>(Head, C == 0 ? 0 : static_cast<std::uint16_t>(Cp1252ToUnicode(C)));
    }
    Record(EMR_EXTCREATEFONTINDIRECTW, Head);
  }

  void Text(const Gdi::TRecordedState& S, const TRecordForm& F) {
    Font(S.Font);
    Record(EMR_SELECTOBJECT, {1});
    Record(EMR_SETTEXTCOLOR, {S.TextColor});
    Record(EMR_SETBKCOLOR, {S.BkColor});
    Record(EMR_SETBKMODE, {static_cast<std::uint32_t>(S.BkMode)});
    Record(EMR_SETTEXTALIGN, {S.TextAlign});
    const auto N = static_cast<std::uint32_t>(F.Text.size());
    // Offsets count from the start of the record: 8 bytes of type and size and 68 of fixed fields
    // put the characters at 76. They are padded to four bytes so the advances start aligned: three
    // characters take 6 bytes, rounded to 8, and DxAt is 84.
    const std::uint32_t StringAt = 76, DxAt = StringAt + (N * 2 + 3) / 4 * 4;
    std::string Head;
    for (LONG V : {F.Rect.Left, F.Rect.Top, F.Rect.Right, F.Rect.Bottom}) {
      Put<std::int32_t>(Head, V);  // bounds (informative)
    }
    Put<std::uint32_t>(Head, 1);  // GM_COMPATIBLE
    Put<float>(Head, 1.0f);
    Put<float>(Head, 1.0f);
    Put<std::int32_t>(Head, F.From.X);
    Put<std::int32_t>(Head, F.From.Y);
    Put<std::uint32_t>(Head, N);
    Put<std::uint32_t>(Head, StringAt);
    // Opaque and clipped both refer to the rectangle. Without one they are dropped, since the
    // zeros written in its place would otherwise be taken for a real, empty rectangle.
    Put<std::uint32_t>(Head, F.HasRect ? F.Options : F.Options & ~static_cast<UINT>(ETO_OPAQUE | ETO_CLIPPED));
    const TRect R = F.HasRect ? F.Rect : TRect{};
    for (LONG V : {R.Left, R.Top, R.Right, R.Bottom}) {
      Put<std::int32_t>(Head, V);
    }
    Put<std::uint32_t>(Head, DxAt);
    std::string Tail;
    for (char C : F.Text) {
      Put<std::uint16_t>(Tail, static_cast<std::uint16_t>(Cp1252ToUnicode(static_cast<unsigned char>(C))));
    }
    Tail.append(DxAt - StringAt - Tail.size(), '\0');
    for (std::uint32_t I = 0; I < N; ++I) {
      Put<std::int32_t>(Tail, I < F.Advances.size() ? F.Advances[I] : 0);
    }
    Record(EMR_EXTTEXTOUTW, Head, Tail);
  }

  // Writes a stretched copy of a whole bitmap onto Dest. The bounds at the front are inclusive,
  // hence the - 1, while the size at the end is the full width and height. The fixed part is 80
  // bytes with type and size, so a 40-byte Info lies at 80 and the rows at 120.
  void Bits(const TRect& Dest, const TDib& Dib, std::uint32_t Rop, std::int32_t SrcW, std::int32_t SrcH) {
    const std::uint32_t Fixed = 80;
    std::string Head;
    for (LONG V : {Dest.Left, Dest.Top, Dest.Right - 1, Dest.Bottom - 1, Dest.Left, Dest.Top, LONG{0}, LONG{0}}) {
      Put<std::int32_t>(Head, V);
    }
    Put<std::int32_t>(Head, SrcW);
    Put<std::int32_t>(Head, SrcH);
    Put<std::uint32_t>(Head, Fixed);
    Put<std::uint32_t>(Head, static_cast<std::uint32_t>(Dib.Info.size()));
    Put<std::uint32_t>(Head, static_cast<std::uint32_t>(Fixed + Dib.Info.size()));
    Put<std::uint32_t>(Head, static_cast<std::uint32_t>(Dib.Bits.size()));
    Put<std::uint32_t>(Head, 0);  // DIB_RGB_COLORS
    Put<std::uint32_t>(Head, Rop);
    Put<std::int32_t>(Head, Dest.Width());
    Put<std::int32_t>(Head, Dest.Height());
    Record(EMR_STRETCHDIBITS, Head, Dib.Info + Dib.Bits);
  }

  // One recorded call: its state around it, saved and restored.
  void Item(const Gdi::TRecordedState& S, const TRecordForm& F) {
    // Saving here and restoring at the end makes each item start from the same DC state, so a clip
    // region, pen or text colour set for one call does not reach the next.
    Record(EMR_SAVEDC, std::initializer_list<std::uint32_t>{});
    if (S.Clip) {
      Clip(*S.Clip);
    }
    bool Object = false;
    switch (F.Kind) {
      case TRecordForm::rfFill: {
        Record(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, F.Color, 0});
        Record(EMR_SELECTOBJECT, {1});
        std::string Head;
        for (LONG V : {F.Rect.Left, F.Rect.Top, F.Rect.Right - 1, F.Rect.Bottom - 1, F.Rect.Left, F.Rect.Top,
                       F.Rect.Width(), F.Rect.Height()}) {
          Put<std::int32_t>(Head, V);
        }
        Put<std::uint32_t>(Head, RopPatCopy);
        // These zeros bring the record to exactly 100 bytes, the minimum Play demands for a block
        // transfer. They also leave the bitmap header size at offset 88 zero, by which Play
        // recognises a fill without a source.
        Head.append(8 + 24 + 4 + 4 + 16, '\0');  // no source: position, transform, colour, usage, bitmap
        Record(EMR_BITBLT, Head);
        Object = true;
        break;
      }
      case TRecordForm::rfLine:
        Record(EMR_CREATEPEN, {1, S.NullPen ? static_cast<std::uint32_t>(PS_NULL) : S.Pen.lopnStyle,
                               U(S.Pen.lopnWidth.X), U(S.Pen.lopnWidth.Y), S.Pen.lopnColor});
        Record(EMR_SELECTOBJECT, {1});
        Record(EMR_MOVETOEX, {U(F.From.X), U(F.From.Y)});
        Record(EMR_LINETO, {U(F.To.X), U(F.To.Y)});
        Object = true;
        break;
      case TRecordForm::rfText:
        Text(S, F);
        Object = true;
        break;
      case TRecordForm::rfBits: Bits(F.Rect, PixelsDib(*F.Bits), F.Rop, F.Bits->Width, F.Bits->Height); break;
    }
    // Restoring comes before deleting: it deselects the object, and GDI objects must not be
    // deleted while selected. Entry 1 is then free for the next item. A bitmap copy creates no
    // object and so writes no delete record.
    Record(EMR_RESTOREDC, {static_cast<std::uint32_t>(-1)});
    if (Object) {
      Record(EMR_DELETEOBJECT, {1});
    }
  }
};

// Plays the records of an enhanced file into a recording canvas: the objects it creates live in a table of the
// size its header gives; records of other kinds are skipped.
class TEmfPlayer {
public:
  // The canvas DC is borrowed. The table has at least one entry, and because entry 0 is not handed
  // out, a count of 2 leaves exactly one usable object. AOrigin is the upper-left corner of the
  // file's bounds; drawing coordinates have it subtracted so that the picture starts at 0, 0.
  TEmfPlayer(HDC ADC, std::size_t Handles, TPoint AOrigin)
      : DC(ADC), Objects(std::max<std::size_t>(Handles, 1)), Origin(AOrigin) {}
  // Frees objects the file created without a matching delete record, also when a bad record ends
  // playing with an exception.
  ~TEmfPlayer() {
    for (HGDIOBJ& O : Objects) {
      if (O != 0) {
        DeleteObject(O);
      }
    }
  }
  // The player owns the handles in its table, and a copy would delete them a second time.
  TEmfPlayer(const TEmfPlayer&) = delete;
  TEmfPlayer& operator=(const TEmfPlayer&) = delete;

  void Play(std::uint32_t Type, const std::string& Rec) {
    const auto U = [&Rec](std::size_t At) { return Get<std::uint32_t>(Rec, At); };
    const auto I = [&Rec](std::size_t At) { return Coordinate(Get<std::int32_t>(Rec, At)); };
    switch (Type) {
      case EMR_SAVEDC: SaveDC(DC); break;
      // Restoring is always relative: zero and positive levels become -1, the most recent save.
      case EMR_RESTOREDC: RestoreDC(DC, std::clamp(I(8), -1000, -1)); break;
      case EMR_SETBKMODE: SetBkMode(DC, U(8) == TRANSPARENT ? TRANSPARENT : OPAQUE); break;
      // Without TA_UPDATECP text is placed at the point its record gives; with it GDI would use
      // the current position instead.
      case EMR_SETTEXTALIGN: SetTextAlign(DC, U(8) & ~static_cast<UINT>(TA_UPDATECP)); break;
      case EMR_SETTEXTCOLOR: SetTextColor(DC, U(8) & 0xFFFFFF); break;
      case EMR_SETBKCOLOR: SetBkColor(DC, U(8) & 0xFFFFFF); break;
      case EMR_MOVETOEX: MoveToEx(DC, I(8) - Origin.X, I(12) - Origin.Y, nullptr); break;
      case EMR_LINETO: LineTo(DC, I(8) - Origin.X, I(12) - Origin.Y); break;
      case EMR_CREATEBRUSHINDIRECT:
        // Brushes other than the null brush become solid ones of their colour, whatever their
        // style. The mask keeps the red, green and blue bytes.
        Put(U(8), U(12) == BS_NULL ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(U(16) & 0xFFFFFF));
        break;
      case EMR_CREATEPEN: {
        LOGPEN P;
        P.lopnStyle = U(12) & PS_STYLE_MASK;
        P.lopnWidth.X = std::clamp<LONG>(I(16), 0, MaxPenWidth);
        P.lopnColor = U(24) & 0xFFFFFF;
        Put(U(8), CreatePenIndirect(&P));
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        const LOGFONT F = FontOf(Rec);
        Put(U(8), CreateFontIndirect(&F));
        break;
      }
      case EMR_SELECTOBJECT: {
        const std::uint32_t H = U(8);
        HGDIOBJ O = 0;
        // The high bit marks a stock object and the remaining bits are its number: 0x80000005 asks
        // for GetStockObject(5). Other values index the table, where an empty or unknown entry
        // selects nothing.
        if (H & StockObject) {
          O = GetStockObject(static_cast<int>(H & ~StockObject));
        } else if (HGDIOBJ* Own = Slot(H)) {
          O = *Own;
        }
        if (O != 0) {
          SelectObject(DC, O);
          if (GetObjectType(O) == OBJ_BRUSH) {
            Brush = O;
          }
        }
        break;
      }
      case EMR_DELETEOBJECT:
        if (HGDIOBJ* O = Slot(U(8)); O != nullptr && *O != 0) {
          Forget(*O);
        }
        break;
      case EMR_EXTSELECTCLIPRGN: Clip(Rec); break;
      case EMR_BITBLT:
        if (Rec.size() < 100) {
          Invalid("a block transfer is too short");
        }
        // Plays transfers that carry no bitmap; those that do are passed over. The file gives a
        // position and a size, so right and bottom are sums, and the origin is subtracted from the
        // position but not from the size.
        if (U(88) == 0) {
          Fill(TRect{I(24) - Origin.X, I(28) - Origin.Y, I(24) - Origin.X + I(32), I(28) - Origin.Y + I(36)}, U(40));
        }
        break;
      case EMR_STRETCHDIBITS: Bits(Rec); break;
      case EMR_EXTTEXTOUTW: Text(Rec); break;
      default: break;
    }
  }

private:
  // Coordinates and sizes stay within a range that scaling cannot overflow.
  static int Coordinate(std::int32_t V) { return std::clamp<std::int32_t>(V, -(1 << 20), 1 << 20); }
  // The table entry of an object index, or null for an index outside the table.
  HGDIOBJ* Slot(std::uint32_t Index) { return Index == 0 || Index >= Objects.size() ? nullptr : &Objects[Index]; }
  // Takes ownership of Made. An index outside the table deletes it at once, as nothing else would
  // free it, and an occupied entry has its old object deleted first.
  void Put(std::uint32_t Index, HGDIOBJ Made) {
    HGDIOBJ* O = Slot(Index);
    if (O == nullptr) {
      DeleteObject(Made);
      return;
    }
    if (*O != 0) {
      Forget(*O);
    }
    *O = Made;
  }
  // Takes the table entry by reference so that it is zeroed too. Clearing Brush first keeps Fill
  // from using a deleted handle.
  void Forget(HGDIOBJ& O) {
    if (Brush == O) {
      Brush = 0;
    }
    DeleteObject(O);
    O = 0;
  }
  static LOGFONT FontOf(const std::string& Rec) {
    if (Rec.size() < 104) {
      Invalid("a font is too short");
    }
    LOGFONT F;
    F.lfHeight = std::clamp<LONG>(Get<std::int32_t>(Rec, 12), -MaxFontHeight, MaxFontHeight);
    F.lfWidth = std::clamp<LONG>(Get<std::int32_t>(Rec, 16), 0, MaxFontHeight);
    // Angles are in tenths of a degree and the remainder keeps their sign: 4500 becomes 900 and
    // -900 stays as it is.
    F.lfEscapement = Get<std::int32_t>(Rec, 20) % 3600;
    F.lfOrientation = Get<std::int32_t>(Rec, 24) % 3600;
    F.lfWeight = std::clamp<LONG>(Get<std::int32_t>(Rec, 28), 0, 1000);
    F.lfItalic = Get<BYTE>(Rec, 32) != 0;
    F.lfUnderline = Get<BYTE>(Rec, 33) != 0;
    F.lfStrikeOut = Get<BYTE>(Rec, 34) != 0;
    F.lfCharSet = Get<BYTE>(Rec, 35);
    F.lfOutPrecision = Get<BYTE>(Rec, 36);
    F.lfClipPrecision = Get<BYTE>(Rec, 37);
    F.lfQuality = Get<BYTE>(Rec, 38);
    F.lfPitchAndFamily = Get<BYTE>(Rec, 39);
    // Stops one short of LF_FACESIZE to leave room for the terminating zero. Characters with no
    // code page 1252 equivalent become question marks.
    for (std::size_t I = 0; I + 1 < LF_FACESIZE; ++I) {
      const std::uint16_t C = Get<std::uint16_t>(Rec, 40 + 2 * I);
      if (C == 0) {
        break;
      }
      const int B = UnicodeToCp1252(C);
      F.lfFaceName[I] = static_cast<char>(B < 0 ? '?' : B);
    }
    return F;
  }
  void Clip(const std::string& Rec) {
    const std::uint32_t Bytes = Get<std::uint32_t>(Rec, 8);
    const std::uint32_t Mode = Get<std::uint32_t>(Rec, 12);
    if (Bytes == 0) {
      ExtSelectClipRgn(DC, 0, RGN_COPY);
      return;
    }
    const std::uint32_t HeadSize = Get<std::uint32_t>(Rec, 16);
    const std::uint32_t N = Get<std::uint32_t>(Rec, 24);
    // The order of the tests matters: HeadSize is known not to exceed Bytes before the last test
    // subtracts it. With 64 bytes of data and a 32-byte header, at most two 16-byte rectangles
    // fit.
    if (HeadSize < 32 || Bytes > Rec.size() - 16 || HeadSize > Bytes || N > (Bytes - HeadSize) / 16) {
      Invalid("a clip region does not fit its record");
    }
    // Starts empty and grows by union, so a record with no rectangles yields a region that clips
    // everything away.
    HRGN Region = CreateRectRgn(0, 0, 0, 0);
    for (std::uint32_t K = 0; K < N; ++K) {
      const std::size_t At = 16 + HeadSize + 16 * static_cast<std::size_t>(K);
      const auto V = [&](std::size_t Off) { return Coordinate(Get<std::int32_t>(Rec, At + Off)); };
      HRGN Part = CreateRectRgn(V(0) - Origin.X, V(4) - Origin.Y, V(8) - Origin.X, V(12) - Origin.Y);
      CombineRgn(Region, Region, Part, RGN_OR);
      DeleteObject(Part);
    }
    // An unknown mode counts as replacing the clip region. GDI uses a copy of the region, so the
    // original still has to be deleted here.
    ExtSelectClipRgn(DC, Region, Mode >= RGN_AND && Mode <= RGN_COPY ? static_cast<int>(Mode) : RGN_COPY);
    DeleteObject(Region);
  }
  // A plain pattern copy goes through FillRect with the remembered brush. Other raster operations,
  // or a fill with no remembered brush, use PatBlt and whatever brush the DC has selected.
  void Fill(const TRect& R, std::uint32_t Rop) {
    if (Rop == RopPatCopy && Brush != 0) {
      FillRect(DC, &R, static_cast<HBRUSH>(Brush));
    } else {
      PatBlt(DC, R.Left, R.Top, R.Width(), R.Height(), Rop);
    }
  }
  void Bits(const std::string& Rec) {
    if (Rec.size() < 80) {
      Invalid("a bitmap copy is too short");
    }
    const auto I = [&Rec](std::size_t At) { return Coordinate(Get<std::int32_t>(Rec, At)); };
    TBitmap B;
    DecodeDib(BytesOf(Rec, Get<std::uint32_t>(Rec, 48), Get<std::uint32_t>(Rec, 52)),
              BytesOf(Rec, Get<std::uint32_t>(Rec, 56), Get<std::uint32_t>(Rec, 60)), B);
    const std::uint32_t Rop = Get<std::uint32_t>(Rec, 68);
    // The source is a part of the bitmap the record carries.
    const int SrcX = std::clamp(I(32), 0, B.Width()), SrcY = std::clamp(I(36), 0, B.Height());
    // A negative size mirrors the copy, so the part may extend to either side of the start but not
    // leave the bitmap. For a width of 10 and SrcX = 4, SrcW is kept between -4 and 6.
    const int SrcW = std::clamp(I(40), -SrcX, B.Width() - SrcX), SrcH = std::clamp(I(44), -SrcY, B.Height() - SrcY);
    StretchBlt(DC, I(24) - Origin.X, I(28) - Origin.Y, I(72), I(76), B.Canvas()->Handle(), SrcX, SrcY, SrcW, SrcH, Rop);
  }
  void Text(const std::string& Rec) {
    if (Rec.size() < 76) {
      Invalid("a text run is too short");
    }
    const std::uint32_t N = Get<std::uint32_t>(Rec, 44);
    const std::uint32_t StringAt = Get<std::uint32_t>(Rec, 48);
    const std::uint32_t DxAt = Get<std::uint32_t>(Rec, 72);
    // Characters take two bytes each, so a larger count cannot be genuine. Rejecting it here also
    // keeps the 32-bit products 2 * K and 4 * K below from wrapping.
    if (N > Rec.size() / 2) {
      Invalid("a text run is longer than its record");
    }
    std::string Text;
    for (std::uint32_t K = 0; K < N; ++K) {
      const int B = UnicodeToCp1252(Get<std::uint16_t>(Rec, static_cast<std::size_t>(StringAt) + 2 * K));
      Text += static_cast<char>(B < 0 ? '?' : B);
    }
    std::vector<int> Dx;
    // An offset of zero means the record has no advances; a null pointer is then passed and the
    // font's own widths space the text.
    if (DxAt != 0) {
      for (std::uint32_t K = 0; K < N; ++K) {
        Dx.push_back(std::clamp(Get<std::int32_t>(Rec, static_cast<std::size_t>(DxAt) + 4 * K), -32768, 32767));
      }
    }
    // Other option bits are dropped. The rectangle is handed on just when one of these two needs
    // it.
    const UINT Options = Get<std::uint32_t>(Rec, 52) & (ETO_OPAQUE | ETO_CLIPPED);
    const auto C = [&Rec](std::size_t At) { return Coordinate(Get<std::int32_t>(Rec, At)); };
    const TRect R{C(56) - Origin.X, C(60) - Origin.Y, C(64) - Origin.X, C(68) - Origin.Y};
    ExtTextOut(DC, C(36) - Origin.X, C(40) - Origin.Y, Options, Options != 0 ? &R : nullptr, Text.data(), N,
               Dx.empty() ? nullptr : Dx.data());
  }

  HDC DC;
  std::vector<HGDIOBJ> Objects;
  TPoint Origin;
  // The brush last selected by a record, kept for Fill. It is not owned here: it belongs to the
  // table or is a stock object.
  HGDIOBJ Brush = 0;
};

// A bitmap copy from a placeable file, held back until the whole file has been read. Bitmap is
// borrowed from the list of unique pointers in LoadFromStream, whose targets stay put while that
// list grows.
struct TCopy {
  TRect Dest;
  TBitmap* Bitmap;
};

// Whether every call of a recording has a form a record can hold.
bool AllRecordable(const TRecording* R) {
  // A missing recording is not recordable and is saved as a bitmap. An empty one is, and its
  // enhanced file holds just the header and the end record.
  return R != nullptr && std::all_of(R->Forms.begin(), R->Forms.end(), [](const auto& F) { return F != nullptr; }) &&
         R->Forms.size() == R->Items.size();
}

}  // namespace

void TMetafile::SaveToStream(TStream* Stream) {
  // An empty picture is saved as one pixel in that direction, since a bitmap and inclusive bounds
  // cannot express a size of zero.
  const Integer W = std::max<Integer>(FWidth, 1), H = std::max<Integer>(FHeight, 1);
  const bool Records = Enhanced && AllRecordable(FRecording.get());
  const TDib Dib = Records ? TDib{} : RenderDib(this, W, H);
  std::string Out;
  if (Enhanced) {
    // The header: bounds in pixels, frame in hundredths of millimetres, a 96-dpi reference device.
    const auto Hundredths = [](Integer Px) { return static_cast<std::int32_t>(Px * 2540 / ScreenDpi); };
    Put<std::uint32_t>(Out, EMR_HEADER);
    Put<std::uint32_t>(Out, 88);
    // Both rectangles are inclusive. A width of 192 pixels gives bounds 0 to 191 and, at 96 to the
    // inch, 192 * 2540 / 96 = 5080 hundredths, so a frame of 0 to 5079.
    for (std::int32_t V : {0, 0, W - 1, H - 1, 0, 0, Hundredths(W) - 1, Hundredths(H) - 1}) {
      Put<std::int32_t>(Out, V);
    }
    Put<std::uint32_t>(Out, EmfSignature);
    Put<std::uint32_t>(Out, 0x10000);
    Put<std::uint32_t>(Out, 0);  // whole size, filled in below
    Put<std::uint32_t>(Out, 3);  // records, filled in below
    Put<std::uint16_t>(Out, 2);  // handles: the metafile itself and one object at a time
    Put<std::uint16_t>(Out, 0);
    Put<std::uint32_t>(Out, 0);  // no description
    Put<std::uint32_t>(Out, 0);
    Put<std::uint32_t>(Out, 0);  // no palette
    // The reference device in pixels and then in millimetres: 1920 * 254 / 960 = 508, and 1080
    // gives 285 after the division drops the fraction.
    for (std::int32_t V : {1920, 1080, 1920 * 254 / (ScreenDpi * 10), 1080 * 254 / (ScreenDpi * 10)}) {
      Put<std::int32_t>(Out, V);
    }
    TEmfWriter Body;
    if (Records) {
      for (std::size_t I = 0; I < FRecording->Items.size(); ++I) {
        Body.Item(FRecording->Items[I].first, *FRecording->Forms[I]);
      }
    } else {
      Body.Bits(TRect{0, 0, W, H}, Dib, RopSrcCopy, W, H);
    }
    Out += Body.Out;
    // The end.
    for (std::uint32_t V : {EMR_EOF, 20u, 0u, 16u, 20u}) {
      Put<std::uint32_t>(Out, V);
    }
    PutAt<std::uint32_t>(Out, 48, static_cast<std::uint32_t>(Out.size()));
    // Adds the header and the end record. A recording of one unclipped fill writes six records
    // (save, create, select, fill, restore, delete), so the file counts 8.
    PutAt<std::uint32_t>(Out, 52, Body.Count + 2);
  } else {
    // The placeable header (96 units an inch, so one unit is one pixel) with its checksum.
    std::string Head;
    Put<std::uint32_t>(Head, PlaceableKey);
    Put<std::uint16_t>(Head, 0);
    for (std::int16_t V :
         {std::int16_t(0), std::int16_t(0), static_cast<std::int16_t>(W), static_cast<std::int16_t>(H)}) {
      Put<std::int16_t>(Head, V);
    }
    Put<std::uint16_t>(Head, static_cast<std::uint16_t>(ScreenDpi));
    Put<std::uint32_t>(Head, 0);
    std::uint16_t Sum = 0;
    // The checksum is the exclusive or of the ten 16-bit words written so far. It is stored last
    // and completes the 22-byte header.
    for (std::size_t I = 0; I < 20; I += 2) {
      Sum ^= Get<std::uint16_t>(Head, I);
    }
    Put<std::uint16_t>(Head, Sum);
    // The metafile: header, window origin and extent, the bitmap copy, the end.
    std::string Body;
    Put<std::uint16_t>(Body, 1);
    Put<std::uint16_t>(Body, 9);
    Put<std::uint16_t>(Body, 0x300);
    Put<std::uint32_t>(Body, 0);  // size in words, below
    Put<std::uint16_t>(Body, 0);
    Put<std::uint32_t>(Body, 0);  // largest record, below
    Put<std::uint16_t>(Body, 0);
    // Sizes are in 16-bit words and include the three words of size and function, so two 16-bit
    // parameters make a record of 5. Params must have an even number of bytes. The size is
    // returned because the header has to name the largest record.
    const auto Record = [&Body](std::uint16_t Function, const std::string& Params) {
      Put<std::uint32_t>(Body, static_cast<std::uint32_t>(3 + Params.size() / 2));
      Put<std::uint16_t>(Body, Function);
      Body += Params;
      return static_cast<std::uint32_t>(3 + Params.size() / 2);
    };
    std::string P;
    Put<std::int16_t>(P, 0);
    Put<std::int16_t>(P, 0);
    Record(META_SETWINDOWORG, P);
    P.clear();
    // Parameters of these records run in reverse, with the vertical value before the horizontal
    // one. The bitmap copy below follows the same order: source height, width, y and x, then the
    // same four for the destination.
    Put<std::int16_t>(P, static_cast<std::int16_t>(H));
    Put<std::int16_t>(P, static_cast<std::int16_t>(W));
    Record(META_SETWINDOWEXT, P);
    P.clear();
    Put<std::uint32_t>(P, RopSrcCopy);
    Put<std::uint16_t>(P, 0);
    for (Integer V : {H, W, 0, 0, H, W, 0, 0}) {
      Put<std::int16_t>(P, static_cast<std::int16_t>(V));
    }
    P += Dib.Info;
    P += Dib.Bits;
    if (P.size() % 2 != 0) {
      P += '\0';
    }
    // The bitmap copy is the largest record by construction, as the others take 5, 5 and 3 words.
    const std::uint32_t Largest = Record(META_STRETCHDIB, P);
    Record(META_EOF, {});
    // The size excludes the 22-byte placeable header, which is why Body is kept apart from Head
    // until both fields are filled in.
    PutAt<std::uint32_t>(Body, 6, static_cast<std::uint32_t>(Body.size() / 2));
    PutAt<std::uint32_t>(Body, 12, Largest);
    Out = Head + Body;
  }
  Stream->Write(Out.data(), static_cast<LongInt>(Out.size()));
}

void TMetafile::LoadFromStream(TStream* Stream) {
  const std::string In = ReadAll(Stream);
  std::vector<std::unique_ptr<TBitmap>> Bitmaps;
  std::vector<TCopy> Copies;
  Integer W = 0, H = 0;
  bool IsEnhanced = false;
  const auto AddCopy = [&](const TRect& Dest, const std::string& Info, const std::string& Bits) {
    auto B = std::make_unique<TBitmap>();
    DecodeDib(Info, Bits, *B);
    Copies.push_back({Dest, B.get()});
    Bitmaps.push_back(std::move(B));
  };
  // The size is tested before offset 40 is read; otherwise Get would throw on a short file instead
  // of letting the placeable test below have its turn.
  if (In.size() >= 8 && Get<std::uint32_t>(In, 0) == EMR_HEADER && In.size() >= 88 &&
      Get<std::uint32_t>(In, 40) == EmfSignature) {
    IsEnhanced = true;
    const std::int32_t L = Get<std::int32_t>(In, 8), T = Get<std::int32_t>(In, 12);
    const std::int32_t R = Get<std::int32_t>(In, 16), B = Get<std::int32_t>(In, 20);
    // The differences are taken in 64 bits because two arbitrary 32-bit bounds could overflow.
    // Bounds are inclusive, so equal ones are valid and mean one pixel, and the largest side
    // allowed is 32768.
    if (R < L || B < T || static_cast<std::int64_t>(R) - L >= 32768 || static_cast<std::int64_t>(B) - T >= 32768) {
      Invalid("its bounds are empty or too large");
    }
    W = R - L + 1;
    H = B - T + 1;
    const std::size_t Handles = Get<std::uint16_t>(In, 56);
    std::vector<std::pair<std::uint32_t, std::string>> Records;
    std::size_t At = 0;
    bool Ended = false;
    // The walk starts at the header, which is itself a record and is left out by its type.
    // Anything after the end record is ignored, and a file that stops on a record boundary without
    // one is accepted.
    for (std::size_t Count = 0; At < In.size() && !Ended; ++Count) {
      const std::uint32_t Type = Get<std::uint32_t>(In, At);
      const std::uint32_t Size = Get<std::uint32_t>(In, At + 4);
      // A size below 8 could not cover the type and size fields, and a size of zero would keep the
      // loop on the same record.
      if (Size < 8 || Size % 4 != 0 || Size > In.size() - At || Count >= MaxRecords) {
        Invalid("a record's size does not fit the file");
      }
      if (Type == EMR_EOF) {
        Ended = true;
      } else if (Type != EMR_HEADER) {
        Records.emplace_back(Type, In.substr(At, Size));
      }
      At += Size;
    }
    // Played into a picture of its own first, so that a record found bad leaves this one as it was.
    TMetafile Read;
    Read.FWidth = W;
    Read.FHeight = H;
    {
      TMetafileCanvas C(&Read, 0);
      // The player is declared after the canvas, so it is destroyed first and deletes its leftover
      // objects while the DC still exists. The block ends before Assign so that the canvas has
      // finished its recording in Read.
      TEmfPlayer Player(C.Handle(), Handles,
                        TPoint{std::clamp(L, -(1 << 20), 1 << 20), std::clamp(T, -(1 << 20), 1 << 20)});
      for (const auto& [Type, Rec] : Records) {
        Player.Play(Type, Rec);
      }
    }
    Assign(&Read);
    Enhanced = true;
    return;
  } else if (In.size() >= 22 && Get<std::uint32_t>(In, 0) == PlaceableKey) {
    const std::int16_t L = Get<std::int16_t>(In, 6), T = Get<std::int16_t>(In, 8);
    const std::int16_t R = Get<std::int16_t>(In, 10), B = Get<std::int16_t>(In, 12);
    const std::uint16_t Inch = Get<std::uint16_t>(In, 14);
    if (R <= L || B <= T || Inch == 0) {
      Invalid("its bounds are empty");
    }
    // Converts the file's units to pixels at 96 to the inch: an extent of 2880 with 1440 units an
    // inch becomes 192. A very small extent can round down to 0, which the check below refuses.
    W = static_cast<Integer>((static_cast<std::int64_t>(R) - L) * ScreenDpi / Inch);
    H = static_cast<Integer>((static_cast<std::int64_t>(B) - T) * ScreenDpi / Inch);
    if (W <= 0 || H <= 0 || W >= 32768 || H >= 32768) {
      Invalid("its bounds are empty or too large");
    }
    const std::size_t Start = 22;
    if (Get<std::uint16_t>(In, Start + 2) != 9) {
      Invalid("its header is not a metafile header");
    }
    // The records begin after the 18-byte metafile header, at 40. Unlike the enhanced loop, this
    // one needs an end record: without it Get throws at the end of the data.
    std::size_t At = Start + 18;
    bool Ended = false;
    for (std::size_t Count = 0; !Ended; ++Count) {
      // Held in 64 bits so that doubling a large word count cannot wrap and pass the size check.
      const std::uint64_t Words = Get<std::uint32_t>(In, At);
      const std::uint16_t Function = Get<std::uint16_t>(In, At + 4);
      if (Words < 3 || Words * 2 > In.size() - At || Count >= MaxRecords) {
        Invalid("a record's size does not fit the file");
      }
      const std::size_t Size = static_cast<std::size_t>(Words * 2);
      if (Function == META_EOF) {
        Ended = true;
      } else if (Function == META_STRETCHDIB) {
        // 28 bytes of fixed fields and at least a 12-byte core header must be present before the
        // fields below are read.
        if (Size < 28 + 12) {
          Invalid("a bitmap copy is too short");
        }
        const std::string Rec = In.substr(At, Size);
        const auto V = [&Rec](std::size_t Pos) { return static_cast<Integer>(Get<std::int16_t>(Rec, Pos)); };
        const Integer DestH = V(20), DestW = V(22), Yd = V(24), Xd = V(26);
        const std::uint32_t InfoSize = Get<std::uint32_t>(Rec, 28);
        if (InfoSize < 12 || InfoSize > Size - 28) {
          Invalid("a bitmap copy's header does not fit its record");
        }
        const std::string Dib = Rec.substr(28);
        const std::size_t Rows = PackedRowsOffset(Dib);
        // The whole bitmap is stretched onto the destination; the record's source rectangle is not
        // consulted.
        AddCopy(TRect{Xd, Yd, Xd + DestW, Yd + DestH}, Dib.substr(0, Rows), Dib.substr(Rows));
      }
      At += Size;
    }
  } else {
    Invalid("it is neither an enhanced nor a placeable metafile");
  }
  // Reached by placeable files alone, and after all bitmaps have decoded, so a bad file throws
  // before this picture's size or recording is touched.
  FWidth = W;
  FHeight = H;
  Enhanced = IsEnhanced;
  {
    TMetafileCanvas C(this, 0);
    for (const TCopy& Copy : Copies) {
      C.StretchDraw(Copy.Dest, Copy.Bitmap);
    }
  }
  Changed();
}
