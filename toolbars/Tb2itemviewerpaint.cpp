// Item viewers: painting toolbar buttons, menu lines, separators and the chevron in the plain and skinned looks.
#include "toolbars/Tb2imagelist.h"
#include "toolbars/Tb2itemviewer.h"
#include "toolbars/Tb2toolbar.h"
#include "toolbars/Tb2view.h"
#include "toolbars/Tbskins.h"

#include "platform/win/WinGdi.h"

#include <algorithm>

namespace {

// Paints with the canvas's brush and leaves the new colour set in it, so code that later fills
// with "the current brush" must not run after this helper.
void Fill(TCanvas* C, const TRect& R, COLORREF Color) {
  C->Brush()->SetColor(static_cast<TColor>(Color));
  C->FillRect(R);
}

void Frame(TCanvas* C, const TRect& R, COLORREF Color) {
  C->Brush()->SetColor(static_cast<TColor>(Color));
  C->FrameRect(R);
}

// The fill covers the whole rectangle, border pixels included, so it has to come before the frame.
void FillFrame(TCanvas* C, const TRect& R, COLORREF FillColor, COLORREF FrameColor) {
  Fill(C, R, FillColor);
  Frame(C, R, FrameColor);
}

// The pen draws the outline and the brush fills the inside, so one RoundRect call gives both. Both
// colours stay set on the canvas afterwards.
void RoundFrame(TCanvas* C, const TRect& R, COLORREF FillColor, COLORREF FrameColor) {
  C->Pen()->SetColor(static_cast<TColor>(FrameColor));
  C->Brush()->SetColor(static_cast<TColor>(FillColor));
  C->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 6, 6);
}

// The button-face and highlight checkerboard of checked plain buttons.
void DitherFill(TCanvas* C, const TRect& R) {
  TBitmap Pattern;
  Pattern.SetSize(8, 8);
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      // An odd X + Y gives the highlight colour and an even one the face colour: (0,0) is face,
      // (1,0) and (0,1) are highlight. The even size of 8 lets the pattern repeat without a seam.
      Pattern.Canvas()->SetPixels(X, Y, (X + Y) % 2 ? clBtnHighlight : clBtnFace);
    }
  }
  // This brush is a raw GDI object that the canvas does not own, so it must be deleted below;
  // otherwise each painted checked button would leak a handle.
  HBRUSH Brush = CreatePatternBrush(Pattern.Handle());
  TRect Area = R;
  FillRect(C->Handle(), &Area, Brush);
  DeleteObject(Brush);
}

// Pts must hold three points. Pen and brush get the same colour so that the outline merges with
// the inside and these tiny shapes come out solid.
void Triangle(TCanvas* C, const TPoint* Pts, TColor Color) {
  C->Pen()->SetColor(Color);
  C->Brush()->SetColor(Color);
  C->Polygon({Pts[0], Pts[1], Pts[2]});
}

// Centres a small triangle in R, pointing left or down. With the centre at (10,10) the left one
// has corners (9,12), (9,8) and (7,10), the down one (8,9), (12,9) and (10,11). With Emboss set,
// Color is ignored: a highlight copy goes one pixel down and right first, then the shadow copy
// over it.
void DrawArrow(TCanvas* C, const TRect& R, bool Left, TColor Color, bool Emboss) {
  const int CX = (R.Left + R.Right) / 2;
  const int CY = (R.Top + R.Bottom) / 2;
  auto Draw = [&](int DX, int DY, TColor Col) {
    TPoint Pts[3];
    if (Left) {
      Pts[0] = {CX - 1 + DX, CY + 2 + DY};
      Pts[1] = {CX - 1 + DX, CY - 2 + DY};
      Pts[2] = {CX - 3 + DX, CY + DY};
    } else {
      Pts[0] = {CX - 2 + DX, CY - 1 + DY};
      Pts[1] = {CX + 2 + DX, CY - 1 + DY};
      Pts[2] = {CX + DX, CY + 1 + DY};
    }
    Triangle(C, Pts, Col);
  };
  if (Emboss) {
    Draw(1, 1, clBtnHighlight);
    Draw(0, 0, clBtnShadow);
  } else {
    Draw(0, 0, Color);
  }
}

}  // namespace

