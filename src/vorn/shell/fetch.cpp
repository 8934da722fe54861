// The request core of script fetches and of the shell's own loaders: header and method checks,
// the redirect rules (method rewriting, per-hop authorisation, no downgrade, no replay of caller
// headers across origins), the blocking walk a worker runs and the asynchronous walk that keeps
// its state on the main thread between hops.

#include "vorn/shell/fetch.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/base/kit_clock.h"
#include "vorn/shell/capabilities.h"

namespace vorn::shell {

namespace {

// Null means the real transport: FetchSendBlocking and FetchAsyncStart both look here before each
// hop.
FetchHttpSendFn gFetchHttpSendForTests = nullptr;
int gFetchTimeoutMs = 0;

// Replaces *error with a heap text made like printf's.
void FetchErrorF(base::Str* error, const char* format, ...) {
  if (!error) return;
  base::StrFree(*error);
  *error = base::Str();
  // Two argument lists are needed because the measuring pass uses up the first; the second one
  // does the writing.
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n >= 0) {
    // The measured length leaves out the terminator, hence the extra byte; the stored text's
    // length is n without it.
    char* text = (char*)std::malloc((size_t)n + 1);
    if (text) {
      std::vsnprintf(text, (size_t)n + 1, format, again);
      *error = base::Str(text, n);
    }
  }
  va_end(again);
  // A message that cannot be made still marks the failure.
  if (!error->s) *error = base::StrDup(base::Str("fetch failed"));
}

// Takes ownership of text: it is either stored in *error or freed here, so the caller must not
// free it afterwards.
void FetchErrorTake(base::Str* error, base::Str text) {
  if (!error) {
    base::StrFree(text);
    return;
  }
  base::StrFree(*error);
  *error = text.s ? text : base::StrDup(base::Str("fetch failed"));
}

// A copy that failed for want of memory (an absent text is not a failure).
bool FetchCopy(base::Str from, base::Str* to) {
  *to = from.len > 0 ? base::StrDup(from) : base::Str();
  // An empty source succeeds and leaves *to null, so a null result alone does not tell a caller
  // that the copy failed.
  return from.len <= 0 || to->s;
}

bool FetchEqI(base::Str a, const char* b) { return base::StrEqI(a, b); }

void FetchFreeHeaders(base::Vec<FetchHeader>* headers) {
  for (FetchHeader& h : *headers) {
    base::StrFree(h.name);
    base::StrFree(h.value);
  }
  headers->Free();
}

// On failure the headers appended so far stay in *to and the caller frees them; only the entry
// that never got into the list is freed here.
bool FetchCopyHeaders(const base::Vec<FetchHeader>& from, base::Vec<FetchHeader>* to) {
  for (const FetchHeader& h : from) {
    FetchHeader copy;
    if (!FetchCopy(h.name, &copy.name) || !FetchCopy(h.value, &copy.value) || !to->Append(copy)) {
      base::StrFree(copy.name);
      base::StrFree(copy.value);
      return false;
    }
  }
  return true;
}

// An empty method counts as GET, the same default that FetchWalk::From fills in. HEAD does not
// count.
bool FetchIsGet(base::Str method) { return method.len == 0 || base::StrEq(method, "GET"); }

// The working copy of one fetch; redirects rewrite it.
struct FetchWalk {
  base::Str url;
  base::Str method;
  base::Str body;
  base::Vec<FetchHeader> headers;
  // Redirects followed so far, raised only once a hop has been authorised and its URL copied.
  int redirects = 0;

