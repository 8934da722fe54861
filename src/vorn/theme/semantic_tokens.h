#pragma once
// The semantic tokens: a small token model derived from a theme (18 colours, radius and
// spacing scales, two font families with six text styles, three shadow levels), which the base
// theme is built from. A semantic token file in JSON overrides them, and the result can be
// written back into a theme and installed for one mode.
//
//   ThemeSemanticTokens(theme) ── tokens ── ThemeSemanticConfigApply(file root) ── tokens
//       ── ThemeApplySemanticTokens(theme) ── ThemeInstall

#include "vorn/base/json.h"
#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme.h"

namespace vorn {

// Copying deep-copies the shadow lists (base::Vec), destroying frees them.
struct SemanticThemeTokens {
  ColorTokens colors;
  RadiusTokens radius;
  SpacingTokens spacing;
  TypographyTokens typography;
  ShadowTokens shadows;  // sm, md, lg
};

struct SemanticTextStyleConfig {
  f32 size = 0, line_height = 0;
  u16 weight = 0;
  bool has_size = false, has_line_height = false, has_weight = false;
};

// A parsed token file before application; strings and JSON pointers refer into the document.
struct SemanticThemeConfig {
  base::Str colors[17];
  bool has_color[17] = {};
  f32 radius[6] = {};  // none, sm, md, lg, xl, full
  bool has_radius[6] = {};
  f32 spacing[7] = {};  // xxs .. xxl
  bool has_spacing[7] = {};
  base::Str sans, mono;
  bool has_sans = false, has_mono = false;
  SemanticTextStyleConfig text[6];   // xs, sm, md, lg, xl, mono_md
  const JsonValue* shadows[3] = {};  // sm, md, lg

  // Applies every given value; false only for null tokens.
  bool ApplyTo(SemanticThemeTokens* tokens) const;
};

struct SemanticThemeConfigFile {
  SemanticThemeConfig config;
};

SemanticThemeTokens ThemeSemanticTokens(const Theme& theme, float baseSize);
void ThemeApplySemanticTokens(Theme* theme, const SemanticThemeTokens& tokens);
bool ThemeSemanticConfigApply(const JsonValue* root, SemanticThemeTokens* tokens);
bool SemanticThemeConfigFileParse(const JsonValue* root, SemanticThemeConfigFile* out);
bool SemanticThemeConfigParse(const JsonValue* tokens, SemanticThemeConfig* out);
bool ThemeApplySemanticConfigStr(App* app, ThemeMode mode, base::Str text, SemanticThemeTokens* out);

// --- Readers of one member ---
bool ApplyColorField(const JsonValue* object, const char* key, Rgba* color);
void ApplyTextStyle(const JsonValue* object, const char* key, TextStyleToken* style);
void ParseTextStyleConfig(const JsonValue* object, const char* key, SemanticTextStyleConfig* style);
void ApplyShadowLevel(const JsonValue* object, const char* key, base::Vec<BoxShadow>* level, bool* touched);

}  // namespace vorn
