/*
 * Checks how partial styles reach an element: a mask picks field groups, StyleApplyFields copies
 * them, and StyleResolveStates does so for each state that the paint context reports as active.
 * Elements first collect their state styles in slots, then are resolved against ids, pointer
 * position and drag type in the PaintCtx. Group styles depend on order, since a group must be
 * resolved before its children and its entry dropped once its subtree is left. Overrides are kept
 * outside both element and context, keyed by click id, so the fixture clears them after each test.
 */
#include "vorn/elements/style.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"

namespace vorn {
namespace {

constexpr Rgba kA = RgbaHex(0x112233);
constexpr Rgba kB = RgbaHex(0x445566);

// Unlike a complete style, this leaves StyleHasBg unset. The merge derives that flag from the mask
// bit, so the tests below can look at the flag to see whether the layer was applied.
StateStyle BgState(Rgba c) {
  StateStyle ss;
  ss.style.bg = BackgroundSolidOf(c);
  ss.mask = StyleField::Bg;
  return ss;
}

StateStyle FgState(Rgba c) {
  StateStyle ss;
  ss.style.fg = c;
  ss.mask = StyleField::Fg;
  return ss;
}

TEST(StyleMerge, CopiesOnlyTheMaskedGroups) {
  Style src;
  src.radius = 9;
  src.radiusTL = 3;
  src.padL = 5;
  src.relBits = 0x08;  // padL is a fraction
  src.w = 40;
  src.flags = StyleItalic;
  Style dst;
  dst.radiusTL = 1;
  dst.flags = StyleBold | StyleMono;
  dst.weight = 700;
  // The source also sets w and radiusTL, which these four groups do not cover, so both must keep
  // the destination's values.
  StyleApplyFields(&dst, src, StyleField::Radius | StyleField::Pad | StyleField::Weight | StyleField::Italic);
  EXPECT_EQ(dst.radius, 9);
  EXPECT_EQ(dst.radiusTL, 1);  // per-corner radii are not part of Radius
  EXPECT_EQ(dst.padL, 5);
  // The fraction bit belongs to the Pad group and travels with the value; copying 5 without it
  // would lose the fact that it is a fraction.
  EXPECT_EQ(dst.relBits, 0x08);
  EXPECT_EQ(dst.w, -1);  // not masked
  // Weight takes the source's weight and clears the bold flag; Mono is untouched.
  EXPECT_EQ(dst.weight, 0);
  // Bold and Mono before, with Bold removed by Weight and Italic added by its own bit. Flags are
  // merged bit by bit; copying the whole word would have lost Mono.
  EXPECT_EQ(dst.flags, StyleMono | StyleItalic);

  Style bg;
  StyleApplyFields(&bg, BgState(kA).style, StyleField::Bg | StyleField::HoverFg);
  EXPECT_EQ(bg.flags, StyleHasBg | StyleHasHoverFg);  // "has" flags are set by a merge
  StyleApplyFields(nullptr, src, StyleField::Bg);     // tolerated
  Style same;
  // A zero mask copies nothing, although the source has a radius of 9.
  StyleApplyFields(&same, src, 0);
  EXPECT_EQ(same.radius, 0);
}

class StatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena = base::ArenaNew();
    // The pointer leads to an int, not a Window, so it may be compared with null but not read
    // through. A test whose code path reads the window needs a real one.
    ctx.window = reinterpret_cast<Window*>(&windowStandIn);  // only its presence matters here
  }
  void TearDown() override {
    // Overrides outlive the element and the context, so one left behind would restyle elements
    // with the same click id in later tests.
    StyleOverrideClearAll();
    base::ArenaDelete(arena);
  }
  base::Arena* arena = nullptr;
  PaintCtx ctx;
  int windowStandIn = 0;
};

