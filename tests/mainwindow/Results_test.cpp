// The results part of the main window driven as a user drives it, with the real engine: validating, the message
// model, the results pages, the exports, the navigation and the popup.
#include "MainFormFixture.h"

#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "platform/win/MessageBox.h"

#include "core/Mainsetup.h"
#include "core/Msginfoclass.h"
#include "core/Validatorlib.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Resultsexport.h"
#include "mainwindow/Resultsmodel.h"
#include "mainwindow/Resultspages.h"
#include "mainwindow/Resultspane.h"
#include "support/Corpus.h"
#include "treeview/Dcntreenode.h"
#include "treeview/Dcntreenodes.h"

#include "platform/controls/TestHarness.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/TextCase.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinGdi.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string ClipboardText() {
  std::string Text;
  if (OpenClipboard(0)) {
    if (HANDLE Mem = GetClipboardData(CF_TEXT)) {
      Text = static_cast<const char*>(GlobalLock(Mem));
      GlobalUnlock(Mem);
    }
    CloseClipboard();
  }
  return Text;
}

void SetClipboardText(const std::string& Text) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
  std::memcpy(GlobalLock(Mem), Text.c_str(), Text.size() + 1);
  GlobalUnlock(Mem);
  SetClipboardData(CF_TEXT, Mem);
  CloseClipboard();
}

// The engine's answers for every message, rewritten by a test: the real engine answers, then Rewrite changes it.
ZUBGetInteger2EZ_t RealInteger2 = nullptr;
ZUBGetString2_t RealString2 = nullptr;
int (*RewriteInteger)(int Id, int Value) = nullptr;
const char* (*RewriteString)(int Id, const char* Value) = nullptr;

ZUBInt RewrittenInteger2(ZUBInt Handle, ZUBInt Id, ZUBInt Index) {
  const ZUBInt Value = RealInteger2(Handle, Id, Index);
  return RewriteInteger != nullptr ? RewriteInteger(Id, Value) : Value;
}
const char* RewrittenString2(ZUBInt Handle, ZUBInt Id, ZUBInt Index) {
  const char* Value = RealString2(Handle, Id, Index);
  return RewriteString != nullptr ? RewriteString(Id, Value) : Value;
}

// Puts the rewriting calls in place of the engine's for its lifetime.
struct TRewrittenMessages {
  TRewrittenMessages(int (*Integer)(int, int), const char* (*String)(int, const char*)) {
    RealInteger2 = ZUBCalls.ZUBGetInteger2EZ;
    RealString2 = ZUBCalls.ZUBGetString2;
    RewriteInteger = Integer;
    RewriteString = String;
    ZUBCalls.ZUBGetInteger2EZ = RewrittenInteger2;
    ZUBCalls.ZUBGetString2 = RewrittenString2;
  }
  ~TRewrittenMessages() {
    ZUBCalls.ZUBGetInteger2EZ = RealInteger2;
    ZUBCalls.ZUBGetString2 = RealString2;
    RewriteInteger = nullptr;
    RewriteString = nullptr;
  }
};

// The engine's help and window calls, recorded instead of shown.
struct TEngineCall {
  ZUBWindow Owner;
  ZUBInt Id;
  std::string Text;
  std::intptr_t Number;
};
std::vector<TEngineCall> EngineCalls;

}  // namespace

class ResultsTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ResetBookmarkWarning();
    Form->Show();
    ListEverything();
  }

  // Messages that the engine files under a category: these options list them on the Messages page too.
  static void ListEverything() {
    for (IF2::B Bit : {IF2::GroupedInMessages, IF2::StylesInMessages, IF2::AccessibilityInMessages}) {
      prg->interface->flags2.set(Bit, true);
    }
  }

  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string Path = Dir + "/" + Name;
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
  fileinfoclass* Open(const std::string& Path) {
    EXPECT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0) << Path;
    return Form->GetCurrentFile();
  }
  fileinfoclass* OpenText(const std::string& Name, const std::string& Text) { return Open(Write(Name, Text)); }
  std::string Status() { return Form->StatusBar->Panels()->Items(3)->Text(); }
  std::vector<msginfoclass*> Messages(fileinfoclass* D) {
    std::vector<msginfoclass*> Out;
    for (int I = 0; I < D->messages.getCount(); ++I) {
      Out.push_back(static_cast<msginfoclass*>(D->messages.getPointer(I)));
    }
    return Out;
  }
  std::vector<msginfoclass*> Rows() {
    std::vector<msginfoclass*> Out;
    for (int I = 0; I < Form->Results->ResultsListView->Items()->Count(); ++I) {
      Out.push_back(static_cast<msginfoclass*>(Form->Results->ResultsListView->Items()->Item(I)->Data));
    }
    return Out;
  }
  // The selected row of the Messages list; -1 for none.
  int SelectedIndex() {
    TListItem* Item = Form->Results->ResultsListView->Selected();
    return Item != nullptr ? Item->Index() : -1;
  }
  msginfoclass* SelectedRow() {
    TListItem* Item = Form->Results->ResultsListView->Selected();
    return Item != nullptr ? static_cast<msginfoclass*>(Item->Data) : nullptr;
  }
  int BoxesCaptioned(const std::string& Caption) {
    int N = 0;
    for (const TDialogRequest& R : Dialogs.Shown()) {
      N += R.Caption == Caption ? 1 : 0;
    }
    return N;
  }
  bool BoxWithText(const std::string& Text) {
    for (const TDialogRequest& R : Dialogs.Shown()) {
      if (R.Text == Text) {
        return true;
      }
    }
    return false;
  }
  // A page whose errors and warnings the engine finds on known lines.
  static std::string SmallPage() {
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
           "<html><head><title>t</title></head>\n"
           "<body>\n"
           "<p>one <foo>two</foo></p>\n"
           "<p>three <bar>four</bar></p>\n"
           "</body></html>\n";
  }
};

// F6 on a real page with the settings as they are after installation. By default categorised messages are listed
// on the Grouped Messages page only; the engine files its main findings under no category, so the Messages page
// lists them, and the jump selects the first error or warning there with the caret on it. The results area may be
// hidden by the view settings before: the validation still fills and walks the page.
TEST_F(ResultsTest, ValidateARealPageWithDefaultSettingsJumpsToTheFirstErrorOrWarning) {
  prg->interface->flags2 = InterfaceFlags2V45{0x3FF78000u};
  for (const bool AreaHidden : {false, true}) {
    SCOPED_TRACE(AreaHidden ? "results area hidden" : "results area shown");
    Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
    fileinfoclass* D = Open(CorpusDir() + "html/FAQ.html");
    ASSERT_NE(D, nullptr);
    if (AreaHidden) {
      Form->Results->ResultsPanel->Hide();
    }
    Form->ToolsValidateClick(nullptr);
    ASSERT_GE(D->resultHandle, 0);
    EXPECT_FALSE(BoxWithText("There are no messages available."));
    EXPECT_TRUE(std::regex_match(Status(), std::regex(R"(\d+ errors?, \d+ warnings?, \d+ messages?, \d+ comments?\.)")))
        << Status();
    EXPECT_EQ(Status().rfind(std::to_string(D->GetResultCount(COUNT_ERRORS)) + " error", 0), 0u) << Status();
    // The first error or warning of the first page that has one, in the page's order.
    ASSERT_GT(D->GetResultCount(COUNT_ERRORS_AND_WARNINGS), 0);
    // The main findings carry no category: the Messages page lists them, and the jump stays there.
    ASSERT_GT(MessageTag(D, MSGTAG_LISTED) + MessageTag(D, MSGTAG_LISTED + 1), 0);
    EXPECT_EQ(Form->Results->ResultsPageControl->ActivePage(), Form->Results->MessagesSheet);
    msginfoclass* First = nullptr;
    for (msginfoclass* M : Rows()) {
      First = First == nullptr && M->IsErrorOrWarning() ? M : First;
    }
    msginfoclass* Selected = SelectedRow();
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(Selected, First);
    const TPoint Caret = Form->CurrentEditor->GetCurrentPosition();
    EXPECT_EQ(Caret.Y, First->line - 1);
    if (First->charpos > 0) {
      EXPECT_EQ(Caret.X, D->text->GetRealPos(Caret.Y, First->charpos - 1));
    }
    // The Messages page lists exactly the listed messages, in the engine's order (sorting by type is off).
    Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
    std::vector<msginfoclass*> Listed;
    for (msginfoclass* M : Messages(D)) {
      if (M->listed == 1) {
        Listed.push_back(M);
      }
    }
    EXPECT_EQ(Rows(), Listed);
    int Image = PAGEIMAGE_NONE;
    for (int C = 3; C >= 0; --C) {
      Image = MessageTag(D, MSGTAG_LISTED + C) > 0 ? C : Image;
    }
    EXPECT_EQ(Form->Results->MessagesSheet->ImageIndex(), Image);
    Form->Results->ResultsPanel->Show();
  }
}

