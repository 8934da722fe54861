// Tab lists: the list and tab elements, the frame hook that gives each list one tab stop, and the
// key listener that moves focus among the enabled tabs. A tab's focus id is its click id (derived
// from its path), so the tab keeps its focus across frames as long as its id path stays. The
// candidate list is rebuilt in every frame that builds tab lists, so a tab that disappears is
// never navigated to.

#include "vorn/headless_components/tab_list.h"

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/elements/state_style.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Windows virtual-key codes of the keys a tab list reads.
constexpr int kTabKeyEnd = 0x23, kTabKeyHome = 0x24, kTabKeyLeft = 0x25, kTabKeyUp = 0x26, kTabKeyRight = 0x27,
              kTabKeyDown = 0x28;

constexpr u32 kNavigationSalt = 0x7AB1157u;  // tab-list navigation records among keyed states

u32 TabNavigationKey(u32 h, u32 salt) {
  u32 g = h * 0x9e3779b1u;
  u32 k = g ^ (salt + 0x9e3779b9u + (g << 6) + (g >> 2));
  return k == 0 ? 1 : k;
}

bool TabIsDisabled(const El* el) { return el->ariaFlags & 1; }
bool TabIsSelected(const El* el) { return ((el->ariaBits >> 11) & 3) == 3; }
bool TabElement(const El* el) { return el->role == RoleTab && el->clickId != 0; }

void TabCollectIn(Window* w, El* el, TabListNavigation* nav, TabCandidatePicks* out, bool reversed, int depth) {
  if (depth >= kMaxTreeDepth) return;
  for (El* c = el->firstChild; c; c = c->next) {
    if (c->elFlags & ElTabList) continue;  // a nested list keeps its own tabs
    if (TabElement(c)) {
      bool disabled = TabIsDisabled(c);
      c->FocusId(c->clickId)->TabStop(false)->FocusOnPress(false);
      c->elFlags = disabled ? c->elFlags & ~u32(ElEnabledTab) : c->elFlags | ElEnabledTab;
      nav->candidates.Append(TabCandidate{u32(c->clickId), disabled});
      if (!disabled) {
        if (w && c->clickId == w->focusedId) out->focused = c;
        if (TabIsSelected(c) && (reversed || !out->selected)) out->selected = c;
        if (reversed || !out->first) out->first = c;
      }
    }
    TabCollectIn(w, c, nav, out, reversed, depth + 1);
  }
}

void TabPrepareList(Window* w, El* list) {
  u32 key = TabNavigationKey(list->pathHash, kNavigationSalt);
  EntityId id =
      WindowKeyedEntity(w, w->app, key, new (std::nothrow) TabListNavigation(), &EntityDropT<TabListNavigation>);
  Entity<TabListNavigation> entity{id};
  TabListNavigation* nav = EntityGet(w->app, entity);
  if (!nav) return;
  nav->candidates.Clear();
  nav->vertical = list->ariaOrientation == 2;
  bool reversed = list->style.direction == 2 || list->style.direction == 3;
  TabCandidatePicks picks;
  CollectTabCandidates(w, list, nav, &picks, reversed);
  if (reversed) {
    for (int i = 0, j = nav->candidates.len - 1; i < j; i++, j--) {
      TabCandidate t = nav->candidates[i];
      nav->candidates[i] = nav->candidates[j];
      nav->candidates[j] = t;
    }
  }
  El* stop = picks.focused ? picks.focused : picks.selected ? picks.selected : picks.first;
  if (stop) stop->TabStop(true);
  nav->focused = stop ? u32(stop->style.focusId) : 0;
  list->OnKeyDown(Listen(entity, &TabListNavigation::OnKeyDown));
}

void TabPrepareIn(Window* w, El* el, int depth) {
  if (depth >= kMaxTreeDepth) return;
  if (el->elFlags & ElTabList) TabPrepareList(w, el);
  for (El* c = el->firstChild; c; c = c->next) TabPrepareIn(w, c, depth + 1);
}

