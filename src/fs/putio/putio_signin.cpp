// The put.io sign-in over a loopback listener: the record, the tiny HTTP server with its routes
// and pages, and the token exchange. Sockets are handed over by an atomic swap with -1, so the
// worker and a stopping main thread never close one twice. Requests with a wrong or missing
// state never end the flow: a stray request can neither sign in nor cancel a sign-in.
#include "fs/putio/putio_signin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_util.h"
#include "fs/activity.h"
#include "fs/file_system.h"
#include "fs/remote/remote_fetch.h"
#include "fs/web_stores.h"
#include "vorn/base/json.h"
#include "vorn/base/random.h"

namespace putio_signin {
namespace {

const char kStartFailed[] = "Could not start the sign-in server.";
const char kNoConnection[] = "Could not connect.";
// Counts the terminating zero: ReadHead stores at most 8191 bytes of a request.
constexpr int kHeadMax = 8192;

// Atomic because the hook may be set on one thread while the serving thread reads it; it is shared
// by all sign-ins of the process.
std::atomic<PutioAuthWaitHook> gWaitHook{nullptr};

// A missing buffer counts as empty, so the caller needs no null check before testing for a
// message.
bool ErrEmpty(const char* err, int errLen) { return !err || errLen <= 0 || err[0] == 0; }

// Returns a listening socket on the loopback address of the family, or -1, the same value that
// marks an absent listener in PutioAuth.
i64 BindLoop(int family) {
  int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  // Lets the bind succeed while connections of an earlier sign-in on this port are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  bool ok;
  if (family == AF_INET6) {
    // Keeps this socket to IPv6, since IPv4 has a listener of its own on the same port number.
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons((u16)PutioAuthPort());
    ok = bind(fd, (sockaddr*)&a, sizeof a) == 0;
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((u16)PutioAuthPort());
    ok = bind(fd, (sockaddr*)&a, sizeof a) == 0;
  }
  // Connections are served one at a time; up to about 8 more wait in the kernel's queue meanwhile.
  if (!ok || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void CloseListener(std::atomic<i64>* listener) {
  // A second call finds -1 and returns, which lets PutioAuthStop run both at the end of
  // PutioAuthFinish and again in PutioAuthFree.
  i64 fd = listener->exchange(-1);
  if (fd < 0) return;
  // On Linux, shutdown wakes a thread that is polling the listening socket; close alone would
  // leave it waiting for its timeout.
  shutdown((int)fd, SHUT_RDWR);
  close((int)fd);
}

bool SendAll(int fd, base::Str bytes) {
  int at = 0;
  while (at < bytes.len) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a browser that has
    // gone away into an error return instead of a SIGPIPE, which by default ends the process.
    ssize_t n = send(fd, bytes.s + at, (size_t)(bytes.len - at), MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += (int)n;
  }
  return true;
}

void Reply(int fd, int code, base::Str title, base::Str message, base::Str location) {
  TempArenaScope scope;
  const char* reason = code == 302   ? "Found"
                       : code == 400 ? "Bad Request"
                       : code == 403 ? "Forbidden"
                       : code == 404 ? "Not Found"
                                     : "OK";
  base::Str body;
  // A redirect carries no page: body stays empty and the head says Content-Length 0.
  if (code != 302) {
    // Title and message go into the HTML unescaped, so callers pass fixed texts only; the error
    // text from the query goes to the err buffer, not to the page.
    body = base::fmt(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head><body><h1>%s</h1><p>%s</p></body>"
        "</html>",
        title, title, message);
  }
  base::Str head = base::fmt(
      "HTTP/1.1 %d %s\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: %d\r\nConnection: close\r\n", code,
      reason, body.len);
  if (location.len > 0) head = base::fmt("%sLocation: %s\r\n", head, location);
  head = base::fmt("%s\r\n", head);
  if (SendAll(fd, head)) SendAll(fd, body);
}

void NotFound(int fd, int code) { Reply(fd, code, "Not found", "Not found", base::Str()); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "+" as a space, "%" and two hex digits as that byte (temp arena).
base::Str DecodeTemp(base::Str v) {
  // Decoding never lengthens the text, so v.len bytes are enough.
  base::Str out = base::AllocStrTemp(v.len);
  if (!out.s) return base::Str();
  int n = 0;
  for (int i = 0; i < v.len; i++) {
    if (v.s[i] == '+') {
      out.s[n++] = ' ';
    } else if (v.s[i] == '%' && i + 2 < v.len && HexValue(v.s[i + 1]) >= 0 && HexValue(v.s[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, the "/". A "%" without two hex digits after it, as in "%4"
      // or "%zz", falls to the last branch and is kept as it stands.
      out.s[n++] = (char)(HexValue(v.s[i + 1]) * 16 + HexValue(v.s[i + 2]));
      i += 2;
    } else {
      out.s[n++] = v.s[i];
    }
  }
  out.len = n;
  return out;
}

// A missing parameter and an empty one look the same here. The texts live only as long as the temp
// arena scope in Serve.
struct Query {
  base::Str code, state, error;  // decoded, temp arena
};

Query ParseQuery(base::Str q) {
  Query out;
  int start = 0;
  // Runs one step past the end so that the last pair is closed too. For "code=ab&state=x" (15
  // bytes) the "&" at 7 closes "code=ab", and i = 15 closes "state=x".
  for (int i = 0; i <= q.len; i++) {
    if (i < q.len && q.s[i] != '&') continue;
    base::Str pair(q.s + start, i - start);
    start = i + 1;
    int eq = str::IndexOfChar(pair, '=');
    // A pair without "=" is ignored. Names are compared undecoded, and of a repeated name the last
    // value wins.
    if (eq < 0) continue;
    base::Str name(pair.s, eq);
    base::Str value = DecodeTemp(base::Str(pair.s + eq + 1, pair.len - eq - 1));
    if (str::Eq(name, "code")) out.code = value;
    if (str::Eq(name, "state")) out.state = value;
    if (str::Eq(name, "error")) out.error = value;
  }
  return out;
}

// The clock a connection's deadline counts by.
u64 ConnectionNowMs(PutioAuth* auth) {
  return auth->connectionClock ? auth->connectionClock(auth->connectionClockCtx) : GetTickCount64();
}

// Reads the request head within the connection's one deadline; its length, or -1 when the
// head is not complete.
int ReadHead(PutioAuth* auth, int fd, char* buf) {
  // Set once, before the first byte, so arriving data does not extend it.
  u64 deadline = ConnectionNowMs(auth) + kPutioAuthConnectionMs;
  int got = 0;
  while (got < kHeadMax - 1) {
    u64 now = ConnectionNowMs(auth);
    if (now >= deadline || auth->stop.load()) return -1;
    pollfd p{fd, POLLIN, 0};
    int left = (int)(deadline - now);
    // Waits in slices so that a stop is noticed: with 5000 ms left it waits 200, with 50 left it
    // waits 50. A timeout or EINTR goes back to the checks at the top of the loop.
    int r = poll(&p, 1, left < kPutioAuthWaitMs ? left : kPutioAuthWaitMs);
    if (r < 0 && errno != EINTR) return -1;
    if (r <= 0) continue;
    ssize_t n = recv(fd, buf + got, (size_t)(kHeadMax - 1 - got), 0);
    if (n <= 0) break;
    got += (int)n;
    buf[got] = 0;
    // Searches from the start of the buffer, so a blank line split across two reads is still
    // found.
    if (strstr(buf, "\r\n\r\n")) return got;
  }
  // Needed when the peer closes without sending: got is 0 then and nothing has terminated the
  // buffer yet.
  buf[got] = 0;
  return strstr(buf, "\r\n\r\n") ? got : -1;
}

}  // namespace

// Trades the code for the access token with one form POST. The token is written only on success,
// as a heap copy the caller owns, because the parsed reply lives in the temp arena.
bool ExchangeCode(const PutioAuth* auth, base::Str code, base::Str* token, char* err, int errLen) {
  TempArenaScope scope;
  base::StrBuilder form;
  form.Append("grant_type=authorization_code&code=");
  WebAppendEncoded(form, code);
  form.Append("&redirect_uri=");
  // OAuth requires the same redirect address here as in the authorization request, so both take it
  // from PutioAuthRedirectUri.
  WebAppendEncoded(form, PutioAuthRedirectUri());
  form.Append("&client_id=");
  WebAppendEncoded(form, auth->clientId);
  form.Append("&client_secret=");
  WebAppendEncoded(form, auth->clientSecret);
  vorn::HttpHeader h{"Content-Type", "application/x-www-form-urlencoded"};
  vorn::HttpReq req;
  req.url = str::JoinTemp(WebOriginTemp(kWebOriginPutioApi), "/v2/oauth2/access_token", "");
  req.method = "POST";
  req.headers = &h;
  req.headerCount = 1;
  req.body = form.AsStr();
  // The body holds the secret, which must not follow a redirect to another address.
  req.noRedirect = true;
  vorn::HttpRsp rsp;
  base::Str hidden[2] = {code, auth->clientSecret};
  bool sent = ActivityHttpSendHiding("Put.io", req, &rsp, hidden, 2);
  // The form held the secret and the code: no copy of it outlives the request.
  if (form.len > 0) memset(form.els, 0, (size_t)form.len);
  bool ok = false;
  if (!sent) {
    FSSetErr(err, errLen, kNoConnection);
  } else {
    vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), FSRspBody(rsp));
    base::Str access = vorn::JsonString(vorn::JsonGet(root, "access_token"), base::Str());
    // The HTTP status is not consulted; the body decides. Anything but a JSON object counts as no
    // connection, and an object without a token supplies its own error_description.
    if (!root || root->kind != vorn::kJsonObject) {
      FSSetErr(err, errLen, kNoConnection);
    } else if (access.len > 0) {
      *token = base::StrDup(access);
      ok = true;
    } else {
      FSSetErr(err, errLen, vorn::JsonString(vorn::JsonGet(root, "error_description"), base::Str()));
    }
  }
  // Freed last, because FSRspBody handed the parser a view of the body, not a copy.
  vorn::HttpRspFree(&rsp);
  return ok;
}

// Answers one connection; true when the flow ended (result in *ok).
bool Serve(PutioAuth* auth, int fd, base::Str* token, bool* ok, char* err, int errLen) {
  TempArenaScope scope;
  char* buf = (char*)base::AllocStrTemp(kHeadMax).s;
  // An incomplete head gets no reply, and false keeps the flow waiting for the next connection.
  if (!buf || ReadHead(auth, fd, buf) < 0) return false;
  base::Str head(buf, (int)strlen(buf));
  int lineEnd = base::StrFind(head, "\r\n");
  base::Str line(head.s, lineEnd < 0 ? head.len : lineEnd);
  if (!str::StartsWith(line, "GET ")) return false;
  base::Str rest(line.s + 4, line.len - 4);
  // "GET /?code=a&state=b HTTP/1.1" leaves the target "/?code=a&state=b", which is then split at
  // "?".
  int space = str::IndexOfChar(rest, ' ');
  if (space <= 0) return false;
  base::Str target(rest.s, space);
  int q = str::IndexOfChar(target, '?');
  base::Str path = q < 0 ? target : base::Str(target.s, q);
  Query query = ParseQuery(q < 0 ? base::Str() : base::Str(target.s + q + 1, target.len - q - 1));
  // PutioAuthStart fills the state before it opens a listener, so a request without a state is
  // compared with 32 hex digits and does not match.
  bool stateOk = str::Eq(query.state, base::Str(auth->state));
  if (str::Eq(path, "/auth")) {
    if (!stateOk) {
      NotFound(fd, 403);
      return false;
    }
    base::StrBuilder to;
    to.Append(str::JoinTemp(WebOriginTemp(kWebOriginPutioApi), "/v2/oauth2/authenticate?client_id=", ""));
    WebAppendEncoded(to, auth->clientId);
    to.Append("&response_type=code&redirect_uri=");
    WebAppendEncoded(to, PutioAuthRedirectUri());
    to.Append("&state=");
    // Hex digits need no encoding. put.io returns this value with its callback, where the same
    // check is made again.
    to.Append(base::Str(auth->state));
    Reply(fd, 302, base::Str(), base::Str(), to.AsStr());
    return false;
  }
  // Extra browser requests, such as one for "/favicon.ico", end here while the flow goes on.
  if (!str::Eq(path, "/") || !stateOk) {
    NotFound(fd, 404);
    return false;
  }
  // A usable code takes precedence over an error parameter; an empty or overlong code is handled
  // as a refusal.
  if (query.code.len >= 1 && query.code.len <= 2048) {
    *ok = ExchangeCode(auth, query.code, token, err, errLen);
  } else {
    *ok = false;
    if (query.error.len >= 1 && query.error.len <= 200) {
      FSSetErr(err, errLen, str::JoinTemp("Put.io did not allow access: ", query.error, ""));
    } else {
      FSSetErr(err, errLen, "Put.io did not allow access.");
    }
  }
  // Answered only after the exchange, so the page shows the real outcome. A failed exchange ends
  // the flow as well.
  if (*ok) {
    Reply(fd, 200, "Signed in", "You can close this page.", base::Str());
  } else {
    Reply(fd, 400, "Sign-in failed", "Sign-in failed", base::Str());
  }
  return true;
}

}  // namespace putio_signin

PutioAuth* PutioAuthNew() { return new PutioAuth(); }

// Call it before PutioAuthFinish starts: the worker reads both texts without a lock.
void PutioAuthSetApp(PutioAuth* auth, base::Str clientId, base::Str clientSecret) {
  if (!auth) return;
  base::StrFree(auth->clientId);
  base::StrFree(auth->clientSecret);
  auth->clientId = base::StrDup(base::StrTrimAscii(clientId));
  auth->clientSecret = base::StrDup(base::StrTrimAscii(clientSecret));
}

// Reads the environment on each call. The listeners, the opened address and the redirect address
// agree only while the variable stays unchanged.
int PutioAuthPort() {
  const char* env = getenv(kPutioAuthPortEnv);
  if (!env || !*env) return kPutioAuthPort;
  char* end = nullptr;
  errno = 0;
  long port = strtol(env, &end, 10);
  // strtol alone would accept " 80", "+80" and "80x"; the first-digit and end checks reject them,
  // and errno catches overflow. "70000" passes here but fails the range test, giving the default
  // port.
  bool whole = errno == 0 && *end == 0 && env[0] >= '0' && env[0] <= '9';
  return whole && port >= 1 && port <= 65535 ? (int)port : kPutioAuthPort;
}

base::Str PutioAuthRedirectUri() { return base::fmt("http://localhost:%d/", PutioAuthPort()); }

bool PutioAuthStart(PutioAuth* auth, char* err, int errLen) {
  u8 random[16];
  if (!auth || !vorn::shell::SecureRandom(random, sizeof random)) {
    FSSetErr(err, errLen, putio_signin::kStartFailed);
    return false;
  }
  base::HexEncode(random, sizeof random, auth->state);
  auth->state[32] = 0;
  // IPv4 is required because PutioAuthOpenUrlTemp names 127.0.0.1.
  i64 v4 = putio_signin::BindLoop(AF_INET);
  if (v4 < 0) {
    FSSetErr(err, errLen, putio_signin::kStartFailed);
    return false;
  }
  auth->listener4.store(v4);
  // IPv6 is optional: a failed bind stores -1, which PutioAuthFinish skips. Where it works, it
  // catches browsers that resolve "localhost" to ::1.
  auth->listener6.store(putio_signin::BindLoop(AF_INET6));
  return true;
}

base::Str PutioAuthOpenUrlTemp(const PutioAuth* auth) {
  if (!auth || auth->state[0] == 0) return base::Str();
  return base::fmt("http://127.0.0.1:%d/auth?state=%s", PutioAuthPort(), base::Str(auth->state));
}

bool PutioAuthFinish(PutioAuth* auth, base::Str* token, char* err, int errLen) {
  *token = base::Str();
  // A record serves one sign-in: PutioAuthFinish ends by setting stop, so a second call returns
  // false here.
  if (auth->stop.load()) return false;
  bool ended = false, ok = false;
  int waits = 0;
  while (!ended && !auth->stop.load()) {
    std::atomic<i64>* listeners[2] = {&auth->listener4, &auth->listener6};
    std::atomic<i64>* polled[2];
    pollfd p[2];
    int n = 0;
    for (std::atomic<i64>* l : listeners) {
      i64 fd = l->load();
      if (fd < 0) continue;
      // Remembers which listener each poll entry belongs to, since a skipped one shifts the
      // indexes: without IPv4, entry 0 is IPv6.
      polled[n] = l;
      p[n++] = pollfd{(int)fd, POLLIN, 0};
    }
    if (n == 0) break;
    // Loaded once, so the null test and the call use the same pointer.
    PutioAuthWaitHook hook = putio_signin::gWaitHook.load();
    if (hook) hook(auth, waits);
    waits++;
    int r = poll(p, (nfds_t)n, kPutioAuthWaitMs);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      // A stop is not an error, so it leaves no message.
      if (!auth->stop.load()) FSSetErr(err, errLen, putio_signin::kNoConnection);
      break;
    }
    for (int i = 0; i < n && !ended; i++) {
      if (!(p[i].revents & (POLLIN | POLLERR | POLLHUP))) continue;
      if (auth->stop.load()) break;
      // The listener may have been closed (and its number reused) since the wait began.
      if (polled[i]->load() != p[i].fd) continue;
      int conn = accept4(p[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      // The client may have gone before the accept; the other listener still gets its turn.
      if (conn < 0) continue;
      ended = putio_signin::Serve(auth, conn, token, &ok, err, errLen);
      shutdown(conn, SHUT_RDWR);
      close(conn);
    }
  }
  if (!ended && !auth->stop.load() && putio_signin::ErrEmpty(err, errLen)) {
    // Both listeners are gone without a stop: nothing can reach the flow any more.
    FSSetErr(err, errLen, putio_signin::kNoConnection);
  }
  PutioAuthStop(auth);
  if (!ok && token->s) {
    base::StrFree(*token);
    *token = base::Str();
  }
  return ended && ok;
}

void PutioAuthStop(PutioAuth* auth) {
  if (!auth) return;
  // Set before the listeners close, so a worker that finds them gone also sees the stop and
  // reports no connection error.
  auth->stop.store(1);
  putio_signin::CloseListener(&auth->listener4);
  putio_signin::CloseListener(&auth->listener6);
}

// Deletes the record without waiting for a worker, so PutioAuthFinish must have returned by then.
void PutioAuthFree(PutioAuth* auth) {
  if (!auth) return;
  PutioAuthStop(auth);
  base::StrFree(auth->clientId);
  if (auth->clientSecret.len > 0) memset(auth->clientSecret.s, 0, (size_t)auth->clientSecret.len);
  base::StrFree(auth->clientSecret);
  delete auth;
}

void PutioAuthSetWaitHook(PutioAuthWaitHook hook) { putio_signin::gWaitHook.store(hook); }
