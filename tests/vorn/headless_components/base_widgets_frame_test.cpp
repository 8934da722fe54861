// One row of base widgets painted headless into an image in both layout directions: checked and
// indeterminate checkboxes, a selected button and an open accordion item with start padding, a
// start border and start corner radii. Pixel probes find the start side on the left under
// left-to-right and on the right under right-to-left. The frames are written as PNG artefacts.

#include <cairo.h>
#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr int kW = 320, kH = 80;
constexpr u32 kChecked = 0x20a040, kMixed = 0x2040c0, kSelected = 0xc08020, kPanel = 0xe0e0e0, kBorder = 0xd01010;

struct RowView {
  Bounds checkedBox, mixedBox, buttonBox, itemBox, headerBox;
  static El* Render(RowView* v, Ctx* ctx) {
    App* app = ctx->app;
    CheckboxStyles cb;
    cb.Checked(FillStateStyle(kChecked)).Indeterminate(FillStateStyle(kMixed));
    ButtonStyles bs;
    bs.selected = FillStateStyle(kSelected);
    El* row = Div(ctx->arena)->SizeFull()->FlexRowDir(app)->ItemsStart()->Gap(10)->Pad(10);
    row->Child(Checkbox::New(ctx, base::Str("a"), CheckboxChecked, false, Listener{}, &cb, nullptr, base::Str("A"), 0,
                             true, 0, RoleCheckBox)
                   ->W(20)
                   ->H(20)
                   ->BoundsOut(&v->checkedBox));
    row->Child(Checkbox::New(ctx, base::Str("b"), CheckboxIndeterminate, false, Listener{}, &cb, nullptr,
                             base::Str("B"), 0, true, 0, RoleCheckBox)
                   ->W(20)
                   ->H(20)
                   ->BoundsOut(&v->mixedBox));
    row->Child(
        Button::New(ctx, base::Str("c"), false, Listener{}, true, &bs, true)->W(40)->H(24)->BoundsOut(&v->buttonBox));
    El* header = AccordionHeader::New(ctx, AccordionTrigger::New(ctx, base::Str("t"), true, false, Listener{}),
                                      base::Str("h"), 2)
                     ->H(16)
                     ->Bg(BackgroundSolidOf(RgbaHex(kSelected)))
                     ->BoundsOut(&v->headerBox);
    El* item = AccordionItem::New(ctx)
                   .Open(true)
                   .Header(header)
                   .Panel(AccordionPanel::New(ctx, base::Str("p"))->H(10))
                   .IntoEl();
    item->W(140)->H(50)->PadT(8)->PadS(12, app)->BorderS(4, RgbaHex(kBorder), app)->RadiusS(14, app);
    item->Bg(BackgroundSolidOf(RgbaHex(kPanel)))->BoundsOut(&v->itemBox);
    return row->Child(item);
  }
};

struct Pixels {
  const u8* data;
  int stride;
  // Cairo's ARGB32 in memory order blue, green, red, alpha on little-endian machines.
  u32 At(float x, float y) const {
    const u8* p = data + int(y) * stride + int(x) * 4;
    return u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
  }
};

void CheckRow(bool rtl) {
  App* app = TestAppNew();
  LayoutDirectionSetGlobal(app, rtl ? LayoutRtl : LayoutLtr);
  Entity<RowView> view = EntityNew<RowView>(app);
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  WindowDrawFrame(w, cr, kW, kH, kW, kH);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  Pixels px{cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface)};
  const RowView* v = EntityGet(app, view);
  const u32 background = [&] {
    Rgba b = RuntimeStyleNow(app)->background;
    return u32(b.r) << 16 | u32(b.g) << 8 | b.b;
  }();
  const Bounds& item = v->itemBox;
  float left = item.x, right = item.x + item.w - 1, top = item.y, midY = item.y + item.h / 2;
  float start = rtl ? right : left, end = rtl ? left : right;
  float inward = rtl ? -1 : 1;  // from the start edge into the box

  // The row runs from the start edge: the checked box first, the accordion last.
  EXPECT_EQ(v->checkedBox.x < item.x, !rtl);
  EXPECT_TRUE(PixelNear(px.At(v->checkedBox.x + 10, v->checkedBox.y + 10), kChecked)) << rtl;
  EXPECT_TRUE(PixelNear(px.At(v->mixedBox.x + 10, v->mixedBox.y + 10), kMixed)) << rtl;
  EXPECT_TRUE(PixelNear(px.At(v->buttonBox.x + 20, v->buttonBox.y + 12), kSelected)) << rtl;
  // The start border, and no border at the end.
  EXPECT_TRUE(PixelNear(px.At(start + inward * 1, midY), kBorder)) << rtl;
  EXPECT_TRUE(PixelNear(px.At(end - inward * 1, midY), kPanel)) << rtl;
  // Rounded start corners show the window behind them; the end corners are square.
  EXPECT_TRUE(PixelNear(px.At(start + inward * 1, top + 1), background)) << rtl;
  EXPECT_TRUE(PixelNear(px.At(start + inward * 1, item.y + item.h - 2), background)) << rtl;
  EXPECT_TRUE(PixelNear(px.At(end - inward * 1, top + 1), kPanel)) << rtl;
  // The start padding sits between the border and the header, which fills the rest of the width.
  float gap = rtl ? right + 1 - (v->headerBox.x + v->headerBox.w) : v->headerBox.x - left;
  EXPECT_FLOAT_EQ(gap, 16) << rtl;  // 4 border + 12 padding
  EXPECT_FLOAT_EQ(v->headerBox.w, item.w - 16) << rtl;
  EXPECT_TRUE(PixelNear(px.At(v->headerBox.x + 30, v->headerBox.y + 8), kSelected)) << rtl;

  EXPECT_EQ(cairo_surface_write_to_png(surface,
                                       ArtefactPath(rtl ? "BaseWidgetsRowRtl.png" : "BaseWidgetsRowLtr.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  TestAppFree(app);
}

TEST(BaseWidgetsFrame, StartSideIsLeftUnderLeftToRight) { CheckRow(false); }
TEST(BaseWidgetsFrame, StartSideIsRightUnderRightToLeft) { CheckRow(true); }

}  // namespace
}  // namespace vorn
