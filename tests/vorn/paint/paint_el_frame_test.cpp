// A whole window frame through the frame driver into a Cairo image surface: the target is
// cleared to the window background, the tree is painted (recorded into the scene and replayed),
// deferred content lands on top, and the hit records of the painted frame are what pointer input
// reads. The frame is written as a PNG artefact among the test artefacts.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <string>

#include "paint_artifacts.h"
#include "paint_colors.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr int W = 80, H = 50;

// Placed by style (for the layout pass) and by bounds (for a tree that is not laid out).
El* Placed(El* parent, base::Arena* arena, Bounds b, Rgba c) {
  El* el = Div(arena)->Absolute()->Left(b.x)->Top(b.y)->W(b.w)->H(b.h)->Bg(BackgroundSolidOf(c));
  el->bounds = b;
  parent->Child(el);
  return el;
}

struct CardView {
  static El* Render(CardView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->bounds = Bounds{0, 0, W, H};
    Placed(root, ctx->arena, Bounds{10, 10, 30, 20}, kRed)->Click(5);
    Placed(root, ctx->arena, Bounds{30, 20, 20, 10}, kBlue)->Click(6)->Deferred();
    return root;
  }
};

TEST(PaintWindowFrame, FrameClearsPaintsDeferredOnTopAndRecordsHits) {
  App* app = TestAppNew();
  Entity<CardView> view = EntityNew<CardView>(app);
  Window* w = TestWindowOpen(app, view.id, W, H, 1);
  ASSERT_NE(w, nullptr);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surface);
  WindowDrawFrame(w, cr, W, H, W, H);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const u8* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  auto at = [&](int x, int y) { return data + y * stride + x * 4; };
  const Rgba bg = RuntimeStyleNow(app)->background;
  EXPECT_EQ(at(2, 2)[2], bg.r);
  EXPECT_EQ(at(2, 2)[3], 255);
  EXPECT_EQ(at(20, 15)[2], 255);  // the card
  EXPECT_EQ(at(35, 25)[0], 255);  // the deferred popup over the card
  EXPECT_EQ(at(35, 25)[2], 0);
  ASSERT_EQ(w->paint.hits.len, 2);
  EXPECT_EQ(w->paint.hits[0].id, 5);
  EXPECT_EQ(w->paint.hits[1].id, 6);
  EXPECT_FLOAT_EQ(w->paint.hits[1].bounds.x, 30);
  EXPECT_EQ(cairo_surface_write_to_png(surface, ArtefactPath("PaintWindowFrame.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
