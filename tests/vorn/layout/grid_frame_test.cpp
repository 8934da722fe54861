// A display-grid element in a whole headless window frame: the layout pass hands the grid to the
// engine, its children are auto-placed one per row in the single implicit column, and a child
// whose row is pinned to the grid's first line is placed before the auto-placed ones; the
// auto rows stretch over the grid's height. Checked by
// pixel probes of the painted frame, which is also written as a PNG artefact.

#include <gtest/gtest.h>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr int W = 80, H = 60;
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Grid placement bits of the style: column from the first line to the last, row likewise.
constexpr u8 kColumnFirstToLast = 0x10 | 0x20;
constexpr u8 kRowFirstToLast = 0x40 | 0x80;

El* Cell(base::Arena* arena, Rgba c, u8 lineBits) {
  El* el = Div(arena)->H(10)->Bg(BackgroundSolidOf(c));
  el->style.layoutBits |= lineBits;
  return el;
}

struct GridView {
  static El* Render(GridView*, Ctx* ctx) {
    El* grid = Div(ctx->arena)->SizeFull();
    grid->style.display = 2;  // grid
    grid->Child(Cell(ctx->arena, kRed, 0));
    grid->Child(Cell(ctx->arena, kGreen, kColumnFirstToLast));
    grid->Child(Cell(ctx->arena, kBlue, kRowFirstToLast));
    return grid;
  }
};

TEST(GridFrame, ChildrenAreAutoPlacedInRowsAndPinnedRowsComeFirst) {
  App* app = TestAppNew();
  Entity<GridView> view = EntityNew<GridView>(app);
  Window* w = TestWindowOpen(app, view.id, W, H, 1);
  ASSERT_NE(w, nullptr);
  HeadlessFrame frame(w, W, H);
  auto rgb = [&](int x, int y) {
    const u8* p = frame.At(x, y);
    return Rgba{p[2], p[1], p[0], p[3]};
  };
  auto same = [](Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  struct Probe {
    int x, y;
    Rgba want;
  };
  // Row 1: the child pinned to the first row line; rows 2 and 3: the others in child order. The
  // three auto rows stretch to share the 60 px height (20 each), each 10 px cell sits at the top
  // of its row and stretches over the whole column, to the right edge.
  for (Probe p : {Probe{2, 5, kBlue}, Probe{W - 2, 5, kBlue}, Probe{2, 25, kRed}, Probe{W - 2, 25, kRed},
                  Probe{2, 45, kGreen}, Probe{W - 2, 45, kGreen}}) {
    Rgba got = rgb(p.x, p.y);
    EXPECT_TRUE(same(got, p.want)) << p.x << "," << p.y << " is " << int(got.r) << " " << int(got.g) << " "
                                   << int(got.b);
  }
  const Rgba bg = RuntimeStyleNow(app)->background;
  for (int y : {15, 35, 55}) EXPECT_TRUE(same(rgb(40, y), bg)) << y;  // the lower half of each row
  EXPECT_TRUE(frame.WritePng("layout_artifacts", "GridFrame.png"));
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
