// Standard controls over the native button and edit, and the self-painting group box and panel.
#include "platform/controls/StdCtrls.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/WinGdi.h"
#include "platform/win/NativeControls.h"

#include <cctype>


// Wraps the native button and edit windows and paints labels, group boxes, panels and bevels on a
// canvas. The windowed controls keep their settings in fields: CreateParams chooses the native
// class and style, CreateWnd sends the kept state to a new window, and setters message the window
// only once it exists. The native window's notifications come back to Dispatch as CN_COMMAND.
// Accelerators arrive there as CM_DIALOGCHAR, are matched by IsAccel, and a Result of 1 marks the
// key as used.
Z_IMPLEMENT_CLASS(TCustomLabel, TGraphicControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TLabel, TCustomLabel, TLabel::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TButton, TWinControl, TButton::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TCheckBox, TWinControl, TCheckBox::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TRadioButton, TWinControl, TRadioButton::Publish)
Z_IMPLEMENT_CLASS(TCustomEdit, TWinControl)
Z_IMPLEMENT_CLASS_PUBLISHED(TEdit, TCustomEdit, TEdit::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TGroupBox, TCustomControl, TGroupBox::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TPanel, TCustomControl, TPanel::Publish)
Z_IMPLEMENT_CLASS_PUBLISHED(TBevel, TGraphicControl, TBevel::Publish)

bool IsAccel(Word Key, const std::string& Caption) {
  // The first single ampersand decides and later ones are not looked at. In "Save && E&xit" the
  // pair is skipped and X is the accelerator. The bound leaves out an ampersand at the very end,
  // which has no letter after it.
  for (std::size_t I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] == '&') {
      if (Caption[I + 1] == '&') {
        ++I;
        continue;
      }
      // The cast keeps characters above 127 from reaching toupper as negative values, for which it
      // is undefined.
      return std::toupper(static_cast<unsigned char>(Caption[I + 1])) == std::toupper(Key & 0xFF);
    }
  }
  return false;
}

// ---- TCustomLabel -----------------------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // A label cannot take the focus itself, so its accelerator hands it to FFocusControl. If any
      // condition fails, the message goes on to the inherited handler.
      if (FFocusControl && Enabled() && ShowAccelChar && IsAccel(static_cast<Word>(Message.WParam), Caption()) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED:
      AdjustBounds();
      // Needed even after AdjustBounds, since a new text of the same size, or a label without
      // AutoSize, leaves the bounds as they were.
      Invalidate();
      break;
    default:
      break;
  }
  TGraphicControl::Dispatch(Message);
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (Value != FAutoSize) {
    FAutoSize = Value;
    AdjustBounds();
  }
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (Value != FWordWrap) {
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
  }
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  ReplaceFreeNotified(FFocusControl, Value);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Clears the link when the linked control goes, so a later accelerator does not reach a dead
  // object.
  if (Operation == opRemove && AComponent == FFocusControl) {
    FFocusControl = nullptr;
  }
}

void TCustomLabel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  if (!Transparent) {
    C->Brush()->SetColor(Color());
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(R);
  }
  C->Brush()->SetStyle(bsClear);
  // Without ShowAccelChar, DT_NOPREFIX makes ampersands appear as they are instead of underlining
  // the next letter.
  UINT Flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | (ShowAccelChar ? 0 : DT_NOPREFIX);
  Flags |= Alignment == taRightJustify ? DT_RIGHT : (Alignment == taCenter ? DT_CENTER : DT_LEFT);
  const std::string Text = Caption();
  if (Layout != tlTop) {
    // DT_VCENTER works only for a single line, so the text is measured into a copy and the top
    // moved by hand. With a height of 40 and text 16 high, Gap is 24: tlBottom moves the top by
    // 24, the centred layout by 12.
    TRect Calc = R;
    DrawText(C->Handle(), Text.c_str(), -1, &Calc, Flags | DT_CALCRECT);
    const int Gap = R.Height() - Calc.Height();
    R.Top += Layout == tlBottom ? Gap : Gap / 2;
  }
  if (Enabled()) {
    DrawText(C->Handle(), Text.c_str(), -1, &R, Flags);
    return;
  }
  // A disabled caption looks engraved: a highlight copy one pixel down and right, then the shadow
  // copy over it. The order matters, as the second must cover the first.
  TRect Shifted = Rect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1);
  C->Font()->SetColor(clBtnHighlight);
  DrawText(C->Handle(), Text.c_str(), -1, &Shifted, Flags);
  C->Font()->SetColor(clBtnShadow);
  DrawText(C->Handle(), Text.c_str(), -1, &R, Flags);
}

