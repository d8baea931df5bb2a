// Skins: colour sets, options, the default skin and the skin manager.
#include "toolbars/Tbskins.h"

#include "platform/win/Modules.h"
#include "platform/win/SystemParams.h"
#include "toolbars/Tb2dockable.h"
#include "toolbars/Tb2toolwindow.h"

#include <algorithm>

// Keeps the look of each skin and copies the look of one marked skin into the shared DefaultSkin.
// A setter stores its value, repeats the call on DefaultSkin if the skin carries FIsDefaultSkin,
// and in several cases then repaints the registered windows and calls the change handlers.
// Choosing a skin type also sets options, shadow style and, unless the colours are custom, a
// colour set, which is filled from system colours and then resolved to RGB. The manager lists the
// skins and holds a saved state that returns to DefaultSkin when the last skin leaves or the
// marked one gives up its flag.
Z_IMPLEMENT_CLASS(ESkinError, Exception)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBColors, TPersistent, TTBColors::Publish)
Z_IMPLEMENT_CLASS(TTBBaseSkin, TComponent)
Z_IMPLEMENT_CLASS_PUBLISHED(TTBSkin, TTBBaseSkin, TTBSkin::Publish)

namespace {

// Property index of each TTBSkinColor.
constexpr int ColorIndex[] = {1, 2, 3, 4, 9, 5, 19, 12, 13, 14, 15, 16, 17, 18, 10, 11, 8, 6, 7, 20, 21, 22, 23, 24,
                              25, 26, 27, 28};

// Stays loaded once found, because IsThemeActiveFunc points into it.
HMODULE ThemeDLL = 0;
bool ThemeLookedUp = false;
using TIsThemeActive = BOOL (*)();
TIsThemeActive IsThemeActiveFunc = nullptr;

// Adds bold to whatever styles the font has. If the metrics cannot be read, the font keeps its
// present face and still turns bold.
void SystemCaptionFont(TFont* Font) {
  NONCLIENTMETRICS M;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &M, 0)) {
    Font->SetHandle(CreateFontIndirect(&M.lfSmCaptionFont));
  }
  Font->SetStyle(Font->Style() + TFontStyles{fsBold});
}

}  // namespace

void InitializeThemeSupport() {
  if (ThemeLookedUp) {
    return;
  }
  // Set before the load is tried, so a failed lookup is not repeated: IsThemeActiveFunc then stays
  // null and ThemesAvailable answers false.
  ThemeLookedUp = true;
  ThemeDLL = LoadLibrary("UxTheme.dll");
  if (ThemeDLL) {
    IsThemeActiveFunc = reinterpret_cast<TIsThemeActive>(GetProcAddress(ThemeDLL, "IsThemeActive"));
  }
}

bool ThemesAvailable() {
  InitializeThemeSupport();
  // The pointer is tested before it is called. The theme state is asked for on each call, not
  // remembered, so the answer can change while the program runs.
  return IsWindowsXP() && IsThemeActiveFunc && IsThemeActiveFunc();
}

// ---- Colours ----------------------------------------------------------------------------------------------------

TColor TTBColors::GetColor(int Index) const { return Index >= 1 && Index <= 28 ? FColors[Index] : clNone; }

// Silently ignores the call unless the owning skin uses tbcCustom. Both arrays are written
// together, since painters read FRGB through RGBColor while the property getters read FColors.
void TTBColors::SetColor(int Index, TColor Value) {
  if (Index < 1 || Index > 28 || !FSkin || FSkin->FColorSet != tbcCustom) {
    return;
  }
  FColors[Index] = Value;
  FRGB[Index] = ColorToRGB(Value);
  if (FSkin->FIsDefaultSkin && FSkin != DefaultSkin.Get()) {
    // The nested call makes the same checks again, so DefaultSkin takes the colour only if its own
    // colour set is custom too.
    DefaultSkin->Colors()->SetColor(Index, Value);
  }
  FSkin->RepaintRegisteredClasses();
}

