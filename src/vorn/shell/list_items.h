#pragma once
// Script lists during layout: the item renderer that turns a visible range of a list into kit
// elements by calling the script's range renderer and get_key in a layout call scope, the key
// lookups the list elements use to follow an item across a change of the item count, the order in
// which a lookup tries candidate indices, and the list elements the materializer builds for list
// nodes (the kit's virtual list over the script's callbacks).
//
//   list node ── MaterializeList ── kit virtual list ── layout ── RenderVirtualItems(range)
//     render(range, cx) in a layout scope ── one node per item ── get_key per item ── batch sealed
//     ── MaterializeNode per item (wrapped for item clicks) ── batch snapshot on the view
//   count changed ── FindListItemKey(key, old index, old count, new count) ── ListKeySearch order

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace base {
struct Arena;
}  // namespace base

namespace vorn {

struct Ctx;
struct El;
struct MaterialBehavior;
struct ShellRuntime;

namespace shell {

struct SpecNode;

// The most items one list may have, and the most all the lists of one render may describe.
inline constexpr i32 kListMaxItems = 1000000;

// The element of a list node (kinds 61 to 64): the kit's virtual list whose rows the script's
// callbacks give; the node's own children are never shown.
El* MaterializeList(Ctx* ctx, ShellRuntime* runtime, const SpecNode& node, u32 index, const MaterialBehavior& b);

}  // namespace shell

// The search state of a key lookup: which index to try next.
struct ListKeySearch {
  i32 hint = 0;
  i32 count = 0;
  i32 shifted = -1;  // the hint moved by the change of the count; -1 when none
  u8 stage = 0;      // 0 hint, 1 shifted guess, 2 ring
  i32 radius = 1;
  i32 max_radius = 0;
  bool side = false;  // the upper candidate of the current radius has been tried
};

// Starts a search around hint over new_count items; the shifted guess is hint + (new_count -
// old_count) when old_count is not negative and the guess is a different index of at least 0.
void ListKeySearchInit(ListKeySearch* search, i32 hint, i32 old_count, i32 new_count);
// The next candidate inside 0 .. count - 1: the hint, the shifted guess, then hint + 1, hint - 1,
// hint + 2, ... until the radius passes the larger of hint and count; -1 when none is left.
i32 ListKeySearchNext(ListKeySearch* search);

// True when two of the keys have the same bytes; the arena holds the lookup's scratch (a key
// compared with every other one when it has no room).
bool ListKeysRepeat(const base::Str* keys, int count, base::Arena* arena);

}  // namespace vorn
