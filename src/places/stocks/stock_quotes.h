#pragma once
// Stock quotes: the portfolio's records (kept on the main thread), the request rounds against the
// quote service's chart endpoint and their schedule, the market clock, the strip above the status
// bar and the Stocks place with its table.
//
//   StockQuotesOnTick ── portfolio sync ── StocksFetch (HttpSendAsync per symbol)
//   OnStockQuote (main thread) ── record ── schedule of the next round ── generation++
//   RenderStockQuotes / RenderStocksPanel ── PaintStockGraph

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
struct PaintCtx;
struct HttpAsyncResult;
}  // namespace vorn
struct FileList;

// --- Records ---

struct StockPoint {
  i64 time;  // Unix seconds
  double close;
};

// One symbol's quote, kept while its symbol stays in the portfolio.
struct StockQuote {
  base::Str symbol;  // heap, upper-cased
  bool hasData = false;
  bool failed = false;     // the last request failed and no data was ever received
  bool requested = false;  // a request for this symbol has been sent at least once
  double price = 0;
  double previousClose = 0;
  i64 sessionStart = 0;  // the regular session, Unix seconds
  i64 sessionEnd = 0;
  base::Vec<StockPoint> points;
};

// The records in portfolio order.
const base::Vec<StockQuote*>& StocksList();
u64 StocksGeneration();
// Increments the generation; the stocks dialog calls it after every change.
void StockQuotesInvalidate();

// --- The place ---

// Fills a list with the place: one row per portfolio symbol (at most 256).
bool FileListLoadStocks(FileList* list);
// Shows the place in the active tab, with the navigation of every location change.
bool AppShowStocks(AppView* view);
// The place's panel takes a key; true when it did.
bool StocksPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The Stocks panel a pane shows in place of a file list.
vorn::El* RenderStocksPanel(AppView* view, vorn::Ctx* ctx);

// --- Feature timer ---

// The stock quotes' tick: portfolio sync, a request round when one is due, the minute's clock.
void StockQuotesOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True when the strip is on or a tab of the window shows the Stocks place.
bool AppStocksWanted(AppView* view);

// --- The strip ---

// 22 while ShowStockQuotes is on, else 0.
float StockQuotesH();
// The strip's element; null when the setting is off or the window is in compact mode.
vorn::El* RenderStockQuotes(AppView* view, vorn::Ctx* ctx);
// "toggle-show-stock-quotes": flips ShowStockQuotes and repaints.
void AppToggleStockQuotes(AppView* view, vorn::Ctx* ctx);

// --- Texts and addresses ---

// The time to the US market's next opening or closing, in the temp arena: "%d:%02d to %s" or,
// long, "%dm to market %s" / "%dhr %dm to market %s".
base::Str MarketTimeTemp(i64 now, bool longFormat);
// A price as the strip and the panel show it: "%.0f" from 1000 on, else "%.2f" (temp arena).
base::Str StockPriceTextTemp(double price);
// The chart request of a symbol and its quote page (temp arena); the symbol is percent-encoded.
base::Str StockChartUrlTemp(base::Str symbol);
base::Str StockQuotePageUrlTemp(base::Str symbol);
// The service roots: the environment's MVX_STOCKS_CHART_SITE, MVX_STOCKS_QUOTE_SITE and
// MVX_STOCKS_SYMBOLS_SITE when set, else the settings; without trailing slashes (temp arena).
base::Str StocksChartSiteTemp();
base::Str StocksQuoteSiteTemp();
base::Str StocksSymbolsSiteTemp();
// Opens the quote page of the record at the index; nothing for an index out of range.
void PanelOpenQuote(int index);

// Replies larger than this are refused before parsing.
constexpr int kStockReplyMax = 4 * 1024 * 1024;

// The clock of the schedule and the market clock, in Unix seconds.
i64 StocksNow();

// --- For tests ---

// The clock the schedule and the market clock read (null: the system's), in Unix seconds.
using StocksClockFn = i64 (*)();
void StocksSetClockForTest(StocksClockFn clock);
// Drops every record and returns the module to its start (requests in flight are forgotten: their
// replies find no record).
void StocksResetForTest();
i64 StocksNextFetchForTest();
bool StocksFetchNewForTest();
int StocksPendingForTest();
// The graph painter; data is a StockGraph.
struct StockGraph {
  const StockQuote* quote;
  bool fill;
};
void PaintStockGraph(vorn::PaintCtx* pc, vorn::El* el, void* data);
