// The Qt backend of the window system: the application object, host widgets and the input event filter.
#include "platform/qt/QtHost.h"
#include "platform/graphics/GdiInternals.h"
#include "platform/qt/KeyMap.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtGdi.h"
#include "platform/qt/QtNativeControl.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Clock.h"
#include "platform/win/CrossProcess.h"
#include "platform/win/Desktop.h"
#include "platform/win/SessionEnd.h"
#include "platform/win/Shell.h"
#include "platform/win/WindowInternals.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace WindowSystem;

// Qt's own, exported but declared in none of its public headers: the context every new one shares with.
void qt_gl_set_global_share_context(QOpenGLContext* Context);

namespace {

std::string To1252(const QString& S) {
  std::string Out;
  Out.reserve(static_cast<std::size_t>(S.size()));
  for (QChar C : S) {
    int B = UnicodeToCp1252(C.unicode());
    if (B >= 0) {
      Out += static_cast<char>(B);
    }
  }
  return Out;
}

// Typed text: code page 1252 when every character fits it, UTF-8 otherwise (characters 1252 lacks then reach
// windows that take them as WM_UNICHAR).
std::string TypedText(const QString& S) { return Utf8ToAnsiOrUtf8(S.toStdString()); }

QString FromAnsi(const std::string& S) { return AnsiToQString(S); }

THostWidget* HostAbove(QObject* Obj) {
  auto* W = qobject_cast<QWidget*>(Obj);
  for (; W; W = W->parentWidget()) {
    if (auto* H = dynamic_cast<THostWidget*>(W)) {
      return H;
    }
    if (W->isWindow()) {
      return nullptr;  // a Qt window of its own (a popup list, a dialog): Qt handles its input
    }
  }
  return nullptr;
}

int ButtonNumber(Qt::MouseButton B) {
  switch (B) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    case Qt::BackButton: return 4;
    case Qt::ForwardButton: return 5;
    default: return 0;
  }
}

// The connection to the X11 display the program's windows are on; null when it does not run on X11 or the
// connection has failed.
xcb_connection_t* X11Connection() {
  if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
    return nullptr;
  }
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* C = X11 ? X11->connection() : nullptr;
  return C != nullptr && xcb_connection_has_error(C) == 0 ? C : nullptr;
}

// An atom asked for ahead of its first use (the request goes out at once) and taken at that use, when its answer is
// long in: no user action waits for the display server for it. Main thread.
class TAtomAhead {
public:
  void Ask(xcb_connection_t* Connection, const char* Name) {
    if (Connection == nullptr || C == Connection) {
      return;
    }
    C = Connection;
    Cookie = xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name);
    Taken = false;
    Atom = XCB_ATOM_NONE;
  }
  // The atom, or none when it was not asked for or the server had no answer.
  xcb_atom_t Take() {
    if (C != nullptr && !Taken) {
      Taken = true;
      if (xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(C, Cookie, nullptr)) {
        Atom = R->atom;
        std::free(R);
      }
    }
    return Atom;
  }
  bool Asked() const { return C != nullptr; }
  xcb_connection_t* Connection() const { return C; }

private:
  xcb_connection_t* C = nullptr;
  xcb_intern_atom_cookie_t Cookie{};
  bool Taken = false;
  xcb_atom_t Atom = XCB_ATOM_NONE;
};

// The server's reply to Asked: false while it is still out, unless Wait (then waited for; so too once it has been
// out for two seconds: it always comes, or the connection fails). Reply receives it, null when the server answered
// with an error or the connection is gone; the caller frees it.
bool ReplyTo(const TXRequest& Asked, bool Wait, void*& Reply) {
  Reply = nullptr;
  xcb_connection_t* C = X11Connection();
  if (C == nullptr) {
    return true;
  }
  Wait = Wait || std::chrono::steady_clock::now() - Asked.AskedAt > std::chrono::seconds(2);
  xcb_generic_error_t* Error = nullptr;
  if (Wait) {
    Reply = xcb_wait_for_reply(C, Asked.Request, &Error);
  } else if (xcb_poll_for_reply(C, Asked.Request, &Reply, &Error) == 0) {
    return false;
  }
  std::free(Error);
  return true;
}

// A request whose reply is no longer wanted: the reply is dropped as it comes.
void DropReply(const TXRequest& Asked) {
  if (xcb_connection_t* C = X11Connection()) {
    xcb_discard_reply(C, Asked.Request);
  }
}

TPoint ToPoint(const QPointF& P) {
  QPoint I = P.toPoint();
  return Point(I.x(), I.y());
}

// The keyboard's compose table is read by the toolkit when the first key reaches it, some milliseconds that the
// first key typed would wait for. Once the program's first window has had the focus, the first time the program
// waits for input a key of a key code that means nothing is sent to the focused window through the X server, so
// that the table is read then; the filter below takes that key out before any window sees it.
bool WarmKeysWanted = false;
// Keys sent and not yet taken out:
unsigned WarmKeyCode = 0;
int WarmKeysLeft = 0;

// The keyboard map, asked for when the first window had the focus and taken at a wait once the server has
// answered: the server may still be busy with a large window's first picture then, and a wait for its answer
// would hold the loop until it is done.
std::optional<TXRequest> KeyMapAsked;
constexpr int KeyMapLookMs = 2;

// A key code of the keyboard map that stands for no key symbol at all; 0 when there is none.
unsigned KeyCodeWithoutSymbol(const xcb_setup_t* Setup, const xcb_get_keyboard_mapping_reply_t* R) {
  const int Count = Setup->max_keycode - Setup->min_keycode + 1;
  unsigned Code = 0;
  if (R != nullptr && R->keysyms_per_keycode > 0 &&
      xcb_get_keyboard_mapping_keysyms_length(R) >= Count * R->keysyms_per_keycode) {
    const xcb_keysym_t* Syms = xcb_get_keyboard_mapping_keysyms(R);
    const int Per = R->keysyms_per_keycode;
    // From the top: the codes a keyboard leaves unused are usually there.
    for (int K = Count - 1; K >= 0 && Code == 0; --K) {
      if (std::all_of(Syms + K * Per, Syms + (K + 1) * Per, [](xcb_keysym_t S) { return S == 0; })) {
        Code = static_cast<unsigned>(Setup->min_keycode + K);
      }
    }
  }
  return Code;
}

// Sends the press and release of a key that means nothing to Window once the keyboard map is in: false while the
// server has not answered yet.
bool SendWarmKeysWhenAnswered(QWindow* Window) {
  void* Reply = nullptr;
  if (KeyMapAsked && !ReplyTo(*KeyMapAsked, false, Reply)) {
    return false;
  }
  KeyMapAsked.reset();
  xcb_connection_t* C = X11Connection();
  const unsigned Code =
      C ? KeyCodeWithoutSymbol(xcb_get_setup(C), static_cast<xcb_get_keyboard_mapping_reply_t*>(Reply)) : 0;
  std::free(Reply);
  if (Code == 0 || Window == nullptr) {
    return true;
  }
  WarmKeyCode = Code;
  WarmKeysLeft = 2;
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  for (const std::uint8_t Type : {std::uint8_t{XCB_KEY_PRESS}, std::uint8_t{XCB_KEY_RELEASE}}) {
    xcb_key_press_event_t Key{};
    Key.response_type = Type;
    Key.detail = static_cast<xcb_keycode_t>(Code);
    Key.time = XCB_CURRENT_TIME;
    Key.root = Root;
    Key.event = static_cast<xcb_window_t>(Window->winId());
    Key.same_screen = 1;
    xcb_send_event(C, 0, Key.event, Type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&Key));
  }
  xcb_flush(C);
  return true;
}

// Asks for the keyboard map, for the key that means nothing, at the next wait for input (on X11 only, once per
// process).
void PrepareKeyboardInput() {
  static bool Done = false;
  if (Done) {
    return;
  }
  Done = true;
  xcb_connection_t* C = X11Connection();
  if (C == nullptr) {
    return;
  }
  const xcb_setup_t* Setup = xcb_get_setup(C);
  const int Count = Setup->max_keycode - Setup->min_keycode + 1;
  KeyMapAsked = TXRequest{xcb_get_keyboard_mapping(C, Setup->min_keycode, static_cast<std::uint8_t>(Count)).sequence,
                          std::chrono::steady_clock::now()};
  xcb_flush(C);  // looking for an answer does not send what waits to be sent
  WarmKeysWanted = true;
}

// Takes the whole pages of an image's memory in one call, where the system does so (refused: they fault one by one
// as before). Taking pages changes nothing in them.
void TakeImagePages(const uchar* Bits, std::size_t Bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto From = reinterpret_cast<std::uintptr_t>(Bits);
  const auto First = (From + Page - 1) & ~(Page - 1);
  const auto Last = (From + Bytes) & ~(Page - 1);
  if (Last > First) {
    (void)::madvise(reinterpret_cast<void*>(First), Last - First, MADV_POPULATE_WRITE);
  }
#else
  (void)Bits;
  (void)Bytes;
#endif
}

