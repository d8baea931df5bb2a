// The Links page and link checking from the main window, against a site on 127.0.0.1 and local files, with the
// engine's background check reporting through the message window and the command queue.
#include "MainFormFixture.h"

#include "core/Commandqueue.h"
#include "core/Fileinfoclass.h"
#include "platform/win/Atoms.h"
#include "platform/win/MessageBox.h"

#include "core/Filestore.h"
#include "core/Fileinfoextraclass.h"
#include "core/Msginfoclass.h"
#include "core/Linklist.h"
#include "core/Validatorlib.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Editormessagewindow.h"
#include "mainwindow/Linkspage.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Openedpane.h"
#include "mainwindow/Resultspages.h"
#include "mainwindow/Resultspane.h"
#include "support/SiteServer.h"

#include <algorithm>
#include <fstream>

class LinkcheckTest : public MainFormTest {
protected:
  NetTest::TSiteServer Site{""};

  // The engine's link time-out is set low in its configuration before it loads, so that a stalled server ends
  // the check soon; message identifiers are in use.
  void SetUp() override {
    PrepareFolders();
    std::ofstream(Dir + "/registry/zubvalidator.cfg") << "[Options]\nLinkTimeout=1\nMessageIDs=1\n";
    Harness::Start();
    MakeRootAndSettings();
    MakeForms();
    Form->Show();
    NetTest::TSiteServer::TRoute Good;
    Good.body = "<html><body>fine</body></html>";
    Site.SetRoute("/good.html", Good);
    NetTest::TSiteServer::TRoute Moved;
    Moved.status = 301;
    Moved.reason = "Moved Permanently";
    Moved.location = Site.Url("/good.html");
    Site.SetRoute("/moved.html", Moved);
    NetTest::TSiteServer::TRoute Stall;
    Stall.mode = NetTest::TSiteServer::rmStall;
    Site.SetRoute("/stall.html", Stall);
    (void)ZUBCalls.ZUBSetInteger3(ZUB_LINK_CACHE_RESET, 0);
  }

  std::string Status() { return Form->StatusBar->Panels()->Items(3)->Text(); }

  fileinfoclass* OpenPage() {
    std::ofstream(Dir + "/local.html") << "<html></html>";
    const std::string Page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
        "<html><head><title>t</title></head><body><p>\n"
        "<a href=\"" +
        Site.Url("/good.html") +
        "\">1</a>\n"
        "<a href=\"" +
        Site.Url("/missing.html") +
        "\">2</a>\n"
        "<a href=\"" +
        Site.Url("/moved.html") +
        "\">3</a>\n"
        "<a href=\"local.html\">4</a>\n"
        "<a href=\"../../../../../../../../../../../../../../x.html\">5</a>\n"
        "<a href=\"local.html\">6</a>\n"
        "</p></body></html>\n";
    const std::string Path = Dir + "/page.html";
    std::ofstream(Path) << Page;
    EXPECT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
    return Form->GetCurrentFile();
  }

  // Runs the loop and the idle processing (which runs the queued commands) until the status says Text.
  bool WaitForStatus(const std::string& Text, DWORD TimeoutMs = 20000) {
    return Harness::RunUntil(
        [&] {
          bool Done = true;
          Form->ApplicationIdle(Application, Done);
          return Status() == Text;
        },
        TimeoutMs);
  }

  std::vector<std::string> Column(int Sub) {
    std::vector<std::string> Out;
    for (int I = 0; I < Form->Links->LinksListView->Items()->Count(); ++I) {
      TListItem* Row = Form->Links->LinksListView->Items()->Item(I);
      Out.push_back(Sub < 0 ? Row->Caption() : Row->SubItems()->Strings(Sub));
    }
    return Out;
  }
};

