// Print settings, the preview control (internal editor, page images, grid painting, zoom arithmetic, input) and
// printing page images to the printer.
#include "editor/Easyprint.h"

#include "editor/Easyeditor.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Cursors.h"
#include "platform/graphics/Printers.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/SystemParams.h"

#include <algorithm>
#include <chrono>

// Turns an editor's text into pages for the screen and the printer. The preview keeps a hidden
// second editor of the same class as the source, and InitInternalEditor fills it from the source
// and the print settings once the preview has a window. Both outputs share RenderPage, which
// records one page of that copy into a metafile; the metafile is then stretched into a rectangle
// from GetPageRect, sized by FScale for the window or by the printer's resolution for paper.
// PageStart, FColumns and FRows place the pages on screen and are recomputed by the Adjust
// methods. The settings are one shared object, loaded at first use and saved when it is destroyed.
Z_IMPLEMENT_CLASS(TEasyPrintSettings, TEasySettings)
Z_IMPLEMENT_CLASS_PUBLISHED(TEasyPrintPreview, TScrollBox, TEasyPrintPreview::Publish)

TDisplayPrinProgressEvent OnDisplayPrinProgress;

namespace {

double MsSince(std::chrono::steady_clock::time_point T) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T).count();
}

// A magnifying glass, 32 x 32, with a plus (zoom in) or a minus (zoom out) in its lens.
HCURSOR MakeMagnifier(bool In) {
  TBitmap Color;
  Color.SetSize(32, 32);
  TBitmap Mask;
  Mask.SetSize(32, 32);
  TCanvas* C = Color.Canvas();
  TCanvas* M = Mask.Canvas();
  // Black in the colour bitmap with white in the mask leaves the screen showing through, so only
  // what is later drawn black in the mask becomes part of the cursor.
  C->Brush()->SetColor(clBlack);
  C->FillRect(Rect(0, 0, 32, 32));
  M->Brush()->SetColor(clWhite);
  M->FillRect(Rect(0, 0, 32, 32));
  auto Both = [&](const std::function<void(TCanvas*, TColor)>& Draw, TColor Col) {
    Draw(C, Col);
    Draw(M, clBlack);
  };
  Both(
      [](TCanvas* K, TColor Col) {
        K->Pen()->SetColor(Col);
        K->Pen()->SetWidth(3);
        K->MoveTo(17, 17);
        K->LineTo(28, 28);
        K->Pen()->SetWidth(2);
        K->Brush()->SetColor(Col == clBlack ? clBlack : clWhite);
        K->Ellipse(2, 2, 20, 20);
      },
      clBlack);
  C->Pen()->SetWidth(2);
  C->Pen()->SetColor(clBlack);
  C->MoveTo(6, 11);
  C->LineTo(16, 11);
  if (In) {
    C->MoveTo(11, 6);
    C->LineTo(11, 16);
  }
  ICONINFO Info;
  Info.fIcon = FALSE;
  // The hot spot is the centre of the lens, whose circle spans 2 to 20 in both directions.
  Info.xHotspot = 11;
  Info.yHotspot = 11;
  Info.hbmColor = Color.Handle();
  Info.hbmMask = Mask.Handle();
  // CreateIconIndirect copies both bitmaps, so the local ones may go when the function returns.
  // With fIcon FALSE the result is a cursor and the hot spot counts.
  return CreateIconIndirect(&Info);
}

TSize TextSize(TFont* Font, const std::string& S) {
  // Measuring text needs a device context; a one-pixel bitmap supplies one without any window.
  TBitmap B;
  B.SetSize(1, 1);
  B.Canvas()->Font()->Assign(Font);
  return B.Canvas()->TextExtent(S);
}

}  // namespace

// ---- print settings ----

TEasyPrintSettings::TEasyPrintSettings() : FFont(std::make_unique<TFont>()) {
  // Defaults go in before loading, so an entry that is absent or refused by ReadProperty keeps its
  // default.
  Init();
  try {
    LoadSettings();
  } catch (...) {
    // A damaged entry keeps the defaults; the file is written anew at the end.
    Init();
  }
}

TEasyPrintSettings::~TEasyPrintSettings() {
  // An exception that leaves a destructor ends the program, so a failed save is swallowed. Saving
  // happens in this class because a base destructor could no longer reach its overrides.
  try {
    SaveSettings();
  } catch (...) {
    // Nothing can be reported from here.
  }
}

void TEasyPrintSettings::Init() {
  Options = DefaultPrintOptions;
  Scope = psGlobal;
  Header.clear();
  Indent = 0;
  FFont->SetName("Courier New");
  FFont->SetSize(10);
  FFont->SetStyle(TFontStyles{});
  FFont->SetColor(clWindowText);
}

void TEasyPrintSettings::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TEasyPrintSettings*>(Source);
  if (Other == nullptr) {
    TEasySettings::Assign(Source);
    return;
  }
  BeginUpdate();
  Options = Other->Options;
  Scope = Other->Scope;
  Header = Other->Header;
  Indent = Other->Indent;
  // The font's contents are copied, so each settings object keeps a font of its own.
  FFont->Assign(Other->Font());
  EndUpdate();
}

