// Remote index files: the saved folder-size trees of stores that are scanned whole (S3 and
// pixeldrain), so that a later run lists them and shows folder sizes before a fresh scan has
// run; and the stale marks that keep listings from the index honest after the program itself
// changed the store.
//
//   store listing: RemoteIndexEnsure(root, indexPath, scan) -> DirSizesStart(root, saved index)
//   "DirSizes" thread: the store's scan -> RemoteIndexScan -> scan -> DirSizeAccSave
//   store change: RemoteIndexTouched(path) -> marks; RemoteIndexList refuses marked folders,
//                 and a list showing a marked folder has its store scanned again
#pragma once

#include "fs/dir_sizes.h"
#include "vorn/base/str.h"

// The index file of a store (temp arena): "<kind>-<name>-<hash>.txt" in the folder
// "remote-index" of the program's data folder, hash the first 16 hex digits of the SHA-256 of
// identity (the store's connection settings). Empty without a data root.
base::Str RemoteIndexPathTemp(base::Str kind, base::Str name, base::Str identity);

// Finishes acc and writes it to path (through "<path>.tmp" and a rename; the file 0600 in an
// owner-only folder). False for a truncated accumulator or when writing fails.
bool DirSizeAccSave(DirSizeAcc* acc, base::Str path);
// A finished accumulator from an index file; null when it is missing or not an index.
DirSizeAcc* DirSizeAccLoad(base::Str path);
// Larger index files are read on the size worker, never on the listing thread.
constexpr long long kRemoteIndexSeedMaxBytes = 16777216;

// Starts the scan of a store root that wants sizes, seeded with its saved index.
void RemoteIndexEnsure(base::Str root, base::Str indexPath, DirSizeScan scan);
// The body of a whole-store scan function on the size worker: runs scan, then saves the
// finished tree (or deletes the index when the store is too big) and clears the stale marks
// the scan has answered. Returns scan's answer.
int RemoteIndexScan(base::Str root, DirSizeAcc* acc, base::Str pending, base::Str indexPath, DirSizeScan scan);
// Lists folder from the known tree unless the program changed it since (a stale mark).
bool RemoteIndexList(base::Str folder, DirSizesVisit visit, void* ctx);
// The newest change the program made below folder since the last finished scan of its store, as
// a number that grows with every change; 0 when none (else its known size may be wrong). Takes
// the marks' lock: never call it with gSizeMutex held.
i64 RemoteIndexChangeSeq(base::Str folder);
// Called by the stores after they changed something under path (self: path itself changed).
void RemoteIndexTouched(base::Str path, bool self);
// Forgets what is known about a store path so that it is scanned again; called when an
// account is added or changed and by "Refresh Directory".
void RemoteIndexForget(base::Str path);
