// The platform's web browser control and the loading of its browser engine on first use.
#include "platform/controls/BrowserControl.h"

#include "platform/controls/Forms.h"
#include "platform/win/NativeControls.h"
#include "platform/win/WindowBackend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <dlfcn.h>

// Calls on the control become BRM_ messages sent to its native window, and the BRN_ notifications
// that reach that window become events in DefaultWindowProc. The constructor refuses to make a
// control until the engine library has loaded, because that library registers the native class
// CreateParams asks for. A WindowProc set by the owner sees each message first and decides what
// goes on to DefaultWindowProc. Saving a document is the one operation that waits, polling the
// window while it keeps the application's messages running.
Z_IMPLEMENT_CLASS(EBrowserError, Exception)
Z_IMPLEMENT_CLASS(TBrowserControl, TWinControl)

namespace {

constexpr const char* EngineLibraryName = "libzubplatformweb.so";

// The folder of the shared library this function is in, with a trailing '/'; empty when unknown.
std::string OwnFolder() {
  Dl_info Info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &Info) == 0 || !Info.dli_fname) {
    return {};
  }
  std::string Path = Info.dli_fname;
  auto Slash = Path.rfind('/');
  // The slash is kept so that a file name can be appended directly. A path without one gives an
  // empty folder, and LoadEngine then goes straight to the bare library name.
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// The attempt is made once per process and a failure is remembered like a success, so later calls
// do not try again. Threads that arrive during the attempt wait in call_once and then read the
// finished result.
bool LoadEngine() {
  static std::once_flag Once;
  static bool Loaded = false;
  std::call_once(Once, [] {
    if (!LoadToolkit()) {
      return;
    }
    if (TWindowBackend* Backend = WindowBackend(); !Backend || !Backend->PrepareBrowserEngine()) {
      return;
    }
    // The library registers the browser's native class while it loads, and stays loaded for the process's life.
    void* Handle = nullptr;
    if (std::string Folder = OwnFolder(); !Folder.empty()) {
      // RTLD_NOW resolves the symbols during the load, so an unresolved one fails here and not in
      // the middle of a later call.
      Handle = dlopen((Folder + EngineLibraryName).c_str(), RTLD_NOW | RTLD_GLOBAL);
    }
    if (!Handle) {
      Handle = dlopen(EngineLibraryName, RTLD_NOW | RTLD_GLOBAL);
    }
    if (!Handle) {
      // dlerror describes the latest failure, which is the search by bare name, and it may return
      // null.
      const char* Why = dlerror();
      std::fprintf(stderr, "The web browser engine (%s) could not be loaded: %s\n", EngineLibraryName,
                   Why ? Why : "unknown reason");
      return;
    }
    Loaded = true;
  });
  return Loaded;
}

bool BrowserSwitchedOff() {
  const char* Off = std::getenv("ZUBQ_NO_WEB_BROWSER");
  return Off != nullptr && std::strcmp(Off, "1") == 0;
}

}  // namespace

// The switch is tested first, so a switched-off browser never loads the library.
bool TBrowserControl::EngineAvailable() { return !BrowserSwitchedOff() && LoadEngine(); }

TBrowserControl::TBrowserControl(TComponent* AOwner) : TWinControl(AOwner) {
  if (!EngineAvailable()) {
    throw EBrowserError("Class not registered");
  }
  SetBounds(0, 0, 300, 150);
  TabStop = true;
}

void TBrowserControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_WEBBROWSER);
}

void TBrowserControl::WndProc(TMessage& Message) {
  // The call goes through a copy, so a handler that clears or replaces WindowProc does not destroy
  // the function it is running in.
  if (WindowProc) {
    // The replacement may call DefaultWindowProc; it must not find itself again.
    TBrowserWndMethod Hook = WindowProc;
    Hook(Message);
    return;
  }
  DefaultWindowProc(Message);
}

