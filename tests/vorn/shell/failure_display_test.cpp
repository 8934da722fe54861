// What a person sees of a script failure, drawn headless into images: the overlay card in place
// of a view and the banner over its last rendering, their sizes at rem 16, the red dot, the
// texts, Details unfolding the well after a click and Copy filling the clipboard and showing the
// check mark; and the sentences of the two kinds of failure.

#include "vorn/shell/failure_display.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "headless_frame.h"
#include "vorn/base/platform.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/failure_text.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {
namespace {

// A null pointer or a negative length gives an empty string.
std::string Text(base::Str s) { return std::string(s.s ? s.s : "", (size_t)(s.len > 0 ? s.len : 0)); }

// The index counts from zero. A null parent or an index past the end gives null, so lookups can be
// nested without checking each step.
El* NthChild(El* el, int n) {
  El* c = el ? el->firstChild : nullptr;
  while (c && n-- > 0) c = c->next;
  return c;
}

int ChildCount(const El* el) {
  int n = 0;
  for (El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

// What one frame of the display held: the pieces a test looks at, with their laid-out bounds.
struct Seen {
  // Render hands out the addresses of these bounds and they are filled once the frame is laid out,
  // so read them after a draw. A piece that the frame lacks keeps zero bounds.
  Bounds box{}, dot{}, details{}, copy{}, well{};
  std::string heading, label, copy_icon, well_family;
  int actions = 0;
  bool has_well = false;
  f32 well_font = 0;
};

// Root view of the test window. A test sets banner, failure and text, draws, and then reads back
// colors and seen.
struct FailureView {
  bool banner = false;
  u8 failure = ViewFailureRender;
  std::string text;
  FailureColors colors{};
  Seen seen;

  // Builds the real overlay or banner, then walks its children by position to find the pieces to
  // track. The indexes mirror the element trees of ShellErrorOverlay and ShellErrorBanner, so a
  // child added or moved there must be followed here.
  static El* Render(FailureView* v, Ctx* ctx) {
    // The guard has to be in place before the colours are resolved, since theme tokens are read
    // from the window's scope; it lasts until Render returns.
    shell::CallScopeGuard scope = shell::EnterHostScope(ctx->window, ctx->app);
    v->colors = FailureColorsResolve();
    // Clearing has to come before Track, which stores pointers into seen. Without it, has_well or
    // a label from the frame before would linger.
    v->seen = Seen{};
    // This borrows the bytes of v->text without copying them.
    base::Str text(v->text.data(), (int)v->text.size());
    Seen& s = v->seen;
    if (!v->banner) {
      El* overlay = ShellErrorOverlay(ctx, v->failure, text);
      El* card = NthChild(overlay, 0);
      El* top = NthChild(card, 0);
      El* heading = NthChild(top, 0);
      El* actions = NthChild(NthChild(card, 1), 1);
      // Either step may find nothing while the details are folded, and Track then gets a null
      // well.
      El* well = NthChild(NthChild(top, 2), 0);
      Track(&s, card, NthChild(heading, 0), NthChild(heading, 1), actions, well);
      return overlay;
    }
    El* banner = ShellErrorBanner(ctx, v->failure, text);
    El* row = NthChild(banner, 0);
    El* label = NthChild(row, 0);
    // The unfolded part counts as holding a well when it has exactly two children, the first being
    // the well. Any other count, as with a single wrapped line, passes null.
    El* more = NthChild(banner, 1);
    Track(&s, banner, NthChild(label, 0), NthChild(label, 1), NthChild(row, 2),
          ChildCount(more) == 2 ? NthChild(more, 0) : nullptr);
    // The banner lies over the view's last rendering.
    return Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(0x3366CC)))->Child(banner);
  }

  // The box, dot, title and at least one action must exist, because they are used unchecked; the
  // well may be null.
  static void Track(Seen* s, El* box, El* dot, El* title, El* actions, El* well) {
    box->BoundsOut(&s->box);
    dot->BoundsOut(&s->dot);
    s->heading = Text(title->text);
    s->actions = ChildCount(actions);
    // Copy is the last action whether or not Details stands before it: index 1 of two, or index 0
    // when it is alone.
    El* copy = NthChild(actions, s->actions - 1);
    copy->BoundsOut(&s->copy);
    s->copy_icon = Text(copy->firstChild ? ElIconPath(copy->firstChild) : base::Str());
    if (s->actions == 2) {
      El* details = NthChild(actions, 0);
      details->BoundsOut(&s->details);
      s->label = Text(NthChild(details, 0)->text);
    }
    if (well) {
      s->has_well = true;
      well->BoundsOut(&s->well);
      s->well_font = well->style.fontSize;
      s->well_family = Text(FontFamilyName(well->style.fontFamily));
    }
  }
};

base::PointF Centre(const Bounds& b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }

// Pixel bytes lie in the order blue, green, red. Each channel may differ by up to 23, so a red of
// 0x33 (51) accepts 28 to 74; the fourth byte is ignored.
bool Near(const u8* px, Rgba c) {
  auto close = [](int a, int b) { return a - b < 24 && b - a < 24; };
  return close(px[2], c.r) && close(px[1], c.g) && close(px[0], c.b);
}

class FailureDisplayTest : public ::testing::Test {
 protected:
  // The view gets its fields before the window opens, so the first draw already shows the wanted
  // failure and fills seen.
  void Open(bool banner, std::string text, float width, float height) {
    app = TestAppNew();
    view = EntityNew<FailureView>(app);
    FailureView* v = EntityGet(app, view);
    v->banner = banner;
    v->text = std::move(text);
    window = TestWindowOpen(app, view.id, width, height, 1);
    size_w = (int)width;
    size_h = (int)height;
    TestDraw(window);
  }
  void TearDown() override {
    // The app is made in Open and not in SetUp, so it is still null if a test ends before calling
    // Open.
    if (app) TestAppFree(app);
  }
  FailureView* V() { return EntityGet(app, view); }
  // The bounds usually refer into seen, which the redraw overwrites, so the centre is taken first.
  // Pending work then runs out before the draw, and seen describes the state after the click.
  void Click(const Bounds& b) {
    TestSimulateClick(window, Centre(b), Modifiers{});
    TestRunUntilParked(app);
    TestDraw(window);
  }
  App* app = nullptr;
  Window* window = nullptr;
  Entity<FailureView> view;
  int size_w = 0, size_h = 0;
};

const char kStackFailure[] =
    "TypeError: cannot read property 'rows' of undefined\n    at render (main.js:12)\n    at <anonymous> (main.js:40)";

TEST_F(FailureDisplayTest, OverlayCardUnfoldsItsDetailsAndCopies) {
  Open(false, kStackFailure, 900, 480);
  // The pixel sizes below rest on this: 42 rem is 672 pixels and 16 rem is 256.
  ASSERT_EQ(WindowRemSize(window), 16);
  {
    HeadlessFrame frame(window, size_w, size_h);
    frame.WritePng("shell_frames", "failure_overlay.png");
    const Seen& s = V()->seen;
    // The card keeps to 42 rem in a wider window, centred, with the dot in the destructive colour.
    EXPECT_EQ((int)s.box.w, 672);
    // The free width is split evenly, 114 pixels on each side, with one pixel allowed for
    // rounding.
    EXPECT_NEAR(s.box.x, (900 - 672) / 2.0, 1);
    EXPECT_EQ((int)s.dot.w, 6);
    EXPECT_EQ((int)s.dot.h, 6);
    base::PointF dot = Centre(s.dot);
    EXPECT_TRUE(Near(frame.At((int)dot.x, (int)dot.y), V()->colors.destructive));
    EXPECT_TRUE(Near(frame.At((int)s.box.x + 4, (int)s.box.y + 4), V()->colors.surface));
    EXPECT_EQ(s.heading, "This view could not be rendered");
    EXPECT_EQ(s.actions, 2);
    EXPECT_EQ(s.label, "Details");
    EXPECT_EQ(s.copy_icon, "icons/copy.svg");
    EXPECT_FALSE(s.has_well);
  }
  // The click uses the bounds from the last draw, and the block above has closed so that its
  // reference to seen is not read across the redraw.
  Click(V()->seen.details);
  {
    HeadlessFrame frame(window, size_w, size_h);
    frame.WritePng("shell_frames", "failure_overlay_details.png");
    const Seen& s = V()->seen;
    ASSERT_TRUE(s.has_well);
    EXPECT_GT(s.well.h, 0);
    // Three lines need not fill the well, so this checks just the upper limit; the next test
    // reaches it exactly.
    EXPECT_LE(s.well.h, 256);
    EXPECT_EQ(s.well_font, 11);
    EXPECT_EQ(s.well_family, base::PlatMonoFontName());
    EXPECT_TRUE(Near(frame.At((int)s.well.x + 2, (int)s.well.y + 2), V()->colors.background));
  }
  // Clearing first means that the text read below must come from this click.
  TestPlatformClipboardClear();
  Click(V()->seen.copy);
  HeadlessFrame frame(window, size_w, size_h);
  frame.WritePng("shell_frames", "failure_overlay_copied.png");
  EXPECT_EQ(V()->seen.copy_icon, "icons/check.svg");
  EXPECT_TRUE(V()->seen.has_well) << "copying keeps the details open";
  base::Arena* arena = base::ArenaNew();
  // The copied text is the overlay's heading, a blank line and then the failure in full, not
  // merely what was visible while folded.
  EXPECT_EQ(Text(TestReadFromClipboard(arena)), std::string("This view could not be rendered\n\n") + kStackFailure);
  base::ArenaDelete(arena);
}

TEST_F(FailureDisplayTest, TheWellStopsAt16RemAndScrolls) {
  std::string text = "Error: many frames";
  // With the message this makes 81 lines. At 11 pixels each they would need 891 even without
  // spacing, well over the 256 allowed.
  for (int i = 0; i < 80; i++) text += "\n    at frame" + std::to_string(i) + " (main.js:" + std::to_string(i) + ")";
  Open(false, text, 900, 700);
  Click(V()->seen.details);
  ASSERT_TRUE(V()->seen.has_well);
  EXPECT_EQ((int)V()->seen.well.h, 256);
  HeadlessFrame frame(window, size_w, size_h);
  frame.WritePng("shell_frames", "failure_overlay_long.png");
}

TEST_F(FailureDisplayTest, BannerOverTheLastRendering) {
  // One short line: nothing to unfold, so only Copy is offered.
  Open(true, "RangeError: too deep", 640, 240);
  {
    HeadlessFrame frame(window, size_w, size_h);
    frame.WritePng("shell_frames", "failure_banner.png");
    const Seen& s = V()->seen;
    EXPECT_EQ(s.box.x, 0);
    EXPECT_EQ(s.box.y, 0);
    EXPECT_EQ((int)s.box.w, 640);
    // A folded banner stays low, which also leaves the point at y 200 sampled below clear of it.
    EXPECT_LT(s.box.h, 60);
    EXPECT_EQ(s.heading, "Render failed");
    EXPECT_EQ(s.actions, 1);
    base::PointF dot = Centre(s.dot);
    EXPECT_TRUE(Near(frame.At((int)dot.x, (int)dot.y), V()->colors.destructive));
    // Below the banner the last rendering still shows.
    EXPECT_TRUE(Near(frame.At(320, 200), RgbaHex(0x3366CC)));
  }
  // A 97-character line unfolds to itself wrapped, with the note and no well.
  V()->text = "E" + std::string(96, 'x');
  V()->failure = ViewFailureReload;
  // Changing the fields does not touch seen; a new draw has to run Render first.
  TestDraw(window);
  // The test stops here if Details is missing, since its bounds would be zero and the click would
  // land in the window's corner.
  ASSERT_EQ(V()->seen.actions, 2);
  EXPECT_EQ(V()->seen.heading, "Reload failed");
  // Kept as a plain value because the click redraws and rewrites seen.
  float closed = V()->seen.box.h;
  Click(V()->seen.details);
  EXPECT_FALSE(V()->seen.has_well);
  // With no well to look for, the extra height is the sign that the line unfolded.
  EXPECT_GT(V()->seen.box.h, closed);
  HeadlessFrame frame(window, size_w, size_h);
  frame.WritePng("shell_frames", "failure_banner_open.png");
}

TEST(FailureColorsTest, ThemeTokensElseTheFallbacks) {
  // A thread whose token cache was never filled reads every fallback.
  FailureColors fallback{};
  // Joining before the table is built ensures that the thread has finished writing fallback, which
  // it captures by reference.
  std::thread([&] { fallback = FailureColorsResolve(); }).join();
  struct {
    Rgba got;
    u32 expected;
  } rows[] = {{fallback.background, 0xFFFFFF}, {fallback.surface, 0xFFFFFF},
              {fallback.foreground, 0x090909}, {fallback.muted_foreground, 0x737373},
              {fallback.border, 0xE4E4E4},     {fallback.destructive, 0xEE4444},
              {fallback.muted, 0xF5F5F5}};
  for (auto& r : rows) EXPECT_EQ(r.got, RgbaHex(r.expected)) << std::hex << r.expected;
  // Inside a window's scope the theme's own tokens win.
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  {
    // The block ends the scope before TestAppFree releases the app that it was entered with.
    shell::CallScopeGuard scope = shell::EnterHostScope(w, app);
    FailureColors c = FailureColorsResolve();
    Hsla token{};
    ASSERT_TRUE(shell::ThemeTokenColor(base::Str("muted_foreground"), &token));
    // Tokens are Hsla while the resolved colours are Rgba, so the expected value goes through a
    // rounding conversion before the exact comparison.
    EXPECT_EQ(c.muted_foreground, HslaToRgbaRounded(token));
    ASSERT_TRUE(shell::ThemeTokenColor(base::Str("destructive"), &token));
    EXPECT_EQ(c.destructive, HslaToRgbaRounded(token));
  }
  TestAppFree(app);
}

// The heading and the overlay text differ for a render, "re-rendered" against "rendered", but are
// the same for a reload. The row with 7 pins the fallback for unknown values.
TEST(FailureSentencesTest, RenderAndReload) {
  struct {
    u8 failure;
    const char* label;
    const char* heading;
    const char* overlay;
    const char* kept;
    const char* recovery;
  } rows[] = {
      {ViewFailureRender, "Render failed", "This view could not be re-rendered", "This view could not be rendered",
       "Showing the last version that rendered. Save a fix to re-render.",
       "Fix the script and save; the view re-renders on the next change."},
      {ViewFailureReload, "Reload failed", "This application could not be reloaded",
       "This application could not be reloaded",
       "Still running the code from before this change. Save a fix to reload.",
       "Fix the script and save; it reloads on the next change."},
      // Any other value counts as a render.
      {7, "Render failed", "This view could not be re-rendered", "This view could not be rendered",
       "Showing the last version that rendered. Save a fix to re-render.",
       "Fix the script and save; the view re-renders on the next change."},
  };
  for (auto& r : rows) {
    // EXPECT_STREQ compares the characters, where EXPECT_EQ on these C strings would compare
    // addresses.
    EXPECT_STREQ(ViewFailureLabel(r.failure), r.label);
    EXPECT_STREQ(ViewFailureHeading(r.failure), r.heading);
    EXPECT_STREQ(ViewFailureOverlayHeading(r.failure), r.overlay);
    EXPECT_STREQ(ViewFailureKeptNote(r.failure), r.kept);
    EXPECT_STREQ(ViewFailureRecovery(r.failure), r.recovery);
  }
}

}  // namespace
}  // namespace vorn
