// Services of the put.io back end besides its file system (fs/fs_stores.h).
#pragma once

#include "fs/dir_sizes.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

// The folder-size walk of a put.io folder (a DirSizeScan): lists the folders of the
// continuation and everything below them.
int PutioScanFiles(base::Str path, DirSizeAcc* acc, base::Str continuation);

// The Unix seconds a multipart boundary is stamped with; a test pins them. Null restores the
// system clock.
using PutioUploadClockFn = i64 (*)();
void PutioSetUploadClock(PutioUploadClockFn now);
