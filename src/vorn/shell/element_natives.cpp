// The element builder natives: what a script's render calls through the library's element
// handles (element functions, text views, paths, children, slots, state styles and every chained
// method), recorded as nodes and ops of the spec arena of the render under way. Each native checks
// what it can at once, so a wrong call throws at the line that made it and records nothing; the
// meaning of style names and kinds is judged when the spec is materialized. Every native works in
// the thread's scratch arena, rewound when it returns; the spec arena copies what it keeps.

#include <quickjs.h>

#include <cmath>
#include <cstring>
#include <new>

#include "vorn/elements/actions.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/component_natives.h"
#include "vorn/shell/element_templates.h"
#include "vorn/shell/engine_compat.h"
#include "vorn/shell/name_index.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/style_bridge.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

using shell::Bridged;
using shell::Component;
using shell::SpecArena;
using shell::SpecError;
using shell::SpecOp;

namespace {

constexpr int kMaxMethodArguments = 1024;
// A style argument slot records its position in one byte.
constexpr int kMaxSlotPosition = 255;
constexpr u8 kKindLink = 7;
constexpr u8 kKindResizablePanel = 51;

const char* const kHandlerNames[] = {"on_click",
                                     "on_mouse_move",
                                     "on_hover",
                                     "on_item_click",
                                     "on_item_secondary_click",
                                     "on_visible_range_change",
                                     "on_change",
                                     "on_open_change",
                                     "on_confirm",
                                     "on_dismiss",
                                     "on_step",
                                     "on_resize",
                                     "on_key_down",
                                     "on_key_up",
                                     "on_mouse_down_out",
                                     "on_scroll_wheel",
                                     "on_pinch",
                                     "on_link_click",
                                     "token",
                                     "on_token_click",
                                     "on_token_hover",
                                     "tab_bar",
                                     "empty_group",
                                     "drop_indicator",
                                     "dock"};

const char* const kBehaviorNames[] = {"disabled",
                                      "selected",
                                      "checked",
                                      "accessibility_label",
                                      "tooltip",
                                      "role",
                                      "aria_selected",
                                      "aria_active_descendant",
                                      "track_focus",
                                      "track_scroll",
                                      "content_focus_handle",
                                      "tab_index",
                                      "tab_stop",
                                      "href",
                                      "id",
                                      "group",
                                      "overflow_scroll",
                                      "overflow_x_scroll",
                                      "overflow_y_scroll",
                                      "overflow_scrollbar",
                                      "overflow_x_scrollbar",
                                      "overflow_y_scrollbar",
                                      "mode",
                                      "scroll_size",
                                      "viewport_from_layout",
                                      "controls_right",
                                      "panel_visible",
                                      "panel_size",
                                      "size_range",
                                      "set_position",
                                      "pressed",
                                      "start",
                                      "value",
                                      "indeterminate",
                                      "axis",
                                      "row_count",
                                      "column_count",
                                      "open",
                                      "default_open",
                                      "overlay_closable",
                                      "anchor",
                                      "mouse_button",
                                      "open_delay",
                                      "close_delay",
                                      "transition",
                                      "spring",
                                      "selectable",
                                      "scrollable",
                                      "with_item_to_measure_index",
                                      "with_follow_mode",
                                      "close",
                                      "key_context",
                                      "aria_level",
                                      "keep_mounted",
                                      "readonly",
                                      "invalid",
                                      "focus_ring",
                                      "aria_label",
                                      "masked",
                                      "placeholder",
                                      "content_type",
                                      "align",
                                      "label",
                                      "icon",
                                      "variant",
                                      "loading",
                                      "outline",
                                      "accessibility_id",
                                      "rows",
                                      "auto_grow",
                                      "window_control_area"};

const char* const kDockCommandNames[] = {"select_tab", "close_panel", "toggle_zoom", "drag_tab",
                                         "drop_tab",   "toggle_dock", "resize_dock"};

template <size_t N>
bool InList(const char* const (&list)[N], base::Str name) {
  for (const char* entry : list)
    if (base::StrEq(name, entry)) return true;
  return false;
}

// --- Method names ---

// What a method name is to the apply native. A render makes a method call for every chained style,
// so the name is looked up once in a hash index rather than compared with every list in turn.
enum MethodNameFlag : u8 {
  MethodHandler = 1,      // takes one function
  MethodBehavior = 2,     // recorded as a call whatever its arguments
  MethodTwoArgument = 4,  // a button or action name, then a function
  MethodChecked = 8,      // CheckNamedMethod has a rule for it
  MethodParamStyle = 16,  // a style that takes arguments (IsParamStyleName)
};

constexpr int kMethodNameCapacity = 128;

struct MethodNameIndex {
  shell::NameIndex<kMethodNameCapacity> names;
  u8 flags[kMethodNameCapacity] = {};

  MethodNameIndex() {
    for (const char* name : kHandlerNames) Add(name, MethodHandler);
    for (const char* name : kBehaviorNames) Add(name, MethodBehavior);
    for (const char* name : kDockCommandNames) Add(name, MethodChecked);
    for (const char* name : {"on_mouse_down", "on_mouse_up", "on_action"}) Add(name, MethodTwoArgument);
    for (const char* name : {"href", "group", "with_follow_mode", "role"}) Add(name, MethodChecked);
  }

  // A name in two lists keeps both meanings.
  void Add(const char* text, u8 bits) {
    int number = names.Add(base::Str(text));
    if (number >= 0) flags[number] |= bits;
  }