void TEasyPrintSettings::WriteProperties(TEasyPropertyWriter& W) const {
  // The names must match those in ReadProperty. Sets and enumerations are stored as numbers, so
  // reordering their values changes the meaning of settings already saved.
  W.WriteInteger("P.Options", static_cast<Integer>(Options.ToMask()));
  W.WriteInteger("P.Scope", static_cast<Integer>(Scope));
  W.WriteString("P.Header", Header);
  W.WriteInteger("P.Indent", Indent);
  W.WriteString("P.Font.Name", FFont->Name());
  W.WriteInteger("P.Font.Size", FFont->Size());
  W.WriteInteger("P.Font.Style", static_cast<Integer>(FFont->Style().ToMask()));
  W.WriteInteger("P.Font.Color", static_cast<Integer>(FFont->Color()));
}

void TEasyPrintSettings::ReadProperty(const std::string& Name, const TEasyPropertyValue& V) {
  // An entry with an unknown name, the wrong kind of value or a number out of range falls through
  // all branches and is ignored.
  const bool Int = V.Kind == TEasyPropertyValue::pvInteger;
  if (Name == "P.Options" && Int) {
    // Only the low eight bits are taken, so 0x1FF is read as 0xFF; an option beyond the eighth bit
    // would need a wider mask here.
    Options = TEasyPrintOptions::FromMask(static_cast<unsigned>(V.IntValue) & 0xFF);
  } else if (Name == "P.Scope" && Int) {
    // Any number other than 1 counts as psGlobal, so an odd value cannot produce an invalid scope.
    Scope = V.IntValue == 1 ? psSelectedText : psGlobal;
  } else if (Name == "P.Header" && V.Kind == TEasyPropertyValue::pvString) {
    Header = V.StrValue;
  } else if (Name == "P.Indent" && Int) {
    Indent = V.IntValue;
  } else if (Name == "P.Font.Name" && V.Kind == TEasyPropertyValue::pvString && !V.StrValue.empty()) {
    FFont->SetName(V.StrValue);
  } else if (Name == "P.Font.Size" && Int && V.IntValue > 0 && V.IntValue < 1000) {
    FFont->SetSize(V.IntValue);
  } else if (Name == "P.Font.Style" && Int) {
    FFont->SetStyle(TFontStyles::FromMask(static_cast<unsigned>(V.IntValue) & 0xF));
  } else if (Name == "P.Font.Color" && Int) {
    FFont->SetColor(static_cast<TColor>(V.IntValue));
  }
}

TEasyPrintSettings* PrintSettings() {
  SettingsFileName();  // computed first, so that it outlives the instance
  static std::unique_ptr<TEasyPrintSettings> Instance;
  if (!Instance) {
    Instance = std::make_unique<TEasyPrintSettings>();
  }
  return Instance.get();
}

void InitPrintSettings(TCustomEasyEdit* Editor) {
  TEasyPrintSettings* S = PrintSettings();
  // These values go into the shared settings and are only added, not taken back: an editor without
  // word wrap, file name or gutter indent leaves what was there before. They are also saved with
  // the settings.
  if (Editor->WordWrap()) {
    S->Options.Include(prWrapLines);
  }
  const std::string Name = Editor->GetEditSource()->FileName;
  if (!Name.empty()) {
    S->Header = Name;
  }
  if (Editor->Gutter()->Indent() != 0) {
    S->Indent = Editor->Gutter()->Indent();
  }
}

void PrintEditor(TCustomEasyEdit* Editor) {
  // A hidden form gives the preview a window without anything being shown.
  std::unique_ptr<TForm> Host(new TForm(nullptr));
  Host->AfterConstruction();
  auto* Preview = new TEasyPrintPreview(Host.get());
  Preview->AfterConstruction();
  Preview->SetParent(Host.get());
  // The window must exist before SetEditor, which fills the internal editor only when there is a
  // handle; PrintEx does nothing if that editor has no window.
  Preview->HandleNeeded();
  Preview->SetEditor(Editor);
  Preview->Print();
}

// The output file name and printer index are saved in the initializers, before anything below can
// change them. FReady becomes true when there is a real printer or a file name; cancelling the
// dialog leaves it false without a message, while the other failures reach the warning at the end.
TPrintTarget::TPrintTarget(TPrintDialog* Dialog, bool Ask)
    : FSavedFileName(Printer()->OutputFileName), FSavedIndex(Printer()->PrinterIndex()) {
  TPrinter* P = Printer();
  if (Dialog != nullptr && Dialog->PrintToFile && !Dialog->PrintFileName.empty()) {
    // A file named in the dialog takes the job even where a printer is installed.
    P->SetPrinterIndex(0);
    P->OutputFileName = Dialog->PrintFileName;
  }
  if (!P->PrintsToFile() || !P->OutputFileName.empty()) {
    FReady = true;
    return;
  }
  if (Ask) {
    // Own only holds a dialog made here, so a dialog passed in by the caller is not freed.
    std::unique_ptr<TPrintDialog> Own;
    TPrintDialog* D = Dialog;
    if (D == nullptr) {
      Own = std::make_unique<TPrintDialog>(nullptr);
      Own->Options = TPrintDialogOptions{poPrintToFile};
      D = Own.get();
    }
    D->PrintToFile = true;
    if (!D->Execute()) {
      return;
    }
    if (D->PrintToFile && !D->PrintFileName.empty()) {
      P->OutputFileName = D->PrintFileName;
      FReady = true;
      return;
    }
  }
  MessageDlg(Ask ? "No printer is installed and no file to print to was named: nothing was printed."
                 : "No printer is installed: choose Print Setup and name a file to print to.",
             mtWarning, TMsgDlgButtons{mbOK}, 0);
}

