// System notifications. This platform offers the kit none: nothing is available and nothing is
// shown, so callers fall back to their own in-window notices.
#pragma once

#include "vorn/base/str.h"

namespace vorn {

bool SysNotifyAvailable();
void SysNotifySetAppIdentity(base::Str identity, base::Str name);
// Shows nothing and answers false.
bool SysNotifyShow(base::Str title, base::Str body, base::Str tag);

}  // namespace vorn
