// The S3 object-metadata cache of the preview: the response headers of a HEAD of each object
// asked about, fetched once per object and stamp on a short-lived thread of its own and kept for
// the process (512 finished entries at most; an entry is never dropped while its fetch runs).
// The list and every entry's fields are touched only under one mutex; the request runs without it.
//
//   S3ObjectMetaTemp(path, stamp) ── new or restamped: S3MetaThread ── HEAD ── lines ── done
//   S3MetaForget(root) ── entries at or below root: stale stamp ── fetched again when asked

#include "base/str_util.h"
#include "fs/s3/fs_s3.h"
#include "fs/s3/s3_client.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/vec.h"

namespace {

constexpr u64 kStaleStamp = ~0ull;

struct S3MetaEntry {
  base::Str path;  // heap
  u64 stamp;
  int state;       // kS3MetaFetching, kS3MetaDone, kS3MetaFailed
  base::Str text;  // heap, when done
  bool orphan;     // the list was released while the fetch ran: the thread frees the entry
};

// Never destroyed: a fetch thread may still lock it while the process exits.
base::Mutex& gS3MetaMutex = *new base::Mutex();

struct S3MetaList {
  base::Vec<S3MetaEntry*> entries;  // oldest first
  ~S3MetaList() {
    gS3MetaMutex.Lock();
    for (S3MetaEntry* e : entries) {
      if (e->state == kS3MetaFetching) {
        e->orphan = true;
        continue;
      }
      base::StrFree(e->path);
      base::StrFree(e->text);
      delete e;
    }
    entries.Free();
    gS3MetaMutex.Unlock();
  }
};

S3MetaList gS3Metas;

const char* const kLeftOut[] = {"Date",   "Server",           "Connection", "Keep-Alive", "Content-Length",
                                "CF-RAY", "x-amz-request-id", "x-amz-id-2", "Vary",       "Accept-Ranges"};

bool LeftOut(base::Str name) {
  for (const char* h : kLeftOut) {
    if (base::StrEqI(name, h)) return true;
  }
  return false;
}

// "Name: value\n" for every header with a name and a value that is not left out, in the order
// and spelling the server used (temp arena).
base::Str MetaLinesTemp(base::Str headers) {
  base::StrBuilder out;
  out.arena = base::GetTempArena();
  int at = 0;
  while (at < headers.len) {
    int end = at;
    while (end < headers.len && headers.s[end] != '\n') end++;
    base::Str line(headers.s + at, end - at);
    at = end + 1;
    int colon = base::StrFind(line, ":");
    if (colon < 0) continue;
    base::Str name = base::StrTrim(base::Str(line.s, colon));
    base::Str value = base::StrTrim(base::Str(line.s + colon + 1, line.len - colon - 1));
    if (name.len == 0 || value.len == 0 || LeftOut(name)) continue;
    out.Append(name);
    out.Append(base::Str(": "));
    out.Append(value);
    out.AppendChar('\n');
  }
  return out.AsStr();
}

void S3MetaThread(S3MetaEntry* entry);

// Starts the entry's fetch; the state it is in afterwards (fetching, or failed when no thread).
int StartFetchLocked(S3MetaEntry* entry) {
  entry->state = kS3MetaFetching;
  if (!base::PlatThreadRun(base::MakeFunc0(&S3MetaThread, entry))) entry->state = kS3MetaFailed;
  return entry->state;
}

// Drops the oldest finished entry when the list is full: a fetch that hangs at the front must not
// keep the list from making room, or it would grow by an entry per object asked about.
void MakeRoomLocked() {
  if (gS3Metas.entries.len < kS3MetaMax) return;
  for (int i = 0; i < gS3Metas.entries.len; i++) {
    S3MetaEntry* e = gS3Metas.entries[i];
    if (e->state == kS3MetaFetching) continue;
    gS3Metas.entries.RemoveAt(i);
    base::StrFree(e->path);
    base::StrFree(e->text);
    delete e;
    return;
  }
}

void S3MetaThread(S3MetaEntry* entry) {
  base::PlatSetThreadName(base::Str("S3Meta"));
  gS3MetaMutex.Lock();
  base::Str path = base::StrDupTemp(entry->path);
  gS3MetaMutex.Unlock();
  S3Conn c;
  base::Str key;
  char err[256] = "";
  int state = kS3MetaFailed;
  base::Str lines;
  if (S3OpenStore(path, &c, &key, true, err, sizeof err)) {
    vorn::HttpRsp rsp;
    if (HttpObject(&c, "HEAD", key, base::Str(), &rsp, base::Str(), base::Str(), nullptr) && rsp.status == 200) {
      lines = MetaLinesTemp(rsp.headers);
      state = kS3MetaDone;
    }
    vorn::HttpRspFree(&rsp);
  }
  ConnFree(&c);
  gS3MetaMutex.Lock();
  if (entry->orphan) {
    gS3MetaMutex.Unlock();
    base::StrFree(entry->path);
    delete entry;
    return;
  }
  base::StrFree(entry->text);
  entry->text = state == kS3MetaDone ? base::StrDup(lines) : base::Str();
  entry->state = state;
  gS3MetaMutex.Unlock();
}

}  // namespace

int S3ObjectMetaTemp(base::Str path, u64 stamp, base::Str* text) {
  if (text) *text = base::Str();
  gS3MetaMutex.Lock();
  S3MetaEntry* found = nullptr;
  for (S3MetaEntry* e : gS3Metas.entries) {
    if (e->path.len == path.len && base::StrEqRest(e->path, path)) {
      found = e;
      break;
    }
  }
  int state;
  if (found && found->stamp == stamp) {
    state = found->state;
    if (state == kS3MetaDone && text) *text = base::StrDupTemp(found->text);
  } else if (found) {
    if (found->state == kS3MetaFetching) {
      state = kS3MetaFetching;
    } else {
      base::StrFree(found->text);
      found->text = base::Str();
      found->stamp = stamp;
      state = StartFetchLocked(found);
    }
  } else {
    MakeRoomLocked();
    S3MetaEntry* e = new S3MetaEntry{base::StrDup(path), stamp, kS3MetaFetching, base::Str(), false};
    gS3Metas.entries.Append(e);
    state = StartFetchLocked(e);
  }
  gS3MetaMutex.Unlock();
  return state;
}

void S3MetaForget(base::Str root) {
  while (root.len > 0 && root.s[root.len - 1] == '/') root.len--;
  if (root.len <= 0) return;
  gS3MetaMutex.Lock();
  for (S3MetaEntry* e : gS3Metas.entries) {
    bool under = e->path.len == root.len ? base::StrEqIRest(e->path, root)
                                         : e->path.len > root.len && e->path.s[root.len] == '/' &&
                                               base::StrEqIRest(base::Str(e->path.s, root.len), root);
    if (under) e->stamp = kStaleStamp;
  }
  gS3MetaMutex.Unlock();
}
