// The spell checker over the editor's text: the component checks an editor through the editor's text cursor,
// changes words in place, and answers the editor's live-spelling test, through the editor's speller adapter.
#include "SpellTestUtil.h"
#include "spell/Easyspelladapter.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "spell/Lx3customdictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace spelltest;

struct TEditorCheck {
  TTempDir Dir;
  std::map<std::string, std::string> Values;
  TLexiSpell3Base Spell{nullptr};
  std::vector<std::string> Prompts;
  std::unique_ptr<TEasyEdit> Edit;

  explicit TEditorCheck(const std::vector<std::string>& Words = {"the", "cat", "sat", "on", "mat", "hello"}) {
    Harness::Start();
    EXPECT_EQ(CompileWords(Words, Dir / "American.adm", "--language 0x0409"), 0);
    Spell.OnConfigReadString = [this](TObject*, const std::string& Id, const std::string& Key, const std::string&,
                                      std::string& Value) {
      auto It = Values.find(Id + "/" + Key);
      if (It != Values.end()) {
        Value = It->second;
      }
    };
    Spell.OnConfigWriteString = [this](TObject*, const std::string& Id, const std::string& Key,
                                       const std::string& V) { Values[Id + "/" + Key] = V; };
    Spell.WriteConfigStorage(csCallback);
    Spell.WriteSuggestionsDictFN(Dir / "learned.adl");
    Spell.ConfigDefaultActiveCustom = Dir / "mine.adu";
    Spell.SynchronousCheck = false;
    Spell.OnPromptWord = [this](TObject*, const std::string& Word, bool) { Prompts.push_back(Word); };
    TStringList Folders;
    Folders.Add(Dir.Path());
    Spell.WriteConfigDictionaryDir(&Folders);
    Edit.reset(new TEasyEdit(nullptr));
    Edit->AfterConstruction();
  }
};

TEST(Lx3editoradapter, TheCheckerWalksAndChangesTheEditorsText) {
  TEditorCheck F;
  F.Edit->GetLines()->SetText("the cat sta\non teh mat");
  auto* Cursor = new TEasyLexiParser();
  Cursor->Initialize(F.Edit.get());
  TEasyLexiSpeller<TLexiSpell3Base> Speller(F.Spell);
  Speller.CheckParser(Cursor, ctAll);
  ASSERT_TRUE(F.Spell.Checking());
  EXPECT_EQ(F.Spell.CurrentWord(), "sta") << "the word at the end of the first line is found";
  EXPECT_EQ(F.Edit->GetSelText(), "sta");
  F.Spell.Check_Change("sat");
  EXPECT_EQ(F.Edit->GetLines()->Get(0), "the cat sat");
  ASSERT_TRUE(F.Spell.Checking());
  EXPECT_EQ(F.Spell.CurrentWord(), "teh");
  F.Spell.Check_Change("the");
  EXPECT_EQ(F.Edit->GetLines()->Get(1), "on the mat");
  EXPECT_FALSE(F.Spell.Checking()) << "the rest of the text is correct";
}

// One answer to the check: the word it stops at (UTF-8 here, for reading) and what the user does.
enum TAnswer { anChange, anChangeAll, anIgnore, anAdd, anUndo };
struct TStop {
  std::string Word;
  TAnswer Answer;
  std::string Replacement;  // UTF-8 here; the dialog hands it over in the program's form
};
struct TCheckCase {
  const char* Name;
  std::string Text;      // UTF-8 here; the 1252 document holds its 1252 form
  std::string Selected;  // when not empty, the check covers the first occurrence of this text only
  std::vector<TStop> Stops;
  std::string Result;  // UTF-8 here
  bool Utf8Only;       // the text holds characters 1252 lacks
};

