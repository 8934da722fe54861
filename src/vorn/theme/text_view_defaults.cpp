// The text-view style from colour tokens and the base theme, and the text-view defaults derived
// from the active theme. Heading sizes stay those of the
// text-view style unless a scale configuration is given; code blocks are coloured per token
// with the active mode's token colours, read at every call so a mode switch recolours code on
// the next render even before the defaults are rebuilt.

#include "vorn/theme/text_view_defaults.h"

#include "vorn/component/theme_services.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

TextViewStyle TextViewStyle::FromColors(const ColorTokens& c, bool dark) {
  TextViewStyle s;
  s.WithForeground(c.foreground)
      .WithMutedForeground(c.muted_foreground)
      .WithLink(c.primary)
      .WithSelection(c.selection)
      .WithCodeBackground(c.accent)
      .WithBorder(c.border)
      .WithDark(dark);
  return s;
}

TextViewStyle TextViewStyle::FromTheme(const base_theme::Theme& t) { return FromColors(t.colors, t.is_dark); }

TextViewStyle TextViewStyle::Default() { return FromColors(ColorTokens::Light(), false); }

TextViewDefaults TextViewDefaults::Global(const App* app) {
  const TextViewDefaults* d = AppGlobalGet<TextViewDefaults>(app);
  return d ? *d : TextViewDefaults();
}

const TextViewDefaults* TextViewDefaults::Install(App* app) const {
  TextViewDefaults* g = AppGlobalEnsure<TextViewDefaults>(app);
  if (g) *g = *this;
  return g;
}

}  // namespace vorn

namespace vorn::component {

namespace {

constexpr TextViewHeadingScale kDefault;

Style RoundedBy(f32 radius) {
  Style s;
  s.radius = radius;
  return s;
}

f32 HeadingFactor(unsigned char level) {
  switch (level) {
    case 1:
      return 2;
    case 2:
      return 1.5f;
    case 3:
      return 1.25f;
    case 4:
      return 1.125f;
    default:
      return 1;
  }
}

// The active theme without creating a theme state: the built-in light theme without one.
const Theme& ActiveTheme(const App* app) {
  const AppThemeState* s = AppGlobalGet<AppThemeState>(app);
  if (!s) return *ThemeDefaultLight();
  return s->mode == ThemeModeDark ? s->dark : s->light;
}

}  // namespace

const TextViewDefaults* TextViewInstallDefaults(App* app) {
  if (!app) return nullptr;
  TextViewDefaults d = TextViewDefaults::New();
  d.WithStyle(UiTextViewStyle(ActiveTheme(app)))
      .WithCodeBlockHighlighter(&UiCodeBlockHighlighter, app)
      .WithInheritTextColor(true);
  return d.Install(app);
}

TextViewStyle UiTextViewStyle(const Theme& t) {
  Style head;
  head.bg = ThemeTokenByKey(t, "table.head.background");  // a gradient stays a gradient
  head.fg = t.table_head_foreground;
  Style inlineCode;
  inlineCode.bg = BackgroundSolidOf(t.accent_background);
  TextViewStyle s;
  s.WithForeground(t.foreground)
      .WithMutedForeground(t.muted_foreground)
      .WithLink(t.link)
      .WithSelection(t.selection_background)
      .WithCodeBackground(t.muted_background)
      .WithBorder(t.border)
      .WithDark(t.mode == ThemeModeDark)
      .WithCodeBlock(RoundedBy(t.radius), StyleField::Radius)
      .WithTable(RoundedBy(t.radius), StyleField::Radius)
      .WithTableHead(head, StyleField::Bg | StyleField::Fg)
      .WithInlineCode(inlineCode, StyleField::Bg)
      .WithTableRowHover(t.table_hover_background)
      .WithHeading(&TextViewHeadingCompatRefine, nullptr);
  return s;
}

u32 TextViewHeadingCompatRefine(unsigned char level, Style* style, void* ctx) {
  const TextViewHeadingScale& c = ctx ? *static_cast<const TextViewHeadingScale*>(ctx) : kDefault;
  if (!c.scale && c.base == 14) return 0;  // the style's own heading sizes stay
  if (!style) return 0;
  style->fontSize = c.scale ? c.scale(level, c.ctx, c.base, 14) : c.base * HeadingFactor(level);
  return StyleField::FontSize;
}

void UiCodeBlockHighlighter(void* app, const CodeBlock* block, base::Arena* arena, base::ArenaVec<CodeHighlight>* out) {
  if (!app || !block || !arena || !out) return;
  signed char row = SyntaxLangFor(block->language);
  if (row < 0) return;
  const Theme& theme = ActiveTheme(static_cast<App*>(app));
  ThemeMode mode = theme.mode == ThemeModeDark ? ThemeModeDark : ThemeModeLight;
  SyntaxLexer lexer;
  SyntaxLexStart(&lexer, row, block->code);
  while (SyntaxLexNext(&lexer)) {
    Rgba color = SyntaxTokColor(lexer.kind, mode, theme.foreground);
    if (color.a == 0) continue;
    out->Append(arena, CodeHighlight{lexer.pos - lexer.tok.len, lexer.pos, color});
  }
}

}  // namespace vorn::component
