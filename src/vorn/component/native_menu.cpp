// The native menu builder, its conversion into platform rows and Show, which runs the platform
// menu. What Show may call after the menu closes (each choosable item's value and listener, the
// menu's select listener, the application and the window's serial) is copied onto the heap first:
// the rows and the menu live in arenas that must not be trusted across the platform's nested loop.
// Also the in-window fallback over popup menus and the conversion into a popup menu builder.

#include "vorn/component/native_menu.h"

#include <cstdio>
#include <new>

#include "vorn/base/hash.h"
#include "vorn/component/builder.h"
#include "vorn/component/icon.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// Whether a walk at this level (the root is 1) with these menus above it may go into `child`:
// not past the depth limit, and not into a menu it is already inside.
bool NativeMenuMayDescend(const NativeMenu* child, const NativeMenu* const* path, int depth) {
  // The path holds depth menus. Refusing at the limit also keeps the child's own entry,
  // path[depth], inside the array.
  if (!child || depth >= kNativeMenuMaxDepth) return false;
  for (int i = 0; i < depth; i++) {
    // Only the menus on the way down are compared, so one submenu may hang in two places, while A
    // holding B holding A stops at the second A.
    if (path[i] == child) return false;
  }
  return true;
}

// With a null out the walk just counts.
struct NativeMenuSelectWalk {
  const NativeMenuItem** out;
  int max;
  int count;
  const NativeMenu* path[kNativeMenuMaxDepth];
};

// Visits items in depth-first order, the order in which NativeMenuRows hands out its command
// numbers. Show pairs the two by position, so a change to what is skipped here must be made there
// as well.
void NativeMenuCollect(NativeMenuSelectWalk* walk, const NativeMenu* menu, int depth) {
  walk->path[depth - 1] = menu;
  for (const NativeMenuItem& item : menu->items) {
    if (item.kind == NativeMenuKindSeparator) continue;
    // A disabled flag on a submenu's own row does not keep the walk out of it; NativeMenuRows
    // treats it the same way.
    if (item.kind == NativeMenuKindSubmenu) {
      if (NativeMenuMayDescend(item.submenu, walk->path, depth)) NativeMenuCollect(walk, item.submenu, depth + 1);
      continue;
    }
    if (item.disabled) continue;
    if (walk->out && walk->count < walk->max) walk->out[walk->count] = &item;
    // Goes on counting past max, so the caller learns how many entries a full array needs.
    walk->count++;
  }
}

// A NUL-terminated copy in the arena; the empty text when the copy fails.
const char* NativeMenuText(base::Arena* arena, base::Str s) {
  if (s.len <= 0 || !s.s) return "";
  base::Str copy = base::StrDup(arena, s);
  return copy.s ? copy.s : "";
}

struct NativeMenuPlatWalk {
  base::Arena* arena;
  int* nextId;
  const NativeMenu* path[kNativeMenuMaxDepth];
};

// Builds one contiguous array for each level and recurses for submenus. The count stays 0 unless
// the whole level was built.
PlatMenuItem* NativeMenuRows(NativeMenuPlatWalk* walk, const NativeMenu* menu, int depth, int* count) {
  *count = 0;
  // Entered before the rows are walked, so that an item leading back to this very menu is refused.
  walk->path[depth - 1] = menu;
  int n = menu->items.Size();
  if (n <= 0) return nullptr;
  auto* rows =
      static_cast<PlatMenuItem*>(walk->arena->Push(u64(n) * sizeof(PlatMenuItem), alignof(PlatMenuItem), true));
  if (!rows) return nullptr;
  int i = 0;
  for (const NativeMenuItem& item : menu->items) {
    // The arena hands out raw memory, so each row is constructed in place to get its default
    // values.
    PlatMenuItem* row = new (&rows[i++]) PlatMenuItem();
    if (item.kind == NativeMenuKindSeparator) {
      row->separator = true;
      continue;
    }
    row->title = NativeMenuText(walk->arena, item.label);
    row->disabled = item.disabled != 0;
    row->checked = item.checked != 0;
    // SVG data wins over a path, and a path over a named icon; NativeMenuAddRows prefers them in
    // the same order.
    if (item.iconData.len > 0) {
      row->svg = reinterpret_cast<const u8*>(NativeMenuText(walk->arena, item.iconData));
      row->svgLen = item.iconData.len;
    } else if (item.iconPath.len > 0) {
      row->icon = NativeMenuText(walk->arena, item.iconPath);
    } else if (item.icon != IconNone) {
      row->icon = NativeMenuText(walk->arena, IconNamePath(item.icon));
    }
    if (item.kind == NativeMenuKindSubmenu) {
      // A refused submenu keeps its title but gets no rows.
      if (NativeMenuMayDescend(item.submenu, walk->path, depth)) {
        int childCount = 0;
        row->submenu = NativeMenuRows(walk, item.submenu, depth + 1, &childCount);
        row->submenuCount = row->submenu ? childCount : 0;
      }
      continue;
    }
    // Disabled rows take no number, just as NativeMenuCollect leaves them out. Open, a disabled
    // Save, a submenu of two items and Quit get 1, none, 2, 3 and 4.
    if (!item.disabled) row->command = (*walk->nextId)++;
  }
  *count = n;
  return rows;
}

