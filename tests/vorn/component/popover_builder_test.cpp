// The styled popover on a headless window: the shared "popover" state of unnamed ones, a state
// made closed on the first look, the content builder left alone while closed, the gap with and
// without the arrow, the arrow's record (mirrored right to left, placed after layout), Escape
// and a press outside closing it, and the drop-down placement.

#include <gtest/gtest.h>

#include "vorn/component/component_test.h"
#include "vorn/component/popover.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

// Runs a real Popover inside a headless window and drives it with simulated clicks and keys.
// PbView is both the view being rendered and the notebook of the test: its fields choose the arrow
// and anchor, and rendering writes back the build count, the popover element and the content's
// bounds. The fixture's helpers click the trigger, settle frames and dig out the arrow record.
// Changes to the view take effect only after another Frame, and a case that opens the popover has
// to close it before the next one clicks.
constexpr float kPbWinW = 600, kPbWinH = 400;
// The bottom edge is at 100 + 24 = 124 and the centre at (240, 112). The expected content
// positions and the click point are derived from these bounds.
constexpr Bounds kPbTrigger{200, 100, 80, 24};

struct PbView {
  bool arrow = false;
  vorn::Anchor anchor = AnchorTopLeft;
  int builds = 0;  // calls of the content builder
  Bounds content;  // the content element as laid out
  El* result = nullptr;

  // The user pointer is the PbView given to ContentBuilder. Counting the calls here is what lets a
  // test show that a closed popover never asks for its content.
  static El* BuildContent(void* user, Ctx* ctx, float) {
    auto* self = static_cast<PbView*>(user);
    self->builds++;
    return Div(ctx->arena)->W(120)->H(60);
  }

  static El* Render(PbView* self, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull();
    El* trigger = Div(ctx->arena)->W(kPbTrigger.w)->H(kPbTrigger.h);
    Popover* p = Popover::New(ctx, base::Str("pick"))->Trigger(trigger)->Arrow(self->arrow)->Anchor(self->anchor);
    self->result = p->ContentBuilder(&PbView::BuildContent, self)->IntoEl();
    // The address of the field is handed to the element, and layout fills it in later. In frames
    // without a content element nothing is hooked up, so the field keeps the bounds from the last
    // time it was shown.
    if (El* content = ComponentFindId(self->result, "content")) content->BoundsOut(&self->content);
    return page->Child(self->result->Absolute()->Left(kPbTrigger.x)->Top(kPbTrigger.y));
  }
};

class PopoverBuilderTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    Entity<PbView> v = EntityNew<PbView>(app);
    view = EntityGet(app, v);
    w = TestWindowOpen(app, v.id, kPbWinW, kPbWinH, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
  }
  // The direction is reset here and not at the end of a test, because a failed ASSERT leaves the
  // test early. It must come before the base teardown, while app can still be used.
  void TearDown() override {
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentBuildTest::TearDown();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  base::PointF TriggerCentre() const {
    return base::PointF{kPbTrigger.x + kPbTrigger.w / 2, kPbTrigger.y + kPbTrigger.h / 2};
  }
  // Expects the popover to be closed. The ASSERT at the end returns from this helper only, so the
  // calling test carries on after a failure.
  void OpenByClick() {
    TestSimulateClick(w, TriggerCentre(), Modifiers{});
    Frame();  // a popup's content shows from its second frame
    ASSERT_TRUE(PopoverOpen(&ctx, base::Str("pick")));
  }
  // The arrow element's record: the paint hook's data on the content's last child.
  PopoverArrowRecord* Record() {
    El* content = ComponentFindId(view->result, "content");
    El* last = content ? content->lastChild : nullptr;
    // The hook's context is an untyped pointer, and only this particular paint hook tells that it
    // is a PopoverArrowRecord. The comparison must stay ahead of the cast; without content or
    // arrow the result is null.
    if (!last || last->PaintHookGet() != &PaintPopoverArrow) return nullptr;
    return static_cast<PopoverArrowRecord*>(last->Cold().hookCtx);
  }

  Window* w = nullptr;
  PbView* view = nullptr;
};

TEST_F(PopoverBuilderTest, UnnamedPopoversShareThePopoverState) {
  Entity<PopoverState> unnamed = PopoverStateOf(&ctx, base::Str());
  ASSERT_TRUE(unnamed.id.Valid());
  EXPECT_EQ(PopoverStateOf(&ctx, base::Str()).id, unnamed.id);
  EXPECT_EQ(PopoverStateOf(&ctx, base::Str("popover")).id, unnamed.id);
  EXPECT_NE(PopoverStateOf(&ctx, base::Str("other")).id, unnamed.id);
  EntityGet(app, unnamed)->open = true;
  EXPECT_TRUE(PopoverOpen(&ctx, base::Str()));
}

