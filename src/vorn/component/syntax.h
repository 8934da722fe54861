#pragma once
// The syntax family: a table-driven, single-pass lexer that cuts source text into coloured
// tokens for 15 built-in languages, the token colours of the light and dark modes, and the
// colours of highlight capture names. Plain data and free functions; nothing allocates, and
// several lexers may run at once on different threads (the tables are read-only).
//
// A caller colours a text like this:
//   SyntaxLexer lx;
//   SyntaxLexStart(&lx, SyntaxLangFor("cpp"), text);
//   while (SyntaxLexNext(&lx))   // lx.tok is the token, lx.kind its kind,
//     ...                        // lx.pos - lx.tok.len its start offset
// The tokens tile the text: each is at least one byte, with no gaps between them.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

enum ThemeMode : u8;

namespace component {

// Token kinds: 0 plain text (never coloured), 1 to 12 coloured kinds.
using SyntaxTok = u8;
enum : SyntaxTok {
  SyntaxTokPlain = 0,
  SyntaxTokKeyword = 1,
  SyntaxTokType = 2,
  SyntaxTokFunction = 3,
  SyntaxTokProperty = 4,
  SyntaxTokString = 5,
  SyntaxTokNumber = 6,
  SyntaxTokBoolean = 7,
  SyntaxTokComment = 8,
  SyntaxTokTag = 9,
  SyntaxTokAttribute = 10,
  SyntaxTokTitle = 11,
  SyntaxTokTextLiteral = 12,
};
constexpr int kSyntaxTokenKinds = 12;

// The switches of a language row, as indexes into its flag bytes.
enum SyntaxSwitch : u8 {
  SyntaxBlockComments = 0,    // "/*" ... "*/"
  SyntaxHtmlComments = 1,     // "<!--" ... "-->" in the general scanner
  SyntaxBacktickStrings = 2,  // `...`, escapes honoured, may span lines
  SyntaxTripleQuotes = 3,     // """...""" and '''...'''
  SyntaxCapitalTypes = 4,     // a plain identifier starting with 'A'..'Z' is a type
  SyntaxDirectives = 5,       // '#' first on its line starts a directive
  SyntaxStringKeys = 6,       // a string followed by ':' is a property
  SyntaxIdentKeys = 7,        // an identifier followed by ':' or '=' is a property
  SyntaxCaseInsensitive = 8,  // keywords, types and "true false" ignore ASCII case
  SyntaxMarkup = 9,           // the markup scanner
  SyntaxMarkdown = 10,        // the Markdown scanner
  SyntaxRust = 11,            // nested comments, string prefixes, raw names, lifetimes, macros
  kSyntaxSwitches = 12,
};

// One row of the language table.
struct SyntaxLangRow {
  const char* aliases;      // space-separated; the first word is the language's name
  const char* keywords;     // space-separated, may be empty
  const char* types;        // space-separated, may be empty
  const char* lineComment;  // opener of a comment to the end of the line, or null
  u8 flags[kSyntaxSwitches];
};

constexpr int kSyntaxLangs = 15;
extern const SyntaxLangRow kLangs[kSyntaxLangs];

// A lexer over one text; caller-owned (usually on the stack), it borrows the text.
struct SyntaxLexer {
  const SyntaxLangRow* lang = nullptr;  // null: no language, the text is one plain token
  base::Str text;
  i32 pos = 0;                      // offset of the next unscanned byte
  SyntaxTok kind = SyntaxTokPlain;  // kind of the last token
  base::Str tok;                    // the last token, a slice of the text
  bool inTag = false;               // markup: between a tag-opening '<' and its '>'
  bool tagNameNext = false;         // markup: the next name is the tag name
  bool inFence = false;             // Markdown: inside a fenced code block
  bool afterLinkText = false;       // Markdown: the last token was link text followed by '('
  bool afterFn = false;             // Rust: the last token was the keyword `fn`
  // Markdown: what a failed search for a closing ']' or '>' learnt about the rest of its line,
  // so that a later '[' or '<' on that line fails at once instead of searching again (a long
  // line of '[' would otherwise lex in quadratic time). Each means: no closer at or after
  // `...From` before `...LineEnd`.
  i32 noBracketFrom = 0, noBracketLineEnd = 0;
  i32 noAngleFrom = 0, noAngleLineEnd = 0;
};

// The row for a language name or a code-fence info string ("language-rust", "py title",
// "js {1,3}"); -1 when nothing matches, the empty and null name included.
signed char SyntaxLangFor(base::Str name);
// The first alias of row `lang`; empty outside 0..14.
base::Str SyntaxLangName(signed char lang);

// Starts a pass over `text` with row `lang` (no language outside 0..14).
void SyntaxLexStart(SyntaxLexer* lexer, signed char lang, base::Str text);
// Scans the next token into lexer->tok and lexer->kind and moves past it; false, changing
// nothing, when the text is null or exhausted.
bool SyntaxLexNext(SyntaxLexer* lexer);

// Whether `word` equals a space-separated word of `list` (ASCII case ignored when asked).
bool SyntaxInList(const char* list, base::Str word, bool ignoreCase);
// Whether `word` is one of row `lang`'s keywords (its types when `types`), ASCII case ignored
// when the row says so: SyntaxInList's answer over that list, from an index built once.
bool SyntaxLangHasWord(signed char lang, bool types, base::Str word);
// nil true null None True NULL false False nullptr undefined, case-sensitive.
bool SyntaxIsLiteralWord(base::Str word);

// The light or dark colour of kinds 1 to 12; the fallback for any other kind.
Rgba SyntaxTokColor(SyntaxTok kind, ThemeMode mode, Rgba fallback);
// The highlight capture name of kinds 1 to 12 ("keyword" ... "text.literal"); empty otherwise.
base::Str SyntaxTokCaptureName(SyntaxTok kind);
// The colour of a highlight capture name ("keyword", "keyword.control", "method"...), matched
// ASCII case-insensitively, else by its part before the first '.'; false, leaving *out as it
// was, when neither matches.
bool HighlightNameColor(base::Str name, ThemeMode mode, Rgba fallback, Rgba* out);

}  // namespace component
}  // namespace vorn
