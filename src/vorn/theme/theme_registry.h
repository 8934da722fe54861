#pragma once
// The application's theme registry, one per application (an application global): every theme
// loaded from theme sets, kept sorted (default themes first, light before dark, then by name
// ignoring case), with the name of the active theme of each mode. It is created with the
// built-in "Default" set loaded; a themes folder can be loaded, and watched so that an edit to
// its files reloads every theme at once.
//
//   RegistryOf ── LoadStr(built-in set) ── default entries named active
//   ThemeRegistryApply ── ThemeBeginUpdate ── ThemeConfigResolve ── active name ── ThemeEndUpdate
//   ThemeRegistryWatchDir ── DirWatchStart ── ThemeRegistryReload
//       └── folder changed ── ThemeRegistryOnDirChange ── ThemeRegistryReload
//   ThemeRegistryReload ── new JSON arena ── built-in set ── remembered folders
//       ── inactive mode installed ── update scope with re-resolve ── old arena unmapped

#include "vorn/base/arena.h"
#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_set.h"

namespace vorn {

struct ThemeRegistry {
  base::Arena* json_arena = nullptr;    // the parsed sets; the entries' colors point into it
  base::Arena* string_arena = nullptr;  // the interned strings
  base::Vec<base::Str> interned;        // each string once, NUL-terminated
  base::Vec<ThemeConfig> configs;       // sorted; see ThemeRegistryLoadStr
  base::Vec<base::Str> folders;         // remembered themes folders (interned)
  base::Str active[2];                  // interned names of the active light and dark themes
  int watch_id = 0;
  bool initialised = false;

  ThemeRegistry() = default;
  ThemeRegistry(const ThemeRegistry&) = delete;
  ThemeRegistry& operator=(const ThemeRegistry&) = delete;
  ~ThemeRegistry();
};

// Files of a themes folder: at most this many entries are listed, files above this size and
// paths above 1,023 bytes are skipped.
constexpr int kThemesDirMaxEntries = 128;
constexpr long kThemeFileMaxBytes = 4L << 20;

// The registry, created and initialised on the first call; null for a null application.
ThemeRegistry* RegistryOf(const App* app);
ThemeRegistry* ThemeRegistryInit(App* app);
// The active theme name of the mode; empty when there is no registry (this one creates it).
base::Str ThemeRegistryActive(App* app, ThemeMode mode);
// The same, never creating the registry.
base::Str ThemeRegistryActiveIfAny(const App* app, ThemeMode mode);
// Resolves the config over the built-in default theme of its mode into theme, sets the theme's
// mode and records the config's name as the active name of that mode. Installs nothing and
// notifies nobody. False when theme or config is null.
bool ThemeApplyConfig(App* app, Theme* theme, const ThemeConfig* config);

base::Str ThemeIntern(ThemeRegistry* r, base::Str text);
// Themes added from a theme-set text; 0 (the registry as it was) when the text is no set.
int ThemeRegistryLoadStr(App* app, base::Str json);
int ThemeRegistryCount(const App* app);
const ThemeConfig* ThemeRegistryAt(const App* app, int index);
// Exact (case-sensitive) name match; null when none.
const ThemeConfig* ThemeRegistryFind(const App* app, base::Str name);
bool ThemeRegistryApply(App* app, const ThemeConfig* config);
bool ThemeRegistryApply(App* app, base::Str name);
int ThemeRegistryReset(App* app);
void ThemeRegistryFree(App* app);

// --- Themes folders (theme_registry_dir.cpp) ---
bool ThemesDirRemember(ThemeRegistry* r, const char* folder);
int ThemesDirLoadFiles(App* app, const char* folder);
int ThemeRegistryLoadDir(App* app, base::Str folder);
int ThemeRegistryReload(App* app);
bool ThemeRegistryWatchDir(App* app, base::Str folder, base::Func0 done);
void ThemeRegistryOnDirChange(App* app);

}  // namespace vorn
