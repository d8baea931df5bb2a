// The open and save dialogs run modally over a fixture folder and driven from inside their loops as a user would:
// the layout, the file types, selecting and typing names, the questions, the tree pane, and what the component
// keeps afterwards.
#include "shell/Uptdialogs.h"
#include "shell/Uptopendlg.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"
#include "platform/win/VirtualKeys.h"
#include "tests/shell/ShellTestHome.h"
#include "tests/support/Forms.h"
#include "tests/support/ModalWindowDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

using TestSupport::TModalWindowDriver;

// A window whose folders cannot be opened, as a folder that parses but refuses to be read.
class TFolderRefusingForm : public TPTFrmOpenDlg {
  Z_CLASS(TFolderRefusingForm, TPTFrmOpenDlg)
public:
  using TPTFrmOpenDlg::TPTFrmOpenDlg;

private:
  // Refuses every path, so whatever the name box asks to open ends in this exception. Its text is
  // what the test later expects in the message box.
  void OpenFolder(const std::string&) override { throw Exception("The folder cannot be read."); }
};
Z_IMPLEMENT_CLASS(TFolderRefusingForm, TPTFrmOpenDlg)

class TFolderRefusingDlg : public TPTOpenDlg {
public:
  using TPTOpenDlg::TPTOpenDlg;

protected:
  // Supplies the component's window, so the normal Execute path runs with the refusing form in it.
  // AfterConstruction is a separate call after new, which means it runs on the complete object.
  TPTFrmOpenDlg* CreateForm() override {
    auto* F = new TFolderRefusingForm(Application);
    F->AfterConstruction();
    return F;
  }
};

namespace {

// The captions of the list's items in order.
std::string Captions(TPTShellList* List) {
  // Joins the display names in list order, with a comma before each one but the first: css and
  // notes.txt give "css,notes.txt". Tests compare the whole string, so a wrong order or an extra
  // entry fails as surely as a missing one.
  std::string S;
  for (int I = 0; I < List->Items()->Count(); ++I) {
    TListItem* Item = List->Items()->Item(I);
    S += (S.empty() ? "" : ",") + List->GetDataFromItem(Item)->GetDisplayName();
  }
  return S;
}

// Compares the display name exactly, case included, and returns the first match or nullptr.
// Callers use the result without checking it, so the name has to be in the list under the current
// file type: notes.txt, for one, is not listed under "Web pages".
TListItem* ItemNamed(TPTShellList* List, const std::string& Name) {
  for (int I = 0; I < List->Items()->Count(); ++I) {
    TListItem* Item = List->Items()->Item(I);
    if (List->GetDataFromItem(Item)->GetDisplayName() == Name) {
      return Item;
    }
  }
  return nullptr;
}

// Each test gets a fresh home folder, a fresh record of questions and both components. Because
// Execute blocks until the window closes, a test hands its actions to Run or RunSteps, stores what
// it sees in locals, and mostly checks them after the window has gone.
class FileDialogs : public ::testing::Test {
protected:
  // The folders are made before the components, and the harness is started before anything with a
  // window is created. The site folder holds one subfolder and three files, and the expected list
  // strings in the tests are built from exactly these names.
  void SetUp() override {
    Home.MakeDir("Desktop");
    Home.MakeDir("site");
    Home.MakeDir("site/css");
    Home.MakeFile("site/index.htm");
    Home.MakeFile("site/about.html");
    Home.MakeFile("site/notes.txt");
    Home.MakeDir("other");
    char Buf[4096] = {};
    // A run changes the process's current folder, even when cancelled, so the one in force now is
    // kept for TearDown. If it cannot be read, the root folder takes its place.
    SavedDir = getcwd(Buf, sizeof Buf) ? Buf : "/";
    Harness::Start();
    // Questions and popup menus now go to the scripted service, which answers from its queue and
    // records what was shown. The previous service is kept so that TearDown can put it back.
    OldDialogs = SetDialogService(&Dialogs);
    Open = TestSupport::Make<TPTOpenDlg>(Application);
    Save = TestSupport::Make<TPTSaveDlg>(Application);
    // Both components share the start folder and the three file types. Filter indexes count from
    // 1: 1 is web pages, 2 text files, 3 all files. The type box's ItemIndex counts from 0, so
    // ItemIndex 2 is filter index 3.
    for (TPTFileDlg* D : {static_cast<TPTFileDlg*>(Open), static_cast<TPTFileDlg*>(Save)}) {
      D->InitialDir = Home / "site";
      D->SetFilter("Web pages|*.htm;*.html|Text files|*.txt|All files|*");
    }
  }
  // The dialogs are deleted while the scripted service is still installed and the home folder
  // still exists. Restoring the current folder keeps one test's folder from carrying over into the
  // next.
  void TearDown() override {
    delete Open;
    delete Save;
    SetDialogService(OldDialogs);
    (void)chdir(SavedDir.c_str());
  }
  // Runs the dialog with Act inside its loop; Execute's result.
  bool Run(TPTFileDlg* D, const std::string& Caption, const std::function<void(TPTFrmOpenDlg&)>& Act) {
    // The cast is to a reference, so a window of another class raises std::bad_cast instead of
    // handing Act a null pointer. Act has to end in something that closes the window, or Execute
    // does not return.
    TModalWindowDriver Driver(Caption, [&](TForm& F) { Act(dynamic_cast<TPTFrmOpenDlg&>(F)); });
    // Arming has to come before Execute, which does not return until the window has closed.
    Driver.Arm();
    const bool R = D->Execute();
    // Without this check, a dialog that returned without showing its window would skip Act, and
    // every expectation inside it, unnoticed.
    EXPECT_TRUE(Driver.Driven());
    return R;
  }
  // Emptying the box first makes the typed text the whole name, not an addition to what was there.
  // The focus is set because the keys carry no target of their own, and the idle run lets the
  // box's change be handled before the caller goes on.
  static void Type(TPTFrmOpenDlg& F, const std::string& Text) {
    F.FileNameEdt->SetFocus();
    F.FileNameEdt->SetText("");
    Harness::TypeText(Text);
    Harness::RunUntilIdle();
  }
  // OK as the user presses it; the window's loop runs the close check once the step has returned.
  static void Ok(TPTFrmOpenDlg& F) { TModalWindowDriver::Press(F, "OpenBtn"); }
  // Runs the dialog with one step after another, each from inside its loop after what the one before did was
  // handled (so a step that ends with OK sees the close check's outcome in the next one).
  bool RunSteps(TPTFileDlg* D, const std::string& Caption, std::vector<std::function<void(TPTFrmOpenDlg&)>> Steps) {
    // Holds one driver per step. Steps must not be empty, since front() is called on this vector.
    // The lambdas refer to Steps and Drivers by reference, which is sound because both outlive
    // Execute, but they copy I, which changes with each turn of the loop.
    std::vector<std::unique_ptr<TModalWindowDriver>> Drivers;
    for (std::size_t I = 0; I < Steps.size(); ++I) {
      Drivers.push_back(std::make_unique<TModalWindowDriver>(Caption, [&, I](TForm& F) {
        Steps[I](dynamic_cast<TPTFrmOpenDlg&>(F));
        // Only the first driver is armed from outside; each step arms the next when it is done.
        // With three steps, 0 arms 1, 1 arms 2, and 2 arms nothing. The size is read when the step
        // runs, by which time all drivers have been added.
        if (I + 1 < Drivers.size()) {
          Drivers[I + 1]->Arm();
        }
      }));
    }
    Drivers.front()->Arm();
    const bool R = D->Execute();
    // Each step must have run. If an early OK closed the window when it should have stayed open,
    // the later drivers were never driven and fail here.
    for (const auto& Driver : Drivers) {
      EXPECT_TRUE(Driver->Driven());
    }
    return R;
  }
  // Copies the component's string list into a vector, so a test can compare count, order and paths
  // in one expectation.
  std::vector<std::string> Files(TPTFileDlg* D) {
    std::vector<std::string> V;
    for (int I = 0; I < D->Files()->Count(); ++I) {
      V.push_back(D->Files()->Strings(I));
    }
    return V;
  }

