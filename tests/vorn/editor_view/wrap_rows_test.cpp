// The x of an offset along one row and the offset at an x (row_hit.h), measured afresh (no
// painted frame) on lines of 300,000 and 3,000,000 characters, in a fixed-pitch font (counted)
// and a proportional one (shaped in pieces): positions tens of millions of points out still tell
// one column from the next, against widths Pango gives for one character.

#include "vorn/editor_view/wrap_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "pango_reference.h"
#include "test_str.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

class WrapRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    pc.paintApp = PaintAppNew();
    pc.app = app;
  }
  void TearDown() override {
    TextMeasClear(&pc);
    PaintAppFree(pc.paintApp);
    TestAppFree(app);
  }

  App* app = nullptr;
  PaintCtx pc;
};

TEST_F(WrapRowsTest, PositionsAlongAHugeLineTellEveryColumnApart) {
  struct Font {
    const char* family;
  } fonts[] = {{"DejaVu Sans Mono"}, {"DejaVu Sans"}};
  constexpr f32 kSize = 14;
  for (const Font& font : fonts) {
    const f64 m = PangoReferenceWidth("m", font.family, kSize);
    for (int n : {300000, 3000000}) {
      SCOPED_TRACE(std::string(font.family) + " " + std::to_string(n));
      InputState st;
      st.mode = InputMultiLine;
      st.fontSize = kSize;
      st.measureFontBits = u16((FontFamilyIntern(base::Str(font.family)) << kTextFamilyShift) | 4);
      InputSetValue(&st, S(std::string(size_t(n), 'm')));
      base::Str line = InputValue(&st);
      const WrapRowSpan row{0, n, 0, 0};

      EXPECT_NEAR(WrapTextAdvance(&pc, &st, line), n * m, m / 2);
      const f64 end = WrapRowX(&pc, &st, line, row, n);
      EXPECT_NEAR(end, n * m, m / 2);
      EXPECT_NEAR(end - WrapRowX(&pc, &st, line, row, n - 1), m, 0.01);
      EXPECT_NEAR(WrapRowX(&pc, &st, line, row, n / 2 + 1) - WrapRowX(&pc, &st, line, row, n / 2), m, 0.01);

      // A point on either side of a column's left edge, nearer to it than to the next one.
      for (int column : {n, n - 1, n - 7, n / 2 + 3, 1}) {
        for (f64 side : {-0.45, 0.45}) {
          EXPECT_EQ(WrapRowIndexAt(&pc, &st, line, row, (column + side) * m), column) << column << " " << side;
        }
      }
      EXPECT_EQ(WrapRowIndexAt(&pc, &st, line, row, (n + 5) * m), n);  // past the end
      EXPECT_EQ(WrapRowIndexAt(&pc, &st, line, row, -3 * m), 0);       // before the start
    }
  }
}

}  // namespace
}  // namespace vorn
