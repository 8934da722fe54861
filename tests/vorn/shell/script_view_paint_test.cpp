// What a person sees of a mounted script application, drawn headless into an image: three rows
// filled with the theme's surface, muted and primary colours with their text, a rounded bordered
// box, and a view whose render fails showing the overlay card, then the banner over its last good
// rendering; and six hex colour literals painted as exactly those colours, as backgrounds, text
// colours and borders; and boxes styled for hover and press showing both under the pointer. The
// frames are kept as PNGs among the test artefacts.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/scope_test_util.h"

namespace vorn {
namespace {

using shell_test::ShellHost;

// The rows fixture (tests/data/shell_apps/rows), also shown in a real window by the gtk tests.
std::string RowsApp() { return shell_test::ReadFile(std::string(MVX_TEST_DATA_DIR) + "/shell_apps/rows/main.js"); }

std::vector<int> Rgb(const HeadlessFrame& frame, int x, int y) {
  const u8* px = frame.At(x, y);
  return {px[2], px[1], px[0]};
}

std::vector<int> Token(ShellHost& host, const char* name) {
  shell::CallScopeGuard scope = shell::EnterHostScope(host.window, host.app);
  Hsla color{};
  EXPECT_TRUE(shell::ThemeTokenColor(base::Str(name), &color)) << name;
  Rgba c = HslaToRgbaRounded(color);
  return {c.r, c.g, c.b};
}

int Differing(const HeadlessFrame& a, const HeadlessFrame& b, int width, int height) {
  int n = 0;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) n += Rgb(a, x, y) != Rgb(b, x, y);
  return n;
}

TEST(ScriptViewPaint, RowsFilledWithTheThemesTokensTextAndABorderedBox) {
  ShellHost host(300, 240);
  host.Write("main.js", RowsApp());
  ASSERT_NE(host.Mount(), nullptr);
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 300, 240);
  frame.WritePng("shell_frames", "script_rows.png");
  struct Row {
    const char* token;
    int y;
  } rows[] = {{"surface", 20}, {"muted", 60}, {"primary", 100}};
  for (const Row& r : rows) {
    // Right of the text, inside the row.
    EXPECT_EQ(Rgb(frame, 280, r.y), Token(host, r.token)) << r.token;
  }
  EXPECT_NE(Token(host, "surface"), Token(host, "primary")) << "the rows must be told apart";
  // The label's ink in the row's foreground colour.
  std::vector<int> foreground = Token(host, "primary_foreground");
  int ink = 0;
  for (int x = 16; x < 80; x++)
    for (int y = 92; y < 108; y++) ink += Rgb(frame, x, y) == foreground;
  EXPECT_GT(ink, 10) << "\"Primary\" is drawn";
  // The box: 16 px margin below the rows (y 136), 2 px border, a rounded corner left to the window.
  std::vector<int> border = Token(host, "border"), background = Token(host, "background");
  EXPECT_EQ(Rgb(frame, 16 + 40, 136), border) << "top border";
  EXPECT_EQ(Rgb(frame, 16 + 40, 137), border) << "two pixels wide";
  EXPECT_EQ(Rgb(frame, 16 + 40, 138), background) << "inside";
  EXPECT_EQ(Rgb(frame, 16, 136 + 20), border) << "left border";
  EXPECT_EQ(Rgb(frame, 16, 136), background) << "rounded corner";
}

TEST(ScriptViewPaint, AFailingRenderShowsTheOverlayThenTheBannerOverItsLastSnapshot) {
  ShellHost host(300, 240);
  std::string app = RowsApp();
  host.Write("main.js",
             app.replace(app.find("render() {"), 10, "render() {\n    if (!globalThis.good) return 'not an element';"));
  ScriptView* view = host.Mount();
  ASSERT_NE(view, nullptr);
  TestDraw(host.window);
  HeadlessFrame overlay(host.window, 300, 240);
  overlay.WritePng("shell_frames", "script_overlay.png");
  EXPECT_NE(Rgb(overlay, 280, 100), Token(host, "primary")) << "no rows: nothing rendered yet";
  ASSERT_EQ(runtime_test::Eval(host.runtime, "globalThis.good = true;"), "");
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  HeadlessFrame good(host.window, 300, 240);
  EXPECT_GT(Differing(overlay, good, 300, 240), 5000) << "the overlay card is gone";
  ASSERT_EQ(runtime_test::Eval(host.runtime, "globalThis.good = false;"), "");
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  HeadlessFrame banner(host.window, 300, 240);
  banner.WritePng("shell_frames", "script_banner.png");
  EXPECT_EQ(Rgb(banner, 280, 220), Rgb(good, 280, 220)) << "the last snapshot stays under the banner";
  EXPECT_GT(Differing(good, banner, 300, 240), 500) << "the banner is drawn over it";
}

