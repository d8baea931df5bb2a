// TSet over enumerations and TSysCharSet.
#include "platform/rtl/Sets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Of a fixed type, so that a value past the last one (tested below) is a value of it that the set must ignore.
enum TFontStyle : unsigned char { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, fsStrikeOut>;

// A scoped enumeration with gaps and a last value of 99, more than 64 bits can hold.
enum class TWide { First = 0, Middle = 40, Last = 99 };
using TWideSet = TSet<TWide, TWide::Last>;

}  // namespace

TEST(Sets, OperatorsFollowPascalSetAlgebra) {
  const TFontStyles A{fsBold, fsItalic};
  const TFontStyles B{fsItalic, fsUnderline};
  EXPECT_EQ(A + B, (TFontStyles{fsBold, fsItalic, fsUnderline}));
  EXPECT_EQ(A - B, TFontStyles{fsBold});
  EXPECT_EQ(A * B, TFontStyles{fsItalic});
  EXPECT_NE(A, B);
  // The comparison means subset, not size: B fails below because A lacks fsUnderline.
  EXPECT_TRUE(TFontStyles{fsItalic} <= A);
  EXPECT_FALSE(B <= A);
  EXPECT_TRUE(A >= TFontStyles{});
  EXPECT_TRUE((A * TFontStyles{fsStrikeOut}).Empty());

  TFontStyles S;
  S.Include(fsUnderline);
  S.Include(fsUnderline);
  S.Include(static_cast<TFontStyle>(7));  // outside the range: ignored
  // Including a member twice counts once.
  EXPECT_EQ(S.Count(), 1);
  EXPECT_TRUE(S.Contains(fsUnderline));
  EXPECT_FALSE(S.Contains(static_cast<TFontStyle>(7)));
  S.Exclude(fsUnderline);
  EXPECT_TRUE(S.Empty());
}

TEST(Sets, MaskRoundTripAndIterationInOrder) {
  const TFontStyles S{fsStrikeOut, fsBold};
  // Bit n stands for the value n: fsBold gives 1 and fsStrikeOut, value 3, gives 8.
  EXPECT_EQ(S.ToMask(), 0b1001u);
  EXPECT_EQ(TFontStyles::FromMask(0b1001), S);
  // The four bits past fsStrikeOut are dropped, or the sets would not compare equal.
  EXPECT_EQ(TFontStyles::FromMask(0xFF), (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));

  // Iteration follows the values, not the order in which the members were listed.
  std::vector<TFontStyle> Seen(S.begin(), S.end());
  EXPECT_EQ(Seen, (std::vector<TFontStyle>{fsBold, fsStrikeOut}));

  const TWideSet W{TWide::Last, TWide::Middle};
  std::vector<TWide> WSeen;
  for (TWide V : W) {
    WSeen.push_back(V);
  }
  EXPECT_EQ(WSeen, (std::vector<TWide>{TWide::Middle, TWide::Last}));
  // An empty set must give equal iterators, or a loop over it would run.
  EXPECT_TRUE(TWideSet{}.begin() == TWideSet{}.end());
}

TEST(Sets, CharSetCoversAllBytes) {
  const TSysCharSet Ident = TSysCharSet::Range('a', 'z') + TSysCharSet::Range('0', '9') + TSysCharSet{'_'};
  EXPECT_TRUE(CharInSet('q', Ident));
  EXPECT_TRUE(CharInSet('_', Ident));
  EXPECT_FALSE(CharInSet('Q', Ident));
  // Where char is signed these two are negative, so the set has to treat them as bytes 233 and
  // 255.
  const TSysCharSet High{'\xE9', '\xFF'};
  EXPECT_TRUE(CharInSet('\xFF', High));
  EXPECT_FALSE(CharInSet('\x7F', High));
  // A range written backwards holds nothing; it is not turned round.
  EXPECT_TRUE(TSysCharSet::Range('z', 'a').Empty());
  EXPECT_EQ(Ident - TSysCharSet::Range('0', '9') - TSysCharSet{'_'}, TSysCharSet::Range('a', 'z'));
}
