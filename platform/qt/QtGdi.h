// The Qt side of the drawing unit as the window hosts see it: showing a window's backing image.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QRect;
class QRegion;
class QWidget;

// The largest em size, in pixels, that fonts are built with: the font library cannot render glyphs past 65,535
// pixels, and text that large is drawn as outlines anyway. Larger requests get this size.
inline constexpr int MaxFontPixelSize = 16384;

// Copies the part R (widget coordinates) of the window's backing image onto the host's painter; false when the
// window has no backing image yet.
bool PaintWindowBacking(HWND Wnd, QPainter& P, const QRect& R);
// Copies Region (the host's coordinates: what a paint event of the host asks for) of the window's backing image
// straight into the host's top-level backing store, the pixels a painter on the host would draw there, without the
// painter; false where that cannot be done (no image yet, a shaped host, a store of another kind, or while hosts are
// grabbed into pictures): the caller paints through a painter then.
bool CopyWindowBacking(QWidget* Host, HWND Wnd, const QRegion& Region);
// Copies R (the host's coordinates) of the window's backing image straight into the host's top-level backing store
// without showing it, where that is safe (a visible, unshaped host no other widget covers there, not inside a native
// child window, a store of the image's pixel format): the top-level widget and the part copied in its coordinates
// (empty when none of R is on screen). False where it cannot be done: the caller has the host repainted then.
bool CopyImageIntoStore(QWidget* Host, HWND Wnd, const QRect& R, QWidget*& Top, QRect& InTop);
// Whether CopyImageIntoStore could copy R of the host's image now (it copies nothing).
bool ImageMayGoIntoStore(QWidget* Host, const QRect& R);
// While above 0, hosts are being drawn into pictures (QWidget::grab), not into the store: their paint events go
// through a painter.
extern int GrabbingHosts;

struct TPrintSettings;
struct TPrintPage;
struct TPixels;
enum class TStandardIcon;
namespace Gdi {
// Print jobs on Qt's printers (print/QtPrinter.cpp, in the print library: QtPrintSupport.h), which the drawing
// functions (QtGdi.cpp) reach through the library's table.
std::vector<std::string> QtPrinterNames();
void* QtPrintJobStart(const TPrintSettings& Settings);
bool QtPrintJobPage(void* Job, const TPrintPage& Page);
// Draws a run of text with the font at the painter's coordinates: the glyph origin of character i at
// (X + Offsets[i], Y), Y being the baseline; characters the font lacks are drawn with a face that has them.
// Text is 1252 bytes, or UTF-8 when Utf8.
void QtPaintText(QPainter& Painter, HFONT Font, double X, double Y, const std::string& Text, bool Utf8,
                 const std::vector<int>& Offsets, COLORREF Color);
bool QtPrintJobEnd(void* Job, bool Abort);
// The desktop's icons (QtIcons.cpp): the icon theme, then the style's standard icons.
int QtDesktopIcon(const std::vector<std::string>& Names, TStandardIcon Standard, int Size, std::string& Key,
                  std::vector<std::uint32_t>* Pixels);
}  // namespace Gdi
