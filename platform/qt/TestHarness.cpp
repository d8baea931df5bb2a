// The headless test harness over Qt: synthetic input through QTest's window overloads, and the loop helpers.
#include "platform/controls/TestHarness.h"
#include "platform/rtl/CodePage.h"
#include "platform/controls/TestHarnessDesktop.h"
#include "platform/controls/Forms.h"
#include "platform/qt/KeyMap.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtNativeControl.h"
#include "platform/win/WindowInternals.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QtTest/QTest>

#include <chrono>
#include <cmath>
#include <iterator>

namespace {

// Keyboard input goes to the active window's host. When that has no window handle yet, the first
// visible top-level host that has one takes its place. Null means there is nowhere to send keys,
// and SendKey, TypeLayoutText and SendInputMethod then drop the input silently.
QWindow* KeyWindow() {
  auto* B = TQtBackend::Instance();
  if (!B) {
    return nullptr;
  }
  if (THostWidget* H = B->HostOf(GetActiveWindow()); H && H->windowHandle()) {
    return H->windowHandle();
  }
  for (HWND W : WindowSystem::TopLevelWindows()) {
    if (THostWidget* H = B->HostOf(W); H && H->isVisible() && H->windowHandle()) {
      return H->windowHandle();
    }
  }
  return nullptr;
}

Qt::KeyboardModifiers QtMods(Harness::TMods M) {
  Qt::KeyboardModifiers R;
  if (M.Shift) R |= Qt::ShiftModifier;
  if (M.Ctrl) R |= Qt::ControlModifier;
  if (M.Alt) R |= Qt::AltModifier;
  return R;
}

void SendKey(WORD Vk, bool Press, Harness::TMods Mods) {
  QWindow* W = KeyWindow();
  if (!W) {
    return;
  }
  // Ctrl held together with Alt is looked up as if Ctrl were up, so the pair does not turn the
  // key's text into a control character's. The event's modifiers in M still carry both.
  TQtKeyStroke S = QtKeyFromVirtualKey(Vk, Mods.Shift, Mods.Ctrl && !Mods.Alt);
  Qt::KeyboardModifiers M = QtMods(Mods);
  // Qt tells a keypad key from its twin in the main block only by this modifier, as both share one
  // key code.
  if (S.Keypad) {
    M |= Qt::KeypadModifier;
  }
  QTest::simulateEvent(W, Press, S.QtKey, M, S.Text, false, 0);
}

// Builds up or takes down the modifiers one key at a time, each event carrying the set held at
// that moment. For Shift+Ctrl the press sends Shift with {Shift}, then Ctrl with {Shift, Ctrl}.
// The release sends Ctrl with {Shift, Ctrl}, then Shift with {Shift}.
void ModifierKeys(Harness::TMods Mods, bool Press) {
  Harness::TMods Held;
  auto One = [&](bool Want, WORD Vk, bool& Flag) {
    if (!Want) {
      return;
    }
    if (Press) {
      // The flag is set before a press and cleared after a release, so a modifier's own event
      // counts that modifier as held in both directions.
      Flag = true;
      SendKey(Vk, true, Held);
    } else {
      SendKey(Vk, false, Held);
      Flag = false;
    }
  };
  if (Press) {
    One(Mods.Shift, VK_SHIFT, Held.Shift);
    One(Mods.Ctrl, VK_CONTROL, Held.Ctrl);
    One(Mods.Alt, VK_MENU, Held.Alt);
  } else {
    // The release starts from the full set and runs in the opposite order to the press, so the
    // events nest as they would from a hand on the keyboard.
    Held = Mods;
    One(Mods.Alt, VK_MENU, Held.Alt);
    One(Mods.Ctrl, VK_CONTROL, Held.Ctrl);
    One(Mods.Shift, VK_SHIFT, Held.Shift);
  }
}

// The top-level host window under the client point and the point in that window's coordinates.
QWindow* MouseWindow(HWND Wnd, TPoint Client, QPoint& Local) {
  // The point goes from Wnd's client area to the screen and from there to the root's window
  // rectangle, not its client area. A client point that lands at screen (105, 205) under a root
  // whose rectangle starts at (100, 180) gives Local (5, 25). Local is written only on success,
  // which DragFromDesktop relies on.
  auto* B = TQtBackend::Instance();
  TPoint P = Client;
  ClientToScreen(Wnd, &P);
  HWND Top = GetAncestor(Wnd, GA_ROOT);
  THostWidget* H = B ? B->HostOf(Top) : nullptr;
  if (!H || !H->windowHandle()) {
    return nullptr;
  }
  TRect R;
  GetWindowRect(Top, &R);
  Local = QPoint(P.X - R.Left, P.Y - R.Top);
  return H->windowHandle();
}

Qt::MouseButton QtButton(Harness::TButton B) {
  switch (B) {
    case Harness::TButton::Right: return Qt::RightButton;
    case Harness::TButton::Middle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

}  // namespace

namespace Harness {

void Start() { TQtBackend::Instance(); }

// Mods only marks this key's event; no modifier key goes down by itself. KeyPress is the helper
// that also sends the modifier keys.
void KeyDown(WORD Vk, TMods Mods) {
  Start();
  SendKey(Vk, true, Mods);
}

void KeyUp(WORD Vk, TMods Mods) {
  Start();
  SendKey(Vk, false, Mods);
}

void KeyUpInToolkitWindow(WORD Vk) {
  Start();
  // A plain widget of the toolkit's own, as a native message box's button is.
  QWidget Other;
  TQtKeyStroke S = QtKeyFromVirtualKey(Vk, false, false);
  QKeyEvent Release(QEvent::KeyRelease, S.QtKey, Qt::NoModifier, S.Text);
  // sendEvent hands the event over before it returns, so both the widget and the event may live on
  // the stack, and the widget need not be shown.
  QApplication::sendEvent(&Other, &Release);
}

void KeyPress(WORD Vk, TMods Mods) {
  Start();
  // The modifiers go down before the key and up after it, so code that follows key events sees the
  // same state as code that reads the event's modifiers.
  ModifierKeys(Mods, true);
  SendKey(Vk, true, Mods);
  SendKey(Vk, false, Mods);
  ModifierKeys(Mods, false);
}

// Finds a key for each character by trying codes 1 to 255, and the lowest match wins. For one code
// the plain character is tested before the shifted one, so Shift is used only where it is needed.
// A character that no key gives is skipped without a sign.
void TypeText(const std::string& Text) {
  for (char C : Text) {
    WORD Vk = 0;
    bool Shift = false;
    for (WORD K = 1; K < 256 && !Vk; ++K) {
      // The keypad range is left out so that digits and operators come from the main block; a
      // character found only on the keypad is therefore not typed.
      if (CharOfKey(K, false) == C && !(K >= VK_NUMPAD0 && K <= VK_DIVIDE)) {
        Vk = K;
      } else if (CharOfKey(K, true) == C && !(K >= VK_NUMPAD0 && K <= VK_DIVIDE)) {
        Vk = K;
        Shift = true;
      }
    }
    if (Vk) {
      KeyPress(Vk, TMods{Shift, false, false});
    }
  }
}

void TypeLayoutText(const std::string& Text) {
  Start();
  QWindow* W = KeyWindow();
  if (!W) {
    return;
  }
  // Each character comes as the key of a keyboard layout that has it: the key code is the character's upper case
  // (the toolkit's key for a character key), the text the character itself.
  const QString S = QString::fromStdString(AnsiOrUtf8ToUtf8(Text));
  // Going by code points keeps a character beyond 16 bits as one key press instead of two
  // surrogate halves.
  for (const uint Code : S.toUcs4()) {
    const auto C = static_cast<char32_t>(Code);
    const QString One = QString::fromUcs4(&C, 1);
    const QList<uint> Upper = One.toUpper().toUcs4();
    // An upper case of more than one character cannot be a key code, so the character's own code
    // is used. For example, é (0xE9) gives key 0xC9, while ß becomes "SS" and keeps 0xDF.
    const int Key = Upper.size() == 1 ? static_cast<int>(Upper.front()) : static_cast<int>(Code);
    QTest::simulateEvent(W, true, Key, Qt::NoModifier, One, false, 0);
    QTest::simulateEvent(W, false, Key, Qt::NoModifier, One, false, 0);
  }
}

namespace {

// Sends one input method event with the text being composed, the text to commit, or both. The
// commit string is set only when there is one, so a pure composition step inserts nothing for
// good.
void SendInputMethod(const std::string& Preedit, const std::string& Commit) {
  Start();
  QWindow* W = KeyWindow();
  if (!W) {
    return;
  }
  // The texts are program text: code page 1252, or UTF-8 when they hold a character 1252 lacks.
  QInputMethodEvent E(QString::fromStdString(AnsiOrUtf8ToUtf8(Preedit)), {});
  if (!Commit.empty()) {
    E.setCommitString(QString::fromStdString(AnsiOrUtf8ToUtf8(Commit)));
  }
  // The object with the focus inside the window takes the event, as it would from a real input
  // method; the window itself is the fallback.
  QObject* Target = W->focusObject();
  QCoreApplication::sendEvent(Target ? Target : W, &E);
}

}  // namespace

void ImeCompose(const std::string& Preedit) { SendInputMethod(Preedit, {}); }

// The empty preedit ends any composition in progress, so the committed text replaces it instead of
// standing beside it.
void ImeCommit(const std::string& Text) { SendInputMethod({}, Text); }

void MouseMove(HWND Wnd, TPoint Client, TMods Mods) {
  Start();
  QPoint L;
  if (QWindow* W = MouseWindow(Wnd, Client, L)) {
    (void)Mods;
    // QTest's move takes no modifiers, so Mods has no effect here, unlike in the press, release
    // and wheel helpers.
    QTest::mouseMove(W, L, 0);
  }
}

void MouseDown(HWND Wnd, TPoint Client, TButton Button, TMods Mods) {
  Start();
  QPoint L;
  if (QWindow* W = MouseWindow(Wnd, Client, L)) {
    QTest::mousePress(W, QtButton(Button), QtMods(Mods), L, 0);
  }
}

void MouseUp(HWND Wnd, TPoint Client, TButton Button, TMods Mods) {
  Start();
  QPoint L;
  if (QWindow* W = MouseWindow(Wnd, Client, L)) {
    QTest::mouseRelease(W, QtButton(Button), QtMods(Mods), L, 0);
  }
}

void Click(HWND Wnd, TPoint Client, TButton Button, TMods Mods) {
  MouseDown(Wnd, Client, Button, Mods);
  MouseUp(Wnd, Client, Button, Mods);
}

void DoubleClick(HWND Wnd, TPoint Client, TButton Button, TMods Mods) {
  // As the window system gives it: the second press close enough in time makes Qt's double click.
  Start();
  QPoint L;
  if (QWindow* W = MouseWindow(Wnd, Client, L)) {
    // This one call sends both presses and both releases, so a test must not add MouseDown or
    // MouseUp around it.
    QTest::mouseDClick(W, QtButton(Button), QtMods(Mods), L, 0);
  }
}

void Wheel(HWND Wnd, TPoint Client, int Notches, TMods Mods) {
  Start();
  QPoint L;
  QWindow* W = MouseWindow(Wnd, Client, L);
  if (!W) {
    return;
  }
  QPointF Global = W->mapToGlobal(QPointF(L));
  // Qt counts 120 units to a wheel notch: Notches 2 gives 240 and -1 gives -120. The pixel delta
  // stays empty, as with a plain notched wheel.
  QWheelEvent E(QPointF(L), Global, QPoint(), QPoint(0, Notches * 120), Qt::NoButton, QtMods(Mods),
                Qt::NoScrollPhase, false);
  // Wheel events are delivered to the widget under the pointer, as Qt's own window handling does.
  auto* B = TQtBackend::Instance();
  // MouseWindow has already found a host for this same root, so B and Top are not null here.
  THostWidget* Top = B->HostOf(GetAncestor(Wnd, GA_ROOT));
  // childAt gives null where no child lies under the point, and the event then goes to the
  // top-level host itself.
  QWidget* Target = Top ? Top->childAt(L) : nullptr;
  QCoreApplication::sendEvent(Target ? Target : static_cast<QWidget*>(Top), &E);
}

void DropFiles(HWND Wnd, TPoint Client, const std::vector<std::string>& Files) {
  Start();
  QPoint L;
  // The call both checks that there is a host and fills L, which the enter and drop events below
  // use.
  if (!MouseWindow(Wnd, Client, L)) {
    return;
  }
  auto* B = TQtBackend::Instance();
  THostWidget* Top = B->HostOf(GetAncestor(Wnd, GA_ROOT));
  QMimeData Data;
  QList<QUrl> Urls;
  for (const std::string& F : Files) {
    Urls.push_back(FileNameToUrl(F));
  }
  Data.setUrls(Urls);
  // The drop goes where Qt would deliver it: the top-level host (its native children refuse drops).
  QDragEnterEvent Enter(L, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Top, &Enter);
  // A target that refuses the enter gets no drop, which is how a real drag behaves. A test
  // therefore sees a refusal as nothing having happened.
  if (!Enter.isAccepted()) {
    return;
  }
  QDropEvent Drop(QPointF(L), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Top, &Drop);
}

// Plays a drag from another program along Path. The first point in a host sends an enter, further
// points in it send moves, and a change of host sends a leave first. A path of A, A, B gives enter
// A, move A, leave A, enter B. The result is the action the target took, or Ignore without an
// accepted drop.
TDropAction DragFromDesktop(const TDesktopData& Data, const std::vector<std::pair<HWND, TPoint>>& Path, bool Drop,
                            TMods Mods, const std::function<void()>& Rest) {
  Start();
  QMimeData Mime;
  if (!Data.Files.empty()) {
    QList<QUrl> Urls;
    for (const std::string& F : Data.Files) {
      Urls.push_back(FileNameToUrl(F));
    }
    Mime.setUrls(Urls);
  }
  if (!Data.Text.empty()) {
    Mime.setText(AnsiToQString(Data.Text));
  }
  for (const auto& [Type, Bytes] : Data.Types) {
    Mime.setData(QString::fromStdString(Type), QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
  }
  // All three actions are offered, so the action reported at the end is the target's own choice.
  const Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  auto* B = TQtBackend::Instance();
  QWidget* Current = nullptr;
  QPoint L;
  // Clearing Current after the leave keeps a host from getting a second one when the drag ends.
  auto LeaveCurrent = [&] {
    if (Current) {
      QDragLeaveEvent Leave;
      QCoreApplication::sendEvent(Current, &Leave);
      Current = nullptr;
    }
  };
  // Each form's host gets the events, as Qt delivers them to the window under the pointer.
  for (const auto& [Wnd, Client] : Path) {
    QWidget* Top = B->HostOf(GetAncestor(Wnd, GA_ROOT));
    // A point with no host is skipped without a leave, and L keeps the last point that was
    // delivered. That point is also where the drop lands.
    if (!Top || !MouseWindow(Wnd, Client, L)) {
      continue;
    }
    if (Top != Current) {
      LeaveCurrent();
      Current = Top;
      QDragEnterEvent Enter(L, Offered, &Mime, Qt::LeftButton, QtMods(Mods));
      QCoreApplication::sendEvent(Top, &Enter);
    } else {
      QDragMoveEvent Move(L, Offered, &Mime, Qt::LeftButton, QtMods(Mods));
      QCoreApplication::sendEvent(Top, &Move);
    }
  }
  if (Rest) {
    // Rest runs while the drag still hovers, before any drop or leave, so a test can look at hover
    // feedback here.
    Rest();
  }
  TDropAction Result = TDropAction::Ignore;
  if (Drop && Current) {
    QDropEvent Dropped(QPointF(L), Offered, &Mime, Qt::LeftButton, QtMods(Mods));
    QCoreApplication::sendEvent(Current, &Dropped);
    if (Dropped.isAccepted()) {
      switch (Dropped.dropAction()) {
        case Qt::CopyAction: Result = TDropAction::Copy; break;
        case Qt::MoveAction: Result = TDropAction::Move; break;
        case Qt::LinkAction: Result = TDropAction::Link; break;
        default: break;
      }
    }
  } else {
    // Without a drop the last host still gets its leave, so it can take down what it showed for
    // the drag.
    LeaveCurrent();
  }
  // A leave is settled once Qt's queued events ran (the next widget's enter would have come with them).
  QCoreApplication::processEvents();
  return Result;
}

// Handles up to Limit messages and returns how many it handled, so a handler that keeps posting
// messages cannot hold the test forever. A result of 0 means that nothing was waiting or that
// WM_QUIT is next.
int RunUntilIdle(int Limit) {
  // Messages go through the application's loop step, so the class library's key chain sees them as it would
  // in the running program. WM_QUIT stays queued for the caller's loop.
  Start();
  MSG M;
  int N = 0;
  // The peek leaves the message in the queue, which lets WM_QUIT stop the loop without being
  // taken.
  while (N < Limit && PeekMessage(&M, 0, 0, 0, PM_NOREMOVE) && M.message != WM_QUIT) {
    Application->ProcessMessage(M);
    ++N;
  }
  // The loop would wait now: what it painted goes to the screen.
  TQtBackend::Instance()->PresentDeferred();
  return N;
}

// Done is tested before the deadline, so a condition that already holds gives true even with a
// timeout of 0. The deadline is checked between passes, so one long handler can overrun it.
bool RunUntil(const std::function<bool()>& Done, DWORD TimeoutMs) {
  Start();
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= End) {
      return false;
    }
    // Waiting only after a pass that handled nothing keeps a busy queue moving at full speed and
    // an idle one from spinning.
    if (RunUntilIdle() == 0) {
      auto* B = TQtBackend::Instance();
      B->WaitForEvents(10);
    }
  }
  return true;
}

void Advance(TManualClock& Clock, UInt64 Milliseconds) {
  // The clock makes one jump before the queue runs, so handlers see the final time and not the
  // steps in between.
  Clock.Advance(Milliseconds);
  RunUntilIdle();
}

bool WindowShowsPoint(HWND Wnd, TPoint WindowPoint) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  if (!H || !H->isVisible()) {
    return false;
  }
  QPoint P(WindowPoint.X, WindowPoint.Y);
  // An empty mask means the window has no shape of its own and its whole rectangle counts. Windows
  // lying on top are not considered.
  return H->rect().contains(P) && (H->mask().isEmpty() || H->mask().contains(P));
}

int ToolkitPaints(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  // The -1 keeps "no host" apart from a host that has not painted yet, which gives 0.
  return H ? H->Paints : -1;
}

TRect ToolkitLastPainted(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  if (H == nullptr || H->LastPainted.isEmpty()) {
    return TRect{};
  }
  const QRect& R = H->LastPainted;
  // The right and bottom edges lie one past the last pixel. They are built from the width and
  // height because QRect::right() is the last pixel itself: x 10 and width 5 give 15 here, where
  // right() gives 14.
  return Rect(R.x(), R.y(), R.x() + R.width(), R.y() + R.height());
}

int ToolkitPresents(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  // Only top-level hosts are counted; a child window gives -1, just as a window without a host
  // does.
  return H && H->isWindow() ? H->Presents : -1;
}

std::uintptr_t DesktopWindowId(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  // winId() would create the native window if there were none, so the attribute is tested first
  // and asking for the id changes nothing.
  return H && H->isWindow() && H->testAttribute(Qt::WA_WState_Created) ? static_cast<std::uintptr_t>(H->winId()) : 0;
}

bool SaveShownPng(HWND Wnd, const std::string& FileName) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  // The picture is copied from the screen, so the window must be a visible top-level one;
  // otherwise S is null and the result is false.
  QScreen* S = H && H->isWindow() && H->isVisible() ? H->screen() : nullptr;
  return S != nullptr && S->grabWindow(H->winId()).save(QString::fromStdString(FileName), "PNG");
}

