// The validation and tool commands of the main window with the real engine: Validate All, the batch wizard
// hand-over, the quick tools and the undo of the last major change.
#include "FileDialogSteps.h"
#include "MainFormFixture.h"

#include "core/Enginejobs.h"
#include "core/Fileinfoclass.h"
#include "platform/win/MessageBox.h"

#include "core/Validatorlib.h"
#include "editor/Easyeditor.h"
#include "shell/Uptopendlg.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <iterator>

namespace {

// Records what the window hands to the batch wizard.
class RecordingWizard : public BatchWizardServices {
public:
  TForm* Window = nullptr;  // any window: the hand-over only asks whether the wizard has one
  std::vector<fileinfoclass*> Handed;
  int Shown = 0;
  TForm* BatchWizardForm() override { return Window; }
  int ShowBatchWizard(TObject*, int) override {
    ++Shown;
    return 0;
  }
  // The core's showing of the wizard restores its window first.
  void RestoreWindow(int) override { ++Restored; }
  int Restored = 0;
  int ProcessTargets(TObject*, PointerArrayManager* Documents, int Flags) override {
    EXPECT_EQ(Flags, PROCESS_DOCUMENTS);
    for (int I = 0; I < Documents->getCount(); ++I) {
      Handed.push_back(static_cast<fileinfoclass*>(Documents->getPointer(I)));
    }
    return 0;
  }
};

}  // namespace

class ValidateCommandsTest : public MainFormTest {
protected:
  fileinfoclass* OpenText(const std::string& Name, const std::string& Text) {
    const std::string Path = Dir + "/" + Name;
    std::ofstream(Path, std::ios::binary) << Text;
    EXPECT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0) << Path;
    return Form->GetCurrentFile();
  }
  std::string Text(fileinfoclass* D) {
    std::string T;
    for (int I = 0; I < D->text->Strings()->Count(); ++I) {
      T += D->text->Strings()->Strings(I) + "\n";
    }
    return T;
  }
  static std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  int Boxes(const std::string& Caption) {
    int N = 0;
    for (const TDialogRequest& R : Dialogs.Shown()) {
      N += R.Caption == Caption ? 1 : 0;
    }
    return N;
  }
};

TEST_F(ValidateCommandsTest, ValidateAllValidatesTheStyleSheetAloneAndMarksTheRun) {
  fileinfoclass* Css = OpenText("a.css", "p { colr: red; }\n");
  fileinfoclass* Text = OpenText("b.txt", "plain text\n");
  (void)ZUBCalls.ZUBSetInteger3(ZUB_VALIDATE_ALL_DONE, 0);
  Form->ToolsValidateAllClick(nullptr);
  EXPECT_GE(Css->resultHandle, 0);
  EXPECT_LT(Text->resultHandle, 0);
  EXPECT_EQ(ZUBCalls.ZUBGetInteger3EZ(ZUB_VALIDATE_ALL_DONE), 1);
}

// While the program is idle with a large page open, it readies the engine for the page in steps that end, and asks
// no more once it is ready: a page closed meanwhile asks nothing, a small page nothing, a larger page again. F6 on
// a readied page validates it as ever.
TEST_F(ValidateCommandsTest, AnIdleProgramReadiesTheEngineForALargePageInStepsThatEnd) {
  auto Page = [](std::size_t Size) {
    std::string T = "<html><head><title>t</title></head><body>\n";
    while (T.size() < Size) {
      T += "<p class=\"c\">A paragraph with <b>bold</b> text and <a href=\"x.html\">a link</a>.</p>\n";
    }
    return T + "<p>x</i></p></body></html>\n";
  };
  auto StepsUntilReady = [](fileinfoclass* D) {
    int Steps = 1;
    while (Steps <= 64 && ReadyEngineForDocument(D)) {
      ++Steps;
    }
    return Steps;
  };
  EXPECT_FALSE(ReadyEngineForDocument(nullptr));
  EXPECT_FALSE(ReadyEngineForDocument(OpenText("small.html", "<p>x</p>\n")));
  const std::string Large = Page(4u << 20);
  EXPECT_TRUE(ReadyEngineForDocument(OpenText("large.html", Large))) << "a step, and more to come";
  (void)Form->CloseALLFiles(0);
  EXPECT_FALSE(ReadyEngineForDocument(Form->GetCurrentFile()));

  fileinfoclass* D = OpenText("large.html", Large);
  EXPECT_LE(StepsUntilReady(D), 64);
  EXPECT_FALSE(ReadyEngineForDocument(D)) << "readied once";
  Form->ToolsValidateClick(nullptr);
  EXPECT_GE(D->resultHandle, 0);
  EXPECT_GE(D->GetResultCount(COUNT_ERRORS) + D->GetResultCount(COUNT_WARNINGS), 1);

  EXPECT_TRUE(ReadyEngineForDocument(OpenText("larger.html", Page(7u << 20))));
  EXPECT_LE(StepsUntilReady(Form->GetCurrentFile()), 64);
}

