// The native menu builder, its conversion into platform rows and Show, which runs the platform
// menu. What Show may call after the menu closes (each choosable item's value and listener, the
// menu's select listener, the application and the window's serial) is copied onto the heap first:
// the rows and the menu live in arenas that must not be trusted across the platform's nested loop.

#include "vorn/component/native_menu.h"

#include <new>

#include "vorn/component/builder.h"
#include "vorn/component/icon.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// Whether a walk at this level (the root is 1) with these menus above it may go into `child`:
// not past the depth limit, and not into a menu it is already inside.
bool NativeMenuMayDescend(const NativeMenu* child, const NativeMenu* const* path, int depth) {
  if (!child || depth >= kNativeMenuMaxDepth) return false;
  for (int i = 0; i < depth; i++) {
    if (path[i] == child) return false;
  }
  return true;
}

struct NativeMenuSelectWalk {
  const NativeMenuItem** out;
  int max;
  int count;
  const NativeMenu* path[kNativeMenuMaxDepth];
};

void NativeMenuCollect(NativeMenuSelectWalk* walk, const NativeMenu* menu, int depth) {
  walk->path[depth - 1] = menu;
  for (const NativeMenuItem& item : menu->items) {
    if (item.kind == NativeMenuKindSeparator) continue;
    if (item.kind == NativeMenuKindSubmenu) {
      if (NativeMenuMayDescend(item.submenu, walk->path, depth)) NativeMenuCollect(walk, item.submenu, depth + 1);
      continue;
    }
    if (item.disabled) continue;
    if (walk->out && walk->count < walk->max) walk->out[walk->count] = &item;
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

PlatMenuItem* NativeMenuRows(NativeMenuPlatWalk* walk, const NativeMenu* menu, int depth, int* count) {
  *count = 0;
  walk->path[depth - 1] = menu;
  int n = menu->items.Size();
  if (n <= 0) return nullptr;
  auto* rows =
      static_cast<PlatMenuItem*>(walk->arena->Push(u64(n) * sizeof(PlatMenuItem), alignof(PlatMenuItem), true));
  if (!rows) return nullptr;
  int i = 0;
  for (const NativeMenuItem& item : menu->items) {
    PlatMenuItem* row = new (&rows[i++]) PlatMenuItem();
    if (item.kind == NativeMenuKindSeparator) {
      row->separator = true;
      continue;
    }
    row->title = NativeMenuText(walk->arena, item.label);
    row->disabled = item.disabled != 0;
    row->checked = item.checked != 0;
    if (item.iconData.len > 0) {
      row->svg = reinterpret_cast<const u8*>(NativeMenuText(walk->arena, item.iconData));
      row->svgLen = item.iconData.len;
    } else if (item.iconPath.len > 0) {
      row->icon = NativeMenuText(walk->arena, item.iconPath);
    } else if (item.icon != IconNone) {
      row->icon = NativeMenuText(walk->arena, IconNamePath(item.icon));
    }
    if (item.kind == NativeMenuKindSubmenu) {
      if (NativeMenuMayDescend(item.submenu, walk->path, depth)) {
        int childCount = 0;
        row->submenu = NativeMenuRows(walk, item.submenu, depth + 1, &childCount);
        row->submenuCount = row->submenu ? childCount : 0;
      }
      continue;
    }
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
  if (!menu || !menu->ownsArena) return;
  base::ArenaDelete(menu->arena);
  menu->~NativeMenu();
  BuilderFree(nullptr, menu);
}

NativeMenuItem* PushItem(NativeMenu* menu) {
  if (!menu || !menu->arena) return nullptr;
  if (!menu->items.Append(menu->arena, NativeMenuItem{})) return nullptr;
  return &menu->items[menu->items.Size() - 1];
}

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

NativeMenu* NativeMenu::Submenu(base::Str label, NativeMenu* child) {
  if (NativeMenuItem* item = PushItem(this)) {
    item->kind = NativeMenuKindSubmenu;
    item->label = label;
    item->submenu = child;
  }
  return this;
}

NativeMenu* NativeMenu::OnSelect(Listener listener) {
  onSelect = listener;
  return this;
}

// --- Choosable items and platform rows ---

int NativeMenuSelectable(const NativeMenu* menu, const NativeMenuItem** out, int max) {
  if (!menu) return 0;
  NativeMenuSelectWalk walk{out, max > 0 ? max : 0, 0, {}};
  NativeMenuCollect(&walk, menu, 1);
  return walk.count;
}

PlatMenuItem* ToPlat(base::Arena* arena, const NativeMenu* menu, int* nextId) {
  if (!arena || !menu || !nextId) return nullptr;
  NativeMenuPlatWalk walk{arena, nextId, {}};
  int count = 0;
  return NativeMenuRows(&walk, menu, 1, &count);
}

void NativeMenuCallItem(App* app, Window* window, i64 value, const Listener& own, const Listener& fallback,
                        base::PointF at) {
  if (!app || (value == 0 && own.Empty())) return;
  Listener l = own.Empty() ? fallback : own;
  if (l.Empty()) return;
  if (!l.PassesArg()) {
    l.fn |= kListenerPassArg;
    l.arg = u64(value);
  }
  ClickEvent click{};
  click.x = at.x;
  click.y = at.y;
  click.clickCount = 1;
  ListenerCall(app, window, l, &click);
}

bool NativeMenu::Show(float x, float y) {
  if (!ctx || items.Size() == 0) return false;
  App* app = ctx->app;
  Window* window = ctx->window;
  u64 serial = window ? window->serial : 0;
  int count = NativeMenuSelectable(this, nullptr, 0);
  base::Vec<NativeMenuChoice> choices;
  if (count > 0) {
    auto** picked = new (std::nothrow) const NativeMenuItem*[size_t(count)];
    if (picked) {
      NativeMenuSelectable(this, picked, count);
      for (int i = 0; i < count; i++) choices.Append(NativeMenuChoice{picked[i]->value, picked[i]->listener});
      delete[] picked;
    }
  }
  Listener selectListener = onSelect;
  // The rows live in an arena of their own: they are only read while the platform builds its menu.
  base::Arena* rowsArena = base::ArenaNew();
  int nextId = 1;
  PlatMenuItem* rows = rowsArena ? ToPlat(rowsArena, this, &nextId) : nullptr;
  int chosen = rows ? PlatShowMenu(window, rows, items.Size(), x, y, false) : 0;
  if (rowsArena) base::ArenaDelete(rowsArena);
  // From here on nothing of the menu is read: it may have gone with its frame.
  if (chosen <= 0 || chosen > choices.len) return true;
  const NativeMenuChoice& c = choices[chosen - 1];
  NativeMenuCallItem(app, serial ? AppWindowBySerial(app, serial) : nullptr, c.value, c.listener, selectListener,
                     base::PointF{x, y});
  return true;
}

}  // namespace vorn::component
