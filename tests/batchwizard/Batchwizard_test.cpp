// The batch wizard window driven headless: its layout and keys, dropped files, column sorts, selection commands,
// delete and save questions, whole runs from the window against local files and a server on 127.0.0.1, Stop (also
// during the final link check), the core's and the main window's calls through the services object, and the
// settings that survive the window.
#include "tests/batchwizard/BatchWizardWindow.h"
#include "tests/mainwindow/FileDialogSteps.h"

#include "batchwizard/Batchjob.h"
#include "core/Commandqueue.h"
#include "core/Enginedialogs.h"
#include "core/Fileinfoclass.h"
#include "core/Fileinfoextraclass.h"
#include "support/Corpus.h"
#include "support/SiteServer.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/StringList.h"
#include "platform/rtl/TextCase.h"

#include "platform/win/Desktop.h"
#include "platform/win/Shell.h"
#include "tests/support/NoDesktopOpener.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/RunStack.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

bool Contains(const std::vector<std::pair<std::string, bool>>& Log, const std::string& Text, bool* Error = nullptr) {
  for (const auto& [Line, IsError] : Log) {
    if (Line.find(Text) != std::string::npos) {
      if (Error != nullptr) {
        *Error = IsError;
      }
      return true;
    }
  }
  return false;
}

// Runs Probe every few milliseconds while the loop runs (also inside a batch run's pumps) until it is destroyed.
class TProbe {
public:
  explicit TProbe(std::function<void()> Probe) : FProbe(std::move(Probe)) {
    FWindow = AllocateHWnd([this](TMessage& M) {
      if (M.Msg == WM_TIMER) {
        FProbe();
      } else {
        M.Result = DefWindowProc(FWindow, M.Msg, M.WParam, M.LParam);
      }
    });
    SetTimer(FWindow, 1, 5, nullptr);
  }
  ~TProbe() {
    KillTimer(FWindow, 1);
    DeallocateHWnd(FWindow);
  }
  TProbe(const TProbe&) = delete;
  TProbe& operator=(const TProbe&) = delete;

private:
  std::function<void()> FProbe;
  HWND FWindow = 0;
};

}  // namespace

TEST_F(BatchWizardWindowTest, TheWindowIsLaidOutWithItsColumnsKeysAndStatus) {
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard");
  EXPECT_EQ(Form->Width(), 560);
  EXPECT_EQ(Form->Height(), 400);
  EXPECT_EQ(Column(0).size(), 0u);
  const Strings Captions = {"Target", "Proc", "Flags", "Results", "Full Target"};
  const int Widths[] = {125, 40, 45, 55, 300};
  for (int C = 0; C < 5; ++C) {
    EXPECT_EQ(Form->TargetListView->Columns()->Items(C)->Caption(), Captions[static_cast<std::size_t>(C)]);
    EXPECT_EQ(Form->TargetListView->Columns()->Items(C)->Width(), Widths[C]);
  }
  EXPECT_EQ(Status(0), "Validate");
  EXPECT_EQ(Status(1), "0 targets.");
  const std::vector<std::pair<TTBCustomItem*, TShortCut>> Keys = {{Form->FileNewList, 16384 + 'N'},
                                                                  {Form->FileCloseList, 16384 + 'W'},
                                                                  {Form->FileOpenList, 16384 + 'O'},
                                                                  {Form->FileSaveList, 16384 + 'S'},
                                                                  {Form->FileSaveListAs, 16384 + 8192 + 'A'},
                                                                  {Form->FileStartProcessing, VK_F6},
                                                                  {Form->FileStopProcessing, VK_F7},
                                                                  {Form->FileReopenLastReport, 16384 + 'R'},
                                                                  {Form->FileExit, 32768 + VK_F4},
                                                                  {Form->SelectionProcessYes, 16384 + 'P'},
                                                                  {Form->SelectionProcessNo, 24576 + 'P'},
                                                                  {Form->TargetAddFiles, 16384 + 'F'},
                                                                  {Form->TargetAddDirectory, 16384 + 'D'},
                                                                  {Form->TargetAddURL, 16384 + 'U'},
                                                                  {Form->TargetDelete, VK_DELETE},
                                                                  {Form->TargetSelectAll, 16384 + 'A'},
                                                                  {Form->TargetProperties, VK_F5},
                                                                  {Form->OptionsWizard, VK_F4},
                                                                  {Form->OptionsValidatorEngine, 16384 + VK_F4},
                                                                  {Form->OptionsConfigurationEditor, 16384 + VK_F5},
                                                                  {Form->HelpWizard, VK_F1}};
  for (const auto& [Item, Key] : Keys) {
    EXPECT_EQ(Item->ShortCut(), Key) << Item->Caption();
  }
  // The engine's dialogs opened from here are owned by this window.
  EXPECT_EQ(GetEngineDialogOwner(EngineDialogOwnerSlot::BatchWizard), Form);
  // Nothing to process and nothing to save in an empty list.
  Form->UpdateCommandStates();
  EXPECT_FALSE(Form->FileStartProcessing->Enabled());
  EXPECT_FALSE(Form->FileSaveList->Enabled());
  EXPECT_FALSE(Form->FileStopProcessing->Enabled());
  EXPECT_TRUE(Form->OptionsWizard->Enabled());
}

TEST_F(BatchWizardWindowTest, DroppedFilesAddTargetsOnceAndTakeWholePaths) {
  Settings().optionFlags.set(BWF::NewDirectoriesIncludeSub, true);
  const std::string Folder = Dir + "/site";
  Write(Folder + "/a.html", "<p>a</p>");
  Write(Folder + "/b.htm", "<p>b</p>");
  // A path longer than 256 characters names its own file, not a shorter one.
  const std::string Deep = Dir + "/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/long-name.html";
  Write(Deep, "<p>long</p>");
  const Strings Dropped = {Folder, Folder + "/a.html", Folder + "/b.htm"};
  Harness::DropFiles(Form->Handle(), TPoint{100, 150}, Dropped);
  Harness::RunUntilIdle();
  ASSERT_EQ(Targets()->getCount(), 3);
  EXPECT_EQ(Column(2), (Strings{"DI", "F", "F"}));
  EXPECT_EQ(Column(4), (Strings{Folder, Folder + "/a.html", Folder + "/b.htm"}));
  EXPECT_EQ(Status(1), "3 targets.");
  EXPECT_TRUE(Modified());
  Harness::DropFiles(Form->Handle(), TPoint{100, 150}, Dropped);
  Harness::RunUntilIdle();
  EXPECT_EQ(Targets()->getCount(), 3);
  Harness::DropFiles(Form->Handle(), TPoint{100, 150}, {Deep});
  Harness::RunUntilIdle();
  ASSERT_EQ(Targets()->getCount(), 4);
  EXPECT_NE(RowOf(Deep), nullptr);
  EXPECT_EQ(OpenDropHandles(), 0);
}

