// Stock quotes in the program's real window on a private X server, its quote and directory
// addresses pointed at a stand-in on 127.0.0.1: the strip above the status bar shows the
// stand-in's prices; its gear opens the stocks dialog, where a company's name and Enter add its
// symbol; Ctrl+K "Show Stocks" shows the table. Screenshots go to "stocks_window".

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "gtk/layout_boxes.h"
#include "http_test_server.h"
#include "program_window_test.h"

namespace {

std::string Chart(double price, double previous) {
  long long now = (long long)time(nullptr);
  std::string start = std::to_string(now - 3600), end = std::to_string(now + 3600);
  return "{\"chart\":{\"result\":[{\"meta\":{\"regularMarketPrice\":" + std::to_string(price) +
         ",\"chartPreviousClose\":" + std::to_string(previous) +
         ",\"currentTradingPeriod\":{\"regular\":{\"start\":" + start + ",\"end\":" + end + "}}},\"timestamp\":[" +
         std::to_string(now - 3000) + "," + std::to_string(now - 2000) + "," + std::to_string(now - 1000) +
         "],\"indicators\":{\"quote\":[{\"close\":[" + std::to_string(previous) + ",null," + std::to_string(price) +
         "]}]}}]}}";
}

class StocksWindow : public ProgramWindowTest {
 protected:
  StocksWindow() : ProgramWindowTest("stocks_window") {}

  std::string Launch(int port) {
    dump_ = fx_.root / "layout.txt";
    std::ofstream(fx_.data + "/MorvaneFileManager/settings.txt") << "StocksPortfolio = SPY QQQ\n";
    site_ = "http://127.0.0.1:" + std::to_string(port);
    return LaunchAndWait({{"VORN_LAYOUT_DUMP", dump_.c_str()},
                          {"MVX_STOCKS_CHART_SITE", site_.c_str()},
                          {"MVX_STOCKS_SYMBOLS_SITE", site_.c_str()}});
  }
  std::vector<LayoutBox> Boxes() const { return LastLayoutFrame(dump_); }
  bool Shows(const std::string& text) const { return !BoxesWithText(Boxes(), text).empty(); }
  // The strip's gear: the first of the two 18-point buttons on the line of the strip's symbols
  // (the close button follows it).
  bool ClickGear() {
    std::vector<LayoutBox> boxes = Boxes();
    std::vector<LayoutBox> spy = BoxesWithText(boxes, "SPY");
    if (spy.empty()) return false;
    const LayoutBox* gear = nullptr;
    for (const LayoutBox& b : boxes) {
      if (std::abs(b.w - 18) < 0.5f && std::abs(b.h - 18) < 0.5f && std::abs(b.CentreY() - spy.back().CentreY()) < 6 &&
          (!gear || b.x < gear->x)) {
        gear = &b;
      }
    }
    if (!gear) return false;
    ClickAt(int(gear->CentreX()), int(gear->CentreY()));
    return true;
  }

  // The StocksPortfolio line of the saved settings.
  std::string Portfolio() const {
    std::ifstream in(fx_.data + "/MorvaneFileManager/settings.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("StocksPortfolio = ", 0) == 0) return line.substr(18);
    }
    return "";
  }

  std::string dump_;
  std::string site_;
};

TEST_F(StocksWindow, TheStripShowsPricesItsGearAddsAStockAndShowStocksShowsTheTable) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target.rfind("/v8/finance/chart/SPY?", 0) == 0) return (void)c.Respond(200, Chart(1234.5, 1200));
    if (r.target.rfind("/v8/finance/chart/QQQ?", 0) == 0) return (void)c.Respond(200, Chart(99.5, 100));
    if (r.target.rfind("/v8/finance/chart/AAPL?", 0) == 0) return (void)c.Respond(200, Chart(210.25, 200));
    if (r.target == "/dynamic/SymDir/nasdaqlisted.txt") {
      return (void)c.Respond(200,
                             "Symbol|Security Name|Market Category|Test Issue\nAAPL|Apple Inc. - Common "
                             "Stock|Q|N\nFile Creation Time: 0909202617:31|||\n");
    }
    if (r.target == "/dynamic/SymDir/otherlisted.txt") {
      return (void)c.Respond(200, "ACT Symbol|Security Name|Exchange|CQS Symbol|ETF|Round Lot Size|Test Issue\n");
    }
    c.Respond(404, "");
  });
  std::string main = Launch(server.port());
  ASSERT_FALSE(main.empty()) << "no window appeared";
  ASSERT_TRUE(Eventually([&] { return Shows("1235") && Shows("99.50") && Shows("-0.50%"); }))
      << "the strip shows the stand-in's prices";
  Shot(main, "strip.png");

  ASSERT_TRUE(ClickGear()) << "the strip's gear";
  ASSERT_TRUE(Eventually([&] { return Shows("Drag a stock to change the order."); })) << "the stocks dialog";
  Type(main, "Apple");
  ASSERT_TRUE(Eventually([&] { return Shows("Apple Inc."); })) << "the downloaded list's match";
  Shot(main, "dialog.png");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Portfolio() == "SPY QQQ AAPL"; })) << "the setting holds AAPL";
  EXPECT_TRUE(Shows("AAPL")) << "the chosen list shows it";
  Keys(main, "Escape");
  ASSERT_TRUE(Eventually([&] { return !Shows("Drag a stock to change the order."); })) << "Escape closed the dialog";
  EXPECT_TRUE(Eventually([&] { return Shows("210.25"); })) << "the added symbol was fetched at once";

  Keys(main, "ctrl+k");
  ASSERT_TRUE(Eventually([&] { return Shows("Show Stocks"); })) << "the palette offers Show Stocks";
  Type(main, "Show Stocks");
  Keys(main, "Return");
  ASSERT_TRUE(Eventually([&] { return Shows("Change %") && Shows("Today") && Shows("Change $"); })) << "the table";
  Shot(main, "panel.png");
}

}  // namespace
