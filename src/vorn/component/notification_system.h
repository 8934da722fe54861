#pragma once
// The notification system's application-wide record and the process's system-notification
// bookkeeping. Desktop notifications are not delivered yet: no copy is ever recorded, so the
// table stays empty, withdrawing finds nothing and the shutdown hook has nothing to release.

#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

// The kit's shutdown hook of the system notifications.
void SysNotifyShutdown();

namespace component {

// One notification shown by the desktop's notification service.
struct NotificationSystemEntry {
  int id = 0;
  u64 identityType = 0;
  u32 identityKey = 0;
  bool hasIdentityKey = false;
  EntityId list = kNoEntity;  // the list state that pushed it
  Window* window = nullptr;
  Listener onClick;
};

// Application global of the notification system: the application it belongs to (recorded on
// first use) and its desktop copies in insertion order. Deleting it forgets the application as
// the one whose notifications go to the desktop.
struct NotificationSystemState {
  App* app = nullptr;
  base::Vec<NotificationSystemEntry> entries;

  NotificationSystemState() = default;
  NotificationSystemState(const NotificationSystemState&) = delete;
  NotificationSystemState& operator=(const NotificationSystemState&) = delete;
  ~NotificationSystemState();
};

// The application whose notifications go to the desktop, and whether the shutdown hook was added.
extern App* gSysApp;
extern bool gSysInited;

// Withdraws every desktop copy of the window's notifications (the table of the window's
// application, else of gSysApp; made when missing).
void NotificationSystemDismissAll(Window* window);
// The number of desktop copies of the application's table; 0 without one (counting makes none).
int NotificationSystemCount(const App* app);

}  // namespace component
}  // namespace vorn
