// The inserters' toolbars: built from the shipped files in the main form's menu-bar dock, shown, hidden, saved,
// deleted and put back in their place at the next start. A plain form stands for the main window.
#include "SettingsTestSupport.h"

#include "core/Inserterclass.h"
#include "core/Settings.h"

#include "platform/classes/Registry.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/DialogService.h"
#include "platform/win/MessageBox.h"
#include "platform/win/RegistryStore.h"
#include "tests/support/HiveWrites.h"
#include "tests/support/Forms.h"
#include "toolbars/Tb2dock.h"
#include "toolbars/Tb2dockpositions.h"
#include "toolbars/Tb2item.h"
#include "toolbars/Tb2toolbar.h"
#include "toolbars/Tbskins.h"

#include <future>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using TestSupport::Make;

namespace {

const char PositionsKey[] = "Software\\Palvane\\ZUB Quillon v4\\Editor\\Interface";

class TInserterMainForm : public TForm {
  Z_CLASS(TInserterMainForm, TForm)
public:
  explicit TInserterMainForm(TComponent* AOwner) : TForm(AOwner) {}
  // The toolbar code cannot know this class, so the handlers are published under their names as
  // strings. Renaming one breaks the link and with it the click and close checks.
  static void Publish(TMetaClass& Meta) {
    TPublisher<TInserterMainForm> P(Meta);
    P.Method("InserterItemClick", &TInserterMainForm::InserterItemClick);
    P.Method("InserterItemSelect", &TInserterMainForm::InserterItemSelect);
    P.Method("InserterToolbarVisibleChanged", &TInserterMainForm::InserterToolbarVisibleChanged);
  }
  // The tag of an item holds the address of its ticlass record, so the list shows which record
  // each click came from.
  void InserterItemClick(TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->Tag()); }
  void InserterItemSelect(TTBCustomItem*, TTBItemViewer*, bool) {}
  void InserterToolbarVisibleChanged(TObject*) { ++Closed; }
  std::vector<NativeInt> Clicked;
  int Closed = 0;
};
Z_IMPLEMENT_CLASS_PUBLISHED(TInserterMainForm, TForm, TInserterMainForm::Publish)

// The main window's side of the inserters: the form, and the toolbar positions kept in the registry as the main
// window keeps them.
class InserterMainWindow : public MainWindowStandIn {
public:
  // Not owned. MakeMainForm sets it, and a test that deletes the form for good must clear it,
  // since the position calls below use it whenever it is not null.
  TForm* Form = nullptr;
  int MenuChecks = 0;
  TForm* MainForm() override { return Form; }
  void SaveToolbarPositions() override {
    if (Form != nullptr) {
      TBRegSavePositions(Form, HKEY_CURRENT_USER, PositionsKey);
    }
  }
  void LoadToolbarPositions() override {
    if (Form != nullptr) {
      TBRegLoadPositions(Form, HKEY_CURRENT_USER, PositionsKey);
    }
  }
  void UpdateMenuChecks() override { ++MenuChecks; }
};

class InserterToolbars : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Harness::Start();
    // The services must be in place before the root and its inserters, which reach the main form
    // through them.
    SetMainWindowServices(&Window);
    MakeMainForm();
    MakeRoot();
    ASSERT_EQ(LoadSettings(), 1);
    Array = prg->volatileState->inserters;
  }
  void TearDown() override {
    // The root takes the inserters and their toolbars with it, so it goes while the form that
    // carries them still exists.
    Root.reset();
    // Main is null when a test has already deleted the form, and deleting null does nothing.
    delete Main;
    // Window is a member of the fixture, so the pointer to it is withdrawn before the fixture is
    // destroyed.
    SetMainWindowServices(nullptr);
    SettingsTest::TearDown();
  }
  void MakeMainForm() {
    Main = Make<TInserterMainForm>(Application);
    Main->SetBounds(0, 0, 640, 480);
    Dock = Make<TTBDock>(Main);
    // The dock and the skin carry fixed names; the toolbar is expected to end up with exactly
    // these two. Both are owned by the form and go with it.
    Dock->SetName("EditorMenuBarDock");
    Dock->SetParent(Main);
    Make<TTBSkin>(Main)->SetName("TBSkin");
    Main->Show();
    Window.Form = Main;
  }
  inserterclass* Inserter(int Index) { return static_cast<inserterclass*>(Array->getPointer(Index)); }

  InserterMainWindow Window;
  TInserterMainForm* Main = nullptr;
  TTBDock* Dock = nullptr;
  // Borrowed from the root: after a new root is made, it has to be fetched again.
  PointerArrayManager* Array = nullptr;
};

