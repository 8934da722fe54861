// The S3 connection record: which host, addressing style and signing region an endpoint and
// bucket get on Amazon S3, Cloudflare R2, Backblaze B2 and every other service, how a region
// named by an error reply is applied, and the process-wide region cache that lets later
// connections start in the right region. The cache is the only shared state; its mutex is
// never held during a request.
#include <cstring>

#include "base/str_util.h"
#include "fs/s3/s3_client.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"

namespace {

struct RegionPair {
  base::Str key;
  base::Str region;
};

// Entries are added and updated, never removed, so a learnt region lasts the process.
struct RegionCache {
  base::Mutex mutex;
  base::Vec<RegionPair> pairs;
  ~RegionCache() {
    for (RegionPair& p : pairs) {
      base::StrFree(p.key);
      base::StrFree(p.region);
    }
  }
};
RegionCache gRegions;

void Replace(base::Str* field, base::Str value) {
  base::StrFree(*field);
  *field = value;
}

base::Str LowerDup(base::Str s) {
  base::Str out = base::StrDup(s);
  for (int i = 0; i < out.len; i++) {
    if (out.s[i] >= 'A' && out.s[i] <= 'Z') out.s[i] = char(out.s[i] - 'A' + 'a');
  }
  return out;
}

base::Str JoinDup(base::Str a, base::Str b, base::Str c) { return str::Join(nullptr, a, b, c); }

bool EndsWithDotDomain(base::Str host, const char* domain) {
  return base::StrEndsWithI(host, str::JoinTemp(".", domain, ""));
}

// "s3." + region + "." + the AWS domain, or the global endpoint for us-east-1.
base::Str AmazonRegionHostDup(base::Str region) {
  if (str::Eq(region, "us-east-1")) return base::StrDup(base::Str(kS3AwsEndpoint));
  return JoinDup("s3.", region, str::JoinTemp(".", kS3AwsDomain, ""));
}

// The B2 region of "s3.<region>.<B2 domain>", else us-east-1.
base::Str B2RegionDup(base::Str h) {
  int domainLen = int(strlen(kS3B2Domain)) + 1;
  if (str::StartsWithI(h, "s3.") && h.len > 3 + domainLen) {
    return base::StrDup(base::Str(h.s + 3, h.len - 3 - domainLen));
  }
  return base::StrDup(base::Str("us-east-1"));
}

bool IsAmazonHost(base::Str h) {
  if (str::EqI(h, kS3AwsEndpoint)) return true;
  return str::StartsWithI(h, "s3.") && EndsWithDotDomain(h, kS3AwsDomain);
}

bool IsR2Host(base::Str h) {
  return str::EqI(h, kS3R2Domain) || str::ContainsI(h, str::JoinTemp(".", kS3R2Domain, ""));
}

bool ConnComplete(const S3Conn* c) {
  return c->access.len > 0 && c->secret.len > 0 && c->bucket.len > 0 && c->host.len > 0 && c->region.len > 0 &&
         c->basePath.len > 0;
}

}  // namespace

base::Str CanonicalEndpointDup(base::Str endpoint) {
  TempArenaScope scope;
  return base::StrDup(S3CanonicalEndpointTemp(endpoint));
}

void ConnFree(S3Conn* c) {
  base::Str* strings[] = {&c->access, &c->secret, &c->bucket, &c->host, &c->region, &c->basePath, &c->regionKey};
  for (base::Str* s : strings) base::StrFree(*s);
  *c = S3Conn{};
}

base::Str RegionOfAmazonHostDup(base::Str host) {
  base::Str domain = str::JoinTemp(".", kS3AwsDomain, "");
  if (!str::EqI(host, kS3AwsEndpoint) && base::StrEndsWithI(host, domain)) {
    const char* prefixes[] = {"s3.dualstack.", "s3."};
    for (const char* prefix : prefixes) {
      int fixed = int(strlen(prefix)) + domain.len;
      if (str::StartsWithI(host, prefix) && host.len > fixed) {
        return base::StrDup(base::Str(host.s + strlen(prefix), host.len - fixed));
      }
    }
  }
  return base::StrDup(base::Str("us-east-1"));
}

void SetVirtualHost(S3Conn* c) {
  base::Str host = str::Eq(c->region, "us-east-1")
                       ? JoinDup(c->bucket, ".", kS3AwsEndpoint)
                       : str::Join(nullptr, c->bucket, ".s3.", c->region, ".", kS3AwsDomain);
  Replace(&c->host, LowerDup(host));
  base::StrFree(host);
  Replace(&c->basePath, base::StrDup(base::Str("/")));
  c->virtualHost = true;
}

void SetPathHost(S3Conn* c, base::Str host) {
  base::Str lower = LowerDup(host);  // host may be c->host itself
  Replace(&c->host, lower);
  base::StrBuilder path;
  path.AppendChar('/');
  AppendEnc(path, c->bucket);
  Replace(&c->basePath, FSDupOf(path));
  c->virtualHost = false;
}