TEST_F(ValidateCommandsTest, BatchWizardGetsTheCurrentDocumentOrEveryCheckableOne) {
  RecordingWizard Wizard;
  Wizard.Window = Form;
  SetBatchWizardServices(&Wizard);
  fileinfoclass* Text = OpenText("notes.txt", "plain\n");
  Form->ToolsValidateWithBatchWizardClick(nullptr);
  EXPECT_EQ(Wizard.Handed, std::vector<fileinfoclass*>{Text});
  Wizard.Handed.clear();
  // Nothing checkable among the open documents: the user is told, nothing is handed over.
  Form->ToolsValidateAllWithBatchWizardClick(nullptr);
  EXPECT_TRUE(Wizard.Handed.empty());
  EXPECT_EQ(Boxes("Quillon: No Checkable Document Types"), 1);
  fileinfoclass* Page = OpenText("page.html", "<html><body><p>x</p></body></html>\n");
  Form->ToolsValidateAllWithBatchWizardClick(nullptr);
  EXPECT_EQ(Wizard.Handed, std::vector<fileinfoclass*>{Page});
  EXPECT_EQ(prg->volatileState->batchHandOver->getCount(), 1);
  // "Batch Wizard" only shows the wizard.
  const int Restored = Wizard.Restored;
  Wizard.Handed.clear();
  Form->ToolsBatchWizardClick(nullptr);
  EXPECT_EQ(Wizard.Restored, Restored + 1);
  EXPECT_TRUE(Wizard.Handed.empty());
  SetBatchWizardServices(nullptr);
}

TEST_F(ValidateCommandsTest, QuickToolThenUndoLastMajorChangeAsksWhenChangedAndRestoresTheText) {
  fileinfoclass* D = OpenText("tool.html", "<P CLASS=\"x\">Text</P>\n");
  const std::string Before = Text(D);
  Form->ToolsLowercaseClick(nullptr);
  fileinfoclass* Lowered = Form->GetCurrentFile();
  ASSERT_NE(Lowered, nullptr);
  EXPECT_EQ(Text(Lowered), "<p class=\"x\">Text</p>\n");
  ASSERT_GE(Lowered->undoCopyIndex1, 0);
  // The tool's text is not in the file: the document shows as changed, and closing it asks (Cancel keeps it).
  EXPECT_TRUE(Lowered->text->Modified);
  EXPECT_TRUE(Form->GetTitleText(nullptr).ends_with("tool.html**")) << Form->GetTitleText(nullptr);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(2)->Text(), "CHANGED");
  Dialogs.QueueAnswer(IDCANCEL);
  Form->FileCloseClick(nullptr);
  EXPECT_EQ(Boxes("Quillon: Save Changes?"), 1);
  ASSERT_EQ(Form->GetCurrentFile(), Lowered);
  // Changed since: the question comes, and No keeps everything.
  Dialogs.QueueAnswer(IDNO);
  Form->EditUndoLastMajorChangeClick(nullptr);
  EXPECT_EQ(Boxes("Quillon: Undo?"), 1);
  EXPECT_EQ(Dialogs.Shown().back().DefaultButton, IDNO);  // Enter keeps the changes
  EXPECT_EQ(Form->GetCurrentFile(), Lowered);
  Dialogs.QueueAnswer(IDYES);
  Form->EditUndoLastMajorChangeClick(nullptr);
  fileinfoclass* Restored = Form->GetCurrentFile();
  EXPECT_EQ(Text(Restored), Before);
  EXPECT_EQ(Restored->undoCopyIndex1, -1);
  EXPECT_TRUE(Restored->text->Modified);
  EXPECT_TRUE(Form->GetTitleText(nullptr).ends_with("tool.html**")) << Form->GetTitleText(nullptr);
  // Nothing left to undo: no question.
  Form->EditUndoLastMajorChangeClick(nullptr);
  EXPECT_EQ(Boxes("Quillon: Undo?"), 2);
  // The restored document takes another tool with its own undo copy.
  Form->ToolsLowercaseClick(nullptr);
  EXPECT_GE(Form->GetCurrentFile()->undoCopyIndex1, 0);
  EXPECT_EQ(Text(Form->GetCurrentFile()), "<p class=\"x\">Text</p>\n");
}

