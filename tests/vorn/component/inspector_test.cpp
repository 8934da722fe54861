// The element inspector's panel in a headless window beside a small page: nothing while the
// window's inspector is closed, a hint until something is picked, then a pick made by a click in
// pick mode described from the window's record (which keeps its own copies of the id and text
// across later frames), an element without a click id described but not editable, an image
// reported as a div, and the JSON editor: an invalid text shows the alert and keeps the last
// override, the next valid one replaces it (pixels), Reset restores the style and the text, and
// closing leaves the override. The panel is painted light and dark and kept as PNGs.

#include "vorn/component/inspector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "component_test.h"
#include "headless_frame.h"
#include "vorn/component/button.h"
#include "vorn/component/div_inspector.h"
#include "vorn/component/style_json.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr f32 kInW = 760, kInH = 560;
constexpr Rgba kInTargetFill{40, 90, 200, 255};

// The page: a target box with a click id, a text without one and an image, and the panel beside.
struct InView {
  El* root = nullptr;
  El* target = nullptr;
  El* label = nullptr;
  El* image = nullptr;
  El* panel = nullptr;
  static El* Render(InView* v, Ctx* ctx) {
    base::Arena* a = ctx->arena;
    const Theme& t = *ThemeNow(ctx->app);
    v->target =
        Div(a)->PathId(base::Str("target"))->W(120)->H(40)->Pad(6)->Radius(4)->Bg(BackgroundSolidOf(kInTargetFill));
    v->label = TextEl(a, base::Str("plain words"))->Fg(t.foreground);
    v->image = ImageEl(a, base::Str("no-such-image.png"), base::Str("logo"))->W(40)->H(40);
    El* page =
        Div(a)->FlexCol()->Flex1()->Pad(24)->GapY(24)->ItemsStart()->Child(v->target)->Child(v->label)->Child(v->image);
    v->panel = Inspector::New(ctx)->IntoEl();
    v->root = Div(a)->FlexRow()->SizeFull()->Bg(BackgroundSolidOf(t.background))->Child(page);
    if (v->panel) v->root->Child(v->panel);
    return v->root;
  }
};

std::string InStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

bool InHasText(const El* el, const char* text, int depth = 0) {
  if (!el || depth > 96) return false;
  if (el->text.len == int(std::strlen(text)) && std::memcmp(el->text.s, text, size_t(el->text.len)) == 0) return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (InHasText(c, text, depth + 1)) return true;
  return false;
}

