// The display components together in one headless frame (500 by 400), light and dark: a label
// with its match in blue, the six tags on their fills, a dashed labelled separator, a bordered
// description list with a separator row, an empty state, the three group box variants and a
// tooltip bubble with its shadow. Each frame is kept as a PNG artefact.

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/description_list.h"
#include "vorn/component/empty_state.h"
#include "vorn/component/label.h"
#include "vorn/component/link.h"
#include "vorn/component/separator.h"
#include "vorn/component/tag.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

const char* const kBoxIds[3] = {"box-normal", "box-fill", "box-outline"};

struct GalleryShown {
  Bounds label, tags[6], rule, list, empty, boxes[3], tip;
};

struct GalleryView {
  GalleryShown* shown = nullptr;

  static El* Render(GalleryView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    GalleryShown* s = self->shown;
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));
    root->Child(Label::New(ctx, S("Quarterly report.pdf"), __FILE__, __LINE__, 1)
                    ->Highlights(S("REPORT"), false)
                    ->Font(16)
                    ->IntoEl()
                    ->Absolute()
                    ->Left(10)
                    ->Top(10)
                    ->W(240)
                    ->BoundsOut(&s->label));
    Tag* (Tag::*variants[6])() = {&Tag::Primary, &Tag::Secondary, &Tag::Danger,
                                  &Tag::Success, &Tag::Warning,   &Tag::Info};
    for (int i = 0; i < 6; i++) {
      El* tag = (Tag::New(ctx, S("Tag"))->*variants[i])()->IntoEl();
      root->Child(tag->Absolute()->Left(10 + 56 * float(i))->Top(40)->BoundsOut(&s->tags[i]));
    }
    El* rule = Div(ctx->arena)->Absolute()->Left(10)->Top(76)->W(330)->FlexCol();
    rule->Child(Separator::Horizontal(ctx)->Dashed()->Label(S("Details"))->IntoEl()->BoundsOut(&s->rule));
    root->Child(rule);
    DescriptionList* list = DescriptionList::New(ctx)->Columns(2)->LabelWidth(70);
    list->Item(S("Name"), S("a.txt"), 1)->Item(S("Size"), S("4 KB"), 1)->Separator()->Item(S("Kind"), S("Text"), 2);
    El* listBox = Div(ctx->arena)->Absolute()->Left(10)->Top(110)->W(330);
    root->Child(listBox->Child(list->IntoEl()->BoundsOut(&s->list)));
    Empty* empty = Empty::New(ctx)->Header(
        EmptyHeader::New(ctx)
            ->Media(EmptyMedia::New(ctx)->WithVariant(EmptyMediaIcon)->Child(TextEl(ctx->arena, S("?"))))
            ->Title(EmptyTitle::New(ctx)->Child(TextEl(ctx->arena, S("No files"))))
            ->Description(EmptyDescription::New(ctx)->Child(TextEl(ctx->arena, S("Nothing here yet.")))));
    El* emptyBox = Div(ctx->arena)->Absolute()->Left(350)->Top(10)->W(140)->H(180)->FlexCol();
    root->Child(emptyBox->Child(empty->IntoEl()->BoundsOut(&s->empty)));
    for (int i = 0; i < 3; i++) {
      GroupBox* g = GroupBox::New(ctx, S("Group"))->WithVariant(GroupBoxVariant(i))->Id(S(kBoxIds[i]));
      g->Child(TextEl(ctx->arena, S("Content")));
      El* box = Div(ctx->arena)->Absolute()->Left(10 + 160 * float(i))->Top(250)->W(150);
      root->Child(box->Child(g->IntoEl()->BoundsOut(&s->boxes[i])));
    }
    El* tip = Tooltip::New(ctx, S("Copy to the other pane"))->MaxW(200)->IntoEl();
    tip->firstChild->BoundsOut(&s->tip);
    root->Child(Div(ctx->arena)->Absolute()->Left(0)->Top(340)->Child(tip));
    return root;
  }
};