bool ConnInit(S3Conn* c, base::Str access, base::Str secret, base::Str bucket, base::Str endpoint) {
  ConnFree(c);
  c->access = base::StrDup(access);
  c->secret = base::StrDup(secret);
  c->bucket = base::StrDup(bucket);
  base::Str canonical = CanonicalEndpointDup(endpoint);
  base::Str h = canonical;
  c->tls = !str::StartsWithI(canonical, "http://");
  if (!c->tls) h = base::Str(canonical.s + 7, canonical.len - 7);
  if (IsR2Host(h)) {
    c->region = base::StrDup(base::Str("auto"));
    SetPathHost(c, h);
  } else if (EndsWithDotDomain(h, kS3B2Domain)) {
    c->region = B2RegionDup(h);
    SetPathHost(c, h);
  } else if (IsAmazonHost(h)) {
    c->amazon = true;
    c->region = RegionOfAmazonHostDup(h);
    if (str::ContainsChar(c->bucket, '.')) {
      base::Str host = AmazonRegionHostDup(c->region);
      SetPathHost(c, host);
      base::StrFree(host);
    } else {
      SetVirtualHost(c);
    }
  } else {
    c->region = base::StrDup(base::Str("us-east-1"));
    SetPathHost(c, h);
  }
  base::StrFree(canonical);
  return ConnComplete(c);
}

void ApplyRegion(S3Conn* c, base::Str region) {
  if (region.len <= 0 || str::Eq(region, c->region)) return;
  Replace(&c->region, base::StrDup(region));
  if (!c->amazon) return;
  if (c->virtualHost) {
    SetVirtualHost(c);
    return;
  }
  base::Str host = AmazonRegionHostDup(c->region);
  SetPathHost(c, host);
  base::StrFree(host);
}

bool ConnOpen(S3Conn* c, const S3StoreInfo& store) {
  if (store.Access.len <= 0 || store.Secret.len <= 0 || store.Bucket.len <= 0) return false;
  if (!ConnInit(c, store.Access, store.Secret, store.Bucket, store.Endpoint)) return false;
  c->regionKey = JoinDup(store.Bucket, "\n", store.Endpoint);
  base::Str cached;
  gRegions.mutex.Lock();
  for (RegionPair& p : gRegions.pairs) {
    if (str::Eq(p.key, c->regionKey)) {
      cached = base::StrDup(p.region);
      c->regionSettled = true;
      break;
    }
  }
  gRegions.mutex.Unlock();
  ApplyRegion(c, cached);
  base::StrFree(cached);
  return true;
}

void RememberRegion(S3Conn* c) {
  if (c->regionKey.len <= 0) return;
  gRegions.mutex.Lock();
  bool found = false;
  for (RegionPair& p : gRegions.pairs) {
    if (!str::Eq(p.key, c->regionKey)) continue;
    Replace(&p.region, base::StrDup(c->region));
    found = true;
    break;
  }
  if (!found) gRegions.pairs.Append(RegionPair{base::StrDup(c->regionKey), base::StrDup(c->region)});
  gRegions.mutex.Unlock();
  c->regionSettled = true;
}

// --- Region hints of error replies ---

bool S3RegionNameOk(base::Str region) {
  if (region.len < 1 || region.len > 32) return false;
  for (int i = 0; i < region.len; i++) {
    char ch = region.s[i];
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-')) return false;
  }
  return true;
}

namespace {

// The label after an "s3" label of the endpoint host: one that starts the host (after one
// optional '.') or follows a '.'. The global form (bucket.s3.<AWS domain>) names no region, and
// the hint is then not followed: us-east-1 is what the connection already signs with there.
base::Str EndpointRegionDup(base::Str endpoint) {
  int slash = str::IndexOfChar(endpoint, '/');
  base::Str host = slash >= 0 ? base::Str(endpoint.s, slash) : endpoint;
  if (host.len < 4) return base::Str();
  for (int i = 0; i + 3 <= host.len; i++) {
    bool starts = i == 0 || (i == 1 && host.s[0] == '.') || host.s[i - 1] == '.';
    if (!starts || memcmp(host.s + i, "s3.", 3) != 0) continue;
    int from = i + 3;
    int end = from;
    while (end < host.len && host.s[end] != '.') end++;
    base::Str label(host.s + from, end - from);
    if (label.len <= 0) return base::Str();
    if (str::EqI(base::Str(host.s + from, host.len - from), kS3AwsDomain)) return base::Str();
    return base::StrDup(label);
  }
  return base::Str();
}

}  // namespace

base::Str RegionHintDup(base::Str body) {
  base::Str region = XmlTextDup(body, "Region");
  if (region.len <= 0) {
    base::StrFree(region);
    base::Str endpoint = XmlTextDup(body, "Endpoint");
    region = EndpointRegionDup(endpoint);
    base::StrFree(endpoint);
  }
  if (region.len > 0 && !S3RegionNameOk(region)) {
    base::StrFree(region);
    return base::Str();
  }
  return region;
}