TEST_F(BatchWizardWindowTest, ColumnClicksSetTheSortWordAndResultsKeepUnprocessedTargetsLast) {
  Add(Dir + "/b.html", TARGET_KIND_FILE);
  Add(Dir + "/a.html", TARGET_KIND_FILE);
  Add(Dir + "/c.html", TARGET_KIND_FILE);
  Add(Dir + "/folder", TARGET_KIND_DIRECTORY);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  auto Click = [&](int C) {
    Form->TargetListViewColumnClick(Form->TargetListView, Form->TargetListView->Columns()->Items(C));
    return Settings().sortOrder;
  };
  EXPECT_EQ(Click(0), 3);
  EXPECT_EQ(Column(0), (Strings{"folder", "a.html", "b.html", "c.html"}));
  EXPECT_EQ(Click(0), 2);
  EXPECT_EQ(Column(0), (Strings{"c.html", "b.html", "a.html", "folder"}));
  EXPECT_EQ(Click(1), 4);
  EXPECT_EQ(Click(2), 9);
  EXPECT_EQ(Click(4), 33);
  EXPECT_EQ(Click(4), 32);
  // Results: a.html has errors, c.html is clean, the others were never processed.
  for (int I = 0; I < Targets()->getCount(); ++I) {
    batchwiztargetclass* T = Target(I);
    if (T->targetText.equalsNoCase((Dir + "/a.html").c_str()) != 0) {
      T->errorCount = 3;
      T->warningCount = 1;
    } else if (T->targetText.equalsNoCase((Dir + "/c.html").c_str()) != 0) {
      T->errorCount = 0;
      T->warningCount = 0;
    }
  }
  Form->RefreshTargetListView(Targets(), REFRESH_RESULTS);
  EXPECT_EQ(Click(3), 16);
  EXPECT_EQ(Column(0), (Strings{"a.html", "c.html", "b.html", "folder"}));
  EXPECT_EQ(Click(3), 17);
  EXPECT_EQ(Column(0), (Strings{"c.html", "a.html", "b.html", "folder"}));
  EXPECT_EQ(Column(3)[0], "00e,00w,00b,00m");
  EXPECT_EQ(Status(1), "4 targets.");
}

// Names sort as a person reads them: an accented letter beside its base letter, not after every ASCII one.
TEST_F(BatchWizardWindowTest, TheNameColumnSortsNamesOfSeveralScriptsAsTheLocaleOrdersThem) {
  Add(Dir + "/\u00e9z.html", TARGET_KIND_FILE);
  Add(Dir + "/ea.html", TARGET_KIND_FILE);
  Add(Dir + "/f.html", TARGET_KIND_FILE);
  Add(Dir + "/\u0436.html", TARGET_KIND_FILE);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  Form->TargetListViewColumnClick(Form->TargetListView, Form->TargetListView->Columns()->Items(0));
  const Strings Names = Column(0);
  Strings Expected = Names;
  std::stable_sort(Expected.begin(), Expected.end(), [](const std::string& A, const std::string& B) {
    return TextCompareText(A, B, TTextEncoding::Detect) < 0;
  });
  EXPECT_EQ(Names, Expected);
  EXPECT_EQ(Names, (Strings{"ea.html", "\u00e9z.html", "f.html", "\u0436.html"}));
}

TEST_F(BatchWizardWindowTest, SelectionCommandsChangeOnlyTheTargetsTheyApplyTo) {
  const std::string Folder = Dir + "/site";
  Add(Folder, TARGET_KIND_DIRECTORY);
  Add("http://127.0.0.1/page.html", TARGET_KIND_URL);
  Add(Dir + "/x.html", TARGET_KIND_FILE);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  (void)Targets()->setUnchanged(1);
  Select({Folder, "http://127.0.0.1/page.html"});
  Form->SelectionSetNFlagClick(nullptr);
  EXPECT_EQ(RowOf(Folder)->SubItems()->Strings(1), "DN");
  EXPECT_EQ(RowOf("http://127.0.0.1/page.html")->SubItems()->Strings(1), "UN");
  EXPECT_TRUE(Modified());
  Form->SelectionSetIFlagClick(nullptr);
  EXPECT_EQ(RowOf(Folder)->SubItems()->Strings(1), "DIN");
  EXPECT_EQ(RowOf("http://127.0.0.1/page.html")->SubItems()->Strings(1), "UN");
  Form->SelectionProcessNoClick(nullptr);
  EXPECT_EQ(Column(1), (Strings{"No", "No", "Yes"}));
  Form->AllProcessYesClick(nullptr);
  EXPECT_EQ(Column(1), (Strings{"Yes", "Yes", "Yes"}));
  // The popup's own rules: a folder alone cannot be opened in the editor.
  Select({Folder});
  Form->WizardPopupPopup(nullptr);
  EXPECT_TRUE(Form->PopupProperties->Enabled());
  EXPECT_FALSE(Form->PopupOpenInEditor->Enabled());
  EXPECT_TRUE(Form->PopupSaveList->Enabled());
  Form->TargetListView->ClearSelection();
  Form->WizardPopupPopup(nullptr);
  EXPECT_FALSE(Form->PopupProperties->Enabled());
  EXPECT_FALSE(Form->PopupDelete->Enabled());
}

TEST_F(BatchWizardWindowTest, DeleteAsksFirstAndSelectsTheRowAtTheFirstDeletedPlace) {
  for (const char* Name : {"a.html", "b.html", "c.html"}) {
    Add(Dir + "/" + Name, TARGET_KIND_FILE);
  }
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  Form->TargetDeleteClick(nullptr);
  EXPECT_EQ(Boxes(), Strings{"Quillon: First Select Targets to Delete|You must first select the targets to delete."});
  Select({Dir + "/a.html", Dir + "/b.html"});
  Dialogs.QueueAnswer(IDNO);
  Form->TargetDeleteClick(nullptr);
  EXPECT_EQ(Boxes(), Strings{"Quillon: Delete Selected Target(s)?|Are you sure that you want to delete the selected "
                             "target(s)? This operation cannot be undone."});
  EXPECT_EQ(Targets()->getCount(), 3);
  // The Del key asks the same question; Yes deletes.
  Dialogs.QueueAnswer(IDYES);
  Form->TargetListView->SetFocus();
  Harness::KeyPress(VK_DELETE);
  Harness::RunUntilIdle();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Column(0), Strings{"c.html"});
  ASSERT_NE(Form->TargetListView->Selected(), nullptr);
  EXPECT_EQ(Form->TargetListView->Selected()->Caption(), "c.html");
  EXPECT_EQ(Status(1), "1 target.");
}

TEST_F(BatchWizardWindowTest, TypingInTheExcludeFieldMarksTheListSoNewListAsksToSave) {
  Add(Dir + "/a.html", TARGET_KIND_FILE);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  (void)Targets()->setUnchanged(1);
  Form->BatchWizardPageControl->SetActivePage(Form->ListOptionsSheet);
  Harness::RunUntilIdle();
  Form->ExcludeBeginStringsEdit->SetFocus();
  Harness::TypeText("http://ads.");
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->ExcludeBeginStringsEdit->Text(), "http://ads.");
  EXPECT_TRUE(Modified());
  const std::string Question =
      "Quillon: Save Batch Wizard Target List?|The target list is not saved. Do you want to save the list before "
      "continuing?";
  // Cancel keeps everything.
  Dialogs.QueueAnswer(IDCANCEL);
  Form->FileNewListClick(nullptr);
  EXPECT_EQ(Boxes(), Strings{Question});
  EXPECT_EQ(Targets()->getCount(), 1);
  // Yes saves under the list's name, then the new list is empty and saved.
  Settings().listFileName.assign((Dir + "/saved.lst").c_str());
  Dialogs.QueueAnswer(IDYES);
  Form->FileNewListClick(nullptr);
  EXPECT_EQ(Boxes(), Strings{Question});
  EXPECT_NE(Read(Dir + "/saved.lst").find("http://ads."), std::string::npos);
  EXPECT_EQ(Targets()->getCount(), 0);
  EXPECT_EQ(Form->ExcludeBeginStringsEdit->Text(), "");
  EXPECT_FALSE(Modified());
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard");
  // No drops the changes.
  Add(Dir + "/b.html", TARGET_KIND_FILE);
  Dialogs.QueueAnswer(IDNO);
  EXPECT_EQ(Form->QuerySaveTargetList(), 0);
  EXPECT_EQ(Boxes(), Strings{Question});
}

