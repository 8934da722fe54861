// Separators and tags, built in a windowless context (their element trees) and drawn in a
// headless frame (400 by 240, light theme): a labelled rule's height, the dash pattern, tag fills
// by variant, the custom border that falls back to the background, and the outline tag's colours.
// Kept as a PNG artefact.

#include <gtest/gtest.h>

#include <vector>

#include "headless_frame.h"
#include "vorn/component/component_test.h"
#include "vorn/component/separator.h"
#include "vorn/component/tag.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr int kRulesW = 400, kRulesH = 240;
const Rgba kRed{220, 20, 20, 255};
const Rgba kCustomBg{20, 120, 200, 255};

struct RulesShown {
  Bounds labelled, plain, dashed, vertical, custom, outline;
  Bounds tags[6];
};

struct RulesView {
  RulesShown* shown = nullptr;

  static El* At(El* el, float x, float y, Bounds* out) { return el->Absolute()->Left(x)->Top(y)->BoundsOut(out); }

  static El* Render(RulesView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    RulesShown* s = self->shown;
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));
    El* box = Div(ctx->arena)->W(300)->FlexCol();
    box->Child(Separator::Horizontal(ctx)->Label(base::Str("Or"))->IntoEl()->BoundsOut(&s->labelled));
    root->Child(At(box, 10, 10, nullptr));
    El* box2 = Div(ctx->arena)->W(300)->FlexCol();
    box2->Child(Separator::Horizontal(ctx)->IntoEl()->BoundsOut(&s->plain));
    root->Child(At(box2, 10, 50, nullptr));
    El* box3 = Div(ctx->arena)->W(120)->FlexCol();
    box3->Child(Separator::Horizontal(ctx)->Dashed()->Color(kRed)->IntoEl()->BoundsOut(&s->dashed));
    root->Child(At(box3, 10, 70, nullptr));
    El* row = Div(ctx->arena)->FlexRow()->H(40);
    row->Child(Separator::Vertical(ctx)->Color(kRed)->IntoEl()->BoundsOut(&s->vertical));
    root->Child(At(row, 350, 10, nullptr));
    Tag* (Tag::*variants[6])() = {&Tag::Primary, &Tag::Secondary, &Tag::Danger,
                                  &Tag::Success, &Tag::Warning,   &Tag::Info};
    for (int i = 0; i < 6; i++) {
      El* tag = (Tag::New(ctx, base::Str("Tag"))->*variants[i])()->IntoEl();
      root->Child(At(tag, 10 + 60 * float(i), 100, &s->tags[i]));
    }
    El* custom = Tag::New(ctx, base::Str("Custom"))
                     ->Custom(kCustomBg, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 0})
                     ->Radius(0)
                     ->IntoEl();
    root->Child(At(custom, 10, 150, &s->custom));
    root->Child(At(Tag::New(ctx, base::Str("Outline"))->Outline()->IntoEl(), 120, 150, &s->outline));
    return root;
  }
};

