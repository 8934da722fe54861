// The live theme state: first use, the accessors, update scopes (mode switches, reconciliation,
// caret blink), installation, the setters, the runtime style and base theme it pushes, and the
// font resolution task.

#include "vorn/theme/theme_state.h"

#include <gtest/gtest.h>

#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme_registry.h"

namespace vorn {
namespace {

// Gives each test its own application. The task queue takes no application argument, so it is
// emptied before a test starts; otherwise tasks left by an earlier test would run or be counted in
// this one.
class ThemeStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ASSERT_NE(app, nullptr);
    while (ExecDrain() > 0) {}
  }
  void TearDown() override { TestAppFree(app); }
  void DrainTasks() {
    // Loops until a pass reports nothing done, so tasks posted by other tasks are run as well.
    while (ExecDrain() > 0) {}
  }
  App* app = nullptr;
};

TEST(ThemeStateNull, ANullApplicationStillGivesAUsableTheme) {
  EXPECT_EQ(ThemeStateOf(nullptr), nullptr);
  // The pointers themselves are compared: without an application the built-in themes are handed
  // out directly, and no state exists to hold a copy.
  EXPECT_EQ(ThemeNow(nullptr), ThemeDefaultLight());
  EXPECT_EQ(ThemeLight(nullptr), ThemeDefaultLight());
  EXPECT_EQ(ThemeDark(nullptr), ThemeDefaultDark());
  EXPECT_EQ(ThemeGet(nullptr), ThemeModeLight);
  EXPECT_EQ(ThemeFontSize(nullptr), 16);
  EXPECT_TRUE(ThemeFocusRing(nullptr));
  EXPECT_EQ(ScrollbarModeNow(nullptr), ScrollbarAfterScrollOrHover);
}

TEST(ThemeStateNull, AScopeWithoutAnApplicationEditsAScratchThemeAndEndsAsNothing) {
  ThemeUpdateScope scope;
  Theme* t = ThemeBeginUpdate(nullptr, false, &scope);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->background, ThemeDefaultLight()->background);
  // Writes to the scratch theme only. The last check of this test reads the built-in light theme
  // again to show that it kept its own background.
  t->background = Rgba{1, 2, 3, 255};
  EXPECT_EQ(ThemeEndUpdate(&scope), 0);
  EXPECT_NE(ThemeBeginUpdate(nullptr, false, nullptr), nullptr);
  EXPECT_EQ(ThemeNow(nullptr)->background, ThemeDefaultLight()->background);
}

TEST_F(ThemeStateTest, FirstUseFillsBothSlotsWithTheBuiltInThemesAndPushesThem) {
  // This first call does the set-up: it fills both slots and pushes the light one to the runtime
  // style and the base theme, with no ThemeSet needed.
  AppThemeState* s = ThemeStateOf(app);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->initialised);
  EXPECT_EQ(s->light.background, ThemeDefaultLight()->background);
  EXPECT_EQ(s->dark.background, ThemeDefaultDark()->background);
  // The active theme is the slot itself, not a copy, so edits made through s are seen by ThemeNow.
  EXPECT_EQ(ThemeNow(app), &s->light);
  EXPECT_EQ(RuntimeStyleNow(app)->background, ThemeDefaultLight()->background);
  ASSERT_NE(BaseThemeGlobal(app), nullptr);
  EXPECT_FALSE(BaseThemeGlobal(app)->is_dark);
}

TEST_F(ThemeStateTest, SettersWriteBothSlots) {
  // A radius of 4 gives 6 for the large one and leaves the full one at 9999. A radius of 0 squares
  // everything, so the other two must drop to 0 as well.
  struct Case {
    float radius, lg, full;
  } radii[] = {{4, 6, 9999}, {0, 0, 0}};
  AppThemeState* s = ThemeStateOf(app);
  // Taken before the loop, because setting the radius must leave the window's own radius alone.
  float windowRadius = s->dark.window_radius;
  for (const Case& c : radii) {
    ThemeSetRadius(app, c.radius);
    for (const Theme* t : {&s->light, &s->dark}) {
      EXPECT_EQ(t->radius, c.radius);
      EXPECT_EQ(t->radius_lg, c.lg);
      EXPECT_EQ(t->radius_full, c.full);
    }
    EXPECT_EQ(s->dark.window_radius, windowRadius);
    EXPECT_EQ(RuntimeStyleNow(app)->radius, c.radius);
  }
  for (float size : {0.0f, -3.0f, 13.0f}) {
    ThemeSetFontSize(app, size);
    // Sizes of 0 or below select the default: 0 and -3 both give 16, while 13 is kept.
    float want = size > 0 ? size : 16;
    EXPECT_EQ(s->light.font_size, want);
    EXPECT_EQ(s->dark.font_size, want);
    EXPECT_EQ(ThemeFontSize(app), want);
  }
  ThemeSetFocusRing(app, false);
  EXPECT_FALSE(ThemeFocusRing(app));
  EXPECT_EQ(s->dark.focus_ring, 0);
  EXPECT_EQ(RuntimeStyleNow(app)->reserved, 0);
}

TEST_F(ThemeStateTest, DarkAndBackKeepsEachSlotAndOneCaretBlink) {
  AppThemeState* s = ThemeStateOf(app);
  // The slots start with different blinks to show which one wins. On a switch the outgoing slot's
  // blink is carried over, so dark ends with 300 and 5000 and its own 900 and -1 are lost.
  s->light.caret_blink = CursorBlink{300, 5000};
  s->dark.caret_blink = CursorBlink{900, -1};
  Window* w = WindowOpen(app, base::Str("t"), 200, 100, WinOpts{});
  ASSERT_NE(w, nullptr);
  // Counted from here, so any repaint requests made while opening the window do not matter.
  u64 before = w->invalidations;
  ThemeSet(app, ThemeModeDark);
  EXPECT_EQ(ThemeGet(app), ThemeModeDark);
  EXPECT_EQ(ThemeNow(app), &s->dark);
  EXPECT_EQ(s->dark.background, ThemeDefaultDark()->background);
  EXPECT_EQ(s->light.background, ThemeDefaultLight()->background);
  EXPECT_EQ(s->light.caret_blink.intervalMs, 300);
  EXPECT_EQ(s->dark.caret_blink.intervalMs, 300);
  EXPECT_EQ(RuntimeStyleNow(app)->background, ThemeDefaultDark()->background);
  EXPECT_TRUE(BaseThemeGlobal(app)->is_dark);
  EXPECT_EQ(BaseThemeGlobal(app)->resize_handle, ThemeDefaultDark()->border);
  EXPECT_EQ(w->invalidations, before + 1);
  ThemeSet(app, ThemeModeLight);
  EXPECT_EQ(ThemeNow(app), &s->light);
  EXPECT_EQ(s->light.background, ThemeDefaultLight()->background);
  EXPECT_EQ(s->dark.background, ThemeDefaultDark()->background);
  ThemeSet(app, ThemeModeLight);  // already active: still syncs and repaints
  EXPECT_EQ(w->invalidations, before + 3);
  EXPECT_EQ(s->dark.caret_blink.stopAfterMs, 5000);
}

TEST_F(ThemeStateTest, AColourEditedInAScopeResetsItsTokenUnlessTheTokenWasSetToMatch) {
  ThemeUpdateScope scope;
  Theme* t = ThemeBeginUpdate(app, false, &scope);
  EXPECT_EQ(t, ThemeNow(app));
  Rgba green{0, 200, 0, 255};
  // Only the colour field is written, not its token. Ending the scope has to notice the difference
  // and turn the token into a solid fill of the new colour.
  t->button_primary_hover_background = green;
  ThemeEndUpdate(&scope);
  // Two lookups are needed: the key gives the index of a colour, and that index gives the position
  // of its token in items.
  int token = ThemeColorToken(ThemeColorIndex(base::Str("button.primary.hover.background")));
  const Background& fill = ThemeNow(app)->tokens.items[token];
  EXPECT_EQ(fill.kind, BackgroundSolid);
  EXPECT_EQ(fill.color, green);
}

TEST_F(ThemeStateTest, InstallReplacesOneSlotKeepingTheCaretBlinkAndPushesOnlyTheActiveOne) {
  AppThemeState* s = ThemeStateOf(app);
  // Light is the active slot. The theme installed into dark below must end up with this 250, not
  // with the blink that custom brings along.
  s->light.caret_blink = CursorBlink{250, -1};
  Theme custom = *ThemeDefaultLight();
  custom.background = Rgba{10, 20, 30, 255};
  custom.mode = ThemeModeLight;  // the slot decides the mode
  EXPECT_EQ(ThemeInstall(app, ThemeModeDark, custom), 1);
  EXPECT_EQ(s->dark.mode, ThemeModeDark);
  EXPECT_EQ(s->dark.background, custom.background);
  EXPECT_EQ(s->dark.caret_blink.intervalMs, 250);
  EXPECT_EQ(RuntimeStyleNow(app)->background, ThemeDefaultLight()->background);  // light still shows
  EXPECT_EQ(ThemeInstall(nullptr, ThemeModeDark, custom), 0);
}

