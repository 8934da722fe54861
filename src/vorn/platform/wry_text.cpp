// The web view library's text work: URL scheme and host, the content rules of a restricted page,
// the cookie URL rule, download names
// and their unique target paths, the custom-scheme URI work-around, the proxy URI, file URI
// paths, the media permission rule and the synthetic mouse-button scripts. Results live in the
// calling thread's temp arena unless said otherwise.

#include <sys/stat.h>

#include <cstdlib>
#include <initializer_list>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/platform/wry_native.h"

namespace wry {

namespace {

// Half-open range from..to, without bounds checks: callers must keep 0 <= from <= to <= s.len.
base::Str SubStr(base::Str s, int from, int to) { return base::Str(s.s + from, to - from); }

// The index counts from the start of s, not from the search position; -1 means not found.
int IndexOfChar(base::Str s, char c, int from) {
  for (int i = from; i < s.len; i++)
    if (s.s[i] == c) return i;
  return -1;
}

// Changes ASCII letters only, so bytes of multi-byte characters pass through untouched. Null text
// is treated as empty.
base::Str LowerTemp(base::Str s) {
  base::Str out = base::StrDupTemp(s.s ? s.s : "", s.len);
  for (int i = 0; i < out.len; i++)
    if (out.s[i] >= 'A' && out.s[i] <= 'Z') out.s[i] = (char)(out.s[i] - 'A' + 'a');
  return out;
}

bool IsSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return alpha || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// A host that names an address, not a domain: cookies of domains never match it.
bool IsAddressHost(base::Str host) {
  // A colon can only come from an IPv6 literal here, since UrlSchemeHostTemp has already cut off
  // the port.
  if (base::StrContains(host, base::Str(":"))) return true;
  for (int i = 0; i < host.len; i++)
    if (!((host.s[i] >= '0' && host.s[i] <= '9') || host.s[i] == '.')) return false;
  return true;
}

bool FileExists(base::Str path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as an existing file and its
  // name is not handed out for a download.
  return lstat(path.s, &st) == 0;
}

}  // namespace

// --- URLs ---

bool UrlSchemeHostTemp(base::Str url, base::Str* scheme, base::Str* host) {
  int colon = IndexOfChar(url, ':', 0);
  // Covers both a missing colon (-1) and an empty scheme (0). On a false return neither output has
  // been written.
  if (colon < 1) return false;
  for (int i = 0; i < colon; i++)
    if (!IsSchemeChar(url.s[i], i == 0)) return false;
  *scheme = LowerTemp(SubStr(url, 0, colon));
  *host = base::Str();
  base::Str rest = SubStr(url, colon + 1, url.len);
  // A URL such as "about:blank" has no authority part: it succeeds with a null host, which callers
  // must expect.
  if (!base::StrStartsWith(rest, base::Str("//"))) return true;
  int start = colon + 3, end = start;
  while (end < url.len && url.s[end] != '/' && url.s[end] != '?' && url.s[end] != '#') end++;
  int at = -1;
  for (int i = start; i < end; i++)
    if (url.s[i] == '@') at = i;
  if (at >= 0) start = at + 1;
  int hostEnd = end;
  // The colons inside an IPv6 literal are not port separators: "[::1]:8080" yields "[::1]".
  // Without a closing bracket everything up to the end of the authority is kept.
  if (start < end && url.s[start] == '[') {
    int close = IndexOfChar(SubStr(url, 0, end), ']', start);
    hostEnd = close < 0 ? end : close + 1;
  } else {
    // The search text stops at end, so a colon in the path or query is not mistaken for a port.
    int port = IndexOfChar(SubStr(url, 0, end), ':', start);
    if (port >= 0) hostEnd = port;
  }
  if (hostEnd > start) *host = LowerTemp(SubStr(url, start, hostEnd));
  return true;
}

// --- Cookies ---

// A domain with a leading dot is a domain cookie: it matches the host and every subdomain.
bool MacCookieMatchesUrl(const Cookie* c, base::Str scheme, base::Str host) {
  if (!c || !host.s) return false;
  base::Str domain = c->domain;
  bool match = domain.len == host.len && base::StrEqRest(domain, host);
  // For ".example.com" the host "example.com" matches without the dot and "a.example.com" matches
  // by suffix. "badexample.com" fails because the dot is part of the suffix compared.
  if (!match && domain.len > 1 && domain.s[0] == '.') {
    base::Str bare = SubStr(domain, 1, domain.len);
    match = (bare.len == host.len && base::StrEqRest(bare, host)) ||
            (host.len > domain.len && base::StrEndsWith(host, domain));
  }
  if (!match) return false;
  // A cookie counts as secure only when the flag is both present and set. Such a cookie needs
  // https, with plain http accepted for the exact host "localhost".
  if (!(c->has_secure && c->secure)) return true;
  return base::StrEq(scheme, "https") || (base::StrEq(scheme, "http") && base::StrEq(host, "localhost"));
}

bool CookieListFilterForUrl(CookieList* list, base::Str url) {
  base::Str scheme, host;
  if (!list || !UrlSchemeHostTemp(url, &scheme, &host)) return false;
  bool none = !host.s || host.len == 0 || IsAddressHost(host);
  int kept = 0;
  for (int i = 0; i < list->len; i++) {
    // Taken by value because the list is compacted in place. kept never passes i, so a kept cookie
    // moves only into a slot already read.
    Cookie c = (*list)[i];
    if (!none && MacCookieMatchesUrl(&c, scheme, host)) {
      (*list)[kept++] = c;
      continue;
    }
    base::StrFree(c.name), base::StrFree(c.value), base::StrFree(c.domain), base::StrFree(c.path);
  }
  // Shortened directly, as the slots past kept hold cookies that were moved or freed; freeing them
  // again would release the same text twice.
  list->len = kept;
  return true;
}

void CookieListFree(CookieList* list) {
  if (!list) return;
  for (Cookie& c : *list) {
    base::StrFree(c.name), base::StrFree(c.value), base::StrFree(c.domain), base::StrFree(c.path);
  }
  list->Free();
}

bool CookieListAppendCopy(CookieList* list, const Cookie& cookie) {
  Cookie c = cookie;
  // The struct copy above still shares the caller's text pointers; replacing all four makes the
  // new entry independent of the source.
  c.name = base::StrDup(cookie.name), c.value = base::StrDup(cookie.value);
  c.domain = base::StrDup(cookie.domain), c.path = base::StrDup(cookie.path);
  // Append is tried last, so the list takes ownership only when all four copies exist. On failure
  // they are released here and the list gains nothing.
  if (!c.name.s || !c.value.s || !c.domain.s || !c.path.s || !list->Append(c)) {
    base::StrFree(c.name), base::StrFree(c.value), base::StrFree(c.domain), base::StrFree(c.path);
    return false;
  }
  return true;
}

// --- Downloads ---

base::Str MacDownloadFileNameTemp(base::Str name, int n) {
  if (n <= 0) return name;
  // Splitting at the first dot keeps compound extensions whole: "a.tar.gz" with n 2 becomes "a
  // (2).tar.gz".
  int dot = IndexOfChar(name, '.', 0);
  if (dot < 0) return base::fmt("%s (%d)", name, n);
  return base::fmt("%s (%d)%s", SubStr(name, 0, dot), n, SubStr(name, dot, name.len));
}

base::Str DownloadFileNameParts(base::Str url, base::Str name, base::Str* stem, base::Str* extension) {
  int dot = IndexOfChar(name, '.', 0);
  base::Str s = dot < 0 ? name : SubStr(name, 0, dot);
  base::Str e = dot < 0 ? base::Str("", 0) : SubStr(name, dot, name.len);
  s = base::StrDupTemp(s.s ? s.s : "", s.len);
  e = base::StrDupTemp(e.s ? e.s : "", e.len);
  // A name taken from the tail of a data URL is replaced. For "data:text/plain,hello" the text
  // between slash and comma, comma included, is "plain,"; a stem starting with it becomes
  // "Unknown".
  if (base::StrStartsWith(url, base::Str("data:"))) {
    int slash = IndexOfChar(url, '/', 0);
    // Without a slash both indexes are -1, so the comparison below fails and the stem stays as it
    // was.
    int comma = slash < 0 ? -1 : IndexOfChar(url, ',', slash + 1);
    if (comma > slash && base::StrStartsWith(s, SubStr(url, slash + 1, comma + 1))) s = base::Str("Unknown");
  }
  if (stem) *stem = s;
  if (extension) *extension = e;
  return e;
}

base::Str DownloadSafeNameTemp(base::Str suggested) {
  if (suggested.len < 0) return base::Str();
  // Runs over the whole suggestion, before the folder part is cut, so a control character anywhere
  // refuses the name with a null result.
  for (int i = 0; i < suggested.len; i++) {
    unsigned char c = (unsigned char)suggested.s[i];
    if (c < 0x20 || c == 0x7f) return base::Str();
  }
  int slash = -1;
  for (int i = 0; i < suggested.len; i++)
    if (suggested.s[i] == '/') slash = i;
  base::Str name = SubStr(suggested, slash + 1, suggested.len);
  // Keeping only the text after the last slash can leave nothing ("a/") or a folder reference
  // ("x/.."); both become "download".
  if (name.len == 0 || base::StrEq(name, ".") || base::StrEq(name, "..")) name = base::Str("download");
  return base::StrDupTemp(name.s, name.len);
}

base::Str DownloadTargetPathTemp(base::Str folder, base::Str suggested) {
  base::Str name = DownloadSafeNameTemp(suggested);
  if (!name.s || folder.len <= 0) return base::Str();
  bool slash = folder.s[folder.len - 1] == '/';
  // n 0 tries the plain name, so "report.pdf" is followed by "report (1).pdf" and so on. The
  // result is null once all 100000 candidates are taken.
  for (int n = 0; n < 100000; n++) {
    base::Str path = base::fmt(slash ? "%s%s" : "%s/%s", folder, MacDownloadFileNameTemp(name, n));
    if (!FileExists(path)) return path;
  }
  return base::Str();
}

// --- Custom scheme URIs, proxies and file URIs ---

base::Str WorkAroundUriPrefix(base::Str base_scheme, base::Str scheme) {
  return base::fmt("%s://%s.", base_scheme, scheme);
}

bool IsWorkAroundUri(base::Str uri, base::Str base_scheme, base::Str scheme) {
  return base::StrStartsWith(uri, WorkAroundUriPrefix(base_scheme, scheme));
}

base::Str ApplyUriWorkAround(base::Str uri, base::Str base_scheme, base::Str scheme) {
  return base::StrReplaceAll(uri, base::fmt("%s://", scheme), WorkAroundUriPrefix(base_scheme, scheme));
}

base::Str RevertUriWorkAround(base::Str uri, base::Str base_scheme, base::Str scheme) {
  return base::StrReplaceAll(uri, WorkAroundUriPrefix(base_scheme, scheme), base::fmt("%s://", scheme));
}

base::Str ProxyUriTemp(const ProxyConfig* config) {
  if (!config || config->kind == 0) return base::Str();
  // Kind 0 has already returned null; 2 selects socks5 and every other value falls to http.
  return base::fmt("%s://%s:%s", config->kind == 2 ? "socks5" : "http", config->host, config->port);
}

// An encoded NUL would cut the path short wherever it is used as a C string: refused.
base::Str PathFromFileUriTemp(base::Str uri) {
  if (uri.len < 0) return base::Str();
  if (uri.len > 6 && base::StrStartsWith(uri, base::Str("file://"))) uri = SubStr(uri, 7, uri.len);
  // Decoding turns three bytes such as "%20" into one and never lengthens the text, so the input
  // length plus one byte for the terminator is enough.
  base::Str out = base::AllocStrTemp(uri.len + 1);
  if (!out.s) return base::Str();
  int n = base::PercentDecode(uri, out.s);
  for (int i = 0; i < n; i++)
    if (out.s[i] == 0) return base::Str();
  out.s[n] = 0;
  return base::Str(out.s, n);
}

// --- Media permission ---

i32 WebViewMediaPermission(const WebViewHandlers* h, bool audio, bool video) {
  if (!h || !h->on_permission) return 0;
  if (!audio && !video) return h->on_permission(h->user_data, 5);
  // A device that was not requested counts as 1, so it cannot change the outcome. When both are
  // requested the handler is asked twice, even if the first answer is 2.
  i32 a = audio ? h->on_permission(h->user_data, 0) : 1;
  i32 v = video ? h->on_permission(h->user_data, 1) : 1;
  // 2 from either question wins, and 1 needs 1 from both; answers of 1 and 0 therefore combine to
  // 0.
  if (a == 2 || v == 2) return 2;
  return a == 1 && v == 1 ? 1 : 0;
}

i32 MediaCaptureDecision(const WebViewHandlers* h, bool audio, bool video) {
  // Without a handler this answers 2, where WebViewMediaPermission answers 0. The kind passed when
  // neither device is requested differs too: 15 here, 5 there.
  if (!h || !h->on_permission) return 2;
  if (!audio && !video) return h->on_permission(h->user_data, 15);
  return WebViewMediaPermission(h, audio, video);
}

// --- Synthetic mouse buttons ---

base::Str SyntheticMouseEventJsTemp(const SyntheticMouseEvent* e) {
  if (!e) return base::Str();
  base::StrBuilder b;
  // The builder writes into the temp arena, so the script is not freed by the caller and lasts
  // only as long as that arena's contents.
  b.arena = base::GetTempArena();
  auto num = [&](int v) { b.Append(base::fmt("%d", v)); };
  auto flag = [&](u8 v) { b.Append(base::Str(v ? "true" : "false")); };
  base::Str type(e->down ? "mousedown" : "mouseup");
  int x = e->x, y = e->y;
  b.Append(base::Str("(() => {\n        const el = document.elementFromPoint("));
  num(x), b.Append(base::Str(",")), num(y);
  b.Append(base::Str(");\n        const ev = new MouseEvent('")), b.Append(type);
  // DOM button numbers are 3 for back and 4 for forward; the end of the script tests these same
  // values to pick the history move.
  b.Append(base::Str("', {\n          view: window,\n          button: ")), num(e->button == 8 ? 3 : 4);
  b.Append(base::Str(",\n          buttons: ")), num(e->buttons);
  b.Append(base::Str(",\n          x: ")), num(x), b.Append(base::Str(",\n          y: ")), num(y);
  b.Append(base::Str(",\n          bubbles: true,\n          detail: ")), num(e->detail);
  b.Append(base::Str(",\n          cancelBubble: false,\n          cancelable: true,\n          clientX: ")), num(x);
  b.Append(base::Str(",\n          clientY: ")), num(y);
  b.Append(base::Str(",\n          composed: true,\n          layerX: ")), num(x);
  b.Append(base::Str(",\n          layerY: ")), num(y), b.Append(base::Str(",\n          pageX: ")), num(x);
  b.Append(base::Str(",\n          pageY: ")), num(y);
  b.Append(base::Str(",\n          screenX: window.screenX + ")), num(x);
  b.Append(base::Str(",\n          screenY: window.screenY + ")), num(y);
  b.Append(base::Str(",\n          ctrlKey: ")), flag(e->ctrl), b.Append(base::Str(",\n          metaKey: ")),
      flag(e->meta);
  b.Append(base::Str(",\n          shiftKey: ")), flag(e->shift), b.Append(base::Str(",\n          altKey: ")),
      flag(e->alt);
  b.Append(base::Str(",\n        });\n        el.dispatchEvent(ev)\n        if (!ev.defaultPrevented && \""));
  b.Append(type), b.Append(base::Str("\" === \"mouseup\") {\n          if (ev.button === 3) {\n"));
  b.Append(base::Str("            window.history.back();\n          }\n          if (ev.button === 4) {\n"));
  b.Append(base::Str("            window.history.forward();\n          }\n        }\n      })()"));
  return b.TakeStr();
}

base::Str SyntheticMouseScriptTemp(const SyntheticMouseEvent* e) {
  if (!e) return base::Str();
  const char* type = e->down ? "mousedown" : "mouseup";
  // Negative coordinates are raised to 0 first, since converting -5 to an unsigned type would give
  // a huge number.
  unsigned long x = (unsigned long)(e->x > 0 ? e->x : 0), y = (unsigned long)(e->y > 0 ? e->y : 0);
  // The three pieces form one script: head opens the event's option object, coords continues it
  // and tail closes it, so the commas and braces at their edges must stay matched.
  base::Str head = base::fmt(
      "(() => { const el = document.elementFromPoint(%lu,%lu);if (!el) return; const ev = new MouseEvent('%s', "
      "{view:window,button:%d,buttons:%lu,x:%lu,y:%lu,bubbles:true,detail:%ld,cancelBubble:false,cancelable:true,",
      x, y, type, e->button == 8 ? 3 : 4, (unsigned long)e->buttons, x, y, (long)e->detail);
  base::Str coords = base::fmt(
      "clientX:%lu,clientY:%lu,composed:true,layerX:%lu,layerY:%lu,pageX:%lu,pageY:%lu,screenX:window.screenX+%lu,"
      "screenY:window.screenY+%lu,",
      x, y, x, y, x, y, x, y);
  auto tf = [](u8 v) { return v ? "true" : "false"; };
  // The event is created cancelable, otherwise defaultPrevented could never become true and the
  // page could not stop the history move.
  base::Str tail = base::fmt(
      "ctrlKey:%s,metaKey:%s,shiftKey:%s,altKey:%s});el.dispatchEvent(ev); if (!ev.defaultPrevented && '%s' === "
      "'mouseup') { if (ev.button === 3) history.back();if (ev.button === 4) history.forward(); } })()",
      tf(e->ctrl), tf(e->meta), tf(e->shift), tf(e->alt), type);
  return base::fmt("%s%s%s", head, coords, tail);
}

// --- Content rules ---

namespace {

bool IsHostPatternChar(char c) {
  // Upper-case letters fail the test, so hosts have to arrive lower-cased to get a rule.
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
}

// One rule letting the loads that match the pattern through.
void AppendAllow(base::StrBuilder* out, base::Str pattern) {
  // Starts with a comma, so a rule must already stand before it. The pattern goes in as it is and
  // must already be escaped for JSON.
  out->Append(base::Str(",{\"trigger\":{\"url-filter\":\""));
  out->Append(pattern);
  out->Append(base::Str("\"},\"action\":{\"type\":\"ignore-previous-rules\"}}"));
}

}  // namespace

base::Str ContentRulesJsonTemp(const AllowedOrigin* origins, int count) {
  base::StrBuilder out;
  // The block rule has to come first: "ignore-previous-rules" cancels only rules that precede it.
  out.Append(base::Str("[{\"trigger\":{\"url-filter\":\".*\"},\"action\":{\"type\":\"block\"}}"));
  for (const char* scheme : {"^about:", "^data:", "^blob:"}) AppendAllow(&out, base::Str(scheme));
  for (int i = 0; origins && i < count; i++) {
    const AllowedOrigin& o = origins[i];
    bool plain = o.host.len > 0;
    for (int k = 0; plain && k < o.host.len; k++) plain = IsHostPatternChar(o.host.s[k]);
    bool http = base::StrEq(o.scheme, "http"), https = base::StrEq(o.scheme, "https");
    if (!plain || !(o.scheme.len == 0 || http || https)) continue;
    // A pattern is a JSON string holding a regular expression: "\\." is one escaped dot.
    base::StrBuilder p;
    // An origin without a scheme is allowed for both http and https.
    p.Append(base::Str(http ? "^http://" : https ? "^https://" : "^https?://"));
    for (int k = 0; k < o.host.len; k++) {
      char c = o.host.s[k];
      // The source text is two backslashes, which JSON reads as one. Unescaped, the dot in
      // "example.com" would match any character, and brackets would open a character class.
      if (c == '.' || c == '[' || c == ']') p.Append(base::Str("\\\\"));
      p.Append(base::Str(&o.host.s[k], 1));
    }
    base::Str host(p.els, p.len);
    // A URL keeps no default port, so port 80 of http (443 of https) is also the URL without one.
    bool defaultPort = (http && o.port == 80) || (https && o.port == 443);
    if (o.port == 0) {
      // Port 0 allows any port or none. The closing slash ends the host, so "example.com" does not
      // also admit "example.com.test".
      AppendAllow(&out, base::fmt("%s(:[0-9]+)?/", host));
    } else {
      AppendAllow(&out, base::fmt("%s:%d/", host, (int)o.port));
      if (defaultPort) AppendAllow(&out, base::fmt("%s/", host));
    }
    // Released only after the rules are appended, because host is built from this buffer.
    p.Free();
  }
  out.Append(base::Str("]"));
  // The builder has no arena set, so the text is copied to the temp arena before its own buffer is
  // freed.
  base::Str json = base::StrDupTemp(out.els ? out.els : "", out.len);
  out.Free();
  return json;
}

}  // namespace wry
