#pragma once
// A window-like frame for canvas and scene tests: a paint context over a Cairo image surface of
// the viewport times the device scale, painted between PaintTargetBegin and PaintTargetEnd (so
// the retained scene records and replays when it is on), with pixels read back afterwards.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "paint_test_canvas.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_args.h"

namespace vorn {

class SceneFrame {
 public:
  SceneFrame(int w, int h, f32 scale = 1) : w_(w), h_(h), scale_(scale) {
    ctx.paintApp = TestPaintApp();
    ctx.viewportW = f32(w);
    ctx.viewportH = f32(h);
    ctx.dpi = 96 * scale;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PxW(), PxH());
  }
  ~SceneFrame() {
    scene::Free(&ctx);
    PaintTargetFree(&ctx);
    TextMeasClear(&ctx);  // the layouts of any text measured
    cairo_surface_destroy(surface_);
  }
  SceneFrame(const SceneFrame&) = delete;
  SceneFrame& operator=(const SceneFrame&) = delete;

  // Marks the surface as one that keeps frames (as a window's kept frame does).
  void KeepFrames() { PaintSurfaceKeepsFrames(surface_); }
  // Draws straight onto the surface, past the paint target: a mark a replay would paint over.
  void Scribble(int x, int y, int w, int h) {
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
  }

  int PxW() const { return int(w_ * scale_); }
  int PxH() const { return int(h_ * scale_); }

  // Paints one frame through a paint target; the surface keeps what earlier frames left.
  void Paint(const std::function<void(PaintCtx*)>& painter) {
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, scale_, scale_);
    ASSERT_TRUE(PaintTargetBegin(&ctx, cr, PxW(), PxH()));
    painter(&ctx);
    EXPECT_TRUE(PaintTargetEnd(&ctx));
    cairo_destroy(cr);
  }

  // Premultiplied BGRA of device pixel (x, y).
  Bgra At(int x, int y) {
    cairo_surface_flush(surface_);
    const u8* p = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_) + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  std::vector<u8> Pixels() {
    cairo_surface_flush(surface_);
    std::vector<u8> out;
    const u8* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < PxH(); y++) out.insert(out.end(), data + y * stride, data + y * stride + PxW() * 4);
    return out;
  }

  PaintCtx ctx;

 private:
  int w_, h_;
  f32 scale_;
  cairo_surface_t* surface_;
};

// Switches the retained scene off for a scope (direct drawing), restoring the switch after.
struct SceneOffScope {
  unsigned char saved = gSceneOn;
  SceneOffScope() { gSceneOn = 1; }
  ~SceneOffScope() { gSceneOn = saved; }
};

// The largest difference of any byte, and how many bytes differ by more than the tolerance.
struct PixelDiff {
  int maxDiff = 0;
  int over = 0;
};

inline PixelDiff ComparePixels(const std::vector<u8>& a, const std::vector<u8>& b, int tolerance) {
  PixelDiff d;
  if (a.size() != b.size()) return PixelDiff{256, int(a.size() + b.size())};
  for (size_t i = 0; i < a.size(); i++) {
    int diff = std::abs(int(a[i]) - int(b[i]));
    d.maxDiff = std::max(d.maxDiff, diff);
    if (diff > tolerance) d.over++;
  }
  return d;
}

}  // namespace vorn
