// The editor's paint pass: the damaged rectangle's regions, the gutter with its images and line numbers, the
// text rows through the painter, the right margin, formatting marks and the scroll-by-blit optimisation.
#include "editor/Easyeditor.h"

#include "platform/win/WinGdi.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// Repaints a damaged rectangle of the editor and shifts the window's pixels when the view scrolls.
// Paint chooses the rectangle and hands it to PaintRect, where InitPainter turns it into painter
// records; the gutter and text loops then walk those records. Text rows take their strings and
// marks from GetPaintedPart and go to FPainter. FWindowLine and FWindowChar count rows and
// characters in the normal view but pixels in page layout, so much of the arithmetic has two
// forms. The steps share the canvas brush and clipping, so their order matters.
constexpr int MaxInt = EasyMaxInt;
}

// While PaintLock is above zero nothing is drawn and LastPaintedRect keeps its old value.
// HandleEditMessage raises the lock while it swaps the selection to read a text range.
void TCustomEasyEdit::Paint() {
  if (PaintLock > 0) {
    return;
  }
  // New tab stops show lines with tabs at new widths: their rows break anew first.
  CheckWrapTabs();
  TRect R = Canvas()->ClipRect();
  // For a single page the clip rectangle gives way to the page's own one, moved into view
  // coordinates by the scroll offsets: a page top at 1000 with FWindowLine at 900 lands at 100.
  if (PaintSinglePage && PaintPageIndex >= 0 && PaintPageIndex < FPages->Count()) {
    const TRect Real = FPages->Page(PaintPageIndex)->GetRealPageRect();
    R = Rect(Real.Left - FWindowChar, Real.Top - FWindowLine, Real.Right - FWindowChar, Real.Bottom - FWindowLine);
  }
  LastPaintedRect = R;
  Canvas()->SetFont(Font());
  FPainter->Canvas = Canvas();
  // Transparent also tells PaintRect to lay the background down first. It is cleared after the
  // pass so that later uses of the painter do not inherit it.
  FPainter->Transparent = FBackground->NeedPaint();
  PaintRect(R);
  FPainter->Transparent = false;
}

