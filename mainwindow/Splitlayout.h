// The geometry the main window's splitters share: extents along an alignment, a splitter placed after its control,
// and a stored share of an extent.
#pragma once

#include "platform/controls/Controls.h"

#include <cmath>

// A splitter's thickness across its alignment.
inline constexpr int SPLITTER_THICKNESS = 3;

// The extent of a control along an alignment: the width beside, the height above or below.
inline int ExtentAlong(TControl* Control, TAlign Align) {
  return (Align == alLeft || Align == alRight) ? Control->Width() : Control->Height();
}

inline void SetExtentAlong(TControl* Control, TAlign Align, int Extent) {
  if (Align == alLeft || Align == alRight) {
    Control->SetWidth(Extent);
  } else {
    Control->SetHeight(Extent);
  }
}

// Puts a splitter right after its control along their common alignment, so that it sits between the control and
// the rest.
inline void PlaceSplitterAfter(TControl* Splitter, TControl* Control, TAlign Align) {
  Splitter->SetAlign(Align);
  if (Align == alTop) {
    Splitter->SetTop(Control->Top() + Control->Height());
  } else if (Align == alLeft) {
    Splitter->SetLeft(Control->Left() + Control->Width());
  }
}

inline void SetSplitterThickness(TControl* Splitter) {
  if (Splitter->Align() == alLeft || Splitter->Align() == alRight) {
    Splitter->SetWidth(SPLITTER_THICKNESS);
  } else {
    Splitter->SetHeight(SPLITTER_THICKNESS);
  }
}

// A stored share that is no fraction (outside (0, 1), or not a number at all) counts as half.
inline float UsableSplitShare(float Share) { return (Share > 0.0f && Share < 1.0f) ? Share : 0.5f; }

// The share of an extent in pixels, rounded to the nearest pixel.
inline int SplitExtent(float Share, int Extent) {
  return static_cast<int>(std::lround(static_cast<double>(UsableSplitShare(Share)) * Extent));
}
