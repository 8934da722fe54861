// The themed one-time code: cells split into groups, the ring on the next free cell following the
// caret blink on the pinned clock, masked and empty cells, glyph sizes against the rem, a value
// longer than the slots, and a bounded slot count.

#include "vorn/component/otp_field.h"

#include <vector>

#include "component_test.h"
#include "vorn/headless_components/otp_input.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/focus.h"

namespace vorn::component {
namespace {

// Most tests build the code field from a literal value and inspect the resulting tree, which has
// three levels: the root's children are groups, a group's children are cells, and a filled cell
// holds one glyph. The last test instead binds a live state entity to a view in a window, because
// the ring depends on focus and on time, and reads the cells' borders after each draw.
class OtpFieldTest : public ComponentBuildTest {
 protected:
  // Gives the number of cells in each group, in order. A root without groups gives an empty
  // vector, as expected for zero slots.
  std::vector<int> Groups(El* root) {
    std::vector<int> out;
    for (El* g = root->firstChild; g; g = g->next) out.push_back(ComponentChildCount(g));
    return out;
  }
};

TEST_F(OtpFieldTest, CellsSplitIntoGroups) {
  struct Case {
    int slots, groups;
    std::vector<int> want;
  };
  // Cells left over go to the front groups, so 7 in 2 gives 4 and 3. Zero groups count as one,
  // more groups than cells give no empty group, and a huge slot count stops at kOtpMaxSlots.
  for (const Case& c : {Case{6, 2, {3, 3}}, Case{7, 2, {4, 3}}, Case{6, 0, {6}}, Case{6, 10, {1, 1, 1, 1, 1, 1}},
                        Case{0, 2, {}}, Case{1000000000, 1, {kOtpMaxSlots}}}) {
    El* root = OtpInput::New(&ctx, "12", 2)->Slots(c.slots)->Groups(c.groups)->IntoEl();
    EXPECT_EQ(Groups(root), c.want) << c.slots << " slots in " << c.groups;
  }
}

TEST_F(OtpFieldTest, MaskedLongAndEmptyCells) {
  El* masked = OtpInput::New(&ctx, "123", 3)->Masked(true)->IntoEl();
  El* first = masked->firstChild->firstChild;
  ASSERT_EQ(ComponentChildCount(first), 1);
  EXPECT_EQ(first->firstChild->text.len, 0);                        // the asterisk icon, no character
  EXPECT_EQ(ComponentChildCount(masked->lastChild->lastChild), 0);  // the sixth cell stays empty
  El* plain = OtpInput::New(&ctx, "12345678", 8)->IntoEl();
  std::string shown;
  for (El* g = plain->firstChild; g; g = g->next)
    for (El* cell = g->firstChild; cell; cell = cell->next) shown += ComponentFirstChildText(cell);
  EXPECT_EQ(shown, "123456");  // only the first six slots
}

// The window is needed only for its rem size, so its root draws nothing.
struct OtpBlankView {
  static El* Render(OtpBlankView*, Ctx* c) { return Div(c->arena); }
};

TEST_F(OtpFieldTest, AnExplicitCellSizeGivesHalfSizedGlyphsAtAnyRem) {
  Window* w = TestWindowOpen(app, EntityNew<OtpBlankView>(app).id, 200, 100, 1);
  ComponentUseWindow(w);
  for (f32 rem : {12.0f, 20.0f}) {
    WindowSetRemSize(w, rem);
    El* root = OtpInput::New(&ctx, "7", 1)->CellSize(48)->IntoEl();
    El* cell = root->firstChild->firstChild;
    EXPECT_FLOAT_EQ(cell->style.w, 48);
    // The stored font size is in rem terms and scales at layout. For a 48 cell the glyph must come
    // out at 24, so at rem 12 the stored size is 32 and at rem 20 it is 19.2.
    EXPECT_FLOAT_EQ(cell->firstChild->style.fontSize * rem / 16, 24) << rem;  // as laid out
    El* medium = OtpInput::New(&ctx, "7", 1)->IntoEl();
    // The default size follows the rem, 24 at rem 12 and 40 at rem 20, while the explicit 48
    // stays.
    EXPECT_FLOAT_EQ(medium->firstChild->firstChild->style.w, 32 * rem / 16);
  }
}

struct OtpFieldView {
  Entity<OtpState> state;
  El* root = nullptr;
  static El* Render(OtpFieldView* v, Ctx* ctx) {
    // Replaced on each draw, so readers must go through v->root again and not keep cells from an
    // earlier frame.
    v->root = OtpInput::New(ctx, base::Str("code"), v->state)->IntoEl();
    return Div(ctx->arena)->SizeFull()->Child(v->root);
  }
};

TEST_F(OtpFieldTest, TheNextFreeCellRingsWithTheBlink) {
  Entity<OtpFieldView> view = EntityNew<OtpFieldView>(app);
  OtpFieldView* v = EntityGet(app, view);
  v->state = EntityNewState<OtpState>(app);
  OtpState* s = EntityGet(app, v->state);
  OtpSetValue(s, base::Str("123"));
  Window* w = TestWindowOpen(app, view.id, 400, 100, 1);
  TestDraw(w);
  TestFocus(w, s->focusHandle);
  TestDraw(w);
  ASSERT_TRUE(s->focused);
  // Relies on groups of three: cell 4 is in group 4 / 3 = 1 at place 4 % 3 = 1.
  auto border = [&](int i) {
    El* g = v->root->firstChild;
    for (int k = 0; k < i / 3; k++) g = g->next;
    El* cell = g->firstChild;
    for (int k = 0; k < i % 3; k++) cell = cell->next;
    return cell->style.borderColor;
  };
  const Theme& th = *ThemeNow(app);
  int ring = 0, plain = 0;
  // Over several blink periods the fourth cell alternates; the others never ring.
  for (int step = 0; step < 12; step++) {
    TestAdvanceClock(app, 250);
    TestDraw(w);
    Rgba c = border(3);
    if (c.r == th.ring.r && c.g == th.ring.g && c.b == th.ring.b && c.a == th.ring.a) ring++;
    else plain++;
    for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(border(i).a, th.input_border.a);
  }
  // Only both looks are required, not how often, so the test does not depend on the blink's exact
  // period or on where it starts.
  EXPECT_GT(ring, 0);
  EXPECT_GT(plain, 0);
  // Focus stays where it is, so the missing ring over the next 1500 ms comes from the disabled
  // flag alone.
  s->disabled = true;
  for (int step = 0; step < 6; step++) {
    TestAdvanceClock(app, 250);
    TestDraw(w);
    Rgba c = border(3);
    EXPECT_FALSE(c.r == th.ring.r && c.g == th.ring.g && c.b == th.ring.b && c.a == th.ring.a);
  }
}

}  // namespace
}  // namespace vorn::component