  u8 Find(base::Str name) const {
    int number = names.Find(name);
    return number < 0 ? 0 : flags[number];
  }
};

static_assert(sizeof kHandlerNames / sizeof kHandlerNames[0] + sizeof kBehaviorNames / sizeof kBehaviorNames[0] +
                      sizeof kDockCommandNames / sizeof kDockCommandNames[0] + 7 <=
                  kMethodNameCapacity,
              "the method name index holds every listed name");

u8 MethodNameFlags(base::Str name) {
  // Built once, thread-safely, on first use.
  static const MethodNameIndex index;
  return index.Find(name) | (shell::IsParamStyleName(name) ? MethodParamStyle : 0);
}

// Kinds that other natives make (child views, text views, paths, dock areas, lists) have no name
// a script can ask for by kind.
bool MadeByOtherNatives(u8 kind) {
  switch (kind) {
    case 3:
    case 5:
    case 26:
    case 27:
    case 59:
    case 61:
    case 62:
    case 63:
    case 64:
      return true;
    default:
      return false;
  }
}

SpecArena* CurrentSpec(ShellRuntimeImpl* impl) { return impl ? impl->spec : nullptr; }

bool ToNode(JSContext* cx, JSValueConst value, u32* node) {
  // A handle's node number is a small integer: read in place, as the conversion would give it.
  if (JS_VALUE_GET_TAG(value) == JS_TAG_INT) {
    *node = (u32)JS_VALUE_GET_INT(value);
    return true;
  }
  i32 n = 0;
  if (JS_ToInt32(cx, &n, value) != 0) return false;
  *node = (u32)n;
  return true;
}

JSValue ThrowSpec(JSContext* cx, const SpecError& error) { return SpecFailure(cx, error); }

u8 NodeKind(const SpecArena* spec, u32 node) {
  const shell::SpecNode* n = spec ? spec->Node(node) : nullptr;
  return n ? n->component.kind : 0;
}

// ComponentKindOf of the kind name value; false with the exception pending when reading it
// throws. Defined with the runtime's name cache below.
bool KindOfName(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst name, u8* kind);

// --- Nodes ---

JSValue NativeComponent(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  SpecArena* spec = CurrentSpec(impl);
  if (argc < 1 || !spec) return JS_ThrowTypeError(cx, "component kind is missing");
  // The id is read in the engine's own text, which the push copies: a render makes a node per
  // element, and a copy into scratch first would be a second copy of every text.
  EngineText id(cx);
  Component c;
  if (!KindOfName(cx, impl, argv[0], &c.kind)) return JS_EXCEPTION;
  if (argc > 1 && !JS_IsNull(argv[1]) && !JS_IsUndefined(argv[1])) {
    if (!id.Read(argv[1])) return JS_EXCEPTION;
    c.id = id.text;
  }
  if (argc > 2 && !JS_IsNull(argv[2]) && !JS_IsUndefined(argv[2])) {
    i64 handle = 0;
    if (JS_ToInt64(cx, &handle, argv[2]) != 0) {
      JS_FreeValue(cx, JS_GetException(cx));
      handle = -1;
    }
    if (handle < 0) return JS_ThrowTypeError(cx, "component handle must be non-negative");
    c.handle = (u64)handle;
  }
  if (argc > 3 && !JS_IsNull(argv[3]) && !JS_IsUndefined(argv[3])) {
    if (JS_ToInt32(cx, &c.index, argv[3]) != 0) return JS_EXCEPTION;
  }
  u32 node = spec->Push(c);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  return JS_NewUint32(cx, node);
}

JSValue NativeTextView(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  SpecArena* spec = CurrentSpec(impl);
  if (argc < 3 || !spec) return JS_ThrowTypeError(cx, "TextView expects an id, document text and format");
  ScratchMark scratch;
  base::Str id, document, format;
  if (!JsString(cx, argv[0], scratch.arena, &id) || !JsString(cx, argv[1], scratch.arena, &document) ||
      !JsString(cx, argv[2], scratch.arena, &format)) {
    return JS_EXCEPTION;
  }
  Component c;
  c.kind = shell::SpecTextView;
  if (base::StrEq(format, "markdown")) {
    c.markdown = true;
  } else if (!base::StrEq(format, "html")) {
    return JS_ThrowTypeError(cx, "TextView format must be html or markdown");
  }
  c.id = id;
  c.text = document;
  c.policy = shell::ScopeHasCurrent() ? shell::ScopeCurrentPolicy() : PolicyDefaultBorrowed();
  u32 node = spec->Push(c);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  return JS_NewUint32(cx, node);
}

bool FiniteNonNegative(JSContext* cx, JSValueConst value, double* out) {
  if (JS_ToFloat64(cx, out, value) != 0) return false;
  return true;
}

JSValue NativePath(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  SpecArena* spec = CurrentSpec(impl);
  if (argc < 6 || !spec) return JS_ThrowTypeError(cx, "path description is incomplete");
  double opacity = 0, width = 0;
  if (!FiniteNonNegative(cx, argv[3], &opacity) || !FiniteNonNegative(cx, argv[5], &width)) return JS_EXCEPTION;
  // Negative zero compares equal to zero, so it passes.
  if (!std::isfinite(opacity) || !std::isfinite(width) || opacity < 0 || width < 0) {
    return JS_ThrowTypeError(cx, "path opacity and stroke width must be finite and non-negative");
  }
  ScratchMark scratch;
  base::Str kind, space, values[kMaxBackgroundValues];
  u32 count = 0;
  bool readable = JS_IsArray(cx, argv[2]);
  if (readable) {
    JSValue length = JS_GetPropertyStr(cx, argv[2], "length");
    readable = !JS_IsException(length) && JS_ToUint32(cx, &count, length) == 0;
    JS_FreeValue(cx, length);
  }
  if (!readable || count > (u32)kMaxBackgroundValues) {
    return JS_ThrowTypeError(cx, "path background has invalid values");
  }
  for (u32 i = 0; i < count; i++) {
    JSValue item = JS_GetPropertyUint32(cx, argv[2], i);
    bool ok = !JS_IsException(item) && JsString(cx, item, scratch.arena, &values[i]);
    JS_FreeValue(cx, item);
    if (!ok) return JS_EXCEPTION;
  }
  if (!JsString(cx, argv[1], scratch.arena, &kind) || !JsString(cx, argv[4], scratch.arena, &space)) {
    return JS_EXCEPTION;
  }
  Component c;
  c.kind = JS_ToBool(cx, argv[0]) == 1 ? 26 : 27;
  c.stroke_width = (f32)width;
  const char* message = nullptr;
  shell::BackgroundSpec paint;
  if (!FillBackgroundSpec(kind, values, (int)count, (f32)opacity, space, &paint, &message)) {
    return JS_ThrowTypeError(cx, "%s", message ? message : "invalid path Background description");
  }
  c.paint = &paint;
  u32 node = spec->Push(c);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  return JS_NewUint32(cx, node);
}

// --- Structure ---

JSValue NativeAttach(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  SpecArena* spec = CurrentSpec(shell::RuntimeImplOf(cx));
  u32 parent = 0, child = 0;
  if (argc < 2 || !spec || !ToNode(cx, argv[0], &parent) || !ToNode(cx, argv[1], &child)) {
    return JS_ThrowTypeError(cx, "child(element) expects an element");
  }
  SpecError error;
  if (!spec->Attach(parent, child, &error)) return ThrowSpec(cx, error);
  return JS_UNDEFINED;
}

JSValue NativeSlot(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  SpecArena* spec = CurrentSpec(shell::RuntimeImplOf(cx));
  u32 node = 0, child = 0;
  if (argc < 3 || !spec || !ToNode(cx, argv[0], &node) || !ToNode(cx, argv[2], &child)) {
    return JS_ThrowTypeError(cx, "slot(element) expects an element");
  }
  ScratchMark scratch;
  base::Str name;
  if (!JsString(cx, argv[1], scratch.arena, &name)) return JS_EXCEPTION;
  SpecError error;
  if (!spec->FillSlot(node, name, child, &error)) return ThrowSpec(cx, error);
  return JS_UNDEFINED;
}

// __state (magic 0) and __group_hover (magic 1): a detached node that takes the declarations.
JSValue NativeStateNode(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  SpecArena* spec = CurrentSpec(shell::RuntimeImplOf(cx));
  bool group = magic == 1;
  u32 node = 0;
  ScratchMark scratch;
  base::Str name;
  bool ok = argc >= 2 && spec && ToNode(cx, argv[0], &node);
  if (ok && !JsString(cx, argv[1], scratch.arena, &name)) return JS_EXCEPTION;
  if (!ok || (group && name.len == 0)) {
    return JS_ThrowTypeError(cx, group ? "group_hover(group, declare) expects the group's name first, as a "
                                         "non-empty string"
                                       : "state style needs an element");
  }
  SpecError error;
  if (!spec->CheckLive(node, &error)) return ThrowSpec(cx, error);
  u32 detached = spec->Push(Component{});
  if (detached == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  // Taken at once, as a slot filler is: the declarations can never be added to the tree.
  spec->Claim(detached, &error);
  SpecOp op;
  op.kind = group ? shell::SpecOpGroupHover : shell::SpecOpStateStyle;
  op.name = name;
  op.node = detached;
  if (!spec->PushOp(node, op, &error)) return ThrowSpec(cx, error);
  return JS_NewUint32(cx, detached);
}

// --- Methods ---

struct MethodCall {
  JSContext* cx;
  ShellRuntimeImpl* impl;
  SpecArena* spec;
  u32 node;
  base::Str name;
  JSValueConst args;   // the arguments as an array; undefined until a registered component needs one
  JSValueConst* argv;  // the same arguments, read
  u32 count;
  LazyScratch* scratch;
  u8 flags;  // MethodNameFlag bits of name
  // The one-argument values the style of the name took, kept with it (h(24), bg("surface"));
  // null when the name is not kept.
  shell::AcceptedValues* accepted;
};

// In the layout phase a handler has no lifetime of its own unless a token frame or a list build
// owns it.
bool HandlerAllowedHere(ShellRuntimeImpl* impl) {
  if (shell::ScopeCurrentPhase() != ScopePhaseLayout) return true;
  return impl->callbacks.token_mode || impl->callbacks.list_build;
}

JSValue Argument(const MethodCall& call, u32 i) {
  return i < call.count ? JS_DupValue(call.cx, call.argv[i]) : JS_UNDEFINED;
}

JSValue PushMethodOp(const MethodCall& call, const SpecOp& op) {
  SpecError error;
  // A name of the runtime's method name cache is kept there until the runtime goes.
  bool lasting = call.accepted && op.name.s == call.name.s;
  if (!call.spec->PushOp(call.node, op, &error, lasting)) return ThrowSpec(call.cx, error);
  return JS_UNDEFINED;
}

// After the operation's push: the slot that a template argument fills in it.
JSValue NoteMethodSlot(const MethodCall& call, u8 kind, int position, int param) {
  shell::Slot slot;
  slot.node = (i32)call.node;
  slot.kind = kind;
  slot.arg = (u8)position;
  slot.param = (u16)param;
  if (!LastOpIndex(call.cx, call.impl, call.node, &slot.op) || !NoteSlot(call.cx, call.impl, slot)) {
    return JS_EXCEPTION;
  }
  return JS_UNDEFINED;
}

JSValue OneFunctionHandler(const MethodCall& call) {
  JSContext* cx = call.cx;
  if (!HandlerAllowedHere(call.impl)) {
    return JS_ThrowTypeError(cx,
                             "`%.*s` cannot be registered here: this renderer runs during layout with no handler "
                             "lifetime of its own, so a handler registered from it would pile up for as long as the "
                             "view stood. Register it from render(), or on a virtual list use "
                             "`on_item_click((key, cx) => ...)` and read the row out of your own data with the key "
                             "it gives you",
                             call.name.len, call.name.s);
  }
  JSValue fn = Argument(call, 0);
  if (JS_IsException(fn)) return JS_EXCEPTION;
  int slot = SlotIndex(cx, fn);
  if (slot == kSlotReadFailed) {
    JS_FreeValue(cx, fn);
    return JS_EXCEPTION;
  }
  if (slot >= 0) {
    JS_FreeValue(cx, fn);
    if (!TemplateRecordingActive(call.impl)) return ThrowEscapedSlot(cx);
    // The handler each call passes fills this operation's callback.
    SpecOp op;
    op.kind = shell::SpecOpHandler;
    op.name = call.name;
    op.callback = kNoCallback;
    JSValue pushed = PushMethodOp(call, op);
    if (JS_IsException(pushed)) return pushed;
    return NoteMethodSlot(call, 2, 0, slot);
  }
  if (!JS_IsFunction(cx, fn)) {
    JS_FreeValue(cx, fn);
    return JS_ThrowTypeError(cx, "%.*s(handler) expects a function", call.name.len, call.name.s);
  }
  SpecOp op;
  op.kind = shell::SpecOpHandler;
  op.name = call.name;
  if (!RegisterOwnedCallback(cx, call.impl, fn, &op.callback)) return JS_EXCEPTION;
  return PushMethodOp(call, op);
}

// "on_mouse_down_left" and its kin; null for a button that is none of the three.
const char* MouseButtonCallbackName(base::Str method, base::Str button) {
  bool down = base::StrEq(method, "on_mouse_down");
  if (base::StrEq(button, "left")) return down ? "on_mouse_down_left" : "on_mouse_up_left";
  if (base::StrEq(button, "right")) return down ? "on_mouse_down_right" : "on_mouse_up_right";
  if (base::StrEq(button, "middle")) return down ? "on_mouse_down_middle" : "on_mouse_up_middle";
  return nullptr;
}

JSValue TwoArgumentHandler(const MethodCall& call) {
  JSContext* cx = call.cx;
  bool action = base::StrEq(call.name, "on_action");
  if (!HandlerAllowedHere(call.impl)) {
    return JS_ThrowTypeError(cx,
                             "`%.*s` cannot be registered from a virtual list's item renderer or a dock's chrome "
                             "handler: those are rebuilt every frame, so a handler registered there would pile up for "
                             "as long as the view stood",
                             call.name.len, call.name.s);
  }
  JSValue first = Argument(call, 0);
  if (JS_IsException(first)) return JS_EXCEPTION;
  base::Str text;
  bool ok = JS_IsString(first) && JsString(cx, first, call.scratch->Arena(), &text) && text.len > 0;
  JS_FreeValue(cx, first);
  if (!ok) {
    if (action)
      return JS_ThrowTypeError(cx,
                               "on_action(action, handler) expects the action's name first, as a "
                               "non-empty string");
    return JS_ThrowTypeError(cx, "%.*s(button, handler) expects a button first: \"left\", \"right\" or \"middle\"",
                             call.name.len, call.name.s);
  }
  // A handler for a name whose id is a kit action's would take that action from the kit.
  if (action && IsKitAction(shell::ShellActionOf(text))) {
    return JS_ThrowTypeError(cx, "on_action(action, handler): action `%.*s` collides with a kit action", text.len,
                             text.s);
  }
  SpecOp op;
  op.kind = action ? shell::SpecOpAction : shell::SpecOpHandler;
  op.name = text;
  if (!action) {
    const char* callback_name = MouseButtonCallbackName(call.name, text);
    if (!callback_name) {
      return JS_ThrowTypeError(cx, "`%.*s` is not a mouse button; expected \"left\", \"right\" or \"middle\"", text.len,
                               text.s);
    }
    op.name = base::Str(callback_name);
  }
  JSValue fn = Argument(call, 1);
  if (JS_IsException(fn)) return JS_EXCEPTION;
  if (!JS_IsFunction(cx, fn)) {
    JS_FreeValue(cx, fn);
    return JS_ThrowTypeError(cx, "%.*s(%s, handler) expects a function second", call.name.len, call.name.s,
                             action ? "action" : "button");
  }
  if (!RegisterOwnedCallback(cx, call.impl, fn, &op.callback)) return JS_EXCEPTION;
  return PushMethodOp(call, op);
}

bool IsOneString(const SpecOp& op) { return op.arg_count == 1 && op.args[0].kind == shell::BridgedString; }

// The checks of step 7 on the bridged arguments; false with the exception thrown.
bool CheckNamedMethod(const MethodCall& call, const SpecOp& op) {
  if (!(call.flags & MethodChecked)) return true;
  JSContext* cx = call.cx;
  base::Str name = call.name;
  if (base::StrEq(name, "href")) {
    bool link = NodeKind(call.spec, call.node) == kKindLink;
    if (!IsOneString(op)) {
      JS_ThrowTypeError(cx, link ? "Link.href expects one URL string" : "href(url) expects a string");
      return false;
    }
    if (!IsOpenableUrl(op.args[0].string)) {
      JS_ThrowTypeError(cx, link ? "Link.href(url) expects an absolute HTTP(S) URL with a host"
                                 : "href(url) expects an absolute HTTP(S) URL with a host");
      return false;
    }
  } else if (base::StrEq(name, "group")) {
    if (op.arg_count < 1 || op.args[0].kind != shell::BridgedString || op.args[0].string.len == 0) {
      JS_ThrowTypeError(cx,
                        "group(name) expects a non-empty string; `group_hover(name, declare)` on an element inside it "
                        "matches the same name");
      return false;
    }
  } else if (InList(kDockCommandNames, name)) {
    if (op.arg_count < 1 || op.args[0].kind != shell::BridgedNumber || !(op.args[0].number >= 0)) {
      JS_ThrowTypeError(cx, "%.*s(...) expects the group or dock its chrome handler was given as its first argument",
                        name.len, name.s);
      return false;
    }
  } else if (base::StrEq(name, "with_follow_mode")) {
    if (!IsOneString(op) || (!base::StrEq(op.args[0].string, "normal") && !base::StrEq(op.args[0].string, "tail"))) {
      JS_ThrowTypeError(cx, "with_follow_mode(mode) expects \"normal\" or \"tail\"");
      return false;
    }
  } else if (base::StrEq(name, "role")) {
    if (!IsOneString(op)) {
      JS_ThrowTypeError(cx, "role(name) expects one snake_case role string");
      return false;
    }
    base::Str role = op.args[0].string;
    if (base::StrEq(role, "generic_container")) {
      JS_ThrowRangeError(cx,
                         "role(\"generic_container\") announces nothing because VORN filters it from the "
                         "accessibility tree");
      return false;
    }
    if (shell::AccessibilityRoleFromName(role) == 0) {
      JS_ThrowRangeError(cx, "unknown accessibility role `%.*s`", role.len, role.s);
      return false;
    }
  }
  return true;
}

JSValue OrdinaryMethod(const MethodCall& call) {
  JSContext* cx = call.cx;
  SpecOp op;
  op.name = call.name;
  if (call.flags & MethodParamStyle) {
    op.kind = shell::SpecOpStyle;
  } else if (call.count > 0 || (call.flags & MethodBehavior)) {
    op.kind = shell::SpecOpCall;
  } else {
    op.kind = shell::SpecOpNullaryStyle;
  }
  // Most styles take one or two values: those are bridged here rather than in scratch memory. Each
  // place is made below before it is read, so the room is left unmade (most calls use one of four).
  constexpr u32 kInlineArguments = 4;
  alignas(Bridged) unsigned char inline_args[sizeof(Bridged) * kInlineArguments];
  if (call.count > kInlineArguments) {
    op.args = (Bridged*)base::Alloc(call.scratch->Arena(), (int)(sizeof(Bridged) * call.count));
    if (!op.args) return JS_ThrowOutOfMemory(cx);
  } else if (call.count > 0) {
    op.args = reinterpret_cast<Bridged*>(inline_args);
  }
  int sentinel = -1;  // the parameter of the call's one template argument
  int sentinel_at = -1;
  for (u32 i = 0; i < call.count; i++) {
    JSValue value = Argument(call, i);
    if (JS_IsException(value)) return JS_EXCEPTION;
    int slot = SlotIndex(cx, value);
    bool ok = slot != kSlotReadFailed;
    Bridged* out = &op.args[i];
    new (out) Bridged();
    if (ok && slot >= 0) {
      JS_FreeValue(cx, value);
      if (!TemplateRecordingActive(call.impl)) return ThrowEscapedSlot(cx);
      if (op.kind != shell::SpecOpStyle || sentinel >= 0 || i > (u32)kMaxSlotPosition) {
        return JS_ThrowTypeError(cx,
                                 "`%.*s` cannot take a template argument: a template fills text children, style "
                                 "arguments and handlers. Compute the value where the template is called and pass "
                                 "the result",
                                 call.name.len, call.name.s);
      }
      // The argument's place holds nil until a call fills it.
      sentinel = slot;
      sentinel_at = (int)i;
      op.arg_count = (i32)(i + 1);
      continue;
    }
    if (ok) {
      // Only a string takes scratch memory (its text): a number or a flag bridges in place.
      base::Arena* scratch = JS_IsString(value) || JS_IsObject(value) ? call.scratch->Arena() : nullptr;
      ok = op.kind == shell::SpecOpStyle ? BridgeStyleValue(cx, call.name, value, scratch, out)
                                         : BridgeValue(cx, value, scratch, out);
    }
    JS_FreeValue(cx, value);
    if (!ok) return JS_EXCEPTION;
    op.arg_count = (i32)(i + 1);
  }
  if (!CheckNamedMethod(call, op)) return JS_EXCEPTION;
  bool one_value = call.accepted && op.arg_count == 1 && op.args;
  if (op.kind == shell::SpecOpStyle && sentinel < 0 && !(one_value && call.accepted->Has(op.args[0]))) {
    bool by_value = false;
    if (!StyleArgumentAccepts(cx, op, &by_value)) return JS_EXCEPTION;
    if (by_value && one_value) call.accepted->Add(op.args[0]);
  }
  JSValue pushed = PushMethodOp(call, op);
  if (JS_IsException(pushed) || sentinel < 0) return pushed;
  return NoteMethodSlot(call, 1, sentinel_at, sentinel);
}

bool HasSlotArgument(const MethodCall& call, bool* failed) {
  *failed = false;
  for (u32 i = 0; i < call.count; i++) {
    JSValue value = Argument(call, i);
    if (JS_IsException(value)) {
      *failed = true;
      return false;
    }
    int slot = SlotIndex(call.cx, value);
    JS_FreeValue(call.cx, value);
    if (slot == kSlotReadFailed) {
      *failed = true;
      return false;
    }
    if (slot >= 0) return true;
  }
  return false;
}

// The apply native's work once the arguments are read: the node, name and flags of call are set
// and its argv holds count values. A registered component's descriptor reads an array: one is
// made here when the caller had none.
JSValue ApplyMethod(MethodCall& call) {
  JSContext* cx = call.cx;
  if (NodeKind(call.spec, call.node) == shell::SpecRegistered) {
    bool failed = false;
    if (HasSlotArgument(call, &failed)) {
      return JS_ThrowTypeError(cx,
                               "`%.*s` cannot take a template argument yet; registered component methods are "
                               "validated when their values are recorded",
                               call.name.len, call.name.s);
    }
    if (failed) return JS_EXCEPTION;
    JSValue made = JS_UNDEFINED;
    if (JS_IsUndefined(call.args)) {
      made = JS_NewArray(cx);
      if (JS_IsException(made)) return made;
      for (u32 i = 0; i < call.count; i++) {
        if (JS_SetPropertyUint32(cx, made, i, JS_DupValue(cx, call.argv[i])) < 0) {
          JS_FreeValue(cx, made);
          return JS_EXCEPTION;
        }
      }
      call.args = made;
    }
    JSValue result = JS_UNDEFINED;
    bool handled = ApplyRegistered(cx, call.impl, call.node, call.spec->Node(call.node), call.name, call.args,
                                   call.count, &result);
    call.args = JS_UNDEFINED;
    JS_FreeValue(cx, made);
    if (handled) return result;
  }
  if (call.flags & MethodTwoArgument) return TwoArgumentHandler(call);
  if (call.flags & MethodHandler) return OneFunctionHandler(call);
  return OrdinaryMethod(call);
}

// Starts a call of the named method on the node; false with the exception thrown.
bool BeginMethodCall(JSContext* cx, JSValueConst node, JSValueConst name, LazyScratch* scratch, MethodCall* call) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  *call = MethodCall{cx, impl, CurrentSpec(impl), 0, base::Str(), JS_UNDEFINED, nullptr, 0, scratch, 0, nullptr};
  if (!call->spec || !ToNode(cx, node, &call->node)) {
    JS_ThrowTypeError(cx, "element method has no live receiver");
    return false;
  }
  if (!JsString(cx, name, scratch->Arena(), &call->name)) return false;
  call->flags = MethodNameFlags(call->name);
  return true;
}

JSValue NativeApply(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 3) return JS_ThrowTypeError(cx, "element method has no live receiver");
  LazyScratch scratch;
  MethodCall call;
  if (!BeginMethodCall(cx, argv[0], argv[1], &scratch, &call)) return JS_EXCEPTION;
  bool readable = JS_IsArray(cx, argv[2]);
  if (readable) {
    JSValue length = JS_GetPropertyStr(cx, argv[2], "length");
    readable = !JS_IsException(length) && JS_ToUint32(cx, &call.count, length) == 0;
    JS_FreeValue(cx, length);
  }
  if (!readable || call.count > (u32)kMaxMethodArguments) {
    return JS_ThrowRangeError(cx, "element method has too many arguments");
  }
  JSValue* values = nullptr;
  if (call.count > 0) {
    values = (JSValue*)base::Alloc(scratch.Arena(), (int)(sizeof(JSValue) * call.count));
    if (!values) return JS_ThrowOutOfMemory(cx);
    for (u32 i = 0; i < call.count; i++) values[i] = JS_UNDEFINED;
    for (u32 i = 0; i < call.count; i++) {
      values[i] = JS_GetPropertyUint32(cx, argv[2], i);
      if (JS_IsException(values[i])) {
        for (u32 k = 0; k < i; k++) JS_FreeValue(cx, values[k]);
        return JS_EXCEPTION;
      }
    }
  }
  call.args = argv[2];
  call.argv = values;
  JSValue result = ApplyMethod(call);
  for (u32 i = 0; i < call.count; i++) JS_FreeValue(cx, values[i]);
  return result;
}

}  // namespace

