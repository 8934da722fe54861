// What the SFTP file system's files share: the per-operation session and the listing cache's
// forgetting. Not for callers outside src/fs (their doors are fs/sftp/fs_sftp.h and the factory).
#pragma once

#include "fs/remote/remote_listing.h"
#include "fs/sftp/sftp_proto.h"

struct SftpSession {
  SshProc proc;
  base::Vec<base::Str> args;
  base::Str path;  // the path on the server, heap
};

// A session on the store of path, past the handshake; the store's root itself is never opened.
SftpSession* SessionOpen(base::Str path, char* err, int errLen);
void SessionClose(SftpSession* s);
// Forgets every cached listing of the store that path belongs to.
void CacheForgetStoreOf(base::Str path);

struct FSSftp : RemoteListingFS {
  explicit FSSftp(base::Arena* a) : RemoteListingFS(a) {}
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
