// The HTTP client's small pieces: the blocking entry points over the transport, freeing and
// reading responses, normalising raw header blocks, media types, effective timeouts, and the
// stored proxy settings (guarded by their own lock; readers get private copies).
#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/base/http.h"
#include "vorn/base/platform.h"

namespace vorn {

namespace {

// Guards both strings below. They own heap copies, so a pointer read without the lock could be
// freed by HttpSetProxy while in use.
base::Mutex gProxyLock;
base::Str gProxy;
base::Str gProxyDirect;

bool IsHeaderSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

base::Str TrimHeaderSpace(base::Str s) {
  while (s.len > 0 && IsHeaderSpace(s.s[0])) s.s++, s.len--;
  while (s.len > 0 && IsHeaderSpace(s.s[s.len - 1])) s.len--;
  return s;
}

// The line starting at p->s (up to a line feed, which is not included); p moves past it.
base::Str NextLine(base::Str* rest) {
  int i = 0;
  while (i < rest->len && rest->s[i] != '\n') i++;
  base::Str line(rest->s, i);
  // The last line may lack a line feed, and stepping past one that is not there would make
  // rest->len -1. For "ab\ncd" the steps are 3 and then 2. A CR stays in the line for callers to
  // trim.
  int step = i < rest->len ? i + 1 : i;
  rest->s += step;
  rest->len -= step;
  return line;
}

int IndexOf(base::Str s, char c, int from) {
  for (int i = from; i < s.len; i++) {
    if (s.s[i] == c) return i;
  }
  return -1;
}

void FreeStr(base::Str* s) {
  base::StrFree(*s);
  *s = base::Str();
}

}  // namespace

bool HttpSend(const HttpReq& req, HttpRsp* rsp) { return HttpSendPlatform(req, rsp); }

bool HttpGet(base::Str url, HttpRsp* rsp) {
  HttpReq req;
  req.url = url;
  return HttpSend(req, rsp);
}

bool HttpGetNoRedirect(base::Str url, HttpRsp* rsp) {
  HttpReq req;
  req.url = url;
  req.noRedirect = true;
  return HttpSend(req, rsp);
}

void HttpRspFree(HttpRsp* rsp) {
  if (!rsp) return;
  rsp->body.Free();
  FreeStr(&rsp->mediaType);
  FreeStr(&rsp->location);
  FreeStr(&rsp->headers);
  FreeStr(&rsp->error);
  rsp->status = 0;
  rsp->timedOut = false;
}

// The result is a view into rsp.headers, valid only until HttpRspFree. The first matching line
// wins, and the name must end right at the colon, as HttpHeadersFromRaw leaves it.
base::Str HttpRspHeader(const HttpRsp& rsp, base::Str name) {
  base::Str rest = rsp.headers;
  while (rest.len > 0) {
    base::Str line = NextLine(&rest);
    int colon = IndexOf(line, ':', 0);
    if (colon < 0 || colon != name.len) continue;
    if (!base::StrEqIRest(base::Str(line.s, colon), name)) continue;
    base::Str value = TrimHeaderSpace(base::Str(line.s + colon + 1, line.len - colon - 1));
    // A header that is present but empty gives a zero-length view inside the block, unlike the
    // default Str for a missing one.
    if (value.len == 0) value = base::Str(line.s + colon + 1, 0);
    return value;
  }
  return base::Str();
}

base::Str HttpHeadersFromRaw(base::Str raw) {
  base::StrBuilder b;
  base::Str rest = raw;
  while (rest.len > 0) {
    base::Str line = TrimHeaderSpace(NextLine(&rest));
    if (line.len > 4 && base::StrStartsWithI(line, "HTTP/")) {
      b.Reset(base::Str());  // only the block after the last status line counts
      continue;
    }
    // Searching from 1 keeps a leading colon in the name: ":status: 200" splits at index 7.
    int colon = IndexOf(line, ':', 1);
    if (line.len == 0 || colon < 0) continue;
    b.Append(TrimHeaderSpace(base::Str(line.s, colon)));
    b.Append(": ");
    b.Append(TrimHeaderSpace(base::Str(line.s + colon + 1, line.len - colon - 1)));
    b.AppendChar('\n');
  }
  // The result is a heap string even when no header was found, so the caller frees it either way.
  if (b.len == 0) return base::StrDup(base::Str(""));
  return b.TakeStr();
}

// Works in place, so the buffer must be writable. "Text/HTML; charset=utf-8" becomes "text/html"
// with len 9; no terminator is written at the cut, so readers must go by len.
void HttpTrimMediaType(base::Str* s) {
  if (!s || !s->s) return;
  for (int i = 0; i < s->len; i++) {
    if (s->s[i] == ' ' || s->s[i] == ';') {
      s->len = i;
      break;
    }
  }
  for (int i = 0; i < s->len; i++) {
    if (s->s[i] >= 'A' && s->s[i] <= 'Z') s->s[i] = char(s->s[i] + 32);
  }
}

// Zero means the default and a negative timeout becomes 0: -1 gives 0, 1500 stays 1500.
int HttpWaitMs(const HttpReq& req) {
  if (req.timeoutMs == 0) return kHttpDefaultTimeoutMs;
  return req.timeoutMs < 0 ? 0 : req.timeoutMs;
}

bool HttpUrlIsRemote(base::Str url) {
  return base::StrStartsWithI(url, "http://") || base::StrStartsWithI(url, "https://");
}

// NUL counts too, because it would end the text early wherever it is read as a C string.
bool HttpHasLineBreak(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] == '\r' || s.s[i] == '\n' || s.s[i] == 0) return true;
  }
  return false;
}

void HttpSetProxy(base::Str proxy, base::Str direct) {
  // Both copies are made before the lock is taken, which keeps this allocation out of the critical
  // section and leaves only the swap inside.
  base::Str p = base::StrDup(base::StrTrimAscii(proxy));
  base::Str d = base::StrDup(base::StrTrimAscii(direct));
  gProxyLock.Lock();
  base::StrFree(gProxy);
  base::StrFree(gProxyDirect);
  gProxy = p;
  gProxyDirect = d;
  gProxyLock.Unlock();
}

// The parameter is a reference so that the global's pointer and length are read under the lock;
// passing by value would read them before it.
static base::Str DupLocked(const base::Str& s) {
  gProxyLock.Lock();
  base::Str out = s.s ? base::StrDup(s) : base::Str();
  gProxyLock.Unlock();
  return out;
}

base::Str HttpProxyDup() { return DupLocked(gProxy); }
base::Str HttpProxyDirectDup() { return DupLocked(gProxyDirect); }

}  // namespace vorn
