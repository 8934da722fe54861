#pragma once
// The application's live themes: the light and dark slots with the active mode (one record per
// application, an application global), the accessors every styled component reads, and the two
// ways to change a theme: an update scope (begin, edit the live theme, end: reconcile, switch
// mode, optionally re-resolve the registry's active theme, push, repaint every window) and
// direct installation and setters (push only).
//
//   ThemeStateOf ── first use: built-in slots ── ThemePush ── font resolution task posted
//   ThemeBeginUpdate ── caller edits the live slot ── ThemeEndUpdate ── ThemeTokensReconcile
//       ── mode switch ── re-resolve ── ThemePush (ThemeSyncRuntime, ThemeSyncBase)
//       ── font task ── AppRefreshWindows

#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"

namespace vorn {

struct ThemeFontTask;

struct AppThemeState {
  Theme light;
  Theme dark;
  ThemeMode mode = ThemeModeLight;
  bool initialised = false;
  bool font_resolution_posted = false;
  // The queued font task, told when the state dies so that it never runs for a freed
  // application.
  ThemeFontTask* pending_font_task = nullptr;

  AppThemeState() = default;
  AppThemeState(const AppThemeState&) = delete;
  AppThemeState& operator=(const AppThemeState&) = delete;
  ~AppThemeState();
};

// A caller-owned record of one update; owns nothing.
struct ThemeUpdateScope {
  App* app = nullptr;
  ThemeMode mode = ThemeModeLight;
  bool reresolve = false;
  Theme before;
  ThemeTokens tokens_before = Theme().tokens;
  base::Str registry_active[2];  // views into the registry's interned names, light then dark
};

// --- Reading the active theme (a null application still gives a usable theme) ---
AppThemeState* ThemeStateOf(const App* app);
const Theme* ThemeNow(const App* app);
const Theme* ThemeLight(const App* app);
const Theme* ThemeDark(const App* app);
ThemeMode ThemeGet(const App* app);
float ThemeFontSize(const App* app);
bool ThemeFocusRing(const App* app);
ScrollbarMode ScrollbarModeNow(const App* app);

// --- Changing themes ---
// The theme to edit: the live active slot; a scratch theme nothing reads without a scope or an
// application.
Theme* ThemeBeginUpdate(App* app, bool reresolve, ThemeUpdateScope* scope);
int ThemeEndUpdate(ThemeUpdateScope* scope);
// Replaces one slot wholesale and pushes it; 0 when there is no state.
int ThemeInstall(App* app, ThemeMode slot, const Theme& theme);
void ThemeSet(App* app, ThemeMode mode);
// Both slots, then both syncs; no reconciliation and no repaint.
void ThemeSetRadius(App* app, float r);
void ThemeSetFontSize(App* app, float size);
void ThemeSetFocusRing(App* app, bool on);
void ScrollbarModeSet(App* app, ScrollbarMode mode);
// The scrollbar mode for the system's scroller style: without b, 2 for overlay scrollers and
// 1 otherwise; with b, the overlay flag itself (1 or 0).
ScrollbarMode ScrollbarModeForSystem(bool overlay, bool b);

// --- Propagation (theme_sync.cpp) ---
// The active slot into the application's runtime style.
void ThemeSyncRuntime(App* app, const AppThemeState* state);
// The active theme into the base theme and the text-view defaults.
void ThemeSyncBase(App* app);
// The scrollbar mode from the system's scroller style; nothing on the headless platform.
void ThemeSyncScrollbarAppearance(App* app);
// The primary hover colour of the runtime style: primary x 0.85 + foreground x 0.15 per channel.
Rgba ThemePrimaryHoverMix(Rgba primary, Rgba foreground);

// --- System UI font (theme_font.cpp) ---
// The posted task: clears the posted flag and resolves ".SystemUIFont" (which stays itself).
void ThemeResolveDefaultFont(App* app);
base::Str ThemeFontNameWithFallbacks(base::Str family);
// The candidate when it is given, differs from the current family and is installed (exactly);
// otherwise empty.
base::Str ThemeSubstituteSystemFont(base::Str current, base::Str candidate, const base::Str* installed, int count);
// Whether the installed-family list was loaded (it is loaded once per process).
bool ThemeInstalledFontsLoaded();

}  // namespace vorn
