// The code editor control's styled text through the HTML and RTF exporters and back through the importers.
#include "codeeditor/Vuvudiexport.h"

#include "codeeditor/Dclanguages.h"
#include "codeeditor/Vuvudirich.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/win/Clipboard.h"
#include "support/Corpus.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

using namespace Vuvudi;

namespace {
// Sends a code editor's styled text out as HTML or RTF and reads it back, checking the bytes
// written, the text restored and the font and colour of its characters. Tests mostly fill Memo,
// export it to a memory stream or the clipboard, then load or paste into Other and compare the
// two. The controls may number their styles differently, so a style byte is first resolved to a
// font or attribute in its own control. A stream that has just been written stands at its end, and
// most tests rewind it before reading. The last test renders the HTML to an image and looks for
// the style colours in the pixels.
class VuvudiExport : public TestSupport::TFormTest {
protected:
  // The base SetUp runs first because the lines after it use Form. The memos lie one above the
  // other without overlap (rows 0 to 160 and 170 to 330), and the form is shown and its pending
  // work run before a test body starts.
  void SetUp() override {
    TFormTest::SetUp();
    Form->SetBounds(40, 40, 640, 400);
    Memo = TestSupport::Make<ZEZMemo>(Form, Form, TRect{0, 0, 600, 160});
    Other = TestSupport::Make<ZEZMemo>(Form, Form, TRect{0, 170, 600, 330});
    Form->Show();
    Harness::RunUntilIdle();
  }
  std::string Html(bool SelectionOnly = false) {
    TMemoryStream Out;
    ExportToHtmlStreamEx(Memo, &Out, SelectionOnly);
    // The length is passed explicitly, since the stream's memory carries no promise of a
    // terminating zero.
    return std::string(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size()));
  }
  std::string Rtf() {
    TMemoryStream Out;
    ExportToRtfStream(Memo, &Out);
    return std::string(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size()));
  }
  ZEZMemo* Memo = nullptr;
  ZEZMemo* Other = nullptr;
};

// Records the calls that show where line breaks fall among the formats.
class TTraceExporter : public Dcexport::TDCHTMLExporter {
public:
  // The overrides put one mark each into Trace instead of writing to the stream: "t" for a
  // translated string, "N" for a line break, ")" for the end of a colour. The order of calls can
  // then be read as a short string.
  explicit TTraceExporter(TStream* S) : TDCHTMLExporter(S) {}
  void NewLine() override { Trace += "N"; }
  void FinishColor() override { Trace += ")"; }
  std::string TranslateString(const std::string& S) override {
    Trace += "t";
    return S;
  }
  std::string Trace;
};
}  // namespace

TEST_F(VuvudiExport, HtmlOfPlainTextIsWrittenByteForByte) {
  Memo->Font()->SetName("Courier New");
  Memo->Font()->SetSize(10);
  Memo->Font()->SetColor(clBlack);
  Memo->SetColor(clWhite);
  // The source's name becomes the page title, so it is fixed here to make the whole output
  // predictable.
  Memo->GetSource()->SetName("N");
  Memo->SetText("ab");
  EXPECT_EQ(Html(),
            "<Html><Head></Head><Title>N</Title><Body><font face=\"Times New Roman\">\r\n"
            "<Body BGCOLOR=\"#FFFFFF\">\r\n"
            "<font face=\"Courier New\"><font SIZE=\"2\"><font color=\"#000000\">ab</font></font></font>"
            "</Body></font></Body></Html>");
  // Nothing is selected, so the text must be absent while the closing tags are still written.
  const std::string Frame = Html(true);
  EXPECT_EQ(Frame.find(">ab<"), std::string::npos) << "selection only without a selection: the frame alone";
  EXPECT_NE(Frame.find("</Html>"), std::string::npos);
}

