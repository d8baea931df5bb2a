// The desktop clipboard for the program's clipboard store: text, and rich text as "text/rtf", in both directions,
// on real displays only; at the program's end its copies go to the desktop's clipboard manager.
#include "platform/qt/QtClipboard.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Whether the desktop's clipboard may have changed since the program last looked (the toolkit reports each
// change); true at the start, when the program has not looked yet.
bool Unseen = true;
bool Watching = false;
// The type that marks the desktop clipboard's contents as the store's own export; anything else the toolkit holds
// (a native edit's copy) or another program offers is taken in.
const QString StoreMark = QStringLiteral("application/x-zubquillon-store");

void Watch() {
  if (Watching) {
    return;
  }
  Watching = true;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [](QClipboard::Mode Mode) {
    if (Mode == QClipboard::Clipboard) {
      Unseen = true;
    }
  });
}

bool Active() {
  auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!App || QThread::currentThread() != App->thread()) {
    return false;  // the toolkit's clipboard is its own thread's
  }
  QString P = QGuiApplication::platformName();
  if (P == QLatin1String("offscreen") || P == QLatin1String("minimal")) {
    return false;
  }
  Watch();
  return true;
}

// The store's text is program text: code page 1252, or UTF-8 when it holds a character 1252 lacks. Other programs
// get the line breaks of the desktop's text, LF.
QString FromAnsi(const std::string& Text) {
  QString S = QString::fromStdString(AnsiOrUtf8ToUtf8(Text));
  S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return S;
}

QMimeData* Exported(const std::string& Text) {
  auto* Mime = new QMimeData();
  Mime->setText(FromAnsi(Text));
  Mime->setData(StoreMark, QByteArray());
  return Mime;
}

void Export(const std::string& Text) { QGuiApplication::clipboard()->setMimeData(Exported(Text)); }

// The desktop clipboard's text: plain text in whatever form the toolkit offers it, else the source of HTML.
QString OutsideText(const QMimeData* Mime) {
  if (Mime == nullptr) {
    return {};
  }
  if (Mime->hasText()) {
    return Mime->text();
  }
  return Mime->hasHtml() ? Mime->html() : QString();
}

xcb_atom_t InternAtom(xcb_connection_t* C, const char* Name) {
  xcb_intern_atom_reply_t* R =
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
  const xcb_atom_t A = R != nullptr ? R->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(R);
  return A;
}

// Whether no program holds the X display's clipboard: asked of the server alone. The toolkit's own answer (its
// clipboard's formats) first loads every image format plugin it has, and their libraries, to list the image types
// it could read, though an empty clipboard offers none.
bool NoOneHoldsClipboard() {
  auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (App == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
    return false;
  }
  auto* X11 = App->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* C = X11 != nullptr ? X11->connection() : nullptr;
  if (C == nullptr || xcb_connection_has_error(C) != 0) {
    return false;
  }
  static xcb_connection_t* Asked = nullptr;  // the atom is the display's: asked again on another connection
  static xcb_atom_t Clipboard = XCB_ATOM_NONE;
  if (Asked != C || Clipboard == XCB_ATOM_NONE) {
    Clipboard = InternAtom(C, "CLIPBOARD");
    Asked = C;
    if (Clipboard == XCB_ATOM_NONE) {
      return false;
    }
  }
  xcb_get_selection_owner_reply_t* Owner =
      xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, Clipboard), nullptr);
  const bool NoOne = Owner != nullptr && Owner->owner == XCB_WINDOW_NONE;
  std::free(Owner);
  return NoOne;
}

bool Import(std::string& Text) {
  QClipboard* C = QGuiApplication::clipboard();
  if (!Unseen) {
    return false;
  }
  Unseen = false;
  if (NoOneHoldsClipboard()) {
    Text.clear();  // an empty desktop clipboard: the store is left empty, as it is by a clipboard without text
    return true;
  }
  const QMimeData* Mime = C->mimeData();
  if (C->ownsClipboard() && Mime != nullptr && Mime->hasFormat(StoreMark)) {
    return false;
  }
  Text = Utf8ToAnsiOrUtf8(OutsideText(Mime).toStdString());
  return true;
}

void ExportRich(const std::string& Text, const std::string& Rtf) {
  if (Rtf.empty()) {
    Export(Text);
    return;
  }
  QMimeData* Mime = Exported(Text);
  Mime->setData(QStringLiteral("text/rtf"), QByteArray(Rtf.data(), static_cast<qsizetype>(Rtf.size())));
  QGuiApplication::clipboard()->setMimeData(Mime);
}

