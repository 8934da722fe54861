// The S3 file system: a bucket as a folder tree ("s3://" store "/" key), folders as key prefixes
// that an empty marker object keeps alive, each operation on a connection of its own. Display
// listings are answered from the store's remote index when it knows the folder; every change
// marks the index stale above the path, even when it fails, since a failed request may still
// have changed the bucket.
#include <cstring>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/fs_stores.h"
#include "fs/remote/remote_index.h"
#include "fs/remote/remote_listing.h"
#include "fs/remote_path.h"
#include "fs/s3/s3_client.h"
#include "vorn/base/fmt.h"

namespace {

constexpr u64 kS3MaxUpload = 5368709120ull;  // 5 GiB: the largest single PUT a service takes

const char kNotS3Path[] = "Not an S3 path.";
const char kNotFound[] = "S3 connection not found.";
// What the folder marker holds; its content is never read back.
const char kMarkerBody[] = "This object keeps an otherwise empty folder in the file manager's folder view.\n";

// The store name and the key inside the bucket (no leading or trailing '/').
bool SplitS3(base::Str path, base::Str* store, base::Str* key) {
  if (!RemoteStoreSplit(path, RemoteStoreS3, store, key)) return false;
  while (key->len > 0 && key->s[0] == '/') *key = base::Str(key->s + 1, key->len - 1);
  return true;
}

bool FindStore(base::Str name, S3StoreInfo* info) {
  return FsS3StoreFind(name, info) && info->Access.len > 0 && info->Secret.len > 0 && info->Bucket.len > 0;
}

void MarkChanged(base::Str path) { RemoteIndexTouched(path, false); }

// The reply's "Message", else fallback (a redirect's text for a redirect); why nothing came
// back when nothing did.
void SetReplyError(const S3Conn* c, bool sent, const vorn::HttpRsp& rsp, const char* fallback, char* err, int errLen) {
  if (!sent) {
    FSSetExchangeErr(err, errLen, rsp);
    return;
  }
  base::Str message = S3ReplyTextDup(c, FSRspBody(rsp), "Message");
  FSSetErr(err, errLen, message.len > 0 ? message : FSReplyFallback(rsp, base::Str(fallback)));
  base::StrFree(message);
}

// A connection from a found store; "Could not connect." when it cannot be set up.
bool OpenConn(S3Conn* c, const S3StoreInfo& info, char* err, int errLen) {
  if (ConnOpen(c, info)) return true;
  ConnFree(c);
  FSSetErr(err, errLen, kS3NoConnection);
  return false;
}

bool OpenStore(base::Str path, S3Conn* c, base::Str* key, bool settle, char* err, int errLen) {
  base::Str name;
  S3StoreInfo info;
  if (!SplitS3(path, &name, key) || key->len <= 0 || !FsS3StoreFind(name, &info)) {
    FSSetErr(err, errLen, kNotFound);
    return false;
  }
  if (!OpenConn(c, info, err, errLen)) return false;
  return !settle || SettleRegion(c, err, errLen);
}

// One request whose success is status 200, else the reply's message or fallback.
bool Request200(S3Conn* c, base::Str method, base::Str key, base::Str body, const char* fallback, char* err,
                int errLen) {
  vorn::HttpRsp rsp;
  bool sent = HttpObject(c, method, key, base::Str(), &rsp, base::Str(), body, nullptr);
  bool ok = sent && rsp.status == 200;
  if (!ok) SetReplyError(c, sent, rsp, fallback, err, errLen);
  vorn::HttpRspFree(&rsp);
  return ok;
}

// Status 200 or 204 deletes; so does 404 where the key need not exist (a folder's marker and
// placeholder). Any other answer fails with the reply's message or "Could not delete.".
bool DeleteKey(S3Conn* c, base::Str key, bool missingOk, char* err, int errLen) {
  vorn::HttpRsp rsp;
  bool sent = HttpObject(c, "DELETE", key, base::Str(), &rsp, base::Str(), base::Str(), nullptr);
  bool ok = sent && (rsp.status == 200 || rsp.status == 204 || (missingOk && rsp.status == 404));
  if (!ok) SetReplyError(c, sent, rsp, "Could not delete.", err, errLen);
  vorn::HttpRspFree(&rsp);
  return ok;
}

base::Str IndexPathTemp(const S3StoreInfo& info) {
  base::Str endpoint = S3CanonicalEndpointTemp(info.Endpoint);
  base::Str key = str::Join(base::GetTempArena(), endpoint, "/", info.Bucket, "/", info.Access);
  return RemoteIndexPathTemp("s3", info.Bucket, key);
}

// --- Folder sizes ---

// The flat pages of path's folder from token on, each item added to acc.
int ScanSizes(base::Str path, DirSizeAcc* acc, base::Str token) {
  S3Conn c;
  base::Str name, key;
  S3StoreInfo info;
  if (!SplitS3(path, &name, &key) || !FindStore(name, &info) || !ConnOpen(&c, info)) {
    ConnFree(&c);
    return 1;
  }
  base::Str prefix = ListPrefixDup(key);
  base::Str sent = base::StrDup(token);
  int answer = 2;
  char err[kS3ErrLen];
  for (int page = 0; page < S3ListMaxPages() - 1 && answer == 2; page++) {
    base::Vec<S3Item> items;
    bool truncated = false;
    base::Str next;
    if (!ListPage(&c, prefix, sent, true, S3ListPageKeys(), items, &truncated, &next, err, sizeof err) ||
        (truncated && sent.len > 0 && str::Eq(next, sent))) {
      answer = 1;
    } else {
      for (const S3Item& item : items) DirSizeAdd(acc, item.name, item.size, item.time);
      if (!truncated) answer = 0;
    }
    FreeItems(items);
    base::StrFree(sent);
    sent = next;
  }
  base::StrFree(sent);
  base::StrFree(prefix);
  ConnFree(&c);
  return answer;
}

int S3ScanStore(base::Str path, DirSizeAcc* acc, base::Str token) {
  base::Str name, key;
  S3StoreInfo info;
  if (!SplitS3(path, &name, &key) || !FindStore(name, &info)) return 1;
  return RemoteIndexScan(path, acc, token, IndexPathTemp(info), ScanSizes);
}

void AddIndexItem(base::Str name, u64 size, u64 time, bool isDir, void* ctx) {
  auto* items = (base::Vec<S3Item>*)ctx;
  if (RemoteNameOk(name)) items->Append(S3Item{base::StrDup(name), size, time, isDir});
}

// --- Listing ---

// The first flat page fills the folder sizes too; false with err when it failed.
bool ListForSizes(S3Conn* c, base::Str path, base::Str prefix, base::Vec<S3Item>& items, char* err, int errLen) {
  bool truncated = false;
  base::Str next;
  if (!ListPage(c, prefix, base::Str(), true, S3ListPageKeys(), items, &truncated, &next, err, errLen)) {
    base::StrFree(next);
    return false;
  }
  DirSizeAcc* acc = DirSizeAccNew();
  for (const S3Item& item : items) {
    if (acc) DirSizeAdd(acc, item.name, item.size, item.time);
  }
  if (!truncated) {
    if (acc) DirSizesKeep(path, acc, base::Str(), ScanSizes, false);
    FoldFlatItems(items);
    base::StrFree(next);
    return true;
  }
  if (acc) DirSizesKeep(path, acc, next, ScanSizes, false);
  base::StrFree(next);
  FreeItems(items);
  c->leftOutNames = 0;  // the one-level listing counts them again
  return S3List(c, prefix, items, err, errLen);
}

struct FSS3 : RemoteListingFS {
  explicit FSS3(base::Arena* a) : RemoteListingFS(a) {}

