// The caption bar and the status tray: the one-second tick (clock texts, a key-binding problem
// shown once), the bar in a file-manager window (its click ids, closing from the icon, the
// window drag armed by a press on its body, the quick-access toggle), the tray's parts and click
// ids, and the CPU graphs without samples.

#include "window/chrome/caption_bar.h"
#include "window/status_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/windows.h"
#include "build_view.h"
#include "commands/commands.h"
#include "headless_frame.h"
#include "listed_view.h"
#include "places/quick_access.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "vorn/base/arena.h"
#include "vorn/base/sys_monitor.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"
#include "window/tooltip.h"

namespace {

struct CaptionBarTest : SettingsTest, ListedView {
  vorn::App* app = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    CmdResetForTest();
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    ListedViewOpen(app);
  }
  void TearDown() override {
    NotificationsFreeView(view);
    ListedViewClose();
    vorn::TestAppFree(app);
    CmdResetForTest();
    SettingsTest::TearDown();
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const AppNotification& n : view->notifications) {
      if (n.type == vorn::component::NotificationError) out.push_back(Std(n.message));
    }
    return out;
  }
};

TEST_F(CaptionBarTest, ABindingProblemIsShownOnce) {
  MakeDataDir();
  WriteAll(file, "KeyBindings [\n\t[\n\t\tCommand = no-such-command\n\t\tKeys = f9\n\t]\n]\n");
  FavoritesInit();
  CaptionOnTick(view, &ctx, nullptr);
  CaptionOnTick(view, &ctx, nullptr);
  std::vector<std::string> expected = {"KeyBindings: can't give 'no-such-command' the keys 'f9'"};
  EXPECT_EQ(Errors(), expected);
}

TEST_F(CaptionBarTest, GoodBindingsShowNothing) {
  MakeDataDir();
  WriteAll(file, "KeyBindings [\n\t[\n\t\tCommand = refresh\n\t\tKeys = f9\n\t]\n]\n");
  FavoritesInit();
  CaptionOnTick(view, &ctx, nullptr);
  EXPECT_TRUE(view->notifications.empty());
}

// The clock follows the layout setting; its text is cut to 127 bytes on a whole character.
TEST_F(CaptionBarTest, TheClockFollowsTheLayoutAndIsCutOnAWholeCharacter) {
  std::string e100, ae100;
  for (int i = 0; i < 100; i++) e100 += "\xC3\xA9";  // 200 bytes of e-acute
  ae100 = "a" + e100;
  struct Case {
    std::string layout;
    std::string expected;  // a regular expression of the whole text
  } cases[] = {
      {"", ""},
      {"15:04", "[0-9]{2}:[0-9]{2}"},
      {e100, std::string(e100, 0, 126)},  // byte 126 starts a character: cut before it
      {ae100, std::string(ae100, 0, 127)},
  };
  for (const Case& c : cases) {
    MakeDataDir();
    WriteAll(file, "StatusBarDateTimeFormat = " + c.layout + "\n");
    Reload();
    base::Str layout = SettingsStatusBarDateTimeFormat();
    ASSERT_EQ(std::string(layout.s ? layout.s : "", size_t(layout.len)), c.layout);
    CaptionRefresh(view);
    std::string text = view->clockText;
    EXPECT_TRUE(std::regex_match(text, std::regex(c.expected))) << c.layout.size() << ": " << text;
    EXPECT_LE(text.size(), 127u);
  }
  // The tooltip: the long date and the time.
  std::regex tip("[A-Z][a-z]+day, [A-Z][a-z]+ [0-9]{2}, [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}");
  EXPECT_TRUE(std::regex_match(std::string(view->clockTip), tip)) << view->clockTip;
}

