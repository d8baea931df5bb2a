// The Tags menu: every command's texts in an HTML and an XHTML document, wrapping a selection as one undo step,
// undo leaving the caret where the command found it, block selections, the upper-case option, overwrite and
// persistent blocks, the XHTML mark, the read-only refusal, control characters run as editor keys, the keys of the menu, the colour
// value and the conversion to entities.
#include "MainFormFixture.h"

#include "core/Fileinfoclass.h"

#include "editor/Easyeditsource.h"
#include "mainwindow/Documenttabs.h"
#include "mainwindow/Shellpane.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Handler = void (TZUBQEForm::*)(TObject*);

// One menu command with the text it must leave on an empty line, once for a document with the
// XHTML mark and once for one without.
struct TagCase {
  // Shown in the failure trace and looked up by TagKey::Case, so it has to stay unique: the lookup
  // takes the first match. In the first list of TagCases it is also the tag name itself.
  const char* Name;
  Handler Command;
  std::string Xhtml;  // the text inserted into an empty line, "|" where the caret ends
  std::string Html;
};

// The caret mark goes between the tags: Pair("b") gives "<b>|</b>".
std::string Pair(const std::string& Name) { return "<" + Name + ">|</" + Name + ">"; }

// Built on the first call and kept for the whole run, so the returned reference and iterators into
// the table stay valid.
const std::vector<TagCase>& TagCases() {
  using F = TZUBQEForm;
  static const std::vector<TagCase> Cases = [] {
    // Commands that insert a plain opening and closing tag. Their two texts stay empty here
    // because the loop below fills them from the name; a text written here would be overwritten.
    std::vector<TagCase> C = {
        {"b", &F::TagsBoldClick, "", ""},
        {"i", &F::TagsItalicClick, "", ""},
        {"u", &F::TagsUnderlineClick, "", ""},
        {"blockquote", &F::TagsBlockquoteClick, "", ""},
        {"center", &F::TagsCenterClick, "", ""},
        {"p", &F::TagsParagraphClick, "", ""},
        {"h1", &F::TagsHeadingsH1Click, "", ""},
        {"h2", &F::TagsHeadingsH2Click, "", ""},
        {"h3", &F::TagsHeadingsH3Click, "", ""},
        {"h4", &F::TagsHeadingsH4Click, "", ""},
        {"h5", &F::TagsHeadingsH5Click, "", ""},
        {"h6", &F::TagsHeadingsH6Click, "", ""},
        {"table", &F::TagsTablesTABLEClick, "", ""},
        {"tr", &F::TagsTablesTRClick, "", ""},
        {"th", &F::TagsTablesTHClick, "", ""},
        {"td", &F::TagsTablesTDClick, "", ""},
        {"caption", &F::TagsTablesCAPTIONClick, "", ""},
        {"thead", &F::TagsTablesTHEADClick, "", ""},
        {"tbody", &F::TagsTablesTBODYClick, "", ""},
        {"tfoot", &F::TagsTablesTFOOTClick, "", ""},
        {"select", &F::TagsFormsSELECTClick, "", ""},
        {"option", &F::TagsFormsOPTIONClick, "", ""},
        {"textarea", &F::TagsFormsTEXTAREAClick, "", ""},
        {"frameset", &F::TagsFramesFRAMESETClick, "", ""},
        {"iframe", &F::TagsFramesIFRAMEClick, "", ""},
        {"noframes", &F::TagsFramesNOFRAMESClick, "", ""},
        {"ol", &F::TagsListsOLClick, "", ""},
        {"ul", &F::TagsListsULClick, "", ""},
        {"li", &F::TagsListsLIClick, "", ""},
        {"dd", &F::TagsListsDDClick, "", ""},
        {"dt", &F::TagsListsDTClick, "", ""},
        {"menu", &F::TagsListsMENUClick, "", ""},
        {"acronym", &F::TagsTextACRONYMClick, "", ""},
        {"big", &F::TagsTextBIGClick, "", ""},
        {"blink", &F::TagsTextBLINKClick, "", ""},
        {"cite", &F::TagsTextCITEClick, "", ""},
        {"code", &F::TagsTextCODEClick, "", ""},
        {"del", &F::TagsTextDELClick, "", ""},
        {"dfn", &F::TagsTextDFNClick, "", ""},
        {"em", &F::TagsTextEMClick, "", ""},
        {"ins", &F::TagsTextINSClick, "", ""},
        {"kbd", &F::TagsTextKBDClick, "", ""},
        {"q", &F::TagsTextQClick, "", ""},
        {"s", &F::TagsTextSClick, "", ""},
        {"samp", &F::TagsTextSAMPClick, "", ""},
        {"small", &F::TagsTextSMALLClick, "", ""},
        {"strike", &F::TagsTextSTRIKEClick, "", ""},
        {"strong", &F::TagsTextSTRONGClick, "", ""},
        {"sub", &F::TagsTextSUBClick, "", ""},
        {"sup", &F::TagsTextSUPClick, "", ""},
        {"tt", &F::TagsTextTTClick, "", ""},
        {"var", &F::TagsTextVARClick, "", ""},
        {"applet", &F::TagsMediaAPPLETClick, "", ""},
        {"embed", &F::TagsMediaEMBEDClick, "", ""},
        {"object", &F::TagsMediaOBJECTClick, "", ""},
    };
    // Has to run before the other cases are appended, or their special texts would be replaced by
    // plain pairs.
    for (TagCase& Case : C) {
      Case.Xhtml = Case.Html = Pair(Case.Name);
    }
    const std::string W3 = "http://www.w3.org";
    // Builds a doctype line that ends in a line break, with the caret expected at the start of the
    // next line. Root is passed separately because the HTML doctypes name it "HTML" and the XHTML
    // ones "html".
    const auto Doctype = [&](const std::string& Root, const std::string& Public, const std::string& System) {
      return "<!DOCTYPE " + Root + " PUBLIC \"" + Public + "\" \"" + System + "\">\r\n|";
    };
    // Commands whose text is not a plain pair. Empty elements such as br, hr and img close with "
    // />" in XHTML and with ">" in HTML. Where an attribute waits for a value, the caret is
    // expected between its quotes.
    const std::vector<TagCase> Others = {
        {"a", &F::TagsAClick, "<a href=\"|\"></a>", "<a href=\"|\"></a>"},
        {"form", &F::TagsFormsFORMClick, "<form action=\"|\"></form>", "<form action=\"|\"></form>"},
        {"input", &F::TagsFormsINPUTClick, "<input type=\"|\"></input>", "<input type=\"|\"></input>"},
        {"font", &F::TagsTextFONTClick, "<font |></font>", "<font |></font>"},
        {"br", &F::TagsBreakClick, "<br />|", "<br>|"},
        {"br+nl", &F::TagsBreakAndNewlineClick, "<br />\r\n|", "<br>\r\n|"},
        {"hr", &F::TagsHorizontalRuleClick, "<hr />|", "<hr>|"},
        {"frame", &F::TagsFramesFRAMEClick, "<frame src=\"|\" />", "<frame src=\"|\">"},
        {"bgsound", &F::TagsMediaBGSOUNDClick, "<bgsound src=\"|\" />", "<bgsound src=\"|\">"},
        {"img", &F::TagsMediaIMGClick, "<img src=\"|\" alt=\"\" />", "<img src=\"|\" alt=\"\">"},
        {"description", &F::TagsMetaDescriptionClick, "<meta name=\"description\" content=\"|\" />",
         "<meta name=\"description\" content=\"|\">"},
        {"keywords", &F::TagsMetaKeywordsClick, "<meta name=\"keywords\" content=\"|\" />",
         "<meta name=\"keywords\" content=\"|\">"},
        {"author", &F::TagsMetaAuthorClick, "<meta name=\"author\" content=\"|\" />",
         "<meta name=\"author\" content=\"|\">"},
        {"copyright", &F::TagsMetaCopyrightClick, "<meta name=\"copyright\" content=\"|\" />",
         "<meta name=\"copyright\" content=\"|\">"},
        {"pics", &F::TagsMetaRSACiRatingClick, "<meta http-equiv=\"PICS-Label\" content='|' />",
         "<meta http-equiv=\"PICS-Label\" content='|'>"},
        {"css1", &F::TagsMetaCSS1Click, "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\" />\r\n|",
         "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n|"},
        {"css2", &F::TagsMetaCSS2Click, "<meta http-equiv=\"Content-Style-Type\" content=\"text/css2\" />\r\n|",
         "<meta http-equiv=\"Content-Style-Type\" content=\"text/css2\">\r\n|"},
        {"start", &F::TagsStartTagClick, "<|>", "<|>"},
        {"end", &F::TagsEndTagClick, "</|>", "</|>"},
        {"comment", &F::TagsCommentClick, "<!-- | -->", "<!-- | -->"},
        {"nbsp", &F::TagsEntitiesSpaceClick, "&nbsp;|", "&nbsp;|"},
        {"quot", &F::TagsEntitiesDoubleQuoteClick, "&quot;|", "&quot;|"},
        {"lt", &F::TagsEntitiesLessThanClick, "&lt;|", "&lt;|"},
        {"gt", &F::TagsEntitiesGreaterThanClick, "&gt;|", "&gt;|"},
        {"amp", &F::TagsEntitiesAmpersandClick, "&amp;|", "&amp;|"},
        {"copy", &F::TagsEntitiesCopyrightClick, "&copy;|", "&copy;|"},
        {"trade", &F::TagsEntitiesTrademarkClick, "&trade;|", "&trade;|"},
        {"xml", &F::TagsXMLDeclarationClick, "<?xml version=\"1.0\"?>\r\n|", "<?xml version=\"1.0\"?>\r\n|"},
    };
    C.insert(C.end(), Others.begin(), Others.end());
    // The prologue commands. Their text depends on the command chosen and not on the document, so
    // one string serves for both forms.
    const std::vector<std::tuple<const char*, Handler, std::string>> Doctypes = {
        {"html401s", &F::TagsHTML401StrictClick,
         Doctype("HTML", "-//W3C//DTD HTML 4.01//EN", W3 + "/TR/html4/strict.dtd")},
        {"html401t", &F::TagsHTML401TransitionalClick,
         Doctype("HTML", "-//W3C//DTD HTML 4.01 Transitional//EN", W3 + "/TR/html4/loose.dtd")},
        {"html401f", &F::TagsHTML401FramesetClick,
         Doctype("HTML", "-//W3C//DTD HTML 4.01 Frameset//EN", W3 + "/TR/html4/frameset.dtd")},
        {"xhtml10s", &F::TagsXHTML10StrictClick,
         Doctype("html", "-//W3C//DTD XHTML 1.0 Strict//EN", W3 + "/TR/xhtml1/DTD/xhtml1-strict.dtd")},
        {"xhtml10t", &F::TagsXHTML10TransitionalClick,
         Doctype("html", "-//W3C//DTD XHTML 1.0 Transitional//EN", W3 + "/TR/xhtml1/DTD/xhtml1-transitional.dtd")},
        {"xhtml10f", &F::TagsXHTML10FramesetClick,
         Doctype("html", "-//W3C//DTD XHTML 1.0 Frameset//EN", W3 + "/TR/xhtml1/DTD/xhtml1-frameset.dtd")},
        {"xhtml11", &F::XHTML111Click,
         Doctype("html", "-//W3C//DTD XHTML 1.1//EN", W3 + "/TR/xhtml11/DTD/xhtml11.dtd")},
        {"wml", &F::TagsWMLPrologueClick,
         "<?xml version=\"1.0\"?>\r\n" +
             Doctype("wml", "-//WAPFORUM//DTD WML 1.2//EN", "http://www.wapforum.org/DTD/wml_1.2.xml")},
    };
    // The same text is stored twice, as Xhtml and as Html, so an XHTML doctype is expected
    // unchanged in an HTML document too.
    for (const auto& [Name, Command, Text] : Doctypes) {
      C.push_back({Name, Command, Text, Text});
    }
    return C;
  }();
  return Cases;
}

