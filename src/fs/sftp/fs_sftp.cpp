// The SFTP file system: "sftp://" store "/" path on the server below its root. Every operation
// starts its own ssh and kills it again; nothing stays connected. Display listings are answered
// for five minutes from a process-wide cache of at most 256 listings, which every change of a
// store forgets; a generation counter makes sure a listing read before a change is never kept
// after it.
#include <atomic>
#include <mutex>

#include "base/str_util.h"
#include "fs/dir_sizes.h"
#include "fs/fs_stores.h"
#include "fs/remote_path.h"
#include "fs/sftp/fs_sftp_internal.h"
#include "vorn/base/fmt.h"

namespace {

const char kSftpNotPath[] = "Not an SFTP path.";
const char kSftpNotFound[] = "SFTP connection not found.";
constexpr int kSftpCacheMax = 256;
constexpr i64 kSftpCacheKeepMs = 300000;

struct SftpCachedList {
  base::Str store;  // heap
  base::Str path;   // heap, the path on the server
  i64 keptMs;
  base::Vec<SftpItem> items;
  int leftOut = 0;  // names the server gave that the listing left out
};

std::mutex gListCacheMutex;
base::Vec<SftpCachedList*> gListCache;  // oldest first
// Raised by every forget, under gListCacheMutex. A reader notes it before asking the server and
// hands it to SftpCacheKeep, which drops the listing if the number has moved: noted 7, now 8, not
// kept.
u64 gListCacheGen = 0;
std::atomic<SftpClockFn> gCacheClock{nullptr};

void SftpCachedListFree(SftpCachedList* c);

// Releases the cache's listings at exit, before the vector that holds them goes.
struct SftpCacheRelease {
  // Objects of one file are destroyed in reverse order of definition, so gListCacheRelease has to
  // stay below gListCache and gListCacheMutex, both of which are used here.
  ~SftpCacheRelease() {
    std::lock_guard<std::mutex> lock(gListCacheMutex);
    for (SftpCachedList* c : gListCache) SftpCachedListFree(c);
    gListCache.Free();
  }
} gListCacheRelease;

i64 SftpCacheNowMs() {
  SftpClockFn now = gCacheClock.load();
  return now ? (i64)now() : SshNowMs();
}

// The store name and the rest (no leading or trailing '/').
bool SftpSplitSftp(base::Str path, base::Str* store, base::Str* rest) {
  if (!RemoteStoreSplit(path, RemoteStoreSftp, store, rest)) return false;
  while (rest->len > 0 && rest->s[0] == '/') *rest = base::Str(rest->s + 1, rest->len - 1);
  // With its leading slashes gone, a rest of "//srv" has become "srv", and SftpServerPathTemp then
  // puts exactly one in front. An empty rest is valid and stands for the server's "/".
  return true;
}

bool SftpFindUsable(base::Str name, SftpStoreInfo* info) {
  return FsSftpStoreFind(name, info) && info->Host.len > 0 && info->User.len > 0;
}

base::Str SftpServerPathTemp(base::Str rest) { return str::JoinTemp("/", rest, ""); }

void SftpCopyItems(const base::Vec<SftpItem>& from, base::Vec<SftpItem>* to) {
  for (const SftpItem& it : from) to->Append(SftpItem{base::StrDup(it.name), it.size, it.time, it.isDir});
}

void SftpCachedListFree(SftpCachedList* c) {
  if (!c) return;
  base::StrFree(c->store);
  base::StrFree(c->path);
  SftpItemsFree(&c->items);
  delete c;
}

// --- Listing cache ---

bool SftpCacheFind(base::Str store, base::Str path, base::Vec<SftpItem>* out, int* leftOut = nullptr) {
  i64 now = SftpCacheNowMs();
  std::lock_guard<std::mutex> lock(gListCacheMutex);
  for (int i = 0; i < gListCache.Size(); i++) {
    SftpCachedList* c = gListCache[i];
    if (!str::EqI(c->store, store) || !str::Eq(c->path, path)) continue;
    // An age of exactly 300000 ms still counts as fresh. The search can stop at a stale entry
    // because SftpCacheKeep leaves at most one for a store and path.
    if (now - c->keptMs > kSftpCacheKeepMs) {
      SftpCachedListFree(c);
      gListCache.RemoveAt(i);
      return false;
    }
    SftpCopyItems(c->items, out);
    if (leftOut) *leftOut = c->leftOut;
    return true;
  }
  return false;
}

u64 SftpCacheGeneration() {
  std::lock_guard<std::mutex> lock(gListCacheMutex);
  return gListCacheGen;
}

void SftpCacheKeep(base::Str store, base::Str path, const base::Vec<SftpItem>& items, u64 gen, int leftOut = 0) {
  auto* c = new SftpCachedList{base::StrDup(store), base::StrDup(path), SftpCacheNowMs(), {}, leftOut};
  SftpCopyItems(items, &c->items);
  std::lock_guard<std::mutex> lock(gListCacheMutex);
  if (gen != gListCacheGen) {
    SftpCachedListFree(c);
    return;
  }
  // Removing the old entry and appending the new one at the end keeps the list in the order of
  // keeping, so the loop below can evict from the front; at 256 it drops one, and the append
  // brings it back to 256.
  for (int i = 0; i < gListCache.Size(); i++) {
    if (str::EqI(gListCache[i]->store, store) && str::Eq(gListCache[i]->path, path)) {
      SftpCachedListFree(gListCache[i]);
      gListCache.RemoveAt(i);
      break;
    }
  }
  while (gListCache.Size() >= kSftpCacheMax) {
    SftpCachedListFree(gListCache[0]);
    gListCache.RemoveAt(0);
  }
  gListCache.Append(c);
}

// Under the mutex: drops the store's entries that keep() says to, and moves the generation on.
template <typename Keep>
void SftpCacheForgetWhere(base::Str store, Keep keep) {
  std::lock_guard<std::mutex> lock(gListCacheMutex);
  // Moves on even when no entry matches, since a listing may still be on its way from the server.
  // The number is shared by all stores, so a change in one also keeps out listings being read from
  // another; those are just read again next time.
  gListCacheGen++;
  for (int i = gListCache.Size() - 1; i >= 0; i--) {
    SftpCachedList* c = gListCache[i];
    if (!str::EqI(c->store, store) || keep(c)) continue;
    SftpCachedListFree(c);
    gListCache.RemoveAt(i);
  }
}

// --- Folder sizes ---

struct SftpWalkCtx {
  SshProc* proc;
  base::Str store;
  base::Str rest;
};

// Whether a walk can go on after a failed folder: 0 skips the folder, -1 ends the walk.
int SftpWalkFailure(SshProc* proc) {
  // Refreshes exited before it is tested. The walk goes on only if ssh still runs, its output is
  // open, it has reported no error and the deadline has not passed; then the failure is taken to
  // concern just this folder, for example one that may not be read.
  proc->PollExit();
  if (proc->exited) return -1;
  if (!proc->stdoutClosed && !proc->err[0]) return proc->AnswerNowMs() < proc->deadline ? 0 : -1;
  return -1;
}

int SftpWalkList(void* ctx, base::Str folder, DirWalk* walk) {
  auto* w = (SftpWalkCtx*)ctx;
  w->proc->BeginRequest();
  base::Str path =
      w->rest.len > 0 ? str::JoinTemp(SftpServerPathTemp(w->rest), "/", folder) : SftpServerPathTemp(folder);
  base::Vec<SftpItem> items;
  // Sizes may come from a kept listing up to five minutes old, which saves a request for that
  // folder; a folder read here is kept in turn, so a display of it soon after needs no connection.
  if (!SftpCacheFind(w->store, path, &items)) {
    u64 gen = SftpCacheGeneration();
    char err[256];
    if (!ReadNames(w->proc, path, &items, err, sizeof err)) {
      SftpItemsFree(&items);
      return SftpWalkFailure(w->proc);
    }
    SftpCacheKeep(w->store, path, items, gen);
  }
  for (const SftpItem& it : items) DirWalkAdd(walk, it.name, it.size, it.time, it.isDir);
  SftpItemsFree(&items);
  return 1;
}

// Hands the listing's sizes to the folder-size service, with its sub-folders still to scan.
void SftpKeepSizes(base::Str path, const base::Vec<SftpItem>& items) {
  if (!DirSizesWanted(path)) return;
  DirSizeAcc* acc = DirSizeAccNew();
  if (!acc) return;
  base::StrBuilder folders;
  for (const SftpItem& it : items) {
    if (it.isDir) {
      DirSizeAddDir(acc, it.name, it.time);
      // The pending folders are one newline-separated text, so a name containing a newline would
      // split in two. Such a folder is still added to acc but is not queued for scanning.
      if (!str::ContainsChar(it.name, '\n')) {
        folders.Append(it.name);
        folders.AppendChar('\n');
      }
    } else {
      DirSizeAdd(acc, it.name, it.size, it.time);
    }
  }
  DirSizesKeep(path, acc, folders.AsStr(), SftpDirSizeScan, false);
}

}  // namespace

