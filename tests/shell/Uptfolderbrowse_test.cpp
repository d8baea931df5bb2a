// The folder browse dialog run modally over a fixture home folder, driven from inside its loop: choosing, cancelling,
// the buttons and their states, the layout, and the errors of a dialog without its window.
#include "shell/Uptfolderbrowse.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win/DialogService.h"
#include "platform/win/ShlObj.h"
#include "platform/win/VirtualKeys.h"
#include "tests/shell/ShellTestHome.h"
#include "tests/support/Forms.h"
#include "tests/support/ModalWindowDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

using TestSupport::TModalWindowDriver;

namespace {

// Exercises the folder browse dialog while its modal loop runs. Each test sets up the dialog
// component, then hands Run a lambda that works on the live form and must close it, since Execute
// returns only after that. What the lambda sees is copied into locals of the test, because the
// form is gone once Execute is back. Most checks therefore follow the Run call and compare those
// copies, the component's properties or the folders on disk.
TTreeNode* Child(TTreeNode* Node, const std::string& Caption) {
  for (TTreeNode* C = Node ? Node->getFirstChild() : nullptr; C; C = C->getNextSibling()) {
    if (C->Text() == Caption) {
      return C;
    }
  }
  return nullptr;
}

class FolderBrowse : public ::testing::Test {
protected:
  void SetUp() override {
    Home.MakeDir("Desktop");
    Home.MakeDir("docs");
    Home.MakeDir("docs/sub");
    Home.MakeDir("docs/other");
    Harness::Start();
    // The scripted service is a member of this fixture, so the previous one is kept and put back
    // in TearDown; otherwise a pointer to a destroyed object would stay installed.
    OldDialogs = SetDialogService(&Dialogs);
    Dlg = TestSupport::Make<TPTFolderBrowseDlg>(Application);
  }
  void TearDown() override {
    // The dialog goes first, while the scripted service it may use is still installed.
    delete Dlg;
    SetDialogService(OldDialogs);
  }
  // Runs the dialog with Act inside its loop; Execute's result.
  bool Run(const std::function<void(TPTFrmFolderBrowseDlg&)>& Act, const std::string& Caption = "Browse for Folder") {
    // The driver finds the window by its caption, so a test that changes the title must pass the
    // same text to Run.
    TModalWindowDriver Driver(Caption, [&](TForm& F) { Act(dynamic_cast<TPTFrmFolderBrowseDlg&>(F)); });
    // Arming has to come before Execute, which blocks until the dialog closes.
    Driver.Arm();
    const bool R = Dlg->Execute();
    // Without this check, a lambda that never ran would go unnoticed in tests that expect a
    // cancelled dialog.
    EXPECT_TRUE(Driver.Driven());
    return R;
  }

