// The pieces the online-store back ends share: the ranged reader (4 MiB range requests with
// retries, every answer checked against the range asked for so a server's wrong range can never
// shift the bytes of a download), the upload body source that streams a reader between a head and
// a tail and insists on exactly the promised size, and ISO 8601 times as file times.
#include <cstdlib>
#include <cstring>

#include "base/threads.h"
#include "fs/remote/remote_fetch.h"
#include "vorn/base/fmt.h"

namespace {

const char kRangeNoConnection[] = "Could not connect.";
const char kRangeNoDownload[] = "Could not download the file.";
constexpr int kFetchAttempts = 3;
constexpr int kRetryWaitMs = 500;  // before the second attempt; twice that before the third

bool Retryable(bool sent, int status) { return !sent || status > 499 || status == 429; }

// The digits at *p as a number; false when there are none.
bool ReadRangeNumber(const char** p, const char* end, u64* out) {
  const char* q = *p;
  u64 v = 0;
  while (q < end && *q >= '0' && *q <= '9') v = v * 10 + u64(*q++ - '0');
  if (q == *p) return false;
  *p = q;
  *out = v;
  return true;
}

// "bytes a-b/total" (total may be "*"): the first number and, when given, the total.
bool ParseContentRange(base::Str value, u64* first, bool* hasTotal, u64* total) {
  if (!base::StrStartsWith(value, "bytes ")) return false;
  const char* p = value.s + 6;
  const char* end = value.s + value.len;
  if (!ReadRangeNumber(&p, end, first)) return false;
  while (p < end && *p != '/') p++;
  *hasTotal = p < end && (p++, ReadRangeNumber(&p, end, total));
  return true;
}

// Step 5: the answer matches the range asked for; advances and decides whether the object ended.
bool AcceptRange(RangedReader* r) {
  int status = r->rsp.status;
  u64 got = (u64)r->rsp.body.len;
  if (status == 200 && r->next == 0) {
    r->next = got;
    r->end.store(true);
    return true;
  }
  if (status != 206) return false;
  u64 first = 0, total = 0;
  bool hasTotal = false;
  base::Str range = vorn::HttpRspHeader(r->rsp, "Content-Range");
  if (!ParseContentRange(range, &first, &hasTotal, &total) || first != r->next) return false;
  r->next += got;
  bool ended = got == 0 || (hasTotal ? r->next >= total : got < kRangedReaderRange);
  if (ended) r->end.store(true);
  return true;
}

}  // namespace

// --- Ranged reader ---

RangedReader* NewRangedReader(RangedFetchFn fetch, void* context, RangedFreeFn freeContext) {
  auto* r = new RangedReader();
  r->fetch = fetch;
  r->context = context;
  r->freeContext = freeContext;
  return r;
}

RangedReader::~RangedReader() {
  vorn::HttpRspFree(&rsp);
  if (freeContext) freeContext(context);
}

bool RangedReader::Fetch(char* err, int errLen) {
  base::Str range =
      base::fmt("bytes=%llu-%llu", (unsigned long long)next, (unsigned long long)(next + kRangedReaderRange - 1));
  bool sent = false;
  for (int attempt = 0; attempt < kFetchAttempts; attempt++) {
    if (attempt > 0) (retryWait ? retryWait : SleepInMs)(kRetryWaitMs * attempt);
    vorn::HttpRspFree(&rsp);
    sent = fetch(context, range, &rsp);
    if (!Retryable(sent, rsp.status)) break;
  }
  readPos = 0;
  if (!sent) {
    FSSetExchangeErr(err, errLen, rsp);
    return false;
  }
  if (rsp.status == 416) {
    rsp.body.Clear();
    end.store(true);
    return true;
  }
  if (AcceptRange(this)) return true;
  rsp.body.Clear();
  FSSetErr(err, errLen, kRangeNoDownload);
  return false;
}

int RangedReader::Read(void* dst, int len, char* err, int errLen) {
  if (len <= 0) return 0;
  while (readPos >= rsp.body.len) {
    if (end.load()) return 0;
    if (!Fetch(err, errLen)) return -1;
  }
  int n = rsp.body.len - readPos < len ? rsp.body.len - readPos : len;
  std::memcpy(dst, rsp.body.els + readPos, (size_t)n);
  readPos += n;
  return n;
}