// In a UTF-8 page a finding's column counts characters, and jumping to it lands on the bytes of that character.
TEST_F(ResultsTest, AFindingAfterUtf8CharactersJumpsToItsCharacter) {
  prg->interface->flags2.set(IF2::SortMessagesByType, true);
  const std::string Line = "<p>caf\xC3\xA9 \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC <zzq>x</zzq></p>";
  fileinfoclass* D = OpenText("utf8page.html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title>"
                                               "</head><body>\n" + Line + "\n</body></html>\n");
  ASSERT_NE(D, nullptr);
  ASSERT_TRUE(D->text->Utf8());
  Form->ToolsValidateClick(nullptr);
  ASSERT_GE(D->resultHandle, 0);
  const std::size_t TagByte = Line.find("<zzq>");
  msginfoclass* Found = nullptr;
  for (msginfoclass* M : Messages(D)) {
    if (Found == nullptr && M->line == 3 && M->charpos > 0) {
      Found = M;
    }
  }
  ASSERT_NE(Found, nullptr) << "no finding on the line of the unknown element";
  EXPECT_EQ(Found->charpos, static_cast<int>(Utf8CharOfByte(Line, TagByte)) + 1);  // 14 characters, 19 bytes in
  ASSERT_EQ(Form->SelectMessage(Found, 0), 0);
  const TPoint Caret = Form->CurrentEditor->GetCurrentPosition();
  EXPECT_EQ(Caret.Y, 2);
  EXPECT_EQ(Caret.X, static_cast<int>(TagByte));
}

// On a UTF-8 page, findings about raw UTF-8 addresses (characters of two, three and four bytes, a raw blank, tabs
// before the attribute, lines after such a line) select their own tags when jumped to; only the address with a
// blank holds illegal characters.
TEST_F(ResultsTest, AFindingAboutARawUtf8AddressSelectsItsTag) {
  const std::vector<std::string> Lines = {
      "<p>caf\xC3\xA9 <a href=\"caf\xC3\xA9.html\">2</a> <a href=\"\xE2\x82\xAC.html\">3</a> "
      "<a href=\"\xF0\x9F\x98\x80.html\">4</a></p>",
      "<p>\t\t<a href=\"\xE6\x97\xA5 \xE6\x9C\xAC.html\">blank</a>\t<a\thref=\"ok.html\">ok</a></p>",
      "<p>\xE2\x86\x92\t<a\thref=\"\xC3\x80.html\">\xC3\x80</a> <zzq>x</zzq></p>",
  };
  std::string Text = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title></head><body>\n";
  for (const std::string& L : Lines) {
    Text += L + "\n";
  }
  fileinfoclass* D = OpenText("addresses.html", Text + "</body></html>\n");
  ASSERT_NE(D, nullptr);
  ASSERT_TRUE(D->text->Utf8());
  Form->ToolsValidateClick(nullptr);
  ASSERT_GE(D->resultHandle, 0);
  prg->interface->flags2.set(IF2::SelectMessageText, true);
  int Jumps = 0;
  int Illegal = 0;
  for (msginfoclass* M : Messages(D)) {
    if (M->line < 3 || M->line > 5 || M->charpos <= 0 || M->marklength <= 0 || M->bookmark < 0) {
      continue;
    }
    const std::string& Line = Lines[static_cast<std::size_t>(M->line - 3)];
    const std::size_t From = Utf8ByteOfChar(Line, static_cast<std::size_t>(M->charpos - 1));
    const std::size_t To = Utf8ByteOfChar(Line, static_cast<std::size_t>(M->charpos - 1 + M->marklength));
    const std::string Said = M->text.text;
    const std::size_t Open = Said.find('<');
    const std::string Named = Said.substr(Open, Said.find('>', Open) + 1 - Open);  // the tag the finding names
    const std::string Tag = Named == "<a>" ? "<a" : Named;
    SCOPED_TRACE(std::to_string(M->line) + ":" + std::to_string(M->charpos) + " " + Said);
    EXPECT_EQ(Line.substr(From, Tag.size()), Tag);
    Illegal += Said.find("illegal characters") != std::string::npos ? M->line : 0;
    ASSERT_EQ(Form->SelectMessage(M, 0), 0);
    EXPECT_EQ(D->text->CurrentPosition.Y, M->line - 1);
    EXPECT_EQ(D->text->CurrentPosition.X, D->text->GetRealPos(M->line - 1, static_cast<int>(From)));
    EXPECT_EQ(Form->CurrentEditor->GetSelText(), Line.substr(From, To - From));
    ++Jumps;
  }
  EXPECT_GE(Jumps, 6);  // each address outside ASCII, and the unknown element
  EXPECT_EQ(Illegal, 4) << "only the address with a blank, on the fourth line";
}

// With every message listed and sorting by type on, the Messages page holds them all, errors first.
TEST_F(ResultsTest, ValidateListsEveryMessageByTypeAndSelectsTheFirstError) {
  prg->interface->flags2.set(IF2::SortMessagesByType, true);
  fileinfoclass* D = Open(CorpusDir() + "html/FAQ.html");
  Form->ToolsValidateClick(nullptr);
  EXPECT_EQ(Form->Results->ResultsPageControl->ActivePage(), Form->Results->MessagesSheet);
  const std::vector<msginfoclass*> Shown = Rows();
  ASSERT_EQ(static_cast<int>(Shown.size()), D->messages.getCount());
  for (std::size_t I = 1; I < Shown.size(); ++I) {
    EXPECT_LE(TypeCaptionRank(Shown[I - 1]->typetext.text), TypeCaptionRank(Shown[I]->typetext.text)) << I;
  }
  ASSERT_TRUE(Shown.front()->IsErrorOrWarning());
  EXPECT_EQ(SelectedRow(), Shown.front());
}

TEST_F(ResultsTest, ValidationThatFailsMarksThePanels) {
  fileinfoclass* D = OpenText("bad.html", SmallPage());
  // An engine that cannot run the job.
  const auto Run = ZUBCalls.ZUBRunJob;
  ZUBCalls.ZUBRunJob = nullptr;
  Form->ToolsValidateClick(nullptr);
  ZUBCalls.ZUBRunJob = Run;
  EXPECT_LT(D->resultHandle, 0);
  for (TPanel* Panel : {Form->Results->MessagesPanel, Form->Results->TreeViewPanel, Form->Results->StylesPanel,
                        Form->Results->AccessibilityPanel, Form->Links->LinksPanel2, Form->Results->StructurePanel}) {
    EXPECT_EQ(Panel->Caption(), "A problem occurred.") << Panel->Name();
  }
  EXPECT_EQ(Form->ValidateDocuments(nullptr, nullptr, VALIDATEDOCS_GIVEN, -1), -1);
}

