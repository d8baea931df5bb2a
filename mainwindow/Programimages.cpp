// The main window's images, drawn once at run time and registered as the program's bitmap resources.
#include "mainwindow/Programimages.h"

#include "platform/classes/Streams.h"
#include "platform/win/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/controls/Buttons.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/WinGdi.h"
#include "platform/win/Resources.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draws the program's small pictures with canvas calls instead of loading them from files. DrawAll
// paints the toolbar strip and the result images once and keeps them as BMP bytes,
// RegisterProgramImages enters those bytes in the resource table, and LoadToolbarImages reads the
// strip back by name and cuts it into an image list. LoadButtonGlyphs takes a shorter way and
// paints each speed button's glyph directly. All of them draw through TCell, and this colour marks
// the see-through pixels of the strip and the glyphs, so no picture may use it as a visible
// colour.
constexpr TColor Transparent = clFuchsia;

TColor Rgb(int R, int G, int B) { return static_cast<TColor>(RGB(R, G, B)); }

// The bitmap's bytes as a BMP file, which the resource table keeps.
std::string Bytes(TBitmap& B) {
  TMemoryStream Out;
  B.SaveToStream(&Out);
  std::string Data(static_cast<std::size_t>(Out.Size()), '\0');
  // Saving leaves the stream's position at its end; without going back to the start there would be
  // nothing left to read.
  Out.SetPosition(0);
  Out.ReadBuffer(Data.data(), Out.Size());
  return Data;
}

