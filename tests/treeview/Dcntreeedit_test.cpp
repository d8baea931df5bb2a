// Editing node texts in place: opening by a second click, committing, cancelling, validation and the editors'
// own sizing, driven through the harness.
#include "TreeTestUtil.h"

#include "treeview/Dcntreedraw.h"
#include "treeview/Dcntreeeditor.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/Clock.h"

#include <functional>

using namespace TreeTest;

namespace {

// Opens a node's editor, feeds it clicks and keys and checks the stored text together with the
// order of the editing events. SetUp() adds two nodes, puts a manual clock in scope and lets
// OnEdited and OnAfterEditing append to the log that Joined() returns as one string. An editor is
// opened either by two separate clicks and a delay or directly by EditNode(), and is then closed
// by a key, a click, a loss of focus, a scroll or EndEditNode(). The last two tests skip that path
// and send messages straight to the editors.
class EditTest : public TreeFixture {
protected:
  void SetUp() override {
    TreeFixture::SetUp();
    Clock = std::make_unique<TManualClock>();
    Scoped = std::make_unique<TScopedClock>(*Clock);
    A = Items()->Add(nullptr, "alpha");
    B = Items()->Add(nullptr, "beta");
    // Raised before the text is stored: N still has the old text and T the new one, which logs
    // "Edited:alpha>alphaX".
    Tree->OnEdited = [this](TObject*, ZEZTreeNode* N, std::string& T) { Log.push_back("Edited:" + N->GetText() + ">" + T); };
    // Raised after the outcome is settled, so a commit logs the new text, as in "After:alphaX:ok",
    // and a cancel the old one.
    Tree->OnAfterEditing = [this](TObject*, ZEZTreeNode* N, bool C) {
      Log.push_back(std::string("After:") + N->GetText() + (C ? ":cancel" : ":ok"));
    };
  }
  void TearDown() override {
    TreeFixture::TearDown();
    Scoped.reset();
  }
  TPoint LabelPoint(ZEZTreeNode* N) {
    const TRect R = N->DisplayRect(true);
    return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  void ClickOn(ZEZTreeNode* N) {
    Harness::Click(Tree->Handle(), LabelPoint(N));
    Harness::RunUntilIdle();
  }
  // The first click selects the node, and the 1000 ms gap keeps the second from counting as a
  // double click. The second starts the edit timer, which the 800 ms let run out. The callers
  // check the result for null before they type.
  TControl* OpenBySecondClick(ZEZTreeNode* N) {
    ClickOn(N);
    Clock->Advance(1000);
    ClickOn(N);
    Harness::Advance(*Clock, 800);
    return Tree->Editor();
  }
  std::unique_ptr<TManualClock> Clock;
  std::unique_ptr<TScopedClock> Scoped;
  ZEZTreeNode* A = nullptr;
  ZEZTreeNode* B = nullptr;
};

TEST_F(EditTest, SecondClickOpensTheEditorOverTheLabelAfterTheDelay) {
  Show();
  ClickOn(A);
  EXPECT_FALSE(Tree->EditTimerRunning());
  Clock->Advance(1000);
  ClickOn(A);
  EXPECT_TRUE(Tree->EditTimerRunning());
  // The delay ends between 700 and 800 ms after the second click.
  Harness::Advance(*Clock, 700);
  EXPECT_FALSE(Tree->IsEditing());
  Harness::Advance(*Clock, 100);
  ASSERT_TRUE(Tree->IsEditing());
  auto* E = dynamic_cast<ZEZTreeSimpleEditor*>(Tree->Editor());
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->Visible());
  EXPECT_EQ(E->GetText(), "alpha");
  const TRect R = A->DisplayRect(true);
  EXPECT_EQ(E->Left(), R.Left);
  EXPECT_LE(E->BoundsRect().Right, Tree->ClientWidth());
  EXPECT_EQ(Tree->EditingNode(), A);
}

TEST_F(EditTest, DoubleClickOpensNoEditor) {
  Show();
  ClickOn(A);
  Clock->Advance(1000);
  Harness::DoubleClick(Tree->Handle(), LabelPoint(A));
  Harness::Advance(*Clock, 1000);
  EXPECT_FALSE(Tree->IsEditing());
}

TEST_F(EditTest, ReadOnlyStartsTheTimerButOpensNothing) {
  Tree->ReadOnly = true;
  Show();
  ClickOn(A);
  Clock->Advance(1000);
  ClickOn(A);
  Harness::Advance(*Clock, 800);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_FALSE(Tree->EditNode(A));
}

TEST_F(EditTest, EnterCommitsTypedTextEscapeCancels) {
  Show();
  ASSERT_NE(OpenBySecondClick(A), nullptr);
  // End puts the caret behind the text, so the X is appended.
  Harness::KeyPress(VK_END);
  Harness::TypeText("X");
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(A->GetText(), "alphaX");
  EXPECT_EQ(Joined(), "Edited:alpha>alphaX After:alphaX:ok");
  Log.clear();
  ASSERT_NE(OpenBySecondClick(A), nullptr);
  Harness::TypeText("zz");
  Harness::KeyPress(VK_ESCAPE);
  Harness::RunUntilIdle();
  EXPECT_EQ(A->GetText(), "alphaX");
  // A cancel raises only the closing event; no OnEdited comes because nothing is stored.
  EXPECT_EQ(Joined(), "After:alphaX:cancel");
}

TEST_F(EditTest, UnchangedTextRaisesNoEditedEvent) {
  Show();
  ASSERT_TRUE(Tree->EditNode(B));
  Harness::RunUntilIdle();
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  // Enter on unchanged text still counts as a commit, hence ok, but OnEdited is left out.
  EXPECT_EQ(Joined(), "After:beta:ok");
  EXPECT_EQ(B->GetText(), "beta");
}

TEST_F(EditTest, ClickElsewhereAndSelectionChangeCommit) {
  Show();
  ASSERT_TRUE(Tree->EditNode(A));
  Harness::RunUntilIdle();
  Harness::TypeText("q");
  Harness::RunUntilIdle();
  ClickOn(B);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Joined(), "Edited:alpha>alphaq After:alphaq:ok");
  EXPECT_EQ(Tree->Selected(), B);
}

