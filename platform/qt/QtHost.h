// The Qt side of the window system: the application object, host widgets mirroring the window tree, and the
// application-wide filter that turns Qt input into the layer's input queue.
#pragma once

#include <QIcon>

#include "platform/win/WindowBackend.h"
#include "platform/win/WinTypes.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

// The widget that stands for a window on screen. It covers the window rectangle (frame included: the layer draws
// non-client areas itself), never takes Qt's focus, and keeps no input: the event filter takes it first.
class THostWidget final : public QWidget {
public:
  THostWidget(HWND AWnd, QWidget* Parent);
  ~THostWidget() override;
  // Makes the toolkit's image of a top-level host about to be shown before its first paint, its pages taken on
  // another processor meanwhile.
  void PrepareStore();
  HWND Wnd() const { return FWnd; }
  // The window is gone and the host, hidden, waits to be deleted: it answers nothing more for it.
  void Retire() { FWnd = 0; }
  // The backend places the host where the layer has its window: the desktop's report of that geometry coming back
  // later is no change of the desktop's own.
  void GeometryRequested(const QRect& R);
  // The layer's maximized state last shown on the desktop; the backend mirrors only the layer's own changes.
  bool LayerMaximized = false;
  // The layer's minimized state when the backend last looked: only a change of the layer's own goes to the desktop.
  bool LayerMinimized = false;
  // When the host was last shown: a window manager gives a window that appears its focus by itself.
  std::chrono::steady_clock::time_point ShownAt;
  // How often the toolkit painted the host, and the part it painted last (tests).
  int Paints = 0;
  QRect LastPainted;
  // How often the toolkit put what changed in the top-level host on the screen (tests).
  int Presents = 0;
  // Shown, and not painted by the toolkit since: what the window draws meanwhile goes with that paint.
  bool ToolkitPaintDue = false;
  // Gives a top-level host the window's caption as the desktop's title of it.
  void SetTitle(const QString& Title);

protected:
  void paintEvent(QPaintEvent* E) override;
  void showEvent(QShowEvent* E) override;
  void changeEvent(QEvent* E) override;
  // A top-level window's native window made anew (a child that draws through OpenGL, the browser's, came into it):
  // the new one takes the maximized state the layer keeps.
  bool event(QEvent* E) override;
  // The desktop's requests: closing the window (its frame's close button, a keyboard shortcut, another program),
  // and moving or resizing it (the frame, a keyboard shortcut, a tiling manager).
  void closeEvent(QCloseEvent* E) override;
  void moveEvent(QMoveEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  // Drags from the desktop: taken by registered drop targets, or as WM_DROPFILES where a window accepts files.
  void dragEnterEvent(QDragEnterEvent* E) override;
  void dragMoveEvent(QDragMoveEvent* E) override;
  void dragLeaveEvent(QDragLeaveEvent* E) override;
  void dropEvent(QDropEvent* E) override;

private:
  void DesktopGeometryChanged();

  HWND FWnd;
  // The toolkit's image of a top-level host whose pages were taken at once before its first paint.
  const uchar* FTakenStore = nullptr;
  // The title the desktop shows, and whether the toolkit's copy of it is older (set past the toolkit).
  QString FTitle;
  bool FToolkitTitleBehind = false;
  // Geometries the backend asked for that the desktop may still report, oldest first.
  std::vector<QRect> FRequested;
};

class TQtEventFilter;
class QDragMoveEvent;
class QOpenGLContext;
class QDropEvent;

// Drags from the desktop (QtOleDrag.cpp): the host widgets hand their drag events here; the window under the
// point takes them through its registered drop target, or as WM_DROPFILES where it only accepts files.
void QtOleDragMove(QWidget* Host, QDragMoveEvent* E);  // enter and move
void QtOleDragLeave();
void QtOleDrop(QWidget* Host, QDropEvent* E);

// A request of the program's own on the X11 connection whose reply is looked for without waiting.
struct TXRequest {
  unsigned Request = 0;  // its number on the connection
  std::chrono::steady_clock::time_point AskedAt;
};

// The backend over Qt. Created on the main thread on first use; creates the QApplication if the program has
// none (offscreen when there is no display).
class TQtBackend final : public TWindowBackend {
public:
  TQtBackend();
  ~TQtBackend() override;

