#pragma once
// What the runtime may call of the image layer: an application creates its image store at start
// and, when it is released, empties the process-wide decoded image cache and frees the store.
// Making an application registers the default asset folders when nothing else was registered.
// Frames ask for more frames while raster decodes run.

#include "vorn/base/str.h"

namespace vorn {

struct ImageStore;

ImageStore* ImageStoreNew();
// Empties and frees the store (null allowed).
void ImageStoreFree(ImageStore* store);
// Empties the decoded image cache; the first step of releasing an application.
void ImageCacheClear();
// Counts one drawn frame: images looked up are stamped with the count, and those unused for a
// while may be released once a store holds much (image_cache.h).
void ImageFrameAdvance();
// Raster decodes running on the worker pool: while any runs, each frame asks for another, as
// nothing else draws the picture once it is decoded.
int ImageDecodesRunning();

// Registered asset roots plus asset sources.
int AssetsRootCount();
// Registers the asset folders found upward from the working folder and the executable's folder
// (assets/NAME, examples/NAME/assets and the component examples' assets for a non-empty name).
void AssetsAddDefaultRoots(base::Str appName);

}  // namespace vorn
