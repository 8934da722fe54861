// The code editor's scrollbar hook and placement settings: the gutter order built from a column
// list, the renderer's drop rules, the scrollbar area worked out from paddings, gutter side and
// placement, the context's accessors (the offset setter clamped and deaf to non-numbers), a
// renderer's element drawn over the right padding, and overview-ruler ticks painted in their lanes.

#include "vorn/editor_view/editor_scrollbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor_frame_fixture.h"
#include "vorn/editor_view/decoration_marks.h"
#include "vorn/elements/el_records.h"

namespace vorn {
namespace {

// Exercises the gutter and scrollbar settings in two ways. The first tests call setters on a bare
// InputState, passing an app and a window only where redraws are counted, and read the scrollbar's
// geometry from an EditorScrollbarContext made for a given frame. That context keeps reaching the
// state it was made from, so its offset setter moves the state's own scroll. The painted tests
// draw a real window and sample pixels, which takes a new draw and a fresh EditorPixels after a
// change.
TEST(InputSetGutterOrder, TakesKnownColumnsOnceThenTheMissingOnes) {
  // The list may repeat a column, name an unknown one, be short or be absent; the result must
  // still hold the four columns once each. {2, 2, 7, 0} keeps 2, skips the second 2 and the 7,
  // keeps 0, then appends the missing 1 and 3 in rising order.
  struct Case {
    std::vector<GutterColumn> given;
    bool null;
    u8 want[4];
  } cases[] = {
      {{GutterColumn(2), GutterColumn(2), GutterColumn(7), GutterColumn(0)}, false, {2, 0, 1, 3}},
      {{GutterColumn(3), GutterColumn(2), GutterColumn(1), GutterColumn(0), GutterColumn(1)}, false, {3, 2, 1, 0}},
      {{}, false, {0, 1, 2, 3}},
      {{GutterColumn(3)}, true, {0, 1, 2, 3}},
      {{GutterColumn(1), GutterColumn(3)}, false, {1, 3, 0, 2}},
  };
  for (const Case& c : cases) {
    InputState s;
    s.gutterOrder[0] = 3, s.gutterOrder[3] = 0;  // not the default, so every case writes
    InputSetGutterOrder(&s, c.null ? nullptr : c.given.data(), int(c.given.size()), nullptr, nullptr);
    for (int i = 0; i < 4; i++) EXPECT_EQ(s.gutterOrder[i], c.want[i]) << c.given.size() << " at " << i;
  }
}

// A setter asks for a redraw only when it changes the stored value, seen here in the window's
// invalidation count. Order, side and placement are each set twice, so six calls add three.
TEST(InputSetGutterOrder, TheSameOrderTwiceRedrawsOnce) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  InputState s;
  GutterColumn order[] = {GutterColumnMarks, GutterColumnFolds};
  u64 before = w->invalidations;
  InputSetGutterOrder(&s, order, 2, app, w);
  EXPECT_EQ(w->invalidations, before + 1);
  InputSetGutterOrder(&s, order, 2, app, w);
  EXPECT_EQ(w->invalidations, before + 1);
  InputSetGutterSide(&s, 1, app, w);
  InputSetGutterSide(&s, 1, app, w);
  InputSetScrollbarPlacement(&s, ScrollbarVerticalLeft, app, w);
  InputSetScrollbarPlacement(&s, ScrollbarVerticalLeft, app, w);
  EXPECT_EQ(w->invalidations, before + 3);
  EXPECT_EQ(s.gutterOnRight, 1);
  EXPECT_EQ(s.placement, ScrollbarVerticalLeft);
  TestAppFree(app);
}

int gDrops[4];
void CountDrop(void* user) { gDrops[*static_cast<int*>(user)]++; }
El* NoBar(void*, EditorScrollbarContext*, Ctx*) { return nullptr; }

TEST(SetScrollbarRenderer, DropsTheOldUserDataOnlyWhenItChanges) {
  int a = 0, b = 1;
  gDrops[0] = gDrops[1] = 0;
  {
    // The inner scope destroys the state while a and b are still alive, because the drop made at
    // that moment reads its index through the pointer.
    InputState s;
    SetScrollbarRenderer(&s, NoBar, &a, CountDrop);
    SetScrollbarRenderer(&s, NoBar, &a, CountDrop);  // the same user data: kept
    EXPECT_EQ(gDrops[0], 0);
    SetScrollbarRenderer(&s, NoBar, &b, CountDrop);
    EXPECT_EQ(gDrops[0], 1);
    // No render function: nothing kept, the old user data still dropped as it differs.
    SetScrollbarRenderer(&s, nullptr, &a, CountDrop);
    EXPECT_EQ(gDrops[1], 1);
    EXPECT_EQ(s.scrollbarRenderer.user_data, nullptr);
    EXPECT_EQ(s.scrollbarRenderer.drop, nullptr);
    // The call before kept nothing, so this one drops nothing. b gets its second drop when the
    // scope ends, while a stays at one, as the call with no render function never took it.
    SetScrollbarRenderer(&s, NoBar, &b, CountDrop);
  }
  EXPECT_EQ(gDrops[1], 2);  // the state drops its renderer's user data when it goes
  EXPECT_EQ(gDrops[0], 1);
}

// The area starts after whatever lies left of the text and runs to the frame's right edge: with
// the gutter on the left, x is 40 + 10 = 50 and the width 400 - 50 = 350. A gutter on the right
// takes nothing off, so only the padding of 10 moves x. A bar on the left makes the area start at
// 0 and cover all 400.
TEST(EditorScrollbarContext, AreaFromPaddingsGutterAndPlacement) {
  struct Case {
    const char* what;
    bool paddings;
    u8 gutterRight, placement;
    f32 x, width, viewportH, contentW;
  } cases[] = {
      {"left gutter, bar on the right", true, 0, 0, 50, 350, 290, 960},
      {"gutter on the right", true, 1, 0, 10, 390, 290, 1000},
      {"bar on the left covers the width", true, 0, ScrollbarVerticalLeft, 0, 400, 290, 1010},
      {"bar left and top", true, 1, ScrollbarVerticalLeft | ScrollbarHorizontalTop, 0, 400, 290, 1010},
      {"no paddings set", false, 0, 0, 40, 360, 300, 960},
  };
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputCodeEditor;
    if (c.paddings) InputSetEditorPaddings(&s, base::RectF{10, 10, 5, 5});
    s.gutterWidth = 40;
    s.gutterOnRight = c.gutterRight;
    s.placement = c.placement;
    s.contentW = 1000, s.contentH = 2000;
    EditorScrollbarContext k = EditorScrollbarContextFor(&s, 0, 0, 400, 300);
    EXPECT_EQ(k.x, c.x) << c.what;
    EXPECT_EQ(k.y, 0) << c.what;
    EXPECT_EQ(k.width, c.width) << c.what;
    EXPECT_EQ(k.height, 300) << c.what;
    EXPECT_EQ(k.viewport_width, c.width) << c.what;
    // Only the viewport loses the top and bottom paddings, 300 - 5 - 5 = 290; the area's own
    // height stays 300.
    EXPECT_EQ(k.viewport_height, c.viewportH) << c.what;
    // The content width is the state's 1000 plus one side padding of 10, less x: 1000 + 10 - 50 =
    // 960 in the first case, and 1010 where x is 0.
    EXPECT_EQ(k.content_width, c.contentW) << c.what;
    EXPECT_EQ(k.content_height, 2000) << c.what;
    EXPECT_EQ(k.axes, 2) << c.what;  // no soft wrap: a horizontal bar applies
    EXPECT_EQ(k.placement, c.placement) << c.what;
  }
}

