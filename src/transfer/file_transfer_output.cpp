// The workers that carry out a decided list of sync steps (kinds 7 and 8) and the two that read
// every file under the sources into one new file: an archive (kind 9) or a checksum file (kind
// 10). Invariants: sync steps run in the order given and a failed step never stops the next;
// a replaced file is copied beside its target and swapped in only when whole, so a failed copy
// never costs the old file; the output of kinds 9 and 10 is built under a temporary name and
// reaches its own name only when complete, never over an existing file unless the user said so.

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/archive_writer.h"
#include "fs/file_system.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "settings/app_data.h"
#include "transfer/digests.h"
#include "transfer/file_transfer.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/safe_name.h"

namespace {

constexpr int kOutErrLen = 256;
constexpr const char* kListFailed = "Could not list the destination to check which names are taken.";
constexpr const char* kNewSuffix = ".mvx-new";

void OutCopyError(char* err, const char* text) { FSSetErr(err, kOutErrLen, base::Str(text)); }

// The last component of a path, after trailing separators (temp).
base::Str OutLastComponentTemp(base::Str path) {
  while (path.len > 1 && path.s[path.len - 1] == '/') path.len--;
  return base::StrDupTemp(PathBaseName(path));
}

// The folder that holds path: up to its last component, trailing separators removed, at least
// one character; path itself when it has no parent.
base::Str OutParentOf(base::Str path) {
  int end = path.len;
  while (end > 1 && path.s[end - 1] == '/') end--;
  int slash = end - 1;
  while (slash >= 0 && path.s[slash] != '/') slash--;
  if (slash < 0) return path;
  int len = slash;
  while (len > 1 && path.s[len - 1] == '/') len--;
  if (len < 1) len = 1;
  return base::Str(path.s, len);
}

// A name from a store that cannot be made in a local folder.
bool OutRefusedLocalName(base::Str src, base::Str dst, char* err) {
  if (!RemoteIsPath(src) || RemoteIsPath(dst)) return false;
  TempArenaScope scope;
  base::Str name = OutLastComponentTemp(dst);
  if (base::LocalNameOk(name)) return false;
  FSSetErr(err, kOutErrLen, base::fmt("\"%s\" can't be a file name here, so it was not copied.", name));
  return true;
}

// Under mu: the step or file that starts now, for the progress panel; the byte base it began at.
u64 OutBeginFile(FileTransfer* t, int counter, base::Str path, u64 size) {
  TempArenaScope scope;
  base::Str name = OutLastComponentTemp(path);
  t->mu.Lock();
  t->doneCount = counter;
  base::StrFree(t->currentName);
  t->currentName = base::StrDup(name);
  u64 base = t->doneBytes;
  t->fileBytes = size;
  t->fileDoneBytes = 0;
  t->mu.Unlock();
  return base;
}

void OutEndFile(FileTransfer* t, u64 base, u64 size) {
  t->mu.Lock();
  t->doneBytes = base + size;
  t->fileDoneBytes = size;
  t->mu.Unlock();
}

void OutFailLogged(FileTransfer* t, const char* format, base::Str path, const char* err) {
  TempArenaScope scope;
  base::logf(format, path, base::Str(err));
  TransferFail(t, base::Str(err));
}

// --- Sync ---

bool SyncCreateFolder(const SyncOp& op, char* err) {
  if (OutRefusedLocalName(op.src, op.dst, err)) return false;
  if (!SyncEnsureParent(op.dst, RemoteIsPath(op.src), err)) return false;
  bool listFailed = false;
  if (XExists(op.dst, &listFailed)) return true;
  if (listFailed) {
    OutCopyError(err, kListFailed);
    return false;
  }
  return FsxCreateDir(op.dst, err, kOutErrLen);
}

// Whether the file a step replaces is still the one the comparison saw: same size and, where
// the comparison knew it, the same file time. Another program's edit made while the compare
// dialog was open, or while the new copy was written, must not be overwritten by the other side.
bool SyncDestUnchanged(const SyncOp& op, char* err) {
  bool there = false, isDir = false, listFailed = false;
  u64 size = 0, time = 0;
  if (RemoteIsPath(op.dst)) {
    there = RemoteStat(op.dst, &isDir, &size, &time, &listFailed);
    if (!there && listFailed) {
      OutCopyError(err, kListFailed);
      return false;
    }
  } else {
    there = FsExists(op.dst);
    isDir = there && FsIsDir(op.dst);
    if (there && !isDir) {
      size = FsFileSize(op.dst);
      time = FsFileModTimeExact(op.dst);
    }
  }
  if (there && !isDir && size == op.dstSize && (op.dstTime == 0 || time == op.dstTime)) return true;
  TempArenaScope scope;
  FSSetErr(err, kOutErrLen,
           base::fmt("%s changed since the comparison, so it was not replaced.", OutLastComponentTemp(op.dst)));
  return false;
}

// The time the copy gets: a local source keeps its own (the write reads it from the file it
// opens), not the one the comparison listed, which is older when the source changed since; a
// store or archive source has only its listed time.
u64 SyncCopyTime(const SyncOp& op) { return RemoteIsPath(op.src) || ArchiveIsPath(op.src) ? op.mtime : 0; }

bool SyncCopyFile(FileTransfer* t, const SyncOp& op, int counter, char* err) {
  u64 base = OutBeginFile(t, counter, op.dst, op.size);
  bool ok = false;
  if (!OutRefusedLocalName(op.src, op.dst, err) && SyncEnsureParent(op.dst, RemoteIsPath(op.src), err)) {
    TempArenaScope scope;
    base::Str temp;
    bool listFailed = false;
    if (op.replace) {
      base::Str tempName = str::JoinTemp(OutLastComponentTemp(op.dst), base::Str(kNewSuffix), base::Str());
      temp = UniqueDest(OutParentOf(op.dst), tempName, nullptr, &listFailed);
    }
    if (listFailed) {
      OutCopyError(err, kListFailed);
    } else if (!op.replace || SyncDestUnchanged(op, err)) {
      base::Str target = temp.len > 0 ? temp : op.dst;
      ok = FsxCopyFile(op.src, target, op.size, SyncCopyTime(op), TransferOnCopyProgress, t, err, kOutErrLen);
      // Looked at again right before the swap: the copy of a large file takes long enough for
      // the destination to be edited meanwhile.
      if (ok && op.replace) ok = SyncDestUnchanged(op, err);
      bool finalDeleted = false;
      if (ok && temp.len > 0) ok = TransferCommitReplace(temp, op.dst, &finalDeleted, err, kOutErrLen);
      char ignored[kOutErrLen];
      if (!ok && temp.len > 0 && !finalDeleted) FsxDelete(temp, false, ignored, kOutErrLen);
    }
    base::StrFree(temp);
  }
  OutEndFile(t, base, op.size);
  return ok;
}

bool SyncRunStep(FileTransfer* t, const SyncOp& op, int* counter, char* err) {
  switch (op.op) {
    case 0:
      return SyncCopyFile(t, op, ++*counter, err);
    case 1:
      return SyncCreateFolder(op, err);
    case 2: {
      ++*counter;
      TempArenaScope scope;
      base::Str name = OutLastComponentTemp(op.dst);
      t->mu.Lock();
      t->doneCount = *counter;
      base::StrFree(t->currentName);
      t->currentName = base::StrDup(name);
      t->mu.Unlock();
      return SyncDelete(op, err);
    }
    case 3:
      return SyncDelete(op, err);
    default:
      OutCopyError(err, "Unknown sync step.");
      return false;
  }
}

// --- Archive and checksums ---

// The name of a source item as it stands in the output: the source's name and, below a source
// folder, the path relative to the source's parent.
void OutEnumerateSource(FileTransfer* t, SourceStatCache* cache, base::Str source) {
  while (RemoteIsPath(source) && source.len > 1 && source.s[source.len - 1] == '/' &&
         RemoteIsPath(base::Str(source.s, source.len - 1))) {
    source.len--;
  }
  bool isDir = false;
  u64 size = 0, mtime = 0;
  if (!SourceStat(cache, source, &isDir, &size, &mtime)) {
    TransferFail(t, "File not found.");
    return;
  }
  TempArenaScope scope;
  base::Str name = TransferSourceNameTemp(source);
  if (name.len <= 0) {
    TransferFail(t, "The root of a file system can't be added.");
    return;
  }
  if (isDir) {
    EnumerateDir(t, source, name, 0, false, nullptr);
  } else {
    TransferAddItem(t, base::StrDup(source), base::StrDup(name), false, size, mtime, false, nullptr);
  }
}

// The output itself is no input: a checksum file or archive written into a folder being read.
bool OutIsOutput(base::Str src, base::Str outPath) { return src.len == outPath.len && base::StrEqIRest(src, outPath); }

// A local temporary file for the output: beside it, or in the temporary folder for a store.
base::Str OutLocalTempFile(FileTransfer* t, base::Str outPath, base::Str tempName) {
  TempArenaScope scope;
  base::Str folder = RemoteIsPath(outPath) ? FsTempDirTemp() : base::Str(t->dest);
  return UniqueDest(folder, tempName, nullptr, nullptr);
}

bool HashOnProgress(i64 bytes, void* transfer) { return TransferOnCopyProgress(bytes > 0 ? (u64)bytes : 0, transfer); }

// An entry's time: the listing's for a store or archive source, the file's own for a local one.
u64 OutEntryTime(const TransferItem& item) {
  if (item.srcTime != 0 || RemoteIsPath(item.src) || ArchiveIsPath(item.src)) return item.srcTime;
  return FsFileModTime(item.src);
}

// A folder entry's permission bits: a local folder's own; 0 (the writer's default) otherwise.
u32 OutFolderMode(const TransferItem& item) {
  if (RemoteIsPath(item.src) || ArchiveIsPath(item.src)) return 0;
  TempArenaScope scope;
  struct stat st;
  base::Str path = base::StrDupTemp(item.src);
  return path.s && stat(path.s, &st) == 0 ? (u32)st.st_mode & 07777 : 0;
}

}  // namespace

