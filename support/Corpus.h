// Where the corpus of real pages and style sheets lies, for tests and benchmarks.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The corpus folder with a trailing "/": tests/corpus in the source tree (pages and style sheets written by other
// projects, with their origins and licences in its README). A test that needs a corpus file fails when it is missing.
inline const std::string& CorpusDir() {
  static const std::string Dir = (std::filesystem::path(ZUBQ_SOURCE_DIR) / "tests" / "corpus").string() + "/";
  return Dir;
}

// A corpus file's bytes, Name relative to the corpus folder (empty when it cannot be read).
inline std::string ReadCorpusFile(const std::string& Name) {
  std::ifstream In(CorpusDir() + Name, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Lines lines taken from a corpus file again and again; Fallback (which must end in a line break) stands in for a
// file that is missing or holds no line break.
inline std::string RepeatedCorpusLines(const std::string& Name, int Lines, const std::string& Fallback) {
  std::string Seed = ReadCorpusFile(Name);
  if (Seed.find('\n') == std::string::npos) {
    Seed = Fallback;
  }
  std::string Text;
  Text.reserve(static_cast<std::size_t>(Lines) * 64);
  std::size_t Pos = 0;
  for (int Count = 0; Count < Lines;) {
    const std::size_t End = Seed.find('\n', Pos);
    if (End == std::string::npos) {
      Pos = 0;
      continue;
    }
    Text.append(Seed, Pos, End - Pos + 1);
    Pos = End + 1;
    ++Count;
  }
  return Text;
}

// Three corpus style sheets one after another (rustdoc, node and book styles), or one short sheet when none can be
// read: the seed of the benchmarks' long lines.
inline std::string CorpusStyleSheets() {
  std::string Seed;
  for (const char* F : {"rustdoc.css", "node-style.css", "book-general.css"}) {
    Seed += ReadCorpusFile(std::string("css/") + F);
  }
  if (Seed.empty()) {
    Seed = "body{margin:0;padding:0}a:hover{color:#fff;background:url(x.png)}.note{font:12px/1.5 sans-serif}";
  }
  return Seed;
}

// About Bytes of a real page's lines (no line ends): the head of the corpus page (valgrind-cg-manual.html unless
// named), its body repeated, and its end.
inline std::vector<std::string> RealPageLines(std::size_t Bytes,
                                              const std::string& Page = "html/valgrind-cg-manual.html") {
  std::ifstream F(CorpusDir() + Page);
  std::vector<std::string> All;
  std::string L;
  while (std::getline(F, L)) {
    if (!L.empty() && L.back() == '\r') {
      L.pop_back();
    }
    All.push_back(L);
  }
  std::size_t BodyStart = 0;
  std::size_t BodyEnd = All.size();
  for (std::size_t I = 0; I < All.size(); ++I) {
    if (BodyStart == 0 && All[I].find("<body") != std::string::npos) {
      BodyStart = I + 1;
    }
    if (All[I].find("</body>") != std::string::npos) {
      BodyEnd = I;
    }
  }
  std::vector<std::string> Out(All.begin(), All.begin() + static_cast<long>(BodyStart));
  std::size_t Size = 0;
  while (Size < Bytes && BodyEnd > BodyStart) {
    for (std::size_t I = BodyStart; I < BodyEnd; ++I) {
      Out.push_back(All[I]);
      Size += All[I].size() + 1;
    }
  }
  Out.insert(Out.end(), All.begin() + static_cast<long>(BodyEnd), All.end());
  return Out;
}
