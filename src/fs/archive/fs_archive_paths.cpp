// Path arithmetic of the archive file system: the archive file of a path, its root, a member's
// parent, and which local files can be opened as archives. Pure text functions; results in the
// temp arena.
#include "base/str_util.h"
#include "fs/archive/fs_archive.h"
#include "fs/remote_path.h"

namespace {

const char* const kArchiveExtensions[] = {
    ".zip", ".cbz",  ".rar",  ".cbr",    ".7z",      ".cb7",    ".tar",      ".cbt",     ".tgz",     ".tbz",   ".tbz2",
    ".txz", ".tzst", ".tlz4", ".tar.gz", ".tar.bz2", ".tar.xz", ".tar.lzma", ".tar.zst", ".tar.lz4", ".tar.z", ".cab",
};

bool EndsWithI(base::Str s, base::Str suffix) {
  return s.len >= suffix.len && str::EqI(base::Str(s.s + s.len - suffix.len, suffix.len), suffix);
}

}  // namespace

base::Str ArchiveFilePathTemp(base::Str path) {
  base::Str file, inner;
  if (!SplitArchive(path, &file, &inner)) return base::Str();
  return str::DupTemp(file);
}

base::Str ArchiveRootPathTemp(base::Str filePath) { return str::JoinTemp("archive://", filePath, "!"); }

base::Str ArchiveParentTemp(base::Str path) {
  base::Str file, inner;
  if (!SplitArchive(path, &file, &inner) || inner.len == 0) return base::Str();
  base::Str root = ArchiveRootPathTemp(file);
  int slash = inner.len - 1;
  while (slash >= 0 && inner.s[slash] != '/') slash--;
  if (slash <= 0) return root;
  return str::JoinTemp(root, "/", base::Str(inner.s, slash));
}

bool ArchiveCanOpen(base::Str path) {
  if (RemoteIsPath(path) || str::IndexOf(path, "!/") >= 0) return false;
  for (const char* ext : kArchiveExtensions) {
    base::Str e(ext);
    if (path.len > e.len && EndsWithI(path, e)) return true;
  }
  return false;
}
