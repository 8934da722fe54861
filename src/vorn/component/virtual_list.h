#pragma once
// The styled virtual list: a thin builder over the kit's virtual list element that collects a row
// count, a uniform row height or per-row sizes, an optional scroll handle, a scroll id with its
// listener and a row callback, and turns them into the kit's options. Without any row callback it
// shows themed placeholder rows ("Item 0", "Item 1", ...).
//
//   VirtualList::New ── Id / RowH / Sizes / Handle / Scroll / Row ── IntoEl
//       ── VirtualListOpts ── vorn::VirtualList::New (rows: the caller's, CallerRow or
//          ThemedDefaultRow)
//
// Scrolling state lives in the kit handle or, without one, in the element's path-keyed scroll
// state; the builder lives for one frame.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

using VirtualListPlainRowFn = El* (*)(Ctx* ctx, int row);
using VirtualListDataRowFn = El* (*)(void* data, Ctx* ctx, int row);

struct VirtualList {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  i32 count = 0;
  f32 rowH = 32;
  f32 viewH = 0;  // 0 or less fills the parent
  f32 scrollY = 0;
  f32 scrollX = 0;
  // One height per row, or null for uniform rows. Writable: rows flagged by MeasureRows get their
  // measured height written back, so the caller's table is what the next frame lays out.
  float* sizes = nullptr;
  u8* measureFlags = nullptr;
  VirtualListScrollHandle* handle = nullptr;
  VirtualListPlainRowFn rowFn = nullptr;
  VirtualListDataRowFn rowWithData = nullptr;
  void* rowData = nullptr;
  i32 scrollId = 0;
  Listener onScroll;
  u8 axis = 2;  // 0 hides the horizontal scrollbar, 1 the vertical one, 2 neither
  f32 pad = 0;

  static VirtualList* New(Ctx* ctx, int count);
  VirtualList* Id(base::Str text);
  VirtualList* RowH(f32 height);
  VirtualList* Sizes(float* heights);
  VirtualList* ViewH(f32 height);
  VirtualList* ScrollY(f32 offset);
  VirtualList* ScrollX(f32 offset);
  VirtualList* Handle(VirtualListScrollHandle* h);
  VirtualList* Axis(u8 hidden);
  VirtualList* Pad(f32 padding);
  // A row callback with user data; it wins over a plain one whichever was set last.
  VirtualList* Row(VirtualListDataRowFn fn, void* data);
  VirtualList* Row(VirtualListPlainRowFn fn);
  VirtualList* MeasureRows(u8* flags);
  // A nonzero scroll id gives the element a scroll identity and the listener of its offset.
  VirtualList* Scroll(int id, Listener listener);
  El* IntoEl();
};

// The row heights of the placeholder rows: the table when given, else the fixed height.
struct VirtualListRowSizes {
  const float* sizes = nullptr;
  f32 rowH = 32;
};

// Calls the plain row function `fn` (ctx, index).
El* CallerRow(void* fn, Ctx* ctx, int index);
// A placeholder row "Item <index>" at font size 12; data is a VirtualListRowSizes (may be null).
El* ThemedDefaultRow(void* data, Ctx* ctx, int index);

}  // namespace vorn::component
