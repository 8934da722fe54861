// The themed date picker in its two modes. The state mode reads and drives a DatePickerState
// (value, open flag, time field, calendar state) and keeps one small entity per preset button,
// found again every frame under a key made from the state and the button's position. The
// controlled mode keeps nothing: the caller feeds the dates and the open flag back each frame.

#include "vorn/component/date_picker.h"

#include <cstdio>

#include "vorn/component/button.h"
#include "vorn/component/input.h"
#include "vorn/component/popover.h"
#include "vorn/component/time_field.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/calendar.h"
#include "vorn/headless_components/popover.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Builds the element tree from a DatePicker in one pass: IntoEl picks the mode, the mode builds
// the trigger and, while open, the popup content, then DpWrap joins the two and DpFinish adds
// width, caller style and key bindings. With a state, the value, format and open flag come from
// it, and dates, format and listeners set on the builder are not read. Clicks then change the
// state through its own listeners, and the next build shows the result. Without one, the popup
// opens or closes when the caller passes a different open flag.
constexpr f32 kDpGap = 4;  // trigger gap, and the popup's gap below the trigger
constexpr f32 kDpDimmed = 0.5f;

struct DpMetrics {
  f32 height, padX, font;
};

// Height follows the rem while padding and font are fixed numbers: kind 4 is 44 high at a rem of
// 16 and 55 at a rem of 20, both with padding 12 and font 16.
DpMetrics DpMetricsOf(const Ctx* ctx, UiSize size) {
  f32 rem = UiRem(ctx);
  switch (size.kind) {
    case 1:
      return {rem * 1.25f, 4, 12};
    case 2:
      return {rem * 1.5f, 8, 14};
    case 4:
      return {rem * 2.75f, 12, 16};
    default:
      return {rem * 2, 10, 14};
  }
}

int DpMonths(int n) { return n < 1 ? 1 : n > kCalendarMaxMonths ? kCalendarMaxMonths : n; }

// Where the picker's formatted texts go: its frame arena, else the thread's temp arena, as a heap
// element frees none of the texts it shows.
base::Arena* DpTexts(const DatePicker* p) { return p->arena ? p->arena : base::GetTempArena(); }

base::Str DpPlaceholder(const DatePicker* p) {
  return p->placeholder.s ? p->placeholder : Tr("DatePicker.placeholder");
}

El* DpText(const DatePicker* p, base::Str text, Rgba color) {
  DpMetrics m = DpMetricsOf(p->ctx, p->size);
  El* el = TextEl(p->arena, text)->Font(m.font * 16 / UiRem(p->ctx))->Fg(color);
  // Without MinW(0) a flex item keeps at least its content's width, so a long text would push the
  // icon or clear button out instead of being cut.
  return el->Flex1()->MinW(0)->Truncate();
}

El* DpCalendarIcon(const DatePicker* p, const Theme& t) {
  El* icon = IconEl(p->arena, IconCalendar, UiRem(p->ctx) * 0.75f);
  return icon ? icon->Fg(t.muted_foreground) : nullptr;
}

El* DpClearButton(const DatePicker* p, Listener onClick) {
  Button* b = ClearButton(p->ctx);
  El* el = b ? b->OnClick(onClick)->IntoEl() : nullptr;
  // Keeps a click on the button from also reaching the trigger it sits in, which would toggle the
  // popup.
  return el ? el->StopClick() : nullptr;
}

El* DpTriggerBox(const DatePicker* p, f32 w, f32 gap) {
  DpMetrics m = DpMetricsOf(p->ctx, p->size);
  return Div(p->arena)
      ->W(w)
      ->H(m.height)
      ->PadL(m.padX)
      ->PadR(m.padX)
      ->Gap(gap)
      ->FlexRow()
      ->ItemsCenter()
      ->JustifyBetween();
}

// The input look of the trigger: radius, fill and a border in the ring colour while `ring`.
void DpAppearance(El* trigger, const Theme& t, bool ring) {
  trigger->Radius(t.radius)->Bg(BackgroundSolidOf(t.input_background))->Border(1, ring ? t.ring : t.input_border);
}

El* DpBody(const DatePicker* p) { return Div(p->arena)->FlexRow()->Gap(UiRem(p->ctx) * 0.75f)->ItemsStart(); }

