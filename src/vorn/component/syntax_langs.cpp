// The language table of the syntax lexer: 15 rows in a fixed order (a language is its row
// index), each with its aliases, word lists, line-comment opener and switches; and the lookups
// over it (a language by name or code-fence info string, a word in a list). The keyword and type
// lists are also hashed at compile time, so the lexer finds a word in a few probes instead of a
// walk over several hundred bytes of list per identifier.

#include "vorn/base/hash.h"
#include "vorn/base/str.h"
#include "vorn/component/syntax.h"

namespace vorn::component {

// Flag bytes in switch order: block comments, HTML comments, backtick strings, triple quotes,
// capitalised types, directives, string keys, identifier keys, case-insensitive words, markup,
// Markdown, Rust rules.
constexpr SyntaxLangRow kLangs[kSyntaxLangs] = {
    {"cpp c cc cxx h hpp hxx c++ objc",
     "alignas alignof and asm break case catch class const consteval constexpr const_cast continue co_await "
     "co_return co_yield decltype default delete do dynamic_cast else enum explicit export extern false for "
     "friend goto if inline mutable namespace new noexcept nullptr operator private protected public register "
     "reinterpret_cast return sizeof static static_assert static_cast struct switch template this "
     "thread_local throw true try typedef typeid typename union using virtual volatile while NULL",
     "auto bool char char8_t char16_t char32_t double float int long short signed unsigned void wchar_t "
     "size_t ssize_t ptrdiff_t int64_t uintptr_t int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t "
     "uint64_t",
     "//",
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {"rust rs",
     "as async await break const continue crate dyn else enum extern false fn for if impl in let loop match "
     "mod move mut pub ref return self static struct super trait true type unsafe use where while",
     "bool char f32 f64 i8 i16 i32 i64 i128 isize str u8 u16 u32 u64 u128 usize",
     "//",
     {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    {"js jsx mjs cjs javascript ts tsx typescript",
     "as async await break case catch class const continue debugger default delete do else export extends "
     "false finally for from function get if implements import in instanceof interface let new null of "
     "private protected public readonly return set static super switch this throw true try typeof undefined "
     "var void while with yield",
     "any bigint boolean never number object string symbol unknown",
     "//",
     {1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"python py",
     "and as assert async await break class continue def del elif else except finally for from global if "
     "import in is lambda match nonlocal not or pass raise return try while with yield",
     "bool bytes complex dict float frozenset int list object set str tuple",
     "#",
     {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"go golang",
     "break case chan const continue default defer else fallthrough for func go goto if import interface map "
     "package range return select struct switch type var nil",
     "any bool byte complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune string uint "
     "uint8 uint16 uint32 uint64 uintptr",
     "//",
     {1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"java kotlin kt",
     "abstract as assert break case catch class const continue default do else enum extends final finally "
     "for fun goto if implements import in instanceof interface internal is native new null object open "
     "operator override package private protected public return sealed static super switch synchronized "
     "this throw throws transient try val var when while false true",
     "boolean byte char double float int long short void Any Boolean Double Float Int Long Short String Unit",
     "//",
     {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"csharp cs",
     "abstract as async await base break case catch checked class const continue default delegate do else "
     "enum event explicit extern false finally fixed for foreach get goto if implicit in interface internal "
     "is lock namespace new null operator out override params private protected public readonly ref return "
     "sealed set sizeof stackalloc static struct switch this throw true try typeof unchecked unsafe using var "
     "virtual volatile while yield",
     "bool byte char decimal double dynamic float int long object sbyte short string uint ulong ushort void",
     "//",
     {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"sh bash zsh shell console",
     "alias break case cd continue do done elif else esac eval exec exit export fi for function if in local "
     "read return select set shift source then time trap unset until while",
     "",
     "#",
     {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"json jsonc", "", "", "//", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {"html xml svg xhtml vue", "", "", nullptr, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
    {"css scss less",
     "important media import keyframes include mixin extend use",
     "",
     nullptr,
     {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    {"sql",
     "add all alter and as asc between by case cast column create cross delete desc distinct drop else end "
     "exists from full group having if in index inner insert into is join key left like limit not null "
     "offset on or order outer primary references right select set table then true false union unique "
     "update values view when where with",
     "bigint blob boolean char date datetime decimal double float int integer numeric real serial smallint "
     "text time timestamp uuid varchar",
     "--",
     {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    {"toml ini cfg conf", "true false", "", "#", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    {"yaml yml", "true false null yes no", "", "#", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    {"markdown md mdown markdn", "", "", nullptr, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
};

namespace {

// Bytes other than A to Z come back unchanged, including those of multi-byte characters.
constexpr char SynLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// An open-addressing hash set of the words of one list: each used slot holds a word's offset in
// the list and its length (0: empty). Hashing ignores ASCII case, so one index serves both the
// exact and the case-insensitive test.
constexpr int kSynIndexSlots = 256;  // more than twice the longest list's 96 words
// The field widths set limits: a list must stay under 64 KiB and a word under 256 bytes. Offset 0
// is valid, being the first word of a list, so the length and not the offset tells whether a slot
// is used.
struct SynWordIndex {
  u16 at[kSynIndexSlots] = {};
  u8 len[kSynIndexSlots] = {};
};

// Must fold case just as SynLower does; otherwise a word in another case would start at the wrong
// slot and be missed.
constexpr u32 SynHash(const char* s, int n) { return base::Fnv1a32AsciiLower(base::kFnv32Offset, s, size_t(n)); }

// Splits the list at its spaces and stores the words by linear probing. An empty list gives an
// index with no used slot, so lookups in it fail at once. A word listed twice takes two slots,
// which does no harm because a lookup stops at the first match.
constexpr SynWordIndex SynIndexOf(const char* list) {
  SynWordIndex ix;
  int p = 0;
  while (list[p]) {
    while (list[p] == ' ') p++;
    int start = p;
    while (list[p] && list[p] != ' ') p++;
    // Spaces at the end of a list leave a word of no length, which is not stored because length 0
    // marks an empty slot.
    if (p == start) continue;
    // A taken slot sends the word on to the next one, wrapping at the end: a word that hashes to
    // 255 when that slot is used goes to 0. The search ends only because a list has fewer words
    // than there are slots.
    u32 slot = SynHash(list + start, p - start) % kSynIndexSlots;
    while (ix.len[slot]) slot = (slot + 1) % kSynIndexSlots;
    ix.at[slot] = u16(start);
    ix.len[slot] = u8(p - start);
  }
  return ix;
}

struct SynRowIndexes {
  SynWordIndex keywords[kSyntaxLangs];
  SynWordIndex types[kSyntaxLangs];
};

// Rows keep the order of kLangs, so one language number selects both the word list and the index
// whose offsets point into it.
constexpr SynRowIndexes SynBuildIndexes() {
  SynRowIndexes all;
  for (int row = 0; row < kSyntaxLangs; row++) {
    all.keywords[row] = SynIndexOf(kLangs[row].keywords);
    all.types[row] = SynIndexOf(kLangs[row].types);
  }
  return all;
}

// Being constexpr, the whole build must be possible at compile time, including the hash function
// it calls.
constexpr SynRowIndexes kSynIndexes = SynBuildIndexes();

// Compares exactly n bytes; the callers check first that both words have that length.
bool SynBytesEqual(const char* a, const char* b, int n, bool ignoreCase) {
  for (int i = 0; i < n; i++) {
    if (a[i] == b[i]) continue;
    if (!ignoreCase || SynLower(a[i]) != SynLower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Walks the list word by word and compares whole words, so "int" does not match "int8". It needs
// no index, which suits the short alias and literal lists.
bool SyntaxInList(const char* list, base::Str word, bool ignoreCase) {
  if (!list || !word.s || word.len <= 0) return false;
  const char* p = list;
  while (*p) {
    while (*p == ' ') p++;
    const char* start = p;
    while (*p && *p != ' ') p++;
    if (p - start == word.len && SynBytesEqual(start, word.s, word.len, ignoreCase)) return true;
  }
  return false;
}

bool SyntaxLangHasWord(signed char lang, bool types, base::Str word) {
  // Lengths are stored in one byte, so a word over 255 bytes cannot be in an index and is turned
  // away before hashing.
  if (lang < 0 || lang >= kSyntaxLangs || !word.s || word.len <= 0 || word.len > 255) return false;
  const SyntaxLangRow& row = kLangs[lang];
  const char* list = types ? row.types : row.keywords;
  const SynWordIndex& ix = types ? kSynIndexes.types[lang] : kSynIndexes.keywords[lang];
  // The hash ignores case for all languages; this flag decides whether the byte comparison does
  // too. "Select" reaches the slot of "select" in either case, but matches only in a row with the
  // flag set, such as SQL.
  bool ignoreCase = row.flags[SyntaxCaseInsensitive] != 0;
  // Follows the same probe order as the build. Words are never removed, so the first empty slot
  // proves the word absent. In the Java row "boolean" and "Boolean" hash alike; looking up
  // "Boolean" passes over the first, whose bytes differ, and goes on to the second.
  for (u32 slot = SynHash(word.s, word.len) % kSynIndexSlots; ix.len[slot]; slot = (slot + 1) % kSynIndexSlots) {
    if (ix.len[slot] == word.len && SynBytesEqual(list + ix.at[slot], word.s, word.len, ignoreCase)) return true;
  }
  return false;
}

bool SyntaxIsLiteralWord(base::Str word) {
  // Only words of 3 to 9 bytes can match; most identifiers are rejected by their length or
  // first byte before the list is walked.
  if (!word.s || word.len < 3 || word.len > 9) return false;
  // These are the first letters of the words listed below. A new literal must fit both this switch
  // and the length limits above, or it will never be found.
  switch (word.s[0]) {
    case 'n':
    case 't':
    case 'N':
    case 'T':
    case 'f':
    case 'F':
    case 'u':
      break;
    default:
      return false;
  }
  // Case matters here: "True" and "true" are both listed, while "TRUE" passes the first-letter
  // test and is then refused.
  return SyntaxInList("nil true null None True NULL false False nullptr undefined", word, false);
}

// Reduces a name or info string to its first word and looks that up among the aliases. For
// "language-rust,ignore" the prefix goes, the cut falls at the comma after 4 bytes, and "rust"
// gives row 1.
signed char SyntaxLangFor(base::Str name) {
  if (!name.s || name.len <= 0) return -1;
  // The prefix has 9 bytes, so a length of at least 10 leaves something after it. A bare
  // "language-" is kept whole and then matches no alias.
  if (name.len >= 10 && base::StrStartsWith(name, base::Str("language-"))) name = base::Str(name.s + 9, name.len - 9);
  if (name.len >= 6 && base::StrStartsWith(name, base::Str("lang-"))) name = base::Str(name.s + 5, name.len - 5);
  int cut = 0;
  while (cut < name.len) {
    char c = name.s[cut];
    if (c == '\t' || c == ' ' || c == ',' || c == '{') break;
    cut++;
  }
  // A string that begins with a space, tab, comma or '{' has no first word and names no language.
  if (cut == 0) return -1;
  base::Str word(name.s, cut);
  // Rows are tried in order, so an alias listed in two rows would belong to the earlier one. Case
  // is ignored: "TS" finds the row of "ts".
  for (int row = 0; row < kSyntaxLangs; row++) {
    if (SyntaxInList(kLangs[row].aliases, word, true)) return (signed char)row;
  }
  return -1;
}

// The name is the first alias of the row, so the order of the aliases matters: the highlighter
// compares this result with "sql" and "python" to choose its fold rules. With "py" listed first,
// Python text would lose its own folds.
base::Str SyntaxLangName(signed char lang) {
  if (lang < 0 || lang >= kSyntaxLangs) return base::Str("");
  const char* aliases = kLangs[lang].aliases;
  int n = 0;
  while (aliases[n] && aliases[n] != ' ') n++;
  return base::Str(aliases, n);
}

}  // namespace vorn::component