  ShellTest::THome Home;
  TScriptedDialogs Dialogs;
  TDialogService* OldDialogs = nullptr;
  TPTOpenDlg* Open = nullptr;
  TPTSaveDlg* Save = nullptr;
  std::string SavedDir;
};

TEST_F(FileDialogs, TheWindowIsLaidOutAtItsCoordinatesAndKeepsItsMinimumSize) {
  // Measurements are copied out because the window is gone once Run returns. The flags start as
  // the opposite of what is expected, so a value that was never read fails its check.
  struct {
    TRect Client, Combo, Container, Open, Cancel, Name, Types, Grip;
    int MinW = 0, MinH = 0;
    bool ReadOnlyVisible = true, HelpVisible = true, TreeBtnVisible = false;
    std::string OpenCaption;
  } G;
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    G.Client = F.ClientRect();
    G.Combo = F.PTShellCombo1->BoundsRect();
    G.Container = F.SplitterContainer->BoundsRect();
    G.Open = F.OpenBtn->BoundsRect();
    G.Cancel = F.CancelBtn->BoundsRect();
    G.Name = F.FileNameEdt->BoundsRect();
    G.Types = F.FileTypesCbx->BoundsRect();
    GetWindowRect(F.SizeGrip(), &G.Grip);
    G.ReadOnlyVisible = F.ReadOnlyChk->Visible();
    G.HelpVisible = F.HelpBtn->Visible();
    G.TreeBtnVisible = F.ShowTreeBtn->Visible();
    G.OpenCaption = F.OpenBtn->Caption();
    // Asks for less than the minimum in both directions; the size read back is then the limit
    // itself. This comes after the other measurements because resizing may move the controls.
    F.SetBounds(F.Left(), F.Top(), 100, 100);
    Harness::RunUntilIdle();
    G.MinW = F.Width();
    G.MinH = F.Height();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_EQ(G.Client.Width(), 451);
  EXPECT_EQ(G.Client.Height(), 265);
  EXPECT_EQ(G.Combo.Top, 4);
  EXPECT_EQ(G.Container.Top, G.Combo.Bottom + 4);
  // Works out to 360, so the name box and the type box, which stop 8 short of the button, both end
  // at 352.
  EXPECT_EQ(G.Open.Left, 451 - 75 - 16);
  EXPECT_EQ(G.Cancel.Left, G.Open.Left);
  EXPECT_EQ(G.Name.Right, G.Open.Left - 8);
  EXPECT_EQ(G.Types.Right, G.Open.Left - 8);
  EXPECT_EQ(G.Name.Left, G.Types.Left);
  EXPECT_EQ(G.Grip.Width(), 13);
  EXPECT_FALSE(G.ReadOnlyVisible);  // hidden by the default options
  EXPECT_FALSE(G.HelpVisible);
  EXPECT_TRUE(G.TreeBtnVisible);
  EXPECT_EQ(G.OpenCaption, "&Open");
  EXPECT_EQ(G.MinW, TPTFrmOpenDlg::MinWidth);
  EXPECT_EQ(G.MinH, TPTFrmOpenDlg::MinHeight);
}

TEST_F(FileDialogs, FileTypesFilterTheListAndAnIndexOutOfRangeListsEverything) {
  std::vector<std::string> Seen;
  int Index = -1;
  Open->SetFilterIndex(2);
  EXPECT_TRUE(Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Harness::RunUntilIdle();
    Seen.push_back(Captions(F.PTShellList1));
    // Stands in for the user's choice: the index is set first, then the handler is called
    // directly, since it reads the new type from the box.
    F.FileTypesCbx->SetItemIndex(0);
    F.FileTypesCbx->OnSelEndOk(F.FileTypesCbx);
    Harness::RunUntilIdle();
    Seen.push_back(Captions(F.PTShellList1));
    Index = F.GetFilterIndex();
    Type(F, "notes.txt");
    Ok(F);
  }));
  ASSERT_EQ(Seen.size(), 2u);
  // The css folder appears under both types, because masks filter files and not folders.
  EXPECT_EQ(Seen[0], "css,notes.txt");
  EXPECT_EQ(Seen[1], "css,about.html,index.htm");
  // Item 0 in the box is reported as filter index 1, and after OK the component holds the same
  // value in place of the 2 it started with.
  EXPECT_EQ(Index, 1);
  EXPECT_EQ(Open->GetFilterIndex(), 1);
  EXPECT_EQ(Files(Open), std::vector<std::string>{Home / "site/notes.txt"});

  // One value below the valid range of 1 to 3 and one above it. The box falls back to its first
  // line, "Web pages", yet the list is unfiltered: notes.txt is there, which that type would hide.
  for (int Bad : {0, 9}) {
    Open->SetFilterIndex(Bad);
    std::string Shown;
    int Selected = -1;
    Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
      Harness::RunUntilIdle();
      Shown = Captions(F.PTShellList1);
      Selected = F.FileTypesCbx->ItemIndex();
      TModalWindowDriver::Press(F, "CancelBtn");
    });
    EXPECT_EQ(Selected, 0) << Bad;
    EXPECT_EQ(Shown, "css,about.html,index.htm,notes.txt") << Bad;
  }
}

