// The editor's case commands (upper, lower, toggle, capitalize) over a UTF-8 document and a code page one: each
// character by its encoding's rules, one undo step back to the exact bytes, and the keys that run them.
#include "tests/editor/EditorInputSupport.h"

#include "editor/Easyeditsource.h"

#include <string>
#include <vector>

namespace {

// The block commands of the editor.
constexpr Byte CmdUpper = 35;
constexpr Byte CmdLower = 36;
constexpr Byte CmdToggle = 46;
constexpr Byte CmdCapitalize = 59;

struct TCaseRow {
  const char* Name;
  bool Utf8;
  std::string Text;
  std::string Upper;
  std::string Lower;
  std::string Toggled;
  std::string Capitalized;
};

const std::vector<TCaseRow>& Rows() {
  static const std::vector<TCaseRow> R = {
      {"Ascii", true, "Tab\there wORD", "TAB\tHERE WORD", "tab\there word", "tAB\tHERE Word", "Tab\tHere Word"},
      {"AccentedLatin", true, "caf\u00e9 \u00c9t\u00c9", "CAF\u00c9 \u00c9T\u00c9", "caf\u00e9 \u00e9t\u00e9",
       "CAF\u00c9 \u00e9T\u00e9", "Caf\u00e9 \u00c9t\u00e9"},
      {"SharpS", true, "stra\u00dfe", "STRASSE", "stra\u00dfe", "STRASSE", "Stra\u00dfe"},
      {"GreekFinalSigma", true, "\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3",
       "\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3", "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2",
       "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2", "\u039f\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2"},
      {"TurkishDottedI", true, "\u0130zmir i", "\u0130ZMIR I", "i\u0307zmir i", "i\u0307ZMIR I", "\u0130zmir I"},
      {"Cyrillic", true, "\u043c\u0438\u0440 \u041c\u0418\u0420", "\u041c\u0418\u0420 \u041c\u0418\u0420",
       "\u043c\u0438\u0440 \u043c\u0438\u0440", "\u041c\u0418\u0420 \u043c\u0438\u0440",
       "\u041c\u0438\u0440 \u041c\u0438\u0440"},
      {"CjkEmojiAndMarkUntouched", true, "\u65e5\u672c \U0001F600x e\u0301", "\u65e5\u672c \U0001F600X E\u0301",
       "\u65e5\u672c \U0001F600x e\u0301", "\u65e5\u672c \U0001F600X E\u0301", "\u65e5\u672c \U0001F600x E\u0301"},
      {"CodePageAccents", false, "caf\xe9 \xc9t\xc9", "CAF\xc9 \xc9T\xc9", "caf\xe9 \xe9t\xe9", "CAF\xc9 \xe9T\xe9",
       "Caf\xe9 \xc9t\xe9"},
      {"CodePageSharpSAndPairs", false,
       "stra\xdf"
       "e \x9a\xff",
       "STRA\xdf"
       "E \x8a\x9f",
       "stra\xdf"
       "e \x9a\xff",
       "STRA\xdf"
       "E \x8a\x9f",
       "Stra\xdf"
       "e \x8a\xff"},
      // Bytes of a code page document that would read as UTF-8 ("Ã©") stay code page letters.
      {"CodePageBytesThatLookLikeUtf8", false, "\xc3\xa9", "\xc3\xa9", "\xe3\xa9", "\xe3\xa9", "\xc3\xa9"},
  };
  return R;
}

class EditCase : public EditorInputTest, public ::testing::WithParamInterface<TCaseRow> {
protected:
  // The line's bytes as the document holds them (tabs as tabs).
  std::string Raw(int I) const { return Edit->GetLines()->GetStrRef(I); }
  // Runs a block command over the whole first line, then undoes it once; returns the line between.
  std::string RunAndUndo(Byte Cmd, const std::string& Text) {
    Edit->SetUtf8(GetParam().Utf8);
    // The document keeps its tabs, as the program's documents do.
    TEasySourceOptions O = Edit->GetEditSource()->Options();
    O.Include(srLeaveTabs);
    O.Include(srUseTab);
    Edit->GetEditSource()->SetOptions(O);
    SetText(Text + "\nnext");
    EXPECT_EQ(Raw(0), Text) << "as set";
    Edit->SetSelection(Rect(0, 0, 0, 1), slStream);
    Harness::RunUntilIdle();
    Edit->ProcessBlock(Cmd);
    Harness::RunUntilIdle();
    const std::string After = Raw(0);
    EXPECT_EQ(Raw(1), "next");
    Edit->Undo();
    Harness::RunUntilIdle();
    EXPECT_EQ(Raw(0), Text) << "one undo step gives the bytes back";
    return After;
  }
};

TEST_P(EditCase, EveryCaseCommandMapsCharactersByTheDocumentsEncoding) {
  const TCaseRow& R = GetParam();
  EXPECT_EQ(RunAndUndo(CmdUpper, R.Text), R.Upper);
  EXPECT_EQ(RunAndUndo(CmdLower, R.Text), R.Lower);
  EXPECT_EQ(RunAndUndo(CmdToggle, R.Text), R.Toggled);
  EXPECT_EQ(RunAndUndo(CmdCapitalize, R.Text), R.Capitalized);
}

INSTANTIATE_TEST_SUITE_P(Rows, EditCase, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TCaseRow>& I) { return std::string(I.param.Name); });

using EditCaseKeys = EditorInputTest;

// Ctrl+K N and Ctrl+K O on a UTF-8 selection of two lines: the text stays UTF-8.
TEST_F(EditCaseKeys, TheCaseKeysKeepAUtf8SelectionUtf8) {
  Edit->SetUtf8(true);
  const std::string Original = "\u65e5\u672c caf\u00e9\n\u03c3\u03bf\u03c6\u03af\u03b1 \u00df";
  SetText(Original);
  Edit->SetSelection(Rect(0, 0, static_cast<int>(Line(1).size()), 1), slStream);
  Harness::RunUntilIdle();
  Key('K', Ctrl());
  Key('N');
  EXPECT_EQ(Line(0), "\u65e5\u672c CAF\u00c9");
  EXPECT_EQ(Line(1), "\u03a3\u039f\u03a6\u038a\u0391 SS");
  Edit->SetSelection(Rect(0, 0, static_cast<int>(Line(1).size()), 1), slStream);
  Harness::RunUntilIdle();
  Key('K', Ctrl());
  Key('O');
  EXPECT_EQ(Line(0), "\u65e5\u672c caf\u00e9");
  EXPECT_EQ(Line(1), "\u03c3\u03bf\u03c6\u03af\u03b1 ss");
  Edit->Undo();
  Edit->Undo();
  Harness::RunUntilIdle();
  EXPECT_EQ(Text(), Original);
}

}  // namespace