TEST_F(ThemeStateTest, ScrollbarModes) {
  // The four calls cover every pair of flags. When both flags are equal the result is hover; only
  // the two mixed pairs give the other modes.
  EXPECT_EQ(ScrollbarModeForSystem(true, false), ScrollbarAfterScrollOrHover);
  EXPECT_EQ(ScrollbarModeForSystem(false, false), ScrollbarHover);
  EXPECT_EQ(ScrollbarModeForSystem(true, true), ScrollbarHover);
  EXPECT_EQ(ScrollbarModeForSystem(false, true), ScrollbarAlways);
  ScrollbarModeSet(app, ScrollbarAlways);
  EXPECT_EQ(ScrollbarModeNow(app), ScrollbarAlways);
  EXPECT_EQ(ThemeStateOf(app)->dark.scrollbar_mode, ScrollbarAlways);
  EXPECT_EQ(RuntimeStyleNow(app)->scrollbarMode, ScrollbarAlways);
  ThemeSyncScrollbarAppearance(app);  // the headless platform has no scroller preference
  EXPECT_EQ(ScrollbarModeNow(app), ScrollbarAlways);
}

TEST_F(ThemeStateTest, TheFontTaskIsPostedOnceAndAgainAfterALaterUpdate) {
  // Read before the state is first used, since that first use is what posts the task.
  int queued = ExecQueued();
  AppThemeState* s = ThemeStateOf(app);
  EXPECT_TRUE(s->font_resolution_posted);
  EXPECT_EQ(ExecQueued(), queued + 1);
  ThemeSet(app, ThemeModeDark);  // a switch while a task waits posts no second one
  EXPECT_EQ(ExecQueued(), queued + 1);
  // A copy by value, so the comparison after draining is against the old font and not the slot
  // itself.
  Theme before = *ThemeNow(app);
  DrainTasks();
  EXPECT_FALSE(s->font_resolution_posted);
  // Compares the text pointers, which is stricter than equal names: the family must not even be
  // replaced by the same text stored elsewhere.
  EXPECT_EQ(ThemeNow(app)->font_family.s, before.font_family.s);  // resolving changes nothing
  ThemeSet(app, ThemeModeLight);
  EXPECT_TRUE(s->font_resolution_posted);
  // The drain emptied the queue, so the expected count is exactly 1 and no longer relative to
  // queued.
  EXPECT_EQ(ExecQueued(), 1);
}

TEST_F(ThemeStateTest, TheFontTaskOfAFreedApplicationDoesNothing) {
  // Made apart from the fixture's application so that it can be released while its task is still
  // waiting in the queue.
  App* other = AppMake(false);
  ASSERT_NE(ThemeStateOf(other), nullptr);
  EXPECT_TRUE(ThemeStateOf(other)->font_resolution_posted);
  AppRelease(other, false);
  DrainTasks();  // the task runs after its application is gone; ASan sees any use of it
  EXPECT_EQ(ExecQueued(), 0);
}

TEST_F(ThemeStateTest, WithAnotherFamilyTheTaskOnlyClearsTheFlag) {
  AppThemeState* s = ThemeStateOf(app);
  s->light.font_family = base::Str("DejaVu Sans");
  // Called directly instead of through the queue. First use of the state had set the flag, so
  // finding it false shows that the call cleared it.
  ThemeResolveDefaultFont(app);
  EXPECT_FALSE(s->font_resolution_posted);
  EXPECT_EQ(Std(ThemeNow(app)->font_family), "DejaVu Sans");
}

TEST(ThemeFont, AliasAndSubstitution) {
  EXPECT_EQ(Std(ThemeFontNameWithFallbacks(base::Str("Menlo"))), "Menlo");
  EXPECT_EQ(Std(ThemeFontNameWithFallbacks(base::Str(".SystemUIFont"))), ".AppleSystemUIFont");
  base::Str installed[] = {base::Str("DejaVu Sans"), base::Str("Noto Sans")};
  // The substitute is returned only if it differs from the current font and is among the installed
  // names. Otherwise the result is empty, as in the next three calls: same font, a partial name
  // ("Noto" does not match "Noto Sans"), and no name.
  EXPECT_EQ(Std(ThemeSubstituteSystemFont(base::Str("A"), base::Str("Noto Sans"), installed, 2)), "Noto Sans");
  EXPECT_EQ(Std(ThemeSubstituteSystemFont(base::Str("Noto Sans"), base::Str("Noto Sans"), installed, 2)), "");
  EXPECT_EQ(Std(ThemeSubstituteSystemFont(base::Str("A"), base::Str("Noto"), installed, 2)), "");
  EXPECT_EQ(Std(ThemeSubstituteSystemFont(base::Str("A"), base::Str(), installed, 2)), "");
}

}  // namespace
}  // namespace vorn