// The battery comes from the power supplies of a fixture folder: none, or only a device's (a
// wireless mouse), leaves it unknown; the machine's battery gives its level, charging while the
// mains supply is online.
TEST_F(CaptionBarTest, TheBatteryComesFromThePowerSupplies) {
  TestDir power;
  auto supply = [&](const std::string& name, const std::vector<std::pair<const char*, const char*>>& attrs) {
    std::filesystem::create_directories(power / ("power_supply/" + name));
    for (const auto& a : attrs) std::ofstream(power / ("power_supply/" + name + "/" + a.first)) << a.second << "\n";
  };
  TraySetSource(power.path.c_str());
  struct Restore {
    ~Restore() { TraySetSource(nullptr); }
  } restore;

  view->batteryLevel = 80;
  view->batteryCharging = view->batterySaver = true;
  std::snprintf(view->batteryText, sizeof view->batteryText, "charging");
  CaptionRefresh(view);
  EXPECT_EQ(view->batteryLevel, -1) << "no supplies";
  EXPECT_FALSE(view->batteryCharging);
  EXPECT_FALSE(view->batterySaver);
  EXPECT_STREQ(view->batteryText, "");

  supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "55"}});
  CaptionRefresh(view);
  EXPECT_EQ(view->batteryLevel, -1) << "a mouse's battery is not the machine's";

  supply("BAT0", {{"type", "Battery"}, {"capacity", "42"}});
  supply("AC", {{"type", "Mains"}, {"online", "0"}});
  CaptionRefresh(view);
  EXPECT_EQ(view->batteryLevel, 42);
  EXPECT_FALSE(view->batteryCharging) << "on battery";
  supply("AC", {{"online", "1"}});
  CaptionRefresh(view);
  EXPECT_EQ(view->batteryLevel, 42);
  EXPECT_TRUE(view->batteryCharging) << "on mains";
  EXPECT_FALSE(view->batterySaver);
}

TEST_F(CaptionBarTest, TheCpuGraphFlipsTheDetailsStrip) {
  EXPECT_EQ(CpuUsageInfoH(nullptr), 0);
  EXPECT_EQ(CpuUsageInfoH(view), 0);
  EXPECT_EQ(RenderCpuUsageInfo(view, &ctx), nullptr);
  CaptionOnCpuGraph(view, &ctx, nullptr);
  EXPECT_EQ(CpuUsageInfoH(view), 31);
  EXPECT_NE(RenderCpuUsageInfo(view, &ctx), nullptr);
  CaptionOnCpuGraph(view, &ctx, nullptr);
  EXPECT_EQ(CpuUsageInfoH(view), 0);
}

// The screenshot notice opens the last screenshot with its row selected, else its folder, else
// nothing.
TEST_F(CaptionBarTest, TheScreenshotNoticeOpensTheShotOrItsFolder) {
  std::string shots = real + "/shots";
  ASSERT_EQ(mkdir(shots.c_str(), 0700), 0);
  WriteAll(shots + "/a.txt", "a");
  WriteAll(shots + "/shot.png", "png");
  struct Case {
    std::string path;
    std::string folder;  // shown afterwards; empty: the location did not change
    std::string cursor;  // the row under the cursor
  } cases[] = {
      {shots + "/shot.png", shots, "shot.png"},
      {shots + "/gone.png", shots, ".."},
      {real + "/no-such-folder/shot.png", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(FileListLoad(&view->list, base::Str(real.c_str())));
    base::StrFree(view->lastScreenshot);
    view->lastScreenshot = base::StrDup(base::Str(c.path.data(), int(c.path.size())));
    ScreenshotNotificationOnClick(view, &ctx, nullptr);
    std::string shown = Std(view->list.dir);
    EXPECT_EQ(shown, c.folder.empty() ? real : c.folder) << c.path;
    if (c.cursor.empty()) continue;
    ASSERT_GE(view->cursor, 0) << c.path;
    ASSERT_LT(view->cursor, view->list.count) << c.path;
    EXPECT_EQ(Std(view->list.rows[view->cursor]->name), c.cursor) << c.path;
  }
}

// --- The bar in a file-manager window ---

const vorn::HitRect* TopHit(vorn::Window* w, int id) {
  const vorn::HitRect* found = nullptr;
  for (const vorn::HitRect& h : w->paint.hits) {
    if (h.id == id) found = &h;
  }
  return found;
}

base::PointF Centre(const vorn::Bounds& b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }

struct CaptionWindowTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    MakeDataDir();
    FavoritesInit();  // the settings the toggle saves
    InitView(view);
    w = OpenViewWindow(app, e.id, 800, 600);
    ASSERT_NE(w, nullptr);
    Draw();
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  void Draw() {
    w->redraw = true;
    vorn::TestDraw(w);
  }
  int Drags() { return vorn::HeadlessNativeOf(w)->drags; }
};

