// The Help and Links commands, the update check from the Help menu, the program information, the About box and the
// wait window, with the desktop's opener recorded instead of started.
#include "MainFormFixture.h"

#include "core/Enginejobs.h"
#include "core/Strstore.h"
#include "core/Updatecheck.h"
#include "core/Validatorlib.h"
#include "mainwindow/Updatecheckform.h"
#include "support/NetTestServer.h"
#include "tests/support/NoDesktopOpener.h"

#include "platform/controls/TestHarness.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "platform/win/UtilWindow.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Clicks the Help and Links commands and checks the recorded launches, the boxes, the clipboard
// and the wait window. Update checks go to a small local server that Serve starts and announces
// through an environment variable, so Serve has to run before the command. A command returns only
// after its boxes are answered, hence the answers are queued first. TearDown undoes the recording
// and the variable, which would otherwise reach into later tests.
class MainFormHelpTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    SetShellExecuteRecording(true);
    ClearShellExecuteRecords();
  }
  void TearDown() override {
    SetShellExecuteRecording(false);
    unsetenv(UPDATE_SERVER_VARIABLE);
    MainFormTest::TearDown();
    // Released after the base class has taken the form down, so the server outlasts the form that
    // talks to it.
    Server.reset();
  }
  // One entry for each launch, in order, so a command that opens its target twice fails the
  // comparison with a single-entry list.
  std::vector<std::string> Opened() {
    std::vector<std::string> Files;
    for (const TShellExecuteRecord& R : ShellExecuteRecords()) {
      Files.push_back(R.File);
    }
    return Files;
  }
  // Reads the folder from the program's state at each call, so the expected path follows the
  // setting the program itself uses.
  std::string Documentation(const char* Page) {
    return std::string(prg->volatileState->documentationFolder.text) + "/" + Page;
  }
  // A server that answers the update check with Body after a short pause (so that the wait window is up while the
  // client waits).
  void Serve(const std::string& Body) {
    // Body is captured by copy because the handler runs after Serve has returned. The handler also
    // uses Server, which is assigned before the address is published below, so no client can come
    // earlier.
    Server = std::make_unique<NetTest::TServer>([this, Body](NetTest::TConn& C, int) {
      // Recorded before the reply is sent, so the request is there to read once the command has
      // finished.
      Server->Record(C.ReadRequest());
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      (void)C.Send("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + Body);
    });
    setenv(UPDATE_SERVER_VARIABLE, ("http://127.0.0.1:" + Server->PortStr()).c_str(), 1);
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> Out;
    for (const TDialogRequest& R : Dialogs.Shown()) {
      Out.push_back(R.Caption);
    }
    return Out;
  }
  // Null until Serve is called; tests that need no update check leave it so.
  std::unique_ptr<NetTest::TServer> Server;
};

