// The HTTP transport over libcurl: one easy handle per exchange on the calling thread, http and
// https only (redirects too, at most 20), certificate and host checks on, compressed bodies
// decoded. The request timeout is an idle limit (connect, then silence), plus a total limit of
// timeout + 5 s for collected bodies only, so a slow but steady download into a sink is never
// cut. Both are measured by the progress callback, on the request's clock when it has one.
// Proxies come from the environment; loopback addresses always go direct.
#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/http.h"

namespace vorn {

namespace {

constexpr long kMaxRedirects = 20;
constexpr long kNoLimitSeconds = 604800;  // "no limit" is one week at the transport
constexpr int kTotalGraceMs = 5000;
constexpr int kStreamChunk = 65536;

// What the callbacks of one exchange share; written on the calling thread only.
struct Exchange {
  const HttpReq* req = nullptr;
  CURL* h = nullptr;
  base::StrBuilder rawHeaders;
  base::Vec<u8> body;
  i64 supplied = 0;      // bytes the body reader gave so far
  bool aborted = false;  // a sink, reader or growth failure stopped the exchange
  bool overflow = false;
  bool cut = false;  // the body passed the request's maxBody and was kept to maxBody + 1 bytes
  bool idleExpired = false;
  bool totalExpired = false;
  int idleMs = 0;   // 0: no idle limit
  i64 totalMs = 0;  // 0: no total limit
  double started = 0;
  double lastMoved = 0;
  curl_off_t lastCount = -1;
  char errbuf[CURL_ERROR_SIZE] = {};
  std::string caFile;  // empty: the system's authorities
};

std::mutex gCaFileMutex;
std::string gCaFile;

std::string CaFileNow() {
  std::lock_guard<std::mutex> lock(gCaFileMutex);
  return gCaFile;
}

void CurlInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long StatusOf(CURL* h) {
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool AppendBody(Exchange* x, const char* p, size_t len) {
  int max = x->req->maxBody;
  if (max > 0 && max < kHttpMaxCollectedBody && (size_t)x->body.len + len > (size_t)max) {
    size_t keep = (size_t)max + 1 - (size_t)x->body.len;
    u8* at = keep > 0 ? x->body.AppendBlanks((int)keep) : nullptr;
    if (at) std::memcpy(at, p, keep);
    x->cut = at != nullptr;
    return false;
  }
  if ((size_t)x->body.len + len > (size_t)kHttpMaxCollectedBody) {
    x->overflow = true;
    return false;
  }
  u8* at = x->body.AppendBlanks((int)len);
  if (!at) return false;
  std::memcpy(at, p, len);
  return true;
}

size_t OnBody(char* p, size_t size, size_t n, void* data) {
  auto* x = (Exchange*)data;
  size_t len = size * n;
  if (x->aborted) return 0;
  long status = StatusOf(x->h);
  bool toSink = x->req->sink && status >= 200 && status <= 299;
  bool ok = toSink ? x->req->sink(x->req->sinkData, (const u8*)p, (int)len) : AppendBody(x, p, len);
  if (!ok) {
    x->aborted = true;
    return 0;
  }
  return len;
}

// Every header line of every response; a status line starts a new response, whose body replaces
// whatever an earlier (redirect or interim) response left.
size_t OnHeader(char* p, size_t size, size_t n, void* data) {
  auto* x = (Exchange*)data;
  size_t len = size * n;
  if (len > 5 && std::strncmp(p, "HTTP/", 5) == 0) x->body.Clear();
  x->rawHeaders.Append(base::Str(p, (int)len));
  return len;
}

size_t OnRead(char* buf, size_t size, size_t n, void* data) {
  auto* x = (Exchange*)data;
  i64 remaining = x->req->bodyLength - x->supplied;
  if (remaining <= 0) return 0;
  i64 room = (i64)(size * n);
  int ask = (int)(remaining < room ? remaining : room);
  if (ask > kStreamChunk) ask = kStreamChunk;
  int got = x->req->bodyReader(x->req->bodyReaderData, buf, ask);
  if (got < 1 || got > ask) {
    x->aborted = true;
    return CURL_READFUNC_ABORT;
  }
  x->supplied += got;
  return (size_t)got;
}

// A streamed body cannot be sent twice.
int OnSeek(void*, curl_off_t, int) { return CURL_SEEKFUNC_FAIL; }

double NowSeconds(const HttpReq& req) {
  return req.clock ? req.clock(req.clockData) : ClockMonotonicSecondsSinceStart();
}

// Fails the exchange once the total limit has passed, or once no byte moved either way for the
// idle limit. libcurl calls it whenever bytes move and about once a second while none do.
int OnProgress(void* data, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* x = (Exchange*)data;
  double now = NowSeconds(*x->req);
  if (x->totalMs > 0 && (now - x->started) * 1000.0 >= x->totalMs) {
    x->totalExpired = true;
    return 1;
  }
  curl_off_t count = dlNow + ulNow;
  if (count != x->lastCount) {
    x->lastCount = count;
    x->lastMoved = now;
    return 0;
  }
  if (x->idleMs > 0 && (now - x->lastMoved) * 1000.0 >= x->idleMs) {
    x->idleExpired = true;
    return 1;
  }
  return 0;
}

bool HeaderNameIs(base::Str name, const char* other) { return base::StrEqI(name, other); }

// Whether the request names the header itself (ASCII case-insensitively).
bool RequestHas(const HttpReq& req, const char* name) {
  for (int i = 0; i < req.headerCount; i++) {
    if (HeaderNameIs(req.headers[i].name, name)) return true;
  }
  return false;
}

// Whether libcurl follows the request's redirects itself (and so may replay its headers).
bool CurlFollows(const HttpReq& req) { return !req.noRedirect && !req.bodyReader; }

// The request's headers as the caller gave them, in its order, and of libcurl's own only the
// framing: later pairs replace earlier ones of the same name; an empty value is sent as an empty
// header ("Name;" in libcurl's syntax); nameless pairs cannot be sent and are skipped.
curl_slist* BuildHeaders(const HttpReq& req) {
  curl_slist* list = nullptr;
  // The body's length goes before the caller's headers, so that the last of them (a default
  // User-Agent, say) is the last sent; libcurl would add it after them. Where libcurl follows
  // redirects itself it must keep its own, which it drops when a redirect turns POST into GET.
  i64 bodyBytes = req.bodyReader ? req.bodyLength : req.body.len;
  if (bodyBytes > 0 && !CurlFollows(req) && !RequestHas(req, "Content-Length")) {
    list = curl_slist_append(list, ("Content-Length: " + std::to_string(bodyBytes)).c_str());
  }
  for (int i = 0; i < req.headerCount; i++) {
    const HttpHeader& hd = req.headers[i];
    if (hd.name.len <= 0) continue;
    bool replaced = false;
    for (int j = i + 1; j < req.headerCount && !replaced; j++) {
      replaced = req.headers[j].name.len == hd.name.len && base::StrEqIRest(req.headers[j].name, hd.name);
    }
    if (replaced) continue;
    std::string line(hd.name.s, (size_t)hd.name.len);
    if (hd.value.len > 0) line += ": " + std::string(hd.value.s, (size_t)hd.value.len);
    else line += ";";
    list = curl_slist_append(list, line.c_str());
  }
  // libcurl's defaults that nobody asked for are removed ("Name:"): it would wait for a
  // "100 Continue" before large bodies (servers owe none), label every posted body a form, which
  // a server then reads JSON or bytes as, and send "Accept: */*".
  for (const char* name : {"Expect", "Content-Type", "Accept"}) {
    if (!RequestHas(req, name)) list = curl_slist_append(list, (std::string(name) + ":").c_str());
  }
  return list;
}

bool RequestIsClean(const HttpReq& req) {
  if (HttpHasLineBreak(req.url) || HttpHasLineBreak(req.method)) return false;
  for (int i = 0; i < req.headerCount; i++) {
    if (HttpHasLineBreak(req.headers[i].name) || HttpHasLineBreak(req.headers[i].value)) return false;
  }
  return true;
}

// The environment's no-proxy list with the loopback names added.
std::string NoProxyList() {
  const char* env = std::getenv("no_proxy");
  if (!env || !*env) env = std::getenv("NO_PROXY");
  std::string list = env ? env : "";
  if (list == "*") return list;
  if (!list.empty()) list += ",";
  return list + "localhost,127.0.0.1,::1";
}

void SetTimeouts(Exchange* x, bool collected) {
  int wait = HttpWaitMs(*x->req);
  if (wait <= 0) {
    curl_easy_setopt(x->h, CURLOPT_CONNECTTIMEOUT, kNoLimitSeconds);
    return;
  }
  // Silence is measured by the progress callback, which libcurl calls at least once a second
  // while it waits (its own low-speed check averages over seconds and cuts slow starts short);
  // so is the total, on the same clock, which a trickle reaches with every byte it sends.
  x->idleMs = wait;
  curl_easy_setopt(x->h, CURLOPT_CONNECTTIMEOUT_MS, (long)wait);
  if (collected) x->totalMs = (i64)wait + kTotalGraceMs;
}

void SetMethodAndBody(Exchange* x, const std::string& method) {
  const HttpReq& req = *x->req;
  if (req.bodyReader) {
    curl_easy_setopt(x->h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(x->h, CURLOPT_INFILESIZE_LARGE, (curl_off_t)req.bodyLength);
    curl_easy_setopt(x->h, CURLOPT_READFUNCTION, OnRead);
    curl_easy_setopt(x->h, CURLOPT_READDATA, x);
    curl_easy_setopt(x->h, CURLOPT_SEEKFUNCTION, OnSeek);
  } else if (req.body.len >= 1) {
    curl_easy_setopt(x->h, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)req.body.len);
    curl_easy_setopt(x->h, CURLOPT_POSTFIELDS, req.body.s);
  }
  if (method == "HEAD") curl_easy_setopt(x->h, CURLOPT_NOBODY, 1L);
  bool plainGet = method == "GET" && !req.bodyReader && req.body.len < 1;
  if (!plainGet) curl_easy_setopt(x->h, CURLOPT_CUSTOMREQUEST, method.c_str());
}

void SetOptions(Exchange* x, const std::string& url, const std::string& method, const std::string& noProxy,
                curl_slist* headers, bool collected) {
  CURL* h = x->h;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, x->errbuf);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "vorn/1.0");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());
  if (!x->caFile.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, x->caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CAPATH, (const char*)nullptr);
  }
  // A streamed body cannot be replayed, so its redirects are refused like noRedirect's.
  bool follow = CurlFollows(*x->req);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, x);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, x);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, x);
  SetTimeouts(x, collected);
  SetMethodAndBody(x, method);
}