// The popup below the trigger: fixed and deferred, flipped above when it does not fit.
El* DpWrap(DatePicker* p, El* trigger, El* frame, Listener onOpenChange) {
  El* picker = vorn::DatePicker::New(p->ctx, p->id, p->disabled, p->open, onOpenChange);
  Popup* popup = Popup::New(p->ctx, base::Str("pop"), trigger, AnchorTopLeft);
  if (frame) DropdownPlaceContent(frame, kDpGap);
  if (popup) {
    popup->Content(frame);
    picker->Child(popup->IntoEl());
  } else {
    picker->Child(trigger);
  }
  return picker;
}

void DpFinish(DatePicker* p, El* picker, Listener toggle, Listener clear) {
  picker->Grow(0)->Shrink(0)->Basis(kSizeAuto)->W(p->width);
  if (p->styleMask != 0) ElApplyStyleFields(picker, p->style, p->styleMask);
  DatePickerBindKeys(p->ctx, picker, p->id, toggle, clear, p->open, p->disabled);
}

// --- State mode ---

El* DpPresetColumnFor(DatePicker* p, Entity<DatePickerState> state) {
  El* column = DatePresetColumn(p->ctx);
  for (int i = 0; i < p->presetCount; i++) {
    // The entity is found by position, so its target is rewritten on each build: if the caller's
    // list changed, slot 2 acts on what is now preset 2. The click comes later, when that list may
    // be gone.
    Entity<DatePresetAction> e = KeyedEntity<DatePresetAction>(p->ctx, DatePresetKey(state.id, i));
    DatePresetAction* a = EntityGet(CtxApp(p->ctx), e);
    if (a) {
      a->picker = state;
      a->preset = p->presets[i];
      a->preset.label = base::Str();  // the label's text does not outlive this frame
    }
    char id[32];
    int n = snprintf(id, sizeof id, "date-preset-%d", i);
    // The id sits in a stack buffer, so it is copied to the arena first. Its 12 fixed characters,
    // at most 10 digits and the terminator fit the 32 bytes, so n is the true length.
    Button* b = Button::New(p->ctx, ElTextDup(p->arena, base::Str(id, n)));
    if (!b) continue;
    b->Label(p->presets[i].label)->Ghost()->WithSize(UiSize::Small())->TabStop(false);
    if (a) b->OnClick(Listen(e, &DatePresetAction::OnClick));
    if (El* el = b->IntoEl()) column->Child(el);
  }
  return column;
}

El* DpTimeRow(DatePicker* p, DatePickerState* s, const Theme& t) {
  f32 rem = UiRem(p->ctx);
  bool small = p->size.kind == 2;
  f32 space = small ? rem * 0.5f : rem * 0.75f;
  El* row = Div(p->arena)->FlexRow()->ItemsCenter()->JustifyBetween()->Gap(rem * 0.75f);
  row->MarginT(space)->PadT(space)->BorderT(1, t.border);
  f32 label = small ? 12 : 14;
  row->Child(TextEl(p->arena, Tr("DatePicker.time"))->Font(label * 16 / rem)->Fg(t.muted_foreground));
  if (TimeField* f = TimeField::New(p->ctx, s->timeField))
    row->Child(f->WithId(base::Str("time"))->WithSize(p->size)->IntoEl());
  return row;
}

El* DpStatePopup(DatePicker* p, DatePickerState* s, Entity<DatePickerState> state, bool showTime, const Theme& t) {
  El* body = DpBody(p);
  if (p->presets && p->presetCount >= 1) body->Child(DpPresetColumnFor(p, state));
  El* column = Div(p->arena)->FlexCol();
  Calendar* cal = Calendar::New(p->ctx, s->calendar);
  if (cal) {
    // In C++ the result of % keeps the sign of the dividend, so a negative day needs the + 7: -1
    // stays -1 and becomes 6, while 8 gives 1.
    int fdw = s->firstDayOfWeek % 7;
    cal->WithSize(p->size)
        ->NumberOfMonths(DpMonths(p->numberOfMonths))
        ->FirstDayOfWeek(fdw < 0 ? fdw + 7 : fdw)
        ->Bare();
    column->Child(cal->IntoEl());
  }
  if (showTime) column->Child(DpTimeRow(p, s, t));
  body->Child(column);
  return DatePopupFrame(p->ctx, Listen(state, &DatePickerState::OnDismiss), body);
}

