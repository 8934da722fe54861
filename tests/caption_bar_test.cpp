// The caption bar's one-second tick: a key binding of the settings that could not be applied is
// shown once as an error notification of the window that ticks.

#include "caption_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_view.h"
#include "commands.h"
#include "notifications.h"
#include "settings_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme_state.h"

namespace {

// Drives the caption tick by hand, without waiting for a timer. The fixture builds an app, a view
// entity and an arena; a test then writes the settings file, calls FavoritesInit and ticks, and
// looks at the notifications the view has gathered. The file has to be written before
// FavoritesInit for its bindings to count.
struct CaptionBarTest : SettingsTest {
  vorn::App* app = nullptr;
  base::Arena* arena = nullptr;
  vorn::Entity<AppView> viewId;
  AppView* view = nullptr;
  vorn::Ctx ctx;

  void SetUp() override {
    SettingsTest::SetUp();
    // Command state outlives a test, so it is reset here and again in TearDown.
    CmdResetForTest();
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    arena = base::ArenaNew();
    viewId = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, viewId);
    view->entity = viewId.id;
    gFmViews.push_back(view);
    ctx = vorn::Ctx{app, nullptr, arena, viewId.id, 0};
  }
  void TearDown() override {
    // Needs the view, so it runs before TestAppFree ends the app that holds the entity.
    NotificationsFreeView(view);
    base::ArenaDelete(arena);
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
  // The second tick must add nothing: the expected list has one entry, not two.
  CaptionOnTick(view, &ctx, nullptr);
  std::vector<std::string> expected = {"KeyBindings: can't give 'no-such-command' the keys 'f9'"};
  EXPECT_EQ(Errors(), expected);
}

TEST_F(CaptionBarTest, GoodBindingsShowNothing) {
  MakeDataDir();
  WriteAll(file, "KeyBindings [\n\t[\n\t\tCommand = refresh\n\t\tKeys = f9\n\t]\n]\n");
  FavoritesInit();
  CaptionOnTick(view, &ctx, nullptr);
  // Looks at the whole list and not at Errors(), so a notification of another type fails too.
  EXPECT_TRUE(view->notifications.empty());
}

}  // namespace
