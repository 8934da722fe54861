// Stock quotes: the records of the portfolio, kept on the main thread in portfolio order; one
// request round at a time against the quote service's chart endpoint, each reply handled on the
// main thread; the schedule of the next round from the sessions the replies report; the market
// clock; the strip above the status bar and the Stocks place. Every change advances one
// generation, which each window compares with the one it last painted.
//
// A reply is size-capped before parsing and parsed in an arena of its own that is freed at once,
// so a broken or huge reply costs a log line, never a crash or unbounded memory.

#include "places/stocks/stock_quotes.h"

#include <math.h>
#include <stdlib.h>
#include <time.h>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "places/stocks/stock_symbols_store.h"
#include "places/stocks/stocks_dialog.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/http.h"
#include "vorn/base/json.h"
#include "vorn/base/log.h"
#include "vorn/component/any_input.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/open_url.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/ui_style.h"

namespace {

// --- Module state (main thread) ---

// Held on the heap for the whole run: a vector destroyed at exit would leave its records
// unreachable for the leak checker while their owner is still the module.
base::Vec<StockQuote*>& gStocks = *new base::Vec<StockQuote*>();
// This is an owned copy, since StocksSyncPortfolio compares it with the setting's current text to
// tell whether the records are out of date. An empty portfolio is stored as an empty Str with
// nothing allocated.
base::Str gStocksPortfolio;  // heap: the text gStocks was built from
// Requests of the current epoch still waiting for a reply. While it is above zero the tick starts
// no new round, and the reply that brings it to zero schedules the next one.
int gStocksPending = 0;
// Time in seconds from which a round may start. Zero means due at once, because the tick tests now
// >= gStocksNextFetch; it is looked at only while no request is pending.
i64 gStocksNextFetch = 0;
// Limits the next round to records that have not been requested yet, so adding one symbol does not
// ask again for the whole portfolio. StocksFetch clears it when it takes it over, which makes the
// round after that a full one.
bool gStocksFetchNew = false;
// The last minute number seen by a tick. A change advances the generation even without new quotes,
// because the texts of the market clock count in minutes.
i64 gStocksMinute = 0;
// Shared by all window views. Each view keeps the value it last saw in stocksGeneration, so one
// change repaints every ticking view once, whichever view caused it.
u64 gStocksGeneration = 0;
// Null means the system time; StocksNow is the one place that chooses between the two.
StocksClockFn gStocksClock = nullptr;

// One request in flight: the symbol, as an owned copy. Requests are also listed here so that
// one whose reply never comes (the pool shut down first) stays reachable until the process ends.
struct StockRequest {
  base::Str symbol;  // heap
  // Compared before anything else of the module is touched by the reply, so an older request can
  // neither lower gStocksPending nor write into a record made after the reset.
  u64 epoch;         // the module's epoch when it was sent: a reset orphans older requests
};
base::Vec<StockRequest*>& gStockRequests = *new base::Vec<StockRequest*>();
u64 gStocksEpoch = 1;

constexpr float kStripH = 22;
constexpr float kPanelRowH = 30;
constexpr int kPanelScrollIdBase = 961;  // plus the pane index
// Wait in seconds between rounds during a session, and also when no record has data or no request
// could be sent.
constexpr i64 kRoundAgainSeconds = 300;
// Longest wait outside a session. An opening that is nearer than this shortens it, see
// StocksSchedule.
constexpr i64 kClosedAgainSeconds = 3600;

// Key codes of the kit's key events.
constexpr int kQuotesKeyEnter = 13;
constexpr int kQuotesKeyPageUp = 33;
constexpr int kQuotesKeyPageDown = 34;
constexpr int kQuotesKeyEnd = 35;
constexpr int kQuotesKeyHome = 36;
constexpr int kQuotesKeyUp = 38;
constexpr int kQuotesKeyDown = 40;

// The record owns its symbol and its points, so both go before the record. Null is accepted
// because StocksSyncPortfolio leaves null in the slots whose records were taken over.
void FreeQuote(StockQuote* q) {
  if (!q) return;
  base::StrFree(q->symbol);
  q->points.Free();
  delete q;
}

// A non-empty environment variable wins over the setting; one that is set but empty counts as
// absent. Trailing slashes are dropped because the address formats add their own: "site//" becomes
// "site", so the chart path starts with one slash. The result lives in the temp arena and must be
// used or copied before that is reset.
base::Str EnvOrSettingTemp(const char* env, base::Str setting) {
  const char* e = getenv(env);
  base::Str s = e && *e ? base::Str(e) : setting;
  s = base::StrTrimAscii(s);
  while (s.len > 0 && s.s[s.len - 1] == '/') s.len--;
  return base::StrDupTemp(s);
}

// --- Portfolio sync (step 1) ---

// The next symbol of the text from *at, upper-cased in the temp arena; empty at the end.
base::Str NextSymbolTemp(base::Str text, int* at) {
  // The word is copied first, since the upper-casing below writes in place and must not alter the
  // portfolio text it was taken from.
  base::Str sym = base::StrDupTemp(StockNextWord(text, at));
  for (int k = 0; k < sym.len; k++) {
    // Only ASCII letters change, so digits, punctuation and bytes of longer characters pass
    // through as they are.
    if (sym.s[k] >= 'a' && sym.s[k] <= 'z') sym.s[k] = char(sym.s[k] - 'a' + 'A');
  }
  return sym;
}

// Rebuilds the records when the setting's text has changed, reusing the record of each symbol that
// stays, so reordering or removing symbols loses no prices and causes no request. The tick, the
// key handler and both renderers call it before they use gStocks; with unchanged text it returns
// after one comparison.
void StocksSyncPortfolio() {
  base::Str text = SettingsStocksPortfolio();
  if (text.len == gStocksPortfolio.len && (text.len == 0 || base::StrEq(text, gStocksPortfolio.s))) return;
  TempArenaScope scope;
  base::Vec<StockQuote*> old;
  // The pointers are set aside before the list is emptied, because from here on this vector is the
  // one owner of the old records.
  for (StockQuote* q : gStocks) old.Append(q);
  gStocks.len = 0;
  base::StrFree(gStocksPortfolio);
  gStocksPortfolio = text.len > 0 ? base::StrDup(text) : base::Str();
  bool anyNew = false;
  int at = 0;
  for (;;) {
    base::Str sym = NextSymbolTemp(gStocksPortfolio, &at);
    if (sym.len == 0) break;
    StockQuote* taken = nullptr;
    for (int i = 0; i < old.len; i++) {
      // Length is compared as well as text. With one old record "A" and the new text "A B A", the
      // first A takes the record over, while B and the second A get new ones.
      if (old[i] && old[i]->symbol.len == sym.len && base::StrEq(old[i]->symbol, sym.s)) {
        taken = old[i];
        old[i] = nullptr;  // each set-aside record is taken over once
        break;
      }
    }
    if (!taken) {
      taken = new StockQuote;
      taken->symbol = base::StrDup(sym);
      anyNew = true;
    }
    gStocks.Append(taken);
  }
  // What is left here belongs to symbols no longer in the portfolio. A request may still be in
  // flight for one of them; it holds its own copy of the symbol, and FindQuote then gives null for
  // it.
  for (StockQuote* q : old) FreeQuote(q);
  old.Free();
  if (anyNew) {
    // Makes a round due at once, for the new records only. If a round is still in flight the tick
    // waits for it, and StocksSchedule sets both values again when it ends.
    gStocksNextFetch = 0;
    gStocksFetchNew = true;
  }
  gStocksGeneration++;
}

// --- Request rounds (step 2) ---

void OnStockQuote(StockRequest* request, vorn::HttpAsyncResult result);

// Sends one request for each record, or for each one not yet requested when gStocksFetchNew was
// set. It runs from the tick with no request pending, so the rounds do not overlap.
void StocksFetch(i64 now) {
  bool onlyNew = gStocksFetchNew;
  gStocksFetchNew = false;
  for (StockQuote* q : gStocks) {
    if (onlyNew && q->requested) continue;
    // Set before sending and kept when the send is refused. Such a record is not taken for a new
    // one by StocksSchedule, which would otherwise start another round at once instead of waiting.
    q->requested = true;
    // One scope for each symbol, so the address built in the temp arena is released before the
    // next one is made.
    TempArenaScope scope;
    vorn::HttpHeader header{base::Str("User-Agent"), base::Str("Mozilla/5.0")};
    vorn::HttpReq req;
    req.url = StockChartUrlTemp(q->symbol);
    req.headers = &header;
    req.headerCount = 1;
    // From here the request belongs to OnStockQuote, which frees it. Only when the send is refused
    // does this function free it itself.
    auto* r = new StockRequest{base::StrDup(q->symbol), gStocksEpoch};
    gStockRequests.Append(r);
    if (vorn::HttpSendAsync(req, base::MakeFunc1(&OnStockQuote, r))) {
      gStocksPending++;
      continue;
    }
    // Dropped: tried again with the next round.
    gStockRequests.RemoveAt(gStockRequests.len - 1);
    base::StrFree(r->symbol);
    delete r;
  }
  // With an empty portfolio, or when every send was refused, no reply will arrive to call
  // StocksSchedule. Without this line the next round would stay due and be tried again at every
  // tick.
  if (gStocksPending == 0) gStocksNextFetch = now + kRoundAgainSeconds;
}

// --- Replies (step 4) ---

const vorn::JsonValue* JsonPath(const vorn::JsonValue* v, std::initializer_list<const char*> keys) {
  // A missing key or a value that is not an object ends the walk with null, and null is also
  // accepted as the start. That lets ApplyReply chain lookups through absent parts and check only
  // the value it finally needs.
  for (const char* k : keys) {
    if (!v || v->kind != vorn::kJsonObject) return nullptr;
    v = vorn::JsonGet(v, k);
  }
  return v;
}

// Null, a value of another kind and an empty array all give null, so callers need one check.
const vorn::JsonValue* JsonFirst(const vorn::JsonValue* v) {
  return v && v->kind == vorn::kJsonArray ? v->firstChild : nullptr;
}

bool QuotesIsNumber(const vorn::JsonValue* v) { return v && v->kind == vorn::kJsonNumber; }

// Fills the record from a usable reply; false (record untouched) when the reply is not usable.
bool ApplyReply(StockQuote* q, base::Str body) {
  // The size is checked before the arena is made, so an empty or oversized body costs no parsing.
  // A body of exactly kStockReplyMax bytes is still accepted.
  if (body.len <= 0 || body.len > kStockReplyMax) return false;
  base::Arena* arena = base::ArenaNew();
  if (!arena) return false;
  bool used = false;
  const vorn::JsonValue* root = vorn::JsonParse(arena, body);
  const vorn::JsonValue* result = JsonFirst(JsonPath(root, {"chart", "result"}));
  const vorn::JsonValue* meta = JsonPath(result, {"meta"});
  const vorn::JsonValue* price = JsonPath(meta, {"regularMarketPrice"});
  // The price decides whether the reply is usable, and nothing in the record is written before
  // this test. Every other part is optional: a missing previous close becomes 0, missing session
  // times become 0 and missing points leave the graph empty.
  if (QuotesIsNumber(price)) {
    q->price = price->number;
    const vorn::JsonValue* prev = JsonPath(meta, {"chartPreviousClose"});
    if (!QuotesIsNumber(prev)) prev = JsonPath(meta, {"previousClose"});
    q->previousClose = QuotesIsNumber(prev) ? prev->number : 0;
    const vorn::JsonValue* regular = JsonPath(meta, {"currentTradingPeriod", "regular"});
    q->sessionStart = (i64)vorn::JsonNumber(JsonPath(regular, {"start"}), 0);
    q->sessionEnd = (i64)vorn::JsonNumber(JsonPath(regular, {"end"}), 0);
    // The new reply replaces the points rather than adding to them, since each one covers the
    // whole requested day.
    q->points.len = 0;
    const vorn::JsonValue* stamps = JsonPath(result, {"timestamp"});
    const vorn::JsonValue* quote = JsonFirst(JsonPath(result, {"indicators", "quote"}));
    const vorn::JsonValue* closes = JsonPath(quote, {"close"});
    const vorn::JsonValue* c = closes && closes->kind == vorn::kJsonArray ? closes->firstChild : nullptr;
    for (const vorn::JsonValue* t = JsonFirst(stamps); t; t = t->next) {
      // Times and closes are parallel arrays, so the close advances on every time even when it is
      // not a number and its point is skipped. Times 100, 200, 300 with closes 5, null, 7 give the
      // points (100, 5) and (300, 7); advancing only on numbers would move 7 to time 200.
      if (QuotesIsNumber(c)) q->points.Append(StockPoint{(i64)t->number, c->number});
      c = c ? c->next : nullptr;
    }
    q->hasData = true;
    q->failed = false;
    used = true;
  }
  // Only numbers were copied into the record, so nothing in it points into the arena that goes
  // away here.
  base::ArenaDelete(arena);
  return used;
}

// The record of a symbol; with duplicates, the last one in the list.
StockQuote* FindQuote(base::Str symbol) {
  // Searched from the end, which is what makes the last duplicate win.
  for (int i = gStocks.len - 1; i >= 0; i--) {
    if (gStocks[i]->symbol.len == symbol.len && base::StrEq(gStocks[i]->symbol, symbol.s)) return gStocks[i];
  }
  return nullptr;
}

// Step 5: when the last reply of a round has arrived.
void StocksSchedule(i64 now) {
  const StockQuote* latest = nullptr;
  for (const StockQuote* q : gStocks) {
    // The session that ends last decides, so a record whose newest reply failed and still holds
    // yesterday's session does not set the schedule. With equal ends the first record in the list
    // is kept.
    if (q->hasData && (!latest || q->sessionEnd > latest->sessionEnd)) latest = q;
  }
  // The start belongs to the session and the end does not. A record without session times has 0
  // for both, which counts as closed and gives the hourly wait.
  if (latest && (now < latest->sessionStart || now >= latest->sessionEnd)) {
    // One minute after the opening. If the session starts at 10:00:00 and it is 9:30:00, the next
    // round is set for 10:01:00; at 8:30:00 that is more than an hour off, so the round comes at
    // 9:30:00 and looks again.
    i64 opening = latest->sessionStart + 60;
    bool soon = now < latest->sessionStart && opening - now < kClosedAgainSeconds;
    gStocksNextFetch = soon ? opening : now + kClosedAgainSeconds;
  } else {
    gStocksNextFetch = now + kRoundAgainSeconds;
  }
  // Symbols added while the round was in flight had made a round due, and the lines above have
  // just overwritten that. They are found again by their unset flag and fetched at the next tick.
  for (const StockQuote* q : gStocks) {
    if (!q->requested) {
      gStocksNextFetch = 0;
      gStocksFetchNew = true;
      break;
    }
  }
}

// Takes over the request and frees it on every path. It leaves the in-flight list first, then the
// epoch is checked, then the count is lowered, and only the last reply of a round schedules the
// next.
void OnStockQuote(StockRequest* request, vorn::HttpAsyncResult result) {
  for (int i = 0; i < gStockRequests.len; i++) {
    if (gStockRequests[i] == request) {
      gStockRequests.RemoveAt(i);
      break;
    }
  }
  // StocksResetForTest has already set the count to zero, so an orphaned reply must leave before
  // the decrement or it would be counted against a newer round.
  if (request->epoch != gStocksEpoch) {
    base::StrFree(request->symbol);
    delete request;
    return;
  }
  if (gStocksPending > 0) gStocksPending--;
  int status = result.rsp ? result.rsp->status : 0;
  StockQuote* q = FindQuote(request->symbol);
  // Null means the symbol was removed while the request was in flight. The reply is dropped, but
  // it was counted above and can still be the one that ends the round.
  if (q) {
    base::Str body;
    // This is a view of the response's bytes, not a copy, so ApplyReply has to take what it needs
    // before this function returns.
    if (result.rsp) body = base::Str((const char*)result.rsp->body.els, result.rsp->body.len);
    bool used = result.ok && status == 200 && ApplyReply(q, body);
    if (!used) {
      if (result.ok && status == 200 && body.len > kStockReplyMax) {
        base::logf("stock quote %s: the reply of %d bytes is larger than %d\n", q->symbol, body.len, kStockReplyMax);
      }
      base::logf("stock quote %s failed: ok=%d status=%d\n", q->symbol, result.ok ? 1 : 0, status);
      // A failure after an earlier success keeps the old price on show. Only a record that never
      // had data is marked failed, which turns its "..." into "n/a".
      q->failed = !q->hasData;
    }
    gStocksGeneration++;
  }
  base::StrFree(request->symbol);
  delete request;
  if (gStocksPending == 0) StocksSchedule(StocksNow());
}

// --- The market clock (step 6) ---

i64 QuotesFloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Days since 1970-01-01 of a civil date.
i64 StocksDaysFromCivil(i64 y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. For 1970-01-01 the year becomes 1969, the era 4, the year of the era 369 and the
  // day of the year 306; the last line then gives 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  i64 era = QuotesFloorDiv(y, 400);
  i64 yoe = y - era * 400;
  i64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The way back from StocksDaysFromCivil, as far as the year. Day 0 gives year 369 of era 4 with
// month 1; 369 + 1600, plus 1 because January belongs to the next civil year, is 1970.
i64 YearOfDay(i64 day) {
  i64 z = day + 719468;
  i64 era = QuotesFloorDiv(z, 146097);
  i64 doe = z - era * 146097;
  i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  i64 mp = (5 * doy + 2) / 153;
  int month = int(mp < 10 ? mp + 3 : mp - 9);
  return yoe + era * 400 + (month <= 2);
}

// 0 Sunday .. 6 Saturday.
int WeekdayOfDay(i64 day) { return int(((day % 7) + 7 + 4) % 7); }

// The outer remainder keeps a Sunday where it is: weekday 0 gives 7 % 7 = 0 days to add, while a
// Friday (5) gives 2.
i64 FirstSundayOnOrAfter(i64 day) { return day + (7 - WeekdayOfDay(day)) % 7; }

// The day numbers of the second Sunday of March and the first Sunday of November of a year.
void DstSundays(i64 year, i64* marchSunday, i64* novemberSunday) {
  // 1 March to 1 November is 245 days in every year, as the leap day lies before both. In 2024
  // both dates are Fridays, so the Sundays are 10 March (3 March plus a week) and 3 November.
  i64 m = StocksDaysFromCivil(year, 3, 1);
  *marchSunday = FirstSundayOnOrAfter(m) + 7;
  *novemberSunday = FirstSundayOnOrAfter(m + 245);
}

// Offset from UTC in seconds for US Eastern time: -14400 in daylight time, -18000 otherwise. The
// year is taken from the UTC day, which may already be the next one late on 31 December; both
// years then give standard time, so the result is the same.
i64 EasternOffset(i64 now) {
  i64 march = 0, november = 0;
  DstSundays(YearOfDay(QuotesFloorDiv(now, 86400)), &march, &november);
  // Both changes happen at 2:00 local time, but under different offsets: 7:00 UTC (25200 s) in
  // March, coming from UTC-5, and 6:00 UTC (21600 s) in November, coming from UTC-4.
  i64 start = march * 86400 + 25200, end = november * 86400 + 21600;
  return now >= start && now < end ? -14400 : -18000;
}

bool IsWeekday(int wd) { return wd >= 1 && wd <= 5; }

// Gives the next opening or close from the weekday and the time of day alone. MarketTimeTemp uses
// it as the base and replaces it when a reply has reported a session that is running or still to
// come.
void ComputedClock(i64 now, i64* target, const char** word) {
  i64 local = now + EasternOffset(now);
  i64 day = QuotesFloorDiv(local, 86400);
  i64 second = local - day * 86400;
  int wd = WeekdayOfDay(day);
  // The session runs from 9:30 (34200 s) up to, but not including, 16:00 (57600 s). At 10:00 the
  // second is 36000, so the target is now + 21600.
  if (IsWeekday(wd) && second >= 34200 && second <= 57599) {
    *target = now - second + 57600;
    *word = "close";
    return;
  }
  i64 opening = day;
  // A weekday before 9:30 opens the same day. Otherwise at least one day is added before the
  // weekday test, so Friday evening passes Saturday and Sunday and stops at Monday.
  if (!(IsWeekday(wd) && second < 34200)) {
    do opening++;
    while (!IsWeekday(WeekdayOfDay(opening)));
  }
  // Local midnight of the opening day, written as if it were UTC. The offset is added only in the
  // target, and it is worked out for the opening day because the clocks may change over the
  // weekend before it.
  i64 d = opening * 86400;
  i64 march = 0, november = 0;
  DstSundays(YearOfDay(QuotesFloorDiv(d + 52200, 86400)), &march, &november);
  // As d is a whole number of days, this comes down to the March Sunday <= opening day < the
  // November Sunday. In daylight time the target is d + 48600, which is 13:30 UTC; otherwise it is
  // d + 52200, or 14:30 UTC.
  bool daylight = d >= march * 86400 - 27000 && d + 30600 < november * 86400;
  *target = d + 34200 + (daylight ? 14400 : 18000);
  *word = "open";
}

// --- Shared drawing ---

vorn::Entity<AppView> QuotesSelf(AppView* view, vorn::Ctx* ctx) {
  // Listeners are bound to the view's own entity when it has a valid one, else to the entity being
  // rendered.
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

void QuotesRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

double ChangePercent(const StockQuote* q) {
  // A previous close of 0 stands for an unknown one, so the division is skipped and the change is
  // 0. A price of 101.25 after a close of 100 gives 1.25.
  return q->previousClose > 0 ? (q->price - q->previousClose) / q->previousClose * 100 : 0;
}

// The change as the strip and the panel show it: "+1.25%", "-0.50%" (temp arena).
base::Str ChangePercentTemp(const StockQuote* q) {
  double pct = ChangePercent(q);
  return base::fmt("%s%.2f%%", pct >= 0 ? "+" : "", pct);
}

// The element borrows the record instead of copying its points, so the record has to exist when
// the graph is painted. Its address does not change while StocksSyncPortfolio keeps the symbol.
vorn::El* GraphEl(base::Arena* arena, const StockQuote* q, bool fill) {
  vorn::El* el = vorn::Div(arena);
  auto* data = base::ArenaNew<StockGraph>(arena);
  if (!el || !data) return el;
  *data = StockGraph{q, fill};
  return el->PaintHook(&PaintStockGraph, data);
}

vorn::El* PanelButton(vorn::Ctx* ctx, base::Str id, const char* icon, vorn::Listener listener, float iconSize) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* b = vorn::Div(arena)->FlexRow()->W(18)->H(18)->Shrink0()->ItemsCenter()->JustifyCenter()->Radius(3);
  // The id is copied into the frame's arena so that it lasts as long as the element that carries
  // it.
  b->Id(base::StrDup(arena, id))->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  b->Cursor(vorn::CursorPointingHand)->OnClick(listener)->StopClick();
  if (vorn::El* i = AppIconEl(arena, base::Str(icon), iconSize)) b->Child(i->Fg(t.muted_foreground));
  return b;
}

void StocksOnConfigure(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (view) AppOpenStocksDialog(view, ctx);
}

void StocksOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  // The setting is written before the timers are brought in line, because AppStocksWanted and
  // StockQuotesH both read it.
  SettingsSetShowStockQuotes(false);
  gStocksGeneration++;
  if (view) AppSyncFeatureTimers(view);
  AppInvalidateFmWindows();
  QuotesRepaint(ctx);
}

void StockOnClick(AppView*, vorn::Ctx*, const vorn::ClickEvent*, u64 index) { PanelOpenQuote((int)index); }

// --- The strip (step 7) ---

vorn::El* StripItem(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const StockQuote* q, int index) {
  base::Arena* arena = ctx->arena;
  float font = (float)UiFont() - 1;
  vorn::El* item = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Gap(5)->Shrink0()->ItemsCenter();
  item->Cursor(vorn::CursorPointingHand)->Id(base::fmt("stocks-item-%d", index));
  item->OnClick(vorn::ListenWithArg(QuotesSelf(view, ctx), &StockOnClick, (u64)index));
  // Texts are copied into the frame's arena because the formatted ones live in the temp arena,
  // which may be reset before the element is painted.
  auto text = [&](base::Str s, vorn::Rgba c) {
    return vorn::TextEl(arena, base::StrDup(arena, s))->Font(font)->LineHeight(1.2f)->Fg(c)->Shrink0();
  };
  item->Child(text(q->symbol, t.foreground)->Semibold());
  // Without data there is no price to format or compare, so the item ends after the symbol and a
  // placeholder: "..." while waiting, "n/a" after a failure.
  if (!q->hasData) return item->Child(text(base::Str(q->failed ? "n/a" : "..."), t.muted_foreground));
  item->Child(text(StockPriceTextTemp(q->price), t.foreground));
  item->Child(text(ChangePercentTemp(q), ChangePercent(q) >= 0 ? t.base_green : t.base_red));
  return item->Child(GraphEl(arena, q, true)->W(26)->H(vorn::kSizeFull)->Shrink0());
}

// --- The panel (step 8) ---

struct PanelWidths {
  float symbol, price, pct, diff;
};

base::Str PanelDiffTemp(const StockQuote* q) {
  double diff = q->price - q->previousClose;
  return base::fmt("%s%.2f%s", diff >= 0 ? "+" : "", diff, "");
}

base::Str PanelPriceTemp(const StockQuote* q) {
  return q->hasData ? StockPriceTextTemp(q->price) : base::Str(q->failed ? "n/a" : "...");
}

float QuotesMeasureW(vorn::Ctx* ctx, base::Str text, float size, bool bold) {
  if (!ctx || !ctx->window) return 8.f * (float)text.len;
  return UiMeasureText(&ctx->window->paint, text, size, bold).w;
}

// Finds one width for each column from its heading and all its cells. The heading row and every
// PanelRow use the same result, which keeps the columns aligned, and the graph column takes the
// space left over.
PanelWidths PanelColumnWidths(vorn::Ctx* ctx) {
  bool measured = ctx && ctx->window;
  float font = (float)UiFont(), head = font - 1;
  PanelWidths w{measured ? QuotesMeasureW(ctx, "Symbol", head, false) : 48,
                measured ? QuotesMeasureW(ctx, "Price", head, false) : 40,
                measured ? QuotesMeasureW(ctx, "Change %", head, false) : 64,
                measured ? QuotesMeasureW(ctx, "Change $", head, false) : 64};
  for (const StockQuote* q : gStocks) {
    // The symbol is measured bold and at full size because PanelRow draws it semibold, while the
    // headings are drawn one size smaller.
    float s = QuotesMeasureW(ctx, q->symbol, font, true);
    float p = QuotesMeasureW(ctx, PanelPriceTemp(q), font, false);
    float c = q->hasData ? QuotesMeasureW(ctx, ChangePercentTemp(q), font, false) : 0;
    float d = q->hasData ? QuotesMeasureW(ctx, PanelDiffTemp(q), font, false) : 0;
    w.symbol = s > w.symbol ? s : w.symbol;
    w.price = p > w.price ? p : w.price;
    w.pct = c > w.pct ? c : w.pct;
    w.diff = d > w.diff ? d : w.diff;
  }
  w.symbol += 2, w.price += 2, w.pct += 2, w.diff += 2;
  return w;
}

int PanelPaneIndex(AppView* view) {
  // renderLeaf counts while a pane is being rendered; outside that, as in a key event, the focused
  // pane is meant.
  int leaf = view->renderLeaf >= 0 ? view->renderLeaf : view->dockFocused;
  return leaf < 0 ? 0 : leaf;
}

vorn::Bounds PanelViewport(AppView* view) {
  int leaf = view->renderLeaf >= 0 ? view->renderLeaf : view->dockFocused;
  // An index that is out of range or a pane not in use gives empty bounds, which the key handler
  // reads as a height of 0.
  if (leaf >= 0 && leaf < (int)view->dock.size() && view->dock[leaf].used) return view->dock[leaf].listBounds;
  return vorn::Bounds{};
}

void PanelOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  if (!view || !e) return;
  view->stocksScroll = e->offsetY;
  QuotesRepaint(ctx);
}

void PanelOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 index) {
  if (!view) return;
  // A single click only selects; the second click of a double click also opens the quote's page.
  view->stocksSelected = (int)index;
  if (click && click->clickCount > 1) PanelOpenQuote((int)index);
  QuotesRepaint(ctx);
}

vorn::El* PanelCell(base::Arena* arena, float width, vorn::El* text) {
  return vorn::Div(arena)->FlexRow()->W(width)->Shrink0()->JustifyEnd()->ItemsCenter()->Child(text);
}

vorn::El* PanelRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const PanelWidths& w, int index) {
  base::Arena* arena = ctx->arena;
  const StockQuote* q = gStocks[index];
  float font = (float)UiFont();
  bool selected = index == view->stocksSelected;
  vorn::El* row =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(kPanelRowH)->Shrink0()->PadX(12)->Gap(12)->ItemsCenter();
  row->Id(base::fmt("stocks-panel-%d", index));
  if (selected) row->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  row->HoverBg(vorn::BackgroundSolidOf(selected ? t.list_active_background : t.secondary_hover_background));
  row->OnClick(vorn::ListenWithArg(QuotesSelf(view, ctx), &PanelOnRow, (u64)index));
  auto text = [&](base::Str s, vorn::Rgba c) { return vorn::TextEl(arena, base::StrDup(arena, s))->Font(font)->Fg(c); };
  row->Child(vorn::Div(arena)->W(w.symbol)->Shrink0()->Child(text(q->symbol, t.foreground)->Semibold()));
  row->Child(GraphEl(arena, q, false)->Grow(1)->MinW(0)->H(vorn::kSizeFull));
  row->Child(PanelCell(arena, w.price, text(PanelPriceTemp(q), q->hasData ? t.foreground : t.muted_foreground)));
  vorn::Rgba change = q->price >= q->previousClose ? t.base_green : t.base_red;
  row->Child(PanelCell(arena, w.pct, text(q->hasData ? ChangePercentTemp(q) : base::Str(), change)));
  row->Child(PanelCell(arena, w.diff, text(q->hasData ? PanelDiffTemp(q) : base::Str(), change)));
  return row;
}

