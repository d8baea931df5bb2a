// The editor settings on documents' text stores, a document's saved state and kind, and file name comparison.
#include "core/Editsourceoptions.h"
#include "core/Enginejobs.h"
#include "core/Filenames.h"
#include "core/Fileinfoclass.h"
#include "core/Parserclass.h"

#include "RecordingWindows.h"
#include "SettingsTestSupport.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/StringList.h"

#include <unistd.h>

#include <fstream>

namespace {

using Strings = std::vector<std::string>;

// Gives each test a settings root with its parsers set up and a main window that records its
// calls. Tests read Window.Calls and Window.OpenedListCalls to see which refreshes a change to a
// document caused.
class DocumentState : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    MakeRoot();
    InitParsers(prg->volatileState->documentTypes);
  }
  fileinfoclass* NewDoc() {
    auto* D = new fileinfoclass(prg->volatileState->undoDocuments, prg->volatileState->documents);
    // This is an EXPECT and not an ASSERT because the fatal macros return without a value and so
    // cannot stand in a function that returns a pointer.
    EXPECT_GE(prg->volatileState->documents->addPointer(D), 0);
    return D;
  }
  int OpenedRefreshes(fileinfoclass* D) const {
    int N = 0;
    for (const auto& [Doc, Flags] : Window.OpenedListCalls) {
      // Only calls for this document with the flags equal to 4 are counted, so other list updates
      // do not disturb the totals.
      N += Doc == D && Flags == 4 ? 1 : 0;
    }
    return N;
  }
  RecordingMainWindow Window;
};

TEST_F(DocumentState, OptionsFollowTheInterfaceWordsAndLeaveTheRestAlone) {
  fileinfoclass* D = NewDoc();
  // The start is set against the expected result: srSmartTab is on and must go,
  // srMoveUpAtLineBegin is off and must come. An apply that did nothing would therefore fail.
  TEasySourceOptions Start = D->text->Options();
  Start.Include(srSmartTab);
  Start.Include(srLiveSpell);
  Start.Include(srHighlightUrls);
  Start.Exclude(srMoveUpAtLineBegin);
  D->text->SetOptions(Start);
  InterfaceFlags40& F = prg->interface->flags;
  F.set(IF40::AutoIndent, true);
  F.set(IF40::CursorToLineEnd, true);
  F.set(IF40::BackUnindents, false);
  F.set(IF40::TabCharacter, true);
  F.set(IF40::CursorToTabs, false);
  prg->interface->flags3.set(IF3::LeaveTrailingSpaces, true);

  ASSERT_EQ(ApplyEditSourceOptions(D->text, SOURCEOPTIONS_OPTIONS | SOURCEOPTIONS_KEEP_LIVE_SPELLING), 0);
  const TEasySourceOptions O = D->text->Options();
  EXPECT_TRUE(O.Contains(srMoveUpAtLineBegin));
  EXPECT_TRUE(O.Contains(srMoveDownAtLineEnd));
  EXPECT_FALSE(O.Contains(srSmartTab));
  EXPECT_TRUE(O.Contains(srAutoIndent));
  // Two interface flags work in reverse. CursorToLineEnd on takes srBeyondEol away, and
  // CursorToTabs off turns srCursorThroughTabs on.
  EXPECT_FALSE(O.Contains(srBeyondEol));
  EXPECT_FALSE(O.Contains(srBackUnindents));
  EXPECT_TRUE(O.Contains(srUseTab));
  EXPECT_TRUE(O.Contains(srCursorThroughTabs));
  EXPECT_TRUE(O.Contains(srLeaveTrailSpaces));
  EXPECT_TRUE(O.Contains(srLiveSpell));
  EXPECT_TRUE(O.Contains(srHighlightUrls));

  // Without the keep flag the same call drops live spelling, so a caller that wants to preserve it
  // has to ask for that.
  ASSERT_EQ(ApplyEditSourceOptions(D->text, SOURCEOPTIONS_OPTIONS), 0);
  EXPECT_FALSE(D->text->Options().Contains(srLiveSpell));
  EXPECT_EQ(ApplyEditSourceOptions(nullptr, SOURCEOPTIONS_OPTIONS), -1);
}