TEST_F(BatchWizardWindowTest, AddUrlRefusesSecureAddresses) {
  DriveModal(
      "Enter URL Target to Add",
      [](TForm& F) {
        dynamic_cast<TComboBox*>(F.FindComponent("URLCombo"))->SetText("https://127.0.0.1/secure.html");
        TestSupport::TModalWindowDriver::Press(F, "OKBtn");
      },
      [&] { Form->TargetAddURLClick(nullptr); });
  EXPECT_EQ(Boxes(), Strings{"Quillon: Add URL Failed|Cannot add an HTTPS link (not supported)."});
  EXPECT_EQ(Targets()->getCount(), 0);
  DriveModal(
      "Enter URL Target to Add",
      [](TForm& F) {
        dynamic_cast<TComboBox*>(F.FindComponent("URLCombo"))->SetText("http://127.0.0.1/plain.html");
        TestSupport::TModalWindowDriver::Press(F, "OKBtn");
      },
      [&] { Form->TargetAddURLClick(nullptr); });
  ASSERT_EQ(Targets()->getCount(), 1);
  EXPECT_EQ(Column(2), Strings{"U"});
}

TEST_F(BatchWizardWindowTest, ReopenLastReportIsEnabledByARunsOpenedReportUntilItIsMissing) {
  // A run that opens its report when it ends enables the command; the report is shown through the shell.
  SetShellExecuteRecording(true);
  ClearShellExecuteRecords();
  Write(Dir + "/site/p.html", "<html><body><p>p</p></body></html>\n");
  Add(Dir + "/site/p.html", TARGET_KIND_FILE);
  Settings().optionFlags.set(BWF::OpenReport, true);
  Settings().stateFlags &= ~0x1;
  Form->FileStartProcessingClick(nullptr);
  Form->UpdateCommandStates();
  EXPECT_TRUE(Form->FileReopenLastReport->Enabled());
  EXPECT_FALSE(ShellExecuteRecords().empty());
  SetShellExecuteRecording(false);
  EXPECT_TRUE(Boxes().empty());
  // Once the file is gone the command says so and disables itself.
  const std::string Report = Dir + "/reports/batchreport.html";
  ASSERT_TRUE(std::filesystem::remove(Report));
  Form->FileReopenLastReportClick(nullptr);
  EXPECT_EQ(Boxes(), Strings{"Quillon: Report File Does Not Exist|The report file \"" + Report +
                             "\" no longer exists so it can't be opened."});
  Form->UpdateCommandStates();
  EXPECT_FALSE(Form->FileReopenLastReport->Enabled());
}

TEST_F(BatchWizardWindowTest, AReportThatCannotBeOpenedSaysSoAfterTheRunAndWhenReopened) {
  // Without the desktop's opener neither the run's automatic opening nor Reopen Last Report stays silent.
  TestSupport::TNoDesktopOpener NoOpener;
  Write(Dir + "/site/p.html", "<html><body><p>p</p></body></html>\n");
  Add(Dir + "/site/p.html", TARGET_KIND_FILE);
  Settings().optionFlags.set(BWF::OpenReport, true);
  (void)Boxes();
  Form->FileStartProcessingClick(nullptr);
  const std::string Report = Dir + "/reports/batchreport.html";
  const std::string Failed = "Quillon: Error Opening File|\"" + Report +
                             "\" could not be opened: no program to open it was found (the desktop's opener, "
                             "xdg-open, is not installed).";
  EXPECT_EQ(Boxes(), Strings{Failed});
  Form->UpdateCommandStates();
  ASSERT_TRUE(Form->FileReopenLastReport->Enabled());
  // The box comes once the run has ended: behind it the window shows the ended run, its whole log and its caption,
  // not those of the run's last pump.
  struct TWhatTheBoxCovers final : TDialogService {
    TBatchWizardForm* Window = nullptr;
    std::string Caption, LastLogLine;
    TDialogAnswer Run(const TDialogRequest&) override {
      Caption = Window->Caption();
      TStrings* Lines = Window->BatchProgressEdit->GetEditSource()->Strings();
      LastLogLine = Lines->Count() > 0 ? Lines->Strings(Lines->Count() - 1) : "";
      return {};
    }
  } Covered;
  Covered.Window = Form;
  {
    TScopedDialogService Use(Covered);
    Form->FileStartProcessingClick(nullptr);
  }
  EXPECT_EQ(Covered.Caption, Form->Caption());
  EXPECT_EQ(Covered.LastLogLine.rfind("Total processing time was ", 0), 0u) << Covered.LastLogLine;
  Form->FileReopenLastReportClick(nullptr);
  EXPECT_EQ(Boxes(), Strings{Failed});
}

