// Toggles and toggle groups: the pressed look and its hover, the size metrics, a segmented strip
// with shared borders and outer corners (mirrored right to left), and what a group that keeps its
// own state reports in single and multiple mode; a disabled group keeps no state.

#include "vorn/component/toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::component {
namespace {

class ToggleBuildTest : public ComponentBuildTest {};

TEST_F(ToggleBuildTest, PressedToggleShowsAccentAndNoHover) {
  for (bool on : {false, true}) {
    El* el = Toggle::New(&ctx, "b")->Label("Bold")->Checked(on)->IntoEl();
    EXPECT_EQ(el->role, RoleButton);
    EXPECT_EQ(el->ariaToggled, on ? 2 : 1);
    // Read for both values but checked only when pressed, since a released toggle may have no
    // state styles at all.
    const ElStyleStates* states = el->StyleStates();
    if (on) {
      ASSERT_NE(states, nullptr);
      EXPECT_EQ(states->slots[SlotRefine].bg.color, t->accent_background);
      EXPECT_EQ(states->slots[SlotRefine].fg, t->accent_foreground);
    }
    EXPECT_EQ(bool(el->style.flags & StyleHasHoverBg), !on) << "hover only while released";
  }
}

TEST_F(ToggleBuildTest, SizeMetrics) {
  struct Case {
    UiSize size;
    f32 height, padX, text;
  } cases[] = {{UiSize::XSmall(), 20, 2, 12},
               {UiSize::Small(), 24, 4, 14},
               {UiSize::Medium(), 32, 8, 14},
               {UiSize::Large(), 36, 12, 16}};
  for (const Case& c : cases) {
    El* el = Toggle::New(&ctx, "s")->Label("A")->WithSize(c.size)->IntoEl();
    EXPECT_EQ(el->style.h, c.height);
    // The minimum width equals the height, so a toggle with one short letter does not become
    // narrower than it is tall: at medium size it is at least 32 by 32.
    EXPECT_EQ(el->style.minW, c.height);
    EXPECT_EQ(el->style.padL, c.padX);
    EXPECT_EQ(el->firstChild->style.fontSize, c.text);
  }
}

// The toggles of a built group, in order.
std::vector<El*> Toggles(El* group) {
  // The root holds one strip and the strip holds the toggles, hence the two firstChild steps.
  // Another wrapper inside the group would break this walk.
  std::vector<El*> out;
  for (El* c = group->firstChild->firstChild; c; c = c->next) out.push_back(c);
  return out;
}

TEST_F(ToggleBuildTest, SegmentedOutlineGroupSharesBordersAndRoundsOuterCorners) {
  for (bool rtl : {false, true}) {
    // The direction is a setting of the whole app and has to be in place before the group is
    // built.
    LayoutDirectionSetGlobal(app, rtl ? LayoutRtl : LayoutLtr);
    ToggleGroup* g = ToggleGroup::New(&ctx, "align")->Segmented(true)->Outline();
    g->Child(Toggle::New(&ctx, "l")->Label("L"))
        ->Child(Toggle::New(&ctx, "c")->Label("C"))
        ->Child(Toggle::New(&ctx, "r")->Label("R"));
    El* root = g->IntoEl();
    EXPECT_EQ(root->role, RoleToolbar);
    EXPECT_EQ(root->firstChild->style.gapX, 0) << "no gap in a segmented strip";
    std::vector<El*> ts = Toggles(root);
    ASSERT_EQ(ts.size(), 3u);
    f32 r = t->radius;
    // The start side: left, or right under right-to-left.
    auto startEdge = [&](El* el) {
      // A uniform border counts for every side when it is set; otherwise the width of the start
      // side itself is used.
      return el->style.border > 0 ? el->style.border : (rtl ? el->style.borderR : el->style.borderL);
    };
    EXPECT_EQ(startEdge(ts[0]), 1);
    // Only the first toggle draws a line on its start side. At each joint the line comes from the
    // toggle before, so it is 1 wide and not 2.
    EXPECT_EQ(startEdge(ts[1]), 0) << "the middle shares its neighbour's line";
    EXPECT_EQ(startEdge(ts[2]), 0);
    EXPECT_EQ(ts[1]->style.borderT, 1);
    // Corners: top-left, top-right, bottom-right, bottom-left.
    auto corners = [](El* el) {
      return std::vector<f32>{el->style.radiusTL, el->style.radiusTR, el->style.radiusBR, el->style.radiusBL};
    };
    std::vector<f32> c0 = corners(ts[0]), c1 = corners(ts[1]), c2 = corners(ts[2]);
    // Radii are not negative, so a sum of 0 means that all four corners are square.
    EXPECT_EQ(c1[0] + c1[1] + c1[2] + c1[3], 0);
    if (!rtl) {
      EXPECT_EQ(c0[0], r);
      EXPECT_EQ(c0[1], 0);
      EXPECT_EQ(c2[1], r);
      EXPECT_EQ(c2[0], 0);
    } else {
      // The first toggle sits at the right end here, so its rounded top corner is index 1, where
      // left to right it was index 0.
      EXPECT_EQ(c0[1], r) << "the first toggle rounds its right corners right to left";
      EXPECT_EQ(c0[0], 0);
      EXPECT_EQ(c2[0], r);
    }
  }
  // The loop ends right to left, so the direction is put back before the next group is built.
  LayoutDirectionSetGlobal(app, LayoutLtr);
  El* lone = ToggleGroup::New(&ctx, "one")->Segmented(true)->Child(Toggle::New(&ctx, "x")->Label("X"))->IntoEl();
  El* one = Toggles(lone)[0];
  f32 c[4] = {one->style.radiusTL, one->style.radiusTR, one->style.radiusBR, one->style.radiusBL};
  EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 4 * t->radius) << "a group of one keeps all its corners";
}

