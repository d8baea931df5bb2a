// Printer DCs (the drawing of each page, handed to the toolkit's print job, and an image of it for reading back)
// and TPrinter.
#include "platform/graphics/GdiInternals.h"
#include "platform/graphics/MetafileRecording.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Files.h"

#include <unordered_map>

// Keeps each printer DC as a white page image with a recording beside it, and sends finished pages
// to the toolkit's print job. A table maps each DC to its settings and open job, and is used under
// the graphics lock. StartDoc opens the job, EndPage converts the recording, hands it over and
// blanks the page, and EndDoc or AbortDoc closes the job. TPrinter sits on top: it makes its DC on
// first need, drops it when the printer or orientation changes, and raises EPrinter when calls
// come out of order.
Z_IMPLEMENT_CLASS(EPrinter, Exception)
Z_IMPLEMENT_CLASS(TPrinter, TObject)

namespace {

constexpr int PrinterDpi = 150;

// Handle is set only while a document is open: StartDoc fills it, EndDoc and AbortDoc clear it.
struct TJob {
  TPrintSettings Settings;
  void* Handle = nullptr;
  bool PageDirty = false;
};

// Callers hold the graphics lock while they use the table.
std::unordered_map<HDC, TJob>& Jobs() {
  static std::unordered_map<HDC, TJob> J;
  return J;
}

void ClearPage(TPixels& P) { std::fill(P.Data.begin(), P.Data.end(), 0xFFFFFFFFu); }

}  // namespace

HDC CreatePrinterDC(const std::string& Device, bool Landscape) {
  // A4: 8.27 x 11.69 inches.
  int W = static_cast<int>(8.27 * PrinterDpi + 0.5), H = static_cast<int>(11.69 * PrinterDpi + 0.5);
  if (Landscape) {
    std::swap(W, H);
  }
  auto Page = std::make_shared<TPixels>();
  Page->Width = W;
  Page->Height = H;
  Page->Data.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0xFFFFFFFFu);
  auto D = std::make_shared<TDCRec>();
  D->Printer = true;
  D->Dpi = PrinterDpi;
  D->Target = Page;
  // The page's drawing calls are kept as well as drawn, so that the printer gets text as text.
  D->Record = std::make_shared<TRecording>();
  int Margin = PrinterDpi / 4;
  // Drawing at 0,0 lands at 37,37 on the sheet (150 / 4, rounded down), and the limit keeps the
  // same margin free on all four sides.
  D->Origin = Point(Margin, Margin);
  D->Limit = TRegionData(Rect(Margin, Margin, W - Margin, H - Margin));
  HDC DC = Gdi::AddDC(D);
  TJob J;
  J.Settings.Printer = Device;
  J.Settings.Landscape = Landscape;
  J.Settings.Dpi = PrinterDpi;
  std::lock_guard G(Gdi::Lock());
  Jobs()[DC] = J;
  return DC;
}

