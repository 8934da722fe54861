#pragma once
// The themed tab bar: a tab list of six looks and four sizes whose strip of tabs scrolls
// horizontally, reveals a clicked tab with a peek of its neighbours, slides a selection indicator
// between tabs and can list every tab in an overflow menu. The builders live for one frame; what
// must outlive it is element-keyed state under the bar's id (the strip's scroll and its reveal,
// the hovered folder tab) and per-window motion slots (the indicator's springs and bounds).
//
//   TabBar::New ── Child / Tab / setters ── IntoEl (tab_bar_build.cpp)
//     ── Tabs::New ── prefix ── viewport ── strip (TabBarScrollState: reveal step, OnScroll,
//        RecordStrip) ── tab elements (Tab::New, colours, OnTabClick, RecordTabBound, folder
//        shape PaintFolderTab and FolderHover) ── indicator (TabIndicatorPrePaint) ── menu ── suffix
//   click on a tab ── TabBarScrollState::OnTabClick ── Start (TabRevealOffset) ── parked listener

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/tab_metrics.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
struct El;
struct PaintCtx;
struct Window;
struct Spring;
}  // namespace vorn

namespace vorn::component {

// One tab. Builders live in the frame arena (the heap without one) and die with the frame.
struct Tab {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str label{};
  base::Str aria_label{};  // empty: the label names the tab
  IconName icon = IconNone;
  El* prefix = nullptr;
  El* suffix = nullptr;
  base::ArenaVec<El*> children;
  TabVariant variant = TabVariant::Tab;
  UiSize size;
  bool disabled = false;
  bool selected = false;
  // In a bar of the plain look, the first tab draws its start border only while this is on.
  bool tab_bar_prefix = true;
  bool flex1 = false;
  f32 max_width = 0;  // 0: no limit
  Listener on_click{};
  Style style;
  u32 style_mask = 0;
  ElRefiner refiner;

  static Tab* New(Ctx* ctx);
  static Tab* New(Ctx* ctx, base::Str label);
  Tab* Label(base::Str s);
  Tab* AriaLabel(base::Str s);
  Tab* Icon(IconName name);
  Tab* Prefix(El* el);
  Tab* Suffix(El* el);
  Tab* Child(El* el);  // a null element is ignored
  Tab* Disabled(bool b);
  Tab* Selected(bool b);
  Tab* OnClick(Listener l);
  Tab* WithVariant(TabVariant v);
  Tab* Outline();
  Tab* Pill();
  Tab* Segmented();
  Tab* Underline();
  Tab* Folder();
  Tab* WithSize(UiSize s);
  Tab* Flex1();
  Tab* MaxWidth(f32 w);
  Tab* TabBarPrefix(bool b);
  Tab* Refine(const Style& s, u32 mask);
  // The tab as it shows in a one-tab bar "standalone-tab": the element of id "0" there. A heap
  // builder (made without a frame arena) is freed.
  El* IntoEl();
};

struct TabBar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::ArenaVec<component::Tab> tabs;
  int selected = -1;  // -1: each tab's own flag decides; 0 or more overrides every flag
  TabVariant variant = TabVariant::Tab;
  UiSize size;
  f32 max_width = 0;  // of each tab; 0 no limit
  f32 width = -1;     // -1 automatic, -2 the parent's width, else points
  El* prefix = nullptr;
  El* suffix = nullptr;
  El* last_empty_space = nullptr;  // New puts a spacer here
  bool menu = false;
  // Set: every tab clicks this with its index as the stored argument.
  Listener on_click{};
  // The caller owns the strip's horizontal scroll: its key, its offset and where changes go.
  bool track_scroll = false;
  int scroll_key = 0;
  f32 scroll_offset = 0;
  Listener on_scroll{};
  Style style;
  u32 style_mask = 0;

