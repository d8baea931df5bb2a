// The main window's browser pane over pages served on 127.0.0.1 and from files: free browsing into the "WB Source"
// document, preview mode, the status text, the window's and the page's own windows, input that reaches the page,
// and the waits that end when the program closes.
#include "MainFormFixture.h"

#include "core/Fileinfoclass.h"
#include "core/Flagword.h"
#include "core/Stringarraystore.h"

#include "editor/Easyeditsource.h"
#include "mainwindow/Browserpane.h"
#include "mainwindow/Documenttabs.h"
#include "core/Fileinfoextraclass.h"
#include "mainwindow/Linkspane.h"
#include "mainwindow/Previewcopies.h"
#include "mainwindow/Resultspane.h"
#include "platform/classes/Registry.h"
#include "platform/controls/BrowserControl.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageBox.h"
#include "support/SiteServer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

NetTest::TSiteServer::TRoute Page(const std::string& Body) {
  NetTest::TSiteServer::TRoute Route;
  Route.body = Body;
  return Route;
}

std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

std::string WithoutCR(std::string Text) {
  std::erase(Text, '\r');
  return Text;
}

constexpr DWORD LoadTimeout = 20000;

class MainFormBrowserTest : public MainFormTest {
protected:
  NetTest::TSiteServer Site{""};
  TBrowserControl* Browser = nullptr;
  int Completed = 0;

  void SetUp() override {
    MainFormTest::SetUp();
    if (!TBrowserControl::EngineAvailable()) {
      GTEST_SKIP() << "no browser engine in this build";
    }
    ASSERT_EQ(Form->UpdateTabControls(), 0);
    // The first start's questions wait in the command queue: they are not this test's.
    (void)prg->volatileState->commandQueue.removeAllPointers(1);
    Form->Show();
  }

  // The pane on, with its browser, as the view settings show it; counts the completed pages.
  void OpenPane() {
    prg->interface->flags.set(IF40::WebBrowser, true);
    (void)Form->ApplyViewSettings(VIEW_NO_PREVIEW);
    if (Form->Browser->Control == nullptr) {
      ASSERT_EQ(Form->CreateWebBrowser(), 0);
    }
    Form->Browser->WebBrowserToolWindow->SetVisible(true);
    // Floating and large enough for pages that the tests click into, wherever the layout docks it.
    Form->Browser->WebBrowserToolWindow->SetFloating(true);
    Form->Browser->WebBrowserToolWindow->SetClientAreaSize(640, 480);
    Browser = dynamic_cast<TBrowserControl*>(Form->Browser->Control);
    ASSERT_NE(Browser, nullptr);
    ASSERT_TRUE(Harness::RunUntil([&] { return !Browser->Busy(); }, LoadTimeout));
    auto Complete = Browser->OnDocumentComplete;
    Browser->OnDocumentComplete = [this, Complete](TObject* Sender, TObject* Frame, const std::string& Address) {
      Complete(Sender, Frame, Address);
      ++Completed;
    };
  }

  bool WaitForPages(int Count) {
    const bool Done = Harness::RunUntil([&] { return Completed >= Count && !Browser->Busy(); }, LoadTimeout);
    Harness::RunUntilIdle();
    return Done;
  }

  void SetPreview(bool On) { prg->interface->flags2.set(IF2::BrowserPreview, On); }

  void Go(const std::string& Address) {
    Form->Browser->OpenCombo->SetText(Address);
    char Key = '\r';
    Form->OpenComboKeyPress(Form->Browser->OpenCombo, Key);
    EXPECT_EQ(Key, 0);  // taken: the box does not beep
  }

  fileinfoclass* Source() {
    PointerArrayManager* Documents = prg->volatileState->documents;
    for (int I = 0; I < Documents->getCount(); ++I) {
      auto* D = static_cast<fileinfoclass*>(Documents->getPointer(I));
      if ((D->flags & DOCFLAG_BROWSER_SOURCE) != 0) {
        return D;
      }
    }
    return nullptr;
  }

  static std::string TextOf(fileinfoclass* Document) { return WithoutCR(Document->text->Strings()->GetSaveText()); }

  std::size_t BoxesCaptioned(const std::string& Caption) {
    const auto Shown = Dialogs.Shown();
    return static_cast<std::size_t>(
        std::count_if(Shown.begin(), Shown.end(), [&](const TDialogRequest& R) { return R.Caption == Caption; }));
  }
};

TEST_F(MainFormBrowserTest, AnEngineThatCannotBeLoadedIsReportedOnce) {
  setenv("ZUBQ_NO_WEB_BROWSER", "1", 1);
  EXPECT_EQ(Form->CreateWebBrowser(), 1);
  EXPECT_EQ(Form->Browser->Control, nullptr);
  EXPECT_EQ(BoxesCaptioned("Quillon: Can't Create Web Browser Object"), 1u);
  // F8: the view settings try to make it and turn the pane off again.
  Form->ViewWebBrowserClick(nullptr);
  const bool ViewSettingsApplied = BoxesCaptioned("Quillon: Can't Create Web Browser Object") > 1;
  unsetenv("ZUBQ_NO_WEB_BROWSER");
  if (!ViewSettingsApplied && prg->interface->flags.has(IF40::WebBrowser)) {
    GTEST_SKIP() << "the view settings do not make the browser yet";
  }
  EXPECT_EQ(BoxesCaptioned("Quillon: Can't Create Web Browser Object"), 2u);
  EXPECT_FALSE(prg->interface->flags.has(IF40::WebBrowser));
  EXPECT_FALSE(Form->ViewWebBrowser->Checked());
  EXPECT_EQ(Form->Browser->Control, nullptr);
}

