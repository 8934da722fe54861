// The application's list of window-root plug-ins and the root that runs them around every frame
// of a window. Registration only records the table: a window takes the list on its first frame
// and keeps the plug-ins' states, in registration order, in a keyed record of its own that drops
// them when the window's resources go.

#include "vorn/headless_components/root.h"

#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

struct BaseRootPluginRegistry {
  base::Vec<const RootPlugin*> plugins;  // registration order, no duplicates
};

struct RootPluginSlot {
  const RootPlugin* plugin;
  void* state;
};

// One window's plug-ins and their states.
struct RootWindowPlugins {
  base::Vec<RootPluginSlot> slots;

  RootWindowPlugins() = default;
  RootWindowPlugins(const RootWindowPlugins&) = delete;
  RootWindowPlugins& operator=(const RootWindowPlugins&) = delete;
  ~RootWindowPlugins() {
    for (const RootPluginSlot& s : slots) {
      if (s.state && s.plugin->drop) s.plugin->drop(s.state);
    }
    slots.Free();
  }
};

u32 RootPluginsKey() {
  static const u32 key = KeyedStateKey(0, base::Str("vorn-root-plugins"), 0x526f6f74u);
  return key;
}

RootWindowPlugins* RootPluginsFind(const Window* w) {
  if (!w) return nullptr;
  const u32 key = RootPluginsKey();
  for (const KeyedEntry& e : w->keyed) {
    if (e.key == key && e.drop == &EntityDropT<RootWindowPlugins>) return static_cast<RootWindowPlugins*>(e.value);
  }
  return nullptr;
}

Ctx RootPluginCtx(Window* w) { return Ctx{w->app, w, w->frameArena, w->root, 0}; }

}  // namespace

void Root::RegisterPlugin(App* app, const RootPlugin* plugin) {
  if (!app || !plugin) return;
  BaseRootPluginRegistry* r = AppGlobalEnsure<BaseRootPluginRegistry>(app);
  if (!r) return;
  for (const RootPlugin* p : r->plugins) {
    if (p == plugin) return;
  }
  r->plugins.Append(plugin);
}

const base::Vec<const RootPlugin*>* RootRegisteredPlugins(const App* app) {
  const BaseRootPluginRegistry* r = AppGlobalGet<BaseRootPluginRegistry>(app);
  return r ? &r->plugins : nullptr;
}

void* RootPluginState(const Window* window, const RootPlugin* plugin) {
  const RootWindowPlugins* p = RootPluginsFind(window);
  if (!p) return nullptr;
  for (const RootPluginSlot& s : p->slots) {
    if (s.plugin == plugin) return s.state;
  }
  return nullptr;
}

namespace {

// The window's plug-ins, taken from the registry and built on the first call; null when none
// was registered, or for a closed window.
RootWindowPlugins* RootAttach(Window* w) {
  if (!w || !w->app) return nullptr;
  if (RootWindowPlugins* p = RootPluginsFind(w)) return p;
  if (w->closed) return nullptr;
  const base::Vec<const RootPlugin*>* plugins = RootRegisteredPlugins(w->app);
  if (!plugins || plugins->len == 0) return nullptr;
  RootWindowPlugins* p = static_cast<RootWindowPlugins*>(
      WindowKeyedState(w, RootPluginsKey(), new (std::nothrow) RootWindowPlugins(), &EntityDropT<RootWindowPlugins>));
  if (!p) return nullptr;
  for (const RootPlugin* plugin : *plugins) {
    void* state = plugin->build ? plugin->build(w, w->app) : nullptr;
    if (!p->slots.Append(RootPluginSlot{plugin, state}) && state && plugin->drop) plugin->drop(state);
  }
  return p;
}

}  // namespace

void* RootPluginStateEnsure(Window* window, const RootPlugin* plugin) {
  RootAttach(window);
  return RootPluginState(window, plugin);
}

void RootFramePrepare(Window* w) {
  RootWindowPlugins* p = RootAttach(w);
  if (!p) return;
  Ctx ctx = RootPluginCtx(w);
  for (const RootPluginSlot& s : p->slots) {
    if (s.plugin->prepare) s.plugin->prepare(s.state, &ctx);
  }
}

El* RootFrameFinish(Window* w, El* content) {
  RootWindowPlugins* p = RootPluginsFind(w);
  if (!p || p->slots.len == 0) return content;
  Ctx ctx = RootPluginCtx(w);
  El* overlay = nullptr;
  for (const RootPluginSlot& s : p->slots) {
    El* layer = s.plugin->render ? s.plugin->render(s.state, &ctx) : nullptr;
    if (!layer) continue;
    if (!overlay) overlay = Div(ctx.arena)->Absolute()->Inset0();
    overlay->Child(layer);
  }
  if (!content && !overlay) return nullptr;
  El* root = Div(ctx.arena)->SizeFull()->FlexCol();
  if (content) root->Child(content);
  if (overlay) root->Child(overlay);
  for (const RootPluginSlot& s : p->slots) {
    if (s.plugin->style) s.plugin->style(s.state, root, &ctx);
  }
  for (const RootPluginSlot& s : p->slots) {
    if (!s.plugin->decorate) continue;
    if (El* decorated = s.plugin->decorate(s.state, root, nullptr, &ctx)) root = decorated;
  }
  return root;
}

}  // namespace vorn