void TCustomEasyEdit::PaintRect(TRect R) {
  Canvas()->Brush()->SetColor(GetEditorColor());
  Canvas()->Brush()->SetStyle(bsSolid);
  // Text drawn transparently does not cover what lies under it, so the background fills the whole
  // rectangle before any row is drawn.
  if (FPainter->Transparent) {
    DoFillRect(R);
  }
  InitPainter(R);
  HDC ClipDC = Canvas()->Handle();
  // Two clip levels nest here. This one keeps the pass off the rulers until the end of the method;
  // a second one for each record narrows it to the text.
  const int SavedClip = SaveDC(ClipDC);
  const int LeftRuler = GetLeftRulerIndent();
  const int TopRuler = GetTopRulerIndent();
  if (LeftRuler != 0 || TopRuler != 0) {
    IntersectClipRect(ClipDC, LeftRuler, TopRuler, ClientWidth(), ClientHeight());
  }
  if (NeedPages()) {
    PaintPages(R);
  }
  const int LeftIndent = GetLeftIndent();
  // Without pages the gutter lies left of the text: a rectangle right of it (a key's rows) leaves it alone.
  const bool Gutter = NeedPages() || R.Left < LeftIndent;
  if (!PageLayout() && LeftIndent != 0 && Gutter) {
    PaintGutter(Rect(GetLeftRulerIndent(), R.Top, LeftIndent, R.Bottom));
  }
  // Numbers and images come after the gutter band, which would otherwise paint over them. The text
  // loop below runs over the same records again.
  for (int I = 0; I < FPainter->RecordCount() && Gutter; ++I) {
    TCustomPainterRecord* Rec = FPainter->Record(I);
    PaintGutterContent(Rec->Rect, Rec->PageIndex, Rec->FirstVisibleLine, Rec->FirstVisibleChar, Rec->GutterOffset);
  }
  const int CharW = FPainter->GetDefaultCharWidth();
  TEasyStrings* Lines = GetLines();
  TCustomEasyEditSource* Source = GetEditSource();
  const bool Marks = FOptions.Contains(eoPaintFormattingMarks);
  // A mark of 0 means that it is not drawn, so switching the marks off and a zero from GetFmtMark
  // have the same effect.
  const char EolMark = Marks ? GetFmtMark(fmEol) : 0;
  const char EofMark = Marks ? GetFmtMark(fmEof) : 0;
  for (int I = 0; I < FPainter->RecordCount(); ++I) {
    TCustomPainterRecord* Rec = FPainter->Record(I);
    FPainter->CurrentRecord = Rec;
    TEasyPage* RecPage = PageLayout() ? FPages->Page(Rec->PageIndex) : nullptr;
    // MarginX is a pixel position that PaintMargin reads later. In the normal view the scroll is
    // in characters and is taken off before the multiplication: width 8, margin 80, FWindowChar 10
    // and indent 30 give 8 * 70 + 30 = 590. In page layout the scroll is already in pixels and is
    // subtracted at the end.
    if (FOptions.Contains(eoPaintMargin)) {
      MarginX = RecPage != nullptr
                    ? CharW * FMargin->Position() + LeftIndent + Rec->GutterOffset + RecPage->LeftIndent() - FWindowChar
                    : CharW * (FMargin->Position() - FWindowChar) + LeftIndent;
    }
    // A record with an empty rectangle draws no text, yet its page break, page number and margin
    // below are still handled.
    if (Rec->Rect.Right > Rec->Rect.Left && Rec->Rect.Bottom > Rec->Rect.Top) {
      const int SavedRow = SaveDC(ClipDC);
      // The clip keeps text scrolled to the left from running over the gutter. In page layout it
      // starts at the ruler instead, because there the gutter's place depends on the record and
      // the scroll.
      if (PageLayout() || LeftIndent != 0 || LeftRuler != 0 || TopRuler != 0) {
        IntersectClipRect(ClipDC, PageLayout() ? LeftRuler : LeftIndent, std::max(Rec->Rect.Top, TopRuler),
                          Rec->Rect.Right, Rec->Rect.Bottom);
      }
      TRect Row = Rec->Rect;
      if (Rec->VisibleRect.Right > Rec->VisibleRect.Left && Rec->VisibleRect.Bottom > Rec->VisibleRect.Top) {
        // The added one covers a last row that is only partly visible: 100 pixels at a line height
        // of 16 give 100 / 16 + 1 = 7 rows.
        const int Rows = (Rec->VisibleRect.Bottom - Row.Top) / std::max(FPainter->GetDefaultLineHeight(), 1) + 1;
        // Lexing comes before the rows are drawn, since the painter needs the styles of the lines
        // it is about to show.
        if (Source->Parser() || Source->NeedSpell() || Source->Options().Contains(srHighlightUrls)) {
          // In wrapped text the record starts at a display row: lex up to the line of the last row shown.
          // Lines above the view are lexed only for their states.
          Source->ParseToString(FWordWrap ? FWrapList->WrapPointToPoint(TPoint{0, Rec->FirstVisibleLine + Rows}).Y
                                          : Rec->FirstVisibleLine + Rows,
                                FWordWrap ? FWrapList->WrapPointToPoint(TPoint{0, Rec->FirstVisibleLine}).Y
                                          : Rec->FirstVisibleLine);
        }
        int Line = Rec->FirstVisibleLine;
        const int Count = Lines->Count();
        // In the window, a row outside what this paint may draw on (rows apart that changed leave the ones between
        // them alone) is stepped over, not cut from its line and drawn. (A page printed or recorded is drawn whole.)
        const int RowH = FPainter->GetDefaultLineHeight();
        // SkipRow relies on the clip region of the editor's own window. For a printer or memory
        // canvas this is false, and no row is skipped.
        const bool OnWindow = HandleAllocated() && WindowFromDC(ClipDC) == Handle();
        // Parts apart (rows, or the ends of rows, a key changed) leave pieces of the rows between them hidden: the
        // painter skips the pieces of text there. A paint of one rectangle draws every piece its rows cut.
        TRect ClipBox;
        FPainter->SkipHidden = OnWindow && GetClipBox(ClipDC, &ClipBox) == COMPLEXREGION;
        // The guard resets the flag when the block is left, even by an exception, so a later paint
        // does not start with hidden pieces being skipped.
        TScopeGuard Drawn([this] { FPainter->SkipHidden = false; });
        // Moves Row down one line height when the row's band is wholly clipped away. The caller
        // has to step its own line or row index, or the next text would land one row too low.
        auto SkipRow = [&]() {
          const TRect Band = Rect(Rec->Rect.Left, Row.Top, Rec->Rect.Right, Row.Top + RowH);
          if (!OnWindow || RowH <= 0 || RectVisible(ClipDC, &Band)) {
            return false;
          }
          Row.Top += RowH;
          return true;
        };
        if (FWordWrap) {
          // FirstVisibleLine is a display row here: each row paints its part of its line.
          int Index = Line;
          while (Row.Top < Rec->VisibleRect.Bottom) {
            // The wrap check runs before the bounds test, so that the test reads the row count as
            // the check leaves it.
            FWrapList->CheckWrapUpdated(Index, true);
            if (Index < 0 || Index >= FWrapList->Count()) {
              break;
            }
            if (SkipRow()) {
              ++Index;
              continue;
            }
            const TEasyWrapRow WR = FWrapList->Row(Index);
            // The row's ends are positions of the painted line (tabs expanded): the part is cut from that.
            const int From = WR.StartChar;
            const int To = WR.EndChar;
            std::string Text;
            std::string MarkText;
            GetPaintedPart(WR.Line, From, To, Text, Marks ? &MarkText : nullptr);
            // An EndChar of MaxInt marks the last row of a line. The added blank gives the end
            // mark a cell of text to stand on.
            if (Marks && EolMark != 0 && WR.EndChar == MaxInt) {
              Text += ' ';
            }
            // The loop depends on the painter moving Row.Top down by the height it drew. A height
            // of zero or less would never reach the bottom, so it ends the loop.
            if (FPainter->PaintLine(From, WR.Line, Text, MarkText, Row, WR.EndChar == MaxInt ? EolMark : 0) <= 0) {
              break;
            }
            ++Index;
          }
          // Keeps the loop for unwrapped lines from running as well, and lets the end-of-file test
          // below see the text as finished.
          Line = Count;
        }
        while (Row.Top < Rec->VisibleRect.Bottom && Line < Count) {
          // A hidden line takes up no height: the line index moves on while Row stays where it is.
          if (InvisibleLines() && !Lines->GetLineVisible(Line)) {
            ++Line;
            continue;
          }
          if (SkipRow()) {
            ++Line;
            continue;
          }
          // The horizontal start applies to the first line of the record alone; the lines after it
          // begin at column 0.
          const int Start = Line == Rec->FirstVisibleLine ? Rec->FirstVisibleChar : 0;
          const int H = PaintTextLine(Start, Line, Marks, EolMark, Row);
          if (H <= 0) {
            break;
          }
          ++Line;
        }
        // The end-of-file mark is drawn as if on a line after the last, with index Count, and only
        // when the rows above left room for it.
        if (Line >= Count && Marks && EofMark != 0 && Row.Top < Rec->VisibleRect.Bottom) {
          FPainter->PaintLine(0, Count, " ", std::string(1, EofMark), Row, 0);
        }
      }
      // Clears what the rows did not reach, such as the area below a short text. Without it, old
      // pixels would stay there.
      if (Row.Top < Rec->VisibleRect.Bottom) {
        DoFillRect(Rect(Rec->Rect.Left, Row.Top, Rec->Rect.Right, Rec->VisibleRect.Bottom));
      }
      // The text clip has to go before the page break, page number and margin are drawn, as they
      // may lie outside the text rectangle.
      RestoreDC(ClipDC, SavedRow);
    }
    PaintPageBreak(Rec->PageIndex, Rec->PageTextRect.Bottom - 1);
    if (RecPage != nullptr) {
      TRect Outer = RecPage->PageOuterRect(false);
      PaintPageNumber(Rec->PageIndex,
                      Rect(Rec->PageTextRect.Left - RecPage->LeftIndent(), Outer.Top, Outer.Right, Outer.Bottom));
      // MarginX is relative to the view, so the scroll is added back before it is compared with
      // the sheet's width. A margin beyond the sheet is not drawn.
      if (FOptions.Contains(eoPaintMargin) && MarginX + FWindowChar < Outer.Width()) {
        PaintMargin(Outer.Top, Outer.Bottom);
      }
    } else if (FOptions.Contains(eoPaintMargin) && MarginX > LeftIndent) {
      PaintMargin(0, ClientHeight());
    }
  }
  // The next InitPainter clears the records, so no pointer to one is kept after the pass.
  FPainter->CurrentRecord = nullptr;
  RestoreDC(ClipDC, SavedClip);
}

