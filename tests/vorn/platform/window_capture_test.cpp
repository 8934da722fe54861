// Window capture on the headless backend: the replies for every error, a window's picture at
// its scale, all windows composed over their union with the later one on top, and the file
// replaced whole (through a temporary file) or left alone.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/window_capture.h"
#include "vorn/runtime/plat.h"

namespace vorn {
namespace {

struct Solid {
  u32 rgb = 0;
  static El* Render(Solid* s, Ctx* ctx) { return Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(s->rgb))); }
};

struct CapturedPixel {
  int r, g, b;
  bool operator==(const CapturedPixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The size of a PNG file and the colour of one of its pixels; width -1 when it does not load.
struct CapturedPng {
  int width = -1, height = -1;
  cairo_surface_t* surface = nullptr;
  explicit CapturedPng(const std::string& path) {
    surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
  }
  ~CapturedPng() { cairo_surface_destroy(surface); }
  CapturedPixel At(int x, int y) const {
    const u8* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    return CapturedPixel{p[2], p[1], p[0]};
  }
};

class WindowCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    TimeNowPin(1000.0);
    app = AppMake(false);
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    AppRelease(app);
    TimeNowUnpin();
    HeadlessReset();
  }
  Window* OpenSolid(u32 rgb, ScreenBounds frame) {
    Entity<Solid> e = EntityNew<Solid>(app);
    EntityGet(app, e)->rgb = rgb;
    WinOpts opts;
    opts.frameless = true;
    opts.initialFrame = frame;
    Window* w = WindowOpenView(app, base::Str("capture"), frame.w, frame.h, e.id, opts);
    if (w) Plat()->windowSetFrame(w, frame);
    if (w) Plat()->windowOrderFront(w, false);
    return w;
  }
  std::string Capture(Window* w, const std::string& path, bool all) {
    return Std(WindowCapturePngTemp(w, S(path), all));
  }
  App* app = nullptr;
  TestDir dir;
};

TEST_F(WindowCapture, AWindowIsWrittenAtOnceAtItsScale) {
  Window* w = OpenSolid(0x2060c0, ScreenBounds{40, 30, 120, 80});
  ASSERT_NE(w, nullptr);
  HeadlessNativeOf(w)->scale = 2;
  std::string path = dir / "shot.png";
  EXPECT_EQ(Capture(w, path, false), "OK w=240 h=160 scale=2 windows=1 webviews=0 pending=0");
  CapturedPng png(path);
  EXPECT_EQ(png.width, 240);
  EXPECT_EQ(png.height, 160);
  if (png.width > 0) {
    EXPECT_EQ(png.At(120, 80), (CapturedPixel{0x20, 0x60, 0xc0}));
  }
  // Nothing but the file is left in the folder: the temporary name was renamed over it.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

TEST_F(WindowCapture, AllWindowsComposeOverTheirUnionTheLaterOnTop) {
  Window* parent = OpenSolid(0xff0000, ScreenBounds{100, 100, 200, 150});
  Window* child = OpenSolid(0x00ff00, ScreenBounds{250, 200, 100, 100});  // sticks out right and below
  Window* hidden = OpenSolid(0x0000ff, ScreenBounds{0, 0, 50, 50});
  ASSERT_TRUE(parent && child && hidden);
  HeadlessMiniaturize(hidden, true);  // a minimised window is not on screen
  std::string path = dir / "all.png";
  EXPECT_EQ(Capture(parent, path, true), "OK w=250 h=200 scale=1 windows=2 webviews=0 pending=0");
  CapturedPng png(path);
  ASSERT_EQ(png.width, 250);
  ASSERT_EQ(png.height, 200);
  EXPECT_EQ(png.At(10, 10), (CapturedPixel{255, 0, 0}));    // the parent alone
  EXPECT_EQ(png.At(170, 120), (CapturedPixel{0, 255, 0}));  // both: the child above
  EXPECT_EQ(png.At(240, 190), (CapturedPixel{0, 255, 0}));  // the child alone, outside the parent
  EXPECT_EQ(png.At(10, 190).r, 0);                          // neither: nothing drawn
  // The child alone, captured from the child without the others.
  EXPECT_EQ(Capture(child, path, false), "OK w=100 h=100 scale=1 windows=1 webviews=0 pending=0");
}

TEST_F(WindowCapture, ErrorsWriteNothingAndKeepWhatWasThere) {
  Window* w = OpenSolid(0x808080, ScreenBounds{0, 0, 64, 48});
  ASSERT_NE(w, nullptr);
  std::string kept = dir / "kept.png";
  std::ofstream(kept) << "old";
  EXPECT_EQ(Capture(w, "", false), "ERR no-path");
  EXPECT_EQ(Capture(w, dir.path, false), "ERR path");  // a folder
  EXPECT_EQ(Capture(w, kept + "/", false), "ERR path");
  EXPECT_EQ(Capture(w, std::string("a\0b", 3), false), "ERR path");
  EXPECT_EQ(Capture(w, dir / "missing/shot.png", false), "ERR write");
  EXPECT_EQ(Capture(nullptr, kept, false), "ERR no-window");
  EXPECT_EQ(ReadAll(kept), "old");

  HeadlessNativeOf(w)->frame.w = 0;  // nothing to picture
  EXPECT_EQ(Capture(w, kept, false), "ERR empty");
  EXPECT_EQ(ReadAll(kept), "old");
  HeadlessNativeOf(w)->frame.w = 64;
  EXPECT_EQ(Capture(w, kept, false), "OK w=64 h=48 scale=1 windows=1 webviews=0 pending=0");
  EXPECT_EQ(CapturedPng(kept).width, 64);

  AppClose(w);
  EXPECT_EQ(Capture(w, kept, false), "ERR no-window");
}

}  // namespace
}  // namespace vorn
