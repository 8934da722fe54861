// The archive writer: one libarchive write handle over a temporary file beside the target,
// entry headers, file data streamed from any file system, and finishing by a rename that never
// replaces. Invariants: the target name is touched only by that final rename; every failure
// after the temporary file exists removes it (Abort, or Close when finishing fails).
#include <archive.h>
#include <archive_entry.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/archive/archive_index.h"
#include "fs/archive/archive_writer.h"
#include "fs/archive/fs_archive_locale.h"
#include "fs/file_system.h"
#include "fs/fs_factory.h"
#include "fs/local/fs_posix.h"

struct ArchiveWriter {
  archive* handle;
  int fd;
  base::Str tempPath;   // heap
  base::Str finalPath;  // heap
  // Heap: the chunk the entries' bytes are read into. It lives as long as the handle: a write that
  // fails leaves the compressor pointing into it, and closing the handle on abort still reads it.
  char* chunk;
  u32 finalBits;       // the archive's bits once finished: a new file's, the umask applied
  bool privateMember;  // an entry others may not read: the archive stays owner-only
};

namespace {

constexpr int kArchiveChunk = 65536;
constexpr u32 kDefaultDirMode = 0755;
constexpr u32 kDefaultFileMode = 0644;

// An entry keeps its source's read, write and execute bits, never its set-id or sticky bits; a
// source without bits (a store) gets the default.
u32 EntryMode(u32 mode, bool isDir) {
  mode &= 0777;
  return mode != 0 ? mode : isDir ? kDefaultDirMode : kDefaultFileMode;
}

bool SetFormat(archive* a, int format) {
  if (format == ArchiveFormatZip) {
    return archive_write_set_format_zip(a) == ARCHIVE_OK &&
           archive_write_set_format_option(a, "zip", "hdrcharset", "UTF-8") == ARCHIVE_OK;
  }
  if (format == ArchiveFormat7z) return archive_write_set_format_7zip(a) == ARCHIVE_OK;
  return archive_write_set_format_pax_restricted(a) == ARCHIVE_OK;
}

bool SetFilter(archive* a, int format) {
  switch (format) {
    case ArchiveFormatTarGz:
      return archive_write_add_filter_gzip(a) == ARCHIVE_OK;
    case ArchiveFormatTarBz2:
      return archive_write_add_filter_bzip2(a) == ARCHIVE_OK;
    case ArchiveFormatTarXz:
      return archive_write_add_filter_xz(a) == ARCHIVE_OK;
    case ArchiveFormatTarZst:
      return archive_write_add_filter_zstd(a) == ARCHIVE_OK;
    default:
      return true;
  }
}

// libarchive's text of a failed write ("Write error") names no reason; the system's error it
// keeps beside it does ("No space left on device"), and is added unless the text has it already.
void WriterSetError(archive* a, const char* fallback, char* err, int errLen) {
  const char* text = a ? archive_error_string(a) : nullptr;
  int code = a ? archive_errno(a) : 0;
  if (!text || !text[0] || code <= 0 || strstr(text, strerror(code))) {
    ArchiveSetError(a, fallback, err, errLen);
    return;
  }
  if (err && errLen > 0) snprintf(err, (size_t)errLen, "%s: %s", text, strerror(code));
}

void FreeWriter(ArchiveWriter* w, bool removeTemp) {
  if (w->handle) archive_write_free(w->handle);
  free(w->chunk);  // after the handle, which may read it until it is freed
  if (w->fd >= 0) close(w->fd);
  if (removeTemp && w->tempPath.s) unlink(w->tempPath.s);
  str::Free(w->tempPath);
  str::Free(w->finalPath);
  delete w;
}

// Writes the whole chunk; false with a message.
bool WriteChunk(archive* a, const char* p, int n, char* err, int errLen) {
  while (n > 0) {
    la_ssize_t w = archive_write_data(a, p, (size_t)n);
    if (w <= 0) {
      WriterSetError(a, "Could not write to the archive.", err, errLen);
      return false;
    }
    p += w;
    n -= (int)w;
  }
  return true;
}

// Copies exactly size bytes from the reader into the current entry.
bool CopyData(ArchiveWriter* w, FSReader* r, base::Str name, u64 size, ArchiveProgressFn progress, void* context,
              char* err, int errLen) {
  ArchiveUtf8Scope utf8;
  if (!w->chunk) w->chunk = (char*)calloc(1, kArchiveChunk);
  char* buf = w->chunk;
  if (!buf) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  bool ok = true;
  for (u64 done = 0; ok && done < size;) {
    int want = size - done < (u64)kArchiveChunk ? (int)(size - done) : kArchiveChunk;
    int n = r->Read(buf, want, err, errLen);
    if (n < 0) {
      ok = false;
    } else if (n == 0) {
      FSSetErr(err, errLen, base::fmt("%s got smaller while it was read.", name));
      ok = false;
    } else if (!WriteChunk(w->handle, buf, n, err, errLen)) {
      ok = false;
    } else {
      done += (u64)n;
      if (progress && !progress((u64)n, context)) {
        FSSetErr(err, errLen, "Cancelled.");
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace

ArchiveWriter* ArchiveWriterOpen(base::Str path, int format, char* err, int errLen) {
  TempArenaScope scope;
  ArchiveUtf8Scope utf8;
  if (access(CStrTemp(path), F_OK) == 0) {  // early word only; the final rename still refuses to replace
    FSSetErr(err, errLen, "A file with the archive's name already exists.");
    return nullptr;
  }
  archive* a = archive_write_new();
  if (!a) {
    FSSetErr(err, errLen, "Out of memory.");
    return nullptr;
  }
  ArchiveWriter* w = new ArchiveWriter{a, -1, {}, str::Dup(path), nullptr, 0, false};
  if (!SetFormat(a, format) || !SetFilter(a, format)) {
    ArchiveSetError(a, "Could not create the archive.", err, errLen);
    FreeWriter(w, false);
    return nullptr;
  }
  // A part file a killed writer left beside the archive goes, as a copy's does.
  OwnTemporariesSweep(path);
  base::Str temp;
  w->fd = OpenPartFileTemp(path, &temp);
  if (w->fd < 0) {
    FSSetErr(err, errLen, errno == EEXIST ? base::Str("Could not create the archive.") : base::Str(strerror(errno)));
    FreeWriter(w, false);
    return nullptr;
  }
  w->tempPath = str::Dup(temp);
  // Owner-only while written: a private member's bytes may be in it before anything else is known.
  struct stat st;
  if (fstat(w->fd, &st) != 0 || fchmod(w->fd, st.st_mode & 0700) != 0) {
    FSSetErr(err, errLen, strerror(errno));
    FreeWriter(w, true);
    return nullptr;
  }
  w->finalBits = st.st_mode & 0777;
  OwnTemporaryMark(w->fd);
  if (archive_write_open_fd(a, w->fd) != ARCHIVE_OK) {
    ArchiveSetError(a, "Could not create the archive.", err, errLen);
    FreeWriter(w, true);
    return nullptr;
  }
  return w;
}

bool WriteEntryHeader(ArchiveWriter* w, base::Str name, bool isDir, u64 size, u64 fileTime, u32 mode, char* err,
                      int errLen) {
  TempArenaScope scope;
  ArchiveUtf8Scope utf8;
  archive_entry* e = archive_entry_new();
  if (!e) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  archive_entry_update_pathname_utf8(e, CStrTemp(name));
  archive_entry_set_filetype(e, isDir ? AE_IFDIR : AE_IFREG);
  mode = EntryMode(mode, isDir);
  if ((mode & S_IROTH) == 0) w->privateMember = true;
  archive_entry_set_perm(e, mode);
  if (!isDir) archive_entry_set_size(e, (la_int64_t)size);
  if (fileTime > kFileTimeUnixEpoch) {
    u64 ticks = fileTime - kFileTimeUnixEpoch;
    archive_entry_set_mtime(e, (time_t)(ticks / kFileTimeTicksPerSecond),
                            (long)(ticks % kFileTimeTicksPerSecond) * 100);
  } else {
    archive_entry_set_mtime(e, time(nullptr), 0);
  }
  int r = archive_write_header(w->handle, e);
  archive_entry_free(e);
  if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return true;
  WriterSetError(w->handle, "Could not write to the archive.", err, errLen);
  return false;
}

bool ArchiveWriterAddDir(ArchiveWriter* w, base::Str name, u64 fileTime, u32 mode, char* err, int errLen) {
  return WriteEntryHeader(w, name, true, 0, fileTime, mode, err, errLen);
}

bool ArchiveWriterAddFile(ArchiveWriter* w, base::Str name, base::Str sourcePath, u64 size, u64 fileTime,
                          ArchiveProgressFn progress, void* context, bool* broken, char* err, int errLen) {
  *broken = false;
  FileSystem* fs = FsxCreateForPath(sourcePath);
  if (!fs) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  FSReader* r = fs->OpenRead(sourcePath, err, errLen);
  if (!r) {
    fs->Quit();
    return false;
  }
  u32 mode = 0;
  if (!r->PermissionBits(&mode)) mode = 0;
  bool ok = WriteEntryHeader(w, name, false, size, fileTime, mode, err, errLen) &&
            CopyData(w, r, name, size, progress, context, err, errLen);
  delete r;
  fs->Quit();
  *broken = !ok;
  return ok;
}

bool ArchiveWriterClose(ArchiveWriter* w, char* err, int errLen) {
  ArchiveUtf8Scope utf8;
  if (archive_write_close(w->handle) != ARCHIVE_OK) {
    WriterSetError(w->handle, "Could not finish the archive.", err, errLen);
    FreeWriter(w, true);
    return false;
  }
  // On the device before it takes a name: it may be about to replace an existing archive. Then
  // it loses the mark of a file being written and gets its final bits.
  bool ok = file::Flush(w->fd);
  OwnTemporaryUnmark(w->fd);
  if (ok) ok = fchmod(w->fd, w->privateMember ? w->finalBits & 0700 : w->finalBits) == 0;
  if (close(w->fd) != 0) ok = false;
  w->fd = -1;
  if (!ok) {
    FSSetErr(err, errLen, "Could not finish the archive.");
  } else if (!RenameNoReplace(w->tempPath, w->finalPath)) {
    FSSetErr(
        err, errLen,
        errno == EEXIST ? base::Str("A file with the archive's name already exists.") : base::Str(strerror(errno)));
    ok = false;
  }
  FreeWriter(w, !ok);
  return ok;
}

void ArchiveWriterAbort(ArchiveWriter* w) {
  if (!w) return;
  ArchiveUtf8Scope utf8;
  // Closed rather than marked failed: a handle marked failed skips closing, and the zip
  // writer then never releases the compressor of an entry cut short. The file is removed.
  archive_write_close(w->handle);
  FreeWriter(w, true);
}
