// ZEZTreePrintOptions, and printing a tree view: the setup window, paging the rows into page-sized tiles of the
// screen picture, recording each tile and stretching it onto the printable area with header and footer, and the
// progress window with its Cancel button.
#include "treeview/Dcntree.h"
#include "treeview/Dcntreepo.h"
#include "treeview/Vuvudipg.h"

#include "platform/graphics/Metafiles.h"
#include "platform/graphics/Printers.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <memory>
#include <vector>

// Prints a tree view as a grid of page-sized tiles and keeps the print options with their fonts.
// PrintWithDialog turns the setup window's choices into options and calls Print, which switches
// the view to print measuring and shows the progress window. PrintPages then works out margins,
// rows and page breaks in a TPrintJob, and PrintPage draws one tile into a metafile and stretches
// it onto the paper. The view's own canvas, FPrinting and FHorzPos are borrowed during the run, so
// scope guards put them back even when printing throws.
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZTreePrintOptions, TPersistent, ZEZTreePrintOptions::Publish)

// ---- print options -----------------------------------------------------------------------------------------------

void ZEZTreePrintOptions::Publish(TMetaClass& Meta) {
  TPublisher<ZEZTreePrintOptions> P(Meta);
  using O = ZEZTreePrintOptions;
  P.Property("Footer", &O::Footer, &O::Footer);
  P.Property("FooterFont", &O::FooterFont, &O::SetFooterFont);
  P.Property("Header", &O::Header, &O::Header);
  P.Property("HeaderFont", &O::HeaderFont, &O::SetHeaderFont);
  P.Property("ParentFooterFont", &O::ParentFooterFont, &O::SetParentFooterFont).Default(true);
  P.Property("ParentHeaderFont", &O::ParentHeaderFont, &O::SetParentHeaderFont).Default(true);
  P.Property("ParentPrintFont", &O::ParentPrintFont, &O::SetParentPrintFont).Default(true);
  P.Property("PrintFont", &O::PrintFont, &O::SetPrintFont);
  P.Property("Title", &O::Title, &O::Title);
  P.Property("Options", &O::Options, &O::Options);
}

ZEZTreePrintOptions::ZEZTreePrintOptions(ZEZCustomTreeView* View)
    : FFooterFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FPrintFont(std::make_unique<TFont>()),
      FTreeView(View) {
  SetParentFooterFont(true);
  SetParentHeaderFont(true);
  SetParentPrintFont(true);
}

ZEZTreePrintOptions::~ZEZTreePrintOptions() = default;

// Without a view the font keeps what it has.
void ZEZTreePrintOptions::CopyViewFont(TFont* Font) {
  if (FTreeView) {
    Font->Assign(FTreeView->Font());
  }
}

// Giving the footer a font of its own stops it from following the view's font; the header and
// print setters work the same way.
void ZEZTreePrintOptions::SetFooterFont(TFont* Value) {
  FFooterFont->Assign(Value);
  FParentFooterFont = false;
}

void ZEZTreePrintOptions::SetHeaderFont(TFont* Value) {
  FHeaderFont->Assign(Value);
  FParentHeaderFont = false;
}

void ZEZTreePrintOptions::SetPrintFont(TFont* Value) {
  FPrintFont->Assign(Value);
  FParentPrintFont = false;
}

// Switching on copies the view's font at once; switching off keeps the last copy as the footer's
// own font. An unchanged value returns early and copies nothing.
void ZEZTreePrintOptions::SetParentFooterFont(bool Value) {
  if (Value == FParentFooterFont) {
    return;
  }
  FParentFooterFont = Value;
  if (Value) {
    CopyViewFont(FFooterFont.get());
  }
}

void ZEZTreePrintOptions::SetParentHeaderFont(bool Value) {
  if (Value == FParentHeaderFont) {
    return;
  }
  FParentHeaderFont = Value;
  if (Value) {
    CopyViewFont(FHeaderFont.get());
  }
}

void ZEZTreePrintOptions::SetParentPrintFont(bool Value) {
  if (Value == FParentPrintFont) {
    return;
  }
  FParentPrintFont = Value;
  if (Value) {
    CopyViewFont(FPrintFont.get());
  }
}

