// End to end on the headless platform: an entity renders rows and columns of text, one frame is
// drawn, and every element's laid-out box matches what the font's own widths give.

#include <string>

#include "layout_fixture.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

// Render builds a padded row holding a column of label and value pairs beside a growing side
// column, and keeps pointers to the elements in the entity. The test opens a 500 by 300 window and
// reads the boxes through those pointers, comparing them with sums of the constants below and
// widths Pango measures separately. It then draws again to check that the layout cache carries
// over between frames.
constexpr float kPad = 10, kRowGap = 6, kColGap = 8, kFont = 14;

struct Listing {
  u8 family = 0;
  El* root = nullptr;
  El* labels[3] = {};
  El* values[3] = {};
  El* side = nullptr;
  El* sideLines[2] = {};
  static El* Render(Listing* v, Ctx* ctx) {
    auto text = [&](const char* s) {
      return TextEl(ctx->arena, base::Str(s))->Font(kFont)->Weight(400)->FontFamilyId(v->family)->LineHeight(1);
    };
    static const char* kLabels[3] = {"Name", "Size", "Modified"};
    static const char* kValues[3] = {"report.txt", "12 KB", "yesterday"};
    El* root = Div(ctx->arena)->FlexRow()->Pad(kPad)->Gap(kColGap)->ItemsStart();
    El* rows = Div(ctx->arena)->FlexCol()->Gap(kRowGap);
    for (int i = 0; i < 3; i++) {
      // The fixed width starts the values at the same x in each row, whatever the label says;
      // without it each row would need its own expected x.
      v->labels[i] = text(kLabels[i])->W(80);
      v->values[i] = text(kValues[i]);
      rows->Child(Div(ctx->arena)->FlexRow()->Gap(kColGap)->Child(v->labels[i])->Child(v->values[i]));
    }
    v->side = Div(ctx->arena)->FlexCol()->Grow(1);
    v->sideLines[0] = text("Preview");
    v->sideLines[1] = text("none");
    v->side->Child(v->sideLines[0])->Child(v->sideLines[1]);
    root->Child(rows)->Child(v->side);
    v->root = root;
    return root;
  }
};

TEST(LayoutFrameTest, RowsAndColumnsOfTextMatchTheFont) {
  App* app = TestAppNew();
  Entity<Listing> view = EntityNew<Listing>(app);
  // Set before the window opens, because Render reads the family while building the texts.
  EntityGet(app, view)->family = FontFamilyIntern(base::Str("DejaVu Sans"));
  Window* w = TestWindowOpen(app, view.id, 500, 300, 1);
  ASSERT_NE(w, nullptr);
  Listing* v = EntityGet(app, view);
  auto width = [](const char* s) { return LayoutTest::PangoWidth(s, kFont); };

  // The root sets no size of its own, so these are the window's.
  EXPECT_FLOAT_EQ(v->root->bounds.w, 500);
  EXPECT_FLOAT_EQ(v->root->bounds.h, 300);
  float valuesW = std::max({width("report.txt"), width("12 KB"), width("yesterday")});
  for (int i = 0; i < 3; i++) {
    // Texts are one font size tall, so rows start at 10, 30 and 50.
    float rowY = kPad + i * (kFont + kRowGap);
    EXPECT_FLOAT_EQ(v->labels[i]->bounds.x, kPad) << i;
    EXPECT_NEAR(v->labels[i]->bounds.y, rowY, 0.01) << i;
    EXPECT_FLOAT_EQ(v->labels[i]->bounds.w, 80) << i;
    EXPECT_NEAR(v->labels[i]->bounds.h, kFont, 0.01) << i;
    EXPECT_NEAR(v->values[i]->bounds.x, kPad + 80 + kColGap, 0.01) << i;
    EXPECT_NEAR(v->values[i]->bounds.y, rowY, 0.01) << i;
    EXPECT_NEAR(v->values[i]->bounds.w, width(v->values[i]->text.s), 0.05) << i;
  }
  // The widest value sets the width of the rows column: 10 + 80 + 8 + valuesW + 8, which leaves
  // the side column 384 - valuesW up to the right padding.
  float sideX = kPad + 80 + kColGap + valuesW + kColGap;
  EXPECT_NEAR(v->side->bounds.x, sideX, 0.06);
  EXPECT_NEAR(v->side->bounds.w, 500 - kPad - sideX, 0.06);
  EXPECT_NEAR(v->sideLines[1]->bounds.y, kPad + kFont, 0.01);
  EXPECT_NEAR(v->sideLines[1]->bounds.w, v->side->bounds.w, 0.01);  // block-level in a column: stretched
  LayoutCacheStats s = LayoutCacheLastStats(w->layoutCache);
  // Root, rows column, three rows, six texts in them, side column and its two lines: 1 + 1 + 3 + 6
  // + 1 + 2.
  EXPECT_EQ(s.visited, 14);

  // A second frame with nothing changed reuses every node.
  AppInvalidate(w);
  TestDraw(w);
  s = LayoutCacheLastStats(w->layoutCache);
  // The walk still covers the whole tree; what the cache saves is building nodes and measuring
  // text.
  EXPECT_EQ(s.visited, 14);
  EXPECT_EQ(s.built, 0);
  EXPECT_EQ(s.remeasured, 0);

  TestAppFree(app);
  LayoutScratchFree();
}

}  // namespace
}  // namespace vorn
