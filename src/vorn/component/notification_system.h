#pragma once
// The notification system's application-wide record and the process's system-notification
// bookkeeping. Desktop notifications are not delivered yet: the shutdown hook has nothing to
// release.

#include "vorn/runtime/app.h"

namespace vorn {

// The kit's shutdown hook of the system notifications.
void SysNotifyShutdown();

namespace component {

// Application global of the notification system.
struct NotificationSystemState {
  App* app = nullptr;
};

// The application whose notifications go to the desktop, and whether the shutdown hook was added.
extern App* gSysApp;
extern bool gSysInited;

}  // namespace component
}  // namespace vorn
