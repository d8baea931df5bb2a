// The memo source's files (loading, saving with backups, safe replacement), its option groups in the registry,
// code templates and the clipboard sources.
#include "codeeditor/Dcstring.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/win/Clipboard.h"
#include "platform/win/RegistryStore.h"
#include "suitebase/Optionext.h"
#include "tests/codeeditor/MemoFixture.h"
#include "tests/support/UnitsEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Dcstring;

Z_IMPLEMENT_CLASS(TMemoListener, TComponent)

namespace {
class FileTest : public MemoTest {
protected:
  std::string Path(const std::string& Name) const { return Temp / Name; }
  // Changes one flag in a copy of the current set and writes the whole set back, so the other
  // options stay as they are.
  void Backups(bool On) {
    TStringsOptions O = M->Options();
    if (On) {
      O.Include(soCreateBackups);
    } else {
      O.Exclude(soCreateBackups);
    }
    M->SetOptions(O);
  }
};
}  // namespace

TEST_F(FileTest, LoadingLeavesTheSourceUnmodifiedWithoutUndo) {
  WriteFile(Path("a.txt"), "one\r\ntwo\tx  \nthree");
  // Moves the caret away from the start, so that the check for 0, 0 shows that loading resets it.
  M->JumpTo(2, 0);
  M->LoadFromFile(Path("a.txt"));
  // On the way in the tab becomes spaces, the two blanks at the line's end are dropped, and both
  // kinds of line break are accepted.
  EXPECT_EQ(Text(), "one\ntwo        x\nthree");
  EXPECT_FALSE(M->Modified());
  EXPECT_FALSE(M->UndoAvailable());
  EXPECT_EQ(Caret(), (TPoint{0, 0}));
  EXPECT_THROW(M->LoadFromFile(Path("missing.txt")), Exception);
  // The failed load must also have closed each update it opened; a count left above zero would
  // show here.
  EXPECT_EQ(M->UpdateCount(), 0);
}

namespace {
// Lines split at CR, LF or CR LF; a final line break adds no line.
std::vector<std::string> SplitLines(const std::string& T) {
  std::vector<std::string> R;
  std::size_t Start = 0;
  for (std::size_t I = 0; I < T.size(); ++I) {
    if (T[I] == '\r' || T[I] == '\n') {
      R.push_back(T.substr(Start, I - Start));
      // Steps over the LF of a CR LF pair, so that "a\r\nb" gives two lines and not an empty one
      // between them.
      if (T[I] == '\r' && I + 1 < T.size() && T[I + 1] == '\n') {
        ++I;
      }
      Start = I + 1;
    }
  }
  // Text after the last break is a line of its own; without any, "a\n" stays one line. Empty lines
  // in the middle were already added in the loop.
  if (Start < T.size()) {
    R.push_back(T.substr(Start));
  }
  return R;
}

// Hands out its text up to Limit bytes, then nothing: a read beyond that fails.
class TCutStream : public TStringStream {
public:
  TCutStream(std::string Text, Int64 ALimit) : TStringStream(std::move(Text)), Limit(ALimit) {}
  LongInt Read(void* Buffer, LongInt Count) override {
    const Int64 Here = Position();
    // Shortens the read that would cross Limit and returns 0 from there on. Only Read is
    // overridden, so the stream's size remains that of the whole text and the loader gets less
    // than it was promised.
    return Here >= Limit ? 0 : TStringStream::Read(Buffer, static_cast<LongInt>(std::min<Int64>(Count, Limit - Here)));
  }
  Int64 Limit;
};
}  // namespace

