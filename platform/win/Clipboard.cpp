// The clipboard store: format table, ownership, opening, synthesized text formats and the viewer chain.
#include "platform/win/Clipboard.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinUser.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Keeps one process-wide table of format and handle pairs behind a single lock and serves the
// clipboard calls from it. A session runs open, empty, set, close: opening records the calling
// thread and takes in text from the desktop, and reading or changing the data is refused to other
// threads. Closing after a change raises the sequence number, hands the text to the mirror and
// then tells the first viewer. Messages to windows are sent with this lock released, because their
// handlers may call back into the clipboard.
struct TStore {
  // The store frees the blocks it holds when the process ends. The global memory table must outlive it: using the
  // table first constructs it first, so it is destroyed after the store.
  TStore() { GlobalSize(nullptr); }
  ~TStore() {
    for (auto& [F, H] : Data) {
      if (F != CF_BITMAP && H != nullptr) {
        GlobalFree(H);  // bitmaps belong to the drawing layer, which may be gone by now
      }
    }
    for (HANDLE H : Synthesized) {
      GlobalFree(H);
    }
  }
  TStore(const TStore&) = delete;
  TStore& operator=(const TStore&) = delete;

  // Recursive because ImportOutside runs with the lock held and calls RegisterClipboardFormat,
  // which locks again.
  std::recursive_mutex Lock;
  // A null handle marks a format promised for later rendering. Each format appears at most once,
  // since SetClipboardData replaces an existing entry in place.
  std::vector<std::pair<UINT, HANDLE>> Data;  // in the order they were set
  // The window that had the clipboard open at the last EmptyClipboard; 0 after an import from
  // outside.
  HWND Owner = 0;
  bool IsOpen = false;
  HWND OpenWnd = 0;
  DWORD OpenThread = 0;
  // Set by EmptyClipboard and SetClipboardData and consumed by CloseClipboard, so a session with
  // many changes raises Sequence and notifies the viewer once.
  bool Changed = false;
  HWND Viewer = 0;
  std::map<std::string, UINT> Names;  // upper-cased name -> format
  std::map<UINT, std::string> Formats;
  UINT NextFormat = 0xC000;
  DWORD Sequence = 1;
  // Kept apart from Data so that converted text does not show up in the count or the enumeration.
  // Each conversion adds a block, which lives until FreeAll.
  std::vector<HANDLE> Synthesized;  // text made on request, freed with the rest
  TClipboardMirror Mirror;
};

TStore& Store() {
  static TStore S;
  return S;
}

// Null means either that the format is absent or that it is only promised; Has tells the two
// apart.
HANDLE Find(TStore& S, UINT Format) {
  for (auto& [F, H] : S.Data) {
    if (F == Format) {
      return H;
    }
  }
  return nullptr;
}

bool Has(TStore& S, UINT Format) {
  for (auto& [F, H] : S.Data) {
    if (F == Format) {
      return true;
    }
  }
  return false;
}

void FreeHandle(UINT Format, HANDLE H) {
  if (!H) {
    return;
  }
  if (Format == CF_BITMAP) {
    DeleteObject(reinterpret_cast<HGDIOBJ>(H));
  } else {
    GlobalFree(H);
  }
}

// Clears both lists after freeing, so no freed handle stays reachable. Owner, Changed and Sequence
// are left to the caller, and registered names survive.
void FreeAll(TStore& S) {
  for (auto& [F, H] : S.Data) {
    FreeHandle(F, H);
  }
  for (HANDLE H : S.Synthesized) {
    GlobalFree(H);
  }
  S.Data.clear();
  S.Synthesized.clear();
}

// Copies exactly the given bytes and adds no terminator; the caller must include it in Bytes.
HGLOBAL TextHandle(const std::string& Bytes) {
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
  std::memcpy(GlobalLock(H), Bytes.data(), Bytes.size());
  GlobalUnlock(H);
  return H;
}

