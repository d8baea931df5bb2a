// The named property editors of colours, cursors, fonts, shortcuts, captions, names, modal results, tab orders
// and dates.
#include "platform/controls/DesignEditors.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/ColorValues.h"
#include "platform/win/Colors.h"
#include "platform/win/Cursors.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <memory>

// Converts property values to the text an editor shows and parses edited text back into the
// property. Each class pairs GetValue with SetValue over the base editor's GetOrdValue/SetOrdValue
// or GetFloatValue/SetFloatValue, while GetAttributes tells what the editor offers and GetValues
// feeds its drop-down list. Names are tried before plain numbers, so both forms are accepted. A
// text that cannot be parsed raises before the property is set, which leaves the old value in
// place. The colour and font editors also open a dialog and change the property only when it is
// confirmed.
Z_IMPLEMENT_CLASS(TColorProperty, TIntegerProperty)
Z_IMPLEMENT_CLASS(TCursorProperty, TIntegerProperty)
Z_IMPLEMENT_CLASS(TFontProperty, TClassProperty)
Z_IMPLEMENT_CLASS(TFontNameProperty, TStringProperty)
Z_IMPLEMENT_CLASS(TShortCutProperty, TOrdinalProperty)
Z_IMPLEMENT_CLASS(TCaptionProperty, TStringProperty)
Z_IMPLEMENT_CLASS(TComponentNameProperty, TStringProperty)
Z_IMPLEMENT_CLASS(TModalResultProperty, TIntegerProperty)
Z_IMPLEMENT_CLASS(TTabOrderProperty, TIntegerProperty)
Z_IMPLEMENT_CLASS(TFontCharsetProperty, TIntegerProperty)
Z_IMPLEMENT_CLASS(TImeNameProperty, TStringProperty)
Z_IMPLEMENT_CLASS(TDateTimeProperty, TPropertyEditor)
Z_IMPLEMENT_CLASS(TDateProperty, TDateTimeProperty)
Z_IMPLEMENT_CLASS(TTimeProperty, TDateTimeProperty)

namespace {

inline constexpr const char* SInvalidPropertyValue = "Invalid property value";

// A name's position is its numeric modal result: GetValue indexes this table with the value and
// SetValue stores the index, so "mrOk" is 1. Reordering the names would change what is stored.
const char* const ModalResults[] = {"mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                                    "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};

// An integer as its identifier through the type's registered names, else as a number.
std::string IdentOf(PTypeInfo Type, Int64 Value) {
  std::string Ident;
  // Both a type with no registered lookup and a value the lookup does not know fall through to the
  // plain number.
  if (const TIntToIdent ToIdent = FindIntToIdent(Type); ToIdent && ToIdent(static_cast<int>(Value), Ident)) {
    return Ident;
  }
  return IntToStr(Value);
}

// An identifier of the type's registered names, or a number (EConvertError for neither).
Int64 ValueOf(PTypeInfo Type, const std::string& Text) {
  int Value = 0;
  // The name lookup runs first because StrToInt64 raises on an identifier; only text that is no
  // known name reaches it.
  if (const TIdentToInt ToInt = FindIdentToInt(Type); ToInt && ToInt(Trim(Text), Value)) {
    return Value;
  }
  return StrToInt64(Trim(Text));
}

}  // namespace

// ---- Colours, cursors ------------------------------------------------------------------------------------------

TPropertyAttributes TColorProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paDialog, paValueList, paRevertable};
}
std::string TColorProperty::GetValue() { return ColorToString(static_cast<TColor>(GetOrdValue())); }
void TColorProperty::SetValue(const std::string& Value) { SetOrdValue(StringToColor(Trim(Value))); }
void TColorProperty::GetValues(const std::function<void(const std::string&)>& Proc) { GetColorValues(Proc); }
void TColorProperty::Edit() {
  auto Dialog = std::make_unique<TColorDialog>(nullptr);
  Dialog->Color = static_cast<int>(GetOrdValue());
  if (Dialog->Execute()) {
    SetOrdValue(Dialog->Color);
  }
}

TPropertyAttributes TCursorProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paSortList, paRevertable};
}
std::string TCursorProperty::GetValue() { return IdentOf(TypeInfoCursor(), GetOrdValue()); }
void TCursorProperty::SetValue(const std::string& Value) { SetOrdValue(ValueOf(TypeInfoCursor(), Value)); }
void TCursorProperty::GetValues(const std::function<void(const std::string&)>& Proc) {
  // The cursor constants descend from crDefault, so the loop counts down to crSizeAll.
  for (int C = crDefault; C >= crSizeAll; --C) {
    const std::string Ident = IdentOf(TypeInfoCursor(), C);
    // IdentOf returns digits for a number with no registered name. The leading 'c' of the "cr"
    // names keeps such gaps out of the list.
    if (!Ident.empty() && Ident[0] == 'c') {
      Proc(Ident);
    }
  }
}

// ---- Fonts -----------------------------------------------------------------------------------------------------

TPropertyAttributes TFontProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paSubProperties, paDialog, paReadOnly};
}
void TFontProperty::Edit() {
  // With several components selected, the dialog starts from the first one's font.
  auto* Font = dynamic_cast<TFont*>(GetPropInfo()->GetObject(GetComponent(0)));
  auto Dialog = std::make_unique<TFontDialog>(nullptr);
  if (Font) {
    Dialog->Font()->Assign(Font);
  }
  if (!Dialog->Execute()) {
    return;
  }
  // The confirmed font is copied into the font object of each selected component, so each keeps
  // its own object.
  for (int I = 0; I < PropCount(); ++I) {
    if (auto* Target = dynamic_cast<TFont*>(GetPropInfo()->GetObject(GetComponent(I)))) {
      Target->Assign(Dialog->Font());
    }
  }
  // Assign works on the font objects and bypasses the editor's own setters, so the change is
  // reported here, once for the whole selection.
  Modified();
}

