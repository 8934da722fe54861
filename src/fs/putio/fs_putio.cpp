// The put.io file system: an account as a folder tree ("putio://" store "/" path). Every
// operation turns its paths into put.io ids through the folder-id cache (fs/putio/putio_client.h) and
// keeps that cache honest by forgetting the paths a change may have moved or renamed. Reads go
// to the link put.io redirects a download to, in ranges that carry no token; uploads are one
// multipart POST to the upload origin.
#include <atomic>
#include <ctime>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/activity.h"
#include "fs/fs_stores.h"
#include "fs/putio/fs_putio.h"
#include "fs/putio/putio_client.h"
#include "fs/remote/remote_fetch.h"
#include "fs/remote/remote_listing.h"
#include "fs/remote_path.h"
#include "fs/web_stores.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"

// A named namespace around the file's helpers: in a unity batch they share a translation unit
// with the other stores' helpers of the same names.
namespace putio_fs {
namespace {

const char kArea[] = "Put.io";
const char kNotPath[] = "Not a Put.io path.";
const char kNotFound[] = "Put.io connection not found.";
const char kNoConnection[] = "Could not connect.";
constexpr int kErrLen = 512;

std::atomic<u64> nUploads{0};
std::atomic<PutioUploadClockFn> gUploadClock{nullptr};

i64 UploadSeconds() {
  PutioUploadClockFn f = gUploadClock.load();
  return f ? f() : (i64)time(nullptr);
}

bool ErrEmpty(const char* err, int errLen) { return !err || errLen <= 0 || err[0] == 0; }
void ClearErr(char* err, int errLen) {
  if (err && errLen > 0) err[0] = 0;
}

// The store's name and token and the path inside the account (no leading or trailing '/').
struct Where {
  base::Str store;
  base::Str rest;
  base::Str token;  // temp arena
};

bool Split(base::Str path, Where* w) {
  if (!RemoteStoreSplit(path, RemoteStorePutio, &w->store, &w->rest)) return false;
  while (w->rest.len > 0 && w->rest.s[0] == '/') w->rest = base::Str(w->rest.s + 1, w->rest.len - 1);
  return true;
}

bool Find(Where* w) {
  PutioStoreInfo info;
  if (!FsPutioStoreFind(w->store, &info) || info.Token.len <= 0) return false;
  w->token = info.Token;
  return true;
}

// Split and find, or "Put.io connection not found.".
bool Open(base::Str path, Where* w, char* err, int errLen) {
  if (Split(path, w) && Find(w)) return true;
  FSSetErr(err, errLen, kNotFound);
  return false;
}

base::Str ParentOf(base::Str rest) {
  int slash = rest.len - 1;
  while (slash >= 0 && rest.s[slash] != '/') slash--;
  return slash < 0 ? base::Str() : base::Str(rest.s, slash);
}

base::Str NameOf(base::Str rest) {
  int slash = rest.len - 1;
  while (slash >= 0 && rest.s[slash] != '/') slash--;
  return base::Str(rest.s + slash + 1, rest.len - slash - 1);
}

base::Str JoinRest(base::Str folder, base::Str name) {
  return folder.len > 0 ? str::JoinTemp(folder, "/", name) : base::StrDupTemp(name);
}

// A folder's id: from the cache when it still checks out, else by walking.
bool FolderId(base::Str token, base::Str folder, i64* id, char* err, int errLen) {
  return VerifiedDirId(token, folder, id) || WalkDirId(token, folder, id, err, errLen);
}

base::Str ApiTemp(base::Str path) { return str::JoinTemp(WebOriginTemp(kWebOriginPutioApi), path, ""); }

base::Str IdTemp(i64 id) {
  base::Str dup = I64Dup(id);
  base::Str out = base::StrDupTemp(dup);
  base::StrFree(dup);
  return out;
}

// --- Reading ---

void FreeUrl(void* context) {
  auto* link = (base::Str*)context;
  base::StrFree(*link);
  delete link;
}

// A range of the download link: no token (the link is put.io's own), redirects followed.
bool FetchRange(void* context, base::Str range, vorn::HttpRsp* rsp) {
  vorn::HttpHeader h{"Range", range};
  vorn::HttpReq req;
  req.url = *(base::Str*)context;
  req.headers = &h;
  req.headerCount = 1;
  vorn::HttpRspFree(rsp);
  return ActivityHttpSend(kArea, req, rsp);
}

// --- Folder sizes ---

struct WalkDir {
  base::Str path;  // heap, relative to the scanned folder
  i64 id;
};

struct WalkContext {
  base::Str token;
  base::Vec<WalkDir> dirs;
  ~WalkContext() {
    for (WalkDir& d : dirs) base::StrFree(d.path);
    dirs.Free();
  }
};

int WalkList(void* context, base::Str folder, DirWalk* walk) {
  auto* w = (WalkContext*)context;
  int at = -1;
  for (int i = w->dirs.len - 1; i >= 0 && at < 0; i--) {
    if (str::Eq(w->dirs[i].path, folder)) at = i;
  }
  if (at < 0) return 0;
  i64 id = w->dirs[at].id;
  base::StrFree(w->dirs[at].path);
  w->dirs.RemoveAt(at);
  base::Vec<PutioItem> items;
  char err[256] = {};
  bool ok = ListId(w->token, id, items, err, sizeof err);
  if (ok) {
    TempArenaScope scope;
    for (const PutioItem& it : items) {
      DirWalkAdd(walk, it.name, it.size, it.time, it.isDir);
      if (it.isDir) w->dirs.Append(WalkDir{base::StrDup(str::JoinTemp(folder, "/", it.name)), it.id});
    }
  }
  PutioFreeItems(items);
  return ok ? 1 : -1;
}

int ScanFiles(base::Str path, DirSizeAcc* acc, base::Str continuation) {
  TempArenaScope scope;
  Where w;
  if (!Split(path, &w) || !Find(&w)) return 1;
  u64 generation = PutioIdsGeneration();
  char err[256] = {};
  i64 id;
  base::Vec<PutioItem> items;
  if (!FolderId(w.token, w.rest, &id, err, sizeof err) || !ListId(w.token, id, items, err, sizeof err)) {
    PutioFreeItems(items);
    return 1;
  }
  RememberChildren(w.token, w.rest, items, generation);
  WalkContext ctx;
  ctx.token = w.token;
  for (const PutioItem& it : items) {
    if (it.isDir) ctx.dirs.Append(WalkDir{base::StrDup(it.name), it.id});
  }
  PutioFreeItems(items);
  return DirSizesWalk(continuation, acc, WalkList, &ctx);
}

// --- The file system ---

struct FSPutio : RemoteListingFS {
  explicit FSPutio(base::Arena* a) : RemoteListingFS(a) {}

