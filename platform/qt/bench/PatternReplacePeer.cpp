// The pattern Replace All benchmark's peer: a minimal QPlainTextEdit editor (shown, word wrap on, as such an editor
// starts) that replaces every match of a regular expression, case ignored, in one edit block, then undoes and
// redoes it. Arguments: the page (UTF-8), the expression, the replacement. Prints "<replace ms> <undo ms> <count>
// <redo ms>" on one line.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    return 2;
  }
  QApplication App(argc, argv);
  QFile File(QString::fromLocal8Bit(argv[1]));
  if (!File.open(QIODevice::ReadOnly)) {
    return 1;
  }
  QPlainTextEdit Edit;
  Edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Edit.resize(1000, 800);
  Edit.setPlainText(QString::fromUtf8(File.readAll()));
  Edit.show();
  QApplication::processEvents();
  const QRegularExpression Find(QString::fromUtf8(argv[2]), QRegularExpression::CaseInsensitiveOption);
  const QString With = QString::fromUtf8(argv[3]);
  QTextDocument* Doc = Edit.document();

  QElapsedTimer Timer;
  Timer.start();
  int Count = 0;
  QTextCursor Edits(Doc);
  Edits.beginEditBlock();
  QTextCursor Found = Doc->find(Find, 0);
  while (!Found.isNull()) {
    Found.insertText(With);
    ++Count;
    Found = Doc->find(Find, Found);
  }
  Edits.endEditBlock();
  QApplication::processEvents();
  const double ReplaceMs = static_cast<double>(Timer.nsecsElapsed()) / 1e6;

  Timer.restart();
  Doc->undo();
  QApplication::processEvents();
  const double UndoMs = static_cast<double>(Timer.nsecsElapsed()) / 1e6;

  Timer.restart();
  Doc->redo();
  QApplication::processEvents();
  const double RedoMs = static_cast<double>(Timer.nsecsElapsed()) / 1e6;
  std::printf("%.3f %.3f %d %.3f\n", ReplaceMs, UndoMs, Count, RedoMs);
  return 0;
}
