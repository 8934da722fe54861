#pragma once
// The decoded image cache (process-wide) and the image store an application owns. Both are
// empty until image decoding exists; the application creates, clears and frees its store (the
// calls the runtime makes are declared in runtime_services.h).

#include "vorn/image/runtime_services.h"

namespace vorn {

struct ImageStore {
  int count = 0;  // images held
};

// Empties the store.
void ImageStoreClear(ImageStore* store);

}  // namespace vorn
