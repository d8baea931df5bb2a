// The suite's small stateless helpers.
#include "suitebase/Smallhelpers.h"

#include "platform/controls/Forms.h"
#include "platform/win/Colors.h"
#include "platform/win/ScrollBars.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Desktop.h"
#include "platform/win/Shell.h"
#include "suitebase/Pathdialog.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Dccommon {

// Wraps window-system and component-library calls in free functions for font metrics, scroll bars,
// borders, brushes, menus, tabs, hot strings, dropped files and image lists. The font functions
// borrow a screen context through TMeasure, which gives it back when the measure ends. Hot-string
// tests run from the built-in web and mail forms to OnHotString, which an application may set.
// Otherwise the work is done on the object or string the caller passes in.
std::bitset<256> HotCharSet;
std::function<bool(const std::string& S)> OnHotString;

namespace {

// A screen context with the font selected for the time of a measure.
class TMeasure {
public:
  explicit TMeasure(TFont* Font) : FDC(GetDC(0)), FOld(SelectObject(FDC, Font->Handle())) {}
  ~TMeasure() {
    // The old font goes back first, since a context should not be released with the caller's font
    // still selected.
    SelectObject(FDC, FOld);
    ReleaseDC(0, FDC);
  }
  TMeasure(const TMeasure&) = delete;
  TMeasure& operator=(const TMeasure&) = delete;
  HDC DC() const { return FDC; }
  int Height(const char* Text) const {
    TSize S;
    GetTextExtentPoint32(FDC, Text, static_cast<int>(std::strlen(Text)), &S);
    return S.cy;
  }

private:
  // Must stay declared before FOld, whose initializer uses it: members are set up in declaration
  // order.
  HDC FDC;
  HGDIOBJ FOld;
};

bool StartsWithText(const std::string& S, const char* Prefix) {
  const std::size_t N = std::strlen(Prefix);
  return S.size() >= N && AnsiCompareText(S.substr(0, N), Prefix) == 0;
}

bool IsWordChar(char C) {
  // isalnum is undefined for negative values, and a char above 127 can be negative without this
  // cast.
  const auto U = static_cast<unsigned char>(C);
  return std::isalnum(U) || C == '_';
}

}  // namespace

void GetFontMetrics(TFont* Font, TEXTMETRIC& Metrics) {
  TMeasure M(Font);
  GetTextMetrics(M.DC(), &Metrics);
}

int GetMaxFontWidth(TFont* Font) {
  TEXTMETRIC T;
  GetFontMetrics(Font, T);
  return T.tmMaxCharWidth;
}

int GetAveFontWidth(TFont* Font) {
  TEXTMETRIC T;
  GetFontMetrics(Font, T);
  return T.tmAveCharWidth;
}

int GetMaxFontHeight(TFont* Font) { return TMeasure(Font).Height("Wg"); }
int GetMinFontHeight(TFont* Font) { return TMeasure(Font).Height("x"); }

