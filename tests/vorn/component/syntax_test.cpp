// The syntax family: language names and fence info strings to rows, the lexer's tokens over the
// edge cases of each scanner (one table, each row also checked to tile its text), the end of a
// pass, and the colours of kinds and capture names.

#include "vorn/component/syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "vorn/theme/theme.h"

namespace vorn::component {
namespace {

// The tokens of a whole pass, each written as its kind in angle brackets and its bytes, and
// whether they tiled the text (each non-empty, each starting where the last ended).
std::string Lex(const char* lang, const char* text, bool* tiled) {
  SyntaxLexer lx;
  base::Str t(text);
  SyntaxLexStart(&lx, lang ? SyntaxLangFor(base::Str(lang)) : -1, t);
  std::string out;
  i32 at = 0;
  *tiled = true;
  while (SyntaxLexNext(&lx)) {
    if (lx.tok.len < 1 || lx.tok.s != t.s + at || lx.pos != at + lx.tok.len) *tiled = false;
    at = lx.pos;
    out += "\xE2\x9F\xA8" + std::to_string(lx.kind) + "\xE2\x9F\xA9" + std::string(lx.tok.s, size_t(lx.tok.len));
  }
  if (at != t.len) *tiled = false;
  return out;
}

TEST(SyntaxLangFor, NamesAndInfoStrings) {
  struct Case {
    const char* name;
    int row;
  } cases[] = {
      {"language-rust", 1}, {"lang-py", 3}, {"Rust", 1},       {"RS", 1},       {"python My title", 3},
      {"js {1,3}", 2},      {"c++", 0},     {"language-", -1}, {"", -1},        {"yml,x", 13},
      {"MD", 14},           {"lang-", -1},  {"\tcpp", -1},     {"no-such", -1}, {"html", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(SyntaxLangFor(base::Str(c.name)), c.row) << c.name;
  EXPECT_EQ(SyntaxLangFor(base::Str()), -1);
}

TEST(SyntaxLangName, FirstAliasOrEmpty) {
  EXPECT_TRUE(base::StrEq(SyntaxLangName(0), "cpp"));
  EXPECT_TRUE(base::StrEq(SyntaxLangName(11), "sql"));
  EXPECT_TRUE(base::StrEq(SyntaxLangName(14), "markdown"));
  EXPECT_EQ(SyntaxLangName(-1).len, 0);
  EXPECT_EQ(SyntaxLangName(15).len, 0);
}

// The hashed keyword and type lists answer as a walk over the lists does: every word of every
// list, as written and upper-cased, against every row, plus prefixes and near misses.
TEST(SyntaxLangHasWord, AgreesWithTheListWalk) {
  int found = 0;
  for (int from = 0; from < kSyntaxLangs; from++) {
    for (const char* list : {kLangs[from].keywords, kLangs[from].types}) {
      std::string all(list);
      for (size_t a = 0; a < all.size();) {
        size_t b = std::min(all.find(' ', a), all.size());
        std::string word = all.substr(a, b - a), upper = word, prefix = word.substr(0, word.size() - 1);
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& w : {word, upper, prefix, word + "_"}) {
          base::Str ws(w.data(), int(w.size()));
          for (signed char row = 0; row < kSyntaxLangs; row++) {
            bool ci = kLangs[row].flags[SyntaxCaseInsensitive] != 0;
            EXPECT_EQ(SyntaxLangHasWord(row, false, ws), SyntaxInList(kLangs[row].keywords, ws, ci))
                << w << " " << int(row);
            EXPECT_EQ(SyntaxLangHasWord(row, true, ws), SyntaxInList(kLangs[row].types, ws, ci))
                << w << " " << int(row);
            found += SyntaxLangHasWord(row, false, ws);
          }
        }
        a = b + 1;
      }
    }
  }
  EXPECT_GT(found, 500);
  EXPECT_FALSE(SyntaxLangHasWord(-1, false, base::Str("if")));
  EXPECT_FALSE(SyntaxLangHasWord(15, false, base::Str("if")));
  EXPECT_FALSE(SyntaxLangHasWord(0, false, base::Str()));
}

TEST(SyntaxLexer, EdgeCases) {
  struct Case {
    const char* lang;
    const char* text;
    const char* tokens;
  } cases[] = {
      // Directives only where blanks alone precede the '#'.
      {"cpp", "  #include <x>\na #b", "⟨0⟩  ⟨1⟩#include⟨0⟩ ⟨0⟩<⟨0⟩x⟨0⟩>⟨0⟩\n⟨0⟩a⟨0⟩ ⟨0⟩#⟨0⟩b"},
      // A line comment stops before its line feed and wins over "/*".
      {"cpp", "x; // c\ny //* z", "⟨0⟩x⟨0⟩;⟨0⟩ ⟨8⟩// c⟨0⟩\n⟨0⟩y⟨0⟩ ⟨8⟩//* z"},
      {"rust", "/* a /* b */ c */", "⟨8⟩/* a /* b */ c */"},
      {"cpp", "/* a /* b */ c */", "⟨8⟩/* a /* b */⟨0⟩ ⟨0⟩c⟨0⟩ ⟨0⟩*⟨0⟩/"},
      {"rust", "r##\"a\"#b\"## 'a' 'static fn main", "⟨5⟩r##\"a\"#b\"##⟨0⟩ ⟨5⟩'a'⟨0⟩ ⟨0⟩'static⟨0⟩ ⟨1⟩fn⟨0⟩ ⟨3⟩main"},
      // Blanks and comments after `fn` keep the flag; a macro call; a raw name; a byte string.
      {"rust", "fn /* c */ go\nvec! [r#x b\"\\\"\"",
       "⟨1⟩fn⟨0⟩ ⟨8⟩/* c */⟨0⟩ ⟨3⟩go⟨0⟩\n⟨3⟩vec⟨0⟩!⟨0⟩ ⟨0⟩[⟨0⟩r#x⟨0⟩ ⟨5⟩b\"\\\"\""},
      {"rust", "\"a\nb\" r#1", "⟨5⟩\"a\nb\"⟨0⟩ ⟨0⟩r⟨0⟩#⟨6⟩1"},
      {"python", "None True x = '''a\\''' b'''", "⟨7⟩None⟨0⟩ ⟨7⟩True⟨0⟩ ⟨0⟩x⟨0⟩ ⟨0⟩=⟨0⟩ ⟨5⟩'''a\\''' b'''"},
      {"cpp", "NULL nullptr size_t f (", "⟨7⟩NULL⟨0⟩ ⟨7⟩nullptr⟨0⟩ ⟨2⟩size_t⟨0⟩ ⟨3⟩f⟨0⟩ ⟨0⟩("},
      {"sql", "SELECT TRUE Null -- c", "⟨1⟩SELECT⟨0⟩ ⟨7⟩TRUE⟨0⟩ ⟨1⟩Null⟨0⟩ ⟨8⟩-- c"},
      {"json", "{\"k\" : \"v\"}", "⟨0⟩{⟨4⟩\"k\"⟨0⟩ ⟨0⟩:⟨0⟩ ⟨5⟩\"v\"⟨0⟩}"},
      {"css", "background-color: red", "⟨0⟩background⟨0⟩-⟨4⟩color⟨0⟩:⟨0⟩ ⟨0⟩red"},
      {"toml", "k = 'a\\' 1e-5 0x1F", "⟨4⟩k⟨0⟩ ⟨0⟩=⟨0⟩ ⟨5⟩'a\\'⟨0⟩ ⟨6⟩1e⟨0⟩-⟨6⟩5⟨0⟩ ⟨6⟩0x1F"},
      {"sh", "x='a\\' y `b\nc`", "⟨0⟩x⟨0⟩=⟨5⟩'a\\'⟨0⟩ ⟨0⟩y⟨0⟩ ⟨5⟩`b\nc`"},
      {"cpp", "\"abc\nx '", "⟨5⟩\"abc\n⟨0⟩x⟨0⟩ ⟨5⟩'"},
      {"ts", "Foo<T> `a\n${b}`", "⟨2⟩Foo⟨0⟩<⟨2⟩T⟨0⟩>⟨0⟩ ⟨5⟩`a\n${b}`"},
      {"markdown", "```rust\nlet x\n~~~\n#x\n  # x\n1) item\n[a](b) [a\n",
       "⟨12⟩```rust\n⟨12⟩let x\n⟨12⟩~~~\n⟨11⟩#x\n⟨0⟩  # x⟨0⟩\n⟨1⟩1)⟨0⟩ item⟨0⟩\n⟨3⟩[a]⟨8⟩(b)⟨0⟩ ⟨0⟩[a⟨0⟩\n"},
      {"md", "> q <b> c <d\n- ![i](u(v)) `` a`b ``",
       "⟨8⟩>⟨0⟩ q ⟨9⟩<b>⟨0⟩ c ⟨0⟩<d⟨0⟩\n⟨1⟩-⟨0⟩ ⟨3⟩![i]⟨8⟩(u(v))⟨0⟩ ⟨12⟩`` a`b ``"},
      // A failed search for ']' or '>' is remembered only for the rest of its own line, and
      // only past the last closer it saw: the tokens stay those of a search from each byte.
      {"md", "[ [a] [ [\n[b] <a < b\n<c>", "⟨0⟩[ ⟨3⟩[a]⟨0⟩ ⟨0⟩[ ⟨0⟩[⟨0⟩\n⟨3⟩[b]⟨0⟩ ⟨0⟩<a ⟨0⟩< b⟨0⟩\n⟨9⟩<c>"},
      {"md", "[[[x]", "⟨0⟩[⟨0⟩[⟨3⟩[x]"},
      {"html", "<a href=\"u\">t</a><!-- c --><?x?>",
       "⟨0⟩<⟨9⟩a⟨0⟩ ⟨10⟩href⟨0⟩=⟨5⟩\"u\"⟨0⟩>⟨0⟩t⟨0⟩</⟨9⟩a⟨0⟩>⟨8⟩<!-- c -->⟨0⟩<?⟨9⟩x⟨0⟩?⟨0⟩>"},
      {nullptr, "x y", "⟨0⟩x y"},
  };
  for (const Case& c : cases) {
    bool tiled = false;
    EXPECT_EQ(Lex(c.lang, c.text, &tiled), c.tokens) << (c.lang ? c.lang : "none") << ": " << c.text;
    EXPECT_TRUE(tiled) << c.text;
  }
}

TEST(SyntaxLexer, APassEndsWithoutChangingTheLexer) {
  SyntaxLexer lx;
  SyntaxLexStart(&lx, 0, base::Str("ab"));
  ASSERT_TRUE(SyntaxLexNext(&lx));
  EXPECT_FALSE(SyntaxLexNext(&lx));
  EXPECT_EQ(lx.pos, 2);
  EXPECT_EQ(lx.tok.len, 2);
  SyntaxLexStart(&lx, 3, base::Str());
  EXPECT_FALSE(SyntaxLexNext(&lx));
  EXPECT_EQ(lx.tok.len, 0);
  EXPECT_FALSE(SyntaxLexNext(nullptr));
}

TEST(SyntaxColors, KindsAndCaptureNames) {
  Rgba fallback{1, 2, 3, 4};
  EXPECT_EQ(SyntaxTokColor(SyntaxTokComment, ThemeModeLight, fallback), RgbaHex(0x007fff));
  EXPECT_EQ(SyntaxTokColor(SyntaxTokTitle, ThemeModeDark, fallback), RgbaHex(0xcc9e00));
  EXPECT_TRUE(base::StrEq(SyntaxTokCaptureName(SyntaxTokTextLiteral), "text.literal"));
  EXPECT_EQ(SyntaxTokCaptureName(0).len, 0);
  struct Case {
    const char* name;
    int kind;  // 0: no match
  } cases[] = {
      {"keyword", 1},       {"keyword.control", 1}, {"METHOD", 3}, {"text.code.span", 12}, {"text.literal", 12},
      {"text.emphasis", 0}, {"Interface.x", 2},     {"", 0},       {"variable", 4},        {"keywords", 0},
  };
  for (const Case& c : cases) {
    Rgba out = fallback;
    EXPECT_EQ(HighlightNameColor(base::Str(c.name), ThemeModeDark, fallback, &out), c.kind != 0) << c.name;
    EXPECT_EQ(out, c.kind ? SyntaxTokColor(SyntaxTok(c.kind), ThemeModeDark, fallback) : fallback) << c.name;
  }
}

}  // namespace
}  // namespace vorn::component
