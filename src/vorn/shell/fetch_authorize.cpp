// The network side of the grants: whether one HTTP request (scheme, host, port, method, path) is
// granted, the request path as grants see it, and which URLs may go to the system to open.
// Invariant of FetchAuthorize: a request that only an HTTP grant admits has a path that, after
// the server decodes it, still lies at or under one of that grant's paths or prefixes.

#include <climits>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/error_out.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/fetch_url.h"

namespace vorn {

namespace {

// A scheme other than http and https yields 0, which Allows compares like a real port number.
u16 DefaultPort(base::Str scheme) {
  if (base::StrEqI(scheme, "https")) return 443;
  if (base::StrEqI(scheme, "http")) return 80;
  return 0;
}

// Lengths are compared first, and two empty texts are equal without StrEqIRest being called.
bool EqI(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || base::StrEqIRest(a, b)); }

// The match ends on a segment boundary: prefix "/api" covers "/api" and "/api/x" but not "/apix",
// because the byte after the prefix must be "/". A prefix that itself ends in "/" has its boundary
// built in. An empty prefix matches nothing.
bool UnderPrefix(base::Str path, base::Str prefix) {
  if (prefix.len <= 0 || path.len < prefix.len) return false;
  if (std::memcmp(path.s, prefix.s, (size_t)prefix.len) != 0) return false;
  if (path.len == prefix.len) return true;
  return prefix.s[prefix.len - 1] == '/' || path.s[prefix.len] == '/';
}

// "%2e" with the "e" in either case.
bool IsEncodedDot(const char* p) { return p[0] == '%' && p[1] == '2' && (p[2] == 'e' || p[2] == 'E'); }

bool IsDotSegment(base::Str seg) { return (seg.len == 1 && seg.s[0] == '.') || (seg.len == 3 && IsEncodedDot(seg.s)); }

// Each dot may be plain or encoded, so the spellings are two bytes (".."), four (".%2e", "%2e.")
// or six ("%2e%2e"). Testing the length first keeps IsEncodedDot, which reads three bytes, inside
// the segment.
bool IsDotDotSegment(base::Str seg) {
  if (seg.len == 2) return seg.s[0] == '.' && seg.s[1] == '.';
  if (seg.len == 4) return (seg.s[0] == '.' && IsEncodedDot(seg.s + 1)) || (IsEncodedDot(seg.s) && seg.s[3] == '.');
  if (seg.len == 6) return IsEncodedDot(seg.s) && IsEncodedDot(seg.s + 3);
  return false;
}

// "%2f" or "%5c" in either case, or a backslash as it is: separators that a server may see where
// the segment split above saw none.
bool HoldsHiddenSeparator(base::Str seg) {
  for (int i = 0; i < seg.len; i++) {
    if (seg.s[i] == '\\') return true;
    // An escape needs two bytes after the "%", so a "%2" at the very end is passed over without
    // reading beyond the segment.
    if (seg.s[i] != '%' || i + 2 >= seg.len) continue;
    char a = seg.s[i + 1];
    char b = seg.s[i + 2];
    if ((a == '2' && (b == 'f' || b == 'F')) || (a == '5' && (b == 'c' || b == 'C'))) return true;
  }
  return false;
}

}  // namespace

// Scheme, host, port and method must all match, and then one exact path or one prefix is enough. A
// grant with no methods, or with neither paths nor prefixes, admits nothing. Paths compare byte
// for byte, case included, so the caller passes the path as FetchMatchPath has normalised it.
bool HttpRequestGrant::Allows(base::Str reqScheme, base::Str reqHost, u16 reqPort, bool reqHasPort, base::Str method,
                              base::Str path) const {
  if (!EqI(reqScheme, scheme) || !EqI(reqHost, host)) return false;
  u16 grantPort = has_port ? port : DefaultPort(scheme);
  u16 requestPort = reqHasPort ? reqPort : DefaultPort(reqScheme);
  if (grantPort != requestPort) return false;
  bool methodOk = false;
  for (const base::Str& m : methods) methodOk = methodOk || EqI(m, method);
  if (!methodOk) return false;
  for (const base::Str& p : paths) {
    if (p.len == path.len && (p.len == 0 || std::memcmp(p.s, path.s, (size_t)p.len) == 0)) return true;
  }
  for (const base::Str& prefix : path_prefixes) {
    if (UnderPrefix(path, prefix)) return true;
  }
  return false;
}