TPrintTarget::~TPrintTarget() {
  Printer()->OutputFileName = FSavedFileName;
  // The printer is not switched while a job is still running, and not touched when the index did
  // not change.
  if (Printer()->PrinterIndex() != FSavedIndex && !Printer()->Printing()) {
    Printer()->SetPrinterIndex(FSavedIndex);
  }
}

void RegisterMagnifierCursors() {
  static const bool Done = [] {
    Screen->SetCursors(crMagnifierIn, MakeMagnifier(true));
    Screen->SetCursors(crMagnifierOut, MakeMagnifier(false));
    return true;
  }();
  (void)Done;
}

// ---- the preview: construction and properties ----

TEasyPrintPreview::TEasyPrintPreview(TComponent* AOwner)
    : TScrollBox(AOwner), FCanvas(std::make_unique<TCanvas>()), FPageImage(std::make_unique<TMetafile>()) {
  RegisterMagnifierCursors();
  // The scroll ranges come from the page grid in UpdateScrollSize, so automatic ranges are turned
  // off.
  SetAutoScroll(false);
  // Paint fills the whole client area, so nothing behind the control has to be drawn first.
  ControlStyle.Include(csOpaque);
  TabStop = true;
}

TEasyPrintPreview::~TEasyPrintPreview() { FreeInternalEditor(); }

void TEasyPrintPreview::BeforeDestruction() {
  // The source is let go while the object is still whole; the destructor's own call then finds no
  // internal editor left and deletes null, which does nothing.
  SetEditor(nullptr);
  TScrollBox::BeforeDestruction();
}

void TEasyPrintPreview::Publish(TMetaClass& Meta) {
  TPublisher<TEasyPrintPreview> P(Meta);
  P.Property("PageIndex", &TEasyPrintPreview::PageIndex, &TEasyPrintPreview::SetPageIndex).Default(0);
  P.Property("Rows", &TEasyPrintPreview::Rows, &TEasyPrintPreview::SetRows).Default(1);
  P.Property("Columns", &TEasyPrintPreview::Columns, &TEasyPrintPreview::SetColumns).Default(1);
  P.Property("Scale", &TEasyPrintPreview::Scale, &TEasyPrintPreview::SetScale).Default(100);
  P.Property("PageInterval", &TEasyPrintPreview::PageInterval, &TEasyPrintPreview::SetPageInterval).Default(8);
  P.Property("UseMagnifier", &TEasyPrintPreview::UseMagnifier, &TEasyPrintPreview::SetUseMagnifier).Default(false);
  P.Property("OnChange", &TEasyPrintPreview::OnChange, &TEasyPrintPreview::OnChange);
}

void TEasyPrintPreview::SetEditor(TCustomEasyEdit* Value) {
  if (Value == FEditor) {
    return;
  }
  // A source that is already being destroyed is not asked to change its notification list.
  if (FEditor != nullptr && !FEditor->IsDestroying()) {
    FEditor->RemoveFreeNotification(this);
  }
  FreeInternalEditor();
  FEditor = Value;
  if (FEditor != nullptr) {
    FEditor->FreeNotification(this);
    // Creating the copy through the source's class keeps the behaviour of derived editors. The
    // preview is passed as its owner.
    FInternal = static_cast<TCustomEasyEdit*>(FEditor->ClassType()->NewInstance(this));
    FInternal->AfterConstruction();
    // Without a window the copy stays empty for now, and CreateWnd fills it later.
    if (HandleAllocated()) {
      InitInternalEditor();
    }
  }
  // The index is reset directly, so OnChange does not fire; whoever shows the page number must
  // refresh it after this call.
  FPageIndex = 0;
  UpdateView();
}

void TEasyPrintPreview::FreeInternalEditor() {
  delete FInternal;
  FInternal = nullptr;
}

void TEasyPrintPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr) {
    if (AComponent == FEditor) {
      // The pointer is cleared first because the source is going away and must not be used again;
      // the copy made from it goes too.
      FEditor = nullptr;
      FreeInternalEditor();
      FPageIndex = 0;
      UpdateView();
    } else if (AComponent == FInternal) {
      // This is reached when the copy itself is freed; clearing the pointer prevents a second
      // delete.
      FInternal = nullptr;
    }
  }
}

void TEasyPrintPreview::SetPageIndex(int Value) {
  // Only the lower end is limited here. An index past the last page is kept and shows no pages, so
  // callers limit it with GetPageCount.
  Value = std::max(Value, 0);
  if (Value != FPageIndex) {
    FPageIndex = Value;
    UpdateView();
    if (OnChange) {
      OnChange(this);
    }
  }
}

