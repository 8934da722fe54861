#pragma once
// The stocks place.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
}  // namespace vorn
struct FileList;
// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadStocks(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowStocks(AppView* view);

// The place's panel takes a key; true when it did. The panel has no keys yet: false.
bool StocksPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The stocks panel a pane shows in place of a file list; null while it has nothing to show (never yet).
vorn::El* RenderStocksPanel(AppView* view, vorn::Ctx* ctx);

// --- Feature timer ---

// The stock quotes' tick.
void StockQuotesOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True when stock quotes are shown in the caption or a tab shows the stocks place.
bool AppStocksWanted(AppView* view);

// The quotes strip above the status bar: its height (0 when off) and its element (null when off).
float StockQuotesH();
vorn::El* RenderStockQuotes(AppView* view, vorn::Ctx* ctx);
