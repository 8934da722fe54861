// The pixeldrain file system: the personal file system of an account ("pixeldrain://" store "/"
// path) through the service's filesystem API, every request authenticated by the API key as the
// password of an empty user. Display listings come from the store's remote index when it knows
// the folder; every change marks the index, even a failed one, since a failed request may still
// have changed the account. No request follows a redirect by itself: a ranged read follows one
// only by hand, and drops the key when the redirect leaves the service's origin.
#include "fs/pixeldrain/fs_pixeldrain.h"

#include <cstring>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/activity.h"
#include "fs/fs_stores.h"
#include "fs/remote/remote_fetch.h"
#include "fs/remote/remote_index.h"
#include "fs/remote/remote_listing.h"
#include "fs/remote_path.h"
#include "fs/web_stores.h"
#include "vorn/base/json.h"

// A named namespace around the file's helpers: in a unity batch they share a translation unit
// with the other stores' helpers of the same names.
namespace pixeldrain_fs {
namespace {

const char kArea[] = "Pixeldrain";
const char kNotPath[] = "Not a Pixeldrain path.";
const char kNotFound[] = "Pixeldrain connection not found.";
const char kNoConnection[] = "Could not connect.";
const char kFolderNotFound[] = "Folder not found.";
constexpr int kErrLen = 512;
constexpr int kMaxRedirects = 5;

struct PixeldrainItem {
  base::Str name;  // heap
  u64 size;
  u64 time;
  bool isDir;
};

void FreeItems(base::Vec<PixeldrainItem>& items) {
  for (PixeldrainItem& it : items) base::StrFree(it.name);
  items.Free();
}

bool FindUsable(base::Str name, PixeldrainStoreInfo* info) {
  return FsPixeldrainStoreFind(name, info) && info->ApiKey.len > 0;
}

base::Str AuthorizationTemp(base::Str key) {
  return str::JoinTemp("Basic ", WebBase64Temp(str::JoinTemp(":", key, "")), "");
}

// "a/b c/#d" as "a/b%20c/%23d": empty segments dropped, each one encoded.
base::Str EncodeRestTemp(base::Str rest) {
  base::StrBuilder b;
  int start = 0;
  for (int i = 0; i <= rest.len; i++) {
    if (i < rest.len && rest.s[i] != '/') continue;
    if (i > start) {
      if (b.len > 0) b.AppendChar('/');
      WebAppendEncoded(b, base::Str(rest.s + start, i - start));
    }
    start = i + 1;
  }
  base::Str out = base::StrDupTemp(b.AsStr());
  return out.s ? out : base::Str("");
}

base::Str EntryUrlTemp(base::Str rest) {
  return str::JoinTemp(WebOriginTemp(kWebOriginPixeldrain), "/api/filesystem/me/", EncodeRestTemp(rest));
}

base::Str ListUrlTemp(base::Str rest) {
  base::Str enc = EncodeRestTemp(rest);
  return str::JoinTemp(WebOriginTemp(kWebOriginPixeldrain), "/api/filesystem/me/", str::JoinTemp(enc, "?stat=", ""));
}

// The reply's "message", "Folder not found." for "path_not_found", its "value", else "Could not
// connect.".
void ParseApiError(base::Str body, char* err, int errLen) {
  TempArenaScope scope;
  vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), body);
  if (!root || root->kind != vorn::kJsonObject) {
    FSSetErr(err, errLen, kNoConnection);
    return;
  }
  base::Str message = vorn::JsonString(vorn::JsonGet(root, "message"), base::Str());
  base::Str value = vorn::JsonString(vorn::JsonGet(root, "value"), base::Str());
  if (message.len > 0) {
    FSSetErr(err, errLen, message);
  } else if (str::Eq(value, "path_not_found")) {
    FSSetErr(err, errLen, kFolderNotFound);
  } else {
    FSSetErr(err, errLen, value.len > 0 ? value : base::Str(kNoConnection));
  }
}