// Returns the whole block, including the terminator and whatever follows it, so users of the text
// must cut at the first zero.
std::string HandleBytes(HANDLE H) {
  std::size_t N = GlobalSize(H);
  const char* P = static_cast<const char*>(GlobalLock(H));
  std::string S(P ? P : "", P ? N : 0);
  GlobalUnlock(H);
  return S;
}

// Concerns the thread that opened the clipboard, not the Owner window. Call with the lock held.
bool OwnedByThread(TStore& S) { return S.IsOpen && S.OpenThread == GetCurrentThreadId(); }

}  // namespace

void SetClipboardMirror(const TClipboardMirror& Mirror) { Store().Mirror = Mirror; }

namespace {

// What another program put on the desktop's clipboard since the program last looked replaces what the store holds:
// the desktop's clipboard is the clipboard, so text copied elsewhere pastes here. Another program's clipboard
// without text leaves the store empty. Called with the lock held.
void ImportOutside(TStore& S) {
  if (!S.Mirror.Active || !S.Mirror.Active()) {
    return;
  }
  std::string Outside;
  std::string OutsideRtf;
  const bool Imported =
      S.Mirror.ImportRich ? S.Mirror.ImportRich(Outside, OutsideRtf) : (S.Mirror.Import && S.Mirror.Import(Outside));
  // False means nothing new outside, so the store keeps its contents; true with empty text still
  // clears it.
  if (!Imported) {
    return;
  }
  FreeAll(S);
  S.Owner = 0;
  if (!Outside.empty()) {
    Outside += '\0';
    S.Data.emplace_back(CF_TEXT, TextHandle(Outside));
  }
  if (!OutsideRtf.empty()) {
    OutsideRtf += '\0';
    S.Data.emplace_back(RegisterClipboardFormat(SRichTextFormatName), TextHandle(OutsideRtf));
  }
  // Counted here and without setting Changed, so that CloseClipboard does not export the imported
  // text straight back.
  ++S.Sequence;
}

// Looks at the desktop's clipboard for the queries that need no open clipboard; an open clipboard already holds
// what the desktop had when it was opened.
void ImportWhenClosed(TStore& S) {
  // An import frees the stored blocks, which would invalidate handles the opener has already got
  // from GetClipboardData.
  if (!S.IsOpen) {
    ImportOutside(S);
  }
}

}  // namespace

