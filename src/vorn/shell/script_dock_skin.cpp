// The script dock skin: the four renderers the kit's dock calls, the chrome frame they set while
// a chrome handler's element is described and materialized, and the JSON each handler is given.
// Invariants: the chrome frame and the waiting dock content are put back as they were after every
// renderer, so a dock drawn inside another dock's panel keeps its own; a piece with no handler or
// a failed one is null, which the kit draws by default, and a dock's panels are never lost.

#include "vorn/shell/script_dock_skin.h"

#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_layout_json.h"
#include "vorn/headless_components/dock_ops.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/kind_builders.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::shell {

// --- Names ---

bool IsDockCommandName(base::Str name) {
  for (const char* c : kDockCommandNames) {
    if (base::StrEq(name, c)) return true;
  }
  return false;
}

int DockPlacementOfName(base::Str name) {
  static constexpr const char* kNames[] = {"center", "left", "bottom", "right"};
  for (int i = 0; i < 4; i++) {
    if (base::StrEq(name, kNames[i])) return i;
  }
  return 0;
}

// --- Payloads ---

namespace {

const char* DropSideName(DockDrop drop) {
  switch (drop) {
    case DockDropLeft:
      return "left";
    case DockDropRight:
      return "right";
    case DockDropTop:
      return "top";
    case DockDropBottom:
      return "bottom";
    default:
      return nullptr;
  }
}

void WriteBounds(JsonWriter* w, const char* key, Bounds b) {
  w->BeginObject(key);
  w->Number("x", b.x);
  w->Number("y", b.y);
  w->Number("width", b.w);
  w->Number("height", b.h);
  w->EndObject();
}

bool NodeAlive(const DockState* s, int node) { return s && node >= 0 && node < s->nodes.len && s->nodes[node].alive; }

// A tab group that is the only content it could be closed out of cannot close: it can when a
// split above it has another child or when it shows more than one panel.
bool GroupClosable(const DockState* s, int node) {
  if (!NodeAlive(s, node)) return false;
  int up = s->nodes[node].parent;
  for (int guard = 0; up >= 0 && up < s->nodes.len && guard < s->nodes.len; guard++) {
    if (s->nodes[up].children.len > 1) return true;
    up = s->nodes[up].parent;
  }
  return DockVisibleCount(s, node) > 1;
}

bool ZoomedHere(const DockState* s, int node) {
  return s && s->zoomedPanel >= 0 && DockNodeOfPanel(s, s->zoomedPanel) == node;
}

bool GroupLocked(const DockState* s, int node) {
  if (!NodeAlive(s, node) || s->locked || s->nodes[node].parent < 0) return true;
  return ZoomedHere(s, node);
}

}  // namespace

void ShellTabGroupData(const DockTabGroup* group, base::StrBuilder* out) {
  if (!out) return;
  const DockState* s = group && group->ctx && group->ctx->app ? EntityGet(group->ctx->app, group->state) : nullptr;
  int node = group ? group->node : -1;
  int active = group ? DockGroupActiveIx(group) : -1;
  bool alive = NodeAlive(s, node);
  bool locked = GroupLocked(s, node);
  JsonWriter w{out};
  w.BeginObject(nullptr);
  w.Number("node", node);
  w.Number("active_index", active);
  w.Bool("zoomed", alive && ZoomedHere(s, node));
  w.Bool("collapsed", group && group->collapsed);
  w.Bool("locked", locked);
  w.Bool("draggable", s && DockNodeDraggable(s, node));
  w.Bool("droppable", s && !locked);
  w.Bool("closable", s && GroupClosable(s, node));
  w.BeginArray("tabs");
  if (alive && !s->nodes[node].split) {
    const base::Vec<int>& tabs = s->nodes[node].panels;
    for (int t = 0; t < tabs.len; t++) {
      if (tabs[t] < 0 || tabs[t] >= s->panels.len) continue;
      const DockPanelDef& p = s->panels[tabs[t]];
      w.BeginObject(nullptr);
      w.Number("index", t);
      w.String("name", p.name.s ? p.name : base::Str("", 0));
      w.Number("id", (double)p.id);
      w.Bool("active", t == active);
      w.Bool("visible", p.visible);
      w.Bool("closable", p.closable);
      w.Bool("zoomable", p.zoomable);
      w.EndObject();
    }
  }
  w.EndArray();
  w.EndObject();
}

