// The desktop notification service over the installed backend: each operation calls its entry
// when the backend has one and otherwise does what a platform without the service does.

#include "vorn/runtime/sys_notify.h"

#include "vorn/runtime/plat.h"

namespace vorn {

bool SysNotifyAvailable() { return Plat()->sysNotifyAvailable && Plat()->sysNotifyAvailable(); }

void SysNotifySetAppIdentity(base::Str identity, base::Str name) {
  if (Plat()->sysNotifySetAppIdentity) Plat()->sysNotifySetAppIdentity(identity, name);
}

bool SysNotifyShow(base::Str title, base::Str body, base::Str tag) {
  return Plat()->sysNotifyShow && Plat()->sysNotifyShow(title, body, tag);
}

void SysNotifyDismiss(base::Str tag) {
  if (Plat()->sysNotifyDismiss) Plat()->sysNotifyDismiss(tag);
}

void SysNotifyOnResponse(SysNotifyResponseFn fn) {
  if (Plat()->sysNotifyOnResponse) Plat()->sysNotifyOnResponse(fn);
}

void SysNotifyShutdown() {
  if (Plat()->sysNotifyShutdown) Plat()->sysNotifyShutdown();
}

}  // namespace vorn
