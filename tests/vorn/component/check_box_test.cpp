// The check box: built without a window (role, toggled state, the mark only while checked, the
// label), and in a headless window, where a click hands the listener the new value, a disabled
// box takes no click, and the checked box is painted filled with the primary colour and its mark.

#include "vorn/component/check_box.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/key_press.h"

namespace vorn::component {
namespace {

// Checks the check box on three levels: the element tree it builds, its input and painted pixels
// in a window, and the fade of its mark. The window fixtures keep the wanted state in plain fields
// that are read again whenever the view is built, so a test sets a field, draws, and only then
// clicks or looks. Drawing also refreshes the bounds and the mark pointer that the tests use. The
// box never flips itself: a listener only hears the new value.
class CheckBoxBuildTest : public ComponentBuildTest {};

TEST_F(CheckBoxBuildTest, MarkOnlyWhileCheckedAndTheLabelBesideIt) {
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    El* el = Checkbox::New(&ctx, "keep")->Label("Do this for all")->Checked(checked)->IntoEl();
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->role, RoleCheckBox);
    ASSERT_EQ(ComponentChildCount(el), 2) << "the box, then the label column";
    El* box = el->firstChild;
    EXPECT_EQ(ComponentChildCount(box), checked ? 1 : 0) << "the check mark";
    EXPECT_EQ(box->style.borderColor, checked ? t->primary_background : t->input_border);
    EXPECT_EQ(ComponentFirstChildText(el->lastChild), "Do this for all");
  }
  El* bare = Checkbox::New(&ctx, "bare")->IntoEl();
  EXPECT_EQ(ComponentChildCount(bare), 1) << "no label, no label element";
}

struct CheckBoxProbe {
  int calls = 0;
  // Starts at 99, neither 0 nor 1, so a disabled box that wrongly reported a value would be told
  // apart from one that stayed silent.
  u64 value = 99;
  static void OnChange(CheckBoxProbe* p, Ctx*, const void*, u64 value) {
    p->calls++;
    p->value = value;
  }
  static El* Render(CheckBoxProbe*, Ctx* ctx) { return Div(ctx->arena); }
};

class CheckBoxFrameTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    probe = EntityNew<CheckBoxProbe>(app);
    view = EntityNew<BuildView>(app);
    // Captures the fixture, so checked, disabled and bounds are the live members on each build,
    // not copies from SetUp.
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* root = Div(c->arena)->SizeFull()->Pad(20)->Bg(ThemeTokenByKey(*ThemeNow(c->app), "background"));
      El* box = Checkbox::New(c, "for-all")
                    ->Label("Do this for all remaining files")
                    ->Checked(checked)
                    ->Disabled(disabled)
                    ->OnChange(ListenForValue(probe, &CheckBoxProbe::OnChange))
                    ->IntoEl();
      return root->Child(box->BoundsOut(&bounds));
    };
    w = TestWindowOpen(app, view.id, 400, 100, 1);
  }
  void Draw() {
    // Changing a fixture field tells the window nothing, so the redraw is asked for by hand.
    w->redraw = true;
    TestDraw(w);
  }
  void ClickBox() {
    // The mark box sits at the start of the row.
    TestSimulateClick(w, base::PointF{bounds.x + 8, bounds.y + bounds.h / 2}, Modifiers{});
    Draw();
  }
  CheckBoxProbe& Heard() { return *EntityGet(app, probe); }

  Window* w = nullptr;
  Entity<BuildView> view;
  Entity<CheckBoxProbe> probe;
  Bounds bounds{};
  bool checked = false, disabled = false;
};

