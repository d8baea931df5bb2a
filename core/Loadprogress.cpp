// Loading a large file into an edit source with progress: a stream that reports each piece the store reads.
#include "core/Loadprogress.h"

#include "core/Mainwindowstatus.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/win/DialogService.h"
#include "platform/win/InputQueue.h"
#include "platform/win/MessageBox.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinUser.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

Z_IMPLEMENT_CLASS(ELoadCancelled, EAbort)

namespace {

long long Threshold = LOAD_PROGRESS_THRESHOLD;
long long AvailableForLoad = 0;  // 0: the system's figure

constexpr const char LoadCaption[] = "Quillon: Opening...";

// The longest the windows wait between two chances to paint and answer the desktop while a file is read.
constexpr std::chrono::milliseconds PUMP_INTERVAL{100};

// Reads through another stream and tells how many bytes have been read so far.
class TProgressStream final : public TStream {
public:
  TProgressStream(TStream& Inner, std::function<void(Int64)> OnRead) : FInner(Inner), FOnRead(std::move(OnRead)) {}
  LongInt Read(void* Buffer, LongInt Count) override {
    const LongInt Got = FInner.Read(Buffer, Count);
    if (Got > 0) {
      FDone += Got;
      FOnRead(FDone);
    }
    return Got;
  }
  LongInt Write(const void*, LongInt) override { return 0; }
  Int64 Seek(Int64 Offset, Word Origin) override { return FInner.Seek(Offset, Origin); }

private:
  TStream& FInner;
  std::function<void(Int64)> FOnRead;
  Int64 FDone = 0;
};

// Lets the windows paint what waits to be painted, and nothing else: no command may run while the load holds
// half a document. Escape pressed meanwhile cancels the load, also after other keys: those go with the load (no
// window could take them while it ran). Without an Escape nothing typed or clicked is touched: it waits for the
// windows, whole and in the order it came.
void PaintWaitingWindows() {
  MSG Msg;
  while (PeekMessage(&Msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE) != 0) {
    DispatchMessage(&Msg);
  }
  if (TakeQueuedKeyPress(VK_ESCAPE) != FALSE) {
    throw ELoadCancelled("The load was cancelled.");
  }
}

// "6.0 GB", "512.0 MB".
std::string SizeText(long long Bytes) {
  char Text[64];
  if (Bytes >= (1LL << 30)) {
    std::snprintf(Text, sizeof Text, "%.1f GB", static_cast<double>(Bytes) / (1LL << 30));
  } else {
    std::snprintf(Text, sizeof Text, "%.1f MB", static_cast<double>(Bytes) / (1LL << 20));
  }
  return Text;
}

// The system's available memory (MemAvailable), -1 when it cannot be read.
long long SystemMemoryAvailable() {
  std::FILE* F = std::fopen("/proc/meminfo", "re");
  if (F == nullptr) {
    return -1;
  }
  long long Kb = -1;
  char Line[256];
  while (std::fgets(Line, sizeof Line, F) != nullptr) {
    if (std::sscanf(Line, "MemAvailable: %lld kB", &Kb) == 1) {
      break;
    }
  }
  std::fclose(F);
  return Kb >= 0 ? Kb * 1024 : -1;
}

// The address space the process may still take under its limit, -1 without a limit or when it cannot be read.
long long AddressSpaceLeft() {
  rlimit Limit{};
  if (::getrlimit(RLIMIT_AS, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) {
    return -1;
  }
  std::FILE* F = std::fopen("/proc/self/statm", "re");
  long long Pages = 0;
  if (F != nullptr) {
    if (std::fscanf(F, "%lld", &Pages) != 1) {
      Pages = 0;
    }
    std::fclose(F);
  }
  const long long Used = Pages * ::sysconf(_SC_PAGESIZE);
  const long long Cap = static_cast<long long>(Limit.rlim_cur);
  return Cap > Used ? Cap - Used : 0;
}

std::string NameOf(const std::string& Path);

// Asks Text under Caption with the buttons "Open" and "Cancel" (the default, and Escape's): true for Open. The box
// belongs to the main window, which waits while it is up.
bool AskOpenOrCancel(const std::string& Text, const std::string& Caption) {
  TDialogRequest R;
  R.Kind = "MessageDlg";
  R.Caption = Caption;
  R.Text = Text;
  R.Flags = MB_ICONQUESTION;
  R.Buttons = {mrOk, mrCancel};
  R.DefaultButton = mrCancel;
  R.Params["Type"] = "mtConfirmation";
  R.Params["Captions"] = "&Open|Cancel";
  R.Params["Cancel"] = std::to_string(mrCancel);
  TCustomForm* Main = Application != nullptr ? Application->MainForm() : nullptr;
  R.Owner = Main != nullptr && Main->HandleAllocated() ? Main->Handle() : HWND{0};
  return RunMessageDlg(R) == mrOk;
}

// Whether the file may be loaded: a file whose load needs more memory than is available is loaded only when the
// user says so.
bool MayLoad(const std::string& Path, long long Size) {
  const long long Need = LoadMemoryNeeded(Size);
  const long long Available = MemoryAvailableForLoad();
  if (Available < 0 || Need <= Available) {
    return true;
  }
  const std::string Text = "\"" + NameOf(Path) + "\" is " + SizeText(Size) + ". Opening it needs about " +
                           SizeText(Need) + " of memory, and only " + SizeText(Available) +
                           " are available now: the program and the system may become very slow or stop.\n\n"
                           "Open it anyway?";
  return AskOpenOrCancel(Text, "Quillon: Large File");
}

// Shows the wait window for the length of a load and hides it again, however the load ends.
class TLoadWaitWindow {
public:
  TLoadWaitWindow() = default;
  TLoadWaitWindow(const TLoadWaitWindow&) = delete;
  TLoadWaitWindow& operator=(const TLoadWaitWindow&) = delete;
  ~TLoadWaitWindow() {
    if (FShown) {
      MainWindowStatus().HideWaitWindow();
      MainWindowStatus().SetBusyCursor(false);
    }
  }
  void Show(const std::string& Text) {
    if (!FShown) {
      FShown = true;
      MainWindowStatus().SetBusyCursor(true);
    }
    MainWindowStatus().ShowWaitWindow(LoadCaption, Text.c_str());
  }

private:
  bool FShown = false;
};

std::string NameOf(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

}  // namespace

void LoadFileWithProgress(TCustomEasyEditSource* Source, const std::string& Path) {
  TFileStream File(Path, fmOpenRead | fmShareDenyWrite);
  const Int64 Total = File.Size();
  if (!MayLoad(Path, Total)) {
    throw ELoadCancelled("The load was not wanted.");
  }
  if (Total < Threshold) {
    Source->FileName = Path;
    Source->LoadFromStream(&File);
    return;
  }
  TLoadWaitWindow Wait;
  const std::string Prefix = "Loading \"" + NameOf(Path) + "\"... ";
  int Shown = -1;
  auto Pumped = std::chrono::steady_clock::now();
  TProgressStream Progress(File, [&](Int64 Done) {
    const int Percent = static_cast<int>(Done * 100 / Total);
    const auto Now = std::chrono::steady_clock::now();
    // The windows answer between pieces at least every PUMP_INTERVAL, however slowly the percentage moves.
    if (Percent != Shown || Now - Pumped >= PUMP_INTERVAL) {
      if (Percent != Shown) {
        Shown = Percent;
        Wait.Show(Prefix + std::to_string(Percent) + "%");
      }
      PaintWaitingWindows();
      Pumped = std::chrono::steady_clock::now();
    }
  });
  Wait.Show(Prefix + "0%");
  Source->FileName = Path;
  Source->LoadFromStream(&Progress);
}

long long LoadMemoryNeeded(long long Size) { return Size > 0 ? 2 * Size : 0; }

long long MemoryAvailableForLoad() {
  if (AvailableForLoad != 0) {
    return AvailableForLoad;
  }
  const long long System = SystemMemoryAvailable();
  const long long Left = AddressSpaceLeft();
  if (System < 0 || (Left >= 0 && Left < System)) {
    return Left;
  }
  return System;
}

void SetMemoryAvailableForLoad(long long Bytes) { AvailableForLoad = Bytes; }

long long LoadProgressThreshold() { return Threshold; }

void SetLoadProgressThreshold(long long Bytes) { Threshold = Bytes != 0 ? Bytes : LOAD_PROGRESS_THRESHOLD; }