TEST_F(CaptionWindowTest, TheCaptionTopsTheWindowWithItsClickIds) {
  for (int id : {8, 11, 23}) {
    const vorn::HitRect* hit = TopHit(w, id);
    ASSERT_NE(hit, nullptr) << id;
    EXPECT_LT(hit->bounds.y + hit->bounds.h, 40) << id;  // in the bar along the top edge
  }
  const vorn::HitRect* body = TopHit(w, 11);
  EXPECT_EQ(body->bounds.y, 0);
  EXPECT_GE(body->bounds.w, 700);  // the whole width but the window buttons
  // The desktop's window buttons: minimise, maximise, close at the end of the bar.
  EXPECT_GT(TopHit(w, 8)->bounds.x, 0);
  EXPECT_LT(TopHit(w, 8)->bounds.x, TopHit(w, 23)->bounds.x);
  // The tray in the status bar along the bottom edge: clock, CPU graph, screenshot and
  // authenticator, left to right; no battery here.
  EXPECT_EQ(TopHit(w, 16), nullptr);
  float x = 0;
  for (int id : {17, 15, 1, 29}) {
    const vorn::HitRect* hit = TopHit(w, id);
    ASSERT_NE(hit, nullptr) << id;
    EXPECT_GT(hit->bounds.y, 560) << id;
    EXPECT_GT(hit->bounds.x, x) << id;
    x = hit->bounds.x;
  }
}

TEST_F(CaptionWindowTest, DoubleClickingTheIconClosesTheWindowASingleClickDoesNot) {
  base::PointF icon = Centre(TopHit(w, 8)->bounds);
  vorn::TestSimulateClick(w, icon, vorn::Modifiers{});
  EXPECT_EQ(AppWindowForView(view), w);
  vorn::TestSimulateMouseDown(w, icon, vorn::MouseLeft, vorn::Modifiers{}, 2);
  vorn::TestSimulateMouseUp(w, icon, vorn::MouseLeft, vorn::Modifiers{}, 2);
  EXPECT_EQ(AppWindowForView(view), nullptr);
}

TEST_F(CaptionWindowTest, PressingTheCaptionAndMovingFivePointsStartsAWindowDrag) {
  struct Case {
    const char* name;
    u8 button;
    int clickCount;
    float dx, dy;
    bool held;
    int drags;
  } cases[] = {
      {"5 points", vorn::MouseLeft, 1, 3, 4, true, 1},
      {"4 points", vorn::MouseLeft, 1, 4, 0, true, 0},
      {"a double click", vorn::MouseLeft, 2, 20, 0, true, 0},
      {"the right button", vorn::MouseRight, 1, 20, 0, true, 0},
      {"no button held", vorn::MouseLeft, 1, 20, 0, false, 0},
  };
  base::PointF at = Centre(TopHit(w, 11)->bounds);
  for (const Case& c : cases) {
    int before = Drags();
    vorn::TestSimulateMouseDown(w, at, c.button, vorn::Modifiers{}, c.clickCount);
    base::PointF to{at.x + c.dx, at.y + c.dy};
    vorn::TestSimulateMouseMove(w, to, c.held, c.button, vorn::Modifiers{});
    EXPECT_EQ(Drags() - before, c.drags) << c.name;
    vorn::TestSimulateMouseUp(w, to, c.button, vorn::Modifiers{}, c.clickCount);
    // A move after the release never starts one.
    vorn::TestSimulateMouseMove(w, base::PointF{at.x + 40, at.y}, true, vorn::MouseLeft, vorn::Modifiers{});
    EXPECT_EQ(Drags() - before, c.drags) << c.name;
    EXPECT_FALSE(view->captionDragArmed) << c.name;
  }
}