El* DpStateMode(DatePicker* p, DatePickerState* s) {
  Ctx* ctx = p->ctx;
  Entity<DatePickerState> state = p->state;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  // Copied on each build, so a matcher stored by a setter call without a context still reaches the
  // calendar before the popup is built.
  if (CalendarState* cal = EntityGet(CtxApp(ctx), s->calendar)) cal->disabled = s->disabledMatcher;
  // The time settings that take no context just clear timeSynced; here they reach the time field,
  // before DpTimeRow shows it.
  if (!s->timeSynced) PushTimeField(s, ctx);

  DateTime value = DatePickerStateDateTime(s);
  bool rangeMode = s->date.kind == 1;
  bool showTime = s->timeEnabled && !rangeMode;
  // Two different tests: IsComplete picks the text colour and IsSome decides on the clear button,
  // so a value that passes just the second is shown muted and can still be cleared.
  bool complete = value.IsComplete();
  bool hasStart = value.IsSome();
  base::Str text = value.Format(DpTexts(p), DatePickerStateDisplayFormat(DpTexts(p), s));
  if (!text.s) text = DpPlaceholder(p);
  Window* w = ctx ? ctx->window : nullptr;
  bool focused =
      w && s->focusHandle != 0 && (w->focusedId == s->focusHandle || FocusHandleContainsFocused(w, s->focusHandle));

  El* trigger = DpTriggerBox(p, -2, kDpGap);
  if (p->appearance) {
    DpAppearance(trigger, t, focused);
    if (p->disabled) trigger->Opacity(kDpDimmed);
  }
  trigger->FocusRing(focused && p->appearance && !p->disabled && p->focusRing);
  El* row = Div(p->arena)->W(kSizeFull)->MinW(0)->Gap(UiRem(ctx) / 4)->FlexRow()->ItemsCenter()->JustifyBetween();
  El* label = DpText(p, text, complete ? t.foreground : t.muted_foreground);
  if (showTime) label->FontFeatures(1);
  row->Child(label);
  if (!p->disabled) {
    if (p->cleanable && hasStart) row->Child(DpClearButton(p, Listen(state, &DatePickerState::OnClear)));
    else row->Child(DpCalendarIcon(p, t));
  }
  trigger->Child(row)->Id(base::Str("date-picker-input"))->FocusId(s->focusHandle);
  // While open, a mouse release on the trigger is outside the popup frame and already reaches
  // OnDismiss. A toggle on the same click could open the popup again, so it is bound just while
  // closed.
  if (!s->open && !p->disabled)
    trigger->PathClick(base::Str("date-picker-input"))->OnClick(Listen(state, &DatePickerState::OnToggle));

  // Must precede DpWrap and DpFinish, which read p->open; the state's flag replaces anything set
  // with Open().
  p->open = s->open;
  El* frame = s->open ? DpStatePopup(p, s, state, showTime, t) : nullptr;
  El* picker = DpWrap(p, trigger, frame, ListenWithArg(state, &DatePickerState::OnOpenChange, 1));
  picker->FocusId(s->focusHandle)->TabStop(!p->disabled);
  DpFinish(p, picker, Listen(state, &DatePickerState::OnToggle), Listen(state, &DatePickerState::OnClear));
  return picker;
}

// --- Controlled mode ---

base::Str DpControlledText(const DatePicker* p, bool* shown) {
  // An end year above 0 makes this a range even without Range(true). With Range(true), start day 5
  // and end day 0 the placeholder is shown, not half a range.
  bool isRange = p->range || p->rangeEndYear > 0;
  *shown = p->day >= 1 && (!isRange || p->rangeEndDay >= 1);
  if (!*shown) return DpPlaceholder(p);
  base::Str start = FormatDate(DpTexts(p), p->format, p->year, p->month, p->day);
  if (!isRange) return start;
  base::Str end = FormatDate(DpTexts(p), p->format, p->rangeEndYear, p->rangeEndMonth, p->rangeEndDay);
  char buf[128];
  // Lengths go along with the pointers, so neither text needs a terminator. snprintf returns the
  // length it wanted: two texts of 70 bytes ask for 143, and the clamp keeps the 127 that were
  // written.
  int n = snprintf(buf, sizeof buf, "%.*s - %.*s", start.len, start.s, end.len, end.s);
  return ElTextDup(p->arena, base::Str(buf, n < int(sizeof buf) ? n : int(sizeof buf) - 1));
}

