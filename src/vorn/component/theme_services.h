#pragma once
// What the theme may call of the component library: the syntax lexer's language rows and
// tokens, and the token colour table, which the text-view defaults' code-block highlighter
// colours fenced code with.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

enum ThemeMode : u8;

namespace component {

// A lexer over one text for one row of the syntax table.
struct SyntaxLexer {
  base::Str text;
  int row = -1;
  int pos = 0;
};

// One token: its start and length in bytes and its kind (0 plain, 1 to 12 coloured kinds).
struct SyntaxToken {
  int start = 0;
  int len = 0;
  u8 kind = 0;
};

constexpr int kSyntaxTokenKinds = 12;

// The row of the language in the syntax table; -1 when no row matches.
int SyntaxLangFor(base::Str language);
void SyntaxLexStart(SyntaxLexer* lexer, base::Str text, int row);
// The next token; false at the end.
bool SyntaxLexNext(SyntaxLexer* lexer, SyntaxToken* out);
// The light or dark colour of kinds 1 to 12; the fallback for any other kind.
Rgba SyntaxTokColor(int kind, ThemeMode mode, Rgba fallback);

}  // namespace component
}  // namespace vorn