// What Show keeps of one choosable item while the platform menu runs.
struct NativeMenuChoice {
  i64 value;
  Listener listener;
};

}  // namespace

// --- Builder ---

NativeMenu* NativeMenu::New(Ctx* ctx) {
  NativeMenu* menu = BuilderNew<NativeMenu>(ctx);
  if (!menu) return nullptr;
  menu->ctx = ctx;
  menu->arena = CtxArena(ctx);
  // A context without an arena makes the menu create its own. Such a menu belongs to the caller,
  // who ends it with Free.
  if (!menu->arena) {
    menu->arena = base::ArenaNew();
    menu->ownsArena = menu->arena != nullptr;
    if (!menu->arena) {
      BuilderFree(nullptr, menu);
      return nullptr;
    }
  }
  return menu;
}

void NativeMenu::Free(NativeMenu* menu) {
  // Menus in a context's arena go with that arena, so Free does nothing for them.
  if (!menu || !menu->ownsArena) return;
  base::ArenaDelete(menu->arena);
  menu->~NativeMenu();
  BuilderFree(nullptr, menu);
}

// The returned pointer is good until the next append, which may move the items. On failure it is
// null and the builder methods leave the item out.
NativeMenuItem* PushItem(NativeMenu* menu) {
  if (!menu || !menu->arena) return nullptr;
  if (!menu->items.Append(menu->arena, NativeMenuItem{})) return nullptr;
  return &menu->items[menu->items.Size() - 1];
}

// With a value of 0 and no listener of its own, choosing the item calls nobody; see
// NativeMenuCallItem.
NativeMenu* NativeMenu::Menu(base::Str label, i64 value) {
  if (NativeMenuItem* item = PushItem(this)) {
    item->label = label;
    item->value = value;
  }
  return this;
}

NativeMenu* NativeMenu::MenuWithDisabled(base::Str label, bool disabled, i64 value, Listener listener) {
  if (NativeMenuItem* item = PushItem(this)) {
    item->label = label;
    item->disabled = disabled;
    item->value = value;
    item->listener = listener;
  }
  return this;
}

NativeMenu* NativeMenu::MenuWithCheck(base::Str label, bool checked, i64 value) {
  if (NativeMenuItem* item = PushItem(this)) {
    item->label = label;
    item->checked = checked;
    item->value = value;
  }
  return this;
}

NativeMenu* NativeMenu::MenuWithIcon(base::Str label, IconName icon, i64 value) {
  if (NativeMenuItem* item = PushItem(this)) {
    item->label = label;
    item->icon = icon;
    item->value = value;
  }
  return this;
}

NativeMenu* NativeMenu::MenuWithIcon(base::Str label, const Icon* icon, i64 value) {
  if (NativeMenuItem* item = PushItem(this)) {
    item->label = label;
    item->value = value;
    if (icon) {
      item->icon = icon->name;
      // The name is kept next to the data or path, and NativeMenuRows falls back on it when those
      // are empty.
      if (icon->hasSource) {
        item->iconData = icon->source;
      } else {
        item->iconPath = icon->path;
      }
    }
  }
  return this;
}

