// The application's list of window-root plug-ins, the Root entity that composes a window's root
// element around its view and keeps the plug-ins' states, and the frame driver's run of the
// plug-ins for windows whose root entity is not a Root (their states kept in a keyed record of
// the window that drops them when the window's resources go). A window runs its plug-ins one way
// only: through its Root, or through the frame driver.

#include "vorn/headless_components/root.h"

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/headless_components/text_selection_layer.h"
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

namespace {

// The window's root entity when it is a Root.
Root* WindowRootOf(const Window* w) { return w && w->app ? EntityGet(w->app, Entity<Root>{w->root}) : nullptr; }

void Attach(Root* root, Window* w) {
  if (root->attached) return;
  root->attached = true;
  const base::Vec<const RootPlugin*>* plugins = RootRegisteredPlugins(root->app);
  // By index: a build may register another plug-in, which this root does not take.
  int count = plugins ? plugins->len : 0;
  for (int i = 0; i < count; i++) {
    const RootPlugin* plugin = (*plugins)[i];
    void* state = plugin->build ? plugin->build(w, root->app) : nullptr;
    if (!root->plugins.Append(RootPluginInstance{plugin, state}) && state && plugin->drop) plugin->drop(state);
  }
}

struct BaseRootWindowState {
  EntityId root = kNoEntity;
};

u32 BaseRootWindowKey() {
  static const u32 key = KeyedStateKey(0, base::Str("vorn-root-window"), 0x526f6f74u);
  return key;
}

}  // namespace

void* RootPluginState(const Window* window, const RootPlugin* plugin) {
  if (const Root* root = WindowRootOf(window)) return root->Plugin(plugin);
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
  if (Root* root = WindowRootOf(window)) {
    if (!window->closed) Attach(root, window);
    return root->Plugin(plugin);
  }
  RootAttach(window);
  return RootPluginState(window, plugin);
}

void RootFramePrepare(Window* w) {
  if (WindowRootOf(w)) return;  // the Root runs its plug-ins itself
  // A window whose root is its view has no root element to hold the text selection layer; the
  // layer is still built before the view renders, so that participants register in every window.
  Ctx layerCtx = RootPluginCtx(w);
  TextSelectionLayer::New(&layerCtx);
  RootWindowPlugins* p = RootAttach(w);
  if (!p) return;
  Ctx ctx = RootPluginCtx(w);
  for (const RootPluginSlot& s : p->slots) {
    if (s.plugin->prepare) s.plugin->prepare(s.state, &ctx);
  }
}

El* RootFrameFinish(Window* w, El* content) {
  if (WindowRootOf(w)) return content;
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

// --- The Root entity ---

Root::~Root() {
  for (const RootPluginInstance& p : plugins) {
    if (p.state && p.plugin->drop) p.plugin->drop(p.state);
  }
  plugins.Free();
}

EntityId Root::New(App* app, Window* window, EntityId view) {
  if (!app) return kNoEntity;
  Entity<Root> e = EntityNew<Root>(app);
  Root* root = EntityGet(app, e);
  if (!root) return kNoEntity;
  root->app = app;
  root->view = view;
  if (window) {
    Attach(root, window);
    if (EntityId* id = BaseRootWindowStateOf(window)) *id = e.id;
  }
  return e.id;
}

Root* Root::Read(Window* window) {
  EntityId* id = BaseRootWindowStateOf(window);
  if (!id || !id->Valid() || *id != window->root) return nullptr;
  return EntityGet(window->app, Entity<Root>{*id});
}

void* Root::Plugin(const RootPlugin* plugin) const {
  for (const RootPluginInstance& p : plugins) {
    if (p.plugin == plugin) return p.state;
  }
  return nullptr;
}

Root* Root::Refine(const Style& style, u32 mask) {
  StyleApplyFields(&refine_style, style, mask);
  refine_mask |= mask;
  return this;
}

namespace {

// Composition steps 1 and 2: attach in the context's window, then every plug-in prepares.
void RootBeginFrame(Ctx* ctx, Root* root) {
  if (ctx && ctx->window && !root->attached) Attach(root, ctx->window);
  for (const RootPluginInstance& p : root->plugins) {
    if (p.plugin->prepare) p.plugin->prepare(p.state, ctx);
  }
}

El* RootCompose(Ctx* ctx, Root* root, El* main, El* layer);

}  // namespace

El* Root::Render(Root* root, Ctx* ctx) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  if (!root) return Div(arena)->SizeFull();
  // The platform's accessibility hit testing is part of the content view on this desktop (its
  // ATK bridge), so there is nothing to install on a first render. The plug-ins prepare before
  // the view renders: a prepare may change what the view's elements read (the window's rem size).
  RootBeginFrame(ctx, root);
  // The selection layer is built before the view: participants register while the view renders,
  // and only a frame whose layer is built takes their registrations.
  El* layer = TextSelectionLayer::New(ctx);
  El* main = ctx ? EntityRender(root->app, ctx->window, arena, root->view) : nullptr;
  return RootCompose(ctx, root, main, layer);
}

