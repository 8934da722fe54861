// Reading and renaming inside finished trees: listing the direct children of one folder (binary
// searches over the sorted paths, deeper records skipped in one jump) and rewriting the paths
// below a renamed folder so that the tree stays usable without a new scan.
#include <algorithm>

#include "base/str_util.h"
#include "fs/dir_sizes_internal.h"

namespace {

// The first record at or after key, in a range sorted by CmpDirSize of pathOf.
template <typename T, typename PathOf>
int LowerBound(const base::Vec<T>& v, int from, base::Str key, PathOf pathOf) {
  const T* it = std::lower_bound(v.begin() + from, v.end(), key,
                                 [&](const T& r, base::Str k) { return CmpDirSize(pathOf(r), k) < 0; });
  return (int)(it - v.begin());
}

// Calls each(name, record) for every direct child below prefix ("" or "rel/"); a deeper record
// makes the walk jump past every path of its child folder ("child/" ends before "child0").
template <typename T, typename PathOf, typename Each>
void VisitChildren(const base::Vec<T>& v, base::Str prefix, PathOf pathOf, Each each) {
  for (int i = LowerBound(v, 0, prefix, pathOf); i < v.Size();) {
    base::Str path = pathOf(v[i]);
    if (!str::StartsWith(path, prefix)) break;
    base::Str child(path.s + prefix.len, path.len - prefix.len);
    int slash = str::IndexOfChar(child, '/');
    if (slash < 0) {
      if (child.len > 0) each(child, v[i]);
      i++;
      continue;
    }
    base::Str skipTo = str::JoinTemp(base::Str(path.s, prefix.len + slash), "0", "");
    i = LowerBound(v, i + 1, skipTo, pathOf);
  }
}

void VisitTree(const DirSizeAcc* acc, base::Str rel, DirSizesVisit visit, void* ctx) {
  base::Str prefix = rel.len > 0 ? str::JoinTemp(rel, "/", "") : base::Str("");
  auto folderPath = [](const FolderTotal& f) { return f.path; };
  auto entryPath = [acc](const SizeEntry& e) { return SizeEntryPath(acc, e); };
  VisitChildren(acc->folders, prefix, folderPath, [&](base::Str name, const FolderTotal& f) {
    const SizeEntry* e = acc->hasDirEntries ? DirSizeEntryFind(acc, f.path) : nullptr;
    visit(name, f.size, e ? e->modTime : 0, true, ctx);
  });
  VisitChildren(acc->entries, prefix, entryPath, [&](base::Str name, const SizeEntry& e) {
    if (!e.isDir) visit(name, e.size, e.modTime, false, ctx);
  });
}

// path renamed when it is rel or lies below it: rel's parent part, newName, the rest.
bool RenamedPathTemp(base::Str path, base::Str rel, base::Str newName, base::Str* out) {
  if (!str::StartsWith(path, rel) || (path.len > rel.len && path.s[rel.len] != '/')) return false;
  int parentLen = 0;
  for (int i = 0; i < rel.len; i++) {
    if (rel.s[i] == '/') parentLen = i + 1;
  }
  base::Str rest(path.s + rel.len, path.len - rel.len);
  *out = str::JoinTemp(base::Str(rel.s, parentLen), newName, rest);
  return true;
}

void RenameTree(DirSizeAcc* acc, base::Str rel, base::Str newName) {
  base::Str renamed;
  for (FolderTotal& f : acc->folders) {
    if (!RenamedPathTemp(f.path, rel, newName, &renamed)) continue;
    base::Str copy = str::Dup(renamed);
    if (!copy.s) continue;
    str::Free(f.path);
    f.path = copy;
  }
  for (SizeEntry& e : acc->entries) {
    if (!RenamedPathTemp(SizeEntryPath(acc, e), rel, newName, &renamed)) continue;
    int at = acc->names.len;
    if (acc->names.Append(renamed) && acc->names.AppendChar('\0')) e.nameAt = at;
  }
  DirSizeAccFinish(acc);
}

}  // namespace

bool DirSizesList(base::Str folder, DirSizesVisit visit, void* ctx) {
  DirSizesLock lock;
  SizeJob* job = SizeJobCovering(folder);
  const DirSizeAcc* acc = job ? SizeJobSource(job) : nullptr;
  if (!acc || acc->truncated) return false;
  base::Str rel = SizeJobRelTemp(job, folder);
  if (rel.len > 0 && !DirSizeFolderFind(acc, rel)) return false;
  VisitTree(acc, rel, visit, ctx);
  return true;
}

void DirSizesRenamed(base::Str oldPath, base::Str newName) {
  base::Str old = SizeJobRootTemp(oldPath);  // with one trailing '/'
  if (old.len == 0 || newName.len <= 0) return;
  DirSizesLock lock;
  for (int i = gSizeJobs.Size() - 1; i >= 0; i--) {
    SizeJob* job = gSizeJobs[i];
    if (job->state == SizeJobQueued || job->state == SizeJobRunning) continue;
    if (str::StartsWith(job->root, old)) {
      SizeJobDeleteAt(i);
    } else if (job->acc && str::StartsWith(old, job->root)) {
      base::Str rel(old.s + job->root.len, old.len - job->root.len - 1);
      RenameTree(job->acc, rel, newName);
    }
  }
}
