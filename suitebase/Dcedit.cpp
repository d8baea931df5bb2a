// The drop-down edit frame, its simple inner editor, its drop-down list and its buttons.
#include "suitebase/Dcedit.h"
#include "suitebase/Smallhelpers.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Colors.h"
#include "platform/win/WinGdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Resources.h"
#include "platform/rtl/UnitInit.h"
#include "platform/win/ListControls.h"
#include "platform/win/Sync.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinHooks.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Dcedit {

// Implements an edit field built as a frame window that holds a replaceable inner editor, up to
// two buttons and a replaceable popup, and exchanges its value with an edit source. The text lives
// in the inner editor; dropping the popup hands it that text, and an accepting close carries the
// popup's text to the editor, then to the edit source, and reads it back. The editor's window
// procedure is replaced so that keys, focus loss and typed characters reach the frame first. While
// a popup is down, a thread mouse hook, an application hook and a timer run, and CloseDropped is
// what ends them. Class names read from a stream are stored first and applied in Loaded, once the
// owned parts exist.
Z_IMPLEMENT_CLASS(TDummyEditSource, Dorazori::TEditSource)
Z_IMPLEMENT_CLASS(TDummyPopup, TWinControl)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZSimpleEdit, TCustomEdit, ZEZSimpleEdit::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZMaskEdit, TCustomMaskEdit, ZEZMaskEdit::Publish)
Z_IMPLEMENT_CLASS(TCustomDCPropEditor, TCustomDCEdit)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZListBoxColumn, TCollectionItem, ZEZListBoxColumn::Publish)
Z_IMPLEMENT_CLASS(ZEZListBox, TCustomListBox)
Z_IMPLEMENT_CLASS_PUBLISHED(TPopupListBox, ZEZListBox, TPopupListBox::Publish)
Z_IMPLEMENT_CLASS(TEditButton, TSpeedButton)
Z_IMPLEMENT_CLASS_PUBLISHED(TButtonParams, TPersistent, TButtonParams::Publish)
Z_IMPLEMENT_CLASS(TCustomDCEdit, TCustomControl)
Z_IMPLEMENT_CLASS_PUBLISHED(ZEZEdit, TCustomDCEdit, ZEZEdit::Publish)

namespace {

// The frames whose inner editor window is taken over, by the editor's window.
std::map<HWND, TCustomDCEdit*>& HookedEditors() {
  // A window procedure receives nothing but the window handle, so EditWndProc finds its frame
  // through this map. HookEditor adds the entry and UnhookEditor removes it; an entry left behind
  // would point to a frame that may be gone.
  static std::map<HWND, TCustomDCEdit*> M;
  return M;
}

// Buttons of automatic width are as wide as the system's vertical scroll bar.
int ThumbWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The one popup the mouse hook watches, with its frame.
struct TActivePopup {
  // Hook and Frame are set by Drop and cleared together by CloseDropped. Drop installs a hook only
  // when this is zero, so a handle that stayed here after unhooking would leave the next popup
  // unwatched.
  HHOOK Hook = 0;
  TCustomDCEdit* Frame = nullptr;
} ActivePopup;

// The right and bottom edges are outside, as usual for window rectangles. A rectangle of zeros
// therefore contains no point, not even (0, 0), which is what the mouse hook relies on when the
// popup has no window yet.
bool Inside(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// A left press or release outside the popup and outside the frame (with its buttons) closes the popup without
// accepting; the message always goes on.
LRESULT PopupMouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  // Both values are copied first because CloseDropped below resets ActivePopup, while the call to
  // the next hook still needs the handle.
  const HHOOK Hook = ActivePopup.Hook;
  TCustomDCEdit* Frame = ActivePopup.Frame;
  if (Code >= 0 && Frame && LParam &&
      (WParam == WM_LBUTTONDOWN || WParam == WM_LBUTTONUP || WParam == WM_NCLBUTTONDOWN || WParam == WM_NCLBUTTONUP)) {
    // The hook reports the point in screen coordinates, the same system GetWindowRect uses, so no
    // conversion is needed before the two tests.
    const TPoint P = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam)->pt;
    TRect PopupRect{};
    if (Frame->PopupWindow() && Frame->PopupWindow()->HandleAllocated()) {
      GetWindowRect(Frame->PopupWindow()->Handle(), &PopupRect);
    }
    TRect FrameRect{};
    GetWindowRect(Frame->Handle(), &FrameRect);
    if (!Inside(PopupRect, P) && !Inside(FrameRect, P)) {
      Frame->CloseDropped(false);
    }
  }
  return CallNextHookEx(Hook, Code, WParam, LParam);
}

// A class of the registry by name: the class library's class when one of the registry's items names it.
TClass RegisteredIn(Dorazori::TPackagedCollection* Registry, const std::string& Name, bool Popup) {
  // A name counts only when the class library knows it and an item of the given registry refers to
  // the same class; otherwise the result is null and the caller chooses its own fallback.
  const TClass C = Name.empty() ? nullptr : GetClass(Name);
  if (!C) {
    return nullptr;
  }
  for (Integer I = 0; I < Registry->Count(); ++I) {
    if (Popup) {
      if (static_cast<Dorazori::TPopupClassInfo*>(Registry->Items(I))->EditorClass == C) {
        return C;
      }
    } else if (auto* E = dynamic_cast<Dorazori::TEditSourceClassInfo*>(Registry->Items(I))) {
      if (E->EditSourceClass == C) {
        return C;
      }
    } else if (static_cast<Dorazori::TPopupClassInfo*>(Registry->Items(I))->EditorClass == C) {
      return C;
    }
  }
  return nullptr;
}

// An owned component of exactly that class name (one read from a stream), else a new one.
TComponent* OwnedOrNew(TComponent* Owner, TClass Class) {
  // The comparison is by exact class name, so a component of a derived class is not taken. A new
  // instance gets the same owner, which lets a later search find it as well.
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    if (Owner->Components(I)->ClassName() == Class->ClassName()) {
      return Owner->Components(I);
    }
  }
  return static_cast<TComponent*>(Class->NewInstance(Owner));
}

// A component of the class read from a stream (owned, of exactly that class name) other than the current one.
TComponent* StreamedPart(TComponent* Owner, TClass Class, TComponent* Current) {
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    TComponent* C = Owner->Components(I);
    // The part in use is skipped: without that test a part of the same class made at parenting
    // would be found in place of the one from the stream.
    if (C != Current && C->ClassName() == Class->ClassName()) {
      return C;
    }
  }
  return nullptr;
}

// The button pictures, drawn here and registered as the bitmaps "DCEDIT_DROPDOWN" (an arrow), "DCEDIT_DOTS" (an
// ellipsis), "DCFILENAMEEDIT" (a page) and "DCDIRECTORYEDIT" (a folder): 8 by 8, grey background as transparent
// colour in the lower left corner.
std::string GlyphBytes(int Kind) {
  TBitmap B;
  B.SetSize(8, 8);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clSilver);
  C->FillRect(TRect{0, 0, 8, 8});
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clBlack);
  switch (Kind) {
    case 0:  // arrow
      // LineTo leaves out its end point, so the rows are 7, 5, 3 and 1 pixels wide: row 0 runs
      // from x 1 to 7 at y 2, and row 3 is the single pixel x 4 at y 5.
      for (int Row = 0; Row < 4; ++Row) {
        C->MoveTo(1 + Row, 2 + Row);
        C->LineTo(8 - Row, 2 + Row);
      }
      break;
    case 1:  // ellipsis
      for (int X : {1, 3, 5}) {
        C->FillRect(TRect{X, 5, X + 1, 6});
      }
      break;
    case 2:  // a page with a folded corner
      C->Brush()->SetColor(clWhite);
      C->Rectangle(1, 0, 7, 8);
      C->MoveTo(5, 0);
      C->LineTo(7, 2);
      break;
    default:  // a folder
      C->Brush()->SetColor(clYellow);
      C->Rectangle(0, 2, 8, 7);
      C->Rectangle(0, 1, 4, 3);
      break;
  }
  TMemoryStream Out;
  B.SaveToStream(&Out);
  // The length is passed along because bitmap data contains zero bytes, at which a plain C string
  // would end.
  return std::string(static_cast<const char*>(Out.Memory()), static_cast<std::size_t>(Out.Size()));
}

