#pragma once
// The editing configuration of a language (bracket pairs, pairs closed as they are typed, the
// characters a closer may precede, indentation rules), kept per application in an arena of its
// own under the canonical language name, and the syntax context at a position as an embedder's
// provider reports it. Registrations are deep copies: a caller may free what it registered at
// once. The editing operations (auto-close, Enter) read the configuration and the context.
//
//   InputSetLanguageConfig ── LanguageCanonical ── LanguageConfigCopy (settings arena)
//   InputLanguageConfig ── registered entry | provider.language_config | LanguageConfig::Default
//   InputSyntaxContextAt ── per-input cache (application, provider generation, language)
//     ── provider.syntax_context ── context function

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct App;
struct InputState;

struct BracketPair {
  base::Str open;
  base::Str close;
};

struct AutoClosingPair {
  base::Str open;
  base::Str close;
  const u8* not_in = nullptr;  // syntax-context values in which the pair is not closed
  i32 not_in_count = 0;
};

struct IndentationRules {
  base::Str increase_pattern;  // matched against the line before the caret
  base::Str decrease_pattern;  // matched against the rest of the line after the caret
  void* user_data = nullptr;
  // Used in place of the pattern beside them when set.
  bool (*increase)(void* user_data, const char* line, int length) = nullptr;
  bool (*decrease)(void* user_data, const char* text, int length) = nullptr;

  static IndentationRules FromPatterns(base::Str increase, base::Str decrease);
};

struct LanguageConfig {
  const BracketPair* brackets = nullptr;
  i32 bracket_count = 0;
  const AutoClosingPair* closing_pairs = nullptr;
  i32 closing_pair_count = 0;
  u8 has_closing_pairs = 0;  // 0: auto-closing uses brackets, without context exclusions
  base::Str close_before;    // characters before which an automatic closer may be inserted
  IndentationRules indentation;
  u8 has_indentation_rules = 0;

  // Round, square and curly brackets; those and both quotes closed outside contexts 1 and 2.
  static LanguageConfig Default();
};

// A syntax-context function: the value at a byte offset of a text, 0 meaning plain code.
struct SyntaxContextFn {
  void* user_word = nullptr;
  i32 (*fn)(void* user_word, const char* text, int length, int offset) = nullptr;
};

// Installed by an embedder; every member may be null.
struct LanguageProvider {
  void* user_data = nullptr;
  base::Str (*canonical_name)(void* user_data, base::Arena* arena, base::Str name) = nullptr;
  // A configuration for a language that is not registered; true when it filled *out.
  bool (*language_config)(void* user_data, base::Str canonical_name, LanguageConfig* out) = nullptr;
  void (*syntax_context)(void* user_data, base::Str canonical_name, SyntaxContextFn* out) = nullptr;
};

struct LanguageSettingsEntry {
  base::Str name;  // canonical, NUL-terminated, in the settings arena
  LanguageConfig config;
};

// One per application (an application global), deleted with the application.
struct LanguageSettings {
  base::Arena* arena = nullptr;  // made on first registration
  LanguageProvider provider;
  u64 provider_generation = 0;  // raised every time a provider is set
  base::ArenaVec<LanguageSettingsEntry> entries;

  LanguageSettings() = default;
  ~LanguageSettings();
  LanguageSettings(const LanguageSettings&) = delete;
  LanguageSettings& operator=(const LanguageSettings&) = delete;
};

// The per-input cache of the syntax-context function (heap, made on first use).
struct InputSyntaxCache {
  App* app = nullptr;
  u64 provider_generation = 0;
  base::Str language;  // heap copy
  SyntaxContextFn context;
};

// Copies the provider into the settings and raises the generation; nothing without an application.
void InputSetLanguageProvider(App* app, const LanguageProvider& provider);
// Registers a deep copy of the configuration under the canonical name, replacing an entry of the
// same canonical name. False (nothing registered) without an application or with an empty name.
bool InputSetLanguageConfig(App* app, base::Str name, const LanguageConfig& config);
// The registered configuration, else the provider's, else the defaults. Its strings belong to
// the registry and live as long as the application.
LanguageConfig InputLanguageConfig(App* app, base::Str name);
// The number of registered configurations (0 without an application).
int InputLanguageConfigCount(App* app);

// The provider's canonical form when it has one, else the name with A-Z lowered; NUL-terminated
// in the arena (heap when null). A negative length gives an empty result.
base::Str LanguageCanonical(const LanguageSettings* settings, base::Arena* arena, base::Str name);
// A deep copy of every string and list of the configuration into the arena (heap when null);
// functions, user word and flags as they are. A failed allocation leaves that piece empty.
LanguageConfig LanguageConfigCopy(base::Arena* arena, const LanguageConfig& config);

// The context function the provider gives for the language, or an empty one.
SyntaxContextFn InputSyntaxContextProvider(App* app, base::Str name);
// The syntax-context value at a byte offset of the state's text (0 when nothing can tell),
// caching the context function in the state.
int InputSyntaxContextAt(InputState* state, App* app, base::Str text, int offset);
// Frees the state's cache and its name copy.
void InputSyntaxCacheFree(InputState* state);

// --- Indentation patterns (indent_pattern.cpp) ---
// A byte-oriented subset of regular expressions: literal bytes, "." any byte, classes "[...]"
// of listed bytes (a backslash takes the next byte literally; no ranges, no negation), the
// escapes \d \w \s \S (a backslash before any other byte is that byte), "*", "+" and "?" after
// an atom (at most 1024 repetitions), "^" only at text position 0 and "$" only at the end. A
// match must use up the pattern and the whole rest of the text. Matching stops after a fixed
// step budget and answers false, so a pattern that backtracks without end cannot stall Enter.

// Matches from the pattern position and the text position.
bool IndentHere(base::Str pattern, int pattern_pos, base::Str text, int text_pos);
// False for a null pattern; one that starts with "^" is tried at position 0 only, any other at
// 0, 1, ..., length.
bool IndentPatternMatch(base::Str pattern, base::Str text);
// The steps one search may take; past them the answer is "no match".
constexpr int kIndentPatternStepBudget = 200000;
// IndentPatternMatch that also reports the steps it took (at most the budget plus one: the step
// that found the budget spent), so that the budget's effect can be checked by counting.
bool IndentPatternMatchCounted(base::Str pattern, base::Str text, int* steps);

}  // namespace vorn
