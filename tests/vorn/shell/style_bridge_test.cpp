// The style bridge: scale suffixes and their rem scaling, the kit size encodings each family
// writes, corner and border side merging, parameterised styles with their exact refusals, the
// missing-argument forms, state-style masks, suggestions, and every style name applied once.

#include "vorn/shell/style_bridge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/style.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"
#include "vorn/theme/base_theme.h"

namespace vorn::shell {
namespace {

using test::Text;

// Holds one error record for the length of a scope. The destructor clears it, so an ASSERT that
// leaves the test early still frees what a refusal wrote. Calls get a pointer to `e`, and the
// holder itself stays where it was declared. A fresh one has to read as empty, since tests check
// ShellErrorIsEmpty on records that no call filled.
struct StyleError {
  ShellError e;
  ~StyleError() { ShellErrorClear(&e); }
  std::string Message() const { return Text(ShellErrorText(e)); }
};

// Elements in an arena of their own (preset shadows live in the element's arena), inside a scope
// of a test window so that colour tokens resolve.
class StyleBridgeTest : public ::testing::Test {
 protected:
  // Order matters here: the window belongs to the app, and the host scope is entered for both.
  // Theme lookups made while a style is applied depend on that scope being open.
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 120, 80, 1);
    frame = EnterHostScope(window, app);
    arena = base::ArenaNew();
  }
  // Runs SetUp backwards. The scope refers to the window and the app, so it must be left before
  // TestAppFree ends them.
  void TearDown() override {
    base::ArenaDelete(arena);
    frame.Leave();
    TestAppFree(app);
  }
  // The element lives in the fixture's arena and goes with it in TearDown, so tests never free it.
  // Only an element made with Div(nullptr) needs ElFree.
  El* Fresh() { return Div(arena); }
  // Applies one parameterised op with the given arguments.
  bool Param(El* el, const char* name, std::vector<Bridged> args, StyleError* error, f32 rem = 16) {
    // `args` is taken by value, so the array behind the op lives until the apply call returns. An
    // empty list is passed as a null pointer with count 0, the shape of a call written without
    // arguments.
    SpecOp op = test::Op(SpecOpStyle, name, args.empty() ? nullptr : args.data(), (int)args.size());
    // A null `error` goes on as a null record, which lets a test ask for the bare yes or no.
    return ApplyParamStyle(el, op, error ? &error->e : nullptr, rem);
  }
  App* app = nullptr;
  Window* window = nullptr;
  CallScopeGuard frame;
  base::Arena* arena = nullptr;
};

// The style record's bytes, padding included, to show that a refused call wrote nothing.
struct StyleBytes {
  // The snapshot covers `el->style` alone. Insets, the text wash colour and the cursor live
  // outside that record, so a change to them would not show here. It is compared only with the
  // element it was taken from.
  unsigned char bytes[sizeof(ElStyle)];
  explicit StyleBytes(const El* el) { std::memcpy(bytes, &el->style, sizeof(ElStyle)); }
  bool Same(const El* el) const { return std::memcmp(bytes, &el->style, sizeof(ElStyle)) == 0; }
};

using test::N;
using test::S;

using Read = std::function<f32(const El&)>;
// A reader turns one aspect of an element into an f32, so that lengths, flag tests and sums can
// share one table column. Flag masks are cast to f32 on both sides of the comparison.
const Read kPadL = [](const El& e) { return e.style.padL; };
const Read kPadB = [](const El& e) { return e.style.padB; };
const Read kMarginT = [](const El& e) { return e.style.marginT; };

