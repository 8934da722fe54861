// The time field's entity and builder: the "TimeField" actions step, move and clear segments;
// digit keys and A/P go to the segment editor; a press on a segment focuses that segment and a
// press anywhere else in the field focuses the hour. Segment ids are scoped by the field's id, so
// two fields in one view never share "hour" or "minute". A disabled field still renders and
// announces its time but takes no keys, actions or presses.

#include "vorn/headless_components/time_field.h"

#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"

namespace vorn {

namespace {

constexpr const char* kTimeFieldContext = "TimeField";

const char* SegmentId(TimeSegment s) {
  switch (s) {
    case TimeSegment::Hour:
      return "hour";
    case TimeSegment::Minute:
      return "minute";
    case TimeSegment::Second:
      return "second";
    case TimeSegment::Period:
      return "period";
  }
  // Reached only by a value outside the four enumerators, which then shares the hour's id.
  return "hour";
}

// Without a context, an app or a valid self this does nothing, so the setters can run with a null
// context: the state changes and no redraw is asked for.
void TimeFieldNotify(TimeFieldState* s, Ctx* ctx) {
  if (ctx && ctx->app && s->self.Valid()) NotifyEntity(ctx->app, s->self, ctx->window);
}

// A user edit: reported when the time changed, then the field redraws.
void TimeFieldEdited(TimeFieldState* s, Ctx* ctx, bool changed) {
  // The event carries the whole time after the edit, not the segment that was edited. It goes out
  // before the redraw notice.
  if (changed && ctx && ctx->app && s->self.Valid()) {
    TimeFieldEvent e;
    e.time = s->editor.time;
    EntityEmit(ctx->app, ctx->window, s->self, e);
  }
  // Runs even when the time is the same, because the edit may have moved the active segment.
  // Typing 7 into a minute that already reads 07 changes no time but advances the editor.
  TimeFieldNotify(s, ctx);
}

// Shift counts too, so Shift+A is not taken as AM. OnKeyDown returns early on any modifier and
// leaves the event's propagation as it was.
bool AnyModifier(const KeyEvent* e) { return e->shift || e->ctrl || e->alt || e->cmd || e->fn; }

// Maps both digit ranges to 0..9 and everything else to -1: key 53 and keypad key 101 both give 5.
int DigitOfKey(int key) {
  if (key >= 48 && key <= 57) return key - 48;
  if (key >= 96 && key <= 105) return key - 96;  // keypad
  return -1;
}

}  // namespace

base::Str TimeFieldContext() { return base::Str(kTimeFieldContext); }

u32 TimeFieldIncrement() {
  // The field has no step action of its own: it reuses the number input's, so both components
  // answer to the same action id. The static keeps the id from the first call.
  static const u32 id = number_input::Increment();
  return id;
}

u32 TimeFieldDecrement() {
  static const u32 id = number_input::Decrement();
  return id;
}

Entity<TimeFieldState> TimeFieldStateNew(Ctx* ctx, TimePrecision precision, HourCycle cycle) {
  if (!ctx || !ctx->app) return Entity<TimeFieldState>{kNoEntity};
  Entity<TimeFieldState> e = EntityNewState<TimeFieldState>(ctx->app);
  TimeFieldState* s = EntityGet(ctx->app, e);
  if (!s) return Entity<TimeFieldState>{kNoEntity};
  // The handlers receive only the state, so it must know its own entity id to emit and notify.
  s->self = e.id;
  s->focusHandle = FocusHandleNew(ctx->app);
  // Written directly instead of through the setters: a fresh editor has the hour active and no
  // pending digit, so there is nothing to reset.
  s->editor.precision = precision;
  s->editor.hourCycle = cycle;
  return e;
}

void TimeFieldStateSetPrecision(TimeFieldState* s, TimePrecision precision, Ctx* ctx) {
  // An equal value returns before the editor is touched, so a half-typed entry survives a caller
  // that sets the precision on every frame.
  if (!s || s->editor.precision == precision) return;
  s->editor.SetPrecision(precision);
  TimeFieldNotify(s, ctx);
}

void TimeFieldStateSetHourCycle(TimeFieldState* s, HourCycle cycle, Ctx* ctx) {
  if (!s || s->editor.hourCycle == cycle) return;
  // The stored time stays as it is and only its display changes: 15:00 is shown as 03 PM under
  // H12.
  s->editor.SetHourCycle(cycle);
  TimeFieldNotify(s, ctx);
}

void TimeFieldStateSetTime(TimeFieldState* s, base::LocalTime time, Ctx* ctx) {
  if (!s) return;
  // The editor compares after truncating. Under Minutes, setting 10:20:45 over 10:20:00 counts as
  // no change and asks for no redraw.
  if (s->editor.SetTime(time)) TimeFieldNotify(s, ctx);
}

void TimeFieldStateFocus(TimeFieldState* s, Window* window) {
  if (s && window && s->focusHandle != 0) WindowSetFocusId(window, s->focusHandle);
}

void TimeFieldState::OnAction(TimeFieldState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  // The event arrives const, but its propagate flag is how this handler hands an action back, so
  // it is written through a cast.
  ActionEvent* ev = const_cast<ActionEvent*>(e);
  SegmentEditor& ed = s->editor;
  u32 a = e->action;
  if (a == TimeFieldIncrement() || a == TimeFieldDecrement() || a == input::Delete()) {
    // A false result only means that the time is equal. The editor has still dropped its pending
    // digit, and TimeFieldEdited redraws in either case.
    bool changed = a == input::Delete() ? ed.ClearSegment() : ed.Step(a == TimeFieldIncrement() ? 1 : -1);
    TimeFieldEdited(s, ctx, changed);
    return;
  }
  if (a == action::SelectLeft() || a == action::SelectRight()) {
    // The result is ignored on purpose: at the first or last segment these actions stay with the
    // field and do nothing, unlike the column actions below.
    ed.MoveSegment(a == action::SelectRight() ? 1 : -1);
    TimeFieldNotify(s, ctx);
    return;
  }
  if (a == action::SelectNextColumn() || a == action::SelectPrevColumn()) {
    // At either end the key leaves the field: the focus walk around it takes the action.
    if (!ed.MoveSegment(a == action::SelectNextColumn() ? 1 : -1)) {
      ev->propagate = true;
      return;
    }
    TimeFieldNotify(s, ctx);
    return;
  }
  ev->propagate = true;
}

void TimeFieldState::OnKeyDown(TimeFieldState* s, Ctx* ctx, const KeyEvent* e) {
  if (!s || !e || AnyModifier(e)) return;
  int digit = DigitOfKey(e->key);
  bool changed = false;
  if (digit >= 0) {
    // On the period the editor refuses digits and returns false, yet the key is still consumed
    // below.
    changed = s->editor.InputDigit(digit);
  } else if (e->key == 65 || e->key == 80) {
    // Elsewhere than the period these letters change nothing, yet are still the field's.
    if (s->editor.segment == TimeSegment::Period) changed = s->editor.InputPeriod(e->key == 80);
  } else {
    return;
  }
  // Reached only for digits, A and P. Other keys have returned above and go on to whoever handles
  // them next.
  const_cast<KeyEvent*>(e)->propagate = false;
  TimeFieldEdited(s, ctx, changed);
}

void TimeFieldState::OnFieldDown(TimeFieldState* s, Ctx* ctx, const MouseDownEvent* e) {
  if (!s || !e || e->button != MouseLeft) return;
  if (ctx && ctx->window && s->focusHandle != 0) WindowSetFocusId(ctx->window, s->focusHandle);
  s->editor.SelectSegment(TimeSegment::Hour);  // also drops a pending digit
  TimeFieldNotify(s, ctx);
}

void TimeFieldState::OnSegmentDown(TimeFieldState* s, Ctx* ctx, const MouseDownEvent* e, u64 segment) {
  if (!s || !e || e->button != MouseLeft) return;
  // Without this the press would also reach OnFieldDown on the enclosing field, which would select
  // the hour again.
  if (ctx) WindowStopPropagation(ctx);
  if (ctx && ctx->window && s->focusHandle != 0) WindowSetFocusId(ctx->window, s->focusHandle);
  // The range is checked before the narrowing cast, since 256 cast to the u8 enum would become the
  // hour. SelectSegment then refuses a segment that is not present, such as the period under H24.
  if (segment <= u64(TimeSegment::Period)) s->editor.SelectSegment(TimeSegment(segment));
  TimeFieldNotify(s, ctx);
}

TimeField* TimeField::New(Ctx* ctx, base::Str id, Entity<TimeFieldState> state) {
  TimeField* f = base::ArenaNew<TimeField>(ctx ? ctx->arena : nullptr);
  if (!f) return nullptr;
  f->ctx = ctx;
  f->id = id;
  f->state = state;
  f->separator = base::Str(":");
  return f;
}

TimeField* TimeField::Separator(base::Str text) {
  separator = text;
  return this;
}

TimeField* TimeField::Disabled(bool on) {
  disabled = on;
  return this;
}

TimeField* TimeField::RenderSegment(TimeFieldSegmentFn fn, void* data) {
  render = fn;
  renderData = data;
  return this;
}

TimeField* TimeField::Refine(const Style& style, u32 mask) {
  StyleApplyFields(&refine, style, mask);
  // Calls add up: the mask collects the fields of every call, and a later call overrides only the
  // fields it names.
  refineMask |= mask;
  return this;
}

El* TimeField::IntoEl() {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  TimeFieldState* s = ctx && ctx->app ? EntityGet(ctx->app, state) : nullptr;
  if (!s) return Div(arena)->PathId(id);
  // Set on every build, so that events and redraws also work for a state whose self was not filled
  // in by TimeFieldStateNew.
  s->self = state.id;
  TimeFieldInitKeys();
  // A handle of 0 means no handle. Without the first test it would match a window whose focused id
  // is also 0.
  bool focused = s->focusHandle != 0 && ctx->window && s->focusHandle == ctx->window->focusedId;
  const SegmentEditor& ed = s->editor;
  // A heap field's texts go where its elements can borrow them: a heap element frees none.
  base::Arena* texts = arena ? arena : base::GetTempArena();

  El* field = Div(arena)->PathId(id)->Role(RoleTimeInput);
  // The announced text follows the precision and hour cycle only. A custom separator or segment
  // renderer does not alter it.
  field->AriaValue(TimeFormat(texts, TimePrecisionFormat(ed.precision, ed.hourCycle), ed.time));
  // A disabled field leaves the tab order but keeps its focus id.
  field->AriaDisabled(disabled)->FocusId(s->focusHandle)->TabStop(!disabled);
  if (!disabled) {
    field->KeyContext(TimeFieldContext());
    Listener onAction = Listen(state, &TimeFieldState::OnAction);
    // Keep this list in step with OnAction: an action handled there but missing here gets no
    // listener on the field.
    const u32 actions[] = {TimeFieldIncrement(),  TimeFieldDecrement(),       action::SelectLeft(),
                           action::SelectRight(), action::SelectNextColumn(), action::SelectPrevColumn(),
                           input::Delete()};
    for (u32 a : actions) field->OnAction(a, onAction);
    field->OnKeyDown(Listen(state, &TimeFieldState::OnKeyDown));
    field->OnMouseDown(Listen(state, &TimeFieldState::OnFieldDown));
  }

  {
    // Opened after the field has taken its own id, so only the segments are nested under it. The
    // braces end the scope with the last segment.
    IdScope scope(ctx, id);
    TimeSegment list[4];
    int n = ed.Segments(list);
    for (int i = 0; i < n; i++) {
      TimeSegment seg = list[i];
      // The period gets no separator: a 12-hour field with seconds has two, before the minute and
      // before the second.
      if (i > 0 && (seg == TimeSegment::Minute || seg == TimeSegment::Second))
        field->Child(Div(arena)->Child(TextEl(arena, separator)));
      TimeFieldSegmentState ss;
      ss.segment = seg;
      ss.value = ed.Value(seg);
      ss.focused = focused && ed.segment == seg;
      ss.disabled = disabled;
      El* el = Div(arena)->PathClick(base::Str(SegmentId(seg)))->Child(TextEl(arena, ed.Label(texts, seg)));
      if (!disabled) el->OnMouseDown(ListenWithArg(state, &TimeFieldState::OnSegmentDown, u64(seg)));
      // The renderer gets the element complete with label and press listener. One that returns a
      // different element must handle presses itself. The segment state lives on this stack frame
      // and must not be kept after the call.
      if (render) el = render(renderData, el, &ss, ctx);
      if (el) field->Child(el);
    }
  }
  if (refineMask != 0) ElApplyStyleFields(field, refine, refineMask);
  return field;
}

El* TimeFieldSegmentClearChildren(El* el) {
  if (!el) return el;
  // Nothing discards the children of a heap segment with a frame: they go here.
  for (El* c = el->firstChild; c;) {
    // Read before the free, which would take the link with it. Children in an arena are only
    // unlinked, as their memory belongs to the arena.
    El* next = c->next;
    if (!c->arena) ElFree(c);
    c = next;
  }
  el->firstChild = nullptr;
  el->lastChild = nullptr;
  return el;
}

}  // namespace vorn