// A whole run from the window: two local pages, a missing one and a page on a local server.
TEST_F(BatchWizardWindowTest, ProcessListRunsFromTheWindowAndFillsTheResults) {
  Write(Dir + "/site/good.html",
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>t</title></head><body><p>ok</p>"
        "</body></html>\n");
  Write(Dir + "/site/bad.html", "<html><body><p>unclosed<b></body></html>\n");
  Write(Dir + "/www/page.html", "<html><body><p>served</body></html>\n");
  NetTest::TSiteServer Site(Dir + "/www");
  Add(Dir + "/site/good.html", TARGET_KIND_FILE);
  Add(Dir + "/site/bad.html", TARGET_KIND_FILE);
  Add(Dir + "/site/missing.html", TARGET_KIND_FILE);
  Add(Site.Url("/page.html"), TARGET_KIND_URL);
  Add("https://127.0.0.1/secure.html", TARGET_KIND_URL);
  // Enough pages for the probe to see the counts in the caption while they are processed.
  const std::string Page =
      ReadCorpusFile("html/" + std::filesystem::directory_iterator(CorpusDir() + "html")->path().filename().string());
  for (int I = 0; I < 240; ++I) {
    Write(Dir + "/many/p" + std::to_string(I) + ".html", Page);
  }
  Add(Dir + "/many", TARGET_KIND_DIRECTORY);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  Strings Captions, Statuses;
  bool PageSwitched = false, ListDisabled = false, PopupRemoved = false, StopEnabled = false, ProcessDisabled = false;
  {
    TProbe Probe([&] {
      if (Form->running == 0) {
        return;
      }
      PageSwitched = Form->BatchWizardPageControl->ActivePage() == Form->ProgressSheet;
      ListDisabled = !Form->TargetSheet->Enabled();
      PopupRemoved = Form->TargetListView->PopupMenu() == nullptr;
      Form->UpdateCommandStates();
      StopEnabled = Form->FileStopProcessing->Enabled();
      ProcessDisabled = !Form->FileStartProcessing->Enabled();
      if (Captions.empty() || Captions.back() != Form->Caption()) {
        Captions.push_back(Form->Caption());
      }
      if (Statuses.empty() || Statuses.back() != Status(1)) {
        Statuses.push_back(Status(1));
      }
    });
    Form->SetFocus();
    Harness::KeyPress(VK_F6);
    Harness::RunUntil([&] { return Form->running == 0 && !Contains(Log(), "Begin processing") == false; }, 60000);
    Harness::RunUntilIdle();
  }
  EXPECT_TRUE(PageSwitched);
  EXPECT_TRUE(ListDisabled);
  EXPECT_TRUE(PopupRemoved);
  EXPECT_TRUE(StopEnabled);
  EXPECT_TRUE(ProcessDisabled);
  ASSERT_FALSE(Captions.empty());
  EXPECT_TRUE(std::any_of(Captions.begin(), Captions.end(), [](const std::string& C) {
    return C.find("% Complete - [") != std::string::npos && C.find("<>") != std::string::npos;
  })) << ::testing::PrintToString(Captions);
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard");
  EXPECT_TRUE(Form->TargetSheet->Enabled());
  EXPECT_EQ(Form->TargetListView->PopupMenu(), Form->WizardPopup);
  EXPECT_EQ(Status(1), "Processing complete.");
  EXPECT_EQ(Statuses, Strings{"Processing targets... please wait..."});
  const auto Lines = Log();
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines.front().first.rfind("Begin processing at ", 0), 0u);
  EXPECT_TRUE(Contains(Lines, "Total processing time was "));
  // Without the verbose option only level-1 lines show; the missing page's line is an error line.
  EXPECT_FALSE(Contains(Lines, "Deleting the temporary list of targets"));
  bool Error = false;
  std::string All;
  for (const auto& [Line, IsError] : Lines) {
    All += (IsError ? "E " : "  ") + Line + "\n";
  }
  ASSERT_TRUE(std::any_of(Lines.begin(), Lines.end(), [](const auto& L) { return L.second; })) << All;
  (void)Error;
  // The Results column is filled for the pages that were processed.
  EXPECT_NE(RowOf(Dir + "/site/bad.html")->SubItems()->Strings(2), "");
  EXPECT_NE(RowOf(Dir + "/site/good.html")->SubItems()->Strings(2), "");
  EXPECT_NE(RowOf(Site.Url("/page.html"))->SubItems()->Strings(2), "");
  // Pictures of the log and of the list with its results, for looking at.
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::SaveWindowPng(Form->Handle(), std::string(ZUBQ_BINARY_DIR) + "/batchwizard-window-log.png"));
  // The Target List page can be shown again.
  Form->BatchWizardPageControl->SetActivePage(Form->TargetSheet);
  EXPECT_EQ(Form->BatchWizardPageControl->ActivePage(), Form->TargetSheet);
  Harness::RunUntilIdle();
  EXPECT_TRUE(Harness::SaveWindowPng(Form->Handle(), std::string(ZUBQ_BINARY_DIR) + "/batchwizard-window-list.png"));
}

TEST_F(BatchWizardWindowTest, StopDuringDownloadsAbortsWritesTheReportAndKeepsOldResults) {
  Write(Dir + "/www/slow.html", "<html><body><p>slow</p></body></html>\n");
  NetTest::TSiteServer Site(Dir + "/www");
  Site.Hold();  // the page never comes: the run waits for it until stopped
  Settings().optionFlags.set(BWF::VerboseLog, true);
  Add(Site.Url("/slow.html"), TARGET_KIND_URL);
  Target(0)->errorCount = 2;
  Target(0)->warningCount = 0;
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  const std::string Before = Column(3)[0];
  bool Refused = false;
  {
    TProbe Probe([&] {
      // Stop once the server has the request, so the run is waiting for the download.
      if (Form->running != 0 && (Form->abortWord & ABORT_REQUESTED) == 0 && Site.Count("/slow.html") > 0) {
        // Closing the window, switching pages and a second run are refused without a message while it runs.
        bool CanClose = true;
        Form->FormCloseQuery(Form, CanClose);
        bool CanChange = true;
        Form->BatchWizardPageControlChanging(Form, CanChange);
        Refused = !CanClose && !CanChange && Form->ProcessTargets(nullptr, nullptr, 0) == -3;
        Form->BatchProgressEdit->SetFocus();  // the key goes to the log, as where the user looks during a run
        Harness::KeyPress(VK_F7);
      }
    });
    Form->FileStartProcessingClick(nullptr);
  }
  EXPECT_TRUE(Refused);
  bool Error = false;
  EXPECT_TRUE(Contains(Log(), "*** Processing aborted due to user request. ***", &Error));
  EXPECT_TRUE(Error);
  EXPECT_TRUE(std::filesystem::exists(Dir + "/reports/batchreport.html"));
  EXPECT_EQ(Column(3)[0], Before);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BatchWizardWindowTest, ShutdownDuringARunPressesStopAndCancelsUntilTheRunEnded) {
  Write(Dir + "/www/slow.html", "<html><body><p>slow</p></body></html>\n");
  NetTest::TSiteServer Site(Dir + "/www");
  Site.Hold();  // the run is still waiting for the page when the question comes
  Add(Site.Url("/slow.html"), TARGET_KIND_URL);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  int Answer = -1;
  std::string StatusSeen;
  {
    TProbe Probe([&] {
      if (Form->running != 0 && Answer < 0) {
        Answer = BatchWizard().QuerySaveTargetList(1);
        StatusSeen = Status(1);
        Site.Release();
      }
    });
    Form->FileStartProcessingClick(nullptr);
  }
  EXPECT_EQ(Answer, 1);
  EXPECT_EQ(StatusSeen, "Aborting target list processing... please wait...");
  EXPECT_TRUE(Boxes().empty());
  // Once the run ended the question is the usual one.
  (void)Targets()->setUnchanged(1);
  EXPECT_EQ(BatchWizard().QuerySaveTargetList(1), 0);
}

TEST_F(BatchWizardWindowTest, TheCommandQueueOpensAndRunsAListWithTheValidateTool) {
  Write(Dir + "/site/p.html", "<html><body><p>p</p></body></html>\n");
  Add(Dir + "/site/p.html", TARGET_KIND_FILE);
  ASSERT_EQ(WriteTargetList(nullptr, Targets(), (Dir + "/run.lst").c_str()), 0);
  (void)Targets()->removeAllPointers(0);
  (void)Targets()->setUnchanged(1);
  Settings().toolNumber = TOOL_UPPERCASE;
  auto Run = [&](const std::string& Command) {
    ASSERT_EQ(prg->volatileState->commandQueue.addString(Command.c_str(), ADDSTRING_AT_END), 1);
    EXPECT_EQ(ProcessCommandQueue(&prg->volatileState->commandQueue), 0);
  };
  Run("-b " + Dir + "/run.lst");
  EXPECT_EQ(Settings().toolNumber, TOOL_VALIDATE);
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard - " + Dir + "/run.lst");
  EXPECT_TRUE(Contains(Log(), "Begin processing at "));
  EXPECT_NE(Column(3)[0], "");
  // A list that fails to open leaves the window open and runs nothing.
  Form->ClearLog();
  Run("-b " + Dir + "/missing.lst");
  EXPECT_TRUE(Form->Visible());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Boxes().size(), 1u);
  // "-3" opens the options dialog.
  DriveModal(
      "ZUB Quillon Pro Batch Wizard Options", [](TForm& F) { TestSupport::TModalWindowDriver::Press(F, "CancelBtn"); },
      [&] { Run("-3"); });
}

