// The append-only record store: opening (reading the whole index back and reporting each record),
// appending a record to the data file, inline or as a named file, and reading payloads on
// demand. Nothing is rewritten in place except two repairs: a torn tail of the index (a crash
// mid-append) is cut off before the next append, and an erased payload becomes zero bytes.
#include "base/append_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file.h"
#include "base/private_file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_util.h"
#include "vorn/base/fmt.h"

namespace {

// Copies the text into the fixed buffer inside the store, cut to fit and always terminated; a zero
// or negative length leaves an empty message. Because it is a copy, callers may pass text from a
// temporary arena.
void SetStoreError(AppendStore* s, base::Str text) {
  int n = text.len < (int)sizeof(s->error) - 1 ? text.len : (int)sizeof(s->error) - 1;
  if (n > 0) std::memcpy(s->error, text.s, (size_t)n);
  s->error[n < 0 ? 0 : n] = 0;
}

// text, ": " and the system's message for the last error.
void SetStoreOSError(AppendStore* s, base::Str text) {
  TempArenaScope scope;
  // The system's error is read before any other work here, which could replace it.
  base::Str why = file::LastErrorTemp();
  SetStoreError(s, str::JoinTemp(text, base::Str(": "), why));
}

int FileMode(const AppendStore* s) { return s->ownerOnly ? 0600 : 0666; }

// Opens a file on first use and keeps the handle; -1 stands for not open. Readers pass create as
// false, so a missing file is an error instead of a new empty one.
bool OpenAppendFile(AppendStore* s, base::Str path, int* fd, bool create) {
  if (*fd != -1) return true;
  *fd = file::OpenReadWrite(path, create, FileMode(s));
  return *fd != -1;
}

void CloseFiles(AppendStore* s) {
  file::Close(s->indexFd);
  file::Close(s->dataFd);
  s->indexFd = -1;
  s->dataFd = -1;
}

// A non-empty run of decimal digits that fits a signed 64-bit number.
bool DigitsToI64(base::Str s, int64* out) {
  if (s.len <= 0) return false;
  uint64 v = 0;
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] < '0' || s.s[i] > '9') return false;
    v = v * 10 + (uint64)(s.s[i] - '0');
    if (v > (uint64)INT64_MAX) return false;
  }
  *out = (int64)v;
  return true;
}

bool HasLineBreak(base::Str s) { return str::ContainsChar(s, '\n') || str::ContainsChar(s, '\r'); }

// --- Opening ---

struct IndexLine {
  // These fields and the tail point into the line that was split, so they last only as long as its
  // text.
  base::Str fields[4];
  base::Str tail;
  int count = 0;
};

// Splits at spaces, skipping empty fields, until four are found; the rest after the space that
// ends the fourth is the tail.
IndexLine SplitIndexLine(base::Str line) {
  // For example, "100 3 1700 note a b" gives the fields 100, 3, 1700 and note, and the tail "a b".
  // The tail keeps its inner spaces, which is why it comes last on the line.
  IndexLine out;
  int i = 0;
  while (out.count < 4 && i < line.len) {
    while (i < line.len && line.s[i] == ' ') i++;
    int start = i;
    while (i < line.len && line.s[i] != ' ') i++;
    if (i > start) out.fields[out.count++] = base::Str(line.s + start, i - start);
  }
  if (out.count == 4 && i < line.len) out.tail = base::Str(line.s + i + 1, line.len - i - 1);
  return out;
}

// Fills rec from one line; false with the store's error set.
bool ParseRecordLine(AppendStore* s, base::Str line, AppendStoreRecord* rec) {
  IndexLine f = SplitIndexLine(line);
  if (f.count < 4) {
    SetStoreError(s, str::JoinTemp(base::Str("invalid index line: "), line, base::Str()));
    return false;
  }
  // The first field tells where the payload is: "_" for inline in the index (or empty), "f" for a
  // named file, and digits for an offset in the data file.
  if (str::Eq(f.fields[0], base::Str("_"))) {
    rec->storage = 1;
  } else if (str::Eq(f.fields[0], base::Str("f"))) {
    rec->storage = 2;
  } else if (DigitsToI64(f.fields[0], &rec->dataOffset)) {
    rec->storage = 0;
  } else {
    SetStoreError(s, str::JoinTemp(base::Str("invalid data offset: "), f.fields[0], base::Str()));
    return false;
  }
  if (!DigitsToI64(f.fields[1], &rec->size) || !DigitsToI64(f.fields[2], &rec->time)) {
    SetStoreError(s, str::JoinTemp(base::Str("invalid size or timestamp: "), line, base::Str()));
    return false;
  }
  // The kind and tail are copied into the store's arena because AppendStoreOpen frees the index
  // text once it has been read.
  rec->kind = base::StrDup(s->arena, f.fields[3]);
  base::Str tail = base::StrDup(s->arena, f.tail);
  if (rec->storage == 2) {
    if (f.tail.len <= 0) {
      SetStoreError(s, base::Str("file record is missing its file name"));
      return false;
    }
    rec->fileName = tail;
  } else {
    rec->meta = tail;
  }
  return true;
}