// The line that makes a document count as XHTML. It needs no system identifier, as the mark is
// recognised without one.
constexpr char XHTML_DOCTYPE[] = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">";

// Shows the form and puts the focus in the editor, because InsertTag inserts nothing while another
// control is active. The helpers work on the current file's text source, and the selection is set
// through the editor control.
class MainFormTags : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    Form->Show();
    // Lets the work started by showing the form finish before the focus is set.
    Harness::RunUntilIdle();
    Form->SetActiveControl(Form->DocumentTabs->EasyEdit1);
  }
  TEasyEditSource* Source() { return Form->GetCurrentFile()->text; }
  TEasyEdit* Edit() { return Form->DocumentTabs->EasyEdit1; }
  // Replaces the whole text and empties both undo lists, so that a later Undo can take back
  // nothing but what the test itself did. The caret is not placed here; a test that depends on it
  // sets it afterwards.
  void SetText(const std::string& S) {
    Source()->Strings()->SetTextBuffer(S.data(), S.size());
    Source()->UndoList()->Clear();
    Source()->RedoList()->Clear();
  }
  std::string Line(int I) { return Source()->Strings()->Get(I); }
  // The text from line First on, with "|" at the caret.
  std::string TextWithCaret(int First) {
    std::string Out;
    const TPoint Caret = Source()->CurrentPosition;
    for (int I = First; I < Source()->Strings()->Count(); ++I) {
      std::string L = Line(I);
      if (I == Caret.Y) {
        // The caret column may lie beyond the end of the line, so it is cut to the length: column
        // 5 on "ab" gives "ab|" instead of an out-of-range insert.
        L.insert(std::min<std::size_t>(L.size(), static_cast<std::size_t>(Caret.X)), "|");
      }
      // The break goes between lines and not after the last one. A caret on a new empty line after
      // "<br>" therefore reads "<br>\r\n|", which is how the table writes it.
      Out += (I > First ? "\r\n" : "") + L;
    }
    return Out;
  }
  // Runs the command on an empty line (after an XHTML doctype line when asked); what it left, with the caret.
  std::string Insert(Handler Command, bool Xhtml) {
    // A closing line break does not open a further line in the source. "\r\n" is thus one empty
    // line, while the doctype text is one line and still lacks the empty line the command is to
    // run on.
    SetText(Xhtml ? std::string(XHTML_DOCTYPE) + "\r\n" : std::string("\r\n"));
    const int First = Xhtml ? 1 : 0;
    // Adds that missing line. In the XHTML case the count is 1 and First is 1, so a line is added;
    // without it the caret would stand on a line that does not exist.
    if (Source()->Strings()->Count() <= First) {
      Source()->Strings()->Add("");
    }
    Source()->SetCurrentPosition(TPoint{0, First});
    // The handlers are called directly with a null sender, so these tests check the command and
    // not the way from the menu or keyboard to it.
    std::invoke(Command, Form, nullptr);
    // Starts at First, so the doctype line placed above for the XHTML form stays out of the
    // result.
    return TextWithCaret(First);
  }
};

