// The materializer: every frame, each spec node of a render snapshot becomes one kit element, in
// a fixed order of steps (behaviour, construction, style ops, border colour, motions, state
// styles, behaviour fields, scrolling, handlers, dock commands, children). The spec tree is only
// read, so one snapshot can be materialized in any number of frames. Everything made here lives
// in the frame arena except heap copies of error messages.

#include "vorn/shell/materializer.h"

#include <cmath>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/dock_bind.h"
#include "vorn/headless_components/dock_state.h"
#include "vorn/headless_components/link.h"
#include "vorn/headless_components/pagination.h"
#include "vorn/headless_components/progress.h"
#include "vorn/headless_components/radio.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/headless_components/switch_toggle.h"
#include "vorn/headless_components/tab_list.h"
#include "vorn/headless_components/toolbar.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/fps_monitor.h"
#include "vorn/shell/kind_builders.h"
#include "vorn/shell/list_items.h"
#include "vorn/shell/material_cache.h"
#include "vorn/shell/material_path.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/stateful.h"
#include "vorn/shell/style_bridge.h"

namespace vorn {

// The error frame of the innermost ShellTryMaterialize in progress, null outside one.
// FailedComponent writes the first component failure into it.
MaterializeErrorFrame* gMaterializeErrorFrame = nullptr;
// The dock container whose chrome is being drawn; dock commands are checked against it, and an
// area of 0 means no chrome handler is running.
shell::ChromeFrame shell::gChromeFrame;

namespace {

using shell::SpecArena;
using shell::SpecNode;
using shell::SpecOp;

bool IsListKind(u8 kind) {
  return kind == shell::SpecVVirtualList || kind == shell::SpecHVirtualList || kind == shell::SpecList ||
         kind == shell::SpecUniformList;
}

base::Arena* FrameArena(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

// A NUL-terminated copy in the frame arena (the temp arena without one).
base::Str FrameCopy(Ctx* ctx, base::Str text) {
  return base::StrDup(FrameArena(ctx) ? FrameArena(ctx) : base::GetTempArena(), text);
}

base::Str SpecId(Ctx* ctx, u32 index) { return shell::SpecNodeId(FrameArena(ctx), index); }

void Log(base::Str line) { base::log(line); }

// Keeps the first error: a sink that already holds one, or a null sink, leaves the message
// unrecorded.
void SinkOnce(ShellError* error, base::Str message) {
  if (error && ShellErrorIsEmpty(*error)) ShellErrorSet(error, message);
}

// Binds a handler to the view being rendered. The one u64 argument is either a script callback id
// or the address of a record, and the chosen ScriptView function must expect that same form.
Listener ViewListener(Ctx* ctx, ListenerArgFn fn, u64 arg) {
  return ListenerWithArg(ctx ? ctx->self : kNoEntity, fn, arg);
}

// --- Step 5: style ops ---

void ApplyStyleOp(const SpecOp& op, El* el, f32 rem, ShellError* error) {
  if (op.kind == shell::SpecOpNullaryStyle) {
    if (!shell::ApplyNullaryStyle(el, op.name, rem)) SinkOnce(error, shell::UnknownElementMethodTemp(op.name));
  } else if (!shell::ApplyParamStyle(el, op, nullptr, rem)) {
    SinkOnce(error, base::fmt("invalid style call `%s`", op.name));
  }
}

// Applies the node's style ops in order, resolved ones without looking anything up; true when a
// border_color op was among them. Without a cache entry every op goes the long way.
bool ApplyStyleOps(const shell::MaterialNodeInfo* info, const SpecNode& node, El* el, ShellError* error) {
  if (info) {
    // A border_color op is itself a style op, so with no style ops the answer must be false.
    if (info->style_count == 0) return false;
    f32 rem = shell::ShellRemSize();  // the window's rem size, read once for the node
    for (int i = 0; i < info->style_count; i++) {
      const shell::MaterialOpStyle& s = info->styles[i];
      // The short way for a background argument can decline, and the op then takes the long way,
      // which also reports a bad value.
      if (s.style.how == shell::ResolvedBgArgument) {
        if (!shell::ApplyBgArgument(el, *s.op)) ApplyStyleOp(*s.op, el, rem, error);
      } else if (s.style.how != shell::ResolvedSlow) {
        shell::ApplyResolvedStyle(el, s.style, rem);
      } else {
        ApplyStyleOp(*s.op, el, rem, error);
      }
    }
    return (info->flags & shell::MaterialBorderColor) != 0;
  }
  bool border_color = false;
  f32 rem = 0;
  for (const SpecOp& op : node.ops) {
    if (op.kind != shell::SpecOpNullaryStyle && op.kind != shell::SpecOpStyle) continue;
    // Read at the first style op, so a node without styles does not ask for the rem size.
    if (rem == 0) rem = shell::ShellRemSize();
    if (op.kind == shell::SpecOpStyle && base::StrEq(op.name, "border_color")) border_color = true;
    ApplyStyleOp(op, el, rem, error);
  }
  return border_color;
}

// --- Step 10: behaviour fields ---

void ApplyBehaviorFields(ShellRuntime* runtime, const MaterialBehavior& b, El* el) {
  if (b.id.len > 0) el->Id(b.id);
  if (b.accessibility_label.len > 0) el->AriaLabel(b.accessibility_label);
  if (b.role.len > 0) {
    // An unknown role name maps to 0 and leaves the role the builder gave.
    if (u8 role = shell::AccessibilityRoleFromName(b.role)) el->Role(role);
  }
  if (b.aria_selected_set) el->AriaSelected(b.aria_selected);
  if (b.aria_active_descendant) el->AriaActiveDescendant(true);
  if (b.set_position_set) {
    el->AriaPositionInSet(b.set_position);
    el->AriaSizeOfSet(b.set_size);
  }
  if (b.focus_handle != 0) {
    // A handle with no retained focus behind it is passed over, leaving the element's focus id
    // alone.
    if (i32 focus = shell::RetainedFocus(runtime, b.focus_handle)) el->FocusId(focus);
  }
  if (b.tooltip.len > 0) el->Tip(b.tooltip);
  if (b.window_control_area != 0) el->Click(b.window_control_area);
  // Tab index and tab stop are written without a check, so they replace the 0 and true that
  // ConstructControl passes to Radio and Toggle.
  el->TabIndex(b.tab_index);
  el->TabStop(b.tab_stop);
}

// --- Step 11: scrolling ---

void ApplyScrolling(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, u8 kind, u32 index,
                    const MaterialBehavior& b, El* el) {
  bool scrollbar_kind = kind == shell::SpecScrollbar;
  if (!b.overflow_x && !b.overflow_y && !scrollbar_kind) return;
  // The behaviour's id is preferred, then the component's, then one derived from the node's index.
  // The identity keys the saved offset, so a changed id starts from a different saved position.
  base::Str identity = b.id.len > 0 ? b.id : node.component.id;
  if (identity.len <= 0 && runtime && ctx && ctx->window && !scrollbar_kind) identity = SpecId(ctx, index);
  ShellScrollPosition* saved = nullptr;
  if (ctx && ctx->window && !scrollbar_kind)
    saved = KeyedState<ShellScrollPosition>(ctx, shell::ShellScrollKey(identity));
  bool x = b.overflow_x || scrollbar_kind, y = b.overflow_y || scrollbar_kind;
  // Until a position has been saved the offset is 0.
  if (x) el->ScrollX(saved && saved->saved ? saved->x : 0);
  if (y) el->ScrollY(saved && saved->saved ? saved->y : 0);
  // The listener receives the address of the same state that was read above, which is how a scroll
  // reaches the next frame's offset.
  if (saved) el->OnScroll(ViewListener(ctx, ScriptView::OnScrollPosition, reinterpret_cast<u64>(saved)));
  if (b.scrollbar) {
    // Fills the parent only where neither a fixed size nor a fraction is set, so a size from the
    // style ops is kept; this depends on styles having been applied already.
    if (el->style.w == kSizeAuto && el->style.wFrac == 0) el->style.w = kSizeFull;
    if (el->style.h == kSizeAuto && el->style.hFrac == 0) el->style.h = kSizeFull;
  }
  if (identity.len > 0) {
    // The identity is hashed to 30 bits so that it fits a positive int. Hashes 0 and 1 both become
    // 1, which keeps the id from being zero.
    u32 k = base::Fnv1a32(base::kFnv32Offset, identity.s, (size_t)identity.len) & 0x3fffffffu;
    el->ScrollId(k < 2 ? 1 : (int)k);
  }
  // Content that overflows without asking for a scrollbar still scrolls, but its bars are hidden
  // on the axes in use.
  if (!scrollbar_kind && !b.scrollbar) {
    if (x) el->HideScrollbarX();
    if (y) el->HideScrollbarY();
  }
  if (b.scrollbar_mode_set) el->ScrollMode(b.scrollbar_mode);
}

// --- Step 12: handlers ---

// The kit follows the pointer from element to element by click id: an element without one takes
// it from its id path, its own id or else its node's.
void FollowedByPointer(Ctx* ctx, u32 index, El* el) {
  // An element that already has a click id, or is set to take one from its path, keeps it.
  if (el->clickId == 0 && !(el->elFlags & ElClickFromPath)) el->PathClick(el->id.len > 0 ? el->id : SpecId(ctx, index));
}

void ApplyHandlers(Ctx* ctx, u8 kind, u32 index, const MaterialBehavior& b, El* el) {
  // These three kinds received their click listener from the builder in ConstructControl, so it is
  // not attached a second time. A disabled element of another kind gets no click handler.
  bool builder_click = kind == shell::SpecButton || kind == shell::SpecLink || kind == shell::SpecTab;
  if (b.on_click && !b.disabled && !builder_click) el->OnClick(ViewListener(ctx, ScriptView::OnClick, b.on_click));
  // A hover or press style shows on the element the pointer is over or presses, which it finds
  // by click id.
  const ElStyleStates* states = el->StyleStates();
  // The masks are filled by ApplyStateStyles, so the state styles must be applied before the
  // handlers.
  if (states && (states->masks[SlotHover] || states->masks[SlotActive])) FollowedByPointer(ctx, index, el);
  if (b.on_hover) {
    FollowedByPointer(ctx, index, el);
    el->OnHover(ViewListener(ctx, ScriptView::OnHover, b.on_hover));
  }
  if (b.on_mouse_move) el->OnMouseMove(ViewListener(ctx, ScriptView::OnMouseMove, b.on_mouse_move));
  if (b.key_context.len > 0) el->KeyContext(b.key_context);
  // Key down and key up go to the same ScriptView function, told apart by the callback id.
  if (b.on_key_down) el->OnKeyDown(ViewListener(ctx, ScriptView::OnScriptKey, b.on_key_down));
  if (b.on_key_up) el->OnKeyUp(ViewListener(ctx, ScriptView::OnScriptKey, b.on_key_up));
  base::Arena* memory = FrameArena(ctx);
  // One listener serves three buttons, so their ids travel together in a frame-arena record and
  // the listener argument is its address. The same is done for mouse up below.
  if (b.has_mouse_down && memory) {
    if (auto* ids = base::ArenaNew<ShellMouseIds>(memory)) {
      *ids = ShellMouseIds{b.on_mouse_down_left, b.on_mouse_down_right, b.on_mouse_down_middle};
      el->OnMouseDown(ViewListener(ctx, ScriptView::OnScriptMouseDown, reinterpret_cast<u64>(ids)));
    }
  }
  if (b.has_mouse_up && memory) {
    if (auto* ids = base::ArenaNew<ShellMouseIds>(memory)) {
      *ids = ShellMouseIds{b.on_mouse_up_left, b.on_mouse_up_right, b.on_mouse_up_middle};
      el->OnMouseUp(ViewListener(ctx, ScriptView::OnScriptMouseUp, reinterpret_cast<u64>(ids)));
    }
  }
  if (b.on_mouse_down_out) {
    el->OnMouseDownOut(ViewListener(ctx, ScriptView::OnScriptMouseDownOut, b.on_mouse_down_out));
  }
  if (b.on_scroll_wheel) el->OnScrollWheel(ViewListener(ctx, ScriptView::OnScriptScrollWheel, b.on_scroll_wheel));
  if (b.on_pinch && memory) {
    // The pinch handler needs the element as well as the callback id, so both go into a record.
    if (auto* record = base::ArenaNew<ShellPinchRecord>(memory)) {
      *record = ShellPinchRecord{b.on_pinch, el};
      el->OnPinch(ViewListener(ctx, ScriptView::OnScriptPinch, reinterpret_cast<u64>(record)));
    }
  }
  for (int i = 0; i < b.action_count; i++) {
    // An action id of 0 stands for no action and is passed over.
    if (b.actions[i].action == 0) continue;
    el->OnAction(b.actions[i].action, ViewListener(ctx, ScriptView::OnScriptAction, b.actions[i].handler));
  }
}

// --- Step 13: dock commands ---

// The number a command's argument carries, converted toward zero; -1 for anything else.
i32 CommandIndex(const SpecOp& op, int at) {
  if (!op.args || at >= op.arg_count || op.args[at].kind != shell::BridgedNumber) return -1;
  f64 v = op.args[at].number;
  if (!std::isfinite(v)) return -1;
  // Values beyond the i32 range are clamped first, since converting an out-of-range floating value
  // to an integer is undefined in C++.
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return (i32)-2147483647 - 1;
  return (i32)v;
}

DockPlacement PlacementNamed(const SpecOp& op) {
  // The position in this list is cast to DockPlacement, so the order must match that enum. An
  // unknown or missing name gives the centre.
  static constexpr const char* kNames[] = {"center", "left", "bottom", "right"};
  if (!op.args || op.arg_count < 2 || op.args[1].kind != shell::BridgedString) return DockCenter;
  for (int i = 0; i < 4; i++)
    if (base::StrEq(op.args[1].string, kNames[i])) return (DockPlacement)i;
  return DockCenter;
}

// Binds one recorded dock command to the element. Argument 0 is the area, argument 1 a toggle's
// placement, and argument 2 a tab index or, for close_panel, a panel id. A command for another
// area or without its container is logged and dropped.
void RunDockCommand(Ctx* ctx, const SpecOp& op, El* el) {
  const shell::ChromeFrame& frame = shell::gChromeFrame;
  base::Str name = op.name;
  bool same_area =
      op.args && op.arg_count > 0 && op.args[0].kind == shell::BridgedNumber && op.args[0].number == (f64)frame.area;
  if (!same_area) {
    Log(base::fmt("shell: `%s` names a dock area other than the one being drawn; the command is dropped\n", name));
    return;
  }
  bool toggle = base::StrEq(op.name, "toggle_dock"), resize = base::StrEq(op.name, "resize_dock");
  // Resizing needs the dock and toggling accepts a tab group or a dock; every other command needs
  // a tab group, which the branches below then use without a null check.
  bool ready = resize ? frame.dock != nullptr : toggle ? (frame.group || frame.dock) : frame.group != nullptr;
  if (!ready) {
    Log(base::fmt("shell: `%s` did not name a container in the dock area being drawn; the command is dropped\n", name));
    return;
  }
  i32 index = CommandIndex(op, 2);
  const DockTabGroup* g = frame.group;
  if (base::StrEq(op.name, "select_tab")) {
    if (index >= 0) DockBindTab(g, index, el);
  } else if (base::StrEq(op.name, "close_panel")) {
    DockState* s = ctx ? EntityGet(ctx->app, g->state) : nullptr;
    if (!s || !DockNodeValid(s, g->node)) return;
    // A panel id is matched as the number the script passed.
    f64 id = op.args && op.arg_count > 2 && op.args[2].kind == shell::BridgedNumber ? op.args[2].number : -1;
    // A group's panels are positions in the state's panel list, and DockBindClose wants the place
    // within the group. With panels {4, 7} and the id of panel 7 passed, the tab closed is 1.
    const base::Vec<int>& tabs = s->nodes[g->node].panels;
    for (int t = 0; t < tabs.len; t++) {
      int p = tabs[t];
      if (p >= 0 && p < s->panels.len && id >= 0 && (f64)s->panels[p].id == id) {
        DockBindClose(g, t, el);
        return;
      }
    }
  } else if (base::StrEq(op.name, "toggle_zoom")) {
    DockState* s = ctx ? EntityGet(ctx->app, g->state) : nullptr;
    // Goes from the active tab to the panel behind it, because DockBindZoom is given the panel's
    // position, not the tab's. An absent state or invalid node gives -1 and binds nothing.
    int tab = s && DockNodeValid(s, g->node) ? DockActiveIx(s, g->node) : -1;
    if (tab >= 0 && tab < s->nodes[g->node].panels.len) DockBindZoom(g, s->nodes[g->node].panels[tab], el);
  } else if (base::StrEq(op.name, "drag_tab")) {
    DockBindTitleDrag(g, index, el);
  } else if (base::StrEq(op.name, "drop_tab")) {
    // With an index the element stands for that tab; without one, or with a negative one, it
    // stands for the rest of the tab strip.
    if (index >= 0) {
      DockBindTab(g, index, el);
    } else {
      DockBindTabRest(g, el);
    }
  } else if (toggle) {
    DockTabGroup from_dock;
    // A toggle drawn outside a tab group has no group to pass, so one is made from the dock's own
    // fields with -1 as its node.
    if (!g) {
      from_dock = DockTabGroup{frame.dock->ctx, frame.dock->state, frame.dock->areaId, -1, false};
      g = &from_dock;
    }
    DockBindToggle(g, PlacementNamed(op), el);
  } else if (resize) {
    DockBindResizeStrip(frame.dock, el);
  }
}

void ApplyDockCommands(Ctx* ctx, const MaterialBehavior& b, El* el) {
  if (b.dock_command_count <= 0) return;
  // The area number identifies the chrome being drawn, so at 0 there is nothing to bind to and the
  // whole list is dropped with a single log line.
  if (shell::gChromeFrame.area == 0) {
    Log(base::Str("shell: a dock command was used outside a dock's chrome handler; the command is dropped\n"));
    return;
  }
  for (int i = 0; i < b.dock_command_count; i++) {
    if (b.dock_commands[i]) RunDockCommand(ctx, *b.dock_commands[i], el);
  }
}

// --- Step 3: construction ---

Listener ClickListener(Ctx* ctx, const MaterialBehavior& b) {
  // Whether the control is disabled is not looked at here; the builders are told that separately.
  return b.on_click ? ViewListener(ctx, ScriptView::OnClick, b.on_click) : Listener{};
}

// The change listener of the two-state controls: empty without `on_change`; the handler hears the
// value a press gives the control (the handler id also doubles as the element's click id while it
// fits one).
Listener ChangeListener(Ctx* ctx, const MaterialBehavior& b, bool pressed_value) {
  return b.on_change ? shell::BoolListener(ctx, b.on_change, pressed_value) : Listener{};
}

El* WithChangeClick(El* el, const MaterialBehavior& b) {
  // A handler id outside 1 to 2147483647 would not survive the conversion to int, so the element
  // then keeps the click id it was built with.
  if (el && b.on_change >= 1 && b.on_change <= 2147483647ull) el->Click((int)b.on_change);
  return el;
}

El* ConstructButton(Ctx* ctx, const SpecNode& node, const MaterialBehavior& b) {
  return Button::New(ctx, node.component.id, b.disabled, ClickListener(ctx, b), true, nullptr, b.selected);
}

El* ConstructLink(Ctx* ctx, const SpecNode& node, const MaterialBehavior& b) {
  El* el = Link::New(ctx, node.component.id, b.disabled, ClickListener(ctx, b), nullptr);
  // The script's click listener went to the builder; opening the address is attached afterwards,
  // and only for an enabled link with a callback that could be made.
  if (el && b.href.len > 0 && !b.disabled) {
    base::Func0 open = shell::OpenUrlCallback(ctx, b.href);
    if (open.IsSet()) el->OnClick(open);
  }
  return el;
}

El* ConstructCheckbox(Ctx* ctx, const SpecNode& node, const MaterialBehavior& b) {
  // Indeterminate wins over checked. The handler hears true when an unchecked or indeterminate box
  // is pressed and false when a checked one is, so a press on an indeterminate box settles it as
  // checked.
  CheckboxState state = b.indeterminate ? CheckboxIndeterminate : b.checked ? CheckboxChecked : CheckboxUnchecked;
  return WithChangeClick(
      Checkbox::New(ctx, node.component.id, state, b.disabled, ChangeListener(ctx, b, !b.checked || b.indeterminate),
                    nullptr, nullptr, b.accessibility_label, b.tab_index, b.tab_stop, FocusHandle{}, RoleCheckBox),
      b);
}

// The kinds a kit builder makes from the behaviour alone; null for every other kind.
El* ConstructControl(Ctx* ctx, const SpecNode& node, const MaterialBehavior& b) {
  const shell::Component& c = node.component;
  u8 axis = b.vertical ? 1 : 0;
  switch (c.kind) {
    case shell::SpecButton:
      return ConstructButton(ctx, node, b);
    case shell::SpecLink:
      return ConstructLink(ctx, node, b);
    case shell::SpecCheckbox:
      return ConstructCheckbox(ctx, node, b);
    case shell::SpecSwitch:
      return WithChangeClick(Switch::New(ctx, c.id, b.checked, b.disabled, ChangeListener(ctx, b, !b.checked), nullptr,
                                         nullptr, b.accessibility_label, b.tab_index, b.tab_stop, FocusHandle{}),
                             b);
    // A press on a radio reports true whatever its current state, since pressing it selects it;
    // the switch above and the toggle below report the opposite of their current value.
    case shell::SpecRadio:
      return WithChangeClick(Radio::New(ctx, c.id, b.checked, b.disabled, ChangeListener(ctx, b, true), nullptr,
                                        nullptr, 0, true, FocusHandle{}),
                             b);
    case shell::SpecToggle:
      return WithChangeClick(Toggle::New(ctx, c.id, b.pressed, b.disabled, ChangeListener(ctx, b, !b.pressed), nullptr,
                                         nullptr, 0, true, FocusHandle{}),
                             b);
    case shell::SpecScrollbar:
      return Scrollbar::New(ctx);
    case shell::SpecAccordion:
      return Accordion::New(ctx, c.id);
    case shell::SpecPagination:
      return Pagination::New(ctx, c.id);
    case shell::SpecTabs:
      return Tabs::New(ctx, c.id, 0);
    case shell::SpecTab:
      return Tab::New(ctx, c.id, b.disabled, ClickListener(ctx, b), b.selected, b.accessibility_label, 0, 0, nullptr,
                      nullptr);
    case shell::SpecProgress:
      return Progress::New(ctx, c.id, b.value, b.indeterminate, b.accessibility_label);
    case shell::SpecProgressTrack:
      return ProgressTrack::New(ctx);
    case shell::SpecProgressIndicator:
      return ProgressIndicator::New(ctx);
    case shell::SpecRadioGroup:
      return RadioGroup::New(ctx, c.id, axis);
    case shell::SpecToggleGroup:
      return ToggleGroup::New(ctx, c.id, axis);
    case shell::SpecTable:
      return Table::New(ctx, c.id, b.row_count, b.column_count, b.accessibility_label);
    case shell::SpecTableHeader:
      return TableHeader::New(ctx, c.id);
    case shell::SpecTableBody:
      return TableBody::New(ctx, c.id);
    case shell::SpecTableCaption:
      return TableCaption::New(ctx, c.id);
    case shell::SpecTableRow:
      return TableRow::New(ctx, c.id, c.index);
    case shell::SpecTableHead:
      return TableHead::New(ctx, c.id, c.index);
    case shell::SpecTableCell:
      return TableCell::New(ctx, c.id, c.index);
    // Null tells Construct to try the compound builders and then its own list of kinds.
    default:
      return nullptr;
  }
}

// Logs the line once per node and draws an empty container.
El* MisplacedPart(Ctx* ctx, const SpecNode& node) {
  Log(
      base::fmt("shell: an %s belongs in an Avatar's slot \xE2\x80\x94 `Avatar.new().image(...)` or `.fallback(...)`; "
                "used as an ordinary child it draws nothing\n",
                shell::ComponentName(node.component)));
  return Div(FrameArena(ctx));
}

// Tries the plain controls, then the compound kinds, then the remaining kinds below.
// *children_done becomes true when the children are already dealt with, so the caller does not add
// them again.
El* Construct(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index, const SpecNode& node,
              const MaterialBehavior& b, bool* children_done, ShellError* error) {
  base::Arena* memory = FrameArena(ctx);
  const shell::Component& c = node.component;
  if (El* control = ConstructControl(ctx, node, b)) return control;
  if (El* compound = shell::ConstructCompound(ctx, runtime, arena, index, node, b, children_done, error))
    return compound;
  switch (c.kind) {
    case shell::SpecHFlex:
      return Div(memory)->FlexRow()->ItemsCenter();
    case shell::SpecVFlex:
      return Div(memory)->FlexCol();
    case shell::SpecText:
      return TextEl(memory, c.id)->Wrap();
    case shell::SpecSvg: {
      El* el = IconEl(memory, IconNone);
      // The icon's path is kept in the element's cold part, which has to be created before it can
      // be set.
      if (ElCold* cold = el ? el->EnsureCold() : nullptr) cold->iconPath = c.id;
      return el;
    }
    case shell::SpecAvatarImage:
    case shell::SpecAvatarFallback:
      *children_done = true;
      return MisplacedPart(ctx, node);
    case shell::SpecImage:
      return ImageEl(memory, c.id, base::Str());
    case shell::SpecResizablePanel:
      return Div(memory)->Flex1();
    case shell::SpecFpsMonitor: {
      // An in-tree monitor is the window's one monitor, pinned at the top right.
      El* hud = FpsMonitorEl(ctx, FpsHudOptions{FpsTopRight, b.frame_budget});
      // The monitor builder may return nothing; an empty box then takes its place.
      return hud ? hud : Div(memory);
    }
    case shell::SpecPathFill:
    case shell::SpecPathStroke:
      *children_done = true;  // a path draws itself and holds nothing
      return shell::MaterialPathElement(ctx, &node);
    case shell::SpecVVirtualList:
    case shell::SpecHVirtualList:
    case shell::SpecList:
    case shell::SpecUniformList:
      return shell::MaterializeList(ctx, runtime, node, index, b);
    default:
      return Div(memory);
  }
}

// --- Registered components ---

El* FailedComponent(Ctx* ctx, ShellRuntime* runtime, const char* name, base::Str failure) {
  base::Str message = failure.len > 0 ? failure : base::Str("no element");
  Log(base::fmt("shell: failed to materialize `%s`: %s\n", name, message));
  if (runtime) runtime->NoteComponentFailure(message);
  if (gMaterializeErrorFrame && ShellErrorIsEmpty(gMaterializeErrorFrame->message)) {
    ShellErrorSet(&gMaterializeErrorFrame->message, base::fmt("failed to materialize `%s`: %s", name, message));
  }
  El* box = Div(FrameArena(ctx));
  if (box) box->Child(TextEl(FrameArena(ctx), base::fmt("Failed to render %s", name)));
  return box;
}

// Marks every slot fill that a later fill of the same name repeats, so the binding sees the last.
u8* SlotFlags(Ctx* ctx, const SpecNode& node) {
  if (node.ops.Size() <= 0 || !FrameArena(ctx)) return nullptr;
  u8* flags = static_cast<u8*>(base::Alloc(FrameArena(ctx), node.ops.Size()));
  if (!flags) return nullptr;
  std::memset(flags, 0, (size_t)node.ops.Size());
  for (int i = 0; i < node.ops.Size(); i++) {
    if (NodeOp(node, i).kind != shell::SpecOpSlot) continue;
    for (int j = i + 1; j < node.ops.Size(); j++) {
      if (NodeOp(node, j).kind == shell::SpecOpSlot && base::StrEqRest(NodeOp(node, j).name, NodeOp(node, i).name) &&
          NodeOp(node, j).name.len == NodeOp(node, i).name.len) {
        flags[i] = 1;
        break;
      }
    }
  }
  return flags;
}

// Runs a registered component's binding and returns its element. The binding is responsible for
// style and children; whatever it leaves over is only logged afterwards, and the element is used
// all the same.
El* MaterializeRegistered(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index, const SpecNode& node,
                          const MaterialBehavior& b, ShellError* error) {
  const shell::Component& c = node.component;
  const char* name = shell::ComponentName(c);
  // The component's index is its id in the registry. Without a registry, a descriptor or a
  // materialize function, a box naming the component is drawn instead.
  const shell::ComponentDescriptor* d =
      runtime && runtime->registry ? runtime->registry->Descriptor((u32)c.index) : nullptr;
  if (!d || !d->materialize) {
    Log(base::fmt("shell: registered component `%s` has an unknown registry id %u\n", name, (u32)c.index));
    El* box = Div(FrameArena(ctx));
    if (box) box->Child(TextEl(FrameArena(ctx), base::fmt("Unknown component: %s", name)));
    return box;
  }
  shell::MaterializeRequest request;
  request.ctx = ctx;
  request.runtime = runtime;
  request.arena = arena;
  request.node = &node;
  request.index = index;
  request.descriptor = d;
  request.payload = c.payload;
  // The script's id is copied into the frame arena; a node without one gets an id made from its
  // index, so the binding has an identity to work with either way.
  request.element_id = b.id.len > 0 ? FrameCopy(ctx, b.id) : SpecId(ctx, index);
  request.disabled = b.disabled;
  request.selected = b.selected;
  request.click = b.on_click;
  request.error = error;
  // One pass over the ops tells whether the checks after the binding have anything to look at:
  // most controls fill no slot, and many have no style.
  bool has_style = false, has_slot = false;
  for (const SpecOp& op : node.ops) {
    has_style = has_style || op.kind == shell::SpecOpNullaryStyle || op.kind == shell::SpecOpStyle;
    has_slot = has_slot || op.kind == shell::SpecOpSlot;
  }
  // Without a slot fill the request makes its own flags when asked.
  request.slot_flags = has_slot ? SlotFlags(ctx, node) : nullptr;
  El* el = d->materialize(&request);
  // A null element is the sign of failure; the request's first recorded message explains it, or a
  // general text when none was recorded.
  if (!el) return FailedComponent(ctx, runtime, d->name, base::Str(request.failure, request.failure_len));
  if (has_style && !request.style_consumed) {
    Log(base::fmt("shell: %s did not consume its style; call MaterializeRequest::Finish or ApplyStyle\n", d->name));
  }
  if (i32 left = request.ChildrenLen())
    Log(base::fmt("shell: %s did not consume %d child element(s)\n", d->name, left));
  for (int i = 0; has_slot && i < node.ops.Size(); i++) {
    // Flagged fills were either taken by the binding or replaced by a later fill of the same name,
    // so neither kind is reported as lacking a slot.
    if (NodeOp(node, i).kind != shell::SpecOpSlot || (request.slot_flags && request.slot_flags[i])) continue;
    Log(base::fmt("shell: %s has no `%s` slot, so the element given to it is not rendered at all\n", d->name,
                  NodeOp(node, i).name));
  }
  return el;
}

}  // namespace

namespace shell {

// A listener carries one u64, so the callback id and the value go into a frame-arena record whose
// address is passed. Without memory the listener is empty and the control reports nothing.
Listener BoolListener(Ctx* ctx, u64 callback, bool value) {
  base::Arena* memory = FrameArena(ctx);
  auto* binding = memory ? base::ArenaNew<ShellBoolBinding>(memory) : nullptr;
  if (!binding) return Listener{};
  *binding = ShellBoolBinding{callback, value};
  return ViewListener(ctx, ScriptView::OnBoundBool, reinterpret_cast<u64>(binding));
}

}  // namespace shell

namespace {

// What a node without behaviour ops folds to.
const MaterialBehavior kNoBehavior{};

// Used when a node has no cache entry: claiming every flag makes the motion and state steps read
// the ops themselves instead of being skipped.
constexpr u8 kReadEveryOp = shell::MaterialHasBehavior | shell::MaterialHasMotion | shell::MaterialHasStates;

// The plain boxes and texts from the cache entry alone; null for every other kind.
El* ConstructPlain(base::Arena* memory, const shell::MaterialNodeInfo& info) {
  switch (info.kind) {
    case shell::SpecDiv:
      return Div(memory);
    case shell::SpecHFlex:
      return Div(memory)->FlexRow()->ItemsCenter();
    case shell::SpecVFlex:
      return Div(memory)->FlexCol();
    case shell::SpecText:
      return TextEl(memory, info.id)->Wrap();
    default:
      return nullptr;
  }
}

// Builds one live node and its subtree. The caller has checked the index and resolved the
// behaviour; the steps below depend on their order, since later ones read or override what earlier
// ones set on the element.
El* MaterializeWith(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index,
                    const shell::MaterialNodeInfo* info, const MaterialBehavior& b, ShellError* error) {
  base::Arena* memory = FrameArena(ctx);
  // Plain boxes and texts are read from their cache entry only; the spec node is read when a step
  // needs more of it.
  const SpecNode& node = *arena->nodes[(int)index];
  // Kind and flags are copied out of the entry here, so they remain usable after construction has
  // made the entry invalid.
  u8 kind = info ? info->kind : node.component.kind;
  u8 flags = info ? info->flags : kReadEveryOp;
  u32 revision = arena->revision;
  bool children_done = false;
  // A registered component leaves before the shared steps: its binding applies the style and takes
  // the children through the request, and handlers and scrolling are not added here.
  if (kind == shell::SpecRegistered) return MaterializeRegistered(ctx, runtime, arena, index, node, b, error);
  El* el = info && memory ? ConstructPlain(memory, *info) : nullptr;
  if (!el) el = Construct(ctx, runtime, arena, index, node, b, &children_done, error);
  // A builder that returned nothing is replaced by an empty box, so the node's styles, handlers
  // and children still have an element to go on.
  if (!el) el = Div(memory);
  if (!el) return nullptr;
  // A construction that builds spec nodes starts the cache over: the entry is asked for again.
  if (!info || arena->revision != revision) info = shell::MaterialInfoOf(*arena, index);
  if (kind == shell::SpecSliderIndicator) shell::AddSliderRange(ctx, runtime, *arena, node, b.vertical, el, error);
  bool border_color = ApplyStyleOps(info, node, el, error);
  // Clears the border colour of plain boxes whose script did not set one. It has to follow the
  // style ops, because their result tells whether border_color was among them.
  if ((kind == shell::SpecDiv || kind == shell::SpecHFlex || kind == shell::SpecVFlex) && !border_color)
    el->style.borderColor = Rgba{};
  if (flags & shell::MaterialHasMotion) shell::ApplyMotions(ctx, node, index, b, el);
  // Placed after the style ops and motions, so the position worked out from the slider's value is
  // not overwritten by them.
  if (kind == shell::SpecSliderThumb) shell::PlaceSliderThumb(ctx, runtime, node, b.vertical, b.start, el);
  if (flags & shell::MaterialHasStates) {
    // Without an entry null is passed, and ApplyStateStyles has no prepared styles to use.
    const ShellStateStyles* states = info ? shell::MaterialStateStylesOf(ctx, *arena, index) : nullptr;
    shell::ApplyStateStyles(ctx, *arena, node, el, error, states);
  }
  ApplyBehaviorFields(runtime, b, el);
  ApplyScrolling(ctx, runtime, node, kind, index, b, el);
  ApplyHandlers(ctx, kind, index, b, el);
  ApplyDockCommands(ctx, b, el);
  if (IsListKind(kind)) {
    if (node.children.Size() > 0) {
      Log(base::fmt("shell: children are dropped on a %s: its contents are whatever the item renderer returns\n",
                    shell::ComponentName(node.component)));
    }
    return el;
  }
  if (children_done) return el;
  // Without a cache entry the child list is read from the spec node itself.
  if (!info) {
    for (u32 child_index : node.children) {
      if (El* child = MaterializeNode(ctx, runtime, arena, child_index, error)) el->Child(child);
    }
    return el;
  }
  // A child that builds spec nodes starts the cache over; the node's own list is read from then on.
  const u32* children = info->children;
  revision = arena->revision;
  for (int i = 0; i < info->child_count; i++) {
    u32 child_index = arena->revision == revision ? children[i] : shell::NodeChild(node, i);
    if (El* child = MaterializeNode(ctx, runtime, arena, child_index, error)) el->Child(child);
  }
  return el;
}

}  // namespace

El* MaterializeNode(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index, ShellError* error) {
  // An index that is not live still gives an empty box when there is a context, so a stale child
  // does not stop the rest of the tree.
  if (!arena || !arena->IsLive(index)) return ctx ? Div(FrameArena(ctx)) : nullptr;
  const shell::MaterialNodeInfo* info = shell::MaterialInfoOf(*arena, index);
  // Most of the saving for plain nodes is here: without call, handler or action ops the shared
  // empty behaviour serves and the ops are not folded.
  if (info && !(info->flags & shell::MaterialHasBehavior)) {
    return MaterializeWith(ctx, runtime, arena, index, info, kNoBehavior, error);
  }
  MaterialBehavior b;
  shell::ResolveBehavior(*arena->nodes[(int)index], &b);
  return MaterializeWith(ctx, runtime, arena, index, info, b, error);
}

// The entry point for building a single node, used for the snapshot's root and by
// MaterializeRequest for children, slots and element arguments. Without a context nothing can be
// allocated, so the result is null.
El* ShellMaterializeSpec(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index, ShellError* error) {
  if (!ctx) return nullptr;
  if (!arena) return Div(ctx->arena);
  return MaterializeNode(ctx, runtime, arena, index, error);
}

// Applies the style ops and motions of a registered node to an element its binding built. State
// styles, behaviour fields and handlers are not part of this.
void ShellApplyNodeStyle(Ctx* ctx, const SpecArena* arena, u32 index, El* element, ShellError* error) {
  if (!arena || !element || !arena->IsLive(index)) return;
  const SpecNode& node = *arena->nodes[(int)index];
  const shell::MaterialNodeInfo* info = shell::MaterialInfoOf(*arena, index);
  ApplyStyleOps(info, node, element, error);
  // The behaviour is read only for the motions it times; most nodes have none.
  if (info && !(info->flags & shell::MaterialHasMotion)) return;
  MaterialBehavior b;
  shell::ResolveBehavior(node, &b);
  shell::ApplyMotions(ctx, node, index, b, element);
}

// Materializes a whole snapshot from its root and records the time taken. An empty snapshot puts a
// message in the sink and gives an empty box.
El* ShellMaterialize(Ctx* ctx, ShellRuntime* runtime, const RenderSnapshot* snapshot, ShellError* error) {
  if (!ctx || !snapshot || !snapshot->spec) {
    SinkOnce(error, base::Str("cannot materialize an empty shell snapshot"));
    return ctx ? Div(ctx->arena) : nullptr;
  }
  if (runtime) runtime->BeginTokenFrame();
  double start = TimeNow();
  El* el = nullptr;
  {
    // Held for the walk, the frame arena's lock makes each element's pushes a nested hold; only
    // this thread builds the frame's elements. They come from runs of the arena, side by side in
    // the order the walk makes them, as a frame's do: the walk never rewinds the arena, and a
    // frame's own scope around it takes up its run again after this one.
    base::ArenaLockScope frame_hold(FrameArena(ctx));
    shell::MaterialCacheHold cache_hold(*snapshot->spec);
    ElRunScope run(FrameArena(ctx));
    el = ShellMaterializeSpec(ctx, runtime, snapshot->spec, snapshot->root, error);
  }
  double end = TimeNow();
  // Seconds become whole nanoseconds: 0.002 s is recorded as about 2000000. The clock stops after
  // the scopes close, so releasing the locks is included.
  if (runtime) runtime->RecordMaterialize((i64)((end - start) * 1e9));
  return el;
}

// Like ShellMaterialize, but any component failure makes the result null instead of leaving a
// placeholder in the tree. The error frame lives on this stack, and the previous one is put back
// so that nested calls each collect their own failure.
El* ShellTryMaterialize(Ctx* ctx, ShellRuntime* runtime, const RenderSnapshot* snapshot, ShellError* error) {
  MaterializeErrorFrame frame;
  MaterializeErrorFrame* previous = gMaterializeErrorFrame;
  gMaterializeErrorFrame = &frame;
  El* el = ShellMaterialize(ctx, runtime, snapshot, error);
  gMaterializeErrorFrame = previous;
  if (!ShellErrorIsEmpty(frame.message)) {
    // The message is handed to the sink before it is cleared, as clearing releases the text that
    // ShellErrorText refers to.
    SinkOnce(error, ShellErrorText(frame.message));
    ShellErrorClear(&frame.message);
    return nullptr;
  }
  // The sink is not emptied on entry, so an error it already held before the call also gives null.
  if (error && !ShellErrorIsEmpty(*error)) return nullptr;
  return el;
}

}  // namespace vorn
