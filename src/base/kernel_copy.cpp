// Copies between two descriptors inside the kernel: a clone of shared extents where the file
// system has them, else copy_file_range. Both are what cp uses; the read-and-write loop of the
// callers stays for the cases the kernel refuses (across file system types, special files).
#include <errno.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file.h"

namespace file {

namespace {

// The size of the buffered loops' pieces, so progress and a cancel come as often as there; the
// cost of a call is small beside the copy of a MiB.
constexpr size_t kKernelCopyPiece = 1u << 20;

int KernelCloneCall(int out, int in) { return ioctl(out, FICLONE, in); }
int64 KernelCopyRangeCall(int in, int64* inOffset, int out, u64 len) {
  loff_t from = (loff_t)*inOffset;
  ssize_t n = copy_file_range(in, &from, out, nullptr, (size_t)len, 0);
  *inOffset = (int64)from;
  return (int64)n;
}
KernelCopyCalls gKernelCopyCalls{KernelCloneCall, KernelCopyRangeCall};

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

// The errors with which the kernel says it cannot copy between these two, not that the copy
// went wrong.
bool RefusedByKernel(int e) {
  return e == EXDEV || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EBADF || e == EPERM || e == ETXTBSY;
}

}  // namespace

KernelCopyCalls KernelCopySetCalls(const KernelCopyCalls* calls) {
  KernelCopyCalls before = gKernelCopyCalls;
  gKernelCopyCalls.clone = calls && calls->clone ? calls->clone : KernelCloneCall;
  gKernelCopyCalls.copyRange = calls && calls->copyRange ? calls->copyRange : KernelCopyRangeCall;
  return before;
}

KernelCopyEnd KernelCopy(int in, int64* offset, int out, KernelCopyProgress progress, void* context) {
  bool cancelled = false;
  if (CloneWhole(in, out, offset, progress, context, &cancelled)) {
    return cancelled ? KernelCopyEnd::Cancelled : KernelCopyEnd::Done;
  }
  bool moved = false;
  for (;;) {
    int64 from = *offset;
    int64 n = gKernelCopyCalls.copyRange(in, &from, out, kKernelCopyPiece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return RefusedByKernel(errno) ? KernelCopyEnd::Unsupported : KernelCopyEnd::Failed;
    // Some files (those of /proc and /sys among them) answer 0 at once although they have
    // bytes: a first 0 is not trusted as the end; the caller's reads decide.
    if (n == 0) return moved ? KernelCopyEnd::Done : KernelCopyEnd::Unsupported;
    moved = true;
    *offset += n;
    if (progress && !progress((u64)n, context)) return KernelCopyEnd::Cancelled;
  }
}

}  // namespace file
