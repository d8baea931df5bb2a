// Tests of the spell dialog over a memo, driven by a timer as a user would, and of the dialog's placement.
#include "spell/Lx3spelldialog.h"

#include "SpellTestUtil.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"
#include "spell/Lx3customdictionary.h"
#include "spell/Lx3parserbase.h"
#include "spell/Lx3spell3.h"
#include "spell/Lx3winapiparser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace spelltest;

namespace {

// One answer of the user: when the dialog shows Word, Act runs on it.
struct TStep {
  std::string Word;
  std::function<void(TSpellDialog&)> Act;
};

void Press(TButton* B) {
  ASSERT_TRUE(B->Visible() && B->Enabled()) << B->Name();
  Harness::Click(B->Handle(), TPoint{10, 10});
}

class SpellDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    Harness::Start();
    // The dictionary holds these eight words, so teh, dgo, zork and blorp are the stops the tests
    // count on. If the build fails, the test body is skipped and TearDown deletes a null Form,
    // which does nothing.
    ASSERT_EQ(CompileWords({"the", "cat", "sat", "on", "mat", "dog", "house", "big"}, Dir / "American.adm",
                           "--language 0x0409"),
              0);
    Form = new TForm(Application);
    Form->AfterConstruction();
    Form->SetBounds(40, 40, 320, 200);
    Memo = new TMemo(Form);
    Memo->AfterConstruction();
    Memo->SetParent(Form);
    Memo->SetBounds(5, 5, 300, 150);
    Form->Show();
    Spell = new TLexiSpell3(Form);
    Spell->OnConfigReadString = [this](TObject*, const std::string& Id, const std::string& Key,
                                       const std::string&, std::string& Value) {
      // An unknown key leaves Value as the caller passed it. Both callbacks share Values, which is
      // how one check sees what an earlier one in the same test stored.
      auto It = Values.find(Id + "/" + Key);
      if (It != Values.end()) {
        Value = It->second;
      }
    };
    Spell->OnConfigWriteString = [this](TObject*, const std::string& Id, const std::string& Key,
                                        const std::string& V) { Values[Id + "/" + Key] = V; };
    Spell->WriteConfigStorage(csCallback);
    Spell->WriteSuggestionsDictFN(Dir / "learned.adl");
    Spell->ConfigDefaultActiveCustom = Dir / "mine.adu";
    TStringList Folders;
    Folders.Add(Dir.Path());
    Spell->WriteConfigDictionaryDir(&Folders);
    // As the program runs a check.
    Spell->DialogShowModal = true;
    Spell->DialogSelectionAvoid = saNone;
    Spell->EndMessageWordCount = true;
    Spell->EndMessage = emAlways;
    // CheckWinControl does not return while the modal dialog is up, so the answers have to come
    // from a timer message handled inside the dialog's own loop.
    Timer = new TTimer(Form);
    Timer->SetInterval(20);
    Timer->SetOnTimer([this](TObject*) { Tick(); });
    Harness::RunUntilIdle();
  }
  void TearDown() override {
    // The memo, the checker and the timer were created with the form as owner and go with it;
    // deleting them here as well would free them twice.
    delete Form;
    Harness::RunUntilIdle();
  }

  // Gives at most one answer a tick, when the dialog shows the word the next step expects. On
  // another word it does nothing and tries again at the next tick, so the steps must name each
  // stop in order; one left out leaves the modal dialog waiting.
  void Tick() {
    auto* D = dynamic_cast<TSpellDialog*>(Spell->SpellDialog());
    // Busy covers an answer that handles messages itself, for example through a message box with
    // its own loop: the timer may then fire inside the answer. The size test keeps Next from
    // indexing past the last step.
    if (!D || !D->Showing() || Next >= Steps.size() || Busy) {
      return;
    }
    if (D->NotFoundEdit->Text() != Steps[Next].Word) {
      return;
    }
    Busy = true;
    // Word and bounds are taken before the answer runs, since the answer may close the dialog.
    Seen.push_back(D->NotFoundEdit->Text());
    Positions.push_back(D->BoundsRect());
    Steps[Next++].Act(*D);
    Busy = false;
  }

  // Runs a whole check of the memo with the given answers; the check returns once it has ended.
  void Run(const std::string& Text, std::vector<TStep> Answers, TCheckType Type = ctAll) {
    Memo->SetText(Text);
    Steps = std::move(Answers);
    Next = 0;
    Seen.clear();
    Positions.clear();
    Timer->SetEnabled(true);
    Spell->CheckWinControl(Memo, Type);
    Timer->SetEnabled(false);
    EXPECT_EQ(Next, Steps.size());
    EXPECT_FALSE(Spell->Checking());
  }

  TTempDir Dir;
  std::map<std::string, std::string> Values;
  TForm* Form = nullptr;
  TMemo* Memo = nullptr;
  TLexiSpell3* Spell = nullptr;
  TTimer* Timer = nullptr;
  std::vector<TStep> Steps;
  std::size_t Next = 0;
  bool Busy = false;
  std::vector<std::string> Seen;
  std::vector<TRect> Positions;
};