// Rebuilds the records from nothing for each paint. With pages InitPagedPainter makes them;
// otherwise a single record covers the view.
void TCustomEasyEdit::InitPainter(const TRect& R) {
  TCustomEasyEditSource* Source = GetEditSource();
  FPainter->LiveSpell = Source->NeedSpell();
  FPainter->HighlightUrls = Source->Options().Contains(srHighlightUrls);
  FPainter->ClearRecords();
  FirstPaintPage = LastPaintPage = 0;
  if (NeedPages() && FPages->Count() > 0) {
    InitPagedPainter(R);
    return;
  }
  const int LeftIndent = GetLeftIndent();
  const int TopIndent = GetTopIndent();
  // Normal display: one region whose column 0 lies WindowChar cells left of the text area and whose first row
  // is the top row of the view.
  const TRect Page = Rect(LeftIndent - FPainter->GetOffsetFromChar(FWindowChar), TopIndent, ClientWidth(),
                          ClientHeight());
  TRect Paint = R;
  Paint.Left = std::max(Paint.Left, LeftIndent);
  // Damage that lies wholly in the gutter must still give a record, because PaintGutterContent
  // takes its rows from it. With an indent of 30, a rectangle from 0 to 20 becomes 30 to 31, one
  // pixel wide, instead of turning inside out.
  Paint.Right = std::max(Paint.Right, LeftIndent + 1);
  Paint.Top = std::max(Paint.Top, TopIndent);
  auto Intersect = [](const TRect& A, const TRect& B) {
    TRect I = Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                   std::min(A.Bottom, B.Bottom));
    // Rectangles that do not meet collapse to zeros, so that the width and height tests in
    // PaintRect reject them.
    if (I.Right < I.Left || I.Bottom < I.Top) {
      I = TRect{0, 0, 0, 0};
    }
    return I;
  };
  TCustomPainterRecord* Rec = FPainter->NewPainterRecord();
  Rec->PageIndex = 0;
  Rec->Rect = Intersect(Paint, Page);
  Rec->VisibleRect = Intersect(Page, Paint);
  Rec->PageTextRect = Page;
  // Vertical scrolling is held in the first line, while horizontal scrolling is already in
  // Page.Left. A PageFirstChar other than 0 would count it twice.
  Rec->PageFirstLine = FWindowLine;
  Rec->PageFirstChar = 0;
  Rec->GutterOffset = 0;
  FPainter->InitPainterRecord(Rec);
  FPainter->AddRecord(Rec);
}

