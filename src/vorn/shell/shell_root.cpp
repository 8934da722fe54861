// The shell root as loading makes it: it owns the hosted script view (dropping the root drops the
// view) and renders it filling the window.

#include "vorn/shell/shell_root.h"

#include "vorn/elements/element.h"

namespace vorn {

EntityId ShellRoot::New(App* app, EntityId script_view) {
  if (!app) return kNoEntity;
  Entity<ShellRoot> root = EntityNew<ShellRoot>(app);
  ShellRoot* record = EntityGet(app, root);
  if (!record) return kNoEntity;
  record->app = app;
  record->content = script_view;
  record->focus = FocusHandleNew(app);
  return root.id;
}

ShellRoot* ShellRoot::Of(App* app, EntityId id) { return EntityGet(app, Entity<ShellRoot>{id}); }

El* ShellRoot::Render(ShellRoot* root, Ctx* ctx) {
  El* frame = Div(ctx->arena)->SizeFull();
  if (root->content.Valid()) {
    if (El* content = EntityRender(ctx->app, ctx->window, ctx->arena, root->content)) frame->Child(content);
  }
  return frame;
}

ShellRoot::~ShellRoot() {
  if (app && content.Valid()) EntityDrop(app, content);
}

}  // namespace vorn
