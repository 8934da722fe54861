// The chart tooltip: filled from tooltip content (callbacks or the values, a builder alone),
// rows without a cap, its setters, cross line orientations and the card placement.

#include <gtest/gtest.h>

#include <vector>

#include "chart_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"

namespace vorn {
namespace {

// Returns the user data itself as the text and ignores the datum, series and value, so a row
// showing "EUR" proves that value_text_data reached the callback.
base::Str Euro(base::Arena* arena, const void*, int, void* data, double) {
  return base::StrDup(arena, static_cast<const char*>(data));
}
// The datum is the address of an entry in an array of C strings, hence the extra dereference. It
// must not be null, so a content using this callback also needs a datum_base.
base::Str Named(base::Arena* arena, const void* datum, void*) {
  return base::StrDup(arena, *static_cast<const char* const*>(datum));
}
// Packs two inputs into one colour: the sign of the value picks red or blue, and for values not
// below zero the alpha is 128 for series 1 and 255 for the others.
Rgba RedBelowZero(const void*, int series, void*, double value) {
  return value < 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, u8(series == 1 ? 128 : 255)};
}
El* NoBody(Ctx*, const void*, void*) { return nullptr; }

// Gives each test its own arena, which ctx must point to before a tooltip is made from it. Texts
// the callbacks copy into the arena last until TearDown, so the tests read them before then.
class ChartTooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena = base::ArenaNew();
    ctx.arena = arena;
  }
  void TearDown() override { base::ArenaDelete(arena); }
  component::plot::Tooltip* NewTip() {
    return component::plot::Tooltip::New(&ctx, base::PointF{5, 6}, base::SizeF{100, 50});
  }
  base::Arena* arena = nullptr;
  Ctx ctx;
};

TEST_F(ChartTooltipTest, RowsTakeTheirValueTextsAndColoursFromTheCallbacksOrTheValue) {
  const char* names[] = {"first", "second"};
  // The values cover a fraction, a flagged 0.1 that must print without float noise, and a negative
  // whole number that must print without decimals.
  component::ChartTooltipSeriesRow rows[3] = {
      {Rgba{1, 2, 3, 255}, "a", 1.5, false}, {Rgba{}, "b", 0.1, true}, {Rgba{}, "c", -2, false}};
  struct Case {
    const char* what;
    ChartTooltipContent content;
    bool titled;
    const char* title;
    const char* values[3];
    bool coloured;
  } cases[] = {
      {"plain", {}, true, "Fallback", {"1.5", "0.1", "-2"}, false},
      {"text", {}, true, "Fallback", {"EUR", "EUR", "EUR"}, false},
      {"title", {}, true, "second", {"1.5", "0.1", "-2"}, true},
  };
  // The data pointer is a plain void*, so the literal loses its const here; Euro only reads it.
  cases[1].content.value_text = Euro, cases[1].content.value_text_data = const_cast<char*>("EUR");
  cases[2].content.title = Named, cases[2].content.value_color = RedBelowZero;
  // The stride is the size of one pointer, so datum 1 is &names[1] and Named turns it into
  // "second".
  cases[2].content.datum_base = names, cases[2].content.datum_stride = int(sizeof names[0]);
  for (const Case& c : cases) {
    auto* tip = NewTip();
    ASSERT_NE(tip, nullptr);
    // Only the "title" case has a datum_base. The other two pass no values either, so their datum
    // is null, and neither of them has a callback that reads it.
    const void* datum = c.content.Datum(1, nullptr);
    // The same fallback is offered in each case, yet "title" must show "second": a title callback
    // wins over it.
    component::ChartTooltipApply(c.content, tip, datum, "Fallback", true, rows, 3);
    EXPECT_EQ(tip->titled, c.titled) << c.what;
    EXPECT_EQ(ChartText(tip->title), c.title) << c.what;
    ASSERT_EQ(tip->rows.Size(), 3) << c.what;
    for (int i = 0; i < 3; i++) {
      const component::plot::TooltipRow& r = tip->rows[i];
      EXPECT_EQ(ChartText(r.value), c.values[i]) << c.what << " " << i;
      EXPECT_EQ(ChartText(r.name), ChartText(rows[i].name)) << c.what;
      EXPECT_TRUE(r.has_swatch);
      EXPECT_EQ(r.swatch, rows[i].color);
      EXPECT_EQ(r.value_color_set, c.coloured) << c.what;
    }
    if (c.coloured) {
      EXPECT_EQ(tip->rows[1].value_color, (Rgba{0, 0, 255, 128}));  // the series index reaches the callback
      EXPECT_EQ(tip->rows[2].value_color, (Rgba{255, 0, 0, 255}));  // and so does the value
    }
  }
}