NativeMenu* NativeMenu::Separator() {
  if (NativeMenuItem* item = PushItem(this)) item->kind = NativeMenuKindSeparator;
  return this;
}

// The child is kept by pointer, not copied, so it must live until this menu has been shown or
// converted. A null child gives a row that opens nothing.
NativeMenu* NativeMenu::Submenu(base::Str label, NativeMenu* child) {
  if (NativeMenuItem* item = PushItem(this)) {
    item->kind = NativeMenuKindSubmenu;
    item->label = label;
    item->submenu = child;
  }
  return this;
}

// Show and the fallback take this listener from the menu they are given; one set on a submenu is
// not consulted.
NativeMenu* NativeMenu::OnSelect(Listener listener) {
  onSelect = listener;
  return this;
}

// --- Choosable items and platform rows ---

int NativeMenuSelectable(const NativeMenu* menu, const NativeMenuItem** out, int max) {
  // Callers run this twice: first with a null out to size the array, then to fill it.
  if (!menu) return 0;
  NativeMenuSelectWalk walk{out, max > 0 ? max : 0, 0, {}};
  NativeMenuCollect(&walk, menu, 1);
  return walk.count;
}

// nextId is read and advanced, so numbering carries on across levels and ends one past the last
// command used. The number of rows is not returned; it equals the menu's item count.
PlatMenuItem* ToPlat(base::Arena* arena, const NativeMenu* menu, int* nextId) {
  if (!arena || !menu || !nextId) return nullptr;
  NativeMenuPlatWalk walk{arena, nextId, {}};
  int count = 0;
  return NativeMenuRows(&walk, menu, 1, &count);
}

void NativeMenuCallItem(App* app, Window* window, i64 value, const Listener& own, const Listener& fallback,
                        base::PointF at) {
  // A value of 0 means that there is nothing to report, so the menu's listener is not called for
  // it. An item with its own listener is called whatever its value.
  if (!app || (value == 0 && own.Empty())) return;
  Listener l = own.Empty() ? fallback : own;
  if (l.Empty()) return;
  // A listener that already carries an argument keeps it; otherwise the item's value becomes the
  // argument. A negative value travels as its unsigned bit pattern and converts back to the same
  // number.
  if (!l.PassesArg()) {
    l.fn |= kListenerPassArg;
    l.arg = u64(value);
  }
  // The listener expects a click, so one is made up: a single click at the menu's point.
  ClickEvent click{};
  click.x = at.x;
  click.y = at.y;
  click.clickCount = 1;
  ListenerCall(app, window, l, &click);
}

// True tells the caller that there were items to show, not that one was chosen.
bool NativeMenu::Show(float x, float y) {
  if (!ctx || items.Size() == 0) return false;
  App* app = ctx->app;
  Window* window = ctx->window;
  // The window may close while the platform menu runs. The serial is kept to look it up again,
  // where the old pointer could dangle; 0 stands for no window.
  u64 serial = window ? window->serial : 0;
  int count = NativeMenuSelectable(this, nullptr, 0);
  base::Vec<NativeMenuChoice> choices;
  if (count > 0) {
    // If this allocation fails, choices stays empty and the range check after the menu ignores
    // whatever was picked.
    auto** picked = new (std::nothrow) const NativeMenuItem*[size_t(count)];
    if (picked) {
      NativeMenuSelectable(this, picked, count);
      for (int i = 0; i < count; i++) choices.Append(NativeMenuChoice{picked[i]->value, picked[i]->listener});
      delete[] picked;
    }
  }
  // Copied now because this object may be gone once the platform call returns.
  Listener selectListener = onSelect;
  // The rows live in an arena of their own: they are only read while the platform builds its menu.
  base::Arena* rowsArena = base::ArenaNew();
  // Commands start at 1, which leaves 0 to mean that nothing was chosen.
  int nextId = 1;
  PlatMenuItem* rows = rowsArena ? ToPlat(rowsArena, this, &nextId) : nullptr;
  int chosen = rows ? PlatShowMenu(window, rows, items.Size(), x, y, false) : 0;
  if (rowsArena) base::ArenaDelete(rowsArena);
  // From here on nothing of the menu is read: it may have gone with its frame.
  if (chosen <= 0 || chosen > choices.len) return true;
  // Back from the command number to the position in the walk: command 3 is choices[2].
  const NativeMenuChoice& c = choices[chosen - 1];
  NativeMenuCallItem(app, serial ? AppWindowBySerial(app, serial) : nullptr, c.value, c.listener, selectListener,
                     base::PointF{x, y});
  return true;
}

