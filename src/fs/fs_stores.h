// The online-store file systems as the factory builds them: S3, put.io, pixeldrain and SFTP,
// each a RemoteListingFS whose names and listings live in the given arena (its own when null),
// ended with Quit.
#pragma once

#include "fs/file_system.h"
#include "vorn/base/arena.h"

FileSystem* CreateFSS3(base::Arena* arena);
FileSystem* CreateFSPutio(base::Arena* arena);
FileSystem* CreateFSPixeldrain(base::Arena* arena);
FileSystem* CreateFSSftp(base::Arena* arena);
