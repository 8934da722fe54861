// Language settings: the defaults, registration under canonical names with deep copies, the
// provider's canonical names, configurations and syntax contexts, and the per-input cache of the
// context function that a new provider, application or language makes stale.

#include "vorn/text/language_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input_test_util.h"
#include "test_str.h"

namespace vorn {
namespace {

// The bracket and closing-pair counts are asserted with ASSERT before the loops index the arrays,
// so a shorter default list stops the test instead of reading past its end.
TEST(LanguageConfig, Defaults) {
  LanguageConfig d = LanguageConfig::Default();
  ASSERT_EQ(d.bracket_count, 3);
  const char* brackets[][2] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Std(d.brackets[i].open), brackets[i][0]);
    EXPECT_EQ(Std(d.brackets[i].close), brackets[i][1]);
  }
  ASSERT_EQ(d.closing_pair_count, 5);
  const char* pairs[] = {"(", "[", "{", "\"", "'"};
  for (int i = 0; i < 5; i++) {
    // Just the opening text of each pair is compared here; the closing text of the double-quote
    // pair, index 3, is checked through a copy in CopyKeepsFunctionsAndFlags.
    EXPECT_EQ(Std(d.closing_pairs[i].open), pairs[i]);
    ASSERT_EQ(d.closing_pairs[i].not_in_count, 2);
    EXPECT_EQ(d.closing_pairs[i].not_in[0], 1);
    EXPECT_EQ(d.closing_pairs[i].not_in[1], 2);
  }
  // The flag is separate from closing_pair_count, so a configuration carries both and a copy has
  // to preserve both.
  EXPECT_EQ(d.has_closing_pairs, 1);
  EXPECT_EQ(Std(d.close_before), ";:.,=}])>");
  EXPECT_EQ(d.has_indentation_rules, 0);
  // Rules built from patterns hold just the two strings; the function and its user word stay null
  // until a caller sets them.
  IndentationRules r = IndentationRules::FromPatterns(S("a"), S("b"));
  EXPECT_EQ(Std(r.increase_pattern), "a");
  EXPECT_EQ(Std(r.decrease_pattern), "b");
  EXPECT_EQ(r.increase, nullptr);
  EXPECT_EQ(r.user_data, nullptr);
}

TEST(LanguageConfig, NamesFindOneEntryWhateverTheirCase) {
  App* app = AppNew();
  LanguageConfig d = LanguageConfig::Default();
  EXPECT_EQ(InputLanguageConfig(app, S("rust")).bracket_count, 3) << "nothing registered: the defaults";
  // The bracket count serves as a fingerprint in this test: 1 and 2 are the two registrations, 3
  // means that the lookup fell back to the defaults.
  LanguageConfig one = d, two = d;
  one.bracket_count = 1;
  two.bracket_count = 2;
  two.close_before = S(";");
  EXPECT_TRUE(InputSetLanguageConfig(app, S("Python"), one));
  EXPECT_TRUE(InputSetLanguageConfig(app, S("go"), one));
  // "PYTHON" and "Python" both canonicalise to "python", so this call overwrites the entry made
  // two lines above. The registry then holds "python" and "go", which is why the count stays at 2.
  EXPECT_TRUE(InputSetLanguageConfig(app, S("PYTHON"), two));
  EXPECT_EQ(InputLanguageConfigCount(app), 2) << "a second registration replaces the first";
  for (const char* name : {"Python", "PYTHON", "python"}) {
    LanguageConfig got = InputLanguageConfig(app, S(name));
    EXPECT_EQ(got.bracket_count, 2) << name;
    EXPECT_EQ(Std(got.close_before), ";") << name;
  }
  EXPECT_EQ(InputLanguageConfig(app, S("go")).bracket_count, 1);
  EXPECT_EQ(InputLanguageConfig(app, S(" go")).bracket_count, 3) << "blanks are part of the name";
  // Both refused registrations return false and must leave the registry alone; the count of 2
  // checked below covers them together.
  EXPECT_FALSE(InputSetLanguageConfig(app, S(""), one)) << "an empty name is ignored";
  EXPECT_FALSE(InputSetLanguageConfig(nullptr, S("x"), one));
  EXPECT_EQ(InputLanguageConfigCount(app), 2);
  // Without an application there is no registry to read: the count is 0 and a lookup still answers
  // with usable defaults, so callers need no null check of their own.
  EXPECT_EQ(InputLanguageConfigCount(nullptr), 0);
  EXPECT_EQ(InputLanguageConfig(nullptr, S("go")).bracket_count, 3);
  AppFree(app);
}

