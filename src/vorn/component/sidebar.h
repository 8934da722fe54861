#pragma once
// The styled side panel: a full-height column on a window's left or right edge with an optional
// header band, a scrolling list of navigation entries (rows, menus of rows, labelled groups, or
// any item that renders itself) and an optional footer band. It collapses to a strip of icons,
// slides off the canvas, or never collapses; its width animates on the way. Whether a row's
// submenu is open lives in a window-keyed SidebarMenuState per row id path; the owner keeps the
// collapsed flag and hands it in every frame.
//
//   Sidebar::New ── Collapsible / Collapsed / WithSide / W / Refine / Header / Footer / Child
//   Sidebar::IntoEl ── SidebarLayoutFor ── width motion ── id scope ── panel (header, content:
//       SidebarScrollState ── Scrollbar ── rubber band ── item columns, footer) ── wrapper
//   SidebarItem::Render ── RenderSidebarMenuItem | RenderSidebarMenu | RenderSidebarGroup
//   SidebarMenuItem::IntoEl ── SidebarMenuState (window-keyed) ── row ── caret ── context menu
//       ── submenu of child rows

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component {

struct PopupMenu;
struct SidebarGroup;
struct SidebarMenu;
struct SidebarMenuItem;

// How a sidebar collapses.
enum class SidebarCollapsible : u8 { Icon = 0, Offcanvas = 1, None = 2 };

// The width of an icon-only sidebar.
inline constexpr f32 kSidebarIconWidth = 48;
// The expanded width of a sidebar never given one.
inline constexpr f32 kSidebarDefaultWidth = 255;
// Row nesting stops here, so rows that contain themselves cannot recurse without end.
inline constexpr int kSidebarMaxDepth = 16;

// The element id "%d" of a child by its index, in the context's frame arena (the temp arena
// without one).
base::Str SidebarChildId(Ctx* ctx, int index);

// One entry of a sidebar's content: a builder and the function that renders it. Empty when
// either part is null.
struct SidebarItem {
  using RenderFn = El* (*)(void* data, Ctx* ctx, base::Str id, bool iconOnly);

  void* data = nullptr;
  RenderFn render = nullptr;

  static SidebarItem New(void* data, RenderFn render);
  static SidebarItem From(SidebarMenuItem* item);
  static SidebarItem From(SidebarMenu* menu);
  static SidebarItem From(SidebarGroup* group);
  bool Empty() const { return !data || !render; }
  // The rendered element; null for an empty item.
  El* Render(Ctx* ctx, base::Str id, bool iconOnly) const;
};

// What a header or footer band is made of; their creators fill the fields directly.
struct SidebarBandParts {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Style style;
  u32 style_mask = 0;
  base::ArenaVec<El*> children;
  bool active = false;
  Listener on_click;
  ElRefiner refiner;
};

// The header band: the children in the band itself, which takes the click.
struct SidebarHeader : SidebarBandParts {
  El* IntoEl();
};

// The footer band: the children in an inner row, which takes the click, inside the band.
struct SidebarFooter : SidebarBandParts {
  El* IntoEl();
};

// A full-width band of children that highlights on hover (and stays highlighted when active).
El* SidebarBand(Ctx* ctx, base::ArenaVec<El*>& children, bool active, Listener on_click, base::Str id,
                const Style& style, u32 mask, ElRefiner refiner);

// The button that collapses or expands a sidebar; its owner flips the collapsed flag.
struct SidebarToggleButton {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  bool collapsed = false;
  Side side = Side::Left;
  Listener on_click;
  base::Str aria_label{};

  static SidebarToggleButton* New(Ctx* ctx);
  SidebarToggleButton* Collapsed(bool b);
  SidebarToggleButton* WithSide(Side s);
  SidebarToggleButton* OnClick(Listener l);
  SidebarToggleButton* AccessibilityLabel(base::Str text);
  El* IntoEl();
};

// The vertical scroll offset of a sidebar's content, kept per window and sidebar id path.
struct SidebarScrollState {
  f32 offset = 0;

  static void OnScroll(SidebarScrollState* state, Ctx* ctx, const ScrollEvent* e);
};

// What a sidebar of a mode, collapsed flag, width and physical side shows: whether its rows are
// icon-only, whether it is hidden, whether the panel aligns to its wrapper's end, the wrapper
// (0 none, 1 a zero-width placeholder, 2 an animated clipping wrapper) and the width the
// wrapper animates toward.
struct SidebarLayout {
  bool icon_only = false;
  bool hidden = false;
  bool align_end = false;
  u8 wrap = 0;
  f32 target_width = 0;
};

SidebarLayout SidebarLayoutFor(SidebarCollapsible mode, bool collapsed, f32 width, Side side);

struct Sidebar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  El* header = nullptr;
  El* footer = nullptr;
  base::ArenaVec<SidebarItem> items;
  Side side = Side::Left;
  SidebarCollapsible collapsible = SidebarCollapsible::Icon;
  bool collapsed = false;
  f32 width = kSidebarDefaultWidth;
  Style style;
  u32 style_mask = 0;
  ElRefiner refiner;

  static Sidebar* New(Ctx* ctx, base::Str id);
  Sidebar* Collapsible(bool b);
  Sidebar* Collapsible(SidebarCollapsible mode);
  Sidebar* Collapsed(bool b);
  Sidebar* WithSide(Side s);
  Sidebar* W(f32 w);
  Sidebar* Refine(const Style& s, u32 mask);
  Sidebar* Header(El* el);
  Sidebar* Header(SidebarHeader* h);
  Sidebar* Footer(El* el);
  Sidebar* Footer(SidebarFooter* f);
  Sidebar* Child(SidebarMenu* menu);
  Sidebar* Child(SidebarMenuItem* item);
  Sidebar* Child(SidebarGroup* group);
  Sidebar* Child(SidebarItem item);
  // The panel, the animated wrapper holding it, or a zero-width placeholder off the canvas.
  El* IntoEl();
};