TEST_F(FileDialogs, SelectingTwoFilesNamesBothAndOKReturnsBothPaths) {
  Open->SetOptions(Open->Options() + TPTOpenOptions{ptofAllowMultiselect, ptofFileMustExist});
  // The two files belong to different types, so only "All files" lists both at once.
  Open->SetFilterIndex(3);
  std::string Box;
  EXPECT_TRUE(Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Harness::RunUntilIdle();
    ItemNamed(F.PTShellList1, "about.html")->SetSelected(true);
    ItemNamed(F.PTShellList1, "notes.txt")->SetSelected(true);
    Harness::RunUntilIdle();
    Box = F.FileNameEdt->Text();
    Ok(F);
  }));
  // With several files selected, each name is put in quotes and separated by a space, which keeps
  // names that contain spaces apart.
  EXPECT_EQ(Box, "\"about.html\" \"notes.txt\"");
  EXPECT_EQ(Files(Open), (std::vector<std::string>{Home / "site/about.html", Home / "site/notes.txt"}));
}

TEST_F(FileDialogs, FilesWithNonAsciiNamesAreChosenAndOpenedByTheirOwnBytes) {
  struct TName {
    const char* Bytes;    // on disk: UTF-8, Latin-1, Cyrillic, CJK
    const char* Display;  // shown in code page 1252 where it holds the characters, else as the bytes
  };
  const TName Names[] = {{"caf\xC3\xA9.html", "caf\xE9.html"},
                         {"caf\xE9.html", "caf\xE9.html"},
                         {"\xD0\xB4\xD0\xBE\xD0\xBC.html", "\xD0\xB4\xD0\xBE\xD0\xBC.html"},
                         {"\xE6\x96\x87.html", "\xE6\x96\x87.html"}};
  Home.MakeDir("intl");
  for (const TName& N : Names) {
    // Each file's content is its own name in bytes. Reading the file back therefore tells which
    // one was opened, even for the first two, which look the same in the list.
    Home.MakeFile(std::string("intl/") + N.Bytes, N.Bytes);
  }
  for (TPTFileDlg* D : {static_cast<TPTFileDlg*>(Open), static_cast<TPTFileDlg*>(Save)}) {
    D->InitialDir = Home / "intl";
    D->SetFilterIndex(3);
    for (const TName& N : Names) {
      SCOPED_TRACE(N.Bytes);
      const std::string Path = Home / (std::string("intl/") + N.Bytes);
      EXPECT_TRUE(Run(D, D == Open ? "Open" : "Save As", [&](TPTFrmOpenDlg& F) {
        Harness::RunUntilIdle();
        TListItem* Found = nullptr;
        for (int I = 0; I < F.PTShellList1->Items()->Count(); ++I) {
          TListItem* Item = F.PTShellList1->Items()->Item(I);
          // The search goes by path, because the UTF-8 and the Latin-1 file share one display name
          // and a search by caption could pick the wrong one.
          if (F.PTShellList1->GetDataFromItem(Item)->GetPathName() == Path) {
            Found = Item;
          }
        }
        ASSERT_NE(Found, nullptr);
        EXPECT_EQ(F.PTShellList1->GetDataFromItem(Found)->GetDisplayName(), N.Display);
        Found->SetSelected(true);
        Harness::RunUntilIdle();
        Ok(F);
      }));
      // The list must hold exactly one path before its first entry is used to open the file below.
      ASSERT_EQ(Files(D), std::vector<std::string>{Path});
      // The name the dialog gives opens that very file.
      TFileStream In(Files(D)[0], fmOpenRead);
      std::string Bytes(static_cast<std::size_t>(In.Size()), '\0');
      In.ReadBuffer(Bytes.data(), In.Size());
      EXPECT_EQ(Bytes, N.Bytes);
    }
  }
}

