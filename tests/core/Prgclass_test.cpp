// The root object and its settings objects: defaults, file filters, copies, view styles and the batch settings.
#include "SettingsTestSupport.h"

#include "core/Batchwizclass.h"
#include "core/Ekregistryex.h"
#include "core/Inserterclass.h"
#include "core/Parserclass.h"

#include "platform/graphics/Graphics.h"
#include "platform/win/Sync.h"

#include <fstream>

namespace {

// The tests build the root object through the fixture's MakeRoot and then read its settings
// objects through the global prg. No LoadSettings runs here, so the values seen are those the
// constructors leave behind. The file filters are the exception: the constructor reads them from
// the registry, so StoreFilters has to run before MakeRoot. The two tests of the batch settings
// and the view styles need no root object, and the assertions at the end are checked when the file
// is compiled.
const std::string FiltersKey = std::string("\\") + SETTINGS_ROOT + "\\" + FILE_FILTERS_KEY;

// Writes the filters as values String0, String1 and so on, in list order. An ASSERT that fails in
// here leaves only this helper, and the calling test goes on.
void StoreFilters(const std::vector<std::string>& Filters) {
  EkRegistryEx Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_EQ(Reg.OpenKeyEx(FiltersKey, true), 1);
  for (std::size_t I = 0; I < Filters.size(); ++I) {
    ASSERT_TRUE(Reg.WriteStringEx("String" + std::to_string(I), Filters[I].c_str()));
  }
}

}  // namespace

using RootObject = SettingsTest;

TEST_F(RootObject, BuildsEveryObjectWithItsDefaults) {
  MakeRoot();
  ASSERT_EQ(prg, Root.get());
  EXPECT_NE(prg->downloadSemaphore, HANDLE(0));
  const interfaceclass& UI = *prg->interface;
  // The whole word is compared, so a change to the default of one bit fails here even if that bit
  // has no check of its own below.
  EXPECT_EQ(UI.flags.asInt(), 0x2FC2039F);
  EXPECT_TRUE(UI.flags.has(IF40::WordWrap));
  EXPECT_FALSE(UI.flags.has(IF40::HotKey));
  EXPECT_TRUE(UI.flags2.has(IF2::TagInserter));
  EXPECT_FALSE(UI.flags2.has(IF2::UserInserter));
  EXPECT_TRUE(UI.flags3.has(IF3::LiveSpelling));
  EXPECT_FALSE(UI.flags3.has(IF3::LeaveTrailingSpaces));
  EXPECT_EQ(UI.recentDocuments.maximum, 15);
  EXPECT_EQ(UI.userAgents.maximum, 30);
  EXPECT_STREQ(UI.selectedFolder.text, DefaultSelectedFolder().text);
  const prgconfigclass& Config = *prg->editorOptions;
  EXPECT_EQ(Config.editorFont->Name(), "Courier New");
  // The constructor gives size 9. After LoadSettings on a first start the size is 10, as the
  // settings tests expect.
  EXPECT_EQ(Config.editorFont->Size(), 9);
  EXPECT_TRUE(Config.flags.has(EOF40::ValidateDropped));
  EXPECT_FALSE(Config.flags.has(EOF40::ToolOnDropped));
  EXPECT_TRUE(prg->tools->flags.has(TF40::ShowToolDialog));
  EXPECT_EQ(prg->tools->defaultDragDropTool, 2);
  const batchwizclass& Batch = *prg->batchWizard;
  EXPECT_EQ(Batch.optionFlags.asInt(), 0x3FFF801F);
  EXPECT_EQ(Batch.recentLists.maximum, 15);
  EXPECT_STREQ(GetToolName(Batch), "Validate");
  const volatileclass& V = *prg->volatileState;
  EXPECT_EQ(V.configHandle, -1);
  EXPECT_LT(V.commandQueue.maximum, 0);
  EXPECT_STREQ(V.engineLibraryName.text, "zubvalidatorV60.dll");
  EXPECT_STREQ(V.engineConfigFileName.text, "NA");
  EXPECT_EQ(std::string(V.temporaryFolder.text), Dir + "/temp");
  EXPECT_EQ(std::string(V.browserSourceFile.text), Dir + "/temp/~zub_WBSource");
  // The three inserters exist as soon as the root does, while the document types stay empty until
  // InitParsers fills them.
  EXPECT_EQ(V.inserters->getCount(), 3);
  EXPECT_EQ(V.documentTypes->getCount(), 0);
  EXPECT_GT(V.programFolder.length, 0);
  // The folder is kept without a closing slash, because names are joined to it with one of their
  // own.
  EXPECT_NE(V.programFolder.text[V.programFolder.length - 1], '/');
  Root.reset();
  EXPECT_EQ(prg, nullptr);
}