namespace shell {

// Element method names by atom: a method read off a handle is named by the atom of the read, so
// its text and what it is to the apply native are worked out once per name, not on every call.
struct MethodNameCache {
  static constexpr int kSlots = 256;  // a power of two
  static constexpr int kMostUsed = kSlots * 3 / 4;
  struct Entry {
    JSAtom atom = JS_ATOM_NULL;
    u8 flags = 0;
    base::Str name;  // heap
    AcceptedValues accepted;
  };
  Entry entries[kSlots];
  int used = 0;
  // The library's child method (NoteLibraryMethods), the names its text steps read and what those
  // names held before any application code ran.
  JSValue library_child = JS_UNDEFINED;
  JSValue installed_attach = JS_UNDEFINED, installed_component = JS_UNDEFINED, installed_string = JS_UNDEFINED;
  JSAtom attach_atom = JS_ATOM_NULL, component_atom = JS_ATOM_NULL, string_atom = JS_ATOM_NULL;
  JSAtom text_atom = JS_ATOM_NULL, id_atom = JS_ATOM_NULL;
  // Where the global object's properties of those names were found last (JS_GetGlobalVarAt).
  int attach_slot = -1, component_slot = -1, string_slot = -1;
  // The prototype of the library's element handles; the library sets it once, at its first handle.
  JSValue element_proto = JS_UNDEFINED;
  // A handle over that prototype that no script sees, whose shape the handles made here share.
  JSValue handle_model = JS_UNDEFINED;
  // The handles made here last, each held once more: a row's handles are dropped by the time the
  // next row asks for its own, and one that nothing else holds and nothing was done to is handed
  // out again with its new node, where each was an object made and freed.
  static constexpr int kSpareHandles = 4;
  JSValue spare_handles[kSpareHandles] = {JS_UNDEFINED, JS_UNDEFINED, JS_UNDEFINED, JS_UNDEFINED};
  int next_spare_handle = 0;
  // Kinds of the kind name strings the component native was given, by the string: every element
  // names its kind, and the library passes the same few literal strings each time. Each string is
  // held, so its address names it for as long as it is here; strings cannot change.
  struct KindEntry {
    JSValue name = JS_UNDEFINED;
    u8 kind = 0;
  };
  static constexpr int kKindSlots = 16;  // a power of two
  KindEntry kinds[kKindSlots];
};

void FreeMethodNames(ShellRuntimeImpl* impl) {
  MethodNameCache* cache = impl ? impl->method_names : nullptr;
  if (!cache) return;
  for (MethodNameCache::Entry& e : cache->entries) {
    if (e.atom == JS_ATOM_NULL) continue;
    JS_FreeAtom(impl->context, e.atom);
    base::StrFree(e.name);
  }
  for (JSValue v : {cache->library_child, cache->installed_attach, cache->installed_component, cache->installed_string,
                    cache->element_proto, cache->handle_model}) {
    JS_FreeValue(impl->context, v);
  }
  for (JSValue v : cache->spare_handles) JS_FreeValue(impl->context, v);
  for (JSAtom atom :
       {cache->attach_atom, cache->component_atom, cache->string_atom, cache->text_atom, cache->id_atom}) {
    if (atom != JS_ATOM_NULL) JS_FreeAtom(impl->context, atom);
  }
  for (MethodNameCache::KindEntry& k : cache->kinds) JS_FreeValue(impl->context, k.name);
  delete cache;
  impl->method_names = nullptr;
}

}  // namespace shell

