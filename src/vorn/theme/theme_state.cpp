// The application's theme state: first use fills both slots with the built-in themes; update
// scopes edit the live slot and end with reconciliation, the mode switch, the optional
// re-resolve of the registry's active theme, the push to the runtime style and the base theme,
// the font resolution task and a repaint; installation and the setters only push. The caret
// blink of the active slot survives every change in both slots, so carets never change pace
// with a theme.

#include "vorn/theme/theme_state.h"

#include <new>

#include "vorn/base/exec.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_resolve.h"

namespace vorn {

struct ThemeFontTask {
  App* app;  // null once the application's theme state is gone
};

AppThemeState::~AppThemeState() {
  if (pending_font_task) pending_font_task->app = nullptr;
}

namespace {

Theme& Slot(AppThemeState* s, ThemeMode mode) { return mode == ThemeModeDark ? s->dark : s->light; }

const Theme* BuiltIn(ThemeMode mode) { return mode == ThemeModeDark ? ThemeDefaultDark() : ThemeDefaultLight(); }

bool SameText(base::Str a, base::Str b) { return base::StrCmp(a, b) == 0; }

// The state when it exists; never creates it.
AppThemeState* StateIfAny(const App* app) { return AppGlobalGet<AppThemeState>(app); }

void Push(App* app, AppThemeState* s) {
  ThemeSyncRuntime(app, s);
  ThemeSyncBase(app);
}

// Takes the task off its state (when the application is still alive) and frees it.
App* FinishFontTask(ThemeFontTask* task) {
  App* app = task->app;
  if (AppThemeState* s = StateIfAny(app); s && s->pending_font_task == task) s->pending_font_task = nullptr;
  delete task;
  return app;
}

void RunFontTask(ThemeFontTask* task) {
  if (App* app = FinishFontTask(task)) ThemeResolveDefaultFont(app);
}

void DropFontTask(ThemeFontTask* task) { FinishFontTask(task); }

// At most one font resolution task waits at a time, and only an application the kit runtime
// made runs its main-thread queue.
void MaybePostFontTask(App* app, AppThemeState* s) {
  if (!app->made || s->font_resolution_posted) return;
  if (!base::StrEq(Slot(s, s->mode).font_family, ".SystemUIFont")) return;
  ThemeFontTask* task = new (std::nothrow) ThemeFontTask{app};
  if (!task) return;
  s->font_resolution_posted = true;
  s->pending_font_task = task;
  PostMainTask(MainTask{base::MakeFunc0(&RunFontTask, task), base::MakeFunc0(&DropFontTask, task)});
}

Theme* ScratchTheme() {
  static Theme* scratch = new Theme();  // written by scopes without an application; never read
  return scratch;
}

// Step 4 of ending an update: the caller switched the live theme to mode m.
bool SwitchMode(ThemeUpdateScope* scope, AppThemeState* s, Theme* live, ThemeMode m) {
  bool sameActive = SameText(ThemeRegistryActiveIfAny(scope->app, m), scope->registry_active[m]);
  if (sameActive) {
    live->mode = scope->mode;  // the other slot already holds the theme of mode m
  } else {
    Slot(s, m) = *live;
    Slot(s, scope->mode) = scope->before;
  }
  s->mode = m;
  return sameActive;
}

void ReresolveActive(App* app, AppThemeState* s, ThemeMode m) {
  const ThemeConfig* config = ThemeRegistryFind(app, ThemeRegistryActiveIfAny(app, m));
  if (!config) return;
  Theme fresh;
  ThemeConfigResolve(&fresh, config, BuiltIn(m));
  fresh.mode = m;
  Slot(s, m) = fresh;
  s->mode = m;
}

void SetBothSlots(App* app, void (*edit)(Theme*, float), float value) {
  AppThemeState* s = ThemeStateOf(app);
  if (!s) return;
  edit(&s->light, value);
  edit(&s->dark, value);
  Push(app, s);
}

}  // namespace

// --- Reading ---

AppThemeState* ThemeStateOf(const App* app) {
  App* a = const_cast<App*>(app);  // the state is the application's global, made on demand
  AppThemeState* s = AppGlobalEnsure<AppThemeState>(a);
  if (!s || s->initialised) return s;
  s->light = *ThemeDefaultLight();
  s->dark = *ThemeDefaultDark();
  s->initialised = true;
  Push(a, s);
  MaybePostFontTask(a, s);
  return s;
}

const Theme* ThemeNow(const App* app) {
  AppThemeState* s = ThemeStateOf(app);
  return s ? &Slot(s, s->mode) : ThemeDefaultLight();
}

const Theme* ThemeLight(const App* app) {
  AppThemeState* s = ThemeStateOf(app);
  return s ? &s->light : ThemeDefaultLight();
}

const Theme* ThemeDark(const App* app) {
  AppThemeState* s = ThemeStateOf(app);
  return s ? &s->dark : ThemeDefaultDark();
}

ThemeMode ThemeGet(const App* app) {
  AppThemeState* s = ThemeStateOf(app);
  return s ? s->mode : ThemeModeLight;
}

float ThemeFontSize(const App* app) { return app ? ThemeNow(app)->font_size : 16; }

bool ThemeFocusRing(const App* app) { return app ? (ThemeNow(app)->focus_ring & 1) != 0 : true; }

ScrollbarMode ScrollbarModeNow(const App* app) {
  return app ? ThemeNow(app)->scrollbar_mode : ScrollbarAfterScrollOrHover;
}

// --- Update scopes ---

Theme* ThemeBeginUpdate(App* app, bool reresolve, ThemeUpdateScope* scope) {
  Theme* scratch = ScratchTheme();
  if (!scope) return scratch;
  *scope = ThemeUpdateScope();
  scope->app = app;
  scope->reresolve = reresolve;
  if (AppThemeState* s = ThemeStateOf(app)) {
    Theme& live = Slot(s, s->mode);
    scope->mode = s->mode;
    scope->before = live;
    scope->tokens_before = live.tokens;
    scope->registry_active[0] = ThemeRegistryActiveIfAny(app, ThemeModeLight);
    scope->registry_active[1] = ThemeRegistryActiveIfAny(app, ThemeModeDark);
    return &live;
  }
  *scratch = *ThemeDefaultLight();
  scope->before = *scratch;
  scope->tokens_before = scratch->tokens;
  return scratch;
}

int ThemeEndUpdate(ThemeUpdateScope* scope) {
  AppThemeState* s = scope && scope->app ? StateIfAny(scope->app) : nullptr;
  if (!s) return 0;
  App* app = scope->app;
  Theme* live = &Slot(s, scope->mode);
  CursorBlink blink = live->caret_blink;
  ThemeTokensReconcile(live, &scope->before, &scope->tokens_before);
  ThemeMode m = live->mode == ThemeModeDark ? ThemeModeDark : ThemeModeLight;
  bool switched = m != scope->mode;
  bool keptSlots = switched && SwitchMode(scope, s, live, m);
  if ((!switched || keptSlots) && scope->reresolve) ReresolveActive(app, s, m);
  s->light.caret_blink = blink;
  s->dark.caret_blink = blink;
  const Theme& active = Slot(s, s->mode);
  bool fontChanged = !SameText(active.font_family, scope->before.font_family) ||
                     !SameText(active.mono_font_family, scope->before.mono_font_family);
  Push(app, s);
  if (switched || fontChanged || scope->reresolve) MaybePostFontTask(app, s);
  AppRefreshWindows(app);
  return 0;
}

// --- Installation and setters ---

int ThemeInstall(App* app, ThemeMode slot, const Theme& theme) {
  AppThemeState* s = ThemeStateOf(app);
  if (!s) return 0;
  ThemeMode mode = slot == ThemeModeDark ? ThemeModeDark : ThemeModeLight;
  CursorBlink blink = Slot(s, s->mode).caret_blink;
  Slot(s, mode) = theme;
  Slot(s, mode).mode = mode;
  s->light.caret_blink = blink;
  s->dark.caret_blink = blink;
  Push(app, s);
  if (mode == s->mode) MaybePostFontTask(app, s);
  return 1;
}

void ThemeSet(App* app, ThemeMode mode) {
  ThemeUpdateScope scope;
  ThemeBeginUpdate(app, false, &scope)->mode = mode;
  ThemeEndUpdate(&scope);
}

void ThemeSetRadius(App* app, float r) {
  SetBothSlots(
      app,
      [](Theme* t, float v) {
        t->radius = v;
        t->radius_lg = v > 0 ? v + 2 : 0;
        t->radius_full = v > 0 ? 9999 : 0;
      },
      r);
}

void ThemeSetFontSize(App* app, float size) {
  SetBothSlots(
      app, [](Theme* t, float v) { t->font_size = v > 0 ? v : 16; }, size);
}

void ThemeSetFocusRing(App* app, bool on) {
  SetBothSlots(
      app, [](Theme* t, float v) { t->focus_ring = v != 0 ? 1 : 0; }, on ? 1.0f : 0.0f);
}

void ScrollbarModeSet(App* app, ScrollbarMode mode) {
  ThemeUpdateScope scope;
  ThemeBeginUpdate(app, false, &scope)->scrollbar_mode = mode;
  ThemeEndUpdate(&scope);
  if (AppThemeState* s = StateIfAny(app)) {
    s->light.scrollbar_mode = mode;
    s->dark.scrollbar_mode = mode;
  }
}

ScrollbarMode ScrollbarModeForSystem(bool overlay, bool b) {
  if (b) return overlay ? ScrollbarHover : ScrollbarAlways;
  return overlay ? ScrollbarAfterScrollOrHover : ScrollbarHover;
}

}  // namespace vorn