void TBrowserControl::DefaultWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case BRN_STATUSTEXT:
      if (OnStatusTextChange) {
        OnStatusTextChange(this, Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      }
      Message.Result = 0;
      return;
    case BRN_COMMANDSTATE:
      if (OnCommandStateChange) {
        // WParam is unsigned. The cast to LONG_PTR restores the sign of commands such as
        // CSC_UPDATECOMMANDS (-1).
        OnCommandStateChange(this, static_cast<int>(static_cast<LONG_PTR>(Message.WParam)), Message.LParam != 0);
      }
      Message.Result = 0;
      return;
    case BRN_DOCUMENTCOMPLETE:
      if (OnDocumentComplete) {
        // The notification carries no address, so the location is asked of the window when the
        // message is handled.
        OnDocumentComplete(this, this, LocationURL());
      }
      Message.Result = 0;
      return;
    case BRN_NEWWINDOW:
      if (OnNewWindow2 && Message.LParam) {
        // The handler writes straight into the sender's bool, which works because the message is
        // sent and the sender waits for it.
        OnNewWindow2(this, *reinterpret_cast<bool*>(Message.LParam));
      }
      Message.Result = 0;
      return;
    case WM_CLOSE:
      // A page that closes its window does not take the control away from its owner.
      Message.Result = 0;
      return;
    default: TWinControl::WndProc(Message);
  }
}

void TBrowserControl::Navigate(const std::string& Address) {
  SendMessage(Handle(), BRM_NAVIGATE, 0, reinterpret_cast<LPARAM>(Address.c_str()));
}

void TBrowserControl::GoBack() {
  if (SendMessage(Handle(), BRM_GOBACK, 0, 0) == 0) {
    throw EBrowserError("Unspecified error");
  }
}

void TBrowserControl::GoForward() {
  if (SendMessage(Handle(), BRM_GOFORWARD, 0, 0) == 0) {
    throw EBrowserError("Unspecified error");
  }
}

void TBrowserControl::Refresh() { SendMessage(Handle(), BRM_REFRESH, 0, 0); }

void TBrowserControl::Stop() { SendMessage(Handle(), BRM_STOP, 0, 0); }

bool TBrowserControl::Busy() { return HandleAllocated() && SendMessage(Handle(), BRM_GETBUSY, 0, 0) != 0; }

std::string TBrowserControl::LocationURL() {
  std::string Address;
  if (HandleAllocated()) {
    SendMessage(Handle(), BRM_GETLOCATION, 0, reinterpret_cast<LPARAM>(&Address));
  }
  return Address;
}

int TBrowserControl::OpenedWindowCount() {
  return HandleAllocated() ? static_cast<int>(SendMessage(Handle(), BRM_WINDOWCOUNT, 0, 0)) : 0;
}

Variant TBrowserControl::GetProperty(int DispId) {
  switch (DispId) {
    case DISPID_APPLICATION: return Variant(static_cast<long long>(Handle()));
    case DISPID_DOCUMENT:
      return Variant(HandleAllocated() && SendMessage(Handle(), BRM_HASDOCUMENT, 0, 0) != 0 ? 1 : 0);
    case DISPID_LOCATIONURL: return Variant(LocationURL());
    case DISPID_BUSY: return Variant(Busy());
    case DISPID_VISIBLE: return Variant(FVisibleProperty);
    default: return Variant();
  }
}

void TBrowserControl::SetProperty(int DispId, const Variant& Value) {
  if (DispId == DISPID_VISIBLE) {
    FVisibleProperty = Value.AsBoolean();
  }
}

bool TBrowserControl::SaveDocumentToFile(const std::string& FileName, DWORD TimeoutMs) {
  if (!HandleAllocated() || SendMessage(Handle(), BRM_SAVESTART, 0, reinterpret_cast<LPARAM>(FileName.c_str())) == 0) {
    return false;
  }
  // The real clock: a test's manual clock must not stretch the wait.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    // Checked on each round, because the messages processed below may have destroyed the window.
    if (!HandleAllocated()) {
      return false;
    }
    const LRESULT State = SendMessage(Handle(), BRM_SAVESTATE, 0, 0);
    if (State != 0) {
      return State > 0;
    }
    // Tested after the state, so a save that finished during the last sleep still counts, and a
    // timeout of 0 still gets one look.
    if (std::chrono::steady_clock::now() > Deadline || Application->Terminated()) {
      return false;
    }
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool TBrowserControl::TranslateAccelerator(const MSG& Msg) {
  return HandleAllocated() && SendMessage(Handle(), BRM_TRANSLATEKEY, 0, reinterpret_cast<LPARAM>(&Msg)) != 0;
}
