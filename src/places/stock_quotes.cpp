// The stocks place. Until the feature is built, every body here is the least one
// that keeps its callers right: the place has no rows to give yet, so loading it fails plainly
// and showing it changes nothing.

#include "places/stock_quotes.h"

#include "app/app_view.h"
#include "window/file_list_pane.h"

bool FileListLoadStocks(FileList*) { return false; }
bool AppShowStocks(AppView* view) { return AppShowSyntheticList(view, FileListLoadStocks); }
bool StocksPanelOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
vorn::El* RenderStocksPanel(AppView*, vorn::Ctx*) { return nullptr; }

void StockQuotesOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool AppStocksWanted(AppView*) { return false; }
// No quotes are fetched yet, so the strip is never shown.
float StockQuotesH() { return 0; }
vorn::El* RenderStockQuotes(AppView*, vorn::Ctx*) { return nullptr; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kStockQuotesRegistered = AppFeatureRegister(
    AppFeature{.timer = kFeatStocks,
               .periodMs = 1000,
               .tick = &ScopedTick<StockQuotesOnTick>,
               .tickWanted = &AppStocksWanted,
               .placeKind = kPlaceKindStocks,
               .loadPlace = &FileListLoadStocks,
               .showPlace = &AppShowStocks,
               .renderPanel = &RenderStocksPanel,
               .panelOnKey = &StocksPanelOnKey,
               .stripSlot = 2,
               .stripH = [](AppView* view) { return view && !view->compactMode ? StockQuotesH() : 0.f; },
               .renderStrip = &RenderStockQuotes});

}  // namespace
