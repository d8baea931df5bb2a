// Shared by the editor targets: an editor's stored lines, and the check that undoing every change gave them back.
#pragma once

#include "editor/Easyeditor.h"
#include "editor/Easystrings.h"
#include "editor/Easyutils.h"

#include <string>
#include <vector>

namespace FuzzEditor {

// The editor's lines as stored (tab characters and all), one string per line.
inline std::vector<std::string> RawLines(const TEasyEdit& Edit) {
  std::vector<std::string> Lines;
  TEasyStrings* Strings = Edit.GetLines();
  for (int I = 0; I < Strings->Count(); ++I) {
    Lines.push_back(Strings->GetStr(I));
  }
  return Lines;
}

// True when undoing every change gave the lines back: the same lines, except that a line may have lost its
// trailing blanks (characters up to 32 other than character 1, NUL and form feed among them). The editor trims
// them from the line the caret leaves, and while the caret may go beyond the line end that trim is not recorded
// for undo; it never takes anything else.
inline bool UndoneToTheTrailingBlanks(const std::vector<std::string>& Before, const std::vector<std::string>& After) {
  if (Before.size() != After.size()) {
    return false;
  }
  for (std::size_t I = 0; I < Before.size(); ++I) {
    if (After[I] != Before[I] && After[I] != TrimRightEx(Before[I])) {
      return false;
    }
  }
  return true;
}

}  // namespace FuzzEditor
