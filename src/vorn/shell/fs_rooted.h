#pragma once
// Rooted file operations: every file access of a script goes through a granted root and a path
// relative to it, and never leaves that root. The root is opened once; the relative path is
// walked one component at a time with directory-relative calls that refuse symbolic links, so
// neither ".." nor a link planted inside the root (even one swapped in while the walk runs) can
// lead outside it.
//
//   FsRun(op, root, "a/b/c") ── OpenRoot(root) ── OpenParent: openat("a", O_NOFOLLOW) ── "b" ──
//     operation on "c" relative to the parent's descriptor (fstatat / openat / unlinkat / ...)
//
// Everything here runs on any thread and shares nothing between calls; every error is one heap
// message in the caller's out-parameter (which the callee frees and replaces).

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn::shell {

enum FsOperation : u8 {
  FsRead = 0,
  FsWrite = 1,
  FsList = 2,
  FsExists = 3,
  FsUnlink = 4,
  FsRemoveDirectory = 5,
  FsCreateDirectory = 6,
  FsStat = 7,
  FsLinkStat = 8,
  FsReadLink = 9,
  FsRename = 10,
};

// Limits of the script file API.
inline constexpr i64 kFsReadLimit = 67108864;  // 64 MiB
inline constexpr i64 kFsWriteLimit = 8388608;  // 8 MiB
inline constexpr int kFsListEntries = 10000;
inline constexpr int kFsListNameBytes = 1048576;
inline constexpr int kFsLinkBuffer = 16384;

// Write, unlink, remove directory and create directory; a missing root is created for them.
bool FsOperationWrites(u8 op);

struct FsEntry {
  base::Str name;  // heap
  bool is_directory = false;
};

struct FsResult {
  base::Str data;  // heap: the file's bytes (read) or the link's target (read link)
  base::Vec<FsEntry> entries;
  bool exists = false;
  bool has_stat = false;
  bool is_file = false;
  bool is_directory = false;
  bool is_symbolic_link = false;
  u64 size = 0;
  u32 mode = 0;
  double mtime_ms = 0;
  double atime_ms = 0;  // not recorded here: always 0
  double birthtime_ms = 0;
  void Free();
};

// Operations 0 to 9 on root/relative ("." is the root itself; components are separated by "/").
// contents are the bytes to write; recursive applies to create directory.
bool FsRun(u8 op, base::Str root, base::Str relative, base::Str contents, bool recursive, FsResult* result,
           base::Str* error);
// Moves from_root/from_relative to to_root/to_relative, replacing a target as the system does.
bool FsRenamePaths(base::Str from_root, base::Str from_relative, base::Str to_root, base::Str to_relative,
                   base::Str* error);

// The root opened as a directory (following links in the root's own path), created with its
// ancestors first when create is set and it is missing; -1 with the message otherwise.
int OpenRoot(base::Str root, bool create, base::Str* error);
// The descriptor of the directory holding the last component and that component ("." for the
// root itself: a duplicate of the root descriptor); false with the message.
bool OpenParent(int root_fd, base::Str relative, int* parent_fd, base::Str* last, base::Str root, base::Str* error);
bool StatAt(int root_fd, base::Str root, base::Str relative, bool refuse_links, FsResult* result, base::Str* error);
// Refuses "", ".", "..", a backslash, a NUL and 256 bytes or more.
bool CheckComponent(base::Str component, base::Str relative, base::Str* error);
// Replaces *current by the folder `name` inside it, never through a link; the old descriptor is
// closed either way; false with the error when the folder cannot be opened.
bool FsStepInto(int* current, const char* name, base::Str root, base::Str relative, base::Str* error);
// Checks every component of `relative`, then gives a descriptor of its own for the root to walk
// down from; -1 with the error set when a component is refused or the root cannot be duplicated.
int CheckComponentsAndDupRoot(int root_fd, base::Str root, base::Str relative, base::Str* error);
// "cannot %s `%s/%s`: %s" with the verb, root, relative path and the system's text for errno.
void SyscallError(base::Str* error, const char* verb, base::Str root, base::Str relative);
// Bytewise over the common length, then the shorter name first; negative, 0 or positive.
int CompareEntry(const FsEntry& a, const FsEntry& b);
bool FsReadAppend(base::StrBuilder* builder, const char* bytes, int count, base::Str root, base::Str relative,
                  base::Str* error);
bool FsSetLinkTarget(FsResult* result, base::Str target, base::Str* error);

// Removes a file, a link or a whole directory tree at a plain (not rooted) path. The tree is
// walked through directory descriptors opened without following links, so a folder swapped for
// a link while it runs never leads outside the tree. The result of the last system call: 0 on
// success, the failing inspection's result when the path cannot be inspected.
int RemoveTreeAt(base::Str path);
int DependencyProcessId();

}  // namespace vorn::shell
