// The painter: the grid metrics, text <-> pixel mapping and the drawing of one display row.
#include "editor/Easypainter.h"

#include "editor/Easyeditor.h"
#include "editor/Easyfontman.h"
#include "editor/Easyutils.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <climits>
#include <cstring>

Z_IMPLEMENT_CLASS(TCustomEasyPainter, TObject)
Z_IMPLEMENT_CLASS(TEasyPainter, TCustomEasyPainter)

namespace {

constexpr int MaxInt = EasyMaxInt;
constexpr int ChunkLimit = 512;

// Floor division, so that rows above the origin count as negative rows.
int FloorDiv(int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

TFontStyles ToFontStyles(TEasyFontStyles S) { return S; }

int StylesMask(TFontStyles S) { return static_cast<int>(S.ToMask()); }

}  // namespace

// ---- TCustomEasyPainter ----

TCustomEasyPainter::TCustomEasyPainter(TCustomEasyEdit* AEdit) : Edit(AEdit) {}

TCustomEasyPainter::~TCustomEasyPainter() = default;

void TCustomEasyPainter::InitWordWrap(int Width, const std::string&) { WrapWidth = Width; }

void TCustomEasyPainter::FontChanged(TObject*) {}

bool TCustomEasyPainter::VisibleRange(int, int&, int&, int&) { return false; }

int TCustomEasyPainter::PaintLinePart(int From, int, int Line, const std::string& Text, const std::string& Marks,
                                      TRect& R, char EolMark) {
  return PaintLine(From, Line, Text, Marks, R, EolMark);
}

// ---- TEasyPainter: metrics ----

// The advance buffer holds the cell width from the start: text drawn before anything was measured still lands
// on the grid. The caches stay empty until first asked for (a highlighter attached later raises the row height).
TEasyPainter::TEasyPainter(TCustomEasyEdit* AEdit) : TCustomEasyPainter(AEdit) {
  Buffer.assign(ChunkLimit, std::max(GetFontInfo(Edit->Font()->Handle()).AveCharWidth, 1));
}

void TEasyPainter::ComputeMetrics() {
  TFont* Font = Edit->Font();
  const TEasyFontInfo Info = GetFontInfo(Font->Handle());
  CharWidthCache = std::max(Info.AveCharWidth, 1);
  LineHeightCache = std::max(Info.Height, 1);
  BaseLineCache = Info.Ascent;
  if (TCustomEasyParser* Parser = Edit->GetParser()) {
    const int Own = StylesMask(Font->Style());
    bool Seen[16] = {};
    for (int S = 0; S < Parser->GetStyleCount(); ++S) {
      Integer Color = 0;
      TEasyFontStyles Style;
      Parser->GetFont(S, Color, Style);
      const TFontStyles FS = ToFontStyles(Style);
      const int Mask = StylesMask(FS);
      if (Mask == Own || Seen[Mask]) {
        continue;
      }
      Seen[Mask] = true;
      LineHeightCache = std::max(LineHeightCache, GetFontInfo(StyledFont(FS)).Height);
    }
  }
  for (int& W : Buffer) {
    W = CharWidthCache;
  }
}

int TEasyPainter::CharWidth() {
  if (CharWidthCache == 0) {
    ComputeMetrics();
  }
  return CharWidthCache;
}

int TEasyPainter::LineHeight() {
  if (LineHeightCache == 0) {
    ComputeMetrics();
  }
  return LineHeightCache;
}

int TEasyPainter::BaseLine() {
  if (LineHeightCache == 0) {
    ComputeMetrics();
  }
  return BaseLineCache;
}

HFONT TEasyPainter::StyledFont(TFontStyles Style) {
  std::unique_ptr<TFont>& F = FStyledFonts[StylesMask(Style) & 15];
  if (!F) {
    F = std::make_unique<TFont>();
    F->Assign(Edit->Font());
    F->SetStyle(Style);
  }
  return F->Handle();
}

int* TEasyPainter::GetBuffer(int N) {
  if (N > static_cast<int>(Buffer.size())) {
    Buffer.assign(static_cast<std::size_t>(N), CharWidth());
  }
  return Buffer.data();
}

void TEasyPainter::FreeBuffer() { Buffer.clear(); }

void TEasyPainter::FontChanged(TObject*) {
  for (auto& F : FStyledFonts) {
    F.reset();
  }
  LineHeightCache = CharWidthCache = BaseLineCache = 0;
  Buffer.assign(ChunkLimit, 0);
  ComputeMetrics();
}

int TEasyPainter::GetOffsetFromChar(int N) { return N == MaxInt ? MaxInt : N * CharWidth(); }

TSize TEasyPainter::GetCaretSize() {
  const int W = EditOverwrite && Edit->Options().Contains(eoOverwriteCaret) ? CharWidth() : 2;
  return TSize{W, LineHeight()};
}

void TEasyPainter::ScrollPageSize(const TRect& R, TSize& Size) {
  const int W = R.Right - R.Left;
  const int H = R.Bottom - R.Top;
  Size.cx = W > 0 ? W / CharWidth() : -1;
  Size.cy = H > 0 ? H / LineHeight() : -1;
}

void TEasyPainter::InitWordWrap(int Width, const std::string& Delimiters) {
  TCustomEasyPainter::InitWordWrap(Width, Delimiters);
  WrapLen = std::max(Width / CharWidth(), 1);
}

int TEasyPainter::GetStringWidth(TFont*, const std::string& S) {
  return (Utf8Text() ? Utf8Cells(S, 0, static_cast<int>(S.size())) : static_cast<int>(S.size())) * CharWidth();
}

// ---- UTF-8 text ----

bool TEasyPainter::Utf8Text() const {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  return Source != nullptr && Source->Utf8();
}

std::string_view TEasyPainter::PaintedText(int Line, std::string& Hold) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  TEasyStrings* Lines = Source->Strings();
  if (Line < 0 || Line >= Lines->Count()) {
    return std::string_view();
  }
  const std::string& Raw = Lines->GetStrRef(Line);
  if (Source->NeedTabs() && Lines->TabBefore(Line, Raw.size())) {
    Hold = Lines->Get(Line);
    return Hold;
  }
  return Raw;
}