// Copies directly instead of calling the SetParent... setters, which would return early because
// the flags do not change.
void ZEZTreePrintOptions::ViewFontChanged() {
  if (FParentHeaderFont)
    CopyViewFont(FHeaderFont.get());
  if (FParentFooterFont)
    CopyViewFont(FFooterFont.get());
  if (FParentPrintFont)
    CopyViewFont(FPrintFont.get());
}

void ZEZTreePrintOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<ZEZTreePrintOptions*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  if (S == this) {
    return;
  }
  Footer = S->Footer;
  Header = S->Header;
  Title = S->Title;
  Options = S->Options;
  // The fonts must come before the flags, because each font setter clears its flag. If the source
  // has ParentPrintFont set, SetPrintFont leaves it false here, and the later
  // SetParentPrintFont(true) then copies this object's own view font over the source's. If it is
  // false, that call returns early and the copied font stays.
  SetFooterFont(S->FooterFont());
  SetHeaderFont(S->HeaderFont());
  SetPrintFont(S->PrintFont());
  SetParentFooterFont(S->ParentFooterFont());
  SetParentHeaderFont(S->ParentHeaderFont());
  SetParentPrintFont(S->ParentPrintFont());
}

// ---- printing ----------------------------------------------------------------------------------------------------

// Everything one print run computes before the pages go out.
struct ZEZCustomTreeView::TPrintJob {
  TPrinter* Printer = nullptr;
  // Null when no progress window is wanted; otherwise owned by Print, which outlives the job's use
  // of it.
  TMemoPrintProgress* Progress = nullptr;
  bool All = false;
  // The printed rows in order and the index of the first row of each page down.
  std::vector<ZEZTreeNode*> Rows;
  std::vector<std::size_t> PageStarts;
  // In printer pixels: the margins and edges of the printed area, where the header line and the footer go, and
  // the rectangle the page picture is stretched into.
  Integer LeftMargin = 0;
  Integer TopMargin = 0;
  Integer RightEdge = 0;
  Integer BottomEdge = 0;
  Integer FooterLine = 0;
  TRect Target;
  // One page of the screen picture, in screen pixels.
  Integer PageWidth = 0;
  Integer PageHeight = 0;
  // The width of the widest row, which decides how many pages lie side by side.
  Integer PrintWidth = 0;
  Integer Across = 1;
  Integer Down = 1;
  std::string TotalText;
};

// Sends nodes to the print font while FPrinting is set, so that measuring and drawing agree.
TFont* ZEZCustomTreeView::NodeParentFont() { return FPrinting ? FPrintOptions->PrintFont() : Font(); }

Integer ZEZCustomTreeView::GetPrintWidth() {
  Integer Widest = 0;
  ForEachNode(FRoot, [&Widest, this](ZEZTreeNode* N) {
    // The root is not a printed row, so its width must not count.
    if (N != FRoot) {
      Widest = std::max(Widest, N->GetWidth());
    }
  });
  return Widest;
}

bool ZEZCustomTreeView::PrintWithDialog(bool All) {
  auto Setup = std::make_unique<TfrmTreePrintSetup>(this);
  Setup->AfterConstruction();
  const ZEZPrintOptions Was = FPrintOptions->Options;
  Setup->chkShowPrintProgress->SetChecked(Was.Contains(poShowProgress));
  Setup->chkHeader->SetChecked(Was.Contains(poHeader));
  Setup->chkFooter->SetChecked(Was.Contains(poFooter));
  Setup->lblFileName->SetCaption(FPrintOptions->Header);
  if (Setup->ShowModal() != mrOk) {
    return false;
  }
  // Starts empty and takes in just the three boxes, so the stored set is replaced, not merged.
  // Cancelling has already returned and leaves the old options alone.
  ZEZPrintOptions Chosen;
  if (Setup->chkShowPrintProgress->Checked())
    Chosen.Include(poShowProgress);
  if (Setup->chkHeader->Checked())
    Chosen.Include(poHeader);
  if (Setup->chkFooter->Checked())
    Chosen.Include(poFooter);
  FPrintOptions->Options = Chosen;
  // Frees the setup window before the printing starts.
  Setup.reset();
  Print(All);
  return true;
}