TEST_F(FileDialogs, ATypedNameGetsTheTypesExtensionAndTheDifferentBit) {
  Save->DefaultExt = "htm";
  Save->SetFilterIndex(1);
  EXPECT_TRUE(Run(Save, "Save As", [&](TPTFrmOpenDlg& F) {
    EXPECT_EQ(F.OpenBtn->Caption(), "&Save");
    Type(F, "page");
    Ok(F);
  }));
  // The ending added is html although DefaultExt is htm; that difference is what sets
  // ptofExtensionDifferent.
  EXPECT_EQ(Files(Save), std::vector<std::string>{Home / "site/page.html"});
  EXPECT_TRUE(Save->Options().Contains(ptofExtensionDifferent));
  EXPECT_EQ(Save->GetFilename(), Home / "site/page.html");
}

// The name the dialog starts with (the document's, in Save As) is selected: a name typed at once replaces it.
TEST_F(FileDialogs, ANameTypedAtOnceReplacesTheNameGiven) {
  Save->SetFilename("page.html");
  EXPECT_TRUE(Run(Save, "Save As", [&](TPTFrmOpenDlg& F) {
    // Typed without the Type helper, which empties the box first and would hide whether the given
    // name had been selected. Were it not selected, the old text would remain next to the new.
    Harness::TypeText("saved.html");
    Harness::RunUntilIdle();
    EXPECT_EQ(F.FileNameEdt->GetText(), "saved.html");
    Ok(F);
  }));
  EXPECT_EQ(Save->GetFilename(), Home / "site/saved.html");
}

TEST_F(FileDialogs, AWildcardFiltersTheListAndAFolderNameNavigates) {
  std::string AfterMask;
  std::string Box;
  std::string Folder;
  std::string BoxAfterType;
  EXPECT_FALSE(RunSteps(Open, "Open",
                        {[&](TPTFrmOpenDlg& F) {
                           Type(F, "*.txt");
                           Ok(F);
                         },
                         [&](TPTFrmOpenDlg& F) {
                           AfterMask = Captions(F.PTShellList1);
                           Box = F.FileNameEdt->Text();
                           // Choosing a type replaces the typed mask, so the box that held "*.txt"
                           // is emptied. Otherwise the old mask would still stand in the box
                           // beside the new type.
                           F.FileTypesCbx->SetItemIndex(2);
                           F.FileTypesCbx->OnSelEndOk(F.FileTypesCbx);
                           BoxAfterType = F.FileNameEdt->Text();
                           Type(F, "css");
                           Ok(F);
                         },
                         [&](TPTFrmOpenDlg& F) {
                           // OK on "css" opened the folder instead of returning it as a file. The
                           // result is thus visible only in this later step, and the run ends with
                           // Cancel and no files.
                           Folder = F.PTShellList1->Folder()->GetPathName();
                           TModalWindowDriver::Press(F, "CancelBtn");
                         }}));
  EXPECT_EQ(AfterMask, "css,notes.txt");
  EXPECT_EQ(Box, "*.txt");
  EXPECT_EQ(BoxAfterType, "");
  EXPECT_EQ(Folder, Home / "site/css");
  EXPECT_TRUE(Files(Open).empty());
}

