// Searchable items from row snapshots and their retained copy. A row failing its shape stops the
// conversion at once so a delegate never shows a partial list.

#include "component_shell/delegate/searchable_rows.h"

#include <new>

#include "vorn/base/fmt.h"

namespace vorn::component_shell {

namespace {

// Converts script rows to the kit's items and compares or copies them for a host. The converted
// items borrow their texts from the snapshot, so they are good only as long as it is;
// RetainedSearchableItems makes them last by duplicating the texts into an arena of its own. Same
// is meant to be asked before Set, so that unchanged rows cost no copying.
bool SameText(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// Null both for a missing field and for one of another kind, so callers report the two alike.
const shell::ComponentDataValue* StringField(const shell::ComponentDataValue& row, const char* key) {
  const shell::ComponentDataValue* field = row.Get(base::Str(key));
  return field && field->kind == shell::ComponentDataString ? field : nullptr;
}

// Returns false so that a caller can store the message and leave in one statement.
bool RowFails(Ctx* ctx, base::Str* error, base::Str message) {
  if (error) *error = base::StrDup(ctx ? ctx->arena : nullptr, message);
  return false;
}

}  // namespace

bool SearchableItemsFromRows(Ctx* ctx, const char* name, const shell::ComponentDataValue* rows, i32 count,
                             component::SearchableListItem** out, base::Str* error) {
  if (out) *out = nullptr;
  // No rows is a success with a null list, not an error.
  if (count <= 0) return true;
  base::Arena* frame = ctx ? ctx->arena : nullptr;
  void* memory = base::Alloc(frame, count * (i32)sizeof(component::SearchableListItem));
  if (!memory) return RowFails(ctx, error, base::Str("out of memory"));
  auto* items = static_cast<component::SearchableListItem*>(memory);
  for (i32 i = 0; i < count; i++) {
    const shell::ComponentDataValue& row = rows[i];
    const shell::ComponentDataValue* id = row.kind == shell::ComponentDataObject ? StringField(row, "id") : nullptr;
    if (!id) return RowFails(ctx, error, base::fmt("%s row %d requires a string `id`", name, i));
    const shell::ComponentDataValue* label = StringField(row, "label");
    if (!label) return RowFails(ctx, error, base::fmt("%s row %d requires a string `label`", name, i));
    const shell::ComponentDataValue* disabled = row.Get(base::Str("disabled"));
    // The arena memory is raw, so each item is constructed in place before its fields are set.
    auto* item = new (&items[i]) component::SearchableListItem();
    item->label = label->text;
    item->id = id->text;
    // Only a boolean true disables a row; a missing field or the string "true" leaves it enabled.
    item->disabled = disabled && disabled->kind == shell::ComponentDataBoolean && disabled->boolean;
  }
  if (out) *out = items;
  return true;
}

bool RetainedSearchableItems::Same(const component::SearchableListItem* other, i32 count) const {
  // A negative count is taken as 0 and so matches an empty kept list; other is not read then.
  if (count < 0) count = 0;
  if (count != items.len) return false;
  for (i32 i = 0; i < count; i++) {
    const component::SearchableListItem& a = items[i];
    const component::SearchableListItem& b = other[i];
    if (!SameText(a.id, b.id) || !SameText(a.label, b.label) || a.disabled != b.disabled) return false;
  }
  return true;
}

// The array other must not be the kept list itself, whose storage is freed before the loop. Its
// texts may still lie in the old arena, which goes only after the copying. If no new arena can be
// had, the list ends up empty.
void RetainedSearchableItems::Set(const component::SearchableListItem* other, i32 count) {
  base::Arena* next = base::ArenaNew();
  items.Free();
  for (i32 i = 0; next && i < count; i++) {
    component::SearchableListItem copy = other[i];
    copy.label = base::StrDup(next, other[i].label);
    copy.id = base::StrDup(next, other[i].id);
    items.Append(copy);
  }
  if (arena) base::ArenaDelete(arena);
  arena = next;
}

void RetainedSearchableItems::Free() {
  items.Free();
  if (arena) base::ArenaDelete(arena);
  // Cleared so that a second Free, such as the destructor's after an explicit one, does not delete
  // the arena again.
  arena = nullptr;
}

}  // namespace vorn::component_shell
