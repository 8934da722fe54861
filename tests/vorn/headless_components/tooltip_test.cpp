// Tooltips on the test platform's pinned clock, through the headless window's hover and press
// dispatch: nothing before the show delay, shown at it, a direct switch to a neighbour, the grace
// period (and none), the press and the removed element that hide at once, plain boxes with a tip
// and no id inside a clickable row, the root overlay,
// link tooltips beside the pointer, and what the default text content paints.

#include "vorn/headless_components/tooltip.h"

#include <algorithm>

#include <cairo.h>
#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr Bounds kTipOpen{150, 20, 100, 30};
constexpr Bounds kTipSave{260, 20, 100, 30};
constexpr Bounds kTipLower{150, 200, 100, 30};
constexpr Bounds kTipLink{20, 120, 360, 170};
// A clickable row at the top left holding two plain boxes with tips and no ids of their own.
constexpr Bounds kTipRow{10, 20, 130, 50};
constexpr Bounds kTipPlainA{15, 30, 55, 30};
constexpr Bounds kTipPlainB{75, 30, 55, 30};
constexpr base::PointF kTipAway{50, 80};

base::PointF TipCentre(Bounds b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }

El* TipLinkContent(Ctx* ctx, base::Str, void*) {
  return Div(ctx->arena)->W(40)->H(20)->Bg(BackgroundSolidOf(RgbaHex(0xff0000)));
}

// Three elements with tips (two side by side on one row, one lower) and a link area; the first
// can be taken out of the frame and given a delay or a shortcut of its own. Hover tells elements
// apart by their click ids.
struct TipView {
  bool showOpen = true;
  int openDelay = -1;
  bool openShortcut = false;
  LinkTips link{base::Str("https://example.invalid/a"), &TipLinkContent, nullptr, kNoEntity, nullptr};
  int rowClicks = 0;
  static void OnRowClick(TipView* v, Ctx*, const ClickEvent*) { v->rowClicks++; }
  static El* Box(Ctx* ctx, Bounds b) { return Div(ctx->arena)->Absolute()->Left(b.x)->Top(b.y)->W(b.w)->H(b.h); }
  static El* Render(TipView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    if (v->showOpen) {
      El* open = Box(ctx, kTipOpen)->Click(11)->Tip("Open", v->openShortcut ? base::Str("Ctrl+O") : base::Str{});
      if (v->openDelay >= 0) open->TipShowDelay(v->openDelay);
      root->Child(open);
    }
    root->Child(Box(ctx, kTipSave)->Click(12)->Tip("Save"));
    root->Child(Box(ctx, kTipLower)->Click(13)->Tip("Lower"));
    El* link = Box(ctx, kTipLink)->Click(14);
    if (link->EnsureExt()) link->ext->linkTips = &v->link;
    El* row = Box(ctx, kTipRow)->Click(15)->OnClick(Listen(Entity<TipView>{ctx->self}, &TipView::OnRowClick));
    for (Bounds b : {kTipPlainA, kTipPlainB}) {
      Bounds inRow{b.x - kTipRow.x, b.y - kTipRow.y, b.w, b.h};
      row->Child(Box(ctx, inRow)->Tip(b.x == kTipPlainA.x ? "Plain A" : "Plain B"));
    }
    return root->Child(link)->Child(row);
  }
};

class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<TipView>(app);
    w = TestWindowOpen(app, view.id, 400, 300, 1);
  }
  void TearDown() override { TestAppFree(app); }
  void Move(base::PointF at) {
    TestSimulateMouseMove(w, at, false, MouseLeft, Modifiers{});
    TestRunUntilParked(app);
  }
  void Rest(Bounds b, double ms) {
    Move(TipCentre(b));
    TestAdvanceClock(app, ms);
  }
  TipView* V() { return EntityGet(app, view); }
  TooltipOverlay* O() { return TooltipShowing(w); }
  bool Shows(const char* text) {
    TooltipOverlay* o = O();
    return o && o->showing && o->current.text.len == int(strlen(text)) &&
           memcmp(o->current.text.s, text, strlen(text)) == 0;
  }
  bool ShowsAny() { return O() && O()->showing; }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<TipView> view;
};