// --- Sync ---

bool SyncDelete(const SyncOp& op, char* err) {
  TempArenaScope scope;
  if (op.op == 2 && !RemoteIsPath(op.dst)) {
    base::Str name = OutLastComponentTemp(op.dst);
    if (FsIsDir(op.dst)) {
      FSSetErr(err, kOutErrLen, base::fmt("%s is now a directory", name));
      return false;
    }
    // A run on a data folder of its own (tests, a portable copy) leaves the desktop's trash alone.
    if (gTestDataDir.len <= 0) {
      if (FsMoveToTrash(op.dst, nullptr, nullptr)) return true;
      FSSetErr(err, kOutErrLen, base::fmt("Could not move %s to the trash", name));
      return false;
    }
  }
  // One file, or one folder only when it is empty: a sync never removes what it did not list.
  return FsxDelete(op.dst, op.op == 3, err, kOutErrLen);
}

bool SyncEnsureParent(base::Str path, bool sourceIsRemote, char* err) {
  base::Str parent = OutParentOf(path);
  if (parent.len >= path.len) return true;
  bool listFailed = false;
  if (XExists(parent, &listFailed)) return true;
  if (listFailed) {
    OutCopyError(err, kListFailed);
    return false;
  }
  if (sourceIsRemote && !RemoteIsPath(parent)) {
    TempArenaScope scope;
    base::Str name = OutLastComponentTemp(parent);
    if (!base::LocalNameOk(name)) {
      FSSetErr(err, kOutErrLen, base::fmt("\"%s\" can't be a file name here, so it was not copied.", name));
      return false;
    }
  }
  if (!SyncEnsureParent(parent, sourceIsRemote, err)) return false;
  TempArenaScope scope;
  return FsxCreateDir(base::StrDupTemp(parent), err, kOutErrLen);
}

