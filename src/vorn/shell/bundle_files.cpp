// What the bundle builders share on disk: the walk that copies an application folder into a
// bundle tree, and the small path and file operations around it. The walk never lets a symbolic
// link carry a file from outside the application into a bundle (a link to a private folder must
// not end up in a published archive), and ends link cycles by visiting each real folder once.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/sha256.h"
#include "vorn/base/vec.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/bundle.h"

namespace vorn::shell {

// --- Small operations ---

namespace {

// Gives back the temp arena's memory of a scope: the walk formats a path or two per entry, and an
// application of many files would otherwise hold all of them until the command ends.
struct BundleTempMark {
  base::Arena* temp = base::GetTempArena();
  u64 mark = base::ArenaUsed(temp);
  BundleTempMark() = default;
  BundleTempMark(const BundleTempMark&) = delete;
  BundleTempMark& operator=(const BundleTempMark&) = delete;
  ~BundleTempMark() { temp->PopTo(mark); }
};

}  // namespace

void BundleFail(base::Str* error, base::Str message) {
  if (!error) return;
  base::StrFree(*error);
  *error = base::StrDup(message);
}

base::Str Sha256Hex(base::Str bytes) {
  uint8_t digest[32];
  Sha256(bytes, digest);
  char hex[65];
  for (int i = 0; i < 32; i++) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  return base::StrDup(base::Str(hex, 64));
}

base::Str JoinDisk(base::Str a, base::Str b) {
  if (a.len <= 0) return base::StrDup(b);
  if (b.len <= 0) return base::StrDup(a);
  char last = a.s[a.len - 1];
  return base::StrDup(last == '/' || last == '\\' ? base::fmt("%s%s", a, b) : base::fmt("%s/%s", a, b));
}

base::Str ParentPath(base::Str path) {
  auto separator = [](char c) { return c == '/' || c == '\\'; };
  int end = path.len;
  while (end > 0 && separator(path.s[end - 1])) end--;
  int at = end - 1;
  while (at >= 0 && !separator(path.s[at])) at--;
  if (at < 0) return base::StrDup(base::Str("."));
  int cut = at;
  while (cut > 0 && separator(path.s[cut - 1])) cut--;
  if (cut == 0) return base::StrDup(base::Str(path.s, 1));  // keep the single leading separator
  return base::StrDup(base::Str(path.s, cut));
}

bool DependencyMakeDirectories(base::Str path, base::Str* error) {
  if (path.len < 1 || path.len > 1023) {
    BundleFail(error, base::Str("dependency cache path is empty or too long"));
    return false;
  }
  char buffer[1024];
  std::memcpy(buffer, path.s, (size_t)path.len);
  for (int i = 1; i <= path.len; i++) {
    if (i < path.len && path.s[i] != '/') continue;
    buffer[i] = 0;
    if (mkdir(buffer, 0700) != 0 && errno != EEXIST) {
      BundleFail(error, base::fmt("creating %s failed", path));
      return false;
    }
    if (i < path.len) buffer[i] = '/';
  }
  return true;
}

bool ReplaceFile(base::Str path, base::Str data, base::Str* error) {
  BundleTempMark scope;
  if (path.len < 1 || path.len > 1023 - 8) {
    BundleFail(error, base::Str("cannot write: the path is empty or too long"));
    return false;
  }
  base::Str target = base::StrDupTemp(path);
  base::Str partial = base::StrDupTemp(base::fmt("%s.partial", path));
  // A partial file left by an earlier run (or anything planted under its name) is removed, and the
  // new one is created afresh without following a link, so the bytes land only in this file.
  unlink(partial.s);
  int fd = open(partial.s, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  bool written = fd >= 0 && base::PlatWriteAll(fd, data.s, data.len);
  if (fd >= 0 && close(fd) != 0) written = false;
  if (!written) {
    if (fd >= 0) unlink(partial.s);
    BundleFail(error, base::fmt("cannot write %s", partial));
    return false;
  }
  // The rename replaces the old file in one step: a reader sees the old bytes or the new ones,
  // and the final path never goes missing.
  if (rename(partial.s, target.s) != 0) {
    unlink(partial.s);
    BundleFail(error, base::fmt("cannot write %s", path));
    return false;
  }
  return true;
}

bool shell_bundle_Canonical(base::Str path, base::Str* out, base::Str* error) {
  if (out) {
    base::StrFree(*out);
    *out = base::Str();
  }
  BundleTempMark scope;
  char resolved[PATH_MAX];
  bool ok = path.len > 0 && path.len < 1024 && realpath(base::StrDupTemp(path).s, resolved);
  int length = ok ? (int)std::strlen(resolved) : 0;
  if (!ok || length >= 1024) {
    BundleFail(error, base::fmt("cannot read %s", path));
    return false;
  }
  if (out) *out = base::StrDup(base::Str(resolved, length));
  return true;
}

int CmpEntry(const base::DirEntry& a, const base::DirEntry& b) { return std::strcmp(a.name, b.name); }

// --- The application walk ---

namespace {

struct BundleWalk {
  BundleTree* tree;
  base::Str root;                // canonical application folder
  base::Str excluded;            // canonical output folder
  base::Vec<base::Str> visited;  // heap canonical folders
  base::Str* error;
  ~BundleWalk() {
    for (base::Str& s : visited) base::StrFree(s);
    visited.Free();
  }
};

bool BundleInside(base::Str root, base::Str path) {
  if (path.len < root.len || !base::StrEqRest(base::Str(path.s, root.len), root)) return false;
  return path.len == root.len || path.s[root.len] == '/' || (root.len == 1 && root.s[0] == '/');
}

bool BundleSkipped(base::Str name, bool top) {
  if (name.len == 0 || name.s[0] == '.') return true;
  if (base::StrEq(name, "node_modules") || base::StrEq(name, "vorn-kit.d.ts")) return true;
  return top && (base::StrEq(name, "jsconfig.json") || base::StrEq(name, "AGENTS.md"));
}

bool AddDirectory(BundleWalk* walk, base::Str folder, base::Str destination, bool top);

// One listed entry: left out, walked as a folder, or read as a file.
bool AddEntry(BundleWalk* walk, base::Str folder, base::Str destination, const base::DirEntry& entry, bool top) {
  base::Str name(entry.name);
  if (BundleSkipped(name, top)) return true;
  BundleTempMark scope;
  base::Str path = base::StrDupTemp(base::fmt("%s/%s", folder, name));
  base::Str canonical;
  bool resolved = shell_bundle_Canonical(path, &canonical, nullptr);
  bool excluded = resolved && walk->excluded.len > 0 && canonical.len == walk->excluded.len &&
                  base::StrEqRest(canonical, walk->excluded);
  bool outside = resolved && !BundleInside(walk->root, canonical);
  base::StrFree(canonical);
  if (excluded) return true;
  bool directory = entry.isDir, file = entry.isFile;
  struct stat st;
  bool stated = stat(path.s, &st) == 0;
  if (entry.isLink) {
    directory = stated && S_ISDIR(st.st_mode);
    file = stated && !S_ISDIR(st.st_mode);
  }
  if (!directory && !file) return true;  // dangling links, sockets, devices
  if (entry.isLink && outside) {
    BundleFail(walk->error, base::fmt("%s points outside the application", path));
    return false;
  }
  base::Str target = base::StrDupTemp(base::fmt("%s/%s", destination, name));
  if (directory) {
    if (!walk->tree->Directory(target)) {
      BundleFail(walk->error, base::Str("the bundle is empty"));
      return false;
    }
    return AddDirectory(walk, path, target, false);
  }
  base::Str data;
  if (!ReadWholeFile(path, kBundleFileLimit, &data, walk->error)) return false;
  bool executable = stated && (st.st_mode & 0111) != 0;
  if (!walk->tree->Add(target, data, executable, false)) {
    BundleFail(walk->error, base::Str("allocating a bundle entry failed"));
    return false;
  }
  return true;
}

bool AddDirectory(BundleWalk* walk, base::Str folder, base::Str destination, bool top) {
  base::Str canonical;
  if (!shell_bundle_Canonical(folder, &canonical, walk->error)) return false;
  for (const base::Str& seen : walk->visited) {
    if (seen.len == canonical.len && base::StrEqRest(seen, canonical)) {
      base::StrFree(canonical);
      return true;
    }
  }
  if (!walk->visited.Append(canonical)) {
    base::StrFree(canonical);
    BundleFail(walk->error, base::Str("allocating a bundle entry failed"));
    return false;
  }
  // One listing per level on the heap: 4096 entries of a path-sized name each.
  base::DirEntry* entries = (base::DirEntry*)std::calloc(kBundleListingLimit, sizeof(base::DirEntry));
  if (!entries) {
    BundleFail(walk->error, base::Str("allocating a bundle entry failed"));
    return false;
  }
  int count = base::PlatListDir(base::StrDupTemp(folder).s, entries, kBundleListingLimit);
  if (count >= kBundleListingLimit) {
    std::free(entries);
    BundleFail(walk->error, base::fmt("cannot read %s", folder));
    return false;
  }
  std::sort(entries, entries + count,
            [](const base::DirEntry& a, const base::DirEntry& b) { return CmpEntry(a, b) < 0; });
  bool ok = true;
  for (int i = 0; i < count && ok; i++) ok = AddEntry(walk, folder, destination, entries[i], top);
  std::free(entries);
  return ok;
}

}  // namespace

bool AddApplication(BundleTree* tree, base::Str app_dir, base::Str prefix, base::Str excluded, base::Str* error) {
  if (!tree->Directory(prefix)) {
    BundleFail(error, base::Str("the bundle is empty"));
    return false;
  }
  BundleWalk walk{tree, base::Str(), excluded, {}, error};
  base::Str root;
  if (!shell_bundle_Canonical(app_dir, &root, error)) return false;
  walk.root = root;
  bool ok = AddDirectory(&walk, app_dir, prefix, true);
  base::StrFree(root);
  return ok;
}

bool BundleApplicationPaths(base::Str app_dir, base::Str prefix, base::Str excluded, base::Str* out, base::Str* error) {
  if (out) {
    base::StrFree(*out);
    *out = base::Str();
  }
  BundleTree tree;
  bool ok = AddApplication(&tree, app_dir, prefix, excluded, error);
  if (ok && out) {
    base::StrBuilder paths;
    for (int i = 0; i < tree.entries.len; i++) {
      if (i > 0) paths.AppendChar('\n');
      paths.Append(tree.entries[i].path);
    }
    *out = paths.TakeStr();
  }
  tree.Free();
  return ok;
}

}  // namespace vorn::shell
