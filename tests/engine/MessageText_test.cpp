// The texts of the engine's results: equal message texts share one block however they were made, the block goes
// with the last text holding it, copies, moves and drops from several threads at once keep the count right; a named
// list keeps a text that repeats once.
#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using zubengine::TMessage;
using zubengine::TMessageList;
using zubengine::TMessageText;

TEST(MessageText, EqualTextsShareOneBlockThatGoesWithTheLast) {
  const std::size_t Before = TMessageText::SharedCount();
  {
    TMessageList L;
    for (int I = 0; I < 1000; ++I) {
      L.Add(zubengine::MsgWarning, I + 1, 1, 1, 7,
            std::string("<p> proprietary attribute \"x") + (I % 2 ? "1" : "2") + "\"", "HTML");
    }
    EXPECT_EQ(TMessageText::SharedCount(), Before + 3);  // two texts and one category
    EXPECT_EQ(L.Items[0].Text.c_str(), L.Items[2].Text.c_str());
    EXPECT_NE(L.Items[0].Text.c_str(), L.Items[1].Text.c_str());
    EXPECT_EQ(L.Items[0].Text, "<p> proprietary attribute \"x2\"");
    EXPECT_EQ(L.Items[999].Category.size(), 4u);

    // Copies, moves and assignments between texts, a text to itself and the empty text.
    std::vector<TMessage> Kept(L.Items.begin(), L.Items.begin() + 10);
    TMessageText Moved = std::move(Kept[0].Text);
    EXPECT_TRUE(Kept[0].Text.empty());
    EXPECT_STREQ(Kept[0].Text.c_str(), "");
    Kept[1].Text = Kept[2].Text;
    Kept[3].Text = Kept[3].Text;
    Kept[4].Text = "";
    EXPECT_EQ(Kept[1].Text, Kept[2].Text);
    EXPECT_EQ(Moved, L.Items[0].Text);
    EXPECT_EQ(std::string("at ") + Moved, "at <p> proprietary attribute \"x2\"");
  }
  EXPECT_EQ(TMessageText::SharedCount(), Before);
}

TEST(MessageText, TextsMadeAndDroppedOnSeveralThreadsLeaveNoneBehind) {
  const std::size_t Before = TMessageText::SharedCount();
  const TMessageText Held("held by the test throughout");
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T) {
    Threads.emplace_back([T, &Held] {
      std::vector<TMessageText> Texts;
      for (int I = 0; I < 20000; ++I) {
        Texts.emplace_back(I % 3 == 0 ? std::string(Held) : "text " + std::to_string((I + T) % 50));
        if (I % 7 == 0) {
          Texts.erase(Texts.begin() + static_cast<long>(Texts.size() / 2));
        }
      }
    });
  }
  for (std::thread& T : Threads) {
    T.join();
  }
  EXPECT_EQ(TMessageText::SharedCount(), Before + 1);
  EXPECT_EQ(Held, "held by the test throughout");
}

// The named lists of a result (a page's link addresses and types) keep a text met again once, and read back every
// text in its place, also after the list gave back its spare room and grew again.
TEST(TextList, ATextMetAgainIsKeptOnceAndEveryNumberReadsItsOwnText) {
  zubengine::TTextList L;
  const std::vector<std::string> Texts = {
      "../std/string/struct.String.html", "a", "", "a", "../std/string/struct.String.html", std::string(5000, 'x'), ""};
  for (const std::string& T : Texts) {
    L.push_back(T);
  }
  L.shrink_to_fit();
  L.push_back("a");
  L.push_back("new");
  ASSERT_EQ(L.size(), Texts.size() + 2);
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    EXPECT_EQ(L[I], Texts[I]) << I;
  }
  EXPECT_STREQ(L[Texts.size()], "a");
  EXPECT_STREQ(L[Texts.size() + 1], "new");
  EXPECT_EQ(L[3], L[1]);
  EXPECT_EQ(L[4], L[0]);
  EXPECT_EQ(L[6], L[2]);
  EXPECT_NE(L[1], L[0]);
}
