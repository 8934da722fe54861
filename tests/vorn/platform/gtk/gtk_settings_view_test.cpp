// The kit's settings view in a real window on a private X server, driven with xdotool as a person
// would: a click on a sidebar page shows it, a click on a switch turns it on and brings Reset All,
// whose click turns it off again; a search typed into the sidebar's field that matches nothing
// shows the empty result and Escape clears it. Screenshots of each step are kept among the test
// artefacts in settings_view/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gtk_fixture.h"
#include "headless_frame.h"
#include "vorn/component/settings.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

using component::Settings;
using component::SettingsState;

constexpr ScreenBounds kSettingsWindow{100, 50, 720, 420};

struct SettingsScene {
  bool compact = false;
  El* root = nullptr;  // this frame's, read between frames
  int frames = 0;
  static El* Render(SettingsScene* s, Ctx* ctx) {
    s->frames++;
    Settings* v = Settings::New(ctx, base::Str("prefs"), Entity<SettingsState>{kNoEntity});
    v->Page(base::Str("General"), IconSettings, base::Str{})->Group(base::Str("Look"), base::Str{});
    v->Item(base::Str("Compact rows"), base::Str("Fit more rows"), nullptr)->SwitchField(&s->compact, false, true);
    v->Page(base::Str("Editor"), IconNone, base::Str{})->Group(base::Str("Font"), base::Str{});
    v->Item(base::Str("Font size"), base::Str{}, nullptr)->NumberField(base::Str("14"), {}, base::Str("14"));
    s->root = Div(ctx->arena)->SizeFull()->FlexCol()->Bg(BackgroundSolidOf(ThemeNow(ctx->app)->background));
    return s->root->Child(v->IntoEl());
  }
};

El* GsvFind(El* el, const std::string& id, int depth = 0) {
  if (!el || depth > 96) return nullptr;
  if (el->id.len == int(id.size()) && id.compare(0, id.size(), el->id.s, size_t(el->id.len)) == 0) return el;
  for (El* c = el->firstChild; c; c = c->next) {
    if (El* found = GsvFind(c, id, depth + 1)) return found;
  }
  return nullptr;
}

// The sidebar row whose accessibility label is the text.
El* GsvRow(El* el, const std::string& label, int depth = 0) {
  if (!el || depth > 96) return nullptr;
  base::Str aria = el->Aria().ariaLabel;
  if (el->id.len == 4 && std::string(el->id.s, 4) == "item" && aria.s && std::string(aria.s, size_t(aria.len)) == label)
    return el;
  for (El* c = el->firstChild; c; c = c->next) {
    if (El* found = GsvRow(c, label, depth + 1)) return found;
  }
  return nullptr;
}

class GtkSettingsViewTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    ThemeStateOf(app);
    scene = EntityNew<SettingsScene>(app);
    w = Open(scene.id, kSettingsWindow);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    if (app && w && w->focusedInput) InputBlur(w->focusedInput, app, w);
    GtkTest::TearDown();
  }
  SettingsScene& S() { return *EntityGet(app, scene); }
  SettingsState* State() {
    Ctx ctx{app, w, nullptr, scene.id, 0};
    return EntityGet(app, component::SettingsStateFor(&ctx, base::Str("prefs")));
  }
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // A click at the centre of an element of the last frame.
  static void ClickOn(const El* el) {
    ASSERT_NE(el, nullptr);
    int x = kSettingsWindow.x + int(el->bounds.x + el->bounds.w / 2);
    int y = kSettingsWindow.y + int(el->bounds.y + el->bounds.h / 2);
    Xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  static void Shot(const char* name) {
    std::string cmd = "import -window root png:" + ArtefactPath("settings_view", name) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  Entity<SettingsScene> scene;
  Window* w = nullptr;
};

constexpr double kWait = 15;

TEST_F(GtkSettingsViewTest, PagesSwitchesResetAllAndTheSearchAnswerClicksAndKeys) {
  int step = 0;
  double at = 0;
  bool editorShown = false, resetShown = false, resetGone = false, emptyShown = false, cleared = false;
  int code = RunScript(
      [&](double t) {
        if (S().frames == 0 || t < 0.3) return true;
        El* root = S().root;
        SettingsState* st = State();
        if (!st) return t < kWait;
        switch (step) {
          case 0:  // a click on the second page
            ClickOn(GsvRow(root, "Editor"));
            step = 1, at = t;
            return true;
          case 1:
            editorShown = st->selected_page == 1 && GsvFind(root, "1-0-0");
            if (!editorShown && t - at < kWait) return true;
            Shot("1_editor.png");
            ClickOn(GsvRow(root, "General"));
            step = 2, at = t;
            return true;
          case 2:  // back on the first page, the switch
            if (!GsvFind(root, "0-0-0") && t - at < kWait) return true;
            ClickOn(GsvFind(GsvFind(root, "0-0-0"), "field"));
            step = 3, at = t;
            return true;
          case 3:
            resetShown = S().compact && GsvFind(root, "reset-all");
            if (!resetShown && t - at < kWait) return true;
            Shot("2_switch_on.png");
            ClickOn(GsvFind(root, "reset-all"));
            step = 4, at = t;
            return true;
          case 4:
            resetGone = !S().compact && !GsvFind(root, "reset-all");
            if (!resetGone && t - at < kWait) return true;
            ClickOn(GsvFind(root, "search"));
            step = 5, at = t;
            return true;
          case 5:
            if (!st->search.focused && t - at < kWait) return true;
            Xdotool("type --delay 30 'nothing like it'");
            step = 6, at = t;
            return true;
          case 6:
            emptyShown = GsvFind(root, "settings-no-results") != nullptr;
            if (!emptyShown && t - at < kWait) return true;
            Shot("3_no_results.png");
            Xdotool("key Escape");
            step = 7, at = t;
            return true;
          default:
            cleared = InputValue(&st->search).len == 0 && GsvFind(root, "page-body");
            if (!cleared && t - at < kWait) return true;
            Shot("4_cleared.png");
            return false;
        }
      },
      10 * kWait);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(editorShown) << "a click on a sidebar page shows it";
  EXPECT_TRUE(resetShown) << "a click on the switch turns it on and offers Reset All";
  EXPECT_TRUE(resetGone) << "Reset All turns the switch off and goes";
  EXPECT_TRUE(emptyShown) << "a search without a match shows the empty result";
  EXPECT_TRUE(cleared) << "Escape clears the search";
}

}  // namespace
}  // namespace vorn