bool IsFontMonoSpaced(TFont* Font) {
  TEXTMETRIC T;
  GetFontMetrics(Font, T);
  // The flag's name reads backwards: Windows sets TMPF_FIXED_PITCH for a variable-pitch font, so a
  // clear bit means monospaced.
  return (T.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
}

int GetScrollPosEx(HWND Wnd, int Bar) {
  SCROLLINFO Info;
  Info.fMask = SIF_TRACKPOS;
  GetScrollInfo(Wnd, Bar, &Info);
  return Info.nTrackPos;
}

void _SetScrollPos(HWND Wnd, int Bar, int Pos) {
  if (GetScrollPos(Wnd, Bar) != Pos) {
    SetScrollPos(Wnd, Bar, Pos, TRUE);
  }
}

void _SetScrollSize(HWND Wnd, int Bar, int Min, int Page, int Max) {
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE;
  Info.nMin = Min;
  Info.nMax = Max;
  Info.nPage = static_cast<UINT>(Page);
  SetScrollInfo(Wnd, Bar, &Info, TRUE);
}

void UpdateParamsWithBorderStyle(TCreateParams& Params, TBorderStyle BorderStyle, bool Ctl3D) {
  if (BorderStyle != bsSingle) {
    return;
  }
  if (Ctl3D) {
    // The plain border goes, or the control would have it together with the client edge.
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.Style |= WS_BORDER;
  }
}

void CreateBrushPatternEx(TBitmap* Bitmap, TColor Color1, TColor Color2) {
  Bitmap->SetSize(8, 8);
  TCanvas* C = Bitmap->Canvas();
  C->Brush()->SetColor(Color1);
  C->FillRect(TRect{0, 0, 8, 8});
  for (int Y = 0; Y < 8; ++Y) {
    for (int X = 0; X < 8; ++X) {
      // (0,0) and (1,1) get Color2 while (1,0) keeps Color1. As 8 is even, the pattern runs on
      // unbroken when the bitmap is tiled.
      if ((Y % 2) == (X % 2)) {
        C->SetPixels(X, Y, Color2);
      }
    }
  }
}

void CreateBrushPattern(TBitmap* Bitmap) { CreateBrushPatternEx(Bitmap, clBtnFace, clBtnHighlight); }

void RemoveExtraMenuSeparators(TMenuItem* Item) {
  if (!Item) {
    return;
  }
  // The item is fetched before Delete, because its index no longer leads to it afterwards; then it
  // is freed here.
  auto Free = [&](int Index) {
    TMenuItem* Sub = Item->Items(Index);
    Item->Delete(Index);
    delete Sub;
  };
  // Of each run of separators only the last stays; then none may lead or trail.
  for (int I = Item->Count() - 2; I >= 0; --I) {
    // Going from the end keeps the lower indices valid after a removal. With - for a separator, "-
    // A - - B -" first becomes "- A - B -", and the two loops below leave "A - B".
    if (Item->Items(I)->IsLine() && Item->Items(I + 1)->IsLine()) {
      Free(I);
    }
  }
  while (Item->Count() > 0 && Item->Items(0)->IsLine()) {
    Free(0);
  }
  while (Item->Count() > 0 && Item->Items(Item->Count() - 1)->IsLine()) {
    Free(Item->Count() - 1);
  }
}

void ClearMenuSubItems(TMenuItem* Item, bool Disable) {
  if (!Item) {
    return;
  }
  while (Item->Count() > 0) {
    TMenuItem* Sub = Item->Items(Item->Count() - 1);
    Item->Delete(Item->Count() - 1);
    delete Sub;
  }
  Item->SetEnabled(!Disable);
}

void ChangeTab(TTabControl* TabControl, bool Forward) {
  const int Count = TabControl ? TabControl->Tabs()->Count() : 0;
  if (Count == 0) {
    return;
  }
  const int I = TabControl->TabIndex();
  // With 3 tabs, forward goes from 2 to 0 and back goes from 0 to 2. With no tab selected (-1),
  // forward gives 0 and back gives the last.
  TabControl->SetTabIndex(Forward ? (I + 1) % Count : (I <= 0 ? Count - 1 : I - 1));
}

void AddNewTab(TTabControl* TabControl, const std::string& Caption) {
  TStrings* Tabs = TabControl->Tabs();
  for (int I = 0; I < Tabs->Count(); ++I) {
    if (TextSameText(Tabs->Strings(I), Caption, TTextEncoding::Detect)) {
      TabControl->SetTabIndex(I);
      return;
    }
  }
  TabControl->SetTabIndex(Tabs->Add(Caption));
}

bool IsWWWString(const std::string& S) {
  if (S.empty()) {
    return false;
  }
  for (const char* Prefix : {"WWW.", "HTTP://", "GOPHER://", "FTP://"}) {
    if (StartsWithText(S, Prefix)) {
      return true;
    }
  }
  return false;
}

bool IsEmailString(const std::string& S) {
  if (StartsWithText(S, "MAILTO:")) {
    return true;
  }
  const std::size_t At = S.find('@');
  if (At == std::string::npos || S.find('@', At + 1) != std::string::npos || At + 1 >= S.size()) {
    return false;
  }
  return S.find('.', At + 1) != std::string::npos && IsWordChar(S[At + 1]);
}

bool IsStringHot(const std::string& S) {
  if (IsWWWString(S) || IsEmailString(S)) {
    return true;
  }
  return OnHotString ? OnHotString(S) : false;
}

// A null verb asks for the default action of the address. ShellExecute reports failure by a value
// of 32 or less.
HINSTANCE JumpToURL(const std::string& URL) { return ShellExecute(0, nullptr, URL.c_str(), nullptr, nullptr, SW_SHOW); }
HINSTANCE WriteToUs() { return JumpToURL("mailto: support@nimbra.example"); }
HINSTANCE HomePage() { return JumpToURL("http://www.nimbra.example"); }

void DropFiles(bool Directories, bool Multiple, const std::string& Separator, std::string& S, TMessage& Message) {
  S.clear();
  const auto Drop = static_cast<HDROP>(Message.WParam);
  const UINT Count = DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT I = 0; I < Count && (Multiple || I == 0); ++I) {
    // Each name is read whole, however long.
    std::string Name(DragQueryFile(Drop, I, nullptr, 0), '\0');
    // The sizing call above counts without the terminating null, so one more is allowed here; that
    // null lands on the string's own terminator.
    DragQueryFile(Drop, I, Name.data(), static_cast<UINT>(Name.size() + 1));
    if (Directories && FileExists(Name) && !DirectoryExists(Name)) {
      Name = ExtractFilePath(Name);
    }
    if (I > 0) {
      S += Separator;
    }
    S += Name;
  }
  Message.Result = 0;
  // This frees the drop's memory, so it has to follow the last DragQueryFile.
  DragFinish(Drop);
}

