// A quiet forward Replace All makes the replacements it finds further along one line as one edit of the line.
#pragma once

#include "platform/win/WinTypes.h"

class TCustomEasyEdit;

// Lines shorter than this (bytes) are replaced in match by match. Tests set 0.
extern int ReplaceInLineFrom;

// Called by a quiet forward Replace All over the whole text or a stream selection after it replaced a match in line Next.Y, Next being
// where its next search starts (0-based character, line): finds the matches the run would replace one by one from
// there on in that line, replaces them at once, and moves Next past the last of them. Returns how many it replaced
// (0 when the run's settings or the line leave them to the run).
int ReplaceRestOfLine(TCustomEasyEdit* Edit, TPoint& Next);
