// The download cache of files from online stores and archives (cache file paths keyed by a file's
// path, size and time; the name rules for local copies; the "RemoteFetch" jobs that fill it) and
// the building blocks the store back ends share: the ranged reader, the upload body source and
// ISO 8601 times. A changed size or time gives a new key, so a stale cache file is never found
// for a newer version.
#pragma once

#include <atomic>

#include "fs/file_system.h"
#include "vorn/base/http.h"
#include "vorn/base/safe_name.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

// The text after the last "/" of a path (the whole path without one); a view into path.
base::Str RemoteLastComponent(base::Str path);
// The name rules of local copies (vorn/base/safe_name.h).
using base::LocalNameOk;
using base::LocalSafeNameTemp;
// The cache folder: the data root (fs/data_root.h; "." without one) / "MorvaneFileManager" /
// "cache" (temp arena).
base::Str RemoteCacheDirTemp();
// cache / 16 hex digits of the key of (path, size, time) / safe last component of path; heap,
// freed with str::Free. For an archive member the key also holds the archive file's identity
// and version (device, inode, size, modification and change times), so a member of a replaced
// or rewritten archive never finds the copy of the old one.
base::Str RemoteCachePathDup(base::Str path, u64 size, u64 time);

// --- Building blocks of the online-store back ends ---

constexpr u64 kRangedReaderRange = 4ull << 20;  // bytes asked per range request

// Sends one range request: range is the value of the Range header ("bytes=a-b"); fills rsp and
// answers whether a response arrived.
using RangedFetchFn = bool (*)(void* context, base::Str range, vorn::HttpRsp* rsp);
using RangedFreeFn = void (*)(void* context);

// Downloads an object in 4 MiB range requests, each retried twice (after 500 ms and 1000 ms)
// when unanswered, 429 or 5xx. Used by one thread; the end flag alone is atomic.
struct RangedReader : FSReader {
  RangedFetchFn fetch = nullptr;
  void* context = nullptr;
  RangedFreeFn freeContext = nullptr;  // called by the destructor when set
  vorn::HttpRsp rsp;
  int readPos = 0;  // in rsp.body
  u64 next = 0;     // start of the next range
  std::atomic<bool> end{false};
  void (*retryWait)(int ms) = nullptr;  // the wait before a retry; null: SleepInMs

  ~RangedReader() override;
  // Bytes from the current range, fetching the next one when it is used up; 0 at the end, -1
  // when a fetch fails ("Could not connect.", "Could not download the file.").
  int Read(void* dst, int len, char* err, int errLen) override;
  bool Fetch(char* err, int errLen);
};

RangedReader* NewRangedReader(RangedFetchFn fetch, void* context, RangedFreeFn freeContext);

// An upload body: head bytes, then exactly `size` bytes of a reader, then tail bytes.
struct FSBodySource {
  FSReader* source = nullptr;
  u64 size = 0;
  base::Str head;
  base::Str tail;
  const FSProgress* progress = nullptr;
  char* err = nullptr;
  int errLen = 0;
  u64 produced = 0;
};

// The body reader of a vorn::HttpReq over an FSBodySource: bytes produced, 0 past the tail, -1
// on failure with the message in the record's buffer.
int FSBodyRead(void* source, char* dst, int len);
base::Str FSRspBody(const vorn::HttpRsp& rsp);
// Why an exchange brought no answer to read, in the user's words: a server too slow for the
// client's time limits (a stalled connection, a trickling body), an answer over the size the
// client collects, or no connection at all ("Could not connect.").
void FSSetExchangeErr(char* err, int errLen, const vorn::HttpRsp& rsp);
// The text for a reply that gave no reason of its own: a redirect's (the stores' requests follow
// none), else the fallback.
base::Str FSReplyFallback(const vorn::HttpRsp& rsp, base::Str fallback);
// Heap copy of the builder's text (str::Free); empty for an empty builder.
base::Str FSDupOf(const base::StrBuilder& b);
// "YYYY-MM-DDTHH:MM:SS" (anything after ignored, read as UTC) as a file time; 0 when malformed.
u64 FSIsoToFileTime(base::Str text);
// Days since 1970-01-01 of a proleptic Gregorian date.
i64 DaysFromCivil(int year, int month, int day);
bool RemoteNameOk(base::Str name);

// --- The download cache's jobs ---

// When set on a job, the job extracts an archive member, and the taker calls fn with the results
// instead of opening the file itself.
struct RemoteStageAction {
  void (*fn)(void* context, base::Str localPath, base::Str error) = nullptr;
  void* context = nullptr;
};

// Queues a download of a store or archive file into its cache file (nothing is downloaded when
// that exists) on a "RemoteFetch" thread; false when path is neither. A path already queued
// without an action is not queued again.
bool RemoteViewStart(base::Str path, u64 size, u64 time, void* owner, bool hex);
// Queues the extraction of an archive member (not a root) into a fresh "open-" folder of the
// cache; owner and action are required.
bool RemoteStageArchiveFile(base::Str memberPath, void* owner, RemoteStageAction action);
// Removes the first finished job of owner, or with accept also of an owner accept(owner) answers
// true for, and copies its texts into the temp arena. Outputs may be null.
bool RemoteViewTake(void* owner, bool (*accept)(void* owner), base::Str* path, base::Str* localPath, base::Str* error,
                    bool* hex, RemoteStageAction* action);
// Jobs of owner (of every owner for null) that are queued, running, or finished and not taken.
int RemoteViewPending(void* owner);