TEST_F(FileDialogs, TheReplaceQuestionOnSave) {
  Save->SetOptions(Save->Options() + TPTOpenOptions{ptofOverwritePrompt});
  // Answers are used in the order queued: No for the first OK, which keeps the window open, then
  // Yes for the second, which closes it.
  Dialogs.QueueAnswer(IDNO);
  Dialogs.QueueAnswer(IDYES);
  // Starts with an entry so that the emptiness check passes only if the second step really read
  // the selection after the No.
  std::vector<std::string> FilesAfterNo{"none read"};
  bool StillOpen = false;
  EXPECT_TRUE(RunSteps(Save, "Save As",
                       {[&](TPTFrmOpenDlg& F) {
                          Type(F, "notes.txt");
                          Ok(F);
                        },
                        [&](TPTFrmOpenDlg& F) {
                          StillOpen = F.Visible();
                          TStringList L;
                          F.GetSelectedFiles(&L);
                          FilesAfterNo.clear();
                          for (int I = 0; I < L.Count(); ++I) {
                            FilesAfterNo.push_back(L.Strings(I));
                          }
                          // The name is still in the box, so pressing OK again asks the same
                          // question, now answered with Yes.
                          Ok(F);
                        }}));
  EXPECT_TRUE(StillOpen);
  EXPECT_TRUE(FilesAfterNo.empty());
  EXPECT_EQ(Files(Save), std::vector<std::string>{Home / "site/notes.txt"});
  const auto Shown = Dialogs.Shown();
  ASSERT_EQ(Shown.size(), 2u);
  // The / binds tighter than the +, so the path is built first and the question's text is appended
  // to it.
  EXPECT_EQ(Shown[0].Text, Home / "site/notes.txt" + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(Shown[0].Caption, "Save As");
}

TEST_F(FileDialogs, CancelKeepsTheWindowsStateAndSetsTheCurrentFolder) {
  Open->FormWidth = 520;
  Open->FormHeight = 330;
  Open->SetFilterIndex(2);
  EXPECT_FALSE(Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    F.SetBounds(F.Left(), F.Top(), 540, 350);
    F.FileTypesCbx->SetItemIndex(2);
    F.FileTypesCbx->OnSelEndOk(F.FileTypesCbx);
    Type(F, "notes.txt");
    TModalWindowDriver::Press(F, "CancelBtn");
  }));
  // Cancel drops the typed name but still stores the size, the file type and the current folder.
  // Size 520 by 330 becomes 540 by 350, and item 2 becomes filter index 3.
  EXPECT_TRUE(Files(Open).empty());
  EXPECT_EQ(Open->FormWidth, 540);
  EXPECT_EQ(Open->FormHeight, 350);
  EXPECT_EQ(Open->GetFilterIndex(), 3);
  EXPECT_EQ(GetCurrentDir(), Home / "site");
}

TEST_F(FileDialogs, DoubleClickingAFileClosesTheDialogWithIt) {
  Open->SetFilterIndex(3);
  EXPECT_TRUE(Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Harness::RunUntilIdle();
    TListItem* Item = ItemNamed(F.PTShellList1, "index.htm");
    // The item is scrolled into view before its rectangle is read, so that the click lands inside
    // the visible list. No OK follows: the double click alone has to close the window with a true
    // result.
    Item->MakeVisible(false);
    const TRect R = Item->DisplayRect(drLabel);
    Harness::DoubleClick(F.PTShellList1->Handle(), TPoint{R.Left + 4, (R.Top + R.Bottom) / 2});
    Harness::RunUntilIdle();
  }));
  EXPECT_EQ(Files(Open), std::vector<std::string>{Home / "site/index.htm"});
}