void TTBColors::Publish(TMetaClass& Meta) {
  TPublisher<TTBColors> P(Meta);
// Builds the property name, getter and setter from one word: tcFace gives "tcFace",
// &TTBColors::tcFace and &TTBColors::SettcFace.
#define TB_PUBLISH(Name) P.Property(#Name, &TTBColors::Name, &TTBColors::Set##Name)
  TB_PUBLISH(tcFace);
  TB_PUBLISH(tcPopup);
  TB_PUBLISH(tcBorder);
  TB_PUBLISH(tcToolbar);
  TB_PUBLISH(tcImageList);
  TB_PUBLISH(tcDockBorderIn);
  TB_PUBLISH(tcDockBorderOut);
  TB_PUBLISH(tcDockBorderTitle);
  TB_PUBLISH(tcDragHandle);
  TB_PUBLISH(tcChecked);
  TB_PUBLISH(tcCheckedOver);
  TB_PUBLISH(tcSelBar);
  TB_PUBLISH(tcSelBarBorder);
  TB_PUBLISH(tcSelItem);
  TB_PUBLISH(tcSelItemBorder);
  TB_PUBLISH(tcSelPushed);
  TB_PUBLISH(tcSelPushedBorder);
  TB_PUBLISH(tcSeparator);
  TB_PUBLISH(tcImgListShadow);
  TB_PUBLISH(tcGradStart);
  TB_PUBLISH(tcGradEnd);
  TB_PUBLISH(tcPopupGradStart);
  TB_PUBLISH(tcPopupGradEnd);
  TB_PUBLISH(tcImgGradStart);
  TB_PUBLISH(tcImgGradEnd);
  TB_PUBLISH(tcText);
  TB_PUBLISH(tcHighlightText);
  TB_PUBLISH(tcCaptionText);
#undef TB_PUBLISH
}

// ---- Skin -------------------------------------------------------------------------------------------------------

TTBBaseSkin::TTBBaseSkin(TComponent* AOwner)
    : TComponent(AOwner),
      FColors(std::make_unique<TTBColors>(this)),
      FParentFontObj(std::make_unique<TFont>()),
      FCaptionFont(std::make_unique<TFont>()) {
  SystemCaptionFont(FParentFontObj.get());
  // FParentFont starts as true, so the caption font has to start as a copy of the parent font.
  FCaptionFont->Assign(FParentFontObj.get());
  // Matches the initial values of FSkinType and FColorSet, so a new skin has usable colours
  // without any setter call.
  OfficeXPColorSet();
}

TTBBaseSkin::~TTBBaseSkin() = default;

// Adding a handler that is already listed does nothing, so one UnregisterChanges call is enough to
// remove it.
void TTBBaseSkin::RegisterChanges(const TTBNotifyMethod& Proc) {
  for (const TTBNotifyMethod& M : FChangeHandlers) {
    if (MethodsEqual(M, Proc)) {
      return;
    }
  }
  FChangeHandlers.push_back(Proc);
}

void TTBBaseSkin::UnregisterChanges(const TTBNotifyMethod& Proc) {
  auto It = std::find_if(FChangeHandlers.begin(), FChangeHandlers.end(),
                         [&](const TTBNotifyMethod& M) { return MethodsEqual(M, Proc); });
  if (It != FChangeHandlers.end()) {
    FChangeHandlers.erase(It);
  }
}

void TTBBaseSkin::Changed() {
  // Walks a copy, so a handler may register or unregister without upsetting the loop. A handler
  // removed during the pass is still called if its turn had not yet come.
  for (const TTBNotifyMethod& M : std::vector<TTBNotifyMethod>(FChangeHandlers)) {
    M.Fn(this);
  }
}

void TTBBaseSkin::AssignColorsToRGB() {
  // The screen shows every 24-bit colour, so the nearest colour is the colour itself.
  for (int I = 1; I <= 28; ++I) {
    // FColors may hold symbolic system colours such as clBtnFace. FRGB holds what they stood for
    // at this moment, so a later change of the system colours shows only after the set is
    // calculated again.
    FColors->FRGB[I] = ColorToRGB(FColors->FColors[I]);
  }
}

