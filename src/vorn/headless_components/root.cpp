// The application's list of window-root plug-ins. Registration only records the table: roots
// that attach later build each plug-in's state from it.

#include "vorn/headless_components/root.h"

namespace vorn {

namespace {

struct BaseRootPluginRegistry {
  base::Vec<const RootPlugin*> plugins;  // registration order, no duplicates
};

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

}  // namespace vorn