// Drawing helpers on one 16 x 16 cell whose left edge is X0.
class TCell {
public:
  // The canvas is borrowed and has to outlive the cell. Only x is shifted by the cell's left edge,
  // because the images lie side by side in a single row and y is the same for each.
  TCell(TCanvas* Canvas, int X0) : C(Canvas), X(X0) {}
  void Box(int L, int T, int R, int B, TColor Fill, TColor Line) {
    C->Brush()->SetColor(Fill);
    C->Pen()->SetColor(Line);
    C->Pen()->SetWidth(1);
    // Rectangle leaves out its right and bottom edge, so Box(1, 2, 15, 14) paints columns 1 to 14
    // and rows 2 to 13. Ellipse in Disc treats its bounds the same way.
    C->Rectangle(X + L, T, X + R, B);
  }
  void Disc(int L, int T, int R, int B, TColor Fill, TColor Line) {
    C->Brush()->SetColor(Fill);
    C->Pen()->SetColor(Line);
    C->Pen()->SetWidth(1);
    C->Ellipse(X + L, T, X + R, B);
  }
  void Line(const std::vector<TPoint>& Points, TColor Color, int Width = 1) {
    C->Pen()->SetColor(Color);
    C->Pen()->SetWidth(Width);
    // The list needs at least one point, since front() of an empty vector is undefined. A line one
    // pixel wide stops short of its last point: from (8, 5) to (8, 14) it paints rows 5 to 13.
    C->MoveTo(X + Points.front().X, Points.front().Y);
    for (std::size_t I = 1; I < Points.size(); ++I) {
      C->LineTo(X + Points[I].X, Points[I].Y);
    }
    // Shape does not set a pen width of its own, so the width goes back to 1 here; otherwise a
    // polygon drawn after a thick line would get a thick outline.
    C->Pen()->SetWidth(1);
  }
  // The points are taken by value because they are shifted to the cell in place. Polygon joins the
  // last point to the first, so callers do not repeat the starting point.
  void Shape(std::vector<TPoint> Points, TColor Fill, TColor Line) {
    for (TPoint& P : Points) {
      P.X += X;
    }
    C->Brush()->SetColor(Fill);
    C->Pen()->SetColor(Line);
    C->Polygon(Points);
  }
  void Text(const std::string& S, TColor Color, int Height = -10, bool Bold = true) {
    C->Font()->SetName("Arial");
    // A negative height asks for the size of the characters themselves, without the font's extra
    // leading.
    C->Font()->SetHeight(Height);
    C->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
    C->Font()->SetColor(Color);
    // Without the transparent mode the text would fill its rectangle with the brush colour and
    // cover the disc or the key colour behind it.
    SetBkMode(C->Handle(), TRANSPARENT);
    const TSize Size = C->TextExtent(S);
    // Centres the text on the middle of the cell: a text 14 pixels wide starts at 8 - 7 = 1.
    C->TextOut(X + 8 - Size.cx / 2, 8 - Size.cy / 2, S);
  }
  void Page(int L, int T, int R, int B) {
    // The top right corner is cut off by four pixels, and the line after it draws the folded flap
    // into that gap.
    Shape({{L, T}, {R - 4, T}, {R, T + 4}, {R, B}, {L, B}}, clWhite, Rgb(64, 64, 64));
    Line({{R - 4, T}, {R - 4, T + 4}, {R, T + 4}}, Rgb(64, 64, 64));
  }
  void Window(TColor Title = Rgb(0, 64, 160)) {
    Box(1, 2, 15, 14, clWhite, Rgb(64, 64, 64));
    // The title bar takes rows 2 to 4, so callers draw a window's contents from row 5 down, and
    // after this call, as the white box would cover them.
    Box(1, 2, 15, 5, Title, Title);
  }
  void Arrow(bool Right, int Y, TColor Color) {
    if (Right) {
      // Both directions are one outline mirrored by x = 16 - x: the tip at 14 becomes 2 and the
      // tail at 3 becomes 13. The head reaches five rows above and below Y.
      Shape({{3, Y - 2}, {9, Y - 2}, {9, Y - 5}, {14, Y}, {9, Y + 5}, {9, Y + 2}, {3, Y + 2}}, Color, Color);
    } else {
      Shape({{13, Y - 2}, {7, Y - 2}, {7, Y - 5}, {2, Y}, {7, Y + 5}, {7, Y + 2}, {13, Y + 2}}, Color, Color);
    }
  }
  void Floppy(int Dx, int Dy) {
    // The body is 12 pixels wide and high from (1, 1), so an offset of 3 puts its last pixel at
    // 15, the edge of a 16-pixel cell.
    Box(1 + Dx, 1 + Dy, 13 + Dx, 13 + Dy, Rgb(0, 64, 160), Rgb(0, 32, 96));
    Box(4 + Dx, 1 + Dy, 10 + Dx, 6 + Dy, clWhite, clWhite);
    Box(3 + Dx, 9 + Dy, 11 + Dx, 13 + Dy, Rgb(192, 192, 192), Rgb(192, 192, 192));
  }
  void Lines(int L, int R) {
    for (int Y = 3; Y <= 12; Y += 3) {
      Line({{L, Y}, {R, Y}}, Rgb(64, 64, 64));
    }
  }
  void Globe() {
    Disc(1, 1, 15, 15, Rgb(96, 160, 240), Rgb(0, 64, 160));
    Shape({{4, 4}, {8, 3}, {9, 7}, {6, 9}, {4, 7}}, Rgb(0, 160, 64), Rgb(0, 128, 48));
    Shape({{10, 9}, {13, 8}, {12, 12}, {10, 12}}, Rgb(0, 160, 64), Rgb(0, 128, 48));
  }
  TCanvas* C;
  int X;
};

