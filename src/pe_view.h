#pragma once
// The PE place: browsing the pages of a Windows executable under "pe://" paths.

#include "vorn/base/str.h"

struct FileList;

// True when the path starts with "pe://" (ASCII case ignored).
bool PeIsPath(base::Str path);
// Loads a "pe://" location into a list; false on failure (error, when given, may name the reason).
bool FileListLoadPePath(FileList* list, base::Str location, base::Str* error);