TEST_F(LinkcheckTest, CheckLinksReportsGoodBadWarningAndTheSummaryThroughTheQueue) {
  fileinfoclass* D = OpenPage();
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  ASSERT_EQ(Form->Links->LinksListView->Items()->Count(), 6);
  EXPECT_TRUE(Form->Links->LinksPlayBtn->Enabled());
  EXPECT_FALSE(Form->Links->LinksStopBtn->Enabled());
  // Before the check: every link is not checked; the one that climbs above the root stops there, as in a browser.
  const std::vector<std::string> Order = Column(-1);
  EXPECT_EQ(Order, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Column(1)[4], "/x.html");
  EXPECT_EQ(Column(1)[3], Dir + "/local.html");
  EXPECT_EQ(Status(), "0 bad links, 0 warning links, 0 good links, 6 links not checked, 6 total links.");
  EXPECT_EQ(Form->Links->LinksSheet->ImageIndex(), 2);

  ASSERT_EQ(Form->CheckLinks(nullptr, CHECKLINKS_MANUAL), 0);
  ASSERT_TRUE(WaitForStatus("Checking links... completed.")) << Status();
  EXPECT_EQ(Site.Count("/good.html") > 0, true);
  // The refilled page, sorted by status: bad, warning, not checked, good.
  PointerArrayManager* Links = D->resultLists;
  ASSERT_NE(Links, nullptr);
  auto StatusOf = [&](int Order) {
    for (int I = 0; I < Links->getCount(); ++I) {
      auto* E = static_cast<LinkEntry*>(Links->getPointer(I));
      if (E->spareInts.getInt(LINK_INT_ORDER) == Order) {
        return E->spareInts.getInt(LINK_INT_STATUS);
      }
    }
    return -1;
  };
  EXPECT_EQ(StatusOf(1), LINK_GOOD);
  EXPECT_EQ(StatusOf(2), LINK_BAD);
  EXPECT_EQ(StatusOf(3), LINK_WARNING);
  EXPECT_EQ(StatusOf(4), LINK_GOOD);
  EXPECT_EQ(Column(-1).front(), "2");
  EXPECT_EQ(Form->Links->LinksSheet->ImageIndex(), 0);
  Form->Links->LinksListView->SetSelected(Form->Links->LinksListView->Items()->Item(0));
  const int Total = Links->tags->getInt(LINKS_TAG_TOTAL);
  EXPECT_EQ(Total, 6);
  EXPECT_EQ(Links->tags->getInt(LINKS_TAG_GOOD) + Links->tags->getInt(LINKS_TAG_BAD) +
                Links->tags->getInt(LINKS_TAG_WARNING) + Links->tags->getInt(LINKS_TAG_NOT_CHECKED),
            Total);
  EXPECT_EQ(Status(), LinkSummaryText(Links).text);
  EXPECT_TRUE(Form->Links->LinksPlayBtn->Enabled());
}

// The check is the engine's job, told to post its progress to the message window as message 0x8001.
TEST_F(LinkcheckTest, TheCheckJobNamesTheMessageWindowAndItsMessage) {
  static ZUBSetString_t Real = nullptr;
  static std::vector<std::string> Lines;
  Lines.clear();
  Real = ZUBCalls.ZUBSetString;
  ZUBCalls.ZUBSetString = [](ZUBInt H, ZUBInt Id, const char* Text) -> ZUBInt {
    if (Id == ZUB_JOB_LINE) {
      Lines.emplace_back(Text != nullptr ? Text : "(null)");
    }
    return Real(H, Id, Text);
  };
  OpenPage();
  Form->ToolsValidateClick(nullptr);
  Lines.clear();
  const int Started = Form->CheckLinks(nullptr, CHECKLINKS_MANUAL);
  ZUBCalls.ZUBSetString = Real;
  ASSERT_EQ(Started, 0);
  EXPECT_EQ(Lines, (std::vector<std::string>{std::to_string(reinterpret_cast<std::uintptr_t>(MessageWindow->Handle())),
                                             "32769"}));
  EXPECT_EQ(Status(), "Checking links...");
  ASSERT_TRUE(WaitForStatus("Checking links... completed.")) << Status();
}

TEST_F(LinkcheckTest, SecondDoubleClickFindsTheNextOccurrence) {
  fileinfoclass* D = OpenPage();
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  TListItems* Items = Form->Links->LinksListView->Items();
  TListItem* Local = nullptr;
  for (int I = 0; I < Items->Count(); ++I) {
    if (Items->Item(I)->Caption() == "4") {
      Local = Items->Item(I);
    }
  }
  ASSERT_NE(Local, nullptr);
  Form->Links->LinksListView->SetSelected(Local);
  Form->LinksListViewDblClick(nullptr);
  EXPECT_EQ(D->text->CurrentPosition.Y, 5);
  Form->LinksListViewDblClick(nullptr);
  EXPECT_EQ(D->text->CurrentPosition.Y, 7);
  EXPECT_EQ(Status(), "Press F3 to find the next matching link (if any).");
}

TEST_F(LinkcheckTest, SummaryWordsAndTheResetCommand) {
  PointerArrayManager Links;
  for (int Tag :
       {LINKS_TAG_BUILT, LINKS_TAG_TOTAL, LINKS_TAG_GOOD, LINKS_TAG_BAD, LINKS_TAG_NOT_CHECKED, LINKS_TAG_WARNING}) {
    (void)Links.setTag(Tag, Tag == LINKS_TAG_TOTAL ? 4 : 1);
  }
  EXPECT_STREQ(LinkSummaryText(&Links).text,
               "1 bad link, 1 warning link, 1 good link, 1 link not checked, 4 total links.");
  (void)Links.setTag(LINKS_TAG_BUILT, 0);
  EXPECT_STREQ(LinkSummaryText(&Links).text, "");
  Form->ResultsPopupResetLinkCacheClick(nullptr);
  Form->LinksStopBtnClick(nullptr);
  EXPECT_EQ(Status(), "Stopping link check... please wait...");
  EXPECT_EQ(Form->Results->ResultsPageControl->ActivePage(), Form->Links->LinksSheet);
}

