// Images for tests: plain images of a given size (one opaque red, so a test sees where they
// were drawn) and an image source that hands a ready image straight to the image pipeline.

#include <cstdlib>
#include <cstring>

#include "vorn/elements/el_records.h"
#include "vorn/image/render_image.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {

namespace {

constexpr int kMaxTestImagePixels = 536870911;
constexpr u8 kTestImageBgra[4] = {0x28, 0x28, 0xBE, 0xFF};

}  // namespace

RenderImage* TestMakeSizedImage(PaintApp* app, int width, int height) {
  if (width <= 0 || height <= 0 || kMaxTestImagePixels / width < height) return nullptr;
  size_t pixels = size_t(width) * size_t(height);
  u8* bgra = static_cast<u8*>(std::malloc(pixels * 4));
  if (!bgra) return nullptr;
  for (size_t i = 0; i < pixels; i++) std::memcpy(bgra + i * 4, kTestImageBgra, 4);
  RenderImage* image = RenderImageFromBgra(app, bgra, width, height);
  std::free(bgra);
  return image;
}

ImageSource TestSizedImageSource(base::Str name, RenderImage* image) {
  ImageSource source = ImageSource::FromRender(image);
  source.src = base::Str();  // the name plays no part: the image is already made
  return source;
}

}  // namespace vorn
