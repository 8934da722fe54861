// The canonical form of an S3 endpoint, so that stored endpoints compare and key caches the
// same way however the user typed them ("https://" is the default and never kept), and the
// finder through which the S3 file system reads the settings' store records.
#include <atomic>

#include "base/str_util.h"
#include "fs/s3/fs_s3.h"
#include "fs/s3/s3_client.h"

base::Str S3CanonicalEndpointTemp(base::Str endpoint) {
  base::Str t = base::StrTrimAscii(endpoint);
  bool http = str::StartsWithI(t, "http://");
  if (http) {
    t = base::Str(t.s + 7, t.len - 7);
  } else if (str::StartsWithI(t, "https://")) {
    t = base::Str(t.s + 8, t.len - 8);
  }
  int slash = str::IndexOfChar(t, '/');
  if (slash >= 0) t.len = slash;
  if (t.len <= 0) return base::StrDupTemp(base::Str(kS3AwsEndpoint));
  base::Str out = str::JoinTemp(http ? base::Str("http://") : base::Str(), t, base::Str());
  for (int i = http ? 7 : 0; i < out.len; i++) {
    if (out.s[i] >= 'A' && out.s[i] <= 'Z') out.s[i] = char(out.s[i] - 'A' + 'a');
  }
  return out;
}

// --- The store finder ---

namespace {
std::atomic<S3StoreFindFn> gS3StoreFind{nullptr};
}

void FsSetS3StoreFind(S3StoreFindFn find) { gS3StoreFind.store(find); }

bool FsS3StoreFind(base::Str name, S3StoreInfo* info) {
  S3StoreFindFn find = gS3StoreFind.load();
  return find && name.len > 0 && find(name, info);
}
