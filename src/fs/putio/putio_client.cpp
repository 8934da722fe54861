// The put.io API client and its folder-id cache.
#include "fs/putio/putio_client.h"

#include <atomic>
#include <cstring>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "base/time_util.h"
#include "fs/activity.h"
#include "fs/file_system.h"
#include "fs/remote/remote_fetch.h"
#include "fs/remote_path.h"
#include "fs/web_stores.h"
#include "vorn/base/json.h"

namespace putio_client {
namespace {

const char kArea[] = "Put.io";
const char kNoConnection[] = "Could not connect.";

struct PutioKnownDir {
  base::Str key;  // heap: token "/" path
  i64 id;
  u64 verifiedAt;  // 0 when never confirmed
};

// The cache lives for the whole process and is freed at exit.
struct IdCache {
  base::Vec<PutioKnownDir> dirs;
  u64 generation = 0;
  ~IdCache() {
    for (PutioKnownDir& d : dirs) base::StrFree(d.key);
    dirs.Free();
  }
};

base::Mutex gPutioIdsMutex;
IdCache gPutioIds;
std::atomic<PutioClockFn> gClock{nullptr};

u64 Now() {
  PutioClockFn f = gClock.load();
  return f ? f() : GetTickCount64();
}

bool ErrEmpty(const char* err, int errLen) { return !err || errLen <= 0 || err[0] == 0; }
void ClearErr(char* err, int errLen) {
  if (err && errLen > 0) err[0] = 0;
}

base::Str ApiTemp(base::Str path) { return str::JoinTemp(WebOriginTemp(kWebOriginPutioApi), path, ""); }

base::Str KeyTemp(base::Str token, base::Str path) { return str::JoinTemp(token, "/", path); }

// The text after the prefix up to the next '/'.
base::Str SegmentAfter(base::Str key, base::Str prefix) {
  base::Str rest(key.s + prefix.len, key.len - prefix.len);
  int slash = str::IndexOfChar(rest, '/');
  return slash < 0 ? rest : base::Str(rest.s, slash);
}

// Adds an entry, dropping the oldest first when the cache is full. With the lock held.
void AddLocked(base::Str key, i64 id) {
  while (gPutioIds.dirs.len > kPutioMaxIds - 1) {
    base::StrFree(gPutioIds.dirs[0].key);
    gPutioIds.dirs.RemoveAt(0);
  }
  gPutioIds.dirs.Append(PutioKnownDir{base::StrDup(key), id, 0});
}

void RemoveLocked(int i) {
  base::StrFree(gPutioIds.dirs[i].key);
  gPutioIds.dirs.RemoveAt(i);
}

void ConfirmLocked(base::Str key, i64 id, u64 now) {
  for (PutioKnownDir& d : gPutioIds.dirs) {
    if (d.id == id && str::Eq(d.key, key)) d.verifiedAt = now;
  }
}

// The entry of key: its id and verification time; false when none.
bool LookUp(base::Str key, i64* id, u64* verifiedAt) {
  gPutioIdsMutex.Lock();
  bool found = false;
  for (const PutioKnownDir& d : gPutioIds.dirs) {
    if (!str::Eq(d.key, key)) continue;
    *id = d.id;
    *verifiedAt = d.verifiedAt;
    found = true;
    break;
  }
  gPutioIdsMutex.Unlock();
  return found;
}

base::Str ParentOf(base::Str path) {
  int slash = path.len - 1;
  while (slash >= 0 && path.s[slash] != '/') slash--;
  return slash < 0 ? base::Str() : base::Str(path.s, slash);
}

base::Str LastOf(base::Str path) {
  int slash = path.len - 1;
  while (slash >= 0 && path.s[slash] != '/') slash--;
  return base::Str(path.s + slash + 1, path.len - slash - 1);
}

bool SameId(const vorn::JsonValue* v, i64 id) { return v && v->kind == vorn::kJsonNumber && v->number == (double)id; }

}  // namespace
}  // namespace putio_client

void PutioSetClock(PutioClockFn now) { putio_client::gClock.store(now); }

void PutioFreeItems(base::Vec<PutioItem>& items) {
  for (PutioItem& it : items) base::StrFree(it.name);
  items.Free();
}

bool HttpPutio(base::Str token, base::Str method, base::Str url, base::Str json, vorn::HttpRsp* rsp) {
  TempArenaScope scope;
  vorn::HttpRspFree(rsp);
  vorn::HttpHeader headers[2] = {{"Authorization", str::JoinTemp("Bearer ", token, "")},
                                 {"Content-Type", "application/json"}};
  vorn::HttpReq req;
  req.url = url;
  req.method = method;
  req.headers = headers;
  req.headerCount = json.len > 0 ? 2 : 1;
  req.body = json;
  req.noRedirect = true;
  return ActivityHttpSendHiding(putio_client::kArea, req, rsp, &token, 1);
}

