// Colours: COLORREF helpers, the class library's TColor constants and the fixed classic system palette.
#pragma once

#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

#include <string>

// Packs colour channels into a COLORREF, numbers the system colours and builds the TColor
// constants from both. Red sits in the lowest byte, then green, then blue, with the top byte left
// zero. A TColor is therefore either such a value or a system index marked by the top bit, and the
// marked ones hold no channels until ColorToRGB looks them up. The text functions at the end
// translate between TColor values and their names or numbers.
inline constexpr COLORREF RGB(BYTE R, BYTE G, BYTE B) {
  return static_cast<COLORREF>(R) | (static_cast<COLORREF>(G) << 8) | (static_cast<COLORREF>(B) << 16);
}
// The channel getters only shift and mask. Given clBtnFace (0x8000000F) this would return the
// index 15 as red, so pass system colours through ColorToRGB first.
inline constexpr BYTE GetRValue(COLORREF C) { return static_cast<BYTE>(C & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF C) { return static_cast<BYTE>((C >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF C) { return static_cast<BYTE>((C >> 16) & 0xFF); }
// RGB leaves the top byte zero, so it can never produce this value. CLR_NONE is the same number,
// and only the context tells the two apart.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
// The low three bytes are zero, so the channel getters read it as black; compare against it before
// taking channels.
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// System colour indexes (GetSysColor).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
// Shares index 1 with COLOR_BACKGROUND. The 3D names below likewise repeat the numbers of button
// colours, so a switch cannot have a case for both names of a pair.
inline constexpr int COLOR_DESKTOP = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = 20;
inline constexpr int COLOR_BTNHILIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
// Index 25 has no constant here, so the numbering is not continuous.
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
// This is the last index itself, not one past it: a loop over the indexes needs <=, and a table
// indexed by them needs 31 entries.
inline constexpr int COLOR_ENDCOLORS = COLOR_MENUBAR;

// The classic palette: the same answer on every machine. Unknown indexes give 0.
DWORD GetSysColor(int Index);
// A stock solid brush of the system colour (never to be deleted); 0 for unknown indexes.
HBRUSH GetSysColorBrush(int Index);

// ---- The class library's colours --------------------------------------------------------------------------------
// A TColor is a COLORREF, or a system colour index with the top bit set (clBtnFace = 0x8000000F).
using TColor = Integer;
// The marker bit alone, which equals clScrollBar because that colour has index 0.
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
// Works in unsigned so that setting the top bit involves no signed arithmetic: index 5 gives
// 0x80000005. The index is not range-checked.
inline constexpr TColor SysColor(int Index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(Index)); }

// These constants store an index rather than a colour, so comparing one with a plain RGB value
// does not tell whether both look the same.
inline constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
inline constexpr TColor clActiveCaption = SysColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clInactiveCaption = SysColor(COLOR_INACTIVECAPTION);
inline constexpr TColor clMenu = SysColor(COLOR_MENU);
inline constexpr TColor clWindow = SysColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SysColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
inline constexpr TColor clCaptionText = SysColor(COLOR_CAPTIONTEXT);
inline constexpr TColor clActiveBorder = SysColor(COLOR_ACTIVEBORDER);
inline constexpr TColor clInactiveBorder = SysColor(COLOR_INACTIVEBORDER);
inline constexpr TColor clAppWorkSpace = SysColor(COLOR_APPWORKSPACE);
inline constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
// COLOR_3DFACE has the same index, so this one constant serves both names; the shadow and
// highlight colours below work likewise.
inline constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
inline constexpr TColor clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT);
inline constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SysColor(COLOR_HOTLIGHT);
inline constexpr TColor clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION);
inline constexpr TColor clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION);
inline constexpr TColor clMenuHighlight = SysColor(COLOR_MENUHILIGHT);
inline constexpr TColor clMenuBar = SysColor(COLOR_MENUBAR);

// The literals read blue, green, red from left to right, the reverse of the usual web notation.
inline constexpr TColor clBlack = 0x000000;
// The low byte is red, so 0x000080 is RGB(128, 0, 0).
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
// Blue is the high byte of the three; a web-style FF0000 typed here for red would give this
// colour.
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
// Same value as clSilver, as clDkGray is the same as clGray, so a stored value cannot tell which
// name was used.
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
// Equals RGB(166, 202, 240).
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
// Equals RGB(160, 160, 164), slightly bluish rather than a pure gray.
inline constexpr TColor clMedGray = 0xA4A0A0;
// The system bit is clear, so dropping the top byte would turn this into 0xFFFFFF, white. Test for
// it before converting.
inline constexpr TColor clNone = 0x1FFFFFFF;
// Dropping the top byte would leave 0, black, so this marker also has to be tested before
// conversion.
inline constexpr TColor clDefault = 0x20000000;

// The RGB value of a colour: system colours are looked up in the palette, others lose their top byte.
COLORREF ColorToRGB(TColor Color);
// "clRed" for known constants, else "$00BBGGRR"; and back (names or numbers; false when it is neither).
std::string ColorToString(TColor Color);
// Reports failure through its result where StringToColor raises, which suits text that may well
// not be a colour.
bool IdentToColor(const std::string& Ident, TColor& Color);
TColor StringToColor(const std::string& S);  // raises EConvertError for text that is no colour
