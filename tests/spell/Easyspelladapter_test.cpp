// The spell checker's text cursor over an editor, the live-spelling test and the editor's spelling menu,
// against a speller with a small word list of the test's own.
#include "tests/editor/EditorInputSupport.h"

#include "platform/controls/TestHarness.h"
#include "spell/Easyspelladapter.h"

#include <memory>
#include <set>

namespace {

// Checks how the spell checker reads, marks and changes words in an editor. The speller answers
// from a small word list, and its popup shows no menu: it records the word and options it got and
// returns the Answer and Replacement set by the test. The fixture connects the editor's live
// spelling to this speller through IsWordCorrect, so a change of the word lists shows up in the
// marks. HandlePopup then joins the parts: it finds the word at a point, asks the speller and
// applies the choice to the text or starts a check.
class TWordListSpeller : public TEasySpeller {
public:
  bool WordAcceptable(const std::string& Word) override { return Words.count(Word) > 0; }
  bool WordExcluded(const std::string& Word) override { return Excluded.count(Word) > 0; }
  bool UseExcludeWords() override { return UseExclude; }
  TSpellPopupOption ShowPopupMenu(TObject*, TSpellPopupOptions Options, int, int, std::string& Word) override {
    ++MenuShown;
    MenuWord = Word;
    MenuOptions = Options;
    if (Answer == spAdd) {
      Words.insert(Word);  // the checker itself adds the word before it answers
    }
    // Word carries the choice back to the caller. An empty Replacement leaves it as it came in.
    if (!Replacement.empty()) {
      Word = Replacement;
    }
    return Answer;
  }
  void CheckParser(TControlParser* Parser, TCheckType CheckType) override {
    // The speller takes ownership of the parser and keeps it, so a test can still read its
    // position after the check has returned.
    Checked.reset(Parser);
    CheckedType = CheckType;
    // Both settings are copied while the check runs, because the popup code changes them only for
    // that time and restores them afterwards.
    EndDuringCheck = End;
    PosDuringCheck = Pos;
  }
  TSpellEndMessage EndMessage() override { return End; }
  void SetEndMessage(TSpellEndMessage Value) override { End = Value; }
  TSpellDialogInitialPos DialogInitialPos() override { return Pos; }
  void SetDialogInitialPos(TSpellDialogInitialPos Value) override { Pos = Value; }

