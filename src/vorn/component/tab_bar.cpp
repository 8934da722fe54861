// Tab and tab bar builders: every setter stores one field and returns the builder; the bar keeps
// copies of its tabs, so later changes to a Tab record do not reach it. A standalone tab is the
// first tab of a one-tab bar, so it looks exactly like a tab inside a bar.

#include "vorn/component/tab_bar.h"

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"

namespace vorn::component {

namespace {

// A heap builder has no arena of its own, so its lists go to the temp arena; such a builder must
// be turned into elements before that memory is reused.
base::Arena* ListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

// 0.75 rem that never shrinks: keeps the last tab off a suffix or the menu button.
El* DefaultSpacer(Ctx* ctx) {
  El* spacer = Div(CtxArena(ctx));
  if (!spacer) return nullptr;
  // Without a window, or with a root size that is not positive, 16 stands in, which gives a spacer
  // 0.75 * 16 = 12 wide.
  f32 rem = ctx && ctx->window && ctx->window->remSize > 0 ? ctx->window->remSize : 16;
  return spacer->W(0.75f * rem)->Shrink0();
}

// Unlinks `child` from its parent below root; false when it is not there.
bool Detach(El* root, El* child) {
  // Searches depth first and compares only children, so root itself is never unlinked.
  if (!root || !child) return false;
  El* prev = nullptr;
  for (El* c = root->firstChild; c; prev = c, c = c->next) {
    if (c == child) {
      if (prev) prev->next = c->next;
      else root->firstChild = c->next;
      // When the last child goes, the parent's tail must step back to prev (null for an only
      // child), or a later append would link onto the removed element.
      if (root->lastChild == c) root->lastChild = prev;
      // Clearing the link keeps the detached element from dragging its former siblings into its
      // next parent.
      c->next = nullptr;
      return true;
    }
    if (Detach(c, child)) return true;
  }
  return false;
}

}  // namespace

// --- Tab ---

Tab* Tab::New(Ctx* ctx) {
  Tab* t = BuilderNew<Tab>(ctx);
  if (!t) return nullptr;
  t->arena = CtxArena(ctx);
  t->ctx = ctx;
  return t;
}

Tab* Tab::New(Ctx* ctx, base::Str label) {
  Tab* t = New(ctx);
  return t ? t->Label(label) : nullptr;
}

#define VORN_TAB_SET(Name, Type, field) \
  Tab* Tab::Name(Type v) {              \
    field = v;                          \
    return this;                        \
  }
VORN_TAB_SET(Label, base::Str, label)
VORN_TAB_SET(AriaLabel, base::Str, aria_label)
VORN_TAB_SET(Icon, IconName, icon)
VORN_TAB_SET(Prefix, El*, prefix)
VORN_TAB_SET(Suffix, El*, suffix)
VORN_TAB_SET(Disabled, bool, disabled)
VORN_TAB_SET(Selected, bool, selected)
VORN_TAB_SET(OnClick, Listener, on_click)
VORN_TAB_SET(WithVariant, TabVariant, variant)
VORN_TAB_SET(WithSize, UiSize, size)
VORN_TAB_SET(MaxWidth, f32, max_width)
VORN_TAB_SET(TabBarPrefix, bool, tab_bar_prefix)
#undef VORN_TAB_SET

Tab* Tab::Child(El* el) {
  if (el) children.Append(ListArena(arena), el);
  return this;
}
Tab* Tab::Outline() { return WithVariant(TabVariant::Outline); }
Tab* Tab::Pill() { return WithVariant(TabVariant::Pill); }
Tab* Tab::Segmented() { return WithVariant(TabVariant::Segmented); }
Tab* Tab::Underline() { return WithVariant(TabVariant::Underline); }
Tab* Tab::Folder() { return WithVariant(TabVariant::Folder); }
Tab* Tab::Flex1() {
  flex1 = true;
  return this;
}
Tab* Tab::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  // Masks add up over calls, so the fields of an earlier Refine stay in force; while the mask is 0
  // the bar's build skips the refinement.
  style_mask |= mask;
  return this;
}

// Borrows the whole bar build for one tab. The bar's selected index stays -1, so the tab's own
// flag decides how it looks.
El* Tab::IntoEl() {
  TabBar* bar = TabBar::New(ctx, base::Str("standalone-tab"));
  El* el = nullptr;
  if (bar) {
    bar->Child(this);
    // The build takes look, size and width limit from the bar and not from its tabs, so these
    // three are handed over; on a tab added to a bar by hand they have no effect.
    bar->variant = variant;
    bar->size = size;
    bar->max_width = max_width;
    El* list = bar->IntoEl();
    // The build names each tab by its index, so the only tab has the id "0".
    el = FindTabById(list, base::Str("0"));
    // On the heap nothing discards the rest of the bar with a frame: take the tab out, free it.
    if (!arena && Detach(list, el)) ElFree(list);
  }
  // Must come last, since it frees a heap builder: arena is read before it and only the local el
  // is used after it.
  BuilderDone(this);
  return el;
}

