// Quoting of paths with blanks, and the conversion of a folder tree of layout files.
#include "suitebase/Fileutils.h"
#include "suitebase/Zodirfiles.h"
#include "platform/win/MessageBox.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Zodir;
namespace fs = std::filesystem;

namespace {

// Checks path quoting, the conversion of layout files, the search for referenced forms and the
// file operation component, using real files in temporary folders. Small binary-mode helpers write
// the inputs and read the results back; a file that cannot be opened reads as an empty string. The
// file operation tests set sources, destination and options, run an operation, then inspect the
// folders, the trash and the questions asked. Answers have to be queued before the operation that
// asks for them.
std::string Read(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// The parent folders are created first because a file stream creates none. The stream is a
// temporary, so it is flushed and closed when the statement ends and the text is on disk when the
// function returns. An existing file is overwritten.
void Write(const fs::path& P, const std::string& Text) {
  fs::create_directories(P.parent_path());
  std::ofstream(P, std::ios::binary) << Text;
}

TEST(Zodirfiles, OnlyPathsWithBlanksAreQuoted) {
  // The list is split at semicolons and each path is judged by itself, so only the first one gets
  // quotes.
  EXPECT_EQ(DCEnsureLongPathsAreOk("c:\\a b;c:\\c"), "\"c:\\a b\";c:\\c");
  EXPECT_EQ(DCEnsureLongPathIsOk("plain"), "plain");
  EXPECT_EQ(DCEnsureLongPathsAreOk(""), "");
}

class ConvertTest : public TestSupport::TFormTest {
protected:
  void SetUp() override {
    TFormTest::SetUp();
    // The process id keeps test processes that run at the same time apart, and the removal clears
    // what an earlier run with the same id may have left.
    Root = fs::temp_directory_path() / ("zodirfiles_" + std::to_string(::getpid()));
    fs::remove_all(Root);
    Dorazori::WriteLogEvent = [this](const Variant& V) { Log.push_back(VarToStr(V)); };
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be reset before the fixture is destroyed; a
    // later log line would otherwise reach a dead object.
    Dorazori::WriteLogEvent = nullptr;
    fs::remove_all(Root);
    TFormTest::TearDown();
  }
  fs::path Root;
  std::vector<std::string> Log;
};

TEST_F(ConvertTest, FilesWithUnknownPropertiesAreBackedUpAndRewrittenCleanOnesAreLeft) {
  const std::string Clean = "object Clean: TForm\n  Left = 10\n  Caption = 'Fine'\nend\n";
  const std::string Stale = "object Stale: TForm\n  Left = 20\n  NoSuchProperty = 5\n  Caption = 'Old'\nend\n";
  Write(Root / "clean.dfm", Clean);
  Write(Root / "sub" / "stale.DFM", Stale);
  // Holds the same stale text as the file in sub, so it would be rewritten if the recursion
  // entered folders whose names start with a dot.
  Write(Root / ".hidden" / "skipped.dfm", Stale);
  Write(Root / "notes.txt", "not a layout");
  CorrectFormFiles(Root.string(), true);

  EXPECT_EQ(Read(Root / "clean.dfm"), Clean);  // byte for byte
  EXPECT_FALSE(fs::exists(Root / "clean.~df"));
  // The backup's extension is a tilde followed by the first two letters of the old one, with their
  // case kept: DFM becomes ~DF, and dfm would become ~df.
  EXPECT_EQ(Read(Root / "sub" / "stale.~DF"), Stale);
  const std::string Rewritten = Read(Root / "sub" / "stale.DFM");
  // The rewrite drops just the unknown property; the caption that follows it in the file must
  // survive.
  EXPECT_EQ(Rewritten.find("NoSuchProperty"), std::string::npos);
  EXPECT_NE(Rewritten.find("'Old'"), std::string::npos);
  EXPECT_EQ(Read(Root / ".hidden" / "skipped.dfm"), Stale);
  const std::string Converted = "Form " + (Root / "sub" / "stale.DFM").string() + " converted";
  // The count must be exactly one, so a file reported twice fails as well.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), Converted), 1);

  // Without recursion only the folder itself.
  Write(Root / "sub2" / "stale.dfm", Stale);
  CorrectFormFiles(Root.string(), false);
  EXPECT_EQ(Read(Root / "sub2" / "stale.dfm"), Stale);
}

}  // namespace

namespace {

// A component with a published reference to another component, which gives the module search a
// link to follow. FLink does not own its target.
class TLinker : public TComponent {
  Z_CLASS(TLinker, TComponent)
public:
  using TComponent::TComponent;
  TComponent* FLink = nullptr;
  static void Publish(TMetaClass& Meta) {
    TPublisher<TLinker> P(Meta);
    P.Property("Link", &TLinker::FLink, &TLinker::FLink);
  }
};
Z_IMPLEMENT_CLASS_PUBLISHED(TLinker, TComponent, TLinker::Publish)

// References to components of other forms name those forms; references into the form itself and to itself too.
TEST_F(ConvertTest, UsedModulesAreTheFormsOfReferencedComponents) {
  std::unique_ptr<TForm> Other(TestSupport::Make<TForm>(Application));
  auto* Target = new TComponent(Other.get());
  auto* A = new TLinker(Form);
  auto* B = new TLinker(Form);
  A->FLink = Target;
  B->FLink = Form;  // the form itself: left out
  TList Used;
  Used.Add(A);  // emptied first
  GetUsedModules(Form, &Used);
  ASSERT_EQ(Used.Count(), 1);
  EXPECT_EQ(Used.Items(0), Other.get());
  B->FLink = A;
  // B now refers to A, a component on the form, and that makes the form count, whereas the direct
  // reference to the form did not. The list still holds Other from the first call and is emptied
  // again, so the count is 2 and not 3.
  GetUsedModules(Form, &Used);
  ASSERT_EQ(Used.Count(), 2);
  EXPECT_EQ(Used.Items(0), Form);  // B (the last) first: its reference lies on the form
  EXPECT_EQ(Used.Items(1), Other.get());
}

// The file operation component over the layer's shell operation; questions are answered by the scripted service.
class FileOperationTest : public SuiteFolders {
protected:
  // Only builds the full path and creates nothing, so the name may also be a pattern such as
  // *.txt.
  std::string Path(const std::string& Name) { return fs::path(Temp / "files") / Name; }
  void Put(const std::string& Name, const std::string& Text) { Write(Path(Name), Text); }
  // The captions come in the order shown and add up over the whole test, so each expectation lists
  // the earlier questions too.
  std::vector<std::string> Asked() {
    std::vector<std::string> Captions;
    for (const TDialogRequest& R : Scripted.Shown()) {
      Captions.push_back(R.Caption);
    }
    return Captions;
  }
  std::vector<std::string> Trashed() {
    std::vector<std::string> Names;
    const fs::path Files = fs::path(Temp / "home/.local/share") / "Trash/files";
    // The overload with an error code makes a trash folder that does not exist an empty loop
    // instead of an exception.
    for (const auto& E : fs::directory_iterator(Files, Ignored)) {
      Names.push_back(E.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted to allow a direct
    // comparison.
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // Serves only to select the overloads that do not throw; its value is not read.
  std::error_code Ignored;
};

TEST_F(FileOperationTest, WithDestinationsOnlyPairedLinesAreCopiedIntoTheDestinationFolder) {
  Put("a.txt", "alpha");
  Put("c.txt", "gamma");
  fs::create_directories(Path("out"));
  ZEZFileOperation Op(nullptr);
  // A line of the form source=target copies under the new name. Once such a line is present, the
  // line for c.txt without a target is passed over, and Execute still returns true.
  Op.SourceFiles()->Add(Path("a.txt") + "=b.txt");
  Op.SourceFiles()->Add(Path("c.txt"));
  Op.DestFolder = Path("out");
  EXPECT_TRUE(Op.Execute());
  EXPECT_EQ(Read(Path("out/b.txt")), "alpha");
  EXPECT_FALSE(fs::exists(Path("out/c.txt")));
  EXPECT_FALSE(fs::exists(Path("out/a.txt")));
  EXPECT_TRUE(fs::exists(Path("a.txt")));  // copied, not moved
}

TEST_F(FileOperationTest, DeleteFolderDeletesForGoodWithoutAQuestion) {
  Put("gone/one.txt", "1");
  Put("gone/sub/two.txt", "2");
  // The path is given with a trailing slash, which must not prevent the deletion.
  EXPECT_TRUE(DeleteFolder(Path("gone") + "/"));
  EXPECT_FALSE(fs::exists(Path("gone")));
  EXPECT_TRUE(Trashed().empty());
  EXPECT_TRUE(Asked().empty());
  // An empty path and a folder that does not exist both count as success.
  EXPECT_TRUE(DeleteFolder(""));
  EXPECT_TRUE(DeleteFolder(Path("never there")));
}

TEST_F(FileOperationTest, DefaultOptionsCopyFilesOnlyAndRenameOnCollision) {
  Put("a.txt", "new");
  Put("b.txt", "bee");
  Put("folder.txt/inner", "a folder that matches the pattern");
  Put("out/a.txt", "old");
  TStringList Files;
  Files.Add(Path("*.txt"));
  ZEZFileOperation Op(nullptr);
  Op.SetSourceFiles(&Files);
  Op.DestFolder = Path("out");
  EXPECT_TRUE(Op.Copy());
  EXPECT_EQ(Read(Path("out/a.txt")), "old");
  // The file already in the destination keeps its name and content; the new one arrives beside it
  // with a number.
  EXPECT_EQ(Read(Path("out/a (2).txt")), "new");
  EXPECT_EQ(Read(Path("out/b.txt")), "bee");
  EXPECT_FALSE(fs::exists(Path("out/folder.txt")));
  EXPECT_TRUE(Asked().empty());
  // The routine copies with the same defaults.
  Files.Clear();
  Files.Add(Path("b.txt"));
  // This changes the directory of the whole process. It is moved out of the test's folders again
  // at the end, because they are about to be removed and later tests share the setting.
  fs::current_path(Path("out"));
  EXPECT_TRUE(CopyFileList(&Files));  // no destination: the current folder
  EXPECT_EQ(Read(Path("out/b (2).txt")), "bee");
  fs::current_path(fs::temp_directory_path());
}

TEST_F(FileOperationTest, AReplaceQuestionSkipsOnNoAndReplacesOnYes) {
  Put("a.txt", "new");
  Put("out/a.txt", "old");
  ZEZFileOperation Op(nullptr);
  Op.SourceFiles()->Add(Path("a.txt"));
  Op.DestFolder = Path("out");
  // Assigning the options replaces the defaults, including the renaming on collision, so a taken
  // name now leads to a question.
  Op.Options = TFileOperationFlags{ffFilesOnly};
  Scripted.QueueAnswer(IDNO);
  // No skips the file but does not count as a failure, so the result is still true.
  EXPECT_TRUE(Op.Execute());
  EXPECT_EQ(Read(Path("out/a.txt")), "old");
  Scripted.QueueAnswer(IDYES);
  Op.Operation = foMove;
  EXPECT_TRUE(Op.Execute());
  EXPECT_EQ(Read(Path("out/a.txt")), "new");
  EXPECT_FALSE(fs::exists(Path("a.txt")));
  EXPECT_EQ(Asked(), (std::vector<std::string>{"Confirm File Replace", "Confirm File Replace"}));
}

TEST_F(FileOperationTest, DeletingWithUndoAsksAndSendsToTheTrash) {
  Put("keep.txt", "k");
  Put("drop.txt", "d");
  ZEZFileOperation Op(nullptr);
  Op.SourceFiles()->Add(Path("drop.txt"));
  // Unlike the No to a replace question, declining a deletion cancels the operation and raises.
  Scripted.QueueAnswer(IDNO);
  try {
    (void)Op.Delete();
    ADD_FAILURE() << "declining must raise";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "The operation was canceled by the user.\r\n");
  }
  EXPECT_TRUE(fs::exists(Path("drop.txt")));
  Scripted.QueueAnswer(IDYES);
  EXPECT_TRUE(Op.Delete());
  EXPECT_FALSE(fs::exists(Path("drop.txt")));
  EXPECT_EQ(Trashed(), std::vector<std::string>{"drop.txt"});
  EXPECT_EQ(Asked(), (std::vector<std::string>{"Confirm File Delete", "Confirm File Delete"}));
  // Rename in the same folder; a taken name is an error.
  Op.SourceFiles()->Clear();
  Op.SourceFiles()->Add(Path("keep.txt"));
  // For a rename this holds the new name, not a folder; a bare name stays in the folder of the
  // source.
  Op.DestFolder = "kept.txt";
  Op.Options = TFileOperationFlags{ffNoErrorUI};
  EXPECT_TRUE(Op.Rename());
  EXPECT_EQ(Read(Path("kept.txt")), "k");
  // The first rename took keep.txt away, so it is created anew; this time kept.txt is already
  // taken.
  Put("keep.txt", "again");
  EXPECT_THROW((void)Op.Rename(), Exception);
}

TEST_F(FileOperationTest, FailuresRaiseTheSystemsTextAndNoMatchIsOnlyFalse) {
  ZEZFileOperation Op(nullptr);
  Op.SourceFiles()->Add(Path("missing.txt"));
  Op.DestFolder = Path("out");
  std::string Raised;
  try {
    (void)Op.Execute();
  } catch (const Exception& E) {
    Raised = E.Message();
  }
  EXPECT_EQ(Raised, "The system cannot find the file specified.\r\n");
  // Without ffNoErrorUI the failure is shown in a dialog as well as raised.
  EXPECT_EQ(Asked(), std::vector<std::string>{"Error Copying File"});
  Op.SourceFiles()->Clear();
  Op.SourceFiles()->Add(Path("*.none"));
  Op.Options = TFileOperationFlags{ffNoErrorUI};
  EXPECT_FALSE(Op.Execute());  // no more files: no error, but not done
  EXPECT_EQ(Asked().size(), 1u);
  // A folder copied into its own subfolder is refused rather than copied without end.
  Put("tree/leaf.txt", "x");
  Op.SourceFiles()->Clear();
  Op.SourceFiles()->Add(Path("tree"));
  Op.DestFolder = Path("tree/inner");
  // The destination tree/inner does not exist yet, so the question about creating it is switched
  // off too.
  Op.Options = TFileOperationFlags{ffNoErrorUI, ffNoConfirmMkDir};
  EXPECT_THROW((void)Op.Execute(), Exception);
  EXPECT_FALSE(fs::exists(Path("tree/inner/tree")));
  EXPECT_EQ(ZEZFileOperation::GetSystemError(0), "");
  EXPECT_EQ(ZEZFileOperation::GetSystemError(5), "Access is denied.\r\n");
  bool Handled = false;
  // Setting H marks the error as handled, and Error hands that back as its result.
  Op.OnError = [&Handled](TObject*, const std::string& Text, bool& H) {
    Handled = Text == "text";
    H = true;
  };
  EXPECT_TRUE(Op.Error("text"));
  EXPECT_TRUE(Handled);
}

TEST_F(FileOperationTest, AFolderCopiedOrMovedOntoOneOfTheSameNameMergesAndKeepsTheDestinationsOwnFiles) {
  // Each round below changes both trees, so they are removed and built again before the next one.
  const auto MakeTrees = [this] {
    fs::remove_all(Path("src"), Ignored);
    fs::remove_all(Path("out"), Ignored);
    Put("src/site/a.txt", "new a");
    Put("src/site/sub/b.txt", "new b");
    Put("out/site/a.txt", "old a");
    Put("out/site/only.txt", "only in the destination");
    Put("out/site/sub/c.txt", "also only there");
  };
  // Holds for every round: b.txt meets no file of its name and needs no decision, and the
  // destination's own files must not vanish with a replaced folder.
  const auto ExpectKept = [this] {
    EXPECT_EQ(Read(Path("out/site/only.txt")), "only in the destination");
    EXPECT_EQ(Read(Path("out/site/sub/c.txt")), "also only there");
    EXPECT_EQ(Read(Path("out/site/sub/b.txt")), "new b");
  };
  ZEZFileOperation Op(nullptr);
  Op.SourceFiles()->Add(Path("src/site"));
  Op.DestFolder = Path("out");

  // Copy without questions: same names replaced, the rest kept on both sides.
  MakeTrees();
  Op.Options = TFileOperationFlags{ffNoConfirmation};
  EXPECT_TRUE(Op.Copy());
  ExpectKept();
  EXPECT_EQ(Read(Path("out/site/a.txt")), "new a");
  EXPECT_EQ(Read(Path("src/site/a.txt")), "new a");
  EXPECT_TRUE(Asked().empty());

  // Move, Yes to the folder and to the file: everything moves.
  MakeTrees();
  Op.Options = TFileOperationFlags{};
  Scripted.QueueAnswer(IDYES);
  // The first answer is for the folder site, the second for a.txt. The folder sub exists on both
  // sides as well, but the Yes to site covers it, so there is no third question.
  Scripted.QueueAnswer(IDYES);
  EXPECT_TRUE(Op.Move());
  ExpectKept();
  EXPECT_EQ(Read(Path("out/site/a.txt")), "new a");
  EXPECT_FALSE(fs::exists(Path("src/site")));
  EXPECT_EQ(Asked(), (std::vector<std::string>{"Confirm Folder Replace", "Confirm File Replace"}));

  // Move, No to the file: it stays on both sides and so does the source folder.
  MakeTrees();
  Scripted.QueueAnswer(IDYES);
  Scripted.QueueAnswer(IDNO);
  EXPECT_TRUE(Op.Move());
  ExpectKept();
  EXPECT_EQ(Read(Path("out/site/a.txt")), "old a");
  EXPECT_EQ(Read(Path("src/site/a.txt")), "new a");
  // With b.txt moved, sub is empty and goes away, while site stays because a.txt is still in it.
  EXPECT_FALSE(fs::exists(Path("src/site/sub")));
}

}  // namespace
