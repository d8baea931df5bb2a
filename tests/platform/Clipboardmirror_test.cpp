// The clipboard's desktop mirror carries rich text beside the text in both directions.
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
std::string ExportedText;
std::string ExportedRtf;
std::string OutsideText;
std::string OutsideRtf;
bool OutsidePending = false;

HGLOBAL Bytes(const std::string& S) {
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, S.size() + 1);
  std::memcpy(GlobalLock(H), S.c_str(), S.size() + 1);
  GlobalUnlock(H);
  return H;
}

std::string Read(HANDLE H) {
  const char* P = static_cast<const char*>(GlobalLock(H));
  std::string S(P);
  GlobalUnlock(H);
  return S;
}

class ClipboardMirror : public ::testing::Test {
protected:
  void SetUp() override {
    TClipboardMirror M;
    M.Active = [] { return true; };
    M.ExportRich = [](const std::string& Text, const std::string& Rtf) {
      ExportedText = Text;
      ExportedRtf = Rtf;
    };
    M.ImportRich = [](std::string& Text, std::string& Rtf) {
      if (!OutsidePending) {
        return false;
      }
      OutsidePending = false;
      Text = OutsideText;
      Rtf = OutsideRtf;
      return true;
    };
    SetClipboardMirror(M);
  }
  void TearDown() override { SetClipboardMirror(TClipboardMirror{}); }
};

TEST_F(ClipboardMirror, RichTextGoesOutBesideTheText) {
  const UINT Rtf = RegisterClipboardFormat(SRichTextFormatName);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("plain"));
  SetClipboardData(Rtf, Bytes("{\\rtf1 {\\b plain}}"));
  CloseClipboard();
  EXPECT_EQ(ExportedText, "plain");
  EXPECT_EQ(ExportedRtf, "{\\rtf1 {\\b plain}}");
  // Text alone goes out without rich text.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("only"));
  CloseClipboard();
  EXPECT_EQ(ExportedText, "only");
  EXPECT_EQ(ExportedRtf, "");
}

TEST_F(ClipboardMirror, RichTextOfAnotherProgramComesIn) {
  OutsideText = "outside";
  OutsideRtf = "{\\rtf1 outside}";
  OutsidePending = true;
  const UINT Rtf = RegisterClipboardFormat(SRichTextFormatName);
  ASSERT_TRUE(OpenClipboard(0));
  ASSERT_TRUE(IsClipboardFormatAvailable(Rtf));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "outside");
  EXPECT_EQ(Read(GetClipboardData(Rtf)), "{\\rtf1 outside}");
  CloseClipboard();
  // Text without rich text replaces the rich text as well.
  OutsideText = "words";
  OutsideRtf.clear();
  OutsidePending = true;
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_FALSE(IsClipboardFormatAvailable(Rtf));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "words");
  CloseClipboard();
}
// What another program copied is on the clipboard before anything is opened: the questions a Paste command asks
// (is there text, who owns it) see it, also when the program never copied. A copy elsewhere without text leaves
// nothing to paste, not the program's older text.
TEST_F(ClipboardMirror, AnotherProgramsCopyIsSeenWithoutOpeningTheClipboard) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  OutsideText = "from elsewhere \xE9";
  OutsideRtf.clear();
  OutsidePending = true;
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(GetClipboardOwner(), 0);
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "from elsewhere \xE9");
  CloseClipboard();

  // The program copies; then another program copies an image (no text).
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Bytes("mine"));
  CloseClipboard();
  EXPECT_EQ(ExportedText, "mine");
  OutsideText.clear();
  OutsidePending = true;
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(CountClipboardFormats(), 0);
}

}  // namespace
