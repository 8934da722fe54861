// Image elements in a headless window frame: a raster source shows its decoded pixels once the
// background decode has finished, a vector source draws its stream fitted into the bounds, and
// a source that failed shows its alt text.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "paint_artifacts.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/image/image_cache.h"
#include "vorn/image/image_source.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Runs main-thread tasks until the decode pool and the queue are empty (30 s at most: a decode on
// a loaded two-core machine under the sanitizers takes seconds).
void DrainDecodes() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((ExecPending() > 0 || ExecQueued() > 0) && std::chrono::steady_clock::now() < deadline) {
    ExecDrain();
    usleep(5000);
  }
}

// A 2 x 2 opaque blue PNG (a stored deflate block, CRCs included).
const u8 kBluePng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00,
    0x00, 0x00, 0x19, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x0E, 0x00, 0xF1, 0xFF, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x17, 0xF6, 0x03, 0xFD, 0xCF, 0x89,
    0xF7, 0x44, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

struct ImageView {
  static El* Render(ImageView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->Child(ImageEl(ctx->arena, ImageSource::FromImage(kBluePng, int(sizeof kBluePng)), base::Str())
                    ->Absolute()
                    ->Left(4)
                    ->Top(4)
                    ->W(20)
                    ->H(20));
    const char* svg = "data:image/svg+xml,<svg viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"5\"/></svg>";
    root->Child(ImageEl(ctx->arena, base::Str(svg), base::Str())
                    ->Fg(Rgba{255, 0, 0, 255})
                    ->Absolute()
                    ->Left(40)
                    ->Top(4)
                    ->W(20)
                    ->H(20));
    return root;
  }
};

struct Frame {
  cairo_surface_t* surface;
  explicit Frame(Window* w) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40);
    cairo_t* cr = cairo_create(surface);
    WindowDrawFrame(w, cr, 80, 40, 80, 40);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~Frame() { cairo_surface_destroy(surface); }
  const u8* At(int x, int y) const {
    return cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
  }
};

TEST(PaintImageElement, DecodedPixelsAndVectorDrawingsShowInTheFrame) {
  App* app = TestAppNew();
  ImageCacheClear();
  Entity<ImageView> view = EntityNew<ImageView>(app);
  Window* w = TestWindowOpen(app, view.id, 80, 40, 1);
  ASSERT_NE(w, nullptr);
  {
    Frame first(w);
    EXPECT_NE(first.At(14, 14)[2], 0);   // still decoding: the window background shows
    EXPECT_EQ(first.At(50, 6)[2], 255);  // the vector drawing needs no decode: its top half, red
    EXPECT_NE(first.At(50, 20)[0], 0);   // its lower half is empty
  }
  DrainDecodes();
  Frame second(w);
  EXPECT_EQ(second.At(14, 14)[0], 255);  // the decoded image, blue, scaled to the bounds
  EXPECT_EQ(second.At(14, 14)[2], 0);
  EXPECT_EQ(cairo_surface_write_to_png(second.surface, ArtefactPath("PaintImageElement.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  TestAppFree(app);
}

// Bytes that are no image: the element fails, and its alt text is drawn in the foreground.
const u8 kNotAnImage[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', '!', '!', '!', '!'};

struct BrokenImageView {
  bool alt = true;
  static El* Render(BrokenImageView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->Child(ImageEl(ctx->arena, ImageSource::FromImage(kNotAnImage, int(sizeof kNotAnImage)),
                        base::Str(v->alt ? "WWWW" : ""))
                    ->Fg(Rgba{255, 0, 0, 255})
                    ->Font(20)
                    ->Absolute()
                    ->Left(2)
                    ->Top(2)
                    ->W(76)
                    ->H(30));
    return root;
  }
};

// Pixels of the frame that are clearly red (the alt text's foreground).
int RedPixels(const Frame& f) {
  int n = 0;
  for (int y = 0; y < 40; y++) {
    for (int x = 0; x < 80; x++) n += f.At(x, y)[2] > 200 && f.At(x, y)[1] < 80 && f.At(x, y)[0] < 80;
  }
  return n;
}

TEST(PaintImageElement, AFailedImageShowsItsAltText) {
  for (bool alt : {true, false}) {
    SCOPED_TRACE(alt ? "with alt text" : "without");
    App* app = TestAppNew();
    ImageCacheClear();
    Entity<BrokenImageView> view = EntityNew<BrokenImageView>(app);
    EntityGet(app, view)->alt = alt;
    Window* w = TestWindowOpen(app, view.id, 80, 40, 1);
    ASSERT_NE(w, nullptr);
    { Frame first(w); }  // starts the decode
    DrainDecodes();
    ImageSource source = ImageSource::FromImage(kNotAnImage, int(sizeof kNotAnImage));
    EXPECT_EQ(ImageSourceState(app->paintApp, source, nullptr), ImageFailed);
    EXPECT_EQ(ImageForSource(app->paintApp, source), nullptr);
    int len = -1;
    EXPECT_EQ(ImageVectorForSource(app->paintApp, source, &len), nullptr);
    EXPECT_EQ(len, 0);
    Frame second(w);
    if (alt) {
      EXPECT_GT(RedPixels(second), 20);
    } else {
      EXPECT_EQ(RedPixels(second), 0);
    }
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn
