// A text cursor over an edit or rich-edit window.
#include "spell/Lx3winapiparser.h"

#include "platform/controls/Controls.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstring>

// Moves a cursor of column FX and line FY through the text of a window, reading one line at a time
// into FBuffer. GetChar, GetLine and the move methods rely on EnsureLineCurrent, which crosses
// line ends, reloads the buffer and tests the end position. Initialisation comes first, since it
// resets the cursor and detects the control type. SelectWord then marks the word behind the
// cursor, and ReplaceWord or IgnoreWord moves past it. The remaining methods translate character
// indexes into lines, columns and screen coordinates.
void TWinAPIControlParser::Initialize(void* Control) {
  FControl = static_cast<TWinControl*>(Control);
  InitializeFromHWND(FControl ? FControl->Handle() : 0);
}

void TWinAPIControlParser::InitializeFromHWND(HWND Wnd) {
  FWnd = Wnd;
  FX = 0;
  FY = 0;
  // Drops any end position, so SetPosition has to be called after this.
  FEndSet = false;
  FLineLength = 0;
  FBufferLine = -1;
  // Forces the first access to read from the window.
  FReread = true;
  FSelStart = 0;
  FSelLength = 0;
  FLineCount = Wnd ? static_cast<int>(SendMessage(Wnd, EM_GETLINECOUNT, 0, 0)) : 0;
  char Class[256] = {};
  if (Wnd) {
    GetClassName(Wnd, Class, sizeof(Class));
  }
  const std::string Name = AnsiLowerCase(Class);
  // Tested first, because "richedit" is also found in "richedit2". PosFromChar depends on the
  // difference.
  if (Name.find("richedit2") != std::string::npos) {
    FType = actRichEdit2;
  } else if (Name.find("richedit") != std::string::npos || Name.find("syntaxmemo") != std::string::npos ||
             Name.find("lmdmemo") != std::string::npos) {
    FType = actRichEdit;
  } else {
    FType = actEdit;
  }
}

// Makes the buffer match FY and brings FX into the line, moving by at most one line. False means
// there is no character at the cursor: no window, before the start, behind the last line or
// column, or past the end position. A failed move is not undone.
bool TWinAPIControlParser::EnsureLineCurrent() {
  if (!FWnd) {
    return false;
  }
  if (FY == FBufferLine && !FReread) {
    if (FX >= FLineLength) {
      ++FY;
      FX = 0;
    } else if (FX < 0) {
      if (FY == 0) {
        FX = 0;
        return false;
      }
      // FX stays negative here; the length of the previous line is known only after it has been
      // read below.
      --FY;
    }
  }
  if (FY != FBufferLine || FReread) {
    // Asked again at each load, because edits may have changed the number of lines.
    FLineCount = static_cast<int>(SendMessage(FWnd, EM_GETLINECOUNT, 0, 0));
    if (FY < 0 || FY >= FLineCount) {
      return false;
    }
    // The buffer's first word tells the window its size.
    const WORD Size = MaxLineRead;
    std::memcpy(FBuffer.data(), &Size, sizeof(Size));
    const auto Got = static_cast<int>(SendMessage(FWnd, EM_GETLINE, static_cast<WPARAM>(FY),
                                                  reinterpret_cast<LPARAM>(FBuffer.data())));
    // Keeps the count within the buffer. The three writes below need room for MaxLineRead + 3
    // bytes.
    const int Length = std::clamp(Got, 0, MaxLineRead);
    // EM_GETLINE delivers no line break, so one is added, on the last line too. "cat" gets length
    // 5 with columns 0 to 4, and words on neighbouring lines stay apart.
    FBuffer[static_cast<std::size_t>(Length)] = '\r';
    FBuffer[static_cast<std::size_t>(Length) + 1] = '\n';
    FBuffer[static_cast<std::size_t>(Length) + 2] = 0;
    FLineLength = Length + 2;
    FBufferLine = FY;
    FReread = false;
    if (FX < 0) {
      // Coming from the line below, the cursor lands on the line feed, the last column.
      FX = FLineLength - 1;
    }
    if (FX >= FLineLength) {
      return false;
    }
  }
  // The end position is inclusive: the character at FEndX, FEndY can still be read.
  if (FEndSet && (FY > FEndY || (FY == FEndY && FX > FEndX))) {
    return false;
  }
  return true;
}