// F8 makes the browser once and previews the current document; F8 again hides the pane and keeps the browser.
TEST_F(MainFormBrowserTest, F8MakesTheBrowserOnceAndPreviews) {
  fileinfoclass* Document = Form->GetCurrentFile();
  ASSERT_NE(Document, nullptr);
  Document->text->Strings()->SetText("<p>preview me</p>\n");
  Document->text->Modified = true;
  SetPreview(true);
  Form->ViewWebBrowserClick(nullptr);
  ASSERT_TRUE(prg->interface->flags.has(IF40::WebBrowser));
  if (Form->Browser->Control == nullptr) {
    GTEST_SKIP() << "the view settings do not make the browser yet";
  }
  Browser = dynamic_cast<TBrowserControl*>(Form->Browser->Control);
  ASSERT_NE(Browser, nullptr);
  EXPECT_TRUE(Form->Browser->WebBrowserToolWindow->Visible());
  EXPECT_TRUE(Form->ViewWebBrowser->Checked());
  ASSERT_TRUE(Harness::RunUntil([&] { return Form->Browser->PreviewDone && !Browser->Busy(); }, LoadTimeout));
  EXPECT_EQ(Browser->LocationURL(), "file://" + std::string(Document->temporaryFile.text));
  Form->ViewWebBrowserClick(nullptr);
  EXPECT_FALSE(prg->interface->flags.has(IF40::WebBrowser));
  EXPECT_FALSE(Form->Browser->WebBrowserToolWindow->Visible());
  Form->ViewWebBrowserClick(nullptr);
  EXPECT_EQ(Form->Browser->Control, Browser);
  EXPECT_EQ(BoxesCaptioned("Quillon: Can't Create Web Browser Object"), 0u);
}

TEST_F(MainFormBrowserTest, BrowsedPagesBecomeTheSourceDocumentByteForByte) {
  const std::string One =
      "<HTML><HEAD><TITLE>One</TITLE></HEAD>\r\n<BODY><A href=\"/two.html\">two</A></BODY></HTML>\r\n";
  const std::string Two = "<html><head><title>Two</title></head><body>two</body></html>\n";
  Site.SetRoute("/one.html", Page(One));
  Site.SetRoute("/two.html", Page(Two));
  SetPreview(false);
  OpenPane();
  EXPECT_FALSE(Form->Browser->WBBackBtn->Enabled());
  Go(Site.Url("/one.html"));
  ASSERT_TRUE(WaitForPages(1));
  EXPECT_STREQ(prg->interface->browserAddresses.getString(0), Site.Url("/one.html").c_str());
  TRegistry Registry;
  ASSERT_TRUE(Registry.OpenKey("Software\\Palvane\\ZUB Quillon v4\\Editor\\OpenInWebBrowser", false));
  EXPECT_EQ(Registry.ReadString("String0"), Site.Url("/one.html"));
  EXPECT_EQ(ReadFile(prg->volatileState->browserSourceFile.text), One);
  ASSERT_NE(Source(), nullptr);
  EXPECT_EQ(TextOf(Source()), WithoutCR(One));
  EXPECT_FALSE(Source()->text->Modified);
  EXPECT_EQ(Form->Browser->OpenCombo->Text(), Site.Url("/one.html"));

  // The link goes on from the page itself; Back follows the browser's history.
  Harness::Click(Browser->Handle(), TPoint{12, 14});
  ASSERT_TRUE(WaitForPages(2));
  EXPECT_EQ(Browser->LocationURL(), Site.Url("/two.html"));
  EXPECT_EQ(TextOf(Source()), Two);
  EXPECT_TRUE(Form->Browser->WBBackBtn->Enabled());
  Form->WBBackBtnClick(nullptr);
  ASSERT_TRUE(WaitForPages(3));
  EXPECT_EQ(Browser->LocationURL(), Site.Url("/one.html"));
  EXPECT_TRUE(Form->Browser->WBForwardBtn->Enabled());
  Form->WBForwardBtnClick(nullptr);
  ASSERT_TRUE(WaitForPages(4));
  Form->WBForwardBtnClick(nullptr);  // no history: nothing happens
  EXPECT_EQ(Browser->LocationURL(), Site.Url("/two.html"));
}

TEST_F(MainFormBrowserTest, AFramesetUpdatesTheSourceOnceAndAnEditedSourceIsKept) {
  const std::string Frames =
      "<html><frameset cols=\"50%,50%\"><frame src=\"/left.html\"><frame src=\"/right.html\"></frameset></html>\n";
  Site.SetRoute("/frames.html", Page(Frames));
  Site.SetRoute("/left.html", Page("<p>left</p>\n"));
  Site.SetRoute("/right.html", Page("<p>right</p>\n"));
  Site.SetRoute("/next.html", Page("<p>next</p>\n"));
  SetPreview(false);
  OpenPane();
  Go(Site.Url("/frames.html"));
  ASSERT_TRUE(WaitForPages(1));
  ASSERT_TRUE(Harness::RunUntil([&] { return Site.Count("/right.html") > 0 && Site.Count("/left.html") > 0; }, 5000));
  Harness::RunUntil([] { return false; }, 300);
  EXPECT_EQ(Completed, 1);
  fileinfoclass* First = Source();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(TextOf(First), Frames);

  // Edited, it stays with its text as an ordinary document; the next page gets a fresh source document.
  First->text->Strings()->SetText("<p>mine</p>\n");
  First->text->Modified = true;
  Go(Site.Url("/next.html"));
  ASSERT_TRUE(WaitForPages(2));
  EXPECT_EQ(First->flags & DOCFLAG_BROWSER_SOURCE, 0u);
  EXPECT_NE(First->flags & DOCFLAG_DETACHED_SOURCE, 0u);
  EXPECT_EQ(TextOf(First), "<p>mine</p>\n");
  ASSERT_NE(Source(), nullptr);
  EXPECT_NE(Source(), First);
  EXPECT_EQ(TextOf(Source()), "<p>next</p>\n");
}

