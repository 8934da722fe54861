// The application menu bar: its builder, the row of titles with the open menu under its title,
// selection with the focus to give back, and the bar's keys. The focus given back must still be
// among the window's focus records: a closed pane's element is not focused again.

#include "vorn/component/app_menu_bar.h"

#include "vorn/base/fmt.h"
#include "vorn/component/builder.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/scrollable_mask.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The bar's height is fixed while the titles grow with the rem: at a rem of 16 a title is 24 high,
// leaving 2 above and 2 below it in the 28 of the bar.
constexpr f32 kAmBarHeight = 28;
constexpr f32 kAmBarGap = 2;
constexpr f32 kAmTitleHeightRem = 1.5f;
constexpr f32 kAmTitlePad = 8;
constexpr f32 kAmTitleText = 14;
constexpr f32 kAmMenuGap = 2;

AppMenuBarState* AmStateOf(Ctx* ctx, Entity<AppMenuBarState> e) { return EntityGet(CtxApp(ctx), e); }

void AmRedraw(Ctx* ctx) {
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

// Gives focus back to where it was before the bar opened, when that element is still there.
void AmRestoreFocus(AppMenuBarState* s, Ctx* ctx) {
  Window* w = ctx ? ctx->window : nullptr;
  if (w && s->restoreFocus != 0 && FocusEntryOf(w, int(s->restoreFocus))) WindowSetFocusId(w, int(s->restoreFocus));
  // Cleared even when the element is gone, so a later close can't act on an old id.
  s->restoreFocus = 0;
}

// Without a state the result is a bare row: no scrolling, focus handle or key handling, though
// IntoEl still puts the titles in it.
El* AmRoot(AppMenuBar* bar, AppMenuBarState* s) {
  App* app = CtxApp(bar->ctx);
  El* root = Div(bar->arena);
  if (!root) return nullptr;
  root->Id(bar->id)->Role(RoleMenuBar)->FlexRowDir(app)->ItemsCenter()->Gap(kAmBarGap)->WFrac(1)->H(kAmBarHeight);
  if (!s) return root;
  // No scrollbar: in a row as low as its titles, one shown after a wheel turn would lie over the
  // titles and take the presses meant for them.
  root->ScrollX(s->scrollOffset)->ScrollFromPath()->HideScrollbar();
  root->OnScroll(Listen(bar->state, &AppMenuBarState::OnScroll));
  ScrollableMask::ApplyVerticalWheel(root);
  // The key bindings carry this context, and opening a menu moves focus to this handle, which is
  // how the keys come to reach the bar.
  root->KeyContext(AppMenuBarContext())->TrackFocus(int(s->focusHandle));
  for (u32 a : {action::Cancel(), action::SelectLeft(), action::SelectRight()}) {
    root->OnAction(a, Listen(bar->state, &AppMenuBarState::OnAction));
  }
  return root;
}

El* AmTitle(AppMenuBar* bar, const Theme& t, int i, bool open) {
  App* app = CtxApp(bar->ctx);
  base::Str title = bar->menus[i].title;
  El* button = Div(bar->arena);
  if (!button) return nullptr;
  button->Role(RoleMenuItem)->AriaLabel(title)->AriaSelected(open)->FlexRowDir(app)->ItemsCenter();
  button->H(kAmTitleHeightRem * UiRem(bar->ctx))->PadX(kAmTitlePad)->Radius(t.radius);
  button->HoverBg(ThemeTokenByKey(t, "secondary.background"));
  if (open) button->Bg(ThemeTokenByKey(t, "secondary.background"));
  if (El* text = TextEl(bar->arena, title)) button->Child(text->Font(kAmTitleText)->Fg(t.foreground));
  // The index keeps the titles' id paths apart even when two menus share the same text.
  button->PathId(base::StrDup(bar->arena, base::fmt("%d", i)));
  button->OnClick(ListenWithArg(bar->state, &AppMenuBarState::OnMenuClick, u64(i)));
  button->OnHover(ListenWithArg(bar->state, &AppMenuBarState::OnMenuHover, u64(i)));
  return button;
}

}  // namespace

// Must stay equal to the context written in the bindings of init, or the bar's keys stop matching.
base::Str AppMenuBarContext() { return base::Str("AppMenuBar"); }

namespace app_menu_bar {
// Runs at every build of a bar, but binds only the first time and again after the keymap's
// generation has changed.
void init() {
  static u32 boundAt = 0;
  static bool bound = false;
  if (bound && boundAt == KeymapGeneration()) return;
  const KeyBinding keys[] = {
      {"escape", action::Cancel(), "AppMenuBar", 0},
      {"left", action::SelectLeft(), "AppMenuBar", 0},
      {"right", action::SelectRight(), "AppMenuBar", 0},
  };
  KeymapBind(keys, int(sizeof keys / sizeof keys[0]));
  bound = true;
  // Read after the bind, so that if binding itself moves the generation, the next build doesn't
  // bind again.
  boundAt = KeymapGeneration();
}
}  // namespace app_menu_bar

// Wraps at the end: with n = 3, 1 gives 2 and 2 gives 0. A negative index (nothing open) or an
// empty bar returns i unchanged.
int AppMenuBarNextIndex(int i, int n) {
  if (n <= 0 || i < 0) return i;
  return i + 1 >= n ? 0 : i + 1;
}