bool HasTaskbarEntry(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  return H && H->isWindow() && H->windowType() != Qt::Tool;
}

void OtherProgramTakesFocus() {
  Start();
  WindowSystem::DesktopActivationChanged(0);
}

void DesktopActivates(HWND Wnd) {
  Start();
  WindowSystem::DesktopActivationChanged(Wnd);
}

void DesktopSwitchesTo(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  if (!H || !H->isWindow()) {
    return;
  }
  H->activateWindow();
  // On X the focus arrives as the server's events, later than a few turns of the loop on a loaded machine; a focus
  // change of the window given up before may still be on its way.
  (void)QTest::qWaitFor([H] { return QApplication::activeWindow() == H; }, 5000);
  B->DesktopFocusWindowChanged(H->windowHandle());
}

HWND DesktopActiveWindow() {
  Start();
  QCoreApplication::processEvents();
  // A dialog of Qt's own can be the active window too; it is no THostWidget, so the answer is then
  // 0.
  auto* H = dynamic_cast<THostWidget*>(QApplication::activeWindow());
  return H ? H->Wnd() : 0;
}

bool IconifiedOnDesktop(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  return H && H->isWindow() && H->isMinimized();
}

void DesktopRestores(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  if (THostWidget* H = B ? B->HostOf(Wnd) : nullptr; H && H->isWindow()) {
    // Only the minimized bit is cleared, so a window that was maximized before it was iconified
    // comes back maximized.
    H->setWindowState(H->windowState() & ~Qt::WindowMinimized);
  }
}

