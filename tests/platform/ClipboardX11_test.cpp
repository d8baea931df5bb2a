// The clipboard on X11 when no program holds the desktop's clipboard: the test runs itself again under xvfb-run on
// Qt's xcb platform, where a second X client takes the clipboard and goes away.
#include "platform/controls/TestHarness.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

#include "XvfbRerun.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char InnerVariable[] = "ZUBQ_CLIPBOARD_UNDER_XVFB";

// Whether a library of the toolkit's image format plugins is loaded in this process.
bool ImagePluginLoaded() {
  std::ifstream Maps("/proc/self/maps");
  std::stringstream Text;
  Text << Maps.rdbuf();
  return Text.str().find("/imageformats/") != std::string::npos;
}

// Another X client that takes the clipboard with a window of its own and gives it up by destroying the window.
class TOtherOwner {
public:
  TOtherOwner() {
    C = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    Window = xcb_generate_id(C);
    xcb_create_window(C, XCB_COPY_FROM_PARENT, Window, Screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    static const char Name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, sizeof Name - 1, Name), nullptr);
    Clipboard = R != nullptr ? R->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(R);
  }
  ~TOtherOwner() { xcb_disconnect(C); }
  void TakeAndLeave() {
    xcb_set_selection_owner(C, Window, Clipboard, XCB_CURRENT_TIME);
    xcb_destroy_window(C, Window);
    std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));  // the server handled both
  }

private:
  xcb_connection_t* C = nullptr;
  xcb_window_t Window = 0;
  xcb_atom_t Clipboard = XCB_ATOM_NONE;
};

std::string StoreText() {
  if (!OpenClipboard(0)) {
    return "(not opened)";
  }
  std::string Text;
  if (HANDLE H = GetClipboardData(CF_TEXT)) {
    Text = static_cast<const char*>(GlobalLock(H));
    GlobalUnlock(H);
  }
  CloseClipboard();
  return Text;
}

TEST(ClipboardX11, AnEmptyDesktopClipboardIsAnsweredByTheServer) {
  XvfbRerun::RunInnerSuite(InnerVariable, "ClipboardX11Inner", "the X11 clipboard");
}

class ClipboardX11Inner : public ::testing::Test {
protected:
  void SetUp() override {
    if (!XvfbRerun::Inside(InnerVariable)) {
      GTEST_SKIP() << "runs under xvfb-run, started by ClipboardX11.AnEmptyDesktopClipboardIsAnsweredByTheServer";
    }
    Harness::Start();
    Harness::RunUntilIdle();
  }
};

// No program holds the clipboard: nothing is offered, and finding that out loads none of the toolkit's image
// format plugins (listing the formats its clipboard offers loads them all, with their libraries). The store's own
// copy taken over by another program that then went away leaves the clipboard empty, as the desktop's is.
TEST_F(ClipboardX11Inner, NothingOfferedWithoutTheImagePlugins) {
  ASSERT_FALSE(ImagePluginLoaded());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat(SRichTextFormatName)));
  EXPECT_EQ(StoreText(), "");

  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  const std::string Copied = "copied here";
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, Copied.size() + 1);
  std::memcpy(GlobalLock(H), Copied.c_str(), Copied.size() + 1);
  GlobalUnlock(H);
  SetClipboardData(CF_TEXT, H);
  CloseClipboard();
  Harness::RunUntilIdle();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(StoreText(), Copied);

  TOtherOwner Other;
  Other.TakeAndLeave();
  EXPECT_TRUE(Harness::RunUntil([] { return !IsClipboardFormatAvailable(CF_TEXT); }, 5000));
  EXPECT_EQ(StoreText(), "");
  EXPECT_FALSE(ImagePluginLoaded());
}

}  // namespace