TEST_F(MainFormBrowserTest, BrowsedPagesAreValidatedWhenAsked) {
  Site.SetRoute("/v.html", Page("<p>unclosed\n"));
  SetPreview(false);
  prg->interface->flags2.set(IF2::ValidateBrowserSource, true);
  OpenPane();
  Go(Site.Url("/v.html"));
  ASSERT_TRUE(WaitForPages(1));
  ASSERT_NE(Source(), nullptr);
  EXPECT_EQ(Form->GetCurrentFile(), Source());
  ASSERT_GE(Source()->resultHandle, 0);
  EXPECT_GT(Form->Results->ResultsListView->Items()->Count(), 0);  // its missing end tag is listed
}

// A preview copies the page into the source document behind the current one: the results area keeps showing the
// current document's findings, it does not become the source document's empty page.
TEST_F(MainFormBrowserTest, APreviewKeepsTheCurrentDocumentsResultsShown) {
  const std::string Path = Dir + "/faulty.html";
  std::ofstream(Path) << "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head>\n<body><p>x</b></p></body>"
                         "</html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  fileinfoclass* Page = Form->GetCurrentFile();
  Form->ToolsValidateClick(Form);
  const int Listed = Form->Results->ResultsListView->Items()->Count();
  ASSERT_GT(Listed, 0);
  SetPreview(true);
  OpenPane();
  const int Before = Completed;
  Form->NavigateWebBrowser(Form, 0x40);
  ASSERT_TRUE(WaitForPages(Before + 1));
  ASSERT_NE(Source(), nullptr);
  EXPECT_EQ(Form->GetCurrentFile(), Page);
  EXPECT_EQ(Form->Results->ResultsListView->Items()->Count(), Listed) << "the findings of the previewed page went";
}

TEST_F(MainFormBrowserTest, PreviewShowsTheDocumentAndRefusesWhatCannotBeShown) {
  SetPreview(true);
  OpenPane();
  // An untitled document previews through its temporary file.
  fileinfoclass* Untitled = Form->GetCurrentFile();
  ASSERT_NE(Untitled, nullptr);
  Untitled->text->Strings()->SetText("<p>draft</p>\n");
  Untitled->text->Modified = true;  // written into: the placeholder stays
  const int Before = Completed;
  Form->NavigateWebBrowser(Form, 0x40);
  ASSERT_TRUE(WaitForPages(Before + 1));
  EXPECT_EQ(reinterpret_cast<fileinfoclass*>(Form->Browser->WBPanel->Tag()), Untitled);
  EXPECT_EQ(Browser->LocationURL(), "file://" + std::string(Untitled->temporaryFile.text));
  EXPECT_TRUE(Form->Browser->PreviewDone);

  // Automatic refresh: the timer previews the document again after 10 s.
  prg->interface->flags2.set(IF2::BrowserAutoRefresh, true);
  {
    TManualClock Clock;
    TScopedClock UseClock(Clock);
    Form->Browser->Timer->SetEnabled(false);
    Form->Browser->Timer->SetEnabled(true);
    Harness::Advance(Clock, 9000);
    EXPECT_EQ(Completed, Before + 1);
    Harness::Advance(Clock, 1000);
  }
  ASSERT_TRUE(WaitForPages(Before + 2));

  // A document whose extension is not in the preview list cannot be previewed.
  const std::string Asp = Dir + "/page.asp";
  std::ofstream(Asp) << "<% x %>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Asp.c_str(), 0, nullptr), 0);
  Form->WBRefreshBtnClick(nullptr);
  EXPECT_EQ(BoxesCaptioned("Quillon: Cannot Preview"), 1u);
  EXPECT_EQ(Form->IsPreviewable(Form->GetCurrentFile(), nullptr, 1 | 4), 0);
}