  // Leaves every field empty, so it can follow a From that stopped halfway.
  void Free() {
    base::StrFree(url);
    base::StrFree(method);
    base::StrFree(body);
    url = method = body = base::Str();
    FetchFreeHeaders(&headers);
  }
  // Copies the request; "GET" for an empty method. False when memory runs out.
  bool From(const FetchRequest& request) {
    // The chain stops at the first failed copy and keeps what was already copied; the caller has
    // to call Free after a false return.
    bool ok =
        FetchCopy(request.url, &url) && FetchCopy(request.body, &body) && FetchCopyHeaders(request.headers, &headers);
    ok = ok && FetchCopy(request.method.len > 0 ? request.method : base::Str("GET"), &method);
    // An empty URL is copied as a null text without failing, so this test is what turns a request
    // without a URL away.
    return ok && url.s;
  }
};

// The headers to send: the walk's in order, then the default User-Agent unless one is set. The
// array points into the walk and into agent.
bool FetchBuildHttpHeaders(const FetchWalk& walk, base::Vec<HttpHeader>* out, char* agent, int agent_size) {
  // The same array serves every hop, and a redirect may have dropped headers since the last one,
  // so it is rebuilt from nothing.
  out->Clear();
  bool has_agent = false;
  for (const FetchHeader& h : walk.headers) {
    has_agent = has_agent || FetchEqI(h.name, "user-agent");
    if (!out->Append(HttpHeader{h.name, h.value})) return false;
  }
  if (has_agent) return true;
  int n = std::snprintf(agent, (size_t)agent_size, "vorn-shell/%s", kShellVersion);
  return out->Append(HttpHeader{base::Str("User-Agent"), base::Str(agent, n)});
}

// Copies no text: req borrows the walk's URL, method and body and the header array, so these must
// stay unchanged while req is in use.
void FetchFillHttpReq(const FetchWalk& walk, const base::Vec<HttpHeader>& headers, HttpReq* req) {
  req->url = walk.url;
  req->method = walk.method;
  req->headers = headers.els;
  req->headerCount = headers.len;
  req->body = walk.body;
  // Redirect answers have to come back to FetchTakeResponse, which checks each target; a transport
  // that followed them itself would bypass those rules.
  req->noRedirect = true;
  req->maxBody = kFetchBodyLimit;
  req->timeoutMs = gFetchTimeoutMs;
}

bool FetchSendBlocking(const HttpReq& req, HttpRsp* rsp) {
  FetchHttpSendFn send = gFetchHttpSendForTests;
  return send ? send(req, rsp) : HttpSend(req, rsp);
}

// One answered hop. Returns 1 when the walk moved to the Location (send again), 0 when the
// response is final and stored in the result (its body moved there, not copied), -1 on a failure
// (the message in result->error).
int FetchTakeResponse(FetchWalk* walk, const Capabilities& capabilities, HttpRsp& rsp, FetchResult* result) {
  if (FetchFollowsLocation(rsp.status)) {
    if (rsp.location.len <= 0) {
      FetchErrorF(&result->error, "redirect from %.*s has no valid Location header", walk->url.len, walk->url.s);
      return -1;
    }
    // Tested before the count goes up, so exactly kFetchRedirectLimit redirects can be followed,
    // which makes one request more than that in total.
    if (walk->redirects >= kFetchRedirectLimit) {
      FetchErrorF(&result->error, "fetch exceeded the %d redirect limit", kFetchRedirectLimit);
      return -1;
    }
    // The rewrite comes first so that the authorisation judges the request that would really be
    // sent. A POST answered with 302 has become a GET without Content-Type by then and may go to
    // another origin; after a 307 it is still a POST and is refused there.
    FetchRewriteRedirect(rsp.status, &walk->method, &walk->headers, &walk->body);
    if (!FetchAuthorizeRedirect(capabilities, walk->method, walk->url, rsp.location, walk->headers, &result->error)) {
      return -1;
    }
    // The callers free the response after this hop, so the walk needs its own copy of Location.
    // The old URL is released only once that copy exists.
    base::Str next = base::StrDup(rsp.location);
    if (!next.s) {
      FetchErrorF(&result->error, "allocating the redirect URL failed");
      return -1;
    }
    base::StrFree(walk->url);
    walk->url = next;
    walk->redirects++;
    return 1;
  }
  // Holds the limit for whichever transport answered, including a test sender that ignores
  // maxBody.
  if (rsp.body.len > kFetchBodyLimit) {
    FetchErrorF(&result->error, "response body from %.*s exceeded the %d byte limit", walk->url.len, walk->url.s,
                kFetchBodyLimit);
    return -1;
  }
  // The final URL after all redirects, not the requested one. It is copied before the body is
  // moved, so a failed copy leaves the result unfilled.
  base::Str url = base::StrDup(walk->url);
  if (!url.s) {
    FetchErrorF(&result->error, "allocating the fetch response failed");
    return -1;
  }
  result->body = static_cast<base::Vec<u8>&&>(rsp.body);
  result->status = rsp.status;
  result->url = url;
  return 0;
}

void FetchResetResult(FetchResult* result) {
  result->Free();
  result->status = 0;
}

// Clears everything but the error text, so a failed result carries only its message. Returns false
// so that callers can return it directly.
bool FetchFail(FetchResult* result) {
  result->status = 0;
  result->body.Free();
  base::StrFree(result->url);
  result->url = base::Str();
  return false;
}

}  // namespace

