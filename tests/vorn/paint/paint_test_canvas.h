#pragma once
// An off-screen paint context for pixel probes: paint through the backend, then read premultiplied
// BGRA pixels of the captured bitmap.

#include <gtest/gtest.h>

#include <vector>

#include "paint_colors.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_target.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

// One set of paint resources (the font cache) for the whole test program.
inline PaintApp* TestPaintApp() {
  static PaintApp* app = PaintAppNew();
  return app;
}

struct Bgra {
  u8 b = 0, g = 0, r = 0, a = 0;
  friend bool operator==(Bgra x, Bgra y) { return x.b == y.b && x.g == y.g && x.r == y.r && x.a == y.a; }
};

// The colours of paint_colors.h as premultiplied pixels, and an untouched pixel.
inline const Bgra kRedPx{0, 0, 255, 255};
inline const Bgra kBluePx{255, 0, 0, 255};
inline const Bgra kWhitePx{255, 255, 255, 255};
inline const Bgra kNone{0, 0, 0, 0};

inline std::ostream& operator<<(std::ostream& os, Bgra p) {
  return os << "bgra(" << int(p.b) << "," << int(p.g) << "," << int(p.r) << "," << int(p.a) << ")";
}

template <int kWidth, int kHeight>
class PaintCanvasTestOf : public ::testing::Test {
 protected:
  static constexpr int W = kWidth, H = kHeight;
  void SetUp() override {
    ctx.paintApp = TestPaintApp();
    ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, W, H));
  }
  void TearDown() override {
    PaintTargetFree(&ctx);
    TextMeasClear(&ctx);  // the layouts of any text measured
  }
  // Ends the capture at the first call (paint everything before probing) and returns the pixel at (x, y).
  Bgra At(int x, int y) {
    if (pixels.empty()) {
      pixels.resize(W * H * 4);
      EXPECT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
    }
    const u8* p = &pixels[(y * W + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  PaintCtx ctx;
  std::vector<u8> pixels;
};

using PaintCanvasTest = PaintCanvasTestOf<40, 30>;

}  // namespace vorn
