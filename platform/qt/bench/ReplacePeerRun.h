// What the Replace All benchmarks' peers share: a minimal QPlainTextEdit editor (shown, word wrap on, as such an
// editor starts) holding a page, and the timing of one Replace All in one edit block with its undo and redo.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace ReplacePeer {

// Fills Edit with the UTF-8 page at Path and shows it; false when the page cannot be read.
inline bool OpenPage(QPlainTextEdit& Edit, const char* Path) {
  QFile File(QString::fromLocal8Bit(Path));
  if (!File.open(QIODevice::ReadOnly)) {
    return false;
  }
  Edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Edit.resize(1000, 800);
  Edit.setPlainText(QString::fromUtf8(File.readAll()));
  Edit.show();
  QApplication::processEvents();
  return true;
}

inline double MillisecondsOf(const QElapsedTimer& Timer) { return static_cast<double>(Timer.nsecsElapsed()) / 1e6; }

struct TTimes {
  double ReplaceMs = 0;
  double UndoMs = 0;
  double RedoMs = 0;
  int Count = 0;
};

// Replaces every match of Find (a text or a regular expression, as QTextDocument::find takes them) by With in one
// edit block, then undoes and redoes it, each until the editor is idle.
template <typename TFind>
TTimes ReplaceAllUndoRedo(QTextDocument* Doc, const TFind& Find, const QString& With) {
  TTimes T;
  QElapsedTimer Timer;
  Timer.start();
  QTextCursor Edits(Doc);
  Edits.beginEditBlock();
  QTextCursor Found = Doc->find(Find, 0);
  while (!Found.isNull()) {
    Found.insertText(With);
    ++T.Count;
    Found = Doc->find(Find, Found);
  }
  Edits.endEditBlock();
  QApplication::processEvents();
  T.ReplaceMs = MillisecondsOf(Timer);

  Timer.restart();
  Doc->undo();
  QApplication::processEvents();
  T.UndoMs = MillisecondsOf(Timer);

  Timer.restart();
  Doc->redo();
  QApplication::processEvents();
  T.RedoMs = MillisecondsOf(Timer);
  return T;
}

}  // namespace ReplacePeer
