// The editor and the mouse: placing the caret, selecting by dragging (stream or block, by words, with the
// 30 ms auto-scroll timer), double clicks, dragging a selection to move or copy it, links in the text and the
// gutter. Also the suite's hand cursor shown over links.
#include "editor/Easyeditor.h"

#include "editor/Easyutils.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Cursors.h"
#include "platform/graphics/Images.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Resources.h"
#include "platform/win/Shell.h"
#include "platform/win/VirtualKeys.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int MaxInt = EasyMaxInt;

// The hand over links: a pointing hand of our own, black outline and white fill, hot spot at the fingertip.
const char* const HandPicture[] = {
    "     ##         ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..###      ",
    "    #..#..###   ",
    "    #..#..#..## ",
    " ## #..#..#..#.#",
    "#..##........#.#",
    "#...#..........#",
    " #.............#",
    "  #............#",
    "  #...........# ",
    "   #..........# ",
    "   #.........#  ",
    "    #........#  ",
    "    #........#  ",
    "    ##########  ",
};

// Cursor files store numbers with the low byte first, whatever the machine's own order.
void Put16(std::string& S, unsigned V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>((V >> 8) & 0xFF);
}
void Put32(std::string& S, unsigned V) {
  Put16(S, V & 0xFFFF);
  Put16(S, V >> 16);
}

// The hand as the bytes of a 32 x 32 cursor file with 32-bit pixels.
std::string HandCursorFile() {
  constexpr int Size = 32;
  std::string Image;
  Put32(Image, 40);
  Put32(Image, Size);
  // The header's height covers two pictures stacked on each other, the colour pixels and the
  // one-bit mask, hence twice the real height.
  Put32(Image, Size * 2);
  Put16(Image, 1);
  Put16(Image, 32);
  Put32(Image, 0);
  // 32 x 32 pixels of 4 bytes are 4096, and 32 mask rows of 4 bytes are 128, together 4224.
  Put32(Image, Size * Size * 4 + Size * 4);
  for (int I = 0; I < 4; ++I) {
    Put32(Image, 0);
  }
  const int Rows = static_cast<int>(sizeof HandPicture / sizeof HandPicture[0]);
  auto At = [&](int X, int Y) -> char {
    // The drawing is smaller than the cursor. Places outside it read as blank and become
    // transparent.
    if (Y >= Rows || X >= static_cast<int>(std::strlen(HandPicture[Y]))) {
      return ' ';
    }
    return HandPicture[Y][X];
  };
  // Bitmap rows with a positive height are stored from the bottom up.
  for (int Y = Size - 1; Y >= 0; --Y) {
    for (int X = 0; X < Size; ++X) {
      const char C = At(X, Y);
      // The top byte is the opacity: outline and fill are opaque, and everything else is a fully
      // transparent zero.
      Put32(Image, C == '#' ? 0xFF000000u : (C == '.' ? 0xFFFFFFFFu : 0u));
    }
  }
  for (int Y = Size - 1; Y >= 0; --Y) {
    unsigned Mask = 0;
    for (int X = 0; X < Size; ++X) {
      if (At(X, Y) == ' ') {
        // A set mask bit lets the screen show through. The leftmost pixel is the highest bit.
        Mask |= 0x80000000u >> X;
      }
    }
    // Written with the high byte first, unlike Put32, because the first byte of a mask row holds
    // its leftmost eight pixels.
    Image += static_cast<char>(Mask >> 24);
    Image += static_cast<char>((Mask >> 16) & 0xFF);
    Image += static_cast<char>((Mask >> 8) & 0xFF);
    Image += static_cast<char>(Mask & 0xFF);
  }
  std::string File;
  // The file's directory: a reserved zero, type 2 for a cursor, and one image.
  Put16(File, 0);
  Put16(File, 2);
  Put16(File, 1);
  File += static_cast<char>(Size);
  File += static_cast<char>(Size);
  File += '\0';
  File += '\0';
  Put16(File, 5);  // hot spot x
  Put16(File, 0);  // hot spot y
  Put32(File, static_cast<unsigned>(Image.size()));
  // The image starts after the 6-byte directory and its single 16-byte entry.
  Put32(File, 22);
  return File + Image;
}

}  // namespace