// False means that the number rows fill the gutter themselves: numbers are visible, they lie on
// the gutter, its brush is solid and it has no background picture. PaintGutter then leaves the
// band unfilled, and PaintLineNumber and ClearNumbersBelow must cover it.
bool TCustomEasyEdit::NeedPaintGutterBrush() {
  return !FLineNumbers->Visible() || !FLineNumbers->Options().Contains(lnPaintOnGutter) ||
         FGutter->Brush()->Style() != bsSolid || FGutter->Background()->NeedPaint();
}

// Paints the bands left of the text in order, moving R.Right along as it goes: the gutter, then
// the space for the number column, then the indent strip. Numbers and images are left to
// PaintGutterContent.
void TCustomEasyEdit::PaintGutter(TRect R) {
  if (FOptions.Contains(eoPaintGutter)) {
    const int Width = FGutter->GetWidth();
    // The last two pixels of the gutter's width are kept out of the fill, for the edge. A width of
    // 40 from 0 fills up to 38, and the later step of 2 brings R.Right to 40.
    R.Right = std::min(R.Right, R.Left + Width - 2);
    const TRect Edge = Rect(R.Left, R.Top, R.Left + Width - 2, R.Bottom);
    if (!NeedPaintGutterBrush()) {
      PaintGutterLine(Canvas(), Edge, R.Left + Width - 2, FGutter->BackColor(), FGutter->Pen());
    } else if (FGutter->Background()->NeedPaint()) {
      // The picture is copied from the same coordinates it is painted at, so partial repaints join
      // without a seam. It covers the two edge pixels too, and no edge line is drawn.
      const TRect Band = Rect(R.Left, R.Top, R.Right + 2, R.Bottom);
      Canvas()->CopyRect(Band, FGutter->Background()->WorkBitmap()->Canvas(), Band);
    } else {
      // The canvas brush is shared with the rest of the pass, so its settings are copied aside and
      // put back after the fill.
      TBrush* Old = new TBrush();
      Old->Assign(Canvas()->Brush());
      Canvas()->Brush()->Assign(FGutter->Brush());
      Canvas()->FillRect(R);
      Canvas()->Brush()->Assign(Old);
      delete Old;
      PaintGutterLine(Canvas(), Edge, R.Left + Width - 2, FGutter->BackColor(), FGutter->Pen());
    }
    R.Right += 2;
  } else {
    R.Right = R.Left;
  }
  // Numbers beside the gutter have a column of their own, which is stepped over here;
  // PaintLineNumber fills it row by row.
  if (FLineNumbers->Visible() && !FLineNumbers->Options().Contains(lnPaintOnGutter)) {
    R.Right += LineNumberWidth;
  }
  if (FGutter->Indent() != 0) {
    Canvas()->Brush()->SetColor(GetEditorColor());
    Canvas()->FillRect(Rect(R.Right, R.Top, R.Right + FGutter->Indent(), R.Bottom));
  }
}