// The interactive check over a UTF-8 document behaves as over the same text in 1252: the checker sees each
// word in 1252, the word it shows is selected at its real bytes, replacements go into the text in its own
// encoding, undo restores it exactly, and a word with a character 1252 lacks is not checked.
TEST(Lx3editoradapter, TheCheckWorksOnCharactersInBothEncodings) {
  const std::vector<TCheckCase> Cases = {
      {"a misspelt accented word, changed to a longer one and the change undone",
       "un caf\u00E9 na\u00EFv teh cat",
       "",
       {{"na\u00EFv", anChange, "na\u00EFve"}, {"teh", anUndo, ""}, {"na\u00EFv", anIgnore, ""}, {"teh", anIgnore, ""}},
       "un caf\u00E9 na\u00EFv teh cat",
       false},
      {"words after multi-byte characters, a shorter and a longer replacement",
       "cr\u00E8me br\u00FBl\u00E9e caat teh na\u00EFv mat",
       "",
       {{"caat", anChange, "cat"}, {"teh", anChange, "the"}, {"na\u00EFv", anChange, "na\u00EFve"}},
       "cr\u00E8me br\u00FBl\u00E9e cat the na\u00EFve mat",
       false},
      {"a selection: the check ends at its end, which follows the replacements",
       "caf\u00E9 caat na\u00EFv sta bda",
       "caat na\u00EFv sta",
       {{"caat", anChange, "cat"}, {"na\u00EFv", anChange, "na\u00EFve"}, {"sta", anChange, "sat"}},
       "caf\u00E9 cat na\u00EFve sat bda",
       false},
      {"a selection after tabs: the check covers it and no more",
       "\tcaf\u00E9\tcaat\tteh sta",
       "teh",
       {{"teh", anChange, "the"}},
       "\tcaf\u00E9\tcaat\tthe sta",
       false},
      {"change all writes every occurrence",
       "na\u00EFv cat na\u00EFv",
       "",
       {{"na\u00EFv", anChangeAll, "na\u00EFve"}},
       "na\u00EFve cat na\u00EFve",
       false},
      {"an added accented word is known from then on",
       "br\u00FBl\u00E9 cat br\u00FBl\u00E9 teh",
       "",
       {{"br\u00FBl\u00E9", anAdd, ""}, {"teh", anIgnore, ""}},
       "br\u00FBl\u00E9 cat br\u00FBl\u00E9 teh",
       false},
      {"a replacement with a character 1252 lacks, undone",
       "Lodz teh",
       "",
       {{"Lodz", anChange, "\u0141\u00F3d\u017A"}, {"teh", anUndo, ""}, {"Lodz", anIgnore, ""}, {"teh", anIgnore, ""}},
       "Lodz teh",
       true},
      {"words with characters 1252 lacks, or a malformed byte, are not checked",
       "\u0141\u00F3dz \u65E5\u672Cx caf\xE9 teh \u03B1\u03B2",
       "",
       {{"teh", anChange, "the"}},
       "\u0141\u00F3dz \u65E5\u672Cx caf\xE9 the \u03B1\u03B2",
       true},
  };
  for (const bool Utf8 : {false, true}) {
    TEditorCheck F({"un", "caf\u00E9", "na\u00EFve", "cr\u00E8me", "br\u00FBl\u00E9e", "cat", "mat", "sat", "the"});
    TEasySourceOptions Options = F.Edit->GetSourceOptions();
    Options.Include(srLeaveTabs);  // tabs stay in the text and widen the positions after them
    F.Edit->SetSourceOptions(Options);
    for (const TCheckCase& Case : Cases) {
      if (Case.Utf8Only && !Utf8) {
        continue;
      }
      SCOPED_TRACE(std::string(Utf8 ? "UTF-8: " : "1252: ") + Case.Name);
      auto InDocument = [&](const std::string& S) { return Utf8 ? S : Utf8ToAnsi(S); };
      F.Edit->GetEditSource()->SetUtf8(Utf8);
      F.Edit->GetLines()->SetText(InDocument(Case.Text));
      F.Prompts.clear();
      TCheckType Type = ctAll;
      if (!Case.Selected.empty()) {
        const std::string Line = InDocument(Case.Text);
        const int From = static_cast<int>(Line.find(InDocument(Case.Selected)));
        const int To = From + static_cast<int>(InDocument(Case.Selected).size());
        TCustomEasyEditSource* Source = F.Edit->GetEditSource();
        F.Edit->SetSelection(Rect(Source->GetRealPos(0, From), 0, Source->GetRealPos(0, To), 0), slStream);
        Type = ctSelected;
      }
      auto* Cursor = new TEasyLexiParser();
      Cursor->Initialize(F.Edit.get());
      F.Spell.CheckParser(Cursor, Type);
      for (const TStop& Stop : Case.Stops) {
        ASSERT_TRUE(F.Spell.Checking() && !F.Prompts.empty()) << "expected a stop at " << Stop.Word;
        EXPECT_EQ(F.Spell.CurrentWord(), Utf8ToAnsi(Stop.Word)) << "the checker sees the word in 1252";
        EXPECT_EQ(F.Prompts.back(), Utf8ToAnsi(Stop.Word));
        EXPECT_EQ(F.Edit->GetSelText(), InDocument(Stop.Word)) << "the word is selected at its real bytes";
        const std::string Replacement = Utf8ToAnsiOrUtf8(Stop.Replacement);
        switch (Stop.Answer) {
          case anChange: F.Spell.Check_Change(Replacement); break;
          case anChangeAll: F.Spell.Check_ChangeAll(Replacement); break;
          case anIgnore: F.Spell.Check_Ignore(); break;
          case anAdd: F.Spell.Check_Add(); break;
          case anUndo: F.Spell.Check_Undo(); break;
        }
      }
      EXPECT_FALSE(F.Spell.Checking()) << "no further stop; last: " << F.Spell.CurrentWord();
      F.Spell.StopCheck(true);
      EXPECT_EQ(F.Edit->GetLines()->GetStr(0), InDocument(Case.Result));
    }
    ASSERT_TRUE(F.Spell.ActiveCustom);
    EXPECT_TRUE(F.Spell.ActiveCustom->IgnoreExists("br\xFBl\xE9")) << "an added word is kept in 1252";
  }
}

TEST(Lx3editoradapter, LiveSpellingAsksTheChecker) {
  TEditorCheck F;
  TEasyLexiSpeller<TLexiSpell3Base> Speller(F.Spell);
  EXPECT_TRUE(IsWordCorrect(&Speller, "cat"));
  EXPECT_FALSE(IsWordCorrect(&Speller, "cta"));
  F.Spell.Config();  // loads the configuration and the custom dictionary
  ASSERT_TRUE(F.Spell.ActiveCustom);
  F.Spell.ActiveCustom->AddExclude("mat");
  EXPECT_FALSE(IsWordCorrect(&Speller, "mat")) << "an excluded word is wrong";
}

}  // namespace
