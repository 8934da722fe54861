// The list natives: a script describes a long list by its length, a key function and a range
// renderer instead of by its rows (v_virtual_list and h_virtual_list with the sizes the script
// states, list and uniform_list with sizes the kit measures), and asks a list to scroll through a
// retained VirtualListScrollHandle. The natives record one list node in the render's spec arena and
// enter the two functions in the render's callback build; the rows are asked for later, during
// layout (list_items.cpp). Invariants: one render describes at most 1,000,000 items over all its
// lists, and no list is described from inside another list's item renderer, whose callbacks would
// belong to no render.

#include <quickjs.h>

#include <cmath>

#include "vorn/headless_components/virtual_list.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/list_items.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

namespace {

constexpr const char* kListNested =
    "a list cannot be built from inside another list's item renderer: its own renderer would belong to no render "
    "pass and would never be called. Describe the nested list from the view's render() instead";

// The count, converted as the engine converts to an integer (fractions truncated, NaN 0); false
// with the exception pending.
bool ListCountOf(JSContext* cx, JSValueConst value, i64* out) {
  double d = 0;
  if (JS_ToFloat64(cx, &d, value) != 0) return false;
  if (std::isnan(d)) d = 0;
  d = std::trunc(d);
  if (!(d >= 0) || d > (double)shell::kListMaxItems) {
    JS_ThrowTypeError(cx, "a list needs a whole item count up to 1000000");
    return false;
  }
  *out = (i64)d;
  return true;
}

}  // namespace

bool GuardLazyList(JSContext* cx, ShellRuntimeImpl* impl, int argc, int required, JSValueConst count, i64* out) {
  if (!impl || argc < required || (shell::ScopeHasCurrent() && shell::ScopeCurrentPhase() == ScopePhaseLayout)) {
    JS_ThrowTypeError(cx, "%s", kListNested);
    return false;
  }
  if (!ListCountOf(cx, count, out)) return false;
  // The arena keeps the total; what this call claimed stays claimed when a later check refuses.
  if (!impl->spec || !impl->spec->ClaimVirtualItems((u64)*out, (u64)shell::kListMaxItems)) {
    JS_ThrowRangeError(cx, "the lists in one render may describe at most 1000000 items in total");
    return false;
  }
  return true;
}

bool RegisterItemCallbacks(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst get_key, JSValueConst render, u64* ids) {
  u64 key_id = impl->callbacks.Push(cx, get_key, shell::ScopeCurrentView(), shell::ScopeCurrentPolicy(),
                                    shell::ScopeCurrentGeneration(), shell::ScopeCurrentApplication());
  u64 render_id = key_id == kNoCallback
                      ? kNoCallback
                      : impl->callbacks.Push(cx, render, shell::ScopeCurrentView(), shell::ScopeCurrentPolicy(),
                                             shell::ScopeCurrentGeneration(), shell::ScopeCurrentApplication());
  if (render_id == kNoCallback) {
    JS_ThrowInternalError(cx, "list callbacks were registered outside a snapshot build");
    return false;
  }
  ids[0] = key_id;
  ids[1] = render_id;
  return true;
}