// Walks the rows of one record and draws a number and images for each. The rows must advance
// exactly as the text rows in PaintRect do, hidden lines and wrapping included, or numbers would
// stand beside the wrong text.
void TCustomEasyEdit::PaintGutterContent(const TRect& R, int PageIndex, int FirstLine, int FirstChar,
                                         int GutterOffset) {
  (void)FirstChar;
  // In page layout the gutter belongs to the sheet and moves with horizontal scrolling, so the
  // pixel scroll is taken off. In the normal view it stays fixed right of the ruler.
  const int Offset = PageLayout() ? GutterOffset - FWindowChar : GutterOffset + GetLeftRulerIndent();
  const int H = FPainter->GetDefaultLineHeight();
  TEasyStrings* Lines = GetLines();
  TCustomEasyEditSource* Source = GetEditSource();
  const bool Numbers = FLineNumbers->Visible();
  const bool OnGutter = FLineNumbers->Options().Contains(lnPaintOnGutter);
  const int GutterWidth = FGutter->GetWidth();
  // With Offset 0, a gutter of 40 and a number width of 30, numbers on the gutter span 0 to 38 and
  // numbers beside it span 40 to 70.
  const int NumberLeft = OnGutter ? Offset : Offset + GutterWidth;
  const int NumberRight = OnGutter ? Offset + GutterWidth - 2 : NumberLeft + LineNumberWidth;
  const bool BeyondEof = FLineNumbers->Options().Contains(lnPaintBeyondEof);
  const int Count = Lines->Count();
  if (PageLayout() && PageIndex >= 0 && PageIndex < FPages->Count() &&
      (!NeedPaintGutterBrush() || (Numbers && !OnGutter))) {
    // The rows fill the gutter column (or the number column beside it) only along the text: above and below it
    // the column runs on over the sheet's full height in one colour.
    const TRect Outer = FPages->Page(PageIndex)->PageOuterRect(false);
    const bool Gutter = !NeedPaintGutterBrush();
    const TRect Column = Gutter ? Rect(Offset, Outer.Top, Offset + GutterWidth - 2, Outer.Bottom)
                                : Rect(NumberLeft, Outer.Top, NumberRight, Outer.Bottom);
    PaintBoundsRect(Column, Rect(Column.Left, R.Top, Column.Right, R.Bottom),
                    Gutter ? FGutter->Brush()->Color() : Color());
  }
  // The rows paint their own numbers; the column below the last one is cleared, so that no number of a longer
  // text shown before stays on the screen.
  // Numbers on a solid gutter are drawn with the gutter's colour behind them, and the gutter's band is then not
  // filled (NeedPaintGutterBrush), so that part of the gutter is cleared the same way.
  auto ClearNumbersBelow = [&](int From) {
    // In page layout the whole column outside the text was coloured above, so nothing is left to
    // clear here.
    if (!Numbers || PageLayout() || From >= R.Bottom) {
      return;
    }
    if (!OnGutter) {
      Canvas()->Brush()->SetColor(FLineNumbers->BackColor());
      Canvas()->FillRect(Rect(NumberLeft, From, NumberRight, R.Bottom));
    } else if (FOptions.Contains(eoPaintGutter) && !NeedPaintGutterBrush()) {
      Canvas()->Brush()->SetColor(FGutter->Brush()->Color());
      Canvas()->FillRect(Rect(NumberLeft, From, NumberRight, R.Bottom));
    }
  };
  int Top = R.Top;
  int Line = FirstLine;
  if (FWordWrap) {
    // FirstLine is a display row: the number and line images go on a line's first row, wrap marks on the others.
    for (int Index = FirstLine; Top < R.Bottom; ++Index, Top += H) {
      FWrapList->CheckWrapUpdated(Index, true);
      if (Index < 0 || Index >= FWrapList->Count()) {
        break;
      }
      const TEasyWrapRow WR = FWrapList->Row(Index);
      if (Numbers) {
        // The row's start position is passed on so that a continuation row, whose start is not 0,
        // gets its background but no number.
        PaintLineNumber(Rect(NumberLeft, Top, NumberRight, Top + H), WR.StartChar, WR.Line);
      }
      PaintGutterImage(WR.StartChar, WR.EndChar, 0, false, Rect(Offset, Top, Offset + GutterWidth, Top + H),
                       Source->GetLineStyle(WR.Line), Offset, WR.Line);
    }
    ClearNumbersBelow(Top);
    return;
  }
  while (Top < R.Bottom) {
    // Past the last line the loop goes on only to number the empty rows; otherwise it stops and
    // the rest of the column is cleared.
    if (Line >= Count && !(Numbers && BeyondEof)) {
      break;
    }
    if (Line < Count && InvisibleLines() && !Lines->GetLineVisible(Line)) {
      ++Line;
      continue;
    }
    const TRect Row = Rect(NumberLeft, Top, NumberRight, Top + H);
    if (Numbers) {
      PaintLineNumber(Row, 0, Line);
    }
    if (Line < Count) {
      // Collapse buttons outside the gutter are drawn without a background of their own, so their
      // strip is cleared first and an old button does not show through.
      if (InvisibleLines() && !FOptions.Contains(eoCollapseButtonOnGutter)) {
        Canvas()->Brush()->SetColor(GetEditorColor());
        Canvas()->FillRect(Rect(Offset, Top, Offset + FGutter->Images()->Width(), Top + H));
      }
      PaintGutterImage(0, MaxInt, 0, false, Rect(Offset, Top, Offset + GutterWidth, Top + H),
                       Source->GetLineStyle(Line), Offset, Line);
    }
    Top += H;
    ++Line;
  }
  ClearNumbersBelow(Top);
}

