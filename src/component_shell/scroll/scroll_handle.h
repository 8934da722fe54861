#pragma once
// What Scroll and Scrollbar share: the retained value of a ScrollbarHandle (the last scroll offset
// and, for the frame that last rendered it, the Scroll box built and the Scrollbar attached) and
// the fold of a node's axis, mode and viewport ops, the last op of each kind winning.
//
//   Scroll element ── scroll listener ── ScrollHandleState::OnScroll ── offset ── notify the view
//   ops in call order ── ResolvedOps::Fold ── axis / mode / viewport_from_layout
//   Scroll / Scrollbar of one frame ── Attach ── element, attached axis and mode ── ApplyScrollbars

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/shell/component_descriptor.h"

namespace vorn {
struct El;
struct Window;
}  // namespace vorn

namespace vorn::component_shell::scroll::scroll {

enum Axis : u8 { AxisVertical = 0, AxisHorizontal = 1, AxisBoth = 2 };

struct ScrollHandleState {
  f32 offset_x = 0, offset_y = 0;  // the last offset the viewport reported
  // The frame of one window that last attached, and what it attached; valid for that frame only.
  Window* window = nullptr;
  i64 frame = -1;
  El* element = nullptr;  // the Scroll box built in that frame
  bool attached = false;  // a Scrollbar was rendered in that frame
  u8 axis = AxisBoth;     // that Scrollbar's axis
  bool mode_set = false;  // that Scrollbar recorded a mode
  u8 mode = 2;            // that Scrollbar's ScrollbarMode

  // With a state and an event, keeps the event's offset; then, with a context, notifies the
  // context's entity so that views depending on the handle render again.
  static void OnScroll(ScrollHandleState* state, Ctx* ctx, const ScrollEvent* event);
  // Makes the state belong to the context's window and its current frame: a state of another
  // window or an earlier frame forgets its element and its Scrollbar.
  void Attach(const Ctx* ctx);
  // The frame's Scroll box shows the native scrollbar of an axis only when the frame's Scrollbar
  // asked for it, with the Scrollbar's mode when it gave one.
  void ApplyScrollbars(El* box) const;
};

// The payload of both components: the Scrollbar's id as the script passed it (empty for Scroll)
// and a copy of the handle argument.
struct Payload {
  base::Str id;
  bool has_id = false;
  shell::ComponentArgument handle;
};

struct Op {
  enum Kind : u8 { Axis = 0, Mode = 1, ViewportFromLayout = 2 };
  u8 kind = Axis;
  u8 axis = 0;
  u8 mode = 2;
  bool viewport_from_layout = false;
};

struct ResolvedOps {
  bool axis_set = false;
  u8 axis = 0;
  bool mode_set = false;
  u8 mode = 2;
  bool viewport_from_layout = false;

  // Other kinds are ignored.
  void Fold(const Op& op);
};

}  // namespace vorn::component_shell::scroll::scroll
