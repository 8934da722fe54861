// The themed calendar: sizes by UiSize, the frame, and the item renderer that dresses the kit's
// header buttons, toggles, weekday headings and day, month and year cells in theme colours and
// fills them with their text or icon. Day cells and weekday headings are cell-sized squares, so
// seven of them fill the calendar's inner width exactly.

#include "vorn/component/calendar.h"

#include <cstdio>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Equals 12 points a side, the padding IntoEl applies when the rem is 16. CalendarWidth takes it
// off for a bare calendar, so both forms leave the same room for the day cells.
constexpr f32 kCalBareInset = 24;  // the frame's padding on both sides
constexpr f32 kCalMutedOpacity = 0.5f;

// Slot 0 is null so that months 1 to 12 index the table directly. CalMonthName checks the range
// first, so the null never reaches Tr.
const char* const kCalMonthKeys[13] = {nullptr,
                                       "Calendar.month.January",
                                       "Calendar.month.February",
                                       "Calendar.month.March",
                                       "Calendar.month.April",
                                       "Calendar.month.May",
                                       "Calendar.month.June",
                                       "Calendar.month.July",
                                       "Calendar.month.August",
                                       "Calendar.month.September",
                                       "Calendar.month.October",
                                       "Calendar.month.November",
                                       "Calendar.month.December"};
// Indexed by a weekday already brought into 0..6 by CalMod7.
const char* const kCalWeekKeys[7] = {"Calendar.week.0", "Calendar.week.1", "Calendar.week.2", "Calendar.week.3",
                                     "Calendar.week.4", "Calendar.week.5", "Calendar.week.6"};

// The remainder in C++ takes the sign of the dividend, so a negative one is lifted by 7: -1 gives
// 6, -7 gives 0 and 9 gives 2.
int CalMod7(int d) {
  int r = d % 7;
  return r < 0 ? r + 7 : r;
}

// Sixteen bytes hold the longest int, -2147483648, with its terminator, so n is the full length
// and nothing is cut off. The buffer ends with the call, so the text has to be put into the arena.
base::Str CalNumber(base::Arena* arena, int v) {
  char buf[16];
  int n = snprintf(buf, sizeof buf, "%d", v);
  return ElTextDup(arena, base::Str(buf, n));
}

// A month outside 1..12 gives an empty string instead of reading past the table.
base::Str CalMonthName(int month) { return month >= 1 && month <= 12 ? Tr(kCalMonthKeys[month]) : base::Str(); }

// A fixed focus identity for a header control, in the low 30 bits the focus walks keep.
int CalFocusId(const char* name) {
  // The hash depends on the name alone, so a control keeps its identity from frame to frame.
  // Results 0 and 1 both become 1, which keeps 0 from being handed out.
  u32 h = base::Fnv1a32(base::kFnv32Offset, name, strlen(name)) & 0x3fffffffu;
  return int(h < 2 ? 1 : h);
}

// Kind 2 is the small size. Without a builder the text gets the regular 14.
f32 CalFont(const Calendar* c) { return c && c->size.kind == 2 ? 12 : 14; }

// The size is divided by rem/16 before it is handed to Font: 14 stays 14 with a rem of 16 and goes
// in as 11.2 with a rem of 20.
El* CalText(Ctx* ctx, base::Str text, f32 px, Rgba color) {
  return TextEl(CtxArena(ctx), text)->Font(px * 16 / UiRem(ctx))->Fg(color);
}

void CalHover(El* item, const Theme& t) { item->HoverBg(BackgroundSolidOf(t.secondary_hover_background)); }

