// The tooltip control: its tools, the hover cycle driven by the tool windows' mouse messages (subclassed or
// relayed), and the tip window's placement and painting.
#include "platform/controls/ToolTipControl.h"
#include "platform/win/Colors.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Implements the tooltip window class. Tips() holds the state of each tip window and Subclassed()
// the tool windows whose mouse messages are watched. SubclassProc or TTM_RELAYEVENT feeds those
// messages to Relay, which finds the tool under the mouse and starts the initial timer; WM_TIMER
// then calls Show, and the auto-pop timer, a click or leaving the tool leads to Hide. ToolTipProc
// creates the state at WM_NCCREATE, offers messages to four handler groups in turn and drops the
// state at WM_NCDESTROY. Pending and Current are indices into Tools and must follow its changes.
constexpr UINT_PTR InitialTimer = 1;
constexpr UINT_PTR AutoPopTimer = 2;

struct TTool {
  UINT Flags = 0;
  HWND Wnd = 0;
  UINT_PTR Id = 0;
  TRect Rect;
  std::string Text;
  LPARAM Param = 0;
  // The window whose mouse messages matter for the tool. With TTF_IDISHWND the id is itself a
  // window handle, and Wnd is then just the one that gets the notifications.
  HWND Window() const { return (Flags & TTF_IDISHWND) ? static_cast<HWND>(Id) : Wnd; }
};

struct TTip {
  std::vector<TTool> Tools;
  bool Active = true;
  // A positive width wraps the text at that many pixels; otherwise the tip is a single line.
  int MaxWidth = -1;
  int Initial = -1;  // -1: the platform's default (the double-click time)
  int AutoPop = -1;  // -1: ten times the initial delay
  int Reshow = -1;   // -1: a fifth of the initial delay
  HFONT Font = 0;
  COLORREF Back = CLR_INVALID_TIP;
  COLORREF TextColor = CLR_INVALID_TIP;
  int Pending = -1;  // the tool waiting for the initial delay
  int Current = -1;  // the tool whose tip is up
  bool Showing = false;
  // Marks a colour that was not set; Paint then uses the system's tooltip colours.
  static constexpr COLORREF CLR_INVALID_TIP = 0xFFFFFFFF;
};

// A local static exists from its first use, even while other statics are still being initialised.
// Map entries don't move when others are added, so a TTip pointer stays valid until its own tip is
// erased.
std::map<HWND, TTip>& Tips() {
  static std::map<HWND, TTip> M;
  return M;
}

// Tool windows subclassed for their tooltips: the procedure they had and the tooltips that watch them.
struct TSubclass {
  // Messages are passed on to it, and it is put back when the subclass comes off.
  WNDPROC Previous = nullptr;
  std::set<HWND> Tips;
};
std::map<HWND, TSubclass>& Subclassed() {
  static std::map<HWND, TSubclass> M;
  return M;
}

TTip* TipOf(HWND Wnd) {
  auto It = Tips().find(Wnd);
  return It == Tips().end() ? nullptr : &It->second;
}

int Delay(const TTip& T, WPARAM Which) {
  // Delays left unset follow the initial one: at 500 ms the tip stays for 5000 and the next one
  // appears after 100.
  const int Initial = T.Initial >= 0 ? T.Initial : static_cast<int>(GetDoubleClickTime());
  switch (Which) {
    case TTDT_INITIAL: return Initial;
    case TTDT_AUTOPOP: return T.AutoPop >= 0 ? T.AutoPop : Initial * 10;
    case TTDT_RESHOW: return T.Reshow >= 0 ? T.Reshow : Initial / 5;
    default: return Initial;
  }
}

