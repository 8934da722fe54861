// The styled text area in headless frames: heights from rows rounded to device pixels, rows kept
// by the state or taken from it, the fill height, the viewport it hands the state, the disabled
// look that keeps its fill and takes no focus, the builder's read-only flag that leaves typing
// alone, accessibility and the press listener. The painted area is kept as a PNG artefact.

#include "vorn/component/text_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/input_context_menu.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/layout_mode.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Copies by pointer and length, so the text needs no terminator; a null pointer gives an empty
// string.
std::string AreaText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// Counts calls of its listener. The entity is not opened as a view in these tests, so Render
// returns a bare element.
struct AreaHeard {
  int presses = 0;
  static void Press(AreaHeard* h, Ctx*, const void*) { h->presses++; }
  static El* Render(AreaHeard*, Ctx* c) { return Div(c->arena); }
};

// The build closure reads withState and configure each time it runs, so a test changes those
// members and calls Draw() to get a new element. Read out again after each Draw(), because every
// build replaces it.
class TextareaFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ThemeStateOf(app);
    heard = EntityNew<AreaHeard>(app);
    view = EntityNew<BuildView>(app);
    s.mode = InputMultiLine;
    EntityGet(app, view)->build = [this](Ctx* c) {
      ctx = c;
      // A null state is a supported input. configure then runs between New and IntoEl, while the
      // builder can still be changed.
      Textarea* ta = Textarea::New(c, base::Str("notes"), withState ? &s : nullptr);
      if (configure) configure(ta);
      out = ta->IntoEl();
      El* page = Div(c->arena)->W(kW)->H(kH)->Pad(20)->Flex()->FlexCol();
      return page->Bg(BackgroundSolidOf(ThemeNow(app)->background))->Child(out);
    };
  }
  void TearDown() override {
    // Blurring needs the app and the window, so it has to come before TestAppFree. The state is a
    // fixture member and outlives both.
    if (s.focused) InputBlur(&s, app, w);
    TestAppFree(app);
  }
  // Tests read out and the state straight after Open, with no Draw between, so configure and
  // withState have to be set before this call.
  void Open(float scale = 1) { w = TestWindowOpen(app, view.id, kW, kH, scale); }
  void Draw() {
    // The tests change plain members that the app does not watch; invalidating makes the next draw
    // run the build closure again.
    AppInvalidate(w);
    TestDraw(w);
  }
  static base::PointF Centre(const El* el) {
    return base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2};
  }

  static constexpr float kW = 420, kH = 260;
  App* app = nullptr;
  Window* w = nullptr;
  Ctx* ctx = nullptr;
  Entity<BuildView> view;
  Entity<AreaHeard> heard;
  // One state serves every build of a test, so whatever a build writes into it, such as the row
  // count, is still there for the next one.
  InputState s;
  bool withState = true;
  std::function<void(Textarea*)> configure;
  El* out = nullptr;
};

TEST_F(TextareaFrameTest, HeightFromRowsRoundsTheTextToDevicePixels) {
  // ceil(rows × 1.25 rem × scale) / scale + 2 × vertical padding + 2.
  struct Case {
    int rows;
    float rem, scale;
    UiSize size;
    float height;
  } cases[] = {
      {6, 16, 2, UiSize::Medium(), 138},    // 120 + 16 + 2
      {6, 16, 1, UiSize::Medium(), 138},    //
      {3, 15, 2, UiSize::Medium(), 74.5f},  // ceil(112.5) / 2 = 56.5
      {3, 15, 1, UiSize::Medium(), 75},     // ceil(56.25) = 57
      {1, 16, 1, UiSize::XSmall(), 22},     // 20 + 0 + 2
      {2, 16, 1, UiSize::Large(), 62},      // 40 + 20 + 2
      {0, 16, 1, UiSize::Medium(), 38},     // the state's row count, 1 here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows at rem " << c.rem << " scale " << c.scale);
    // The first pass frees the app from SetUp, later passes free the app of the case before, and
    // TearDown frees the last one. The view is made anew each time, but heard still names an
    // entity of the first app and must not be used in this test.
    TestAppFree(app);
    app = TestAppNew();
    ThemeStateOf(app);
    view = EntityNew<BuildView>(app);
    // Captures the loop's case by reference, so it may only be drawn while the test body runs.
    EntityGet(app, view)->build = [&, this](Ctx* cx) {
      out = Textarea::New(cx, base::Str("notes"), &s)->Rows(c.rows)->WithSize(c.size)->IntoEl();
      return Div(cx->arena)->W(kW)->H(kH)->Child(out);
    };
    // Rows() stores its count in the shared state. Without this reset the last case, which passes
    // 0 and falls back on the state, would start from the 2 rows of the case before it instead of
    // 1.
    LayoutModeSetRows(&s.layoutMode, 1);
    Open(c.scale);
    // The rem size belongs to the window, so it is set after Open and takes effect in the next
    // Draw. At rem 15 a row is 18.75 high and three rows are 56.25, which scale 1 rounds up to 57
    // and scale 2 to 56.5.
    WindowSetRemSize(w, c.rem);
    Draw();
    EXPECT_FLOAT_EQ(out->style.h, c.height);
  }
}