void RegisterGlyphs() {
  static const char* const Names[] = {"DCEDIT_DROPDOWN", "DCEDIT_DOTS", "DCFILENAMEEDIT", "DCDIRECTORYEDIT"};
  // The bytes stay in static strings, so the pointers given to RegisterResource remain valid after
  // this function returns. A string that is already filled also marks its picture as registered,
  // so a second call does nothing. The index is the Kind of GlyphBytes, hence the order of Names
  // must match its cases.
  static std::string Bytes[4];
  for (int I = 0; I < 4; ++I) {
    if (Bytes[I].empty()) {
      Bytes[I] = GlyphBytes(I);
      RegisterResource(RT_BITMAP, Names[I], Bytes[I].data(), Bytes[I].size());
    }
  }
}

void Registrations() {
  RegisterGlyphs();
  Dorazori::RegisterPopupClass(TypeInfo<std::string>(), nullptr, "", TPopupListBox::StaticClass());
  Dorazori::RegisterTextEditClass(TypeInfo<std::string>(), nullptr, "", ZEZSimpleEdit::StaticClass());
  Dorazori::RegisterTextEditClass(TypeInfo<std::string>(), nullptr, " ", ZEZMaskEdit::StaticClass());
  Dorazori::SafeRegisterClasses(
      {ZEZSimpleEdit::StaticClass(), TDummyEditSource::StaticClass(), TDummyPopup::StaticClass()});
  Dorazori::RegisterEditSource(TDummyEditSource::StaticClass());
}

}  // namespace

// ---- Lists with columns ------------------------------------------------------------------------------------------

ZEZListBox::ZEZListBox(TComponent* AOwner)
    : TCustomListBox(AOwner),
      FColumns(std::make_unique<TCollection>(ZEZListBoxColumn::StaticClass())),
      FBoldFont(std::make_unique<TFont>()) {}

ZEZListBox::~ZEZListBox() = default;

void ZEZListBox::SetCustomDraw(bool Value) {
  // Columns, bold parts and measured widths apply only in custom drawing; with it off, DrawItem
  // and the measuring steps leave the list to its base class.
  FCustomDraw = Value;
  SetStyle(Value ? lbOwnerDrawFixed : lbStandard);
}

int ZEZListBox::ColumnSize(int Index) const {
  // A width set for the column wins, and 0 there means automatic. With set widths 50 and 0 and
  // measured widths 30 and 42, column 0 gives 50 and column 1 gives 42; column 2, neither set nor
  // measured, gives 0.
  if (Index < FColumns->Count()) {
    const int Size = static_cast<ZEZListBoxColumn*>(FColumns->Items(Index))->ColumnSize;
    if (Size != 0) {
      return Size;
    }
  }
  return Index < MeasuredColumnCount() ? MeasuredWidth(Index) : 0;
}

Dccontrols::TLeftRightAlign ZEZListBox::ColumnAlign(int Index) const {
  return Index < FColumns->Count() ? static_cast<ZEZListBoxColumn*>(FColumns->Items(Index))->Alignment
                                   : Dccontrols::lrLeftJustify;
}

// Measures column texts with the plain and the bold font, each selected once into a memory context: the same
// sizes CalcStringSize gives, without a font change per piece.
class TColumnMeasure {
public:
  // Both fonts must outlive this object, since their handles stay selected in the two contexts
  // until the destructor runs. The callers keep it as a local beside fonts owned by the list.
  TColumnMeasure(TFont* Font, TFont* BoldFont)
      : FPlainDC(CreateCompatibleDC(0)),
        FBoldDC(CreateCompatibleDC(0)),
        FOldPlain(SelectObject(FPlainDC, Font->Handle())),
        FOldBold(SelectObject(FBoldDC, BoldFont->Handle())) {}
  ~TColumnMeasure() {
    // The former objects go back first: a font must not remain selected in a context that is being
    // deleted, and its owner could not free it properly while it is selected.
    SelectObject(FPlainDC, FOldPlain);
    SelectObject(FBoldDC, FOldBold);
    DeleteDC(FPlainDC);
    DeleteDC(FBoldDC);
  }
  // A copy would restore and delete the same two contexts a second time.
  TColumnMeasure(const TColumnMeasure&) = delete;
  TColumnMeasure& operator=(const TColumnMeasure&) = delete;
  // The width of a text with its marked bold part.
  int Width(const std::string& S) const {
    const char Tag = Vivaridiriz::SBoldTag;
    // The text is cut at the markers and the widths of the pieces are added. With "~" as the
    // marker, "ab~cd~ef" has P 2 and End 5: "ab" is measured plain, two characters from index 3
    // (\"cd\") bold, and "ef" plain. With no second marker, the rest of the text is measured bold.
    const std::size_t P = S.find(Tag);
    if (P == std::string::npos) {
      return Extent(FPlainDC, S);
    }
    const std::size_t End = S.find(Tag, P + 1);
    int W = Extent(FPlainDC, S.substr(0, P));
    W += Extent(FBoldDC, S.substr(P + 1, End == std::string::npos ? std::string::npos : End - P - 1));
    if (End != std::string::npos) {
      W += Extent(FPlainDC, S.substr(End + 1));
    }
    return W;
  }

private:
  static int Extent(HDC DC, const std::string& S) {
    if (S.empty()) {
      return 0;
    }
    TSize Size;
    GetTextExtentPoint32(DC, S.c_str(), static_cast<int>(S.size()), &Size);
    return Size.cx;
  }
  // The contexts must stay declared ahead of the old fonts. Members are initialised in the order
  // of declaration, and the SelectObject calls that fill FOldPlain and FOldBold need contexts that
  // already exist.
  HDC FPlainDC;
  HDC FBoldDC;
  HGDIOBJ FOldPlain;
  HGDIOBJ FOldBold;
};

void ZEZListBox::MeasureItemText(const std::string& Text) {
  // The bold font is derived again from the list's present font before measuring, so a change of
  // font since the last call is taken into account. The widths already found are kept and can only
  // grow here.
  FBoldFont->Assign(Font());
  TFontStyles Bold = FBoldFont->Style();
  Bold.Include(fsBold);
  FBoldFont->SetStyle(Bold);
  const TColumnMeasure Measure(Font(), FBoldFont.get());
  MeasureWith(Measure, Text);
}

void ZEZListBox::MeasureWith(const TColumnMeasure& Measure, const std::string& Text) {
  // ExtractColumn moves Pos past the separator, which is what ends the loop. For "ab|c" the first
  // pass returns "ab" and leaves Pos at 4, the second returns "c" and leaves Pos beyond the text.
  // An empty text adds no column, and neither does a separator at the very end: "ab|" has size 3
  // and Pos is then 4.
  int Pos = 1;
  int Column = 0;
  while (Pos <= static_cast<int>(Text.size())) {
    // The added blank is the gap between neighbouring columns. It comes after the text, so it is
    // measured bold when the bold part runs to the end.
    const int W = Measure.Width(Dccontrols::ExtractColumn(Text, Pos) + " ");
    if (Column >= MeasuredColumnCount()) {
      FWidths.push_back(W);
    } else {
      // Each column keeps its widest text: after widths of 30, 42 and 20 the entry is 42.
      FWidths[static_cast<std::size_t>(Column)] = std::max(FWidths[static_cast<std::size_t>(Column)], W);
    }
    ++Column;
  }
}

void ZEZListBox::ResetColumnSize() {
  // While redrawing is switched off nothing is measured; the WM_SETREDRAW that switches it on
  // again comes back here and measures the whole list once.
  if (!FCustomDraw || FUpdateCount > 0) {
    return;
  }
  // MeasureWith can only widen a column, so the widths are emptied first; otherwise a column could
  // not become narrower after its longest text has gone.
  FWidths.clear();
  FBoldFont->Assign(Font());
  TFontStyles Bold = FBoldFont->Style();
  Bold.Include(fsBold);
  FBoldFont->SetStyle(Bold);
  const TColumnMeasure Measure(Font(), FBoldFont.get());
  for (int I = 0; I < Items()->Count(); ++I) {
    MeasureWith(Measure, Items()->Strings(I));
  }
}

void ZEZListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
      TCustomListBox::Dispatch(Message);
      // A new item can only widen the columns: it alone is measured.
      if (FCustomDraw && FUpdateCount <= 0 && Message.LParam) {
        MeasureItemText(reinterpret_cast<const char*>(Message.LParam));
      }
      return;
    case LB_DELETESTRING:
      // The item is removed first and then everything is measured anew, because the removed text
      // may have been the one that set a column's width.
      TCustomListBox::Dispatch(Message);
      ResetColumnSize();
      return;
    case WM_SETREDRAW:
      TCustomListBox::Dispatch(Message);
      // Switching redraw off adds one and switching it on takes one away, so nested pairs end the
      // pause only at the outermost one. The count must change before ResetColumnSize, which tests
      // it.
      FUpdateCount += Message.WParam ? -1 : 1;
      ResetColumnSize();
      return;
    default: TCustomListBox::Dispatch(Message); return;
  }
}

void ZEZListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!FCustomDraw) {
    TCustomListBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas* C = Canvas();
  // The background is painted before the index is checked, so a call for a row without an item
  // still leaves a clean rectangle.
  C->FillRect(Rect);
  if (Index < 0 || Index >= Items()->Count()) {
    return;
  }
  FBoldFont->Assign(C->Font());
  TFontStyles Bold = FBoldFont->Style();
  Bold.Include(fsBold);
  FBoldFont->SetStyle(Bold);
  // The plain font is a copy, so that the font handed to DrawWithSelection is not the canvas's own
  // font object, which drawing the bold part may change.
  TFont Normal;
  Normal.Assign(C->Font());
  const std::string Text = Items()->Strings(Index);
  TRect R{Rect.Left + 2, Rect.Top, Rect.Right - 2, Rect.Bottom};
  int Pos = 1;
  for (int Column = 0; Pos <= static_cast<int>(Text.size()); ++Column) {
    const std::string Part = Dccontrols::ExtractColumn(Text, Pos);
    int BoldPos = 0;
    int BoldLen = 0;
    const std::string Plain = Dccontrols::ExtractBoldPos(Part, BoldPos, BoldLen);
    // A right-aligned column is drawn one pixel narrower, which keeps its text off the next
    // column, yet the step to the next column uses the full width. With Rect.Left 0 and a size of
    // 50, the text gets 2 to 51 and the next column starts at 52.
    const int Width = ColumnSize(Column) - (ColumnAlign(Column) == Dccontrols::lrRightJustify ? 1 : 0);
    Dccontrols::DrawWithSelection(C, &Normal, FBoldFont.get(), TRect{R.Left, R.Top, R.Left + Width, R.Bottom}, Plain,
                                  BoldPos, BoldLen, ColumnAlign(Column));
    R.Left += ColumnSize(Column);
  }
}

// ---- Inner editor and list ---------------------------------------------------------------------------------------

ZEZSimpleEdit::ZEZSimpleEdit(TComponent* AOwner) : TCustomEdit(AOwner) { SetCtl3D(false); }

// Color and Font come published from the control.
void ZEZSimpleEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZSimpleEdit> P(Meta);
  P.Property("CharCase", &ZEZSimpleEdit::CharCase, &ZEZSimpleEdit::CharCase).Default(ecNormal);
  P.Property("MaxLength", &ZEZSimpleEdit::MaxLength, &ZEZSimpleEdit::SetMaxLength).Default(0);
}

void ZEZSimpleEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The base class fills in the styles first; bits removed before that call could be set again by
  // it.
  Params.Style = (Params.Style & ~WS_BORDER) | WS_CLIPCHILDREN;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

ZEZMaskEdit::ZEZMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) { SetCtl3D(false); }

void ZEZMaskEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZMaskEdit> P(Meta);
  P.Property("CharCase", &ZEZMaskEdit::CharCase, &ZEZMaskEdit::CharCase).Default(ecNormal);
  P.Property("MaxLength", &ZEZMaskEdit::MaxLength, &ZEZMaskEdit::SetMaxLength).Default(0);
  P.Property("EditMask", &ZEZMaskEdit::EditMask, &ZEZMaskEdit::SetEditMask);
}

void ZEZMaskEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_BORDER) | WS_CLIPCHILDREN;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

TPopupListBox::TPopupListBox(TComponent* AOwner) : ZEZListBox(AOwner) {
  // The list stays hidden until Drop has turned its window into a top-level one and placed it.
  SetVisible(false);
  TabStop = false;
}

// Font, ParentFont, Color, ParentColor, OnKeyDown and OnKeyPress come published from the control.
void TPopupListBox::Publish(TMetaClass& Meta) {
  TPublisher<TPopupListBox> P(Meta);
  P.Property("ItemHeight", &TPopupListBox::ItemHeightSetting, &TPopupListBox::SetItemHeight).Default(0);
  P.Property("Items", &TPopupListBox::Items, &TPopupListBox::SetItems);
  P.Property("Sorted", &TPopupListBox::Sorted, &TPopupListBox::SetSorted).Default(false);
}

void ZEZListBoxColumn::Publish(TMetaClass& Meta) {
  TPublisher<ZEZListBoxColumn> P(Meta);
  P.Property("ColumnSize", &ZEZListBoxColumn::ColumnSize, &ZEZListBoxColumn::ColumnSize).Default(0);
  P.Property("Alignment", &ZEZListBoxColumn::Alignment, &ZEZListBoxColumn::Alignment)
      .Default(Dccontrols::lrLeftJustify);
}

void TPopupListBox::CreateParams(TCreateParams& Params) {
  ZEZListBox::CreateParams(Params);
  // As a top-level window the list would otherwise be a candidate for the taskbar; the tool window
  // style keeps it out.
  Params.Style |= WS_BORDER | WS_VSCROLL;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TPopupListBox::AdjustHeight() {
  // An empty list still shows one row, and a long one shows seven and scrolls. With 30 items of
  // height 13 the client height is 91.
  const int Rows = std::clamp(Items()->Count(), 1, 7);
  SetClientHeight(ItemHeight() * Rows);
}

void TPopupListBox::Close(bool Accept) {
  // The owner does the closing, since it holds the hooks, the timer and the value. A list owned by
  // something other than a frame does nothing here.
  if (auto* Frame = dynamic_cast<TCustomDCEdit*>(Owner())) {
    Frame->CloseDropped(Accept);
  }
}

// One pixel is added to the font height and the result is kept at 9 or more: a font height of 13
// gives 14, one of 6 gives 9.
void TPopupListBox::ResetItemHeight() { SetItemHeight(std::max(Dccommon::GetMaxFontHeight(Font()) + 1, 9)); }

void TPopupListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handling comes first, so a key handler sees the key before the list uses it and
  // can set it to 0 to keep the list from acting on it.
  ZEZListBox::KeyDown(Key, Shift);
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && Shift.Empty()) {
    // The choice is worked out before Key is cleared, as clearing it, which marks the key as used,
    // would lose the difference between Return and Escape.
    const bool Accept = Key == VK_RETURN;
    Key = 0;
    Close(Accept);
    return;
  }
  // Moves of the selection by keys the frame hands over.
  const int Count = Items()->Count();
  const int I = ItemIndex();
  if (Count > 0 && (Key == VK_DOWN || Key == VK_UP) && !Shift.Contains(ssAlt)) {
    // The index stays within the list. With nothing selected (-1) both keys select item 0; with
    // five items, Down on item 4 stays there.
    SetItemIndex(Key == VK_DOWN ? std::min(I + 1, Count - 1) : std::max(I - 1, 0));
    Key = 0;
  }
}

void TPopupListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH: {
      // The selected item serves as the window's text, which is how the frame reads the choice
      // through GetDropValue. Without a selection the text is empty and its length 0.
      const int I = ItemIndex();
      Message.Result = I >= 0 ? static_cast<LRESULT>(Items()->Strings(I).size()) : 0;
      return;
    }
    case WM_GETTEXT: {
      const int I = ItemIndex();
      const std::string S = I >= 0 ? Items()->Strings(I) : std::string();
      auto* Buffer = reinterpret_cast<char*>(Message.LParam);
      const std::size_t Max = static_cast<std::size_t>(Message.WParam);
      if (Buffer && Max > 0) {
        // Never past the buffer given: the caller asks the length first.
        const std::size_t N = std::min(S.size(), Max - 1);
        std::copy_n(S.data(), N, Buffer);
        Buffer[N] = '\0';
        Message.Result = static_cast<LRESULT>(N);
      }
      return;
    }
    case WM_SETTEXT: {
      const std::string S = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      // Setting the text selects the first matching item. Without a match the index becomes -1 and
      // the selection is cleared, so accepting then reads an empty text and GetDropValue leaves
      // the editor as it is.
      int Found = -1;
      for (int I = 0; I < Items()->Count() && Found < 0; ++I) {
        if (TextSameText(Items()->Strings(I), S, TTextEncoding::Detect)) {
          Found = I;
        }
      }
      SetItemIndex(Found);
      // The height is settled here because Drop sends this message before it works out the
      // position, which depends on the popup's height.
      AdjustHeight();
      Message.Result = 1;
      return;
    }
    case CM_WANTSPECIALKEY:
      if (Message.WParam == VK_ESCAPE) {
        Message.Result = 1;
        return;
      }
      ZEZListBox::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
      ZEZListBox::Dispatch(Message);
      // The new height has to be set before the window is made again, so that the new window
      // starts with it.
      ResetItemHeight();
      if (HandleAllocated()) {
        RecreateWnd();
      }
      return;
    case CN_COMMAND:
      ZEZListBox::Dispatch(Message);
      if (HIWORD(Message.WParam) == LBN_SELCHANGE) {
        if (auto* Frame = dynamic_cast<TCustomDCEdit*>(Owner())) {
          // This raises the frame's change event and nothing more. The editor keeps its old text
          // until the popup is closed with acceptance, so a handler that asks for the frame's text
          // still gets the earlier value.
          Frame->Change();
        }
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
      // A press selects the item under it (the list never takes the focus); a move with the button held selects
      // the item under it, or one further item per move beyond the list's edges.
      if (Message.Msg == WM_MOUSEMOVE && !(Message.WParam & MK_LBUTTON)) {
        ZEZListBox::Dispatch(Message);
        return;
      }
      // The coordinates are signed: with the mouse captured and 5 pixels above the list, LOWORD or
      // HIWORD alone would give 65531 instead of -5, and the move would count as one below the
      // list.
      const TPoint P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
      const int Count = Items()->Count();
      if (Count == 0) {
        return;
      }
      if (P.Y >= ClientHeight()) {
        SetItemIndex(std::min(ItemIndex() + 1, Count - 1));
      } else if (P.Y < 0) {
        SetItemIndex(std::max(ItemIndex() - 1, 0));
      } else if (const int I = ItemAtPos(P, true); I >= 0) {
        SetItemIndex(I);
      }
      if (Message.Msg == WM_LBUTTONDOWN) {
        // The capture brings later moves and the release to the list even when the mouse has left
        // it; the scrolling beyond the edges depends on that.
        SetCapture(Handle());
      }
      Message.Result = 0;
      return;
    }
    case WM_LBUTTONUP: {
      if (GetCapture() == Handle()) {
        ReleaseCapture();
      }
      ZEZListBox::Dispatch(Message);
      const TPoint P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
      const TRect R = ClientRect();
      // A release inside the client area accepts the selected item, and one outside closes the
      // popup and leaves the value alone.
      Close(P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom);
      return;
    }
    default: ZEZListBox::Dispatch(Message); return;
  }
}

// The handler is kept in the button itself, where its Click looks for it; the frame merely passes
// it through.
TNotifyEvent TCustomDCEdit::OnButton1Click() const { return FButton1->Button()->OnButtonClick; }
void TCustomDCEdit::SetOnButton1Click(const TNotifyEvent& Value) { FButton1->Button()->OnButtonClick = Value; }
TNotifyEvent TCustomDCEdit::OnButton2Click() const { return FButton2->Button()->OnButtonClick; }
void TCustomDCEdit::SetOnButton2Click(const TNotifyEvent& Value) { FButton2->Button()->OnButtonClick = Value; }

// ---- Buttons -----------------------------------------------------------------------------------------------------

TEditButton::TEditButton(TComponent* AOwner) : TSpeedButton(AOwner) { SetWidth(ThumbWidth()); }

void TEditButton::Click() {
  // The focus goes to the frame first, which hands it on to its editor. A handler on the button
  // replaces the usual action; without one the click toggles the popup, and closing it this way
  // accepts the choice, because SetDroppedDown(false) does.
  auto* Frame = dynamic_cast<TCustomDCEdit*>(Owner());
  if (Frame && Frame->CanFocus()) {
    Frame->SetFocus();
  }
  if (OnButtonClick) {
    OnButtonClick(this);
  } else if (Frame) {
    Frame->SetDroppedDown(!Frame->DroppedDown());
  }
}

TButtonParams::TButtonParams(TCustomDCEdit* AFrame, TEditButton* AButton) : FFrame(AFrame), FButton(AButton) {}

void TButtonParams::SetWidth(int Value) {
  FWidth = Value;
  if (Value == 0 && FKind == bkCustom) {
    GlyphChanged();  // a custom button of automatic width fits its glyph
    return;
  }
  // A width of 0 means automatic and gives the scroll bar's width for the standard kinds. The
  // frame then lays out its parts again, since the editor gets the room the buttons leave.
  FButton->SetWidth(Value != 0 ? Value : ThumbWidth());
  FFrame->SetButtonBounds();
}

void TButtonParams::SetKind(TButtonKind Value) {
  FKind = Value;
  // A custom button keeps whatever picture it has; the other two kinds load theirs from the
  // resources registered by RegisterGlyphs.
  if (Value == bkCustom) {
    return;
  }
  TBitmap Glyph;
  try {
    Glyph.LoadFromResourceName(nullptr, Value == bkDropDown ? "DCEDIT_DROPDOWN" : "DCEDIT_DOTS");
  } catch (const Exception&) {
    // Without the unit's pictures (its initialisation has not run) the button shows a caption.
    FButton->SetCaption(Value == bkDropDown ? "v" : "...");
    return;
  }
  FButton->SetGlyph(&Glyph);
  FButton->SetNumGlyphs(1);
}

bool TButtonParams::Visible() const { return FButton->Visible(); }

void TButtonParams::SetVisible(bool Value) {
  FButton->SetVisible(Value);
  FFrame->SetNumButtons((FFrame->Button1()->Visible() ? 1 : 0) +
                        (FFrame->Button2() && FFrame->Button2()->Visible() ? 1 : 0));
}

// ---- The frame ---------------------------------------------------------------------------------------------------

TCustomDCEdit::TCustomDCEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(Left(), Top(), 121, 21);
  TabStop = true;
  // The buttons are owned by the frame as components, while the parameter objects that refer to
  // them are held by the frame's smart pointers.
  auto* B1 = new TEditButton(this);
  auto* B2 = new TEditButton(this);
  B1->SetParent(this);
  B2->SetParent(this);
  FButton1 = std::make_unique<TButtonParams>(this, B1);
  FButton2 = std::make_unique<TButtonParams>(this, B2);
  FButton1->SetKind(bkDropDown);
  FButton2->SetKind(bkDots);
  B2->SetVisible(false);
  // The placeholders mean that a popup and an edit source exist from the start. Drop recognises
  // the dummy popup and refuses to open it, and DoTerm calls the edit source without testing for
  // null.
  FPopup = new TDummyPopup(this);
  FEditSource = new TDummyEditSource(this);
}

TCustomDCEdit::~TCustomDCEdit() = default;

void TCustomDCEdit::BeforeDestruction() {
  // The popup is closed while the frame and its window still work. FDestroying is set after that,
  // so a message that still reaches EditWndProc goes straight to the editor's former procedure,
  // and then the editor is released before the base class takes the parts down.
  CloseDropped(false);
  FDestroying = true;
  UnhookEditor();
  TCustomControl::BeforeDestruction();
}

void TCustomDCEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The system's sunken edge is for the plain frame alone; a flat frame or one with
  // UseNimbraBorder draws its border in Paint and would otherwise show two.
  if (!Flat && !UseNimbraBorder && FBorderStyle == bsSingle) {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

// The inner editor keeps its text while the frame's window is made again.
void TCustomDCEdit::CreateWnd() {
  // An open popup is tied to the old window as its owner, and its timer runs on that window, so it
  // is closed before a new one is made.
  CloseDropped(false);
  TCustomControl::CreateWnd();
  SetButtonBounds();
}

void TCustomDCEdit::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) {
    return;
  }
  FBorderStyle = Value;
  BorderChanged();
}

