// The batch wizard's options and target properties dialogs, shown modally from the window and driven from inside
// their loops: the tool and configuration lists, check boxes and their enabling, OK's clamping, the browse
// buttons, the pages by target kind, the follow address, passwords and what OK applies.
#include "tests/batchwizard/BatchWizardWindow.h"

#include "batchwizard/Batchjob.h"
#include "batchwizard/Batchwizoptions.h"
#include "batchwizard/Batchwiztargetproperties.h"
#include "core/Fileinfoextraclass.h"
#include "core/Validatorlib.h"
#include "tests/support/NoDesktopOpener.h"

#include <cstdlib>

using TestSupport::TModalWindowDriver;

namespace {

// T can't be deduced from the arguments, so each caller names the control class it expects, as in
// Find<TComboBox>(F, "ToolComboBox").
template <class T>
T* Find(TForm& F, const char* Name) {
  return TModalWindowDriver::Find<T>(F, Name);
}
TEdit* EditOf(TForm& F, const char* Name) { return Find<TEdit>(F, Name); }
TCheckBox* BoxOf(TForm& F, const char* Name) { return Find<TCheckBox>(F, Name); }

}  // namespace

class BatchOptionsDialog : public BatchWizardWindowTest {
protected:
  // Act runs while OptionsWizardClick is still inside the dialog's modal loop, so it has to end by
  // pressing a button that closes the dialog. Controls are read inside Act and copied to locals of
  // the test; the settings are checked after the call has returned.
  void Options(const std::function<void(TForm&)>& Act) {
    DriveModal("ZUB Quillon Pro Batch Wizard Options", Act, [&] { Form->OptionsWizardClick(nullptr); });
  }
};

