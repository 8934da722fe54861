// Decoding a source's bytes: SVG content is converted at once into a heap stream; raster content
// is decoded on the worker pool behind a loading placeholder when the application has a platform
// and threads exist, else at once. A background decode carries the epoch it started in and is
// discarded when the image caches were cleared meanwhile (its placeholder then stays loading).

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <new>
#include "vorn/base/exec.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"
#include "vorn/image/render_image_decode.h"
#include "vorn/image/svg_subset.h"

namespace vorn {

struct ImageDecodeJob {
  u8* bytes = nullptr;  // heap copy
  int len = 0;
  RenderImage* placeholder = nullptr;  // one reference, never touched by the worker
  RenderImage* result = nullptr;
  u64 epoch = 0;
};

namespace {

u64 gImageDecodeEpoch = 1;
// Decodes started and not yet done or discarded (a discard may run on a worker at shutdown).
std::atomic<int> gImageDecodesRunning{0};

void JobFree(ImageDecodeJob* job) {
  std::free(job->bytes);
  delete job;
}

}  // namespace

void ImageDecodeEpochAdvance() { gImageDecodeEpoch++; }

int ImageDecodesRunning() { return gImageDecodesRunning.load(std::memory_order_relaxed); }

void ImageDecodeWork(ImageDecodeJob* job) { job->result = RenderImageDecode(nullptr, job->bytes, job->len); }

void ImageDecodeDone(ImageDecodeJob* job) {
  gImageDecodesRunning.fetch_sub(1, std::memory_order_relaxed);
  if (job->epoch == gImageDecodeEpoch && job->placeholder) {
    RenderImageComplete(job->placeholder, job->result);
    job->result = nullptr;
  }
  RenderImageRelease(job->result);
  RenderImageRelease(job->placeholder);
  JobFree(job);
}

namespace {

// A job dropped before it ran (or at shutdown). Image references are counted on the main thread
// only, so elsewhere the placeholder's reference is left rather than raced for.
void ImageDecodeDiscard(ImageDecodeJob* job) {
  gImageDecodesRunning.fetch_sub(1, std::memory_order_relaxed);
  if (ExecOnMainThread()) RenderImageRelease(job->placeholder);
  RenderImageRelease(job->result);
  JobFree(job);
}

bool CanDecodeInBackground(const ImageLookup& lookup) {
  return lookup.app && lookup.app->plat && ExecOnMainThread() && ExecHasThreads();
}

// The placeholder (one reference for the caller) of a decode started on the pool; null when the
// job cannot be started.
RenderImage* StartDecode(const u8* bytes, int len) {
  RenderImage* placeholder = RenderImageNewLoading();
  ImageDecodeJob* job = placeholder ? new (std::nothrow) ImageDecodeJob() : nullptr;
  u8* copy = job ? static_cast<u8*>(std::malloc(size_t(len))) : nullptr;
  if (!copy) {
    delete job;
    RenderImageRelease(placeholder);
    return nullptr;
  }
  std::memcpy(copy, bytes, size_t(len));
  RenderImageRetain(placeholder);  // the job's reference
  *job = ImageDecodeJob{copy, len, placeholder, nullptr, gImageDecodeEpoch};
  gImageDecodesRunning.fetch_add(1, std::memory_order_relaxed);
  int id = ExecSpawn(base::MakeFunc0(&ImageDecodeWork, job), base::MakeFunc0(&ImageDecodeDone, job),
                     base::MakeFunc0(&ImageDecodeDiscard, job));
  if (id != 0) return placeholder;
  gImageDecodesRunning.fetch_sub(1, std::memory_order_relaxed);
  RenderImageRelease(placeholder);
  RenderImageRelease(placeholder);
  JobFree(job);
  return nullptr;
}

}  // namespace

void DecodeImageBytes(const ImageLookup& lookup, const u8* bytes, int len, RenderImage** image, u8** ops, int* opsLen) {
  *image = nullptr, *ops = nullptr, *opsLen = 0;
  if (!bytes || len <= 0) return;
  if (ImageBytesAreSvg(bytes, len)) {
    DrawOpsBuilder b;
    if (SvgToDrawOps(base::Str(reinterpret_cast<const char*>(bytes), len), &b) && b.Len() > 0) {
      *ops = static_cast<u8*>(std::malloc(size_t(b.Len())));
      if (*ops) std::memcpy(*ops, b.Data(), size_t(b.Len())), *opsLen = b.Len();
    }
    b.Free();
    return;
  }
  if (!lookup.paintApp) return;
  if (CanDecodeInBackground(lookup) && (*image = StartDecode(bytes, len))) return;
  *image = RenderImageDecode(lookup.paintApp, bytes, len);
}

}  // namespace vorn