vorn::El* PanelEmpty(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::El* col = vorn::Div(arena)->FlexCol()->Pad(12)->Gap(8)->ItemsStart();
  col->Child(vorn::TextEl(arena, base::Str("No stocks chosen"))->Font((float)UiFont())->Fg(t.muted_foreground));
  vorn::El* choose = vorn::Div(arena)->FlexRow()->H(28)->PadX(12)->Radius(6)->ItemsCenter()->Shrink0();
  choose->Border(1, t.border)->Bg(vorn::BackgroundSolidOf(t.background))->Cursor(vorn::CursorPointingHand);
  choose->HoverBg(vorn::BackgroundSolidOf(t.muted_background))->Id(base::Str("stocks-panel-choose"));
  choose->OnClick(vorn::Listen(QuotesSelf(view, ctx), &StocksOnConfigure));
  choose->Child(vorn::TextEl(arena, base::Str("Choose stocks"))->Font((float)UiFont())->Fg(t.foreground));
  return col->Child(choose);
}

// Scrolls the panel so that the selected row is visible.
void PanelReveal(AppView* view, float viewH) {
  // A height of 0, before the pane has been laid out, or one too small for a row leaves the scroll
  // position alone. With 30 units a row and a view of 200, selecting row 10 from the top gives 300
  // + 30 - 200 = 130.
  if (viewH <= kPanelRowH || view->stocksSelected < 0) return;
  float top = (float)view->stocksSelected * kPanelRowH;
  if (top < view->stocksScroll) view->stocksScroll = top;
  if (top + kPanelRowH > view->stocksScroll + viewH) view->stocksScroll = top + kPanelRowH - viewH;
}

}  // namespace