void TEasyPrintPreview::SetRows(int Value) {
  Value = std::max(Value, 1);
  if (Value != FRows) {
    FRows = Value;
    UpdateView();
  }
}

void TEasyPrintPreview::SetColumns(int Value) {
  Value = std::max(Value, 1);
  if (Value != FColumns) {
    FColumns = Value;
    UpdateView();
  }
}

void TEasyPrintPreview::SetScale(int Value) {
  Value = std::max(Value, 1);
  if (Value != FScale) {
    // Rows, columns and PageStart stay as they were; callers that want the grid to suit the new
    // scale follow with AdjustToRect.
    FScale = Value;
    UpdateView();
  }
}

void TEasyPrintPreview::SetPageInterval(int Value) {
  Value = std::max(Value, 0);
  if (Value != FPageInterval) {
    FPageInterval = Value;
    UpdateView();
  }
}

void TEasyPrintPreview::SetUseMagnifier(bool Value) {
  if (Value != FUseMagnifier) {
    FUseMagnifier = Value;
    UpdateCursor();
  }
}

void TEasyPrintPreview::UpdateCursor() {
  // The cursor shows what a click would do: from 100 percent up a click goes to 50, below that it
  // goes to 100.
  Cursor = !FUseMagnifier ? crDefault : (FScale >= 100 ? crMagnifierOut : crMagnifierIn);
}

// ---- the internal editor ----

void TEasyPrintPreview::CreateWnd() {
  // The base call comes first because the internal editor needs this window as its parent. If the
  // window is created again, the copy is filled again.
  TScrollBox::CreateWnd();
  if (FInternal != nullptr) {
    InitInternalEditor();
  }
  UpdateScrollSize();
}

void TEasyPrintPreview::InitInternalEditor() {
  TCustomEasyEdit* E = FInternal;
  TCustomEasyEdit* Src = FEditor;
  TEasyPrintSettings* S = PrintSettings();
  // The copy needs a window handle but stays hidden; its pages are drawn through RenderPage
  // instead.
  E->SetVisible(false);
  E->SetParent(this);
  E->SetBounds(0, 0, 200, 200);
  E->HandleNeeded();
  E->Font()->Assign(S->Options.Contains(prUsePrinterFont) ? S->Font() : Src->Font());
  E->Colors()->Assign(Src->Colors());
  if (S->Options.Contains(prPrintColor)) {
    E->SetColor(Src->Color());
    E->PrintMonochrome = false;
  } else {
    E->SetColor(clWhite);
    // The colour is set after the font was assigned, since the assignment would bring the original
    // colour back.
    E->Font()->SetColor(clBlack);
    E->PrintMonochrome = true;
  }
  TEasyEditorOptions O = Src->Options();
  O.Exclude(eoPaintGutter);
  O.Exclude(eoPaintMargin);
  E->SetOptions(O);
  E->Gutter()->Assign(Src->Gutter());
  // An indent of zero means none was set, and the one just copied from the source stays.
  if (S->Indent != 0) {
    E->Gutter()->SetIndent(S->Indent);
  }
  E->LineNumbers()->Assign(Src->LineNumbers());
  TEasyLineNumbersOptions LO = E->LineNumbers()->Options();
  LO.Exclude(lnPaintOnGutter);
  E->LineNumbers()->SetOptions(LO);
  E->LineNumbers()->SetVisible(S->Options.Contains(prLineNumbers));
  // Selection scope without a selection falls back to the whole text.
  const bool Selection = S->Scope == psSelectedText && Src->SelType != slNone;
  TEasyPages* Pages = E->Pages();
  Pages->BeginUpdate();
  if (Selection) {
    E->AssignContent(Src, true);
    Pages->Clear();
    if (Src->NeedPages()) {
      // Only the pages from the one at the selection's start to the one at its end lend their
      // settings; the loop also stops at the source's last page.
      const int First = Src->GetPageIndexAt(TPoint{Src->SelRect.Left, Src->SelRect.Top}, true);
      const int Last = Src->GetPageIndexAt(TPoint{Src->SelRect.Right, Src->SelRect.Bottom}, true);
      for (int I = First; I <= Last && I < Src->Pages()->Count(); ++I) {
        Pages->TOwnedCollection::Add()->Assign(Src->Pages()->Page(I));
      }
    } else if (Src->GetDefaultPage() != nullptr) {
      Pages->TOwnedCollection::Add()->Assign(Src->GetDefaultPage());
    }
    if (Pages->Count() == 0) {
      E->AddDefaultPage();
    }
  } else {
    E->AssignContent(Src, false);
    Pages->Assign(Src->Pages());
    if (Pages->Count() == 0) {
      E->AddDefaultPage();
    }
  }
  // The collection has just been refilled, so its bookkeeping starts over instead of carrying on
  // with values from before.
  Pages->LaidOut = 0;
  Pages->LastFound = -1;
  Pages->EndUpdate();
  if (S->Options.Contains(prPrintSyntax) && Src->GetParser() != nullptr) {
    E->SetParser(Src->GetParser());
  }
  E->SetPageType(ptPageLayout);
  E->SetWordWrap(S->Options.Contains(prWrapLines));
  // With no lines LastLine becomes 0, and the check below avoids asking for the length of a line
  // that does not exist, so End is (0, 0).
  const int LastLine = std::max(E->LineCount() - 1, 0);
  const TPoint End{E->GetLines()->Count() > 0 ? E->GetEditSource()->LineLength(LastLine) : 0, LastLine};
  E->SetCurrentPosition(End);
  // A capital and a letter with a descender give the full height of a line, used below as the
  // least margin for the header and page number.
  const int Wg = TextSize(E->Font(), "Wg").cy;
  Pages->BeginUpdate();
  for (int I = 0; I < Pages->Count(); ++I) {
    TEasyPage* P = Pages->Page(I);
    P->BeginUpdate();
    P->SetLeftGutterWidth(0);
    P->SetTopGutterHeight(0);
    // RenderPage writes the page number itself when the option is on, so the page must not paint
    // another.
    P->SetPaintPageNumber(false);
    if (S->Options.Contains(prPrintHeader)) {
      // The margin only grows: with a line height of 16, an indent of 10 becomes 16 and one of 40
      // stays 40.
      P->SetTopIndent(std::max(P->TopIndent(), Wg));
    }
    if (S->Options.Contains(prPageNumbers)) {
      P->SetBottomIndent(std::max(P->BottomIndent(), Wg));
    }
    P->EndUpdate();
  }
  Pages->EndUpdate();
  // The returned page is dropped; the call is made for its effect on the pages. It has to follow
  // the changes to font, wrapping and margins, because these decide how much text fits on a page.
  E->GetPageAt(End, true);
  E->SetCurrentPosition(TPoint{0, 0});
}

