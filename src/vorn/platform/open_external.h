#pragma once
// Opening a file or a URL with the desktop's default application. A host may take either over
// through the open-external hook (window_services.h); only when it does not does the platform open it.

#include "vorn/base/str.h"
#include "vorn/text/open_url.h"

namespace vorn {

// True when the hook or the platform took the path (OpenUrl, for URLs, is the text layer's).
bool OpenPath(base::Str path);

}  // namespace vorn
