// The clipboard history's store and memory: entries in record order (ascending ids, oldest first)
// with a preview of at most 1,024 bytes each, the delete records replayed on open, the settling
// poll of the clipboard's change count, the history list and reads and deletes. Full texts stay
// on disk; a deleted entry's text is overwritten with zero bytes there.
#include "transfer/clipboard_history.h"

#include <algorithm>
#include <cstdlib>

#include "base/append_store.h"
#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_util.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "settings/app_data.h"
#include "transfer/clipboard_probes.h"
#include "vorn/base/fmt.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/clipboard.h"
#include "window/window_hooks.h"

namespace {

constexpr int kPreviewBytes = 1024;
constexpr u64 kSettleMs = 150;    // a change must stay this long before it is read
constexpr int kReadAttempts = 3;  // reads or appends of one change before it is skipped
constexpr int kLabelBytes = 259;  // the longest list label

struct ClipEntry {
  AppendStoreRecord* record;
  base::Str preview;  // in gArena
};

AppendStore gStore;
base::Arena* gArena = nullptr;
base::Vec<ClipEntry> gEntries;
base::Vec<i64> gOpenDeletes;
bool gReady = false;
i64 gSequence = 0;
i64 gPendingSequence = 0;
u64 gPendingAt = 0;
int gFailedReads = 0;
i64 gGeneration = 0;

// The length of the longest start of text of at most max bytes that ends at a character boundary.
int WholeCharsWithin(base::Str text, int max) {
  int at = 0;
  while (at < text.len) {
    int n = Utf8CharBytes(text, at);
    if (n <= 0 || at + n > max) break;
    at += n;
  }
  return at;
}

base::Str PreviewOf(base::Str text) {
  return base::StrDup(gArena, base::Str(text.s, WholeCharsWithin(text, kPreviewBytes)));
}

int CompareIds(const void* a, const void* b) {
  i64 x = *(const i64*)a, y = *(const i64*)b;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The index of the entry with the id, or -1.
int FindEntry(i64 id) {
  int lo = 0, hi = gEntries.len - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    i64 at = gEntries[mid].record->id;
    if (at == id) return mid;
    if (at < id) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

// Drops every entry named by a pending delete. While running, the dropped texts are overwritten
// on disk too, so a deleted secret does not stay in the data file.
void RemoveEntries() {
  if (gOpenDeletes.len == 0) return;
  std::qsort(gOpenDeletes.els, (size_t)gOpenDeletes.len, sizeof(i64), CompareIds);
  int kept = 0, d = 0;
  for (int i = 0; i < gEntries.len; i++) {
    i64 id = gEntries[i].record->id;
    while (d < gOpenDeletes.len && gOpenDeletes[d] < id) d++;
    if (d < gOpenDeletes.len && gOpenDeletes[d] == id) {
      if (gReady) AppendStoreErasePayload(&gStore, gEntries[i].record);
      continue;
    }
    gEntries[kept++] = gEntries[i];
  }
  gEntries.len = kept;
  gOpenDeletes.len = 0;
}

void CollectDeletes(const AppendStoreRecord* record, base::Str payload) {
  if (payload.len <= 0) {
    gOpenDeletes.Append(ParseInt64(record->meta));
    return;
  }
  int start = 0;
  for (int i = 0; i <= payload.len; i++) {
    if (i < payload.len && payload.s[i] != ',') continue;
    if (i > start) gOpenDeletes.Append(ParseInt64(base::Str(payload.s + start, i - start)));
    start = i + 1;
  }
}

void OnRecord(AppendStoreRecord* record, base::Str payload, void*) {
  if (str::Eq(record->kind, base::Str("clipboard"))) {
    gEntries.Append(ClipEntry{record, payload.len > 0 ? PreviewOf(payload) : base::Str()});
  } else if (str::Eq(record->kind, base::Str("clipboard-delete"))) {
    CollectDeletes(record, payload);
    if (gReady) RemoveEntries();
  }
}

void FreeMemory() {
  gEntries.Free();
  gOpenDeletes.Free();
  base::ArenaDelete(gArena);
  gArena = nullptr;
}

// Records read from the data file on open have no preview yet: read their first bytes.
void FillMissingPreviews() {
  for (ClipEntry& e : gEntries) {
    if (e.preview.s) continue;
    base::Str part = AppendStoreReadPayloadPart(&gStore, e.record, kPreviewBytes);
    e.preview = PreviewOf(part);
    str::Free(part);
  }
}

// --- Polling ---

bool StoreText(base::Str text) {
  AppendStoreAppendOptions o;
  // Each entry is timed after the one before it, so the list, newest first by time, shows the
  // copies in the order they were made even when two fall in one millisecond (or the clock was
  // set back), where a tie would put them in the order of their labels.
  o.time = UnixTimeMsNow();
  if (gEntries.len > 0) o.time = std::max<int64_t>(o.time, gEntries[gEntries.len - 1].record->time + 1);
  o.storage = 0;
  o.kind = base::Str("clipboard");
  o.data = text;
  return AppendStoreAppend(&gStore, o, nullptr);
}

// Whether the settled change at count is one to read: not files, an image, secret content or
// anything without text.
bool ChangeHasPlainText() {
  vorn::ClipboardOffer offer = vorn::ClipboardGetOffer();
  return offer.text && !offer.image && offer.files == 0 && !offer.isPrivate;
}

bool ReadAndStore(i64 count) {
  int len = 0;
  char* text = MacClipboardTextDup(&len);
  i64 after = MacClipboardChangeCount();
  ClipRead read = kClipReadEmpty;
  if (after != count) {
    read = kClipReadChanged;
  } else if (!text) {
    read = kClipReadFailed;
  } else if (len >= 1) {
    bool stored = StoreText(base::Str(text, len));
    std::free(text);
    if (stored) {
      gFailedReads = 0;
      gSequence = count;
      gGeneration++;
      return true;
    }
    // Retried on the next steps (the change turns pending again), then skipped.
    if (++gFailedReads >= kReadAttempts) {
      gFailedReads = 0;
      gSequence = count;
    }
    return false;
  }
  std::free(text);
  gSequence = ClipboardSettledAfterRead(gSequence, after, read, &gFailedReads);
  return false;
}

// --- List rows ---

// Leading blanks dropped, every run of blanks one space, whole characters only, at most 259
// bytes, one trailing space dropped. Result in the temp arena.
base::Str FoldForDisplayTemp(base::Str text) {
  char* out = (char*)base::GetTempArena()->Push((u64)kLabelBytes + 1, 1, false);
  if (!out) return base::Str();
  int n = 0, at = 0;
  while (at < text.len && str::IsBlank(text.s[at])) at++;
  while (at < text.len) {
    if (str::IsBlank(text.s[at])) {
      while (at < text.len && str::IsBlank(text.s[at])) at++;
      if (n + 1 > kLabelBytes) break;
      out[n++] = ' ';
      continue;
    }
    int c = Utf8CharBytes(text, at);
    if (c <= 0 || n + c > kLabelBytes) break;
    for (int k = 0; k < c; k++) out[n++] = text.s[at + k];
    at += c;
  }
  if (n > 0 && out[n - 1] == ' ') n--;
  out[n] = 0;
  return base::Str(out, n);
}

u64 FileTimeFromUnixMs(i64 ms) { return ms > 0 ? (u64)ms * 10000ull + 116444736000000000ull : 0; }

FileRow* EntryRow(const ClipEntry& e) {
  FileRow tmpl = {};
  base::Str label = FoldForDisplayTemp(e.preview);
  tmpl.name = label;
  tmpl.label = label;
  tmpl.size = (u64)e.record->size;
  tmpl.sizeText = FormatFileSizeTemp((u64)e.record->size);
  tmpl.modTime = FileTimeFromUnixMs(e.record->time);
  tmpl.itemId = e.record->id;
  tmpl.isFsItem = 0;
  return FileRowAlloc(tmpl);
}

}  // namespace

bool ClipboardHistoryInit() {
  if (gReady) return true;
  TempArenaScope scope;
  base::Str root = GetAppDataDirTemp();
  if (root.len <= 0) return false;
  gArena = base::ArenaNew();
  if (!gArena) return false;
  gStore = AppendStore{};
  gStore.dir = path::JoinTemp(root, base::Str("MorvaneFileManager"));
  gStore.indexName = base::Str("clipboard_history.txt");
  gStore.dataName = base::Str("clipboard_history_data.bin");
  gStore.ownerOnly = 1;  // copied texts can be passwords
  gStore.onRecord = OnRecord;
  if (!AppendStoreOpen(&gStore)) {
    AppendStoreClose(&gStore);
    FreeMemory();
    return false;
  }
  RemoveEntries();
  FillMissingPreviews();
  gSequence = ClipboardSequenceNow();  // what is on the clipboard at start is not recorded
  gPendingSequence = 0;
  gFailedReads = 0;
  gGeneration++;
  gReady = true;
  return true;
}

void ClipboardHistoryFree() {
  gReady = false;
  AppendStoreClose(&gStore);
  FreeMemory();
}

bool ClipboardHistoryPoll() { return ClipboardHistoryPollAt(GetTickCount64()); }

bool ClipboardHistoryPollAt(u64 now) {
  if (!gReady) return false;
  i64 count = ClipboardSequenceNow();
  if (count != gSequence && count != gPendingSequence) {
    gPendingSequence = count;
    gPendingAt = now;
    return false;
  }
  if (gPendingSequence == 0 || count != gPendingSequence || now - gPendingAt < kSettleMs) return false;
  gPendingSequence = 0;
  if (!ChangeHasPlainText()) {
    gSequence = count;
    return false;
  }
  return ReadAndStore(count);
}

i64 ClipboardSettledAfterRead(i64 previous, i64 current, ClipRead read, int* failures) {
  if (read == kClipReadChanged) return previous;  // the newer change settles by itself
  if (read == kClipReadFailed && ++*failures < kReadAttempts) return previous;
  *failures = 0;
  return current;
}

bool ClipboardHistoryLoad(FileList* list) {
  if (!list || !gReady) return false;
  FileListFree(list);
  list->isSpecial = 1;
  FileListSetDir(list, base::Str("Clipboard History"));
  if (gEntries.len == 0) return true;
  FileRow** rows = FileRowsAlloc(gEntries.len);
  if (!rows) return false;
  TempArenaScope scope;
  int n = 0;
  for (int i = gEntries.len - 1; i >= 0; i--) {
    if (FileRow* row = EntryRow(gEntries[i])) rows[n++] = row;
  }
  list->rows = rows;
  list->count = n;
  FileListChanged();
  return true;
}

base::Str ClipboardHistoryRead(i64 id) {
  int at = gReady ? FindEntry(id) : -1;
  if (at < 0) return base::Str();
  return AppendStoreReadPayload(&gStore, gEntries[at].record);
}

void ClipboardHistoryFreeText(base::Str text) { str::Free(text); }

bool ClipboardHistoryDeleteMany(const i64* ids, int n) {
  if (!ids || n <= 0 || !gReady) return false;
  TempArenaScope scope;
  base::StrBuilder joined;
  joined.arena = base::GetTempArena();
  for (int i = 0; i < n; i++) {
    if (FindEntry(ids[i]) < 0) continue;
    if (joined.len > 0) joined.AppendChar(',');
    joined.Append(base::fmt("%lld", (long long)ids[i]));
  }
  if (joined.len == 0) return false;
  AppendStoreAppendOptions o;
  o.storage = 1;
  o.kind = base::Str("clipboard-delete");
  o.data = joined.AsStr();
  if (!AppendStoreAppend(&gStore, o, nullptr)) return false;
  gGeneration++;
  return true;
}

i64 ClipboardHistoryGeneration() { return gGeneration; }

i64 ClipboardSequenceNow() { return MacClipboardChangeCount(); }

bool ClipboardIsPrivate() { return vorn::ClipboardGetOffer().isPrivate; }

namespace {

// The list loads the clipboard history through this hook.
const bool kClipboardLoadWindowHooks = [] {
  gWindowHooks.fileOps.clipboardLoad = &ClipboardHistoryLoad;
  return true;
}();

}  // namespace
