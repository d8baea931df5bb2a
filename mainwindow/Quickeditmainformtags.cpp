// The Tags menu of the main window: one table of the texts each command inserts, the insertion into the focused
// editor that wraps a selection, the colour value and the conversion of a selection to entities.
#include "mainwindow/Quickeditmainform.h"

#include "core/Fileinfoclass.h"
#include "core/Prgclass.h"
#include "core/Volatileclass.h"

#include "editor/Easyeditsource.h"
#include "editor/Easystrings.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/TextCase.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The editor's key commands an insertion runs, and its deletion of the character before the caret.
constexpr Byte KEY_NEW_LINE = 16;
constexpr Byte KEY_TAB = 18;
// This code goes to DeleteStr, whereas the two above go to ProcessKey; the two sets are not
// interchangeable.
constexpr Byte DELETE_CHAR_BEFORE = 2;

// One command of the Tags menu: what it inserts in an XHTML document and in any other.
struct TTagRow {
  const char* Command;  // the menu item's name; its handler is the name followed by "Click"
  // The start text goes before the caret or the selection and the end text after it, so the caret
  // ends up between them.
  const char* XhtmlStart;
  const char* XhtmlEnd;
  int XhtmlFlags;
  // This half also serves when there is no current document.
  const char* HtmlStart;
  const char* HtmlEnd;
  int HtmlFlags;
};

// Both halves get the same texts and differ only in their flags. Name must be a string literal,
// since the tag is built by joining adjacent literals: "b" gives "<b>" and "</b>".
#define ZUBQ_PAIR(Command, Name) \
  { Command, "<" Name ">", "</" Name ">", 2, "<" Name ">", "</" Name ">", 0 }
// For texts that are the same in both kinds of document, flags included.
#define ZUBQ_SAME(Command, Start, End, Flags) \
  { Command, Start, End, Flags, Start, End, Flags }
// Joins the pieces into one declaration at compile time, with the root element, the public
// identifier and the address each in its place, so the arguments must be literals or macros that
// expand to them.
#define ZUBQ_DOCTYPE(Command, Root, Public, Host, Path) \
  ZUBQ_SAME(Command, "<!DOCTYPE " Root " PUBLIC \"" Public "\" \"" Host Path "\">", "", 3)
// It may stand after ZUBQ_DOCTYPE because a macro is expanded where it is used, in the table
// below.
#define ZUBQ_W3C "http://www.w3.org"
#define ZUBQ_WAP "http://www.wapforum.org"

