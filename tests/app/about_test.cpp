// The About window and card in a headless file-manager window: the command and the version text
// open one window centred over the caller, a second request only brings it forward, a closed one
// is replaced by a fresh window; its keys (Escape and Ctrl+W close, only a plain Ctrl+C copies);
// the copied facts end in the "OS: " line; the version and build rows are plain text while the
// link rows open their pages; the bird stays; the card opens after resting on the version text.
// Pictures of the window and the card are kept.
#include "app/about.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "dock_window.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "test_str.h"
#include "vorn/elements/ids.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window_native.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text/open_url.h"
#include "window/chrome/caption_bar.h"

namespace {

std::vector<std::string> gAboutOpened;
// Stands in for the system's URL opener: it records the address and reports success, so a clicked
// link starts no browser and the test can compare what would have opened.
bool AboutCaptureOpen(base::Str url, bool) {
  gAboutOpened.push_back(Std(url));
  return true;
}

// Collects only pieces closed by a line feed: "a\nb\n" gives two lines, while "a\nb" gives just
// "a". A missing final line feed therefore shows up as a missing line.
std::vector<std::string> AboutLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '\n') continue;
    out.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

// Each test gets a 900 by 600 file-manager window, already drawn once so that its hit rectangles
// exist, on a 1440 by 900 screen. The About view is reached through the global gAbout, so the
// helpers look it up again at each use instead of keeping a pointer.
struct AboutTest : DockWindowTest {
  void SetUp() override {
    DockWindowTest::SetUp();
    vorn::HeadlessSetScreen(1440, 900);
    gAboutOpened.clear();
    vorn::SetOpenExternalHook(&AboutCaptureOpen);
    vorn::TestPlatformClipboardClear();
    OpenWindow(900, 600);
    Draw();
  }
  void TearDown() override {
    // The About window is shut down while the app still exists, because the base TearDown comes
    // after it. gAbout is cleared last, so the next test cannot look up an id left over from this
    // one.
    AppAboutShutdown();
    vorn::SetOpenExternalHook(nullptr);
    DockWindowTest::TearDown();
    gAbout = vorn::kNoEntity;
  }
  // Null both when no id is set and when the id's entity is gone from the app.
  AboutView* About() { return gAbout.Valid() ? vorn::EntityGet(app, vorn::Entity<AboutView>{gAbout}) : nullptr; }
  vorn::Window* AboutWindow() {
    AboutView* v = About();
    // A view can outlast its native window, so a window without its platform part counts as
    // closed. Tests read null here as "not open".
    return v && v->window && v->window->plat ? v->window : nullptr;
  }
  void DrawAbout() {
    vorn::Window* w = AboutWindow();
    ASSERT_NE(w, nullptr);
    // Forces a paint even when nothing changed, since AboutHit searches the rectangles left by the
    // last paint.
    w->redraw = true;
    vorn::TestDraw(w);
  }
  // Builds the element tree directly, without painting, in an arena of its own. The texts are
  // copied into std::string before the arena is deleted. Needs an open About window.
  std::vector<std::string> AboutTexts() {
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx ctx{app, AboutWindow(), arena, gAbout, 0};
    std::vector<std::string> texts;
    vorn::ElTreeTexts(AboutView::Render(About(), &ctx), &texts);
    base::ArenaDelete(arena);
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& s) {
    return std::find(texts.begin(), texts.end(), s) != texts.end();
  }
  // The hit of an element the About window's box names at its top level.
  const vorn::HitRect* AboutHit(const char* name) {
    vorn::Window* w = AboutWindow();
    if (!w) return nullptr;
    // A name at the top level is folded onto 0, with no parent scope. An element nested under
    // another name has a different id and is not found this way.
    int id = vorn::IdDerived(vorn::IdFoldName(0, base::Str(name)));
    for (const vorn::HitRect& h : w->paint.hits) {
      if (h.id == id) return &h;
    }
    return nullptr;
  }
  bool ClickAbout(const char* name) {
    const vorn::HitRect* hit = AboutHit(name);
    if (!hit) return false;
    // The hit points into the window's paint data, so its centre is worked out before the click
    // and not used after the redraw. That redraw gives the next click current rectangles, and it
    // fails the test if the click closed the window.
    vorn::TestSimulateClick(AboutWindow(), Centre(hit->bounds), vorn::Modifiers{});
    DrawAbout();
    return true;
  }
  void Key(int key, bool ctrl, bool shift = false, bool alt = false, bool cmd = false) {
    vorn::KeyEvent e;
    e.key = key;
    e.down = true;
    e.ctrl = ctrl;
    e.shift = shift;
    e.alt = alt;
    e.cmd = cmd;
    vorn::Ctx ctx{app, AboutWindow(), nullptr, gAbout, 0};
    // The event goes straight to the About key handler, bypassing the window's input dispatch; the
    // app then runs until idle so that follow-up work is done before the caller checks.
    AboutOnKey(About(), &ctx, &e);
    vorn::TestRunUntilParked(app);
  }
  std::string Clipboard() {
    base::Arena* arena = base::ArenaNew();
    base::Str read = vorn::TestReadFromClipboard(arena);
    std::string text = read.len > 0 ? Std(read) : std::string();
    base::ArenaDelete(arena);
    return text;
  }
};