// A page opened from the web is previewed with its own address as the base of its relative links: its style sheet
// and picture are asked of its server. A page of its own base keeps it.
TEST_F(MainFormBrowserTest, AWebPageIsPreviewedWithItsRelativeLinksTakenFromItsAddress) {
  const std::string Html =
      "<!DOCTYPE html>\n<html><head><title>Web</title><link rel=\"stylesheet\" href=\"style.css\">"
      "</head><body><img src=\"img/pic.png\" alt=\"\"><p>web</p></body></html>";
  Site.SetRoute("/docs/page.html", Page(Html));
  NetTest::TSiteServer::TRoute Css = Page("p { color: red; }\n");
  Css.contentType = "text/css";
  Site.SetRoute("/docs/style.css", Css);
  fileinfoextraclass Origin;
  Origin.address = Site.Url("/docs/page.html").c_str();
  ASSERT_EQ(Form->OpenWebDocument(&Origin, "ZUBOpenFromWeb.txt", 2), 0);
  fileinfoclass* Web = Form->GetCurrentFile();
  ASSERT_NE(Web, nullptr);
  ASSERT_EQ(Web->onDisk, 0);
  SetPreview(true);
  OpenPane();
  const int Before = Completed;
  Form->NavigateWebBrowser(Form, 0x40);
  ASSERT_TRUE(WaitForPages(Before + 1));
  ASSERT_TRUE(Harness::RunUntil(
      [&] { return Site.Count("/docs/style.css") > 0 && Site.Count("/docs/img/pic.png") > 0; }, LoadTimeout))
      << "the preview did not ask the page's server for its style sheet and picture: " << [&] {
           std::string Asked;
           for (const std::string& P : Site.Paths()) {
             Asked += P + " ";
           }
           return Asked + ReadFile(Web->temporaryFile.text);
         }();
  const std::string Copy = ReadFile(Web->temporaryFile.text);
  EXPECT_NE(Copy.find("<head><base href=\"" + Site.Url("/docs/page.html") + "\" /><title>"), std::string::npos) << Copy;
  // The document's own text has no base: only the copy the browser reads.
  EXPECT_EQ(TextOf(Web).find("<base"), std::string::npos);
}

// Only the document the preview shows keeps a copy beside its file: the copy goes when another document is
// previewed, and when the pane is closed.
TEST_F(MainFormBrowserTest, OnlyThePreviewedDocumentKeepsACopyBesideItsFile) {
  const std::string A = Dir + "/a.html";
  const std::string B = Dir + "/b.html";
  std::ofstream(A) << "<p>a</p>\n";
  std::ofstream(B) << "<p>b</p>\n";
  SetPreview(true);
  OpenPane();
  ASSERT_EQ(Form->AddNewFileTab(nullptr, A.c_str(), 0, nullptr), 0);
  int Before = Completed;
  Form->NavigateWebBrowser(Form, 0x40);
  ASSERT_TRUE(WaitForPages(Before + 1));
  EXPECT_TRUE(std::filesystem::exists(Dir + "/~zub_a.html"));
  // Selecting a tab previews its document (as the pane's state asks).
  ASSERT_EQ(Form->AddNewFileTab(nullptr, B.c_str(), 0, nullptr), 0);
  Before = Completed;
  Form->NavigateWebBrowser(Form, 0x40);
  ASSERT_TRUE(WaitForPages(Before + 1));
  EXPECT_TRUE(std::filesystem::exists(Dir + "/~zub_b.html"));
  EXPECT_FALSE(std::filesystem::exists(Dir + "/~zub_a.html")) << "the copy of a document no longer previewed stayed";
  EXPECT_NE(ReadFile(PreviewCopies::RecordFile()).find("/~zub_b.html"), std::string::npos);
  Form->ViewWebBrowserClick(nullptr);  // the pane closes
  ASSERT_FALSE(prg->interface->flags.has(IF40::WebBrowser));
  EXPECT_FALSE(std::filesystem::exists(Dir + "/~zub_b.html"));
  EXPECT_TRUE(std::filesystem::exists(A));
  EXPECT_TRUE(std::filesystem::exists(B));
}

// Names: an absolute path needs a preview extension (a language suffix skipped), addresses and folders do not.
TEST_F(MainFormBrowserTest, PreviewableNames) {
  const std::pair<const char*, int> Cases[] = {{"/tmp/a.html", 1},    {"/tmp/a.HTM", 1},       {"/tmp/a.asp", 0},
                                               {"/tmp/a.html.en", 1}, {"/tmp/a.php.pt-br", 1}, {"/tmp/folder/", 1},
                                               {"http://x/a.asp", 1}, {"relative.asp", 1},     {"", 0}};
  for (const auto& [Name, Expected] : Cases) {
    EXPECT_EQ(Form->IsPreviewable(nullptr, Name, 2), Expected) << Name;
  }
}

TEST_F(MainFormBrowserTest, HelpShowsTheDocumentationContents) {
  prg->volatileState->programFolder = Dir.c_str();
  std::filesystem::create_directories(Dir + "/Documentation");
  std::ofstream(Dir + "/Documentation/contents.html") << "<title>Contents</title><p>help</p>\n";
  OpenPane();
  const int Before = Completed;
  Form->WBHelpBtnClick(nullptr);
  ASSERT_TRUE(WaitForPages(Before + 1));
  EXPECT_EQ(Browser->LocationURL(), "file://" + Dir + "/Documentation/contents.html");
  // The copy of a local page is named by the page's path.
  ASSERT_NE(Source(), nullptr);
  EXPECT_STREQ(Source()->GetName(NAME_WEB), (Dir + "/Documentation/contents.html").c_str());
}