bool FolderFile(const vorn::JsonValue* file) {
  base::Str type = vorn::JsonString(vorn::JsonGet(file, "file_type"), base::Str());
  if (str::EqI(type, "FOLDER")) return true;
  return str::EqI(vorn::JsonString(vorn::JsonGet(file, "content_type"), base::Str()), "application/x-directory");
}

bool ParsePage(base::Str body, base::Vec<PutioItem>& items, base::Str* cursor, char* err, int errLen) {
  if (cursor) {
    base::StrFree(*cursor);
    *cursor = base::Str();
  }
  TempArenaScope scope;
  vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), body);
  if (!root || root->kind != vorn::kJsonObject) {
    FSSetErr(err, errLen, putio_client::kNoConnection);
    return false;
  }
  vorn::JsonValue* status = vorn::JsonGet(root, "status");
  if (!status || status->kind != vorn::kJsonString || !str::Eq(status->string, "OK")) {
    FSSetErr(err, errLen, vorn::JsonString(vorn::JsonGet(root, "error_message"), base::Str()));
    return false;
  }
  base::Str next = vorn::JsonString(vorn::JsonGet(root, "cursor"), base::Str());
  if (cursor && next.len > 0) *cursor = base::StrDup(next);
  vorn::JsonValue* files = vorn::JsonGet(root, "files");
  int n = vorn::JsonLen(files);
  for (int i = 0; i < n; i++) {
    vorn::JsonValue* f = vorn::JsonAt(files, i);
    base::Str name = vorn::JsonString(vorn::JsonGet(f, "name"), base::Str());
    vorn::JsonValue* id = vorn::JsonGet(f, "id");
    if (!RemoteNameOk(name) || !id || id->kind != vorn::kJsonNumber || id->number < 0) continue;
    double size = vorn::JsonNumber(vorn::JsonGet(f, "size"), 0);
    base::Str when = vorn::JsonString(vorn::JsonGet(f, "updated_at"), base::Str());
    if (when.len <= 0) when = vorn::JsonString(vorn::JsonGet(f, "created_at"), base::Str());
    items.Append(
        PutioItem{base::StrDup(name), (i64)id->number, size > 0 ? (u64)size : 0, FSIsoToFileTime(when), FolderFile(f)});
  }
  return true;
}

bool ReadPage(base::Str token, base::Str method, base::Str url, base::Str json, base::Vec<PutioItem>& items,
              base::Str* cursor, char* err, int errLen) {
  vorn::HttpRsp rsp;
  if (!HttpPutio(token, method, url, json, &rsp)) {
    FSSetErr(err, errLen, putio_client::kNoConnection);
    return false;
  }
  bool ok;
  if (rsp.status == 200) {
    ok = ParsePage(FSRspBody(rsp), items, cursor, err, errLen);
  } else {
    base::Vec<PutioItem> dropped;
    ParsePage(FSRspBody(rsp), dropped, cursor, err, errLen);
    PutioFreeItems(dropped);
    if (putio_client::ErrEmpty(err, errLen)) FSSetErr(err, errLen, putio_client::kNoConnection);
    ok = false;
  }
  vorn::HttpRspFree(&rsp);
  // A reply that echoes the token does not carry it into the text the user sees.
  if (!ok && err && errLen > 0) ActivityHideTexts(base::Str(err, (int)strnlen(err, (size_t)errLen)), &token, 1);
  return ok;
}

bool PostJson(base::Str token, base::Str url, base::Str json, char* err, int errLen) {
  base::Vec<PutioItem> items;
  base::Str cursor;
  bool ok = ReadPage(token, "POST", url, json, items, &cursor, err, errLen);
  PutioFreeItems(items);
  base::StrFree(cursor);
  return ok;
}

base::Str I64Dup(i64 v) {
  char buf[24];
  int n = 0;
  if (v <= 0) {
    buf[n++] = '0';
  } else {
    char rev[24];
    int k = 0;
    while (v > 0) {
      rev[k++] = char('0' + v % 10);
      v /= 10;
    }
    while (k > 0) buf[n++] = rev[--k];
  }
  return base::StrDup(base::Str(buf, n));
}