// --- Records ---

i64 StocksNow() { return gStocksClock ? gStocksClock() : (i64)time(nullptr); }

const base::Vec<StockQuote*>& StocksList() { return gStocks; }
u64 StocksGeneration() { return gStocksGeneration; }
void StockQuotesInvalidate() { gStocksGeneration++; }

// --- Texts and addresses ---

base::Str StocksChartSiteTemp() {
  return EnvOrSettingTemp("MVX_STOCKS_CHART_SITE", gSettings ? gSettings->StocksChartSite : base::Str());
}
base::Str StocksQuoteSiteTemp() {
  return EnvOrSettingTemp("MVX_STOCKS_QUOTE_SITE", gSettings ? gSettings->StocksQuoteSite : base::Str());
}
base::Str StocksSymbolsSiteTemp() {
  return EnvOrSettingTemp("MVX_STOCKS_SYMBOLS_SITE", gSettings ? gSettings->StocksSymbolsSite : base::Str());
}

namespace {

// Percent-encodes a symbol: 0-9, A-Z, a-z, "-", ".", "=" and "_" stay, every other byte is "%XX".
base::Str EncodeSymbolTemp(base::Str symbol) {
  static const char kHex[] = "0123456789ABCDEF";
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  for (int i = 0; i < symbol.len; i++) {
    // Unsigned, so that bytes above 127 give the table indexes 8 to 15 rather than negative ones.
    // A "^" is byte 0x5E and becomes "%5E".
    auto c = (unsigned char)symbol.s[i];
    bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
                c == '=' || c == '_';
    if (keep) {
      b.AppendChar((char)c);
    } else {
      b.AppendChar('%');
      b.AppendChar(kHex[c >> 4]);
      b.AppendChar(kHex[c & 15]);
    }
  }
  return b.AsStr();
}

}  // namespace