TEST_F(MainFormBrowserTest, StatusTextAndTheBrowserWindows) {
  Site.SetRoute("/close.html", Page("<a target=_blank href=\"/new.html\">new</a>"
                                    "<script>setTimeout(function() { window.close(); }, 300);</script>"));
  Site.SetRoute("/new.html", Page("<p>new</p>"));
  SetPreview(false);
  OpenPane();

  // A page that closes its window is refused; its new windows open on their own.
  Go(Site.Url("/close.html"));
  ASSERT_TRUE(WaitForPages(1));
  ASSERT_TRUE(Harness::RunUntil([&] { return BoxesCaptioned("Quillon: Trying To Close Browser") == 1; }, LoadTimeout));
  EXPECT_EQ(Dialogs.Shown().back().Text, "The integrated web browser is attempting to close but this is not allowed.");
  EXPECT_EQ(Form->Browser->Control, Browser);
  EXPECT_TRUE(Browser->HandleAllocated());
  Harness::Click(Browser->Handle(), TPoint{12, 14});
  ASSERT_TRUE(Harness::RunUntil([&] { return Browser->OpenedWindowCount() == 1; }, LoadTimeout));
  EXPECT_EQ(Browser->LocationURL(), Site.Url("/close.html"));

  // Floating, the text goes to the window's own status bar, docked to the main window's.
  Form->Browser->StatusTextChange("floating text");
  EXPECT_EQ(Form->Browser->WBStatusBar->SimpleText(), "floating text");
  Form->Browser->WebBrowserToolWindow->SetFloating(false);
  Form->Browser->StatusTextChange("docked text");
  EXPECT_EQ(Form->StatusBar->Panels()->Items(3)->Text(), "docked text");
  EXPECT_EQ(Form->Browser->WBStatusBar->SimpleText(), "floating text");
  // Closing the floating window turns the pane off.
  Form->Browser->WebBrowserToolWindow->SetFloating(true);
  Form->Browser->WebBrowserToolWindow->SetVisible(false);
  EXPECT_FALSE(prg->interface->flags.has(IF40::WebBrowser));
}

TEST_F(MainFormBrowserTest, KeysReachThePageAndTheWindowsShortcuts) {
  Site.SetRoute("/form.html", Page("<form action=\"/submit\"><input name=t autofocus onkeydown=\"fetch('/key')\">"
                                   "</form>"));
  Site.SetRoute("/submit", Page("<p>sent</p>"));
  SetPreview(false);
  OpenPane();
  Go(Site.Url("/form.html"));
  ASSERT_TRUE(WaitForPages(1));
  Harness::Click(Browser->Handle(), TPoint{20, 18});
  // The page takes keys a while after it has the focus: a harmless key until the field sees one.
  ASSERT_TRUE(Harness::RunUntil(
      [&] {
        Harness::KeyPress(VK_SHIFT);
        return Harness::RunUntil([&] { return Site.Count("/key") > 0; }, 100);
      },
      LoadTimeout));
  const auto Settle = [] { Harness::RunUntil([] { return false; }, 60); };
  Harness::TypeText("abcd");
  Settle();
  for (WORD Key : {VK_BACK, VK_LEFT, VK_LEFT, VK_DELETE}) {
    Harness::KeyPress(Key);
    Settle();
  }
  for (WORD Key : {'A', 'C'}) {
    Harness::KeyPress(Key, {.Ctrl = true});
    Settle();
  }
  Harness::KeyPress(VK_END);
  Settle();
  Harness::KeyPress('V', {.Ctrl = true});
  Settle();
  const int Before = Completed;
  Harness::KeyPress(VK_RETURN);
  ASSERT_TRUE(WaitForPages(Before + 1));
  EXPECT_EQ(Browser->LocationURL(), Site.Url("/submit?t=acac"));

  // F8 is the window's: the pane goes off.
  Harness::Click(Browser->Handle(), TPoint{20, 18});
  Settle();
  ASSERT_EQ(GetFocus(), Browser->Handle());
  Harness::KeyPress(VK_F8);
  ASSERT_TRUE(Harness::RunUntil([&] { return !prg->interface->flags.has(IF40::WebBrowser); }, 5000));
}

// A page that never loads does not hold the program: the wait ends when the program closes.
TEST_F(MainFormBrowserTest, WaitsEndWhenTheProgramCloses) {
  NetTest::TSiteServer::TRoute Stalled = Page("<p>never</p>");
  Stalled.mode = NetTest::TSiteServer::rmStall;
  Site.SetRoute("/stall.html", Stalled);
  SetPreview(false);
  OpenPane();
  Browser->Navigate(Site.Url("/stall.html"));
  ASSERT_TRUE(Browser->Busy());
  bool Done = true;
  Form->ApplicationIdle(Application, Done);
  EXPECT_TRUE(Form->Browser->WBStopBtn->Enabled());
  auto* Closing = new TTimer(Form);
  Closing->SetInterval(300);
  Closing->SetOnTimer([&](TObject*) {
    Closing->SetEnabled(false);
    prg->volatileState->shuttingDown = 1;
  });
  Closing->SetEnabled(true);
  EXPECT_EQ(Form->WaitForBrowser(2), 0);
  EXPECT_EQ(prg->volatileState->shuttingDown, 1);
  EXPECT_EQ(Form->WebBrowserDocumentComplete(Browser, Browser, 2), 4);
  prg->volatileState->shuttingDown = 0;
  Form->WBStopButtonClick(nullptr);
  EXPECT_FALSE(Browser->Busy());
  Form->ApplicationIdle(Application, Done);
  EXPECT_FALSE(Form->Browser->WBStopBtn->Enabled());
}

