// The element inspector in a real window on a private X server, the program started with the
// kit's "-vorn-inspector" switch and driven with xdotool as a person would: the panel shows beside
// the page in pick mode; a click on a button picks it (its click id among the panel's rows); the
// JSON replaced with a red background turns the button red on screen; Reset brings its own fill
// back; red again, then Ctrl+Alt+I closes the panel and the button stays red. Screenshots of each
// step are kept among the test artefacts in inspector/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gtk_fixture.h"
#include "headless_frame.h"
#include "vorn/component/button.h"
#include "vorn/component/div_inspector.h"
#include "vorn/component/inspector.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

constexpr ScreenBounds kGinWindow{100, 50, 760, 660};
constexpr Rgb kGinRed{255, 0, 0};
constexpr const char* kGinRedJson = "{\"background\": \"#ff0000\"}";

struct GinScene {
  El* root = nullptr;  // this frame's, read between frames
  El* button = nullptr;
  El* panel = nullptr;
  int frames = 0;
  static El* Render(GinScene* s, Ctx* ctx) {
    s->frames++;
    base::Arena* a = ctx->arena;
    const Theme& t = *ThemeNow(ctx->app);
    s->button = component::Button::New(ctx, base::Str("paint-me"))->Label(base::Str("Paint me"))->IntoEl();
    El* page = Div(a)->FlexCol()->Flex1()->Pad(40)->ItemsStart()->Child(s->button);
    s->panel = component::Inspector::New(ctx)->IntoEl();
    s->root = Div(a)->FlexRow()->SizeFull()->Bg(BackgroundSolidOf(t.background))->Child(page);
    if (s->panel) s->root->Child(s->panel);
    return s->root;
  }
};

El* GinFind(El* el, const char* id, int depth = 0) {
  if (!el || depth > 96) return nullptr;
  if (el->id.len == int(std::strlen(id)) && std::memcmp(el->id.s, id, size_t(el->id.len)) == 0) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* found = GinFind(c, id, depth + 1)) return found;
  return nullptr;
}

bool GinHasText(const El* el, const std::string& text, int depth = 0) {
  if (!el || depth > 96) return false;
  if (el->text.len == int(text.size()) && text.compare(0, text.size(), el->text.s, size_t(el->text.len)) == 0)
    return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (GinHasText(c, text, depth + 1)) return true;
  return false;
}

class GtkInspectorTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    // As the kit's entry point takes it off a program's command line.
    char arg0[] = "vorn-test", inspector[] = "-vorn-inspector";
    char* argv[] = {arg0, inspector, nullptr};
    ASSERT_EQ(VornTakeRuntimeArgs(2, argv), 1) << "the switch is the kit's";
    GtkTest::SetUp();
    if (!app) return;
    ThemeStateOf(app);
    scene = EntityNew<GinScene>(app);
    w = Open(scene.id, kGinWindow);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    StyleOverrideClearAll();
    if (app && w && w->focusedInput) InputBlur(w->focusedInput, app, w);
    GtkTest::TearDown();
  }
  GinScene& S() { return *EntityGet(app, scene); }
  component::DivInspector* Editor() {
    Ctx ctx{app, w, nullptr, scene.id, 0};
    return EntityGet(app, KeyedEntity<component::DivInspector>(&ctx, component::kDivInspectorKey));
  }
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static void ClickOn(const El* el) {
    ASSERT_NE(el, nullptr);
    int x = kGinWindow.x + int(el->bounds.x + el->bounds.w / 2);
    int y = kGinWindow.y + int(el->bounds.y + el->bounds.h / 2);
    Xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  static void Shot(const char* name) {
    std::string cmd = "import -window root png:" + ArtefactPath("inspector", name) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Red pixels inside the button on screen (its label's few excepted, it is mostly fill).
  int RedInButton() {
    const Bounds& b = S().button->bounds;
    return CountInBox(kGinWindow, Bounds{b.x + 2, b.y + 2, b.w - 4, b.h - 4}, &RgbNear, kGinRed);
  }
  int ButtonArea() {
    const Bounds& b = S().button->bounds;
    return int((b.w - 4) * (b.h - 4));
  }
  // A click on the JSON editor; the typing waits for its focus (ReplaceJson).
  void FocusJson() { ClickOn(GinFind(S().panel, "style-json")); }
  bool JsonFocused() { return Editor() && Editor()->editor.focused; }
  // The editor's text is the one typed and it applied without an error.
  bool JsonApplied(const char* json) {
    component::DivInspector* d = Editor();
    base::Str v = d ? InputValue(&d->editor) : base::Str{};
    return d && d->error.len == 0 && v.len == int(std::strlen(json)) && std::memcmp(v.s, json, size_t(v.len)) == 0 &&
           d->json.len == v.len;
  }
  // Replaces the focused editor's text by typing.
  static void ReplaceJson(const char* json) {
    Xdotool("key ctrl+a");
    Xdotool(std::string("type --delay 20 '") + json + "'");
  }

  Entity<GinScene> scene;
  Window* w = nullptr;
};

// Generous: under the sanitizers on a loaded machine every typed key costs a frame.
constexpr double kGinWait = 60;

TEST_F(GtkInspectorTest, PickEditResetAndCloseInARealWindow) {
  int step = 0;
  double at = 0, lastShot = 0;
  int clickId = 0;
  bool shown = false, picked = false, idListed = false, red = false, restored = false, redAgain = false,
       closedStaysRed = false;
  // Whether the button shows red on screen, looked at no more than twice a second: a screenshot
  // takes most of a second of the machine the window needs to draw.
  auto buttonRed = [&](double t, bool want) {
    if (t - lastShot < 0.5) return !want;
    lastShot = t;
    int n = RedInButton();
    return want ? n > ButtonArea() / 2 : n == 0;
  };
  int code = RunScript(
      [&](double t) {
        if (S().frames == 0 || t < 0.3) return true;
        switch (step) {
          case 0:  // started with the switch: the panel shows, in pick mode
            shown = S().panel && w->inspector.open && w->inspector.picking;
            if (!shown && t < kGinWait) return true;
            Shot("1_open.png");
            ClickOn(S().button);
            step = 1, at = t;
            return true;
          case 1: {
            picked = w->inspector.selected && w->inspector.picked.clickId != 0 && GinFind(S().panel, "style-json");
            if (!picked && t - at < kGinWait) return true;
            clickId = w->inspector.picked.clickId;
            idListed = GinHasText(S().panel, std::to_string(clickId));
            Shot("2_picked.png");
            FocusJson();
            step = 2, at = t;
            return true;
          }
          case 2:
            if (!JsonFocused() && t - at < kGinWait) return true;
            ReplaceJson(kGinRedJson);
            step = 3, at = t;
            return true;
          case 3:
            red = JsonApplied(kGinRedJson) && buttonRed(t, true);
            if (!red && t - at < kGinWait) return true;
            Shot("3_red.png");
            ClickOn(GinFind(S().panel, "style-reset"));
            step = 4, at = t;
            return true;
          case 4:
            restored = Editor() && Editor()->json.len > 0 &&
                       std::string(Editor()->json.s, size_t(Editor()->json.len)).find("#ff0000") == std::string::npos &&
                       buttonRed(t, false);
            if (!restored && t - at < kGinWait) return true;
            Shot("4_reset.png");
            FocusJson();
            step = 5, at = t;
            return true;
          case 5:
            if (!JsonFocused() && t - at < kGinWait) return true;
            ReplaceJson(kGinRedJson);
            step = 6, at = t;
            return true;
          case 6:
            redAgain = JsonApplied(kGinRedJson) && buttonRed(t, true);
            if (!redAgain && t - at < kGinWait) return true;
            Xdotool("key ctrl+alt+i");
            step = 7, at = t;
            return true;
          default:
            closedStaysRed = !w->inspector.open && !S().panel && buttonRed(t, true);
            if (!closedStaysRed && t - at < kGinWait) return true;
            Shot("5_closed.png");
            return false;
        }
      },
      8 * kGinWait);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(shown) << "\"-vorn-inspector\" opens the panel in pick mode";
  EXPECT_TRUE(picked) << "a click on the button picks it";
  EXPECT_TRUE(idListed) << "its click id " << clickId << " among the rows";
  EXPECT_TRUE(red) << "the typed JSON turns the button red on screen";
  EXPECT_TRUE(restored) << "Reset restores the button and the editor";
  EXPECT_TRUE(redAgain) << "red once more";
  EXPECT_TRUE(closedStaysRed) << "Ctrl+Alt+I closes the panel and the override stays";
}

}  // namespace
}  // namespace vorn