TEST_F(LinkcheckTest, StopAgainstAStalledServerEndsTheCheckAndTheButtonsFollowIt) {
  const std::string Path = Dir + "/stall.html";
  std::string Page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n";
  for (int I = 0; I < 4; ++I) {
    Page += "<a href=\"" + Site.Url("/stall.html?" + std::to_string(I)) + "\">s</a>\n";
  }
  std::ofstream(Path) << Page << "</p></body></html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  Form->ToolsValidateClick(nullptr);
  ASSERT_EQ(Form->CheckLinks(nullptr, CHECKLINKS_MANUAL), 0);
  EXPECT_EQ(Form->CheckLinks(nullptr, CHECKLINKS_MANUAL), CHECKLINKS_RUNNING);
  Form->UpdateLinkCheckButtons();
  EXPECT_TRUE(Form->Links->LinksStopBtn->Enabled());
  EXPECT_FALSE(Form->Links->LinksPlayBtn->Enabled());
  Form->LinksStopBtnClick(nullptr);
  EXPECT_EQ(Status(), "Stopping link check... please wait...");
  ASSERT_TRUE(WaitForStatus("Checking links... completed.", 15000)) << Status();
  EXPECT_EQ(ZUBCalls.ZUBGetInteger3EZ(ZUB_LINK_CHECKS_RUNNING), 0);
  EXPECT_TRUE(Form->Links->LinksPlayBtn->Enabled());
  EXPECT_FALSE(Form->Links->LinksStopBtn->Enabled());
}

// A check's end is posted once it stopped running, and read when the program next takes its commands: a check
// started in between (the automatic one after a validation, or the user's) runs on, and the earlier end is not its
// end: the Links page is not filled with its links unchecked and the status does not say it completed.
TEST_F(LinkcheckTest, TheEndOfAnEarlierCheckReadWhileALaterOneRunsIsNotItsEnd) {
  const std::string Path = Dir + "/stall.html";
  std::ofstream(Path) << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head>"
                         "<body><p>\n<a href=\""
                      << Site.Url("/stall.html") << "\">s</a>\n</p></body></html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  Form->ToolsValidateClick(nullptr);
  ASSERT_EQ(Form->CheckLinks(nullptr, CHECKLINKS_MANUAL), 0);
  const HWND Window = FindWindow(MESSAGE_WINDOW_CLASS, MESSAGE_WINDOW_CAPTION);
  ASSERT_NE(Window, HWND{});
  const ATOM EarlierEnd = GlobalAddAtom("-LinkCheckMessage 101");
  ASSERT_NE(PostMessage(Window, WM_ZUB_REMOTE_COMMAND, 0, static_cast<LPARAM>(EarlierEnd)), 0);
  (void)WaitForStatus("Checking links... completed.", 300);
  ASSERT_EQ(ZUBCalls.ZUBGetInteger3EZ(ZUB_LINK_CHECKS_RUNNING), 1) << "the stalled check ended too soon to tell";
  EXPECT_NE(Status(), "Checking links... completed.");
  Form->UpdateLinkCheckButtons();
  EXPECT_FALSE(Form->Links->LinksPlayBtn->Enabled());
  // Its own end is taken.
  ASSERT_TRUE(WaitForStatus("Checking links... completed.", 15000)) << Status();
  EXPECT_TRUE(Form->Links->LinksPlayBtn->Enabled());
}

TEST_F(LinkcheckTest, AutomaticCheckRunsOncePerResult) {
  fileinfoclass* D = OpenPage();
  Form->ToolsValidateClick(nullptr);
  ASSERT_EQ(Form->CheckLinks(nullptr, CHECKLINKS_AUTOMATIC | CHECKLINKS_STAY), 0);
  ASSERT_TRUE(WaitForStatus("Checking links... completed.")) << Status();
  EXPECT_EQ(Form->CheckLinks(nullptr, CHECKLINKS_AUTOMATIC | CHECKLINKS_STAY), CHECKLINKS_ALREADY_RAN);
  // A new result may be checked again.
  Form->ToolsValidateClick(nullptr);
  const int Again = Form->CheckLinks(nullptr, CHECKLINKS_AUTOMATIC | CHECKLINKS_STAY);
  EXPECT_NE(Again, CHECKLINKS_ALREADY_RAN);
  // The link cache knows every status already: nothing is left to check.
  if (Again == 0) {
    EXPECT_TRUE(WaitForStatus("Checking links... completed.")) << Status();
  } else {
    EXPECT_EQ(Again, CHECKLINKS_NOTHING_LEFT);
    EXPECT_EQ(D->GetResultCount(COUNT_LIST_TAG_4), 0);
  }
}

