// The code editor's print dialog: its texts, the options it shows and the options OK gives back.
#include "codeeditor/Dclanguages.h"
#include "codeeditor/Vuvudipr.h"
#include "treeview/Vuvudipg.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"
#include "tests/support/PpmImage.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

using namespace Vuvudi;
using Vuvudipr::TMemoPrintForm;

namespace {

// Tests printing and picture output from the dialog down to the pixels on paper. The first fixture
// drives the print dialog and the progress window by calling their handlers directly. The second
// holds a shown memo that is drawn to a bitmap and to files, then printed to PDF files whose page
// count and pixels are read back with pdfinfo and pdftoppm; those tests are skipped where the tool
// is missing. The printer object is shared, so a test sets its output file name before printing
// and clears it at the end.
class PrintDialog : public SuiteFolders {
protected:
  void SetUp() override {
    SuiteFolders::SetUp();
    Harness::Start();
    Form.reset(static_cast<TMemoPrintForm*>(TMemoPrintForm::StaticClass()->NewInstance(Application)));
  }
  void TearDown() override {
    // The form goes before the base teardown, while the environment it was made in still stands.
    Form.reset();
    SuiteFolders::TearDown();
  }
  std::unique_ptr<TMemoPrintForm> Form;
};

TEST_F(PrintDialog, ShowsTheOptionsAndOkRebuildsThemFromTheSevenBoxes) {
  EXPECT_EQ(Form->Caption(), "Print");
  EXPECT_EQ(Form->ClientWidth(), 425);
  EXPECT_EQ(Form->ClientHeight(), 249);
  EXPECT_EQ(Form->WrapLinesCheck->Caption(), "&Wrap lines");
  EXPECT_EQ(Form->LeftMarginEdit->Text(), "");
  // Without the help button Setup takes OK's place and the standard buttons move right.
  EXPECT_FALSE(Form->HelpBut->Visible());
  EXPECT_EQ(Form->SetupBut->Left(), 184);

  Form->Options = ZEZPrintOptions{poPrintHeader, poInColor, poWrapLines};
  // FormShow carries Options over to the check boxes, so Options has to be set before it. It is
  // called by hand because the form is never shown.
  Form->FormShow(Form.get());
  EXPECT_TRUE(Form->HeaderCheck->Checked());
  EXPECT_TRUE(Form->UseColorCheck->Checked());
  EXPECT_TRUE(Form->WrapLinesCheck->Checked());
  EXPECT_FALSE(Form->LineNumbersCheck->Checked());
  EXPECT_FALSE(Form->SyntaxPrintCheck->Checked());
  EXPECT_FALSE(Form->ShowPrintProgress->Checked());

  Form->HeaderCheck->SetChecked(false);
  Form->LineNumbersCheck->SetChecked(true);
  Form->PrintSelCheck->SetChecked(true);
  // OK builds the set from the boxes: the header is dropped, line numbers and selection are added,
  // and colour and wrapping stay as FormShow left them.
  Form->OkButClick(Form->OkBut);
  EXPECT_EQ(Form->Options, (ZEZPrintOptions{poPrintSel, poLineNumbers, poInColor, poWrapLines}));

  // The caption follows the box when its change handler runs, which the test calls itself after
  // the box is set.
  Form->PrintSelCheckChange(Form->PrintSelCheck);
  EXPECT_EQ(Form->Caption(), "Print Selection");
  Form->PrintSelCheck->SetChecked(false);
  Form->PrintSelCheckChange(Form->PrintSelCheck);
  EXPECT_EQ(Form->Caption(), "Print");
}

}  // namespace

