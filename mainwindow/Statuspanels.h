// The main window's status bar panels: their room as the window's width changes.
#pragma once

class TStatusBar;

// Gives the status text the room between the state and the encoding panels, so that the encoding shows at the
// status bar's right end however wide the window is.
void FitStatusPanels(TStatusBar* StatusBar);