// Index is the image's place in the strip and therefore its index in the image list, so
// renumbering a case changes the picture of whatever uses that index. An index without a case
// leaves its cell fully transparent.
void DrawToolbarImage(TCell& D, int Index) {
  const TColor Dark = Rgb(64, 64, 64);
  const TColor Green = Rgb(0, 144, 48);
  const TColor Blue = Rgb(0, 64, 160);
  const TColor Red = Rgb(208, 32, 32);
  switch (Index) {
    case 0: D.Page(3, 1, 13, 15); break;
    case 1: D.Shape({{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 14}, {1, 14}}, Rgb(240, 200, 64), Rgb(160, 120, 0)); break;
    case 2: D.Floppy(1, 1); break;
    case 3:
      D.Floppy(0, 0);
      // Drawn second so that it overlaps the first disk and looks like the front one of a stack.
      D.Floppy(3, 3);
      break;
    case 4:
      D.Box(4, 1, 12, 7, clWhite, Dark);
      D.Box(1, 6, 15, 12, Rgb(192, 192, 192), Dark);
      D.Box(4, 10, 12, 15, clWhite, Dark);
      break;
    case 5:
    // The two cases differ only in direction: 5 points left and 6 points right.
    case 6: D.Arrow(Index == 6, 8, Blue); break;
    case 7:
      D.Line({{4, 1}, {10, 10}}, Dark, 2);
      D.Line({{12, 1}, {6, 10}}, Dark, 2);
      D.Disc(2, 9, 7, 15, clWhite, Red);
      D.Disc(9, 9, 14, 15, clWhite, Red);
      break;
    case 8:
      D.Page(1, 1, 10, 12);
      D.Page(6, 4, 15, 15);
      break;
    case 9:
      D.Box(2, 2, 13, 15, Rgb(176, 128, 64), Dark);
      D.Box(5, 1, 10, 4, Rgb(192, 192, 192), Dark);
      D.Page(7, 6, 15, 15);
      break;
    case 10:
    case 11:
      D.Disc(1, 1, 10, 10, Rgb(208, 232, 255), Dark);
      D.Line({{9, 9}, {14, 14}}, Dark, 3);
      if (Index == 11) {
        D.Line({{11, 2}, {15, 2}, {15, 6}}, Red, 2);
      }
      break;
    case 12:
      D.Text("abc", Blue, -8, false);
      D.Line({{6, 12}, {8, 14}, {14, 9}}, Green, 2);
      break;
    case 13:
      D.Disc(1, 1, 15, 15, Blue, Blue);
      D.Text("?", clWhite);
      break;
    case 14:
      D.Globe();
      D.Arrow(false, 12, Red);
      break;
    case 15:
    case 16:
      D.Lines(7, 15);
      // Case 15 has its tip at x = 1 and points left, away from the lines; case 16 has it at x = 5
      // and points right, towards them.
      D.Shape(Index == 15 ? std::vector<TPoint>{{5, 4}, {5, 12}, {1, 8}} : std::vector<TPoint>{{1, 4}, {1, 12}, {5, 8}},
              Blue, Blue);
      break;
    case 17:
      D.Window();
      D.Box(1, 5, 6, 14, Rgb(192, 192, 192), Dark);
      break;
    case 18:
      D.Window();
      D.Line({{8, 5}, {8, 14}}, Dark);
      break;
    case 19:
      D.Window();
      D.Line({{1, 9}, {15, 9}}, Dark);
      break;
    case 20: D.Line({{2, 8}, {6, 12}, {14, 3}}, Green, 3); break;
    case 21:
      D.Window();
      D.Line({{3, 7}, {3, 12}, {13, 12}, {13, 7}}, Red);
      break;
    case 22:
      D.Window(Green);
      D.Disc(5, 6, 12, 13, Rgb(96, 160, 240), Blue);
      break;
    case 23:
      D.Window();
      D.Arrow(true, 10, Green);
      break;
    case 24:
      D.Window();
      D.Box(1, 5, 4, 14, Rgb(192, 192, 192), Rgb(192, 192, 192));
      break;
    case 25: D.Text("12", Blue); break;
    case 26: D.Text("\xB6", Blue, -12); break;
    case 27:
      D.Line({{2, 4}, {12, 4}, {12, 11}, {5, 11}}, Blue, 2);
      D.Shape({{6, 8}, {6, 14}, {2, 11}}, Blue, Blue);
      break;
    case 28:
      D.Lines(2, 14);
      // The band fills rows 5 to 7 and so replaces the text line at row 6; drawn before the lines
      // it would be crossed by that one.
      D.Box(1, 5, 15, 8, Rgb(255, 240, 96), Rgb(255, 240, 96));
      break;
    case 29:
      D.Line({{2, 3}, {2, 13}}, Blue, 2);
      D.Shape({{13, 3}, {13, 13}, {5, 8}}, Blue, Blue);
      break;
    case 30:
      D.Line({{13, 3}, {13, 13}}, Blue, 2);
      D.Shape({{2, 3}, {2, 13}, {10, 8}}, Blue, Blue);
      break;
    case 31:
    case 32: D.Arrow(Index == 32, 8, Green); break;
    case 33:
      D.Shape({{5, 1}, {10, 1}, {14, 5}, {14, 10}, {10, 14}, {5, 14}, {1, 10}, {1, 5}}, Red, Rgb(128, 0, 0));
      D.Line({{5, 5}, {10, 10}}, clWhite, 2);
      D.Line({{10, 5}, {5, 10}}, clWhite, 2);
      break;
    case 34:
      // A circle of arrows: most of a ring, its end pointing on.
      D.Line({{13, 6}, {11, 3}, {8, 2}, {5, 3}, {3, 5}, {2, 8}, {3, 11}, {5, 13}, {8, 14}, {11, 13}, {13, 11}}, Green,
             2);
      D.Shape({{10, 1}, {15, 1}, {15, 6}}, Green, Green);
      break;
    case 35: D.Text("<>", Blue); break;
    case 36:
      D.Page(1, 1, 11, 15);
      D.Disc(6, 6, 13, 13, Rgb(208, 232, 255), Dark);
      D.Line({{12, 12}, {15, 15}}, Dark, 2);
      break;
    default: break;
  }
}