bool ListId(base::Str token, i64 id, base::Vec<PutioItem>& items, char* err, int errLen) {
  base::Str idText = I64Dup(id);
  base::Str first =
      str::Join(nullptr, WebOriginTemp(kWebOriginPutioApi), "/v2/files/list?parent_id=", idText, "&per_page=1000", "");
  base::StrFree(idText);
  base::Str cursor;
  bool ok = false;
  bool ended = false;
  for (int page = 0; page < kPutioMaxPages && !ended; page++) {
    TempArenaScope scope;
    base::Str previous = cursor;
    cursor = base::Str();
    bool got;
    if (page == 0) {
      got = ReadPage(token, "GET", first, base::Str(), items, &cursor, err, errLen);
    } else {
      base::StrBuilder body;
      body.Append("{\"cursor\":");
      vorn::shell::AppendJsonString(&body, previous);
      body.AppendChar('}');
      got = ReadPage(token, "POST", putio_client::ApiTemp("/v2/files/list/continue"), body.AsStr(), items, &cursor, err,
                     errLen);
    }
    // A page that hands back the cursor it was asked with ends the listing instead of looping.
    if (!got) {
      ended = true;
    } else if (cursor.len <= 0 || str::Eq(cursor, previous)) {
      ended = true;
      ok = true;
    }
    base::StrFree(previous);
  }
  if (!ended) FSSetErr(err, errLen, "Too many files.");
  base::StrFree(cursor);
  str::Free(first);
  return ok;
}

u64 PutioIdsGeneration() {
  putio_client::gPutioIdsMutex.Lock();
  u64 g = putio_client::gPutioIds.generation;
  putio_client::gPutioIdsMutex.Unlock();
  return g;
}

void RememberChildren(base::Str token, base::Str folder, const base::Vec<PutioItem>& items, u64 generation) {
  TempArenaScope scope;
  base::Str prefix =
      folder.len > 0 ? str::JoinTemp(token, "/", str::JoinTemp(folder, "/", "")) : str::JoinTemp(token, "/", "");
  putio_client::gPutioIdsMutex.Lock();
  if (putio_client::gPutioIds.generation == generation) {
    for (int i = putio_client::gPutioIds.dirs.len - 1; i >= 0; i--) {
      base::Str key = putio_client::gPutioIds.dirs[i].key;
      if (!str::StartsWith(key, prefix)) continue;
      base::Str segment = putio_client::SegmentAfter(key, prefix);
      bool listed = false;
      for (const PutioItem& it : items) listed = listed || (it.isDir && str::Eq(it.name, segment));
      if (!listed) putio_client::RemoveLocked(i);
    }
    for (const PutioItem& it : items) {
      if (!it.isDir) continue;
      base::Str key = str::JoinTemp(prefix, it.name, "");
      bool found = false;
      for (putio_client::PutioKnownDir& d : putio_client::gPutioIds.dirs) {
        if (!str::Eq(d.key, key)) continue;
        found = true;
        if (d.id != it.id) {
          d.id = it.id;
          d.verifiedAt = 0;
        }
      }
      if (!found) putio_client::AddLocked(key, it.id);
    }
  }
  putio_client::gPutioIdsMutex.Unlock();
}

void ForgetDirIds(base::Str token, base::Str path) {
  TempArenaScope scope;
  base::Str key = putio_client::KeyTemp(token, path);
  base::Str below = path.len > 0 ? str::JoinTemp(key, "/", "") : key;
  putio_client::gPutioIdsMutex.Lock();
  putio_client::gPutioIds.generation++;
  for (int i = putio_client::gPutioIds.dirs.len - 1; i >= 0; i--) {
    base::Str k = putio_client::gPutioIds.dirs[i].key;
    if (str::Eq(k, key) || str::StartsWith(k, below)) putio_client::RemoveLocked(i);
  }
  putio_client::gPutioIdsMutex.Unlock();
}

bool CachedDirId(base::Str token, base::Str path, i64* id) {
  if (path.len <= 0) {
    *id = 0;
    return true;
  }
  TempArenaScope scope;
  u64 at;
  return putio_client::LookUp(putio_client::KeyTemp(token, path), id, &at);
}

bool WalkDirId(base::Str token, base::Str path, i64* id, char* err, int errLen) {
  u64 generation = PutioIdsGeneration();
  i64 current = 0;
  int start = 0;
  for (int i = 0; i <= path.len; i++) {
    if (i < path.len && path.s[i] != '/') continue;
    base::Str segment(path.s + start, i - start);
    base::Str walked(path.s, start > 0 ? start - 1 : 0);
    start = i + 1;
    if (segment.len <= 0) continue;
    base::Vec<PutioItem> items;
    if (!ListId(token, current, items, err, errLen)) {
      PutioFreeItems(items);
      return false;
    }
    RememberChildren(token, walked, items, generation);
    bool found = false;
    for (const PutioItem& it : items) {
      if (it.isDir && str::Eq(it.name, segment)) {
        current = it.id;
        found = true;
        break;
      }
    }
    PutioFreeItems(items);
    if (!found) {
      if (putio_client::ErrEmpty(err, errLen)) FSSetErr(err, errLen, "Folder not found.");
      return false;
    }
    TempArenaScope scope;
    putio_client::gPutioIdsMutex.Lock();
    putio_client::ConfirmLocked(putio_client::KeyTemp(token, base::Str(path.s, i)), current, putio_client::Now());
    putio_client::gPutioIdsMutex.Unlock();
  }
  *id = current;
  return true;
}

