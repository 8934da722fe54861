// The Git dependency store: one mirror per remote, a shallow fetch of the selected ref into it,
// and an immutable detached checkout per fetched commit, all under the remote's lock file; and
// the links under an application's node_modules that let an editor resolve the same bare names.

#include "vorn/shell/git_dependencies.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "vorn/base/arena.h"
#include "vorn/base/json.h"
#include "vorn/base/owned_str.h"
#include "vorn/base/platform.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/fs_rooted.h"
#include "vorn/shell/shell_error.h"

namespace vorn::shell {

// When set, this function is called in place of symlink() by DependencySymlinkDirectory. A nonzero
// result from either one makes CreateLink fall back to writing a marker directory.
DependencySymlinkFn gDependencySymlink = nullptr;

namespace {

// Longest path, in bytes without the NUL, that the lock and tree-removal helpers accept. It also
// bounds how much of a marker file is read.
constexpr int kPathMax = 1023;
constexpr int kPackageJsonMax = 1 << 20;
constexpr int kPruneEntries = 4096;

// Every message of the store goes through here, so that no password in a dependency's URL (nor
// in what git printed about it) reaches the user or a log.
bool Fail(base::Str* error, base::Str message) {
  // The result is false on each path, so callers can write `return Fail(...)`. The redacted copy
  // is made before *error is freed, so message may point into the very string that is being
  // replaced.
  if (!error) return false;
  base::Str shown = RedactUrlUserInfo(message);
  base::StrFree(*error);
  *error = base::StrDup(shown);
  return false;
}

// The joined path is heap memory owned by the caller, who keeps it in an OwnedStr, frees it or
// hands it on as a result.
base::Str Join(base::Str a, base::Str b) { return PathJoin(a, b); }

// A NUL-terminated temp copy for a system call.
const char* C(base::Str s) { return base::StrDupTemp(s).s; }

// lstat looks at the entry itself, so a dangling link counts as existing. LinkForEditor therefore
// leaves a user's broken link alone, and PackageEntry reports a broken package.json link instead
// of falling back to index.js.
bool Exists(base::Str path) {
  struct stat st;
  return path.len > 0 && lstat(C(path), &st) == 0;
}

bool IsDirectory(base::Str path) { return path.len > 0 && base::PlatDirExists(C(path)); }
bool IsFile(base::Str path) { return path.len > 0 && base::PlatFileExists(C(path)); }

// An empty string passes, so the caller has to check the length as well, as Materialize does for a
// commit id.
bool IsHex(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Narrows the view from both ends and copies nothing, so the result lives only as long as the
// input. The unsigned casts keep bytes of 0x80 and above, such as UTF-8 text in a path, from
// comparing as negative and being cut off.
base::Str TrimControl(base::Str s) {
  while (s.len > 0 && (unsigned char)s.s[0] <= 0x20) s = base::Str(s.s + 1, s.len - 1);
  while (s.len > 0 && (unsigned char)s.s[s.len - 1] <= 0x20) s.len--;
  return s;
}

// Holds a lock until the scope ends, on every path out of a materialization.
struct HeldLock {
  // 0 means nothing is held, and releasing that does nothing, so the scope may also end before the
  // lock was acquired.
  DependencyLock lock = 0;
  ~HeldLock() { DependencyLockRelease(&lock); }
};

// A package.json "main": relative, without a drive, a backslash or a ".." segment.
bool MainInsideCheckout(base::Str main) {
  // This is a check of the text only. A link inside the checkout that points elsewhere passes here
  // and is caught later, when Materialize resolves the entry and compares the canonical paths.
  if (main.len == 0 || PathIsAbsolute(main)) return false;
  for (int i = 0; i < main.len; i++)
    if (main.s[i] == '\\' || main.s[i] == ':') return false;
  int start = 0;
  // The loop runs one step past the end so that the last segment is closed like the others.
  // "lib/../x.js" is refused at its second segment, and so is a trailing "a/..", while "..a/x.js"
  // passes because that segment has three characters.
  for (int i = 0; i <= main.len; i++) {
    if (i < main.len && main.s[i] != '/') continue;
    if (i - start == 2 && main.s[start] == '.' && main.s[start + 1] == '.') return false;
    start = i + 1;
  }
  return true;
}

// The member of that exact name (the reader's lookup ignores case, a package's keys do not).
const JsonValue* Member(const JsonValue* object, const char* key) {
  // With duplicate keys the first one in the list wins.
  for (const JsonValue* m = object->firstChild; m; m = m->next)
    if (base::StrEq(m->key, key)) return m;
  return nullptr;
}

// The entry module a string dependency names in its package.json ("index.js" without one).
bool PackageEntry(base::Str name, base::Str checkout, base::Str* entry, base::Str* error) {
  // The entry returned is a temp string relative to the checkout, and it is not checked for
  // existence here. Materialize does that for both kinds of dependency.
  base::OwnedStr package(Join(checkout, base::Str("package.json")));
  if (!Exists(package.s)) {
    *entry = base::StrDupTemp(base::Str("index.js"));
    return true;
  }
  base::OwnedStr canonical(shell_dependencies_Canonical(package.s));
  // The path is resolved first, so a package.json that is a link leading out of the checkout is
  // refused before a byte of it is read.
  if (IsDirectory(package.s) || canonical.s.len == 0 || !WithinPath(checkout, canonical.s) || !IsFile(canonical.s))
    return Fail(error, base::fmt("Git dependency `%s` package.json is not a file inside its checkout", name));
  base::Str text = base::ReadBoundedFileTemp(canonical.s, kPackageJsonMax);
  if (!text.s) return Fail(error, base::fmt("reading package.json for Git dependency `%s` failed", name));
  // An empty file skips the parser and gets the same invalid JSON error as text that does not
  // parse.
  const JsonValue* root = text.len > 0 ? JsonParse(base::GetTempArena(), text) : nullptr;
  if (!root) return Fail(error, base::fmt("Git dependency `%s` package.json must contain valid JSON", name));
  if (root->kind != kJsonObject)
    return Fail(error, base::fmt("Git dependency `%s` package.json must contain a JSON object", name));
  const JsonValue* main = Member(root, "main");
  // Only an absent "main" selects index.js. A "main" that is present but null or a number is an
  // error.
  if (!main) {
    *entry = base::StrDupTemp(base::Str("index.js"));
    return true;
  }
  if (main->kind != kJsonString)
    return Fail(error, base::fmt("Git dependency `%s` package.json `main` must be a string", name));
  if (!MainInsideCheckout(main->string))
    return Fail(error, base::fmt("Git dependency `%s` package.json `main` `%s` must be a path inside its checkout",
                                 name, main->string));
  *entry = base::StrDupTemp(main->string);
  return true;
}

// The store's root and its canonical form: a link target "inside the store" is checked against
// both, so a root reached through a symbolic link still recognises its own checkouts.
bool InStore(base::Str root, base::Str target) {
  if (WithinPath(root, target)) return true;
  base::OwnedStr canonical(shell_dependencies_Canonical(root));
  return canonical.s.len > 0 && WithinPath(canonical.s, target);
}

// A directory this store wrote for an editor: its marker file names a checkout inside the store.
// A directory of the user's that merely holds a file of that name is not one.
bool StoreMarkerDirectory(base::Str root, base::Str directory) {
  // The marker's content is what counts: it has to name a path inside the store. This decides
  // whether LinkForEditor and PruneLevel may delete the whole directory, so loosening it would put
  // a user's own packages at risk.
  base::OwnedStr marker(Join(directory, base::Str(".vorn-shell-link")));
  if (!IsFile(marker.s)) return false;
  // 1023 + 2 bytes leaves room for the longest path plus the newline that WriteMarkerDirectory
  // puts after it. The newline is trimmed before the comparison.
  base::Str text = base::ReadBoundedFileTemp(marker.s, kPathMax + 2);
  return text.s && InStore(root, TrimControl(text));
}

// node_modules/NAME as a directory an editor resolves like the link: the marker, a package.json
// whose main is the forwarding index.js.
bool WriteMarkerDirectory(base::Str link, const MaterializedDependency& d, base::Str* error) {
  if (!DependencyMakeDirectory(link)) return Fail(error, base::fmt("writing %s failed", link));
  base::StrBuilder package;
  package.Append(base::Str("{\n  \"main\": \"index.js\",\n  \"name\": "));
  // The name and the entry are written as quoted JSON strings, so a quote or backslash in them
  // cannot break the generated files.
  AppendJsonString(&package, d.name);
  package.Append(base::Str(",\n  \"private\": true,\n  \"type\": \"module\"\n}\n"));
  base::StrBuilder index;
  index.Append(base::fmt("// Written by vorn-shell so an editor can resolve `%s`.\n", d.name));
  index.Append(
      base::Str("// The runtime resolves the manifest entry directly and never reads this file.\nexport * from "));
  // The copy is there to be edited: separators become "/" for the import specifier while d.entry
  // keeps its own form.
  base::Str entry = base::StrDupTemp(d.entry);
  for (int i = 0; i < entry.len; i++)
    if (entry.s[i] == '\\') entry.s[i] = '/';
  AppendJsonString(&index, entry);
  index.Append(base::Str(";\n"));
  base::OwnedStr marker(Join(link, base::Str(".vorn-shell-link"))), packagePath(Join(link, base::Str("package.json"))),
      indexPath(Join(link, base::Str("index.js")));
  // The marker is written first. If one of the later writes fails, the half-written directory is
  // already recognisable as the store's, and the next LinkForEditor run removes and rebuilds it.
  bool ok = WriteWholeFile(marker.s, base::fmt("%s\n", d.folder), nullptr) &&
            WriteWholeFile(packagePath.s, package.AsStr(), nullptr) &&
            WriteWholeFile(indexPath.s, index.AsStr(), nullptr);
  return ok || Fail(error, base::fmt("writing %s failed", link));
}

bool CreateLink(base::Str link, const MaterializedDependency& d, base::Str* error) {
  // A link is preferred. The marker directory is the fallback when linking fails, for whatever
  // reason.
  if (DependencySymlinkDirectory(d.folder, link)) return true;
  return WriteMarkerDirectory(link, d, error);
}

// The match is on exact text, so the kept paths must be joined from the same node_modules path
// that the pruning walks.
bool Kept(base::Str path, const base::Str* kept, int count) {
  for (int i = 0; i < count; i++)
    if (kept[i].len == path.len && base::StrEqRest(kept[i], path)) return true;
  return false;
}

// Removes what the store once put under node_modules and no kept path names any more. The walk
// goes one level below node_modules and no deeper, which is enough for "@scope/name". Entries that
// neither point into the store nor carry a valid marker stay.
void PruneLevel(base::Str root, base::Str directory, const base::Str* kept, int count, bool first_level) {
  // The listing is on the heap because 4096 entries are large for a stack and the function calls
  // itself once. If the allocation fails, nothing is pruned, which leaves stale links but loses no
  // data.
  base::DirEntry* entries = (base::DirEntry*)std::calloc(kPruneEntries, sizeof(base::DirEntry));
  if (!entries) return;
  int n = base::PlatListDir(C(directory), entries, kPruneEntries);
  for (int i = 0; i < n; i++) {
    base::OwnedStr path(Join(directory, base::Str(entries[i].name)));
    // This comes before the link and marker tests, so the links of current dependencies are never
    // touched. A scope folder such as "@scope" is not itself in the list, only "@scope/name" is,
    // so it is still descended into.
    if (Kept(path.s, kept, count)) continue;
    if (entries[i].isLink) {
      base::OwnedStr target;
      // Only the link is removed. The checkout it points to stays in the store, where other
      // applications may use it.
      if (DependencyReadDirectoryLink(path.s, &target.s) && InStore(root, target.s))
        DependencyRemoveDirectoryLink(path.s);
    } else if (entries[i].isDir) {
      if (StoreMarkerDirectory(root, path.s)) DependencyRemoveTree(path.s);
      else if (first_level) PruneLevel(root, path.s, kept, count, false);
    }
  }
  std::free(entries);
}

}  // namespace

// --- The store ---

GitDependencyStore::GitDependencyStore() : GitDependencyStore(base::Str()) {}

GitDependencyStore::GitDependencyStore(base::Str cache_root) {
  // An explicit root is copied and used as it is, and the environment is not consulted.
  if (cache_root.len > 0) {
    root = base::StrDup(cache_root);
    return;
  }
  // A constructor cannot return an error, so the message is kept in setup_error and root is left
  // empty. Materialize tests for the empty root and reports that message.
  if (!GitDependencyCacheFromEnvironment(base::Str(std::getenv("VORN_SHELL_HOME")), base::Str(std::getenv("HOME")),
                                         base::Str(std::getenv("USERPROFILE")), &root, &setup_error)) {
    base::StrFree(root);
    root = base::Str();
  }
}

GitDependencyStore::~GitDependencyStore() {
  base::StrFree(root);
  base::StrFree(setup_error);
}

// Turns one manifest dependency into a checkout on disk: lock the remote, make sure of its mirror,
// verify the mirror's origin, fetch the ref, read the commit, make or reuse the checkout, then
// resolve the entry. The fetch runs on each call, so a moved branch is noticed even when a
// checkout exists. out may be null to fill the cache only.
bool GitDependencyStore::Materialize(base::Str name, const GitDependency& dependency, MaterializedDependency* out,
                                     base::Str* error) {
  if (out) out->Free();
  if (root.len == 0)
    return Fail(error, setup_error.len > 0 ? setup_error : base::Str("the Git dependency cache is unavailable"));
  base::Str url = dependency.git;
  // The key names the lock file, the mirror and the checkout folder, so dependencies with the same
  // URL share all three, and characters of the URL never appear in a path.
  base::OwnedStr key(GitDependencyRemoteKey(url));
  base::OwnedStr locks(Join(root, base::Str("locks"))), mirrors(Join(root, base::Str("mirrors"))),
      checkouts(Join(root, base::Str("checkouts")));
  base::OwnedStr keyCheckouts(Join(checkouts.s, key.s));
  // The directories are made before the lock is taken, because the lock file itself is created
  // inside locks.
  if (!DependencyMakeDirectories(root, error) || !DependencyMakeDirectories(locks.s, error) ||
      !DependencyMakeDirectories(mirrors.s, error) || !DependencyMakeDirectories(keyCheckouts.s, error))
    return false;

  HeldLock held;
  base::OwnedStr lockPath(Join(locks.s, base::fmt("%s.lock", key.s)));
  // From here to the return, one caller at a time works on this remote. Fetching and reading
  // FETCH_HEAD depend on that: another fetch in between would replace the file and yield the wrong
  // commit.
  if (!DependencyLockAcquire(lockPath.s, name, &held.lock, error)) return false;

  // The mirror: cloned once per remote, published whole by a rename.
  base::OwnedStr mirror(Join(mirrors.s, base::fmt("%s.git", key.s)));
  if (!IsDirectory(mirror.s)) {
    // The clone goes to a temporary name in the same directory as the mirror, so the rename stays
    // on one file system and an interrupted clone never appears under the mirror's name.
    base::OwnedStr temporary(TemporaryPath(mirrors.s, key.s));
    base::Str args[] = {"clone", "--mirror", "--", url, temporary.s};
    if (!RunGit(name, "clone", args, 5, base::Str(), nullptr, error)) {
      DependencyRemoveTree(temporary.s);
      return false;
    }
    if (!DependencyRenameDirectory(temporary.s, mirror.s)) {
      DependencyRemoveTree(temporary.s);
      // A failed rename is accepted when a mirror is there after all. The origin check below
      // applies to it just the same.
      if (!IsDirectory(mirror.s)) return Fail(error, base::Str("publishing Git dependency mirror failed"));
    }
  }

  // A mirror whose origin was changed by hand would hand out another remote's commits under
  // this remote's key; it is reported, never repaired behind the user's back.
  {
    ProcessOutput origin;
    base::Str args[] = {"config", "--null", "--get-all", "remote.origin.url"};
    if (!RunGit(name, "inspect cached origin", args, 4, mirror.s, &origin, error)) return false;
    base::Str text = origin.out;
    if (text.len == 0 || text.s[text.len - 1] != 0) {
      origin.Free();
      return Fail(error, base::fmt("Git dependency `%s` cache origin config is malformed; remove %s and retry", name,
                                   mirror.s));
    }
    // With --null git ends each value with a NUL. One URL "u" arrives as "u\0" and leaves "u"
    // here. Two values arrive as "u\0v\0" and leave "u\0v", whose inner NUL is what the next test
    // finds.
    base::Str value(text.s, text.len - 1);
    if (value.len == 0 || std::memchr(value.s, 0, (size_t)value.len)) {
      origin.Free();
      return Fail(error, base::fmt("Git dependency `%s` cache origin config must contain exactly one non-empty URL; "
                                   "remove %s and retry",
                                   name, mirror.s));
    }
    bool same = value.len == url.len && base::StrEqRest(value, url);
    if (!same) {
      // value points into origin.out, so it is copied before origin is freed and then used in the
      // message.
      base::Str shown = base::StrDupTemp(value);
      origin.Free();
      return Fail(error, base::fmt("Git dependency `%s` cache origin is `%s`, expected `%s`; remove %s and retry", name,
                                   shown, url, mirror.s));
    }
    origin.Free();
  }

  // A string dependency passes its ref to git as written, or HEAD without one. The table form is
  // made explicit, "main" becoming refs/heads/main and "v1" becoming refs/tags/v1, so a branch and
  // a tag of the same name cannot be confused. The branch is used first if both are set.
  base::Str ref;
  if (dependency.from_string) ref = dependency.ref.len > 0 ? dependency.ref : base::Str("HEAD");
  else if (dependency.branch.len > 0) ref = base::fmt("refs/heads/%s", dependency.branch);
  else ref = base::fmt("refs/tags/%s", dependency.tag);
  ref = base::StrDupTemp(ref);
  {
    // The "--" keeps a ref that begins with "-" from being read as an option. Depth 1 brings only
    // the commit itself, without its history.
    base::Str args[] = {"fetch", "--force", "--depth", "1", "--", "origin", ref};
    if (!RunGit(name, "fetch", args, 7, mirror.s, nullptr, error)) return false;
  }
  // The fetched commit is the first word of FETCH_HEAD's first line, which is what
  // `git rev-parse FETCH_HEAD` answers; read here, a warm start saves a git process per dependency.
  base::Str commit;
  {
    base::OwnedStr fetchHead(Join(mirror.s, base::Str("FETCH_HEAD")));
    base::Str text = base::ReadBoundedFileTemp(fetchHead.s, 1 << 20);
    if (!text.s)
      return Fail(error,
                  base::fmt("could not resolve fetched commit Git dependency `%s`: cannot read %s", name, fetchHead.s));
    int end = 0;
    while (end < text.len && (unsigned char)text.s[end] > 0x20) end++;
    commit = base::Str(text.s, end);
  }
  // The commit becomes a folder name and a git argument, so it must be a full hexadecimal id. That
  // also rules out an empty file, a slash and "..".
  if ((commit.len != 40 && commit.len != 64) || !IsHex(commit))
    return Fail(error, base::fmt("Git dependency `%s` resolved an invalid commit id `%s`", name, commit));

  // The checkout of that commit, made once and then only reused.
  base::OwnedStr checkout(Join(keyCheckouts.s, commit));
  base::OwnedStr dotGit(Join(checkout.s, base::Str(".git")));
  // The checkout gets its final name only after git has finished in the temporary folder, so a
  // .git directory under that name marks a complete checkout that can be reused without running
  // git.
  if (!IsDirectory(dotGit.s)) {
    // A ref fetched only into FETCH_HEAD (a bare commit, HEAD, a ref outside heads and tags) is
    // reachable from no ref the clone copies; the pin keeps it in the mirror, and the clone
    // fetches the pin with its branches.
    base::Str pin = base::StrDupTemp(base::fmt("refs/vorn-shell/pins/%s", commit));
    base::Str pinArgs[] = {"update-ref", pin, commit};
    if (!RunGit(name, "pin fetched commit", pinArgs, 3, mirror.s, nullptr, error)) return false;
    base::Str pinFetch = base::StrDupTemp(base::fmt("remote.origin.fetch=+%s:%s", pin, pin));
    base::OwnedStr temporary(TemporaryPath(keyCheckouts.s, commit));
    // The source is the local mirror, not the remote. --no-checkout skips the files of the
    // mirror's HEAD, since the next command writes those of the wanted commit.
    base::Str cloneArgs[] = {"clone", "--no-checkout", "--config", pinFetch, "--", mirror.s, temporary.s};
    base::Str checkoutArgs[] = {"checkout", "--force", "--detach", commit};
    if (!RunGit(name, "create immutable checkout", cloneArgs, 7, base::Str(), nullptr, error) ||
        !RunGit(name, "checkout fetched commit", checkoutArgs, 4, temporary.s, nullptr, error)) {
      DependencyRemoveTree(temporary.s);
      return false;
    }
    if (!DependencyRenameDirectory(temporary.s, checkout.s)) {
      DependencyRemoveTree(temporary.s);
      if (!IsDirectory(dotGit.s)) return Fail(error, base::Str("publishing Git dependency checkout failed"));
    }
  }
  // WithinPath compares text, so both sides have to be canonical. Without this, a store reached
  // through a link would refuse its own entries.
  base::OwnedStr canonical(shell_dependencies_Canonical(checkout.s));
  if (canonical.s.len == 0) return Fail(error, base::fmt("resolving dependency checkout %s failed", checkout.s));

  base::Str entry;
  if (dependency.from_string) {
    if (!PackageEntry(name, canonical.s, &entry, error)) return false;
  } else {
    entry = dependency.entry;
  }
  base::OwnedStr joined(Join(canonical.s, entry));
  base::OwnedStr entryPath(shell_dependencies_Canonical(joined.s));
  if (entryPath.s.len == 0) return Fail(error, base::fmt("Git dependency `%s` has no entry `%s`", name, entry));
  // The entry was resolved through its links, so one that leads out of the checkout fails here
  // even if its written path looked harmless.
  if (!WithinPath(canonical.s, entryPath.s) || !IsFile(entryPath.s))
    return Fail(error, base::fmt("Git dependency `%s` entry `%s` is not a file inside its checkout", name, entry));
  if (out) {
    out->name = base::StrDup(name);
    out->folder = base::StrDup(canonical.s);
    out->entry = base::StrDup(entryPath.s);
  }
  return true;
}

bool GitDependencyStore::MaterializeAll(const PluginManifest& manifest, MaterializedDependencies* out,
                                        base::Str* error) {
  if (!out) return Fail(error, base::Str("no list to materialize Git dependencies into"));
  out->Free();
  // Dependencies are handled one after another, so a single remote's lock is held at a time. On
  // failure the list is emptied, but finished checkouts stay in the store and are reused by the
  // next attempt.
  for (const ManifestDependency& d : manifest.dependencies) {
    MaterializedDependency one;
    bool ok = Materialize(d.name, d.git, &one, error);
    bool added = ok && out->Add(one.name, one.folder, one.entry);
    one.Free();
    if (!added) {
      // Materialize has already set the error when it failed. Only a failed Add still needs a
      // message.
      if (ok) Fail(error, base::Str("out of memory while materializing Git dependencies"));
      out->Free();
      return false;
    }
  }
  return true;
}

bool GitDependencyStore::LinkForEditor(base::Str app_dir, const MaterializedDependencies& list, int* count,
                                       base::Str* error) {
  if (count) *count = 0;
  base::OwnedStr nm(Join(app_dir, base::Str("node_modules")));
  // Nothing to link and no node_modules means nothing to do. If the folder exists, the run goes on
  // even with an empty list, so that links of dropped dependencies are pruned.
  if (list.list.len == 0 && !IsDirectory(nm.s)) return true;
  if (!DependencyMakeDirectories(nm.s, error)) return false;
  base::Vec<base::Str> kept;
  bool ok = true;
  for (const MaterializedDependency& d : list.list) {
    base::Str link = Join(nm.s, d.name);
    // The path is recorded before anything is decided about it, so whatever occupies a
    // dependency's name, including the user's own entry, survives the pruning. The list owns these
    // strings until the end of the function.
    if (!kept.Append(link)) {
      base::StrFree(link);
      ok = Fail(error, base::Str("out of memory while linking Git dependencies"));
      break;
    }
    // A scoped name ("@scope/name") links one level down.
    if (base::StrContains(d.name, base::Str("/"))) {
      base::OwnedStr parent(ParentPath(link));
      if (!DependencyMakeDirectories(parent.s, error)) {
        ok = false;
        break;
      }
    }
    base::OwnedStr target;
    bool create = false;
    if (DependencyReadDirectoryLink(link, &target.s)) {
      // The link already names this checkout. It is left alone and not counted, so count holds
      // only the links made by this call.
      if (target.s.len == d.folder.len && base::StrEqRest(target.s, d.folder)) continue;
      if (!InStore(root, target.s)) continue;  // the user's own link
      // The link goes to another checkout of the store, typically that of an earlier commit, so it
      // is replaced.
      DependencyRemoveDirectoryLink(link);
      create = true;
    } else if (StoreMarkerDirectory(root, link)) {
      DependencyRemoveTree(link);
      create = true;
    } else {
      create = !Exists(link);  // anything else there is the user's
    }
    if (!create) continue;
    if (!CreateLink(link, d, error)) {
      ok = false;
      break;
    }
    if (count) (*count)++;
  }
  // Pruning waits for a complete run. After an early break the list lacks the dependencies not yet
  // reached, and their valid links would be taken for stale ones.
  if (ok) Prune(nm.s, kept.els, kept.len);
  for (base::Str& s : kept) base::StrFree(s);
  kept.Free();
  return ok;
}

void GitDependencyStore::Prune(base::Str node_modules, const base::Str* kept, int kept_count) {
  if (root.len == 0 || node_modules.len == 0) return;
  PruneLevel(root, node_modules, kept, kept_count, true);
}

// No manifest, or one without dependencies, is a success with a count of 0, and no store is opened
// for it.
bool ShellWriteDependencyLinks(base::Str app_dir, int* count, base::Str* error) {
  if (count) *count = 0;
  if (!ManifestAt(app_dir)) return true;
  PluginManifest manifest;
  ShellError failure;
  if (!PluginManifestRead(app_dir, &manifest, &failure)) {
    Fail(error, ShellErrorText(failure));
    ShellErrorClear(&failure);
    return false;
  }
  if (manifest.dependencies.len == 0) return true;
  GitDependencyStore store;
  MaterializedDependencies list;
  return store.MaterializeAll(manifest, &list, error) && store.LinkForEditor(app_dir, list, count, error);
}

// --- Roots ---

bool GitDependencyCacheFromEnvironment(base::Str shell_home, base::Str home, base::Str user_profile, base::Str* root,
                                       base::Str* error) {
  // VORN_SHELL_HOME=/opt/v gives /opt/v/cache/dependencies, without the .vorn-shell folder used
  // under a home directory. A relative value is an error and does not fall back to HOME.
  if (shell_home.len > 0) {
    if (!PathIsAbsolute(shell_home))
      return Fail(error, base::fmt("cannot locate the Git dependency cache: VORN_SHELL_HOME must be an absolute path, "
                                   "got `%s`",
                                   shell_home));
    base::OwnedStr cache(Join(shell_home, base::Str("cache")));
    base::StrFree(*root);
    *root = Join(cache.s, base::Str("dependencies"));
    return true;
  }
  return GitDependencyUserCacheRoot(home, user_profile, root, error);
}

bool GitDependencyUserCacheRoot(base::Str home, base::Str user_profile, base::Str* root, base::Str* error) {
  const char* variable = "HOME";
  base::Str value = home;
  // USERPROFILE is consulted only when HOME is empty. A relative HOME is reported, not skipped.
  if (value.len == 0) variable = "USERPROFILE", value = user_profile;
  if (value.len == 0)
    return Fail(error, base::Str("cannot locate the Git dependency cache: HOME or USERPROFILE must name an absolute "
                                 "user directory"));
  if (!PathIsAbsolute(value))
    return Fail(error, base::fmt("cannot locate the Git dependency cache: %s must be an absolute path, got `%s`",
                                 base::Str(variable), value));
  base::StrFree(*root);
  *root = GitDependencyCacheRoot(value);
  return true;
}

base::Str GitDependencyCacheRoot(base::Str home) {
  base::OwnedStr shell(Join(home, base::Str(".vorn-shell"))), cache(Join(shell.s, base::Str("cache")));
  return Join(cache.s, base::Str("dependencies"));
}

// --- Keys and names ---

void AppendLengthLe(base::StrBuilder* builder, i32 length) {
  if (!builder) return;
  u32 v = (u32)length;
  // Writes eight bytes, lowest first: 3 becomes 03 00 00 00 00 00 00 00. The upper four repeat the
  // sign, so the result equals the length as a 64-bit little-endian integer.
  for (int i = 0; i < 4; i++) builder->AppendChar(char((v >> (8 * i)) & 0xff));
  char sign = length < 0 ? char(0xff) : char(0);
  for (int i = 0; i < 4; i++) builder->AppendChar(sign);
}

// Hashes the length-prefixed "git" followed by the length-prefixed URL. The bytes of the URL are
// taken as they are, so two spellings of one remote get separate mirrors. Changing this layout
// would orphan the existing mirrors and checkouts.
base::Str GitDependencyRemoteKey(base::Str url) {
  base::StrBuilder bytes;
  AppendLengthLe(&bytes, 3);
  bytes.Append(base::Str("git"));
  AppendLengthLe(&bytes, url.len);
  bytes.Append(url);
  return Sha256Hex(bytes.AsStr());
}

// Gives names such as ".abc.tmp-42-1". The process id separates processes that share the store,
// and the counter separates calls within one process, whatever their thread.
base::Str TemporaryPath(base::Str directory, base::Str name) {
  static std::mutex mutex;
  static u64 counter = 0;
  u64 n;
  {
    std::lock_guard<std::mutex> hold(mutex);
    n = ++counter;
  }
  return Join(directory, base::fmt(".%s.tmp-%d-%llu", name, DependencyProcessId(), (unsigned long long)n));
}

base::Str RedactUrlUserInfo(base::Str text) {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  int i = 0;
  while (i < text.len) {
    int at = base::StrFind(base::Str(text.s + i, text.len - i), base::Str("://"));
    if (at < 0) break;
    int start = i + at + 3;
    b.Append(base::Str(text.s + i, start - i));
    // The authority ends at the path, the query, the fragment, a blank or a quote.
    int end = start;
    while (end < text.len && !std::strchr("/?#`'\" \t\r\n", text.s[end])) end++;
    // The last "@" of the authority is taken, so a password that itself contains "@" is hidden
    // whole.
    int user = -1;
    for (int k = start; k < end; k++)
      if (text.s[k] == '@') user = k;
    if (user >= 0) {
      b.Append(base::Str("***"));
      start = user;
    }
    b.Append(base::Str(text.s + start, end - start));
    i = end;
  }
  if (i < text.len) b.Append(base::Str(text.s + i, text.len - i));
  return b.AsStr();
}

// --- Paths ---

base::Str shell_dependencies_Canonical(base::Str path) {
  // An empty result stands for a path that is empty, too long or cannot be resolved, so callers
  // test the length. Otherwise the string is heap memory of the caller.
  if (path.len <= 0 || path.len >= 1024) return base::Str();
  char real[4096];
  if (!base::PlatCanonicalPath(C(path), real, (int)sizeof real)) return base::Str();
  int n = (int)std::strlen(real);
  if (n == 0 || n >= 1024) return base::Str();
  return base::StrDup(base::Str(real, n));
}

bool WithinPath(base::Str root, base::Str path) {
  if (root.len <= 0 || path.len < root.len || std::memcmp(path.s, root.s, (size_t)root.len) != 0) return false;
  // The byte after the prefix has to be a separator. With root "/s/ab", "/s/ab/c" is inside and
  // "/s/abc" is not. The root is expected without a trailing separator.
  return path.len == root.len || path.s[root.len] == '/' || path.s[root.len] == '\\';
}

// --- Locks ---

bool DependencyLockAcquire(base::Str path, base::Str name, DependencyLock* lock, base::Str* error) {
  if (lock) *lock = 0;
  DependencyLock held = 0;
  if (!DependencyLockOpen(path, &held))
    return Fail(error, base::fmt("opening Git dependency cache lock %s failed", path));
  auto opened = std::chrono::steady_clock::now();
  for (;;) {
    // The first try comes before the clock is looked at, so a free lock is taken at once. After
    // that it polls every 25 ms, because a blocking flock would offer no time limit.
    int r = DependencyLockTry(&held);
    if (r == 1) {
      if (lock) *lock = held;
      else DependencyLockRelease(&held);
      return true;
    }
    if (r < 0) {
      DependencyLockClose(&held);
      return Fail(error, base::Str("locking Git dependency cache failed"));
    }
    std::chrono::duration<double> waited = std::chrono::steady_clock::now() - opened;
    if (waited.count() >= kDependencyLockWaitSeconds) {
      DependencyLockClose(&held);
      return Fail(error, base::fmt("timed out waiting for another process to finish Git dependency `%s`", name));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

// The lock file stays on disk. If it were deleted, a waiting process could lock the old file while
// a newcomer locks a new one of the same name, and both would go on.
void DependencyLockRelease(DependencyLock* lock) {
  if (!lock || *lock == 0) return;
  flock(int(*lock - 1), LOCK_UN);
  DependencyLockClose(lock);
}

bool DependencyLockOpen(base::Str path, DependencyLock* lock) {
  if (!lock || path.len <= 0 || path.len > kPathMax) return false;
  // O_CLOEXEC keeps the descriptor out of the git processes started under the lock. An flock lasts
  // while any copy of the descriptor is open, so a lingering child could otherwise prolong it.
  int fd = open(C(path), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  *lock = DependencyLock(fd) + 1;
  return true;
}

// Gives 1 when locked, 0 when it is worth trying again and -1 on a real failure. An interrupted
// call counts as a retry. Each acquisition opens the file anew, so threads of one process exclude
// each other too.
int DependencyLockTry(DependencyLock* lock) {
  if (!lock || *lock == 0) return -1;
  // The handle is the descriptor plus one, since 0 is a valid descriptor but means "no lock" in a
  // handle.
  if (flock(int(*lock - 1), LOCK_EX | LOCK_NB) == 0) return 1;
  return errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

void DependencyLockClose(DependencyLock* lock) {
  if (!lock || *lock == 0) return;
  close(int(*lock - 1));
  *lock = 0;
}

// --- git ---

bool RunGit(base::Str name, const char* operation, const base::Str* args, int argc, base::Str working_dir,
            ProcessOutput* output, base::Str* error) {
  // Neither git nor a credential helper may wait for an answer that never comes.
  static const base::Str kEnv[] = {"GIT_TERMINAL_PROMPT=0", "GCM_INTERACTIVE=Never"};
  ProcessOptions options{};
  options.workingDir = working_dir;
  options.env = kEnv;
  options.envCount = 2;
  options.inheritEnv = true;
  options.timeLimitSeconds = kGitRunSeconds;
  ProcessOutput run;
  base::Str failure;
  bool ran = ProcessRunBounded(base::Str("git"), args, argc, nullptr, &run, &failure, &options);
  if (!ran || run.status != 0) {
    // If git ran and failed, its own error output explains why. If it could not be run to its end,
    // the runner's message does. The text points into run or failure, so both are freed only after
    // the message is built.
    base::Str why = ran ? TrimControl(run.err) : failure;
    Fail(error, base::fmt("could not %s Git dependency `%s`: %s", base::Str(operation), name, why));
    base::StrFree(failure);
    run.Free();
    return false;
  }
  base::StrFree(failure);
  // On success the output buffers pass to the caller, who has to free them. They are freed here
  // only when nobody asked for them.
  if (output) {
    output->Free();
    *output = run;
  } else {
    run.Free();
  }
  return true;
}

// --- File-system primitives ---

bool DependencyMakeDirectory(base::Str path) {
  if (path.len <= 0) return false;
  // An existing entry counts as success, so two processes that create the same directory at once
  // both go on.
  return mkdir(C(path), 0700) == 0 || errno == EEXIST;
}

bool DependencyRenameDirectory(base::Str from, base::Str to) {
  if (from.len <= 0 || to.len <= 0) return false;
  // A rename within one file system is atomic, so others see the whole directory or none. It fails
  // when the target is a directory with content, a case both callers check for.
  return rename(C(from), C(to)) == 0;
}

void DependencyRemoveTree(base::Str path) {
  // The result is dropped: callers use this for cleanup, or go on to a step that fails by itself
  // if something was left behind.
  if (path.len >= 1 && path.len <= kPathMax) RemoveTreeAt(path);
}

bool DependencyReadDirectoryLink(base::Str path, base::Str* target) {
  if (path.len <= 0) return false;
  char buffer[1024];
  ssize_t n = readlink(C(path), buffer, sizeof buffer);
  // readlink cuts a long target without saying so, and a full buffer may be a cut one, so it is
  // refused. A path that is no link also gives false, which is how LinkForEditor tells links from
  // other entries.
  if (n <= 0 || n >= (ssize_t)sizeof buffer) return false;
  if (target) {
    base::StrFree(*target);
    *target = base::StrDup(base::Str(buffer, int(n)));
  }
  return true;
}

// unlink acts on the link itself and never on the folder it points to.
bool DependencyRemoveDirectoryLink(base::Str path) { return path.len > 0 && unlink(C(path)) == 0; }

bool DependencySymlinkDirectory(base::Str target, base::Str link) {
  if (target.len <= 0 || link.len <= 0) return false;
  const char* t = C(target);
  const char* l = C(link);
  return (gDependencySymlink ? gDependencySymlink(t, l) : symlink(t, l)) == 0;
}

}  // namespace vorn::shell