int TEasyPainter::LineCells(int Line, int From, int To) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  TEasyStrings* Lines = Source->Strings();
  if (Source->NeedTabs() && Line >= 0 && Line < Lines->Count() &&
      Lines->TabBefore(Line, static_cast<std::size_t>(std::max(To, 0)))) {
    // Counted in the expanded line from what earlier counts in it found, not in a copy of the whole line.
    TTabStopList* Tabs = Source->TabStopList();
    return Tabs->LineCellsBefore(*Lines, Line, To) - Tabs->LineCellsBefore(*Lines, Line, From);
  }
  // No tab before To: the positions before it are those of the stored line.
  const std::string_view Text =
      Line >= 0 && Line < Lines->Count() ? std::string_view(Lines->GetStrRef(Line)) : std::string_view();
  if (From == 0) {
    return CellsBefore(Line, Text, To);
  }
  return Utf8Cells(Text, From, To);
}

namespace {
// Lines shorter than this are measured from their start each time; in longer ones every this many bytes
// scanned leave a mark.
constexpr int CellMarkSpacing = 4096;
constexpr std::size_t CellMarkLimit = 64;
}  // namespace

std::vector<std::pair<int, int>>* TEasyPainter::CellMarks(int Line, std::string_view Text) {
  if (static_cast<int>(Text.size()) < CellMarkSpacing) {
    return nullptr;
  }
  TEasyStrings* Strings = Edit->GetEditSource()->Strings();
  TCellMarks& M = FCellMarks;
  if (M.Strings != Strings || M.Line != Line) {
    M.Points.clear();
  } else if (M.Stamp != Strings->TextStamp()) {
    int From = 0;
    if (Strings->ChangedOnlyAfter(M.Stamp, Line, From)) {
      // A character decoded before a mark may have looked up to three bytes past it.
      const auto Kept = std::find_if(M.Points.begin(), M.Points.end(),
                                     [From](const std::pair<int, int>& P) { return P.first + 3 >= From; });
      M.Points.erase(Kept, M.Points.end());
    } else {
      M.Points.clear();
    }
  }
  M.Strings = Strings;
  M.Line = Line;
  M.Stamp = Strings->TextStamp();
  return &M.Points;
}

void TEasyPainter::AddCellMark(std::vector<std::pair<int, int>>& Points, int Byte, int Cells) {
  const auto At = std::lower_bound(Points.begin(), Points.end(), std::make_pair(Byte, 0));
  if (At != Points.end() && At->first == Byte) {
    return;
  }
  if (Points.size() >= CellMarkLimit) {
    // Full: the marks give way to the new one, which is where the view is now.
    Points.clear();
    Points.emplace_back(Byte, Cells);
    return;
  }
  Points.insert(At, std::make_pair(Byte, Cells));
}

int TEasyPainter::CellsBefore(int Line, std::string_view Text, int Pos) {
  std::vector<std::pair<int, int>>* Points = Pos > 0 ? CellMarks(Line, Text) : nullptr;
  if (Points == nullptr) {
    return Utf8Cells(Text, 0, Pos);
  }
  int Byte = 0;
  int Cells = 0;
  const auto After = std::upper_bound(Points->begin(), Points->end(), std::make_pair(Pos, INT_MAX));
  if (After != Points->begin()) {
    Byte = std::prev(After)->first;
    Cells = std::prev(After)->second;
  }
  int Reached = 0;
  if (Pos - Byte >= 2 * CellMarkSpacing && Pos <= static_cast<int>(Text.size())) {
    // A mark a little before Pos survives an edit at Pos, where the next question usually is.
    Cells += Utf8CellsTo(Text, Byte, Pos - CellMarkSpacing, Reached);
    Byte = Reached;
    AddCellMark(*Points, Byte, Cells);
  }
  const int Result = Cells + Utf8CellsTo(Text, Byte, Pos, Reached);
  if (Pos <= static_cast<int>(Text.size()) && Reached - Byte >= CellMarkSpacing) {
    AddCellMark(*Points, Reached, Result);  // the count stopped at Reached, a character's start
  }
  return Result;
}

int TEasyPainter::CharAtCell(int Line, std::string_view Text, int Cell, int& Start) {
  std::vector<std::pair<int, int>>* Points = Cell > 0 ? CellMarks(Line, Text) : nullptr;
  if (Points == nullptr) {
    return Utf8CharAtCell(Text, 0, Cell, Start);
  }
  int Byte = 0;
  int Cells = 0;
  const auto After = std::upper_bound(Points->begin(), Points->end(), Cell,
                                      [](int C, const std::pair<int, int>& P) { return C < P.second; });
  if (After != Points->begin()) {
    Byte = std::prev(After)->first;
    Cells = std::prev(After)->second;
  }
  if (Cell - Cells >= 2 * CellMarkSpacing) {
    // As in CellsBefore: a mark a little before the place asked for.
    int Near = 0;
    Byte = Utf8CharAtCell(Text, Byte, Cell - Cells - CellMarkSpacing, Near);
    Cells += Near;
    AddCellMark(*Points, Byte, Cells);
  }
  const int Result = Utf8CharAtCell(Text, Byte, Cell - Cells, Start);
  Start += Cells;
  if (Result - Byte >= CellMarkSpacing) {
    AddCellMark(*Points, Result, Start);
  }
  return Result;
}

int TEasyPainter::PositionAtPixel(std::string_view Text, int From, int X, bool NoRound) {
  const int W = CharWidth();
  const int Size = static_cast<int>(Text.size());
  int I = std::max(From, 0);
  int Left = 0;  // pixels from From's cell to character I
  while (I < Size) {
    int Cells = 1;
    const int Len = Utf8ByteAtCell(Text, I, 1, true) - I;
    if (static_cast<unsigned char>(Text[static_cast<std::size_t>(I)]) >= 0x80) {
      Cells = Utf8Cells(Text, I, I + Len);
    }
    const int Right = Left + Cells * W;
    if (NoRound ? X < Right : 2 * X < Left + Right) {
      return I;
    }
    Left = Right;
    I += Len;
  }
  // Past the end every position is one cell.
  const int Rest = X - Left;
  return I + Rest / W + (!NoRound && 2 * (Rest % W) > W ? 1 : 0);
}

