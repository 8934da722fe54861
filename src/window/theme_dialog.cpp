// The theme commands: applying a theme by name, and the "Change Theme" dialog, whose list
// previews each theme as the selection moves over it, Change keeps the previewed theme and saves
// its name, and Cancel puts back the theme (or the theme record) that was active at opening.
//
//   AppOpenThemeDialog ── remember mode, theme record, active name ── list state: count, row, offset
//   RenderThemeDialog ── List "theme-list" (RenderThemeRow) ── AppDialogEl
//   selection ── ThemeDialogOnSelect (preview)   Page Up/Down ── ThemeDialogOnListKey
//   OK ── ThemeDialogOnChange (save name)        Cancel, Escape ── ThemeDialogOnCancel (restore)

#include "window/theme_dialog.h"

#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/component/builder.h"
#include "vorn/component/list.h"
#include "vorn/component/notification_type.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/list.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/notifications.h"

namespace {

constexpr int kThemeDialogNotifyMs = 4000;
constexpr float kThemeRowH = 28;
// The cap equals ten rows of kThemeRowH (10 * 28 = 280).
constexpr float kThemeListMaxH = 280;
constexpr float kThemeRowTextH = 20;
// Key codes of Page Up and Page Down.
constexpr int kThemeKeyPageUp = 33;
constexpr int kThemeKeyPageDown = 34;
constexpr int kThemeKeyEnter = 13;

// The first registry theme whose name equals the given one ignoring ASCII case.
const vorn::ThemeConfig* ThemeDialogFindI(vorn::App* app, base::Str name) {
  int count = vorn::ThemeRegistryCount(app);
  for (int i = 0; i < count; i++) {
    const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(app, i);
    if (config && config->name.len == name.len && base::StrEqIRest(config->name, name)) return config;
  }
  return nullptr;
}

vorn::ThemeMode ThemeModeOfConfig(const vorn::ThemeConfig* config) {
  return config->is_dark ? vorn::ThemeModeDark : vorn::ThemeModeLight;
}

// Applies a registry theme in its own mode and lightens its primary button where needed.
bool ThemeApplyInItsMode(vorn::App* app, const vorn::ThemeConfig* config) {
  // When the registry theme cannot be applied the mode stays as it is, and the false result lets
  // callers skip the redraw and their own bookkeeping.
  if (!AppThemeApplyInItsMode(app, config)) return false;
  AppThemeSet(app, ThemeModeOfConfig(config));
  return true;
}

}  // namespace

// An empty name skips the search and ends in the same error notice as an unknown one; in both
// cases the current theme and the saved name stay untouched.
void AppSetThemeByName(vorn::Ctx* ctx, base::Str name) {
  vorn::App* app = vorn::CtxApp(ctx);
  if (!app) return;
  const vorn::ThemeConfig* config = name.len > 0 ? ThemeDialogFindI(app, name) : nullptr;
  if (!config) {
    AppNotify(ctx, base::fmt("There is no theme named %s", name), vorn::component::NotificationError,
              kThemeDialogNotifyMs);
    return;
  }
  if (ThemeApplyInItsMode(app, config)) AppInvalidateFmWindows();
  // The registry's own spelling: start-up looks the saved name up exactly.
  SettingsSetTheme(config->name);
}

namespace {

// Resolves the id kept in the view to the list's state. AppOpenThemeDialog takes a null result as
// the signal to create that state; the other callers give up on it.
vorn::ListState* ThemeDialogList(AppView* view, vorn::App* app) {
  if (!view || !app) return nullptr;
  return vorn::EntityGet(app, vorn::Entity<vorn::ListState>{view->themeList});
}

void ThemeDialogNotify(AppView* view, vorn::Ctx* ctx) {
  if (ctx && ctx->app) vorn::NotifyEntity(ctx->app, view->entity, ctx->window);
}

// Six themes give 6 * 28 = 168; twelve would give 336 and are held at 280, so the rest is reached
// by scrolling.
float ThemeDialogBoxH(int count) {
  float all = float(count) * kThemeRowH;
  return all < kThemeListMaxH ? all : kThemeListMaxH;
}

}  // namespace

// Previewing changes the applied theme but saves nothing. The list row is used directly as the
// registry index, so rows must stay in registry order.
void ThemeDialogOnSelect(AppView* view, vorn::Ctx* ctx, const vorn::ListSelectionChange* change) {
  if (!view || !ctx || !change || !change->has_selection) return;
  vorn::App* app = ctx->app;
  int row = change->path.row;
  const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(app, row);
  if (!ThemeApplyInItsMode(app, config)) return;
  // Recorded only after the theme was applied, because ThemeDialogOnChange saves whichever theme
  // this index names.
  view->themeSelected = row;
  AppInvalidateFmWindows();
  ThemeDialogNotify(view, ctx);
}

void ThemeDialogOnListKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (!view || !ctx || !e || !e->down) return;
  // The list has the focus while the dialog is open and would keep Enter for its own rows; the
  // dialog's button promises Enter, so Enter changes to the previewed theme here.
  if (e->key == kThemeKeyEnter && !e->shift && !e->ctrl && !e->alt && !e->cmd) {
    const_cast<vorn::KeyEvent*>(e)->propagate = false;
    ThemeDialogOnChange(view, ctx, nullptr);
    return;
  }
  if (e->key != kThemeKeyPageUp && e->key != kThemeKeyPageDown) return;
  vorn::ListState* s = ThemeDialogList(view, ctx->app);
  if (!s || s->item_count <= 0) return;
  // The fallback also keeps the division below from having a zero divisor.
  float rowH = s->item_height > 0 ? s->item_height : kThemeRowH;
  int page = int(s->viewport_height / rowH);
  // A page moves one row less than fits, so one row stays as context: a viewport of 278 with rows
  // of 28 gives page 9 and step 8. A viewport too small for three rows still moves by 1.
  int step = page - 1 > 1 ? page - 1 : 1;
  int from = s->selected >= 0 ? s->selected : 0;
  int to = e->key == kThemeKeyPageDown ? from + step : from - step;
  // Clamped to the list's ends: from row 3 a step of 8 aims at 11, which becomes 9 in a list of
  // ten.
  to = to < 0 ? 0 : to > s->item_count - 1 ? s->item_count - 1 : to;
  vorn::ListSetSelectedIndex(s, ctx, to, true, vorn::ScrollNearest);
  const_cast<vorn::KeyEvent*>(e)->propagate = false;
}

void ThemeDialogOnChange(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !ctx) return;
  const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(ctx->app, view->themeSelected);
  // With no registry theme selected the dialog stays open and nothing is saved.
  if (view->themeSelected < 0 || !config) return;
  view->themeDialogOpen = false;
  // Only the name is written here, since the theme itself was already applied by the preview or
  // was active at opening.
  SettingsSetTheme(config->name);
  ThemeDialogNotify(view, ctx);
}

void ThemeDialogOnCancel(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view || !ctx || !ctx->app) return;
  vorn::App* app = ctx->app;
  view->themeDialogOpen = false;
  vorn::ThemeMode mode = vorn::ThemeMode(view->themeMode);
  // An empty themeName means no registry theme matched at opening, which leads straight to the
  // saved record below.
  const vorn::ThemeConfig* config = view->themeName.len > 0 ? vorn::ThemeRegistryFind(app, view->themeName) : nullptr;
  if (config && ThemeApplyInItsMode(app, config)) {
    mode = ThemeModeOfConfig(config);
  } else {
    // The theme came from no registry entry that still exists: put its record back as it was.
    if (vorn::ThemeRegistry* r = vorn::RegistryOf(app)) r->active[mode == vorn::ThemeModeDark ? 1 : 0] = base::Str();
    vorn::ThemeInstall(app, mode, view->themeWork);
    AppThemeSet(app, mode);
  }
  AppInvalidateFmWindows();
  ThemeDialogNotify(view, ctx);
}

void AppOpenThemeDialog(AppView* view, vorn::Ctx* ctx) {
  vorn::App* app = vorn::CtxApp(ctx);
  if (!view || !app) return;
  vorn::ThemeMode mode = vorn::ThemeGet(app);
  view->themeMode = u8(mode);
  // Copied by value, because previews replace the current theme while ThemeDialogOnCancel may
  // still need this one.
  view->themeWork = *vorn::ThemeNow(app);
  view->themeSelected = -1;
  // The name left from the previous opening is owned by the view. It is cleared after freeing, so
  // that finding no match below leaves an empty string and not a dangling one.
  base::StrFree(view->themeName);
  view->themeName = base::Str();
  base::Str active = vorn::ThemeRegistryActive(app, mode);
  int count = vorn::ThemeRegistryCount(app);
  for (int i = 0; i < count && active.len > 0; i++) {
    const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(app, i);
    // The match is exact here, unlike the search by a given name, which ignores case.
    if (config && config->name.len == active.len && base::StrEqRest(config->name, active)) {
      view->themeSelected = i;
      // The view keeps its own copy, so Cancel can look the theme up without relying on the
      // registry entry's storage.
      view->themeName = base::StrDup(config->name);
      break;
    }
  }
  // The list state is created at the first opening and reused afterwards through the id in
  // themeList.
  vorn::ListState* s = ThemeDialogList(view, app);
  if (!s) {
    vorn::Entity<vorn::ListState> list = vorn::EntityNewState<vorn::ListState>(app);
    view->themeList = list.id;
    s = ThemeDialogList(view, app);
    // Returning here leaves themeDialogOpen unset, so no dialog is drawn without a list.
    if (!s) return;
    s->entity = list.id;
  }
  vorn::ListSetCount(s, count);
  // Set directly on the state, so opening does not itself run the preview handler.
  s->selected = view->themeSelected;
  s->item_height = kThemeRowH;
  // Keeps two rows visible above the selection: row 7 gives (7 - 2) * 28 = 140. Rows 0 to 4, and
  // -1 for no selection, start at the top.
  s->scroll_offset = view->themeSelected < 5 ? 0 : float(view->themeSelected - 2) * kThemeRowH;
  view->themeDialogOpen = true;
  // The focus is only requested here; RenderThemeDialog moves it once the list has a focus handle.
  view->themeFocusPending = true;
  ThemeDialogNotify(view, ctx);
}