TEST_F(EditTest, FocusLossScrollsAndTopItemChangesCommit) {
  for (int I = 0; I < 40; ++I)
    Items()->Add(nullptr, "row " + std::to_string(I));
  auto* Other = new TEdit(Form);
  Other->AfterConstruction();
  Other->SetParent(Form);
  Other->SetBounds(10, 260, 100, 21);
  Show();
  // Each trigger must commit an open edit by itself. The 40 added rows give the scrolling triggers
  // somewhere to go, and Other is there to take the focus.
  struct Case {
    const char* Name;
    std::function<void()> Trigger;
  } Cases[] = {
      {"focus moves away", [&] { Other->SetFocus(); }},
      {"wheel", [&] { Harness::Wheel(Tree->Handle(), Point(40, 40), -1); }},
      {"scroll bar", [&] { SendMessage(Tree->Handle(), WM_VSCROLL, SB_LINEDOWN, 0); }},
      {"top item", [&] { Tree->SetTopItem(Items()->GetLastNode()); }},
      {"selection", [&] { Tree->SetSelected(B); }},
  };
  for (const auto& C : Cases) {
    // Undoes what the previous case left behind: the scroll position, the focus, the log and the
    // stored "alphaq".
    Tree->SetTopItem(Items()->GetFirstNode());
    Tree->SetFocus();
    Harness::RunUntilIdle();
    Log.clear();
    A->SetText("alpha");
    ASSERT_TRUE(Tree->EditNode(A)) << C.Name;
    Harness::RunUntilIdle();
    Harness::TypeText("q");
    Harness::RunUntilIdle();
    C.Trigger();
    Harness::RunUntilIdle();
    EXPECT_FALSE(Tree->IsEditing()) << C.Name;
    EXPECT_EQ(A->GetText(), "alphaq") << C.Name;
    EXPECT_EQ(Joined(), "Edited:alpha>alphaq After:alphaq:ok") << C.Name;
  }
}

TEST_F(EditTest, ValidationCanCancelOrKeepEditing) {
  Show();
  // The handler captures this by reference, so assigning a new answer changes the outcome of the
  // next EndEditNode().
  ZEZValidateCode Answer = vcContinueEditing;
  Tree->OnValidateEditText = [&](TObject*, ZEZTreeNode*, std::string& T, ZEZValidateCode& C) {
    // The cast to unsigned char matters: std::toupper is undefined for a negative char.
    for (char& Ch : T) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
    C = Answer;
  };
  ASSERT_TRUE(Tree->EditNode(A));
  Harness::RunUntilIdle();
  // Continuing leaves EndEditNode() by EAbort, with the editor still open and showing the text as
  // the handler changed it.
  EXPECT_THROW(Tree->EndEditNode(false), EAbort);
  EXPECT_TRUE(Tree->IsEditing());
  EXPECT_EQ(Tree->Editor()->GetText(), "ALPHA");
  Answer = vcCancel;
  Tree->EndEditNode(false);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(A->GetText(), "alpha");
  EXPECT_EQ(Joined(), "After:alpha:cancel");
}