void TransferSync(FileTransfer* t) {
  u64 totalBytes = 0;
  int totalCount = 0;
  for (int i = 0; i < t->syncOpCount; i++) {
    const SyncOp& op = t->syncOps[i];
    if (op.op == 0) totalBytes += op.size;
    if (op.op == 0 || op.op == 2) totalCount++;
  }
  t->mu.Lock();
  t->totalBytes = totalBytes;
  t->totalCount = totalCount;
  t->scanning = false;
  t->mu.Unlock();
  int counter = 0;
  for (int i = 0; i < t->syncOpCount && !TransferCancelled(t); i++) {
    const SyncOp& op = t->syncOps[i];
    char err[kOutErrLen] = "";
    if (SyncRunStep(t, op, &counter, err) || TransferCancelled(t)) continue;
    OutFailLogged(t, "TransferSync: '%s' failed: %s\n", op.dst, err);
  }
}

// --- Output ---

namespace {

// Step 1 of kinds 9 and 10: the work list, then where the output goes; false when nothing is to
// be written (cancelled, or the question said so). *outPath is a heap string on true.
bool OutBegin(FileTransfer* t, base::Str* outPath, bool* replace) {
  TransferEnumerateForOutput(t);
  if (TransferCancelled(t)) return false;
  *outPath = base::StrDup(TransferJoinTemp(t->dest, t->outName));
  if (TransferResolveOutputDest(t, outPath, replace)) return true;
  base::StrFree(*outPath);
  *outPath = base::Str();
  return false;
}

}  // namespace

