// The hourglass of a long scan of the spell checker: shown once a scan ran for more than a second, and the
// screen cursor put back when the scan stops.
#pragma once

#include "platform/controls/Forms.h"
#include "platform/win/Clock.h"

class TScanHourglass {
public:
  TScanHourglass() : FStart(GetTickCount64()) {}
  ~TScanHourglass() { Restore(); }
  TScanHourglass(const TScanHourglass&) = delete;
  TScanHourglass& operator=(const TScanHourglass&) = delete;

  bool Showing() const { return FShowing; }
  // After each word: shows the hourglass when allowed and the scan has taken longer than a second.
  void Tick(bool Allowed) {
    if (Allowed && !FShowing && GetTickCount64() - FStart > 1000) {
      FSaved = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
      FShowing = true;
    }
  }
  void Restore() {
    if (FShowing) {
      Screen->SetCursor(FSaved);
      FShowing = false;
    }
  }

private:
  ULONGLONG FStart;
  bool FShowing = false;
  TCursor FSaved = crDefault;
};