// A GET of the account or of a folder listing, redirects refused.
bool ReadJson(base::Str key, base::Str url, bool accountCheck, base::Vec<PixeldrainItem>* items, char* err,
              int errLen) {
  TempArenaScope scope;
  vorn::HttpHeader auth{"Authorization", AuthorizationTemp(key)};
  vorn::HttpReq req;
  req.url = url;
  req.headers = &auth;
  req.headerCount = 1;
  req.noRedirect = true;
  vorn::HttpRsp rsp;
  bool sent = ActivityHttpSendHiding(kArea, req, &rsp, &key, 1);
  bool ok = false;
  if (!sent) {
    FSSetExchangeErr(err, errLen, rsp);
  } else if (rsp.status >= 300 && rsp.status <= 399) {
    FSSetErr(err, errLen, FSReplyFallback(rsp, base::Str(kNoConnection)));
  } else if (rsp.status != 200) {
    ParseApiError(FSRspBody(rsp), err, errLen);
  } else {
    vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), FSRspBody(rsp));
    if (!root || root->kind != vorn::kJsonObject) {
      FSSetErr(err, errLen, kNoConnection);
    } else {
      base::Str value = vorn::JsonString(vorn::JsonGet(root, "value"), base::Str());
      base::Str message = vorn::JsonString(vorn::JsonGet(root, "message"), base::Str());
      if (value.len > 0) {
        if (message.len > 0) {
          FSSetErr(err, errLen, message);
        } else {
          FSSetErr(err, errLen, !accountCheck && str::Eq(value, "path_not_found") ? base::Str(kFolderNotFound) : value);
        }
      } else if (accountCheck) {
        ok = vorn::JsonString(vorn::JsonGet(root, "username"), base::Str()).len > 0;
        if (!ok) FSSetErr(err, errLen, kNoConnection);
      } else {
        vorn::JsonValue* path = vorn::JsonGet(root, "path");
        vorn::JsonValue* baseIndex = vorn::JsonGet(root, "base_index");
        double at = vorn::JsonNumber(baseIndex, -1);
        vorn::JsonValue* base =
            at >= 0 && at < vorn::JsonLen(path) && at == (double)(int)at ? vorn::JsonAt(path, (int)at) : nullptr;
        if (base && str::Eq(vorn::JsonString(vorn::JsonGet(base, "type"), base::Str()), "file")) {
          FSSetErr(err, errLen, kFolderNotFound);
        } else {
          ok = true;
          vorn::JsonValue* children = vorn::JsonGet(root, "children");
          int n = vorn::JsonLen(children);
          for (int i = 0; i < n && items; i++) {
            vorn::JsonValue* c = vorn::JsonAt(children, i);
            base::Str name = vorn::JsonString(vorn::JsonGet(c, "name"), base::Str());
            if (!RemoteNameOk(name)) continue;
            double size = vorn::JsonNumber(vorn::JsonGet(c, "file_size"), 0);
            base::Str modified = vorn::JsonString(vorn::JsonGet(c, "modified"), base::Str());
            if (modified.len <= 0) modified = vorn::JsonString(vorn::JsonGet(c, "created"), base::Str());
            bool isDir = str::Eq(vorn::JsonString(vorn::JsonGet(c, "type"), base::Str()), "dir");
            items->Append(
                PixeldrainItem{base::StrDup(name), size > 0 ? (u64)size : 0, FSIsoToFileTime(modified), isDir});
          }
        }
      }
    }
  }
  vorn::HttpRspFree(&rsp);
  // A reply that echoes the key does not carry it into the text the user sees.
  if (!ok && err && errLen > 0) ActivityHideTexts(base::Str(err, (int)strnlen(err, (size_t)errLen)), &key, 1);
  return ok;
}

// The context of the requests on one entry.
struct PixeldrainFetch {
  base::Str authorization;  // heap
  base::Str url;            // heap
  base::Str key;            // heap: written over wherever a reply would show it
};

void FreeFetch(void* context) {
  auto* f = (PixeldrainFetch*)context;
  if (!f) return;
  base::StrFree(f->authorization);
  base::StrFree(f->url);
  base::StrFree(f->key);
  delete f;
}

// The entry's context: the path must name something inside a usable store.
PixeldrainFetch* OpenStore(base::Str path, base::Str* rest, char* err, int errLen) {
  TempArenaScope scope;
  base::Str name;
  PixeldrainStoreInfo info;
  if (!RemoteStoreSplit(path, RemoteStorePixeldrain, &name, rest) || rest->len <= 0 || !FindUsable(name, &info)) {
    FSSetErr(err, errLen, kNotFound);
    return nullptr;
  }
  auto* f = new PixeldrainFetch();
  f->authorization = base::StrDup(AuthorizationTemp(info.ApiKey));
  f->url = base::StrDup(EntryUrlTemp(*rest));
  f->key = base::StrDup(info.ApiKey);
  return f;
}