TEST_F(LinkcheckTest, DocumentWithoutLinksKeepsCheckLinksDisabled) {
  const std::string Path = Dir + "/nolinks.html";
  std::ofstream(Path) << "<html><head><title>t</title></head><body><p>x</p></body></html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  EXPECT_FALSE(Form->Links->LinksPlayBtn->Enabled());
  EXPECT_FALSE(Form->ResultsPopupCheckLinks->Enabled());
}

TEST_F(LinkcheckTest, PopupOffersToOpenALocalLinkInTheEditor) {
  OpenPage();
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  TListItems* Items = Form->Links->LinksListView->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    if (Items->Item(I)->Caption() == "4") {
      Form->Links->LinksListView->SetSelected(Items->Item(I));
    }
  }
  TTBCustomItem* Root = Form->ResultsPopupMenu->Items();
  Form->ResultsPopupMenuPopup(nullptr);
  Form->ResultsPopupMenuPopup(nullptr);
  ASSERT_EQ(Root->Items(0)->Caption(), "&Open Link in Editor");
  EXPECT_EQ(Root->Items(1)->Caption(), "Open Link in Browser");
  EXPECT_NE(Root->Items(2)->Caption(), "&Open Link in Editor");  // added once however often the menu opens
  Root->Items(0)->Click();
  EXPECT_STREQ(Form->GetCurrentFile()->name.text, (Dir + "/local.html").c_str());
  // The unresolvable link's address is not a link to open.
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
}

TEST_F(LinkcheckTest, MessageIdentifierItemsWriteTheEngineConfiguration) {
  prg->interface->flags2.set(IF2::GroupedInMessages, true);
  OpenPage();
  Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
  Form->ToolsValidateClick(nullptr);
  TListItem* Row = nullptr;
  for (int I = 0; I < Form->Results->ResultsListView->Items()->Count() && Row == nullptr; ++I) {
    auto* M = static_cast<msginfoclass*>(Form->Results->ResultsListView->Items()->Item(I)->Data);
    Row = M->messageid > 0 ? Form->Results->ResultsListView->Items()->Item(I) : nullptr;
  }
  ASSERT_NE(Row, nullptr);
  const int Id = static_cast<msginfoclass*>(Row->Data)->messageid;
  Form->Results->SelectQuietly(Row, nullptr);
  ASSERT_EQ(ZUBCalls.ZUBGetIntegerEZ(EngineConfigHandle(), ZUB_CONFIG_MESSAGE_IDS), 1);
  Form->ResultsPopupMenuPopup(nullptr);
  EXPECT_TRUE(Form->ResultsPopupOptions->Enabled());
  EXPECT_EQ(Form->ResultsPopupOptions->Hint(), "This message's ID is " + std::to_string(Id) + ".");
  EXPECT_TRUE(Form->ResultsPopupEnableMessage->Checked());
  Form->ResultsPopupChangeToErrorClick(Form->ResultsPopupChangeToWarning);
  EXPECT_EQ(ZUBCalls.ZUBGetInteger2EZ(EngineConfigHandle(), ZUB_CONFIG_MESSAGE_TYPE, Id), 2);
  Form->ResultsPopupDisableMessageClick(Form->ResultsPopupDisableMessage);
  EXPECT_EQ(ZUBCalls.ZUBGetInteger2EZ(EngineConfigHandle(), ZUB_CONFIG_MESSAGE_ENABLED, Id), 0);
  Form->ResultsPopupMenuPopup(nullptr);
  EXPECT_TRUE(Form->ResultsPopupDisableMessage->Checked());
  EXPECT_TRUE(Form->ResultsPopupChangeToWarning->Checked());
  Form->ResultsPopupDisableMessageClick(Form->ResultsPopupEnableMessage);
  Form->ResultsPopupChangeToErrorClick(Form->ResultsPopupChangeToDefault);
  EXPECT_EQ(ZUBCalls.ZUBGetInteger2EZ(EngineConfigHandle(), ZUB_CONFIG_MESSAGE_ENABLED, Id), 1);
}

// A list without links stores no status counts: the summary reads 0, never a negative count.
TEST_F(LinkcheckTest, SummaryOfAPageWithoutLinksCountsNothing) {
  const std::string Path = Dir + "/nolinks.html";
  std::ofstream(Path) << "<html><head><title>t</title></head><body><p>x</p></body></html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  EXPECT_EQ(Status(), "0 bad links, 0 warning links, 0 good links, 0 links not checked, 0 total links.");
  EXPECT_EQ(Form->Links->LinksSheet->ImageIndex(), PAGEIMAGE_NONE);
}

