// The update check against a scripted server on 127.0.0.1: the request, the reply's commands, the failures and the
// last check day.
#include "FakeMainWindow.h"
#include "SettingsTestSupport.h"

#include "core/Fileinfoextraclass.h"
#include "core/Updatecheck.h"
#include "core/Webrequest.h"

#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "support/NetTestServer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using NetTest::TConn;
using NetTest::TServer;

namespace {

// Runs the update check against a local server whose address the check takes from an environment
// variable. Serve publishes that address, Dialogs supplies the user's answers, and the recorded
// shell calls show which addresses would be opened. The fake main window notes when the wait
// window is shown and hidden. TearDown takes the variable, the recording and the clock change
// back, so that they do not reach later tests.
class UpdateCheck : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // SetClock hands back the clock that was set before; it is kept for TearDown to put back.
    FixedClock = SetClock(nullptr);  // the client waits on real time
    MakeRoot();
    prg->volatileState->engineConfigFileName.assign("Default Config.cfg");
    // A day number far in the past, so a test can tell a day that was left alone (1) from one set
    // to today.
    prg->volatileState->lastUpdateCheckDay = 1;
    Window = std::make_unique<FakeMainWindow>();
    SetShellExecuteRecording(true);
    ClearShellExecuteRecords();
  }
  void TearDown() override {
    SetShellExecuteRecording(false);
    unsetenv(UPDATE_SERVER_VARIABLE);
    Root.reset();
    Window.reset();
    SetClock(FixedClock);
    SettingsTest::TearDown();
  }
  // Serves Reply (a whole HTTP reply) to every request and records the requests.
  void Serve(const std::string& Reply) {
    // The handler reaches the server through the member, not a local. The member is set by the
    // time a request arrives, because the address is published just below.
    Server = std::make_unique<TServer>([this, Reply](TConn& C, int) {
      Server->Record(C.ReadRequest());
      C.Send(Reply);
    });
    setenv(UPDATE_SERVER_VARIABLE, ("http://127.0.0.1:" + Server->PortStr()).c_str(), 1);
  }
  static std::string Ok(const std::string& Body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + Body;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> Out;
    for (const TDialogRequest& R : Dialogs.Shown()) {
      Out.push_back(R.Caption);
    }
    return Out;
  }
  static int StoredDay() { return ReadLastUpdateCheck(LASTUPDATECHECK_READ); }

  std::unique_ptr<FakeMainWindow> Window;
  std::unique_ptr<TServer> Server;
  TClock* FixedClock = nullptr;
};

TEST_F(UpdateCheck, TheRequestAndTheReplysCommands) {
  Serve(
      Ok("displayinfomessage=You have the latest version.\r\n"
         "DISPLAYQUESTIONMESSAGE=Read the news?\r\nGOTOURL=https://www.palvane.example/news\r\n"
         "DisplayQuestionMessage=Download now?\r\nGOTOURL=http://www.palvane.example/get\r\n"
         "something else\r\nDISPLAYERRORMESSAGE=Beware.\r\n"));
  // Answers are used up in the order the boxes appear: the opening question, the information
  // message, then the two questions. The error message at the end has no queued answer.
  Dialogs.QueueAnswer(IDYES);  // continue
  Dialogs.QueueAnswer(IDOK);
  Dialogs.QueueAnswer(IDNO);   // no news: its address is skipped
  Dialogs.QueueAnswer(IDYES);  // download
  EXPECT_EQ(CheckForUpdate(0, UPDATECHECK_FROM_MENU | UPDATECHECK_FORCE), 1);

  const std::vector<std::string> Requests = Server->Requests();
  ASSERT_EQ(Requests.size(), 1u);
  // The whole flag value goes out as a number, 5 here, and force is sent once more as its own
  // field. Values are URL-encoded, including the dots.
  EXPECT_EQ(Requests[0].substr(0, Requests[0].find("\r\n")),
            "GET /php/updatecheck.php3?version=6%2e0100&configversion=Default+Config%2ecfg&flags=5&force=1 HTTP/1.0");
  EXPECT_NE(Requests[0].find("\r\nUser-Agent: ZUB Quillon Update Check\r\n"), std::string::npos) << Requests[0];

  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Quillon: Continue With The Update Check?",
                                      "Quillon: Update Check Information Message", "Quillon: Update Check Question",
                                      "Quillon: Update Check Question", "Quillon: Update Check Error Message"}));
  EXPECT_EQ(Dialogs.Shown()[1].Text, "You have the latest version.");
  const std::vector<TShellExecuteRecord> Opened = ShellExecuteRecords();
  // Two addresses were in the reply but one was opened: No skips the GOTOURL line after its
  // question, and Yes carries it out. Command names match in any letter case, and the unknown line
  // is passed over without a box.
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].File, "http://www.palvane.example/get");
  EXPECT_EQ(Window->WaitWindow,
            (std::vector<std::string>{"show:ZUB Quillon: Checking for Updates|Checking for updates, please wait...",
                                      "hide"}));
  // A reply that held commands counts as a completed check, so the day moves on both in memory and
  // in the stored value.
  EXPECT_EQ(prg->volatileState->lastUpdateCheckDay, TodaysDayNumber());
  EXPECT_EQ(StoredDay(), TodaysDayNumber());
}