TEST(LanguageConfig, ARegistrationOutlivesTheCallersStrings) {
  App* app = AppNew();
  // The buffer is exactly as long as the text, so a copy that looked for a terminator would read
  // beyond the allocation. Each string comes from malloc and has to be released with free, unlike
  // the arrays below, which use new[] and delete[].
  auto heap = [](const char* s) {
    char* p = static_cast<char*>(std::malloc(std::strlen(s)));
    std::memcpy(p, s, std::strlen(s));  // no terminator: only the length counts
    return base::Str(p, int(std::strlen(s)));
  };
  auto* brackets = new BracketPair[1]{{heap("<<"), heap(">>")}};
  // Three entries, where the defaults have two, so a copy that assumed the default count would
  // lose the last one; index 2 is read back at the end.
  auto* notIn = new u8[3]{4, 5, 6};
  auto* pairs = new AutoClosingPair[1]{{heap("`"), heap("'"), notIn, 3}};
  LanguageConfig c;
  c.brackets = brackets;
  c.bracket_count = 1;
  c.closing_pairs = pairs;
  c.closing_pair_count = 1;
  c.has_closing_pairs = 1;
  c.close_before = heap(";)");
  c.indentation = IndentationRules::FromPatterns(heap("do$"), heap("^end"));
  c.has_indentation_rules = 1;
  // The registration has to copy on three levels: the configuration itself, the arrays it points
  // to, and the strings and not_in lists that the array elements point to.
  ASSERT_TRUE(InputSetLanguageConfig(app, S("Mine"), c));
  // The caller lets go of everything at once; reading it back must not touch freed memory.
  for (base::Str s : {brackets[0].open, brackets[0].close, pairs[0].open, pairs[0].close, c.close_before,
                      c.indentation.increase_pattern, c.indentation.decrease_pattern}) {
    // The bytes are overwritten before they are freed, so a registration that had kept a caller's
    // pointer is likely to show up as wrong text even when the allocator leaves freed memory
    // readable.
    std::memset(s.s, '#', size_t(s.len));
    std::free(s.s);
  }
  delete[] brackets;
  delete[] notIn;
  delete[] pairs;
  // Registered as "Mine" and read as "mine": the key is canonicalised on both sides.
  LanguageConfig got = InputLanguageConfig(app, S("mine"));
  ASSERT_EQ(got.bracket_count, 1);
  EXPECT_EQ(Std(got.brackets[0].open), "<<");
  EXPECT_EQ(Std(got.brackets[0].close), ">>");
  ASSERT_EQ(got.closing_pair_count, 1);
  EXPECT_EQ(Std(got.closing_pairs[0].open), "`");
  EXPECT_EQ(Std(got.closing_pairs[0].close), "'");
  ASSERT_EQ(got.closing_pairs[0].not_in_count, 3);
  EXPECT_EQ(got.closing_pairs[0].not_in[2], 6);
  EXPECT_EQ(Std(got.close_before), ";)");
  EXPECT_EQ(Std(got.indentation.increase_pattern), "do$");
  EXPECT_EQ(Std(got.indentation.decrease_pattern), "^end");
  EXPECT_EQ(got.has_indentation_rules, 1);
  // Index len is one past the text. The caller's buffer had no byte there, so the zero can only
  // have been added by the copy.
  EXPECT_EQ(got.close_before.s[got.close_before.len], 0) << "copies are NUL-terminated";
  AppFree(app);
}

