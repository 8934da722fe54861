// The dock's styled chrome around the kit dock: the skin switches kept in the DockState (read as
// their defaults and never written when the entity is gone), the component dock area over the
// themed renderer table, panel handles, the panel title, the dragged-panel card and the
// placeholder of an unavailable panel. The skin's own panel fields ride in the kit record's skin
// slots, named once here: flag 0 the title bar, flag 1 the content padding, words 0 and 1 the tab
// title's bytes and length, callbacks 0 to 2 the title-bar colours, extra header and tools.

#include "vorn/component/dock.h"

#include "vorn/component/builder.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr int kDockFlagTitleBar = 0, kDockFlagContentPadding = 1;
constexpr int kDockCallbackColors = 0, kDockCallbackExtraHeader = 1, kDockCallbackTools = 2;

DockState* DockSkinStateOf(App* app, Entity<DockState> e) { return app ? EntityGet(app, e) : nullptr; }

template <class F>
void DockSkinSet(App* app, Window* window, Entity<DockState> e, F set) {
  DockState* s = DockSkinStateOf(app, e);
  if (!s) return;
  set(s);
  NotifyEntity(app, e.id, window);
}

}  // namespace

// --- Panel skin fields ---

bool DockPanelTitleBar(const DockPanelDef* p) { return p && p->skinFlags[kDockFlagTitleBar]; }
void DockPanelSetTitleBar(DockPanelDef* p, bool on) {
  if (p) p->skinFlags[kDockFlagTitleBar] = on;
}

bool DockPanelContentPadding(const DockPanelDef* p) { return p && p->skinFlags[kDockFlagContentPadding]; }
void DockPanelSetContentPadding(DockPanelDef* p, bool on) {
  if (p) p->skinFlags[kDockFlagContentPadding] = on;
}

base::Str DockPanelTabTitle(const DockPanelDef* p) {
  if (!p || !p->skinWords[0] || p->skinWords[1] == 0 || p->skinWords[1] > 0x7fffffffu) return base::Str{};
  return base::Str(reinterpret_cast<const char*>(p->skinWords[0]), int(p->skinWords[1]));
}

void DockPanelSetTabTitle(DockPanelDef* p, base::Str text) {
  if (!p) return;
  bool has = text.s && text.len > 0;
  p->skinWords[0] = has ? reinterpret_cast<u64>(text.s) : 0;
  p->skinWords[1] = has ? u64(text.len) : 0;
}

DockPanelColorsFn DockPanelColors(const DockPanelDef* p) {
  return p ? reinterpret_cast<DockPanelColorsFn>(p->skinCallbacks[kDockCallbackColors]) : nullptr;
}
void DockPanelSetColors(DockPanelDef* p, DockPanelColorsFn fn) {
  if (p) p->skinCallbacks[kDockCallbackColors] = reinterpret_cast<DockSkinFn>(fn);
}

DockPanelElementFn DockPanelExtraHeader(const DockPanelDef* p) {
  return p ? reinterpret_cast<DockPanelElementFn>(p->skinCallbacks[kDockCallbackExtraHeader]) : nullptr;
}
void DockPanelSetExtraHeader(DockPanelDef* p, DockPanelElementFn fn) {
  if (p) p->skinCallbacks[kDockCallbackExtraHeader] = reinterpret_cast<DockSkinFn>(fn);
}

DockPanelElementFn DockPanelTools(const DockPanelDef* p) {
  return p ? reinterpret_cast<DockPanelElementFn>(p->skinCallbacks[kDockCallbackTools]) : nullptr;
}
void DockPanelSetTools(DockPanelDef* p, DockPanelElementFn fn) {
  if (p) p->skinCallbacks[kDockCallbackTools] = reinterpret_cast<DockSkinFn>(fn);
}

PopupMenu* DockPanelMenu(vorn::PopupMenu* menu) { return reinterpret_cast<PopupMenu*>(menu); }

// --- Panel handles ---

PanelHandle PanelHandle::New(const DockPanelDef& def) { return PanelHandle{def}; }
PanelHandle PanelHandle::FromView(const DockPanelDef& def) { return PanelHandle{def}; }
const PanelHandle* PanelHandle::Of(const DockPanelDef* def) { return reinterpret_cast<const PanelHandle*>(def); }
DockPanelDef PanelHandle::IntoPanelView() const { return def; }
const DockPanelDef& PanelHandle::Get() const { return def; }
PanelHandle panel_handle(const DockPanelDef& def) { return PanelHandle{def}; }