// A stream is read a megabyte at a time: lines and line breaks that straddle a piece's end split as the whole text
// does, and a text whose first piece foretells too few lines still loads every line.
TEST_F(FileTest, StreamsSplitTheSameWhateverThePiecesAre) {
  // Must equal the size the loader reads at a time. If that changes and this does not, the cases
  // below no longer put their breaks at a piece's end.
  constexpr std::size_t Piece = 1 << 20;
  std::string CarriageReturns;
  // Two and a half pieces of 19-byte lines. A piece is no multiple of 19, so the first boundary
  // falls inside a line, four bytes after a break.
  while (CarriageReturns.size() < 2 * Piece + Piece / 2) {
    CarriageReturns += "a line ended by CR\r";
  }
  // The long line and its break fill all but nine bytes of the first piece, which therefore holds
  // a single break. The second piece then brings about 95,000 lines, far more than the first
  // suggests.
  std::string LongThenShort = std::string(Piece - 10, 'l') + "\n";
  while (LongThenShort.size() < 2 * Piece) {
    LongThenShort += "short line\n";
  }
  // In the first case CR is the last byte of one piece and LF the first of the next, and the two
  // must still count as one break. "CR last in the text" fills exactly one piece, so no byte
  // follows to tell whether an LF belongs to it.
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"CR LF across a piece's end", std::string(Piece - 1, 'x') + "\r\nnext\n"},
      {"a line across a piece's end", "head\n" + std::string(Piece, 'y') + "\ntail"},
      {"LF first in a piece", std::string(Piece, 'w') + "\n\nlast"},
      {"CR last in the text", std::string(Piece - 1, 'z') + "\r"},
      {"CR alone over three pieces", CarriageReturns},
      {"a long line, then many short ones", LongThenShort},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TStringStream S(C.Text);
    M->LoadFromStream(&S);
    const std::vector<std::string> Want = SplitLines(C.Text);
    // Stops the test on a wrong count, since the comparison of the joined text would say little
    // after that.
    ASSERT_EQ(M->GetStrCount(), static_cast<Integer>(Want.size()));
    std::string Joined;
    for (std::size_t I = 0; I < Want.size(); ++I) {
      Joined += (I > 0 ? "\n" : "") + Want[I];
    }
    EXPECT_TRUE(Text() == Joined);  // not printed: megabytes
  }
}

TEST_F(FileTest, AStreamThatFailsPartWayLeavesTheLinesAsTheyWere) {
  Load("one\ntwo");
  std::string NewText;
  // More than three megabytes, so that both limits below cut the text well before its end.
  while (NewText.size() < (3u << 20)) {
    NewText += "a line of the new text\n";
  }
  // Two full pieces arrive and the third read gets nothing: the failure falls exactly on a piece's
  // end, with many lines already split.
  TCutStream Lines(NewText, 2 << 20);
  EXPECT_THROW(M->Lines()->LoadFromStream(&Lines), Exception);
  // Here the second piece breaks off after seven bytes, so a short read comes before the empty
  // one. This load goes through the memo source itself and not through its Lines.
  TCutStream Source(NewText, (1 << 20) + 7);
  EXPECT_THROW(M->LoadFromStream(&Source), Exception);
  EXPECT_EQ(Text(), "one\ntwo");
  EXPECT_EQ(M->UpdateCount(), 0);
}

TEST_F(FileTest, BackupsReplaceOlderOnesAndNewFilesGetNone) {
  Backups(true);
  const std::string F = Path("page.htm");
  Load("new text");
  M->SaveToFile(F);
  EXPECT_EQ(ReadFile(F), "new text");
  // The first save finds no file to set aside, so there is no backup.
  EXPECT_FALSE(std::filesystem::exists(Path("page.~ht")));
  Load("second");
  M->SaveToFile(F);
  // The backup's name puts a tilde before the extension and drops its last letter: page.htm
  // becomes page.~ht.
  EXPECT_EQ(ReadFile(Path("page.~ht")), "new text");
  Load("third");
  M->SaveToFile(F);
  // Just one generation is kept: the backup with "new text" has given way to the one with
  // "second".
  EXPECT_EQ(ReadFile(Path("page.~ht")), "second");
  EXPECT_EQ(ReadFile(F), "third");
  EXPECT_TRUE(M->Modified());  // saving does not change it
}

TEST_F(FileTest, ABackupThatCannotBeMadeRaisesAndKeepsTheOldFile) {
  Backups(true);
  const std::string F = Path("page.htm");
  WriteFile(F, "old");
  std::filesystem::create_directories(Path("page.~ht/inside"));  // a folder cannot be deleted as a file
  Load("new");
  try {
    M->SaveToFile(F);
    // Reached only when the save raised nothing, which is a failure here.
    FAIL();
  } catch (Exception& E) {
    // The old backup is removed before the current file is renamed, so a failure at this step
    // finds page.htm still in its place.
    EXPECT_EQ(E.Message(), "Can't delete file " + Path("page.~ht"));
  }
  EXPECT_EQ(ReadFile(F), "old");
  // Clears the obstacle, so that the next save fails at the rename and not again at the deletion.
  std::filesystem::remove_all(Path("page.~ht"));
  // The handler replaces the default backup name with one in a folder that does not exist, which
  // makes the rename fail.
  M->OnGetBackupName = [&](TObject*, const std::string&, std::string& Back) { Back = Path("nofolder/x.bak"); };
  try {
    M->SaveToFile(F);
    FAIL();
  } catch (Exception& E) {
    EXPECT_EQ(E.Message(), "Can't rename file " + F + " to file " + Path("nofolder/x.bak"));
  }
  EXPECT_EQ(ReadFile(F), "old");
  for (const auto& Entry : std::filesystem::directory_iterator(Temp.Path())) {
    EXPECT_EQ(Entry.path().filename().string().find(".zubq-save"), std::string::npos);  // no temporary left
  }
}