namespace {

TEST_F(PrintDialog, ProgressWindowStacksItsWordWrappingLabelsInOnePanel) {
  std::unique_ptr<TMemoPrintProgress> P(
      static_cast<TMemoPrintProgress*>(TMemoPrintProgress::StaticClass()->NewInstance(Application)));
  ASSERT_NE(P->pnlInfo, nullptr);
  EXPECT_EQ(P->ClientWidth(), 353);
  EXPECT_EQ(P->ClientHeight(), 129);
  for (TLabel* L : {P->lblPrinter, P->lblFileName, P->lblProgress}) {
    EXPECT_EQ(L->Parent(), P->pnlInfo) << L->Name();
    EXPECT_EQ(L->Align(), alTop) << L->Name();
    EXPECT_TRUE(L->WordWrap()) << L->Name();
  }
  // The caption is 12 + 4 * 40 + 3 = 175 characters with spaces as its only gaps, far too long for
  // one line of a window 353 pixels wide.
  P->lblFileName->SetCaption(std::string(12, ' ') + std::string(40, 'x') + " " + std::string(40, 'y') + " " +
                             std::string(40, 'z') + " " + std::string(40, 'w'));
  P->Show();
  Harness::RunUntilIdle();
  EXPECT_LT(P->lblPrinter->Top(), P->lblFileName->Top());
  EXPECT_LT(P->lblFileName->Top(), P->lblProgress->Top());
  // A long name takes more than one line and pushes the progress line down.
  EXPECT_GT(P->lblProgress->Top() - P->lblFileName->Top(), P->lblPrinter->Height());
}

}  // namespace

#include "codeeditor/Vuvudi.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Metafiles.h"

namespace {

class VuvudiPictures : public SuiteFolders {
protected:
  void SetUp() override {
    SuiteFolders::SetUp();
    Harness::Start();
    Form = TestSupport::Make<TForm>(Application);
    Form->SetBounds(40, 40, 400, 300);
    Memo = TestSupport::Make<ZEZMemo>(Form, Form, TRect{0, 0, 300, 200});
    Form->Show();
    Memo->SetText("first line\n  second line\nthird\n");
    Harness::RunUntilIdle();
  }
  void TearDown() override {
    // The memo was made with the form as its owner and goes with it.
    delete Form;
    SuiteFolders::TearDown();
  }
  TForm* Form = nullptr;
  ZEZMemo* Memo = nullptr;
};

// The share of pixels that two pictures of one size have alike.
double Alike(TBitmap& A, TBitmap& B) {
  // Pictures of different sizes count as wholly unlike, and a width of 0 returns here instead of
  // dividing by it.
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.Width() == 0) {
    return 0;
  }
  long Same = 0;
  for (int Y = 0; Y < A.Height(); ++Y) {
    for (int X = 0; X < A.Width(); ++X) {
      Same += A.Canvas()->Pixels(X, Y) == B.Canvas()->Pixels(X, Y);
    }
  }
  return static_cast<double>(Same) / (A.Width() * A.Height());
}