// A page from the web with a user name: a link under the page's folder opens with the same credentials, another
// without them.
TEST_F(LinkcheckTest, OpenLinkInEditorCarriesTheCredentialsOnlyUnderTheBaseFolder) {
  NetTest::TSiteServer::TRoute Page;
  Page.body =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n"
      "<a href=\"a.html\">a</a> <a href=\"" +
      Site.Url("/other/b.html") + "\">b</a>\n</p></body></html>\n";
  Site.SetRoute("/dir/page.html", Page);
  NetTest::TSiteServer::TRoute Plain;
  Plain.body = "<html><body>x</body></html>";
  Site.SetRoute("/dir/a.html", Plain);
  Site.SetRoute("/other/b.html", Plain);
  fileinfoextraclass Origin;
  Origin.address = Site.Url("/dir/page.html").c_str();
  Origin.userName = "user";
  Origin.password = "secret";
  Origin.SetUseCredentials(true, 1);
  ASSERT_EQ(Form->AddNewFileTab(nullptr, nullptr, 0x20, &Origin), 0);
  const int PageTab = Form->TabIndex(Form->GetEditorTabControl(0));
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  TListItems* Items = Form->Links->LinksListView->Items();
  ASSERT_EQ(Items->Count(), 2);
  for (const char* Order : {"1", "2"}) {
    SCOPED_TRACE(Order);
    for (int I = 0; I < Items->Count(); ++I) {
      if (Items->Item(I)->Caption() == Order) {
        Form->Links->LinksListView->SetSelected(Items->Item(I));
      }
    }
    Form->ResultsPopupMenuPopup(nullptr);
    TTBCustomItem* Open = Form->ResultsPopupMenu->Items()->Items(0);
    ASSERT_EQ(Open->Caption(), "&Open Link in Editor");
    Open->Click();
    fileinfoclass* Opened = Form->GetCurrentFile();
    ASSERT_NE(Opened->webOrigin, nullptr);
    const bool Under = std::string(Order) == "1";
    EXPECT_EQ(std::string(Opened->webOrigin->address.text), Site.Url(Under ? "/dir/a.html" : "/other/b.html"));
    EXPECT_EQ(std::string(Opened->webOrigin->userName.text), Under ? "user" : "") << Order;
    EXPECT_EQ(fileinfoextraclass::UsesCredentials(Opened->webOrigin, 1), Under ? 1 : 0) << Order;
    (void)Form->SelectTab(nullptr, PageTab, 0);
    Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  }
}

// The sort orders of the Links list, on rows of known content: the first click on each column, and again.
TEST_F(LinkcheckTest, LinksSortByEachColumnAsTheirOrdersSay) {
  struct TRow {
    const char* Order;
    const char* Link;
    const char* Absolute;
    const char* Status;
    const char* Type;
    const char* Comment;
    int Image;
  };
  const TRow Rows[] = {
      {"1", "b.html", "/s/b.html", "200 OK", "a", "", 3},
      {"2", "A.html", "/s/A.html", "404 Not Found", "img", "gone", 0},
      {"3", "c.html", "/s/c.html", "[not checked]", "a", "", 2},
      {"4", "a.html", "/s/a.html", "301 Moved", "link", "Moved", 1},
      {"5", "d.html", "/s/d.html", "200 OK", "A", "", 3},
      {"6", "e.html", "/s/e.html", "100 Fine", "a", "abc", 3},
  };
  // The document's link entries with these texts and statuses.
  std::vector<std::unique_ptr<LinkEntry>> Entries;
  for (const TRow& R : Rows) {
    auto E = std::make_unique<LinkEntry>(std::atoi(R.Order));
    E->spareInts.getIntRef(LINK_INT_STATUS) = R.Image == 0   ? LINK_BAD
                                              : R.Image == 1 ? LINK_WARNING
                                              : R.Image == 3 ? LINK_GOOD
                                                             : LINK_NOT_CHECKED;
    const char* Texts[LINK_STR_ABSOLUTE + 1] = {};
    Texts[LINK_STR_AS_USED] = R.Link;
    Texts[LINK_STR_STATUS] = R.Status;
    Texts[LINK_STR_TYPE] = R.Type;
    Texts[LINK_STR_COMMENT] = R.Comment;
    ASSERT_EQ(E->setExtraStrings(Texts, LINK_STR_ABSOLUTE + 1), FILESTORE_DONE);
    ASSERT_TRUE(E->address.assign(R.Absolute));
    ASSERT_EQ(LinkStatusImage(E->spareInts.getInt(LINK_INT_STATUS)), R.Image);
    Entries.push_back(std::move(E));
  }
  std::vector<LinkEntry*> Links;
  auto Fill = [&] {
    Links.clear();
    for (auto& E : Entries) {
      Links.push_back(E.get());
    }
  };
  auto Orders = [&] {
    std::string Out;
    for (LinkEntry* E : Links) {
      Out += std::to_string(E->spareInts.getInt(LINK_INT_ORDER));
    }
    return Out;
  };
  struct TCase {
    const char* Name;
    int Word;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"order, first click", 3, "123456"},
      {"order, again", 2, "654321"},
      {"link, ignoring case, equal ones in their order", 9, "241356"},
      {"link, descending", 8, "653124"},
      {"absolute address", 0x11, "241356"},
      {"status: bad, warning, not checked, good; equal ranks by text, then order", 0x21, "243615"},
      {"status, descending: equal texts still in order", 0x20, "156342"},
      {"type, ignoring case", 5, "135624"},
      {"comment: rows with one first, the others last", 0x41, "624135"},
      {"comment, descending: the exact reverse", 0x40, "531426"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fill();
    SortLinkRows(Links, C.Word);
    EXPECT_EQ(Orders(), C.Expected);
  }
  TListView* List = Form->Links->LinksListView;
  // The column clicks: the first click's word per column, a second click on it flips the direction.
  fileinfoclass* D = OpenPage();
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  EXPECT_EQ(D->sortModes[SORTWORD_LINKS], 0x21);
  const int First[] = {3, 9, 0x11, 0x21, 5, 0x41};
  for (int Column = 0; Column < 6; ++Column) {
    Form->LinksListViewColumnClick(List, List->Columns()->Items(Column));
    EXPECT_EQ(D->sortModes[SORTWORD_LINKS], First[Column]) << Column;
  }
  Form->LinksListViewColumnClick(List, List->Columns()->Items(5));
  EXPECT_EQ(D->sortModes[SORTWORD_LINKS], 0x40);
}