void RegisterEditorCursors() {
  // Static, so the bytes outlive the call and stay valid for the registered resource.
  static const std::string Bytes = HandCursorFile();
  static const bool Registered = [] {
    RegisterResource(RT_CURSOR, "EASYHANDPT", Bytes.data(), Bytes.size());
    return true;
  }();
  (void)Registered;
  // May be called repeatedly, also before Screen exists. The hand is loaded only while its slot
  // still shows the default cursor, and if loading fails the default stays.
  if (Screen && Screen->Cursors(crEasyHand) == Screen->Cursors(crDefault)) {
    if (HANDLE H = LoadImage(0, "EASYHANDPT", IMAGE_CURSOR, 0, 0, 0)) {
      Screen->SetCursors(crEasyHand, reinterpret_cast<HCURSOR>(H));
    }
  }
}

// ---- press, move, release ----

void TCustomEasyEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  DisableAutoCompleteTimer();
  TCustomEasyEditSource* Source = GetEditSource();
  // Taken before the click moves the caret, since a Shift+click selects from the old position.
  const TPoint Old = Source->CurrentPosition;
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    if (!Focused()) {
      SetFocus();
    }
  }
  if (!(Button == mbRight && !FOptions.Contains(eoMoveOnRightClick))) {
    SetPosByMouse(X, Y);
  }
  if (Button == mbLeft && NeedSelection()) {
    // The second press of a double click selects a word or line. On the gutter it selects nothing,
    // and DblClick reports it instead.
    if (Shift.Contains(ssDouble)) {
      if (!MouseOnGutter(X, Y)) {
        MarkLineOrWord();
        DisableSelTimer();
        Source->TranslateToSource(63);
      }
    } else if (MouseSelState == seNone) {
      const TPoint C = Source->CurrentPosition;
      // A press inside the selection begins to drag it instead of starting a new one, unless
      // dragging is switched off or the source is read-only.
      if (SelType != slNone && InsideBlock(C.X, C.Y) && FOptions.Contains(eoEnableDragging) && !Source->ReadOnly()) {
        if (Shift.Contains(ssShift)) {
          // With Shift the platform's own drag takes over. The flag keeps MouseUp from dropping
          // the selection while that lasts.
          PlatformDragging = true;
          {
            TScopeGuard Done([this] { PlatformDragging = false; });
            BeginDrag(true);
          }
        } else {
          MouseSelState = seDrag;
          WordAnchorEnd = C;
          EnableSelTimer();
        }
      } else {
        SetSelType(slNone);
        MouseSelState = seSel;
        WordAnchorStart = C;
        WordAnchorEnd = C;
        if (Shift.Contains(ssShift)) {
          WordAnchorStart = Old;
          // A position the mouse cannot yield, because MouseSelect does nothing when its target
          // equals WordAnchorEnd.
          WordAnchorEnd = TPoint{-1, -1};
          MouseSelect();
        } else {
          SetSelection(Rect(C.X, C.Y, C.X, C.Y), slStream);
        }
        EnableSelTimer();
      }
      WordAnchorExtended = false;
      WordSnapActive = false;
    }
  }
  // A right press during a selection or drag with the left button ends it.
  if (Button == mbRight && (MouseSelState == seSel || MouseSelState == seDrag)) {
    DisableSelTimer();
  }
  // Remembered for MouseUp, which acts on a link or on the gutter only if the press began there
  // too.
  PressedOnUrl = UrlAtPoint(X, Y);
  PressedOnGutter = MouseOnGutter(X, Y);
}

void TCustomEasyEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const bool OnLink = MouseSelState == seNone && UrlAtPoint(X, Y);
  // The test for the hand makes sure the old cursor is saved once, on entering the link. Otherwise
  // the hand itself would be saved and never go away.
  if (OnLink && Cursor != crEasyHand) {
    SavedCursor = static_cast<SmallInt>(Cursor);
    Cursor = crEasyHand;
    ::SetCursor(Screen->Cursors(crEasyHand));
  } else if (!OnLink && Cursor == crEasyHand) {
    Cursor = SavedCursor;
    ::SetCursor(Screen->Cursors(SavedCursor));
  }
}

void TCustomEasyEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  TCustomEasyEditSource* Source = GetEditSource();
  if (Button == mbLeft) {
    switch (MouseSelState) {
      case seSel: {
        // Also sets MouseSelState back to seNone, which the link test below relies on.
        DisableSelTimer();
        const TPoint C = Source->CurrentPosition;
        if (!IsValidBlockPos(C.X, C.Y)) {
          SetSelType(slNone);
        }
        break;
      }
      case seDrag:
        DisableSelTimer();
        // Releasing the button moves the block, or copies it with Ctrl held. If MoveBlock returns
        // false, the selection is dropped.
        if (!MoveBlock(!Shift.Contains(ssCtrl))) {
          SetSelType(slNone);
        }
        break;
      // The release after a double click leaves the word or line selected.
      case seWord: MouseSelState = seNone; break;
      case seNone:
        if (!PlatformDragging) {
          SetSelType(slNone);
        }
        break;
    }
    // A click on link text follows the link; a press that went on to select text does not.
    if (PressedOnUrl && MouseSelState == seNone && SelType == slNone && UrlAtPoint(X, Y)) {
      ProcessUrl(PixelToTextPoint(TPoint{X, Y}, CaretAtRowEnd));
    }
  }
  if (PressedOnGutter && MouseOnGutter(X, Y)) {
    const TPoint P = PixelToTextPoint(TPoint{X, Y}, false);
    GutterClick(P.Y, GetGutterImageIndex(P, X));
  }
  PressedOnGutter = false;
}

void TCustomEasyEdit::DblClick() {
  TCustomControl::DblClick();
  if (CursorOnGutter()) {
    // DblClick brings no coordinates, so the pointer is asked for its position.
    TPoint M{0, 0};
    ::GetCursorPos(&M);
    M = ScreenToClient(M);
    const TPoint P = PixelToTextPoint(M, false);
    GutterDblClick(P.Y, GetGutterImageIndex(P, M.X));
  }
}

void TCustomEasyEdit::SetPosByMouse(int X, int Y) {
  // Comes first, because the conversion from pixels to text below depends on which row end is
  // meant.
  CaretAtRowEnd = CheckEndOfLine(TPoint{X, Y});
  TPoint T = PixelToTextPointEx(TPoint{X, Y}, CaretAtRowEnd, true, false, false);
  T.X = std::max(T.X, 0);
  T.Y = std::max(T.Y, 0);
  TCustomEasyEditSource* Source = GetEditSource();
  ++NavigateCount;
  ++SelectionHold;
  WrapColumnValid = false;
  {
    TScopeGuard Release([this] {
      --NavigateCount;
      --SelectionHold;
    });
    // The text position can be the same while CaretAtRowEnd has changed, which puts the caret on
    // another row. It must then still be redrawn.
    if (T.X == Source->CurrentPosition.X && T.Y == Source->CurrentPosition.Y) {
      UpdateCaret();
    } else {
      Source->JumpTo(T.X, T.Y);
    }
  }
}

// Tells whether a caret placed at P belongs to the end of the row it points at. Where a line
// wraps, the same position is also the start of the next row, so the position alone does not say.
bool TCustomEasyEdit::CheckEndOfLine(const TPoint& P) {
  if (!FWordWrap) {
    return false;
  }
  int Row = 0;
  if (PageLayout()) {
    Row = PageLayoutRowAt(P.Y);
  } else {
    const int H = std::max(FPainter->GetDefaultLineHeight(), 1);
    const int Dy = P.Y - GetTopIndent();
    // Rounds down for points above the text as well: with H 16, a Dy of -1 gives -1, where plain
    // division would give 0.
    Row = FWindowLine + (Dy >= 0 ? Dy / H : -((-Dy + H - 1) / H));
  }
  if (Row < 0) {
    return false;
  }
  const int I = FWrapList->IndexFromWrapPoint(TPoint{0, Row});
  // A different index means that there is no such row, as below the end of the text.
  if (I != Row) {
    return false;
  }
  const TPoint T = PixelToTextPointEx(P, false, true, false, false);
  // For a row from 10 to 20, a click at its right end gives 20 and the answer true, so the caret
  // stays on this row. A click at its start gives 10 and false.
  return FWrapList->Row(I).StartChar != T.X;
}

