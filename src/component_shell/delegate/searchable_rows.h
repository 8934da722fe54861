#pragma once
// What the Combobox and Select delegates share: the kit's searchable items made from the script's
// row snapshot ({id, label, disabled?} objects), and the private copy of those items a delegate's
// host keeps across frames, replaced only when the rows change.
//
//   rows snapshot ── SearchableItemsFromRows (frame arena) ── items ── Same? ── Set (own arena) ── kit list

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/searchable_items.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_calls.h"

namespace vorn::component_shell {

// One item per row, in row order, in the context's frame arena, its texts referring to the rows';
// *out null for count 0. False at the first row without a string `id` or `label`, with
// "%s row %d requires a string `id`" (or `label`) in *error (frame arena); no items are returned
// then.
bool SearchableItemsFromRows(Ctx* ctx, const char* name, const shell::ComponentDataValue* rows, i32 count,
                             component::SearchableListItem** out, base::Str* error);

struct RetainedSearchableItems {
  base::Arena* arena = nullptr;  // owned: the texts of items
  base::Vec<component::SearchableListItem> items;

  RetainedSearchableItems() = default;
  RetainedSearchableItems(const RetainedSearchableItems&) = delete;
  RetainedSearchableItems& operator=(const RetainedSearchableItems&) = delete;
  ~RetainedSearchableItems() { Free(); }

  // Same count and, in order, the same ids, labels and disabled flags.
  bool Same(const component::SearchableListItem* other, i32 count) const;
  // Replaces the kept items with copies whose texts live in a new arena; the old arena goes.
  void Set(const component::SearchableListItem* other, i32 count);
  void Free();
};

}  // namespace vorn::component_shell
