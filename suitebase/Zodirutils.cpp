// The design tools' independent routines.
#include "suitebase/Zodirutils.h"

#include "platform/controls/Dialogs.h"
#include "platform/graphics/Images.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Resources.h"
#include "platform/win/Colors.h"
#include "platform/win/WinGdi.h"
#include "platform/win/SystemParams.h"
#include "platform/win/VirtualKeys.h"
#include "suitebase/Fileutils.h"
#include "suitebase/Notifiers.h"
#include "suitebase/Pathdialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace Zodir {

namespace {
// These count the shows not yet matched by a hide. Each show function broadcasts on every call and
// then adds one, while Hide broadcasts only on the step from 1 to 0. Two shows and two hides
// therefore send two show messages but a single hide message.
int InspectorCount = 0;
int PaletteCount = 0;
int AlignPaletteCount = 0;

inline constexpr UINT SM_SHOWPALETTE = 2063;
inline constexpr UINT SM_HIDEPALETTE = 2064;
inline constexpr UINT SM_SHOWALIGNPALETTE = 2065;
inline constexpr UINT SM_HIDEALIGNPALETTE = 2066;

void Hide(int& Counter, UINT Msg) {
  // The test for a positive count comes first, so a hide without a show does nothing and cannot
  // drive the counter below zero, which would swallow a later hide. The count is already 0 when
  // the broadcast starts, so a listener that hides again from inside it sends no second message.
  if (Counter > 0 && --Counter == 0) {
    Dorazori::BroadCastToNotifiers(nullptr, Msg, 0, 0);
  }
}
}  // namespace

TColor DCChangeColorWithDlg(TColor Color) {
  TColorDialog D(nullptr);
  D.Color = Color;
  return D.Execute() ? D.Color : Color;
}

void DCChangeFontWithDlg(TFont* Font) {
  TFontDialog D(nullptr);
  // The dialog edits its own copy of the font, which leaves Font untouched when the user cancels.
  D.Font()->Assign(Font);
  D.Options.Include(fdForceFontExist);
  if (D.Execute()) {
    Font->Assign(D.Font());
  }
}

void ShowFormEx(TCustomForm* Form, int ShowCommand) {
  if (!Form) {
    return;
  }
  // Read before Show, which makes the form visible and would lose the earlier state. A form that
  // is being designed gets that state back at the end.
  const bool WasVisible = Form->Visible();
  Form->Show();
  ShowWindow(Form->Handle(), ShowCommand);
  if (Form->ComponentState().Contains(csDesigning)) {
    Form->SetVisible(WasVisible);
  }
}

void ShowMessageEx(const Variant& Value) { ShowMessage(VarToStr(Value)); }

bool QueryComputer(const std::string& Title, std::string& Name) {
  return Dcapi::QueryComp(Title, Name, Application->Handle());
}

void ShowObjectInspector() {
  // The active form is remembered before the broadcast because a listener may show a window that
  // takes the activation; the Show at the end brings the form back to the front.
  TCustomForm* Active = Screen->ActiveForm();
  // The show flag is set: a listener reads 0 as "hide".
  Dorazori::BroadCastToNotifiers(nullptr, Dorazori::SM_SHOWINSPECTOR, 1, 0);
  ++InspectorCount;
  if (Active) {
    Active->Show();
  }
}
void HideObjectInspector() { Hide(InspectorCount, Dorazori::SM_HIDEINSPECTOR); }
void ShowComponentPalette() {
  Dorazori::BroadCastToNotifiers(nullptr, SM_SHOWPALETTE, 1, 0);
  ++PaletteCount;
}
void HideComponentPalette() { Hide(PaletteCount, SM_HIDEPALETTE); }
void ShowAlignPalette() {
  Dorazori::BroadCastToNotifiers(nullptr, SM_SHOWALIGNPALETTE, 1, 0);
  ++AlignPaletteCount;
}
void HideAlignPalette() { Hide(AlignPaletteCount, SM_HIDEALIGNPALETTE); }