// A colour drawn over another, as the frame composes it (alpha of the top colour).
Rgba TagOver(Rgba top, Rgba under) {
  auto mix = [&](u8 a, u8 b) { return u8((int(a) * top.a + int(b) * (255 - top.a) + 127) / 255); };
  return Rgba{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

// The lengths of alternating runs along a pixel row, starting with a run of the colour: on, off,
// on, ... between x0 and x1.
std::vector<int> RunsAlong(const HeadlessFrame& f, int y, int x0, int x1, Rgba color) {
  std::vector<int> runs;
  bool on = true;
  int n = 0;
  int x = x0;
  while (x < x1 && !ComponentNear(ComponentPixel(f, x, y), color, 60)) x++;
  for (; x < x1; x++) {
    bool is = ComponentNear(ComponentPixel(f, x, y), color, 60);
    if (is == on) {
      n++;
      continue;
    }
    runs.push_back(n);
    on = is;
    n = 1;
  }
  return runs;  // the last, cut-off run is left out
}

TEST(SeparatorTagFrame, RulesAndTagsDrawInTheirColours) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  RulesShown shown;
  Entity<RulesView> view = EntityNew<RulesView>(app);
  EntityGet(app, view)->shown = &shown;
  Window* w = TestWindowOpen(app, view.id, kRulesW, kRulesH, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  HeadlessFrame frame(w, kRulesW, kRulesH);
  EXPECT_TRUE(frame.WritePng("component_frames", "separator_tag.png"));
  const Theme& t = *ThemeDefaultLight();
  Rgba background = ThemeTokenByKey(t, "background").color;

  // Rules: a labelled one is 1.5 rem high and full width, a plain one a single point; the label
  // shows muted text right of its line.
  EXPECT_EQ(shown.labelled.h, 24);
  EXPECT_EQ(shown.labelled.w, 300);
  EXPECT_EQ(shown.plain.h, 1);
  EXPECT_EQ(shown.plain.w, 300);
  EXPECT_EQ(ComponentPixel(frame, int(shown.plain.x + 150), int(shown.plain.y)), t.border);
  Bounds lineHalf{shown.labelled.x, shown.labelled.y, shown.labelled.w / 2, shown.labelled.h};
  Bounds labelHalf{shown.labelled.x + shown.labelled.w - 60, shown.labelled.y, 60, shown.labelled.h};
  EXPECT_GT(ComponentCountNear(frame, lineHalf, t.border, 0), 100);
  EXPECT_GT(ComponentCountNear(frame, labelHalf, t.muted_foreground, 60), 3);
  EXPECT_EQ(ComponentCountNear(frame, lineHalf, t.muted_foreground, 60), 0);

  // The dashed rule: 4 points of colour, then 2 of gap, over its whole length.
  std::vector<int> runs =
      RunsAlong(frame, int(shown.dashed.y), int(shown.dashed.x) + 1, int(shown.dashed.x + shown.dashed.w) - 1, kRed);
  ASSERT_GE(runs.size(), 10u);
  for (size_t i = 1; i + 1 < runs.size(); i++) EXPECT_EQ(runs[i], i % 2 == 0 ? 4 : 2) << "run " << i;

  // The vertical rule takes the row's full height, one point wide.
  EXPECT_EQ(shown.vertical.w, 1);
  EXPECT_EQ(shown.vertical.h, 40);
  EXPECT_EQ(ComponentPixel(frame, int(shown.vertical.x), int(shown.vertical.y + 20)), kRed);

  // Tags: each variant's fill is its theme token, sampled inside the padding left of the text.
  Rgba fills[6] = {t.primary_background, t.secondary_background, t.danger_background,
                   t.success_background, t.warning_background,   t.info_background};
  for (int i = 0; i < 6; i++) {
    Bounds b = shown.tags[i];
    Rgba got = ComponentPixel(frame, int(b.x + 4), int(b.y + b.h / 2));
    EXPECT_TRUE(ComponentNear(got, TagOver(fills[i], background), 2)) << "variant " << i << " " << ComponentHex(got);
  }
  // A custom border of alpha 0 is drawn in the custom background, so the edge is that colour too.
  Bounds c = shown.custom;
  EXPECT_EQ(ComponentPixel(frame, int(c.x), int(c.y + c.h / 2)), kCustomBg);
  EXPECT_EQ(ComponentPixel(frame, int(c.x + c.w / 2), int(c.y)), kCustomBg);
  // The outline secondary tag: no fill inside, muted text.
  Bounds o = shown.outline;
  EXPECT_EQ(ComponentPixel(frame, int(o.x + 4), int(o.y + o.h / 2)), background);
  EXPECT_GT(ComponentCountNear(frame, o, t.muted_foreground, 40), 5);
  TestAppFree(app);
}

using SeparatorTagTest = ComponentBuildTest;

TEST_F(SeparatorTagTest, LabelledRulesPutTheLineBeforeAMutedLabel) {
  struct Case {
    bool vertical;
    bool dashed;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    Separator* s = c.vertical ? Separator::Vertical(&ctx) : Separator::Horizontal(&ctx);
    if (c.dashed) s->Dashed();
    El* root = s->Label(base::Str("Section"))->IntoEl();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(ComponentChildCount(root), 2);
    El* line = root->firstChild;
    El* label = line->next;
    EXPECT_EQ(ComponentFirstChildText(root), "Section");
    EXPECT_EQ(label->style.fg, t->muted_foreground);
    EXPECT_EQ(label->style.fontSize, 12);
    EXPECT_EQ(label->style.bg.color, ThemeTokenByKey(*t, "background").color);
    EXPECT_EQ(bool(line->style.flags & StyleDashed), c.dashed);
    if (c.dashed) {
      EXPECT_EQ(line->style.border, 1);
      EXPECT_EQ(line->style.borderColor, t->border);
      EXPECT_EQ(line->Cold().dashOn, 4);
      EXPECT_EQ(line->Cold().dashOff, 2);
    } else {
      EXPECT_EQ(line->style.bg.color, t->border);
    }
  }
}

TEST_F(SeparatorTagTest, TagColoursBySizeVariantOutlineAndCustom) {
  // An outline tag draws its text in its fill colour (muted for secondary) and drops the fill.
  struct Case {
    Tag* (Tag::*variant)();
    Rgba fill, text, border, outlineText;
  } cases[] = {
      {&Tag::Primary, t->primary_background, t->primary_foreground, t->primary_background, t->primary_background},
      {&Tag::Secondary, t->secondary_background, t->secondary_foreground, t->border, t->muted_foreground},
      {&Tag::Danger, t->danger_background, t->danger_foreground, t->danger_background, t->danger_background},
      {&Tag::Info, t->info_background, t->info_foreground, t->info_background, t->info_background},
  };
  for (const Case& c : cases) {
    El* filled = (Tag::New(&ctx, base::Str("x"))->*c.variant)()->IntoEl();
    EXPECT_EQ(filled->style.bg.color, c.fill);
    EXPECT_EQ(filled->style.borderColor, c.border);
    EXPECT_EQ(filled->firstChild->style.fg, c.text);
    El* outlined = (Tag::New(&ctx, base::Str("x"))->*c.variant)()->Outline()->IntoEl();
    EXPECT_FALSE(outlined->style.flags & StyleHasBg);
    EXPECT_EQ(outlined->firstChild->style.fg, c.outlineText);
  }
  Rgba bg{1, 2, 3, 255}, fg{4, 5, 6, 255}, border{7, 8, 9, 255};
  El* custom = Tag::New(&ctx, base::Str("x"))->Danger()->Custom(bg, fg, border)->Outline()->IntoEl();
  EXPECT_FALSE(custom->style.flags & StyleHasBg);
  EXPECT_EQ(custom->firstChild->style.fg, fg);
  EXPECT_EQ(custom->style.borderColor, border);

  struct SizeCase {
    UiSize size;
    f32 font, padX, padY, radius;
  } sizes[] = {
      {UiSize::XSmall(), 10, 6, 2, t->radius / 2}, {UiSize::Small(), 10, 6, 2, t->radius / 2},
      {UiSize::Medium(), 12, 10, 4, t->radius},    {UiSize::Large(), 14, 10, 4, t->radius},
      {UiSize::Points(30), 12, 10, 4, t->radius},
  };
  for (const SizeCase& c : sizes) {
    El* el = Tag::New(&ctx, base::Str("x"))->WithSize(c.size)->IntoEl();
    EXPECT_EQ(el->firstChild->style.fontSize, c.font) << int(c.size.kind);
    EXPECT_EQ(el->style.padL, c.padX) << int(c.size.kind);
    EXPECT_EQ(el->style.padT, c.padY) << int(c.size.kind);
    EXPECT_EQ(el->style.radius, c.radius) << int(c.size.kind);
  }
  EXPECT_EQ(Tag::New(&ctx, base::Str("x"))->WithSize(UiSize::Small())->Radius(0)->IntoEl()->style.radius, 0);

  // Children instead of a text: the root carries the font and colour, the children follow in order.
  El* a = TextEl(ctx.arena, base::Str("a"));
  El* b = TextEl(ctx.arena, base::Str("b"));
  El* withChildren = Tag::New(&ctx, base::Str())->Primary()->Child(a)->Child(nullptr)->Child(b)->IntoEl();
  ASSERT_EQ(ComponentChildCount(withChildren), 2);
  EXPECT_EQ(withChildren->firstChild, a);
  EXPECT_EQ(withChildren->firstChild->next, b);
  EXPECT_EQ(withChildren->style.fg, t->primary_foreground);
  EXPECT_EQ(withChildren->style.fontSize, 12);
  // No text and no children still shows an (empty) text element.
  EXPECT_EQ(ComponentChildCount(Tag::New(&ctx, base::Str())->IntoEl()), 1);
  // A text and children: the text, then the children in order.
  El* c = TextEl(ctx.arena, base::Str("c"));
  El* both = Tag::New(&ctx, base::Str("Beta"))->Child(c)->IntoEl();
  ASSERT_EQ(ComponentChildCount(both), 2);
  EXPECT_TRUE(base::StrEq(both->firstChild->text, "Beta"));
  EXPECT_EQ(both->firstChild->next, c);
}

}  // namespace
}  // namespace vorn::component
