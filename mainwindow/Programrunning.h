// Whether the program runs: the one query the main window's handlers and timers ask before they act.
#pragma once

// The program runs: the root object and its run-time state and interface settings exist (the root object makes
// them together and drops the interface settings first when it goes) and shutting down has not begun.
[[nodiscard]] bool ProgramRunning();
// The opposite of ProgramRunning: shutting down has begun, or the root object is gone or going.
[[nodiscard]] bool ProgramShuttingDown();