base::Str StockChartUrlTemp(base::Str symbol) {
  return base::fmt("%s/v8/finance/chart/%s?range=1d&interval=5m", StocksChartSiteTemp(), EncodeSymbolTemp(symbol));
}

// The page's symbol is percent-encoded as in the chart request, so that no symbol changes the
// page's path or adds a query.
base::Str StockQuotePageUrlTemp(base::Str symbol) {
  return base::fmt("%s/quote/%s", StocksQuoteSiteTemp(), EncodeSymbolTemp(symbol));
}

// Whole prices round half away from zero, so 1234.5 shows as 1235 (printf would round to even).
base::Str StockPriceTextTemp(double price) {
  return price >= 1000 ? base::fmt("%.0f", round(price)) : base::fmt("%.2f", price);
}

base::Str MarketTimeTemp(i64 now, bool longFormat) {
  i64 target = 0;
  const char* word = "open";
  ComputedClock(now, &target, &word);
  // The first record with data and a proper session decides, and the loop ends with it. If that
  // session is already over, neither branch applies and the computed target stays.
  for (const StockQuote* q : gStocks) {
    if (!q->hasData || q->sessionStart >= q->sessionEnd) continue;
    if (now >= q->sessionStart && now < q->sessionEnd) {
      target = q->sessionEnd;
      word = "close";
    } else if (now < q->sessionStart) {
      target = q->sessionStart;
      word = "open";
    }
    break;
  }
  i64 t = target - now;
  // Adding 59 rounds up to whole minutes before hours are split off, so the two parts agree: 3541
  // seconds left give 1:00 and not 0:60, and one second left still shows 0:01.
  i64 hours = QuotesFloorDiv(t + 59, 3600);
  i64 minutes = QuotesFloorDiv(t + 59, 60) - hours * 60;
  if (!longFormat) return base::fmt("%d:%02d to %s", (int)hours, (int)minutes, word);
  if (hours <= 0) return base::fmt("%dm to market %s", (int)minutes, word);
  return base::fmt("%dhr %dm to market %s", (int)hours, (int)minutes, word);
}

