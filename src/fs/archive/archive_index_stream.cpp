// Checking a compressed archive's stream end to end. Reading a member stops at the member's end,
// before the compressor's own check (kept after the data it covers), so a bit flip inside a
// member would be copied out as if it were sound. gzip is checked with zlib, since libarchive
// does not compare the gzip CRC; every other compression is read to its end through libarchive,
// whose xz, zstd, bzip2 and lz4 decoders compare their checksums there.
#include <archive.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/archive/archive_index.h"
#include "fs/file_system.h"

namespace {

constexpr int kChunk = 65536;

void SetDamaged(char* err, int errLen, const char* why) {
  TempArenaScope scope;
  FSSetErr(err, errLen, str::JoinTemp("The archive is damaged (", base::Str(why), ")."));
}

struct GzipPass {
  int fd;
  z_stream z;
  unsigned char in[kChunk];
  unsigned char out[kChunk];
};

// Refills the input, keeping what is left; false at the end of the file.
bool Refill(GzipPass* g) {
  if (g->z.avail_in > 0 && g->z.next_in != g->in) memmove(g->in, g->z.next_in, g->z.avail_in);
  g->z.next_in = g->in;
  ssize_t n;
  do {
    n = read(g->fd, g->in + g->z.avail_in, kChunk - g->z.avail_in);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  g->z.avail_in += (uInt)n;
  return true;
}

// After one gzip member: true when another member follows (bytes 1f 8b); anything else after
// the last member (tape padding) is not compressed data and is left alone.
bool AnotherMember(GzipPass* g) {
  while (g->z.avail_in < 2 && Refill(g)) {}
  return g->z.avail_in >= 2 && g->z.next_in[0] == 0x1f && g->z.next_in[1] == 0x8b;
}

// Inflates every member, letting zlib compare each member's CRC and length.
bool GzipIntact(GzipPass* g, char* err, int errLen) {
  for (;;) {
    if (g->z.avail_in == 0 && !Refill(g)) {
      SetDamaged(err, errLen, "the compressed data ends early");
      return false;
    }
    g->z.next_out = g->out;
    g->z.avail_out = kChunk;
    int r = inflate(&g->z, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      if (!AnotherMember(g)) return true;
      inflateReset(&g->z);
      continue;
    }
    if (r != Z_OK && r != Z_BUF_ERROR) {
      SetDamaged(err, errLen, g->z.msg ? g->z.msg : "the compressed data is not valid");
      return false;
    }
  }
}

bool GzipFileIntact(base::Str filePath, char* err, int errLen) {
  GzipPass* g = new GzipPass();
  g->fd = open(CStrTemp(filePath), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  bool ok = g->fd >= 0 && inflateInit2(&g->z, 15 + 16) == Z_OK;  // 16: gzip wrapper with its checks
  if (!ok) {
    FSSetErr(err, errLen, "Could not read the archive.");
  } else {
    ok = GzipIntact(g, err, errLen);
    inflateEnd(&g->z);
  }
  if (g->fd >= 0) close(g->fd);
  delete g;
  return ok;
}

bool RawStreamIntact(base::Str filePath, char* err, int errLen) {
  archive* a = ArchiveOpenFile(filePath, true, err, errLen);
  if (!a) return false;
  archive_entry* e = nullptr;
  bool ok = archive_read_next_header(a, &e) == ARCHIVE_OK;
  static thread_local char sink[kChunk];
  for (la_ssize_t n = 1; ok && n > 0;) {
    n = archive_read_data(a, sink, sizeof sink);
    ok = n >= 0 || n == ARCHIVE_WARN;
  }
  if (!ok) {
    const char* text = archive_error_string(a);
    SetDamaged(err, errLen, text && text[0] ? text : "the compressed data is not valid");
  }
  archive_read_free(a);
  return ok;
}

bool StartsWithGzipMagic(base::Str filePath) {
  int fd = open(CStrTemp(filePath), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  unsigned char magic[2] = {};
  bool gz = fd >= 0 && read(fd, magic, 2) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
  if (fd >= 0) close(fd);
  return gz;
}

}  // namespace

bool ArchiveCheckStream(base::Str filePath, char* err, int errLen) {
  TempArenaScope scope;
  if (StartsWithGzipMagic(filePath)) return GzipFileIntact(filePath, err, errLen);
  return RawStreamIntact(filePath, err, errLen);
}
