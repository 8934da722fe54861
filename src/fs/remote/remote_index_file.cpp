// The remote index file: its name under the data root, and its text. A key line ':' + path
// ('\' and line feeds escaped, '/' after a folder), then "  size N" for files and "  mtime T"
// in Unix seconds; folders without files follow as bare keys. Loading trusts nothing: numbers
// that do not fit are ignored, and keys that could name a path outside the store are skipped.
#include "base/file.h"
#include "base/private_file.h"
#include "base/str_util.h"
#include "fs/data_root.h"
#include "fs/file_system.h"
#include "fs/fs_stores.h"
#include "fs/remote/remote_index.h"

namespace {

const char kIndexHeader[] = "# mvx remote index 1\n";

// --- Saving ---

void AppendKey(base::StrBuilder* b, base::Str path, bool folder) {
  b->AppendChar(':');
  for (int i = 0; i < path.len; i++) {
    char c = path.s[i];
    if (c == '\\') {
      b->Append("\\\\");
    } else if (c == '\n') {
      b->Append("\\n");
    } else {
      b->AppendChar(c);
    }
  }
  if (folder) b->AppendChar('/');
  b->AppendChar('\n');
}

void AppendEntry(base::StrBuilder* b, const DirSizeAcc* acc, const SizeEntry& e) {
  AppendKey(b, SizeEntryPath(acc, e), e.isDir);
  if (!e.isDir) {
    b->Append("  size ");
    FSAppendU64(*b, e.size);
    b->AppendChar('\n');
  }
  bool timed = e.modTime > kFileTimeUnixEpoch;
  if (!timed && !e.isDir) return;
  b->Append("  mtime ");
  FSAppendU64(*b, timed ? (e.modTime - kFileTimeUnixEpoch) / kFileTimeTicksPerSecond : 0);
  b->AppendChar('\n');
}

bool IndexText(const DirSizeAcc* acc, base::StrBuilder* b) {
  b->Append(kIndexHeader);
  for (const SizeEntry& e : acc->entries) AppendEntry(b, acc, e);
  for (const FolderTotal& f : acc->folders) {
    if (f.size != 0) continue;
    const SizeEntry* e = DirSizeEntryFind(acc, f.path);
    if (!e || !e->isDir) AppendKey(b, f.path, true);
  }
  return b->els != nullptr;
}

// --- Loading ---

struct IndexKey {
  base::StrBuilder path;
  u64 size;
  u64 seconds;
  bool timed;
};

// A decimal number at the start of text (up to its first non-digit); false when it does not
// fit in 64 bits, so that a damaged number is ignored rather than wrapped.
bool ReadU64(base::Str text, u64* out) {
  u64 n = 0;
  for (int i = 0; i < text.len && str::IsDigit(text.s[i]); i++) {
    u64 digit = (u64)(text.s[i] - '0');
    if (n > (UINT64_MAX - digit) / 10) return false;
    n = n * 10 + digit;
  }
  *out = n;
  return true;
}

void Unescape(base::StrBuilder* path) {
  int out = 0;
  for (int i = 0; i < path->len; i++) {
    char c = path->els[i];
    if (c == '\\' && i + 1 < path->len) c = path->els[++i] == 'n' ? '\n' : path->els[i];
    path->els[out++] = c;
  }
  memset(path->els + out, 0, (size_t)(path->len - out));
  path->len = out;
}

// A key path (without its folder '/') that stays inside the store: no NUL, no empty, "." or
// ".." component.
bool KeyPathSafe(base::Str p) {
  int from = 0;
  for (int i = 0; i <= p.len; i++) {
    if (i < p.len && p.s[i] == '\0') return false;
    if (i < p.len && p.s[i] != '/') continue;
    base::Str part(p.s + from, i - from);
    if (part.len == 0 || str::Eq(part, ".") || str::Eq(part, "..")) return false;
    from = i + 1;
  }
  return true;
}

u64 FileTimeOfSeconds(u64 seconds) {
  if (seconds == 0 || seconds > (UINT64_MAX - kFileTimeUnixEpoch) / kFileTimeTicksPerSecond) return 0;
  return seconds * kFileTimeTicksPerSecond + kFileTimeUnixEpoch;
}

void StoreKey(DirSizeAcc* acc, IndexKey* key) {
  if (key->path.len <= 0) return;
  Unescape(&key->path);
  base::Str path = key->path.AsStr();
  bool folder = path.s[path.len - 1] == '/';
  if (!KeyPathSafe(base::Str(path.s, folder ? path.len - 1 : path.len))) return;
  u64 time = FileTimeOfSeconds(key->seconds);
  if (folder && key->timed) DirSizeAddDir(acc, base::Str(path.s, path.len - 1), time);
  DirSizeAdd(acc, path, key->size, time);
}

void ReadLine(DirSizeAcc* acc, IndexKey* key, base::Str line) {
  u64 n = 0;
  if (line.len > 0 && line.s[0] == ':') {
    StoreKey(acc, key);
    key->path.len = 0;
    key->path.Append(base::Str(line.s + 1, line.len - 1));
    key->size = key->seconds = 0;
    key->timed = false;
  } else if (str::TrimPrefix(line, "  size ")) {
    if (ReadU64(line, &n)) key->size = n;
  } else if (str::TrimPrefix(line, "  mtime ")) {
    if (ReadU64(line, &n)) key->seconds = n, key->timed = true;
  }
}

DirSizeAcc* ParseIndex(base::Str text) {
  base::Str header(kIndexHeader);
  if (!str::StartsWith(text, header)) return nullptr;
  DirSizeAcc* acc = DirSizeAccNew();
  if (!acc) return nullptr;
  IndexKey key{};
  int from = header.len;
  for (int i = from; i <= text.len; i++) {
    if (i < text.len && text.s[i] != '\n') continue;
    ReadLine(acc, &key, base::Str(text.s + from, i - from));
    from = i + 1;
  }
  StoreKey(acc, &key);
  DirSizeAccFinish(acc);
  return acc;
}

// The name part of the file: bytes other than ASCII letters, digits, '-' and '.' become '_'.
base::Str SafeNameTemp(base::Str name) {
  base::Str out = str::DupTemp(name);
  for (int i = 0; i < out.len; i++) {
    char c = out.s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || str::IsDigit(c) || c == '-' || c == '.';
    if (!ok) out.s[i] = '_';
  }
  return out;
}

}  // namespace

base::Str RemoteIndexPathTemp(base::Str kind, base::Str name, base::Str identity) {
  base::Str root = FsDataRootTemp();
  base::Str hash = Sha256HexTemp(identity);
  if (root.len <= 0 || hash.len < 16) return base::Str();
  base::Str file = str::JoinTemp(kind, "-", SafeNameTemp(name));
  file = str::JoinTemp(file, "-", base::Str(hash.s, 16));
  return path::JoinTemp(root, "MorvaneFileManager/remote-index", str::JoinTemp(file, ".txt", ""));
}

bool DirSizeAccSave(DirSizeAcc* acc, base::Str path) {
  if (!acc || path.len <= 0) return false;
  DirSizeAccFinish(acc);
  if (acc->truncated || !PrivateDirCreate(path::GetDirTemp(path))) return false;
  base::StrBuilder text;
  if (!IndexText(acc, &text)) return false;
  return PrivateFileReplace(path, str::JoinTemp(path, ".tmp", ""), text.AsStr());
}

DirSizeAcc* DirSizeAccLoad(base::Str path) {
  base::Str text = file::ReadFile(path);
  if (!text.s) return nullptr;
  DirSizeAcc* acc = ParseIndex(text);
  str::Free(text);
  return acc;
}
