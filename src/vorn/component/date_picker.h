#pragma once
// The themed date field: a trigger shaped like the library's inputs showing the chosen date,
// range or date and time (or a placeholder) with a clear button or a calendar icon, and a popup
// below it with an optional column of preset buttons, the themed calendar and, for single dates
// with times, a time row. Over a DatePickerState it is interactive; without one it shows what
// the builder was given and reports clicks to the caller's listeners.
//   DatePicker::IntoEl ── state live? ── state mode: trigger ── popup (presets, calendar, time row)
//                      └─ no state: controlled mode (FormatDate text, listeners of the caller)

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/component/calendar.h"
#include "vorn/component/date_format.h"
#include "vorn/component/date_picker_state.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

struct DatePicker {
  CalendarEvents events;  // passed to the popup calendar of a picker without state
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  i32 year = 2026, month = 1, day = 1;
  i32 viewYear = 0, viewMonth = 0;
  i32 rangeEndYear = 0, rangeEndMonth = 0, rangeEndDay = 0;
  base::Str placeholder{};
  DateFormat format = kDateFormatSlash;
  UiSize size;
  f32 width = kSizeFull;
  bool cleanable = false;
  bool appearance = true;
  bool focusRing = true;
  bool disabled = false;
  bool range = false;
  bool open = false;
  i32 numberOfMonths = 1;
  u8 view = CalendarViewDays;
  i32 yearFrom = 0, yearTo = 0, yearPageStart = 0;
  Matcher disabledMatcher;
  const DateRangePreset* presets = nullptr;  // not copied: must outlive the frame
  i32 presetCount = 0;
  Listener onToggle, onClear, onPreset;
  Entity<DatePickerState> state{kNoEntity};
  Style style;
  u32 styleMask = 0;

  static DatePicker* New(Ctx* ctx);
  // The id "date-picker-<index>-<generation>"; the state's month count when it is live.
  static DatePicker* New(Ctx* ctx, Entity<DatePickerState> state);

  DatePicker* Id(base::Str s);
  DatePicker* Year(int y);
  DatePicker* Month(int m);
  DatePicker* Day(int d);
  DatePicker* View(int y, int m);
  DatePicker* RangeEnd(int y, int m, int d);
  DatePicker* Format(DateFormat f);
  DatePicker* WithSize(UiSize s);
  DatePicker* W(f32 w);
  DatePicker* Cleanable(bool on);
  DatePicker* Appearance(bool on);
  DatePicker* FocusRing(bool on);
  DatePicker* Disabled(bool on);
  DatePicker* Range(bool on);
  DatePicker* Open(bool on);
  DatePicker* NumberOfMonths(int n);
  DatePicker* CalendarMode(u8 v);
  DatePicker* YearRange(int from, int to, int pageStart);
  DatePicker* DisabledMatcher(Matcher m);
  DatePicker* Presets(const DateRangePreset* list, int count, Listener l);
  DatePicker* OnClear(Listener l);
  DatePicker* OnToggle(Listener l);
  DatePicker* Placeholder(base::Str s);
  DatePicker* Refine(const Style& s, u32 mask);
  El* IntoEl();
};

// The column the preset buttons go into: gap 0.5 rem, pushed to the bottom.
El* DatePresetColumn(Ctx* ctx);
// The popup's frame around `body`; releasing the mouse outside it calls `dismiss`.
El* DatePopupFrame(Ctx* ctx, Listener dismiss, El* body);
// The window key of a state picker's preset entity at a position.
u32 DatePresetKey(EntityId state, int position);

}  // namespace vorn::component