// A row is found by its Command, the first match winning, so names must be unique and spelled
// exactly as in the handlers at the end. Rows that break off inside an attribute leave the caret
// between its quotes: TagsA inserts <a href=""></a> with the caret ready for the address.
constexpr TTagRow TagRows[] = {
    ZUBQ_PAIR("TagsBold", "b"),
    ZUBQ_PAIR("TagsItalic", "i"),
    ZUBQ_PAIR("TagsUnderline", "u"),
    ZUBQ_PAIR("TagsBlockquote", "blockquote"),
    ZUBQ_PAIR("TagsCenter", "center"),
    ZUBQ_PAIR("TagsParagraph", "p"),
    ZUBQ_PAIR("TagsHeadingsH1", "h1"),
    ZUBQ_PAIR("TagsHeadingsH2", "h2"),
    ZUBQ_PAIR("TagsHeadingsH3", "h3"),
    ZUBQ_PAIR("TagsHeadingsH4", "h4"),
    ZUBQ_PAIR("TagsHeadingsH5", "h5"),
    ZUBQ_PAIR("TagsHeadingsH6", "h6"),
    ZUBQ_PAIR("TagsTablesTABLE", "table"),
    ZUBQ_PAIR("TagsTablesTR", "tr"),
    ZUBQ_PAIR("TagsTablesTH", "th"),
    ZUBQ_PAIR("TagsTablesTD", "td"),
    ZUBQ_PAIR("TagsTablesCAPTION", "caption"),
    ZUBQ_PAIR("TagsTablesTHEAD", "thead"),
    ZUBQ_PAIR("TagsTablesTBODY", "tbody"),
    ZUBQ_PAIR("TagsTablesTFOOT", "tfoot"),
    ZUBQ_PAIR("TagsFormsSELECT", "select"),
    ZUBQ_PAIR("TagsFormsOPTION", "option"),
    ZUBQ_PAIR("TagsFormsTEXTAREA", "textarea"),
    ZUBQ_PAIR("TagsFramesFRAMESET", "frameset"),
    ZUBQ_PAIR("TagsFramesIFRAME", "iframe"),
    ZUBQ_PAIR("TagsFramesNOFRAMES", "noframes"),
    ZUBQ_PAIR("TagsListsOL", "ol"),
    ZUBQ_PAIR("TagsListsUL", "ul"),
    ZUBQ_PAIR("TagsListsLI", "li"),
    ZUBQ_PAIR("TagsListsDD", "dd"),
    ZUBQ_PAIR("TagsListsDT", "dt"),
    ZUBQ_PAIR("TagsListsMENU", "menu"),
    ZUBQ_PAIR("TagsTextACRONYM", "acronym"),
    ZUBQ_PAIR("TagsTextBIG", "big"),
    ZUBQ_PAIR("TagsTextBLINK", "blink"),
    ZUBQ_PAIR("TagsTextCITE", "cite"),
    ZUBQ_PAIR("TagsTextCODE", "code"),
    ZUBQ_PAIR("TagsTextDEL", "del"),
    ZUBQ_PAIR("TagsTextDFN", "dfn"),
    ZUBQ_PAIR("TagsTextEM", "em"),
    ZUBQ_PAIR("TagsTextINS", "ins"),
    ZUBQ_PAIR("TagsTextKBD", "kbd"),
    ZUBQ_PAIR("TagsTextQ", "q"),
    ZUBQ_PAIR("TagsTextS", "s"),
    ZUBQ_PAIR("TagsTextSAMP", "samp"),
    ZUBQ_PAIR("TagsTextSMALL", "small"),
    ZUBQ_PAIR("TagsTextSTRIKE", "strike"),
    ZUBQ_PAIR("TagsTextSTRONG", "strong"),
    ZUBQ_PAIR("TagsTextSUB", "sub"),
    ZUBQ_PAIR("TagsTextSUP", "sup"),
    ZUBQ_PAIR("TagsTextTT", "tt"),
    ZUBQ_PAIR("TagsTextVAR", "var"),
    ZUBQ_PAIR("TagsMediaAPPLET", "applet"),
    ZUBQ_PAIR("TagsMediaEMBED", "embed"),
    ZUBQ_PAIR("TagsMediaOBJECT", "object"),
    {"TagsA", "<a href=\"", "\"></a>", 2, "<a href=\"", "\"></a>", 0},
    {"TagsFormsFORM", "<form action=\"", "\"></form>", 2, "<form action=\"", "\"></form>", 0},
    {"TagsFormsINPUT", "<input type=\"", "\"></input>", 2, "<input type=\"", "\"></input>", 0},
    {"TagsTextFONT", "<font ", "></font>", 2, "<font ", "></font>", 0},
    {"TagsBreak", "<br />", "", 2, "<br>", "", 0},
    {"TagsBreakAndNewline", "<br />", "", 3, "<br>", "", 1},
    {"TagsHorizontalRule", "<hr />", "", 2, "<hr>", "", 0},
    {"TagsFramesFRAME", "<frame src=\"", "\" />", 2, "<frame src=\"", "\">", 0},
    {"TagsMediaBGSOUND", "<bgsound src=\"", "\" />", 2, "<bgsound src=\"", "\">", 0},
    {"TagsMediaIMG", "<img src=\"", "\" alt=\"\" />", 2, "<img src=\"", "\" alt=\"\">", 0},
    {"TagsMetaDescription", "<meta name=\"description\" content=\"", "\" />", 3,
     "<meta name=\"description\" content=\"", "\">", 1},
    {"TagsMetaKeywords", "<meta name=\"keywords\" content=\"", "\" />", 3, "<meta name=\"keywords\" content=\"", "\">",
     1},
    {"TagsMetaAuthor", "<meta name=\"author\" content=\"", "\" />", 3, "<meta name=\"author\" content=\"", "\">", 1},
    {"TagsMetaCopyright", "<meta name=\"copyright\" content=\"", "\" />", 3, "<meta name=\"copyright\" content=\"",
     "\">", 1},
    {"TagsMetaRSACiRating", "<meta http-equiv=\"PICS-Label\" content='", "' />", 3,
     "<meta http-equiv=\"PICS-Label\" content='", "'>", 1},
    {"TagsMetaCSS1", "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\" />", "", 3,
     "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">", "", 1},
    {"TagsMetaCSS2", "<meta http-equiv=\"Content-Style-Type\" content=\"text/css2\" />", "", 3,
     "<meta http-equiv=\"Content-Style-Type\" content=\"text/css2\">", "", 1},
    ZUBQ_SAME("TagsStartTag", "<", ">", 0),
    ZUBQ_SAME("TagsEndTag", "</", ">", 0),
    ZUBQ_SAME("TagsComment", "<!-- ", " -->", 0),
    ZUBQ_SAME("TagsEntitiesSpace", "&nbsp;", "", 2),
    ZUBQ_SAME("TagsEntitiesDoubleQuote", "&quot;", "", 2),
    ZUBQ_SAME("TagsEntitiesLessThan", "&lt;", "", 2),
    ZUBQ_SAME("TagsEntitiesGreaterThan", "&gt;", "", 2),
    ZUBQ_SAME("TagsEntitiesAmpersand", "&amp;", "", 2),
    ZUBQ_SAME("TagsEntitiesCopyright", "&copy;", "", 2),
    ZUBQ_SAME("TagsEntitiesTrademark", "&trade;", "", 2),
    ZUBQ_DOCTYPE("TagsHTML401Strict", "HTML", "-//W3C//DTD HTML 4.01//EN", ZUBQ_W3C, "/TR/html4/strict.dtd"),
    ZUBQ_DOCTYPE("TagsHTML401Transitional", "HTML", "-//W3C//DTD HTML 4.01 Transitional//EN", ZUBQ_W3C,
                 "/TR/html4/loose.dtd"),
    ZUBQ_DOCTYPE("TagsHTML401Frameset", "HTML", "-//W3C//DTD HTML 4.01 Frameset//EN", ZUBQ_W3C,
                 "/TR/html4/frameset.dtd"),
    ZUBQ_DOCTYPE("TagsXHTML10Strict", "html", "-//W3C//DTD XHTML 1.0 Strict//EN", ZUBQ_W3C,
                 "/TR/xhtml1/DTD/xhtml1-strict.dtd"),
    ZUBQ_DOCTYPE("TagsXHTML10Transitional", "html", "-//W3C//DTD XHTML 1.0 Transitional//EN", ZUBQ_W3C,
                 "/TR/xhtml1/DTD/xhtml1-transitional.dtd"),
    ZUBQ_DOCTYPE("TagsXHTML10Frameset", "html", "-//W3C//DTD XHTML 1.0 Frameset//EN", ZUBQ_W3C,
                 "/TR/xhtml1/DTD/xhtml1-frameset.dtd"),
    ZUBQ_DOCTYPE("XHTML111", "html", "-//W3C//DTD XHTML 1.1//EN", ZUBQ_W3C, "/TR/xhtml11/DTD/xhtml11.dtd"),
    ZUBQ_SAME("TagsXMLDeclaration", "<?xml version=\"1.0\"?>", "", 3),
    ZUBQ_DOCTYPE("TagsWMLPrologue", "wml", "-//WAPFORUM//DTD WML 1.2//EN", ZUBQ_WAP, "/DTD/wml_1.2.xml"),
};

#undef ZUBQ_PAIR
#undef ZUBQ_SAME
#undef ZUBQ_DOCTYPE
#undef ZUBQ_W3C
#undef ZUBQ_WAP

bool StartsWithNoCase(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) {
    return false;
  }
  for (std::size_t I = 0; I < Prefix.size(); ++I) {
    // The casts to unsigned char are needed because tolower is undefined for negative values,
    // which bytes above 127 become where char is signed.
    if (std::tolower(static_cast<unsigned char>(Text[I])) != std::tolower(static_cast<unsigned char>(Prefix[I]))) {
      return false;
    }
  }
  return true;
}

