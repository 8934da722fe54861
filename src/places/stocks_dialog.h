#pragma once
// The stocks dialog and its symbol list.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The dialog element while it is open; null otherwise.
vorn::El* RenderStocksDialog(AppView* view, vorn::Ctx* ctx);
