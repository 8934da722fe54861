// System notifications: the empty interface of a platform that offers the kit none. Callers see
// "not available" and a refused show, never a notice they believe was shown.
#include "vorn/base/sys_notify.h"

namespace vorn {

bool SysNotifyAvailable() { return false; }

void SysNotifySetAppIdentity(base::Str, base::Str) {}

bool SysNotifyShow(base::Str, base::Str, base::Str) { return false; }

}  // namespace vorn
