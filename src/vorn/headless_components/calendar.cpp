// The calendar element: header, day grids, month and year pickers, each cell through CalSlot.
// A month's grid starts on the configured first day of the week and holds whole weeks only;
// its cells are civil dates counted from the month's first day (calendar_date.cpp), so days of
// the neighbouring months appear where the weeks need them whatever the time zone.

#include "vorn/headless_components/calendar.h"

#include <cstdarg>
#include <cstdio>

#include "vorn/headless_components/select_trigger.h"

namespace vorn {

namespace {

// Turns calendar options into an element tree: a header over day grids, a month picker or a year
// picker. The builder's IntoEl copies its options, fills them from the calendar state and binds
// the state's handlers, then passes them to the options overload, which normalises them and builds
// header and body. Cells go through CalSlot, where the label callback supplies text and the item
// renderer may replace the element. Nothing is kept between builds except two fields IntoEl writes
// back into the state; clicks change the state and the next build shows the result.
constexpr int kCalDaysPerWeek = 7;
constexpr int kCalMonthsPerRow = 3;
constexpr int kCalYearsPerRow = 5;
// Has to equal kCalendarPageYears in calendar_date.cpp: the state counts pages in that unit and
// IntoEl multiplies its page number by this one.
constexpr int kCalYearsPerPicker = 20;
constexpr int kCalYearsAround = 50;  // the year picker's reach without a year range

base::Arena* CalArena(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

base::Str CalText(Ctx* ctx, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
base::Str CalText(Ctx* ctx, const char* fmt, ...) {
  char buf[32];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return base::Str();
  // vsnprintf returns the length it wanted, which may exceed the buffer, so the text is cut to the
  // 31 characters that were written. buf lives on the stack, hence the duplicate before returning.
  return ElTextDup(CalArena(ctx), base::Str(buf, n < int(sizeof buf) ? n : int(sizeof buf) - 1));
}

CalendarItemState CalItemOf(CalendarItemKind kind, int value, bool active) {
  CalendarItemState s;
  s.kind = kind;
  s.value = value;
  s.selected = active ? 1 : 0;
  return s;
}

// A previous or next button: enabled with its id and listener, else without either.
El* CalHeaderButton(Ctx* ctx, const CalendarOpts& o, CalendarItemKind kind, bool enabled, const char* id, Listener l) {
  CalendarItemState s = CalItemOf(kind, 0, false);
  if (enabled) return CalSlot(ctx, o, base::Str(id), s, l, base::Str());
  s.disabled = 1;
  return CalSlot(ctx, o, base::Str(), s, Listener{}, base::Str());
}

// Days can always go back. The month picker has nothing to page, so it disables both arrows; the
// year picker stops at the page that begins with firstYear.
bool CalPrevEnabled(const CalendarOpts& o) {
  if (o.viewMode == CalendarViewDays) return true;
  return o.viewMode == CalendarViewYears && o.pageFirstYear > o.firstYear;
}

bool CalNextEnabled(const CalendarOpts& o) {
  if (o.viewMode == CalendarViewDays) return true;
  // lastYear is exclusive. With years 1974 to 2074 the page starting at 2054 ends at 2074, and
  // 2074 < 2074 fails, so that is the last page.
  return o.viewMode == CalendarViewYears && o.pageFirstYear + kCalYearsPerPicker < o.lastYear;
}

// The single-month header: both toggles are highlighted while their own picker is open, and
// clicking a highlighted one leads back to the days.
El* CalMonthToggles(Ctx* ctx, const CalendarOpts& o) {
  El* row = Div(CalArena(ctx))->FlexRow()->ItemsCenter()->H(o.cellSize)->Gap(16);
  row->Child(CalSlot(ctx, o, "cal-month-toggle",
                     CalItemOf(CalendarItemMonth, o.shownMonth, o.viewMode == CalendarViewMonths), o.onMonthToggle,
                     base::Str()));
  row->Child(CalSlot(ctx, o, "cal-year-toggle",
                     CalItemOf(CalendarItemYear, o.shownYear, o.viewMode == CalendarViewYears), o.onYearToggle,
                     base::Str()));
  return Div(CalArena(ctx))->Flex1()->Flex()->JustifyCenter()->ItemsCenter()->Child(row);
}

// With several months shown the labels replace the toggles and take no id or listener, so this
// header offers no way into the pickers. A start of December 2024 with two months gives 12/2024
// and 1/2025.
El* CalMonthLabels(Ctx* ctx, const CalendarOpts& o) {
  El* group = Div(CalArena(ctx))->Flex1()->FlexRow()->JustifyAround()->ItemsCenter();
  for (int i = 0; i < o.monthsShown; i++) {
    int y = 0, m = 0;
    CalendarOffsetMonth(o.shownYear, o.shownMonth, i, &y, &m);
    El* label = Div(CalArena(ctx))->FlexRow()->Gap(4)->Font(14)->Weight(500);
    label->Child(CalSlot(ctx, o, base::Str(), CalItemOf(CalendarItemMonth, m, false), Listener{}, base::Str()));
    label->Child(CalSlot(ctx, o, base::Str(), CalItemOf(CalendarItemYear, y, false), Listener{}, base::Str()));
    group->Child(label);
  }
  return group;
}

El* CalHeader(Ctx* ctx, const CalendarOpts& o) {
  El* header = Div(CalArena(ctx))->FlexRowDir(ctx ? ctx->app : nullptr)->WFrac(1)->JustifyBetween()->ItemsCenter();
  header->Child(CalHeaderButton(ctx, o, CalendarItemPrev, CalPrevEnabled(o), "cal-prev", o.onPrev));
  header->Child(o.monthsShown > 1 ? CalMonthLabels(ctx, o) : CalMonthToggles(ctx, o));
  header->Child(CalHeaderButton(ctx, o, CalendarItemNext, CalNextEnabled(o), "cal-next", o.onNext));
  return header;
}

// Rows of perRow cells for the values first ... end - 1 (months or years): the shown one is
// active, each cell's listener receives its value.
struct CalPickerSpec {
  CalendarItemKind kind;
  int first, end, perRow, active;
  const char* idFormat;
  Listener listener;
};

El* CalValuePicker(Ctx* ctx, const CalendarOpts& o, const CalPickerSpec& p) {
  El* col = Div(CalArena(ctx))->FlexCol()->Gap(8)->WFrac(1);
  El* row = nullptr;
  for (int v = p.first; v < p.end; v++) {
    // The first pass has v - first == 0 and so creates a row before row is used. Months 1 to 12
    // make four rows of three, and a full year page makes four rows of five.
    if ((v - p.first) % p.perRow == 0) col->Child(row = Div(CalArena(ctx))->FlexRow()->Gap(8));
    CalendarItemState s = CalItemOf(p.kind, v, v == p.active);
    base::Str id = CalText(ctx, p.idFormat, v);
    // Height and flex go on whatever CalSlot returns, so an element substituted by the item
    // renderer is sized as well.
    row->Child(CalSlot(ctx, o, id, s, ListenerBindValue(p.listener, u64(v)), base::Str())->H(o.cellSize)->Flex1());
  }
  return col;
}

El* CalMonthPicker(Ctx* ctx, const CalendarOpts& o) {
  return CalValuePicker(ctx, o,
                        {CalendarItemMonthCell, 1, 13, kCalMonthsPerRow, o.shownMonth, "calendar-month-%d", o.onMonth});
}

El* CalYearPicker(Ctx* ctx, const CalendarOpts& o) {
  // Zero means unset for all three year fields; the fallbacks run from page start to range start
  // to a span around the shown year.
  int first = o.pageFirstYear ? o.pageFirstYear : (o.firstYear ? o.firstYear : o.shownYear - kCalYearsAround);
  int last = o.lastYear ? o.lastYear : o.shownYear + kCalYearsAround;
  // The page is cut at the exclusive last year: a page from 2054 with last 2060 shows 2054 to
  // 2059.
  int end = first + kCalYearsPerPicker < last ? first + kCalYearsPerPicker : last;
  return CalValuePicker(ctx, o,
                        {CalendarItemYearCell, first, end, kCalYearsPerRow, o.shownYear, "calendar-year-%d", o.onYear});
}

El* CalWeekdayRow(Ctx* ctx, const CalendarOpts& o) {
  El* row = Div(CalArena(ctx))->FlexRow();
  for (int j = 0; j < kCalDaysPerWeek; j++) {
    // The value is a weekday number with 0 for Sunday. For a Monday start, j = 0 gives 1 and j = 6
    // gives 7 % 7 = 0. The remainder relies on firstDayOfWeek already being 0 to 6, which
    // Calendar::New ensures.
    CalendarItemState s = CalItemOf(CalendarItemWeekday, (j + o.firstDayOfWeek) % kCalDaysPerWeek, false);
    s.muted = s.disabled = 1;
    row->Child(CalSlot(ctx, o, base::Str(), s, Listener{}, base::Str()));
  }
  return row;
}

Listener CalDayListener(const CalendarOpts& o, base::LocalDate d, bool inMonth) {
  // A date key names the full date, so days of neighbouring months are clickable too. onDay
  // carries only a day number, which would be ambiguous there, so those cells get no listener.
  if (!o.onDate.Empty()) return ListenerBindValue(o.onDate, u64(DatePickerDateKey(d)));
  if (inMonth && !o.onDay.Empty()) return ListenerBindValue(o.onDay, u64(d.day));
  return Listener{};
}

El* CalDayCell(Ctx* ctx, const CalendarOpts& o, base::LocalDate d, int month) {
  // Built as a range even for a single selection. Its end is then unset, so IsActive can match
  // only the start and IsInRange stays false.
  Date selection = Date::Range(o.selectionStart, o.selectionEnd);
  CalendarItemState s = CalItemOf(CalendarItemDay, d.day, selection.IsActive(d));
  s.date = d;
  s.inRange = selection.IsInRange(d) ? 1 : 0;
  s.disabled = DateMatcherMatches(o.disabled, d) ? 1 : 0;
  s.muted = (d.month != month || s.disabled) ? 1 : 0;
  s.today = LocalDateEq(d, o.today) ? 1 : 0;
  // A disabled day keeps its id and label but cannot be clicked.
  Listener l = s.disabled ? Listener{} : CalDayListener(o, d, d.month == month);
  base::Str id = CalText(ctx, "date-%d-%02d-%02d", d.year, d.month, d.day);
  return CalSlot(ctx, o, id, s, l, CalText(ctx, "%04d-%02d-%02d", d.year, d.month, d.day));
}

El* CalDayGrid(Ctx* ctx, const CalendarOpts& o, int year, int month) {
  El* col = Div(CalArena(ctx))->FlexCol();
  col->Child(CalWeekdayRow(ctx, o));
  base::LocalDate first{year, month, 1};
  // An invalid month stops here with just the weekday headings, before any weekday or month length
  // is computed from it.
  if (!LocalDateIsSet(LocalDateOrNone(first))) return col;
  // Days of the previous month needed before the 1st. March 2024 begins on a Friday (5); with a
  // Monday start the offset is 5 - 1 = 4, the grid holds 4 + 31 = 35 cells and starts on 26
  // February. A negative difference wraps to 0 to 6.
  int offset = CalendarGridOffset(CalendarWeekday(year, month, 1) - o.firstDayOfWeek);
  int cells = CalendarGridCells(offset, CalendarDaysInMonth(year, month));
  base::LocalDate start = CalendarAddDays(first, -offset);
  El* row = nullptr;
  for (int j = 0; j < cells; j++) {
    if (j % kCalDaysPerWeek == 0) col->Child(row = Div(CalArena(ctx))->FlexRow());
    row->Child(CalDayCell(ctx, o, CalendarAddDays(start, j), month));
  }
  return col;
}

// The pickers ignore monthsShown and take the whole body; only the day view repeats per month.
El* CalBody(Ctx* ctx, const CalendarOpts& o) {
  El* body = Div(CalArena(ctx))->WFrac(1)->FlexRowDir(ctx ? ctx->app : nullptr);
  if (o.viewMode == CalendarViewMonths) return body->Child(CalMonthPicker(ctx, o));
  if (o.viewMode == CalendarViewYears) return body->Child(CalYearPicker(ctx, o));
  body->JustifyAround();
  for (int i = 0; i < o.monthsShown; i++) {
    int y = 0, m = 0;
    CalendarOffsetMonth(o.shownYear, o.shownMonth, i, &y, &m);
    body->Child(CalDayGrid(ctx, o, y, m));
  }
  return body;
}

}  // namespace

// --- Cells ---

El* CalendarItem::New(Ctx* ctx, base::Str id, Listener onClick) {
  El* el = Div(CalArena(ctx));
  // Cells without an id, such as weekday headings and disabled arrows, get no click id.
  if (id.s && id.len > 0) el->PathClick(id);
  if (!onClick.Empty()) el->OnClick(onClick);
  return el;
}

El* CalSlot(Ctx* ctx, const CalendarOpts& opts, base::Str id, const CalendarItemState& state, Listener onClick,
            base::Str ariaLabel) {
  El* item = CalendarItem::New(ctx, id, onClick);
  base::Str text =
      opts.label ? opts.label(opts.labelData, ctx, CalendarItemKind(state.kind), state.value) : base::Str();
  // ariaLabel only overrides visible text: day cells show "5" but are announced as the full date.
  // If the label callback is absent or returns a null text, neither text nor accessibility label
  // is set.
  if (text.s) {
    item->AriaLabel(ariaLabel.s ? ariaLabel : text);
    item->Child(TextEl(CalArena(ctx), text));
  }
  if (!opts.item) return item;
  // The renderer receives the finished item, with listener and text, and may return it, wrap it or
  // replace it. Returning null keeps the item.
  El* rendered = opts.item(opts.itemData, ctx, item, state);
  return rendered ? rendered : item;
}

base::Str DefaultCalendarLabel(void*, Ctx* ctx, CalendarItemKind kind, int value) {
  if (kind == CalendarItemPrev) return base::Str("‹");
  if (kind == CalendarItemNext) return base::Str("›");
  // Weekdays and months come out as plain numbers here, so names need a Label callback.
  return CalText(ctx, "%d", value);
}

// --- The element ---

El* Calendar::New(Ctx* ctx, base::Str id) { return Div(CalArena(ctx))->Id(id); }

El* Calendar::New(Ctx* ctx, base::Str id, const CalendarOpts& opts) {
  // Works on a copy so the caller's options stay as given. After this the helpers may rely on at
  // least one month and a first weekday of 0 to 6; for example -1 becomes 6.
  CalendarOpts o = opts;
  if (o.monthsShown < 1) o.monthsShown = 1;
  o.firstDayOfWeek = CalendarGridOffset(o.firstDayOfWeek);
  El* root = Div(CalArena(ctx))->Id(id)->FlexCol()->Gap(2);
  root->Child(CalHeader(ctx, o));
  root->Child(CalBody(ctx, o));
  return root;
}

// --- Builder ---

Calendar* Calendar::New(Ctx* ctx, base::Str id, Entity<CalendarState> state) {
  if (!ctx || !ctx->arena) return nullptr;
  Calendar* c = base::ArenaNew<Calendar>(ctx->arena);
  if (!c) return nullptr;
  c->arena = ctx->arena;
  c->ctx = ctx;
  c->id = id;
  c->state = state;
  c->opts.label = &DefaultCalendarLabel;
  return c;
}

Calendar* Calendar::NumberOfMonths(int n) {
  opts.monthsShown = n > 1 ? n : 1;
  return this;
}

Calendar* Calendar::FirstDayOfWeek(int d) {
  opts.firstDayOfWeek = CalendarGridOffset(d);
  return this;
}

Calendar* Calendar::Item(CalendarItemFn fn, void* data) {
  opts.item = fn;
  opts.itemData = data;
  return this;
}

Calendar* Calendar::Label(CalendarLabelFn fn, void* data) {
  opts.label = fn;
  opts.labelData = data;
  return this;
}

// Calls accumulate: the mask grows with each one, and IntoEl applies the merged fields a single
// time.
Calendar* Calendar::Refine(const Style& style, u32 mask) {
  StyleApplyFields(&refine, style, mask);
  refineMask |= mask;
  return this;
}

El* Calendar::IntoEl() {
  CalendarState* s = ctx ? EntityGet(ctx->app, state) : nullptr;
  if (!s) return New(ctx, id);
  // Selection events are emitted through self and are dropped while it is not valid, so it is
  // refreshed on each build.
  s->self = state.id;
  s->monthsShown = opts.monthsShown;
  // Starts from the builder's label, item, cell size and first weekday; the assignments below
  // replace the state-driven fields, including those listeners, whatever opts held.
  CalendarOpts o = opts;
  o.shownYear = s->shownYear;
  o.shownMonth = s->shownMonth;
  o.viewMode = s->viewMode;
  o.selectionStart = s->selection.start;
  // Only a range passes its end on, so a leftover end in a single selection is never highlighted.
  o.selectionEnd = s->selection.kind == 1 ? s->selection.end : base::LocalDate{};
  o.today = s->today;
  o.disabled = s->disabled;
  o.firstYear = s->firstYear;
  o.lastYear = s->lastYear;
  // The state stores a page index, the element wants a year: first year 1974 and page 2 give 2014.
  o.pageFirstYear = s->firstYear + s->yearPage * kCalYearsPerPicker;
  o.onDate = ListenForValue(state, &CalendarState::OnDate);
  o.onPrev = Listen(state, &CalendarState::OnPrev);
  o.onNext = Listen(state, &CalendarState::OnNext);
  o.onMonthToggle = Listen(state, &CalendarState::OnMonthToggle);
  o.onYearToggle = Listen(state, &CalendarState::OnYearToggle);
  o.onMonth = ListenForValue(state, &CalendarState::OnMonth);
  o.onYear = ListenForValue(state, &CalendarState::OnYear);
  El* el = New(ctx, id, o)->FocusId(s->focus);
  // Applied last, over the root's own column layout and gap, so the caller's fields win.
  if (refineMask != 0) ElApplyStyleFields(el, refine, refineMask);
  return el;
}

}  // namespace vorn