TEST_F(UpdateCheck, TheRequestNamesTheConfigurationFileWithoutItsFolder) {
  // The folder contains a user's name, which must not leave the machine; the file name alone goes
  // into the request.
  prg->volatileState->engineConfigFileName.assign("/home/someone/.config/ZUB Quillon/Default Config.cfg");
  const std::string Address = UpdateCheckAddress(UPDATECHECK_FROM_STARTUP);
  EXPECT_NE(Address.find("&configversion=Default+Config%2ecfg&"), std::string::npos) << Address;
  EXPECT_EQ(Address.find("someone"), std::string::npos) << Address;
}

TEST_F(UpdateCheck, OnlyWebAddressesAreOpened) {
  // The reply comes from the network, so a GOTOURL line is opened just for http or https, in any
  // letter case, and with something after the slashes. The refused lines raise no error, and the
  // result is still 1.
  const std::vector<std::string> Lines = {"GOTOURL=/usr/bin/xterm", "GOTOURL=file:///etc/passwd",
                                          "gotourl=javascript:alert(1)", "GOTOURL=http://",
                                          "GOTOURL=HTTPS://ok.example/"};
  EXPECT_EQ(CarryOutUpdateReply(Lines, 0), 1);
  const std::vector<TShellExecuteRecord> Opened = ShellExecuteRecords();
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].File, "HTTPS://ok.example/");
}

TEST_F(UpdateCheck, AnEmptyReplyShowsNothingAndKeepsTheDay) {
  Serve(Ok(""));
  EXPECT_EQ(CheckForUpdate(0, UPDATECHECK_NO_QUESTION), 1);  // asks nothing
  EXPECT_TRUE(Dialogs.Shown().empty());
  // A reply without commands does not count as a check, so the next one is not put off.
  EXPECT_EQ(prg->volatileState->lastUpdateCheckDay, 1);
  ASSERT_EQ(Server->Requests().size(), 1u);
  EXPECT_NE(Server->Requests()[0].find("&flags=64&force=0 "), std::string::npos);
}

TEST_F(UpdateCheck, FailuresAreReportedAndKeepTheDay) {
  // The reply has a body, but with a 404 status it is not read for commands; the status line
  // becomes the failure text.
  Serve("HTTP/1.0 404 Not Found\r\n\r\nnothing here");
  EXPECT_EQ(CheckForUpdate(0, UPDATECHECK_NO_QUESTION), 1);
  // Nothing listens on this port, so the connection itself fails. The wording of that failure
  // depends on the system, and below just its beginning is compared.
  setenv(UPDATE_SERVER_VARIABLE, ("http://127.0.0.1:" + std::to_string(NetTest::UnusedPort())).c_str(), 1);
  EXPECT_EQ(CheckForUpdate(0, UPDATECHECK_NO_QUESTION), 1);
  ASSERT_EQ(Captions(), (std::vector<std::string>{"Quillon: Update Check Failed", "Quillon: Update Check Failed"}));
  EXPECT_EQ(Dialogs.Shown()[0].Text,
            "Failed: 404 Not Found\n\nYou may want to try again later and/or check your network connection and "
            "proxy settings.");
  EXPECT_EQ(Dialogs.Shown()[1].Text.rfind("Failed: ", 0), 0u);
  EXPECT_EQ(prg->volatileState->lastUpdateCheckDay, 1);
  EXPECT_EQ(Window->WaitWindow.back(), "hide");
}