void TCustomLabel::AdjustBounds() {
  // While loading, the font, text and alignment may still be on their way, so nothing is measured
  // yet.
  if (!FAutoSize || ComponentState().Contains(csLoading)) {
    return;
  }
  // Measuring uses DT_NOPREFIX, so the accelerator marks are taken out here: "&Save && Exit" is
  // measured as "Save & Exit". An ampersand at the very end is kept.
  const std::string Text = ShowAccelChar ? [this] {
    std::string Out;
    const std::string C = Caption();
    for (std::size_t I = 0; I < C.size(); ++I) {
      if (C[I] == '&' && I + 1 < C.size()) {
        ++I;
      }
      Out += C[I];
    }
    return Out;
  }() : Caption();
  // The label has no window of its own, so a memory DC with the label's font selected serves for
  // measuring.
  HDC DC = CreateCompatibleDC(0);
  TCanvas Canvas;
  Canvas.SetHandle(DC);
  Canvas.SetFont(Font());
  // With word wrap the present width is the limit for the lines and the height follows; without it
  // the width starts at 0 and DT_CALCRECT extends it to the text.
  TRect R = Rect(0, 0, FWordWrap ? Width() : 0, 0);
  UINT Flags = DT_CALCRECT | DT_NOPREFIX | (FWordWrap ? DT_WORDBREAK : 0);
  // An empty caption is measured as one space, so the label keeps the height of a line.
  DrawText(Canvas.Handle(), Text.empty() ? " " : Text.c_str(), -1, &R, Flags);
  // The canvas lets go of the DC before it is deleted.
  Canvas.SetHandle(0);
  DeleteDC(DC);
  int X = Left();
  // A right-aligned label keeps its right edge, a centred one its centre.
  if (!FWordWrap && Alignment == taRightJustify) {
    // With Left 100, width 50 and text 30 wide, X becomes 120 and the right edge stays at 150;
    // centred, X becomes 110.
    X += Width() - R.Width();
  } else if (!FWordWrap && Alignment == taCenter) {
    X += (Width() - R.Width()) / 2;
  }
  SetBounds(X, Top(), R.Width(), R.Height());
}

void TLabel::Publish(TMetaClass& Meta) {
  TPublisher<TLabel> P(Meta);
  P.Property("Alignment", &TLabel::Alignment, &TLabel::Alignment).Default(taLeftJustify);
  P.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  P.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  P.Property("Layout", &TLabel::Layout, &TLabel::Layout).Default(tlTop);
  P.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::ShowAccelChar).Default(true);
  P.Property("Transparent", &TLabel::Transparent, &TLabel::Transparent).Default(false);
  P.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
}

// ---- TButton ----------------------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  // The native button reports clicks (BN_CLICKED); the mouse does not click it a second time.
  ControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  TabStop = true;
  SetBounds(0, 0, 75, 25);
}

