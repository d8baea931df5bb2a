// The date and time picker over the platform's picker window: value, limits, kinds and styles, and its
// notifications.
#include "platform/controls/ComCtrls.h"

#include "platform/classes/TypInfoImpl.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/NativeControls.h"
#include "platform/rtl/ScopeGuard.h"

#include <cmath>

// Keeps a picker's value, check state, limits and styles in fields and mirrors them into the
// platform window once there is one. Setters store the field first and then either send it with a
// message or recreate the window, whose creation applies the styles, the range, the format and the
// value in that order. In the other direction, change notifications and the reading done at
// WM_DESTROY bring the window's value back into FDateTime and FChecked, so it survives a
// recreation. A limit of zero means that there is no limit, and limits are compared by whole days.
Z_IMPLEMENT_CLASS(ECommonCalendarError, Exception)
Z_IMPLEMENT_CLASS(EDateTimeError, ECommonCalendarError)
Z_IMPLEMENT_CLASS_PUBLISHED(TDateTimePicker, TWinControl, TDateTimePicker::Publish)

namespace {

// A date-time is a count of days with the time as its fraction: 45000.75 splits into the day 45000
// and 0.75, which is 18:00.
double DatePart(TDateTime Value) { return std::trunc(Value); }
double TimePart(TDateTime Value) { return Value - std::trunc(Value); }

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  FDateTime = Now();
  SetBounds(0, 0, 186, 21);
}

void TDateTimePicker::Publish(TMetaClass& Meta) {
  TPublisher<TDateTimePicker> P(Meta);
  // Published again with the defaults this control's constructor gives, so layouts leave them out.
  P.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::TabStop).Default(true);
  P.Property("CalAlignment", &TDateTimePicker::CalAlignment, &TDateTimePicker::SetCalAlignment).Default(dtaLeft);
  P.Property("Date", &TDateTimePicker::Date, &TDateTimePicker::SetDate).Type(TypeInfoDateTime());
  P.Property("Format", &TDateTimePicker::Format, &TDateTimePicker::SetFormat);
  P.Property("Time", &TDateTimePicker::Time, &TDateTimePicker::SetTime).Type(TypeInfoDateTime());
  P.Property("ShowCheckbox", &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox).Default(false);
  P.Property("Checked", &TDateTimePicker::Checked, &TDateTimePicker::SetChecked).Default(true);
  P.Property("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat).Default(dfShort);
  P.Property("DateMode", &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode).Default(dmComboBox);
  P.Property("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind).Default(dtkDate);
  P.Property("MaxDate", &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate).Type(TypeInfoDateTime());
  P.Property("MinDate", &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate).Type(TypeInfoDateTime());
  P.Property("OnChange", &TDateTimePicker::OnChange, &TDateTimePicker::OnChange);
  P.Property("OnCloseUp", &TDateTimePicker::OnCloseUp, &TDateTimePicker::OnCloseUp);
  P.Property("OnDropDown", &TDateTimePicker::OnDropDown, &TDateTimePicker::OnDropDown);
}

void TDateTimePicker::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, DATETIMEPICK_CLASS);
  // Long format and up-down mode are left out for a time picker: DTS_TIMEFORMAT already carries
  // the up-down bit, and the date format has no meaning there.
  if (FKind == dtkTime) {
    Params.Style |= DTS_TIMEFORMAT;
  } else {
    if (FDateFormat == dfLong) {
      Params.Style |= DTS_LONGDATEFORMAT;
    }
    if (FDateMode == dmUpDown) {
      Params.Style |= DTS_UPDOWN;
    }
  }
  if (FCalAlignment == dtaRight) {
    Params.Style |= DTS_RIGHTALIGN;
  }
  if (FShowCheckbox) {
    Params.Style |= DTS_SHOWNONE;
  }
  AddBorder(Params);
}

void TDateTimePicker::CreateWnd() {
  TWinControl::CreateWnd();
  // The range goes first so that the value sent last is judged against the limits in force, not
  // against those of a fresh window.
  SendRange();
  if (!FFormat.empty()) {
    SendMessage(Handle(), DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(FFormat.c_str()));
  }
  SendValue();
}

void TDateTimePicker::Loaded() {
  TWinControl::Loaded();
  // While loading, the setters skip their limit checks and values may reach the window in any
  // order. Sending the range and then the value again leaves the window with the final
  // combination.
  if (HandleAllocated()) {
    SendRange();
    SendValue();
  }
}

