#pragma once
// The records the directory scanner hands out (the shown folder's totals, each worker's progress)
// and the scanner's name: what the window view keeps of the scanner without its functions.

#include "vorn/base/types.h"

struct DirectoryScanner;

// The totals of the shown folder, for the status bar.
struct DirectoryScanSummary {
  u32 directFiles;    // files directly in the folder
  u32 treeFiles;      // files in the whole tree below it
  u32 directFolders;  // folders directly in it
  u32 treeFolders;    // folders in the whole tree
  u64 directBytes;    // bytes of the direct files
  u64 treeBytes;      // bytes of the whole tree
};

// One scan worker's progress.
struct DirectoryScanProgress {
  char drive[260];  // the worker's drive key, NUL-terminated (cut to fit)
  i32 files;        // files read
  i32 folders;      // folders read
  u64 bytes;        // bytes of the files read
  u64 busyMs;       // busy time, the current busy spell included
  bool active;
};