// Literals whose channels do not survive a trip through HSL that truncates: each is painted as
// written, as a row's background, as a border and as the colour of block characters (both on
// the theme's background, so that only the literal itself can give their pixels).
TEST(ScriptViewPaint, HexColourLiteralsPaintExactlyTheirColour) {
  const char* kLiterals[] = {"#336699", "#123456", "#abcdef", "#010203", "#fedcba", "#7f7f80"};
  std::string rows;
  for (const char* literal : kLiterals) {
    rows += std::string("      .child(V.h_flex().h(30).bg('") + literal +
            "').child(V.div().w(60).h(30).border_4().border_color('" + literal +
            "').bg('background')).child(V.div().h(30).bg('background').text_size(28).text_color('" + literal +
            "').child('\u2588\u2588\u2588')))\n";
  }
  ShellHost host(300, 200);
  host.Write("main.js",
             "const V = __vorn;\nexport default class Literals extends V.View {\n  render() {\n"
             "    return V.v_flex().size_full().bg('background')\n" +
                 rows + "      ;\n  }\n}\n");
  ASSERT_NE(host.Mount(), nullptr);
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 300, 200);
  frame.WritePng("shell_frames", "script_literals.png");
  for (int i = 0; i < 6; i++) {
    Rgba want = RgbaHex(u32(strtoul(kLiterals[i] + 1, nullptr, 16)));
    std::vector<int> exact = {want.r, want.g, want.b};
    int y = 30 * i + 15;
    EXPECT_EQ(Rgb(frame, 290, y), exact) << kLiterals[i] << " as a background";
    EXPECT_EQ(Rgb(frame, 1, y), exact) << kLiterals[i] << " as a border";
    int ink = 0;
    for (int x = 60; x < 150; x++) ink += Rgb(frame, x, y) == exact;
    EXPECT_GT(ink, 10) << kLiterals[i] << " as a text colour";
  }
}

// Boxes styled for hover and press and given no handler of their own, one alone and one in a
// card that counts clicks: the pointer over either fills it with the hover colour, a press with
// the press colour, and a click on the inner box still reaches the card.
TEST(ScriptViewPaint, AStateStyledBoxShowsItsHoverAndPressUnderThePointer) {
  ShellHost host(300, 200);
  host.Write("main.js",
             "const V = __vorn;\nexport default class Styled extends V.View {\n  render() {\n"
             "    const box = () => V.div().w(100).h(40).bg('background')\n"
             "      .hover((s) => s.bg('primary')).active((s) => s.bg('destructive'));\n"
             "    return V.v_flex().size_full().bg('background')\n"
             "      .child(box())\n"
             "      .child(V.div().p_4().on_click(() => { globalThis.clicks = (globalThis.clicks || 0) + 1; })\n"
             "        .child(box()));\n  }\n}\n");
  ASSERT_NE(host.Mount(), nullptr);
  TestDraw(host.window);
  std::vector<int> background = Token(host, "background"), primary = Token(host, "primary");
  ASSERT_NE(background, primary);
  struct Box {
    const char* name;
    f32 x, y;  // the middle of the box: the first at the top, the second 16 points into the card
  } boxes[] = {{"alone", 50, 20}, {"in the card", 66, 76}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.name);
    HeadlessFrame before(host.window, 300, 200);
    EXPECT_EQ(Rgb(before, int(b.x), int(b.y)), background);
    TestSimulateMouseMove(host.window, base::PointF{b.x, b.y}, false, 0, Modifiers{});
    TestDraw(host.window);
    HeadlessFrame hovered(host.window, 300, 200);
    EXPECT_EQ(Rgb(hovered, int(b.x), int(b.y)), primary) << "hovered";
    TestSimulateMouseDown(host.window, base::PointF{b.x, b.y}, MouseLeft, Modifiers{}, 1);
    TestDraw(host.window);
    HeadlessFrame pressed(host.window, 300, 200);
    EXPECT_EQ(Rgb(pressed, int(b.x), int(b.y)), Token(host, "destructive")) << "pressed";
    TestSimulateMouseUp(host.window, base::PointF{b.x, b.y}, MouseLeft, Modifiers{}, 1);
    TestDraw(host.window);
  }
  HeadlessFrame last(host.window, 300, 200);
  last.WritePng("shell_frames", "script_state_styles.png");
  EXPECT_EQ(runtime_test::Value(host.runtime, "globalThis.clicks"), "1") << "the click on the inner box";
}

}  // namespace
}  // namespace vorn