// One changing request; success is a 2xx. The failure text comes from the reply, else fallback.
bool Send(PixeldrainFetch* f, base::Str method, base::Str url, base::Str form, FSBodySource* body, const char* fallback,
          char* err, int errLen) {
  vorn::HttpHeader headers[2] = {{"Authorization", f->authorization},
                                 {"Content-Type", "application/x-www-form-urlencoded"}};
  vorn::HttpReq req;
  req.url = url;
  req.method = method;
  req.headers = headers;
  req.headerCount = form.len > 0 ? 2 : 1;
  req.body = form;
  req.noRedirect = true;
  if (body) {
    req.bodyReader = FSBodyRead;
    req.bodyReaderData = body;
    req.bodyLength = (i64)body->size;
    req.timeoutMs = 0;
  }
  vorn::HttpRsp rsp;
  bool sent = ActivityHttpSendHiding(kArea, req, &rsp, &f->key, 1);
  bool ok = sent && rsp.status >= 200 && rsp.status <= 299;
  if (!ok && (!err || errLen <= 0 || err[0] == 0)) {
    if (sent) {
      ParseApiError(FSRspBody(rsp), err, errLen);
      if (err && errLen > 0 && err[0] == 0) FSSetErr(err, errLen, fallback);
    } else {
      FSSetErr(err, errLen, kNoConnection);
    }
  }
  vorn::HttpRspFree(&rsp);
  if (!ok && err && errLen > 0) ActivityHideTexts(base::Str(err, (int)strnlen(err, (size_t)errLen)), &f->key, 1);
  return ok;
}

// A range of the entry. A redirect is followed by hand, at most five times; the key goes along
// only while the target stays on the entry's origin.
bool FetchRange(void* context, base::Str range, vorn::HttpRsp* rsp) {
  auto* f = (PixeldrainFetch*)context;
  TempArenaScope scope;
  base::Str origin = WebOriginOf(f->url);
  base::Str url = f->url;
  for (int hop = 0; hop <= kMaxRedirects; hop++) {
    bool sameOrigin = str::EqI(WebOriginOf(url), origin);
    vorn::HttpHeader headers[2] = {{"Range", range}, {"Authorization", f->authorization}};
    vorn::HttpReq req;
    req.url = url;
    req.headers = headers;
    req.headerCount = sameOrigin ? 2 : 1;
    req.noRedirect = true;
    vorn::HttpRspFree(rsp);
    if (!ActivityHttpSendHiding(kArea, req, rsp, &f->key, 1)) return false;
    bool redirect = rsp->status >= 300 && rsp->status <= 399 && rsp->location.len > 0;
    if (!redirect) return true;
    url = base::StrDupTemp(rsp->location);
  }
  return true;  // too many redirects: the last 3xx is what the reader judges
}

// --- Folder sizes ---

struct WalkCtx {
  base::Str key;
  base::Str rest;
};

void AddListed(DirSizeAcc* acc, const base::Vec<PixeldrainItem>& items, base::StrBuilder* names) {
  for (const PixeldrainItem& it : items) {
    if (it.isDir) {
      DirSizeAddDir(acc, it.name, it.time);
      if (names && !str::ContainsChar(it.name, '\n')) {
        names->Append(it.name);
        names->AppendChar('\n');
      }
    } else {
      DirSizeAdd(acc, it.name, it.size, it.time);
    }
  }
}

int WalkList(void* context, base::Str folder, DirWalk* walk) {
  auto* w = (WalkCtx*)context;
  TempArenaScope scope;
  base::Str path = w->rest.len > 0 ? str::JoinTemp(w->rest, "/", folder) : folder;
  base::Vec<PixeldrainItem> items;
  char err[kErrLen] = {};
  bool ok = ReadJson(w->key, ListUrlTemp(path), false, &items, err, sizeof err);
  if (ok) {
    for (const PixeldrainItem& it : items) DirWalkAdd(walk, it.name, it.size, it.time, it.isDir);
  }
  FreeItems(items);
  return ok ? 1 : -1;
}

bool StoreOf(base::Str path, base::Str* rest, PixeldrainStoreInfo* info) {
  base::Str name;
  return RemoteStoreSplit(path, RemoteStorePixeldrain, &name, rest) && FindUsable(name, info);
}

int ScanSizes(base::Str path, DirSizeAcc* acc, base::Str pending) {
  base::Str rest;
  PixeldrainStoreInfo info;
  if (!StoreOf(path, &rest, &info)) return 1;
  WalkCtx w{info.ApiKey, rest};
  return DirSizesWalk(pending, acc, WalkList, &w);
}

