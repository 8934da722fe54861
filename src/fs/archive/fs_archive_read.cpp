// Opening a member of an archive for reading: the index gives the header's position, the
// header read there must carry the item's name (an index found by path, size and time can
// belong to another archive of the same size and time: then it is rebuilt and the open tried
// once more), a hard link is followed to the earlier member that holds its data, and the
// reader checks a compressed stream to its end when the member's last byte is read.
#include <archive.h>
#include <archive_entry.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/archive/archive_index_build.h"
#include "fs/archive/fs_archive.h"
#include "fs/archive/fs_archive_locale.h"

namespace {

constexpr int kMaxLinkHops = 16;  // a hard link to a hard link ...; more is a crafted loop
const base::Str kNotInArchive("The file is not in the archive.");

bool SplitMemberPath(base::Str path, base::Str* file, base::Str* inner) {
  if (!SplitArchive(path, file, inner) || str::IndexOf(path, "!/") < 0) return false;
  return inner->len > 0;
}

// The next header; false at the end or on a failure.
bool NextHeader(archive* a, archive_entry** e, int* r) {
  do {
    *r = archive_read_next_header(a, e);
  } while (*r == ARCHIVE_RETRY);
  return *r == ARCHIVE_OK || *r == ARCHIVE_WARN;
}

// Reads headers up to and including entryNumber; the member's header, or null with a message
// (*ended: the archive has fewer headers).
archive_entry* SkipToEntry(archive* a, i32 entryNumber, bool* ended, char* err, int errLen) {
  *ended = false;
  archive_entry* e = nullptr;
  int r = ARCHIVE_OK;
  for (i32 n = 0; NextHeader(a, &e, &r); n++) {
    if (n == entryNumber) return e;
  }
  *ended = r == ARCHIVE_EOF;
  ArchiveSetError(*ended ? nullptr : a, "The file is not in the archive.", err, errLen);
  return nullptr;
}

// The header's name as the index would list it (temp arena); empty when it would be left out.
base::Str ListedNameTemp(archive_entry* e, i32 entryNumber) {
  bool unreadable = false;
  base::Str raw = ArchiveEntryNameTemp(e, entryNumber, &unreadable);
  base::StrBuilder clean;
  base::Str out = ArchiveCleanMemberPath(raw, &clean) == kNameKept ? str::DupTemp(clean.AsStr()) : base::Str();
  clean.Free();
  return out;
}

base::Str LinkTargetTemp(archive_entry* e) {
  base::StrBuilder clean;
  const char* link = archive_entry_hardlink(e);
  base::Str out =
      link && ArchiveCleanMemberPath(base::Str(link), &clean) == kNameKept ? str::DupTemp(clean.AsStr()) : base::Str();
  clean.Free();
  return out;
}

bool HardLinkWithoutData(archive_entry* e) {
  return archive_entry_hardlink(e) && !(archive_entry_size_is_set(e) && archive_entry_size(e) > 0);
}

// The entry that holds a hard link's data: the last header before `before` named target (a
// link to a link is followed); -1 when there is none.
i32 FindLinkData(base::Str file, base::Str target, i32 before, char* err, int errLen) {
  for (int hop = 0; hop < kMaxLinkHops && target.len > 0; hop++) {
    archive* a = OpenArchive(file, err, errLen);
    if (!a) return -1;
    i32 found = -1;
    base::Str next;
    archive_entry* e = nullptr;
    int r = ARCHIVE_OK;
    for (i32 n = 0; n < before && NextHeader(a, &e, &r); n++) {
      mode_t type = archive_entry_filetype(e);
      if (type != AE_IFREG && !archive_entry_hardlink(e)) continue;
      if (!str::Eq(ListedNameTemp(e, n), target)) continue;
      found = n;
      next = HardLinkWithoutData(e) ? LinkTargetTemp(e) : base::Str();
    }
    archive_read_free(a);
    if (found < 0 || next.len == 0) return found;
    target = next;
    before = found;
  }
  return -1;
}

enum OpenOutcome { kOpened, kFailed, kStale };

// Opens the member's data at entryNumber, checking the header against the item.
archive* OpenAt(base::Str file, const ArchiveIndexItem* item, OpenOutcome* outcome, archive_entry** entry, char* err,
                int errLen) {
  *outcome = kFailed;
  archive* a = OpenArchive(file, err, errLen);
  if (!a) return nullptr;
  bool ended = false;
  archive_entry* e = SkipToEntry(a, item->entryNumber, &ended, err, errLen);
  bool isFile = e && (archive_entry_filetype(e) == AE_IFREG || archive_entry_hardlink(e));
  if (ended || (e && (!isFile || !str::Eq(ListedNameTemp(e, item->entryNumber), ArchiveItemHeaderName(*item))))) {
    archive_read_free(a);
    *outcome = kStale;
    return nullptr;
  }
  if (e && HardLinkWithoutData(e)) {
    base::Str target = LinkTargetTemp(e);
    archive_read_free(a);
    i32 data = FindLinkData(file, target, item->entryNumber, err, errLen);
    if (data < 0) {
      *outcome = kStale;
      return nullptr;
    }
    a = OpenArchive(file, err, errLen);
    if (!a) return nullptr;
    e = SkipToEntry(a, data, &ended, err, errLen);
  }
  if (e && archive_entry_is_data_encrypted(e)) {  // it would only yield an error or noise
    FSSetErr(err, errLen, "The file is encrypted.");
    e = nullptr;
  }
  if (!e) {
    archive_read_free(a);
    return nullptr;
  }
  *outcome = kOpened;
  *entry = e;
  return a;
}

// One try against the current index: a reader, null with a message, or *stale.
FSReader* TryOpen(base::Str file, base::Str inner, bool* stale, char* err, int errLen) {
  *stale = false;
  bool fresh = false;
  ArchiveIndex* index = GetIndex(file, &fresh, err, errLen);
  if (!index) return nullptr;
  const ArchiveIndexItem* item = FindItem(index, inner);
  if (!item || item->isDir || item->entryNumber < 0) {
    ReleaseIndex(index);
    FSSetErr(err, errLen, kNotInArchive);
    return nullptr;
  }
  OpenOutcome outcome;
  archive_entry* e = nullptr;
  archive* a = OpenAt(file, item, &outcome, &e, err, errLen);
  if (a) {
    i64 size = archive_entry_size_is_set(e) ? (i64)archive_entry_size(e) : -1;
    auto* reader = new ArchiveReader(a, index, size);
    reader->mode = (u32)archive_entry_perm(e) & 07777;
    return reader;
  }
  if (outcome == kStale) {
    *stale = true;
    ArchiveIndexDiscard(index);
  }
  ReleaseIndex(index);
  return nullptr;
}

}  // namespace

