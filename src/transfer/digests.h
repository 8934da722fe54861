#pragma once
// The program's message digests (MD5, SHA-1, SHA-256, and SHA-384/SHA-512 of the PE hashes), hashing strings and files
// into lowercase hex, and the checksum-file line a transfer writes. Digests sit on the transfers' floor because the
// transfer engine writes checksum files; the Verify Checksums tool above reads them back.
//
//   HashFileHex ── FsxReadChunks ── HashOnChunk ── HasherUpdate ── HasherBlocks ── HasherFinishHex

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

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
// --- SHA-512 and SHA-384 ---

// The running state of a SHA-512 or SHA-384 digest: eight 64-bit chaining words, a partial
// 128-byte block and the message length.
struct Sha512 {
  u64 state[8] = {};
  u8 block[128] = {};
  int buffered = 0;
  u64 total = 0;  // bytes; the 128-bit length's upper half stays 0
  bool sha384 = false;
};

void Sha512Init(Sha512* s, bool sha384);
void Sha512Update(Sha512* s, const void* data, u64 n);
// Pads, finishes and writes the lowercase hex digest with a NUL into out (room for 129 bytes):
// eight words for SHA-512, the first six for SHA-384.
void Sha512FinishHex(Sha512* s, char* out);
// Compresses one 128-byte block into the chaining words.
void Sha512Block(u64* state, const u8* block);
// The digest of data as lowercase hex in the temp arena.
base::Str Sha512HexTemp(base::Str data, bool sha384);

// ".md5", ".sha1" or ".sha256"; empty for other values.
base::Str HashAlgoExt(ChecksumAlgo algo);
// The algorithm a checksum file's extension names, ASCII case ignored: ".md5" 1, ".sha1" and
// ".sha" 2, ".sha256" 3; 0 for any other name and for a name that is only an extension.
ChecksumAlgo HashAlgoForName(base::Str name);
// Appends one checksum line: "<hex> *<name>\n", the line starting with a backslash and the name's
// backslashes and line feeds escaped when it holds either.
void ChecksumAppendLine(base::StrBuilder* b, base::Str hex, base::Str name);
