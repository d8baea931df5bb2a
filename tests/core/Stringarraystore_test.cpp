// Tests of StringArrayStore: adding with its flags, the maximum, and the registry form of history lists.
#include "core/Stringarraystore.h"

#include "CoreRegistryFixture.h"
#include "platform/classes/Registry.h"
#include "platform/classes/StringList.h"
#include "tests/support/HiveWrites.h"

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Index 0 is the top of the list, where new entries go by default. The texts are copied, so the
// result stays valid when the list changes.
std::vector<std::string> Entries(const StringArrayStore& L) {
  std::vector<std::string> Out;
  for (int I = 0; I < L.getCount(); ++I) {
    Out.emplace_back(L.getString(I));
  }
  return Out;
}

TEST(StringArrayStore, AddingMovesMatchesToTheTop) {
  StringArrayStore L;
  // With flags 0 each entry goes on top, so adding from "e" to "a" gives a, b, c, d, e.
  for (const char* S : {"e", "d", "c", "b", "a"}) {
    L.addString(S, 0);
  }
  // Matching ignores case: "c" is removed and "C" takes the top place, in the new spelling.
  EXPECT_EQ(L.addString("C", ADDSTRING_REMOVE_MATCHES), 1);
  EXPECT_EQ(Entries(L), (std::vector<std::string>{"C", "a", "b", "d", "e"}));
  // The entry found keeps its own spelling, so "C" stays although "c" was added.
  L.addString("c", ADDSTRING_REMOVE_MATCHES | ADDSTRING_KEEP_OLD_TEXT);
  EXPECT_EQ(Entries(L), (std::vector<std::string>{"C", "a", "b", "d", "e"}));
  // An exact match respects case. "c" and "C" are now different entries, and the count goes from 5
  // to 6.
  L.addString("c", ADDSTRING_REMOVE_MATCHES | ADDSTRING_EXACT);
  EXPECT_EQ(L.getCount(), 6);

  StringArrayStore P;
  P.addString("abc", 0);
  // An entry that begins with the new text is a match too, so "ab" removes "abc". It does not work
  // the other way: adding "abc" below leaves "ab" in place.
  P.addString("ab", ADDSTRING_REMOVE_MATCHES);
  EXPECT_EQ(Entries(P), (std::vector<std::string>{"ab"}));
  P.addString("abc", ADDSTRING_REMOVE_MATCHES);
  EXPECT_EQ(Entries(P), (std::vector<std::string>{"abc", "ab"}));
  P.addString("tool (old)", 0);
  // The texts are compared up to the parenthesis, where "tool (old)" and "tool (new)" are the
  // same.
  P.addString("tool (new)", ADDSTRING_REMOVE_MATCHES | ADDSTRING_UP_TO_PAREN);
  EXPECT_EQ(Entries(P), (std::vector<std::string>{"tool (new)", "abc", "ab"}));
  P.addString("last", ADDSTRING_AT_END);
  EXPECT_EQ(Entries(P).back(), "last");
}

TEST(StringArrayStore, MaximumCutsFromTheEnd) {
  StringArrayStore L;
  L.maximum = 3;
  for (const char* S : {"1", "2", "3", "4"}) {
    L.addString(S, 0);
  }
  EXPECT_EQ(Entries(L), (std::vector<std::string>{"4", "3", "2"}));
  // ADDSTRING_NO_CUT lets the list grow past its maximum, here to 4 entries with a maximum of 3.
  L.addString("5", ADDSTRING_NO_CUT);
  EXPECT_EQ(L.getCount(), 4);
  // A maximum of -1 means no limit: 4 entries and 30 more make 34. Equal texts are kept, since no
  // flag asks for matches to be removed.
  L.maximum = -1;
  for (int I = 0; I < 30; ++I) {
    L.addString("x", 0);
  }
  EXPECT_EQ(L.getCount(), 34);

  TStringList Strings;
  Strings.Add("old");
  L.copyToStrings(&Strings, 1);
  // 34 and not 35: copying with 1 has replaced "old". The last string is still "2", as the others
  // went in above it.
  EXPECT_EQ(Strings.Count(), 34);
  EXPECT_EQ(Strings[33], "2");
}

class HistoryTest : public CoreRegistryTest {};