bool ImportRich(std::string& Text, std::string& Rtf) {
  QClipboard* C = QGuiApplication::clipboard();
  if (!Unseen) {
    return false;
  }
  if (NoOneHoldsClipboard()) {
    Unseen = false;
    Text.clear();
    Rtf.clear();
    return true;
  }
  const QMimeData* Mime = C->mimeData();
  QByteArray Rich;
  if (Mime) {
    for (const char* Type : {"text/rtf", "application/rtf"}) {
      if (Mime->hasFormat(QLatin1String(Type))) {
        Rich = Mime->data(QLatin1String(Type));
        break;
      }
    }
  }
  if (!Import(Text)) {
    return false;
  }
  Rtf.assign(Rich.constData(), static_cast<std::size_t>(Rich.size()));
  return true;
}

struct TRegistration {
  TRegistration() {
    TClipboardMirror M;
    M.Active = &Active;
    M.Export = &Export;
    M.Import = &Import;
    M.ExportRich = &ExportRich;
    M.ImportRich = &ImportRich;
    SetClipboardMirror(M);
  }
} Registration;


// What the toolkit's connection brings while the program waits for the clipboard manager: the manager's answer to
// the window that asked it (taken out here: the toolkit knows nothing of that window), and the signs that it is at
// work meanwhile, asking for the clipboard's targets and contents or taking a large one in parts.
class TManagerAnswer final : public QAbstractNativeEventFilter {
public:
  explicit TManagerAnswer(xcb_window_t Asker) : FAsker(Asker) {}
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != QByteArrayLiteral("xcb_generic_event_t")) {
      return false;
    }
    const auto* E = static_cast<const xcb_generic_event_t*>(Message);
    switch (E->response_type & 0x7f) {
      case XCB_SELECTION_NOTIFY:
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(E)->requestor == FAsker) {
          Answered = true;
          return true;
        }
        break;
      case XCB_SELECTION_REQUEST:
      case XCB_PROPERTY_NOTIFY: LastSign = std::chrono::steady_clock::now(); break;
      default: break;
    }
    return false;
  }
  bool Answered = false;
  std::chrono::steady_clock::time_point LastSign = std::chrono::steady_clock::now();

private:
  xcb_window_t FAsker;
};

}  // namespace

bool QtClipboard::HandOverToManager(THandOverWait Wait) {
  auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (App == nullptr || QThread::currentThread() != App->thread() ||
      QGuiApplication::platformName() != QLatin1String("xcb") || !QGuiApplication::clipboard()->ownsClipboard()) {
    return false;
  }
  auto* X11 = App->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* C = X11 != nullptr ? X11->connection() : nullptr;
  if (C == nullptr || xcb_connection_has_error(C) != 0) {
    return false;
  }
  const xcb_atom_t Manager = InternAtom(C, "CLIPBOARD_MANAGER");
  const xcb_atom_t SaveTargets = InternAtom(C, "SAVE_TARGETS");
  if (Manager == XCB_ATOM_NONE || SaveTargets == XCB_ATOM_NONE) {
    return false;
  }
  xcb_get_selection_owner_reply_t* Owner =
      xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, Manager), nullptr);
  const bool ManagerRuns = Owner != nullptr && Owner->owner != XCB_WINDOW_NONE;
  std::free(Owner);
  if (!ManagerRuns) {
    return false;
  }
  // The manager asks the clipboard's owner (the toolkit's window) for every target it offers and keeps them; it
  // answers the window that asked once it has them, or at once when it will not. Meanwhile the toolkit serves its
  // requests: its events are handled, the user's input is not.
  const xcb_window_t Asker = xcb_generate_id(C);
  xcb_create_window(C, XCB_COPY_FROM_PARENT, Asker, xcb_setup_roots_iterator(xcb_get_setup(C)).data->root, 0, 0, 1, 1,
                    0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  TManagerAnswer Answer(Asker);
  App->installNativeEventFilter(&Answer);
  xcb_convert_selection(C, Asker, Manager, SaveTargets, XCB_ATOM_NONE, XCB_CURRENT_TIME);
  xcb_flush(C);
  QTimer Wake;
  Wake.setSingleShot(true);
  Wake.setTimerType(Qt::PreciseTimer);
  const auto Started = std::chrono::steady_clock::now();
  while (!Answer.Answered && xcb_connection_has_error(C) == 0) {
    const auto Now = std::chrono::steady_clock::now();
    const auto Until = std::min(Answer.LastSign + Wait.Silence, Started + Wait.Limit);
    if (Now >= Until) {
      break;
    }
    Wake.start(std::chrono::ceil<std::chrono::milliseconds>(Until - Now));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
  App->removeNativeEventFilter(&Answer);
  if (xcb_connection_has_error(C) == 0) {
    xcb_destroy_window(C, Asker);
    xcb_flush(C);
  }
  return Answer.Answered;
}
