// Paths of online stores: a scheme ("s3://", "putio://", "pixeldrain://", "sftp://", matched
// ignoring ASCII case), a non-empty account without "\" up to the first "/", then optionally
// "/" and the path inside the store (trailing "/" ignored). Every caller keeps paths for which
// RemoteIsPath is true (stores and archives) away from local file calls. Pure functions; Temp
// results live in the temp arena.
#pragma once

#include "vorn/base/str.h"

enum RemoteStoreKind : int {
  RemoteStoreS3 = 0,
  RemoteStorePutio = 1,
  RemoteStorePixeldrain = 2,
  RemoteStoreSftp = 3,
  RemoteStoreNone = 4,  // a local or archive path
};

struct StoreScheme {
  RemoteStoreKind kind;
  const char* scheme;
  int len;
};
extern const StoreScheme kStoreSchemes[4];

RemoteStoreKind RemoteStoreKindOf(base::Str path);
bool RemoteIsPath(base::Str path);
bool RemoteIsRoot(base::Str path);
// account = the account text; rest = the text after the "/" that follows the account, trailing
// "/" removed (leading ones kept).
bool SplitPath(base::Str path, base::Str scheme, base::Str* account, base::Str* rest);
bool RemoteStoreSplit(base::Str path, RemoteStoreKind kind, base::Str* account, base::Str* rest);
base::Str RemoteStoreRootTemp(RemoteStoreKind kind, base::Str account);
base::Str RemoteStoreParentTemp(base::Str path);
// The path of a child in a store, archive or local folder; empty for an empty name in a store.
base::Str FsChildPathTemp(base::Str folder, base::Str name);