void ShellDockData(const DockCtx* dock, base::StrBuilder* out) {
  if (!out) return;
  JsonWriter w{out};
  w.BeginObject(nullptr);
  w.String("placement", base::Str(dock ? DockPlacementName(dock->placement) : "center"));
  w.Number("size", dock ? dock->extent : 0);
  w.Bool("open", dock && dock->open);
  w.Bool("collapsible", dock && dock->collapsible);
  w.EndObject();
}

void ShellDropIndicatorData(const DockState* state, Bounds at, base::StrBuilder* out) {
  if (!out) return;
  JsonWriter w{out};
  w.BeginObject(nullptr);
  int target = state ? state->dragHoverNode : -1;
  if (state && target >= 0 && target < state->nodes.len) {
    const char* side = DropSideName(state->dragHoverDrop);
    if (side) {
      w.String("placement", base::Str(side));
    } else {
      w.Null("placement");
    }
    Bounds nb = state->nodes[target].bounds;
    WriteBounds(&w, "bounds", nb);
    Bounds from = state->dropIndicatorStart;
    WriteBounds(&w, "from", Bounds{from.x - nb.x, from.y - nb.y, from.w, from.h});
  } else {
    w.Null("placement");
    WriteBounds(&w, "bounds", Bounds{});
    WriteBounds(&w, "from", at);
  }
  WriteBounds(&w, "to", at);
  w.EndObject();
}

// --- The skin ---

ScriptDockSkin::ScriptDockSkin() {
  renderer.user = this;
  renderer.tabBar = &shell_dock_SkinTabBar;
  renderer.emptyGroup = &SkinEmptyGroup;
  renderer.dropIndicator = &shell_dock_SkinDropIndicator;
  renderer.dock = &shell_dock_SkinDock;
}

ScriptDockSkin::ScriptDockSkin(const ShellDockChrome& hooks) : ScriptDockSkin() { chrome = hooks; }

ScriptDockSkin::~ScriptDockSkin() { base::StrFree(area_id); }

const DockRenderer* ScriptDockSkin::Renderer(ScriptDockSkin* skin) {
  if (!skin) return nullptr;
  skin->renderer.user = skin;
  return &skin->renderer;
}

const ChromeFrame* ShellDockCurrentChrome() { return gChromeFrame.area != 0 ? &gChromeFrame : nullptr; }

El* ShellDockTakeContent() {
  El* content = gDockContent;
  gDockContent = nullptr;
  return content;
}

namespace {

// One renderer's frame: a layout scope on behalf of the view that draws the dock, and the chrome
// frame naming this area (and the group or dock drawn), both put back when it ends.
struct SkinFrame {
  CallScopeGuard scope;
  ChromeFrame saved;

  SkinFrame(Ctx* ctx, ScriptDockSkin* skin, const DockTabGroup* group, const DockCtx* dock) : saved(gChromeFrame) {
    ShellRuntime* runtime = ScopeCurrentRuntime() ? ScopeCurrentRuntime() : skin->runtime;
    if (ctx && ctx->window && ctx->app) {
      scope = ScopeEnter(ctx->window, ctx->app, ScopePhaseLayout, ScopeCurrentView(), nullptr, runtime,
                         ScopeCurrentApplication());
    }
    gChromeFrame = ChromeFrame{skin->handle, group, dock};
  }
  ~SkinFrame() {
    gChromeFrame = saved;
    scope.Leave();
  }
  SkinFrame(const SkinFrame&) = delete;
  SkinFrame& operator=(const SkinFrame&) = delete;
};

u64 CallbackOf(const ScriptDockSkin* skin, DockChromeSlot slot) {
  return skin && skin->callbacks ? skin->callbacks[slot] : 0;
}

// The payload to the script's handler, when there is one.
El* Describe(Ctx* ctx, ScriptDockSkin* skin, DockChromeSlot slot, i64 key, const base::StrBuilder& payload) {
  u64 callback = CallbackOf(skin, slot);
  if (callback == 0 || !skin->runtime) return nullptr;
  return skin->runtime->DescribeDockChrome(ctx, skin->handle, slot, key, callback, payload.AsStr());
}

}  // namespace