// With an editor present its own modified flag is the one that counts; FModified serves only while
// there is none.
bool TCustomDCEdit::GetModified() { return FEdit ? FEdit->Perform(EM_GETMODIFY, 0, 0) != 0 : FModified; }

void TCustomDCEdit::SetModified(bool Value) {
  if (FEdit) {
    FEdit->Perform(EM_SETMODIFY, Value ? 1 : 0, 0);
  } else {
    FModified = Value;
  }
}

TClass TCustomDCEdit::GetDefaultEditorClass() { return ZEZSimpleEdit::StaticClass(); }
TClass TCustomDCEdit::GetDefaultPopupClass() { return TPopupListBox::StaticClass(); }

void TCustomDCEdit::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  if (AParent) {
    // The editor and the popup are made when the frame gets a parent. Taking the parent away
    // changes neither of them.
    SetEditorClass(GetDefaultEditorClass());
    SetPopup(GetDefaultPopupClass());
    // The name of the default popup is recorded, so setting that same name afterwards returns at
    // once and keeps the popup.
    FPopupWindowClass = FPopup ? FPopup->ClassName() : std::string();
  }
}

void TCustomDCEdit::SetEditorClass(TClass Class) {
  // An editor of exactly this class is kept, and just its settings and place are renewed.
  // Otherwise the old one is unhooked before it is deleted, so that its window gets its procedure
  // back and the map loses the entry. Class must not be null when a new editor is needed;
  // SetEditClass falls back to ZEZSimpleEdit for that reason.
  if (!FEdit || FEdit->ClassType() != Class) {
    UnhookEditor();
    delete FEdit;
    FEdit = static_cast<TWinControl*>(Class->NewInstance(this));
    FEdit->SetCtl3D(false);
    FEdit->SetColor(Color());
    // The frame draws the border: a plain edit shows none of its own.
    if (auto* E = dynamic_cast<TCustomEdit*>(FEdit)) {
      E->BorderStyle = bsNone;
    }
  }
  FEdit->SetParent(this);
  FEdit->TabStop = false;  // the frame is the tab stop; it hands the focus on to its editor
  FEdit->SetEnabled(Enabled());
  SetButtonBounds();
  // A new editor knows nothing of the frame's read-only state, so it is passed on here.
  CheckReadOnly();
}

void TCustomDCEdit::SetPopup(TClass Class) {
  if (FPopup && Class && FPopup->ClassType() == Class) {
    return;
  }
  // The popup is closed while it still exists, because closing hides its window and removes the
  // hooks. FPopup is then set to null at once, as a null Class leaves the frame with no popup.
  CloseDropped(false);
  delete FPopup;
  FPopup = nullptr;
  if (!Class) {
    return;
  }
  FPopup = static_cast<TWinControl*>(OwnedOrNew(this, Class));
  FPopup->SetVisible(false);
  FPopup->TabStop = false;
  // A dummy popup gets no parent, as it is not meant to be shown.
  if (!dynamic_cast<TDummyPopup*>(FPopup)) {
    FPopup->SetParent(this);
  }
}

void TCustomDCEdit::SetEditClass(const std::string& Value) {
  if (Value == FEditClass) {
    return;
  }
  FEditClass = Value;
  // While the frame is being read its owned parts may not have arrived yet, so the name is only
  // stored and Loaded applies it.
  if (ComponentState().Contains(csReading)) {
    return;
  }
  TClass C = RegisteredIn(Dorazori::EditClasses(), Value, false);
  if (!C) {
    C = ZEZSimpleEdit::StaticClass();
  }
  // An editor read with the frame takes the place of the one made at parenting.
  if (auto* Streamed = dynamic_cast<TWinControl*>(StreamedPart(this, C, FEdit))) {
    UnhookEditor();
    delete FEdit;
    FEdit = Streamed;
  }
  // With a streamed editor in place the class already matches, so this call creates nothing and
  // only parents the editor, places it and passes on the settings.
  SetEditorClass(C);
}

void TCustomDCEdit::SetEditSourceType(const std::string& Value) {
  if (Value == FEditSourceClass) {
    return;
  }
  FEditSourceClass = Value;
  if (ComponentState().Contains(csReading)) {
    return;
  }
  const TClass C = RegisteredIn(Dorazori::EditSourceClasses(), Value, false);
  // The old source is deleted before the search, since OwnedOrNew would otherwise find it again
  // when the class is the same. An unknown name gives the dummy source, so FEditSource is not left
  // null.
  delete FEditSource;
  FEditSource = static_cast<Dorazori::TEditSource*>(OwnedOrNew(this, C ? C : TDummyEditSource::StaticClass()));
}

void TCustomDCEdit::SetPopupClassName(const std::string& Value) {
  if (Value == FPopupWindowClass) {
    return;
  }
  FPopupWindowClass = Value;
  if (ComponentState().Contains(csReading)) {
    return;
  }
  if (!GetClass(Value)) {
    SetPopup(nullptr);  // a name the class library does not know: no popup at all
    return;
  }
  // A class the library knows but the popup registry does not list gives the dummy popup, which
  // Drop will not open.
  TClass C = RegisteredIn(Dorazori::PopupClasses(), Value, true);
  if (!C) {
    C = TDummyPopup::StaticClass();
  }
  // A popup read with the frame takes the place of the one made at parenting.
  if (StreamedPart(this, C, FPopup)) {
    // SetPopup returns early when the class is unchanged, so the present popup is removed first;
    // the next call then finds the streamed one among the owned components.
    SetPopup(nullptr);
  }
  SetPopup(C);
}

void TCustomDCEdit::Loaded() {
  TCustomControl::Loaded();
  if (FClassesPending) {
    FClassesPending = false;
    // Each stored name is cleared and set again, so that it takes effect now; an empty one leaves the part made at
    // parenting.
    std::string Name = std::exchange(FEditSourceClass, std::string());
    if (!Name.empty()) {
      SetEditSourceType(Name);
    }
    Name = std::exchange(FEditClass, std::string());
    if (!Name.empty()) {
      SetEditClass(Name);
    }
    Name = std::exchange(FPopupWindowClass, std::string());
    if (!Name.empty()) {
      SetPopupClassName(Name);
    }
  }
  SetButtonBounds();
  // A frame that has the focus when it is read takes the mouse as in it, and windowed parts that are not shown give
  // back their windows (made again when shown).
  if (FocusIsIn()) {
    Perform(CM_MOUSEENTER, 0, 0);
  }
  for (int I = 0; I < ControlCount(); ++I) {
    if (auto* Child = dynamic_cast<TWinControl*>(Controls(I)); Child && !Child->Visible() && Child->HandleAllocated()) {
      Child->DestroyHandle();
    }
  }
}

bool TCustomDCEdit::FocusIsIn() {
  // A window that has not been made cannot have the focus, so missing handles count as no. The
  // editor is tested too, because the frame passes its focus on to it.
  return HandleAllocated() &&
         (GetFocus() == Handle() || (FEdit && FEdit->HandleAllocated() && GetFocus() == FEdit->Handle()));
}

bool TCustomDCEdit::FlatInactive() {
  // A flat frame shows its border when the mouse is over it or the focus is in it, and at design
  // time without either condition.
  return Flat && FMouseOutside && !FocusIsIn() && !ComponentState().Contains(csDesigning);
}

void TCustomDCEdit::Paint() {
  TCustomControl::Paint();
  if (Flat || UseNimbraBorder) {
    DrawBorder(Canvas());
  }
}