// Accepts only an absolute http or https URL with a non-empty host and, if a colon follows the
// host, a numeric port. It consults no grants.
bool IsOpenableUrl(base::Str url) {
  if (!url.s || url.len < 3 || url.len > shell::kFetchUrlMaxBytes) return false;
  int schemeEnd = -1;
  for (int i = 0; i + 2 < url.len; i++) {
    if (url.s[i] == ':' && url.s[i + 1] == '/' && url.s[i + 2] == '/') {
      schemeEnd = i;
      break;
    }
  }
  if (schemeEnd <= 0) return false;
  base::Str scheme(url.s, schemeEnd);
  if (!base::StrEqI(scheme, "http") && !base::StrEqI(scheme, "https")) return false;
  int from = schemeEnd + 3;
  int end = from;
  while (end < url.len && url.s[end] != '/' && url.s[end] != '?' && url.s[end] != '#') end++;
  int at = -1;
  for (int i = from; i < end; i++) {
    // As unsigned, bytes from 0x80 up compare above "~" and are refused together with blanks and
    // control bytes.
    unsigned char c = (unsigned char)url.s[i];
    if (c < '!' || c > '~' || c == '\\') return false;
    if (c == '@') at = i;
  }
  int host = at >= 0 ? at + 1 : from;
  if (host >= end) return false;
  int portStart = -1;
  if (url.s[host] == '[') {
    int close = -1;
    for (int i = host + 1; i < end; i++) {
      if (url.s[i] == ']') {
        close = i;
        break;
      }
    }
    // One test covers a missing "]" (close is still -1) and the empty "[]" (close is host + 1).
    if (close < host + 2) return false;
    if (close + 1 < end) {
      if (url.s[close + 1] != ':') return false;
      portStart = close + 2;
    }
  } else {
    for (int i = host; i < end; i++) {
      if (url.s[i] == ':') {
        if (i == host) return false;
        portStart = i + 1;
        break;
      }
    }
  }
  if (portStart < 0) return true;
  if (portStart >= end) return false;
  u32 value = 0;
  for (int i = portStart; i < end; i++) {
    char c = url.s[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (u32)(c - '0');
    // Checking after every digit keeps value at 655359 or less before it is refused, so a long run
    // of digits cannot wrap the u32.
    if (value > 65535) return false;
  }
  return true;
}

namespace shell {

// Resolves dot segments, encoded ones included, and drops empty segments, so "/a/./b/../c//d"
// becomes "/a/c/d" and a trailing slash disappears. The result is NUL-terminated and lives in the
// arena, so it is valid only until the caller winds that back; a null text means the path could
// not be built.
base::Str FetchMatchPath(base::Arena* arena, base::Str path, bool* encodedSeparator) {
  if (encodedSeparator) *encodedSeparator = false;
  if (path.len < 0 || path.len > INT_MAX - 8) return base::Str();
  // Two spare bytes suffice: one for the "/" that a path without a leading slash gains, one for
  // the NUL. "a" becomes "/a" plus NUL, three bytes.
  char* out = (char*)base::Alloc(arena, path.len + 2);
  if (!out) return base::Str();
  int n = 0;
  int kept = 0;
  int i = 0;
  while (i <= path.len) {
    int start = i;
    while (i < path.len && path.s[i] != '/') i++;
    base::Str seg(path.s + start, i - start);
    i++;
    if (seg.len == 0 || IsDotSegment(seg)) continue;
    if (IsDotDotSegment(seg)) {
      // A ".." with nothing left to remove stays at the root.
      if (kept == 0) continue;
      while (n > 0 && out[n - 1] != '/') n--;
      // The loop above stops just after the slash of the last segment, and this step removes that
      // slash too: "/a/b" shrinks to "/a/" and then to "/a".
      if (n > 0) n--;
      kept--;
      continue;
    }
    // The flag is set before any later ".." can remove the segment and is not cleared again, so
    // "/a%2fb/.." still reports a hidden separator.
    if (encodedSeparator && HoldsHiddenSeparator(seg)) *encodedSeparator = true;
    out[n++] = '/';
    std::memcpy(out + n, seg.s, (size_t)seg.len);
    n += seg.len;
    kept++;
  }
  if (n == 0) out[n++] = '/';
  out[n] = 0;
  return base::Str(out, n);
}

bool FetchAuthorize(base::Str url, base::Str method, const Capabilities& capabilities, base::Str* error) {
  if (error) ErrorOutSet(error, base::Str());
  FetchUrl parsed;
  base::Str parseError;
  if (!ParseFetchUrl(url, &parsed, &parseError)) {
    ErrorOutSet(error, parseError);
    return false;
  }
  base::Str verb = method.len > 0 ? method : base::Str("GET");
  // A host grant settles the matter from the host alone; port, method and path are not looked at.
  if (capabilities.MayReach(parsed.host)) return true;
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  bool encodedSeparator = false;
  base::Str matchPath = FetchMatchPath(temp, parsed.path, &encodedSeparator);
  bool granted = false;
  // A path-limited grant cannot vouch for a path whose separators the server decodes itself.
  if (matchPath.s && !encodedSeparator) {
    for (const HttpRequestGrant* grant : capabilities.http_requests) {
      if (grant->Allows(parsed.scheme, parsed.host, parsed.port, parsed.has_port, verb, matchPath)) {
        granted = true;
        break;
      }
    }
  }
  // matchPath lies in the arena and must not be used after this.
  if (temp) temp->PopTo(mark);
  if (granted) return true;
  if (error) {
    base::Str text = base::fmt(
        "HTTP request %s %s is not granted; add it to capabilities.network.hosts or capabilities.network.http", verb,
        url);
    ErrorOutSet(error, text);
    if (temp) temp->PopTo(mark);
  }
  return false;
}

}  // namespace shell

bool Capabilities::MayGet(base::Str url) const { return shell::FetchAuthorize(url, base::Str("GET"), *this, nullptr); }

}  // namespace vorn