TEST_F(SpellDialogTest, ButtonsChangeTheMemoAndTheCheckEndsWithTheMessage) {
  TScriptedDialogs Dialogs;
  // Declared after Dialogs so that it is destroyed first, before the service it refers to goes
  // away.
  TScopedDialogService Scope(Dialogs);
  // Change mends just the first teh, so the check stops again at the second. Ignore leaves blorp
  // as it is, and for zork the text typed into the edit is what Change puts in.
  Run("teh cat sat\r\non teh mat blorp zork",
      {{"teh",
        [](TSpellDialog& D) {
          EXPECT_EQ(D.ReplaceWithEdit->Text(), "the");  // the first suggestion
          EXPECT_FALSE(D.UndoButton->Enabled());
          Press(D.ChangeButton);
        }},
       {"teh", [](TSpellDialog& D) { Press(D.ChangeAllButton); }},
       {"blorp",
        [](TSpellDialog& D) {
          EXPECT_TRUE(D.UndoButton->Enabled());
          Press(D.IgnoreButton);
        }},
       {"zork",
        [](TSpellDialog& D) {
          D.ReplaceWithEdit->SetText("dog");
          Press(D.ChangeButton);
        }}});
  EXPECT_EQ(Memo->Text(), "the cat sat\r\non the mat blorp dog");
  const auto Shown = Dialogs.Shown();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Caption, "Spelling");
  EXPECT_NE(Shown[0].Text.find(" 10"), std::string::npos) << Shown[0].Text;  // eight words, both replacements read again
  EXPECT_EQ(Spell->SpellDialog(), nullptr);
}

TEST_F(SpellDialogTest, UndoAddAndCancel) {
  TScriptedDialogs Dialogs;
  TScopedDialogService Scope(Dialogs);
  Spell->EndMessage = emExceptCancel;
  // Adding zork lets the check run on past cat to blorp. Undo there goes back to zork and takes
  // the word out of the custom dictionary again, so the dialog shows zork a second time.
  Run("zork cat blorp",
      {{"zork", [](TSpellDialog& D) { Press(D.AddButton); }},
       {"blorp", [](TSpellDialog& D) { Press(D.UndoButton); }},
       {"zork", [](TSpellDialog& D) { Press(D.CancelButton); }}});
  EXPECT_TRUE(Spell->CheckCancelled());
  EXPECT_TRUE(Dialogs.Shown().empty());
  ASSERT_TRUE(Spell->ActiveCustom);
  EXPECT_FALSE(Spell->ActiveCustom->IgnoreExists("zork"));
  EXPECT_EQ(Memo->Text(), "zork cat blorp");
}

