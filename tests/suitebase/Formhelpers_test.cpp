// Form helpers and window positions, and the small control, menu, tab, address and dropped-file helpers.
#include "platform/win/Desktop.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/SystemParams.h"
#include "platform/win/WindowPlacement.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/Modules.h"
#include "platform/win/Resources.h"
#include "suitebase/Dcinpfrm.h"
#include "suitebase/Formhelpers.h"
#include "suitebase/Regstore.h"
#include "suitebase/Smallhelpers.h"
#include "tests/suitebase/SuiteEnvironment.h"
#include "tests/support/Forms.h"

#include <cstring>
#include <filesystem>
#include <tuple>

using namespace Dccommon;

namespace {

class PositionTest : public SuiteFolders {
protected:
  void SetUp() override {
    SuiteFolders::SetUp();
    // The harness must be running before the form is made, since the form is owned by Application.
    Harness::Start();
    Form = TestSupport::Make<TForm>(Application);
  }
  void TearDown() override {
    // Deleting the form here also takes it off Application's list of owned components, so it is
    // not freed twice. It goes before the folders of the base fixture do.
    delete Form;
    SuiteFolders::TearDown();
  }
  TForm* Form = nullptr;
};

TEST_F(PositionTest, PositionsGoToTheRegistryAndComeBack) {
  // A form that was never shown has no window and so no placement to store.
  WriteWinPosToReg(Form, "Editor");
  EXPECT_FALSE(Dorazori::RegValueExists("Forms\\Editor\\WinPos"));  // no window yet: nothing written
  Form->SetBounds(30, 40, 300, 200);
  Form->Show();
  WriteWinPosToReg(Form, "Editor");
  // This is the size of a WINDOWPLACEMENT: three 4-byte fields, two points of 8 bytes and a
  // rectangle of 16, together 44.
  EXPECT_EQ(Dorazori::GetRegBufSize("Forms\\Editor\\WinPos"), 44);
  // Moves the form away, so that the bounds checked next can only come from the stored value: 30 +
  // 300 = 330 and 40 + 200 = 240.
  Form->SetBounds(0, 0, 100, 100);
  ReadWinPosFromReg(Form, "Editor");
  EXPECT_EQ(Form->BoundsRect(), (TRect{30, 40, 330, 240}));
  EXPECT_EQ(Form->WindowState(), wsNormal);
  // With no stored value the form keeps its place.
  ReadWinPosFromReg(Form, "Never written");
  EXPECT_EQ(Form->BoundsRect(), (TRect{30, 40, 330, 240}));
}

TEST_F(PositionTest, AStoredValueThatIsNoPlacementIsNotApplied) {
  Form->SetBounds(10, 10, 200, 150);
  WINDOWPLACEMENT P;
  P.rcNormalPosition = TRect{1, 2, 500, 400};
  std::string Long(reinterpret_cast<const char*>(&P), sizeof P);
  // Eight extra bytes make the value 52 long and not 44. The reader rejects it by size, although
  // its first part looks like a placement.
  Long += "trailing";
  Dorazori::WriteBufToRegistry("Forms\\Bad\\WinPos", Long.data(), static_cast<Integer>(Long.size()));
  ReadWinPosFromReg(Form, "Bad");
  EXPECT_EQ(Form->BoundsRect(), (TRect{10, 10, 210, 160}));
  // Now the size is right but the length field inside disagrees with it, and that alone is enough
  // to reject the value.
  P.length = 40;
  Dorazori::WriteBufToRegistry("Forms\\Bad\\WinPos", &P, sizeof P);
  ReadWinPosFromReg(Form, "Bad");
  EXPECT_EQ(Form->BoundsRect(), (TRect{10, 10, 210, 160}));
}

TEST_F(PositionTest, PositionsGoToAnIniFileAndComeBack) {
  const std::string Ini = Temp / "pos.ini";
  // Nothing is written for a form without a window, so not even the file appears.
  WriteWinPosToIni(Form, "", Ini, "Main");
  EXPECT_FALSE(std::filesystem::exists(Ini));
  Form->SetBounds(50, 60, 320, 240);
  Form->Show();
  WriteWinPosToIni(Form, "", Ini, "Main");
  // The section name is the given name with WinPos added to it.
  EXPECT_NE(ReadFile(Ini).find("[MainWinPos]"), std::string::npos);
  Form->SetBounds(0, 0, 100, 100);
  ReadWinPosFromIni(Form, "", Ini, "Main");
  EXPECT_EQ(Form->BoundsRect(), (TRect{50, 60, 370, 300}));
}

TEST_F(PositionTest, EditorWindowsMaximiseBelowTheMainWindowWhenThereIsRoom) {
  TRect Work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0);
  // A maximised window hides its frame beyond the screen edges, so the expected positions and
  // sizes allow for the frame on each side.
  const int Cx = GetSystemMetrics(SM_CXFRAME);
  const int Cy = GetSystemMetrics(SM_CYFRAME);
  // The form plays the main window here: its lower edge at 100 is where the editor should begin.
  Form->SetBounds(0, 0, 400, 100);
  MINMAXINFO Info{};
  TMessage M;
  M.Msg = WM_GETMINMAXINFO;
  // The message carries a pointer to Info, so the results appear there and the same structure
  // serves all three calls.
  M.LParam = reinterpret_cast<LPARAM>(&Info);
  CalcEditorMinMaxInfo(M, Form, false);
  EXPECT_EQ(Info.ptMaxPosition.Y, 100);
  // The height runs from 100 to the end of the work area, plus one frame width to hide the lower
  // edge.
  EXPECT_EQ(Info.ptMaxSize.Y, Cy + Work.Height() - 100);
  EXPECT_EQ(Info.ptMaxPosition.X, Work.Left - Cx);
  EXPECT_EQ(Info.ptMinTrackSize, (TPoint{320, 240}));
  // With the last argument true the main window is ignored and the editor takes the whole work
  // area, with a frame added on both sides.
  CalcEditorMinMaxInfo(M, Form, true);
  EXPECT_EQ(Info.ptMaxPosition.Y, Work.Top - Cy);
  EXPECT_EQ(Info.ptMaxSize, (TPoint{Work.Width() + 2 * Cx, Work.Height() + 2 * Cy}));
  // The main window now reaches down to the full work height, so no room is left and the result
  // falls back to the whole area.
  Form->SetBounds(0, Work.Height() / 2, 400, Work.Height() / 2);  // no room below
  CalcEditorMinMaxInfo(M, Form, false);
  EXPECT_EQ(Info.ptMaxPosition.Y, Work.Top - Cy);
}

