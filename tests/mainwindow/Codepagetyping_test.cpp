// Typing characters a Windows-1252 HTML page lacks, through the keys of the editor: references in the page's
// markup and text, the question of a plain text file inside script and style elements and comments, where a browser
// reads no references.
#include "MainFormFixture.h"

#include "core/Codepagequestion.h"
#include "core/Fileinfoclass.h"

#include "editor/Easyeditsource.h"
#include "mainwindow/Documenttabs.h"

#include "platform/controls/TestHarness.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

class CodePageTyping : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_EQ(Form->UpdateTabControls(), 0);
    Form->Show();
    Harness::RunUntilIdle();
  }
  TEasyEditSource* Source() { return Form->GetCurrentFile()->text; }
  std::string Line(int I) { return Source()->Strings()->Get(I); }
  // Opens a page without a charset declaration (a Windows-1252 document) and focuses its editor.
  void OpenPage(const std::string& Text) {
    const std::string Path = Dir + "/page.html";
    std::ofstream(Path) << Text;
    ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
    ASSERT_FALSE(Source()->Utf8());
    Form->SetActiveControl(Form->DocumentTabs->EasyEdit1);
    Harness::RunUntilIdle();
  }
  void TypeAt(int X, int Y, const std::string& Utf8) {
    Source()->SetCurrentPosition(TPoint{X, Y});
    Harness::RunUntilIdle();
    Harness::TypeLayoutText(Utf8);
    Harness::RunUntilIdle();
  }
  int EncodingQuestions() {
    int N = 0;
    for (const TDialogRequest& R : Dialogs.Shown()) {
      N += R.Caption == "Quillon: Encoding" ? 1 : 0;
    }
    return N;
  }
};

TEST_F(CodePageTyping, ScriptStyleAndCommentsAskWhereTheRestTakesReferences) {
  OpenPage("<p>x</p>\n<script>var a;</script>\n<style>p{}</style>\n<!-- note -->\n<p title=\"t\">y</p>\n");
  // In the text and in an attribute value: a reference, no question.
  TypeAt(4, 0, "\u2192");
  EXPECT_EQ(Line(0), "<p>x&#8594;</p>");
  TypeAt(11, 4, "\u2192");
  EXPECT_EQ(Line(4), "<p title=\"t&#8594;\">y</p>");
  EXPECT_EQ(EncodingQuestions(), 0);
  // Inside script, style and a comment: the question; Cancel keeps the page as it was.
  const struct {
    int X;
    int Y;
  } RawPlaces[] = {{13, 1}, {9, 2}, {5, 3}};
  for (const auto& P : RawPlaces) {
    SCOPED_TRACE(P.Y);
    const std::string Before = Line(P.Y);
    const int Asked = EncodingQuestions();
    Dialogs.QueueAnswer(mrCancel);
    TypeAt(P.X, P.Y, "\u2192");
    EXPECT_EQ(EncodingQuestions(), Asked + 1);
    EXPECT_EQ(Line(P.Y), Before) << "no reference where a browser reads none";
    EXPECT_FALSE(Source()->Utf8());
  }
  // Save as UTF-8: the page becomes UTF-8 and the character goes in as it is.
  Dialogs.QueueAnswer(mrOk);
  TypeAt(13, 1, "\u2192");
  EXPECT_TRUE(Source()->Utf8());
  EXPECT_EQ(Line(1), "<script>var a\u2192;</script>");
  EXPECT_EQ(Line(0), "<p>x&#8594;</p>") << "what went in before stays";
}

TEST(RawMarkupText, TheEndOfTheTextInsideScriptStyleCommentOrCdata) {
  const struct {
    const char* Text;
    bool Html;
    bool Inside;
  } Cases[] = {
      {"<p>text", true, false},
      {"<script>var a", true, true},
      {"<SCRIPT type=\"a>b\">x", true, true},
      {"<script src=\"x", true, false},  // inside the start tag's value
      {"<script>x</script><p>", true, false},
      {"<script>x</SCRIPT >", true, false},
      {"<scripts>x", true, false},
      {"<style>p{", true, true},
      {"<style>p{}</style>a", true, false},
      {"<!-- a", true, true},
      {"<!-- a --> b", true, false},
      {"<!-- <script> --> b", true, false},
      {"<script>var s = '<!--", true, true},
      {"<![CDATA[ x", false, true},
      {"<script>x", false, false},  // XML: a script element's text is read as any other
      {"<!-- x", false, true},
      // A browser ends an empty comment written "<!-->" or "<!--->" at its '>', and a comment at "--!>".
      {"<!--> b", true, false},
      {"<!---> b", true, false},
      {"<!-- a --!> b", true, false},
      {"<!-- a --!", true, true},
      // The other elements a browser reads raw.
      {"<xmp>a", true, true},
      {"<XMP>a</xmp>b", true, false},
      {"<iframe src=\"x\">a", true, true},
      {"<iframes>a", true, false},
      {"<noembed>a", true, true},
      {"<noframes>a</noframes >b", true, false},
      {"<xmp>a", false, false},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(InsideRawMarkupText(C.Text, C.Html), C.Inside) << C.Text;
  }
}

}  // namespace
