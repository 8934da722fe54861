// A frame of a pathologically deep element tree: a chain of 30,000 nested elements goes through
// the ids, layout, focus and paint passes of one headless frame without exhausting the stack.
// Everything kMaxTreeDepth levels below the root is laid out and painted as hidden, and the
// log says so once, not once per frame.

#include <cairo.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr int kChain = 30000;
constexpr float kW = 600, kH = 400;

// Every level is clickable, focusable, in a named group and indented by one point, so each pass
// meets every level it walks.
struct DeepChain {
  El* levels[kChain] = {};
  static El* Render(DeepChain* v, Ctx* ctx) {
    El* parent = nullptr;
    for (int i = 0; i < kChain; i++) {
      El* el = Div(ctx->arena)->PathId(base::Str("level"))->PadL(1)->MinH(1)->Group(base::Str("g"));
      el->Bg(BackgroundSolidOf(Rgba{200, 30, 30, 255}));
      if (parent) parent->Child(el);
      v->levels[i] = parent = el;
    }
    v->levels[0]->PaintOffset(0, 1);  // painting shifts the whole subtree down by a point
    return v->levels[0];
  }
};

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST(FrameDeepTree, ThirtyThousandLevelsAreCutAtTheBoundAndLoggedOnce) {
  App* app = TestAppNew();
  Entity<DeepChain> view = EntityNew<DeepChain>(app);
  testing::internal::CaptureStderr();
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  ASSERT_NE(w, nullptr);
  DeepChain* v = EntityGet(app, view);
  const int last = kMaxTreeDepth - 1;  // the deepest level that shows

  // Laid out: each shown level one point to the right of its parent; the hidden ones are 0 x 0.
  EXPECT_FLOAT_EQ(v->levels[0]->bounds.w, kW);
  EXPECT_FLOAT_EQ(v->levels[last]->bounds.x, float(last));
  EXPECT_FLOAT_EQ(v->levels[last]->bounds.w, kW - float(last));
  EXPECT_FLOAT_EQ(v->levels[last]->bounds.h, 1);
  for (int i : {last + 1, kChain / 2, kChain - 1}) {
    const Bounds& b = v->levels[i]->bounds;
    EXPECT_EQ(b.x + b.y + b.w + b.h, 0) << i;
  }
  // Ids: derived down to the bound only.
  EXPECT_NE(v->levels[last]->clickId, 0);
  EXPECT_EQ(v->levels[last + 1]->clickId, 0);
  // Focus list and hit records: one entry per shown level.
  EXPECT_EQ(w->focusList.len, kMaxTreeDepth);
  EXPECT_EQ(w->paint.hits.len, kMaxTreeDepth);

  // A second frame of the same tree is cut the same way and adds no log line.
  AppInvalidate(w);
  TestDraw(w);
  EXPECT_EQ(w->focusList.len, kMaxTreeDepth);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(CountOf(log, "deeper than"), 1) << log;
  TestAppFree(app);
}

// What a painted frame of the chain shows at one pixel of the deepest shown level, and how many
// hit records it left.
struct PaintedChain {
  u8 red = 0, green = 0;
  int hits = -1;
};

void PaintDeepChain(PaintedChain* out) {
  App* app = TestAppNew();
  Entity<DeepChain> view = EntityNew<DeepChain>(app);
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  if (w) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kW), int(kH));
    cairo_t* cr = cairo_create(surface);
    WindowDrawFrame(w, cr, int(kW), int(kH), kW, kH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Row 1 (the paint offset moved everything down a point), inside the deepest shown level.
    const u8* px = cairo_image_surface_get_data(surface) + stride + 300 * 4;
    out->red = px[2];
    out->green = px[1];
    out->hits = w->paint.hits.len;
    cairo_surface_destroy(surface);
  }
  TestAppFree(app);
}

TEST(FrameDeepTree, DeepChainPaintsIntoAnImage) {
  PaintedChain painted;
  PaintDeepChain(&painted);
  EXPECT_EQ(painted.red, 200);
  EXPECT_EQ(painted.green, 30);
  EXPECT_EQ(painted.hits, kMaxTreeDepth);
}

// The whole frame fits in a thread's default stack of 8 MB with room to spare, even with the
// sanitizers' larger frames: the application is made and drawn on a thread with exactly that
// stack (the main thread's limit depends on how the tests are started).
TEST(FrameDeepTree, FrameFitsInAnEightMegabyteStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, size_t(8) << 20), 0);
  PaintedChain painted;
  pthread_t thread;
  auto run = [](void* p) -> void* {
    PaintDeepChain(static_cast<PaintedChain*>(p));
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &painted), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(painted.red, 200);
  EXPECT_EQ(painted.hits, kMaxTreeDepth);
}

}  // namespace
}  // namespace vorn