TEST_F(CaptionWindowTest, TheToggleShowsTheSidebarStateAndIsNotThereInCompactMode) {
  ASSERT_FALSE(view->quickAccessShown);
  vorn::TestSimulateClick(w, Centre(TopHit(w, 23)->bounds), vorn::Modifiers{});
  EXPECT_TRUE(view->quickAccessShown);
  EXPECT_FALSE(view->captionDragArmed) << "the toggle keeps its press to itself";
  EXPECT_TRUE(SettingsShowQuickAccess());
  vorn::TestSimulateClick(w, Centre(TopHit(w, 23)->bounds), vorn::Modifiers{});
  EXPECT_FALSE(view->quickAccessShown);

  // Compact mode draws no toggle in the bar.
  base::Arena* arena = base::ArenaNew();
  vorn::Ctx ctx{app, w, arena, view->entity, 0};
  view->compactMode = true;
  vorn::El* bar = RenderCaptionBar(view, &ctx);
  view->compactMode = false;
  std::vector<int> ids;
  std::vector<vorn::El*> stack{bar};
  while (!stack.empty()) {
    vorn::El* el = stack.back();
    stack.pop_back();
    if (el->clickId) ids.push_back(el->clickId);
    for (vorn::El* c = el->firstChild; c; c = c->next) stack.push_back(c);
  }
  EXPECT_NE(std::find(ids.begin(), ids.end(), 8), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 11), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), 23), ids.end());
  base::ArenaDelete(arena);
}

// --- Parts drawn in a window of their own ---

struct CaptionPartsTest : CaptionBarTest {
  vorn::Entity<vorn::BuildView> host;
  vorn::Window* w = nullptr;
  vorn::El* caption = nullptr;
  vorn::El* tray = nullptr;

  void Open() {
    host = vorn::EntityNew<vorn::BuildView>(app);
    vorn::EntityGet(app, host)->build = [this](vorn::Ctx* c) {
      vorn::El* root = vorn::Div(c->arena)->SizeFull()->FlexCol();
      caption = RenderCaptionBar(view, c);
      root->Child(caption)->Child(vorn::Div(c->arena)->Grow(1));
      tray = RenderStatusTray(view, c);
      root->Child(vorn::Div(c->arena)->FlexRow()->W(-2)->H(26)->JustifyEnd()->Child(tray));
      return root;
    };
    w = vorn::TestWindowOpen(app, host.id, 1000, 640, 1);
    Draw();
  }
  void Draw() {
    w->redraw = true;
    vorn::TestDraw(w);
  }
  // The texts of the CPU details strip as the window builds it, sorted (a failure without a strip).
  std::vector<std::string> DetailsStripTexts() {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx c{app, w, arena, view->entity, 0};
    view->cpuDetails = true;
    std::vector<std::string> texts;
    std::vector<vorn::El*> stack;
    vorn::El* strip = RenderCpuUsageInfo(view, &c);
    EXPECT_NE(strip, nullptr) << "the details strip";
    if (strip) stack.push_back(strip);
    while (!stack.empty()) {
      vorn::El* el = stack.back();
      stack.pop_back();
      if (el->text.len > 0) texts.push_back(Std(el->text));
      for (vorn::El* ch = el->firstChild; ch; ch = ch->next) stack.push_back(ch);
    }
    base::ArenaDelete(arena);
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  std::vector<int> TrayIds() {
    std::vector<int> ids;
    for (vorn::El* c = tray ? tray->firstChild : nullptr; c; c = c->next) ids.push_back(c->clickId);
    return ids;
  }
  vorn::El* TrayChild(int id) {
    for (vorn::El* c = tray ? tray->firstChild : nullptr; c; c = c->next) {
      if (c->clickId == id) return c;
    }
    return nullptr;
  }
  // The caption's content row and its first child, the left group.
  vorn::El* LeftGroup() {
    std::vector<vorn::El*> stack{caption};
    while (!stack.empty()) {
      vorn::El* el = stack.back();
      stack.pop_back();
      if (el->clickId == 11) return el->firstChild;
      for (vorn::El* c = el->firstChild; c; c = c->next) stack.push_back(c);
    }
    return nullptr;
  }
};

// The caption row: the left group, then per top pane its strip holder, 4 points apart.
TEST_F(CaptionPartsTest, TheTopPanesStripsSitInTheCaption) {
  auto holders = [this]() {
    std::vector<vorn::El*> out;
    for (vorn::El* c = LeftGroup() ? LeftGroup()->next : nullptr; c; c = c->next) out.push_back(c);
    return out;
  };
  Open();
  ASSERT_EQ(holders().size(), 1u);  // one pane: one strip that takes the rest of the bar
  vorn::El* only = holders()[0];
  EXPECT_NEAR(only->bounds.x + only->bounds.w, TopHit(w, 11)->bounds.x + TopHit(w, 11)->bounds.w, 1);

  AppSplitDock(view, &ctx, vorn::DockDropRight);
  AppSplitDock(view, &ctx, vorn::DockDropBottom);  // the right pane stacked: only its top is in the caption
  int leaves[16];
  float shares[16];
  ASSERT_EQ(AppDockCollectCaptionLeaves(view, leaves, shares, 16), 2);
  Draw();
  std::vector<vorn::El*> h = holders();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[1]->bounds.w, 4);  // the spacer
  EXPECT_EQ(h[0]->bounds.h, TopHit(w, 11)->bounds.h);
  EXPECT_NEAR(h[0]->bounds.w, h[2]->bounds.w, 1);  // no pane widths yet: by their equal shares

