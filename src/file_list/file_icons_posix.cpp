// System file icons: none on this platform (see the header), so callers always draw their own.

#include "file_list/file_icons_posix.h"

vorn::RenderImage* FileIconForExt(base::Str) { return nullptr; }
vorn::RenderImage* FileIconForPath(base::Str) { return nullptr; }