TEST_F(SpellDialogTest, DoubledWordsAndTheSelection) {
  TScriptedDialogs Dialogs;
  TScopedDialogService Scope(Dialogs);
  Run("the the cat zork",
      {{"the the",
        [](TSpellDialog& D) {
          EXPECT_TRUE(D.Repeated());
          EXPECT_EQ(D.ReplaceWithEdit->Text(), "the");
          EXPECT_FALSE(D.IgnoreAllButton->Enabled());
          EXPECT_EQ(D.NotFoundText->Caption(), "Repeated Word:");
          Press(D.ChangeButton);
        }},
       {"zork",
        [](TSpellDialog& D) {
          EXPECT_FALSE(D.Repeated());
          EXPECT_TRUE(D.IgnoreAllButton->Enabled());
          Press(D.IgnoreAllButton);
        }}});
  EXPECT_EQ(Memo->Text(), "the cat zork");
  // Only the selection: "blorp" before it is not read.
  Memo->SetText("blorp cat dgo mat");
  // Offset 6 skips "blorp " and length 7 takes in "cat dgo", so mat lies outside too.
  Memo->SetSelStart(6);
  Memo->SetSelLength(7);
  // The steps are set by hand because Run sets the memo's text again, which would lose the
  // selection.
  Steps = {{"dgo", [](TSpellDialog& D) { Press(D.ChangeButton); }}};
  Next = 0;
  Timer->SetEnabled(true);
  Spell->CheckWinControl(Memo, ctSelected);
  Timer->SetEnabled(false);
  EXPECT_EQ(Next, 1u);
  EXPECT_EQ(Memo->Text(), "blorp cat dog mat");
}

TEST_F(SpellDialogTest, ProgramPlacementUsesTheStoredPositionClampedToTheMonitor) {
  TScriptedDialogs Dialogs;
  TScopedDialogService Scope(Dialogs);
  const auto Cancel = [](TSpellDialog& D) {
    EXPECT_EQ(D.ClientWidth(), 432);
    EXPECT_EQ(D.ClientHeight(), 167);
    Press(D.CancelButton);
  };
  // No stored position: below the memo, left edges aligned.
  Run("zork", {{"zork", Cancel}});
  ASSERT_EQ(Positions.size(), 1u);
  TWinAPIControlParser Cursor;
  Cursor.Initialize(Memo);
  RECT Control{};
  Cursor.GetControlScreenPosition(Control);
  EXPECT_EQ(Positions[0].Left, Control.Left);
  EXPECT_EQ(Positions[0].Top, Control.Bottom);
  // The position at the end is stored and used next time; one far off is pulled back inside the monitor.
  EXPECT_EQ(Spell->Config()->ReadDialogX(), Positions[0].Left);
  // 100000 lies beyond the right edge, so the dialog's right side ends at the screen width; -50
  // lies above the top, so Top becomes 0.
  Spell->Config()->WriteDialogX(100000);
  Spell->Config()->WriteDialogY(-50);
  Run("zork", {{"zork", Cancel}});
  ASSERT_EQ(Positions.size(), 1u);
  EXPECT_EQ(Positions[0].Right, Screen->Width());
  EXPECT_EQ(Positions[0].Top, 0);
  Spell->Config()->WriteDialogX(30);
  Spell->Config()->WriteDialogY(40);
  Run("zork", {{"zork", Cancel}});
  EXPECT_EQ(Positions[0].Left, 30);
  EXPECT_EQ(Positions[0].Top, 40);
}

// A string cursor that reports chosen screen rectangles.
class TPlacedCursor : public TStringParser {
public:
  TRect Selection;
  TRect Control;
  void GetSelectionScreenPosition(RECT& R) override { R = Selection; }
  void GetControlScreenPosition(RECT& R) override { R = Control; }
};