// --- Popup rows ---

namespace {

using NativeMenuSubmenuFn = PopupMenu* (*)(Ctx* ctx, const NativeMenu* child, void* user);

// Adds a popup row for every native item, recording in `links` (when given) which native item
// each popup row came from: the popup drops a leading or doubled separator, so its rows and the
// native items do not line up by index.
void NativeMenuAddRows(Ctx* ctx, PopupMenu* popup, const NativeMenu* native, NativeMenuSubmenuFn submenu, void* user,
                       base::Vec<NativeMenuFallbackLink>* links, int menuIndex) {
  if (!popup || !native) return;
  for (const NativeMenuItem& item : native->items) {
    // The popup may drop a row. Comparing the sizes keeps Checked and Disabled, which act on the
    // popup's last row, from changing the row before it.
    int before = popup->items.Size();
    if (item.kind == NativeMenuKindSubmenu) {
      // The callback decides how a submenu is built: IntoPopupMenu follows the native child, the
      // fallback takes its next copied menu. If it returns null, the row is still requested,
      // without a child.
      PopupMenu* child = item.submenu ? submenu(ctx, item.submenu, user) : nullptr;
      popup->Submenu(item.label, child);
      if (popup->items.Size() > before) popup->Disabled(item.disabled != 0);
    } else if (item.kind == NativeMenuKindSeparator) {
      popup->Separator();
    } else {
      if (item.iconPath.len > 0 || item.iconData.len > 0) {
        Icon* icon = Icon::New(ctx, item.icon);
        if (icon && item.iconData.len > 0) icon->Data(item.iconData);
        else if (icon) icon->Path(item.iconPath);
        popup->Menu(item.label, icon);
      } else {
        popup->Menu(item.label, item.icon);
      }
      if (popup->items.Size() > before) popup->Checked(item.checked != 0)->Disabled(item.disabled != 0);
    }
    int after = popup->items.Size();
    // For separator, A, separator, separator, B the popup holds A, separator, B, so A is linked as
    // row 0 and B as row 2. The link points into the native menu's items, which must outlive it.
    if (links && after > before) links->Append(NativeMenuFallbackLink{menuIndex, after - 1, &item});
  }
}

// IntoPopupMenu's walk: the root id, the running submenu count and the menus on the way down.
struct NativeMenuIntoWalk {
  base::Str rootId;
  // Runs on across all levels and is not reset, which keeps the ids apart. Under the root id file,
  // the first submenu is file/1, one nested inside it file/2 and the next sibling file/3.
  int count;
  int depth;
  const NativeMenu* path[kNativeMenuMaxDepth];
};

// A frame text of the id: in the context's frame arena, else the thread's temp arena.
base::Str NativeMenuFrameId(Ctx* ctx, const char* text, int len) {
  // The text sits in the caller's stack buffer, so the popup needs a copy that outlasts the call.
  base::Str s(text, len > 0 ? len : 0);
  base::Arena* arena = CtxArena(ctx);
  return arena ? base::StrDup(arena, s) : base::StrDupTemp(s);
}

PopupMenu* NativeMenuIntoSubmenu(Ctx* ctx, const NativeMenu* child, void* user) {
  auto* walk = static_cast<NativeMenuIntoWalk*>(user);
  if (!NativeMenuMayDescend(child, walk->path, walk->depth)) return nullptr;
  char buf[160];
  int n = std::snprintf(buf, sizeof buf, "%.*s/%d", walk->rootId.len > 0 ? walk->rootId.len : 0,
                        walk->rootId.s ? walk->rootId.s : "", ++walk->count);
  // snprintf returns the length it wanted to write. A 200-character id is cut to the 159 that fit
  // before the terminator, so the text does not run past the buffer.
  if (n >= int(sizeof buf)) n = int(sizeof buf) - 1;
  PopupMenu* popup = PopupMenu::New(ctx, NativeMenuFrameId(ctx, buf, n));
  // Pushed for the children and popped after them, so a sibling reuses the slot. The check above
  // has made sure that the slot exists.
  walk->path[walk->depth++] = child;
  NativeMenuAddRows(ctx, popup, child, &NativeMenuIntoSubmenu, walk, nullptr, 0);
  walk->depth--;
  return popup;
}

// --- Fallback copies ---

base::Str NativeMenuCopyText(base::Arena* arena, base::Str s) {
  if (s.len <= 0 || !s.s) return base::Str{};
  base::Str copy = base::StrDup(arena, s);
  return copy.s ? copy : base::Str{};  // a failed copy leaves the text empty
}

struct NativeMenuCopyWalk {
  NativeMenuFallback* fallback;
  const NativeMenu* path[kNativeMenuMaxDepth];
};

NativeMenu* NativeMenuCopy(NativeMenuCopyWalk* walk, const NativeMenu* source, int depth) {
  base::Arena* arena = walk->fallback->arena;
  NativeMenu* copy = base::ArenaNew<NativeMenu>(arena);
  if (!copy) return nullptr;
  copy->arena = arena;
  copy->onSelect = source->onSelect;
  // Appended before any child is copied, so the root is menu 0 and the list is in depth-first
  // order. NativeMenuBuildFallback counts on that order.
  if (!walk->fallback->menus.Append(arena, copy)) return nullptr;
  walk->path[depth - 1] = source;
  for (const NativeMenuItem& item : source->items) {
    // The plain fields, value and listener come over as they are; the texts and the submenu would
    // still point into the source's memory and are replaced one by one.
    NativeMenuItem c = item;
    c.label = NativeMenuCopyText(arena, item.label);
    c.iconPath = NativeMenuCopyText(arena, item.iconPath);
    c.iconData = NativeMenuCopyText(arena, item.iconData);
    // Cleared first, so a submenu that is refused leaves no pointer to the source menu behind.
    c.submenu = nullptr;
    if (item.kind == NativeMenuKindSubmenu && NativeMenuMayDescend(item.submenu, walk->path, depth)) {
      c.submenu = NativeMenuCopy(walk, item.submenu, depth + 1);
    }
    copy->items.Append(arena, c);
  }
  return copy;
}

// The name depends on the menu's index alone, so a later showing asks for the same names again.
// That is why NativeMenuShowFallback resets the states before it uses them.
EntityId NativeMenuFallbackState(Ctx* ctx, int index) {
  char id[48];
  int n = std::snprintf(id, sizeof id, "native-menu-fallback-%d", index);
  Ctx top{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
  return PopupMenuStateFor(&top, base::Str(id, n > 0 ? n : 0)).id;
}

// popupStates and menus run in parallel, so the position of a state is also the index of its menu.
int NativeMenuFallbackIndexOf(const NativeMenuFallback* fb, EntityId state) {
  for (int i = 0; i < fb->popupStates.len; i++) {
    if (fb->popupStates[i] == state) return i;
  }
  return -1;
}

// BuildFallbackMenu's cursor: the next copied menu to build.
struct NativeMenuFallbackCursor {
  NativeMenuFallback* fallback;
  int next;
};

// The native child is ignored: rows are walked in the order in which NativeMenuCopy appended the
// menus, so the cursor already points at the right one. For a root with X holding Y, then Z, the
// calls take menus 0, 1, 2 and 3.
PopupMenu* NativeMenuBuildFallback(Ctx* ctx, const NativeMenu*, void* user) {
  auto* cursor = static_cast<NativeMenuFallbackCursor*>(user);
  NativeMenuFallback* fb = cursor->fallback;
  if (cursor->next >= fb->menus.Size() || cursor->next >= fb->popupStates.len) return nullptr;
  // Advanced before the rows are added, because the submenus among them take the following
  // indices.
  int index = cursor->next++;
  EntityId sid = fb->popupStates[index];
  if (PopupMenuState* s = PopupMenuOf(ctx->app, sid)) {
    s->onSelect = NativeMenuListener(Entity<PopupMenuState>{sid}, &OnFallbackConfirm);
  }
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "native-menu-fallback-%d", index);
  PopupMenu* popup = PopupMenu::New(ctx, NativeMenuFrameId(ctx, buf, n), Entity<PopupMenuState>{sid});
  NativeMenuAddRows(ctx, popup, fb->menus[index], &NativeMenuBuildFallback, cursor, &fb->links, index);
  return popup;
}

}  // namespace