namespace {

constexpr const char* kVirtualShape =
    "virtual list needs an id, a count up to 1000000, item sizes, get_key and render functions";
constexpr const char* kLazyShape = "list needs an id, a count up to 1000000, get_key and render functions";
constexpr const char* kSizesMessage = "virtual-list item sizes must be one finite non-negative number or one per item";

// One size: a finite number of at least 0; false with the sizes TypeError pending (or the
// conversion's own exception replaced by it).
bool ListOneSize(JSContext* cx, JSValueConst value, f32* out) {
  double d = 0;
  if (JS_ToFloat64(cx, &d, value) != 0) {
    JS_FreeValue(cx, JS_GetException(cx));
    d = NAN;
  }
  if (!std::isfinite(d) || d < 0 || d > 3.0e38) {
    JS_ThrowTypeError(cx, "%s", kSizesMessage);
    return false;
  }
  *out = (f32)d;
  return true;
}

shell::ItemSize* ListSizeArray(base::Arena* arena, i64 count) {
  return static_cast<shell::ItemSize*>(
      arena->Push((u64)count * sizeof(shell::ItemSize), alignof(shell::ItemSize), false));
}

// Step 3: the sizes along the axis into spec (count entries, or one for a single value).
bool ListSizes(JSContext* cx, JSValueConst sizes, i64 count, bool vertical, base::Arena* scratch,
               shell::VirtualListSpec* spec) {
  auto pair = [vertical](f32 s) { return vertical ? shell::ItemSize{0, s} : shell::ItemSize{s, 0}; };
  int is_array = JS_IsArray(cx, sizes);
  if (is_array < 0) {
    JS_FreeValue(cx, JS_GetException(cx));
    JS_ThrowTypeError(cx, "%s", kSizesMessage);
    return false;
  }
  if (!is_array) {
    f32 one = 0;
    if (!ListOneSize(cx, sizes, &one)) return false;
    // One value stands for every item: stored once, not a million times over.
    spec->sizes = ListSizeArray(scratch, 1);
    if (!spec->sizes) {
      JS_ThrowOutOfMemory(cx);
      return false;
    }
    spec->sizes[0] = pair(one);
    spec->uniform = true;
    return true;
  }
  i64 length = 0;
  JSValue len = JS_GetPropertyStr(cx, sizes, "length");
  bool ok = !JS_IsException(len) && JS_ToInt64(cx, &length, len) == 0;
  JS_FreeValue(cx, len);
  if (!ok) JS_FreeValue(cx, JS_GetException(cx));
  if (!ok || length != count) {
    JS_ThrowTypeError(cx, "%s", kSizesMessage);
    return false;
  }
  spec->sizes = count > 0 ? ListSizeArray(scratch, count) : nullptr;
  if (count > 0 && !spec->sizes) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  for (i64 i = 0; i < count; i++) {
    JSValue v = JS_GetPropertyUint32(cx, sizes, (u32)i);
    f32 s = 0;
    bool good = !JS_IsException(v) && ListOneSize(cx, v, &s);
    if (JS_IsException(v)) {
      JS_FreeValue(cx, JS_GetException(cx));
      JS_ThrowTypeError(cx, "%s", kSizesMessage);
    }
    JS_FreeValue(cx, v);
    if (!good) return false;
    spec->sizes[i] = pair(s);
  }
  spec->uniform = false;
  return true;
}

// __v_virtual_list (magic 0) and __h_virtual_list (magic 1): id, count, sizes, get_key, render.
JSValue NativeVirtualList(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  i64 count = 0;
  if (!GuardLazyList(cx, impl, argc, 5, argc > 1 ? argv[1] : JS_UNDEFINED, &count)) return JS_EXCEPTION;
  ScratchMark scratch;
  shell::VirtualListSpec list;
  if (!JsString(cx, argv[0], scratch.arena, &list.id)) return JS_EXCEPTION;
  if (!JS_IsFunction(cx, argv[3]) || !JS_IsFunction(cx, argv[4])) return JS_ThrowTypeError(cx, "%s", kVirtualShape);
  list.vertical = magic == 0;
  list.count = (i32)count;
  if (!ListSizes(cx, argv[2], count, list.vertical, scratch.arena, &list)) return JS_EXCEPTION;
  u64 ids[2] = {0, 0};
  if (!RegisterItemCallbacks(cx, impl, argv[3], argv[4], ids)) return JS_EXCEPTION;
  list.get_key = ids[0];
  list.render = ids[1];
  shell::Component c;
  c.kind = list.vertical ? shell::SpecVVirtualList : shell::SpecHVirtualList;
  c.virtual_list = &list;
  u32 node = impl->spec->Push(c);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  return JS_NewUint32(cx, node);
}

// __list (magic 0) and __uniform_list (magic 1): id, count, get_key, render.
JSValue NativeLazyList(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  i64 count = 0;
  if (!GuardLazyList(cx, impl, argc, 4, argc > 1 ? argv[1] : JS_UNDEFINED, &count)) return JS_EXCEPTION;
  ScratchMark scratch;
  shell::LazyListSpec list;
  if (!JsString(cx, argv[0], scratch.arena, &list.id)) return JS_EXCEPTION;
  if (!JS_IsFunction(cx, argv[2]) || !JS_IsFunction(cx, argv[3])) return JS_ThrowTypeError(cx, "%s", kLazyShape);
  list.count = (i32)count;
  u64 ids[2] = {0, 0};
  if (!RegisterItemCallbacks(cx, impl, argv[2], argv[3], ids)) return JS_EXCEPTION;
  list.get_key = ids[0];
  list.render = ids[1];
  shell::Component c;
  c.kind = magic == 0 ? shell::SpecList : shell::SpecUniformList;
  c.lazy_list = &list;
  u32 node = impl->spec->Push(c);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  return JS_NewUint32(cx, node);
}

// --- Scroll handles ---

constexpr const char* kScrollNew = "VirtualListScrollHandle.new()";

JSValue NativeVirtualScrollNew(JSContext* cx, JSValueConst, int, JSValueConst*) {
  if (shell::RefuseRetainedCreation(cx, kScrollNew)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!impl || !impl->owner || !host.active) return JS_ThrowTypeError(cx, "%s needs a live host call", kScrollNew);
  if (impl->owner->retained.entries.len >= shell::kRetainedStoreLimit) {
    return JS_ThrowRangeError(cx, "the application reached vorn-shell's retained entity limit; release unused handles");
  }
  u64 handle =
      impl->owner->retained.CreateVirtualScroll(host.app, shell::ScopeCurrentView(), shell::ScopeCurrentApplication());
  if (handle == 0) return JS_ThrowInternalError(cx, "creating virtual scroll handle failed");
  return JS_NewInt64(cx, (i64)handle);
}

// The scroll model of a handle argument: null with the conversion's exception or the released
// TypeError pending.
VirtualListScrollHandle* ScrollOf(JSContext* cx, int argc, JSValueConst* argv) {
  uint64_t handle = 0;
  if (JS_ToIndex(cx, &handle, argc > 0 ? argv[0] : JS_UNDEFINED) != 0) return nullptr;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::RetainedEntry* entry = impl && impl->owner ? impl->owner->retained.Find(handle) : nullptr;
  if (entry && entry->kind == shell::RetainedVirtualScroll) return &entry->scroll;
  JS_ThrowTypeError(cx, "this %s state has been released", "scroll handle");
  return nullptr;
}

// __virtual_scroll_to_item: handle, index, strategy ("top" when absent, null or empty).
JSValue NativeVirtualScrollToItem(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int) {
  VirtualListScrollHandle* scroll = ScrollOf(cx, argc, argv);
  if (!scroll) return JS_EXCEPTION;
  i32 index = -1;
  if (argc < 2 || JS_IsUndefined(argv[1])) {
    index = -1;
  } else if (JS_ToInt32(cx, &index, argv[1]) != 0) {
    return JS_EXCEPTION;
  }
  if (index < 0) return JS_ThrowTypeError(cx, "scroll_to_item index must be non-negative");
  ScrollStrategy strategy = ScrollNearest;
  JSValueConst given = argc > 2 ? argv[2] : JS_UNDEFINED;
  if (!JS_IsUndefined(given) && !JS_IsNull(given)) {
    ScratchMark scratch;
    base::Str name;
    if (!JsString(cx, given, scratch.arena, &name)) return JS_EXCEPTION;
    if (base::StrEq(name, "center")) {
      strategy = ScrollCenter;
    } else if (name.len > 0 && !base::StrEq(name, "top")) {
      return JS_ThrowTypeError(cx, "scroll strategy must be top or center");
    }
  }
  VirtualListScrollToItemDeferred(scroll, index, strategy);
  return JS_UNDEFINED;
}

JSValue NativeVirtualScrollToBottom(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int) {
  VirtualListScrollHandle* scroll = ScrollOf(cx, argc, argv);
  if (!scroll) return JS_EXCEPTION;
  VirtualListScrollToBottomDeferred(scroll);
  return JS_UNDEFINED;
}

// At any phase and without a host, as every retained release: whether an entry was released.
JSValue NativeVirtualScrollRelease(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  uint64_t handle = 0;
  if (JS_ToIndex(cx, &handle, argc > 0 ? argv[0] : JS_UNDEFINED) != 0) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  return JS_NewBool(cx, impl && shell::ReleaseRetained(cx, impl->owner, handle));
}

}  // namespace

const ShellNative kListNatives[] = {
    {"__v_virtual_list", 5, 0, nullptr, NativeVirtualList},
    {"__h_virtual_list", 5, 1, nullptr, NativeVirtualList},
    {"__list", 4, 0, nullptr, NativeLazyList},
    {"__uniform_list", 4, 1, nullptr, NativeLazyList},
    {"__virtual_scroll_new", 0, -1, NativeVirtualScrollNew},
    {"__virtual_scroll_to_item", 3, 0, nullptr, NativeVirtualScrollToItem},
    {"__virtual_scroll_to_bottom", 1, 1, nullptr, NativeVirtualScrollToBottom},
    {"__virtual_scroll_release", 1, -1, NativeVirtualScrollRelease},
};
const int kListNativeCount = 8;

}  // namespace vorn
