// The pattern Replace All benchmark's peer: a minimal QPlainTextEdit editor (shown, word wrap on, as such an editor
// starts) that replaces every match of a regular expression, case ignored, in one edit block, then undoes and
// redoes it. Arguments: the page (UTF-8), the expression, the replacement. Prints "<replace ms> <undo ms> <count>
// <redo ms>" on one line.
#include "ReplacePeerRun.h"

#include <QRegularExpression>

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
  const QRegularExpression Find(QString::fromUtf8(argv[2]), QRegularExpression::CaseInsensitiveOption);
  const QString With = QString::fromUtf8(argv[3]);
  const ReplacePeer::TTimes T = ReplacePeer::ReplaceAllUndoRedo(Edit.document(), Find, With);
  std::printf("%.3f %.3f %d %.3f\n", T.ReplaceMs, T.UndoMs, T.Count, T.RedoMs);
  return 0;
}
