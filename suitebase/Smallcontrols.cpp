// The suite's small classes and the transparent drawing of pictures.
#include "suitebase/Smallcontrols.h"
#include "suitebase/Dcvcllib.h"
#include "suitebase/Propstore.h"

#include "platform/classes/DesignHooks.h"
#include "platform/controls/Forms.h"
#include "platform/win/Colors.h"
#include "platform/win/WinGdi.h"
#include "platform/win/VirtualKeys.h"

#include <map>
#include <mutex>

namespace Dccommon {

namespace {

// Holds hidden message windows, two controls with small additions and the drawing of pictures with
// a transparent colour. A THandleObject registers its window in a map shared by all of them; the
// common window procedure looks the object up there and calls its method, which in ZEZHandleObject
// passes the message on to a target object. The tab control and the speed button each step in at
// one point of their base class, message dispatch and glyph change. DrawImage composes a picture
// in a bitmap of its own and uses StretchBltTransparent when the source is a bitmap.
constexpr const char* HandleClassName = "ClipboardClass";

// The map is made on first use, so it exists even for an object created during static
// initialization.
std::map<HWND, THandleObject*>& HandleObjects() {
  static std::map<HWND, THandleObject*> M;
  return M;
}

}  // namespace

// ---- THandleObject -----------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS(THandleObject, TObject)

THandleObject::THandleObject(TWndMethod Method) : FMethod(std::move(Method)) {
  static std::once_flag Once;
  // The window class is registered once for all objects. It starts with the default procedure
  // because the creation messages arrive before the handle is in the map.
  std::call_once(Once, [] {
    WNDCLASS C;
    C.style = CS_DBLCLKS;
    C.lpfnWndProc = DefWindowProc;
    C.lpszClassName = HandleClassName;
    RegisterClass(&C);
  });
  FHandle = CreateWindowEx(WS_EX_TOPMOST, HandleClassName, "", WS_POPUP, 0, 0, 1, 1, 0, 0, nullptr, nullptr);
  HandleObjects()[FHandle] = this;
  SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&THandleObject::WindowProc));
  // Changing the style sends messages at once, and they already reach FMethod through the
  // procedure set above, while the constructor is still running.
  SetWindowLongPtr(FHandle, GWL_STYLE, WS_CHILD);
}

THandleObject::~THandleObject() {
  // The entry goes first, so that the messages sent by DestroyWindow get default handling instead
  // of reaching a method of an object being destroyed.
  HandleObjects().erase(FHandle);
  DestroyWindow(FHandle);
}

LRESULT THandleObject::WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const auto It = HandleObjects().find(Wnd);
  if (It == HandleObjects().end() || !It->second->FMethod) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  TMessage M;
  M.Msg = Msg;
  M.WParam = WParam;
  M.LParam = LParam;
  It->second->FMethod(M);
  return M.Result;
}

Z_IMPLEMENT_CLASS(ZEZHandleObject, THandleObject)

ZEZHandleObject::ZEZHandleObject(TObject* Target)
    : THandleObject([Target](TMessage& M) {
        // The target, not the member: the window hears messages while the base is still being made.
        if (Target) {
          // The target is held as a plain pointer and must outlive this object.
          Target->Dispatch(M);
        }
      }) {}

// The message is queued, so the call returns before the target has handled it.
void ZEZHandleObject::PostMsg(UINT Msg, WPARAM WParam, LPARAM LParam) { PostMessage(Handle(), Msg, WParam, LParam); }

// ---- ZEZTabControl -----------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS_PUBLISHED(ZEZTabControl, TTabControl, ZEZTabControl::Publish)

void ZEZTabControl::Publish(TMetaClass& Meta) {
  TPublisher<ZEZTabControl> P(Meta);
  P.Property("Version", &ZEZTabControl::Version, &ZEZTabControl::SetVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
}

void ZEZTabControl::Dispatch(TMessage& Message) {
  // A negative key state means that the key is down. Without tabs the key is passed on, which also
  // keeps the modulo below from dividing by zero.
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && Tabs()->Count() > 0) {
    TCustomForm* Form = GetParentForm(this);
    bool Inside = false;
    // Climbs from the active control through its parents; meeting this control on the way means
    // that the focus is inside it.
    for (TControl* C = Form ? Form->ActiveControl() : nullptr; C && !Inside; C = C->Parent()) {
      Inside = C == this;
    }
    if (Inside) {
      const int Count = Tabs()->Count();
      const int I = TabIndex();
      // Wraps at both ends: with 3 tabs, forward from 2 gives 0 and backward from 0 gives 2. With
      // no tab selected (-1), forward gives 0 and backward 2.
      SetTabIndex(GetKeyState(VK_SHIFT) < 0 ? (I <= 0 ? Count - 1 : I - 1) : (I + 1) % Count);
      Change();
      // A non-zero result marks the key as handled, and the base class does not see it.
      Message.Result = 1;
      return;
    }
  }
  TTabControl::Dispatch(Message);
}

// ---- ZEZSpeedButton ----------------------------------------------------------------------------------------------

Z_IMPLEMENT_CLASS_PUBLISHED(ZEZSpeedButton, TSpeedButton, ZEZSpeedButton::Publish)