int TEasyPainter::TextCells(const char* Text, int Count) const {
  return FUtf8Pass ? Utf8Cells(std::string_view(Text, static_cast<std::size_t>(std::max(Count, 0))), 0, Count) : Count;
}

int TEasyPainter::NextBoundary(std::string_view Text, int I) const {
  const int Size = static_cast<int>(Text.size());
  if (!FUtf8Pass || I >= Size) {
    return I + 1;
  }
  // A character and the combining marks on it are never parted.
  if (static_cast<unsigned char>(Text[static_cast<std::size_t>(I)]) < 0x80 &&
      (I + 1 >= Size || static_cast<unsigned char>(Text[static_cast<std::size_t>(I) + 1]) < 0xCC)) {
    return I + 1;
  }
  return Utf8ByteAtCell(Text, I, 1, true);
}

// ---- mapping ----

// The display row of a text position in wrapped text; lines below the last wrapped row count one row each.
static int WrapRowOf(TCustomEasyEdit* Edit, const TPoint& P, bool AtRowEnd, int* Column) {
  TEasyWrapList* List = Edit->WrapList();
  const int I = List->IndexFromPoint(P, AtRowEnd);
  if (I >= 0) {
    if (Column) {
      *Column = P.X == MaxInt ? MaxInt : P.X - List->Row(I).StartChar;
    }
    return I;
  }
  if (Column) {
    *Column = P.X;
  }
  if (List->Count() > 0 && P.Y > List->Row(List->Count() - 1).Line) {
    return List->Count() - 1 + (P.Y - List->Row(List->Count() - 1).Line);
  }
  return P.Y;
}

TPoint TEasyPainter::TextToPixelPoint(TPoint P, TPoint Origin, bool OriginIsRow, bool AtRowEnd) {
  TPoint R;
  if (P.Y == MaxInt) {
    R.X = P.X == MaxInt ? MaxInt : P.X * CharWidth();
    R.Y = MaxInt;
    return R;
  }
  if (Edit->WordWrap()) {
    int Column = P.X;
    const int Row = WrapRowOf(Edit, P, AtRowEnd, &Column);
    // A page may start inside a line: the origin's own column names its row.
    const int OriginRow = OriginIsRow ? Origin.Y : WrapRowOf(Edit, Origin, false, nullptr);
    if (Column != MaxInt && P.X != MaxInt && Utf8Text()) {
      Column = LineCells(P.Y, P.X - Column, P.X);
    }
    R.X = Column == MaxInt ? MaxInt : Column * CharWidth();
    R.Y = (Row - OriginRow) * LineHeight();
    return R;
  }
  R.X = P.X == MaxInt ? MaxInt : (Utf8Text() && P.X > 0 ? LineCells(P.Y, 0, P.X) : P.X) * CharWidth();
  int Row = P.Y;
  int OriginRow = Origin.Y;
  if (Edit->InvisibleLines()) {
    Edit->GetVisibleLineIndex(Row);
    if (!OriginIsRow) {
      Edit->GetVisibleLineIndex(OriginRow);
    }
  }
  R.Y = (Row - OriginRow) * LineHeight();
  return R;
}

TPoint TEasyPainter::PixelToTextPoint(TPoint Pixel, TPoint Origin, int Limit, bool OriginIsRow, bool ClampToRow,
                                      bool AllowRowEnd, bool NoRound) {
  int OriginRow = Origin.Y;
  if (!OriginIsRow) {
    if (Edit->WordWrap()) {
      OriginRow = WrapRowOf(Edit, Origin, false, nullptr);
    } else if (Edit->InvisibleLines()) {
      Edit->GetVisibleLineIndex(OriginRow);
    }
  }
  int Y = Pixel.Y;
  if (Limit != MaxInt) {
    Y = std::min(Y, Limit);
  }
  const int H = LineHeight();
  int Row = FloorDiv(Y, H);
  if (Limit != MaxInt && Row > 0 && Limit < (Row + 1) * H) {
    --Row;
  }
  Row += OriginRow;
  int Line = Row;
  const int Column = PixelToTextChar(Line, Pixel.X, ClampToRow, AllowRowEnd, NoRound);
  if (!Edit->WordWrap() && Edit->InvisibleLines()) {
    Edit->GetRealLineIndex(Line);
  }
  return TPoint{Column, Line};
}

int TEasyPainter::PixelToTextChar(int& Row, int X, bool, bool, bool NoRound) {
  int Column = MaxInt;
  if (X != MaxInt) {
    const int W = CharWidth();
    Column = std::max(X, 0) / W;
    if (!NoRound && 2 * (std::max(X, 0) % W) > W) {
      ++Column;
    }
  }
  const bool Utf8 = Column != MaxInt && Column > 0 && MeasureLock == 0 && Utf8Text();
  if (!Edit->WordWrap() || Row < 0) {
    if (Utf8 && Row >= 0) {
      // The row is a display row: its line's characters decide where the column falls.
      int Line = Row;
      if (Edit->InvisibleLines()) {
        Edit->GetRealLineIndex(Line);
      }
      std::string Hold;
      const std::string_view Text = PaintedText(Line, Hold);
      // Characters whose cells all lie a cell or more left of X cannot be the answer: start at the nearest.
      int From = 0;
      int FromCell = 0;
      if (Hold.empty() && std::max(X, 0) / CharWidth() > 1) {
        From = CharAtCell(Line, Text, std::max(X, 0) / CharWidth() - 1, FromCell);
      }
      Column = PositionAtPixel(Text, From, std::max(X, 0) - FromCell * CharWidth(), NoRound);
    }
    return Column;
  }
  // Wrapped text: Row is a display row; it becomes the row's line, and the column is limited to the row.
  TEasyWrapList* List = Edit->WrapList();
  int I = 0;
  if (MeasureLock > 0 && Row >= List->Count()) {
    // Measuring past the rows wrapped so far wraps nothing: each further row counts as one more line.
    if (List->Count() == 0) {
      return Column;
    }
    I = List->Count() - 1;
  } else {
    I = List->IndexFromWrapPoint(TPoint{0, Row});
    if (I < 0) {
      return Column;
    }
  }
  const TEasyWrapRow R = List->Row(I);
  if (Row > I) {
    Row = R.Line + (Row - I);
    return Column;
  }
  Row = R.Line;
  if (Utf8) {
    std::string Hold;
    Column = PositionAtPixel(PaintedText(R.Line, Hold), R.StartChar, std::max(X, 0), NoRound) - R.StartChar;
  }
  if (Column != MaxInt && R.EndChar != MaxInt) {
    Column = std::min(Column, R.EndChar - R.StartChar);
  }
  return Column == MaxInt ? MaxInt : Column + R.StartChar;
}