namespace {

bool KindOfName(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst name, u8* kind) {
  shell::MethodNameCache* cache = impl ? impl->method_names : nullptr;
  shell::MethodNameCache::KindEntry* slot = nullptr;
  if (cache && JS_VALUE_GET_TAG(name) == JS_TAG_STRING) {
    uintptr_t at = (uintptr_t)JS_VALUE_GET_PTR(name);
    slot = &cache->kinds[(at >> 4) & (shell::MethodNameCache::kKindSlots - 1)];
    if (JS_VALUE_GET_TAG(slot->name) == JS_TAG_STRING && JS_VALUE_GET_PTR(slot->name) == JS_VALUE_GET_PTR(name)) {
      *kind = slot->kind;
      return true;
    }
  }
  // Read in the engine's own text: only the kind is kept.
  EngineText text(cx);
  if (!text.Read(name)) return false;
  *kind = shell::ComponentKindOf(text.text);
  if (slot) {
    JS_FreeValue(cx, slot->name);
    *slot = shell::MethodNameCache::KindEntry{JS_DupValue(cx, name), *kind};
  }
  return true;
}

// The cached entry of the atom's name, added on first use; null when the cache is full or memory
// runs out (the caller converts the name itself) and false with an exception thrown.
bool CachedMethodName(JSContext* cx, ShellRuntimeImpl* impl, JSAtom atom, shell::MethodNameCache::Entry** out) {
  using Cache = shell::MethodNameCache;
  *out = nullptr;
  if (atom == JS_ATOM_NULL) return true;
  if (!impl->method_names) impl->method_names = new (std::nothrow) Cache;
  Cache* cache = impl->method_names;
  if (!cache) return true;
  u32 at = (atom * 2654435761u) >> 24;
  for (int probe = 0; probe < Cache::kSlots; probe++, at = (at + 1) & (Cache::kSlots - 1)) {
    Cache::Entry& e = cache->entries[at];
    if (e.atom == atom) {
      *out = &e;
      return true;
    }
    if (e.atom != JS_ATOM_NULL) continue;
    if (cache->used >= Cache::kMostUsed) return true;
    JSValue text = JS_AtomToString(cx, atom);
    if (JS_IsException(text)) return false;
    size_t len = 0;
    const char* s = JS_ToCStringLen(cx, &len, text);
    JS_FreeValue(cx, text);
    if (!s) return false;
    base::Str name = base::StrDup(base::Str(s, (int)len));
    JS_FreeCString(cx, s);
    if (!name.s) return true;
    e.atom = JS_DupAtom(cx, atom);
    e.name = name;
    e.flags = MethodNameFlags(name);
    cache->used++;
    *out = &e;
    return true;
  }
  return true;
}

// --- Element handles ---

// An element handle is a plain object holding its node number as `__id`, whose prototype is the
// handle prototype of its method table. The prototype has no properties of its own: a read that
// reaches it resolves, against the handle, to a member of the ordinary object prototype, else a
// method of the table bound to the handle, else (for a string) a method that records the call by
// name through the apply native, so that names the table lacks chain and are checked by the host.
// Each read gives a bound method of its own, so a method taken off a handle and called later acts
// on that handle. None of this runs script code: a render reads thousands of methods a frame.
// Nearly every read is called at once and dropped, so the prototype keeps a few of the bound
// methods it made and binds one again when nothing but the prototype holds it and nothing was
// ever done to it: such a method cannot be told from a new one, and making and freeing one per
// read was a large part of what a chained call cost.

constexpr int kSpareBoundMethods = 4;

// What a name read through a prototype resolves to, once it cannot change: the ordinary object
// prototype and the method table are both settled (JS_IsSettledChain: the sandbox freezes the one,
// the library the other), so a name is looked up in them once per prototype, not on every read.
enum ProtoReadHow : u8 {
  ReadUnknown = 0,
  ReadOrdinary = 1,     // a member of the ordinary object prototype, read as it is each time
  ReadTableMethod = 2,  // method holds the table's function
  ReadByName = 3,       // recorded by name through the apply native
  ReadSymbol = 4,       // undefined
};

struct ProtoRead {
  JSAtom atom;  // held; JS_ATOM_NULL for an empty slot
  u8 how;
  JSValue method;  // held, ReadTableMethod only
  // ReadByName: the runtime's entry of the name once found; null before or when it has none.
  shell::MethodNameCache::Entry* known;
};

constexpr int kProtoReadSlots = 128;  // a power of two
constexpr int kProtoReadsMostUsed = kProtoReadSlots * 3 / 4;

struct HandleProto {
  JSValue table;           // the method table
  JSValue object_proto;    // the ordinary object prototype
  JSValue function_proto;  // what a bound method inherits, so that call and apply work on it
  JSAtom id_atom;          // "__id"
  // Bound methods made here, each held once more (undefined while the slot is empty); a read
  // nests in a call's arguments as deep as the render's expressions do, hence a few.
  JSValue spare[kSpareBoundMethods];
  int next_spare;    // the slot a new bound method takes when none is empty
  int last_spare;    // the slot of the spare bound again last
  bool settled;      // both prototypes' reads can no longer change: reads are kept below
  ProtoRead* reads;  // kProtoReadSlots, made once settled; null before or when memory ran out
  int reads_used;
};

// A method read off a handle: a table method (a function) called with the handle as receiver, or
// a recorded call (method undefined) of the name on the node the handle held when it was read.
struct BoundMethod {
  JSValue handle;
  JSValue method;
  JSValue node;
  JSAtom atom;         // the name; JS_ATOM_NULL for a table method
  bool library_child;  // method is the library's child method
  // The runtime's entry of the name, which holds the atom for as long as the runtime lives: the
  // atom is then not held here as well. Null, with the atom held, for a name it has no entry of.
  shell::MethodNameCache::Entry* known;
};

// Whether the bound method holds a reference of its own to its atom.
bool HoldsAtom(const BoundMethod& b) { return b.atom != JS_ATOM_NULL && !b.known; }

JSClassID HandleProtoClass() {
  static JSClassID id = [] {
    JSClassID made = 0;
    return JS_NewClassID(&made);
  }();
  return id;
}

JSClassID BoundMethodClass() {
  static JSClassID id = [] {
    JSClassID made = 0;
    return JS_NewClassID(&made);
  }();
  return id;
}

void HandleProtoFinalize(JSRuntime* rt, JSValue value) {
  auto* p = static_cast<HandleProto*>(JS_GetOpaque(value, HandleProtoClass()));
  if (!p) return;
  JS_FreeValueRT(rt, p->table);
  JS_FreeValueRT(rt, p->object_proto);
  JS_FreeValueRT(rt, p->function_proto);
  JS_FreeAtomRT(rt, p->id_atom);
  for (JSValue& spare : p->spare) JS_FreeValueRT(rt, spare);
  for (int i = 0; p->reads && i < kProtoReadSlots; i++) {
    if (p->reads[i].atom == JS_ATOM_NULL) continue;
    JS_FreeAtomRT(rt, p->reads[i].atom);
    JS_FreeValueRT(rt, p->reads[i].method);
  }
  js_free_rt(rt, p->reads);
  js_free_rt(rt, p);
}

void HandleProtoMark(JSRuntime* rt, JSValueConst value, JS_MarkFunc* mark) {
  auto* p = static_cast<HandleProto*>(JS_GetOpaque(value, HandleProtoClass()));
  if (!p) return;
  JS_MarkValue(rt, p->table, mark);
  JS_MarkValue(rt, p->object_proto, mark);
  JS_MarkValue(rt, p->function_proto, mark);
  for (JSValue spare : p->spare) JS_MarkValue(rt, spare, mark);
  for (int i = 0; p->reads && i < kProtoReadSlots; i++) JS_MarkValue(rt, p->reads[i].method, mark);
}

void BoundMethodFinalize(JSRuntime* rt, JSValue value) {
  auto* b = static_cast<BoundMethod*>(JS_GetOpaque(value, BoundMethodClass()));
  if (!b) return;
  JS_FreeValueRT(rt, b->handle);
  JS_FreeValueRT(rt, b->method);
  JS_FreeValueRT(rt, b->node);
  if (HoldsAtom(*b)) JS_FreeAtomRT(rt, b->atom);
  js_free_rt(rt, b);
}

void BoundMethodMark(JSRuntime* rt, JSValueConst value, JS_MarkFunc* mark) {
  auto* b = static_cast<BoundMethod*>(JS_GetOpaque(value, BoundMethodClass()));
  if (!b) return;
  JS_MarkValue(rt, b->handle, mark);
  JS_MarkValue(rt, b->method, mark);
  JS_MarkValue(rt, b->node, mark);
}

// BeginMethodCall for a method read off a handle, with its name from the cache when it is there.
bool BeginBoundCall(JSContext* cx, ShellRuntimeImpl* impl, const BoundMethod& b, LazyScratch* scratch,
                    MethodCall* call) {
  *call = MethodCall{cx, impl, CurrentSpec(impl), 0, base::Str(), JS_UNDEFINED, nullptr, 0, scratch, 0, nullptr};
  if (!call->spec || !ToNode(cx, b.node, &call->node)) {
    JS_ThrowTypeError(cx, "element method has no live receiver");
    return false;
  }
  shell::MethodNameCache::Entry* known = b.known;
  if (!known && !CachedMethodName(cx, impl, b.atom, &known)) return false;
  if (known) {
    call->name = known->name;
    call->flags = known->flags;
    call->accepted = &known->accepted;
    return true;
  }
  JSValue name = JS_AtomToString(cx, b.atom);
  bool ok = !JS_IsException(name) && JsString(cx, name, scratch->Arena(), &call->name);
  JS_FreeValue(cx, name);
  if (!ok) return false;
  call->flags = MethodNameFlags(call->name);
  return true;
}

JSValue BoundMethodCallHeld(JSContext* cx, JSValueConst function, int argc, JSValueConst* argv, int flags);

// The function is held for the call, so that its prototype cannot bind it again while it runs.
JSValue BoundMethodCall(JSContext* cx, JSValueConst function, JSValueConst, int argc, JSValueConst* argv, int flags) {
  JSValue held = JS_DupValue(cx, function);
  JSValue result = BoundMethodCallHeld(cx, held, argc, argv, flags);
  JS_FreeValue(cx, held);
  return result;
}

bool SameObject(JSValueConst a, JSValueConst b) {
  return JS_IsObject(a) && JS_IsObject(b) && JS_VALUE_GET_PTR(a) == JS_VALUE_GET_PTR(b);
}

// A call of what a global name held, with no receiver: the native function itself when the name
// still holds the native installed under it (what the engine's call of it would run), else the
// engine's call.
JSValue CallNamed(JSContext* cx, JSValueConst fn, JSValueConst installed, JSCFunction* native, int argc,
                  JSValueConst* argv) {
  if (SameObject(fn, installed)) return native(cx, JS_UNDEFINED, argc, argv);
  return JS_Call(cx, fn, JS_UNDEFINED, argc, argv);
}

// The library's child(value) for a string, number or boolean, step by step as its script takes
// them: the attach native's global read, the receiver's __id, the component native's and String's
// global reads, String(value), the text node made and attached, the receiver returned. What the
// steps call are looked up when called, as the script looks them up, so a replaced native is the
// one called; only the script's own frames are left out. A render adds a text child to most rows.
JSValue LibraryChildText(JSContext* cx, shell::MethodNameCache& names, JSValueConst handle, JSValueConst value) {
  JSValue attach = JS_GetGlobalVarAt(cx, names.attach_atom, &names.attach_slot);
  // The receiver's __id: a handle of the element functions' shape holds it first, a plain data
  // property whose read nothing can tell from the engine's.
  JSValue id = JS_UNDEFINED;
  if (JS_IsException(attach)) {
    id = JS_EXCEPTION;
  } else if (!JS_GetOwnFirstOfShape(handle, names.handle_model, &id)) {
    id = JS_GetProperty(cx, handle, names.id_atom);
  }
  JSValue component =
      JS_IsException(id) ? JS_EXCEPTION : JS_GetGlobalVarAt(cx, names.component_atom, &names.component_slot);
  JSValue string =
      JS_IsException(component) ? JS_EXCEPTION : JS_GetGlobalVarAt(cx, names.string_atom, &names.string_slot);
  JSValue text = JS_EXCEPTION;
  if (!JS_IsException(string)) {
    // The engine's own String of a string, number or boolean is its text.
    text = SameObject(string, names.installed_string) ? JS_ToString(cx, value)
                                                      : JS_Call(cx, string, JS_UNDEFINED, 1, &value);
  }
  JSValue kind = JS_IsException(text) ? JS_EXCEPTION : JS_AtomToString(cx, names.text_atom);
  JSValue node = JS_EXCEPTION;
  if (!JS_IsException(kind)) {
    JSValueConst args[2] = {kind, text};
    node = CallNamed(cx, component, names.installed_component, NativeComponent, 2, args);
  }
  JSValue attached = JS_EXCEPTION;
  if (!JS_IsException(node)) {
    JSValueConst args[2] = {id, node};
    attached = CallNamed(cx, attach, names.installed_attach, NativeAttach, 2, args);
  }
  for (JSValue v : {attach, id, component, string, text, kind, node}) JS_FreeValue(cx, v);
  if (JS_IsException(attached)) return JS_EXCEPTION;
  JS_FreeValue(cx, attached);
  return JS_DupValue(cx, handle);
}

// The library's child(value) for an element handle, when none of its steps can run script code:
// the attach native's global read, the receiver's __id and the child's (childNode's reads), the
// attach call and the receiver returned. Each read is then of a plain data property (the global
// name's, or the own __id of a handle of the element functions' shape, a number), which nothing
// can tell from the script's own read; otherwise false before anything is read, and the library's
// own method takes the call. A row adds its parts and a list its rows this way. With true, *result
// is the call's result or the exception.
bool LibraryChildElement(JSContext* cx, shell::MethodNameCache& names, JSValueConst handle, JSValueConst value,
                         JSValue* result) {
  JSValue child = JS_UNDEFINED, id = JS_UNDEFINED;
  if (!JS_GetOwnFirstOfShape(value, names.handle_model, &child)) return false;
  if (!JS_IsNumber(child) || !JS_GetOwnFirstOfShape(handle, names.handle_model, &id)) {
    JS_FreeValue(cx, child);
    JS_FreeValue(cx, id);
    return false;
  }
  JSValue attach = JS_UNDEFINED;
  if (!JS_GetGlobalVarPlainAt(cx, names.attach_atom, &names.attach_slot, &attach)) {
    JS_FreeValue(cx, child);
    JS_FreeValue(cx, id);
    return false;
  }
  JSValueConst args[2] = {id, child};
  JSValue attached = CallNamed(cx, attach, names.installed_attach, NativeAttach, 2, args);
  for (JSValue v : {attach, id, child}) JS_FreeValue(cx, v);
  if (JS_IsException(attached)) {
    *result = JS_EXCEPTION;
  } else {
    JS_FreeValue(cx, attached);
    *result = JS_DupValue(cx, handle);
  }
  return true;
}

// --- Element functions ---

// A plain object over the prototype with the node as its own __id. Takes node.
JSValue HandleOverProto(JSContext* cx, JSValueConst proto, JSAtom id_atom, JSValue node) {
  JSValue handle = JS_NewObjectProto(cx, proto);
  if (JS_IsException(handle)) {
    JS_FreeValue(cx, node);
    return handle;
  }
  if (JS_DefinePropertyValue(cx, handle, id_atom, node, JS_PROP_C_W_E) < 0) {
    JS_FreeValue(cx, handle);
    return JS_EXCEPTION;
  }
  return handle;
}

// The element handle of a node as the library's makeElement makes it: a plain object over the
// prototype the library's handles share, with the node as its own __id. Takes node. Without that
// prototype (the library's first handle was never seen) the library's own makeElement makes it.
// Each is made over the shape of one model handle that no script sees: made over the prototype
// and given its __id, every handle would make and drop a shape of its own.
JSValue ElementHandle(JSContext* cx, shell::MethodNameCache* names, JSValueConst make, JSValue node) {
  if (names && JS_IsObject(names->element_proto) && names->id_atom != JS_ATOM_NULL) {
    if (JS_IsUndefined(names->handle_model)) {
      JSValue model = HandleOverProto(cx, names->element_proto, names->id_atom, JS_NewInt32(cx, 0));
      if (JS_IsException(model)) {
        JS_FreeValue(cx, node);
        return model;
      }
      names->handle_model = model;
    }
    for (JSValue spare : names->spare_handles) {
      if (JS_RenewSoleOfShape(cx, spare, names->handle_model, node)) return JS_DupValue(cx, spare);
    }
    JSValue made = JS_NewObjectOfShape(cx, names->handle_model, node);
    if (JS_IsException(made)) return made;
    JSValue& slot = names->spare_handles[names->next_spare_handle];
    names->next_spare_handle = (names->next_spare_handle + 1) % shell::MethodNameCache::kSpareHandles;
    JSValue replaced = slot;
    slot = JS_DupValue(cx, made);
    JS_FreeValue(cx, replaced);
    return made;
  }
  JSValue handle = JS_Call(cx, make, JS_UNDEFINED, 1, &node);
  JS_FreeValue(cx, node);
  return handle;
}

// A plain element function of the library (div(), h_flex(), v_flex()): the library's steps for it
// without their frames, since every row of a list begins with one. The component native is read
// from the global when called and given the four arguments the library gives it, kind and three
// undefined; the handle is made of what it returns. data: the kind's name, the library's
// makeElement.
JSValue ElementFunctionCall(JSContext* cx, JSValueConst, int, JSValueConst*, int, JSValue* data) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::MethodNameCache* names = impl ? impl->method_names : nullptr;
  bool noted = names && names->component_atom != JS_ATOM_NULL;
  JSAtom atom = noted ? names->component_atom : JS_NewAtom(cx, "__component");
  if (atom == JS_ATOM_NULL) return JS_EXCEPTION;
  JSValue component = noted ? JS_GetGlobalVarAt(cx, atom, &names->component_slot) : JS_GetGlobalVarValue(cx, atom);
  if (!noted) JS_FreeAtom(cx, atom);
  if (JS_IsException(component)) return component;
  JSValueConst args[4] = {data[0], JS_UNDEFINED, JS_UNDEFINED, JS_UNDEFINED};
  JSValue node = noted ? CallNamed(cx, component, names->installed_component, NativeComponent, 4, args)
                       : JS_Call(cx, component, JS_UNDEFINED, 4, args);
  JS_FreeValue(cx, component);
  if (JS_IsException(node)) return node;
  return ElementHandle(cx, names, data[1], node);
}