class InspectorPanelTest : public ComponentAppTest {
 protected:
  void Open() {
    view = EntityNew<InView>(app);
    w = TestWindowOpen(app, view.id, kInW, kInH, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    StyleOverrideClearAll();
    if (w && w->focusedInput) InputBlur(w->focusedInput, app, w);
    ComponentAppTest::TearDown();
  }
  void Frame() {
    w->redraw = true;
    TestRunUntilParked(app);
  }
  InView* V() { return EntityGet(app, view); }
  static base::PointF Centre(const El* el) {
    return {el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2};
  }
  // Opens the inspector (pick mode on) and clicks the element.
  void Pick(El* (*which)(InView*)) {
    if (!w->inspector.open) WindowToggleInspector(w);
    WindowInspectorPick(w, true);
    Frame();
    TestSimulateClick(w, Centre(which(V())), Modifiers{});
    Frame();
    Frame();
  }
  DivInspector* Editor() {
    Ctx ctx{app, w, nullptr, view.id, 0};
    return EntityGet(app, KeyedEntity<DivInspector>(&ctx, kDivInspectorKey));
  }
  void Type(const char* json) {
    InputSetValue(&Editor()->editor, base::Str(json));
    Frame();
  }
  Rgba TargetPixel() {
    Frame();
    HeadlessFrame f(w, int(kInW), int(kInH));
    return ComponentPixel(f, V()->target->bounds.x + 20, V()->target->bounds.y + 20);
  }

  Entity<InView> view;
  Window* w = nullptr;
};

El* InTarget(InView* v) { return v->target; }
El* InLabel(InView* v) { return v->label; }
El* InImage(InView* v) { return v->image; }

TEST_F(InspectorPanelTest, ClosedOrWindowlessItRendersNothing) {
  Open();
  EXPECT_EQ(V()->panel, nullptr);
  Ctx windowless{app, nullptr, nullptr, view.id, 0};
  EXPECT_EQ(Inspector::New(&windowless)->IntoEl(), nullptr);
  WindowToggleInspector(w);
  Frame();
  ASSERT_NE(V()->panel, nullptr);
  EXPECT_FLOAT_EQ(V()->panel->bounds.w, 320);
  EXPECT_TRUE(InHasText(V()->panel, "Pick an element to inspect it."));
  EXPECT_NE(ComponentFindId(V()->panel, "inspect"), nullptr);
  EXPECT_NE(ComponentFindId(V()->panel, "inspector-close"), nullptr);
}

TEST_F(InspectorPanelTest, APickedElementIsDescribedFromTheWindowsOwnCopies) {
  Open();
  Pick(&InTarget);
  ASSERT_TRUE(w->inspector.selected);
  EXPECT_FALSE(w->inspector.picking) << "a pick ends pick mode";
  const InspectorPicked& p = w->inspector.picked;
  EXPECT_EQ(InStr(p.id), "target");
  EXPECT_NE(p.clickId, 0);
  EXPECT_EQ(p.padding, 6);
  EXPECT_EQ(p.radius, 4);
  EXPECT_TRUE(p.hasBg);
  El* panel = V()->panel;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(InHasText(panel, "Div"));
  EXPECT_TRUE(InHasText(panel, "target"));
  EXPECT_TRUE(InHasText(panel, std::to_string(p.clickId).c_str())) << "its click id among the rows";
  EXPECT_TRUE(InHasText(panel, "120 \xc3\x97 40"));
  EXPECT_TRUE(InHasText(panel, "#285ac8"));
  EXPECT_TRUE(InHasText(panel, "column") || InHasText(panel, "row"));
  EXPECT_NE(ComponentFindId(panel, "style-json"), nullptr);
  std::string json = InStr(InputValue(&Editor()->editor));
  EXPECT_NE(json.find("\"background\": \"#285ac8\""), std::string::npos) << json;
  // A text longer than the room left scrolls inside the editor: the panel stays in the window.
  Type("{\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n}");
  El* editor = ComponentFindId(V()->panel, "style-json");
  ASSERT_NE(editor, nullptr);
  EXPECT_GT(editor->bounds.h, 40);
  EXPECT_LE(editor->bounds.y + editor->bounds.h, kInH);

  // The text of a picked text element outlives the frame that painted it.
  Pick(&InLabel);
  for (int i = 0; i < 3; i++) Frame();
  EXPECT_EQ(InStr(w->inspector.picked.text), "plain words");
  EXPECT_TRUE(InHasText(V()->panel, "Text"));
  EXPECT_TRUE(InHasText(V()->panel, "This element has no id, so its style cannot be edited."));
  EXPECT_EQ(ComponentFindId(V()->panel, "style-json"), nullptr) << "described, not editable";
}

TEST_F(InspectorPanelTest, AnImageIsReportedAsADiv) {
  Open();
  Pick(&InImage);
  ASSERT_TRUE(w->inspector.selected);
  EXPECT_EQ(w->inspector.picked.kind, u8(ElImage));
  EXPECT_TRUE(InHasText(V()->panel, "Div"));
  EXPECT_TRUE(InHasText(V()->panel, "logo")) << "its alternative text as its text";
}

TEST_F(InspectorPanelTest, InvalidJsonKeepsTheLastOverrideTheNextValidOneReplacesItAndResetRestores) {
  Open();
  Pick(&InTarget);
  std::string base = InStr(InputValue(&Editor()->editor));
  EXPECT_TRUE(ComponentNear(TargetPixel(), kInTargetFill, 2));

  Type("{\"background\": \"#00ff00\"}");
  EXPECT_TRUE(ComponentNear(TargetPixel(), (Rgba{0, 255, 0, 255}), 2)) << "edits apply as they are typed";
  EXPECT_EQ(ComponentFindId(V()->panel, "style-error"), nullptr);

  Type("{\"background\": \"#00ff00\", \"gap\": \"wide\"}");
  El* alert = ComponentFindId(V()->panel, "style-error");
  ASSERT_NE(alert, nullptr) << "the error shows";
  EXPECT_TRUE(InHasText(alert, "gap: expected a number"));
  EXPECT_TRUE(ComponentNear(TargetPixel(), (Rgba{0, 255, 0, 255}), 2)) << "the last valid override stays";

  Type("{\"background\": \"#ff0000\"}");
  EXPECT_EQ(ComponentFindId(V()->panel, "style-error"), nullptr) << "a valid text hides the alert";
  EXPECT_TRUE(ComponentNear(TargetPixel(), (Rgba{255, 0, 0, 255}), 2));

  El* reset = ComponentFindId(V()->panel, "style-reset");
  ASSERT_NE(reset, nullptr);
  TestSimulateClick(w, Centre(reset), Modifiers{});
  Frame();
  EXPECT_TRUE(ComponentNear(TargetPixel(), kInTargetFill, 2)) << "Reset restores the element's own style";
  EXPECT_EQ(InStr(InputValue(&Editor()->editor)), base) << "and the editor's text";

  // Closing the inspector leaves an override in place; this time the text is typed.
  El* json = ComponentFindId(V()->panel, "style-json");
  ASSERT_NE(json, nullptr);
  TestSimulateClick(w, Centre(json), Modifiers{});
  Frame();
  ASSERT_TRUE(Editor()->editor.focused) << "a click focuses the editor";
  TestSimulateKeystrokes(w, "ctrl-a");
  TestSimulateInput(w, base::Str("{\"background\": \"#ff0000\"}"));
  Frame();
  EXPECT_EQ(InStr(InputValue(&Editor()->editor)), "{\"background\": \"#ff0000\"}");
  El* close = ComponentFindId(V()->panel, "inspector-close");
  ASSERT_NE(close, nullptr);
  TestSimulateClick(w, Centre(close), Modifiers{});
  Frame();
  EXPECT_FALSE(w->inspector.open);
  EXPECT_FALSE(w->inspector.selected);
  EXPECT_EQ(V()->panel, nullptr);
  EXPECT_TRUE(ComponentNear(TargetPixel(), (Rgba{255, 0, 0, 255}), 2));
}

TEST_F(InspectorPanelTest, ThePickToggleTurnsPickModeOverAndPicksFromTheNextPress) {
  Open();
  WindowToggleInspector(w);
  WindowInspectorPick(w, false);
  Frame();
  El* inspect = ComponentFindId(V()->panel, "inspect");
  ASSERT_NE(inspect, nullptr);
  TestSimulateClick(w, Centre(inspect), Modifiers{});
  Frame();
  EXPECT_TRUE(w->inspector.picking);
  TestSimulateClick(w, Centre(V()->target), Modifiers{});
  Frame();
  Frame();
  EXPECT_TRUE(w->inspector.selected);
  EXPECT_EQ(InStr(w->inspector.picked.id), "target");
}

TEST(InspectorPanelFrames, APickedElementWithItsRowsJsonAndAnErrorLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string modeName = mode == ThemeModeDark ? "dark" : "light";
    SCOPED_TRACE(modeName);
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Entity<InView> view = EntityNew<InView>(app);
    Window* w = TestWindowOpen(app, view.id, kInW, kInH, 1);
    ASSERT_NE(w, nullptr);
    WindowToggleInspector(w);
    auto frame = [&]() {
      w->redraw = true;
      TestRunUntilParked(app);
    };
    frame();
    El* target = EntityGet(app, view)->target;
    TestSimulateClick(w, base::PointF{target->bounds.x + 10, target->bounds.y + 10}, Modifiers{});
    frame();
    frame();
    Ctx ctx{app, w, nullptr, view.id, 0};
    DivInspector* d = EntityGet(app, KeyedEntity<DivInspector>(&ctx, kDivInspectorKey));
    ASSERT_NE(d, nullptr);
    InputSetValue(&d->editor, base::Str("{\n  \"background\": \"#ff0000\",\n  \"radius\": \"round\"\n}"));
    frame();
    HeadlessFrame f(w, int(kInW), int(kInH));
    EXPECT_TRUE(f.WritePng("component_frames", ("inspector_" + modeName + ".png").c_str()));
    El* panel = EntityGet(app, view)->panel;
    ASSERT_NE(panel, nullptr);
    const Theme& t = *ThemeNow(app);
    EXPECT_NE(ComponentFindId(panel, "style-error"), nullptr);
    // The panel's own fill beside the page, and the page's element outlined by the highlight.
    Rgba fill = ComponentPixel(f, panel->bounds.x + panel->bounds.w - 6, panel->bounds.y + panel->bounds.h - 6);
    EXPECT_TRUE(ComponentNear(fill, t.background, 3)) << ComponentHex(fill);
    Rgba border = ComponentPixel(f, panel->bounds.x, panel->bounds.y + panel->bounds.h / 2);
    EXPECT_TRUE(ComponentNear(border, t.border, 3)) << ComponentHex(border);
    StyleOverrideClearAll();
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
