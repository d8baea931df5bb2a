// What a user types or pastes on a desktop arrives as it was: text another program put on the clipboard pastes with
// Ctrl+V and Shift+Insert, the editor's copies reach other programs with LF line breaks (also after the program has
// ended, where a clipboard manager keeps them), keys typed while a large file loads arrive after it as typed,
// characters of any script typed on the keyboard reach the editor and the Replace dialog's fields, and characters a
// Windows-1252 document cannot hold go into a page as character references and into a style sheet once the user lets
// it become UTF-8; the saved bytes show it.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/stat.h>

// A sanitized program takes no library put before its runtime.
#if defined(__SANITIZE_ADDRESS__)
#define ZUBQ_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUBQ_TEST_SANITIZED 1
#endif
#endif

namespace {

using namespace Desktop;

// Aпα日😀éB: Latin, Cyrillic, Greek, CJK, a character beyond the basic plane and one of code page 1252.
const std::string Mixed =
    "A\xD0\xBF\xCE\xB1\xE6\x97\xA5\xF0\x9F\x98\x80\xC3\xA9"
    "B";

// A clipboard manager as desktops run one, on a thread and an X connection of the test's own. It owns
// CLIPBOARD_MANAGER; asked by the clipboard's owner to save the clipboard (SAVE_TARGETS), it takes the clipboard's
// UTF-8 text and answers the window that asked; once the clipboard has no owner it takes the clipboard and serves
// that text. A manager that does not answer only notes that it was asked.
class TClipboardManager {
public:
  TClipboardManager(const std::string& Display, bool Answers) : FAnswers(Answers) {
    FConnection = ::xcb_connect(Display.c_str(), nullptr);
    if (::xcb_connection_has_error(FConnection) != 0) {
      return;
    }
    const xcb_screen_t* Screen = ::xcb_setup_roots_iterator(::xcb_get_setup(FConnection)).data;
    FWindow = ::xcb_generate_id(FConnection);
    ::xcb_create_window(FConnection, 0, FWindow, Screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                        Screen->root_visual, 0, nullptr);
    FManager = Atom("CLIPBOARD_MANAGER");
    FSaveTargets = Atom("SAVE_TARGETS");
    FClipboard = Atom("CLIPBOARD");
    FTargets = Atom("TARGETS");
    FUtf8 = Atom("UTF8_STRING");
    FProperty = Atom("ZUBQ_TEST_SAVED");
    ::xcb_set_selection_owner(FConnection, FWindow, FManager, XCB_CURRENT_TIME);
    FRunning = Owner(FManager) == FWindow;
    if (FRunning) {
      FThread = std::thread([this] { Run(); });
    }
  }
  ~TClipboardManager() {
    FStop = true;
    if (FThread.joinable()) {
      FThread.join();
    }
    if (FConnection != nullptr) {
      ::xcb_disconnect(FConnection);
    }
  }
  TClipboardManager(const TClipboardManager&) = delete;
  TClipboardManager& operator=(const TClipboardManager&) = delete;