void ZEZCustomTreeView::Print(bool All) {
  if (FItems->Locked()) {
    RecalcAll();
  }
  HandleNeeded();
  TPrintJob Job;
  Job.Printer = ::Printer();
  Job.All = All;
  // Saved before cfNoTextFill goes in, so that the guard can bring back the exact old set.
  const ZEZCanvasFlags SavedFlags = FCanvas->Flags;
  std::unique_ptr<TMemoPrintProgress> Progress;
  // Rows are measured in the print font while printing; their cached sizes are dropped before and after.
  FCanvas->FreeHandle();
  ResetTextCache();
  FPrinting = true;
  FCanvas->Flags.Include(cfNoTextFill);
  auto Restore = [&] {
    FPrinting = false;
    FCanvas->Flags = SavedFlags;
    FCanvas->SetHandle(0);
    ResetTextCache();
    Progress.reset();
  };
  // Runs on an exception too. Restore clears FPrinting first, so the RecalcAll that follows
  // measures in the window's font again.
  TScopeGuard Done([&] {
    Restore();
    RecalcAll();
    Invalidate();
  });
  if (FPrintOptions->Options.Contains(poShowProgress)) {
    Progress = std::make_unique<TMemoPrintProgress>(Application);
    Progress->AfterConstruction();
    Job.Progress = Progress.get();
    const Integer Index = Job.Printer->PrinterIndex();
    TStrings* Names = Job.Printer->Printers();
    // A negative printer index falls back to the first name, and an empty list gives an empty
    // name.
    const std::string Name = Names->Count() > 0 ? Names->Strings(Index < 0 ? 0 : Index) : std::string();
    Progress->lblPrinter->SetCaption(Format("Printing on printer %s", {Name}));
    Progress->lblFileName->SetCaption(FPrintOptions->Header);
    Progress->lblProgress->SetCaption(Format("Printing page %d from %s", {1, " ... "}));
    Progress->ProgressBar->SetPosition(0);
    // Shown without blocking, so the printing goes on beneath it; ProcessMessages gives it a
    // chance to paint first.
    Progress->Show();
    Application->ProcessMessages();
  }
  PrintPages(Job);
}