// ---- A top-level window's image, ready before its first paint ----------------------------------------------------
// On X11 the toolkit's image of a top-level window is a block of memory shared with the server, as large as the
// window, made at the window's first paint. Each of its pages costs a fault and a clear, and on a virtual machine
// a second, dearer fault the first time the program itself touches it: some ten milliseconds for a main window,
// all of them in the first paint of a start. The image is made instead as the window is about to be shown, at its
// size, and another processor takes its pages and touches them while the window is mapped and its controls paint
// their own images. The toolkit keeps an image of the window's size, so the first paint finds this one.
//
// The helper only reads the image (what it reads does not matter), while the toolkit may free it only in the user
// interface thread: as the window is resized, destroyed, reparented or its screen changes, or as a paint finds it
// of another size. That thread waits for the helper before any of these can happen: the application's event
// filter waits at every event to the window or its host but those that cannot touch the image, the host's paint
// and its destructor wait too.
struct TStoreWarming {
  const QWidget* Host = nullptr;
  const QWindow* Native = nullptr;
  QSize Size;  // the image's
  std::thread Helper;
  // Also as the process ends with a window just shown.
  ~TStoreWarming() {
    if (Helper.joinable()) {
      Helper.join();
    }
  }
};

std::optional<TStoreWarming> StoreWarming;  // the user interface thread's alone

void FinishStoreWarming() { StoreWarming.reset(); }

// Events to a top-level host or its window during which the toolkit leaves the window's image as it is.
bool LeavesStoreAlone(QEvent::Type Type) {
  switch (Type) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::Move:
    case QEvent::LayoutRequest:
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::DynamicPropertyChange:
    case QEvent::UpdateLater:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::CursorChange:
    case QEvent::ZOrderChange:
    case QEvent::WindowStateChange:
    case QEvent::ToolTipChange:
    case QEvent::StatusTip:
    case QEvent::WhatsThisClicked:
      return true;
    default:
      return false;
  }
}

// A resize to the image's own size (the one a window is shown with) leaves it too.
void StoreWarmingEvent(const QObject* Obj, const QEvent* E) {
  if (!StoreWarming || (Obj != StoreWarming->Host && Obj != StoreWarming->Native) || LeavesStoreAlone(E->type()) ||
      (E->type() == QEvent::Resize && static_cast<const QResizeEvent*>(E)->size() == StoreWarming->Size)) {
    return;
  }
  FinishStoreWarming();
}

// Makes the image of a top-level host about to be shown, at its size, and has its pages taken meanwhile; Taken is
// set to the image, whose pages the first paint then need not take again.
void WarmStore(QWidget* Host, const uchar*& Taken) {
  static const bool OnX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  QBackingStore* Store = Host->backingStore();
  const QSize Size = Host->size();
  if (!OnX11 || Store == nullptr || Size.isEmpty() || Store->size() == Size || Host->devicePixelRatio() != 1.0) {
    return;
  }
  FinishStoreWarming();
  Store->resize(Size);
  auto* Image = dynamic_cast<QImage*>(Store->paintDevice());
  constexpr qsizetype WorthAHelper = 1 << 20;
  if (Image == nullptr || Image->isNull() || Image->sizeInBytes() < WorthAHelper) {
    return;
  }
  const uchar* Bits = Image->constBits();
  const auto Bytes = static_cast<std::size_t>(Image->sizeInBytes());
  Taken = Bits;
  StoreWarming.emplace();
  StoreWarming->Host = Host;
  StoreWarming->Native = Host->windowHandle();
  StoreWarming->Size = Size;
  StoreWarming->Helper = std::thread([Bits, Bytes] {
    TakeImagePages(Bits, Bytes);
    const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t At = 0; At < Bytes; At += Page) {
      (void)__atomic_load_n(Bits + At, __ATOMIC_RELAXED);
    }
  });
}

}  // namespace

// The note the toolkit's loop carries that windows drew rectangles waiting to be presented.
class TImagesNote final : public QObject {
public:
  static constexpr QEvent::Type Type = QEvent::User;
  bool event(QEvent* E) override {
    if (E->type() != Type) {
      return QObject::event(E);
    }
    TQtBackend::Instance()->ImagesNoteCame();
    return true;
  }
};

// Takes key, mouse and wheel input aimed at host widgets into the layer's input queue.
class TQtEventFilter final : public QObject {
public:
  bool eventFilter(QObject* Obj, QEvent* E) override {
    StoreWarmingEvent(Obj, E);
    if (E->type() == QEvent::UpdateRequest) {
      return TQtBackend::Instance()->DeferPresent(Obj);
    }
    if (WarmKeysLeft > 0 &&
        (E->type() == QEvent::KeyPress || E->type() == QEvent::KeyRelease || E->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(E)->nativeScanCode() == WarmKeyCode) {
      // The key sent to read the compose table ahead (see PrepareKeyboardInput).
      if (E->type() == QEvent::KeyRelease) {
        WarmKeysLeft = 0;
      }
      return true;
    }
    // A native widget getting its input back from the window procedure: exactly that delivery passes.
    if (bool Block = false; GuardedDelivery(Obj, E, Block)) {
      return Block;
    }
    if (E->type() == QEvent::Leave) {
      // The pointer left a top-level host: a move to where it is now lets the layer end mouse tracking.
      if (auto* H = dynamic_cast<THostWidget*>(Obj); H && H->isWindow()) {
        TQtBackend::Instance()->MoveToPointerWhenKnown();
      }
      return false;
    }
    switch (E->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        TQtBackend::Instance()->PointerEventCame();
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
        break;
      default:
        return false;
    }
    if (!HostAbove(Obj)) {
      // A key let go in one of the toolkit's own windows (Alt+Y answering a message box while Alt went down in a
      // window of the layer) still ends the key's hold in the layer's state.
      if (E->type() == QEvent::KeyRelease && qobject_cast<QWidget*>(Obj)) {
        auto* K = static_cast<QKeyEvent*>(E);
        if (!K->isAutoRepeat()) {
          TInputEvent I;
          I.Kind = TInputEvent::ikKeyUp;
          I.VirtualKey = VirtualKeyFromQt(K->key(), K->modifiers() & Qt::KeypadModifier);
          I.StateOnly = true;
          if (I.VirtualKey) {
            QueueInputEvent(I);
          }
        }
      }
      return false;
    }
    E->accept();
    // A native widget that gets back keys it handed on (a browser engine sends the keys a page left alone to the
    // view's parent) has had them already as input.
    if ((E->type() == QEvent::KeyPress || E->type() == QEvent::KeyRelease || E->type() == QEvent::ShortcutOverride) &&
        !E->spontaneous() && Obj->property("zubqReturnedInput").toBool()) {
      return true;
    }
    switch (E->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* K = static_cast<QKeyEvent*>(E);
        if (E->type() == QEvent::KeyRelease && K->isAutoRepeat()) {
          return true;  // a repeated key stays down: only its presses count
        }
        // A key typed once the desktop has activated a window goes to that window, also when the report of the
        // activation waits to be looked at again.
        TQtBackend::Instance()->SettleDesktopActivation();
        bool Keypad = K->modifiers() & Qt::KeypadModifier;
        TInputEvent I;
        I.Kind = E->type() == QEvent::KeyPress ? TInputEvent::ikKeyDown : TInputEvent::ikKeyUp;
        I.VirtualKey = VirtualKeyFromQt(K->key(), Keypad);
        I.Extended = IsExtendedKey(K->key(), Keypad);
        I.AutoRepeat = K->isAutoRepeat();
        I.Text = TypedText(K->text());
        I.Shift = K->modifiers() & Qt::ShiftModifier;
        I.Ctrl = K->modifiers() & Qt::ControlModifier;
        I.Alt = K->modifiers() & Qt::AltModifier;
        I.ModifiersKnown = true;
        if (K->key() == Qt::Key_Shift || K->key() == Qt::Key_Control || K->key() == Qt::Key_Alt) {
          // The modifier's own release must not count it as still held.
          bool Down = I.Kind == TInputEvent::ikKeyDown;
          (K->key() == Qt::Key_Shift ? I.Shift : K->key() == Qt::Key_Control ? I.Ctrl : I.Alt) = Down;
        }
        KeepEvent(QueueInputEvent(I), E);
        return true;
      }
      case QEvent::InputMethod: {
        auto* M = static_cast<QInputMethodEvent*>(E);
        TInputEvent I;
        I.Kind = TInputEvent::ikIme;
        I.Text = TypedText(M->commitString());
        I.Composing = !M->preeditString().isEmpty();
        KeepEvent(QueueInputEvent(I), E);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        // Qt hands a widget the second press of a double click only as the double click itself (the press is
        // kept from it): it is that press. The layer tells double clicks from the presses, by the platform's
        // time and distance.
        auto* M = static_cast<QMouseEvent*>(E);
        TInputEvent I;
        I.Kind = E->type() == QEvent::MouseMove            ? TInputEvent::ikMouseMove
                 : E->type() == QEvent::MouseButtonRelease ? TInputEvent::ikButtonUp
                                                           : TInputEvent::ikButtonDown;
        I.Button = ButtonNumber(M->button());
        if (I.Kind != TInputEvent::ikMouseMove && I.Button == 0) {
          return true;
        }
        I.ScreenPos = ToPoint(M->globalPosition());
        I.Shift = M->modifiers() & Qt::ShiftModifier;
        I.Ctrl = M->modifiers() & Qt::ControlModifier;
        I.Alt = M->modifiers() & Qt::AltModifier;
        QueueInputEvent(I);
        return true;
      }
      case QEvent::Wheel: {
        auto* W = static_cast<QWheelEvent*>(E);
        int Delta = W->angleDelta().y();
        if (Delta == 0) {
          return true;
        }
        TInputEvent I;
        I.Kind = TInputEvent::ikWheel;
        I.WheelDelta = Delta;
        I.ScreenPos = ToPoint(W->globalPosition());
        I.Shift = W->modifiers() & Qt::ShiftModifier;
        I.Ctrl = W->modifiers() & Qt::ControlModifier;
        QueueInputEvent(I);
        return true;
      }
      default:
        return true;  // shortcut overrides and context-menu events: the layer makes its own
    }
  }
};