TEST_F(MainFormTags, EveryCommandInsertsItsTextsInBothForms) {
  // Insert sets up a new document for every call, so one case leaves no text or undo steps to the
  // next.
  for (const TagCase& Case : TagCases()) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Insert(Case.Command, false), Case.Html);
    EXPECT_EQ(Insert(Case.Command, true), Case.Xhtml);
  }
}

TEST_F(MainFormTags, BoldWrapsAStreamSelectionMadeEitherWayAsOneUndoStep) {
  for (const bool Backwards : {false, true}) {
    SCOPED_TRACE(Backwards ? "backwards" : "forwards");
    SetText("x abc y");
    // Dragging sets the caret at the end the drag stopped at.
    Edit()->SetSelection(Rect(2, 0, 5, 0), slStream);
    Source()->SetCurrentPosition(TPoint{Backwards ? 2 : 5, 0});
    // Selected a second time, so that the command finds the whole word whatever moving the caret
    // did to the first selection. The caret ends at column 2 for a backward drag and at 5 for a
    // forward one, and both must give the same text.
    Edit()->SetSelection(Rect(2, 0, 5, 0), slStream);
    Form->TagsBoldClick(nullptr);
    EXPECT_EQ(Line(0), "x <b>abc</b> y");
    // The selection must follow the word and leave out the tags: "abc" moves from columns 2 to 5
    // to columns 5 to 8.
    EXPECT_EQ(Edit()->GetSelText(), "abc");
    EXPECT_EQ(Edit()->SelType, slStream);
    // A single Undo has to remove both the opening and the closing tag.
    Source()->Undo();
    EXPECT_EQ(Line(0), "x abc y");
  }
  // A selection over lines stays whole and selected.
  SetText("one\r\ntwo");
  Source()->SetCurrentPosition(TPoint{3, 1});
  Edit()->SetSelection(Rect(0, 0, 3, 1), slStream);
  Form->TagsParagraphClick(nullptr);
  EXPECT_EQ(Line(0), "<p>one");
  EXPECT_EQ(Line(1), "two</p>");
  EXPECT_EQ(Edit()->GetSelText(), "one\r\ntwo");
}

