// The print library's dialogs (the print dialog and the page set-up) and its table, which the Qt backend reads when
// it loads the library.
#include "platform/graphics/GdiInternals.h"
#include "platform/qt/QtDialogParams.h"
#include "platform/qt/QtGdi.h"
#include "platform/qt/QtNativeControl.h"
#include "platform/qt/QtPrintSupport.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <string>

namespace {

using namespace QtDialogParams;

// Carries the request's settings into a local QPrinter and the dialog, lets Run show the dialog,
// then reads the choices back into answer parameters with the same names the request uses. On
// cancel the answer holds IDCANCEL and none of these parameters.
TDialogAnswer ShowPrintDialog(const TDialogRequest& R, QWidget* Parent, int (*Run)(QDialog&)) {
  // Declared before the dialog, which keeps a pointer to it, so it is destroyed after the dialog.
  QPrinter Printer;
  // A count below one is raised: "Copies" of 0 gives 1.
  Printer.setCopyCount(std::max(1, IntParam(R, "Copies", 1)));
  Printer.setCollateCopies(Param(R, "Collate") == "1");
  if (Param(R, "PrintToFile") == "1" && !Param(R, "FileName").empty()) {
    Printer.setOutputFileName(FileNameToQString(Param(R, "FileName")));
  }
  QPrintDialog D(&Printer, Parent);
  D.setWindowTitle(AnsiToQString(R.Caption));
  QAbstractPrintDialog::PrintDialogOptions Options = QAbstractPrintDialog::PrintShowPageSize;
  if (HasOption(R, "poPageNums")) Options |= QAbstractPrintDialog::PrintPageRange;
  if (HasOption(R, "poSelection")) Options |= QAbstractPrintDialog::PrintSelection;
  // poDisablePrintToFile wins when both options are set.
  if (HasOption(R, "poPrintToFile") && !HasOption(R, "poDisablePrintToFile")) {
    Options |= QAbstractPrintDialog::PrintToFile;
  }
  Options |= QAbstractPrintDialog::PrintCollateCopies;
  D.setOptions(Options);
  // Without a positive MaxPage no page limits are set on the dialog.
  if (IntParam(R, "MaxPage") > 0) {
    D.setMinMax(IntParam(R, "MinPage"), IntParam(R, "MaxPage"));
  }
  if (Param(R, "PrintRange") == "prPageNums") {
    D.setPrintRange(QAbstractPrintDialog::PageRange);
    D.setFromTo(IntParam(R, "FromPage"), IntParam(R, "ToPage"));
  } else if (Param(R, "PrintRange") == "prSelection") {
    D.setPrintRange(QAbstractPrintDialog::Selection);
  }
  if (Run(D) != QDialog::Accepted) {
    return TDialogAnswer(IDCANCEL);
  }
  TDialogAnswer A(IDOK);
  // Any range other than pages or selection is reported as prAllPages.
  switch (D.printRange()) {
    case QAbstractPrintDialog::PageRange: A.Params["PrintRange"] = "prPageNums"; break;
    case QAbstractPrintDialog::Selection: A.Params["PrintRange"] = "prSelection"; break;
    default: A.Params["PrintRange"] = "prAllPages"; break;
  }
  A.Params["FromPage"] = std::to_string(D.fromPage());
  A.Params["ToPage"] = std::to_string(D.toPage());
  A.Params["Copies"] = std::to_string(Printer.copyCount());
  A.Params["Collate"] = Printer.collateCopies() ? "1" : "0";
  // Derived from the file name alone: an empty output name gives "0", any other "1".
  A.Params["PrintToFile"] = Printer.outputFileName().isEmpty() ? "0" : "1";
  A.Params["FileName"] = QStringToFileName(Printer.outputFileName());
  return A;
}

TDialogAnswer ShowPrinterSetup(const TDialogRequest& R, QWidget* Parent, int (*Run)(QDialog&)) {
  QPrinter Printer;
  QPageSetupDialog D(&Printer, Parent);
  D.setWindowTitle(AnsiToQString(R.Caption));
  return TDialogAnswer(Run(D) == QDialog::Accepted ? IDOK : IDCANCEL);
}

}  // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that name.
extern "C" const TQtPrintSupport* ZubqQtPrintSupport() {
  // The entries are matched by position, so their order must follow the fields of TQtPrintSupport.
  // Being static, the table outlives the call and the returned pointer stays valid while the
  // library is loaded.
  static const TQtPrintSupport Support{&Gdi::QtPrinterNames, &Gdi::QtPrintJobStart, &Gdi::QtPrintJobPage,
                                       &Gdi::QtPrintJobEnd,   &ShowPrintDialog,      &ShowPrinterSetup};
  return &Support;
}
