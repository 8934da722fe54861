// The language configuration registry of an application (an application global) and the
// default configuration: round, square and curly brackets, and quotes that are not auto-closed
// inside strings and comments (syntax contexts 1 and 2).

#include "vorn/text/language_config.h"

#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

namespace {

const BracketPair kDefaultBrackets[] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
const char kNotInStringOrComment[] = {1, 2};
const ClosingPair kDefaultClosingPairs[] = {
    {"(", ")", base::Str(kNotInStringOrComment, 2)}, {"[", "]", base::Str(kNotInStringOrComment, 2)},
    {"{", "}", base::Str(kNotInStringOrComment, 2)}, {"\"", "\"", base::Str(kNotInStringOrComment, 2)},
    {"'", "'", base::Str(kNotInStringOrComment, 2)},
};

struct LanguageConfigEntry {
  base::Str name;  // heap, canonical
  LanguageConfig config;
};

struct ResolverEntry {
  base::Str name;  // heap, canonical
  SyntaxContextResolver resolver;
};

struct LanguageConfigRegistry {
  base::Vec<LanguageConfigEntry> entries;  // oldest first
  base::Vec<ResolverEntry> resolvers;      // oldest first
  LanguageProvider provider;
  ~LanguageConfigRegistry() {
    for (LanguageConfigEntry& e : entries) base::StrFree(e.name);
    for (ResolverEntry& e : resolvers) base::StrFree(e.name);
  }
};

// The trimmed, lower-case heap copy of a language name (empty, not null, for an empty name).
base::Str CanonicalLanguageName(base::Str language) {
  base::Str name = base::StrDup(base::StrTrimAscii(language));
  if (!name.s) name = base::StrDup(base::Str("", 0));
  if (name.s) base::StrLowerAscii(name.s);
  return name;
}

bool LanguageNameEq(base::Str canonical, base::Str name) {
  base::Str t = base::StrTrimAscii(name);
  if (t.len != canonical.len) return false;
  for (int i = 0; i < t.len; i++) {
    char c = t.s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != canonical.s[i]) return false;
  }
  return true;
}

}  // namespace

LanguageConfig LanguageConfig::Default() {
  LanguageConfig c;
  c.brackets = kDefaultBrackets;
  c.bracketCount = 3;
  c.closingPairs = kDefaultClosingPairs;
  c.closingPairCount = 5;
  c.closingPairsInUse = 1;
  c.closerPermitting = base::Str(";:.,=}])>");
  return c;
}

LanguageConfig InputLanguageConfig(App* app, base::Str language) {
  LanguageConfigRegistry* r = AppGlobalGet<LanguageConfigRegistry>(app);
  for (int i = r ? r->entries.len - 1 : -1; i >= 0; i--) {
    if (LanguageNameEq(r->entries[i].name, language)) return r->entries[i].config;
  }
  if (r && r->provider.languageConfig) {
    base::Str name = CanonicalLanguageName(language);
    LanguageConfig supplied;
    bool got = name.s && r->provider.languageConfig(r->provider.userData, name, &supplied);
    base::StrFree(name);
    if (got) return supplied;
  }
  return LanguageConfig::Default();
}

void InputSetLanguageProvider(App* app, const LanguageProvider& provider) {
  if (LanguageConfigRegistry* r = AppGlobalEnsure<LanguageConfigRegistry>(app)) r->provider = provider;
}

bool InputSetLanguageConfig(App* app, base::Str language, const LanguageConfig& config) {
  LanguageConfigRegistry* r = AppGlobalEnsure<LanguageConfigRegistry>(app);
  if (!r) return false;
  // A second registration of a name replaces the first, so that setting up an application
  // again (or re-registering a language) does not grow the registry.
  for (LanguageConfigEntry& e : r->entries) {
    if (LanguageNameEq(e.name, language)) {
      e.config = config;
      return true;
    }
  }
  base::Str name = CanonicalLanguageName(language);
  if (!name.s) return false;
  if (!r->entries.Append(LanguageConfigEntry{name, config})) {
    base::StrFree(name);
    return false;
  }
  return true;
}

int InputLanguageConfigCount(App* app) {
  LanguageConfigRegistry* r = AppGlobalGet<LanguageConfigRegistry>(app);
  return r ? int(r->entries.len) : 0;
}

bool InputSetSyntaxContextResolver(App* app, base::Str language, SyntaxContextResolver resolver) {
  LanguageConfigRegistry* r = AppGlobalEnsure<LanguageConfigRegistry>(app);
  if (!r) return false;
  base::Str name = CanonicalLanguageName(language);
  if (!name.s) return false;
  if (!r->resolvers.Append(ResolverEntry{name, resolver})) {
    base::StrFree(name);
    return false;
  }
  return true;
}

SyntaxContextResolver InputSyntaxContextResolver(App* app, base::Str language) {
  LanguageConfigRegistry* r = AppGlobalGet<LanguageConfigRegistry>(app);
  for (int i = r ? r->resolvers.len - 1 : -1; i >= 0; i--) {
    if (LanguageNameEq(r->resolvers[i].name, language)) return r->resolvers[i].resolver;
  }
  return SyntaxContextResolver{};
}

}  // namespace vorn