// --- Sessions ---

SftpSession* SessionOpen(base::Str path, char* err, int errLen) {
  base::Str store, rest;
  SftpStoreInfo info;
  // An empty rest would be the server's root, which no operation on a single item may touch, so it
  // is refused as well. A returned session belongs to the caller and ends with SessionClose.
  if (!SftpSplitSftp(path, &store, &rest) || rest.len <= 0 || !SftpFindUsable(store, &info)) {
    FSSetErr(err, errLen, kSftpNotFound);
    return nullptr;
  }
  auto* s = new SftpSession();
  s->path = base::StrDup(SftpServerPathTemp(rest));
  if (!ConnectStore(info, &s->proc, &s->args, err, errLen, kSftpConnectTimeout)) {
    SessionClose(s);
    return nullptr;
  }
  return s;
}

void SessionClose(SftpSession* s) {
  if (!s) return;
  SshArgsFree(&s->args);
  base::StrFree(s->path);
  s->proc.Close();
  delete s;
}

void CacheForgetStoreOf(base::Str path) {
  base::Str store, rest;
  if (!SftpSplitSftp(path, &store, &rest)) return;
  SftpCacheForgetWhere(store, [](SftpCachedList*) { return false; });
}

void SftpListCacheForget(base::Str root) {
  base::Str store, rest;
  if (!SftpSplitSftp(root, &store, &rest)) return;
  base::Str top = SftpServerPathTemp(rest);
  SftpCacheForgetWhere(store, [top](SftpCachedList* c) {
    // The callback returns true for entries to keep. For a top of "/srv" it drops "/srv" and
    // "/srv/a" but keeps "/srvold", whose next character is no slash; a top of "/" ends in a slash
    // itself and drops every listing of the store.
    if (!str::StartsWith(c->path, top)) return true;
    bool below = c->path.len == top.len || c->path.s[top.len] == '/' || top.s[top.len - 1] == '/';
    return !below;
  });
}