TEST_F(TextareaFrameTest, RowsAreStoredUnlessTheStateGrowsByItself) {
  configure = [](Textarea* ta) { ta->Rows(4); };
  Open();
  EXPECT_EQ(s.layoutMode.rows, 4);
  TextareaSetAutoGrow(&s, 2, 9);
  // Taken from the state after auto-grow is set, so the test does not depend on which count within
  // 2 to 9 it starts with.
  int own = s.layoutMode.rows;
  configure = [](Textarea* ta) { ta->Rows(6); };
  Draw();
  EXPECT_EQ(s.layoutMode.rows, own);
  // The builder's 6 rows still decide the drawn height, 120 + 16 + 2 = 138, although the state's
  // own count was left alone.
  EXPECT_FLOAT_EQ(out->style.h, 6 * 20 + 16 + 2);
  // Without builder rows the state's count is used, capped by its maximum.
  TextareaSetRows(&s, 1);
  // The fields are written directly to put the count above its maximum: 12 rows capped at 5 give
  // 100 + 16 + 2 = 118.
  s.layoutMode.kind = LayoutModeFixedRows;
  s.layoutMode.rows = 12;
  s.layoutMode.maxRows = 5;
  configure = nullptr;
  Draw();
  EXPECT_FLOAT_EQ(out->style.h, 5 * 20 + 16 + 2);
}

TEST_F(TextareaFrameTest, FillHeightLeavesTheViewportAloneAndRowsSetIt) {
  configure = [](Textarea* ta) { ta->H(-2); };
  s.viewportH = 0;
  Open();
  // The negative height reaches the style unchanged; it is not clamped or turned into rows.
  EXPECT_FLOAT_EQ(out->style.h, -2);
  configure = [](Textarea* ta) { ta->H(170)->SoftWrap(false); };
  Draw();
  EXPECT_FLOAT_EQ(out->style.h, 170);
  // The viewport is the height less the vertical padding of 8 on each side: 170 - 16 = 154. The 2
  // that a height from rows adds is not taken off here.
  EXPECT_FLOAT_EQ(s.viewportH, 170 - 16);
  EXPECT_EQ(s.softWrap, 0);
  EXPECT_EQ(out->style.overflowX, 2);
  configure = nullptr;
  Draw();
  // Soft wrap is written into the state by each build. A builder that does not mention it turns
  // wrapping back on, so SoftWrap(false) has to be repeated every time.
  EXPECT_EQ(s.softWrap, 1);
}

TEST_F(TextareaFrameTest, DisabledAreaKeepsItsLookShowsItsTextAndTakesNoFocus) {
  configure = [this](Textarea* ta) { ta->Disabled(true)->Rows(3)->OnFocus(Listen(heard, AreaHeard::Press)); };
  InputSetValue(&s, base::Str("line one\nline two"));
  Open();
  const Theme* t = ThemeNow(app);
  EXPECT_EQ(out->style.bg.color, t->input_background);
  EXPECT_FLOAT_EQ(out->style.opacity, 1);
  EXPECT_EQ(out->input, &s);  // still shows the state's text
  // With focus id 0 the element offers nothing to focus, which is why the click below reaches the
  // listener yet leaves the window's focus at 0.
  EXPECT_EQ(out->style.focusId, 0);
  TestSimulateClick(w, Centre(out), Modifiers{});
  EXPECT_EQ(EntityGet(app, heard)->presses, 1);  // the press still reaches its listener
  EXPECT_EQ(WindowFocusedId(w), 0);
  EXPECT_FALSE(s.focused);
  EXPECT_EQ(FocusEntryOf(w, s.focusId), nullptr);
  // Enabled, the same press focuses the editor.
  configure = [](Textarea* ta) { ta->Rows(3); };
  Draw();
  TestSimulateClick(w, Centre(out), Modifiers{});
  // The click sets the focus after the element was built, so the ring colour on the border only
  // shows in the element of the next build.
  Draw();
  EXPECT_TRUE(s.focused);
  EXPECT_EQ(out->style.borderColor, t->ring);
}

