// The dock-area natives behind the script library's DockArea: creating an area as a retained
// entry, adding, listing and removing panels, saving and restoring the layout, the side docks,
// locking and zoom, the layout-changed handler, the area's element and panel classes. Invariants:
// every changing native is refused while a view renders or lays out; a released handle, a dead
// state or a missing host throws before anything is touched; a layout given to load() is outside
// input and replaces the area's layout only when the dock layout reader accepts it whole.

#include <quickjs.h>

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/base/log.h"
#include "vorn/headless_components/dock_dump.h"
#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/headless_components/dock_ops.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/dock_areas.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_dock_skin.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/script_panels.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/shell/view_type.h"

namespace vorn {

namespace shell {

// Returns true with a TypeError pending when the call must stop. Outside any scope it refuses
// nothing; the natives that need a host then fail on their own host check.
bool RefuseDockChange(JSContext* cx, const char* api) {
  if (!ScopeHasCurrent()) return false;
  u8 phase = ScopeCurrentPhase();
  if (phase != ScopePhaseRender && phase != ScopePhaseLayout) return false;
  JS_ThrowTypeError(cx,
                    "%s changes the layout and cannot be called while one is being described or laid out; call it "
                    "from init(), an event handler or a task",
                    api);
  return true;
}

// What a dock native works on: the host's App and window, the area's state and its entry.
struct LiveDockArea {
  App* app = nullptr;
  Window* window = nullptr;
  DockState* s = nullptr;
  RetainedEntry* entry = nullptr;
};

// The live area of the handle with the host's App and window; a null entry with a TypeError
// pending.
LiveDockArea LiveDock(JSContext* cx, JSValueConst handle) {
  uint64_t value = 0;
  if (JS_ToIndex(cx, &value, handle) != 0) return {};
  ShellRuntimeImpl* impl = RuntimeImplOf(cx);
  RetainedEntry* entry = impl && impl->owner ? impl->owner->retained.Find(value) : nullptr;
  // Handles of all retained kinds come from one store, so the kind is tested before the dock
  // fields of the entry are used.
  if (!entry || entry->kind != RetainedDock) {
    JS_ThrowTypeError(cx, "this dock area has been released; a handle cannot be used after release()");
    return {};
  }
  ScopeHostContext host = ScopeCurrentHost();
  if (!host.active || !host.app) {
    JS_ThrowTypeError(cx, "a DockArea needs a live host call; call it from render(), init() or an event handler");
    return {};
  }
  // Entry and state are checked apart: the store may still know the handle when the entity behind
  // it is gone.
  DockState* s = EntityGet(host.app, Entity<DockState>{entry->dock});
  if (!s) {
    JS_ThrowTypeError(cx, "this dock area is no longer live");
    return {};
  }
  // s and entry point into storage that script can release. A native that runs script has to look
  // the entry up again afterwards, as NativeDockLoad does.
  return LiveDockArea{host.app, host.window, s, entry};
}

// Returns the index of the node that a new panel should join, creating one where the place has
// none yet.
int DockGroupFor(DockState* s, DockPlacement placement) {
  if (placement == DockLeft || placement == DockBottom || placement == DockRight) {
    DockSide* side = DockSideOf(s, placement);
    // A side without a dock has root -1. Giving it a node here is what brings the side dock into
    // being.
    if (side->root < 0) side->root = DockNewNode(s);
    return side->root;
  }
  int root = s->centerRoot;
  // A centre that is a single tab group takes the panel directly.
  if (root >= 0 && root < s->nodes.len && !s->nodes[root].split) return root;
  // For a split centre the first child is used. That child may itself be a split, which is why
  // NativeDockAddPanel tests for one before it sets the active tab.
  if (root >= 0 && root < s->nodes.len && s->nodes[root].children.len > 0) return s->nodes[root].children[0];
  int fresh = DockNewNode(s);
  // An area with no centre yet gets the new node as its centre root.
  if (s->centerRoot < 0) s->centerRoot = fresh;
  return fresh;
}

}  // namespace shell

namespace {

using shell::RetainedEntry;

// A context for kit dock operations: the host's App and window, the dock entity as self.
Ctx DockOpCtx(App* app, Window* window, const RetainedEntry* entry) {
  // Without a window there is no frame arena either, so kit operations can be handed a null arena
  // here.
  return Ctx{app, window, window ? window->frameArena : nullptr, entry->dock, 0};
}

void Redraw(Window* window) {
  if (window) AppInvalidate(window);
}

// The sound form of a native called short: a TypeError naming the first missing argument.
bool HasArguments(JSContext* cx, int argc, const char* api, const char* const* names, int count) {
  if (argc >= count) return true;
  // argc is the index of the first missing name: one argument against {"handle", "state"} reports
  // `state`. names therefore needs at least count entries. An argument passed explicitly as
  // undefined counts as given.
  JS_ThrowTypeError(cx, "%s needs its `%s` argument", api, names[argc]);
  return false;
}

constexpr const char* kHandleOnly[] = {"handle"};

// --- Creating an area ---

JSValue NativeDockAreaNew(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kApi = "DockArea.new(id)";
  if (shell::RefuseDockChange(cx, kApi) || shell::RefuseRetainedCreation(cx, kApi)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  static constexpr const char* kNames[] = {"id", "version"};
  if (!HasArguments(cx, argc, kApi, kNames, 1)) return JS_EXCEPTION;
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!impl || !impl->owner || !host.active || !host.app) {
    return JS_ThrowTypeError(cx, "%s needs a live host call; call it from init() or an event handler", kApi);
  }
  ScratchMark mark;
  base::Str id;
  if (!JsString(cx, argv[0], mark.arena, &id)) return JS_EXCEPTION;
  // -1 stands for no version. A missing, undefined or null argument leaves it there, and a
  // negative number given by the script is treated the same way by the version >= 0 test below,
  // while 0 is a real version.
  i32 version = -1;
  if (argc > 1 && !JS_IsUndefined(argv[1]) && !JS_IsNull(argv[1]) && JS_ToInt32(cx, &version, argv[1]) != 0) {
    return JS_EXCEPTION;
  }
  // The area does not exist yet, so this context has no entity as its self, unlike those from
  // DockOpCtx.
  Ctx ctx{host.app, host.window, host.window ? host.window->frameArena : nullptr, kNoEntity, 0};
  u64 handle = impl->owner->retained.CreateDock(id, version >= 0, version, &ctx, shell::ScopeCurrentView(),
                                                shell::ScopeCurrentApplication());
  if (handle == 0) {
    return JS_ThrowRangeError(cx, "the application reached vorn-shell's retained entity limit; release unused handles");
  }
  // The skin needs the runtime to ask it for script-drawn chrome, so it is set before the script
  // gets the handle.
  if (RetainedEntry* entry = impl->owner->retained.Find(handle)) entry->dock_skin->runtime = impl->owner;
  return JS_NewInt64(cx, (i64)handle);
}

// --- Panels ---

// The registered class filed under the panel name; null when none.
shell::DockPanelClass* ClassNamed(ShellRuntimeImpl* impl, base::Str name) {
  for (shell::DockPanelClass* c : impl->docks.classes) {
    // Compares pointers, not text, which works only because both names are interned. A name with
    // the same letters from another buffer would not match.
    if (c->name.s == name.s) return c;
  }
  return nullptr;
}

JSValue NativeDockAddPanel(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kApi = "add_panel(view, options)";
  static constexpr const char* kNames[] = {"handle", "view",     "name",     "placement",
                                           "size",   "closable", "zoomable", "visible"};
  // All eight arguments are required, so the reads below can index argv without further checks.
  if (shell::RefuseDockChange(cx, kApi) || !HasArguments(cx, argc, kApi, kNames, 8)) return JS_EXCEPTION;
  auto [app, window, s, entry] = shell::LiveDock(cx, argv[0]);
  if (!entry) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  i32 token = 0;
  if (JS_ToInt32(cx, &token, argv[1]) != 0) return JS_EXCEPTION;
  EntityId view = kNoEntity;
  Policy* policy = shell::ScopeCurrentPolicy();
  AppModule* application = shell::ScopeCurrentApplication();
  for (const NestedViewEntry& n : impl->nested_views) {
    // A view token counts only together with the policy and application running now; another
    // application's token finds nothing. Token 0 never matches.
    if (token != 0 && n.token == (u32)token && n.policy == policy && n.application == application) view = n.entity;
  }
  // The list may still name a view whose entity has been dropped, so liveness is tested
  // separately.
  if (!view.Valid() || !EntityGet(app, view)) {
    return JS_ThrowTypeError(cx,
                             "%s expects a view from cx.new(Class); this one has been released or belongs to "
                             "another application",
                             kApi);
  }
  ScratchMark mark;
  base::Str name, placement_name;
  f64 size = -1;
  if (!JsString(cx, argv[2], mark.arena, &name) || !JsString(cx, argv[3], mark.arena, &placement_name) ||
      JS_ToFloat64(cx, &size, argv[4]) != 0) {
    return JS_EXCEPTION;
  }
  DockPlacement placement = (DockPlacement)shell::DockPlacementOfName(placement_name);
  // The name is qualified by the application, with "app" when there is no policy.
  // NativeDockRegisterPanel builds its names from the same application value, which lets
  // ClassNamed find the class registered for this panel.
  base::Str panel_name = shell::ShellPanelName(policy ? PolicyApplication(policy) : base::Str("app"), name);
  shell::ShellPanelScript script;
  // JS_ToBool gives -1 when it fails, so testing for more than 0 reads a failure as false.
  script.closable = JS_ToBool(cx, argv[5]) > 0;
  script.zoomable = JS_ToBool(cx, argv[6]) > 0;
  script.visible = JS_ToBool(cx, argv[7]) > 0;
  // With a registered class the panel can save its state in dump() and be rebuilt by load();
  // without one it is still added, but gets none of these callbacks. No release callback is set,
  // because the class record belongs to its registration and not to this panel.
  if (shell::DockPanelClass* cls = ClassNamed(impl, panel_name)) {
    script.user = cls;
    script.builder = &shell::BuildScriptPanel;
    script.serializer = &shell::SerializeScriptPanel;
    script.deserializer = &shell::DeserializeScriptPanel;
  }
  DockPanelDef def = shell::ScriptPanelNew(app, panel_name, view, &script);
  // A definition without a render function is how a failed build shows. It is refused before
  // anything is added to the area.
  if (!def.render) return JS_ThrowInternalError(cx, "could not build the dock panel");
  // The panel first joins the area's panel list; the tab group then refers to it by that index.
  int panel = DockAddPanelDef(s, def);
  int group = shell::DockGroupFor(s, placement);
  if (group >= 0) {
    DockTabsAdd(s, group, panel);
    // Brings the new panel to the front: in a group that now has three panels, active becomes 2. A
    // split holds child nodes instead of tabs, so it is left alone.
    if (!s->nodes[group].split) s->nodes[group].active = s->nodes[group].panels.len - 1;
  }
  // The centre has no side record to size. A negative, infinite or NaN size means the side keeps
  // the size it had.
  if (placement != DockCenter && size >= 0 && std::isfinite(size)) DockSideOf(s, placement)->size = (f32)size;
  Redraw(window);
  return JS_UNDEFINED;
}

JSValue NativeDockRemovePanel(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kApi = "remove_panel(id)";
  static constexpr const char* kNames[] = {"handle", "id"};
  if (shell::RefuseDockChange(cx, kApi) || !HasArguments(cx, argc, kApi, kNames, 2)) return JS_EXCEPTION;
  auto [app, window, s, entry] = shell::LiveDock(cx, argv[0]);
  if (!entry) return JS_EXCEPTION;
  f64 id = 0;
  if (JS_ToFloat64(cx, &id, argv[1]) != 0) return JS_EXCEPTION;
  int panel = -1;
  for (int p = 0; p < s->panels.len && panel < 0; p++) {
    // Compared as doubles because script numbers are doubles: 2.5 or NaN matches no panel instead
    // of being rounded to one.
    if ((f64)s->panels[p].id == id) panel = p;
  }
  // An id no panel has is answered with false, not with an error.
  if (panel < 0) return JS_FALSE;
  // The panel list says that the panel exists, but closing it needs its group and tab position, so
  // the live groups are searched for its index.
  for (int n = 0; n < s->nodes.len; n++) {
    const DockNode& node = s->nodes[n];
    if (!node.alive || node.split) continue;
    for (int t = 0; t < node.panels.len; t++) {
      if (node.panels[t] != panel) continue;
      Ctx ctx = DockOpCtx(app, window, entry);
      // Closing changes the nodes being walked, and node refers into them, so the function returns
      // without touching the loop again.
      DockClosePanel(s, &ctx, n, t);
      Redraw(window);
      return JS_TRUE;
    }
  }
  // The area knows the panel, but no live group shows it.
  return JS_FALSE;
}

const char* PlacementOfNode(const DockState* s, int node) {
  int root = DockRootOf(s, node);
  // The root >= 0 test matters because an absent side also has root -1; without it, a node with no
  // root would be reported as being on that side.
  if (root >= 0 && root == s->left.root) return "left";
  if (root >= 0 && root == s->right.root) return "right";
  if (root >= 0 && root == s->bottom.root) return "bottom";
  return "center";
}

// Only reads, so it is not refused during render or layout. Returns the list as JSON text, one
// object for each tab of each live group.
JSValue NativeDockPanels(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (!HasArguments(cx, argc, "panels()", kHandleOnly, 1)) return JS_EXCEPTION;
  DockState* s = shell::LiveDock(cx, argv[0]).s;
  if (!s) return JS_EXCEPTION;
  base::StrBuilder out;
  JsonWriter w{&out};
  w.BeginArray(nullptr);
  for (int n = 0; n < s->nodes.len; n++) {
    const DockNode& node = s->nodes[n];
    // Dead nodes and splits have no tabs of their own to report.
    if (!node.alive || node.split) continue;
    int active = DockActiveIx(s, n);
    for (int t = 0; t < node.panels.len; t++) {
      int p = node.panels[t];
      // A tab whose panel index is out of range is left out, but it still counts in the positions:
      // index is the place in the group, not in the output.
      if (p < 0 || p >= s->panels.len) continue;
      const DockPanelDef& def = s->panels[p];
      w.BeginObject(nullptr);
      w.Number("id", (double)def.id);
      w.String("name", def.name.s ? def.name : base::Str("", 0));
      w.String("placement", base::Str(PlacementOfNode(s, n)));
      w.Number("node", n);
      w.Number("index", t);
      w.Bool("active", t == active);
      w.Bool("visible", def.visible);
      w.Bool("closable", def.closable);
      w.Bool("zoomable", def.zoomable);
      w.EndObject();
    }
  }
  w.EndArray();
  return JS_NewStringLen(cx, out.AsStr().s ? out.AsStr().s : "", (size_t)out.AsStr().len);
}

// --- Saving and restoring ---

// What a layout names that nothing here can build draws as an empty panel.
El* RenderPanelPlaceholder(Ctx* ctx, void*) { return Div(ctx->arena)->SizeFull(); }

// Only reads the area, so it may also be called while a view renders.
JSValue NativeDockDump(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (!HasArguments(cx, argc, "dump()", kHandleOnly, 1)) return JS_EXCEPTION;
  DockState* s = shell::LiveDock(cx, argv[0]).s;
  if (!s) return JS_EXCEPTION;
  DockAreaState layout;
  // Two steps: the live state is first turned into a layout description, then that is written as
  // text for the script to store and pass to load().
  DockDump(s, &layout);
  base::StrBuilder out;
  DockAreaStateWrite(&layout, &out);
  return JS_NewStringLen(cx, out.AsStr().s ? out.AsStr().s : "", (size_t)out.AsStr().len);
}

// Why a text the layout reader refused cannot be loaded: it is no JSON object, or it has no centre.
bool HasNoCentre(base::Str text) {
  // Runs only after the layout reader has refused the text, to choose the error message. It parses
  // again in an arena of its own, so nothing outlives the call.
  base::Arena* scratch = base::ArenaNew();
  // Without memory, or with text that is not JSON, top stays null and the answer is false, which
  // leads to the general message.
  const JsonValue* top = scratch ? JsonParse(scratch, text) : nullptr;
  bool no_centre = false;
  if (top && top->kind == kJsonObject) {
    const JsonValue* center = JsonGet(top, "center");
    // A centre written as null counts as missing.
    no_centre = !center || center->kind == kJsonNull;
  }
  base::ArenaDelete(scratch);
  return no_centre;
}

JSValue NativeDockLoad(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kApi = "load(state)";
  static constexpr const char* kNames[] = {"handle", "state"};
  if (shell::RefuseDockChange(cx, kApi) || !HasArguments(cx, argc, kApi, kNames, 2)) return JS_EXCEPTION;
  auto [app, window, s, entry] = shell::LiveDock(cx, argv[0]);
  if (!entry) return JS_EXCEPTION;
  ScratchMark mark;
  base::Str text;
  if (!JsString(cx, argv[1], mark.arena, &text)) return JS_EXCEPTION;
  // The parsed layout lives in this arena and not in the scratch one, because the arena stays with
  // the entry after a successful load. Every earlier return has to delete it.
  base::Arena* arena = base::ArenaNew();
  DockAreaState layout;
  if (!arena || !DockAreaStateParse(arena, text, &layout)) {
    base::ArenaDelete(arena);
    if (HasNoCentre(text)) return JS_ThrowTypeError(cx, "this layout has no centre to build from");
    return JS_ThrowTypeError(cx, "this is not a layout written by dump()");
  }
  // Copied out first, as the load below can run script that releases the entry.
  EntityId dock = entry->dock;
  // Rebuilds the panels through their registered builders, which run script constructors. Names
  // without a builder are drawn by the placeholder.
  if (!DockLoad(s, &layout, arena, &RenderPanelPlaceholder, app, window, Entity<DockState>{dock})) {
    base::ArenaDelete(arena);
    return JS_ThrowTypeError(cx, "this layout has no centre to build from");
  }
  // The panels' class constructors ran: the entry may have gone with them.
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  // s and entry may be stale now, so the entry is found again from the handle. The conversion
  // succeeded once already in LiveDock.
  uint64_t handle = 0;
  JS_ToIndex(cx, &handle, argv[0]);
  entry = impl && impl->owner ? impl->owner->retained.Find(handle) : nullptr;
  // The area was released during its own load. There is no owner left for the arena, so it is
  // freed and the call ends without an error.
  if (!entry) {
    base::ArenaDelete(arena);
    return JS_UNDEFINED;
  }
  // The arena of the layout loaded before is freed only now that the new one has replaced it;
  // freeing it earlier would pull the memory from under a layout still in use if the load failed.
  if (entry->dock_layout_arena) base::ArenaDelete(entry->dock_layout_arena);
  // From here the entry owns the arena, until the next load replaces it.
  entry->dock_layout_arena = arena;
  Redraw(window);
  return JS_UNDEFINED;
}

// --- Placement verbs ---

enum SideVerb : int { SideHas = 0, SideIsOpen, SideToggle, SideRemove, SideSize, SideSetSize, SideSetCollapsible };

// One function serves seven natives. magic is a SideVerb and also the index into names, so the
// order of the two must stay the same.
struct NativeDockSideVerb {
  static constexpr const char* names[] = {"has_dock(placement)",
                                          "is_dock_open(placement)",
                                          "toggle_dock(placement)",
                                          "remove_dock(placement)",
                                          "dock_size(placement)",
                                          "set_dock_size(placement, size)",
                                          "set_dock_collapsible(placement, collapsible)"};
  static JSValue Call(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic);
};

JSValue NativeDockSideVerb::Call(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  const char* api = names[magic];
  // Only the verbs that change the area are refused during render and layout; the three queries
  // may be called there.
  bool changes = magic == SideToggle || magic == SideRemove || magic == SideSetSize || magic == SideSetCollapsible;
  static constexpr const char* kNames[] = {"handle", "placement", "size"};
  if (changes && shell::RefuseDockChange(cx, api)) return JS_EXCEPTION;
  // Only setting the size insists on a third argument. For set_dock_collapsible a missing one is
  // read as false further down.
  if (!HasArguments(cx, argc, api, kNames, magic == SideSetSize ? 3 : 2)) return JS_EXCEPTION;
  auto [app, window, s, entry] = shell::LiveDock(cx, argv[0]);
  if (!entry) return JS_EXCEPTION;
  ScratchMark mark;
  base::Str name;
  if (!JsString(cx, argv[1], mark.arena, &name)) return JS_EXCEPTION;
  auto placement = (DockPlacement)shell::DockPlacementOfName(name);
  // The centre has no side record. With side null, has_dock and is_dock_open answer false,
  // dock_size answers null and the changing verbs alter nothing.
  DockSide* side = placement == DockCenter ? nullptr : DockSideOf(s, placement);
  // The side record is there even without a dock; a root of 0 or more is what makes it one.
  bool exists = side && side->root >= 0;
  Ctx ctx = DockOpCtx(app, window, entry);
  switch (magic) {
    case SideHas:
      return JS_NewBool(cx, exists);
    case SideIsOpen:
      return JS_NewBool(cx, exists && side->open);
    case SideSize:
      // null tells a script that there is no dock, which a number such as 0 could not.
      return exists ? JS_NewFloat64(cx, side->size) : JS_NULL;
    case SideToggle:
      if (exists) DockToggleSide(s, &ctx, placement);
      break;
    case SideRemove:
      // Detaches the whole side by forgetting its root. open is set back to true so that a dock
      // added there later does not start closed because this one was; the size is kept.
      if (side) {
        side->root = -1;
        side->open = true;
      }
      break;
    case SideSetSize: {
      f64 size = 0;
      if (JS_ToFloat64(cx, &size, argv[2]) != 0) return JS_EXCEPTION;
      // Also stored while the side has no dock yet. A panel added there later with a negative size
      // then takes this one.
      if (side) side->size = (f32)size;
      break;
    }
    case SideSetCollapsible: {
      bool collapsible = argc > 2 && JS_ToBool(cx, argv[2]) > 0;
      if (side) {
        side->collapsible = collapsible;
        // A dock that may not collapse must not stay closed, so it is opened along with the
        // change.
        if (!collapsible) side->open = true;
      }
      break;
    }
    default:
      break;
  }
  // The three queries have returned by now; every changing verb ends here and repaints, even when
  // the side had no dock.
  Redraw(window);
  return JS_UNDEFINED;
}

// --- Area verbs ---

enum AreaVerb : int { AreaIsLocked = 0, AreaSetLocked, AreaIsZoomed, AreaZoomOut, AreaRelease };

// magic is an AreaVerb and indexes names, so both lists must keep the same order.
struct NativeDockAreaVerb {
  static constexpr const char* names[] = {"is_locked()", "set_locked(locked)", "is_zoomed()", "zoom_out()",
                                          "release()"};
  static JSValue Call(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic);
};

JSValue NativeDockAreaVerb::Call(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  const char* api = names[magic];
  if (!HasArguments(cx, argc, api, kHandleOnly, 1)) return JS_EXCEPTION;
  // Release needs only the handle, so it is handled before LiveDock, which would demand a live
  // host App and a live dock state.
  if (magic == AreaRelease) {
    uint64_t handle = 0;
    if (JS_ToIndex(cx, &handle, argv[0]) != 0) return JS_EXCEPTION;
    ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
    return JS_NewBool(cx, impl && shell::ReleaseRetained(cx, impl->owner, handle));
  }
  if ((magic == AreaSetLocked || magic == AreaZoomOut) && shell::RefuseDockChange(cx, api)) return JS_EXCEPTION;
  auto [app, window, s, entry] = shell::LiveDock(cx, argv[0]);
  if (!entry) return JS_EXCEPTION;
  switch (magic) {
    case AreaIsLocked:
      return JS_NewBool(cx, s->locked);
    case AreaIsZoomed:
      return JS_NewBool(cx, s->zoomedPanel >= 0);
    case AreaSetLocked:
      // A call without the flag unlocks the area.
      s->locked = argc > 1 && JS_ToBool(cx, argv[1]) > 0;
      break;
    case AreaZoomOut: {
      int panel = s->zoomedPanel;
      // With nothing zoomed (-1) there is nothing to undo, so it returns without a callback or a
      // repaint.
      if (panel < 0 || panel >= s->panels.len) return JS_UNDEFINED;
      // Cleared before the callback, so an onZoom that looks at the area already finds it out of
      // zoom.
      s->zoomedPanel = -1;
      Ctx ctx = DockOpCtx(app, window, entry);
      const DockPanelDef& def = s->panels[panel];
      // The final false tells the panel that it is no longer zoomed.
      if (def.onZoom) def.onZoom(&ctx, def.user, false);
      NotifyEntity(app, entry->dock, window);
      break;
    }
    default:
      break;
  }
  Redraw(window);
  return JS_UNDEFINED;
}

// --- The layout-changed handler ---

JSValue NativeDockOn(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  static constexpr const char* kNames[] = {"handle", "event", "handler"};
  if (!HasArguments(cx, argc, "on(event, handler)", kNames, 3)) return JS_EXCEPTION;
  auto [app, window, s, entry] = shell::LiveDock(cx, argv[0]);
  if (!entry) return JS_EXCEPTION;
  ScratchMark mark;
  base::Str event;
  if (!JsString(cx, argv[1], mark.arena, &event)) return JS_EXCEPTION;
  if (!base::StrEq(event, "layout_changed")) {
    return JS_ThrowTypeError(cx,
                             "unknown dock event; the only one is \"layout_changed\", which fires on every edit — "
                             "including each step of a drag, so save on a timer rather than on every one");
  }
  if (!JS_IsFunction(cx, argv[2])) {
    return JS_ThrowTypeError(cx, "on(\"layout_changed\", handler) expects a function");
  }
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  EntityId view = shell::ScopeCurrentView();
  // The handler is stored with the view, policy and application that are current now, because the
  // event arrives later, when another scope or none is active.
  u64 id =
      impl->callbacks.PushPersistent(cx, argv[2], view, shell::ScopeCurrentPolicy(), shell::ScopeCurrentApplication());
  if (id == 0 || id == kNoCallback) {
    return JS_ThrowInternalError(cx, "a dock handler was registered outside a live application");
  }
  uint64_t handle = 0;
  // LiveDock does not hand back the numeric handle, so it is converted again; the same value
  // passed there a moment ago.
  JS_ToIndex(cx, &handle, argv[0]);
  u64 previous = 0;
  // An area has one layout-changed handler. The new id replaces the old one, which comes back in
  // previous and is then retired, so calling on() repeatedly does not pile up callbacks.
  impl->owner->retained.AddCallback(handle, shell::RetainedDockLayoutChanged, id, true, &previous);
  if (previous != 0) impl->callbacks.RetireId(cx, previous);
  // The listener carries only the callback id. The area has a single onChange, so this assignment
  // also replaces the listener of an earlier on().
  s->onChange = ListenerWithArg(view, &ScriptView::OnDockEvent, id);
  return JS_TRUE;
}

// --- The area's element ---

JSValue NativeDockAreaElement(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (!HasArguments(cx, argc, "dock_area(area)", kHandleOnly, 1)) return JS_EXCEPTION;
  uint64_t handle = 0;
  if (JS_ToIndex(cx, &handle, argv[0]) != 0) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  // Looks the entry up itself instead of through LiveDock: describing the element needs only the
  // handle and the spec under construction, not the host App or the dock state.
  const RetainedEntry* entry = impl && impl->owner ? impl->owner->retained.Find(handle) : nullptr;
  // impl->spec is null when nothing is being built, and then there is nowhere to put the element.
  if (!entry || entry->kind != shell::RetainedDock || !impl->spec) {
    return JS_ThrowTypeError(cx, "this dock area has been released and can no longer be drawn");
  }
  u32 element = 0;
  shell::SpecError error;
  // The spec records the handle and not the area's contents.
  if (!impl->spec->PushDockArea(handle, &element, &error)) return SpecFailure(cx, error);
  return JS_NewUint32(cx, element);
}

// --- Panel classes ---

JSValue NativeDockRegisterPanel(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kApi = "DockArea.register_panel(name, Class)";
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  static constexpr const char* kNames[] = {"name", "Class"};
  if (!HasArguments(cx, argc, kApi, kNames, 2)) return JS_EXCEPTION;
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!impl || !impl->owner || !host.active) {
    return JS_ThrowTypeError(cx, "%s needs a live host call; call it from init() or an event handler", kApi);
  }
  ScratchMark mark;
  base::Str name;
  if (!JsString(cx, argv[0], mark.arena, &name)) return JS_EXCEPTION;
  // To the engine a class is a function, so this stops plain objects and other values before a
  // reference is taken.
  if (!JS_IsFunction(cx, argv[1])) {
    return JS_ThrowTypeError(cx, "%s expects the View subclass the panel is rebuilt from", kApi);
  }
  if (!host.app) return JS_ThrowTypeError(cx, "%s needs a live host call", kApi);
  auto* record = new (std::nothrow) shell::DockPanelClass();
  // The record joins the runtime's list before it is registered, so a failure further down can be
  // undone by ReleaseScriptPanelClass alone.
  if (!record || !impl->docks.classes.Append(record)) {
    // A plain delete is enough here, since the record holds no class or policy reference yet.
    delete record;
    return JS_ThrowOutOfMemory(cx);
  }
  Policy* policy = shell::ScopeCurrentPolicy();
  record->runtime = impl->owner;
  record->app = host.app;
  // This reference and the policy's below are given back by ReleaseScriptPanelClass, or by
  // FreeDockRuntimeState at teardown.
  record->cls = JS_DupValue(cx, argv[1]);
  record->policy = PolicyRetain(policy);
  record->application = shell::ScopeCurrentApplication();
  shell::ShellPanelScript script;
  script.user = record;
  script.builder = &shell::BuildScriptPanel;
  script.serializer = &shell::SerializeScriptPanel;
  script.deserializer = &shell::DeserializeScriptPanel;
  // Unlike the script of a single panel, the registration carries the release callback, because it
  // is what the record's life is tied to.
  script.release = &shell::ReleaseScriptPanelClass;
  base::Str application = policy ? PolicyApplication(policy) : base::Str("app");
  // The name that comes back is the one ClassNamed compares by pointer, so it is kept as returned
  // and not copied.
  record->name = shell::ShellRegisterPanel(host.app, application, name, script);
  // No name means the registration failed; the record is unlinked and its references released
  // before the error is thrown.
  if (!record->name.s) {
    shell::ReleaseScriptPanelClass(record);
    return JS_ThrowOutOfMemory(cx);
  }
  return JS_NewStringLen(cx, record->name.s, (size_t)record->name.len);
}

}  // namespace