El* CalHeaderButton(Ctx* ctx, El* item, const CalendarItemState& s, const Theme& t) {
  bool next = s.kind == CalendarItemNext;
  // Right-to-left layout swaps only the chevron. The focus id below is chosen from s.kind, so the
  // button keeps its role and identity in both directions.
  if (LayoutIsRtl(CtxApp(ctx))) next = !next;
  f32 rem = UiRem(ctx);
  El* icon = IconEl(CtxArena(ctx), next ? IconChevronRight : IconChevronLeft, rem);
  if (icon) item->Child(icon->Fg(s.disabled ? t.muted_foreground : t.foreground));
  item->Radius(t.radius)->Flex()->ItemsCenter()->JustifyCenter()->W(rem * 2)->H(rem * 2);
  // A disabled button keeps its size and its muted icon but gets neither a hover look nor a focus
  // id.
  if (!s.disabled) {
    CalHover(item, t);
    item->FocusId(CalFocusId(s.kind == CalendarItemNext ? "cal-next" : "cal-prev"));
  }
  return item;
}

El* CalToggle(Ctx* ctx, El* item, const CalendarItemState& s, const Theme& t, const Calendar* c) {
  bool month = s.kind == CalendarItemMonth;
  base::Str text = month ? CalMonthName(s.value) : CalNumber(CtxArena(ctx), s.value);
  f32 px = CalFont(c);
  // With two or more months the heading is plain text: returning here skips the padding, the
  // selected background and the focus id that make it look and act like a toggle.
  if (c && c->numberOfMonths >= 2) return item->Child(CalText(ctx, text, px, t.foreground)->Weight(600));
  item->Radius(t.radius)->PadX(6)->PadY(2);
  if (s.selected) item->Bg(BackgroundSolidOf(t.primary_background));
  item->FocusId(CalFocusId(month ? "cal-month-toggle" : "cal-year-toggle"));
  return item->Child(CalText(ctx, text, px, s.selected ? t.primary_foreground : t.foreground)->Weight(600));
}

El* CalWeekday(Ctx* ctx, El* item, const CalendarItemState& s, const Theme& t, f32 cell) {
  base::Str text = Tr(kCalWeekKeys[CalMod7(s.value)]);
  item->W(cell)->H(cell)->Flex()->ItemsCenter()->JustifyCenter();
  // Both flags are needed; a heading that is only muted or only disabled stays at full opacity.
  if (s.muted && s.disabled) item->Opacity(kCalMutedOpacity);
  return item->Child(CalText(ctx, text, 12, t.muted_foreground));
}

// The fill is decided in order: selected, then in range or today, then plain. A muted day that is
// today therefore keeps the normal foreground, and only a plain, enabled day reacts to hover.
// Disabled dims the whole cell whichever case applies, so a selected disabled day still shows the
// primary colour at half opacity.
El* CalDay(Ctx* ctx, El* item, const CalendarItemState& s, const Theme& t, const Calendar* c, f32 cell) {
  f32 radius = t.radius;
  if (c && c->size.kind == 2) radius = t.radius / 2;
  if (c && c->size.kind == 4) radius = t.radius * 2;
  item->W(cell)->H(cell)->Flex()->ItemsCenter()->JustifyCenter()->Radius(radius);
  if (s.disabled) item->Opacity(kCalMutedOpacity);
  Rgba fg = t.foreground;
  if (s.selected) {
    item->Bg(BackgroundSolidOf(t.primary_background));
    fg = t.primary_foreground;
  } else if (s.inRange || s.today) {
    item->Bg(BackgroundSolidOf(t.accent_background));
  } else {
    if (s.muted) fg = t.muted_foreground;
    if (!s.disabled) CalHover(item, t);
  }
  return item->Child(CalText(ctx, CalNumber(CtxArena(ctx), s.value), CalFont(c), fg));
}

// Month names are set at 12 for every calendar size, while years follow CalFont.
El* CalPickerCell(Ctx* ctx, El* item, const CalendarItemState& s, const Theme& t, const Calendar* c) {
  bool month = s.kind == CalendarItemMonthCell;
  item->Radius(t.radius)->Flex()->ItemsCenter()->JustifyCenter();
  CalHover(item, t);
  if (s.selected) item->Bg(BackgroundSolidOf(t.primary_background));
  base::Str text = month ? CalMonthName(s.value) : CalNumber(CtxArena(ctx), s.value);
  f32 px = month ? 12 : CalFont(c);
  return item->Child(CalText(ctx, text, px, s.selected ? t.primary_foreground : t.foreground));
}

}  // namespace

