// Deep copies of the application menus that scripts describe. The copies (titles, row arrays,
// labels, key chords and submenus) live in the base record's one menu arena, which is reset as a
// whole on the next install, so the caller may free its own rows as soon as the call returns.
// Menus come from scripts, so a row list may lead back to itself: copying stops 32 submenu
// levels deep (deeper rows are dropped) and after 65536 rows in one copy, so a cyclic or
// exploding description cannot run the stack or the memory out.

#include <cstring>

#include "vorn/headless_components/base_global.h"

namespace vorn {

namespace {

constexpr int kMaxMenuDepth = 32;
constexpr int kMaxMenuRows = 65536;

// A copy in the arena, NUL-terminated; null (length 0) for a null text or a negative length.
base::Str MenuTextCopy(base::Arena* arena, base::Str s) {
  if (!s.s || s.len < 0) return base::Str();
  return base::StrDup(arena, s);
}

const char* ChordCopy(base::Arena* arena, const char* chord) {
  if (!chord) return nullptr;
  return base::StrDup(arena, base::Str(chord, int(std::strlen(chord)))).s;
}

MenuRow* CopyRowsAt(base::Arena* arena, const MenuRow* rows, int count, int depth, int* budget) {
  if (!rows || count <= 0 || count > *budget) return nullptr;
  auto* copy = static_cast<MenuRow*>(arena->Push(u64(count) * sizeof(MenuRow), alignof(MenuRow), false));
  if (!copy) return nullptr;
  *budget -= count;
  std::memcpy(static_cast<void*>(copy), rows, size_t(count) * sizeof(MenuRow));
  for (int i = 0; i < count; i++) {
    MenuRow& r = copy[i];
    r.label = MenuTextCopy(arena, r.label);
    r.chord = ChordCopy(arena, r.chord);
    r.submenu = depth < kMaxMenuDepth ? CopyRowsAt(arena, r.submenu, r.submenuCount, depth + 1, budget) : nullptr;
    if (!r.submenu) r.submenuCount = 0;
  }
  return copy;
}

}  // namespace

MenuRow* CopyMenuRows(base::Arena* arena, const MenuRow* rows, int count) {
  if (!arena) return nullptr;
  int budget = kMaxMenuRows;
  return CopyRowsAt(arena, rows, count, 0, &budget);
}

const MenuDef* BaseAppMenus(const App* app, int* count) {
  const BaseGlobalState* s = AppGlobalGet<BaseGlobalState>(app);
  int n = s ? s->menus.Size() : 0;
  if (count) *count = n;
  return n > 0 ? s->menus.begin() : nullptr;
}

void BaseSetAppMenus(App* app, const MenuDef* menus, int count) {
  BaseGlobalState* s = BaseGlobalStateOf(app);
  if (!s) return;
  if (!s->menuArena) s->menuArena = base::ArenaNew();
  if (!s->menuArena) return;
  s->menus.Clear();
  s->menuArena->Reset();
  for (int i = 0; menus && i < count; i++) {
    MenuDef copy = menus[i];
    copy.title = MenuTextCopy(s->menuArena, menus[i].title);
    copy.rows = CopyMenuRows(s->menuArena, menus[i].rows, menus[i].rowCount);
    if (!copy.rows) copy.rowCount = 0;
    s->menus.Append(copy);
  }
  AppSetMenus(app, s->menus.begin(), s->menus.Size());
}

}  // namespace vorn