TEST_F(HistoryTest, SavingAFewerEntriesDeletesTheStaleOnes) {
  const char* Path = "Software\\Palvane\\ZUB Quillon v4\\Recent";
  StringArrayStore L;
  for (int I = 0; I < 5; ++I) {
    L.addString(("file" + std::to_string(I)).c_str(), ADDSTRING_AT_END);
  }
  L.version = 3;
  ASSERT_EQ(L.saveToRegistry(HKEY_CURRENT_USER, Path, HISTORY_COUNT_MAXIMUM), 1);
  // Cuts the entries from index 3 on and returns how many went: 2 of 5. The next save must then
  // delete String3 and String4 from the registry.
  ASSERT_EQ(L.removePointersFrom(3, PAM_ENABLE | PAM_FREE_EACH), 2);
  ASSERT_EQ(L.saveToRegistry(HKEY_CURRENT_USER, Path, HISTORY_COUNT_MAXIMUM), 1);

  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly(Path));
  EXPECT_EQ(Reg.ReadString("String2"), "file2");
  for (int I = 3; I < 20; ++I) {
    EXPECT_FALSE(Reg.ValueExists("String" + std::to_string(I))) << I;
  }
  EXPECT_EQ(Reg.ReadInteger("Version"), 3);
  // Saving up to the maximum writes no count. Only HISTORY_COUNT_STORED does.
  EXPECT_FALSE(Reg.ValueExists("NumberOfStrings"));

  StringArrayStore Loaded;
  // Loading replaces what the list held, so this entry must not appear in the result.
  Loaded.addString("dropped", 0);
  EXPECT_EQ(StringArrayStore::loadFromRegistry(&Loaded, HKEY_CURRENT_USER, Path, HISTORY_COUNT_MAXIMUM), 1);
  EXPECT_EQ(Entries(Loaded), (std::vector<std::string>{"file0", "file1", "file2"}));
  EXPECT_EQ(Loaded.version, 3);
}

TEST_F(HistoryTest, StoredCountSkipsEmptyEntriesAndCutsLongValues) {
  const char* Path = "Software\\Palvane\\ZUB Quillon v4\\Queue";
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Path, true));
    // Four numbers but two usable entries: String1 is empty and String2 does not exist. Both are
    // passed over, and String3 becomes index 1.
    Reg.WriteInteger("NumberOfStrings", 4);
    Reg.WriteString("String0", "a");
    Reg.WriteString("String1", "");
    Reg.WriteString("String3", std::string(2000, 'z'));
  }
  StringArrayStore L;
  L.maximum = 1;  // a stored count is not cut to the maximum
  EXPECT_EQ(StringArrayStore::loadFromRegistry(&L, HKEY_CURRENT_USER, Path, HISTORY_COUNT_STORED), 1);
  ASSERT_EQ(L.getCount(), 2);
  EXPECT_STREQ(L.getString(0), "a");
  // A long value is cut to 1023 characters and not rejected.
  EXPECT_EQ(std::string(L.getString(1)), std::string(1023, 'z'));

  // The maximum is still 1, so without ADDSTRING_NO_CUT the list would be cut before it is saved.
  L.addString("b", ADDSTRING_NO_CUT);
  ASSERT_EQ(L.saveToRegistry(HKEY_CURRENT_USER, Path, HISTORY_COUNT_STORED), 1);
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly(Path));
  EXPECT_EQ(Reg.ReadInteger("NumberOfStrings"), 3);
  EXPECT_EQ(Reg.ReadString("String0"), "b");
}

// A stored count far beyond the entries (a damaged or hand-edited settings file) reads the entries there are, in
// order, also those only the default user holds, and does not walk every number up to the count.
TEST_F(HistoryTest, AHugeStoredCountReadsOnlyTheEntriesThatExist) {
  const char* Path = "Software\\Palvane\\ZUB Quillon v4\\Editor\\LastOpenFiles";
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Path, true));
    Reg.WriteInteger("NumberOfStrings", 2000000000);
    Reg.WriteString("String0", "first");
    // Value names are matched without regard to case, so this one counts as number 12.
    Reg.WriteString("string12", "third");
    Reg.WriteString("String007", "not a number the list writes");
    TRegistry Default;
    Default.SetRootKey(HKEY_USERS);
    ASSERT_TRUE(Default.OpenKey(std::string("\\.DEFAULT\\") + Path, true));
    Default.WriteString("String5", "second");
    // The highest number below the stored count. The entries must come out by number, 0, 5, 12,
    // 1999999999, whereas sorted as text 12 would come before 5.
    Default.WriteString("String1999999999", "last");
  }
  StringArrayStore L;
  EXPECT_EQ(StringArrayStore::loadFromRegistry(&L, HKEY_CURRENT_USER, Path, HISTORY_COUNT_STORED), 1);
  EXPECT_EQ(Entries(L), (std::vector<std::string>{"first", "second", "third", "last"}));
}

}  // namespace