TEST_F(FileDialogs, TheTreePaneTogglesWithF12AndComesBackAt200) {
  std::vector<int> Positions;
  std::vector<bool> Shown;
  Open->SetFormSplitterPos(150);
  Open->SetOptions(Open->Options() + TPTOpenOptions{ptofShowTree});
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Harness::RunUntilIdle();
    Positions.push_back(F.PTSplitter1->Position());
    Shown.push_back(F.ShowTreeBtn->Down());
    F.PTShellList1->SetFocus();
    Harness::KeyPress(VK_F12);
    Harness::RunUntilIdle();
    Positions.push_back(F.PTSplitter1->Position());
    Shown.push_back(F.ShowTreeBtn->Down());
    Harness::KeyPress(VK_F12);
    Harness::RunUntilIdle();
    Positions.push_back(F.PTSplitter1->Position());
    Shown.push_back(F.Options().Contains(ptofShowTree));
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  // Opened at 150, the splitter goes to -5 when the pane is hidden and returns at 200, not at the
  // earlier 150. The component then keeps 200 for the next run.
  EXPECT_EQ(Positions, (std::vector<int>{150, -5, 200}));
  EXPECT_EQ(Shown, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(Open->Options().Contains(ptofShowTree));
  EXPECT_EQ(Open->GetFormSplitterPos(), 200);
}

TEST_F(FileDialogs, ExecutingTwiceIsRefused) {
  std::string Again;
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    // The second call comes from inside the first one's loop. The exception is caught here so that
    // the outer run can go on to Cancel and finish normally.
    try {
      Open->Execute();
    } catch (const EInvalidOperation& E) {
      Again = E.Message();
    }
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_EQ(Again, "TPTOpenDlg already executing");
  EXPECT_EQ(Open->Form(), nullptr);
}

TEST_F(FileDialogs, TheViewMenuUpOneLevelTheReadOnlyBoxAndTheEvents) {
  // The box is hidden by default, so the option is taken out to make it something the user can
  // click.
  Open->SetOptions(Open->Options() - TPTOpenOptions{ptofHideReadOnly});
  std::vector<std::string> Events;
  Open->OnFormShow = [&](TObject* S) { Events.push_back(S == Open->Form() ? "show" : "show?"); };
  Open->OnFormClose = [&](TObject*) { Events.push_back("close"); };
  Open->OnFolderChanged = [&](TObject*) { Events.push_back("folder"); };
  Open->OnTypeChanged = [&](TObject*) { Events.push_back("type"); };
  TViewStyle Style = vsIcon;
  std::vector<bool> Checks;
  std::string Up;
  EXPECT_TRUE(Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    F.ViewBtnClick(F.DetailsItem);
    Style = F.PTShellList1->ViewStyle();
    Checks = {F.DetailsItem->Checked(), F.DetailsItem2->Checked(), F.ListItem->Checked(), F.ListItem2->Checked()};
    F.FileTypesCbx->SetItemIndex(1);
    F.FileTypesCbx->OnSelEndOk(F.FileTypesCbx);
    F.UpOneLevelBtn->Click();
    Harness::RunUntilIdle();
    Up = F.PTShellList1->Folder()->GetPathName();
    TModalWindowDriver::Click(F, "ReadOnlyChk");
    Harness::RunUntilIdle();
    // Going up left the list in the home folder, so the name is given relative to that, with its
    // folder in front.
    Type(F, "site/notes.txt");
    Ok(F);
  }));
  EXPECT_EQ(Style, vsReport);
  EXPECT_EQ(Checks, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(Up, Home.Path());
  EXPECT_TRUE(Open->Options().Contains(ptofReadOnly));
  EXPECT_EQ(Files(Open), std::vector<std::string>{Home / "site/notes.txt"});
  // The show event comes first. Both folder entries follow the type change: going up is one, and
  // the typed path leads back into site before the window closes.
  EXPECT_EQ(Events, (std::vector<std::string>{"show", "type", "folder", "folder", "close"}));
  // The next run starts with the box unchecked, and the option follows it.
  bool Checked = true;
  Events.clear();
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Checked = F.ReadOnlyChk->Checked();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_FALSE(Checked);
  EXPECT_FALSE(Open->Options().Contains(ptofReadOnly));
}

TEST_F(FileDialogs, ANameMatchingTwoFilesAsksToChooseAndSelectsTheFirst) {
  Home.MakeFile("site/Case.htm");
  Home.MakeFile("site/CASE.htm");
  std::string Selected;
  std::string First;
  bool Focused = false;
  EXPECT_FALSE(RunSteps(Open, "Open",
                        {[&](TPTFrmOpenDlg& F) {
                           // Neither file is spelled this way, so there is no exact match to
                           // prefer, and the two differ from the typed name only in case.
                           Type(F, "case.htm");
                           Ok(F);
                         },
                         [&](TPTFrmOpenDlg& F) {
                           if (TListItem* Item = F.PTShellList1->Selected()) {
                             Selected = F.PTShellList1->GetDataFromItem(Item)->GetDisplayName();
                           }
                           // Finds the expected item by walking the list and stopping at the first
                           // match regardless of case. The test thus does not depend on whether
                           // Case.htm or CASE.htm is sorted first.
                           for (int I = 0; I < F.PTShellList1->Items()->Count() && First.empty(); ++I) {
                             const std::string N =
                                 F.PTShellList1->GetDataFromItem(F.PTShellList1->Items()->Item(I))->GetDisplayName();
                             if (SameText(N, "case.htm")) {
                               First = N;
                             }
                           }
                           Focused = F.PTShellList1->Focused();
                           TModalWindowDriver::Press(F, "CancelBtn");
                         }}));
  const auto Shown = Dialogs.Shown();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Text, "More than one file has the name 'case.htm'.\n\nChoose one from the list of files.");
  EXPECT_FALSE(First.empty());
  EXPECT_EQ(Selected, First);
  EXPECT_TRUE(Focused);
}

TEST_F(FileDialogs, AMaskInAFolderThatIsNotThereAsksNothingAndReturnsNothing) {
  // With this option a missing folder could lead to a question; the test shows that a mask does
  // not. The folder part is dropped and only "*.txt" stays, both in the box and as the filter.
  Open->SetOptions(Open->Options() + TPTOpenOptions{ptofCreatePrompt});
  std::string Box;
  std::string Filter;
  EXPECT_FALSE(RunSteps(Open, "Open",
                        {[&](TPTFrmOpenDlg& F) {
                           Type(F, "nosuch/*.txt");
                           Ok(F);
                         },
                         [&](TPTFrmOpenDlg& F) {
                           Box = F.FileNameEdt->Text();
                           Filter = F.UserFilter();
                           TModalWindowDriver::Press(F, "CancelBtn");
                         }}));
  EXPECT_TRUE(Dialogs.Shown().empty());
  EXPECT_EQ(Box, "*.txt");
  EXPECT_EQ(Filter, "*.txt");
  EXPECT_TRUE(Files(Open).empty());
}