void TEasyPainter::InitPainterRecord(TCustomPainterRecord* Record) {
  auto* R = static_cast<TSimplePainterRecord*>(Record);
  const int W = CharWidth();
  const int H = LineHeight();
  const TRect& Page = R->PageTextRect;
  R->FirstCol = std::max(FloorDiv(R->Rect.Left - Page.Left, W), 0);
  R->LastCol = FloorDiv(R->Rect.Right - Page.Left, W) + 1;
  R->Rect.Left = Page.Left + R->FirstCol * W;
  R->Rect.Top = Page.Top + FloorDiv(R->Rect.Top - Page.Top, H) * H;
  if (Edit->WordWrap()) {
    // Wrapped text is painted by display rows: the record's first visible line is the display row at its top.
    // A page's origin is a text position (its first row may start inside a line); the plain view's is a row.
    TEasyWrapList* List = Edit->WrapList();
    const bool Paged = Edit->NeedPages() && Edit->Pages()->Count() > 0;
    const int OriginRow =
        Paged ? WrapRowOf(Edit, TPoint{R->PageFirstChar, R->PageFirstLine}, false, nullptr) : R->PageFirstLine;
    const int Row = OriginRow + FloorDiv(R->Rect.Top - Page.Top, H);
    R->FirstVisibleLine = Row;
    const int Start = Row >= 0 && Row < List->Count() ? List->Row(Row).StartChar : 0;
    R->FirstVisibleChar = Start == 0 ? 0 : Start + 1;
    return;
  }
  ++MeasureLock;
  const TPoint P = PixelToTextPoint(TPoint{0, R->Rect.Top - Page.Top}, TPoint{R->PageFirstChar, R->PageFirstLine},
                                    MaxInt, true, false, false, true);
  --MeasureLock;
  R->FirstVisibleLine = P.Y;
  R->FirstVisibleChar = R->PageFirstChar == 0 ? 0 : R->PageFirstChar + 1;
}

int TEasyPainter::LinesOnPage(const TPoint& Origin, const TRect& R, int& LastChar) {
  LastChar = MaxInt;
  const int Height = std::max(R.Bottom - R.Top, 0);
  const int Count = Edit->LineCount();
  TEasyWrapList* List = Edit->WordWrap() ? Edit->WrapList() : nullptr;
  if (List != nullptr) {
    // The rows the page reaches are wrapped first, so that its end is exact; while a wrap pass runs (which
    // cannot wrap again) the rows past it are estimated below.
    const int OriginRow = WrapRowOf(Edit, Origin, false, nullptr);
    List->CheckWrapUpdated(OriginRow + std::max(Height / LineHeight(), 1), true);
  }
  // The text point at the height of the page's text ends the page; a row partly below it does not count.
  ++MeasureLock;
  TPoint P;
  {
    TScopeGuard Release([this] { --MeasureLock; });
    P = PixelToTextPoint(TPoint{0, Height}, Origin, Height, false, false, false, true);
  }
  if (P.Y >= Count) {
    return Count - Origin.Y;
  }
  if (List != nullptr && List->Count() > 0 && P.Y <= List->Row(List->Count() - 1).Line) {
    // A page that ends on a row which is not its line's last ends inside the line, at that row's last character.
    const int I = List->IndexFromPoint(P, false);
    if (I >= 0 && List->Row(I).EndChar != MaxInt) {
      LastChar = List->Row(I).EndChar - 1;
    }
  }
  return P.Y - Origin.Y + 1;
}

// ---- drawing ----

int TEasyPainter::GetSyntaxData(int Line, int Column) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  int Index = Column;
  if (Source->NeedTabs()) {
    Index = Source->TabStopList()->LinePosToRealPos(*Source->Strings(), Line, Column);
  }
  Word Style = static_cast<Word>(Source->Strings()->GetData(Line, Index + 1));
  Edit->DoGetDrawStyle(Line, Column, Style);
  return Style;
}

void TEasyPainter::GetFontAndColor(int Style, TColor& Bk, TFontStyles& FontStyle, TColor& FontColor) {
  TFont* Font = Edit->Font();
  if (TCustomEasyParser* Parser = Edit->GetParser()) {
    Bk = Parser->GetColor(Style);
    if (Bk == -1 || Bk == Edit->Color()) {
      Bk = Edit->GetEditorColor();
    }
    Integer Color = -1;
    TEasyFontStyles ES;
    Parser->GetFont(Style, Color, ES);
    FontColor = Color == -1 ? Font->Color() : Color;
    FontStyle = ToFontStyles(ES);
    if (Edit->PrintMonochrome) {
      Bk = clWhite;
      FontColor = clBlack;
    }
    return;
  }
  Bk = Edit->GetEditorColor();
  if (Style == EasyUrlStyle || (HighlightUrls && Style == 8)) {
    FontColor = Edit->Colors()->HyperStringColor;
    FontStyle = TFontStyles{TFontStyle::fsUnderline};
  } else {
    FontColor = Font->Color();
    FontStyle = Font->Style();
  }
}