bool VerifiedDirId(base::Str token, base::Str path, i64* id) {
  if (path.len <= 0) {
    *id = 0;
    return true;
  }
  TempArenaScope scope;
  base::Str key = putio_client::KeyTemp(token, path);
  i64 cached;
  u64 at;
  if (!putio_client::LookUp(key, &cached, &at)) return false;
  u64 now = putio_client::Now();
  if (at != 0 && now - at <= kPutioFreshMs - 1) {
    *id = cached;
    return true;
  }
  i64 parent;
  if (!VerifiedDirId(token, putio_client::ParentOf(path), &parent)) return false;
  base::Str idText = I64Dup(cached);
  vorn::HttpRsp rsp;
  bool sent =
      HttpPutio(token, "GET", str::JoinTemp(putio_client::ApiTemp("/v2/files/"), idText, ""), base::Str(), &rsp);
  base::StrFree(idText);
  bool confirmed = false;
  if (sent && rsp.status == 200) {
    vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), FSRspBody(rsp));
    vorn::JsonValue* file = root && root->kind == vorn::kJsonObject ? vorn::JsonGet(root, "file") : nullptr;
    base::Str status = vorn::JsonString(vorn::JsonGet(root, "status"), base::Str());
    confirmed = str::Eq(status, "OK") && file && file->kind == vorn::kJsonObject &&
                putio_client::SameId(vorn::JsonGet(file, "id"), cached) && FolderFile(file) &&
                putio_client::SameId(vorn::JsonGet(file, "parent_id"), parent) &&
                str::Eq(vorn::JsonString(vorn::JsonGet(file, "name"), base::Str()), putio_client::LastOf(path));
  }
  vorn::HttpRspFree(&rsp);
  if (!confirmed) {
    ForgetDirIds(token, path);
    return false;
  }
  putio_client::gPutioIdsMutex.Lock();
  putio_client::ConfirmLocked(key, cached, putio_client::Now());
  putio_client::gPutioIdsMutex.Unlock();
  *id = cached;
  return true;
}

bool FindEntry(base::Str token, base::Str path, i64* id, i64* parent, char* err, int errLen) {
  if (path.len > 0 && path.s[path.len - 1] == '/') return false;
  base::Str folder = putio_client::ParentOf(path);
  base::Str name = putio_client::LastOf(path);
  for (int attempt = 0; attempt < 2; attempt++) {
    i64 folderId = 0;
    bool fromCache = attempt == 0 && folder.len > 0 && VerifiedDirId(token, folder, &folderId);
    if (!fromCache && !WalkDirId(token, folder, &folderId, err, errLen)) return false;
    base::Vec<PutioItem> items;
    bool listed = ListId(token, folderId, items, err, errLen);
    bool found = false;
    for (const PutioItem& it : items) {
      if (listed && str::Eq(it.name, name)) {
        *id = it.id;
        *parent = folderId;
        found = true;
        break;
      }
    }
    PutioFreeItems(items);
    if (found) return true;
    if (fromCache) {
      // The cached folder may be another one by now: walk the path afresh once.
      ForgetDirIds(token, folder);
      putio_client::ClearErr(err, errLen);
      continue;
    }
    if (listed) FSSetErr(err, errLen, "File not found.");
    return false;
  }
  return false;
}

void PutioIdsForget(base::Str path) {
  TempArenaScope scope;
  base::Str name, rest;
  PutioStoreInfo info;
  if (!RemoteStoreSplit(path, RemoteStorePutio, &name, &rest) || !FsPutioStoreFind(name, &info)) return;
  while (rest.len > 0 && rest.s[0] == '/') rest = base::Str(rest.s + 1, rest.len - 1);
  if (info.Token.len > 0) ForgetDirIds(info.Token, rest);
}

bool PutioCheckAccess(base::Str token, char* err, int errLen) {
  token = base::StrTrimAscii(token);
  if (token.len <= 0) {
    FSSetErr(err, errLen, "Enter a token.");
    return false;
  }
  putio_client::ClearErr(err, errLen);
  TempArenaScope scope;
  base::Vec<PutioItem> items;
  base::Str cursor;
  bool ok = ReadPage(token, "GET", putio_client::ApiTemp("/v2/account/info"), base::Str(), items, &cursor, err, errLen);
  PutioFreeItems(items);
  base::StrFree(cursor);
  return ok;
}

int PutioIdsCount() {
  putio_client::gPutioIdsMutex.Lock();
  int n = putio_client::gPutioIds.dirs.len;
  putio_client::gPutioIdsMutex.Unlock();
  return n;
}
