// Opening an archive for libarchive: only a regular file is read (a FIFO or device named like an
// archive would block the reading thread forever or never end), checked on the open descriptor
// itself so nothing can be swapped in between the check and the read. The descriptor is fed to
// libarchive through our own callbacks, which close it with the handle.
#include <archive.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/str_util.h"
#include "fs/archive/archive_index.h"
#include "fs/archive/fs_archive_locale.h"
#include "fs/file_system.h"

namespace {

constexpr size_t kReadBlock = 65536;

struct ArchiveFile {
  int fd;
  char block[kReadBlock];
};

la_ssize_t ReadBlock(archive*, void* data, const void** buffer) {
  ArchiveFile* f = (ArchiveFile*)data;
  *buffer = f->block;
  for (;;) {
    ssize_t n = read(f->fd, f->block, kReadBlock);
    if (n >= 0 || errno != EINTR) return n;
  }
}

la_int64_t SkipBytes(archive*, void* data, la_int64_t request) {
  ArchiveFile* f = (ArchiveFile*)data;
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (at < 0 || lseek(f->fd, (off_t)request, SEEK_CUR) < 0) return 0;  // 0: libarchive reads instead
  return request;
}

la_int64_t SeekTo(archive*, void* data, la_int64_t offset, int whence) {
  ArchiveFile* f = (ArchiveFile*)data;
  off_t r = lseek(f->fd, (off_t)offset, whence);
  return r < 0 ? ARCHIVE_FATAL : (la_int64_t)r;
}

int CloseFile(archive*, void* data) {
  ArchiveFile* f = (ArchiveFile*)data;
  close(f->fd);
  free(f);
  return ARCHIVE_OK;
}

// The archive file opened for reading, or -1 with a message; never blocks on a FIFO.
int OpenRegularFile(base::Str filePath, char* err, int errLen) {
  int fd = open(CStrTemp(filePath), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    if (fd >= 0) close(fd);
    FSSetErr(err, errLen, "The archive file was not found.");
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    FSSetErr(err, errLen, "The archive is not a regular file.");
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void SupportEverything(archive* a) {
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
  archive_read_support_filter_lzma(a);
  archive_read_support_filter_lz4(a);
  archive_read_support_filter_zstd(a);
  archive_read_support_filter_compress(a);
  archive_read_support_format_zip(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_cab(a);
  archive_read_set_format_option(a, "zip", "hdrcharset", "CP437");
  // No charset for tar: its names are then the bytes the archive holds (pax names are UTF-8
  // anyway), as Linux names are bytes. Declaring them UTF-8 would make libarchive drop the name
  // of every member whose bytes are not, and with it the member.
}

}  // namespace

archive* ArchiveOpenFile(base::Str filePath, bool raw, char* err, int errLen) {
  ArchiveUtf8Scope utf8;
  int fd = OpenRegularFile(filePath, err, errLen);
  if (fd < 0) return nullptr;
  archive* a = archive_read_new();
  ArchiveFile* f = (ArchiveFile*)malloc(sizeof(ArchiveFile));
  if (!a || !f) {
    if (a) archive_read_free(a);
    free(f);
    close(fd);
    FSSetErr(err, errLen, "Out of memory.");
    return nullptr;
  }
  f->fd = fd;
  if (raw) {
    archive_read_support_filter_all(a);
    archive_read_support_format_raw(a);
  } else {
    SupportEverything(a);
  }
  archive_read_set_read_callback(a, ReadBlock);
  archive_read_set_skip_callback(a, SkipBytes);
  archive_read_set_seek_callback(a, SeekTo);
  archive_read_set_close_callback(a, CloseFile);
  archive_read_set_callback_data(a, f);
  if (archive_read_open1(a) != ARCHIVE_OK) {
    ArchiveSetError(a, "Could not open the archive.", err, errLen);
    archive_read_free(a);  // runs the close callback, which closes and frees f
    return nullptr;
  }
  return a;
}

archive* OpenArchive(base::Str filePath, char* err, int errLen) {
  return ArchiveOpenFile(filePath, false, err, errLen);
}
