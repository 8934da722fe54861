// The colours of code: the light and dark colour of each coloured token kind, its highlight
// capture name, and the map from capture names (as style resolvers and grammars name them) to
// token kinds. All colours are fully opaque.

#include "vorn/base/str.h"
#include "vorn/component/syntax.h"
#include "vorn/theme/theme.h"

namespace vorn::component {

namespace {

struct SyntaxKindColors {
  SyntaxTok kind;
  u32 light, dark;  // 0xRRGGBB
  const char* capture;
};

// Kinds 1 to 12 in order; tuned for contrast on the built-in light and dark backgrounds.
constexpr SyntaxKindColors kSyntaxKindColors[kSyntaxTokenKinds] = {
    {SyntaxTokKeyword, 0x0433ff, 0xc28b12, "keyword"},   {SyntaxTokType, 0x6f42c1, 0xc75828, "type"},
    {SyntaxTokFunction, 0x0000a2, 0xfdd888, "function"}, {SyntaxTokProperty, 0x333333, 0xcaccca, "property"},
    {SyntaxTokString, 0x036a07, 0x62ba46, "string"},     {SyntaxTokNumber, 0x0433ff, 0xe1d797, "number"},
    {SyntaxTokBoolean, 0xc5060b, 0xe1d797, "boolean"},   {SyntaxTokComment, 0x007fff, 0x9e9e9e, "comment"},
    {SyntaxTokTag, 0x0433ff, 0xb5af9a, "tag"},           {SyntaxTokAttribute, 0x957931, 0xe7cb8f, "attribute"},
    {SyntaxTokTitle, 0x0433ff, 0xcc9e00, "title"},       {SyntaxTokTextLiteral, 0x6f42c1, 0xa3e09f, "text.literal"},
};

struct HighlightNameKind {
  const char* name;
  SyntaxTok kind;
};

// Capture names to kinds, matched ASCII case-insensitively.
constexpr HighlightNameKind kHighlightNameMap[] = {
    {"keyword", SyntaxTokKeyword},
    {"type", SyntaxTokType},
    {"class", SyntaxTokType},
    {"struct", SyntaxTokType},
    {"enum", SyntaxTokType},
    {"interface", SyntaxTokType},
    {"function", SyntaxTokFunction},
    {"method", SyntaxTokFunction},
    {"macro", SyntaxTokFunction},
    {"property", SyntaxTokProperty},
    {"variable", SyntaxTokProperty},
    {"parameter", SyntaxTokProperty},
    {"string", SyntaxTokString},
    {"number", SyntaxTokNumber},
    {"boolean", SyntaxTokBoolean},
    {"comment", SyntaxTokComment},
    {"tag", SyntaxTokTag},
    {"attribute", SyntaxTokAttribute},
    {"title", SyntaxTokTitle},
    {"text.literal", SyntaxTokTextLiteral},
    {"text.code.span", SyntaxTokTextLiteral},
};

// The kind of a whole capture name; 0 when no row matches.
SyntaxTok HighlightNameKindOf(base::Str name) {
  for (const HighlightNameKind& row : kHighlightNameMap) {
    if (base::StrEqI(name, row.name)) return row.kind;
  }
  return SyntaxTokPlain;
}

}  // namespace

Rgba SyntaxTokColor(SyntaxTok kind, ThemeMode mode, Rgba fallback) {
  if (kind < 1 || kind > kSyntaxTokenKinds) return fallback;
  const SyntaxKindColors& c = kSyntaxKindColors[kind - 1];
  return RgbaHex(mode == ThemeModeDark ? c.dark : c.light);
}

base::Str SyntaxTokCaptureName(SyntaxTok kind) {
  if (kind < 1 || kind > kSyntaxTokenKinds) return base::Str("");
  return base::Str(kSyntaxKindColors[kind - 1].capture);
}

bool HighlightNameColor(base::Str name, ThemeMode mode, Rgba fallback, Rgba* out) {
  if (!name.s || name.len <= 0) return false;
  SyntaxTok kind = HighlightNameKindOf(name);
  if (kind == SyntaxTokPlain) {
    int dot = 0;
    while (dot < name.len && name.s[dot] != '.') dot++;
    if (dot < name.len) kind = HighlightNameKindOf(base::Str(name.s, dot));
  }
  if (kind == SyntaxTokPlain) return false;
  if (out) *out = SyntaxTokColor(kind, mode, fallback);
  return true;
}

}  // namespace vorn::component