void TButton::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  // Button types are values within BS_TYPEMASK, not independent flags, so the old type has to be
  // cleared before another is put in.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool Value) {
  if (Value == FDefault) {
    return;
  }
  FDefault = Value;
  // Without a window nothing is sent; CreateParams reads FDefault when one is made.
  if (HandleAllocated()) {
    SendMessage(Handle(), BM_SETSTYLE, FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// Tells whether Return belongs to this button. A focused button takes it ahead of the default one:
// with the focus on a Cancel button, Return presses Cancel, while from an edit it presses the
// default button.
bool TButton::Active() {
  TCustomForm* Form = GetParentForm(this);
  TWinControl* Focus = Form ? Form->ActiveControl() : nullptr;
  if (dynamic_cast<TButton*>(Focus)) {
    return Focus == this;
  }
  return FDefault;
}

void TButton::Click() {
  if (TCustomForm* Form = GetParentForm(this)) {
    // Set before the inherited Click, so that whatever runs there can still change the form's
    // result.
    Form->ModalResult = ModalResult;
  }
  TWinControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) {
        Click();
      }
      // The other notifications end here too and are not passed to the inherited handler.
      return;
    case CM_DIALOGCHAR:
      // Its underlined letter presses it.
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY: {
      auto& Key = MessageAs<TWMKey>(Message);
      // Return or Escape counts only without Shift, Ctrl or Alt, and only when the button could
      // take the focus.
      if (((Key.CharCode == VK_RETURN && Active()) || (Key.CharCode == VK_ESCAPE && Cancel)) &&
          KeyDataToShiftState(Key.KeyData).Empty() && Visible() && Enabled() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

void TButton::Publish(TMetaClass& Meta) {
  TPublisher<TButton> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("Cancel", &TButton::Cancel, &TButton::Cancel).Default(false);
  P.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  P.Property("ModalResult", &TButton::ModalResult, &TButton::ModalResult).Default(0);
}

// ---- TCheckBox --------------------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  TabStop = true;
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  // BS_3STATE does not change its mark by itself. The click comes back as BN_CLICKED, Toggle picks
  // the next state and SetState sends it to the window; an automatic style would advance the mark
  // on its own, apart from FState.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_3STATE | (Alignment == taLeftJustify ? BS_LEFTTEXT : 0);
}

void TCheckBox::CreateWnd() {
  TWinControl::CreateWnd();
  // A new window starts unchecked, so it is given FState. The cast relies on the order of
  // TCheckBoxState matching the BST_ values 0, 1 and 2.
  SendMessage(Handle(), BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

void TCheckBox::SetState(TCheckBoxState Value) {
  if (Value == FState) {
    return;
  }
  FState = Value;
  if (HandleAllocated()) {
    SendMessage(Handle(), BM_SETCHECK, static_cast<WPARAM>(FState), 0);
  }
  // A change made by the program raises Click just as the user's does; only loading is silent. The
  // early return above keeps an assignment of the same state from raising it.
  if (!ComponentState().Contains(csLoading)) {
    Click();
  }
}

void TCheckBox::Toggle() {
  // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it a box that the
  // program set to grayed still leaves that state, for checked.
  switch (FState) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) {
      Toggle();
    }
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
    // Its underlined letter focuses and toggles it.
    SetFocus();
    // SetFocus may not succeed, for instance when a handler moves the focus elsewhere; then the
    // box is left as it is, yet the key still counts as used.
    if (Focused()) {
      Toggle();
    }
    Message.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCheckBox::Publish(TMetaClass& Meta) {
  TPublisher<TCheckBox> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::Alignment).Default(taRightJustify);
  P.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::AllowGrayed).Default(false);
  // Not stored, because State is published as well and also tells grayed apart, which a boolean
  // cannot.
  P.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Stored(false);
  P.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
}

// ---- TRadioButton -----------------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  // BS_RADIOBUTTON leaves the mark to the program: SetChecked sets it here and clears the
  // siblings.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_RADIOBUTTON | (Alignment == taLeftJustify ? BS_LEFTTEXT : 0);
}

void TRadioButton::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessage(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Keeps at most one button checked among those with the same parent. Switching one on switches the
// others off through this same method; those calls pass false, so they neither visit siblings nor
// raise Click, and the recursion ends there.
void TRadioButton::SetChecked(bool Value) {
  if (Value == FChecked) {
    return;
  }
  FChecked = Value;
  // Only the checked button is a tab stop, so Tab enters a group at its choice and does not stop
  // at every button.
  TabStop = Value;
  if (HandleAllocated()) {
    SendMessage(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  if (Value) {
    if (TWinControl* P = Parent()) {
      for (int I = 0; I < P->ControlCount(); ++I) {
        if (auto* R = dynamic_cast<TRadioButton*>(P->Controls(I)); R && R != this) {
          R->SetChecked(false);
        }
      }
    }
    // Click comes last, when the siblings are already cleared, so a handler sees the final choice.
    if (!ComponentState().Contains(csLoading)) {
      Click();
    }
  }
}

void TRadioButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      case BN_CLICKED: SetChecked(true); break;
      case BN_DOUBLECLICKED: DblClick(); break;
      default: break;
    }
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
    // Its underlined letter focuses it and makes it the choice.
    SetFocus();
    // As with the check box, the choice changes only if the focus really arrived.
    if (Focused()) {
      SetChecked(true);
    }
    Message.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}

void TRadioButton::Publish(TMetaClass& Meta) {
  TPublisher<TRadioButton> P(Meta);
  P.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::Alignment).Default(taRightJustify);
  P.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
}

// ---- TCustomEdit ------------------------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  FParentColor = false;  // an edit keeps the window colour on any parent
  SetBounds(0, 0, 121, 21);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_EDIT);
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (CharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (CharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (!HideSelection) Params.Style |= ES_NOHIDESEL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (BorderStyle == bsSingle) AddBorder(Params);
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  HWND H = Handle();
  // The limit is sent even when it is 0, which the native edit takes as its own maximum rather
  // than as no text at all.
  SendMessage(H, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  if (FPasswordChar) {
    SendMessage(H, EM_SETPASSWORDCHAR, static_cast<unsigned char>(FPasswordChar), 0);
  }
  SendMessage(H, EM_SETREADONLY, FReadOnly, 0);
  // Gives a recreated window the modified flag that Dispatch saved when the former one was
  // destroyed.
  SendMessage(H, EM_SETMODIFY, FModified, 0);
}

void TCustomEdit::SetMaxLength(int Value) {
  FMaxLength = Value;
  if (HandleAllocated()) {
    SendMessage(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
  }
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (Value != FPasswordChar) {
    FPasswordChar = Value;
    if (HandleAllocated()) {
      // The cast avoids sign extension: a character such as 0xB7 would otherwise turn into a huge
      // WPARAM.
      SendMessage(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(Value), 0);
      Invalidate();
    }
  }
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (HandleAllocated()) {
    SendMessage(Handle(), EM_SETREADONLY, Value, 0);
  }
}

bool TCustomEdit::Modified() {
  // Typing changes the flag in the window only, so the window is asked while it exists; FModified
  // serves when there is none.
  return HandleAllocated() ? SendMessage(Handle(), EM_GETMODIFY, 0, 0) != 0 : FModified;
}

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (HandleAllocated()) {
    SendMessage(Handle(), EM_SETMODIFY, Value, 0);
  }
}

int TCustomEdit::SelStart() {
  DWORD Start = 0;
  DWORD End = 0;
  // The positions are fetched through pointers because the message's return value has only 16 bits
  // for each.
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  return static_cast<int>(Start);
}

int TCustomEdit::SelLength() {
  DWORD Start = 0;
  DWORD End = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  return static_cast<int>(End) - static_cast<int>(Start);
}

// Equal ends place the caret and drop any selection, so SelStart has to be set before SelLength.
void TCustomEdit::SetSelStart(int Value) { SendMessage(Handle(), EM_SETSEL, Value, Value); }

void TCustomEdit::SetSelLength(int Value) {
  const int Start = SelStart();
  SendMessage(Handle(), EM_SETSEL, Start, Start + Value);
}

std::string TCustomEdit::SelText() {
  const int Start = SelStart();
  const int Length = SelLength();
  const std::string T = GetText();
  // A start at or past the end gives an empty string, where substr would throw for a start beyond
  // the size. A length that runs past the end is cut by substr.
  return Start < static_cast<int>(T.size()) ? T.substr(static_cast<std::size_t>(Start),
                                                       static_cast<std::size_t>(Length))
                                            : std::string();
}

void TCustomEdit::SetSelText(const std::string& Value) {
  // Replaces the selection, or inserts at the caret when nothing is selected. The 0 means that the
  // edit cannot undo this.
  SendMessage(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// An end of -1 stands for the end of the text, so its length need not be known.
void TCustomEdit::SelectAll() { SendMessage(Handle(), EM_SETSEL, 0, -1); }
void TCustomEdit::CopyToClipboard() { SendMessage(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { SendMessage(Handle(), WM_UNDO, 0, 0); }
bool TCustomEdit::CanUndo() { return SendMessage(Handle(), EM_CANUNDO, 0, 0) != 0; }

void TCustomEdit::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

void TCustomEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    // Text that arrives while the form loads does not count as a change and leaves OnChange
    // uncalled.
    if (HIWORD(Message.WParam) == EN_CHANGE && !ComponentState().Contains(csLoading)) {
      Change();
    }
    return;
  }
  // A single-line edit with AutoSelect that gets the keyboard other than by a click (Tab, an accelerator, a
  // dialog's first control) has its whole text selected, so that typing replaces it; a click places the caret.
  if (Message.Msg == CM_ENTER && AutoSelect && !ControlState.Contains(csLButtonDown) && HandleAllocated() &&
      (GetWindowLong(Handle(), GWL_STYLE) & ES_MULTILINE) == 0) {
    SelectAll();
  }
  // Must run before the inherited handling, while the window can still answer. CreateWnd sends the
  // saved flag to the next window.
  if (Message.Msg == WM_DESTROY && HandleAllocated()) {
    FModified = SendMessage(Handle(), EM_GETMODIFY, 0, 0) != 0;
  }
  TWinControl::Dispatch(Message);
}

void TEdit::Publish(TMetaClass& Meta) {
  TPublisher<TEdit> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  P.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::AutoSelect).Default(true);
  P.Property("BorderStyle", &TEdit::BorderStyle, &TEdit::BorderStyle).Default(bsSingle);
  P.Property("CharCase", &TEdit::CharCase, &TEdit::CharCase).Default(ecNormal);
  P.Property("HideSelection", &TEdit::HideSelection, &TEdit::HideSelection).Default(true);
  P.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  P.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default('\0');
  P.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  // Text is the caption under another name; the cast picks the const getter from the overloads of
  // Caption.
  P.Property("Text", static_cast<std::string (TControl::*)() const>(&TControl::Caption), &TControl::SetText);
  P.Property("OnChange", &TEdit::OnChange, &TEdit::OnChange);
}

// ---- Self-painting containers -----------------------------------------------------------------------------------

namespace {

// Draws Width nested rings, each one pixel thick, and leaves R as the area inside them, so the
// caller can go on from there: 0, 0, 10, 10 with Width 2 ends as 2, 2, 8, 8.
void Frame3D(TCanvas& C, TRect& R, TColor TopLeft, TColor BottomRight, int Width) {
  for (int I = 0; I < Width; ++I) {
    C.Pen()->SetColor(TopLeft);
    C.MoveTo(R.Left, R.Bottom - 1);
    C.LineTo(R.Left, R.Top);
    C.LineTo(R.Right - 1, R.Top);
    C.Pen()->SetColor(BottomRight);
    C.LineTo(R.Right - 1, R.Bottom - 1);
    // LineTo leaves out its end point, so it aims one pixel past the left side to cover the corner
    // as well.
    C.LineTo(R.Left - 1, R.Bottom - 1);
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  }
}

}  // namespace

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 185, 105);
}

// Keeps aligned children off the frame and the caption: 15 pixels at the top and 2 on the other
// sides. The parameter hides the function Rect, hence the leading colons.
void TGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect = ::Rect(Rect.Left + 2, Rect.Top + 15, Rect.Right - 2, Rect.Bottom - 2);
}

void TGroupBox::Paint() {
  // The paint context: clipped to what needs painting, so that the graphic controls painted after this over
  // the same part are all the ones there are.
  TCanvas& C = *Canvas();
  C.SetFont(Font());
  TRect R = ClientRect();
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(Color());
  C.FillRect(R);
  const int TextH = C.TextHeight("0");
  // The frame begins half a text height down, so that its top line runs through the middle of the
  // caption: with a height of 13 it starts at 6.
  TRect Frame = Rect(R.Left, R.Top + TextH / 2, R.Right, R.Bottom);
  C.Brush()->SetStyle(bsClear);
  // Two outlines one pixel apart make an etched frame; the shadow one is drawn second and wins
  // where they cross.
  TRect Outer = Rect(Frame.Left + 1, Frame.Top + 1, Frame.Right, Frame.Bottom);
  C.Pen()->SetColor(clBtnHighlight);
  C.Rectangle(Outer);
  C.Pen()->SetColor(clBtnShadow);
  C.Rectangle(Rect(Frame.Left, Frame.Top, Frame.Right - 1, Frame.Bottom - 1));
  const std::string Text = Caption();
  if (!Text.empty()) {
    // The caption shows its accelerator underlined ("&&" is one ampersand), as every caption does.
    TRect T = Rect(9, 0, 9, TextH);
    DrawText(C.Handle(), Text.c_str(), static_cast<int>(Text.size()), &T, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(Color());
    C.FillRect(Rect(8, 0, T.Right + 1, TextH));
    C.Brush()->SetStyle(bsClear);
    DrawText(C.Handle(), Text.c_str(), static_cast<int>(Text.size()), &T, DT_SINGLELINE | DT_LEFT);
  }
  TCustomControl::Paint();
}

void TGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
    // Its underlined letter focuses the first control inside it.
    TWinControl* First = FindNextControl(nullptr, true, true, false);
    // No tab stop inside, as in a group of radio buttons with none checked, so the second search
    // drops that condition. When this finds nothing either, the key stays unused.
    if (!First) {
      First = FindNextControl(nullptr, true, false, false);
    }
    if (First) {
      First->SetFocus();
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

void TGroupBox::Publish(TMetaClass& Meta) { TPublisher<TGroupBox> P(Meta); }

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 185, 41);
}

void TPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Has to add up to the same inset as Paint draws, or children would cover the bevels. With
  // BorderWidth 3, BevelWidth 2 and both bevels on, it is 7. A bvSpace bevel counts too, since
  // Paint leaves room for it.
  int Inset = BorderWidth;
  if (BevelOuter != bvNone) Inset += BevelWidth;
  if (BevelInner != bvNone) Inset += BevelWidth;
  Rect = ::Rect(Rect.Left + Inset, Rect.Top + Inset, Rect.Right - Inset, Rect.Bottom - Inset);
}