void ClearComponent(TComponent* Component) {
  if (!Component) {
    return;
  }
  // Frees what the component owns, which need not cover everything it displays: child controls may
  // belong to another owner. The loop below deletes those. A deleted control leaves its parent's
  // list, so index 0 is a fresh control each time and the count falls to zero. The component
  // itself stays.
  Component->DestroyComponents();
  if (auto* W = dynamic_cast<TWinControl*>(Component)) {
    while (W->ControlCount() > 0) {
      delete W->Controls(0);
    }
  }
}

TWinControl* GetVCLControlFromHWND(HWND Window) {
  // Climbs from the window itself to its parents until one belongs to a control, so a native
  // window nested inside a control resolves to that control. A null Window skips the loop and
  // gives null.
  for (HWND W = Window; W; W = GetParent(W)) {
    if (TWinControl* C = FindControl(W)) {
      return C;
    }
  }
  return nullptr;
}

void UpdateDisabledControls(TComponent* Component) {
  // The null test sits in the loop condition, so a null Component simply means no turns. Only
  // components owned directly are visited, not those owned by them in turn.
  for (int I = 0; Component && I < Component->ComponentCount(); ++I) {
    auto* W = dynamic_cast<TWinControl*>(Component->Components(I));
    // Controls without a parent are left out because a child window cannot be created without one.
    // HandleNeeded makes sure that a window exists before RecreateWnd builds it anew.
    if (W && W->Parent() && (!W->Enabled() || !W->Visible())) {
      W->HandleNeeded();
      W->RecreateWnd();
    }
  }
}

TTabSheet* CreateNewTabSheet(TPageControl* PageControl) {
  // The sheet is owned by the page control's owner, normally the form, and not by the page
  // control. Until SetPageControl has succeeded nobody else is sure to look after it, so the guard
  // deletes it if that call throws; Release then disarms the guard.
  auto* Sheet = new TTabSheet(PageControl->Owner());
  TScopeGuard FreeSheet([&] { delete Sheet; });
  Sheet->SetPageControl(PageControl);
  FreeSheet.Release();
  return Sheet;
}

void SetAllTabsVisible(TPageControl* PageControl, bool Visible) {
  for (int I = 0; I < PageControl->PageCount(); ++I) {
    PageControl->Pages(I)->SetTabVisible(Visible);
  }
}

// Activates the first page whose tab is visible, even when the current page is visible too. With
// no visible tab the active page stays as it was.
void CorrectActiveTab(TPageControl* PageControl) {
  for (int I = 0; I < PageControl->PageCount(); ++I) {
    if (PageControl->Pages(I)->TabVisible()) {
      PageControl->SetActivePage(PageControl->Pages(I));
      return;
    }
  }
}

void SetTabsVisible(TPageControl* PageControl, const std::vector<std::string>& Names, bool Visible) {
  TComponent* Owner = PageControl->Owner();
  for (const std::string& Name : Names) {
    // Names are component names, not captions, and are looked up in the page control's owner.
    // Unknown names, other kinds of component and sheets of another page control are skipped.
    auto* Sheet = Owner ? dynamic_cast<TTabSheet*>(Owner->FindComponent(Name)) : nullptr;
    if (Sheet && Sheet->PageControl() == PageControl) {
      Sheet->SetTabVisible(Visible);
    }
  }
  CorrectActiveTab(PageControl);
}

void DeleteTab(TTabControl* TabControl, const std::string& Caption) {
  TStrings* Tabs = TabControl->Tabs();
  const int I = Tabs->IndexOf(Caption);
  if (I < 0) {
    return;
  }
  Tabs->Delete(I);
  // After deleting tab 1 of three, index 1 now holds the former third tab and is selected. After
  // deleting tab 2 of three, two remain and index 1 is selected. Deleting the only tab gives -1,
  // no selection.
  TabControl->SetTabIndex(I < Tabs->Count() ? I : Tabs->Count() - 1);
}

void UpdateLabelsEnabled(TCustomForm* Form) {
  for (int I = 0; Form && I < Form->ComponentCount(); ++I) {
    // Labels with no focus control keep their state, as there is nothing to follow.
    if (auto* L = dynamic_cast<TLabel*>(Form->Components(I)); L && L->FocusControl()) {
      L->SetEnabled(L->FocusControl()->Enabled());
    }
  }
}