void TCustomDCEdit::DrawBorder(TCanvas* C) {
  const int W = ClientWidth();
  const int H = ClientHeight();
  TRect R{0, 0, W - 1, H - 1};
  C->Brush()->SetColor(clBtnFace);
  // The two outer rings of pixels are first cleared to the button colour. For a client area of 121
  // by 21 these are the frames (0, 0, 121, 21) and (1, 1, 120, 20). An inactive flat frame stops
  // after this, which removes a border drawn earlier.
  C->FrameRect(TRect{R.Left, R.Top, R.Right + 1, R.Bottom + 1});
  C->FrameRect(TRect{R.Left + 1, R.Top + 1, R.Right, R.Bottom});
  C->SetPixels(0, H - 1, clBtnFace);
  C->SetPixels(W - 1, 0, clBtnFace);
  if (FlatInactive()) {
    return;
  }
  const bool Raised = UseNimbraBorder && (NimbraBorderStyle == dbsRaisedBorder || NimbraBorderStyle == dbsRaisedLine);
  // Raised styles have the light line at the top and left and the dark one at the bottom and
  // right; the others swap the two colours.
  const TColor TopLine = Raised ? clBtnHighlight : clBtnShadow;
  const TColor BottomLine = Raised ? clBtnShadow : clBtnHighlight;
  auto Line = [&](TColor Color, int X1, int Y1, int X2, int Y2) {
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  // A flat frame without UseNimbraBorder is drawn as a sunken border, whatever NimbraBorderStyle
  // holds.
  const TNimbraBorderStyle Style = UseNimbraBorder ? NimbraBorderStyle : dbsSunkenBorder;
  switch (Style) {
    case dbsSunkenLine:
    case dbsRaisedLine:
      Line(TopLine, 0, H - 2, W, H - 2);
      Line(BottomLine, 0, H - 1, W, H - 1);
      break;
    case dbsSunkenSingle:
    case dbsRaisedSingle: {
      TRect E{0, 0, W, H};
      DrawEdge(C->Handle(), &E, Style == dbsSunkenSingle ? BDR_SUNKENOUTER : BDR_RAISEDOUTER, BF_RECT);
      break;
    }
    case dbsLine: Line(LineColor, 0, H - 1, W, H - 1); break;
    case dbsLineBorder:
      C->Brush()->SetColor(LineColor);
      C->FrameRect(TRect{0, 0, W, H});
      break;
    case dbsNone: break;
    default:
      // LineTo leaves out its end point, so each line stops where the next one starts, and the
      // last one goes to -1 in order to reach x 0. That last line also paints over the start of
      // the first, so the lower left corner has the bottom colour.
      Line(TopLine, 0, H - 1, 0, 0);
      Line(TopLine, 0, 0, W - 1, 0);
      Line(BottomLine, W - 1, 0, W - 1, H - 1);
      Line(BottomLine, W - 1, H - 1, -1, H - 1);
      break;
  }
}

void TCustomDCEdit::BorderChanged() {
  if (HandleAllocated()) {
    // The client edge is chosen in CreateParams, so a change of border needs a new window. The
    // margins depend on the border as well and are renewed even when there is no window.
    RecreateWnd();
  }
  SetButtonBounds();
}

void TCustomDCEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  CheckReadOnly();
}

void TCustomDCEdit::CheckReadOnly() {
  if (FEdit) {
    // A hidden caret makes the editor read-only too. The message reaches whatever editor class is
    // in use, while the property is set in addition for those derived from TCustomEdit.
    const bool ReadOnly = GetReadOnly() || FHideCaret;
    FEdit->Perform(EM_SETREADONLY, ReadOnly ? 1 : 0, 0);
    if (auto* E = dynamic_cast<TCustomEdit*>(FEdit)) {
      E->SetReadOnly(ReadOnly);
    }
  }
}

void TCustomDCEdit::SetNumButtons(int Value) {
  // A count outside 0 to 2 is ignored and leaves the layout as it was.
  if (Value < 0 || Value > 2) {
    return;
  }
  FNumButtons = Value;
  FButton1->Button()->SetVisible(Value >= 1);
  FButton2->Button()->SetVisible(Value >= 2);
  SetButtonBounds();
}

int TCustomDCEdit::ButtonsWidth() const {
  int W = 0;
  // The widths go by FNumButtons, not by what is visible at the moment, so this agrees with the
  // placing in SetButtonBounds.
  if (FNumButtons >= 1) {
    W += FButton1->Button()->Width();
  }
  if (FNumButtons >= 2) {
    W += FButton2->Button()->Width();
  }
  return W;
}

void TCustomDCEdit::SetButtonBounds() {
  // Layout can be asked for before the constructor has made both parameter objects.
  if (!FButton1 || !FButton2) {
    return;
  }
  const bool SingleEdge =
      UseNimbraBorder && (NimbraBorderStyle == dbsSunkenSingle || NimbraBorderStyle == dbsRaisedSingle);
  // The margin leaves room for the drawn border: 2 pixels for the single edges, 1 for other drawn
  // borders, 0 when the system draws the edge. In a flat frame with a client area of 121 by 21 and
  // two buttons 17 wide, the second is at 103, the first at 86, and both are 19 high.
  const int M = SingleEdge ? 2 : (Flat || UseNimbraBorder ? 1 : 0);
  const TRect C = ClientRect();
  TEditButton* B1 = FButton1->Button();
  TEditButton* B2 = FButton2->Button();
  const int H = C.Height() - 2 * M;
  if (FNumButtons == 2) {
    B2->SetBounds(C.Width() - B2->Width() - M, M, B2->Width(), H);
    B1->SetBounds(B2->Left() - B1->Width(), M, B1->Width(), H);
  } else {
    B1->SetBounds(C.Width() - B1->Width() - M, M, B1->Width(), H);
  }
  SetEditRect();
}

void TCustomDCEdit::SetEditRect() {
  if (!FEdit) {
    return;
  }
  const int F = Flat || UseNimbraBorder ? 1 : 0;
  const TRect C = ClientRect();
  // The editor gets what the buttons leave, with one pixel more at the top. For a client area of
  // 121 by 21 and two buttons 17 wide, a drawn border gives left 2, top 3, width 83 and height 16;
  // without one it is left 0, top 1, width 87 and height 20.
  FEdit->SetBounds(2 * F, 2 * F + 1, C.Width() - ButtonsWidth() - 4 * F, C.Height() - 4 * F - 1);
  if (FDroppedDown) {
    // An open popup was placed and sized for the old layout, so it is closed without a choice.
    CloseDropped(false);
  }
}

std::string TCustomDCEdit::GetText() {
  if (!FEdit) {
    return {};
  }
  const LRESULT Len = FEdit->Perform(WM_GETTEXTLENGTH, 0, 0);
  // The buffer has one byte more than the length for the terminator, and is cut to what was really
  // copied. For "Milan" the length is 5, the buffer 6 and the result 5 characters.
  std::string S(static_cast<std::size_t>(std::max<LRESULT>(Len, 0)) + 1, '\0');
  const LRESULT Got = FEdit->Perform(WM_GETTEXT, S.size(), reinterpret_cast<LPARAM>(S.data()));
  S.resize(static_cast<std::size_t>(std::max<LRESULT>(Got, 0)));
  return S;
}

void TCustomDCEdit::SetText(const std::string& Value) {
  // Setting the text already shown does nothing, so no change event is raised for it and the
  // editor's caret and selection stay.
  if (Value == GetText()) {
    return;
  }
  if (FEdit) {
    FEdit->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    FEdit->Perform(CM_TEXTCHANGED, 0, 0);
  }
  Change();
}

void TCustomDCEdit::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

void TCustomDCEdit::Term() {
  // Committing can move the focus, for instance when the edit source shows a message, and the
  // focus loss would call Term again; the flag stops that. Nothing is committed while an exception
  // is unwinding, as a second one thrown then would end the program.
  if (FInTerm || std::uncaught_exceptions() > 0) {
    return;
  }
  FInTerm = true;
  // The flag is cleared even when DoTerm throws; otherwise the frame would not commit again.
  TScopeGuard Done([this] { FInTerm = false; });
  DoTerm();
}

void TCustomDCEdit::DoTerm() { FEditSource->SetValue(GetText()); }

void TCustomDCEdit::SetDropValue() {
  // The editor's text goes to the popup as its window text; a list answers by selecting the
  // matching item, and another popup class may react in its own way.
  const std::string S = GetText();
  FPopup->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(S.c_str()));
}

void TCustomDCEdit::GetDropValue() {
  // The popup's text is read whole: its length is asked first.
  const LRESULT Len = FPopup->Perform(WM_GETTEXTLENGTH, 0, 0);
  std::string S(static_cast<std::size_t>(std::max<LRESULT>(Len, 0)) + 1, '\0');
  const LRESULT Got = FPopup->Perform(WM_GETTEXT, S.size(), reinterpret_cast<LPARAM>(S.data()));
  S.resize(static_cast<std::size_t>(std::max<LRESULT>(Got, 0)));
  // An empty text, as from a list without a selection, leaves the editor's text untouched.
  if (!S.empty()) {
    SetText(S);
    Change();
  }
}