int TEasyPainter::PaintLine(int Char, int Line, const std::string& Text, const std::string& Marks, TRect& R,
                            char EolMark) {
  TColor StyleFore = -1;
  TColor StyleBack = -1;
  Edit->GetColorFromStyle(Edit->GetEditSource()->GetLineStyle(Line), StyleFore, StyleBack);
  FUtf8Pass = Utf8Text();
  // Char is the first column of the display row whose text Text holds (0 for a whole line); the row ends
  // where the wrap list says (MaxInt on a line's last row).
  int RowEnd = MaxInt;
  if (Edit->WordWrap()) {
    TEasyWrapList* List = Edit->WrapList();
    const int I = List->IndexFromPoint(TPoint{Char, Line}, false);
    if (I >= 0 && List->Row(I).Line == Line) {
      RowEnd = List->Row(I).EndChar;
    }
  }
  return PaintWrapLine(Char, RowEnd, Line, StyleFore, StyleBack, Text, Marks, R, EolMark);
}

bool TEasyPainter::VisibleRange(int Line, int& From, int& To, int& Cell) {
  auto* Rec = static_cast<TSimplePainterRecord*>(CurrentRecord);
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  if (Rec == nullptr || Edit->WordWrap() || Source == nullptr) {
    return false;
  }
  const std::string& Raw = Source->Strings()->GetStrRef(Line);
  const int Size = static_cast<int>(Raw.size());
  int PartFrom = 0;
  int PartTo = 0;
  int PartCell = 0;
  // A tab before the part's end moves the painted positions: the part is then found in the expanded line, from
  // what earlier walks through it found. (A position is a cell in code page 1252; a part past the line's end
  // starts at its end.) A tab among the first FirstCol bytes is seen without looking for the part in the stored
  // line first.
  const bool Tabs = Source->NeedTabs();
  bool Expanded =
      Tabs && Source->Strings()->TabBefore(Line, static_cast<std::size_t>(std::clamp(Rec->FirstCol, 0, Size)));
  if (!Expanded) {
    RawPart(Line, Raw, PartFrom, PartTo, PartCell);
    Expanded = Tabs && Source->Strings()->TabBefore(Line, static_cast<std::size_t>(std::min(PartTo, Size)));
  }
  if (Expanded) {
    TTabStopList* TabStops = Source->TabStopList();
    From = TabStops->LinePosAtCell(*Source->Strings(), Line, Rec->FirstCol, Cell);
    if (Utf8Text()) {
      int End = 0;
      // Up to a little past the character holding the last cell shown.
      To = Rec->LastCol == MaxInt ? MaxInt : TabStops->LinePosAtCell(*Source->Strings(), Line, Rec->LastCol, End) + 4;
    } else {
      To = Rec->LastCol;
    }
    return true;
  }
  From = PartFrom;
  To = PartTo;
  Cell = PartCell;
  return true;
}

void TEasyPainter::RawPart(int Line, std::string_view Raw, int& PartFrom, int& PartTo, int& PartCell) {
  auto* Rec = static_cast<TSimplePainterRecord*>(CurrentRecord);
  const int Size = static_cast<int>(Raw.size());
  if (Utf8Text()) {
    PartFrom = CharAtCell(Line, Raw, Rec->FirstCol, PartCell);
    PartTo =
        Rec->LastCol == MaxInt ? MaxInt : std::min(Utf8ByteAtCell(Raw, PartFrom, Rec->LastCol - PartCell, true), Size);
  } else {
    PartFrom = std::min(Rec->FirstCol, Size);
    PartCell = PartFrom;
    PartTo = Rec->LastCol == MaxInt ? MaxInt : std::min(Rec->LastCol, Size);
  }
}

int TEasyPainter::PaintLinePart(int From, int Cell, int Line, const std::string& Text, const std::string& Marks,
                                TRect& R, char EolMark) {
  FPartCell = Cell;
  const int H = PaintLine(From, Line, Text, Marks, R, EolMark);
  FPartCell = 0;
  return H;
}

int TEasyPainter::PaintWrapLine(int RowStart, int RowEnd, int Line, TColor StyleFore, TColor StyleBack,
                                const std::string& Text, const std::string& Marks, TRect& R, char EolMark) {
  (void)EolMark;
  if (CurrentRecord == nullptr || R.Top >= CurrentRecord->VisibleRect.Bottom) {
    return 0;
  }
  const int H = LineHeight();
  TRect Row = Rect(R.Left, R.Top, R.Right, R.Top + H);
  HDC DC = Canvas->Handle();
  const int OldMode = GetBkMode(DC);
  int SelStart = 0;
  int SelEnd = 0;
  bool HasSel = false;
  if (Edit->Options().Contains(eoSelectBeyondEol) && Edit->SelectionShown()) {
    // In wrapped text the row is named by its first column, so that each row gets its own part.
    HasSel = Edit->GetSelBounds(Line, Edit->WordWrap() ? RowStart : Line, true, SelStart, SelEnd);
  }
  const TEasyLineDivider* Divider = Edit->LineDivider();
  const bool Highlight = Divider->Options().Contains(ldHighlightCurrentLine) &&
                         Line == Edit->GetCurrentPosition().Y && Edit->IsFocused();
  if (Highlight) {
    HBRUSH B = CreateSolidBrush(ColorToRGB(Divider->Brush()->Color()));
    FillRect(DC, &Row, B);
    DeleteObject(B);
    if (Divider->Brush()->Style() != bsClear) {
      SetBkMode(DC, TRANSPARENT);
      // Text and the rest of the row that have no background of their own show the highlight.
      FRowBack = Divider->Brush()->Color();
    }
  }
  TRect Left = Row;
  {
    TScopeGuard EndRow([this] { FRowBack = -1; });
    PaintString(RowStart, Line, StyleFore, StyleBack, Text, Marks, Left);
    Left.Right = std::max(CurrentRecord->Rect.Right, Left.Left);
    PaintRest(HasSel, Left, SelStart, SelEnd, StyleFore, StyleBack);
  }
  // Dividers part lines, not rows: a wrapped line's rows are parted only with ldSeparateWrapLines, and the
  // current line's frame runs over its first row's top and its last row's bottom.
  const TEasyLineDividerOptions Opts = Divider->Options();
  const bool FirstRow = !Edit->WordWrap() || RowStart == 0;
  const bool LastRow = !Edit->WordWrap() || RowEnd == MaxInt;
  const bool Frame = Highlight && Opts == TEasyLineDividerOptions{ldHighlightCurrentLine};
  const bool Top = Opts.Contains(ldSeparateWrapLines) || ((Opts.Contains(ldSeparateLines) || Frame) && FirstRow);
  const bool Bottom = Frame && LastRow;
  if (Top || Bottom) {
    TPen* Pen = Canvas->Pen();
    const TColor OldColor = Pen->Color();
    const int OldWidth = Pen->Width();
    Pen->Assign(Divider->Pen());
    if (Top) {
      const int Y = Row.Top + (Divider->Pen()->Width() > 1 ? 1 : 0);
      Canvas->MoveTo(Row.Left, Y);
      Canvas->LineTo(Row.Right, Y);
    }
    if (Bottom) {
      Canvas->MoveTo(Row.Left, Row.Bottom - 1);
      Canvas->LineTo(Row.Right, Row.Bottom - 1);
    }
    Pen->SetColor(OldColor);
    Pen->SetWidth(OldWidth);
  }
  SetBkMode(DC, OldMode);
  R.Top += H;
  return H;
}