  std::set<std::string> Words{"hello", "world", "one", "two", "three"};
  std::set<std::string> Excluded;
  bool UseExclude = true;
  TSpellPopupOption Answer = spCancel;
  std::string Replacement;
  int MenuShown = 0;
  std::string MenuWord;
  TSpellPopupOptions MenuOptions = 0;
  std::unique_ptr<TControlParser> Checked;
  TCheckType CheckedType = ctAll;
  TSpellEndMessage End = emAlways;
  TSpellDialogInitialPos Pos = ipScreenCenter;
  TSpellEndMessage EndDuringCheck = emAlways;
  TSpellDialogInitialPos PosDuringCheck = ipScreenCenter;
};

class Spelling : public EditorInputTest {
protected:
  void LiveSpelling() {
    TEasySourceOptions O = Edit->GetSourceOptions();
    O.Include(srLiveSpell);
    Edit->SetSourceOptions(O);
    Edit->SetOnWordSpell([this](TObject*, const std::string& Word, bool& Correct) {
      // Runs for each word the editor tests, so later changes to Speller take effect at the next
      // parse.
      Correct = IsWordCorrect(&Speller, Word);
    });
  }
  bool Misspelled(int Line, int Column) {
    // The line is parsed first, so the style data reflect the current text and word lists.
    Edit->GetEditSource()->ParseToString(Line);
    // The style data are indexed from 1, whereas Column counts from 0.
    const Word Code = static_cast<Word>(Edit->GetLines()->GetData(Line, Column + 1));
    // 0xFFFF would also pass the lower bound, so it is ruled out separately.
    return Code >= EasyMisspelledStyle && Code != 0xFFFF;
  }
  TWordListSpeller Speller;
};

TEST_F(Spelling, TheCursorWalksEveryCharacterWithABlankAtEachLineEnd) {
  SetText("one two\nthree");
  TEasyLexiParser P;
  P.Initialize(Edit);
  std::string Seen;
  // Cursor columns count from 1; column 0 is the place before a line's first character.
  P.SetPosition(1, 0, ptCurrent);
  do {
    Seen += P.GetChar();
  } while (P.MoveNext());
  // The length is given because the text holds a zero character, which would end a plain literal.
  // It is made of eight characters for the first line with its blank, one for the start of the
  // next line, and six for "three" and its blank.
  EXPECT_EQ(Seen, std::string("one two \0three ", 15))
      << "each line ends with the appended blank, the last one too; a line starts before its first character";
  P.SetPosition(0, 0, ptCurrent);
  EXPECT_EQ(P.GetChar(), '\0');
  EXPECT_FALSE(P.MovePrevious()) << "nothing before the start";
  P.SetPosition(1, 0, ptCurrent);
  P.SetPosition(2, 0, ptEnd);
  int Steps = 0;
  while (P.MoveNext()) {
    ++Steps;
  }
  // From column 1 with the end at 2 the cursor can move twice before it refuses.
  EXPECT_EQ(Steps, 2) << "the end position stops the walk";
}

TEST_F(Spelling, ReplacingAWordMovesTheEndAndUndoesInOneStep) {
  SetText("one twoo three");
  TEasyLexiParser P;
  P.Initialize(Edit);
  P.SetPosition(9, 0, ptCurrent);  // on the blank after "twoo"
  P.SetPosition(14, 0, ptEnd);
  // The argument is the word's length, counted back from the cursor: from column 9 four characters
  // back is column 5.
  P.SelectWord(4);
  EXPECT_EQ(Edit->GetSelText(), "twoo");
  int X = 0;
  int Y = 0;
  P.GetPosition(X, Y);
  EXPECT_EQ(X, 5) << "the cursor is on the word's first character";
  P.ReplaceWord("two", 0);
  EXPECT_EQ(Text(), "one two three");
  // The new word is one character shorter, so the end goes from 14 to 13. Without this a check
  // would run past the text it was given.
  EXPECT_EQ(P.EndPos.X, 13) << "the end moved by the length difference";
  P.GetPosition(X, Y);
  // The word starts at 5 and is three characters long, so the next step continues at column 8.
  EXPECT_EQ(X, 8) << "behind the new word";
  Edit->Undo();
  EXPECT_EQ(Text(), "one twoo three");
}

TEST_F(Spelling, LiveSpellingMarksMisspeltWordsWithTheWavyLine) {
  LiveSpelling();
  SetText("hello wrold");
  EXPECT_FALSE(Misspelled(0, 1));
  EXPECT_TRUE(Misspelled(0, 7));
  const Harness::TSavedImage Image = Snapshot(Edit, "live_spelling.png");
  const TPoint Origin = ClientOrigin(Edit);
  const TPoint A = Edit->TextToPixelPoint(TPoint{6, 0}, false);
  const TPoint B = Edit->TextToPixelPoint(TPoint{11, 0}, false);
  const TPoint C = Edit->TextToPixelPoint(TPoint{0, 0}, false);
  const int H = Edit->Painter()->GetDefaultLineHeight();
  const std::uint32_t Wave = Argb(Edit->Colors()->LiveSpellColor);
  // Only the lower half of the line is searched, where the wavy line is drawn. The cells from A to
  // B hold "wrold".
  EXPECT_TRUE(CellHas(Image, Origin, Rect(A.X, A.Y + H / 2, B.X, A.Y + H), Wave));
  // The area ends two pixels before the marked word, so the edge of its wave cannot count as a
  // mark on "hello".
  EXPECT_FALSE(CellHas(Image, Origin, Rect(C.X, C.Y + H / 2, A.X - 2, C.Y + H), Wave)) << "correct words are not marked";
  Speller.Excluded.insert("hello");
  EXPECT_FALSE(IsWordCorrect(&Speller, "hello")) << "an excluded word is wrong";
  Speller.UseExclude = false;
  // The word is in both lists. The exclusion wins only while UseExcludeWords returns true.
  EXPECT_TRUE(IsWordCorrect(&Speller, "hello"));
}

// Words of a UTF-8 text are tested in the dictionaries' code page; one with a character that code page lacks is
// never flagged; a dictionary's word goes back into a UTF-8 text in UTF-8.
TEST_F(Spelling, Utf8WordsAreTestedInTheDictionaryCodePage) {
  // The byte E9 is the 1252 form of the accented letter, as the dictionaries store it.
  Speller.Words.insert("caf\xE9");
  EXPECT_TRUE(IsWordCorrect(&Speller, "caf\xC3\xA9")) << "UTF-8 form of a known word";
  // A lone E9 at the end is not valid UTF-8, so the word is taken as 1252 already.
  EXPECT_TRUE(IsWordCorrect(&Speller, "caf\xE9")) << "1252 form of it";
  EXPECT_FALSE(IsWordCorrect(&Speller, "na\xC3\xAFv")) << "an unknown word that fits 1252 is flagged";
  EXPECT_TRUE(IsWordCorrect(&Speller, "\xE6\x97\xA5\xE6\x9C\xAC")) << "characters 1252 lacks: not flagged";
  Speller.Excluded.insert("caf\xE9");
  EXPECT_FALSE(IsWordCorrect(&Speller, "caf\xC3\xA9")) << "exclusions apply to the converted word";
  std::string Out;
  EXPECT_TRUE(DictionaryWord("na\xC3\xAFve", Out));
  EXPECT_EQ(Out, "na\xEFve");
  EXPECT_FALSE(DictionaryWord("\xE6\x97\xA5", Out));
  TCustomEasyEditSource* Source = Edit->GetEditSource();
  Source->SetUtf8(true);
  EXPECT_EQ(DocumentWord(Source, "na\xEFve"), "na\xC3\xAFve");
  const std::string Lodz = "\u0141\u00F3d\u017A";  // as a control gives it: UTF-8, for 1252 lacks two
  // Two of its letters do not exist in 1252, so the text can only be UTF-8 already and is passed
  // on unchanged.
  EXPECT_EQ(DocumentWord(Source, Lodz), Lodz);
  // Read as UTF-8 these two bytes would be one letter that 1252 has, and such a word would have
  // come in 1252. They are therefore two 1252 characters, and each becomes two bytes.
  EXPECT_EQ(DocumentWord(Source, "\xC3\xA1"), "\xC3\x83\xC2\xA1") << "1252 that would read as UTF-8 is 1252";
  Source->SetUtf8(false);
  EXPECT_EQ(DocumentWord(Source, "na\xEFve"), "na\xEFve");
  // The two letters that 1252 lacks become question marks; the other two are converted.
  EXPECT_EQ(DocumentWord(Source, Lodz), std::string({'?', '\xF3', 'd', '?'})) << "a 1252 text gets no UTF-8 bytes";
  EXPECT_EQ(DocumentWord(Source, "\xC3\xA1"), "\xC3\xA1");
}

TEST_F(Spelling, ThePopupOverAMisspeltWordSelectsItAndActsOnTheChoice) {
  LiveSpelling();
  SetText("hello wrold here");
  // Kept for comparison, as the delimiters must be the same after a popup, whether it was
  // cancelled or led to a check.
  const TEasyCharSet Delimiters = Edit->GetEditSource()->Delimiters;
  const TSpellPopupOptions All = 0xFF;
  EXPECT_FALSE(HandlePopup(Edit, &Speller, CellPoint(2, 0), All)) << "a correct word shows nothing";
  EXPECT_EQ(Speller.MenuShown, 0);

  Speller.Answer = spCancel;
  EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(8, 0), All));
  EXPECT_EQ(Speller.MenuWord, "wrold");
  EXPECT_EQ(Speller.MenuOptions, All);
  EXPECT_EQ(Edit->GetSelText(), "wrold") << "the word is selected";
  EXPECT_EQ(Edit->GetEditSource()->Delimiters, Delimiters) << "the delimiters are as they were";

  Speller.Answer = spReplace;
  Speller.Replacement = "world";
  EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(8, 0), All));
  EXPECT_EQ(Line(0), "hello world here");
  // Both choices also replace the word under the menu at once, and the text is set again because
  // each pass corrects it.
  for (TSpellPopupOption Change : {spAutoCorrect, spChangeAll}) {
    SetText("hello wrold here");
    Speller.Answer = Change;
    EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(8, 0), All));
    EXPECT_EQ(Line(0), "hello world here");
  }
  // From here on the speller returns the word unchanged, so any change of the text would come from
  // the popup code.
  Speller.Replacement.clear();

  SetText("hello wrold here");
  Speller.Answer = spIgnore;
  EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(8, 0), All));
  EXPECT_EQ(Line(0), "hello wrold here") << "ignore changes no text";

  // "here" is a correct word but is missing from the list, so it is marked until the speller adds
  // it.
  EXPECT_TRUE(Misspelled(0, 13));
  Speller.Answer = spAdd;
  EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(13, 0), All));
  EXPECT_FALSE(Misspelled(0, 13)) << "the added word's marks go";
  EXPECT_TRUE(Misspelled(0, 8)) << "others stay";

  Speller.Answer = spDialog;
  EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(8, 0), All));
  ASSERT_NE(Speller.Checked, nullptr);
  EXPECT_EQ(Speller.CheckedType, ctSelected);
  // The check of a single word runs without a closing message and with its dialog by the
  // selection. The speller's own settings must be back afterwards.
  EXPECT_EQ(Speller.EndDuringCheck, emNever);
  EXPECT_EQ(Speller.PosDuringCheck, ipUnderSelection);
  EXPECT_EQ(Speller.End, emAlways) << "restored after the check";
  EXPECT_EQ(Speller.Pos, ipScreenCenter);
  int X = 0;
  int Y = 0;
  Speller.Checked->GetPosition(X, Y);
  // "wrold" begins at column 6 counted from 0, which is 7 for the cursor.
  EXPECT_EQ(X, 7) << "the check starts at the selection";
  EXPECT_EQ(Edit->GetEditSource()->Delimiters, Delimiters);

  // In a UTF-8 text the menu gets the word in 1252, the choice goes back in UTF-8, and a check started from the
  // menu starts at the word's character column.
  Edit->GetEditSource()->SetUtf8(true);
  SetText("caf\u00E9 na\u00EFv x");
  Speller.Answer = spReplace;
  Speller.Replacement = "na\xEFve";
  EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(7, 0), All));
  EXPECT_EQ(Speller.MenuWord, "na\xEFv");
  EXPECT_EQ(Line(0), "caf\u00E9 na\u00EFve x");
  Speller.Answer = spDialog;
  // The replaced word is not in the word list either, so the popup still finds a misspelt word
  // here.
  EXPECT_TRUE(HandlePopup(Edit, &Speller, CellPoint(7, 0), All));
  ASSERT_NE(Speller.Checked, nullptr);
  Speller.Checked->GetPosition(X, Y);
  EXPECT_EQ(X, 6) << "after the five characters before the word, not its six bytes";
}

}  // namespace
