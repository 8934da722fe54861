#pragma once
// The calendar element and the date picker trigger, without styling. A calendar state
// (calendar_date.h) becomes a header (previous and next buttons, month and year toggles) over a
// day grid per shown month, a month picker or a 20-year picker. Every cell comes from one slot
// routine that an item renderer and a label callback may take over, so the styled calendar
// decides looks while this file decides structure, ids, states and listeners.
//   Calendar::New (builder) ── IntoEl ── options from builder + state ── Calendar::New (options)
//   cell ── CalSlot ── CalendarItem::New ── label callback ── item renderer
// The date picker trigger is a combo box whose keys ("DatePicker" context) toggle and clear it.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

enum CalendarItemKind : u8 {
  CalendarItemPrev = 0,
  CalendarItemMonth = 1,  // the month toggle or label
  CalendarItemYear = 2,   // the year toggle or label
  CalendarItemNext = 3,
  CalendarItemWeekday = 4,
  CalendarItemDay = 5,
  CalendarItemMonthCell = 6,
  CalendarItemYearCell = 7,
};

// What the label callback and the item renderer see of a cell.
struct CalendarItemState {
  u8 kind = CalendarItemPrev;
  i32 value = 0;         // the day, month, year or weekday
  base::LocalDate date;  // day cells only
  u8 selected = 0;       // or active
  u8 inRange = 0;
  u8 muted = 0;  // outside the shown month, disabled, and every weekday heading
  u8 disabled = 0;
  u8 today = 0;
};

using CalendarItemFn = El* (*)(void* data, Ctx* ctx, El* item, const CalendarItemState& state);
using CalendarLabelFn = base::Str (*)(void* data, Ctx* ctx, CalendarItemKind kind, int value);

struct CalendarOpts {
  Listener onDay;   // receives the day of the month (used only without onDate)
  Listener onDate;  // receives the date key
  Listener onPrev, onNext, onMonthToggle, onYearToggle;
  Listener onMonth, onYear;  // receive the month, the year
  i32 shownYear = 0;
  i32 shownMonth = 1;
  i32 monthsShown = 1;
  u8 viewMode = CalendarViewDays;
  float cellSize = 32;
  base::LocalDate selectionStart, selectionEnd, today;
  Matcher disabled;
  i32 firstDayOfWeek = 0;  // 0 Sunday
  i32 firstYear = 0, lastYear = 0, pageFirstYear = 0;
  CalendarItemFn item = nullptr;
  void* itemData = nullptr;
  CalendarLabelFn label = nullptr;
  void* labelData = nullptr;
};

struct Calendar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<CalendarState> state{kNoEntity};
  CalendarOpts opts;
  Style refine;
  u32 refineMask = 0;

  // A builder in the frame arena with DefaultCalendarLabel; null without a Ctx or frame arena.
  static Calendar* New(Ctx* ctx, base::Str id, Entity<CalendarState> state);
  // A plain element with the id.
  static El* New(Ctx* ctx, base::Str id);
  static El* New(Ctx* ctx, base::Str id, const CalendarOpts& opts);

  Calendar* NumberOfMonths(int n);
  Calendar* FirstDayOfWeek(int d);
  Calendar* Item(CalendarItemFn fn, void* data);
  Calendar* Label(CalendarLabelFn fn, void* data);
  Calendar* Refine(const Style& style, u32 mask);
  // The calendar of the state with listeners bound to it, focusable with its focus handle; a
  // plain element with the id when the state does not resolve.
  El* IntoEl();
};

struct CalendarItem {
  static El* New(Ctx* ctx, base::Str id, Listener onClick);
};

El* CalSlot(Ctx* ctx, const CalendarOpts& opts, base::Str id, const CalendarItemState& state, Listener onClick,
            base::Str ariaLabel);
// "‹" and "›" for the previous and next buttons, else the value in decimal (frame arena).
base::Str DefaultCalendarLabel(void* data, Ctx* ctx, CalendarItemKind kind, int value);

// --- Date picker trigger and keys ---

base::Str DatePickerContext();
void DatePickerInitKeys();
// 1 open, 2 close, 3 clear, 0 pass on.
int DatePickerActionOf(u32 action, bool open, bool disabled);

struct DatePickerKeys {
  Listener onToggle, onClear;
  bool open = false;
  bool disabled = false;
  static void OnAction(DatePickerKeys* keys, Ctx* ctx, const ActionEvent* e);
};

void DatePickerBindKeys(Ctx* ctx, El* trigger, base::Str id, Listener onToggle, Listener onClear, bool open,
                        bool disabled);

struct DatePicker {
  // The trigger: a combo box with the id (click and, when enabled, focus from the id path);
  // while closed and enabled its accessibility default action runs onToggle with true.
  static El* New(Ctx* ctx, base::Str id, bool disabled, bool open, Listener onToggle);
};

}  // namespace vorn
