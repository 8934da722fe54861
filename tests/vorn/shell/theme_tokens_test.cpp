// The per-thread theme token cache: nothing is readable before a sync inside a call scope, a sync
// copies the application's base theme (or the defaults), the revision moves only when the copy
// changed, and the readers know exactly their own names.

#include "vorn/shell/theme_tokens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/bridged.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::shell {
namespace {

using test::Text;

// Walks the list with SeqStrFirst and SeqStrNext and stops at the first null or zero-length entry,
// so an empty name would end the list early. The entries are copied into std::string, which lets
// the tests compare them by value and index them by position.
std::vector<std::string> Names(const char* list) {
  std::vector<std::string> out;
  for (base::Str n = base::SeqStrFirst(list); n.s && n.len > 0; n = base::SeqStrNext(n)) out.push_back(Text(n));
  return out;
}

class ThemeTokensTest : public ::testing::Test {
 protected:
  // The window is opened on this app, and the guards that tests create from the two are locals of
  // the test body. They are therefore gone before TearDown frees the app.
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 120, 80, 1);
  }
  void TearDown() override { TestAppFree(app); }
  App* app = nullptr;
  Window* window = nullptr;
};

// The cache is per thread and outlives a test, so the runner's own thread may already hold tokens
// synced by an earlier test. A new thread is the one place where the state before the first sync
// can be seen.
TEST(ThemeTokens, EveryReaderFailsBeforeTheFirstSyncOnAThread) {
  struct Seen {
    // The starting values are the opposite of what is expected (true against false, 99 against 0),
    // so a reader that never ran cannot pass by accident.
    bool color = true, spacing = true, radius = true, typography = true;
    u32 revision = 99;
    std::string message;
  } seen;
  std::thread fresh([&] {
    Hsla c;
    f32 v = 0;
    TypographyTokens t;
    seen.color = ThemeTokenColor(base::Str("primary"), &c);
    seen.spacing = ThemeTokenSpacing(base::Str("md"), &v);
    seen.radius = ThemeTokenRadius(base::Str("md"), &v);
    seen.typography = ThemeTypographyTokens(&t);
    seen.revision = ThemeTokensRevision();
    // The message is copied into seen before the error is cleared, because the checks run after
    // this thread has ended.
    ShellError error;
    EXPECT_FALSE(BridgedAsColor(Bridged::String(base::Str("primary")), &c, &error));
    seen.message = Text(ShellErrorText(error));
    ShellErrorClear(&error);
  });
  // The results are plain fields without a lock, so they may be read only after the join.
  fresh.join();
  EXPECT_FALSE(seen.color);
  EXPECT_FALSE(seen.spacing);
  EXPECT_FALSE(seen.radius);
  EXPECT_FALSE(seen.typography);
  EXPECT_EQ(seen.revision, 0u);
  // A result of 0 from rfind with position 0 means that the message starts with this text.
  // Together with the search for the closing words, this checks both ends of the list of names
  // without fixing the middle.
  EXPECT_EQ(seen.message.rfind("unknown color token `primary`; expected one of: background, foreground,", 0), 0u)
      << seen.message;
  EXPECT_NE(seen.message.find("ring \xE2\x80\x94 or a #rrggbb literal"), std::string::npos) << seen.message;
}

TEST_F(ThemeTokensTest, AScopeWithoutAWindowOrOutsideEveryScopeDoesNotSync) {
  std::thread fresh([&] {
    f32 v = 0;
    {
      // This scope has an application but no window, which is not enough for a sync. The guard
      // ends with the inner block, so the next read runs outside every scope.
      CallScopeGuard scope = EnterHostScope(nullptr, app);
      EXPECT_FALSE(ThemeTokenSpacing(base::Str("md"), &v));
    }
    EXPECT_FALSE(ThemeTokenSpacing(base::Str("md"), &v));
    // Zero shows that neither of the failed reads synced on the way.
    EXPECT_EQ(ThemeTokensRevision(), 0u);
  });
  fresh.join();
}