TEST_F(TextareaFrameTest, ReadonlyOnTheBuilderAloneDoesNotStopTyping) {
  // Static, so the lambda below can count without a capture; a capturing lambda would not convert
  // to the handler's plain function pointer.
  static int pastes = 0;
  auto paste = [](void*, InputState*, App*, Window*, const ClipboardItem*) {
    pastes++;
    return true;
  };
  configure = [&](Textarea* ta) {
    ta->pasteHandler = InputPasteHandler{nullptr, paste};
    ta->Readonly(true);
  };
  Open();
  TestFocus(w, s.focusId);
  Draw();
  InputTypeChar(&s, app, w, 'q');
  EXPECT_EQ(AreaText(InputValue(&s)), "q");
  // The builder's flag is not copied into the state, and typing looks at the state, so the 'q'
  // above went in.
  EXPECT_FALSE(s.readOnly);
  EXPECT_EQ(s.pasteHandler.fn, nullptr);  // the builder's flag withholds the paste handler
  configure = [&](Textarea* ta) { ta->pasteHandler = InputPasteHandler{nullptr, paste}; };
  Draw();
  // The unary plus turns the lambda into a function pointer, so it can be compared with the stored
  // one.
  EXPECT_EQ(s.pasteHandler.fn, +paste);
  // The state's own flag is what stops typing.
  s.readOnly = true;
  // No Draw is needed in between: typing checks the state's flag at the moment of the key.
  InputTypeChar(&s, app, w, 'z');
  EXPECT_EQ(AreaText(InputValue(&s)), "q");
  s.readOnly = false;
}

TEST_F(TextareaFrameTest, AccessibilityAndNullState) {
  InputSetPlaceholder(&s, base::Str("Paste the key"));
  configure = [](Textarea* ta) { ta->AccessibilityId(base::Str("auth-import")); };
  Open();
  EXPECT_EQ(s.accessibility.role, u8(RoleMultilineTextInput));
  // No label was given, so the placeholder serves as one; AriaLabel takes its place further down.
  EXPECT_EQ(AreaText(s.accessibility.label), "Paste the key");
  EXPECT_EQ(AreaText(s.accessibility.accessibility_id), "auth-import");
  EXPECT_TRUE(InputAccessibilityValueExposed(&s));
  configure = [](Textarea* ta) { ta->AriaLabel(base::Str("Import"))->Role(RoleNone); };
  Draw();
  EXPECT_EQ(AreaText(s.accessibility.label), "Import");
  // RoleNone clears the role that the first build had stored in the same state.
  EXPECT_EQ(s.accessibility.has_role, 0);
  withState = false;
  configure = [](Textarea* ta) { ta->Rows(0); };
  Draw();
  EXPECT_EQ(out->input, nullptr);
  EXPECT_NE(out->style.overflowY, 2);
  // With no state to fall back on, a row count of 0 is treated as one row: 20 + 16 + 2 = 38.
  EXPECT_FLOAT_EQ(out->style.h, 20 + 16 + 2);
}

TEST_F(TextareaFrameTest, PaintsASixRowAreaInBothThemes) {
  configure = [](Textarea* ta) { ta->Rows(6); };
  InputSetValue(&s, base::Str("Remote accounts\nput.io\npixeldrain\nSFTP"));
  Open(1);
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    Draw();
    HeadlessFrame f(w, int(kW), int(kH));
    const Theme* t = ThemeNow(app);
    // Inside the frame, right of the text, the area's own fill shows over the page.
    Rgba fill = t->input_background, page = t->background;
    // Blends a fill channel over a page channel by the fill's alpha. With c = 200, b = 100 and
    // alpha 51 it gives (10200 + 20400) / 255 = 120. The products are computed as int, so they do
    // not overflow a byte.
    auto over = [&](u8 c, u8 b) { return (c * fill.a + b * (255 - fill.a)) / 255; };
    // The four lines of text end about 88 below the area's top, while this point lies 126 below
    // it, so no glyph is sampled.
    const u8* px = f.At(int(out->bounds.x + out->bounds.w - 30), int(out->bounds.y + out->bounds.h - 12));
    // The frame's bytes run blue, green, red, so red is at index 2. The tolerance of 6 leaves room
    // for rounding in the blend.
    EXPECT_NEAR(px[2], over(fill.r, page.r), 6) << int(mode);
    EXPECT_NEAR(px[1], over(fill.g, page.g), 6) << int(mode);
    EXPECT_NEAR(px[0], over(fill.b, page.b), 6) << int(mode);
    EXPECT_FLOAT_EQ(out->bounds.h, 138);
    EXPECT_TRUE(
        f.WritePng("text-area-artefacts", mode == ThemeModeDark ? "text-area-dark.png" : "text-area-light.png"));
  }
}

TEST_F(TextareaFrameTest, RightClickMenuProviderFollowsTheBuilderNotTheState) {
  configure = [](Textarea* ta) { ta->Disabled(true); };
  Open();
  EXPECT_EQ(s.contextMenuBuilder, &InputContextMenu::Show);
  // The context is an untyped pointer, so this cast has to name the type that the text area stores
  // there.
  auto* binding = static_cast<InputContextMenuBinding*>(s.contextMenuContext);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->disabled);
  EXPECT_EQ(binding->builder, nullptr);
  configure = nullptr;
  Draw();
  // The pointer from before the second draw is read again on purpose: a rebuild has to update the
  // binding in place, not replace it.
  EXPECT_FALSE(binding->disabled);
}

}  // namespace
}  // namespace vorn::component