// A torn tail ends the reading but lets the store open with the records before it; a failure makes
// the whole open fail.
enum class Step { kRecord, kTornTail, kFailed };

// Reads the record whose line starts at *pos; moves *pos past it (and its payload).
Step ReadRecordAt(AppendStore* s, base::Str text, int64* pos, AppendStoreRecord* rec, base::Str* payload) {
  const char* start = text.s + *pos;
  int64 left = text.len - *pos;
  const char* lf = (const char*)std::memchr(start, '\n', (size_t)left);
  if (!lf) return Step::kTornTail;  // every line is written with its line feed
  int64 lineLen = lf - start;
  base::Str line(start, (int)(lineLen > 0 && start[lineLen - 1] == '\r' ? lineLen - 1 : lineLen));
  if (!ParseRecordLine(s, line, rec)) return Step::kFailed;
  // A record's id is the byte offset of its line in the index, the same value AppendStoreAppend
  // gets from the end of the file.
  rec->id = *pos;
  *pos += lineLen + 1;
  *payload = base::Str();
  // A data-file payload is not loaded here, so the callback gets an empty one and the content is
  // read on demand.
  if (rec->storage == 0 || rec->size == 0) return Step::kRecord;
  // For inline payloads the offset counts from the start of the index. With "_ 5 1700 note" at
  // position 0, the line and its line feed take 14 bytes, so "hello" is at 14 and the next record
  // starts at 20.
  rec->dataOffset = *pos;
  int64 rest = text.len - *pos;
  // A payload holds no line break and is written with its line feed: without one anywhere after
  // it, this is the last record, cut short by a crash.
  if (rest < rec->size + 1 && !std::memchr(text.s + *pos, '\n', (size_t)rest)) return Step::kTornTail;
  // A line feed does follow somewhere, so this is not a cut-off last record but a size that
  // contradicts the file. It is reported instead of being treated as a tail that the next append
  // would cut off.
  if (rec->size > rest) {
    SetStoreError(s, base::Str("inline record extends past the end of the index"));
    return Step::kFailed;
  }
  *payload = base::Str(text.s + *pos, (int)rec->size);
  *pos += rec->size;
  if (*pos < text.len && text.s[*pos] == '\n') (*pos)++;
  return Step::kRecord;
}

bool ReadIndex(AppendStore* s, base::Str text) {
  int64 pos = 0;
  // The full length is kept beside the good length, which moves forward after each complete record
  // or empty line. A difference between the two after reading marks a torn tail.
  s->indexFileLength = text.len;
  while (pos < text.len) {
    if (text.s[pos] == '\n' || (text.s[pos] == '\r' && pos + 1 < text.len && text.s[pos + 1] == '\n')) {
      pos += text.s[pos] == '\n' ? 1 : 2;  // an empty line
      s->indexGoodLength = pos;
      continue;
    }
    AppendStoreRecord* rec = (AppendStoreRecord*)s->arena->Push(sizeof(AppendStoreRecord), 8, true);
    if (!rec) {
      SetStoreError(s, base::Str("out of memory reading the append store"));
      return false;
    }
    base::Str payload;
    Step step = ReadRecordAt(s, text, &pos, rec, &payload);
    if (step == Step::kFailed) return false;
    // The file is left as it is; DropTornTail cuts it when something is appended.
    if (step == Step::kTornTail) break;
    s->indexGoodLength = pos;
    // The payload points into the index text, which is freed after reading, so a callback that
    // wants to keep it must copy it. Records are reported as they are read: if a later line is
    // invalid, the open fails and the records already reported are freed with the arena.
    if (s->onRecord) s->onRecord(rec, payload, s->user);
  }
  return true;
}

// Closes the files and drops the arena; the folder, names and paths lived in it, so they are
// cleared rather than left pointing at freed memory.
void CloseStore(AppendStore* s) {
  CloseFiles(s);
  base::ArenaDelete(s->arena);
  s->arena = nullptr;
  s->dir = s->indexName = s->dataName = s->indexPath = s->dataPath = base::Str();
}

// The error buffer is not in the arena, so the message set before this call can still be read
// after the store is closed.
bool OpenFailed(AppendStore* s) {
  CloseStore(s);
  return false;
}