// The enum order differs from the property order, so the value goes through ColorIndex:
// cDragHandle is 4, ColorIndex[4] is 9, and FRGB[9] belongs to tcDragHandle.
COLORREF TTBBaseSkin::RGBColor(TTBSkinColor Color) const {
  const int I = static_cast<int>(Color);
  if (I < 0 || I >= static_cast<int>(std::size(ColorIndex))) {
    return RGB(255, 255, 255);
  }
  return FColors->FRGB[ColorIndex[I]];
}

// With tbcCustom neither branch runs, so colours set by hand survive.
void TTBBaseSkin::CalculateColorSet() {
  if (FColorSet == tbcOfficeXP) {
    OfficeXPColorSet();
  } else if (FColorSet == tbcWindowsXP) {
    WindowsXPColorSet();
  }
}

void TTBBaseSkin::OfficeXPColorSet() {
  TColor* C = FColors->FColors;
  C[1] = clBtnFace;
  // The amount is the share of the second colour. With a window channel of 255 and a face channel
  // of 240, 0.85 * 255 + 0.15 * 240 = 252.75, which rounds to 253.
  C[2] = BlendColors(clWindow, clBtnFace, 0.15);
  C[3] = BlendColors(clBtnShadow, clBlack, 0.2);
  C[4] = BlendColors(clBtnFace, clWindow, 0.16);
  C[5] = BlendColors(clBtnFace, clWindow, 0.16);
  C[6] = BlendColors(clBtnShadow, clBlack, 0.15);
  C[7] = BlendColors(clBtnShadow, clBlack, 0.15);
  C[8] = clBtnShadow;
  C[9] = BlendColors(clBtnShadow, clWindow, 0.231);
  C[12] = BlendColors(clHighlight, clWindow, 0.7);
  C[13] = clHighlight;
  C[14] = BlendColors(clHighlight, clWindow, 0.7);
  C[15] = clHighlight;
  C[16] = BlendColors(clHighlight, clWindow, 0.601);
  C[17] = clHighlight;
  // Entries 10 and 11 are built from entry 16 and must follow it. In the same way 20 and 21 need
  // entry 14, and 22 to 25 need entry 5.
  C[10] = BlendColors(C[16], BlendColors(clBtnFace, clWindow, 0.44), 0.794);
  C[11] = C[16];
  C[18] = ColorLighter(clBtnShadow, 15);
  C[19] = BlendColors(clHighlight, clBtnShadow, 0.701);
  C[20] = ColorLighter(C[14], 70);
  C[21] = C[14];
  C[22] = C[5];
  C[23] = ColorLighter(C[5], 70);
  C[24] = C[5];
  // ColorDarker subtracts a fixed amount from each channel, while ColorLighter moves a percentage
  // of the way to white. Here a channel of 240 becomes 190, and one below 50 stops at 0.
  C[25] = ColorDarker(C[5], 50);
  C[26] = clWindowText;
  C[27] = clWindowText;
  C[28] = clHighlightText;
  AssignColorsToRGB();
}

void TTBBaseSkin::WindowsXPColorSet() {
  TColor* C = FColors->FColors;
  C[1] = clMenu;
  C[2] = clWindow;
  C[3] = clBtnShadow;
  C[4] = clBtnFace;
  C[5] = clMenu;
  C[6] = clWindow;
  C[7] = clBlack;
  C[8] = clWindow;
  C[9] = clBtnShadow;
  C[12] = clWindow;
  C[13] = clBtnShadow;
  C[14] = ColorLighter(clHighlight, 13);
  C[15] = clHighlight;
  // Entry 14 has to be set first; entries 11, 17 and 20 to 25 also derive from it, directly or
  // through entry 16.
  C[16] = ColorDarker(C[14], 20);
  C[17] = C[14];
  C[10] = C[12];
  C[11] = C[16];
  C[18] = C[3];
  C[19] = clBtnShadow;
  C[20] = ColorLighter(C[14], 70);
  C[21] = C[14];
  C[22] = ColorLighter(C[14], 40);
  // 100 percent lighter gives 255 in each channel, so this entry and entry 25 come out white
  // whatever the highlight colour is.
  C[23] = ColorLighter(C[14], 100);
  C[24] = ColorLighter(C[14], 50);
  C[25] = ColorLighter(C[14], 100);
  C[26] = clWindowText;
  C[27] = clHighlightText;
  C[28] = clWindowText;
  AssignColorsToRGB();
}

