// Markers: where separator lines go for each alignment, the loading spinner and when an icon
// part replaces it, shimmering text against a pulsing element content, and the role override
// that only a marker with an id takes.

#include "vorn/component/marker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/runtime/reduce_motion.h"

namespace vorn::component {
namespace {

// A separator line: one point high on the theme's border colour.
bool MarkerIsLine(const El* el, Rgba border) { return el && el->style.h == 1 && el->style.bg.color == border; }

// Counts the elements in this subtree that carry the icon, the root included. A null root counts
// zero, and the walk stops below 32 levels, so a count of 0 proves absence only down to that
// depth.
int MarkerCountIcon(const El* el, IconName icon, int depth = 0) {
  if (!el || depth > 32) return 0;
  int n = el->iconName == icon;
  for (const El* c = el->firstChild; c; c = c->next) n += MarkerCountIcon(c, icon, depth + 1);
  return n;
}

// Moves the clock forward to the next moment when a loop of durationMs is at the given phase, a
// fraction from 0 up to 1. With a 1000 ms loop and the clock at 0.25 s, phase 0 gives ahead =
// -0.25, wrapped to 0.75, so the clock advances 750 ms.
void MarkerClockTo(App* app, double durationMs, double phase) {
  double turns = TestClockNow() * 1000.0 / durationMs;
  double ahead = phase - (turns - std::floor(turns));
  // A phase already passed in this loop is reached in the next one, so the clock is never asked to
  // run backwards.
  if (ahead < 0) ahead += 1;
  TestAdvanceClock(app, ahead * durationMs);
}

class MarkerTest : public ComponentBuildTest {};

TEST_F(MarkerTest, SeparatorLinesSitOnTheSidesAwayFromTheAlignment) {
  Rgba border = t->border;
  struct Case {
    bool setAlignment;
    MarkerAlignment alignment;
    bool before, after;
  } cases[] = {
      {false, MarkerStart, true, true},  // a separator centres by default
      {true, MarkerCenter, true, true},
      {true, MarkerStart, false, true},
      {true, MarkerEnd, true, false},
  };
  for (const Case& c : cases) {
    Marker* m = Marker::New(&ctx)->WithVariant(MarkerSeparator);
    // The first case leaves the setter uncalled to reach the default. Its alignment value serves
    // only the failure message.
    if (c.setAlignment) m->Alignment(c.alignment);
    El* row = m->Content(MarkerContent::New(&ctx)->Text(S("Today")))->IntoEl();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(MarkerIsLine(row->firstChild, border), c.before) << int(c.alignment);
    EXPECT_EQ(MarkerIsLine(row->lastChild, border), c.after) << int(c.alignment);
    // The content is always one child and each expected line adds one: three children when
    // centred, two for start or end. This catches an extra child that the two end checks would
    // miss.
    EXPECT_EQ(ComponentChildCount(row), 1 + c.before + c.after) << int(c.alignment);
  }
  // A plain marker draws none and starts at the start.
  Marker* plain = Marker::New(&ctx);
  EXPECT_EQ(plain->ResolvedAlignment(), MarkerStart);
  El* row = plain->Content(MarkerContent::New(&ctx)->Text(S("Today")))->IntoEl();
  EXPECT_EQ(ComponentChildCount(row), 1);
}

TEST_F(MarkerTest, AnIconPartTakesTheSpinnersPlace) {
  El* spinning = Marker::New(&ctx)->Loading(true)->Content(MarkerContent::New(&ctx)->Text(S("Thinking")))->IntoEl();
  EXPECT_EQ(MarkerCountIcon(spinning, IconLoader), 1);
  // Spinner and content. The marker with its own icon below also has two children, which shows
  // that the icon replaces the spinner instead of joining it.
  EXPECT_EQ(ComponentChildCount(spinning), 2);
  MarkerIcon* icon = MarkerIcon::New(&ctx)->Child(IconEl(ctx.arena, IconCheck));
  El* withIcon =
      Marker::New(&ctx)->Loading(true)->Icon(icon)->Content(MarkerContent::New(&ctx)->Text(S("Thinking")))->IntoEl();
  EXPECT_EQ(MarkerCountIcon(withIcon, IconLoader), 0);
  EXPECT_EQ(ComponentChildCount(withIcon), 2);
  // The icon box is one rem square.
  EXPECT_EQ(withIcon->firstChild->style.w, 16);
  EXPECT_EQ(withIcon->firstChild->style.h, 16);
  El* idle = Marker::New(&ctx)->Content(MarkerContent::New(&ctx)->Text(S("Done")))->IntoEl();
  EXPECT_EQ(MarkerCountIcon(idle, IconLoader), 0);
}

TEST_F(MarkerTest, AShimmeringContentPulsesAnElementAndSweepsText) {
  // The period has to match the 1000 passed to MarkerClockTo, otherwise the phases in the table
  // would not be the ones the shimmer sees.
  ShimmerStyle style = ShimmerStyle::New().Duration(1000);
  // Builds a new row on each call, because the opacity and the spans are read straight after the
  // build, without a draw. The clock and the reduced motion setting must therefore be set before
  // calling it.
  auto build = [&](bool text) {
    MarkerContent* content = MarkerContent::New(&ctx);
    if (text) {
      content->Text(S("Searching"));
    } else {
      content->Child(Div(ctx.arena)->W(40)->H(8));
    }
    El* row = Marker::New(&ctx)
                  ->Loading(true)
                  ->WithLoadingStyle(MarkerShimmer)
                  ->WithShimmerStyle(style)
                  ->Content(content)
                  ->IntoEl();
    return row->lastChild;  // no spinner with the shimmer style: the content is the only child
  };
  struct Case {
    double phase;
    float opacity;
  } cases[] = {{0, 1}, {0.5, 0.6f}, {0.25, 0.8f}};
  // The opacity falls from 1 to 0.6 at half a loop and is midway, 0.8, at a quarter. Going from
  // phase 0.5 to 0.25 takes the clock 750 ms on, into the next loop.
  for (const Case& c : cases) {
    MarkerClockTo(app, 1000, c.phase);
    El* pulse = build(false);
    EXPECT_NEAR(pulse->style.opacity, c.opacity, 0.01) << c.phase;
  }
  MarkerClockTo(app, 1000, 0.5);
  El* text = build(true);
  EXPECT_EQ(text->style.opacity, 1) << "text shimmers instead of pulsing";
  ASSERT_NE(text->firstChild, nullptr);
  ASSERT_NE(text->firstChild->firstChild, nullptr);
  // Shimmering text sits one level deeper than plain text: the spans are on the grandchild here,
  // while the reduced motion check below reads the first child itself.
  EXPECT_GT(text->firstChild->firstChild->spanCount, 0);
  // Under reduced motion neither: plain wrapping text at full opacity.
  MotionSetReduced(true, app);
  El* still = build(false);
  EXPECT_EQ(still->style.opacity, 1);
  El* plain = build(true);
  EXPECT_EQ(plain->firstChild->spanCount, 0);
  EXPECT_NE(plain->firstChild->style.flags & StyleWrap, 0u);
}

TEST_F(MarkerTest, OnlyAMarkerWithAnIdTakesItsRole) {
  RoleOverride role = RoleOverride::Set(RoleStatus);
  El* bare = Marker::New(&ctx)->Role(role)->Content(MarkerContent::New(&ctx)->Text(S("x")))->IntoEl();
  EXPECT_EQ(bare->role, 0);
  El* named = Marker::New(&ctx, S("typing"))->Role(role)->Content(MarkerContent::New(&ctx)->Text(S("x")))->IntoEl();
  // The role is stored on the element as a u8, so the enum is cast before comparing.
  EXPECT_EQ(named->role, u8(RoleStatus));
  EXPECT_TRUE(ComponentIdIs(named, "typing"));
  // An id alone is not enough: an override built with 1 as its first field leaves the role at 0.
  El* kindOne =
      Marker::New(&ctx, S("typing"))->Role(RoleOverride{1, RoleStatus})->Child(TextEl(ctx.arena, S("x")))->IntoEl();
  EXPECT_EQ(kindOne->role, 0);
}

TEST_F(MarkerTest, BorderVariantAndTextColourFromTheBaseStyle) {
  Style fg;
  fg.fg = RgbaHex(0xAA0000);
  // The content is kept in a variable because the last two checks read the colour from this
  // object, not from the built row.
  MarkerContent* content = MarkerContent::New(&ctx)->Text(S("Edited"));
  El* row = Marker::New(&ctx)->WithVariant(MarkerBorder)->Refine(fg, StyleField::Fg)->Content(content)->IntoEl();
  EXPECT_EQ(row->style.borderB, 1);
  EXPECT_EQ(row->style.padB, 8);
  EXPECT_TRUE(content->textColorSet);
  EXPECT_EQ(content->textColor, RgbaHex(0xAA0000));
}

}  // namespace
}  // namespace vorn::component