bool CreateStoreDir(AppendStore* s) {
  if (s->ownerOnly) return PrivateDirCreate(s->dir);
  return dir::CreateAll(s->dir, nullptr);
}

// --- Appending ---

bool AppendToFile(AppendStore* s, base::Str path, int* fd, base::Str text, int64* offsetOut) {
  if (!OpenAppendFile(s, path, fd, true)) {
    SetStoreOSError(s, str::JoinTemp(base::Str("could not open "), path, base::Str()));
    return false;
  }
  // Seeking gives the offset handed back to the caller and also places the write at the end.
  int64 end = file::SeekEnd(*fd);
  if (end < 0) {
    SetStoreOSError(s, base::Str("could not seek to the end of append store"));
    return false;
  }
  // The added line feed is not part of the payload's size. Appending "abc" to a data file of 100
  // bytes gives offset 100 and size 3, and the file grows to 104.
  bool needLf = text.len > 0 && text.s[text.len - 1] != '\n';
  if (!file::WriteAll(*fd, text) || (needLf && !file::WriteAll(*fd, base::Str("\n")))) {
    SetStoreOSError(s, base::Str("could not append data"));
    return false;
  }
  if (s->syncWrites == 1 && !file::Flush(*fd)) {
    SetStoreOSError(s, base::Str("could not flush append store"));
    return false;
  }
  *offsetOut = end;
  return true;
}

// Cuts a torn tail off the index before the first append after it.
bool DropTornTail(AppendStore* s) {
  // With a good length of 200 and a file length of 215, the last 15 bytes are cut. Otherwise the
  // new line would be joined to the broken one and could not be parsed.
  if (s->indexFileLength <= s->indexGoodLength) return true;
  if (!file::Truncate(s->indexFd, s->indexGoodLength)) {
    SetStoreOSError(s, str::JoinTemp(base::Str("could not repair "), s->indexPath, base::Str()));
    return false;
  }
  s->indexFileLength = s->indexGoodLength;
  return true;
}

// A named file stays inside the store folder: relative, without a ".." component.
bool SafeRelativeName(base::Str name) {
  if (name.len <= 0 || path::IsSep(name.s[0]) || path::IsAbsolute(name)) return false;
  int start = 0;
  // The loop runs one step past the end so that the last component is checked too. "a/../b" and
  // "a/.." are refused, while "a..b" passes.
  for (int i = 0; i <= name.len; i++) {
    if (i < name.len && !path::IsSep(name.s[i])) continue;
    if (i - start == 2 && name.s[start] == '.' && name.s[start + 1] == '.') return false;
    start = i + 1;
  }
  return true;
}

// Keeps the index readable line by line. A space in the kind would move its second half into the
// tail, and a line break would start a false record. Data-file payloads may hold line breaks,
// since they are found by offset and size.
bool CheckAppend(AppendStore* s, const AppendStoreAppendOptions& o) {
  const char* why = nullptr;
  if (o.kind.len <= 0) {
    why = "kind is empty";
  } else if (str::ContainsChar(o.kind, ' ') || HasLineBreak(o.kind)) {
    why = "kind cannot contain whitespace";
  } else if (HasLineBreak(o.meta)) {
    why = "metadata cannot contain newlines";
  } else if (o.storage == 1 && HasLineBreak(o.data)) {
    why = "inline data cannot contain newlines";
  } else if (o.storage == 2 &&
             (HasLineBreak(o.fileName) || !SafeRelativeName(o.fileName) || HasLineBreak(o.inlineData))) {
    why = "invalid file record";
  }
  if (why) SetStoreError(s, base::Str(why));
  return why == nullptr;
}

// Writes the named file's content beside its final name; false with the temporary file removed.
bool WriteNamedFileTemp(AppendStore* s, base::Str full, base::Str tmp, base::Str content) {
  int fd = -1;
  bool ok = dir::CreateForFile(full, nullptr);
  if (ok) {
    // Removes what an interrupted write may have left under the temporary name; the truncation
    // below covers the case where the old file is still there.
    file::Delete(tmp);
    fd = file::OpenReadWrite(tmp, true, FileMode(s));
    ok = fd != -1 && file::Truncate(fd, 0) && file::WriteAll(fd, content) && (s->syncWrites != 1 || file::Flush(fd));
  }
  // The message is built before the close and delete, which could replace the system's error.
  if (!ok) SetStoreOSError(s, str::JoinTemp(base::Str("could not write "), full, base::Str()));
  file::Close(fd);
  if (!ok) file::Delete(tmp);
  return ok;
}