int FindTool(const TTip& T, HWND Wnd, UINT_PTR Id) {
  for (std::size_t I = 0; I < T.Tools.size(); ++I) {
    // A tool is identified by its owner window and id together, so the same id may be used under
    // different windows.
    if (T.Tools[I].Wnd == Wnd && T.Tools[I].Id == Id) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

bool ToolHas(const TTool& Tool, HWND Wnd, TPoint Client) {
  if (Tool.Window() != Wnd) {
    return false;
  }
  // A tool that is a whole window ignores its stored rectangle and takes the current client area,
  // so resizing needs no message. Right and bottom edges lie outside.
  TRect R = Tool.Rect;
  if (Tool.Flags & TTF_IDISHWND) {
    GetClientRect(Wnd, &R);
  }
  return Client.X >= R.Left && Client.X < R.Right && Client.Y >= R.Top && Client.Y < R.Bottom;
}

LRESULT Notify(HWND Tip, const TTool& Tool, UINT Code) {
  NMHDR H;
  H.hwndFrom = Tip;
  H.idFrom = Tool.Id;
  H.code = Code;
  // Sent to the owner, even when the tool is another window. Show uses the answer to learn whether
  // a handler placed the tip.
  return SendMessage(Tool.Wnd, WM_NOTIFY, Tool.Id, reinterpret_cast<LPARAM>(&H));
}

TRect TextRect(HWND Tip, const TTip& T, const std::string& Text) {
  HDC DC = CreateCompatibleDC(0);
  HGDIOBJ Old = T.Font ? SelectObject(DC, T.Font) : 0;
  // A maximum width is the wrapping limit for DT_CALCRECT; without one, the rectangle grows to fit
  // the single line.
  TRect R = Rect(0, 0, T.MaxWidth > 0 ? T.MaxWidth : 0, 0);
  const UINT Prefix = (GetWindowLong(Tip, GWL_STYLE) & TTS_NOPREFIX) ? DT_NOPREFIX : 0;
  // Empty text is measured as a space so that the tip keeps the height of a line. The prefix and
  // wrapping flags must match those in Paint, or the text would not fit the measured size.
  DrawText(DC, Text.empty() ? " " : Text.c_str(), -1, &R,
           DT_CALCRECT | Prefix | (T.MaxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  // The font goes out of the DC before the DC is deleted; it belongs to whoever set it and is not
  // freed here.
  if (Old) {
    SelectObject(DC, Old);
  }
  DeleteDC(DC);
  return R;
}

void Hide(HWND Tip, TTip& T) {
  KillTimer(Tip, AutoPopTimer);
  if (!T.Showing) {
    return;
  }
  // The state is cleared before the window is hidden and TTN_POP sent, so a handler that causes
  // another Hide finds nothing showing and gets no second notification.
  T.Showing = false;
  const int Was = T.Current;
  T.Current = -1;
  SetWindowPos(Tip, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (Was >= 0 && static_cast<std::size_t>(Was) < T.Tools.size()) {
    Notify(Tip, T.Tools[static_cast<std::size_t>(Was)], TTN_POP);
  }
}

void Show(HWND Tip, TTip& T, int Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= T.Tools.size()) {
    return;
  }
  // A copy, because the TTN_SHOW handler may add or remove tools and so invalidate a reference
  // into the vector.
  const TTool Tool = T.Tools[static_cast<std::size_t>(Index)];
  T.Current = Index;
  T.Pending = -1;
  SetWindowText(Tip, Tool.Text.c_str());
  TRect R = TextRect(Tip, T, Tool.Text);
  // Leaves room for the frame and for Paint's margins: text of 80 x 13 with borders of 1 gives a
  // window of 88 x 17.
  const int W = R.Width() + 2 * GetSystemMetrics(SM_CXBORDER) + 6;
  const int H = R.Height() + 2 * GetSystemMetrics(SM_CYBORDER) + 2;
  TPoint P;
  GetCursorPos(&P);
  // Moves the tip below the pointer: a cursor 32 high puts it 24 pixels under the hot spot.
  P.Y += GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
  T.Showing = true;
  // Sized for the text before TTN_SHOW, so that a handler placing the tip itself knows its size (and may change
  // it: what the handler sets stays).
  SetWindowPos(Tip, 0, 0, 0, W, H, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A nonzero answer means the handler chose the place, so the tip is then shown without moving or
  // resizing it.
  const bool Placed = Notify(Tip, Tool, TTN_SHOW) != 0;
  if (Placed) {
    SetWindowPos(Tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  } else {
    SetWindowPos(Tip, HWND_TOPMOST, P.X, P.Y, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }
  InvalidateRect(Tip, nullptr, TRUE);
  // Restarts the display time, so a tip shown anew gets its full auto-pop delay.
  KillTimer(Tip, AutoPopTimer);
  SetTimer(Tip, AutoPopTimer, static_cast<UINT>(Delay(T, TTDT_AUTOPOP)), nullptr);
}

// A mouse message of a tool window (client coordinates), seen through the subclass or TTM_RELAYEVENT.
void Relay(HWND Tip, UINT Msg, HWND Wnd, TPoint Client) {
  // Looked up afresh because SubclassProc walks a copy of the set, and a tip may have been
  // destroyed by an earlier call in that walk.
  TTip* T = TipOf(Tip);
  if (!T) {
    return;
  }
  // Anything but a move, such as a button press, ends both the wait and the tip.
  if (Msg != WM_MOUSEMOVE) {
    if (Msg == WM_MOUSELEAVE) {
      // Leaving for the tip itself (a tip over its tool) keeps it.
      TPoint P;
      GetCursorPos(&P);
      if (WindowFromPoint(P) == Tip) {
        return;
      }
    }
    KillTimer(Tip, InitialTimer);
    T->Pending = -1;
    Hide(Tip, *T);
    return;
  }
  int Hit = -1;
  // The first match wins, so with overlapping rectangles the tool added earlier shows its tip.
  for (std::size_t I = 0; I < T->Tools.size(); ++I) {
    if (ToolHas(T->Tools[I], Wnd, Client)) {
      Hit = static_cast<int>(I);
      break;
    }
  }
  if (!T->Active || Hit < 0) {
    KillTimer(Tip, InitialTimer);
    T->Pending = -1;
    Hide(Tip, *T);
    return;
  }
  // Asks for WM_MOUSELEAVE, without which a tip would not notice the pointer going straight to
  // another window. The request is used up when it fires, so moves renew it.
  TRACKMOUSEEVENT Track;
  Track.dwFlags = TME_LEAVE;
  Track.hwndTrack = Wnd;
  TrackMouseEvent(&Track);
  if (T->Showing && T->Current == Hit) {
    return;
  }
  // Read before Hide clears it: passing from a tool with an open tip to another uses the shorter
  // reshow delay.
  const bool WasShowing = T->Showing;
  Hide(Tip, *T);
  // The timer for this tool is already running. Restarting it on each move would hold the tip back
  // for as long as the mouse keeps moving.
  if (T->Pending == Hit) {
    return;
  }
  T->Pending = Hit;
  const int Wait = Delay(*T, WasShowing ? TTDT_RESHOW : TTDT_INITIAL);
  KillTimer(Tip, InitialTimer);
  // A delay of zero shows the tip at once, with no timer.
  if (Wait <= 0) {
    Show(Tip, *T, Hit);
  } else {
    SetTimer(Tip, InitialTimer, static_cast<UINT>(Wait), nullptr);
  }
}

LRESULT SubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto It = Subclassed().find(Wnd);
  if (It == Subclassed().end()) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  // Copied out because handlers run by Relay may remove this window's entry, after which the
  // iterator could no longer be used.
  const WNDPROC Previous = It->second.Previous;
  // The wheel is left out because its coordinates are relative to the screen, while Relay expects
  // client coordinates.
  const bool Mouse = (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL) || Msg == WM_MOUSELEAVE;
  if (Mouse) {
    const TPoint P = Point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(LParam))),
                           static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(LParam))));
    // Iterates over a copy, since showing or hiding a tip notifies the program, which may add or
    // delete tools and so change the set.
    for (HWND Tip : std::set<HWND>(It->second.Tips)) {
      Relay(Tip, Msg, Wnd, P);
    }
  }
  // The last message of the window: the entry goes now, so a later window that reuses the handle
  // starts clean. The message still reaches the previous procedure through the saved pointer.
  if (Msg == WM_NCDESTROY) {
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Previous));
    Subclassed().erase(Wnd);
  }
  return CallWindowProc(Previous, Wnd, Msg, WParam, LParam);
}