// Label, icon, check mark and disabled state go over to the popup; the items' values and listeners
// do not.
PopupMenu* NativeMenu::IntoPopupMenu(base::Str id) {
  PopupMenu* popup = PopupMenu::New(ctx, id);
  NativeMenuIntoWalk walk{id, 0, 1, {}};
  // The root counts as the first menu on the path, so a submenu that leads back to it is refused.
  walk.path[0] = this;
  NativeMenuAddRows(ctx, popup, this, &NativeMenuIntoSubmenu, &walk, nullptr, 0);
  return popup;
}

// --- Fallback ---

NativeMenuFallback::~NativeMenuFallback() {
  if (arena) base::ArenaDelete(arena);
}

NativeMenuFallback* NativeMenuFallbackOf(Window* window) {
  if (!window) return nullptr;
  static const char kKey[] = "vorn::component::NativeMenuFallback";
  // A hash of a fixed name, without its terminator, so every call asks the window for the same
  // entry.
  u32 key = base::Fnv1a32(base::kFnv32Offset, kKey, sizeof kKey - 1);
  return static_cast<NativeMenuFallback*>(
      WindowKeyedState(window, key, new (std::nothrow) NativeMenuFallback(), &EntityDropT<NativeMenuFallback>));
}

bool NativeMenuShowFallback(Ctx* ctx, const NativeMenu* menu, float x, float y) {
  if (!ctx || !ctx->window || !menu || menu->items.Size() == 0) return false;
  NativeMenuFallback* fb = NativeMenuFallbackOf(ctx->window);
  if (!fb) return false;
  // The old copies go first, and everything that pointed into their arena is emptied at once. A
  // failure further down then leaves an inactive fallback instead of pointers into freed memory.
  if (fb->arena) base::ArenaDelete(fb->arena);
  fb->arena = base::ArenaNew();
  fb->menus = base::ArenaVec<const NativeMenu*>{};
  fb->popupStates.Clear();
  fb->links.Clear();
  fb->active = 0;
  if (!fb->arena) return false;
  NativeMenuCopyWalk walk{fb, {}};
  if (!NativeMenuCopy(&walk, menu, 1)) return false;
  fb->count = u32(fb->menus.Size());
  for (int i = 0; i < fb->menus.Size(); i++) {
    EntityId sid = NativeMenuFallbackState(ctx, i);
    fb->popupStates.Append(sid);
    if (PopupMenuState* s = PopupMenuOf(ctx->app, sid)) {
      // The state may still hold the highlight, scroll position or open submenu of an earlier
      // showing.
      s->open = false;
      s->highlighted = -1;
      s->openSubmenu = -1;
      s->scroll = 0;
      s->parent = kNoEntity;
      s->submenuSide = Side::Right;
    }
  }
  fb->onSelect = menu->onSelect;
  fb->x = x;
  fb->y = y;
  // Lets OnFallbackPressOutside recognise the mouse release that belongs to the press that opened
  // the menu.
  fb->shownFrameTime = ctx->window->frameStart;
  // Set once the copies, states and listener are in place, since the overlay and the row lookup
  // test it first.
  fb->active = 1;
  EntityId root = fb->popupStates.len > 0 ? fb->popupStates[0] : kNoEntity;
  Ctx rootCtx{ctx->app, ctx->window, ctx->arena, root, 0};
  PopupMenuOpen(PopupMenuOf(ctx->app, root), &rootCtx);
  AppInvalidate(ctx->window);
  return true;
}