TEST_F(TooltipTest, ShownAtTheDelayNotAMillisecondBefore) {
  Rest(kTipOpen, 499);
  ASSERT_NE(O(), nullptr);
  EXPECT_FALSE(ShowsAny());
  EXPECT_TRUE(O()->pending_show);
  TestAdvanceClock(app, 1);
  EXPECT_TRUE(Shows("Open"));
  EXPECT_FALSE(O()->switched);
  EXPECT_EQ(O()->current.anchor.x, kTipOpen.x);
  EXPECT_FALSE(O()->current.placement_set);  // the element named no side: automatic
}

// A box with a tip and no id shows its tip after the delay and a neighbour's at once, while the
// hover, the press and the click stay with the clickable row around them.
TEST_F(TooltipTest, APlainBoxShowsItsTipAndLeavesTheRestToTheElementAroundIt) {
  Rest(kTipPlainA, 499);
  EXPECT_FALSE(ShowsAny());
  TestAdvanceClock(app, 1);
  EXPECT_TRUE(Shows("Plain A"));
  EXPECT_EQ(w->ptr.hoveredId, 15);
  Move(TipCentre(kTipPlainB));
  EXPECT_TRUE(Shows("Plain B"));
  EXPECT_EQ(w->ptr.hoveredId, 15);
  TestSimulateClick(w, TipCentre(kTipPlainB), Modifiers{});
  TestRunUntilParked(app);
  EXPECT_EQ(V()->rowClicks, 1);
  // Between the boxes, inside the row: no tip is asked for.
  Move(base::PointF{72, 45});
  TestAdvanceClock(app, 2000);
  EXPECT_FALSE(ShowsAny());
}

TEST_F(TooltipTest, LeavingBeforeTheDelayShowsNothing) {
  Rest(kTipOpen, 300);
  Move(kTipAway);
  TestAdvanceClock(app, 2000);
  EXPECT_FALSE(ShowsAny());
  EXPECT_FALSE(O()->pending_show);
}

TEST_F(TooltipTest, ASecondElementSwitchesAtOnce) {
  Rest(kTipOpen, 500);
  u64 shows = O()->shows;
  Move(TipCentre(kTipSave));
  EXPECT_TRUE(Shows("Save"));
  EXPECT_TRUE(O()->switched);
  EXPECT_TRUE(O()->switching);
  EXPECT_EQ(O()->switch_from.x, kTipOpen.x);
  EXPECT_EQ(O()->shows, shows + 1);
  // Through a gap between them within the grace period: still at once.
  Move(kTipAway);
  TestAdvanceClock(app, 200);
  Move(TipCentre(kTipOpen));
  EXPECT_TRUE(Shows("Open"));
}

TEST_F(TooltipTest, LeavingHidesAfterTheGracePeriod) {
  Rest(kTipOpen, 500);
  Move(kTipAway);
  TestAdvanceClock(app, 299);
  EXPECT_TRUE(Shows("Open"));
  EXPECT_TRUE(O()->hiding);
  TestAdvanceClock(app, 1);
  EXPECT_FALSE(ShowsAny());
  EXPECT_FALSE(O()->hiding);
}

TEST_F(TooltipTest, ComingBackInTheGracePeriodKeepsTheTipWithoutRestarting) {
  Rest(kTipOpen, 500);
  u64 shows = O()->shows;
  Move(kTipAway);
  TestAdvanceClock(app, 100);
  Move(TipCentre(kTipOpen));
  EXPECT_TRUE(Shows("Open"));
  EXPECT_EQ(O()->hide_timer, 0);
  TestAdvanceClock(app, 1000);
  EXPECT_TRUE(Shows("Open"));
  EXPECT_EQ(O()->shows, shows);
}