// The program's own saves after a tool are not changes on disk: the undo asks nothing and brings the text back
// under the name the document has now, also after Save As.
TEST_F(ValidateCommandsTest, UndoAfterTheProgramsOwnSaveAsksNothingAndKeepsTheSavedName) {
  const std::string Path = Dir + "/saved.html";
  std::ofstream(Path, std::ios::binary) << "<p>Text</p>\n";
  // The file is older than any save of the test, whatever the file system's clock steps.
  std::filesystem::last_write_time(Path, std::filesystem::last_write_time(Path) - std::chrono::hours(1));
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Path.c_str(), 0, nullptr), 0);
  fileinfoclass* D = Form->GetCurrentFile();
  const std::string Before = Text(D);
  Form->ToolsUppercaseClick(nullptr);
  ASSERT_EQ(Form->SaveFileTab(nullptr, -1, 0), 0);
  std::size_t Asked = Dialogs.Shown().size();
  Form->EditUndoLastMajorChangeClick(nullptr);
  EXPECT_EQ(Dialogs.Shown().size(), Asked);
  EXPECT_EQ(Text(Form->GetCurrentFile()), Before);
  EXPECT_TRUE(Form->GetCurrentFile()->text->Modified);
  Form->FormActivate(Form);
  EXPECT_EQ(Dialogs.Shown().size(), Asked);

  const std::string Renamed = Dir + "/renamed.html";
  Form->ToolsUppercaseClick(nullptr);
  int Saved = 99;
  EXPECT_EQ(FileDialogSteps::Answer("Save As", {Renamed}, [&] { Saved = Form->SaveFileTab(nullptr, -1, 1); }), 1);
  ASSERT_EQ(Saved, 0);
  Asked = Dialogs.Shown().size();
  Form->EditUndoLastMajorChangeClick(nullptr);
  EXPECT_EQ(Dialogs.Shown().size(), Asked);
  EXPECT_EQ(std::string(Form->GetCurrentFile()->name.text), Renamed);
  ASSERT_EQ(Form->SaveFileTab(nullptr, -1, 0), 0);
  EXPECT_EQ(Dialogs.Shown().size(), Asked);
  EXPECT_EQ(ReadFile(Renamed), Before);
  EXPECT_EQ(ReadFile(Path), "<P>Text</P>\n");
}