// ---- selecting with the mouse ----

void TCustomEasyEdit::EnableSelTimer() {
  if (HandleAllocated()) {
    SetTimer(Handle(), EasySelTimerId, 30, nullptr);
  }
}

void TCustomEasyEdit::DisableSelTimer() {
  // The state seWord is left alone, so the release after a double click can still recognise it.
  if (MouseSelState == seSel || MouseSelState == seDrag) {
    if (HandleAllocated()) {
      KillTimer(Handle(), EasySelTimerId);
    }
    if (Screen) {
      // Takes back the drag cursor that MouseSelect set for the whole screen.
      Screen->SetCursor(crDefault);
    }
    MouseSelState = seNone;
  }
  WordSnapActive = false;
  WordAnchorExtended = false;
}

// Reads the pointer itself instead of an event's coordinates, so it can run again while the mouse
// rests. MouseSelState decides whether the caret extends the selection or shows where dragged text
// would land.
void TCustomEasyEdit::MouseSelect() {
  if (MouseSelState != seSel && MouseSelState != seDrag) {
    return;
  }
  TPoint M{0, 0};
  ::GetCursorPos(&M);
  M = ScreenToClient(M);
  const bool RowEnd = CheckEndOfLine(M);
  TPoint T = PixelToTextPointEx(M, RowEnd, true, false, false);
  T.X = std::max(T.X, 0);
  if (T.X == WordAnchorEnd.X && T.Y == WordAnchorEnd.Y) {
    return;
  }
  CaretAtRowEnd = RowEnd;
  TCustomEasyEditSource* Source = GetEditSource();
  if (MouseSelState == seDrag) {
    // Only the caret moves during a drag, and the hold goes with the jump because the selection is
    // what is being dragged.
    ++SelectionHold;
    {
      TScopeGuard Release([this] { --SelectionHold; });
      Source->JumpTo(T.X, std::max(T.Y, 0));
    }
    WordAnchorEnd = T;
    const TPoint C = Source->CurrentPosition;
    // Text cannot be dropped into itself, and the cursor shows this over the block.
    Screen->SetCursor(static_cast<TCursor>(InsideBlock(C.X, C.Y) ? crNoDrop : DragCursor));
    return;
  }
  ++SelectionHold;
  ++NavigateCount;
  {
    TScopeGuard Release([this] {
      --SelectionHold;
      --NavigateCount;
    });
    Source->Bracket(oprOther, [&] {
      // A purely vertical move keeps the last direction, which MoveProc uses to choose the side of
      // a word to snap to.
      if (T.X != WordAnchorEnd.X) {
        WordAnchorForward = T.X > WordAnchorEnd.X;
      }
      WordAnchorEnd = T;
      // Read anew on each call, so pressing or releasing Alt during the drag changes the kind of
      // selection.
      TEasySelType Type = GetKeyState(VK_MENU) < 0 ? slBlock : slStream;
      MoveProc();
      const TPoint C = Source->CurrentPosition;
      TPoint A = WordAnchorStart;
      TRect R;
      if (Type == slBlock) {
        // The block spans the cells between the anchor and the caret, whatever bytes they take on each line.
        const int AX = Source->CellColumn(A), CX = Source->CellColumn(C);
        R = BlockPositions(Rect(std::min(AX, CX), std::min(A.Y, C.Y), std::max(AX, CX), std::max(A.Y, C.Y)));
      } else {
        TPoint B = C;
        if (B.Y < A.Y || (B.Y == A.Y && B.X < A.X)) {
          std::swap(A, B);
        }
        R = Rect(A.X, A.Y, B.X, B.Y);
      }
      SetSelection(R, Type);
      if (SelType == slStream) {
        // The caret is at one end of the selection and the anchor at the other. The row-end mark
        // belongs to the caret's end.
        if (C.X == SelRect.Right && C.Y == SelRect.Bottom) {
          SelEndAtRowEnd = CaretAtRowEnd;
        } else {
          SelStartAtRowEnd = CaretAtRowEnd;
        }
      }
      // Once the moving end has snapped to a word, the word at the anchor is taken in whole too,
      // one time per drag. With an anchor at 6 in a word from 5 to 9, going forward moves the left
      // edge to 4, going backward moves the right edge to 9.
      if (WordSnapActive && !WordAnchorExtended && SelType == slStream) {
        int Start = 0;
        int End = 0;
        Source->GetWord(WordAnchorStart, Start, End, wsWord);
        if (Start > 0 && Start <= WordAnchorStart.X + 1 && WordAnchorStart.X + 1 <= End) {
          TRect S = SelRect;
          if (WordAnchorForward) {
            S.Left = Start - 1;
            WordAnchorStart.X = Start - 1;
          } else {
            S.Right = End;
            WordAnchorStart.X = End;
          }
          SetSelection(S, slStream);
        }
        WordAnchorExtended = true;
      }
    });
  }
}