// Far down a long page, with the caret brought there and a word selected as the mouse does, undoing a command
// takes out only its text and leaves the caret where the command found it, in view.
TEST_F(MainFormTags, UndoLeavesTheCaretWhereTheCommandFoundIt) {
  const struct {
    const char* Name;
    Handler Command;
    bool Selected;
    std::string Inserted;  // line 150 after the command
  } Cases[] = {
      {"end tag", &TZUBQEForm::TagsEndTagClick, true, "x </abc> y"},
      {"start tag", &TZUBQEForm::TagsStartTagClick, true, "x <abc> y"},
      {"bold", &TZUBQEForm::TagsBoldClick, true, "x <b>abc</b> y"},
      {"break", &TZUBQEForm::TagsBreakClick, false, "x abc<br> y"},
      {"meta with a new line", &TZUBQEForm::TagsMetaCSS1Click, false,
       "x abc<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">"},
  };
  std::string Page;
  for (int I = 0; I < 300; ++I) {
    Page += I == 150 ? "x abc y\r\n" : "line " + std::to_string(I) + "\r\n";
  }
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    SetText(Page);
    Source()->SetCurrentPosition(TPoint{2, 150});
    Source()->SetCurrentPosition(TPoint{5, 150});
    // An empty rectangle with slNone clears what an earlier case may have left selected.
    Edit()->SetSelection(Case.Selected ? Rect(2, 150, 5, 150) : Rect(0, 0, 0, 0), Case.Selected ? slStream : slNone);
    std::invoke(Case.Command, Form, nullptr);
    // Stops the test here if the insertion is wrong, since the checks after Undo would then prove
    // nothing.
    ASSERT_EQ(Line(150), Case.Inserted);
    Source()->Undo();
    EXPECT_EQ(Line(150), "x abc y");
    // For the meta command this shows that the line it split was joined again.
    EXPECT_EQ(Source()->Strings()->Count(), 300);
    // The caret must be back at column 5, neither at the start of the word nor at the end of the
    // removed text.
    EXPECT_EQ(Source()->CurrentPosition, (TPoint{5, 150}));
    // A top line above 0 shows that the view did not jump to the start of the page.
    EXPECT_GT(Edit()->TopLine(), 0);
    EXPECT_TRUE(Edit()->IsCurrentLineVisble());
  }
}

