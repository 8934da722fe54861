// The online-store file systems as the factory builds them: S3, put.io, pixeldrain and SFTP,
// each a RemoteListingFS whose names and listings live in the given arena (its own when null),
// ended with Quit.
#pragma once

#include "fs/dir_sizes.h"
#include "fs/file_system.h"
#include "vorn/base/arena.h"

FileSystem* CreateFSS3(base::Arena* arena);
FileSystem* CreateFSPutio(base::Arena* arena);
FileSystem* CreateFSPixeldrain(base::Arena* arena);
FileSystem* CreateFSSftp(base::Arena* arena);

// The SHA-256 of text as 64 lower-case hex digits (temp arena).
base::Str Sha256HexTemp(base::Str text);

// The stores' folder-size scans (DirSizeScan, run on the "DirSizes" thread). The put.io and
// SFTP ones list the pending folders below root (SFTP's on one ssh session for the whole walk,
// skipping a folder the server refuses); the S3 one lists the bucket flat and the pixeldrain one
// walks the whole store, each keeping its tree in the store's index file (fs/remote/remote_index.h).
int PutioDirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending);
int SftpDirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending);
int S3DirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending);
int PixeldrainDirSizeScan(base::Str root, DirSizeAcc* acc, base::Str pending);
// The index file of a store root ("s3://account/", "pixeldrain://account/"); temp arena. An S3
// store's is named by its bucket, endpoint and access key, so renaming the store keeps it; empty
// for an S3 store that is not known.
base::Str StoreIndexPathTemp(base::Str root);
base::Str S3StoreIndexPathTemp(base::Str root);

// Walks startList below root through fs's own listings (FSListForOperation): the listing
// function of the store scans. A whole-store walk (empty startList) lists root first.
int DirSizesWalkFS(FileSystem* fs, base::Str root, base::Str startList, DirSizeAcc* acc);