TEST_F(ThemeTokensTest, DefaultsWithoutABaseThemeUseThisDesktopsFamilies) {
  // On a new thread the revision starts at 0, which makes the exact value 1 at the end
  // predictable. On the runner's thread it would depend on the tests that ran before.
  std::thread fresh([&] {
    CallScopeGuard scope = EnterHostScope(window, app);
    TypographyTokens t;
    // A fatal assertion here returns from the lambda alone, so the thread still ends normally and
    // the join below is reached.
    ASSERT_TRUE(ThemeTypographyTokens(&t));
    EXPECT_EQ(Text(t.sans), "sans-serif");
    EXPECT_EQ(Text(t.mono), "DejaVu Sans Mono");
    EXPECT_EQ(t.mono_md.size, 13);
    EXPECT_EQ(t.xl.line_height, 28);
    Hsla c;
    ASSERT_TRUE(ThemeTokenColor(base::Str("primary"), &c));
    // The reader hands out HSLA floats, so the colour is rounded back to RGBA before it is
    // compared with the hex value.
    EXPECT_EQ(HslaToRgbaRounded(c), RgbaHex(0x161616));
    ASSERT_TRUE(ThemeTokenColor(base::Str("ring"), &c));
    EXPECT_EQ(HslaToRgbaRounded(c), RgbaHex(0xA2A2A2));
    // Three reads in one scope leave the revision at 1: the first sync counts as a change from 0,
    // and the later reads find the same theme.
    EXPECT_EQ(ThemeTokensRevision(), 1u);
  });
  fresh.join();
}

TEST_F(ThemeTokensTest, ChangingTheBaseThemeRaisesTheRevisionByExactlyOne) {
  CallScopeGuard scope = EnterHostScope(window, app);
  base_theme::Theme theme;
  // A known theme is set and read once before the revision is noted, so that whatever an earlier
  // test left in this thread's cache is not counted as a change.
  BaseThemeSet(app, theme);
  f32 v = 0;
  ASSERT_TRUE(ThemeTokenSpacing(base::Str("md"), &v));
  u32 before = ThemeTokensRevision();
  ASSERT_TRUE(ThemeTokenSpacing(base::Str("md"), &v));
  EXPECT_EQ(ThemeTokensRevision(), before) << "a read without a change keeps the revision";

  theme.colors.primary = RgbaHex(0x2255AA);
  theme.spacing.md = 14;
  // Two fields change, but one sync copies both. The colour read takes the revision to before + 1,
  // and the spacing read after it finds nothing new and leaves it there.
  BaseThemeSet(app, theme);
  Hsla c;
  ASSERT_TRUE(ThemeTokenColor(base::Str("primary"), &c));
  EXPECT_EQ(ThemeTokensRevision(), before + 1);
  EXPECT_EQ(HslaToRgbaRounded(c), RgbaHex(0x2255AA));
  ASSERT_TRUE(ThemeTokenSpacing(base::Str("md"), &v));
  EXPECT_EQ(v, 14);
  EXPECT_EQ(ThemeTokensRevision(), before + 1);

  theme.is_dark = true;  // the leading byte alone is a change too
  BaseThemeSet(app, theme);
  ASSERT_TRUE(ThemeTokenSpacing(base::Str("md"), &v));
  EXPECT_EQ(ThemeTokensRevision(), before + 2);
}