TEST_F(InserterToolbars, ShowingBuildsTheToolbarFromTheShippedFile) {
  inserterclass* Tag = Inserter(0);
  ASSERT_EQ(Tag->UpdateToolbar(INSERTER_TOOLBAR_SHOW), 0);
  TTBToolbar* Bar = Tag->toolbar;
  ASSERT_NE(Bar, nullptr);
  EXPECT_EQ(Bar->Name(), "TagInserterMenu");
  EXPECT_EQ(Bar->Caption(), "Tag Inserter");
  EXPECT_EQ(Bar->Owner(), Main);
  EXPECT_EQ(Bar->CurrentDock(), Dock);
  EXPECT_EQ(Bar->DefaultDock(), Dock);
  EXPECT_EQ(Bar->Skin(), Main->FindComponent("TBSkin"));
  EXPECT_EQ(Bar->DockRow(), INSERTER_DOCK_ROW);
  // The toolbar carries its inserter in the tag, as the items below carry their records.
  EXPECT_EQ(Bar->Tag(), reinterpret_cast<NativeInt>(Tag));
  EXPECT_TRUE(Bar->Visible());
  EXPECT_FALSE(Bar->MenuBar());
  EXPECT_TRUE(Bar->CloseButton());
  EXPECT_TRUE(Bar->HideWhenInactive);
  EXPECT_FALSE(Bar->ProcessShortCuts());

  // One submenu per menu name, in the order the file first names them; every item tagged with its record.
  std::vector<std::string> Expected;
  for (int I = 0; I < Tag->items->getCount(); ++I) {
    const std::string Menu = static_cast<ticlass*>(Tag->items->getPointer(I))->menu.text;
    // A menu name is added only at its first appearance, which gives the order the submenus must
    // have.
    if (std::find(Expected.begin(), Expected.end(), Menu) == Expected.end()) {
      Expected.push_back(Menu);
    }
  }
  std::vector<std::string> Menus;
  int Items = 0;
  for (int I = 0; I < Bar->Items()->Count(); ++I) {
    TTBCustomItem* Sub = Bar->Items()->Items(I);
    Menus.push_back(Sub->Caption());
    for (int J = 0; J < Sub->Count(); ++J) {
      const auto* Record = reinterpret_cast<ticlass*>(Sub->Items(J)->Tag());
      ASSERT_NE(Record, nullptr);
      EXPECT_EQ(Sub->Items(J)->Caption(), Record->caption.text);
      EXPECT_EQ(Sub->Caption(), Record->menu.text);
      ++Items;
    }
  }
  EXPECT_EQ(Menus, Expected);
  // Equal totals prove that no record was left out, separators included.
  EXPECT_EQ(Items, Tag->items->getCount());

  TTBCustomItem* First = Bar->Items()->Items(0)->Items(0);
  First->Click();
  EXPECT_EQ(Main->Clicked, std::vector<NativeInt>{First->Tag()});
  ASSERT_TRUE(Bar->OnClose);
  // The handler is called directly, which tests its link to the form without closing the toolbar.
  Bar->OnClose(Bar);
  EXPECT_EQ(Main->Closed, 1);
}