// error, warning, message, comment, none on a square of Size pixels.
void DrawResultImage(TCanvas* C, int Size, int Kind, TColor Background) {
  C->Brush()->SetColor(Background);
  C->FillRect(Rect(0, 0, Size, Size));
  TCell D(C, 0);
  // The last pixel of the square, 11 for a size of 12. Polygon and line points count up to it,
  // while Disc takes Size itself because its right and bottom bounds are left out.
  const int E = Size - 1;
  static const std::array<TColor, RESULT_IMAGE_COUNT> Fill = {Rgb(208, 32, 32), Rgb(240, 192, 0), Rgb(0, 96, 208),
                                                              Rgb(144, 144, 144), Rgb(0, 160, 64)};
  // Kind indexes the table unchecked and must lie from 0 to RESULT_IMAGE_COUNT - 1, as it does in
  // DrawAll's loop. A further kind needs a colour here and a shape in the switch below, whose
  // default draws the tick.
  const TColor Color = Fill[static_cast<std::size_t>(Kind)];
  // A square this small has no room for a sign, so colour alone tells the kinds apart: at size 8
  // the disc covers pixels 1 to 6.
  if (Size <= 8) {
    D.Disc(1, 1, E, E, Color, Color);
    return;
  }
  switch (Kind) {
    case 0:
      D.Disc(0, 0, Size, Size, Color, Color);
      D.Line({{3, 3}, {E - 2, E - 2}}, clWhite, 2);
      D.Line({{E - 3, 3}, {2, E - 2}}, clWhite, 2);
      break;
    case 1:
      D.Shape({{Size / 2, 0}, {E, E}, {0, E}}, Color, Rgb(128, 96, 0));
      // At size 12 the bar runs from row 3 towards 7 and the dot from row 9 towards 10. As the end
      // point is not painted, that gives rows 3 to 6 and the single row 9.
      D.Line({{Size / 2, 3}, {Size / 2, E - 4}}, clBlack, 1);
      D.Line({{Size / 2, E - 2}, {Size / 2, E - 1}}, clBlack, 1);
      break;
    case 2:
      D.Disc(0, 0, Size, Size, Color, Color);
      D.Line({{Size / 2, 2}, {Size / 2, 3}}, clWhite, 1);
      D.Line({{Size / 2, 5}, {Size / 2, E - 1}}, clWhite, 1);
      break;
    case 3:
      // A speech bubble: at size 12 its body ends at row 8 and the tail reaches down to (2, 11).
      D.Shape({{0, 0}, {E, 0}, {E, E - 3}, {5, E - 3}, {2, E}, {2, E - 3}, {0, E - 3}}, Color, Rgb(96, 96, 96));
      break;
    default: D.Line({{1, Size / 2}, {4, E - 2}, {E - 1, 2}}, Color, 2); break;
  }
}

// Keeps the images' bytes for the process: the resource table refers to them.
struct TImages {
  // All toolbar images side by side in one BMP, in the order of their indexes.
  std::string Strip;
  // One 12 x 12 image for each kind, at the position of its number, on white.
  std::vector<std::string> Results;
  // The same kinds at 8 x 8 on the button face colour. They are painted once, so a later change of
  // the system colours does not reach them.
  std::vector<std::string> Pages;
};

