// Reading an archive into an index: opening it through libarchive with every supported filter
// and format, turning each member header into a safe inner path, then finishing the table
// (implied folders, sort, one item per path, summed folder sizes). Invariant of a finished
// table: sorted by CmpItems, paths unique, every folder's size the sum of the files below it.
#include <archive.h>
#include <archive_entry.h>

#include <string.h>

#include <algorithm>

#include "base/str_util.h"
#include "fs/archive_index.h"
#include "fs/file_system.h"
#include "fs/fs_archive_locale.h"

namespace {

constexpr size_t kReadBlock = 65536;

bool IsSepByte(char c) { return c == '/' || c == '\\'; }

// A name that would land outside the archive's root or cannot be shown safely: absolute
// (leading separator or a drive letter), or holding control bytes.
bool UnsafeRawName(base::Str raw) {
  if (raw.len > 0 && IsSepByte(raw.s[0])) return true;
  if (raw.len >= 2 && raw.s[1] == ':' && ((raw.s[0] | 0x20) >= 'a' && (raw.s[0] | 0x20) <= 'z')) return true;
  for (int i = 0; i < raw.len; i++) {
    if ((unsigned char)raw.s[i] < 0x20 || raw.s[i] == 0x7f) return true;
  }
  return false;
}

u64 FileTimeOfEntry(archive_entry* e) {
  if (!archive_entry_mtime_is_set(e)) return 0;
  i64 secs = (i64)archive_entry_mtime(e);
  if (secs <= 0) return 0;
  return (u64)secs * kFileTimeTicksPerSecond + kFileTimeUnixEpoch;
}

bool AppendItem(ArchiveIndex* index, base::Str path, u64 size, u64 time, i32 entryNumber, bool isDir) {
  ArchiveIndexItem item = {};
  item.path = path;
  item.size = size;
  item.time = time;
  item.entryNumber = entryNumber;
  item.isDir = isDir;
  if (!index->items.Append(item)) return false;
  ArchiveItemSplit(&index->items.Last());
  return true;
}

// Takes one header into the table when it is a regular file or folder with a safe name.
void TakeEntry(ArchiveIndex* index, archive_entry* e, i32 entryNumber) {
  mode_t type = archive_entry_filetype(e);
  if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(e)) return;
  const char* name = archive_entry_pathname_utf8(e);
  if (!name) name = archive_entry_pathname(e);
  base::Str path;
  if (!name || !ArchiveSafeMemberPathDup(base::Str(name), &path)) return;
  i64 size = archive_entry_size_is_set(e) ? (i64)archive_entry_size(e) : 0;
  if (!AppendItem(index, path, size > 0 ? (u64)size : 0, FileTimeOfEntry(e), entryNumber, type == AE_IFDIR)) {
    str::Free(path);
  }
}

void AddImpliedFolders(ArchiveIndex* index) {
  int n = index->items.len;
  base::Str last;  // the last prefix added, to skip the common run of siblings
  for (int i = 0; i < n; i++) {
    base::Str p = index->items[i].path;
    for (int j = 0; j < p.len; j++) {
      if (p.s[j] != '/') continue;
      base::Str prefix(p.s, j);
      if (str::Eq(prefix, last)) continue;
      base::Str copy = str::Dup(prefix);
      if (!copy.s) return;
      if (!AppendItem(index, copy, 0, 0, -1, true)) {
        str::Free(copy);
        return;
      }
      last = copy;
    }
  }
}

}  // namespace

void ArchiveIndexSort(ArchiveIndex* index) {
  ArchiveIndexItem* b = index->items.els;
  if (!b) return;
  std::sort(b, b + index->items.len,
            [](const ArchiveIndexItem& x, const ArchiveIndexItem& y) { return CmpItems(x, y) < 0; });
  int kept = 0;
  for (int i = 0; i < index->items.len; i++) {
    if (kept > 0 && str::Eq(b[kept - 1].path, b[i].path)) {
      str::Free(b[i].path);
      continue;
    }
    b[kept++] = b[i];
  }
  index->items.Resize(kept);
}

