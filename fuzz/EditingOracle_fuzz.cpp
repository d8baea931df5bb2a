// Find and replace against the oracle's reference: the input picks the seeds of generated cases (a text, a search,
// a replacement, a scope, a direction, the answers), each run in an editor window through its own commands, the
// result compared with the reference, Find Again after it, and undo and redo back to the exact bytes.
#include "editor/Easyeditor.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "tests/editor/EditingOracle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TEasyEdit* Edit = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    auto* Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(20, 20, 720, 520);
    auto* E = new TEasyEdit(Form);
    E->SetParent(Form);
    E->SetBounds(0, 0, 600, 400);
    TCustomEasyEditSource* Source = E->GetEditSource();
    TEasySourceOptions O = Source->Options();
    O.Include(srLeaveTabs);
    O.Include(srLeaveTrailSpaces);
    Source->SetOptions(O);
    Form->Show();
    E->SetFocus();
    Harness::RunUntilIdle();
    return E;
  }();
  // Every four bytes are one seed.
  for (size_t I = 0; I + 4 <= Size && I < 64; I += 4) {
    const std::uint32_t Seed = static_cast<std::uint32_t>(Data[I]) | static_cast<std::uint32_t>(Data[I + 1]) << 8 |
                               static_cast<std::uint32_t>(Data[I + 2]) << 16 |
                               static_cast<std::uint32_t>(Data[I + 3]) << 24;
    const EditingOracle::TCase C = EditingOracle::Generate(Seed);
    const std::string Fault = EditingOracle::Run(Edit, C);
    if (!Fault.empty()) {
      std::fprintf(stderr, "%s\n  %s\n", EditingOracle::Describe(C).c_str(), Fault.c_str());
      std::abort();
    }
  }
  return 0;
}
