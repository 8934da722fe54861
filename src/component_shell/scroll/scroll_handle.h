#pragma once
// What Scroll and Scrollbar share: the retained value of a ScrollbarHandle (the last scroll offset
// and the handle's own entity, the target of the Scroll element's scroll listener) and the fold of
// a node's axis, mode and viewport ops, the last op of each kind winning.
//
//   Scroll element ── scroll listener ── ScrollHandleState::OnScroll ── offset ── notify the view
//   ops in call order ── ResolvedOps::Fold ── axis / mode / viewport_from_layout

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component_shell::scroll::scroll {

struct ScrollHandleState {
  f32 offset_x = 0, offset_y = 0;  // the last offset the viewport reported
  EntityId self = kNoEntity;

  // With a state and an event, keeps the event's offset; then, with a context, notifies the
  // context's entity so that views depending on the handle render again.
  static void OnScroll(ScrollHandleState* state, Ctx* ctx, const ScrollEvent* event);
};

struct Op {
  enum Kind : u8 { Axis = 0, Mode = 1, ViewportFromLayout = 2 };
  u8 kind = Axis;
  u8 axis = 0;
  u8 mode = 0;
  bool viewport_from_layout = false;
};

struct ResolvedOps {
  bool axis_set = false;
  u8 axis = 0;
  bool mode_set = false;
  u8 mode = 0;
  bool viewport_from_layout = false;

  // Other kinds are ignored.
  void Fold(const Op& op);
};

}  // namespace vorn::component_shell::scroll::scroll
