// Painting vector drawings: asset paths and inline SVG into squares, rasterising into BGRA
// pixels (with a contact sheet of every built-in icon for a person to look at), and icon elements
// drawn by the paint pass in a headless window frame.

#include "vorn/paint/vector_draw.h"

#include <cairo.h>

#include <string>
#include <vector>

#include "paint_artifacts.h"
#include "paint_test_canvas.h"
#include "test_files.h"
#include "vorn/elements/element.h"
#include "vorn/image/asset_icons.h"
#include "vorn/image/assets.h"
#include "vorn/image/svg_cache.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

int Inked(const std::vector<u8>& px) {
  int n = 0;
  for (size_t i = 3; i < px.size(); i += 4) n += px[i] > 0;
  return n;
}

TEST(SvgRasterize, IconsComeOutAsPremultipliedBgraRowsTopFirst) {
  SvgCacheClear();
  std::vector<u8> px(32 * 32 * 4, 0xAB);
  ASSERT_TRUE(SvgRasterize(TestPaintApp(), base::Str("icons/x.svg"), 32, RgbaBlack(), px.data()));
  auto at = [&](int x, int y) { return &px[size_t(y * 32 + x) * 4]; };
  EXPECT_EQ(at(16, 16)[3], 255);  // the crossing of the two strokes, opaque black
  EXPECT_EQ(at(16, 16)[0], 0);
  EXPECT_EQ(at(0, 0)[3], 0);  // the bitmap was cleared, not left as it was
  EXPECT_EQ(at(16, 2)[3], 0);
  // An arrow pointing up: its head is in the top rows, only the stem in the bottom ones.
  ASSERT_TRUE(SvgRasterize(TestPaintApp(), base::Str("icons/arrow-up.svg"), 32, Rgba{0, 0, 255, 255}, px.data()));
  EXPECT_GT(at(10, 10)[3], 128);
  EXPECT_EQ(at(10, 24)[3], 0);
  EXPECT_GT(at(10, 10)[0], 128);  // blue in the first byte
  std::vector<u8> untouched(64, 7);
  EXPECT_FALSE(SvgRasterize(nullptr, base::Str("icons/x.svg"), 2, RgbaBlack(), untouched.data()));
  EXPECT_FALSE(SvgRasterize(TestPaintApp(), base::Str("icons/x.svg"), 0, RgbaBlack(), untouched.data()));
  EXPECT_FALSE(SvgRasterize(TestPaintApp(), base::Str("icons/none.svg"), 2, RgbaBlack(), untouched.data()));
  EXPECT_EQ(untouched[0], 0);  // the bitmap existed: it was copied out, empty
  ASSERT_TRUE(SvgRasterizeXml(TestPaintApp(), base::Str(R"(<svg><rect width="24" height="12"/></svg>)"), 4, RgbaBlack(),
                              untouched.data()));
  EXPECT_EQ(untouched[3], 255);         // top row filled
  EXPECT_EQ(untouched[2 * 16 + 3], 0);  // bottom half empty
}

