#pragma once
// The shell's per-window root entity: it hosts the application's script view as its content.
// This is the root as application loading needs it (creation, content, focus handle); its toasts,
// dialogs, sheets and tooltip overlay come with the shell root chrome, which builds on this record.

#include "vorn/runtime/app.h"
#include "vorn/runtime/focus.h"

namespace vorn {

struct Ctx;
struct El;

struct ShellRoot {
  App* app = nullptr;
  EntityId content = kNoEntity;  // the hosted script view
  FocusHandle focus;

  // The root entity hosting the script view; the invalid handle without an app.
  static EntityId New(App* app, EntityId script_view);
  static ShellRoot* Of(App* app, EntityId id);
  static El* Render(ShellRoot* root, Ctx* ctx);
  ~ShellRoot();
};

}  // namespace vorn