TEST_F(InserterToolbars, HidingShowingAndDestroyingKeepTheToolbarItsPlaceAndTheBit) {
  inserterclass* Tag = Inserter(0);
  inserterclass* Css = Inserter(1);
  // Only the CSS inserter gets a bad path, so the tag toolbar shows that one failure does not stop
  // the others.
  Css->configFile.assign((Dir + "/missing.txt").c_str());
  EXPECT_EQ(UpdateInserters(Array, INSERTERS_SHOW), 0);
  TTBToolbar* Bar = Tag->toolbar;
  ASSERT_NE(Bar, nullptr);
  EXPECT_EQ(Inserter(2)->toolbar, nullptr);  // the user inserter is not visible by default

  // The CSS file is missing: said once, its bit cleared, the menus refreshed.
  EXPECT_EQ(Css->toolbar, nullptr);
  EXPECT_FALSE(prg->interface->flags2.has(IF2::CSSInserter));
  EXPECT_EQ(Window.MenuChecks, 1);
  ASSERT_EQ(Dialogs.Shown().size(), 1u);
  EXPECT_EQ(Dialogs.Shown()[0].Caption, "Quillon: Failed to Load Inserter Configuration");

  const TRect Place = Bar->BoundsRect();
  EXPECT_EQ(UpdateInserters(Array, INSERTERS_HIDE), 0);
  EXPECT_FALSE(Bar->Visible());
  EXPECT_EQ(UpdateInserters(Array, INSERTERS_SHOW), 0);
  // The same object comes back: hiding keeps the toolbar, and showing does not build a second one.
  EXPECT_EQ(Tag->toolbar, Bar);
  EXPECT_TRUE(Bar->Visible());
  EXPECT_EQ(Bar->BoundsRect(), Place);
  // Still one message: with its bit cleared, the CSS inserter is not tried again.
  EXPECT_EQ(Dialogs.Shown().size(), 1u);

  // Saving neither shows nor hides.
  Bar->Hide();
  // When both bits are given, saving wins and the hidden toolbar stays hidden.
  EXPECT_EQ(UpdateInserters(Array, INSERTERS_SAVE | INSERTERS_SHOW), 0);
  EXPECT_FALSE(Bar->Visible());

  EXPECT_EQ(Tag->UpdateToolbar(INSERTERS_DESTROY), 0);
  EXPECT_EQ(Tag->toolbar, nullptr);
  EXPECT_EQ(Main->FindComponent("TagInserterMenu"), nullptr);
  // Destroying removes the toolbar but keeps the user's choice to have it, so the bit stays set.
  EXPECT_TRUE(prg->interface->flags2.has(IF2::TagInserter));
}

TEST_F(InserterToolbars, AFloatedToolbarKeepsItsPlaceAcrossARestart) {
  ASSERT_EQ(Inserter(0)->UpdateToolbar(INSERTER_TOOLBAR_SHOW), 0);
  TTBToolbar* Bar = Inserter(0)->toolbar;
  Bar->SetFloatingPosition({300, 200});
  Bar->SetFloating(true);
  ASSERT_TRUE(Bar->Floating());
  // Shutdown: positions saved and the inserters deleted with the root; then the form goes.
  EXPECT_EQ(UpdateInserters(Array, INSERTERS_SAVE), 0);
  // The positions are already stored at this point; deleting the root frees the toolbar they were
  // read from.
  Root.reset();
  delete Main;
  MakeMainForm();
  MakeRoot();
  ASSERT_EQ(LoadSettings(), 1);
  // The old array went with the old root, so the pointer is taken from the new one before any
  // inserter is used.
  Array = prg->volatileState->inserters;
  ASSERT_EQ(Inserter(0)->UpdateToolbar(INSERTER_TOOLBAR_SHOW), 0);
  Bar = Inserter(0)->toolbar;
  EXPECT_TRUE(Bar->Floating());
  // The new toolbar never had this position set, so the value can only come from what was saved.
  EXPECT_EQ(Bar->FloatingPosition(), (TPoint{300, 200}));
}