// The Links list keeps no copies of the document's links: each row reads its entry when shown, a column click
// keeps the selected link selected, and closing the results forgets the rows with the entries.
TEST_F(LinkcheckTest, TheLinksListShowsTheDocumentsOwnEntries) {
  fileinfoclass* D = OpenPage();
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  TListView* List = Form->Links->LinksListView;
  ASSERT_EQ(List->Items()->Count(), 6);
  EXPECT_TRUE(List->OwnerData());
  ASSERT_NE(D->resultLists, nullptr);
  std::vector<const void*> Entries;
  for (int I = 0; I < D->resultLists->getCount(); ++I) {
    Entries.push_back(D->resultLists->getPointer(I));
  }
  for (int I = 0; I < List->Items()->Count(); ++I) {
    EXPECT_NE(std::find(Entries.begin(), Entries.end(), List->Items()->Item(I)->Data), Entries.end()) << I;
  }
  // A status read after the list was filled shows in its row.
  auto* Fourth = static_cast<LinkEntry*>(List->Items()->Item(3)->Data);
  ASSERT_EQ(Fourth->setExtraString(LINK_STR_STATUS, "200 OK \xC3\xA9\t\xE6\x97\xA5"), 0);
  EXPECT_EQ(Column(2)[3], "200 OK \xC3\xA9\t\xE6\x97\xA5");
  // Sorted by link, descending: the selected link stays selected in its new row.
  List->SetSelected(List->Items()->Item(3));
  Form->LinksListViewColumnClick(List, List->Columns()->Items(1));
  Form->LinksListViewColumnClick(List, List->Columns()->Items(1));
  ASSERT_NE(List->Selected(), nullptr);
  EXPECT_EQ(List->Selected()->Data, Fourth);
  EXPECT_EQ(Column(-1), (std::vector<std::string>{"4", "6", "3", "2", "1", "5"}));
  (void)D->ClearResults(CLEAR_RESULTS);
  EXPECT_EQ(List->Items()->Count(), 0);
  EXPECT_TRUE(Form->Links->LinkRows.empty());
}

// The link information panel shows the selected link as used and its address made readable.
TEST_F(LinkcheckTest, SelectingALinkShowsItReadably) {
  const std::string Path = Dir + "/labels.html";
  std::ofstream(Path) << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                         "<html><head><title>t</title></head><body><p>\n"
                         "<a href=\"a%20b.html?x=1+2&amp;y=3\">x</a>\n"
                         "</p></body></html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  ASSERT_EQ(Form->Links->LinksListView->Items()->Count(), 1);
  EXPECT_EQ(Form->Links->LinkLabel->Caption(), "NA");
  Form->Links->LinksListView->SetSelected(Form->Links->LinksListView->Items()->Item(0));
  Form->LinksListViewSelectItem(Form->Links->LinksListView, Form->Links->LinksListView->Items()->Item(0), true);
  EXPECT_EQ(Form->Links->LinkLabel->Caption(), "a%20b.html?x=1+2&amp;y=3");
  EXPECT_EQ(Form->Links->AbsoluteLabel->Caption(), Dir + "/a b.html?x=1+2&y=3");
}