void ZEZCustomTreeView::PrintPages(TPrintJob& Job) {
  TPrinter* P = Job.Printer;
  HDC PrinterDC = P->Handle();
  HDC Screen = GetDC(0);
  const Integer ScreenX = GetDeviceCaps(Screen, LOGPIXELSX);
  const Integer ScreenY = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(0, Screen);
  // The resolutions are divisors in MulDiv below, so they are kept at 1 or more.
  const Integer PrinterX = std::max(1, GetDeviceCaps(PrinterDC, LOGPIXELSX));
  const Integer PrinterY = std::max(1, GetDeviceCaps(PrinterDC, LOGPIXELSY));
  const Integer OffsetX = GetDeviceCaps(PrinterDC, PHYSICALOFFSETX);
  const Integer OffsetY = GetDeviceCaps(PrinterDC, PHYSICALOFFSETY);
  const Integer PageW = P->PageWidth();
  const Integer PageH = P->PageHeight();
  // With a physical width of 5100, a page width of 4900 and an offset of 100, the left margin is
  // 100 + 100 = 200 and the right edge 4900 - 200 = 4700, which leaves equal margins within the
  // page.
  Job.LeftMargin = OffsetX + (GetDeviceCaps(PrinterDC, PHYSICALWIDTH) - PageW) / 2;
  Job.TopMargin = OffsetY + (GetDeviceCaps(PrinterDC, PHYSICALHEIGHT) - PageH) / 2;
  Job.RightEdge = PageW - 2 * OffsetX;
  Job.BottomEdge = PageH - 2 * OffsetY;

  // The header takes one line at the top and the footer two at the bottom, in their fonts on the printer.
  TCanvas* PC = P->Canvas();
  Integer Top = Job.TopMargin;
  Integer Bottom = Job.BottomEdge;
  if (FPrintOptions->Options.Contains(poHeader)) {
    PC->SetFont(FPrintOptions->HeaderFont());
    Top += PC->TextHeight("Wg");
  }
  if (FPrintOptions->Options.Contains(poFooter)) {
    PC->SetFont(FPrintOptions->FooterFont());
    Job.FooterLine = PC->TextHeight("Wg");
    Bottom -= 2 * Job.FooterLine;
  }
  // Keeps the target at least one pixel high when header and footer use up the page.
  Job.Target = Rect(Job.LeftMargin, Top, Job.RightEdge, std::max(Top + 1, Bottom));
  // A page of the screen picture is the printed area at screen resolution, so that the picture keeps its
  // proportions on paper.
  Job.PageWidth = std::max(1, MulDiv(Job.Target.Width(), ScreenX, PrinterX));
  Job.PageHeight = std::max(1, MulDiv(Job.Target.Height(), ScreenY, PrinterY));

  // The rows in print order, each measured in the print font, cut into pages down.
  if (Job.All) {
    for (ZEZTreeNode* N = FRoot->GetFirstChild(); N; N = N->GetNext()) {
      if (N->GetFirstChild() || N->GetHasChildren()) {
        // Expanding comes before GetNext, so that children it brings in are walked as well.
        // GetHasChildren covers a node that claims children but has no first child yet.
        DoExpandNode(N);
      }
      Job.Rows.push_back(N);
    }
    // Measured after the loop, once the nodes have been expanded.
    Job.PrintWidth = GetPrintWidth();
  } else {
    for (ZEZTreeNode* N = FRoot->GetFirstChild(); N; N = N->GetNextVisibleSimple()) {
      Job.Rows.push_back(N);
      Job.PrintWidth = std::max(Job.PrintWidth, N->GetWidth());
    }
  }
  Integer Room = Job.PageHeight;
  for (std::size_t I = 0; I < Job.Rows.size(); ++I) {
    const Integer H = Job.Rows[I]->GetHeight();
    // With a page height of 100 and rows of 40, rows 0 and 1 leave room for 20, so row 2 starts
    // the next page. A row higher than the page gets a page to itself, since it leaves negative
    // room behind.
    if (Job.PageStarts.empty() || (H > Room && Job.PageStarts.back() != I)) {
      Job.PageStarts.push_back(I);
      Room = Job.PageHeight;
    }
    Room -= H;
  }
  if (Job.PageStarts.empty()) {
    Job.PageStarts.push_back(0);  // an empty tree prints one empty page
  }
  // Rounds up: a print width of 1500 on pages of 720 gives 2219 / 720 = 3 pages. A width of 0
  // gives 0, raised to 1.
  Job.Across = std::max<Integer>(1, (Job.PrintWidth + Job.PageWidth - 1) / Job.PageWidth);
  Job.Down = static_cast<Integer>(Job.PageStarts.size());
  const Integer Total = Job.Across * Job.Down;
  Job.TotalText = IntToStr(Total);
  if (Job.Progress) {
    Job.Progress->ProgressBar->SetMax(Total);
  }

  // PrintPage moves FHorzPos from tile to tile; the guard below returns it to this value.
  FSavedHorzPos = FHorzPos;
  P->Title = FPrintOptions->Title;
  P->BeginDoc();
  IntersectClipRect(P->Handle(), Job.LeftMargin, Job.TopMargin, Job.RightEdge, Job.BottomEdge);
  // A print that fails is abandoned rather than ended.
  TScopeGuard Abandon([P] {
    if (P->Printing()) {
      P->Abort();
    }
  });
  {
    TScopeGuard Restore([this, P] {
      SelectClipRgn(P->Handle(), 0);
      FHorzPos = FSavedHorzPos;
    });
    bool First = true;
    for (Integer Down = 0; Down < Job.Down; ++Down) {
      for (Integer Across = 0; Across < Job.Across; ++Across) {
        if (Job.Progress && Job.Progress->ModalResult == mrCancel) {
          // The break leaves only the inner loop, so Down is pushed to its limit to end the outer
          // one as well. A cancel therefore takes effect between pages, never within one.
          Down = Job.Down;
          break;
        }
        if (!First) {
          P->NewPage();
          // The clip is set again for each new page, so that all pages share the same printed
          // area.
          IntersectClipRect(P->Handle(), Job.LeftMargin, Job.TopMargin, Job.RightEdge, Job.BottomEdge);
        }
        First = false;
        PrintPage(Job, Across, Down);
      }
    }
  }
  // A cancelled run also gets here, so the pages made so far are ended as a normal document; Abort
  // is left to exceptions.
  Abandon.Release();
  P->EndDoc();
}

