// The program's own frame around a toolkit dialog: a raised edge and a caption bar with a close button only.
#include "platform/qt/QtDialogFrame.h"

#include "platform/win/Colors.h"
#include "platform/win/WinUser.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

QColor SystemColor(int Index) {
  const COLORREF C = GetSysColor(Index);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }
int EdgeWidth() { return GetSystemMetrics(SM_CXDLGFRAME); }

// Whether closing the dialog answers it as Escape does: a message box whose buttons are all answers (Yes/No) cannot
// be closed without one; any other dialog closes as cancelled.
bool Closable(const QDialog& Dialog) {
  const auto* Box = qobject_cast<const QMessageBox*>(&Dialog);
  if (Box == nullptr) {
    return true;
  }
  const QList<QAbstractButton*> Buttons = Box->buttons();
  return Box->escapeButton() != nullptr || Buttons.size() == 1 ||
         std::any_of(Buttons.begin(), Buttons.end(),
                     [&](QAbstractButton* B) { return Box->buttonRole(B) == QMessageBox::RejectRole; });
}

// A raised 3D rectangle's two lines on each side, as the layer's frames and buttons draw them.
void DrawRaisedEdge(QPainter& P, const QRect& R, bool Pressed) {
  const QColor Outer1 = SystemColor(Pressed ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
  const QColor Outer2 = SystemColor(Pressed ? COLOR_3DLIGHT : COLOR_3DDKSHADOW);
  const QColor Inner1 = SystemColor(Pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  const QColor Inner2 = SystemColor(Pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
  const auto Frame = [&](const QRect& Q, const QColor& TopLeft, const QColor& BottomRight) {
    P.fillRect(QRect(Q.left(), Q.top(), Q.width(), 1), TopLeft);
    P.fillRect(QRect(Q.left(), Q.top(), 1, Q.height()), TopLeft);
    P.fillRect(QRect(Q.left(), Q.bottom(), Q.width(), 1), BottomRight);
    P.fillRect(QRect(Q.right(), Q.top(), 1, Q.height()), BottomRight);
  };
  Frame(R, Outer1, Outer2);
  Frame(R.adjusted(1, 1, -1, -1), Inner1, Inner2);
}

// The edge around the whole dialog, below its other children; the mouse goes through it.
class TFrameEdge final : public QWidget {
public:
  explicit TFrameEdge(QWidget* Dialog) : QWidget(Dialog) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    DrawRaisedEdge(P, rect(), false);
  }
};

// The caption bar: the title on the caption colour of an active or inactive window, and the close button.
class TCaptionBar final : public QWidget {
public:
  explicit TCaptionBar(QDialog* Dialog) : QWidget(Dialog), FDialog(Dialog) {}

  // The close button's place, at the right as the layer's caption bars have it.
  QRect CloseButton() const {
    const int H = height() - 5;
    return QRect(width() - H - 4, 2, H + 2, H);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    const bool Active = FDialog->isActiveWindow();
    const QRect Bar(0, 0, width(), height() - 1);
    P.fillRect(Bar, SystemColor(Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    P.fillRect(QRect(0, height() - 1, width(), 1), SystemColor(COLOR_BTNFACE));
    QFont Font = FDialog->font();
    Font.setBold(true);
    P.setFont(Font);
    P.setPen(SystemColor(Active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const QRect Text = Bar.adjusted(4, 0, -(width() - CloseButton().left()) - 4, 0);
    P.drawText(Text, Qt::AlignLeft | Qt::AlignVCenter,
               P.fontMetrics().elidedText(FDialog->windowTitle(), Qt::ElideRight, Text.width()));
    DrawCloseButton(P);
  }

  void mousePressEvent(QMouseEvent* E) override {
    if (E->button() != Qt::LeftButton) {
      return;
    }
    if (CloseButton().contains(E->position().toPoint())) {
      FPressed = Closable(*FDialog);
      FOver = FPressed;
      update(CloseButton());
    } else {
      // The dialog follows the mouse while the button is held: moved by the program itself, as the desktop's own
      // move may start from where it last saw the pointer rather than where the press was.
      FDragging = true;
      FGrip = E->globalPosition().toPoint() - FDialog->pos();
    }
  }

  void mouseMoveEvent(QMouseEvent* E) override {
    if (FDragging) {
      FDialog->move(E->globalPosition().toPoint() - FGrip);
      return;
    }
    const bool Over = FPressed && CloseButton().contains(E->position().toPoint());
    if (Over != FOver) {
      FOver = Over;
      update(CloseButton());
    }
  }

  void mouseReleaseEvent(QMouseEvent* E) override {
    if (E->button() != Qt::LeftButton) {
      return;
    }
    FDragging = false;
    if (!FPressed) {
      return;
    }
    const bool Close = CloseButton().contains(E->position().toPoint());
    FPressed = false;
    FOver = false;
    update(CloseButton());
    if (Close) {
      FDialog->close();  // the dialog answers as Escape would: a message box with its escape button
    }
  }

private:
  void DrawCloseButton(QPainter& P) const {
    const QRect R = CloseButton();
    const bool Down = FPressed && FOver;
    P.fillRect(R, SystemColor(COLOR_BTNFACE));
    DrawRaisedEdge(P, R, Down);
    // The cross: two 2-pixel diagonals in the middle of the face, shifted by one while pressed, grey and embossed
    // when the dialog cannot be closed.
    const int Size = std::max(4, R.height() - 8);
    const QPoint Origin =
        R.topLeft() + QPoint((R.width() - Size) / 2 + (Down ? 1 : 0), (R.height() - Size) / 2 + (Down ? 1 : 0));
    const auto Cross = [&](const QPoint& At, const QColor& Colour) {
      for (int I = 0; I < Size; ++I) {
        P.fillRect(QRect(At.x() + I, At.y() + I, 2, 1), Colour);
        P.fillRect(QRect(At.x() + Size - 1 - I, At.y() + I, 2, 1), Colour);
      }
    };
    if (Closable(*FDialog)) {
      Cross(Origin, SystemColor(COLOR_BTNTEXT));
    } else {
      Cross(Origin + QPoint(1, 1), SystemColor(COLOR_BTNHIGHLIGHT));
      Cross(Origin, SystemColor(COLOR_GRAYTEXT));
    }
  }

  QDialog* FDialog;
  bool FPressed = false;
  bool FOver = false;
  bool FDragging = false;
  QPoint FGrip;  // where the caption was taken, from the dialog's top left corner
};

// Keeps the edge and the caption bar over the dialog as it is sized, and the caption's colour with its activation.
class TFrameKeeper final : public QObject {
public:
  TFrameKeeper(QDialog* Dialog, TFrameEdge* Edge, TCaptionBar* Caption)
      : QObject(Dialog), FDialog(Dialog), FEdge(Edge), FCaption(Caption) {}

  void Place() {
    const int Edge = EdgeWidth();
    FEdge->setGeometry(FDialog->rect());
    FEdge->lower();
    FCaption->setGeometry(Edge, Edge, FDialog->width() - 2 * Edge, CaptionHeight());
    FCaption->raise();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched == FDialog) {
      switch (E->type()) {
        case QEvent::Resize:
        case QEvent::Show: Place(); break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowTitleChange: FCaption->update(); break;
        default: break;
      }
    }
    return false;
  }

private:
  QDialog* FDialog;
  TFrameEdge* FEdge;
  TCaptionBar* FCaption;
};

}  // namespace

void FrameLikeTheProgramsDialogs(QDialog& Dialog) {
  Dialog.setWindowFlags(Dialog.windowFlags() | Qt::FramelessWindowHint);
  // A dialog the user may size keeps a grip for it in its corner, as the window manager's edges are gone.
  if (qobject_cast<QMessageBox*>(&Dialog) == nullptr && Dialog.minimumSize() != Dialog.maximumSize()) {
    Dialog.setSizeGripEnabled(true);
  }
  const int Edge = EdgeWidth();
  Dialog.setContentsMargins(Edge, Edge + CaptionHeight(), Edge, Edge);
  auto* Keeper = new TFrameKeeper(&Dialog, new TFrameEdge(&Dialog), new TCaptionBar(&Dialog));
  Dialog.installEventFilter(Keeper);
  Keeper->Place();
}
