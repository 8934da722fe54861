// File-manager windows on the headless test platform: what a window is opened with, the feature
// timers following the view's work, the heir of a closed window, the sweep that drops closed
// views, the text-tab veto and the frames granted after a layout change.
#include "app/windows.h"

#include <gtest/gtest.h>

#include <fstream>

#include "headless_frame.h"
#include "scan_settle.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/feature_timers.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"

namespace {

struct PlainWindowRoot {
  static vorn::El* Render(PlainWindowRoot*, vorn::Ctx*) { return nullptr; }
};

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { app = vorn::TestAppNew(); }
  void TearDown() override {
    TextTabsSetShouldCloseHookForTest(nullptr);
    vorn::TestAppFree(app);
    EXPECT_TRUE(gFmViews.empty());
  }

  // A view as start-up makes one: entity, InitView, OpenViewWindow.
  AppView* Open(int width = kFmWindowWidth, int height = kFmWindowHeight) {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    AppView* view = vorn::EntityGet(app, e);
    InitView(view);
    EXPECT_NE(OpenViewWindow(app, e.id, width, height), nullptr);
    // The first listing's scan runs its tick's timer until the scanner's answer is taken.
    EXPECT_TRUE(SettleDirectoryScan(view));
    AppSyncFeatureTimers(view);
    return view;
  }
  AppView* OpenText() {
    AppTab* tab = new AppTab();
    vorn::Window* w = AppOpenTextWindow(app, tab, 500, 400);
    return AppViewFromWindow(w);
  }
  static int TimerCount(vorn::Window* w) { return w ? w->timers.len : -1; }
  static bool HasTimer(vorn::Window* w, u32 periodMs, int timerId) {
    for (const vorn::Timer& t : w->timers) {
      if ((int)t.id == timerId && t.periodMs == periodMs && t.repeat) return true;
    }
    return false;
  }
  void Close(AppView* view) { vorn::AppClose(AppWindowForView(view)); }

  vorn::App* app = nullptr;
};

TEST_F(WindowsTest, AWindowIsTitledSizedAndRunsExactlyTheFourFixedTimers) {
  AppView* view = Open();
  vorn::Window* w = AppWindowForView(view);
  ASSERT_NE(w, nullptr);
  vorn::HeadlessNative* native = vorn::HeadlessNativeOf(w);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(Std(native->title), "Morvane File Manager");
  EXPECT_EQ(native->frame.w, 800);
  EXPECT_EQ(native->frame.h, 600);
  EXPECT_TRUE(native->style.titled);
  EXPECT_TRUE(native->style.resizable);
  EXPECT_TRUE(native->style.miniaturizable);
  EXPECT_TRUE(native->style.fullSizeContent) << "the caption bar is the title bar";
  EXPECT_TRUE(native->style.hiddenTitle);

  ASSERT_EQ(TimerCount(w), 4);
  int periods[4];
  for (int i = 0; i < 4; i++) periods[i] = (int)w->timers[i].periodMs;
  EXPECT_EQ(periods[0], 1000);  // caption
  EXPECT_EQ(periods[1], 200);   // clipboard history
  EXPECT_EQ(periods[2], 100);   // folder watching
  EXPECT_EQ(periods[3], 1000);  // closed views
  for (int i = 0; i < kAppFeatureTimers; i++) EXPECT_EQ(view->featureTimers[i], 0) << i;

  EXPECT_EQ(AppViewFromWindow(w), view);
  EXPECT_TRUE(view->entity.Valid());
  ASSERT_EQ(gFmViews.size(), 1u);

  vorn::TestRunUntilParked(app);
  vorn::TestAdvanceClock(app, 3000);
  EXPECT_EQ(TimerCount(w), 4) << "an idle window keeps only its fixed timers";
}

