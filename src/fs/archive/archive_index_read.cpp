// Reading an archive into an index: every header in order, each regular file, folder and hard
// link taken under the name the archive holds (cleaned and capped by the table builder), then
// the finished table. A hard link is listed as a file with its target's size; its data is the
// target's, found again when it is read. Invariant: entry numbers count every header from 0.
#include <archive.h>
#include <archive_entry.h>
#include <string.h>
#include <wchar.h>

#include "base/encodings.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/archive/archive_index_build.h"
#include "fs/archive/fs_archive_locale.h"
#include "fs/file_system.h"

namespace {

u64 FileTimeOfEntry(archive_entry* e) {
  if (!archive_entry_mtime_is_set(e)) return 0;
  i64 secs = (i64)archive_entry_mtime(e);
  if (secs <= 0) return 0;
  return (u64)secs * kFileTimeTicksPerSecond + kFileTimeUnixEpoch;
}

u64 SizeOfEntry(archive_entry* e) {
  i64 size = archive_entry_size_is_set(e) ? (i64)archive_entry_size(e) : 0;
  return size > 0 ? (u64)size : 0;
}

// A hard link without data of its own: the size is the target's, the latest earlier file of
// that name (as extracting the archive in order would link it).
void TakeHardLink(ArchiveIndexBuilder* b, archive_entry* e, base::Str name, u64 time, i32 entryNumber,
                  bool unreadable) {
  const ArchiveIndexItem* target = nullptr;
  if (ArchiveCleanMemberPath(base::Str(archive_entry_hardlink(e)), &b->clean) == kNameKept) {
    target = ArchiveBuilderFindFile(b, b->clean.AsStr());
  }
  if (!target) {
    b->danglingLinks++;
    return;
  }
  ArchiveBuilderAdd(b, name, target->size, time, entryNumber, false, unreadable);
}

// Takes one header into the table when it is a regular file, a folder or a hard link.
void TakeEntry(ArchiveIndexBuilder* b, archive_entry* e, i32 entryNumber) {
  mode_t type = archive_entry_filetype(e);
  bool hardLink = archive_entry_hardlink(e) != nullptr;
  if (!hardLink && type != AE_IFREG && type != AE_IFDIR) return;
  if (hardLink && type != 0 && type != AE_IFREG) return;
  bool unreadable = false;
  base::Str name = ArchiveEntryNameTemp(e, entryNumber, &unreadable);
  if (unreadable) b->unnamed++;
  u64 time = FileTimeOfEntry(e);
  if (hardLink && SizeOfEntry(e) == 0) {
    TakeHardLink(b, e, name, time, entryNumber, unreadable);
    return;
  }
  ArchiveBuilderAdd(b, name, SizeOfEntry(e), time, entryNumber, type == AE_IFDIR, unreadable);
}

// Reads headers until the end or a failure; false with a message when nothing was taken.
bool ReadHeaders(ArchiveIndexBuilder* b, archive* a, bool* complete, char* err, int errLen) {
  i32 entryNumber = 0;
  for (;;) {
    archive_entry* e = nullptr;
    int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_RETRY) continue;
    if (r == ARCHIVE_EOF) {
      *complete = true;
      return true;
    }
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) {
      TempArenaScope scope;
      TakeEntry(b, e, entryNumber++);
      continue;
    }
    const char* text = archive_error_string(a);
    base::Str why = text && text[0] ? base::Str(text) : base::Str("Could not read the archive.");
    if (b->index->items.len == 0) {
      FSSetErr(err, errLen, why);
      return false;
    }
    b->index->error = str::Dup(why);
    return true;
  }
}

}  // namespace

base::Str ArchiveEntryNameTemp(archive_entry* e, i32 entryNumber, bool* unreadable) {
  *unreadable = false;
  const char* name = archive_entry_pathname(e);  // under the UTF-8 locale: the archive's bytes
  if (!name) name = archive_entry_pathname_utf8(e);
  if (name) return str::DupTemp(base::Str(name));
  const wchar_t* wide = archive_entry_pathname_w(e);
  if (wide && wide[0]) {
    base::Str utf8 = ToUtf8Temp(WStr{(wchar_t*)wide, (int)wcslen(wide)});
    if (utf8.len > 0) return utf8;
  }
  *unreadable = true;
  base::StrBuilder b;
  b.Append("unreadable name ");
  FSAppendU64(b, (u64)entryNumber);
  base::Str out = str::DupTemp(b.AsStr());
  b.Free();
  return out;
}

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

base::Str ArchiveItemHeaderName(const ArchiveIndexItem& item) {
  return item.listedLen > 0 && item.listedLen < item.path.len ? base::Str(item.path.s, item.listedLen) : item.path;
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

bool ArchiveIndexReadArchive(ArchiveIndex* index, bool* complete, char* err, int errLen) {
  ArchiveUtf8Scope utf8;
  *complete = false;
  archive* a = OpenArchive(index->filePath, err, errLen);
  if (!a) return false;
  ArchiveIndexBuilder b;
  ArchiveBuilderBegin(&b, index);
  bool ok = ReadHeaders(&b, a, complete, err, errLen);
  archive_read_free(a);
  if (!ok) {
    ArchiveBuilderFree(&b);
    return false;
  }
  ArchiveBuilderFinish(&b);
  return true;
}
