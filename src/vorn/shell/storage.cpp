// Script storage: the key/value entries with their limits, the compact JSON file they load from
// and encode to, the generation counters that decide what is on disk, and the flush waiters.
// A failed change leaves the store as it was; a file that fails to load is renamed aside before
// anything can be written over it; the new file only ever lands by rename, made 0600 and flushed
// to the device first.
#include "vorn/shell/storage.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/base/platform.h"
#include "vorn/shell/codecs.h"

namespace vorn::shell {

namespace {

void ClearError(base::Str* error) {
  if (!error) return;
  base::StrFree(*error);
  *error = base::Str();
}

// StorageError with a printf-style message of one string; a failed format still says something.
void StorageErrorf(base::Str* error, const char* format, base::Str arg) {
  base::Str msg = base::fmt(format, arg);
  StorageError(error, msg.s ? msg : base::Str(format));
}

void FreeEntry(StorageEntry* e) {
  base::StrFree(e->key);
  base::StrFree(e->value);
  delete e;
}

int FindKey(const Storage* s, base::Str key) {
  for (int i = 0; i < s->entries.len; i++) {
    const StorageEntry* e = s->entries[i];
    if (e->key.len == key.len && base::StrEqRest(e->key, key)) return i;
  }
  return -1;
}

// The length of a text as AppendJsonString writes it, quotes included.
long long JsonStringLength(base::Str s) {
  long long n = 2;
  for (int i = 0; i < s.len; i++) {
    unsigned char c = (unsigned char)s.s[i];
    n += (c == '"' || c == '\\') ? 2 : (c < 0x20 ? 6 : 1);
  }
  return n;
}

long long EncodedLength(const Storage* s) {
  long long n = 2;
  for (int i = 0; i < s->entries.len; i++) {
    n += JsonStringLength(s->entries[i]->key) + 1 + JsonStringLength(s->entries[i]->value);
    if (i) n++;
  }
  return n;
}

// --- Loading ---

// Moves a file that failed to load out of the way under ".damaged-" and the time, so that the
// next write cannot replace the only copy of what it held.
bool SetAside(base::Str path) {
  long long now = (long long)time(nullptr);
  for (int attempt = 0; attempt < 100; attempt++) {
    base::Str aside =
        attempt ? base::fmt("%s.damaged-%lld-%d", path, now, attempt) : base::fmt("%s.damaged-%lld", path, now);
    if (!aside.s) return false;
    struct stat st;
    if (lstat(aside.s, &st) == 0) continue;
    return rename(path.s, aside.s) == 0;
  }
  return false;
}

// Reads the whole file; 0 read, 1 missing, -1 failed with the error set.
int ReadStorageFile(base::Str path, base::Str* text, base::Str* error) {
  int fd = open(path.s, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return 1;
    StorageErrorf(error, "cannot read storage file `%s`", path);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    StorageErrorf(error, "cannot read storage file `%s`", path);
    return -1;
  }
  if (st.st_size > kStorageMaxFileBytes) {
    close(fd);
    StorageErrorf(error, "storage file `%s` exceeds the 8 MiB limit", path);
    return -1;
  }
  int size = (int)st.st_size;
  char* bytes = (char*)malloc((size_t)size + 1);
  if (!bytes) {
    close(fd);
    StorageError(error, "allocating the storage file failed");
    return -1;
  }
  int got = 0;
  while (got < size) {
    ssize_t n = read(fd, bytes + got, (size_t)(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (int)n;
  }
  close(fd);
  if (got < size) {
    free(bytes);
    StorageErrorf(error, "cannot read storage file `%s`", path);
    return -1;
  }
  bytes[size] = 0;
  *text = base::Str(bytes, size);
  return 0;
}

// The members of a parsed object into the store; false at the first member that breaks a rule.
// A key given twice keeps its first place and its last value.
bool TakeMembers(Storage* s, const JsonValue* root) {
  if (!root || root->kind != kJsonObject) return false;
  for (const JsonValue* m = root->firstChild; m; m = m->next) {
    if (m->kind != kJsonString || m->key.len > kStorageMaxItemBytes || m->string.len > kStorageMaxItemBytes)
      return false;
    base::Str value = base::StrDup(m->string);
    if (!value.s) return false;
    int at = FindKey(s, m->key);
    if (at >= 0) {
      base::StrFree(s->entries[at]->value);
      s->entries[at]->value = value;
      continue;
    }
    StorageEntry* e =
        s->entries.len < kStorageMaxKeys ? new (std::nothrow) StorageEntry{base::StrDup(m->key), value} : nullptr;
    if (!e || !e->key.s || !s->entries.Append(e)) {
      if (e) FreeEntry(e);
      else base::StrFree(value);
      return false;
    }
  }
  return true;
}

}  // namespace

// --- The store ---

void StorageWrite::Free() {
  base::StrFree(path);
  base::StrFree(data);
  *this = StorageWrite{};
}

Storage::Storage(bool persistent) : persistent(persistent) {}

Storage::~Storage() {
  ResetEntries();
  entries.Free();
  for (StorageWaiter* w : waiters) delete w;
  waiters.Free();
  base::StrFree(path);
}

void Storage::ResetEntries() {
  for (StorageEntry* e : entries) FreeEntry(e);
  entries.Clear();
}

bool Storage::SetPath(base::Str newPath, base::Str* error) {
  if (writing != 0 || waiters.len > 0) {
    StorageError(error, "cannot replace the localStorage path while a write or flush is pending");
    return false;
  }
  ResetEntries();
  base::Str copy = base::StrDup(newPath);
  if (newPath.len > 0 && !copy.s) {
    StorageError(error, "allocating the storage path failed");
    return false;
  }
  base::StrFree(path);
  path = copy;
  generation = persisted = writing = failed = 0;
  blocked = false;
  return Load(error);
}

bool Storage::Load(base::Str* error) {
  if (!persistent || path.len <= 0) return true;
  base::Str text;
  int read = ReadStorageFile(path, &text, error);
  if (read == 1) return true;
  bool ok = false;
  if (read == 0) {
    base::Arena* arena = base::ArenaNew();
    ok = arena && text.len > 0 && TakeMembers(this, JsonParse(arena, text));
    if (arena) base::ArenaDelete(arena);
    base::StrFree(text);
    if (!ok) {
      ResetEntries();
      StorageErrorf(error, "`%s` is not a valid shell storage file", path);
    } else if (!ValidateEncoded(error)) {
      ResetEntries();
      ok = false;
    }
  }
  if (!ok && !SetAside(path)) blocked = true;
  return ok;
}

base::Str Storage::Get(base::Str key) const {
  int at = FindKey(this, key);
  return at < 0 ? base::Str() : entries[at]->value;
}

base::Str Storage::Key(int index) const {
  return index < 0 || index >= entries.len ? base::Str() : entries[index]->key;
}

void Storage::Touch() { generation = generation == ~0ull ? 1 : generation + 1; }

bool Storage::Set(base::Str key, base::Str value, base::Str* error) {
  ClearError(error);
  if (key.len > kStorageMaxItemBytes || value.len > kStorageMaxItemBytes) {
    StorageError(error, "a storage key or value exceeds the 1 MiB limit");
    return false;
  }
  base::Str copy = base::StrDup(value);
  if (value.len > 0 && !copy.s) {
    StorageError(error, "allocating the storage value failed");
    return false;
  }
  int at = FindKey(this, key);
  if (at >= 0) {
    base::Str old = entries[at]->value;
    entries[at]->value = copy;
    if (!ValidateEncoded(error)) {
      entries[at]->value = old;
      base::StrFree(copy);
      return false;
    }
    base::StrFree(old);
    Touch();
    return true;
  }
  if (entries.len >= kStorageMaxKeys) {
    base::StrFree(copy);
    StorageError(error, "storage reached its 4096-key limit");
    return false;
  }
  StorageEntry* e = new (std::nothrow) StorageEntry{base::StrDup(key), copy};
  if (!e || (key.len > 0 && !e->key.s) || !entries.Append(e)) {
    if (e) FreeEntry(e);
    else base::StrFree(copy);
    StorageError(error, "allocating the storage entry failed");
    return false;
  }
  if (!ValidateEncoded(error)) {
    entries.len--;
    FreeEntry(e);
    return false;
  }
  Touch();
  return true;
}

bool Storage::Remove(base::Str key, base::Str* error) {
  ClearError(error);
  int at = FindKey(this, key);
  if (at < 0) return true;
  FreeEntry(entries[at]);
  entries.RemoveAt(at);
  Touch();
  return true;
}

bool Storage::Clear(base::Str* error) {
  ClearError(error);
  if (entries.len == 0) return true;
  ResetEntries();
  Touch();
  return true;
}

bool Storage::Encode(base::Str* out, base::Str* error) const {
  if (out) *out = base::Str();
  if (EncodedLength(this) > kStorageMaxFileBytes) {
    StorageError(error, "the encoded storage file exceeds the 8 MiB limit");
    return false;
  }
  if (!out) return true;
  base::StrBuilder b;
  b.AppendChar('{');
  for (int i = 0; i < entries.len; i++) {
    if (i) b.AppendChar(',');
    AppendJsonString(&b, entries[i]->key);
    b.AppendChar(':');
    AppendJsonString(&b, entries[i]->value);
  }
  b.AppendChar('}');
  if (b.len != EncodedLength(this)) {
    StorageError(error, "allocating the encoded storage file failed");
    return false;
  }
  *out = b.TakeStr();
  return true;
}

bool Storage::BeginWrite(StorageWrite* out, base::Str* error) {
  ClearError(error);
  if (!out) {
    StorageError(error, "a storage write needs an output record");
    return false;
  }
  *out = StorageWrite{};
  if (writing != 0 || !persistent) return true;
  u64 g = generation;
  if (persisted >= g || g == failed) return true;
  if (path.len <= 0) {
    StorageError(error, "localStorage has no backing file; call ShellSetStoragePath first");
    return false;
  }
  if (blocked) {
    out->generation = g;
    StorageErrorf(error, "storage file `%s` failed to load and could not be set aside; it is left unchanged", path);
    return false;
  }
  if (!Encode(&out->data, error)) {
    out->generation = g;
    return false;
  }
  out->path = base::StrDup(path);
  if (!out->path.s) {
    out->Free();
    out->generation = g;
    StorageError(error, "allocating the storage path failed");
    return false;
  }
  out->generation = g;
  writing = g;
  return true;
}

// --- Waiters ---

void Storage::ReadyThrough(u64 g, base::Vec<StorageWaiter*>* ready) {
  int kept = 0;
  for (int i = 0; i < waiters.len; i++) {
    StorageWaiter* w = waiters[i];
    if (w->target <= g) {
      if (!ready || !ready->Append(w)) delete w;
    } else {
      waiters[kept++] = w;
    }
  }
  waiters.len = kept;
}

void Storage::FinishWrite(u64 g, bool ok, base::Vec<StorageWaiter*>* ready) {
  if (writing == g) writing = 0;
  if (ok) {
    if (g > persisted) persisted = g;
    if (failed != 0 && failed <= g) failed = 0;
  } else {
    failed = g;
  }
  ReadyThrough(g, ready);
}

void Storage::AbortWrite(u64 g, base::Vec<StorageWaiter*>* ready) {
  if (writing == g) writing = 0;
  failed = g;
  ReadyThrough(g, ready);
}

bool Storage::Wait(base::Func1<StorageOutcome> callback, StorageWaiter** out, bool* done, base::Str* error) {
  ClearError(error);
  if (out) *out = nullptr;
  if (done) *done = false;
  if (writing == 0 && !IsDirty()) {
    if (done) *done = true;
    return true;
  }
  if (waiters.len >= kStorageMaxWaiters) {
    StorageError(error, "localStorage.flush() exceeded the 1024 pending-waiter limit");
    return false;
  }
  if (writing == 0 && failed == generation) failed = 0;  // re-arms the write of this state
  StorageWaiter* w = new (std::nothrow) StorageWaiter{generation, callback};
  if (!w || !waiters.Append(w)) {
    delete w;
    StorageError(error, "allocating a localStorage flush waiter failed");
    return false;
  }
  if (out) *out = w;
  return true;
}

void Storage::CancelWaiter(StorageWaiter* waiter) {
  for (int i = 0; i < waiters.len; i++) {
    if (waiters[i] == waiter) {
      waiters.RemoveAt(i);
      delete waiter;
      return;
    }
  }
}

// --- The file ---

// Makes the rename itself durable: a flush that resolved must not lose the new name to a crash.
void SyncParentFolder(base::Str path) {
  int slash = -1;
  for (int i = 0; i < path.len; i++) {
    if (path.s[i] == '/') slash = i;
  }
  base::Str folder = slash < 0 ? base::StrDup(base::Str(".")) : base::StrDup(base::Str(path.s, slash > 0 ? slash : 1));
  if (!folder.s) return;
  int fd = open(folder.s, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  base::StrFree(folder);
}

bool StorageReplaceFile(base::Str from, base::Str to, base::Str* error) {
  if (rename(from.s, to.s) != 0) {
    StorageErrorf(error, "cannot atomically replace storage file `%s`", to);
    return false;
  }
  SyncParentFolder(to);
  return true;
}

bool StoragePersist(const StorageWrite& write, base::Str* error) {
  ClearError(error);
  if (write.path.len <= 0) {
    StorageError(error, "localStorage write has no path");
    return false;
  }
  base::StrBuilder temp;
  temp.Append(write.path);
  temp.Append(".tmp.XXXXXX");
  int fd = temp.len == write.path.len + 11 ? mkostemp(temp.els, O_CLOEXEC) : -1;
  bool ok = fd >= 0 && fchmod(fd, 0600) == 0;
  ok = ok && base::PlatWriteAll(fd, write.data.s, write.data.len);
  ok = ok && fsync(fd) == 0;
  if (fd >= 0 && close(fd) != 0) ok = false;
  bool renamed = false;
  if (ok) {
    renamed = StorageReplaceFile(temp.AsStr(), write.path, error);
    if (renamed) return true;
  }
  if (fd >= 0) unlink(temp.els);
  if (!renamed && ok) return false;  // the rename's own message stands
  StorageErrorf(error, "cannot write storage file `%s`", write.path);
  return false;
}

}  // namespace vorn::shell