vorn::component::ListItem* RenderThemeRow(vorn::Ctx* ctx, void*, int, int, int index) {
  vorn::App* app = vorn::CtxApp(ctx);
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(app, index);
  vorn::El* row = vorn::Div(arena);
  // An index without a theme yields a disabled row.
  if (!config || !row) {
    vorn::component::ListItem* empty = vorn::component::ListItem::New(ctx, row);
    return empty ? empty->Disabled(true) : nullptr;
  }
  const vorn::Theme& t = *vorn::ThemeNow(app);
  row->FlexRow()->WFrac(1)->H(kThemeRowTextH)->ItemsCenter()->JustifyBetween()->Gap(8);
  // A long name may shrink to nothing and is cut off, while the Dark or Light label beside it
  // keeps its full width.
  row->Child(vorn::TextEl(arena, config->name)->Font(13)->Fg(t.foreground)->Truncate()->MinW(0)->Shrink(1));
  row->Child(
      vorn::TextEl(arena, base::Str(config->is_dark ? "Dark" : "Light"))->Font(11)->Fg(t.muted_foreground)->Shrink0());
  return vorn::component::ListItem::New(ctx, row);
}

vorn::El* RenderThemeDialog(AppView* view, vorn::Ctx* ctx) {
  vorn::App* app = vorn::CtxApp(ctx);
  if (!view || !app || !view->themeDialogOpen) return nullptr;
  vorn::ListState* s = ThemeDialogList(view, app);
  if (!s) return nullptr;
  // Read anew at each render, so the dialog itself takes on the previewed colours.
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::Entity<AppView> self{view->entity};
  int count = vorn::ThemeRegistryCount(app);
  float boxH = ThemeDialogBoxH(count);

  vorn::component::ListDelegate d;
  d.renderItem = &RenderThemeRow;
  d.onSelect = vorn::Listen(self, &ThemeDialogOnSelect);
  d.onCancel = vorn::Listen(self, &ThemeDialogOnCancel);
  vorn::Entity<vorn::ListState> list{view->themeList};
  vorn::component::List* builder = vorn::component::List::New(ctx, base::Str("theme-list"), list);
  // The 2 taken off leaves room for the box's border of 1 at the top and bottom: a box of 280
  // holds a list of 278.
  vorn::El* listEl = builder ? builder->WithDelegate(d)->Count(count)->H(boxH - 2)->Padding(2)->IntoEl() : nullptr;
  if (listEl) listEl->OnKeyDown(vorn::Listen(self, &ThemeDialogOnListKey));
  if (view->themeFocusPending && s->focus_handle != 0 && ctx->window) {
    vorn::FocusHandleFocus(ctx->window, s->focus_handle);
    // Cleared only after the focus was given, so an early render without a handle tries again and
    // later renders do not pull the focus back.
    view->themeFocusPending = false;
  }

  vorn::El* box = vorn::Div(vorn::CtxArena(ctx));
  if (!box) return nullptr;
  box->WFrac(1)->H(boxH)->Bg(vorn::BackgroundSolidOf(t.list_background))->Border(1, t.border)->Radius(t.radius);
  if (listEl) box->Child(listEl);

  AppDialogSpec spec;
  spec.id = base::Str("theme");
  spec.open = true;
  spec.title = base::Str("Change Theme");
  spec.message = base::Str("Select a theme to preview it.");
  spec.body = box;
  spec.okLabel = base::Str("Change");
  spec.onOk = vorn::Listen(self, &ThemeDialogOnChange);
  // The same handler serves the list's own cancel, so both ways out restore the theme alike.
  spec.onCancel = vorn::Listen(self, &ThemeDialogOnCancel);
  return AppDialogEl(view, ctx, spec);
}
