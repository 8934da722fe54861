// The bundle command's own file formats, built whole in memory with the shell's stored-block
// deflate: PNG icons (with the box-filter scaler), gzip-wrapped ustar archives and zip archives,
// and the inspection helpers that read them back.
//
//   PngEncode: scanlines -> ZlibDeflate -> signature, IHDR, IDAT, IEND (AppendPngChunk)
//   WriteTar:  per entry a 512-byte header (+ data padded to 512) -> 1024 zeros -> gzip
//   WriteZip:  per entry local header + RawDeflate data; central directory; end record
#pragma once

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/bundle_tree.h"

namespace vorn::shell {

void AppendPngChunk(base::StrBuilder* b, const char type[4], const void* data, int length);
// pixels: edge x edge RGBA bytes, row-major.
bool PngEncode(const unsigned char* pixels, int edge, base::Str* out, base::Str* error);
// Averages (or repeats) source boxes into an m x m destination; nothing for m <= 0.
void BoxScale(const unsigned char* source, int sourceEdge, unsigned char* destination, int destinationEdge);

// The zlib stream of ZlibDeflate without its 2-byte header and 4-byte trailer.
bool RawDeflate(base::Str bytes, base::Str* out, base::Str* error);

bool WriteTar(const BundleTree* tree, base::Str* out, base::Str* error);
bool WriteZip(const BundleTree* tree, base::Str* out, base::Str* error);

// MS-DOS time and date of a moment in seconds since 1970 (UTC); 1 January 1980 for anything
// before 1980 or not convertible.
void ZipDosTime(long long seconds, u16* time, u16* date);

bool BundleTarMode(base::Str path, base::Str entryName, u32* mode, base::Str* error);
bool BundleZipEntryCount(base::Str path, int* count, base::Str* error);
bool BundleReleaseZip(base::Str executable, base::Str* zip, base::Str* error);
bool BundleWriteSampleArchives(base::Str folder, base::Str* error);

}  // namespace vorn::shell