namespace {

// Null for a child, a hidden window or one without a host. The Desktop helpers that use it then
// leave the window alone.
QWindow* DesktopWindowOf(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  return H && H->isWindow() && H->isVisible() ? H->windowHandle() : nullptr;
}

}  // namespace

void DesktopCloses(HWND Wnd) {
  if (QWindow* W = DesktopWindowOf(Wnd)) {
    // The close starts at the QWindow, so the program learns of it through Qt's close event and
    // can still refuse it.
    W->close();
  }
  QCoreApplication::processEvents();
}

void DesktopMaximizes(HWND Wnd, bool Maximized) {
  if (QWindow* W = DesktopWindowOf(Wnd)) {
    // This replaces the whole set of states, so passing false also ends a minimized state.
    // DesktopMaximizesStateFirst changes the maximized bit alone.
    W->setWindowStates(Maximized ? Qt::WindowMaximized : Qt::WindowNoState);
  }
  QCoreApplication::processEvents();
}

void DesktopMaximizesStateFirst(HWND Wnd, bool Maximized) {
  if (!DesktopWindowOf(Wnd)) {
    return;
  }
  // The widget takes the new state at once; the geometry the platform window gets with it is only queued. The
  // program handles the state's placement before that geometry is delivered.
  auto* H = TQtBackend::Instance()->HostOf(Wnd);
  H->setWindowState(Maximized ? (H->windowState() | Qt::WindowMaximized) : (H->windowState() & ~Qt::WindowMaximized));
  // This must come before processEvents, which would deliver the queued geometry and lose the
  // order that this helper exists to produce.
  WindowSystem::ApplyDesktopPlacement(Wnd);
  QCoreApplication::processEvents();
}

