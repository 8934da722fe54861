// The put.io API client: the authorised request, the reply reader, folder listings with their
// cursor, and the process-wide cache from folder paths to put.io's folder ids with its rules for
// walking, verifying and forgetting.
//
//   path -> VerifiedDirId (cache, re-checked after 60 s) | WalkDirId (list from the root) -> id
//   ListId(id) -> pages of 1000 -> RememberChildren -> cache     every change -> ForgetDirIds
//
// Keys of the cache start with the token, so two accounts never share an entry; the cache lock
// is never held across a request.
#pragma once

#include "vorn/base/http.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {
struct JsonValue;
}

struct PutioItem {
  base::Str name;  // heap
  i64 id;
  u64 size;
  u64 time;  // file time; 0 when absent
  bool isDir;
};
void PutioFreeItems(base::Vec<PutioItem>& items);

constexpr int kPutioMaxIds = 4096;
constexpr int kPutioMaxPages = 2000;
constexpr u64 kPutioFreshMs = 60000;

// The millisecond clock the cache's verification times are read from; a test pins it. Null
// restores the monotonic clock.
using PutioClockFn = u64 (*)();
void PutioSetClock(PutioClockFn now);

// One request with the token as a Bearer, a JSON body when given, no redirect followed,
// recorded in the activity ring as "Put.io". True when a response arrived.
bool HttpPutio(base::Str token, base::Str method, base::Str url, base::Str json, vorn::HttpRsp* rsp);
// A request whose reply is a page of items (items appended, cursor heap or empty).
bool ReadPage(base::Str token, base::Str method, base::Str url, base::Str json, base::Vec<PutioItem>& items,
              base::Str* cursor, char* err, int errLen);
bool PostJson(base::Str token, base::Str url, base::Str json, char* err, int errLen);
bool ParsePage(base::Str body, base::Vec<PutioItem>& items, base::Str* cursor, char* err, int errLen);
bool FolderFile(const vorn::JsonValue* file);
// Every child of the folder, page after page.
bool ListId(base::Str token, i64 id, base::Vec<PutioItem>& items, char* err, int errLen);
// The decimal text of an id (heap); 0 for 0 and negative ones.
base::Str I64Dup(i64 v);

// The cache generation, read before a listing whose folders are then remembered.
u64 PutioIdsGeneration();
void RememberChildren(base::Str token, base::Str folder, const base::Vec<PutioItem>& items, u64 generation);
void ForgetDirIds(base::Str token, base::Str path);
// The cached id of a folder without verifying it; false when it is not cached.
bool CachedDirId(base::Str token, base::Str path, i64* id);
bool WalkDirId(base::Str token, base::Str path, i64* id, char* err, int errLen);
bool VerifiedDirId(base::Str token, base::Str path, i64* id);
bool FindEntry(base::Str token, base::Str path, i64* id, i64* parent, char* err, int errLen);
// Forgets the ids at and below a "putio://" path ("refresh").
void PutioIdsForget(base::Str path);
bool PutioCheckAccess(base::Str token, char* err, int errLen);
// The cache's size, for tests and the activity view.
int PutioIdsCount();
