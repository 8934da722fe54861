// Application globals: one value per type key, in insertion order, each with its delete function.
// A value offered where it cannot be stored is deleted at once, never leaked; clearing deletes
// from the last entry to the first, so later globals may still use earlier ones while they go.

#include "vorn/runtime/window.h"

namespace vorn {

namespace {

AppGlobalEntry* FindGlobal(const App* app, const void* key) {
  for (int i = 0; i < app->globals.len; i++) {
    if (app->globals.els[i].key == key) return &app->globals.els[i];
  }
  return nullptr;
}

void DeleteValue(void* value, DropFn del) {
  if (value && del) del(value);
}

}  // namespace

void* AppGlobalGetRaw(const App* app, const void* key) {
  if (!app || !key) return nullptr;
  AppGlobalEntry* e = FindGlobal(app, key);
  return e ? e->value : nullptr;
}

void AppGlobalSetRaw(App* app, const void* key, void* value, DropFn del) {
  if (!app || !key) {
    DeleteValue(value, del);
    return;
  }
  if (AppGlobalEntry* e = FindGlobal(app, key)) {
    void* old = e->value;
    DropFn oldDel = e->del;
    e->value = value;
    e->del = del;
    if (old != value) DeleteValue(old, oldDel);
    return;
  }
  if (!app->globals.Append(AppGlobalEntry{key, value, del})) DeleteValue(value, del);
}

bool AppGlobalRemoveRaw(App* app, const void* key) {
  if (!app || !key) return false;
  for (int i = 0; i < app->globals.len; i++) {
    AppGlobalEntry e = app->globals[i];
    if (e.key != key) continue;
    app->globals.RemoveAt(i);
    DeleteValue(e.value, e.del);
    return true;
  }
  return false;
}

void AppGlobalClear(App* app) {
  if (!app) return;
  PostedTasksDetach(app);
  // A delete function may look at other globals; take each entry out before deleting its value.
  while (app->globals.len > 0) {
    AppGlobalEntry e = app->globals.Last();
    app->globals.RemoveAt(app->globals.len - 1);
    DeleteValue(e.value, e.del);
  }
  app->globals.Free();
}

}  // namespace vorn