// __element_function(kind, makeElement): the library's element function of the kind, named as
// its own function was.
JSValue NativeElementFunction(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 2 || !JS_IsString(argv[0]) || !JS_IsFunction(cx, argv[1])) {
    return JS_ThrowTypeError(cx, "an element function needs its kind's name and the library's handle maker");
  }
  JSValueConst data[2] = {argv[0], argv[1]};
  JSValue fn = JS_NewCFunctionData(cx, ElementFunctionCall, 0, 0, 2, data);
  if (JS_IsException(fn)) return fn;
  if (JS_DefinePropertyValueStr(cx, fn, "name", JS_DupValue(cx, argv[0]), JS_PROP_CONFIGURABLE) < 0) {
    JS_FreeValue(cx, fn);
    return JS_EXCEPTION;
  }
  return fn;
}

bool IsTextPrimitive(JSValueConst value) { return JS_IsString(value) || JS_IsNumber(value) || JS_IsBool(value); }

JSValue BoundMethodCallHeld(JSContext* cx, JSValueConst function, int argc, JSValueConst* argv, int flags) {
  auto* b = static_cast<BoundMethod*>(JS_GetOpaque(function, BoundMethodClass()));
  if (!b) return JS_ThrowTypeError(cx, "element method has no live receiver");
  if (flags & JS_CALL_FLAG_CONSTRUCTOR) return JS_ThrowTypeError(cx, "an element method is not a constructor");
  if (!JS_IsUndefined(b->method)) {
    ShellRuntimeImpl* owner = b->library_child && argc >= 1 ? shell::RuntimeImplOf(cx) : nullptr;
    if (owner && owner->method_names) {
      if (IsTextPrimitive(argv[0])) return LibraryChildText(cx, *owner->method_names, b->handle, argv[0]);
      JSValue attached = JS_UNDEFINED;
      if (LibraryChildElement(cx, *owner->method_names, b->handle, argv[0], &attached)) return attached;
    }
    return JS_Call(cx, b->method, b->handle, argc, argv);
  }
  // Natives are looked up when called: a replaced apply global is called as the library would.
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  if (!impl || impl->apply_atom == JS_ATOM_NULL) return JS_ThrowTypeError(cx, "element method has no live receiver");
  JSValue apply = JS_GetGlobalOwnData(cx, impl->apply_atom, &impl->apply_slot);
  if (JS_IsException(apply)) return apply;
  bool installed = JS_IsObject(apply) && JS_IsObject(impl->apply_native) &&
                   JS_VALUE_GET_PTR(apply) == JS_VALUE_GET_PTR(impl->apply_native);
  if (!installed) {
    JSValue args = JS_NewArray(cx);
    for (int i = 0; !JS_IsException(args) && i < argc; i++) {
      if (JS_SetPropertyUint32(cx, args, (u32)i, JS_DupValue(cx, argv[i])) < 0) {
        JS_FreeValue(cx, args);
        args = JS_EXCEPTION;
      }
    }
    JSValue name = JS_IsException(args) ? JS_EXCEPTION : JS_AtomToString(cx, b->atom);
    if (JS_IsException(name)) {
      JS_FreeValue(cx, args);
      JS_FreeValue(cx, apply);
      return JS_EXCEPTION;
    }
    JSValueConst apply_argv[3] = {b->node, name, args};
    JSValue result = JS_Call(cx, apply, JS_UNDEFINED, 3, apply_argv);
    JS_FreeValue(cx, apply);
    JS_FreeValue(cx, args);
    JS_FreeValue(cx, name);
    if (JS_IsException(result)) return result;
    JS_FreeValue(cx, result);
    return JS_DupValue(cx, b->handle);
  }
  JS_FreeValue(cx, apply);
  LazyScratch scratch;
  MethodCall call;
  if (!BeginBoundCall(cx, impl, *b, &scratch, &call)) return JS_EXCEPTION;
  if (argc > kMaxMethodArguments) return JS_ThrowRangeError(cx, "element method has too many arguments");
  call.argv = argv;
  call.count = (u32)(argc < 0 ? 0 : argc);
  JSValue result = ApplyMethod(call);
  if (JS_IsException(result)) return result;
  JS_FreeValue(cx, result);
  return JS_DupValue(cx, b->handle);
}