  bool Running() const { return FRunning; }
  bool Asked() const { return FAsked.load(); }
  // The text saved, once the manager has answered.
  std::string Kept() {
    std::lock_guard G(FLock);
    return FKept;
  }

private:
  xcb_atom_t Atom(const char* Name) {
    xcb_intern_atom_reply_t* R = ::xcb_intern_atom_reply(
        FConnection, ::xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t A = R != nullptr ? R->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(R);
    return A;
  }
  xcb_window_t Owner(xcb_atom_t Selection) {
    xcb_get_selection_owner_reply_t* R =
        ::xcb_get_selection_owner_reply(FConnection, ::xcb_get_selection_owner(FConnection, Selection), nullptr);
    const xcb_window_t W = R != nullptr ? R->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(R);
    return W;
  }
  void Notify(xcb_window_t Requestor, xcb_atom_t Selection, xcb_atom_t Target, xcb_atom_t Property,
              xcb_timestamp_t Time) {
    char Event[32] = {};
    xcb_selection_notify_event_t N{};
    N.response_type = XCB_SELECTION_NOTIFY;
    N.time = Time;
    N.requestor = Requestor;
    N.selection = Selection;
    N.target = Target;
    N.property = Property;
    std::memcpy(Event, &N, sizeof N);
    ::xcb_send_event(FConnection, 0, Requestor, XCB_EVENT_MASK_NO_EVENT, Event);
  }
  // Another program asks for what the manager keeps on the clipboard.
  void Serve(const xcb_selection_request_event_t& R) {
    const xcb_atom_t Property = R.property != XCB_ATOM_NONE ? R.property : R.target;
    if (R.target == FTargets) {
      const xcb_atom_t Offered[] = {FTargets, FUtf8};
      ::xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, R.requestor, Property, XCB_ATOM_ATOM, 32, 2, Offered);
    } else if (R.target == FUtf8) {
      const std::string Text = Kept();
      ::xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, R.requestor, Property, FUtf8, 8,
                            static_cast<uint32_t>(Text.size()), Text.data());
    } else {
      Notify(R.requestor, R.selection, R.target, XCB_ATOM_NONE, R.time);
      return;
    }
    Notify(R.requestor, R.selection, R.target, Property, R.time);
  }
  void Handle(const xcb_generic_event_t* G) {
    switch (G->response_type & 0x7f) {
      case XCB_SELECTION_REQUEST: {
        const auto& R = *reinterpret_cast<const xcb_selection_request_event_t*>(G);
        if (R.selection == FClipboard) {
          Serve(R);
        } else if (R.selection == FManager && R.target == FSaveTargets) {
          FAsked = true;
          if (FAnswers && FAsker == XCB_WINDOW_NONE) {
            FAsker = R.requestor;
            FAskerProperty = R.property != XCB_ATOM_NONE ? R.property : R.target;
            FAskTime = R.time;
            ::xcb_convert_selection(FConnection, FWindow, FClipboard, FUtf8, FProperty, R.time);
          }
        } else {
          Notify(R.requestor, R.selection, R.target, XCB_ATOM_NONE, R.time);
        }
        break;
      }
      case XCB_SELECTION_NOTIFY: {
        const auto& N = *reinterpret_cast<const xcb_selection_notify_event_t*>(G);
        if (N.selection != FClipboard || FAsker == XCB_WINDOW_NONE) {
          break;
        }
        if (N.property != XCB_ATOM_NONE) {
          xcb_get_property_reply_t* P = ::xcb_get_property_reply(
              FConnection,
              ::xcb_get_property(FConnection, 1, FWindow, FProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
          if (P != nullptr) {
            std::lock_guard Guard(FLock);
            FKept.assign(static_cast<const char*>(::xcb_get_property_value(P)),
                         static_cast<std::size_t>(::xcb_get_property_value_length(P)));
            FSaved = true;
          }
          std::free(P);
        }
        Notify(FAsker, FManager, FSaveTargets, FSaved ? FAskerProperty : static_cast<xcb_atom_t>(XCB_ATOM_NONE),
               FAskTime);
        FAsker = XCB_WINDOW_NONE;
        break;
      }
      case XCB_SELECTION_CLEAR: FOwnsClipboard = false; break;
      default: break;
    }
  }
  void Run() {
    while (!FStop && ::xcb_connection_has_error(FConnection) == 0) {
      pollfd P{::xcb_get_file_descriptor(FConnection), POLLIN, 0};
      (void)::poll(&P, 1, 20);
      while (xcb_generic_event_t* G = ::xcb_poll_for_event(FConnection)) {
        Handle(G);
        std::free(G);
      }
      // The clipboard's owner has gone: what it handed over is served from here on.
      if (FSaved && !FOwnsClipboard && Owner(FClipboard) == XCB_WINDOW_NONE) {
        ::xcb_set_selection_owner(FConnection, FWindow, FClipboard, XCB_CURRENT_TIME);
        FOwnsClipboard = Owner(FClipboard) == FWindow;
      }
      ::xcb_flush(FConnection);
    }
  }

  const bool FAnswers;
  xcb_connection_t* FConnection = nullptr;
  xcb_window_t FWindow = XCB_WINDOW_NONE;
  xcb_atom_t FManager = XCB_ATOM_NONE;
  xcb_atom_t FSaveTargets = XCB_ATOM_NONE;
  xcb_atom_t FClipboard = XCB_ATOM_NONE;
  xcb_atom_t FTargets = XCB_ATOM_NONE;
  xcb_atom_t FUtf8 = XCB_ATOM_NONE;
  xcb_atom_t FProperty = XCB_ATOM_NONE;
  bool FRunning = false;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FAsked{false};
  // The manager's thread alone, once it runs:
  xcb_window_t FAsker = XCB_WINDOW_NONE;
  xcb_atom_t FAskerProperty = XCB_ATOM_NONE;
  xcb_timestamp_t FAskTime = XCB_CURRENT_TIME;
  bool FSaved = false;
  bool FOwnsClipboard = false;
  std::mutex FLock;
  std::string FKept;
  std::thread FThread;
};

class TypingTest : public TSession {
protected:
  // The keyboard holds the characters typed here on keys of their own, as a user's layouts do (Cyrillic, Greek,
  // CJK, an emoji, é, →), before the program starts: xdotool types them with those keys, and does not remap a spare
  // key for each character while the program reads the map.
  void SetUp() override {
    TSession::SetUp();
    ASSERT_EQ(RunTool({"xmodmap", "-e", "keycode 191 = Cyrillic_pe", "-e", "keycode 192 = Greek_alpha", "-e",
                       "keycode 193 = U65E5", "-e", "keycode 194 = U1F600", "-e", "keycode 195 = eacute", "-e",
                       "keycode 196 = rightarrow"})
                  .Code,
              0);
  }
  // Puts Text on the desktop's clipboard as another program does (xclip keeps serving it in the background until
  // someone else takes the clipboard).
  void CopyElsewhere(const std::string& Text) {
    const std::string File = Temp.Path() + "/clip.txt";
    std::ofstream(File, std::ios::binary) << Text;
    RunTool({"sh", "-c", "xclip -selection clipboard -i \"$1\" >/dev/null 2>&1", "sh", File});
  }
  // The desktop clipboard's text as another program reads it.
  static std::string ClipboardText() { return RunTool({"xclip", "-selection", "clipboard", "-o"}).Text; }
};

TEST_F(TypingTest, TextCopiedElsewherePastesAndTheEditorsCopiesLeaveWithLineFeeds) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/notes.txt";
  const TWin Main = StartOnDocument("notes.txt", "caf\xC3\xA9\n", Pid);
  ASSERT_NE(Main, 0u);
  CopyElsewhere(Mixed + "\nsecond");
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == Mixed + "\nsecond"; }, 10s));
  Key("ctrl+End");  // the end of the only line
  Key("ctrl+v");
  Key("Return");
  Key("shift+Insert");
  Key("ctrl+s");
  const std::string Expected = "caf\xC3\xA9" + Mixed + "\nsecond\n" + Mixed + "\nsecond";
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path).rfind(Expected, 0) == 0; }, 10s)) << "saved: " << ReadFile(Path);
  // A copy in the editor reaches other programs with the desktop's line breaks.
  Key("ctrl+a");
  Key("ctrl+c");
  EXPECT_TRUE(WaitUntil([&] { return ClipboardText().rfind(Expected, 0) == 0; }, 10s))
      << "the clipboard holds: " << ClipboardText();
  EXPECT_EQ(ClipboardText().find('\r'), std::string::npos);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// What the editor copied stays on the clipboard after the program has ended, however it ended, where the desktop
