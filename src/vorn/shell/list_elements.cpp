// The kit elements of script list nodes: each is the kit's virtual list, whose rows come from the
// script's range renderer (RenderVirtualItems) while the kit lays the list out. What a list keeps
// between frames lives in the window under the list's id: its scroll model, and for a `list` the
// sizes the kit measured and the key of its top item, so that the top item stays on top when
// items are added or removed above it. A tracked VirtualListScrollHandle hands its request over to
// that scroll model when the list is built, and learns the list's item count. The rows a list
// built in a frame reach its on_visible_range_change handler after the frame, when they changed.
//
//   v_virtual_list, h_virtual_list ── the script's sizes (one for all: no per-item arrays)
//   uniform_list ── the first item measured, then every item that size
//   list ── each item measured as it is placed from the top item down (logical top)

#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/list_items.h"
#include "vorn/shell/retained_store.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

namespace {

// Rows measured beyond the viewport of a `list`, so that a scroll finds them measured.
constexpr f32 kListMeasureBand = 400;
// How far from its end a following list still counts as at its end.
constexpr f32 kTailSlack = 0.5f;

struct ShellListState;

struct ShellListRows {
  ShellRuntime* runtime = nullptr;
  u64 render = 0, get_key = 0, click = 0, secondary = 0;
  ShellListState* state = nullptr;  // null: nobody hears the visible range
  u32 key = 0;                      // the state's window key
};

void NoteBuiltRange(ShellListRows* rows, Ctx* ctx, int first, int end);

void ListRowsRange(void* user, Ctx* ctx, int first, int end, El** out) {
  auto* rows = static_cast<ShellListRows*>(user);
  rows->runtime->RenderVirtualItems(rows->render, rows->get_key, rows->click, rows->secondary, first, end, ctx, out);
  NoteBuiltRange(rows, ctx, first, end);
}

El* ListRowsOne(void* user, Ctx* ctx, int index) {
  El* one = nullptr;
  ListRowsRange(user, ctx, index, index + 1, &one);
  return one;
}

// What one list keeps between frames (window keyed state).
struct ShellListState {
  VirtualListScrollHandle handle;
  bool logical = false;  // a `list`: placed from its top item
  i32 count = -1;        // the item count it was last built with
  base::Vec<float> sizes;
  i32 top = 0;
  f32 top_offset = 0;
  f32 uniform_size = 0;
  u64 render = 0;        // the range renderer it was last built with: a new render measures anew
  base::Str anchor_key;  // heap: the key of item anchor_index
  i32 anchor_index = -1;
  // The rows built in this frame and the range last reported to the script's
  // on_visible_range_change handler, which hears it after the frame when it changed.
  u64 range_handler = 0;
  i32 built_first = -1, built_end = -1, built_count = 0;
  bool range_posted = false;
  i32 reported_first = -1, reported_end = -1, reported_count = -1;
  // Tail mode (`with_follow_mode("tail")`): while stuck the list holds its last rows at the
  // bottom as items arrive; a reader who scrolls up unsticks it, and reaching the end again
  // sticks it once more. The viewport is the list's height at its last layout.
  bool follow_requested = false, following = false, stuck = false;
  f32 viewport = 0;