bool IsChildMenu(TMenuItem* Item, TMenu* Menu) {
  if (!Item || !Menu) {
    return false;
  }
  TMenuItem* Top = Item;
  // Climbs to the item without a parent and compares it with the menu's root item, so entries at
  // any depth of submenu count, and so does the root itself.
  while (Top->Parent()) {
    Top = Top->Parent();
  }
  return Top == Menu->Items();
}

DWORD GetRGBColor(TColor Color) {
  // These two values are markers and not colours, so they are answered before ColorToRGB resolves
  // the rest.
  if (Color == clNone) {
    return 0xFFFFFFFF;
  }
  if (Color == clDefault) {
    return 0xFF000000;
  }
  return ColorToRGB(Color);
}

void CorrectMemoText(TCustomMemo* Memo) {
  std::string Text;
  for (char C : Memo->Text()) {
    // For example, "a_b", a line break and "c" become "a", a line break and "bc": old breaks
    // vanish without leaving a space. A second call would remove the breaks made by the first,
    // since no underscore is left to restore them.
    if (C == '_') {
      Text += "\r\n";
    } else if (C != '\r' && C != '\n') {
      Text += C;
    }
  }
  Memo->SetText(Text);
}

TSize GetStringSize(const std::string& S, TFont* Font, int& Ascent, int& Descent, int& Overhang) {
  const HDC DC = GetDC(0);
  // The previous object is kept because the font must be selected out again before the screen's
  // device context is released.
  const HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TSize Size;
  GetTextExtentPoint32(DC, S.c_str(), static_cast<int>(S.size()), &Size);
  TEXTMETRIC Tm;
  GetTextMetrics(DC, &Tm);
  SelectObject(DC, Old);
  ReleaseDC(0, DC);
  Ascent = Tm.tmAscent;
  Descent = Tm.tmDescent;
  Overhang = Tm.tmOverhang;
  // The overhang is the extra width that some synthesized fonts add to a string, so an extent of
  // 40 with an overhang of 1 gives 41.
  Size.cx += Overhang;
  return Size;
}

TSize GetSymbolSize(char Ch, TFont* Font, int& Ascent, int& Descent, int& Overhang) {
  return GetStringSize(std::string(1, Ch), Font, Ascent, Descent, Overhang);
}

int GetSymbolWidth(char Ch, TFont* Font) {
  int A = 0, D = 0, O = 0;
  return GetSymbolSize(Ch, Font, A, D, O).cx;
}

int GetSymbolHeight(char Ch, TFont* Font) {
  int A = 0, D = 0, O = 0;
  GetSymbolSize(Ch, Font, A, D, O);
  // Ascent plus descent is the line height of the font, so the result is the same for every
  // character.
  return A + D;
}

int GetWheelScrollLines() {
  // The preset 3 remains if the system call fails. The system's "one page at a time" setting is
  // the largest UINT and comes out as -1.
  UINT Lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  return static_cast<int>(Lines);
}

namespace {
// The platform's 16-byte variant record: the type code, three reserved words, then the value.
std::array<Byte, 16> OleBytes(const Variant& V) {
  // Starts as zeros so that the bytes no case writes are equal in both records.
  std::array<Byte, 16> B{};
  const Word Type = V.VType();
  std::memcpy(B.data(), &Type, 2);
  Byte* Value = B.data() + 8;
  // The full type word is stored above, but the flag bits are masked off here to choose how the
  // value is read.
  switch (Type & varTypeMask) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varError: {
      const Integer I = Type == varError ? V.AsError() : V.AsInteger();
      std::memcpy(Value, &I, 4);
      break;
    }
    case varBoolean: {
      // True is stored as -1, all bits set, as OLE does.
      const short B16 = V.AsBoolean() ? -1 : 0;
      std::memcpy(Value, &B16, 2);
      break;
    }
    case varSingle: {
      const float F = static_cast<float>(V.AsDouble());
      std::memcpy(Value, &F, 4);
      break;
    }
    case varDouble:
    case varDate: {
      const double D = V.AsDouble();
      std::memcpy(Value, &D, 8);
      break;
    }
    case varCurrency: {
      // Currency is a whole number of ten-thousandths: 1.5 is stored as 15000.
      const Int64 C = static_cast<Int64>(V.AsDouble() * 10000.0);
      std::memcpy(Value, &C, 8);
      break;
    }
    case varDispatch:
    case varUnknown: {
      // Interfaces compare by address, so two of them are equal only when they are the same
      // pointer.
      const std::uintptr_t P = reinterpret_cast<std::uintptr_t>(V.AsPointer());
      std::memcpy(Value, &P, sizeof P);
      break;
    }
    default: break;  // strings and the rest: their record holds no comparable value here
  }
  return B;
}
}  // namespace