// runs a clipboard manager: the program hands it over at its end, and other programs paste it with LF line breaks.
TEST_F(TypingTest, TheEditorsCopyOutlivesTheProgramWhereAClipboardManagerRuns) {
  // Tabs, multibyte characters and a line longer than the window, which wraps.
  const std::string Line = "\tcaf\xC3\xA9 \xD0\xBF\xCE\xB1\xE6\x97\xA5" + std::string(60, ' ') + "wrapped\tend";
  const std::string Text = Line + "\n\tsecond \xF0\x9F\x98\x80";
  const std::vector<std::pair<std::string, std::function<int(TWin, pid_t)>>> Ends = {
      {"File > Exit", [this](TWin, pid_t Pid) { return ExitFromMenu(Pid); }},
      {"the window's close",
       [this](TWin Main, pid_t Pid) {
         WmClose(Main);
         return WaitForEnd(Pid);
       }},
      {"SIGTERM",
       [this](TWin, pid_t Pid) {
         if (Pid <= 1) {
           return -1;
         }
         ::kill(Pid, SIGTERM);
         return WaitForEnd(Pid);
       }},
  };
  for (const auto& [How, End] : Ends) {
    SCOPED_TRACE("ended by " + How);
    TClipboardManager Manager(Display.Name, true);
    ASSERT_TRUE(Manager.Running());
    pid_t Pid = -1;
    const TWin Main = StartOnDocument("copied.txt", Text + "\n", Pid);
    ASSERT_NE(Main, 0u);
    Key("ctrl+a");
    Key("ctrl+c");
    ASSERT_TRUE(WaitUntil([&] { return ClipboardText().rfind(Text, 0) == 0; }, 10s))
        << "the clipboard holds: " << ClipboardText();
    EXPECT_EQ(End(Main, Pid), 0);
    EXPECT_TRUE(Manager.Asked()) << "the program did not hand the clipboard over";
    EXPECT_TRUE(WaitUntil([&] { return ClipboardText().rfind(Text, 0) == 0; }, 10s))
        << "after the end the clipboard holds: " << ClipboardText();
    EXPECT_EQ(ClipboardText().find('\r'), std::string::npos);
  }
}