// Serves both painting and hit testing, so the two share one layout. When painting, Place returns
// false and the result is -1; with HitTest it is the index of the image under HitX, or -1. Images
// run from left to right: collapse button, line style, bookmark, wrap mark.
int TCustomEasyEdit::PaintGutterImage(int RowStart, int RowEnd, int HitX, bool HitTest, const TRect& R,
                                      int LineStyle, int X, int Line) {
  TImageList* Images = FGutter->Images();
  const int ImgW = Images->Width();
  const int ImgH = Images->Height();
  const int H = FPainter->GetDefaultLineHeight();
  // Numbers on the gutter have the part right of its own width: the images stay left of them.
  const bool NumbersOnGutter = FLineNumbers->Visible() && FLineNumbers->Options().Contains(lnPaintOnGutter);
  const int GutterRight = R.Left + (NumbersOnGutter ? FGutter->Width() : FGutter->GetWidth()) - 2;
  // Centres a smaller image in the row: height 10 in a row of 16 starts 3 pixels down. A taller
  // one starts at the top of the row.
  const int Y = R.Top + (ImgH < H ? (H - ImgH) / 2 : 0);
  auto Place = [&](int Index, bool Advance, bool Always) -> bool {
    if (Index < 0 || Index >= Images->Count()) {
      return false;
    }
    if (HitTest) {
      if (HitX >= X && HitX <= X + ImgW) {
        return true;
      }
    } else if (Always || X + 2 + ImgW <= GutterRight) {
      Images->Draw(Canvas(), X + 2, Y, Index);
    }
    // X moves on even when the image was not drawn, so painting and hit testing give later images
    // the same places.
    if (Advance) {
      X += ImgW;
    }
    return false;
  };
  TEasyStrings* Lines = GetLines();
  if (RowStart == 0 && InvisibleLines()) {
    // Image 12 stands for a collapsed line and 13 for an expanded one; any other line has no
    // button. The button goes on a line's first row only.
    const int Index = Lines->GetCollapsed(Line) ? 12 : (Lines->GetExpanded(Line) ? 13 : -1);
    if (Index >= 0) {
      // A button on the gutter takes a place in the row of images. Otherwise it is drawn
      // regardless of the gutter's width and does not push the others aside.
      const bool OnGutter = FOptions.Contains(eoCollapseButtonOnGutter) && FOptions.Contains(eoPaintGutter);
      if (Place(Index, OnGutter, !OnGutter)) {
        return Index;
      }
    }
  }
  if (!FOptions.Contains(eoPaintGutter)) {
    return -1;
  }
  if (RowStart == 0 && LineStyle >= 0 && LineStyle < FLineStyles->Count()) {
    const int Image = FLineStyles->GetItem(LineStyle)->ImageIndex();
    if (Image >= 0 && Place(Image, true, false)) {
      return Image;
    }
  }
  TEasyBookMarkList* Marks = GetEditSource()->BookMarks();
  int Index = 0;
  if (Marks->FindByKey(Line, Index)) {
    // The search may land on any of several marks on the line, so the index goes back to the first
    // before the marks are looked through.
    while (Index > 0 && Marks->Mark(Index - 1)->Line == Line) {
      --Index;
    }
    for (; Index < Marks->Count() && Marks->Mark(Index)->Line == Line; ++Index) {
      const TEasyBookMark* M = Marks->Mark(Index);
      // The mark must lie within this row's part of the line, end excluded, so a wrapped line
      // shows it on one row. The break after it allows at most one bookmark image per row.
      if (M->Char >= RowStart && M->Char < RowEnd && M->Number < Images->Count()) {
        if (Place(M->Number, true, false)) {
          return M->Number;
        }
        break;
      }
    }
  }
  // Image 10 marks rows whose line continues below, which is what an end other than MaxInt means.
  // A line's first row goes without it when the number is on the gutter.
  if (FOptions.Contains(eoPaintWrapBookmark) && FWordWrap && RowEnd != MaxInt &&
      !(RowStart == 0 && FLineNumbers->Visible() && FLineNumbers->Options().Contains(lnPaintOnGutter))) {
    if (Place(10, true, false)) {
      return 10;
    }
  }
  return -1;
}

void TCustomEasyEdit::PaintLineNumber(const TRect& R, int RowStart, int Line) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) {
    return;
  }
  const bool OnGutter = FLineNumbers->Options().Contains(lnPaintOnGutter);
  if (OnGutter && !FOptions.Contains(eoPaintGutter)) {
    return;
  }
  std::string Text;
  // Continuation rows and rows past the text keep an empty string, but the drawing call below
  // still runs for its background fill.
  if (RowStart == 0 && (Line < LineCount() || FLineNumbers->Options().Contains(lnPaintBeyondEof))) {
    Text = std::to_string(Line + FLineNumbers->StartFrom());
    const std::size_t Digits = static_cast<std::size_t>(std::max(LineNumberDigits, 0));
    // Pads with blanks to LineNumberDigits: with 4 digits, the number 7 becomes three blanks and a
    // 7, or a 7 and three blanks when aligned left. Longer numbers are not cut.
    if (Text.size() < Digits) {
      const std::string Pad(Digits - Text.size(), ' ');
      Text = FLineNumbers->Alignment() == lnLeft ? Text + Pad : Pad + Text;
    }
  }
  HDC DC = Canvas()->Handle();
  // When PaintGutter has already filled the band with a brush or picture, an opaque number row
  // would cover it.
  const bool Transparent = NeedPaintGutterBrush() && OnGutter;
  const TColor Back = OnGutter ? FGutter->Brush()->Color() : FLineNumbers->BackColor();
  const COLORREF OldText = SetTextColor(DC, ColorToRGB(FLineNumbers->Color()));
  const COLORREF OldBack = SetBkColor(DC, ColorToRGB(Back));
  const int OldMode = SetBkMode(DC, Transparent ? TRANSPARENT : OPAQUE);
  // With the opaque flag the call fills the whole rectangle R, even for an empty string. That is
  // how old numbers disappear without a separate fill.
  const UINT Flags = ETO_CLIPPED | (Transparent ? 0 : ETO_OPAQUE);
  HGDIOBJ OldFont = SelectObject(DC, Font()->Handle());
  // On the gutter the row is filled over its whole width, and the number is written right of the images' column.
  const int TextLeft = R.Left + (OnGutter ? FGutter->Width() : 0) + FLineNumbers->LeftIndent();
  ExtTextOut(DC, TextLeft, R.Top, Flags, &R, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  // The device context is shared with the text rows, so the font, colours and background mode go
  // back to what they were.
  SelectObject(DC, OldFont);
  SetTextColor(DC, OldText);
  SetBkColor(DC, OldBack);
  SetBkMode(DC, OldMode);
}