// Each row applies one name to a new element and reads one value back. A name that writes several
// fields, or must leave one alone, therefore has several rows: gap_x_2 sets gapX to 8 and leaves
// gapY at 0.
TEST_F(StyleBridgeTest, NullaryNamesWriteTheKitEncodings) {
  struct Case {
    const char* name;
    // A scale step is a quarter rem: p_4 is 4 * 0.25 = 1 rem, so 16 at rem 16 and 20 at rem 20.
    // rounded_md is 0.375 rem, hence 6 and 7.5. Names counted in pixels do not scale: border_4
    // stays 4 and m_neg_px stays -1 at rem 20.
    f32 rem;
    Read read;
    f32 expected;
  };
  // Sizes use negative markers: -1 for auto, -2 for full. w_1_2 also leaves w at -1 and puts 0.5
  // in wFrac, so w alone can't tell a fraction from auto. Minimums and paddings keep the fraction
  // in the field itself and mark it in relBits. For insets -1 means auto, so a real -1 px is
  // nudged to -1.0001. An inset fraction goes to a separate field such as rightRel, while right
  // stays 0.
  const Case kCases[] = {
      {"p_4", 16, kPadL, 16},
      {"p_4", 20, kPadB, 20},
      {"p_4", 0, kPadL, 16},  // a rem size of 0 counts as 16
      {"border_4", 20, [](const El& e) { return e.style.border; }, 4},
      {"rounded_md", 16, [](const El& e) { return e.style.radius; }, 6},
      {"rounded_md", 20, [](const El& e) { return e.style.radiusBR; }, 7.5f},
      {"rounded_full", 20, [](const El& e) { return e.style.radius; }, 9999},
      {"m_neg_4", 16, kMarginT, -16},
      {"m_neg_px", 20, kMarginT, -1},
      {"w_1_2", 16, [](const El& e) { return e.style.w; }, -1},
      {"w_1_2", 16, [](const El& e) { return e.style.wFrac; }, 0.5f},
      {"w_full", 16, [](const El& e) { return e.style.w; }, -2},
      {"w_1p5", 16, [](const El& e) { return e.style.w; }, 6},
      {"w_neg_4", 16, [](const El& e) { return e.style.w; }, 0},  // sizes never go below 0
      {"w_auto", 16, [](const El& e) { return e.style.w; }, -1},
      {"h_0p5", 16, [](const El& e) { return e.style.h; }, 2},
      {"size_128", 16, [](const El& e) { return e.style.h; }, 512},
      {"min_w_4", 16, [](const El& e) { return e.style.minW; }, 16},
      {"min_h_full", 16, [](const El& e) { return e.style.minH; }, -2},
      {"min_h_1_4", 16, [](const El& e) { return e.style.minH; }, 0.25f},
      {"min_h_1_4", 16, [](const El& e) { return f32(e.style.relBits & RelMinH); }, f32(RelMinH)},
      {"max_w_auto", 16, [](const El& e) { return e.style.maxW; }, 1e9f},
      {"max_w_1_3", 16, [](const El& e) { return e.style.maxWFrac; }, 1.0f / 3},
      {"max_h_2_3", 16, [](const El& e) { return f32(e.style.relBits & RelMaxH); }, f32(RelMaxH)},
      {"max_size_neg_1_2", 16, [](const El& e) { return e.style.maxH; }, 0},
      {"gap_x_2", 16, [](const El& e) { return e.style.gapX; }, 8},
      {"gap_x_2", 16, [](const El& e) { return e.style.gapY; }, 0},
      {"gap_y_neg_1", 16, [](const El& e) { return e.style.gapY; }, -4},  // negative gaps stay
      {"p_1_12", 16, [](const El& e) { return f32(e.style.relBits & RelPadR); }, f32(RelPadR)},
      {"px_3", 16, kPadL, 12},
      {"px_3", 16, kPadB, 0},
      {"my_2", 16, kMarginT, 8},
      {"m_auto", 16, [](const El& e) { return f32(e.style.marginAuto); }, 15},
      {"ml_auto", 16, [](const El& e) { return f32(e.style.marginAuto); }, 1},
      {"inset_1_2", 16, [](const El& e) { return e.Insets().rightRel; }, 0.5f},
      {"inset_1_2", 16, [](const El& e) { return e.Insets().right; }, 0},
      {"left_neg_px", 16, [](const El& e) { return e.Insets().left; }, -1.0001f},
      {"top_auto", 16, [](const El& e) { return e.Insets().top; }, -1},
      {"rounded_t_md", 16, [](const El& e) { return e.style.radiusTR; }, 6},
      {"rounded_t_md", 16, [](const El& e) { return e.style.radiusBL; }, 0},
      {"rounded_tl_md", 16, [](const El& e) { return f32(e.style.flags & StylePerCornerRadii); },
       f32(StylePerCornerRadii)},
      {"border_x_2", 16, [](const El& e) { return e.style.borderL + e.style.borderR + e.style.borderT; }, 4},
      {"border_32", 16, [](const El& e) { return e.style.border; }, 32},
  };
  for (const Case& c : kCases) {
    El* el = Fresh();
    // ASSERT ends the whole test at the first unknown name, since reading a field after a failed
    // apply would only give a second, misleading failure.
    ASSERT_TRUE(ApplyNullaryStyle(el, base::Str(c.name), c.rem)) << c.name;
    EXPECT_FLOAT_EQ(c.read(*el), c.expected) << c.name << " at rem " << c.rem;
    // The rem size is handed over per call but gRemSize is shared state. It must be back at 16
    // after a row run at 20 or 0, or the following styles would scale wrongly.
    EXPECT_EQ(style::gRemSize, 16) << c.name;
  }
}

TEST_F(StyleBridgeTest, NamesOutsideTheScalesAreNoStyles) {
  // Near misses of the name grammar: auto where the family has none (p_auto), fractions and steps
  // off the scale (w_2_6, w_13), a leading zero (w_04), a doubled sign or half (m_neg_neg_4,
  // w_0p5p5), bare prefixes and the empty name. A lenient number parser would let several of them
  // through.
  const char* kNames[] = {
      "w_neg_auto",  "p_auto",   "w_2_6", "w_5p5", "w_04",      "w_13",      "w_1_0",        "w_129",
      "w_",          "w",        "p_",    "zz_4",  "border_13", "border_01", "rounded_huge", "rounded_neg_md",
      "m_neg_neg_4", "gap_auto", "ab",    "",      "w_12345",   "w_0p5p5",   "flex_col_"};
  for (const char* name : kNames) {
    El* el = Fresh();
    StyleBytes before(el);
    // The name test and the apply call must agree, and a refused name must leave the record as it
    // was, so no half-parsed name may write first and fail later.
    EXPECT_FALSE(IsNullaryStyleName(base::Str(name))) << name;
    EXPECT_FALSE(ApplyNullaryStyle(el, base::Str(name), 16)) << name;
    EXPECT_TRUE(before.Same(el)) << name << " changed the style";
  }
  EXPECT_TRUE(IsNullaryStyleName(base::Str("w_auto")));
  // With a null element the call just answers whether the name is a style. A corner name is used
  // because its merge would otherwise read the element's present radii.
  EXPECT_TRUE(ApplyNullaryStyle(nullptr, base::Str("rounded_tl_md"), 16));
}

TEST_F(StyleBridgeTest, CornerAndBorderSidesMerge) {
  El* el = Fresh();
  ASSERT_TRUE(ApplyNullaryStyle(el, base::Str("rounded_lg"), 16));
  // Setting only the top corners splits the common radius: the two bottom corners take over the
  // old 8 before the top ones become 4.
  ASSERT_TRUE(ApplyNullaryStyle(el, base::Str("rounded_t_sm"), 16));
  EXPECT_EQ(el->style.radiusTL, 4);
  EXPECT_EQ(el->style.radiusTR, 4);
  EXPECT_EQ(el->style.radiusBR, 8);
  EXPECT_EQ(el->style.radiusBL, 8);
  // After the split `radius` no longer holds the common 8, so it can't stand for the corners that
  // were not named. StylePerCornerRadii tells a reader to use the four corner fields instead.
  EXPECT_EQ(el->style.radius, 4);
  EXPECT_TRUE(el->style.flags & StylePerCornerRadii);
  // With the flag already set, the merge must not spread `radius` again, or the bottom left corner
  // would drop from 8 to 4.
  ASSERT_TRUE(ApplyNullaryStyle(el, base::Str("rounded_br_xl"), 16));
  EXPECT_EQ(el->style.radiusBR, 12);
  EXPECT_EQ(el->style.radiusBL, 8) << "corners already split keep their own radii";
  // A name for all corners undoes the split: it clears the flag and also resets the corner fields,
  // so no stale 12 is left in the bottom right one.
  ASSERT_TRUE(ApplyNullaryStyle(el, base::Str("rounded_none"), 16));
  EXPECT_FALSE(el->style.flags & StylePerCornerRadii);
  EXPECT_EQ(el->style.radiusBR, 0);

  struct Case {
    f32 top, all, t, b, l, r;
  };
  // Each row starts from border_2 and then sets the top. A top of 1 is narrower than the uniform
  // 2, so the uniform width goes to 0 and the other sides take 2 each. A top of 3 or 2 is at least
  // as wide, so the uniform 2 stays, only borderT is written and the other sides remain 0.
  const Case kBorders[] = {{1, 0, 1, 2, 2, 2}, {3, 2, 3, 0, 0, 0}, {2, 2, 2, 0, 0, 0}};
  for (const Case& c : kBorders) {
    El* e = Fresh();
    ASSERT_TRUE(ApplyNullaryStyle(e, base::Str("border_2"), 16));
    StyleError error;
    ASSERT_TRUE(Param(e, "border_t", {N(c.top)}, &error)) << error.Message();
    EXPECT_EQ(e->style.border, c.all) << "border_t " << c.top;
    EXPECT_EQ(e->style.borderT, c.t);
    EXPECT_EQ(e->style.borderB, c.b);
    EXPECT_EQ(e->style.borderL, c.l);
    EXPECT_EQ(e->style.borderR, c.r);
  }
}

