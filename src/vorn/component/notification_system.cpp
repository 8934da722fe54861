// Least bodies of the system notifications: nothing reaches the desktop's notification service
// yet, so shutting down has nothing to release.

#include "vorn/component/notification_system.h"

namespace vorn {

void SysNotifyShutdown() {}

namespace component {

App* gSysApp = nullptr;
bool gSysInited = false;

}  // namespace component
}  // namespace vorn