// The mirror of AppMenuBarNextIndex: with n = 3, 0 gives 2 and 2 gives 1.
int AppMenuBarPrevIndex(int i, int n) {
  if (i < 0 || n <= 0) return i;
  return i == 0 ? n - 1 : i - 1;
}

// Focus moves only between closed and open: going from -1 to 1 saves it and takes it, 1 to 2
// leaves it alone, and 2 to -1 gives it back. The index isn't checked against the number of menus.
void AppMenuBarSelect(AppMenuBarState* s, Ctx* ctx, int index) {
  if (!s) return;
  Window* w = ctx ? ctx->window : nullptr;
  if (index >= 0 && s->open < 0) {
    // Saved before the bar takes focus; the other way round the bar would record its own handle as
    // the place to return to.
    s->restoreFocus = w ? u32(WindowFocusedId(w)) : 0;
    if (w && s->focusHandle != 0) WindowSetFocusId(w, int(s->focusHandle));
  } else if (index < 0 && s->open >= 0) {
    AmRestoreFocus(s, ctx);
  }
  s->open = index;
  AmRedraw(ctx);
}

// --- Listeners ---

void AppMenuBarState::OnMenuClick(AppMenuBarState* s, Ctx* ctx, const ClickEvent*, u64 index) {
  // A click on the open title closes it: with 1 open, clicking 1 selects -1 and clicking 2 selects
  // 2.
  if (s) AppMenuBarSelect(s, ctx, i64(index) == s->open ? -1 : int(index));
}

void AppMenuBarState::OnMenuHover(AppMenuBarState* s, Ctx* ctx, const HoverEvent* e, u64 index) {
  // Hovering only switches between menus once one is open; a closed bar ignores it, and so does
  // the title already open.
  if (s && e && e->hovered && s->open >= 0 && int(index) != s->open) AppMenuBarSelect(s, ctx, int(index));
}

void AppMenuBarState::OnScroll(AppMenuBarState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  // Kept in the state because the elements are rebuilt; AmRoot hands it to the next row.
  s->scrollOffset = e->offsetX;
  AmRedraw(ctx);
}

void AppMenuBarState::OnAction(AppMenuBarState* s, Ctx* ctx, const ActionEvent* e) {
  auto* event = const_cast<ActionEvent*>(e);
  if (!s || !event) return;
  // With nothing open the bar has no use for these keys, so they are passed on to other handlers.
  if (s->open < 0) {
    event->propagate = true;
    return;
  }
  if (event->action == action::Cancel()) {
    AmRestoreFocus(s, ctx);
    s->open = -1;
    AmRedraw(ctx);
  } else if (event->action == action::SelectLeft()) {
    // Wraps by the count that the last IntoEl stored, since the builder and its menu list are not
    // at hand here.
    AppMenuBarSelect(s, ctx, AppMenuBarPrevIndex(s->open, s->count));
  } else if (event->action == action::SelectRight()) {
    AppMenuBarSelect(s, ctx, AppMenuBarNextIndex(s->open, s->count));
  } else {
    event->propagate = true;
  }
}

// --- Builder ---

AppMenuBar* AppMenuBar::New(Ctx* ctx, base::Str id, Entity<AppMenuBarState> state) {
  auto* bar = BuilderNew<AppMenuBar>(ctx);
  if (!bar) return nullptr;
  bar->arena = CtxArena(ctx);
  bar->ctx = ctx;
  bar->id = id;
  bar->state = state;
  return bar;
}

// A null menu is allowed: its title is shown and can be selected, but nothing drops down. Without
// an arena the entry is not added.
AppMenuBar* AppMenuBar::Menu(base::Str title, PopupMenu* menu) {
  if (arena) menus.Append(arena, AppMenuBarEntry{title, menu});
  return this;
}

El* AppMenuBar::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  AppMenuBarState* s = AmStateOf(ctx, state);
  app_menu_bar::init();
  if (s) {
    // Made once and kept in the state, so the bar holds the same focus handle from one build to
    // the next.
    if (s->focusHandle == 0) s->focusHandle = u32(FocusHandleNew(ctx));
    s->count = menus.Size();
  }
  El* root = nullptr;
  {
    // Titles and the open menu are built inside the bar's id, so the index ids of two bars with
    // different ids don't clash.
    IdScope scope(ctx, id);
    root = AmRoot(this, s);
    for (int i = 0; root && i < menus.Size(); i++) {
      bool open = s && s->open == i;
      El* wrapper = Div(arena);
      if (!wrapper) break;
      // Titles keep their width: a crowded bar scrolls instead of wrapping them.
      wrapper->FlexCol()->Shrink0()->Child(AmTitle(this, t, i, open));
      // Only the open menu is turned into elements; the builders of the closed ones are left
      // untouched.
      if (open && menus[i].menu) {
        if (El* menuEl = menus[i].menu->IntoEl()) wrapper->Child(menuEl->AnchorBelow(kAmMenuGap)->Left(0)->Deferred());
      }
      root->Child(wrapper);
    }
  }
  // The builder is finished here, also when no root could be made, and must not be used
  // afterwards.
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
