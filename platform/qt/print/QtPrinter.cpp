// Print jobs over QPrinter: each page's drawing (fills, lines, text runs, images) is painted over the whole paper
// of a PDF file or a system printer, text as text and lines as lines.
#include "platform/graphics/GdiInternals.h"
#include "platform/qt/QtGdi.h"
#include "platform/win/WindowBackend.h"

#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegion>

#include <cstdio>
#include <memory>

namespace {

struct TQtJob {
  std::unique_ptr<QPrinter> Printer;
  QPainter Painter;
  bool FirstPage = true;
  std::string Output;
  bool Pdf = true;
};

QColor ColorOf(COLORREF C) { return QColor(GetRValue(C), GetGValue(C), GetBValue(C)); }

QRegion ClipOf(const TRegionData& R) {
  QRegion Q;
  for (const TRect& C : R.Rects()) {
    Q += QRect(C.Left, C.Top, C.Width(), C.Height());
  }
  return Q;
}

// A line over the dots it covers on a page image: it runs through the middle of its row or column of dots, from
// its first point up to its last one, which it leaves out.
void DrawLine(QPainter& P, const TPrintOp& Op) {
  QPen Pen(ColorOf(Op.Color));
  Pen.setWidthF(std::max(1, Op.PenWidth));
  Pen.setCapStyle(Qt::FlatCap);
  Pen.setJoinStyle(Qt::MiterJoin);
  switch (Op.PenStyle & PS_STYLE_MASK) {
    case PS_DASH: Pen.setStyle(Qt::DashLine); break;
    case PS_DOT:
    case PS_ALTERNATE: Pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: Pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: Pen.setStyle(Qt::DashDotDotLine); break;
    default: Pen.setStyle(Qt::SolidLine); break;
  }
  P.setPen(Pen);
  const double Half = Op.PenWidth % 2 == 0 ? 0.0 : 0.5;
  const double Dx = Op.From.X == Op.To.X ? Half : Op.From.Y == Op.To.Y ? 0.0 : Half;
  const double Dy = Op.From.Y == Op.To.Y ? Half : Op.From.X == Op.To.X ? 0.0 : Half;
  P.drawLine(QPointF(Op.From.X + Dx, Op.From.Y + Dy), QPointF(Op.To.X + Dx, Op.To.Y + Dy));
}

}  // namespace

namespace Gdi {

std::vector<std::string> QtPrinterNames() {
  std::vector<std::string> Names{"PDF"};
  if (!QCoreApplication::instance()) {
    WindowBackend();
  }
  // The system's default printer comes first after "PDF": it is the one a job goes to unless another is chosen.
  const QString Default = QPrinterInfo::defaultPrinterName();
  if (!Default.isEmpty()) {
    Names.push_back(Default.toStdString());
  }
  for (const QString& N : QPrinterInfo::availablePrinterNames()) {
    if (N != Default) {
      Names.push_back(N.toStdString());
    }
  }
  return Names;
}

void* QtPrintJobStart(const TPrintSettings& S) {
  if (!QCoreApplication::instance()) {
    WindowBackend();
  }
  auto J = std::make_unique<TQtJob>();
  J->Pdf = S.Printer.empty() || S.Printer == "PDF";
  J->Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (J->Pdf) {
    J->Printer->setOutputFormat(QPrinter::PdfFormat);
    J->Printer->setOutputFileName(QString::fromStdString(S.Output));
    J->Output = S.Output;
  } else {
    J->Printer->setPrinterName(QString::fromStdString(S.Printer));
  }
  J->Printer->setPageSize(QPageSize(QPageSize::A4));
  J->Printer->setPageOrientation(S.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  J->Printer->setFullPage(true);
  J->Printer->setDocName(QString::fromStdString(S.Title));
  J->Printer->setCopyCount(std::max(1, S.Copies));
  if (!J->Painter.begin(J->Printer.get())) {
    return nullptr;
  }
  return J.release();
}

bool QtPrintJobPage(void* Job, const TPrintPage& Page) {
  auto* J = static_cast<TQtJob*>(Job);
  if (!J || Page.Width <= 0 || Page.Height <= 0) {
    return false;
  }
  if (!J->FirstPage && !J->Printer->newPage()) {
    return false;
  }
  J->FirstPage = false;
  QPainter& P = J->Painter;
  const QRectF Paper = J->Printer->paperRect(QPrinter::DevicePixel);
  P.save();
  // The page's dots are laid over the whole paper at the printer's own resolution.
  P.translate(Paper.topLeft());
  P.scale(Paper.width() / Page.Width, Paper.height() / Page.Height);
  for (const TPrintOp& Op : Page.Ops) {
    if (Op.Clip.Empty()) {
      continue;
    }
    P.setClipRegion(ClipOf(Op.Clip));
    switch (Op.Kind) {
      case TPrintOp::poFill:
        P.fillRect(QRectF(Op.Rect.Left, Op.Rect.Top, Op.Rect.Width(), Op.Rect.Height()), ColorOf(Op.Color));
        break;
      case TPrintOp::poLine: DrawLine(P, Op); break;
      case TPrintOp::poText:
        QtPaintText(P, Op.Font, Op.From.X, Op.From.Y, Op.Text, Op.Utf8, Op.Offsets, Op.Color);
        break;
      case TPrintOp::poImage: {
        if (!Op.Image || Op.Image->Width <= 0 || Op.Image->Height <= 0) {
          break;
        }
        const QImage Img(reinterpret_cast<const uchar*>(Op.Image->Data.data()), Op.Image->Width, Op.Image->Height,
                         static_cast<qsizetype>(Op.Image->Width) * 4, QImage::Format_ARGB32);
        P.drawImage(QRectF(Op.Rect.Left, Op.Rect.Top, Op.Rect.Width(), Op.Rect.Height()), Img);
        break;
      }
    }
  }
  P.restore();
  return true;
}

bool QtPrintJobEnd(void* Job, bool Abort) {
  std::unique_ptr<TQtJob> J(static_cast<TQtJob*>(Job));
  if (!J) {
    return false;
  }
  if (J->FirstPage && !Abort) {
    // A document needs a page, even an empty one.
    J->FirstPage = false;
  }
  bool Ok = J->Painter.end();
  if (Abort && J->Pdf && !J->Output.empty()) {
    std::remove(J->Output.c_str());
  }
  return Ok && !Abort;
}

}  // namespace Gdi