// --- Upload body source ---

namespace {

int CopyFrom(base::Str from, u64 offset, char* dst, int len) {
  u64 left = (u64)from.len - offset;
  int n = left < (u64)len ? (int)left : len;
  std::memcpy(dst, from.s + offset, (size_t)n);
  return n;
}

int FailBody(FSBodySource* b, base::Str msg) {
  FSSetErr(b->err, b->errLen, msg);
  return -1;
}

// Step 2: bytes of the reader, never more than promised, then a check that it has ended.
int ReadPromised(FSBodySource* b, char* dst, int len) {
  u64 left = b->size - (b->produced - (u64)b->head.len);
  int ask = left < (u64)len ? (int)left : len;
  int got = b->source->Read(dst, ask, b->err, b->errLen);
  if (got < 0) return -1;
  if (got == 0) return FailBody(b, "The source ended before it gave what it promised.");
  if ((u64)got == left && !FSReaderAtEnd(b->source, b->err, b->errLen)) return -1;
  if (b->progress && b->progress->fn && !b->progress->fn((u64)got, b->progress->context)) {
    return FailBody(b, "Cancelled.");
  }
  return got;
}

}  // namespace

int FSBodyRead(void* source, char* dst, int len) {
  auto* b = (FSBodySource*)source;
  if (!b || len <= 0) return 0;
  u64 head = (u64)b->head.len;
  u64 p = b->produced;
  int n = 0;
  if (p < head) n = CopyFrom(b->head, p, dst, len);
  else if (p < head + b->size) n = ReadPromised(b, dst, len);
  else if (p < head + b->size + (u64)b->tail.len) n = CopyFrom(b->tail, p - head - b->size, dst, len);
  if (n > 0) b->produced += (u64)n;
  return n;
}

base::Str FSRspBody(const vorn::HttpRsp& rsp) {
  if (rsp.body.len <= 0) return base::Str();
  return base::Str((const char*)rsp.body.els, rsp.body.len);
}

void FSSetExchangeErr(char* err, int errLen, const vorn::HttpRsp& rsp) {
  // The client fills the head of an answer it stopped collecting for its size.
  if (rsp.timedOut) FSSetErr(err, errLen, "The server was too slow to answer.");
  else if (rsp.status > 0) FSSetErr(err, errLen, "The server's answer was too large to read.");
  else FSSetErr(err, errLen, kRangeNoConnection);
}

base::Str FSReplyFallback(const vorn::HttpRsp& rsp, base::Str fallback) {
  if (rsp.status >= 300 && rsp.status <= 399)
    return base::Str("The server sent the request to another address; redirects are not followed.");
  return fallback;
}

base::Str FSDupOf(const base::StrBuilder& b) { return b.len > 0 ? base::StrDup(b.AsStr()) : base::Str(); }

// --- Times ---

i64 DaysFromCivil(int year, int month, int day) {
  i64 y = month <= 2 ? (i64)year - 1 : (i64)year;
  i64 era = (y >= 0 ? y : y - 399) / 400;
  i64 yoe = y - era * 400;
  i64 mp = month > 2 ? month - 3 : month + 9;
  i64 doy = (153 * mp + 2) / 5 + day - 1;
  i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

namespace {

// The number of `count` digits at s + at; -1 when one is not a digit.
int IsoDigits(base::Str s, int at, int count) {
  int v = 0;
  for (int i = at; i < at + count; i++) {
    if (s.s[i] < '0' || s.s[i] > '9') return -1;
    v = v * 10 + (s.s[i] - '0');
  }
  return v;
}

}  // namespace

u64 FSIsoToFileTime(base::Str text) {
  if (text.len < 19) return 0;
  const char* t = text.s;
  if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return 0;
  int year = IsoDigits(text, 0, 4), month = IsoDigits(text, 5, 2), day = IsoDigits(text, 8, 2);
  int hour = IsoDigits(text, 11, 2), minute = IsoDigits(text, 14, 2), second = IsoDigits(text, 17, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return 0;
  i64 secs = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  if (secs < 0) return 0;
  return (u64)secs * kFileTimeTicksPerSecond + kFileTimeUnixEpoch;
}

bool RemoteNameOk(base::Str name) { return LocalNameOk(name); }