// When the document array refuses the copy, the copy goes back to its slot and the document stays as it was.
TEST_F(ValidateCommandsTest, UndoThatCannotPlaceTheCopyKeepsBothDocuments) {
  fileinfoclass* D = OpenText("keep.html", "<P>Text</P>\n");
  Form->ToolsLowercaseClick(nullptr);
  fileinfoclass* Lowered = Form->GetCurrentFile();
  ASSERT_NE(Lowered, D);
  EXPECT_EQ(Lowered->documentArray->getPointer(Lowered->documentArray->findPointer(Lowered)), Lowered);
  PointerArrayManager* Undo = Lowered->undoArray;
  const int Slot = Lowered->undoCopyIndex1;
  void* Copy = Undo->getPointer(Slot);
  ASSERT_NE(Copy, nullptr);
  Form->PlaceUndoCopy = [](PointerArrayManager*, fileinfoclass*, int) { return PAM_FAILED; };
  Dialogs.QueueAnswer(IDYES);  // the tool's text is unsaved: undo asks first
  Form->EditUndoLastMajorChangeClick(nullptr);
  Form->PlaceUndoCopy = nullptr;
  ASSERT_EQ(Boxes("ZUB Quillon Error"), 1);
  const std::string Report = Dialogs.Shown().back().Text;
  EXPECT_NE(Report.find("TZUBQEForm::EditUndoLastMajorChangeClick()"), std::string::npos) << Report;
  EXPECT_NE(Report.find("fileundo->filearray->setPointer() failed"), std::string::npos) << Report;

  EXPECT_EQ(Form->GetCurrentFile(), Lowered);
  EXPECT_EQ(Undo->getPointer(Slot), Copy);
  EXPECT_EQ(Lowered->undoCopyIndex1, Slot);
}

// Convert asks for one file with its own title and hands the chosen file to the engine's text-format tool.
TEST_F(ValidateCommandsTest, ConvertAsksForOneFileAndRunsTheToolOnIt) {
  const std::string Path = Dir + "/convert.txt";
  std::ofstream(Path, std::ios::binary) << "one\r\ntwo\r\n";
  TPTOpenDlg* Dialog = Form->PTOpenDialog;
  TPTOpenOptions Options = Dialog->Options();
  Options.Include(ptofAllowMultiselect);
  Dialog->SetOptions(Options);
  std::string Title;
  bool Multiselect = true;
  const TNotifyEvent Before = Dialog->OnFormShow;
  Dialog->OnFormShow = [&](TObject*) {
    Title = Dialog->Title;
    Multiselect = Dialog->Options().Contains(ptofAllowMultiselect);
    Dialog->Form()->SetFilename(Path);
    Dialog->Form()->ModalResult = mrOk;
  };
  Form->ToolsConvertClick(nullptr);
  Dialog->OnFormShow = Before;
  EXPECT_EQ(Title, "Select File to Convert");
  EXPECT_FALSE(Multiselect);
  EXPECT_TRUE(Dialog->Options().Contains(ptofAllowMultiselect));  // restored
  EXPECT_STREQ(prg->volatileState->lastValidatedFile.text, Path.c_str());
  EXPECT_STREQ(prg->tools->lastToolFile.text, Path.c_str());
}

// Each quick tool sends the current document through the engine and shows the changed text, with an undo copy.
TEST_F(ValidateCommandsTest, EveryQuickToolChangesTheDocumentThroughTheEngine) {
  struct Case {
    const char* Name;
    void (TZUBQEForm::*Command)(TObject*);
    const char* Before;
    const char* After;
  };
  const Case Cases[] = {
      {"upper case", &TZUBQEForm::ToolsUppercaseClick, "<p class=\"x\">Text</p>\n", "<P CLASS=\"x\">Text</P>\n"},
      {"strip tags", &TZUBQEForm::ToolsStripClick, "<p>Some <b>bold</b> text</p>\n", "Some bold text\n"},
      {"quote values", &TZUBQEForm::ToolsQuoteClick, "<td width=10 align=left>x</td>\n",
       "<td width=\"10\" align=\"left\">x</td>\n"},
      {"template", &TZUBQEForm::ToolsTemplateClick, "<p><!--#include file=\"part.inc\"--></p>\n",
       "<p>included part</p>\n"},
  };
  std::ofstream(Dir + "/part.inc", std::ios::binary) << "included part";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    fileinfoclass* D = OpenText(std::string("tool") + std::to_string(&C - Cases) + ".html", C.Before);
    std::invoke(C.Command, Form, nullptr);
    fileinfoclass* Changed = Form->GetCurrentFile();
    ASSERT_NE(Changed, nullptr);
    EXPECT_EQ(Text(Changed), C.After);
    EXPECT_GE(Changed->undoCopyIndex1, 0);
    EXPECT_NE(Changed, D);  // the original is kept as the undo copy
    EXPECT_TRUE(Changed->text->Modified);
    EXPECT_EQ(Changed->savedState, SAVEDSTATE_IS_CHANGED);
    // Save All writes the tool's work.
    Form->FileSaveAllClick(nullptr);
    std::ifstream In(Dir + "/tool" + std::to_string(&C - Cases) + ".html", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), C.After);
  }
}

