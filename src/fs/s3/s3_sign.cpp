// Signature Version 4 for S3 and the one object request builder every object operation uses.
// The signer works in the temp arena and fixed buffers; the authorization value is bounded by
// its 768-byte array, so an oversized key fails before anything is sent. Secrets and signatures
// stay in this file's buffers: nothing here logs them or puts them into an error text.
#include <time.h>

#include <atomic>
#include <cstring>

#include "base/temp_arena_scope.h"
#include "fs/activity.h"
#include "fs/fs_stores.h"
#include "fs/s3/s3_client.h"
#include "vorn/base/fmt.h"
#include "vorn/base/sha256.h"

namespace {

constexpr const char kEmptySha256[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char kUnsignedPayload[] = "UNSIGNED-PAYLOAD";

std::atomic<i64> gPinnedSignTime{0};

bool Unreserved(u8 ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' ||
         ch == '_' || ch == '~';
}

void HexOf(const u8* bytes, int n, char* out) {
  base::HexEncode(bytes, n, out);
  out[2 * n] = 0;
}

// Writes 16 characters and the terminator, such as 20240102T030405Z, so out needs 17 bytes.
// gmtime_r keeps it in UTC whatever the local zone, and SignReq takes its first eight characters
// as the date.
void AmzDateOf(i64 unixSeconds, char* out) {
  time_t t = (time_t)unixSeconds;
  struct tm utc {};
  gmtime_r(&t, &utc);
  strftime(out, 17, "%Y%m%dT%H%M%SZ", &utc);
}

// Picks the value of x-amz-content-sha256: the fixed marker for a streamed body, whose bytes are
// not at hand when signing, the ready-made digest for no body, otherwise the body's hash as 64 hex
// digits. The marker is tested first, so a body given along with it goes unhashed.
void PayloadHash(const S3SignInput& in, char* out) {
  if (in.unsignedPayload) {
    base::StrCopyZ(out, 65, kUnsignedPayload);
  } else if (in.body.len <= 0) {
    base::StrCopyZ(out, 65, kEmptySha256);
  } else {
    u8 digest[32];
    vorn::shell::Sha256(in.body, digest);
    HexOf(digest, 32, out);
  }
}

// Builds the text the server has to rebuild byte for byte from the request it receives. Path and
// query go in as given, so the caller must hand them over already percent-encoded, and the query
// in sorted order. The header lines have to match signedHeaders in names and order.
base::Str CanonicalRequestTemp(const S3SignInput& in, const S3Auth* auth, base::Str signedHeaders) {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  b.Append(in.method);
  b.AppendChar('\n');
  b.Append(in.path);
  b.AppendChar('\n');
  b.Append(in.query);
  b.Append("\nhost:");
  b.Append(in.host);
  b.Append("\nx-amz-content-sha256:");
  b.Append(auth->contentSha256);
  if (in.copySource.len > 0) {
    b.Append("\nx-amz-copy-source:");
    b.Append(in.copySource);
  }
  b.Append("\nx-amz-date:");
  b.Append(auth->amzDate);
  b.Append("\n\n");
  b.Append(signedHeaders);
  b.AppendChar('\n');
  b.Append(auth->contentSha256);
  return b.AsStr();
}

// key = HMAC(HMAC(HMAC(HMAC("AWS4" + secret, date), region), "s3"), "aws4_request")
void SigningKey(base::Str secret, base::Str date, base::Str region, u8* key) {
  // Each round's output in key becomes the next round's HMAC key, so the order of the four calls
  // is fixed. The caller's key must have room for 32 bytes.
  base::Str first = str::JoinTemp("AWS4", secret, "");
  vorn::shell::HmacSha256(first, date, key);
  // The "AWS4" + secret copy held the secret; it does not outlive this call.
  memset(first.s, 0, size_t(first.len));
  vorn::shell::HmacSha256(base::Str((const char*)key, 32), region, key);
  vorn::shell::HmacSha256(base::Str((const char*)key, 32), "s3", key);
  vorn::shell::HmacSha256(base::Str((const char*)key, 32), "aws4_request", key);
}

}  // namespace

i64 S3SignTimeNow() {
  i64 pinned = gPinnedSignTime.load();
  return pinned != 0 ? pinned : (i64)time(nullptr);
}

void S3SetSignTimeForTest(i64 unixSeconds) { gPinnedSignTime.store(unixSeconds); }

namespace {
std::atomic<double (*)(void*)> gRequestClock{nullptr};
std::atomic<void*> gRequestClockData{nullptr};
}  // namespace

void S3SetRequestClockForTest(double (*clock)(void* data), void* data) {
  // The data goes in before the function, and S3SendSigned loads them the other way round, so a
  // request that sees the new clock does not pair it with the data from before this call.
  gRequestClockData.store(data);
  gRequestClock.store(clock);
}

void AppendEnc(base::StrBuilder& b, base::Str text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < text.len; i++) {
    // Without the cast a byte above 127 could be negative and index outside kHex; as u8, 0xC3
    // gives %C3 and a space gives %20.
    u8 ch = (u8)text.s[i];
    if (Unreserved(ch)) {
      b.AppendChar(char(ch));
      continue;
    }
    b.AppendChar('%');
    b.AppendChar(kHex[ch >> 4]);
    b.AppendChar(kHex[ch & 15]);
  }
}