TEST_F(DocumentState, RejectedTabStopsBecomeTheDefaultAndTheWindowAppliesThemAgain) {
  fileinfoclass* A = NewDoc();
  fileinfoclass* B = NewDoc();
  // A valid list is applied to the documents directly, and the main window hears nothing of it.
  prg->editorOptions->tabStops.assign("4,8");
  EXPECT_EQ(ApplyToAllDocuments(prg->volatileState->documents, ALLDOCUMENTS_TAB_STOPS), 0);
  EXPECT_TRUE(Window.Calls.empty());

  // Neither part is a number, so the list is rejected and the setting itself is replaced by the
  // default, not just the value used for the documents.
  prg->editorOptions->tabStops.assign("eight,x");
  EXPECT_EQ(
      ApplyToAllDocuments(prg->volatileState->documents, ALLDOCUMENTS_TAB_STOPS | ALLDOCUMENTS_MESSAGE_LINE_STYLES), 0);
  EXPECT_STREQ(prg->editorOptions->tabStops.text, DEFAULT_TAB_STOPS);
  // The window is asked once to apply the settings, although two documents take the tab stops. The
  // line styles follow with one call per document.
  EXPECT_EQ(Window.Calls, (Strings{"applysettings:4", "linestyles:0", "linestyles:0"}));
  (void)A;
  (void)B;
}

// Deciding the kind applies the options first and last, and refreshes the document's rows and line styles.
TEST_F(DocumentState, DecidingTheKindAppliesTheEditorSettings) {
  fileinfoclass* D = NewDoc();
  // The name has no extension, so the kind comes from noExtensionFileType, set to HTML below.
  D->name = "/tmp/no-extension";
  D->onDisk = 1;
  prg->interface->flags.set(IF40::AutoIndent, false);
  TEasySourceOptions O = D->text->Options();
  O.Include(srLiveSpell);
  // Auto indent is switched on in the store while the interface has it off, so its absence
  // afterwards proves that the editor settings were applied.
  O.Include(srAutoIndent);
  D->text->SetOptions(O);
  prg->editorOptions->noExtensionFileType.assign("HTML");
  ASSERT_EQ(D->UpdateDocumentType(0), 0);
  EXPECT_EQ(D->documentType, FILETYPE_HTML);
  EXPECT_NE(D->text->Parser(), nullptr);
  EXPECT_FALSE(D->text->Options().Contains(srAutoIndent));
  EXPECT_TRUE(D->text->Options().Contains(srLiveSpell));  // on by default, and HTML asks for it
  EXPECT_EQ(Window.Calls, Strings{"linestyles:0"});
  EXPECT_EQ(ApplyToAllDocuments(prg->volatileState->documents, ALLDOCUMENTS_DOCUMENT_TYPES), 0);
}

// The main window's spell checker as live spelling asks it: "teh" is the one misspelled word.
class OneTypoChecker : public SpellCheckService {
public:
  bool WordAcceptable(const std::string& W) override { return W != "teh"; }
  bool RunPostCheckIgnore(const std::string&) override { return false; }
  void SetupAndSave() override {}
  void BindParser(SpellWordParser&) override {}
};