TEST_F(ChartTooltipTest, AnUncountedFallbackLeavesTheCardUntitledAndABuilderLeavesItEmpty) {
  component::ChartTooltipSeriesRow row{Rgba{}, "a", 1, false};
  auto* untitled = NewTip();
  // The false flag drops only the title; the row is still added.
  component::ChartTooltipApply(ChartTooltipContent{}, untitled, nullptr, "ignored", false, &row, 1);
  EXPECT_FALSE(untitled->titled);
  EXPECT_EQ(untitled->rows.Size(), 1);
  ChartTooltipContent built;
  built.build = NoBody;
  auto* empty = NewTip();
  // A title and a row are both offered here, but a content with a builder takes neither, and a
  // null body adds no child.
  component::ChartTooltipApply(built, empty, nullptr, "ignored", true, &row, 1);
  EXPECT_FALSE(empty->titled);
  EXPECT_EQ(empty->rows.Size(), 0);
  EXPECT_EQ(empty->children.Size(), 0);
}

TEST_F(ChartTooltipTest, RowsAreNotCappedAndDatumsFallBackToTheValues) {
  std::vector<component::ChartTooltipSeriesRow> rows(12, component::ChartTooltipSeriesRow{Rgba{}, "r", 3, false});
  auto* tip = NewTip();
  component::ChartTooltipApply(ChartTooltipContent{}, tip, nullptr, "t", true, rows.data(), int(rows.size()));
  EXPECT_EQ(tip->rows.Size(), 12);
  const f32 values[] = {1, 2, 3};
  ChartTooltipContent content;
  // With no datum_base set, the datum is the address of the value at that index; without values
  // there is nothing to point at.
  EXPECT_EQ(content.Datum(2, values), &values[2]);
  EXPECT_EQ(content.Datum(2, nullptr), nullptr);
}

