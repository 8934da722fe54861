// Copies between two descriptors inside the kernel: a clone of shared extents where the file
// system has them, else copy_file_range, and sendfile between two kinds of file system, which
// copy_file_range refuses. A read-and-write loop takes over where the kernel refuses (special
// files, files opened for appending).
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "base/file.h"
#include "vorn/base/hash.h"
#include "vorn/base/platform.h"

namespace file {

namespace {

// The first piece is the size of the buffered loops' pieces, so a small file goes in one call
// and progress and a cancel come early; a long copy doubles it up to the largest, which still
// gives progress and a cancel several times a second on a slow disk while making a sixteenth
// of the calls.
constexpr u64 kKernelCopyPiece = 1u << 20;
constexpr u64 kKernelCopyLargestPiece = 16u << 20;
// The pieces of the read-and-write loop, through a buffer on the stack.
constexpr int kBufferedCopyPiece = 65536;

int KernelCloneCall(int out, int in) { return ioctl(out, FICLONE, in); }
int64 KernelCopyRangeCall(int in, int64* inOffset, int out, u64 len) {
  loff_t from = (loff_t)*inOffset;
  ssize_t n = copy_file_range(in, &from, out, nullptr, (size_t)len, 0);
  *inOffset = (int64)from;
  return (int64)n;
}
int64 KernelSendFileCall(int in, int64* inOffset, int out, u64 len) {
  off_t from = (off_t)*inOffset;
  ssize_t n = sendfile(out, in, &from, (size_t)len);
  *inOffset = (int64)from;
  return (int64)n;
}
KernelCopyCalls gKernelCopyCalls{KernelCloneCall, KernelCopyRangeCall, KernelSendFileCall};
// Raised by every installation of calls, so that refusals remembered under other calls are not
// taken for refusals of these.
std::atomic<u32> gKernelCopyCallsGeneration{1};

// The last route on which the kernel refused to copy between two file systems, per thread.
struct RefusedRoute {
  u64 device = 0;
  u64 folder = 0;
  u32 generation = 0;
};
thread_local RefusedRoute tRefusedRoute;

// A clone of the whole of in, when the copy starts at its beginning (out is then empty, as
// KernelCopy asks); true when it took.
bool CloneWhole(int in, int out, int64* offset, KernelCopyProgress progress, void* context, bool* cancelled) {
  if (*offset != 0) return false;
  if (gKernelCopyCalls.clone(out, in) != 0) return false;
  // The clone leaves out's position at 0: put it after the bytes, as a copy would.
  off_t size = lseek(out, 0, SEEK_END);
  if (size < 0) return false;
  *offset = size;
  if (progress && !progress((u64)size, context)) *cancelled = true;
  return true;
}

KernelCopyEnd KernelCopyPieces(int in, int64* offset, int out, u64 size, KernelCopyProgress progress, void* context,
                               bool* across);

// The errors with which the kernel says it cannot copy between these two, not that the copy
// went wrong.
bool RefusedByKernel(int e) {
  return e == EXDEV || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EBADF || e == EPERM || e == ETXTBSY;
}

}  // namespace

KernelCopyCalls KernelCopySetCalls(const KernelCopyCalls* calls) {
  gKernelCopyCallsGeneration.fetch_add(1);
  KernelCopyCalls before = gKernelCopyCalls;
  gKernelCopyCalls.clone = calls && calls->clone ? calls->clone : KernelCloneCall;
  gKernelCopyCalls.copyRange = calls && calls->copyRange ? calls->copyRange : KernelCopyRangeCall;
  gKernelCopyCalls.sendFile = calls && calls->sendFile ? calls->sendFile : KernelSendFileCall;
  return before;
}

KernelCopyRoute KernelCopyRouteOf(u64 sourceDevice, base::Str destination) {
  // FNV-1a of the destination's folder: the text before its last '/'.
  int end = destination.len;
  while (end > 0 && destination.s[end - 1] != '/') end--;
  u64 h = 1469598103934665603ull;
  return KernelCopyRoute{sourceDevice, base::Fnv1a64(h, destination.s, size_t(end))};
}

KernelCopyEnd KernelCopy(int in, int64* offset, int out, KernelCopyProgress progress, void* context) {
  return KernelCopySized(in, offset, out, 0, progress, context);
}

KernelCopyEnd KernelCopySized(int in, int64* offset, int out, u64 size, KernelCopyProgress progress, void* context,
                              const KernelCopyRoute* route) {
  u32 generation = gKernelCopyCallsGeneration.load(std::memory_order_relaxed);
  bool across = route && tRefusedRoute.generation == generation && tRefusedRoute.device == route->device &&
                tRefusedRoute.folder == route->folder;
  bool knownAcross = across;
  KernelCopyEnd end = KernelCopyPieces(in, offset, out, size, progress, context, &across);
  // Another file system that copy_file_range will not copy into: the same answer would come
  // for every file of the folder.
  if (route && across && !knownAcross) tRefusedRoute = RefusedRoute{route->device, route->folder, generation};
  return end;
}

namespace {

KernelCopyEnd KernelCopyPieces(int in, int64* offset, int out, u64 size, KernelCopyProgress progress, void* context,
                               bool* across) {
  bool cancelled = false;
  // A file that fits in one piece goes in one copy_file_range, which the kernel turns into a
  // clone itself where the file system shares extents: asking for the clone first would cost
  // every small file of a folder one refused call on the file systems that have none.
  bool onePiece = size > 0 && size <= kKernelCopyPiece;
  if (!onePiece && !*across && CloneWhole(in, out, offset, progress, context, &cancelled)) {
    return cancelled ? KernelCopyEnd::Cancelled : KernelCopyEnd::Done;
  }
  // A file of several pieces is read from start to end: the kernel may read ahead further, as
  // it does for cp. (A file of one piece is one request; the advice would be one more call.)
  if (size > kKernelCopyPiece) posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  bool moved = false;
  u64 piece = kKernelCopyPiece;
  for (;;) {
    // The size the caller read is the end: no call to find that nothing follows. A file that
    // grows meanwhile is copied as it was when it was looked at.
    if (size > 0 && *offset >= (int64)size) return KernelCopyEnd::Done;
    u64 want = piece;
    if (size > 0 && size - (u64)*offset < want) want = size - (u64)*offset;
    int64 from = *offset;
    int64 n =
        *across ? gKernelCopyCalls.sendFile(in, &from, out, want) : gKernelCopyCalls.copyRange(in, &from, out, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EXDEV && !*across) {
      // copy_file_range stays within one kind of file system; sendfile moves the bytes from the
      // page cache into any file, still without passing them through user space.
      *across = true;
      continue;
    }
    if (n < 0) return RefusedByKernel(errno) ? KernelCopyEnd::Unsupported : KernelCopyEnd::Failed;
    // Some files (those of /proc and /sys among them) answer 0 at once although they have
    // bytes: a first 0 is not trusted as the end; the caller's reads decide.
    if (n == 0) {
      if (moved) return KernelCopyEnd::Done;
      errno = 0;  // no refusal of the kernel's to remember
      return KernelCopyEnd::Unsupported;
    }
    moved = true;
    *offset += n;
    if (progress && !progress((u64)n, context)) return KernelCopyEnd::Cancelled;
    if ((u64)n == piece && piece < kKernelCopyLargestPiece) piece *= 2;
  }
}

}  // namespace

bool CopyWhole(int in, int out, u64 size, KernelCopyProgress progress, void* context, const KernelCopyRoute* route) {
  int64 offset = 0;
  switch (KernelCopySized(in, &offset, out, size, progress, context, route)) {
    case KernelCopyEnd::Done:
      return true;
    case KernelCopyEnd::Cancelled:
    case KernelCopyEnd::Failed:
      return false;
    case KernelCopyEnd::Unsupported:
      break;
  }
  // in may stand anywhere (a file just written stands at its end): the loop reads from where the
  // kernel stopped. A pipe or device that cannot seek is read from where it stands, when the
  // kernel copied nothing of it.
  if (lseek(in, (off_t)offset, SEEK_SET) != (off_t)offset && (offset != 0 || errno != ESPIPE)) return false;
  char buf[kBufferedCopyPiece];
  for (;;) {
    if (size > 0 && (u64)offset >= size) return true;
    size_t want = size > 0 && size - (u64)offset < sizeof buf ? (size_t)(size - (u64)offset) : sizeof buf;
    ssize_t n = read(in, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!base::PlatWriteAll(out, buf, n)) return false;
    offset += n;
    if (progress && !progress((u64)n, context)) return false;
  }
}

}  // namespace file
