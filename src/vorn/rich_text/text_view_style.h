#pragma once
// The look of rich text views (TextViewStyle) and the application-wide text-view defaults
// (TextViewDefaults) that the theme propagation installs on every theme change: a style, the
// code-block highlighter hook and whether views adapt to an inherited text colour. Text views
// read a fresh copy of the defaults every frame.
//
//   ThemeSyncBase ── TextViewInstallDefaults ── TextViewDefaults::Install ── app global
//   text view ── TextViewDefaults::Global ── style, highlighter

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/elements/style.h"

namespace vorn {

struct App;
struct ColorTokens;
namespace base_theme {
struct Theme;
}

// A fenced code block handed to the highlighter.
struct CodeBlock {
  base::Str language;
  base::Str code;
};

// A coloured byte range of a code block's code.
struct CodeHighlight {
  int start = 0;
  int end = 0;
  Rgba color;
};

// Fills a heading's style for its level (1 to 6); returns the field mask of what it set.
using TextViewHeadingFn = u32 (*)(unsigned char level, Style* style, void* user);
using CodeBlockHighlighterFn = void (*)(void* user, const CodeBlock* block, base::Arena* arena,
                                        base::ArenaVec<CodeHighlight>* out);

// One style slot: a style and the mask (StyleField bits) of the fields that apply.
struct TextViewSlot {
  Style style;
  u32 mask = 0;
};

struct TextViewStyle {
  Rgba foreground = RgbaBlack();
  Rgba muted_foreground = RgbaBlack();
  Rgba link = RgbaBlack();
  Rgba selection = RgbaBlack();
  Rgba code_background = RgbaBlack();
  Rgba border = RgbaBlack();
  f32 paragraph_gap = 12;
  TextViewHeadingFn heading = nullptr;
  void* heading_user = nullptr;
  TextViewSlot code_block, table, table_head, table_cell, inline_code, inline_code_override, list, block_quote;
  Rgba surface = RgbaBlack();
  bool has_surface = false;
  Rgba table_row_hover = RgbaBlack();
  bool has_table_row_hover = false;
  bool dark = false;

  // The derivations from colour tokens and themes live with the tokens (the theme layer).
  static TextViewStyle FromColors(const ColorTokens& colors, bool dark);
  static TextViewStyle FromTheme(const base_theme::Theme& theme);
  // The light tokens' style.
  static TextViewStyle Default();

  TextViewStyle& WithForeground(Rgba c);
  TextViewStyle& WithMutedForeground(Rgba c);
  TextViewStyle& WithLink(Rgba c);
  TextViewStyle& WithSelection(Rgba c);
  TextViewStyle& WithCodeBackground(Rgba c);
  TextViewStyle& WithBorder(Rgba c);
  TextViewStyle& WithDark(bool dark);
  TextViewStyle& WithHeading(TextViewHeadingFn fn, void* user);
  TextViewStyle& WithCodeBlock(const Style& style, u32 mask);
  TextViewStyle& WithTable(const Style& style, u32 mask);
  TextViewStyle& WithTableHead(const Style& style, u32 mask);
  TextViewStyle& WithTableCell(const Style& style, u32 mask);
  TextViewStyle& WithInlineCode(const Style& style, u32 mask);
  // The font-size bit stays only for a positive finite size of at most 1e20.
  TextViewStyle& WithInlineCodeStyle(const Style& style, u32 mask);
  TextViewStyle& WithListStyle(const Style& style, u32 mask);
  TextViewStyle& WithBlockquoteStyle(const Style& style, u32 mask);
  // A gap that is not a finite number is refused (the gap stays).
  TextViewStyle& WithParagraphGap(f32 gap);
  TextViewStyle& WithTableRowHover(Rgba c);

  // Resets the style, then the heading hook's result for a level (0 without a hook).
  u32 Heading(unsigned char level, Style* style) const;
  // The inline code slot's background when it has one that is not fully transparent, else
  // code_background.
  Rgba InlineCodeBackground() const;
  // Whether text in colour c differs in Oklab lightness from the foreground by more than 0.6.
  bool IsInvertedBy(Rgba c) const;
  // The rule IsInvertedBy applies to two Oklab lightness values.
  static bool LightnessInverts(f32 a, f32 b);
  // The style for text drawn in c: only the foreground changes unless c inverts the style, which
  // then re-derives its colours from c.
  TextViewStyle OnTextColor(Rgba c) const;
  // Colours, gap, masks and flags first, then each slot under its mask, then the heading styles
  // of levels 1 to 6 unless both hooks are the same.
  bool Equals(const TextViewStyle& other) const;
};

// The mask of an inline-code override: the fields with finite lengths, and the font size only when
// it is positive and at most 1e20.
u32 InlineCodeStyleMask(const Style& s, u32 mask);

struct TextViewDefaults {
  TextViewStyle style;
  bool style_set = false;
  CodeBlockHighlighterFn highlighter = nullptr;
  void* highlighter_user = nullptr;
  bool inherit_text_color = false;

  static TextViewDefaults New();
  // The installed defaults, or the default record without them (or without an application).
  static TextViewDefaults Global(const App* app);
  TextViewDefaults& WithStyle(const TextViewStyle& s);
  TextViewDefaults& WithCodeBlockHighlighter(CodeBlockHighlighterFn fn, void* user);
  TextViewDefaults& WithInheritTextColor(bool on);
  // Copies the record into the application's global (made on first use); null for a null
  // application.
  const TextViewDefaults* Install(App* app) const;
};

}  // namespace vorn