  ShellTest::THome Home;
  TScriptedDialogs Dialogs;
  TDialogService* OldDialogs = nullptr;
  TPTFolderBrowseDlg* Dlg = nullptr;
};

TEST_F(FolderBrowse, OKReturnsTheFolderChosenInTheTree) {
  Dlg->SetSelectedPathName(Home / "docs");
  Dlg->SetStatus("Choose the target folder");
  std::string Shown;
  std::string Status;
  std::string Notified;
  // Each change overwrites the last one, so what remains is the path of the final selection.
  Dlg->OnSelChange = [&](TObject*, LPCITEMIDLIST List) { Notified = PathFromIdList(List); };
  EXPECT_TRUE(Run([&](TPTFrmFolderBrowseDlg& F) {
    // Read before the selection moves, this shows that the preset path reached the tree when the
    // dialog opened.
    Shown = F.GetSelectedPathname();
    Status = F.StatusTxt->Caption();
    F.PTShellTree1->SetSelectedPathName(Home / "docs/sub");
    Harness::RunUntilIdle();
    TModalWindowDriver::Press(F, "OkBtn");
  }));
  EXPECT_EQ(Shown, Home / "docs");
  EXPECT_EQ(Status, "Choose the target folder");
  EXPECT_EQ(Notified, Home / "docs/sub");
  EXPECT_EQ(Dlg->GetSelectedPathName(), Home / "docs/sub");
  // The form's size and window state are handed back to the component and can be read after the
  // form is gone.
  EXPECT_GT(Dlg->FormWidth, 0);
  EXPECT_EQ(Dlg->FormWindowState, wsNormal);
}

TEST_F(FolderBrowse, CancelAfterMovingKeepsThePresetFolder) {
  Dlg->SetSelectedPathName(Home / "docs/other");
  Dlg->Title = "Pick a Folder";
  EXPECT_FALSE(Run(
      [&](TPTFrmFolderBrowseDlg& F) {
        // The selection really moves here, so the unchanged path afterwards shows that only OK
        // writes the choice back.
        F.PTShellTree1->SetSelectedPathName(Home / "docs/sub");
        TModalWindowDriver::Press(F, "CancelBtn");
      },
      "Pick a Folder"));
  EXPECT_EQ(Dlg->GetSelectedPathName(), Home / "docs/other");
}

TEST_F(FolderBrowse, TypingInTheTreeSelectsTheFolderByItsNameAndEnterTakesIt) {
  Dlg->SetSelectedPathName(Home / "docs");
  std::string Typed;
  EXPECT_TRUE(Run([&](TPTFrmFolderBrowseDlg& F) {
    F.PTShellTree1->SetFocus();
    Harness::KeyPress(VK_RIGHT);  // opens docs: other, sub
    Harness::TypeText("su");
    Harness::RunUntilIdle();
    Typed = F.GetSelectedPathname();
    Harness::TypeText("o");  // quickly after "su": "suo" fits nothing
    // Backspace drops the letters typed so far. If they still counted, "ot" would extend them to a
    // text that fits neither subfolder, and docs/other could not be reached.
    Harness::KeyPress(VK_BACK);
    Harness::TypeText("ot");  // a new search
    Harness::RunUntilIdle();
    Harness::KeyPress(VK_RETURN);
    Harness::RunUntilIdle();
    // If Enter had no effect the loop would run on for ever, so the failure is recorded and the
    // dialog is closed by Cancel.
    if (F.ModalResult == mrNone) {
      ADD_FAILURE() << "Enter did not close the dialog";
      TModalWindowDriver::Press(F, "CancelBtn");
    }
  }));
  EXPECT_EQ(Typed, Home / "docs/sub");
  EXPECT_EQ(Dlg->GetSelectedPathName(), Home / "docs/other");
}

TEST_F(FolderBrowse, TheButtonsFollowTheSelectedNode) {
  // Adds the two text buttons to the default options, which already show the icons, so that both
  // pairs can be compared.
  Dlg->SetOptions(Dlg->Options() + TPTFolderBrowseDlgOptions{ptfbCreateDeleteButtons});
  struct TState {
    bool Create, Delete, CreateIcon, DeleteIcon;
  };
  std::vector<TState> States;
  Run([&](TPTFrmFolderBrowseDlg& F) {
    auto Record = [&] {
      States.push_back({F.CreateBtn->Enabled(), F.DeleteBtn->Enabled(), F.CreateNewFolderBtn->Enabled(),
                        F.DeleteFolderBtn->Enabled()});
    };
    TTreeNode* Root = F.PTShellTree1->Items()->GetFirstNode();
    F.PTShellTree1->SetSelected(Root);
    Record();
    TTreeNode* Computer = Child(Root, "Computer");
    // EXPECT and not ASSERT: an ASSERT would return from the lambda before Cancel is pressed and
    // leave the dialog open.
    EXPECT_NE(Computer, nullptr);
    F.PTShellTree1->SetSelected(Computer);
    Record();
    F.PTShellTree1->SetSelectedPathName(Home / "docs");
    Record();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  // The checks below index the vector, so a missing record must end the test here.
  ASSERT_EQ(States.size(), 3u);
  // The root (the desktop folder) may get new folders but not be deleted; "Computer" has no path.
  EXPECT_TRUE(States[0].Create && States[0].CreateIcon);
  EXPECT_FALSE(States[0].Delete || States[0].DeleteIcon);
  EXPECT_FALSE(States[1].Create || States[1].Delete || States[1].CreateIcon || States[1].DeleteIcon);
  EXPECT_TRUE(States[2].Create && States[2].Delete && States[2].CreateIcon && States[2].DeleteIcon);
}

TEST_F(FolderBrowse, CreateAndDeleteWorkOnTheSelectedFolder) {
  Dlg->SetSelectedPathName(Home / "docs");
  Dlg->SetOptions(Dlg->Options() + TPTFolderBrowseDlgOptions{ptfbCreateDeleteButtons});
  Run([&](TPTFrmFolderBrowseDlg& F) {
    F.CreateBtn->Click();
    Harness::RunUntilIdle();
    // Creating a folder may leave its name open for editing in the tree. Enter accepts the
    // proposed name, "New Folder", before the selection moves on.
    if (F.PTShellTree1->IsEditing()) {
      Harness::KeyPress(VK_RETURN);
      Harness::RunUntilIdle();
    }
    F.PTShellTree1->SetSelectedPathName(Home / "docs/other");
    F.DeleteBtn->Click();
    Harness::RunUntilIdle();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  // Both changes are on disk although the dialog was cancelled: Cancel gives up the choice of a
  // folder, not the work done by the buttons.
  EXPECT_TRUE(std::filesystem::is_directory(Home / "docs/New Folder"));
  EXPECT_FALSE(std::filesystem::exists(Home / "docs/other"));
}

TEST_F(FolderBrowse, LayoutWithAndWithoutTheCreateAndDeleteButtons) {
  struct TGeometry {
    int Client, OkLeft, CancelLeft, TreeLeft, TreeRight, StatusRight, CreateIconLeft, DeleteIconLeft;
    bool CreateVisible, DeleteVisible;
    TRect Grip;
  };
  // Opens the dialog once with the given options at a fixed size of 500 x 420 and returns where
  // its controls lie.
  auto Measure = [&](TPTFolderBrowseDlgOptions Options) {
    Dlg->SetOptions(Options);
    TGeometry G{};
    Run([&](TPTFrmFolderBrowseDlg& F) {
      F.SetBounds(F.Left(), F.Top(), 500, 420);
      Harness::RunUntilIdle();
      // The values must stand in the order in which TGeometry declares its members. The grip is
      // left empty and filled by the next call.
      G = {F.ClientWidth(),
           F.OkBtn->Left(),
           F.CancelBtn->Left(),
           F.PTShellTree1->Left(),
           F.PTShellTree1->Left() + F.PTShellTree1->Width(),
           F.StatusTxt->Left() + F.StatusTxt->Width(),
           F.CreateNewFolderBtn->Left(),
           F.DeleteFolderBtn->Left(),
           F.CreateBtn->Visible(),
           F.DeleteBtn->Visible(),
           {}};
      // These are screen coordinates, so only the grip's width and height are compared.
      GetWindowRect(F.SizeGrip(), &G.Grip);
      TModalWindowDriver::Press(F, "CancelBtn");
    });
    return G;
  };
  const TGeometry Plain = Measure(PTFolderBrowseDlgDefaultOptions());
  EXPECT_FALSE(Plain.CreateVisible || Plain.DeleteVisible);
  // From the right edge: a margin of 16 and a button of 75 put Cancel at the client width less 91.
  // OK lies another 4 + 75 to the left, at the width less 170.
  EXPECT_EQ(Plain.CancelLeft, Plain.Client - 16 - 75);
  EXPECT_EQ(Plain.OkLeft, Plain.CancelLeft - 4 - 75);
  EXPECT_EQ(Plain.TreeRight - Plain.TreeLeft, Plain.Client - 24);
  // The icons are 23 wide and 8 apart: Delete at the client width less 39, Create at the width
  // less 70, and the status text ends 4 before that.
  EXPECT_EQ(Plain.DeleteIconLeft, Plain.Client - 16 - 23);
  EXPECT_EQ(Plain.CreateIconLeft, Plain.DeleteIconLeft - 8 - 23);
  EXPECT_EQ(Plain.StatusRight, Plain.CreateIconLeft - 4);
  EXPECT_EQ(Plain.Grip.Width(), 13);
  EXPECT_EQ(Plain.Grip.Height(), 13);

  // With the text buttons shown, OK and Cancel move to the left edge of the tree. With only the
  // delete icon left, the status text ends 8 before it instead of 4.
  const TGeometry Buttons = Measure(TPTFolderBrowseDlgOptions{ptfbCreateDeleteButtons, ptfbDeleteFolderIcon});
  EXPECT_TRUE(Buttons.CreateVisible && Buttons.DeleteVisible);
  EXPECT_EQ(Buttons.OkLeft, Buttons.TreeLeft);
  EXPECT_EQ(Buttons.CancelLeft, Buttons.OkLeft + 75 + 4);
  EXPECT_EQ(Buttons.StatusRight, Buttons.DeleteIconLeft - 8);
  EXPECT_EQ(Dlg->FormWidth, 500);
  EXPECT_EQ(Dlg->FormHeight, 420);
}

TEST_F(FolderBrowse, TheWindowCannotBeMadeSmallerThanItsMinimum) {
  int W = 0;
  int H = 0;
  Run([&](TPTFrmFolderBrowseDlg& F) {
    // Asks for far less than the minimum; the form must come out at exactly its two limits.
    F.SetBounds(F.Left(), F.Top(), 100, 100);
    Harness::RunUntilIdle();
    W = F.Width();
    H = F.Height();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_EQ(W, TPTFrmFolderBrowseDlg::MinWidth);
  EXPECT_EQ(H, TPTFrmFolderBrowseDlg::MinHeight);
}

TEST_F(FolderBrowse, TheOKButtonAndReentryNeedTheRightState) {
  // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
  try {
    Dlg->SetOkEnabled(false);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message(), "TPTFolderBrowseDlg form not active");
  }
  EXPECT_THROW((void)Dlg->GetOkEnabled(), EInvalidOperation);
  std::string Again;
  // Starts as true, so the false expected below can only come from the form's button.
  bool Enabled = true;
  Run([&](TPTFrmFolderBrowseDlg& F) {
    Dlg->SetOkEnabled(false);
    Enabled = F.OkBtn->Enabled();
    try {
      // A second Execute from inside the running loop. Its exception is caught within the lambda,
      // so it does not unwind through the modal loop and Cancel can still be pressed.
      Dlg->Execute();
    } catch (const EInvalidOperation& E) {
      Again = E.Message();
    }
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_FALSE(Enabled);
  EXPECT_EQ(Again, "TPTFolderBrowseDlg already executing");
  // Once Execute has returned the component holds no form, the same state in which the first calls
  // of this test failed.
  EXPECT_EQ(Dlg->Form(), nullptr);
}

}  // namespace
