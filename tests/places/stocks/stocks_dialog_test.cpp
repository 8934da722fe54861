// The stocks dialog in a file-manager view on the headless test platform: the symbol list's
// cache and its download from a directory stand-in served over HTTPS on 127.0.0.1 (an 8-day-old
// cache downloads once, a fresh one not; "." becomes "-", "$" symbols and test issues are left
// out), the search tiers, picking a match with the keys, Escape twice, moving and removing rows,
// and dragging the first row below the third with the pointer. A picture of the drop marker goes
// to "stocks_png".

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "places/stocks/stock_quotes.h"
#include "places/stocks/stock_symbols_store.h"
#include "places/stocks/stocks_dialog.h"
#include "settings/settings.h"
#include "tools/https_test_front.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/http.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "window/file_list_pane.h"

namespace {

constexpr i64 kNow = 1789000000;  // 2026-09-09
i64 FixedNow() { return kNow; }

const char kNasdaqListed[] =
    "Symbol|Security Name|Market Category|Test Issue|Financial Status|Round Lot Size|ETF|NextShares\r\n"
    "AAPL|Apple Inc. - Common Stock|Q|N|N|100|N|N\r\n"
    "ZAZZT|Tick Pilot Test Stock Class A Common Stock|G|Y|N|100|N|N\r\n"
    "QQQ|Invesco QQQ Trust, Series 1|G|N|N|100|Y|N\r\n"
    "\r\n"
    "File Creation Time: 0909202617:31|||||||\r\n";
const char kOtherListed[] =
    "ACT Symbol|Security Name|Exchange|CQS Symbol|ETF|Round Lot Size|Test Issue|NASDAQ Symbol\n"
    "BRK.A|Berkshire Hathaway Inc. Common Stock|N|BRK.A|N|1|N|BRK.A\n"
    "ABR$D|Arbor Realty Trust Preferred Series D|N|ABRpD|N|100|N|ABR-D\n"
    "NTEST|NYSE Tst Ordinary Shares|N|NTEST|N|100|Y|NTEST\n"
    "SHORT|Short Line\n"
    "File Creation Time: 0909202617:31|||||||\n";

TestCertificates gDirCerts;
bool gDirCertsMade = false;

class StocksDialogTest : public ViewWindowTest {
 protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (!gDirCertsMade) gDirCertsMade = gDirCerts.Make();
    ASSERT_TRUE(gDirCertsMade) << "openssl could not make the test authority";
    MakeDataDir();
    Reload();
    StocksResetForTest();
    StockSymbolsResetForTest();
    StocksSetClockForTest(&FixedNow);
    server = std::make_unique<TestHttpServer>([](const TestHttpRequest& r, TestHttpConn& c) {
      if (r.target == "/dynamic/SymDir/nasdaqlisted.txt") c.Respond(200, kNasdaqListed);
      else if (r.target == "/dynamic/SymDir/otherlisted.txt") c.Respond(200, kOtherListed);
      else c.Respond(404, "");
    });
    front = std::make_unique<TestHttpsFront>(server->port(), gDirCerts);
    vorn::HttpSetCaFileForTest(S(gDirCerts.caPem));
    setenv("MVX_STOCKS_SYMBOLS_SITE", front->Url("").c_str(), 1);
    cache = dataDir + "/stock-symbols.txt";
    // The window's key handler of the file lists, as the program installs it.
    vorn::WindowOnKey(window, vorn::Listen(vorn::Entity<AppView>{view->entity}, &FileListOnKey));
  }
  void TearDown() override {
    WaitDownload();
    vorn::HttpSetCaFileForTest(base::Str());
    front->Stop();
    server->Stop();
    StocksSetClockForTest(nullptr);
    StockSymbolsResetForTest();
    StocksResetForTest();
    ViewWindowTest::TearDown();
  }
  bool WaitDownload() {
    for (int i = 0; i < 3000 && StockSymbolsPending(); i++) {
      vorn::TestRunUntilParked(app);
      usleep(10000);
    }
    Settle();
    return !StockSymbolsPending();
  }
  void WriteCache(i64 fetched, const std::string& lines) {
    std::ofstream(cache, std::ios::binary) << "fetched " << fetched << "\n" << lines;
  }
  void Open() {
    AppOpenStocksDialog(view, &ctx);
    Settle();
  }
  void Type(const std::string& text) {
    vorn::TestSimulateInput(window, S(text));
    Settle();
  }
  void Keys(const char* keys) {
    vorn::TestSimulateKeystrokes(window, keys);
    Settle();
  }
  std::string Portfolio() { return Std(SettingsStocksPortfolio()); }
  std::string Query() { return Std(vorn::InputValue(&view->stocksSearch)); }
  std::vector<std::string> Matches(const std::string& query) {
    StockMatch m;
    FindMatches(S(query), &m);
    std::vector<std::string> out;
    for (int i = 0; i < m.count; i++) out.push_back(Std(StockSymbols()[m.indexes[i]].symbol));
    return out;
  }
  bool Shows(const std::string& text) {
    std::vector<std::string> texts;
    vorn::ElTreeTexts(root, &texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  base::PointF Centre(const std::string& id) {
    vorn::El* el = ViewFindEl(root, id);
    EXPECT_NE(el, nullptr) << id;
    return el ? base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2} : base::PointF{};
  }

  std::unique_ptr<TestHttpServer> server;
  std::unique_ptr<TestHttpsFront> front;
  std::string cache;
};

// --- The symbol list ---

TEST_F(StocksDialogTest, AnOldCacheIsDownloadedOnceAndCleaned) {
  WriteCache(kNow - 8 * 86400, "OLD|Old Company\n");
  Open();
  EXPECT_TRUE(Shows("Stocks"));
  ASSERT_TRUE(WaitDownload());
  EXPECT_EQ(server->RequestCount(), 2);
  for (const TestHttpRequest& r : server->Requests()) EXPECT_EQ(r.Header("User-Agent"), "Mozilla/5.0");
  std::ifstream in(cache, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "fetched " + std::to_string(kNow) +
                      "\n"
                      "AAPL|Apple Inc.\n"
                      "QQQ|Invesco QQQ Trust, Series 1\n"
                      "BRK-A|Berkshire Hathaway Inc.\n"
                      "SHORT|Short Line\n");
  // The five indexes, then the cache's entries.
  ASSERT_EQ(StockSymbols().len, 9);
  EXPECT_EQ(Std(StockSymbols()[0].symbol), "^GSPC");
  EXPECT_EQ(Std(StockSymbols()[7].symbol), "BRK-A");

  // Later openings download nothing more.
  StocksDialogTest::Keys("escape");
  Open();
  ASSERT_TRUE(WaitDownload());
  EXPECT_EQ(server->RequestCount(), 2);
}

TEST_F(StocksDialogTest, AFreshCacheIsUsedAsItIs) {
  WriteCache(kNow - 86400, "AAPL|Apple Inc.\r\nNONAME\n|No symbol\n");
  Open();
  ASSERT_TRUE(WaitDownload());
  EXPECT_EQ(server->RequestCount(), 0);
  ASSERT_EQ(StockSymbols().len, 7);
  EXPECT_EQ(Std(StockSymbols()[5].name), "Apple Inc.");
  EXPECT_EQ(Std(StockSymbols()[6].symbol), "NONAME");
  EXPECT_EQ(StockSymbols()[6].name.len, 0);
}

TEST_F(StocksDialogTest, AFailedDownloadIsSaidAndTriedAgainAtTheNextOpening) {
  setenv("MVX_STOCKS_SYMBOLS_SITE", (front->Url("") + "/missing").c_str(), 1);
  Open();
  ASSERT_TRUE(WaitDownload());
  EXPECT_TRUE(StockSymbolsFailed());
  Type("zz");
  EXPECT_TRUE(Shows("Could not download the list of stocks"));
  Keys("escape escape");
  EXPECT_FALSE(view->stocksDialogOpen);
  setenv("MVX_STOCKS_SYMBOLS_SITE", front->Url("").c_str(), 1);
  Open();
  ASSERT_TRUE(WaitDownload());
  EXPECT_EQ(server->RequestCount(), 4);
  EXPECT_FALSE(StockSymbolsFailed());
  EXPECT_EQ(StockSymbols().len, 9);
}

// --- The search ---

TEST_F(StocksDialogTest, SearchTiers) {
  TempArenaScope scope;
  SettingsSetStocksPortfolio(S("MSFT"));
  SymbolsLoad(
      base::StrDup(S("fetched 1\n"
                     "APPF|App Folio Fund ETF\n"
                     "PNAP|Pineapple Corp\n"
                     "AAPL|Apple Inc.\n"
                     "APLE|Apple Hospitality REIT ETF\n"
                     "ZAPP|Zapp Electric\n"
                     "MSFT|Microsoft Corporation\n"
                     "VIXY|ProShares VIX Short-Term Futures ETF\n")));
  struct Case {
    const char* query;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // ^VIX first, its "^" ignored; the fund whose name holds VIX comes later.
      {"vix", {"^VIX", "VIXY"}},
      {"^VIX", {"^VIX"}},
      // Names that begin with the query, companies before funds; then a name with the query
      // beginning a word; then a name that merely contains it.
      {"app", {"AAPL", "APPF", "APLE", "PNAP", "ZAPP"}},
      {"apple", {"AAPL", "APLE", "PNAP"}},
      // Two words: the first of a name and the symbol.
      {"apple AAPL", {"AAPL"}},
      {"  AAPL  ", {"AAPL"}},
      // A chosen symbol never shows.
      {"microsoft", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Matches(c.query), c.expected);
  }
}

TEST_F(StocksDialogTest, EnterAddsTheHighlightedMatchAndEscapeClearsThenCloses) {
  SettingsSetStocksPortfolio(S("SPY"));
  WriteCache(kNow, "AAPL|Apple Inc.\nAPLE|Apple Hospitality REIT ETF\n");
  Open();
  ASSERT_TRUE(view->stocksDialogOpen);
  EXPECT_TRUE(Shows("Add a stock by symbol or company name"));
  Type("apple");
  EXPECT_TRUE(Shows("Apple Inc."));
  ASSERT_NE(ViewFindEl(root, "stocks-match-1"), nullptr);
  Keys("down");
  EXPECT_EQ(view->stocksMatch, 1);
  Keys("enter");
  EXPECT_EQ(Portfolio(), "SPY APLE");
  EXPECT_EQ(Query(), "");
  // A company's name and Enter add its symbol.
  Type("apple");
  Keys("enter");
  EXPECT_EQ(Portfolio(), "SPY APLE AAPL");
  // Escape with text empties the field and keeps the dialog; a second Escape closes it.
  Type("app");
  Keys("escape");
  EXPECT_EQ(Query(), "");
  EXPECT_TRUE(view->stocksDialogOpen);
  Keys("escape");
  EXPECT_FALSE(view->stocksDialogOpen);
  Settle();
  EXPECT_FALSE(Shows("Drag a stock to change the order."));
}

// --- The chosen list ---

TEST_F(StocksDialogTest, MovingAndRemovingKeepTheSelectionOnTheSymbol) {
  SettingsSetStocksPortfolio(S("A B C D E"));
  Open();
  view->stocksChosen = 3;  // D
  StocksMove(view, 0, 4);  // A to the end: D moves up
  EXPECT_EQ(Portfolio(), "B C D E A");
  EXPECT_EQ(view->stocksChosen, 2);
  StocksMove(view, 4, 1);  // A back up: D moves down
  EXPECT_EQ(Portfolio(), "B A C D E");
  EXPECT_EQ(view->stocksChosen, 3);
  StocksMove(view, 3, 3);
  StocksMove(view, 3, 5);
  EXPECT_EQ(Portfolio(), "B A C D E");
  StocksMove(view, 3, 0);  // the selected symbol itself
  EXPECT_EQ(Portfolio(), "D B A C E");
  EXPECT_EQ(view->stocksChosen, 0);

  view->stocksChosen = 4;
  StocksRemove(view, 1);
  EXPECT_EQ(Portfolio(), "D A C E");
  EXPECT_EQ(view->stocksChosen, 3);
  StocksRemove(view, 3);  // the selected last row: the new last row
  EXPECT_EQ(Portfolio(), "D A C");
  EXPECT_EQ(view->stocksChosen, 2);

  // The buttons: Move up, Move down (off on the last row) and the row's remove button.
  Settle();
  vorn::TestSimulateClick(window, Centre("stocks-up"), {});
  Settle();
  EXPECT_EQ(Portfolio(), "D C A");
  EXPECT_EQ(view->stocksChosen, 1);
  vorn::TestSimulateClick(window, Centre("stocks-remove-0"), {});
  Settle();
  EXPECT_EQ(Portfolio(), "C A");
  EXPECT_EQ(view->stocksChosen, 0);
}

TEST_F(StocksDialogTest, DraggingTheFirstRowBelowTheThirdMovesItToPositionTwo) {
  SettingsSetStocksPortfolio(S("SPY QQQ DIA IWM"));
  Open();
  Settle();
  vorn::El* first = ViewFindEl(root, "stocks-row-0");
  vorn::El* third = ViewFindEl(root, "stocks-row-2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  base::PointF from{first->bounds.x + 40, first->bounds.y + first->bounds.h / 2};
  // Just below the third row's middle: between the third and the fourth rows.
  base::PointF to{third->bounds.x + 40, third->bounds.y + third->bounds.h * 0.75f};
  vorn::TestSimulateMouseDown(window, from, vorn::MouseLeft, vorn::Modifiers{}, 1);
  for (int i = 1; i <= 6; i++) {
    base::PointF at{from.x, from.y + (to.y - from.y) * float(i) / 6};
    vorn::TestSimulateMouseMove(window, at, true, vorn::MouseLeft, vorn::Modifiers{});
    Draw();
  }
  EXPECT_EQ(view->stocksDropMarker, 3);
  ASSERT_NE(ViewFindEl(root, "stocks-drop-marker"), nullptr) << "the marker shows while dragging";
  {
    vorn::HeadlessFrame f(window, kW, kH);
    EXPECT_TRUE(f.WritePng("stocks_png", "dialog_drop.png"));
  }
  vorn::TestSimulateMouseUp(window, to, vorn::MouseLeft, vorn::Modifiers{}, 1);
  Settle();
  EXPECT_EQ(Portfolio(), "QQQ DIA SPY IWM");
  EXPECT_EQ(view->stocksDropMarker, -1);
  EXPECT_EQ(ViewFindEl(root, "stocks-drop-marker"), nullptr);
}

TEST_F(StocksDialogTest, SymbolsPastTheFirst256StayInThePortfolioAndAFullListTakesNoMore) {
  std::string all;
  for (int i = 0; i < 258; i++) all += (i ? " S" : "S") + std::to_string(i);
  SettingsSetStocksPortfolio(S(all));
  WriteCache(kNow, "NEW|New Company\n");
  Open();
  StocksRemove(view, 0);
  EXPECT_EQ(Portfolio(), all.substr(3)) << "S256 and S257, which the dialog does not show, are kept";
  vorn::InputSetValue(&view->stocksSearch, S("New Company"));
  PickMatch(view, &ctx, 0);
  EXPECT_EQ(Portfolio(), all.substr(3));
  EXPECT_EQ(Query(), "");
}

TEST_F(StocksDialogTest, TheSymbolsPastTheFirst256StayWhateverWhiteSpaceSeparatesThem) {
  // A vertical tab separates the first two: the dialog reads two symbols there, and what it keeps
  // unread begins where the 256th it read ends.
  std::string all = "S0\vS1";
  for (int i = 2; i < 258; i++) all += " S" + std::to_string(i);
  SettingsSetStocksPortfolio(S(all));
  WriteCache(kNow, "NEW|New Company\n");
  Open();
  StocksRemove(view, 0);
  std::string kept = "S1";
  for (int i = 2; i < 258; i++) kept += " S" + std::to_string(i);
  EXPECT_EQ(Portfolio(), kept) << "S256 and S257, which the dialog does not show, are kept";
}

TEST(StockSymbolsText, NamesLoseTheirShareSuffixes) {
  struct Case {
    const char* name;
    const char* clean;
  };
  const Case cases[] = {
      {"Apple Inc. - Common Stock", "Apple Inc."},
      {"  Alpha Corp Common Stock ", "Alpha Corp"},
      {"Beta Ltd - Ordinary Shares", "Beta Ltd"},
      {"Gamma plc Ordinary Shares", "Gamma plc"},
      {"Delta Inc Common Shares", "Delta Inc"},
      {"Common Stock Fund", "Common Stock Fund"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Std(CleanName(S(c.name))), c.clean) << c.name;
}

TEST(StockSymbolsText, ACacheWithoutItsFirstLineIsOnlyTheIndexes) {
  EXPECT_EQ(SymbolsLoad(base::StrDup(S("AAPL|Apple Inc.\n"))), 0);
  EXPECT_EQ(StockSymbols().len, 5);
  EXPECT_EQ(SymbolsLoad(base::Str()), 0);
  EXPECT_EQ(SymbolsLoad(base::StrDup(S("fetched 42\r\nX|Y\n"))), 42);
  EXPECT_EQ(StockSymbols().len, 6);
  StockSymbolsResetForTest();
}

}  // namespace