TEST_F(MainFormTags, BlockSelectionAndNoSelection) {
  // Block selections need word wrap off.
  prg->interface->flags.set(IF40::WordWrap, false);
  // Brings the changed flag into the editor; 0 means the settings were applied.
  ASSERT_EQ(Form->ApplyViewSettings(VIEW_EDITOR_ONLY), 0);
  SetText("abcd\r\nefgh");
  Source()->SetCurrentPosition(TPoint{1, 1});
  Edit()->SetSelection(Rect(1, 0, 3, 1), slBlock);
  // The caret stands inside the block's lines, at column 1 of the second. The block is not
  // wrapped: an empty pair goes in at the caret, turning "efgh" into "e<b></b>fgh", and the first
  // line stays as it was.
  Source()->SetCurrentPosition(TPoint{1, 1});
  Form->TagsBoldClick(nullptr);
  EXPECT_EQ(Line(0), "abcd");
  EXPECT_EQ(Line(1), "e<b></b>fgh");
  SetText("");
  // An empty text holds no lines at all, so one is added for the caret to stand on.
  Source()->Strings()->Add("");
  Source()->SetCurrentPosition(TPoint{0, 0});
  Form->TagsBoldClick(nullptr);
  EXPECT_EQ(TextWithCaret(0), "<b>|</b>");
}

TEST_F(MainFormTags, UpperCaseOptionForHtmlOnly) {
  // The option is read when a command runs, so no settings need applying here. It raises tag
  // names, attribute names and the "description" value, but leaves entities, the XML declaration
  // and XHTML documents alone.
  prg->editorOptions->flags.set(EOF40::UpperCaseTags, true);
  EXPECT_EQ(Insert(&TZUBQEForm::TagsBoldClick, false), "<B>|</B>");
  EXPECT_EQ(Insert(&TZUBQEForm::TagsMetaDescriptionClick, false), "<META NAME=\"DESCRIPTION\" CONTENT=\"|\">");
  EXPECT_EQ(Insert(&TZUBQEForm::TagsBoldClick, true), "<b>|</b>");
  EXPECT_EQ(Insert(&TZUBQEForm::TagsEntitiesCopyrightClick, false), "&copy;|");
  EXPECT_EQ(Insert(&TZUBQEForm::TagsXMLDeclarationClick, false), "<?xml version=\"1.0\"?>\r\n|");
  // Compares just the first 15 characters, up to and including the space after "HTML".
  EXPECT_EQ(Insert(&TZUBQEForm::TagsHTML401StrictClick, false).substr(0, 15), "<!DOCTYPE HTML ");
}

TEST_F(MainFormTags, BreakOverASelectionByTheBlockOptions) {
  // Overwrite blocks (the default): the selection is replaced.
  SetText("keep this");
  Source()->SetCurrentPosition(TPoint{9, 0});
  Edit()->SetSelection(Rect(5, 0, 9, 0), slStream);
  // The break has no closing tag to wrap with, so the block options decide what becomes of the
  // selected "this" in columns 5 to 9.
  Form->TagsBreakClick(nullptr);
  EXPECT_EQ(Line(0), "keep <br>");
  // Confirms the option the result above rests on.
  EXPECT_TRUE(Edit()->Options().Contains(eoOverwriteBlocks));
  // Persistent blocks: inserted at the caret, the selection survives.
  prg->interface->flags2.set(IF2::PersistentBlocks, true);
  ASSERT_EQ(Form->ApplyViewSettings(VIEW_EDITOR_ONLY), 0);
  SetText("keep this");
  Source()->SetCurrentPosition(TPoint{0, 0});
  Edit()->SetSelection(Rect(5, 0, 9, 0), slStream);
  // Puts the caret back at column 0, away from the selection, so that the result tells an
  // insertion at the caret from one at the selected word.
  Source()->SetCurrentPosition(TPoint{0, 0});
  Form->TagsBreakClick(nullptr);
  EXPECT_EQ(Line(0), "<br>keep this");
  // The four characters of "<br>" push the word from columns 5 to 9 to columns 9 to 13, and the
  // selection has to move along with it.
  EXPECT_EQ(Edit()->GetSelText(), "this");
  EXPECT_TRUE(Edit()->Options().Contains(eoPersistentBlocks));
}