// Several keywords are applied to the same element in turn, so the order of the calls is part of
// each check: a later one may change its own fields and must leave the rest.
TEST_F(StyleBridgeTest, KeywordsSetOnlyTheirFields) {
  El* block = Fresh();
  ASSERT_TRUE(ApplyNullaryStyle(block, base::Str("flex_col"), 16));
  EXPECT_EQ(block->style.display, 0) << "a direction keyword keeps a block a block";
  EXPECT_EQ(block->style.direction, 1);
  ASSERT_TRUE(ApplyNullaryStyle(block, base::Str("v_flex"), 16));
  EXPECT_EQ(block->style.display, 1);
  // The value 5 marks align items as unset, so it must survive v_flex. h_flex right after it
  // writes 1, which shows that the two differ in more than direction.
  EXPECT_EQ(block->style.alignItems, 5) << "v_flex leaves align items unset";
  ASSERT_TRUE(ApplyNullaryStyle(block, base::Str("h_flex"), 16));
  EXPECT_EQ(block->style.direction, 0);
  EXPECT_EQ(block->style.alignItems, 1);

  El* text = Fresh();
  // Applied first so that truncate meets text whose white space was already set. truncate must
  // leave the wrap flag off and clip both axes.
  ASSERT_TRUE(ApplyNullaryStyle(text, base::Str("whitespace_normal"), 16));
  ASSERT_TRUE(ApplyNullaryStyle(text, base::Str("truncate"), 16));
  EXPECT_EQ(text->style.overflowX, 1);
  EXPECT_EQ(text->style.overflowY, 1);
  EXPECT_TRUE(text->style.flags & StyleTruncate);
  EXPECT_FALSE(text->style.flags & StyleWrap);
  ASSERT_TRUE(ApplyNullaryStyle(text, base::Str("text_ellipsis_middle"), 16));
  // The ellipsis position is a two-bit field at bits 3 and 4 of textBits2, so the middle form, 2,
  // is stored as 0x10. The shift and mask keep its neighbours out of the comparison.
  EXPECT_EQ((text->style.textBits2 >> 3) & 3, 2);

  El* deco = Fresh();
  ASSERT_TRUE(ApplyNullaryStyle(deco, base::Str("text_decoration_wavy"), 16));
  EXPECT_TRUE(deco->style.flags & StyleUnderline);
  EXPECT_EQ(deco->style.decorationThickness, 0);
  // Bits 1 and 2 of textBits2 hold the line style, and wavy sets both. The style name also turns
  // the underline on, while the thickness stays 0 until a name gives one.
  EXPECT_EQ(deco->style.textBits2 & 0x06, 0x06);
  ASSERT_TRUE(ApplyNullaryStyle(deco, base::Str("text_decoration_4"), 16));
  EXPECT_EQ(deco->style.decorationThickness, 4);
  EXPECT_EQ(deco->style.textBits2 & 0x04, 0x04) << "a thickness keeps an already given wavy style";
  ASSERT_TRUE(ApplyNullaryStyle(deco, base::Str("text_decoration_none"), 16));
  EXPECT_FALSE(deco->style.flags & StyleUnderline);
  // Both style bits must go along with the underline flag, or a later underline would come back
  // wavy.
  EXPECT_EQ(deco->style.textBits2 & 0x06, 0);

  El* misc = Fresh();
  // All nine names go onto one element, so the checks below also show that none of them overwrites
  // what another wrote.
  const char* kNames[] = {"cursor_nwse_resize", "col_span_full",  "row_start_auto",
                          "font_semibold",      "absolute",       "flex_1",
                          "self_flex_end",      "content_around", "invisible"};
  for (const char* n : kNames) ASSERT_TRUE(ApplyNullaryStyle(misc, base::Str(n), 16)) << n;
  EXPECT_EQ(misc->cursor, 14);
  // layoutBits is shared by several of these names, so it is checked under a separate mask each
  // time. A plain store by one name, instead of setting its own bits, would lose the bits of the
  // others.
  EXPECT_EQ(misc->style.layoutBits & 0xF0, 0x30);
  EXPECT_EQ(misc->style.weight, 600);
  // Masked with all weight flags and compared for equality, so a second weight flag left on would
  // fail. The font_bold step below relies on this to show that the semibold flag is cleared.
  EXPECT_EQ(misc->style.flags & kStyleWeightFlags, StyleSemibold);
  EXPECT_EQ(misc->style.flags & (StyleAbsolute | StyleFixed), StyleAbsolute);
  EXPECT_EQ(misc->style.grow, 1);
  EXPECT_EQ(misc->style.layoutBits & 0x08, 0x08) << "flex_1 has a basis of 0 %";
  EXPECT_EQ(misc->style.alignSelf, 2);
  EXPECT_TRUE(misc->style.flags & StyleAlignSelfGiven);
  EXPECT_EQ(misc->style.alignContent, 10);
  EXPECT_EQ(misc->style.layoutBits & 0x02, 0x02);
  ASSERT_TRUE(ApplyNullaryStyle(misc, base::Str("font_bold"), 16));
  EXPECT_EQ(misc->style.flags & kStyleWeightFlags, StyleBold);
}