// A list is saved, and a missing key made by its first read, in one durable write of the hive.
TEST_F(HistoryTest, ASavedListReachesTheStoreInOneWrite) {
  const char* Path = "Software\\Palvane\\ZUB Quillon v4\\Recent";
  TestSupport::THiveWrites Writes(Dir, "HKCU.reg");
  ASSERT_TRUE(Writes.Watching());
  StringArrayStore L;
  L.maximum = 20;
  EXPECT_EQ(StringArrayStore::loadFromRegistry(&L, HKEY_CURRENT_USER, Path, HISTORY_COUNT_MAXIMUM), 1);
  // Reading a key that does not exist creates it, and that is the one write. Take also starts the
  // count afresh, so each later number covers just the calls since.
  EXPECT_EQ(Writes.Take(), 1);
  for (int I = 0; I < 20; ++I) {
    L.addString(("file" + std::to_string(I)).c_str(), ADDSTRING_AT_END);
  }
  ASSERT_EQ(L.saveToRegistry(HKEY_CURRENT_USER, Path, HISTORY_COUNT_STORED), 1);
  EXPECT_EQ(Writes.Take(), 1);
  StringArrayStore Again;
  EXPECT_EQ(StringArrayStore::loadFromRegistry(&Again, HKEY_CURRENT_USER, Path, HISTORY_COUNT_STORED), 1);
  // The key exists by now, so reading it writes nothing.
  EXPECT_EQ(Writes.Take(), 0);
  EXPECT_EQ(Entries(Again), Entries(L));
}

// A process killed at any moment while it saves a list again and again leaves one whole list in the store: every
// entry from the same save, never a mixture of two.
TEST_F(HistoryTest, AListSaveKilledAtAnyMomentLeavesOneWholeList) {
  const char* Path = "Software\\Palvane\\ZUB Quillon v4\\Recent";
  constexpr int Entries = 12;
  // The fixed seed repeats the same delays in every run, though where the kill lands still depends
  // on the scheduler.
  std::mt19937 Random(4711);
  for (int Round = 0; Round < 10; ++Round) {
    int Saved[2] = {-1, -1};
    ASSERT_EQ(pipe(Saved), 0);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      close(Saved[0]);
      // The child starts from a reset registry instead of the state copied from the parent by
      // fork.
      RegistryResetForTests();
      // The loop has no end; the parent's SIGKILL stops it. Starting at Round * 100000, so at
      // 300000 in round 3, keeps the saves of different rounds apart.
      for (int Generation = Round * 100000;; ++Generation) {
        StringArrayStore L;
        for (int I = 0; I < Entries; ++I) {
          L.addString(("save " + std::to_string(Generation) + " entry " + std::to_string(I)).c_str(),
                      ADDSTRING_AT_END | ADDSTRING_EXACT);
        }
        (void)L.saveToRegistry(HKEY_CURRENT_USER, Path, HISTORY_COUNT_STORED);
        // One byte is sent after the first save, and -1 marks it as sent. The parent waits for it,
        // so even the shortest delay finds a complete list in the store.
        if (Saved[1] >= 0) {
          const char Byte = 's';
          (void)!write(Saved[1], &Byte, 1);
          close(Saved[1]);
          Saved[1] = -1;
        }
      }
    }
    // The parent must close its own write end before reading. Otherwise the read would wait for
    // ever if the child died without sending its byte.
    close(Saved[1]);
    char Byte = 0;
    const ssize_t Got = read(Saved[0], &Byte, 1);
    close(Saved[0]);
    // Between 0 and 19999 microseconds, so that the kill falls at different points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(Random() % 20000));
    kill(Child, SIGKILL);
    int Status = 0;
    // The child must be gone before the store is read. Got is checked after this, so a failure
    // there leaves no child running.
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_EQ(Got, 1) << "round " << Round << ": the child ended before its first save";

    RegistryResetForTests();
    EXPECT_TRUE(RegistryCorruptHives().empty());
    StringArrayStore Read;
    ASSERT_EQ(StringArrayStore::loadFromRegistry(&Read, HKEY_CURRENT_USER, Path, HISTORY_COUNT_STORED), 1);
    ASSERT_EQ(Read.getCount(), Entries) << "round " << Round;
    const std::string First = Read.getString(0);
    // "save 300017 entry 0" gives "save 300017". Every other entry must carry the same number, or
    // the list is a mixture of two saves.
    const std::string Save = First.substr(0, First.find(" entry "));
    for (int I = 0; I < Entries; ++I) {
      EXPECT_EQ(std::string(Read.getString(I)), Save + " entry " + std::to_string(I)) << "round " << Round;
    }
  }
}
