#pragma once
// The program's message digests (MD5, SHA-1, SHA-256), hashing strings and files into lowercase
// hex, the checksum-file line the transfer engine writes, and the Verify Checksums tool: a modal
// dialog whose job reads a checksum file on a detached thread and hashes every file it lists.
//
//   HashFileHex ── FsxReadChunks ── HashOnChunk ── HasherUpdate ── HasherBlocks ── HasherFinishHex
//   VerifyOpen ── VerifyThread (detached) ── results under the job's mutex
//             ── VerifyOnTick (100 ms) takes them when done ── RenderVerifyTool ── VerifyOnClose

#include <pthread.h>

#include "vorn/base/fmt.h"
#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// A checksum algorithm: 0 none, 1 MD5, 2 SHA-1, 3 SHA-256.
using ChecksumAlgo = u8;
constexpr ChecksumAlgo kChecksumMd5 = 1;
constexpr ChecksumAlgo kChecksumSha1 = 2;
constexpr ChecksumAlgo kChecksumSha256 = 3;

// Called with the size of each chunk after it was hashed; false stops the reading.
using HashProgressFn = bool (*)(i64 bytes, void* user);

// The running state of one digest. MD5 uses four chaining words, SHA-1 five, SHA-256 eight.
struct Hasher {
  ChecksumAlgo algo = 0;
  u32 state[8] = {};
  u8 block[64] = {};
  int buffered = 0;  // bytes of an incomplete block in `block`
  u64 total = 0;     // message length in bytes
  HashProgressFn progress = nullptr;
  void* user = nullptr;
};

// Starts a digest; an algorithm other than 1..3 gives a hasher that hashes nothing.
void HasherInit(Hasher* h, ChecksumAlgo algo);
void HasherUpdate(Hasher* h, const void* data, i64 n);
// Pads, finishes and writes the lowercase hex digest with a NUL into out (room for 65 bytes);
// an empty string for a hasher without algorithm.
void HasherFinishHex(Hasher* h, char* out);

// Hashes a file of any file system in 256 KiB chunks into lowercase hex (out: room for 65 bytes).
// True only when the whole file was read; otherwise err holds the file system's message (empty
// when the progress callback stopped the reading).
bool HashFileHex(base::Str path, ChecksumAlgo algo, HashProgressFn progress, void* user, char* out, char* err,
                 int errLen);
// The digest of the concatenated pieces as lowercase hex in the temp arena.
base::Str HashPiecesHexTemp(ChecksumAlgo algo, const base::Str* pieces, int count);
// ".md5", ".sha1" or ".sha256"; empty for other values.
base::Str HashAlgoExt(ChecksumAlgo algo);
// The algorithm a checksum file's extension names, ASCII case ignored: ".md5" 1, ".sha1" and
// ".sha" 2, ".sha256" 3; 0 for any other name and for a name that is only an extension.
ChecksumAlgo HashAlgoForName(base::Str name);
// Appends one checksum line: "<hex> *<name>\n", the line starting with a backslash and the name's
// backslashes and line feeds escaped when it holds either.
void ChecksumAppendLine(base::StrBuilder* b, base::Str hex, base::Str name);

// --- Verify Checksums ---

enum VerifyKind : u8 {
  VerifyOk = 0,         // "OK"
  VerifyDifferent = 1,  // "different"
  VerifyMissing = 2,    // "missing or unreadable"
  VerifyOutside = 3,    // "outside this folder": never read
};

// One heap block: the record, then the NUL-terminated name that `name` points to.
struct VerifyResult {
  base::Str name;
  u8 kind;
};

// Shared by the window and the verify thread; everything below the mutex is read and written
// under it once the thread runs. Freed by whichever side finishes last.
struct VerifyJob {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  base::Str path;    // heap: the checksum file
  base::Str folder;  // heap: its folder
  base::Vec<VerifyResult*> results;
  int filesDone = 0;
  int notChecksums = 0;  // lines that were not checksums
  base::Str current;     // heap: the name being checked
  base::Str error;       // heap
  bool stop = false, done = false, abandoned = false;
};

// The window view's verify tool while it is open.
struct VerifyTool {
  base::Str path;            // heap
  VerifyJob* job = nullptr;  // while it runs
  base::Vec<VerifyResult*> results;
  base::Vec<int> visible;  // indexes into results
  bool showOk = false;
  int notChecksums = 0;
  base::Str error;  // heap
  float scroll = 0;
};

// Opens the tool on the one selected file; nothing while it is open or unless exactly one file
// row is selected.
void VerifyOpen(AppView* view, vorn::Ctx* ctx);
// The verify tool while it is open.
vorn::El* RenderVerifyTool(AppView* view, vorn::Ctx* ctx);
// Closes the tool, stopping its job, when the window view is destroyed.
void VerifyFreeView(AppView* view);

// Reads and checks the job's checksum file: the body of the job's detached thread, which frees
// the job when the tool abandoned it meanwhile.
void VerifyThread(VerifyJob* job);
void VerifyJobFree(VerifyJob* job);
// How the verify thread is started: base::PlatThreadRun unless replaced (null restores it).
// Returns the previous starter; tests hold or join the thread.
using VerifyThreadStarter = bool (*)(base::Func0 fn);
VerifyThreadStarter VerifySetThreadStarter(VerifyThreadStarter start);

// --- Feature timer ---

// Takes the job's results once it is done; otherwise redraws the progress.
void VerifyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's verification job runs.
bool VerifyTickWanted(AppView* view);