int TEasyPrintPreview::GetPageCount() const {
  if (FInternal == nullptr) {
    return 0;
  }
  TEasyPages* Pages = FInternal->Pages();
  // Pages past the end of the text are not pages of the document.
  int N = Pages->Count();
  while (N > 1 && Pages->Page(N - 1)->FirstLine > FInternal->LineCount() - 1) {
    --N;
  }
  return N;
}

int TEasyPrintPreview::VisiblePagesCount() const {
  // With five pages, index 3 and a grid of two by two, min(2, 4) gives 2. An index past the end
  // makes the difference negative, which becomes 0.
  return std::max(std::min(GetPageCount() - FPageIndex, FRows * FColumns), 0);
}

// ---- geometry ----

TRect TEasyPrintPreview::GetPageRect(const TPoint& Origin, int Page, bool Printing) {
  // A page out of range gives an empty rectangle, which PaintPage takes as nothing to draw.
  if (FInternal == nullptr || Page >= GetPageCount() || Page < 0) {
    return TRect{0, 0, 0, 0};
  }
  TEasyPage* P = FInternal->Pages()->Page(Page);
  int W = P->GetRealPageSize().cx;
  int H = P->GetRealPageSize().cy;
  if (Printing) {
    // Page sizes are in screen pixels, so a width of 800 at 96 per inch becomes 5000 at 600 per
    // inch. Both resolutions must be set before this, as PrintEx does.
    W = MulDiv(W, FPrinterPpi.X, FScreenPpi.X);
    H = MulDiv(H, FPrinterPpi.Y, FScreenPpi.Y);
  } else {
    W = MulDiv(W, FScale, 100);
    H = MulDiv(H, FScale, 100);
  }
  return Rect(Origin.X, Origin.Y, Origin.X + W, Origin.Y + H);
}

TRect TEasyPrintPreview::PageRect() { return GetPageRect(TPoint{0, 0}, FPageIndex, false); }

TRect TEasyPrintPreview::GridRect(bool Scrolled, TRect* PageRects, int Count) {
  // PageRects must have room for Count entries. Pages run left to right, and a new row starts
  // below the lowest edge so far. Three pages of 400 x 500 in two columns, with PageStart at (16,
  // 16) and a gap of 8, start at (16, 16), (424, 16) and (16, 524). The result holds only the
  // right and bottom edges; its left and top stay 0.
  const TPoint Scroll = Scrolled ? TPoint{HorzScrollBar()->Position(), VertScrollBar()->Position()} : TPoint{0, 0};
  int X = PageStart.X - Scroll.X;
  int Y = PageStart.Y - Scroll.Y;
  int RowBottom = Y;
  TRect View{0, 0, 0, 0};
  for (int I = 0; I < Count; ++I) {
    if (I > 0 && I % FColumns == 0) {
      X = PageStart.X - Scroll.X;
      Y = RowBottom + FPageInterval;
    }
    const TRect R = GetPageRect(TPoint{X, Y}, FPageIndex + I, false);
    PageRects[I] = R;
    RowBottom = std::max(RowBottom, R.Bottom);
    View.Right = std::max(View.Right, R.Right);
    View.Bottom = std::max(View.Bottom, R.Bottom);
    X = R.Right + FPageInterval;
  }
  return View;
}