void TransferEnumerateForOutput(FileTransfer* t) {
  SourceStatCache cache{};
  for (base::Str source : t->sources) {
    if (TransferCancelled(t)) break;
    OutEnumerateSource(t, &cache, source);
  }
  SourceStatCacheFree(&cache);
  int files = 0;
  for (const TransferItem& item : t->items) files += item.isDir ? 0 : 1;
  t->mu.Lock();
  t->totalCount = files;
  t->scanning = false;
  t->mu.Unlock();
}

bool TransferResolveOutputDest(FileTransfer* t, base::Str* outPath, bool* replace) {
  *replace = false;
  base::Str path = *outPath;
  bool isDir = false, listFailed = false;
  u64 size = 0, mtime = 0;
  bool exists = false;
  if (RemoteIsPath(path)) {
    exists = RemoteStat(path, &isDir, &size, &mtime, &listFailed);
    if (!exists && listFailed) {
      TransferFail(t, kListFailed);
      return false;
    }
  } else {
    exists = FsExists(path);
    isDir = exists && FsIsDir(path);
    if (exists && !isDir) size = FsFileSize(path);
  }
  if (!exists) return true;
  if (!isDir) {
    TransferItem item{};
    item.src = t->outName;
    item.dst = path;
    t->mu.Lock();
    item.size = t->totalBytes;
    t->mu.Unlock();
    item.dstSize = size;
    item.dstTime = mtime;
    int answer = TransferResolveConflict(t, &item);
    if (answer == 0 || answer == 3) return false;
    if (answer != 4) {
      *replace = true;
      return true;
    }
  }
  listFailed = false;
  base::Str free = UniqueDest(t->dest, t->outName, nullptr, &listFailed);
  if (listFailed) TransferFail(t, kListFailed);
  if (free.len <= 0) {
    base::StrFree(free);
    return false;
  }
  base::StrFree(*outPath);
  *outPath = free;
  return true;
}

void TransferPublishOutput(FileTransfer* t, base::Str localTemp, base::Str outPath, bool replace, base::Str tempName) {
  char err[kOutErrLen] = "";
  base::Str commit = localTemp;
  base::Str remoteTemp;
  bool remote = RemoteIsPath(outPath);
  bool ok = true;
  if (remote) {
    u64 size = FsFileSize(localTemp);
    bool listFailed = false;
    remoteTemp = UniqueDest(t->dest, tempName, nullptr, &listFailed);
    if (listFailed) OutCopyError(err, kListFailed);
    t->mu.Lock();
    t->totalBytes += size;
    t->fileBytes = size;
    t->fileDoneBytes = 0;
    t->mu.Unlock();
    ok = remoteTemp.len > 0 && FsxCopyFile(localTemp, remoteTemp, size, 0, TransferOnCopyProgress, t, err, kOutErrLen);
    FsDeleteFile(localTemp);
    commit = remoteTemp;
  }
  bool finalDeleted = false;
  if (ok) {
    if (replace) {
      ok = TransferCommitReplace(commit, outPath, &finalDeleted, err, kOutErrLen);
    } else if (remote) {
      TempArenaScope scope;
      ok = RemoteRename(commit, OutLastComponentTemp(outPath), err, kOutErrLen);
    } else {
      // The name was free when it was chosen; a file that took it since is kept, not replaced.
      ok = FsMove(commit, outPath);
      if (!ok) FSSetErrno(err, kOutErrLen, base::Str("Could not create the file."), errno);
    }
    // The new name, and the old file it may have replaced, are settled only once the folder is
    // on the device too; the file itself was synced before it took a name.
    if (ok && !remote) file::FlushDirOf(outPath);
  }
  if (ok) {
    base::StrFree(t->outPath);
    t->outPath = base::StrDup(outPath);
  } else {
    TransferFail(t, base::Str(err));
    char ignored[kOutErrLen];
    if (!finalDeleted && (!remote || remoteTemp.len > 0)) FsxDelete(commit, false, ignored, kOutErrLen);
  }
  base::StrFree(remoteTemp);
}