TEST_F(RootObject, FileFiltersAreSeededCutAndSavedAtOnce) {
  // In order: a seeded entry in other spelling and with another pattern, a text without a pattern,
  // a pattern that is not closed, and a well-formed new entry.
  std::vector<std::string> Stored = {"html documents (*.htm;*.xhtml)", "No pattern here", "Bad (*.bad",
                                     "My Files (*.my)"};
  for (int I = 0; I < 20; ++I) {
    Stored.push_back("Extra " + std::to_string(I) + " (*.e" + std::to_string(I) + ")");
  }
  StoreFilters(Stored);
  MakeRoot();
  const StringArrayStore& Filters = prg->interface->fileFilters;
  // The 13 seeded entries hold places 0 to 12. Of the 24 stored ones the first merges into place 4
  // and 23 are appended, which makes 36, and the list is cut to 20. The three other named entries
  // take 13 to 15, and Extra 0 to Extra 3 take 16 to 19.
  ASSERT_EQ(Filters.getCount(), 20);
  EXPECT_STREQ(Filters.getString(0), "All Files (*.*)");
  // The seeded HTML entry took the stored spelling and pattern, at the seeded place.
  EXPECT_STREQ(Filters.getString(4), "html documents (*.htm;*.xhtml)");
  EXPECT_STREQ(Filters.getString(12), "WML Files (*.wml)");
  EXPECT_STREQ(Filters.getString(13), "No pattern here");
  EXPECT_STREQ(Filters.getString(14), "Bad (*.bad");
  EXPECT_STREQ(Filters.getString(15), "My Files (*.my)");
  EXPECT_STREQ(Filters.getString(19), "Extra 3 (*.e3)");
  const std::string Dialog = prg->interface->dialogFilter.text;
  // Each entry gives its full text, a bar, the pattern from its parentheses and another bar.
  // Searching backwards from position 0 makes this a test of the beginning only.
  EXPECT_EQ(Dialog.rfind("All Files (*.*)|*.*|C/C++ Files (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|", 0), 0u);
  EXPECT_NE(Dialog.find("|html documents (*.htm;*.xhtml)|*.htm;*.xhtml|"), std::string::npos);
  // Entries without a complete pattern stay in the list but are left out of the dialog filter,
  // which needs text and pattern in pairs.
  EXPECT_EQ(Dialog.find("No pattern"), std::string::npos);
  EXPECT_EQ(Dialog.find("Bad"), std::string::npos);
  EXPECT_NE(Dialog.find("|My Files (*.my)|*.my|"), std::string::npos);
  // Saved at once: the store holds the cut list.
  StringArrayStore Reread;
  const std::string Path = std::string(SETTINGS_ROOT) + "\\" + FILE_FILTERS_KEY;
  StringArrayStore::loadFromRegistry(&Reread, HKEY_CURRENT_USER, Path.c_str(), 40);
  ASSERT_EQ(Reread.getCount(), 20);
  EXPECT_STREQ(Reread.getString(4), "html documents (*.htm;*.xhtml)");
}

// Codes 0 to 3 pass unchanged both ways. Any other code tried becomes -1 when read from a setting
// and 3 when turned into one, so 4 gives -1, and -1 gives 3.
TEST(SettingsObjects, ViewStyleConversions) {
  const int Codes[] = {-1, 0, 1, 2, 3, 4, 7};
  const int FromSetting[] = {-1, 0, 1, 2, 3, -1, -1};
  const int ToSetting[] = {3, 0, 1, 2, 3, 3, 3};
  for (int I = 0; I < 7; ++I) {
    EXPECT_EQ(ViewStyleFromSetting(Codes[I]), FromSetting[I]) << Codes[I];
    EXPECT_EQ(ViewStyleToSetting(Codes[I]), ToSetting[I]) << Codes[I];
  }
}

