// Stock quotes in a file-manager view on the headless test platform, against a chart stand-in
// served over HTTPS on 127.0.0.1 with an authority the test makes: the default portfolio's
// requests ("^VIX" as %5EVIX), replies with and without a price, null closes, a lower-case symbol,
// a symbol added to a loaded portfolio, broken and oversized replies; the schedule of the next
// round under a clock the test sets; the market clock on weekends, both DST Sundays and in the
// session; the strip, the Stocks place with its keys, and the toggle command. Pictures of the strip
// and the panel go to "stocks_png".

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "places/stocks/stock_quotes.h"
#include "places/stocks/stock_symbols_store.h"
#include "settings/settings.h"
#include "tools/https_test_front.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/http.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window_services.h"

namespace {

std::atomic<i64> gNow{0};
i64 PinnedNow() { return gNow.load(); }

i64 Utc(int y, int mo, int d, int h, int mi) {
  struct tm t {};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  return (i64)timegm(&t);
}

std::vector<std::string> gStocksOpened;
bool StocksCaptureOpen(base::Str text, bool) {
  gStocksOpened.emplace_back(text.s, size_t(text.len));
  return true;
}

// One symbol's reply in the chart format; closes holds "null" where a close is missing.
std::string ChartJson(double price, double previous, i64 start, i64 end, const std::string& closes,
                      bool withPrice = true) {
  std::string meta = "\"chartPreviousClose\":" + std::to_string(previous) +
                     ",\"currentTradingPeriod\":{\"regular\":" + "{\"start\":" + std::to_string(start) +
                     ",\"end\":" + std::to_string(end) + "}}";
  if (withPrice) meta = "\"regularMarketPrice\":" + std::to_string(price) + "," + meta;
  return "{\"chart\":{\"result\":[{\"meta\":{" + meta + "},\"timestamp\":[" + std::to_string(start + 300) + "," +
         std::to_string(start + 600) + "," + std::to_string(start + 900) + "],\"indicators\":{\"quote\":[{\"close\":[" +
         closes + "]}]}}],\"error\":null}}";
}

TestCertificates gCerts;
bool gCertsMade = false;

class StockQuotesTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (!gCertsMade) gCertsMade = gCerts.Make();
    ASSERT_TRUE(gCertsMade) << "openssl could not make the test authority";
    MakeDataDir();
    Reload();
    StocksResetForTest();
    gNow = Utc(2026, 3, 10, 14, 0);  // a Tuesday, in the session
    StocksSetClockForTest(&PinnedNow);
    server = std::make_unique<TestHttpServer>([this](const TestHttpRequest& r, TestHttpConn& c) { Answer(r, c); });
    front = std::make_unique<TestHttpsFront>(server->port(), gCerts);
    vorn::HttpSetCaFileForTest(S(gCerts.caPem));
    setenv("MVX_STOCKS_CHART_SITE", front->Url("").c_str(), 1);
    setenv("MVX_STOCKS_QUOTE_SITE", "https://quotes.test", 1);
    vorn::SetOpenExternalHook(&StocksCaptureOpen);
    gStocksOpened.clear();
    sessionStart = Utc(2026, 3, 10, 13, 30);
    sessionEnd = Utc(2026, 3, 10, 20, 0);
  }
  void TearDown() override {
    WaitReplies();
    vorn::SetOpenExternalHook(nullptr);
    vorn::HttpSetCaFileForTest(base::Str());
    front->Stop();
    server->Stop();
    StocksSetClockForTest(nullptr);
    StocksResetForTest();
    ViewWindowTest::TearDown();
  }

  // The reply for a request's path: a price per symbol, none for ^VIX.
  void Answer(const TestHttpRequest& r, TestHttpConn& c) {
    std::lock_guard<std::mutex> g(m);
    std::string path = r.target.substr(0, r.target.find('?'));
    std::string symbol = path.substr(path.rfind('/') + 1);
    auto special = replies.find(symbol);
    if (special != replies.end()) {
      c.Respond(special->second.first, special->second.second);
      return;
    }
    if (symbol == "%5EVIX") {
      c.Respond(200, ChartJson(0, 20, sessionStart, sessionEnd, "19,20", false));
    } else if (symbol == "SPY") {
      c.Respond(200, ChartJson(1234.5, 1200, sessionStart, sessionEnd, "1210,null,1234.5"));
    } else if (symbol == "QQQ") {
      c.Respond(200, ChartJson(99.5, 100, sessionStart, sessionEnd, "100.5,99,99.5"));
    } else {
      c.Respond(200, ChartJson(50, 49, sessionStart, sessionEnd, "49,49.5,50"));
    }
  }
  // The symbols requested so far, as they appear in the requests' paths.
  std::vector<std::string> Requested() {
    std::vector<std::string> out;
    for (const TestHttpRequest& r : server->Requests()) {
      std::string path = r.target.substr(0, r.target.find('?'));
      out.push_back(path.substr(path.rfind('/') + 1));
    }
    return out;
  }
  // Runs the window until no quote request is in flight (30 s at most).
  bool WaitReplies() {
    for (int i = 0; i < 3000 && StocksPendingForTest() > 0; i++) {
      vorn::TestRunUntilParked(app);
      usleep(10000);
    }
    return StocksPendingForTest() == 0;
  }
  void Tick() { StockQuotesOnTick(view, &ctx, nullptr); }
  // A tick, its replies, and a settled frame.
  void Round() {
    Tick();
    ASSERT_TRUE(WaitReplies()) << "the replies arrived";
    Settle();
  }
  const StockQuote* Quote(const std::string& symbol) {
    for (const StockQuote* q : StocksList()) {
      if (std::string(q->symbol.s, size_t(q->symbol.len)) == symbol) return q;
    }
    return nullptr;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    vorn::ElTreeTexts(root, &texts);
    return texts;
  }
  bool Shows(const std::string& text) {
    std::vector<std::string> t = Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  void Key(int key) {
    vorn::KeyEvent e{};
    e.key = key;
    e.down = true;
    keyTaken = StocksPanelOnKey(view, &ctx, &e);
  }

  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<TestHttpsFront> front;
  std::mutex m;
  std::map<std::string, std::pair<int, std::string>> replies;  // symbol -> status, body
  i64 sessionStart = 0, sessionEnd = 0;
  bool keyTaken = false;
};