  static TabBar* New(Ctx* ctx);  // the id "tabs"
  static TabBar* New(Ctx* ctx, base::Str id);
  TabBar* Child(component::Tab* tab);  // a copy; null is ignored
  TabBar* Child(base::Str label);
  TabBar* Tab(base::Str label);
  TabBar* Tab(base::Str label, IconName icon, bool disabled);
  TabBar* AriaLabel(base::Str s);       // of the last tab; nothing without one
  TabBar* Disabled(int index, bool b);  // nothing for an index outside the tabs
  TabBar* Flex1();                      // the last tab; nothing without one
  TabBar* Selected(int index);
  TabBar* OnClick(Listener l);
  TabBar* OnChange(Listener l);  // the same field as OnClick
  TabBar* Variant(TabVariant v);
  TabBar* WithVariant(TabVariant v);
  TabBar* Outline();
  TabBar* Pill();
  TabBar* Segmented();
  TabBar* Underline();
  TabBar* Folder();
  TabBar* Size(UiSize s);
  TabBar* WithSize(UiSize s);
  TabBar* W(f32 w);
  TabBar* WFill();
  TabBar* MaxWidth(f32 w);
  TabBar* Prefix(El* el);
  TabBar* Suffix(El* el);
  TabBar* LastEmptySpace(El* el);
  TabBar* Menu(bool b);
  TabBar* TrackScroll(int scrollKey, f32 offset, Listener l);
  TabBar* Refine(const Style& s, u32 mask);
  // The tab list element; a heap builder (made without a frame arena) is freed.
  El* IntoEl();

 private:
  El* Build();
  El* own_spacer = nullptr;  // the spacer New made; freed unplaced by a heap builder
};

// The strip of one bar in one window, kept across frames under the bar's id.
struct TabBarScrollState {
  f32 offset = 0;  // the strip's scroll position when the bar keeps it itself
  // A reveal toward target (a negated offset: 0 the start, -max the end); started once the
  // spring has been seeded, spring_value its last value.
  bool animating = false;
  f32 target = 0;
  bool started = false;
  f32 spring_value = 0;
  f32 peek = 32;                   // how much of a neighbour a reveal shows beside the tab
  base::Vec<Listener> tab_clicks;  // the tabs' own listeners, parked each frame
  base::Vec<Bounds> tab_bounds;    // the tabs as last laid out
  Bounds strip_bounds;
  f32 content_width = 0;
  f32 strip_offset = 0;   // the scroll position the strip was laid out with
  bool measured = false;  // the strip has been laid out with a positive width
  bool rtl = false;
  // The window frame whose build last sized the vectors: a second bar of the same id in one frame
  // builds without the state, so the hooks of the first never point into resized vectors.
  u64 built_frame = 0;

  static void OnScroll(TabBarScrollState* s, Ctx* ctx, const ScrollEvent* e);
  static void RecordStrip(PaintCtx* pc, El* strip, void* state);
  static void OnTabClick(TabBarScrollState* s, Ctx* ctx, const ClickEvent* e, u64 index);
  static void Start(TabBarScrollState* s, Ctx* ctx, int index);
};

// One frame of a running reveal on a strip scrolled to `offset` (0 or more): the kit's tab reveal
// run over the state's fields; returns the new scroll position.
f32 TabBarRevealStep(Ctx* ctx, TabBarScrollState* s, u32 key, f32 offset, const Spring& spring);
// Whether a bar already sized the state's vectors in the window's current frame; marks it so.
bool TabBarStateBuiltThisFrame(TabBarScrollState* s, const Window* w);

// The hovered folder tab of a bar, -1 none.
struct FolderHover {
  int index = -1;

  static void OnHover(FolderHover* s, Ctx* ctx, const HoverEvent* e, u64 index);
};

// What paints one folder tab's shape (frame arena).
struct FolderTabPaint {
  f32 overhang = 0;
  Rgba fill{};
};

// Where the selection indicator was last placed, for the selected tab's hooks (frame arena).
// Positions along the strip are content positions (as if the strip were not scrolled), so the
// indicator rides with the tabs while the strip scrolls.
struct TabIndicatorWatch {
  f32 last_x = 0;  // from the strip's left edge
  f32 last_w = 0;
  El* strip = nullptr;
  Window* window = nullptr;
  Bounds* bounds_out = nullptr;   // the selected tab's bounds slot in the scroll state; may be null
  Bounds* content_out = nullptr;  // the indicator's record of the selected tab; may be null
};

// Paint hook of a folder tab's shape element (record: a FolderTabPaint).
void PaintFolderTab(PaintCtx* pc, El* el, void* record);
// Paint hook: the element's laid-out bounds into a Bounds slot.
void RecordTabBound(PaintCtx* pc, El* el, void* out);
// The same through a TabIndicatorWatch's slot, and the bounds in content positions into its
// indicator record.
void RecordTabBoundWatched(PaintCtx* pc, El* el, void* watch);
// Layout hook of the selected tab (it runs before the strip scrolls its content, so it sees
// content positions): one more frame while the indicator is not where the tab is.
void TabIndicatorPrePaint(PaintCtx* pc, El* el, void* watch);
// The first element in pre-order whose id equals `id`; null for a null root or no match.
El* FindTabById(El* root, base::Str id);

}  // namespace vorn::component