TEST(LanguageConfig, CopyKeepsFunctionsAndFlags) {
  // Only the address of this variable matters: it is an opaque user word that a copy must pass on
  // unchanged, not something to duplicate.
  static int word;
  LanguageConfig c = LanguageConfig::Default();
  c.indentation.user_data = &word;
  // A lambda without captures converts to a plain function pointer, which is what lets the copy's
  // function be compared by address below.
  c.indentation.increase = [](void*, const char*, int) { return true; };
  c.has_indentation_rules = 1;
  base::Arena* temp = base::GetTempArena();
  LanguageConfig copy = LanguageConfigCopy(temp, c);
  // Different addresses show that the arrays were duplicated; the next line checks the same one
  // level deeper, for the list inside an array element.
  EXPECT_NE(copy.brackets, c.brackets);
  EXPECT_NE(copy.closing_pairs[0].not_in, c.closing_pairs[0].not_in);
  EXPECT_EQ(copy.closing_pairs[4].not_in[1], 2);
  EXPECT_EQ(Std(copy.closing_pairs[3].close), "\"");
  EXPECT_EQ(copy.indentation.increase, c.indentation.increase);
  EXPECT_EQ(copy.indentation.user_data, &word);
  EXPECT_EQ(copy.has_closing_pairs, 1);
  EXPECT_EQ(copy.has_indentation_rules, 1);
  EXPECT_NE(base::ArenaOffsetOf(temp, copy.brackets), 0u) << "the copy lives in the arena given";
}

TEST(LanguageConfig, CanonicalNames) {
  // The negative length in the table counts as an empty name, and the two bytes before the Z stay
  // as they are because lowering works on ASCII letters, not on Unicode characters.
  struct Case {
    base::Str name;
    std::string want;
  } cases[] = {
      {S("PyThOn"), "python"},    {S("C++"), "c++"},   {S("\xC3\x84Z"), "\xC3\x84z"},  // only A-Z lowered
      {base::Str("abc", -1), ""}, {S(" Go "), " go "},
  };
  for (const Case& c : cases) {
    // With no application there is no provider to ask, so the built-in rule applies. With no arena
    // the result is the caller's to release, hence the StrFree at the end of the loop.
    base::Str got = LanguageCanonical(nullptr, nullptr, c.name);
    EXPECT_EQ(Text(got), c.want);
    // An empty result may have a null pointer, so the terminator is looked at only when there is
    // text storage.
    if (got.s) EXPECT_EQ(got.s[got.len], 0);
    base::StrFree(got);
  }
}

// Records each name the callbacks receive, in order, so that the tests can tell a cached answer
// from a fresh question as well as check the spelling that was passed.
struct Provider {
  std::vector<std::string> configAsked, contextAsked;
  int context = 0;
};

base::Str ProviderCanonical(void*, base::Arena* arena, base::Str name) {
  // The embedder's own rule: "py" is another name of "python".
  if (Std(name) == "py") return base::StrDup(arena, S("python"));
  // Other names are returned without lowering, so "Go" stays "Go" while this provider is set. The
  // result is allocated in the arena given, never returned as a view of the argument.
  return base::StrDup(arena, name);
}

bool ProviderConfig(void* user, base::Str name, LanguageConfig* out) {
  static_cast<Provider*>(user)->configAsked.push_back(Std(name));
  // The name is logged before the refusal, and out is left untouched when the answer is false.
  if (Std(name) != "zig") return false;
  *out = LanguageConfig::Default();
  out->bracket_count = 1;
  return true;
}

void ProviderContext(void* user, base::Str name, SyntaxContextFn* out) {
  // The function handed out keeps this pointer as its user word, so the provider object has to
  // outlive the functions obtained from it.
  auto* p = static_cast<Provider*>(user);
  p->contextAsked.push_back(Std(name));
  // Returning without writing to out is how a language says that it has no context function.
  if (Std(name) == "plain") return;
  out->user_word = p;
  // Adding the offset to the base value makes a result prove two things at once: which provider
  // object was reached and which offset was passed on.
  out->fn = [](void* word, const char*, int, int offset) { return static_cast<Provider*>(word)->context + offset; };
}