TImages DrawAll() {
  TImages Out;
  TBitmap Strip;
  Strip.SetSize(TOOLBAR_IMAGE_SIZE * TOOLBAR_IMAGE_COUNT, TOOLBAR_IMAGE_SIZE);
  TCanvas* C = Strip.Canvas();
  C->Brush()->SetColor(Transparent);
  // The whole strip gets the key colour first; whatever the cells leave unpainted becomes
  // transparent in the image list.
  C->FillRect(Rect(0, 0, TOOLBAR_IMAGE_SIZE * TOOLBAR_IMAGE_COUNT, TOOLBAR_IMAGE_SIZE));
  for (int I = 0; I < TOOLBAR_IMAGE_COUNT; ++I) {
    TCell Cell(C, I * TOOLBAR_IMAGE_SIZE);
    DrawToolbarImage(Cell, I);
  }
  Out.Strip = Bytes(Strip);
  for (int Kind = 0; Kind < RESULT_IMAGE_COUNT; ++Kind) {
    TBitmap Result;
    Result.SetSize(12, 12);
    DrawResultImage(Result.Canvas(), 12, Kind, clWhite);
    Out.Results.push_back(Bytes(Result));
    TBitmap Page;
    Page.SetSize(8, 8);
    DrawResultImage(Page.Canvas(), 8, Kind, clBtnFace);
    Out.Pages.push_back(Bytes(Page));
  }
  return Out;
}

}  // namespace

void RegisterProgramImages() {
  // Both statics are set up on the first call only, so later calls cost nothing and register
  // nothing twice. The images come first because the registration takes pointers into their
  // strings, and being static keeps those pointers valid for as long as the resources may be read.
  static const TImages Images = DrawAll();
  static const bool Registered = [] {
    RegisterResource(RT_BITMAP, TOOLBAR_IMAGES_RESOURCE, Images.Strip.data(), Images.Strip.size());
    for (int Kind = 0; Kind < RESULT_IMAGE_COUNT; ++Kind) {
      const auto K = static_cast<std::size_t>(Kind);
      // The kind's number is added to the common name, so kind 2 is found under that name followed
      // by "2". Code that loads an image has to build the name in the same way.
      const std::string Result = RESULT_IMAGES_RESOURCE + std::to_string(Kind);
      RegisterResource(RT_BITMAP, Result.c_str(), Images.Results[K].data(), Images.Results[K].size());
      const std::string Page = PAGE_IMAGES_RESOURCE + std::to_string(Kind);
      RegisterResource(RT_BITMAP, Page.c_str(), Images.Pages[K].data(), Images.Pages[K].size());
    }
    return true;
  }();
  (void)Registered;
}

void LoadToolbarImages(TCustomImageList* List) {
  if (List == nullptr) {
    return;
  }
  RegisterProgramImages();
  // Emptying the list first makes a repeated call replace the images instead of adding a second
  // set, and lets the strip's indexes start at 0.
  List->Clear();
  // The list divides the added bitmap by this width, so the size must be set before the strip is
  // added.
  List->SetWidth(TOOLBAR_IMAGE_SIZE);
  List->SetHeight(TOOLBAR_IMAGE_SIZE);
  List->Masked = true;
  TBitmap Strip;
  Strip.LoadFromResourceName(0, TOOLBAR_IMAGES_RESOURCE);
  (void)List->AddMasked(&Strip, Transparent);  // the strip holds every image; its index is the first
}