  void ProcessEvents() override;
  void WaitForEvents(int TimeoutMs) override;
  void WakeUp() override;
  void WindowChanged(HWND Wnd, TWindowChange What) override;
  TRect ScreenRect() override;
  void FocusChanged(HWND Wnd) override;
  bool SaveWindowImage(HWND Wnd, const std::string& FileName) override;
  std::vector<std::string> FontFamilies() override;
  void ApplicationIconChanged(HICON Icon) override;
  bool PrepareBrowserEngine() override;
  void End() override;
  bool DesktopPlacement(HWND Wnd, TRect& Placed, bool& Maximized, bool& Minimized) override;
  // The icon of a layer icon handle; a null icon for 0 or a handle that is no icon.
  static QIcon IconOf(HICON Icon);
  // Shows the window's own icon (WM_SETICON) on its host, or the application's when it has none.
  void ApplyWindowIcon(HWND Wnd);

  // The host of a window, or null when it has none (hidden, message-only, not yet shown).
  THostWidget* HostOf(HWND Wnd) const;
  // Whether the desktop lists the top-level window in its taskbar: WS_EX_APPWINDOW, or owned by the application's
  // hidden window and no tool window.
  bool HasTaskbarEntry(HWND Wnd) const;
  // Puts a native window's widget into the window's host (if it has one yet) over its client area.
  void AdoptNativeWidget(HWND Wnd);
  // The desktop made Window (one of the hosts, or a window of Qt's own) the active one. The report is looked at
  // once the window manager has answered which window it names as active: later, unless Wait.
  void DesktopFocusWindowChanged(QWindow* Window, bool Wait = false);
  // A report of the desktop's activation that waits for the window manager's answer, or to be looked at again
  // until the manager confirms it, is looked at now.
  void SettleDesktopActivation();
  // The pointer left a top-level host: the layer gets a move to where the pointer is now, once the display server
  // has answered where that is (the program does not wait for the answer); none when a newer pointer event of the
  // desktop's came meanwhile.
  void MoveToPointerWhenKnown();
  // A pointer event of the desktop's came (an answer asked for before it is then out of date).
  void PointerEventCame() { ++FPointerEvents; }
  // The backend instance, creating it if needed (main thread only).
  static TQtBackend* Instance();

  // What a turn of the loop paints reaches the screen in one pass per top-level window, when the loop has nothing
  // left to do and is about to wait (after the idle handler), or a frame after the first paint at the latest while
  // it stays busy. The toolkit's request to paint and show a top-level host, met while the loop takes its events,
  // waits: true when it does. Then every waiting request goes out, in the order they came.
  bool DeferPresent(QObject* Window);
  void PresentDeferred();
  // A window drew R (its host's coordinates) into its image: the rectangle goes straight into its top-level
  // window's store and on screen with what else the turn drew, when the turn's drawing is presented (a rectangle
  // inside one that waits already adds nothing); where that cannot be done safely the host is repainted the
  // toolkit's way.
  void ImageDrawn(THostWidget* H, const QRect& R);
  // The toolkit's loop delivered the note that rectangles wait: outside the layer's own turns they go now.
  void ImagesNoteCame();

  // A start measured from outside (ZUBQ_IDLE_MARK set in the environment, as the start-up benchmark does) writes
  // the line "idle" to its standard error once: the first time the loop is about to wait for events with a window
  // shown, every shown window painted and put on the screen, and no window of the layer waiting to be painted.
  void MarkIdleOnce();

private:
  void Sync(HWND Wnd, bool Recurse);
  THostWidget* EnsureHost(HWND Wnd);
  // Makes H the desktop's top-level window for Wnd: its kind, its title and its icon.
  void MakeTopLevel(HWND Wnd, THostWidget* H);
  void PlaceHost(HWND Wnd, THostWidget* H);
  void Restack(HWND Parent);
  void DropHost(HWND Wnd);

