// A metafile's recording: each drawing call with the DC state it ran in, and what it drew where a file can hold
// it (the layer's internals, shared by the recorder and the file reader and writer).
#pragma once

#include "platform/graphics/GdiInternals.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Gdi {

struct TRecordedState {
  bool NullPen = false;
  LOGPEN Pen;
  TBrushCopy Brush;
  LOGFONT Font;
  COLORREF TextColor = 0;
  COLORREF BkColor = 0xFFFFFF;
  int BkMode = OPAQUE;
  int Rop2 = R2_COPYPEN;
  UINT TextAlign = 0;
  TPoint BrushOrg;
  std::optional<TRegionData> Clip;
};

}  // namespace Gdi

struct TRecording {
  std::vector<std::pair<Gdi::TRecordedState, TPlayCall>> Items;
  std::vector<std::shared_ptr<const TRecordForm>> Forms;  // one per item, null where the call has none
  std::vector<TRect> Bounds;                              // one per item: the device area it covers
  TRect Extent;
  bool HasExtent = false;
};