TRect TEasyPrintPreview::GetViewRect() {
  const int Count = VisiblePagesCount();
  std::vector<TRect> Rects(static_cast<std::size_t>(std::max(Count, 1)));
  TRect View = GridRect(false, Rects.data(), Count);
  if (Count > 0) {
    // PageStart is already the margin at the left and top; adding it again gives the same margin
    // at the right and bottom.
    View.Right += PageStart.X;
    View.Bottom += PageStart.Y;
  }
  return View;
}

void TEasyPrintPreview::AdjustToRect(const TRect& R) {
  if (FPageIndex >= GetPageCount()) {
    return;
  }
  const TRect P = PageRect();
  const int CellW = P.Width() + FPageInterval;
  const int CellH = P.Height() + FPageInterval;
  if (CellW <= 0 || CellH <= 0) {
    FColumns = 1;
    FRows = 1;
  } else {
    // The gap is counted with each page: a page 400 wide with a gap of 8 fits twice into 1000. The
    // limits of 1 and 10 keep the grid from vanishing or growing huge at tiny scales.
    FColumns = std::min(std::max(R.Width() / CellW, 1), 10);
    FRows = std::min(std::max(R.Height() / CellH, 1), 10);
  }
  // PageStart is cleared first so that AdjustPageStart measures the bare grid, without the old
  // margins.
  PageStart = TPoint{0, 0};
  AdjustPageStart(R);
}

void TEasyPrintPreview::AdjustPageStart(const TRect& R) {
  const TPoint Old = PageStart;
  const TRect View = GetViewRect();
  // Two pages of 400 with a gap of 8 take 808 of 1000 pixels; the 192 left over give a start of
  // 96. When nothing is left over, the margin is 16 and the rest is reached by scrolling.
  const int FreeW = R.Width() - (View.Width() - Old.X);
  const int FreeH = R.Height() - (View.Height() - Old.Y);
  PageStart.X = FreeW > 0 ? FreeW / 2 : 16;
  PageStart.Y = FreeH > 0 ? FreeH / 2 : 16;
  UpdateView();
}

int TEasyPrintPreview::FitScale(int Extent, int PageExtent) {
  if (PageExtent <= 0) {
    return 1;
  }
  // Extent comes in multiplied by 100, so the quotient is a percentage. 100000 over 832 is 120
  // with a remainder, which gives 119; an exact quotient is kept, and the result is at least 1.
  int Q = Extent / PageExtent;
  if (Extent % PageExtent != 0) {
    --Q;
  }
  return std::max(Q, 1);
}

void TEasyPrintPreview::AdjustToScale(const TRect& R, TEasyScaleType Kind) {
  // This also covers a missing internal editor, since the page count is then 0; the page is
  // fetched below without another check.
  if (FPageIndex >= GetPageCount()) {
    return;
  }
  FColumns = 1;
  FRows = 1;
  PageStart = TPoint{16, 16};
  const TSize Page = FInternal->Pages()->Page(FPageIndex)->GetRealPageSize();
  const int SX = FitScale(100 * R.Width(), Page.cx + 2 * PageStart.X);
  const int SY = FitScale(100 * R.Height(), Page.cy + 2 * PageStart.Y);
  // Fitting the width may leave the page taller than the window, to be scrolled; otherwise the
  // smaller scale makes the whole page fit.
  FScale = Kind == stPageWidth ? SX : std::min(SX, SY);
  UpdateCursor();
  UpdateView();
}

void TEasyPrintPreview::UpdateView() {
  UpdateScrollSize();
  Invalidate();
}

void TEasyPrintPreview::UpdateScrollSize() {
  // Setters can run before any window exists; CreateWnd calls this again once it does.
  if (!HandleAllocated() || FInternal == nullptr || !FInternal->HandleAllocated()) {
    return;
  }
  const TRect View = GetViewRect();
  // The range is at least the control's own size, so a grid that fits leaves nothing to scroll.
  HorzScrollBar()->SetRange(std::max(View.Right, Width()));
  VertScrollBar()->SetRange(std::max(View.Bottom, Height()));
}

// ---- rendering and printing ----

TMetafile* TEasyPrintPreview::RenderPage(int Page) {
  // The image is one buffer reused for each page, so the returned pointer shows this page only
  // until the next call. Page must be a valid index and the internal editor must exist.
  TEasyPage* P = FInternal->Pages()->Page(Page);
  const TSize Size = P->GetRealPageSize();
  TEasyPrintSettings* S = PrintSettings();
  FPageImage->Clear();
  FPageImage->SetWidth(Size.cx);
  FPageImage->SetHeight(Size.cy);
  {
    // The recording is finished when this canvas is destroyed, so the block has to end before the
    // image is used.
    TMetafileCanvas C(FPageImage.get(), 0);
    C.Brush()->SetColor(FInternal->GetEditorColor());
    C.FillRect(Rect(0, 0, Size.cx, Size.cy));
    FInternal->PaintSinglePageTo(&C, Page);
    C.Font()->Assign(FInternal->Font());
    // With a clear brush the header and number are written without a filled box behind them.
    C.Brush()->SetStyle(bsClear);
    if (S->Options.Contains(prPrintHeader)) {
      C.TextOut(0, 0, S->Header);
    }
    if (S->Options.Contains(prPageNumbers)) {
      // Page counts from zero, so 1 is added. The text starts at the middle of the page, one line
      // height above the bottom edge.
      C.TextOut(Size.cx / 2, Size.cy - C.TextHeight("Wg"), std::to_string(Page + 1));
    }
  }
  return FPageImage.get();
}