  ShellListState() = default;
  ShellListState(const ShellListState&) = delete;
  ShellListState& operator=(const ShellListState&) = delete;
  ~ShellListState() {
    base::StrFree(anchor_key);
    sizes.Free();
  }
};

// After the frame (a posted task): the range the list built, to the script when it changed. The
// state is looked up by its key: a list gone since then reports nothing.
void OnListRange(void*, Ctx* ctx, const void*, u64 key) {
  if (!ctx || !ctx->window || !ctx->app) return;
  auto* state = static_cast<ShellListState*>(WindowKeyedStateFind(ctx->window, (u32)key));
  ScriptView* view = ScriptView::Of(ctx->app, ctx->self);
  if (!state || !view || !view->runtime) return;
  state->range_posted = false;
  if (state->built_first < 0 || !state->range_handler) return;
  if (state->built_first == state->reported_first && state->built_end == state->reported_end &&
      state->built_count == state->reported_count) {
    return;
  }
  state->reported_first = state->built_first;
  state->reported_end = state->built_end;
  state->reported_count = state->built_count;
  view->runtime->DispatchVisibleRange(state->range_handler, (u32)state->built_first, (u32)state->built_end,
                                      (u32)state->built_count, ctx->window, ctx->app);
}

void NoteBuiltRange(ShellListRows* rows, Ctx* ctx, int first, int end) {
  ShellListState* state = rows->state;
  if (!state || !ctx || !ctx->window || end <= first) return;
  state->built_first = state->built_first < 0 || first < state->built_first ? first : state->built_first;
  state->built_end = end > state->built_end ? end : state->built_end;
  if (state->range_posted) return;
  state->range_posted = true;
  WindowPost(ctx->window, ListenerWithArg(ctx->self, &OnListRange, rows->key), nullptr);
}

void OnListScroll(void*, Ctx*, const void* event, u64 arg) {
  auto* state = reinterpret_cast<ShellListState*>(arg);
  const auto* e = static_cast<const ScrollEvent*>(event);
  if (!state || !e) return;
  float pixel = state->handle.axis == 1 ? e->offsetY : e->offsetX;
  if (state->logical) {
    float before = VirtualListPixelFromLogical(state->sizes.els, state->sizes.len, state->top, state->top_offset);
    VirtualListLogicalFromPixel(state->sizes.els, state->sizes.len, &state->top, &state->top_offset, 0, pixel);
    if (state->following && pixel < before - kTailSlack) state->stuck = false;
  } else {
    state->handle.offset = pixel;
  }
}

int ListScrollId(base::Str identity) {
  u32 k = base::Fnv1a32(base::kFnv32Offset, identity.s, identity.len > 0 ? (size_t)identity.len : 0) & 0x3fffffffu;
  return k < 2 ? 1 : (int)k;
}

// The tracked handle's request moves to the list's own scroll model; the handle learns the count.
void TakeTrackedRequest(ShellRuntime* runtime, u64 handle, ShellListState* state, i32 count) {
  RetainedEntry* entry = handle ? runtime->retained.Find(handle) : nullptr;
  if (!entry || entry->kind != RetainedVirtualScroll) return;
  VirtualListScrollHandle& tracked = entry->scroll;
  tracked.count = count;
  if (!tracked.pending) return;
  state->handle.pending = true;
  state->handle.pending_item = tracked.pending_item;
  state->handle.pending_delta = tracked.pending_delta;
  state->handle.pending_strategy = tracked.pending_strategy;
  state->handle.pending_inset = tracked.pending_inset;
  tracked.pending = false;
  if (state->logical) {
    // A `list` knows no sizes ahead of its top item: the item becomes the top item.
    state->top = tracked.pending_item < count ? tracked.pending_item : count > 0 ? count - 1 : 0;
    state->top_offset = 0;
    state->handle.pending = false;
  }
}

// A `list` whose count changed keeps its top item on top: found by its key from where it was
// (most often moved by the number of items added or removed above it), its measured sizes moved
// with it.
void FollowTopItem(ShellRuntime* runtime, Ctx* ctx, u64 get_key, ShellListState* state, i32 count) {
  i32 old_count = state->count;
  i32 found = -1;
  if (old_count >= 0 && old_count != count && state->anchor_key.s && state->anchor_index >= 0) {
    found = runtime->FindListItemKey(get_key, state->anchor_key, state->anchor_index, old_count, count, ctx);
  }
  if (old_count != count) {
    i32 shift = found >= 0 ? found - state->anchor_index : 0;
    base::Vec<float> moved;
    if (count > 0 && moved.Resize(count)) {
      for (i32 i = 0; i < count; i++) {
        i32 from = i - shift;
        moved[i] = found >= 0 && from >= 0 && from < state->sizes.len ? state->sizes[from] : 0;
      }
    }
    state->sizes.Free();
    state->sizes = static_cast<base::Vec<float>&&>(moved);
    // A top item that is gone leaves the view at the same index and offset.
    if (found >= 0) state->top += found - state->anchor_index;
    state->anchor_index = -1;  // the key is read again for the top item, which may be another
    state->count = count;
  }
  if (state->top >= count) state->top = count > 0 ? count - 1 : 0;
  if (count > 0 && state->anchor_index != state->top) {
    base::StrFree(state->anchor_key);
    state->anchor_key = runtime->ListItemKey(get_key, state->top, ctx);
    state->anchor_index = state->anchor_key.s ? state->top : -1;
  }
}

// Rows measured beyond the viewport when a list is stuck to its tail.
constexpr f32 kTailMeasureBand = 160;

// Measures rows from the last one up until they fill the viewport and the band above it, then
// puts the top where the last rows end at the bottom of the viewport.
void StickListToTail(PaintCtx* pc, El* el, VirtualListPaint* rec, ShellListState* state) {
  i32 n = state->sizes.len;
  VirtualListOpts* o = VirtualListPaintOpts(rec);
  state->top = 0;
  state->top_offset = 0;
  if (!o || !o->sizes || n == 0) return;
  f64 filled = 0;
  for (i32 i = n - 1; i >= 0 && filled < state->viewport + kTailMeasureBand; i--) {
    f32 size = VirtualListMeasureRow(pc, el, rec, i);
    filled += size > 1 ? size : 1;
  }
  f64 below = 0;
  for (i32 i = n - 1; i >= 0; i--) {
    below += state->sizes[i] > 0 ? state->sizes[i] : 0;
    if (below >= state->viewport) {
      state->top = i;
      state->top_offset = (f32)(below - state->viewport);
      break;
    }
  }
  VirtualListSetLogicalTop(o, state->top, state->top_offset);
}

struct ListFollowHook {
  ElHookFn inner = nullptr;  // the kit list's own pre-paint and its record
  void* inner_data = nullptr;
  ShellListState* state = nullptr;
};

// Before each layout of a following list: a stuck list is put at its tail; an unstuck one that
// the reader has brought back to the end sticks again.
void ListFollowPrePaint(PaintCtx* pc, El* el, void* data) {
  auto* hook = static_cast<ListFollowHook*>(data);
  if (!hook || !el) return;
  ShellListState* state = hook->state;
  auto* rec = static_cast<VirtualListPaint*>(hook->inner_data);
  f32 along = state->handle.axis == 1 ? el->bounds.h : el->bounds.w;
  state->viewport = along > 0 ? along : 0;
  if (state->stuck) StickListToTail(pc, el, rec, state);
  hook->inner(pc, el, rec);
  if (state->stuck) return;
  f64 content = VirtualListContentSize(state->sizes.els, state->sizes.len);
  f64 top = VirtualListPixelFromLogical(state->sizes.els, state->sizes.len, state->top, state->top_offset);
  // Within half a pixel of the end, as a move up of more than that unsticks it: one pixel up is
  // the reader's, not a rounding of the end.
  if (content - kTailSlack <= state->viewport + top) {
    state->stuck = true;
    StickListToTail(pc, el, rec, state);
    hook->inner(pc, el, rec);
  }
}

void FollowTail(Ctx* ctx, El* el, ShellListState* state) {
  auto* hook = base::ArenaNew<ListFollowHook>(ctx->arena);
  if (!hook || !el->LayoutHookGet()) return;
  hook->inner = el->LayoutHookGet();
  hook->inner_data = el->HookCtxGet();
  hook->state = state;
  el->LayoutHook(&ListFollowPrePaint, hook);
}

// A stuck list's count changed: its rows are measured anew from the tail (items may have come
// anywhere), and no top item is followed.
void RestartAtTail(ShellListState* state, i32 count) {
  if (state->count != count) {
    state->sizes.Free();
    if (count > 0 && state->sizes.Resize(count)) {
      for (float& size : state->sizes) size = 0;
    }
    state->count = count;
  }
  base::StrFree(state->anchor_key);
  state->anchor_key = base::Str();
  state->anchor_index = -1;
}

// Settings a list of this kind has no use for, one log line each (what the list does instead).
void LogIgnoredListSettings(u8 kind, const MaterialBehavior& b) {
  if (b.follow_mode != 0 && kind == SpecUniformList) {
    base::log(
        "shell: with_follow_mode is ignored on a uniform_list: VORN's uniform list has no follow mode. It is list "
        "that follows its tail\n");
  }
  if (b.follow_mode != 0 && (kind == SpecVVirtualList || kind == SpecHVirtualList)) {
    base::log(
        base::fmt("shell: with_follow_mode is ignored on a %s: it places rows by the sizes the script states and has "
                  "no follow mode. `scroll_to_bottom` on its VirtualListScrollHandle is how a script keeps it at the "
                  "end\n",
                  kind == SpecVVirtualList ? "v_virtual_list" : "h_virtual_list"));
  }
  if (b.measure_index_set && kind == SpecList) {
    base::log(
        "shell: with_item_to_measure_index is ignored on a list: it measures every item it draws, so there is no one "
        "item the rest are sized from. It is uniform_list that takes one\n");
  }
}

}  // namespace

