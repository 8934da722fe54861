// The shell's own compression codecs and their shared helpers: a DEFLATE writer of stored blocks
// wrapped as a zlib stream or a gzip member, a complete raw DEFLATE decoder, CRC-32, and the
// zlib and gzip container reader. Both directions work on whole buffers and share one limit:
// 64 MiB of input to compress and of output to produce.
//
//   ZlibDeflate(data) -> header, stored blocks of <= 65,535 bytes, Adler-32 or CRC-32 trailer
//   ZlibInflate(stream) -> header checks -> InflateRaw(body) -> trailer checks
//   InflateRaw -> per block: stored copy | BuildHuffman tables -> symbol loop
#pragma once

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn::shell {

// The input limit of the writer and the output limit of the decoder, both inclusive.
constexpr int kCodecLimit = 67108864;

// A canonical decoding table: the number of codes of each length 0 to 15 and the symbols in
// code order (288 is the largest alphabet, the literal/length one).
struct Huffman {
  u16 count[16];
  u16 symbol[288];
};

// Fills h from count code lengths. False when a length exceeds 15, when every length is 0 or
// when the lengths over-subscribe the code space; an incomplete code is accepted.
bool BuildHuffman(Huffman* h, const unsigned char* lengths, int count);

// The stored DEFLATE blocks of length bytes (at most 65,535 each, the last one final; one empty
// final block for no bytes): their size, and writing them at `at`, which returns the byte after
// them. The caller provides the room. With crc given, the CRC-32 of the data is continued from
// *crc on the way (start with 0).
i64 StoredBlocksSize(int length);
char* WriteStoredBlocks(char* at, base::Str data, u32* crc = nullptr);

// Compresses data into a zlib stream, or a gzip member when gzip is true, using stored blocks
// only. Clears out and error first; on success out (when given) owns the heap result.
bool ZlibDeflate(base::Str data, bool gzip, base::Str* out, base::Str* error);

// Decodes one raw DEFLATE stream from the start of data, appending to out (whose earlier bytes
// distances may reach). On success *used is the number of input bytes consumed, up to the end of
// the final block. False for any malformed, truncated or oversized stream, with no message;
// out then keeps only what it held before the call.
bool InflateRaw(const unsigned char* data, int size, base::Vec<unsigned char>* out, int* used);

// Decodes a whole zlib stream, or a gzip member when gzip is true, checking its header and
// trailer. On success out (when given) owns the heap result.
bool ZlibInflate(base::Str bytes, bool gzip, base::Str* out, base::Str* error);

// CRC-32 of gzip, zlib and PNG (reflected polynomial 0xEDB88320); 0 for no bytes. Both share one
// table-driven body.
u32 Crc32(base::Str data);
u32 Crc32Bytes(const void* bytes, int length);
// The running form: start with 0, feed pieces in order.
u32 Crc32Update(u32 crc, const void* bytes, int length);
// Adler-32 of RFC 1950; 1 for no bytes.
u32 Adler32(const void* bytes, int length);

// Byte-order appends.
void AppendLe32(base::StrBuilder* b, unsigned value);
inline void AppendLittle32(base::StrBuilder* b, unsigned value) { AppendLe32(b, value); }
void AppendLittle16(base::StrBuilder* b, unsigned value);
void AppendBe32(base::StrBuilder* b, unsigned value);

// When error is not null, replaces its text with a heap copy of message.
void StorageError(base::Str* error, base::Str message);

}  // namespace vorn::shell