int CompareVariants(const Variant& A, const Variant& B) {
  const auto X = OleBytes(A);
  const auto Y = OleBytes(B);
  // A string's record holds only where its text lies; two strings of one type compare by their text instead,
  // byte by byte as well, so that different texts never compare equal.
  const bool Texts = X == Y && (A.VType() == varString || A.VType() == varOleStr);
  // Both copies must outlive the loop below, because P and Q point into them.
  const std::string SA = Texts ? A.AsString() : std::string();
  const std::string SB = Texts ? B.AsString() : std::string();
  const auto* P = Texts ? reinterpret_cast<const Byte*>(SA.c_str()) : X.data();
  const auto* Q = Texts ? reinterpret_cast<const Byte*>(SB.c_str()) : Y.data();
  // Both texts end in a zero byte, so the shorter of two texts that agree so far comes first.
  const std::size_t N = Texts ? std::min(SA.size(), SB.size()) + 1 : X.size();
  for (std::size_t I = 0; I < N; ++I) {
    // The first differing byte decides, in memory order, so the sign is not a numeric order. On a
    // little-endian machine the integers 256 and 1 differ first at 0 against 1, giving -1. For the
    // texts "ab" and "abc" the closing zero meets 'c', giving -99.
    if (P[I] != Q[I]) {
      return static_cast<int>(P[I]) - static_cast<int>(Q[I]);
    }
  }
  return 0;
}

std::string DelphiTypeToString(TObject*, Integer VarType) { return Dorazori::ConvertDelphiTypeToString(VarType); }

void DCEnumAZShortCuts(TShortCut Modifier, const TShortCutProc& Proc, void* Data) {
  for (Word K = 'A'; K <= 'Z'; ++K) {
    // A shortcut is a key code in the low byte with modifier bits above it, so adding the two
    // works like combining them.
    Proc(static_cast<TShortCut>(Modifier + K), Data);
  }
}

// High is the last index and not the count: three codes need 2, and -1 enumerates nothing.
void DCEnumKeyCodes(const Word* Codes, int High, TShortCut Modifier, void* Data, const TShortCutProc& Proc) {
  for (int I = 0; I <= High; ++I) {
    Proc(static_cast<TShortCut>(Modifier + Codes[I]), Data);
  }
}

void DCEnumFShortCuts(TShortCut Modifier, const TShortCutProc& Proc, void* Data) {
  for (Word K = VK_F1; K <= VK_F12; ++K) {
    Proc(static_cast<TShortCut>(Modifier + K), Data);
  }
}

// Reports 108 shortcuts in a fixed order: 52 letters, 48 function keys and the 8 editing keys
// below.
void DCEnumShortCuts(const TShortCutProc& Proc, void* Data) {
  DCEnumAZShortCuts(scCtrl, Proc, Data);
  DCEnumAZShortCuts(static_cast<TShortCut>(scCtrl | scAlt), Proc, Data);
  DCEnumFShortCuts(0, Proc, Data);
  DCEnumFShortCuts(scCtrl, Proc, Data);
  DCEnumFShortCuts(scShift, Proc, Data);
  DCEnumFShortCuts(static_cast<TShortCut>(scShift | scCtrl), Proc, Data);
  static const TShortCut Others[] = {VK_INSERT,
                                     static_cast<TShortCut>(scShift | VK_INSERT),
                                     static_cast<TShortCut>(scCtrl | VK_INSERT),
                                     VK_DELETE,
                                     static_cast<TShortCut>(scShift | VK_DELETE),
                                     static_cast<TShortCut>(scCtrl | VK_DELETE),
                                     static_cast<TShortCut>(scAlt | VK_BACK),
                                     static_cast<TShortCut>(scShift | scAlt | VK_BACK)};
  for (TShortCut S : Others) {
    Proc(S, Data);
  }
}