FSReader* FSArchive::OpenRead(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  ArchiveUtf8Scope utf8;
  base::Str file, inner;
  if (!SplitMemberPath(path, &file, &inner)) {
    FSSetErr(err, errLen, "Not a file in an archive.");
    return nullptr;
  }
  bool stale = false;
  FSReader* r = TryOpen(file, inner, &stale, err, errLen);
  if (!r && stale) r = TryOpen(file, inner, &stale, err, errLen);  // against a rebuilt index
  if (!r && stale) FSSetErr(err, errLen, kNotInArchive);
  return r;
}

ArchiveReader::~ArchiveReader() {
  if (handle) archive_read_free(handle);
  ReleaseIndex(index);
}

// A copy takes the member's read, write and execute bits (its set-id bits never): a private key
// stays private and a script stays runnable. A header without bits (0) leaves the default.
bool ArchiveReader::PermissionBits(u32* bits) {
  if (!bits || mode == 0) return false;
  *bits = mode & 0777;
  return true;
}

int ArchiveReader::Read(void* dst, int len, char* err, int errLen) {
  ArchiveUtf8Scope utf8;
  for (;;) {
    la_ssize_t n = archive_read_data(handle, dst, (size_t)len);
    if (n == ARCHIVE_RETRY) continue;
    if (n < 0) {
      ArchiveSetError(handle, "Could not read from the archive.", err, errLen);
      return -1;
    }
    delivered += (u64)n;
    bool last = n == 0 || (expected >= 0 && delivered >= (u64)expected);
    // Only a compression filter keeps a check after the member; zip, 7z and rar check each
    // member's data themselves while it is read.
    if (last && !streamChecked && archive_filter_code(handle, 0) != ARCHIVE_FILTER_NONE) {
      streamChecked = true;
      if (!ArchiveStreamIntact(index, err, errLen)) return -1;
    }
    return (int)n;
  }
}
