// The desktop clipboard for the program's clipboard store: text, and rich text as "text/rtf", in both directions,
// on real displays only.
#include "platform/rtl/CodePage.h"
#include "platform/win/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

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

bool Import(std::string& Text) {
  QClipboard* C = QGuiApplication::clipboard();
  if (!Unseen) {
    return false;
  }
  Unseen = false;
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

}  // namespace