// The line of a normalised header block that starts at `at`, without its line feed.
base::Str LineAt(base::Str lines, int at) {
  int end = at;
  while (end < lines.len && lines.s[end] != '\n') end++;
  return base::Str(lines.s + at, end - at);
}

// The name of a normalised "Name: value" line (HttpHeadersFromRaw puts ": " after it).
base::Str NameOf(base::Str line) {
  int i = 0;
  while (i < line.len && line.s[i] != ':') i++;
  return base::Str(line.s, i);
}

bool SameName(base::Str a, base::Str b) { return a.len == b.len && base::StrEqIRest(a, b); }

bool NameSeenBefore(base::Str lines, int at, base::Str name) {
  for (int p = 0; p < at;) {
    base::Str line = LineAt(lines, p);
    if (SameName(NameOf(line), name)) return true;
    p += line.len + 1;
  }
  return false;
}

// The header lines after the last status line, repeated names joined into one line with ", ".
base::Str JoinedHeadersDup(base::Str raw) {
  base::Str lines = HttpHeadersFromRaw(raw);
  base::StrBuilder b;
  for (int at = 0; at < lines.len;) {
    base::Str line = LineAt(lines, at);
    base::Str name = NameOf(line);
    if (!NameSeenBefore(lines, at, name)) {
      b.Append(line);
      for (int q = at + line.len + 1; q < lines.len;) {
        base::Str later = LineAt(lines, q);
        if (SameName(NameOf(later), name)) {
          b.Append(", ");
          b.Append(base::Str(later.s + name.len + 2, later.len - name.len - 2));
        }
        q += later.len + 1;
      }
      b.AppendChar('\n');
    }
    at += line.len + 1;
  }
  base::StrFree(lines);
  return b.len > 0 ? b.TakeStr() : base::StrDup(base::Str(""));
}