TEST_F(PositionTest, GlobalFindObjectLooksInFormsThenDataModules) {
  Form->SetName("EditorForm");
  // The module has no owner and is still found, so the lookup does not depend on Application
  // owning it.
  auto* Module = TestSupport::Make<TDataModule>(nullptr);
  Module->SetName("Data");
  // The module owns the item, so deleting the module below frees both.
  auto* Item = new TComponent(Module);
  Item->SetName("Table1");
  // The part before the dot names a form or data module and the part after it a component inside.
  // Case is ignored in both.
  EXPECT_EQ(GlobalFindObject("data.table1"), Item);
  EXPECT_EQ(GlobalFindObject("Data"), Module);
  EXPECT_EQ(GlobalFindObject("editorform"), Form);
  EXPECT_EQ(GlobalFindObject("Data.Missing"), nullptr);
  // An unknown root gives null even though a Table1 exists elsewhere.
  EXPECT_EQ(GlobalFindObject("Nothing.Table1"), nullptr);
  delete Module;
  EXPECT_EQ(GlobalFindObject("Data"), nullptr);
}

TEST_F(PositionTest, FormIsActiveOnlyForTheTopmostOrdinaryVisibleForm) {
  EXPECT_FALSE(FormIsActive(Form));  // hidden
  Form->Show();
  EXPECT_TRUE(FormIsActive(Form));
  auto* Other = TestSupport::Make<TForm>(Application);
  Other->Show();
  EXPECT_FALSE(FormIsActive(Form));
  // The main form is passed over when the topmost form is sought, so Form counts as active again
  // although Other lies above it.
  FMainForm = Other;
  EXPECT_TRUE(FormIsActive(Form));
  // The global must be cleared before the form it points to is deleted.
  FMainForm = nullptr;
  delete Other;
}