TEST_F(SpellDialogTest, AvoidAndMoveModes) {
  struct TCase {
    TSpellDialogAvoidPos Mode;
    TRect Selection;
    TPoint Expected;  // the dialog starts at (30, 40), 300 x 200
  };
  // At (30, 40) and 300 x 200 the dialog covers x 30 to 330 and y 40 to 240. The word at (50, 50)
  // lies under it, the ones starting at x 500 do not. Avoiding puts the dialog's left at the
  // word's left, 50, and its top at the word's bottom, 60; the UpDown modes keep the left at 30.
  const TCase Cases[] = {
      {saNone, Rect(50, 50, 90, 60), {30, 40}},          // covered, but left alone
      {saAvoid, Rect(500, 500, 540, 510), {30, 40}},     // not covered: stays
      {saAvoid, Rect(50, 50, 90, 60), {50, 60}},         // covered: below the word, left edges aligned
      {saAvoidUpDown, Rect(50, 50, 90, 60), {30, 60}},   // only vertically
      {saMove, Rect(500, 100, 540, 110), {500, 110}},    // always follows the word
      {saMoveUpDown, Rect(500, 100, 540, 110), {30, 110}},
  };
  for (const auto& C : Cases) {
    TLexiSpell3Base Base(nullptr);
    Base.WriteConfigStorage(csNone);
    Base.UIType = suiDialog;
    // CheckParser returns with the dialog still open at zork, so its position can be read before
    // Check_Cancel ends the check.
    Base.SynchronousCheck = false;
    // Leaves the dialog where the hook put it, so a move comes from the mode under test.
    Base.DialogInitialPos = ipIgnore;
    Base.DialogSelectionAvoid = C.Mode;
    TForm* Dialog = nullptr;
    // One hook both creates and destroys: with Create set it hands the form over through F,
    // otherwise it deletes the form and clears F. Dialog keeps the old address after that, so it
    // is read before Check_Cancel.
    Base.OnCreateSpellDialog = [&Dialog](TObject*, TCustomForm*& F, bool Create) {
      if (Create) {
        Dialog = new TForm(Application);
        Dialog->AfterConstruction();
        Dialog->SetBounds(30, 40, 300, 200);
        F = Dialog;
      } else {
        delete F;
        F = nullptr;
      }
    };
    std::string Text = "zork";
    auto* P = new TPlacedCursor();
    P->Initialize(&Text);
    P->Selection = C.Selection;
    Base.CheckParser(P, ctAll);
    ASSERT_TRUE(Dialog);
    EXPECT_EQ(Dialog->Left(), C.Expected.X) << C.Mode;
    EXPECT_EQ(Dialog->Top(), C.Expected.Y) << C.Mode;
    Base.Check_Cancel();
  }
  // Below the bottom of the monitor there is no room: the dialog goes above the word.
  TLexiSpell3Base Base(nullptr);
  Base.WriteConfigStorage(csNone);
  Base.UIType = suiDialog;
  Base.SynchronousCheck = false;
  Base.DialogInitialPos = ipUnderSelection;
  TForm* Dialog = nullptr;
  Base.OnCreateSpellDialog = [&Dialog](TObject*, TCustomForm*& F, bool Create) {
    if (Create) {
      Dialog = new TForm(Application);
      Dialog->AfterConstruction();
      Dialog->SetBounds(0, 0, 300, 200);
      F = Dialog;
    } else {
      delete F;
      F = nullptr;
    }
  };
  std::string Text = "zork";
  auto* P = new TPlacedCursor();
  P->Initialize(&Text);
  // The word's bottom is 15 pixels above the screen's lower edge, too little for a dialog 200
  // high, so the dialog's bottom goes to the word's top, Height - 30. Starting at the word's left,
  // Width - 40, it would run off the right side, so it is shifted to Width - 300.
  P->Selection = Rect(Screen->Width() - 40, Screen->Height() - 30, Screen->Width() - 10, Screen->Height() - 15);
  Base.CheckParser(P, ctAll);
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Dialog->Left(), Screen->Width() - 300);
  EXPECT_EQ(Dialog->Top(), Screen->Height() - 30 - 200);
  Base.Check_Cancel();
}

TEST_F(SpellDialogTest, OptionsHiddenMovesUndoAndHelpNeedsAContext) {
  TScriptedDialogs Dialogs;
  TScopedDialogService Scope(Dialogs);
  // Clears the Options bit alone. Undo then sits at 138 instead of 111, 27 pixels lower. Help
  // stays hidden here for another reason: no help context is set yet.
  Spell->CommandsVisible = AllSpellDialogCommands & ~SpellCommandBit(sdcOptions);
  Run("zork", {{"zork", [](TSpellDialog& D) {
                  EXPECT_FALSE(D.OptionsButton->Visible());
                  EXPECT_EQ(D.UndoButton->Top(), 138);
                  EXPECT_FALSE(D.HelpButton->Visible());
                  Press(D.CancelButton);
                }}});
  Spell->CommandsVisible = AllSpellDialogCommands;
  Spell->HelpCtxSpellDialog = 7;
  Run("zork", {{"zork", [](TSpellDialog& D) {
                  EXPECT_TRUE(D.OptionsButton->Visible());
                  EXPECT_EQ(D.UndoButton->Top(), 111);
                  EXPECT_TRUE(D.HelpButton->Visible());
                  EXPECT_EQ(D.HelpContext, 7);  // the dialog's help topic
                  Press(D.CancelButton);
                }}});
}