TEST_F(BatchWizardWindowTest, TheFirstShowingReopensTheLastListAndSettingsSurviveTheWindow) {
  Write(Dir + "/site/p.html", "<p>p</p>");
  Add(Dir + "/site/p.html", TARGET_KIND_FILE);
  ASSERT_EQ(WriteTargetList(nullptr, Targets(), (Dir + "/last.lst").c_str()), 0);
  (void)Targets()->removeAllPointers(0);
  (void)Targets()->setUnchanged(1);
  Settings().listFileName.assign((Dir + "/last.lst").c_str());
  for (int I = 0; I < 17; ++I) {
    (void)Settings().recentLists.addString((Dir + "/r" + std::to_string(I) + ".lst").c_str(), 3);
  }
  Settings().optionFlags.set(BWF::Toolbar, false);
  Form->SetBounds(5000, 4000, 500, 300);
  delete Form;
  Form = nullptr;
  EXPECT_EQ(prg->interface->batchFormLeft, 5000);
  SetBatchWizardServices(&Services);  // a new registration: its next showing is a first one
  ASSERT_EQ(ShowBatchWizard(nullptr, 0), 0);
  Form = BatchWizardWindow();
  ASSERT_NE(Form, nullptr);
  Harness::RunUntilIdle();
  EXPECT_EQ(Column(4), Strings{Dir + "/site/p.html"});
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard - " + Dir + "/last.lst");
  // The bounds were moved back onto the screen; the toolbar stays hidden; 15 recent lists, the newest first.
  const TRect Screen = ::Screen->WorkAreaRect();
  EXPECT_LE(Form->Left() + Form->Width(), Screen.Right);
  EXPECT_LE(Form->Top() + Form->Height(), Screen.Bottom);
  EXPECT_EQ(Form->Width(), 500);
  EXPECT_FALSE(Form->BatchWizardToolbar->Visible());
  ASSERT_EQ(Form->FileOpenList->Count(), 15);
  EXPECT_EQ(Form->FileOpenList->Items(0)->Caption(), Dir + "/last.lst");
  EXPECT_EQ(Form->OpenListBtn->Count(), 15);
  EXPECT_EQ(Form->FileOpenList->Items(1)->Caption(), Dir + "/r16.lst");
}

// F7 while the run's last step checks the links found asks the engine to end its check.
TEST_F(BatchWizardWindowTest, StopDuringTheFinalLinkCheckSetsTheEnginesStopFlag) {
  Write(Dir + "/www/slow.html", "<html><body><p>slow</p></body></html>\n");
  NetTest::TSiteServer Site(Dir + "/www");
  Site.Hold();  // the check waits for the linked page until the key has been handled
  Write(Dir + "/site/links.html", "<html><head><title>t</title></head><body><p><a href=\"" + Site.Url("/slow.html") +
                                      "\">slow</a></p>" + "</body></html>\n");
  Settings().optionFlags.set(BWF::LinkCheckWhenValidating, true);
  Add(Dir + "/site/links.html", TARGET_KIND_FILE);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  ASSERT_GE(ZUBCalls.ZUBSetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_LINK_CHECK, 0), 0);
  bool Pressed = false;
  int FlagBefore = -1, FlagAfter = -1;
  {
    TProbe Probe([&] {
      if (Form->runningJob == nullptr || (Form->runningJob->runState & RUNSTATE_FINAL_LINK_CHECK) == 0) {
        return;
      }
      if (!Pressed) {
        Pressed = true;
        FlagBefore = ZUBCalls.ZUBGetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_LINK_CHECK);
        Form->BatchProgressEdit->SetFocus();
        Harness::KeyPress(VK_F7);  // reaches the log at the check's next pump, through the engine's own loop
      } else if (FlagAfter < 0 && (Form->abortWord & ABORT_REQUESTED) != 0) {
        FlagAfter = ZUBCalls.ZUBGetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_LINK_CHECK);
        Site.Release();
      }
    });
    Form->FileStartProcessingClick(nullptr);
  }
  std::string All;
  for (const auto& [Line, IsError] : Log()) {
    All += Line + "\n";
  }
  ASSERT_TRUE(Pressed) << "the run never reached its final link check\n" << All;
  EXPECT_EQ(FlagBefore, 0);
  // Seen during the check, or else after it (the engine clears the flag only when the next check starts).
  if (FlagAfter < 0) {
    FlagAfter = ZUBCalls.ZUBGetFlag2(ZUB_ENGINE_FLAGS, ZUB_ENGINE_STOP_LINK_CHECK);
  }
  EXPECT_EQ(FlagAfter, 1) << All;
  EXPECT_NE(Form->abortWord & ABORT_REQUESTED, 0);
  EXPECT_TRUE(Contains(Log(), "Checking links (this could take awhile)..."));
  EXPECT_EQ(Form->running, 0);
}

// Validate All as the main window hands it over: the ready documents are validated in the window's run and get
// their results, while the window's own target list stays as it was.
TEST_F(BatchWizardWindowTest, ValidateAllThroughTheServicesRunsTheOpenDocuments) {
  Add(Dir + "/site/listed.html", TARGET_KIND_FILE);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  (void)Targets()->setUnchanged(1);
  PointerArrayManager Ready;
  std::vector<fileinfoclass*> Docs;
  for (int I = 0; I < 2; ++I) {
    auto* D = new fileinfoclass(prg->volatileState->undoDocuments, prg->volatileState->documents);
    (void)prg->volatileState->documents->addPointer(D);
    D->name.assign((Dir + "/docs/doc" + std::to_string(I) + ".html").c_str());
    TStringList L;
    L.Add(I == 1 ? "<p>unclosed <b>bold" : "<p>fine</p>");
    D->text->SetStrings(&L);
    (void)Ready.addPointer(D);
    Docs.push_back(D);
  }
  Settings().toolNumber = TOOL_UPPERCASE;  // the documents are validated whatever tool the list uses
  ASSERT_EQ(ShowBatchWizard(nullptr, BATCHWIZARD_NO_START), 0);
  ASSERT_EQ(BatchWizard().ProcessTargets(nullptr, &Ready, PROCESS_DOCUMENTS), 0);
  Harness::RunUntilIdle();
  EXPECT_EQ(Form->BatchWizardPageControl->ActivePage(), Form->ProgressSheet);
  EXPECT_TRUE(Contains(Log(), "2 initial targets to process."));
  EXPECT_EQ(Status(1), "Processing complete.");
  for (fileinfoclass* D : Docs) {
    EXPECT_GE(D->resultHandle, 0) << D->name.text;
  }
  EXPECT_GT(ZUBCalls.ZUBGetIntegerEZ(Docs[1]->resultHandle, ZUB_RESULT_ERRORS) +
                ZUBCalls.ZUBGetIntegerEZ(Docs[1]->resultHandle, ZUB_RESULT_WARNINGS),
            0);
  EXPECT_GT(ZUBCalls.ZUBGetIntegerEZ(Docs[1]->resultHandle, ZUB_RESULT_STRUCTURE_LINES), 0)
      << "an open document's result keeps its structure for its Structure page";
  EXPECT_EQ(Settings().toolNumber, TOOL_UPPERCASE);
  EXPECT_EQ(Column(4), Strings{Dir + "/site/listed.html"});
  EXPECT_EQ(Column(3), Strings{""});
  EXPECT_FALSE(Modified());
  // Without a ready list nothing runs.
  EXPECT_EQ(BatchWizard().ProcessTargets(nullptr, nullptr, PROCESS_DOCUMENTS), -1);
}