TEST_F(StyleBridgeTest, PresetShadowsLiveInTheElementsArena) {
  El* el = Fresh();
  ASSERT_TRUE(ApplyNullaryStyle(el, base::Str("shadow_sm"), 16));
  ASSERT_EQ(el->style.shadowCount, 2);
  EXPECT_EQ(el->style.shadows[0].blur, 3) << "preset blurs are not halved";
  EXPECT_EQ(el->style.shadows[1].spread, -1);
  EXPECT_EQ(el->style.shadows[1].color.a, 26);
  EXPECT_EQ(el->style.shadows[0].inset, 0);
  // Clearing must reset both the count and the pointer. An element with a count of 0 and an old
  // pointer would still refer to the earlier preset.
  ASSERT_TRUE(ApplyNullaryStyle(el, base::Str("shadow_none"), 16));
  EXPECT_EQ(el->style.shadowCount, 0);
  EXPECT_EQ(el->style.shadows, nullptr);

  // Made without an arena, so there is no place to keep a shadow array. The name is still accepted
  // and returns true, but the element stays without shadows. TearDown doesn't reach this element,
  // hence the ElFree.
  El* heap = Div(nullptr);
  ASSERT_TRUE(ApplyNullaryStyle(heap, base::Str("shadow_2xl"), 16));
  EXPECT_EQ(heap->style.shadowCount, 0) << "an element without an arena gets no preset";
  ElFree(heap);
}

// Like the table for argument-free names, but the value comes in as a bridged number or string,
// and each success must also leave the error record empty.
TEST_F(StyleBridgeTest, ParameterisedStyles) {
  struct Case {
    const char* name;
    Bridged arg;
    f32 rem;
    Read read;
    f32 expected;
  };
  // Plain numbers are pixels and ignore the rem size for w: 30 stays 30 at rem 20, while "2rem"
  // gives 40. flex_basis and text_size are kept on a 16 px rem: "2rem" is 32, and a text size of
  // 20 at rem 20 is one rem, stored as 16. line_height is a ratio, so "24px" becomes 24 / 16 =
  // 1.5. font_weight drops the fraction, 650.7 to 650, and a weight without a flag of its own
  // leaves the flags at 0. Opacity is clamped to 0..1, with NaN giving 0.
  const Case kCases[] = {
      {"top", N(-1), 16, [](const El& e) { return e.Insets().top; }, -1.0001f},
      {"top", S("auto"), 16, [](const El& e) { return e.Insets().top; }, -1},
      {"w", S("100%"), 16, [](const El& e) { return e.style.w; }, -2},
      {"w", S("2rem"), 20, [](const El& e) { return e.style.w; }, 40},
      {"w", N(30), 20, [](const El& e) { return e.style.w; }, 30},
      {"p", S("10%"), 16, kPadL, 0.1f},
      {"font_weight", N(650.7), 16, [](const El& e) { return f32(e.style.weight); }, 650},
      {"font_weight", N(650.7), 16, [](const El& e) { return f32(e.style.flags & kStyleWeightFlags); }, 0},
      {"font_weight", N(500), 16, [](const El& e) { return f32(e.style.flags & kStyleWeightFlags); }, f32(StyleMedium)},
      {"opacity", N(1.5), 16, [](const El& e) { return e.style.opacity; }, 1},
      {"opacity", N(-2), 16, [](const El& e) { return e.style.opacity; }, 0},
      {"opacity", N(NAN), 16, [](const El& e) { return e.style.opacity; }, 0},
      {"flex_grow", N(3), 16, [](const El& e) { return e.style.grow; }, 3},
      {"flex_shrink", N(0), 16, [](const El& e) { return e.style.shrink; }, 0},
      {"flex_basis", S("50%"), 16, [](const El& e) { return e.style.basisFrac; }, 0.5f},
      {"flex_basis", S("2rem"), 20, [](const El& e) { return e.style.basis; }, 32},
      {"flex_basis", S("auto"), 16, [](const El& e) { return e.style.basis; }, -1},
      {"text_size", S("1rem"), 20, [](const El& e) { return e.style.fontSize; }, 16},
      {"text_size", N(20), 20, [](const El& e) { return e.style.fontSize; }, 16},
      {"line_height", N(1.25), 16, [](const El& e) { return e.style.lineHeight; }, 1.25f},
      {"line_height", S("24px"), 16, [](const El& e) { return e.style.lineHeight; }, 1.5f},
      {"line_height", S("150%"), 16, [](const El& e) { return e.style.lineHeight; }, 1.5f},
      {"font_family", S("monospace"), 16, [](const El& e) { return f32(e.style.flags & StyleMono); }, f32(StyleMono)},
      {"bg", S("#102030"), 16, [](const El& e) { return f32(e.style.bg.color.g); }, 0x20},
      {"bg", S("#102030"), 16, [](const El& e) { return f32(e.style.flags & StyleHasBg); }, f32(StyleHasBg)},
      {"text_color", S("#ff0000"), 16, [](const El& e) { return f32(e.style.fg.r); }, 255},
      {"text_color", S("#ff0000"), 16, [](const El& e) { return f32(e.style.flags & StyleHasFg); }, f32(StyleHasFg)},
      {"border_color", S("#00ff00"), 16, [](const El& e) { return f32(e.style.borderColor.g); }, 255},
      {"text_bg", S("#0000ff"), 16, [](const El& e) { return f32(e.Cold().textWashColor.b); }, 255},
      {"text_bg", S("#0000ff"), 16, [](const El& e) { return f32(e.style.textBits2 & 1); }, 1},
  };
  for (const Case& c : kCases) {
    El* el = Fresh();
    StyleError error;
    ASSERT_TRUE(Param(el, c.name, {c.arg}, &error, c.rem)) << c.name << ": " << error.Message();
    EXPECT_FLOAT_EQ(c.read(*el), c.expected) << c.name;
    EXPECT_TRUE(ShellErrorIsEmpty(error.e)) << c.name;
    EXPECT_EQ(style::gRemSize, 16);
  }
  El* el = Fresh();
  StyleError error;
  ASSERT_TRUE(Param(el, "font_family", {S("DejaVu Serif")}, &error));
  EXPECT_NE(el->style.fontFamily, 0);
  // The expected id comes from registering the same family again, so this counts on a repeated
  // registration returning the id already given out. The check before it rules out 0.
  EXPECT_EQ(el->style.fontFamily, RegisterFontFamily(base::Str("DejaVu Serif"), 0, 0));
}