TEST_F(MainFormHelpTest, EveryHelpAndLinksCommandOpensItsTargetOnce) {
  struct TCase {
    TTBCustomItem* Item;
    std::string Target;
  };
  const std::string W3C = "http://www.w3.org";
  const std::vector<TCase> Cases = {
      {Form->HelpContents, Documentation("contents.html")},
      {Form->HelpBigBtnContents, Documentation("contents.html")},
      {Form->ToolsHelp, Documentation("usingthetools.html")},
      {Form->HelpOnline, "http://www.palvane.example/quillon/help/contents.html"},
      {Form->LinksZUBHome, "http://www.palvane.example/"},
      {Form->LinksSupport, "http://www.palvane.example/support/"},
      {Form->LinksDownload, "http://www.palvane.example/download/"},
      {Form->LinksInternetContentRatingAssociation, "http://www.icra.org/"},
      {Form->LinksWPForum, "http://www.wapforum.org/"},
      {Form->LinksWorldWideWebConsortium, "http://www.w3.org/"},
      {Form->LinksSpecsHTML401, W3C + "/TR/html4/"},
      {Form->LinksSpecsXHTML10, W3C + "/TR/xhtml1/"},
      {Form->LinksSpecsXHTML11, W3C + "/TR/xhtml11/"},
      {Form->LinksSpecsCSS1, W3C + "/TR/REC-CSS1"},
      {Form->LinksSpecsCSS2, W3C + "/TR/REC-CSS2/"},
      {Form->LinksSpecsWCAG, W3C + "/TR/WAI-WEBCONTENT/"},
      {Form->LinksSection508Accessibility, "http://www.section508.gov/"},
  };
  // The engine's help display may bring a box of its own (a page that does not come up): it is an engine loop, so
  // that a batch run is not resumed into the engine's calls while the engine waits for that box.
  static std::vector<bool> InLoop;
  // Both variables are static because the replacement below has to be a plain function pointer:
  // its lambda can capture nothing, yet may use statics.
  static ZUBDisplayHelp_t Real = nullptr;
  // Assigned on each run and not in the initializer, which would run just once if the test were
  // repeated in one process.
  Real = ZUBCalls.ZUBDisplayHelp;
  ZUBCalls.ZUBDisplayHelp = [](ZUBWindow Owner, ZUBInt Id, const char* Text, ZUBInt Value) -> ZUBInt {
    InLoop.push_back(InEngineLoop());
    // Passes everything on unchanged, so the command behaves as usual and only the loop state is
    // noted.
    return Real(Owner, Id, Text, Value);
  };
  for (const TCase& C : Cases) {
    ClearShellExecuteRecords();
    InLoop.clear();
    C.Item->Click();
    EXPECT_EQ(Opened(), std::vector<std::string>{C.Target}) << C.Item->Name();
    // A single true means two things: the help display was called exactly once, and an engine loop
    // was active at that moment.
    EXPECT_EQ(InLoop, std::vector<bool>{true})
        << C.Item->Name() << ": the engine's help display outside an engine loop";
    // The loop has to be closed again when the command returns.
    EXPECT_FALSE(InEngineLoop());
    // rfind from position 0 tests the start only, which separates web addresses from paths to
    // local pages.
    if (C.Target.rfind("http", 0) != 0) {
      // The documentation is placed beside the program, so the page is really there.
      EXPECT_TRUE(std::filesystem::is_regular_file(C.Target)) << C.Target;
    }
  }
  // The call table is shared with other tests, so the real function goes back. The loop above uses
  // EXPECT and not ASSERT, so a failed check cannot leave the test before this line.
  ZUBCalls.ZUBDisplayHelp = Real;
  EXPECT_TRUE(Dialogs.Shown().empty());
}

TEST_F(MainFormHelpTest, EveryDocumentationPageTheProgramOpensIsLinkedFromTheContents) {
  const std::string Folder = prg->volatileState->documentationFolder.text;
  std::ifstream In(Folder + "/contents.html");
  std::stringstream Contents;
  // If the contents page cannot be read the text stays empty, and the link check fails for each
  // page.
  Contents << In.rdbuf();
  // The list is kept by hand: a page newly opened by the program has to be added here to be
  // covered.
  for (const char* Page :
       {"gettingstarted.html", "usingthetools.html", "editorgeneraltab.html", "editoreditortab.html",
        "editorhtmltab.html", "editorfiletypestab.html", "editorfileoptionstab.html",
        "draganddropdefaulttoolselectdialogbox.html", "resultswindowlinkstab.html", "wizardmain.html",
        "wizardoptionstab.html", "wizardreportingtab.html", "wizardlinkstab.html", "wizardtargetproperties.html"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder + "/" + Page)) << Page;
    // Matches the exact attribute in double quotes; a link with a fragment after the page name
    // would not count.
    EXPECT_NE(Contents.str().find(std::string("href=\"") + Page + "\""), std::string::npos) << Page;
  }
}