// What the window and its options dialog set outlives the program: written at shutdown into the test's registry,
// read again by a new program's settings and a new window.
TEST_F(BatchWizardWindowTest, SettingsSurviveAProgramRestart) {
  DriveModal(
      "ZUB Quillon Pro Batch Wizard Options",
      [](TForm& F) {
        TestSupport::TModalWindowDriver::Find<TComboBox>(F, "ToolComboBox")->SetItemIndex(5);  // "Lowercase"
        TestSupport::TModalWindowDriver::Click(TestSupport::TModalWindowDriver::Find<TCheckBox>(F, "VerboseCheckBox"));
        TestSupport::TModalWindowDriver::Press(F, "OKBtn");
      },
      [&] { Form->OptionsWizardClick(nullptr); });
  ASSERT_EQ(Settings().toolNumber, TOOL_LOWERCASE);
  ASSERT_TRUE(Settings().optionFlags.has(BWF::VerboseLog));
  for (int I = 0; I < 17; ++I) {
    (void)Settings().recentLists.addString((Dir + "/r" + std::to_string(I) + ".lst").c_str(), 3);
  }
  Form->BatchWizardToolbar->SetDockPos(140);
  Form->ViewToolbarClick(nullptr);
  ASSERT_FALSE(Form->BatchWizardToolbar->Visible());
  Form->SetBounds(6000, 5000, 520, 330);
  // Shutdown: the window's state, then the settings; the window goes with the program.
  Services.RefreshWindowState();
  delete Form;
  Form = nullptr;
  ASSERT_EQ(SaveSettings(), 1);
  SetBatchWizardServices(nullptr);
  delete prg->volatileState->batchTargets;
  prg->volatileState->batchTargets = nullptr;
  Root.reset();
  RegistryResetForTests();  // the next program reads the registry from its file
  // The next program.
  MakeRoot();
  ASSERT_GE(InitParsers(prg->volatileState->documentTypes), 0);
  ASSERT_EQ(LoadSettings(), 1);
  (void)prg->volatileState->commandQueue.removeAllPointers(0);
  prg->volatileState->batchTargets = new PointerArrayManager(FreeBatchTarget);
  EXPECT_EQ(Settings().toolNumber, TOOL_LOWERCASE);
  EXPECT_TRUE(Settings().optionFlags.has(BWF::VerboseLog));
  EXPECT_FALSE(Settings().optionFlags.has(BWF::Toolbar));
  EXPECT_EQ(prg->interface->batchFormLeft, 6000);
  SetBatchWizardServices(&Services);
  ASSERT_EQ(ShowBatchWizard(nullptr, BATCHWIZARD_NO_START), 0);
  Form = BatchWizardWindow();
  ASSERT_NE(Form, nullptr);
  Harness::RunUntilIdle();
  const TRect Screen = ::Screen->WorkAreaRect();
  EXPECT_LE(Form->Left() + Form->Width(), Screen.Right);
  EXPECT_LE(Form->Top() + Form->Height(), Screen.Bottom);
  EXPECT_EQ(Form->Width(), 520);
  EXPECT_EQ(Form->Height(), 330);
  EXPECT_FALSE(Form->BatchWizardToolbar->Visible());
  EXPECT_EQ(Form->BatchWizardToolbar->DockPos(), 140);
  EXPECT_EQ(Status(0), "Lowercase");
  ASSERT_EQ(Form->FileOpenList->Count(), 15);
  EXPECT_EQ(Form->FileOpenList->Items(0)->Caption(), Dir + "/r16.lst");
  EXPECT_EQ(Form->FileOpenList->Items(14)->Caption(), Dir + "/r2.lst");
}

// The command states at idle, case by case: selection, page, running, a modified list and the report's bit.
TEST_F(BatchWizardWindowTest, CommandStatesFollowSelectionPageRunModifiedAndReport) {
  struct Case {
    const char* Name;
    bool Targets, Selected, OnList, Modified, Report, Running;
    // Selection/Delete/Properties, Process, Save, Options, Stop, Reopen Last Report.
    bool Rows, Process, Save, Options, Stop, Reopen;
  };
  const Case Cases[] = {
      {"empty list", false, false, true, false, false, false, false, false, false, true, false, false},
      {"targets", true, false, true, false, false, false, false, true, false, true, false, false},
      {"selected", true, true, true, false, false, false, true, true, false, true, false, false},
      {"selected on another page", true, true, false, false, false, false, false, true, false, true, false, false},
      {"modified", true, false, true, true, false, false, false, true, true, true, false, false},
      {"report made", true, false, true, false, true, false, false, true, false, true, false, true},
      {"running", true, true, true, true, false, true, false, false, false, false, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    (void)Targets()->removeAllPointers(0);
    Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
    if (C.Targets) {
      Add(Dir + "/a.html", TARGET_KIND_FILE);
      Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
      if (C.Selected) {
        Select({Dir + "/a.html"});
      }
    }
    (void)Targets()->setUnchanged(C.Modified ? 0 : 1);
    Settings().stateFlags = C.Report ? (Settings().stateFlags | 0x1) : (Settings().stateFlags & ~0x1);
    Form->BatchWizardPageControl->SetActivePage(C.OnList ? Form->TargetSheet : Form->ListOptionsSheet);
    Form->running = C.Running ? 1 : 0;
    Form->UpdateCommandStates();
    Form->running = 0;
    for (TTBCustomItem* Item : std::initializer_list<TTBCustomItem*>{
             Form->TargetSelectionMenu, Form->PopupSelectionMenu, Form->TargetDelete, Form->PopupDelete,
             Form->DeleteBtn, Form->TargetProperties, Form->PropertiesBtn}) {
      EXPECT_EQ(Item->Enabled(), C.Rows) << Item->Name();
    }
    for (TTBCustomItem* Item :
         std::initializer_list<TTBCustomItem*>{Form->FileStartProcessing, Form->PopupProcess, Form->ProcessBtn}) {
      EXPECT_EQ(Item->Enabled(), C.Process) << Item->Name();
    }
    EXPECT_EQ(Form->FileSaveList->Enabled(), C.Save);
    EXPECT_EQ(Form->SaveListBtn->Enabled(), C.Save);
    EXPECT_EQ(Form->OptionsWizard->Enabled(), C.Options);
    for (TTBCustomItem* Item :
         std::initializer_list<TTBCustomItem*>{Form->FileStopProcessing, Form->PopupStop, Form->StopBtn}) {
      EXPECT_EQ(Item->Enabled(), C.Stop) << Item->Name();
    }
    EXPECT_EQ(Form->FileReopenLastReport->Enabled(), C.Reopen);
  }
}

// Lists saved under a new name join the recent lists; a recent list opens without a dialog; Add Files adds what the
// open dialog gives and remembers its folder. Without a main window the wizard makes its own dialogs.
TEST_F(BatchWizardWindowTest, SaveAsRecentListsAndAddFilesGoThroughTheShellDialogs) {
  Write(Dir + "/site/a.html", "<p>a</p>");
  Write(Dir + "/pages/b.html", "<p>b</p>");
  Add(Dir + "/site/a.html", TARGET_KIND_FILE);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  const std::string Saved = Dir + "/saved.lst";
  EXPECT_EQ(FileDialogSteps::Answer("Save As", {Saved}, [&] { Form->FileSaveListAsClick(nullptr); }), 1);
  EXPECT_NE(Read(Saved).find(Dir + "/site/a.html"), std::string::npos);
  EXPECT_EQ(Status(1), "Target list saved.");
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard - " + Saved);
  EXPECT_FALSE(Modified());
  ASSERT_GE(Form->FileOpenList->Count(), 1);
  EXPECT_EQ(Form->FileOpenList->Items(0)->Caption(), Saved);
  // A new list, then the recent entry: opened at once.
  Form->FileNewListClick(nullptr);
  EXPECT_EQ(Targets()->getCount(), 0);
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard");
  Form->FileOpenList->Items(0)->Click();
  EXPECT_EQ(Column(4), Strings{Dir + "/site/a.html"});
  EXPECT_EQ(Form->Caption(), "ZUB Quillon Pro Batch Wizard - " + Saved);
  // Add Files.
  Settings().lastAddFilesDirectory.assign(Dir.c_str());
  EXPECT_EQ(FileDialogSteps::Answer("Select File Targets to Add", {Dir + "/pages/b.html"},
                                    [&] { Form->TargetAddFilesClick(nullptr); }),
            1);
  EXPECT_EQ(Column(4), (Strings{Dir + "/pages/b.html", Dir + "/site/a.html"}));  // sorted once
  EXPECT_EQ(std::string(Settings().lastAddFilesDirectory.text), Dir + "/pages");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Status(1), "2 targets.");
  // Cancelled: nothing changes.
  EXPECT_EQ(FileDialogSteps::Answer("Select File Targets to Add", {FileDialogSteps::CancelDialog},
                                    [&] { Form->TargetAddFilesClick(nullptr); }),
            1);
  EXPECT_EQ(Targets()->getCount(), 2);
}