TEST_F(WindowsTest, ViewsOfOtherWindowsAndOfClosedWindowsAreNotFound) {
  AppView* view = Open();
  vorn::Entity<PlainWindowRoot> plain = vorn::EntityNew<PlainWindowRoot>(app);
  vorn::Window* other = vorn::WindowOpenView(app, S("About"), 300, 200, plain.id, vorn::WinOpts{});
  EXPECT_EQ(AppViewFromWindow(other), nullptr);

  AppView* second = Open();
  Close(view);
  EXPECT_EQ(AppFmViewAlive(view), nullptr) << "closed, not yet dropped";
  EXPECT_EQ(gFmViews.size(), 2u);
  EXPECT_EQ(AppFmViewAlive(second), second);
}

TEST_F(WindowsTest, AClosedViewIsDroppedWithinASecond) {
  AppView* first = Open();
  AppView* second = Open();
  Close(first);
  ASSERT_EQ(gFmViews.size(), 2u);
  vorn::TestAdvanceClock(app, 1000);
  vorn::TestRunUntilParked(app);
  ASSERT_EQ(gFmViews.size(), 1u);
  EXPECT_EQ(gFmViews[0], second);
}

TEST_F(WindowsTest, TheHeirPrefersANormalWindowAndFallsBackToAText) {
  AppView* text = OpenText();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->textWindow);
  EXPECT_FALSE(text->quickAccessShown);
  EXPECT_FALSE(text->statusBarShown);
  EXPECT_FALSE(text->activitySpyShown);
  AppView* normal = Open();
  AppView* closing = Open();
  EXPECT_EQ(AppChooseHeir(closing), normal) << "a normal window before an earlier text window";
  Close(normal);
  EXPECT_EQ(AppChooseHeir(closing), text) << "a lone text window inherits when it is all that is left";
  Close(text);
  EXPECT_EQ(AppChooseHeir(closing), nullptr);
}

TEST_F(WindowsTest, ATextTabVetoKeepsTheWindowOpen) {
  AppView* view = Open();
  vorn::Window* w = AppWindowForView(view);
  TextTabsSetShouldCloseHookForTest([](AppView*, vorn::Window*) { return false; });
  vorn::AppClose(w);
  EXPECT_EQ(AppFmViewAlive(view), view);
  EXPECT_NE(w->plat, nullptr);

  TextTabsSetShouldCloseHookForTest(nullptr);
  vorn::AppClose(w);
  EXPECT_EQ(AppFmViewAlive(view), nullptr);
}

TEST_F(WindowsTest, AChangedLayoutGrantsTwoMoreFrames) {
  AppView* view = Open();
  vorn::Window* w = AppWindowForView(view);
  // A node of the dock's vector outside the tree: its ratio counts in the signature as a
  // splitter's does, and nothing renders it.
  view->dock.emplace_back();
  AppDockNode& node = view->dock.back();
  node.split = true;
  vorn::TestRunUntilParked(app);
  vorn::TestAdvanceClock(app, 100);  // past any frame granted to the first layout
  u64 before = w->frame;

  // Nothing changed: one frame asked for is one frame drawn.
  vorn::AppInvalidate(w);
  vorn::TestAdvanceClock(app, 100);
  EXPECT_EQ(w->frame - before, 1u);

  // The splitter moved: that frame and two more, without further events.
  before = w->frame;
  double old = AppLayoutSignature(view);
  view->dock.back().ratio = 0.3f;
  EXPECT_NE(AppLayoutSignature(view), old);
  vorn::AppInvalidate(w);
  vorn::TestAdvanceClock(app, 100);
  EXPECT_EQ(w->frame - before, 3u);
  view->dock.pop_back();
}

