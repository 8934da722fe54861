// The grammar of store paths: scheme, account and inner path. A path whose account part is
// invalid for a scheme is tried against the next scheme and ends as RemoteStoreNone; anything
// malformed answers false, RemoteStoreNone or an empty string.
#include "fs/remote_path.h"

#include "base/file.h"
#include "base/str_util.h"
#include "fs/archive/archive_path.h"

const StoreScheme kStoreSchemes[4] = {
    {RemoteStoreS3, "s3://", 5},
    {RemoteStorePutio, "putio://", 8},
    {RemoteStorePixeldrain, "pixeldrain://", 13},
    {RemoteStoreSftp, "sftp://", 7},
};

namespace {

// The store kind, account and rest of a path; kind RemoteStoreNone when it is not a store path.
RemoteStoreKind SplitAny(base::Str path, base::Str* account, base::Str* rest) {
  for (const StoreScheme& s : kStoreSchemes) {
    if (SplitPath(path, base::Str(s.scheme, s.len), account, rest)) return s.kind;
  }
  return RemoteStoreNone;
}

}  // namespace

bool SplitPath(base::Str path, base::Str scheme, base::Str* account, base::Str* rest) {
  if (scheme.len <= 0 || !str::StartsWithI(path, scheme)) return false;
  base::Str after(path.s + scheme.len, path.len - scheme.len);
  int slash = str::IndexOfChar(after, '/');
  base::Str acct(after.s, slash < 0 ? after.len : slash);
  if (acct.len <= 0 || str::ContainsChar(acct, '\\')) return false;
  base::Str r;
  if (slash >= 0) r = base::Str(after.s + slash + 1, after.len - slash - 1);
  while (r.len > 0 && r.s[r.len - 1] == '/') r.len--;
  if (account) *account = acct;
  if (rest) *rest = r;
  return true;
}

RemoteStoreKind RemoteStoreKindOf(base::Str path) {
  base::Str account, rest;
  return SplitAny(path, &account, &rest);
}

bool RemoteIsPath(base::Str path) { return RemoteStoreKindOf(path) != RemoteStoreNone || ArchiveIsPath(path); }

bool RemoteIsRoot(base::Str path) {
  base::Str account, rest;
  if (SplitAny(path, &account, &rest) != RemoteStoreNone) {
    // Only "/" characters after the account: the trailing ones are already gone from rest,
    // so a leading one that remains means an inner path such as "//x".
    return rest.len == 0;
  }
  return ArchiveIsRoot(path);
}

bool RemoteStoreSplit(base::Str path, RemoteStoreKind kind, base::Str* account, base::Str* rest) {
  if (kind < RemoteStoreS3 || kind >= RemoteStoreNone) return false;
  const StoreScheme& s = kStoreSchemes[kind];
  return SplitPath(path, base::Str(s.scheme, s.len), account, rest);
}

base::Str RemoteStoreRootTemp(RemoteStoreKind kind, base::Str account) {
  if (kind < RemoteStoreS3 || kind >= RemoteStoreNone) return base::Str();
  const StoreScheme& s = kStoreSchemes[kind];
  return str::JoinTemp(base::Str(s.scheme, s.len), account, base::Str());
}

base::Str RemoteStoreParentTemp(base::Str path) {
  base::Str account, rest;
  RemoteStoreKind kind = SplitAny(path, &account, &rest);
  if (kind == RemoteStoreNone || rest.len == 0) return base::Str();
  base::Str root = RemoteStoreRootTemp(kind, account);
  int cut = rest.len - 1;
  while (cut >= 0 && rest.s[cut] != '/') cut--;
  if (cut < 0) return root;
  return str::JoinTemp(root, "/", base::Str(rest.s, cut));
}

base::Str FsChildPathTemp(base::Str folder, base::Str name) {
  base::Str account, rest;
  RemoteStoreKind kind = SplitAny(folder, &account, &rest);
  if (kind != RemoteStoreNone) {
    if (name.len <= 0) return base::Str();
    base::Str head = RemoteStoreRootTemp(kind, account);
    if (rest.len > 0) head = str::JoinTemp(head, "/", rest);
    return str::JoinTemp(head, "/", name);
  }
  if (ArchiveIsPath(folder)) return ArchiveChildTemp(folder, name);
  return path::JoinTemp(folder, name);
}
