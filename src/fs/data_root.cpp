// The application-data root of the file-system layer: one heap copy under a mutex. Readers get
// a temp-arena copy, so a root set again while a worker builds a path never frees bytes in use.
#include "fs/data_root.h"

#include <mutex>

#include "base/str_util.h"

namespace {

std::mutex gRootMutex;
base::Str gRoot;

}  // namespace

void FsSetDataRoot(base::Str root) {
  base::Str copy = root.s && root.len > 0 ? str::Dup(root) : base::Str();
  std::lock_guard<std::mutex> lock(gRootMutex);
  str::Free(gRoot);
  gRoot = copy;
}

base::Str FsDataRootTemp() {
  std::lock_guard<std::mutex> lock(gRootMutex);
  return gRoot.s ? str::DupTemp(gRoot) : base::Str();
}