// The context counts offsets with the opposite sign to the state: a scroll down by 120 reads as
// -120, and setting -500 stores 500.
TEST(EditorScrollbarContext, AccessorsAndAClampedOffsetSetter) {
  InputState s;
  s.mode = InputCodeEditor;
  s.contentH = 2000, s.viewportH = 290;
  s.contentW = 1000, s.viewportW = 350;
  s.scrollOffsetY = 120;
  InputSetEditorPaddings(&s, base::RectF{10, 10, 5, 5});
  EditorScrollbarContext k = EditorScrollbarContextFor(&s, 0, 0, 400, 300);
  EXPECT_EQ(k.Offset().x, 0);
  EXPECT_EQ(k.Offset().y, -120);
  EXPECT_EQ(k.ScrollYF64(), -120);
  EXPECT_EQ(k.ContentHeightF64(), 2010);  // the top and bottom paddings added
  EXPECT_EQ(k.ContentSize().h, 2010);
  EXPECT_EQ(k.ContentSize().w, k.content_width);
  k.SetOffset(base::PointF{-30, -500});
  EXPECT_EQ(s.offsetX, 30);
  EXPECT_EQ(s.scrollOffsetY, 500);
  // One bad coordinate refuses the whole point: in the first two rows the other value is a usable
  // -10, yet neither offset moves.
  struct Bad {
    f32 x, y;
  } bad[] = {{NAN, -10}, {-10, INFINITY}, {-INFINITY, NAN}};
  for (const Bad& b : bad) {
    k.SetOffset(base::PointF{b.x, b.y});
    EXPECT_EQ(s.offsetX, 30);
    EXPECT_EQ(s.scrollOffsetY, 500);
  }
  k.SetOffset(base::PointF{50, 10});  // past the start: 0, never negative
  EXPECT_EQ(s.offsetX, 0);
  EXPECT_EQ(s.scrollOffsetY, 0);
  k.SetOffset(base::PointF{-1e9f, -1e9f});  // past the end: the end
  EXPECT_EQ(s.scrollOffsetY, 2000 - 290);
  EditorScrollbarContext none;
  EXPECT_EQ(none.Offset().y, 0);
  EXPECT_EQ(none.ContentHeightF64(), 0);
  none.SetOffset(base::PointF{-1, -1});  // no state: nothing to do
}