void TTBBaseSkin::SetTBSkin(TTBSkins Value) {
  if (Value == FSkinType) {
    return;
  }
  // DefaultSkin is handed the type that was asked for and makes the theme check itself. Without
  // themes, a request for tbsNativeXP leaves tbsWindowsXP in FSkinType, so asking again is not
  // caught by the early return.
  const TTBSkins Requested = Value;
  if (Value == tbsNativeXP && !ThemesAvailable()) {
    Value = tbsWindowsXP;
  }
  FSkinType = Value;
  // One global shared by all skins: the last skin to change its type decides the size, 11 for
  // Office XP and 12 otherwise.
  tbChevronSize = 12;
  if (Value == tbsOfficeXP) {
    FOptions.Exclude(tboPopupOverlap);
    FOptions.Include(tboShadow);
    FOptions.Include(tboBlendedImages);
    FShadowStyle = sOfficeXP;
    tbChevronSize = 11;
    // Custom colours outlive a change of type; otherwise the colour set follows the type.
    if (FColorSet != tbcCustom) {
      FColorSet = tbcOfficeXP;
      CalculateColorSet();
    }
  } else if (Value == tbsWindowsXP || Value == tbsNativeXP) {
    FOptions.Exclude(tboBlendedImages);
    FOptions.Include(tboPopupOverlap);
    FOptions.Include(tboShadow);
    FShadowStyle = sWindowsXP;
    if (FColorSet != tbcCustom) {
      FColorSet = tbcWindowsXP;
      CalculateColorSet();
    }
  }
  // DefaultSkin runs this same method, and the comparison with itself stops the call from
  // recursing. The other setters that pass values on rely on the same test.
  if (FIsDefaultSkin && this != DefaultSkin.Get()) {
    DefaultSkin->SetTBSkin(Requested);
  }
  RepaintRegisteredClasses();
}

void TTBBaseSkin::SetTBColorSet(TTBColorSets Value) {
  // A disabled skin ignores the request and keeps the colour set it has.
  if (FSkinType == tbsDisabled || Value == FColorSet) {
    return;
  }
  FColorSet = Value;
  // Switching to custom keeps the present colours as a starting point, and from then on SetColor
  // accepts changes.
  if (Value != tbcCustom) {
    CalculateColorSet();
  }
  if (FIsDefaultSkin && this != DefaultSkin.Get()) {
    DefaultSkin->SetTBColorSet(Value);
  }
  RepaintRegisteredClasses();
}

void TTBBaseSkin::SetColors(TTBColors* Value) {
  if (Value && Value != FColors.get()) {
    for (int I = 1; I <= 28; ++I) {
      // Goes through SetColor, so nothing is copied unless this skin's set is custom, and each
      // accepted colour causes a repaint of its own.
      FColors->SetColor(I, Value->GetColor(I));
    }
  }
}

void TTBBaseSkin::SetOptions(TTBOptions Value) {
  if (Value != FOptions) {
    FOptions = Value;
    if (FIsDefaultSkin && this != DefaultSkin.Get()) {
      DefaultSkin->SetOptions(Value);
    }
    RepaintRegisteredClasses();
  }
}

// The setters made from this macro store the value and pass it on, but unlike SetOptions they
// neither repaint the registered windows nor call the change handlers.
#define TB_PASS_ON(Setter, Field)                                                                              \
  void TTBBaseSkin::Setter(decltype(Field) Value) {                                                           \
    if (Value != Field) {                                                                                      \
      Field = Value;                                                                                           \
      if (FIsDefaultSkin && this != DefaultSkin.Get()) {                                                       \
        DefaultSkin->Setter(Value);                                                                            \
      }                                                                                                        \
    }                                                                                                          \
  }
