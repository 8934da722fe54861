// Opening a program's shared modules: the file beside the program when it holds the image's own
// bytes (debuggers and the sanitizers' reports read its symbols there), else a copy of the image
// that the program carries, made in an anonymous memory file so that nothing is written to disk.
// A module file of another build (left beside a newer copy of the program) is never opened: it
// would bind to a kit of another shape. Symbols are bound
// at open, so a module that does not fit the program fails here with the loader's reason, not in
// the middle of a window's life; they join the global scope, as linked libraries' do, for the
// modules that the desktop libraries open in turn.

#include "vorn/platform/desktop_module.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/whole_file.h"

namespace vorn {

namespace {

// The modules opened so far, by file name: an image opened twice would load twice (each memory
// file is a new file to the loader), with two copies of the module's state.
struct OpenedModule {
  const char* file;
  void* handle;
};
constexpr int kMaxModules = 8;
OpenedModule gOpened[kMaxModules];
int gOpenedCount = 0;
std::mutex gOpenedLock;

base::Str LoaderReason() {
  const char* reason = dlerror();
  return base::Str(reason ? reason : "unknown reason");
}

void* OpenFromImage(const char* file, PlatModuleImage image, base::Str* error) {
  int fd = memfd_create(file, MFD_CLOEXEC);
  if (fd < 0) {
    *error = base::StrDup(base::fmt("cannot load `%s`: no memory file for it (%s)", file, strerror(errno)));
    return nullptr;
  }
  for (i64 done = 0; done < image.len;) {
    ssize_t n = write(fd, image.bytes + done, size_t(image.len - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = base::StrDup(base::fmt("cannot load `%s`: its copy was not written (%s)", file, strerror(errno)));
      close(fd);
      return nullptr;
    }
    done += n;
  }
  void* handle = dlopen(base::fmt("/proc/self/fd/%d", fd).s, RTLD_NOW | RTLD_GLOBAL);
  // The descriptor of an opened copy stays open: the loader knows a module by its path, and the
  // number of a closed descriptor, given again to the next image's file, would name this module,
  // which the loader would hand back for that image.
  if (!handle) {
    *error = base::StrDup(base::fmt("cannot load `%s`: %s", file, LoaderReason()));
    close(fd);
  }
  return handle;
}

// Whether the file at path may be opened for the image: it holds the same bytes (any file will do
// for a program that carries no image).
bool FileIsImage(base::Str path, PlatModuleImage image) {
  if (!base::PlatFileExists(path.s)) return false;
  if (!image.bytes || image.len <= 0) return true;
  if (image.len > i64(1) << 30) return false;
  base::Str bytes, failure;
  bool same = vorn::shell::ReadWholeFile(path, int(image.len), &bytes, &failure) && bytes.len == image.len &&
              std::memcmp(bytes.s, image.bytes, size_t(image.len)) == 0;
  base::StrFree(bytes);
  base::StrFree(failure);
  return same;
}

void* OpenModule(const char* file, PlatModuleImage image, base::Str* error) {
  char exe[4096];
  if (base::PlatGetExePath(exe, int(sizeof exe))) {
    base::PlatDirNameInPlace(exe);
    base::Str path = base::fmt("%s/%s", exe, file);
    if (FileIsImage(path, image)) {
      void* handle = dlopen(path.s, RTLD_NOW | RTLD_GLOBAL);
      if (!handle) *error = base::StrDup(base::fmt("cannot load `%s`: %s", path, LoaderReason()));
      return handle;
    }
  }
  if (image.bytes && image.len > 0) return OpenFromImage(file, image, error);
  *error = base::StrDup(base::fmt("cannot load `%s`: it is not beside the program", file));
  return nullptr;
}

}  // namespace

void* PlatOpenModule(const char* file, PlatModuleImage image, const char* entry, base::Str* error) {
  base::StrFree(*error);
  *error = base::Str();
  std::lock_guard<std::mutex> hold(gOpenedLock);
  void* handle = nullptr;
  for (int i = 0; i < gOpenedCount && !handle; i++)
    if (std::strcmp(gOpened[i].file, file) == 0) handle = gOpened[i].handle;
  if (!handle) {
    handle = OpenModule(file, image, error);
    if (!handle) return nullptr;
    if (gOpenedCount < kMaxModules) gOpened[gOpenedCount++] = OpenedModule{base::StrDup(base::Str(file)).s, handle};
  }
  dlerror();
  void* address = dlsym(handle, entry);
  if (!address) *error = base::StrDup(base::fmt("`%s` has no entry `%s`", file, entry));
  return address;
}

}  // namespace vorn