TEST_F(CheckBoxFrameTest, AClickHandsTheNewValueUnlessDisabled) {
  struct {
    bool checked, disabled;
    int calls;
    // The value handed over is the opposite of the state shown: an unchecked box reports 1, a
    // checked one 0.
    u64 value;
  } cases[] = {{false, false, 1, 1}, {true, false, 1, 0}, {false, true, 0, 99}, {true, true, 0, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "checked " << c.checked << " disabled " << c.disabled);
    // Clears the count left by the previous case; the entity itself stays, as the listener is
    // bound to it.
    Heard() = CheckBoxProbe{};
    checked = c.checked;
    disabled = c.disabled;
    // The box must be rebuilt with this case's state before the click, or the click would meet the
    // previous case's box.
    Draw();
    ClickBox();
    EXPECT_EQ(Heard().calls, c.calls);
    EXPECT_EQ(Heard().value, c.value);
  }
}

TEST_F(CheckBoxFrameTest, SpaceOnTheFocusedBoxHandsTheNewValue) {
  // A first frame has to exist before Tab can find a box to focus.
  Draw();
  PressKeystroke(w, base::Str("tab"));
  Draw();
  ASSERT_NE(w->focusedId, 0) << "Tab stops at the box";
  // Key code 32 is Space. Press and release are both sent, and the single call expected below
  // shows that the pair toggles once.
  WindowKeyDown(w, 32, false, false, false, false, false, 0);
  WindowKeyUp(w, 32, false, false, false, false, false);
  EXPECT_EQ(Heard().calls, 1);
  EXPECT_EQ(Heard().value, 1u);
}

TEST_F(CheckBoxFrameTest, CheckedBoxIsFilledAndMarked) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    checked = on;
    Draw();
    TestAdvanceClock(app, 1000);  // the mark fades in on the spring
    Draw();
    HeadlessFrame f(w, 400, 100);
    const Theme& t = *ThemeNow(app);
    // The box is one rem square at the row's start, centred on the row's height.
    Bounds box{bounds.x, bounds.y + bounds.h / 2 - 8, 16, 16};
    int filled = ComponentCountNear(f, box, t.primary_background, 8);
    // The mark is thin and its edges blend into the fill, so its tolerance is wider than the
    // fill's, 40 against 8.
    int mark = ComponentCountNear(f, box, t.primary_foreground, 40);
    if (on) {
      // The square holds 16 x 16 = 256 pixels; the low bound leaves room for the mark and the
      // edges.
      EXPECT_GT(filled, 60) << "the fill";
      EXPECT_GT(mark, 4) << "the check mark";
    } else {
      EXPECT_LT(filled, 8);
    }
  }
}

TEST_F(CheckBoxBuildTest, StatesPickTheBoxColourAndMark) {
  struct Case {
    bool checked, indeterminate, disabled;
    int icon;  // IconNone: no mark
    bool filled;
  } cases[] = {
      {false, false, false, IconNone, false}, {true, false, false, IconCheck, true},
      {false, true, false, IconMinus, true},  {true, true, false, IconMinus, true},  // indeterminate wins
      {true, false, true, IconCheck, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.checked << c.indeterminate << c.disabled);
    El* el =
        Checkbox::New(&ctx, "s")->Checked(c.checked)->Indeterminate(c.indeterminate)->Disabled(c.disabled)->IntoEl();
    El* box = el->firstChild;
    Rgba want = c.filled ? t->primary_background : t->input_border;
    // Disabling halves the opacity of whichever colour the state picked, so a checked disabled box
    // keeps a faded primary colour.
    if (c.disabled) want = RgbaOpacity(want, 0.5f);
    EXPECT_EQ(box->style.borderColor, want);
    // A box without a child is read as IconNone, so cases with and without a mark share one
    // comparison.
    EXPECT_EQ(box->firstChild ? int(box->firstChild->iconName) : int(IconNone), c.icon);
    // 1 is off, 2 is on and 3 is mixed. Indeterminate is tested first, so a box that is also
    // checked still expects 3.
    EXPECT_EQ(el->ariaToggled, c.indeterminate ? 3 : (c.checked ? 2 : 1));
  }
}