TEST(SvgRasterize, ContactSheetOfEveryIcon) {
  // All icons at 24 and 48 points on one sheet, each of which must paint something.
  const int cols = 12, cell = 56, rows = (AssetIconCount() + cols - 1) / cols;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell * 2, rows * cell);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (int i = 0; i < AssetIconCount(); i++) {
    std::string path = "icons/" + std::string(AssetIconName(i).s) + ".svg";
    for (int size : {24, 48}) {
      std::vector<u8> px(size_t(size * size * 4));
      ASSERT_TRUE(SvgRasterize(TestPaintApp(), base::Str(path.c_str()), size, RgbaBlack(), px.data())) << path;
      EXPECT_GT(Inked(px), size / 2) << path;
      cairo_surface_t* icon = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32, size, size, size * 4);
      int x = (i % cols) * cell * 2 + (size == 24 ? 4 : cell), y = (i / cols) * cell + 4;
      cairo_set_source_surface(cr, icon, x, y);
      cairo_paint(cr);
      cairo_surface_destroy(icon);
    }
  }
  cairo_destroy(cr);
  EXPECT_EQ(cairo_surface_write_to_png(sheet, ArtefactPath("BuiltInIcons.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(sheet);
}

using VectorDrawTest = PaintCanvasTest;

TEST_F(VectorDrawTest, SvgDrawOfSizeZeroStillConvertsAndCaches) {
  TestDir dir;
  AssetsClear();
  SvgCacheClear();
  {
    std::string p = dir / "mark.svg";
    FILE* f = std::fopen(p.c_str(), "w");
    std::fputs(R"(<svg><rect width="24" height="24"/></svg>)", f);
    std::fclose(f);
  }
  AssetsAddRoot(base::Str(dir.path.c_str()));
  int before = SvgCacheConversionCount();
  EXPECT_FALSE(SvgDraw(&ctx, base::Str("mark.svg"), 0, 0, 0, kRed, 0));
  EXPECT_EQ(SvgCacheConversionCount(), before + 1);
  EXPECT_TRUE(SvgDraw(&ctx, base::Str("mark.svg"), 2, 2, 10, kRed, 0));
  EXPECT_EQ(SvgCacheConversionCount(), before + 1);  // served from the cache
  EXPECT_FALSE(SvgDraw(nullptr, base::Str("mark.svg"), 0, 0, 10, kRed, 0));
  EXPECT_TRUE(SvgDrawXml(&ctx, base::Str(R"(<svg><rect width="24" height="24"/></svg>)"), 20, 2, 10, kBlue, 0));
  EXPECT_EQ(At(6, 6), kRedPx);
  EXPECT_EQ(At(13, 6), kNone);
  EXPECT_EQ(At(25, 6), kBluePx);
  AssetsClear();
  SvgCacheClear();
}

TEST_F(VectorDrawTest, SvgDrawOpsChecksItsRectangle) {
  int len = 0;
  const u8* ops = AssetIconFind(base::Str("minus"), &len);
  EXPECT_FALSE(SvgDrawOps(&ctx, ops, len, 0, 0, 0, 10, kRed, 0, false));
  EXPECT_FALSE(SvgDrawOps(&ctx, ops, 0, 0, 0, 10, 10, kRed, 0, false));
  EXPECT_TRUE(SvgDrawOps(&ctx, ops, len, 0, 0, 24, 24, kRed, 0, false));
  EXPECT_EQ(At(12, 12), kRedPx);  // the bar across the middle
  EXPECT_EQ(At(12, 6), kNone);
}

// --- Icon elements in a window frame ---

struct IconView {
  static El* Render(IconView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->Child(IconEl(ctx->arena, IconMinus, 24)->Fg(Rgba{255, 0, 0, 255})->Absolute()->Left(4)->Top(4));
    El* inline_ = IconEl(ctx->arena, IconMinus, 24)->Fg(Rgba{0, 0, 255, 255})->Absolute()->Left(40)->Top(4);
    inline_->EnsureCold()->iconSvg = base::Str(R"(<svg><rect x="4" y="4" width="16" height="16"/></svg>)");
    root->Child(inline_);
    return root;
  }
};

TEST(PaintIconElement, IconsDrawTheirDrawingInTheForegroundColour) {
  App* app = TestAppNew();
  Entity<IconView> view = EntityNew<IconView>(app);
  Window* w = TestWindowOpen(app, view.id, 80, 40, 1);
  ASSERT_NE(w, nullptr);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40);
  cairo_t* cr = cairo_create(surface);
  WindowDrawFrame(w, cr, 80, 40, 80, 40);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const u8* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  auto at = [&](int x, int y) { return data + y * stride + x * 4; };
  EXPECT_EQ(at(16, 16)[2], 255);  // the minus bar across the middle of the first icon, red
  EXPECT_EQ(at(16, 16)[0], 0);
  EXPECT_NE(at(16, 8)[0], 0);     // above the bar: the window background
  EXPECT_EQ(at(52, 10)[0], 255);  // the inline drawing, blue, inside its square
  EXPECT_EQ(at(52, 10)[2], 0);
  EXPECT_EQ(cairo_surface_write_to_png(surface, ArtefactPath("PaintIconElement.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