int ScanAccount(base::Str root, DirSizeAcc* acc, base::Str) {
  base::Str rest;
  PixeldrainStoreInfo info;
  if (!StoreOf(root, &rest, &info)) return 1;
  base::Vec<PixeldrainItem> items;
  char err[kErrLen] = {};
  if (!ReadJson(info.ApiKey, ListUrlTemp(base::Str()), false, &items, err, sizeof err)) {
    FreeItems(items);
    return 1;
  }
  base::StrBuilder names;
  AddListed(acc, items, &names);
  FreeItems(items);
  WalkCtx w{info.ApiKey, base::Str()};
  return DirSizesWalk(names.AsStr(), acc, WalkList, &w);
}

void KeepDirNames(base::Str path, const base::Vec<PixeldrainItem>& items) {
  if (!DirSizesWanted(path)) return;
  DirSizeAcc* acc = DirSizeAccNew();
  if (!acc) return;
  base::StrBuilder names;
  AddListed(acc, items, &names);
  DirSizesKeep(path, acc, names.AsStr(), ScanSizes, false);
}

void AddIndexItem(base::Str name, u64 size, u64 time, bool isDir, void* ctx) {
  auto* items = (base::Vec<PixeldrainItem>*)ctx;
  if (RemoteNameOk(name)) items->Append(PixeldrainItem{base::StrDup(name), size, time, isDir});
}

// --- The file system ---

struct FSPixeldrain : RemoteListingFS {
  explicit FSPixeldrain(base::Arena* a) : RemoteListingFS(a) {}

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

// No temp-arena scope around the listing: a file system made over the temp arena keeps its
// listings there.
u32 FSPixeldrain::ListDir(base::Str path, FSListPurpose purpose) {
  u32 listing = NewListing();
  base::Str name, rest;
  if (!RemoteStoreSplit(path, RemoteStorePixeldrain, &name, &rest)) {
    SetListingError(listing, kNotPath);
    return listing;
  }
  PixeldrainStoreInfo info;
  if (!FindUsable(name, &info)) {
    SetListingError(listing, kNotFound);
    return listing;
  }
  RemoteIndexEnsure(RemoteStoreRootTemp(RemoteStorePixeldrain, name),
                    RemoteIndexPathTemp("pixeldrain", name, info.ApiKey), PixeldrainScanStore);
  base::Vec<PixeldrainItem> items;
  char err[kErrLen] = {};
  bool ok = true;
  if (purpose == FSListForDisplay && RemoteIndexList(path, AddIndexItem, &items)) {
    // answered from the index, without a request
  } else {
    ok = ReadJson(info.ApiKey, ListUrlTemp(rest), false, &items, err, sizeof err);
    if (ok) KeepDirNames(path, items);
  }
  if (!ok) {
    SetListingError(listing, err);
  } else if (AllocateChildren(listing, items.len)) {
    for (int i = 0; i < items.len; i++) {
      const PixeldrainItem& it = items[i];
      SetChild(listing, i, it.name, it.isDir ? 0 : it.size, it.time, it.isDir);
    }
  }
  FreeItems(items);
  return listing;
}

FSReader* FSPixeldrain::OpenRead(base::Str path, char* err, int errLen) {
  base::Str rest;
  PixeldrainFetch* f = OpenStore(path, &rest, err, errLen);
  if (!f) return nullptr;
  return NewRangedReader(FetchRange, f, FreeFetch);
}

bool FSPixeldrain::Write(base::Str path, u64 size, u64, FSReader* source, const FSProgress* progress, char* err,
                         int errLen) {
  if (err && errLen > 0) err[0] = 0;
  base::Str rest;
  PixeldrainFetch* f = OpenStore(path, &rest, err, errLen);
  if (!f) return false;
  FSBodySource body;
  body.source = source;
  body.size = size;
  body.progress = progress;
  body.err = err;
  body.errLen = errLen;
  bool ok = Send(f, "PUT", f->url, base::Str(), &body, "Could not upload the file.", err, errLen);
  FreeFetch(f);
  RemoteIndexTouched(path, false);
  return ok;
}

bool FSPixeldrain::CreateDir(base::Str path, char* err, int errLen) {
  if (err && errLen > 0) err[0] = 0;
  base::Str rest;
  PixeldrainFetch* f = OpenStore(path, &rest, err, errLen);
  if (!f) return false;
  bool ok = Send(f, "POST", f->url, "action=mkdirall", nullptr, "Could not create the directory.", err, errLen);
  FreeFetch(f);
  RemoteIndexTouched(path, false);
  return ok;
}

bool FSPixeldrain::Delete(base::Str path, bool isDir, char* err, int errLen) {
  if (err && errLen > 0) err[0] = 0;
  base::Str rest;
  PixeldrainFetch* f = OpenStore(path, &rest, err, errLen);
  if (!f) return false;
  bool ok = Send(f, "DELETE", f->url, base::Str(), nullptr, "Could not delete.", err, errLen);
  FreeFetch(f);
  RemoteIndexTouched(path, isDir);
  return ok;
}

// "action=rename&target=" and "/me/" + target, every byte of it outside the unreserved set
// encoded, so each '/' travels as "%2F".
base::Str RenameFormTemp(base::Str target) {
  base::StrBuilder b;
  b.Append("action=rename&target=");
  WebAppendEncoded(b, str::JoinTemp("/me/", target, ""));
  return base::StrDupTemp(b.AsStr());
}

bool FSPixeldrain::Rename(base::Str path, base::Str newName, char* err, int errLen) {
  if (err && errLen > 0) err[0] = 0;
  TempArenaScope scope;
  base::Str rest;
  PixeldrainFetch* f = OpenStore(path, &rest, err, errLen);
  if (!f) return false;
  int slash = rest.len - 1;
  while (slash >= 0 && rest.s[slash] != '/') slash--;
  base::Str target = str::JoinTemp(base::Str(rest.s, slash + 1), newName, "");
  bool ok = Send(f, "POST", f->url, RenameFormTemp(target), nullptr, "Could not rename.", err, errLen);
  FreeFetch(f);
  RemoteIndexTouched(path, true);
  RemoteIndexTouched(FsChildPathTemp(RemoteStoreParentTemp(path), newName), true);
  return ok;
}

// The destination's store is not looked up: the engine asks for a native move only between
// paths of equal drive keys, that is of stores with the same API key.
int FSPixeldrain::MoveNative(base::Str source, base::Str destination, bool, char* err, int errLen) {
  if (err && errLen > 0) err[0] = 0;
  TempArenaScope scope;
  base::Str toName, toRest;
  if (!RemoteStoreSplit(destination, RemoteStorePixeldrain, &toName, &toRest) || toRest.len <= 0) {
    FSSetErr(err, errLen, kNotPath);
    return 1;
  }
  base::Str rest;
  PixeldrainFetch* f = OpenStore(source, &rest, err, errLen);
  if (!f) return 1;
  bool ok = Send(f, "POST", f->url, RenameFormTemp(toRest), nullptr, "Could not move.", err, errLen);
  FreeFetch(f);
  RemoteIndexTouched(source, true);
  RemoteIndexTouched(destination, true);
  return ok ? 0 : 1;
}

// "pixeldrain:" and the SHA-256 of the key: two stores of one account are one drive, and the
// key itself never leaves the settings through a drive key.
base::Str FSPixeldrain::DriveKey(base::Str path) {
  TempArenaScope scope;
  base::Str name, rest;
  PixeldrainStoreInfo info;
  if (!RemoteStoreSplit(path, RemoteStorePixeldrain, &name, &rest) || !FindUsable(name, &info)) return base::Str();
  return str::Join(nullptr, "pixeldrain:", Sha256HexTemp(info.ApiKey), "");
}

}  // namespace
}  // namespace pixeldrain_fs