// The option pages differ only by class, which is what the registry uses to identify them.
class TPageOne : public TForm {
  Z_CLASS(TPageOne, TForm)
public:
  using TForm::TForm;
};
Z_IMPLEMENT_CLASS(TPageOne, TForm)
class TPageTwo : public TForm {
  Z_CLASS(TPageTwo, TForm)
public:
  using TForm::TForm;
};
Z_IMPLEMENT_CLASS(TPageTwo, TForm)

TEST(OptionForms, TwoOfOneOrderKeepTheFirstButListBothCaptions) {
  RegisterOptionsFormOrder(TPageOne::StaticClass(), 5, "One");
  // Order 5 is already taken, so this class is not added to the list, though its caption is kept.
  RegisterOptionsFormOrder(TPageTwo::StaticClass(), 5, "Two");
  RegisterOptionsForm(TForm::StaticClass(), "First of all");
  // The counts here are absolute, so the test relies on no other options form having been
  // registered earlier in the process.
  ASSERT_EQ(OptionFormClasses().size(), 2u);
  // Registering without an order places the form ahead of order 5, although it came last.
  EXPECT_EQ(OptionFormClass(0), TForm::StaticClass());
  EXPECT_EQ(OptionFormClass(1), TPageOne::StaticClass());
  EXPECT_EQ(OptionFormCaptions()->Count(), 3);
  EXPECT_EQ(GetOptionsFormCaption(TPageTwo::StaticClass()), "Two");
  // Takes out both the class and its caption. TPageTwo does not move up into the free place, so
  // just one class remains.
  UnregisterOptionsForm(TPageOne::StaticClass());
  EXPECT_EQ(GetOptionsFormCaption(TPageOne::StaticClass()), "");
  EXPECT_EQ(OptionFormClasses().size(), 1u);
}

// ---- Small helpers -----------------------------------------------------------------------------------------------