TEST_F(MainFormTags, TheXhtmlMarkCountsOnTheFirstTwoLinesOnly) {
  // The mark is found on the second line too, and in mixed case.
  SetText("<html>\r\n<!DocType html PUBLIC \"-//W3C//DTD XHtml 1.0//EN\">\r\n");
  EXPECT_TRUE(Form->CurrentDocumentIsXhtml());
  // The same kind of doctype on the third line no longer counts, so the break below must come out
  // in its HTML form.
  SetText("<html>\r\n<head>\r\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0//EN\">\r\n");
  EXPECT_FALSE(Form->CurrentDocumentIsXhtml());
  Source()->SetCurrentPosition(TPoint{0, 1});
  Form->TagsBreakClick(nullptr);
  EXPECT_EQ(Line(1), "<br><head>");
  // A doctype with the root "html" is not enough; nothing in this one names XHTML.
  SetText("<!doctype html system \"about:legacy-compat\">\r\n");
  EXPECT_FALSE(Form->CurrentDocumentIsXhtml());
}

TEST_F(MainFormTags, ReadOnlyDocumentsAreRefusedWithUndoUntouched) {
  SetText("text");
  Source()->SetCurrentPosition(TPoint{0, 0});
  // Inserting and undoing leaves a step that could be redone. A refused insertion must not drop
  // it, as a real edit would.
  Form->TagsBoldClick(nullptr);
  Source()->Undo();
  Form->GetCurrentFile()->SetReadOnly(true);
  const bool Redo = Source()->RedoAvailable();
  const bool Undo = Source()->UndoAvailable();
  // InsertTag is called directly because the click handlers do not hand back its result.
  EXPECT_EQ(Form->InsertTag("<b>", "</b>", 0), INSERT_READ_ONLY);
  EXPECT_EQ(Line(0), "text");
  EXPECT_EQ(Dialogs.Shown().back().Caption, "Quillon: Read Only");
  EXPECT_EQ(Dialogs.Shown().back().Text, "Document is read only. Cannot insert text.");
  EXPECT_EQ(Source()->RedoAvailable(), Redo);
  EXPECT_EQ(Source()->UndoAvailable(), Undo);
  // Made writable again, so that the missing focus is the one reason left for nothing being
  // inserted.
  Form->GetCurrentFile()->SetReadOnly(false);
  // Without a focused editor nothing happens.
  Form->SetActiveControl(Form->Shells[0]->FilterCombo);
  // INSERT_DONE comes back although no text went in, so a caller cannot take that result as proof
  // of a change.
  EXPECT_EQ(Form->InsertTag("<b>", "</b>", 0), INSERT_DONE);
  EXPECT_EQ(Line(0), "text");
}

TEST_F(MainFormTags, ControlCharactersRunAsEditorKeys) {
  SetText("  item");
  Source()->SetCurrentPosition(TPoint{6, 0});
  // The line break acts like the Enter key with automatic indent, so the new line takes over the
  // two leading spaces. The pair "\r\n" makes one new line, not two.
  ASSERT_EQ(Form->InsertTag("<ul>\r\n<li>", "", 0), INSERT_DONE);
  EXPECT_EQ(Line(0), "  item<ul>");
  EXPECT_EQ(Line(1), "  <li>");
  // Typed key by key: "ab", then backspace removes the "b", then "c" gives "ac". The lone "\r"
  // opens the next indented line, which receives "d".
  ASSERT_EQ(Form->InsertTag("ab\bc\rd", "", 0), INSERT_DONE);
  EXPECT_EQ(Line(1), "  <li>ac");
  EXPECT_EQ(Line(2), "  d");
  ASSERT_EQ(Form->InsertTag("x\ty", "", 0), INSERT_DONE);
  // Checked first because the next line adds 1 to the position found. The width of the tab is left
  // open; "y" merely may not follow "x" directly.
  EXPECT_NE(Line(2).find("x"), std::string::npos);
  EXPECT_GT(Line(2).find('y'), Line(2).find('x') + 1);
  // The whole insertion is one undo step.
  Source()->Undo();
  EXPECT_EQ(Line(2), "  d");
}

