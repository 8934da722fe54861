#pragma once
// HTTP requests of scripts and of the shell's own loaders. The kit client's redirect following is
// always off: the shell follows each hop itself, so that every hop is authorised against the
// grants again, the method and body are rewritten as browsers do, HTTPS is never downgraded and
// the caller's headers never reach another origin. Bodies are capped at 8 MiB both ways (a
// response is cut as soon as it passes the cap) and at most 10 redirects are followed.
//
//   FetchSend (worker thread)      walk ── send ── 3xx? rewrite, authorise, next hop ── result
//   FetchSendAsync (main thread)   walk ── HttpSendAsync ── main: FetchAsyncResponse ── next hop
//                                                                  └─ callback(result), once

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/shell/fetch_url.h"

namespace vorn {
struct Capabilities;
struct HttpReq;
struct HttpRsp;
}  // namespace vorn

namespace vorn::shell {

constexpr int kFetchBodyLimit = 8388608;
constexpr int kFetchRedirectLimit = 10;
// The default User-Agent is "vorn-shell/" and this version.
constexpr const char* kShellVersion = "0.7.3";

struct FetchHeader {
  base::Str name;   // heap
  base::Str value;  // heap
};

// Asked when a response of an asynchronous fetch arrives; true gives the fetch up.
struct FetchCancel {
  bool (*fn)(void* context) = nullptr;
  void* context = nullptr;
};

struct FetchRequest {
  base::Str url;     // heap
  base::Str method;  // heap; empty means "GET"
  base::Vec<FetchHeader> headers;
  base::Str body;      // heap; may be empty
  f64 deadline = 0;    // kit clock seconds; 0 none (asynchronous sends only)
  FetchCancel cancel;  // asynchronous sends only
  FetchRequest() = default;
  FetchRequest(const FetchRequest&) = delete;
  // Deep copy; on a failed allocation the copy is left empty and `url` null.
  FetchRequest& operator=(const FetchRequest& other);
  ~FetchRequest() { Free(); }
  void Free();
  // Appends heap copies of the pair; false when memory runs out.
  bool AddHeader(base::Str name, base::Str value);
};

struct FetchResult {
  int status = 0;
  base::Str url;  // heap: the final URL after redirects
  base::Vec<u8> body;
  base::Str error;  // heap; non-empty exactly when the fetch failed
  FetchResult() = default;
  FetchResult(const FetchResult&) = delete;
  FetchResult& operator=(const FetchResult&) = delete;
  ~FetchResult() { Free(); }
  void Free();
};

// The blocking send a test puts in place of the kit's HTTP client; the request's noRedirect is
// always set. Install it before fetches start (it is read without a lock on worker threads).
using FetchHttpSendFn = bool (*)(const HttpReq& req, HttpRsp* rsp);
void FetchSetHttpSendForTests(FetchHttpSendFn send);
// The idle limit of every hop in milliseconds (0: the client's default), so that a test of a
// stalled server does not wait the default out. Set before fetches start.
void FetchSetTimeoutForTests(int milliseconds);

// An HTTP token of RFC 7230.
bool IsHttpToken(base::Str text);
bool FetchIsHttpMethod(base::Str text);
// The name is a token and the value holds no control byte other than tab.
bool FetchHeaderIsValid(base::Str name, base::Str value);
// The ten names scripts may not set, ASCII case ignored.
bool FetchHeaderIsProhibited(base::Str name);
// Same scheme, host (ASCII case ignored) and effective port; false when either does not parse.
bool FetchSameOrigin(base::Str a, base::Str b);
bool FetchFollowsLocation(int status);
// The method change of a redirect: 301 and 302 turn POST into GET, 303 turns all but HEAD into
// GET; a method that becomes GET loses the body and its content-length and content-type headers.
// *method and *body are heap texts the function may replace.
void FetchRewriteRedirect(int status, base::Str* method, base::Vec<FetchHeader>* headers, base::Str* body);
// Whether a redirect from `from` to `to` may be followed with that method and those caller
// headers; false with the reason in *error (a heap text the callee first frees).
bool FetchAuthorizeRedirect(const Capabilities& capabilities, base::Str method, base::Str from, base::Str to,
                            const base::Vec<FetchHeader>& headers, base::Str* error);

// Performs the fetch on the calling thread (a worker's): true with status, final URL and body;
// false with status 0 and the message in result->error.
bool FetchSend(const FetchRequest& request, const Capabilities& capabilities, FetchResult* result);

// Starts the fetch from the main thread; the callback runs there exactly once with the result
// (failed when its error is non-empty), which lives for the call. False, without a callback, when
// it cannot start: no callback, a copy failure, a body over the cap, a refused URL or method.
bool FetchSendAsync(const FetchRequest& request, const Capabilities& capabilities,
                    base::Func1<const FetchResult*> callback);

}  // namespace vorn::shell