void Watch(HWND Tip, HWND Wnd) {
  if (!IsWindow(Wnd)) {
    return;
  }
  auto It = Subclassed().find(Wnd);
  // A window is subclassed once, however many tips watch it. The entry is stored before the
  // procedure is swapped, so SubclassProc finds it from the first message on.
  if (It == Subclassed().end()) {
    TSubclass S;
    S.Previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_WNDPROC));
    It = Subclassed().emplace(Wnd, S).first;
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
  }
  It->second.Tips.insert(Tip);
}

void Unwatch(HWND Tip, HWND Wnd) {
  auto It = Subclassed().find(Wnd);
  if (It == Subclassed().end()) {
    return;
  }
  It->second.Tips.erase(Tip);
  // Only a subclass that is still on top can be taken off; a later one keeps calling through it.
  if (It->second.Tips.empty() &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_WNDPROC)) == &SubclassProc) {
    SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(It->second.Previous));
    Subclassed().erase(It);
  }
}

TTool ToolFrom(const TOOLINFO& I) {
  TTool T;
  T.Flags = I.uFlags;
  T.Wnd = I.hwnd;
  T.Id = I.uId;
  T.Rect = I.rect;
  // The text is copied, so the caller's buffer may go away after the message; null becomes an
  // empty text.
  T.Text = I.lpszText ? I.lpszText : "";
  T.Param = I.lParam;
  return T;
}