// ---- Host widgets -----------------------------------------------------------------------------------------------

THostWidget::THostWidget(HWND AWnd, QWidget* Parent) : QWidget(Parent), FWnd(AWnd) {
  setFocusPolicy(Qt::NoFocus);
  // The paint event covers every pixel it is asked for (the window's picture or the face colour), so Qt neither
  // clears the background first nor paints a parent's picture under the host.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoMousePropagation);
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  setAcceptDrops(true);
}

THostWidget::~THostWidget() {
  if (StoreWarming && StoreWarming->Host == this) {
    FinishStoreWarming();
  }
}

void THostWidget::PrepareStore() { WarmStore(this, FTakenStore); }

void THostWidget::changeEvent(QEvent* E) {
  QWidget::changeEvent(E);
  if (E->type() != QEvent::WindowStateChange || !isWindow() || FWnd == 0) {
    return;
  }
  // The desktop iconified, restored or maximized the window itself: the layer takes the desktop's state when it
  // comes to the message, and the program hears it as the system command it would have chosen. A change the layer
  // made already matches its state.
  const bool LayerMinimized = IsIconic(FWnd) != 0;
  // The state is read when the message comes, not now: a window iconified and shown again before the program took
  // the first change has not changed at all.
  if (isMinimized() != LayerMinimized || (!isMinimized() && isMaximized() != (IsZoomed(FWnd) != 0))) {
    PostMessage(FWnd, WM_LAYER_DESKTOPPLACE, 0, 0);
  }
}

namespace {

// The desktop's title of a top-level window on X11, set on Qt's connection: the toolkit's own way goes through the
// X library's locale conversion of the text and hands the connection to that library and back, which costs from a
// tenth of a millisecond to milliseconds, on the first key of an edit (the caption's "*"). The atoms are asked for
// when the first top-level host is made and taken when the first title changes.
TAtomAhead NetWmName, Utf8String;

void AskX11TitleAtoms() {
  NetWmName.Ask(X11Connection(), "_NET_WM_NAME");
  Utf8String.Ask(X11Connection(), "UTF8_STRING");
}

// Sets the title the desktop shows for the host's native window; false when that is not done here (no X11, no
// native window yet, no atoms): the toolkit's way then.
bool SetX11Title(THostWidget* H, const QString& Title) {
  // An empty title is the toolkit's (it shows the program's name instead).
  if (!NetWmName.Asked() || Title.isEmpty() || !H->testAttribute(Qt::WA_WState_Created) || H->windowHandle() == nullptr) {
    return false;
  }
  const xcb_atom_t Name = NetWmName.Take();
  const xcb_atom_t Utf8Type = Utf8String.Take();
  if (Name == XCB_ATOM_NONE || Utf8Type == XCB_ATOM_NONE) {
    return false;
  }
  xcb_connection_t* C = NetWmName.Connection();
  const auto Win = static_cast<xcb_window_t>(H->winId());
  const QByteArray Utf8 = Title.toUtf8();
  xcb_change_property(C, XCB_PROP_MODE_REPLACE, Win, Name, Utf8Type, 8,
                      static_cast<std::uint32_t>(Utf8.size()), Utf8.constData());
  // The old property: Latin-1 text as such, other text in UTF-8 (as the desktop's own programs write it).
  const bool Latin1 = std::all_of(Title.begin(), Title.end(), [](QChar Ch) { return Ch.unicode() < 0x100; });
  const QByteArray Old = Latin1 ? Title.toLatin1() : Utf8;
  xcb_change_property(C, XCB_PROP_MODE_REPLACE, Win, XCB_ATOM_WM_NAME,
                      Latin1 ? static_cast<xcb_atom_t>(XCB_ATOM_STRING) : Utf8Type, 8,
                      static_cast<std::uint32_t>(Old.size()), Old.constData());
  // The requests go out at once: the window manager answers a new title with its own work on the display (it reads
  // the title, draws its frame and sets the visible name on the window, which the toolkit is told of). Sent now, in
  // the middle of the key that changed the caption, that work runs beside the rest of the key (painting, the
  // screen update) and its news comes back while the program still works; kept for the key's screen update, it
  // began when the program was done and woke it again a millisecond later.
  xcb_flush(C);
  return true;
}

}  // namespace

void THostWidget::SetTitle(const QString& Title) {
  if (Title == FTitle && testAttribute(Qt::WA_WState_Created)) {
    return;  // the desktop shows it already
  }
  FTitle = Title;
  if (SetX11Title(this, Title)) {
    // The toolkit's copy follows when it next makes a native window for the host (see event).
    FToolkitTitleBehind = windowTitle() != Title;
  } else {
    FToolkitTitleBehind = false;
    setWindowTitle(Title);
  }
}

