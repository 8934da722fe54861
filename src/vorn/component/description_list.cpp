// The description list as a plain grid of label and value cells. Items fill rows of `columns`
// slots, an item taking `span` slots (at most a row); labels take the theme's description-list
// label colours and a fixed width so the values line up.

#include "vorn/component/description_list.h"

#include <new>

#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

base::Arena* FrameArena(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

El* ItemEl(base::Arena* arena, const Theme& t, const DescriptionItem& item, f32 labelWidth) {
  El* label = Div(arena)->W(labelWidth)->Shrink0()->PadX(8)->PadY(4);
  label->Bg(BackgroundSolidOf(t.description_list_label_background));
  label->Child(TextEl(arena, item.label)->Fg(t.description_list_label_foreground));
  El* value = Div(arena)->Grow(1)->PadX(8)->PadY(4)->Child(TextEl(arena, item.value)->Fg(t.foreground));
  return Div(arena)->FlexRow()->Grow(1)->Child(label)->Child(value);
}

}  // namespace

DescriptionList* DescriptionList::New(Ctx* ctx) {
  base::Arena* arena = FrameArena(ctx);
  void* mem =
      arena ? base::Alloc(arena, (int)sizeof(DescriptionList)) : ::operator new(sizeof(DescriptionList), std::nothrow);
  if (!mem) return nullptr;
  DescriptionList* list = new (mem) DescriptionList();
  list->ctx = ctx;
  return list;
}

DescriptionList* DescriptionList::Columns(int n) {
  columns = n > 0 ? n : 1;
  return this;
}

DescriptionList* DescriptionList::LabelWidth(f32 w) {
  label_width = w;
  return this;
}

DescriptionList* DescriptionList::Item(base::Str label, base::Str value, int span) {
  base::Arena* arena = FrameArena(ctx);
  if (arena) items.Append(arena, DescriptionItem{label, value, span > 0 ? span : 1});
  return this;
}

El* DescriptionList::IntoEl() {
  base::Arena* arena = FrameArena(ctx);
  const Theme& t = *ThemeNow(ctx ? ctx->app : nullptr);
  El* list = Div(arena)->FlexCol();
  if (bordered) list->Border(1, t.border)->Radius(t.radius);
  El* row = nullptr;
  int used = columns;
  for (const DescriptionItem& item : items) {
    int span = item.span < columns ? item.span : columns;
    if (used + span > columns) {
      row = Div(arena)->FlexRow();
      if (bordered && list->firstChild) row->BorderT(1, t.border);
      list->Child(row);
      used = 0;
    }
    row->Child(ItemEl(arena, t, item, label_width));
    used += span;
  }
  return list;
}

}  // namespace vorn::component