TB_PASS_ON(SetGradient, FGradient)
TB_PASS_ON(SetPopupStyle, FPopupStyle)
TB_PASS_ON(SetImgBackStyle, FImgBackStyle)
TB_PASS_ON(SetShadowStyle, FShadowStyle)
#undef TB_PASS_ON

void TTBBaseSkin::SetCaptionFont(TFont* Value) {
  if (Value && Value != FCaptionFont.get()) {
    FCaptionFont->Assign(Value);
    // A font given explicitly ends the link to the parent font, which also makes
    // IsCaptionFontStored return true.
    FParentFont = false;
    if (FIsDefaultSkin && this != DefaultSkin.Get()) {
      DefaultSkin->SetCaptionFont(Value);
    }
    RepaintRegisteredClasses();
  }
}

void TTBBaseSkin::SetParentFont(bool Value) {
  if (Value == FParentFont) {
    return;
  }
  FParentFont = Value;
  if (Value) {
    FCaptionFont->Assign(FParentFontObj.get());
  }
  if (FIsDefaultSkin && this != DefaultSkin.Get()) {
    DefaultSkin->SetParentFont(Value);
    DefaultSkin->SetCaptionFont(FParentFontObj.get());
  }
  RepaintRegisteredClasses();
}

// Setting the flag needs a skin the manager already lists, or SetSkinAsDefault throws ESkinError.
// Clearing it puts the saved state back into DefaultSkin.
void TTBBaseSkin::SetIsDefaultSkin(bool Value) {
  if (Value != FIsDefaultSkin) {
    FIsDefaultSkin = Value;
    TBSkinManager->SetSkinAsDefault(Value ? this : nullptr);
    RepaintRegisteredClasses();
  }
}

int TTBBaseSkin::GetPopupNCSize() const {
  switch (FSkinType) {
    case tbsWindowsXP: return FPopupStyle != tbpsDefault || FImgBackStyle != tbimsDefault ? 1 : 3;
    case tbsOfficeXP: return 2;
    default: return 3;
  }
}

// The list holds plain pointers and does not own the windows, so a window has to unregister before
// it is freed.
void TTBBaseSkin::RegisterDockable(TWinControl* Window) {
  if (std::find(FRegistered.begin(), FRegistered.end(), Window) == FRegistered.end()) {
    FRegistered.push_back(Window);
  }
}

bool TTBBaseSkin::UnregisterDockable(TWinControl* Window) {
  auto It = std::find(FRegistered.begin(), FRegistered.end(), Window);
  if (It == FRegistered.end()) {
    // An unknown window gives true when the list is empty and false when other windows are
    // registered.
    return FRegistered.empty();
  }
  FRegistered.erase(It);
  return true;
}

void TTBBaseSkin::RepaintRegisteredClasses() {
  // The zero position and size passed with these flags are ignored; SWP_FRAMECHANGED is what makes
  // the window work out its frame again.
  const UINT InPlace = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  // Works on a copy, as resizing a window can run code that registers or unregisters windows.
  for (TWinControl* W : std::vector<TWinControl*>(FRegistered)) {
    if (!W->HandleAllocated() || !W->Showing()) {
      continue;
    }
    auto* Dockable = dynamic_cast<TTBCustomDockableWindow*>(W);
    if (Dockable && Dockable->Docked()) {
      // A docked window keeps its place in the row: only its frame is drawn again.
      SetWindowPos(W->Handle(), 0, 0, 0, 0, 0, InPlace);
    } else {
      // A new layout for the new look, without showing the step between, then the frame drawn again in place.
      SendMessage(W->Handle(), WM_SETREDRAW, FALSE, 0);
      const int H = W->Height();
      // Two real size changes force the layout to run, and the height ends where it began: 100
      // goes to 99 and back to 100.
      W->SetHeight(H - 1);
      W->SetHeight(H);
      SendMessage(W->Handle(), WM_SETREDRAW, TRUE, 0);
      if (!dynamic_cast<TTBToolWindow*>(W)) {
        SetWindowPos(W->Handle(), 0, 0, 0, 0, 0, InPlace);
      }
    }
    // Turning WM_SETREDRAW back on does not paint by itself, so the whole client area is marked
    // for painting here.
    InvalidateRect(W->Handle(), nullptr, TRUE);
  }
  // Runs after the windows are up to date, and also when none are registered.
  Changed();
}