  u32 ListDir(base::Str path, FSListPurpose purpose) override;
  bool Rename(base::Str path, base::Str newName, char* err, int errLen) override;
  bool CreateDir(base::Str path, char* err, int errLen) override;
  base::Str DriveKey(base::Str path) override;
  FSReader* OpenRead(base::Str path, char* err, int errLen) override;
  bool Write(base::Str path, u64 size, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
             int errLen) override;
  bool Delete(base::Str path, bool isDir, char* err, int errLen) override;
  int MoveNative(base::Str source, base::Str destination, bool isDir, char* err, int errLen) override;
};

u32 FSPutio::ListDir(base::Str path, FSListPurpose purpose) {
  u32 listing = NewListing();
  Where w;
  if (!Split(path, &w)) {
    SetListingError(listing, kNotPath);
    return listing;
  }
  if (!Find(&w)) {
    SetListingError(listing, kNotFound);
    return listing;
  }
  base::Vec<PutioItem> items;
  char err[kErrLen] = {};
  bool listed = false;
  u64 generation = PutioIdsGeneration();
  i64 id = 0;
  // A folder shown in a list tries its cached id without a check: one request when it holds.
  if (purpose == FSListForDisplay && w.rest.len > 0 && CachedDirId(w.token, w.rest, &id)) {
    listed = ListId(w.token, id, items, err, sizeof err);
    if (!listed) {
      PutioFreeItems(items);
      ForgetDirIds(w.token, w.rest);
      ClearErr(err, sizeof err);
    }
  }
  if (!listed) {
    generation = PutioIdsGeneration();
    listed = WalkDirId(w.token, w.rest, &id, err, sizeof err) && ListId(w.token, id, items, err, sizeof err);
  }
  if (!listed) {
    SetListingError(listing, err);
    PutioFreeItems(items);
    return listing;
  }
  RememberChildren(w.token, w.rest, items, generation);
  if (DirSizesWanted(path)) {
    DirSizeAcc* acc = DirSizeAccNew();
    if (acc) {
      base::StrBuilder names;
      for (const PutioItem& it : items) {
        if (!it.isDir) {
          DirSizeAdd(acc, it.name, it.size, it.time);
          continue;
        }
        DirSizeAddDir(acc, it.name, it.time);
        if (str::ContainsChar(it.name, '\n')) continue;
        names.Append(it.name);
        names.AppendChar('\n');
      }
      DirSizesKeep(path, acc, names.AsStr(), ScanFiles, true);
    }
  }
  if (AllocateChildren(listing, items.len)) {
    for (int i = 0; i < items.len; i++)
      SetChild(listing, i, items[i].name, items[i].size, items[i].time, items[i].isDir);
  }
  PutioFreeItems(items);
  return listing;
}

FSReader* FSPutio::OpenRead(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  Where w;
  if (!Open(path, &w, err, errLen)) return nullptr;
  i64 id, parent;
  if (!FindEntry(w.token, w.rest, &id, &parent, err, errLen)) return nullptr;
  vorn::HttpRsp rsp;
  bool sent =
      HttpPutio(w.token, "GET", str::JoinTemp(ApiTemp("/v2/files/"), IdTemp(id), "/download"), base::Str(), &rsp);
  base::Str link = sent ? rsp.location : base::Str();
  if (link.len <= 0) {
    vorn::HttpRspFree(&rsp);
    FSSetErr(err, errLen, "Could not download the file.");
    return nullptr;
  }
  auto* context = new base::Str(base::StrDup(link));
  vorn::HttpRspFree(&rsp);
  return NewRangedReader(FetchRange, context, FreeUrl);
}

// The multipart text before the file: the parent's id, then the file's part head. The file
// name loses its line breaks and writes each '"' as "%22", so it cannot end its own field.
base::Str PartsBeforeTemp(base::Str boundary, i64 parent, base::Str name) {
  base::StrBuilder b;
  b.Append(str::JoinTemp("--", boundary, "\r\n"));
  b.Append("Content-Disposition: form-data; name=\"parent_id\"\r\n\r\n");
  b.Append(IdTemp(parent));
  b.Append("\r\n");
  b.Append(str::JoinTemp("--", boundary, "\r\n"));
  b.Append("Content-Disposition: form-data; name=\"file\"; filename=\"");
  for (int i = 0; i < name.len; i++) {
    char c = name.s[i];
    if (c == '\r' || c == '\n') continue;
    if (c == '"') {
      b.Append("%22");
    } else {
      b.AppendChar(c);
    }
  }
  b.Append("\"\r\nContent-Type: application/octet-stream\r\n\r\n");
  return base::StrDupTemp(b.AsStr());
}

bool FSPutio::Write(base::Str path, u64 size, u64, FSReader* source, const FSProgress* progress, char* err,
                    int errLen) {
  TempArenaScope scope;
  ClearErr(err, errLen);
  Where w;
  if (!Open(path, &w, err, errLen)) return false;
  base::Str folder = ParentOf(w.rest);
  base::Str name = NameOf(w.rest);
  i64 parent = 0;
  bool ok = name.len > 0 && FolderId(w.token, folder, &parent, err, errLen);
  if (ok) {
    u64 n = nUploads.fetch_add(1) + 1;
    base::Str boundary = base::fmt("----mvx%08x%08x", (unsigned)(u32)UploadSeconds(), (unsigned)(u32)n);
    FSBodySource body;
    body.source = source;
    body.size = size;
    body.head = PartsBeforeTemp(boundary, parent, name);
    body.tail = str::JoinTemp("\r\n--", boundary, "--\r\n");
    body.progress = progress;
    body.err = err;
    body.errLen = errLen;
    vorn::HttpHeader headers[2] = {{"Authorization", str::JoinTemp("Bearer ", w.token, "")},
                                   {"Content-Type", str::JoinTemp("multipart/form-data; boundary=", boundary, "")}};
    vorn::HttpReq req;
    req.url = str::JoinTemp(WebOriginTemp(kWebOriginPutioUpload), "/v2/files/upload", "");
    req.method = "POST";
    req.headers = headers;
    req.headerCount = 2;
    req.bodyReader = FSBodyRead;
    req.bodyReaderData = &body;
    req.bodyLength = (i64)(body.head.len + size + body.tail.len);
    vorn::HttpRsp rsp;
    bool sent = ActivityHttpSendHiding(kArea, req, &rsp, &w.token, 1);
    ok = sent && rsp.status >= 200 && rsp.status <= 299;
    if (!ok && ErrEmpty(err, errLen)) {
      if (sent) {
        base::Vec<PutioItem> dropped;
        char apiErr[kErrLen] = {};
        ParsePage(FSRspBody(rsp), dropped, nullptr, apiErr, sizeof apiErr);
        PutioFreeItems(dropped);
        FSSetErr(err, errLen,
                 apiErr[0] && !str::Eq(base::Str(apiErr), kNoConnection) ? base::Str(apiErr)
                                                                         : base::Str("Could not upload the file."));
      } else {
        FSSetErr(err, errLen, kNoConnection);
      }
    }
    vorn::HttpRspFree(&rsp);
  }
  if (!ok) ForgetDirIds(w.token, folder);
  return ok;
}

bool FSPutio::CreateDir(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  Where w;
  if (!Open(path, &w, err, errLen)) return false;
  base::Str folder = ParentOf(w.rest);
  base::Str name = NameOf(w.rest);
  if (name.len <= 0) return false;
  i64 parent;
  if (!FolderId(w.token, folder, &parent, err, errLen)) return false;
  base::StrBuilder body;
  body.Append(str::JoinTemp("{\"parent_id\":", IdTemp(parent), ",\"name\":"));
  vorn::shell::AppendJsonString(&body, name);
  body.AppendChar('}');
  bool ok = PostJson(w.token, ApiTemp("/v2/files/create-folder"), body.AsStr(), err, errLen);
  ForgetDirIds(w.token, ok ? w.rest : folder);
  return ok;
}

bool FSPutio::Delete(base::Str path, bool isDir, char* err, int errLen) {
  TempArenaScope scope;
  Where w;
  if (!Open(path, &w, err, errLen)) return false;
  if (w.rest.len <= 0) return false;
  i64 id, parent;
  bool ok = FindEntry(w.token, w.rest, &id, &parent, err, errLen);
  if (ok && isDir) {
    // Only an empty folder goes: put.io would delete a full one with everything in it.
    base::Vec<PutioItem> children;
    if (!ListId(w.token, id, children, err, errLen)) {
      ok = false;
    } else if (children.len > 0) {
      FSSetErr(err, errLen, "Directory not empty.");
      ok = false;
    }
    PutioFreeItems(children);
  }
  if (ok) {
    base::StrBuilder body;
    body.Append("{\"file_ids\":");
    vorn::shell::AppendJsonString(&body, IdTemp(id));
    body.AppendChar('}');
    ok = PostJson(w.token, ApiTemp("/v2/files/delete"), body.AsStr(), err, errLen);
  }
  ForgetDirIds(w.token, w.rest);
  return ok;
}

bool RenameId(base::Str token, i64 id, base::Str name, char* err, int errLen) {
  base::StrBuilder body;
  body.Append(str::JoinTemp("{\"file_id\":", IdTemp(id), ",\"name\":"));
  vorn::shell::AppendJsonString(&body, name);
  body.AppendChar('}');
  return PostJson(token, ApiTemp("/v2/files/rename"), body.AsStr(), err, errLen);
}

bool FSPutio::Rename(base::Str path, base::Str newName, char* err, int errLen) {
  TempArenaScope scope;
  Where w;
  if (!Open(path, &w, err, errLen)) return false;
  i64 id, parent;
  bool ok = FindEntry(w.token, w.rest, &id, &parent, err, errLen) && RenameId(w.token, id, newName, err, errLen);
  ForgetDirIds(w.token, w.rest);
  ForgetDirIds(w.token, JoinRest(ParentOf(w.rest), newName));
  return ok;
}

int FSPutio::MoveNative(base::Str source, base::Str destination, bool, char* err, int errLen) {
  TempArenaScope scope;
  Where from, to;
  if (!Open(source, &from, err, errLen) || !Open(destination, &to, err, errLen)) return 1;
  base::Str toName = NameOf(to.rest);
  bool ok = toName.len > 0;
  i64 id = 0, fromFolder = 0, toFolder = 0;
  ok = ok && FindEntry(from.token, from.rest, &id, &fromFolder, err, errLen) &&
       FolderId(from.token, ParentOf(to.rest), &toFolder, err, errLen);
  if (ok && toFolder != fromFolder) {
    base::StrBuilder body;
    body.Append("{\"file_ids\":");
    vorn::shell::AppendJsonString(&body, IdTemp(id));
    body.Append(str::JoinTemp(",\"parent_id\":", IdTemp(toFolder), "}"));
    ok = PostJson(from.token, ApiTemp("/v2/files/move"), body.AsStr(), err, errLen);
  }
  if (ok && !str::Eq(NameOf(from.rest), toName)) ok = RenameId(from.token, id, toName, err, errLen);
  ForgetDirIds(from.token, from.rest);
  ForgetDirIds(to.token, to.rest);
  return ok ? 0 : 1;
}

// "putio:" and the SHA-256 of the token: paths of one account are one drive, and the token
// itself never leaves the settings through a drive key.
base::Str FSPutio::DriveKey(base::Str path) {
  TempArenaScope scope;
  Where w;
  if (!Split(path, &w) || !Find(&w)) return base::Str();
  return str::Join(nullptr, "putio:", Sha256HexTemp(w.token), "");
}

}  // namespace
}  // namespace putio_fs

void PutioSetUploadClock(PutioUploadClockFn now) { putio_fs::gUploadClock.store(now); }

int PutioScanFiles(base::Str path, DirSizeAcc* acc, base::Str continuation) {
  return putio_fs::ScanFiles(path, acc, continuation);
}

FileSystem* CreateFSPutio(base::Arena* arena) {
  auto* fs = new putio_fs::FSPutio(arena);
  fs->kind = "putio";
  fs->dirSizesListed = true;
  return fs;
}