TEST_F(MainFormTags, ColourFromTheDialog) {
  // The answer has to be queued before the command runs, since the dialog opens and is answered
  // within that call. One is queued for each run.
  const auto Answer = [&] {
    TDialogAnswer A(IDOK);
    // The colour holds red in its lowest byte and blue in its highest, while the inserted text
    // puts red first: 0xAA00FF becomes "#ff00aa". The parameter is passed as a decimal number in a
    // string.
    A.Params["Color"] = std::to_string(0xAA00FF);  // red ff, green 00, blue aa
    Dialogs.QueueAnswer(A);
  };
  Answer();
  EXPECT_EQ(Insert(&TZUBQEForm::TagsColorClick, false), "#ff00aa|");
  EXPECT_EQ(Dialogs.Shown().back().Kind, "ColorDialog");
  // The upper-case option applies to the hexadecimal digits as well.
  prg->editorOptions->flags.set(EOF40::UpperCaseTags, true);
  Answer();
  EXPECT_EQ(Insert(&TZUBQEForm::TagsColorClick, false), "#FF00AA|");
  // After a cancel the line stays empty and the caret does not move.
  Dialogs.QueueAnswer(IDCANCEL);
  EXPECT_EQ(Insert(&TZUBQEForm::TagsColorClick, false), "|");
}

TEST_F(MainFormTags, ConvertSelectionToEntities) {
  SetText("x a<b>&c \"q\" y");
  Source()->SetCurrentPosition(TPoint{12, 0});
  // Columns 2 to 12 cover a<b>&c "q", leaving out the "x" and "y" at either end.
  Edit()->SetSelection(Rect(2, 0, 12, 0), slStream);
  Form->EditorPopupConvertToEntitiesClick(nullptr);
  // The double quotes stay as they are, and the ampersands of the new entities are not converted
  // again: "<" gives "&lt;" and not "&amp;lt;".
  EXPECT_EQ(Line(0), "x a&lt;b&gt;&amp;c \"q\" y");
  // The selection grows with its text, from 10 characters to 20.
  EXPECT_EQ(Edit()->GetSelText(), "a&lt;b&gt;&amp;c \"q\"");
  Source()->Undo();
  EXPECT_EQ(Line(0), "x a<b>&c \"q\" y");
  // Without a selection nothing happens.
  Edit()->SetSelection(Rect(0, 0, 0, 0), slNone);
  Form->EditorPopupConvertToEntitiesClick(nullptr);
  EXPECT_EQ(Line(0), "x a<b>&c \"q\" y");
}

// The keys of the Tags menu: the items that carry one, by the command case whose texts they insert.
struct TagKey {
  // The component name of the menu item, compared with Name() when the menu is walked.
  const char* Item;
  // The Name of a row in TagCases, or empty for the colour command, which opens a dialog and has
  // no fixed text there.
  const char* Case;
  TShortCut Keys;
};

// Letters and digits are written as virtual key codes, which equal the upper-case characters. A
// lower-case letter would name a different key: 'b' has the code of 2 on the number pad.
const std::vector<TagKey>& TagKeys() {
  const auto Alt = [](Word Key) { return ShortCut(Key, {ssAlt}); };
  const auto CtrlAlt = [](Word Key) { return ShortCut(Key, TShiftState{ssCtrl, ssAlt}); };
  const auto ShiftAlt = [](Word Key) { return ShortCut(Key, TShiftState{ssShift, ssAlt}); };
  static const std::vector<TagKey> Keys = {
      {"TagsStartTag", "start", Alt(VK_OEM_COMMA)},
      {"TagsEndTag", "end", Alt(VK_OEM_PERIOD)},
      {"TagsBold", "b", ShortCut('B', {ssCtrl})},
      {"TagsItalic", "i", ShortCut('I', {ssCtrl})},
      {"TagsUnderline", "u", ShortCut('U', {ssCtrl})},
      {"TagsA", "a", CtrlAlt('A')},
      {"TagsBlockquote", "blockquote", Alt('Q')},
      {"TagsBreak", "br", Alt('B')},
      {"TagsBreakAndNewline", "br+nl", ShortCut(VK_RETURN, {ssCtrl})},
      {"TagsCenter", "center", Alt('C')},
      {"TagsComment", "comment", Alt('M')},
      {"TagsHorizontalRule", "hr", Alt('R')},
      {"TagsParagraph", "p", Alt('P')},
      {"TagsColor", "", Alt('I')},
      {"TagsHeadingsH1", "h1", Alt('1')},
      {"TagsHeadingsH2", "h2", Alt('2')},
      {"TagsHeadingsH3", "h3", Alt('3')},
      {"TagsHeadingsH4", "h4", Alt('4')},
      {"TagsHeadingsH5", "h5", Alt('5')},
      {"TagsHeadingsH6", "h6", Alt('6')},
      {"TagsFramesNOFRAMES", "noframes", Alt('N')},
      {"TagsListsOL", "ol", CtrlAlt('O')},
      {"TagsListsUL", "ul", CtrlAlt('U')},
      {"TagsListsLI", "li", CtrlAlt('L')},
      {"TagsEntitiesSpace", "nbsp", ShiftAlt('N')},
      {"TagsEntitiesDoubleQuote", "quot", ShiftAlt(VK_OEM_7)},
      {"TagsEntitiesLessThan", "lt", ShiftAlt(VK_OEM_COMMA)},
      {"TagsEntitiesGreaterThan", "gt", ShiftAlt(VK_OEM_PERIOD)},
      {"TagsEntitiesAmpersand", "amp", ShiftAlt('7')},
      {"TagsEntitiesCopyright", "copy", ShiftAlt('C')},
      {"TagsEntitiesTrademark", "trade", ShiftAlt('T')},
  };
  return Keys;
}