void DesktopPlaces(HWND Wnd, const TRect& ScreenRect) {
  if (QWindow* W = DesktopWindowOf(Wnd)) {
    W->setGeometry(ScreenRect.Left, ScreenRect.Top, ScreenRect.Width(), ScreenRect.Height());
  }
  QCoreApplication::processEvents();
}

TRect DesktopGeometry(HWND Wnd) {
  // Queued moves and sizes are delivered first, so the answer reflects a DesktopPlaces or a
  // maximize made just before. A hidden or child window gives an empty rectangle.
  QCoreApplication::processEvents();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  if (!H || !H->isWindow() || !H->isVisible()) {
    return {};
  }
  const QRect G = H->geometry();
  return Rect(G.left(), G.top(), G.left() + G.width(), G.top() + G.height());
}

bool MaximizedOnDesktop(HWND Wnd) {
  QCoreApplication::processEvents();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  return H && H->isWindow() && H->isMaximized();
}

// Gives the colour at the icon's centre as 0xAARRGGBB. The result is also 0 for a missing host or
// icon, so a test icon should have an opaque centre.
std::uint32_t WindowIconPixel(HWND Wnd) {
  Start();
  auto* B = TQtBackend::Instance();
  THostWidget* H = B ? B->HostOf(Wnd) : nullptr;
  if (!H || !H->isWindow()) {
    return 0;
  }
  const QIcon Icon = H->windowIcon();
  if (Icon.isNull()) {
    return 0;
  }
  const QImage Image = Icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
  // The centre comes from the image's real size, since an icon may supply less than the 32 by 32
  // asked for.
  return Image.isNull() ? 0 : static_cast<std::uint32_t>(Image.pixel(Image.width() / 2, Image.height() / 2));
}