TEST(DisplayGallery, LightAndDarkFramesShowEachComponentInItsTokens) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string what = mode == ThemeModeDark ? "dark" : "light";
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    GalleryShown shown;
    Entity<GalleryView> view = EntityNew<GalleryView>(app);
    EntityGet(app, view)->shown = &shown;
    Window* w = TestWindowOpen(app, view.id, 500, 400, 1);
    ASSERT_NE(w, nullptr);
    w->redraw = true;
    HeadlessFrame frame(w, 500, 400);
    EXPECT_TRUE(frame.WritePng("component_frames", ("display_gallery_" + what + ".png").c_str()));
    const Theme& t = *ThemeNow(app);
    Rgba bg = ThemeTokenByKey(t, "background").color;

    // The label: blue glyph pixels where "report" stands, none in the first word.
    Bounds l = shown.label;
    Bounds first{l.x, l.y, 40, l.h};
    EXPECT_GT(ComponentCountNear(frame, l, t.base_blue, 40), 10) << what;
    EXPECT_EQ(ComponentCountNear(frame, first, t.base_blue, 40), 0) << what;
    // Tags: the fill pixel inside the padding is the token.
    Rgba fills[6] = {t.primary_background, t.secondary_background, t.danger_background,
                     t.success_background, t.warning_background,   t.info_background};
    for (int i = 0; i < 6; i++) {
      Bounds b = shown.tags[i];
      Rgba got = ComponentPixel(frame, int(b.x + 4), int(b.y + b.h / 2));
      EXPECT_TRUE(ComponentNear(got, ComponentOver(fills[i], bg), 2))
          << what << " tag " << i << " " << ComponentHex(got);
    }
    EXPECT_EQ(shown.rule.h, 24) << what;
    // The list: its border on top, and a separator row in the label background across the
    // value column.
    Bounds d = shown.list;
    EXPECT_EQ(ComponentPixel(frame, int(d.x + d.w / 2), int(d.y)), t.border) << what;
    int rows = 0;
    for (int y = int(d.y) + 1; y < int(d.y + d.h) - 1; y++)
      rows += ComponentPixel(frame, int(d.x + d.w - 10), y) == t.description_list_label_background;
    EXPECT_GE(rows, 8) << what;
    // The empty state fills its box; its icon square is the muted background.
    EXPECT_EQ(shown.empty.w, 140) << what;
    EXPECT_GT(ComponentCountNear(frame, shown.empty, t.muted_background, 0), 200) << what;
    // Group boxes: normal has no fill, fill shows group_box.background, outline its border.
    Bounds normal = shown.boxes[0], fill = shown.boxes[1], outline = shown.boxes[2];
    EXPECT_EQ(ComponentPixel(frame, int(normal.x + 2), int(normal.y + normal.h - 3)), bg) << what;
    Rgba filled = ComponentPixel(frame, int(fill.x + fill.w / 2), int(fill.y + fill.h - 3));
    EXPECT_TRUE(ComponentNear(filled, ComponentOver(t.group_box_background, bg), 2))
        << what << " " << ComponentHex(filled);
    // The outline's bottom edge: a border-coloured row near the bottom of the box, which the
    // plain box lacks.
    auto borderRows = [&](Bounds b) {
      int n = 0;
      for (int y = int(b.y + b.h) - 4; y <= int(b.y + b.h); y++)
        n += ComponentPixel(frame, int(b.x + b.w / 2), y) == t.border;
      return n;
    };
    EXPECT_GE(borderRows(outline), 1) << what;
    EXPECT_EQ(borderRows(normal), 0) << what;
    // The tooltip: its popover fill inside, its border on top, and a shadow below it that darkens
    // the background and fades out within its blur (black at a tenth cannot darken the dark
    // theme's near-black background by a whole step, so there it must only not lighten it).
    Bounds tip = shown.tip;
    ASSERT_GT(tip.w, 0) << what;
    EXPECT_EQ(ComponentPixel(frame, int(tip.x + 4), int(tip.y + tip.h / 2)), t.popover_background) << what;
    EXPECT_EQ(ComponentPixel(frame, int(tip.x + tip.w / 2), int(tip.y)), t.border) << what;
    Rgba shade = ComponentPixel(frame, int(tip.x + tip.w / 2), int(tip.y + tip.h + 1));
    int shadeSum = int(shade.r) + shade.g + shade.b, bgSum = int(bg.r) + bg.g + bg.b;
    if (mode == ThemeModeLight) EXPECT_LT(shadeSum, bgSum - 6) << what << " " << ComponentHex(shade);
    else EXPECT_LE(shadeSum, bgSum) << what << " " << ComponentHex(shade);
    EXPECT_EQ(ComponentPixel(frame, int(tip.x + tip.w / 2), int(tip.y + tip.h + 12)), bg) << what;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