TEST_F(ResultsTest, ModelCountsReadsOnceAndKeepsMessageLinesInStep) {
  fileinfoclass* D = OpenText("small.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  ASSERT_GE(D->resultHandle, 0);
  EXPECT_EQ(ReadResults(D, READ_MESSAGES), READRESULTS_ALREADY_READ);
  const int N = D->messages.getCount();
  EXPECT_EQ(MessageTag(D, MSGTAG_ALL), N);
  // The counters agree with the records.
  int Listed[4] = {}, Style[4] = {}, Access[4] = {}, Grouped[4] = {};
  for (msginfoclass* M : Messages(D)) {
    EXPECT_EQ(M->document, D);
    if ((M->kind & (MSGKIND_STYLE | MSGKIND_ACCESSIBILITY)) != 0) {
      EXPECT_GT(M->category.length(), 0);
    }
    if (M->classindex < 0) {
      continue;
    }
    Listed[M->classindex] += M->listed;
    ((M->kind & MSGKIND_STYLE) != 0           ? Style
     : (M->kind & MSGKIND_ACCESSIBILITY) != 0 ? Access
     : M->category.length() > 0               ? Grouped
                                              : Listed)[M->classindex] += (M->kind != 0 || M->category.length() > 0);
  }
  for (int C = 0; C < 4; ++C) {
    EXPECT_EQ(MessageTag(D, MSGTAG_STYLES + C), Style[C]);
    EXPECT_EQ(MessageTag(D, MSGTAG_ACCESSIBILITY + C), Access[C]);
  }
  // The <foo> on line 4: two lines typed above it move its line, in the record and in the engine's result.
  msginfoclass* Foo = nullptr;
  for (msginfoclass* M : Messages(D)) {
    if (M->line == 4 && M->bookmark >= 0) {
      Foo = M;
      break;
    }
  }
  ASSERT_NE(Foo, nullptr);
  D->text->JumpTo(0, 0);
  D->text->BreakString();
  D->text->BreakString();
  ASSERT_EQ(D->text->Strings()->Strings(2), "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">");
  EXPECT_EQ(SyncMessageLines(D), 0);
  EXPECT_EQ(Foo->line, 6);
  EXPECT_STREQ(Foo->linetext.text, "6");
  EXPECT_EQ(ZUBCalls.ZUBGetInteger2EZ(D->resultHandle, ZUB_MSG_LINE, Foo->number), 6);
}

// The warning waits until the messages are shown: a box that waits for the user does not hold back the results.
TEST_F(ResultsTest, The157thMessageWithALineGetsNoBookmarkAndTheWarningComesOncePerRun) {
  std::string Page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body>\n";
  for (int I = 0; I < 200; ++I) {
    Page += "<p><foo" + std::to_string(I) + ">x</foo" + std::to_string(I) + "></p>\n";
  }
  Page += "</body></html>\n";
  for (const char* Name : {"many1.html", "many2.html"}) {
    fileinfoclass* D = OpenText(Name, Page);
    Form->ToolsValidateClick(nullptr);
    int WithLine = 0;
    for (msginfoclass* M : Messages(D)) {
      if (M->line <= 0) {
        EXPECT_EQ(M->bookmark, -1);
        continue;
      }
      ++WithLine;
      EXPECT_EQ(M->bookmark, WithLine <= 156 ? 99 + WithLine : -1) << WithLine;
    }
    ASSERT_GT(WithLine, 156);
    if (std::string(Name) == "many1.html") {
      EXPECT_EQ(BoxesCaptioned("Quillon: Maximum Number of Bookmarks Exceeded"), 0);
      EXPECT_GT(Form->Results->ResultsListView->Items()->Count(), 156);
    }
    // The box comes from a timer once the run is over: the first page waits for it however loaded the machine is;
    // the second page gives a timer time to come round and brings no second box.
    const bool First = std::string(Name) == "many1.html";
    (void)Harness::RunUntil(
        [this, First] { return BoxesCaptioned("Quillon: Maximum Number of Bookmarks Exceeded") > (First ? 0 : 1); },
        First ? 30000 : 200);
    EXPECT_EQ(BoxesCaptioned("Quillon: Maximum Number of Bookmarks Exceeded"), 1);
  }
}

TEST_F(ResultsTest, EmptyStatesWithoutAResultAndAClickOnThePanelValidates) {
  fileinfoclass* D = OpenText("none.html", SmallPage());
  const std::pair<TTabSheet*, TPanel*> Pages[] = {
      {Form->Results->MessagesSheet, Form->Results->MessagesPanel},
      {Form->Results->TreeViewSheet, Form->Results->TreeViewPanel},
      {Form->Results->StylesSheet, Form->Results->StylesPanel},
      {Form->Results->AccessibilitySheet, Form->Results->AccessibilityPanel}};
  for (const auto& [Sheet, Panel] : Pages) {
    Form->Results->ActivateResultsPage(Sheet);
    EXPECT_EQ(Panel->Caption(), EMPTY_MESSAGES_TEXT) << Sheet->Name();
    EXPECT_TRUE(Panel->Visible()) << Sheet->Name();
    EXPECT_EQ(Sheet->ImageIndex(), PAGEIMAGE_NONE) << Sheet->Name();
  }
  Form->Results->ActivateResultsPage(Form->Results->StructureSheet);
  EXPECT_EQ(Form->Results->StructurePanel->Caption(), EMPTY_STRUCTURE_TEXT);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  EXPECT_EQ(Form->Links->LinksPanel2->Caption(),
            "You must first validate the document (F6 or click here) to extract the links.");
  EXPECT_EQ(Form->Links->LinksSheet->ImageIndex(), PAGEIMAGE_NONE);
  // The panels' click is the Validate command.
  Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
  ASSERT_TRUE(Form->Results->MessagesPanel->OnClick);
  Form->Results->MessagesPanel->OnClick(Form->Results->MessagesPanel);
  EXPECT_GE(D->resultHandle, 0);
  EXPECT_GT(Form->Results->ResultsListView->Items()->Count(), 0);
}

// Documents reopened at the start are validated before the window shows; the window's first show starts on the
// Messages page and lists the current document's messages there, not the "Validating..." left by the validation.
TEST_F(ResultsTest, MessagesOfADocumentValidatedBeforeTheWindowShowsAreListedWhenItShows) {
  Form->Hide();
  fileinfoclass* D = OpenText("early.html", SmallPage());
  ASSERT_EQ(Form->ValidateDocuments(nullptr, nullptr, VALIDATEDOCS_CURRENT, -1), 0);
  ASSERT_GE(D->resultHandle, 0);
  (void)SetResultPanelsText(nullptr, 1);  // as validating a further reopened document leaves the panels
  Form->Show();
  EXPECT_EQ(Form->Results->ResultsPageControl->ActivePage(), Form->Results->MessagesSheet);
  EXPECT_TRUE(Form->Results->ResultsListView->Visible());
  EXPECT_FALSE(Form->Results->MessagesPanel->Visible()) << Form->Results->MessagesPanel->Caption();
  EXPECT_EQ(Rows().size(), Messages(D).size());
}

TEST_F(ResultsTest, SortByMessageKeepsEqualTextsInLineOrderAndTypeOrderPutsCommentsLast) {
  fileinfoclass* D = OpenText("sort.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  TListView* List = Form->Results->ResultsListView;
  ASSERT_GT(List->Items()->Count(), 1);
  auto Lines = [&] {
    std::vector<std::pair<std::string, int>> Out;
    for (msginfoclass* M : Rows()) {
      Out.emplace_back(M->text.text, M->line);
    }
    return Out;
  };
  // The selected and focused row's message keeps both through every sort, and each row shows its own message.
  const int Middle = List->Items()->Count() / 2;
  msginfoclass* Chosen = Rows()[static_cast<std::size_t>(Middle)];
  List->SetSelected(List->Items()->Item(Middle));
  List->Items()->Item(Middle)->SetFocused(true);
  auto ExpectRowsShowTheirMessages = [&] {
    EXPECT_EQ(SelectedRow(), Chosen);
    ASSERT_NE(List->ItemFocused(), nullptr);
    EXPECT_EQ(List->ItemFocused()->Data, Chosen);
    for (int I = 0; I < List->Items()->Count(); ++I) {
      TListItem* Item = List->Items()->Item(I);
      const auto* M = static_cast<msginfoclass*>(Item->Data);
      ASSERT_NE(M, nullptr) << I;
      int Image = -2;
      EXPECT_EQ(List->DisplayText(Item, 0, &Image), M->typetext.text) << I;
      EXPECT_EQ(Image, M->classindex) << I;
      EXPECT_EQ(List->DisplayText(Item, 1, nullptr), M->linetext.text) << I;
      EXPECT_EQ(List->DisplayText(Item, 2, nullptr), M->text.text) << I;
    }
  };
  Form->ResultsListViewColumnClick(List, List->Columns()->Items(2));
  EXPECT_EQ(D->sortModes[SORTWORD_MESSAGES], 0x11 | SORT_CHOSEN);
  ExpectRowsShowTheirMessages();
  auto Up = Lines();
  for (std::size_t I = 1; I < Up.size(); ++I) {
    const int C = TextCompareText(Up[I - 1].first, Up[I].first, TTextEncoding::Detect);
    EXPECT_TRUE(C < 0 || (C == 0 && Up[I - 1].second <= Up[I].second)) << I;
  }
  Form->ResultsListViewColumnClick(List, List->Columns()->Items(2));
  auto Down = Lines();
  for (std::size_t I = 1; I < Down.size(); ++I) {
    const int C = TextCompareText(Down[I - 1].first, Down[I].first, TTextEncoding::Detect);
    EXPECT_TRUE(C > 0 || (C == 0 && Down[I - 1].second >= Down[I].second)) << I;
  }
  Form->ResultsListViewColumnClick(List, List->Columns()->Items(0));
  ExpectRowsShowTheirMessages();
  int Last = 0;
  for (msginfoclass* M : Rows()) {
    const int Rank = TypeCaptionRank(M->typetext.text);
    EXPECT_GE(Rank, Last);
    Last = Rank;
  }
  EXPECT_EQ(TypeCaptionRank("Comment"), 4);
  EXPECT_GT(TypeCaptionRank("Comment"), TypeCaptionRank("Message"));
}

TEST_F(ResultsTest, TextExportOnTheClipboardByteForByte) {
  fileinfoclass* D = OpenText("export.html", SmallPage());
  SetClipboardText("before");
  Form->ResultsPopupCopyToClipboardInXMLClick(nullptr);
  EXPECT_EQ(ClipboardText(), "before");  // no result: nothing copied
  Form->ToolsValidateClick(nullptr);
  Form->ResultsPopupCopyToClipboardClick(nullptr);
  std::string Expected = std::string("\nValidator message export for \"") + D->GetName(NAME_DISPLAY) +
                         "\":\nGenerated by ZUB Quillon Professional v6.01 (" + PRODUCT_WEB_ADDRESS + ")\n\n";
  int Number = 0;
  for (msginfoclass* M : Messages(D)) {
    Expected += std::to_string(++Number) + ". " + M->typetext.text;
    if (M->line > 0) {
      Expected += " in line " + std::to_string(M->line);
    }
    if (M->charpos > 0) {
      Expected += " at character " + std::to_string(M->charpos);
    }
    Expected += std::string(": ") + M->text.text + "\n";
  }
  EXPECT_EQ(ClipboardText(), Expected);
  ASSERT_GT(Number, 0);
  EXPECT_EQ(ClipboardText().front(), '\n');
  // The XML form is the engine's report lines.
  Form->ResultsPopupCopyToClipboardInXMLClick(nullptr);
  std::string Xml;
  for (int I = 0;; ++I) {
    const char* Line = ZUBCalls.ZUBGetString2(D->resultHandle, ZUB_RESULT_REPORT_LINE, I);
    if (Line == nullptr) {
      break;
    }
    Xml += (I > 0 ? "\n" : "") + std::string(Line);
  }
  EXPECT_EQ(ClipboardText(), Xml);
  EXPECT_FALSE(Xml.empty());
}

TEST_F(ResultsTest, LinkExportMakesANewDocumentThatCannotBeUndoneLineByLine) {
  fileinfoclass* D = OpenText("links.html",
                              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                              "<html><head><title>t</title></head><body>\n"
                              "<p><a href=\"a.html\">a</a> <a href=\"sub/b.html#x\">b</a></p>\n"
                              "</body></html>\n");
  Form->ToolsValidateClick(nullptr);
  ASSERT_EQ(Form->ExportResults(nullptr, EXPORT_LINKS), 0);
  fileinfoclass* Export = Form->GetCurrentFile();
  ASSERT_NE(Export, D);
  std::vector<std::string> Lines;
  for (int I = 0; I < Export->text->Strings()->Count(); ++I) {
    Lines.push_back(Export->text->Strings()->Strings(I));
  }
  const std::string Folder = Dir + "/";
  const std::vector<std::string> Expected = {
      "",
      std::string("Link export for \"") + D->GetName(NAME_DISPLAY) + "\":",
      std::string("Generated by ZUB Quillon Professional v6.01 (") + PRODUCT_WEB_ADDRESS + ")",
      "",
      "Absolute URLs:",
      "-----",
      Folder + "a.html",
      Folder + "sub/b.html#x",
      "",
      "Links as used in the document:",
      "-----",
      "a.html",
      "sub/b.html#x",
      ""};
  ASSERT_GE(Lines.size(), Expected.size());
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(Lines[I], Expected[I]) << I;
  }
  EXPECT_EQ(Export->text->CurrentPosition.X, 0);
  EXPECT_EQ(Export->text->CurrentPosition.Y, 0);
  EXPECT_FALSE(Export->text->UndoAvailable());
}

TEST_F(ResultsTest, NextMessageWrapsAndTheErrorSearchFindsNothingAfterTheLastOne) {
  OpenText("walk.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  TListItems* Items = Form->Results->ResultsListView->Items();
  const int N = Items->Count();
  ASSERT_GT(N, 1);
  Form->Results->ResultsListView->SetSelected(Items->Item(N - 1));
  Form->ViewNextMessageClick(nullptr);
  EXPECT_EQ(SelectedIndex(), 0);
  Form->ViewPreviousMessageClick(nullptr);
  EXPECT_EQ(SelectedIndex(), N - 1);
  // From the last error or warning the search finds nothing among the rows after it: the selection stays.
  int LastErrorOrWarning = -1;
  for (int I = 0; I < N; ++I) {
    if (static_cast<msginfoclass*>(Items->Item(I)->Data)->IsErrorOrWarning()) {
      LastErrorOrWarning = I;
    }
  }
  ASSERT_GE(LastErrorOrWarning, 0);
  ASSERT_LT(LastErrorOrWarning, N - 1);
  Form->Results->ResultsListView->SetSelected(Items->Item(LastErrorOrWarning));
  EXPECT_EQ(Form->GoToMessage(nullptr, GOTO_ERRORS_ONLY | GOTO_MESSAGES_PAGE), GOTO_DONE);
  EXPECT_EQ(SelectedIndex(), LastErrorOrWarning);
  // From the last row the search starts again at the top.
  Form->Results->ResultsListView->SetSelected(Items->Item(N - 1));
  (void)Form->GoToMessage(nullptr, GOTO_ERRORS_ONLY | GOTO_MESSAGES_PAGE);
  EXPECT_EQ(SelectedIndex(), 0);
  // A document without a result is validated first.
  OpenText("fresh.html", SmallPage());
  EXPECT_EQ(Form->GoToMessage(nullptr, GOTO_NEXT), GOTO_VALIDATED);
  EXPECT_GE(Form->GetCurrentFile()->resultHandle, 0);
}

// Next Message shows the row it selects as selected while the editor, which it focuses, has the focus.
TEST_F(ResultsTest, NextMessageShowsItsRowSelectedWhileTheEditorHasTheFocus) {
  OpenText("shown.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  TListView* List = Form->Results->ResultsListView;
  ASSERT_GT(List->Items()->Count(), 1);
  const int Before = SelectedIndex();
  Form->ViewNextMessageClick(nullptr);
  const int Selected = SelectedIndex();
  ASSERT_EQ(Selected, Before + 1);
  ASSERT_NE(GetFocus(), List->Handle()) << "the editor was not focused";
  List->Repaint();
  const TRect Row = List->Items()->Item(Selected)->DisplayRect(drBounds);
  HDC DC = GetDC(List->Handle());
  // The row's top line of pixels, at the list's right edge: above any text.
  const COLORREF Back = GetPixel(DC, std::min(Row.Right, List->ClientWidth()) - 3, Row.Top);
  ReleaseDC(List->Handle(), DC);
  EXPECT_NE(Back, ColorToRGB(List->Color())) << "the selected row is drawn as any other";
}

// The status bar counts the messages the Messages list shows: with the options' defaults the list leaves the
// categorised findings (a page's missing document type, the checker's summary) to the Grouped Messages page, and
// with the options that list them the count has them too.
TEST_F(ResultsTest, TheStatusCountsTheMessagesTheListShows) {
  fileinfoclass* D = Open(CorpusDir() + "html/FAQ.html");
  ASSERT_NE(D, nullptr);
  for (const bool ListAll : {false, true}) {
    for (IF2::B Bit : {IF2::GroupedInMessages, IF2::StylesInMessages, IF2::AccessibilityInMessages}) {
      prg->interface->flags2.set(Bit, ListAll);
    }
    Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
    Form->ToolsValidateClick(nullptr);
    int Shown[4] = {};
    for (msginfoclass* M : Rows()) {
      ASSERT_GE(M->classindex, 0);
      ++Shown[M->classindex];
    }
    int Categorised = 0;
    for (msginfoclass* M : Messages(D)) {
      Categorised += M->category.length() > 0 ? 1 : 0;
    }
    ASSERT_GT(Categorised, 0) << "the page has no finding the list may leave out";
    auto Count = [](int N, const char* Noun) { return std::to_string(N) + " " + Noun + (N == 1 ? "" : "s"); };
    EXPECT_EQ(Status(), Count(Shown[0], "error") + ", " + Count(Shown[1], "warning") + ", " +
                            Count(Shown[2], "message") + ", " + Count(Shown[3], "comment") + ".")
        << "listing everything: " << ListAll;
    EXPECT_EQ(static_cast<int>(Rows().size()),
              ListAll ? static_cast<int>(Messages(D).size()) : static_cast<int>(Messages(D).size()) - Categorised);
  }
}

TEST_F(ResultsTest, EmptyMessagePageShowsTheInformationBox) {
  OpenText("clean.html",
           "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
           "<html><head><title>t</title></head><body><p>x</p></body></html>\n");
  Form->ToolsValidateClick(nullptr);
  Form->Results->ResultsListView->Items()->Clear();  // a page that lists nothing
  EXPECT_EQ(Form->GoToMessage(nullptr, GOTO_NEXT | GOTO_MESSAGES_PAGE), GOTO_NO_ENTRIES);
  EXPECT_TRUE(BoxWithText("There are no messages available."));
}

TEST_F(ResultsTest, ResultsPagesCycleWithWrapping) {
  Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
  prg->interface->flags.set(IF40::ResultsWindow, true);
  const int Count = Form->Results->ResultsPageControl->PageCount();
  Form->ViewPreviousResultsPageClick(nullptr);
  EXPECT_EQ(Form->Results->ResultsPageControl->ActivePageIndex(), Count - 1);
  Form->ViewNextResultsPageClick(nullptr);
  EXPECT_EQ(Form->Results->ResultsPageControl->ActivePage(), Form->Results->MessagesSheet);
}

TEST_F(ResultsTest, PopupAddsEachFlagSubmenuOnceAndTheIdentifierItemsByTheMessage) {
  OpenText("popup.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  msginfoclass* Flagged = nullptr;
  for (msginfoclass* M : Rows()) {
    if (M->flag1 > 0) {
      Flagged = M;
      break;
    }
  }
  ASSERT_NE(Flagged, nullptr);
  for (int I = 0; I < Form->Results->ResultsListView->Items()->Count(); ++I) {
    if (Form->Results->ResultsListView->Items()->Item(I)->Data == Flagged) {
      Form->Results->SelectQuietly(Form->Results->ResultsListView->Items()->Item(I), nullptr);
    }
  }
  TTBCustomItem* Root = Form->ResultsPopupMenu->Items();
  for (int Round = 0; Round < 3; ++Round) {
    Form->ResultsPopupMenuPopup(nullptr);
  }
  int FlagItems = 0;
  for (int I = 0; I < Root->Count(); ++I) {
    const std::string& C = Root->Items(I)->Caption();
    FlagItems += C.rfind("Disable Flag ", 0) == 0 || C.rfind("Enable Flag ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(FlagItems, (Flagged->flag1 > 0 ? 1 : 0) + (Flagged->flag2 > 0 ? 1 : 0));
  EXPECT_EQ(Root->Items(0)->Caption(), "Disable Flag " + std::to_string(Flagged->flag1) + " (currently enabled)");
  EXPECT_TRUE(Form->ResultsPopupOptions->Visible());
  // A message without an identifier: the options are there, disabled, with the hint that says why.
  Flagged->messageid = -1;
  Form->ResultsPopupMenuPopup(nullptr);
  EXPECT_FALSE(Form->ResultsPopupOptions->Enabled());
  EXPECT_EQ(Form->ResultsPopupOptions->Hint(), "This message has no message ID so these options are not available.");
}

TEST_F(ResultsTest, DisablingAFlagAsksAndTakesEffectAtTheNextValidation) {
  fileinfoclass* D = OpenText("flag.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  msginfoclass* Flagged = nullptr;
  for (msginfoclass* M : Rows()) {
    if (M->flag1 > 0) {
      Flagged = M;
      break;
    }
  }
  ASSERT_NE(Flagged, nullptr);
  const int Flag = Flagged->flag1;
  const int Before = D->messages.getCount();
  Form->AddFlagItem(Flag);
  TTBCustomItem* Item = Form->ResultsPopupMenu->Items()->Items(0);
  // The pointer resting on the item opens its drop-down (the flag's help) and asks nothing; its click asks.
  Item->DoPopup(Item, false);
  EXPECT_EQ(BoxesCaptioned("Quillon: Disable Flag?"), 0);
  Dialogs.QueueAnswer(IDNO);
  Item->Click();
  EXPECT_EQ(BoxesCaptioned("Quillon: Disable Flag?"), 1);
  EXPECT_EQ(ZUBCalls.ZUBGetFlag(EngineConfigHandle(), ZUB_CONFIG_PROGRAM_FLAGS, Flag), 1);
  Dialogs.QueueAnswer(IDYES);
  Dialogs.QueueAnswer(IDYES);
  Form->ProgramFlagItemClick(Item);
  EXPECT_EQ(BoxesCaptioned("Quillon: Flag Disabled"), 1);
  EXPECT_EQ(ZUBCalls.ZUBGetFlag(EngineConfigHandle(), ZUB_CONFIG_PROGRAM_FLAGS, Flag), 0);
  EXPECT_LT(D->messages.getCount(), Before);  // revalidated without the flag's messages
  // Again: the flag is off already.
  Form->ProgramFlagItemClick(Item);
  EXPECT_EQ(BoxesCaptioned("Quillon: Flag Already Disabled"), 1);
  (void)ZUBCalls.ZUBSetFlag(EngineConfigHandle(), ZUB_CONFIG_PROGRAM_FLAGS, Flag, 1);
}

TEST_F(ResultsTest, ClosingAValidatedDocumentWhoseStructureIsShowingLeavesThePlaceholder) {
  fileinfoclass* D = OpenText("structure.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Results->StructureSheet);
  ASSERT_EQ(Form->Results->StructureEdit->EditSource(), D->structureText);
  EXPECT_GT(Form->Results->TagCountListView->Items()->Count(), 0);
  (void)Form->MarkDocumentSaved(D);
  TComponent* Tabs = Form->GetEditorTabControl(0);
  ASSERT_EQ(Form->CloseFileTab(Tabs, Form->TabIndex(Tabs), 0), 0);
  EXPECT_EQ(Form->Results->StructureEdit->EditSource(), prg->volatileState->structurePlaceholderSource);
  EXPECT_EQ(Form->Results->TagCountListView->Tag(), 0);
}

TEST_F(ResultsTest, ClosingAValidatedDocumentGivesBackTheMemoryOfItsListedMessages) {
  fileinfoclass* D = Open(CorpusDir() + "html/FAQ.html");
  Form->ToolsValidateClick(nullptr);
  ASSERT_EQ(Form->Results->ResultsPageControl->ActivePage(), Form->Results->MessagesSheet);
  ASSERT_GT(Form->Results->MessageRows.size(), 0u);
  (void)Form->MarkDocumentSaved(D);
  TComponent* Tabs = Form->GetEditorTabControl(0);
  ASSERT_EQ(Form->CloseFileTab(Tabs, Form->TabIndex(Tabs), 0), 0);
  // A large page lists hundreds of thousands of messages: emptied rows that kept their capacity held megabytes.
  EXPECT_EQ(Form->Results->MessageRows.capacity(), 0u);
  EXPECT_EQ(Form->Results->ResultsListView->Items()->Count(), 0);
}

TEST_F(ResultsTest, StructureClickJumpsAndFlashesTheLine) {
  fileinfoclass* D = OpenText("click.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Results->StructureSheet);
  int Waited = 0;
  int StyleDuringWait = -2;
  Form->StructureMarkWait = [&](int Ms) {
    Waited = Ms;
    StyleDuringWait = D->text->GetLineStyle(Form->CurrentEditor->GetCurrentPosition().Y);
  };
  TCustomEasyEditSource* Structure = Form->Results->StructureEdit->GetEditSource();
  int Target = -1;
  for (int I = 0; I < Structure->Strings()->Count() && Target < 0; ++I) {
    if (D->GetStructureSourcePos(I, STRUCTURE_LINE) > 1) {
      Target = I;
    }
  }
  ASSERT_GE(Target, 0);
  Structure->JumpTo(0, Target);
  Form->StructureEdit2MouseUp(Form->Results->StructureEdit, mbLeft, TShiftState(), 0, 0);
  EXPECT_EQ(Waited, 200);
  EXPECT_EQ(Form->CurrentEditor->GetCurrentPosition().Y, D->GetStructureSourcePos(Target, STRUCTURE_LINE) - 1);
  EXPECT_EQ(StyleDuringWait, LINESTYLE_STRUCT);
  EXPECT_EQ(Structure->GetLineStyle(Target), 0);
}

// A click on an element of the structure puts the caret on its tag, after tabs and characters of several bytes.
TEST_F(ResultsTest, StructureClickPutsTheCaretOnTheTagAfterTabsAndMultibyteCharacters) {
  const std::string Line = "\t\t<p>caf\xC3\xA9 \xE2\x82\xAC\t<span id=\"x\">\xF0\x9F\x98\x80</span></p>";
  fileinfoclass* D = OpenText("structure.html",
                              "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title>"
                              "</head><body>\n" +
                                  Line + "\n</body></html>\n");
  ASSERT_NE(D, nullptr);
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Results->StructureSheet);
  Form->StructureMarkWait = [](int) {};
  TCustomEasyEditSource* Structure = Form->Results->StructureEdit->GetEditSource();
  int Clicked = 0;
  for (const char* Tag : {"<p>", "<span"}) {
    for (int I = 0; I < Structure->Strings()->Count(); ++I) {
      if (Structure->Strings()->GetStrRef(I).find(Tag) == std::string::npos ||
          D->GetStructureSourcePos(I, STRUCTURE_LINE) != 3) {
        continue;
      }
      SCOPED_TRACE(Tag);
      Structure->JumpTo(0, I);
      Form->StructureEdit2MouseUp(Form->Results->StructureEdit, mbLeft, TShiftState(), 0, 0);
      EXPECT_EQ(D->text->CurrentPosition.Y, 2);
      EXPECT_EQ(D->text->CurrentPosition.X, D->text->GetRealPos(2, static_cast<int>(Line.find(Tag))));
      ++Clicked;
    }
  }
  EXPECT_EQ(Clicked, 2);
}

TEST_F(ResultsTest, GroupsShowTheirWorstClassAndACategorySpelledOtherwiseJoinsItsGroup) {
  // Character references, the document type and proprietary attributes are filed under categories of their own.
  fileinfoclass* D = OpenText("groups.html",
                              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                              "<html><head><title>t</title></head>\n"
                              "<body>\n"
                              "<p>one &bogus; two</p>\n"
                              "<p>three &amp four</p>\n"
                              "<p><table height=\"10\"><tr><td>x</td></tr></table></p>\n"
                              "</body></html>\n");
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Results->TreeViewSheet);
  ZEZTreeNodes* Nodes = Form->Results->ResultsTreeView->Items();
  int Groups = 0;
  for (ZEZTreeNode* G = Nodes->GetFirstNode(); G != nullptr; G = G->GetNextSibling()) {
    ++Groups;
    EXPECT_EQ(G->Data(), nullptr);
    EXPECT_TRUE(G->GetFontStyle().Contains(fsBold)) << G->GetText();
    int Worst = -1;
    for (ZEZTreeNode* C = G->GetFirstChild(); C != nullptr; C = C->GetNextSibling()) {
      auto* M = static_cast<msginfoclass*>(C->Data());
      ASSERT_NE(M, nullptr);
      EXPECT_EQ(M->category.text, G->GetText());
      Worst = Worst < 0 || M->classindex < Worst ? M->classindex : Worst;
    }
    EXPECT_EQ(G->ImageIndex(), Worst) << G->GetText();
  }
  EXPECT_EQ(Groups, D->stringLists[CATEGORIES_PLAIN].getCount());
  ASSERT_GT(Groups, 1);
  // A message filed under its category spelled in another case joins the group of that name: no message of the
  // counts goes missing from the tree.
  const int Before = Nodes->GetCount();
  msginfoclass* Respelled = nullptr;
  std::string Group;
  for (msginfoclass* M : Messages(D)) {
    if (M->category.length() > 0 && M->kind == 0) {
      Group = M->category.text;
      M->category = AnsiLowerCase(M->category.text).c_str();
      Respelled = M;
      break;
    }
  }
  ASSERT_NE(Respelled, nullptr);
  ASSERT_NE(Group, Respelled->category.text);
  EXPECT_EQ(FillGroupedMessagesPage(D, SHOW_FORCE), FILL_DONE);
  EXPECT_EQ(Nodes->GetCount(), Before);
  ZEZTreeNode* Holder = nullptr;
  for (ZEZTreeNode* G = Nodes->GetFirstNode(); G != nullptr; G = G->GetNextSibling()) {
    for (ZEZTreeNode* C = G->GetFirstChild(); C != nullptr; C = C->GetNextSibling()) {
      Holder = C->Data() == Respelled ? G : Holder;
    }
  }
  ASSERT_NE(Holder, nullptr);
  EXPECT_EQ(Holder->GetText(), Group);
  EXPECT_EQ(FillGroupedMessagesPage(D, 0), FILL_ALREADY_SHOWN);
}

TEST_F(ResultsTest, TagStatisticsPrintThePercentOfClosedTags) {
  OpenText("stats.html", SmallPage() + "<br><img src=\"x.png\" alt=\"\">\n");
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Results->StructureSheet);
  // The column captions, in order, name what the sort clicks and the rows' cells hold.
  const auto Captions = [](TListView* List) {
    std::vector<std::string> C;
    for (int I = 0; I < List->Columns()->Count(); ++I) {
      C.push_back(List->Columns()->Items(I)->Caption());
    }
    return C;
  };
  EXPECT_EQ(Captions(Form->Results->TagCountListView),
            (std::vector<std::string>{"Tag Name", "Used", "Opened", "Closed", "Percent"}));
  EXPECT_EQ(Captions(Form->Results->ResultsListView), (std::vector<std::string>{"Type", "Line", "Message"}));
  TListItems* Rows = Form->Results->TagCountListView->Items();
  ASSERT_GT(Rows->Count(), 0);
  for (int I = 0; I < Rows->Count(); ++I) {
    TStrings* Sub = Rows->Item(I)->SubItems();
    ASSERT_EQ(Sub->Count(), 4);
    const int Opened = std::stoi(Sub->Strings(1));
    const int Closed = std::stoi(Sub->Strings(2));
    char Expected[32] = "-";
    if (Opened != 0) {
      std::snprintf(Expected, sizeof Expected, "%.2f", static_cast<double>(Closed) / Opened * 100.0);
    }
    EXPECT_EQ(Sub->Strings(3), Expected) << Rows->Item(I)->Caption();
  }
  // Sorted by name ascending at first; a click on "Used" sorts the counts descending.
  for (int I = 1; I < Rows->Count(); ++I) {
    EXPECT_LE(::strcasecmp(Rows->Item(I - 1)->Caption().c_str(), Rows->Item(I)->Caption().c_str()), 0);
  }
  Form->TagCountListViewColumnClick(nullptr, Form->Results->TagCountListView->Columns()->Items(1));
  for (int I = 1; I < Rows->Count(); ++I) {
    EXPECT_GE(std::stoi(Rows->Item(I - 1)->SubItems()->Strings(0)), std::stoi(Rows->Item(I)->SubItems()->Strings(0)));
  }
}

TEST_F(ResultsTest, LineStylesFollowTheHighlightingOptions) {
  fileinfoclass* D = OpenText("styles.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  // Line 4 carries an error and warnings, no other line of the page a message.
  EXPECT_EQ(D->text->GetLineStyle(3), LINESTYLE_ERROR);
  EXPECT_EQ(D->text->GetLineStyle(2), -1);
  EditorOptionFlags& F = prg->editorOptions->flags;
  F.set(EOF40::HighlightErrorLines, false);
  EXPECT_EQ(ApplyMessageLineStyles(D), 0);
  EXPECT_EQ(D->text->GetLineStyle(3), LINESTYLE_WARNING);
  F.set(EOF40::WholeLineHighlight, false);
  EXPECT_EQ(ApplyMessageLineStyles(D), 0);
  EXPECT_EQ(D->text->GetLineStyle(3), -1);
  F.set(EOF40::HighlightErrorLines, true);
  F.set(EOF40::WholeLineHighlight, true);
}

TEST_F(ResultsTest, AnEngineBeforeMessageIdentifiersLeavesThemUnread) {
  fileinfoclass* D = OpenText("ids.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  int WithId = 0;
  for (msginfoclass* M : Messages(D)) {
    WithId += M->messageid > 0 ? 1 : 0;
  }
  EXPECT_GT(WithId, 0);
  const int Version = prg->volatileState->engineVersion;
  prg->volatileState->engineVersion = ENGINE_VERSION_WITH_MESSAGE_IDS - 1;
  (void)D->messages.setUnchanged(0);
  EXPECT_EQ(ReadResults(D, READ_MESSAGES), READRESULTS_DONE);
  prg->volatileState->engineVersion = Version;
  for (msginfoclass* M : Messages(D)) {
    EXPECT_EQ(M->messageid, -1);
  }
}

TEST_F(ResultsTest, OptionTogglesFlipTheirBits) {
  const InterfaceFlags2V45 Before = prg->interface->flags2;
  const InterfaceFlags3 Before3 = prg->interface->flags3;
  Form->ResultsWindowMsgSingleClickBtnClick(nullptr);
  Form->ResultsWindowShowToolTipsClick(nullptr);
  Form->ResultsWindowSelectBtnClick(nullptr);
  Form->ViewLinkInfoPanelClick(nullptr);
  Form->ViewWrapBookmarkClick(nullptr);
  EXPECT_EQ(prg->interface->flags2.bits ^ Before.bits, 0x200u | 0x400u | 0x2000u | 0x10000u);
  EXPECT_EQ(prg->interface->flags3.bits ^ Before3.bits, 0x100u);
}

TEST_F(ResultsTest, SelectionEventsAreMutedAndAClickOutsideTheRowsRestoresTheLastOne) {
  OpenText("select.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  TListItems* Items = Form->Results->ResultsListView->Items();
  ASSERT_GT(Items->Count(), 2);
  TEasyEditSource* Pane = prg->volatileState->resultsMessageSource;
  Form->ResultsListViewSelectItem(Form->Results->ResultsListView, Items->Item(1), true);
  EXPECT_EQ(Pane->Strings()->Strings(0), static_cast<msginfoclass*>(Items->Item(1)->Data)->text.text);
  ++prg->volatileState->selectionGuard;
  Form->ResultsListViewSelectItem(Form->Results->ResultsListView, Items->Item(2), true);
  --prg->volatileState->selectionGuard;
  EXPECT_EQ(Pane->Strings()->Strings(0), static_cast<msginfoclass*>(Items->Item(1)->Data)->text.text);
  Form->Results->ResultsListView->ClearSelection();
  Form->ResultsListViewClick(Form->Results->ResultsListView);
  EXPECT_EQ(SelectedIndex(), 1);
}

TEST_F(ResultsTest, FreedMessagesTakeTheirBookmarksAlongAndTheXhtmlTestReadsTheFirstTwoLines) {
  fileinfoclass* D = OpenText("marks.html", SmallPage());
  D->text->SetBookMark(3, TPoint{0, 1});  // one of the user's own
  Form->ToolsValidateClick(nullptr);
  TPoint At{};
  ASSERT_TRUE(D->text->FindBookMark(FIRST_MESSAGE_BOOKMARK, At));
  (void)D->messages.removeAllPointers(1, 0);
  EXPECT_FALSE(D->text->FindBookMark(FIRST_MESSAGE_BOOKMARK, At));
  EXPECT_TRUE(D->text->FindBookMark(3, At));
  EXPECT_EQ(D->doctypeFlags & DOCTYPE_XHTML, 0);
  fileinfoclass* X =
      OpenText("x.html", "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n");
  (void)ReadResults(X, READ_XHTML_TEST);
  EXPECT_EQ(X->doctypeFlags & DOCTYPE_XHTML, DOCTYPE_XHTML);
}

// After a validation whose result holds only comments, the jump to the first error or warning selects nothing.
TEST_F(ResultsTest, AResultOfOnlyCommentsSelectsNothingAfterValidating) {
  prg->interface->flags2.set(IF2::JumpToFirstError, true);
  TRewrittenMessages Comments([](int Id, int Value) { return Id == ZUB_MSG_TYPE ? MSGTYPE_COMMENT : Value; }, nullptr);
  fileinfoclass* D = OpenText("comments.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  ASSERT_GT(Form->Results->ResultsListView->Items()->Count(), 0);
  for (msginfoclass* M : Rows()) {
    EXPECT_EQ(M->classindex, MSGCLASS_COMMENT);
  }
  EXPECT_EQ(SelectedRow(), nullptr);
  EXPECT_EQ(Form->Results->ResultsTreeView->Selected(), nullptr);
  EXPECT_EQ(Form->Results->ResultsPageControl->ActivePage(), Form->Results->MessagesSheet);
  EXPECT_EQ(Form->Results->MessagesSheet->ImageIndex(), MSGCLASS_COMMENT);
  EXPECT_EQ(D->text->CurrentPosition.Y, 0);
}

// A style message that the engine files under no category is shown under "No Category" and counted with the style
// messages, never with the grouped ones.
TEST_F(ResultsTest, AStyleMessageWithoutACategoryIsFiledUnderNoCategory) {
  TRewrittenMessages Styles([](int Id, int Value) { return Id == ZUB_MSG_KIND ? MSGKIND_STYLE : Value; },
                            [](int Id, const char* Value) { return Id == ZUB_MSG_CATEGORY ? nullptr : Value; });
  fileinfoclass* D = OpenText("styles.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  int PerClass[4] = {};
  for (msginfoclass* M : Messages(D)) {
    EXPECT_STREQ(M->category.text, "No Category");
    if (M->classindex >= 0) {
      ++PerClass[M->classindex];
    }
  }
  for (int C = 0; C < 4; ++C) {
    EXPECT_EQ(MessageTag(D, MSGTAG_STYLES + C), PerClass[C]) << C;
    EXPECT_EQ(MessageTag(D, MSGTAG_GROUPED + C), 0) << C;
  }
  ASSERT_EQ(D->stringLists[CATEGORIES_STYLE].getCount(), 1);
  EXPECT_EQ(D->stringLists[CATEGORIES_PLAIN].getCount(), 0);
  Form->Results->ActivateResultsPage(Form->Results->StylesSheet);
  ZEZTreeNode* Group = Form->Results->StyleMessagesTreeView->Items()->GetFirstNode();
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->GetText(), "No Category");
  EXPECT_EQ(Group->GetNextSibling(), nullptr);
  EXPECT_EQ(Group->GetCount(), D->messages.getCount());
}

// Selecting a message moves the caret to its character and marks its span: selected with the option, else shown
// as the search highlight with nothing selected.
TEST_F(ResultsTest, TheMessageSpanIsSelectedOrHighlightedByTheOption) {
  fileinfoclass* D = OpenText("span.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  msginfoclass* Foo = nullptr;
  for (msginfoclass* M : Messages(D)) {
    if (M->line == 4 && M->charpos > 0 && M->marklength > 1 && M->bookmark >= 0 && Foo == nullptr) {
      Foo = M;
    }
  }
  ASSERT_NE(Foo, nullptr);
  const int X = D->text->GetRealPos(3, Foo->charpos - 1);
  for (const bool Select : {true, false}) {
    SCOPED_TRACE(Select ? "selected" : "highlighted");
    prg->interface->flags2.set(IF2::SelectMessageText, Select);
    Form->CurrentEditor->SetSelection(Rect(0, 0, 0, 0), slStream);
    Form->CurrentEditor->SetSearchRect(Rect(0, 0, 0, 0));
    ASSERT_EQ(Form->SelectMessage(Foo, 0), 0);
    EXPECT_EQ(D->text->CurrentPosition.Y, 3);
    EXPECT_EQ(D->text->CurrentPosition.X, X);
    EXPECT_EQ(Form->CurrentEditor->GetSelLength(), Select ? Foo->marklength : 0);
    EXPECT_EQ(Form->CurrentEditor->InsideSearchRect(X, 3), !Select);
  }
}

// A finding on a line indented with tabs whose span holds a tab: the caret goes to its first character and the
// selection holds its characters as stored, however wide the tabs before and inside it are shown.
TEST_F(ResultsTest, AMessageSpanOverATabSelectsItsOwnCharacters) {
  fileinfoclass* D = OpenText("tabs.html", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                                           "<html><head><title>t</title></head>\n"
                                           "<body>\n"
                                           "\t<p>\tone <foo\tid=\"a\">two</foo>\t<bar\t\tclass=\"b\">x</bar></p>\n"
                                           "</body></html>\n");
  Form->ToolsValidateClick(nullptr);
  prg->interface->flags2.set(IF2::SelectMessageText, true);
  const std::string Line = D->text->Strings()->GetStrRef(3);
  int Spans = 0;
  for (msginfoclass* M : Messages(D)) {
    if (M->line != 4 || M->charpos <= 0 || M->marklength <= 0 || M->bookmark < 0) {
      continue;
    }
    const std::string Want = Line.substr(static_cast<std::size_t>(M->charpos - 1),
                                         static_cast<std::size_t>(M->marklength));  // the line is ASCII
    if (Want.find('\t') == std::string::npos) {
      continue;
    }
    SCOPED_TRACE(M->text.text);
    ASSERT_EQ(Form->SelectMessage(M, 0), 0);
    EXPECT_EQ(D->text->CurrentPosition.Y, 3);
    EXPECT_EQ(D->text->CurrentPosition.X, D->text->GetRealPos(3, M->charpos - 1));
    EXPECT_EQ(Form->CurrentEditor->GetSelText(), Want);
    ++Spans;
  }
  EXPECT_GE(Spans, 1) << "no finding on the line spans a tab";
}

// Quick help, the help of a program flag, the Links page's help and the network options are the engine's own.
TEST_F(ResultsTest, HelpAndNetworkOptionsAskTheEngine) {
  const auto RealMessage = ZUBCalls.ZUBDisplayMessage;
  const auto RealHelp = ZUBCalls.ZUBDisplayHelp;
  const auto RealOptions = ZUBCalls.ZUBOpenValidatorOptions;
  EngineCalls.clear();
  ZUBCalls.ZUBDisplayMessage = [](ZUBWindow Owner, ZUBInt Id, ZUBInt Value) -> ZUBInt {
    EngineCalls.push_back({Owner, Id, "", Value});
    return 1;
  };
  ZUBCalls.ZUBDisplayHelp = [](ZUBWindow Owner, ZUBInt Id, const char* Text, ZUBInt) -> ZUBInt {
    EngineCalls.push_back({Owner, Id, Id == ZUB_HELP_PAGE ? Text : "", reinterpret_cast<std::intptr_t>(Text)});
    return 1;
  };
  ZUBCalls.ZUBOpenValidatorOptions = [](ZUBWindow Owner, ZUBInt, ZUBInt Page) -> ZUBInt {
    EngineCalls.push_back({Owner, -1, "", Page});
    return 1;
  };
  Form->ResultsPopupQuickHelpClick(nullptr);
  Form->AddFlagItem(7);
  TTBCustomItem* Flag = Form->ResultsPopupMenu->Items()->Items(0);
  ASSERT_EQ(Flag->Count(), 1);
  EXPECT_EQ(Flag->Items(0)->Caption(), "What Does this Flag do?");
  Flag->Items(0)->Click();
  prg->volatileState->documentationFolder = (Dir + "/Documentation").c_str();
  std::filesystem::create_directories(Dir + "/Documentation");
  std::ofstream(Dir + "/Documentation/resultswindowlinkstab.html") << "<p>links</p>\n";  // a page that is there
  Form->LinksHelpBtnClick(nullptr);
  Form->LinksNetworkOptionsBtnClick(nullptr);
  ZUBCalls.ZUBDisplayMessage = RealMessage;
  ZUBCalls.ZUBDisplayHelp = RealHelp;
  ZUBCalls.ZUBOpenValidatorOptions = RealOptions;

  ASSERT_EQ(EngineCalls.size(), 4u);
  EXPECT_EQ(EngineCalls[0].Owner, static_cast<ZUBWindow>(Form->Handle()));
  EXPECT_EQ(EngineCalls[0].Id, ZUB_QUICK_HELP);
  EXPECT_EQ(EngineCalls[1].Id, ZUB_HELP_PROGRAM_FLAG);
  EXPECT_EQ(EngineCalls[1].Number, 7);
  EXPECT_EQ(EngineCalls[2].Id, ZUB_HELP_PAGE);
  EXPECT_EQ(EngineCalls[2].Text, Dir + "/Documentation/resultswindowlinkstab.html");
  EXPECT_EQ(EngineCalls[1].Owner, EngineCalls[2].Owner);
  EXPECT_EQ(EngineCalls[3].Number, 2);  // the options window opens at its network page
}

// "Refresh View" refills the page with the message lines moved by the edits since; "Clear Results" forgets the
// result and shows the empty state. Entering the list drops its selection.
TEST_F(ResultsTest, RefreshFollowsEditsAndClearForgetsTheResult) {
  fileinfoclass* D = OpenText("refresh.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  auto LineOfFoo = [&] {
    for (int I = 0; I < Form->Results->ResultsListView->Items()->Count(); ++I) {
      TListItem* Row = Form->Results->ResultsListView->Items()->Item(I);
      if (std::string(static_cast<msginfoclass*>(Row->Data)->text.text).find("<foo>") != std::string::npos) {
        return Row->SubItems()->Strings(0);
      }
    }
    return std::string("(none)");
  };
  EXPECT_EQ(LineOfFoo(), "4");
  D->text->JumpTo(0, 0);
  D->text->BreakString();
  Form->ResultsListRefreshClick(nullptr);
  EXPECT_EQ(LineOfFoo(), "5");
  Form->Results->ResultsListView->SetSelected(Form->Results->ResultsListView->Items()->Item(0));
  Form->ResultsListViewEnter(Form->Results->ResultsListView);
  EXPECT_EQ(Form->Results->ResultsListView->Selected(), nullptr);
  TRightClickAction Action = raSelect;
  Form->ResultsTreeViewRightClickNode(Form->Results->ResultsTreeView, nullptr, Action);
  EXPECT_EQ(Action, raMakeSelected);  // a right click selects the node it hits

  Form->ResultsListClearClick(nullptr);
  EXPECT_LT(D->resultHandle, 0);
  EXPECT_EQ(Form->Results->ResultsListView->Items()->Count(), 0);
  EXPECT_TRUE(Form->Results->MessagesPanel->Visible());
  EXPECT_EQ(Form->Results->MessagesPanel->Caption(), EMPTY_MESSAGES_TEXT);
  EXPECT_EQ(Form->Results->MessagesSheet->ImageIndex(), PAGEIMAGE_NONE);
}

// Back at a validated document, the message window shows the message selected there before, whichever page is
// active and also while the results area is hidden, and the Messages list selects its row again; the other
// validated document shows its own. A new result of the document forgets the old selection.
TEST_F(ResultsTest, TheMessageWindowShowsTheSelectedMessageOfADocumentThatComesBack) {
  TEasyEditSource* Pane = prg->volatileState->resultsMessageSource;
  const auto PaneText = [&] { return Pane->Strings()->Count() > 0 ? Pane->Strings()->Strings(0) : std::string(); };
  fileinfoclass* First = OpenText("first.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  fileinfoclass* Second = OpenText("second.html", "<p>x <zap>y</zap>\n");
  Form->ToolsValidateClick(nullptr);
  ASSERT_GE(First->resultHandle, 0);
  ASSERT_GE(Second->resultHandle, 0);
  auto* Tabs = reinterpret_cast<TComponent*>(Form->DocumentTabs->EasyEdit1->Tag());
  struct TCase {
    TTabSheet* Page;
    bool AreaHidden;
  };
  const TCase Cases[] = {{Form->Results->MessagesSheet, false},
                         {Form->Results->TreeViewSheet, false},
                         {Form->Results->MessagesSheet, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Page->Name() + (C.AreaHidden ? " hidden" : ""));
    Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
    ASSERT_EQ(Form->SelectTab(Tabs, 0, 0), 0);
    ASSERT_EQ(Form->GetCurrentFile(), First);
    TListItems* Items = Form->Results->ResultsListView->Items();
    ASSERT_GT(Items->Count(), 2);
    Form->Results->ResultsListView->SetSelected(Items->Item(2));
    auto* Selected = static_cast<msginfoclass*>(Items->Item(2)->Data);
    ASSERT_EQ(PaneText(), Selected->text.text);
    Form->Results->ActivateResultsPage(C.Page);
    if (C.AreaHidden) {
      Form->HideResultsWindowClick(nullptr);
      ASSERT_FALSE(Form->ResultsAreaShown());
    }
    ASSERT_EQ(Form->SelectTab(Tabs, 1, 0), 0);
    ASSERT_EQ(Form->GetCurrentFile(), Second);
    msginfoclass* OfSecond = SelectedMessageOf(Second);
    EXPECT_EQ(PaneText(), OfSecond != nullptr ? OfSecond->text.text : std::string());
    EXPECT_NE(PaneText(), Selected->text.text);
    ASSERT_EQ(Form->SelectTab(Tabs, 0, 0), 0);
    EXPECT_EQ(PaneText(), Selected->text.text);
    if (C.AreaHidden) {
      Form->ViewResultsClick(nullptr);
      ASSERT_TRUE(Form->ResultsAreaShown());
    }
    Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
    EXPECT_EQ(SelectedRow(), Selected);
    EXPECT_EQ(PaneText(), Selected->text.text);
  }
  // Validated again, the document starts over with the first error or warning of its new result.
  Form->ToolsValidateClick(nullptr);
  ASSERT_NE(SelectedRow(), nullptr);
  EXPECT_EQ(PaneText(), SelectedRow()->text.text);
  EXPECT_EQ(SelectedMessageOf(First), SelectedRow());
}


// The message window shows the selected message of the document shown, whichever results page is active and also
// while the results area is hidden: a switch to another document, validated or not, takes the message away (the
// other document shows its own selected message, if it has one); a switch back to the same document keeps it.
TEST_F(ResultsTest, TheMessageWindowForgetsTheMessageOfADocumentNoLongerShown) {
  TEasyEditSource* Pane = prg->volatileState->resultsMessageSource;
  const auto PaneText = [&] { return Pane->Strings()->Count() > 0 ? Pane->Strings()->Strings(0) : std::string(); };
  fileinfoclass* Validated = OpenText("validated.html", SmallPage());
  Form->ToolsValidateClick(nullptr);
  fileinfoclass* Other = OpenText("other.html", SmallPage());
  auto* Tabs = reinterpret_cast<TComponent*>(Form->DocumentTabs->EasyEdit1->Tag());
  // The second and third documents are not validated and validated; the results area is shown or hidden.
  struct TCase {
    TTabSheet* Page;
    bool AreaHidden;
    bool ToValidated;
  };
  const TCase Cases[] = {{Form->Results->MessagesSheet, false, false}, {Form->Results->TreeViewSheet, false, false},
                         {Form->Links->LinksSheet, false, false},      {Form->Results->StructureSheet, false, false},
                         {Form->Results->ScratchSheet, false, false},  {Form->Results->MessagesSheet, true, false},
                         {Form->Results->MessagesSheet, false, true},  {Form->Links->LinksSheet, false, true}};
  fileinfoclass* Third = nullptr;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Page->Name() + (C.AreaHidden ? " hidden" : "") + (C.ToValidated ? " to validated" : ""));
    if (C.ToValidated && Third == nullptr) {
      Third = OpenText("third.html", SmallPage());
      Form->ToolsValidateClick(nullptr);
      ASSERT_GE(Third->resultHandle, 0);
    }
    Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
    ASSERT_EQ(Form->SelectTab(Tabs, 0, 0), 0);
    ASSERT_EQ(Form->GetCurrentFile(), Validated);
    TListItems* Items = Form->Results->ResultsListView->Items();
    ASSERT_GT(Items->Count(), 1);
    Form->Results->ResultsListView->SetSelected(Items->Item(1));
    const std::string Selected = static_cast<msginfoclass*>(Items->Item(1)->Data)->text.text;
    ASSERT_EQ(PaneText(), Selected);
    Form->Results->ActivateResultsPage(C.Page);
    if (C.AreaHidden) {
      Form->HideResultsWindowClick(nullptr);
      ASSERT_FALSE(Form->ResultsAreaShown());
    }
    // The same document selected again (as a click into its editor does) keeps the message.
    ASSERT_EQ(Form->SelectTab(Tabs, -1, 0), 0);
    EXPECT_EQ(PaneText(), Selected);
    fileinfoclass* Target = C.ToValidated ? Third : Other;
    ASSERT_EQ(Form->SelectTab(Tabs, Target == Other ? 1 : 2, 0), 0);
    ASSERT_EQ(Form->GetCurrentFile(), Target);
    msginfoclass* Own = SelectedMessageOf(Target);
    EXPECT_EQ(Own != nullptr, C.ToValidated);
    EXPECT_EQ(PaneText(), Own != nullptr ? Own->text.text : std::string());
    EXPECT_EQ(Form->Results->MessagePaneDocument, Own != nullptr ? Target : nullptr);
    if (C.AreaHidden) {
      Form->ViewResultsClick(nullptr);
      ASSERT_TRUE(Form->ResultsAreaShown());
    }
  }
}

// The Messages list sorted by text orders messages as the user's locale does, in the texts' own encoding: quoted
// texts and punctuation among the letters, accents beside their base letters, other scripts after the Latin ones
// as the C library's collation under a UTF-8 locale has them.
TEST(MessageSort, ByTextFollowsTheLocalesCollation) {
  locale_t Loc = static_cast<locale_t>(nullptr);
  for (const char* Name : {"", "en_US.UTF-8"}) {
    Loc = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, Name, static_cast<locale_t>(nullptr));
    if (Loc != static_cast<locale_t>(nullptr) && std::strcmp(nl_langinfo_l(CODESET, Loc), "UTF-8") == 0 &&
        strcoll_l("apple", "Banana", Loc) < 0 && strcoll_l("\u00e9", "f", Loc) < 0 && strcoll_l("a", "A", Loc) < 0) {
      break;
    }
    if (Loc != static_cast<locale_t>(nullptr)) {
      freelocale(Loc);
      Loc = static_cast<locale_t>(nullptr);
    }
  }
  if (Loc == static_cast<locale_t>(nullptr)) {
    GTEST_SKIP() << "no UTF-8 locale that orders letters linguistically";
  }
  const std::vector<std::string> Texts = {"\"alt\" missing",   "<img> without alt", "a-c",   "ab",
                                          "\u00e9l\u00e9ment", "element",           "zero",  "\u0436\u0443\u043a",
                                          "\u03b1\u03b2",      "\u65e5\u672c",      "Banana"};
  std::vector<std::unique_ptr<msginfoclass>> Owned;
  std::vector<msginfoclass*> Rows;
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    Owned.push_back(std::make_unique<msginfoclass>());
    Owned.back()->text = Texts[I].c_str();
    Rows.push_back(Owned.back().get());
  }
  SortMessageRows(Rows, SORT_MSG_TEXT | SORT_ASCENDING | SORT_CHOSEN);
  std::vector<std::string> Ours;
  for (const msginfoclass* M : Rows) {
    Ours.emplace_back(M->text.text);
  }
  std::vector<std::string> Theirs = Texts;
  std::stable_sort(Theirs.begin(), Theirs.end(), [Loc](const std::string& A, const std::string& B) {
    return strcoll_l(A.c_str(), B.c_str(), Loc) < 0;
  });
  EXPECT_EQ(Ours, Theirs);
  freelocale(Loc);
}