// Lays the HTML out at a fixed width and saves it on white. Lines, when given, receives the top
// and height of each text line in whole pixels. Html is read as Latin-1, one character per byte,
// so UTF-8 text would come out as separate characters.
bool RenderHtmlPng(const std::string& Html, int Width, const std::string& FileName,
                   std::vector<std::pair<int, int>>* Lines) {
  Start();
  QTextDocument Doc;
  QFont Plain = Doc.defaultFont();
  Plain.setStyleStrategy(QFont::NoAntialias);  // text in its own colours, without smoothing
  Doc.setDefaultFont(Plain);
  Doc.setHtml(QString::fromLatin1(Html.data(), static_cast<qsizetype>(Html.size())));
  // The width must be set before size() is read, as the height depends on where the lines wrap.
  Doc.setTextWidth(std::max(Width, 1));
  const QSizeF Size = Doc.size();
  // Rounding up keeps the last line whole: a layout 40.2 high gets 41 rows. Both sides are at
  // least 1, because an image with a zero side is null and cannot be painted on.
  QImage Image(std::max(Width, 1), std::max(1, static_cast<int>(std::ceil(Size.height()))), QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is saved.
    QPainter P(&Image);
    Doc.drawContents(&P);
  }
  if (Lines != nullptr) {
    Lines->clear();
    for (QTextBlock B = Doc.begin(); B != Doc.end(); B = B.next()) {
      const QTextLayout* L = B.layout();
      for (int I = 0; L != nullptr && I < L->lineCount(); ++I) {
        const QTextLine Line = L->lineAt(I);
        // A line's y counts from its own block, so the block's position is added to place it in
        // the document. The casts drop fractions: 12.7 becomes 12.
        Lines->emplace_back(static_cast<int>(L->position().y() + Line.y()), static_cast<int>(Line.height()));
      }
    }
  }
  return Image.save(QString::fromStdString(FileName), "PNG");
}