El* MaterializeList(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, u32 index, const MaterialBehavior& b) {
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  const Component& c = node.component;
  base::Str id;
  i32 count = 0;
  u8 axis = 1;
  auto* rows = base::ArenaNew<ShellListRows>(memory);
  if (!rows || !runtime || !ctx) return Div(memory);
  if (c.virtual_list) {
    id = c.virtual_list->id;
    count = c.virtual_list->count;
    axis = c.virtual_list->vertical ? 1 : 0;
    rows->render = c.virtual_list->render;
    rows->get_key = c.virtual_list->get_key;
  } else if (c.lazy_list) {
    id = c.lazy_list->id;
    count = c.lazy_list->count;
    rows->render = c.lazy_list->render;
    rows->get_key = c.lazy_list->get_key;
  } else {
    return Div(memory);
  }
  LogIgnoredListSettings(c.kind, b);
  rows->runtime = runtime;
  rows->click = b.on_item_click;
  rows->secondary = b.on_item_secondary_click;
  base::Str identity = id.len > 0 ? id : shell::SpecNodeId(memory, index);
  u32 key = KeyedStateKey(ctx->scope, identity, 0x4C495354u + c.kind);
  ShellListState* state = KeyedState<ShellListState>(ctx, key);
  VirtualListOpts o;
  o.count = count;
  o.axis = axis;
  o.render_range = &ListRowsRange;
  o.render_item = &ListRowsOne;
  o.user_data = rows;
  if (state) {
    state->handle.axis = axis;
    state->logical = c.kind == SpecList;
    o.scroll_id = ListScrollId(identity);
    o.on_scroll = ListenerWithArg(ctx->self, &OnListScroll, reinterpret_cast<u64>(state));
    TakeTrackedRequest(runtime, b.scroll_handle, state, count);
    state->range_handler = b.on_visible_range_change;
    state->built_first = state->built_end = -1;
    state->built_count = count;
    if (state->range_handler) {
      rows->state = state;
      rows->key = key;
    }
  }
  if (c.kind == SpecVVirtualList || c.kind == SpecHVirtualList) {
    const VirtualListSpec& v = *c.virtual_list;
    auto along = [axis](const ItemSize& s) { return axis == 1 ? s.height : s.width; };
    if (v.uniform || !v.sizes) {
      o.item_size = v.sizes ? along(v.sizes[0]) : 0;
    } else if (count > 0) {
      auto* sizes = static_cast<float*>(memory->Push((u64)count * sizeof(float), alignof(float), false));
      if (sizes) {
        for (i32 i = 0; i < count; i++) sizes[i] = along(v.sizes[i]);
        o.sizes = sizes;
      }
    }
    o.handle = state ? &state->handle : nullptr;
  } else if (c.kind == SpecUniformList) {
    // The measure item is measured every render (what it holds may have changed); with no items
    // the last height stays.
    if (state && count > 0) {
      i32 at = b.measure_index_set ? b.measure_index : 0;
      at = at < 0 ? 0 : at >= count ? count - 1 : at;
      El* measured = nullptr;
      runtime->RenderVirtualItems(rows->render, rows->get_key, 0, 0, at, at + 1, ctx, &measured);
      f32 size = VirtualListMeasureItem(ctx, measured, axis);
      if (size > 0) state->uniform_size = size;
    }
    if (state) state->count = count;
    o.item_size = state && state->uniform_size > 0 ? state->uniform_size : 0;
    o.handle = state ? &state->handle : nullptr;
  } else if (state) {
    bool tail = b.follow_mode == 2;
    if (tail != state->follow_requested) {
      state->follow_requested = tail;
      state->following = state->stuck = tail;
    }
    if (state->stuck) {
      RestartAtTail(state, count);
    } else {
      FollowTopItem(runtime, ctx, rows->get_key, state, count);
    }
    // A new render may have changed what the items hold: each is measured again as it is placed
    // (those just above the top too, so that a scroll upwards finds them).
    if (state->render != rows->render) {
      for (float& size : state->sizes) size = 0;
      state->render = rows->render;
    }
    o.logical_top = true;
    o.logical_top_index = state->top;
    o.logical_top_offset = state->top_offset;
    o.sizes = state->sizes.len == count ? state->sizes.els : nullptr;
    o.overscan = kListMeasureBand;
  }
  El* el = VirtualList::New(ctx, identity, o);
  if (el && state && state->logical && state->following) FollowTail(ctx, el, state);
  return el ? el : Div(memory);
}

}  // namespace vorn::shell