void TPanel::Paint() {
  // The paint context, clipped as the graphic controls painted over it are.
  TCanvas& C = *Canvas();
  C.SetFont(Font());
  TRect R = ClientRect();
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(Color());
  C.FillRect(R);
  // Works on R itself: each bevel other than bvNone shrinks it by BevelWidth, so the border, the
  // inner bevel and the caption each start where the previous step stopped. Raised and lowered
  // differ only in the order of the two colours.
  auto Bevel = [&](TPanelBevel B) {
    if (B == bvLowered) Frame3D(C, R, clBtnShadow, clBtnHighlight, BevelWidth);
    if (B == bvRaised) Frame3D(C, R, clBtnHighlight, clBtnShadow, BevelWidth);
    if (B == bvSpace) R = Rect(R.Left + BevelWidth, R.Top + BevelWidth, R.Right - BevelWidth, R.Bottom - BevelWidth);
  };
  Bevel(BevelOuter);
  R = Rect(R.Left + BorderWidth, R.Top + BorderWidth, R.Right - BorderWidth, R.Bottom - BorderWidth);
  Bevel(BevelInner);
  const std::string Text = Caption();
  if (!Text.empty()) {
    C.Brush()->SetStyle(bsClear);
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    UINT Flags = DT_SINGLELINE | DT_VCENTER |
                 (Alignment == taLeftJustify ? DT_LEFT : Alignment == taRightJustify ? DT_RIGHT : DT_CENTER);
    DrawText(C.Handle(), Text.c_str(), -1, &R, Flags);
  }
  TCustomControl::Paint();
}