// --- Requests, replies and the strip ---

TEST_F(StockQuotesTest, TheDefaultPortfolioIsRequestedAndShownInTheStrip) {
  Round();
  std::vector<std::string> asked = Requested();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"%5EVIX", "DIA", "IWM", "QQQ", "SPY"}));
  for (const TestHttpRequest& r : server->Requests()) {
    EXPECT_EQ(r.Header("User-Agent"), "Mozilla/5.0");
    EXPECT_NE(r.target.find("?range=1d&interval=5m"), std::string::npos) << r.target;
  }
  ASSERT_NE(Quote("SPY"), nullptr);
  EXPECT_TRUE(Quote("SPY")->hasData);
  // The null close is skipped: the graph joins the two others.
  ASSERT_EQ(Quote("SPY")->points.len, 2);
  EXPECT_EQ(Quote("SPY")->points[1].time, sessionStart + 900);
  EXPECT_DOUBLE_EQ(Quote("SPY")->points[1].close, 1234.5);
  // A reply without "regularMarketPrice" is a failure: "n/a".
  EXPECT_FALSE(Quote("^VIX")->hasData);
  EXPECT_TRUE(Quote("^VIX")->failed);

  EXPECT_TRUE(Shows("^VIX"));
  EXPECT_TRUE(Shows("n/a"));
  EXPECT_TRUE(Shows("1235")) << "1234.5 without decimals";
  EXPECT_TRUE(Shows("99.50"));
  EXPECT_TRUE(Shows("-0.50%")) << "QQQ from 100 to 99.5";
  EXPECT_TRUE(Shows("6:00 to close"));
  vorn::El* strip = ViewFindEl(root, "stocks-strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->bounds.h, 22);
  vorn::HeadlessFrame f(window, kW, kH);
  EXPECT_TRUE(f.WritePng("stocks_png", "strip.png"));
  // The strip's graphs draw their green line on the filled background of SPY's item.
  vorn::El* spy = ViewFindEl(root, "stocks-item-0");
  ASSERT_NE(spy, nullptr);
  int green = 0;
  for (int y = int(spy->bounds.y); y < int(spy->bounds.y + spy->bounds.h); y++) {
    for (int x = int(spy->bounds.x); x < int(spy->bounds.x + spy->bounds.w); x++) {
      const u8* p = f.At(x, y);
      if (p[1] > 100 && p[1] > p[2] + 40 && p[1] > p[0] + 20) green++;
    }
  }
  EXPECT_GT(green, 10) << "SPY's rising graph and change are green";

  // In the session the next round is due in 300 s.
  EXPECT_EQ(StocksNextFetchForTest(), gNow.load() + 300);
  // Clicking an item opens its quote page, the symbol encoded as in the request.
  vorn::El* vix = ViewFindEl(root, "stocks-item-4");
  ASSERT_NE(vix, nullptr);
  vorn::TestSimulateClick(window, base::PointF{vix->bounds.x + 4, vix->bounds.y + vix->bounds.h / 2}, {});
  ASSERT_EQ(gStocksOpened.size(), 1u);
  EXPECT_EQ(gStocksOpened[0], "https://quotes.test/quote/%5EVIX");
}

