// The token colour table of code colouring (light and dark value per token kind) and the
// syntax lexer's entry points. The lexer's language table is not built yet: no language has a
// row, so SyntaxLangFor answers -1 and callers colour nothing rather than guess.

#include "vorn/component/theme_services.h"
#include "vorn/theme/theme.h"

namespace vorn::component {

namespace {

struct TokenColors {
  u32 light, dark;  // 0xRRGGBB, opaque
};

// Kinds 1 to 12 in order; tuned for contrast on the built-in light and dark backgrounds.
constexpr TokenColors kTokenColors[kSyntaxTokenKinds] = {
    {0x0433ff, 0xc28b12}, {0x6f42c1, 0xc75828}, {0x0000a2, 0xfdd888}, {0x333333, 0xcaccca},
    {0x036a07, 0x62ba46}, {0x0433ff, 0xe1d797}, {0xc5060b, 0xe1d797}, {0x007fff, 0x9e9e9e},
    {0x0433ff, 0xb5af9a}, {0x957931, 0xe7cb8f}, {0x0433ff, 0xcc9e00}, {0x6f42c1, 0xa3e09f},
};

}  // namespace

int SyntaxLangFor(base::Str) { return -1; }

void SyntaxLexStart(SyntaxLexer* lexer, base::Str text, int row) {
  if (lexer) *lexer = SyntaxLexer{text, row, 0};
}

bool SyntaxLexNext(SyntaxLexer*, SyntaxToken*) { return false; }

Rgba SyntaxTokColor(int kind, ThemeMode mode, Rgba fallback) {
  if (kind < 1 || kind > kSyntaxTokenKinds) return fallback;
  const TokenColors& c = kTokenColors[kind - 1];
  return RgbaHex(mode == ThemeModeDark ? c.dark : c.light);
}

}  // namespace vorn::component
