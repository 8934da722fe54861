// The system notifications' table. Nothing reaches the desktop's notification service yet, so no
// entry is ever recorded and shutting down has nothing to release; the table still belongs to
// its application and forgets it when it goes.

#include "vorn/component/notification_system.h"

#include "vorn/runtime/window.h"

namespace vorn {

void SysNotifyShutdown() {}

namespace component {

App* gSysApp = nullptr;
bool gSysInited = false;

NotificationSystemState::~NotificationSystemState() {
  entries.Free();
  if (app && gSysApp == app) gSysApp = nullptr;
}

namespace {

NotificationSystemState* NotificationSystemTableOf(Window* window) {
  App* app = window ? window->app : gSysApp;
  NotificationSystemState* table = AppGlobalEnsure<NotificationSystemState>(app);
  if (table && !table->app) table->app = app;
  return table;
}

}  // namespace

void NotificationSystemDismissAll(Window* window) {
  NotificationSystemState* table = NotificationSystemTableOf(window);
  if (!table) return;
  for (int i = table->entries.len - 1; i >= 0; i--) {
    if (table->entries[i].window == window) table->entries.RemoveAt(i);
  }
}

int NotificationSystemCount(const App* app) {
  const NotificationSystemState* table = AppGlobalGet<NotificationSystemState>(app);
  return table ? table->entries.len : 0;
}

}  // namespace component
}  // namespace vorn
