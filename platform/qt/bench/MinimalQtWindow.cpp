// The start-up benchmark's peer: the smallest Qt Widgets program of the same kind, a main window holding a plain
// text editor, with its geometry kept in its settings as the editor keeps its layout. The first time its event loop
// is about to wait with the window shown, painted and put on the screen, it prints "idle" (the benchmark's stop
// mark, the point where the program under measurement writes its own), then closes, storing its settings.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Counts the paints of the window and of the widgets in it.
class TPaintCount final : public QObject {
public:
  explicit TPaintCount(QWidget& AWindow) : Window(AWindow) {}
  int Paints = 0;

protected:
  bool eventFilter(QObject* Obj, QEvent* E) override {
    if (E->type() == QEvent::Paint) {
      auto* W = qobject_cast<QWidget*>(Obj);
      if (W != nullptr && (W == &Window || Window.isAncestorOf(W))) {
        ++Paints;
      }
    }
    return false;
  }

private:
  QWidget& Window;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setOrganizationName("ZUB Quillon Bench");
  QApplication::setApplicationName("Minimal Qt Window");
  QMainWindow Window;
  Window.setWindowTitle("Minimal Qt Window");
  Window.setCentralWidget(new QPlainTextEdit(&Window));
  {
    QSettings Settings;
    if (!Window.restoreGeometry(Settings.value("Geometry").toByteArray())) {
      Window.resize(1000, 700);
    }
  }
  TPaintCount Painted(Window);
  App.installEventFilter(&Painted);
  QMetaObject::Connection Waits;
  Waits = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &Window, [&] {
        const QWindow* Native = Window.windowHandle();
        if (!Window.isVisible() || Native == nullptr || !Native->isExposed() || Painted.Paints == 0) {
          return;
        }
        QObject::disconnect(Waits);
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, &Window, [&Window] {
          QSettings Settings;
          Settings.setValue("Geometry", Window.saveGeometry());
          Settings.sync();
          Window.close();
        });
      });
  Window.show();
  return App.exec();
}