bool THostWidget::event(QEvent* E) {
  if (E->type() == QEvent::WinIdChange && isWindow() && FToolkitTitleBehind) {
    FToolkitTitleBehind = false;
    setWindowTitle(FTitle);
  }
  if (E->type() == QEvent::WinIdChange && isWindow() && LayerMaximized) {
    if (QWindow* W = windowHandle(); W != nullptr && !(W->windowStates() & Qt::WindowMaximized)) {
      W->setWindowStates((W->windowStates() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
  }
  return QWidget::event(E);
}

void THostWidget::closeEvent(QCloseEvent* E) {
  // The layer never closes a host through Qt (it hides or deletes it), so this is the desktop's request. The window
  // stays until it answers, as the system command's close query decides: a form may ask first or refuse, a dialog
  // ends as with Cancel. A window disabled under a modal one does not close.
  E->ignore();
  if (isWindow() && IsWindow(FWnd) && IsWindowEnabled(FWnd)) {
    PostMessage(FWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void THostWidget::showEvent(QShowEvent* E) {
  QWidget::showEvent(E);
  ShownAt = std::chrono::steady_clock::now();
  ToolkitPaintDue = true;
}

void THostWidget::GeometryRequested(const QRect& R) {
  if (!FRequested.empty() && FRequested.back() == R) {
    return;
  }
  FRequested.push_back(R);
  if (FRequested.size() > 8) {
    FRequested.erase(FRequested.begin());
  }
}

void THostWidget::DesktopGeometryChanged() {
  if (!isWindow() || isMinimized() || FWnd == 0) {
    return;
  }
  // The desktop reports the geometries the backend asked for as it carries them out; such a report, and an older
  // one overtaken by a newer request, is no change of the desktop's own.
  const QRect G = geometry();
  if (auto It = std::find(FRequested.begin(), FRequested.end(), G); It != FRequested.end()) {
    FRequested.erase(FRequested.begin(), It + 1);
    return;
  }
  FRequested.clear();
  PostMessage(FWnd, WM_LAYER_DESKTOPPLACE, 0, 0);
}

void THostWidget::moveEvent(QMoveEvent* E) {
  QWidget::moveEvent(E);
  if (E->spontaneous()) {
    DesktopGeometryChanged();
  }
}

void THostWidget::resizeEvent(QResizeEvent* E) {
  QWidget::resizeEvent(E);
  if (E->spontaneous()) {
    DesktopGeometryChanged();
  }
}

void THostWidget::dragEnterEvent(QDragEnterEvent* E) { QtOleDragMove(this, E); }

void THostWidget::dragMoveEvent(QDragMoveEvent* E) { QtOleDragMove(this, E); }

void THostWidget::dragLeaveEvent(QDragLeaveEvent* E) {
  E->accept();
  QtOleDragLeave();
}

void THostWidget::dropEvent(QDropEvent* E) { QtOleDrop(this, E); }

// A top-level window shows only its window region and, when layered with a colour key, only the pixels that are
// not the key: the host's mask follows both.
static void ApplyWindowShape(THostWidget* H) {
  if (!H->isWindow()) {
    return;
  }
  Gdi::TWindowShape Shape;
  if (!Gdi::WindowShape(H->Wnd(), Shape)) {
    if (!H->mask().isEmpty()) {
      H->clearMask();
    }
    return;
  }
  auto ToRegion = [](const std::vector<TRect>& Rects) {
    QRegion R;
    for (const TRect& Rc : Rects) {
      R += QRect(Rc.Left, Rc.Top, Rc.Width(), Rc.Height());
    }
    return R;
  };
  QRegion M = Shape.HasRegion ? ToRegion(Shape.Region) : QRegion(H->rect());
  if (Shape.HasKey) {
    M &= ToRegion(Shape.Opaque);
  }
  if (M != H->mask()) {
    H->setMask(M);
  }
}

namespace {

// The toolkit's image of a top-level window (on X11 a block of memory shared with the X server) is touched page by
// page by the window's first paint, a fault for each page of a few megabytes: its pages are taken in one call
// before, where the system does so (each time the toolkit made the image anew, as it does when the window grows).
void TakeBackingStorePages(QWidget* Window, const uchar*& Taken) {
  QBackingStore* Store = Window->backingStore();
  auto* Image = Store != nullptr ? dynamic_cast<QImage*>(Store->paintDevice()) : nullptr;
  if (Image == nullptr || Image->isNull() || Image->constBits() == Taken) {
    return;
  }
  Taken = Image->constBits();
  TakeImagePages(Taken, static_cast<std::size_t>(Image->sizeInBytes()));
}

}  // namespace

void THostWidget::paintEvent(QPaintEvent* E) {
  ++Paints;
  ToolkitPaintDue = false;
  LastPainted = E->rect();
  if (isWindow()) {
    StoreWarmingEvent(this, E);
    TakeBackingStorePages(this, FTakenStore);
  }
  // The host only shows what the window drew into its backing image, copied straight into the window's store where
  // it can be (a painter on the store costs more than the copy); until it has one, the window face colour.
  if (!CopyWindowBacking(this, FWnd, E->region())) {
    QPainter P(this);
    // Each rectangle of what needs painting is copied, not their bounding box: rows apart stay apart.
    for (const QRect& R : E->region()) {
      if (!PaintWindowBacking(FWnd, P, R)) {
        P.fillRect(E->rect(), QColor(0xD4, 0xD0, 0xC8));
        break;
      }
    }
  }
  ApplyWindowShape(this);
}

// ---- The backend ------------------------------------------------------------------------------------------------

namespace {

// The backend's thread that reads the font configuration ahead, while the backend lives. The backend is never
// destroyed, so the process waits for the thread when it ends, before the exit handlers that were there before it
// and the libraries' own clean-up: a process that ends right after it made the application object (a batch run
// stopped at once) would otherwise end under a thread still reading the font files.
std::thread* FontsAhead = nullptr;

void WaitForFontsAhead() {
  if (FontsAhead != nullptr && FontsAhead->joinable()) {
    FontsAhead->join();
  }
}

// The display gone: the toolkit warns that its connection to the X server broke and ends the process with exit(1)
// from inside its event handling, while the program's threads still run, so that the destructors of static objects
// (a thread object still running among them) would end it with an abort. The program's handler runs instead and
// the process ends at once, as a program whose display is gone does. Only the user-interface thread acts: the
// handler may touch the program's state.
bool DisplayConnectionBroken() {
  auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* C = X11 != nullptr ? X11->connection() : nullptr;
  return C != nullptr && xcb_connection_has_error(C) != 0;
}

void EndForLostDisplay() {
  static std::atomic<bool> Ending{false};
  if (QCoreApplication::instance() == nullptr || QThread::currentThread() != QCoreApplication::instance()->thread() ||
      !DisplayConnectionBroken() || Ending.exchange(true)) {
    return;
  }
  if (void (*Handler)() = DisplayLostHandler()) {
    try {
      Handler();
    } catch (...) {
      // What could not be saved is lost with the display; the process ends all the same.
    }
  }
  std::fflush(nullptr);
  std::_Exit(DisplayLostExitCode);
}

QtMessageHandler PreviousMessageHandler = nullptr;

// The toolkit's warning before its exit: told as always, then the end.
void WatchForLostDisplay(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (PreviousMessageHandler != nullptr) {
    PreviousMessageHandler(Type, Context, Text);
  }
  if (Type == QtWarningMsg || Type == QtCriticalMsg) {
    EndForLostDisplay();
  }
}

// The window manager's active-window property's atom: asked for as the backend starts.
TAtomAhead ActiveWindowAtom;

// Asks the X11 window manager which window it names as the active one (its root property, as it stands when the
// server comes to the request), without waiting for the answer; nothing when the program does not run on X11 or the
// manager keeps no such property.
std::optional<TXRequest> AskDesktopActiveWindow() {
  xcb_connection_t* C = X11Connection();
  ActiveWindowAtom.Ask(C, "_NET_ACTIVE_WINDOW");
  const xcb_atom_t Atom = C != nullptr ? ActiveWindowAtom.Take() : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  if (Atom == XCB_ATOM_NONE) {
    return std::nullopt;
  }
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  const TXRequest Asked{xcb_get_property(C, 0, Root, Atom, XCB_ATOM_WINDOW, 0, 1).sequence,
                        std::chrono::steady_clock::now()};
  xcb_flush(C);  // looking for an answer does not send what waits to be sent
  return Asked;
}

// The window named in the answer to that request; nothing when the manager names none.
std::optional<WId> ActiveWindowIn(const void* Reply) {
  const auto* R = static_cast<const xcb_get_property_reply_t*>(Reply);
  if (R && R->format == 32 && xcb_get_property_value_length(R) >= 4) {
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(R));
  }
  return std::nullopt;
}

}  // namespace

TQtBackend::TQtBackend() {
  if (!QCoreApplication::instance()) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    static int Argc = 1;
    static char Name[] = "zubquillon";
    static char* Argv[] = {Name, nullptr};
    // Without a session bus to be had (no address, no user bus socket, no launcher to start one) the toolkit still
    // asks for one as its first window is shown on a desktop, and the bus library forks the whole process to run the
    // launcher that is not there: the start waits for that, and the pages it has written fault again on their next
    // write. The address "disabled:" gives the same answer, no bus, at once. Offscreen no window is shown to a
    // desktop: the environment that process hands on to its children stays as it was.
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    if ((Platform == nullptr || std::strcmp(Platform, "offscreen") != 0) &&
        !SessionBusReachable(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"),
                             std::getenv("PATH"))) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }
    // The first text drawn waits for the font configuration (tens of files parsed, the font caches loaded), which
    // nothing in making the application object needs: it is read meanwhile, on a thread of its own. The library
    // keeps one configuration for the process, made safely by whichever thread asks first.
    FFontsAhead = std::thread([] { (void)FcInit(); });
    FontsAhead = &FFontsAhead;
    std::atexit(&WaitForFontsAhead);
    FOwnApp = std::make_unique<QApplication>(Argc, Argv);
    // The configuration is read while the application object is made, and no longer: the library reads the
    // environment as it goes, and a thread still reading it while the program sets a variable (as start-up and
    // the tests do) would read a freed environment.
    WaitForFontsAhead();
    PreviousMessageHandler = qInstallMessageHandler(WatchForLostDisplay);
    // Should the toolkit end the process without its warning, the exit handlers made before this one (run after
    // it) are not reached either.
    std::atexit(&EndForLostDisplay);
  }
  FFilter = std::make_unique<TQtEventFilter>();
  QCoreApplication::instance()->installEventFilter(FFilter.get());
  FImagesNote = std::make_unique<TImagesNote>();
#ifndef QT_NO_SESSIONMANAGER
  // The desktop's session is ending: the program's windows are asked through the layer, with their questions.
  if (auto* Gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(Gui, &QGuiApplication::commitDataRequest, Gui, [](QSessionManager& Manager) {
      if (Manager.allowsInteraction()) {
        const bool MayEnd = SessionEnd::QueryEndSession();
        Manager.release();
        if (!MayEnd) {
          Manager.cancel();
        }
      }
    });
  }
#endif
  // Another program taking the focus, or giving it back, reaches the program as the layer's activation. Offscreen
  // there is no other program: tests act as one through the harness.
  if (auto* Gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
      Gui && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    QObject::connect(Gui, &QGuiApplication::applicationStateChanged, Gui, [this](Qt::ApplicationState State) {
      if (State == Qt::ApplicationActive) {
        QWidget* Active = QApplication::activeWindow();
        for (const auto& [Wnd, Host] : FHosts) {
          if (Host == Active) {
            DesktopActivationChanged(Wnd);
            break;
          }
        }
      } else {
        DesktopActivationChanged(0);
      }
    });
  }
  // The desktop activating one of the program's windows (Alt+Tab, a click on its title, the taskbar) makes it the
  // layer's active window, as a click into it would.
  // Offscreen, Qt activates what is shown by itself: tests act as the window manager through the harness.
  if (auto* Gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
      Gui && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    QObject::connect(Gui, &QGuiApplication::focusWindowChanged, Gui,
                     [this](QWindow* Window) { DesktopFocusWindowChanged(Window); });
  }
  if (const char* Mark = std::getenv("ZUBQ_IDLE_MARK"); Mark != nullptr && *Mark != '\0') {
    if (auto* D = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) {
      FIdleMark = QObject::connect(D, &QAbstractEventDispatcher::aboutToBlock, D, [this] { MarkIdleOnce(); });
    }
  }
  FWakeTimer.setSingleShot(true);
  // Woken when the layer's next timer is due, not up to a twentieth of the wait early (a coarse timer's leeway),
  // which made a second wake-up of each blink of the caret.
  FWakeTimer.setTimerType(Qt::PreciseTimer);
  FFocusRecheck.setSingleShot(true);
  QObject::connect(&FFocusRecheck, &QTimer::timeout, &FFocusRecheck, [this] {
    if (QWindow* Focus = QGuiApplication::focusWindow()) {
      DesktopFocusWindowChanged(Focus);
    }
  });
  FAnswerPoll.setInterval(1);
  FAnswerPoll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FAnswerPoll, &QTimer::timeout, &FAnswerPoll, [this] {
    (void)TakeActiveLook(false);
    (void)TakePointerLook(false);
  });
  ActiveWindowAtom.Ask(X11Connection(), "_NET_ACTIVE_WINDOW");
}

THostWidget* TQtBackend::TopLevelHostOf(const QWindow* Window, HWND& Wnd) const {
  for (const auto& [W, H] : FHosts) {
    if (H->isWindow() && H->windowHandle() == Window) {
      Wnd = W;
      return H;
    }
  }
  Wnd = 0;
  return nullptr;
}

void TQtBackend::DesktopFocusWindowChanged(QWindow* Window, bool Wait) {
  if (Window == nullptr) {
    return;  // the program lost the desktop's activation: reported with the application's state
  }
  HWND Wnd = 0;
  if (TopLevelHostOf(Window, Wnd) == nullptr) {
    return;  // a window of Qt's own (a message box, a file dialog)
  }
  PrepareKeyboardInput();
  if (Wnd == FActivationAsked) {
    // The desktop focused the window the layer asked for: the request has landed, also when this report comes
    // after the desktop's next activation (the user's, which must then count).
    FActivationAsked = 0;
  }
  // The report is looked at once the window manager has said which window it names as active. The program goes on
  // meanwhile: the display server may still be busy with what came before the report (a large window's first
  // picture), and a key typed in between settles the report first. A newer report replaces one still waiting.
  DropActiveLook();
  if (const std::optional<TXRequest> Asked = AskDesktopActiveWindow()) {
    FActiveLook = TActiveLook{*Asked, Window};
    if (!TakeActiveLook(Wait)) {
      FAnswerPoll.start();
    }
    return;
  }
  LookAtFocusReport(Window, std::nullopt);
}

void TQtBackend::DropActiveLook() {
  if (FActiveLook) {
    DropReply(FActiveLook->Asked);
    FActiveLook.reset();
  }
  StopAnswerPollWhenDone();
}

void TQtBackend::StopAnswerPollWhenDone() {
  if (!FActiveLook && !FPointerLook) {
    FAnswerPoll.stop();
  }
}

void TQtBackend::MoveToPointerWhenKnown() {
  // The display server is asked where the pointer is without waiting for its answer (it may still be busy with a
  // large window's first picture). Where the toolkit scales its coordinates, or off X11, the toolkit is asked.
  bool Unscaled = true;
  for (const QScreen* S : QGuiApplication::screens()) {
    Unscaled = Unscaled && S->devicePixelRatio() == 1.0;
  }
  xcb_connection_t* C = Unscaled ? X11Connection() : nullptr;
  if (C == nullptr) {
    const QPoint P = QCursor::pos();
    QueueMoveTo(P.x(), P.y());
    return;
  }
  if (FPointerLook) {
    DropReply(FPointerLook->Asked);
  }
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  FPointerLook = TPointerLook{{xcb_query_pointer(C, Root).sequence, std::chrono::steady_clock::now()}, FPointerEvents};
  xcb_flush(C);  // looking for an answer does not send what waits to be sent
  if (!TakePointerLook(false)) {
    FAnswerPoll.start();
  }
}

bool TQtBackend::TakePointerLook(bool Wait) {
  if (!FPointerLook) {
    return true;
  }
  void* Reply = nullptr;
  if (!ReplyTo(FPointerLook->Asked, Wait, Reply)) {
    return false;
  }
  std::optional<QPoint> At;
  if (const auto* R = static_cast<const xcb_query_pointer_reply_t*>(Reply)) {
    At = QPoint(R->root_x, R->root_y);
  }
  std::free(Reply);
  // A pointer event that came meanwhile told the layer a newer place already.
  const bool Overtaken = FPointerEvents != FPointerLook->EventsAtAsk;
  FPointerLook.reset();
  StopAnswerPollWhenDone();
  if (At && !Overtaken) {
    QueueMoveTo(At->x(), At->y());
  }
  return true;
}

void TQtBackend::QueueMoveTo(int X, int Y) {
  TInputEvent I;
  I.Kind = TInputEvent::ikMouseMove;
  I.ScreenPos = Point(X, Y);
  QueueInputEvent(I);
}

bool TQtBackend::TakeActiveLook(bool Wait) {
  if (!FActiveLook) {
    return true;
  }
  void* Reply = nullptr;
  if (!ReplyTo(FActiveLook->Asked, Wait, Reply)) {
    return false;
  }
  const std::optional<WId> Current = ActiveWindowIn(Reply);
  std::free(Reply);
  const QPointer<QWindow> Window = FActiveLook->Window;
  FActiveLook.reset();
  StopAnswerPollWhenDone();
  if (Window) {
    LookAtFocusReport(Window, Current);
  }
  return true;
}

void TQtBackend::LookAtFocusReport(QWindow* Window, std::optional<WId> Current) {
  HWND Wnd = 0;
  THostWidget* Host = TopLevelHostOf(Window, Wnd);
  if (Host == nullptr) {
    return;  // its window went while the window manager was asked
  }
  const auto Now = std::chrono::steady_clock::now();
  const bool RealDesktop = QGuiApplication::platformName() != QLatin1String("offscreen");
  // On a loaded machine the desktop's reports come late. When the window manager names another window as its
  // active one, the report is either an old one, overtaken by a later activation, or the manager has not named
  // the window it has just focused yet (it names it after the focus moved): looked at again shortly, it counts
  // once both agree, and not at all when they do not come to agree.
  if (Current && *Current != Window->winId()) {
    if (FFocusRecheckUntil == std::chrono::steady_clock::time_point{}) {
      FFocusRecheckUntil = Now + std::chrono::seconds(5);
    }
    if (Now < FFocusRecheckUntil) {
      FFocusRecheck.start(25);
    } else {
      FFocusRecheckUntil = {};
    }
    return;
  }
  FFocusRecheckUntil = {};
  if (RealDesktop && FActivationAsked != 0) {
    const bool Landed = FActivationAsked == Wnd;
    const THostWidget* Asked = HostOf(FActivationAsked);
    const bool AskedIconified = Asked != nullptr && Asked->isWindow() && Asked->isMinimized();
    if (!Landed && !AskedIconified && Now - FActivationAskedAt < std::chrono::seconds(1) &&
        IsWindow(FActivationAsked)) {
      return;  // an earlier activation of the desktop's, overtaken by the layer's request
    }
    FActivationAsked = 0;
  }
  const HWND Active = GetActiveWindow();
  if (Active == Wnd) {
    FDesktopAgreedAt = Now;
    return;
  }
  // Once the desktop has taken the layer's latest choice (made after the window appeared), what it reports next is
  // a choice of its own (the user's): no late report of an older one.
  const bool Agreed = FDesktopAgreedAt >= FLayerActivatedAt && FDesktopAgreedAt >= Host->ShownAt;
  // Only a window of the layer's that the desktop shows is a choice to hold to. One the desktop has iconified
  // since (the user minimized it just after it came up) is none: asked to activate it, the window manager would
  // show it again. Nor is no window at all: the program was reported inactive while its windows came and went (a
  // box closing hands the desktop's focus on through none), and the window the desktop has focused since, named
  // active by it too, is the one that takes the keys.
  THostWidget* A = HostOf(Active);
  const bool Held = A != nullptr && A->isWindow() && A->isVisible() && !A->isMinimized();
  if (RealDesktop && !Agreed && Held &&
      (Now - FLayerActivatedAt < std::chrono::milliseconds(500) || Now - Host->ShownAt < std::chrono::seconds(1))) {
    // A window manager focuses a window that appears by itself and reports the program's own activations late:
    // while the program's windows come and go, the desktop follows the layer's choice.
    FActivationAsked = Active;
    FActivationAskedAt = Now;
    A->activateWindow();
    return;
  }
  DesktopActivationChanged(Wnd);
  if (GetActiveWindow() == Wnd) {
    // The layer's activation followed the desktop's, which therefore agrees with it already: what the desktop
    // reports next is the user's next choice, not a late report to be overruled.
    FDesktopAgreedAt = std::chrono::steady_clock::now();
    if (FActivationAsked == Wnd) {
      FActivationAsked = 0;
    }
  }
}

void TQtBackend::SettleDesktopActivation() {
  (void)TakeActiveLook(true);
  if (!FFocusRecheck.isActive()) {
    return;
  }
  FFocusRecheck.stop();
  if (QWindow* Focus = QGuiApplication::focusWindow()) {
    DesktopFocusWindowChanged(Focus, true);
  }
}

TQtBackend::~TQtBackend() {
  DeleteRetiredHosts();
  WaitForFontsAhead();
  FontsAhead = nullptr;
  if (auto* App = QCoreApplication::instance()) {
    App->removeEventFilter(FFilter.get());
  }
  if (FShareContext) {
    qt_gl_set_global_share_context(nullptr);
    FShareContext.reset();
  }
}

TQtBackend* TQtBackend::Instance() { return static_cast<TQtBackend*>(WindowBackend()); }

bool TQtBackend::DeferPresent(QObject* Window) {
  auto* H = dynamic_cast<THostWidget*>(Window);
  if (H == nullptr || !H->isWindow()) {
    return false;
  }
  if (!FPresentsWait || FPresenting) {
    ++H->Presents;
    return false;
  }
  if (std::find(FPresentsDue.begin(), FPresentsDue.end(), H) == FPresentsDue.end()) {
    if (FPresentsDue.empty() && FImagesDue.empty()) {
      FPresentsDueSince = Clock().MonotonicNs();
    }
    FPresentsDue.emplace_back(H);
  }
  return true;
}

void TQtBackend::ImageDrawn(THostWidget* H, const QRect& R) {
  // A rectangle inside one of the host's that waits adds nothing (the caret's, inside its row's): the larger one
  // passed the checks below, and the present checks it again.
  for (const TImageDue& D : FImagesDue) {
    if (D.Host == H && D.Rect.contains(R)) {
      return;
    }
  }
  QWidget* Top = H->window();
  // A top-level window's own drawing goes through the toolkit's paint, which keeps its shape and its first paint;
  // so does a host's first paint after it shows, and a rectangle that cannot go straight into the store. The rest
  // of that top-level window's drawing in the turn then goes with that paint, in the same pass.
  if (H->isWindow() || H->ToolkitPaintDue || !ImageMayGoIntoStore(H, R) ||
      std::find(FToolkitPasses.begin(), FToolkitPasses.end(), Top) != FToolkitPasses.end()) {
    PaintThroughToolkit(Top);
    H->update(R);
    return;
  }
  std::erase_if(FImagesDue, [&](const TImageDue& D) { return D.Host == H && R.contains(D.Rect); });
  if (FImagesDue.empty() && FPresentsDue.empty()) {
    FPresentsDueSince = Clock().MonotonicNs();
  }
  FImagesDue.push_back({H, R});
  if (!FImagesNoted) {
    FImagesNoted = true;
    QCoreApplication::postEvent(FImagesNote.get(), new QEvent(TImagesNote::Type), Qt::LowEventPriority);
  }
}

void TQtBackend::PaintThroughToolkit(QWidget* Top) {
  if (std::find(FToolkitPasses.begin(), FToolkitPasses.end(), Top) != FToolkitPasses.end()) {
    return;
  }
  FToolkitPasses.emplace_back(Top);
  for (auto It = FImagesDue.begin(); It != FImagesDue.end();) {
    if (It->Host != nullptr && It->Host->window() == Top) {
      It->Host->update(It->Rect);
      It = FImagesDue.erase(It);
    } else {
      ++It;
    }
  }
}

void TQtBackend::ImagesNoteCame() {
  FImagesNoted = false;
  // Within the layer's turns the loop presents them as it is about to wait (or a frame later while it stays busy);
  // another loop (a box of the toolkit's own, a test's) shows them now.
  if (!FPresentsWait || FPresenting) {
    PresentImagesDue();
  }
}

void TQtBackend::PresentImagesDue() {
  FToolkitPasses.clear();
  if (FImagesDue.empty()) {
    return;
  }
  const std::vector<TImageDue> Due = std::move(FImagesDue);
  FImagesDue.clear();
  // What a turn drew in the child windows of one top-level window goes on screen in one pass of it, straight from
  // their images; should one of its rectangles no longer go that way (the window was covered meanwhile), all of
  // them are painted by the toolkit at once instead.
  struct TPass {
    QPointer<QWidget> Top;
    std::vector<const TImageDue*> Parts;
    QRegion Shown;
    bool Copied = true;
  };
  std::vector<TPass> Passes;
  for (const TImageDue& D : Due) {
    if (D.Host == nullptr) {
      continue;
    }
    QWidget* Top = D.Host->window();
    auto It = std::find_if(Passes.begin(), Passes.end(), [Top](const TPass& P) { return P.Top == Top; });
    if (It == Passes.end()) {
      Passes.push_back({Top, {}, {}, true});
      It = std::prev(Passes.end());
    }
    It->Parts.push_back(&D);
  }
  for (TPass& P : Passes) {
    for (const TImageDue* D : P.Parts) {
      THostWidget* H = D->Host.data();
      QWidget* Top = nullptr;
      QRect InTop;
      if (!CopyImageIntoStore(H, H->Wnd(), D->Rect, Top, InTop) || Top != P.Top) {
        P.Copied = false;
        break;
      }
      P.Shown += InTop;
    }
    for (const TImageDue* D : P.Parts) {
      if (THostWidget* H = D->Host.data(); !P.Copied) {
        H->update(D->Rect);
      } else {
        ++H->Paints;
        H->LastPainted = D->Rect & H->rect();
      }
    }
    if (!P.Copied) {
      if (P.Top != nullptr) {
        QCoreApplication::sendPostedEvents(P.Top.data(), QEvent::UpdateRequest);
      }
    } else if (!P.Shown.isEmpty() && P.Top != nullptr && P.Top->backingStore() != nullptr) {
      P.Top->backingStore()->flush(P.Shown, P.Top->windowHandle(), QPoint());
      if (auto* TopHost = dynamic_cast<THostWidget*>(P.Top.data())) {
        ++TopHost->Presents;
      }
    }
  }
}

void TQtBackend::PresentDeferred() {
  if (FPresenting) {
    return;
  }
  PresentImagesDue();
  if (FPresentsDue.empty()) {
    return;
  }
  FPresenting = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FPresenting};
  const std::vector<QPointer<QWidget>> Due = std::move(FPresentsDue);
  FPresentsDue.clear();
  for (const QPointer<QWidget>& W : Due) {
    if (W) {
      QEvent Present(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(W.data(), &Present);
    }
  }
}

void TQtBackend::MarkIdleOnce() {
  if (!FWaiting || !FPresentsDue.empty() || !FImagesDue.empty() || PaintWaiting()) {
    return;
  }
  bool Shown = false;
  for (QWidget* W : QApplication::topLevelWidgets()) {
    if (!W->isVisible()) {
      continue;
    }
    // The toolkit paints a window as it is exposed, before its loop waits again.
    const QWindow* Native = W->windowHandle();
    if (Native == nullptr || !Native->isExposed()) {
      return;
    }
    Shown = true;
  }
  if (!Shown) {
    return;
  }
  QObject::disconnect(FIdleMark);
  static constexpr char Line[] = "idle\n";
  [[maybe_unused]] const auto Written = ::write(STDERR_FILENO, Line, sizeof Line - 1);
}

void TQtBackend::ProcessEvents() {
  TGuardPause Pause;
  // A busy loop still shows what it paints, a frame after it painted.
  if (!FPresentsDue.empty() || !FImagesDue.empty()) {
    const UInt64 Now = Clock().MonotonicNs();
    if (Now < FPresentsDueSince || Now - FPresentsDueSince >= 16000000ull) {
      PresentDeferred();
    }
  }
  FPresentsWait = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FPresentsWait};
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtBackend::WaitForEvents(int TimeoutMs) {
  CrossProcess::WritePending();  // windows a batch kept back are findable while the thread waits
  TGuardPause Pause;
  // With no event loop of Qt's own running, deferred deletes only happen here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (WarmKeysWanted && SendWarmKeysWhenAnswered(QGuiApplication::focusWindow())) {
    WarmKeysWanted = false;
  }
  PresentDeferred();
  // Until the keyboard map is in, the loop looks again every millisecond or two.
  if (WarmKeysWanted && (TimeoutMs < 0 || TimeoutMs > KeyMapLookMs)) {
    TimeoutMs = KeyMapLookMs;
  }
  if (TimeoutMs >= 0) {
    FWakeTimer.start(TimeoutMs);
  }
  FWaiting = true;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  FWaiting = false;
  FWakeTimer.stop();
  DeleteRetiredHosts();
}

void TQtBackend::WakeUp() {
  if (auto* App = QCoreApplication::instance()) {
    if (auto* D = QAbstractEventDispatcher::instance(App->thread())) {
      D->wakeUp();
    }
  }
}

TRect TQtBackend::ScreenRect() {
  if (auto* S = QGuiApplication::primaryScreen()) {
    QRect R = S->availableGeometry();
    return Rect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height());
  }
  return Rect(0, 0, 800, 600);
}

