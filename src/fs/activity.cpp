// The ring of the 64 newest remote requests, the text log of finished ones and the failure lines
// of the application log. gActivityMutex guards all of it for each call's whole work; sending
// happens outside it, and readers get copies. Every text that came from a store (names, paths,
// results, bodies) is cleaned of control bytes before it reaches a log line.
#include "fs/activity.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/time_util.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"

namespace {

std::atomic<ActivityClockFn> gActivityClock{nullptr};

u64 ActivityNowMs() {
  ActivityClockFn now = gActivityClock.load();
  return now ? now() : GetTickCount64();
}

struct ActivitySlot {
  int id;  // 0: free
  base::Str name;
  base::Str what;
  base::Str result;
  u64 start;
  u64 duration;
  bool done;
  bool failed;
};

base::Mutex gActivityMutex;
ActivitySlot gActivity[kActivitySlots];
int gActivityNextId = 1;
u64 gActivityGeneration = 0;
base::StrBuilder gActivityLog;

constexpr int kBodyLogBytes = 500;
constexpr int kBodyResultBytes = 160;

// A temp copy with every control byte (below 0x20, and DEL) as '?'.
base::Str CleanTemp(base::Str s) {
  base::Str out = base::StrDupTemp(s);
  for (int i = 0; i < out.len; i++) {
    unsigned char c = (unsigned char)out.s[i];
    if (c < 0x20 || c == 0x7f) out.s[i] = '?';
  }
  return out;
}

// The start of a body for a log line: tabs and line breaks as spaces, other control bytes '?'.
base::Str BodyPreviewTemp(base::Str body, int max) {
  base::Str out = base::StrDupTemp(base::Str(body.s, std::min(body.len, max)));
  for (int i = 0; i < out.len; i++) {
    char c = out.s[i];
    if (c == '\t' || c == '\n' || c == '\r') out.s[i] = ' ';
    else if ((unsigned char)c < 0x20 || c == 0x7f) out.s[i] = '?';
  }
  return out;
}

base::Str UpToQueryTemp(base::Str s) {
  int q = 0;
  while (q < s.len && s.s[q] != '?') q++;
  return CleanTemp(base::Str(s.s, q));
}

void FreeSlot(ActivitySlot* s) {
  base::StrFree(s->name);
  base::StrFree(s->what);
  base::StrFree(s->result);
  *s = ActivitySlot{};
}

// A free slot, else the oldest finished one, else the oldest one (a running entry may go when 64
// requests run at once; its later end then finds nothing).
ActivitySlot* PickSlotLocked() {
  ActivitySlot* oldestDone = nullptr;
  ActivitySlot* oldest = nullptr;
  for (ActivitySlot& s : gActivity) {
    if (s.id == 0) return &s;
    if (s.done && (!oldestDone || s.id < oldestDone->id)) oldestDone = &s;
    if (!oldest || s.id < oldest->id) oldest = &s;
  }
  return oldestDone ? oldestDone : oldest;
}

ActivitySlot* FindLocked(int id) {
  for (ActivitySlot& s : gActivity) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

// Drops the older half of the text log, whole lines only.
void TrimLogLocked() {
  if (gActivityLog.len <= kActivityLogMax) return;
  int cut = gActivityLog.len / 2;
  while (cut < gActivityLog.len && gActivityLog.els[cut] != '\n') cut++;
  gActivityLog.RemoveAt(0, std::min(cut + 1, gActivityLog.len));
}

void AppendLogLineLocked(const ActivitySlot& s) {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  base::Str line = base::fmt("%02d:%02d:%02d %s %s -> %s%s %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                             CleanTemp(s.name), CleanTemp(s.what), base::Str(s.failed ? "FAILED " : ""),
                             CleanTemp(s.result), ActivityDurationTemp(s.duration));
  gActivityLog.Append(line);
  TrimLogLocked();
}

// "GET /path?query" with the path percent-decoded: the URL from the first '/' after "://".
base::Str WhatTemp(const vorn::HttpReq& req) {
  base::Str method = req.method.len > 0 ? req.method : base::Str("GET");
  int from = base::StrFind(req.url, "://");
  int at = from < 0 ? req.url.len : from + 3;
  while (at < req.url.len && req.url.s[at] != '/') at++;
  base::Str path(req.url.s + at, req.url.len - at);
  base::Str decoded = base::AllocStrTemp(path.len);
  if (decoded.s) decoded.len = base::PercentDecode(path, decoded.s);
  return base::fmt("%s %s", method, decoded);
}

// A temp copy of body with every occurrence of the hidden texts written over with '*', so that
// a reply that echoes a credential does not carry it into the ring or the log.
base::Str HiddenTemp(base::Str body, const base::Str* hidden, int hiddenCount) {
  if (hiddenCount <= 0 || body.len <= 0) return body;
  base::Str out = base::StrDupTemp(body);
  if (!out.s) return base::Str();
  ActivityHideTexts(out, hidden, hiddenCount);
  return out;
}

base::Str ResultTemp(bool sent, const vorn::HttpRsp* rsp, base::Str body) {
  if (!sent) {
    if (rsp && rsp->error.len > 0) return base::fmt("not sent: %s", rsp->error);
    return base::Str("not sent");
  }
  if (body.len > 0) return base::fmt("%d %s", rsp->status, BodyPreviewTemp(body, kBodyResultBytes));
  return base::fmt("%d", rsp->status);
}

void LogFailedSend(base::Str name, const vorn::HttpReq& req, const vorn::HttpRsp* rsp, bool sent, u64 ms,
                   base::Str body) {
  vorn::HttpRsp none;
  if (!rsp) rsp = &none;
  base::Str method = req.method.len > 0 ? req.method : base::Str("GET");
  base::log(
      base::fmt("%s %s %s failed after %dms: sent: %d, status: %d, error: %s, content-type: %s, body (%d "
                "bytes): %s\n",
                CleanTemp(name), CleanTemp(method), UpToQueryTemp(req.url), (int)ms, (int)sent, rsp->status,
                CleanTemp(rsp->error), CleanTemp(rsp->mediaType), body.len, BodyPreviewTemp(body, kBodyLogBytes)));
}

}  // namespace

void ActivityHideTexts(base::Str text, const base::Str* hidden, int hiddenCount) {
  for (int h = 0; h < hiddenCount; h++) {
    base::Str secret = hidden[h];
    if (secret.len <= 0) continue;
    for (int at = 0; at + secret.len <= text.len;) {
      if (memcmp(text.s + at, secret.s, (size_t)secret.len) != 0) {
        at++;
        continue;
      }
      memset(text.s + at, '*', (size_t)secret.len);
      at += secret.len;
    }
  }
}

void ActivitySetClock(ActivityClockFn now) { gActivityClock.store(now); }

base::Str ActivityDurationTemp(u64 ms) {
  if (ms < 1000) return base::fmt("%dms", (int)ms);
  return base::fmt("%d.%ds", (int)(ms / 1000), (int)(ms % 1000 / 100));
}

int ActivityBegin(base::Str name, base::Str what) {
  gActivityMutex.Lock();
  int id = gActivityNextId++;
  ActivitySlot* s = PickSlotLocked();
  FreeSlot(s);
  s->id = id;
  s->name = base::StrDup(name);
  s->what = base::StrDup(what);
  s->start = ActivityNowMs();
  gActivityGeneration++;
  gActivityMutex.Unlock();
  return id;
}

void ActivityEnd(int id, bool ok, base::Str result) {
  if (id <= 0) return;
  base::Str failure;
  gActivityMutex.Lock();
  ActivitySlot* s = FindLocked(id);
  if (s && !s->done) {
    s->done = true;
    s->failed = !ok;
    s->duration = ActivityNowMs() - s->start;
    base::StrFree(s->result);
    s->result = base::StrDup(result);
    AppendLogLineLocked(*s);
    if (!ok) {
      failure = base::fmt("activity failed: %s %s -> %s %dms\n", CleanTemp(s->name), UpToQueryTemp(s->what),
                          CleanTemp(s->result), (int)s->duration);
    }
    gActivityGeneration++;
  }
  gActivityMutex.Unlock();
  if (failure.len > 0) base::log(failure);
}

bool ActivityHttpSend(base::Str name, const vorn::HttpReq& req, vorn::HttpRsp* rsp) {
  return ActivityHttpSendHiding(name, req, rsp, nullptr, 0);
}

bool ActivityHttpSendHiding(base::Str name, const vorn::HttpReq& req, vorn::HttpRsp* rsp, const base::Str* hidden,
                            int hiddenCount) {
  int id = ActivityBegin(name, WhatTemp(req));
  u64 t0 = GetTickCount64();
  bool sent = vorn::HttpSend(req, rsp);
  u64 ms = GetTickCount64() - t0;
  bool ok = sent && rsp->status >= 200 && rsp->status <= 399;
  base::Str body;
  if (!ok && rsp) body = HiddenTemp(base::Str((const char*)rsp->body.els, rsp->body.len), hidden, hiddenCount);
  if (!ok) LogFailedSend(name, req, rsp, sent, ms, body);
  ActivityEnd(id, ok, ok ? base::fmt("%d", rsp->status) : ResultTemp(sent, rsp, body));
  return sent;
}

void ActivityClear() {
  gActivityMutex.Lock();
  gActivityLog.Reset(base::Str());
  for (ActivitySlot& s : gActivity) {
    if (s.id != 0 && s.done) FreeSlot(&s);
  }
  gActivityGeneration++;
  gActivityMutex.Unlock();
}

u64 ActivityGeneration() {
  gActivityMutex.Lock();
  u64 g = gActivityGeneration;
  gActivityMutex.Unlock();
  return g;
}

bool ActivityHasRecent() {
  gActivityMutex.Lock();
  bool any = false;
  for (const ActivitySlot& s : gActivity) any = any || s.id != 0;
  gActivityMutex.Unlock();
  return any;
}

int ActivityLogLen() {
  gActivityMutex.Lock();
  int n = gActivityLog.len;
  gActivityMutex.Unlock();
  return n;
}

base::Str ActivityLogTemp() {
  gActivityMutex.Lock();
  base::Str copy = base::StrDupTemp(gActivityLog.AsStr());
  gActivityMutex.Unlock();
  return copy;
}

int ActivityRecent(ActivityItem* out, int max) {
  if (!out || max <= 0) return 0;
  gActivityMutex.Lock();
  const ActivitySlot* used[kActivitySlots];
  int n = 0;
  for (const ActivitySlot& s : gActivity) {
    if (s.id != 0) used[n++] = &s;
  }
  std::sort(used, used + n, [](const ActivitySlot* a, const ActivitySlot* b) { return a->id > b->id; });
  u64 now = ActivityNowMs();
  int count = std::min(n, max);
  for (int i = 0; i < count; i++) {
    const ActivitySlot& s = *used[i];
    out[i] = ActivityItem{s.id,
                          base::StrDupTemp(s.name),
                          base::StrDupTemp(s.what),
                          base::StrDupTemp(s.result),
                          s.done ? s.duration : now - s.start,
                          s.done,
                          s.failed};
  }
  gActivityMutex.Unlock();
  return count;
}