namespace {

// A message box that stays open while its loop turns, as a user's would (the Spelling box of the main window, the
// bookmark limit): Inside runs in it once, and it is answered once Done holds or a quit request is queued. A run
// that lay below the box could not go on, and the box would give up after a minute.
class TOpenBox final : public TDialogService {
public:
  std::function<void()> Inside;
  std::function<bool()> Done;
  bool Opened = false;
  bool DoneInside = false;
  TDialogAnswer Run(const TDialogRequest& Request) override {
    (void)Request;
    Opened = true;
    if (Inside) {
      Inside();
    }
    DoneInside = Harness::RunUntil(
        [this] {
          MSG M;
          return PeekMessage(&M, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0 || Done();
        },
        60000);
    return TDialogAnswer(IDOK);
  }
};

}  // namespace

// The box is opened on the window thread's own stack while the run waits for a held download, from a timer the
// run's wait lets through; the download is let go from inside the box, and the run goes on below it to its end.
TEST_F(BatchWizardWindowTest, AModalBoxInTheMainWindowLetsTheRunGoOnToItsEnd) {
  const std::vector<std::string> Pages = {"tabs.html", "über.html", "plain.html"};
  const std::string Text =
      "<html><head><title>Größe</title></head><body>\n<p>\tKäse\t<b>fett</p>\n"
      "<p>日本語\t<i>text</i></p>\n</body></html>\n";
  for (const std::string& Name : Pages) {
    Write(Dir + "/site/" + Name, Text);
    Add(Dir + "/site/" + Name, TARGET_KIND_FILE);
  }
  Write(Dir + "/www/held.html", Text);
  NetTest::TSiteServer Site(Dir + "/www");
  Site.Hold();  // the run cannot end before the box is open
  Add(Site.Url("/held.html"), TARGET_KIND_URL);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  TOpenBox Box;
  Box.Inside = [&] { Site.Release(); };
  Box.Done = [&] { return Form->running == 0; };
  int Answer = 0;
  {
    const TScopedDialogService Scoped(Box);
    TProbe Probe([&] {
      if (Form->running != 0 && !Box.Opened) {
        Answer = MessageBox(0, "The word is not in the dictionary.", "Spelling", MB_OKCANCEL);
      }
    });
    Form->FileStartProcessingClick(nullptr);
  }
  EXPECT_TRUE(Box.Opened);
  EXPECT_TRUE(Box.DoneInside) << "the run did not go on while the box was open";
  EXPECT_EQ(Answer, IDOK);
  EXPECT_EQ(Form->running, 0);
  EXPECT_TRUE(Contains(Log(), "Total processing time was "));
  for (const std::string& Target :
       {Dir + "/site/" + Pages[0], Dir + "/site/" + Pages[1], Dir + "/site/" + Pages[2], Site.Url("/held.html")}) {
    TListItem* Row = RowOf(Target);
    ASSERT_NE(Row, nullptr) << Target;
    EXPECT_NE(Row->SubItems()->Strings(2), "") << Target;
  }
}

// A large page's job is out beside the windows (its checker holds the page) when the box opens: the run waits for
// it below the box, Stop from inside the box ends the job, and the run ends while the box is still open.
TEST_F(BatchWizardWindowTest, StopInsideAModalBoxEndsALargePagesJobAndTheRunBelowTheBox) {
  std::string Large = "<html><head><title>groß</title></head><body>\n";
  while (Large.size() < 400 * 1024) {
    Large += "<p>\tüber\t<b>日本</b></p>\n";
  }
  Large += "</body></html>\n";
  Write(Dir + "/site/large.html", Large);
  Add(Dir + "/site/large.html", TARGET_KIND_FILE);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  setenv("ZUBQ_ENGINE_CHECKER_STALL", "1", 1);
  setenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS", "60000", 1);
  TOpenBox Box;
  bool JobOutInside = false;
  Box.Inside = [&] {
    JobOutInside = Harness::RunUntil([&] { return Form->workBeside; }, 60000);
    Form->Stop();
  };
  Box.Done = [&] { return Form->running == 0; };
  {
    const TScopedDialogService Scoped(Box);
    TProbe Probe([&] {
      if (Form->running != 0 && !Box.Opened) {
        (void)MessageBox(0, "The bookmark limit is reached.", "Bookmarks", MB_OK);
      }
    });
    Form->FileStartProcessingClick(nullptr);
  }
  unsetenv("ZUBQ_ENGINE_CHECKER_STALL");
  unsetenv("ZUBQ_ENGINE_CHECKER_TIMEOUT_MS");
  EXPECT_TRUE(JobOutInside) << "the run did not reach its job while the box was open";
  EXPECT_TRUE(Box.DoneInside) << "the run did not end while the box was open";
  EXPECT_EQ(Form->running, 0);
  EXPECT_TRUE(Contains(Log(), ABORT_LINE));
}

// The program is asked to end while the box is open: the box closes, and the run stops and ends before the call
// that started it returns.
TEST_F(BatchWizardWindowTest, AQuitInsideAModalBoxStopsTheRunAndEndsIt) {
  Write(Dir + "/site/p.html", "<html><body>\n<p>\tKäse\t<b>fett</p>\n</body></html>\n");
  Add(Dir + "/site/p.html", TARGET_KIND_FILE);
  Write(Dir + "/www/held.html", "<html><body>\n<p>\tüber</p>\n</body></html>\n");
  NetTest::TSiteServer Site(Dir + "/www");
  Site.Hold();  // the run waits for it until it is stopped
  Add(Site.Url("/held.html"), TARGET_KIND_URL);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  TOpenBox Box;
  Box.Inside = [] { PostQuitMessage(0); };
  Box.Done = [] { return false; };
  {
    const TScopedDialogService Scoped(Box);
    TProbe Probe([&] {
      if (Form->running != 0 && !Box.Opened) {
        (void)MessageBox(0, "Cancel all remaining spell checks?", "Spelling", MB_YESNO);
      }
    });
    Form->FileStartProcessingClick(nullptr);
  }
  EXPECT_TRUE(Box.Opened);
  EXPECT_TRUE(Box.DoneInside);
  EXPECT_EQ(Form->running, 0);
  EXPECT_TRUE(Contains(Log(), ABORT_LINE));
  Site.Release();
  MSG M;
  while (PeekMessage(&M, 0, WM_QUIT, WM_QUIT, PM_REMOVE) != 0) {
  }
}

// Two lists are handed over while the run of a first waits for a download: each waits for the run before it to
// end and then runs with its own targets and report, in the order they came; the first run keeps its own list and
// report, and its log says that the others wait.
TEST_F(BatchWizardWindowTest, ListsHandedOverDuringARunRunAfterItWithTheirOwnReports) {
  const std::string Text = "<html><body>\n<p>\tKäse\t<b>日本</b></p>\n</body></html>\n";
  Write(Dir + "/www/held.html", Text);
  NetTest::TSiteServer Site(Dir + "/www");
  Site.Hold();  // the first run waits for it while the other lists are handed over
  const auto MakeList = [&](const std::string& Name, const std::vector<std::string>& Urls) {
    (void)Targets()->removeAllPointers(0);
    Write(Dir + "/site/" + Name + ".html", Text);
    Add(Dir + "/site/" + Name + ".html", TARGET_KIND_FILE);
    for (const std::string& Url : Urls) {
      Add(Url, TARGET_KIND_URL);
    }
    batchwizclass2 Options;
    Options.slots[0].assign((Dir + "/reports/" + Name + "-report.html").c_str());
    ASSERT_EQ(Settings().SetCurrentListOptions(&Options), 0);
    ASSERT_EQ(WriteTargetList(nullptr, Targets(), (Dir + "/" + Name + ".lst").c_str()), 0);
    ASSERT_EQ(Settings().SetCurrentListOptions(nullptr), 0);
  };
  std::filesystem::create_directories(Dir + "/reports");
  MakeList("first", {Site.Url("/held.html")});
  MakeList("second", {});
  MakeList("third", {});
  (void)Targets()->removeAllPointers(0);
  (void)Targets()->setUnchanged(1);
  StringArrayStore& Queue = prg->volatileState->commandQueue;
  bool HandedOver = false;
  std::vector<std::string> FirstRunsLog;
  {
    TProbe Probe([&] {
      if (Form->running != 0 && !HandedOver && Contains(Log(), "Waiting for")) {
        HandedOver = true;
        ASSERT_EQ(Queue.addString(("-b \"" + Dir + "/second.lst\"").c_str(), ADDSTRING_AT_END), 1);
        ASSERT_EQ(Queue.addString(("-b \"" + Dir + "/third.lst\"").c_str(), ADDSTRING_AT_END), 1);
      } else if (HandedOver && Form->running != 0 && FirstRunsLog.empty() &&
                 Contains(Log(), "third.lst\" handed over now")) {
        for (const auto& [Line, Error] : Log()) {
          FirstRunsLog.push_back(Line);
        }
        Site.Release();
      }
    });
    ASSERT_EQ(Queue.addString(("-b " + Dir + "/first.lst").c_str(), ADDSTRING_AT_END), 1);
    EXPECT_EQ(ProcessCommandQueue(&Queue), 0);
  }
  ASSERT_TRUE(HandedOver);
  EXPECT_EQ(Queue.getCount(), 0);
  const auto Has = [](const std::vector<std::string>& Lines, const std::string& Text) {
    return std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Text) != L.npos; });
  };
  EXPECT_TRUE(Has(FirstRunsLog, "The target list \"" + Dir +
                                    "/second.lst\" handed over now is processed when this "
                                    "run has ended."));
  EXPECT_FALSE(Has(FirstRunsLog, "second.html"));
  // Each list's report holds its own pages; the last list is the window's now.
  const std::string First = BatchTest::Read(Dir + "/reports/first-report.html");
  const std::string Second = BatchTest::Read(Dir + "/reports/second-report.html");
  const std::string Third = BatchTest::Read(Dir + "/reports/third-report.html");
  EXPECT_NE(First.find("first.html"), std::string::npos);
  EXPECT_NE(First.find("held.html"), std::string::npos);
  EXPECT_EQ(First.find("second.html"), std::string::npos);
  EXPECT_NE(Second.find("second.html"), std::string::npos);
  EXPECT_EQ(Second.find("first.html"), std::string::npos);
  EXPECT_NE(Third.find("third.html"), std::string::npos);
  EXPECT_EQ(Column(4), Strings{Dir + "/site/third.html"});
  EXPECT_EQ(Form->running, 0);
}