TEST_F(InserterToolbars, AToolbarFreedWithTheMainFormIsNotFreedAgain) {
  ASSERT_EQ(Inserter(0)->UpdateToolbar(INSERTER_TOOLBAR_SHOW), 0);
  // The form owns the toolbar and frees it. The inserter must then forget its pointer, or deleting
  // the root would free the toolbar a second time.
  delete Main;
  Main = nullptr;
  Window.Form = nullptr;
  EXPECT_EQ(Inserter(0)->toolbar, nullptr);
  EXPECT_EQ(Inserter(0)->UpdateToolbar(INSERTER_TOOLBAR_SHOW), -1);  // no main form to build it on
}

TEST_F(InserterToolbars, ItemsOfOneMenuShareTheFirstSubmenuOfThatCaption) {
  PointerArrayManager* Items = nullptr;
  const char Text[] =
      "<zubtaginserterconfiguration>\n"
      "<tag menu=\"Text\" caption=\"Bold\" inserttext=\"&lt;b&gt;|&lt;/b&gt;\">\n"
      "<tag menu=\"Lists\" caption=\"Item\" inserttext=\"&lt;li&gt;\">\n"
      "<tag menu=\"Text\" flags=\"4\">\n"
      "<tag menu=\"Text\" caption=\"Italic\" inserttext=\"&lt;i&gt;|&lt;/i&gt;\">\n"
      "</zubtaginserterconfiguration>\n";
  ASSERT_EQ(LoadInserterConfigurationText(Items, Text, static_cast<int>(sizeof Text - 1), 0), INSCFG_OK);
  auto* Bar = Make<TTBToolbar>(Main);
  EXPECT_EQ(BuildInserterMenu(Bar, Items), INSMENU_OK);
  // Three items name "Text" and one names "Lists", which makes two submenus. The second "Text"
  // item comes after "Lists" and still joins the first submenu.
  ASSERT_EQ(Bar->Items()->Count(), 2);
  TTBCustomItem* TextMenu = Bar->Items()->Items(0);
  EXPECT_EQ(TextMenu->Caption(), "Text");
  ASSERT_EQ(TextMenu->Count(), 3);
  EXPECT_EQ(TextMenu->Items(0)->Caption(), "Bold");
  // The record with flag 4 becomes a separator between "Bold" and "Italic".
  EXPECT_NE(dynamic_cast<TTBSeparatorItem*>(TextMenu->Items(1)), nullptr);
  EXPECT_EQ(TextMenu->Items(2)->Caption(), "Italic");
  // The text gives no hint, so the caption serves as one.
  EXPECT_EQ(TextMenu->Items(2)->Hint(), "Italic");
  EXPECT_EQ(Bar->Items()->Items(1)->Count(), 1);
  // Building again replaces the menus.
  EXPECT_EQ(BuildInserterMenu(Bar, Items), INSMENU_OK);
  // Still two submenus; adding to the old ones would make four.
  EXPECT_EQ(Bar->Items()->Count(), 2);
  EXPECT_EQ(BuildInserterMenu(nullptr, Items), INSMENU_NOTHING);
  EXPECT_EQ(BuildInserterMenu(Bar, nullptr), INSMENU_NOTHING);
  delete Items;
}

// A message box service that notes whether another thread of the process could use the settings store while a
// box was up.
class StoreProbeDialogs final : public TDialogService {
public:
  TDialogAnswer Run(const TDialogRequest&) override {
    ++Shown;
    // The probe runs on another thread because the mutex is recursive: the thread that holds it
    // could lock it again and would learn nothing. Waiting for the answer here makes sure it was
    // taken while the box was up.
    StoreFree = std::async(std::launch::async, [] {
                  std::unique_lock<std::recursive_mutex> Probe(RegStoreMutex(), std::try_to_lock);
                  return Probe.owns_lock();
                }).get();
    return TDialogAnswer(IDOK);
  }
  int Shown = 0;
  bool StoreFree = false;
};