void TransferMakeArchive(FileTransfer* t) {
  base::Str outPath;
  bool replace = false;
  if (!OutBegin(t, &outPath, &replace)) return;
  base::Str tempName = base::StrDup(str::JoinTemp(t->outName, base::Str(kNewSuffix), base::Str()));
  base::Str localTemp = OutLocalTempFile(t, outPath, tempName);
  char err[kOutErrLen] = "";
  ArchiveWriter* w = localTemp.len > 0 ? ArchiveWriterOpen(localTemp, t->archiveFormat, err, kOutErrLen) : nullptr;
  if (!w) {
    TransferFail(t, err[0] ? base::Str(err) : base::Str("Could not create the file."));
  } else {
    bool aborted = false;
    int files = 0;
    for (int i = 0; i < t->items.len && !aborted && !TransferCancelled(t); i++) {
      const TransferItem& item = t->items[i];
      u64 time = OutEntryTime(item);
      err[0] = 0;
      if (item.isDir) {
        if (!ArchiveWriterAddDir(w, item.dst, time, OutFolderMode(item), err, kOutErrLen)) {
          TransferFail(t, base::Str(err));
          aborted = true;
        }
        continue;
      }
      files++;
      if (OutIsOutput(item.src, outPath)) continue;
      u64 base = OutBeginFile(t, files, item.src, item.size);
      bool broken = false;
      if (!ArchiveWriterAddFile(w, item.dst, item.src, item.size, time, TransferOnCopyProgress, t, &broken, err,
                                kOutErrLen) &&
          !TransferCancelled(t)) {
        OutFailLogged(t, "TransferMakeArchive: '%s' failed: %s\n", item.src, err);
      }
      aborted = broken;
      OutEndFile(t, base, item.size);
    }
    if (aborted || TransferCancelled(t)) {
      ArchiveWriterAbort(w);
      FsDeleteFile(localTemp);
    } else if (ArchiveWriterClose(w, err, kOutErrLen)) {
      TransferPublishOutput(t, localTemp, outPath, replace, tempName);
    } else {
      TransferFail(t, base::Str(err));
      FsDeleteFile(localTemp);
    }
  }
  base::Str owned[] = {outPath, tempName, localTemp};
  for (base::Str s : owned) base::StrFree(s);
}

void TransferMakeChecksums(FileTransfer* t) {
  base::Str outPath;
  bool replace = false;
  if (!OutBegin(t, &outPath, &replace)) return;
  base::StrBuilder text;
  int files = 0;
  for (int i = 0; i < t->items.len && !TransferCancelled(t); i++) {
    const TransferItem& item = t->items[i];
    if (item.isDir) continue;
    files++;
    if (OutIsOutput(item.src, outPath)) continue;
    u64 base = OutBeginFile(t, files, item.src, item.size);
    char hex[72] = "";
    char err[kOutErrLen] = "";
    if (HashFileHex(item.src, t->checksumAlgo, HashOnProgress, t, hex, err, kOutErrLen)) {
      ChecksumAppendLine(&text, base::Str(hex), item.dst);
    } else if (!TransferCancelled(t)) {
      OutFailLogged(t, "TransferMakeChecksums: '%s' failed: %s\n", item.src, err);
    }
    OutEndFile(t, base, item.size);
  }
  if (!TransferCancelled(t)) {
    base::Str tempName = base::StrDup(str::JoinTemp(t->outName, base::Str(kNewSuffix), base::Str()));
    base::Str localTemp = OutLocalTempFile(t, outPath, tempName);
    if (localTemp.len > 0 && FsxWriteLocalFile(localTemp, text.AsStr())) {
      TransferPublishOutput(t, localTemp, outPath, replace, tempName);
    } else {
      if (localTemp.len > 0) FsDeleteFile(localTemp);
      TransferFail(t, "Could not write the file.");
    }
    base::StrFree(tempName);
    base::StrFree(localTemp);
  }
  text.Free();
  base::StrFree(outPath);
}