void TQtBackend::FocusChanged(HWND Wnd) {
  // Qt's focus follows the layer's onto native widgets (they show a caret, take input-method text) and leaves
  // them when the layer's focus moves to a window that draws itself.
  if (TNativeControl* N = NativeControlOf(Wnd); N && N->Widget()) {
    // A move by the keyboard (Tab, an arrow, Alt with a letter) is given as one, so that buttons and boxes draw
    // their focus rectangle from then on, as the platform's do once the keyboard is used.
    const bool Keyboard = GetKeyState(VK_TAB) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_LEFT) < 0 ||
                          GetKeyState(VK_RIGHT) < 0 || GetKeyState(VK_UP) < 0 || GetKeyState(VK_DOWN) < 0;
    if (Keyboard) {
      N->Widget()->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    N->Widget()->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (QWidget* F = QApplication::focusWidget(); F && !dynamic_cast<THostWidget*>(F)) {
    if (HostAbove(F)) {
      F->clearFocus();
    }
  }
}

void TQtBackend::AdoptNativeWidget(HWND Wnd) {
  TNativeControl* N = NativeControlOf(Wnd);
  THostWidget* H = HostOf(Wnd);
  if (!N || !N->Widget() || !H) {
    return;
  }
  QWidget* W = N->Widget();
  auto R = Find(Wnd);
  if (!R) {
    return;
  }
  if (W->parentWidget() != H) {
    W->setParent(H);
  }
  // The widget covers the client area; the layer draws the frame around it.
  W->setGeometry(R->Client.Left - R->Window.Left, R->Client.Top - R->Window.Top, R->Client.Width(),
                 R->Client.Height());
  W->show();
}

bool TQtBackend::SaveWindowImage(HWND Wnd, const std::string& FileName) {
  THostWidget* H = HostOf(Wnd);
  if (!H) {
    return false;
  }
  ++GrabbingHosts;
  const QPixmap Picture = H->grab();
  --GrabbingHosts;
  return Picture.save(QString::fromStdString(FileName), "PNG");
}

std::vector<std::string> TQtBackend::FontFamilies() {
  std::vector<std::string> Out;
  for (const QString& F : QFontDatabase::families()) {
    Out.push_back(To1252(F));
  }
  return Out;
}

THostWidget* TQtBackend::HostOf(HWND Wnd) const {
  auto It = FHosts.find(Wnd);
  return It == FHosts.end() ? nullptr : It->second;
}

bool TQtBackend::HasTaskbarEntry(HWND Wnd) const {
  auto R = Find(Wnd);
  if (!R || R->Parent) {
    return false;
  }
  if (R->ExStyle & WS_EX_APPWINDOW) {
    return true;
  }
  if (R->ExStyle & WS_EX_TOOLWINDOW) {
    return false;
  }
  // The class library's forms are owned by the application's window, which the desktop never shows: the entry
  // that window would have is theirs. A window owned by the desktop window (no owner here) or by a window on
  // screen has none.
  auto Owner = R->Owner ? Find(R->Owner) : nullptr;
  return Owner && !Owner->Dead && !(Owner->Style & WS_VISIBLE) && HostOf(R->Owner) == nullptr;
}

QIcon TQtBackend::IconOf(HICON Icon) {
  int W = 0;
  int H = 0;
  std::vector<std::uint32_t> Argb;
  if (Icon == 0 || !Gdi::IconPixels(Icon, W, H, Argb) || W <= 0 || H <= 0) {
    return QIcon();
  }
  QImage Image(W, H, QImage::Format_ARGB32);
  for (int Y = 0; Y < H; ++Y) {
    std::memcpy(Image.scanLine(Y), Argb.data() + static_cast<std::size_t>(Y) * W, static_cast<std::size_t>(W) * 4);
  }
  return QIcon(QPixmap::fromImage(Image));
}

void TQtBackend::ApplyWindowIcon(HWND Wnd) {
  auto R = Find(Wnd);
  THostWidget* H = HostOf(Wnd);
  if (!R || !H || !H->isWindow()) {
    return;
  }
  const HICON Own = R->BigIcon ? R->BigIcon : R->SmallIcon;
  // A null icon gives the widget the application's icon back.
  H->setWindowIcon(IconOf(Own));
}

bool TQtBackend::DesktopPlacement(HWND Wnd, TRect& Placed, bool& Maximized, bool& Minimized) {
  THostWidget* H = HostOf(Wnd);
  if (!H || !H->isWindow() || !H->isVisible()) {
    return false;
  }
  const QRect G = H->geometry();
  Placed = Rect(G.left(), G.top(), G.left() + G.width(), G.top() + G.height());
  Maximized = H->isMaximized();
  Minimized = H->isMinimized();
  // The layer is about to take the desktop's own state: mirroring it back would undo a newer change the desktop
  // made meanwhile (a restore that came while the window took the maximize).
  H->LayerMaximized = Maximized || (Minimized && H->LayerMaximized);
  return true;
}

void TQtBackend::ApplicationIconChanged(HICON Icon) { QApplication::setWindowIcon(IconOf(Icon)); }

bool TQtBackend::PrepareBrowserEngine() {
  FBrowserEngine = true;
  // The engine draws with contexts that share with one context of the application's, which must be there before
  // its library loads. Made here rather than with the application, as most runs never show a browser and making
  // it loads the system's whole OpenGL stack. A context that cannot be made is handed over all the same: the
  // engine then draws without OpenGL.
  if (!QOpenGLContext::globalShareContext()) {
    FShareContext = std::make_unique<QOpenGLContext>();
    FShareContext->create();
    qt_gl_set_global_share_context(FShareContext.get());
    // The engine's views look at the attribute as they draw. Qt warns that it is late, which is meant for the
    // context above, made here on purpose: that one warning is not shown.
    static QtMessageHandler Previous = nullptr;
    Previous = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
      if (Previous && !Text.contains(QLatin1String("AA_ShareOpenGLContexts"))) {
        Previous(Type, Context, Text);
      }
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(Previous);
  }
  return true;
}

void TQtBackend::End() {
  // What the program copied stays pasteable in other programs after it has ended, where the desktop runs a
  // clipboard manager. The toolkit hands its clipboard over only as its application object goes, which most runs
  // keep to the process's end: the program hands it over itself, whichever way it ends (its menu, the window's
  // close, a termination signal), while it still serves its copies.
  (void)QtClipboard::HandOverToManager();
  // The browser engine's threads (its compositor, its drawing and its input and output) stop only with the
  // application object; left running while the exit handlers free what they use, they corrupt the heap. A run that
  // never prepared the engine keeps the application object to the process's end, as it always did.
  if (!FBrowserEngine || !FOwnApp) {
    return;
  }
  FOwnApp->removeEventFilter(FFilter.get());
  FOwnApp.reset();
}

void TQtBackend::MakeTopLevel(HWND Wnd, THostWidget* H) {
  auto R = Find(Wnd);
  if (!R) {
    return;
  }
  // Frameless whatever else it is: the program draws its windows' frames and captions itself.
  Qt::WindowFlags F = Qt::Window | Qt::FramelessWindowHint;
  // A tool window gets no taskbar entry, and neither does an owned one without WS_EX_APPWINDOW (desktops list
  // no utility windows).
  if ((R->ExStyle & WS_EX_TOOLWINDOW) || !HasTaskbarEntry(Wnd)) {
    F |= Qt::Tool;
  }
  if (R->ExStyle & WS_EX_TOPMOST) {
    F |= Qt::WindowStaysOnTopHint;
  }
  if (R->ExStyle & WS_EX_NOACTIVATE) {
    F |= Qt::WindowDoesNotAcceptFocus;
  }
  H->setAttribute(Qt::WA_ShowWithoutActivating, (R->ExStyle & WS_EX_NOACTIVATE) != 0);
  // Layered windows with WS_EX_TRANSPARENT (drag images) let the mouse through to the windows beneath.
  if ((R->ExStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) {
    F |= Qt::WindowTransparentForInput;
  }
  H->setParent(nullptr, F);
  AskX11TitleAtoms();
  H->SetTitle(FromAnsi(R->Text));
  if (R->BigIcon || R->SmallIcon) {
    H->setWindowIcon(IconOf(R->BigIcon ? R->BigIcon : R->SmallIcon));
  }
}

THostWidget* TQtBackend::EnsureHost(HWND Wnd) {
  if (THostWidget* H = HostOf(Wnd)) {
    return H;
  }
  auto R = Find(Wnd);
  if (!R || R->Dead || R->MessageOnly) {
    return nullptr;
  }
  QWidget* Parent = nullptr;
  if (R->Parent) {
    Parent = EnsureHost(R->Parent);
    if (!Parent) {
      return nullptr;
    }
  }
  auto* H = new THostWidget(Wnd, Parent);
  if (!Parent) {
    MakeTopLevel(Wnd, H);
  }
  FHosts[Wnd] = H;
  PlaceHost(Wnd, H);
  AdoptNativeWidget(Wnd);
  if (R->Parent) {
    Restack(R->Parent);
  }
  return H;
}

namespace {

// Whether the desktop stacks top-level windows (the offscreen platform keeps no stacking and says so for each
// raise).
bool DesktopStacksWindows() {
  static const bool Stacks = QGuiApplication::platformName() != QLatin1String("offscreen");
  return Stacks;
}

}  // namespace

void TQtBackend::PlaceHost(HWND Wnd, THostWidget* H) {
  auto R = Find(Wnd);
  if (!R) {
    return;
  }
  QWidget* WantParent = nullptr;
  if (R->Parent) {
    WantParent = EnsureHost(R->Parent);
  }
  // A host left without a parent when its parent's host went (DropHost) is no window of the desktop yet.
  const bool NoTopLevelYet = !WantParent && !(H->isWindow() && H->windowFlags().testFlag(Qt::FramelessWindowHint));
  if (H->parentWidget() != WantParent || NoTopLevelYet) {
    bool WasVisible = R->Style & WS_VISIBLE;
    if (WantParent) {
      H->setParent(WantParent, Qt::Widget);
    } else {
      MakeTopLevel(Wnd, H);
    }
    H->setVisible(WasVisible);
  }
  TRect G = R->Window;
  if (auto P = Find(R->Parent)) {
    // Child windows are placed in their parent's client area; the parent's host covers its whole window.
    G = Rect(G.Left + P->Client.Left - P->Window.Left, G.Top + P->Client.Top - P->Window.Top,
             G.Right + P->Client.Left - P->Window.Left, G.Bottom + P->Client.Top - P->Window.Top);
  }
  // An iconified top-level window keeps its place on the desktop; the layer's parking rectangle is not shown.
  // A window maximized on the desktop as in the layer has the size the desktop gives it (moving or sizing it
  // would also take the state away).
  const bool DesktopSized = H->isWindow() && H->isMaximized() && (R->Style & WS_MAXIMIZE);
  // A window the layer maximized before the desktop did (one shown maximized at once) is put at its normal bounds
  // for the desktop to maximize from: the desktop gives a restored window back the bounds it had before, and
  // would otherwise restore it to the maximized rectangle.
  if (H->isWindow() && !DesktopSized && (R->Style & WS_MAXIMIZE) && !(R->Style & WS_MINIMIZE) &&
      DesktopStacksWindows() && R->Normal.Right > R->Normal.Left && R->Normal.Bottom > R->Normal.Top) {
    G = R->Normal;
  }
  if (R->Parent || (!(R->Style & WS_MINIMIZE) && !DesktopSized)) {
    const QRect Want(G.Left, G.Top, G.Width(), G.Height());
    if (H->isWindow() && H->geometry() != Want) {
      H->GeometryRequested(Want);
    }
    H->setGeometry(Want);
  }
  if (NativeControlOf(Wnd)) {
    AdoptNativeWidget(Wnd);
  }
}

void TQtBackend::Restack(HWND Parent) {
  // Top-level windows are stacked on the desktop as in the layer's list, topmost last raised.
  if (!Parent && !DesktopStacksWindows()) {
    return;
  }
  auto Children = Parent ? ChildrenOf(Parent) : TopLevelWindows();
  for (auto It = Children.rbegin(); It != Children.rend(); ++It) {
    if (THostWidget* H = HostOf(*It)) {
      H->raise();
    }
  }
}

// The layer's own maximizing and restoring reach the desktop, so that its frame and shortcuts know the state; only
// the layer's changes are mirrored, never the desktop's own before the window has taken them.
static void MirrorMaximized(const PWindowRec& R, THostWidget* H) {
  // A window minimized from maximized comes back maximized: the desktop keeps it maximized while it is iconified.
  const bool Maximized = (R->Style & WS_MAXIMIZE) != 0 || ((R->Style & WS_MINIMIZE) && R->RestoreMaximized);
  if (!H->isWindow() || !(R->Style & WS_VISIBLE) || Maximized == H->LayerMaximized) {
    return;
  }
  H->LayerMaximized = Maximized;
  if (DesktopStacksWindows() && Maximized != H->isMaximized()) {
    H->setWindowState(Maximized ? (H->windowState() | Qt::WindowMaximized) : (H->windowState() & ~Qt::WindowMaximized));
  }
}

void TQtBackend::Sync(HWND Wnd, bool Recurse) {
  auto R = Find(Wnd);
  if (!R || R->Dead || R->MessageOnly) {
    return;
  }
  THostWidget* H = HostOf(Wnd);
  if (!H) {
    if (!IsWindowVisible(Wnd)) {
      return;
    }
    H = EnsureHost(Wnd);
    if (!H) {
      return;
    }
  } else {
    MirrorMaximized(R, H);
    PlaceHost(Wnd, H);
  }
  if (H->isWindow() && (R->Style & WS_VISIBLE)) {
    // A window owned by a window on the desktop stays in front of it, as the desktop keeps a transient window
    // in front of the one it is transient for (and iconifies it with it).
    THostWidget* OwnerHost = R->Owner ? HostOf(R->Owner) : nullptr;
    QWindow* Want = OwnerHost && OwnerHost->isWindow() ? OwnerHost->windowHandle() : nullptr;
    (void)H->winId();
    if (QWindow* W = H->windowHandle(); W && W->transientParent() != Want) {
      W->setTransientParent(Want);
    }
    if (!H->isVisible()) {
      H->PrepareStore();
    }
  }
  H->setVisible(R->Style & WS_VISIBLE);
  if (H->isWindow() && (R->Style & WS_VISIBLE)) {
    // SW_MINIMIZE iconifies the window on the desktop; a restore in the layer shows it again. Only the layer's own
    // changes go to the desktop: one the desktop made, which the layer has not taken yet, stays.
    const bool Minimized = (R->Style & WS_MINIMIZE) != 0;
    if (Minimized != H->LayerMinimized && Minimized != H->isMinimized()) {
      H->setWindowState(Minimized ? (H->windowState() | Qt::WindowMinimized)
                                  : (H->windowState() & ~Qt::WindowMinimized));
    }
    H->LayerMinimized = Minimized;
    MirrorMaximized(R, H);
  }
  if (Recurse) {
    for (HWND C : ChildrenOf(Wnd)) {
      Sync(C, true);
    }
  }
}

void TQtBackend::DropHost(HWND Wnd) {
  auto It = FHosts.find(Wnd);
  if (It == FHosts.end()) {
    return;
  }
  THostWidget* H = It->second;
  FHosts.erase(It);
  // The native widget belongs to the window's toolkit half, which outlives the host by a message or two.
  if (TNativeControl* N = NativeControlOf(Wnd); N && N->Widget() && N->Widget()->parentWidget() == H) {
    N->Widget()->hide();
    N->Widget()->setParent(nullptr);
  }
  // Hosts of children still alive (re-parented elsewhere later) must not die with this one.
  for (QObject* C : H->children()) {
    if (auto* CH = dynamic_cast<THostWidget*>(C)) {
      CH->setParent(nullptr);
      CH->hide();
    }
  }
  // A top-level window the desktop has (it was shown) on X11 is hidden now, which waits for no reply, and deleted
  // once the loop has waited.
  if (H->isWindow() && H->internalWinId() != 0 && X11Connection() != nullptr) {
    H->hide();
    H->Retire();
    FRetiredHosts.push_back(H);
    return;
  }
  delete H;
}

void TQtBackend::DeleteRetiredHosts() {
  // Taken first: a host's deletion may send events that reach the backend again.
  std::vector<THostWidget*> Retired;
  Retired.swap(FRetiredHosts);
  for (THostWidget* H : Retired) {
    delete H;
  }
}

void TQtBackend::WindowChanged(HWND Wnd, TWindowChange What) {
  switch (What) {
    case TWindowChange::Created:
    case TWindowChange::Enabled:
      break;
    case TWindowChange::Destroyed:
      DropHost(Wnd);
      break;
    case TWindowChange::Visibility:
    case TWindowChange::Parent:
    case TWindowChange::Geometry:
      Sync(Wnd, true);
      if (THostWidget* H = HostOf(Wnd)) {
        ApplyWindowShape(H);
      }
      if (What == TWindowChange::Parent) {
        if (auto R = Find(Wnd)) {
          Restack(R->Parent);
        }
      }
      break;
    case TWindowChange::ZOrder:
      if (auto R = Find(Wnd)) {
        Restack(R->Parent);
      }
      break;
    case TWindowChange::Text:
      if (THostWidget* H = HostOf(Wnd); H && H->isWindow()) {
        if (auto R = Find(Wnd)) {
          H->SetTitle(FromAnsi(R->Text));
        }
      }
      break;
    case TWindowChange::Icon: ApplyWindowIcon(Wnd); break;
    case TWindowChange::Activated:
      // A window the desktop holds iconified is not asked for: the window manager would show it again, undoing the
      // user's minimize (the layer's restore shows it on the desktop before it activates it).
      if (THostWidget* H = HostOf(Wnd); H && H->isWindow() && H->isVisible() && !H->isMinimized()) {
        if (DesktopStacksWindows()) {
          H->raise();
        }
        FLayerActivatedAt = std::chrono::steady_clock::now();
        if (QApplication::activeWindow() != H) {
          FActivationAsked = Wnd;
          FActivationAskedAt = FLayerActivatedAt;
        }
        H->activateWindow();
        // The window took the focus while it was activated, before the desktop made it active: once Qt has
        // taken the activation, its focus follows the layer's again, so that a native control shows it has it.
        QTimer::singleShot(0, H, [this, Wnd] {
          if (HWND F = GetFocus(); F && (F == Wnd || IsChild(Wnd, F))) {
            FocusChanged(F);
          }
        });
      }
      break;
    case TWindowChange::Invalidated:
      // A window that draws into its image shows what its paint draws when the paint ends: asking the toolkit
      // for the invalid part now as well would only repeat that request. Until it has drawn, the host shows the
      // invalid part again.
      if (THostWidget* H = HostOf(Wnd); H && !Gdi::ExistingBackingImage(Wnd)) {
        if (auto R = Find(Wnd); R && R->NeedsPaint) {
          const int X = R->Client.Left - R->Window.Left + R->Invalid.Left;
          const int Y = R->Client.Top - R->Window.Top + R->Invalid.Top;
          H->update(QRect(X, Y, R->Invalid.Width(), R->Invalid.Height()));
        } else {
          H->update();
        }
      }
      break;
  }
}

namespace {

TWindowBackend* CreateQtBackend() { return new TQtBackend; }

struct TRegistration {
  TRegistration() { RegisterWindowBackendFactory(&CreateQtBackend); }
} Registration;

}  // namespace