// Returns Size * Size pixels, row by row from the top, as 0xAARRGGBB with straight alpha. An empty
// result means that Kind or Size is out of range, or that the application or the style is not the
// expected one.
std::vector<std::uint32_t> StyleStandardIconPixels(int Kind, int Size) {
  Start();
  // The standard icons in the drawing unit's order: none, file, file link, folder, open folder, home, computer,
  // drive, removable drive, trash, desktop.
  static const QStyle::StandardPixmap Pixmaps[] = {
      QStyle::SP_CustomBase,   QStyle::SP_FileIcon,     QStyle::SP_FileLinkIcon, QStyle::SP_DirIcon,
      QStyle::SP_DirOpenIcon,  QStyle::SP_DirHomeIcon,  QStyle::SP_ComputerIcon, QStyle::SP_DriveHDIcon,
      QStyle::SP_DriveFDIcon,  QStyle::SP_TrashIcon,    QStyle::SP_DesktopIcon};
  auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Kind 0 means no icon and is turned away here, so the table's first entry only keeps the later
  // indexes in step. The style must be fusion because another style would draw different pixels.
  if (Kind <= 0 || Kind >= static_cast<int>(std::size(Pixmaps)) || Size <= 0 || App == nullptr ||
      QApplication::style()->name() != QStringLiteral("fusion")) {
    return {};
  }
  const QIcon Icon = QApplication::style()->standardIcon(Pixmaps[Kind]);
  QImage Img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Img.fill(Qt::transparent);
  {
    QPainter P(&Img);
    const QPixmap Pm = Icon.pixmap(QSize(Size, Size), 1.0);
    // An icon may come back smaller than asked for and is then centred: 24 pixels in a Size of 32
    // start at 4.
    P.drawPixmap((Size - Pm.width()) / 2, (Size - Pm.height()) / 2, Pm);
  }
  // Painting uses premultiplied colours; the conversion gives callers the plain ones.
  const QImage Plain = Img.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> Out;
  for (int Y = 0; Y < Size; ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(Plain.constScanLine(Y));
    // Rows of 32-bit pixels have no padding, so Size values make up exactly one row.
    Out.insert(Out.end(), Row, Row + Size);
  }
  return Out;
}

bool SaveWindowPng(HWND Wnd, const std::string& FileName) {
  Start();
  auto* B = TQtBackend::Instance();
  // The backend supplies this picture, whereas SaveShownPng copies it from the screen.
  return B && B->SaveWindowImage(Wnd, FileName);
}

}  // namespace Harness
