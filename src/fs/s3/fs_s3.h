// Services of the S3 back end that the settings and the file model use before (and besides)
// the S3 file system itself.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

// An S3 store as the settings keep it (copies in the reader's temp arena): its name, keys,
// bucket and endpoint (canonical since it was saved).
struct S3StoreInfo {
  base::Str Name, Access, Secret, Bucket, Endpoint;
};

// How the S3 file system finds a store by name; the settings install their finder when they
// load (this layer includes no settings header). Any thread. Until one is installed no store is
// found.
using S3StoreFindFn = bool (*)(base::Str name, S3StoreInfo* info);
void FsSetS3StoreFind(S3StoreFindFn find);
bool FsS3StoreFind(base::Str name, S3StoreInfo* info);

// The endpoint as the S3 back end uses it (temp arena): trimmed, "https://", any path and
// trailing '/' dropped, letters in lower case, "http://" kept; empty means the AWS endpoint.
base::Str S3CanonicalEndpointTemp(base::Str endpoint);

// The metadata of an object for the preview: the response headers of a HEAD, without the ones
// every reply carries, one "Name: value" line each. The first ask for a path (or a new stamp,
// which the caller changes whenever the object may have changed) starts a fetch on a thread of
// its own and answers kS3MetaFetching; later asks answer kS3MetaDone with the lines (a temp-arena
// copy) or kS3MetaFailed. A new stamp while a fetch runs starts nothing. Any thread.
constexpr int kS3MetaFetching = 0;
constexpr int kS3MetaDone = 1;
constexpr int kS3MetaFailed = 2;
constexpr int kS3MetaMax = 512;  // finished entries kept; the oldest goes first
int S3ObjectMetaTemp(base::Str path, u64 stamp, base::Str* text);
// Marks cached S3 metadata at or below root (prefix ignoring ASCII case) as stale: each entry is
// fetched again at its next ask.
void S3MetaForget(base::Str root);

// A known S3-compatible provider: a command of the command table, a row of the storage chooser
// and a pre-filled "Add S3" dialog at once.
struct S3Preset {
  i32 cmdId;             // a command id, 20124 for the first row and one more per row
  const char* cmdName;   // "add-" and the provider name in lower case
  const char* title;     // "Add <provider> (S3)", also the dialog's title
  const char* provider;  // the default connection name and the chooser's row title
  const char* endpoint;  // default endpoint host, or null when the provider has none
};

// The preset table's first row; count gets the row count. Rows and strings are constant for the
// life of the process.
const S3Preset* S3Presets(int* count);