TEST_F(VuvudiExport, ASelectionExportStartsWithItsText) {
  Memo->SetText("0\n1\n2\n3\n4\nfive six\nseven\n");
  Memo->GetSource()->SetSelection(Dcstring::stStreamSel, 5, 5, 3, 6);
  const std::string H = Html(true);
  const std::size_t At = H.find("<font color=\"#000000\">");
  ASSERT_NE(At, std::string::npos);
  // The colour tag is 22 characters long, so At + 22 is the first exported character. The 12
  // compared are "six" (3), "<BR>" (4), the CR LF pair (2) and "sev" (3).
  EXPECT_EQ(H.substr(At + 22, 12), "six<BR>\r\nsev") << H;
  EXPECT_EQ(H.find("seven"), std::string::npos) << "the selection ends at its right column";
}

TEST_F(VuvudiExport, RtfKeepsATabAndTheWholeLine) {
  // The option is added before the text is set, and the tab is then expected to reach the exporter
  // as a tab character.
  Memo->GetSource()->SetOptions(Memo->GetSource()->Options() + Dcstring::TStringsOptions{Dcstring::soUseTabCharacter});
  Memo->SetText("a\tb c");
  const std::string R = Rtf();
  // In RTF the space after a control word only ends that word. The first space here belongs to
  // \tab and the second is the one in "b c".
  EXPECT_NE(R.find("a\\tab b c"), std::string::npos) << R;
}

TEST_F(VuvudiExport, EmptyLinesAfterAColouredLineAreNewLinesInsideItsFormat) {
  Memo->GetSource()->SetSyntaxParser(new Dcparser::TCPPParser(Form));
  Memo->SetText("int a; // c\n\n\n\nint b;");
  TMemoryStream Out;
  TTraceExporter E(&Out);
  ExportTo(Memo, &E);
  // The comment that ends the first line holds the three empty lines inside its colour; then the fifth line.
  EXPECT_NE(E.Trace.find("tNNN)Nt"), std::string::npos) << E.Trace;
  // Five lines have four breaks between them, so this fails if a break is doubled or one is added
  // after the last line.
  EXPECT_EQ(std::count(E.Trace.begin(), E.Trace.end(), 'N'), 4) << E.Trace;
}

TEST_F(VuvudiExport, ColouredCodePastedAsRtfKeepsTextFontsAndColours) {
  Memo->GetSource()->SetSyntaxParser(new Dcparser::TCPPParser(Form));
  Memo->SetText("int x = 1; // note\nchar* s = \"text\";\nreturn x;");
  TMemoryStream Out;
  ExportToRtfStream(Memo, &Out);
  Out.SetPosition(0);
  PasteFromRtfStream(Other, &Out);
  ASSERT_EQ(Other->GetText(), Memo->GetText());
  auto* P = dynamic_cast<TAttributeParser*>(Other->GetSource()->SyntaxParser());
  // Other had no syntax parser of its own. The paste must have installed an attribute parser,
  // which holds the fonts and colours that arrived.
  ASSERT_NE(P, nullptr);
  for (Integer Line = 0; Line < 3; ++Line) {
    const std::string Want = Memo->GetSource()->GetColorData(Line);
    const std::string Got = Other->GetSource()->GetColorData(Line);
    // Colour data is indexed by character, so equal sizes are required before Got is read with
    // Want's index.
    ASSERT_EQ(Got.size(), Want.size());
    for (std::size_t I = 0; I < Want.size(); ++I) {
      // The bytes are not compared directly: Memo's index leads to a font and Other's to an
      // attribute record, and those are compared. The cast to unsigned char keeps a style index
      // above 127 from turning negative.
      TFont* F = Memo->GetFontFromTextStyle(static_cast<unsigned char>(Want[I]));
      TMemoAttributes* A = P->GetAttrFromIndex(static_cast<unsigned char>(Got[I]));
      EXPECT_EQ(A->Color(), F->Color()) << Line << ":" << I;
      EXPECT_EQ(A->Name(), F->Name()) << Line << ":" << I;
      EXPECT_EQ(A->Style(), F->Style()) << Line << ":" << I;
    }
  }
}