// Needs MarginX as PaintRect has just set it. The pen belongs to the canvas, so its colour, width
// and style are restored after the line.
void TCustomEasyEdit::PaintMargin(int Top, int Bottom) {
  TPen* Pen = Canvas()->Pen();
  const TColor OldColor = Pen->Color();
  const int OldWidth = Pen->Width();
  const TPenStyle OldStyle = Pen->Style();
  Pen->Assign(FMargin->Pen());
  Canvas()->MoveTo(MarginX, Top);
  Canvas()->LineTo(MarginX, Bottom);
  Pen->SetColor(OldColor);
  Pen->SetWidth(OldWidth);
  Pen->SetStyle(OldStyle);
}

void TCustomEasyEdit::PaintBoundsRect(const TRect& Outer, const TRect& Inner, TColor Color) {
  PaintBoundingRect(Canvas(), Outer, Inner, Color);
}

// The picture is copied from the same coordinates, so it stays fixed to the window whichever piece
// is filled. An empty or inverted rectangle draws nothing.
void TCustomEasyEdit::DoFillRect(const TRect& R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) {
    return;
  }
  if (FBackground->NeedPaint()) {
    Canvas()->CopyRect(R, FBackground->WorkBitmap()->Canvas(), R);
  } else {
    Canvas()->Brush()->SetColor(GetEditorColor());
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(R);
  }
}

// Tests the same conditions under which DoFillRect and PaintGutter copy from the work bitmaps.
void TCustomEasyEdit::PaintBackground() {
  if (FBackground->NeedPaint()) {
    FBackground->Paint();
  }
  if (FGutter->Background()->NeedPaint()) {
    FGutter->Background()->Paint();
  }
}

// The mark's value is used as an index into a table of four, so it must lie between 0 and 3. A
// handler may replace the character, and callers take 0 as no mark.
char TCustomEasyEdit::GetFmtMark(TEasyFormattingMark Mark) {
  static const char Defaults[4] = {static_cast<char>(183), static_cast<char>(187), static_cast<char>(182), '_'};
  char C = Defaults[Mark];
  if (OnGetFormattingMark) {
    OnGetFormattingMark(this, Mark, C);
  }
  return C;
}

// Gives the whole line with its blanks replaced by marks and the end mark appended, which can make
// the result one character longer than the line.
std::string TCustomEasyEdit::GetFmtString(int Line) {
  TCustomEasyEditSource* Source = GetEditSource();
  const bool Tabs = Source->NeedTabs();
  const char SpaceMark = GetFmtMark(fmSpace);
  const char EolMark = GetFmtMark(fmEol);
  if (Tabs) {
    std::string Text;
    std::string Marks;
    Source->TabStopList()->LinePart(*Source->Strings(), Line, 0, MaxInt, Text, &Marks, SpaceMark, GetFmtMark(fmTab),
                                    EolMark);
    return Marks;
  }
  std::string S = Source->Strings()->Get(Line);
  if (SpaceMark != 0) {
    std::string Out;
    Out.reserve(S.size());
    for (char C : S) {
      if (C == '\t') {
        // A tab turns into as many space marks as it takes to reach the next stop: at column 3
        // with the next stop at 8, five marks. The output length serves as the current column.
        const int Col = static_cast<int>(Out.size());
        Out.append(static_cast<std::size_t>(Source->TabStopList()->Get(Col) - Col), SpaceMark);
      } else {
        Out += C == ' ' ? SpaceMark : C;
      }
    }
    S = std::move(Out);
  }
  if (EolMark != 0) {
    S += EolMark;
  }
  return S;
}

int TCustomEasyEdit::PaintTextLine(int Start, int Line, bool Marks, char EolMark, TRect& Row) {
  std::string Text;
  std::string MarkText;
  int From = 0;
  int To = MaxInt;
  int Cell = 0;
  // A long line is copied only as far as the row shows it; otherwise the whole line is.
  const bool Part = Start == 0 && FPainter->VisibleRange(Line, From, To, Cell);
  // A refused range may have left values in the three variables, so they are set back to mean the
  // whole line.
  if (!Part) {
    From = 0;
    To = MaxInt;
    Cell = 0;
  }
  const bool AtEnd = GetPaintedPart(Line, From, To, Text, Marks ? &MarkText : nullptr);
  // The end mark gets its blank only if the part reaches the line's end; a part cut earlier has no
  // end to mark.
  if (Marks && EolMark != 0 && AtEnd) {
    Text += ' ';
  }
  return Part ? FPainter->PaintLinePart(From, Cell, Line, Text, MarkText, Row, EolMark)
              : FPainter->PaintLine(Start, Line, Text, MarkText, Row, EolMark);
}