void ReplaceStr(base::Str* field, base::Str value) {
  base::StrFree(*field);
  *field = value;
}

void FillHead(Exchange* x, HttpRsp* rsp) {
  rsp->status = (int)StatusOf(x->h);
  ReplaceStr(&rsp->headers, JoinedHeadersDup(x->rawHeaders.AsStr()));
  base::Str type = base::StrDup(HttpRspHeader(*rsp, "Content-Type"));
  HttpTrimMediaType(&type);
  ReplaceStr(&rsp->mediaType, type);
  if (x->req->noRedirect && rsp->status >= 300 && rsp->status <= 399) {
    char* target = nullptr;
    curl_easy_getinfo(x->h, CURLINFO_REDIRECT_URL, &target);
    ReplaceStr(&rsp->location, base::StrDup(base::Str(target ? target : "")));
  }
}

bool MoveBody(Exchange* x, HttpRsp* rsp) {
  if (rsp->body.len == 0) {
    rsp->body = static_cast<base::Vec<u8>&&>(x->body);
    return true;
  }
  return base::VecAppendVec(rsp->body, x->body);
}

// The collected form's outcome: a response (true), a cut or failed exchange with the transport's
// text in error, a timeout that leaves the response untouched but for timedOut, or an oversized
// body.
bool FinishCollected(Exchange* x, CURLcode code, HttpRsp* rsp) {
  if ((code == CURLE_OK || x->cut) && StatusOf(x->h) > 0) {
    FillHead(x, rsp);
    return MoveBody(x, rsp);
  }
  if (x->overflow) {
    FillHead(x, rsp);
    return false;
  }
  if (x->idleExpired || x->totalExpired || code == CURLE_OPERATION_TIMEDOUT) {
    rsp->timedOut = true;
    return false;
  }
  const char* text = x->errbuf[0] ? x->errbuf : curl_easy_strerror(code);
  ReplaceStr(&rsp->error, base::StrDup(base::Str(text)));
  return false;
}