void AppendEncKey(base::StrBuilder& b, base::Str key) {
  int start = 0;
  // Runs one step past the end so that the last segment is written too. Slashes stay as they are:
  // "a b/c" becomes "a%20b/c", and "a//b" keeps its empty segment.
  for (int i = 0; i <= key.len; i++) {
    if (i < key.len && key.s[i] != '/') continue;
    AppendEnc(b, base::Str(key.s + start, i - start));
    if (i < key.len) b.AppendChar('/');
    start = i + 1;
  }
}

base::Str ObjectPathDup(const S3Conn* c, base::Str key) {
  base::StrBuilder b;
  b.Append(c->basePath);
  if (b.len == 0 || b.LastChar() != '/') b.AppendChar('/');
  AppendEncKey(b, key);
  return FSDupOf(b);
}

bool SignReq(const S3SignInput& in, S3Auth* out) {
  *out = S3Auth{};
  if (in.host.len <= 0 || in.access.len <= 0 || in.secret.len <= 0 || in.region.len <= 0) return false;
  TempArenaScope scope;
  AmzDateOf(S3SignTimeNow(), out->amzDate);
  base::Str date(out->amzDate, 8);
  PayloadHash(in, out->contentSha256);
  // The names stand in alphabetical order, as the signature scheme demands. A new signed header
  // has to be added here, in CanonicalRequestTemp and in the array S3SendSigned sends, or the
  // server computes another signature.
  base::Str signedHeaders = in.copySource.len > 0 ? base::Str("host;x-amz-content-sha256;x-amz-copy-source;x-amz-date")
                                                  : base::Str("host;x-amz-content-sha256;x-amz-date");
  base::Str scopeText = str::Join(base::GetTempArena(), date, "/", in.region, "/s3/aws4_request", "");
  base::Str canonical = CanonicalRequestTemp(in, out, signedHeaders);
  base::Str toSign = str::Join(base::GetTempArena(), "AWS4-HMAC-SHA256\n", out->amzDate, "\n", scopeText, "\n");
  toSign = str::JoinTemp(toSign, Sha256HexTemp(canonical), "");
  u8 key[32];
  SigningKey(in.secret, date, in.region, key);
  u8 mac[32];
  vorn::shell::HmacSha256(base::Str((const char*)key, 32), toSign, mac);
  memset(key, 0, sizeof key);
  char signature[65];
  HexOf(mac, 32, signature);
  base::Str value =
      str::Join(base::GetTempArena(), "AWS4-HMAC-SHA256 Credential=", in.access, "/", scopeText, ", SignedHeaders=");
  value = str::Join(base::GetTempArena(), value, signedHeaders, ", Signature=", signature, "");
  // 767 characters and the terminator just fill the array. A refusal also clears the date and the
  // payload hash, so the caller is not left with half a result.
  if (value.len < 1 || value.len > 767) {
    *out = S3Auth{};
    return false;
  }
  memcpy(out->authorization, value.s, size_t(value.len));
  out->authorization[value.len] = 0;
  return true;
}