namespace {

// Step 5: the plug-ins' layers in one full-window element over the view; null when none rendered.
El* RootLayers(Root* root, Ctx* ctx) {
  El* layers = nullptr;
  for (const RootPluginInstance& p : root->plugins) {
    El* layer = p.plugin->render ? p.plugin->render(p.state, ctx) : nullptr;
    if (!layer) continue;
    if (!layers) layers = Div(ctx->arena)->Absolute()->Inset0();
    layers->Child(layer);
  }
  return layers;
}

// Composition steps 3 to 8.
El* RootCompose(Ctx* ctx, Root* root, El* main, El* layer) {
  El* el = Div(ctx ? ctx->arena : nullptr)->Id(base::Str("root"))->KeyContext(base::Str("Root"))->FlexCol()->SizeFull();
  if (!el) return nullptr;
  el->Child(layer);
  if (main) el->Child(main);
  if (!root || !ctx) return el;
  if (El* layers = RootLayers(root, ctx)) el->Child(layers);
  for (const RootPluginInstance& p : root->plugins) {
    if (p.plugin->style) p.plugin->style(p.state, el, ctx);
  }
  if (root->refine_mask) ElApplyStyleFields(el, root->refine_style, root->refine_mask);
  for (const RootPluginInstance& p : root->plugins) {
    if (!p.plugin->decorate) continue;
    if (El* decorated = p.plugin->decorate(p.state, el, root, ctx)) el = decorated;
  }
  return el;
}

}  // namespace

El* RootSurface(Ctx* ctx, Root* root, El* main) {
  if (root) RootBeginFrame(ctx, root);
  return RootCompose(ctx, root, main, TextSelectionLayer::New(ctx));
}

EntityId* BaseRootWindowStateOf(Window* window) {
  if (!window) return nullptr;
  void* kept = WindowKeyedStateFind(window, BaseRootWindowKey());
  if (!kept) {
    kept = WindowKeyedState(window, BaseRootWindowKey(), new (std::nothrow) BaseRootWindowState(),
                            &EntityDropT<BaseRootWindowState>);
  }
  return kept ? &static_cast<BaseRootWindowState*>(kept)->root : nullptr;
}

Window* KitOpenWindow(App* app, base::Str title, int width, int height, EntityId view, WinOpts opts) {
  if (!app) return nullptr;
  Entity<Root> e = EntityNew<Root>(app);
  Root* root = EntityGet(app, e);
  if (!root) return nullptr;
  root->app = app;
  root->view = view;
  // Opened with the root as its root entity, flagged for its first frame (and the inspector
  // opened when the command line asked for it), as any view window.
  Window* w = WindowOpenView(app, title, width, height, e.id, opts);
  if (!w) {
    EntityDrop(app, e.id);
    return nullptr;
  }
  Attach(root, w);
  if (EntityId* id = BaseRootWindowStateOf(w)) *id = e.id;
  return w;
}

int KitRunView(base::Str title, int width, int height, EntityId view, App* app, WinOpts opts) {
  if (!KitOpenWindow(app, title, width, height, view, opts)) return 1;
  int code = AppRun(app);
  AppRelease(app, false);
  return code;
}

}  // namespace vorn
