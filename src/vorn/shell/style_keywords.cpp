// The argument-free style keywords: one setter per keyword that writes fixed values into the
// element's style and nothing else (unlike the kit's builder methods, a direction or alignment
// keyword does not switch the element to flex display), the preset shadows and the cursor kinds.

#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/shell/style_bridge.h"

namespace vorn::shell::style {

namespace {

// Bits of ElStyle::layoutBits.
constexpr u8 kWrapReverse = 1 << 0;
constexpr u8 kInvisible = 1 << 1;
// Wrap and Ellipsis set this bit whichever way they leave StyleWrap, and no keyword here clears
// it. It tells an element that was given a wrapping choice from one whose StyleWrap bit is just at
// its initial value.
constexpr u8 kWrapGiven = 1 << 2;
constexpr u8 kBasisFraction = 1 << 3;
// The span keywords set a start and an end bit together, and the auto keywords clear one each.
// After col_span_full (16 | 32 = 48), col_start_auto leaves 32, so the end half stays in force.
constexpr u8 kColumnStart = 1 << 4;
constexpr u8 kColumnEnd = 1 << 5;
constexpr u8 kRowStart = 1 << 6;
constexpr u8 kRowEnd = 1 << 7;
// Bits of ElStyle::textBits2: decoration style given, wavy, ellipsis position (bits 3-4).
constexpr u8 kDecorationGiven = 1 << 1;
constexpr u8 kWavy = 1 << 2;
// Two bits wide, so a position must lie in 0 to 3; Ellipsis shifts it in without masking. The
// middle position 2 is stored as 2 << 3 = 16.
constexpr u8 kEllipsisMask = 3 << 3;

// Dereferences without a null check, so the helpers and the keywords built on them need a real
// element.
ElStyle& S(El* el) { return el->style; }

// The table passes 0 for block, 1 for flex, 2 for grid and 3 for hidden. Being invisible is a
// separate layout bit, so it survives a change of display.
void Display(El* el, u8 d) { S(el).display = d; }
// 0 is row, 1 column, 2 row reversed and 3 column reversed. Reversed wrapping is not part of this
// value; it lives in kWrapReverse.
void Direction(El* el, u8 d) { S(el).direction = d; }
void AlignItems(El* el, u8 a) { S(el).alignItems = a; }
void AlignSelf(El* el, u8 a) {
  S(el).alignSelf = a;
  // Start is encoded as 0, so the value alone could not tell self_start from an element that never
  // chose an alignment. The flag records the choice.
  S(el).flags |= StyleAlignSelfGiven;
}
void Justify(El* el, u8 j) { S(el).justify = j; }
void AlignContent(El* el, u8 a) { S(el).alignContent = a; }
// Clears before it sets, so a bit named in both masks ends up set, and bits in neither mask keep
// their value. The cast is there because the operators promote u8 to int.
void LayoutBits(El* el, u8 set, u8 clear) { S(el).layoutBits = u8((S(el).layoutBits & ~clear) | set); }
// Writes all the flex item values at once, so flex_1, flex_auto, flex_initial and flex_none each
// fully replace the one before. The flex_grow and flex_shrink keywords change a single factor and
// leave the basis alone.
void Flex(El* el, f32 grow, f32 shrink, bool fraction) {
  ElStyle& s = S(el);
  s.grow = grow;
  s.shrink = shrink;
  // With a fraction, the basis is zero and kBasisFraction is set with basisFrac 0, as in flex_1.
  // Without one, -1 marks the basis as not given as a length, and the bit must go too, or an
  // earlier flex_1 would still show through.
  s.basis = fraction ? 0 : -1;
  s.basisFrac = 0;
  LayoutBits(el, fraction ? kBasisFraction : 0, fraction ? 0 : kBasisFraction);
}
void Wrap(El* el, bool wrap) {
  if (wrap) S(el).flags |= StyleWrap;
  else S(el).flags &= ~StyleWrap;
  // Set for both outcomes, so that an explicit whitespace_nowrap differs from an element that was
  // never told.
  LayoutBits(el, kWrapGiven, 0);
}
// Ellipsis at the end 0, start 1, middle 2.
void Ellipsis(El* el, u8 position) {
  ElStyle& s = S(el);
  // Truncation and wrapping exclude each other here: turning on the ellipsis drops StyleWrap. A
  // later whitespace_normal sets StyleWrap again but leaves StyleTruncate on.
  s.flags = (s.flags | StyleTruncate) & ~StyleWrap;
  // The old position is masked out first; otherwise start (8) followed by middle (16) would
  // combine to 24, which is neither.
  s.textBits2 = u8((s.textBits2 & ~kEllipsisMask) | (position << 3));
  LayoutBits(el, kWrapGiven, 0);
}
// Stores the numeric weight and mirrors it in the flags. Only 500, 600 and 700 have a flag of
// their own; for the others, such as 300 or 900, the number is the sole record.
void Weight(El* el, u16 weight) {
  ElStyle& s = S(el);
  s.weight = weight;
  // All weight flags go first, so font_bold followed by font_medium leaves StyleMedium alone and
  // not both.
  s.flags &= ~kStyleWeightFlags;
  if (weight == 500) s.flags |= StyleMedium;
  if (weight == 600) s.flags |= StyleSemibold;
  if (weight == 700) s.flags |= StyleBold;
}
// Chooses a solid or wavy line. If no decoration was given yet, it also starts an underline with
// thickness 0; otherwise the thickness stays, so text_decoration_2 then text_decoration_wavy gives
// a wavy line of thickness 2.
void DecorationStyle(El* el, bool wavy) {
  ElStyle& s = S(el);
  if (!(s.textBits2 & kDecorationGiven)) {
    s.flags |= StyleUnderline;
    s.decorationThickness = 0;
    s.textBits2 |= kDecorationGiven;
  }
  s.textBits2 = u8(wavy ? (s.textBits2 | kWavy) : (s.textBits2 & ~kWavy));
}
// The counterpart of DecorationStyle: it changes the thickness and keeps an existing waviness.
// Together they let the thickness and style keywords come in either order with the same result.
void DecorationThickness(El* el, u8 thickness) {
  ElStyle& s = S(el);
  if (!(s.textBits2 & kDecorationGiven)) {
    s.flags |= StyleUnderline;
    // A decoration that starts here is solid, so a leftover wavy bit is cleared along with marking
    // it as given.
    s.textBits2 = u8((s.textBits2 | kDecorationGiven) & ~kWavy);
  }
  s.decorationThickness = thickness;
}

// Each row holds four lengths, handed to BoxShadow in this order, and then the opacity of black
// from 0 to 1. A preset may have at most two rows, because SetShadows drops the rest.
constexpr f32 kShadow2xs[][5] = {{0, 1, 0, 0, 0.05f}};
constexpr f32 kShadowXs[][5] = {{0, 1, 2, 0, 0.05f}};
constexpr f32 kShadowSm[][5] = {{0, 1, 3, 0, 0.1f}, {0, 1, 2, -1, 0.1f}};
constexpr f32 kShadowMd[][5] = {{0, 4, 6, -1, 0.1f}, {0, 2, 4, -2, 0.1f}};
constexpr f32 kShadowLg[][5] = {{0, 10, 15, -3, 0.1f}, {0, 4, 6, -4, 0.1f}};
constexpr f32 kShadowXl[][5] = {{0, 20, 25, -5, 0.1f}, {0, 8, 10, -6, 0.1f}};
constexpr f32 kShadow2xl[][5] = {{0, 25, 50, -12, 0.25f}};

// A lambda without captures converts to a plain function pointer, which lets the table hold
// constant entries. The body may contain several statements, but a comma outside parentheses would
// split the macro's argument.
#define SETTER(body) [](El* el) { body; }
// The row count comes from sizeof, so the argument must be one of the arrays themselves; a pointer
// would give a wrong count.
#define PRESET(rows) [](El* el) { SetShadows(el, rows, (int)(sizeof(rows) / sizeof(rows[0]))); }
// Writes the element itself and not its style, so a cursor keyword leaves every style field
// untouched.
#define CURSOR(kind) [](El* el) { el->cursor = kind; }

}  // namespace

// Turns rows of numbers into black shadows and hands them to the element, replacing its list.
// Unlike the other setters here it accepts a null element and then does nothing.
void SetShadows(El* el, const f32 (*rows)[5], int count) {
  if (!el) return;
  // An element without an arena gets its shadows cleared, just as for an empty list.
  if (!el->arena || count <= 0) {
    el->Shadows(nullptr, 0);
    return;
  }
  BoxShadow list[2];
  // The local list has room for two; further rows are ignored.
  if (count > 2) count = 2;
  for (int i = 0; i < count; i++) {
    // The opacity is clamped to 0 to 1 before scaling, so the conversion to u8 below cannot
    // overflow. Adding 0.5 rounds to the nearest step: 0.05 gives 12.75 + 0.5 = 13.25, stored as
    // 13, and 0.25 gives 64.
    f32 alpha = rows[i][4] < 0 ? 0 : rows[i][4] > 1 ? 1 : rows[i][4];
    list[i] = BoxShadow{rows[i][0], rows[i][1], rows[i][2], rows[i][3], Rgba{0, 0, 0, (u8)(alpha * 255 + 0.5f)}, 0};
  }
  el->Shadows(list, count);
}

// Each row is the keyword, its setter and the StyleField it reports; only the font size keywords
// report one, the others hold 0. Keywords apply in call order, and a later one overwrites just the
// fields it touches: h_flex followed by flex_col keeps the flex display and centred items but
// changes the direction. Some keywords share a value on purpose of the table, such as cursor_move
// and cursor_grabbing with 6. More rows than kKeywordCount do not compile, while fewer leave empty
// entries at the end.
const Keyword kKeywords[kKeywordCount] = {
    {"block", SETTER(Display(el, 0)), 0},
    {"flex", SETTER(Display(el, 1)), 0},
    {"grid", SETTER(Display(el, 2)), 0},
    {"hidden", SETTER(Display(el, 3)), 0},
    {"h_flex", SETTER(Display(el, 1); Direction(el, 0); AlignItems(el, 1)), 0},
    {"v_flex", SETTER(Display(el, 1); Direction(el, 1)), 0},
    {"visible", SETTER(LayoutBits(el, 0, kInvisible)), 0},
    {"invisible", SETTER(LayoutBits(el, kInvisible, 0)), 0},
    {"relative", SETTER(S(el).flags &= ~(StyleAbsolute | StyleFixed)), 0},
    {"absolute", SETTER(S(el).flags = (S(el).flags & ~(StyleAbsolute | StyleFixed)) | StyleAbsolute), 0},
    {"overflow_hidden", SETTER(S(el).overflowX = S(el).overflowY = 1), 0},
    {"overflow_x_hidden", SETTER(S(el).overflowX = 1), 0},
    {"overflow_y_hidden", SETTER(S(el).overflowY = 1), 0},
    {"flex_row", SETTER(Direction(el, 0)), 0},
    {"flex_col", SETTER(Direction(el, 1)), 0},
    {"flex_row_reverse", SETTER(Direction(el, 2)), 0},
    {"flex_col_reverse", SETTER(Direction(el, 3)), 0},
    {"flex_wrap", SETTER(S(el).flags |= StyleFlexWrap; LayoutBits(el, 0, kWrapReverse)), 0},
    {"flex_wrap_reverse", SETTER(S(el).flags |= StyleFlexWrap; LayoutBits(el, kWrapReverse, 0)), 0},
    {"flex_nowrap", SETTER(S(el).flags &= ~StyleFlexWrap; LayoutBits(el, 0, kWrapReverse)), 0},
    {"flex_1", SETTER(Flex(el, 1, 1, true)), 0},
    {"flex_auto", SETTER(Flex(el, 1, 1, false)), 0},
    {"flex_initial", SETTER(Flex(el, 0, 1, false)), 0},
    {"flex_none", SETTER(Flex(el, 0, 0, false)), 0},
    {"flex_grow_0", SETTER(S(el).grow = 0), 0},
    {"flex_grow_1", SETTER(S(el).grow = 1), 0},
    {"flex_shrink_0", SETTER(S(el).shrink = 0), 0},
    {"flex_shrink_1", SETTER(S(el).shrink = 1), 0},
    // Align items and self: 0 start, 1 center, 2 end, 3 stretch, 4 baseline.
    {"items_start", SETTER(AlignItems(el, 0)), 0},
    {"items_end", SETTER(AlignItems(el, 2)), 0},
    {"items_center", SETTER(AlignItems(el, 1)), 0},
    {"items_baseline", SETTER(AlignItems(el, 4)), 0},
    {"items_stretch", SETTER(AlignItems(el, 3)), 0},
    {"self_start", SETTER(AlignSelf(el, 0)), 0},
    {"self_end", SETTER(AlignSelf(el, 2)), 0},
    {"self_flex_start", SETTER(AlignSelf(el, 0)), 0},
    {"self_flex_end", SETTER(AlignSelf(el, 2)), 0},
    {"self_center", SETTER(AlignSelf(el, 1)), 0},
    {"self_baseline", SETTER(AlignSelf(el, 4)), 0},
    {"self_stretch", SETTER(AlignSelf(el, 3)), 0},
    // Justify: 0 start, 1 center, 2 end, 3 space between, 4 space around, 5 space evenly.
    {"justify_start", SETTER(Justify(el, 0)), 0},
    {"justify_end", SETTER(Justify(el, 2)), 0},
    {"justify_center", SETTER(Justify(el, 1)), 0},
    {"justify_between", SETTER(Justify(el, 3)), 0},
    {"justify_around", SETTER(Justify(el, 4)), 0},
    {"justify_evenly", SETTER(Justify(el, 5)), 0},
    // Align content: 0 unset, 4 start, 5 end, 6 center, 7 stretch, 8 between, 9 evenly, 10 around.
    {"content_normal", SETTER(AlignContent(el, 0)), 0},
    {"content_center", SETTER(AlignContent(el, 6)), 0},
    {"content_start", SETTER(AlignContent(el, 4)), 0},
    {"content_end", SETTER(AlignContent(el, 5)), 0},
    {"content_between", SETTER(AlignContent(el, 8)), 0},
    {"content_around", SETTER(AlignContent(el, 10)), 0},
    {"content_evenly", SETTER(AlignContent(el, 9)), 0},
    {"content_stretch", SETTER(AlignContent(el, 7)), 0},
    {"col_start_auto", SETTER(LayoutBits(el, 0, kColumnStart)), 0},
    {"col_end_auto", SETTER(LayoutBits(el, 0, kColumnEnd)), 0},
    {"col_span_full", SETTER(LayoutBits(el, kColumnStart | kColumnEnd, 0)), 0},
    {"row_start_auto", SETTER(LayoutBits(el, 0, kRowStart)), 0},
    {"row_end_auto", SETTER(LayoutBits(el, 0, kRowEnd)), 0},
    {"row_span_full", SETTER(LayoutBits(el, kRowStart | kRowEnd, 0)), 0},
    {"aspect_square", SETTER(S(el).aspect = 1), 0},
    {"border_dashed", SETTER(S(el).flags |= StyleDashed), 0},
    {"shadow_none", SETTER(el->Shadows(nullptr, 0)), 0},
    {"shadow_2xs", PRESET(kShadow2xs), 0},
    {"shadow_xs", PRESET(kShadowXs), 0},
    {"shadow_sm", PRESET(kShadowSm), 0},
    {"shadow_md", PRESET(kShadowMd), 0},
    {"shadow_lg", PRESET(kShadowLg), 0},
    {"shadow_xl", PRESET(kShadowXl), 0},
    {"shadow_2xl", PRESET(kShadow2xl), 0},
    {"cursor_default", CURSOR(0), 0},
    {"cursor_text", CURSOR(1), 0},
    {"cursor_pointer", CURSOR(2), 0},
    {"cursor_col_resize", CURSOR(3), 0},
    {"cursor_row_resize", CURSOR(4), 0},
    {"cursor_crosshair", CURSOR(5), 0},
    {"cursor_move", CURSOR(6), 0},
    {"cursor_grabbing", CURSOR(6), 0},
    {"cursor_grab", CURSOR(7), 0},
    {"cursor_w_resize", CURSOR(8), 0},
    {"cursor_e_resize", CURSOR(9), 0},
    {"cursor_ew_resize", CURSOR(10), 0},
    {"cursor_n_resize", CURSOR(11), 0},
    {"cursor_s_resize", CURSOR(12), 0},
    {"cursor_ns_resize", CURSOR(13), 0},
    {"cursor_nwse_resize", CURSOR(14), 0},
    {"cursor_nesw_resize", CURSOR(15), 0},
    {"cursor_vertical_text", CURSOR(16), 0},
    {"cursor_not_allowed", CURSOR(17), 0},
    {"cursor_no_drop", CURSOR(17), 0},
    {"cursor_alias", CURSOR(18), 0},
    {"cursor_copy", CURSOR(19), 0},
    {"cursor_context_menu", CURSOR(20), 0},
    {"text_xs", SETTER(S(el).fontSize = 12), StyleField::FontSize},
    {"text_sm", SETTER(S(el).fontSize = 14), StyleField::FontSize},
    {"text_base", SETTER(S(el).fontSize = 16), StyleField::FontSize},
    {"text_lg", SETTER(S(el).fontSize = 18), StyleField::FontSize},
    {"text_xl", SETTER(S(el).fontSize = 20), StyleField::FontSize},
    {"text_2xl", SETTER(S(el).fontSize = 24), StyleField::FontSize},
    {"text_3xl", SETTER(S(el).fontSize = 30), StyleField::FontSize},
    {"text_left", SETTER(el->TextAlignment(0)), 0},
    {"text_center", SETTER(el->TextAlignment(1)), 0},
    {"text_right", SETTER(el->TextAlignment(2)), 0},
    {"whitespace_normal", SETTER(Wrap(el, true)), 0},
    {"whitespace_nowrap", SETTER(Wrap(el, false)), 0},
    {"text_ellipsis", SETTER(Ellipsis(el, 0)), 0},
    {"text_ellipsis_start", SETTER(Ellipsis(el, 1)), 0},
    {"text_ellipsis_middle", SETTER(Ellipsis(el, 2)), 0},
    {"truncate", SETTER(S(el).overflowX = S(el).overflowY = 1; Ellipsis(el, 0)), 0},
    {"italic", SETTER(S(el).flags |= StyleItalic), 0},
    {"not_italic", SETTER(S(el).flags &= ~StyleItalic), 0},
    {"underline",
     SETTER(S(el).flags |= StyleUnderline; S(el).decorationThickness = 1;
            S(el).textBits2 = u8((S(el).textBits2 | kDecorationGiven) & ~kWavy)),
     0},
    {"line_through", SETTER(S(el).flags |= StyleStrikethrough), 0},
    {"text_decoration_none",
     SETTER(S(el).flags &= ~StyleUnderline; S(el).decorationThickness = 1;
            S(el).textBits2 = u8(S(el).textBits2 & ~(kDecorationGiven | kWavy))),
     0},
    {"text_decoration_solid", SETTER(DecorationStyle(el, false)), 0},
    {"text_decoration_wavy", SETTER(DecorationStyle(el, true)), 0},
    {"text_decoration_0", SETTER(DecorationThickness(el, 0)), 0},
    {"text_decoration_1", SETTER(DecorationThickness(el, 1)), 0},
    {"text_decoration_2", SETTER(DecorationThickness(el, 2)), 0},
    {"text_decoration_4", SETTER(DecorationThickness(el, 4)), 0},
    {"text_decoration_8", SETTER(DecorationThickness(el, 8)), 0},
    {"font_thin", SETTER(Weight(el, 100)), 0},
    {"font_extralight", SETTER(Weight(el, 200)), 0},
    {"font_light", SETTER(Weight(el, 300)), 0},
    {"font_normal", SETTER(Weight(el, 400)), 0},
    {"font_medium", SETTER(Weight(el, 500)), 0},
    {"font_semibold", SETTER(Weight(el, 600)), 0},
    {"font_bold", SETTER(Weight(el, 700)), 0},
    {"font_extrabold", SETTER(Weight(el, 800)), 0},
    {"font_black", SETTER(Weight(el, 900)), 0},
    // Accepted so that scripts written against debugging builds keep running.
    {"debug", SETTER((void)el), 0},
    {"debug_below", SETTER((void)el), 0},
    {"debug_red", SETTER((void)el), 0},
    {"debug_blue", SETTER((void)el), 0},
    {"debug_yellow", SETTER((void)el), 0},
    {"debug_green", SETTER((void)el), 0},
    {"debug_pink", SETTER((void)el), 0},
};

#undef SETTER
#undef PRESET
#undef CURSOR

}  // namespace vorn::shell::style
