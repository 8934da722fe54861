// The application's small layer over the file system: path arithmetic on base::Str values
// (namespace path), whole-file and descriptor-level access (namespace file), and directory
// creation and tests (namespace dir). Synchronous, stateless, callable from any thread. Results
// named ...Temp live in the calling thread's temp arena. Separator tests accept '/' and '\';
// only '/' is produced. Every function given an empty path fails before touching the disk.
// The application's foundation (src/base) calls only the kit's foundation (src/layers.txt).
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace path {

bool IsSep(char c);
// "/" and a drive root such as "C:/" or "C:\" (trailing separators after the third ignored).
bool IsDriveRoot(base::Str p);
bool IsAbsolute(base::Str p);
// The part after the last separator (a view into p, not a copy); p when there is none.
base::Str GetBaseNameTemp(base::Str p);
// The parent folder: "." without a separator, "/" for "/a", "C:/" for "C:/a", "//server" kept.
base::Str GetDirTemp(base::Str p);
// Joins with one separator: one leading separator of name is dropped, and '/' is put between
// unless dir is empty or ends in a separator; name2, when non-empty, is joined the same way.
base::Str JoinTemp(base::Str dir, base::Str name, base::Str name2 = base::Str());
base::Str Join(base::Arena* arena, base::Str dir, base::Str name);  // heap when arena is null
// Absolute canonical form: realpath when the path exists, else rebuilt lexically from the
// working folder ("." dropped, ".." removes a segment, never the root). Null for an empty path.
base::Str NormalizeTemp(base::Str p);
// 0 when the path does not exist (or is empty), 2 for a folder, 1 for anything else (links
// followed).
int GetType(base::Str p);
void ForgetCachedAttributes(base::Str p);  // no attribute cache on this platform

}  // namespace path

namespace file {

// The whole file in heap memory of its size plus three zero bytes (freed with free / str::Free);
// null for an empty path, a file that cannot be opened, sized or fully read, or one larger than
// 2,147,483,644 bytes. An empty file gives a non-null buffer of length 0.
base::Str ReadFile(base::Str path);
// Creates or replaces the file with data. The bytes go to a temporary sibling that is renamed
// over the path, so a failure never leaves a half-written file; an open failure is logged.
bool WriteFile(base::Str path, base::Str data);
bool Exists(base::Str p);    // exists and is not a folder
int64 GetSize(base::Str p);  // size of an existing non-folder, else -1
bool Delete(base::Str p);    // true when removed or already missing
// Moves src over dst (destination FIRST), replacing dst; one rename call.
bool RenameReplace(base::Str dst, base::Str src);
// The system's text for errno: "no error" for 0, "unknown error" without a text.
base::Str LastErrorTemp();

// Descriptors (-1 means none), all opened close-on-exec.
// Never truncates; a created file gets mode (0666 unless told) less the umask.
int OpenReadWrite(base::Str path, bool create, int mode = 0666);
int Close(int fd);                                    // -1 is passed over without a call
int64 SeekEnd(int fd);                                // the new position, -1 on failure
bool WriteAll(int fd, base::Str data);                // every byte, retrying interrupted calls
bool ReadAt(int fd, int64 offset, void* buf, int n);  // exactly n bytes at offset
bool WriteAt(int fd, int64 offset, base::Str data);   // every byte at offset, retrying
bool Truncate(int fd, int64 length);                  // cuts (or extends) the file to length
bool Flush(int fd);                                   // fsync
// The fsync call of Flush and FlushDirOf, replaceable so that a test can see what reaches the
// device before what, or have the device fail. Installs fn (null: the system's own) and returns
// the one in use before. Not for use while other threads flush.
using FlushCall = int (*)(int fd);
FlushCall FlushSetCall(FlushCall fn);
// How a kernel copy ended. Unsupported: the kernel cannot copy between these two files (another
// file system, a special file, a refusing sandbox); what it did copy is in place and the caller
// goes on with read and write from the offset it was given back.
enum class KernelCopyEnd { Done, Unsupported, Failed, Cancelled };
// Called after each piece with its byte count; false cancels the copy.
using KernelCopyProgress = bool (*)(u64 bytes, void* context);
// Copies in, from *offset to its end, to out's current position without passing the bytes
// through user space: a shared-extent clone of the whole file where the file system has them
// (offset 0), else copy_file_range in pieces (sendfile where copy_file_range will not copy
// between the two file systems). out must be empty when *offset is 0 (a new or
// truncated file: a clone replaces what out holds). *offset ends past the last byte copied;
// in's own position is left alone. Failed leaves errno set.
KernelCopyEnd KernelCopy(int in, int64* offset, int out, KernelCopyProgress progress, void* context);
// Where a copy goes: the source's device and (a hash of) the destination's folder.
struct KernelCopyRoute {
  u64 device;
  u64 folder;
};
KernelCopyRoute KernelCopyRouteOf(u64 sourceDevice, base::Str destination);
// The same, for a source whose size the caller has just read (0: not known): the copy ends
// there without a call to find the end, and a file of one piece or less is not offered for a
// clone first (its one copy call clones where the file system can). With a route, the answer
// that copy_file_range cannot copy between the two file systems (EXDEV) is remembered on this
// thread, and the next copy on the same route goes straight to sendfile; installing calls
// forgets it.
KernelCopyEnd KernelCopySized(int in, int64* offset, int out, u64 size, KernelCopyProgress progress, void* context,
                              const KernelCopyRoute* route = nullptr);
// The whole of in (from its start; to size when known, else to its end) to out's current
// position: the kernel copies where it can, and reads and writes of 64 KiB go on from where it
// stopped where it cannot. False when a call failed (errno set) or progress cancelled.
bool CopyWhole(int in, int out, u64 size, KernelCopyProgress progress, void* context,
               const KernelCopyRoute* route = nullptr);
// The two system calls a kernel copy makes, so tests can have the kernel refuse or fail part
// of the way, as other file systems and older kernels do.
struct KernelCopyCalls {
  int (*clone)(int out, int in);
  int64 (*copyRange)(int in, int64* inOffset, int out, u64 len);
  int64 (*sendFile)(int in, int64* inOffset, int out, u64 len);  // after copyRange's EXDEV
};
// Installs calls (null: the system's own) and returns the ones in use before. Not for use
// while other threads copy.
KernelCopyCalls KernelCopySetCalls(const KernelCopyCalls* calls);

// Flushes the folder that holds p to the device, so that a file just created or renamed into
// it keeps its name after a power cut.
bool FlushDirOf(base::Str p);
// Where a write to p lands: p itself, or, when p is a symbolic link, the path it finally names
// (each link read in turn, a relative target taken from the link's own folder; the target may
// not exist yet). Replacing that path keeps the link. p itself after 40 links (a loop).
base::Str WriteTargetTemp(base::Str p);

}  // namespace file

namespace dir {

bool Exists(base::Str p);
// Creates the folder and every missing parent (mode 0777 less the umask); true when it is a
// folder afterwards. *err (when given) is 0 on success, else the errno of the failing step.
bool CreateAll(base::Str p, int* err);
bool CreateForFile(base::Str filePath, int* err);  // CreateAll of path::GetDirTemp(filePath)

}  // namespace dir

// Joins folder and name with the separator text after dropping every leading '/' or '\' of
// name; the separator is left out when folder is empty or already ends with '/' or '\'. Result
// in the temp arena; the two-argument form joins with "/".
base::Str PathJoinTemp(base::Str folder, base::Str name, base::Str separator);
base::Str PathJoinTemp(base::Str folder, base::Str name);
