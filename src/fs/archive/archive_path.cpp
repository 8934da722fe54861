// The grammar of archive paths: the scheme, the archive file up to the first "!/" (or to a
// final "!"), and the inner path after it. Pure functions over the text; results in the temp
// arena.
#include "fs/archive/archive_path.h"

#include "base/str_util.h"

namespace {

const base::Str kArchiveScheme("archive://");

}  // namespace

bool SplitArchive(base::Str path, base::Str* file, base::Str* inner) {
  if (!str::StartsWith(path, kArchiveScheme)) return false;
  base::Str rest(path.s + kArchiveScheme.len, path.len - kArchiveScheme.len);
  *inner = base::Str();
  int bang = str::IndexOf(rest, "!/");
  if (bang >= 0) {
    *file = base::Str(rest.s, bang);
    *inner = base::Str(rest.s + bang + 2, rest.len - bang - 2);
  } else {
    *file = rest;
    if (file->len > 0 && file->s[file->len - 1] == '!') file->len--;
  }
  while (inner->len > 0 && inner->s[inner->len - 1] == '/') inner->len--;
  return file->len > 0;
}

bool ArchiveIsPath(base::Str path) {
  base::Str file, inner;
  return SplitArchive(path, &file, &inner);
}

bool ArchiveIsRoot(base::Str path) {
  base::Str file, inner;
  return SplitArchive(path, &file, &inner) && inner.len == 0;
}

base::Str ArchiveChildTemp(base::Str path, base::Str name) {
  base::Str file, inner;
  if (name.len <= 0 || !SplitArchive(path, &file, &inner)) return base::Str();
  base::Str head = str::JoinTemp(kArchiveScheme, file, "!");
  if (inner.len > 0) head = str::JoinTemp(head, "/", inner);
  return str::JoinTemp(head, "/", name);
}
