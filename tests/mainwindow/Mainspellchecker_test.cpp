// The main window's spell checker as it is made: the first load of its configuration already has the user's folder,
// so the user's dictionaries are opened and made there, never beside the program (which may not be writable once
// installed) or in whatever folder the program was started from.
#include "platform/win/RegistryStore.h"
#include "spell/Lx3spell3.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

// As mainwindow/Quickeditmainform.h declares it (whose names clash with the spell checker's).
TLexiSpell3* CreateMainSpellChecker(TComponent* Owner, const std::string& UserFolder,
                                    const std::string& DictionaryFolder,
                                    std::function<void(TObject* Sender, int Id, std::string& Text)> OnGetString,
                                    TNotifyEvent OnCompleteCheck);

namespace {

namespace fs = std::filesystem;

// The names of the files made in the watched folders since the watch began.
std::vector<std::string> MadeFiles(int Watch) {
  std::vector<std::string> Names;
  alignas(inotify_event) char Buffer[8192];
  for (ssize_t N; (N = ::read(Watch, Buffer, sizeof Buffer)) > 0;) {
    for (char* P = Buffer; P < Buffer + N;) {
      const auto* Event = reinterpret_cast<const inotify_event*>(P);
      if (Event->len > 0) {
        Names.emplace_back(Event->name);
      }
      P += sizeof(inotify_event) + Event->len;
    }
  }
  return Names;
}

TEST(MainSpellChecker, MakesTheUsersDictionariesInTheUsersFolderOnly) {
  TestSupport::TTempFolder Temp("zubq-mainspell");
  ::setenv("ZUBQ_REGISTRY_DIR", (Temp / "registry").c_str(), 1);
  RegistryResetForTests();
  const std::string User = Temp / "user/Dictionary";
  const std::string Current = Temp / "current";
  fs::create_directories(Current);
  const fs::path Before = fs::current_path();
  fs::current_path(Current);
  // The spell checker's own default folder is the program's.
  const std::string ProgramFolder = fs::read_symlink("/proc/self/exe").parent_path().string();
  const int Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(Watch, 0);
  ASSERT_GE(::inotify_add_watch(Watch, Current.c_str(), IN_CREATE), 0);
  ASSERT_GE(::inotify_add_watch(Watch, ProgramFolder.c_str(), IN_CREATE), 0);

  TLexiSpell3* Speller = CreateMainSpellChecker(nullptr, User, ProgramFolder + "/Dictionary", {}, {});
  std::vector<std::string> Made;
  for (const std::string& Name : MadeFiles(Watch)) {
    // Other programs may make their own files beside this one at the same time: only dictionaries count.
    const std::string Extension = fs::path(Name).extension().string();
    if (Extension == ".adu" || Extension == ".adl") {
      Made.push_back(Name);
    }
  }
  EXPECT_EQ(Made, std::vector<std::string>{});
  EXPECT_TRUE(fs::is_directory(User));
  delete Speller;
  ::close(Watch);
  fs::current_path(Before);
}

}  // namespace
