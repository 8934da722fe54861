// Images for tests: an image source that hands a ready image straight to the image pipeline.

#include "vorn/elements/el_records.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {

ImageSource TestSizedImageSource(base::Str name, RenderImage* image) {
  ImageSource source = ImageSource::FromRender(image);
  source.src = base::Str();  // the name plays no part: the image is already made
  return source;
}

}  // namespace vorn