bool FinishStreamed(Exchange* x, CURLcode code, HttpRsp* rsp) {
  if (x->idleExpired || x->totalExpired || code == CURLE_OPERATION_TIMEDOUT) rsp->timedOut = true;
  if (code != CURLE_OK || x->aborted || StatusOf(x->h) <= 0) return false;
  FillHead(x, rsp);
  return MoveBody(x, rsp);
}

}  // namespace

bool HttpSendPlatform(const HttpReq& req, HttpRsp* rsp) {
  if (!rsp || !req.url.s || req.url.len < 7 || !HttpUrlIsRemote(req.url)) return false;
  if (!RequestIsClean(req)) return false;
  bool collected = !req.bodyReader && !req.sink;
  if (!collected && req.bodyLength < 0) return false;
  CurlInitOnce();
  Exchange x;
  x.req = &req;
  x.h = curl_easy_init();
  if (!x.h) return false;
  x.started = x.lastMoved = NowSeconds(req);
  x.caFile = CaFileNow();
  std::string url(req.url.s, (size_t)req.url.len);
  std::string method = req.method.len > 0 ? std::string(req.method.s, (size_t)req.method.len) : "GET";
  std::string noProxy = NoProxyList();
  curl_slist* headers = BuildHeaders(req);
  SetOptions(&x, url, method, noProxy, headers, collected);
  CURLcode code = curl_easy_perform(x.h);
  bool ok = collected ? FinishCollected(&x, code, rsp) : FinishStreamed(&x, code, rsp);
  curl_easy_cleanup(x.h);
  curl_slist_free_all(headers);
  return ok;
}

void HttpSetCaFileForTest(base::Str path) {
  std::lock_guard<std::mutex> lock(gCaFileMutex);
  gCaFile = path.len > 0 ? std::string(path.s, (size_t)path.len) : std::string();
}

}  // namespace vorn