TEST(LanguageConfig, TheProviderCanonicalisesAndSupplies) {
  App* app = AppNew();
  Provider p;
  LanguageConfig two = LanguageConfig::Default();
  two.bracket_count = 2;
  // Registered before any provider exists, so the key comes from the built-in rule, which leaves
  // "python" as it is.
  InputSetLanguageConfig(app, S("python"), two);
  InputSetLanguageProvider(app, LanguageProvider{&p, ProviderCanonical, ProviderConfig, ProviderContext});
  // "py" becomes "python" through the provider and matches the registration. A registration wins
  // over the provider's own configuration, which is why "py" is missing from configAsked below.
  EXPECT_EQ(InputLanguageConfig(app, S("py")).bracket_count, 2) << "an earlier registration, found by the new rule";
  EXPECT_EQ(InputLanguageConfig(app, S("zig")).bracket_count, 1);
  EXPECT_EQ(InputLanguageConfig(app, S("Go")).bracket_count, 3) << "refused: the defaults";
  EXPECT_EQ(p.configAsked, (std::vector<std::string>{"zig", "Go"})) << "the provider's canonical name is used as is";
  // An empty provider takes the old one away. The configuration it supplied for "zig" was not kept
  // as a registration, and "py" is no longer another name of "python", so both lookups return the
  // defaults.
  InputSetLanguageProvider(app, LanguageProvider{});
  EXPECT_EQ(InputLanguageConfig(app, S("zig")).bracket_count, 3);
  EXPECT_EQ(InputLanguageConfig(app, S("py")).bracket_count, 3);
  InputSetLanguageProvider(nullptr, LanguageProvider{&p, nullptr, ProviderConfig, nullptr});  // nothing happens
  AppFree(app);
}

std::string gLanguage;
base::Str TestLanguage(void*) { return S(gLanguage); }

TEST(LanguageConfig, SyntaxContextsAreCachedUntilTheProviderOrLanguageChanges) {
  App* app = AppNew();
  App* other = AppNew();
  InputState s;
  s.highlighter.language = TestLanguage;
  gLanguage = "Quoted";
  base::Str text = S("x = 1");
  EXPECT_EQ(InputSyntaxContextAt(&s, app, text, 3), 0) << "no provider: plain code everywhere";

  Provider p;
  p.context = 10;
  InputSetLanguageProvider(app, LanguageProvider{&p, nullptr, nullptr, ProviderContext});
  // The base value 10 plus offset 3 gives 13; the next call reuses the function and gives 10 + 4 =
  // 14 without asking the provider again.
  EXPECT_EQ(InputSyntaxContextAt(&s, app, text, 3), 13) << "a new provider makes the cached function stale";
  EXPECT_EQ(InputSyntaxContextAt(&s, app, text, 4), 14);
  EXPECT_EQ(p.contextAsked, (std::vector<std::string>{"quoted"})) << "asked once, with the canonical name";

  // The same values are set again, so comparing providers would find no difference; the cached
  // function must still be dropped, and the count goes from 1 to 2.
  InputSetLanguageProvider(app, LanguageProvider{&p, nullptr, nullptr, ProviderContext});
  EXPECT_EQ(InputSyntaxContextAt(&s, app, text, 0), 10);
  EXPECT_EQ(p.contextAsked.size(), 2u) << "setting a provider again raises the generation";

  // Nothing announces this change to the input. The cache has to notice it by itself, from the
  // language the callback reports at the next query.
  gLanguage = "plain";
  EXPECT_EQ(InputSyntaxContextAt(&s, app, text, 2), 0) << "a language without a function";
  EXPECT_EQ(p.contextAsked.back(), "plain");
  // This query adds no question, since the other application has no provider, but it displaces
  // what was cached for the first one. The cache holds one application at a time, so the query
  // after it raises the count to 4.
  EXPECT_EQ(InputSyntaxContextAt(&s, other, text, 2), 0) << "another application has no provider";
  EXPECT_EQ(p.contextAsked.size(), 3u);
  EXPECT_EQ(InputSyntaxContextAt(&s, app, text, 2), 0);
  EXPECT_EQ(p.contextAsked.size(), 4u) << "back to the first application: asked again";

  // The direct lookup works without an input or its cache; calling the function with offset 5
  // gives 10 + 5 = 15.
  SyntaxContextFn f = InputSyntaxContextProvider(app, S("Quoted"));
  ASSERT_NE(f.fn, nullptr);
  EXPECT_EQ(f.fn(f.user_word, "", 0, 5), 15);
  EXPECT_EQ(InputSyntaxContextProvider(other, S("Quoted")).fn, nullptr);

  // Freeing also resets the pointer to null, which is what makes the second call below harmless.
  InputSyntaxCacheFree(&s);
  EXPECT_EQ(s.syntaxCache, nullptr);
  InputSyntaxCacheFree(&s);  // twice is harmless
  EXPECT_EQ(InputSyntaxContextAt(nullptr, app, text, 0), 0);
  EXPECT_EQ(InputSyntaxContextAt(&s, nullptr, text, 0), 0);
  AppFree(other);
  AppFree(app);
}

}  // namespace
}  // namespace vorn