TEST_F(StatesTest, HoverMasksAccumulateGroupHoverReplaces) {
  // The second Hover adds to the slot that the first one filled, so the mask ends up with both
  // bits and both colours stay.
  El* e = Div(arena)->Hover(BgState(kA))->Hover(FgState(kB));
  const ElStyleStates* st = e->StyleStates();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->masks[SlotHover], StyleField::Bg | StyleField::Fg);
  EXPECT_EQ(st->slots[SlotHover].bg.color, kA);
  EXPECT_EQ(st->slots[SlotHover].fg, kB);
  e->GroupHover(BgState(kA), "g")->GroupHover(FgState(kB), "g");
  EXPECT_EQ(st->masks[SlotGroupHover], StyleField::Fg);
  EXPECT_EQ(st->slots[SlotGroupHover].bg.color, RgbaBlack());  // reset before the second merge
  // Empty masks and names change nothing.
  El* f = Div(arena)->Hover(StateStyle{})->GroupHover(BgState(kA), "");
  EXPECT_EQ(f->StyleStates(), nullptr);
}

TEST_F(StatesTest, RefineAppliesOnce) {
  Style refine;
  refine.padL = 7;
  El* e = Div(arena)->Refine(refine, StyleField::Pad);
  StyleResolveStates(&ctx, e, 1, true);
  EXPECT_EQ(e->style.padL, 7);
  // Overwrites the refined value, so that a second application would show up as 7.
  e->style.padL = 1;
  StyleResolveStates(&ctx, e, 1, false);  // a later measuring pass
  EXPECT_EQ(e->style.padL, 1);
}

TEST_F(StatesTest, HoverActiveFocusFollowTheContext) {
  // Hover and active are matched by click id 5, focus by focus id 9. The three styles set
  // different fields, so all of them can be seen on the element at once.
  El* e = Div(arena)->Click(5)->FocusId(9)->Hover(BgState(kA))->Active(FgState(kB));
  StateStyle focus;
  focus.style.border = 2;
  focus.mask = StyleField::BorderWidth;
  e->Focus(focus);
  ctx.hoveredId = 5;
  ctx.pressedId = 5;
  ctx.focusedId = 9;
  StyleResolveStates(&ctx, e, 1, true);
  EXPECT_EQ(e->style.bg.color, kA);
  EXPECT_NE(e->style.flags & StyleHasBg, 0u);
  EXPECT_EQ(e->style.fg, kB);
  EXPECT_EQ(e->style.border, 2);

  // Click id 6 differs from the hovered 5, so the hover style stays in its slot and the element's
  // own style is untouched.
  El* other = Div(arena)->Click(6)->Hover(BgState(kA));
  StyleResolveStates(&ctx, other, 1, true);
  EXPECT_EQ(other->style.flags & StyleHasBg, 0u);
}

TEST_F(StatesTest, DisabledShowsNoHoverOrActive) {
  El* e = Div(arena)->Click(5)->Hover(BgState(kA))->Active(FgState(kB));
  e->elFlags |= ElDisabled;
  // Both ids match the element, so ElDisabled is all that keeps the two styles off.
  ctx.hoveredId = ctx.pressedId = 5;
  StyleResolveStates(&ctx, e, 1, true);
  EXPECT_EQ(e->style.flags & (StyleHasBg | StyleHasFg), 0u);
}

TEST_F(StatesTest, DragOverNeedsTheSameType) {
  El* e = Div(arena)->Click(3)->DragOver("files", BgState(kA));
  // The id already matches in the first pass; the type alone decides. That pass leaves the style
  // unchanged, so the same element can be resolved again with the other type.
  ctx.dragOverId = 3;
  ctx.dragType = "text";
  StyleResolveStates(&ctx, e, 1, true);
  EXPECT_EQ(e->style.flags & StyleHasBg, 0u);
  ctx.dragType = "files";
  StyleResolveStates(&ctx, e, 1, true);
  EXPECT_EQ(e->style.bg.color, kA);
}