// A zero character stands for no character at the cursor.
char TWinAPIControlParser::GetChar() {
  return EnsureLineCurrent() ? FBuffer[static_cast<std::size_t>(FX)] : '\0';
}

std::string TWinAPIControlParser::GetLine() {
  if (!EnsureLineCurrent()) {
    return std::string();
  }
  // Returns the whole line from column 0 with its added CR and LF, wherever FX stands.
  return std::string(FBuffer.data(), static_cast<std::size_t>(FLineLength));
}

bool TWinAPIControlParser::MoveNext() {
  // Just steps the column; EnsureLineCurrent turns an overrun into column 0 of the next line. In
  // "cat", column 4 steps to 5 and wraps.
  ++FX;
  return EnsureLineCurrent();
}

bool TWinAPIControlParser::MovePrevious() {
  --FX;
  return EnsureLineCurrent();
}

void TWinAPIControlParser::SetPosition(int X, int Y, TPositionType Kind) {
  if (Kind == ptCurrent) {
    FX = X;
    FY = Y;
    // Even on the same line the text may have changed, so the buffer is read again. The position
    // is not checked until the next access.
    FReread = true;
  } else {
    FEndX = X;
    FEndY = Y;
    FEndSet = true;
  }
}

void TWinAPIControlParser::GetPosition(int& X, int& Y) {
  X = FX;
  Y = FY;
}

// Expects the cursor directly behind the word, within one line, and moves it back to the word's
// start. With FX 7, Length 3 and a line starting at 20, FX becomes 4 and characters 24 up to 27
// are selected.
void TWinAPIControlParser::SelectWord(int Length) {
  FX -= Length;
  const int LineStart = static_cast<int>(SendMessage(FWnd, EM_LINEINDEX, static_cast<WPARAM>(FY), 0));
  FSelStart = LineStart + FX;
  FSelLength = Length;
  SendMessage(FWnd, EM_SETSEL, static_cast<WPARAM>(FSelStart), static_cast<LPARAM>(FSelStart + Length));
}

// Replaces the range SelectWord remembered and leaves the cursor behind the new text. It needs FX
// still at the word's start.
void TWinAPIControlParser::ReplaceWord(const std::string& Text, int) {
  // Selects the range again, in case the window's selection has changed since.
  SendMessage(FWnd, EM_SETSEL, static_cast<WPARAM>(FSelStart), static_cast<LPARAM>(FSelStart + FSelLength));
  // An end position on the same line moves with the text: replacing 3 characters by 5 shifts FEndX
  // from 10 to 12. This must run before FSelLength is cleared.
  if (FEndSet && FEndY == FY) {
    FEndX += static_cast<int>(Text.size()) - FSelLength;
  }
  SendMessage(FWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Text.c_str()));
  FX += static_cast<int>(Text.size());
  FSelLength = 0;
  // The buffer still holds the old text.
  FReread = true;
}

