// The print preview window.
#include "editor/Easypreviewdlg.h"

#include "editor/Easyeditor.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

// Runs the modeless window around a TEasyPrintPreview control: it draws and wires the button bar,
// turns clicks into calls on that control and copies the control's state back into the zoom box
// and the page arrows. PrintPreview makes the form, and AfterConstruction must run before SetEdit.
// PercentMode steers the zoom: when set, the scale stays and the grid of pages follows the window
// size; when clear, FitKind decides a new scale at each resize. What changes inside the control
// comes back through its OnChange handler.
Z_IMPLEMENT_CLASS_PUBLISHED(TPreviewForm, TForm, TPreviewForm::Publish)

TPreviewForm* PreviewForm = nullptr;

namespace {

void RegisterPreviewClasses() {
  // The initializer of a function-local static runs on the first call only, so opening further
  // windows does not register the classes again.
  static const bool Done = [] {
    RegisterClasses({TPanel::StaticClass(), TSpeedButton::StaticClass(), TComboBox::StaticClass(),
                     TButton::StaticClass(), TEasyPrintPreview::StaticClass()});
    return true;
  }();
  (void)Done;
}

// The bar's pictures, 16 x 16 on white: print, magnifier, one page, multiple pages, print setup, then the
// first, previous, next and last page arrows.
void DrawGlyph(TBitmap* B, int Kind) {
  B->SetSize(16, 16);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, 16, 16));
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clSilver);
  auto Sheet = [C](int X, int Y, int W, int H) {
    C->Brush()->SetColor(clWhite);
    C->Rectangle(X, Y, X + W, Y + H);
    C->MoveTo(X + 2, Y + 3);
    C->LineTo(X + W - 2, Y + 3);
  };
  switch (Kind) {
    case 0:
      // The body goes first, while the brush is still silver; Sheet turns the brush white and
      // covers part of the body's top edge.
      C->Rectangle(1, 6, 15, 12);
      Sheet(4, 1, 8, 6);
      break;
    case 1:
      C->Brush()->SetColor(clWhite);
      C->Ellipse(1, 1, 11, 11);
      C->Pen()->SetWidth(2);
      C->MoveTo(9, 9);
      C->LineTo(14, 14);
      break;
    case 2: Sheet(3, 1, 10, 14); break;
    case 3:
      Sheet(1, 1, 7, 10);
      Sheet(8, 5, 7, 10);
      break;
    case 4:
      C->Rectangle(1, 6, 15, 12);
      C->Brush()->SetColor(clNavy);
      C->Ellipse(10, 1, 15, 6);
      break;
    default: {
      C->Brush()->SetColor(clBlack);
      // Kinds 5 and 6 point left, with the tip at x = 4 and the base at 11; 7 and 8 mirror them,
      // with 12 and 5. The outer kinds, 5 and 8, also get a bar at the tip.
      const bool Left = Kind == 5 || Kind == 6;
      const int Tip = Left ? 4 : 12;
      const int Base = Left ? 11 : 5;
      C->Polygon({TPoint{Tip, 8}, TPoint{Base, 3}, TPoint{Base, 13}});
      if (Kind == 5 || Kind == 8) {
        const int X = Kind == 5 ? 3 : 13;
        C->Rectangle(X - 1, 3, X + 1, 13);
      }
      break;
    }
  }
}

}  // namespace

void TPreviewForm::Publish(TMetaClass& Meta) {
  TPublisher<TPreviewForm> P(Meta);
  P.Field("ToolPanel", &TPreviewForm::ToolPanel);
  P.Field("EasyPrintPreview", &TPreviewForm::EasyPrintPreview);
  P.Field("tbPrint", &TPreviewForm::tbPrint);
  P.Field("tbMagnifier", &TPreviewForm::tbMagnifier);
  P.Field("tbOnePage", &TPreviewForm::tbOnePage);
  P.Field("tbMultiplePages", &TPreviewForm::tbMultiplePages);
  P.Field("tbPrintSetup", &TPreviewForm::tbPrintSetup);
  P.Field("cbZoom", &TPreviewForm::cbZoom);
  P.Field("sbFirstPage", &TPreviewForm::sbFirstPage);
  P.Field("sbPrevPage", &TPreviewForm::sbPrevPage);
  P.Field("sbNextPage", &TPreviewForm::sbNextPage);
  P.Field("sbLastPage", &TPreviewForm::sbLastPage);
  P.Field("btClose", &TPreviewForm::btClose);
}

// The comma operator registers the classes before the base constructor starts, which is earlier
// than anything in this body could run.
TPreviewForm::TPreviewForm(TComponent* AOwner) : TForm((RegisterPreviewClasses(), AOwner)) {}

TPreviewForm::~TPreviewForm() {
  if (PreviewForm == this) {
    PreviewForm = nullptr;
  }
}