TEST_F(StyleBridgeTest, ParameterisedRefusals) {
  struct Case {
    const char* name;
    std::vector<Bridged> args;
    const char* message;
  };
  // The texts are compared whole, so any change of wording must be made here too. A nil argument
  // counts as none and gives the same message as an empty list. The hint names at most four
  // argument-free forms, and text_color, which has none, gets no hint. A wrong type is reported
  // with the type and value received, while a bad range names the allowed limits.
  const Case kCases[] = {
      {"font_weight", {N(950)}, "`font_weight` expects a finite number between 100 and 900; got 950"},
      {"font_weight", {N(NAN)}, "`font_weight` expects a finite number between 100 and 900; got nan"},
      {"font_weight", {S("bold")}, "expected a number, got string (\"bold\")"},
      {"opacity", {Bridged::Bool(true)}, "expected a number, got boolean (true)"},
      {"font_family", {N(3)}, "expected a string, got number (3)"},
      {"p",
       {},
       "`p` expects 1 argument, got none; the forms without an argument are `p_0()`, `p_neg_0()`, "
       "`p_0p5()`, `p_neg_0p5()`"},
      {"p",
       {Bridged::Nil()},
       "`p` expects 1 argument, got none; the forms without an argument are `p_0()`, "
       "`p_neg_0()`, `p_0p5()`, `p_neg_0p5()`"},
      {"border",
       {},
       "`border` expects 1 argument, got none; the forms without an argument are `border_dashed()`, "
       "`border_0()`, `border_1()`, `border_2()`"},
      {"flex_grow",
       {},
       "`flex_grow` expects 1 argument, got none; the forms without an argument are "
       "`flex_grow_0()`, `flex_grow_1()`"},
      {"text_color", {}, "`text_color` expects 1 argument, got none"},
      {"rounded",
       {},
       "`rounded` expects 1 argument, got none; the forms without an argument are `rounded_none()`, "
       "`rounded_xs()`, `rounded_sm()`, `rounded_md()`"},
      {"shadow",
       {},
       "`shadow` expects 1 argument, got none; the forms without an argument are `shadow_none()`, "
       "`shadow_2xs()`, `shadow_xs()`, `shadow_sm()`"},
      {"w", {Bridged::Bool(false)}, "expected a number, got boolean (false)"},
      {"p", {S("auto")}, "`p` cannot be \"auto\"; it expects a definite length such as 12 or \"50%\""},
      {"rounded",
       {S("50%")},
       "`rounded` expects an absolute length such as 8 or \"0.5rem\"; percentages and "
       "\"auto\" are not allowed here"},
      {"shadow", {S("big")}, "expected an array of shadows, got string (\"big\")"},
  };
  for (const Case& c : kCases) {
    El* el = Fresh();
    StyleBytes before(el);
    StyleError error;
    EXPECT_FALSE(Param(el, c.name, c.args, &error)) << c.name;
    EXPECT_EQ(error.Message(), c.message);
    // The argument has to be read and checked in full before the first field is written. Otherwise
    // a refused call would leave the element half styled.
    EXPECT_TRUE(before.Same(el)) << c.name << " changed the style";
    EXPECT_EQ(style::gRemSize, 16);
  }

  // The 33 entries are default-made, so the refusal must come from the length of the list and not
  // from what an entry holds.
  std::vector<ShadowSpec> many(33);
  El* el = Fresh();
  StyleError error;
  EXPECT_FALSE(Param(el, "shadow", {Bridged::Shadows(many.data(), 33)}, &error));
  EXPECT_EQ(error.Message(), "shadow list is too large");
  EXPECT_FALSE(Param(el, "p", {}, nullptr)) << "no record: the call only answers false";

  // An unknown name answers false and leaves the record empty, unlike a refused argument. A caller
  // can therefore use the empty record to tell "no such style" from "style refused".
  StyleError none;
  EXPECT_FALSE(Param(el, "flex_col", {N(1)}, &none)) << "a nullary name is no parameterised style";
  EXPECT_FALSE(Param(el, "bogus", {N(1)}, &none));
  EXPECT_TRUE(ShellErrorIsEmpty(none.e));
}

TEST_F(StyleBridgeTest, ShadowListsReplaceAndClear) {
  ShadowSpec specs[2];
  specs[0] = ShadowSpec{0, 2, 8, 0, base::Str("#000000"), false};
  specs[1] = ShadowSpec{1, 1, 2, 0, base::Str("#ff0000"), false};
  El* el = Fresh();
  StyleError error;
  ASSERT_TRUE(Param(el, "shadow", {Bridged::Shadows(specs, 2)}, &error)) << error.Message();
  ASSERT_EQ(el->style.shadowCount, 2);
  // An empty list is a valid argument and removes the shadows, ending in the same state as
  // shadow_none: count 0 and a null pointer. Leaving the argument out is refused instead.
  ASSERT_TRUE(Param(el, "shadow", {Bridged::Shadows(nullptr, 0)}, &error)) << error.Message();
  EXPECT_EQ(el->style.shadowCount, 0);
  EXPECT_EQ(el->style.shadows, nullptr);
}

