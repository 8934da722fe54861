// The syntax lexer's pass: one token a call, chosen by the row's scanner (general, markup or
// Markdown). Invariants: every token is at least one byte and starts where the last ended, so
// the tokens tile the text and a pass ends; the only look-backs are one byte (Markdown line
// start) and a directive's walk back over blanks; nothing allocates.

#include "vorn/base/str.h"
#include "vorn/component/syntax.h"

namespace vorn::component {

namespace {

// --- Character classes ---

inline bool LexIsDigit(u8 c) { return c >= '0' && c <= '9'; }
inline bool LexIsNameByte(u8 c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || LexIsDigit(c) || c == '$' || c == '_' || c >= 0x80;
}
inline bool LexIsNameStart(u8 c) { return LexIsNameByte(c) && !LexIsDigit(c); }
// Tab, line feed, form feed, carriage return and space; not vertical tab.
inline bool LexIsSpace(u8 c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
inline bool LexIsBlank(u8 c) { return c == ' ' || c == '\t'; }

// The text of one pass, with bounds-checked reads: At past the end is 0, which no rule takes
// for a closer.
struct LexText {
  const u8* t;
  i32 n;
  u8 At(i32 i) const { return i >= 0 && i < n ? t[i] : 0; }
  bool Has(i32 i, const char* s) const {
    for (i32 k = 0; s[k]; k++) {
      if (i + k >= n || t[i + k] != u8(s[k])) return false;
    }
    return true;
  }
  i32 NameEnd(i32 i) const {
    while (i < n && LexIsNameByte(t[i])) i++;
    return i;
  }
  i32 BlanksEnd(i32 i) const {
    while (i < n && LexIsBlank(t[i])) i++;
    return i;
  }
  // The offset of the next line feed at or after i, else n.
  i32 LineEnd(i32 i) const {
    while (i < n && t[i] != '\n') i++;
    return i;
  }
  // Just past the first occurrence of s at or after i, else n.
  i32 PastNext(i32 i, const char* s) const {
    while (i < n && !Has(i, s)) i++;
    return i < n ? i + i32(__builtin_strlen(s)) : n;
  }
};

struct LexScan {
  i32 end;
  SyntaxTok kind;
};

inline bool LexSwitch(const SyntaxLexer* lx, SyntaxSwitch s) { return lx->lang->flags[s] != 0; }

// --- General scanner ---

// A block comment from "/*" at p; with nesting (Rust) an inner "/*" opens another level.
i32 LexBlockComment(LexText x, i32 p, bool nested) {
  i32 q = p + 2;
  int depth = 1;
  while (q < x.n) {
    if (x.t[q] == '*' && x.At(q + 1) == '/') {
      q += 2;
      if (--depth == 0) break;
    } else if (nested && x.t[q] == '/' && x.At(q + 1) == '*') {
      q += 2;
      depth++;
    } else {
      q++;
    }
  }
  return q < x.n ? q : x.n;
}

// A quoted body after its opening quote at q: escapes skip a byte; it ends after the closing
// quote, or after a line feed unless it may span lines; else at the end.
i32 LexQuoted(LexText x, i32 q, u8 quote, bool escapes, bool multiLine) {
  while (q < x.n) {
    u8 c = x.t[q];
    if (escapes && c == '\\') {
      q += 2;
      continue;
    }
    q++;
    if (c == quote || (c == '\n' && !multiLine)) break;
  }
  return q < x.n ? q : x.n;
}

// Rust's prefixed strings, raw strings, raw identifiers and lifetimes; end -1 when none applies
// (then the general rules go on). A lifetime that turns out a character literal also gives -1.
LexScan LexRust(LexText x, i32 p, bool afterFn) {
  u8 c = x.t[p], c1 = x.At(p + 1);
  if (((c == 'b' || c == 'c') && c1 == '"') || (c == 'b' && c1 == '\'')) {
    return {LexQuoted(x, p + 2, c1, true, c1 == '"'), SyntaxTokString};
  }
  i32 q = c == 'r' ? p + 1 : ((c == 'b' || c == 'c') && c1 == 'r') ? p + 2 : -1;
  if (q >= 0) {
    i32 hashes = 0;
    while (x.At(q + hashes) == '#') hashes++;
    if (x.At(q + hashes) == '"') {
      q += hashes + 1;
      while (q < x.n) {
        if (x.t[q++] != '"') continue;
        i32 h = 0;
        while (h < hashes && x.At(q + h) == '#') h++;
        if (h == hashes) return {q + hashes, SyntaxTokString};
      }
      return {x.n, SyntaxTokString};
    }
  }
  if (c == 'r' && c1 == '#' && LexIsNameStart(x.At(p + 2))) {
    return {x.NameEnd(p + 2), afterFn ? SyntaxTokFunction : SyntaxTokPlain};
  }
  if (c == '\'') {
    q = p + 1;
    if (x.At(q) == 'r' && x.At(q + 1) == '#' && LexIsNameStart(x.At(q + 2))) q += 2;
    if (LexIsNameStart(x.At(q))) {
      q = x.NameEnd(q);
      if (x.At(q) != '\'') return {q, SyntaxTokPlain};
    }
  }
  return {-1, SyntaxTokPlain};
}

bool LexDirectiveAt(LexText x, i32 p) {
  i32 q = p - 1;
  while (q >= 0 && (x.t[q] == '\t' || x.t[q] == '\f' || x.t[q] == '\r' || x.t[q] == ' ')) q--;
  return q < 0 || x.t[q] == '\n';
}

LexScan LexString(const SyntaxLexer* lx, LexText x, i32 p) {
  u8 quote = x.t[p];
  const char* lc = lx->lang->lineComment;
  // Single-quoted strings of '#'-commented rows without triple quotes (shell, TOML, YAML) are
  // literal: a backslash is just a byte there.
  bool literal = quote == '\'' && lc && lc[0] == '#' && !LexSwitch(lx, SyntaxTripleQuotes);
  bool multiLine = quote == '`' || (quote == '"' && LexSwitch(lx, SyntaxRust));
  i32 end = LexQuoted(x, p + 1, quote, !literal, multiLine);
  if (LexSwitch(lx, SyntaxStringKeys) && x.At(x.BlanksEnd(end)) == ':') return {end, SyntaxTokProperty};
  return {end, SyntaxTokString};
}

SyntaxTok LexWordKind(SyntaxLexer* lx, LexText x, i32 p, i32 q, bool afterFn) {
  signed char lang = (signed char)(lx->lang - kLangs);
  base::Str word((const char*)x.t + p, q - p);
  bool ci = LexSwitch(lx, SyntaxCaseInsensitive);
  if (SyntaxIsLiteralWord(word) || (ci && (word.len == 4 || word.len == 5) && SyntaxInList("true false", word, true))) {
    return SyntaxTokBoolean;
  }
  bool keyword = SyntaxLangHasWord(lang, false, word);
  if (afterFn && !keyword) return SyntaxTokFunction;
  if (SyntaxLangHasWord(lang, true, word)) return SyntaxTokType;
  bool rust = LexSwitch(lx, SyntaxRust);
  if (keyword) {
    if (rust && base::StrEq(word, "fn")) lx->afterFn = true;
    return SyntaxTokKeyword;
  }
  i32 r = x.BlanksEnd(q);
  u8 next = x.At(r);
  if (rust && next == '!') {
    u8 after = x.At(x.BlanksEnd(r + 1));
    if (after == '(' || after == '[' || after == '{') return SyntaxTokFunction;
  }
  if (next == '(') return SyntaxTokFunction;
  if (LexSwitch(lx, SyntaxIdentKeys) && (next == ':' || next == '=')) return SyntaxTokProperty;
  if (LexSwitch(lx, SyntaxCapitalTypes) && x.t[p] >= 'A' && x.t[p] <= 'Z') return SyntaxTokType;
  return SyntaxTokPlain;
}

[[gnu::noinline]] LexScan LexGeneral(SyntaxLexer* lx, LexText x, i32 p) {
  const SyntaxLangRow* row = lx->lang;
  u8 c = x.t[p];
  if (LexIsSpace(c)) {
    i32 q = p + 1;
    while (q < x.n && LexIsSpace(x.t[q])) q++;
    return {q, SyntaxTokPlain};
  }
  // Line comments first, so "--" of SQL and "//" followed by '*' are line comments.
  if (row->lineComment && x.Has(p, row->lineComment)) return {x.LineEnd(p), SyntaxTokComment};
  if (LexSwitch(lx, SyntaxBlockComments) && x.Has(p, "/*")) {
    return {LexBlockComment(x, p, LexSwitch(lx, SyntaxRust)), SyntaxTokComment};
  }
  // Blanks and comments between `fn` and its name keep the flag; anything else uses it up.
  bool afterFn = lx->afterFn;
  lx->afterFn = false;
  if (LexSwitch(lx, SyntaxRust)) {
    LexScan r = LexRust(x, p, afterFn);
    if (r.end >= 0) return r;
  }
  if (LexSwitch(lx, SyntaxHtmlComments) && x.Has(p, "<!--")) return {x.PastNext(p + 4, "-->"), SyntaxTokComment};
  if (LexSwitch(lx, SyntaxTripleQuotes) && (x.Has(p, "\"\"\"") || x.Has(p, "'''"))) {
    const char* closer = c == '"' ? "\"\"\"" : "'''";
    i32 q = p + 3;
    while (q < x.n && !x.Has(q, closer)) q += x.t[q] == '\\' ? 2 : 1;
    return {q < x.n ? q + 3 : x.n, SyntaxTokString};
  }
  if (c == '#' && LexSwitch(lx, SyntaxDirectives) && LexDirectiveAt(x, p)) return {x.NameEnd(p + 1), SyntaxTokKeyword};
  if (c == '"' || c == '\'' || (c == '`' && LexSwitch(lx, SyntaxBacktickStrings))) return LexString(lx, x, p);
  if (LexIsDigit(c) || (c == '.' && LexIsDigit(x.At(p + 1)))) {
    i32 q = p + 1;
    while (q < x.n && (LexIsNameByte(x.t[q]) || x.t[q] == '.')) q++;
    return {q, SyntaxTokNumber};
  }
  if (LexIsNameStart(c)) {
    i32 q = x.NameEnd(p);
    return {q, LexWordKind(lx, x, p, q, afterFn)};
  }
  return {p + 1, SyntaxTokPlain};
}

// --- Markup scanner ---

[[gnu::noinline]] LexScan LexMarkup(SyntaxLexer* lx, LexText x, i32 p) {
  u8 c = x.t[p];
  if (x.Has(p, "<!--")) return {x.PastNext(p + 4, "-->"), SyntaxTokComment};
  if (lx->inTag) {
    if (c == '"' || c == '\'') {
      i32 q = p + 1;
      while (q < x.n && x.t[q] != c && x.t[q] != '\n') q++;
      return {q < x.n ? q + 1 : x.n, SyntaxTokString};
    }
    if (c == '>') {
      lx->inTag = false;
      lx->tagNameNext = false;
      return {p + 1, SyntaxTokPlain};
    }
    if ((LexIsNameStart(c) || c == ':' || c == '-')) {
      i32 q = p + 1;
      while (q < x.n && (LexIsNameByte(x.t[q]) || x.t[q] == ':' || x.t[q] == '-')) q++;
      SyntaxTok kind = lx->tagNameNext ? SyntaxTokTag : SyntaxTokAttribute;
      lx->tagNameNext = false;
      return {q, kind};
    }
    return {p + 1, SyntaxTokPlain};
  }
  if (c == '<') {
    u8 c1 = x.At(p + 1);
    lx->inTag = true;
    lx->tagNameNext = true;
    return {(c1 == '!' || c1 == '/' || c1 == '?') ? p + 2 : p + 1, SyntaxTokPlain};
  }
  i32 q = p + 1;
  while (q < x.n && x.t[q] != '<') q++;
  return {q, SyntaxTokPlain};
}

// --- Markdown scanner ---

// A line whose first non-blank bytes are three backquotes or three tildes.
bool LexFenceLine(LexText x, i32 lineStart) {
  i32 q = x.BlanksEnd(lineStart);
  u8 c = x.At(q);
  return (c == '`' || c == '~') && x.At(q + 1) == c && x.At(q + 2) == c;
}

i32 LexPastLine(LexText x, i32 p) {
  i32 e = x.LineEnd(p);
  return e < x.n ? e + 1 : x.n;
}

// Rare rules stay out of line ([[gnu::noinline]]), so that the path of an ordinary token (plain
// text, a lone '[' or '<') keeps few registers live: a line of a million '[' is a million
// tokens, and their cost per token is what keeps it within a few times ordinary text.

// Where the ']' balancing the '[' at b lies on its line; -1 when none does. A failed search
// records that no ']' follows its last one on the line, so every later '[' there fails at once.
[[gnu::noinline]] i32 LexLinkTextSearch(SyntaxLexer* lx, LexText x, i32 b) {
  int depth = 0;
  i32 lastClose = b;
  i32 q = b;
  for (; q < x.n && x.t[q] != '\n'; q++) {
    if (x.t[q] == '[') {
      depth++;
    } else if (x.t[q] == ']') {
      lastClose = q;
      if (--depth == 0) return q;
    }
  }
  lx->noBracketFrom = lastClose;
  lx->noBracketLineEnd = q;
  return -1;
}

inline i32 LexLinkTextClose(SyntaxLexer* lx, LexText x, i32 b) {
  if (b >= lx->noBracketFrom && b < lx->noBracketLineEnd) return -1;
  return LexLinkTextSearch(lx, x, b);
}

// The '>' after the '<' at p on its line; -1 when none (remembered for the rest of the line).
[[gnu::noinline]] i32 LexAngleSearch(SyntaxLexer* lx, LexText x, i32 p) {
  i32 q = p + 1;
  for (; q < x.n && x.t[q] != '\n'; q++) {
    if (x.t[q] == '>') return q;
  }
  lx->noAngleFrom = p;
  lx->noAngleLineEnd = q;
  return -1;
}

inline i32 LexAngleClose(SyntaxLexer* lx, LexText x, i32 p) {
  if (p >= lx->noAngleFrom && p < lx->noAngleLineEnd) return -1;
  return LexAngleSearch(lx, x, p);
}

// A code span: a run of n backquotes up to a later run of at least n (included), or to the
// line feed (not included) or the end.
[[gnu::noinline]] i32 LexCodeSpanEnd(LexText x, i32 p) {
  i32 open = 0;
  while (x.At(p + open) == '`') open++;
  i32 q = p + open;
  while (q < x.n && x.t[q] != '\n') {
    if (x.t[q] != '`') {
      q++;
      continue;
    }
    i32 run = 0;
    while (x.At(q + run) == '`') run++;
    q += run;
    if (run >= open) break;
  }
  return q;
}

// A list marker at line start: optional blanks, then '*', '+', '-' or digits and '.' or ')',
// followed by a blank; the offset after the marker, else -1.
i32 LexListMarkerEnd(LexText x, i32 p) {
  i32 q = x.BlanksEnd(p);
  u8 c = x.At(q);
  i32 m = -1;
  if (c == '*' || c == '+' || c == '-') {
    m = q + 1;
  } else if (LexIsDigit(c)) {
    i32 r = q;
    while (LexIsDigit(x.At(r))) r++;
    if (x.At(r) == '.' || x.At(r) == ')') m = r + 1;
  }
  return m >= 0 && LexIsBlank(x.At(m)) ? m : -1;
}

// The rules of a line's first byte: fence, heading, quote, list marker; end -1 when none applies.
[[gnu::noinline]] LexScan LexMarkdownLineStart(SyntaxLexer* lx, LexText x, i32 p) {
  if (LexFenceLine(x, p)) {
    lx->inFence = true;
    return {LexPastLine(x, p), SyntaxTokTextLiteral};
  }
  if (x.t[p] == '#') return {LexPastLine(x, p), SyntaxTokTitle};
  if (x.t[p] == '>') return {p + 1, SyntaxTokComment};
  i32 m = LexListMarkerEnd(x, p);
  return {m, SyntaxTokKeyword};
}

// Inside a fence every line is one token; a fence line closes the block.
[[gnu::noinline]] LexScan LexFencedLine(SyntaxLexer* lx, LexText x, i32 p) {
  if (LexFenceLine(x, p)) lx->inFence = false;
  return {LexPastLine(x, p), SyntaxTokTextLiteral};
}

// A link destination after link text: up to the ')' balancing the '(' at p, stopping before a
// line feed or at the end.
[[gnu::noinline]] i32 LexLinkDestinationEnd(LexText x, i32 p) {
  int depth = 0;
  i32 q = p;
  for (; q < x.n && x.t[q] != '\n'; q++) {
    if (x.t[q] == '(') depth++;
    if (x.t[q] == ')' && --depth == 0) return q + 1;
  }
  return q;
}

LexScan LexMarkdown(SyntaxLexer* lx, LexText x, i32 p) {
  if (lx->inFence) return LexFencedLine(lx, x, p);
  u8 c = x.t[p];
  if (lx->afterLinkText) {
    lx->afterLinkText = false;
    if (c == '(') return {LexLinkDestinationEnd(x, p), SyntaxTokComment};
  }
  if (p == 0 || x.t[p - 1] == '\n') {
    LexScan s = LexMarkdownLineStart(lx, x, p);
    if (s.end >= 0) return s;
  }
  if (c == '`') return {LexCodeSpanEnd(x, p), SyntaxTokTextLiteral};
  if (c == '[' || (c == '!' && x.At(p + 1) == '[')) {
    i32 close = LexLinkTextClose(lx, x, c == '[' ? p : p + 1);
    if (close >= 0) {
      lx->afterLinkText = x.At(close + 1) == '(';
      return {close + 1, SyntaxTokFunction};
    }
  }
  if (c == '\n') return {p + 1, SyntaxTokPlain};
  if (c == '<') {
    i32 close = LexAngleClose(lx, x, p);
    if (close >= 0) return {close + 1, SyntaxTokTag};
  }
  // Plain text up to the next byte that may start another rule.
  i32 q = p + 1;
  while (q < x.n) {
    u8 d = x.t[q];
    if (d == '!' || d == '<' || d == '[' || d == '`' || d == '\n') break;
    q++;
  }
  return {q, SyntaxTokPlain};
}

[[gnu::noinline]] bool LexNextSlow(SyntaxLexer* lx) {
  LexText x{reinterpret_cast<const u8*>(lx->text.s), lx->text.len};
  i32 p = lx->pos;
  LexScan s{x.n, SyntaxTokPlain};
  if (lx->lang) {
    if (LexSwitch(lx, SyntaxMarkup)) {
      s = LexMarkup(lx, x, p);
    } else if (LexSwitch(lx, SyntaxMarkdown)) {
      s = LexMarkdown(lx, x, p);
    } else {
      s = LexGeneral(lx, x, p);
    }
  }
  // Every rule takes at least one byte; this keeps a pass finite should one ever take none.
  if (s.end <= p) s.end = p + 1;
  if (s.end > x.n) s.end = x.n;
  lx->kind = s.kind;
  lx->tok = base::Str(lx->text.s + p, s.end - p);
  lx->pos = s.end;
  return true;
}

// Markdown plain text outside a fence, link destination and line start, where a '[' or '<' is
// already known to have no closer on its line: the end of the token, else -1 (another rule may
// apply). It calls nothing, so the commonest tokens of a line of brackets need no stack frame.
inline i32 LexMarkdownPlainEnd(const SyntaxLexer* lx, LexText x, i32 p) {
  if (lx->inFence || lx->afterLinkText || p == 0 || x.t[p - 1] == '\n') return -1;
  u8 c = x.t[p];
  if (c == '[') {
    if (p < lx->noBracketFrom || p >= lx->noBracketLineEnd) return -1;
  } else if (c == '<') {
    if (p < lx->noAngleFrom || p >= lx->noAngleLineEnd) return -1;
  } else if (c == '`' || c == '!' || c == '\n') {
    return -1;
  }
  i32 q = p + 1;
  while (q < x.n) {
    u8 d = x.t[q];
    if (d == '!' || d == '<' || d == '[' || d == '`' || d == '\n') break;
    q++;
  }
  return q;
}

}  // namespace

void SyntaxLexStart(SyntaxLexer* lexer, signed char lang, base::Str text) {
  if (!lexer) return;
  *lexer = SyntaxLexer{};
  lexer->lang = lang >= 0 && lang < kSyntaxLangs ? &kLangs[lang] : nullptr;
  lexer->text = text;
  lexer->tok = base::Str(text.s, 0);
}

bool SyntaxLexNext(SyntaxLexer* lx) {
  if (!lx || !lx->text.s || lx->pos < 0 || lx->pos >= lx->text.len) return false;
  if (lx->lang && lx->lang->flags[SyntaxMarkdown]) {
    i32 p = lx->pos;
    i32 end = LexMarkdownPlainEnd(lx, LexText{reinterpret_cast<const u8*>(lx->text.s), lx->text.len}, p);
    if (end > p) {
      lx->kind = SyntaxTokPlain;
      lx->tok = base::Str(lx->text.s + p, end - p);
      lx->pos = end;
      return true;
    }
  }
  return LexNextSlow(lx);
}

}  // namespace vorn::component