void ZEZCustomTreeView::PrintPage(TPrintJob& Job, Integer Across, Integer Down) {
  TPrinter* P = Job.Printer;
  TCanvas* PC = P->Canvas();
  // Counts across first, then down, as the loops do: with 3 pages across, Across = 2 and Down = 1
  // give 2 + 3 + 1 = 6.
  const Integer Number = Across + Down * Job.Across + 1;
  if (Job.Progress) {
    Job.Progress->lblProgress->SetCaption(Format("Printing page %d from %s", {Number, Job.TotalText}));
  }
  if (FPrintOptions->Options.Contains(poHeader)) {
    PC->SetFont(FPrintOptions->HeaderFont());
    PC->Brush()->SetStyle(bsClear);
    PC->TextOut(Job.LeftMargin, Job.TopMargin, FPrintOptions->Header);
    const std::string PageText = IntToStr(Number) + "/" + Job.TotalText;
    PC->TextOut(Job.RightEdge - PC->TextWidth(PageText), Job.TopMargin, PageText);
  }
  TMetafile Meta;
  Meta.SetWidth(Job.PageWidth);
  Meta.SetHeight(Job.PageHeight);
  {
    // The inner block matters: the metafile receives its picture when this canvas is destroyed,
    // which must happen before StretchDraw.
    TMetafileCanvas MetaCanvas(&Meta, 0);
    FCanvas->FreeHandle();  // a measuring context of the window's goes first
    FCanvas->SetHandle(MetaCanvas.Handle());
    // Shifts the rows left by whole pages: at a page width of 720, the third tile starts at 1440.
    FHorzPos = Across * Job.PageWidth;
    const TRect Page = Rect(0, 0, Job.PageWidth, Job.PageHeight);
    FCanvas->Brush()->SetColor(Color());
    FCanvas->FillRect(Page);
    const std::size_t From = Job.PageStarts[static_cast<std::size_t>(Down)];
    // The page ends where the next one starts, or after the last row on the final page. For an
    // empty tree both ends are 0 and no row is drawn.
    const std::size_t To = static_cast<std::size_t>(Down + 1) < Job.PageStarts.size()
                               ? Job.PageStarts[static_cast<std::size_t>(Down) + 1]
                               : Job.Rows.size();
    Integer Y = 0;
    ZEZNodeDispInfo Info;
    for (std::size_t I = From; I < To; ++I) {
      ZEZTreeNode* N = Job.Rows[I];
      // Y restarts at 0 on each page, so a row is placed by its position on the page, not in the
      // tree.
      N->GetNodeDispInfoByPos(Point(N->GetPositionX(), Y), Info);
      InternalDrawNode(N, Info, Page);
      Y += N->GetHeight();
    }
    // Detaches the view's canvas before the metafile canvas that owns the handle goes away.
    FCanvas->SetHandle(0);
  }
  if (FPrintOptions->Options.Contains(poFooter)) {
    PC->SetFont(FPrintOptions->FooterFont());
    PC->Brush()->SetStyle(bsClear);
    // The target stops two lines above the bottom edge, so the footer fills the last one. With an
    // edge of 6400 and a line of 100, the target ends at 6200 and the text starts at 6300.
    PC->TextOut(Job.LeftMargin, Job.Target.Bottom + Job.FooterLine, FPrintOptions->Footer);
  }
  if (Job.Progress) {
    Job.Progress->ProgressBar->StepIt();
  }
  // Lets a click on Cancel through; PrintPages looks at the result before the next page.
  Application->ProcessMessages();
  PC->StretchDraw(Job.Target, &Meta);
}