void TEasyPrintPreview::PaintOrPrintPage(TCanvas* Target, const TRect& R, int Page) {
  TMetafile* Image = RenderPage(Page);
  Target->StretchDraw(R, Image);
}

TRect TEasyPrintPreview::PaintPage(const TPoint& Origin, int Page) {
  const TRect R = GetPageRect(Origin, Page, false);
  if (R.Width() > 0 && R.Height() > 0 && FCanvas->HandleAllocated()) {
    PaintOrPrintPage(FCanvas.get(), R, Page);
  }
  return R;
}

void TEasyPrintPreview::PrintPage(int Page) {
  TRect R = GetPageRect(TPoint{0, 0}, Page, true);
  // A sheet larger than the printer's page is scaled down to fit instead of being cut off.
  TPrinter* P = Printer();
  const int PW = P->PageWidth();
  const int PH = P->PageHeight();
  if (PW > 0 && PH > 0 && (R.Width() > PW || R.Height() > PH)) {
    // One factor for both directions keeps the proportions: 5000 x 7000 on a page of 4000 x 6300
    // gives 0.8 and 0.9, and 0.8 yields 4000 x 5600.
    const double F = std::min(static_cast<double>(PW) / R.Width(), static_cast<double>(PH) / R.Height());
    R.Right = R.Left + static_cast<int>(R.Width() * F);
    R.Bottom = R.Top + static_cast<int>(R.Height() * F);
  }
  const auto Start = std::chrono::steady_clock::now();
  // Recording and drawing are done separately here, not through PaintOrPrintPage, so that each
  // adds its time to its own counter.
  TMetafile* Image = RenderPage(Page);
  LastRenderMs += MsSince(Start);
  const auto Out = std::chrono::steady_clock::now();
  P->Canvas()->StretchDraw(R, Image);
  LastOutputMs += MsSince(Out);
}

bool TEasyPrintPreview::PrintProgress(TEasyPrintProgressType Kind, int Page, int Count) {
  // Without a handler the answer is true, which lets printing go on.
  return OnDisplayPrinProgress ? OnDisplayPrinProgress(this, Kind, Page, Count) : true;
}

void TEasyPrintPreview::PrintEx(int FirstPage, int LastPage, bool Range, int Copies) {
  if (FInternal == nullptr || !FInternal->HandleAllocated()) {
    return;
  }
  TPrinter* P = Printer();
  HDC PrinterDC = P->Handle();
  // Paint sets FPrinterPpi to the screen's resolution, so the printer's is read anew for each
  // call.
  FPrinterPpi = TPoint{GetDeviceCaps(PrinterDC, LOGPIXELSX), GetDeviceCaps(PrinterDC, LOGPIXELSY)};
  FScreenPpi = ScreenPixelsPerInch();
  const bool Reports = PrintSettings()->Options.Contains(prDisplayProgress);
  const int PageCount = GetPageCount();
  if (PageCount == 0) {
    return;
  }
  if (Range) {
    // The bounds count from zero and include both ends: 3 to 9 in a document of five pages becomes
    // 3 to 4. A range left empty by this prints nothing.
    LastPage = std::min(LastPage, PageCount - 1);
    FirstPage = std::max(FirstPage, 0);
  } else {
    FirstPage = 0;
    LastPage = PageCount - 1;
  }
  if (FirstPage > LastPage) {
    return;
  }
  const int Count = LastPage - FirstPage + 1;
  LastRenderMs = LastOutputMs = 0;
  // Each copy is a job of its own, so three copies run BeginDoc three times; zero or fewer still
  // gives one job.
  const int Jobs = std::max(Copies - 1, 0) + 1;
  const int OldCopies = P->Copies;
  for (int Job = 0; Job < Jobs; ++Job) {
    // The printer's own count is set to 1 so that it does not multiply the jobs made by this loop.
    // Finish puts the old value back.
    P->Copies = 1;
    P->BeginDoc();
    FInternal->PaintSinglePage = true;
    FInternal->Printing = true;
    auto Finish = [&] {
      // The flags and the copy count are restored before EndDoc, so they are right again even if
      // EndDoc throws.
      FInternal->PaintSinglePage = false;
      FInternal->Printing = false;
      P->Copies = OldCopies;
      const auto Out = std::chrono::steady_clock::now();
      P->EndDoc();
      LastOutputMs += MsSince(Out);
      if (Reports) {
        PrintProgress(ppHide, 0, 0);
      }
    };
    {
      // A failure while finishing a job that already failed is dropped: the first error is the one to report.
      TScopeGuard Done([&] {
        PrintProgress(ppProgress, Count, Count);
        Finish();
      });
      if (Reports) {
        PrintProgress(ppShow, 0, 0);
      }
      for (int Page = FirstPage; Page <= LastPage; ++Page) {
        // BeginDoc has already opened the first page; a new one is needed only between pages.
        if (Page > FirstPage) {
          const auto Out = std::chrono::steady_clock::now();
          P->NewPage();
          LastOutputMs += MsSince(Out);
        }
        // A handler that returns false ends the page loop, and the guard still finishes the job.
        if (Reports && !PrintProgress(ppProgress, Page, Count)) {
          break;
        }
        PrintPage(Page);
      }
    }
  }
}