// The vocabulary's name lookups match whole names exactly: every listed name finds its own row,
// and a prefix, an extension, another case or a trailing NUL of one finds nothing unless it is
// itself listed.
TEST(StyleNames, LookupsMatchWholeNamesOnly) {
  // Holds the names of all three tables together, because a near miss of a name in one table may
  // be a proper name in another.
  std::set<std::string> listed;
  for (const style::Family& f : style::kFamilies) listed.insert(f.name);
  for (const style::Keyword& k : style::kKeywords) listed.insert(k.name);
  for (const char* n : style::kOtherParamNames) listed.insert(n);
  auto found = [](const std::string& n) {
    // The text is passed with its length, so a NUL inside it reaches the lookups instead of ending
    // the name early.
    base::Str s(n.data(), (int)n.size());
    return style::FindFamily(s) != nullptr || style::FindKeyword(s) != nullptr || style::IsOtherParam(s);
  };
  for (const style::Family& f : style::kFamilies) {
    const style::Family* at = style::FindFamily(base::Str(f.name));
    ASSERT_NE(at, nullptr) << f.name;
    // Compares the row's own name as well as checking for null, so a lookup that lands on a
    // neighbouring row fails.
    EXPECT_STREQ(at->name, f.name);
  }
  for (const style::Keyword& k : style::kKeywords) {
    const style::Keyword* at = style::FindKeyword(base::Str(k.name));
    ASSERT_NE(at, nullptr) << k.name;
    EXPECT_STREQ(at->name, k.name);
  }
  for (const char* n : style::kOtherParamNames) EXPECT_TRUE(style::IsOtherParam(base::Str(n))) << n;
  int misses = 0;
  for (const std::string& n : listed) {
    std::string upper = n;
    // The cast matters because toupper is undefined for negative char values.
    upper[0] = (char)std::toupper((unsigned char)upper[0]);
    std::string with_nul = n;
    // The extra NUL counts towards the length. A lookup that compared as C strings would stop
    // before it and wrongly accept the name.
    with_nul.push_back('\0');
    for (const std::string& near : {n.substr(0, n.size() - 1), n + "x", n + "_", "_" + n, upper, with_nul}) {
      // Some variants are real names: px without its last letter is p. These are skipped, not
      // expected to miss.
      if (listed.count(near)) continue;
      misses++;
      EXPECT_FALSE(found(near)) << '"' << near << '"';
    }
  }
  // Each name yields six variants, so more than five per name on average must really have been
  // tested. This keeps the skip above from quietly emptying the loop.
  EXPECT_GT(misses, 5 * (int)listed.size());
  EXPECT_FALSE(found(""));
  EXPECT_EQ(style::FindFamily(base::Str()), nullptr);
}

TEST(StyleFields, MasksOfNames) {
  using namespace StyleField;
  struct Case {
    const char* name;
    u32 fields;
  };
  // A mask of 0 means that no tracked field is touched, and an unknown name gives 0 as well, so 0
  // doesn't say whether the name exists. A family name and its scaled forms share a mask, as with
  // p and p_4, but shadow and the preset shadow_md do not. The border sides are given as numbers:
  // border_x is bits 16 and 17, border_y is bits 14 and 15, so the two never overlap.
  const Case kCases[] = {
      {"p_4", Pad},
      {"min_w", 0},
      {"text_lg", FontSize},
      {"flex", 0},
      {"size", W | H},
      {"border_x", 0x30000},
      {"border_y_2", 0xC000},
      {"border", BorderWidth},
      {"bg", Bg},
      {"shadow", Shadows},
      {"opacity", Opacity},
      {"text_size", FontSize},
      {"text_color", Fg},
      {"border_color", BorderColor},
      {"flex_grow", 0},
      {"line_height", 0},
      {"rounded_t_md", Radius},
      {"m_auto", Margin},
      {"gap_y", Gap},
      {"inset_4", 0},
      {"shadow_md", 0},
      {"bogus", 0},
      {"w_1_2", W},
  };
  for (const Case& c : kCases) EXPECT_EQ(StyleFieldsOf(base::Str(c.name)), c.fields) << c.name;
  // The index just past the last family, going by the 47 families counted in the resolve test
  // below, must give an empty mask.
  EXPECT_EQ(style::FamilyFields(47), 0u);
}