TEST_F(MainFormHelpTest, CheckForNewVersionShowsTheWaitWindowAndRefreshesTheTitle) {
  Serve("DISPLAYINFOMESSAGE=You have the latest version.\n");
  // A title the program would not produce, so the comparison at the end shows that it was set
  // anew.
  Form->SetCaption("stale");
  // While the client waits for the reply it pumps messages: a probe posted before the command looks at the wait
  // window then, and posts itself again until it has seen it.
  std::atomic<bool> Probing{true};
  std::string SeenCaption, SeenText;
  bool SeenAnimating = false;
  HWND Probe = 0;
  // The lambda takes Probe by reference because it needs the window's own handle, which is known
  // only after AllocateHWnd returns.
  Probe = AllocateHWnd([&](TMessage& M) {
    // Messages other than the probe's own get the default handling a window needs.
    if (M.Msg != WM_USER + 7) {
      M.Result = DefWindowProc(Probe, M.Msg, M.WParam, M.LParam);
      return;
    }
    if (Form->WaitWindow != nullptr && Form->WaitWindow->Visible()) {
      SeenCaption = Form->WaitWindow->Caption();
      SeenText = Form->WaitWindow->MainLabel->Caption();
      SeenAnimating = Form->WaitWindow->Animate->Active();
    } else if (Probing) {
      // Posts itself again only while the wait window has not been seen; once seen, the chain ends
      // by itself.
      PostMessage(Probe, WM_USER + 7, 0, 0);
    }
  });
  Dialogs.QueueAnswer(IDYES);  // go ahead with the check
  // Posted before the click, since the click does not return until the whole check is over.
  PostMessage(Probe, WM_USER + 7, 0, 0);
  Form->HelpCheckVersion->Click();
  // Has to come before RunUntilIdle: a probe that never saw the window would go on posting, and
  // the queue would not run empty.
  Probing = false;
  // Lets a probe message still in the queue be handled while its window exists.
  Harness::RunUntilIdle();
  DeallocateHWnd(Probe);

  EXPECT_EQ(SeenCaption, "ZUB Quillon: Checking for Updates");
  EXPECT_EQ(SeenText, "Checking for updates, please wait...");
  EXPECT_TRUE(SeenAnimating);
  EXPECT_EQ(Form->WaitWindow, nullptr);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Quillon: Continue With The Update Check?",
                                                  "Quillon: Update Check Information Message"}));
  ASSERT_EQ(Server->Requests().size(), 1u);
  const std::string Request = Server->Requests()[0];
  // The flags tell where the check was started: 4 from this menu command, 8 from the About box.
  // The ampersand ends the value, so 40 would not match.
  EXPECT_NE(Request.find("flags=4&"), std::string::npos) << Request;
  // The configuration's version the engine reports travels with the request: its file name, not its folder.
  const std::string Version = ZUBCalls.ZUBGetString(prg->volatileState->configHandle, ZUB_CONFIG_LOADED_FILE_NAME);
  // The state holds the full name the engine reports, while the request is expected to carry only
  // the file part of it, URL-encoded.
  EXPECT_STREQ(prg->volatileState->engineConfigFileName.text, Version.c_str());
  EXPECT_NE(Request.find(std::string("configversion=") + UrlEncode(ExtractFileName(Version).c_str()).text + "&"),
            std::string::npos)
      << Request;
  EXPECT_EQ(Form->Caption(), Form->GetTitleText(nullptr));
}

TEST_F(MainFormHelpTest, TheProgramInformationIsExactlySevenLinesOnTheClipboard) {
  Form->CopyProgramInfotoClipboard->Click();
  std::istringstream Text(Clipboard()->AsText());
  std::vector<std::string> Lines;
  // getline yields no extra empty line after a final line break, so seven lines still means seven
  // when the text ends in one. The break itself is checked further down.
  for (std::string Line; std::getline(Text, Line);) {
    Lines.push_back(Line);
  }
  ASSERT_EQ(Lines.size(), 7u);
  // Engine and configuration versions are asked of the engine, so the test holds when either
  // changes.
  const std::string Engine = ZUBCalls.ZUBGetString3(ZUB_ENGINE_VERSION_TEXT);
  const std::string Config = ZUBCalls.ZUBGetString(prg->volatileState->configHandle, ZUB_CONFIG_LOADED_FILE_NAME);
  EXPECT_EQ(Lines[0], "PROGRAM NAME: ZUB Quillon Professional");
  EXPECT_EQ(Lines[1], "VERSIONSTRING: 6.01");
  EXPECT_EQ(Lines[2], "VERSIONINTERNALSTRING: 6.0100");
  EXPECT_EQ(Lines[3], "DLLVERSIONSTRING: " + Engine);
  EXPECT_EQ(Lines[4], "ZUBCFGVERSION: " + Config);
  EXPECT_EQ(Lines[5].rfind("DATE: ", 0), 0u);
  // "DATE: " is six characters long, so a greater length means that something follows it. The
  // value changes from run to run and is not compared.
  EXPECT_GT(Lines[5].size(), 6u);
  EXPECT_EQ(Lines[6].rfind("TIME: ", 0), 0u);
  EXPECT_EQ(Clipboard()->AsText().back(), '\n');
  ASSERT_EQ(Captions(), std::vector<std::string>{"Quillon: Information Copied"});
  EXPECT_EQ(Dialogs.Shown()[0].Text,
            "Program information has been copied to the Windows clipboard. You can now paste this information into "
            "emails that you send to Palvane.");
}

