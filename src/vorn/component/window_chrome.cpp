// The title bar, the client-drawn window border, their corner radii and the status bar. The
// border reports its shadow size, tiling and resize band width to the window every frame, so the
// platform hit-tests the same frame that was drawn. A tiled side has no border, no padding and
// no band; any tiling removes the shadow, and a maximized window counts as tiled on every side.

#include "vorn/component/window_chrome.h"

#include <cmath>

#include "vorn/component/button.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/button_layout.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kTitleBarHeight = 34;
// Room at the start of the title bar for the window buttons.
constexpr f32 kWindowButtonsWidth = 80;
constexpr f32 kBarTextSize = 12;

// Each channel round(0.55 a + 0.45 b): the title bar's fill leans to its own token.
Rgba TitleBlend(Rgba a, Rgba b) {
  auto mix = [](u8 x, u8 y) { return u8(std::lround(0.55 * x + 0.45 * y)); };
  return Rgba{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

El* ApplyRadii(El* el, const CornerRadii& r) { return el->Corners(r.topLeft, r.topRight, r.bottomRight, r.bottomLeft); }

}  // namespace

// --- Corner radii ---

CornerRadii WindowCornerRadii(f32 radius, bool rounded, Tiling t) {
  if (!rounded) return CornerRadii{};
  return CornerRadii{t.top || t.left ? 0 : radius, t.top || t.right ? 0 : radius, t.bottom || t.right ? 0 : radius,
                     t.bottom || t.left ? 0 : radius};
}

CornerRadii WindowCornerRadii(const Window* w, const App* app) {
  if (!w || !WindowClientDecorated(w) || w->zoomed) return CornerRadii{};
  return WindowCornerRadii(ThemeNow(app)->window_radius, true, w->tiling);
}

// --- Title bar ---

TitleBar* TitleBar::New(Ctx* ctx) {
  TitleBar* b = BuilderNew<TitleBar>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  b->radii = WindowCornerRadii(ctx ? ctx->window : nullptr, CtxApp(ctx));
  Rgba fill = TitleBlend(t.title_bar_background, t.background);
  b->root = Div(b->arena)->FlexRowDir(CtxApp(ctx))->WFrac(1)->H(kTitleBarHeight)->Shrink0()->ItemsCenter();
  b->root->PadS(kWindowButtonsWidth, CtxApp(ctx))->Bg(BackgroundSolidOf(fill));
  b->root->Corners(b->radii.topLeft, b->radii.topRight, 0, 0)->BorderB(1, t.title_bar_border);
  b->root->Click(-4)->SuppressTextSelection();  // the window's title area: drag moves, double click zooms
  b->content = Div(b->arena)->FlexRowDir(CtxApp(ctx))->H(kTitleBarHeight)->Grow(1)->Shrink(1)->Basis(0)->MinW(0);
  b->content->ItemsCenter()->JustifyBetween();
  return b;
}

TitleBar* TitleBar::Child(El* el) {
  if (el) content->Child(el);
  return this;
}

TitleBar* TitleBar::OnCloseWindow(Listener l) {
  onClose = l;
  return this;
}

namespace {

void MinimizeWindow(void*, Ctx* ctx, const void*) { AppMinimize(ctx->window); }
void ZoomWindow(void*, Ctx* ctx, const void*) { AppToggleMaximize(ctx->window); }

// One window button: minimize and maximize take the window's own paths, close the bar's listener.
El* WindowButtonEl(Ctx* ctx, WindowButton b, Listener onClose) {
  struct Look {
    const char* id;
    IconName icon;
    const char* label;
  };
  static const Look kLooks[] = {{"window-minimize", IconWindowMinimize, "Minimize"},
                                {"window-maximize", IconWindowMaximize, "Maximize"},
                                {"window-close", IconX, "Close"}};
  const Look& look = kLooks[b - WindowButtonMinimize];
  Listener l = b == WindowButtonClose      ? onClose
               : b == WindowButtonMinimize ? ListenerOf(ctx->self, MinimizeWindow)
                                           : ListenerOf(ctx->self, ZoomWindow);
  // The desktop's own title buttons are never in a window's Tab order: Tab walks the content,
  // and the buttons stay one click (or the window manager's key) away.
  Button* button =
      Button::New(ctx, base::Str(look.id))->Icon(look.icon)->Ghost()->WithSize(UiSize::Small())->TabStop(false);
  return button->AccessibilityLabel(base::Str(look.label))->OnClick(l)->IntoEl();
}

El* WindowButtonRow(Ctx* ctx, base::Arena* arena, const WindowButton* side, Listener onClose) {
  El* row = Div(arena)->FlexRowDir(CtxApp(ctx))->H(kTitleBarHeight)->ItemsCenter()->Shrink0();
  for (int i = 0; i < 3 && side[i] != WindowButtonNone; i++) row->Child(WindowButtonEl(ctx, side[i], onClose));
  return row;
}

}  // namespace

El* TitleBar::IntoEl() {
  // The desktop draws no buttons on a window that decorates itself: the bar draws the ones of
  // the desktop's layout, its start side in the room kept for them, its end side after the
  // content.
  WindowButtonLayout layout;
  if (!onClose.Empty()) layout = WindowButtonsOf(ctx ? ctx->window : nullptr, arena);
  if (layout.left[0] != WindowButtonNone) {
    El* start = WindowButtonRow(ctx, arena, layout.left, onClose)->Absolute()->Top(0)->W(kWindowButtonsWidth);
    root->Child(start->InsetS(0, CtxApp(ctx))->PadS(8, CtxApp(ctx)));
  }
  El* out = root->Child(content);
  if (layout.right[0] != WindowButtonNone)
    out->Child(WindowButtonRow(ctx, arena, layout.right, onClose)->PadE(8, CtxApp(ctx)));
  BuilderDone(this);
  return out;
}

// --- Window border ---

WindowBorder* WindowBorder::New(Ctx* ctx) {
  WindowBorder* b = BuilderNew<WindowBorder>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

WindowBorder* WindowBorder::Child(El* el) {
  child = el;
  return this;
}
WindowBorder* WindowBorder::ShadowSize(f32 size) {
  shadowSize = size;
  return this;
}
WindowBorder* WindowBorder::ResizeHitSize(f32 size) {
  resizeHitSize = size;
  return this;
}
WindowBorder* WindowBorder::Tiling(vorn::Tiling t) {
  tiling = t;
  tilingSet = true;
  return this;
}

namespace {

void BorderSides(El* el, vorn::Tiling t, Rgba color) {
  if (!t.top) el->BorderT(1, color);
  if (!t.bottom) el->BorderB(1, color);
  if (!t.left) el->BorderL(1, color);
  if (!t.right) el->BorderR(1, color);
}

void BorderShadows(El* el, const Window* w) {
  u8 alpha = !w || w->active ? 0x2E : 0x20;
  const BoxShadow shadows[2] = {BoxShadow{0, 2, 10, -1, Rgba{0, 0, 0, alpha}, 0},
                                BoxShadow{0, 1, 3, 0, Rgba{0, 0, 0, alpha}, 0}};
  el->Shadows(shadows, 2);
}

}  // namespace

El* WindowBorder::IntoEl() {
  Window* w = ctx ? ctx->window : nullptr;
  bool decorated = !w || WindowClientDecorated(w);
  vorn::Tiling t = tilingSet ? tiling : w ? w->tiling : vorn::Tiling{};
  if (w && w->zoomed) t = vorn::Tiling{1, 1, 1, 1};
  if (w) {
    w->borderShadowSize = decorated ? shadowSize : 0;
    w->borderTiling = t;
    w->borderResizeHitSize = resizeHitSize;
  }
  // The id path names the descendants' ids and gives the click id; the backdrop takes no focus
  // id: a Tab stop around the whole window would hold the keyboard where no listener hears it.
  El* outer = Div(arena)->PathClick(base::Str("window-backdrop"))->SizeFull()->Grow(1);
  if (!decorated) {
    if (child) outer->Child(child);
    BuilderDone(this);
    return outer;
  }
  const Theme& theme = *ThemeNow(CtxApp(ctx));
  f32 inset = t.All() ? 0 : shadowSize;
  CornerRadii r = WindowCornerRadii(theme.window_radius, true, t);
  outer->FlexCol()->ClipX()->ClipY()->Bg(BackgroundSolidOf(RgbaTransparent()));
  ApplyRadii(outer, r);
  if (inset > 0) {
    BorderInsets pad = WindowBorderInsets(inset, t);
    outer->PadL(pad.left)->PadR(pad.right)->PadT(pad.top)->PadB(pad.bottom);
  }
  El* inner = Div(arena)->FlexCol()->WFrac(1)->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->MinH(0)->ClipX()->ClipY();
  ApplyRadii(inner, r)->Bg(BackgroundSolidOf(RgbaTransparent()));
  BorderSides(inner, t, theme.window_border);
  if (!t.Any() && shadowSize > 0) BorderShadows(inner, w);
  if (child) inner->Child(child);
  outer->Child(inner);
  BuilderDone(this);
  return outer;
}

El* WindowStateDecorate(Ctx* ctx, El* root) {
  WindowBorder* border = WindowBorder::New(ctx);
  return border ? border->ShadowSize(0)->ResizeHitSize(4)->Child(root)->IntoEl() : root;
}

// --- Status bar ---

StatusBar* StatusBar::New(Ctx* ctx) {
  StatusBar* b = BuilderNew<StatusBar>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

namespace {

El* StatusBarText(Ctx* ctx, base::Str text) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  return TextEl(CtxArena(ctx), text)->Font(kBarTextSize)->Fg(t.muted_foreground);
}

void StatusAppend(base::ArenaVec<El*>* section, base::Arena* arena, El* el) {
  if (el && arena) section->Append(arena, el);
}

El* StatusSection(Ctx* ctx, f32 gap, const base::ArenaVec<El*>& items) {
  El* el = Div(CtxArena(ctx))->FlexRowDir(CtxApp(ctx))->ClipX()->ClipY()->ItemsCenter()->GapX(gap);
  for (El* item : items) el->Child(item);
  return el;
}

}  // namespace

StatusBar* StatusBar::Left(El* el) {
  StatusAppend(&left, arena, el);
  return this;
}
StatusBar* StatusBar::Left(base::Str text) { return Left(StatusBarText(ctx, text)); }
StatusBar* StatusBar::Center(El* el) {
  StatusAppend(&center, arena, el);
  return this;
}
StatusBar* StatusBar::Center(base::Str text) { return Center(StatusBarText(ctx, text)); }
StatusBar* StatusBar::Right(El* el) {
  StatusAppend(&right, arena, el);
  return this;
}
StatusBar* StatusBar::Right(base::Str text) { return Right(StatusBarText(ctx, text)); }

El* StatusBar::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  El* root = Div(arena)->FlexRowDir(CtxApp(ctx))->WFrac(1)->Shrink0()->ItemsCenter();
  root->GapX(0.5f * rem)->GapY(0.5f * rem)->PadY(0.25f * rem)->PadX(0.5f * rem);
  root->Bg(ThemeTokenByKey(t, "status_bar.background"))->BorderT(1, t.status_bar_border);
  bool hasLeft = left.Size() > 0, hasRight = right.Size() > 0;
  if (hasLeft) root->Child(StatusSection(ctx, 0.5f * rem, left));
  El* middle = StatusSection(ctx, 0.5f * rem, center)->Grow(1)->Shrink(1)->Basis(0);
  if (hasLeft && hasRight) middle->JustifyCenter();
  else if (hasLeft) middle->JustifyEnd();
  else middle->JustifyStart();
  root->Child(middle);
  if (hasRight) root->Child(StatusSection(ctx, 0.5f * rem, right));
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