void Paint(HWND Tip, TTip& T) {
  PAINTSTRUCT Ps;
  HDC DC = BeginPaint(Tip, &Ps);
  TRect R;
  GetClientRect(Tip, &R);
  const COLORREF Back = T.Back != TTip::CLR_INVALID_TIP ? T.Back : ColorToRGB(clInfoBk);
  HBRUSH Brush = CreateSolidBrush(Back);
  FillRect(DC, &R, Brush);
  DeleteObject(Brush);
  HGDIOBJ Old = T.Font ? SelectObject(DC, T.Font) : 0;
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, T.TextColor != TTip::CLR_INVALID_TIP ? T.TextColor : ColorToRGB(clInfoText));
  const std::string Text = GetWindowTextString(Tip);
  // The margins fit the extra size Show adds around the measured text.
  R = Rect(R.Left + 3, R.Top + 1, R.Right - 1, R.Bottom);
  const UINT Prefix = (GetWindowLong(Tip, GWL_STYLE) & TTS_NOPREFIX) ? DT_NOPREFIX : 0;
  DrawText(DC, Text.c_str(), -1, &R, Prefix | (T.MaxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  if (Old) {
    SelectObject(DC, Old);
  }
  EndPaint(Tip, &Ps);
}

// The list of tools: adding, changing, removing and reading them.
std::optional<LRESULT> ToolListMessage(HWND Tip, TTip* T, UINT Msg, [[maybe_unused]] WPARAM WParam, LPARAM LParam) {
  // An empty optional tells ToolTipProc to try the next group, which keeps a message that is not
  // handled apart from one answered with 0.
  switch (Msg) {
    case TTM_ADDTOOL: {
      const auto* I = reinterpret_cast<const TOOLINFO*>(LParam);
      if (!I) {
        return FALSE;
      }
      TTool Tool = ToolFrom(*I);
      if (const int Old = FindTool(*T, Tool.Wnd, Tool.Id); Old >= 0) {
        // Adding a known tool replaces it in place, so Pending and Current still point at the
        // right entries.
        T->Tools[static_cast<std::size_t>(Old)] = Tool;
      } else {
        T->Tools.push_back(Tool);
      }
      // Without TTF_SUBCLASS the tool's mouse messages must be passed in with TTM_RELAYEVENT.
      if (Tool.Flags & TTF_SUBCLASS) {
        Watch(Tip, Tool.Window());
      }
      return TRUE;
    }
    case TTM_SETTOOLINFO:
    case TTM_NEWTOOLRECT:
    case TTM_UPDATETIPTEXT: {
      const auto* I = reinterpret_cast<const TOOLINFO*>(LParam);
      const int Index = I ? FindTool(*T, I->hwnd, I->uId) : -1;
      if (Index < 0) {
        return 0;
      }
      TTool& Tool = T->Tools[static_cast<std::size_t>(Index)];
      if (Msg == TTM_SETTOOLINFO) {
        Tool = ToolFrom(*I);
      } else if (Msg == TTM_NEWTOOLRECT) {
        Tool.Rect = I->rect;
      } else {
        Tool.Text = I->lpszText ? I->lpszText : "";
      }
      // An open tip takes its new text at once; a new rectangle changes nothing that is drawn.
      if (T->Showing && T->Current == Index && Msg != TTM_NEWTOOLRECT) {
        SetWindowText(Tip, Tool.Text.c_str());
        InvalidateRect(Tip, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_DELTOOL: {
      const auto* I = reinterpret_cast<const TOOLINFO*>(LParam);
      const int Index = I ? FindTool(*T, I->hwnd, I->uId) : -1;
      if (Index < 0) {
        return 0;
      }
      // Hidden while the tool is still in the list, because Hide needs it to send TTN_POP.
      if (T->Current == Index) {
        Hide(Tip, *T);
      }
      if (T->Pending == Index) {
        KillTimer(Tip, InitialTimer);
        T->Pending = -1;
      }
      const HWND Watched = T->Tools[static_cast<std::size_t>(Index)].Window();
      T->Tools.erase(T->Tools.begin() + Index);
      // Later tools move down by one: with tool 3 showing, deleting tool 1 makes it tool 2.
      if (T->Current > Index) --T->Current;
      if (T->Pending > Index) --T->Pending;
      // Several tools may lie in one window, so it is watched until the last of them is gone.
      if (std::none_of(T->Tools.begin(), T->Tools.end(), [&](const TTool& X) { return X.Window() == Watched; })) {
        Unwatch(Tip, Watched);
      }
      return 0;
    }
    case TTM_GETTOOLINFO: {
      auto* I = reinterpret_cast<TOOLINFO*>(LParam);
      const int Index = I ? FindTool(*T, I->hwnd, I->uId) : -1;
      if (Index < 0) {
        return FALSE;
      }
      const TTool& Tool = T->Tools[static_cast<std::size_t>(Index)];
      I->uFlags = Tool.Flags;
      I->rect = Tool.Rect;
      I->lParam = Tool.Param;
      return TRUE;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(T->Tools.size());
    default: return std::nullopt;
  }
}

// When the tip shows and hides: activation, relayed mouse messages, tracking and the timers.
std::optional<LRESULT> ShowingMessage(HWND Tip, TTip* T, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case TTM_ACTIVATE:
      T->Active = WParam != 0;
      if (!T->Active) {
        KillTimer(Tip, InitialTimer);
        T->Pending = -1;
        Hide(Tip, *T);
      }
      return 0;
    case TTM_RELAYEVENT: {
      const auto* M = reinterpret_cast<const MSG*>(LParam);
      if (M && ((M->message >= WM_MOUSEFIRST && M->message <= WM_MOUSELAST) || M->message == WM_MOUSELEAVE)) {
        Relay(Tip, M->message, M->hwnd,
              Point(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(M->lParam))),
                    static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(M->lParam)))));
      }
      return 0;
    }
    case TTM_WINDOWFROMPOINT: {
      const auto* P = reinterpret_cast<const TPoint*>(LParam);
      return P ? static_cast<LRESULT>(WindowFromPoint(*P)) : 0;
    }
    case TTM_POP: Hide(Tip, *T); return 0;
    case TTM_UPDATE: InvalidateRect(Tip, nullptr, TRUE); return 0;
    case TTM_TRACKACTIVATE: {
      const auto* I = reinterpret_cast<const TOOLINFO*>(LParam);
      const int Index = I ? FindTool(*T, I->hwnd, I->uId) : -1;
      if (WParam && Index >= 0) {
        Show(Tip, *T, Index);
      } else {
        Hide(Tip, *T);
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      // The coordinates are signed 16-bit values, so positions left of or above the main screen
      // work. The tip is moved but not shown by this.
      SetWindowPos(Tip, HWND_TOPMOST, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(LParam))),
                   static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(LParam))), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    case WM_TIMER:
      // Window timers repeat, so each is stopped at its first tick. The Pending check drops a tick
      // that was already queued when the wait was cancelled.
      KillTimer(Tip, WParam);
      if (WParam == InitialTimer && T->Pending >= 0) {
        Show(Tip, *T, T->Pending);
      } else if (WParam == AutoPopTimer) {
        Hide(Tip, *T);
      }
      return 0;
    default: return std::nullopt;
  }
}

