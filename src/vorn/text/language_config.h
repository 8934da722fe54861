#pragma once
// The bracket and indentation configuration of a language, registered per application under
// the canonical (lower-case, trimmed) language name; the newest registration wins.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct App;

struct BracketPair {
  base::Str open;
  base::Str close;
};

struct ClosingPair {
  base::Str open;
  base::Str close;
  base::Str notIn;  // syntax context kinds (one byte each) in which the pair is not auto-closed
};

struct LanguageConfig {
  const BracketPair* brackets = nullptr;
  i32 bracketCount = 0;
  const ClosingPair* closingPairs = nullptr;
  i32 closingPairCount = 0;
  u8 closingPairsInUse = 0;
  base::Str closerPermitting;
  base::Str increaseIndentPattern;
  base::Str decreaseIndentPattern;
  void* context = nullptr;
  bool (*increaseIndent)(void* context, base::Str text) = nullptr;
  bool (*decreaseIndent)(void* context, base::Str text) = nullptr;
  u8 rulesKind = 0;  // 1 functions, another non-zero value patterns, 0 none

  static LanguageConfig Default();
};

// Supplies configurations for languages that are not registered (installed by the embedder);
// a null function supplies nothing.
struct LanguageProvider {
  void* userData = nullptr;
  // True when it filled *out for the canonical (trimmed, lower-case) name.
  bool (*languageConfig)(void* userData, base::Str canonicalName, LanguageConfig* out) = nullptr;
};

// Replaces the application's language provider; nothing without an application.
void InputSetLanguageProvider(App* app, const LanguageProvider& provider);

// The configuration for a language name: the newest registered under its canonical form, else
// what the language provider supplies, else the default one.
LanguageConfig InputLanguageConfig(App* app, base::Str language);
// Registers a configuration; its lists and texts must outlive the application. A configuration
// already registered under the same canonical name is replaced. False without an application
// or when the registry cannot grow.
bool InputSetLanguageConfig(App* app, base::Str language, const LanguageConfig& config);
// The number of registered configurations (0 without an application).
int InputLanguageConfigCount(App* app);

// Reports the syntax context kind (0 ordinary code; what other values mean is the language's)
// at a byte offset of a text.
struct SyntaxContextResolver {
  int (*fn)(void* context, base::Str text, int offset) = nullptr;
  void* context = nullptr;
};

// Registers the resolver of a language (newest first); false without an application.
bool InputSetSyntaxContextResolver(App* app, base::Str language, SyntaxContextResolver resolver);
// The resolver registered for the language's canonical name; one with a null function when none.
SyntaxContextResolver InputSyntaxContextResolver(App* app, base::Str language);

}  // namespace vorn
