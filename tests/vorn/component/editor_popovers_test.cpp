// The code editor's diagnostic and hover popovers in a headless window over an editor: which
// indexes and texts give a popover, the severity colours and the mixed fill (painted), the size
// limits of 32 x 20 rem, the side chosen by the room above the hovered range, the scroll kept for
// one range and reset for a new one, the wheel scrolling the popover and not the editor, a press
// outside ending the hover, and the link rule. A severity-2 popover is kept as PNG artefacts,
// light and dark.

#include "vorn/component/editor_popovers.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "component_test.h"
#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/input_view.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Drives the popovers from the outside: a test writes the hover or diagnostic fields of one
// InputState, draws, and reads back the element tree, the painted pixels or the kept scroll state.
// The fixture's view rebuilds the page when it is drawn and leaves the popover it built, or null,
// in a member. An element found in one frame has to be looked up again after the next draw. The
// hover text and the diagnostics are only borrowed by the editor state, so the fixture holds them
// for as long as a frame can read them.
std::string LongText(int lines) {
  std::string s;
  // The empty line after each sentence makes it a paragraph of its own when the text is read as
  // Markdown, so 60 of them are far taller than a popover may be.
  for (int i = 0; i < lines; i++) s += "Line " + std::to_string(i + 1) + " of the hover text.\n\n";
  return s;
}

class EditorPopoverTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    input.mode = InputCodeEditor;
    std::string text;
    // 200 lines cannot fit in a window 600 high, so the editor has room to scroll. Without that,
    // the check that the wheel leaves the editor alone would prove nothing.
    for (int i = 0; i < 200; i++) text += "int value" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    InputSetValue(&input, base::Str(text.c_str(), int(text.size())));
    view = EntityNew<BuildView>(app);
    // The closure captures the fixture, so it must not run after the fixture is gone.
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* page = Div(c->arena)->FlexCol()->W(kW)->H(kH)->Bg(BackgroundSolidOf(ThemeNow(app)->background));
      El* frame = InputBase::New(c, base::Str("editor"), true, RoleNone)->BindInput(&input);
      frame->W(-2)->Grow(1)->MinH(0)->ClipY()->Child(vorn::Editor::New(c, &input));
      page->Child(frame);
      // Cleared on each build, so a frame without a popover leaves null here and not an element of
      // an earlier frame.
      popover = nullptr;
      // A negative index skips the diagnostic popover. When there is none, or it yields no
      // element, the hover popover gets its turn, so the two are never shown together.
      if (input.diagnosticPopover >= 0) popover = DiagnosticPopover::New(c, &input, input.diagnosticPopover)->IntoEl();
      if (!popover) popover = HoverPopover::New(c, &input, input.hoverPopover.range, input.hoverPopover.text)->IntoEl();
      if (popover) page->Child(popover);
      return page;
    };
    w = TestWindowOpen(app, view.id, kW, kH, 1);
    Draw();
  }
  void TearDown() override {
    // The editor state outlives the window: it lets go of the window first.
    if (input.focused) InputBlur(&input, app, w);
    // Frees the messages and takes the borrowed pointers out of the editor state before the
    // application is torn down.
    ClearDiagnostics();
    base::ArenaDelete(arena);
    ComponentAppTest::TearDown();
  }
  // The tests write the editor state's fields directly, which notifies nobody. The window is
  // therefore invalidated by hand, or the draw could keep the old tree.
  void Draw() {
    TestSettle(w);
    AppInvalidate(w);
    TestDraw(w);
  }
  // Shows a hover popover for a range. The text is copied into the fixture first because the
  // editor state keeps only a pointer and a length, and the dismissed mark is cleared because an
  // earlier press outside may have left it set.
  void Hover(Selection range, const std::string& text, Bounds anchor) {
    hoverText = text;
    input.hoverPopover.range = range;
    input.hoverPopover.text = base::Str(hoverText.c_str(), int(hoverText.size()));
    input.hoverAnchor = anchor;
    input.hoverDismissed = false;
    Draw();
    Draw();
  }
  // Adds a diagnostic and shows it. The message is duplicated, and ClearDiagnostics is what frees
  // it. Calls add up: the newest entry is the one shown, at index len - 1.
  void Diagnose(u8 severity, const char* message, Bounds anchor) {
    Diagnostic d;
    // Counting from 0, offset 4 is the v of value0 in the first line, "int value0 = 0;".
    d.start = 4, d.end = 9;
    d.severity = severity;
    d.message = base::StrDup(base::Str(message));
    diagnostics.Append(d);
    // Read again after every append, since a growing vector may move its elements and leave the
    // old pointer dangling.
    input.diagnostics = diagnostics.els;
    input.diagnosticCount = diagnostics.len;
    input.diagnosticPopover = diagnostics.len - 1;
    input.hoverAnchor = anchor;
    Draw();
    Draw();
  }
  // Frees each message before dropping the entries, then resets the pointer, count and index
  // together so that the next build finds no freed text. It does not draw, so the popover member
  // still names the last frame's element.
  void ClearDiagnostics() {
    for (Diagnostic& d : diagnostics) base::StrFree(d.message);
    diagnostics.Clear();
    input.diagnostics = nullptr;
    input.diagnosticCount = 0;
    input.diagnosticPopover = -1;
  }
  El* Surface() { return ComponentFindId(popover, "hover-popover-content"); }
  // Finds the popover's kept view state by the editor state and a name, which must be the one the
  // popover itself uses. The context has no arena, as no element is built through it.
  InputMenuViewState* View(const char* name) {
    Ctx ctx{app, w, nullptr, view.id, 0};
    return EntityGet(app, Entity<InputMenuViewState>{InputMenuView(&ctx, &input, name)});
  }

  static constexpr float kW = 900, kH = 600;
  InputState input;
  base::Arena* arena = base::ArenaNew();
  std::string hoverText;
  base::Vec<Diagnostic> diagnostics;  // the editor borrows them
  Window* w = nullptr;
  Entity<BuildView> view;
  El* popover = nullptr;
};

