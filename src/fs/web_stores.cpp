// Origins, store finders and encoders of the put.io and pixeldrain back ends.
#include "fs/web_stores.h"

#include <atomic>
#include <cstdlib>

#include "base/str_util.h"
#include "base/threads.h"

namespace {

const char* const kDefaults[kWebOriginCount] = {"https://api.put.io", "https://upload.put.io",
                                                "https://pixeldrain.com"};
const char* const kEnvNames[kWebOriginCount] = {"MVX_PUTIO_API", "MVX_PUTIO_UPLOAD", "MVX_PIXELDRAIN_API"};

base::Mutex gOriginMutex;
base::Str gOrigins[kWebOriginCount];  // heap; empty: the default

std::atomic<PutioStoreFindFn> gPutioFind{nullptr};
std::atomic<PixeldrainStoreFindFn> gPixeldrainFind{nullptr};

bool Valid(WebOrigin which) { return which >= 0 && which < kWebOriginCount; }

base::Str WithoutTrailingSlashes(base::Str s) {
  s = base::StrTrimAscii(s);
  while (s.len > 0 && s.s[s.len - 1] == '/') s.len--;
  return s;
}

}  // namespace

base::Str WebOriginDefault(WebOrigin which) { return Valid(which) ? base::Str(kDefaults[which]) : base::Str(); }

const char* WebOriginEnvName(WebOrigin which) { return Valid(which) ? kEnvNames[which] : ""; }

void FsSetWebOrigin(WebOrigin which, base::Str origin) {
  if (!Valid(which)) return;
  origin = WithoutTrailingSlashes(origin);
  base::Str copy = origin.len > 0 ? str::Dup(origin) : base::Str();
  gOriginMutex.Lock();
  base::Str old = gOrigins[which];
  gOrigins[which] = copy;
  gOriginMutex.Unlock();
  str::Free(old);
}

base::Str WebOriginTemp(WebOrigin which) {
  if (!Valid(which)) return base::Str();
  const char* env = getenv(kEnvNames[which]);
  if (env && *env) return base::StrDupTemp(WithoutTrailingSlashes(base::Str(env)));
  gOriginMutex.Lock();
  base::Str set = gOrigins[which].len > 0 ? base::StrDupTemp(gOrigins[which]) : base::Str();
  gOriginMutex.Unlock();
  return set.len > 0 ? set : base::StrDupTemp(base::Str(kDefaults[which]));
}

void FsSetPutioStoreFind(PutioStoreFindFn find) { gPutioFind.store(find); }
void FsSetPixeldrainStoreFind(PixeldrainStoreFindFn find) { gPixeldrainFind.store(find); }

bool FsPutioStoreFind(base::Str name, PutioStoreInfo* info) {
  PutioStoreFindFn find = gPutioFind.load();
  return find && name.len > 0 && find(name, info);
}

bool FsPixeldrainStoreFind(base::Str name, PixeldrainStoreInfo* info) {
  PixeldrainStoreFindFn find = gPixeldrainFind.load();
  return find && name.len > 0 && find(name, info);
}

base::Str WebBase64Temp(base::Str bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int n = bytes.len > 0 ? bytes.len : 0;
  base::Str out = base::AllocStrTemp((n + 2) / 3 * 4);
  if (!out.s) return base::Str();
  const auto* p = (const unsigned char*)bytes.s;
  int o = 0;
  for (int i = 0; i < n; i += 3) {
    u32 v = (u32)p[i] << 16;
    if (i + 1 < n) v |= (u32)p[i + 1] << 8;
    if (i + 2 < n) v |= p[i + 2];
    out.s[o++] = kAlphabet[(v >> 18) & 63];
    out.s[o++] = kAlphabet[(v >> 12) & 63];
    out.s[o++] = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
    out.s[o++] = i + 2 < n ? kAlphabet[v & 63] : '=';
  }
  out.len = o;
  return out;
}

void WebAppendEncoded(base::StrBuilder& b, base::Str text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < text.len; i++) {
    auto c = (unsigned char)text.s[i];
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~';
    if (keep) {
      b.AppendChar((char)c);
      continue;
    }
    b.AppendChar('%');
    b.AppendChar(kHex[c >> 4]);
    b.AppendChar(kHex[c & 15]);
  }
}

base::Str WebOriginOf(base::Str url) {
  int scheme = base::StrFind(url, "://");
  if (scheme < 0) return base::Str();
  int at = scheme + 3;
  while (at < url.len && url.s[at] != '/' && url.s[at] != '?' && url.s[at] != '#') at++;
  return base::Str(url.s, at);
}