// A clipboard manager that never answers keeps the program from ending no longer than a short wait.
TEST_F(TypingTest, AClipboardManagerThatDoesNotAnswerDoesNotHoldTheEnd) {
  TClipboardManager Manager(Display.Name, false);
  ASSERT_TRUE(Manager.Running());
  pid_t Pid = -1;
  const TWin Main = StartOnDocument("copied.txt", "\tcaf\xC3\xA9\n", Pid);
  ASSERT_NE(Main, 0u);
  Key("ctrl+a");
  Key("ctrl+c");
  ASSERT_TRUE(WaitUntil([&] { return ClipboardText().rfind("\tcaf\xC3\xA9", 0) == 0; }, 10s));
  EXPECT_EQ(ExitFromMenu(Pid), 0);
  EXPECT_TRUE(Manager.Asked());
}

// Keys typed while a large file loads arrive after the load exactly as typed, at the open and at a reload: the load
// is held part-way (as by a slow disk: a library put before the program makes the read wait) while they are typed.
// The wait window leaves the keyboard with the main window, so that nothing typed as it goes is lost.
TEST_F(TypingTest, KeysTypedWhileALargeFileLoadsArriveAfterItAsTyped) {
#ifdef ZUBQ_TEST_SANITIZED
  GTEST_SKIP() << "a sanitized program takes no library before its runtime";
#endif
  const std::string Latch = Temp.Path() + "/latch";
  fs::create_directories(Latch);
  fs::permissions(Latch, fs::perms::all);
  std::string Text;
  for (int I = 0; Text.size() < (34u << 20); ++I) {
    Text += "line " + std::to_string(I) + "\tof a gro\xC3\x9F document\n";
  }
  Home.Env.emplace_back("LD_PRELOAD", (fs::path(Program).parent_path() / ZUBQ_HELDREAD_NAME).string());
  Home.Env.emplace_back("ZUBQ_HELD_READ_MATCH", "/big.txt");
  Home.Env.emplace_back("ZUBQ_HELD_READ_AT", std::to_string(16 << 20));
  Home.Env.emplace_back("ZUBQ_HELD_READ_DIR", Latch);
  // The program runs on a small document; a second start hands it the large one, as a file opened from the desktop.
  pid_t Pid = -1;
  const TWin Main = StartOnDocument("small.txt", "small\n", Pid);
  ASSERT_NE(Main, 0u);
  const std::string Path = MakeDocument("big.txt", Text);
  const auto Arm = [&] { std::ofstream(Latch + "/arm"); };
  Arm();
  ASSERT_EQ(WaitForHandOver(Start({Path}, "second.txt")), 7) << "the second start did not hand the file over";
  const auto Saved = [&](const std::string& Start) {
    return WaitUntil(
        [&] {
          std::error_code Error;
          return fs::file_size(Path, Error) == Text.size() + Start.size() && ReadFile(Path).rfind(Start + Text, 0) == 0;
        },
        60s);
  };
  // While the load is held: "Hello" with a shifted H, Shift+A then b, x then Ctrl+Home; the load then goes on, and
  // the next keys come while the rest of the file loads and the wait window goes.
  const auto TypeWhileHeld = [&](int Hold) {
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Latch + "/held-" + std::to_string(Hold)); }, 60s))
        << "the load was not held";
    EXPECT_EQ(ActiveWindow(), Main) << "the wait window took the keyboard: " << Title(ActiveWindow());
    Key("shift+h");
    Type("ello");
    Key("shift+a");
    Key("b");
    Key("x");
    Key("ctrl+Home");
    std::ofstream(Latch + "/release-" + std::to_string(Hold));
  };
  TypeWhileHeld(1);
  Type("!");
  Key("ctrl+s");
  ASSERT_TRUE(Saved("!HelloAbx")) << "saved: " << ReadFile(Path).substr(0, 40);
  Key("ctrl+Home");
  Arm();
  ASSERT_TRUE(ChooseFromMenu("alt+f", {"r"}));  // Reload
  TypeWhileHeld(2);
  Type("?");
  Key("ctrl+s");
  EXPECT_TRUE(Saved("?HelloAbx!HelloAbx")) << "saved: " << ReadFile(Path).substr(0, 40);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

