// The bundle file tree: append-only, parents before children, folders marked executable so that
// archives give them search permission.
#include "vorn/shell/bundle_tree.h"

namespace vorn::shell {

namespace {

bool HasPath(const BundleTree* t, base::Str path) {
  for (const BundleEntry& e : t->entries)
    if (e.path.len == path.len && base::StrEqRest(e.path, path)) return true;
  return false;
}

// The part before the last "/", or empty when there is none or it is the first byte.
base::Str ParentOf(base::Str path) {
  for (int i = path.len - 1; i > 0; i--)
    if (path.s[i] == '/') return base::Str(path.s, i);
  return base::Str();
}

bool Append(BundleTree* t, base::Str path, base::Str data, bool executable, bool directory) {
  base::Str copy = base::StrDup(path);
  if (!copy.s) return false;
  if (!t->entries.Append(BundleEntry{copy, data, directory, directory || executable})) {
    base::StrFree(copy);
    return false;
  }
  return true;
}

}  // namespace

bool BundleTree::Directory(base::Str path) {
  if (path.len <= 0 || HasPath(this, path)) return true;
  if (!Directory(ParentOf(path))) return false;
  return Append(this, path, base::Str(), true, true);
}

bool BundleTree::Add(base::Str path, base::Str data, bool executable, bool directory) {
  if (!Directory(ParentOf(path)) || !Append(this, path, data, executable, directory)) {
    base::StrFree(data);
    return false;
  }
  return true;
}

void BundleTree::Free() {
  for (BundleEntry& e : entries) {
    base::StrFree(e.path);
    base::StrFree(e.data);
  }
  entries.Free();
}

}  // namespace vorn::shell