base::Str FormatIndexLineTemp(const AppendStoreRecord* r) {
  char location[24];
  // An empty data-file payload has no offset to record, so it is written as "_" and comes back as
  // an inline record of size 0.
  if (r->storage == 1 || (r->storage == 0 && r->size == 0)) {
    std::snprintf(location, sizeof location, "_");
  } else if (r->storage == 2) {
    std::snprintf(location, sizeof location, "f");
  } else {
    std::snprintf(location, sizeof location, "%lld", (long long)r->dataOffset);
  }
  base::Str tail = r->storage == 2 ? r->fileName : r->meta;
  if (tail.len > 0) {
    return base::fmt("%s %lld %lld %s %s\n", base::Str(location), (long long)r->size, (long long)r->time, r->kind,
                     tail);
  }
  return base::fmt("%s %lld %lld %s\n", base::Str(location), (long long)r->size, (long long)r->time, r->kind);
}

// The record and its strings live in the store's arena, so they outlast the caller's options and
// stay valid until the store is closed. A time of zero or less means now, in milliseconds.
AppendStoreRecord* NewAppendRecord(AppendStore* s, const AppendStoreAppendOptions& o) {
  AppendStoreRecord* r = (AppendStoreRecord*)s->arena->Push(sizeof(AppendStoreRecord), 8, true);
  if (!r) return nullptr;
  r->storage = o.storage;
  r->kind = base::StrDup(s->arena, o.kind);
  r->meta = base::StrDup(s->arena, o.meta);
  r->fileName = base::StrDup(s->arena, o.fileName);
  r->time = o.time > 0 ? o.time : UnixTimeMsNow();
  // For a named file the size counts only the inline data kept in the index, not the file's
  // content.
  r->size = o.storage == 2 ? o.inlineData.len : o.data.len;
  return r;
}

// Storage-specific work before the index line is written: the data-file payload, or the named
// file's temporary copy.
bool WritePayload(AppendStore* s, const AppendStoreAppendOptions& o, AppendStoreRecord* r, base::Str full,
                  base::Str tmp) {
  if (o.storage == 2) return WriteNamedFileTemp(s, full, tmp, o.fileData);
  if (o.storage == 0 && r->size >= 1) return AppendToFile(s, s->dataPath, &s->dataFd, o.data, &r->dataOffset);
  return true;
}

}  // namespace

// The caller sets the folder and, if wanted, the file names; these are replaced by arena copies.
// Closing clears them, so they must be set again before reopening. The file handles must be -1 on
// entry, since OpenAppendFile keeps any other value as an open file.
bool AppendStoreOpen(AppendStore* s) {
  if (!s || s->dir.len <= 0) return false;
  s->arena = base::ArenaNew();
  if (!s->arena) return false;
  s->dir = base::StrDup(s->arena, s->dir);
  s->indexName = base::StrDup(s->arena, s->indexName.len > 0 ? s->indexName : base::Str("index.txt"));
  s->dataName = base::StrDup(s->arena, s->dataName.len > 0 ? s->dataName : base::Str("data.bin"));
  s->indexPath = path::Join(s->arena, s->dir, s->indexName);
  s->dataPath = path::Join(s->arena, s->dir, s->dataName);
  s->error[0] = 0;
  s->indexGoodLength = s->indexFileLength = 0;
  TempArenaScope scope;
  if (!CreateStoreDir(s)) {
    SetStoreError(s, str::JoinTemp(base::Str("could not create "), s->dir, base::Str()));
    return OpenFailed(s);
  }
  if (!OpenAppendFile(s, s->indexPath, &s->indexFd, true)) {
    SetStoreOSError(s, str::JoinTemp(base::Str("could not open "), s->indexPath, base::Str()));
    return OpenFailed(s);
  }
  base::Str text = file::ReadFile(s->indexPath);
  // Only a null pointer counts as a failed read; an index of length zero goes on to ReadIndex,
  // which then finds no records.
  if (!text.s) {
    SetStoreError(s, str::JoinTemp(base::Str("could not read "), s->indexPath, base::Str()));
    return OpenFailed(s);
  }
  bool ok = ReadIndex(s, text);
  str::Free(text);
  return ok ? true : OpenFailed(s);
}

void AppendStoreClose(AppendStore* s) {
  if (s) CloseStore(s);
}