// A bound method of the handle's (taking method and node), a spare bound again when one is free.
JSValue NewBoundMethod(JSContext* cx, ShellRuntimeImpl* impl, HandleProto& proto, JSValueConst handle, JSValue method,
                       JSValue node, JSAtom atom, shell::MethodNameCache::Entry* known = nullptr) {
  const shell::MethodNameCache* names = impl ? impl->method_names : nullptr;
  bool library_child = names && JS_IsObject(method) && JS_IsObject(names->library_child) &&
                       JS_VALUE_GET_PTR(method) == JS_VALUE_GET_PTR(names->library_child);
  // From the spare handed out last: a read is mostly called and dropped before the next, so that
  // one is free again.
  for (int k = 0, at = proto.last_spare; k < kSpareBoundMethods; k++, at = at + 1 < kSpareBoundMethods ? at + 1 : 0) {
    JSValue spare = proto.spare[at];
    auto* b = static_cast<BoundMethod*>(JS_SoleUntouchedOpaque(spare, BoundMethodClass(), proto.function_proto));
    if (!b) continue;
    proto.last_spare = at;
    // Bound first, the old binding freed after: freeing a handle may free other objects. A chain
    // of calls reads method after method off one handle, whose reference the spare keeps.
    BoundMethod old = *b;
    bool same_handle = SameObject(old.handle, handle);
    *b = BoundMethod{same_handle ? old.handle : JS_DupValue(cx, handle), method, node, atom, library_child, known};
    // The old binding's reference to the same atom serves the new one when both hold their own.
    bool same_atom = HoldsAtom(old) && HoldsAtom(*b) && old.atom == atom;
    if (HoldsAtom(*b) && !same_atom) JS_DupAtom(cx, atom);
    if (!same_handle) JS_FreeValue(cx, old.handle);
    JS_FreeValue(cx, old.method);
    JS_FreeValue(cx, old.node);
    if (HoldsAtom(old) && !same_atom) JS_FreeAtom(cx, old.atom);
    return JS_DupValue(cx, spare);
  }
  BoundMethod bound{JS_DupValue(cx, handle), method, node, atom, library_child, known};
  if (HoldsAtom(bound)) JS_DupAtom(cx, atom);
  auto* b = static_cast<BoundMethod*>(js_malloc(cx, sizeof(BoundMethod)));
  JSValue fn = b ? JS_NewObjectProtoClass(cx, proto.function_proto, BoundMethodClass()) : JS_EXCEPTION;
  if (JS_IsException(fn)) {
    if (b) js_free(cx, b);
    JS_FreeValue(cx, bound.handle);
    JS_FreeValue(cx, method);
    JS_FreeValue(cx, node);
    if (HoldsAtom(bound)) JS_FreeAtom(cx, bound.atom);
    return JS_EXCEPTION;
  }
  *b = bound;
  JS_SetOpaque(fn, b);
  // Kept as a spare: in an empty slot, else in place of one that is held elsewhere.
  int slot = -1;
  for (int i = 0; i < kSpareBoundMethods && slot < 0; i++) {
    if (JS_IsUndefined(proto.spare[i])) slot = i;
  }
  if (slot < 0) {
    slot = proto.next_spare;
    proto.next_spare = (proto.next_spare + 1) % kSpareBoundMethods;
  }
  JSValue replaced = proto.spare[slot];
  proto.spare[slot] = JS_DupValue(cx, fn);
  JS_FreeValue(cx, replaced);
  return fn;
}

