// Script lists during layout: the item renderer, the key lookups and their search order. The kit
// lays a list out and asks for the rows it shows; those come from the script's range renderer,
// called in a layout call scope of the view that described the list, which answers to the cx that
// view's render handed out. Layout cannot fail, so nothing here throws at anyone: a failure is
// logged and its items stay empty. Handlers the rows register belong to their batch, which the
// view keeps until its next render.

#include "vorn/shell/list_items.h"

#include <quickjs.h>

#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/shell/view_type.h"

namespace vorn {

// --- Key search order ---

void ListKeySearchInit(ListKeySearch* search, i32 hint, i32 old_count, i32 new_count) {
  *search = ListKeySearch{};
  search->hint = hint;
  search->count = new_count;
  i64 guess = (i64)hint + ((i64)new_count - (i64)old_count);
  if (old_count >= 0 && guess >= 0 && guess != hint && guess <= 2147483647) search->shifted = (i32)guess;
  search->radius = 1;
  search->max_radius = hint > new_count ? hint : new_count;
}

i32 ListKeySearchNext(ListKeySearch* s) {
  auto inside = [s](i64 i) { return i >= 0 && i < s->count; };
  i64 budget = 4 * (i64)s->max_radius + 8;
  for (i64 examined = 0; examined < budget; examined++) {
    if (s->stage == 0) {
      s->stage = 1;
      if (inside(s->hint)) return s->hint;
      continue;
    }
    if (s->stage == 1) {
      s->stage = 2;
      if (s->shifted >= 0 && inside(s->shifted)) return s->shifted;
      continue;
    }
    if (s->radius > s->max_radius) return -1;
    i64 candidate;
    if (!s->side) {
      s->side = true;
      candidate = (i64)s->hint + s->radius;
      if (candidate > 2147483647) continue;
    } else {
      s->side = false;
      candidate = (i64)s->hint - s->radius;
      s->radius++;
    }
    if (!inside(candidate) || candidate == s->shifted) continue;
    return (i32)candidate;
  }
  return -1;
}

// --- Repeated keys ---

namespace {

bool SameKey(base::Str a, base::Str b) {
  return a.len == b.len && (a.len <= 0 || std::memcmp(a.s, b.s, (size_t)a.len) == 0);
}

}  // namespace

// Step 7, once per batch of every frame: the keys go into an open-addressed table by their hash,
// at least twice as many slots as keys, so that a repeat meets its twin in a probe or two where a
// sort of the batch compared each key a few times over.
bool ListKeysRepeat(const base::Str* keys, int count, base::Arena* arena) {
  if (count < 2) return false;
  int slots = 4;
  while (slots < 2 * count && slots < (1 << 30)) slots *= 2;
  auto* table = static_cast<i32*>(base::Alloc(arena, (int)sizeof(i32) * slots));
  if (!table || slots < 2 * count) {
    for (int i = 0; i < count; i++)
      for (int j = i + 1; j < count; j++)
        if (SameKey(keys[i], keys[j])) return true;
    return false;
  }
  for (int i = 0; i < slots; i++) table[i] = -1;
  for (int i = 0; i < count; i++) {
    base::Str key = keys[i];
    u32 at = base::Fnv1a32(base::kFnv32Offset, key.s, key.len > 0 ? (size_t)key.len : 0) & (u32)(slots - 1);
    for (; table[at] >= 0; at = (at + 1) & (u32)(slots - 1)) {
      if (SameKey(keys[table[at]], key)) return true;
    }
    table[at] = i;
  }
  return false;
}

// --- Calls into the script ---

namespace {

// Step 6: render(range, cx) and the node index of each item; false with the exception pending.
bool ListCallRender(JSContext* cx, JSValueConst render, i32 start, i32 end, u32* nodes) {
  JSValue args[2];
  args[0] = JS_NewObject(cx);
  JS_SetPropertyStr(cx, args[0], "start", JS_NewInt32(cx, start));
  JS_SetPropertyStr(cx, args[0], "end", JS_NewInt32(cx, end));
  args[1] = NewScopeContext(cx);
  if (JS_IsException(args[1])) {
    JS_FreeValue(cx, args[0]);
    return false;
  }
  JSValue result = JS_Call(cx, render, JS_UNDEFINED, 2, args);
  JS_FreeValue(cx, args[0]);
  JS_FreeValue(cx, args[1]);
  if (JS_IsException(result)) return false;
  bool ok = JS_IsArray(cx, result) == 1;
  if (!ok) JS_ThrowTypeError(cx, "a virtual-list item renderer must return an array of elements");
  i64 length = 0;
  if (ok) {
    JSValue len = JS_GetPropertyStr(cx, result, "length");
    ok = !JS_IsException(len) && JS_ToInt64(cx, &length, len) == 0;
    JS_FreeValue(cx, len);
    if (ok && length != (i64)end - start) {
      JS_ThrowTypeError(cx, "a virtual-list item renderer must return one element per item");
      ok = false;
    }
  }
  // The name is made once for the batch, not once per item.
  JSAtom id_atom = ok ? JS_NewAtom(cx, "__id") : JS_ATOM_NULL;
  if (ok && id_atom == JS_ATOM_NULL) ok = false;
  for (i32 i = 0; ok && i < end - start; i++) {
    JSValue item = JS_GetPropertyUint32(cx, result, (u32)i);
    ok = !JS_IsException(item);
    i32 node = 0;
    if (ok && JS_IsObject(item)) {
      JSValue id = JS_GetProperty(cx, item, id_atom);
      ok = !JS_IsException(id) && JS_ToInt32(cx, &node, id) == 0;
      JS_FreeValue(cx, id);
      if (!ok) JS_FreeValue(cx, JS_GetException(cx));
    } else {
      if (!ok) JS_FreeValue(cx, JS_GetException(cx));
      ok = false;
    }
    JS_FreeValue(cx, item);
    if (!ok) JS_ThrowTypeError(cx, "render(cx) must return an element");
    nodes[i] = (u32)node;
  }
  if (id_atom != JS_ATOM_NULL) JS_FreeAtom(cx, id_atom);
  JS_FreeValue(cx, result);
  return ok;
}

void LeaseRetain(void* owner) { static_cast<RuntimeControl*>(owner)->count++; }
void LeaseRelease(void* owner) { ControlRelease(static_cast<RuntimeControl*>(owner)); }
void LeaseRetire(void* owner, u64 frame) { ShellRuntimeRetireSnapshot(static_cast<RuntimeControl*>(owner), frame); }

// A list item in a box that fills its slot and reports the key to the item handlers.
El* ListItemWrapper(Ctx* ctx, El* item, base::Str key, u64 click, u64 secondary) {
  El* box = Div(ctx->arena);
  if (!box) return item;
  box->SizeFull()->Child(item);
  box->Id(base::StrDup(ctx->arena, base::fmt("vorn-shell-virtual-item:%s", key)));
  auto bind = [ctx, key](u64 callback) {
    auto* b = base::ArenaNew<ShellStringBinding>(ctx->arena);
    if (b) *b = ShellStringBinding{callback, key};
    return reinterpret_cast<u64>(b);
  };
  if (click) {
    if (u64 b = bind(click)) box->OnClick(ListenerWithArg(ctx->self, ScriptView::OnBoundString, b));
  }
  if (secondary) {
    if (u64 b = bind(secondary)) box->OnMouseDown(ListenerWithArg(ctx->self, ScriptView::OnItemSecondaryPress, b));
  }
  return box;
}

}  // namespace

bool CallGetKey(JSContext* cx, JSValueConst function, i32 index, base::Arena* arena, base::Str* out) {
  JSValue arg = JS_NewInt32(cx, index);
  JSValue result = JS_Call(cx, function, JS_UNDEFINED, 1, &arg);
  if (JS_IsException(result)) return false;
  size_t len = 0;
  const char* text = JS_ToCStringLen(cx, &len, result);
  JS_FreeValue(cx, result);
  if (!text) {
    // A conversion that fails without an exception of its own gets this one.
    JSValue pending = JS_GetException(cx);
    if (JS_IsNull(pending) || JS_IsUndefined(pending) || JS_IsUninitialized(pending)) {
      JS_ThrowTypeError(cx, "a list's get_key must return a string");
    } else {
      JS_Throw(cx, pending);
    }
    return false;
  }
  *out = base::StrDup(arena, base::Str(text, (int)len));
  JS_FreeCString(cx, text);
  return true;
}

void ShellRuntime::RenderVirtualItems(u64 render, u64 get_key, u64 item_click, u64 item_secondary_click, i32 start,
                                      i32 end, Ctx* ctx, El** out) {
  if (!out || end <= start || !ctx || !ctx->arena) return;
  for (i32 i = 0; i < end - start; i++) out[i] = nullptr;
  JSContext* cx = impl ? impl->context : nullptr;
  if (!cx) return;
  // Step 1: both callbacks live, and the view that described the list still there.
  const CallbackEntry* key_entry = impl->callbacks.Find(get_key);
  const CallbackEntry* render_entry = impl->callbacks.Find(render);
  if (!key_entry || !render_entry) return;
  if (ctx->window && ctx->app && render_entry->view.Valid() && !EntityGet(ctx->app, render_entry->view)) return;
  // The calls below may retire the entries: what they need is copied first.
  JSValue render_fn = JS_DupValue(cx, render_entry->function);
  JSValue key_fn = JS_DupValue(cx, key_entry->function);
  EntityId view = render_entry->view;
  Policy* policy = render_entry->policy;
  AppModule* application = render_entry->application;
  u64 generation = render_entry->generation;
  // Steps 2 to 4.
  EntityId saved_self = ctx->self;
  if (view.Valid()) ctx->self = view;
  shell::MetricsTimer timer = shell::MetricsBegin(&impl->metrics, shell::MetricsItemRender);
  auto* batch = new (std::nothrow) shell::SpecArena(ctx->arena);
  if (!batch) {
    JS_FreeValue(cx, render_fn);
    JS_FreeValue(cx, key_fn);
    ctx->self = saved_self;
    shell::MetricsEnd(&timer);
    return;
  }
  shell::SpecArena* saved_spec = impl->spec;
  impl->spec = batch;
  CallbackArena& callbacks = impl->callbacks;
  bool began = !callbacks.building;
  if (began) callbacks.BeginBuild(cx);
  u64 frame = callbacks.build_owner;
  bool saved_list_build = callbacks.list_build;
  callbacks.list_build = true;
  i32 n = end - start;
  // Held from here through materializing, as a render holds its spec arena: the batch records its
  // nodes and keys into the frame arena and its items are built there, which only this thread
  // does while the list is laid out, so every push inside is a nested hold.
  base::ArenaLockScope frame_hold(ctx->arena);
  auto* nodes = static_cast<u32*>(base::Alloc(ctx->arena, (int)sizeof(u32) * n));
  auto* keys = static_cast<base::Str*>(base::Alloc(ctx->arena, (int)sizeof(base::Str) * n));
  bool ok = nodes && keys;
  if (!ok) JS_ThrowOutOfMemory(cx);
  {
    // Steps 5 to 7, in a layout scope that answers to the render's cx.
    shell::CallScopeGuard scope =
        shell::ScopeEnter(ctx->window, ctx->app, ScopePhaseLayout, view, policy, this, application);
    shell::ScopeAdopt(generation);
    shell::HostEntry host(impl);
    // One scratch mark for the batch makes each native's own mark a nested hold as well.
    ScratchMark scratch;
    ok = ok && ListCallRender(cx, render_fn, start, end, nodes);
    for (i32 i = 0; ok && i < n; i++) ok = CallGetKey(cx, key_fn, start + i, ctx->arena, &keys[i]);
    if (ok && ListKeysRepeat(keys, n, ctx->arena)) {
      JS_ThrowTypeError(cx, "virtual-list get_key returned a duplicate key");
      ok = false;
    }
  }
  // Steps 8 and 9.
  callbacks.list_build = saved_list_build;
  bool own_batch = false;
  if (began) {
    if (ok) {
      callbacks.SealBuild();
      own_batch = true;
    } else {
      callbacks.Abort(cx);
    }
  }
  if (!ok) LogException(cx);
  JS_FreeValue(cx, render_fn);
  JS_FreeValue(cx, key_fn);
  impl->spec = saved_spec;
  // Step 10.
  for (i32 i = 0; ok && i < n; i++) {
    ShellError error;
    El* item = MaterializeNode(ctx, this, batch, nodes[i], &error);
    if (!ShellErrorIsEmpty(error)) {
      base::Str text = ShellErrorText(error);
      base::log(base::fmt("shell: a list item could not be materialized: %s\n", text));
    }
    ShellErrorClear(&error);
    if (item && (item_click || item_secondary_click)) {
      item = ListItemWrapper(ctx, item, keys[i], item_click, item_secondary_click);
    }
    out[i] = item;
  }
  // Step 11: the batch's handlers live until the view renders again. The batch's nodes stay with
  // them: the items built above may point into what materializing them kept for the frame.
  SnapshotRuntimeLease lease{};
  if (own_batch) lease = SnapshotRuntimeLease{control, LeaseRetain, LeaseRelease, LeaseRetire, nullptr};
  auto* snapshot = ok ? new (std::nothrow) RenderSnapshot(own_batch ? frame : 0, 0, batch, lease) : nullptr;
  if (!snapshot) {
    if (own_batch) callbacks.RetireOwner(cx, frame);
    delete batch;
  } else {
    ScriptView* owner = ctx->app && view.Valid() ? ScriptView::Of(ctx->app, view) : nullptr;
    if (!owner || !owner->item_snapshots.Append(snapshot)) snapshot->Release();
  }
  // Step 12.
  ctx->self = saved_self;
  shell::MetricsEnd(&timer);
}

// --- Key lookups ---

bool WithListKeys(ShellRuntime* runtime, ShellRuntimeImpl* impl, u64 get_key, Ctx* ctx, ListKeyVisitor visit,
                  void* data) {
  JSContext* cx = impl ? impl->context : nullptr;
  const CallbackEntry* entry = cx ? impl->callbacks.Find(get_key) : nullptr;
  if (!entry || !ctx || !ctx->window || !ctx->app) return false;
  if (entry->view.Valid() && !EntityGet(ctx->app, entry->view)) return false;
  JSValue function = JS_DupValue(cx, entry->function);
  shell::MetricsTimer timer = shell::MetricsBegin(&impl->metrics, shell::MetricsItemRender);
  bool ok = false;
  {
    shell::CallScopeGuard scope = shell::ScopeEnter(ctx->window, ctx->app, ScopePhaseLayout, entry->view, entry->policy,
                                                    runtime, entry->application);
    shell::ScopeAdopt(entry->generation);
    shell::HostEntry host(impl);
    ScratchMark scratch;
    ok = visit(cx, function, scratch.arena, data);
    if (!ok) {
      JSValue exception = JS_GetException(cx);
      const char* text = JS_ToCString(cx, exception);
      base::log(base::fmt("shell: error in a list's get_key: %s\n", text ? text : "unknown error"));
      if (text) JS_FreeCString(cx, text);
      JS_FreeValue(cx, exception);
    }
  }
  JS_FreeValue(cx, function);
  shell::MetricsEnd(&timer);
  return ok;
}

namespace {

struct AskOneKeyData {
  i32 index = 0;
  base::Str key;  // heap
};

bool AskOneKey(JSContext* cx, JSValueConst get_key, base::Arena* scratch, void* data) {
  auto* ask = static_cast<AskOneKeyData*>(data);
  base::Str key;
  if (!CallGetKey(cx, get_key, ask->index, scratch, &key)) return false;
  ask->key = base::StrDup(key);
  return true;
}

struct AskFindKeyData {
  base::Str key;
  i32 hint = 0, old_count = 0, new_count = 0;
  i32 found = -1;
};

// A key moved further than this many looks away is taken as gone: the search order's own budget
// grows with the count, and a million rows would ask the script millions of times in one layout.
constexpr int kMaxKeyLooks = 256;

bool AskFindKey(JSContext* cx, JSValueConst get_key, base::Arena* scratch, void* data) {
  auto* ask = static_cast<AskFindKeyData*>(data);
  ListKeySearch search;
  ListKeySearchInit(&search, ask->hint, ask->old_count, ask->new_count);
  int looks = 0;
  for (i32 i = ListKeySearchNext(&search); i >= 0 && looks < kMaxKeyLooks; i = ListKeySearchNext(&search), looks++) {
    u64 mark = base::ArenaUsed(scratch);
    base::Str key;
    if (!CallGetKey(cx, get_key, i, scratch, &key)) return false;
    bool same = SameKey(key, ask->key);
    scratch->PopTo(mark);
    if (same) {
      ask->found = i;
      return true;
    }
  }
  return true;
}

}  // namespace

base::Str ShellRuntime::ListItemKey(u64 get_key, i32 index, Ctx* ctx) {
  AskOneKeyData ask;
  ask.index = index;
  if (!WithListKeys(this, impl, get_key, ctx, AskOneKey, &ask)) {
    base::StrFree(ask.key);
    return base::Str();
  }
  return ask.key;
}

i32 ShellRuntime::FindListItemKey(u64 get_key, base::Str key, i32 hint, i32 old_count, i32 new_count, Ctx* ctx) {
  if (!key.s || new_count <= 0) return -1;
  AskFindKeyData ask;
  ask.key = key;
  ask.hint = hint;
  ask.old_count = old_count;
  ask.new_count = new_count;
  if (!WithListKeys(this, impl, get_key, ctx, AskFindKey, &ask)) return -1;
  return ask.found;
}

}  // namespace vorn