TPropertyAttributes TFontNameProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paSortList, paRevertable};
}
void TFontNameProperty::GetValues(const std::function<void(const std::string&)>& Proc) {
  TStrings* Fonts = Screen->Fonts();
  for (int I = 0; I < Fonts->Count(); ++I) {
    Proc(Fonts->Strings(I));
  }
}

// ---- Shortcuts, texts, names, results, orders ------------------------------------------------------------------

TPropertyAttributes TShortCutProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paRevertable};
}
std::string TShortCutProperty::GetValue() {
  const Int64 Value = GetOrdValue();
  // Zero means no shortcut and is shown as "(None)", which SetValue turns back into 0.
  return Value == 0 ? "(None)" : ShortCutToText(static_cast<TShortCut>(Value));
}
void TShortCutProperty::SetValue(const std::string& Value) {
  const std::string Text = Trim(Value);
  if (Text.empty() || SameText(Text, "(None)")) {
    SetOrdValue(0);
    return;
  }
  const TShortCut ShortCut = TextToShortCut(Text);
  // A result of 0 here means the text was not understood. Storing it would silently clear the
  // shortcut, since "(None)" and blank text have already been handled above.
  if (ShortCut == 0) {
    throw EPropertyError(SInvalidPropertyValue);
  }
  SetOrdValue(ShortCut);
}
void TShortCutProperty::GetValues(const std::function<void(const std::string&)>& Proc) {
  Proc("(None)");
  for (const char* Key : {"Ctrl+A", "Ctrl+C", "Ctrl+N", "Ctrl+O", "Ctrl+P", "Ctrl+S", "Ctrl+V", "Ctrl+X", "Ctrl+Z",
                          "F1", "F2", "F3", "F4", "F5", "Del", "Ins"}) {
    Proc(Key);
  }
}

TPropertyAttributes TCaptionProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paAutoUpdate, paRevertable};
}
TPropertyAttributes TComponentNameProperty::GetAttributes() { return TPropertyAttributes{}; }
TPropertyAttributes TImeNameProperty::GetAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable}; }
TPropertyAttributes TTabOrderProperty::GetAttributes() { return TPropertyAttributes{}; }

TPropertyAttributes TModalResultProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paRevertable};
}
std::string TModalResultProperty::GetValue() {
  const Int64 V = GetOrdValue();
  // Values outside the table, such as -1 or 11, are shown as numbers.
  return V >= 0 && V < static_cast<Int64>(std::size(ModalResults)) ? ModalResults[V] : IntToStr(V);
}
void TModalResultProperty::SetValue(const std::string& Value) {
  const std::string Text = Trim(Value);
  for (std::size_t I = 0; I < std::size(ModalResults); ++I) {
    if (SameText(Text, ModalResults[I])) {
      SetOrdValue(static_cast<Int64>(I));
      return;
    }
  }
  // Text that matches no name is left to the integer editor, so a number such as "12" can still be
  // entered.
  TIntegerProperty::SetValue(Text);
}
void TModalResultProperty::GetValues(const std::function<void(const std::string&)>& Proc) {
  for (const char* Name : ModalResults) {
    Proc(Name);
  }
}

// ---- Dates -----------------------------------------------------------------------------------------------------

TPropertyAttributes TDateTimeProperty::GetAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable}; }
std::string TDateTimeProperty::GetValue() {
  const Extended V = GetFloatValue();
  // Zero is shown as blank, matching SetValue, which stores 0 for blank text.
  return V == 0 ? std::string() : DateTimeToStr(V);
}
void TDateTimeProperty::SetValue(const std::string& Value) {
  TDateTime V = 0;
  // V stays 0 for blank text; otherwise a failed parse raises before SetFloatValue is reached.
  if (!Trim(Value).empty() && !TryStrToDateTime(Trim(Value), V)) {
    throw EConvertError("'" + Value + "' is not a valid date and time");
  }
  SetFloatValue(V);
}
std::string TDateProperty::GetValue() {
  const Extended V = GetFloatValue();
  return V == 0 ? std::string() : DateToStr(V);
}
void TDateProperty::SetValue(const std::string& Value) {
  // The whole part of a date-time is the day and the fraction is the time, so truncating stores
  // midnight of the entered day. A time that was in the property before is dropped.
  SetFloatValue(Trim(Value).empty() ? 0 : std::trunc(StrToDate(Trim(Value))));
}
std::string TTimeProperty::GetValue() {
  const Extended V = GetFloatValue();
  // Only the fraction is shown: 45000.75 gives 0.75, which is 18:00. Unlike the date editors, a
  // zero is shown as a time and not as blank.
  return TimeToStr(V - std::trunc(V));
}
void TTimeProperty::SetValue(const std::string& Value) {
  // The day already stored is kept and only the time is replaced: 45000.25 with "18:00" entered
  // becomes 45000.75. Blank text leaves the day at midnight.
  const Extended Date = std::trunc(GetFloatValue());
  const TDateTime Time = Trim(Value).empty() ? 0 : StrToTime(Trim(Value));
  SetFloatValue(Date + (Time - std::trunc(Time)));
}
