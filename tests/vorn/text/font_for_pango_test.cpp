/*
 * Asks for fonts by size and style word and checks both the cache and the Pango description behind
 * each result. Each test gets its own PaintApp from the fixture, so the cache starts fresh every
 * time. The style word packs weight class, italic, tabular, monospace and a shifted family id, and
 * the tests build it by hand from those parts.
 */
#include "vorn/text/font_for_pango.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorn/elements/fonts.h"
#include "vorn/text/paint_app.h"

namespace vorn {
namespace {

class FontForTest : public ::testing::Test {
 protected:
  void SetUp() override { app = PaintAppNew(); }
  void TearDown() override { PaintAppFree(app); }
  // Copies the name into a string, because Pango returns a pointer that belongs to the font
  // description.
  std::string Family(PlatFont* f) { return pango_font_description_get_family(f->desc); }
  PaintApp* app = nullptr;
};

TEST_F(FontForTest, CachesBySizeAndWordAndDropsTheOldestOfThirtyTwo) {
  PlatFont* a = FontFor(app, 12, 4);
  EXPECT_EQ(FontFor(app, 12, 4), a);
  EXPECT_NE(FontFor(app, 12.5f, 4), a);
  EXPECT_NE(FontFor(app, 12, 5), a);
  EXPECT_EQ(app->fontCount, 3);
  // Three entries plus 40 new ones make 43, so 11 leave the cache of 32: the first three and sizes
  // 20 to 27. Size 28 is then the oldest.
  for (int i = 0; i < 40; i++) FontFor(app, 20 + f32(i), 4);
  EXPECT_EQ(app->fontCount, kPaintAppFontCacheSize);
  EXPECT_EQ(app->fonts[kPaintAppFontCacheSize - 1].size, 59);  // the newest is last
  EXPECT_EQ(app->fonts[0].size, 28);                           // the 11 oldest are gone
  EXPECT_EQ(FontFor(nullptr, 12, 4), nullptr);
}

TEST_F(FontForTest, WeightsStylesAndFamilies) {
  // Weight class 0 depends on the size: normal at 17.9, semibold from 18 on.
  struct Case {
    f32 size;
    u16 word;
    PangoWeight weight;
  } cases[] = {
      {12, 1, PangoWeight(100)},     {12, 4, PANGO_WEIGHT_NORMAL},    {12, 7, PANGO_WEIGHT_BOLD},
      {12, 9, PangoWeight(900)},     {17.9f, 0, PANGO_WEIGHT_NORMAL}, {18, 0, PANGO_WEIGHT_SEMIBOLD},
      {12, 12, PANGO_WEIGHT_NORMAL},  // classes above 9 are the default
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pango_font_description_get_weight(FontFor(app, c.size, c.word)->desc), c.weight) << c.word;
  }
  PlatFont* italic = FontFor(app, 12, kTextItalic | kTextTabular);
  EXPECT_EQ(pango_font_description_get_style(italic->desc), PANGO_STYLE_ITALIC);
  EXPECT_TRUE(italic->tabular);
  EXPECT_EQ(Family(FontFor(app, 12, 0)), PaintSystemFontFamily());
  EXPECT_EQ(Family(FontFor(app, 12, kTextMono)), "DejaVu Sans Mono,monospace");
  // A registered family wins over the monospace bit and carries its fallbacks, then the system font.
  base::Str fallbacks[] = {base::Str("Noto Sans Hebrew"), base::Str("")};
  u8 list = FontFallbacksIntern(fallbacks, 2);
  u8 plain = FontFamilyIntern(base::Str("DejaVu Serif"));
  // Registers the same family name under a second id that also carries the fallback list. The
  // plain id keeps its own chain, as the two checks below show.
  u8 withList = RegisterFontFamily(base::Str("DejaVu Serif"), list, plain);
  EXPECT_EQ(Family(FontFor(app, 12, u16(plain << kTextFamilyShift) | kTextMono)), "DejaVu Serif,sans-serif");
  EXPECT_EQ(Family(FontFor(app, 12, u16(withList << kTextFamilyShift))), "DejaVu Serif,Noto Sans Hebrew,sans-serif");
}

TEST_F(FontForTest, BadSizesAreClampedAndMetricsAreRead) {
  const f32 bad[] = {NAN, INFINITY, -INFINITY, 0, -5};
  for (f32 s : bad) EXPECT_EQ(FontFor(app, s, 4)->size, kFontSizeDefault) << s;
  EXPECT_EQ(FontFor(app, 1e9f, 4)->size, kFontSizeMax);
  // NaN sizes share one entry instead of filling the cache.
  int before = app->fontCount;
  // NaN never equals itself, so a lookup by the raw size would miss each time. The size has to be
  // replaced before the cache is searched.
  FontFor(app, NAN, 4);
  EXPECT_EQ(app->fontCount, before);
  PlatFont* f = FontFor(app, 20, u16((FontFamilyIntern(base::Str("DejaVu Sans")) << kTextFamilyShift) | 4));
  // DejaVu Sans: ascent 0.928 and descent 0.236 of the size (its hhea table), so at 20 points:
  EXPECT_NEAR(f->ascent, 18.56, 0.1);
  EXPECT_NEAR(f->descent, 4.72, 0.1);
  EXPECT_GT(f->underlineThickness, 0);
}

}  // namespace
}  // namespace vorn