// --- Painted ---

constexpr Rgba kBarRed{220, 20, 20, 255};

El* RedBar(void*, EditorScrollbarContext* k, Ctx* ctx) {
  // A track over the area's right 8 points.
  El* thumb = Div(ctx->arena)->W(8)->H(k->height)->Bg(BackgroundSolidOf(kBarRed));
  return Div(ctx->arena)->FlexRow()->JustifyEnd()->W(k->width)->H(k->height)->Child(thumb);
}

class EditorScrollbarFrame : public EditorFrame {};

TEST_F(EditorScrollbarFrame, TheRenderersElementIsDrawnOverTheRightPadding) {
  hostW = 400;
  Open(1, 300);
  std::string t;
  for (int i = 0; i < 60; i++) t += "line " + std::to_string(i) + "\n";
  Text(t);
  s.layoutMode.lineNumbers = true;
  InputSetEditorPaddings(&s, base::RectF{10, 10, 5, 5});
  SetScrollbarRenderer(&s, RedBar, nullptr, nullptr);
  Draw();
  Draw();
  EditorPixels px(w, 640, 300, 1);
  px.Png("scrollbar_hook.png");
  // The top and bottom paddings are 5 points each, so y 2 and 297 lie inside them and show that
  // the bar runs the full height and not just the viewport's.
  for (int y : {2, 150, 297}) {
    EXPECT_TRUE(EditorNear(px.Px(396, y), kBarRed)) << y;   // inside the right padding
    EXPECT_FALSE(EditorNear(px.Px(380, y), kBarRed)) << y;  // left of the track: the text's
  }
  EXPECT_FALSE(EditorNear(px.Px(404, 150), kBarRed));  // the editor ends at 400
  // Without a renderer nothing is appended.
  SetScrollbarRenderer(&s, nullptr, nullptr, nullptr);
  Draw();
  EditorPixels plain(w, 640, 300, 1);
  EXPECT_FALSE(EditorNear(plain.Px(396, 150), kBarRed));
}