TEST_F(RootObject, EditorOptionsCopyKeepsItsOwnFont) {
  MakeRoot();
  prgconfigclass Copy;
  prg->editorOptions->rightMargin = 120;
  prg->editorOptions->editorFont->SetName("Arial");
  prg->editorOptions->previewExtensions.assign("HTM");
  // The address is taken before the copy, to show that CopyFrom changes the font object Copy
  // already has and does not replace it.
  TFont* Own = Copy.editorFont.get();
  Copy.CopyFrom(*prg->editorOptions);
  EXPECT_EQ(Copy.rightMargin, 120);
  EXPECT_STREQ(Copy.previewExtensions.text, "HTM");
  EXPECT_EQ(Copy.editorFont.get(), Own);
  EXPECT_EQ(Copy.editorFont->Name(), "Arial");
}

TEST_F(RootObject, BatchSettingsTextsAndCopy) {
  batchwizclass B;
  batchwizclass2 List;
  // The set flags form a mask, so one call can fill several texts. A get names one text and
  // returns null for a list text while no list is attached, or for an unknown selector.
  B.setString("/r/report.html", BWSET_REPORT | BWSET_CSS);
  EXPECT_STREQ(B.getString(BWGET_REPORT)->text, "/r/report.html");
  EXPECT_STREQ(B.getString(BWGET_CSS)->text, "/r/report.html");
  EXPECT_EQ(B.getString(BWGET_LIST_REPORT), nullptr);
  EXPECT_EQ(B.getString(0x100), nullptr);
  ASSERT_EQ(B.SetCurrentListOptions(&List), 0);
  int Modified = 0;
  B.listOptions->context = &Modified;
  // The callback gets the context pointer back as its argument and counts through it.
  B.listOptions->onModified = [](void* C) { ++*static_cast<int*>(C); };
  B.setString("/l/list.html", BWSET_LIST_REPORT);
  // Setting the same text again is no modification, so the count stays at 1.
  B.setString("/l/list.html", BWSET_LIST_REPORT);
  EXPECT_EQ(Modified, 1);
  EXPECT_STREQ(B.getString(BWGET_REPORT | BWGET_LIST_WINS)->text, "/l/list.html");
  EXPECT_STREQ(B.getString(BWGET_REPORT)->text, "/r/report.html");
  EXPECT_STREQ(B.getString(BWGET_CSS | BWGET_LIST_WINS)->text, "/r/report.html");  // empty slot: own
  // The last report records whether its file exists.
  const std::string Existing = Dir + "/temp/last.html";
  // The unnamed stream is closed at the end of this statement, so the file exists when setString
  // looks for it.
  std::ofstream(Existing) << "x";
  B.setString(Existing.c_str(), BWSET_LAST_REPORT);
  EXPECT_EQ(B.stateFlags & 1, 1);
  B.setString("", BWSET_LAST_REPORT);
  EXPECT_EQ(B.stateFlags & 1, 0);
  batchwizclass Copy;
  B.downloadTimeout = 5;
  B.toolNumber = 12;
  Copy.copyFrom(B);
  // The source holds 5 and the copy ends with 60, so copyFrom does not carry this value over as it
  // stands.
  EXPECT_EQ(Copy.downloadTimeout, 60);
  EXPECT_STREQ(Copy.reportFileName.text, "/r/report.html");
  // A default object gives Validate here, so Error shows that number 12 was copied and that it
  // names no tool.
  EXPECT_STREQ(GetToolName(Copy), "Error");
}

// A bit of one object's flag word cannot be tested or set on another's without a cast.
template <class Word, class Bit>
concept CanTest = requires(Word W, Bit B) { W.has(B); };
// This positive case keeps the negative ones meaningful: a concept that was false for everything
// would satisfy all of those.
static_assert(CanTest<InterfaceFlags40, decltype(IF40::WordWrap)>);
static_assert(!CanTest<InterfaceFlags40, decltype(EOF40::ValidateDropped)>);
static_assert(!CanTest<EditorOptionFlags, decltype(IF40::WordWrap)>);
static_assert(!CanTest<ToolFlags, decltype(IF2::TagInserter)>);
static_assert(!CanTest<BatchOptionFlags, decltype(TF40::ShowToolDialog)>);
static_assert(!CanTest<InterfaceFlags40, int>);