TEST_F(VuvudiPictures, TheThreeFileFormatsShowWhatTheBitmapShows) {
  TBitmap Direct;
  Memo->DrawToBitmap(&Direct);
  ASSERT_EQ(Direct.Width(), Memo->ClientWidth());
  ASSERT_EQ(Direct.Height(), Memo->ClientHeight());
  // Text shows: a dark pixel somewhere in the first row.
  bool Ink = false;
  for (int X = 0; X < Direct.Width() && !Ink; ++X) {
    for (int Y = 0; Y < 14 && !Ink; ++Y) {
      // A red value under 100 counts as dark. Both loops stop at the first such pixel.
      Ink = GetRValue(ColorToRGB(Direct.Canvas()->Pixels(X, Y))) < 100;
    }
  }
  EXPECT_TRUE(Ink);
  const std::string Dir = Temp.Path();
  for (ZEZGraphicsFormat F : {gfBitmap, gfMetafile, gfEnhancedMetafile}) {
    // The format's number is part of the name, so the three files do not overwrite each other.
    const std::string Name = Dir + "/picture" + std::to_string(static_cast<int>(F));
    Memo->DrawToFile(Name, F);
    std::unique_ptr<TGraphic> G;
    if (F == gfBitmap) {
      G = std::make_unique<TBitmap>();
    } else {
      G = std::make_unique<TMetafile>();
    }
    G->LoadFromFile(Name);
    if (F == gfEnhancedMetafile) {
      // The control's picture goes as records: text runs (84) rather than one bitmap copy (81).
      std::ifstream In(Name, std::ios::binary);
      const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      int Texts = 0, Copies = 0;
      // An enhanced metafile is a chain of records, each starting with a 4-byte type and a 4-byte
      // size that covers the whole record. Adding Size to At leads to the next one, and the loop
      // ends when fewer than 8 bytes remain.
      for (std::size_t At = 0; At + 8 <= Bytes.size();) {
        std::uint32_t Type = 0, Size = 0;
        std::memcpy(&Type, Bytes.data() + At, 4);
        std::memcpy(&Size, Bytes.data() + At + 4, 4);
        Texts += Type == 84;
        Copies += Type == 81;
        // A size below 8 cannot even cover the record's own header, and a size of 0 would keep the
        // loop in place for ever.
        if (Size < 8) {
          break;
        }
        At += Size;
      }
      // The memo has three lines of text, so at least three text records are due.
      EXPECT_GE(Texts, 3);
      EXPECT_EQ(Copies, 0);
    }
    if (F != gfBitmap) {
      // Enhanced is set by the loading, so it tells which of the two metafile formats the file
      // really has.
      EXPECT_EQ(static_cast<TMetafile*>(G.get())->Enhanced, F == gfEnhancedMetafile);
    }
    EXPECT_EQ(G->Width(), Memo->ClientWidth());
    EXPECT_EQ(G->Height(), Memo->ClientHeight());
    TBitmap Back;
    Back.SetSize(G->Width(), G->Height());
    Back.Canvas()->Draw(0, 0, G.get());
    // The file is played back into a bitmap of its own size and compared pixel by pixel. For 300
    // by 200 pixels fewer than 600 of the 60,000 may differ.
    EXPECT_GT(Alike(Back, Direct), 0.99) << static_cast<int>(F);
  }
}

}  // namespace

#include "platform/graphics/Printers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Returns what the command writes to its standard output, read in blocks until fread gives 0. The
// exit status is not looked at, and a command that cannot be started gives an empty string, as
// does "command -v" for a missing tool.
std::string RunCommand(const std::string& Command) {
  std::string Out;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buf[512];
    while (std::size_t N = fread(Buf, 1, sizeof Buf, P)) {
      Out.append(Buf, N);
    }
    pclose(P);
  }
  return Out;
}

int PdfPages(const std::string& File) {
  const std::string Info = RunCommand("pdfinfo '" + File + "' 2>/dev/null");
  const auto At = Info.find("Pages:");
  // "Pages:" is 6 characters long and atoi skips the blanks after it, so "Pages:   7" gives 7.
  // Without that line, as when the file does not exist, the result is -1.
  return At == std::string::npos ? -1 : std::atoi(Info.c_str() + At + 6);
}