TEST_F(SpellDialogTest, ImmediateModalDialogRunsTheCheckFromItsLoop) {
  TScriptedDialogs Dialogs;
  TScopedDialogService Scope(Dialogs);
  // The dialog comes up before an error is found, so the checking itself runs inside its modal
  // loop. In the second run no answer closes it: the check has to end by itself.
  Spell->DialogShowImmediate = true;
  int ShownEvents = 0;
  Spell->OnSpellDialogShow = [&](TObject*) { ++ShownEvents; };
  Run("zork cat", {{"zork", [](TSpellDialog& D) { Press(D.IgnoreButton); }}});
  EXPECT_EQ(ShownEvents, 1);
  // A text without errors still brings the dialog up at once and ends with the message.
  Run("the cat", {});
  EXPECT_EQ(ShownEvents, 2);
  EXPECT_EQ(Dialogs.Shown().size(), 2u);
}

TEST_F(SpellDialogTest, LosingTheFocusDisablesTheCommandsAndComingBackResumes) {
  TScriptedDialogs Dialogs;
  TScopedDialogService Scope(Dialogs);
  int Deactivated = 0;
  int Activated = 0;
  Spell->OnDialogDeactivate = [&](TObject*) { ++Deactivated; };
  Spell->OnDialogActivate = [&](TObject*) { ++Activated; };
  // The first answer presses no button, so the dialog still stands at zork and the next tick gives
  // the second answer for the same word.
  Run("cat zork blorp", {{"zork",
                          [&](TSpellDialog& D) {
                            // The user works in the memo: the dialog loses the focus and gets it back.
                            D.OnDeactivate(&D);
                            // The event comes twice but counts once, as the dialog is already
                            // inactive at the second call: Deactivated ends at 1.
                            D.OnDeactivate(&D);
                            EXPECT_FALSE(D.IgnoreButton->Enabled());
                            EXPECT_FALSE(D.ChangeButton->Enabled());
                            Memo->SetSelStart(0);
                            Memo->SetSelLength(0);
                            D.OnActivate(&D);
                            EXPECT_TRUE(D.IgnoreButton->Enabled());
                          }},
                         {"zork", [](TSpellDialog& D) { Press(D.IgnoreButton); }},
                         {"blorp", [](TSpellDialog& D) { Press(D.CancelButton); }}});
  EXPECT_EQ(Deactivated, 1);
  EXPECT_EQ(Activated, 1);
}

}  // namespace

// A message box that handles the program's messages while it is up, as the desktop's message box does.
class TLoopingMessageBox final : public TDialogService {
public:
  TDialogAnswer Run(const TDialogRequest& Request) override {
    Texts.push_back(Request.Text);
    // Messages handled here, such as a timer tick, arrive while the checker is still ending the
    // check. A service that just returned an answer would not bring that state about.
    Application->ProcessMessages();
    return TDialogAnswer(IDOK);
  }
  std::vector<std::string> Texts;
};

TEST_F(SpellDialogTest, CancelledCheckSurvivesTheEndMessageHandlingMessages) {
  TLoopingMessageBox Box;
  TScopedDialogService Scope(Box);
  Run("zork cat", {{"zork", [](TSpellDialog& D) {
                      D.CancelButton->SetFocus();
                      Harness::KeyPress(VK_ESCAPE);
                    }}});
  EXPECT_TRUE(Spell->CheckCancelled());
  ASSERT_EQ(Box.Texts.size(), 1u);
  // Just zork was read before the cancel; cat was not reached, so the count is 1.
  EXPECT_NE(Box.Texts[0].find(" 1"), std::string::npos) << Box.Texts[0];
  EXPECT_EQ(Spell->SpellDialog(), nullptr);
  Harness::RunUntilIdle();
  // The program goes on: a second check brings up a fresh dialog.
  Run("blorp", {{"blorp", [](TSpellDialog& D) { Press(D.IgnoreButton); }}});
  EXPECT_EQ(Box.Texts.size(), 2u);
}