// Outer and inner groups share the name "row"; the pointer is inside the outer one only.
// The child's group-hover style follows the inner group, so it stays off.
TEST_F(StatesTest, NestedSameNameGroupsFollowTheInnerOne) {
  El* outer = Div(arena)->Id("outer")->Group("row");
  El* inner = Div(arena)->Id("inner")->Group("row");
  El* child = Div(arena)->GroupHover(BgState(kA), "row");
  El* sibling = Div(arena)->GroupHover(FgState(kB), "row");
  ctx.groupsCurrent[0] = GroupRecord{0, 0, Bounds{0, 0, 100, 100}};
  ctx.groupsCurrent[1] = GroupRecord{0, 0, Bounds{200, 0, 50, 50}};
  // Both records carry a zero path key, so an element with an id finds its record by this hash.
  auto idHash = [](const char* s) { return ActionOf(s); };  // FNV-1a 32 of the id
  ctx.groupsCurrent[0].idHash = idHash("outer");
  ctx.groupsCurrent[1].idHash = idHash("inner");
  ctx.groupsCurrentCount = 2;
  ctx.pointer = base::PointF{10, 10};

  StyleResolveStates(&ctx, outer, 1, true);
  // Taken after the outer group was entered and before the inner one. Restoring to it drops the
  // inner entry and keeps the outer, which leaves groupCount at 1.
  int mark = StyleGroupMark(&ctx);
  StyleResolveStates(&ctx, inner, 2, true);
  StyleResolveStates(&ctx, child, 3, true);
  EXPECT_EQ(child->style.flags & StyleHasBg, 0u);
  StyleGroupRestore(&ctx, mark);  // leave the inner group's subtree
  StyleResolveStates(&ctx, sibling, 4, true);
  EXPECT_EQ(sibling->style.fg, kB);  // under the hovered outer group only
  EXPECT_EQ(ctx.groupCount, 1);
}

TEST_F(StatesTest, GroupActiveNeedsThePressInside) {
  El* group = Div(arena)->Group("card");  // no id: matched by path key
  StateStyle ss = BgState(kA);
  El* child = Div(arena)->GroupActive(ss, "card");
  // 77 is the path key, the same number that is passed for the group to StyleResolveStates below.
  ctx.groupsCurrent[0] = GroupRecord{77, 0, Bounds{0, 0, 10, 10}};
  ctx.groupsCurrentCount = 1;
  ctx.pointer = base::PointF{5, 5};
  ctx.buttonDown = true;
  // The pointer at (5,5) is inside the 10 by 10 box with the button down, but the press began
  // outside it, so the group is not active.
  ctx.pressPos = base::PointF{50, 50};
  StyleResolveStates(&ctx, group, 77, true);
  StyleResolveStates(&ctx, child, 78, true);
  EXPECT_EQ(child->style.flags & StyleHasBg, 0u);
  // Empties the group stack, so the second round enters the group afresh instead of stacking it on
  // the entry of the first.
  ctx.groupCount = 0;
  ctx.pressPos = base::PointF{2, 2};
  StyleResolveStates(&ctx, group, 77, true);
  StyleResolveStates(&ctx, child, 78, true);
  EXPECT_EQ(child->style.bg.color, kA);
  // Groups are skipped in measuring passes and without a window.
  ctx.groupCount = 0;
  StyleResolveStates(&ctx, group, 77, false);
  EXPECT_EQ(ctx.groupCount, 0);
}

TEST_F(StatesTest, OverridesApplyByClickId) {
  Style s;
  s.radius = 12;
  StyleOverrideSet(4, StyleField::Radius, s);
  s.radius = 14;
  StyleOverrideSet(4, StyleField::Radius, s);  // replaces
  StyleOverrideSet(0, StyleField::Radius, s);  // ignored
  El* e = Div(arena)->Click(4);
  StyleResolveStates(&ctx, e, 1, true);
  EXPECT_EQ(e->style.radius, 14);
  // Without a click id the element matches no override, and the one offered for id 0 above was not
  // stored.
  El* none = Div(arena);
  StyleOverrideApply(none);
  EXPECT_EQ(none->style.radius, 0);
  StyleOverrideSet(4, 0, s);  // mask 0 removes
  // A new element is needed, because the earlier one already has 14 written into its own style and
  // removing the override does not take it back.
  El* later = Div(arena)->Click(4);
  StyleOverrideApply(later);
  EXPECT_EQ(later->style.radius, 0);
}

}  // namespace
}  // namespace vorn
