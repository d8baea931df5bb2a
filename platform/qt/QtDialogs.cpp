// The platform's dialog service over Qt: message boxes shown with open() and waited for in the layer's loop, so
// that the program's queues keep flowing while they are up.
#include "platform/qt/QtDialogFrame.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtNativeControl.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"
#include "platform/win/OwnerModalBoxes.h"
#include "platform/win/WinUser.h"
#include "platform/win/WindowInternals.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool>& RealDialogs() {
  static std::atomic<bool> On{[] {
    const char* V = std::getenv("ZUB_REAL_DIALOGS");
    return V && std::strcmp(V, "1") == 0;
  }()};
  return On;
}

}  // namespace

void SetShowRealDialogs(bool On) { RealDialogs() = On; }
bool ShowRealDialogs() { return RealDialogs(); }

namespace {

QString FromAnsi(const std::string& S) { return AnsiToQString(S); }

const char* ButtonText(int Id) {
  switch (Id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    case IDHELP: return "Help";
    case IDTRYAGAIN: return "&Try Again";
    case IDCONTINUE: return "&Continue";
    default: return "?";
  }
}

class TQtDialogService final : public TDialogService {
public:
  TDialogAnswer Run(const TDialogRequest& R) override {
    auto* B = TQtBackend::Instance();
    // Without a screen to show it on (offscreen tests) nobody could answer: the default button does, at once.
    if (!B || (QGuiApplication::platformName() == "offscreen" && !ShowRealDialogs()) || R.Kind != "MessageBox" ||
        R.Buttons.empty()) {
      return TDialogAnswer{R.DefaultButton, {}};
    }
    QMessageBox Box;
    const bool OwnerAlone = R.Owner != 0 && IsWindow(R.Owner) && TOwnerModalBoxes::On();
    if (OwnerAlone) {
      // The owner, which the layer disabled, is the one window held: the toolkit blocks no other. The box's own
      // setting of its modality makes it a plain dialog again, so it comes first, before the box's frame, its
      // window and its owner.
      Box.setWindowModality(Qt::NonModal);
    }
    Box.setWindowTitle(FromAnsi(R.Caption));
    // The text as it stands: tags in it (this is an editor of web documents) are text, not markup for the box.
    Box.setTextFormat(Qt::PlainText);
    Box.setText(FromAnsi(R.Text));
    switch (R.Flags & MB_ICONMASK) {
      case MB_ICONHAND: Box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: Box.setIcon(QMessageBox::Question); break;
      case MB_ICONEXCLAMATION: Box.setIcon(QMessageBox::Warning); break;
      case MB_ICONASTERISK: Box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    if (R.Flags & (MB_TOPMOST | MB_SETFOREGROUND | MB_SYSTEMMODAL)) {
      Box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    std::vector<std::pair<QAbstractButton*, int>> Map;
    int Escape = R.Buttons.size() == 1 ? R.Buttons.front() : 0;
    for (int Id : R.Buttons) {
      auto Role = Id == IDCANCEL ? QMessageBox::RejectRole : Id == IDHELP ? QMessageBox::HelpRole
                                                                          : QMessageBox::AcceptRole;
      QPushButton* Btn = Box.addButton(QString::fromLatin1(ButtonText(Id)), Role);
      Map.emplace_back(Btn, Id);
      if (Id == R.DefaultButton) {
        Box.setDefaultButton(Btn);
      }
      if (Id == IDCANCEL) {
        Escape = IDCANCEL;
      }
      if (Id == Escape) {
        Box.setEscapeButton(Btn);
      }
    }
    // The window that has the keyboard before the box gets it back after it: the box took the desktop's focus,
    // and a desktop without a window manager would leave it nowhere once the box is gone.
    QPointer<QWidget> Before = QApplication::activeWindow();
    if (Before == nullptr) {
      Before = B->HostOf(GetActiveWindow());
    }
    FitMessageBoxToTitle(Box);
    FrameLikeTheProgramsDialogs(Box);
    // The box stays above the window it belongs to (a dialog the user answers, say): one that belongs to no window
    // of the desktop could go under that dialog, where nobody would find it.
    if (THostWidget* Owner = R.Owner && IsWindow(R.Owner) ? B->HostOf(GetAncestor(R.Owner, GA_ROOT)) : nullptr) {
      (void)Box.winId();  // the box's desktop window, made now to be given its owner
      Box.windowHandle()->setTransientParent(Owner->window()->windowHandle());
    }
    bool Done = false;
    QObject::connect(&Box, &QMessageBox::finished, [&](int) { Done = true; });
    // The other windows then take input as in the program's own loop, with its shortcuts.
    const std::function<bool()>* Pump = OwnerAlone ? TOwnerModalBoxes::Pump() : nullptr;
    if (OwnerAlone) {
      Box.show();
    } else {
      Box.open();
    }
    if (R.Flags & MB_SETFOREGROUND) {
      Box.activateWindow();
    }
    while (!Done) {
      // A window manager that iconifies a dialog all the same (from the keyboard, or a taskbar): the box is the one
      // window of the program that takes input while it is up, so it comes back at once.
      if (Box.isMinimized()) {
        Box.setWindowState(Box.windowState() & ~Qt::WindowMinimized);
        Box.activateWindow();
      }
      MSG M;
      if (Pump != nullptr) {
        if ((*Pump)()) {
          continue;
        }
        if (PeekMessage(&M, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
          PostQuitMessage(static_cast<int>(M.wParam));
          Box.reject();
          break;
        }
        if (!Done) {
          WindowSystem::WaitForAnything();
        }
      } else if (PeekMessage(&M, 0, 0, 0, PM_REMOVE)) {
        if (M.message == WM_QUIT) {
          PostQuitMessage(static_cast<int>(M.wParam));
          Box.reject();
          break;
        }
        TranslateMessage(&M);
        DispatchMessage(&M);
      } else if (!Done) {
        // Until the toolkit has an event (the box's own), a message comes or a timer is due: a box nobody
        // answers leaves the program asleep.
        WindowSystem::WaitForAnything();
      }
    }
    Box.hide();
    if (Before != nullptr && Before->isVisible()) {
      Before->activateWindow();
    }
    QAbstractButton* Clicked = Box.clickedButton();
    for (auto& [Btn, Id] : Map) {
      if (Btn == Clicked) {
        return TDialogAnswer{Id, {}};
      }
    }
    return TDialogAnswer{Escape ? Escape : R.Buttons.front(), {}};
  }
};

struct TRegistration {
  TRegistration() {
    static TQtDialogService Service;
    RegisterPlatformDialogService(&Service);
  }
} Registration;

}  // namespace