// The settings: delays, the widest tip, colours and the font.
std::optional<LRESULT> SettingMessage(HWND Tip, TTip* T, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case TTM_SETDELAYTIME: {
      // Signed, so that 0xFFFF arrives as -1 and brings back the default.
      const int Ms = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(LParam)));
      switch (WParam) {
        case TTDT_INITIAL: T->Initial = Ms; break;
        case TTDT_AUTOPOP: T->AutoPop = Ms; break;
        case TTDT_RESHOW: T->Reshow = Ms; break;
        // One value sets all three: 400 gives 400 initial, 4000 auto-pop and 80 reshow. A negative
        // one returns them all to their defaults.
        default:
          T->Initial = Ms < 0 ? -1 : Ms;
          T->AutoPop = Ms < 0 ? -1 : Ms * 10;
          T->Reshow = Ms < 0 ? -1 : Ms / 5;
          break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return Delay(*T, WParam);
    case TTM_SETMAXTIPWIDTH: {
      const int Old = T->MaxWidth;
      T->MaxWidth = static_cast<int>(LParam);
      return Old;
    }
    case TTM_GETMAXTIPWIDTH:
      return T->MaxWidth;
    case TTM_SETTIPBKCOLOR:
      T->Back = static_cast<COLORREF>(WParam);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      T->TextColor = static_cast<COLORREF>(WParam);
      return 0;
    case WM_SETFONT:
      T->Font = static_cast<HFONT>(WParam);
      if (LParam) {
        InvalidateRect(Tip, nullptr, TRUE);
      }
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(T->Font);
    default: return std::nullopt;
  }
}