TEST_F(InserterToolbars, ToolbarsShownTogetherStoreTheirPlacesInOneWriteAndAFailedFileIsToldOutsideIt) {
  // The user inserter is off by default, so its bit is set to have all three toolbars built.
  prg->interface->flags2.set(IF2::UserInserter, true);
  TestSupport::THiveWrites Writes(Dir + "/registry", "HKCU.reg");
  ASSERT_TRUE(Writes.Watching());
  EXPECT_EQ(UpdateInserters(Array, INSERTERS_SHOW), 0);
  for (int I = 0; I < 3; ++I) {
    ASSERT_NE(Inserter(I)->toolbar, nullptr);
    EXPECT_TRUE(Inserter(I)->toolbar->Visible());
  }
  EXPECT_EQ(Writes.Take(), 1);
  // The one write holds what the saves between the builds stored: the places of the toolbars built before.
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  // The key of the second toolbar shows that places were stored after it was built, although only
  // one write reached the file.
  EXPECT_TRUE(Reg.OpenKeyReadOnly(std::string(PositionsKey) + "\\CSSInserterMenu"));

  // The toolbars are removed so that the next call has to build them again and meets the missing
  // file.
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Inserter(I)->UpdateToolbar(INSERTERS_DESTROY), 0);
  }
  (void)Writes.Take();
  Inserter(1)->configFile.assign((Dir + "/missing.txt").c_str());
  StoreProbeDialogs Probe;
  {
    TScopedDialogService Use(Probe);
    EXPECT_EQ(UpdateInserters(Array, INSERTERS_SHOW), 0);
  }
  EXPECT_EQ(Probe.Shown, 1);
  // The message must come after the store is released; otherwise other threads would wait until
  // the user closed the box.
  EXPECT_TRUE(Probe.StoreFree);
  EXPECT_NE(Inserter(0)->toolbar, nullptr);
  EXPECT_EQ(Inserter(1)->toolbar, nullptr);
  EXPECT_FALSE(prg->interface->flags2.has(IF2::CSSInserter));
  // The third toolbar is built although the second one failed before it.
  EXPECT_NE(Inserter(2)->toolbar, nullptr);
  // One write is the limit here, and none is accepted too.
  EXPECT_LE(Writes.Take(), 1);
}

// Notes whether the engine was still loaded when the watched component went.
class EngineAtFree : public TComponent {
public:
  // It has no owner, so it can live on the stack of the test and outlast the root.
  EngineAtFree() : TComponent(nullptr) {}
  bool Freed = false;
  bool EngineLoaded = false;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
      Freed = true;
      // Read at the moment of removal, since by the time the test can look, the engine is gone as
      // well.
      EngineLoaded = EngineOwnerState() != nullptr;
    }
  }
};

TEST_F(InserterToolbars, DeletingTheRootFreesTheToolbarsBeforeTheEngine) {
  // The engine has to be loaded first, or its state at the removal would say nothing about the
  // order.
  ASSERT_EQ(prg->volatileState->LoadValidatorLibrary(0, 0), 0);
  ASSERT_EQ(Inserter(0)->UpdateToolbar(INSERTER_TOOLBAR_SHOW), 0);
  EngineAtFree Watch;
  // Watch is not the toolbar's owner, so it must register to be told when the toolbar is freed.
  Inserter(0)->toolbar->FreeNotification(&Watch);
  Root.reset();
  // Checked on its own, so that a missing notification is told apart from a wrong order.
  EXPECT_TRUE(Watch.Freed);
  EXPECT_TRUE(Watch.EngineLoaded);
  EXPECT_EQ(EngineOwnerState(), nullptr);
}

}  // namespace