TEST_F(EditorPopoverTest, OnlyAValidIndexOrATextGivesAPopover) {
  Diagnose(1, "unused variable", Bounds{60, 200, 40, 18});
  struct Case {
    int index;
    bool popover;
  };
  // One diagnostic is stored, so 0 is the only valid index and 1 is the first past the end.
  const Case cases[] = {{-1, false}, {0, true}, {1, false}, {-7, false}};
  Ctx ctx{app, w, arena, view.id, 0};
  for (const Case& c : cases) {
    EXPECT_EQ(DiagnosticPopover::New(&ctx, &input, c.index)->IntoEl() != nullptr, c.popover) << c.index;
  }
  EXPECT_EQ(DiagnosticPopover::New(&ctx, nullptr, 0)->IntoEl(), nullptr);
  EXPECT_EQ(HoverPopover::New(&ctx, &input, Selection{0, 3}, base::Str(""))->IntoEl(), nullptr);
  EXPECT_EQ(HoverPopover::New(&ctx, nullptr, Selection{0, 3}, base::Str("x"))->IntoEl(), nullptr);
  // Index -1 leaves the turn to the hover popover.
  input.diagnosticPopover = -1;
  Hover(Selection{0, 3}, "**int**: a whole number", Bounds{10, 200, 30, 18});
  ASSERT_NE(Surface(), nullptr);
  EXPECT_GT(Surface()->bounds.w, 0);
}