bool ContainsNoCase(std::string_view Text, std::string_view Part) {
  // The bound is written as a sum because the sizes are unsigned: subtracting a longer Part from a
  // shorter Text would wrap to a huge number. A Text of 2 characters and a Part of 5 end the loop
  // at once.
  for (std::size_t I = 0; I + Part.size() <= Text.size(); ++I) {
    if (StartsWithNoCase(Text.substr(I), Part)) {
      return true;
    }
  }
  return false;
}

// Changes the letters a to z alone; the bytes of accented or multibyte characters stay as they
// are.
void UpperCaseLetters(std::string& Text) {
  for (char& C : Text) {
    if (C >= 'a' && C <= 'z') {
      C = static_cast<char>(C - 'a' + 'A');
    }
  }
}

// The focused control of the window when it is an editor.
TCustomEasyEdit* FocusedEditor(TZUBQEForm& Form) {
  TWinControl* Control = Form.ActiveControl();
  // The class name is compared exactly, so an editor of a derived class is not accepted. On null,
  // InsertTag inserts nothing.
  return Control && Control->ClassName() == "TEasyEdit" ? dynamic_cast<TCustomEasyEdit*>(Control) : nullptr;
}

// Inserts the text at the caret as typed: ordinary characters go into the text, a carriage return (with a line
// feed after it) breaks the line with the editor's auto indent, a tab is the tab key and a backspace deletes the
// character before the caret.
void InsertKeys(TCustomEasyEdit& Editor, const std::string& Text) {
  TCustomEasyEditSource* Source = Editor.GetEditSource();
  std::size_t I = 0;
  while (I < Text.size()) {
    const char C = Text[I];
    if (C == '\r') {
      Editor.ProcessKey(KEY_NEW_LINE);
      // A carriage return and its line feed count as one break; without the double step the line
      // feed would be inserted as text.
      I += (I + 1 < Text.size() && Text[I + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (C == '\t') {
      Editor.ProcessKey(KEY_TAB);
      ++I;
      continue;
    }
    if (C == '\b') {
      Editor.DeleteStr(DELETE_CHAR_BEFORE);
      ++I;
      continue;
    }
    // The run reaches to the next special character or the end of the text. It holds at least the
    // character at I, which is none of the three, so the loop always advances.
    const std::size_t End = Text.find_first_of("\r\t\b", I);
    const std::string Run = Text.substr(I, End == std::string::npos ? std::string::npos : End - I);
    // The position is read before the insertion, because the caret is then set from it by the
    // length of the run: from character 4, inserting "<b>" leads to character 7. GetRealPos turns
    // that character index into the column JumpTo expects.
    const TPoint Char = Source->GetCharacterPos();
    Source->InsertString(Run);
    const int Line = Source->CurrentPosition.Y;
    Source->JumpTo(Source->GetRealPos(Line, Char.X + static_cast<int>(Run.size())), Line);
    I += Run.size();
  }
}

// Inserts the text at the caret as it is (tabs and line breaks included) and leaves it selected.
void PasteSelected(TCustomEasyEdit& Editor, const std::string& Text) {
  TEasyStrings Lines;
  Lines.SetTextBuffer(Text.data(), Text.size());
  // A text that ends in a line break gets an empty last line, so that its final break is pasted
  // too and not lost with the split into lines.
  if (!Text.empty() && (Text.back() == '\r' || Text.back() == '\n')) {
    Lines.Add(std::string());
  }
  Editor.PasteStrings(&Lines, slStream);
}

// Whether the caret lies in the (ordered) stream selection, its two ends included.
bool CaretInside(const TPoint& Caret, const TRect& Sel) {
  if (Caret.Y < Sel.Top || Caret.Y > Sel.Bottom) {
    return false;
  }
  if (Caret.Y > Sel.Top && Caret.Y < Sel.Bottom) {
    return true;
  }
  const bool AfterStart = Caret.Y > Sel.Top || Caret.X >= Sel.Left;
  const bool BeforeEnd = Caret.Y < Sel.Bottom || Caret.X <= Sel.Right;
  return AfterStart && BeforeEnd;
}

// The selection with its start before its end.
TRect Ordered(TRect R) {
  if (R.Top > R.Bottom || (R.Top == R.Bottom && R.Left > R.Right)) {
    std::swap(R.Left, R.Right);
    std::swap(R.Top, R.Bottom);
  }
  return R;
}

}  // namespace

// Decides by the document's text, not by its file name. The doctype must begin its line without
// blanks before it and name XHTML on that same line; a null text gives false.
bool IsXhtmlText(TCustomEasyEditSource* Text) {
  if (Text == nullptr) {
    return false;
  }
  TEasyStrings* Lines = Text->Strings();
  // Two lines are examined, so a doctype is still found when an XML declaration takes the first
  // line.
  for (int I = 0; I < 2 && I < Lines->Count(); ++I) {
    const std::string Line = Lines->Get(I);
    if (StartsWithNoCase(Line, "<!doctype") && ContainsNoCase(Line, "xhtml")) {
      return true;
    }
  }
  return false;
}

bool TZUBQEForm::CurrentDocumentIsXhtml() {
  fileinfoclass* Document = GetCurrentFile();
  return Document && IsXhtmlText(Document->text);
}

// Inserts into the focused editor, either around a stream selection or at the caret. It prepares
// the texts, switches the editor to settings under which inserted keys act predictably, inserts,
// and puts the settings back. With no editor focused it returns INSERT_DONE without inserting; a
// read-only text is reported and returns INSERT_READ_ONLY.
int TZUBQEForm::InsertTag(const char* StartText, const char* EndText, int Flags) {
  std::string Start = StartText ? StartText : "";
  std::string End = EndText ? EndText : "";
  // The option changes the whole of both texts, attribute values included, so a text whose case
  // matters must come with INSERT_KEEP_CASE.
  if ((Flags & INSERT_KEEP_CASE) == 0 && prg && prg->editorOptions &&
      prg->editorOptions->flags.has(EOF40::UpperCaseTags)) {
    UpperCaseLetters(Start);
    UpperCaseLetters(End);
  }
  TCustomEasyEdit* Editor = FocusedEditor(*this);
  if (Editor == nullptr) {
    return INSERT_DONE;
  }
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  if (Source->ReadOnly()) {
    (void)ShowMessageBox(StrStore("Document is read only. Cannot insert text."), StrStore("Quillon: Read Only"),
                         MSG_ERROR);
    return INSERT_READ_ONLY;
  }
  // A document already in UTF-8 takes the texts as they come.
  if (!Source->Utf8()) {
    // UTF-8 texts (an inserter's items) go into a code page document in its code page, each character it lacks
    // as a character reference.
    for (std::string* Text : {&Start, &End}) {
      if (ResolveTextEncoding(*Text, TTextEncoding::Detect) == TTextEncoding::Utf8) {
        *Text = Utf8ToAnsiWithReferences(*Text);
      }
    }
  }
  // No path returns between here and the restoring lines at the end. An early return added in
  // between would leave the undo lock and the temporary options in force.
  Source->LockUndo();
  const TEasyEditorOptions EditorOptions = Editor->Options();
  // Only a text without an end part replaces the selected block, and only if the user's options
  // let typing do so; with an end part the selection is kept for wrapping. The test comes before
  // the options are changed below, since those switch overwriting off.
  if (End.empty() && Editor->SelType != slNone && EditorOptions.Contains(eoOverwriteBlocks) &&
      !EditorOptions.Contains(eoPersistentBlocks)) {
    Editor->DeleteBlock();  // typing over the block
  }
  const bool Overwrite = Editor->GetOverwrite();
  // Insert mode is forced, as overwrite mode would let the inserted characters replace the text
  // after the caret.
  Editor->SetOverwrite(false);
  TEasyEditorOptions Working = EditorOptions;
  // The block has to outlast the insertions: keys typed now must neither drop the selection nor
  // replace it.
  Working.Include(eoPersistentBlocks);
  Working.Exclude(eoOverwriteBlocks);
  Editor->SetOptions(Working);
  const TEasySourceOptions SourceOptions = Source->Options();
  // These settings govern the new line, tab and backspace keys that InsertKeys sends, making the
  // result independent of the user's own choices.
  TEasySourceOptions Typing = SourceOptions;
  Typing.Include(srAutoIndent);
  Typing.Include(srBackUnindents);
  Typing.Include(srLeaveTrailSpaces);
  Source->SetOptions(Typing);

  // Caret and selection are read only now, because DeleteBlock above may have changed both.
  const TPoint Caret = Editor->GetCurrentPosition();
  const TEasySelType SelType = Editor->SelType;
  const TRect Sel = Ordered(Editor->SelRect);
  // Wrapping needs a non-empty stream selection with the caret in or at the edge of it. A
  // persistent block elsewhere in the text is left alone, and the insertion goes to the caret.
  const bool Wrap = SelType == slStream && !End.empty() && (Sel.Top != Sel.Bottom || Sel.Left != Sel.Right) &&
                    CaretInside(Caret, Sel);
  if (Wrap) {
    // The end text goes after the selection and the start text before it; the selected text itself is never
    // taken out and put back, so it stays exactly as it was (tabs, blanks and line breaks) whatever its size.
    Source->SetCurrentPosition(TPoint{Sel.Left, Sel.Top});
    // Character indexes are noted beside the columns because the start text moves the end of a
    // selection on the same line; the new column is computed from them afterwards.
    const int StartChar = Source->GetCharacterPos().X;
    Source->SetCurrentPosition(TPoint{Sel.Right, Sel.Bottom});
    const int EndChar = Source->GetCharacterPos().X;
    // The end text goes in first: it lies after the start of the selection, so Sel.Left and
    // Sel.Top remain valid for the second insertion.
    InsertKeys(*Editor, End);
    Source->SetCurrentPosition(TPoint{Sel.Left, Sel.Top});
    InsertKeys(*Editor, Start);
    const TPoint Between = Source->CurrentPosition;
    // Characters by which the start text moved the rest of its line. If that text holds a line
    // break, the value can be negative, and the sum below still holds.
    const int Shift = Source->GetCharacterPos().X - StartChar;
    // The end moves down by as many lines as the start text added.
    const int EndLine = Sel.Bottom + (Between.Y - Sel.Top);
    // The shift applies only when the selection lies on one line. With "abc" at characters 4 to 7
    // and "<b>" as start text, Shift is 3 and the end moves from 7 to 10; in a longer selection
    // the last line keeps its own character index.
    const int EndX = Source->GetRealPos(EndLine, Sel.Top == Sel.Bottom ? EndChar + Shift : EndChar);
    Source->SetCurrentPosition(TPoint{EndX, EndLine});
    // Selects the original text again, without the tags, so a further command can wrap it once
    // more.
    Editor->SetSelection(Rect(Between.X, Between.Y, EndX, EndLine), SelType);
  } else {
    InsertKeys(*Editor, Start);
    // The caret returns here after the end text, between the two, ready for typing.
    const TPoint Between = Source->CurrentPosition;
    InsertKeys(*Editor, End);
    Source->SetCurrentPosition(Between);
    // The line is broken only when no end text follows; otherwise the break would fall between the
    // two texts.
    if ((Flags & INSERT_NEW_LINE) != 0 && End.empty()) {
      Editor->ProcessKey(KEY_NEW_LINE);
    }
  }
  Source->UnlockUndo();
  // The saved options and overwrite mode are put back, so the user's settings are the same after
  // the command as before it.
  Source->SetOptions(SourceOptions);
  Editor->SetOptions(EditorOptions);
  Editor->SetOverwrite(Overwrite);
  return INSERT_DONE;
}

// Searches the table for the name and inserts the matching half of its row. Command must not be
// null, as a string_view is built from it. An unknown name inserts nothing and still returns
// INSERT_DONE, as does a call during shutdown.
int TZUBQEForm::InsertTagsCommand(const char* Command) {
  if (!prg || !prg->volatileState || prg->volatileState->shuttingDown != 0) {
    return INSERT_DONE;
  }
  for (const TTagRow& Row : TagRows) {
    if (std::string_view(Row.Command) != Command) {
      continue;
    }
    // The recursion is one level deep, because the declaration's own name does not meet this test.
    if (std::string_view(Command) == "TagsWMLPrologue") {
      // The XML declaration comes first, on its own line.
      const int Result = InsertTagsCommand("TagsXMLDeclaration");
      // If the declaration was refused, as in a read-only document, the prologue is not tried, so
      // the message appears once.
      if (Result != INSERT_DONE) {
        return Result;
      }
    }
    return CurrentDocumentIsXhtml() ? InsertTag(Row.XhtmlStart, Row.XhtmlEnd, Row.XhtmlFlags)
                                    : InsertTag(Row.HtmlStart, Row.HtmlEnd, Row.HtmlFlags);
  }
  return INSERT_DONE;
}

void TZUBQEForm::TagsColorClick(TObject*) {
  if (!prg || !prg->volatileState || prg->volatileState->shuttingDown != 0) {
    return;
  }
  // The dialog is made on first use, owned by the form, and kept, so it opens next time with the
  // colour last chosen.
  if (TagColorDialog == nullptr) {
    TagColorDialog = new TColorDialog(this);
    TagColorDialog->Options.Include(cdFullOpen);
    TagColorDialog->Options.Include(cdAnyColor);
  }
  if (!TagColorDialog->Execute()) {
    return;
  }
  const unsigned Color = static_cast<unsigned>(TagColorDialog->Color);
  // Holds exactly the number sign, six hexadecimal digits and the terminating null.
  char Text[8] = {};
  // The colour value keeps red in its lowest byte and blue in the third, the reverse of the
  // written order: 0x0080FF gives "#ff8000".
  std::snprintf(Text, sizeof(Text), "#%.2x%.2x%.2x", Color & 0xFFu, (Color >> 8) & 0xFFu, (Color >> 16) & 0xFFu);
  (void)InsertTag(Text, "", 0);
}

// Works on the current editor, focused or not, unlike the tag commands. A read-only editor or an
// empty selection is passed over without a message.
void TZUBQEForm::EditorPopupConvertToEntitiesClick(TObject*) {
  TEasyEdit* Editor = CurrentEditor;
  if (!Editor || Editor->GetReadOnly()) {
    return;
  }
  const std::string Selected = Editor->GetSelText();
  if (Selected.empty()) {
    return;
  }
  std::string Converted;
  // Reserves a quarter more than the selection, which spares repeated growth; a text with many
  // special characters still grows beyond it.
  Converted.reserve(Selected.size() + Selected.size() / 4);
  // A single pass over the original text keeps the ampersands of new entities from being converted
  // again: "a<b & c" becomes "a&lt;b &amp; c". An entity already in the selection is converted as
  // well, so "&lt;" turns into "&amp;lt;".
  for (char C : Selected) {
    switch (C) {
      case '&': Converted += "&amp;"; break;
      case '<': Converted += "&lt;"; break;
      case '>': Converted += "&gt;"; break;
      default: Converted += C; break;
    }
  }
  TCustomEasyEditSource* Source = Editor->GetEditSource();
  Source->LockUndo();
  // The old text must be gone before the paste, which then goes in where the selection was and
  // selects the result.
  Editor->DeleteBlock();
  PasteSelected(*Editor, Converted);
  Source->UnlockUndo();
}

// ---- The Tags menu's handlers: each inserts its row of the table ----------------------------------------------

#define ZUBQ_TAG_HANDLER(Command) \
  void TZUBQEForm::Command##Click(TObject*) { (void)InsertTagsCommand(#Command); }
// The macro uses its argument twice, as part of the method's name and as the text to look up:
// TagsBold defines TagsBoldClick, which asks for "TagsBold". A new command needs a line here and a
// row of the same spelling in TagRows; without the row its handler does nothing and reports
// nothing.
ZUBQ_TAG_HANDLER(TagsStartTag)
ZUBQ_TAG_HANDLER(TagsEndTag)
ZUBQ_TAG_HANDLER(TagsBold)
ZUBQ_TAG_HANDLER(TagsItalic)
ZUBQ_TAG_HANDLER(TagsUnderline)
ZUBQ_TAG_HANDLER(TagsA)
ZUBQ_TAG_HANDLER(TagsBlockquote)
ZUBQ_TAG_HANDLER(TagsBreak)
ZUBQ_TAG_HANDLER(TagsBreakAndNewline)
ZUBQ_TAG_HANDLER(TagsCenter)
ZUBQ_TAG_HANDLER(TagsComment)
ZUBQ_TAG_HANDLER(TagsHorizontalRule)
ZUBQ_TAG_HANDLER(TagsParagraph)
ZUBQ_TAG_HANDLER(TagsHTML401Strict)
ZUBQ_TAG_HANDLER(TagsHTML401Transitional)
ZUBQ_TAG_HANDLER(TagsHTML401Frameset)
ZUBQ_TAG_HANDLER(TagsXHTML10Strict)
ZUBQ_TAG_HANDLER(TagsXHTML10Transitional)
ZUBQ_TAG_HANDLER(TagsXHTML10Frameset)
ZUBQ_TAG_HANDLER(XHTML111)
ZUBQ_TAG_HANDLER(TagsXMLDeclaration)
ZUBQ_TAG_HANDLER(TagsWMLPrologue)
ZUBQ_TAG_HANDLER(TagsEntitiesAmpersand)
ZUBQ_TAG_HANDLER(TagsEntitiesCopyright)
ZUBQ_TAG_HANDLER(TagsEntitiesDoubleQuote)
ZUBQ_TAG_HANDLER(TagsEntitiesGreaterThan)
ZUBQ_TAG_HANDLER(TagsEntitiesLessThan)
ZUBQ_TAG_HANDLER(TagsEntitiesSpace)
ZUBQ_TAG_HANDLER(TagsEntitiesTrademark)
ZUBQ_TAG_HANDLER(TagsFormsFORM)
ZUBQ_TAG_HANDLER(TagsFormsINPUT)
ZUBQ_TAG_HANDLER(TagsFormsOPTION)
ZUBQ_TAG_HANDLER(TagsFormsSELECT)
ZUBQ_TAG_HANDLER(TagsFormsTEXTAREA)
ZUBQ_TAG_HANDLER(TagsFramesFRAMESET)
ZUBQ_TAG_HANDLER(TagsFramesFRAME)
ZUBQ_TAG_HANDLER(TagsFramesIFRAME)
ZUBQ_TAG_HANDLER(TagsFramesNOFRAMES)
ZUBQ_TAG_HANDLER(TagsHeadingsH1)
ZUBQ_TAG_HANDLER(TagsHeadingsH2)
ZUBQ_TAG_HANDLER(TagsHeadingsH3)
ZUBQ_TAG_HANDLER(TagsHeadingsH4)
ZUBQ_TAG_HANDLER(TagsHeadingsH5)
ZUBQ_TAG_HANDLER(TagsHeadingsH6)
ZUBQ_TAG_HANDLER(TagsListsOL)
ZUBQ_TAG_HANDLER(TagsListsUL)
ZUBQ_TAG_HANDLER(TagsListsLI)
ZUBQ_TAG_HANDLER(TagsListsDD)
ZUBQ_TAG_HANDLER(TagsListsDT)
ZUBQ_TAG_HANDLER(TagsListsMENU)
ZUBQ_TAG_HANDLER(TagsMediaAPPLET)
ZUBQ_TAG_HANDLER(TagsMediaBGSOUND)
ZUBQ_TAG_HANDLER(TagsMediaEMBED)
ZUBQ_TAG_HANDLER(TagsMediaIMG)
ZUBQ_TAG_HANDLER(TagsMediaOBJECT)
ZUBQ_TAG_HANDLER(TagsMetaAuthor)
ZUBQ_TAG_HANDLER(TagsMetaCopyright)
ZUBQ_TAG_HANDLER(TagsMetaCSS1)
ZUBQ_TAG_HANDLER(TagsMetaCSS2)
ZUBQ_TAG_HANDLER(TagsMetaDescription)
ZUBQ_TAG_HANDLER(TagsMetaKeywords)
ZUBQ_TAG_HANDLER(TagsMetaRSACiRating)
ZUBQ_TAG_HANDLER(TagsTablesTABLE)
ZUBQ_TAG_HANDLER(TagsTablesTR)
ZUBQ_TAG_HANDLER(TagsTablesTH)
ZUBQ_TAG_HANDLER(TagsTablesTD)
ZUBQ_TAG_HANDLER(TagsTablesCAPTION)
ZUBQ_TAG_HANDLER(TagsTablesTHEAD)
ZUBQ_TAG_HANDLER(TagsTablesTBODY)
ZUBQ_TAG_HANDLER(TagsTablesTFOOT)
ZUBQ_TAG_HANDLER(TagsTextACRONYM)
ZUBQ_TAG_HANDLER(TagsTextBIG)
ZUBQ_TAG_HANDLER(TagsTextBLINK)
ZUBQ_TAG_HANDLER(TagsTextCITE)
ZUBQ_TAG_HANDLER(TagsTextCODE)
ZUBQ_TAG_HANDLER(TagsTextDEL)
ZUBQ_TAG_HANDLER(TagsTextDFN)
ZUBQ_TAG_HANDLER(TagsTextEM)
ZUBQ_TAG_HANDLER(TagsTextFONT)
ZUBQ_TAG_HANDLER(TagsTextINS)
ZUBQ_TAG_HANDLER(TagsTextKBD)
ZUBQ_TAG_HANDLER(TagsTextQ)
ZUBQ_TAG_HANDLER(TagsTextS)
ZUBQ_TAG_HANDLER(TagsTextSAMP)
ZUBQ_TAG_HANDLER(TagsTextSMALL)
ZUBQ_TAG_HANDLER(TagsTextSTRIKE)
ZUBQ_TAG_HANDLER(TagsTextSTRONG)
ZUBQ_TAG_HANDLER(TagsTextSUB)
ZUBQ_TAG_HANDLER(TagsTextSUP)
ZUBQ_TAG_HANDLER(TagsTextTT)
ZUBQ_TAG_HANDLER(TagsTextVAR)
#undef ZUBQ_TAG_HANDLER