TEST_F(PopoverBuilderTest, AnUnseenIdIsClosedAndItsStateIsMade) {
  // Asked before PopoverStateOf, so that this query is the test's first contact with the id.
  EXPECT_FALSE(PopoverOpen(&ctx, base::Str("never-drawn")));
  Entity<PopoverState> e = PopoverStateOf(&ctx, base::Str("never-drawn"));
  PopoverState* s = EntityGet(app, e);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->open);
  EXPECT_FALSE(s->initialised);
  EXPECT_EQ(PopoverStateOf(&ctx, base::Str("never-drawn")).id, e.id);
}

TEST_F(PopoverBuilderTest, TheContentIsBuiltOnlyWhileOpen) {
  // Two frames, because popup content appears from its second frame and a single one could hide an
  // unwanted build.
  Frame();
  Frame();
  EXPECT_EQ(view->builds, 0);
  EXPECT_EQ(ComponentFindId(view->result, "content"), nullptr);
  OpenByClick();
  EXPECT_GT(view->builds, 0);
  EXPECT_NE(ComponentFindId(view->result, "content"), nullptr);
}

TEST_F(PopoverBuilderTest, TheGapIsTheOffsetPlusTheArrow) {
  struct Case {
    const char* name;
    bool arrow;
    float gap;
  } cases[] = {{"without the arrow", false, 4}, {"with the arrow", true, 10}};
  for (const Case& c : cases) {
    view->arrow = c.arrow;
    Frame();
    OpenByClick();
    Frame();
    EXPECT_NEAR(view->content.y, kPbTrigger.y + kPbTrigger.h + c.gap, 0.5f) << c.name;
    EXPECT_NEAR(view->content.x, kPbTrigger.x, 0.5f) << c.name;
    // Closes through the state instead of a click, so the next round's OpenByClick starts from a
    // closed popover.
    PopoverTransition(EntityGet(app, PopoverStateOf(&ctx, base::Str("pick"))), &ctx, false, true);
    Frame();
  }
}

TEST_F(PopoverBuilderTest, TheArrowRecordIsPlacedAndMirroredRightToLeft) {
  struct Case {
    const char* name;
    bool rtl;
    // Right to left swaps only the horizontal half of the anchor: top-left is drawn as top-right,
    // bottom-right as bottom-left, and a centred anchor has nothing to swap.
    vorn::Anchor given, drawn;
  } cases[] = {
      {"top-left", false, AnchorTopLeft, AnchorTopLeft},
      {"top-left right to left", true, AnchorTopLeft, AnchorTopRight},
      {"bottom-right right to left", true, AnchorBottomRight, AnchorBottomLeft},
      {"centred stays", true, AnchorTopCenter, AnchorTopCenter},
  };
  view->arrow = true;
  for (const Case& c : cases) {
    // Direction and anchor are set before the frame, since the popover is built from them during
    // Render.
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    view->anchor = c.given;
    Frame();
    OpenByClick();
    Frame();
    PopoverArrowRecord* r = Record();
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->anchor, c.drawn) << c.name;
    EXPECT_EQ(r->size, 6) << c.name;
    // The record is placed only after layout, so it is read after one more frame following the
    // opening click.
    EXPECT_TRUE(r->positioned) << c.name;
    EXPECT_GT(r->anchorBounds.w, 0) << c.name;
    PopoverTransition(EntityGet(app, PopoverStateOf(&ctx, base::Str("pick"))), &ctx, false, true);
    Frame();
  }
}

TEST_F(PopoverBuilderTest, EscapeAndAPressOutsideClose) {
  OpenByClick();
  TestSimulateKeystrokes(w, "escape");
  EXPECT_FALSE(PopoverOpen(&ctx, base::Str("pick")));
  OpenByClick();
  // A press on the content keeps it open; one beside it closes it.
  base::PointF inside{view->content.x + 10, view->content.y + 10};
  TestSimulateClick(w, inside, Modifiers{});
  EXPECT_TRUE(PopoverOpen(&ctx, base::Str("pick")));
  // Inside the 600 by 400 window but clear of both the trigger, which ends at (280, 124), and the
  // 120 by 60 content below it.
  TestSimulateClick(w, base::PointF{550, 350}, Modifiers{});
  EXPECT_FALSE(PopoverOpen(&ctx, base::Str("pick")));
}

TEST_F(PopoverBuilderTest, ADropdownPanelHangsBelowItsParentAndFlips) {
  El* el = Div(arena);
  // Only the recorded style is checked, with no window or layout. The gap is the argument, 6,
  // while the margin of 8 is set by the function itself.
  DropdownPlaceContent(el, 6);
  DropdownPlaceContent(nullptr, 6);
  EXPECT_NE(el->style.flags & StyleAnchorBelow, 0u);
  EXPECT_NE(el->style.flags & StyleAnchorFlip, 0u);
  EXPECT_NE(el->style.flags & StyleFixed, 0u);
  EXPECT_EQ(el->Cold().anchorGap, 6);
  EXPECT_EQ(el->Cold().anchorMargin, 8);
  EXPECT_EQ(el->Insets().left, 0);
}

}  // namespace
}  // namespace vorn::component
