// The text-view style's setters, queries (heading, inline code fill, inversion), its adaptation
// to a text colour and its comparison, and the text-view defaults' setters. Slot setters replace
// a whole slot with its mask; nothing merges. No setter lets a number that is not finite into
// the style: a slot drops the mask bits of such fields, the gap keeps its value. The defaults as an application
// global (Global, Install) are kept by the theme layer, which installs them
// (vorn/theme/text_view_defaults.cpp): this layer does not reach the runtime.

#include "vorn/rich_text/text_view_style.h"

#include <cmath>

namespace vorn {

namespace {

TextViewSlot SlotOf(const Style& s, u32 mask) { return TextViewSlot{s, StyleMaskFinite(s, mask)}; }

// c with its alpha times percent / 100, truncated: integer arithmetic keeps the truncation exact.
Rgba WithAlphaPercent(Rgba c, int percent) {
  c.a = u8(c.a * percent / 100);
  return c;
}

bool SlotsEqual(const TextViewSlot& a, const TextViewSlot& b) { return StyleFieldsEqual(a.style, b.style, a.mask); }

bool HeadingsEqual(const TextViewStyle& a, const TextViewStyle& b) {
  if (a.heading == b.heading && a.heading_user == b.heading_user) return true;
  for (unsigned char level = 1; level <= 6; level++) {
    Style sa, sb;
    u32 ma = a.Heading(level, &sa), mb = b.Heading(level, &sb);
    if (ma != mb || !StyleFieldsEqual(sa, sb, ma)) return false;
  }
  return true;
}

}  // namespace

TextViewStyle& TextViewStyle::WithForeground(Rgba c) {
  foreground = c;
  return *this;
}

TextViewStyle& TextViewStyle::WithMutedForeground(Rgba c) {
  muted_foreground = c;
  return *this;
}

TextViewStyle& TextViewStyle::WithLink(Rgba c) {
  link = c;
  return *this;
}

TextViewStyle& TextViewStyle::WithSelection(Rgba c) {
  selection = c;
  return *this;
}

TextViewStyle& TextViewStyle::WithCodeBackground(Rgba c) {
  code_background = c;
  return *this;
}

TextViewStyle& TextViewStyle::WithBorder(Rgba c) {
  border = c;
  return *this;
}

TextViewStyle& TextViewStyle::WithDark(bool on) {
  dark = on;
  return *this;
}

TextViewStyle& TextViewStyle::WithHeading(TextViewHeadingFn fn, void* user) {
  heading = fn;
  heading_user = user;
  return *this;
}

TextViewStyle& TextViewStyle::WithCodeBlock(const Style& s, u32 mask) {
  code_block = SlotOf(s, mask);
  return *this;
}

TextViewStyle& TextViewStyle::WithTable(const Style& s, u32 mask) {
  table = SlotOf(s, mask);
  return *this;
}

TextViewStyle& TextViewStyle::WithTableHead(const Style& s, u32 mask) {
  table_head = SlotOf(s, mask);
  return *this;
}

TextViewStyle& TextViewStyle::WithInlineCode(const Style& s, u32 mask) {
  inline_code = SlotOf(s, mask);
  return *this;
}

TextViewStyle& TextViewStyle::WithTableCell(const Style& s, u32 mask) {
  table_cell = SlotOf(s, mask);
  return *this;
}

// Above 1e20 a size only overflows layout arithmetic; such a size is no size.
u32 InlineCodeStyleMask(const Style& s, u32 mask) {
  if (!(s.fontSize > 0 && s.fontSize <= 1e20f)) mask &= ~u32(StyleField::FontSize);
  return StyleMaskFinite(s, mask);
}

TextViewStyle& TextViewStyle::WithInlineCodeStyle(const Style& s, u32 mask) {
  inline_code_override = TextViewSlot{s, InlineCodeStyleMask(s, mask)};
  return *this;
}

TextViewStyle& TextViewStyle::WithListStyle(const Style& s, u32 mask) {
  list = SlotOf(s, mask);
  return *this;
}

TextViewStyle& TextViewStyle::WithBlockquoteStyle(const Style& s, u32 mask) {
  block_quote = SlotOf(s, mask);
  return *this;
}

TextViewStyle& TextViewStyle::WithParagraphGap(f32 gap) {
  if (std::isfinite(gap)) paragraph_gap = gap;
  return *this;
}

TextViewStyle& TextViewStyle::WithTableRowHover(Rgba c) {
  table_row_hover = c;
  has_table_row_hover = true;
  return *this;
}

u32 TextViewStyle::Heading(unsigned char level, Style* style) const {
  if (!style) return 0;
  *style = Style();
  return heading ? heading(level, style, heading_user) : 0;
}

Rgba TextViewStyle::InlineCodeBackground() const {
  const Background& bg = inline_code.style.bg;
  if ((inline_code.mask & StyleField::Bg) && bg.color.a != 0) return bg.color;
  return code_background;
}

// The threshold sits between a tinted and an inverted text colour: near-black on white differs by
// about 0.99, a mid grey by about 0.4.
bool TextViewStyle::LightnessInverts(f32 a, f32 b) { return std::fabs(a - b) > 0.6f; }

bool TextViewStyle::IsInvertedBy(Rgba c) const {
  return LightnessInverts(OklabLightness(foreground), OklabLightness(c));
}

TextViewStyle TextViewStyle::OnTextColor(Rgba c) const {
  TextViewStyle s = *this;
  s.foreground = c;
  if (!IsInvertedBy(c)) return s;
  s.muted_foreground = WithAlphaPercent(c, 70);
  s.link = c;
  s.selection = WithAlphaPercent(c, 25);
  s.code_background = WithAlphaPercent(c, 12);
  s.border = WithAlphaPercent(c, 20);
  s.inline_code.style.bg = BackgroundSolidOf(s.code_background);
  s.inline_code.mask |= StyleField::Bg;
  s.table_head.style.bg = BackgroundSolidOf(s.code_background);
  s.table_head.style.fg = c;
  s.table_head.mask |= StyleField::Bg | StyleField::Fg;
  s.dark = !dark;
  s.surface = RgbaTransparent();
  s.has_surface = true;
  if (has_table_row_hover) s.table_row_hover = WithAlphaPercent(c, 8);
  return s;
}

bool TextViewStyle::Equals(const TextViewStyle& o) const {
  const Rgba mine[] = {foreground, muted_foreground, link, selection, code_background, border};
  const Rgba theirs[] = {o.foreground, o.muted_foreground, o.link, o.selection, o.code_background, o.border};
  for (int i = 0; i < 6; i++)
    if (!(mine[i] == theirs[i])) return false;
  if (!(paragraph_gap == o.paragraph_gap)) return false;
  const TextViewSlot* a[] = {&code_block,           &table, &table_head, &table_cell, &inline_code,
                             &inline_code_override, &list,  &block_quote};
  const TextViewSlot* b[] = {&o.code_block,           &o.table, &o.table_head, &o.table_cell, &o.inline_code,
                             &o.inline_code_override, &o.list,  &o.block_quote};
  for (int i = 0; i < 8; i++)
    if (a[i]->mask != b[i]->mask) return false;
  if (dark != o.dark || has_surface != o.has_surface || (has_surface && !(surface == o.surface))) return false;
  if (has_table_row_hover != o.has_table_row_hover) return false;
  if (has_table_row_hover && !(table_row_hover == o.table_row_hover)) return false;
  for (int i = 0; i < 8; i++)
    if (!SlotsEqual(*a[i], *b[i])) return false;
  return HeadingsEqual(*this, o);
}

TextViewDefaults TextViewDefaults::New() { return TextViewDefaults(); }

TextViewDefaults& TextViewDefaults::WithStyle(const TextViewStyle& s) {
  style = s;
  style_set = true;
  return *this;
}

TextViewDefaults& TextViewDefaults::WithCodeBlockHighlighter(CodeBlockHighlighterFn fn, void* user) {
  highlighter = fn;
  highlighter_user = user;
  return *this;
}

TextViewDefaults& TextViewDefaults::WithInheritTextColor(bool on) {
  inherit_text_color = on;
  return *this;
}

}  // namespace vorn
