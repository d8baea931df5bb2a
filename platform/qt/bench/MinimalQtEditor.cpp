// The whole-program benchmark's peer: the smallest editor of its kind, a main window holding a plain text editor
// that opens the file named first (UTF-8 when it reads as such, else code page 1252) with the caret on the line
// named second (1 when none). Once the page is shown and the event loop is idle it prints "ready" (the benchmark's
// mark); the benchmark types into it and closes it.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setCursorFlashTime(0);  // no caret blink: the benchmark tells idle from the processor time
  QMainWindow Window;
  Window.setWindowTitle("Minimal Qt Editor");
  auto* Edit = new QPlainTextEdit(&Window);
  Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  Window.setCentralWidget(Edit);
  Window.resize(1000, 700);
  if (argc > 1) {
    QFile File(QString::fromLocal8Bit(argv[1]));
    if (!File.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot open %s\n", argv[1]);
      return 1;
    }
    const QByteArray Bytes = File.readAll();
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8.decode(Bytes);
    if (Utf8.hasError()) {
      QStringDecoder Latin(QStringDecoder::Latin1);
      Text = Latin.decode(Bytes);
    }
    Edit->setPlainText(Text);
    const int Line = argc > 2 ? std::atoi(argv[2]) : 1;
    QTextCursor Cursor(Edit->document()->findBlockByNumber(Line > 0 ? Line - 1 : 0));
    Edit->setTextCursor(Cursor);
    Edit->centerCursor();
  }
  Window.show();
  Window.activateWindow();
  Edit->setFocus();
  QTimer::singleShot(0, &Window, [] {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
  });
  return App.exec();
}
