#pragma once
// The decoded image cache (process-wide) and the image store an application owns. Both are
// empty until image decoding exists; the application creates, clears and frees its store.

namespace vorn {

struct ImageStore {
  int count = 0;  // images held
};

ImageStore* ImageStoreNew();
// Empties the store.
void ImageStoreClear(ImageStore* store);
// Empties and frees the store (null allowed).
void ImageStoreFree(ImageStore* store);
// Empties the decoded image cache; the first step of releasing an application.
void ImageCacheClear();

}  // namespace vorn