// The kept read of the atom, or the empty slot it is to fill; null while the prototype is not
// settled, when the slots are used up or when memory runs out (the read is then worked out each
// time, as it is while unsettled).
ProtoRead* KeptRead(JSContext* cx, HandleProto& proto, JSAtom atom) {
  if (!proto.settled) {
    // The cheap refusal first: unsettled, the ordinary object prototype is still extensible.
    proto.settled = JS_IsSettledChain(proto.object_proto, 0) && JS_IsSettledChain(proto.table, 1);
    if (!proto.settled) return nullptr;
  }
  if (!proto.reads) {
    proto.reads = static_cast<ProtoRead*>(js_mallocz(cx, sizeof(ProtoRead) * kProtoReadSlots));
    if (!proto.reads) {
      JS_FreeValue(cx, JS_GetException(cx));
      return nullptr;
    }
    for (int i = 0; i < kProtoReadSlots; i++)
      proto.reads[i] = ProtoRead{JS_ATOM_NULL, ReadUnknown, JS_UNDEFINED, nullptr};
  }
  u32 at = (atom * 2654435761u) >> 25;
  for (int probe = 0; probe < kProtoReadSlots; probe++, at = (at + 1) & (kProtoReadSlots - 1)) {
    ProtoRead& r = proto.reads[at];
    if (r.atom == atom) return &r;
    if (r.atom != JS_ATOM_NULL) continue;
    if (proto.reads_used >= kProtoReadsMostUsed) return nullptr;
    return &r;
  }
  return nullptr;
}

void KeepRead(JSContext* cx, HandleProto& proto, ProtoRead* slot, JSAtom atom, u8 how, JSValueConst method) {
  if (!slot || slot->atom != JS_ATOM_NULL) return;
  *slot = ProtoRead{JS_DupAtom(cx, atom), how, JS_DupValue(cx, method), nullptr};
  proto.reads_used++;
}

