#pragma once
// The time field: a time of day entered segment by segment with keys and the pointer. Its state
// is an entity holding a segment editor (time_segments.h) and a focus handle; the per-frame
// builder draws one focusable element with a child per segment and separators between them, and
// reports every change the user makes as a TimeFieldEvent. Programmatic setters notify but report
// nothing, so an owner that sets the time never hears its own change back.
//   TimeField::New ── IntoEl ── field (keys "TimeField", actions, presses) ── segments ── renderer

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/time_segments.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct TimeFieldState {
  EntityId self;
  FocusHandle focusHandle = 0;
  SegmentEditor editor;

  static void OnAction(TimeFieldState* s, Ctx* ctx, const ActionEvent* e);
  static void OnKeyDown(TimeFieldState* s, Ctx* ctx, const KeyEvent* e);
  static void OnFieldDown(TimeFieldState* s, Ctx* ctx, const MouseDownEvent* e);
  static void OnSegmentDown(TimeFieldState* s, Ctx* ctx, const MouseDownEvent* e, u64 segment);
};

// Emitted from the state's entity when the user changed the time.
struct TimeFieldEvent {
  u8 kind = 0;  // always 0: the time changed
  base::LocalTime time;
};

// What a segment renderer receives for one segment.
struct TimeFieldSegmentState {
  TimeSegment segment = TimeSegment::Hour;
  int value = 0;
  bool focused = false;  // the field holds window focus and this is the editor's segment
  bool disabled = false;
};

// Returns the element to show for the segment (null leaves it out).
using TimeFieldSegmentFn = El* (*)(void* data, El* segment, const TimeFieldSegmentState* state, Ctx* ctx);

base::Str TimeFieldContext();
u32 TimeFieldIncrement();
u32 TimeFieldDecrement();

// A new state at 00:00:00 with the hour focused; an invalid handle without a context or app.
Entity<TimeFieldState> TimeFieldStateNew(Ctx* ctx, TimePrecision precision, HourCycle cycle);
void TimeFieldStateSetPrecision(TimeFieldState* s, TimePrecision precision, Ctx* ctx);
void TimeFieldStateSetHourCycle(TimeFieldState* s, HourCycle cycle, Ctx* ctx);
void TimeFieldStateSetTime(TimeFieldState* s, base::LocalTime time, Ctx* ctx);
void TimeFieldStateFocus(TimeFieldState* s, Window* window);

struct TimeField {
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<TimeFieldState> state{kNoEntity};
  bool disabled = false;
  Style refine;
  u32 refineMask = 0;
  TimeFieldSegmentFn render = nullptr;
  void* renderData = nullptr;
  base::Str separator{};

  // In the frame arena (the heap without one), with the separator ":".
  static TimeField* New(Ctx* ctx, base::Str id, Entity<TimeFieldState> state);
  TimeField* Separator(base::Str text);
  TimeField* Disabled(bool on);
  TimeField* RenderSegment(TimeFieldSegmentFn fn, void* data);
  TimeField* Refine(const Style& style, u32 mask);
  // The field; a bare element with the id when the state does not resolve.
  El* IntoEl();
};

// Removes every child of the element and returns it (a renderer replacing the default label);
// heap children are freed.
El* TimeFieldSegmentClearChildren(El* el);

}  // namespace vorn