void PanelOpenQuote(int index) {
  // The check also covers the selection -1 of an empty panel and an index from a frame drawn
  // before the portfolio became shorter.
  if (index < 0 || index >= gStocks.len) return;
  TempArenaScope scope;
  vorn::OpenUrl(StockQuotePageUrlTemp(gStocks[index]->symbol));
}

// --- The place ---

bool FileListLoadStocks(FileList* list) {
  TempArenaScope scope;
  base::Str text = SettingsStocksPortfolio();
  base::Str symbols[kStockChosenMax];
  int n = StockWords(text, symbols, kStockChosenMax);
  if (!FileListBeginInfo(list, kPlaceKindStocks, base::Str("Stocks"), n)) return false;
  for (int i = 0; i < n; i++) {
    FileRow tmpl{};
    tmpl.name = symbols[i];
    tmpl.itemId = i;
    list->rows[i] = FileRowAlloc(tmpl);
    if (!list->rows[i]) {
      // Starts the list again with no rows, so that a failed allocation does not leave a list
      // whose count includes rows that were not filled.
      FileListBeginInfo(list, kPlaceKindStocks, base::Str("Stocks"), 0);
      return false;
    }
  }
  return true;
}

bool AppShowStocks(AppView* view) { return AppShowSyntheticList(view, FileListLoadStocks); }

