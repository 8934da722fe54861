// The in-memory file tree that the bundle writers serialise: entries in the order they are
// emitted, each a relative "/"-separated path (no trailing "/"), its bytes, and whether it is a
// folder and executable (folders always are).
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/vec.h"

namespace vorn::shell {

struct BundleEntry {
  base::Str path;  // heap
  base::Str data;  // heap; empty for folders
  bool directory;
  bool executable;
};

struct BundleTree {
  base::Vec<BundleEntry> entries;

  // Creates the parent folder entries first, then appends the entry, taking ownership of data
  // (freed here also when the call fails). False only when memory runs out.
  bool Add(base::Str path, base::Str data, bool executable, bool directory);
  // True at once for an empty path or one that any entry already has; else ensures the parent
  // and appends an executable folder entry.
  bool Directory(base::Str path);
  void Free();
};

}  // namespace vorn::shell