TEST_F(TooltipTest, DelaysComeFromTheDefaultsOrTheElement) {
  struct Case {
    const char* name;
    int showDelay, grace, elementDelay;
    double shownAt, hiddenAfter;
  } cases[] = {
      {"installed defaults", 200, 50, -1, 200, 50},
      {"grace 0 hides at once", 500, 0, -1, 500, 0},
      {"the element's own delay", 500, 300, 120, 120, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TooltipDefaults{}.WithShowDelay(c.showDelay).WithGracePeriod(c.grace).Install(app);
    V()->openDelay = c.elementDelay;
    NotifyEntity(app, view.id, w);
    TestRunUntilParked(app);
    // The pinned clock sums milliseconds in floating point: 2 more past the last quiet one.
    Rest(kTipOpen, c.shownAt - 1);
    EXPECT_FALSE(ShowsAny());
    TestAdvanceClock(app, 2);
    EXPECT_TRUE(Shows("Open"));
    Move(kTipAway);
    if (c.hiddenAfter > 0) {
      TestAdvanceClock(app, c.hiddenAfter - 1);
      EXPECT_TRUE(ShowsAny());
      TestAdvanceClock(app, 2);
    }
    EXPECT_FALSE(ShowsAny());
  }
}

TEST_F(TooltipTest, APressHidesAtOnceAndTheTipStaysAwayWhileThePointerStays) {
  Rest(kTipOpen, 500);
  TestSimulateMouseDown(w, TipCentre(kTipOpen), MouseLeft, Modifiers{}, 1);
  EXPECT_FALSE(ShowsAny());
  TestSimulateMouseUp(w, TipCentre(kTipOpen), MouseLeft, Modifiers{}, 1);
  Move(base::PointF{TipCentre(kTipOpen).x + 5, TipCentre(kTipOpen).y});
  TestAdvanceClock(app, 1000);
  EXPECT_FALSE(ShowsAny());
}

TEST_F(TooltipTest, AnElementGoneFromTheFrameHidesItsTip) {
  Rest(kTipOpen, 500);
  ASSERT_TRUE(Shows("Open"));
  V()->showOpen = false;
  NotifyEntity(app, view.id, w);
  TestRunUntilParked(app);
  EXPECT_FALSE(ShowsAny());
  // A pending tip goes the same way.
  V()->showOpen = true;
  NotifyEntity(app, view.id, w);
  TestRunUntilParked(app);
  Rest(kTipSave, 100);
  ASSERT_TRUE(O()->pending_show);
  V()->showOpen = false;  // another element leaving changes nothing
  NotifyEntity(app, view.id, w);
  TestRunUntilParked(app);
  EXPECT_TRUE(O()->pending_show);
}

TEST_F(TooltipTest, TheShortcutTravelsWithTheTip) {
  V()->openShortcut = true;
  NotifyEntity(app, view.id, w);
  TestRunUntilParked(app);
  Rest(kTipOpen, 500);
  ASSERT_TRUE(Shows("Open"));
  EXPECT_EQ(std::string(O()->current.shortcut.s, size_t(O()->current.shortcut.len)), "Ctrl+O");
}

TEST_F(TooltipTest, TheRootOverlayTakesRequestsMeantForItAndTheOtherOneHides) {
  EntityId root = EntityNew<TooltipOverlay>(app).id;
  w->tooltipRoot = root;
  TooltipRequestShow(w, "Own", kTipOpen, 255, false, 0, base::Str{});
  TooltipOverlay* own = EntityGet(app, Entity<TooltipOverlay>{w->tooltip});
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->showing);
  TooltipRequestShow(w, "Root", kTipSave, 1, true, 0, base::Str{});
  TooltipOverlay* r = EntityGet(app, Entity<TooltipOverlay>{root});
  EXPECT_TRUE(r->showing);
  EXPECT_TRUE(r->current.placement_set);
  EXPECT_EQ(r->current.placement, PlacementBottom);
  EXPECT_FALSE(own->showing);
  EXPECT_EQ(TooltipShowing(w), r);
  TooltipHide(w);
  EXPECT_FALSE(r->showing);
  EXPECT_EQ(TooltipShowing(w), own);
}

TEST_F(TooltipTest, ADisabledOverlayIgnoresRequests) {
  TooltipRequestShow(w, "A", kTipOpen, 255, false, 0, base::Str{});
  TooltipHide(w);
  O()->enabled = false;
  TooltipRequestShow(w, "A", kTipOpen, 255, false, 0, base::Str{});
  EXPECT_FALSE(ShowsAny());
}

TEST_F(TooltipTest, ATimerOfADroppedOverlayDoesNothing) {
  Rest(kTipOpen, 100);
  ASSERT_TRUE(O()->pending_show);
  EntityDrop(app, w->tooltip);
  TestAdvanceClock(app, 1000);
  EXPECT_EQ(TooltipShowing(w), nullptr);
  // The next hover makes a new overlay.
  Move(kTipAway);
  Rest(kTipSave, 500);
  EXPECT_TRUE(Shows("Save"));
}