// Draws the item's image with its top left corner at X, Y. Without a skin the image list does the
// state painting itself; with one, the code first picks a source list and then the effect. Images
// must not be null, which both paint methods check before they call.
void TTBItemViewer::DrawImage(TCanvas* Canvas, TCustomImageList* Images, int X, int Y, bool IsSelected,
                              bool IsPushed) {
  const int Index = FItem->ImageIndex();
  const bool Enabled = FItem->Enabled();
  const bool Checked = FItem->Checked();
  TTBBaseSkin* Skin = FView->ActiveSkin();
  auto* TBList = dynamic_cast<TTBCustomImageList*>(Images);
  if (!Skin) {
    if (TBList) {
      TBList->DrawState(Canvas, X, Y, Index, Enabled, IsSelected, Checked);
    } else {
      Images->Draw(Canvas, X, Y, Index, Enabled);
    }
    return;
  }
  // The rectangle takes its size from the base list even when another list supplies the picture,
  // so effects painted into R assume lists of equal image size.
  const TRect R = Rect(X, Y, X + Images->Width(), Y + Images->Height());
  TCustomImageList* Source = Images;
  if (TBList) {
    // The order sets the precedence: disabled before checked before hot. A checked item under the
    // mouse therefore shows its checked image when that list exists, and the hot one only when it
    // does not.
    if (!Enabled && TBList->DisabledImages()) {
      Source = TBList->DisabledImages();
    } else if (Checked && TBList->CheckedImages()) {
      Source = TBList->CheckedImages();
    } else if (IsSelected && TBList->HotImages()) {
      Source = TBList->HotImages();
    }
  }
  if (!Enabled) {
    // A replacement list already carries its own look and is drawn as it is. If the source is
    // still the base list, the disabled look is made from the normal image instead.
    if (Source != Images) {
      Source->Draw(Canvas, X, Y, Index, true);
    } else {
      DrawTBXIconShadow(Canvas, R, Images, Index, true);
    }
    return;
  }
  if (Skin->SkinType() == tbsOfficeXP) {
    // A hovered image seems to lift off the button: for X = Y = 10 the shadow lands at 11 and the
    // image at 9. The shadow must be drawn first, or it would cover the image. Pressed and checked
    // items stay flat at 10.
    if (IsSelected && !IsPushed && !Checked) {
      if (!Skin->Options().Contains(tboNoHoverIconShadow)) {
        TRect S = R;
        MoveRect(S, 1, 1);
        DrawTBXIconFlatShadow(Canvas, S, Source, Index, Skin->RGBColor(cImgListShadow));
      }
      Source->Draw(Canvas, X - 1, Y - 1, Index, true);
      return;
    }
    // Only idle images are blended. Selected or checked ones skip this and are drawn in full
    // below, which makes them stand out.
    if (!IsSelected && !Checked && Skin->Options().Contains(tboBlendedImages)) {
      BlendTBXIcon(Canvas, R, Source, Index, IsToolbarStyle() ? 200 : 210);
      return;
    }
    Source->Draw(Canvas, X, Y, Index, true);
    return;
  }
  // Windows XP looks: a held-down button's image moves by one pixel.
  const int D = IsSelected && IsPushed && FView->Capture() ? 1 : 0;
  // PaintMenuStyle passes IsPushed as false, so images in menu lines stay put; the shift needs a
  // pressed toolbar button whose view holds the capture.
  Source->Draw(Canvas, X + D, Y + D, Index, true);
}

void TTBItemViewer::Paint(TCanvas* Canvas, const TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
                          bool UseDisabledShadow) {
  if (IsToolbarStyle()) {
    PaintToolbarStyle(Canvas, ClientAreaRect, IsSelected, IsPushed, UseDisabledShadow);
  } else {
    PaintMenuStyle(Canvas, ClientAreaRect, IsSelected, IsPushed, UseDisabledShadow);
  }
}

