// What the main window's benchmarks start from: private folders for the process, the root object after a first
// start (settings stored and loaded, the engine bound, the shared text stores made) and the main window with its
// message window made as the program makes them. A benchmark that includes this links the main window's library
// and the layer's harness (it includes platform/controls/TestHarness.h itself).
#pragma once

#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Quickeditmainform.h"
#include "support/Corpus.h"

#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"
#include "platform/win/RegistryStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace BenchSupport {

// A private folder under /tmp with registry/, temp/, runtime/ and files/, whose first three the process uses
// (ZUBQ_REGISTRY_DIR, ZUBQ_TEMP, XDG_RUNTIME_DIR); the harness is started. The folder goes at its end.
struct TBenchFolders {
  std::string Dir;

  explicit TBenchFolders(const std::string& Name) {
    std::string Template = "/tmp/zubq-" + Name + "-bench-XXXXXX";
    Dir = mkdtemp(Template.data()) != nullptr ? Template : "/tmp/zubq-" + Name + "-bench";
    for (const char* Sub : {"/registry", "/temp", "/runtime", "/files"}) {
      std::filesystem::create_directories(Dir + Sub);
    }
    std::filesystem::permissions(Dir + "/runtime", std::filesystem::perms::owner_all);
    setenv("ZUBQ_REGISTRY_DIR", (Dir + "/registry").c_str(), 1);
    setenv("ZUBQ_TEMP", (Dir + "/temp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Dir + "/runtime").c_str(), 1);
    RegistryResetForTests();
    Harness::Start();
  }
  ~TBenchFolders() {
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
  }
  TBenchFolders(const TBenchFolders&) = delete;
  TBenchFolders& operator=(const TBenchFolders&) = delete;

  // The path of a file in files/ holding a corpus page repeated to Lines lines, written on the first call.
  std::string CorpusFile(const std::string& Name, int Lines) const {
    const std::string Path = Dir + "/files/" + Name;
    if (!std::filesystem::exists(Path)) {
      std::ofstream(Path, std::ios::binary)
          << RepeatedCorpusLines("html/FAQ.html", Lines, "<p class=\"x\">Ordinary text of a document.</p>\n");
    }
    return Path;
  }
};

// The root object as the program's start makes it: the first start writes the settings store, the engine is bound
// (a missing engine only makes validation do nothing) and the shared text stores are made.
inline std::unique_ptr<prgclass> StartedRoot() {
  auto Root = std::make_unique<prgclass>();
  (void)LoadSettings();
  (void)Root->volatileState->LoadValidatorLibrary(0, 0);
  (void)Root->volatileState->CreateSharedSources(SHARED_SOURCES_CREATE);  // always 0
  return Root;
}

// The main window and its message window over private folders and a started root object; every question gets its
// default answer at once. Made once per process (through a function's static) and left to the process's end.
struct TMainWindowSetting {
  TBenchFolders Folders;
  TScriptedDialogs Dialogs;
  TScopedDialogService DialogScope{Dialogs};
  std::unique_ptr<prgclass> Root;
  TZUBQEForm* Form = nullptr;
  TZUBEditorMessageWindow* MessageWindow = nullptr;

  explicit TMainWindowSetting(const std::string& Name) : Folders(Name), Root(StartedRoot()) {
    Application->CreateForm(Form);
    Application->CreateForm(MessageWindow);
  }
  TMainWindowSetting(const TMainWindowSetting&) = delete;
  TMainWindowSetting& operator=(const TMainWindowSetting&) = delete;

  const std::string& Dir() const { return Folders.Dir; }
};

}  // namespace BenchSupport