BOOL OpenClipboard(HWND Wnd) {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  // The same thread may open again, which just replaces OpenWnd. Opens are not counted, so one
  // CloseClipboard ends them all.
  if (S.IsOpen && S.OpenThread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  S.IsOpen = true;
  S.OpenWnd = Wnd;
  S.OpenThread = GetCurrentThreadId();
  ImportOutside(S);
  return TRUE;
}

BOOL CloseClipboard() {
  TStore& S = Store();
  HWND Viewer = 0;
  {
    std::lock_guard G(S.Lock);
    if (!OwnedByThread(S)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    S.IsOpen = false;
    S.OpenWnd = 0;
    if (S.Changed) {
      S.Changed = false;
      ++S.Sequence;
      Viewer = S.Viewer;
      if (S.Mirror.Active && S.Mirror.Active() && (S.Mirror.Export || S.Mirror.ExportRich)) {
        HANDLE T = Find(S, CF_TEXT);
        std::string Text = T ? HandleBytes(T) : std::string();
        // Without a terminator find gives npos and the minimum keeps the whole string; six bytes
        // "ab", zero, "xyz" become "ab".
        Text = Text.substr(0, std::min(Text.size(), Text.find('\0')));
        if (S.Mirror.ExportRich) {
          // Looks the name up instead of registering it, so exporting does not create a format
          // number.
          const auto Rich = S.Names.find(UpperCase(SRichTextFormatName));
          HANDLE R = Rich != S.Names.end() ? Find(S, Rich->second) : nullptr;
          std::string Rtf = R ? HandleBytes(R) : std::string();
          Rtf = Rtf.substr(0, std::min(Rtf.size(), Rtf.find('\0')));
          S.Mirror.ExportRich(Text, Rtf);
        } else {
          S.Mirror.Export(Text);
        }
      }
    }
  }
  // The clipboard is already closed and unlocked here, so the viewer can open it while handling
  // the message.
  if (Viewer) {
    SendMessage(Viewer, WM_DRAWCLIPBOARD, 0, 0);
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  TStore& S = Store();
  HWND OldOwner = 0;
  {
    std::lock_guard G(S.Lock);
    if (!OwnedByThread(S)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    OldOwner = S.Owner;
  }
  // Sent before anything is freed, so the old owner's data is still in the store while it handles
  // the message.
  if (OldOwner && IsWindow(OldOwner)) {
    SendMessage(OldOwner, WM_DESTROYCLIPBOARD, 0, 0);
  }
  std::lock_guard G(S.Lock);
  FreeAll(S);
  // After OpenClipboard(0) there is no owner, and GetClipboardData then has nobody to ask for
  // promised data.
  S.Owner = S.OpenWnd;
  S.Changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT Format, HANDLE Mem) {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  // Format 0 is refused because EnumClipboardFormats uses it as both start and end mark.
  if (!OwnedByThread(S) || Format == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  for (auto& [F, H] : S.Data) {
    if (F == Format) {
      // Setting the same handle again must not free the block that is about to stay in the table.
      if (H != Mem) {
        FreeHandle(F, H);
      }
      H = Mem;
      S.Changed = true;
      return Mem;
    }
  }
  S.Data.emplace_back(Format, Mem);
  S.Changed = true;
  return Mem;
}

HANDLE GetClipboardData(UINT Format) {
  TStore& S = Store();
  std::unique_lock G(S.Lock);
  if (!OwnedByThread(S)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (Has(S, Format) && !Find(S, Format) && S.Owner) {
    // Delayed rendering: the owner puts the data in now.
    HWND Owner = S.Owner;
    // The owner answers by calling SetClipboardData, which fills the null entry; Find then
    // searches afresh, as Data may have changed meanwhile.
    G.unlock();
    SendMessage(Owner, WM_RENDERFORMAT, Format, 0);
    G.lock();
  }
  if (HANDLE H = Find(S, Format)) {
    return H;
  }
  // The text formats stand in for each other.
  if (Format == CF_UNICODETEXT || Format == CF_OEMTEXT) {
    if (HANDLE T = Find(S, CF_TEXT)) {
      std::string Bytes = HandleBytes(T);
      std::string Out;
      if (Format == CF_OEMTEXT) {
        Out = Bytes;
      } else {
        for (unsigned char C : Bytes) {
          char16_t U = static_cast<char16_t>(Cp1252ToUnicode(C));
          Out.append(reinterpret_cast<const char*>(&U), 2);
          // Tested after appending, so the terminator is converted too: "A" and its zero become
          // the four bytes 41 00 00 00.
          if (C == 0) {
            break;
          }
        }
      }
      HGLOBAL H = TextHandle(Out);
      S.Synthesized.push_back(H);
      return H;
    }
  }
  if (Format == CF_TEXT) {
    if (HANDLE U = Find(S, CF_UNICODETEXT)) {
      std::string Bytes = HandleBytes(U);
      std::string Out;
      // An odd last byte is ignored: with five bytes the loop reads pairs at 0 and 2 and stops at
      // 4.
      for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) {
        // Low byte first: AC 20 gives 0x20AC. The unsigned casts keep bytes above 0x7F from
        // sign-extending over the other half.
        char16_t C = static_cast<char16_t>(static_cast<unsigned char>(Bytes[I]) | (static_cast<unsigned char>(Bytes[I + 1]) << 8));
        if (C == 0) {
          break;
        }
        int B = UnicodeToCp1252(C);
        Out += static_cast<char>(B >= 0 ? B : '?');
      }
      Out += '\0';
      HGLOBAL H = TextHandle(Out);
      S.Synthesized.push_back(H);
      return H;
    }
  }
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT Format) {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  ImportWhenClosed(S);
  if (Has(S, Format)) {
    return TRUE;
  }
  bool Text = Has(S, CF_TEXT) || Has(S, CF_UNICODETEXT);
  return (Format == CF_TEXT || Format == CF_UNICODETEXT || Format == CF_OEMTEXT) && Text ? TRUE : FALSE;
}

int CountClipboardFormats() {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  ImportWhenClosed(S);
  return static_cast<int>(S.Data.size());
}

UINT EnumClipboardFormats(UINT Format) {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  if (Format == 0) {
    // Only the start of a walk imports, so the list is not replaced between its steps.
    ImportWhenClosed(S);
  }
  bool Next = Format == 0;
  for (auto& [F, H] : S.Data) {
    if (Next) {
      return F;
    }
    // With CF_TEXT and then CF_UNICODETEXT stored, 0 gives 1, 1 gives 13 and 13 gives 0. A format
    // not in the list also gives 0.
    Next = F == Format;
  }
  return 0;
}

UINT RegisterClipboardFormat(LPCSTR Name) {
  if (!Name || !*Name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  std::string Key = UpperCase(Name);
  auto It = S.Names.find(Key);
  if (It != S.Names.end()) {
    return It->second;
  }
  UINT F = S.NextFormat++;
  S.Names[Key] = F;
  S.Formats[F] = Name;
  return F;
}

int GetClipboardFormatName(UINT Format, LPSTR Name, int MaxCount) {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  auto It = S.Formats.find(Format);
  if (It == S.Formats.end() || !Name || MaxCount <= 0) {
    return 0;
  }
  // MaxCount includes the terminator: "Rich Text Format" with MaxCount 5 stores "Rich" and returns
  // 4.
  std::size_t N = std::min<std::size_t>(It->second.size(), static_cast<std::size_t>(MaxCount - 1));
  std::memcpy(Name, It->second.data(), N);
  Name[N] = '\0';
  return static_cast<int>(N);
}

HWND GetClipboardOwner() {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  ImportWhenClosed(S);
  return S.Owner && IsWindow(S.Owner) ? S.Owner : 0;
}

HWND GetOpenClipboardWindow() {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  return S.IsOpen ? S.OpenWnd : 0;
}

DWORD GetClipboardSequenceNumber() {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  // The import may raise the number, so polling it also notices text copied in other programs.
  ImportWhenClosed(S);
  return S.Sequence;
}

HWND SetClipboardViewer(HWND Wnd) {
  TStore& S = Store();
  HWND Old = 0;
  {
    std::lock_guard G(S.Lock);
    Old = S.Viewer;
    S.Viewer = Wnd;
  }
  if (Wnd) {
    SendMessage(Wnd, WM_DRAWCLIPBOARD, 0, 0);
  }
  return Old;
}

HWND GetClipboardViewer() {
  TStore& S = Store();
  std::lock_guard G(S.Lock);
  return S.Viewer;
}

BOOL ChangeClipboardChain(HWND Remove, HWND Next) {
  TStore& S = Store();
  HWND Head = 0;
  {
    std::lock_guard G(S.Lock);
    // The store knows only the head of the chain. Removing the head needs no message; for another
    // window the head is told and the viewers relink themselves.
    if (S.Viewer == Remove) {
      S.Viewer = Next;
      return TRUE;
    }
    Head = S.Viewer;
  }
  if (Head) {
    SendMessage(Head, WM_CHANGECBCHAIN, static_cast<WPARAM>(Remove), static_cast<LPARAM>(Next));
  }
  return TRUE;
}