void TDateTimePicker::SendValue() {
  if (!HandleAllocated()) {
    return;
  }
  // GDT_NONE needs the DTS_SHOWNONE style, which CreateParams sets only for FShowCheckbox; without
  // the check box the date is sent whatever FChecked says.
  if (FShowCheckbox && !FChecked) {
    SendMessage(Handle(), DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_NONE), 0);
    return;
  }
  SYSTEMTIME St;
  DateTimeToSystemTime(FDateTime, St);
  if (!SendMessage(Handle(), DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_VALID), reinterpret_cast<LPARAM>(&St))) {
    // The window refuses a value outside its range by answering zero. SetDateTime relies on this
    // exception to put the old value back.
    throw EDateTimeError(ComStrs::SFailSetCalDateTime);
  }
}

void TDateTimePicker::SendRange() {
  if (!HandleAllocated()) {
    return;
  }
  // An entry without its flag stays unfilled, because the window reads only the entries that Flags
  // names.
  SYSTEMTIME Range[2];
  WPARAM Flags = 0;
  if (FMinDate != 0) {
    DateTimeToSystemTime(DatePart(FMinDate), Range[0]);
    Flags |= GDTR_MIN;
  }
  if (FMaxDate != 0) {
    // The last day is allowed whole.
    DateTimeToSystemTime(DatePart(FMaxDate) + EncodeTime(23, 59, 59, 999), Range[1]);
    // With FMaxDate 45000.25 the upper end becomes 45000 plus 23:59:59.999, so the fraction of the
    // limit itself plays no part.
    Flags |= GDTR_MAX;
  }
  SendMessage(Handle(), DTM_SETRANGE, Flags, reinterpret_cast<LPARAM>(Range));
}

void TDateTimePicker::ReadWindow() {
  if (!HandleAllocated()) {
    return;
  }
  SYSTEMTIME St;
  // An answer other than GDT_VALID or GDT_NONE leaves both fields alone. With GDT_NONE the date in
  // FDateTime is kept too, so checking the box again brings back the last valid date.
  LRESULT R = SendMessage(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&St));
  if (R == GDT_VALID) {
    FDateTime = SystemTimeToDateTime(St);
    FChecked = true;
  } else if (R == GDT_NONE) {
    FChecked = false;
  }
}

// Asks the window first, as it may hold something newer than FDateTime, but does not store the
// answer. With the box unchecked the window has no date and the last stored one is returned.
TDateTime TDateTimePicker::DateTime() {
  if (HandleAllocated()) {
    SYSTEMTIME St;
    if (SendMessage(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&St)) == GDT_VALID) {
      return SystemTimeToDateTime(St);
    }
  }
  return FDateTime;
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  // A layout may give the date before its limits, so the check waits until loading is over.
  if (!ComponentState().Contains(csLoading)) {
    CheckValidDate(DatePart(Value));
  }
  const TDateTime Old = FDateTime;
  FDateTime = Value;
  TScopeGuard Restore([this, Old] { FDateTime = Old; });  // a value the control refuses is not kept
  SendValue();
  // Reached only when SendValue did not throw; it disarms the guard so that the new value stays.
  Restore.Release();
}

TDateTime TDateTimePicker::Date() const { return DatePart(DateTime()); }
// Each half is replaced while the other is kept: with 45000.75 showing, SetDate(45010.5) gives
// 45010.75, and SetTime(0.25) would give 45000.25. Both end in SetDateTime, so the limits apply to
// them as well.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(DatePart(Value) + TimePart(DateTime())); }
TDateTime TDateTimePicker::Time() const { return TimePart(DateTime()); }
void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(DatePart(DateTime()) + TimePart(Value)); }

// Expects a whole day, as SetDateTime passes it; a time on the last allowed day would otherwise
// count as past the limit.
void TDateTimePicker::CheckValidDate(TDateTime Value) const {
  if (FMaxDate != 0 && Value > DatePart(FMaxDate)) {
    throw EDateTimeError(::Format(ComStrs::SDateTimeMax, {DateToStr(FMaxDate)}));
  }
  if (FMinDate != 0 && Value < DatePart(FMinDate)) {
    throw EDateTimeError(::Format(ComStrs::SDateTimeMin, {DateToStr(FMinDate)}));
  }
}

// A new minimum may pass neither the maximum nor the current date, so the order of calls matters.
// To move from the range 1 to 10 to the range 20 to 30, set the maximum to 30, then the date to
// 25, then the minimum to 20. Zero skips the checks and removes the limit.
void TDateTimePicker::SetMinDate(TDateTime Value) {
  if (!ComponentState().Contains(csLoading) && Value != 0) {
    if (FMaxDate != 0 && DatePart(Value) > DatePart(FMaxDate)) {
      throw EDateTimeError(::Format(ComStrs::SDateTimeMax, {DateToStr(FMaxDate)}));
    }
    if (DatePart(DateTime()) < DatePart(Value)) {
      throw EDateTimeError(::Format(ComStrs::SDateTimeMin, {DateToStr(Value)}));
    }
  }
  FMinDate = Value;
  SendRange();
}

