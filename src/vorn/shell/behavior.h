#pragma once
// What a script element does beyond its looks: its behaviour ops folded into one flat record
// (identity, accessibility strings, state flags, scrolling and component settings, handler ids,
// key actions and dock commands) that every builder reads, and the motions that replace animated
// style values (opacity, width, height, left, top) by their running transitions or springs.
//
//   spec node ── ResolveBehavior ── MaterialBehavior ── builders
//   element styled ── ApplyMotions ── MotionValueWithStatus │ SpringValue ── style written back

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/bridged.h"

namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

namespace vorn::shell {
struct SpecNode;
struct SpecOp;
}  // namespace vorn::shell

namespace vorn {

constexpr int kBehaviorActionMax = 8;
constexpr int kBehaviorDockCommandMax = 8;

struct BehaviorAction {
  u32 action = 0;
  u64 handler = 0;
};

// The behaviour record of one spec node. Starts with the defaults below; strings are views into
// the spec arena, valid for the render that built them; handler fields hold script callback ids
// (0 none).
struct MaterialBehavior {
  base::Str id;
  base::Str accessibility_label;
  base::Str href;
  bool disabled = false;
  bool selected = false;
  bool checked = false;
  bool pressed = false;
  bool indeterminate = false;
  bool open = false;
  bool open_set = false;
  bool default_open = false;
  bool overlay_closable = true;
  bool controls_right = false;
  bool start = false;
  bool vertical = false;
  bool overflow_x = false;
  bool overflow_y = false;
  bool scrollbar = false;
  bool scrollbar_mode_set = false;
  u8 scrollbar_mode = 2;
  bool viewport_from_layout = false;
  f32 scroll_width = 0, scroll_height = 0;
  bool scroll_size_set = false;
  bool panel_visible = true;
  bool panel_visible_set = false;
  f32 panel_size = 0;
  bool panel_size_set = false;
  f32 size_range_min = 100, size_range_max = 0;
  bool size_range_set = false;
  i32 set_position = 0, set_size = 0;
  bool set_position_set = false;
  i32 measure_index = 0;
  bool measure_index_set = false;
  u8 follow_mode = 0;
  u8 anchor = 0;
  bool anchor_set = false;
  f32 frame_budget = 0;  // seconds
  u8 mouse_button = 0;
  i32 open_delay_ms = 600;
  i32 close_delay_ms = 300;
  u64 focus_handle = 0;
  u64 content_focus_handle = 0;
  base::Str role;
  bool aria_selected = false;
  bool aria_selected_set = false;
  bool aria_active_descendant = false;
  base::Str tooltip;
  i32 window_control_area = 0;
  f32 value = 0;
  i32 row_count = -1, column_count = -1;
  i32 tab_index = 0;
  bool tab_stop = true;
  u64 on_click = 0, on_change = 0, on_hover = 0, on_mouse_move = 0, on_open_change = 0, on_confirm = 0, on_dismiss = 0,
      on_step = 0, on_resize = 0, on_item_click = 0, on_link_click = 0, on_item_secondary_click = 0,
      on_visible_range_change = 0, token = 0, on_token_click = 0, on_token_hover = 0;
  u64 scroll_handle = 0;
  u64 on_key_down = 0, on_key_up = 0, on_mouse_down_left = 0, on_mouse_down_right = 0, on_mouse_down_middle = 0,
      on_mouse_up_left = 0, on_mouse_up_right = 0, on_mouse_up_middle = 0;
  bool has_mouse_down = false, has_mouse_up = false;
  u64 on_mouse_down_out = 0, on_scroll_wheel = 0, on_pinch = 0;
  base::Str key_context;
  BehaviorAction actions[kBehaviorActionMax];
  i32 action_count = 0;
  i32 aria_level = 0;
  bool keep_mounted = false;
  bool selectable = false, selectable_set = false;
  bool scrollable = false, scrollable_set = false;
  u64 tab_bar = 0, empty_group = 0, drop_indicator = 0, dock = 0;
  const shell::SpecOp* dock_commands[kBehaviorDockCommandMax] = {};
  i32 dock_command_count = 0;
};

}  // namespace vorn

namespace vorn::shell {

// The window-area codes of `window_control_area`.
enum WindowControlArea : i32 {
  WindowAreaNone = 0,
  WindowAreaMin = -1,
  WindowAreaMax = -2,
  WindowAreaClose = -3,
  WindowAreaDrag = -4,
};

constexpr int kAnchorNameCount = 8;
extern const char* const kAnchorNames[kAnchorNameCount];
constexpr int kDockCommandCount = 7;
extern const char* const kDockCommandNames[kDockCommandCount];

// Folds every behaviour op of the node, in op order, into out (which holds the defaults or what
// earlier ops left); later ops of a name overwrite earlier ones, the action and dock command lists
// append up to eight entries each.
void ResolveBehavior(const SpecNode& node, MaterialBehavior* out);
// Replaces the element's animated style values by their motion values; the styles are final.
void ApplyMotions(Ctx* ctx, const SpecNode& node, u32 index, const MaterialBehavior& behavior, El* element);
// The motion scope of a node: its `id`, the id or retained handle its kind was created with, or
// "vorn-shell-spec-%u" with its index; in the context's arena.
base::Str MotionScopeOf(Ctx* ctx, const SpecNode& node, u32 index, const MaterialBehavior& behavior);
// The kit's transition key of a scope and a property.
u32 MotionKeyOf(base::Str scope, base::Str property);

// Truthiness of an op argument; a missing one gives the fallback.
bool AsBool(const SpecOp& op, int index, bool fallback);
// The index of an anchor name (flag set), else 0 with the flag clear.
u8 AnchorOf(base::Str name, bool* known);
// The rem size of the innermost script call's window; 16 without one or for a value not above 0.
f32 ShellRemSize();
// A nullary style applied under ShellRemSize.
bool ApplyNullary(El* element, base::Str name);

}  // namespace vorn::shell
