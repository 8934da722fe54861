// Remote index files: the saved folder-size trees of stores that are scanned whole.
#pragma once

#include "vorn/base/str.h"

// Forgets what is cached about a store path (its folder sizes and index trust), so that the
// store is scanned again; called when an account is added or changed.
void RemoteIndexForget(base::Str path);