void ZEZSpeedButton::Publish(TMetaClass& Meta) {
  TPublisher<ZEZSpeedButton> P(Meta);
  P.Property("Version", &ZEZSpeedButton::Version, &ZEZSpeedButton::SetVersion)
      .Type(Dcvcllib::TypeInfoVersion())
      .Stored(false);
}

ZEZSpeedButton::ZEZSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  // The handler the base class installed is kept and called first on each change, before the
  // glyph's image is released.
  FOldGlyphChange = Glyph()->OnChange;
  Glyph()->OnChange = [this](TObject* Sender) {
    if (FOldGlyphChange) {
      FOldGlyphChange(Sender);
    }
    ++FGlyphChanges;
    Glyph()->FreeImage();
    Glyph()->Dormant();
  };
}

void SetFlatProp(const std::vector<TSpeedButton*>& Buttons, bool Flat) {
  for (TSpeedButton* B : Buttons) {
    if (B) {
      B->SetFlat(Flat);
    }
  }
}

void SetFlatPropToAll(TComponent* Owner, bool Flat) {
  // Goes through the components Owner itself owns, not those owned by them in turn. A null Owner
  // ends the loop at once.
  for (int I = 0; Owner && I < Owner->ComponentCount(); ++I) {
    if (auto* B = dynamic_cast<TSpeedButton*>(Owner->Components(I))) {
      B->SetFlat(Flat);
    }
  }
}

void Register() {
  // The page the library's other system components go on.
  RegisterComponents("Nimbra System",
                     {ZEZPropStore::StaticClass(), ZEZTabControl::StaticClass(), ZEZSpeedButton::StaticClass()});
}

// ---- Transparent drawing -----------------------------------------------------------------------------------------

void StretchBltTransparent(HDC DstDC, int DstX, int DstY, int DstW, int DstH, HDC SrcDC, int SrcX, int SrcY, int SrcW,
                           int SrcH, COLORREF TransparentColor) {
  const HDC MaskDC = CreateCompatibleDC(0);
  const HBITMAP Mask = CreateBitmap(DstW, DstH, 1, 1, nullptr);
  const HGDIOBJ OldMask = SelectObject(MaskDC, Mask);
  // When a colour picture is copied to a one-bit bitmap, pixels of the source's background colour
  // become white and all others black.
  const COLORREF OldSrcBk = SetBkColor(SrcDC, TransparentColor);
  // The transparent pixels become white in the mask. It is stretched as the picture is, so that it covers the
  // same pixels when the sizes differ.
  StretchBlt(MaskDC, 0, 0, DstW, DstH, SrcDC, SrcX, SrcY, SrcW, SrcH, SRCCOPY);
  SetBkColor(SrcDC, OldSrcBk);
  // Copying the one-bit mask to the destination turns its white into the background colour and its
  // black into the text colour. They must be pure white and black for the AND below to keep or
  // clear whole pixels.
  const COLORREF OldBk = SetBkColor(DstDC, RGB(255, 255, 255));
  const COLORREF OldText = SetTextColor(DstDC, RGB(0, 0, 0));
  // XOR, AND and XOR again leave the destination where the mask is white and the source where it
  // is black. With destination F0 and source 3C the first step gives CC; kept, it turns back into
  // F0, and cleared to 00 it becomes 3C.
  StretchBlt(DstDC, DstX, DstY, DstW, DstH, SrcDC, SrcX, SrcY, SrcW, SrcH, SRCINVERT);
  BitBlt(DstDC, DstX, DstY, DstW, DstH, MaskDC, 0, 0, SRCAND);
  StretchBlt(DstDC, DstX, DstY, DstW, DstH, SrcDC, SrcX, SrcY, SrcW, SrcH, SRCINVERT);
  SetBkColor(DstDC, OldBk);
  SetTextColor(DstDC, OldText);
  // The mask has to be out of the device context before it can be deleted.
  SelectObject(MaskDC, OldMask);
  DeleteObject(Mask);
  DeleteDC(MaskDC);
}

void DrawImage(TCanvas* Canvas, TPersistent* Image, TColor BackColor, const TRect& Rect, int Index) {
  auto* List = dynamic_cast<TCustomImageList*>(Image);
  auto* Picture = dynamic_cast<TBitmap*>(Image);
  if (!List && !Picture) {
    return;
  }
  // Background and picture are put together off screen, so the canvas receives the finished result
  // in one draw. An empty bitmap leaves just the background colour.
  TBitmap B;
  B.SetSize(Rect.Width(), Rect.Height());
  B.Canvas()->Brush()->SetColor(BackColor);
  B.Canvas()->FillRect(TRect{0, 0, Rect.Width(), Rect.Height()});
  if (List) {
    List->Draw(B.Canvas(), 0, 0, Index);
  } else if (!Picture->Empty()) {
    const COLORREF Transparent = GetPixel(Picture->Canvas()->Handle(), 0, 0);
    StretchBltTransparent(B.Canvas()->Handle(), 0, 0, Rect.Width(), Rect.Height(), Picture->Canvas()->Handle(), 0, 0,
                          Picture->Width(), Picture->Height(), Transparent);
  }
  Canvas->Draw(Rect.Left, Rect.Top, &B);
}

}  // namespace Dccommon