vorn::El* RenderStocksPanel(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  StocksSyncPortfolio();
  // The portfolio may have become shorter since the row was selected. With no stocks at all the
  // selection becomes -1, which means none.
  if (view->stocksSelected >= gStocks.len) view->stocksSelected = gStocks.len - 1;
  PanelWidths w = PanelColumnWidths(ctx);
  float font = (float)UiFont();
  vorn::El* panel = vorn::Div(arena)->FlexCol()->W(vorn::kSizeFull)->Grow(1)->MinH(0)->MinW(0);
  panel->Bg(vorn::BackgroundSolidOf(t.list_background));

  vorn::El* header =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(30)->Shrink0()->Pad(12)->PadY(0)->Gap(8)->ItemsCenter();
  header->BorderB(1, t.border);
  // The clock text is made in the temp arena and copied into the frame's arena for the element.
  base::Str clock = base::StrDup(arena, MarketTimeTemp(StocksNow(), true));
  header->Child(vorn::TextEl(arena, clock)->Font(font)->Fg(t.muted_foreground));
  header->Child(vorn::Div(arena)->Grow(1));
  header->Child(PanelButton(ctx, base::Str("stocks-panel-configure"), "icons/gear.svg",
                            vorn::Listen(QuotesSelf(view, ctx), &StocksOnConfigure), 12));
  panel->Child(header);

  vorn::El* columns =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(24)->Shrink0()->PadX(12)->Gap(12)->ItemsCenter();
  auto head = [&](const char* s) { return vorn::TextEl(arena, base::Str(s))->Font(font - 1)->Fg(t.muted_foreground); };
  columns->Child(vorn::Div(arena)->W(w.symbol)->Shrink0()->Child(head("Symbol")));
  columns->Child(vorn::Div(arena)->Grow(1)->MinW(0)->Child(head("Today")));
  columns->Child(PanelCell(arena, w.price, head("Price")));
  columns->Child(PanelCell(arena, w.pct, head("Change %")));
  columns->Child(PanelCell(arena, w.diff, head("Change $")));
  panel->Child(columns);

  vorn::El* list = vorn::Div(arena)
                       ->FlexCol()
                       ->W(vorn::kSizeFull)
                       ->Grow(1)
                       ->MinH(0)
                       ->ScrollId(kPanelScrollIdBase + PanelPaneIndex(view));
  int leaf = PanelPaneIndex(view);
  // The layout's bounds go into the pane, where PanelViewport reads them later for paging and for
  // scrolling to the selection.
  if (leaf < (int)view->dock.size()) list->BoundsOut(&view->dock[leaf].listBounds);
  list->OnScroll(vorn::Listen(QuotesSelf(view, ctx), &PanelOnScroll));
  if (gStocks.len == 0) {
    list->Child(PanelEmpty(view, ctx, t));
  } else {
    for (int i = 0; i < gStocks.len; i++) list->Child(PanelRow(view, ctx, t, w, i));
  }
  panel->Child(list->ScrollY(view->stocksScroll));
  return panel;
}

// Returns true for the keys it takes, even when the selection does not move. Key releases, Ctrl
// and Alt combinations, and keys meant for a text editor, a terminal or a focused input are left
// to others.
bool StocksPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !ctx || !event || !event->down || event->ctrl || event->alt) return false;
  if (view->list.placeKind != kPlaceKindStocks || view->textEditor || view->terminal) return false;
  if (vorn::WindowHasFocusedInput(ctx)) return false;
  StocksSyncPortfolio();
  float viewH = PanelViewport(view).h;
  // One row less than fits, so a page step keeps a row in common: a height of 300 holds 10 rows
  // and moves by 9. Before the first layout the step is 10.
  int page = viewH > 0 ? (int)(viewH / kPanelRowH) - 1 : 10;
  int count = gStocks.len;
  int sel = view->stocksSelected;
  switch (event->key) {
    case kQuotesKeyEnter:
      PanelOpenQuote(sel);
      return true;
    case kQuotesKeyPageUp:
      sel -= page;
      break;
    case kQuotesKeyPageDown:
      sel += page;
      break;
    case kQuotesKeyHome:
      sel = 0;
      break;
    case kQuotesKeyEnd:
      sel = count - 1;
      break;
    case kQuotesKeyUp:
      sel--;
      break;
    case kQuotesKeyDown:
      sel++;
      break;
    default:
      return false;
  }
  // The upper bound comes first. With no stocks it gives at most -1, and the next line then
  // settles on -1; with stocks any negative value becomes row 0.
  if (sel >= count) sel = count - 1;
  if (sel < 0) sel = count > 0 ? 0 : -1;
  view->stocksSelected = sel;
  PanelReveal(view, viewH);
  QuotesRepaint(ctx);
  return true;
}

// --- Feature timer ---

void StockQuotesOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view) return;
  StocksSyncPortfolio();
  i64 now = StocksNow();
  // The state is shared by all views, so the first view whose tick finds the round due starts it,
  // and the others then see requests pending.
  if (gStocksPending == 0 && now >= gStocksNextFetch) StocksFetch(now);
  i64 minute = QuotesFloorDiv(now, 60);
  if (minute != gStocksMinute) {
    gStocksMinute = minute;
    gStocksGeneration++;
  }
  // The view's number is updated before the repaint is asked for, so one change leads to one
  // repaint in each view.
  if (view->stocksGeneration != gStocksGeneration) {
    view->stocksGeneration = gStocksGeneration;
    if (ctx) QuotesRepaint(ctx);
    else AppInvalidateViewWindow(view);
  }
}

bool AppStocksWanted(AppView* view) {
  if (!view) return false;
  if (SettingsShowStockQuotes()) return true;
  // The view's own list stands for the focused pane's active tab; the other tabs are looked at
  // below.
  if (view->list.placeKind == kPlaceKindStocks) return true;
  for (const AppDockNode& node : view->dock) {
    if (!node.used || node.split) continue;
    for (const AppTab* tab : node.tabs) {
      if (tab && tab != view && tab->list.placeKind == kPlaceKindStocks && !(tab->textEditor || tab->terminal)) {
        // The parking slot of the focused pane's active tab is stale; its state is at the head.
        bool parking = &node - view->dock.data() == view->dockFocused && tab == node.tabs[node.active];
        if (!parking) return true;
      }
    }
  }
  return false;
}

// --- The strip ---

float StockQuotesH() { return SettingsShowStockQuotes() ? kStripH : 0; }

