// SHA-256 (FIPS 180-4): the one-shot digest, the compression function, an incremental context
// for callers that hash data arriving in pieces (files, downloads), and HMAC over it.
#pragma once

#include <cstdint>

#include "vorn/base/str.h"

namespace vorn::shell {

// The 32-byte digest of the bytes of data; a null or empty Str hashes the empty message.
void Sha256(base::Str data, uint8_t* digest);

// The compression function on one 64-byte block; state holds the eight working words.
void Sha256Block(uint32_t* state, const uint8_t* block);
// The compression function on consecutive 64-byte blocks, through the processor's SHA
// instructions where it has them.
void Sha256Blocks(uint32_t* state, const uint8_t* data, int64_t blocks);

// Incremental hashing: Init, any number of Update calls, then Final (which writes 32 bytes).
struct Sha256Ctx {
  uint32_t state[8];
  uint64_t total;    // bytes fed so far
  uint8_t tail[64];  // bytes of an incomplete block
  int tailLen;
};
void Sha256Init(Sha256Ctx* ctx);
void Sha256Update(Sha256Ctx* ctx, const void* data, int64_t n);
void Sha256Final(Sha256Ctx* ctx, uint8_t* digest);

// HMAC with SHA-256 (RFC 2104, 64-byte block): a key longer than a block is replaced by its
// digest, a shorter one padded with zeros. Writes 32 bytes to mac.
void HmacSha256(base::Str key, base::Str data, uint8_t* mac);

}  // namespace vorn::shell