TEST_F(CheckBoxBuildTest, LabelWrapsAndDescriptionFollowsIt) {
  El* child = TextEl(arena, "extra");
  El* el = Checkbox::New(&ctx, "w")->Label("A long label")->Description("Said more quietly")->Child(child)->IntoEl();
  El* column = el->lastChild;
  ASSERT_EQ(ComponentChildCount(column), 3) << "label, description, child";
  EXPECT_TRUE(column->firstChild->style.flags & StyleWrap);
  EXPECT_EQ(column->firstChild->next->style.fg, t->muted_foreground);
  EXPECT_EQ(column->lastChild, child);
  // "A long label" has 12 characters, so neither the description nor the child's text is part of
  // the name.
  EXPECT_EQ(el->Aria().ariaLabel.len, 12) << "the label names the box";
}

struct MarkView {
  bool checked = true, disabled = false;
  Bounds box{};
  // Points into the tree of the latest frame and is null when the box has no mark; read it again
  // through V() after each Draw.
  El* mark = nullptr;
  static El* Render(MarkView* v, Ctx* ctx) {
    El* el = Checkbox::New(ctx, "m")->Label("Mark")->Checked(v->checked)->Disabled(v->disabled)->IntoEl();
    el->firstChild->BoundsOut(&v->box);
    v->mark = el->firstChild->firstChild;
    return Div(ctx->arena)->SizeFull()->Child(el);
  }
};

class CheckBoxMarkTest : public ComponentAppTest {
 protected:
  void Open(float rem = 16) {
    view = EntityNew<MarkView>(app);
    w = TestWindowOpen(app, view.id, 300, 100, 1);
    // The rem size is set before the first explicit Draw, so the box and mark the tests measure
    // are built with it.
    WindowSetRemSize(w, rem);
    Draw();
  }
  void Draw() {
    w->redraw = true;
    TestDraw(w);
  }
  MarkView* V() { return EntityGet(app, view); }
  Entity<MarkView> view;
  Window* w = nullptr;
};

TEST_F(CheckBoxMarkTest, UncheckingFadesTheMarkOutOnTheSpring) {
  Open();
  ASSERT_NE(V()->mark, nullptr);
  EXPECT_EQ(V()->mark->style.opacity, 1) << "a first frame shows its state at rest";
  // Open has already drawn the checked box, which gives the fade a state to start from.
  V()->checked = false;
  Draw();
  // 40 ms lands partway through the fade, so the opacity must lie strictly between its ends.
  TestAdvanceClock(app, 40);
  Draw();
  ASSERT_NE(V()->mark, nullptr) << "still fading";
  EXPECT_EQ(V()->mark->iconName, IconCheck) << "the fading mark keeps its icon";
  EXPECT_GT(V()->mark->style.opacity, 0.01f);
  EXPECT_LT(V()->mark->style.opacity, 1);
  TestAdvanceClock(app, 1000);
  Draw();
  // Once the spring has settled the mark leaves the tree altogether instead of staying at zero
  // opacity.
  EXPECT_EQ(V()->mark, nullptr);
}

TEST_F(CheckBoxMarkTest, DisabledMarkJumps) {
  Open();
  V()->disabled = true;
  V()->checked = false;
  // The clock is not advanced here, so one frame must be enough for the mark to vanish, and below
  // to return at full opacity.
  Draw();
  EXPECT_EQ(V()->mark, nullptr);
  V()->checked = true;
  Draw();
  ASSERT_NE(V()->mark, nullptr);
  EXPECT_EQ(V()->mark->style.opacity, 1);
}

TEST_F(CheckBoxMarkTest, BoxAndMarkFollowTheRemSize) {
  Open(20);
  EXPECT_EQ(V()->box.w, 20);
  EXPECT_EQ(V()->box.h, 20);
  ASSERT_NE(V()->mark, nullptr);
  // The mark is three quarters of a rem: 0.75 x 20 = 15.
  EXPECT_EQ(V()->mark->bounds.w, 15);
}

}  // namespace
}  // namespace vorn::component