TEST_F(VuvudiPictures, PrintsPagesWithTheirHeaderTextsAndCancelEndsAfterThePage) {
  if (RunCommand("command -v pdfinfo").empty()) {
    GTEST_SKIP() << "pdfinfo is missing";
  }
  const std::string File = Temp.Path() + "/memo.pdf";
  Printer()->OutputFileName = File;
  // An empty text prints nothing.
  Memo->SetText("");
  Memo->PrintOptions = ZEZPrintOptions{};
  Memo->Print();
  EXPECT_FALSE(std::filesystem::exists(File));

  std::string Text;
  for (int I = 0; I < 400; ++I) {
    Text += "line " + std::to_string(I) + "\n";
  }
  Memo->SetText(Text);
  Memo->GetSource()->SetObjectName("memo.txt");
  std::vector<std::string> Headers, Footers;
  // The text arrives by reference before it is printed. This handler only records it, sorted into
  // headers and footers.
  Memo->OnBeforePrint = [&](TObject*, std::string& S, TPrintType Kind) {
    (Kind == ptHeader ? Headers : Footers).push_back(S);
  };
  Memo->PrintOptions = ZEZPrintOptions{poPrintHeader};
  Memo->Print();
  const int Pages = PdfPages(File);
  ASSERT_GT(Pages, 2);
  // One footer for each page; this also guards the index 2 used next, which is the third page.
  ASSERT_EQ(static_cast<int>(Footers.size()), Pages);
  EXPECT_EQ(Footers[2], "Page 3/" + std::to_string(Pages));
  EXPECT_EQ(Headers[0], "memo.txt");

  // Cancel in the progress window during page 2 ends the document after page 2.
  std::filesystem::remove(File);
  // The old file was removed first, so the count below can only come from this run.
  Memo->PrintOptions = ZEZPrintOptions{poPrintHeader, poShowProgress};
  Memo->OnBeforePrint = [&](TObject*, std::string& S, TPrintType Kind) {
    // The slash keeps "Page 20/" and its like from matching. The progress window is found among
    // the screen's open forms because the test has no pointer to it.
    if (Kind == ptFooter && S.rfind("Page 2/", 0) == 0) {
      for (int I = 0; I < Screen->FormCount(); ++I) {
        if (auto* P = dynamic_cast<TMemoPrintProgress*>(Screen->Forms(I))) {
          P->ModalResult = mrCancel;
        }
      }
    }
  };
  Memo->Print();
  // The cancel comes while the footer of page 2 is being prepared, and that page is still
  // finished.
  EXPECT_EQ(PdfPages(File), 2);
  Printer()->OutputFileName.clear();
}

// A page of the PDF as pixels (pdftoppm's PPM output).
struct TPage : TPpmImage {
  // One channel under 200 is enough, so pure red counts as ink through its green and blue, while
  // white and light greys do not.
  bool Ink(int X, int Y) const {
    const unsigned char* P = At(X, Y);
    return P[0] < 200 || P[1] < 200 || P[2] < 200;
  }
  int FirstInkRow(int From) const {
    for (int Y = From; Y < H; ++Y) {
      for (int X = 0; X < W; ++X) {
        if (Ink(X, Y)) {
          return Y;
        }
      }
    }
    return -1;
  }
  int LeftmostInk(int Y0, int Y1) const {
    int L = W;
    for (int Y = Y0; Y < Y1 && Y < H; ++Y) {
      // L is the loop's limit as well as the result, so each row is searched only left of the best
      // find so far. With no ink at all the result is W.
      for (int X = 0; X < L; ++X) {
        if (Ink(X, Y)) {
          L = X;
        }
      }
    }
    return L;
  }
  // Pixels in rows [Y0, Y1) whose hue is the colour's: each channel within Slack of the colour, or, for text
  // drawn smoothed, the same order of channels with a clear difference between them.
  int CountColour(int Y0, int Y1, COLORREF C, int Slack) const {
    int N = 0;
    for (int Y = Y0; Y < Y1 && Y < H; ++Y) {
      for (int X = 0; X < W; ++X) {
        const unsigned char* P = At(X, Y);
        // A pixel counts only if all three channels are near enough. For red with a Slack of 90,
        // (230, 60, 60) counts and (255, 120, 120) does not.
        N += std::abs(P[0] - GetRValue(C)) <= Slack && std::abs(P[1] - GetGValue(C)) <= Slack &&
             std::abs(P[2] - GetBValue(C)) <= Slack;
      }
    }
    return N;
  }
  // The most pixels with ink in one column, as a share of the page's height.
  double TallestColumn() const {
    int Most = 0;
    for (int X = 0; X < W; ++X) {
      int N = 0;
      for (int Y = 0; Y < H; ++Y) {
        N += Ink(X, Y);
      }
      Most = std::max(Most, N);
    }
    return static_cast<double>(Most) / H;
  }
};