TEST_F(EditorPopoverTest, SeverityColoursAndTheMixedFillArePainted) {
  // Hand-worked: round(0.8 b + 0.2 c) per channel.
  struct Mix {
    Rgba bg, color, want;
  };
  // In the first row red is 0.8 * 255 + 0.2 * 234 = 250.8, so 251. The second row shows that alpha
  // is mixed as well: 0.8 * 0 + 0.2 * 255 = 51.
  const Mix mixes[] = {
      {{255, 255, 255, 255}, {234, 179, 8, 255}, {251, 240, 206, 255}},
      {{0, 1, 2, 0}, {5, 0, 0, 255}, {1, 1, 2, 51}},
      {{10, 10, 10, 255}, {10, 10, 10, 255}, {10, 10, 10, 255}},
  };
  for (const Mix& m : mixes) EXPECT_EQ(ComponentHex(DiagnosticFill(m.bg, m.color)), ComponentHex(m.want));
  const Theme& t = *ThemeNow(app);
  struct Sev {
    u8 severity;
    Rgba color;
  };
  // 0 has a colour of its own, while 9 gets the same blue as 3: a severity outside the known ones
  // is no error.
  const Sev sevs[] = {{1, t.base_red}, {2, t.base_yellow}, {0, t.base_cyan}, {3, t.base_blue}, {9, t.base_blue}};
  for (const Sev& s : sevs) EXPECT_EQ(ComponentHex(DiagnosticSeverityColor(t, s.severity)), ComponentHex(s.color));

  Diagnose(2, "shadowed name", Bounds{60, 200, 40, 18});
  El* surface = Surface();
  ASSERT_NE(surface, nullptr);
  HeadlessFrame f(w, int(kW), int(kH));
  Rgba want = DiagnosticFill(t.background, t.base_yellow);
  // Samples the middle of the surface 3 points above its bottom edge, to hit the fill and not the
  // text.
  Rgba fill = ComponentPixel(f, surface->bounds.x + surface->bounds.w / 2, surface->bounds.y + surface->bounds.h - 3);
  EXPECT_TRUE(ComponentNear(fill, want, 2)) << ComponentHex(fill) << " want " << ComponentHex(want);
  EXPECT_EQ(ComponentHex(surface->style.fg), ComponentHex(t.base_yellow));
}

TEST_F(EditorPopoverTest, APopoverStaysWithin32By20RemAndTakesTheSideWithRoom) {
  // Pins the base size so that the limits are known numbers: 32 * 16 = 512 wide and 20 * 16 = 320
  // high.
  WindowSetRemSize(w, 16);
  struct Case {
    const char* name;
    Bounds anchor;
    bool below;
  };
  // At y 450 a popover of 320 fits above the range. At y 30 it cannot, but below the range, from
  // 48 on, there are 552 points left.
  const Case cases[] = {
      {"room above", Bounds{100, 450, 60, 18}, false},
      {"little room above", Bounds{100, 30, 60, 18}, true},
  };
  for (const Case& c : cases) {
    // The range is derived from the anchor, 450 to 453 and then 30 to 33, so each case counts as a
    // new hover.
    Hover(Selection{int(c.anchor.y), int(c.anchor.y) + 3}, LongText(60), c.anchor);
    El* surface = Surface();
    ASSERT_NE(surface, nullptr) << c.name;
    EXPECT_LE(surface->bounds.w, 32 * 16 + 0.5f) << c.name;
    EXPECT_LE(surface->bounds.h, 20 * 16 + 0.5f) << c.name;
    if (c.below) EXPECT_GE(surface->bounds.y, c.anchor.y + c.anchor.h - 0.5f) << c.name;
    else EXPECT_LE(surface->bounds.y + surface->bounds.h, c.anchor.y + 0.5f) << c.name;
    EXPECT_GE(surface->bounds.y, 0) << c.name;
    EXPECT_LE(surface->bounds.y + surface->bounds.h, kH) << c.name;
  }
  // A narrow window: the width is the window's less a margin on each side.
  TestSimulateResize(w, 300, kH);
  Hover(Selection{1, 2}, "short", Bounds{20, 300, 10, 18});
  ASSERT_NE(Surface(), nullptr);
  // The margin is 8 on each side: 300 - 16 = 284, well under the 512 limit. Even a one-word text
  // takes the whole width.
  EXPECT_NEAR(Surface()->bounds.w, 300 - 16, 0.5f);
}

