// The SFTP folder-listing cache. Until the SFTP back end keeps one there are no listings
// cached, so forgetting has nothing to drop.
#include "fs/fs_sftp.h"

void SftpListCacheForget(base::Str) {}