TEST_F(FileDialogs, WithoutTheTreeOptionTheViewButtonTakesTheTreeButtonsPlace) {
  Open->SetOptions(Open->Options() - TPTOpenOptions{ptofAllowTree});
  bool TreeButton = true;
  int ViewLeft = 0;
  int TreeLeft = 0;
  int Position = 0;
  std::string Desktop;
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    TreeButton = F.ShowTreeBtn->Visible();
    // The hidden tree button still has its position, which is what the moved view button is
    // compared with.
    ViewLeft = F.ViewBtn->Left();
    TreeLeft = F.ShowTreeBtn->Left();
    F.PTShellList1->SetFocus();
    Harness::KeyPress(VK_F12);
    Harness::RunUntilIdle();
    Position = F.PTSplitter1->Position();
    F.ShowDesktopBtn->Click();
    Harness::RunUntilIdle();
    Desktop = F.PTShellList1->Folder()->GetPathName();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_FALSE(TreeButton);
  EXPECT_EQ(ViewLeft, TreeLeft);
  // A negative position means the pane is closed, as with the -5 after hiding it. The starting
  // value of 0 would fail, so the position must have been read.
  EXPECT_LT(Position, 0);  // F12 does not bring the tree
  EXPECT_FALSE(Open->Options().Contains(ptofShowTree));
  EXPECT_EQ(Desktop, Home / "Desktop");
}

TEST_F(FileDialogs, ChoosingAFolderInTheTreeEmptiesTheNameBox) {
  Open->SetOptions(Open->Options() + TPTOpenOptions{ptofShowTree});
  std::string Before;
  std::string After;
  std::string Listed;
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Type(F, "draft");
    Before = F.FileNameEdt->Text();
    // Moving the tree takes the list along to the new folder. The typed "draft" is cleared so that
    // it does not carry over as a name there.
    F.PTShellTree1->SetSelectedPathName(Home / "other");
    Harness::RunUntilIdle();
    After = F.FileNameEdt->Text();
    Listed = F.PTShellList1->Folder()->GetPathName();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_EQ(Before, "draft");
  EXPECT_EQ(After, "");
  EXPECT_EQ(Listed, Home / "other");
}

TEST_F(FileDialogs, TheViewButtonOpensTheViewMenuBelowIt) {
  // Queued before the run because the menu waits for its answer inside the click itself.
  Dialogs.QueueAnswer(TDialogAnswer(0, "d"));  // the user chooses "&Details" by its key
  TViewStyle Style = vsIcon;
  bool Checked = false;
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    const TPoint P{F.ViewBtn->Left() + 4, F.ViewBtn->Top() + 4};
    // The click is sent to the form's own handle at the button's place in it, so it passes through
    // the form's mouse handling and not straight to a click method.
    Harness::Click(F.Handle(), P);
    Harness::RunUntilIdle();
    Style = F.PTShellList1->ViewStyle();
    Checked = F.DetailsItem2->Checked() && F.DetailsItem->Checked() && !F.ListItem2->Checked();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  const auto Shown = Dialogs.Shown();
  ASSERT_FALSE(Shown.empty());
  EXPECT_EQ(Shown[0].Kind, "PopupMenu");
  EXPECT_EQ(Shown[0].Buttons.size(), 4u);
  EXPECT_EQ(Style, vsReport);
  EXPECT_TRUE(Checked);
}

TEST_F(FileDialogs, F5RefillsTheListAndF4OpensTheComboBox) {
  Open->SetFilterIndex(3);
  std::string Before;
  std::string After;
  bool Dropped = false;
  Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Harness::RunUntilIdle();
    Before = Captions(F.PTShellList1);
    // Made while the window is open and after the first reading, so the list can only show it once
    // F5 has read the folder again. The key is pressed with the focus in the name box, not in the
    // list.
    Home.MakeFile("site/zz-new.txt");
    F.FileNameEdt->SetFocus();
    Harness::KeyPress(VK_F5);
    Harness::RunUntilIdle();
    After = Captions(F.PTShellList1);
    Harness::KeyPress(VK_F4);
    Harness::RunUntilIdle();
    Dropped = F.PTShellCombo1->DroppedDown();
    // Closes the drop-down again before Cancel is pressed.
    Harness::KeyPress(VK_F4);
    Harness::RunUntilIdle();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_EQ(Before, "css,about.html,index.htm,notes.txt");
  EXPECT_EQ(After, "css,about.html,index.htm,notes.txt,zz-new.txt");
  EXPECT_TRUE(Dropped);
}

TEST_F(FileDialogs, ASelectedFolderNeverBecomesTheChosenFile) {
  EXPECT_TRUE(Run(Save, "Save As", [&](TPTFrmOpenDlg& F) {
    Type(F, "report.htm");
    Harness::RunUntilIdle();
    ItemNamed(F.PTShellList1, "css")->SetSelected(true);
    Harness::RunUntilIdle();
    EXPECT_EQ(F.FileNameEdt->Text(), "report.htm");  // a folder does not name a file
    Ok(F);
  }));
  EXPECT_EQ(Files(Save), std::vector<std::string>{Home / "site/report.htm"});
}

