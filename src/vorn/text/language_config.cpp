// The language settings of an application: configurations deep-copied into the settings' own
// arena under their canonical names (newest first on lookup), the embedder's provider, and the
// per-input cache of the provider's syntax-context function. Lookups canonicalise in the temp
// arena and give it back before returning.

#include "vorn/text/language_config.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

const BracketPair kDefaultBrackets[] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
// Contexts 1 and 2, where the kit's defaults and "json" close no pair; which syntax a provider
// reports under them is the provider's.
const u8 kNotInContexts[] = {1, 2};
const AutoClosingPair kDefaultClosingPairs[] = {
    {"(", ")", kNotInContexts, 2},   {"[", "]", kNotInContexts, 2}, {"{", "}", kNotInContexts, 2},
    {"\"", "\"", kNotInContexts, 2}, {"'", "'", kNotInContexts, 2},
};

// Generations are unique across applications: a cache made for a freed application whose
// address a new one reuses can never take the new provider's generation for its own.
std::atomic<u64> gProviderGeneration{0};

// Restores the temp arena when a lookup is done with its scratch copies.
struct TempScope {
  base::Arena* temp = base::GetTempArena();
  u64 mark = temp ? base::ArenaUsed(temp) : 0;
  ~TempScope() {
    if (temp) temp->PopTo(mark);
  }
};

bool SameBytes(base::Str a, base::Str b) {
  int la = a.s && a.len > 0 ? a.len : 0, lb = b.s && b.len > 0 ? b.len : 0;
  return la == lb && (la == 0 || std::memcmp(a.s, b.s, size_t(la)) == 0);
}

void* PushArray(base::Arena* arena, i64 count, u64 size) {
  if (count <= 0) return nullptr;
  u64 bytes = u64(count) * size;
  return arena ? arena->Push(bytes, 8, true) : std::calloc(size_t(count), size_t(size));
}

// An empty string when the copy fails, so that a failed piece reads as empty, never as freed.
base::Str CopyStr(base::Arena* arena, base::Str s) {
  if (!s.s || s.len <= 0) return base::Str();
  base::Str c = base::StrDup(arena, s);
  return c.s ? c : base::Str();
}

// The entry for a canonical name, searched from the newest; -1 when none. Stored names are
// canonicalised again, so a provider installed after a registration still finds it.
int FindEntry(LanguageSettings* settings, base::Arena* temp, base::Str canonical) {
  bool recanonicalise = settings->provider.canonical_name != nullptr;
  for (int i = settings->entries.Size() - 1; i >= 0; i--) {
    base::Str stored = settings->entries[i].name;
    if (recanonicalise) stored = LanguageCanonical(settings, temp, stored);
    if (SameBytes(stored, canonical)) return i;
  }
  return -1;
}

bool EnsureArena(LanguageSettings* settings) {
  if (settings->arena) return true;
  base::ArenaParams params;
  params.reserveSize = base::kArenaDefaultReserve;
  params.commitStep = base::kArenaDefaultCommitStep;
  settings->arena = base::ArenaAlloc(params);
  return settings->arena != nullptr;
}

}  // namespace

// --- Records ---

IndentationRules IndentationRules::FromPatterns(base::Str increase, base::Str decrease) {
  IndentationRules r;
  r.increase_pattern = increase;
  r.decrease_pattern = decrease;
  return r;
}

LanguageConfig LanguageConfig::Default() {
  LanguageConfig c;
  c.brackets = kDefaultBrackets;
  c.bracket_count = 3;
  c.closing_pairs = kDefaultClosingPairs;
  c.closing_pair_count = 5;
  c.has_closing_pairs = 1;
  c.close_before = base::Str(";:.,=}])>");
  return c;
}

LanguageSettings::~LanguageSettings() {
  if (arena) base::ArenaDelete(arena);
}

// --- Canonical names and copies ---

base::Str LanguageCanonical(const LanguageSettings* settings, base::Arena* arena, base::Str name) {
  if (name.len < 0) name = base::Str("", 0);
  if (settings && settings->provider.canonical_name) {
    return settings->provider.canonical_name(settings->provider.user_data, arena, name);
  }
  base::Str copy = base::StrDup(arena, name.s ? name : base::Str("", 0));
  if (!copy.s) return base::Str();
  for (int i = 0; i < copy.len; i++) {
    if (copy.s[i] >= 'A' && copy.s[i] <= 'Z') copy.s[i] = char(copy.s[i] - 'A' + 'a');
  }
  return copy;
}