// --- Sizes ---

f32 CalendarWidth(UiSize size, bool bare, int months) {
  // With a 16-point rem each width is seven cells plus the inset: 7 * 28 + 24 = 220, 7 * 32 + 24 =
  // 248, 7 * 40 + 24 = 304. Changing a width here means changing the matching factor in
  // CalendarCellSize.
  f32 w = size.kind == 2 ? 220 : size.kind == 4 ? 304 : 248;
  // Taken off before the multiplication, so each month loses its own inset: two small bare months
  // are (220 - 24) * 2 = 392 wide.
  if (bare) w -= kCalBareInset;
  return w * f32(months > 1 ? months : 1);
}

f32 CalendarCellSize(const Ctx* ctx, UiSize size) {
  f32 rem = UiRem(ctx);
  if (size.kind == 2) return rem * 1.75f;
  if (size.kind == 4) return rem * 2.5f;
  return rem * 2;
}

// data must be a component Calendar or null, because the cast checks nothing. With null the item
// gets the default size, 14-point day text and the single-month toggle look. Kinds not listed in
// the switch come back as the kit made them.
El* ThemedCalendarItem(void* data, Ctx* ctx, El* item, const CalendarItemState& s) {
  if (!item) return item;
  const Calendar* c = static_cast<const Calendar*>(data);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 cell = CalendarCellSize(ctx, c ? c->size : UiSize{});
  switch (s.kind) {
    case CalendarItemPrev:
    case CalendarItemNext:
      return CalHeaderButton(ctx, item, s, t);
    case CalendarItemMonth:
    case CalendarItemYear:
      return CalToggle(ctx, item, s, t, c);
    case CalendarItemWeekday:
      return CalWeekday(ctx, item, s, t, cell);
    case CalendarItemDay:
      return CalDay(ctx, item, s, t, c, cell);
    case CalendarItemMonthCell:
    case CalendarItemYearCell:
      return CalPickerCell(ctx, item, s, t, c);
    default:
      return item;
  }
}

// --- Builder ---

Calendar* Calendar::New(Ctx* ctx) {
  Calendar* c = BuilderNew<Calendar>(ctx);
  if (!c) return nullptr;
  c->arena = CtxArena(ctx);
  c->ctx = ctx;
  return c;
}

// A failed allocation is passed on as null, so the state is stored only on a real builder.
Calendar* Calendar::New(Ctx* ctx, Entity<CalendarState> s) {
  Calendar* c = New(ctx);
  if (c) c->state = s;
  return c;
}

Calendar* Calendar::Year(int y) {
  year = y;
  return this;
}
Calendar* Calendar::Month(int m) {
  month = m;
  return this;
}
Calendar* Calendar::Day(int d) {
  day = d;
  return this;
}
Calendar* Calendar::Selection(int y, int m, int d) {
  selectionYear = y;
  selectionMonth = m;
  day = d;
  return this;
}
Calendar* Calendar::RangeEnd(int y, int m, int d) {
  rangeEndYear = y;
  rangeEndMonth = m;
  rangeEndDay = d;
  return this;
}
Calendar* Calendar::WithSize(UiSize s) {
  size = s;
  return this;
}
Calendar* Calendar::NumberOfMonths(int n) {
  numberOfMonths = n < 2 ? 1 : n > kCalendarMaxMonths ? kCalendarMaxMonths : n;
  return this;
}
Calendar* Calendar::FirstDayOfWeek(int d) {
  firstDayOfWeek = CalMod7(d);
  return this;
}
Calendar* Calendar::View(u8 v) {
  view = v;
  return this;
}
Calendar* Calendar::YearRange(int from, int to, int pageStart) {
  yearFrom = from;
  yearTo = to;
  yearPageStart = pageStart;
  return this;
}
Calendar* Calendar::DisabledMatcher(Matcher m) {
  disabledMatcher = m;
  return this;
}
Calendar* Calendar::Bare() {
  bare = true;
  return this;
}
// Calls add up: the mask collects the fields set so far, and a field given again takes the later
// value. IntoEl applies them after its own frame.
Calendar* Calendar::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  styleMask |= mask;
  return this;
}

