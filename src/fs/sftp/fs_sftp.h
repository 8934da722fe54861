// Services of the SFTP back end that the settings, the account dialog and the file model use
// besides the SFTP file system itself (which the factory builds, fs/fs_stores.h).
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

// An SFTP store as the settings keep it (copies in the reader's temp arena).
struct SftpStoreInfo {
  base::Str Name, Host;
  int Port;
  base::Str User, Password, KeyFile, KeyPass;
};

// How the SFTP file system finds a store by name (exact, then ignoring case); the settings
// install their finder when they load, since this layer includes no settings header. Any
// thread. Until one is installed no store is found.
using SftpStoreFindFn = bool (*)(base::Str name, SftpStoreInfo* info);
void FsSetSftpStoreFind(SftpStoreFindFn find);
bool FsSftpStoreFind(base::Str name, SftpStoreInfo* info);

// Checks an SFTP account before it is stored (host, user and key file are trimmed first). On
// failure a sentence for the user goes into err (when given) and the result is false; on
// success err is emptied.
bool SftpValidate(base::Str host, int port, base::Str user, base::Str password, base::Str keyFile, base::Str keyPass,
                  char* err, int errLen);

// Opens a real session with these settings (ssh, the SFTP handshake) and ends it again: the
// account dialog's connection test. Blocking; any thread.
bool SftpCheckAccess(base::Str host, int port, base::Str user, base::Str password, base::Str keyFile, base::Str keyPass,
                     char* err, int errLen);

// Drops cached folder listings of the server named in root (an "sftp://" path) at or below
// the root's path.
void SftpListCacheForget(base::Str root);

// The millisecond clock the listing cache ages its entries by; a test pins it. Null restores
// the monotonic clock.
using SftpClockFn = u64 (*)();
void SftpSetListCacheClock(SftpClockFn now);