TEST_F(FileTest, SavingKeepsPermissionsAndWritesThroughALink) {
  const std::string F = Path("real.txt");
  WriteFile(F, "old");
  ::chmod(F.c_str(), 0640);
  const std::string Link = Path("link.txt");
  std::filesystem::create_symlink(F, Link);
  Load("fresh");
  // With Unix line ends the saved text gets a final LF, hence "fresh\n" below.
  M->OutFormat = ofUnix;
  M->SaveToFile(Link);
  // The new text must land in the file the link points to; putting a new file in the link's place
  // would leave real.txt with "old".
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  EXPECT_EQ(ReadFile(F), "fresh\n");
  struct stat St {};
  ::stat(F.c_str(), &St);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  ::chmod(Temp.Path().c_str(), 0500);  // a save that cannot write leaves the file whole
  // Root may write into a folder despite its mode, so the check is left out for root.
  if (::access(Path("probe").c_str(), F_OK) != 0 && ::geteuid() != 0) {
    EXPECT_THROW(M->SaveToFile(F), Exception);
    EXPECT_EQ(ReadFile(F), "fresh\n");
  }
  ::chmod(Temp.Path().c_str(), 0700);
}

TEST_F(FileTest, ASaveThatFailsLeavesTheOldFileAndNoTemporary) {
  const std::string F = Path("kept.txt");
  WriteFile(F, "old");
  Load("a text longer than the file size limit allows");
  // Writing stops with an error after 8 bytes, for root too.
  struct sigaction Ignore {};
  struct sigaction Old {};
  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the save
  // can raise as an exception.
  Ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &Ignore, &Old);
  rlimit Limit{};
  ::getrlimit(RLIMIT_FSIZE, &Limit);
  // Lowers just the soft limit. The hard limit stays, so an ordinary user may raise the soft one
  // again afterwards.
  const rlimit Small{8, Limit.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &Small);
  // Runs both ways of saving, since with backups on the old file could already have been renamed
  // when the write fails.
  for (bool Backup : {false, true}) {
    Backups(Backup);
    EXPECT_THROW(M->SaveToFile(F), Exception) << Backup;
  }
  ::setrlimit(RLIMIT_FSIZE, &Limit);
  ::sigaction(SIGXFSZ, &Old, nullptr);
  EXPECT_EQ(ReadFile(F), "old");
  Backups(false);
  // A link that leads nowhere and a folder are refused, not replaced by a file.
  const std::string Dangling = Path("dangling.txt");
  std::filesystem::create_symlink(Path("nowhere/none.txt"), Dangling);
  std::filesystem::create_directory(Path("folder.txt"));
  for (const std::string& Bad : {Dangling, Path("folder.txt")}) {
    try {
      M->SaveToFile(Bad);
      ADD_FAILURE() << Bad;
    } catch (Exception& E) {
      // A search that may match only at position 0 tests the beginning of the message; what
      // follows it is left open.
      EXPECT_EQ(E.Message().rfind("Cannot create file \"" + Bad + "\".", 0), 0u) << E.Message();
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Dangling));
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder.txt")));
  for (const auto& Entry : std::filesystem::directory_iterator(Temp.Path())) {
    EXPECT_EQ(Entry.path().filename().string().find(".zubq-save"), std::string::npos);
    // This is the name a backup of kept.txt would have. A failed save must not leave one behind
    // either.
    EXPECT_NE(Entry.path().filename().string(), "kept.~tx");
  }
}

TEST_F(FileTest, SaveWithQuestionAsksOnlyWhenModified) {
  M->ChangeObjectName("doc.txt");
  Load("x");
  // Loading through the fixture leaves the source modified, so the flag is cleared to reach the
  // case without a question.
  M->SetModified(false);
  EXPECT_EQ(M->SaveWithQuestion(), 1);
  EXPECT_TRUE(Scripted.Shown().empty());
  Type("y");
  // The answer is queued before the call, because the question is asked and answered inside it.
  Scripted.QueueAnswer(mrCancel);
  // 0 tells the caller to stop, 1 to go on. Answering No also gives 1, as the user has agreed to
  // lose the change.
  EXPECT_EQ(M->SaveWithQuestion(), 0);
  EXPECT_EQ(Scripted.Shown().back().Text, " Save changes to doc.txt ?");
  Scripted.QueueAnswer(mrNo);
  EXPECT_EQ(M->SaveWithQuestion(), 1);
}