TEST_F(AboutTest, TheCommandOpensOneWindowCentredOverTheCallerAndASecondOnlyActivatesIt) {
  AppShowAbout(nullptr);
  EXPECT_EQ(AboutWindow(), nullptr) << "no window to open over";
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  CmdRun(view, &ctx, kCmdAbout);
  vorn::Window* about = AboutWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(Std(vorn::HeadlessNativeOf(about)->title), "About Morvane File Manager");
  vorn::ScreenBounds opened = vorn::WindowFrameBounds(about);  // the headless frame is the size asked for
  EXPECT_EQ(opened.w, 460);
  EXPECT_EQ(opened.h, 340);
  vorn::ScreenBounds f = vorn::WindowFrameBounds(about), o = vorn::WindowFrameBounds(window);
  // With a caller of 900 by 600, centring puts the 460 by 340 window 220 to the right and 130
  // below the caller's corner. The tolerance of 1 absorbs rounding of the halves.
  EXPECT_NEAR(f.x + f.w / 2, o.x + o.w / 2, 1) << "centred over the caller";
  EXPECT_NEAR(f.y + f.h / 2, o.y + o.h / 2, 1);
  EXPECT_EQ(vorn::HeadlessKeyWindow(), about);

  vorn::EntityId first = gAbout;
  // The caller is made the active window first; otherwise the About window would still be in front
  // and the later check would prove nothing.
  vorn::AppActivate(window);
  AppShowAbout(window);
  EXPECT_EQ(AboutWindow(), about) << "the open window is reused";
  EXPECT_EQ(gAbout.Word(), first.Word());
  EXPECT_EQ(vorn::HeadlessKeyWindow(), about) << "and brought to the front";
}

TEST_F(AboutTest, AfterClosingTheNextRequestOpensAFreshWindow) {
  AppShowAbout(window);
  DrawAbout();
  // Copying first marks this view, so a reused view would betray itself by still showing "Copied".
  Key('C', true);
  EXPECT_TRUE(About()->copied);
  EXPECT_TRUE(Has(AboutTexts(), "Copied"));
  vorn::Window* old = AboutWindow();
  vorn::EntityId first = gAbout;
  vorn::AppClose(old);
  EXPECT_EQ(AboutWindow(), nullptr);
  AppShowAbout(window);
  ASSERT_NE(AboutWindow(), nullptr);
  EXPECT_NE(gAbout.Word(), first.Word()) << "the stale view was dropped";
  EXPECT_EQ(vorn::EntityGet(app, first), nullptr);
  EXPECT_FALSE(About()->copied);
  EXPECT_TRUE(Has(AboutTexts(), "Copy program and machine info to clipboard"));
  EXPECT_FALSE(Has(AboutTexts(), "Copied"));
}

