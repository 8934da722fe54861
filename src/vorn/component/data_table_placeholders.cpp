// What a data table shows instead of its contents: skeleton rows over the whole table while the
// data loads, and an empty state under the header when there are no rows. The skeleton rows
// follow the table's size, not its row height, so a loading table keeps the height of the kind of
// table it stands for.

#include <initializer_list>

#include "vorn/component/data_table_build.h"
#include "vorn/component/icon.h"
#include "vorn/component/list.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr int kDtLoadingBodyRows = 4;        // under the one header-coloured row
constexpr f32 kDtEmptyFallbackHeight = 160;  // the empty state's height when the table has none

struct DtLoadingMetrics {
  f32 height = 32, pad_x = 8, pad_y = 4;
};

DtLoadingMetrics DtLoadingMetricsOf(UiSize size) {
  switch (size.kind) {
    case 0:
      return {size.value, 8, 4};
    case 1:
      return {26, 4, 2};
    case 2:
      return {30, 6, 3};
    case 4:
      return {40, 12, 8};
    default:
      return {};
  }
}

El* DtSkeletonBlock(Ctx* ctx, f32 width, f32 height, bool secondary) {
  Skeleton* block = Skeleton::New(ctx);
  if (!block) return nullptr;
  block->W(width)->H(height);
  if (secondary) block->Secondary();
  return block->IntoEl();
}

}  // namespace

El* LoadingRow(Ctx* ctx, UiSize size, bool header) {
  base::Arena* a = CtxArena(ctx);
  const Theme& th = *ThemeNow(CtxApp(ctx));
  DtLoadingMetrics m = DtLoadingMetricsOf(size);
  f32 rem = UiRem(ctx), gap = 0.75f * rem, block_h = m.height / 2;
  El* row = Div(a);
  El* group = Div(a);
  if (!row || !group) return row;
  row->FlexRow()->WFrac(1)->H(m.height)->ClipX()->PadX(m.pad_x)->PadY(m.pad_y)->Gap(gap);
  row->ItemsCenter()->JustifyBetween();
  if (header) {
    row->Bg(ThemeTokenByKey(th, "table.head.background"));
  } else {
    row->BorderT(1, th.table_row_border);
  }
  group->FlexRow()->Gap(gap)->Grow(1)->Shrink(1)->Basis(0)->ItemsCenter();
  for (f32 rems : {6.f, 12.f, 4.f}) group->Child(DtSkeletonBlock(ctx, rems * rem, block_h, header));
  row->Child(group);
  return row->Child(DtSkeletonBlock(ctx, 6 * rem, block_h, header));
}

El* DtLoadingPlaceholder(DtBuild* b) {
  DataTable* t = b->t;
  if (t->has_delegate && t->delegate.render_loading) {
    if (El* own = t->delegate.render_loading(b->ctx, t->user_data)) return own;
  }
  El* column = Div(b->arena);
  if (!column) return nullptr;
  column->FlexCol()->WFrac(1)->Child(LoadingRow(b->ctx, t->size, true));
  for (int i = 0; i < kDtLoadingBodyRows; i++) column->Child(LoadingRow(b->ctx, t->size, false));
  return column;
}

El* DtEmptyState(DtBuild* b, f32 height) {
  DataTable* t = b->t;
  if (t->has_delegate && t->delegate.render_empty) {
    if (El* own = t->delegate.render_empty(b->ctx, t->user_data)) return own;
  }
  if (t->empty) return t->empty;
  El* box = Div(b->arena);
  Icon* icon = Icon::New(b->ctx, IconInbox);
  if (!box || !icon) return box;
  box->FlexCol()->WFrac(1)->H(height > 0 ? height : kDtEmptyFallbackHeight)->ItemsCenter()->JustifyCenter();
  Rgba color = ThemeScaleAlpha(b->theme->muted_foreground, 0.6f);
  return box->Child(icon->Size(3 * b->rem)->Color(color)->IntoEl());
}

}  // namespace vorn::component
