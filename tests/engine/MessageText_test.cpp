// The texts of the engine's messages: equal texts share one block however they were made, the block goes with the
// last text holding it, and copies, moves and drops from several threads at once keep the count right.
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
