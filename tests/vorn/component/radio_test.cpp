// Radios and radio groups: the checked radio's colours and mark, a label that never wraps, the
// group's positions in set and the index its listener hears on a click, a disabled group, a
// selected index outside the radios, and a horizontal group that wraps onto further rows and
// runs from the right under right-to-left layout.

#include "vorn/component/radio.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::component {
namespace {

// These tests look at the element tree right after IntoEl(), with ctx and t taken from the base
// class; they open no window of their own.
class RadioBuildTest : public ComponentBuildTest {};

TEST_F(RadioBuildTest, CheckedRadioIsFilledAndMarkedAndItsLabelDoesNotWrap) {
  struct Probe {
    // Does nothing, as the test asks only whether a listener is attached, never what it does.
    static void Pick(void*, Ctx*, const void*) {}
  };
  for (bool on : {false, true}) {
    El* el =
        Radio::New(&ctx, "r")->Label("Overwrite")->Checked(on)->OnClick(ListenerOf(kNoEntity, &Probe::Pick))->IntoEl();
    // The lookups rely on the radio's structure: the circle is the first child, and the label is
    // the first child of the last one. The mark is the circle's only child and exists only while
    // checked.
    El* circle = el->firstChild;
    EXPECT_EQ(el->role, RoleRadioButton);
    EXPECT_EQ(circle->style.borderColor, on ? t->primary_background : t->input_border);
    EXPECT_EQ(ComponentChildCount(circle), on ? 1 : 0);
    El* label = el->lastChild->firstChild;
    EXPECT_FALSE(label->style.flags & StyleWrap);
    // The listener is passed in both rounds. It must be kept when unchecked and dropped when
    // checked, so on has to equal Empty().
    EXPECT_TRUE(on == el->Events().onClick.Empty()) << "a checked radio takes no click";
  }
}

TEST_F(RadioBuildTest, GroupNumbersItsRadiosAndChecksTheSelectedOne) {
  struct Case {
    // With three radios the valid indices are 0 to 2; 5 and -1 check none of them. The last case
    // shows that a disabled group still displays its selection.
    int selected;
    bool disabled;
    int checkedAt;  // -1: none
  } cases[] = {{1, false, 1}, {5, false, -1}, {-1, false, -1}, {0, true, 0}};
  for (const Case& c : cases) {
    RadioGroup* g = RadioGroup::New(&ctx, "g")->Selected(c.selected)->Disabled(c.disabled);
    // The cast selects the overload taking a Radio. The null is skipped without using up a
    // position, so "Keep both" is number 3 of 3.
    g->Child("Skip")->Child("Overwrite")->Child(static_cast<Radio*>(nullptr))->Child("Keep both");
    El* root = g->IntoEl();
    EXPECT_EQ(root->role, RoleRadioGroup);
    EXPECT_EQ(root->ariaOrientation, 2);
    El* inner = root->firstChild;
    ASSERT_EQ(ComponentChildCount(inner), 3);
    int i = 0;
    for (El* r = inner->firstChild; r; r = r->next, i++) {
      EXPECT_EQ(r->Aria().ariaPositionInSet, i + 1);
      EXPECT_EQ(r->Aria().ariaSizeOfSet, 3);
      // 2 is the checked value and 1 the unchecked one; bit 0 of ariaFlags, read below, marks a
      // disabled radio.
      EXPECT_EQ(r->ariaToggled, i == c.checkedAt ? 2 : 1) << c.selected << " " << i;
      EXPECT_EQ(bool(r->ariaFlags & 1), c.disabled);
    }
  }
}

struct GroupView {
  bool horizontal = true;
  float width = 400;
  std::vector<u64> heard;
  // Filled in when a frame is drawn and read by the tests to aim clicks and compare rows. Render
  // writes one entry per radio, so the size must keep up with the list of names.
  Bounds radios[4];
  static void OnPick(GroupView* v, Ctx*, const ClickEvent*, u64 index) { v->heard.push_back(index); }
  static El* Render(GroupView* v, Ctx* ctx) {
    RadioGroup* g = v->horizontal ? RadioGroup::Horizontal(ctx, "g") : RadioGroup::New(ctx, "g");
    const char* names[4] = {"Skip this file", "Overwrite it", "Keep both files", "Stop the copy"};
    for (const char* n : names) g->Child(base::Str(n));
    // Selected(0) is fixed: OnPick records the index but never changes the selection, so radio 0
    // stays checked after other radios are clicked. The 0 passed here is not what arrives, as the
    // listener hears the index of the clicked radio.
    g->Selected(0)->OnChange(ListenWithArg(Entity<GroupView>{ctx->self}, &OnPick, 0));
    El* root = g->IntoEl();
    int i = 0;
    // The radios are created from plain labels, so their elements can be reached only after
    // IntoEl(), one level below the root.
    for (El* r = root->firstChild->firstChild; r; r = r->next) r->BoundsOut(&v->radios[i++]);
    return Div(ctx->arena)->SizeFull()->Child(Div(ctx->arena)->W(v->width)->Child(root));
  }
};

class RadioGroupFrameTest : public ComponentAppTest {
 protected:
  void Open(bool horizontal, float width) {
    view = EntityNew<GroupView>(app);
    // Set before the window opens, so that the first frame already has the right direction and
    // width.
    V()->horizontal = horizontal;
    V()->width = width;
    w = TestWindowOpen(app, view.id, 500, 300, 1);
    TestDraw(w);
  }
  void Click(int i) {
    Bounds b = V()->radios[i];
    // Aims 6 units in from the left edge at half height. The frame drawn afterwards refreshes the
    // stored bounds for the next click.
    TestSimulateClick(w, base::PointF{b.x + 6, b.y + b.h / 2}, Modifiers{});
    w->redraw = true;
    TestDraw(w);
  }
  GroupView* V() { return EntityGet(app, view); }
  Entity<GroupView> view;
  Window* w = nullptr;
};

TEST_F(RadioGroupFrameTest, ClickReportsTheIndexOfTheClickedRadio) {
  Open(false, 400);
  Click(2);
  Click(0);  // the selected radio: nothing to report
  Click(3);
  EXPECT_EQ(V()->heard, (std::vector<u64>{2, 3}));
}

TEST_F(RadioGroupFrameTest, HorizontalGroupWrapsAndRunsFromTheRightRightToLeft) {
  Open(true, 260);
  // Points into the view's own array, so after the second draw the same r holds the right-to-left
  // positions.
  Bounds* r = V()->radios;
  EXPECT_EQ(r[0].y, r[1].y) << "two fit on the first row";
  EXPECT_GT(r[2].y, r[0].y) << "the third wraps";
  EXPECT_LT(r[0].x, r[1].x);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  w->redraw = true;
  TestDraw(w);
  EXPECT_GT(r[0].x, r[1].x) << "rows run from the right";
  // The group is 260 wide, so 250 leaves ten units of slack.
  EXPECT_GT(r[0].x + r[0].w, 250) << "the first radio stands at the right edge";
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

}  // namespace
}  // namespace vorn::component