TEST_F(FileTest, GlobalOptionsReachOnlySourcesThatUseThem) {
  TMemoSource Other(nullptr);
  M->SetUseGlobalOptions(true);
  TMemoSourceOptions* G = GlobalMemoSourceOptions();
  G->SetTabStops("4,8");
  EXPECT_EQ(M->TabStops(), "4,8");
  // This source was not switched to the global options and keeps its own stops.
  EXPECT_EQ(Other.TabStops(), "9,17");
  G->SetTabStops("3,2");  // not a valid list: ignored
  EXPECT_EQ(G->TabStops(), "4,8");
  // The global group outlives the test, so its stops are put back for the tests that follow.
  G->SetTabStops("9,17");
}

TEST_F(FileTest, OptionGroupsSurviveTheRegistry) {
  TMemoSourceOptions* G = GlobalMemoSourceOptions();
  TSearchOptions* S = GetSearchOptions();
  TStringsOptions Stored = DefaultStringsOptions;
  Stored.Include(soUseTabCharacter);
  Stored.Exclude(soSmartTab);
  G->SetBlockIndent(3);
  G->SetKeepTrailingBlanks(true);
  G->SetTabStops("4,10");
  G->SetOptions(Stored);
  S->TextToFind = "needle";
  S->ReplaceWith = "pin";
  S->Direction = sdBackward;
  S->Scope = ssSelectedText;
  S->CaseSensitive = true;
  G->SaveConfig();
  S->SaveConfig();
  // Read back from the files, not from what the store still holds.
  RegistryResetForTests();
  // Overwrites the fields in memory with other values, so that the checks below pass only if
  // LoadConfig really brings the stored ones back.
  G->SetBlockIndent(1);
  G->SetKeepTrailingBlanks(false);
  G->SetTabStops("9,17");
  G->SetOptions(DefaultStringsOptions);
  S->TextToFind.clear();
  S->ReplaceWith.clear();
  S->Direction = sdForward;
  S->Scope = ssGlobal;
  S->CaseSensitive = false;
  G->LoadConfig();
  S->LoadConfig();
  EXPECT_EQ(G->BlockIndent(), 3);
  EXPECT_TRUE(G->KeepTrailingBlanks());
  EXPECT_EQ(G->TabStops(), "4,10");
  EXPECT_EQ(G->Options(), Stored);
  EXPECT_EQ(S->TextToFind, "needle");
  EXPECT_EQ(S->ReplaceWith, "pin");
  EXPECT_EQ(S->Direction, sdBackward);
  EXPECT_EQ(S->Scope, ssSelectedText);
  EXPECT_TRUE(S->CaseSensitive);
  // Both groups are shared with other tests, so the fields go back to their usual values.
  G->SetBlockIndent(1);
  G->SetKeepTrailingBlanks(false);
  G->SetTabStops("9,17");
  G->SetOptions(DefaultStringsOptions);
  S->TextToFind.clear();
  S->ReplaceWith.clear();
  S->Direction = sdForward;
  S->Scope = ssGlobal;
  S->CaseSensitive = false;
}

TEST_F(FileTest, StoredValuesOfTheWrongKindAreIgnored) {
  // The opening bracket has no partner here, because each section adds its own path and then
  // closes it.
  const char* Root = "[Software\\Halvex (Nimbra VCL)\\Corvane Report\\Version 4.11";
  WriteFile(std::string(std::getenv("ZUBQ_REGISTRY_DIR")) + "/HKCU.reg",
            std::string("ZUB Quillon registry hive 1\n") + Root + "\\CodeEdit\\MemoSource]\n" +
                "\"BlockIndent\"=sz:\"many\"\n\"KeepTrailingBlanks\"=dword:00000001\n\"TabStops\"=sz:\"4,8\"\n" + Root +
                "\\SearchOptions]\n\"Direction\"=sz:\"back\"\n\"Scope\"=dword:000000ff\n"
                "\"CaseSensitive\"=dword:00000001\n\"TextToFind\"=sz:\"kept\"\nend\n");
  // The store must forget what it holds, or it would not read the file just written.
  RegistryResetForTests();
  // Made here for the first time, or read again: either way nothing is raised.
  TMemoSourceOptions* G = nullptr;
  TSearchOptions* S = nullptr;
  ASSERT_NO_THROW(G = GlobalMemoSourceOptions());
  ASSERT_NO_THROW(S = GetSearchOptions());
  ASSERT_NO_THROW(G->LoadConfig());
  ASSERT_NO_THROW(S->LoadConfig());
  // A text stands where a number is expected, so the indent keeps its 1. The two valid values next
  // to it are still read.
  EXPECT_EQ(G->BlockIndent(), 1);
  EXPECT_TRUE(G->KeepTrailingBlanks());
  EXPECT_EQ(G->TabStops(), "4,8");
  EXPECT_EQ(S->Direction, sdForward);
  // The kind is right here but 255 is no scope, so the value is ignored just as the text for
  // Direction is.
  EXPECT_EQ(S->Scope, ssGlobal);
  EXPECT_TRUE(S->CaseSensitive);
  EXPECT_EQ(S->TextToFind, "kept");
  G->SetKeepTrailingBlanks(false);
  G->SetTabStops("9,17");
  S->CaseSensitive = false;
  S->TextToFind.clear();
}

