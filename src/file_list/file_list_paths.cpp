// Path tests of rows and typed paths: separators, registry paths, absolute names, and which
// paths and rows may become favourites (never a drive root, a store root, a bare "reg://" or a
// file inside a store or archive).
#include "base/file.h"
#include "base/str_util.h"
#include "file_list/file_list.h"
#include "fs/remote_path.h"

namespace {

const base::Str kRegScheme("reg://");

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// '/', a drive letter with ':' (alone or before a separator), or a network path "\\x" or "\/x".
bool NameIsAbsolute(base::Str n) {
  if (n.len <= 0) return false;
  if (n.s[0] == '/') return true;
  if (n.len >= 2 && IsAsciiLetter(n.s[0]) && n.s[1] == ':') return n.len == 2 || PathIsSep(n.s[2]);
  return n.len >= 3 && n.s[0] == '\\' && PathIsSep(n.s[1]);
}

bool RegPathHasKey(base::Str path) { return RegIsPath(path) && path.len > kRegScheme.len; }

}  // namespace

bool PathIsSep(char c) { return c == '/' || c == '\\'; }

bool RegIsPath(base::Str path) { return str::StartsWithI(path, kRegScheme); }

bool FileRowHasAbsPath(const FileRow* row) {
  return row && row->isFsItem && row->name.len > 0 && NameIsAbsolute(row->name);
}

bool PathCanBeFavorite(base::Str path, bool allowStores) {
  if (path.len <= 0) return false;
  if (RegIsPath(path)) return RegPathHasKey(path);
  if (RemoteIsPath(path)) return allowStores && !RemoteIsRoot(path);
  return !path::IsDriveRoot(path);
}

bool FileRowIsFavorite(const FileRow* row) {
  if (!row || !row->isFsItem) return false;
  base::Str n = row->name;
  if (RegIsPath(n)) return RegPathHasKey(n);
  if (RemoteIsPath(n)) return row->isDir && !RemoteIsRoot(n);
  return NameIsAbsolute(n) && !path::IsDriveRoot(n);
}
