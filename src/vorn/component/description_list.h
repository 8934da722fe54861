#pragma once
// Label and value pairs laid out in rows of up to ten columns, each item spanning a number of
// columns; bordered (the default) or spaced apart, with the label beside the value or above it,
// and separator rows between groups. The list and its items live in the frame arena of the Ctx.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

enum : u8 { DescriptionPlain = 0, DescriptionTextEl = 1, DescriptionAnyEl = 2 };

// A label or value: a text (kind 0), or an element given as the text (kind 1) or as any element
// (kind 2).
struct DescriptionText {
  u8 kind = DescriptionPlain;
  base::Str text{};  // held by reference
  El* el = nullptr;

  static DescriptionText From(base::Str text);
  static DescriptionText Text(El* el);
  static DescriptionText AnyElement(El* el);
  // Kind 0: a container holding the text, wrapping. Otherwise the element, or an empty container
  // when there is none.
  El* IntoEl(Ctx* ctx) const;
};

struct DescriptionItem {
  DescriptionText label;
  DescriptionText value;
  int span = 1;  // never negative
  bool separator = false;

  static DescriptionItem New(DescriptionText label);
  static DescriptionItem Separator();
  // Both ignored on a separator item; a negative span is taken as 0.
  DescriptionItem Value(DescriptionText v) const;
  DescriptionItem Span(int n) const;
};

// Groups items into rows as a list of `columns` columns lays them out: an item needs its span (a
// separator the whole row); a row that already holds an item and lacks the room for the next one
// ends there. Writes up to `cap` per-row item counts to `rowCounts` (may be null) and returns the
// number of rows; 0 for no items. Widths add in 64 bits, so no span can wrap the sum.
int DescriptionGroupRows(const DescriptionItem* items, int count, int columns, int* rowCounts, int cap);

struct DescriptionList {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::ArenaVec<DescriptionItem> items;
  int columns = 3;  // 1 to 10
  f32 label_width = 120;
  bool bordered = true;
  bool vertical = false;
  UiSize size{};

  // A list in the frame arena of ctx (the heap without one: IntoEl frees the builder; items need
  // the arena).
  static DescriptionList* New(Ctx* ctx);
  static DescriptionList* Horizontal(Ctx* ctx);
  static DescriptionList* Vertical(Ctx* ctx);
  DescriptionList* Item(base::Str label, base::Str value, int span);
  DescriptionList* Item(DescriptionText label, DescriptionText value, int span);
  DescriptionList* ItemEl(base::Str label, El* value, int span);
  DescriptionList* Child(DescriptionItem item);
  DescriptionList* Separator();
  DescriptionList* Columns(int n);
  DescriptionList* LabelWidth(f32 w);
  DescriptionList* Bordered(bool on);
  DescriptionList* Vertical(bool on);
  DescriptionList* Layout(Axis axis);
  DescriptionList* WithSize(UiSize s);
  El* IntoEl();
};

}  // namespace vorn::component