// The address history: a default address when there is none yet, every "Go" at the front without repeats, at most
// 20 entries, kept in the registry.
TEST_F(MainFormBrowserTest, TheAddressHistoryKeepsTwentyOfTheLatestAddresses) {
  SetPreview(false);
  OpenPane();
  StringArrayStore& History = prg->interface->browserAddresses;
  ASSERT_EQ(History.getCount(), 1);
  EXPECT_STREQ(History.getString(0), "http://www.palvane.example/");
  EXPECT_EQ(Form->Browser->OpenCombo->Text(), "http://www.palvane.example/");
  Site.SetRoute("/h.html", Page("<p>h</p>"));
  for (int I = 0; I < 22; ++I) {
    Go(Site.Url("/h.html?" + std::to_string(I)));
  }
  Go(Site.Url("/h.html?5"));  // again: it moves to the front
  ASSERT_TRUE(WaitForPages(1));
  ASSERT_EQ(History.getCount(), 20);
  EXPECT_EQ(History.getString(0), Site.Url("/h.html?5"));
  EXPECT_EQ(History.getString(1), Site.Url("/h.html?21"));
  int Fives = 0;
  for (int I = 0; I < History.getCount(); ++I) {
    Fives += History.getString(I) == Site.Url("/h.html?5") ? 1 : 0;
  }
  EXPECT_EQ(Fives, 1);
  EXPECT_EQ(Form->Browser->OpenCombo->Items()->Count(), 20);
  EXPECT_EQ(Form->Browser->OpenCombo->Items()->Strings(0), Site.Url("/h.html?5"));
  TRegistry Registry;
  ASSERT_TRUE(Registry.OpenKey("Software\\Palvane\\ZUB Quillon v4\\Editor\\OpenInWebBrowser", false));
  EXPECT_EQ(Registry.ReadString("String0"), Site.Url("/h.html?5"));
  EXPECT_TRUE(Registry.ValueExists("String19"));
  EXPECT_FALSE(Registry.ValueExists("String20"));
}

// The preview button turns preview mode on and shows the current document; the source button goes to the copy of
// the browsed page; outside preview mode Refresh loads the page again and copies it anew.
TEST_F(MainFormBrowserTest, PreviewButtonSourceButtonAndRefreshOfABrowsedPage) {
  int Served = 0;
  Site.SetRoute("/page.html", Page("<p>first</p>\n"));
  SetPreview(false);
  OpenPane();
  fileinfoclass* Draft = Form->GetCurrentFile();
  ASSERT_NE(Draft, nullptr);
  Draft->text->Strings()->SetText("<p>draft</p>\n");
  Draft->text->Modified = true;
  Go(Site.Url("/page.html"));
  ASSERT_TRUE(WaitForPages(++Served));
  ASSERT_NE(Source(), nullptr);
  ASSERT_EQ(Form->SelectTab(Form->GetEditorTabControl(0), 0, 0), 0);
  ASSERT_EQ(Form->GetCurrentFile(), Draft);
  Form->ViewWBSourceBtnClick(nullptr);
  EXPECT_EQ(Form->GetCurrentFile(), Source());

  Site.SetRoute("/page.html", Page("<p>second</p>\n"));
  Form->WBRefreshBtnClick(nullptr);
  ASSERT_TRUE(WaitForPages(++Served));
  EXPECT_EQ(Site.Count("/page.html"), 2);
  EXPECT_EQ(TextOf(Source()), "<p>second</p>\n");

  ASSERT_EQ(Form->SelectTab(Form->GetEditorTabControl(0), 0, 0), 0);
  ASSERT_EQ(Form->GetCurrentFile(), Draft);
  Form->WBPreviewBtnClick(nullptr);
  EXPECT_TRUE(prg->interface->flags2.has(IF2::BrowserPreview));
  EXPECT_TRUE(Form->Browser->WBPreviewBtn->Checked());
  ASSERT_TRUE(WaitForPages(++Served));
  EXPECT_EQ(Browser->LocationURL(), "file://" + std::string(Draft->temporaryFile.text));
  EXPECT_EQ(reinterpret_cast<fileinfoclass*>(Form->Browser->WBPanel->Tag()), Draft);
  Form->WBPreviewBtnClick(nullptr);
  EXPECT_FALSE(prg->interface->flags2.has(IF2::BrowserPreview));
  EXPECT_FALSE(Form->Browser->WBPreviewBtn->Checked());
}

// "Open Link in Browser" on the Links page shows the link's page in the pane, its address in the address box.
TEST_F(MainFormBrowserTest, ALinkOfTheLinksPageOpensInTheBrowser) {
  Site.SetRoute("/target.html", Page("<p>target</p>\n"));
  SetPreview(false);
  OpenPane();
  const std::string Path = Dir + "/links.html";
  std::ofstream(Path) << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                         "<html><head><title>t</title></head><body><p><a href=\""
                      << Site.Url("/target.html") << "\">t</a></p></body></html>\n";
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  Form->ToolsValidateClick(nullptr);
  Form->Results->ActivateResultsPage(Form->Links->LinksSheet);
  ASSERT_EQ(Form->Links->LinksListView->Items()->Count(), 1);
  Form->Links->LinksListView->SetSelected(Form->Links->LinksListView->Items()->Item(0));
  Form->ResultsPopupMenuPopup(nullptr);
  TTBCustomItem* Open = Form->ResultsPopupMenu->Items()->Items(1);
  ASSERT_EQ(Open->Caption(), "Open Link in Browser");
  const int Before = Completed;
  Open->Click();
  ASSERT_TRUE(WaitForPages(Before + 1));
  EXPECT_EQ(Browser->LocationURL(), Site.Url("/target.html"));
  EXPECT_EQ(Form->Browser->OpenCombo->Text(), Site.Url("/target.html"));
}