TEST_F(MainFormHelpTest, TheAboutBoxOffersTheUpdateCheckFromTheAboutBox) {
  // The server is up even for the answer No, so that zero accepted connections proves none was
  // tried.
  Serve("\n");
  Dialogs.QueueAnswer(IDNO);
  Form->HelpAboutZUB->Click();
  ASSERT_EQ(Captions(), std::vector<std::string>{"Quillon: About ZUB Quillon"});
  const TDialogRequest About = Dialogs.Shown()[0];
  EXPECT_NE(About.Text.find("ZUB Quillon Professional"), std::string::npos);
  EXPECT_NE(About.Text.find("6.01"), std::string::npos);
  EXPECT_NE(About.Text.find(ZUBCalls.ZUBGetString3(ZUB_ENGINE_VERSION_TEXT)), std::string::npos);
  const std::string Ending = "Do you want to check for a new program version now?";
  // Compares the end of the text, so the question has to be the last thing in the box.
  EXPECT_EQ(About.Text.substr(About.Text.size() - Ending.size()), Ending);
  EXPECT_EQ(About.Buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(Server->Accepted(), 0);

  // The answers are used in the order queued, one for each box.
  Dialogs.QueueAnswer(IDYES);  // the About box
  Dialogs.QueueAnswer(IDYES);  // the update check's own question
  Form->HelpAboutZUB->Click();
  ASSERT_EQ(Server->Requests().size(), 1u);
  EXPECT_NE(Server->Requests()[0].find("flags=8&"), std::string::npos);
}

TEST_F(MainFormHelpTest, TheWaitWindowKeepsItsOwnTextsUnlessGivenOthers) {
  struct TCase {
    const char* Caption;
    const char* Text;
    std::string ShownCaption;
    std::string ShownText;
  };
  // Null arguments leave the window's own texts; given ones replace both.
  for (const TCase& C :
       {TCase{nullptr, nullptr, "ZUB Quillon: Checking for Updates", "Checking for updates, please wait..."},
        TCase{"Quillon: Opening...", "Downloading, please wait...", "Quillon: Opening...",
              "Downloading, please wait..."}}) {
    Form->ShowWaitWindow(C.Caption, C.Text);
    ASSERT_NE(Form->WaitWindow, nullptr);
    EXPECT_TRUE(Form->WaitWindow->Visible());
    EXPECT_EQ(Form->WaitWindow->Caption(), C.ShownCaption);
    EXPECT_EQ(Form->WaitWindow->MainLabel->Caption(), C.ShownText);
    EXPECT_TRUE(Form->WaitWindow->Animate->Active());
    EXPECT_EQ(Form->WaitWindow->Owner(), Form);
    Form->HideWaitWindow();
    // The pointer is cleared as well, so the next pass starts with a new window and not with texts
    // left from this one.
    EXPECT_EQ(Form->WaitWindow, nullptr);
  }
  Form->HideWaitWindow();  // nothing shown: nothing to do
}

// On a machine without the desktop's opener a help page or an address that cannot be shown says so, naming it,
// instead of doing nothing; a missing page says that it does not exist.
TEST_F(MainFormHelpTest, HelpThatCannotBeOpenedSaysWhatAndWhy) {
  struct TCase {
    TTBCustomItem* Item;
    std::string Target;
    std::string Why;
  };
  const std::string NoOpener = "no program to open it was found (the desktop's opener, xdg-open, is not installed).";
  const std::vector<TCase> Cases = {
      {Form->HelpContents, Documentation("contents.html"), NoOpener},
      {Form->ToolsHelp, Documentation("usingthetools.html"), NoOpener},
      {Form->HelpOnline, "http://www.palvane.example/quillon/help/contents.html", NoOpener},
  };
  // A local object kept to the end of the test, so the missing page at the bottom is also tried
  // without an opener.
  TestSupport::TNoDesktopOpener NoOpenerHere;
  for (const TCase& C : Cases) {
    // Boxes add up over the loop, so each pass counts from here.
    const std::size_t Before = Dialogs.Shown().size();
    C.Item->Click();
    const auto Shown = Dialogs.Shown();
    ASSERT_EQ(Shown.size(), Before + 1) << C.Item->Name();
    EXPECT_EQ(Shown.back().Text, "\"" + C.Target + "\" could not be opened: " + C.Why) << C.Item->Name();
    EXPECT_EQ(Shown.back().Caption, "Quillon: Error Opening File");
    EXPECT_NE(Shown.back().Flags & MB_ICONERROR, 0u);
  }
  // A page missing from the documentation folder.
  prg->volatileState->documentationFolder = StrStore(Dir.c_str());
  // The opener is still absent, yet the message names the missing file: whether the page exists is
  // settled before an opener is looked for.
  Form->HelpContents->Click();
  ASSERT_FALSE(Dialogs.Shown().empty());
  EXPECT_EQ(Dialogs.Shown().back().Text, "\"" + Dir + "/contents.html\" could not be opened: the file does not exist.");
}

}  // namespace