// Steps over the selected word by the length of the window's own selection: 24 to 27 moves FX from
// 4 to 7.
void TWinAPIControlParser::IgnoreWord(int) {
  DWORD Start = 0;
  DWORD End = 0;
  SendMessage(FWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  FX += static_cast<int>(End) - static_cast<int>(Start);
}

// The result is always positive, because CenterSelection divides by it; 16 stands in when there is
// no device context or no usable metrics.
int TWinAPIControlParser::LineHeight() {
  HDC DC = GetDC(FWnd);
  if (!DC) {
    return 16;
  }
  const auto Font = static_cast<HGDIOBJ>(SendMessage(FWnd, WM_GETFONT, 0, 0));
  // Without a font from the window, the device context's default font is measured.
  HGDIOBJ Old = Font ? SelectObject(DC, Font) : 0;
  TEXTMETRIC Tm{};
  GetTextMetrics(DC, &Tm);
  // The earlier font goes back before the context is released.
  if (Old) {
    SelectObject(DC, Old);
  }
  ReleaseDC(FWnd, DC);
  const int Height = static_cast<int>(Tm.tmHeight + Tm.tmExternalLeading);
  return Height > 0 ? Height : 16;
}

void TWinAPIControlParser::CenterSelection() {
  if (!FWnd) {
    return;
  }
  TRect Client;
  GetClientRect(FWnd, &Client);
  const int Visible = Client.Height() / LineHeight();
  const int First = static_cast<int>(SendMessage(FWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessage(FWnd, EM_LINESCROLL, 0, static_cast<LPARAM>(FY - First - Visible / 2));
  DWORD Start = 0;
  DWORD End = 0;
  SendMessage(FWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  // Collapsing the selection to each end in turn lets EM_SCROLLCARET bring both into view; the
  // last EM_SETSEL restores the full range.
  SendMessage(FWnd, EM_SETSEL, Start, static_cast<LPARAM>(Start));
  SendMessage(FWnd, EM_SCROLLCARET, 0, 0);
  SendMessage(FWnd, EM_SETSEL, End, static_cast<LPARAM>(End));
  SendMessage(FWnd, EM_SCROLLCARET, 0, 0);
  SendMessage(FWnd, EM_SETSEL, Start, static_cast<LPARAM>(End));
}

// Finds the line, then subtracts the index of its first character: 24 on a line starting at 20
// gives X 4.
void TWinAPIControlParser::CharToPosition(int Index, int& X, int& Y) {
  Y = static_cast<int>(SendMessage(FWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(Index), 0));
  X = Index - static_cast<int>(SendMessage(FWnd, EM_LINEINDEX, static_cast<WPARAM>(Y), 0));
}

void TWinAPIControlParser::GetCursorPosition(int& X, int& Y) {
  DWORD Start = 0;
  DWORD End = 0;
  SendMessage(FWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  // The end of the selection serves as the cursor; with nothing selected, both ends are equal.
  CharToPosition(static_cast<int>(End), X, Y);
}

void TWinAPIControlParser::GetSelectionPosition(int& StartX, int& StartY, int& EndX, int& EndY) {
  DWORD Start = 0;
  DWORD End = 0;
  SendMessage(FWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  CharToPosition(static_cast<int>(Start), StartX, StartY);
  CharToPosition(static_cast<int>(End), EndX, EndY);
}

void TWinAPIControlParser::GetControlScreenPosition(RECT& Rect) {
  TPoint Origin{0, 0};
  ClientToScreen(FWnd, &Origin);
  TRect Window;
  GetWindowRect(FWnd, &Window);
  Rect = TRect{Origin.X, Origin.Y, Origin.X + Window.Width(), Origin.Y + Window.Height()};
}

TPoint TWinAPIControlParser::PosFromChar(int Index) {
  TPoint P{0, 0};
  // This control type writes the point through WPARAM; the others pack both coordinates into the
  // result.
  if (FType == actRichEdit) {
    SendMessage(FWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&P), static_cast<LPARAM>(Index));
  } else {
    const auto R = static_cast<DWORD>(SendMessage(FWnd, EM_POSFROMCHAR, static_cast<WPARAM>(Index), 0));
    // The casts to SHORT keep the sign of positions scrolled out of view: 0xFFF0 becomes -16.
    P = TPoint{static_cast<SHORT>(LOWORD(R)), static_cast<SHORT>(HIWORD(R))};
  }
  ClientToScreen(FWnd, &P);
  return P;
}

void TWinAPIControlParser::GetSelectionScreenPosition(RECT& Rect) {
  DWORD Start = 0;
  DWORD End = 0;
  SendMessage(FWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  const TPoint A = PosFromChar(static_cast<int>(Start));
  const TPoint B = PosFromChar(static_cast<int>(End));
  // Starts with one line's height, measured from the top of the first selected character.
  Rect = TRect{A.X, A.Y, B.X, A.Y + LineHeight()};
  int X = 0;
  int Y = 0;
  CharToPosition(static_cast<int>(Start), X, Y);
  // The last line has no successor to measure.
  if (Y + 1 < static_cast<int>(SendMessage(FWnd, EM_GETLINECOUNT, 0, 0))) {
    const int Next = static_cast<int>(SendMessage(FWnd, EM_LINEINDEX, static_cast<WPARAM>(Y + 1), 0));
    const TPoint N = PosFromChar(Next);
    // A taller line extends down to the top of the next: top 100 and height 16 give 116, but a
    // next line at 120 makes it 120.
    if (N.Y > Rect.Bottom) {
      Rect.Bottom = N.Y;
    }
  }
}