namespace {

void SumFolderSizes(ArchiveIndex* index) {
  for (ArchiveIndexItem& it : index->items) {
    if (it.isDir) it.size = 0;
  }
  for (const ArchiveIndexItem& it : index->items) {
    if (it.isDir) continue;
    for (int j = 0; j < it.path.len; j++) {
      if (it.path.s[j] != '/') continue;
      ArchiveIndexItem* folder = (ArchiveIndexItem*)FindItem(index, base::Str(it.path.s, j));
      if (folder && folder->isDir) folder->size += it.size;
    }
  }
}

}  // namespace

int ArchiveCmpBytes(base::Str a, base::Str b) {
  int n = a.len < b.len ? a.len : b.len;
  int c = n > 0 ? memcmp(a.s, b.s, (size_t)n) : 0;
  if (c != 0) return c;
  return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
}

void ArchiveSetError(archive* a, const char* fallback, char* err, int errLen) {
  const char* text = a ? archive_error_string(a) : nullptr;
  FSSetErr(err, errLen, text && text[0] ? base::Str(text) : base::Str(fallback));
}

int CmpItems(const ArchiveIndexItem& a, const ArchiveIndexItem& b) {
  int c = ArchiveCmpBytes(a.dirPart, b.dirPart);
  if (c == 0) c = ArchiveCmpBytes(a.name, b.name);
  if (c == 0 && a.isDir != b.isDir) c = a.isDir ? -1 : 1;
  if (c == 0 && a.entryNumber != b.entryNumber) c = a.entryNumber > b.entryNumber ? -1 : 1;
  return c;
}

void ArchiveItemSplit(ArchiveIndexItem* item) {
  if (!item) return;
  base::Str p = item->path;
  int slash = p.len - 1;
  while (slash >= 0 && p.s[slash] != '/') slash--;
  item->dirPart = slash >= 0 ? base::Str(p.s, slash) : base::Str();
  item->name = base::Str(p.s + slash + 1, p.len - slash - 1);
}

bool ArchiveSafeMemberPathDup(base::Str raw, base::Str* out) {
  *out = base::Str();
  if (UnsafeRawName(raw)) return false;
  base::StrBuilder b;
  int parts = 0;
  int i = 0;
  while (i < raw.len) {
    int j = i;
    while (j < raw.len && !IsSepByte(raw.s[j])) j++;
    base::Str part(raw.s + i, j - i);
    i = j + 1;
    if (part.len == 0 || str::Eq(part, ".")) continue;
    if (str::Eq(part, "..") || ++parts > kArchiveMaxParts) {
      b.Free();
      return false;
    }
    if ((b.len > 0 && !b.AppendChar('/')) || !b.Append(part)) {
      b.Free();
      return false;
    }
  }
  if (b.len == 0) return false;
  *out = b.TakeStr();
  return out->s != nullptr;
}

archive* OpenArchive(base::Str filePath, char* err, int errLen) {
  ArchiveUtf8Scope utf8;
  archive* a = archive_read_new();
  if (!a) {
    FSSetErr(err, errLen, "Out of memory.");
    return nullptr;
  }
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
  archive_read_set_format_option(a, "tar", "hdrcharset", "UTF-8");
  if (archive_read_open_filename(a, CStrTemp(filePath), kReadBlock) != ARCHIVE_OK) {
    ArchiveSetError(a, "Could not open the archive.", err, errLen);
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

bool ArchiveIndexReadArchive(ArchiveIndex* index, bool* complete, char* err, int errLen) {
  ArchiveUtf8Scope utf8;
  *complete = false;
  archive* a = OpenArchive(index->filePath, err, errLen);
  if (!a) return false;
  i32 entryNumber = 0;
  for (;;) {
    archive_entry* e = nullptr;
    int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_RETRY) continue;
    if (r == ARCHIVE_EOF) {
      *complete = true;
      break;
    }
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) {
      TakeEntry(index, e, entryNumber++);
      continue;
    }
    const char* text = archive_error_string(a);
    base::Str why = text && text[0] ? base::Str(text) : base::Str("Could not read the archive.");
    if (index->items.len == 0) {
      FSSetErr(err, errLen, why);
      archive_read_free(a);
      return false;
    }
    index->error = str::Dup(why);
    break;
  }
  archive_read_free(a);
  return true;
}

bool ArchiveIndexFinish(ArchiveIndex* index) {
  AddImpliedFolders(index);
  ArchiveIndexSort(index);
  SumFolderSizes(index);
  return true;
}