void TTBBaseSkin::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TTBBaseSkin*>(Source);
  if (!S) {
    TComponent::Assign(Source);
    return;
  }
  for (int I : {1, 2, 3, 9, 10, 11, 6, 7, 8, 12, 13, 14, 15, 16, 17, 5, 19}) {
    FColors->SetColor(I, S->FColors->GetColor(I));
  }
  SetTBColorSet(S->FColorSet);
  SetGradient(S->FGradient);
  SetOptions(S->FOptions);
  SetShadowStyle(S->FShadowStyle);
  // Comes after SetOptions and SetShadowStyle, so if the type changes, its adjustments win.
  // Copying an Office XP skin with no options onto a disabled one ends with tboShadow and
  // tboBlendedImages set.
  SetTBSkin(S->FSkinType);
  SetTag(S->Tag());
}

TTBSkin::TTBSkin(TComponent* AOwner) : TTBBaseSkin(AOwner) { TBSkinManager->AddSkin(this); }

TTBSkin::~TTBSkin() {
  TTBSkinManager* Manager = TBSkinManager;
  // RemoveSkin throws for a skin that is not listed, so the list is searched first. After
  // BeforeDestruction has run, nothing is found and the loop does nothing.
  for (int I = 0; I < Manager->Count(); ++I) {
    if (Manager->Skins(I) == this) {
      SetTBSkin(tbsDisabled);
      Manager->RemoveSkin(this);
      break;
    }
  }
}

void TTBSkin::BeforeDestruction() {
  // Done while the skin is still listed and flagged, so a default skin passes the disabled look on
  // to DefaultSkin before it leaves the manager.
  SetTBSkin(tbsDisabled);
  TTBBaseSkin::BeforeDestruction();
  TBSkinManager->RemoveSkin(this);
}

void TTBSkin::Publish(TMetaClass& Meta) {
  TPublisher<TTBSkin> P(Meta);
  P.Property("ColorSet", &TTBSkin::ColorSet, &TTBSkin::SetTBColorSet).Default(tbcOfficeXP);
  // The font counts as stored only while ParentFont is false; otherwise it is a copy of the parent
  // font.
  P.Property("CaptionFont", &TTBSkin::CaptionFont, &TTBSkin::SetCaptionFont).Stored(&TTBSkin::IsCaptionFontStored);
  P.Property("Colors", &TTBSkin::Colors, &TTBSkin::SetColors);
  P.Property("Gradient", &TTBSkin::Gradient, &TTBSkin::SetGradient).Default(tbgTopBottom);
  P.Property("ImgBackStyle", &TTBSkin::ImgBackStyle, &TTBSkin::SetImgBackStyle).Default(tbimsDefault);
  P.Property("IsDefaultSkin", &TTBSkin::IsDefaultSkin, &TTBSkin::SetIsDefaultSkin).Default(false);
  P.Property("Options", &TTBSkin::Options, &TTBSkin::SetOptions).Default(TTBOptions{tboShadow});
  P.Property("ParentFont", &TTBSkin::ParentFont, &TTBSkin::SetParentFont).Default(true);
  P.Property("PopupStyle", &TTBSkin::PopupStyle, &TTBSkin::SetPopupStyle).Default(tbpsDefault);
  P.Property("ShadowStyle", &TTBSkin::ShadowStyle, &TTBSkin::SetShadowStyle).Default(sOfficeXP);
  P.Property("SkinType", &TTBSkin::SkinType, &TTBSkin::SetTBSkin).Default(tbsOfficeXP);
  // SetVersion discards its argument, so a value read in for this property has no effect.
  P.Property("Version", &TTBSkin::Version, &TTBSkin::SetVersion);
}