El* DpControlledPopup(DatePicker* p) {
  El* body = DpBody(p);
  if (p->presets && p->presetCount >= 1) {
    El* column = DatePresetColumn(p->ctx);
    for (int i = 0; i < p->presetCount; i++) {
      char id[32];
      int n = snprintf(id, sizeof id, "date-preset-%d", i);
      Button* b = Button::New(p->ctx, ElTextDup(p->arena, base::Str(id, n)));
      if (!b) continue;
      // The caller tells the buttons apart by the preset's listenerArg, bound here as the
      // listener's value, not by position. With no onPreset the button is drawn but has nothing to
      // call.
      Listener l = p->onPreset.Empty() ? Listener{} : ListenerBindValue(p->onPreset, u64(p->presets[i].listenerArg));
      b->Label(p->presets[i].label)->Ghost()->WithSize(UiSize::Small())->OnClick(l);
      if (El* el = b->IntoEl()) column->Child(el);
    }
    body->Child(column);
  }
  if (Calendar* cal = Calendar::New(p->ctx)) {
    cal->events = p->events;
    // Year and month fall back separately: View(0, 3) with a picked year of 2026 shows March 2026.
    cal->Year(p->viewYear ? p->viewYear : p->year)->Month(p->viewMonth ? p->viewMonth : p->month);
    cal->Selection(p->year, p->month, p->day)->RangeEnd(p->rangeEndYear, p->rangeEndMonth, p->rangeEndDay);
    cal->WithSize(p->size)->NumberOfMonths(DpMonths(p->numberOfMonths))->View(p->view);
    cal->YearRange(p->yearFrom, p->yearTo, p->yearPageStart)->DisabledMatcher(p->disabledMatcher)->Bare();
    body->Child(cal->IntoEl());
  }
  // A release outside the popup calls the same listener as a click on the trigger, so the popup
  // closes once the caller has flipped its open flag and built again.
  return DatePopupFrame(p->ctx, p->onToggle, body);
}

El* DpControlledMode(DatePicker* p) {
  const Theme& t = *ThemeNow(CtxApp(p->ctx));
  bool shown = false;
  base::Str text = DpControlledText(p, &shown);
  El* trigger = DpTriggerBox(p, p->width, UiRem(p->ctx) / 4);
  if (p->appearance) DpAppearance(trigger, t, p->open);
  if (p->disabled) trigger->Opacity(kDpDimmed);
  trigger->Child(DpText(p, text, shown ? t.foreground : t.muted_foreground));
  if (p->cleanable && p->day >= 1 && !p->disabled) {
    trigger->Child(DpClearButton(p, p->onClear));
  } else if (p->open) {
    trigger->Child(DpCalendarIcon(p, t));
  }
  // An open trigger gets no click listener, as in state mode: the frame's outside release already
  // calls onToggle, and a second call could flip the caller's flag back.
  if (p->open || p->disabled) {
    trigger->PathFocus(base::Str("input"))->FocusRing(false);
  } else {
    trigger->PathId(base::Str("input"))->FocusRing(p->focusRing);
    if (!p->onToggle.Empty()) trigger->OnClick(p->onToggle);
  }
  El* frame = p->open ? DpControlledPopup(p) : nullptr;
  El* picker = DpWrap(p, trigger, frame, p->onToggle);
  picker->FocusRing(p->focusRing);
  DpFinish(p, picker, p->onToggle, p->onClear);
  return picker;
}

}  // namespace

// --- Shared pieces ---

El* DatePresetColumn(Ctx* ctx) {
  f32 rem = UiRem(ctx);
  return Div(CtxArena(ctx))->FlexCol()->Gap(rem / 2)->PadT(rem / 4)->PadB(rem / 4)->JustifyFlexEnd();
}

El* DatePopupFrame(Ctx* ctx, Listener dismiss, El* body) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 radius = t.radius * 2 < 8 ? t.radius * 2 : 8;
  El* frame = Div(CtxArena(ctx))->Pad(UiRem(ctx) * 0.75f)->Border(1, t.border)->Radius(radius);
  frame->Bg(BackgroundSolidOf(t.background))->Fg(t.foreground);
  if (!dismiss.Empty()) frame->OnMouseUpOut(dismiss);
  if (body) frame->Child(body);
  return frame;
}