TEST_F(BatchOptionsDialog, OkClampsTheLimitsAndKeepsAValueThatIsNoNumber) {
  // 7 is neither limit of the clamping, so finding it again after OK shows that "many" left the
  // old value alone rather than turning into 0 or 1.
  Settings().reportsPerPage = 7;
  Options([](TForm& F) {
    EditOf(F, "MaximumTargetsEdit")->SetText("0");
    EditOf(F, "MaximumHTTPRequests")->SetText("500");
    EditOf(F, "ReportsPerPageEdit")->SetText("many");
    TModalWindowDriver::Press(F, "OKBtn");
  });
  // The 0 typed for the targets is raised to 1, and the 500 typed for the requests is cut to 100.
  // OK accepts both without refusing the input.
  EXPECT_EQ(Settings().targetListLimit, 1);
  EXPECT_EQ(Settings().maxHttpRequests, 100);
  EXPECT_EQ(Settings().reportsPerPage, 7);
  // The second round takes the opposite ends: 9000 targets come back as 5000, and -3 reports per
  // page as 1.
  Options([](TForm& F) {
    EditOf(F, "MaximumTargetsEdit")->SetText("9000");
    EditOf(F, "ReportsPerPageEdit")->SetText("-3");
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_EQ(Settings().targetListLimit, 5000);
  EXPECT_EQ(Settings().reportsPerPage, 1);
}

TEST_F(BatchOptionsDialog, TheToolListFollowsItsOrderAndSetsTheToolShownInTheStatusBar) {
  // The tool number is not the index in the combo box: tool 4 is found at index 7, "Strip tags".
  // The list has its own order, and code that stores ItemIndex directly as the tool number would
  // choose the wrong tool.
  Settings().toolNumber = 4;
  std::vector<std::string> Tools;
  // Both locals start with values the checks below reject, so the test can't pass if the lambda
  // never ran.
  int Selected = -1;
  bool SubtypeEnabled = true;
  Options([&](TForm& F) {
    auto* Tool = Find<TComboBox>(F, "ToolComboBox");
    for (int I = 0; I < Tool->Items()->Count(); ++I) {
      Tools.push_back(Tool->Items()->Strings(I));
    }
    Selected = Tool->ItemIndex();
    SubtypeEnabled = Find<TComboBox>(F, "ToolSubtypeComboBox")->Enabled();
    Tool->SetItemIndex(1);
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_EQ(Tools,
            (std::vector<std::string>{"Validator", "Link check", "Spell check", "Template", "Convert file format",
                                      "Lowercase", "Uppercase", "Strip tags", "Quote attribute values"}));
  EXPECT_EQ(Selected, 7);
  EXPECT_FALSE(SubtypeEnabled);
  // Index 1 is the second entry, "Link check". OK translates it back to its tool constant, and the
  // status bar's first panel shows the new name as well.
  EXPECT_EQ(Settings().toolNumber, TOOL_LINK_CHECK);
  EXPECT_EQ(Status(0), "Link check");
}

TEST_F(BatchOptionsDialog, AnOldEngineOffersOnlyTheNormalConfiguration) {
  // The variable has to be set before the dialog opens, because the configurations are already in
  // the list when the lambda reads them. It is removed again before the check, so later tests in
  // the same process don't see the old engine version.
  setenv("ZUBQ_ENGINE_VERSION", "45090", 1);
  std::vector<std::string> Configurations;
  Options([&](TForm& F) {
    auto* Subtype = Find<TComboBox>(F, "ToolSubtypeComboBox");
    for (int I = 0; I < Subtype->Items()->Count(); ++I) {
      Configurations.push_back(Subtype->Items()->Strings(I));
    }
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  unsetenv("ZUBQ_ENGINE_VERSION");
  EXPECT_EQ(Configurations, std::vector<std::string>{"Normal"});
}

TEST_F(BatchOptionsDialog, CheckBoxesSetTheirBitsAndTheEnablingFollowsAtOnce) {
  // The boxes are clicked, which flips them, so the result depends on these starting values: the
  // first two go from on to off, the third from off to on.
  Settings().optionFlags.set(BWF::MultiPageReport, true);
  Settings().optionFlags.set(BWF::LinkCheckWhenValidating, true);
  Settings().optionFlags.set(BWF::VerboseLog, false);
  bool PerPageBefore = false, PerPageAfter = true, LinksAfter = true;
  Options([&](TForm& F) {
    Find<TPageControl>(F, "OptionsPageControl")->SetActivePage(Find<TTabSheet>(F, "ReportingSheet"));
    Harness::RunUntilIdle();
    PerPageBefore = EditOf(F, "ReportsPerPageEdit")->Enabled();
    TModalWindowDriver::Click(BoxOf(F, "MultipleHTMLPageReport"));
    Harness::RunUntilIdle();
    // The two states are joined with "or", so PerPageAfter is false only if both the edit and its
    // label were disabled.
    PerPageAfter = EditOf(F, "ReportsPerPageEdit")->Enabled() || Find<TLabel>(F, "ReportsPerPageLabel")->Enabled();
    Find<TPageControl>(F, "OptionsPageControl")->SetActivePage(Find<TTabSheet>(F, "LinksSheet"));
    Harness::RunUntilIdle();
    TModalWindowDriver::Click(BoxOf(F, "EnableLinkCheckingCheckBox"));
    Harness::RunUntilIdle();
    // Read before OK is pressed, which shows that the enabling follows the click itself and not
    // the storing of the options.
    LinksAfter = BoxOf(F, "IncludePassedLinksCheckBox")->Enabled();
    Find<TPageControl>(F, "OptionsPageControl")->SetActivePage(Find<TTabSheet>(F, "GeneralSheet"));
    Harness::RunUntilIdle();
    TModalWindowDriver::Click(BoxOf(F, "VerboseCheckBox"));
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_TRUE(PerPageBefore);
  EXPECT_FALSE(PerPageAfter);
  EXPECT_FALSE(LinksAfter);
  EXPECT_FALSE(Settings().optionFlags.has(BWF::MultiPageReport));
  EXPECT_FALSE(Settings().optionFlags.has(BWF::LinkCheckWhenValidating));
  EXPECT_TRUE(Settings().optionFlags.has(BWF::VerboseLog));
}

TEST_F(BatchOptionsDialog, AChosenStyleSheetStaysWhenCancelledAndAChosenReportDoesNot) {
  const std::string OldReport = Settings().reportFileName.text;
  // The answers are used up in the order they are queued: the first goes to the style sheet's
  // button, the second to the report's. Swapping the two presses below would hand each field the
  // other's path.
  Dialogs.QueueAnswer(IDOK, Dir + "/look.css");
  Dialogs.QueueAnswer(IDOK, Dir + "/new-report.html");
  std::string CssField;
  Options([&](TForm& F) {
    TModalWindowDriver::Press(F, "CSSFileBrowseBtn");
    Harness::RunUntilIdle();
    TModalWindowDriver::Press(F, "ReportFileBrowseBtn");
    Harness::RunUntilIdle();
    CssField = EditOf(F, "CSSFileEdit")->Text();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_EQ(CssField, Dir + "/look.css");
  // Browsing for a style sheet reaches the settings even though the dialog is cancelled, while the
  // report name chosen in the same session is dropped.
  EXPECT_EQ(std::string(Settings().cssFileName.text), Dir + "/look.css");
  EXPECT_EQ(std::string(Settings().reportFileName.text), OldReport);
  const auto Shown = Dialogs.Shown();
  // size() is unsigned, so with fewer than two entries size() - 2 would wrap round to a huge
  // index. The last two entries are looked at, in the order the buttons were pressed.
  ASSERT_GE(Shown.size(), 2u);
  EXPECT_EQ(Shown[Shown.size() - 2].Kind, "OpenDialog");
  EXPECT_EQ(Shown[Shown.size() - 2].Caption, "Specify External CSS File");
  EXPECT_EQ(Shown.back().Kind, "SaveDialog");
  EXPECT_EQ(Shown.back().Caption, "Specify HTML Validation Report File");
}

class TargetPropertiesDialog : public BatchWizardWindowTest {
protected:
  // Shows the properties of the target with that full text (selected alone).
  void Properties(const std::string& FullTarget, const std::function<void(TForm&)>& Act) {
    // The rows are rebuilt first, so that targets added or renamed since the last refresh can be
    // selected by their text. The same text is part of the expected caption, so a caller must pass
    // the target's current name: after a rename, the new one.
    Form->RefreshTargetListView(Targets(), REFRESH_ALL_ROWS);
    Select({FullTarget});
    DriveModal("Target Properties for " + FullTarget, Act, [&] { Form->TargetPropertiesClick(nullptr); });
  }
  // Pages that don't apply to a target's kind remain in the page control with their tab hidden, so
  // PageCount alone would count them too. The captions come back in page order.
  static std::vector<std::string> Tabs(TForm& F) {
    std::vector<std::string> Out;
    auto* Pages = Find<TPageControl>(F, "PropertiesPageControl");
    for (int I = 0; I < Pages->PageCount(); ++I) {
      if (Pages->Pages(I)->TabVisible()) {
        Out.push_back(Pages->Pages(I)->Caption());
      }
    }
    return Out;
  }
};

TEST_F(TargetPropertiesDialog, NoSelectionIsRefusedWithItsMessage) {
  // Called directly, without DriveModal, because no properties dialog opens here. Each box is
  // reported as its caption and its text joined by a bar.
  Form->TargetPropertiesClick(nullptr);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Quillon: No Selected Targets|No selected targets. You must first select "
                                      "a target before viewing its properties."}));
}

TEST_F(TargetPropertiesDialog, AFileTargetShowsGeneralAndFollowLinksAndACaseChangeIsAChange) {
  // Adding targets counts as a change of the list, so the list is marked unchanged after the two
  // calls. Modified() further down then speaks for the dialog alone.
  Add(Dir + "/b.html", TARGET_KIND_FILE);
  Add(Dir + "/A.html", TARGET_KIND_FILE);
  (void)Targets()->setUnchanged(1);
  std::vector<std::string> Pages;
  Properties(Dir + "/A.html", [&](TForm& F) {
    Pages = Tabs(F);
    EditOf(F, "TargetEdit")->SetText(Dir + "/c.html");
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_EQ(Pages, (std::vector<std::string>{"General", "Follow Links"}));
  EXPECT_TRUE(Form->PropertiesForm->changed);
  // A.html has become c.html and now comes after b.html, so the new name decides the position.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"b.html", "c.html"}));
  EXPECT_TRUE(Modified());
  // Only the case of the path: still a change, and the list is sorted again.
  Properties(Dir + "/b.html", [&](TForm& F) {
    EditOf(F, "TargetEdit")->SetText(Dir + "/B.html");
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_TRUE(Form->PropertiesForm->changed);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"B.html", "c.html"}));
  // Cancel changes nothing.
  Properties(Dir + "/c.html", [&](TForm& F) { TModalWindowDriver::Press(F, "CancelBtn"); });
  // The flag was true after the previous showing, so false here means that it describes only the
  // latest one.
  EXPECT_FALSE(Form->PropertiesForm->changed);
}

TEST_F(TargetPropertiesDialog, FollowOnAUrlFillsItsFolderAndTheDepthIsStored) {
  const std::string Url = "http://127.0.0.1/site/docs/page.html";
  Add(Url, TARGET_KIND_URL);
  std::string Limit;
  std::vector<std::string> Pages;
  bool DepthEnabledBefore = true;
  Properties(Url, [&](TForm& F) {
    Pages = Tabs(F);
    DepthEnabledBefore = EditOf(F, "DepthEdit")->Enabled();
    Find<TPageControl>(F, "PropertiesPageControl")->SetActivePage(Find<TTabSheet>(F, "FollowSheet"));
    Harness::RunUntilIdle();
    TModalWindowDriver::Click(BoxOf(F, "FollowLinksCheckBox"));
    Harness::RunUntilIdle();
    // Checking the box fills the limit with the address up to and including its last slash:
    // /site/docs/page.html gives /site/docs/. The text is read before OK, and the same text must
    // then be found in the target.
    Limit = EditOf(F, "LimitToEdit")->Text();
    EditOf(F, "DepthEdit")->SetText("-7");
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_EQ(Pages, (std::vector<std::string>{"General", "URL Specific", "Follow Links"}));
  EXPECT_FALSE(DepthEnabledBefore);
  EXPECT_EQ(Limit, "http://127.0.0.1/site/docs/");
  EXPECT_TRUE(Target(0)->has(TARGET_FOLLOW_LINKS));
  EXPECT_EQ(std::string(Target(0)->getString(TGET_LIMIT_TO | TGET_EMPTY_NOT_NULL)), Limit);
  // A negative depth is stored as -1 whatever its size, here from -7.
  EXPECT_EQ(Target(0)->followDepthLimit, -1);
  // The L comes with following links: the URL target in the credentials test, which doesn't
  // follow, shows only U.
  EXPECT_EQ(Column(2), std::vector<std::string>{"UL"});
}

// A depth that is no whole number is refused before anything is applied: the dialog stays open on the depth, and
// Cancel then leaves the target as it was (no new text, no follow bit, no change reported).
TEST_F(TargetPropertiesDialog, ADepthThatIsNoNumberAppliesNothing) {
  Add(Dir + "/a.html", TARGET_KIND_FILE);
  (void)Targets()->setUnchanged(1);
  bool StillShown = false;
  std::string Page;
  Properties(Dir + "/a.html", [&](TForm& F) {
    // Valid changes on more than one page go along with the bad depth. If OK applied fields one by
    // one before looking at the depth, one of them would show up in the checks below.
    EditOf(F, "TargetEdit")->SetText(Dir + "/b.html");
    // The general page is brought to the front so that finding FollowSheet active afterwards
    // proves that the refused OK moved there.
    Find<TPageControl>(F, "PropertiesPageControl")->SetActivePage(Find<TTabSheet>(F, "GeneralSheet"));
    BoxOf(F, "ProcessTargetCheckBox")->SetChecked(false);
    BoxOf(F, "FollowLinksCheckBox")->SetChecked(true);
    EditOf(F, "DepthEdit")->SetText("two");
    TModalWindowDriver::Press(F, "OKBtn");
    Harness::RunUntilIdle();
    StillShown = F.Visible();
    Page = Find<TPageControl>(F, "PropertiesPageControl")->ActivePage()->Name();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  const std::vector<std::string> Shown = Boxes();
  // Stops the test when no box was shown, since Shown[0] would then read past the end of an empty
  // vector.
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("'two' is not a valid integer value"), std::string::npos) << Shown[0];
  EXPECT_TRUE(StillShown);
  EXPECT_EQ(Page, "FollowSheet");
  EXPECT_FALSE(Form->PropertiesForm->changed);
  EXPECT_EQ(std::string(Target(0)->targetText.text), Dir + "/a.html");
  EXPECT_TRUE(Target(0)->has(TARGET_PROCESS));
  EXPECT_FALSE(Target(0)->has(TARGET_FOLLOW_LINKS));
  EXPECT_FALSE(Modified());
}

TEST_F(TargetPropertiesDialog, UncheckingCredentialsKeepsThemAndProtectedPasswordsShowAsterisks) {
  prg->interface->flags3.set(IF3::PasswordSecurity, true);
  auto* Origin = new fileinfoextraclass;
  Origin->address.assign("http://127.0.0.1/private/index.html");
  Origin->userName.assign("ann");
  Origin->password.assign("secret");
  Origin->SetUseCredentials(true, 1);
  // The target is added without a row because Properties refreshes the list view before it selects
  // anything.
  ASSERT_EQ(AddTarget(Targets(), Origin, TARGET_KIND_ORIGIN | ADD_NO_ROW), ADD_DONE);
  char Mask = 0;
  bool UserEnabled = false, UserEnabledAfter = true;
  Properties("http://127.0.0.1/private/index.html", [&](TForm& F) {
    // Mask starts as 0, the value of an unprotected field, so the asterisk must come from this
    // reading. In the second showing it still holds the asterisk, so the final check for 0 needs a
    // fresh reading too.
    Mask = EditOf(F, "PasswordEdit")->PasswordChar();
    UserEnabled = EditOf(F, "UsernameEdit")->Enabled();
    Find<TPageControl>(F, "PropertiesPageControl")->SetActivePage(Find<TTabSheet>(F, "URLSheet"));
    Harness::RunUntilIdle();
    TModalWindowDriver::Click(BoxOf(F, "UseUPCheckBox"));
    Harness::RunUntilIdle();
    UserEnabledAfter = EditOf(F, "UsernameEdit")->Enabled();
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_EQ(Mask, '*');
  EXPECT_TRUE(UserEnabled);
  EXPECT_FALSE(UserEnabledAfter);
  EXPECT_EQ(std::string(Target(0)->webOrigin->userName.text), "ann");
  EXPECT_EQ(std::string(Target(0)->webOrigin->password.text), "secret");
  // Only the use of the credentials is switched off. The name and password stay stored although
  // their field is disabled, so checking the box again later need not mean typing them again.
  EXPECT_EQ(Target(0)->getInt(TINT_USES_CREDENTIALS), 0);
  EXPECT_EQ(Column(2), std::vector<std::string>{"U"});
  // Without the protection the password is shown.
  prg->interface->flags3.set(IF3::PasswordSecurity, false);
  Properties("http://127.0.0.1/private/index.html", [&](TForm& F) {
    Mask = EditOf(F, "PasswordEdit")->PasswordChar();
    TModalWindowDriver::Press(F, "CancelBtn");
  });
  EXPECT_EQ(Mask, '\0');
}

TEST_F(TargetPropertiesDialog, AFolderTargetShowsItsOwnPageAndSetsItsTwoBits) {
  Add(Dir + "/site", TARGET_KIND_DIRECTORY);
  std::vector<std::string> Pages;
  Properties(Dir + "/site", [&](TForm& F) {
    Pages = Tabs(F);
    BoxOf(F, "IncludeSubdirectoriesCheckBox")->SetChecked(true);
    BoxOf(F, "ExcludeUnderscoreDirsCheckBox")->SetChecked(false);
    TModalWindowDriver::Press(F, "OKBtn");
  });
  EXPECT_EQ(Pages, (std::vector<std::string>{"General", "Directory Specific", "Follow Links"}));
  EXPECT_TRUE(Target(0)->has(TARGET_INCLUDE_SUB));
  EXPECT_FALSE(Target(0)->has(TARGET_SKIP_SPECIAL_FOLDERS));
  EXPECT_EQ(Column(2), std::vector<std::string>{"DI"});
}

// Help of the options (by its page) and of the target properties on a machine without the desktop's opener: one box
// saying which page could not be opened and why, not a second one after it; without the engine's help display,
// which says nothing, the program's own box.
TEST_F(TargetPropertiesDialog, HelpThatCannotBeOpenedShowsOneBoxNamingThePage) {
  TestSupport::TNoDesktopOpener NoOpener;
  Add(Dir + "/a.html", TARGET_KIND_FILE);
  // Returns the boxes shown during one showing. The cases below each expect exactly one, which
  // relies on Boxes() handing over only those since its last call.
  const auto Help = [&](const char* Dialog, const char* Sheet) {
    // A null Sheet leaves the pages alone, as the properties dialog has no OptionsPageControl to
    // look up. Help doesn't close the dialog, so Cancel has to follow it.
    const auto Press = [Sheet](TForm& F) {
      if (Sheet != nullptr) {
        Find<TPageControl>(F, "OptionsPageControl")->SetActivePage(Find<TTabSheet>(F, Sheet));
      }
      TModalWindowDriver::Press(F, "HelpBtn");
      TModalWindowDriver::Press(F, "CancelBtn");
    };
    // Compared as a string, because == on two const char pointers would compare addresses and not
    // text.
    if (std::string(Dialog) == "options") {
      DriveModal("ZUB Quillon Pro Batch Wizard Options", Press, [&] { Form->OptionsWizardClick(nullptr); });
    } else {
      Properties(Dir + "/a.html", Press);
    }
    return Boxes();
  };
  const struct {
    const char* Dialog;
    const char* Sheet;
    const char* Page;
  } Cases[] = {{"options", "GeneralSheet", "wizardoptionstab.html"},
               {"options", "ReportingSheet", "wizardreportingtab.html"},
               {"options", "LinksSheet", "wizardlinkstab.html"},
               {"properties", nullptr, "wizardtargetproperties.html"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Page);
    const std::vector<std::string> Shown = Help(Case.Dialog, Case.Sheet);
    ASSERT_EQ(Shown.size(), 1u) << ::testing::PrintToString(Shown);
    // rfind with position 0 is a test for "starts with". The folder of the help files differs
    // between machines, so only the start of the message and the part from the last slash on are
    // compared.
    EXPECT_EQ(Shown[0].rfind("Quillon: Error Opening File|\"", 0), 0u) << Shown[0];
    EXPECT_NE(Shown[0].find(std::string("/") + Case.Page + "\" could not be opened: no program to open it was found"),
              std::string::npos)
        << Shown[0];
  }
  // The entry is shared by the whole process, so it is put back before the first check. An ASSERT
  // between clearing and restoring could leave the test early, with the entry still null for the
  // tests after it.
  const auto Display = ZUBCalls.ZUBDisplayHelp;
  ZUBCalls.ZUBDisplayHelp = nullptr;
  const std::vector<std::string> Options = Help("options", "GeneralSheet");
  const std::vector<std::string> Properties = Help("properties", nullptr);
  ZUBCalls.ZUBDisplayHelp = Display;
  const std::vector<std::string> Internal = {
      "ZUB Quillon Error|ZUB Quillon error in function or function call for HelpBtnClick(): can't get help file"};
  // Comparing whole vectors also checks the number of boxes: a second one after the program's own
  // would fail here.
  EXPECT_EQ(Options, Internal);
  EXPECT_EQ(Properties, Internal);
}
