// The editor's properties through a form layout and back, with the rules for what is stored: the edit source
// only when an outside one is set, lines, highlighter and source options only while none is, gutter images
// only when they were changed.
#include "tests/editor/EditorWindowSupport.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class EditorStreaming : public EditorWindowTest {
protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    // The reader finds a class by the name written in the layout, so the classes must be
    // registered before a layout is read. The names set below let a copy find its components and
    // references.
    RegisterClasses({TEasyEdit::StaticClass(), TEasyEditSource::StaticClass(), TEasyEditorParser::StaticClass()});
    Form->SetName("EditForm");
    Edit->SetName("Edit1");
  }
  // Writes the component in binary form and converts that to text. The stream has to go back to 0
  // in between, or the conversion would start at its end.
  std::string LayoutOf(TComponent* Root) {
    TMemoryStream Out;
    Out.WriteComponent(Root);
    Out.SetPosition(0);
    TStringStream Text("");
    ObjectBinaryToText(&Out, &Text);
    return Text.DataString();
  }
  // The way back: text to binary, then into a new form. The caller gets the form and deletes it.
  // The fixture's own form is called WrittenForm from then on.
  TForm* ReadLayout(const std::string& Text) {
    TStringStream In(Text);
    TMemoryStream Binary;
    ObjectTextToBinary(&In, &Binary);
    Binary.SetPosition(0);
    Form->SetName("WrittenForm");  // the copy takes the name
    auto* Copy = new TForm(Application);
    Copy->AfterConstruction();
    Binary.ReadComponent(Copy);
    return Copy;
  }
};

