// The text-view style's setters and heading query, and the text-view defaults' setters. Slot
// setters replace a whole slot with its mask; nothing merges. The defaults as an application
// global (Global, Install) are kept by the theme layer, which installs them
// (vorn/theme/text_view_defaults.cpp): this layer does not reach the runtime.

#include "vorn/rich_text/text_view_style.h"

namespace vorn {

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
  code_block = TextViewSlot{s, mask};
  return *this;
}

TextViewStyle& TextViewStyle::WithTable(const Style& s, u32 mask) {
  table = TextViewSlot{s, mask};
  return *this;
}

TextViewStyle& TextViewStyle::WithTableHead(const Style& s, u32 mask) {
  table_head = TextViewSlot{s, mask};
  return *this;
}

TextViewStyle& TextViewStyle::WithInlineCode(const Style& s, u32 mask) {
  inline_code = TextViewSlot{s, mask};
  return *this;
}

TextViewStyle& TextViewStyle::WithTableRowHover(Rgba c) {
  table_row_hover = c;
  has_table_row_hover = true;
  return *this;
}

u32 TextViewStyle::Heading(unsigned char level, Style* style) const {
  return heading && style ? heading(level, style, heading_user) : 0;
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
