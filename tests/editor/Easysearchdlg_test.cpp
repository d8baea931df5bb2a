// The find and replace dialogs and their history combo boxes, driven as a user would from the dialogs' OnShow.
#include "tests/editor/FindTestSupport.h"

#include "editor/Easyinifile.h"
#include "editor/Easyregistry.h"
#include "editor/Easyrepldlg.h"
#include "editor/Easysearchdlg.h"
#include "editor/Easyutils.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Variants.h"

#include <functional>

namespace {

using Strings = std::vector<std::string>;

// Opens the find and replace dialogs through the editor, acts on them from inside OnShow, and
// checks settings, caret, text and stored histories once they have closed. Run is the way in for
// the dialog tests: it hooks the dialog as the editor creates it, and a timer with this id cancels
// one that stays open. The histories live in the registry and outlast a dialog, so SetUp empties
// them before each test. The last test uses the combo box without a dialog and stores its history
// in a file.
constexpr UINT_PTR WatchdogTimer = 0x5EA;

class SearchDialogs : public FindTest {
protected:
  void SetUp() override {
    FindTest::SetUp();
    Edit->SetFocus();
    // Each value name is the dialog's name followed by the combo's name, the key a history combo
    // builds when it has none of its own.
    for (const char* Name : {"FrmFindDlgcbTextToFind", "FrmReplDlgcbTextToFind", "FrmReplDlgcbReplaceWith"}) {
      WriteVarToRegistry(HistoryRegistryKey(), Name, Variant(std::string()));
    }
  }
  // Runs the editor's dialog command; Act runs once the dialog shows and ends it as a user would. A dialog
  // that is still up after a few seconds is cancelled, so that no test waits for good.
  void Run(Byte Code, const std::function<void(TFrmFindDlg&)>& Act) {
    Shown = false;
    // The dialog does not exist until ExecuteDialog makes it, so OnShow can only be set from this
    // hook. Capturing Act by reference works because the hook is cleared before Run returns.
    Edit->OnAfterCreateDialog = [&](TObject*, Byte, TObject* Form) {
      auto* D = dynamic_cast<TFrmFindDlg*>(Form);
      ASSERT_NE(D, nullptr);
      D->OnShow = [this, D, &Act](TObject*) {
        Shown = true;
        // The timer starts before Act, so a dialog that Act fails to close is covered too. Without
        // a callback its message passes through the queue, where OnMessage sees it.
        SetTimer(D->Handle(), WatchdogTimer, 5000, nullptr);
        Act(*D);
      };
    };
    Application->OnMessage = [](MSG& M, bool&) {
      if (M.message == WM_TIMER && M.wParam == WatchdogTimer) {
        // Stopped first, so that the timer fires just once; setting ModalResult then ends the
        // modal loop as Cancel would.
        KillTimer(M.hwnd, WatchdogTimer);
        if (auto* F = dynamic_cast<TCustomForm*>(FindControl(M.hwnd))) {
          F->ModalResult = mrCancel;
        }
      }
    };
    Edit->ExecuteDialog(Code);
    Application->OnMessage = nullptr;
    Edit->OnAfterCreateDialog = nullptr;
    // If the dialog never showed, the checks inside Act never ran, and the test would pass without
    // them.
    EXPECT_TRUE(Shown);
  }
  // Types into the text combo and clicks a button, as a user does: the focus leaves the combo on the click.
  static void TypeAndClick(TEasyHistoryEditor* Combo, const std::string& TextToType, TButton* Button) {
    Combo->SetFocus();
    // The dialog fills the combo with the last search, so the old text goes before the new is
    // typed.
    Combo->SetText("");
    Harness::TypeText(TextToType);
    Harness::Click(Button->Handle(), TPoint{10, 10});
  }
  Strings History(const std::string& Name) {
    const std::string Value =
        VarToStr(ReadVarFromRegistry(HistoryRegistryKey(), Name, Variant(std::string("<missing>"))));
    TStringList L;
    L.SetText(Value);
    Strings Out;
    for (int I = 0; I < L.Count(); ++I) {
      Out.push_back(L.Strings(I));
    }
    return Out;
  }
  bool Shown = false;
};

TEST_F(SearchDialogs, FindDialogIsLaidOutAsAFixedDialogWithItsControls) {
  S->Scope = scSelectedText;
  S->Direction = srBackward;
  S->CaseSensitive = true;
  S->TextToFind = "needle";
  Run(TCustomEasyEdit::DlgFind, [](TFrmFindDlg& D) {
    EXPECT_EQ(D.Caption(), "Find Text");
    EXPECT_EQ(D.ClientWidth(), 373);
    EXPECT_EQ(D.ClientHeight(), 236);
    EXPECT_EQ(D.BorderStyle, bsDialog);
    EXPECT_EQ(D.cbTextToFind->Caption(), "needle");
    EXPECT_TRUE(D.cbCaseSensitive->Checked());
    EXPECT_TRUE(D.rbBackward->Checked());
    EXPECT_FALSE(D.rbForward->Checked());
    EXPECT_EQ(D.rgScope->ItemIndex(), 1) << "Selected text";
    EXPECT_EQ(D.rgOrigin->ItemIndex(), 1);
    EXPECT_TRUE(D.btOK->Default());
    EXPECT_TRUE(D.btCancel->Cancel);
    EXPECT_FALSE(D.btHelp->Enabled());
    EXPECT_EQ(D.rgScope->Items()->Strings(0), "&Global");
    EXPECT_LT(D.cbTextToFind->TabOrder(), D.gbOptions->TabOrder());
    D.rgScope->SetItemIndex(0);
    // Posted rather than sent, so the click is handled after OnShow has returned.
    PostMessage(D.btOK->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(S->Scope, scGlobal);
  EXPECT_EQ(S->Direction, srBackward);
}

TEST_F(SearchDialogs, OkRunsTheSearchAndTheTextJoinsTheHistoryOnce) {
  SetText("one two one two");
  for (int Round = 0; Round < 2; ++Round) {
    Run(TCustomEasyEdit::DlgFind, [](TFrmFindDlg& D) { TypeAndClick(D.cbTextToFind, "two", D.btOK); });
  }
  EXPECT_EQ(S->TextToFind, "two");
  // The first "two" covers columns 4 to 6, which leaves the caret at 7. Both rounds end there, so
  // the second search started over instead of going on to column 15.
  EXPECT_EQ(Caret(), (TPoint{7, 0})) << "Find ran after the dialog closed";
  Run(TCustomEasyEdit::DlgFind, [](TFrmFindDlg& D) {
    EXPECT_EQ(D.cbTextToFind->Items()->Count(), 1);
    TypeAndClick(D.cbTextToFind, "one", D.btOK);
  });
  EXPECT_EQ(History("FrmFindDlgcbTextToFind"), (Strings{"one", "two"})) << "newest first, no repeats";
}

TEST_F(SearchDialogs, EmptyTextsNeverJoinTheHistory) {
  Run(TCustomEasyEdit::DlgFind, [](TFrmFindDlg& D) { TypeAndClick(D.cbTextToFind, "", D.btOK); });
  EXPECT_TRUE(History("FrmFindDlgcbTextToFind").empty());
}

TEST_F(SearchDialogs, CancelLeavesTheSettingsAndTheCaret) {
  SetText("abc abc");
  S->TextToFind = "abc";
  S->CaseSensitive = false;
  Run(TCustomEasyEdit::DlgFind, [](TFrmFindDlg& D) {
    D.cbCaseSensitive->SetChecked(true);
    D.cbTextToFind->SetText("other");
    PostMessage(D.btCancel->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(S->TextToFind, "abc");
  EXPECT_FALSE(S->CaseSensitive);
  // The text starts with a match, so a search run by mistake would have moved the caret.
  EXPECT_EQ(Caret(), (TPoint{0, 0}));
}

TEST_F(SearchDialogs, ReplaceAllClosesWithAllAndALaterOkTurnsItOff) {
  SetText("a a a");
  Run(TCustomEasyEdit::DlgReplace, [](TFrmFindDlg& F) {
    // The reference cast throws if the editor made another kind of dialog.
    auto& D = dynamic_cast<TFrmReplDlg&>(F);
    EXPECT_EQ(D.Caption(), "Replace With");
    EXPECT_EQ(D.ClientWidth(), 374);
    EXPECT_EQ(D.ClientHeight(), 268);
    EXPECT_EQ(D.cbReplaceWith->TabOrder(), 1) << "right after the text to find";
    EXPECT_GT(D.btReplaceAll->Left(), D.btOK->Left());
    EXPECT_LT(D.btReplaceAll->Left(), D.btCancel->Left());
    // With the prompt on, the replacements would wait for an answer.
    D.chbPromptOnReplace->SetChecked(false);
    D.cbTextToFind->SetText("a");
    D.cbReplaceWith->SetText("b");
    PostMessage(D.btReplaceAll->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(S->ReplaceAll);
  EXPECT_FALSE(S->PromptOnReplace);
  EXPECT_EQ(Text(), "b b b\r\n");
  Run(TCustomEasyEdit::DlgReplace, [](TFrmFindDlg& F) {
    auto& D = dynamic_cast<TFrmReplDlg&>(F);
    EXPECT_EQ(D.cbReplaceWith->Caption(), "b");
    EXPECT_FALSE(D.chbPromptOnReplace->Checked());
    PostMessage(D.btOK->Handle(), BM_CLICK, 0, 0);
  });
  // ReplaceAll was left on by the first dialog; a plain OK has to clear it, or later replacements
  // would run over the whole text.
  EXPECT_FALSE(S->ReplaceAll);
}

TEST_F(SearchDialogs, FindAndReplaceKeepSeparateHistories) {
  SetText("x");
  Run(TCustomEasyEdit::DlgFind, [](TFrmFindDlg& D) { TypeAndClick(D.cbTextToFind, "findme", D.btOK); });
  Run(TCustomEasyEdit::DlgReplace, [](TFrmFindDlg& F) {
    auto& D = dynamic_cast<TFrmReplDlg&>(F);
    EXPECT_EQ(D.cbTextToFind->Items()->IndexOf("findme"), -1);
    // The focus leaving the replace-with combo puts its text into its history.
    D.cbReplaceWith->SetFocus();
    D.cbReplaceWith->SetText("with");
    // The focus moves three times: away from the text to find, which stores "findme", away from
    // the replace-with combo, which stores "with", and onto Cancel, which stores "replaceme".
    // Histories are thus kept even when the dialog is cancelled.
    TypeAndClick(D.cbTextToFind, "replaceme", D.btCancel);
  });
  EXPECT_EQ(History("FrmFindDlgcbTextToFind"), (Strings{"findme"}));
  // The replace dialog starts with the focus in its text to find, which shows the last search: leaving it for the
  // replace-with combo put that text into the replace dialog's own history.
  EXPECT_EQ(History("FrmReplDlgcbTextToFind"), (Strings{"replaceme", "findme"}));
  EXPECT_EQ(History("FrmReplDlgcbReplaceWith"), (Strings{"with"}));
  EXPECT_EQ(S->TextToFind, "findme") << "Cancel kept the settings";
}

TEST(HistoryEditor, KeysAndTheFileStore) {
  PrivateEnvironment();
  Harness::Start();
  auto* Form = new TForm(Application);
  Form->AfterConstruction();
  Form->SetName("Owner");
  auto* H = new TEasyHistoryEditor(Form);
  H->AfterConstruction();
  H->SetName("Combo");
  EXPECT_EQ(H->GetKey(), "OwnerCombo");
  H->RegistryKey = "Mine";
  EXPECT_EQ(H->GetKey(), "Mine");
  // Without an owner there is no name to build a key from, so the fixed one is used. Nothing else
  // frees this combo, hence the delete.
  auto* Bare = new TEasyHistoryEditor(nullptr);
  Bare->AfterConstruction();
  EXPECT_EQ(Bare->GetKey(), "Default");
  delete Bare;

  const std::string File = (PrivateEnvironment().Dir / "temp" / "history.ini").string();
  H->StoreInRegistry = false;
  H->FileName = File;
  H->SetParent(Form);
  // The list goes from "first" to "second, first"; the repeated "first" moves to the top instead
  // of being added again, and the empty text changes nothing.
  for (const char* T : {"first", "second", "first", ""}) {
    H->SetText(T);
    H->HistoryChanged();
  }
  EXPECT_EQ(H->Items()->Text(), "first\r\nsecond\r\n");
  H->SaveHistory();
  // Clears the list but not the file, so the entries checked next can only come from LoadHistory.
  H->EmptyHistory();
  H->LoadHistory();
  EXPECT_EQ(H->Items()->Text(), "first\r\nsecond\r\n");
  TEasyIniFile Ini(File);
  // The entry is the list's text in hexadecimal, without the last line break, under the combo's
  // RegistryKey.
  EXPECT_EQ(Ini.ReadString("Mine", ""), StringToHex("first\r\nsecond"));
  delete Form;
}

}  // namespace
