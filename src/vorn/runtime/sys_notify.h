#pragma once
// The desktop's notification service, reached through the installed backend's entries. A backend
// that leaves them out offers no service: nothing is available, a show is refused and the other
// operations do nothing, so callers never believe a notice was shown that was not. The gtk
// backend offers none; the headless backend answers from a script its tests set.
//
//   SysNotifyShow (tag names the copy) ── the user answers ── response callback (tag), main thread
//   SysNotifyDismiss (tag) withdraws a copy; SysNotifyShutdown releases the service at exit

#include "vorn/base/str.h"

namespace vorn {

// Called on the main thread with the tag of the notification the user answered.
using SysNotifyResponseFn = void (*)(base::Str tag);

bool SysNotifyAvailable();
// The identity and display name under which the application's notices appear.
void SysNotifySetAppIdentity(base::Str identity, base::Str name);
// Whether the service showed the notice; false without a service.
bool SysNotifyShow(base::Str title, base::Str body, base::Str tag);
void SysNotifyDismiss(base::Str tag);
// Installs the one receiver of responses (null removes it).
void SysNotifyOnResponse(SysNotifyResponseFn fn);
void SysNotifyShutdown();

}  // namespace vorn