TEST_F(VuvudiExport, PlainTextThroughTheRtfPasteGoesInAsLines) {
  TMemoryStream In;
  const std::string Text = "one\ntwo";
  In.WriteBuffer(Text.data(), static_cast<LongInt>(Text.size()));
  // The stream is not rewound after the write, unlike in the test above, and both lines are still
  // expected to arrive.
  PasteFromRtfStream(Other, &In);
  EXPECT_EQ(Other->GetLines()->Count(), 2);
  EXPECT_EQ(Other->GetLines()->Strings(1), "two");
}

TEST_F(VuvudiExport, LoadingAPageReplacesTheTextAndLeavesUndoAndTheModifiedFlag) {
  Other->SetText("old text");
  Dcstring::TCustomMemoSource* S = Other->GetSource();
  const bool Undo = S->AllowUndo();
  // Setting the text may count as a change, so the flag is cleared here. If it is set after the
  // load, the load did it.
  S->SetModified(false);
  LoadFromHtmlFile(Other, CorpusDir() + "html/FAQ.html");
  EXPECT_EQ(Other->GetText().find("old text"), std::string::npos);
  EXPECT_GT(Other->GetLines()->Count(), 3);
  EXPECT_EQ(S->AllowUndo(), Undo);
  EXPECT_FALSE(S->Modified());
  EXPECT_EQ(S->GetCaretPoint(), (TPoint{0, 0}));
}

// ---- the rich-text clipboard ----

TEST_F(VuvudiExport, RichCopyAndPasteKeepFontsColoursAndTheColumnBlockKind) {
  Memo->GetSource()->SetSyntaxParser(new Dcparser::TCPPParser(Form));
  Memo->SetClipboardType(cbRtf);
  Memo->SetText("int x = 1;\nchar c;\n");
  // A block selection includes its right column, unlike a stream selection. Columns 0 to 3 of the
  // two lines are "int " and "char", four characters each.
  Memo->GetSource()->SetSelection(Dcstring::stBlockSel, 0, 0, 3, 1);
  Memo->CopyToClipboard();
  ASSERT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat(SRichTextFormatName)));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "plain text still goes along";
  // The value 1 marks the last copy as a column block, which the paste below relies on to put its
  // lines under each other.
  EXPECT_EQ(Dcstring::TCustomMemoSource::ClipSelType, 1);

  Other->SetClipboardType(cbRtf);
  Other->SetText("AAAAAA\nBBBBBB\n");
  Other->GetSource()->JumpTo(2, 0);
  Other->PasteFromClipboard();
  // The caret stands at column 2, so "int " goes between "AA" and "AAAA", and "char" goes in at
  // the same column one line down.
  EXPECT_EQ(Other->GetLines()->Strings(0), "AAint AAAA");
  EXPECT_EQ(Other->GetLines()->Strings(1), "BBcharBBBB") << "the column block's lines stay one below the other";
  auto* P = dynamic_cast<TAttributeParser*>(Other->GetSource()->SyntaxParser());
  ASSERT_NE(P, nullptr);
  const std::string C = Other->GetSource()->GetColorData(0);
  // Column 2 holds the pasted "i", which must look like the "i" at column 0 of Memo. Column 0 of
  // Other is old text and keeps the control's own font colour.
  EXPECT_EQ(P->GetAttrFromIndex(static_cast<unsigned char>(C[2]))->Color(),
            Memo->GetFontFromTextStyle(Memo->GetSource()->GetColorData(0)[0])->Color());
  EXPECT_TRUE(P->GetAttrFromIndex(static_cast<unsigned char>(C[2]))->Style().Contains(fsBold));
  EXPECT_EQ(P->GetAttrFromIndex(static_cast<unsigned char>(C[0]))->Color(), Other->Font()->Color());
}

