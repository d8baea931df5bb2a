// The Qt backend's printing (print jobs, the printers' names, the print and page set-up dialogs) lives in a library
// of its own, libzubplatformprint.so, with Qt's print support and the system's printing libraries behind it: the
// backend loads it by name the first time something prints, asks for the printers or shows a print dialog, so
// that a start that prints nothing loads none of it.
#pragma once

#include <string>
#include <vector>

class QDialog;
class QWidget;
struct TDialogAnswer;
struct TDialogRequest;
struct TPrintPage;
struct TPrintSettings;

// What the print library offers (see QtGdi.h for the print jobs).
struct TQtPrintSupport {
  std::vector<std::string> (*PrinterNames)();
  void* (*PrintJobStart)(const TPrintSettings& Settings);
  bool (*PrintJobPage)(void* Job, const TPrintPage& Page);
  bool (*PrintJobEnd)(void* Job, bool Abort);
  // The print and page set-up dialogs of a request: Parent is the window they belong to, Run shows a dialog in the
  // program's dialog frame and waits for its result code.
  TDialogAnswer (*PrintDialog)(const TDialogRequest& Request, QWidget* Parent, int (*Run)(QDialog&));
  TDialogAnswer (*PrinterSetupDialog)(const TDialogRequest& Request, QWidget* Parent, int (*Run)(QDialog&));
};

// The print library's table (defined in the library).
extern "C" const TQtPrintSupport* ZubqQtPrintSupport();

// The print library's table, the library loaded on the first call (from the backend's own folder, else by the
// system's search); null when it cannot be loaded, which is said once on standard error.
const TQtPrintSupport* QtPrintSupport();
