// Write batches of the registry store: one durable write per batch, reads that see the batch, nesting, refusals,
// and a process killed inside a batch; held writes, their flush before a dialog waits, and a process killed while
// they are held.
#include "platform/win/RegistryStore.h"
#include "tests/support/TempFolder.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinReg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

class RegistryBatch : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = Temp.Path();
    setenv("ZUBQ_REGISTRY_DIR", Dir.c_str(), 1);
    unsetenv("ZUBQ_REGISTRY_READONLY");
    RegistryResetForTests();
  }
  void TearDown() override {
    RegistryResetForTests();
  }
  TestSupport::TTempFolder Temp{"zubq-regbatch"};

  static LONG SetInt(const char* Name, DWORD Value) {
    HKEY K = 0;
    LONG R = RegCreateKeyEx(HKEY_CURRENT_USER, "Batch", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &K, nullptr);
    if (R == ERROR_SUCCESS) {
      R = RegSetValueEx(K, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof Value);
      RegCloseKey(K);
    }
    return R;
  }
  static DWORD GetInt(const char* Name) {
    HKEY K = 0;
    DWORD Value = 0xFFFFFFFF;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Batch", 0, KEY_READ, &K) == ERROR_SUCCESS) {
      DWORD Size = sizeof Value;
      RegQueryValueEx(K, Name, nullptr, nullptr, reinterpret_cast<BYTE*>(&Value), &Size);
      RegCloseKey(K);
    }
    return Value;
  }
  std::string Hive() const { return ReadFile(fs::path(Dir) / "HKCU.reg"); }
  ino_t HiveInode() const {
    struct stat St {};
    return stat((fs::path(Dir) / "HKCU.reg").c_str(), &St) == 0 ? St.st_ino : 0;
  }

  std::string Dir;
};

}  // namespace

TEST_F(RegistryBatch, WritesReachTheFileOnceAtTheEnd) {
  ASSERT_EQ(SetInt("Before", 1), ERROR_SUCCESS);
  const std::string Old = Hive();
  const ino_t OldInode = HiveInode();
  {
    TRegistryWriteBatch Batch;
    for (DWORD I = 0; I < 50; ++I) {
      ASSERT_EQ(SetInt(("V" + std::to_string(I)).c_str(), I), ERROR_SUCCESS);
    }
    EXPECT_EQ(GetInt("V49"), 49u);  // the batch's own reads see its changes
    EXPECT_EQ(Hive(), Old);          // the file does not
    EXPECT_EQ(HiveInode(), OldInode);
    {
      TRegistryWriteBatch Inner;
      ASSERT_EQ(SetInt("Inner", 7), ERROR_SUCCESS);
      EXPECT_EQ(Inner.End(), ERROR_SUCCESS);
    }
    EXPECT_EQ(Hive(), Old);  // only the outermost end writes
    EXPECT_EQ(Batch.End(), ERROR_SUCCESS);
  }
  EXPECT_NE(HiveInode(), OldInode);
  RegistryResetForTests();  // read the file afresh
  EXPECT_EQ(GetInt("Before"), 1u);
  EXPECT_EQ(GetInt("V0"), 0u);
  EXPECT_EQ(GetInt("V49"), 49u);
  EXPECT_EQ(GetInt("Inner"), 7u);
}

TEST_F(RegistryBatch, ABatchWithoutChangesWritesNothing) {
  ASSERT_EQ(SetInt("Before", 1), ERROR_SUCCESS);
  const ino_t OldInode = HiveInode();
  TRegistryWriteBatch Batch;
  EXPECT_EQ(GetInt("Before"), 1u);
  EXPECT_EQ(Batch.End(), ERROR_SUCCESS);
  EXPECT_EQ(HiveInode(), OldInode);
}

