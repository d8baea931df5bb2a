// The start-up benchmark's peer: the smallest Qt Widgets program of the same kind, a main window holding a plain
// text editor, with its geometry kept in its settings as the editor keeps its layout. Once its event loop is idle
// it prints "idle" (the benchmark's stop mark), then closes, storing its settings.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>

#include <cstdio>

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
  Window.show();
  QTimer::singleShot(0, &Window, [&Window] {
    std::fputs("idle\n", stdout);
    std::fflush(stdout);
    QSettings Settings;
    Settings.setValue("Geometry", Window.saveGeometry());
    Settings.sync();
    Window.close();
  });
  return App.exec();
}
