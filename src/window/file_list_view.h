#pragma once
// The file list area of a pane, built every frame: the column header, the scrolling body with
// only the rows in view (each placed absolutely on a spacer as tall as the list) and an overlay
// scrollbar. Where the rows stand is window/file_list_metrics.h's, which hit testing, scrolling
// and paging read too.

struct AppView;
struct HeaderCol;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The element of the head tab's list.
vorn::El* RenderFileList(AppView* view, vorn::Ctx* ctx);
// The header row of a column set.
vorn::El* HeaderFromCols(AppView* view, vorn::Ctx* ctx, const HeaderCol* cols, int count);