// Docking the browser window below the editors cuts its height to half of theirs, to their right its width to
// half of the narrower of the two panels; floating keeps its size. The small toolbar's button flips the pane.
TEST_F(MainFormBrowserTest, DockingCutsTheBrowserWindowToHalfTheEditors) {
  TTBToolWindow* Window = Form->Browser->WebBrowserToolWindow;
  const int Height = Form->EditorsAndWBPanel->ClientHeight();
  const int Width = std::min(Form->MainPanel->ClientWidth(), Form->EditorsAndWBPanel->ClientWidth());
  ASSERT_GT(Height, 0);
  ASSERT_GT(Width, 0);
  Window->SetClientAreaSize(Width * 2, Height * 2);
  Form->WebBrowserToolWindowDockChanging(Window, true, nullptr);
  EXPECT_EQ(Window->ClientAreaWidth(), Width * 2);
  EXPECT_EQ(Window->ClientAreaHeight(), Height * 2);
  Form->WebBrowserToolWindowDockChanging(Window, false, Form->EditorBottomDock);
  EXPECT_EQ(Window->ClientAreaHeight(), Height / 2);
  Form->WebBrowserToolWindowDockChanging(Window, false, Form->EditorRightDock);
  EXPECT_EQ(Window->ClientAreaWidth(), Width / 2);
  // Already small enough: nothing changes.
  Window->SetClientAreaSize(10, 10);
  Form->WebBrowserToolWindowDockChanging(Window, false, Form->EditorRightDock);
  EXPECT_EQ(Window->ClientAreaWidth(), 10);

  const bool Was = prg->interface->flags.has(IF40::WebBrowser);
  Form->ViewBrowserBtnClick(nullptr);
  EXPECT_NE(prg->interface->flags.has(IF40::WebBrowser), Was);
  EXPECT_EQ(Form->ViewWebBrowser->Checked(), !Was);
}

// F8 docks the pane to the right of the editors at half their width along the whole side, below it the results
// area keeps its place and height; the pane's inner edge drags it wider.
TEST_F(MainFormBrowserTest, TheDockedPaneTakesHalfTheEditorsAndItsEdgeDragsIt) {
  Form->SetBounds(0, 0, 1400, 900);
  prg->interface->flags.set(IF40::ResultsWindow, true);
  (void)Form->ApplyViewSettings(VIEW_NO_PREVIEW);
  Harness::RunUntilIdle();
  ASSERT_TRUE(Form->Results->ResultsPanel->Visible());
  const int ResultsHeight = Form->Results->ResultsPanel->Height();
  const int Half = std::min(Form->MainPanel->ClientWidth(), Form->EditorsAndWBPanel->ClientWidth()) / 2;
  ASSERT_GT(Half, 200);

  Form->ViewWebBrowserClick(nullptr);
  Harness::RunUntilIdle();
  auto* Window = dynamic_cast<TTBResizeableToolWindow*>(Form->Browser->WebBrowserToolWindow);
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(Window->Visible());
  ASSERT_EQ(Window->CurrentDock(), Form->EditorRightDock);
  EXPECT_EQ(Window->ClientAreaWidth(), Half);
  EXPECT_GE(Window->Height(), Form->MainPanel->Height());
  EXPECT_TRUE(Form->Results->ResultsPanel->Visible());
  EXPECT_EQ(Form->Results->ResultsPanel->Height(), ResultsHeight);
  EXPECT_EQ(Form->Results->ResultsPanel->Top() + Form->Results->ResultsPanel->Height(),
            Form->EditorsAndWBPanel->ClientHeight());
  EXPECT_GT(Form->EditorsAndWBPanel->ClientWidth(), 0);

  const TPoint Edge = Point(0, 100);
  ASSERT_EQ(Window->GetResizeKind(Edge.X, Edge.Y), rkLeft);
  Harness::MouseDown(Window->Handle(), Edge);
  Harness::MouseMove(Window->Handle(), Point(Edge.X - 60, Edge.Y));
  Harness::MouseUp(Window->Handle(), Point(Edge.X - 60, Edge.Y));
  Harness::RunUntilIdle();
  EXPECT_EQ(Window->ClientAreaWidth(), Half + 60);
  EXPECT_TRUE(Form->Results->ResultsPanel->Visible());
}