// Plain natives have magic -1 and a function in the fourth field; those sharing a Call leave that
// field null and select their verb by magic. Both verb enums start at 0, so SideHas and
// AreaIsLocked are the same number, and an entry must pair its verb with the Call of the matching
// struct.
const ShellNative kDockNatives[] = {
    {"__dock_area_new", 2, -1, NativeDockAreaNew},
    {"__dock_add_panel", 8, -1, NativeDockAddPanel},
    {"__dock_remove_panel", 2, -1, NativeDockRemovePanel},
    {"__dock_panels", 1, -1, NativeDockPanels},
    {"__dock_dump", 1, -1, NativeDockDump},
    {"__dock_load", 2, -1, NativeDockLoad},
    {"__dock_has", 2, SideHas, nullptr, NativeDockSideVerb::Call},
    {"__dock_is_open", 2, SideIsOpen, nullptr, NativeDockSideVerb::Call},
    {"__dock_toggle", 2, SideToggle, nullptr, NativeDockSideVerb::Call},
    {"__dock_remove", 2, SideRemove, nullptr, NativeDockSideVerb::Call},
    {"__dock_size", 2, SideSize, nullptr, NativeDockSideVerb::Call},
    {"__dock_set_size", 3, SideSetSize, nullptr, NativeDockSideVerb::Call},
    {"__dock_set_collapsible", 3, SideSetCollapsible, nullptr, NativeDockSideVerb::Call},
    {"__dock_is_locked", 1, AreaIsLocked, nullptr, NativeDockAreaVerb::Call},
    {"__dock_set_locked", 2, AreaSetLocked, nullptr, NativeDockAreaVerb::Call},
    {"__dock_is_zoomed", 1, AreaIsZoomed, nullptr, NativeDockAreaVerb::Call},
    {"__dock_zoom_out", 1, AreaZoomOut, nullptr, NativeDockAreaVerb::Call},
    {"__dock_release", 1, AreaRelease, nullptr, NativeDockAreaVerb::Call},
    {"__dock_on", 3, -1, NativeDockOn},
    {"__dock_area_element", 1, -1, NativeDockAreaElement},
    {"__dock_register_panel", 2, -1, NativeDockRegisterPanel},
};
// Computed from the table, so a native added above is counted without a second edit.
const int kDockNativeCount = (int)(sizeof kDockNatives / sizeof kDockNatives[0]);

}  // namespace vorn
