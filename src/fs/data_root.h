// The application-data root as the application hands it to the file-system layer at start-up
// (the layer includes no application header): the download cache and the other files this
// layer keeps live in the folder "MorvaneFileManager" under it.
#pragma once

#include "vorn/base/str.h"

// Sets the root (copied; an empty Str: none). Any thread; a root read before keeps its bytes.
void FsSetDataRoot(base::Str root);
// The root in the temp arena; empty until one is set.
base::Str FsDataRootTemp();
