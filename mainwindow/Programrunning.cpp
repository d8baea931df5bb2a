// Whether the program runs: the one query the main window's handlers and timers ask before they act.
#include "mainwindow/Programrunning.h"

#include "core/Prgclass.h"
#include "core/Volatileclass.h"

bool ProgramRunning() {
  return prg != nullptr && prg->volatileState != nullptr && prg->interface != nullptr &&
         prg->volatileState->shuttingDown == 0;
}

bool ProgramShuttingDown() { return !ProgramRunning(); }