void TabSetTabStop(Window* w, u32 focus_id, bool on) {
  for (FocusEntry& e : w->focusList)
    if (u32(e.focusId) == focus_id) e.tabStop = on;
}

}  // namespace

El* Tabs::New(Ctx* ctx, base::Str id, u8 axis) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->Id(id)->Role(RoleTabList)->AriaOrientation(axis == 1 ? 2 : 1);
  el->elFlags |= ElTabList;
  if (ctx && ctx->window) ctx->window->tabListsBuilt = true;
  return el;
}

El* Tab::New(Ctx* ctx, base::Str id, bool disabled, Listener on_click, bool selected, base::Str label,
             int position_in_set, int size_of_set, const TabStyles* styles, const StateStyle* base) {
  El* el = ControlBox(ctx ? ctx->arena : nullptr, id);
  if (!el) return nullptr;
  el->Role(RoleTab)->AriaSelected(selected)->AriaDisabled(disabled)->StopMouseDown();
  if (styles || base) {
    StateStyle none;
    const StateStyle* overrides[2];
    int n = 0;
    if (styles && selected) overrides[n++] = &styles->selected;
    if (styles && disabled) overrides[n++] = &styles->disabled;
    StateStyle resolved = StateStyleResolve(base ? *base : none, overrides, n);
    if (resolved.mask) el->Refine(resolved.style, resolved.mask);
  }
  if (label.len > 0) el->AriaLabel(label);
  if (position_in_set >= 1) el->AriaPositionInSet(position_in_set);
  if (size_of_set >= 1) el->AriaSizeOfSet(size_of_set);
  if (!disabled && !on_click.Empty()) el->OnClick(on_click);
  return el;
}

void TabsPrepareFocus(Window* w, El* root) {
  if (!w || !root || !w->tabListsBuilt) return;
  w->tabListsBuilt = false;
  TabPrepareIn(w, root, 0);
}

void CollectTabCandidates(Window* w, El* list, TabListNavigation* nav, TabCandidatePicks* out, bool reversed) {
  if (!list || !nav || !out) return;
  TabCollectIn(w, list, nav, out, reversed, 0);
}

void TabListNavigation::OnKeyDown(TabListNavigation* nav, Ctx* ctx, const KeyEvent* e) {
  if (!nav || !e || e->shift || e->ctrl || e->alt || e->cmd || e->fn || !ctx || !ctx->window) return;
  Window* w = ctx->window;
  int next = nav->vertical ? kTabKeyDown : kTabKeyRight, prev = nav->vertical ? kTabKeyUp : kTabKeyLeft;
  if (!nav->vertical && LayoutIsRtl(ctx->app)) {
    next = kTabKeyLeft;
    prev = kTabKeyRight;
  }
  int key = e->key;
  if (key != next && key != prev && key != kTabKeyHome && key != kTabKeyEnd) return;
  int n = nav->candidates.len, at = -1;
  for (int i = 0; i < n; i++)
    if (w->focusedId != 0 && nav->candidates[i].focus_id == u32(w->focusedId)) at = i;
  if (at < 0) return;
  bool backwards = key == prev || key == kTabKeyEnd;
  if (key == kTabKeyHome) at = n - 1;
  if (key == kTabKeyEnd) at = 0;
  int found = -1;
  for (int step = 0; step < n && found < 0; step++) {
    at = backwards ? (at + n - 1) % n : (at + 1) % n;
    if (!nav->candidates[at].disabled) found = at;
  }
  if (found < 0) return;
  u32 target = nav->candidates[found].focus_id;
  TabSetTabStop(w, nav->focused, false);
  TabSetTabStop(w, target, true);
  nav->focused = target;
  WindowSetFocusId(w, int(target));
  const_cast<KeyEvent*>(e)->propagate = false;
  NotifyEntity(ctx->app, ctx->self, w);
}

}  // namespace vorn