TEST_F(EditTest, AnEditOpenWhenTheTreeGoesIsCancelledNotStored) {
  Show();
  ASSERT_NE(OpenBySecondClick(A), nullptr);
  Harness::TypeText("zz");
  Harness::RunUntilIdle();
  // The nodes go with the tree: the log names none of them after this point.
  Tree->OnAfterEditing = [this](TObject*, ZEZTreeNode*, bool C) { Log.push_back(C ? "After:cancel" : "After:ok"); };
  delete Tree;
  // Tree would otherwise dangle into the teardown.
  Tree = nullptr;
  Harness::RunUntilIdle();
  // The log is searched and not compared, so the test accepts a cancel event as well as no event
  // at all.
  EXPECT_EQ(Joined().find("Edited"), std::string::npos) << Joined();
  EXPECT_EQ(Joined().find("After:ok"), std::string::npos) << Joined();
}

TEST_F(EditTest, TheEditorGrowsWithTheTextWithinTheClientArea) {
  Show();
  ASSERT_TRUE(Tree->EditNode(A));
  Harness::RunUntilIdle();
  const Integer W0 = Tree->Editor()->Width();
  Harness::KeyPress(VK_END);
  Harness::TypeText("WWW");
  Harness::RunUntilIdle();
  EXPECT_GT(Tree->Editor()->Width(), W0);
  // Eighty wide letters need more room than the tree has, so the growth must stop at the client
  // area's right edge.
  Harness::TypeText(std::string(80, 'W'));
  Harness::RunUntilIdle();
  EXPECT_LE(Tree->Editor()->BoundsRect().Right, Tree->ClientWidth());
}

TEST_F(EditTest, MultiLineNodesUseTheMemoEditor) {
  Tree->SetMultiLineNodes(true);
  Show();
  ASSERT_TRUE(Tree->EditNode(A));
  EXPECT_NE(dynamic_cast<ZEZTreeMemoEditor*>(Tree->Editor()), nullptr);
  Tree->EndEditNode(true);
  EXPECT_FALSE(Tree->IsEditing());
}

TEST_F(EditTest, CtrlEnterBreaksTheLineInTheMemoEditorAndEnterCommits) {
  Tree->SetMultiLineNodes(true);
  Show();
  ASSERT_NE(OpenBySecondClick(A), nullptr);
  Harness::KeyPress(VK_END, {.Ctrl = true});
  Harness::TypeText("x");
  Harness::KeyPress(VK_RETURN, {.Ctrl = true});
  Harness::TypeText("y");
  Harness::RunUntilIdle();
  EXPECT_TRUE(Tree->IsEditing());
  Harness::KeyPress(VK_RETURN);
  Harness::RunUntilIdle();
  EXPECT_FALSE(Tree->IsEditing());
  // This is alpha, the typed x, the break from Ctrl+Enter as CR LF, and the typed y.
  EXPECT_EQ(A->GetText(), "alphax\r\ny");
}

// Both editors show each typed character to the view first: its OnKeyPress may change it or swallow it.
TEST_F(EditTest, TypedCharactersPassTheViewsKeyPressInBothEditors) {
  for (bool Multi : {false, true}) {
    Tree->SetMultiLineNodes(Multi);
    // Setting Ch to 0 swallows the character. Typing "aqb" behind "n" therefore gives "nAB": the q
    // is lost, a and b are raised, and the n was set by code and not typed.
    Tree->OnKeyPress = [](TObject*, char& Ch) { Ch = Ch == 'q' ? 0 : static_cast<char>(std::toupper(Ch)); };
    Show();
    A->SetText("n");
    ASSERT_TRUE(Tree->EditNode(A)) << Multi;
    Harness::RunUntilIdle();
    Harness::KeyPress(VK_END, {.Ctrl = true});
    Harness::TypeText("aqb");
    Harness::KeyPress(VK_RETURN);
    Harness::RunUntilIdle();
    EXPECT_EQ(A->GetText(), "nAB") << Multi;
    Tree->OnKeyPress = nullptr;
  }
}