// ---- templates ----

TEST_F(FileTest, TemplateSetsAndFilters) {
  M->SetTemplatesType("Delphi");
  EXPECT_EQ(M->CodeTemplates()->Count(), 22);
  M->SetTemplatesType("None");
  EXPECT_EQ(M->CodeTemplates()->Count(), 22);
  M->SetTemplatesType("Nothing registered");
  // An unknown name is ignored and the type chosen before stays.
  EXPECT_EQ(M->TemplatesType(), "None");
  struct TCase {
    const char* Filter;
    const char* Names;
    bool Exact;
  };
  // "if" begins four names without being one, so Exact stays false. "IFS" finds ifs, so case does
  // not count. "xyz" finds nothing, and the list then holds all 22 names instead of none.
  for (const TCase& C : {TCase{"if", "ifb,ife,ifeb,ifs", false}, TCase{"ifs", "ifs", true}, TCase{"IFS", "ifs", true},
                         TCase{"xyz", "", false}}) {
    TStringList L;
    bool Exact = false;
    M->CodeTemplates()->FilterNames(&L, C.Filter, Exact);
    EXPECT_EQ(Exact, C.Exact) << C.Filter;
    // An empty Names stands for the unfiltered list.
    if (*C.Names == '\0') {
      EXPECT_EQ(L.Count(), 22) << C.Filter;
    } else {
      EXPECT_EQ(L.CommaText(), C.Names) << C.Filter;
    }
  }
  TStringList Popup;
  // Returns the place of the named template in the list, here the first. The popup text joins the
  // description and the name, with the name between tildes.
  EXPECT_EQ(ConvertCodeTemplates(M->CodeTemplates(), &Popup, "arrayc"), 0);
  EXPECT_EQ(Popup.Strings(0), "array declaration (const)|~arrayc~");
  EXPECT_EQ(M->CodeTemplates()->Items(0)->Code()->Text(), "array[0..|] of = ();\r\n");
  TMemoSource Copy(nullptr);
  Copy.SetCodeTemplates(M->CodeTemplates());
  EXPECT_EQ(Copy.CodeTemplates()->Count(), 22);
  M->SetTemplatesType("C++ Builder");
  EXPECT_EQ(M->CodeTemplates()->Count(), 17);
  M->SetTemplatesType("Clipper");
  EXPECT_EQ(M->CodeTemplates()->Count(), 16);
}

// ---- clipboard sources ----

TEST_F(FileTest, TheClipboardSourceCollectsForeignCopiesOnly) {
  // Kept to show at the end that the clipboard source, which lives in the inner block, gives the
  // viewer's place back when it is destroyed.
  const HWND Before = GetClipboardViewer();
  {
    TClipbrdMemoSource Clip(nullptr);
    EXPECT_EQ(Clip.ObjectName(), "Clipboard");
    Clipboard()->SetAsText("first");
    Clipboard()->SetAsText("second");
    // Counted from the end, so lines the source already held when it was made do not matter.
    EXPECT_EQ(Clip.GetRaw(Clip.GetStrCount() - 2), "first");
    EXPECT_EQ(Clip.GetRaw(Clip.GetStrCount() - 1), "second");
    const Integer Count = Clip.GetStrCount();
    // Columns 0 to 3 of the last line, which cuts "sec" out of "second".
    Clip.SetSelection(stStreamSel, 0, Count - 1, 3, Count - 1);
    Clip.CopyBlock();
    // The copy changes the clipboard too, but it comes from the source itself and must not be
    // added to it as a new line.
    EXPECT_EQ(Clip.GetStrCount(), Count);
    EXPECT_EQ(Clipboard()->AsText(), "sec");
    Clip.ChangeObjectName("other");
    // The name is fixed: a request to change it has no effect.
    EXPECT_EQ(Clip.ObjectName(), "Clipboard");
  }
  EXPECT_EQ(GetClipboardViewer(), Before);
}