TEST_F(StockQuotesTest, ALowerCaseSymbolIsAskedUpperCasedAndAnAddedSymbolAlone) {
  SettingsSetStocksPortfolio(S("spy aapl"));
  Round();
  std::vector<std::string> asked = Requested();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"AAPL", "SPY"}));
  EXPECT_TRUE(Shows("AAPL"));
  EXPECT_FALSE(Shows("aapl"));

  // Added while the others are loaded: only the new symbol is requested, at once.
  SettingsSetStocksPortfolio(S("spy aapl MSFT"));
  Round();
  asked = Requested();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2], "MSFT");
  EXPECT_TRUE(Quote("MSFT")->hasData);
  // A record that stays keeps its data through the change.
  EXPECT_TRUE(Quote("SPY")->hasData);
}

TEST_F(StockQuotesTest, TheStripAndThePlaceReadThePortfolioAsTheDialogDoes) {
  SettingsSetStocksPortfolio(S("spy\vQQQ"));  // a vertical tab is white space to the dialog
  Run(kCmdShowStocks);
  ASSERT_EQ(view->list.count, 2);
  EXPECT_EQ(Std(view->list.rows[0]->name), "spy");
  EXPECT_EQ(Std(view->list.rows[1]->name), "QQQ");
  Round();
  std::vector<std::string> asked = Requested();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"QQQ", "SPY"}));
  ASSERT_EQ(StocksList().len, 2);
  EXPECT_TRUE(Quote("SPY")->hasData);
  EXPECT_TRUE(Quote("QQQ")->hasData);
}

TEST_F(StockQuotesTest, BrokenRepliesAreFailuresAndAStockWithDataKeepsIt) {
  SettingsSetStocksPortfolio(S("SPY BAD HUGE"));
  {
    std::lock_guard<std::mutex> g(m);
    replies["BAD"] = {200, "{\"chart\":{\"result\":[{\"meta\":"};  // cut short
    replies["HUGE"] = {200, "{\"pad\":\"" + std::string(kStockReplyMax, 'x') + "\"}"};
  }
  Round();
  EXPECT_TRUE(Quote("SPY")->hasData);
  EXPECT_TRUE(Quote("BAD")->failed);
  EXPECT_TRUE(Quote("HUGE")->failed);
  EXPECT_FALSE(Quote("HUGE")->hasData);

  // The next round fails for SPY: it keeps its last values and shows no "n/a" for them.
  {
    std::lock_guard<std::mutex> g(m);
    replies["SPY"] = {500, "oops"};
  }
  gNow += 300;
  Round();
  EXPECT_EQ(Requested().size(), 6u);
  EXPECT_TRUE(Quote("SPY")->hasData);
  EXPECT_FALSE(Quote("SPY")->failed);
  EXPECT_DOUBLE_EQ(Quote("SPY")->price, 1234.5);
  EXPECT_TRUE(Shows("1235"));
}

// --- The schedule ---