void TCustomDCEdit::SetDroppedDown(bool Value) {
  if (Value) {
    Drop();
  } else {
    // Closing through the property accepts the choice; code that wants to discard it has to call
    // CloseDropped(false).
    CloseDropped(true);
  }
}

void TCustomDCEdit::Drop() {
  if (!FPopup || dynamic_cast<TDummyPopup*>(FPopup) || FDroppedDown) {
    return;
  }
  FPopup->HandleNeeded();
  // The popup is a top-level window of its own.
  ::SetParent(FPopup->Handle(), 0);
  // A window detached from its parent still carries the child style, which does not suit a
  // top-level window, so it is exchanged for the popup style.
  SetWindowLongPtr(FPopup->Handle(), GWL_STYLE,
                   (GetWindowLongPtr(FPopup->Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
  // Owned by the frame, which draws the rows of an owner-drawn list for it.
  SetWindowLongPtr(FPopup->Handle(), GWLP_HWNDPARENT, static_cast<LONG_PTR>(Handle()));
  FPopup->SetClientWidth(ClientWidth());
  // The handler runs before the value is handed over, so items it adds are there when the list
  // looks for the text and sets its height.
  if (OnDropDown) {
    OnDropDown(this);
  }
  SetDropValue();
  // Below the frame, right-aligned when wider; above it when it would leave the screen.
  TPoint P = ClientToScreen(TPoint{UseNimbraBorder ? 0 : -2, ClientHeight()});
  if (FPopup->Width() > Width()) {
    // With a popup 200 wide and a frame of 121 the left edge moves 79 pixels to the left, so that
    // the right edges line up. A narrower popup is widened to the frame instead.
    P.X -= FPopup->Width() - Width();
  } else if (FPopup->Width() < Width()) {
    FPopup->SetWidth(Width());
  }
  if (P.Y + FPopup->Height() > GetSystemMetrics(SM_CYSCREEN)) {
    // The popup moves up by its own height and the frame's. With a screen 1080 high, the frame's
    // lower edge at 1070, a frame height of 21 and a popup of 91, it would end at 1161; it goes to
    // 958 and ends at 1049, the frame's upper edge.
    P.Y -= FPopup->Height() + Height();
  }
  if (CanFocus()) {
    SetFocus();
  }
  // The popup is shown without being activated, so the focus stays in the editor, whose window
  // procedure passes the keys on through EditKey.
  SetWindowPos(FPopup->Handle(), HWND_TOPMOST, P.X, P.Y, FPopup->Width(), FPopup->Height(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FPopup->SetVisible(true);
  FDroppedDown = true;
  if (ActivePopup.Frame && ActivePopup.Frame != this) {
    // The other popup must be closed before this frame is recorded: its CloseDropped clears
    // ActivePopup together with the hook, and the test below then installs a new one.
    ActivePopup.Frame->CloseDropped(false);
  }
  // The application losing activation closes the popup without a choice.
  FAppHook = Application->HookMainWindow([this](TMessage& M) {
    if (M.Msg == CM_DEACTIVATE || (M.Msg == WM_ACTIVATEAPP && M.WParam == 0)) {
      // The closing is posted and not done here, because CloseDropped removes the very hook that
      // is running at this moment.
      PostMessage(Handle(), CM_CLOSEPOPUP, 0, 0);
    }
    return false;
  });
  if (!ActivePopup.Hook) {
    // The hook covers this thread alone, so clicks in other programs are not seen here; the
    // application's loss of activation handles those.
    ActivePopup.Hook =
        SetWindowsHookEx(WH_MOUSE, reinterpret_cast<HOOKPROC>(&PopupMouseHook), nullptr, GetCurrentThreadId());
  }
  ActivePopup.Frame = this;
  // Timer 1 tracks the mouse while the popup is down.
  SetTimer(Handle(), 1, 20, nullptr);
}

void TCustomDCEdit::CloseDropped(bool Accept) {
  if (!FDroppedDown) {
    return;
  }
  // The guard runs however the function is left, so an edit source that refuses the value by
  // throwing cannot leave the frame marked as dropped. Until then FDroppedDown stays true.
  TScopeGuard Closed([this] {
    FDroppedDown = false;
    if (auto* E = dynamic_cast<TCustomEdit*>(FEdit)) {
      E->SelectAll();
    }
  });
  if (HandleAllocated()) {
    KillTimer(Handle(), 1);
  }
  if (FLeavePending) {
    FLeavePending = false;
    UpdateBorder();
  }
  if (FAppHook) {
    Application->UnhookMainWindow(FAppHook);
    FAppHook = 0;
  }
  // The shared record is cleared only by the frame it names; a popup that another frame has opened
  // keeps its hook.
  if (ActivePopup.Frame == this) {
    if (ActivePopup.Hook) {
      UnhookWindowsHookEx(ActivePopup.Hook);
    }
    ActivePopup = TActivePopup();
  }
  if (FPopup && FPopup->HandleAllocated()) {
    ShowWindow(FPopup->Handle(), SW_HIDE);
  }
  if (FPopup) {
    FPopup->SetVisible(false);
  }
  if (Accept) {
    // The popup is already hidden and the hooks are gone when the value is committed, so an error
    // shown by the edit source does not appear under an open popup.
    GetDropValue();
    const std::string S = GetText();
    FEditSource->SetValue(S);
    // The edit source may change what it is given, and the editor then shows its form: if "milan"
    // comes back as "Milan", the editor's text is replaced.
    const std::string Back = FEditSource->GetValue();
    if (Back != S) {
      SetText(Back);
    }
  }
}

void TCustomDCEdit::Click() {
  TCustomControl::Click();
  if (CanFocus()) {
    SetFocus();
  }
  if (FEdit) {
    // The inner editor handles the click as its own (a check box toggles).
    FEdit->Perform(CM_EDITCLICK, 0, 0);
  }
}

void TCustomDCEdit::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  // Return and Escape are dropped after the key handlers have seen them. EditWndProc then discards
  // the character, at which a single-line edit would only beep.
  if (Key == '\r' || Key == 27) {
    Key = 0;
  }
}

void TCustomDCEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  (void)EditKey(WM_KEYDOWN, Key, Shift.Contains(ssAlt) ? (1 << 29) : 0);
}

// The frame's keys, for itself and its editor: true when the key is taken.
bool TCustomDCEdit::EditKey(UINT Msg, WPARAM Key, LPARAM KeyData) {
  // Bit 29 of the key data is set while Alt is held; KeyDown builds the same bit from its shift
  // state, so both ways in are read alike.
  const bool Alt = (KeyData & (1 << 29)) != 0 || GetKeyState(VK_MENU) < 0;
  if (FDroppedDown) {
    if (Key == VK_UP && Alt) {
      CloseDropped(true);
      return true;
    }
    // Keys go to the popup while it is down.
    Word K = static_cast<Word>(Key);
    if (auto* List = dynamic_cast<TPopupListBox*>(FPopup)) {
      TShiftState Shift;
      if (Alt) {
        Shift.Include(ssAlt);
      }
      if (Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN) {
        List->Perform(CN_KEYDOWN, K, KeyData);
        TMessage M;
        M.Msg = WM_KEYDOWN;
        M.WParam = K;
        M.LParam = KeyData;
        List->Dispatch(M);
      }
    }
    // Even a key the popup has no use for counts as taken, so nothing changes in the editor while
    // the popup is down.
    return true;
  }
  if (Msg != WM_KEYDOWN && Msg != WM_SYSKEYDOWN) {
    return false;
  }
  switch (Key) {
    // Return commits the value to the edit source without leaving the field.
    case VK_RETURN: Term(); return true;
    case VK_DOWN:
      if (Alt) {
        // Alt and Down open the popup only when the first button is visible; without it the key
        // goes on to the editor.
        if (FButton1->Button()->Visible()) {
          Drop();
          return true;
        }
        return false;
      }
      [[fallthrough]];
    case VK_UP:
      if (!Alt && Parent()) {
        if (TCustomForm* Form = GetParentForm(this)) {
          // Without Alt the arrows move the focus: Down to the next control of the form, Up to the
          // previous one. The key is taken in either case, so the caret of the editor does not
          // move.
          Form->SelectNext(this, Key == VK_DOWN, true);
        }
      }
      return true;
    default: return false;
  }
}

LRESULT TCustomDCEdit::EditWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const auto It = HookedEditors().find(Wnd);
  if (It == HookedEditors().end()) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  TCustomDCEdit* Frame = It->second;
  // The former procedure is read at once, as a handler called below can replace or unhook the
  // editor, which clears FOldEditProc while this message still has to be passed on.
  const WNDPROC Old = Frame->FOldEditProc;
  if (Frame->FDestroying) {
    return CallWindowProc(Old, Wnd, Msg, WParam, LParam);
  }
  // An exception must not pass through the system's code that called this procedure, so it is
  // caught and shown here.
  try {
    switch (Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_CHAR:
        if (Frame->FDroppedDown) {
          (void)Frame->EditKey(Msg, WParam, LParam);
          return 0;
        }
        if (Msg != WM_CHAR && Frame->EditKey(Msg, WParam, LParam)) {
          return 0;
        }
        if (Msg == WM_CHAR) {
          char Key = static_cast<char>(WParam);
          Frame->KeyPress(Key);
          if (Key == 0) {
            return 0;
          }
          // KeyPress may have replaced the character. The cast to unsigned keeps codes above 127
          // intact: 0xE9 stays 233 where char is signed and would otherwise be widened as -23.
          WParam = static_cast<unsigned char>(Key);
        }
        break;
      case WM_KILLFOCUS: {
        const LRESULT R = CallWindowProc(Old, Wnd, Msg, WParam, LParam);
        const HWND To = static_cast<HWND>(WParam);
        // Focus that moves to the frame itself or to its popup has not left the field, so nothing
        // is closed or committed then.
        if (To != Frame->Handle() &&
            !(Frame->FPopup && Frame->FPopup->HandleAllocated() && To == Frame->FPopup->Handle())) {
          Frame->CloseDropped(false);
          // A value that cannot be committed keeps the focus here, selected, and the error is shown.
          TScopeGuard Refocus([Frame] { PostMessage(Frame->Handle(), CM_REFOCUS, 0, 0); });
          Frame->Term();
          // This line is reached only when Term has returned normally. If it throws, the guard
          // posts CM_REFOCUS, which is handled after the focus change under way has finished.
          Refocus.Release();
        }
        return R;
      }
      case WM_LBUTTONDOWN:
        if (!Frame->ComponentState().Contains(csDesigning) && Frame->EditMouseDown(WParam)) {
          return 0;
        }
        break;
      case WM_LBUTTONUP: {
        const LRESULT R = CallWindowProc(Old, Wnd, Msg, WParam, LParam);
        if (Frame->DropOnClick && !Frame->FDroppedDown) {
          Frame->Drop();
        }
        return R;
      }
      default: break;
    }
  } catch (const std::exception& E) {
    Application->HandleException(Frame, &E);
    return 0;
  }
  // The text is compared around the editor's own handling, so a character it rejects, for instance
  // at the maximum length, neither starts an edit nor raises a change. Backspace arrives as
  // WM_CHAR as well and is noticed in the same way.
  const std::string Before = Msg == WM_CHAR ? Frame->GetText() : std::string();
  const LRESULT R = CallWindowProc(Old, Wnd, Msg, WParam, LParam);
  if (Msg == WM_CHAR && Frame->GetText() != Before) {
    Frame->FEditSource->StartEdit();
    Frame->Change();
  }
  return R;
}

void TCustomDCEdit::HookEditor() {
  // Hooking twice would store EditWndProc as its own former procedure and make it call itself
  // without end, so an editor already hooked is left alone.
  if (!FEdit || FHookedEdit || !FEdit->HandleAllocated()) {
    return;
  }
  FHookedEdit = FEdit->Handle();
  // The map entry is made before the procedure is replaced, so that the first message to arrive
  // finds its frame.
  HookedEditors()[FHookedEdit] = this;
  FOldEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(FHookedEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomDCEdit::EditWndProc)));
}