TEST_F(DocumentState, NoLiveSpellingUnderlineWithLiveSpellingOn) {
  OneTypoChecker Checker;
  // The window belongs to the fixture and outlives the local checker, so the pointer is cleared
  // again at the end of the test.
  Window.Spell = &Checker;
  prg->editorOptions->flags.set(EOF40::SyntaxHighlighting, false);  // every word is checked
  // A mark needs both the interface option and a document kind that wants live spelling. The ini
  // file stays unmarked even with the option on.
  struct Case {
    const char* Name;
    bool InterfaceOn;
    bool Marked;
  } const Cases[] = {{"/tmp/page.html", true, true}, {"/tmp/page.html", false, false}, {"/tmp/setup.ini", true, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + (C.InterfaceOn ? " on" : " off"));
    prg->interface->flags3.set(IF3::LiveSpelling, C.InterfaceOn);
    fileinfoclass* D = NewDoc();
    D->name = C.Name;
    D->onDisk = 1;
    TStringList Lines;
    Lines.Add("the teh cat");
    D->text->SetStrings(&Lines);
    ASSERT_EQ(D->UpdateDocumentType(0), 0);
    EXPECT_EQ(D->text->Options().Contains(srLiveSpell), C.Marked);
    // Parses the line now, so the marks exist before they are read below.
    D->text->ParseStrings(0, 0, true);
    // Columns 1, 5 and 9 fall in the three words of "the teh cat", and -1 means that the position
    // carries no mark.
    EXPECT_EQ(D->text->Strings()->GetData(0, 1), -1);                                                   // "the"
    EXPECT_EQ(D->text->Strings()->GetData(0, 5) != -1, C.Marked) << D->text->Strings()->GetData(0, 5);  // "teh"
    EXPECT_EQ(D->text->Strings()->GetData(0, 9), -1);                                                   // "cat"
  }
  // Switching the interface option off takes the marks away from documents already open.
  prg->interface->flags3.set(IF3::LiveSpelling, false);
  EXPECT_EQ(ApplyToAllDocuments(prg->volatileState->documents, ALLDOCUMENTS_OPTIONS), 0);
  // The first document is the one case that had live spelling on, so it is the one that can show
  // the option being taken away.
  auto* First = static_cast<fileinfoclass*>(prg->volatileState->documents->getPointer(0));
  EXPECT_FALSE(First->text->Options().Contains(srLiveSpell));
  Window.Spell = nullptr;
}

TEST_F(DocumentState, SavedStateRefreshesOnlyWhenItChanges) {
  fileinfoclass* D = NewDoc();
  ASSERT_EQ(D->savedState, SAVEDSTATE_NONE);
  ASSERT_EQ(D->SetSavedState(SAVEDSTATE_SAVED), 0);
  // Setting the same state again succeeds but causes no refresh, so the count stays at 1.
  ASSERT_EQ(D->SetSavedState(SAVEDSTATE_SAVED), 0);
  EXPECT_EQ(OpenedRefreshes(D), 1);

  D->text->Modified = true;
  // Here the state is taken from the store: its Modified flag makes the document a changed one.
  ASSERT_EQ(D->SetSavedState(SAVEDSTATE_FROM_STORE), 0);
  EXPECT_EQ(D->savedState, SAVEDSTATE_IS_CHANGED);
  EXPECT_EQ(OpenedRefreshes(D), 2);

  // This is the other direction: the new state is also written to the store, which clears
  // Modified. Without that, the next read from the store would report the document as changed
  // again.
  ASSERT_EQ(D->SetSavedState(SAVEDSTATE_SAVED | SAVEDSTATE_TO_STORE), 0);
  EXPECT_EQ(D->savedState, SAVEDSTATE_IS_SAVED);
  EXPECT_FALSE(D->text->Modified);
  EXPECT_EQ(OpenedRefreshes(D), 3);
}

TEST_F(DocumentState, FileNamesCompareWithCaseAndFilesByIdentity) {
  const std::string Lower = Dir + "/page.html";
  const std::string Upper = Dir + "/Page.html";
  const std::string Link = Dir + "/link.html";
  std::ofstream(Lower) << "a";
  std::ofstream(Upper) << "b";
  ASSERT_EQ(::symlink(Lower.c_str(), Link.c_str()), 0);
  EXPECT_FALSE(SameFileName(Lower.c_str(), Upper.c_str()));
  EXPECT_TRUE(SameFileName(Lower.c_str(), Lower.c_str()));
  // A null name counts as an empty one.
  EXPECT_TRUE(SameFileName(nullptr, ""));
  EXPECT_FALSE(IsSameFile(Lower.c_str(), Upper.c_str()));
  // The names differ but the link leads to the same file, so identity decides and not spelling.
  EXPECT_TRUE(IsSameFile(Lower.c_str(), Link.c_str()));
  EXPECT_TRUE(IsSameFile((Dir + "/./page.html").c_str(), Lower.c_str()));
  // Neither file was created, so there is no identity to compare and the names decide, with case.
  EXPECT_FALSE(IsSameFile((Dir + "/new.html").c_str(), (Dir + "/New.html").c_str()));
  EXPECT_TRUE(IsSameFile((Dir + "/new.html").c_str(), (Dir + "/new.html").c_str()));
}

}  // namespace