S3SignInput S3SignInputOf(const S3Conn* c, base::Str method, base::Str path) {
  S3SignInput in;
  in.method = method;
  in.host = c->host;
  in.path = path;
  in.access = c->access;
  in.secret = c->secret;
  in.region = c->region;
  return in;
}

bool S3SendSigned(const S3Conn* c, const S3SignInput& in, base::Str range, FSBodySource* stream, vorn::HttpRsp* rsp) {
  S3Auth auth;
  if (!SignReq(in, &auth)) return false;
  TempArenaScope scope;
  // Three fixed headers and two optional ones fill the array; a further header needs a larger one.
  // Range is sent but stays out of the signed names, so SignReq need not know it.
  vorn::HttpHeader headers[5] = {{"x-amz-date", auth.amzDate},
                                 {"x-amz-content-sha256", auth.contentSha256},
                                 {"Authorization", auth.authorization}};
  int count = 3;
  if (in.copySource.len > 0) headers[count++] = {"x-amz-copy-source", in.copySource};
  if (range.len > 0) headers[count++] = {"Range", range};
  vorn::HttpReq req;
  req.url = str::Join(base::GetTempArena(), c->tls ? "https://" : "http://", c->host, in.path,
                      in.query.len > 0 ? "?" : "", in.query);
  req.method = in.method;
  req.headers = headers;
  req.headerCount = count;
  req.body = in.body;
  // The signature covers host and path, so it would not fit the address a redirect leads to.
  req.noRedirect = true;
  req.clock = gRequestClock.load();
  req.clockData = gRequestClockData.load();
  // A stream needs in.unsignedPayload set, as HttpObject does; otherwise the signed hash would be
  // that of in.body and not of the bytes sent. Its length is head, size and tail together: 100,
  // 5000 and 20 give 5120.
  if (stream) {
    req.bodyReader = FSBodyRead;
    req.bodyReaderData = stream;
    req.bodyLength = i64(stream->head.len) + i64(stream->size) + i64(stream->tail.len);
  }
  // What the ring and the log keep of a reply never shows the keys or this request's signature.
  base::Str value(auth.authorization);
  int at = base::StrFind(value, "Signature=");
  base::Str hidden[3] = {c->access, c->secret,
                         at >= 0 ? base::Str(value.s + at + 10, value.len - at - 10) : base::Str()};
  bool sent = ActivityHttpSendHiding("S3", req, rsp, hidden, 3);
  memset(auth.authorization, 0, sizeof auth.authorization);
  return sent;
}

bool HttpObject(S3Conn* c, base::Str method, base::Str key, base::Str copySource, vorn::HttpRsp* rsp, base::Str range,
                base::Str body, FSBodySource* stream) {
  vorn::HttpRspFree(rsp);
  base::Str path = ObjectPathDup(c, key);
  S3SignInput in = S3SignInputOf(c, method, path);
  in.copySource = copySource;
  in.body = body;
  in.unsignedPayload = stream != nullptr;
  bool sent = S3SendSigned(c, in, range, stream, rsp);
  base::StrFree(path);
  return sent;
}

base::Str S3ReplyTextDup(const S3Conn* c, base::Str body, base::Str name) {
  base::Str text = XmlTextDup(body, name);
  base::Str keys[2] = {c->access, c->secret};
  // A server can quote the access key in its error text, so both keys are hidden before the text
  // reaches a caller.
  ActivityHideTexts(text, keys, 2);
  return text;
}

bool FetchRange(void* fetch, base::Str range, vorn::HttpRsp* rsp) {
  auto* f = (S3Fetch*)fetch;
  return HttpObject(&f->conn, "GET", f->key, base::Str(), rsp, range, base::Str(), nullptr);
}

void FreeFetch(void* fetch) {
  auto* f = (S3Fetch*)fetch;
  if (!f) return;
  ConnFree(&f->conn);
  base::StrFree(f->key);
  delete f;
}
