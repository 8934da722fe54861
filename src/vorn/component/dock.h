#pragma once
// The styled layer over the kit's dock: the component DockArea that draws a dock with the themed
// renderer table, DockSkin over the five appearance switches the DockState keeps, PanelHandle
// for passing panel descriptions by value, the panel title, the card that follows a dragged
// panel, and the placeholder of a panel that cannot be built. The renderer table itself (frame,
// split handles, side-dock strips, tab bars or a single panel's title bar, tab content, drop
// indicator, drag preview, closed-dock extent) is in dock_skin.cpp.
//
//   DockArea::New ── WithSkin ── IntoEl ── vorn::DockArea::New (ThemedRenderer().r)
//   DockSkin ── Get* / Set* ── the DockState entity (a setter notifies it)
//   ThemedRenderer().r ── tab bar: toggles, tabs (PanelTitle), tools (zoom, menu) | title bar
//
// A panel description carries the skin's own fields in the kit record's skin slots; the
// DockPanel* functions below name them, so callers fill and the skin reads the same slots.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/dock_state.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

struct PopupMenu;

// --- What a panel description carries for the skin ---

// The title bar's colours of a panel: true when it gives a background and a text colour.
using DockPanelColorsFn = bool (*)(Ctx* ctx, void* user, Rgba* background, Rgba* text);
// An element the panel adds to its header (the extra header, the tools).
using DockPanelElementFn = El* (*)(Ctx* ctx, void* user);

// Whether a single visible panel shows a title bar (defaults off in a bare description).
bool DockPanelTitleBar(const DockPanelDef* p);
void DockPanelSetTitleBar(DockPanelDef* p, bool on);
// Whether the panel's content keeps a top padding inside a tab group of several tabs.
bool DockPanelContentPadding(const DockPanelDef* p);
void DockPanelSetContentPadding(DockPanelDef* p, bool on);
// The text of the panel's tab; empty: the panel title. The text is held by reference.
base::Str DockPanelTabTitle(const DockPanelDef* p);
void DockPanelSetTabTitle(DockPanelDef* p, base::Str text);
DockPanelColorsFn DockPanelColors(const DockPanelDef* p);
void DockPanelSetColors(DockPanelDef* p, DockPanelColorsFn fn);
DockPanelElementFn DockPanelExtraHeader(const DockPanelDef* p);
void DockPanelSetExtraHeader(DockPanelDef* p, DockPanelElementFn fn);
DockPanelElementFn DockPanelTools(const DockPanelDef* p);
void DockPanelSetTools(DockPanelDef* p, DockPanelElementFn fn);
// The styled menu a panel's menuItems callback is handed through the kit's opaque menu type.
PopupMenu* DockPanelMenu(vorn::PopupMenu* menu);

// --- Panel handles ---

// A value copy of one panel description.
struct PanelHandle {
  DockPanelDef def;

  static PanelHandle New(const DockPanelDef& def);
  static PanelHandle FromView(const DockPanelDef& def);
  // The description itself, seen as a handle (a handle is laid out as its description).
  static const PanelHandle* Of(const DockPanelDef* def);
  DockPanelDef IntoPanelView() const;
  const DockPanelDef& Get() const;
};

PanelHandle panel_handle(const DockPanelDef& def);

// --- Skin switches ---

struct ThemedDockRenderer {
  DockRenderer r;
};

// The themed renderer table every DockSkin hands out.
const ThemedDockRenderer& ThemedRenderer();

struct DockSkin {
  Entity<DockState> state{kNoEntity};

  static DockSkin New(Entity<DockState> state);
  // Each reads its switch, or its default when the state does not resolve.
  u8 GetPanelStyle(App* app) const;
  bool IsToggleButtonVisible(App* app) const;
  bool IsCloseButtonVisible(App* app) const;
  bool IsCollapsedTabBarVisible(App* app) const;
  bool IsSplitDividerLineVisible(App* app) const;
  // Each stores its switch and notifies the state with the window; nothing for a stale state.
  void SetPanelStyle(App* app, Window* window, u8 style) const;
  void SetToggleButtonVisible(App* app, Window* window, bool on) const;
  void SetCloseButtonVisible(App* app, Window* window, bool on) const;
  void SetCollapsedTabBarVisible(App* app, Window* window, bool on) const;
  void SetSplitDividerLineVisible(App* app, Window* window, bool on) const;
  const DockRenderer* Renderer() const;
};

// --- The dock area ---

struct DockArea {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<DockState> state{kNoEntity};
  DockSkin* skin = nullptr;

  static DockArea* New(Ctx* ctx, base::Str id, Entity<DockState> state);
  DockArea* WithSkin(DockSkin* s);
  El* IntoEl();
};

// --- Panel chrome ---

// What shows in place of a panel that cannot be built.
El* DockInvalidPanelRender(Ctx* ctx, void* data);

// The card under the pointer while a panel is dragged.
struct DragPanelPreview {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  const DockPanelDef* panel = nullptr;

  static DragPanelPreview* New(Ctx* ctx, const DockPanelDef* panel);
  El* IntoEl();
};

// The panel's own title element when its title renderer gives one, else its title (its name
// when it has none) as text in the colour; empty text without a description.
El* PanelTitle(Ctx* ctx, const DockPanelDef* panel, Rgba color);

}  // namespace vorn::component
