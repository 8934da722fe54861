// The cleaner's platform back end on this system: the database's Detect keys, folders and
// Recycle Bin name another system's registry and paths, so nothing is detected, walked or deleted
// here, and the place shows that cleaning is not available.

#include "places/cleaner/cleaner_db.h"

namespace {

const CleanBackend kCleanPosix{
    [](const CleanEntry*) { return false; },
    [](const CleanEntry*, CleanWalk*) {},
    [](base::Str) { return false; },
    [](base::Str, base::Str) { return false; },
    [](const CleanEntry*) {},
    [](u64*, u64*) { return false; },
    [] { return false; },
};

}  // namespace

const CleanBackend* CleanerPosixBackend() { return &kCleanPosix; }

bool CleanerAvailable() { return false; }