// A report that cannot be opened tells so once the run has ended; the user's close of the program asked from inside
// that box is put off until the box is answered (the box is the run's), and then comes back.
TEST_F(BatchWizardWindowTest, TheReportOpenersBoxComesAfterTheRunAndACloseInsideItComesBackAfterIt) {
  TestSupport::TNoDesktopOpener NoOpener;
  Write(Dir + "/site/p.html", "<html><body><p>\tüber</p></body></html>\n");
  Add(Dir + "/site/p.html", TARGET_KIND_FILE);
  Settings().optionFlags.set(BWF::OpenReport, true);
  (void)Targets()->setUnchanged(1);
  struct TCloseInside final : TDialogService {
    TBatchWizardForm* Window = nullptr;
    int Running = -1;
    int CloseAnswer = -1;
    bool EndAsked = true;
    TDialogAnswer Run(const TDialogRequest&) override {
      Running = Window->running;
      CloseAnswer = BatchWizard().QuerySaveTargetList(1);  // what the program's close asks of the wizard
      EndAsked = Window->endProgramAfterRun;
      return {};
    }
  } Box;
  Box.Window = Form;
  {
    TScopedDialogService Use(Box);
    Form->FileStartProcessingClick(nullptr);
  }
  EXPECT_EQ(Box.Running, 0);
  EXPECT_EQ(Box.CloseAnswer, 1) << "the close went on under the run's box";
  EXPECT_TRUE(Box.EndAsked);
  EXPECT_FALSE(Form->endProgramAfterRun) << "the close put off was not asked again after the box";
  EXPECT_TRUE(Contains(Log(), "Total processing time was "));
}

// A failure of the run's own waiting loop (here a message handled on the thread's own stack while the run waits for
// a download) stops the run, which ends before the failure is thrown on: the window does not stay running.
TEST_F(BatchWizardWindowTest, AFailureInTheRunsOwnLoopStopsAndEndsTheRunBeforeItIsThrown) {
  Write(Dir + "/www/held.html", "<html><body><p>\tKäse</p></body></html>\n");
  NetTest::TSiteServer Site(Dir + "/www");
  Site.Hold();
  Add(Site.Url("/held.html"), TARGET_KIND_URL);
  Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
  const TMessageEvent Before = Application->OnMessage;
  bool Thrown = false;
  Application->OnMessage = [&](MSG&, bool&) {
    if (!Thrown && Form->running != 0 && TRunStack::Current() == nullptr && Contains(Log(), "Waiting for")) {
      Thrown = true;
      throw std::runtime_error("a handler failed");
    }
  };
  {
    TProbe Probe([] {});
    EXPECT_THROW(Form->FileStartProcessingClick(nullptr), std::runtime_error);
  }
  Application->OnMessage = Before;
  Site.Release();
  EXPECT_TRUE(Thrown);
  EXPECT_EQ(Form->running, 0);
  EXPECT_TRUE(Contains(Log(), ABORT_LINE));
}