El* shell_dock_SkinTabBar(Ctx* ctx, void* data, const DockTabGroup* group) {
  auto* skin = static_cast<ScriptDockSkin*>(data);
  if (!skin) return nullptr;
  SkinFrame frame(ctx, skin, group, nullptr);
  if (skin->chrome.tab_bar) return skin->chrome.tab_bar(ctx, skin->chrome.user, group);
  if (CallbackOf(skin, DockChromeTabBar) == 0) return nullptr;
  base::StrBuilder payload;
  ShellTabGroupData(group, &payload);
  return Describe(ctx, skin, DockChromeTabBar, group ? group->node : -1, payload);
}

El* SkinEmptyGroup(Ctx* ctx, void* data, const DockTabGroup* group) {
  auto* skin = static_cast<ScriptDockSkin*>(data);
  if (!skin) return nullptr;
  SkinFrame frame(ctx, skin, group, nullptr);
  if (skin->chrome.empty_group) return skin->chrome.empty_group(ctx, skin->chrome.user, group);
  if (CallbackOf(skin, DockChromeEmptyGroup) == 0) return nullptr;
  base::StrBuilder payload;
  ShellTabGroupData(group, &payload);
  return Describe(ctx, skin, DockChromeEmptyGroup, group ? group->node : -1, payload);
}

El* shell_dock_SkinDropIndicator(Ctx* ctx, void* data, Bounds at) {
  auto* skin = static_cast<ScriptDockSkin*>(data);
  if (!skin) return nullptr;
  SkinFrame frame(ctx, skin, nullptr, nullptr);
  if (skin->chrome.drop_indicator) return skin->chrome.drop_indicator(ctx, skin->chrome.user, at);
  if (CallbackOf(skin, DockChromeDropIndicator) == 0) return nullptr;
  const DockState* state = nullptr;
  if (ctx && ctx->app && skin->runtime) {
    if (const RetainedEntry* entry = skin->runtime->retained.Find(skin->handle)) {
      state = EntityGet(ctx->app, Entity<DockState>{entry->dock});
    }
  }
  base::StrBuilder payload;
  ShellDropIndicatorData(state, at, &payload);
  return Describe(ctx, skin, DockChromeDropIndicator, 0, payload);
}

El* shell_dock_SkinDock(Ctx* ctx, void* data, const DockCtx* dock, El* content) {
  auto* skin = static_cast<ScriptDockSkin*>(data);
  if (!skin) return content;
  SkinFrame frame(ctx, skin, nullptr, dock);
  if (skin->chrome.dock) return skin->chrome.dock(ctx, skin->chrome.user, dock, content);
  if (CallbackOf(skin, DockChromeDock) == 0) return content;
  El* waiting = gDockContent;
  gDockContent = content;
  base::StrBuilder payload;
  ShellDockData(dock, &payload);
  El* produced = Describe(ctx, skin, DockChromeDock, dock ? (i64)dock->placement : 0, payload);
  bool placed = gDockContent == nullptr;
  El* left = gDockContent;
  gDockContent = waiting;
  if (produced && placed) return produced;
  if (produced) {
    base::log(base::Str(
        "shell: a dock's chrome handler drew no dock_content(), so the dock's own panels are drawn after it\n"));
    return Div(ctx->arena)->FlexCol()->SizeFull()->Flex1()->Child(produced)->Child(content->Flex1());
  }
  return left ? left : content;
}

}  // namespace vorn::shell