TEST_F(TypingTest, CharactersOfEveryScriptTypedReachTheEditorAndTheReplaceDialog) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/words.txt";
  // "пα日" stands between two words; the document is UTF-8 (it holds é).
  const TWin Main = StartOnDocument("words.txt", "caf\xC3\xA9 \xD0\xBF\xCE\xB1\xE6\x97\xA5 end\n", Pid);
  ASSERT_NE(Main, 0u);
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("\xD0\xBF\xCE\xB1\xE6\x97\xA5");
  Key("Tab");
  Type(Mixed);
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+End");
  Type(Mixed);
  Key("ctrl+s");
  const std::string Expected = "caf\xC3\xA9 " + Mixed + " end" + Mixed;
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path).rfind(Expected, 0) == 0; }, 10s)) << "saved: " << ReadFile(Path);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// A page without a charset declaration is a Windows-1252 document: characters it cannot hold go in as numeric
// character references, typed, pasted or put in by Replace All, and the page stays Windows-1252.
TEST_F(TypingTest, CharactersACodePagePageLacksGoInAsCharacterReferences) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/page.html";
  const TWin Main = StartOnDocument("page.html", "<p>a -> b</p>\n", Pid);
  ASSERT_NE(Main, 0u);
  CopyElsewhere("\xE6\x97\xA5");
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == "\xE6\x97\xA5"; }, 10s));
  Key("ctrl+End");
  Key("ctrl+v");
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("->");
  Key("Tab");
  Type("\xE2\x86\x92");
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+Home");
  Type(Mixed);
  Key("ctrl+s");
  const std::string Expected =
      "A&#1087;&#945;&#26085;&#128512;\xE9"
      "B<p>a &#8594; b</p>&#26085;\n";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path) == Expected; }, 10s)) << "saved: " << ReadFile(Path);
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

// In a Windows-1252 style sheet such characters make the program ask once for the edit: a paste cancelled leaves
// the sheet as it was; a Replace All answered with "Save as UTF-8" makes the sheet UTF-8 (its own characters
// converted), and what is typed afterwards goes in as it is.
TEST_F(TypingTest, CharactersACodePageSheetLacksAskToSaveItAsUtf8) {
  pid_t Pid = -1;
  const std::string Path = Home.Dir + "/docs/style.css";
  const TWin Main = StartOnDocument("style.css", "/* caf\xE9 */ a -> b\n", Pid);
  ASSERT_NE(Main, 0u);
  CopyElsewhere("\xE6\x97\xA5");
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == "\xE6\x97\xA5"; }, 10s));
  Key("ctrl+End");
  Key("ctrl+v");
  TWin Ask = WaitForWindow("^Quillon: Encoding$");
  ASSERT_NE(Ask, 0u) << "no question for the paste";
  ASSERT_TRUE(Activate(Ask));
  Key("Escape");
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Encoding$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+r");
  ASSERT_NE(WaitForWindow("^Replace With$"), 0u);
  Type("->");
  Key("Tab");
  Type("\xE2\x86\x92");
  Key("alt+p");  // Prompt on replace: off
  Key("alt+a");  // Replace All
  Ask = WaitForWindow("^Quillon: Encoding$");
  ASSERT_NE(Ask, 0u) << "no question for the replacement";
  ASSERT_TRUE(Activate(Ask));
  Key("alt+u");  // Save as UTF-8
  ASSERT_TRUE(WaitForNoWindow("^Quillon: Encoding$"));
  ASSERT_TRUE(WaitForNoWindow("^Replace With$"));
  ASSERT_TRUE(Activate(Main));
  Key("ctrl+Home");
  Type(Mixed);
  Key("ctrl+s");
  const std::string Expected = Mixed + "/* caf\xC3\xA9 */ a \xE2\x86\x92 b\n";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(Path) == Expected; }, 10s)) << "saved: " << ReadFile(Path);
  EXPECT_TRUE(FindWindows("^Quillon: Encoding$").empty()) << "asked again once the sheet was UTF-8";
  EXPECT_EQ(ExitFromMenu(Pid), 0);
}

}  // namespace