void TPreviewForm::AfterConstruction() {
  TForm::AfterConstruction();
  ToolbarImages = new TImageList(this);
  ToolbarImages->AfterConstruction();
  ToolbarImages->SetWidth(16);
  ToolbarImages->SetHeight(16);
  // The position in this array is the Kind passed to DrawGlyph, so moving a button gives it
  // another picture. The first five also go into the image list, where white becomes transparent.
  TSpeedButton* Buttons[] = {tbPrint,     tbMagnifier, tbOnePage,  tbMultiplePages, tbPrintSetup,
                             sbFirstPage, sbPrevPage,  sbNextPage, sbLastPage};
  for (int I = 0; I < 9; ++I) {
    TBitmap Glyph;
    DrawGlyph(&Glyph, I);
    if (I < 5) {
      ToolbarImages->AddMasked(&Glyph, clWhite);
    }
    Buttons[I]->SetGlyph(&Glyph);
  }
  PrintDialog = new TPrintDialog(this);
  PrintDialog->Options = TPrintDialogOptions{poPrintToFile, poPageNums};
  PercentMode = true;
  EasyPrintPreview->OnResize = [this](TObject* S) { EasyPrintPreviewResize(S); };
  EasyPrintPreview->OnChange = [this](TObject* S) { EasyPrintPreviewChange(S); };
  tbPrint->OnClick = [this](TObject* S) { tbPrintClick(S); };
  tbMagnifier->OnClick = [this](TObject* S) { tbMagnifierClick(S); };
  tbOnePage->OnClick = [this](TObject* S) { tbOnePageClick(S); };
  tbMultiplePages->OnClick = [this](TObject* S) { tbMultiplePagesClick(S); };
  tbPrintSetup->OnClick = [this](TObject* S) { tbPrintSetupClick(S); };
  cbZoom->OnClick = [this](TObject* S) { cbZoomClick(S); };
  cbZoom->OnKeyPress = [this](TObject* S, char& Key) { cbZoomKeyPress(S, Key); };
  // The four arrows share one handler, which tells them apart by Tag alone: 0 to 3 for first,
  // previous, next and last.
  for (TSpeedButton* B : {sbFirstPage, sbPrevPage, sbNextPage, sbLastPage}) {
    B->OnClick = [this](TObject* S) { sbFirstPageClick(S); };
  }
  btClose->OnClick = [this](TObject* S) { btCloseClick(S); };
  // Escape closes the window as its Close button does, wherever the focus is (the pages take every other key).
  KeyPreview = true;
  OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    if (Key == VK_ESCAPE && Shift.Empty()) {
      Key = 0;
      btCloseClick(btClose);
    }
  };
  OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  OnShow = [this](TObject*) { UpdatePageButtons(); };
}

void TPreviewForm::SetEdit(TCustomEasyEdit* Editor) {
  // The settings come first because SetEditor builds its copy from them. Editor must not be null,
  // as it is dereferenced at once.
  InitPrintSettings(Editor);
  EasyPrintPreview->SetPageIndex(0);
  // SetEditor returns early for the editor it already holds; passing null in between forces a
  // fresh copy with the current settings.
  EasyPrintPreview->SetEditor(nullptr);
  EasyPrintPreview->SetEditor(Editor);
  SetCaption(Format("Preview [%s]", {Editor->GetEditSource()->FileName}));
  UpdatePageButtons();
}

TCustomEasyEdit* TPreviewForm::GetEdit() const { return EasyPrintPreview->Editor(); }

void TPreviewForm::SetScale(int N) {
  EasyPrintPreview->SetScale(N);
  // A new scale changes the size of each page on screen, so the rows and columns that fit and the
  // centring are worked out again.
  EasyPrintPreview->AdjustToRect(EasyPrintPreview->ClientRect());
}

void TPreviewForm::ChangeZoom(bool Force) {
  // In percent mode an unforced call leaves the text as the user chose or typed it; in fit mode
  // the scale was computed, so it is written out, for example as "87%".
  if (Force || !PercentMode) {
    cbZoom->SetText(IntToStr(EasyPrintPreview->Scale()) + "%");
  }
}

void TPreviewForm::HandleZoomItem(int Index) {
  PercentMode = true;
  // Entries 8 and 9 become the TEasyScaleType values 0 and 1, so the order of the list and of the
  // enumeration must agree. The resize handler then computes the scale, as PercentMode is already
  // off.
  if (Index == 8 || Index == 9) {
    PercentMode = false;
    FitKind = static_cast<TEasyScaleType>(Index - 8);
    EasyPrintPreviewResize(EasyPrintPreview);
  } else if (Index >= 0) {
    std::string Text = cbZoom->Items()->Strings(Index);
    if (!Text.empty() && Text.back() == '%') {
      Text.pop_back();
    }
    SetScale(StrToInt(Text));
  }
  ChangeZoom(false);
}

