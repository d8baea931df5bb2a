// The editor's memo-style interface: offsets and positions, selected text, the edit-control messages and the
// formatted export through an exporter of the test's own.
#include "tests/editor/EditorInputSupport.h"

#include "editor/Easyeditmessages.h"
#include "editor/Easyexport.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/win/Messages.h"

namespace {

using PublicOps = EditorInputTest;

// Offsets count a line break as two characters, CR and LF, though SetText here takes a bare \n. So
// "abc" holds 0 to 2, its break 3 and 4, "defg" 5 to 8, and the whole text is 3 + 2 + 4 + 2 + 2 =
// 13 long.
TEST_F(PublicOps, OffsetsAndPositions) {
  SetText("abc\ndefg\nhi");
  Caret(2, 1);
  EXPECT_EQ(Edit->GetSelStart(), 7) << "3 characters and a line break before (2, 1)";
  // Offset 4 is the LF of the first break. No caret position lies there, so the caret goes on to
  // (0, 1), whose own offset is 5.
  Edit->SetSelStart(4);
  EXPECT_TRUE(SamePoint(Pos(), 0, 1)) << "an offset between CR and LF gives the next line's start";
  Edit->SetSelStart(3);
  EXPECT_TRUE(SamePoint(Pos(), 3, 0));
  EXPECT_EQ(Edit->GetTextLen(), 13);
  // The length counts from the start at offset 3 and includes both break characters: CR, LF, d, e,
  // f.
  Edit->SetSelLength(5);
  EXPECT_EQ(Edit->GetSelText(), "\r\ndef");
  EXPECT_EQ(Edit->GetSelLength(), 5);
  SetText("");
  EXPECT_EQ(Edit->GetTextLen(), 0);
  SetText("abc");
  EXPECT_EQ(Edit->GetTextLen(), 3);
}

TEST_F(PublicOps, SelectedTextReplacesAndEndsSelected) {
  SetText("one two");
  Caret(4, 0);
  // Nothing is selected, so the text goes in at the caret without replacing anything, and
  // afterwards the inserted text is itself the selection.
  Edit->SetSelText("new\r\n");
  EXPECT_EQ(Text(), "one new\ntwo");
  EXPECT_TRUE(SamePoint(Pos(), 0, 1)) << "text ending in a line break leaves the caret at the next line's start";
  EXPECT_EQ(Edit->GetSelText(), "new\r\n");
  SetText("one two");
  // A stream's right column is exclusive, so 0 to 3 covers just "one".
  Edit->SetSelection(Rect(0, 0, 3, 0), slStream);
  Edit->SetSelText("1");
  EXPECT_EQ(Text(), "1 two");
  EXPECT_EQ(Edit->GetSelText(), "1");
  EXPECT_TRUE(Edit->GetCanUndo());
  // A single Undo brings back "one two", so removing the old selection and inserting the new text
  // count as one step. The modified flag stays set afterwards.
  Edit->Undo();
  EXPECT_EQ(Text(), "one two");
  EXPECT_TRUE(Edit->GetModified());
  Edit->ClearUndo();
  EXPECT_FALSE(Edit->GetCanUndo());
}

// Whether the selection holds text, asked without putting it together, answers as its length does: a selection over
// two lines holds at least their line break.
TEST_F(PublicOps, HasSelectedTextAnswersAsTheSelectedLength) {
  SetText("abc\ndefg\nhi");
  struct TCase {
    const char* Name;
    TRect Selection;
    TEasySelType Kind;
    bool Has;
  };
  // Rect takes left, top, right, bottom. Equal columns mean an empty stream but a block one column
  // wide, since a block includes its right column. A block beyond the line's end still has text,
  // because it is padded with blanks.
  const TCase Cases[] = {
      {"nothing selected", Rect(0, 0, 0, 0), slNone, false},
      {"an empty stream", Rect(2, 1, 2, 1), slStream, false},
      {"a word", Rect(1, 0, 3, 0), slStream, true},
      {"a line's end to the next line's start", Rect(3, 0, 0, 1), slStream, true},
      {"lines whole", Rect(0, 0, 2, 2), slStream, true},
      {"a block of no width over two lines", Rect(1, 0, 1, 1), slBlock, true},
      {"a block past a line's end", Rect(5, 0, 7, 0), slBlock, true},
  };
  for (const TCase& C : Cases) {
    Edit->SetSelection(C.Selection, C.Kind);
    // The quick answer is compared with the measured length first, then with the expected value,
    // so a failure shows whether the two methods disagree or both are off.
    EXPECT_EQ(Edit->HasSelectedText(), Edit->GetSelLength() > 0) << C.Name;
    EXPECT_EQ(Edit->HasSelectedText(), C.Has) << C.Name;
  }
}

// Goes through the window handle, so each message takes the route a foreign caller's would, and
// returns only when the message has been handled.
LRESULT Send(TCustomEasyEdit* E, UINT Msg, WPARAM W, LPARAM L) { return SendMessage(E->Handle(), Msg, W, L); }

TEST_F(PublicOps, TheEditControlMessages) {
  SetText("abc\ndefg\nhi");
  EXPECT_EQ(Send(Edit, EM_GETSEL, 0, 0), 0);
  // EM_SETSEL answers with the number of characters selected: 13 here for the whole text, and 2
  // for the range 5 to 7 below.
  EXPECT_EQ(Send(Edit, EM_SETSEL, 0, static_cast<LPARAM>(-1)), 13) << "(0, -1) selects all";
  EXPECT_EQ(Send(Edit, EM_GETSEL, 0, 0), MAKELONG(0, 13));
  EXPECT_EQ(Send(Edit, EM_SETSEL, 5, 7), 2);
  TEasyCharRange Range;
  Send(Edit, EasyEmExGetSel, 0, reinterpret_cast<LPARAM>(&Range));
  EXPECT_EQ(Range.cpMin, 5);
  EXPECT_EQ(Range.cpMax, 7);
  char Sel[16] = {};
  EXPECT_EQ(Send(Edit, EasyEmGetSelText, 0, reinterpret_cast<LPARAM>(Sel)), 2);
  EXPECT_STREQ(Sel, "de");
  EXPECT_EQ(Send(Edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(Send(Edit, EM_LINEINDEX, 2, 0), 11);
  EXPECT_EQ(Send(Edit, EM_LINEFROMCHAR, 9, 0), 1);
  EXPECT_EQ(Send(Edit, EM_LINEFROMCHAR, 11, 0), 2);
  // This message takes the offset in the last parameter, where EM_LINEFROMCHAR takes it in WPARAM.
  EXPECT_EQ(Send(Edit, EasyEmExLineFromChar, 0, 5), 1);
  char Buffer[8] = {};
  *reinterpret_cast<WORD*>(Buffer) = 3;
  // The first WORD of the buffer tells the control how many characters fit and is then overwritten
  // by the text. "defg" is therefore cut to 3 characters, and the result is read by its count
  // rather than as a terminated string.
  EXPECT_EQ(Send(Edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(Buffer)), 3);
  EXPECT_EQ(std::string(Buffer, 3), "def");
  // A text range is read without disturbing the selection.
  char Out[32] = {};
  TEasyTextRange TR;
  // The end offset is exclusive: 1 to 6 covers b, c, CR, LF and d, five characters.
  TR.chrg.cpMin = 1;
  TR.chrg.cpMax = 6;
  TR.lpstrText = Out;
  EXPECT_EQ(Send(Edit, EasyEmGetTextRange, 0, reinterpret_cast<LPARAM>(&TR)), 5);
  EXPECT_STREQ(Out, "bc\r\nd");
  Send(Edit, EasyEmExGetSel, 0, reinterpret_cast<LPARAM>(&Range));
  EXPECT_EQ(Range.cpMin, 5) << "the selection is as it was";
  TR.chrg.cpMin = 0;
  // An end of -1 means the end of the text. Out needs room for 13 characters and the terminator.
  TR.chrg.cpMax = -1;
  EXPECT_EQ(Send(Edit, EasyEmGetTextRange, 0, reinterpret_cast<LPARAM>(&TR)), 13);
  EXPECT_STREQ(Out, "abc\r\ndefg\r\nhi");
  // Clipboard, undo and the modified flag.
  Send(Edit, WM_COPY, 0, 0);
  // The selection set earlier, 5 to 7, is still in force because reading ranges left it alone. The
  // copy and the cut below both rely on it.
  EXPECT_EQ(Clipboard()->AsText(), "de");
  EXPECT_EQ(Send(Edit, EasyEmCanPaste, 1, 0), 1);
  EXPECT_EQ(Send(Edit, EasyEmCanPaste, 2, 0), 0);
  Send(Edit, WM_CUT, 0, 0);
  EXPECT_EQ(Line(1), "fg");
  EXPECT_EQ(Send(Edit, EM_GETMODIFY, 0, 0), 1);
  EXPECT_EQ(Send(Edit, EM_CANUNDO, 0, 0), 1);
  EXPECT_EQ(Send(Edit, EM_UNDO, 0, 0), 1);
  EXPECT_EQ(Line(1), "defg");
  Send(Edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(Send(Edit, EM_CANUNDO, 0, 0), 0);
  // The text position is packed with the column in the low word and the line in the high word. The
  // answer is packed the same way as x and y.
  const LRESULT Pixel = Send(Edit, EasyEmPosFromChar, 0, MAKELONG(2, 1));
  const TPoint Q = Edit->TextToPixelPoint(TPoint{2, 1}, false);
  EXPECT_EQ(LOWORD(Pixel), Q.X);
  EXPECT_EQ(HIWORD(Pixel), Q.Y);
  // Offsets above 65535 do not fit EM_GETSEL.
  std::string Long(70000, 'x');
  SetText(Long);
  Send(Edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
  // EM_GETSEL packs both offsets into 16-bit halves, so an end of 70000 cannot be returned and the
  // answer is 0. The range structure has room for it, which makes EasyEmExGetSel the one to use
  // for long texts.
  EXPECT_EQ(Send(Edit, EM_GETSEL, 0, 0), 0);
  Send(Edit, EasyEmExGetSel, 0, reinterpret_cast<LPARAM>(&Range));
  EXPECT_EQ(Range.cpMax, 70000);
}

TEST_F(PublicOps, TheWindowsKeyAndLineScrollMessages) {
  std::string Text;
  for (int I = 0; I < 100; ++I) {
    Text += "line\n";
  }
  SetText(Text);
  // The scroll distance is relative to the present window line and is given in the last parameter.
  EXPECT_EQ(Send(Edit, EM_LINESCROLL, 0, 10), 1);
  EXPECT_EQ(Edit->WindowLine(), 10);
  EXPECT_EQ(Send(Edit, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
  Send(Edit, EM_LINESCROLL, 0, static_cast<LPARAM>(-50));
  EXPECT_EQ(Edit->WindowLine(), 0);
  Edit->SetWantTabs(false);
  Edit->SetWantReturns(false);
  // Neither tabs nor returns are wanted here. Turning tabs on raises the answer from 129 to 131, a
  // difference of one bit.
  EXPECT_EQ(Send(Edit, WM_GETDLGCODE, 0, 0), 129);
  Edit->SetWantTabs(true);
  EXPECT_EQ(Send(Edit, WM_GETDLGCODE, 0, 0), 131);
}

// An exporter that records what it is given.
class TRecordingExporter : public TCustomEasyExporter {
  Z_CLASS(TRecordingExporter, TCustomEasyExporter)
public:
  using TCustomEasyExporter::TCustomEasyExporter;
  // The flag is kept visible in the log, "|" for true and "!" for false, so a comparison of the
  // whole log also checks which kind of line start was passed.
  void NewLine(TObject*, bool Flag) override { Log += Flag ? "|" : "!"; }
  // A run is logged in brackets with a star after bold text, so a bold "x" becomes "[x*]".
  void WriteString(const std::string& Text, TCustomEasyEditorAttributes* A, TObject*) override {
    Log += "[" + Text + (A->Style().Contains(TFontStyle::fsBold) ? "*" : "") + "]";
  }
  // Nothing reaches the stream before this call. An export that left it out would produce an empty
  // stream whatever had been logged.
  void Flush() override {
    ++Flushed;
    Stream()->WriteBuffer(Log.data(), static_cast<LongInt>(Log.size()));
  }
  std::string Log;
  // Static because SaveToFmtStream is given the class, not an object, so the test has no exporter
  // to ask. It keeps counting from export to export, and a test must set it to 0 before it relies
  // on the value.
  static inline int Flushed = 0;
};

Z_IMPLEMENT_CLASS(TRecordingExporter, TCustomEasyExporter)

TEST_F(PublicOps, FormattedExportWritesRunsOfOneStyle) {
  Edit->SetParser(HtmlParser());
  SetText("<b>x</b> text\nmore");
  TMemoryStream Out;
  TRecordingExporter::Flushed = 0;
  Edit->SaveToFmtStream(&Out, false, TRecordingExporter::StaticClass());
  EXPECT_EQ(TRecordingExporter::Flushed, 1);
  const std::string Whole(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size()));
  // The line mark comes before a line's runs, for the first line too, so the output starts with
  // "|" and not with text.
  EXPECT_EQ(Whole.substr(0, 1), "|") << Whole;
  EXPECT_NE(Whole.find("[ text]"), std::string::npos) << Whole;
  EXPECT_NE(Whole.find("|[more]"), std::string::npos) << Whole;
  EXPECT_GT(std::count(Whole.begin(), Whole.end(), '['), 3) << "tags and text are separate runs: " << Whole;

  TMemoryStream Sel;
  // Column 9 of the first line is the "t" after "<b>x</b> ", and the end column 2 is exclusive.
  // That leaves "text" and "mo", each with its own line mark.
  Edit->SetSelection(Rect(9, 0, 2, 1), slStream);
  Edit->SaveToFmtStream(&Sel, true, TRecordingExporter::StaticClass());
  const std::string Part(static_cast<const char*>(Sel.Memory()), static_cast<std::size_t>(Sel.Size()));
  EXPECT_EQ(Part, "|[text]|[mo]");

  TMemoryStream Block;
  TRecordingExporter::Flushed = 0;
  Edit->SetSelection(Rect(0, 0, 2, 1), slBlock);
  Edit->SaveToFmtStream(&Block, true, TRecordingExporter::StaticClass());
  EXPECT_EQ(Block.Size(), 0) << "a block selection exports nothing";
  EXPECT_EQ(TRecordingExporter::Flushed, 1) << "but the exporter is flushed";
  // A class that is not an exporter is refused with an exception.
  EXPECT_THROW(Edit->SaveToFmtStream(&Block, false, TEasyEdit::StaticClass()), Exception);
}

}  // namespace
