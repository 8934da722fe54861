#pragma once
// What the runtime may call of the image layer: an application creates its image store at start
// and, when it is released, empties the process-wide decoded image cache and frees the store.

namespace vorn {

struct ImageStore;

ImageStore* ImageStoreNew();
// Empties and frees the store (null allowed).
void ImageStoreFree(ImageStore* store);
// Empties the decoded image cache; the first step of releasing an application.
void ImageCacheClear();

}  // namespace vorn