// The payload is written first and the index line last, because the line is what makes the record
// exist. If the program stops in between, the store has unused bytes or an unlisted file, but no
// line that points to a missing payload.
bool AppendStoreAppend(AppendStore* s, const AppendStoreAppendOptions& o, AppendStoreRecord** out) {
  if (!s || !s->arena || s->indexFd == -1) return false;
  if (!CheckAppend(s, o)) return false;
  AppendStoreRecord* r = NewAppendRecord(s, o);
  if (!r) return false;
  TempArenaScope scope;
  base::Str full = o.storage == 2 ? path::JoinTemp(s->dir, o.fileName) : base::Str();
  base::Str tmp = o.storage == 2 ? str::JoinTemp(full, base::Str(".tmp"), base::Str()) : base::Str();
  if (!WritePayload(s, o, r, full, tmp)) return false;
  base::Str line = FormatIndexLineTemp(r);
  base::Str payload = o.storage == 2 ? o.inlineData : o.data;
  bool inlinePayload = o.storage != 0 && r->size > 0;
  // Line and payload go out as one text, so an interrupted write leaves a tail that ReadRecordAt
  // can recognise.
  base::Str text = inlinePayload ? str::JoinTemp(line, payload, base::Str("\n")) : line;
  // The finished file takes its final name before the index mentions it.
  if (o.storage == 2 && !file::RenameReplace(full, tmp)) {
    SetStoreOSError(s, str::JoinTemp(base::Str("could not publish "), full, base::Str()));
    file::Delete(tmp);
    return false;
  }
  if (!DropTornTail(s) || !AppendToFile(s, s->indexPath, &s->indexFd, text, &r->id)) return false;
  // The text already ends with a line feed, so AppendToFile adds nothing and the new length is
  // exact. With id 200, a 14-byte line and the payload "hello", the index ends at 220 and the
  // payload offset is 214.
  s->indexFileLength = s->indexGoodLength = r->id + text.len;
  if (inlinePayload) r->dataOffset = r->id + line.len;
  if (s->onRecord) s->onRecord(r, payload, s->user);
  if (out) *out = r;
  return true;
}

// Reads at most n bytes from the start of the payload into a heap buffer that the caller must
// free, with a zero byte after the content. An empty result can mean an empty payload or a
// failure. For a named file this gives the inline data, not the file's content.
base::Str AppendStoreReadPayloadPart(AppendStore* s, const AppendStoreRecord* r, int64 n) {
  if (!s || !r || n < 0) return base::Str();
  int64 len = r->size < n ? r->size : n;
  // The limit keeps both the length and the extra zero byte within an int.
  if (len <= 0 || len > 2147483646) return base::Str();
  bool data = r->storage == 0;
  base::Str path = data ? s->dataPath : s->indexPath;
  int* fd = data ? &s->dataFd : &s->indexFd;
  TempArenaScope scope;
  if (!OpenAppendFile(s, path, fd, false)) {
    SetStoreOSError(s, str::JoinTemp(base::Str("could not read "), path, base::Str()));
    return base::Str();
  }
  char* buf = (char*)std::calloc((size_t)len + 1, 1);
  if (buf && file::ReadAt(*fd, r->dataOffset, buf, (int)len)) return base::Str(buf, (int)len);
  SetStoreOSError(s, str::JoinTemp(base::Str("could not read payload from "), path, base::Str()));
  std::free(buf);
  // Closing the handle after a failed read makes the next call open the file afresh.
  file::Close(*fd);
  *fd = -1;
  return base::Str();
}

base::Str AppendStoreReadPayload(AppendStore* s, const AppendStoreRecord* r) {
  return AppendStoreReadPayloadPart(s, r, r ? r->size : 0);
}

// Overwrites only data-file payloads; inline and named-file records are refused. The index line
// stays, so the record keeps its size and later reads return zeros.
bool AppendStoreErasePayload(AppendStore* s, const AppendStoreRecord* r) {
  if (!s || !r || r->storage != 0 || r->size <= 0) return false;
  TempArenaScope scope;
  if (!OpenAppendFile(s, s->dataPath, &s->dataFd, false)) {
    SetStoreOSError(s, str::JoinTemp(base::Str("could not open "), s->dataPath, base::Str()));
    return false;
  }
  static const char kZeros[4096] = {};
  for (int64 done = 0; done < r->size;) {
    // Writes blocks of up to 4096 bytes: a payload of 10000 takes 4096, 4096 and 1808. The last
    // block is shortened so that the bytes after the payload are not touched.
    int64 n = r->size - done < (int64)sizeof kZeros ? r->size - done : (int64)sizeof kZeros;
    if (!file::WriteAt(s->dataFd, r->dataOffset + done, base::Str(kZeros, (int)n))) {
      SetStoreOSError(s, str::JoinTemp(base::Str("could not erase payload in "), s->dataPath, base::Str()));
      return false;
    }
    done += n;
  }
  return s->syncWrites != 1 || file::Flush(s->dataFd);
}
