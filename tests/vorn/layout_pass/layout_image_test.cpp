// Image elements in whole headless frames: a custom loader's image lays out at its natural size,
// a loading image shows its loading element once the load has lasted 0.2 s (asking for frames
// only until then), and a loader that fails or answers "ready" without an image shows the
// fallback element.

#include <gtest/gtest.h>

#include "vorn/elements/element.h"
#include "vorn/image/render_image.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// What the custom loader answers; the image is made by the test.
struct Loader {
  ImageLoadState state = ImageLoading;
  RenderImage* image = nullptr;
  int calls = 0;
  static ImageLoadState Load(PaintApp*, void* ctx, RenderImage** out) {
    auto* l = static_cast<Loader*>(ctx);
    l->calls++;
    *out = l->image;
    return l->state;
  }
};

struct ImageView {
  Loader loader;
  float width = -1;  // the image's width style; -1 leaves it auto
  El* image = nullptr;
  El* loading = nullptr;
  El* fallback = nullptr;
  static El* Render(ImageView* v, Ctx* ctx) {
    v->image = ImageEl(ctx->arena, ImageSource::FromCustom(&Loader::Load, &v->loader), "alt");
    if (v->width >= 0) v->image->W(v->width);
    v->loading = Div(ctx->arena)->W(30)->H(20);
    v->fallback = Div(ctx->arena)->W(12)->H(12);
    v->image->WithLoading(v->loading)->WithFallback(v->fallback);
    return Div(ctx->arena)->FlexCol()->ItemsStart()->Child(v->image);
  }
};

class LayoutImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<ImageView>(app);
  }
  void TearDown() override {
    ImageView* v = EntityGet(app, view);
    if (v) RenderImageRelease(v->loader.image);
    TestAppFree(app);
  }
  ImageView* View() { return EntityGet(app, view); }
  Window* Open() { return TestWindowOpen(app, view.id, 200, 100, 1); }
  void Redraw(Window* w) {
    AppInvalidate(w);
    TestRunUntilParked(app);
  }
  App* app = nullptr;
  Entity<ImageView> view;
};

TEST_F(LayoutImageTest, CustomLoaderImageTakesItsNaturalSize) {
  struct Case {
    float width;
    float wantW, wantH;
  } cases[] = {
      {-1, 40, 30},  // auto: the image's pixel size
      {80, 80, 60},  // a given width: the height keeps the aspect
  };
  View()->loader.state = ImageReady;
  View()->loader.image = TestMakeSizedImage(AppPaintApp(app), 40, 30);
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    View()->width = c.width;
    Redraw(w);
    ImageView* v = View();
    EXPECT_FLOAT_EQ(v->image->bounds.w, c.wantW) << c.width;
    EXPECT_FLOAT_EQ(v->image->bounds.h, c.wantH) << c.width;
    EXPECT_EQ(v->image->ImageRec().shownPlaceholder, nullptr);
    EXPECT_GT(v->loader.calls, 0);
  }
}

TEST_F(LayoutImageTest, LoadingElementShowsAfterTheDelayThenTheImage) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  // Just started: no loading element yet, but a frame is asked for to show it in time.
  EXPECT_EQ(View()->image->ImageRec().shownPlaceholder, nullptr);
  EXPECT_EQ(View()->image->firstChild, nullptr);
  EXPECT_TRUE(w->animationFrameWanted);
  u64 framesBefore = w->frame;
  TestAdvanceClock(app, 250);
  ImageView* v = View();
  ASSERT_EQ(v->image->ImageRec().shownPlaceholder, v->loading);
  EXPECT_EQ(v->image->firstChild, v->loading);
  EXPECT_FLOAT_EQ(v->loading->bounds.w, 30);
  EXPECT_FLOAT_EQ(v->image->bounds.h, 20);  // the placeholder's height
  // Once the loading element shows, nothing is asked for: the clock runs on without frames.
  EXPECT_FALSE(w->animationFrameWanted);
  u64 framesShown = w->frame;
  EXPECT_GT(framesShown, framesBefore);
  TestAdvanceClock(app, 2000);
  EXPECT_EQ(w->frame, framesShown);

  // Ready: the image replaces the placeholder at its natural size.
  v->loader.image = TestMakeSizedImage(AppPaintApp(app), 40, 30);
  v->loader.state = ImageReady;
  Redraw(w);
  v = View();
  EXPECT_EQ(v->image->ImageRec().shownPlaceholder, nullptr);
  EXPECT_EQ(v->image->firstChild, nullptr);
  EXPECT_FLOAT_EQ(v->image->bounds.w, 40);
  EXPECT_FLOAT_EQ(v->image->bounds.h, 30);

  // Loading again starts a new 0.2 s wait: the clock was freed when the image was ready.
  v->loader.state = ImageLoading;
  Redraw(w);
  EXPECT_EQ(View()->image->ImageRec().shownPlaceholder, nullptr);
  TestAdvanceClock(app, 250);
  EXPECT_EQ(View()->image->ImageRec().shownPlaceholder, View()->loading);
}

TEST_F(LayoutImageTest, FailedOrEmptyReadyLoaderShowsTheFallback) {
  Window* w = Open();
  ASSERT_NE(w, nullptr);
  for (ImageLoadState state : {ImageFailed, ImageReady}) {
    View()->loader.state = state;  // "ready" with no image counts as failed
    Redraw(w);
    ImageView* v = View();
    EXPECT_EQ(v->image->ImageRec().imageState, ImageFailed) << int(state);
    EXPECT_EQ(v->image->ImageRec().shownPlaceholder, v->fallback) << int(state);
    EXPECT_FLOAT_EQ(v->fallback->bounds.w, 12) << int(state);
    EXPECT_FALSE(w->animationFrameWanted) << int(state);
  }
}

// A vector source lays out at its view box, a side that is not positive reading 24.
struct VectorView {
  const char* src = "";
  El* image = nullptr;
  static El* Render(VectorView* v, Ctx* ctx) {
    v->image = ImageEl(ctx->arena, base::Str(v->src), base::Str());
    return Div(ctx->arena)->FlexCol()->ItemsStart()->Child(v->image);
  }
};

TEST(LayoutVectorImage, ViewBoxGivesTheNaturalSize) {
  struct Case {
    const char* src;
    float wantW, wantH;
  } cases[] = {
      {"data:image/svg+xml,<svg viewBox='0 0 0 10'><path d='M0 0L1 1'/></svg>", 24, 10},
      {"data:image/svg+xml,<svg width='40' height='16'><path d='M0 0L1 1'/></svg>", 40, 16},
  };
  for (const Case& c : cases) {
    App* app = TestAppNew();
    Entity<VectorView> view = EntityNew<VectorView>(app);
    EntityGet(app, view)->src = c.src;
    Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
    ASSERT_NE(w, nullptr);
    El* image = EntityGet(app, view)->image;
    EXPECT_FLOAT_EQ(image->bounds.w, c.wantW) << c.src;
    EXPECT_FLOAT_EQ(image->bounds.h, c.wantH) << c.src;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn
