// Tests of formatted-text attributes and paragraphs, and of the prefix-searched keyword list.
#include "editor/Easyattributes.h"
#include "editor/Easyfaststrings.h"
#include "editor/Easyeditgutter.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

namespace {
// Checks which attributes count as given after a setter or a whole font, how numbering changes a
// paragraph's indents, the published order of the editor colours, and how the keyword list matches
// the start of a buffer. The attribute tests replace Update with a counter, so they see when a
// setter announces a change as well as what it stores. Each test builds its own objects and shares
// no state with the others.
class TCountingAttributes : public TCustomEasyEditorAttributes {
public:
  int Updates = 0;
  void Update() override { ++Updates; }
};
}  // namespace

TEST(EasyAttributes, SettingTheCurrentValueUpdatesOnlyUntilTheAttributeIsGiven) {
  TCountingAttributes A;
  A.SetSize(0);  // equal, but not given yet
  EXPECT_EQ(A.Updates, 1);
  A.SetSize(0);
  EXPECT_EQ(A.Updates, 1);
  // Each style in the set has its own flag: {fsBold} gives caBold and leaves caItalic out.
  A.SetStyle(TEasyFontStyles{fsBold});
  EXPECT_TRUE(A.GetConsistentAttributes().Contains(caBold));
  EXPECT_FALSE(A.GetConsistentAttributes().Contains(caItalic));
  A.SetScriptStyle(ssSuperScript);
  // The two script flags exclude each other, so the later call must take caSuperScript away again.
  A.SetScriptStyle(ssSubScript);
  EXPECT_TRUE(A.GetConsistentAttributes().Contains(caSubScript));
  EXPECT_FALSE(A.GetConsistentAttributes().Contains(caSuperScript));
}

TEST(EasyAttributes, TakeAFontsValuesInOneUpdateAndResetTheScript) {
  struct TBracketed : TCountingAttributes {
    int Depth = 0, UpdatesOutside = 0;
    void BeginUpdate() override { ++Depth; }
    void EndUpdate() override { --Depth; }
    // Adds 1 only at depth 0, so an update that Assign makes outside a BeginUpdate and EndUpdate
    // pair is caught.
    void Update() override { UpdatesOutside += Depth == 0; }
  } A;
  A.SetScriptStyle(ssSuperScript);
  A.UpdatesOutside = 0;
  TFont F;
  F.SetName("Courier New");
  F.SetColor(clRed);
  F.SetSize(14);
  F.SetStyle(TFontStyles{fsBold, fsItalic});
  F.SetPitch(fpFixed);
  F.SetCharset(2);
  A.Assign(&F);
  EXPECT_EQ(A.UpdatesOutside, 0);
  EXPECT_EQ(A.Name(), "Courier New");
  EXPECT_EQ(A.Color(), clRed);
  EXPECT_EQ(A.Size(), 14);
  EXPECT_EQ(A.Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(A.Pitch(), static_cast<int>(fpFixed));
  EXPECT_EQ(A.Charset(), 2);
  // The superscript set before Assign is gone, yet caScriptStyle counts as given, as the loop
  // below checks.
  EXPECT_EQ(A.ScriptStyle(), ssNormal);
  for (TEasyConsistentAttr Flag :
       {caColor, caFace, caCharSet, caPitch, caSize, caBold, caItalic, caStyle, caScriptStyle}) {
    EXPECT_TRUE(A.GetConsistentAttributes().Contains(Flag)) << Flag;
  }
  EXPECT_FALSE(A.GetConsistentAttributes().Contains(caSuperScript));
  EXPECT_FALSE(A.GetConsistentAttributes().Contains(caUrl));
}

TEST(EasyEditorColors, PublishTheElevenColoursInTheirStoredOrder) {
  std::vector<std::string> Names;
  for (PPropInfo Info : GetPropInfos(TEasyEditorColors::StaticClass())) {
    Names.emplace_back(Info->Name);
  }
  EXPECT_EQ(Names,
            (std::vector<std::string>{"DisabledColor", "ReadOnlyColor", "SearchMatchColor", "SearchMatchBackColor",
                                      "SelColor", "SelBackColor", "InActiveSelColor", "InActiveSelBackColor",
                                      "LiveSpellColor", "HyperStringColor", "FmtMarkColor"}));
}

TEST(EasyAttributes, NumberingSetsTheHangingIndent) {
  TCustomEasyParagraph P;
  P.SetNumber(5);
  // Turning the bullet on also puts the number 5 back to 1, which is why the number 3 further down
  // is set after the numbering.
  P.SetNumbering(nbsBullet);
  EXPECT_EQ(P.FirstIndent(), -24);
  EXPECT_EQ(P.LeftIndent(), 48);
  EXPECT_EQ(P.Number(), 1);
  EXPECT_EQ(P.GetNumberString(), std::string(1, static_cast<char>(183)));
  P.SetNumbering(nbsNumber);
  P.SetNumber(3);
  EXPECT_EQ(P.GetNumberString(), "3.");
}

TEST(EasyFastStrings, FindsBufferPrefixesAndLongestEntries) {
  TFastStringList L(false);
  for (const char* W : {"end", "END IF", "else", "e"}) {
    L.Add(W);
  }
  EXPECT_TRUE(L.HasSpaces());
  Integer Index = -1;
  const char* Buffer = "ELSE x";
  // The list was built with false and ignores case: the first four characters, "ELSE", find
  // "else".
  EXPECT_TRUE(L.FindEx(Buffer, 4, Index));
  EXPECT_EQ(L.Strings(Index), "else");
  // A multi-word entry does not match the beginning of a longer word.
  const char* Longer = "end iffy";
  EXPECT_FALSE(L.FindEx(Longer, 6, Index));
  // Also when the word goes on only by the buffer's last character.
  EXPECT_FALSE(L.FindEx("end ifx", 6, Index));
  const char* Exact = "end if;";
  // FindEx looks at the character after the given length: "end if" matches before ";" but not
  // before the "f" of "iffy".
  EXPECT_TRUE(L.FindEx(Exact, 6, Index));
  TFastStringList K(true);
  for (const char* W : {"a", "ab", "abc", "b"}) {
    K.Add(W);
  }
  Index = 0;
  int Length = 4;
  // Length goes in as the characters available and comes out as the length matched. "a", "ab" and
  // "abc" all begin "abcz"; the longest wins, so 4 becomes 3.
  EXPECT_TRUE(K.FindLastEx("abcz", Index, Length));
  EXPECT_EQ(K.Strings(Index), "abc");
  EXPECT_EQ(Length, 3);
}
