// Scrollbars in whole window frames: a scrolled list painted through the frame driver into an
// image surface (written as a PNG artefact) shows its track and thumb where the thumb geometry
// puts them, a running fade asks for the next frame, and pointer presses go to a bar only while
// it shows: once it has faded out, the content under it gets the press.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cmath>
#include <string>

#include "paint_artifacts.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr int kWinW = 120, kWinH = 120;
constexpr int kRows = 20;  // 50 high each: 1000 of content in a list 100 high
constexpr int kListId = 9;

struct ListView {
  EntityId self;
  f32 offset = 0;
  u8 mode = ScrollbarAfterScrollOrHover;
  int scrolls = 0;
  int rowClicks = 0;

  static void OnScroll(void* data, Ctx* ctx, const void* event) {
    auto* v = static_cast<ListView*>(data);
    v->offset = static_cast<const ScrollEvent*>(event)->offsetY;
    v->scrolls++;
    Notify(ctx);
  }
  static void OnRowClick(void* data, Ctx*, const void*) { static_cast<ListView*>(data)->rowClicks++; }

  static El* Render(ListView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    El* list = Div(ctx->arena)->W(kWinW)->H(100)->ScrollY(v->offset)->ScrollId(kListId)->ScrollMode(v->mode);
    list->OnScroll(ListenerOf(v->self, &OnScroll));
    for (int i = 0; i < kRows; i++)
      list->Child(Div(ctx->arena)->H(50)->Shrink0()->Click(100 + i)->OnClick(ListenerOf(v->self, &OnRowClick)));
    root->Child(list);
    return root;
  }
};

// A colour painted with "over" onto an opaque one, per channel, as the canvas blends.
Rgba Over(Rgba dst, Rgba src) {
  auto mix = [&](u8 d, u8 s) { return u8(std::lround(s * (src.a / 255.0) + d * (1 - src.a / 255.0))); };
  return Rgba{mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), 255};
}

class ScrollbarFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<ListView>(app);
    View().self = view.id;
    w = TestWindowOpen(app, view.id, kWinW, kWinH, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override { TestAppFree(app); }
  ListView& View() { return *EntityGet(app, view); }
  void Frame() { WindowDrawFrameHeadless(w, kWinW, kWinH); }
  void Later(double seconds) { TestAdvanceClock(app, seconds * 1000); }
  void Click(f32 x, f32 y) {
    PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, WindowClickCount(w, x, y, MouseLeft), false);
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(MouseLeft, x, y, Modifiers{}, WindowCurrentClickCount(w));
    WindowDispatchInput(w, &up);
  }
  const ScrollRect* List() const {
    for (int i = 0; i < w->paint.scrollRects.len; i++)
      if (w->paint.scrollRects[i].id == kListId) return &w->paint.scrollRects[i];
    return nullptr;
  }

  App* app = nullptr;
  Entity<ListView> view;
  Window* w = nullptr;
};

TEST_F(ScrollbarFrameTest, ScrolledListShowsTrackAndThumbAtTheirRectangles) {
  Frame();
  View().offset = 450;
  w->animationFrameWanted = false;
  Frame();
  EXPECT_TRUE(w->animationFrameWanted);  // the bar fades in: the frame asks for another
  Later(0.4);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWinW, kWinH);
  cairo_t* cr = cairo_create(surface);
  WindowDrawFrame(w, cr, kWinW, kWinH, kWinW, kWinH);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  ASSERT_NE(List(), nullptr);
  EXPECT_TRUE(List()->barsShown);

  const u8* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  auto at = [&](int x, int y) {
    const u8* p = data + y * stride + x * 4;
    return Rgba{p[2], p[1], p[0], p[3]};
  };
  const RuntimeStyle* rs = RuntimeStyleNow(app);
  Rgba track = Over(rs->background, BackgroundOpacity(rs->shadeLight, 0.25f).color);
  Rgba thumb = Over(track, rs->shadeMedium.color);
  auto near = [](Rgba a, Rgba b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
  };
  // Track x 104..119 over the list's 100 rows; thumb 6 wide at x 110..115, rows 30..69 (48 long
  // less 4 at each end, 4 + 0.5 x 52 below the top); its corners are rounded, so probe inside.
  EXPECT_TRUE(near(at(2, 50), rs->background));
  EXPECT_TRUE(near(at(103, 50), rs->background));
  EXPECT_TRUE(near(at(104, 50), track));
  EXPECT_TRUE(near(at(119, 5), track));
  EXPECT_TRUE(near(at(105, 99), track));
  EXPECT_TRUE(near(at(110, 110), rs->background));  // below the list
  EXPECT_TRUE(near(at(112, 29), track));
  EXPECT_TRUE(near(at(112, 34), thumb));
  EXPECT_TRUE(near(at(112, 65), thumb));
  EXPECT_TRUE(near(at(112, 70), track));
  EXPECT_TRUE(near(at(110, 50), thumb));
  EXPECT_TRUE(near(at(115, 50), thumb));
  EXPECT_TRUE(near(at(109, 50), track));
  EXPECT_TRUE(near(at(116, 50), track));
  EXPECT_EQ(cairo_surface_write_to_png(surface, ArtefactPath("ScrolledList.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

TEST_F(ScrollbarFrameTest, APressOnAFadedOutBarReachesTheContent) {
  View().mode = ScrollbarAfterScroll;
  Frame();
  View().offset = 300;
  Frame();
  Later(0.4);
  Frame();
  ASSERT_TRUE(List()->barsShown);
  Click(112, 90);  // on the track below the thumb: pages down, no row hears it
  EXPECT_EQ(View().scrolls, 1);
  EXPECT_EQ(View().offset, 400);
  EXPECT_EQ(View().rowClicks, 0);

  Frame();
  Later(2.1);  // the hide delay is over: the bar fades out
  Frame();
  Later(0.6);
  Frame();
  ASSERT_FALSE(List()->barsShown);
  Click(112, 90);
  EXPECT_EQ(View().scrolls, 1);
  EXPECT_EQ(View().rowClicks, 1);
}

}  // namespace
}  // namespace vorn