void TEasyPainter::PaintString(int RowStart, int Line, TColor StyleFore, TColor StyleBack, const std::string& Text,
                               const std::string& Marks, TRect& R) {
  auto* Rec = static_cast<TSimplePainterRecord*>(CurrentRecord);
  // Text may begin FPartCell cells into the line (PaintLinePart): the record's columns count from there.
  const int FirstCol = Rec->FirstCol - FPartCell;
  const int LastCol = Rec->LastCol == MaxInt ? MaxInt : Rec->LastCol - FPartCell;
  int First = FirstCol;
  const int Len = static_cast<int>(Text.size());
  int Last = LastCol == MaxInt ? Len : std::min(Len, LastCol);
  if (FUtf8Pass && (First > 0 || Last < Len)) {
    // The record's columns are cells: a wide character cut by the left edge is drawn whole, one cell to the left.
    const int FirstByte = Utf8ByteAtCell(Text, 0, First, false);
    const int Skipped = Utf8Cells(Text, 0, FirstByte);
    R.Left -= (First - Skipped) * CharWidth();
    First = FirstByte;
    Last = LastCol == MaxInt ? Len : std::min(Len, Utf8ByteAtCell(Text, FirstByte, LastCol - Skipped, true));
  }
  if (First >= Len) {
    return;
  }
  const std::string Part = Text.substr(static_cast<std::size_t>(First), static_cast<std::size_t>(Last - First));
  const std::string MarkPart =
      static_cast<int>(Marks.size()) > First
          ? Marks.substr(static_cast<std::size_t>(First), static_cast<std::size_t>(Last - First))
          : std::string();
  if (Edit->GetParser() || LiveSpell || HighlightUrls) {
    SyntaxPaint(Part, MarkPart, RowStart + First, Line, StyleFore, StyleBack, R);
  } else {
    TRect Run = R;
    Run.Right = R.Left + TextCells(Part.data(), static_cast<int>(Part.size())) * CharWidth();
    InternalTextOut(Run, Part, MarkPart, Edit->Font()->Style(), -1, -1, RowStart + First, Line, false, StyleFore,
                    StyleBack);
  }
  R.Left += TextCells(Part.data(), static_cast<int>(Part.size())) * CharWidth();
}

void TEasyPainter::SyntaxPaint(const std::string& Text, const std::string& Marks, int Column, int Line,
                               TColor StyleFore, TColor StyleBack, TRect& R) {
  const int Len = static_cast<int>(Text.size());
  const int W = CharWidth();
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  const std::string& Raw = Source->Strings()->GetStrRef(Line);
  // Only tabs before the text's end move its positions.
  const std::size_t Scanned = std::min(Raw.size(), static_cast<std::size_t>(std::max(Column + Len, 0)));
  const bool Tabs = Source->NeedTabs() && Source->Strings()->TabBefore(Line, Scanned);
  const bool Hooked = static_cast<bool>(Edit->OnGetDrawStyle);
  const TEasyStringItem* Item = Source->Strings()->GetItem(Line);
  // With tabs the characters' positions in the stored line are followed along the row, which asks for them in
  // order: the tab walk is asked at the row's start and at each tab, not at every character.
  TTabStopList* TabStops = Tabs ? Source->TabStopList() : nullptr;
  int WalkPos = -1;    // the position last asked for, or -1 before any
  int WalkIndex = 0;   // its character in the stored line
  int TabEnd = 0;      // with WalkIndex on a tab, the position after its blanks
  auto OnTab = [&] {
    if (WalkIndex >= 0 && static_cast<std::size_t>(WalkIndex) < Raw.size() &&
        Raw[static_cast<std::size_t>(WalkIndex)] == '\t') {
      TabEnd = TabStops->LineRealPosToPos(*Source->Strings(), Line, WalkIndex + 1);
    }
  };
  auto IndexAt = [&](int Col) {
    if (WalkPos < 0 || Col < WalkPos) {
      WalkPos = Col;
      WalkIndex = TabStops->LinePosToRealPos(*Source->Strings(), Line, Col);
      OnTab();
      return WalkIndex;
    }
    const std::size_t Size = Raw.size();
    while (WalkPos < Col) {
      const std::size_t I = static_cast<std::size_t>(WalkIndex);
      if (WalkIndex >= 0 && I < Size && Raw[I] == '\t') {
        if (Col < TabEnd) {
          WalkPos = Col;
          break;
        }
        WalkPos = TabEnd;
        ++WalkIndex;
        OnTab();
        continue;
      }
      // Up to the next tab each byte of the stored line is one position.
      std::size_t Run = static_cast<std::size_t>(Col - WalkPos);
      if (WalkIndex >= 0 && I < Size) {
        const void* Tab = std::memchr(Raw.data() + I, '\t', std::min(Run, Size - I));
        if (Tab != nullptr) {
          Run = static_cast<std::size_t>(static_cast<const char*>(Tab) - (Raw.data() + I));
        }
      }
      WalkIndex += static_cast<int>(Run);
      WalkPos += static_cast<int>(Run);
      OnTab();
    }
    return WalkIndex;
  };
  auto StyleAt = [&](int Col) -> int {
    if (Tabs && !Hooked) {
      return static_cast<Word>(Source->Strings()->GetData(Line, IndexAt(Col) + 1));
    }
    if (Tabs || Hooked || Item == nullptr) {
      return GetSyntaxData(Line, Col);
    }
    const std::size_t Pos = static_cast<std::size_t>(Col);
    if (Pos >= Item->Styles.Count()) {
      return 0xFFFF;
    }
    return Item->Styles.At(Pos);
  };
  // Runs of one style code and bracket state; neighbouring runs that look the same are drawn as one.
  struct TLook {
    TColor Bk = -1;
    TColor FontColor = -1;
    TFontStyles FontStyle;
    bool Misspelled = false;
    bool operator==(const TLook& O) const {
      return Bk == O.Bk && FontColor == O.FontColor && FontStyle == O.FontStyle && Misspelled == O.Misspelled;
    }
  };
  auto LookOf = [&](int Code, bool Bracket) {
    TLook L;
    int Style = Code == 0xFFFF ? -1 : Code;
    if (Code >= EasyMisspelledStyle && Code <= 65534) {
      L.Misspelled = true;
      Style = Code == 65534 ? -1 : Code - EasyMisspelledStyle;
    }
    GetFontAndColor(Style, L.Bk, L.FontStyle, L.FontColor);
    if (Bracket) {
      L.FontStyle.Include(TFontStyle::fsBold);
    }
    return L;
  };
  int Start = 0;
  int Left = R.Left;
  int Code = Len > 0 ? StyleAt(Column) : 0;
  bool Bracket = Len > 0 && Edit->CheckBrackets(Line, Column);
  while (Start < Len) {
    const TLook Look = LookOf(Code, Bracket);
    int End = NextBoundary(Text, Start);
    while (End < Len) {
      const int NextCode = StyleAt(Column + End);
      const bool NextBracket = Edit->CheckBrackets(Line, Column + End);
      if (NextCode != Code || NextBracket != Bracket) {
        Code = NextCode;
        Bracket = NextBracket;
        if (!(LookOf(Code, Bracket) == Look)) {
          break;
        }
      }
      End = NextBoundary(Text, End);
    }
    End = std::min(End, Len);
    const TRect Run = Rect(Left, R.Top, Left + TextCells(Text.data() + Start, End - Start) * W, R.Bottom);
    const std::string RunMarks = static_cast<int>(Marks.size()) > Start
                                     ? Marks.substr(static_cast<std::size_t>(Start),
                                                    static_cast<std::size_t>(End - Start))
                                     : std::string();
    InternalTextOut(Run, Text.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start)),
                    RunMarks, Look.FontStyle, Look.FontColor, Look.Bk, Column + Start, Line, Look.Misspelled,
                    StyleFore, StyleBack);
    Left = Run.Right;
    Start = End;
  }
}

void TEasyPainter::InternalTextOut(const TRect& R, const std::string& Text, const std::string& Marks,
                                   TFontStyles FontStyle, TColor FontColor, TColor Bk, int Column, int Line,
                                   bool Misspelled, TColor StyleFore, TColor StyleBack) {
  const bool UseMarks = Edit->Options().Contains(eoPaintFormattingMarks) && !Marks.empty();
  const bool UseSearch = Edit->Options().Contains(eoEnableSearchHighlight) && !IsNullRect(Edit->SearchRect);
  const bool UseSel = Edit->SelType != slNone && Edit->SelectionShown();
  const int Len = static_cast<int>(Text.size());
  const int W = CharWidth();
  const int H = LineHeight();
  // Chunks are drawn left to right: ChunkLeft follows them in UTF-8 text, where bytes are not cells.
  int ChunkLeft = R.Left;
  auto DrawChunk = [&](int Start, int End, bool InSel, bool InSearch, bool IsMark) {
    const int Left = FUtf8Pass ? ChunkLeft : R.Left + Start * W;
    const int Right = FUtf8Pass ? Left + TextCells(Text.data() + Start, End - Start) * W : R.Left + End * W;
    ChunkLeft = Right;
    const TRect Chunk = Rect(Left, R.Top, Right, R.Top + H);
    // The chunk's text is clipped to its rectangle (a misspelling's wave may stray past it: that is drawn).
    if (SkipHidden && !(Misspelled && LiveSpell) && !RectVisible(Canvas->Handle(), &Chunk)) {
      return;
    }
    const std::string& Source = IsMark ? Marks : Text;
    DoTextOut(Chunk, Source.data() + Start, End - Start, FontStyle, FontColor, Bk, InSel, InSearch, IsMark,
              StyleFore, StyleBack);
    if (Misspelled && LiveSpell) {
      TRect U = Chunk;
      U.Bottom = std::min(Chunk.Top + BaseLine() + 4, Chunk.Bottom);
      DrawLiveSpell(Canvas, U, Edit->Colors()->LiveSpellColor);
    }
  };
  if (!UseMarks && !UseSearch && !UseSel && Len <= ChunkLimit) {
    DrawChunk(0, Len, false, false, false);
    return;
  }
  auto State = [&](int I, bool& InSel, bool& InSearch, bool& IsSpace) {
    InSel = UseSel && Edit->InsideBlock(Column + I, Line);
    InSearch = UseSearch && Edit->InsideSearchRect(Column + I, Line);
    IsSpace = UseMarks && I < static_cast<int>(Marks.size()) && Text[static_cast<std::size_t>(I)] == ' ' &&
              Marks[static_cast<std::size_t>(I)] != ' ';
  };
  int Start = 0;
  while (Start < Len) {
    bool Sel = false, Search = false, Space = false;
    State(Start, Sel, Search, Space);
    int End = NextBoundary(Text, Start);
    while (End < Len && End - Start < ChunkLimit) {
      bool S2 = false, F2 = false, P2 = false;
      State(End, S2, F2, P2);
      if (S2 != Sel || F2 != Search || P2 != Space) {
        break;
      }
      End = NextBoundary(Text, End);
    }
    End = std::min(End, Len);
    DrawChunk(Start, End, Sel, Search, Space);
    Start = End;
  }
}