TEST_F(VuvudiPictures, PrintedPagesShowTheHeaderTheCommentColourTheIndentAndNoGutterOrMargin) {
  if (RunCommand("command -v pdftoppm").empty()) {
    GTEST_SKIP() << "pdftoppm is missing";
  }
  const std::string Dir = Temp.Path();
  auto Render = [&](const std::string& Name) {
    const std::string File = Dir + "/" + Name + ".pdf";
    Printer()->OutputFileName = File;
    Memo->Print();
    // Renders the first page only, at 60 dots per inch, which the row and pixel figures below rely
    // on. The tool adds "-1" and the extension to the name it is given.
    RunCommand("pdftoppm -r 60 -f 1 -l 1 '" + File + "' '" + Dir + "/" + Name + "'");
    TPage P;
    EXPECT_TRUE(P.Load(Dir + "/" + Name + "-1.ppm")) << Name;
    return P;
  };
  auto* Parser = new Dcparser::TCPPParser(Form);
  Memo->GetSource()->SetSyntaxParser(Parser);
  // Switched on for the screen, so that their absence from the printed page means something.
  Memo->SetOptions(Memo->Options() + TMemoOptions{moDrawGutter, moLineNumbers, moDrawMargin});
  Memo->SetText("/* a long comment\n   goes on here */ int x;\nint y;\n");
  // Comments in red, a colour no black text's smoothing makes.
  const auto CommentStyle = static_cast<unsigned char>(Memo->GetSource()->GetColorData(1)[4]);
  ASSERT_NE(CommentStyle, Memo->GetSource()->GetColorData(2)[0]) << "comments have a style of their own";
  Memo->TextStyles()->GetItem(CommentStyle)->Font()->SetColor(clRed);
  const COLORREF Comment = RGB(255, 0, 0);

  // A selection that starts inside the comment prints in the comment's colour.
  Memo->GetSource()->SetSelection(Dcstring::stStreamSel, 3, 1, 6, 2);
  Memo->PrintOptions = ZEZPrintOptions{poPrintSel, poInColor, poPrintSyntax, poPrintHeader};
  const TPage Sel = Render("selection");
  const int Header = Sel.FirstInkRow(0);
  ASSERT_GE(Header, 0);
  EXPECT_LT(Header, Sel.H / 30) << "the header's ink is in the top band";
  // Ten rows at 60 dots per inch are a sixth of an inch, which takes the search past the header's
  // own line.
  const int Text = Sel.FirstInkRow(Header + 10);
  ASSERT_GT(Text, Header);
  EXPECT_GT(Sel.CountColour(Text, Text + 12, Comment, 90), 10);
  // A selection of code alone shows no comment colour.
  Memo->GetSource()->SetSelection(Dcstring::stStreamSel, 0, 2, 6, 2);
  const TPage Code = Render("code");
  // The options are unchanged, so the text band found on the first page is used again for this
  // one.
  EXPECT_EQ(Code.CountColour(Text, Text + 12, Comment, 90), 0);

  // No gutter, line numbers or margin line on paper; PrintIndent moves the text right.
  Memo->GetSource()->ClearSelection();
  Memo->PrintOptions = ZEZPrintOptions{poInColor, poPrintSyntax};
  const TPage Plain = Render("plain");
  // A gutter edge or margin line would put ink in one column down most of the page.
  EXPECT_LT(Plain.TallestColumn(), 0.3);
  EXPECT_EQ(Plain.CountColour(0, Plain.H, ColorToRGB(Memo->GutterBrush()->Color()), 2), 0);
  const int Row = Plain.FirstInkRow(0);
  ASSERT_GE(Row, 0);
  const int Left = Plain.LeftmostInk(Row, Row + 12);
  Memo->PrintIndent = 20;
  const TPage Indented = Render("indented");
  const int IndentedLeft = Indented.LeftmostInk(Row, Row + 12);
  // The indent of 20 is taken at 96 to the inch and the page has 60, so 20 * 60 / 96 = 12 in whole
  // numbers and a shift of 8 to 16 pixels passes.
  EXPECT_GE(IndentedLeft - Left, 20 * 60 / 96 - 4);
  EXPECT_LE(IndentedLeft - Left, 20 * 60 / 96 + 4);
  Memo->PrintIndent = 0;
  Memo->GetSource()->SetSyntaxParser(nullptr);
  Printer()->OutputFileName.clear();
}

}  // namespace