El* NativeMenuFallbackOverlay(Ctx* ctx) {
  if (!ctx || !ctx->window) return nullptr;
  NativeMenuFallback* fb = NativeMenuFallbackOf(ctx->window);
  if (!fb) return nullptr;
  PopupMenuState* root = fb->popupStates.len > 0 ? PopupMenuOf(ctx->app, fb->popupStates[0]) : nullptr;
  // Popups close through their own state, so this is where the fallback notices that its root has
  // closed and turns inactive.
  if (!fb->active || fb->menus.Size() == 0 || !root || !root->open) {
    fb->active = 0;
    return nullptr;
  }
  // The popup rows are built anew on each call, so the links start over with them instead of
  // piling up.
  fb->links.Clear();
  NativeMenuFallbackCursor cursor{fb, 0};
  PopupMenu* popup = NativeMenuBuildFallback(ctx, nullptr, &cursor);
  El* menu = popup ? popup->IntoEl() : nullptr;
  if (!menu) return nullptr;
  menu->OnMouseUpOut(Listen(Entity<PopupMenuState>{fb->popupStates[0]}, &OnFallbackPressOutside));
  // Placed with its top-left corner at the point (top-right under a right-to-left layout),
  // flipped or shifted to stay 8 points inside the window.
  Positioner* pos = Positioner::Side(ctx, Bounds{fb->x, fb->y, 0, 0});
  if (!pos) return nullptr;
  El* box = pos->Placement(PlacementBottom)->Align(AlignStart)->Offset(0)->Margin(8)->Child(menu)->IntoEl();
  return box ? box->DeferredLayer(1) : nullptr;
}