TEST_F(ChartTooltipTest, SettersClampProgressAndColourOnlyAnExistingRow) {
  struct Case {
    f32 given, stored;
  } cases[] = {{2, 1}, {-0.5f, 0}, {0.25f, 0.25f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NewTip()->Progress(c.given)->progress, c.stored) << c.given;
  // A new tooltip holds -1, which the clamping setter can't store, so an unset progress stays
  // distinct from 0.
  EXPECT_FLOAT_EQ(NewTip()->progress, -1);
  // With no row to colour, the call does nothing and still returns the tooltip for chaining.
  auto* tip = NewTip()->ValueColor(Rgba{9, 9, 9, 9});
  EXPECT_EQ(tip->rows.Size(), 0);
  tip->PlainRow("n", "v")->Child(nullptr);
  EXPECT_EQ(tip->children.Size(), 0);
  EXPECT_FALSE(component::plot::TooltipHasSwatches(tip->rows));
  // ValueColor applies to the row added last, so row 1 is coloured and row 0 stays as it was. One
  // row with a swatch is enough for TooltipHasSwatches.
  tip->Row(Rgba{1, 1, 1, 255}, "m", "w")->ValueColor(Rgba{9, 9, 9, 9});
  EXPECT_TRUE(component::plot::TooltipHasSwatches(tip->rows));
  EXPECT_FALSE(tip->rows[0].value_color_set);
  EXPECT_TRUE(tip->rows[1].value_color_set);
  component::plot::Dot dots[2] = {component::plot::Dot::New({10, 10}), component::plot::Dot::New({1, 2})};
  // A null array with a count and an array with a count of 0 both add nothing, so only the last
  // call contributes its two dots.
  tip->Dots(nullptr, 2)->Dots(dots, 0)->Dots(dots, 2);
  EXPECT_EQ(tip->dots.Size(), 2);
  EXPECT_FLOAT_EQ(tip->dots[0].size, 6);
  EXPECT_EQ(tip->dots[0].fill.a, 0);  // transparent until set
}

TEST_F(ChartTooltipTest, ADotSitsOnItsCentreWithItsHaloBehindIt) {
  struct Case {
    f32 size, halo;
    f32 left, top;
  } cases[] = {{6, 0, 7.5f, 7.5f}, {8, 0, 6.5f, 6.5f}, {8, 20, 6.5f, 6.5f}};
  // The dot's inset is the centre less half its size plus 0.5: 10 - 6 / 2 + 0.5 = 7.5, and 10 - 8
  // / 2 + 0.5 = 6.5. The third case shows that a halo doesn't shift the dot; the halo's own inset
  // has no half point, 10 - 20 / 2 = 0.
  for (const Case& c : cases) {
    El* el = component::plot::Dot::New({10, 10}).Size(c.size).Halo(c.halo).IntoEl(&ctx);
    ASSERT_NE(el, nullptr);
    El* dot = c.halo > 0 ? el->lastChild : el;  // a halo wraps the disc first, then the dot
    EXPECT_FLOAT_EQ(dot->Insets().left, c.left) << c.size << " " << c.halo;
    EXPECT_FLOAT_EQ(dot->Insets().top, c.top) << c.size << " " << c.halo;
    EXPECT_FLOAT_EQ(dot->style.w, c.size);
    if (c.halo > 0) {
      EXPECT_EQ(el->firstChild->next, dot);
      EXPECT_FLOAT_EQ(el->firstChild->Insets().left, 10 - c.halo / 2);
      EXPECT_FLOAT_EQ(el->firstChild->style.w, c.halo);
    }
  }
}

TEST(ChartCrossLine, OrientationsShowTheirParts) {
  using component::plot::CrossLine;
  // A new cross line is vertical. Horizontal replaces that direction, and Both shows the two
  // together.
  struct Case {
    CrossLine line;
    bool vertical, horizontal;
  } cases[] = {
      {CrossLine::New({3, 4}), true, false},
      {CrossLine::New({3, 4}).Horizontal(), false, true},
      {CrossLine::New({3, 4}).Both(), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.line.ShowVertical(), c.vertical) << int(c.line.orientation);
    EXPECT_EQ(c.line.ShowHorizontal(), c.horizontal) << int(c.line.orientation);
  }
  // Band turns the plain line off. Span sets the top and marks the height as given; HSpan does the
  // same for the left and the width.
  CrossLine band = CrossLine::New({3, 4}).Band(12).Span(5, 40).HSpan(2, 30);
  EXPECT_FALSE(band.line);
  EXPECT_FLOAT_EQ(band.band_width, 12);
  EXPECT_TRUE(band.has_height && band.has_width);
  EXPECT_FLOAT_EQ(band.top, 5);
  EXPECT_FLOAT_EQ(band.left, 2);
}

TEST(PlotTooltipPlace, TheCardSitsOnTheSideOfTheLargerHalfAndNeverAtANegativeOffset) {
  struct Case {
    base::PointF point;
    base::SizeF card;
    f32 x, y;
  } cases[] = {
      {{20, 10}, {50, 30}, 28, 18},      // top left: right of and below the pointer
      {{250, 10}, {50, 30}, 192, 18},    // right half: its right edge gap points left of the pointer
      {{250, 150}, {50, 30}, 192, 112},  // bottom right: above and left
      {{160, 90}, {200, 100}, 0, 0},     // no room on the far side: clamped to 0, never beyond
  };
  for (const Case& c : cases) {
    // The plot's halves meet at x 150 and y 80. Past them the gap and the card's size are
    // subtracted: 250 - 8 - 50 = 192 and 150 - 8 - 30 = 112. The last case would give 160 - 8 -
    // 200 = -48 and 90 - 8 - 100 = -18, both raised to 0.
    base::PointF at = component::PlotTooltipPlace(c.point, base::SizeF{300, 160}, c.card, 8);
    EXPECT_FLOAT_EQ(at.x, c.x) << c.point.x << "," << c.point.y;
    EXPECT_FLOAT_EQ(at.y, c.y) << c.point.x << "," << c.point.y;
  }
}

}  // namespace
}  // namespace vorn
