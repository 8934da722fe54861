// The per-window directory scanner. Until the feature is built, no scanner can be started:
// creating one gives null, which every caller already handles as a scanner that failed to
// start, so a window simply shows no folder sizes.

#include "directory_scan.h"

DirectoryScanner* DirectoryScannerCreate() { return nullptr; }
void DirectoryScannerDestroy(DirectoryScanner*) {}
void DirectoryScannerMarkDirty(DirectoryScanner*, base::Str) {}