  // With the panes' widths of the last frame the first strip is exactly as wide as its pane.
  view->dock[size_t(leaves[0])].paneBounds.w = 300;
  view->dock[size_t(leaves[1])].paneBounds.w = 500;
  Draw();
  h = holders();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0]->bounds.w, 300);
  EXPECT_EQ(h[2]->bounds.x, h[0]->bounds.x + 304);
  // The last grows by its share (0.5) of the room left after it.
  float rowEnd = TopHit(w, 11)->bounds.x + TopHit(w, 11)->bounds.w;
  EXPECT_NEAR(shares[1], 0.5f, 0.001f);
  EXPECT_NEAR(h[2]->bounds.w, shares[1] * (rowEnd - h[2]->bounds.x), 2);
}

TEST_F(CaptionPartsTest, TheTrayShowsItsPartsInOrderWithTheirClickIds) {
  MakeDataDir();
  WriteAll(file, "StatusBarDateTimeFormat = 15:04\n");
  Reload();
  CaptionRefresh(view);
  Open();
  // Version (no id), clock, CPU graph, screenshot, authenticator; no battery here.
  EXPECT_EQ(TrayIds(), (std::vector<int>{0, 17, 15, 1, 29}));
  EXPECT_EQ(Std(TrayChild(17)->Cold().tip), view->clockTip);
  EXPECT_EQ(Std(TrayChild(1)->Cold().tip), "Take screenshot");
  EXPECT_EQ(vorn::HitTest(&w->paint, Centre(TrayChild(29)->bounds).x, Centre(TrayChild(29)->bounds).y), 29);

  // A known battery level shows the indicator before the clock, with its text or a default.
  view->batteryLevel = 50;
  Draw();
  EXPECT_EQ(TrayIds(), (std::vector<int>{0, 16, 17, 15, 1, 29}));
  EXPECT_EQ(Std(TrayChild(16)->Cold().tip), "Battery status");
  EXPECT_EQ(TrayChild(16)->bounds.w, 24);

  // An empty layout removes the clock; the next refresh forgets the battery again.
  WriteAll(file, "StatusBarDateTimeFormat = \n");
  Reload();
  CaptionRefresh(view);
  Draw();
  EXPECT_EQ(TrayIds(), (std::vector<int>{0, 15, 1, 29}));

  // The CPU graph opens the details strip.
  vorn::TestSimulateClick(w, Centre(TrayChild(15)->bounds), vorn::Modifiers{});
  EXPECT_EQ(CpuUsageInfoH(view), 31);
  EXPECT_EQ(Std(TrayChild(15)->Cold().tip), std::string(kTipCpu));
}