TEST_F(AboutTest, KeysCloseAndCopyOnlyWithTheirModifiers) {
  struct Case {
    const char* name;
    int key;
    bool ctrl, shift, alt, cmd;
    // The expected outcome: whether the window is gone afterwards and whether the clipboard holds
    // text.
    bool closes, copies;
  } cases[] = {
      {"Escape", 27, false, false, false, false, true, false},
      {"Ctrl+W", 'W', true, false, false, false, true, false},
      {"Ctrl+Alt+W", 'W', true, false, true, false, false, false},
      {"Ctrl+C", 'C', true, false, false, false, false, true},
      {"Ctrl+Shift+C", 'C', true, true, false, false, false, false},
      {"Ctrl+Alt+C", 'C', true, false, true, false, false, false},
      {"Cmd+C", 'C', false, false, false, true, false, false},
      {"C", 'C', false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vorn::TestPlatformClipboardClear();
    AppShowAbout(window);
    ASSERT_NE(AboutWindow(), nullptr);
    Key(c.key, c.ctrl, c.shift, c.alt, c.cmd);
    EXPECT_EQ(AboutWindow() == nullptr, c.closes);
    EXPECT_EQ(!Clipboard().empty(), c.copies) << Clipboard();
    if (AboutWindow()) {
      EXPECT_EQ(About()->copied, c.copies);
      // A window that survived its key is closed here, so the next case starts with a new view
      // whose copied flag is unset.
      vorn::AppClose(AboutWindow());
    }
  }
}

TEST_F(AboutTest, TheCopiedFactsEndWithTheOperatingSystemLine) {
  std::string text = Std(AboutInfoTextTemp());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::vector<std::string> lines = AboutLines(text);
  ASSERT_EQ(lines.size(), 5u) << text;
  EXPECT_EQ(lines[0], "Morvane File Manager 26.11.26 64-bit");
  // Five characters of "Git: " and a 40-digit commit hash make 45; the search below starts at
  // index 5 to check just the hash for lowercase hex digits.
  ASSERT_EQ(lines[1].size(), 5u + 40u) << lines[1];
  EXPECT_EQ(lines[1].substr(0, 5), "Git: ");
  EXPECT_EQ(lines[1].find_first_not_of("0123456789abcdef", 5), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].substr(0, 7), "Built: ");
  EXPECT_GT(lines[2].size(), 7u + 10u);
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  // readlink adds no terminating zero, so the string is built from the returned length.
  EXPECT_EQ(lines[3], "Exe: " + std::string(exe, size_t(n)));
  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(lines[4], std::string("OS: ") + u.sysname + " " + u.release);
}

