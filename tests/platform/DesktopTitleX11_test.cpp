// The desktop's title of a top-level window on X11: the test runs itself again under xvfb-run on Qt's xcb platform
// and reads the window's properties as another X client does.
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/WinGdi.h"

#include "XvfbRerun.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char InnerVariable[] = "ZUBQ_TITLE_UNDER_XVFB";

bool UnderXvfb() { return XvfbRerun::Inside(InnerVariable); }

TEST(DesktopTitleX11, TheDesktopFollowsTheCaption) {
  XvfbRerun::RunInnerSuite(InnerVariable, "DesktopTitleX11Inner", "the X11 title");
}

// Another X client reading the program's windows.
class TReader {
public:
  TReader() : C(xcb_connect(nullptr, nullptr)) {}
  ~TReader() { xcb_disconnect(C); }
  xcb_atom_t Atom(const std::string& Name) {
    xcb_intern_atom_reply_t* R =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<std::uint16_t>(Name.size()), Name.data()), nullptr);
    const xcb_atom_t A = R != nullptr ? R->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(R);
    return A;
  }
  // The property's bytes and type name ("" when it is not there).
  std::pair<std::string, std::string> Property(xcb_window_t W, xcb_atom_t Name) {
    xcb_get_property_reply_t* R =
        xcb_get_property_reply(C, xcb_get_property(C, 0, W, Name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    std::pair<std::string, std::string> Out;
    if (R != nullptr && R->type != XCB_ATOM_NONE) {
      Out.first.assign(static_cast<const char*>(xcb_get_property_value(R)),
                       static_cast<std::size_t>(xcb_get_property_value_length(R)));
      xcb_get_atom_name_reply_t* T = xcb_get_atom_name_reply(C, xcb_get_atom_name(C, R->type), nullptr);
      if (T != nullptr) {
        Out.second.assign(xcb_get_atom_name_name(T), static_cast<std::size_t>(xcb_get_atom_name_name_length(T)));
      }
      std::free(T);
    }
    std::free(R);
    return Out;
  }

private:
  xcb_connection_t* C;
};

class DesktopTitleX11Inner : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UnderXvfb()) {
      GTEST_SKIP() << "runs under xvfb-run, started by DesktopTitleX11.TheDesktopFollowsTheCaption";
    }
    Harness::Start();
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(10, 10, 300, 200);
    Form->SetCaption("Page");
    Form->Show();
    Harness::RunUntilIdle();
  }
  void TearDown() override { delete Form; }
  TForm* Form = nullptr;
};

// Each caption reaches both of the desktop's title properties at once, whatever the toolkit's copy of the title:
// Latin-1 text as such in the old one, other text in UTF-8; the same caption again changes nothing.
TEST_F(DesktopTitleX11Inner, BothTitlePropertiesFollowEveryCaption) {
  TReader X;
  const xcb_atom_t NetName = X.Atom("_NET_WM_NAME");
  const xcb_window_t Win = static_cast<xcb_window_t>(Harness::DesktopWindowId(Form->Handle()));
  ASSERT_NE(Win, 0u);
  struct TCase {
    std::string Caption;  // code page 1252
    std::string Utf8;
    std::string Old;
    std::string OldType;
  };
  const std::vector<TCase> Cases = {
      {"Page*", "Page*", "Page*", "STRING"},
      {"Caf\xE9 page**", "Caf\xC3\xA9 page**", "Caf\xE9 page**", "STRING"},
      {"Price \x80 page", "Price \xE2\x82\xAC page", "Price \xE2\x82\xAC page", "UTF8_STRING"},
      {"Price \x80 page", "Price \xE2\x82\xAC page", "Price \xE2\x82\xAC page", "UTF8_STRING"},
      {"Page", "Page", "Page", "STRING"},
  };
  for (const TCase& C : Cases) {
    Form->SetCaption(C.Caption);
    Harness::RunUntilIdle();
    // The program's requests went out on its own connection: the server may read this reader's first.
    std::pair<std::string, std::string> New, Old;
    for (int I = 0; I < 200; ++I) {
      New = X.Property(Win, NetName);
      Old = X.Property(Win, XCB_ATOM_WM_NAME);
      if (New.first == C.Utf8 && Old.first == C.Old) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(New.first, C.Utf8) << C.Caption;
    EXPECT_EQ(New.second, "UTF8_STRING") << C.Caption;
    EXPECT_EQ(Old.first, C.Old) << C.Caption;
    EXPECT_EQ(Old.second, C.OldType) << C.Caption;
  }
  // No caption again: the desktop shows what the toolkit shows for a window without one, not the last caption.
  auto* Untitled = new TForm(Application);
  Untitled->AfterConstruction();
  Untitled->SetCaption("");
  Untitled->SetBounds(40, 40, 100, 80);
  Untitled->Show();
  Harness::RunUntilIdle();
  const auto UntitledWin = static_cast<xcb_window_t>(Harness::DesktopWindowId(Untitled->Handle()));
  ASSERT_NE(UntitledWin, 0u);
  const std::string Nameless = X.Property(UntitledWin, NetName).first;
  Untitled->SetCaption("Page*");
  Harness::RunUntilIdle();
  Untitled->SetCaption("");
  Harness::RunUntilIdle();
  std::string Shown;
  for (int I = 0; I < 100 && (Shown = X.Property(UntitledWin, NetName).first) != Nameless; ++I) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Shown, Nameless);
  delete Untitled;
}

}  // namespace
