// The theme registry: creation with the built-in set, interning, loading sets in order, finding
// and applying entries, reset and free. Entries keep views into the registry's JSON arena (their
// colours) and into its interned strings (names, credits, fonts), so a set that fails to parse
// or adds nothing rolls the JSON arena back and leaves no trace.

#include "vorn/theme/theme_registry.h"

#include <cstring>

#include "vorn/base/dir_watch.h"
#include "vorn/base/json.h"
#include "vorn/theme/theme_resolve.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

namespace {

int ModeIndex(ThemeMode mode) { return mode == ThemeModeDark ? 1 : 0; }

base::Arena* NewRegistryArena() {
  base::ArenaParams p;
  p.reserveSize = base::kArenaDefaultReserve;  // 64 MiB reserved, committed 64 KiB at a time
  p.commitStep = base::kArenaDefaultCommitStep;
  return base::ArenaAlloc(p);
}

// Rolls back to pos, never into the arena's header.
void RollBack(base::Arena* arena, u64 pos) {
  arena->PopTo(pos < base::kArenaHeaderSize ? base::kArenaHeaderSize : pos);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

int CompareNamesI(base::Str a, base::Str b) {
  int la = a.len > 0 ? a.len : 0, lb = b.len > 0 ? b.len : 0;
  for (int i = 0; i < la && i < lb; i++) {
    char x = LowerAscii(a.s[i]), y = LowerAscii(b.s[i]);
    if (x != y) return (unsigned char)x < (unsigned char)y ? -1 : 1;
  }
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Whether a new entry sorts before an existing one: default themes first, light before dark,
// then names ignoring case; equal names keep their loading order.
bool SortsBefore(const ThemeConfig& n, const ThemeConfig& e) {
  if (n.is_default != e.is_default) return n.is_default;
  if (n.is_dark != e.is_dark) return !n.is_dark;
  return CompareNamesI(n.name, e.name) < 0;
}

bool HasName(const ThemeRegistry* r, base::Str name) {
  for (const ThemeConfig& c : r->configs) {
    if (base::StrCmp(c.name, name) == 0) return true;
  }
  return false;
}

void Insert(ThemeRegistry* r, const ThemeConfig& config) {
  int at = 0;
  while (at < r->configs.len && !SortsBefore(config, r->configs[at])) at++;
  r->configs.InsertAt(at, config);
}

// Interns a text the set gave; a text the set left out stays the null text ("not given").
base::Str InternGiven(ThemeRegistry* r, base::Str text) { return text.s ? ThemeIntern(r, text) : base::Str(); }

int AddThemes(ThemeRegistry* r, const ThemeSetConfig& set) {
  int added = 0;
  for (int i = 0; i < set.Count(); i++) {
    ThemeConfig c;
    if (!ThemeConfigFromJson(JsonAt(set.themes, i), set, &c) || HasName(r, c.name)) continue;
    c.name = ThemeIntern(r, c.name);
    c.author = InternGiven(r, c.author);
    c.url = InternGiven(r, c.url);
    c.font_family = InternGiven(r, c.font_family);
    c.mono_font_family = InternGiven(r, c.mono_font_family);
    Insert(r, c);
    added++;
  }
  return added;
}

void NameDefaultsActive(ThemeRegistry* r) {
  for (const ThemeConfig& c : r->configs) {
    if (c.is_default) r->active[c.is_dark ? 1 : 0] = c.name;
  }
}

void Initialise(App* app, ThemeRegistry* r) {
  r->initialised = true;
  r->json_arena = NewRegistryArena();
  r->string_arena = NewRegistryArena();
  ThemeRegistryLoadStr(app, ThemeDefaultSetJson());
  NameDefaultsActive(r);
}

void SetActive(ThemeRegistry* r, ThemeMode mode, base::Str name) { r->active[ModeIndex(mode)] = ThemeIntern(r, name); }

}  // namespace

ThemeRegistry::~ThemeRegistry() {
  if (watch_id) DirWatchStop(watch_id);
  if (json_arena) base::ArenaDelete(json_arena);
  if (string_arena) base::ArenaDelete(string_arena);
}

ThemeRegistry* RegistryOf(const App* app) {
  App* a = const_cast<App*>(app);  // the registry is the application's global, made on demand
  ThemeRegistry* r = AppGlobalEnsure<ThemeRegistry>(a);
  if (r && !r->initialised) Initialise(a, r);
  return r;
}

ThemeRegistry* ThemeRegistryInit(App* app) { return RegistryOf(app); }

base::Str ThemeRegistryActive(App* app, ThemeMode mode) {
  RegistryOf(app);
  return ThemeRegistryActiveIfAny(app, mode);
}

base::Str ThemeRegistryActiveIfAny(const App* app, ThemeMode mode) {
  const ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  if (!r || r->active[ModeIndex(mode)].len <= 0) return base::Str("");
  return r->active[ModeIndex(mode)];
}

bool ThemeApplyConfig(App* app, Theme* theme, const ThemeConfig* config) {
  if (!theme || !config) return false;
  ThemeMode mode = config->is_dark ? ThemeModeDark : ThemeModeLight;
  ThemeConfigResolve(theme, config, mode == ThemeModeDark ? ThemeDefaultDark() : ThemeDefaultLight());
  theme->mode = mode;
  if (ThemeRegistry* r = RegistryOf(app)) SetActive(r, mode, config->name);
  return true;
}

base::Str ThemeIntern(ThemeRegistry* r, base::Str text) {
  if (!r || !r->string_arena || !text.s || text.len < 0) return base::Str();
  for (base::Str s : r->interned) {
    if (base::StrCmp(s, text) == 0) return s;
  }
  base::Str copy = base::StrDup(r->string_arena, text);
  if (!copy.s || !r->interned.Append(copy)) return base::Str();
  return copy;
}

int ThemeRegistryLoadStr(App* app, base::Str json) {
  ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  if (!r || !r->json_arena || !json.s || json.len < 1) return 0;
  u64 mark = base::ArenaUsed(r->json_arena);
  ThemeSetConfig set;
  int added = ThemeSetConfigParse(JsonParse(r->json_arena, json), &set) ? AddThemes(r, set) : 0;
  if (added == 0) RollBack(r->json_arena, mark);
  return added;
}

int ThemeRegistryCount(const App* app) {
  const ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  return r ? r->configs.len : 0;
}

const ThemeConfig* ThemeRegistryAt(const App* app, int index) {
  const ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  return r && index >= 0 && index < r->configs.len ? &r->configs[index] : nullptr;
}

const ThemeConfig* ThemeRegistryFind(const App* app, base::Str name) {
  const ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  if (!r || name.len <= 0) return nullptr;
  for (const ThemeConfig& c : r->configs) {
    if (base::StrCmp(c.name, name) == 0) return &c;
  }
  return nullptr;
}

bool ThemeRegistryApply(App* app, const ThemeConfig* config) {
  if (!config) return false;
  ThemeUpdateScope scope;
  Theme* live = ThemeBeginUpdate(app, false, &scope);
  ThemeApplyConfig(app, live, config);
  ThemeEndUpdate(&scope);
  return true;
}

bool ThemeRegistryApply(App* app, base::Str name) {
  const ThemeConfig* config = ThemeRegistryFind(app, name);
  return config && ThemeRegistryApply(app, config);
}

int ThemeRegistryReset(App* app) {
  ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  if (!r) return 0;
  ThemeInstall(app, ThemeModeLight, *ThemeDefaultLight());
  int result = ThemeInstall(app, ThemeModeDark, *ThemeDefaultDark());
  NameDefaultsActive(r);
  AppRefreshWindows(app);
  return result;
}

void ThemeRegistryFree(App* app) { AppGlobalRemoveRaw(app, AppGlobalKey<ThemeRegistry>()); }

}  // namespace vorn