// A paste, rich or plain, while another thread holds the clipboard open says so ("Cannot open clipboard") and changes
// nothing, not even the selection it would have replaced; once the clipboard is free the same paste goes in.
TEST_F(VuvudiExport, APasteFromAClipboardThatCannotBeOpenedSaysSoAndChangesNothing) {
  Memo->SetClipboardType(cbRtf);
  Memo->SetText("caf\xE9 new\n");
  // The end column is 8 because \xE9 is a single character here: "caf\xE9" is 4, the space 1 and
  // "new" 3.
  Memo->GetSource()->SetSelection(Dcstring::stStreamSel, 0, 0, 8, 0);
  Memo->CopyToClipboard();
  for (const TClipboardType Type : {cbRtf, cbNormal}) {
    SCOPED_TRACE(Type == cbRtf ? "rich" : "plain");
    Other->SetClipboardType(Type);
    Other->SetText("x old y\n");
    Dcstring::TCustomMemoSource* S = Other->GetSource();
    // The paste replaces the selection only with this option on. Without it the check that the
    // selection survives would prove little.
    ASSERT_TRUE(S->Options().Contains(Dcstring::soOverwriteBlocks));
    S->SetSelection(Dcstring::stStreamSel, 2, 0, 5, 0);
    // Held makes the paste wait until the other thread has tried to open the clipboard, and
    // Release keeps that thread from closing it before the paste is over. The thread uses EXPECT
    // rather than ASSERT, so it counts Held down even on failure and the test does not hang.
    std::latch Held(1);
    std::latch Release(1);
    std::thread Holder([&] {
      EXPECT_TRUE(OpenClipboard(0));
      Held.count_down();
      Release.wait();
      CloseClipboard();
    });
    Held.wait();
    // The starting text makes a paste that raises nothing fail the comparison below.
    std::string Message = "no exception";
    try {
      Other->PasteFromClipboard();
    } catch (const Exception& E) {
      Message = E.Message();
    }
    // The thread is released and joined before the checks, since destroying a std::thread that is
    // still joinable ends the program.
    Release.count_down();
    Holder.join();
    EXPECT_EQ(Message, "Cannot open clipboard");
    EXPECT_EQ(Other->GetLines()->Strings(0), "x old y");
    EXPECT_EQ(S->SelectionType(), Dcstring::stStreamSel) << "the selection the paste would replace is kept";

    Other->PasteFromClipboard();
    // Columns 2 to 4, "old", give way to the copied text, and "x " and " y" stay around it.
    EXPECT_EQ(Other->GetLines()->Strings(0), "x caf\xE9 new y");
  }
}

TEST_F(VuvudiExport, ARichMoveKeepsTheRunsFormatting) {
  Other->SetClipboardType(cbRtf);
  Other->SetText("abc def\n");
  Dcstring::TCustomMemoSource* S = Other->GetSource();
  S->SetOptions(S->Options() + Dcstring::TStringsOptions{Dcstring::soPersistentBlocks});  // the caret moves alone
  S->SetSelection(Dcstring::stStreamSel, 0, 0, 3, 0);
  GetSelAttributes(Other)->SetColor(clRed);
  S->SetSelection(Dcstring::stStreamSel, 0, 0, 3, 0);
  S->JumpTo(1, 0);
  ASSERT_TRUE(S->IsPosInBlock(1, 0));
  EXPECT_FALSE(MoveRtfBlockToPos(Other, true)) << "the caret inside the selection";
  // Column 7 is the end of "abc def". Taking "abc" from the front leaves " def", and putting it at
  // the end gives " defabc".
  S->JumpTo(7, 0);
  ASSERT_EQ(S->SelectionType(), Dcstring::stStreamSel) << S->GetCaretPoint().X;
  ASSERT_TRUE(Other->MoveBlockToPosEx(true));
  EXPECT_EQ(Other->GetLines()->Strings(0), " defabc");
  auto* P = dynamic_cast<TAttributeParser*>(S->SyntaxParser());
  const std::string C = S->GetColorData(0);
  ASSERT_EQ(C.size(), 7u);
  // After the move column 4 is the "a" that was coloured red, while column 1 is the "d" that never
  // was.
  EXPECT_EQ(P->GetAttrFromIndex(static_cast<unsigned char>(C[4]))->Color(), clRed);
  EXPECT_NE(P->GetAttrFromIndex(static_cast<unsigned char>(C[1]))->Color(), clRed);
}

// ---- the control's own forms ----