// The Links page reads a link in the encoding of its page: a page declared windows-1252 has that code page's
// characters even where its bytes would be UTF-8, and its query keeps that code page (a reference too); broken
// UTF-8 in a UTF-8 page reads as U+FFFD.
TEST_F(LinkcheckTest, LinksAreReadInTheEncodingOfTheirPage) {
  const struct {
    const char* Charset;
    const char* Link;
    std::string Address;
  } Cases[] = {
      {"windows-1252", "caf\xC3\xA9.html?q=caf&eacute;", Dir + "/caf\xC3\x83\xC2\xA9.html?q=caf\xE9"},
      {"UTF-8", "caf\xC3\xA9.html?q=caf&eacute;", Dir + "/caf\xC3\xA9.html?q=caf\xC3\xA9"},
      {"UTF-8", "bad\xE9.html", Dir + "/bad\xEF\xBF\xBD.html"},
  };
  int Page = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Link);
    const std::string Path = Dir + "/encoded" + std::to_string(++Page) + ".html";
    std::ofstream(Path) << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                           "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset="
                        << C.Charset << "\"><title>t</title></head><body><p>\n<a href=\"" << C.Link
                        << "\">x</a>\n</p></body></html>\n";
    ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
    Form->ToolsValidateClick(nullptr);
    Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
    EXPECT_EQ(Column(1), std::vector<std::string>{C.Address});
  }
}

// A local link opens %-decoded, its "+" read as a blank when such a file exists, else kept; its query and
// fragment name no part of the file, while an escaped '?' or '#' is the file's own.
TEST_F(LinkcheckTest, LocalLinksOpenDecodedWithTheirPlusSignsReadAsTheFilesAre) {
  std::ofstream(Dir + "/a b.html") << "<p>blank</p>\n";
  std::ofstream(Dir + "/c++.html") << "<p>plus</p>\n";
  std::ofstream(Dir + "/d.html") << "<p>query</p>\n";
  std::ofstream(Dir + "/e?#.html") << "<p>marks</p>\n";
  const std::string Path = Dir + "/plus.html";
  std::ofstream(Path) << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                         "<html><head><title>t</title></head><body><p>\n"
                         "<a href=\"a+b.html\">1</a> <a href=\"c++.html#x\">2</a> <a href=\"a%20b.html\">3</a>\n"
                         "<a href=\"d.html?page=2&amp;q=a/b#top\">4</a> <a href=\"e%3F%23.html?x\">5</a>\n"
                         "</p></body></html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  const int PageTab = Form->TabIndex(Form->GetEditorTabControl(0));
  Form->ToolsValidateClick(nullptr);
  const std::pair<const char*, std::string> Cases[] = {{"1", Dir + "/a b.html"},
                                                       {"2", Dir + "/c++.html"},
                                                       {"3", Dir + "/a b.html"},
                                                       {"4", Dir + "/d.html"},
                                                       {"5", Dir + "/e?#.html"}};
  for (const auto& [Order, Opened] : Cases) {
    SCOPED_TRACE(Order);
    (void)Form->SelectTab(nullptr, PageTab, 0);
    Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
    TListItems* Items = Form->Links->LinksListView->Items();
    for (int I = 0; I < Items->Count(); ++I) {
      if (Items->Item(I)->Caption() == Order) {
        Form->Links->LinksListView->SetSelected(Items->Item(I));
      }
    }
    Form->ResultsPopupMenuPopup(nullptr);
    TTBCustomItem* Open = Form->ResultsPopupMenu->Items()->Items(0);
    ASSERT_EQ(Open->Caption(), "&Open Link in Editor");
    Open->Click();
    EXPECT_EQ(std::string(Form->GetCurrentFile()->name.text), Opened);
  }
}

TEST_F(LinkcheckTest, LinksPageShowsOnlyAStripAFewPixelsHigh) {
  (void)OpenPage();
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  Harness::RunUntilIdle();
  TListView* List = Form->Links->LinksListView;
  ASSERT_EQ(List->Items()->Count(), 6);
  ASSERT_TRUE(List->Showing());
  // The list takes the page between the buttons and the two address labels, and nothing covers it.
  const int Room = Form->Links->LinksSheet->ClientHeight() - Form->Links->LinksPanel->Height();
  EXPECT_GT(List->Height(), Room / 2) << "sheet " << Form->Links->LinksSheet->ClientHeight() << ", list " << List->Height();
  EXPECT_EQ(List->Width(), Form->Links->LinksSheet->ClientWidth());
  EXPECT_FALSE(Form->Links->LinksPanel2->Visible());
}