TEST_F(EditorStreaming, PropertiesRoundTripThroughTheLayout) {
  Edit->GetLines()->SetText("first line\r\nsecond line");
  TEasyEditorOptions O = Edit->Options();
  O.Include(eoPaintFormattingMarks);
  // One option is switched on and another off, so the comparison below covers both directions.
  O.Exclude(eoPaintMargin);
  Edit->SetOptions(O);
  Edit->Gutter()->SetWidth(40);
  Edit->Gutter()->Brush()->SetColor(clYellow);
  Edit->LineNumbers()->SetVisible(true);
  Edit->LineNumbers()->SetAlignment(lnRight);
  Edit->Margin()->SetPosition(72);
  Edit->Colors()->SetSelBackColor(clRed);
  auto* Style = static_cast<TEasyLineStyle*>(Edit->LineStyles()->Add());
  Style->SetName("ZUBError line");
  Style->SetBackColor(clRed);
  Edit->LineDivider()->SetOptions(TEasyLineDividerOptions{ldSeparateLines});
  Edit->SetScrollBars(ssBoth);
  // Each value set here has to differ from its default, because a property that still has its
  // default is not written and would prove nothing.
  Edit->SetBlockSelMode(TEasyBlockSelMode::bsStream);
  Edit->SetKeyMapping(kmBrief);
  Edit->SetWantTabs(true);
  Edit->GetDefaultPage()->SetPageSize(psA4);
  Edit->GetDefaultPage()->SetLeftIndent(30);
  TEasySourceOptions SO = Edit->GetSourceOptions();
  SO.Include(srUseTab);
  Edit->SetSourceOptions(SO);

  const std::string Text = LayoutOf(Form);
  EXPECT_NE(Text.find("Gutter.Width = 40"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Lines.Strings = ("), std::string::npos);
  EXPECT_NE(Text.find("SourceOptions = ["), std::string::npos);
  EXPECT_NE(Text.find("DefaultPage.PageSize = psA4"), std::string::npos);
  // Searching for the bare name also rules out a reference without a value. "SourceOptions" does
  // not contain this text.
  EXPECT_EQ(Text.find("EditSource"), std::string::npos) << "the own source is not written";
  EXPECT_EQ(Text.find("ImageData"), std::string::npos) << "unchanged images are not written";
  EXPECT_EQ(Text.find("MaxScrollPos"), std::string::npos) << "defaults are left out";

  TForm* Copy = ReadLayout(Text);
  auto* Back = static_cast<TEasyEdit*>(Copy->FindComponent("Edit1"));
  ASSERT_NE(Back, nullptr);
  // The second line shows that the lines came back as separate entries.
  EXPECT_EQ(Back->GetLines()->Get(1), "second line");
  EXPECT_TRUE(Back->Options() == O);
  EXPECT_EQ(Back->Gutter()->Width(), 40);
  EXPECT_EQ(Back->Gutter()->Brush()->Color(), clYellow);
  EXPECT_TRUE(Back->LineNumbers()->Visible());
  EXPECT_EQ(Back->LineNumbers()->Alignment(), lnRight);
  EXPECT_EQ(Back->Margin()->Position(), 72);
  EXPECT_EQ(Back->Colors()->SelBackColor, clRed);
  ASSERT_EQ(Back->LineStyles()->Count(), 1);
  // The name is found although its case differs, so names that differ only in case count as the
  // same style.
  EXPECT_EQ(Back->LineStyles()->IndexOfName("zuberror LINE"), 0);
  EXPECT_TRUE(Back->LineDivider()->Options() == TEasyLineDividerOptions{ldSeparateLines});
  EXPECT_EQ(Back->ScrollBars(), ssBoth);
  EXPECT_EQ(Back->BlockSelMode(), TEasyBlockSelMode::bsStream);
  EXPECT_EQ(Back->KeyMapping(), kmBrief);
  EXPECT_TRUE(Back->WantTabs());
  EXPECT_EQ(Back->GetDefaultPage()->PageSize(), psA4);
  EXPECT_EQ(Back->GetDefaultPage()->LeftIndent(), 30);
  EXPECT_TRUE(Back->GetSourceOptions().Contains(srUseTab));
  const std::string Again = LayoutOf(Copy);
  // The comparison starts at the editor's object, so differences in the form's own properties do
  // not count.
  EXPECT_EQ(Again.substr(Again.find("object Edit1")), Text.substr(Text.find("object Edit1")))
      << "written again, the editor's part of the layout is the same";
  delete Copy;
}

TEST_F(EditorStreaming, AnOutsideSourceIsWrittenInsteadOfTheTextAndItsSettings) {
  // Owned by the form, which makes it a component of the same layout. It needs a name as well,
  // because the editor's reference to it is written by name.
  auto* Source = new TEasyEditSource(Form);
  Source->SetName("Source1");
  Source->Strings()->SetText("shared text");
  Edit->SetEditSource(Source);
  // The editor uses an outside source by now, so the parser goes to that source. This is why
  // "Parser = Html" is expected in the source's part and not in the editor's.
  Edit->SetParser(HtmlParser());
  HtmlParser()->SetName("Html");
  HtmlParser()->SetColorMapping(cmOcean);
  HtmlParser()->Styles()->Style(1)->SetFontColor(clRed);
  HtmlParser()->Styles()->Style(2)->SetFontStyle(TEasyFontStyles{fsBold, fsUnderline});
  Source->SetTabStops("4,8");
  TEasySourceOptions SO = Source->Options();
  SO.Include(srLeaveTabs);
  Source->SetOptions(SO);
  Source->SetReadOnly(true);
  const std::string Text = LayoutOf(Form);
  // Each part runs from its object to the end of the whole layout and includes any object written
  // after it. "Parser =" can be absent from the editor's part only if the source is written before
  // the editor.
  const std::string EditPart = Text.substr(Text.find("object Edit1"));
  const std::string SourcePart = Text.substr(Text.find("object Source1"));
  EXPECT_NE(EditPart.find("EditSource = Source1"), std::string::npos) << Text;
  EXPECT_EQ(EditPart.find("Lines.Strings"), std::string::npos);
  EXPECT_EQ(EditPart.find("Parser ="), std::string::npos);
  EXPECT_EQ(EditPart.find("SourceOptions"), std::string::npos);
  // The source carries them itself, and only what differs from its defaults.
  for (const char* Written :
       {"Options = [", "Parser = Html", "ReadOnly = True", "Strings.Strings = (", "TabStops = '4,8'"}) {
    EXPECT_NE(SourcePart.find(Written), std::string::npos) << Written << "\n" << Text;
  }
  EXPECT_EQ(SourcePart.find("UseGlobalSettings"), std::string::npos);

  TForm* Copy = ReadLayout(Text);
  auto* Back = static_cast<TEasyEdit*>(Copy->FindComponent("Edit1"));
  ASSERT_NE(Back, nullptr);
  auto* BackSource = static_cast<TEasyEditSource*>(Copy->FindComponent("Source1"));
  // The reference has to lead to the source inside the copied form, not to the one the first form
  // still uses.
  EXPECT_EQ(Back->EditSource(), BackSource);
  ASSERT_NE(BackSource, nullptr);
  // The text arrives although the source is read-only as well, so the flag does not stop the
  // reader.
  EXPECT_EQ(BackSource->Strings()->Get(0), "shared text");
  EXPECT_EQ(BackSource->GetTabStops(), "4,8");
  EXPECT_TRUE(BackSource->Options() == SO);
  EXPECT_TRUE(BackSource->ReadOnly());
  auto* BackParser = dynamic_cast<TEasyEditorParser*>(Copy->FindComponent("Html"));
  ASSERT_NE(BackParser, nullptr);
  EXPECT_EQ(BackSource->Parser(), BackParser);
  // The highlighter comes back with its rules, scheme and the user's style changes.
  EXPECT_EQ(BackParser->Rules()->Text(), HtmlParser()->Rules()->Text());
  EXPECT_EQ(BackParser->GetStyleByName("tstring"), HtmlParser()->GetStyleByName("tstring"));
  EXPECT_EQ(BackParser->ColorMapping(), cmOcean);
  // Must hold before the loop, which uses one index for both style lists.
  ASSERT_EQ(BackParser->GetStyleCount(), HtmlParser()->GetStyleCount());
  for (int I = 0; I < HtmlParser()->GetStyleCount(); ++I) {
    const TEasyParserStyle* Want = HtmlParser()->Styles()->Style(I);
    const TEasyParserStyle* Got = BackParser->Styles()->Style(I);
    EXPECT_EQ(Got->Name(), Want->Name()) << I;
    EXPECT_EQ(Got->Description(), Want->Description()) << I;
    EXPECT_EQ(Got->FontColor(), Want->FontColor()) << I;
    EXPECT_EQ(Got->Color(), Want->Color()) << I;
    EXPECT_TRUE(Got->FontStyle() == Want->FontStyle()) << I;
  }
  // The loop shows only that both sides agree. This line makes sure the value they agree on is the
  // changed one.
  EXPECT_EQ(BackParser->Styles()->Style(1)->FontColor(), clRed);
  delete Copy;
}

TEST(EasyEditSourcePublished, TheSourcesSettingsInOrder) {
  std::string Names;
  for (PPropInfo Info : GetPropInfos(TEasyEditSource::StaticClass())) {
    // Inherited properties belong to another class and are skipped, so a change in a base class
    // does not affect this list.
    if (Info->Owner == TEasyEditSource::StaticClass()) {
      Names += Info->Name + " ";
    }
  }
  EXPECT_EQ(Names, "Options Parser ReadOnly Strings TabStops UseGlobalSettings OnWordSpell ");
}

TEST_F(EditorStreaming, ChangedGutterImagesAreWrittenAndReadBack) {
  ASSERT_EQ(Edit->Gutter()->Images()->Count(), 14);
  // Any change to the list marks the images as modified, and only then are they written. With the
  // last one gone, the copy must have 13 and not the 14 of a new editor.
  Edit->Gutter()->Images()->Delete(13);
  EXPECT_TRUE(Edit->Gutter()->ImagesModified());
  const std::string Text = LayoutOf(Form);
  EXPECT_NE(Text.find("Gutter.ImageData = {"), std::string::npos);
  TForm* Copy = ReadLayout(Text);
  auto* Back = static_cast<TEasyEdit*>(Copy->FindComponent("Edit1"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Gutter()->Images()->Count(), 13);
  delete Copy;
}

// Reads an editor from layout bytes as the fuzz target does: the text form when it starts with "object".
bool ReadEditorLayout(const std::string& Input, TEasyEdit* Edit) {
  try {
    TMemoryStream Binary;
    // Finds "object" at position 0 only, so the search stops there instead of going through the
    // whole input. Anything else is taken as the binary form.
    if (Input.rfind("object", 0) == 0) {
      TStringStream Text(Input);
      ObjectTextToBinary(&Text, &Binary);
    } else {
      Binary.WriteBuffer(Input.data(), static_cast<LongInt>(Input.size()));
    }
    // Both ways of filling the stream leave it at its end, so it is set back before reading.
    Binary.SetPosition(0);
    Binary.ReadComponent(Edit);
    return true;
  } catch (const std::exception&) {
    // A failed read may already have set some of the editor's properties. The caller must expect a
    // half-filled editor, not an untouched one.
    return false;
  }
}

TEST_F(EditorStreaming, TheFuzzSeedsAndEveryCutOfALayoutReadWithoutHarm) {
  Edit->SetName("MainEdit");  // the layouts read name their editor Edit1
  const std::filesystem::path Seeds = std::filesystem::path(ZUBQ_SOURCE_DIR) / "fuzz/corpus/EasyEditLayout";
  int Count = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Seeds)) {
    std::ifstream In(Entry.path(), std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    // A new editor for each seed keeps the settings of one layout from affecting the next.
    auto* E = NewEditor(0, 0, 300, 200);
    EXPECT_TRUE(ReadEditorLayout(S.str(), E) || Entry.path().filename() == "images.txt") << Entry.path();
    // Runs for the seed that may fail to load as well. Adding a line and letting pending messages
    // run shows that the editor still works after a broken read.
    E->GetLines()->Add("still usable");
    Harness::RunUntilIdle();
    delete E;
    ++Count;
  }
  // Without this an empty directory would let the test pass with nothing read.
  EXPECT_GE(Count, 3);
  auto* Chrome = NewEditor(0, 0, 300, 200);
  auto Text = std::string(
      "object Edit1: TEasyEdit\r\n  Gutter.Pen.Width = 9\r\n  MaxScrollPos = -1\r\n"
      "  LineNumbers.StartFrom = -5\r\n  Margin.Position = 7\r\nend\r\n");
  ASSERT_TRUE(ReadEditorLayout(Text, Chrome));
  // Values out of range are corrected on reading, not refused: a pen width of 9 becomes 2, and the
  // two negative numbers become 0. The margin position is valid and comes through unchanged, which
  // shows that reading went on to the end.
  EXPECT_EQ(Chrome->Gutter()->Pen()->Width(), 2);
  EXPECT_EQ(Chrome->MaxScrollPos(), 0);
  EXPECT_EQ(Chrome->LineNumbers()->StartFrom(), 0);
  EXPECT_EQ(Chrome->Margin()->Position(), 7);

  Edit->GetLines()->SetText("abc\r\ndef");
  // Changes the images so that their data is written too and some of the cuts fall inside it.
  Edit->Gutter()->Images()->Delete(0);
  TMemoryStream Out;
  Out.WriteComponent(Edit);
  std::string Whole(static_cast<std::size_t>(Out.Size()), '\0');
  Out.SetPosition(0);
  Out.ReadBuffer(Whole.data(), Out.Size());
  // Begins with an empty input and stays below the full length, so each piece lacks at least its
  // last byte. Each one must be reported as a failure, even when only the end is missing.
  for (std::size_t Cut = 0; Cut < Whole.size(); Cut += 7) {
    auto* E = NewEditor(0, 0, 300, 200);
    EXPECT_FALSE(ReadEditorLayout(Whole.substr(0, Cut), E)) << "a layout cut at " << Cut;
    delete E;
  }
  // Handles what the deleted editors may have left in the message queue, so that a late message to
  // one of them would show up in this test.
  Harness::RunUntilIdle();
}

}  // namespace
