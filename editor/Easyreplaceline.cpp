// Replace All within one line as one edit: the matches are found in the line as it is, then replaced together.
#include "editor/Easyreplaceline.h"

#include "editor/Easyeditor.h"
#include "editor/Easysettings.h"

#include <algorithm>
#include <string>
#include <string_view>

int ReplaceInLineFrom = 1024;

int ReplaceRestOfLine(TCustomEasyEdit* Edit, TPoint& Next) {
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  TEasySearchSettings* S = SearchSettings();
  TEasyStrings* Lines = Edit->GetLines();
  const int Y = Next.Y;
  // Plain text (a pattern may read what lies before where it starts, which the replacements change) in the whole
  // text or a stream selection, forward, without questions.
  const bool InSelection = S->Scope == scSelectedText;
  if (S->PromptOnReplace || S->FirstSearch || S->Direction != srForward || S->RegularExpr ||
      (InSelection && (Edit->SelType != slStream || S->WholeWordsOnly)) || (!InSelection && S->Scope != scGlobal) ||
      S->TextToFind.empty() || S->TextToFind.find_first_of("\r\n") != std::string::npos || Source->ReadOnly() ||
      Y < 0 || Y >= Lines->Count() || Next.X < 0) {
    return 0;
  }
  const std::string_view Line = Lines->GetStrView(Y);
  std::size_t End = Line.size();
  if (End < static_cast<std::size_t>(ReplaceInLineFrom)) {
    return 0;
  }
  if (InSelection) {
    // The run searches the selected part of the line: a match ends in it.
    const TRect& R = Edit->SelRect;
    if (Y < R.Top || Y > R.Bottom) {
      return 0;
    }
    if (Y == R.Bottom && R.Right != EasyMaxInt) {
      // Past the line's end the selected part is padded with blanks, which the run searches too.
      if (R.Right > Source->GetRealPos(Y, static_cast<int>(Line.size()))) {
        return 0;
      }
      const int Right = Source->NeedTabs() ? Source->TabStopList()->PosToRealPos(Line, R.Right) : R.Right;
      End = std::min(End, static_cast<std::size_t>(std::max(Right, 0)));
    }
  }
  if (static_cast<std::size_t>(Next.X) >= End) {
    return 0;
  }
  const std::string With = Edit->DocumentText(S->ReplaceWith);
  if (With.find_first_of("\r\n") != std::string::npos) {
    return 0;
  }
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
    if (At < From || At + static_cast<std::size_t>(Len) > End || (S->WholeWordsOnly && At == From)) {
      break;
    }
    Spans.emplace_back(At, At + static_cast<std::size_t>(Len));
    From = At + static_cast<std::size_t>(Len);
  }
  if (Spans.empty()) {
    return 0;
  }
  const int After = Source->ReplaceInLine(Y, Spans, With);
  if (After < 0) {
    return 0;
  }
  // The line now holds the replacements: the next search starts after the last.
  Next = TPoint{After, Y};
  return static_cast<int>(Spans.size());
}