// Turns a popup row back into its native item. Submenu rows, separators and disabled items give
// null, so they cannot be confirmed.
const NativeMenuItem* NativeMenuFallbackRow(const NativeMenuFallback* fb, EntityId menuState, int row) {
  if (!fb || !fb->active || row < 0) return nullptr;
  int index = NativeMenuFallbackIndexOf(fb, menuState);
  if (index < 0) return nullptr;
  for (const NativeMenuFallbackLink& link : fb->links) {
    if (link.menu != index || link.row != row) continue;
    const NativeMenuItem* item = link.item;
    return item && item->kind == NativeMenuKindItem && !item->disabled ? item : nullptr;
  }
  return nullptr;
}

void OnFallbackConfirm(PopupMenuState* state, Ctx* ctx, const ClickEvent* click, u64 row) {
  if (!ctx || !ctx->window) return;
  NativeMenuFallback* fb = NativeMenuFallbackOf(ctx->window);
  // The context's self is the state of the popup in which the row was confirmed, which tells equal
  // row numbers of different menus apart. The casts bring a row sent as -1 back as -1, and the
  // lookup refuses it.
  const NativeMenuItem* item = NativeMenuFallbackRow(fb, ctx->self, int(i64(row)));
  if (!item) return;
  // Copied before anything is called: the listener may show another fallback menu, which deletes
  // the arena this item lives in.
  i64 value = item->value;
  Listener own = item->listener;
  Listener fallback = fb->onSelect;
  // The menus are dismissed and the fallback is inactive before the listener runs, so a menu
  // opened by the listener is not closed again from here.
  PopupMenuDismissAll(state, ctx);
  fb->active = 0;
  // A confirmation that comes without a click reports the point where the menu was shown.
  base::PointF at = click ? base::PointF{click->x, click->y} : base::PointF{fb->x, fb->y};
  NativeMenuCallItem(ctx->app, ctx->window, value, own, fallback, at);
}

void OnFallbackPressOutside(PopupMenuState* state, Ctx* ctx, const void* mouseUp) {
  if (!state || !ctx) return;
  NativeMenuFallback* fb = NativeMenuFallbackOf(ctx->window);
  // The release of the press that showed the menu arrives in the same frame time.
  if (fb && ctx->window && ctx->window->frameStart == fb->shownFrameTime) return;
  // A release in a later frame is handled like one outside any popup menu.
  PopupMenuState::OnPressOutside(state, ctx, mouseUp);
}

}  // namespace vorn::component