// --- Records ---

void FetchRequest::Free() {
  base::StrFree(url);
  base::StrFree(method);
  base::StrFree(body);
  url = method = body = base::Str();
  FetchFreeHeaders(&headers);
  deadline = 0;
  cancel = FetchCancel{};
}

FetchRequest& FetchRequest::operator=(const FetchRequest& other) {
  // Free below would destroy the source if both sides were the same object.
  if (this == &other) return *this;
  Free();
  bool ok = FetchCopy(other.url, &url) && FetchCopy(other.method, &method) && FetchCopy(other.body, &body) &&
            FetchCopyHeaders(other.headers, &headers);
  // Assignment cannot report failure, so running out of memory leaves an empty request instead of
  // a partly copied one.
  if (!ok) {
    Free();
    return *this;
  }
  deadline = other.deadline;
  cancel = other.cancel;
  return *this;
}

bool FetchRequest::AddHeader(base::Str name, base::Str value) {
  FetchHeader h;
  if (!FetchCopy(name, &h.name) || !FetchCopy(value, &h.value) || !headers.Append(h)) {
    base::StrFree(h.name);
    base::StrFree(h.value);
    return false;
  }
  return true;
}

void FetchResult::Free() {
  base::StrFree(url);
  base::StrFree(error);
  url = error = base::Str();
  body.Free();
  status = 0;
}

void FetchSetHttpSendForTests(FetchHttpSendFn send) { gFetchHttpSendForTests = send; }
void FetchSetTimeoutForTests(int milliseconds) { gFetchTimeoutMs = milliseconds > 0 ? milliseconds : 0; }

// --- Checks ---

bool IsHttpToken(base::Str text) {
  if (!text.s || text.len <= 0) return false;
  for (int i = 0; i < text.len; i++) {
    unsigned char c = (unsigned char)text.s[i];
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // strchr also finds the terminator of its list, so a zero byte would pass as a token character
    // without the test for 0.
    if (!alnum && (c == 0 || !std::strchr("!#$%&'*+-.^_`|~", c))) return false;
  }
  return true;
}

bool FetchIsHttpMethod(base::Str text) { return IsHttpToken(text); }