TEST(StyleSuggest, ClosestNames) {
  struct Case {
    const char* name;
    const char* suggestion;
  };
  // An empty suggestion means that nothing is close enough. Ties are settled by sort order, which
  // keeps the answer the same from run to run.
  const Case kCases[] = {
      {"flex_colum", "flex_col"},
      {"bgg", "bg"},
      {"pz", "p"},  // many names one edit away: the one that sorts first
      {"rounded_mdd", "rounded_md"},
      {"flex_c\xC3\xB6l", "flex_col"},  // one code point, two bytes
      {"qqqqqqqqqqqqqqqq", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(Text(StyleSuggestTemp(base::Str(c.name))), c.suggestion) << c.name;
  // A name of 129 characters must also come back without a suggestion.
  std::string long_name(129, 'p');
  EXPECT_EQ(Text(StyleSuggestTemp(base::Str(long_name.c_str()))), "");

  // The message has two forms. With a close style name it offers that one; without it, it lists
  // the element methods that are not styles, so a new method of that kind changes the text
  // expected below.
  EXPECT_EQ(Text(UnknownElementMethodTemp(base::Str("flex_colum"))),
            "unknown element method `flex_colum` (did you mean `flex_col`?)");
  EXPECT_EQ(Text(UnknownElementMethodTemp(base::Str("qqqqqqqqqqqqqqqq"))),
            "unknown element method `qqqqqqqqqqqqqqqq`; it is neither a style method nor one of child, children, "
            "when, on_click, on_change, disabled, selected, checked, overflow_scroll, overflow_x_scroll, "
            "overflow_y_scroll, overflow_scrollbar, overflow_x_scrollbar, overflow_y_scrollbar");
}

// An argument each parameterised name accepts.
Bridged SampleArgument(const std::string& name) {
  // Names that match none of these tests fall through to the plain number 8, which suits the
  // length families. A new parameterised name that takes another kind of value needs its own line
  // here, or the tests that apply every name will fail on it.
  if (name == "bg" || name == "text_color" || name == "text_bg" || name == "border_color") return S("#336699");
  if (name == "font_family") return S("monospace");
  if (name == "font_weight") return N(400);
  // An empty list is accepted by shadow and needs no array that would have to outlive this
  // function.
  if (name == "shadow") return Bridged::Shadows(nullptr, 0);
  if (name == "opacity" || name == "flex_grow" || name == "flex_shrink" || name == "line_height") return N(1);
  return N(8);
}

TEST_F(StyleBridgeTest, EveryStyleNameApplies) {
  struct Names {
    std::vector<std::string> nullary, param;
  } names;
  style::ForEachStyleName(
      [](void* context, base::Str name, bool takes_argument) {
        // The callback is a lambda without captures, so the two lists reach it through the context
        // pointer.
        auto* n = static_cast<Names*>(context);
        (takes_argument ? n->param : n->nullary).push_back(Text(name));
        return true;
      },
      &names);
  ASSERT_EQ(names.nullary.size(), (size_t)style::kArgumentFreeNameCount);
  // A fixed count, so adding or removing a parameterised name means changing it here. The
  // uniqueness check after it catches a name that is visited twice, which a count alone would
  // miss.
  ASSERT_EQ(names.param.size(), 60u);
  EXPECT_EQ(std::set<std::string>(names.nullary.begin(), names.nullary.end()).size(), names.nullary.size());
  for (const std::string& n : names.nullary) {
    base::Str name(n.c_str(), (int)n.size());
    EXPECT_TRUE(IsNullaryStyleName(name)) << n;
    // The two kinds must not overlap: a name takes an argument or it doesn't, and each predicate
    // has to refuse the other kind.
    EXPECT_FALSE(IsParamStyleName(name)) << n;
    EXPECT_TRUE(ApplyNullaryStyle(Fresh(), name, 16)) << n;
  }
  for (const std::string& n : names.param) {
    base::Str name(n.c_str(), (int)n.size());
    EXPECT_TRUE(IsParamStyleName(name)) << n;
    EXPECT_FALSE(IsNullaryStyleName(name)) << n;
    StyleError error;
    EXPECT_TRUE(Param(Fresh(), n.c_str(), {SampleArgument(n)}, &error)) << n << ": " << error.Message();
  }
}

// What an element looks like after one style, as far as a style can change it.
std::string Look(const El* el) {
  // Works on a copy, so clearing the shadow pointer for the comparison leaves the element itself
  // alone.
  ElStyle style = el->style;
  style.shadows = nullptr;  // each element's own copy: compared by content below
  std::string out(reinterpret_cast<const char*>(&style), sizeof(ElStyle));
  // Field by field: a shadow's padding after `inset` holds whatever the array's memory held.
  for (int i = 0; el->style.shadows && i < el->style.shadowCount; i++) {
    const BoxShadow& sh = el->style.shadows[i];
    // Takes the bytes up to `inset` and then adds that one field by itself, which leaves out the
    // padding after it.
    out.append(reinterpret_cast<const char*>(&sh), offsetof(BoxShadow, inset));
    out += char(sh.inset);
  }
  const ElCold& cold = el->Cold();
  out.append(reinterpret_cast<const char*>(&cold.insets), sizeof(cold.insets));
  out.append(reinterpret_cast<const char*>(&cold.textWashColor), sizeof(cold.textWashColor));
  // The slashes keep the numbers apart: without them 1 and 23 would read the same as 12 and 3. The
  // result holds raw bytes, NULs included, so it is only fit for comparing as a std::string.
  out += std::to_string(el->elFlags) + "/" + std::to_string(el->cursor) + "/" + std::to_string(el->scrollMask);
  return out;
}

// A style op resolved once and applied later does what applying the op does, for every name, at
// two rem sizes; a refused op and a colour token stay for the long way.
TEST_F(StyleBridgeTest, ResolvedStylesMatchTheirOps) {
  std::vector<std::pair<std::string, bool>> names;
  style::ForEachStyleName(
      [](void* context, base::Str name, bool takes_argument) {
        static_cast<std::vector<std::pair<std::string, bool>>*>(context)->push_back({Text(name), takes_argument});
        return true;
      },
      &names);
  int resolved = 0;
  // Resolving takes no rem size and only applying does, so a resolved style must keep rem lengths
  // unscaled. With a single size, a value scaled too early could pass unnoticed.
  for (f32 rem : {16.0f, 20.0f}) {
    for (const auto& [n, param] : names) {
      Bridged arg = SampleArgument(n);
      SpecOp op = test::Op(param ? SpecOpStyle : SpecOpNullaryStyle, n.c_str(), param ? &arg : nullptr, param ? 1 : 0);
      ResolvedStyle r = ResolveStyleOp(op);
      // Names that must take the long way are skipped, so `resolved` is counted to show at the end
      // that the shortcut was really used.
      if (r.how == ResolvedSlow) continue;
      resolved++;
      El* direct = Fresh();
      El* later = Fresh();
      ASSERT_TRUE(param ? ApplyParamStyle(direct, op, nullptr, rem) : ApplyNullaryStyle(direct, op.name, rem)) << n;
      ApplyResolvedStyle(later, r, rem);
      EXPECT_EQ(Look(direct), Look(later)) << n << " at rem " << rem;
      EXPECT_EQ(style::gRemSize, 16);
    }
  }
  // Two rem sizes times the argument-free names, the 47 families and three colour names. A name
  // that silently falls back to the long way lowers the count and fails here.
  EXPECT_GE(resolved, 2 * (style::kArgumentFreeNameCount + 47 + 3)) << "every keyword, family and colour literal";

  struct Slow {
    const char* name;
    std::vector<Bridged> args;
  };
  // Not all of these are errors. The theme colour, the empty shadow list and the opacity are valid
  // but still take the long way. The others are refused there, where an error message can be
  // written: a broken colour, a bad length, an unknown name, a missing argument, and auto for a
  // gap.
  const Slow kSlow[] = {
      {"text_color", {S("primary")}},
      {"bg", {S("#12")}},
      {"w", {S("wide")}},
      {"w_huge", {}},
      {"p", {}},
      {"gap", {S("auto")}},
      {"shadow", {Bridged::Shadows(nullptr, 0)}},
      {"opacity", {N(0.5)}},
  };
  for (const Slow& c : kSlow) {
    Bridged* args = const_cast<Bridged*>(c.args.data());
    // An op is argument-free only if it has no arguments and its second character is an
    // underscore. So w_huge is tried as an unknown argument-free name, while p, whose second
    // character is the terminator, is tried as a call with its argument missing.
    SpecOp op = test::Op(c.args.empty() && c.name[1] == '_' ? SpecOpNullaryStyle : SpecOpStyle, c.name,
                         c.args.empty() ? nullptr : args, (int)c.args.size());
    EXPECT_EQ(ResolveStyleOp(op).how, ResolvedSlow) << c.name;
  }
}

// bg of a text that is no colour literal resolves to a reading of that text when applied: it does
// what applying the op does, refused where the op is, and a theme colour's name gives the colour
// the theme holds at the application, not at the resolution.
TEST_F(StyleBridgeTest, ABackgroundOfATextIsReadWhenApplied) {
  for (const char* text : {"surface", "muted", "primary", "no_such_token", "rgb(1, 2, 3)", "transparent"}) {
    Bridged arg = S(text);
    SpecOp op = test::Op(SpecOpStyle, "bg", &arg, 1);
    // Even no_such_token resolves this way, since resolving doesn't look the text up. Whether the
    // text is a colour is decided at each application.
    EXPECT_EQ(ResolveStyleOp(op).how, ResolvedBgArgument) << text;
    El* direct = Fresh();
    El* later = Fresh();
    bool applied = ApplyParamStyle(direct, op, nullptr, 16);
    // Compares the two verdicts instead of expecting success, so the same line covers texts that
    // are refused. For those, the looks below must match as two untouched elements.
    EXPECT_EQ(ApplyBgArgument(later, op), applied) << text;
    EXPECT_EQ(Look(direct), Look(later)) << text;
  }
  Bridged arg = S("primary");
  SpecOp op = test::Op(SpecOpStyle, "bg", &arg, 1);
  ResolvedStyle resolved = ResolveStyleOp(op);
  base_theme::Theme theme;
  // A default theme is set first so that `before` is painted from a known primary colour, whatever
  // the app started with.
  BaseThemeSet(app, theme);
  El* before = Fresh();
  ASSERT_TRUE(ApplyBgArgument(before, op));
  theme.colors.primary = RgbaHex(0x2255AA);
  BaseThemeSet(app, theme);
  // The theme change must not alter how the op resolves, or a resolution kept from before the
  // change could not be used after it.
  EXPECT_EQ(ResolveStyleOp(op).how, resolved.how);
  El* after = Fresh();
  El* direct = Fresh();
  ASSERT_TRUE(ApplyBgArgument(after, op));
  ASSERT_TRUE(ApplyParamStyle(direct, op, nullptr, 16));
  // Guards the test itself: if the new primary equalled the default one, the equality below would
  // hold even for a colour fixed too early.
  EXPECT_NE(Look(after), Look(before));
  EXPECT_EQ(Look(after), Look(direct));
}

// The element-free check decides an op the way applying it does: same verdict, same message, for
// every parameterised name with accepted, refused, missing and wrongly typed arguments.
TEST_F(StyleBridgeTest, ValueChecksDecideAsApplyingDoes) {
  std::vector<std::string> names;
  style::ForEachStyleName(
      [](void* context, base::Str name, bool takes_argument) {
        if (takes_argument) static_cast<std::vector<std::string>*>(context)->push_back(Text(name));
        return true;
      },
      &names);
  names.push_back("flex_col");  // nullary: no parameterised style at all
  names.push_back("bogus");
  std::vector<ShadowSpec> many(33);
  // Every name meets every list, so most pairs make no sense on purpose: 62 names by 19 lists give
  // 1178 pairs. The list with two arguments covers a surplus one. No outcome is written down here,
  // as applying the op serves as the reference.
  const std::vector<std::vector<Bridged>> kArguments = {
      {N(8)},
      {N(-3)},
      {N(NAN)},
      {N(INFINITY)},
      {S("50%")},
      {S("auto")},
      {S("0.5rem")},
      {S("12furlongs")},
      {S("surface")},
      {S("no_such_token")},
      {S("#336699")},
      {S("#12")},
      {S("monospace")},
      {Bridged::Bool(true)},
      {Bridged::Nil()},
      {},
      {N(400), N(1)},
      {Bridged::Shadows(nullptr, 0)},
      {Bridged::Shadows(many.data(), 33)},
  };
  int decided = 0, element = 0;
  std::set<std::string> decided_names;
  for (const std::string& n : names) {
    for (const std::vector<Bridged>& args : kArguments) {
      Bridged* given = const_cast<Bridged*>(args.data());
      SpecOp op = test::Op(SpecOpStyle, n.c_str(), args.empty() ? nullptr : given, (int)args.size());
      // Two separate records, so that the message of one path can't be taken for that of the
      // other.
      StyleError checked, applied;
      ParamStyleCheck check = CheckParamStyle(op, &checked.e);
      bool ok = ApplyParamStyle(Fresh(), op, &applied.e, 16);
      std::string what = n + " with " + std::to_string(args.size()) + " argument(s)";
      if (check == ParamStyleNeedsElement) {
        element++;
        // This answer is no verdict, so the check must not leave a message that a caller could
        // take for a refusal.
        EXPECT_TRUE(ShellErrorIsEmpty(checked.e)) << what;
        continue;
      }
      decided++;
      // Missing and nil arguments are left out, because refusing those says nothing about whether
      // the name's values can be judged without an element.
      if (!args.empty() && args[0].kind != BridgedNil) decided_names.insert(n);
      EXPECT_EQ(check == ParamStyleAccepted, ok) << what;
      // When both accept, both messages are empty, so this line also catches a message written on
      // success.
      EXPECT_EQ(checked.Message(), applied.Message()) << what;
    }
  }
  // Every length family and the three colour names are decided by value; the rest need an element.
  EXPECT_TRUE(decided_names.count("w") && decided_names.count("bg") && decided_names.count("border_color") &&
              decided_names.count("text_color") && decided_names.count("rounded") && decided_names.count("gap"));
  EXPECT_FALSE(decided_names.count("opacity") || decided_names.count("shadow") || decided_names.count("font_family"));
  // Keeps the comparison from going hollow: if the check answered "needs an element" too often,
  // the loop would skip most pairs and still pass.
  EXPECT_GT(decided, element);
  EXPECT_GT(element, 0);
}

}  // namespace
}  // namespace vorn::shell