struct TAddressCase {
  // Used as the suffix of the test's name, so it must be unique and limited to letters, digits and
  // underscores.
  const char* Name;
  std::string Text;
  bool Email;
  bool Web;
};
class Addresses : public ::testing::TestWithParam<TAddressCase> {};
TEST_P(Addresses, AreRecognised) {
  EXPECT_EQ(IsEmailString(GetParam().Text), GetParam().Email);
  EXPECT_EQ(IsWWWString(GetParam().Text), GetParam().Web);
  // A string is hot exactly when one of the two other checks accepts it.
  EXPECT_EQ(IsStringHot(GetParam().Text), GetParam().Email || GetParam().Web);
}
INSTANTIATE_TEST_SUITE_P(Hot, Addresses,
                         ::testing::Values(TAddressCase{"NoDotAfterAt", "a@b", false, false},
                                           TAddressCase{"DotRightAfterAt", "a@.b", false, false},
                                           TAddressCase{"TwoAts", "a@b@c.d", false, false},
                                           TAddressCase{"Shortest", "a@b.c", true, false},
                                           TAddressCase{"AtLast", "ab.c@", false, false},
                                           TAddressCase{"MailtoAnyCase", "mAiLtO:x", true, false},
                                           TAddressCase{"Www", "www.example.org", false, true},
                                           TAddressCase{"Http", "HTTP://x", false, true},
                                           TAddressCase{"Gopher", "gopher://x", false, true},
                                           TAddressCase{"FtpWithoutSlashes", "ftp:x", false, false},
                                           TAddressCase{"Empty", "", false, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(SmallHelpers, SeparatorsAreRemovedFromTheEdgesAndRuns) {
  TMenuItem Menu(nullptr);
  // Has a line at each end and a double one in the middle, so six items should shrink to Open, one
  // line and Save.
  for (const char* C : {"-", "Open", "-", "-", "Save", "-"}) {
    auto* I = new TMenuItem(nullptr);
    I->SetCaption(C);
    Menu.Add(I);
  }
  RemoveExtraMenuSeparators(&Menu);
  ASSERT_EQ(Menu.Count(), 3);
  EXPECT_EQ(Menu.Items(0)->Caption(), "Open");
  EXPECT_TRUE(Menu.Items(1)->IsLine());
  EXPECT_EQ(Menu.Items(2)->Caption(), "Save");
  TMenuItem Lines(nullptr);
  for (int I = 0; I < 3; ++I) {
    auto* L = new TMenuItem(nullptr);
    L->SetCaption("-");
    Lines.Add(L);
  }
  // With nothing but lines there is no item to separate, and the menu ends up empty.
  RemoveExtraMenuSeparators(&Lines);
  EXPECT_EQ(Lines.Count(), 0);
  ClearMenuSubItems(&Menu, true);
  EXPECT_EQ(Menu.Count(), 0);
  // The true argument disables the parent once its subitems are gone.
  EXPECT_FALSE(Menu.Enabled());
}

class TabTest : public TestSupport::TFormTest {};
TEST_F(TabTest, ChangeTabWrapsAndAddNewTabSelectsOrAdds) {
  auto* Tabs = TestSupport::Make<TTabControl>(Form, Form, TRect{0, 0, 200, 100});
  Tabs->Tabs()->Add("One");
  Tabs->Tabs()->Add("Two");
  Tabs->SetTabIndex(1);
  // Index 1 is the last tab, so stepping forward wraps to 0, and stepping back from there wraps to
  // 1.
  ChangeTab(Tabs, true);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  ChangeTab(Tabs, false);
  EXPECT_EQ(Tabs->TabIndex(), 1);
  // The caption matches One in another case, so that tab is selected and none is added. Three is
  // new, so it is added and selected at index 2.
  AddNewTab(Tabs, "one");
  EXPECT_EQ(Tabs->TabIndex(), 0);
  AddNewTab(Tabs, "Three");
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(Tabs->Tabs()->Count(), 3);
}

TEST(FormHelpers, ModulesResourcesAndFormLayouts) {
  TList Modules;
  // The null entry shows that the list is cleared first, since the count afterwards is 1.
  Modules.Add(nullptr);
  ModulesToList(&Modules);
  ASSERT_EQ(Modules.Count(), 1);
  EXPECT_EQ(Modules.Items(0), GetModuleHandle(nullptr));
  ResModulesToList(&Modules);
  ASSERT_EQ(Modules.Count(), 1);
  // The array is static so that the registered data stays valid after the test returns.
  static const char Bytes[] = "data";
  RegisterResource(RT_RCDATA, "FORMHELPERSTESTDATA", Bytes, sizeof Bytes);
  EXPECT_EQ(FindResourceInstance("FORMHELPERSTESTDATA", RT_RCDATA), GetModuleHandle(nullptr));
  // Name and type must both match: the name exists as RCDATA but not as a bitmap.
  EXPECT_EQ(FindResourceInstance("FORMHELPERSTESTDATA", RT_BITMAP), nullptr);
  EXPECT_EQ(FindResourceInstance("NOSUCHRESOURCE", RT_RCDATA), nullptr);
  // A form class with a layout has its resource; one without has none.
  EXPECT_NE(GetFormResourceHandler(Dcinpfrm::TInputLineForm::StaticClass()), 0u);
  EXPECT_EQ(GetFormResourceHandler(TForm::StaticClass()), 0u);
  // A null class is answered like a form without a layout, with 0.
  EXPECT_EQ(GetFormResourceHandler(nullptr), 0u);
}

TEST(FormHelpers, MethodTypesAgreeByKindFlagsAndTypeNames) {
  // A copy, so that the first case compares equal contents at two addresses. Each variant below
  // changes one field of it, which ties each outcome to that field.
  const TTypeData Notify = *NotifyEventTypeData();
  TTypeData Renamed = Notify;
  Renamed.Params[0].ParamName = "Source";
  TTypeData OtherCase = Notify;
  OtherCase.Params[0].TypeName = "tobject";
  TTypeData Var = Notify;
  Var.Params[0].Flags = pfVar;
  TTypeData Function = Notify;
  Function.MethodKind = mkFunction;
  TTypeData Returns = Notify;
  Returns.ResultType = "Integer";
  struct TCase {
    const char* Name;
    PTypeData A;
    PTypeData B;
    bool Equal;
  };
  const TCase Cases[] = {
      {"same", &Notify, NotifyEventTypeData(), true},
      {"parameter names are not compared", &Notify, &Renamed, true},
      {"type names ignore case", &Notify, &OtherCase, true},
      {"result types are not compared", &Notify, &Returns, true},
      {"flags differ", &Notify, &Var, false},
      {"kinds differ", &Notify, &Function, false},
      {"parameter counts differ", &Notify, KeyPressEventTypeData(), false},
      {"one missing", &Notify, nullptr, false},
  };
  for (const TCase& C : Cases) {
    // The case name is printed on failure, because the pointers would say little.
    EXPECT_EQ(EqualMethodTypeData(C.A, C.B), C.Equal) << C.Name;
  }
}

TEST_F(TabTest, MovePagesTakesEverySheetInOrder) {
  auto* Source = TestSupport::Make<TPageControl>(Form, Form, TRect{0, 0, 150, 100});
  auto* Dest = TestSupport::Make<TPageControl>(Form, Form, TRect{0, 110, 150, 210});
  std::vector<TTabSheet*> Sheets;
  for (const char* Caption : {"One", "Two", "Three"}) {
    auto* Sheet = new TTabSheet(Form);
    Sheet->SetCaption(Caption);
    // This places the sheet in the control, while Form remains its owner.
    Sheet->SetPageControl(Source);
    Sheets.push_back(Sheet);
  }
  // A sheet leaves the source as it moves, and the later ones shift down. A plain forward loop
  // would take One, skip Two and then take Three.
  MovePages(Source, Dest);
  EXPECT_EQ(Source->PageCount(), 0);
  ASSERT_EQ(Dest->PageCount(), 3);
  for (int I = 0; I < 3; ++I) {
    // Pointers are compared, so the sheets themselves must have moved and not copies with the same
    // captions.
    EXPECT_EQ(Dest->Pages(I), Sheets[static_cast<std::size_t>(I)]);
  }
}

TEST(SmallHelpers, BitmapsAreRedrawnAndImagesReplacedWithTheirMask) {
  TBitmap Bitmap;
  Bitmap.SetSize(4, 3);
  Bitmap.Canvas()->Brush()->SetColor(clRed);
  Bitmap.Canvas()->FillRect(TRect{0, 0, 4, 3});
  // A single pixel in another colour shows whether the contents survive the redraw, and later
  // which image was drawn.
  Bitmap.Canvas()->SetPixels(1, 1, clLime);
  CorrectBitmap(&Bitmap);
  EXPECT_EQ(Bitmap.Width(), 4);
  EXPECT_EQ(Bitmap.Height(), 3);
  EXPECT_EQ(Bitmap.Canvas()->Pixels(1, 1), clLime);
  EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), clRed);

  TCustomImageList List(nullptr);
  List.SetWidth(4);
  List.SetHeight(3);
  TBitmap Blue;
  Blue.SetSize(4, 3);
  Blue.Canvas()->Brush()->SetColor(clBlue);
  Blue.Canvas()->FillRect(TRect{0, 0, 4, 3});
  // The list starts with two equal blue images without a transparent colour, so a replacement at
  // index 1 can be told from a change at index 0.
  List.AddMasked(&Blue, clNone);
  List.AddMasked(&Blue, clNone);
  // Red is the transparent colour, so of the new image only the lime pixel will be drawn.
  ChangeImageList(&List, &Bitmap, clRed, 1);
  EXPECT_EQ(List.Count(), 2);
  TBitmap Out;
  Out.SetSize(4, 3);
  Out.Canvas()->Brush()->SetColor(clWhite);
  Out.Canvas()->FillRect(TRect{0, 0, 4, 3});
  List.Draw(Out.Canvas(), 0, 0, 1);
  EXPECT_EQ(Out.Canvas()->Pixels(1, 1), clLime);
  EXPECT_EQ(Out.Canvas()->Pixels(0, 0), clWhite);  // the transparent colour leaves the background
  // Image 0 has no transparent part and covers what was drawn before.
  List.Draw(Out.Canvas(), 0, 0, 0);
  EXPECT_EQ(Out.Canvas()->Pixels(0, 0), clBlue);  // the other image is untouched
}

// A drop handle as the desktop makes it: a DROPFILES block with the names.
HDROP MakeDrop(const std::vector<std::string>& Names) {
  std::string Block(sizeof(DROPFILES), '\0');
  for (const std::string& N : Names) {
    Block += N;
    Block += '\0';
  }
  // Each name ends with a zero, and this extra one closes the list.
  Block += '\0';
  DROPFILES Header;
  // The offset from the start of the block to the first name, which here follows the header
  // directly.
  Header.pFiles = sizeof(DROPFILES);
  std::memcpy(Block.data(), &Header, sizeof Header);
  // GHND asks for movable memory filled with zeros, so the handle must be locked to get an address
  // to copy to.
  const HGLOBAL G = GlobalAlloc(GHND, Block.size());
  std::memcpy(GlobalLock(G), Block.data(), Block.size());
  GlobalUnlock(G);
  return reinterpret_cast<HDROP>(G);
}

TEST(SmallHelpers, DropFilesTakesWholeNamesAndFoldersForFiles) {
  TestSupport::TTempFolder Temp{"zubq-dropfiles"};
  const std::string Folder = Temp / std::string(300, 'd').substr(0, 200);
  std::filesystem::create_directories(Folder);
  // The folder name has 200 characters and the file name 124. Each stays within the usual limit of
  // 255 for one name, but the whole path exceeds it.
  const std::string File = Folder + "/" + std::string(120, 'f') + ".txt";
  WriteFile(File, "x");
  TMessage M;
  M.WParam = static_cast<WPARAM>(MakeDrop({File, Folder}));
  std::string S;
  DropFiles(true, true, ";", S, M);
  // With both flags true, the file is replaced by its folder with a closing slash, while the
  // dropped folder is taken as it is. The separator stands between them.
  EXPECT_EQ(S, Folder + "/;" + Folder);  // longer than 255 characters, whole
  // A new drop handle is made for the second call, and the first one is not used again.
  M.WParam = static_cast<WPARAM>(MakeDrop({File, Folder}));
  DropFiles(false, false, ";", S, M);
  // With both flags false, the first name comes back unchanged, the folder is left out and the old
  // text of S is replaced.
  EXPECT_EQ(S, File);
  EXPECT_EQ(M.Result, 0);
}

}  // namespace