TEST_F(EditorPopoverTest, TheWheelScrollsThePopoverAndANewRangeStartsAtTheTop) {
  Hover(Selection{10, 14}, LongText(60), Bounds{100, 450, 60, 18});
  El* surface = Surface();
  ASSERT_NE(surface, nullptr);
  // This state outlives the frames, unlike the elements, so the pointer is read again after each
  // draw below.
  InputMenuViewState* s = View("hover-popover");
  ASSERT_NE(s, nullptr);
  double editorScroll = input.scrollOffsetY;
  base::PointF at{surface->bounds.x + surface->bounds.w / 2, surface->bounds.y + surface->bounds.h / 2};
  TestSimulateScrollWheel(w, at, base::PointF{0, -120}, Modifiers{});
  Draw();
  EXPECT_GT(s->scrollOffset, 0) << "the popover scrolled";
  EXPECT_EQ(input.scrollOffsetY, editorScroll) << "the editor under it did not";
  // Never past the end of its content.
  for (int i = 0; i < 40; i++) TestSimulateScrollWheel(w, at, base::PointF{0, -400}, Modifiers{});
  Draw();
  ASSERT_NE(s->scrollElement, nullptr);
  // The furthest offset is the content height less the visible height, with half a point for
  // rounding. The 40 turns above ask for 16000 points, far more than the content has.
  EXPECT_LE(s->scrollOffset, s->scrollElement->contentH - s->scrollElement->bounds.h + 0.5f);
  f32 kept = s->scrollOffset;
  // The same range again keeps the scroll; another range starts at the top.
  Hover(Selection{10, 14}, LongText(60), Bounds{100, 450, 60, 18});
  EXPECT_EQ(s->scrollOffset, kept);
  // The text and the anchor are the same as before and only the range differs, so it is the range
  // that decides whether the scroll is kept.
  Hover(Selection{30, 34}, LongText(60), Bounds{100, 450, 60, 18});
  EXPECT_EQ(s->scrollOffset, 0);
}

TEST_F(EditorPopoverTest, APressOutsideEndsTheHover) {
  Diagnose(1, "error here", Bounds{60, 300, 40, 18});
  ASSERT_NE(Surface(), nullptr);
  // Set without a draw: the diagnostic is on screen and a hover waits behind it. The press has to
  // end both, or the hover popover would take over in the next frame.
  input.hoverPopover.text = base::Str("also hovering");
  TestSimulateMouseDown(w, base::PointF{kW - 20, kH - 20}, 0, Modifiers{}, 1);
  EXPECT_EQ(input.diagnosticPopover, -1);
  EXPECT_EQ(input.hoverPopover.text.len, 0);
  EXPECT_TRUE(input.hoverDismissed);
  Draw();
  EXPECT_EQ(popover, nullptr);
}

TEST_F(EditorPopoverTest, OnlyWebLinksOpen) {
  struct Case {
    const char* target;
    bool allowed;
  };
  const Case cases[] = {{"https://example.org/doc", true}, {"http://127.0.0.1/x", true}, {"file:///etc/passwd", false},
                        {"/usr/bin/xterm", false},         {"custom-scheme:run", false}, {"javascript:alert(1)", false},
                        {"HTTPS://upper", false},          {"https:/", false},           {"", false}};
  for (const Case& c : cases) EXPECT_EQ(EditorPopoverLinkAllowed(base::Str(c.target)), c.allowed) << c.target;
}

TEST_F(EditorPopoverTest, PaintsASeverityTwoPopoverLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    // Diagnose appends, so clearing first leaves exactly one entry in each theme's picture.
    ClearDiagnostics();
    Diagnose(2, "`value3` shadows an outer name; rename it or use the outer one.", Bounds{48, 120, 64, 18});
    ASSERT_NE(Surface(), nullptr);
    HeadlessFrame f(w, int(kW), int(kH));
    // Passes once the file is written; the picture is not compared with a stored one.
    EXPECT_TRUE(f.WritePng("editor_popovers",
                           mode == ThemeModeDark ? "diagnostic_warning_dark.png" : "diagnostic_warning_light.png"));
    ClearDiagnostics();
  }
}

}  // namespace
}  // namespace vorn::component