// The private messages as the view sends them, for both editor classes: the initial text, Modified as 0x40D
// reports it, the text handed back, and cancelling.
TEST_F(EditTest, EditorsAnswerTheViewsMessages) {
  Show();
  for (bool Multi : {false, true}) {
    std::unique_ptr<TWinControl> E;
    if (Multi) {
      E = std::make_unique<ZEZTreeMemoEditor>(nullptr);
    } else {
      E = std::make_unique<ZEZTreeSimpleEditor>(nullptr);
    }
    E->AfterConstruction();
    E->Perform(DMSetCanvas, reinterpret_cast<WPARAM>(Tree->Canvas()), 0);
    E->SetParent(Tree);
    E->Perform(DMSetParent, reinterpret_cast<WPARAM>(Tree), 0);
    const TRect R = Rect(20, 20, 200, 40);
    E->Perform(DMSetRect, reinterpret_cast<WPARAM>(&R), 1);
    // The last argument decides: with 1 the text is the initial one and the editor counts as
    // unmodified, with 0 the same text counts as a change.
    E->Perform(DMSetText, reinterpret_cast<WPARAM>("node"), 1);
    EXPECT_EQ(E->Perform(DMGetModified), 0) << Multi;
    E->Perform(DMSetText, reinterpret_cast<WPARAM>("node"), 0);
    EXPECT_EQ(E->Perform(DMGetModified), 1) << Multi;
    E->Perform(DMCancelChanges);
    EXPECT_EQ(E->Perform(DMGetModified), 0) << Multi;
    TDMShowEditor Info;
    E->Perform(DMShowEditor, 1, reinterpret_cast<LPARAM>(&Info));
    Harness::RunUntilIdle();
    EXPECT_TRUE(E->Visible()) << Multi;
    // With these codes Windows hands arrows, Enter, Escape, Tab and characters to the editor and
    // not to dialog navigation.
    EXPECT_EQ(E->Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS) << Multi;
    std::string Saved;
    E->Perform(DMSaveChanges, reinterpret_cast<WPARAM>(&Saved), 0);
    EXPECT_EQ(Saved, "node") << Multi;
    E->Perform(DMHideEditor);
    EXPECT_FALSE(E->Visible()) << Multi;
  }
}

// The memo editor paints a node's text for the view: the text on its background inside the given rectangle, the
// rest of the rectangle with the canvas brush; a text wider than the rectangle paints nothing outside it.
TEST_F(EditTest, MemoEditorDrawsANodesTextAndFillsTheRest) {
  Show();
  ZEZTreeMemoEditor E(nullptr);
  E.AfterConstruction();
  HDC DC = GetDC(Tree->Handle());
  ZEZCanvas C;
  C.SetHandle(DC);
  C.Brush()->SetColor(clWhite);
  C.FillRect(Rect(0, 0, 300, 100));
  for (const char* Text : {"ab", "a much longer text than the rectangle can hold"}) {
    C.Brush()->SetColor(clWhite);
    C.FillRect(Rect(0, 0, 300, 100));
    C.Font()->SetColor(clBlack);
    // White marks what must stay untouched and aqua what the editor must fill, so a pixel of
    // neither colour is text.
    C.Brush()->SetColor(clAqua);
    const TRect R = Rect(10, 10, 110, 50);
    TDMDraw D{Text, &R, false};
    EXPECT_NE(E.Perform(DMDraw, reinterpret_cast<WPARAM>(&D), reinterpret_cast<LPARAM>(&C)), 0) << Text;
    bool Ink = false;
    for (int Y = R.Top; Y < R.Bottom && !Ink; ++Y)
      for (int X = R.Left; X < R.Right && !Ink; ++X)
        Ink = C.Pixels(X, Y) != clAqua && C.Pixels(X, Y) != clWhite;
    EXPECT_TRUE(Ink) << Text;
    EXPECT_EQ(C.Pixels(R.Left, R.Top), clAqua) << Text;  // the margin outside the text area
    EXPECT_EQ(C.Pixels(R.Right - 1, R.Bottom - 1), clAqua) << Text;
    // Scans the column two pixels right of the rectangle's edge, x = 112, from y = 0 to 99. The
    // long text would show up there if it were not clipped.
    for (int Y = 0; Y < 100; ++Y)
      EXPECT_EQ(C.Pixels(R.Right + 2, Y), clWhite) << Text << " " << Y;
  }
  // The canvas lets go of the device context before it is released, since it must not use it
  // afterwards.
  C.SetHandle(0);
  ReleaseDC(Tree->Handle(), DC);
}

}  // namespace