void TPreviewForm::cbZoomClick(TObject*) { HandleZoomItem(cbZoom->ItemIndex()); }

void TPreviewForm::cbZoomKeyPress(TObject*, char& Key) {
  if (Key != '\r' && Key != '\n') {
    return;
  }
  const std::string Text = cbZoom->Text();
  Key = 0;
  // An exact match with a list entry is tried first, so the fit entries work when typed by name.
  // Anything else is taken as a number with an optional percent sign: "120%" gives 120.
  for (int I = 0; I < cbZoom->Items()->Count(); ++I) {
    if (cbZoom->Items()->Strings(I) == Text) {
      cbZoom->SetItemIndex(I);
      HandleZoomItem(I);
      return;
    }
  }
  PercentMode = true;
  std::string Number = Text;
  if (!Number.empty() && Number.back() == '%') {
    Number.pop_back();
  }
  SetScale(StrToInt(Number));
}

void TPreviewForm::EasyPrintPreviewResize(TObject*) {
  if (PercentMode) {
    EasyPrintPreview->AdjustToRect(EasyPrintPreview->ClientRect());
  } else {
    EasyPrintPreview->AdjustToScale(EasyPrintPreview->ClientRect(), FitKind);
  }
  ChangeZoom(false);
}

void TPreviewForm::EasyPrintPreviewChange(TObject*) {
  UpdatePageButtons();
  // Forced, because a magnifier click changes the scale inside the control and the box must show
  // it in percent mode too.
  ChangeZoom(true);
}

void TPreviewForm::tbOnePageClick(TObject*) {
  EasyPrintPreview->SetColumns(1);
  EasyPrintPreview->SetRows(1);
  SetScale(100);
  ChangeZoom(true);
  PercentMode = true;
}

void TPreviewForm::tbMultiplePagesClick(TObject*) {
  PercentMode = true;
  // The number of pages is not set here: SetScale lets AdjustToRect choose as many rows and
  // columns as fit at 25 percent.
  SetScale(25);
  ChangeZoom(true);
}

void TPreviewForm::tbMagnifierClick(TObject*) { EasyPrintPreview->SetUseMagnifier(tbMagnifier->Down()); }

void TPreviewForm::tbPrintSetupClick(TObject*) {
  // Pages are counted from zero, as in PrintEx: five pages give a MaxPage of 4.
  PrintDialog->MaxPage = std::max(EasyPrintPreview->GetPageCount() - 1, 0);
  PrintDialog->Execute();
}

void TPreviewForm::tbPrintClick(TObject*) {
  // Target must live until PrintEx returns, since its destructor puts the printer and the output
  // file name back. With false it does not ask for a file, it only warns.
  const TPrintTarget Target(PrintDialog, false);
  if (!Target.Ready()) {
    return;
  }
  const bool Range = PrintDialog->PrintRange == prPageNums;
  EasyPrintPreview->PrintEx(Range ? PrintDialog->FromPage : 0, Range ? PrintDialog->ToPage : 0, Range,
                            PrintDialog->Copies);
}

void TPreviewForm::sbFirstPageClick(TObject* Sender) {
  const int Count = EasyPrintPreview->GetPageCount();
  const int Index = EasyPrintPreview->PageIndex();
  switch (static_cast<TComponent*>(Sender)->Tag()) {
    case 0: EasyPrintPreview->SetPageIndex(0); break;
    case 1: EasyPrintPreview->SetPageIndex(std::max(Index - 1, 0)); break;
    // The outer max covers a preview without pages, where Count - 1 is -1. On the last of three
    // pages, min(3, 2) keeps the index at 2.
    case 2: EasyPrintPreview->SetPageIndex(std::max(std::min(Index + 1, Count - 1), 0)); break;
    case 3: EasyPrintPreview->SetPageIndex(std::max(Count - 1, 0)); break;
    default: break;
  }
  UpdatePageButtons();
}

void TPreviewForm::UpdatePageButtons() {
  const int Index = EasyPrintPreview->PageIndex();
  sbPrevPage->SetEnabled(Index > 0);
  // Without pages the right side is -1, so the button is disabled.
  sbNextPage->SetEnabled(Index < EasyPrintPreview->GetPageCount() - 1);
  sbFirstPage->SetEnabled(true);
  sbLastPage->SetEnabled(true);
}

void TPreviewForm::btCloseClick(TObject*) { Close(); }

TPreviewForm* PrintPreview(TCustomEasyEdit* Editor) {
  // The application owns the form, but closing frees it earlier, so the returned pointer is good
  // only while the window is open.
  auto* Form = new TPreviewForm(Application);
  Form->AfterConstruction();
  Form->SetEdit(Editor);
  Form->Show();
  return Form;
}
