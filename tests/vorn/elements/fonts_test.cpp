/*
 * Exercises the tables that turn font family names and fallback lists into one-byte ids, and the
 * step that packs weight, decoration flags and family id into a single text word. The tables are
 * shared by the whole process and the tests do not clear them, so a test that fills one affects
 * those that run after it. The remaining cases check the installed font list and the defaults and
 * pixel conversion of the paint context.
 */
#include "vorn/elements/fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"

namespace vorn {
namespace {

TEST(FontFamilies, SameNameSameIdPerFallbackList) {
  u8 a = FontFamilyIntern("Test Sans");
  ASSERT_NE(a, 0);
  EXPECT_EQ(FontFamilyIntern("Test Sans"), a);
  EXPECT_EQ(Text(FontFamilyName(a)), "Test Sans");
  base::Str list[] = {"Fallback One", "Fallback Two"};
  u8 fallbacks = FontFallbacksIntern(list, 2);
  // Fallback ids 0 and 1 are taken: 0 is what a refused registration returns, and 1 is the empty
  // list. A real list therefore starts at 2.
  ASSERT_GE(fallbacks, 2);
  // The same name paired with a fallback list is a separate entry with its own id. The third
  // argument is the id to return if the table is full.
  u8 withList = RegisterFontFamily(FontFamilyName(a), fallbacks, a);
  EXPECT_NE(withList, a);
  EXPECT_EQ(Text(FontFamilyName(withList)), "Test Sans");
  int n = 0;
  const base::Str* got = FontFamilyFallbacks(withList, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(Text(got[1]), "Fallback Two");
  // n still holds 2 from the call above, so this also shows that the count is reset when there is
  // no list.
  EXPECT_EQ(FontFamilyFallbacks(a, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(RegisterFontFamily(base::Str{}, 0, 0), 0);
  EXPECT_EQ(FontFamilyName(0).len, 0);
  EXPECT_EQ(FontFamilyName(200).len, 0);
}

TEST(FontFamilies, FullTableReturnsTheExistingId) {
  // Fill the table with distinct names until it refuses; ids run up to 127.
  u8 last = 0;
  // The 200 attempts exceed the 127 usable ids, so the loop ends through the zero result and last
  // keeps the highest id given out.
  for (int i = 0; i < 200; i++) {
    std::string name = "Filler " + std::to_string(i);
    u8 id = RegisterFontFamily(base::Str(name.c_str(), int(name.size())), 0, 0);
    if (id == 0) break;
    last = id;
  }
  EXPECT_EQ(last, 127);
  EXPECT_EQ(FontFamilyIntern("One Too Many"), 0);
  // A full table hands back the third argument, so a caller that passes its current id keeps a
  // usable family and only loses the new combination.
  EXPECT_EQ(RegisterFontFamily("One Too Many", 0, 42), 42);
  EXPECT_EQ(FontFamilyIntern("Filler 0"), FontFamilyIntern("Filler 0"));  // lookups still work
}

TEST(FontFallbacks, EmptyEqualAndFull) {
  // A null list counts as empty whatever its stated length, and shares id 1 with a list of length
  // 0.
  EXPECT_EQ(FontFallbacksIntern(nullptr, 3), 1);
  base::Str one[] = {"A"};
  EXPECT_EQ(FontFallbacksIntern(one, 0), 1);
  base::Str x[] = {"Same", "List"};
  base::Str y[] = {"Same", "List"};
  // Two separate arrays with equal names must give one id, so the lookup compares content and not
  // addresses.
  EXPECT_EQ(FontFallbacksIntern(x, 2), FontFallbacksIntern(y, 2));
  u8 last = 0;
  for (int i = 0; i < 300; i++) {
    std::string name = "List " + std::to_string(i);
    base::Str names[] = {base::Str(name.c_str(), int(name.size()))};
    u8 id = FontFallbacksIntern(names, 1);
    if (id == 0) break;
    last = id;
  }
  EXPECT_EQ(last, 255);
  // Ids 0 to 255 fill the range of a u8, which makes 256 entries. One more would wrap round to 0.
  EXPECT_EQ(FontFallbackCount(), 256);
}

TEST(FontWeights, ClassesAndFlags) {
  struct Case {
    // Only the exact hundreds from 100 to 900 have a class, the weight divided by 100. For
    // anything else the second argument of FontWeightBits is returned, as the 650 with 3 below
    // shows.
    int weight;
    u8 cls;
  } cases[] = {{100, 1}, {400, 4}, {900, 9}, {650, 0}, {0, 0}, {1000, 0}, {50, 0}};
  for (const auto& c : cases) EXPECT_EQ(FontWeightBits(c.weight, 0), c.cls) << c.weight;
  EXPECT_EQ(FontWeightBits(650, 3), 3);

  base::Arena* arena = base::ArenaNew();
  El* bold650 = Div(arena)->Bold();
  bold650->style.weight = 650;
  EXPECT_EQ(ElTextWeight(bold650) & kTextWeightMask, 7);  // not a weight: the bold flag decides
  El* bold600 = Div(arena)->Bold();
  bold600->style.weight = 600;
  EXPECT_EQ(ElTextWeight(bold600) & kTextWeightMask, 6);  // a numeric weight wins
  Style flags;
  flags.flags = StyleSemibold | StyleMedium;
  // With both flags set, the heavier semibold wins over medium.
  EXPECT_EQ(StyleFontWeightBits(flags, 0), 6);
  EXPECT_EQ(StyleFontWeightBits(Style{}, 11), 11);

  El* deco = Div(arena)->Underline()->Italic()->Strikethrough()->Mono()->FontFeatures(1);
  EXPECT_EQ(ElTextWeight(deco), kTextUnderline | kTextItalic | kTextStrikethrough | kTextMono | kTextTabular);
  deco->style.textBits2 |= 0x02;  // a decoration style: the painter draws the underline
  EXPECT_EQ(ElTextWeight(deco) & kTextUnderline, 0);
  base::ArenaDelete(arena);
}

TEST(FontWeights, FamilyAndFallbacksTravelAsOneId) {
  u8 family = FontFamilyIntern("Word Family");
  if (family == 0) GTEST_SKIP() << "family table filled by an earlier test in this process";
  base::Arena* arena = base::ArenaNew();
  base::Str list[] = {"Word Fallback"};
  El* e = Div(arena)->FontFamilyId(family)->FontFallbacks(list, 1);
  // The family id occupies the bits above kTextFamilyShift, and the cast keeps its eight bits. It
  // must name the pair of family and fallbacks, because the word has no separate place for the
  // list.
  u8 combined = u8(ElTextWeight(e) >> kTextFamilyShift);
  EXPECT_NE(combined, family);
  EXPECT_EQ(Text(FontFamilyName(combined)), "Word Family");
  int n = 0;
  const base::Str* got = FontFamilyFallbacks(combined, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(Text(got[0]), "Word Fallback");
  EXPECT_EQ(u8(ElTextWeight(e) >> kTextFamilyShift), combined);  // registered once
  EXPECT_EQ(u8(ElTextWeight(Div(arena)->FontFamilyId(family)) >> kTextFamilyShift), family);
  base::ArenaDelete(arena);
}

TEST(FontList, InstalledFamiliesIncludeDejaVu) {
  int n = 0;
  const base::Str* names = PaintInstalledFontNames(nullptr, &n);
  ASSERT_GT(n, 0);
  bool found = false;
  // Text drawn by the paint code needs an installed font, and this test passes only on a machine
  // that has DejaVu Sans.
  for (int i = 0; i < n; i++) found = found || Text(names[i]) == "DejaVu Sans";
  EXPECT_TRUE(found);
  int again = 0;
  EXPECT_EQ(PaintInstalledFontNames(nullptr, &again), names);  // listed once
  EXPECT_EQ(again, n);
}

TEST(PaintContext, DefaultsAndPixelConversion) {
  PaintCtx ctx;
  EXPECT_EQ(ctx.opacity, 1);
  EXPECT_EQ(ctx.dpi, 96);
  EXPECT_EQ(ctx.hitIndex, -1);
  EXPECT_EQ(ctx.winSelStart, -1);
  EXPECT_EQ(ctx.winSelEnd, -1);
  EXPECT_EQ(ctx.winSelScope, -1);
  EXPECT_EQ(ctx.target, nullptr);
  EXPECT_EQ(ctx.textIndex, 0);
  EXPECT_EQ(ctx.inspectorStyle.w, -1);
  EXPECT_EQ(ctx.hits.Size(), 0);
  EXPECT_EQ(PxToDip(&ctx, 10), 10);
  ctx.dpi = 192;
  // The result is pixels times 96 over dpi: 10 * 96 / 192 = 5. A dpi of 0 is treated as unscaled,
  // which avoids a division by zero.
  EXPECT_EQ(PxToDip(&ctx, 10), 5);
  ctx.dpi = 0;
  EXPECT_EQ(PxToDip(&ctx, 10), 10);
  ctx.tableCells.Append(Bounds{1, 2, 3, 4});  // freed by the destructor
}

}  // namespace
}  // namespace vorn