// ---- Default skin and manager -----------------------------------------------------------------------------------

TTBBaseSkin* TDefaultSkinRef::Get() {
  // Created on first use and not deleted, so it can still be used by skins that are destroyed
  // while the process exits.
  static TTBBaseSkin* Skin = [] {
    auto* S = new TTBBaseSkin(nullptr);
    // FIsDefaultSkin must be false here. The setter then skips its DefaultSkin.Get() test, which
    // would otherwise re-enter this static while it is still being initialised.
    S->SetTBSkin(tbsDisabled);
    S->FOptions.Clear();
    return S;
  }();
  return Skin;
}

TTBSkinManager* TSkinManagerRef::Get() {
  // The TTBSkin constructor calls this, so the manager is complete before any static skin is, and
  // is therefore destroyed after it.
  static TTBSkinManager Manager;
  return &Manager;
}

TTBSkinManager::TTBSkinManager() : FSaved(std::make_unique<TTBBaseSkin>(nullptr)) {
  FSaved->SetTBSkin(tbsDisabled);
  FSaved->FOptions.Clear();
  TTBBaseSkin* D = DefaultSkin;
  // Fields are copied directly because SetTBColorSet refuses changes on a disabled skin. The copy
  // records DefaultSkin as it stands when the manager is first used.
  FSaved->FColorSet = D->FColorSet;
  FSaved->FOptions = D->FOptions;
  FSaved->FGradient = D->FGradient;
  FSaved->FShadowStyle = D->FShadowStyle;
}

TTBSkinManager::~TTBSkinManager() = default;

// Returns the skin's position, and the existing one if it was already added. Positions move down
// when an earlier skin is removed.
int TTBSkinManager::AddSkin(TTBBaseSkin* Skin) {
  auto It = std::find(FSkins.begin(), FSkins.end(), Skin);
  if (It != FSkins.end()) {
    return static_cast<int>(It - FSkins.begin());
  }
  FSkins.push_back(Skin);
  if (FSkins.size() == 1) {
    // When called from the TTBSkin constructor, the skin still has its initial values. Once the
    // flag below is set, its later property changes reach DefaultSkin through the setters.
    DefaultSkin->Assign(Skin);
    Skin->FIsDefaultSkin = true;
  }
  return static_cast<int>(FSkins.size()) - 1;
}

void TTBSkinManager::RemoveSkin(TTBBaseSkin* Skin) {
  auto It = std::find(FSkins.begin(), FSkins.end(), Skin);
  if (It == FSkins.end()) {
    throw ESkinError("The skin cannot be removed because it's not part of the SkinManager");
  }
  FSkins.erase(It);
  // The flag moves to the first remaining skin only if the removed one carried it. Removing the
  // last skin restores the saved state whether it was flagged or not.
  if (Skin->FIsDefaultSkin && !FSkins.empty()) {
    FSkins.front()->FIsDefaultSkin = true;
  } else if (FSkins.empty()) {
    DefaultSkin->Assign(FSaved.get());
  }
}

void TTBSkinManager::SetSkinAsDefault(TTBBaseSkin* Skin) {
  if (!Skin) {
    DefaultSkin->Assign(FSaved.get());
    return;
  }
  if (std::find(FSkins.begin(), FSkins.end(), Skin) == FSkins.end()) {
    throw ESkinError("This skin has not been added to the SkinManager.");
  }
  for (TTBBaseSkin* S : FSkins) {
    if (S != Skin) {
      // Writes the field directly: SetIsDefaultSkin(false) would call back here with null and
      // reset DefaultSkin to the saved state.
      S->FIsDefaultSkin = false;
    }
  }
  Skin->FIsDefaultSkin = true;
  DefaultSkin->Assign(Skin);
}