// --- Skin switches ---

DockSkin DockSkin::New(Entity<DockState> state) { return DockSkin{state}; }

u8 DockSkin::GetPanelStyle(App* app) const {
  DockState* s = DockSkinStateOf(app, state);
  return s ? s->panelStyle : 0;
}
bool DockSkin::IsToggleButtonVisible(App* app) const {
  DockState* s = DockSkinStateOf(app, state);
  return s ? s->toggleButtonsVisible : true;
}
bool DockSkin::IsCloseButtonVisible(App* app) const {
  DockState* s = DockSkinStateOf(app, state);
  return s ? s->closeButtonsVisible : false;
}
bool DockSkin::IsCollapsedTabBarVisible(App* app) const {
  DockState* s = DockSkinStateOf(app, state);
  return s ? s->collapsedTabBarVisible : true;
}
bool DockSkin::IsSplitDividerLineVisible(App* app) const {
  DockState* s = DockSkinStateOf(app, state);
  return s ? s->splitDividerLineVisible : true;
}

void DockSkin::SetPanelStyle(App* app, Window* window, u8 style) const {
  DockSkinSet(app, window, state, [&](DockState* s) { s->panelStyle = style; });
}
void DockSkin::SetToggleButtonVisible(App* app, Window* window, bool on) const {
  DockSkinSet(app, window, state, [&](DockState* s) { s->toggleButtonsVisible = on; });
}
void DockSkin::SetCloseButtonVisible(App* app, Window* window, bool on) const {
  DockSkinSet(app, window, state, [&](DockState* s) { s->closeButtonsVisible = on; });
}
void DockSkin::SetCollapsedTabBarVisible(App* app, Window* window, bool on) const {
  DockSkinSet(app, window, state, [&](DockState* s) { s->collapsedTabBarVisible = on; });
}
void DockSkin::SetSplitDividerLineVisible(App* app, Window* window, bool on) const {
  DockSkinSet(app, window, state, [&](DockState* s) { s->splitDividerLineVisible = on; });
}

const DockRenderer* DockSkin::Renderer() const { return &ThemedRenderer().r; }

// --- The dock area ---

DockArea* DockArea::New(Ctx* ctx, base::Str id, Entity<DockState> state) {
  DockArea* d = BuilderNew<DockArea>(ctx);
  if (!d) return nullptr;
  d->arena = CtxArena(ctx);
  d->ctx = ctx;
  d->id = id;
  d->state = state;
  return d;
}

DockArea* DockArea::WithSkin(DockSkin* s) {
  skin = s;
  return this;
}

El* DockArea::IntoEl() {
  El* el = vorn::DockArea::New(ctx, id, state, &ThemedRenderer().r);
  BuilderDone(this);
  return el;
}

// --- Panel chrome ---

El* DockInvalidPanelRender(Ctx* ctx, void*) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* a = CtxArena(ctx);
  f32 base = UiRem(ctx);
  El* box = Div(a)->SizeFull()->FlexCol()->ItemsCenter()->JustifyCenter()->PadT(1.5f * base)->PadB(1.5f * base);
  return box->Child(TextEl(a, Tr("Dock.Unavailable Panel"))->Fg(t.muted_foreground));
}

DragPanelPreview* DragPanelPreview::New(Ctx* ctx, const DockPanelDef* panel) {
  DragPanelPreview* p = BuilderNew<DragPanelPreview>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  p->panel = panel;
  return p;
}

El* DragPanelPreview::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 base = UiRem(ctx);
  El* card = Div(arena)->Id(base::Str("drag-panel"))->W(6 * base)->PadL(0.75f * base)->PadR(0.75f * base);
  card->PadT(0.25f * base)->PadB(0.25f * base)->ClipX()->Radius(t.radius)->Border(1, t.border);
  card->Bg(ThemeTokenByKey(t, "tab.active.background"))->Fg(t.tab_foreground)->Opacity(0.75f);
  El* title = PanelTitle(ctx, panel, t.tab_foreground);
  if (title) card->Child(title->LineHeight(1));
  BuilderDone(this);
  return card;
}

El* PanelTitle(Ctx* ctx, const DockPanelDef* panel, Rgba color) {
  if (panel && panel->renderTitle) {
    if (El* own = panel->renderTitle(ctx, panel->user, color)) return own;
  }
  base::Str text{};
  if (panel) text = panel->title.len > 0 ? panel->title : panel->name;
  return TextEl(CtxArena(ctx), text)->Fg(color);
}

}  // namespace vorn::component