struct RulerPaint {
  InputState* s;
  f32 width;
};

// Takes the ruler's place and height from the laid-out bounds but its width from the hook data.
// The line height falls back to 20 when the state has none, so 0 is never passed on.
void PaintRuler(PaintCtx* pc, El* el, void* data) {
  auto* r = static_cast<RulerPaint*>(data);
  InputPaintOverviewRuler(r->s, pc, el->bounds.x, el->bounds.y, r->width, el->bounds.h, r->s->contentH, 0,
                          r->s->lineHeight > 0 ? r->s->lineHeight : 20);
}

TEST(InputPaintOverviewRuler, TicksInTheirLanesAndNothingWithoutWidth) {
  constexpr Rgba kRed{220, 0, 0, 255}, kGreen{0, 180, 0, 255}, kBlue{0, 0, 220, 255};
  App* app = TestAppNew();
  InputState s;
  s.mode = InputCodeEditor;
  std::string t;
  for (int i = 0; i < 100; i++) t += "line\n";  // 5 bytes a line
  InputSetValue(&s, base::Str(t.c_str(), int(t.size())));
  s.lineHeight = 20;
  s.contentH = 100 * 20;
  OverviewRulerDecoration marks[] = {
      OverviewRulerDecoration::New(Selection{5 * 10, 5 * 10 + 2}).WithLane(OverviewRulerLane::Left).WithColor(kRed),
      OverviewRulerDecoration::New(Selection{5 * 50, 5 * 50 + 2}).WithLane(OverviewRulerLane::Center).WithColor(kGreen),
      OverviewRulerDecoration::New(Selection{5 * 80, 5 * 80 + 2}).WithLane(OverviewRulerLane::Right).WithColor(kBlue),
  };
  OverviewRulerDecorationCollection h = InputCreateOverviewRulerDecorationsCollection(&s, marks, 3);
  // The three lanes share 30 points, so the samples at x 5, 15 and 25 each land in a different
  // one.
  RulerPaint ruler{&s, 30};
  auto view = EntityNew<BuildView>(app);
  EntityGet(app, view)->build = [&](Ctx* c) {
    El* track = Div(c->arena)->W(30)->H(400)->PaintHook(PaintRuler, &ruler);
    return Div(c->arena)->W(100)->H(400)->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}))->Child(track);
  };
  Window* w = TestWindowOpen(app, view.id, 100, 400, 1);
  AppInvalidate(w);
  TestDraw(w);
  {
    EditorPixels px(w, 100, 400, 1);
    px.Png("overview_ruler.png");
    // Rows 10, 50 and 80 of 100 at 4 points a row: y 40, 200 and 320, at least 6 points tall.
    EXPECT_TRUE(EditorNear(px.Px(5, 42), kRed));
    EXPECT_FALSE(EditorNear(px.Px(15, 42), kRed));
    EXPECT_TRUE(EditorNear(px.Px(15, 202), kGreen));
    EXPECT_FALSE(EditorNear(px.Px(5, 202), kGreen));
    EXPECT_FALSE(EditorNear(px.Px(25, 202), kGreen));
    EXPECT_TRUE(EditorNear(px.Px(25, 322), kBlue));
    EXPECT_FALSE(EditorNear(px.Px(15, 322), kBlue));
    EXPECT_TRUE(EditorNear(px.Px(15, 100), Rgba{255, 255, 255, 255}));  // no mark there
  }
  // The hook reads the width through the pointer it was given, so the next draw sees 0 while the
  // element keeps its size.
  ruler.width = 0;
  AppInvalidate(w);
  TestDraw(w);
  {
    EditorPixels px(w, 100, 400, 1);
    EXPECT_TRUE(EditorNear(px.Px(5, 42), Rgba{255, 255, 255, 255}));
  }
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
