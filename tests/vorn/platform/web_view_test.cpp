// The kit's web view element over the headless web view body: geometry pushed only on change,
// hiding when scrolled away or omitted, masks cut by later kit layers, the backdrop snapshot
// (66 ms refresh, one in flight, no second decode of the same PNG), presses that give the
// keyboard back, explicit placement and the region and device-pixel geometry algorithms.

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build_view.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/wry_headless.h"
#include "vorn/platform/web_view.h"
#include "vorn/runtime/frame_driver.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// A one-colour PNG of the size, made in memory.
std::vector<u8> Png(int w, int h, double r, double g, double b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  // Releases the drawing context before the surface is written; the surface has its own reference
  // and lives on until it is destroyed below.
  cairo_destroy(cr);
  std::vector<u8> out;
  // Cairo hands over the PNG in several pieces, so the callback appends to the vector passed as
  // its closure instead of replacing it.
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int len) {
        auto* v = static_cast<std::vector<u8>*>(closure);
        v->insert(v->end(), data, data + len);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

class WebViewElementTest : public ::testing::Test {
 protected:
  // The view needs a window with a native handle, which WindowOpenView supplies; without one its
  // raw view would be null. The default page is only set as the builder here and appears with the
  // first frame a test runs.
  void SetUp() override {
    app = TestAppNew();
    scene = EntityNew<BuildView>(app);
    w = WindowOpenView(app, base::Str("web"), 400, 300, scene.id, WinOpts{});
    ASSERT_NE(w, nullptr);
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    view = WebViewNew(&ctx, nullptr);
    ASSERT_NE(WebViewRaw(State()), nullptr);
    Build([this](Ctx* c) { return Page(c, Bounds{0, 0, 200, 100}); });
  }
  // The view goes before the application that holds it. A test that drops the view itself must
  // clear this field, or it would be dropped twice.
  void TearDown() override {
    if (view.Valid()) EntityDrop(app, view.id);
    TestAppFree(app);
  }
  // Looked up again on each call, so it must not be used once the entity is dropped.
  WebView* State() { return EntityGet(app, view); }
  HeadlessWebView* Native() { return HeadlessWebViewOf(WebViewRaw(State())); }
  // Replaces the builder and marks the window dirty. Nothing is laid out until Frame runs, which
  // lets a test read counters in between.
  void Build(std::function<El*(Ctx*)> f) {
    EntityGet(app, scene)->build = std::move(f);
    AppInvalidate(w);
  }
  // Invalidates even when nothing has changed, so that a frame really is built and the tests can
  // show that it costs no native calls.
  void Frame() {
    AppInvalidate(w);
    TestRunUntilParked(app);
  }
  // The page placed at rect inside a root of the window's size.
  El* Page(Ctx* c, Bounds b, El** rootOut = nullptr) {
    El* root = Div(c->arena)->W(400)->H(300);
    El* holder = Div(c->arena)->Absolute()->Left(b.x)->Top(b.y)->W(b.w)->H(b.h);
    holder->Child(WebViewEl(view, c));
    root->Child(holder);
    // Hands out the root so that a caller can add siblings after the page, which lie above it.
    if (rootOut) *rootOut = root;
    return root;
  }
  // The popover has a solid background and is deferred, so it is painted after the page and counts
  // as an occluder of it.
  El* PageWithPopover(Ctx* c, Bounds page, Bounds popover) {
    El* root = nullptr;
    Page(c, page, &root);
    root->Child(Div(c->arena)
                    ->Absolute()
                    ->Left(popover.x)
                    ->Top(popover.y)
                    ->W(popover.w)
                    ->H(popover.h)
                    ->Bg(BackgroundSolidOf(Rgba{20, 200, 20, 255}))
                    ->Deferred());
    return root;
  }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> scene;
  Entity<WebView> view;
};

// The counters are read after the first frame, which has to place the view. Three more frames at
// the same rectangle must add nothing, and a move of 10 points adds exactly one push.
TEST_F(WebViewElementTest, AStillPageCostsNoGeometryPushes) {
  Frame();
  HeadlessWebView* h = Native();
  EXPECT_TRUE(h->visible);
  EXPECT_EQ(h->bounds.w, 200);
  EXPECT_EQ(h->clip.h, 100);
  int pushes = h->geometrySets;
  int masks = h->regionSets;
  for (int i = 0; i < 3; i++) Frame();
  EXPECT_EQ(h->geometrySets, pushes);
  EXPECT_EQ(h->regionSets, masks);
  Build([this](Ctx* c) { return Page(c, Bounds{10, 0, 200, 100}); });
  Frame();
  EXPECT_EQ(h->geometrySets, pushes + 1);
  EXPECT_EQ(h->bounds.x, 10);
}

TEST_F(WebViewElementTest, ScrolledAwayItHidesButKeepsItsPlace) {
  Frame();
  HeadlessWebView* h = Native();
  // Inside a clipping parent that shows none of it.
  Build([this](Ctx* c) {
    El* root = Div(c->arena)->W(400)->H(300);
    // The parent shows y 0 to 50 while the page starts at 120, so no part of it is visible.
    El* clipper = Div(c->arena)->Absolute()->Left(0)->Top(0)->W(400)->H(50)->ClipY();
    El* holder = Div(c->arena)->Absolute()->Left(0)->Top(120)->W(200)->H(100);
    holder->Child(WebViewEl(view, c));
    clipper->Child(holder);
    root->Child(clipper);
    return root;
  });
  Frame();
  EXPECT_FALSE(h->visible);
  EXPECT_EQ(h->bounds.y, 120);  // the frame stays at the element
  EXPECT_EQ(h->clip.y, 120);    // with its bounds as the clip
  EXPECT_EQ(h->clip.h, 100);
  // The same rectangle the hidden view already has. Only its visibility changes, so the count of
  // geometry pushes stays put.
  Build([this](Ctx* c) { return Page(c, Bounds{0, 120, 200, 100}); });
  int pushes = h->geometrySets;
  Frame();
  EXPECT_TRUE(h->visible);
  EXPECT_EQ(h->geometrySets, pushes);  // back in view without a new update
}

// The element is left out of the tree although its entity lives on. The frame has to notice the
// absence and hide the native view, which would otherwise stay on screen.
TEST_F(WebViewElementTest, AFrameWithoutTheElementHidesItAndTheNextShowsIt) {
  Frame();
  HeadlessWebView* h = Native();
  ASSERT_TRUE(h->visible);
  Build([](Ctx* c) { return Div(c->arena); });
  Frame();
  EXPECT_FALSE(h->visible);
  EXPECT_FALSE(State()->native_visible);
  Build([this](Ctx* c) { return Page(c, Bounds{0, 0, 200, 100}); });
  Frame();
  EXPECT_TRUE(h->visible);
}

TEST_F(WebViewElementTest, APopoverMasksThePageAndASnapshotIsPaintedUnderIt) {
  // The page spans x 0 to 200 and the popover 100 to 250. That leaves 0 to 100 for the native view
  // and puts the backdrop tile at 100.
  Build([this](Ctx* c) { return PageWithPopover(c, Bounds{0, 0, 200, 100}, Bounds{100, 0, 150, 100}); });
  Frame();
  HeadlessWebView* h = Native();
  ASSERT_TRUE(h->hasRegion);
  EXPECT_TRUE(h->regionApplied);
  ASSERT_EQ(h->region.len, 1);
  EXPECT_EQ(h->region[0].x, 0);
  EXPECT_EQ(h->region[0].w, 100);  // the uncovered left half
  WebView* s = State();
  ASSERT_NE(s->backdrop, nullptr);
  ASSERT_EQ(s->backdrop->tiles.len, 1);
  EXPECT_EQ(s->backdrop->tiles[0].x, 100);
  // The headless view never answers a snapshot by itself, so the request stays in flight until the
  // test completes it. The next frame must not ask again meanwhile.
  EXPECT_EQ(h->snapshotRequests, 1);
  Frame();
  EXPECT_EQ(h->snapshotRequests, 1);  // one in flight at a time

  std::vector<u8> red = Png(200, 100, 1, 0, 0);
  // Returns how many waiting requests it answered.
  EXPECT_EQ(HeadlessWebViewCompleteSnapshots(WebViewRaw(s), red.data(), (int)red.size()), 1);
  ASSERT_NE(s->backdrop->image, nullptr);
  EXPECT_EQ(s->backdrop_decodes, 1);
  // The clock is advanced by hand, so the refresh does not depend on real time.
  TestAdvanceClock(app, 66);  // the refresh timer runs out: a new snapshot is asked for
  EXPECT_EQ(h->snapshotRequests, 2);
  HeadlessWebViewCompleteSnapshots(WebViewRaw(s), red.data(), (int)red.size());
  EXPECT_EQ(s->backdrop_decodes, 1);  // the same bytes are not decoded again
  // The previous request has been answered, so the timer must run out once more before there is
  // one for the blue image to complete.
  TestAdvanceClock(app, 66);
  std::vector<u8> blue = Png(200, 100, 0, 0, 1);
  HeadlessWebViewCompleteSnapshots(WebViewRaw(s), blue.data(), (int)blue.size());
  // Different bytes, so this one is decoded.
  EXPECT_EQ(s->backdrop_decodes, 2);

  Build([this](Ctx* c) { return Page(c, Bounds{0, 0, 200, 100}); });
  Frame();
  EXPECT_FALSE(h->hasRegion);  // the full page again: the mask is removed
  EXPECT_EQ(State()->backdrop, nullptr);
}

TEST_F(WebViewElementTest, OccludersCoveringEverythingLeaveNothingToSeeOrClick) {
  // The popover covers 300 by 200, more than the whole page. The result is a mask with no
  // rectangles, which differs from having no mask: that would show the full page.
  Build([this](Ctx* c) { return PageWithPopover(c, Bounds{0, 0, 200, 100}, Bounds{0, 0, 300, 200}); });
  Frame();
  HeadlessWebView* h = Native();
  EXPECT_TRUE(h->hasRegion);
  EXPECT_EQ(h->region.len, 0);
  h->focused = true;
  PlatformInput down = InputMouseDown(MouseLeft, 50, 50, Modifiers{}, 1, false);
  // Sent through the window's own dispatch, so this also covers the path from the input event to
  // the view's handler.
  WindowDispatchInput(w, &down);
  EXPECT_FALSE(h->focused);  // the kit takes the keyboard back
}

TEST_F(WebViewElementTest, APressOnTheUncoveredPageKeepsItsFocus) {
  Build([this](Ctx* c) { return PageWithPopover(c, Bounds{0, 0, 200, 100}, Bounds{100, 0, 150, 100}); });
  Frame();
  HeadlessWebView* h = Native();
  struct Case {
    const char* name;
    f32 x, y;
    bool keeps;
  } cases[] = {{"uncovered part of the page", 50, 50, true},
               {"covered part", 150, 50, false},
               {"outside the page", 300, 250, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case because a press on a covered part or outside the page clears it.
    h->focused = true;
    PlatformInput press = InputMouseDown(MouseLeft, c.x, c.y, Modifiers{}, 1, false);
    // Calls the handler directly, which tests its decision alone. The point (150, 50) lies inside
    // the page but under the popover, so it counts as outside.
    WebView::OnWindowMouseDown(State(), nullptr, &press.r.mouse);
    EXPECT_EQ(h->focused, c.keeps);
  }
}

TEST_F(WebViewElementTest, DroppingTheEntityWhileASnapshotIsPendingIsSafe) {
  Build([this](Ctx* c) { return PageWithPopover(c, Bounds{0, 0, 200, 100}, Bounds{100, 0, 150, 100}); });
  Frame();
  // With this second reference the native view outlives the entity, so the pending snapshot can
  // still be completed.
  WebViewHandle keep = WebViewGetHandle(State());  // keeps the native view past the entity
  ASSERT_EQ(Native()->snapshots.len, 1);
  EntityDrop(app, view.id);
  // Cleared so that TearDown does not drop the entity a second time.
  view = Entity<WebView>{};
  std::vector<u8> red = Png(20, 10, 1, 0, 0);
  // The request still counts as answered although its entity is gone, and its callback must cope
  // with that.
  EXPECT_EQ(HeadlessWebViewCompleteSnapshots(keep.Raw(), red.data(), (int)red.size()), 1);
  // Dropping the entity hides the native view even while another handle keeps it alive.
  EXPECT_FALSE(HeadlessWebViewOf(keep.Raw())->visible);
}

TEST_F(WebViewElementTest, ExplicitPlacementRemovesTheMaskAndUsesPoints) {
  // A dpi of 192 is a scale of 2. The device-pixel rectangle 20, 10, 101 by 51 becomes 10, 5, 50.5
  // by 25.5 points; the page is rounded up to whole points but the clip keeps the fraction.
  w->paint.dpi = 192;
  ASSERT_TRUE(WebViewSetBounds(State(), wry::Rect{20, 10, 0, 101, 51, 0}));
  HeadlessWebView* h = Native();
  EXPECT_EQ(h->bounds.x, 10);
  EXPECT_EQ(h->bounds.y, 5);
  EXPECT_EQ(h->bounds.w, 51);  // 50.5 rounded up for the page
  EXPECT_EQ(h->clip.w, 50.5f);
  // The clip is the overlap of the two rectangles: 0 to 100 with 50 to 150 leaves 50 to 100.
  ASSERT_TRUE(WebViewSetGeometry(State(), Bounds{0, 0, 100, 100}, Bounds{50, 0, 100, 100}));
  EXPECT_EQ(h->clip.x, 50);
  EXPECT_EQ(h->clip.w, 50);
  EXPECT_TRUE(h->visible);
}

TEST_F(WebViewElementTest, VisibilityAndZoomReachTheNativeView) {
  Frame();
  HeadlessWebView* h = Native();
  h->focused = true;
  EXPECT_TRUE(WebViewSetVisible(State(), false));
  EXPECT_FALSE(h->visible);
  EXPECT_FALSE(h->focused);  // hiding gives the keyboard back first
  EXPECT_FALSE(WebViewVisible(State()));
  WebViewShow(State());
  EXPECT_TRUE(h->visible);
  EXPECT_TRUE(WebViewSetPageZoom(State(), 1.5));
  EXPECT_DOUBLE_EQ(h->zoom, 1.5);
  EXPECT_DOUBLE_EQ(WebViewPageZoom(State()), 1.5);
  EXPECT_TRUE(WebViewBack(State()));
  // A null view is accepted: setters report failure and the zoom reads as 1.
  EXPECT_FALSE(WebViewSetPageZoom(nullptr, 2));
  EXPECT_DOUBLE_EQ(WebViewPageZoom(nullptr), 1);
}

// Without a native window the entity is still created, with a focus handle, so callers can hold it
// like any other. Its raw view is null, and the operations below return false instead of crashing.
TEST(WebViewNoContentView, TheEntityExistsButEveryOperationFails) {
  App* app = TestAppNew();
  Entity<BuildView> scene = EntityNew<BuildView>(app);
  Window* w = TestWindowOpen(app, scene.id, 200, 100, 1);  // no platform window
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  Entity<WebView> e = WebViewNew(&ctx, nullptr);
  ASSERT_TRUE(e.Valid());
  WebView* s = EntityGet(app, e);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WebViewRaw(s), nullptr);
  EXPECT_NE(WebViewFocusHandle(s), 0);
  EXPECT_FALSE(WebViewLoadUrl(s, base::Str("http://127.0.0.1/")));
  EXPECT_FALSE(WebViewSetVisible(s, true));
  EXPECT_FALSE(WebViewSetBounds(s, wry::Rect{}));
  EXPECT_FALSE(WebViewBack(s));
  EXPECT_EQ(PlatWindowHandle(w), nullptr);
  TestAppFree(app);
}

// Pieces are relative to the corner of the bounds: with bounds at x 10, an occluder from 60 leaves
// a width of 50. A hole gives the strips above and below at full width, then the left and right
// pieces at the height of the hole.
TEST(WebViewRegion, OccludersCutThePiecesInOrder) {
  struct Case {
    const char* name;
    Bounds bounds;
    std::vector<Bounds> occluders;
    std::vector<Bounds> want;
  } cases[] = {
      {"no occluder", {10, 10, 100, 50}, {}, {{0, 0, 100, 50}}},
      {"right half", {10, 10, 100, 50}, {{60, 0, 100, 100}}, {{0, 0, 50, 50}}},
      {"a hole in the middle",
       {0, 0, 100, 100},
       {{40, 40, 20, 20}},
       {{0, 0, 100, 40}, {0, 60, 100, 40}, {0, 40, 40, 20}, {60, 40, 40, 20}}},
      {"everything", {0, 0, 100, 100}, {{-5, -5, 200, 200}}, {}},
      {"touching edges only", {0, 0, 100, 100}, {{100, 0, 10, 10}}, {{0, 0, 100, 100}}},
      {"empty bounds", {0, 0, 0, 100}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::Vec<Bounds> out;
    WebViewVisibleRegion(c.bounds, c.occluders.data(), (int)c.occluders.size(), &out);
    // Stops here on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(out.len, (int)c.want.size());
    for (int i = 0; i < out.len; i++) {
      EXPECT_EQ(out[i].x, c.want[i].x) << i;
      EXPECT_EQ(out[i].y, c.want[i].y) << i;
      EXPECT_EQ(out[i].w, c.want[i].w) << i;
      EXPECT_EQ(out[i].h, c.want[i].h) << i;
    }
    out.Free();
  }
}

// Edges are left, top, right and bottom in device pixels, measured from the frame's own corner. At
// scale 2, x 10.2 becomes 20.4 and rounds to 20. A visible area larger than the page is cut to the
// frame, so it does not count as partial.
TEST(WebViewRegion, DevicePixelGeometry) {
  struct Case {
    const char* name;
    Bounds bounds, visible;
    double scale;
    wry::Rect frame;
    int edges[4];
    bool partial;
  } cases[] = {
      {"whole, scale 2", {10.2f, 0, 100, 50}, {10.2f, 0, 100, 50}, 2, {20, 0, 0, 200, 100, 0}, {0, 0, 200, 100}, false},
      {"left cut", {0, 0, 100, 50}, {25, 0, 75, 50}, 1, {0, 0, 0, 100, 50, 0}, {25, 0, 100, 50}, true},
      {"bottom cut", {0, 0, 100, 50}, {0, 0, 100, 20}, 1, {0, 0, 0, 100, 50, 0}, {0, 0, 100, 20}, true},
      {"visible beyond", {5, 5, 10, 10}, {0, 0, 50, 50}, 1, {5, 5, 0, 10, 10, 0}, {0, 0, 10, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wry::Rect frame;
    int edges[4];
    EXPECT_EQ(WebViewWindowGeometry(c.bounds, c.visible, c.scale, &frame, edges), c.partial);
    EXPECT_EQ(frame.x, c.frame.x);
    EXPECT_EQ(frame.y, c.frame.y);
    EXPECT_EQ(frame.width, c.frame.width);
    EXPECT_EQ(frame.height, c.frame.height);
    EXPECT_EQ(frame.position_logical, 0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(edges[i], c.edges[i]) << i;
  }
  // A width of 10.2 is rounded up to 11, so the page is not narrower than its element.
  EXPECT_EQ(WebViewDocumentFrame(Bounds{1.5f, 2, 10.2f, 3.7f}).w, 11);
}

TEST(WebViewHandleTest, TheLastReferenceFreesTheNativeView) {
  App* app = TestAppNew();
  HeadlessNative parent;
  wry::WebViewAttributes a;
  wry::WebView* native = wry::WebViewNew(&parent, &a, true);
  ASSERT_NE(native, nullptr);
  {
    // Adopt takes over the raw pointer, so the test must not free it. Copies share one count:
    // three handles give 3, and assigning an empty handle to one of them gives up its share.
    WebViewHandle one = WebViewHandle::Adopt(native);
    WebViewHandle two = one;
    WebViewHandle three;
    three = two;
    EXPECT_EQ(one.state->refs, 3);
    three = WebViewHandle();
    EXPECT_EQ(one.state->refs, 2);
  }  // freed here; ASan reports a leak otherwise
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