void SftpSetListCacheClock(SftpClockFn now) { gCacheClock.store(now); }

int SftpDirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending) {
  base::Str store, rest;
  SftpStoreInfo info;
  if (!SftpSplitSftp(root, &store, &rest) || !SftpFindUsable(store, &info)) return 1;
  SshProc proc;
  base::Vec<base::Str> args;
  char err[256];
  int answer = 1;
  if (ConnectStore(info, &proc, &args, err, sizeof err, kSftpConnectTimeout)) {
    SftpWalkCtx ctx{&proc, store, rest};
    answer = DirSizesWalk(pending, acc, SftpWalkList, &ctx);
  }
  SshArgsFree(&args);
  proc.Close();
  return answer;
}

// --- The file system ---

FileSystem* CreateFSSftp(base::Arena* arena) {
  auto* fs = new FSSftp(arena);
  fs->kind = "sftp";
  return fs;
}

// No temp-arena scope here: a file system made over the temp arena keeps its listings there.
u32 FSSftp::ListDir(base::Str path, FSListPurpose purpose) {
  u32 listing = NewListing();
  base::Str store, rest;
  SftpStoreInfo info;
  if (!SftpSplitSftp(path, &store, &rest)) {
    SetListingError(listing, kSftpNotPath);
    return listing;
  }
  if (!SftpFindUsable(store, &info)) {
    SetListingError(listing, kSftpNotFound);
    return listing;
  }
  base::Str server = SftpServerPathTemp(rest);
  base::Vec<SftpItem> items;
  int leftOut = 0;
  bool display = purpose == FSListForDisplay;
  // Only a display listing may be answered from the cache; other purposes ask the server, yet what
  // they read refreshes the cache too. The generation is noted before connecting, so a change made
  // while the names arrive keeps this listing out.
  if (!display || !SftpCacheFind(store, server, &items, &leftOut)) {
    u64 gen = SftpCacheGeneration();
    SshProc proc;
    base::Vec<base::Str> args;
    char err[kSshErrLen] = {};
    int timeout = display ? kSftpConnectTimeoutDisplay : kSftpConnectTimeout;
    bool ok = ConnectStore(info, &proc, &args, err, sizeof err, timeout) &&
              ReadNames(&proc, server, &items, err, sizeof err, &leftOut);
    SshArgsFree(&args);
    proc.Close();
    if (!ok) {
      SetListingError(listing, err[0] ? base::Str(err) : base::Str("Could not connect."));
      SftpItemsFree(&items);
      return listing;
    }
    SftpCacheKeep(store, server, items, gen, leftOut);
  }
  SftpKeepSizes(path, items);
  if (AllocateChildren(listing, items.Size())) {
    for (int i = 0; i < items.Size(); i++) {
      const SftpItem& it = items[i];
      SetChild(listing, i, it.name, it.size, it.time, it.isDir);
    }
  }
  SetListingLeftOut(listing, leftOut);
  SftpItemsFree(&items);
  return listing;
}

bool FSSftp::CreateDir(base::Str path, char* err, int errLen) {
  SftpSession* s = SessionOpen(path, err, errLen);
  if (!s) return false;
  bool ok = PathOp(&s->proc, kFxpMkdir, s->path, true, "Could not create the directory.", err, errLen);
  SessionClose(s);
  // Done on failure too: the connection can break after the server made the change and before its
  // answer came, so an error does not prove the old listing still holds.
  CacheForgetStoreOf(path);
  return ok;
}

bool FSSftp::Delete(base::Str path, bool isDir, char* err, int errLen) {
  SftpSession* s = SessionOpen(path, err, errLen);
  if (!s) return false;
  bool ok = PathOp(&s->proc, isDir ? kFxpRmdir : kFxpRemove, s->path, false, "Could not delete.", err, errLen);
  SessionClose(s);
  CacheForgetStoreOf(path);
  return ok;
}

bool FSSftp::Rename(base::Str path, base::Str newName, char* err, int errLen) {
  SftpSession* s = SessionOpen(path, err, errLen);
  if (!s) return false;
  // Finds the parent with its slash: in "/srv/a.txt" the index is 4, so the new name b.txt gives
  // "/srv/b.txt". For "/a" it stops at 0 and the parent is "/".
  int slash = s->path.len - 1;
  while (slash > 0 && s->path.s[slash] != '/') slash--;
  base::Str to = str::JoinTemp(base::Str(s->path.s, slash + 1), newName, "");
  s->proc.BeginRequest();
  bool ok = RenameRemote(&s->proc, s->path, to, err, errLen);
  SessionClose(s);
  CacheForgetStoreOf(path);
  return ok;
}

// Returns 0 when moved and 1 on failure. The rename runs over the source's connection and uses
// only the path of destination, so both must lie on the same server; the store names are not
// compared here.
int FSSftp::MoveNative(base::Str source, base::Str destination, bool, char* err, int errLen) {
  base::Str store, rest;
  if (!SftpSplitSftp(destination, &store, &rest) || rest.len <= 0) {
    FSSetErr(err, errLen, kSftpNotPath);
    return 1;
  }
  base::Str to = SftpServerPathTemp(rest);
  SftpSession* s = SessionOpen(source, err, errLen);
  if (!s) return 1;
  s->proc.BeginRequest();
  bool ok = RenameRemote(&s->proc, s->path, to, err, errLen);
  SessionClose(s);
  CacheForgetStoreOf(source);
  CacheForgetStoreOf(destination);
  return ok ? 0 : 1;
}

base::Str FSSftp::DriveKey(base::Str path) {
  base::Str store, rest;
  SftpStoreInfo info;
  if (!SftpSplitSftp(path, &store, &rest) || !SftpFindUsable(store, &info)) return base::Str();
  // The key is built from user, host and port, not the store name, so two stores for one account
  // share it. A port of 0 counts as the default one, the same as if it were written out.
  int port = info.Port > 0 ? info.Port : kSshDefaultPort;
  return base::StrDup(base::fmt("sftp:%s@%s:%d", info.User, info.Host, port));
}
