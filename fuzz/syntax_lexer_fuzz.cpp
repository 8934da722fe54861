// libFuzzer target: any bytes lexed by the syntax lexer, the first byte picking the language
// (one of the 15 rows or none) and the rest being the text. The tokens tile the text (each at
// least one byte, each starting where the last ended), every kind is 0 to 12, and the pass ends
// within one call per byte. A second lexer that forgets, before every call, what failed searches
// for ']' and '>' taught it must give the same tokens: that memory only saves time. The text
// is also read as a language name.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/syntax_lexer) through fuzz/replay.
#include <cstddef>
#include <cstdint>

#include "vorn/component/syntax.h"

using namespace vorn::component;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  signed char lang = (signed char)(data[0] % (kSyntaxLangs + 1) - 1);
  base::Str text(reinterpret_cast<const char*>(data + 1), int(size - 1));

  SyntaxLexer lx, forgetful;
  SyntaxLexStart(&lx, lang, text);
  SyntaxLexStart(&forgetful, lang, text);
  int at = 0, calls = 0;
  while (SyntaxLexNext(&lx)) {
    if (++calls > text.len) __builtin_trap();
    if (lx.tok.len < 1 || lx.tok.s != text.s + at || lx.pos != at + lx.tok.len || lx.pos > text.len) __builtin_trap();
    if (lx.kind > kSyntaxTokenKinds) __builtin_trap();
    at = lx.pos;
    forgetful.noBracketFrom = forgetful.noBracketLineEnd = 0;
    forgetful.noAngleFrom = forgetful.noAngleLineEnd = 0;
    if (!SyntaxLexNext(&forgetful)) __builtin_trap();
    if (forgetful.tok.s != lx.tok.s || forgetful.tok.len != lx.tok.len || forgetful.kind != lx.kind) __builtin_trap();
  }
  if (at != text.len || SyntaxLexNext(&forgetful)) __builtin_trap();
  // A finished lexer stays finished where it ended.
  if (SyntaxLexNext(&lx) || lx.pos != text.len) __builtin_trap();

  signed char row = SyntaxLangFor(text);
  if (row < -1 || row >= kSyntaxLangs) __builtin_trap();
  if (row >= 0 && SyntaxLangName(row).len < 1) __builtin_trap();
  return 0;
}