int StartDoc(HDC DC, const DOCINFO* Info) {
  std::lock_guard G(Gdi::Lock());
  auto It = Jobs().find(DC);
  auto D = Gdi::DC(DC);
  // A DC carries one document at a time, so a second StartDoc before EndDoc or AbortDoc is
  // refused.
  if (It == Jobs().end() || !D || !Info || It->second.Handle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TJob& J = It->second;
  J.Settings.Title = Info->lpszDocName ? Info->lpszDocName : "";
  J.Settings.Output = Info->lpszOutput ? Info->lpszOutput : "";
  J.Handle = Gdi::PrintJobStart(J.Settings);
  if (!J.Handle) {
    SetLastError(ERROR_WRITE_FAULT);
    return 0;
  }
  // Drops whatever was drawn on the DC before the document began, so the first page starts blank.
  ClearPage(*D->Target);
  *D->Record = TRecording();
  return 1;
}

// Only reports whether a document is open. The page itself was already blanked by StartDoc or the
// EndPage before it.
int StartPage(HDC DC) {
  std::lock_guard G(Gdi::Lock());
  auto It = Jobs().find(DC);
  return It != Jobs().end() && It->second.Handle ? 1 : 0;
}

int EndPage(HDC DC) {
  std::lock_guard G(Gdi::Lock());
  auto It = Jobs().find(DC);
  auto D = Gdi::DC(DC);
  if (It == Jobs().end() || !It->second.Handle || !D) {
    return 0;
  }
  bool Ok = false;
  {
    // The inner block ends the page's life, and with it the fonts its text operations own, as soon
    // as the job has taken it.
    TPrintPage Page;
    Gdi::MakePrintPage(*D, Page);
    Ok = Gdi::PrintJobPage(It->second.Handle, Page);
  }
  // The image and the recording are reset together, even when the page failed, so that nothing
  // carries over to the next page.
  ClearPage(*D->Target);
  if (D->Record) {
    *D->Record = TRecording();
  }
  return Ok ? 1 : 0;
}

int EndDoc(HDC DC) {
  std::lock_guard G(Gdi::Lock());
  auto It = Jobs().find(DC);
  if (It == Jobs().end() || !It->second.Handle) {
    return 0;
  }
  bool Ok = Gdi::PrintJobEnd(It->second.Handle, false);
  // Cleared even when ending failed, so that the DC can start another document.
  It->second.Handle = nullptr;
  return Ok ? 1 : 0;
}

int AbortDoc(HDC DC) {
  std::lock_guard G(Gdi::Lock());
  auto It = Jobs().find(DC);
  if (It == Jobs().end() || !It->second.Handle) {
    return 0;
  }
  Gdi::PrintJobEnd(It->second.Handle, true);
  It->second.Handle = nullptr;
  return 1;
}

// ---- TPrinter ----------------------------------------------------------------------------------------------------

namespace {

// The printer's canvas: its font measures in the printer's dots.
class TPrinterCanvas final : public TCanvas {
public:
  explicit TPrinterCanvas(TPrinter* Owner) : FOwner(Owner) { Font()->PixelsPerInch = PrinterDpi; }

protected:
  // Asks the owner each time a handle is needed, so after FreeDC the same canvas moves on to the
  // new DC.
  void CreateHandle() override { SetHandle(FOwner->Handle()); }

private:
  TPrinter* FOwner;
};

// Returned by reference so that Printer and SetPrinter share one slot.
TPrinter*& CurrentPrinter() {
  static TPrinter* P = nullptr;
  return P;
}

}  // namespace

TPrinter* Printer() {
  if (!CurrentPrinter()) {
    // Never freed: its canvas and fonts use the graphics caches, which may be gone by the time statics are
    // destroyed at exit.
    static TPrinter* const Default = new TPrinter();
    CurrentPrinter() = Default;
  }
  return CurrentPrinter();
}

// Calling Printer first means the result is never null. After SetPrinter(nullptr) the next Printer
// call brings back the same default object.
TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* Old = Printer();
  CurrentPrinter() = NewPrinter;
  return Old;
}

TPrinter::TPrinter() = default;

// An open job is aborted while its DC still exists. In a destructor the call runs this class's own
// Abort, not an override.
TPrinter::~TPrinter() {
  if (FPrinting) {
    Abort();
  }
  FreeDC();
}

// Doesn't end an open job: the setters refuse to run while printing, and the destructor aborts
// first.
void TPrinter::FreeDC() {
  if (FCanvas) {
    // The canvas lets go of the DC before it is deleted; the canvas object itself is kept.
    FCanvas->SetHandle(0);
  }
  if (FDC) {
    {
      std::lock_guard G(Gdi::Lock());
      Jobs().erase(FDC);
    }
    DeleteDC(FDC);
    FDC = 0;
  }
}