// --- Element ---

namespace {

// Only the month count, first weekday, cell size and item renderer are passed on here. The
// builder's date, selection, range, view, year range, matcher and events are read by
// CalFromOptions alone.
El* CalFromState(Calendar* c, int months) {
  // The qualification matters: a bare Calendar inside this namespace is the themed builder, not
  // the kit's.
  vorn::Calendar* k = vorn::Calendar::New(c->ctx, base::Str("calendar"), c->state);
  if (!k) return nullptr;
  k->NumberOfMonths(months)->FirstDayOfWeek(c->firstDayOfWeek)->Label(nullptr, nullptr);
  k->Item(&ThemedCalendarItem, c);
  k->opts.cellSize = CalendarCellSize(c->ctx, c->size);
  return k->IntoEl();
}

El* CalFromOptions(Calendar* c, int months) {
  CalendarOpts o;
  const CalendarEvents& e = c->events;
  o.onDay = e.onDay;
  o.onDate = e.onDate;
  o.onPrev = e.onPrev;
  o.onNext = e.onNext;
  o.onMonthToggle = e.onMonthToggle;
  o.onYearToggle = e.onYearToggle;
  o.onMonth = e.onMonth;
  o.onYear = e.onYear;
  o.shownYear = c->year;
  o.shownMonth = c->month;
  o.monthsShown = months;
  o.viewMode = c->view;
  o.cellSize = CalendarCellSize(c->ctx, c->size);
  // Year and month fall back to the shown ones separately: shown 2026-03 with selection year 0,
  // month 5 and day 9 selects 2026-05-09. The range end below has no fallback and passes its zeros
  // on.
  o.selectionStart = base::LocalDate{c->selectionYear ? c->selectionYear : c->year,
                                     c->selectionMonth ? c->selectionMonth : c->month, c->day};
  o.selectionEnd = base::LocalDate{c->rangeEndYear, c->rangeEndMonth, c->rangeEndDay};
  o.today = LocalDateOrNone(base::DateToday());
  o.disabled = c->disabledMatcher;
  o.firstDayOfWeek = c->firstDayOfWeek;
  o.firstYear = c->yearFrom;
  o.lastYear = c->yearTo;
  o.pageFirstYear = c->yearPageStart;
  o.item = &ThemedCalendarItem;
  o.itemData = c;
  return vorn::Calendar::New(c->ctx, base::Str("calendar"), o);
}

}  // namespace

El* Calendar::IntoEl() {
  // A script can ask for any number of months; more than a year side by side is never useful
  // and each month is a whole grid of elements.
  int months = numberOfMonths < 1 ? 1 : numberOfMonths > kCalendarMaxMonths ? kCalendarMaxMonths : numberOfMonths;
  // Stored back because CalToggle reads numberOfMonths from this builder to choose between toggle
  // and plain heading. The field is public, so the setter's limits can't be relied on.
  numberOfMonths = months;
  firstDayOfWeek = CalMod7(firstDayOfWeek);
  // A state that is unset or can't be found yields null, and the calendar is then built from the
  // builder's own fields.
  CalendarState* live = ctx ? EntityGet(ctx->app, state) : nullptr;
  El* el = live ? CalFromState(this, months) : CalFromOptions(this, months);
  // An empty box stands in when the kit builds nothing, so the width, frame and style below have
  // an element to act on.
  if (!el) el = Div(arena);
  el->W(CalendarWidth(size, bare, months));
  if (!bare) {
    const Theme& t = *ThemeNow(CtxApp(ctx));
    el->Pad(12 * UiRem(ctx) / 16)->Border(1, t.border)->Radius(t.radius_lg);
  }
  // Applied last so that the caller's masked fields win over the width, padding, border and radius
  // set above.
  if (styleMask != 0) ElApplyStyleFields(el, style, styleMask);
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