// Gathers the items below Item at all depths, each submenu ahead of its own entries. Item itself
// is not included, and an item without children ends the recursion.
void CollectItems(TTBCustomItem* Item, std::vector<TTBCustomItem*>& Out) {
  for (int I = 0; I < Item->Count(); ++I) {
    Out.push_back(Item->Items(I));
    CollectItems(Item->Items(I), Out);
  }
}

// Every item of the menu has its key, or none; no key is given twice; the texts of the colour and entity commands.
TEST_F(MainFormTags, EveryItemCarriesItsKey) {
  auto* Menu = dynamic_cast<TTBCustomItem*>(Form->FindComponent("TagsMenu"));
  // Catches both a missing component and one of another type, as the cast gives null in either
  // case.
  ASSERT_NE(Menu, nullptr);
  std::vector<TTBCustomItem*> Items;
  CollectItems(Menu, Items);
  // Items without a key belong to the menu too, so there must be more items than keys. This also
  // catches a walk that missed the submenus.
  ASSERT_GT(Items.size(), TagKeys().size());
  std::map<TShortCut, std::string> Seen;
  for (TTBCustomItem* Item : Items) {
    SCOPED_TRACE(Item->Name());
    // Zero stands for no key. An item that is not in TagKeys must have none, so a key added to the
    // menu alone fails here.
    TShortCut Expected = 0;
    for (const TagKey& Key : TagKeys()) {
      if (Item->Name() == Key.Item) {
        Expected = Key.Keys;
      }
    }
    EXPECT_EQ(Item->ShortCut(), Expected) << ShortCutToText(Item->ShortCut());
    if (Expected != 0) {
      // The emplace does not replace an entry that is already there, so on a duplicate Seen still
      // names the first item with that key, and the message shows it.
      EXPECT_TRUE(Seen.emplace(Expected, Item->Name()).second) << "also on " << Seen[Expected];
    }
  }
  // A row of TagKeys whose item name matches nothing in the menu never gets into Seen, so the
  // sizes would differ.
  EXPECT_EQ(Seen.size(), TagKeys().size());
  // In a caption "&" marks the access key and "&&" shows a single ampersand, so the second one
  // reads "Convert <>& to Entities".
  EXPECT_EQ(dynamic_cast<TTBCustomItem*>(Form->FindComponent("TagsColor"))->Caption(), "Insert &Color");
  EXPECT_EQ(dynamic_cast<TTBCustomItem*>(Form->FindComponent("EditorPopupConvertToEntities"))->Caption(),
            "&Convert <>&& to Entities");
}

// Each key pressed in the running window, with the editor focused, runs its command: Alt and Shift+Alt on
// letters, digits and punctuation included.
TEST_F(MainFormTags, KeysPressedInTheWindowRunTheirCommands) {
  for (const TagKey& Key : TagKeys()) {
    if (*Key.Case == '\0') {
      continue;  // the colour dialog has its own test
    }
    SCOPED_TRACE(Key.Item);
    // Finds the expected text by name; the check after it stops on a Case that TagCases does not
    // contain, before the iterator is used.
    const auto Case = std::find_if(TagCases().begin(), TagCases().end(),
                                   [&](const TagCase& C) { return std::string(C.Name) == Key.Case; });
    ASSERT_NE(Case, TagCases().end());
    SetText("\r\n");
    Source()->SetCurrentPosition(TPoint{0, 0});
    // The focus is set anew for every key, because the key press goes to the window and the
    // command needs the editor active.
    Form->SetActiveControl(Edit());
    Harness::RunUntilIdle();
    Word Vk = 0;
    TShiftState Shift;
    // Splits the stored shortcut back into a virtual key and its modifiers, so the keys pressed
    // are exactly those in the table.
    ShortCutToKey(Key.Keys, Vk, Shift);
    Harness::KeyPress(Vk,
                      {.Shift = Shift.Contains(ssShift), .Ctrl = Shift.Contains(ssCtrl), .Alt = Shift.Contains(ssAlt)});
    // The key press has to be worked off before the text is read, or the check would see the line
    // still empty.
    Harness::RunUntilIdle();
    // The document has no XHTML mark, so the HTML text is the one to expect.
    EXPECT_EQ(TextWithCaret(0), Case->Html);
  }
}

}  // namespace