// Places the caret for MouseSelect, at the far edge of the word under the pointer if word
// selection applies, otherwise exactly at the pointer.
void TCustomEasyEdit::MoveProc() {
  TCustomEasyEditSource* Source = GetEditSource();
  const TPoint E = WordAnchorEnd;
  const TPoint A = WordAnchorStart;
  if (FOptions.Contains(eoWordSelection) && SelType != slBlock && E.Y >= 0 && E.Y < LineCount()) {
    int Start = 0;
    int End = 0;
    Source->GetWord(E, Start, End, wsWord);
    const bool Forward = WordAnchorForward;
    const int Col = E.X;
    // The pointer must have entered the word from the side it comes from. A word from 5 to 9
    // covers columns 4 to 9: going forward, 5 to 9 snap to 9, and going backward, 4 to 8 snap to
    // 4.
    const bool Within = Start > 0 && (Forward ? (Start <= Col && Col <= End) : (Start - 1 <= Col && Col < End));
    // Inside the anchor's own word there is no snapping, so part of a word can still be selected.
    const bool OtherWord = A.Y != E.Y || A.X < Start || A.X > End;
    // Snapping works only while moving away from the anchor. On the way back the selection shrinks
    // column by column.
    const bool Side = A.Y == E.Y ? ((Col >= A.X) == Forward) : ((E.Y > A.Y) == Forward);
    if (Within && OtherWord && Side) {
      Source->JumpTo(Forward ? End : Start - 1, E.Y);
      WordSnapActive = true;
      return;
    }
  }
  Source->JumpTo(E.X, std::max(E.Y, 0));
}

void TCustomEasyEdit::MarkLineOrWord() {
  // Lets MouseUp tell this release from that of a plain click, which would drop the selection.
  MouseSelState = seWord;
  if (FOptions.Contains(eoDblClickLine)) {
    const int Y = GetCurrentPosition().Y;
    SetSelection(Rect(0, Y, 0, Y + 1), slStream);
  } else {
    MarkWord();
  }
}

// ---- the gutter ----

bool TCustomEasyEdit::MouseOnGutter(int X, int Y) {
  if (!FOptions.Contains(eoPaintGutter)) {
    return false;
  }
  if (PageLayout()) {
    return PageLayoutMouseOnGutter(TPoint{X, Y});
  }
  return X >= 0 && X < GetLeftIndent();
}

bool TCustomEasyEdit::CursorOnGutter() {
  TPoint M{0, 0};
  ::GetCursorPos(&M);
  M = ScreenToClient(M);
  return MouseOnGutter(M.X, M.Y);
}