// Mirrors SetMinDate: the current date must already be on or before the new maximum, or the call
// throws and the old limit stays.
void TDateTimePicker::SetMaxDate(TDateTime Value) {
  if (!ComponentState().Contains(csLoading) && Value != 0) {
    if (FMinDate != 0 && DatePart(Value) < DatePart(FMinDate)) {
      throw EDateTimeError(::Format(ComStrs::SDateTimeMin, {DateToStr(FMinDate)}));
    }
    if (DatePart(DateTime()) > DatePart(Value)) {
      throw EDateTimeError(::Format(ComStrs::SDateTimeMax, {DateToStr(Value)}));
    }
  }
  FMaxDate = Value;
  SendRange();
}

// The style bits for the kind are chosen in CreateParams, so a new window is needed. The value is
// carried over by the WM_DESTROY case in Dispatch and by CreateWnd.
void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (Value != FKind) {
    FKind = Value;
    RecreateWnd();
  }
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  if (Value != FDateFormat) {
    FDateFormat = Value;
    RecreateWnd();
  }
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
  if (Value != FDateMode) {
    FDateMode = Value;
    RecreateWnd();
  }
}

void TDateTimePicker::SetCalAlignment(TDTCalAlignment Value) {
  if (Value != FCalAlignment) {
    FCalAlignment = Value;
    if (HandleAllocated()) {
      // The alignment is read when the calendar opens: the style is enough.
      DWORD Style = static_cast<DWORD>(GetWindowLong(Handle(), GWL_STYLE));
      SetWindowLong(Handle(), GWL_STYLE,
                    static_cast<LONG>(Value == dtaRight ? Style | DTS_RIGHTALIGN : Style & ~DTS_RIGHTALIGN));
    }
  }
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  if (Value != FShowCheckbox) {
    // Picks up the date and the check state while the field still agrees with the style of the
    // existing window.
    ReadWindow();
    FShowCheckbox = Value;
    RecreateWnd();
  }
}

bool TDateTimePicker::Checked() const {
  if (FShowCheckbox && FHandle) {
    return SendMessage(FHandle, DTM_GETSYSTEMTIME, 0, 0) == GDT_VALID;
  }
  return FChecked;
}

void TDateTimePicker::SetChecked(bool Value) {
  if (FShowCheckbox && HandleAllocated()) {
    ReadWindow();  // keep the value the window shows
  }
  // Must follow ReadWindow, which overwrites FChecked with the state the window had before this
  // call.
  FChecked = Value;
  if (FShowCheckbox) {
    SendValue();
  }
}

void TDateTimePicker::SetFormat(const std::string& Value) {
  FFormat = Value;
  if (HandleAllocated()) {
    // A null format makes the window return to the default format of its style; an empty string
    // would be taken as a format of its own.
    SendMessage(Handle(), DTM_SETFORMAT, 0, Value.empty() ? 0 : reinterpret_cast<LPARAM>(FFormat.c_str()));
  }
}

void TDateTimePicker::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

void TDateTimePicker::DropDown() {
  if (OnDropDown) {
    OnDropDown(this);
  }
}

void TDateTimePicker::CloseUp() {
  if (OnCloseUp) {
    OnCloseUp(this);
  }
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* H = reinterpret_cast<NMHDR*>(Message.LParam);
      switch (H->code) {
        case DTN_DATETIMECHANGE: {
          auto* N = reinterpret_cast<NMDATETIMECHANGE*>(Message.LParam);
          // The fields are updated before OnChange runs, so a handler sees the new state. While
          // loading they are still updated, but no event is raised.
          if (N->dwFlags == static_cast<DWORD>(GDT_VALID)) {
            FDateTime = SystemTimeToDateTime(N->st);
            FChecked = true;
          } else if (N->dwFlags == static_cast<DWORD>(GDT_NONE)) {
            FChecked = false;
          }
          if (!ComponentState().Contains(csLoading)) {
            Change();
          }
          return;
        }
        case DTN_DROPDOWN:
          FDroppedDown = true;
          DropDown();
          return;
        case DTN_CLOSEUP:
          FDroppedDown = false;
          CloseUp();
          return;
        default: break;
      }
      break;
    }
    case WM_DESTROY:
      // The window still exists at this point, so this is the last chance to fetch its value. The
      // message then goes on to the base class, unlike the notifications handled above, which
      // return.
      ReadWindow();
      // A calendar that was open goes away with its window, so the flag is not left waiting for a
      // close-up notification.
      FDroppedDown = false;
      break;
    default: break;
  }
  TWinControl::Dispatch(Message);
}