// Each part of the copy is compared on its own: a change to any one token, family or style size,
// or to the dark flag, raises the revision by one and is read back, and setting the same theme
// again raises nothing. Removing the base theme goes back to the defaults, a change too.
TEST_F(ThemeTokensTest, AChangeToAnyOneTokenRaisesTheRevisionOnce) {
  CallScopeGuard scope = EnterHostScope(window, app);
  struct Case {
    const char* what;
    std::function<void(base_theme::Theme&)> change;
    std::function<bool(const ThemeTokenCache&)> read_back;
  };
  // The changes pile up in one theme that lives outside the loop, so each row has to set a value
  // that differs from what the theme already holds. The dark flag is flipped once, from false to
  // true, which the cache shows as mode 1.
  const Case kCases[] = {
      {"a colour", [](base_theme::Theme& t) { t.colors.ring = RgbaHex(0x123456); },
       [](const ThemeTokenCache& c) { return c.colors.ring == RgbaHex(0x123456); }},
      {"the unnamed colour", [](base_theme::Theme& t) { t.colors.selection = RgbaHex(0x654321); },
       [](const ThemeTokenCache& c) { return c.colors.selection == RgbaHex(0x654321); }},
      {"a radius", [](base_theme::Theme& t) { t.radius.full = 40; },
       [](const ThemeTokenCache& c) { return c.radius.full == 40; }},
      {"a spacing", [](base_theme::Theme& t) { t.spacing.xxs = 3; },
       [](const ThemeTokenCache& c) { return c.spacing.xxs == 3; }},
      {"the sans family", [](base_theme::Theme& t) { t.typography.sans = base::Str("Other Sans"); },
       [](const ThemeTokenCache& c) { return Text(c.typography.sans) == "Other Sans"; }},
      {"a style's weight", [](base_theme::Theme& t) { t.typography.mono_md.weight = 700; },
       [](const ThemeTokenCache& c) { return c.typography.mono_md.weight == 700; }},
      {"the dark flag", [](base_theme::Theme& t) { t.is_dark = !t.is_dark; },
       [](const ThemeTokenCache& c) { return c.mode == 1; }},
  };
  base_theme::Theme theme;
  BaseThemeSet(app, theme);
  ThemeTokensSync(app);
  for (const Case& c : kCases) {
    // The theme set last has already been copied at this point, so this sync returns a settled
    // revision to count from.
    u32 before = ThemeTokensSync(app);
    c.change(theme);
    BaseThemeSet(app, theme);
    EXPECT_EQ(ThemeTokensSync(app), before + 1) << c.what;
    EXPECT_TRUE(c.read_back(ThemeTokensCurrent())) << c.what;
    // Setting an equal theme must not count: the revision follows the content of the copy, not the
    // number of calls to BaseThemeSet.
    BaseThemeSet(app, theme);
    EXPECT_EQ(ThemeTokensSync(app), before + 1) << c.what << " set again";
  }
  // An application without a base theme reads the defaults: a change from the theme above.
  App* bare = TestAppNew();
  // The revision belongs to the thread's cache, not to an application. Syncing from another
  // application therefore compares its tokens with the copy left by the loop.
  u32 before = ThemeTokensRevision();
  EXPECT_EQ(ThemeTokensSync(bare), before + 1);
  EXPECT_EQ(Text(ThemeTokensCurrent().typography.sans), "sans-serif");
  EXPECT_EQ(ThemeTokensSync(bare), before + 1) << "the defaults again change nothing";
  TestAppFree(bare);
}

