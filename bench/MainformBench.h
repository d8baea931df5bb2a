// The main window in this process as a first start makes it, for the benchmarks that time what it does with a
// page: a private registry, temporary and files folder (removed at the end), every question answered with its
// default at once, the engine loaded and the shared sources made; and this process's memory as Linux counts it.
#pragma once

#include "core/Prgclass.h"
#include "core/Settings.h"
#include "core/Volatileclass.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Quickeditmainform.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace MainformBench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point A, Clock::time_point B) {
  return std::chrono::duration<double>(B - A).count();
}

// A size of /proc/self/status in bytes ("VmRSS:", "VmHWM:").
inline double StatusBytes(const char* Key) {
  double Kb = 0;
  if (FILE* F = std::fopen("/proc/self/status", "r")) {
    char Line[256];
    while (std::fgets(Line, sizeof Line, F) != nullptr) {
      if (std::strncmp(Line, Key, std::strlen(Key)) == 0) {
        Kb = std::atof(Line + std::strlen(Key));
      }
    }
    std::fclose(F);
  }
  return Kb * 1024;
}

// Linux keeps the peak resident size as VmHWM; writing 5 to clear_refs starts it again from now.
inline void ResetPeak() {
  if (FILE* F = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", F);
    std::fclose(F);
  }
}

struct TMainFormSetting {
  std::string Dir;
  TScriptedDialogs Dialogs;
  std::unique_ptr<prgclass> Root;
  TZUBQEForm* Form = nullptr;
  TZUBEditorMessageWindow* MessageWindow = nullptr;

  // Name: the start of the temporary folder's name.
  explicit TMainFormSetting(const std::string& Name) {
    std::string Template = "/tmp/" + Name + "-XXXXXX";
    Dir = ::mkdtemp(Template.data());
    for (const char* Sub : {"/registry", "/temp", "/files"}) {
      std::filesystem::create_directories(Dir + Sub);
    }
    ::setenv("ZUBQ_REGISTRY_DIR", (Dir + "/registry").c_str(), 1);
    ::setenv("ZUBQ_TEMP", (Dir + "/temp").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    (void)SetDialogService(&Dialogs);  // every question gets its default answer at once
    Harness::Start();
    Root = std::make_unique<prgclass>();
    (void)LoadSettings();
    (void)Root->volatileState->LoadValidatorLibrary(0, 0);
    (void)Root->volatileState->CreateSharedSources(SHARED_SOURCES_CREATE);
    Application->CreateForm(Form);
    Application->CreateForm(MessageWindow);
    Form->Show();
    Harness::RunUntilIdle();
  }
  ~TMainFormSetting() { std::filesystem::remove_all(Dir); }
  TMainFormSetting(const TMainFormSetting&) = delete;
  TMainFormSetting& operator=(const TMainFormSetting&) = delete;
};

}  // namespace MainformBench