  // Reads the system's font configuration while the application object is made.
  std::thread FFontsAhead;
  std::unique_ptr<QApplication> FOwnApp;
  // The context the browser engine's contexts share with, made before the engine loads.
  std::unique_ptr<QOpenGLContext> FShareContext;
  // Whether the browser engine was prepared for: its threads then stop with the application object, at the end.
  bool FBrowserEngine = false;
  std::unique_ptr<TQtEventFilter> FFilter;
  QTimer FWakeTimer;
  // Whether the toolkit's events are being taken between messages (presents then wait), the presents that wait,
  // since when, and whether they are going out.
  bool FPresentsWait = false;
  std::vector<QPointer<QWidget>> FPresentsDue;
  UInt64 FPresentsDueSince = 0;  // on the layer's clock, in ns
  bool FPresenting = false;
  // The rectangles windows drew that wait to be presented, and whether the toolkit's loop has a note of them.
  struct TImageDue {
    QPointer<THostWidget> Host;
    QRect Rect;
  };
  std::vector<TImageDue> FImagesDue;
  bool FImagesNoted = false;
  std::unique_ptr<QObject> FImagesNote;
  // The top-level windows whose drawing goes through the toolkit's paint in this turn.
  std::vector<QPointer<QWidget>> FToolkitPasses;
  void PaintThroughToolkit(QWidget* Top);
  void PresentImagesDue();
  // Whether the loop waits for events (in WaitForEvents), and the watch of the toolkit's waits for the idle mark.
  bool FWaiting = false;
  QMetaObject::Connection FIdleMark;
  std::unordered_map<HWND, THostWidget*> FHosts;
  // Top-level hosts of windows destroyed since the loop last waited, hidden: deleting a shown top-level window's
  // host waits for the display server (its shared image is let go of with a reply), which may still be busy with
  // another window's first picture. They go once the loop has waited (and at the latest with the backend).
  std::vector<THostWidget*> FRetiredHosts;
  void DeleteRetiredHosts();
  // The window the layer last asked the desktop to activate, until the desktop has done so (or for a short while
  // when it does not): activations the desktop reports for other windows meanwhile are older ones on their way.
  HWND FActivationAsked = 0;
  std::chrono::steady_clock::time_point FActivationAskedAt;
  // When the layer last moved its activation to another window.
  std::chrono::steady_clock::time_point FLayerActivatedAt;
  // When the desktop last reported, and confirmed, the layer's active window as its own.
  std::chrono::steady_clock::time_point FDesktopAgreedAt;
  // A report of the desktop's activation that the window manager does not confirm yet is looked at again until
  // then (an empty time when none waits).
  QTimer FFocusRecheck;
  std::chrono::steady_clock::time_point FFocusRecheckUntil;
  // The report of the desktop's activation whose window-manager answer is still out.
  struct TActiveLook {
    TXRequest Asked;
    QPointer<QWindow> Window;
  };
  std::optional<TActiveLook> FActiveLook;
  // The answer to take (Wait: waited for) and the report to look at: false while it is still out.
  bool TakeActiveLook(bool Wait);
  void DropActiveLook();
  // The report looked at, Current being the window the window manager names as active (nothing: it names none, or
  // the program does not run on X11).
  void LookAtFocusReport(QWindow* Window, std::optional<WId> Current);
  // The top-level host whose native window is Window (Wnd: its layer window), or null.
  THostWidget* TopLevelHostOf(const QWindow* Window, HWND& Wnd) const;
  // Where the pointer is, asked of the display server for the layer's move after a pointer left a host.
  struct TPointerLook {
    TXRequest Asked;
    std::uint64_t EventsAtAsk = 0;  // FPointerEvents when asked
  };
  std::optional<TPointerLook> FPointerLook;
  std::uint64_t FPointerEvents = 0;
  // Looks for the answers still out every millisecond while there are any.
  QTimer FAnswerPoll;
  void StopAnswerPollWhenDone();
  bool TakePointerLook(bool Wait);
  void QueueMoveTo(int X, int Y);
};
