#pragma once
// The per-window directory scanner: a background thread that scans the shown folder's tree for
// folder sizes, flat views and searches, and the folders marked dirty for it.

#include "vorn/base/str.h"

struct DirectoryScanner;

// A new scanner with its thread started; null when it cannot be started.
DirectoryScanner* DirectoryScannerCreate();
// Stops the scanner's thread and frees everything it holds (null is allowed).
void DirectoryScannerDestroy(DirectoryScanner* scanner);
// Marks a folder to be scanned again. Null scanner or empty folder: nothing.
void DirectoryScannerMarkDirty(DirectoryScanner* scanner, base::Str folder);