// A password written in a page's address or in its links is shown nowhere: not in the Links rows and the labels
// of the selected link, the title, the tabs, the Opened list, the status bar, the Messages rows, the recent files
// or a message box. The documents keep their addresses as written, credentials and all, to fetch them.
TEST_F(LinkcheckTest, NoShownTextHoldsAPasswordOfThePageOrOfItsLinks) {
  const std::string Secret = "http://u:secret@127.0.0.1:" + std::to_string(Site.Port());
  NetTest::TSiteServer::TRoute Page;
  Page.body =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>\n"
      "<a href=\"" +
      Secret + "/good.html\">1</a> <a href=\"" + Secret +
      "/moved.html\">2</a> "
      "<a href=\"" +
      Secret + "/\">3</a> <img src=\"" + Secret +
      "/good.html\">\n"
      "<a href=\"" +
      Secret + "/x.html\">5</a></p></body></html>\n";
  Site.SetRoute("/", Page);
  fileinfoextraclass Origin;
  Origin.address = (Secret + "/").c_str();
  ASSERT_EQ(Form->AddNewFileTab(nullptr, nullptr, 0x20, &Origin), 0);
  fileinfoclass* D = Form->GetCurrentFile();
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(std::string(D->webOrigin->address.text), Secret + "/");  // kept to fetch the page again
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  ASSERT_EQ(Form->CheckLinks(nullptr, CHECKLINKS_MANUAL), 0);
  ASSERT_TRUE(WaitForStatus("Checking links... completed.")) << Status();

  std::vector<std::string> Shown;
  const auto Row = [&](TListItem* Item) {
    Shown.push_back(Item->Caption());
    for (int S = 0; S < Item->SubItems()->Count(); ++S) {
      Shown.push_back(Item->SubItems()->Strings(S));
    }
  };
  TListItems* Links = Form->Links->LinksListView->Items();
  ASSERT_EQ(Links->Count(), 5);
  for (int I = 0; I < Links->Count(); ++I) {
    Row(Links->Item(I));
    Form->Links->LinksListView->SetSelected(Links->Item(I));
    Shown.push_back(Form->Links->LinkLabel->Caption());
    Shown.push_back(Form->Links->AbsoluteLabel->Caption());
    // The link is found in the page; the second search finds it no more and says so in a box.
    Form->Links->FindSelectedLink();
    Form->Links->FindSelectedLink();
  }
  // The first link opened in the editor: a second web document.
  for (int I = 0; I < Links->Count(); ++I) {
    if (Links->Item(I)->Caption() == "1") {
      Form->Links->LinksListView->SetSelected(Links->Item(I));
    }
  }
  Form->ResultsPopupMenuPopup(nullptr);
  TTBCustomItem* Open = Form->ResultsPopupMenu->Items()->Items(0);
  ASSERT_EQ(Open->Caption(), "&Open Link in Editor");
  Open->Click();
  Harness::RunUntilIdle();
  fileinfoclass* Opened = Form->GetCurrentFile();
  ASSERT_NE(Opened, D);
  ASSERT_NE(Opened->webOrigin, nullptr);
  EXPECT_EQ(std::string(Opened->webOrigin->address.text), Secret + "/good.html");
  const int Tabs = Form->DocumentTabs->TabControl1->Tabs()->Count();
  ASSERT_EQ(Tabs, 2);
  for (int Tab = 0; Tab < Tabs; ++Tab) {
    (void)Form->SelectTab(nullptr, Tab, 0);
    Harness::RunUntilIdle();
    Shown.push_back(Form->Caption());
    Shown.push_back(Application->Title);
    Shown.push_back(Form->DocumentTabs->TabControl1->Tabs()->Strings(Tab));
    Form->ToolsValidateClick(nullptr);
    Form->Results->ActivateResultsPage(Form->Results->MessagesSheet);
    for (int I = 0; I < Form->Results->ResultsListView->Items()->Count(); ++I) {
      Row(Form->Results->ResultsListView->Items()->Item(I));
    }
    for (int P = 0; P < Form->StatusBar->Panels()->Count(); ++P) {
      Shown.push_back(Form->StatusBar->Panels()->Items(P)->Text());
    }
  }
  for (int I = 0; I < Form->Opened->OpenedListView->Items()->Count(); ++I) {
    Row(Form->Opened->OpenedListView->Items()->Item(I));
  }
  // The changed page is closed: the question names it.
  Opened->text->Modified = true;
  Dialogs.QueueAnswer(IDNO);
  ASSERT_EQ(Form->CloseFileTab(Form->DocumentTabs->TabControl1, Form->TabIndex(Form->GetEditorTabControl(0)), 0), 0);
  ASSERT_EQ(Dialogs.Shown().back().Caption, "Quillon: Save Changes?");
  EXPECT_NE(Dialogs.Shown().back().Text.find("[http://u:***@"), std::string::npos) << Dialogs.Shown().back().Text;
  for (int I = 0; I < Form->FileOpen->Count(); ++I) {
    Shown.push_back(Form->FileOpen->Items(I)->Caption());
  }
  for (const TDialogRequest& R : Dialogs.Shown()) {
    Shown.push_back(R.Caption);
    Shown.push_back(R.Text);
  }
  std::string All;
  for (const std::string& S : Shown) {
    All += S + "\n";
  }
  EXPECT_EQ(All.find("secret"), std::string::npos) << All;
  // What was hidden is still shown as an address.
  EXPECT_NE(All.find("http://u:***@127.0.0.1:" + std::to_string(Site.Port()) + "/good.html"), std::string::npos) << All;
}
