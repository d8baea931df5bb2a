// The Replace All benchmark's peer: a minimal QPlainTextEdit editor (shown, word wrap on, as such an editor starts)
// that goes through every match of a text in any case with Find Next, replaces every match in one edit block, then
// undoes and redoes it. Arguments: the page (UTF-8), the text to find, the replacement. Prints "<replace ms>
// <undo ms> <count> <redo ms> <find next ms> <found>" on one line.
#include "ReplacePeerRun.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    return 2;
  }
  QApplication App(argc, argv);
  QPlainTextEdit Edit;
  if (!ReplacePeer::OpenPage(Edit, argv[1])) {
    return 1;
  }
  const QString Find = QString::fromUtf8(argv[2]);
  const QString With = QString::fromUtf8(argv[3]);

  QElapsedTimer Timer;
  Timer.start();
  int Hits = 0;
  while (Edit.find(Find)) {
    ++Hits;
  }
  QApplication::processEvents();
  const double FindNextMs = ReplacePeer::MillisecondsOf(Timer);
  Edit.moveCursor(QTextCursor::Start);
  QApplication::processEvents();

  const ReplacePeer::TTimes T = ReplacePeer::ReplaceAllUndoRedo(Edit.document(), Find, With);
  std::printf("%.3f %.3f %d %.3f %.3f %d\n", T.ReplaceMs, T.UndoMs, T.Count, T.RedoMs, FindNextMs, Hits);
  return 0;
}