TEST_F(AboutTest, VersionAndBuildRowsArePlainTextAndLinkRowsOpenTheirPages) {
  AppShowAbout(window);
  DrawAbout();
  std::vector<std::string> texts = AboutTexts();
  EXPECT_TRUE(Has(texts, "Morvane File Manager"));
  EXPECT_TRUE(Has(texts, "version"));
  EXPECT_TRUE(Has(texts, "26.11.26 64-bit"));
  EXPECT_TRUE(Has(texts, "built on"));
  EXPECT_TRUE(Has(texts, Std(AboutRowTemp(1).value)));
  // No hit rectangle means the row cannot be clicked; rows from 2 on must have one.
  EXPECT_EQ(AboutHit("about-row-0"), nullptr);
  EXPECT_EQ(AboutHit("about-row-1"), nullptr);
  for (int i = 2; i < kAboutRowCount; i++) {
    AboutRow row = AboutRowTemp(i);
    SCOPED_TRACE(Std(row.label));
    ASSERT_GT(row.link.len, 0);
    EXPECT_TRUE(Has(texts, Std(row.label)));
    EXPECT_TRUE(Has(texts, Std(row.value)));
    gAboutOpened.clear();
    std::string name = "about-row-" + std::to_string(i);
    ASSERT_TRUE(ClickAbout(name.c_str()));
    EXPECT_EQ(gAboutOpened, std::vector<std::string>{Std(row.link)});
  }
  // An index one past the last row yields an empty row.
  EXPECT_EQ(AboutRowTemp(kAboutRowCount).label.len, 0);

  vorn::HeadlessFrame f(AboutWindow(), 460, 340);
  EXPECT_TRUE(f.WritePng("about_png", "about_window.png"));

  gAboutOpened.clear();
  ASSERT_TRUE(ClickAbout("about-bird"));
  EXPECT_FALSE(About()->birdGone) << "the bird never flies away here";
  EXPECT_TRUE(gAboutOpened.empty());
  ASSERT_TRUE(ClickAbout("about-copy-info"));
  EXPECT_TRUE(About()->copied);
  EXPECT_EQ(Clipboard(), Std(AboutInfoTextTemp()));
}

TEST_F(AboutTest, TheVersionTextOpensTheWindowAndRestingOnItOpensTheCard) {
  const vorn::HitRect* version = nullptr;
  for (const vorn::HitRect& h : window->paint.hits) {
    if (h.id ==
        vorn::IdDerived(vorn::IdFoldName(vorn::IdFoldName(0, base::Str("about-hover")), base::Str("trigger")))) {
      version = &h;
    }
  }
  ASSERT_NE(version, nullptr) << "the version text is the card's trigger";
  // Kept as a copy because later draws can replace the hit list; the final click uses it again.
  base::PointF at = Centre(version->bounds);
  vorn::TestSimulateMouseMove(window, at, false, vorn::MouseLeft, vorn::Modifiers{});
  Draw();
  auto cardTexts = [&] {
    std::vector<std::string> texts;
    base::Arena* arena = base::ArenaNew();
    vorn::Ctx ctx{app, window, arena, viewId, 0};
    // The card is built around an empty trigger, so its program name appears only while the card
    // is open.
    vorn::ElTreeTexts(AboutHoverCardEl(&ctx, vorn::Div(arena)), &texts);
    base::ArenaDelete(arena);
    return texts;
  };
  EXPECT_FALSE(Has(cardTexts(), "Morvane File Manager")) << "not before the delay";
  vorn::TestAdvanceClock(app, 450);
  EXPECT_FALSE(Has(cardTexts(), "Morvane File Manager"));
  // 450 + 100 = 550 ms of rest, which passes the 500 ms delay that 450 ms had not reached.
  vorn::TestAdvanceClock(app, 100);
  Draw();
  std::vector<std::string> texts = cardTexts();
  EXPECT_TRUE(Has(texts, "Morvane File Manager")) << "open after 500 ms";
  EXPECT_FALSE(Has(texts, "Copy program and machine info to clipboard")) << "the card has no copy button";
  vorn::HeadlessFrame f(window, 900, 600);
  EXPECT_TRUE(f.WritePng("about_png", "about_card.png"));

  // Set by hand so that the check after closing shows the card's closing resets it.
  gPopupBirdGone = true;
  vorn::TestSimulateMouseMove(window, base::PointF{450, 300}, false, vorn::MouseLeft, vorn::Modifiers{});
  vorn::TestAdvanceClock(app, 250);
  Draw();
  EXPECT_FALSE(Has(cardTexts(), "Morvane File Manager")) << "closed 200 ms after the pointer left";
  EXPECT_FALSE(gPopupBirdGone) << "a closed card's bird is back";

  Click(at);
  EXPECT_NE(AboutWindow(), nullptr) << "a click on the version text opens the window";
}

}  // namespace