bool QueryDirectory(const std::string& Title, std::string& Dir) {
  return Dcapi::QueryDir(Title, Dir, Application->Handle());
}

void SafeRegisterActions(const std::string& CategoryName, const std::vector<TClass>& ActionClasses, TClass Resource) {
  if (RegisterActionsProc != nullptr) {
    RegisterActionsProc(CategoryName, ActionClasses, Resource);
  }
}

void CorrectBitmap(TBitmap* Bitmap) {
  if (!Bitmap) {
    return;
  }
  TBitmap Plain;
  Plain.SetSize(Bitmap->Width(), Bitmap->Height());
  Plain.Canvas()->Draw(0, 0, Bitmap);
  Bitmap->Assign(&Plain);
}

void ChangeImageList(TCustomImageList* ImageList, TBitmap* Bitmap, TColor TransparentColor, int Index) {
  if (!ImageList || !Bitmap) {
    return;
  }
  // The mask is white where the bitmap has the transparent colour and black elsewhere.
  const COLORREF Key = ColorToRGB(TransparentColor);
  TBitmap MaskBitmap;
  MaskBitmap.SetSize(Bitmap->Width(), Bitmap->Height());
  for (int Y = 0; Y < Bitmap->Height(); ++Y) {
    for (int X = 0; X < Bitmap->Width(); ++X) {
      // Both colours go through ColorToRGB, so a system colour such as clBtnFace compares by its
      // actual RGB value.
      MaskBitmap.Canvas()->SetPixels(X, Y, ColorToRGB(Bitmap->Canvas()->Pixels(X, Y)) == Key ? clWhite : clBlack);
    }
  }
  ImageList->Replace(Index, Bitmap, &MaskBitmap);
}

void MovePages(TPageControl* Source, TPageControl* Dest) {
  if (!Source || !Dest || Source == Dest) {
    return;
  }
  // Giving page 0 to Dest takes it out of Source, so the next page becomes page 0 and the loop
  // ends. With Source equal to Dest the count would never fall, hence the test above.
  while (Source->PageCount() > 0) {
    Source->Pages(0)->SetPageControl(Dest);
  }
}

}  // namespace Dccommon
