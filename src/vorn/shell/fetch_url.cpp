// Taking a script's request URL apart, one numbered check after another; the first that fails
// names the fault. Nothing is copied: the parts are views into the URL.

#include "vorn/shell/fetch_url.h"

namespace vorn::shell {

namespace {

bool IsHttpScheme(base::Str scheme) { return base::StrEqI(scheme, "http") || base::StrEqI(scheme, "https"); }

// The position of the first "://", or -1. A result of 0 means an empty scheme, which ParseFetchUrl
// refuses together with -1.
int FindSchemeEnd(base::Str url) {
  for (int i = 0; i + 2 < url.len; i++) {
    if (url.s[i] == ':' && url.s[i + 1] == '/' && url.s[i + 2] == '/') return i;
  }
  return -1;
}

// The end of the authority that begins at `from`: the first "/", "?" or "#", or the end.
int AuthorityEnd(base::Str url, int from) {
  int i = from;
  while (i < url.len && url.s[i] != '/' && url.s[i] != '?' && url.s[i] != '#') i++;
  return i;
}

// The message is a view of a string literal, so whoever receives it must not free it. Returning
// false lets a check report and leave in one statement.
bool Fail(base::Str* error, const char* message) {
  if (error) *error = base::Str(message);
  return false;
}

// Splits the authority into host and port text; false with the message on a malformed one.
bool SplitAuthority(base::Str authority, base::Str* host, base::Str* port, bool* hasPort, base::Str* error) {
  *hasPort = false;
  int colon = -1;
  // Reading the first byte relies on ParseFetchUrl having refused an empty authority.
  if (authority.s[0] == '[') {
    int close = -1;
    for (int i = 1; i < authority.len; i++) {
      if (authority.s[i] == ']') {
        close = i;
        break;
      }
    }
    // Below 2 means either no "]" at all or the empty "[]".
    if (close < 2) return Fail(error, "fetch URL has an invalid IPv6 host");
    if (close + 1 < authority.len) {
      if (authority.s[close + 1] != ':') return Fail(error, "fetch URL authority is invalid");
      // The brackets stay part of the host: "[::1]:8080" has "]" at 4 and the colon at 5, giving
      // host "[::1]" and port text "8080".
      colon = close + 1;
    }
    *host = base::Str(authority.s, close + 1);
  } else {
    for (int i = 0; i < authority.len; i++) {
      if (authority.s[i] != ':') continue;
      if (colon >= 0) return Fail(error, "an IPv6 fetch host must use brackets");
      colon = i;
    }
    *host = base::Str(authority.s, colon >= 0 ? colon : authority.len);
  }
  if (host->len == 0) return Fail(error, "fetch URL has no host");
  // The port text may be empty, as in "host:"; hasPort is still set, so that ParsePort gets to
  // refuse it.
  if (colon >= 0) {
    *hasPort = true;
    *port = base::Str(authority.s + colon + 1, authority.len - colon - 1);
  }
  return true;
}

}  // namespace

// Accepts 1 to 65535 in at most five digits, leading zeros included: "00080" is 80, while "000080"
// is too long. Five digits reach 99999 at most, so the u32 cannot overflow before the range check.
bool ParsePort(base::Str text, u16* port) {
  if (!text.s || text.len < 1 || text.len > 5) return false;
  u32 value = 0;
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (u32)(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  if (port) *port = (u16)value;
  return true;
}

// Both outputs are reset first and *out is filled only at the end, so a failed call leaves a
// default FetchUrl and no half-read parts. Either pointer may be null. The views in *out last only
// as long as the URL's own text.
bool ParseFetchUrl(base::Str url, FetchUrl* out, base::Str* error) {
  if (out) *out = FetchUrl{};
  if (error) *error = base::Str();
  if (!url.s || url.len < 1 || url.len > kFetchUrlMaxBytes) return Fail(error, "invalid fetch URL");
  int schemeEnd = FindSchemeEnd(url);
  if (schemeEnd <= 0) return Fail(error, "fetch URL must be an absolute http(s) URL");
  base::Str scheme(url.s, schemeEnd);
  if (!IsHttpScheme(scheme)) return Fail(error, "fetch URL must use http or https");
  int from = schemeEnd + 3;
  int end = AuthorityEnd(url, from);
  base::Str authority(url.s + from, end - from);
  if (authority.len == 0) return Fail(error, "fetch URL has no host");
  for (int i = 0; i < authority.len; i++) {
    unsigned char c = (unsigned char)authority.s[i];
    // Only printable ASCII passes, so a host with other characters must arrive already encoded.
    if (c < '!' || c > '~' || c == '@') return Fail(error, "fetch URL host is invalid or carries credentials");
  }
  FetchUrl parsed;
  parsed.scheme = scheme;
  base::Str portText;
  if (!SplitAuthority(authority, &parsed.host, &portText, &parsed.has_port, error)) return false;
  if (parsed.has_port && !ParsePort(portText, &parsed.port)) return Fail(error, "fetch URL has an invalid port");
  int pathEnd = end;
  if (end < url.len && url.s[end] == '/') {
    while (pathEnd < url.len && url.s[pathEnd] != '?' && url.s[pathEnd] != '#') pathEnd++;
  }
  parsed.path = pathEnd > end ? base::Str(url.s + end, pathEnd - end) : base::Str("/");
  if (out) *out = parsed;
  return true;
}

// Runs the same checks as ParseFetchUrl but drops the reason for a refusal.
bool FetchParseUrl(base::Str url, FetchParsedUrl* out) {
  FetchUrl parsed;
  if (out) *out = FetchParsedUrl{};
  if (!ParseFetchUrl(url, &parsed, nullptr)) return false;
  if (out) *out = FetchParsedUrl{parsed.scheme, parsed.host, parsed.path, parsed.port, parsed.has_port};
  return true;
}

}  // namespace vorn::shell