// The tip's own window: the mouse over it, and its painting.
std::optional<LRESULT> WindowMessage(HWND Tip, TTip* T, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_MOUSEMOVE: {
      // The mouse over the tip: it stays while the window under the cursor counts as the tool's.
      TPoint P;
      GetCursorPos(&P);
      // Asked by message rather than directly, so a procedure placed over the tip's own can name
      // another window and so keep the tip up.
      const HWND Under = static_cast<HWND>(SendMessage(Tip, TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&P)));
      if (T->Showing && T->Current >= 0 && Under == T->Tools[static_cast<std::size_t>(T->Current)].Window()) {
        return 0;
      }
      Hide(Tip, *T);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Hide(Tip, *T);
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on the tip hides it without taking the activation from the program's window.
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      // The tip of a transparent tool lets the mouse through to the window under it.
      if (T->Showing && T->Current >= 0 && (T->Tools[static_cast<std::size_t>(T->Current)].Flags & TTF_TRANSPARENT)) {
        return HTTRANSPARENT;
      }
      return DefWindowProc(Tip, Msg, WParam, LParam);
    case WM_PAINT:
      Paint(Tip, *T);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since Paint fills the whole client area itself; erasing
      // first would flicker.
      return 1;
    default: return std::nullopt;
  }
}

LRESULT ToolTipProc(HWND Tip, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Null until WM_NCCREATE has made the state and again after WM_NCDESTROY; such messages get the
  // default handling.
  TTip* T = TipOf(Tip);
  switch (Msg) {
    case WM_NCCREATE: {
      Tips()[Tip] = TTip();
      // A tip is a popup of its own, framed, above everything.
      SetWindowLong(Tip, GWL_STYLE,
                    static_cast<LONG>((GetWindowLong(Tip, GWL_STYLE) & ~WS_CHILD) | WS_POPUP | WS_BORDER));
      SetWindowLong(Tip, GWL_EXSTYLE,
                    static_cast<LONG>(GetWindowLong(Tip, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
      return DefWindowProc(Tip, Msg, WParam, LParam);
    }
    case WM_NCDESTROY:
      if (T) {
        // The tools are released before the state goes, as the list lives in it. Tools sharing a
        // window cause repeated calls, which Unwatch tolerates.
        for (const auto& Tool : T->Tools) {
          Unwatch(Tip, Tool.Window());
        }
        Tips().erase(Tip);
      }
      return DefWindowProc(Tip, Msg, WParam, LParam);
    default: break;
  }
  if (!T) {
    return DefWindowProc(Tip, Msg, WParam, LParam);
  }
  // The first group that returns a value settles the message.
  for (auto* Group : {&ToolListMessage, &ShowingMessage, &SettingMessage, &WindowMessage}) {
    if (const std::optional<LRESULT> Result = Group(Tip, T, Msg, WParam, LParam)) {
      return *Result;
    }
  }
  return DefWindowProc(Tip, Msg, WParam, LParam);
}

}  // namespace

bool InitToolTipControl() {
  WNDCLASS C;
  // Makes repeated calls harmless: a class that is already registered counts as success.
  if (GetClassInfo(nullptr, TOOLTIPS_CLASS, &C)) {
    return true;
  }
  C = WNDCLASS{};
  C.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  C.lpfnWndProc = &ToolTipProc;
  C.lpszClassName = TOOLTIPS_CLASS;
  return RegisterClass(&C) != 0;
}

namespace {
// Registers the class while the program's statics are initialised, before a tooltip window is
// asked for in normal running.
const bool Registered = InitToolTipControl();
}  // namespace