LanguageConfig LanguageConfigCopy(base::Arena* arena, const LanguageConfig& config) {
  LanguageConfig c = config;
  c.close_before = CopyStr(arena, config.close_before);
  c.indentation.increase_pattern = CopyStr(arena, config.indentation.increase_pattern);
  c.indentation.decrease_pattern = CopyStr(arena, config.indentation.decrease_pattern);
  auto* brackets = static_cast<BracketPair*>(
      config.brackets ? PushArray(arena, config.bracket_count, sizeof(BracketPair)) : nullptr);
  c.brackets = brackets;
  c.bracket_count = brackets ? config.bracket_count : 0;
  for (int i = 0; i < c.bracket_count; i++) {
    brackets[i].open = CopyStr(arena, config.brackets[i].open);
    brackets[i].close = CopyStr(arena, config.brackets[i].close);
  }
  auto* pairs = static_cast<AutoClosingPair*>(
      config.closing_pairs ? PushArray(arena, config.closing_pair_count, sizeof(AutoClosingPair)) : nullptr);
  c.closing_pairs = pairs;
  c.closing_pair_count = pairs ? config.closing_pair_count : 0;
  for (int i = 0; i < c.closing_pair_count; i++) {
    const AutoClosingPair& from = config.closing_pairs[i];
    pairs[i].open = CopyStr(arena, from.open);
    pairs[i].close = CopyStr(arena, from.close);
    auto* notIn = static_cast<u8*>(from.not_in ? PushArray(arena, from.not_in_count, 1) : nullptr);
    if (notIn) std::memcpy(notIn, from.not_in, size_t(from.not_in_count));
    pairs[i].not_in = notIn;
    pairs[i].not_in_count = notIn ? from.not_in_count : 0;
  }
  return c;
}

// --- Registry ---

void InputSetLanguageProvider(App* app, const LanguageProvider& provider) {
  LanguageSettings* settings = AppGlobalEnsure<LanguageSettings>(app);
  if (!settings) return;
  settings->provider = provider;
  settings->provider_generation = ++gProviderGeneration;
}

bool InputSetLanguageConfig(App* app, base::Str name, const LanguageConfig& config) {
  if (!app || !name.s || name.len <= 0) return false;
  LanguageSettings* settings = AppGlobalEnsure<LanguageSettings>(app);
  if (!settings || !EnsureArena(settings)) return false;
  TempScope scratch;
  base::Str canonical = LanguageCanonical(settings, scratch.temp, name);
  if (canonical.len <= 0) return false;
  LanguageConfig copy = LanguageConfigCopy(settings->arena, config);
  int at = FindEntry(settings, scratch.temp, canonical);
  if (at >= 0) {
    settings->entries[at].config = copy;
    return true;
  }
  base::Str stored = CopyStr(settings->arena, canonical);
  return stored.s && settings->entries.Append(settings->arena, LanguageSettingsEntry{stored, copy});
}

LanguageConfig InputLanguageConfig(App* app, base::Str name) {
  LanguageSettings* settings = AppGlobalGet<LanguageSettings>(app);
  if (!settings) return LanguageConfig::Default();
  TempScope scratch;
  base::Str canonical = LanguageCanonical(settings, scratch.temp, name);
  int at = FindEntry(settings, scratch.temp, canonical);
  if (at >= 0) return settings->entries[at].config;
  LanguageConfig supplied;
  const LanguageProvider& p = settings->provider;
  if (p.language_config && p.language_config(p.user_data, canonical, &supplied)) return supplied;
  return LanguageConfig::Default();
}

int InputLanguageConfigCount(App* app) {
  LanguageSettings* settings = AppGlobalGet<LanguageSettings>(app);
  return settings ? settings->entries.Size() : 0;
}

// --- Syntax context ---

SyntaxContextFn InputSyntaxContextProvider(App* app, base::Str name) {
  LanguageSettings* settings = AppGlobalGet<LanguageSettings>(app);
  SyntaxContextFn out;
  if (!settings || !settings->provider.syntax_context) return out;
  TempScope scratch;
  base::Str canonical = LanguageCanonical(settings, scratch.temp, name);
  settings->provider.syntax_context(settings->provider.user_data, canonical, &out);
  return out;
}

int InputSyntaxContextAt(InputState* state, App* app, base::Str text, int offset) {
  if (!state || !app) return 0;
  base::Str language = state->highlighter.language ? state->highlighter.Language() : base::Str("", 0);
  LanguageSettings* settings = AppGlobalGet<LanguageSettings>(app);
  u64 generation = settings ? settings->provider_generation : 0;
  InputSyntaxCache* cache = state->syntaxCache;
  bool fresh =
      cache && cache->app == app && cache->provider_generation == generation && SameBytes(cache->language, language);
  if (!fresh) {
    if (!cache) cache = state->syntaxCache = new (std::nothrow) InputSyntaxCache();
    if (!cache) return 0;
    base::StrFree(cache->language);
    cache->app = app;
    cache->provider_generation = generation;
    cache->language = base::StrDup(language);
    cache->context = InputSyntaxContextProvider(app, language);
  }
  const SyntaxContextFn& f = cache->context;
  return f.fn ? f.fn(f.user_word, text.s, text.len, offset) : 0;
}

void InputSyntaxCacheFree(InputState* state) {
  if (!state || !state->syntaxCache) return;
  base::StrFree(state->syntaxCache->language);
  delete state->syntaxCache;
  state->syntaxCache = nullptr;
}

}  // namespace vorn
