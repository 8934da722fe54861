#pragma once
// Digests of a whole PE file on a background thread, one job per file version: entropy, the
// real PE checksum, CRC32, MD5, SHA-1, SHA-256, SHA-384, SHA-512 and the two Authenticode hashes;
// the import hash computed on the main thread; the Hashes page.
//
//   BuildGeneral / BuildHashes ── HashJobEnsure ── PlatThreadRun(HashWorker) ── done under the mutex
//   PE place's timer ── PeHashesPending ── repaint once the job ends ── pages rebuilt with results

#include <string>

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct PeFile;
struct PeHashJob;

// The results of a job, by index.
enum PeHashResult : int {
  kPeCrc32 = 0,
  kPeMd5,
  kPeSha1,
  kPeSha256,
  kPeSha384,
  kPeSha512,
  kPeAuthSha1,
  kPeAuthSha256,
  kPeEntropy,
  kPeRealChecksum,
  kPeHashResultCount,
};

// Finds or starts the file's job (same path ignoring ASCII case, same modification time);
// pending tells that it has not finished.
PeHashJob* HashJobEnsure(PeFile* file, bool* pending);
// Some job of the path (time not compared) has not finished.
bool PeHashesPending(base::Str path);
// A job of the path and time exists and has not finished.
bool PeHashJobRunning(base::Str path, u64 modifiedTime);
// The job has finished (read under its mutex).
bool PeHashJobDone(PeHashJob* job);
// A result of a finished job; empty while it runs.
base::Str PeHashJobResult(PeHashJob* job, int index);
// The number of jobs in the list.
int PeHashJobCount();
// Frees every finished job and forgets running ones, which then free themselves (shut-down, tests).
void PeHashJobsClear();

// The worker's body and the pieces it is made of.
void HashWorker(PeHashJob* job);
// The PE image checksum of data with the 4-byte field at checksumOffset left out.
u32 PeImageChecksum(const u8* data, u64 len, u64 checksumOffset);
u32 Crc32(const u8* data, u64 len);
// The import hash: uppercase MD5 of "dll.function,..." over the normal imports; empty without.
std::string PeImphash(const PeFile* file);

// How hash threads are started: base::PlatThreadRun unless replaced (null restores it). Returns
// the previous starter; tests hold a job running or run it at a chosen moment.
using PeHashThreadStarter = bool (*)(base::Func0 fn);
PeHashThreadStarter PeHashSetThreadStarter(PeHashThreadStarter start);