// The names are read once and kept for the life of this object.
TStrings* TPrinter::Printers() {
  if (!FPrinters) {
    FPrinters = std::make_unique<TStringList>();
    for (const std::string& N : Gdi::PrinterNames()) {
      FPrinters->Add(N);
    }
  }
  return FPrinters.get();
}

void TPrinter::SetPrinterIndex(Integer Value) {
  if (FPrinting) {
    throw EPrinter("Printing in progress");
  }
  if (Value < -1 || Value >= Printers()->Count()) {
    throw EPrinter("Printer selected is not valid");
  }
  // Dropping the DC makes the next Handle call create one for the newly chosen printer.
  FPrinterIndex = Value;
  FreeDC();
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  if (FPrinting) {
    throw EPrinter("Printing in progress");
  }
  if (Value != FOrientation) {
    FOrientation = Value;
    FreeDC();
  }
}

// Must choose the same entry as Handle does. With index -1, a list of "PDF" and one system printer
// picks entry 1 and gives false; a list of "PDF" alone picks entry 0 and gives true.
bool TPrinter::PrintsToFile() {
  // The list holds "PDF" first and the system's default printer next.
  const Integer Index = FPrinterIndex >= 0 ? FPrinterIndex : (Printers()->Count() > 1 ? 1 : 0);
  return Printers()->Strings(Index) == "PDF";
}

HDC TPrinter::Handle() {
  if (!FDC) {
    std::string Device = Printers()->Strings(FPrinterIndex >= 0 ? FPrinterIndex : (Printers()->Count() > 1 ? 1 : 0));
    FDC = CreatePrinterDC(Device, FOrientation == poLandscape);
  }
  return FDC;
}

TCanvas* TPrinter::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TPrinterCanvas>(this);
  }
  return FCanvas.get();
}

Integer TPrinter::PageWidth() { return GetDeviceCaps(Handle(), HORZRES); }

Integer TPrinter::PageHeight() { return GetDeviceCaps(Handle(), VERTRES); }

void TPrinter::BeginDoc() {
  if (FPrinting) {
    throw EPrinter("Printing in progress");
  }
  // A local copy, so the pointer placed in Info stays valid through StartDoc.
  const std::string Output = OutputFileName;
  if (Output.empty() && PrintsToFile()) {
    throw EPrinter("No printer is installed and no file to print to was chosen");
  }
  DOCINFO Info;
  Info.lpszDocName = Title.c_str();
  Info.lpszOutput = Output.c_str();
  HDC DC = Handle();
  {
    // The block releases the lock before StartDoc, which takes it itself. Copies has to be stored
    // first because StartDoc passes the settings to the job.
    std::lock_guard G(Gdi::Lock());
    Jobs()[DC].Settings.Copies = Copies;
  }
  if (StartDoc(DC, &Info) <= 0) {
    throw EPrinter(Format("Printing to %s failed", {Output}));
  }
  // Set only after StartDoc succeeded, so a failed start leaves the printer idle and BeginDoc can
  // be tried again.
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  StartPage(DC);
  Canvas()->Refresh();
}

void TPrinter::NewPage() {
  if (!FPrinting) {
    throw EPrinter("Printer is not currently printing");
  }
  EndPage(FDC);
  StartPage(FDC);
  ++FPageNumber;
  Canvas()->Refresh();
}

void TPrinter::EndDoc() {
  if (!FPrinting) {
    throw EPrinter("Printer is not currently printing");
  }
  EndPage(FDC);
  // The leading colons pick the DC function; without them this method would be meant. The state is
  // reset before the result is checked, so the printer is idle even when the exception is raised.
  bool Ok = ::EndDoc(FDC) > 0;
  FPrinting = false;
  FPageNumber = 0;
  if (!Ok) {
    throw EPrinter("Printing failed");
  }
}

// The current page is not sent. FAborted stays true until the next successful BeginDoc.
void TPrinter::Abort() {
  if (!FPrinting) {
    throw EPrinter("Printer is not currently printing");
  }
  AbortDoc(FDC);
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
}