TEST(TooltipRequestTest, CopiesOwnTheirTextsAndACopyOntoItselfKeepsThem) {
  TooltipRequest a;
  TooltipRequest src = TooltipRequest::Text(Bounds{1, 2, 3, 4}, "tip").WithShowDelay(7).WithOffset(2);
  src.shortcut = "Ctrl+T";
  TooltipRequestCopy(&a, &src);
  EXPECT_NE(a.text.s, src.text.s);
  TooltipRequestCopy(&a, &a);  // the old texts may only go after the copies were made
  ASSERT_EQ(a.text.len, 3);
  EXPECT_EQ(std::string(a.text.s, 3), "tip");
  EXPECT_EQ(std::string(a.shortcut.s, 6), "Ctrl+T");
  EXPECT_TRUE(a.has_show_delay);
  EXPECT_EQ(a.show_delay_ms, 7);
  EXPECT_EQ(a.offset, 2);
  TooltipRequest b;
  TooltipRequestCopy(&b, &a);
  TooltipRequestCopy(&a, &src);  // over a request that owns texts: the old ones are freed
  TooltipRequestFree(&a);
  EXPECT_EQ(a.text.len, 0);
  EXPECT_EQ(std::string(b.text.s, 3), "tip");
  TooltipRequestFree(&b);
}

u32 TipRed(cairo_surface_t* s, int x, int y) { return FramePixel(s, x, y) == 0xff0000; }

TEST_F(TooltipTest, ANamedSideIsWhereTheBoxGoes) {
  RuntimeStyle style;
  style.border = RgbaHex(0xff0000);
  RuntimeStyleInstall(app, style);
  struct Case {
    const char* what;
    u8 placement;
    int side;  // 0 above, 1 below, 2 left of, 3 right of the anchor
  } cases[] = {
      {"top", 0, 0}, {"bottom", 1, 1}, {"left", 2, 2}, {"right", 3, 3}, {"automatic: room above", 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TooltipHide(w);
    TooltipRequestShow(w, "Tip", kTipLower, c.placement, false, 0, base::Str{});
    TestRunUntilParked(app);
    cairo_surface_t* s = DrawWindowFrame(w, 400, 300);
    int minX = 400, maxX = -1, minY = 300, maxY = -1;
    for (int y = 0; y < 300; y++) {
      for (int x = 0; x < 400; x++) {
        if (!TipRed(s, x, y)) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    cairo_surface_destroy(s);
    ASSERT_GE(maxX, 0) << "a box was drawn";
    const Bounds a = kTipLower;
    switch (c.side) {
      case 0:
        EXPECT_LE(maxY, int(a.y));
        break;
      case 1:
        EXPECT_GE(minY, int(a.y + a.h));
        break;
      case 2:
        EXPECT_LE(maxX, int(a.x));
        break;
      default:
        EXPECT_GE(minX, int(a.x + a.w));
        break;
    }
  }
}

// --- Link tooltips ---

TEST_F(TooltipTest, ALinkTipFollowsThePointerAndFlipsAtTheEdges) {
  struct Case {
    const char* name;
    base::PointF at;
    Bounds box;  // where the 40 x 20 content lands
  } cases[] = {
      {"right of and below", {100, 150}, {101, 151, 40, 20}},
      {"flipped left", {370, 150}, {329, 151, 40, 20}},
      {"flipped above", {100, 285}, {101, 264, 40, 20}},
      {"flipped both", {370, 285}, {329, 264, 40, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Move(c.at);
    ASSERT_NE(O(), nullptr);
    EXPECT_TRUE(O()->showing) << "shown at once";
    EXPECT_NE(O()->current.link_render, nullptr);
    EXPECT_EQ(O()->current.anchor.x, c.at.x);
    cairo_surface_t* s = DrawWindowFrame(w, 400, 300);
    EXPECT_TRUE(TipRed(s, int(c.box.x) + 1, int(c.box.y) + 1));
    EXPECT_TRUE(TipRed(s, int(c.box.x + c.box.w) - 2, int(c.box.y + c.box.h) - 2));
    EXPECT_FALSE(TipRed(s, int(c.box.x) - 2, int(c.box.y) + 5));
    EXPECT_FALSE(TipRed(s, int(c.box.x) + 5, int(c.box.y) - 2));
    cairo_surface_destroy(s);
  }
}

TEST_F(TooltipTest, KeyboardInputAndLeavingTheLinkHideItsTip) {
  Move(base::PointF{100, 150});
  ASSERT_TRUE(O()->showing);
  TestSimulateKeystrokes(w, "a");
  TestRunUntilParked(app);
  EXPECT_FALSE(O()->showing);
  Move(base::PointF{110, 150});  // pointer input again
  EXPECT_TRUE(O()->showing);
  Move(kTipAway);
  EXPECT_FALSE(O()->showing);
}

TEST_F(TooltipTest, ALinkTipOfADeadOwnerRendersNothing) {
  EntityId owner = EntityNew<TipView>(app).id;
  V()->link.owner = owner;
  NotifyEntity(app, view.id, w);
  TestRunUntilParked(app);
  Move(base::PointF{100, 150});
  ASSERT_TRUE(O()->showing);
  EntityDrop(app, owner);
  cairo_surface_t* s = DrawWindowFrame(w, 400, 300);
  EXPECT_FALSE(TipRed(s, 110, 160));
  cairo_surface_destroy(s);
}

// --- The animated renderer ---

TEST_F(TooltipTest, TheAnimatedRendererSlidesInAndSnapsUnderReducedMotion) {
  struct Case {
    const char* what;
    bool reduced;
    TooltipTransition t;
    float opacity, offsetX, offsetY;
  } cases[] = {
      {"an enter starts 4 down and transparent", false, TooltipTransition::Enter(1), 0, 0, 4},
      {"reduced motion shows the end at once", true, TooltipTransition::Enter(2), 1, 0, 0},
      {"a switch along a row slides from the old anchor", false,
       TooltipTransition::Switch(3, Bounds{100, 20, 40, 20}, Bounds{200, 20, 40, 20}), 1, -100, 0},
      {"a switch between rows 10 apart does not move", false,
       TooltipTransition::Switch(4, Bounds{100, 20, 40, 20}, Bounds{200, 30, 40, 20}), 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotionSetReduced(c.reduced, app);
    base::Arena* arena = base::ArenaNew();
    Ctx ctx{app, w, arena, TooltipWindowOverlay(w), 0};
    El* content = Div(arena)->W(40)->H(20);
    El* el = TooltipRenderAnimated(&ctx, content, c.t, nullptr);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->firstChild, content);
    EXPECT_FLOAT_EQ(el->style.opacity, c.opacity);
    EXPECT_FLOAT_EQ(el->Cold().paintOffset.x, c.offsetX);
    EXPECT_FLOAT_EQ(el->Cold().paintOffset.y, c.offsetY);
    base::ArenaDelete(arena);
  }
  MotionSetReduced(false, app);
}

// --- The default text content ---

TEST_F(TooltipTest, TheDefaultContentIsABorderedBoxBesideTheElement) {
  RuntimeStyle style;
  style.background = RgbaHex(0x203060);
  style.border = RgbaHex(0xff0000);
  style.foreground = RgbaHex(0xffffff);
  RuntimeStyleInstall(app, style);
  Rest(kTipOpen, 500);
  ASSERT_TRUE(Shows("Open"));
  cairo_surface_t* s = DrawWindowFrame(w, 400, 300);
  EXPECT_EQ(cairo_surface_write_to_png(s, ArtefactPath("TooltipDefaultContent.png").c_str()), CAIRO_STATUS_SUCCESS);
  // The box's top border on the centre column, and its left and right borders below the corners.
  int top = -1;
  for (int y = 0; y < 300 && top < 0; y++) {
    if (TipRed(s, 200, y)) top = y;
  }
  int left = -1, right = -1;
  for (int x = 0; x < 400; x++) {
    if (!TipRed(s, x, top + 10)) continue;
    if (left < 0) left = x;
    right = x;
  }
  cairo_surface_destroy(s);
  // Below the element (no room above it), the positioner at y 50 and the box inside its margin.
  EXPECT_EQ(top, 62);
  ASSERT_GE(left, 0);
  EXPECT_NEAR((left + right) / 2.0, 200, 1.0);
  EXPECT_GT(right - left, 30) << "room for the text";
}

}  // namespace
}  // namespace vorn