namespace {

// Picks the picture by the component's name. The names must agree with the list in
// LoadButtonGlyphs: a name found only there gets an empty, transparent glyph, and one found only
// here is never drawn.
void DrawButtonGlyph(TCell& D, const std::string& Name) {
  const TColor Dark = Rgb(64, 64, 64);
  const TColor Blue = Rgb(0, 64, 160);
  const TColor Green = Rgb(0, 144, 48);
  const TColor Red = Rgb(208, 32, 32);
  if (Name == "ShellGoUpBtn") {
    D.Shape({{1, 5}, {6, 5}, {7, 7}, {14, 7}, {14, 14}, {1, 14}}, Rgb(240, 200, 64), Rgb(160, 120, 0));
    // The arrow comes after the folder because it lies partly over it.
    D.Shape({{8, 1}, {12, 5}, {10, 5}, {10, 11}, {6, 11}, {6, 5}, {4, 5}}, Green, Rgb(0, 96, 32));
  } else if (Name == "MoveResourceToTopBtn") {
    D.Window();
    D.Box(1, 5, 15, 9, Rgb(192, 192, 192), Dark);
  } else if (Name == "MoveResourceToLeftBtn") {
    D.Window();
    D.Box(1, 5, 6, 14, Rgb(192, 192, 192), Dark);
  } else if (Name == "HideResourceBtn" || Name == "HideResultsWindowBtn") {
    D.Line({{4, 4}, {11, 11}}, Dark, 2);
    D.Line({{11, 4}, {4, 11}}, Dark, 2);
  } else if (Name == "ResultsWindowMsgSingleClickBtn") {
    // A mouse pointer with a "1": one click jumps.
    D.Shape({{2, 1}, {2, 13}, {5, 10}, {7, 15}, {9, 14}, {7, 9}, {11, 9}}, clWhite, clBlack);
    D.Line({{12, 2}, {13, 1}, {13, 8}}, Blue, 2);
  } else if (Name == "ResultsWindowShowToolTips") {
    D.Shape({{1, 2}, {15, 2}, {15, 10}, {7, 10}, {4, 14}, {4, 10}, {1, 10}}, Rgb(255, 255, 208), Dark);
    D.Line({{4, 5}, {12, 5}}, Dark);
    D.Line({{4, 7}, {10, 7}}, Dark);
  } else if (Name == "ResultsWindowSelectBtn") {
    D.Lines(2, 14);
    // Covers the middle of the text line at row 6, which then looks like selected text.
    D.Box(4, 5, 12, 8, Blue, Blue);
  } else if (Name == "LinksPlayBtn") {
    D.Shape({{4, 2}, {13, 8}, {4, 14}}, Green, Rgb(0, 96, 32));
  } else if (Name == "LinksStopBtn") {
    D.Box(3, 3, 13, 13, Red, Rgb(128, 0, 0));
  } else if (Name == "LinksNetworkOptionsBtn") {
    D.Globe();
  } else if (Name == "LinksHelpBtn") {
    D.Disc(1, 1, 15, 15, Blue, Blue);
    D.Text("?", clWhite);
  }
}

}  // namespace

void LoadButtonGlyphs(TComponent* Owner) {
  if (Owner == nullptr) {
    return;
  }
  static const char* const Names[] = {
      "ShellGoUpBtn",           "MoveResourceToTopBtn",           "MoveResourceToLeftBtn",
      "HideResourceBtn",        "ResultsWindowMsgSingleClickBtn", "ResultsWindowShowToolTips",
      "ResultsWindowSelectBtn", "HideResultsWindowBtn",           "LinksPlayBtn",
      "LinksStopBtn",           "LinksNetworkOptionsBtn",         "LinksHelpBtn"};
  for (const char* Name : Names) {
    // The cast gives null both when the owner has no component of that name and when it is not a
    // speed button; either way the name is skipped, so an owner may hold just some of these
    // buttons.
    auto* Button = dynamic_cast<TSpeedButton*>(Owner->FindComponent(Name));
    if (Button == nullptr) {
      continue;
    }
    TBitmap Glyph;
    Glyph.SetSize(TOOLBAR_IMAGE_SIZE, TOOLBAR_IMAGE_SIZE);
    // The bottom-left pixel is the glyph's transparent colour: the cell is drawn on it and keeps it free.
    Glyph.Canvas()->Brush()->SetColor(Transparent);
    Glyph.Canvas()->FillRect(Rect(0, 0, TOOLBAR_IMAGE_SIZE, TOOLBAR_IMAGE_SIZE));
    TCell Cell(Glyph.Canvas(), 0);
    DrawButtonGlyph(Cell, Name);
    Button->SetGlyph(&Glyph);
    // The picture says what the button does; its caption ("?") would crowd it.
    Button->SetCaption("");
  }
}
