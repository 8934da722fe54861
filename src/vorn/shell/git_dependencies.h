#pragma once
// The Git dependency store: each remote a manifest names is mirrored once per user, the selected
// branch, tag or ref is fetched into the mirror, and the fetched commit is checked out, detached,
// in a directory named after it that never changes afterwards. Several processes share the store;
// a lock file per remote serializes their work on it, and mirrors and checkouts are built under a
// temporary name and renamed into place, so a half-made one is never seen under its final name.
//
//   ROOT/locks/KEY.lock            flock'ed while one process works on the remote
//   ROOT/mirrors/KEY.git           git clone --mirror of the remote
//   ROOT/checkouts/KEY/COMMIT      the immutable checkout of one fetched commit
//
//   ReloadApp ── MaterializeAll ── Materialize ── lock ── mirror ── fetch ── pin ── checkout ── entry
//   ShellWriteDependencyLinks ── MaterializeAll ── LinkForEditor ── node_modules/NAME ── Prune
//
// Every failure is one heap message in the caller's out-string (freed and replaced); a URL's user
// information never appears in one.

#include "vorn/base/fmt.h"
#include "vorn/base/process_run.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/app_module.h"

namespace vorn::shell {

// git runs of a real clone take far longer than the bounded runner's default.
inline constexpr double kGitRunSeconds = 600;
// A process waiting for another one's lock on the same remote gives up after this long.
inline constexpr double kDependencyLockWaitSeconds = 120;

// The file descriptor of a lock file plus one; 0 when no lock is held.
using DependencyLock = u64;

struct GitDependencyStore {
  base::Str root;         // heap: the store's directory; empty when it cannot be determined
  base::Str setup_error;  // heap: why the root is empty

  // The root from VORN_SHELL_HOME, else HOME (or USERPROFILE).
  GitDependencyStore();
  // A non-empty root is copied; an empty one is taken from the environment.
  explicit GitDependencyStore(base::Str cache_root);
  GitDependencyStore(const GitDependencyStore&) = delete;
  GitDependencyStore& operator=(const GitDependencyStore&) = delete;
  ~GitDependencyStore();

  // Mirrors, fetches and checks out one dependency; out (may be null) gets the name, the
  // canonical checkout and the canonical entry module.
  bool Materialize(base::Str name, const GitDependency& dependency, MaterializedDependency* out, base::Str* error);
  // Every dependency of the manifest, in its order; at the first failure the list is emptied.
  bool MaterializeAll(const PluginManifest& manifest, MaterializedDependencies* out, base::Str* error);
  // Links APP/node_modules/NAME to each checkout (a marker directory when a link cannot be made),
  // leaving what the user put there alone, and prunes the store's stale links. *count (may be
  // null) gets the number of links (re)created.
  bool LinkForEditor(base::Str app_dir, const MaterializedDependencies& list, int* count, base::Str* error);
  // Removes the store's links and marker directories under node_modules (and one scope level
  // below) that are not among the kept paths.
  void Prune(base::Str node_modules, const base::Str* kept, int kept_count);
};

// The editor links of the directory's manifest dependencies, without running the application; a
// directory without a manifest succeeds with nothing done.
bool ShellWriteDependencyLinks(base::Str app_dir, int* count, base::Str* error);

// --- Roots ---
bool GitDependencyCacheFromEnvironment(base::Str shell_home, base::Str home, base::Str user_profile, base::Str* root,
                                       base::Str* error);
bool GitDependencyUserCacheRoot(base::Str home, base::Str user_profile, base::Str* root, base::Str* error);
base::Str GitDependencyCacheRoot(base::Str home);  // heap

// --- Keys and names ---
// 64 lower-case hexadecimal digits of SHA-256 over the length-prefixed "git" and the URL (heap).
base::Str GitDependencyRemoteKey(base::Str url);
// The 32-bit length, least significant byte first, then four bytes of its sign.
void AppendLengthLe(base::StrBuilder* builder, i32 length);
// DIR/.NAME.tmp-PID-N with a process-wide counter (heap).
base::Str TemporaryPath(base::Str directory, base::Str name);
// The text with the user information of every "scheme://user@host" replaced by "***" (temp arena).
base::Str RedactUrlUserInfo(base::Str text);

// --- Paths ---
// Heap; empty when the path is empty, 1024 bytes or longer, does not resolve, or resolves too long.
base::Str shell_dependencies_Canonical(base::Str path);
// path is root, or root followed by "/" or a backslash and more.
bool WithinPath(base::Str root, base::Str path);

// --- Locks ---
bool DependencyLockAcquire(base::Str path, base::Str name, DependencyLock* lock, base::Str* error);
void DependencyLockRelease(DependencyLock* lock);
bool DependencyLockOpen(base::Str path, DependencyLock* lock);
// 1 taken, 0 held elsewhere (or interrupted), -1 any other failure.
int DependencyLockTry(DependencyLock* lock);
void DependencyLockClose(DependencyLock* lock);

// --- git ---
// Runs git with the arguments in the working directory (the current one when empty), never asking
// for input. The output (may be null) gets what git printed on success.
bool RunGit(base::Str name, const char* operation, const base::Str* args, int argc, base::Str working_dir,
            ProcessOutput* output, base::Str* error);

// --- File-system primitives ---
bool DependencyMakeDirectory(base::Str path);
bool DependencyRenameDirectory(base::Str from, base::Str to);
void DependencyRemoveTree(base::Str path);
bool DependencyReadDirectoryLink(base::Str path, base::Str* target);  // target: heap
bool DependencyRemoveDirectoryLink(base::Str path);
bool DependencySymlinkDirectory(base::Str target, base::Str link);
// What DependencySymlinkDirectory calls instead of symlink(2) when set: a file system that refuses
// links is otherwise hard to come by under test.
using DependencySymlinkFn = int (*)(const char* target, const char* link);
extern DependencySymlinkFn gDependencySymlink;

}  // namespace vorn::shell
