// Speed of the suite's design services: the property editors of a selection of 100 buttons (goal: under 10 ms),
// the conversion of 200 layout files, half of them stale (goal: under 1 s), the start-up and shut-down of the
// design services with the standard editors (goal: under 20 ms, as it runs at every start of the program), and
// the file operation copying 1,000 small files in 10 folders (goal: within 1.5 times the plain recursive copy
// measured beside it).
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "suitebase/Fileutils.h"
#include "suitebase/Zodiractions.h"
#include "suitebase/Zodirfiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Times design-time services and file work on fixtures that it builds itself. The first three
// benchmarks and the file operation go through Start, which sets up the platform once per process,
// while the plain copy needs only the standard library. Layout files are rebuilt in untimed
// sections before every pass. The two copy benchmarks share one source tree from SmallFiles and
// the same dst folder, which each empties before it copies.
void Start() {
  static const bool Started = [] {
    // Set before the harness starts because Qt reads the variable when its application object is
    // created; the final 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Harness::Start();
    RegisterClasses({TForm::StaticClass(), TButton::StaticClass()});
    return true;
  }();
  (void)Started;
}

void BM_PropertiesOf100Buttons(benchmark::State& State) {
  Start();
  Zodir::InitializeZodir();
  std::unique_ptr<TForm> Form(new TForm(nullptr));
  TDesignerSelections Selection;
  for (int I = 0; I < 100; ++I) {
    auto* B = new TButton(Form.get());
    B->SetParent(Form.get());
    Selection.push_back(B);
  }
  int Editors = 0;
  for (auto _ : State) {
    // Reset on every pass, so the counter reports the editors of one pass and not a sum that grows
    // with the iterations.
    Editors = 0;
    GetComponentProperties(Selection, tkProperties, nullptr, [&](TPropertyEditor* E) {
      ++Editors;
      delete E;
    });
  }
  State.counters["editors"] = Editors;
  // Undoes the set-up in reverse: the form goes, with the buttons it owns, while the design
  // services are still running.
  Form.reset();
  Zodir::FinalizeZodir();
}
BENCHMARK(BM_PropertiesOf100Buttons)->Unit(benchmark::kMillisecond);

void BM_DesignServicesStartAndEnd(benchmark::State& State) {
  Start();
  for (auto _ : State) {
    Zodir::InitializeZodir();
    Zodir::FinalizeZodir();
  }
}
BENCHMARK(BM_DesignServicesStartAndEnd)->Unit(benchmark::kMillisecond);

void BM_Convert200LayoutFiles(benchmark::State& State) {
  namespace fs = std::filesystem;
  Start();
  Dorazori::WriteLogEvent = [](const Variant&) {};
  const fs::path Root = fs::temp_directory_path() / ("suitedesigner_bench_" + std::to_string(::getpid()));
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove_all(Root);
    // Odd numbers get the extra Gone line, so 100 of the 200 files carry it. As I % 10 has the
    // parity of I, whole folders are alike: f3 holds form3, form13 and so on, all with the line,
    // and f4 holds none.
    for (int I = 0; I < 200; ++I) {
      const fs::path Folder = Root / ("f" + std::to_string(I % 10));
      fs::create_directories(Folder);
      std::ofstream(Folder / ("form" + std::to_string(I) + ".dfm"))
          << "object Form" << I << ": TForm\n  Left = " << I << "\n  Caption = 'Form'\n"
          << (I % 2 ? "  Gone = 1\n" : "") << "  object Button1: TButton\n    Left = 8\n  end\nend\n";
    }
    State.ResumeTiming();
    Zodir::CorrectFormFiles(Root.string(), true);
  }
  // Counted after the timed loop; since each pass starts by deleting the tree, the figure belongs
  // to the last pass alone.
  int Converted = 0;
  for (const auto& E : fs::recursive_directory_iterator(Root)) {
    Converted += E.path().extension() == ".~df" ? 1 : 0;
  }
  State.counters["converted"] = Converted;
  fs::remove_all(Root);
  Dorazori::WriteLogEvent = nullptr;
}
BENCHMARK(BM_Convert200LayoutFiles)->Unit(benchmark::kMillisecond);

// 1,000 small files in 10 folders below Root/src, made once.
std::filesystem::path SmallFiles() {
  namespace fs = std::filesystem;
  static const fs::path Root = [] {
    const fs::path R = fs::temp_directory_path() / ("suitedesigner_copy_" + std::to_string(::getpid()));
    // Process numbers are reused, so a folder of this name may remain from an earlier run.
    fs::remove_all(R);
    for (int I = 0; I < 1000; ++I) {
      const fs::path Folder = R / "src" / ("d" + std::to_string(I % 10));
      fs::create_directories(Folder);
      std::ofstream(Folder / ("file" + std::to_string(I) + ".txt")) << "small file " << I << "\n";
    }
    // atexit takes a plain function, so the lambda can't capture R and builds the path again from
    // the process number. The error code keeps a failed removal from throwing out of an exit
    // handler, which would end the program abnormally.
    std::atexit([] {
      std::error_code Ignored;
      fs::remove_all(fs::temp_directory_path() / ("suitedesigner_copy_" + std::to_string(::getpid())), Ignored);
    });
    return R;
  }();
  return Root;
}

void BM_FileOperationCopies1000Files(benchmark::State& State) {
  namespace fs = std::filesystem;
  Start();
  const fs::path Root = SmallFiles();
  for (auto _ : State) {
    State.PauseTiming();
    fs::remove_all(Root / "dst");
    fs::create_directories(Root / "dst");
    State.ResumeTiming();
    Zodir::ZEZFileOperation Op(nullptr);
    Op.SourceFiles()->Add((Root / "src").string());
    Op.DestFolder = (Root / "dst").string();
    Op.Options = Zodir::TFileOperationFlags{Zodir::ffNoConfirmation, Zodir::ffNoErrorUI};
    if (!Op.Execute()) {
      // SkipWithError marks the run as failed but doesn't leave the loop, hence the break.
      State.SkipWithError("the copy failed");
      break;
    }
  }
}
BENCHMARK(BM_FileOperationCopies1000Files)->Unit(benchmark::kMillisecond);

void BM_PlainRecursiveCopyOf1000Files(benchmark::State& State) {
  namespace fs = std::filesystem;
  const fs::path Root = SmallFiles();
  for (auto _ : State) {
    State.PauseTiming();
    // With only the recursive option, fs::copy throws when a target file exists, so a second pass
    // needs an empty dst.
    fs::remove_all(Root / "dst");
    fs::create_directories(Root / "dst");
    State.ResumeTiming();
    // fs::copy puts a folder's contents straight into the target, so the src level is named here.
    fs::copy(Root / "src", Root / "dst" / "src", fs::copy_options::recursive);
  }
}
BENCHMARK(BM_PlainRecursiveCopyOf1000Files)->Unit(benchmark::kMillisecond);

}  // namespace