// Cuts the positions from From up to but not including To out of a line, with their marks if asked
// for. The result tells whether the part reaches the line's end, which decides whether an end mark
// may follow.
bool TCustomEasyEdit::GetPaintedPart(int Line, int From, int To, std::string& Text, std::string* Marks) {
  TCustomEasyEditSource* Source = GetEditSource();
  TEasyStrings* Lines = Source->Strings();
  const std::string& Raw = Lines->GetStrRef(Line);
  const std::size_t Size = Raw.size();
  // To may be MaxInt, meaning the line's end, so it is brought down to the line's size before it
  // is used as an index.
  const std::size_t Limit = static_cast<std::size_t>(std::clamp(To, 0, static_cast<int>(Size)));
  if (Source->NeedTabs() && Lines->TabBefore(Line, Limit)) {
    // A tab before the part's end shifts every position after it: the part is expanded alone.
    return Source->TabStopList()->LinePart(*Lines, Line, From, To, Text, Marks, Marks ? GetFmtMark(fmSpace) : 0,
                                           Marks ? GetFmtMark(fmTab) : 0, Marks ? GetFmtMark(fmEol) : 0);
  }
  // From is held at or below Limit, so a start past the end gives an empty part. With 10
  // characters, From 4 and To 7, three are copied and the result is false.
  const std::size_t F = std::min(static_cast<std::size_t>(std::max(From, 0)), Limit);
  Text.assign(Raw, F, Limit - F);
  const bool AtEnd = To >= static_cast<int>(Size);
  if (Marks == nullptr) {
    return AtEnd;
  }
  // The marks of these positions, as GetFmtString makes them for a line without tabs.
  const char SpaceMark = GetFmtMark(fmSpace);
  const char EolMark = GetFmtMark(fmEol);
  // The marks run one position past the part, or up to the end mark. The sum is in 64 bits because
  // To + 1 would overflow at MaxInt: 10 characters with an end mark then give min(MaxInt + 1, 11)
  // = 11.
  const long long MarkEnd =
      std::min(static_cast<long long>(To) + 1, static_cast<long long>(Size) + (EolMark != 0 ? 1 : 0));
  Marks->clear();
  for (long long P = static_cast<long long>(F); P < MarkEnd; ++P) {
    // The position just after the last character holds the end mark; the loop's limit reaches it
    // only if that mark is not 0.
    const char C = P < static_cast<long long>(Size) ? Raw[static_cast<std::size_t>(P)] : EolMark;
    *Marks += C == ' ' && SpaceMark != 0 && P < static_cast<long long>(Size) ? SpaceMark : C;
  }
  return AtEnd;
}

// Called after the window position has changed, with the old one as arguments. Moves the pixels
// that stay visible and leaves only the uncovered strip to be painted.
void TCustomEasyEdit::RepaintControl(int OldChar, int OldLine) {
  if (NoScrollRepaint || !HandleAllocated() || (OldChar == FWindowChar && OldLine == FWindowLine)) {
    return;
  }
  // A background picture stays fixed to the window, so moving the pixels would drag it along with
  // the text.
  if (FBackground->NeedPaint()) {
    Invalidate();
    return;
  }
  const bool Vertical = OldLine != FWindowLine;
  const bool Horizontal = OldChar != FWindowChar;
  const TRect Client = ClientRect();
  int Distance = 0;
  if (Vertical) {
    int From = OldLine;
    int To = FWindowLine;
    Distance = PageLayout() ? From - To : (From - To) * FPainter->GetDefaultLineHeight();
  } else {
    Distance = PageLayout() ? OldChar - FWindowChar : FPainter->GetOffsetFromChar(OldChar - FWindowChar);
  }
  // Scrolling both ways at once, or by half the window or more, saves too little to be worth the
  // move: in a window 400 high, 200 pixels already repaint everything.
  if ((Vertical && Horizontal) || (Horizontal && std::abs(Distance) >= Client.Width() / 2) ||
      (Vertical && std::abs(Distance) >= Client.Height() / 2)) {
    Invalidate();
    return;
  }
  TRect Area = Client;
  if (Vertical) {
    // Vertically the gutter moves with its rows, so the area includes it. Horizontally, outside
    // page layout, it stays put and the area starts at the text.
    Area.Left = NeedPages() ? 0 : GetLeftRulerIndent();
    Area.Top = GetTopRulerIndent();
    ScrollWindowEx(Handle(), 0, Distance, &Area, &Area, 0, nullptr, SW_INVALIDATE);
  } else {
    Area.Left = PageLayout() ? GetLeftRulerIndent() : GetLeftIndent();
    ScrollWindowEx(Handle(), Distance, 0, &Area, &Area, 0, nullptr, SW_INVALIDATE);
  }
  // A picture or patterned brush in the gutter has just been shifted with the rows and would no
  // longer match, so the whole gutter is painted anew.
  if (!PageLayout() && FGutter->GetWidth() > 0 &&
      (FGutter->Background()->NeedPaint() || FGutter->Brush()->Style() != bsSolid)) {
    const TRect G = Rect(0, 0, FGutter->GetWidth(), Client.Height() + 1);
    InvalidateRect(Handle(), &G, TRUE);
  }
  // Paints the uncovered strip at once instead of leaving it blank until the next paint message.
  UpdateWindow(Handle());
}