// --- Menus, groups and rows ---

// Whether a row's submenu is open, per window and row id path; the click flags and the row's
// listener are copied in every frame.
struct SidebarMenuState {
  bool open = false;
  bool initialised = false;
  bool click_to_open = false;
  bool click_to_toggle = false;
  Listener on_click;

  static void OnItemClick(SidebarMenuState* state, Ctx* ctx, const ClickEvent* e);
  static void OnCaretClick(SidebarMenuState* state, Ctx* ctx, const ClickEvent* e);
};

struct SidebarMenuItem {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  IconName icon = IconNone;
  base::Str label{};
  base::Str aria_label{};  // empty: the label
  Listener on_click;
  bool active = false;
  bool disabled = false;
  bool default_open = false;
  bool click_to_open = false;
  bool click_to_toggle = false;
  El* suffix = nullptr;
  base::ArenaVec<SidebarMenuItem*> children;
  PopupMenu* context_menu = nullptr;
  Style style;
  u32 style_mask = 0;
  Style label_style;
  u32 label_style_mask = 0;
  bool icon_only = false;  // set by the parent before rendering

  static SidebarMenuItem* New(Ctx* ctx, base::Str label);
  SidebarMenuItem* ClickToOpen(bool b);
  SidebarMenuItem* ClickToToggle(bool b);
  SidebarMenuItem* DefaultOpen(bool b);
  SidebarMenuItem* Active(bool b);
  SidebarMenuItem* Disabled(bool b);
  SidebarMenuItem* OnClick(Listener l);
  SidebarMenuItem* Icon(IconName name);
  SidebarMenuItem* AccessibilityLabel(base::Str text);
  SidebarMenuItem* Suffix(El* el);
  SidebarMenuItem* ContextMenu(PopupMenu* menu);
  SidebarMenuItem* Child(SidebarMenuItem* item);
  SidebarMenuItem* Refine(const Style& s, u32 mask);
  SidebarMenuItem* LabelStyle(const Style& s, u32 mask);
  El* IntoEl(base::Str id);
};

// Made with base::ArenaNew by its creators, who fill the fields directly.
struct SidebarMenu {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Style style;
  u32 style_mask = 0;
  base::ArenaVec<SidebarMenuItem*> items;
  bool icon_only = false;
  ElRefiner refiner;

  SidebarMenu* Child(SidebarMenuItem* item);
  El* IntoEl(base::Str id);
};

struct SidebarGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str label{};
  base::ArenaVec<SidebarItem> items;
  bool icon_only = false;
  El* suffix = nullptr;

  static SidebarGroup* New(Ctx* ctx, base::Str label);
  SidebarGroup* Child(SidebarMenu* menu);
  SidebarGroup* Child(SidebarMenuItem* item);
  SidebarGroup* Child(SidebarItem item);
  SidebarGroup* Suffix(El* el);
  El* IntoEl(base::Str id);
};

// The item adapters: each stores the icon-only flag in its builder and returns its IntoEl.
El* RenderSidebarMenuItem(void* data, Ctx* ctx, base::Str id, bool iconOnly);
El* RenderSidebarMenu(void* data, Ctx* ctx, base::Str id, bool iconOnly);
El* RenderSidebarGroup(void* data, Ctx* ctx, base::Str id, bool iconOnly);

}  // namespace vorn::component