TEST_F(StockQuotesTest, TheNextRoundFollowsTheSession) {
  SettingsSetStocksPortfolio(S("SPY"));
  struct Case {
    const char* what;
    i64 now, start, end;
    i64 expected;  // the next round's time
  };
  i64 day = Utc(2026, 3, 10, 0, 0);
  // In time order: each round is due when the case's time comes.
  const Case cases[] = {
      {"two hours before the opening", day + 11 * 3600 + 1800, day + 13 * 3600 + 1800, day + 20 * 3600,
       day + 12 * 3600 + 1800},
      {"half an hour before the opening", day + 13 * 3600, day + 13 * 3600 + 1800, day + 20 * 3600,
       day + 13 * 3600 + 1800 + 60},
      {"in the session", day + 14 * 3600, day + 13 * 3600 + 1800, day + 20 * 3600, day + 14 * 3600 + 300},
      {"at the close", day + 20 * 3600, day + 13 * 3600 + 1800, day + 20 * 3600, day + 21 * 3600},
      {"after the close", day + 21 * 3600, day + 13 * 3600 + 1800, day + 20 * 3600, day + 22 * 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sessionStart = c.start;
    sessionEnd = c.end;
    gNow = c.now;
    ASSERT_GE(gNow.load(), StocksNextFetchForTest());
    size_t before = Requested().size();
    Round();
    EXPECT_EQ(Requested().size(), before + 1);
    EXPECT_EQ(StocksNextFetchForTest(), c.expected);
    // Before the round is due no request goes out.
    gNow = StocksNextFetchForTest() - 1;
    Tick();
    EXPECT_EQ(StocksPendingForTest(), 0);
    EXPECT_EQ(Requested().size(), before + 1);
  }
  // Without any data the next round is 300 s away.
  SettingsSetStocksPortfolio(S("NONE"));
  {
    std::lock_guard<std::mutex> g(m);
    replies["NONE"] = {404, "{}"};
  }
  gNow += 10;
  Round();
  EXPECT_EQ(StocksNextFetchForTest(), gNow.load() + 300);
}

// --- The market clock ---

TEST_F(StockQuotesTest, MarketClockOnWeekendsDstSundaysAndInTheSession) {
  struct Case {
    const char* what;
    i64 now;
    const char* shortText;
    const char* longText;
  };
  const Case cases[] = {
      {"Saturday in winter", Utc(2026, 1, 10, 17, 0), "45:30 to open", "45hr 30m to market open"},
      {"Friday after the close", Utc(2026, 1, 9, 22, 0), "64:30 to open", "64hr 30m to market open"},
      {"Monday before the opening", Utc(2026, 1, 12, 12, 0), "2:30 to open", "2hr 30m to market open"},
      {"Saturday before DST begins: Monday opens on daylight time", Utc(2026, 3, 7, 12, 0), "49:30 to open",
       "49hr 30m to market open"},
      {"the Sunday DST begins, after 07:00 UTC", Utc(2026, 3, 8, 12, 0), "25:30 to open", "25hr 30m to market open"},
      {"the Sunday DST begins, before 07:00 UTC", Utc(2026, 3, 8, 3, 0), "34:30 to open", "34hr 30m to market open"},
      {"the Sunday DST ends", Utc(2026, 11, 1, 12, 0), "26:30 to open", "26hr 30m to market open"},
      {"in the session", Utc(2026, 3, 10, 14, 0), "6:00 to close", "6hr 0m to market close"},
      {"in the last hour", Utc(2026, 3, 10, 19, 15), "0:45 to close", "45m to market close"},
      {"one second before the close", Utc(2026, 3, 10, 20, 0) - 1, "0:01 to close", "1m to market close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempArenaScope scope;
    EXPECT_EQ(Std(MarketTimeTemp(c.now, false)), c.shortText);
    EXPECT_EQ(Std(MarketTimeTemp(c.now, true)), c.longText);
  }
}

TEST_F(StockQuotesTest, QuotesSessionsOverrideTheComputedClock) {
  // A session that opens at 15:00 UTC (a half day, say) is what the clock counts to.
  sessionStart = Utc(2026, 3, 10, 15, 0);
  sessionEnd = Utc(2026, 3, 10, 18, 0);
  SettingsSetStocksPortfolio(S("SPY"));
  gNow = Utc(2026, 3, 10, 14, 0);
  Round();
  TempArenaScope scope;
  EXPECT_EQ(Std(MarketTimeTemp(gNow.load(), false)), "1:00 to open");
  EXPECT_EQ(Std(MarketTimeTemp(Utc(2026, 3, 10, 16, 0), true)), "2hr 0m to market close");
  // Once the session is over the computed clock stays: tomorrow's opening.
  EXPECT_EQ(Std(MarketTimeTemp(Utc(2026, 3, 10, 21, 0), false)), "16:30 to open");
}

TEST(StockTexts, PricesAndAddresses) {
  TempArenaScope scope;
  EXPECT_EQ(Std(StockPriceTextTemp(1234.5)), "1235");
  EXPECT_EQ(Std(StockPriceTextTemp(1000)), "1000");
  EXPECT_EQ(Std(StockPriceTextTemp(999.994)), "999.99");
  EXPECT_EQ(Std(StockPriceTextTemp(99.5)), "99.50");
  setenv("MVX_STOCKS_CHART_SITE", "https://chart.test/", 1);
  setenv("MVX_STOCKS_QUOTE_SITE", "https://page.test", 1);
  EXPECT_EQ(Std(StockChartUrlTemp(S("^VIX"))), "https://chart.test/v8/finance/chart/%5EVIX?range=1d&interval=5m");
  EXPECT_EQ(Std(StockChartUrlTemp(S("BRK-B.X=_z"))),
            "https://chart.test/v8/finance/chart/BRK-B.X=_z?range=1d&interval=5m");
  // Nothing a symbol holds leads elsewhere: "/", "?", "#" and spaces are encoded.
  EXPECT_EQ(Std(StockQuotePageUrlTemp(S("A/../b?c#d e"))), "https://page.test/quote/A%2F..%2Fb%3Fc%23d%20e");
  unsetenv("MVX_STOCKS_CHART_SITE");
  unsetenv("MVX_STOCKS_QUOTE_SITE");
}

// --- The place ---

TEST_F(StockQuotesTest, ShowStocksListsThePortfolioAndItsKeysMoveTheSelection) {
  std::string portfolio;
  for (int i = 0; i < 40; i++) portfolio += "S" + std::to_string(i) + " ";
  SettingsSetStocksPortfolio(S(portfolio));
  Run(kCmdShowStocks);
  ASSERT_EQ(view->list.placeKind, 8);
  EXPECT_EQ(view->list.count, 40);
  EXPECT_EQ(view->list.rows[3]->itemId, 3);
  EXPECT_EQ(Std(view->list.rows[3]->name), "S3");
  EXPECT_TRUE(AppStocksWanted(view));
  Round();
  EXPECT_NE(ViewFindEl(root, "stocks-panel-0"), nullptr);
  EXPECT_TRUE(Shows("Change %"));
  EXPECT_TRUE(Shows("6hr 0m to market close"));
  vorn::HeadlessFrame f(window, kW, kH);
  EXPECT_TRUE(f.WritePng("stocks_png", "panel.png"));

  // A panel 300 high: a page is 9 rows.
  view->dock[view->dockFocused].listBounds.h = 300;
  view->stocksSelected = 0;
  Key(34);  // Page Down
  EXPECT_TRUE(keyTaken);
  EXPECT_EQ(view->stocksSelected, 9);
  Key(34);
  EXPECT_EQ(view->stocksSelected, 18);
  Key(33);  // Page Up
  EXPECT_EQ(view->stocksSelected, 9);
  Key(35);  // End
  EXPECT_EQ(view->stocksSelected, 39);
  Key(40);  // Down stays on the last row
  EXPECT_EQ(view->stocksSelected, 39);
  EXPECT_GT(view->stocksScroll, 0) << "the selected row is scrolled into view";
  Key(36);  // Home
  EXPECT_EQ(view->stocksSelected, 0);
  EXPECT_EQ(view->stocksScroll, 0);
  Key(13);  // Enter opens the selected row's page
  ASSERT_EQ(gStocksOpened.size(), 1u);
  EXPECT_EQ(gStocksOpened[0], "https://quotes.test/quote/S0");
  Key(65);  // a letter is not the panel's
  EXPECT_FALSE(keyTaken);

  // A place of no rows: "No stocks chosen" and a button that opens the dialog.
  SettingsSetStocksPortfolio(S(""));
  Settle();
  EXPECT_TRUE(Shows("No stocks chosen"));
  Key(40);
  EXPECT_EQ(view->stocksSelected, -1);
  EXPECT_NE(ViewFindEl(root, "stocks-panel-choose"), nullptr);
}

TEST_F(StockQuotesTest, TheToggleCommandAndCompactModeHideTheStrip) {
  SettingsSetStocksPortfolio(S(""));
  Settle();
  EXPECT_NE(ViewFindEl(root, "stocks-strip"), nullptr);
  EXPECT_TRUE(Shows("no stocks chosen"));
  EXPECT_EQ(StockQuotesH(), 22);
  Run(kCmdToggleShowStockQuotes);
  EXPECT_FALSE(SettingsShowStockQuotes());
  EXPECT_EQ(StockQuotesH(), 0);
  EXPECT_EQ(ViewFindEl(root, "stocks-strip"), nullptr);
  EXPECT_FALSE(AppStocksWanted(view)) << "neither the strip nor the place is shown";
  Run(kCmdToggleShowStockQuotes);
  EXPECT_TRUE(SettingsShowStockQuotes());
  EXPECT_NE(ViewFindEl(root, "stocks-strip"), nullptr);
  // Compact mode hides the strip but keeps its setting.
  view->compactMode = true;
  EXPECT_EQ(RenderStockQuotes(view, &ctx), nullptr);
  EXPECT_TRUE(SettingsShowStockQuotes());
  view->compactMode = false;
  // The strip's close button turns the setting off.
  Settle();
  vorn::El* close = ViewFindEl(root, "stocks-close");
  ASSERT_NE(close, nullptr);
  vorn::TestSimulateClick(window, base::PointF{close->bounds.x + 9, close->bounds.y + 9}, {});
  EXPECT_FALSE(SettingsShowStockQuotes());
}

}  // namespace
