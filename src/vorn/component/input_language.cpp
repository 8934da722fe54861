// The three language configurations as one table. Every language closes pairs automatically
// before the same characters, never inside strings or comments; Python adds its indentation
// patterns: a line ending in an opener or a colon indents the next one, a line starting with a
// closer dedents itself.

#include "vorn/component/input_language.h"

namespace vorn::component {

namespace {

// Syntax contexts 1 and 2 (strings and comments), where no pair is closed automatically.
const u8 kLangNotIn[] = {1, 2};
constexpr const char* kLangCloserPermitting = ";:.,=}])>";
constexpr const char* kLangPythonIncrease = "[\\{\\(\\[:]\\s*$";
constexpr const char* kLangPythonDecrease = "^\\s*[\\}\\)\\]]";

// A row without its own pairs and with kitPairs set takes the kit's default brackets and closing
// pairs (round, square and curly brackets, both quotes).
struct LangRow {
  const char* name;
  bool kitPairs;
  const BracketPair* brackets;
  i32 bracketCount;
  const AutoClosingPair* pairs;
  i32 pairCount;
  const char* increase;  // null: no indentation rules
  const char* decrease;
};

const LangRow kLangRows[] = {
    {"text", false, nullptr, 0, nullptr, 0, nullptr, nullptr},
    {"json", false, kJsonBrackets, 2, kJsonPairs, 3, nullptr, nullptr},
    {"python", true, nullptr, 0, nullptr, 0, kLangPythonIncrease, kLangPythonDecrease},
};

LanguageConfig LangConfigOf(const LangRow& row) {
  LanguageConfig c = row.kitPairs ? LanguageConfig::Default() : LanguageConfig{};
  if (!row.kitPairs) {
    c.brackets = row.brackets;
    c.bracket_count = row.bracketCount;
    c.closing_pairs = row.pairs;
    c.closing_pair_count = row.pairCount;
  }
  c.has_closing_pairs = 1;
  c.close_before = base::Str(kLangCloserPermitting);
  if (row.increase) {
    c.indentation = IndentationRules::FromPatterns(base::Str(row.increase), base::Str(row.decrease));
    c.has_indentation_rules = 1;
  }
  return c;
}

}  // namespace

const BracketPair kJsonBrackets[2] = {{"{", "}"}, {"[", "]"}};
const AutoClosingPair kJsonPairs[3] = {
    {"{", "}", kLangNotIn, 2}, {"[", "]", kLangNotIn, 2}, {"\"", "\"", kLangNotIn, 2}};

void InputLanguageInit(App* app) {
  if (!app) return;
  for (const LangRow& row : kLangRows) InputSetLanguageConfig(app, base::Str(row.name), LangConfigOf(row));
}

}  // namespace vorn::component