TEST_F(VuvudiExport, SettingTheClipboardTypeGivesAPlainControlFormattedTextExceptWhileLoading) {
  ASSERT_EQ(Memo->GetSource()->SyntaxParser(), nullptr);
  Memo->SetClipboardType(cbNormal);  // any value: the selection attributes are read once
  EXPECT_NE(dynamic_cast<TAttributeParser*>(Memo->GetSource()->SyntaxParser()), nullptr);
  auto* Cpp = new Dcparser::TCPPParser(Form);
  Other->GetSource()->SetSyntaxParser(Cpp);
  Other->SetPlainText(false);
  EXPECT_EQ(Other->ClipboardType(), cbRtf);
  EXPECT_EQ(Other->GetSource()->SyntaxParser(), Cpp) << "a syntax parser stays";

  // A layout read back sets the type while loading: no parser is installed then.
  RegisterClasses({ZEZMemo::StaticClass(), TForm::StaticClass()});
  std::unique_ptr<TForm> Source(new TForm(nullptr));
  auto* Plain = TestSupport::Make<ZEZMemo>(Source.get(), Source.get(), TRect{0, 0, 100, 100});
  Plain->SetName("Plain");
  // The form is written as binary, turned into text, given one more property line and turned back
  // into binary, so the clipboard type reaches the control through the reader and not through a
  // direct call.
  TStringStream Binary;
  Binary.WriteComponent(Source.get());
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(&Binary, &Text);
  std::string Layout = Text.DataString();
  const std::size_t At = Layout.find("object Plain: ZEZMemo");
  ASSERT_NE(At, std::string::npos);
  // The property goes on the line right after the object's header, inside that object's own block.
  Layout.insert(Layout.find('\n', At) + 1, "    ClipboardType = cbRtf\n");
  TStringStream EditedText(Layout);
  TStringStream EditedBinary;
  ObjectTextToBinary(&EditedText, &EditedBinary);
  EditedBinary.SetPosition(0);
  std::unique_ptr<TForm> Copy(new TForm(nullptr));
  EditedBinary.ReadComponent(Copy.get());
  auto* Read = dynamic_cast<ZEZMemo*>(Copy->FindComponent("Plain"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->ClipboardType(), cbRtf);
  EXPECT_EQ(Read->GetSource()->SyntaxParser(), nullptr);
}

TEST_F(VuvudiExport, TheControlsMemberFormsWriteWhatTheFreeFunctionsWriteAndALoadIsNeverAColumnPaste) {
  Memo->GetSource()->SetSyntaxParser(new Dcparser::TCPPParser(Form));
  Memo->SetText("int x = 1; // one\n\"s\"\n");
  // Taken from the free function first, as the byte-for-byte reference for the member form.
  const std::string Free = Html();
  TMemoryStream Out;
  Memo->ExportToHtmlStream(&Out);
  EXPECT_EQ(std::string(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size())), Free);
  TMemoryStream RtfOut;
  Memo->ExportToRtfStream(&RtfOut);
  EXPECT_EQ(std::string(static_cast<const char*>(RtfOut.Memory()), static_cast<std::size_t>(RtfOut.Size())), Rtf());

  // Back through the member forms: a load replaces the text with the runs' fonts and colours, line after line
  // also when the clipboard's last copy was a column block (whose kind a paste keeps).
  Dcstring::TCustomMemoSource::ClipSelType = 1;
  RtfOut.SetPosition(0);
  Other->LoadFromRtfStream(&RtfOut);
  EXPECT_EQ(Dcstring::TCustomMemoSource::ClipSelType, 1);
  EXPECT_EQ(Other->GetLines()->Strings(0), "int x = 1; // one");
  auto* P = dynamic_cast<TAttributeParser*>(Other->GetSource()->SyntaxParser());
  ASSERT_NE(P, nullptr);
  // The first character belongs to the keyword "int", which the C++ parser shows in bold, so the
  // run's style has come through the load as well.
  EXPECT_TRUE(P->GetAttrFromIndex(static_cast<unsigned char>(Other->GetSource()->GetColorData(0)[0]))
                  ->Style()
                  .Contains(fsBold));

  // The text model's file forms name the model after the file.
  const std::string File =
      (std::filesystem::temp_directory_path() / ("vuvudi-member-" + std::to_string(getpid()) + ".cpp")).string();
  // The process id in the file name keeps test processes running at the same time from sharing a
  // file.
  Memo->SaveToFile(File);
  EXPECT_EQ(Memo->GetSource()->ObjectName(), File);
  Other->LoadFromFile(File);
  EXPECT_EQ(Other->GetSource()->ObjectName(), File);
  EXPECT_EQ(Other->GetLines()->Strings(1), "\"s\"");
  std::filesystem::remove(File);
}

