// A display-grid element in a whole headless window frame: the layout pass hands the grid to the
// engine, its children are auto-placed one per row in the single implicit column, and a child
// whose row is pinned to the grid's first line is placed before the auto-placed ones; the
// auto rows stretch over the grid's height. Checked by
// pixel probes of the painted frame, which is also written as a PNG artefact.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <string>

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

std::string ArtefactPath(const char* name) {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string dir = n > 0 ? std::string(path, size_t(n)) : std::string(".");
  dir = dir.substr(0, dir.rfind('/')) + "/layout_artifacts";
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

TEST(GridFrame, ChildrenAreAutoPlacedInRowsAndPinnedRowsComeFirst) {
  App* app = TestAppNew();
  Entity<GridView> view = EntityNew<GridView>(app);
  Window* w = TestWindowOpen(app, view.id, W, H, 1);
  ASSERT_NE(w, nullptr);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surface);
  WindowDrawFrame(w, cr, W, H, W, H);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const u8* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Cairo's ARGB32 is native-endian: blue, green, red, alpha in memory.
  auto rgb = [&](int x, int y) {
    const u8* p = data + y * stride + x * 4;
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
  EXPECT_EQ(cairo_surface_write_to_png(surface, ArtefactPath("GridFrame.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
