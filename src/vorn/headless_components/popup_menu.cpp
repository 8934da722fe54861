// Popup menu state transitions: opening with the focus to give back, dismissing one menu or a
// whole chain, entering and closing submenus, choosing a row (its listener, the menu's
// listener, else its action), keyboard navigation with wrap-around over disabled rows, and the
// pointer listeners. Every walk along parent or submenu links is bounded by kMaxMenuDepth.

#include "vorn/headless_components/popup_menu.h"

#include "vorn/headless_components/base_actions.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/text/open_url.h"

namespace vorn {

namespace {

constexpr int kMaxMenuDepth = 32;  // far deeper than any real menu; a cycle stops here
constexpr int kRevealFrames = 4;   // frames the renderer has to bring the first checked row into view

// Clears what was measured for the previous opening and restarts the reveal countdown at 4, so a
// fresh opening doesn't reuse old row rectangles or widths.
void ResetRendererFields(PopupMenuState* s) {
  s->revealFrames = kRevealFrames;
  s->rowRects.Clear();
  s->viewport = Bounds{};
  s->paintedWidth = 0;
  s->widthFrameAsked = 0;
}

// Notifies the entity the current call runs for, even when the menu that changed is its parent or
// submenu.
void Changed(Ctx* ctx) {
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

Window* WindowOf(Ctx* ctx) { return ctx ? ctx->window : nullptr; }
App* AppOf(Ctx* ctx) { return ctx ? ctx->app : nullptr; }

// Gives focus back to `id` when focus is inside `within` and the id is still in the window.
void RestoreFocusFrom(Window* w, int within, int id) {
  if (w && id != 0 && within != 0 && WindowFocusWithin(w, within)) WindowRestoreFocus(w, id);
}

// The range check covers -1 for no row as well as an index left over from a longer row list.
PopupMenuState* SubmenuOfRow(App* app, const PopupMenuState* s, int row) {
  return row >= 0 && row < s->rows.len ? PopupMenuOf(app, s->rows[row].submenu) : nullptr;
}

// Closes the open submenu of s and, below it, theirs; depth counts the levels walked.
void CloseSubmenuChain(PopupMenuState* s, Ctx* ctx, int depth) {
  // The link is cleared before the submenu is looked up, so it goes even if the submenu no longer
  // exists. Starting at depth 0, at most 32 levels are closed.
  int row = s->openSubmenu;
  s->openSubmenu = -1;
  PopupMenuState* sub = SubmenuOfRow(AppOf(ctx), s, row);
  if (!sub || !sub->open || depth >= kMaxMenuDepth) return;
  // Must come before restoreFocus is zeroed, and moves focus only if it is inside this submenu, so
  // focus the user has put elsewhere is kept.
  RestoreFocusFrom(WindowOf(ctx), sub->menuFocus, sub->restoreFocus);
  sub->restoreFocus = 0;
  sub->open = false;
  sub->highlighted = -1;
  CloseSubmenuChain(sub, ctx, depth + 1);
}

// Doesn't notify, so a caller closing several menus can do it once at the end. A menu that is
// already closed gives no focus back but still has its submenu links cleared.
void DismissOne(PopupMenuState* s, Ctx* ctx) {
  if (s->open) RestoreFocusFrom(WindowOf(ctx), s->menuFocus, s->restoreFocus);
  s->restoreFocus = 0;
  s->open = false;
  s->highlighted = -1;
  CloseSubmenuChain(s, ctx, 0);
}

// A parent that no longer exists counts as no parent.
bool IsTopLevel(Ctx* ctx, const PopupMenuState* s) { return PopupMenuOf(AppOf(ctx), s->parent) == nullptr; }

// Opens the menu with nothing highlighted; a fresh opening also records the focus to give back
// and resets the renderer's fields.
void OpenMenu(PopupMenuState* s, Ctx* ctx, bool fresh) {
  // Reopening an open menu keeps the recorded focus: by then focus may be inside the menu itself,
  // and recording that would lose the place to return to. Without a window 0 is stored, which
  // later restores nothing.
  if (fresh) {
    s->restoreFocus = WindowOf(ctx) ? WindowFocusedId(WindowOf(ctx)) : 0;
    ResetRendererFields(s);
  }
  s->open = true;
  s->highlighted = -1;
  CloseSubmenuChain(s, ctx, 0);
  Changed(ctx);
}

}  // namespace

PopupMenuState* PopupMenuOf(App* app, EntityId id) { return EntityGet(app, Entity<PopupMenuState>{id}); }

void PopupMenuOpen(PopupMenuState* s, Ctx* ctx) {
  if (s) OpenMenu(s, ctx, !s->open);
}

void PopupMenuDismiss(PopupMenuState* s, Ctx* ctx) {
  if (!s) return;
  DismissOne(s, ctx);
  Changed(ctx);
}

void PopupMenuDismissAll(PopupMenuState* s, Ctx* ctx) {
  // Goes from this menu up through its parents, and DismissOne also closes whatever is open below
  // each one, so the whole chain closes from any level.
  for (int depth = 0; s && depth < kMaxMenuDepth; depth++) {
    DismissOne(s, ctx);
    s = PopupMenuOf(AppOf(ctx), s->parent);
  }
  Changed(ctx);
}

void PopupMenuCloseSubmenu(PopupMenuState* s, Ctx* ctx) {
  if (!s) return;
  CloseSubmenuChain(s, ctx, 0);
  Changed(ctx);
}

void PopupMenuEnterSubmenu(PopupMenuState* s, Ctx* ctx, int row) {
  if (!s) return;
  s->highlighted = row;
  // Entering the row whose submenu is already open leaves that submenu alone, which keeps its
  // recorded focus intact.
  if (row != s->openSubmenu) CloseSubmenuChain(s, ctx, 0);
  s->openSubmenu = row;
  if (PopupMenuState* sub = SubmenuOfRow(AppOf(ctx), s, row)) {
    Window* w = WindowOf(ctx);
    // Closing the submenu later gives the keyboard back to where it was (this menu).
    if (!sub->open) sub->restoreFocus = w ? WindowFocusedId(w) : 0;
    sub->open = true;
    // The row chooses which entry starts highlighted. This is applied on each entry, even if the
    // submenu was already open.
    sub->highlighted = s->rows[row].submenuHighlight;
    if (sub->menuFocus == 0) sub->menuFocus = FocusHandleNew(ctx);
    // Follows the recording of restoreFocus above; in the other order the submenu would record
    // itself as the place to return to.
    if (w) FocusHandleFocus(w, sub->menuFocus);
  }
  Changed(ctx);
}

// Runs the row's listener, then the menu's listener, then the row's action, and closes the chain
// last, so the menu is still open while they run.
void PopupMenuConfirm(PopupMenuState* s, Ctx* ctx, int row, const ClickEvent* click) {
  if (!s) return;
  // Keyboard choices come without a click, so listeners get a blank one with a click count of 1
  // instead of null.
  ClickEvent empty{};
  empty.clickCount = 1;
  const ClickEvent* c = click ? click : &empty;
  bool inRange = row >= 0 && row < s->rows.len;
  PopupMenuRow r = inRange ? s->rows[row] : PopupMenuRow{};  // listeners may rebuild the rows
  Listener onSelect = s->onSelect;
  App* app = AppOf(ctx);
  Window* w = WindowOf(ctx);
  if (inRange && !r.onClick.Empty()) ListenerCall(app, w, r.onClick, c);
  // Called even for a row outside the list, with the index passed on unless the listener already
  // has an argument of its own.
  if (!onSelect.Empty()) ListenerCall(app, w, ListenerWithArgUnlessBound(onSelect, row), c);
  // The action is a fallback: a row with its own listener never dispatches it. It also needs a
  // window, and a nonzero dispatchFocus names where it is sent.
  if (inRange && r.action != 0 && r.onClick.Empty() && w) {
    if (r.dispatchFocus != 0) WindowDispatchActionAtFocus(w, r.dispatchFocus, r.action, i64(r.actionArg));
    else WindowDispatchAction(w, r.action, i64(r.actionArg));
  }
  PopupMenuDismissAll(s, ctx);
}

void PopupMenuBeginRows(PopupMenuState* s) {
  if (s) s->rows.Clear();
}

// The returned pointer leads into the row list, so use it before adding or clearing rows; null
// means the row wasn't added.
PopupMenuRow* PopupMenuAddRow(PopupMenuState* s, const PopupMenuRow& row) {
  if (!s || !s->rows.Append(row)) return nullptr;
  return &s->rows.Last();
}

// Tries each row once, wrapping at the end. With rows 0 and 2 of 3 enabled, from 0 it skips 1 and
// gives 2, and from 2 it wraps to 0. If only the starting row is enabled, that row is returned; -1
// means none is.
int PopupMenuNextIndex(const bool* enabled, int count, int from) {
  if (!enabled || count <= 0) return -1;
  for (int k = 1; k <= count; k++) {
    // With nothing highlighted the scan starts at row 0 and does not wrap.
    int i = from < 0 ? k - 1 : (from + k) % count;
    if (enabled[i]) return i;
  }
  return -1;
}

int PopupMenuPrevIndex(const bool* enabled, int count, int from) {
  if (!enabled || count <= 0) return -1;
  // Starting one past the end makes the last row the first candidate when nothing is highlighted.
  int start = from < 0 || from >= count ? count : from;
  for (int k = 1; k <= count; k++) {
    // The remainder of a negative number is negative in C++, hence the added count: from row 0 of
    // 3, -1 % 3 is -1, and adding 3 gives row 2.
    int i = ((start - k) % count + count) % count;
    if (enabled[i]) return i;
  }
  return -1;
}

// The flag arrays need count entries each; submenus may be null, meaning no row has one, but
// Confirm on a valid row reads enabled directly.
void PopupMenuPerform(PopupMenuState* s, Ctx* ctx, PopupMenuAction action, const bool* enabled, const bool* submenus,
                      int count) {
  if (!s) return;
  int h = s->highlighted;
  bool valid = h >= 0 && h < count;
  switch (action) {
    case PopupMenuAction::Up:
    case PopupMenuAction::Down: {
      if (count < 1) return;
      int next =
          action == PopupMenuAction::Up ? PopupMenuPrevIndex(enabled, count, h) : PopupMenuNextIndex(enabled, count, h);
      // With a single enabled row the search comes back to it; nothing has changed, so an open
      // submenu stays open and no update is sent.
      if (next < 0 || next == h) return;
      s->highlighted = next;
      CloseSubmenuChain(s, ctx, 0);
      Changed(ctx);
      return;
    }
    case PopupMenuAction::Confirm:
      if (!valid || !enabled[h]) return;
      // Confirming a row with a submenu opens it and chooses nothing.
      if (submenus && submenus[h]) PopupMenuEnterSubmenu(s, ctx, h);
      else PopupMenuConfirm(s, ctx, h, nullptr);
      return;
    case PopupMenuAction::Cancel:
      // Cancel goes back one level at a time: an open submenu closes first, and the menu itself
      // only on the next cancel.
      if (s->openSubmenu < 0) PopupMenuDismiss(s, ctx);
      else PopupMenuCloseSubmenu(s, ctx);
      return;
    case PopupMenuAction::EnterSubmenu:
      if (valid && submenus && submenus[h]) PopupMenuEnterSubmenu(s, ctx, h);
      return;
    case PopupMenuAction::LeaveSubmenu:
      if (s->openSubmenu >= 0) PopupMenuCloseSubmenu(s, ctx);
      return;
    case PopupMenuAction::None:
      return;
  }
}

void PopupMenuPerformRows(PopupMenuState* s, Ctx* ctx, PopupMenuAction action) {
  if (!s) return;
  bool leaving = action == PopupMenuAction::Cancel || action == PopupMenuAction::LeaveSubmenu;
  PopupMenuState* parent = PopupMenuOf(AppOf(ctx), s->parent);
  // A submenu with nothing open below it is closed through its parent, which clears the parent's
  // link to it and returns the focus. Dismissing it directly would leave the parent still pointing
  // at it.
  if (leaving && s->openSubmenu < 0 && parent) {
    PopupMenuCloseSubmenu(parent, ctx);
    return;
  }
  int h = s->highlighted;
  // A link row opens its address and closes the chain without going through PopupMenuConfirm, so
  // neither the row's nor the menu's listener is called here.
  if (action == PopupMenuAction::Confirm && h >= 0 && h < s->rows.len && s->rows[h].isLink && s->rows[h].url.len > 0) {
    OpenUrl(s->rows[h].url);
    PopupMenuDismissAll(s, ctx);
    return;
  }
  int n = s->rows.len;
  base::Arena* temp = base::GetTempArena();
  // One block holds both arrays: with 3 rows, entries 0 to 2 are the enabled flags and 3 to 5 the
  // submenu flags. An empty menu still asks for 2 bytes.
  auto* flags = static_cast<bool*>(temp->Push(u64(n > 0 ? n : 1) * 2, 1, false));
  if (!flags) return;
  for (int i = 0; i < n; i++) {
    flags[i] = s->rows[i].enabled;
    flags[n + i] = s->rows[i].hasSubmenu;
  }
  PopupMenuPerform(s, ctx, action, flags, flags + n, n);
}

// Brings the keyboard back to this menu when the pointer reaches another row while focus is in the
// submenu. Callers must run it before changing highlighted, since it compares the new row with the
// old one.
void RefocusLeavingSubmenu(PopupMenuState* s, Ctx* ctx, int row) {
  Window* w = WindowOf(ctx);
  if (!s || !w || row == s->highlighted || s->submenuFocus == 0 || !WindowFocusWithin(w, s->submenuFocus)) return;
  if (s->menuFocus == 0) s->menuFocus = FocusHandleNew(ctx);
  FocusHandleFocus(w, s->menuFocus);
}

// The arrow pointing towards the submenu's side enters it and the opposite one leaves: right
// enters by default, left when the side is Left.
PopupMenuAction PopupMenuActionOf(u32 id, Side side) {
  bool left = side == Side::Left;
  if (id == action::Confirm()) return PopupMenuAction::Confirm;
  if (id == action::Cancel()) return PopupMenuAction::Cancel;
  if (id == action::SelectUp()) return PopupMenuAction::Up;
  if (id == action::SelectDown()) return PopupMenuAction::Down;
  if (id == action::SelectLeft()) return left ? PopupMenuAction::EnterSubmenu : PopupMenuAction::LeaveSubmenu;
  if (id == action::SelectRight()) return left ? PopupMenuAction::LeaveSubmenu : PopupMenuAction::EnterSubmenu;
  return PopupMenuAction::None;
}

// The bindings in PopupMenuInitKeys repeat this text, so the two must be changed together.
const char* PopupMenuContext() { return "PopupMenu"; }

void PopupMenuInitKeys() {
  static u32 boundAt = 0;
  static bool bound = false;
  // Cheap to call repeatedly: it binds again only when the keymap's generation differs from the
  // one recorded after the last binding.
  if (bound && boundAt == KeymapGeneration()) return;
  const KeyBinding keys[] = {
      {"enter", action::Confirm(), "PopupMenu", 0},   {"escape", action::Cancel(), "PopupMenu", 0},
      {"up", action::SelectUp(), "PopupMenu", 0},     {"down", action::SelectDown(), "PopupMenu", 0},
      {"left", action::SelectLeft(), "PopupMenu", 0}, {"right", action::SelectRight(), "PopupMenu", 0},
  };
  KeymapBind(keys, int(sizeof keys / sizeof keys[0]));
  bound = true;
  // Read after binding, so a generation advanced by the binding itself isn't taken for an outside
  // change next time.
  boundAt = KeymapGeneration();
}

// --- Listeners ---

void PopupMenuState::OnAction(void* self, Ctx* ctx, const void* event) {
  auto* s = static_cast<PopupMenuState*>(self);
  auto* e = const_cast<ActionEvent*>(static_cast<const ActionEvent*>(event));
  // A closed menu declines all actions so that other handlers can have them.
  if (!s->open) {
    e->propagate = true;
    return;
  }
  PopupMenuAction a = PopupMenuActionOf(e->action, s->submenuSide);
  // Whether left and right are used or passed on depends on the highlighted row: in a top-level
  // menu, entering is kept only on a row with a submenu, and leaving only while one is open.
  int h = s->highlighted;
  bool rowHasSubmenu = h >= 0 && h < s->rows.len && s->rows[h].hasSubmenu;
  bool top = IsTopLevel(ctx, s);
  // A menu bar around a top-level menu moves between menus with these.
  if (a == PopupMenuAction::None || (top && a == PopupMenuAction::EnterSubmenu && !rowHasSubmenu) ||
      (top && a == PopupMenuAction::LeaveSubmenu && s->openSubmenu < 0)) {
    e->propagate = true;
    return;
  }
  PopupMenuPerformRows(s, ctx, a);
}

void PopupMenuState::OnItemClick(void* self, Ctx* ctx, const void* click, u64 row) {
  auto* s = static_cast<PopupMenuState*>(self);
  // Set before confirming, so listeners that look at the menu see the clicked row highlighted.
  s->highlighted = int(row);
  PopupMenuConfirm(s, ctx, int(row), static_cast<const ClickEvent*>(click));
}

// Relies on the open state bound with the listener, not the current one: if a press outside has
// already closed the menu by the time the click arrives, the click must not open it again.
void PopupMenuState::OnTriggerClick(void* self, Ctx* ctx, const void*, u64 wasOpen) {
  auto* s = static_cast<PopupMenuState*>(self);
  if (wasOpen) {
    s->open = true;
    PopupMenuDismiss(s, ctx);
    return;
  }
  // A menu opened from its trigger has no pointer position, so one left by an earlier context
  // press is reset.
  s->contextPoint = base::PointF{};
  OpenMenu(s, ctx, true);
}

void PopupMenuState::OnPressOutside(void* self, Ctx* ctx, const void* event) {
  auto* s = static_cast<PopupMenuState*>(self);
  if (!s->open || s->openSubmenu >= 0) return;  // the deepest open menu acts
  const auto* up = static_cast<const MouseUpEvent*>(event);
  PopupMenuState* parent = PopupMenuOf(AppOf(ctx), s->parent);
  // A release over the parent menu is left for the parent's rows to handle. The bounds are
  // half-open: with x 10 and width 100, 10 is inside and 110 is not.
  if (parent && parent->open && up) {
    const Bounds& b = parent->bounds;
    if (up->x >= b.x && up->x < b.x + b.w && up->y >= b.y && up->y < b.y + b.h) return;
  }
  PopupMenuDismissAll(s, ctx);
}

void PopupMenuState::OnContextDown(void* self, Ctx* ctx, const void* event) {
  auto* s = static_cast<PopupMenuState*>(self);
  const auto* down = static_cast<const MouseDownEvent*>(event);
  if (!down || down->button != MouseRight) return;
  // Kept relative to the pressed element: a press at x 120 on an element starting at 100 gives 20.
  // If the menu is already open, only the point moves and the recorded focus stays.
  s->contextPoint = base::PointF{down->x - down->elementX, down->y - down->elementY};
  PopupMenuOpen(s, ctx);
}

void PopupMenuState::OnItemHover(void* self, Ctx* ctx, const void* event, u64 row) {
  auto* s = static_cast<PopupMenuState*>(self);
  const auto* hover = static_cast<const HoverEvent*>(event);
  int r = int(row);
  if (hover && hover->hovered) {
    // Comes before the highlight changes and the submenu closes, because it needs the old
    // highlight.
    RefocusLeavingSubmenu(s, ctx, r);
    s->highlighted = r;
    CloseSubmenuChain(s, ctx, 0);
    Changed(ctx);
  } else if (r == s->highlighted && r != s->openSubmenu && !WindowLastInputWasKeyboard(WindowOf(ctx))) {
    s->highlighted = -1;
    Changed(ctx);
  }
}

void PopupMenuState::OnSubmenuHover(void* self, Ctx* ctx, const void* event, u64 row) {
  auto* s = static_cast<PopupMenuState*>(self);
  const auto* hover = static_cast<const HoverEvent*>(event);
  // Leaving is ignored, so the row stays highlighted while the pointer travels into its submenu.
  if (!hover || !hover->hovered) return;
  int r = int(row);
  RefocusLeavingSubmenu(s, ctx, r);
  s->highlighted = r;
  if (s->openSubmenu != r) CloseSubmenuChain(s, ctx, 0);
  // Marks the row's submenu without moving focus into it; PopupMenuEnterSubmenu does that on a
  // click or key.
  s->openSubmenu = r;
  Changed(ctx);
}

void PopupMenuState::OnSubmenuClick(void* self, Ctx* ctx, const void*, u64 row) {
  PopupMenuEnterSubmenu(static_cast<PopupMenuState*>(self), ctx, int(row));
}

void PopupMenuState::OnScroll(void* self, Ctx* ctx, const void* event) {
  auto* s = static_cast<PopupMenuState*>(self);
  if (const auto* e = static_cast<const ScrollEvent*>(event)) s->scroll = e->offsetY;
  Changed(ctx);
}

// Works on a copy, so the menu's stored listener stays unbound and can take a different row next
// time: choosing row 3 sets arg to 3 for that call only. An argument the caller bound earlier is
// kept.
Listener ListenerWithArgUnlessBound(Listener l, i64 arg) {
  if ((l.fn & kListenerArgBound) == 0) {
    l.fn |= kListenerPassArg;
    l.arg = u64(arg);
  }
  return l;
}

}  // namespace vorn