// A document opened through a symbolic link stays that document through every quick tool and its undo: saving
// writes the link's target, keeps the link and asks nothing.
TEST_F(ValidateCommandsTest, QuickToolsAndTheirUndoOnALinkedDocumentSaveThroughTheLink) {
  const std::pair<const char*, void (TZUBQEForm::*)(TObject*)> Tools[] = {
      {"upper case", &TZUBQEForm::ToolsUppercaseClick}, {"lower case", &TZUBQEForm::ToolsLowercaseClick},
      {"strip tags", &TZUBQEForm::ToolsStripClick},     {"quote values", &TZUBQEForm::ToolsQuoteClick},
      {"template", &TZUBQEForm::ToolsTemplateClick},
  };
  std::filesystem::create_directories(Dir + "/elsewhere");
  const std::string Target = Dir + "/elsewhere/real.html";
  const std::string Link = Dir + "/page.html";
  // Something for every tool: mixed case, a value to quote, an include and tags.
  const std::string Original =
      "<TD Width=10> gr\xc3\xbc\xc3\x9f"
      "e <!--#include file=\"part.inc\"--> <B>caf\xc3\xa9</B></TD>\n";
  std::ofstream(Target, std::ios::binary) << Original;
  for (const char* Folder : {"/", "/elsewhere/"}) {
    std::ofstream(Dir + Folder + "part.inc", std::ios::binary) << "included";
  }
  std::filesystem::create_symlink(Target, Link);
  ASSERT_EQ(Form->AddNewFileTab(nullptr, Link.c_str(), 0, nullptr), 0);
  for (const auto& [Name, Command] : Tools) {
    SCOPED_TRACE(Name);
    std::invoke(Command, Form, nullptr);
    const std::string Changed = Text(Form->GetCurrentFile());
    EXPECT_NE(Changed, Original);
    const std::size_t Asked = Dialogs.Shown().size();  // the quote tool tells how many values it quoted
    ASSERT_EQ(Form->SaveFileTab(nullptr, -1, 0), 0);
    EXPECT_EQ(Dialogs.Shown().size(), Asked);
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_EQ(ReadFile(Target), Changed);
    Form->EditUndoLastMajorChangeClick(nullptr);  // saved: nothing to lose, no question
    EXPECT_EQ(Text(Form->GetCurrentFile()), Original);
    ASSERT_EQ(Form->SaveFileTab(nullptr, -1, 0), 0);
    EXPECT_EQ(Dialogs.Shown().size(), Asked);
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_EQ(ReadFile(Target), Original);
  }
}

// The editor popup's case commands change the selected text only, in the editor, without the engine.
TEST_F(ValidateCommandsTest, EditorPopupCaseCommandsChangeTheSelection) {
  fileinfoclass* D = OpenText("case.html", "<p>Mixed Case words</p>\n");
  TEasyEdit* Editor = Form->CurrentEditor;
  ASSERT_NE(Editor, nullptr);
  Editor->SetSelection(Rect(3, 0, 13, 0), slStream);  // "Mixed Case"
  Form->EditorPopupUppercaseClick(nullptr);
  EXPECT_EQ(Text(D), "<p>MIXED CASE words</p>\n");
  Editor->SetSelection(Rect(3, 0, 19, 0), slStream);  // "MIXED CASE words"
  Form->EditorPopupLowercaseClick(nullptr);
  EXPECT_EQ(Text(D), "<p>mixed case words</p>\n");
  EXPECT_EQ(D->undoCopyIndex1, -1);
}