void TCustomDCEdit::UnhookEditor() {
  if (!FHookedEdit) {
    return;
  }
  // The window may already be destroyed, so the stored handle is checked first. The procedure is
  // put back before the entry is erased, because a message in between would otherwise get only the
  // default handling.
  if (IsWindow(FHookedEdit)) {
    SetWindowLongPtr(FHookedEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldEditProc));
  }
  HookedEditors().erase(FHookedEdit);
  FHookedEdit = 0;
  FOldEditProc = nullptr;
}

void TCustomDCEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_POSTVALUE: Term(); return;
    case CM_CLOSEPOPUP: CloseDropped(false); return;
    case CM_VISIBLECHANGED:
    case CM_SHOWINGCHANGED:
      // A frame that is hidden, itself or with its parent, closes its popup without a choice: nothing would be
      // left to close it, and its hooks and timer would run on.
      TCustomControl::Dispatch(Message);
      if (FDroppedDown && (!Visible() || !Showing())) {
        CloseDropped(false);
      }
      return;
    case CM_DIALOGCHAR:
      if (!AccelCaption.empty() && IsAccel(static_cast<Word>(Message.WParam), AccelCaption) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case CM_MOUSEENTER:
      // The flag is set ahead of UpdateBorder, because FlatInactive reads it to decide whether the
      // border shows.
      FMouseOutside = false;
      TCustomControl::Dispatch(Message);
      UpdateBorder();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      MouseLeft();
      return;
    case WM_TIMER:
      // Timer 1 is the one Drop starts and CloseDropped stops; other timers go to the base class.
      if (Message.WParam == 1) {
        TimerTick();
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case WM_SETCURSOR:
      if (ButtonCursor()) {
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      AdjustHeight();
      return;
    case CM_COLORCHANGED:
      TCustomControl::Dispatch(Message);
      if (FEdit) {
        FEdit->SetColor(Color());
      }
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      if (FEdit) {
        FEdit->SetEnabled(Enabled());
      }
      return;
    case CM_WANTSPECIALKEY:
      // Up and Down are always the frame's; Return and Escape while its popup is down.
      if (Message.WParam == VK_UP || Message.WParam == VK_DOWN ||
          (FDroppedDown && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE))) {
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case WM_LBUTTONDOWN:
      if (!ComponentState().Contains(csDesigning) && EditMouseDown(Message.WParam)) {
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case CM_REFOCUS:
      if (CanFocus()) {
        SetFocus();
      }
      if (auto* E = dynamic_cast<TCustomEdit*>(FEdit)) {
        E->SelectAll();
      }
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      // A new size moves the buttons and the editor and, through SetEditRect, closes an open
      // popup.
      SetButtonBounds();
      return;
    case WM_PARENTNOTIFY:
      TCustomControl::Dispatch(Message);
      if (LOWORD(Message.WParam) == WM_CREATE && FEdit && FEdit->HandleAllocated() &&
          static_cast<HWND>(Message.LParam) == FEdit->Handle()) {
        // The editor has a new window, for instance after it was made again. The old hook is given
        // up first, since HookEditor does nothing while FHookedEdit is set.
        UnhookEditor();
        HookEditor();
      }
      return;
    case WM_SETFOCUS:
      TCustomControl::Dispatch(Message);
      if (FEdit && FEdit->CanFocus()) {
        // The editor is hooked before it receives the focus, so that the frame sees its keys from
        // the first one on.
        HookEditor();
        FEdit->SetFocus();
      }
      return;
    default: TCustomControl::Dispatch(Message); return;
  }
}

// The popup, edit source and editor named by a class name are stored with the frame, ahead of the ordinary children.
void TCustomDCEdit::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // After loading, these parts are among the frame's owned components, where StreamedPart and
  // OwnedOrNew look for them by class name when Loaded applies the stored names.
  if (!FPopupWindowClass.empty() && FPopup) {
    Proc(FPopup);
  }
  if (!FEditSourceClass.empty() && FEditSource) {
    Proc(FEditSource);
  }
  if (!FEditClass.empty() && FEdit) {
    Proc(FEdit);
  }
  TCustomControl::GetChildren(Proc, Root);
}

void ZEZEdit::Publish(TMetaClass& Meta) {
  TPublisher<ZEZEdit> P(Meta);
  PublishFrameProperties(P);
}

}  // namespace Dcedit

// Registrations runs as this unit's initialisation, two places after Dccommon in the unit order; a
// button whose kind is set earlier gets a caption instead of a picture.
Z_REGISTER_UNIT(UnitOrder::Dccommon + 2, "Dcedit", &Dcedit::Registrations, nullptr)
