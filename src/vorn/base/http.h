// The kit's HTTP client: one blocking HTTP or HTTPS exchange per call (libcurl underneath), an
// asynchronous form run on the worker pool, response utilities, stored proxy settings, and the
// small URL-keyed fetch cache that images given by http(s) URLs are loaded through.
//
//   HttpSend(req, &rsp) ── collected body (<= 16 MiB)   or   streamed: bodyReader ──> / ──> sink
//   HttpSendAsync(req, cb) ── pool: HttpSend ── main thread: cb({ok, rsp})
//   HttpFetch(url) ── 24 slots, <= 4 pending ── pool: GET ── main thread: the fetch-done hook
//
// A URL, method or header holding CR, LF or NUL is refused, so no caller text can forge a
// request line or a header.
#pragma once

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct HttpHeader {
  base::Str name;
  base::Str value;
};

// Places between 1 and max bytes in buf and returns the count; anything else stops the upload.
using HttpBodyReader = int (*)(void* data, char* buf, int max);
// Takes the next bytes of a 2xx body; false aborts the exchange.
using HttpSink = bool (*)(void* data, const u8* bytes, int len);

constexpr int kHttpMaxCollectedBody = 16 * 1024 * 1024;
constexpr int kHttpDefaultTimeoutMs = 15000;

// Filled by the caller, only read by the client.
struct HttpReq {
  base::Str url;     // absolute; only http:// and https:// (any case)
  base::Str method;  // empty means "GET"
  const HttpHeader* headers = nullptr;
  int headerCount = 0;
  base::Str body;  // sent when its length is 1 or more
  bool noRedirect = false;
  HttpBodyReader bodyReader = nullptr;  // streams the body instead of `body`
  void* bodyReaderData = nullptr;
  i64 bodyLength = 0;  // what the reader will supply, sent as Content-Length
  HttpSink sink = nullptr;
  void* sinkData = nullptr;
  // Milliseconds without progress before the exchange fails: 0 means 15 s, negative no limit.
  // A collected body also has the timeout + 5 s in all.
  int timeoutMs = 0;
  // A collected body longer than this stops the exchange as soon as maxBody + 1 bytes are held;
  // the response is reported with those bytes, so the caller sees it was too long without
  // waiting for (or holding) the rest. 0: only the collected-body limit.
  int maxBody = 0;
  // The seconds both limits count by, read on the calling thread; null: the kit's monotonic
  // clock. A test drives it to reach a limit, or stop just short of one, without waiting the
  // real seconds out.
  double (*clock)(void* clockData) = nullptr;
  void* clockData = nullptr;
};

// Filled by the client; strings and body are the record's heap memory, freed by HttpRspFree.
// Pass a zeroed (or freed) record: fields a call does not set keep their values.
struct HttpRsp {
  int status = 0;
  base::Vec<u8> body;
  base::Str mediaType;    // Content-Type up to the first space or ';', lower case
  base::Str location;     // with noRedirect, a 3xx's absolute target
  base::Str headers;      // "Name: value\n" per header; repeated names joined with ", "
  base::Str error;        // the transport's description when a collected exchange failed
  bool timedOut = false;  // the exchange failed on its time limits (nothing moved, or too slowly)
};

struct HttpAsyncResult {
  bool ok;
  HttpRsp* rsp;  // owned by the client, freed when the callback returns
};

// --- Blocking exchange ---
// True when a response arrived, whatever its status. Blocks the calling thread.
bool HttpSend(const HttpReq& req, HttpRsp* rsp);
bool HttpSendPlatform(const HttpReq& req, HttpRsp* rsp);
bool HttpGet(base::Str url, HttpRsp* rsp);
bool HttpGetNoRedirect(base::Str url, HttpRsp* rsp);
// False (and no callback) when refused: no callback function, a bodyReader or a sink, a failed
// copy, a refused job. Otherwise the callback runs exactly once on the main thread, unless the
// pool shuts down first. The copy keeps every field of the request but the reader, the sink and
// the clock.
bool HttpSendAsync(const HttpReq& req, base::Func1<HttpAsyncResult> callback);

// --- Responses ---
void HttpRspFree(HttpRsp* rsp);
// The first header of that name (ASCII case ignored), trimmed, pointing into rsp.headers; the
// null Str when absent.
base::Str HttpRspHeader(const HttpRsp& rsp, base::Str name);
// A raw header block in the `headers` form: only the block after the last status line, one
// trimmed "Name: value\n" per header line. Heap, freed with base::StrFree.
base::Str HttpHeadersFromRaw(base::Str raw);
// Cuts at the first space or ';' and lower-cases ASCII letters, in place.
void HttpTrimMediaType(base::Str* s);
// 15000 for 0, 0 (no limit) for a negative value, else timeoutMs.
int HttpWaitMs(const HttpReq& req);
bool HttpUrlIsRemote(base::Str url);
// True when s holds a CR, LF or NUL, which no URL, method or header may carry.
bool HttpHasLineBreak(base::Str s);

// --- Trust ---
// Makes the transport trust only the certificates of this PEM file instead of the system's; an
// empty path restores the system's. Tests call it to serve HTTPS on 127.0.0.1 with a certificate
// authority of their own; the program never does, so it trusts the system's authorities alone.
void HttpSetCaFileForTest(base::Str path);

// --- Proxy settings (stored for the settings; the transport follows the environment) ---
void HttpSetProxy(base::Str proxy, base::Str direct);
base::Str HttpProxyDup();
base::Str HttpProxyDirectDup();

// --- Fetch cache ---
enum HttpFetchState : int {
  kHttpFetchNone = 0,  // not started (asked again later)
  kHttpFetchPending = 1,
  kHttpFetchReady = 2,
  kHttpFetchFailed = 3,
};

constexpr int kFetchSlots = 24;
constexpr int kFetchMaxPending = 4;

// The state of the URL's slot, starting a fetch when it has none; bytes and length are set for a
// ready slot and stay owned by it. 3 for a URL that is not http(s).
int HttpFetch(base::Str url, const u8** bytes, int* length);
// Empties the ready or failed slot of that URL; a pending one is left alone.
void HttpFetchDrop(base::Str url);
// Cancels queued fetches, marks running ones so their results are thrown away, empties the rest.
void HttpFetchClear();
int HttpFetchPending();
void HttpSetEnabled(bool enabled);
bool HttpEnabled();
// Posted to the main thread after every fetch that was not dropped. Set on the main thread
// before fetching starts.
void HttpSetOnFetchDone(base::Func0 fn);

}  // namespace vorn