// Paints from back to front: face, drop-down arrow, image, caption. R must start at the origin,
// because parts of the arrow layout use a literal 0 for the left or top edge. The text colour is
// chosen before the arrow is drawn so that arrow and caption match.
void TTBItemViewer::PaintToolbarStyle(TCanvas* Canvas, const TRect& R, bool IsSelected, bool IsPushed,
                                      bool UseDisabledShadow) {
  TTBBaseSkin* Skin = FView->ActiveSkin();
  const TTBSkins Look = Skin ? Skin->SkinType() : tbsDisabled;
  const bool Enabled = FItem->Enabled();
  const bool Checked = FItem->Checked();
  const bool Combo = FItem->ItemStyle().Contains(tbisCombo);
  const bool Submenu = FItem->ItemStyle().Contains(tbisSubmenu);
  // A combo with a submenu has its arrow in any case; another submenu item shows one only when its
  // options ask for it.
  const bool DropArrow = Submenu && (Combo || FItem->EffectiveOptions().Contains(tboDropdownArrow));
  const bool Vertical = FView->Orientation() == tbvoVertical;
  const bool Open = FView->OpenViewer() == this;
  TRect ButtonR = R;
  TRect ArrowR{};
  if (DropArrow) {
    // A combo splits into two separate faces. For a width of 40 the button part is 0 to 29, and
    // the arrow is centred in 29 to 38 while the arrow's face reaches to 40. The other two cases
    // only reserve a strip inside one common face.
    if (Combo) {
      ButtonR.Right -= 11;
      ArrowR = Rect(R.Right - 11, R.Top, R.Right - 2, R.Bottom);
    } else if (Vertical) {
      ArrowR = Rect(0, R.Bottom - 11, R.Right, R.Bottom - 3);
    } else {
      ArrowR = Rect(R.Right - 11, 0, R.Right - 3, R.Bottom);
    }
  }
  const bool Designing = FView->ComponentState().Contains(csDesigning);
  // A disabled item normally gets no face when selected; Office XP makes an exception while the
  // mouse is over it. Checked items and those on a form being designed pass this test without a
  // selection.
  const bool DrawFace =
      (IsSelected && (Enabled || (Look == tbsOfficeXP && FView->MouseOverSelected()))) || Checked || Designing;
  auto* Bar = dynamic_cast<TTBCustomToolbar*>(FView->Window());
  // Comparing the views keeps the menu bar look to the bar's own view; another view shown in the
  // same window does not get it.
  const bool OnMenuBar = Bar && Bar->MenuBar() && Bar->View() == FView;
  TRect FaceR = Combo ? ButtonR : R;
  if (DrawFace) {
    if (!Skin) {
      TRect E = FaceR;
      // DrawEdge takes a pointer to a modifiable rectangle, so it is given a copy rather than R or
      // FaceR.
      DrawEdge(Canvas->Handle(), &E, IsPushed || Checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      if (Combo) {
        TRect A = Rect(ArrowR.Left, ArrowR.Top, R.Right, ArrowR.Bottom);
        // The arrow part sinks only if the item is pushed while the view does not hold the
        // capture. The content offset further down tests the same condition, so keep the two in
        // step.
        DrawEdge(Canvas->Handle(), &A, IsPushed && !FView->Capture() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      }
      // The checkerboard marks a checked button only while it is not selected. It is shrunk by one
      // pixel on each side to keep the edge just drawn.
      if (Checked && !IsSelected) {
        TRect Inner = FaceR;
        GrowRect(Inner, -1, -1);
        DitherFill(Canvas, Inner);
      }
    } else if (Look == tbsOfficeXP) {
      // The order matters: an open item looks open even if it is also checked, and a checked one
      // keeps its checked colours while pushed.
      if (Open) {
        FillFrame(Canvas, FaceR, Enabled || FView->MouseOverSelected() ? Skin->RGBColor(cImageList)
                                                                       : Skin->RGBColor(cSelBar),
                  Skin->RGBColor(cBorder));
      } else if (Checked) {
        FillFrame(Canvas, FaceR, Skin->RGBColor(cCheckedOver), Skin->RGBColor(cSelBarBorder));
        // Repaints only the inside, so the border from the call above remains while the unselected
        // colour replaces the selected one.
        if (!IsSelected) {
          TRect Inner = FaceR;
          GrowRect(Inner, -1, -1);
          Fill(Canvas, Inner, Skin->RGBColor(cChecked));
        }
      } else if (IsPushed) {
        FillFrame(Canvas, FaceR, Skin->RGBColor(cSelPushed), Skin->RGBColor(cSelBarBorder));
      } else {
        FillFrame(Canvas, FaceR, Skin->RGBColor(cSelBar), Skin->RGBColor(cSelBarBorder));
      }
      if (Combo) {
        const TRect A = Rect(ArrowR.Left, ArrowR.Top, R.Right, ArrowR.Bottom);
        FillFrame(Canvas, A, IsPushed ? Skin->RGBColor(cSelPushed) : Skin->RGBColor(cSelBar),
                  Skin->RGBColor(cSelBarBorder));
        if (Open) {
          // The open arrow part joins the popup below it.
          Fill(Canvas, Rect(A.Left, A.Top + 1, A.Left + 1, A.Bottom - 1), Skin->RGBColor(cImageList));
        }
      }
    } else if (Enabled && OnMenuBar) {
      // Windows XP menu bars highlight their titles as menus highlight their lines.
      Fill(Canvas, R, Combo && (IsPushed || Checked) ? Skin->RGBColor(cSelPushed) : Skin->RGBColor(cSelItem));
    } else if (Enabled) {
      // Windows XP (and native XP without themes): rounded faces.
      const COLORREF FillColor = Checked && !IsSelected ? Skin->RGBColor(cChecked) : Skin->RGBColor(cSelBar);
      // Pressing does not change this face. The press shows only in the image, which DrawImage
      // moves by one pixel.
      RoundFrame(Canvas, FaceR, FillColor, Skin->RGBColor(cSelBarBorder));
      if (Combo) {
        RoundFrame(Canvas, Rect(ArrowR.Left, ArrowR.Top, R.Right, ArrowR.Bottom), Skin->RGBColor(cSelBar),
                   Skin->RGBColor(cSelBarBorder));
      }
    }
  }
  // Plain buttons press their content in.
  int Offset = 0;
  // Skinned buttons never shift here. A plain combo whose arrow part is pressed also keeps its
  // caption and image in place, since the press belongs to the arrow and not to the button.
  if (!Skin && (Checked || (IsSelected && IsPushed)) && !(Combo && IsPushed && !FView->Capture())) {
    Offset = 1;
  }
  // Plain and disabled items keep the font colour that the canvas came with; only enabled skinned
  // items replace it.
  TColor TextColor = Canvas->Font()->Color();
  if (Skin && Enabled) {
    // Office XP highlights the text of the selected button; the Windows XP looks only that of a menu bar's title
    // (their hot toolbar buttons keep a light face) and of checked buttons in a chevron list.
    const bool Highlight = Look == tbsOfficeXP ? IsSelected && !Open
                                               : (OnMenuBar && (IsSelected || Designing)) ||
                                                     (Checked && FView->ChevronParentView() != nullptr);
    TextColor = static_cast<TColor>(Highlight ? Skin->RGBColor(cHighlightText) : Skin->RGBColor(cText));
    Canvas->Font()->SetColor(TextColor);
  }
  if (DropArrow) {
    TRect A = ArrowR;
    if (!Skin && IsPushed && !Combo) {
      MoveRect(A, 1, 1);
    }
    // The arrow points left only for a non-combo item on a vertical bar, otherwise down.
    DrawArrow(Canvas, A, !Combo && Vertical, TextColor, UseDisabledShadow && !Enabled);
  }
  TRect ContentR = ButtonR;
  // Keeps image and caption clear of the arrow strip. A combo needs no cut here because ButtonR
  // already ends where its arrow part begins.
  if (DropArrow && !Combo) {
    if (Vertical) {
      ContentR.Bottom -= 8;
    } else {
      ContentR.Right -= 8;
    }
  }
  MoveRect(ContentR, Offset, Offset);
  TCustomImageList* Images = GetImageList();
  // An item may want an image although no list is available, so the list is tested too; everything
  // below relies on it.
  const bool ShowImage = ImageShown() && Images;
  const bool ShowCaption = CaptionShown();
  TRect CaptionR = ContentR;
  if (ShowImage) {
    const bool Top = Vertical || FItem->EffectiveOptions().Contains(tboImageAboveCaption);
    TRect ImgArea = ContentR;
    if (ShowCaption) {
      // The image gets an area two pixels larger than itself, and the caption starts one pixel
      // after that. With a height of 16 and the content at 0, the area is 2 to 20, the image
      // starts at 3 and the caption at 21. The sideways layout uses the same sums. Without a
      // caption the image is centred in the whole content.
      if (Top) {
        ImgArea.Top += 2;
        ImgArea.Bottom = ImgArea.Top + Images->Height() + 2;
        CaptionR.Top = ImgArea.Bottom + 1;
      } else {
        ImgArea.Left += 2;
        ImgArea.Right = ImgArea.Left + Images->Width() + 2;
        CaptionR.Left = ImgArea.Right + 1;
      }
    }
    const int X = ImgArea.Left + (ImgArea.Width() - Images->Width()) / 2;
    const int Y = ImgArea.Top + (ImgArea.Height() - Images->Height()) / 2;
    DrawImage(Canvas, Images, X, Y, IsSelected, IsPushed);
  }
  if (ShowCaption) {
    UINT Format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Accelerator underlines are hidden only if all three conditions hold. DT_HIDEPREFIX still
    // treats the ampersand as a prefix, so it does not appear in the text.
    if (AreKeyboardCuesEnabled() && FView->Style().Contains(vsUseHiddenAccels) &&
        !FView->State().Contains(vsShowAccels)) {
      Format |= DT_HIDEPREFIX;
    }
    Canvas->Font()->SetColor(TextColor);
    DrawItemCaption(Canvas, CaptionR, GetCaptionText(), !Enabled, Format, !Skin);
  }
}

// Lays a line out from left to right as image column, caption, shortcut and submenu arrow,
// painting backgrounds first. Changes to the font's style and colour stay on the canvas when it
// returns.
void TTBItemViewer::PaintMenuStyle(TCanvas* Canvas, const TRect& R, bool IsSelected, bool IsPushed,
                                   bool UseDisabledShadow) {
  (void)IsPushed;
  TTBBaseSkin* Skin = FView->ActiveSkin();
  const TTBSkins Look = Skin ? Skin->SkinType() : tbsDisabled;
  const bool Enabled = FItem->Enabled();
  const bool Checked = FItem->Checked();
  const bool Combo = FItem->ItemStyle().Contains(tbisCombo);
  const int LineHeight = R.Height();
  TCustomImageList* Images = GetImageList();
  int ImageColumn = LineHeight;
  if (Images) {
    // Scales the column to the line height while keeping the image's proportions. For images of 24
    // by 16 and a line of 22 this is 27 * 22 / 19, rounded to 31, and 33 after the two pixels
    // added below. Without images the column is as wide as the line is high, plus two.
    ImageColumn = MulDiv(Images->Width() + 3, LineHeight, Images->Height() + 3);
  }
  ImageColumn += 2;
  const TRect ImgBox = Rect(R.Left, R.Top, R.Left + ImageColumn, R.Bottom);
  HDC DC = Canvas->Handle();
  if (!Skin) {
    if (IsSelected) {
      // Sets no colour of its own: the selection appears in the brush colour the canvas has on
      // entry, so nothing may change the brush before this.
      Canvas->FillRect(R);
    }
  } else {
    // Painted before the selection, which has to cover the column on the selected line.
    if (Look == tbsOfficeXP && Skin->ImgBackStyle() == tbimsDefault) {
      Fill(Canvas, ImgBox, Skin->RGBColor(cImageList));
    }
    if (IsSelected) {
      TRect Sel = R;
      if (Look == tbsOfficeXP) {
        Sel.Left += 1;
        Sel.Right -= 1;
      }
      if (Enabled) {
        if (Skin->Options().Contains(tboGradSelItem)) {
          FillGradient(DC, Sel, static_cast<TColor>(Skin->RGBColor(cGradStart)),
                       static_cast<TColor>(Skin->RGBColor(cGradEnd)), Skin->Gradient());
          Frame(Canvas, Sel, Skin->RGBColor(cSelItemBorder));
        } else {
          FillFrame(Canvas, Sel, Skin->RGBColor(cSelItem), Skin->RGBColor(cSelItemBorder));
        }
        if (Combo && Look == tbsOfficeXP) {
          Frame(Canvas, Rect(Sel.Right - GetSystemMetrics(SM_CXMENUCHECK), Sel.Top, Sel.Right, Sel.Bottom),
                Skin->RGBColor(cSelPushedBorder));
        }
      } else if (Look == tbsOfficeXP && !FView->MouseOverSelected()) {
        // A disabled line is framed only when it is selected without the mouse over it, so that
        // someone moving by keyboard can still see the position.
        FillFrame(Canvas, Sel, Skin->RGBColor(cPopup), Skin->RGBColor(cSelBarBorder));
      }
    }
  }
  const bool ShowImage = Images && ImageShown();
  if (Checked) {
    TRect Box = ImgBox;
    GrowRect(Box, -1, -1);
    if (!Skin) {
      // BF_MIDDLE also fills the inside, which serves as the background of a selected line; an
      // unselected one gets the checkerboard over it.
      DrawEdge(DC, &Box, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
      if (!IsSelected) {
        TRect Inner = Box;
        GrowRect(Inner, -1, -1);
        DitherFill(Canvas, Inner);
      }
    } else if (Look == tbsOfficeXP || ShowImage) {
      // In the Windows XP looks this box appears only around an image; a checked line without one
      // shows just the tick.
      const COLORREF Border = IsSelected ? Skin->RGBColor(cSelPushedBorder) : Skin->RGBColor(cSelItemBorder);
      if (Skin->Options().Contains(tboGradSelItem)) {
        // The selection's gradient, a shade darker while the line is selected.
        const Byte Darken = IsSelected ? 20 : 0;
        FillGradient(DC, Box, ColorDarkerRGB(Skin->RGBColor(cGradStart), Darken),
                     ColorDarkerRGB(Skin->RGBColor(cGradEnd), Darken), Skin->Gradient());
        Frame(Canvas, Box, Border);
      } else {
        FillFrame(Canvas, Box, IsSelected ? Skin->RGBColor(cSelPushed) : Skin->RGBColor(cSelItem), Border);
      }
    }
  } else if (!Skin && IsSelected && Enabled && ShowImage) {
    TRect Box = ImgBox;
    GrowRect(Box, -1, -1);
    DrawEdge(DC, &Box, BDR_RAISEDINNER, BF_RECT);
  }
  if (ShowImage) {
    const int D = !Skin && Checked ? 1 : 0;
    // A box from 0 to 24 puts a 16 pixel image at 4, or at 5 for a checked plain line, where it
    // follows the sunken edge.
    const int X = ImgBox.Left + (ImgBox.Width() - Images->Width()) / 2 + D;
    const int Y = ImgBox.Top + (ImgBox.Height() - Images->Height()) / 2 + D;
    DrawImage(Canvas, Images, X, Y, IsSelected, false);
  } else if (Checked) {
    // The tick is a closed outline two pixels thick, placed relative to this point. In a box of 24
    // by 22 the point is (10,12), and the tick runs from (8,10) down to (10,12) and up to (14,8).
    const int CX = (ImgBox.Left + ImgBox.Right) / 2 - 2;
    const int CY = (ImgBox.Top + ImgBox.Bottom) / 2 + 1;
    const TPoint Mark[] = {{CX - 2, CY - 2}, {CX, CY}, {CX + 4, CY - 4}, {CX + 4, CY - 3},
                           {CX, CY + 1}, {CX - 2, CY - 1}, {CX - 2, CY - 2}};
    Canvas->Pen()->SetColor(clBtnText);
    Canvas->Polyline(std::vector<TPoint>(std::begin(Mark), std::end(Mark)));
    if (Look != tbsOfficeXP) {
      // Traces the lower and right-hand sides of the tick in the highlight colour for a raised
      // look; Office XP keeps it flat.
      const TPoint Light[] = {{CX - 3, CY - 2}, {CX - 3, CY - 1}, {CX, CY + 2}, {CX + 5, CY - 3}, {CX + 5, CY - 5}};
      Canvas->Pen()->SetColor(clBtnHighlight);
      Canvas->Polyline(std::vector<TPoint>(std::begin(Light), std::end(Light)));
    }
  }
  // Caption and shortcut.
  if (FItem->EffectiveOptions().Contains(tboDefault)) {
    // Has to happen before the text metrics are read, so that they describe the bold font the
    // caption is drawn in.
    Canvas->Font()->SetStyle(Canvas->Font()->Style() + TFontStyles{fsBold});
  }
  TColor TextColor = Canvas->Font()->Color();
  if (Skin && Enabled) {
    const bool Highlight = Look == tbsOfficeXP && IsSelected && FView->OpenViewer() != this;
    TextColor = static_cast<TColor>(Highlight ? Skin->RGBColor(cHighlightText) : Skin->RGBColor(cText));
    Canvas->Font()->SetColor(TextColor);
  }
  TEXTMETRIC TM;
  GetTextMetrics(Canvas->Handle(), &TM);
  TRect CaptionR = R;
  CaptionR.Left = ImgBox.Right + (Skin ? 5 : 3);
  // When the line is exactly four pixels higher than the font, the caption box loses its bottom
  // pixel: a font height of 13 in a line of 17 is centred in 16.
  if (TM.tmHeight == LineHeight - 4) {
    CaptionR.Bottom -= 1;
  }
  CaptionR.Top += TM.tmExternalLeading;
  UINT Format = DT_VCENTER | DT_SINGLELINE;
  if (AreKeyboardCuesEnabled() && FView->Style().Contains(vsUseHiddenAccels) &&
      !FView->State().Contains(vsShowAccels)) {
    Format |= DT_HIDEPREFIX;
  }
  DrawItemCaption(Canvas, CaptionR, GetCaptionText(), UseDisabledShadow || !Enabled, Format, false);
  const std::string ShortCut = FItem->GetShortCutText();
  if (!ShortCut.empty()) {
    TRect SR = CaptionR;
    // The shortcut ends one line height before the right edge, leaving room for the submenu arrow.
    // It shares the caption's top and bottom, so both texts sit at the same height. DT_NOPREFIX
    // makes an ampersand in it print literally.
    SR.Right = R.Right - LineHeight;
    DrawItemCaption(Canvas, SR, ShortCut, UseDisabledShadow || !Enabled, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                    DT_RIGHT, false);
  }
  if (FItem->ItemStyle().Contains(tbisSubmenu)) {
    const int Check = GetSystemMetrics(SM_CXMENUCHECK);
    const TRect ArrowBox = Rect(R.Right - Check, R.Top, R.Right, R.Bottom);
    if (!Skin && Combo) {
      TRect Box = ArrowBox;
      if (IsSelected && Enabled) {
        DrawEdge(DC, &Box, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
      } else {
        // Draws only the left side, as a divider between the line and its arrow part; the full box
        // above is for a selected, enabled combo.
        DrawEdge(DC, &Box, IsSelected ? BDR_SUNKENOUTER : EDGE_ETCHED, BF_LEFT);
      }
    }
    const int CX = (ArrowBox.Left + ArrowBox.Right) / 2;
    const int CY = (ArrowBox.Top + ArrowBox.Bottom) / 2;
    auto Draw = [&](int D, TColor Color) {
      const TPoint Pts[] = {{CX - 1 + D, CY - 4 + D}, {CX - 1 + D, CY + 4 + D}, {CX + 3 + D, CY + D}};
      Triangle(Canvas, Pts, Color);
    };
    if (UseDisabledShadow && !Enabled) {
      Draw(1, clBtnHighlight);
      Draw(0, clBtnShadow);
    } else {
      // Uses the font's current colour so that the arrow goes with the caption. Only a selected,
      // enabled combo moves its arrow by one pixel.
      Draw(IsSelected && Enabled && Combo ? 1 : 0, Canvas->Font()->Color());
    }
  }
}

void TTBSeparatorItemViewer::Paint(TCanvas* Canvas, const TRect& R, bool IsSelected, bool IsPushed,
                                   bool UseDisabledShadow) {
  (void)IsSelected;
  (void)IsPushed;
  (void)UseDisabledShadow;
  // The cast is unchecked, so this viewer may only be created for separator items. A blank one
  // takes up space but paints nothing.
  if (static_cast<TTBSeparatorItem*>(FItem)->Blank()) {
    return;
  }
  TTBBaseSkin* Skin = FView->ActiveSkin();
  const TTBSkins Look = Skin ? Skin->SkinType() : tbsDisabled;
  const bool LineSep = FState.Contains(tbisLineSep);
  const bool Horizontal = FView->Orientation() != tbvoVertical;
  // An ordinary separator stands across the bar's direction and a line separator runs along it. A
  // floating bar counts as horizontal here, and menus always get a horizontal line.
  const bool VerticalLine = IsToolbarStyle() && ((Horizontal && !LineSep) || (!Horizontal && LineSep));
  HDC DC = Canvas->Handle();
  if (VerticalLine) {
    TRect L = R;
    // Centres a two pixel band, assuming R starts at 0: a width of 6 gives 2 to 4. The etched edge
    // uses both pixels, a skin only the first.
    L.Left = R.Width() / 2 - 1;
    L.Right = L.Left + 2;
    if (LineSep) {
      L.Top += 4;
      L.Bottom -= 4;
    }
    if (!Skin) {
      DrawEdge(DC, &L, EDGE_ETCHED, BF_LEFT);
    } else {
      Fill(Canvas, Rect(L.Left, L.Top, L.Left + 1, L.Bottom), Skin->RGBColor(cSeparator));
    }
    return;
  }
  TRect L = R;
  L.Top = R.Height() / 2 - 1;
  L.Bottom = L.Top + 2;
  if (!IsToolbarStyle()) {
    L.Left += 12;
    L.Right -= 12;
  } else if (LineSep) {
    const int Inset = FView->Orientation() == tbvoFloating ? 1 : 4;
    L.Left += Inset;
    L.Right -= Inset;
  }
  if (!Skin) {
    DrawEdge(DC, &L, EDGE_ETCHED, BF_TOP);
  } else if (Look == tbsOfficeXP) {
    int Start = L.Left;
    if (FView->IsPopup() && !IsToolbarStyle()) {
      // The margin comes from the first visible viewer, since hidden ones may come before it; if
      // none is shown, the separator's own height is used.
      TTBItemViewer* First = nullptr;
      for (int I = 0; I < FView->ViewerCount(); ++I) {
        if (FView->Viewers(I)->Show()) {
          First = FView->Viewers(I);
          break;
        }
      }
      const int Margin = First ? GetImgListMargin(First) : R.Height();
      if (Skin->ImgBackStyle() == tbimsDefault) {
        // Continues the image column's background through the separator. With a margin of 22 the
        // column is filled from 0 to 24 and the line starts at 26, so the line never cuts into it.
        Fill(Canvas, Rect(R.Left, R.Top, R.Left + Margin + 2, R.Bottom), Skin->RGBColor(cImageList));
      }
      Start = R.Left + Margin + 4;
    }
    Fill(Canvas, Rect(Start, L.Top, R.Right, L.Top + 1), Skin->RGBColor(cSeparator));
  } else {
    // This look ignores the insets worked out above: the line keeps three pixels from either side
    // and lies one pixel lower.
    Fill(Canvas, Rect(3, L.Top + 1, R.Right - 3, L.Top + 2), Skin->RGBColor(cSeparator));
  }
}

// Paints an optional face and then the double arrow. A disabled chevron gets no face at all, and
// being pushed takes precedence over being selected.
void TTBChevronItemViewer::Paint(TCanvas* Canvas, const TRect& R, bool IsSelected, bool IsPushed,
                                 bool UseDisabledShadow) {
  (void)UseDisabledShadow;
  TTBBaseSkin* Skin = FView->ActiveSkin();
  const bool Enabled = FItem->Enabled();
  if (Enabled) {
    if (IsPushed) {
      if (Skin) {
        FillFrame(Canvas, R, Skin->RGBColor(cFace), Skin->RGBColor(cBorder));
      } else {
        TRect E = R;
        DrawEdge(Canvas->Handle(), &E, BDR_SUNKENOUTER, BF_RECT);
      }
    } else if (IsSelected && !FView->ComponentState().Contains(csDesigning)) {
      if (Skin) {
        FillFrame(Canvas, R, Skin->RGBColor(cSelBar), Skin->RGBColor(cSelBarBorder));
      } else {
        TRect E = R;
        DrawEdge(Canvas->Handle(), &E, BDR_RAISEDINNER, BF_RECT);
      }
    }
  }
  // The double arrow: rows of a pattern (1 = drawn), pointing right on horizontal bars and down on vertical ones.
  static const Byte HorzRows[5] = {0xCC, 0x66, 0x33, 0x66, 0xCC};
  static const Byte VertRows[4] = {0x88, 0xD8, 0x70, 0x20};
  const bool Vertical = FView->Orientation() == tbvoVertical;
  // Only the plain look moves the arrow, to go with its sunken edge.
  const int D = !Skin && IsPushed ? 1 : 0;
  auto DrawGlyph = [&](int DX, int DY, TColor Color) {
    if (!Vertical) {
      for (int Y = 0; Y < 5; ++Y) {
        for (int X = 0; X < 8; ++X) {
          // The highest bit of a row is its leftmost pixel. Clear bits are skipped, so the face
          // behind the arrow shows through.
          if (HorzRows[Y] & (0x80 >> X)) {
            Canvas->SetPixels(R.Left + 2 + X + DX, 4 + Y + DY, Color);
          }
        }
      }
    } else {
      for (int Y = 0; Y < 8; ++Y) {
        for (int X = 0; X < 5; ++X) {
          // The four rows are used twice, which stacks two arrowheads over eight lines.
          if (VertRows[Y % 4] & (0x80 >> X)) {
            Canvas->SetPixels(R.Right - 9 + X + DX, R.Top + 2 + Y + DY, Color);
          }
        }
      }
    }
  };
  if (Enabled) {
    DrawGlyph(D, D, clBtnText);
  } else {
    // The highlight goes one pixel lower and is drawn first; in the opposite order it would cover
    // parts of the shadow copy.
    DrawGlyph(0, 1, clBtnHighlight);
    DrawGlyph(0, 0, clBtnShadow);
  }
}
