#pragma once
// The system's own file icons, 16 by 16, for lists that show them beside file names. This
// desktop offers none to a program drawing its own lists, so both lookups give null and the
// lists fall back to the program's embedded icons.

#include "vorn/base/str.h"

namespace vorn {
struct RenderImage;
}

// The icon of files with an extension (dot included); null when there is none.
vorn::RenderImage* FileIconForExt(base::Str ext);
// The icon of one file; null when there is none.
vorn::RenderImage* FileIconForPath(base::Str path);