// ---- the HTML as a browser engine shows it ----

TEST_F(VuvudiExport, RenderedHtmlShowsEachLinesStyleColoursInItsRow) {
  std::ifstream In(std::string(ZUBQ_SOURCE_DIR) + "/codeeditor/Dcexport.cpp");
  std::string Text, Line;
  for (int I = 0; I < 40 && std::getline(In, Line); ++I) {
    Text += Line + "\n";
  }
  Memo->GetSource()->SetSyntaxParser(new Dcparser::TCPPParser(Form));
  Memo->SetText(Text);
  Dcstring::TCustomMemoSource* S = Memo->GetSource();
  TStringStream Out;
  Memo->ExportToHtmlStream(&Out);
  const std::string Png = ::testing::TempDir() + "vuvudi_export.png";
  std::vector<std::pair<int, int>> Rows;
  ASSERT_TRUE(Harness::RenderHtmlPng(Out.DataString(), 3000, Png, &Rows));
  Harness::TSavedImage Image;
  ASSERT_TRUE(Harness::LoadPng(Png, Image));
  // Rows gives the top and height of each rendered line, and Rows[L] is matched with source line
  // L.
  ASSERT_GE(Rows.size(), 40u);
  // Each line's colours: those of its visible (non-blank) characters' styles.
  std::vector<std::set<std::uint32_t>> Want(40);
  std::set<std::uint32_t> All;
  for (int L = 0; L < 40; ++L) {
    const std::string T = S->GetDisplay(L), C = S->GetColorData(L);
    for (std::size_t K = 0; K < T.size() && K < C.size(); ++K) {
      // Blanks leave no pixels in the text colour, so a colour used by blanks alone must not be
      // expected in the row.
      if (T[K] != ' ' && T[K] != '\t') {
        const COLORREF Rgb = ColorToRGB(Memo->GetFontFromTextStyle(static_cast<unsigned char>(C[K]))->Color());
        // A COLORREF keeps red in its lowest byte, while the image's pixels are compared as alpha,
        // red, green, blue from the top down. Pure red, 0x000000FF, becomes 0xFFFF0000.
        const std::uint32_t Px = 0xFF000000u | (GetRValue(Rgb) << 16) | (GetGValue(Rgb) << 8) | GetBValue(Rgb);
        Want[static_cast<std::size_t>(L)].insert(Px);
        All.insert(Px);
      }
    }
  }
  // With a single colour the check that a row lacks the other lines' colours would have nothing to
  // test.
  ASSERT_GE(All.size(), 3u) << "keywords, comments and plain text at least";
  for (int L = 0; L < 40; ++L) {
    const auto [Top, Height] = Rows[static_cast<std::size_t>(L)];
    for (const std::uint32_t Colour : All) {
      int Count = 0;
      for (int Y = Top; Y < Top + Height && Y < Image.Height; ++Y) {
        for (int X = 0; X < Image.Width; ++X) {
          // Only exact matches count, so the blended pixels at the edges of smoothed letters are
          // passed over.
          Count += Image.At(X, Y) == Colour;
        }
      }
      // The check works both ways: a colour missing from its own row fails, and so does one that
      // spills into a row whose text does not use it.
      EXPECT_EQ(Count > 0, Want[static_cast<std::size_t>(L)].count(Colour) != 0)
          << "line " << L << " colour " << std::hex << Colour;
    }
  }
}