// ---- painting and input ----

void TEasyPrintPreview::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: PaintHandler(Message); return;
    case WM_ERASEBKGND:
      // Paint covers the whole area, so erasing beforehand would only add flicker.
      if (FInternal != nullptr) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; return;
    case WM_MOUSEWHEEL: MouseWheelHandler(Message); return;
    case WM_LBUTTONUP:
      // The base class handles the release of the button first, before the scale and grid change
      // under it.
      TScrollBox::Dispatch(Message);
      if (FUseMagnifier) {
        SetScale(FScale < 100 ? 100 : 50);
        AdjustToRect(ClientRect());
        UpdateCursor();
      }
      // This fires at each release of the left button, with or without the magnifier; the preview
      // window uses it to refresh its zoom box.
      if (OnChange) {
        OnChange(this);
      }
      return;
    default: break;
  }
  TScrollBox::Dispatch(Message);
}

void TEasyPrintPreview::PaintHandler(TMessage& Message) {
  PAINTSTRUCT Ps;
  // A device context in WParam belongs to the sender, so BeginPaint and EndPaint are both skipped
  // for it.
  HDC DC = Message.WParam ? static_cast<HDC>(Message.WParam) : BeginPaint(Handle(), &Ps);
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  {
    TScopeGuard Release([&] {
      // The canvas lets go of the context before EndPaint makes it invalid, and the guard sees to
      // that even when Paint throws.
      FCanvas->SetHandle(0);
      FCanvas->Unlock();
      if (!Message.WParam) {
        EndPaint(Handle(), &Ps);
      }
    });
    Paint();
  }
  Message.Result = 0;
}

void TEasyPrintPreview::Paint() {
  FCanvas->Brush()->SetColor(FInternal != nullptr ? FInternal->BorderColor() : Color());
  FCanvas->FillRect(ClientRect());
  if (FInternal == nullptr) {
    return;
  }
  FPrinterPpi = FScreenPpi = ScreenPixelsPerInch();
  const int Count = VisiblePagesCount();
  std::vector<TRect> Rects(static_cast<std::size_t>(std::max(Count, 1)));
  // These rectangles include the scroll position; only their corners are passed on, and PaintPage
  // works out the same sizes again.
  GridRect(true, Rects.data(), Count);
  FInternal->PaintSinglePage = true;
  {
    // The flag must not stay set after an error, so a guard clears it.
    TScopeGuard Done([this] { FInternal->PaintSinglePage = false; });
    for (int I = 0; I < Count; ++I) {
      PaintPage(TPoint{Rects[static_cast<std::size_t>(I)].Left, Rects[static_cast<std::size_t>(I)].Top},
                FPageIndex + I);
    }
  }
}

void TEasyPrintPreview::Resize() {
  TScrollBox::Resize();
  UpdateView();
}

void TEasyPrintPreview::ScrollBy(int Dy) {
  // The step is limited only at the top here, so that the position does not go below zero.
  VertScrollBar()->SetPosition(std::max(VertScrollBar()->Position() + Dy, 0));
  Invalidate();
}

void TEasyPrintPreview::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_PRIOR: SetPageIndex(std::max(FPageIndex - 1, 0)); break;
    case VK_NEXT: SetPageIndex(std::max(std::min(FPageIndex + 1, GetPageCount() - 1), 0)); break;
    // The step shrinks and grows with the page: 8 pixels at 100 percent, 4 at 50.
    case VK_UP: ScrollBy(-MulDiv(8, FScale, 100)); break;
    case VK_DOWN: ScrollBy(MulDiv(8, FScale, 100)); break;
    default: TScrollBox::KeyDown(Key, Shift); return;
  }
}

void TEasyPrintPreview::MouseWheelHandler(TMessage& Message) {
  // The movement is in the high word, and the cast keeps its sign. Small movements add up: three
  // of 40 make one full notch of 120, and what is left after whole notches is kept for the next
  // message.
  FWheelDelta = static_cast<SmallInt>(FWheelDelta + static_cast<SmallInt>(HIWORD(Message.WParam)));
  const int N = FWheelDelta / WHEEL_DELTA;
  if (N != 0) {
    // A positive count means the wheel turned away from the user, which scrolls up, hence the
    // minus. With three lines per notch at 100 percent, one notch moves 24 pixels. The max turns a
    // line setting of zero or less into one line.
    ScrollBy(-std::max(Mouse->WheelScrollLines, 1) * N * MulDiv(8, FScale, 100));
    FWheelDelta = static_cast<SmallInt>(FWheelDelta - N * WHEEL_DELTA);
  }
  Message.Result = 1;
}

void TEasyPrintPreview::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Taking the focus on a click lets the paging and arrow keys reach KeyDown; the check avoids
  // focusing a control that cannot take it.
  if (CanFocus()) {
    SetFocus();
  }
  TScrollBox::MouseDown(Button, Shift, X, Y);
}
