// Folding a spec node's behaviour ops into its MaterialBehavior, and the small helpers the
// builders share (truthiness of an argument, anchor names, the rem size of the current script
// call). Nothing here fails: unknown names are skipped, unreadable arguments take their defaults,
// full lists drop what does not fit. Runs for every node of every frame, so names are matched by
// length first and nothing is allocated.

#include "vorn/shell/behavior.h"

#include <cmath>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/style_bridge.h"

namespace vorn::shell {

// The position in this array is the code AnchorOf returns and MaterialBehavior::anchor stores, so
// reordering the names changes the meaning of every stored anchor: "bottom_left" is 3. Code 0
// stands both for "top_left" and for an unknown name; only the known flag tells them apart.
const char* const kAnchorNames[kAnchorNameCount] = {"top_left",      "top_center",   "top_right",   "bottom_left",
                                                    "bottom_center", "bottom_right", "left_center", "right_center"};

// Ops with these names are not folded into fields. ReadCall keeps them whole and in order, and it
// tests this list before kCallReaders, so a reader added under one of these names would never run.
const char* const kDockCommandNames[kDockCommandCount] = {"select_tab", "close_panel", "toggle_zoom", "drag_tab",
                                                          "drop_tab",   "toggle_dock", "resize_dock"};

namespace {

// A finite number argument; a non-finite one counts as missing.
bool NumberArg(const SpecOp& op, int index, f64* out) {
  // Only the upper end is checked, so index must not be negative; the callers here pass 0 or 1.
  if (!op.args || index >= op.arg_count) return false;
  const Bridged& v = op.args[index];
  if (v.kind != BridgedNumber || !std::isfinite(v.number)) return false;
  *out = v.number;
  return true;
}

// The fallback goes into v first and NumberArg writes only on success, so a missing, non-numeric
// or non-finite argument all end in the fallback. An `open_delay` given a string yields 600, for
// example.
f64 NumberOr(const SpecOp& op, int index, f64 fallback) {
  f64 v = fallback;
  NumberArg(op, index, &v);
  return v;
}

// A finite number to i32, saturating at the type's ends instead of an undefined conversion.
i32 IntOf(f64 v) {
  // Both ends are tested before the cast because converting an out-of-range double is undefined.
  // In between, the cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2. A NaN would pass
  // both tests, so callers must hand in finite values, as NumberOr does.
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return (i32)-2147483647 - 1;
  return (i32)v;
}

// A missing or non-string argument gives an empty string, not "no change": an `id` op with a
// number clears an id that an earlier op had set.
base::Str StringArg(const SpecOp& op, int index) {
  if (!op.args || index >= op.arg_count || op.args[index].kind != BridgedString) return base::Str();
  return op.args[index].string;
}

// A number that is non-negative and fits u64, else the fallback.
u64 HandleOr(const SpecOp& op, u64 fallback) {
  f64 v = 0;
  // The upper bound is 2 to the 64th, the first double that no longer fits, hence >= and not >.
  // The fallback decides what a bad argument does: `track_focus` passes 0 and so drops the handle,
  // while `track_scroll` passes the current one and so keeps it.
  if (!NumberArg(op, 0, &v) || v < 0 || v >= 18446744073709551616.0) return fallback;
  return (u64)v;
}

using Reader = void (*)(const SpecOp& op, MaterialBehavior* b);

// The readers are lambdas without captures, which convert to plain function pointers, so the table
// needs no allocation and no per-entry state.
struct CallReader {
  const char* name;
  Reader read;
};

// The body is pasted in as statements. A comma outside parentheses would split it into two macro
// arguments, so bodies separate their steps with semicolons.
#define READ(body) [](const SpecOp& op, MaterialBehavior* b) { body; }

// A valid name sets the area and returns at once. Anything else is logged and then resets the area
// to none, so a bad later op also erases an area that an earlier op had set.
void WindowArea(const SpecOp& op, MaterialBehavior* b) {
  static constexpr struct {
    const char* name;
    i32 area;
  } kAreas[] = {{"drag", WindowAreaDrag}, {"close", WindowAreaClose}, {"max", WindowAreaMax}, {"min", WindowAreaMin}};
  base::Str text = StringArg(op, 0);
  for (const auto& a : kAreas) {
    if (base::StrEq(text, a.name)) {
      b->window_control_area = a.area;
      return;
    }
  }
  base::Str given = text;
  // For the message only: no argument reads as nil, a non-string is described by kind and value,
  // such as "number (3)", and an unknown string is shown as given. The count is tested first so
  // that args[0] exists in the next branch.
  if (!op.args || op.arg_count < 1) given = base::Str("nil");
  else if (op.args[0].kind != BridgedString) given = BridgedDescribe(base::GetTempArena(), op.args[0]);
  base::log(
      base::fmt("`window_control_area` takes \"drag\", \"close\", \"max\" or \"min\", not `%s`; the area is "
                "dropped\n",
                given));
  b->window_control_area = WindowAreaNone;
}

// A `_set` flag records that the op was present, even if its argument was unreadable and the
// default was stored. Flag ops without an argument mean true. Unknown words differ by op: `mode`
// falls to 2 and `mouse_button` to 0, `axis` clears vertical, but `with_follow_mode` keeps the
// earlier value. `frame_budget` takes milliseconds and stores seconds, so 16 becomes 0.016.
// `aria_level` is 3 when missing and is raised to 1 when lower. The overflow ops only turn flags
// on, so they add up across a node.
const CallReader kCallReaders[] = {
    {"id", READ(b->id = StringArg(op, 0))},
    {"accessibility_label", READ(b->accessibility_label = StringArg(op, 0))},
    {"aria_label", READ(b->accessibility_label = StringArg(op, 0))},
    {"href", READ(b->href = StringArg(op, 0))},
    {"role", READ(b->role = StringArg(op, 0))},
    {"tooltip", READ(b->tooltip = StringArg(op, 0))},
    {"key_context", READ(b->key_context = StringArg(op, 0))},
    {"disabled", READ(b->disabled = AsBool(op, 0, true))},
    {"selected", READ(b->selected = AsBool(op, 0, true))},
    {"checked", READ(b->checked = AsBool(op, 0, true))},
    {"pressed", READ(b->pressed = AsBool(op, 0, true))},
    {"indeterminate", READ(b->indeterminate = AsBool(op, 0, true))},
    {"open", READ(b->open = AsBool(op, 0, true); b->open_set = true)},
    {"default_open", READ(b->default_open = AsBool(op, 0, true))},
    {"overlay_closable", READ(b->overlay_closable = AsBool(op, 0, true))},
    {"controls_right", READ(b->controls_right = AsBool(op, 0, true))},
    {"start", READ(b->start = AsBool(op, 0, true))},
    {"panel_visible", READ(b->panel_visible = AsBool(op, 0, true); b->panel_visible_set = true)},
    {"aria_selected", READ(b->aria_selected = AsBool(op, 0, true); b->aria_selected_set = true)},
    {"keep_mounted", READ(b->keep_mounted = AsBool(op, 0, true))},
    {"selectable", READ(b->selectable = AsBool(op, 0, true); b->selectable_set = true)},
    {"scrollable", READ(b->scrollable = AsBool(op, 0, true); b->scrollable_set = true)},
    {"tab_stop", READ(b->tab_stop = AsBool(op, 0, true))},
    {"aria_active_descendant", READ((void)op; b->aria_active_descendant = true)},
    {"viewport_from_layout", READ((void)op; b->viewport_from_layout = true)},
    {"value", READ(b->value = (f32)NumberOr(op, 0, 0))},
    {"panel_size", READ(b->panel_size = (f32)NumberOr(op, 0, 0); b->panel_size_set = true)},
    {"size_range", READ(b->size_range_min = (f32)NumberOr(op, 0, 100); b->size_range_max = (f32)NumberOr(op, 1, 0);
                        b->size_range_set = true)},
    {"scroll_size", READ(b->scroll_width = (f32)NumberOr(op, 0, 0); b->scroll_height = (f32)NumberOr(op, 1, 0);
                         b->scroll_size_set = true)},
    {"frame_budget", READ(b->frame_budget = (f32)(NumberOr(op, 0, 0) / 1000))},
    {"row_count", READ(b->row_count = IntOf(NumberOr(op, 0, -1)))},
    {"column_count", READ(b->column_count = IntOf(NumberOr(op, 0, -1)))},
    {"tab_index", READ(b->tab_index = IntOf(NumberOr(op, 0, 0)))},
    {"set_position", READ(b->set_position = IntOf(NumberOr(op, 0, 0)); b->set_size = IntOf(NumberOr(op, 1, 0));
                          b->set_position_set = true)},
    {"with_item_to_measure_index", READ(b->measure_index = IntOf(NumberOr(op, 0, 0)); b->measure_index_set = true)},
    {"aria_level", READ(f64 level = NumberOr(op, 0, 3); b->aria_level = IntOf(level < 1 ? 1 : level))},
    {"open_delay", READ(b->open_delay_ms = IntOf(NumberOr(op, 0, 600)))},
    {"close_delay", READ(b->close_delay_ms = IntOf(NumberOr(op, 0, 300)))},
    {"track_focus", READ(b->focus_handle = HandleOr(op, 0))},
    {"content_focus_handle", READ(b->content_focus_handle = HandleOr(op, 0))},
    {"track_scroll", READ(b->scroll_handle = HandleOr(op, b->scroll_handle))},
    {"mode", READ(base::Str m = StringArg(op, 0); b->scrollbar_mode = base::StrEq(m, "always")  ? 0
                                                                      : base::StrEq(m, "hover") ? 1
                                                                                                : 2;
                  b->scrollbar_mode_set = true)},
    {"mouse_button", READ(base::Str m = StringArg(op, 0); b->mouse_button = base::StrEq(m, "right")    ? 1
                                                                            : base::StrEq(m, "middle") ? 2
                                                                                                       : 0)},
    {"with_follow_mode", READ(base::Str m = StringArg(op, 0); if (base::StrEq(m, "normal")) b->follow_mode = 1;
                              else if (base::StrEq(m, "tail")) b->follow_mode = 2)},
    {"axis", READ(b->vertical = base::StrEq(StringArg(op, 0), "vertical"))},
    {"anchor", READ(b->anchor = AnchorOf(StringArg(op, 0), &b->anchor_set))},
    {"window_control_area", WindowArea},
    {"overflow_scroll", READ((void)op; b->overflow_x = b->overflow_y = true)},
    {"overflow_x_scroll", READ((void)op; b->overflow_x = true)},
    {"overflow_y_scroll", READ((void)op; b->overflow_y = true)},
    {"overflow_scrollbar", READ((void)op; b->overflow_x = b->overflow_y = b->scrollbar = true)},
    {"overflow_x_scrollbar", READ((void)op; b->overflow_x = b->scrollbar = true)},
    {"overflow_y_scrollbar", READ((void)op; b->overflow_y = b->scrollbar = true)},
};

#undef READ

// Each row pairs an op name with a pointer to the member that receives its callback id, so
// ReadHandler can store them all with one assignment.
struct HandlerField {
  const char* name;
  u64 MaterialBehavior::*field;
  u8 mouse;  // 1 a mouse-down handler, 2 a mouse-up handler
};

// The mouse column raises the shared has_mouse_down or has_mouse_up flag, so a new button handler
// needs its 1 or 2 here as well as its field. `on_mouse_down_out` has 0 and does not count as a
// mouse-down handler.
const HandlerField kHandlerFields[] = {
    {"on_click", &MaterialBehavior::on_click, 0},
    {"on_change", &MaterialBehavior::on_change, 0},
    {"on_hover", &MaterialBehavior::on_hover, 0},
    {"on_mouse_move", &MaterialBehavior::on_mouse_move, 0},
    {"on_open_change", &MaterialBehavior::on_open_change, 0},
    {"on_confirm", &MaterialBehavior::on_confirm, 0},
    {"on_dismiss", &MaterialBehavior::on_dismiss, 0},
    {"on_step", &MaterialBehavior::on_step, 0},
    {"on_resize", &MaterialBehavior::on_resize, 0},
    {"on_item_click", &MaterialBehavior::on_item_click, 0},
    {"on_link_click", &MaterialBehavior::on_link_click, 0},
    {"on_item_secondary_click", &MaterialBehavior::on_item_secondary_click, 0},
    {"on_visible_range_change", &MaterialBehavior::on_visible_range_change, 0},
    {"token", &MaterialBehavior::token, 0},
    {"on_token_click", &MaterialBehavior::on_token_click, 0},
    {"on_token_hover", &MaterialBehavior::on_token_hover, 0},
    {"on_key_down", &MaterialBehavior::on_key_down, 0},
    {"on_key_up", &MaterialBehavior::on_key_up, 0},
    {"on_mouse_down_left", &MaterialBehavior::on_mouse_down_left, 1},
    {"on_mouse_down_right", &MaterialBehavior::on_mouse_down_right, 1},
    {"on_mouse_down_middle", &MaterialBehavior::on_mouse_down_middle, 1},
    {"on_mouse_up_left", &MaterialBehavior::on_mouse_up_left, 2},
    {"on_mouse_up_right", &MaterialBehavior::on_mouse_up_right, 2},
    {"on_mouse_up_middle", &MaterialBehavior::on_mouse_up_middle, 2},
    {"on_mouse_down_out", &MaterialBehavior::on_mouse_down_out, 0},
    {"on_scroll_wheel", &MaterialBehavior::on_scroll_wheel, 0},
    {"on_pinch", &MaterialBehavior::on_pinch, 0},
    {"tab_bar", &MaterialBehavior::tab_bar, 0},
    {"empty_group", &MaterialBehavior::empty_group, 0},
    {"drop_indicator", &MaterialBehavior::drop_indicator, 0},
    {"dock", &MaterialBehavior::dock, 0},
};

// Length first, then bytes.
bool NameIs(base::Str name, const char* candidate) {
  size_t n = std::strlen(candidate);
  // The length test comes first and stops the expression, so memcmp never reads past name, which
  // carries its own length and need not end in a zero byte.
  return (size_t)name.len == n && std::memcmp(name.s, candidate, n) == 0;
}

bool IsDockCommand(base::Str name) {
  for (const char* c : kDockCommandNames)
    if (NameIs(name, c)) return true;
  return false;
}

void ReadCall(const SpecOp& op, MaterialBehavior* b) {
  if (IsDockCommand(op.name)) {
    // The record keeps a pointer to the op itself, so the node's ops must outlive it. When the
    // list is full, a further command is dropped, and the return below still keeps it away from
    // the reader table.
    if (b->dock_command_count < kBehaviorDockCommandMax) b->dock_commands[b->dock_command_count++] = &op;
    return;
  }
  // The first matching row ends the scan, so a second row with the same name would have no effect.
  // A name without a row leaves the record unchanged.
  for (const CallReader& r : kCallReaders) {
    if (NameIs(op.name, r.name)) {
      r.read(op, b);
      return;
    }
  }
}

void ReadHandler(const SpecOp& op, MaterialBehavior* b) {
  for (const HandlerField& h : kHandlerFields) {
    if (!NameIs(op.name, h.name)) continue;
    // A later handler of the same name replaces the callback id. The mouse flags below are raised
    // whatever the id is, and nothing here lowers them again.
    b->*h.field = op.callback;
    if (h.mouse == 1) b->has_mouse_down = true;
    if (h.mouse == 2) b->has_mouse_up = true;
    return;
  }
}

}  // namespace

// The record is not reset here. Fields and both list counts continue from what the caller passes
// in, so reusing a record for another node without restoring its defaults would carry over flags
// and append to the old lists.
void ResolveBehavior(const SpecNode& node, MaterialBehavior* out) {
  if (!out) return;
  for (const SpecOp& op : node.ops) {
    switch (op.kind) {
      case SpecOpCall:
        ReadCall(op, out);
        break;
      case SpecOpHandler:
        ReadHandler(op, out);
        break;
      case SpecOpAction:
        // Actions are appended, not merged by name: the same action bound twice takes two entries,
        // in op order, and a ninth entry is dropped.
        if (out->action_count < kBehaviorActionMax) {
          out->actions[out->action_count++] = BehaviorAction{ShellActionOf(op.name), op.callback};
        }
        break;
      default:
        break;
    }
  }
}

bool AsBool(const SpecOp& op, int index, bool fallback) {
  // Only an absent argument gives the fallback. An explicit nil is present and falsy, so
  // `disabled` without arguments gives true, while `disabled` with nil gives false.
  if (!op.args || index < 0 || index >= op.arg_count) return fallback;
  return BridgedIsTruthy(op.args[index]);
}

u8 AnchorOf(base::Str name, bool* known) {
  for (int i = 0; i < kAnchorNameCount; i++) {
    if (name.len > 0 && NameIs(name, kAnchorNames[i])) {
      if (known) *known = true;
      return (u8)i;
    }
  }
  if (known) *known = false;
  return 0;
}

f32 ShellRemSize() {
  ScopeHostContext host = ScopeCurrentHost();
  // The size is copied out before Release, because the window is reached through host and must not
  // be read after it is let go.
  f32 rem = host.window ? host.window->remSize : 0;
  host.Release();
  // The comparison is also false for NaN, so a zero, negative or NaN size all give 16, and callers
  // can scale by the result without checking it.
  return rem > 0 ? rem : 16;
}

bool ApplyNullary(El* element, base::Str name) { return ApplyNullaryStyle(element, name, ShellRemSize()); }

}  // namespace vorn::shell
