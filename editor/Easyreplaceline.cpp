// Replace All within one line as one edit: the matches are found in the line as it is, then replaced together.
#include "editor/Easyreplaceline.h"

#include "editor/Easyeditor.h"
#include "editor/Easysettings.h"

#include <string>

int ReplaceInLineFrom = 1024;

int ReplaceRestOfLine(TCustomEasyEdit* Edit, TPoint& Next) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  TEasySearchSettings* S = SearchSettings();
  TEasyStrings* Lines = Edit->GetLines();
  const int Y = Next.Y;
  // Plain text (a pattern may read what lies before where it starts, which the replacements change) in the whole
  // text, forward, without questions; a line with a bookmark keeps its edits one by one for their undo.
  if (S->PromptOnReplace || S->FirstSearch || S->Direction != srForward || S->Scope != scGlobal || S->RegularExpr ||
      S->TextToFind.empty() || S->TextToFind.find_first_of("\r\n") != std::string::npos || Source->ReadOnly() ||
      Y < 0 || Y >= Lines->Count() || Next.X < 0 || Source->GetLineBookMark(Y) >= 0) {
    return 0;
  }
  const std::size_t Size = Lines->GetStrView(Y).size();
  if (Size < static_cast<std::size_t>(ReplaceInLineFrom) || static_cast<std::size_t>(Next.X) >= Size) {
    return 0;
  }
  const std::string With = Edit->DocumentText(S->ReplaceWith);
  TCustomEasyEditSource::TLineSpans Spans;
  std::size_t From = static_cast<std::size_t>(Next.X);
  for (;;) {
    TPoint Pos{static_cast<int>(From) + 1, Y};
    int Len = 0;
    if (!S->Search(Lines, Pos, Len, Source->Delimiters, Source->Utf8()) || Pos.Y != Y || Len <= 0 || Pos.X < 1) {
      break;
    }
    const auto At = static_cast<std::size_t>(Pos.X - 1);
    // A whole word right after a replacement is judged by the replacement's last character: the run takes it.
    if (At < From || (S->WholeWordsOnly && At == From)) {
      break;
    }
    Spans.emplace_back(At, At + static_cast<std::size_t>(Len));
    From = At + static_cast<std::size_t>(Len);
  }
  if (Spans.empty()) {
    return 0;
  }
  Source->ReplaceInLine(Y, Spans, With);
  // The line now holds the replacements: the next search starts after the last.
  std::size_t Last = Spans.back().first;
  for (std::size_t I = 0; I + 1 < Spans.size(); ++I) {
    Last = Last + With.size() - (Spans[I].second - Spans[I].first);
  }
  Next = TPoint{static_cast<int>(Last + With.size()), Y};
  return static_cast<int>(Spans.size());
}
