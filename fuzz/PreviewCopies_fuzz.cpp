// Fuzz target: the record of the preview copies, read at start. Any text reads without a crash, every entry read
// names an absolute path of a preview copy, and the entries read write back to a text that reads the same.
#include "mainwindow/Previewcopies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const auto Entries = PreviewCopies::Parse(Text);
  for (const auto& E : Entries) {
    if (E.Path.empty() || E.Path[0] != '/' || !PreviewCopies::IsCopyName(E.Path) || E.Process < 0 || E.Time < 0 ||
        E.Size < 0) {
      std::abort();
    }
  }
  const auto Again = PreviewCopies::Parse(PreviewCopies::Format(Entries));
  if (Again.size() != Entries.size()) {
    std::abort();
  }
  for (std::size_t I = 0; I < Again.size(); ++I) {
    if (Again[I].Path != Entries[I].Path || Again[I].Time != Entries[I].Time) {
      std::abort();
    }
  }
  // The base goes into any page without a crash.
  (void)PreviewCopies::WithBase(Text, "http://x.example/");
  return 0;
}