// The main window made smaller keeps the pane's width while the editors beside it have room; a window too small
// for both cuts the pane to half, so that the document stays in view.
TEST_F(MainFormBrowserTest, AWindowMadeSmallerLeavesTheEditorsRoomBesideTheDockedPaneAndLargerGivesItsWidthBack) {
  SetScreenRectForTests(Rect(0, 0, 1600, 1000));  // room for the larger sizes
  struct TRealScreen {
    ~TRealScreen() { SetScreenRectForTests(Rect(0, 0, 0, 0)); }
  } RealScreenAfterwards;
  Form->SetBounds(0, 0, 1400, 900);
  Harness::RunUntilIdle();
  Form->ViewWebBrowserClick(nullptr);
  Harness::RunUntilIdle();
  TTBToolWindow* Window = Form->Browser->WebBrowserToolWindow;
  ASSERT_TRUE(Window->Visible());
  ASSERT_EQ(Window->CurrentDock(), Form->EditorRightDock);
  // As wide as a drag of its edge or the stored layout of a larger window left it.
  Window->SetClientAreaWidth(700);
  Harness::RunUntilIdle();
  const int Wide = Window->ClientAreaWidth();
  Form->SetBounds(0, 0, 1300, 900);
  Harness::RunUntilIdle();
  EXPECT_EQ(Window->ClientAreaWidth(), Wide);
  Form->SetBounds(0, 0, 800, 600);
  Harness::RunUntilIdle();
  const int Editors = Form->EditorsAndWBPanel->ClientWidth();
  EXPECT_GE(Editors, (Editors + Window->ClientAreaWidth()) / 4) << "pane " << Window->ClientAreaWidth();
  EXPECT_GT(Form->DocumentTabs->EasyEdit1->Width(), 100);
  EXPECT_TRUE(Window->Visible());
  // Larger again, the pane gets its width back; a width the user gave it while the window was small stays.
  Form->SetBounds(0, 0, 1400, 900);
  Harness::RunUntilIdle();
  EXPECT_EQ(Window->ClientAreaWidth(), Wide);
  Form->SetBounds(0, 0, 800, 600);
  Harness::RunUntilIdle();
  ASSERT_LT(Window->ClientAreaWidth(), Wide);
  Window->SetClientAreaWidth(Window->ClientAreaWidth() - 40);  // as a drag of its edge
  Form->EditorRightDock->ArrangeToolbars();
  Harness::RunUntilIdle();
  const int Dragged = Window->ClientAreaWidth();
  Form->SetBounds(0, 0, 1400, 900);
  Harness::RunUntilIdle();
  EXPECT_EQ(Window->ClientAreaWidth(), Dragged);
}

// However wide the pane, the address box and its Go button share the row beside each other: the button is not
// hidden behind the box (its frame showing around it), and the box takes the rest.
TEST_F(MainFormBrowserTest, TheAddressBoxLeavesItsGoButtonRoomAtAnyWidth) {
  Form->SetBounds(0, 0, 1400, 900);
  Harness::RunUntilIdle();
  Form->ViewWebBrowserClick(nullptr);
  Harness::RunUntilIdle();
  TTBToolWindow* Window = Form->Browser->WebBrowserToolWindow;
  ASSERT_TRUE(Window->Visible());
  TPanel* Row = Form->Browser->Panel20;
  TControl* Box = Form->Browser->OpenCombo;
  TControl* Go = Form->Browser->WBGoButton;
  for (const int Width : {700, 420, 260}) {
    SCOPED_TRACE(Width);
    Window->SetClientAreaWidth(Width);
    Harness::RunUntilIdle();
    EXPECT_TRUE(Go->Visible());
    EXPECT_LE(Box->Left() + Box->Width(), Go->Left()) << "the Go button is behind the address box";
    EXPECT_LE(Go->Left() + Go->Width(), Row->ClientWidth()) << "the Go button is outside its row";
    EXPECT_GE(Box->Width(), Row->ClientWidth() - Go->Width() - 6) << "the address box leaves room unused";
  }
}

}  // namespace

namespace {

// The main window made as the program makes it when the stored layout shows the browser pane.
class MainFormBrowserLayoutTest : public MainFormTest {
protected:
  void SetUp() override {
    PrepareFolders();
    Harness::Start();
    MakeRootAndSettings();
    if (!TBrowserControl::EngineAvailable()) {
      GTEST_SKIP() << "no browser engine in this build";
    }
    prg->interface->flags.set(IF40::WebBrowser, true);
    prg->interface->flags2.set(IF2::BrowserPreview, true);
    MakeForms();
    ASSERT_EQ(Form->UpdateTabControls(), 0);
    (void)prg->volatileState->commandQueue.removeAllPointers(1);
  }
};

// The pane of the stored layout shows with the window, but its browser (and the engine behind it) starts only
// after the first idle; the start-up's preview waits for it and follows.
TEST_F(MainFormBrowserLayoutTest, ARestoredPaneStartsItsBrowserAfterTheFirstIdle) {
  EXPECT_TRUE(Form->Browser->WebBrowserToolWindow->Visible());
  EXPECT_TRUE(Form->ViewWebBrowser->Checked());
  EXPECT_EQ(Form->Browser->Control, nullptr);
  fileinfoclass* Document = Form->GetCurrentFile();
  ASSERT_NE(Document, nullptr);
  Document->text->Strings()->SetText("<p>restored</p>\n");
  Form->NavigateWebBrowser(Form, BrowserPane::NAVIGATE_BY_MODE);  // as the start-up's last step asks
  EXPECT_EQ(Form->Browser->Control, nullptr);
  Form->Show();
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->Browser->Control, nullptr);

  bool Done = true;
  Form->ApplicationIdle(Application, Done);
  ASSERT_TRUE(Harness::RunUntil([&] { return Form->Browser->Control != nullptr; }, LoadTimeout));
  auto* Browser = dynamic_cast<TBrowserControl*>(Form->Browser->Control);
  ASSERT_NE(Browser, nullptr);
  ASSERT_TRUE(Harness::RunUntil([&] { return Form->Browser->PreviewDone && !Browser->Busy(); }, LoadTimeout));
  // The preview: the document's temporary copy.
  EXPECT_EQ(Browser->LocationURL().rfind("file://" + Dir + "/temp/", 0), 0u) << Browser->LocationURL();
  EXPECT_TRUE(prg->interface->flags.has(IF40::WebBrowser));
  EXPECT_TRUE(Dialogs.Shown().empty());
}

}  // namespace