int TCustomEasyEdit::GetGutterImageIndex(const TPoint& P, int X) {
  if (P.Y < 0 || P.Y >= LineCount()) {
    return -1;
  }
  // Without word wrap the whole line counts. With it, only the images of the display row that
  // holds P do.
  int RowStart = 0;
  int RowEnd = MaxInt;
  if (FWordWrap) {
    const int I = FWrapList->IndexFromPoint(P, false);
    if (I >= 0) {
      RowStart = FWrapList->Row(I).StartChar;
      RowEnd = FWrapList->Row(I).EndChar;
    }
  }
  // The gutter of page layout lies left of the sheet the line is on.
  const int Offset =
      PageLayout() ? PageLayoutGutterLeft(TPoint{X, TextToPixelPoint(P, false).Y}) : GetLeftRulerIndent();
  const int H = FPainter->GetDefaultLineHeight();
  // The painting routine itself is asked which image lies at X, so the answer follows the layout
  // it draws.
  return PaintGutterImage(RowStart, RowEnd, X, true, Rect(Offset, 0, Offset + FGutter->GetWidth(), H),
                          GetEditSource()->GetLineStyle(P.Y), Offset, P.Y);
}

// ---- links ----

int TCustomEasyEdit::StyleAtCursor(int X, int Y) {
  const TPoint T = PixelToTextPoint(TPoint{X, Y}, CaretAtRowEnd);
  TCustomEasyEditSource* Source = GetEditSource();
  if (T.Y < 0 || T.Y >= LineCount() || T.X < 0 || T.X >= Source->LineLength(T.Y)) {
    return -1;
  }
  const int Index = GetRealChar(T.Y, T.X);
  // Style data counts characters from 1, hence Index + 1.
  return GetLines()->GetData(T.Y, Index + 1);
}

bool TCustomEasyEdit::UrlAtPoint(int X, int Y) {
  const int Url = GetEditSource()->GetUrlStyle();
  // Without a link style the number is negative. The first test keeps it from matching the -1 that
  // StyleAtCursor returns outside the text.
  return Url >= 0 && Url == StyleAtCursor(X, Y);
}

void TCustomEasyEdit::ProcessUrl(const TPoint& P) {
  if (P.Y < 0 || P.Y >= LineCount() || P.X < 0 || P.X >= GetEditSource()->LineLength(P.Y)) {
    return;
  }
  TEasyStrings* Lines = GetLines();
  const std::string& Text = Lines->GetStrRef(P.Y);
  const int Index = GetRealChar(P.Y, P.X);
  const int Style = Lines->GetData(P.Y, Index + 1);
  int First = Index;
  int Last = Index;
  // The link is the run of characters around the click that share its style. As the data counts
  // from 1, entry First belongs to the character before First, and entry Last + 2 to the one after
  // Last.
  while (First > 0 && Lines->GetData(P.Y, First) == Style) {
    --First;
  }
  while (Last + 1 < static_cast<int>(Text.size()) && Lines->GetData(P.Y, Last + 2) == Style) {
    ++Last;
  }
  // For a link on characters 4 to 9 clicked at 6, this is substr(4, 6). It is a copy, so a handler
  // may change the line.
  JumpToUrl(Text.substr(static_cast<std::size_t>(First), static_cast<std::size_t>(Last - First + 1)));
}

void TCustomEasyEdit::JumpToUrl(const std::string& Url) {
  std::string Target = Url;
  // A bare mail address needs the scheme in front. The comparison in upper case finds one already
  // there in any spelling.
  if (IsEmlString(Target) && AnsiUpperCase(Target).find("MAILTO:") == std::string::npos) {
    Target = "mailto:" + Target;
  }
  bool Handled = false;
  if (OnUrlJump) {
    OnUrlJump(this, Target, Handled);
  }
  // A handler that sets Handled replaces the default jump. Without a handler, UrlJump is called.
  if (!Handled) {
    UrlJump(Target);
  }
}

void UrlJump(const std::string& Url) { ShellExecute(0, "open", Url.c_str(), "", "", SW_SHOWNORMAL); }