// A server that takes the request and answers only once the test lets it.
class SilentServer {
public:
  SilentServer() {
    Server = std::make_unique<TServer>([this](TConn& C, int) {
      Server->Record(C.ReadRequest());
      // Holds the reply back until Release is set, looking every five milliseconds. The waiting
      // client therefore sees an accepted connection and a request taken, but no answer.
      while (!Release.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      C.Send("HTTP/1.0 200 OK\r\n\r\nDISPLAYINFOMESSAGE=late\r\n");
    });
    setenv(UPDATE_SERVER_VARIABLE, ("http://127.0.0.1:" + Server->PortStr()).c_str(), 1);
  }
  // Must be set before the server is destroyed, or its handler would go on looping. Server is
  // declared after Release and so is destroyed first, while the flag its handler reads still
  // exists.
  ~SilentServer() { Release = true; }
  std::atomic<bool> Release{false};
  std::unique_ptr<TServer> Server;
};

TEST_F(UpdateCheck, AServerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
  SilentServer Silent;
  // 300 milliseconds keeps the test short; the failure text rounds this up to "1 seconds".
  SetWebRequestTimeout(300);
  EXPECT_EQ(CheckForUpdate(0, UPDATECHECK_NO_QUESTION), 1);
  // Taken back before the assertion below, which leaves the test when it fails and would otherwise
  // pass the short limit on to later tests.
  SetWebRequestTimeout(0);
  ASSERT_EQ(Captions(), (std::vector<std::string>{"Quillon: Update Check Failed"}));
  EXPECT_EQ(Dialogs.Shown()[0].Text.rfind("Failed: the server did not answer within 1 seconds.", 0), 0u)
      << Dialogs.Shown()[0].Text;
  EXPECT_EQ(Window->WaitWindow.back(), "hide");
  EXPECT_EQ(prg->volatileState->lastUpdateCheckDay, 1);
  EXPECT_FALSE(WebRequestRunning());
}

// The close of the program cancels the waiting check (as the shutdown does); the server's late answer is not shown
// and the day stays.
void CloseFromTimer(HWND, UINT, UINT_PTR Id, DWORD) {
  // A timer repeats until it is killed, so it is stopped first and the close runs once.
  KillTimer(0, Id);
  // Set before the cancel, so the check finds the shutdown already marked when its wait ends.
  prg->volatileState->shuttingDown = 1;
  (void)CancelActiveDownload();
}

TEST_F(UpdateCheck, ClosingWhileTheCheckWaitsShowsNoReply) {
  SilentServer Silent;
  // The timer is started when the wait window appears and fires 50 milliseconds later, when the
  // check is already waiting for the reply.
  Window->OnWaitWindowShown = [] { SetTimer(0, 0, 50, CloseFromTimer); };
  EXPECT_EQ(CheckForUpdate(0, UPDATECHECK_NO_QUESTION), 1);
  // The server may answer from here on, when CheckForUpdate has already returned, so the late
  // message has no check left to show it.
  Silent.Release = true;
  EXPECT_TRUE(Dialogs.Shown().empty());
  EXPECT_EQ(prg->volatileState->lastUpdateCheckDay, 1);
  EXPECT_EQ(Window->WaitWindow.back(), "hide");
  prg->volatileState->shuttingDown = 0;
}

TEST_F(UpdateCheck, DecliningConnectsToNothing) {
  Serve(Ok("DISPLAYINFOMESSAGE=x\n"));
  Dialogs.QueueAnswer(IDNO);
  // Declining is not a failure: the result is 1 as for a finished check. No accepted connection
  // and no wait window show that it stopped at the question.
  EXPECT_EQ(CheckForUpdate(0, UPDATECHECK_FROM_ABOUT), 1);
  EXPECT_EQ(Server->Accepted(), 0);
  EXPECT_TRUE(Window->WaitWindow.empty());
}

TEST_F(UpdateCheck, TheStoredDayIsReadAndCreated) {
  // Without the read flag the result is 0. With it and nothing stored yet, the current day is
  // stored and returned; from then on the stored 1 wins over the 5 held in memory.
  EXPECT_EQ(ReadLastUpdateCheck(0), 0);
  EXPECT_EQ(ReadLastUpdateCheck(LASTUPDATECHECK_READ), 1);  // the current value, written back
  prg->volatileState->lastUpdateCheckDay = 5;
  EXPECT_EQ(ReadLastUpdateCheck(LASTUPDATECHECK_READ), 1);
}

}  // namespace