bool FetchHeaderIsValid(base::Str name, base::Str value) {
  if (!IsHttpToken(name)) return false;
  for (int i = 0; i < value.len; i++) {
    unsigned char c = (unsigned char)value.s[i];
    // Refuses CR and LF, which could otherwise end the header line and start another; tab is
    // allowed. Being unsigned, bytes from 0x80 up pass instead of comparing as negative.
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

bool FetchHeaderIsProhibited(base::Str name) {
  static const char* const kProhibited[] = {
      "host",    "connection", "content-length", "transfer-encoding",   "te",
      "trailer", "upgrade",    "expect",         "proxy-authorization", "proxy-authenticate"};
  // The comparison ignores case, so the table holds lower-case names only.
  for (const char* p : kProhibited)
    if (FetchEqI(name, p)) return true;
  return false;
}

bool FetchSameOrigin(base::Str a, base::Str b) {
  FetchUrl x, y;
  // A URL that cannot be parsed has no origin in common with anything, not even with itself.
  if (!ParseFetchUrl(a, &x, nullptr) || !ParseFetchUrl(b, &y, nullptr)) return false;
  auto port = [](const FetchUrl& u) -> int {
    if (u.has_port) return u.port;
    return base::StrEqI(u.scheme, "https") ? 443 : 80;
  };
  auto same = [](base::Str p, base::Str q) { return p.len == q.len && (p.len == 0 || base::StrEqIRest(p, q)); };
  return same(x.scheme, y.scheme) && same(x.host, y.host) && port(x) == port(y);
}

// Other 3xx codes, such as 304, are not followed and reach the caller as final responses.
bool FetchFollowsLocation(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void FetchRewriteRedirect(int status, base::Str* method, base::Vec<FetchHeader>* headers, base::Str* body) {
  bool to_get = false;
  if (status == 301 || status == 302) to_get = base::StrEq(*method, "POST");
  // 303 turns every method but HEAD into GET, while 301 and 302 do so only for POST. 307 and 308
  // leave method, body and headers alone.
  if (status == 303) to_get = !base::StrEq(*method, "HEAD");
  if (!to_get) return;
  base::Str get = base::StrDup(base::Str("GET"));
  if (get.s) {
    base::StrFree(*method);
    *method = get;
  }
  base::StrFree(*body);
  *body = base::Str();
  // Runs from the end so that removing an entry does not shift one that is still to be looked at.
  for (int i = headers->len - 1; i >= 0; i--) {
    FetchHeader& h = (*headers)[i];
    if (FetchEqI(h.name, "content-length") || FetchEqI(h.name, "content-type")) {
      base::StrFree(h.name);
      base::StrFree(h.value);
      headers->RemoveAt(i);
    }
  }
}

bool FetchAuthorizeRedirect(const Capabilities& capabilities, base::Str method, base::Str from, base::Str to,
                            const base::Vec<FetchHeader>& headers, base::Str* error) {
  if (error) {
    base::StrFree(*error);
    *error = base::Str();
  }
  base::Str refusal;
  // Every target passes the same capability check as the first URL, so an allowed host cannot lead
  // the fetch to one that is not allowed.
  if (!FetchAuthorize(to, method, capabilities, &refusal)) {
    FetchErrorF(error, "redirect target refused: %.*s", refusal.len, refusal.s ? refusal.s : "");
    base::StrFree(refusal);
    return false;
  }
  FetchUrl a, b;
  base::Str parse_error;
  if (!ParseFetchUrl(from, &a, &parse_error) || !ParseFetchUrl(to, &b, &parse_error)) {
    FetchErrorF(error, "%.*s", parse_error.len, parse_error.s ? parse_error.s : "");
    return false;
  }
  // Applies to the same host as well, and comes before the origin test for that reason. Going from
  // http to https is not refused here.
  if (base::StrEqI(a.scheme, "https") && !base::StrEqI(b.scheme, "https")) {
    FetchErrorF(error, "redirect from %.*s to %.*s refused because it is an HTTPS downgrade", from.len, from.s, to.len,
                to.s);
    return false;
  }
  // Within one origin any method, body and headers may be sent again; the rules below concern
  // other origins only.
  if (FetchSameOrigin(from, to)) return true;
  // HEAD is refused here too, since FetchIsGet accepts only GET or an empty method.
  if (!FetchIsGet(method)) {
    FetchErrorF(error, "cross-origin redirect from %.*s to %.*s refused because it would replay a %.*s request",
                from.len, from.s, to.len, to.s, method.len, method.s);
    return false;
  }
  // The header count below would refuse this request as well; the separate test gives the more
  // precise message.
  for (const FetchHeader& h : headers) {
    if (FetchEqI(h.name, "authorization")) {
      FetchErrorF(error, "cross-origin redirect from %.*s to %.*s refused because the request carries Authorization",
                  from.len, from.s, to.len, to.s);
      return false;
    }
  }
  // Counts only the walk's own headers. The default User-Agent is added at sending time and is not
  // among them, so a plain GET may cross origins, but one with its own User-Agent may not.
  if (headers.len > 0) {
    FetchErrorF(error,
                "cross-origin redirect from %.*s to %.*s refused because caller-supplied request headers would be "
                "replayed",
                from.len, from.s, to.len, to.s);
    return false;
  }
  return true;
}

// --- The blocking walk ---

bool FetchSend(const FetchRequest& request, const Capabilities& capabilities, FetchResult* result) {
  FetchResetResult(result);
  FetchWalk walk;
  if (!walk.From(request)) {
    walk.Free();
    FetchErrorF(&result->error, "allocating the fetch request failed");
    return FetchFail(result);
  }
  if (walk.body.len > kFetchBodyLimit) {
    walk.Free();
    FetchErrorF(&result->error, "fetch request body exceeded the %d byte limit", kFetchBodyLimit);
    return FetchFail(result);
  }
  base::Str refusal;
  if (!FetchAuthorize(walk.url, walk.method, capabilities, &refusal)) {
    walk.Free();
    FetchErrorTake(&result->error, refusal);
    return FetchFail(result);
  }
  // Outlives the loop's iterations because the header array may point into it.
  char agent[64];
  base::Vec<HttpHeader> headers;
  for (;;) {
    if (!FetchBuildHttpHeaders(walk, &headers, agent, (int)sizeof agent)) {
      FetchErrorF(&result->error, "allocating the fetch headers failed");
      break;
    }
    HttpReq req;
    FetchFillHttpReq(walk, headers, &req);
    HttpRsp rsp;
    bool answered = FetchSendBlocking(req, &rsp);
    int step = -1;
    if (!answered) {
      FetchErrorF(&result->error, "fetching %.*s failed", walk.url.len, walk.url.s);
    } else {
      step = FetchTakeResponse(&walk, capabilities, rsp, result);
    }
    // Runs after each hop, whatever its outcome; a final body has already been moved into the
    // result by then.
    HttpRspFree(&rsp);
    if (step == 1) continue;
    if (step == 0) {
      walk.Free();
      return true;
    }
    break;
  }
  walk.Free();
  return FetchFail(result);
}

// --- The asynchronous walk ---

namespace {

// Owns one asynchronous fetch from FetchSendAsync to its end. The pending exchange holds the only
// pointer to it, and it is freed once: after the callback, when the test task is dropped, or when
// the first send cannot start.
struct FetchAsyncState {
  FetchWalk walk;
  Capabilities capabilities;
  FetchResult result;
  base::Vec<HttpHeader> headers;  // as sent, pointing into the walk and the agent buffer
  base::Func1<const FetchResult*> callback;
  f64 deadline = 0;
  FetchCancel cancel;
  char agent[64] = {};
  // The test transport's exchange while it runs on the pool.
  HttpReq test_req;
  HttpRsp test_rsp;
  bool test_ok = false;
};

void FetchAsyncStateFree(FetchAsyncState* state) {
  state->walk.Free();
  HttpRspFree(&state->test_rsp);
  delete state;
}

void FetchAsyncFinish(FetchAsyncState* state) {
  if (state->result.error.len > 0) FetchFail(&state->result);
  // The result lives inside the state, which is freed right after this call, so the callback must
  // copy whatever it wants to keep.
  state->callback.Call(&state->result);
  FetchAsyncStateFree(state);
}

// Declared ahead because a redirect makes FetchAsyncResponse start the next hop.
bool FetchAsyncStart(FetchAsyncState* state);

// One arrived (or failed) hop, on the main thread.
void FetchAsyncResponse(FetchAsyncState* state, bool ok, HttpRsp* rsp) {
  // Borrowed from the walk for the messages. FetchTakeResponse may free this text when it follows
  // a redirect, so that branch must not use it.
  base::Str url = state->walk.url;
  // Cancellation and the deadline are looked at only when a hop has ended; neither interrupts a
  // running exchange. Cancellation comes first and so decides the message even if the hop failed
  // too.
  if (state->cancel.fn && state->cancel.fn(state->cancel.context)) {
    FetchErrorF(&state->result.error, "fetching %.*s was cancelled", url.len, url.s);
  } else if (!ok || !rsp) {
    FetchErrorF(&state->result.error, "fetching %.*s failed", url.len, url.s);
  } else if (state->deadline > 0 && TimeNow() >= state->deadline) {
    FetchErrorF(&state->result.error, "fetching %.*s timed out", url.len, url.s);
  } else {
    int step = FetchTakeResponse(&state->walk, state->capabilities, *rsp, &state->result);
    if (step == 1) {
      // Once the next hop has started, the state belongs to it and must not be touched here. If it
      // cannot start, its message is already in the result and the callback reports it below.
      if (FetchAsyncStart(state)) return;
    }
  }
  FetchAsyncFinish(state);
}

void FetchAsyncHttpDone(FetchAsyncState* state, HttpAsyncResult result) {
  FetchAsyncResponse(state, result.ok, result.rsp);
}

// Runs on the pool while the main thread leaves the state alone; it writes only the test fields.
void FetchAsyncTestWork(FetchAsyncState* state) {
  FetchHttpSendFn send = gFetchHttpSendForTests;
  state->test_ok = send && send(state->test_req, &state->test_rsp);
}

void FetchAsyncTestDone(FetchAsyncState* state) {
  // Moved out first because handling the response may start another hop, which resets test_rsp, or
  // free the whole state.
  HttpRsp rsp = static_cast<HttpRsp&&>(state->test_rsp);
  state->test_rsp = HttpRsp{};
  FetchAsyncResponse(state, state->test_ok, &rsp);
  // The state may be gone now; the moved response is this frame's.
  HttpRspFree(&rsp);
}

// Frees the state without calling the callback.
void FetchAsyncTestDrop(FetchAsyncState* state) { FetchAsyncStateFree(state); }

// Sends the walk's current hop; false with the message in the result when it cannot start.
bool FetchAsyncStart(FetchAsyncState* state) {
  if (!FetchBuildHttpHeaders(state->walk, &state->headers, state->agent, (int)sizeof state->agent)) {
    FetchErrorF(&state->result.error, "allocating the fetch headers failed");
    return false;
  }
  HttpReq req;
  FetchFillHttpReq(state->walk, state->headers, &req);
  if (gFetchHttpSendForTests) {
    HttpRspFree(&state->test_rsp);
    state->test_rsp = HttpRsp{};
    state->test_req = req;
    // The id is 0 when the task could not be started.
    int id = ExecSpawn(base::MakeFunc0(&FetchAsyncTestWork, state), base::MakeFunc0(&FetchAsyncTestDone, state),
                       base::MakeFunc0(&FetchAsyncTestDrop, state));
    if (id == 0) FetchErrorF(&state->result.error, "the fetch test transport could not start");
    return id != 0;
  }
  if (!HttpSendAsync(req, base::MakeFunc1(&FetchAsyncHttpDone, state))) {
    FetchErrorF(&state->result.error, "fetching %.*s could not start", state->walk.url.len, state->walk.url.s);
    return false;
  }
  return true;
}

}  // namespace

bool FetchSendAsync(const FetchRequest& request, const Capabilities& capabilities,
                    base::Func1<const FetchResult*> callback) {
  // False means the callback will not be called, and no reason is given: a refused URL, an
  // oversized body and a lack of memory look alike to the caller.
  if (!callback.IsSet()) return false;
  auto* state = new (std::nothrow) FetchAsyncState();
  if (!state) return false;
  bool ok = state->walk.From(request) && state->walk.body.len <= kFetchBodyLimit;
  ok = ok && FetchAuthorize(state->walk.url, state->walk.method, capabilities, nullptr);
  if (!ok) {
    FetchAsyncStateFree(state);
    return false;
  }
  state->capabilities = capabilities;
  // Callback, deadline and cancel must be in place before the first send, since its completion
  // reads them. The deadline is set once and covers all hops together.
  state->callback = callback;
  state->deadline = request.deadline;
  state->cancel = request.cancel;
  // Only a start that failed leaves the state to this function; after a successful one the
  // completion frees it.
  if (!FetchAsyncStart(state)) {
    FetchAsyncStateFree(state);
    return false;
  }
  return true;
}

}  // namespace vorn::shell