vorn::El* RenderStockQuotes(AppView* view, vorn::Ctx* ctx) {
  // Compact mode is tested here as in the feature row's height function, so that the strip's
  // element and the height kept for it agree.
  if (!view || !ctx || view->compactMode || !SettingsShowStockQuotes()) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  StocksSyncPortfolio();
  float font = (float)UiFont() - 1;
  vorn::El* strip =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(kStripH)->Shrink0()->ItemsCenter()->Gap(8)->PadL(12)->PadR(6);
  strip->Bg(vorn::BackgroundSolidOf(t.background))->BorderT(1, t.border)->Id(base::Str("stocks-strip"));
  vorn::El* inner = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Grow(1)->MinW(0)->ClipX()->Gap(16)->ItemsCenter();
  base::Str clock = base::StrDup(arena, MarketTimeTemp(StocksNow(), false));
  inner->Child(vorn::TextEl(arena, clock)->Font(font)->LineHeight(1.2f)->Fg(t.muted_foreground)->Shrink0());
  if (gStocks.len == 0) {
    inner->Child(
        vorn::TextEl(arena, base::Str("no stocks chosen"))->Font(font)->LineHeight(1.2f)->Fg(t.muted_foreground));
  }
  for (int i = 0; i < gStocks.len; i++) inner->Child(StripItem(view, ctx, t, gStocks[i], i));
  strip->Child(inner);
  strip->Child(PanelButton(ctx, base::Str("stocks-configure"), "icons/gear.svg",
                           vorn::Listen(QuotesSelf(view, ctx), &StocksOnConfigure), 12));
  strip->Child(PanelButton(ctx, base::Str("stocks-close"), "icons/window-close.svg",
                           vorn::Listen(QuotesSelf(view, ctx), &StocksOnClose), 10));
  return strip;
}

// Works like StocksOnClose but in both directions: the setting changes first, then the timers
// follow it, and all windows are redrawn because the strip changes the room left for their
// content.
void AppToggleStockQuotes(AppView* view, vorn::Ctx* ctx) {
  SettingsSetShowStockQuotes(!SettingsShowStockQuotes());
  gStocksGeneration++;
  if (view) AppSyncFeatureTimers(view);
  AppInvalidateFmWindows();
  QuotesRepaint(ctx);
}

// --- The graph (step 10) ---

void PaintStockGraph(vorn::PaintCtx* pc, vorn::El* el, void* data) {
  const StockGraph* g = static_cast<const StockGraph*>(data);
  if (!pc || !el || !g || !g->quote) return;
  // An inset of 2 units on each side keeps the line off the element's edge.
  float x = el->bounds.x + 2, y = el->bounds.y + 2, w = el->bounds.w - 4, h = el->bounds.h - 4;
  if (w <= 1 || h <= 1) return;
  const vorn::Theme& t = *vorn::ThemeNow(pc->app);
  if (g->fill) vorn::CanvasFillRect(pc, x, y, w, h, t.muted_background);
  const StockQuote* q = g->quote;
  const base::Vec<StockPoint>& pts = q->points;
  if (pts.len < 2) return;
  // The range starts from the previous close, so the dashed reference line lies inside the graph
  // even when every point is on one side of it.
  double lo = q->previousClose, hi = q->previousClose;
  for (const StockPoint& p : pts) {
    lo = p.close < lo ? p.close : lo;
    hi = p.close > hi ? p.close : hi;
  }
  double span = hi - lo;
  // When all values are equal the span would be 0 and yOf would divide by it. With 1 instead, the
  // line runs along the bottom.
  if (span < 0.000001) span = 1;
  double start = (double)q->sessionStart, end = (double)q->sessionEnd;
  // Normally the width stands for the whole session, so a running day fills only part of it: in a
  // session from 1000 to 2000, time 1500 lies in the middle. Without a proper session, or with
  // points outside it, the points' own times are used, at least one second apart so that xOf does
  // not divide by 0.
  if (q->sessionEnd <= q->sessionStart || pts[0].time < q->sessionStart || pts[pts.len - 1].time > q->sessionEnd) {
    start = (double)pts[0].time;
    double last = (double)pts[pts.len - 1].time, minEnd = start + 1;
    end = last > minEnd ? last : minEnd;
  }
  float bottom = y + h;
  auto yOf = [&](double v) { return bottom - (float)((v - lo) / span * h); };
  auto xOf = [&](double tm) { return x + (float)((tm - start) / (end - start) * w); };
  const f32 dash[2] = {2, 2};
  float py = yOf(q->previousClose);
  vorn::CanvasLine(pc, x, py, x + w, py, 1, vorn::RgbaOpacity(t.muted_foreground, 0.6f), dash);
  vorn::Path* line = vorn::PathNew(pc, true);
  for (int i = 0; i < pts.len; i++) {
    if (i == 0) vorn::PathMoveTo(pc, line, xOf((double)pts[i].time), yOf(pts[i].close));
    else vorn::PathLineTo(pc, line, xOf((double)pts[i].time), yOf(pts[i].close));
  }
  // The colour compares the current price with the previous close, as the panel's change columns
  // do, and not the first point with the last.
  vorn::PathStroke(pc, line, 1, q->price >= q->previousClose ? t.base_green : t.base_red, false, 0, 0);
  vorn::PathFree(pc, line);
}

// --- For tests ---

void StocksSetClockForTest(StocksClockFn clock) { gStocksClock = clock; }

// Puts the records and the schedule back to their starting state. The clock set for a test stays,
// and the generation moves on rather than back to 0, so views that remember an older value notice
// the change.
void StocksResetForTest() {
  for (StockQuote* q : gStocks) FreeQuote(q);
  gStocks.Free();
  base::StrFree(gStocksPortfolio);
  gStocksPortfolio = base::Str();
  gStocksPending = 0;
  gStocksNextFetch = 0;
  gStocksFetchNew = false;
  gStocksMinute = 0;
  gStocksGeneration++;
  // Requests in flight are not freed here, since their replies still hold the pointers. The new
  // epoch makes OnStockQuote free them without touching the fresh state.
  gStocksEpoch++;
}

i64 StocksNextFetchForTest() { return gStocksNextFetch; }
bool StocksFetchNewForTest() { return gStocksFetchNew; }
int StocksPendingForTest() { return gStocksPending; }

// --- Registration ---

namespace {

void RunToggleStockQuotes(AppView* view, vorn::Ctx* ctx, CmdId) { AppToggleStockQuotes(view, ctx); }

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

// Initialising the constant is what makes the registration call, so the command needs no separate
// set-up step.
const bool kStockQuotesCommands = CmdRegisterOperation(kCmdToggleShowStockQuotes, 0, &RunToggleStockQuotes);

}  // namespace