// Stands for an app that owns the pressed flags: Render hands them to the toggles, a click reports
// the new flags to OnChange, and OnChange stores them for the next Render.
struct ToggleGroupView {
  bool single = false, disabled = false;
  std::vector<int> pressed{1, 0, 0};
  std::vector<std::string> heard;
  std::vector<u64> args;
  Bounds boxes[3];
  static void OnChange(ToggleGroupView* v, Ctx*, const ToggleGroupChange* c, u64 arg) {
    std::string s;
    // One digit for each toggle, so a group with only B pressed is heard as "010".
    for (int i = 0; i < c->count; i++) s += char('0' + c->flags[i]);
    v->heard.push_back(s);
    v->args.push_back(arg);
    // Bounded by 3 as well as by the count, because pressed has three entries.
    for (int i = 0; i < c->count && i < 3; i++) v->pressed[size_t(i)] = c->flags[i];
  }
  static El* Render(ToggleGroupView* v, Ctx* ctx) {
    ToggleGroup* g = ToggleGroup::New(ctx, "g")->Single(v->single)->Disabled(v->disabled);
    const char* names[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; i++)
      g->Child(Toggle::New(ctx, base::Str(names[i]))->Label(base::Str(names[i]))->Checked(v->pressed[size_t(i)]));
    // The listener is bound to the entity being rendered, so the change comes back to this same
    // view.
    g->OnClick(ListenForValue(Entity<ToggleGroupView>{ctx->self}, &OnChange));
    El* root = g->IntoEl();
    int i = 0;
    // Has each toggle's laid-out box written into the view, where Click looks for its target.
    // boxes has three places, which matches the three toggles added above.
    for (El* c = root->firstChild->firstChild; c; c = c->next) c->BoundsOut(&v->boxes[i++]);
    return Div(ctx->arena)->SizeFull()->Child(root);
  }
};

class ToggleGroupFrameTest : public ComponentAppTest {
 protected:
  void Open(bool single, bool disabled = false) {
    view = EntityNew<ToggleGroupView>(app);
    // The mode is set before the window opens, so the first render already uses it.
    V()->single = single;
    V()->disabled = disabled;
    w = TestWindowOpen(app, view.id, 300, 100, 1);
    TestDraw(w);
  }
  void Click(int i) {
    // The box comes from the latest draw. Click therefore ends with a redraw, which also passes
    // the reported flags back to the toggles before another click.
    Bounds b = V()->boxes[i];
    TestSimulateClick(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, Modifiers{});
    w->redraw = true;
    TestDraw(w);
  }
  ToggleGroupView* V() { return EntityGet(app, view); }
  Entity<ToggleGroupView> view;
  Window* w = nullptr;
};

TEST_F(ToggleGroupFrameTest, SingleModeReportsOneOrNone) {
  Open(true);
  Click(1);  // A pressed: B on, A off
  Click(1);  // B again: none
  // The flags start as 100. Pressing B releases A and gives 010; pressing B again gives 000, so
  // single mode does allow nothing to be pressed.
  EXPECT_EQ(V()->heard, (std::vector<std::string>{"010", "000"}));
  EXPECT_EQ(V()->args, (std::vector<u64>{1, 1})) << "the clicked index";
}

TEST_F(ToggleGroupFrameTest, MultipleModeFlipsOnlyTheClickedOne) {
  Open(false);
  Click(2);
  Click(0);
  Click(1);
  // From 100, clicking C gives 101, then A gives 001, then B gives 011. Each report carries all
  // the flags and not just the one that changed.
  EXPECT_EQ(V()->heard, (std::vector<std::string>{"101", "001", "011"}));
}

TEST_F(ToggleGroupFrameTest, DisabledGroupKeepsNoStateAndHearsNothing) {
  Open(false, true);
  Click(1);
  EXPECT_TRUE(V()->heard.empty());
}

TEST(ToggleGroupState, OutOfRangeIndexIsIgnored) {
  ToggleGroupState s;
  s.flags.Append(1);
  // Index 5 is beyond the single flag. The handler is called directly with null pointers, so it
  // has to reject the index before it reads through either of them.
  ToggleGroupState::OnChildClick(&s, nullptr, nullptr, 5);
  EXPECT_EQ(s.flags[0], 1);
  // The flags were appended by hand to a state that belongs to no app, so the test frees them
  // itself.
  s.flags.Free();
}

}  // namespace
}  // namespace vorn::component