bool PixeldrainCheckAccess(base::Str apiKey, char* err, int errLen) {
  TempArenaScope scope;
  base::Str key = base::StrTrimAscii(apiKey);
  if (key.len <= 0) {
    FSSetErr(err, errLen, "Enter an API key.");
    return false;
  }
  if (err && errLen > 0) err[0] = 0;
  base::Str url = str::JoinTemp(WebOriginTemp(kWebOriginPixeldrain), "/api/user", "");
  return pixeldrain_fs::ReadJson(key, url, true, nullptr, err, errLen);
}

base::Str PixeldrainIndexPathTemp(base::Str root) {
  base::Str rest;
  PixeldrainStoreInfo info;
  base::Str name;
  if (!RemoteStoreSplit(root, RemoteStorePixeldrain, &name, &rest) || !pixeldrain_fs::FindUsable(name, &info))
    return base::Str();
  return RemoteIndexPathTemp("pixeldrain", name, info.ApiKey);
}

int PixeldrainScanStore(base::Str root, DirSizeAcc* acc, base::Str pending) {
  base::Str index = PixeldrainIndexPathTemp(root);
  if (index.len <= 0) return 1;
  return RemoteIndexScan(root, acc, pending, index, pixeldrain_fs::ScanAccount);
}

FileSystem* CreateFSPixeldrain(base::Arena* arena) {
  auto* fs = new pixeldrain_fs::FSPixeldrain(arena);
  fs->kind = "pixeldrain";
  return fs;
}