void TPanel::Publish(TMetaClass& Meta) {
  TPublisher<TPanel> P(Meta);
  P.Property("Alignment", &TPanel::Alignment, &TPanel::Alignment).Default(taCenter);
  P.Property("BevelInner", &TPanel::BevelInner, &TPanel::BevelInner).Default(bvNone);
  P.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::BevelOuter).Default(bvRaised);
  P.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::BevelWidth).Default(1);
  P.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::BorderWidth).Default(0);
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::Paint() {
  TCanvas* C = Canvas();
  // Light is taken to fall from the top left, so a lowered bevel begins with the shadow colour and
  // a raised one with the highlight.
  TColor Color1 = Style == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor Color2 = Style == bsLowered ? clBtnHighlight : clBtnShadow;
  const int W = Width();
  const int H = Height();
  // The top and left sides in the first colour, the bottom and right ones in the second.
  auto BevelRect = [C](const TRect& R, TColor First, TColor Second) {
    // Polyline leaves out its last point. Each half starts on the corner where the other stops, so
    // both corners are painted. The coordinates are those of the pixels themselves, which is why
    // the callers pass W - 1 and H - 1.
    C->Pen()->SetColor(First);
    C->Polyline({Point(R.Left, R.Bottom), Point(R.Left, R.Top), Point(R.Right, R.Top)});
    C->Pen()->SetColor(Second);
    C->Polyline({Point(R.Right, R.Top), Point(R.Right, R.Bottom), Point(R.Left, R.Bottom)});
  };
  auto BevelLine = [C](TColor Color, int X1, int Y1, int X2, int Y2) {
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  C->Pen()->SetWidth(1);
  switch (Shape) {
    case bsBox:
      BevelRect(Rect(0, 0, W - 1, H - 1), Color1, Color2);
      break;
    case bsFrame:
      // Two outlines, each in one colour and shifted by a pixel, look like a groove or a ridge.
      // The one at 0, 0 is drawn last and wins where they cross.
      BevelRect(Rect(1, 1, W - 1, H - 1), Color2, Color2);
      BevelRect(Rect(0, 0, W - 2, H - 2), Color1, Color1);
      break;
    case bsTopLine:
      // A pair of adjacent lines gives the same effect along one side. LineTo excludes its end, so
      // going to W paints up to the last pixel, W - 1.
      BevelLine(Color1, 0, 0, W, 0);
      BevelLine(Color2, 0, 1, W, 1);
      break;
    case bsBottomLine:
      // The pair takes the last two rows, H - 2 and H - 1; a row at H would fall outside the
      // control.
      BevelLine(Color1, 0, H - 2, W, H - 2);
      BevelLine(Color2, 0, H - 1, W, H - 1);
      break;
    case bsLeftLine:
      BevelLine(Color1, 0, 0, 0, H);
      BevelLine(Color2, 1, 0, 1, H);
      break;
    case bsRightLine:
      BevelLine(Color1, W - 2, 0, W - 2, H);
      BevelLine(Color2, W - 1, 0, W - 1, H);
      break;
    // Takes up room in the layout and draws nothing.
    case bsSpacer:
      break;
  }
}

void TBevel::Publish(TMetaClass& Meta) {
  TPublisher<TBevel> P(Meta);
  P.Property("Shape", &TBevel::Shape, &TBevel::Shape).Default(bsBox);
  P.Property("Style", &TBevel::Style, &TBevel::Style).Default(bsLowered);
}