TEST_F(ThemeTokensTest, EachReaderKnowsExactlyItsOwnNames) {
  CallScopeGuard scope = EnterHostScope(window, app);
  // Both readers share one signature, so a row can name either of them. The value is ignored in
  // rows where known is false.
  struct Case {
    bool (*read)(base::Str, f32*);
    const char* name;
    bool known;
    f32 value;
  } cases[] = {
      {ThemeTokenSpacing, "xxs", true, 2},    {ThemeTokenSpacing, "xxl", true, 32},
      {ThemeTokenSpacing, "none", false, 0},  {ThemeTokenSpacing, "full", false, 0},
      {ThemeTokenSpacing, "MD", false, 0},    {ThemeTokenRadius, "none", true, 0},
      {ThemeTokenRadius, "full", true, 9999}, {ThemeTokenRadius, "lg", true, 8},
      {ThemeTokenRadius, "xxs", false, 0},    {ThemeTokenRadius, "xxl", false, 0},
      {ThemeTokenRadius, "Sm", false, 0},     {ThemeTokenRadius, "", false, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 exposes a reader that returns true without writing: the radius "none" is 0,
    // which a variable starting at 0 would match anyway.
    f32 v = -1;
    EXPECT_EQ(c.read(base::Str(c.name), &v), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(v, c.value) << c.name;
    }
  }
  Hsla h;
  EXPECT_FALSE(ThemeTokenColor(base::Str("Primary"), &h));
  EXPECT_FALSE(ThemeTokenColor(base::Str("selection"), &h)) << "the 18th colour has no name";
  EXPECT_FALSE(ThemeTokenColor(base::Str("primary"), nullptr));
}

// Each listed name reads the field at its own position, and a name extended, cut short or
// differing in case reads nothing.
TEST_F(ThemeTokensTest, EveryListedNameReadsTheFieldAtItsPosition) {
  CallScopeGuard scope = EnterHostScope(window, app);
  ThemeTokensSync(app);
  // This is a copy by value, so the expected fields stay put even though the reads below may sync
  // the thread's cache again.
  ThemeTokenCache cache = ThemeTokensCurrent();
  std::vector<std::string> colors = Names(ThemeColorTokenNames());
  for (int i = 0; i < (int)colors.size(); i++) {
    Hsla h;
    ASSERT_TRUE(ThemeTokenColor(base::Str(colors[i].c_str()), &h)) << colors[i];
    // The expected colour goes through a conversion from the stored RGBA, and the four floats are
    // then compared exactly, with no tolerance.
    Hsla want = HslaFromRgba(*ThemeColorTokenAt(&cache.colors, i));
    EXPECT_TRUE(h.h == want.h && h.s == want.s && h.l == want.l && h.a == want.a) << colors[i];
    // For "primary" the near misses are "primaryx", "primar" and "_primary". One that happens to
    // be a listed name itself is skipped, since reading it is right.
    for (const std::string& near : {colors[i] + "x", colors[i].substr(0, colors[i].size() - 1), "_" + colors[i]}) {
      bool listed = false;
      for (const std::string& c : colors) listed |= c == near;
      if (!listed) EXPECT_FALSE(ThemeTokenColor(base::Str(near.c_str()), &h)) << near;
    }
  }
  // The lambdas give the two field accessors one signature. They return a pointer into the cache
  // they are passed, here the local copy.
  struct Scale {
    const char* list;
    bool (*read)(base::Str, f32*);
    f32* (*field)(ThemeTokenCache*, int);
  } scales[] = {
      {ThemeSpacingTokenNames(), ThemeTokenSpacing,
       [](ThemeTokenCache* c, int i) { return ThemeSpacingTokenAt(&c->spacing, i); }},
      {ThemeRadiusTokenNames(), ThemeTokenRadius,
       [](ThemeTokenCache* c, int i) { return ThemeRadiusTokenAt(&c->radius, i); }},
  };
  for (const Scale& scale : scales) {
    std::vector<std::string> names = Names(scale.list);
    for (int i = 0; i < (int)names.size(); i++) {
      f32 v = -1;
      ASSERT_TRUE(scale.read(base::Str(names[i].c_str()), &v)) << names[i];
      EXPECT_EQ(v, *scale.field(&cache, i)) << names[i];
      // No name in either list becomes another listed name when "s" is added, so no filter like
      // the one for colours is needed.
      EXPECT_FALSE(scale.read(base::Str((names[i] + "s").c_str()), &v)) << names[i] << "s";
    }
  }
}

// The order is part of the contract, since a name's index in its list also selects its field.
TEST(ThemeTokens, NameListsHold17And7And6Names) {
  std::vector<std::string> colors = Names(ThemeColorTokenNames());
  std::vector<std::string> spacing = Names(ThemeSpacingTokenNames());
  std::vector<std::string> radius = Names(ThemeRadiusTokenNames());
  // The size is a fatal check because reading element 13 of a shorter vector would be undefined.
  ASSERT_EQ(colors.size(), 17u);
  EXPECT_EQ(colors.front(), "background");
  EXPECT_EQ(colors[13], "destructive_foreground");
  EXPECT_EQ(colors.back(), "ring");
  EXPECT_EQ(spacing, (std::vector<std::string>{"xxs", "xs", "sm", "md", "lg", "xl", "xxl"}));
  EXPECT_EQ(radius, (std::vector<std::string>{"none", "sm", "md", "lg", "xl", "full"}));
}

TEST_F(ThemeTokensTest, TheHostOfAScopeHasOneHolderAtATime) {
  CallScopeGuard scope = EnterHostScope(window, app);
  ScopeHostContext first = ScopeCurrentHost();
  EXPECT_EQ(first.app, app);
  // The first context is still held, so this one comes back with a null app instead of sharing the
  // host.
  ScopeHostContext second = ScopeCurrentHost();
  EXPECT_EQ(second.app, nullptr);
  // Releasing the first context is what makes the host available to the third within the same
  // scope.
  first.Release();
  ScopeHostContext third = ScopeCurrentHost();
  EXPECT_EQ(third.window, window);
  third.Release();
}

}  // namespace
}  // namespace vorn::shell