void TEasyPainter::DoTextOut(const TRect& R, const char* Text, int Count, TFontStyles FontStyle, TColor FontColor,
                             TColor Bk, bool InSel, bool InSearch, bool IsMark, TColor StyleFore, TColor StyleBack) {
  HDC DC = Canvas->Handle();
  TEasyEditorColors* Colors = Edit->Colors();
  if (IsMark && StyleFore == -1 && StyleBack == -1) {
    FontColor = Colors->FmtMarkColor;
  }
  TColor Text_ = FontColor != -1 ? FontColor : Edit->Font()->Color();
  TColor Back = Bk != -1 ? Bk : Edit->GetEditorColor();
  if (InSearch) {
    Text_ = Colors->SearchMatchColor;
    Back = Colors->SearchMatchBackColor;
  } else if (!InSel) {
    if (StyleBack != -1) {
      Back = StyleBack;
    }
    if (StyleFore != -1) {
      Text_ = StyleFore;
    }
  } else if (StyleFore == -1 || StyleBack == -1) {
    Text_ = Edit->Options().Contains(eoColorSelection) && FontColor != -1 ? FontColor : Colors->GetSelColor();
    Back = Colors->GetSelBackColor();
  } else {
    Text_ = StyleBack;
    Back = StyleFore;
  }
  if (FRowBack != -1 && !InSel && !InSearch && Back == Edit->GetEditorColor()) {
    Back = FRowBack;
  }
  HGDIOBJ OldFont = SelectObject(DC, StylesMask(FontStyle) == StylesMask(Edit->Font()->Style())
                                         ? Edit->Font()->Handle()
                                         : StyledFont(FontStyle));
  const COLORREF OldText = SetTextColor(DC, ColorToRGB(Text_));
  const COLORREF OldBack = SetBkColor(DC, ColorToRGB(Back));
  UINT Flags = ETO_CLIPPED;
  if (!Transparent || Back != Edit->GetEditorColor()) {
    Flags |= ETO_OPAQUE;
  }
  if (FUtf8Pass && !IsMark) {
    // One advance per code point: its cells on the grid (none for a combining mark, which the layer draws on
    // the cell of the character before it).
    const std::string_view S(Text, static_cast<std::size_t>(std::max(Count, 0)));
    std::vector<int>& Adv = Utf8Advances;
    Adv.clear();
    const int W = CharWidth();
    for (int I = 0; I < Count;) {
      if (static_cast<unsigned char>(Text[I]) < 0x80) {
        Adv.push_back(W);
        ++I;
        continue;
      }
      std::size_t Len = 1;
      (void)Utf8CodePointAt(S, static_cast<std::size_t>(I), Len);
      const int Next = I + static_cast<int>(Len);
      Adv.push_back(Utf8Cells(S, I, Next) * W);
      I = Next;
    }
    ExtTextOutUtf8(DC, R.Left, R.Top, Flags, &R, Text, static_cast<UINT>(std::max(Count, 0)), Adv.data());
  } else {
    int* Dx = GetBuffer(Count);
    ExtTextOut(DC, R.Left, R.Top, Flags, &R, Text, static_cast<UINT>(std::max(Count, 0)), Dx);
  }
  SetTextColor(DC, OldText);
  SetBkColor(DC, OldBack);
  SelectObject(DC, OldFont);
}

void TEasyPainter::PaintRest(bool HasSel, const TRect& R, int SelStart, int SelEnd, TColor StyleFore,
                             TColor StyleBack) {
  if (R.Right <= R.Left) {
    return;
  }
  HDC DC = Canvas->Handle();
  auto Fill = [&](int L, int Rt, TColor C) {
    if (Rt <= L) {
      return;
    }
    TRect F = Rect(L, R.Top, Rt, R.Bottom);
    HBRUSH B = CreateSolidBrush(ColorToRGB(C));
    FillRect(DC, &F, B);
    DeleteObject(B);
  };
  const TColor EditorColor = FRowBack != -1 ? FRowBack : Edit->GetEditorColor();
  const bool BeyondEol = Edit->Options().Contains(eoLineStyleBeyondEol);
  if (HasSel && SelEnd > R.Left) {
    if (!(BeyondEol && StyleFore != -1)) {
      StyleFore = StyleBack = -1;
    }
    const int S = std::max(SelStart, R.Left);
    const int E = SelEnd == MaxInt ? R.Right : std::min(SelEnd, R.Right);
    if (StyleBack != -1 || !Transparent) {
      Fill(R.Left, S, StyleBack != -1 ? StyleBack : EditorColor);
      Fill(E, R.Right, StyleBack != -1 ? StyleBack : EditorColor);
    }
    Fill(S, E, StyleFore != -1 ? StyleFore : Edit->Colors()->GetSelBackColor());
    return;
  }
  if (BeyondEol && StyleBack != -1) {
    Fill(R.Left, R.Right, StyleBack);
  } else if (!Transparent) {
    Fill(R.Left, R.Right, EditorColor);
  }
}