TEST_F(RegistryBatch, ReadOnlyHiveRefusesEachChange) {
  RegistrySetReadOnly(HKEY_CURRENT_USER, true);
  TRegistryWriteBatch Batch;
  EXPECT_EQ(SetInt("V", 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Batch.End(), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(fs::path(Dir) / "HKCU.reg"));
}

TEST_F(RegistryBatch, AFailedWriteAtTheEndDropsTheChanges) {
  ASSERT_EQ(SetInt("Before", 1), ERROR_SUCCESS);
  const std::string Old = Hive();
  TRegistryWriteBatch Batch;
  ASSERT_EQ(SetInt("Lost", 2), ERROR_SUCCESS);
  // A folder where the new hive text would be written makes the write fail, for every user.
  const fs::path Blocker = fs::path(Dir) / "HKCU.reg.tmp";
  fs::create_directory(Blocker);
  EXPECT_EQ(Batch.End(), ERROR_CANTWRITE);
  fs::remove(Blocker);
  EXPECT_EQ(Hive(), Old);
  EXPECT_EQ(GetInt("Before"), 1u);
  EXPECT_EQ(GetInt("Lost"), 0xFFFFFFFFu);
}

TEST_F(RegistryBatch, ProcessKilledInsideABatchLeavesThePreviousState) {
  ASSERT_EQ(SetInt("Before", 1), ERROR_SUCCESS);
  const std::string Old = Hive();
  for (const bool Finish : {false, true}) {
    SCOPED_TRACE(Finish ? "ended" : "killed");
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      RegistryResetForTests();
      RegBeginWriteBatch();
      for (DWORD I = 0; I < 100; ++I) {
        SetInt(("V" + std::to_string(I)).c_str(), I);
      }
      if (Finish) {
        RegEndWriteBatch();
      }
      _exit(0);  // without an end: as if killed
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    RegistryResetForTests();
    if (Finish) {
      EXPECT_EQ(GetInt("V99"), 99u);
      EXPECT_EQ(GetInt("Before"), 1u);
    } else {
      EXPECT_EQ(Hive(), Old);
      EXPECT_EQ(GetInt("V0"), 0xFFFFFFFFu);
    }
  }
}

// The temporary file of a save killed part-way goes at the next start, unless another process holds the hive's
// lock (it may be writing that file now).
TEST_F(RegistryBatch, ASaveKilledPartWayLeavesNoTemporaryFileAtTheNextStart) {
  ASSERT_EQ(SetInt("Before", 1), ERROR_SUCCESS);
  const std::string Old = Hive();
  const fs::path Temp = fs::path(Dir) / "HKCU.reg.tmp";
  for (const bool Held : {true, false}) {
    SCOPED_TRACE(Held ? "lock held elsewhere" : "lock free");
    std::ofstream(Temp, std::ios::binary) << "REGEDIT4\n[HKEY_CURRENT_USER\\Soft";
    const int Lock = open((fs::path(Dir) / "HKCU.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(Lock, 0);
    ASSERT_EQ(flock(Lock, Held ? LOCK_EX : LOCK_UN), 0);
    RegistryResetForTests();  // a new start
    EXPECT_EQ(GetInt("Before"), 1u);
    close(Lock);
    EXPECT_EQ(fs::exists(Temp), Held);
    EXPECT_EQ(Hive(), Old);
  }
}

TEST_F(RegistryBatch, HeldWritesOfEveryThreadReachTheFileOnceAtTheRelease) {
  ASSERT_EQ(SetInt("Before", 1), ERROR_SUCCESS);
  const std::string Old = Hive();
  const ino_t OldInode = HiveInode();
  {
    TRegistryHeldWrites Held;
    ASSERT_EQ(SetInt("First", 2), ERROR_SUCCESS);
    {
      TRegistryWriteBatch Batch;  // a batch ending inside the hold leaves its changes to the release
      ASSERT_EQ(SetInt("Batched", 3), ERROR_SUCCESS);
      EXPECT_EQ(Batch.End(), ERROR_SUCCESS);
    }
    // Another thread is not kept waiting by the hold, and its change is held as well.
    LONG Other = ERROR_INVALID_FUNCTION;
    std::thread([&Other] { Other = SetInt("OtherThread", 4); }).join();
    EXPECT_EQ(Other, ERROR_SUCCESS);
    EXPECT_EQ(GetInt("Batched"), 3u);
    EXPECT_EQ(GetInt("OtherThread"), 4u);
    EXPECT_EQ(Hive(), Old);
    EXPECT_EQ(HiveInode(), OldInode);
    EXPECT_EQ(Held.Release(), ERROR_SUCCESS);
  }
  EXPECT_NE(HiveInode(), OldInode);
  RegistryResetForTests();
  for (const auto& [Name, Value] : {std::pair<const char*, DWORD>{"Before", 1}, {"First", 2}, {"Batched", 3},
                                    {"OtherThread", 4}}) {
    EXPECT_EQ(GetInt(Name), Value) << Name;
  }
}

namespace {

// Answers at once, noting whether the hive's file then held the value and whether another process could have
// taken the hive's file lock.
class TLockProbe final : public TDialogService {
public:
  explicit TLockProbe(std::string ADir) : Dir(std::move(ADir)) {}
  TDialogAnswer Run(const TDialogRequest& Request) override {
    std::ifstream In(Dir + "/HKCU.reg");
    std::stringstream S;
    S << In.rdbuf();
    Written = S.str().find("\"Asked\"") != std::string::npos;
    const int Fd = open((Dir + "/HKCU.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    LockFree = Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) == 0;
    if (Fd >= 0) {
      close(Fd);
    }
    return TDialogAnswer{Request.DefaultButton};
  }
  std::string Dir;
  bool Written = false;
  bool LockFree = false;
};

}  // namespace

TEST_F(RegistryBatch, ADialogWritesTheHeldChangesAndFreesTheFileBeforeItWaits) {
  TLockProbe Probe(Dir);
  TScopedDialogService Scope(Probe);
  TRegistryHeldWrites Held;
  ASSERT_EQ(SetInt("Asked", 1), ERROR_SUCCESS);
  EXPECT_EQ(MessageBox(0, "Question?", "Caption", MB_YESNO), IDYES);
  EXPECT_TRUE(Probe.Written);
  EXPECT_TRUE(Probe.LockFree);
  // The hold goes on after the dialog.
  const std::string AfterDialog = Hive();
  ASSERT_EQ(SetInt("Later", 2), ERROR_SUCCESS);
  EXPECT_EQ(Hive(), AfterDialog);
  EXPECT_EQ(Held.Release(), ERROR_SUCCESS);
  RegistryResetForTests();
  EXPECT_EQ(GetInt("Later"), 2u);
}

TEST_F(RegistryBatch, ProcessKilledWhileWritesAreHeldLeavesThePreviousState) {
  ASSERT_EQ(SetInt("Before", 1), ERROR_SUCCESS);
  const std::string Old = Hive();
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    RegistryResetForTests();
    RegHoldWrites();
    for (DWORD I = 0; I < 100; ++I) {
      SetInt(("V" + std::to_string(I)).c_str(), I);
    }
    _exit(0);  // without a release: as if killed
  }
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  RegistryResetForTests();
  EXPECT_EQ(Hive(), Old);
  EXPECT_EQ(GetInt("V0"), 0xFFFFFFFFu);
}
