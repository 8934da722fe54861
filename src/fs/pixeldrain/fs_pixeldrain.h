// Services of the pixeldrain back end besides its file system (fs/fs_stores.h): the account
// check of the "Add Pixeldrain" dialog and the store's remote index.
#pragma once

#include "fs/dir_sizes.h"
#include "vorn/base/str.h"

// Trims the key; "Enter an API key." for an empty one, else asks the account endpoint. True
// when the service knows the key; otherwise the service's own text or "Could not connect.".
bool PixeldrainCheckAccess(base::Str apiKey, char* err, int errLen);
// The index file of a pixeldrain store root (temp arena): named by the store's API key, so a
// store whose key changes starts a new index; empty when the store is not usable.
base::Str PixeldrainIndexPathTemp(base::Str root);
// The whole-account scan of the store's remote index (a DirSizeScan).
int PixeldrainScanStore(base::Str root, DirSizeAcc* acc, base::Str pending);
