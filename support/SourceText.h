// Long C++ documents for tests and benchmarks, made from a source of this tree.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// The code editor's view source repeated to Lines lines, each ended by a line feed (a fixed line of code when the
// source cannot be read).
inline std::string RepeatedCppSource(int Lines) {
  std::ifstream In(std::string(ZUBQ_SOURCE_DIR) + "/codeeditor/Vuvudiview.cpp");
  std::vector<std::string> Source;
  std::string Line;
  while (std::getline(In, Line)) {
    Source.push_back(Line);
  }
  if (Source.empty()) {
    Source.push_back("int Value = Compute(1, \"text\"); // a comment");
  }
  std::string Text;
  Text.reserve(static_cast<std::size_t>(Lines) * 48);
  for (int I = 0; I < Lines; ++I) {
    Text += Source[static_cast<std::size_t>(I) % Source.size()];
    Text += '\n';
  }
  return Text;
}