// The key has to come out the same on each build, or the preset entities would not be found again.
// The generation is mixed in to tell a new state in a reused slot from the previous one.
u32 DatePresetKey(EntityId state, int position) {
  u32 x = u32(state.index), g = state.gen, i = u32(position);
  // The + 1 lets index 0 and position 0 take part in the mix. For one state, different positions
  // give different h, since multiplying by an odd number modulo 2^32 maps no two inputs to one
  // result.
  u32 h = ((x + 1) * 0x9E3779B1u) ^ (g * 0x85EBCA77u) ^ ((i + 1) * 0xC2B2AE3Du);
  u32 m = h * 0x9E3779B1u;
  u32 s = (m << 6) + (m >> 2) + 0xC1A15F31u;
  // m ^ s is 0 exactly when the two are equal; returning 1 then keeps the key from ever being 0.
  return m == s ? 1 : m ^ s;
}

// --- Builder ---

DatePicker* DatePicker::New(Ctx* ctx) {
  DatePicker* p = BuilderNew<DatePicker>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  p->id = base::Str("date-picker");
  return p;
}

DatePicker* DatePicker::New(Ctx* ctx, Entity<DatePickerState> s) {
  DatePicker* p = New(ctx);
  if (!p) return nullptr;
  p->state = s;
  char buf[48];
  int n = snprintf(buf, sizeof buf, "date-picker-%d-%u", s.id.index, unsigned(s.id.gen));
  p->id = ElTextDup(p->arena, base::Str(buf, n));
  // Copied before the caller's own setters run, so NumberOfMonths() on this builder overrides the
  // state's count for this build.
  if (DatePickerState* live = EntityGet(CtxApp(ctx), s)) p->numberOfMonths = live->numberOfMonths;
  return p;
}

#define VORN_DP_SET(name, type, field)   \
  DatePicker* DatePicker::name(type v) { \
    field = v;                           \
    return this;                         \
  }
VORN_DP_SET(Id, base::Str, id)
VORN_DP_SET(Year, int, year)
VORN_DP_SET(Month, int, month)
VORN_DP_SET(Day, int, day)
VORN_DP_SET(Format, DateFormat, format)
VORN_DP_SET(WithSize, UiSize, size)
VORN_DP_SET(W, f32, width)
VORN_DP_SET(Cleanable, bool, cleanable)
VORN_DP_SET(Appearance, bool, appearance)
VORN_DP_SET(FocusRing, bool, focusRing)
VORN_DP_SET(Disabled, bool, disabled)
VORN_DP_SET(Range, bool, range)
VORN_DP_SET(Open, bool, open)
VORN_DP_SET(CalendarMode, u8, view)
VORN_DP_SET(DisabledMatcher, Matcher, disabledMatcher)
VORN_DP_SET(OnClear, Listener, onClear)
VORN_DP_SET(OnToggle, Listener, onToggle)
VORN_DP_SET(Placeholder, base::Str, placeholder)
#undef VORN_DP_SET

DatePicker* DatePicker::View(int y, int m) {
  viewYear = y;
  viewMonth = m;
  return this;
}
DatePicker* DatePicker::RangeEnd(int y, int m, int d) {
  rangeEndYear = y;
  rangeEndMonth = m;
  rangeEndDay = d;
  return this;
}
DatePicker* DatePicker::NumberOfMonths(int n) {
  numberOfMonths = n < 2 ? 1 : DpMonths(n);
  return this;
}
DatePicker* DatePicker::YearRange(int from, int to, int pageStart) {
  yearFrom = from;
  yearTo = to;
  yearPageStart = pageStart;
  return this;
}
DatePicker* DatePicker::Presets(const DateRangePreset* list, int count, Listener l) {
  presets = list;
  presetCount = count;
  onPreset = l;
  return this;
}
DatePicker* DatePicker::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  // Calls add up: the masks are joined, so a field named in an earlier call is still applied by
  // DpFinish.
  styleMask |= mask;
  return this;
}

El* DatePicker::IntoEl() {
  El* el = nullptr;
  // A picker made without a state takes the controlled branch. A handle that looks valid but whose
  // state is gone gives an empty div with the id, so no listener is bound to a dead state.
  if (state.id.index >= 0 && state.id.gen != 0) {
    DatePickerState* s = EntityGet(CtxApp(ctx), state);
    el = s ? DpStateMode(this, s) : Div(arena)->Id(id);
  } else {
    el = DpControlledMode(this);
  }
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