// The brush pattern is a checkerboard; a single border becomes the sunken edge only with Ctl3D; a font's
// metrics tell a fixed-pitch font from a proportional one and "Wg" from "x".
TEST(SmallHelpers, PatternsBordersAndFontMetrics) {
  TBitmap Pattern;
  CreateBrushPatternEx(&Pattern, clRed, clBlue);
  ASSERT_EQ(Pattern.Width(), 8);
  ASSERT_EQ(Pattern.Height(), 8);
  // Where X + Y is even the second colour appears, otherwise the first: 7, 7 sums to 14 and is
  // blue, 6, 3 sums to 9 and is red.
  for (const auto& [X, Y, Colour] :
       {std::tuple{0, 0, clBlue}, {1, 1, clBlue}, {7, 7, clBlue}, {1, 0, clRed}, {0, 7, clRed}, {6, 3, clRed}}) {
    EXPECT_EQ(ColorToRGB(Pattern.Canvas()->Pixels(X, Y)), ColorToRGB(Colour)) << X << "," << Y;
  }

  const struct {
    TBorderStyle Style;
    bool Ctl3D;
    bool Border;
    bool Edge;
  } Borders[] = {{bsSingle, true, false, true}, {bsSingle, false, true, false}, {bsNone, true, true, false}};
  for (const auto& B : Borders) {
    TCreateParams Params{};
    // Set beforehand, so the test can see it being removed: a single border with Ctl3D trades it
    // for the client edge, and bsNone leaves it alone.
    Params.Style = WS_BORDER;  // kept by other border styles
    UpdateParamsWithBorderStyle(Params, B.Style, B.Ctl3D);
    EXPECT_EQ((Params.Style & WS_BORDER) != 0, B.Border) << B.Style << B.Ctl3D;
    EXPECT_EQ((Params.ExStyle & WS_EX_CLIENTEDGE) != 0, B.Edge) << B.Style << B.Ctl3D;
  }

  TFont Fixed;
  Fixed.SetName("Courier New");
  // The pitch is set along with the name, which gives the system something to go by if the named
  // face is not installed.
  Fixed.SetPitch(fpFixed);
  TFont Proportional;
  Proportional.SetName("Arial");
  Proportional.SetPitch(fpVariable);
  EXPECT_TRUE(IsFontMonoSpaced(&Fixed));
  EXPECT_FALSE(IsFontMonoSpaced(&Proportional));
  // Exact sizes depend on the installed fonts, so only their signs and relations are checked.
  EXPECT_GT(GetMaxFontHeight(&Proportional), 0);
  EXPECT_GE(GetMaxFontHeight(&Proportional), GetMinFontHeight(&Proportional));
  EXPECT_GE(GetMaxFontWidth(&Proportional), GetAveFontWidth(&Proportional));
}