TEST_F(FileDialogs, TheSelectedFileIsTheAnswerUntilTheUserTypes) {
  Open->SetFilterIndex(3);
  EXPECT_TRUE(Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    Harness::RunUntilIdle();
    ItemNamed(F.PTShellList1, "index.htm")->SetSelected(true);
    Harness::RunUntilIdle();
    EXPECT_EQ(F.FileNameEdt->Text(), "index.htm");
    // The flag tells a name that came from the selection apart from one the user typed, although
    // the box shows the same text in either case.
    EXPECT_TRUE(F.NameFromSelectionFlag());
    Ok(F);
  }));
  EXPECT_EQ(Files(Open), std::vector<std::string>{Home / "site/index.htm"});
}

TEST_F(FileDialogs, AFolderThatCannotBeOpenedIsReportedAndTheWindowStays) {
  TFolderRefusingDlg Dlg(Application);
  Dlg.InitialDir = Home / "site";
  std::string Box;
  EXPECT_FALSE(RunSteps(&Dlg, "Open",
                        {[&](TPTFrmOpenDlg& F) {
                           Type(F, "css");
                           Ok(F);
                         },
                         [&](TPTFrmOpenDlg& F) {
                           Box = F.FileNameEdt->Text();
                           TModalWindowDriver::Press(F, "CancelBtn");
                         }}));
  const auto Shown = Dialogs.Shown();
  // Exactly one message, the one for "css"; starting in InitialDir reports nothing. The name stays
  // in the box, so the user can correct it.
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Text, "The folder cannot be read.");
  EXPECT_EQ(Shown[0].Caption, "Open");
  EXPECT_EQ(Box, "css");
  EXPECT_EQ(Dlg.Files()->Count(), 0);
}

}  // namespace

TEST_F(FileDialogs, TheDialogStartsWithTheFocusInTheFileNameBox) {
  // Keys typed at once go into the name box, without a click there first.
  EXPECT_TRUE(Run(Open, "Open", [&](TPTFrmOpenDlg& F) {
    // Goes from the focused window handle back to its control, so it checks the real keyboard
    // focus and not only what the form believes is active.
    EXPECT_EQ(FindControl(GetFocus()), F.FileNameEdt);
    Harness::TypeText("about.html");
    Harness::RunUntilIdle();
    Ok(F);
  }));
  EXPECT_EQ(Files(Open), std::vector<std::string>{Home / "site/about.html"});
}

TEST_F(FileDialogs, AFolderTypedWithItsFullPathListsTheFilesItsTypeNamesInAnyCase) {
  // A folder's full path typed into the name box opens it and lists what the file type lets through; the
  // program's file types name their extensions in capitals.
  Open->InitialDir = Home / "other";
  // The masks are in capitals and the files in lower case. Both web files must be listed while
  // notes.txt stays out, which shows that the filter is still applied and merely ignores case.
  Open->SetFilter("HTML documents (*.htm,*.html)|*.HTM;*.HTML|All files|*");
  Open->SetFilterIndex(1);
  std::string Listed;
  std::string Folder;
  EXPECT_FALSE(RunSteps(Open, "Open",
                        {[&](TPTFrmOpenDlg& F) {
                           Type(F, Home / "site");
                           Ok(F);
                         },
                         [&](TPTFrmOpenDlg& F) {
                           Folder = F.PTShellList1->Folder()->GetPathName();
                           Listed = Captions(F.PTShellList1);
                           TModalWindowDriver::Press(F, "CancelBtn");
                         }}));
  EXPECT_EQ(Folder, Home / "site");
  EXPECT_EQ(Listed, "css,about.html,index.htm");
}

namespace {

// Save As of a document on disk: the dialog opens in the file's folder with its name in the box, whatever file
// type was chosen last and with the tree pane shown or not, so that Enter saves it again under the same name.
TEST_F(FileDialogs, SaveAsOfAFileOnDiskShowsItsNameInItsFolder) {
  // Type 2 is the hard case, as "Text files" does not list about.html, yet its name must still be
  // in the box. Index 4 lies past the last type, and that round also turns the tree pane on.
  for (int Index : {1, 2, 3, 4}) {
    if (Index == 4) {
      Save->SetOptions(Save->Options() + TPTOpenOptions{ptofShowTree});
    }
    // SetUp pointed this at site, which would hide whether the folder came from the file name. It
    // is cleared in every round so that only the name can lead there.
    Save->InitialDir.clear();
    Save->SetFilterIndex(Index);
    Save->SetFilename(Home / "site/about.html");
    std::string Box, Shown;
    EXPECT_FALSE(Run(Save, "Save As", [&](TPTFrmOpenDlg& F) {
      Harness::RunUntilIdle();
      Box = F.FileNameEdt->Text();
      Shown = Captions(F.PTShellList1);
      TModalWindowDriver::Press(F, "CancelBtn");
    })) << "file type " << Index;
    EXPECT_EQ(Box, "about.html") << "file type " << Index;
    // Tests for a list that begins with "css". That folder exists only in site and is shown under
    // every type, so it marks the folder whatever the filter: type 2, for example, lists
    // "css,notes.txt".
    EXPECT_EQ(Shown.rfind("css", 0), 0u) << "not in the file's folder: " << Shown;
  }
}

}  // namespace
