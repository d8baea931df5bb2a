// Loading a large file into an edit source with progress: a stream that reports each piece the store reads.
#include "core/Loadprogress.h"

#include "core/Mainwindowstatus.h"

#include "editor/Easyeditsource.h"
#include "platform/classes/Streams.h"
#include "platform/win/WinUser.h"

#include <chrono>
#include <functional>

namespace {

long long Threshold = LOAD_PROGRESS_THRESHOLD;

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
// half a document.
void PaintWaitingWindows() {
  MSG Msg;
  while (PeekMessage(&Msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE) != 0) {
    DispatchMessage(&Msg);
  }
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

long long LoadProgressThreshold() { return Threshold; }

void SetLoadProgressThreshold(long long Bytes) { Threshold = Bytes != 0 ? Bytes : LOAD_PROGRESS_THRESHOLD; }