  u32 ListDir(base::Str path, FSListPurpose purpose) override;
  bool Rename(base::Str path, base::Str newName, char* err, int errLen) override;
  bool CreateDir(base::Str path, char* err, int errLen) override;
  base::Str DriveKey(base::Str path) override;
  FSReader* OpenRead(base::Str path, char* err, int errLen) override;
  bool Write(base::Str path, u64 size, u64 fileTime, FSReader* source, const FSProgress* progress, char* err,
             int errLen) override;
  bool Delete(base::Str path, bool isDir, char* err, int errLen) override;
  int MoveNative(base::Str source, base::Str destination, bool isDir, char* err, int errLen) override;
  int CopyNative(base::Str source, base::Str destination, const FSProgress* progress, char* err, int errLen) override;

  void Fill(u32 listing, const base::Vec<S3Item>& items);
};

void FSS3::Fill(u32 listing, const base::Vec<S3Item>& items) {
  if (!AllocateChildren(listing, items.len)) return;
  for (int i = 0; i < items.len; i++) {
    const S3Item& it = items[i];
    SetChild(listing, i, it.name, it.isDir ? 0 : it.size, it.isDir ? 0 : it.time, it.isDir);
  }
}

// No temp-arena scope here: a file system made over the temp arena keeps its listings there.
u32 FSS3::ListDir(base::Str path, FSListPurpose purpose) {
  u32 listing = NewListing();
  base::Str name, key;
  S3StoreInfo info;
  if (!SplitS3(path, &name, &key)) {
    SetListingError(listing, kNotS3Path);
    return listing;
  }
  if (!FindStore(name, &info)) {
    SetListingError(listing, kNotFound);
    return listing;
  }
  S3Conn c;
  if (!ConnOpen(&c, info)) {
    ConnFree(&c);
    SetListingError(listing, kS3NoConnection);
    return listing;
  }
  base::Str prefix = ListPrefixDup(key);
  RemoteIndexEnsure(RemoteStoreRootTemp(RemoteStoreS3, name), IndexPathTemp(info), S3ScanStore);
  base::Vec<S3Item> items;
  char err[kS3ErrLen] = {};
  bool ok = true;
  if (purpose == FSListForDisplay && RemoteIndexList(path, AddIndexItem, &items)) {
    // answered from the index, without a request
  } else if (DirSizesWanted(path)) {
    ok = ListForSizes(&c, path, prefix, items, err, sizeof err);
  } else {
    ok = S3List(&c, prefix, items, err, sizeof err);
  }
  if (ok) {
    Fill(listing, items);
    SetListingLeftOut(listing, c.leftOutNames);
  } else {
    SetListingError(listing, err);
  }
  FreeItems(items);
  base::StrFree(prefix);
  ConnFree(&c);
  return listing;
}

FSReader* FSS3::OpenRead(base::Str path, char* err, int errLen) {
  auto* fetch = new S3Fetch();
  base::Str key;
  TempArenaScope scope;
  if (!OpenStore(path, &fetch->conn, &key, false, err, errLen)) {
    FreeFetch(fetch);
    return nullptr;
  }
  char ignored[kS3ErrLen];
  SettleRegion(&fetch->conn, ignored, sizeof ignored);
  fetch->key = base::StrDup(key);
  return NewRangedReader(FetchRange, fetch, FreeFetch);
}

bool FSS3::Write(base::Str path, u64 size, u64, FSReader* source, const FSProgress* progress, char* err, int errLen) {
  if (size > kS3MaxUpload) {
    FSSetErr(err, errLen, "Files over 5 GB can't be uploaded to S3 yet.");
    return false;
  }
  if (err && errLen > 0) err[0] = 0;
  TempArenaScope scope;
  S3Conn c;
  base::Str key;
  bool ok = OpenStore(path, &c, &key, true, err, errLen);
  if (ok) {
    FSBodySource body;
    body.source = source;
    body.size = size;
    body.progress = progress;
    body.err = err;
    body.errLen = errLen;
    vorn::HttpRsp rsp;
    bool sent = HttpObject(&c, "PUT", key, base::Str(), &rsp, base::Str(), base::Str(), &body);
    ok = sent && rsp.status == 200;
    // A streamed upload's failure carries no reason of the transport's to tell a stall from a
    // refused connection by.
    if (!ok && !sent && (!err || errLen <= 0 || err[0] == 0)) FSSetErr(err, errLen, kS3NoConnection);
    if (!ok && (!err || errLen <= 0 || err[0] == 0))
      SetReplyError(&c, sent, rsp, "Could not upload the file.", err, errLen);
    vorn::HttpRspFree(&rsp);
  }
  ConnFree(&c);
  MarkChanged(path);
  return ok;
}

bool FSS3::Delete(base::Str path, bool isDir, char* err, int errLen) {
  TempArenaScope scope;
  S3Conn c;
  base::Str key;
  bool ok = OpenStore(path, &c, &key, true, err, errLen);
  if (ok && !isDir) {
    ok = DeleteKey(&c, key, false, err, errLen);
  } else if (ok) {
    // A folder is its marker and its placeholder key; a folder with neither is already gone.
    ok = DeleteKey(&c, str::JoinTemp(key, "/", kS3FolderMarker), true, err, errLen) &&
         DeleteKey(&c, str::JoinTemp(key, "/", ""), true, err, errLen);
  }
  ConnFree(&c);
  MarkChanged(path);
  return ok;
}

bool CopyObject(S3Conn* c, base::Str from, base::Str to, bool move, char* err, int errLen) {
  base::StrBuilder source;
  source.AppendChar('/');
  AppendEnc(source, c->bucket);
  source.AppendChar('/');
  AppendEncKey(source, from);
  vorn::HttpRsp rsp;
  bool sent = HttpObject(c, "PUT", to, source.AsStr(), &rsp, base::Str(), base::Str(), nullptr);
  // A copy can fail after its 200 has been sent; the error then comes in the body.
  bool ok = sent && rsp.status == 200 && !str::Contains(FSRspBody(rsp), "<Error>");
  if (!ok) SetReplyError(c, sent, rsp, "Could not copy.", err, errLen);
  vorn::HttpRspFree(&rsp);
  if (!ok || !move) return ok;
  sent = HttpObject(c, "DELETE", from, base::Str(), &rsp, base::Str(), base::Str(), nullptr);
  ok = sent && (rsp.status == 200 || rsp.status == 204);
  if (!ok) FSSetErr(err, errLen, "Copied, but could not delete the original.");
  vorn::HttpRspFree(&rsp);
  return ok;
}

bool MoveObject(S3Conn* c, base::Str from, base::Str to, char* err, int errLen) {
  vorn::HttpRsp rsp;
  bool sent = HttpObject(c, "HEAD", to, base::Str(), &rsp, base::Str(), base::Str(), nullptr);
  int status = rsp.status;
  vorn::HttpRspFree(&rsp);
  if (!sent) {
    FSSetErr(err, errLen, kS3NoConnection);
    return false;
  }
  if (status == 200) {
    FSSetErr(err, errLen, "A file with that name already exists.");
    return false;
  }
  return CopyObject(c, from, to, true, err, errLen);
}

int S3CopyOrMove(base::Str from, base::Str to, bool move, char* err, int errLen) {
  TempArenaScope scope;
  base::Str toStore, toKey, fromKey;
  if (!SplitS3(to, &toStore, &toKey) || toKey.len <= 0) {
    FSSetErr(err, errLen, kNotS3Path);
    return 1;
  }
  S3Conn c;
  bool ok = OpenStore(from, &c, &fromKey, true, err, errLen) && CopyObject(&c, fromKey, toKey, move, err, errLen);
  ConnFree(&c);
  MarkChanged(to);
  if (move) MarkChanged(from);
  return ok ? 0 : 1;
}

bool FSS3::Rename(base::Str path, base::Str newName, char* err, int errLen) {
  TempArenaScope scope;
  base::Str name, key;
  if (!SplitS3(path, &name, &key) || key.len <= 0) {
    FSSetErr(err, errLen, kNotS3Path);
    return false;
  }
  S3StoreInfo info;
  if (!FindStore(name, &info)) {
    FSSetErr(err, errLen, kNotFound);
    return false;
  }
  S3Conn c;
  if (!OpenConn(&c, info, err, errLen)) return false;
  int slash = key.len - 1;
  while (slash >= 0 && key.s[slash] != '/') slash--;
  base::Str newKey = str::JoinTemp(base::Str(key.s, slash + 1), newName, "");
  bool ok = SettleRegion(&c, err, errLen) && MoveObject(&c, key, newKey, err, errLen);
  ConnFree(&c);
  MarkChanged(path);
  return ok;
}

bool FSS3::CreateDir(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  S3Conn c;
  base::Str key;
  if (!OpenStore(path, &c, &key, false, err, errLen)) return false;
  bool ok = SettleRegion(&c, err, errLen) && Request200(&c, "PUT", str::JoinTemp(key, "/", kS3FolderMarker),
                                                        kMarkerBody, "Could not create the directory.", err, errLen);
  ConnFree(&c);
  MarkChanged(path);
  return ok;
}

int FSS3::MoveNative(base::Str source, base::Str destination, bool isDir, char* err, int errLen) {
  if (isDir) return 2;
  return S3CopyOrMove(source, destination, true, err, errLen);
}

int FSS3::CopyNative(base::Str source, base::Str destination, const FSProgress*, char* err, int errLen) {
  return S3CopyOrMove(source, destination, false, err, errLen);
}

base::Str FSS3::DriveKey(base::Str path) {
  TempArenaScope scope;
  base::Str name, key;
  S3StoreInfo info;
  if (!SplitS3(path, &name, &key) || !FsS3StoreFind(name, &info) || info.Access.len <= 0 || info.Bucket.len <= 0) {
    return base::Str();
  }
  return str::Join(nullptr, "s3:", S3CanonicalEndpointTemp(info.Endpoint), "/", info.Bucket,
                   str::JoinTemp("/", info.Access, ""));
}

}  // namespace

bool S3OpenStore(base::Str path, S3Conn* c, base::Str* key, bool settle, char* err, int errLen) {
  return OpenStore(path, c, key, settle, err, errLen);
}

FileSystem* CreateFSS3(base::Arena* arena) {
  auto* fs = new FSS3(arena);
  fs->kind = "s3";
  fs->dirsRenamable = false;
  return fs;
}

base::Str S3StoreIndexPathTemp(base::Str root) {
  base::Str name, key;
  S3StoreInfo info;
  if (!SplitS3(root, &name, &key) || !FindStore(name, &info)) return base::Str();
  return IndexPathTemp(info);
}

int S3DirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending) { return S3ScanStore(root, acc, pending); }