JSValue HandleProtoGet(JSContext* cx, JSValueConst object, JSAtom atom, JSValueConst receiver) {
  auto* proto = static_cast<HandleProto*>(JS_GetOpaque(object, HandleProtoClass()));
  if (!proto) return JS_UNDEFINED;
  // A handle whose own __id is gone has none, as an ordinary object would not: the read by name
  // below reads the receiver's __id, which reaching here again would repeat until the stack ran
  // out.
  if (atom == proto->id_atom) return JS_UNDEFINED;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  ProtoRead* kept = KeptRead(cx, *proto, atom);
  u8 how = kept ? kept->how : ReadUnknown;
  if (how == ReadUnknown) {
    // The ordinary members first, read as the handle's own would be.
    int inherited = JS_HasProperty(cx, proto->object_proto, atom);
    if (inherited < 0) return JS_EXCEPTION;
    if (inherited) {
      how = ReadOrdinary;
    } else {
      JSValue key = JS_AtomToValue(cx, atom);
      if (JS_IsException(key)) return key;
      bool symbol = JS_IsSymbol(key);
      JS_FreeValue(cx, key);
      if (symbol) {
        how = ReadSymbol;
      } else {
        JSValue method = JS_GetProperty(cx, proto->table, atom);
        if (JS_IsException(method)) return method;
        if (JS_ToBool(cx, method) == 1) {
          KeepRead(cx, *proto, kept, atom, ReadTableMethod, method);
          return NewBoundMethod(cx, impl, *proto, receiver, method, JS_UNDEFINED, JS_ATOM_NULL);
        }
        JS_FreeValue(cx, method);
        how = ReadByName;
      }
    }
    KeepRead(cx, *proto, kept, atom, how, JS_UNDEFINED);
  }
  switch (how) {
    case ReadOrdinary:
      return JS_GetPropertyInternal(cx, proto->object_proto, atom, receiver, 0);
    case ReadSymbol:
      return JS_UNDEFINED;
    case ReadTableMethod:
      return NewBoundMethod(cx, impl, *proto, receiver, JS_DupValue(cx, kept->method), JS_UNDEFINED, JS_ATOM_NULL);
    default:
      break;
  }
  // A handle of the element functions still of its model's shape holds its __id first.
  const shell::MethodNameCache* names = impl ? impl->method_names : nullptr;
  JSValue node = JS_UNDEFINED;
  if (!names || proto->id_atom != names->id_atom || !JS_GetOwnFirstOfShape(receiver, names->handle_model, &node)) {
    node = JS_GetProperty(cx, receiver, proto->id_atom);
  }
  if (JS_IsException(node)) return node;
  // The name's entry is found once per prototype: the calls of what is read here name it by it.
  if (kept && !kept->known && impl) {
    shell::MethodNameCache::Entry* found = nullptr;
    if (CachedMethodName(cx, impl, atom, &found)) {
      kept->known = found;
    } else {
      JS_FreeValue(cx, JS_GetException(cx));  // the call looks the name up again, and throws then
    }
  }
  return NewBoundMethod(cx, impl, *proto, receiver, JS_UNDEFINED, node, atom, kept ? kept->known : nullptr);
}

JSClassExoticMethods kHandleProtoExotic = [] {
  JSClassExoticMethods m{};
  m.get_property = HandleProtoGet;
  return m;
}();

bool RegisterHandleClasses(JSContext* cx) {
  JSRuntime* rt = JS_GetRuntime(cx);
  if (!JS_IsRegisteredClass(rt, HandleProtoClass())) {
    JSClassDef def{};
    def.class_name = "ElementPrototype";
    def.finalizer = HandleProtoFinalize;
    def.gc_mark = HandleProtoMark;
    def.exotic = &kHandleProtoExotic;
    if (JS_NewClass(rt, HandleProtoClass(), &def) != 0) return false;
  }
  if (!JS_IsRegisteredClass(rt, BoundMethodClass())) {
    JSClassDef def{};
    def.class_name = "ElementMethod";
    def.finalizer = BoundMethodFinalize;
    def.gc_mark = BoundMethodMark;
    def.call = BoundMethodCall;
    if (JS_NewClass(rt, BoundMethodClass(), &def) != 0) return false;
  }
  return true;
}

// __element_proto(table): the handle prototype of a method table.
JSValue NativeElementProto(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1 || !JS_IsObject(argv[0])) return JS_ThrowTypeError(cx, "element prototype needs a method table");
  if (!RegisterHandleClasses(cx)) return JS_ThrowOutOfMemory(cx);
  JSValue plain = JS_NewObject(cx);
  if (JS_IsException(plain)) return plain;
  JSValue object_proto = JS_GetPrototype(cx, plain);
  JS_FreeValue(cx, plain);
  JSValue probe = JS_NewCFunction(cx, NativeElementProto, "", 0);
  if (JS_IsException(probe)) {
    JS_FreeValue(cx, object_proto);
    return probe;
  }
  JSValue function_proto = JS_GetPrototype(cx, probe);
  JS_FreeValue(cx, probe);
  JSAtom id_atom = JS_NewAtom(cx, "__id");
  auto* p = id_atom != JS_ATOM_NULL ? static_cast<HandleProto*>(js_malloc(cx, sizeof(HandleProto))) : nullptr;
  // Above the ordinary object prototype, so that `in`, instanceof and isPrototypeOf see a handle as
  // an ordinary object; reads never get past the hook.
  JSValue proto = p ? JS_NewObjectProtoClass(cx, object_proto, HandleProtoClass()) : JS_EXCEPTION;
  if (JS_IsException(proto)) {
    if (p) js_free(cx, p);
    JS_FreeAtom(cx, id_atom);
    JS_FreeValue(cx, object_proto);
    JS_FreeValue(cx, function_proto);
    return JS_EXCEPTION;
  }
  *p = HandleProto{JS_DupValue(cx, argv[0]), object_proto, function_proto, id_atom, {}, 0, 0, false, nullptr, 0};
  for (JSValue& spare : p->spare) spare = JS_UNDEFINED;
  JS_SetOpaque(proto, p);
  return proto;
}

}  // namespace

JSValue ElementHandleOf(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst make, JSValue node) {
  return ElementHandle(cx, impl ? impl->method_names : nullptr, make, node);
}

namespace shell {

void NoteLibraryMethods(ShellRuntimeImpl* impl) {
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  if (!impl->method_names) impl->method_names = new (std::nothrow) MethodNameCache;
  MethodNameCache* names = impl->method_names;
  if (!names || !JS_IsUndefined(names->library_child)) return;
  // Read off a handle the library makes, as a script would read it: nothing else names the method.
  JSValue global = JS_GetGlobalObject(cx);
  JSValue make = JS_GetPropertyStr(cx, global, "__make_element");
  JS_FreeValue(cx, global);
  JSValue zero = JS_NewInt32(cx, 0);
  JSValue handle = JS_IsFunction(cx, make) ? JS_Call(cx, make, JS_UNDEFINED, 1, &zero) : JS_UNDEFINED;
  JSValue bound = JS_IsObject(handle) ? JS_GetPropertyStr(cx, handle, "child") : JS_UNDEFINED;
  auto* b = static_cast<BoundMethod*>(JS_GetOpaque(bound, BoundMethodClass()));
  JSAtom atoms[5] = {JS_NewAtom(cx, "__attach"), JS_NewAtom(cx, "__component"), JS_NewAtom(cx, "String"),
                     JS_NewAtom(cx, "text"), JS_NewAtom(cx, "__id")};
  bool named = true;
  for (JSAtom atom : atoms) named = named && atom != JS_ATOM_NULL;
  if (b && named && JS_IsFunction(cx, b->method)) {
    names->library_child = JS_DupValue(cx, b->method);
    names->element_proto = JS_GetPrototype(cx, handle);
    JSValue* installed[3] = {&names->installed_attach, &names->installed_component, &names->installed_string};
    for (int i = 0; i < 3; i++) {
      JSValue v = JS_GetGlobalVarValue(cx, atoms[i]);
      *installed[i] = JS_IsException(v) ? JS_UNDEFINED : v;
    }
    names->attach_atom = atoms[0];
    names->component_atom = atoms[1];
    names->string_atom = atoms[2];
    names->text_atom = atoms[3];
    names->id_atom = atoms[4];
  } else {
    for (JSAtom atom : atoms) {
      if (atom != JS_ATOM_NULL) JS_FreeAtom(cx, atom);
    }
  }
  for (JSValue v : {make, handle, bound}) JS_FreeValue(cx, v);
  // Without it every child call takes the library's own path: nothing is lost but time.
  JS_FreeValue(cx, JS_GetException(cx));
}

u8 ComponentKindOf(base::Str name) {
  // Every element a render makes asks for its kind; each kind keeps the first name that listed it.
  struct KindIndex {
    NameIndex<SpecRegistered + 1> names;
    u8 kinds[SpecRegistered + 1] = {};
    void Add(const char* name, u8 kind) {
      int before = names.count;
      int number = names.Add(base::Str(name));
      if (number >= 0 && names.count > before) kinds[number] = kind;
    }
    KindIndex() {
      // The dump names the resizable panel by its factory ("resizable_panel"); scripts name its kind.
      Add("ResizablePanel", kKindResizablePanel);
      for (u8 kind = 0; kind < SpecRegistered; kind++) {
        if (MadeByOtherNatives(kind) || kind == kKindResizablePanel) continue;
        Component c;
        c.kind = kind;
        Add(ComponentName(c), kind);
      }
    }
  };
  static const KindIndex index;
  int number = index.names.Find(name);
  return number < 0 ? (u8)SpecDiv : index.kinds[number];
}

}  // namespace shell

const ShellNative kElementNatives[] = {
    {"__component", 4, -1, NativeComponent},
    {"__text_view", 3, -1, NativeTextView},
    {"__path", 6, -1, NativePath},
    {"__attach", 2, -1, NativeAttach},
    {"__slot", 3, -1, NativeSlot},
    {"__state", 2, 0, nullptr, NativeStateNode},
    {"__group_hover", 2, 1, nullptr, NativeStateNode},
    {"__apply", 3, -1, NativeApply},
    {"__element_proto", 1, -1, NativeElementProto},
    {"__element_function", 2, -1, NativeElementFunction},
};
const int kElementNativeCount = 10;

}  // namespace vorn