// Without samples the tray's graph is its background alone, and the details strip's framed
// graphs carry no line and percent labels of 0.
TEST_F(CaptionPartsTest, WithoutSamplesTheGraphsShowOnlyTheirBackgrounds) {
  Open();
  vorn::El* cpu = TrayChild(15);
  ASSERT_NE(cpu, nullptr);
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::HeadlessFrame frame(w, 1000, 640);
  vorn::Bounds b = cpu->bounds;
  for (int y = int(b.y) + 3; y < int(b.y + b.h) - 3; y++) {
    for (int x = int(b.x) + 3; x < int(b.x + b.w) - 3; x++) {
      const u8* p = frame.At(x, y);
      ASSERT_EQ((int)p[2], t.muted_background.r) << x << "," << y;
      ASSERT_EQ((int)p[1], t.muted_background.g) << x << "," << y;
      ASSERT_EQ((int)p[0], t.muted_background.b) << x << "," << y;
    }
  }
  EXPECT_EQ(DetailsStripTexts(), (std::vector<std::string>{" CPU: ", " Commit: ", " Mem: ", "0%", "0.0 / 0.0 GB",
                                                           "0.0 / 0.0 GB", "Total: "}));
}

// Two readings of a fixture proc tree a second apart: the tray's graph draws its line in the CPU
// colour, and the details strip labels the newest load of the CPUs and each core and the memory
// and commit in use.
TEST_F(CaptionPartsTest, SamplesOfTheProcTreeDrawTheGraphsAndLabelTheStrip) {
  const std::string fixtures = std::string(MVX_TEST_DATA_DIR) + "/proc_tray/";
  TraySetSource((fixtures + "before").c_str());
  TrayCounters before = TrayReadCounters(10 * 1000000000ull);
  TraySetSource((fixtures + "after").c_str());
  TrayCounters after = TrayReadCounters(11 * 1000000000ull);
  TraySetSource(nullptr);
  // Thirty seconds of the same load: a line across half the graph.
  view->monitors = CaptionMonitors{};
  for (int i = 0; i < 30; i++) TrayAddSample(&view->monitors, before, after);
  ASSERT_EQ(view->monitors.samples, 30);

  Open();
  vorn::El* cpu = TrayChild(15);
  ASSERT_NE(cpu, nullptr);
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::HeadlessFrame frame(w, 1000, 640);
  int green = 0;
  for (int y = int(cpu->bounds.y); y < int(cpu->bounds.y + cpu->bounds.h); y++) {
    for (int x = int(cpu->bounds.x); x < int(cpu->bounds.x + cpu->bounds.w); x++) {
      const u8* p = frame.At(x, y);
      green += std::abs(p[2] - t.base_green.r) + std::abs(p[1] - t.base_green.g) + std::abs(p[0] - t.base_green.b) < 60;
    }
  }
  EXPECT_GT(green, 0) << "the load's line in the tray";

  EXPECT_EQ(DetailsStripTexts(), (std::vector<std::string>{" CPU: ", " Commit: ", " Mem: ", "27%", "4.0 / 16.0 GB",
                                                           "50%", "6.0 / 8.0 GB", "80%", "Total: "}));
}

TEST_F(CaptionPartsTest, WithTheSidebarShownTheToggleIsLitAndTheGroupIsTheSidebarWide) {
  MakeDataDir();
  WriteAll(file, "QuickAccessWidth = 300\n");
  Reload();
  ASSERT_EQ(QuickAccessW(), 300);
  const vorn::Theme& t = *vorn::ThemeNow(app);
  Open();
  for (bool shown : {false, true}) {
    view->quickAccessShown = shown;
    Draw();
    vorn::El* group = LeftGroup();
    ASSERT_NE(group, nullptr);
    vorn::El* strips = group->next;
    ASSERT_NE(strips, nullptr);
    if (shown) {
      EXPECT_EQ(group->bounds.w, 300);
    } else {
      EXPECT_LT(group->bounds.w, 100);
    }
    EXPECT_EQ(strips->bounds.x, group->bounds.x + group->bounds.w);  // the strips follow the group
    // A corner pixel of the toggle: lit while the sidebar is shown, else the bar's own colour.
    const vorn::HitRect* toggle = TopHit(w, 23);
    ASSERT_NE(toggle, nullptr);
    vorn::HeadlessFrame frame(w, 1000, 640);
    const u8* p = frame.At(int(toggle->bounds.x) + 4, int(toggle->bounds.y) + 4);
    vorn::Rgba want = shown ? t.secondary_hover_background : t.tab_bar_background;
    EXPECT_EQ((int)p[2], want.r) << shown;
    EXPECT_EQ((int)p[1], want.g) << shown;
    EXPECT_EQ((int)p[0], want.b) << shown;
  }
}

}  // namespace
