// Option groups: the global instance and its copies, update brackets, applying a copy, the list of copies, the
// initialisers, both stores, and the save at shutdown read back by a new process.
#include "suitebase/Optionext.h"

#include "suitebase/Classparams.h"
#include "suitebase/Regstore.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/UnitsEnvironment.h"

#include <cstdlib>
#include <sys/wait.h>

using namespace Dorazori;

namespace {
// A small option group whose counters let a test tell which step set a value: the initialiser, the
// store, or a copy being applied.
class TSampleOpts : public TOptionExt {
  Z_CLASS(TSampleOpts, TOptionExt)
public:
  int FCount = 0;
  std::string FText;
  int FLimit = 3;
  int Updates = 0;
  // 5 differs from both the member's initial 0 and the published default 0, so a test that reads 5
  // knows this ran and that loading did not overwrite it.
  void InitValues() override { FCount = 5; }
  int Limit() const { return FLimit; }
  // Accepts 0 to 10 inclusive. It throws before the assignment, so a refused value such as 99
  // leaves FLimit as it was.
  void SetLimit(int Value) {
    if (Value < 0 || Value > 10) {
      throw ERangeError("Limit out of range");
    }
    FLimit = Value;
  }
  // Counts only calls that arrive outside an update bracket, so Updates is the number of effective
  // updates.
  void Update() override {
    if (!UpdateDisabled()) {
      ++Updates;
    }
  }
  static void Publish(TMetaClass& Meta) {
    TPublisher<TSampleOpts> P(Meta);
    P.Property("Count", &TSampleOpts::FCount, &TSampleOpts::FCount).Default(0);
    P.Property("Text", &TSampleOpts::FText, &TSampleOpts::FText);
    // Published through the setter, unlike Count and Text, which go straight to their fields; a
    // stored limit therefore passes the range check while loading.
    P.Property("Limit", &TSampleOpts::Limit, &TSampleOpts::SetLimit).Default(3);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TSampleOpts, TOptionExt, TSampleOpts::Publish)

// Writes the sample group's key with a text where the sample has a number.
class TDamagedOpts : public TOptionExt {
  Z_CLASS(TDamagedOpts, TOptionExt)
public:
  std::string FCount = "many";
  std::string FText = "kept";
  // Must stay equal to the key TSampleOpts has by itself, otherwise SaveConfig would write where
  // the sample group never looks.
  std::string GetKey() override { return "SampleOpts"; }
  static void Publish(TMetaClass& Meta) {
    TPublisher<TDamagedOpts> P(Meta);
    P.Property("Count", &TDamagedOpts::FCount, &TDamagedOpts::FCount);
    P.Property("Text", &TDamagedOpts::FText, &TDamagedOpts::FText);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TDamagedOpts, TOptionExt, TDamagedOpts::Publish)

// Saved at shutdown by a peer process.
class TShutdownOpts : public TOptionExt {
  Z_CLASS(TShutdownOpts, TOptionExt)
public:
  std::string FText;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TShutdownOpts>(Meta).Property("Text", &TShutdownOpts::FText, &TShutdownOpts::FText);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TShutdownOpts, TOptionExt, TShutdownOpts::Publish)

std::vector<std::string> InitLog;
void FirstInit(TOptionExt* O) { InitLog.push_back("first " + O->ClassName()); }
void SecondInit(TOptionExt*) { InitLog.push_back("second"); }

class Optionext : public SuiteFolders {
protected:
  // A global instance left over would turn the next test's first CreateOptions into a copy.
  // GetOptionsByClass makes an instance when there is none, so the delete also works after a test
  // that removed its own.
  void TearDown() override {
    delete GetOptionsByClass(TSampleOpts::StaticClass());
    StoreOptionsInFile = false;
    OptionsFileName.clear();
    UnRegisterClassExt(TSampleOpts::StaticClass());
    SuiteFolders::TearDown();
  }
};
}  // namespace

TEST_F(Optionext, TheFirstInstanceIsGlobalAndLoadedLaterOnesAreCopies) {
  // Stored before the group is made, because CreateOptions already loads.
  WriteToRegistry("SampleOpts\\Text", Variant("stored"));
  RegisterOptionsInitializator(&FirstInit);
  RegisterOptionsInitializator(&SecondInit);
  InitLog.clear();
  auto* Global = CreateOptions<TSampleOpts>();
  UnRegisterOptionsInitializator(&FirstInit);
  UnRegisterOptionsInitializator(&SecondInit);
  UnRegisterOptionsInitializator(&SecondInit);  // not there: nothing
  // The initialiser registered last runs first.
  EXPECT_EQ(InitLog, (std::vector<std::string>{"second", "first TSampleOpts"}));
  EXPECT_TRUE(Global->IsGlobalInstance());
  EXPECT_EQ(Global->GetKey(), "SampleOpts");
  EXPECT_EQ(Global->FCount, 5);  // defaults survive what was never saved
  EXPECT_EQ(Global->FText, "stored");
  EXPECT_EQ(GetOptionsByClass(TSampleOpts::StaticClass()), Global);

  // From the second call on the caller gets a copy and owns it; the global instance is left to
  // TearDown.
  std::unique_ptr<TSampleOpts> Copy(CreateOptions<TSampleOpts>());
  EXPECT_FALSE(Copy->IsGlobalInstance());
  EXPECT_EQ(Copy->GlobalInstance(), Global);
  EXPECT_EQ(Copy->FText, "stored");
  EXPECT_EQ(Copy->Updates, 0);
}

TEST_F(Optionext, ApplyingACopyUpdatesTheGlobalInstanceOnce) {
  auto* Global = CreateOptions<TSampleOpts>();
  std::unique_ptr<TSampleOpts> Copy(CreateOptions<TSampleOpts>());
  Copy->FText = "changed";
  Copy->FCount = 8;
  // Drops whatever was counted while the instance was made, so the numbers below start from 0.
  Global->Updates = 0;
  Copy->ApplyOptions();
  // Two properties changed, yet the whole transfer counts as one update.
  EXPECT_EQ(Global->Updates, 1);
  EXPECT_EQ(Global->FText, "changed");
  EXPECT_EQ(Global->FCount, 8);
  EXPECT_EQ(Copy->Updates, 0);
  Copy->Assign(Global);
  EXPECT_EQ(Copy->Updates, 0);
  // Applying the global instance to itself has nothing to copy but still counts one update, taking
  // the total from 1 to 2.
  Global->ApplyOptions();
  EXPECT_EQ(Global->Updates, 2);

  Global->EndUpdate();  // without a bracket: nothing
  EXPECT_EQ(Global->Updates, 2);
  EXPECT_EQ(Global->UpdateLevel(), 0);
  // Brackets nest: the first EndUpdate only lowers the level from 2 to 1 and the count stays 2;
  // the second reaches 0 and lets one update through, giving 3.
  Global->BeginUpdate();
  Global->BeginUpdate();
  Global->EndUpdate();
  EXPECT_EQ(Global->Updates, 2);
  Global->EndUpdate();
  EXPECT_EQ(Global->Updates, 3);
}

TEST_F(Optionext, TheListHoldsCopiesOfRegisteredClasses) {
  RegisterOptionExt(TSampleOpts::StaticClass());
  EXPECT_NE(GetItemEqual(TSampleOpts::StaticClass(), {"Environment.Options"}, {123}), nullptr);
  {
    // The list lives in its own scope so that it is gone before TearDown deletes the global
    // instance and unregisters the class.
    TOptionExtList List;
    // The lower-case name shows that the lookup ignores case.
    auto* Copy = static_cast<TSampleOpts*>(List.GetOptionWithClass("tsampleopts"));
    ASSERT_NE(Copy, nullptr);
    EXPECT_FALSE(Copy->IsGlobalInstance());
    TOptionExt* Global = GetOptionsByClass(TSampleOpts::StaticClass());
    EXPECT_EQ(Copy->GlobalInstance(), Global);
    Copy->FText = "from the list";
    List.ApplyOptions();
    EXPECT_EQ(static_cast<TSampleOpts*>(Global)->FText, "from the list");
    EXPECT_EQ(List.GetOptionWithClass("TNone"), nullptr);
  }
}

TEST_F(Optionext, OptionsCanLiveInAProfileFile) {
  // Both settings must be in place before the group is made, since making it already reads from
  // the chosen store.
  StoreOptionsInFile = true;
  OptionsFileName = Temp / "options.ini";
  auto* Global = CreateOptions<TSampleOpts>();
  Global->FText = "in the file";
  Global->SaveConfig();
  // With the global instance gone, GetOptionsByClass has to build a new one from the file;
  // otherwise it would return the same object and prove nothing about loading.
  delete Global;
  auto* Again = static_cast<TSampleOpts*>(GetOptionsByClass(TSampleOpts::StaticClass()));
  EXPECT_NE(Again, nullptr);
  EXPECT_EQ(Again->FText, "in the file");
  EXPECT_FALSE(RegValueExists("SampleOpts\\Text"));
}

TEST_F(Optionext, SavedAtShutdownAndReadByANewProcess) {
  // The same test body plays two roles. With the variable set it is the peer, which only changes
  // its options; the variable's value is the text the parent expects to read back.
  if (const char* Role = std::getenv("SUITE_OPTIONS_PEER")) {
    static_cast<TShutdownOpts*>(GetOptionsByClass(TShutdownOpts::StaticClass()))->FText = Role;
    return;  // the unit finalisation at the end of the program saves it
  }
  const std::string Log = Temp / "peer.txt";
  TestSupport::TPeerProcess Peer = TestSupport::StartPeerProcess(
      "Optionext.SavedAtShutdownAndReadByANewProcess",
      {{"SUITE_OPTIONS_PEER", "saved by the peer"}, {"ZUBQ_REGISTRY_DIR", Temp / "registry"}}, Log);
  ASSERT_NE(Peer.Pid, -1);
  int Status = 0;
  // The parent must wait for the exit, because the peer's options are saved only as its program
  // ends.
  ASSERT_EQ(waitpid(Peer.Pid, &Status, 0), Peer.Pid);
  ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  RegistryResetForTests();
  auto* Loaded = static_cast<TShutdownOpts*>(GetOptionsByClass(TShutdownOpts::StaticClass()));
  EXPECT_EQ(Loaded->FText, "saved by the peer");
  // TearDown deletes only the sample group, so this instance is released here.
  delete Loaded;
}

// A damaged setting must not stop the options from being made: the value of the wrong kind and the one the
// property refuses are ignored, the defaults kept, and the values after them still read.
TEST_F(Optionext, DamagedStoredValuesKeepTheDefaultsInBothStores) {
  for (const bool InFile : {false, true}) {
    SCOPED_TRACE(InFile ? "profile file" : "registry");
    StoreOptionsInFile = InFile;
    OptionsFileName = Temp / "damaged.ini";
    if (InFile) {
      // Saving through the other class puts the text "many" under Count in the file. The pointer
      // frees that instance before the sample group is made.
      std::unique_ptr<TOptionExt> Damaged(GetOptionsByClass(TDamagedOpts::StaticClass()));
      Damaged->SaveConfig();
    } else {
      WriteToRegistry("SampleOpts\\Count", Variant("many"));
      // 99 is a proper number but above 10, so SetLimit throws. Only the registry pass stores a
      // limit; in the file pass 3 is simply the default.
      WriteToRegistry("SampleOpts\\Limit", Variant(99));
      WriteToRegistry("SampleOpts\\Text", Variant("kept"));
    }
    TSampleOpts* Global = nullptr;
    ASSERT_NO_THROW(Global = CreateOptions<TSampleOpts>());
    EXPECT_EQ(Global->FCount, 5);
    EXPECT_EQ(Global->FLimit, 3);
    EXPECT_EQ(Global->FText, "kept");
    // Loading again meets the same bad values on a finished object and must be just as tolerant.
    EXPECT_NO_THROW(Global->LoadConfig());
    EXPECT_EQ(Global->FText, "kept");
    // Without this the second pass would receive a copy of the first pass's instance instead of a
    // freshly loaded one.
    delete Global;
  }
}