void DCEnumShortCutNames(const std::function<void(const std::string& Name)>& Proc) {
  // The entry for "no shortcut" comes first, ahead of the enumerated ones.
  Proc(ShortCutToText(0));
  DCEnumShortCuts([&](TShortCut S, void*) { Proc(ShortCutToText(S)); }, nullptr);
}

bool AddIconFromResource(TCustomImageList* ImageList, const std::string& Name, HMODULE Module) {
  if (!ImageList || Name.empty()) {
    return false;
  }
  const HICON Icon = LoadIcon(static_cast<HINSTANCE>(Module), Name.c_str());
  if (!Icon) {
    return false;
  }
  TIcon Image;
  Image.SetHandle(Icon);  // released with the picture once the list has its copy
  ImageList->AddIcon(&Image);
  return true;
}

bool AddIconFromAnyResource(TCustomImageList* ImageList, const std::string& Name) {
  return AddIconFromResource(ImageList, Name, GetModuleHandle(nullptr));
}

int AddBitmapFromResource(TCustomImageList* ImageList, const std::string& Name, HMODULE Module) {
  // The resource is looked up first so that a missing one gives -1 instead of an error raised by
  // the load.
  if (!ImageList || Name.empty() || !FindResource(Module, Name.c_str(), RT_BITMAP)) {
    return -1;
  }
  TBitmap Bitmap;
  Bitmap.LoadFromResourceName(static_cast<HINSTANCE>(Module), Name);
  return ImageList->AddMasked(&Bitmap, Bitmap.TransparentColor());
}

void ImageListSaveToFile(TCustomImageList* ImageList, const std::string& FileName) {
  if (!ImageList) {
    return;
  }
  const int Count = ImageList->Count();
  TBitmap Bitmap;
  Bitmap.SetSize(ImageList->Width() * Count, ImageList->Height());
  Bitmap.Canvas()->Brush()->SetColor(clWhite);
  // Drawing leaves the transparent parts of an image untouched, so the background has to be filled
  // beforehand.
  Bitmap.Canvas()->FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  for (int I = 0; I < Count; ++I) {
    ImageList->Draw(Bitmap.Canvas(), I * ImageList->Width(), 0, I);
  }
  Bitmap.SaveToFile(FileName);
}

TListItem* MoveListItem(TListItem* Item, TListItem* Target, TNodeAttachMode AttachMode) {
  if (!Item || Item == Target) {
    return Item;
  }
  TListItems* Items = Item->Owner();
  // Inserting before deleting shifts the old item, which is why its index is read again at the
  // end. Moving item 3 in front of item 1 puts the copy at 1 and the old item at 4, and 4 is
  // deleted. With naInsert but no Target the item goes to the end.
  TListItem* Moved = AttachMode == naInsert && Target ? Items->Insert(Target->Index()) : Items->Add();
  Moved->SetCaption(Item->Caption());
  Moved->Data = Item->Data;
  Moved->SetImageIndex(Item->ImageIndex());
  Moved->SetOverlayIndex(Item->OverlayIndex());
  Moved->SetStateIndex(Item->StateIndex());
  Moved->SetSubItems(Item->SubItems());
  Moved->SetChecked(Item->Checked());
  Items->Delete(Item->Index());
  return Moved;
}

ITypeInfo* GetEventDispatchTypeInfo(TObject* Object) {
  (void)Object;
  return nullptr;
}

HMODULE GetClassRegisterPackage(TClass Class) { return Class ? GetModuleHandle(nullptr) : nullptr; }

}  // namespace Zodir