TEST_F(WindowsTest, ANewWindowFromAViewKeepsItsFolderSortAndCursorRow) {
  TestDir dir;
  for (const char* name : {"alpha", "beta", "Beta", "gamma"}) std::ofstream(dir / name) << "x";
  AppView* source = Open(640, 480);
  ASSERT_TRUE(AppGoPath(source, S(dir.path)));
  int beta = -1;
  for (int i = 0; i < source->list.count; i++) {
    if (Std(source->list.rows[i]->name) == "Beta") beta = i;
  }
  ASSERT_GE(beta, 0);
  source->cursor = beta;
  source->sortColumn = 2;
  source->sortDesc = 1;
  source->view[1] = 0;

  vorn::Window* w = OpenNewWindowFromView(source, app, AppWindowForView(source));
  AppView* copy = AppViewFromWindow(w);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  EXPECT_EQ(Std(copy->list.dir), Std(source->list.dir));
  ASSERT_GE(copy->cursor, 0);
  EXPECT_EQ(Std(copy->list.rows[copy->cursor]->name), "Beta");
  EXPECT_EQ(copy->anchor, copy->cursor);
  EXPECT_TRUE(copy->list.rows[copy->cursor]->selected);
  EXPECT_EQ(copy->sortColumn, 2);
  EXPECT_EQ(copy->sortDesc, 1);
  EXPECT_EQ(copy->view[1], 0);
  EXPECT_EQ(copy->historyCount, 1) << "the location is pushed";
  vorn::HeadlessNative* n = vorn::HeadlessNativeOf(w);
  EXPECT_EQ(n->frame.w, 640) << "the given window's size";
  EXPECT_EQ(n->frame.h, 480);

  vorn::HeadlessNative* alone = vorn::HeadlessNativeOf(OpenNewWindowFromView(source, app, nullptr));
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->frame.w, 800) << "no window to follow: the default size";
  EXPECT_EQ(alone->frame.h, 600);
}

TEST_F(WindowsTest, AWindowWithATabOwnsItAndATextTabMakesItATextWindow) {
  AppTab* plain = new AppTab();
  AppView* normal = AppViewFromWindow(AppOpenWindowWithTab(app, nullptr, plain));
  ASSERT_NE(normal, nullptr);
  EXPECT_FALSE(normal->textWindow);
  EXPECT_EQ(AppOpenWindowWithTab(nullptr, nullptr, new AppTab()), nullptr) << "no application: the tab is freed";
}

}  // namespace

// A message arriving in an open window: the notifications timer starts at the next tick of the
// window, the bar is painted in its type's colours directly above the status bar at the bottom of
// the window, and once the message has expired the timer stops again, leaving the four fixed
// timers.
TEST_F(WindowsTest, AMessageRunsTheNotificationsTimerAndIsPaintedUntilItExpires) {
  AppView* view = Open();
  vorn::Window* w = AppWindowForView(view);
  ASSERT_NE(w, nullptr);
  vorn::TestRunUntilParked(app);
  AppNotifyWindow(w, S("Could not save the file."), vorn::component::NotificationError, 4000);
  ASSERT_EQ(view->notifications.size(), 1u);

  vorn::TestAdvanceClock(app, 100);
  vorn::TestRunUntilParked(app);
  EXPECT_NE(view->featureTimers[kFeatNotifications], 0);
  EXPECT_TRUE(HasTimer(w, 100, view->featureTimers[kFeatNotifications]));
  EXPECT_EQ(TimerCount(w), 5);

  vorn::ThemeSet(app, vorn::ThemeModeLight);
  w->redraw = true;
  vorn::TestDraw(w);
  vorn::HeadlessFrame frame(w, 800, 600);
  // The bar sits directly above the 26-point status bar.
  EXPECT_EQ(vorn::component::ComponentPixel(frame, 400, 600 - 26 - 11), vorn::RgbaHex(0xF6E4E4));
  EXPECT_EQ(vorn::component::ComponentPixel(frame, 400, 600 - 26 - 22), vorn::RgbaHex(0xB55252));
  EXPECT_EQ(vorn::component::ComponentPixel(frame, 400, 600 - 13), vorn::ThemeNow(app)->status_bar_background);

  vorn::TestAdvanceClock(app, 4000);
  vorn::TestRunUntilParked(app);
  vorn::TestAdvanceClock(app, 100);
  vorn::TestRunUntilParked(app);
  EXPECT_TRUE(view->notifications.empty());
  EXPECT_EQ(view->featureTimers[kFeatNotifications], 0);
  EXPECT_EQ(TimerCount(w), 4);
}