// --- TabBar ---

TabBar* TabBar::New(Ctx* ctx) { return New(ctx, base::Str("tabs")); }

TabBar* TabBar::New(Ctx* ctx, base::Str barId) {
  TabBar* b = BuilderNew<TabBar>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = barId;
  // Both fields start out equal. LastEmptySpace replaces only the first, and IntoEl compares the
  // two to tell whether the spacer found a place in the tree or has to be freed.
  b->last_empty_space = b->own_spacer = DefaultSpacer(ctx);
  return b;
}

TabBar* TabBar::Child(component::Tab* tab) {
  if (tab) tabs.Append(ListArena(arena), *tab);
  return this;
}

TabBar* TabBar::Child(base::Str label) { return Tab(label, IconNone, false); }
TabBar* TabBar::Tab(base::Str label) { return Tab(label, IconNone, false); }

TabBar* TabBar::Tab(base::Str label, IconName icon, bool disabled) {
  // Qualified because inside TabBar the plain name Tab means the method. The record lives on the
  // stack, so arena and ctx are filled in here and Append keeps a copy.
  component::Tab t;
  t.arena = arena;
  t.ctx = ctx;
  t.label = label;
  t.icon = icon;
  t.disabled = disabled;
  tabs.Append(ListArena(arena), t);
  return this;
}

TabBar* TabBar::AriaLabel(base::Str s) {
  // Acts on the tab added most recently, so order matters: Child("A"), AriaLabel("x"), Child("B")
  // names A.
  if (tabs.Size() > 0) tabs[tabs.Size() - 1].aria_label = s;
  return this;
}

TabBar* TabBar::Disabled(int index, bool b) {
  // Tabs must be added first: with three tabs, index 3 is dropped and not remembered for a fourth.
  if (index >= 0 && index < tabs.Size()) tabs[index].disabled = b;
  return this;
}

TabBar* TabBar::Flex1() {
  if (tabs.Size() > 0) tabs[tabs.Size() - 1].flex1 = true;
  return this;
}

#define VORN_TAB_BAR_SET(Name, Type, field) \
  TabBar* TabBar::Name(Type v) {            \
    field = v;                              \
    return this;                            \
  }
// OnClick and OnChange share a field, so the later call wins. A listener set here also replaces
// the tabs' own, and a selected index of 0 or more overrides their flags.
VORN_TAB_BAR_SET(Selected, int, selected)
VORN_TAB_BAR_SET(OnClick, Listener, on_click)
VORN_TAB_BAR_SET(OnChange, Listener, on_click)
VORN_TAB_BAR_SET(Variant, TabVariant, variant)
VORN_TAB_BAR_SET(WithVariant, TabVariant, variant)
VORN_TAB_BAR_SET(Size, UiSize, size)
VORN_TAB_BAR_SET(WithSize, UiSize, size)
VORN_TAB_BAR_SET(W, f32, width)
VORN_TAB_BAR_SET(MaxWidth, f32, max_width)
VORN_TAB_BAR_SET(Prefix, El*, prefix)
VORN_TAB_BAR_SET(Suffix, El*, suffix)
VORN_TAB_BAR_SET(LastEmptySpace, El*, last_empty_space)
VORN_TAB_BAR_SET(Menu, bool, menu)
#undef VORN_TAB_BAR_SET

TabBar* TabBar::Outline() { return Variant(TabVariant::Outline); }
TabBar* TabBar::Pill() { return Variant(TabVariant::Pill); }
TabBar* TabBar::Segmented() { return Variant(TabVariant::Segmented); }
TabBar* TabBar::Underline() { return Variant(TabVariant::Underline); }
TabBar* TabBar::Folder() { return Variant(TabVariant::Folder); }
TabBar* TabBar::WFill() { return W(kSizeFull); }

// Hands the scroll position to the caller: a reveal then reports its new offset through the
// listener instead of storing it, so the caller has to pass the updated offset when it builds the
// next frame's bar.
TabBar* TabBar::TrackScroll(int scrollKey, f32 offset, Listener l) {
  track_scroll = true;
  scroll_key = scrollKey;
  scroll_offset = offset;
  on_scroll = l;
  return this;
}

TabBar* TabBar::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  style_mask |= mask;
  return this;
}

// --- Finding a tab ---

El* FindTabById(El* root, base::Str id) {
  if (!root) return nullptr;
  // Lengths are compared first, so StrEqRest only sees strings of equal length.
  if (root->id.len == id.len && base::StrEqRest(root->id, id)) return root;
  for (El* c = root->firstChild; c; c = c->next) {
    // The first match in pre-order ends the search, so an element earlier in the tree with the
    // same id hides a later one.
    if (El* found = FindTabById(c, id)) return found;
  }
  return nullptr;
}

}  // namespace vorn::component
