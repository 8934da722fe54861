// The themed dialog in a real window on a private X server: text typed with xdotool lands in the
// dialog's field and shows on the screen, Tab keeps cycling among the dialog's own stops and
// never reaches the button behind it, Enter runs the OK listener and Escape the Cancel one.
// The listeners write log lines; screenshots of each step are kept among the test artefacts in
// dialog_smoke/.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gtk_fixture.h"
#include "headless_frame.h"
#include "vorn/component/button.h"
#include "vorn/component/dialog.h"
#include "vorn/component/input.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

constexpr ScreenBounds kDialogWindow{100, 50, 800, 600};

struct DialogScene {
  InputState field;
  Bounds fieldBox;
  FocusHandle behind = 0;
  int frames = 0;
  std::vector<std::string> log;

  void Note(const char* what) {
    std::string line = std::string("dialog listener: ") + what + " with \"" + InputCStr(&field) + "\"";
    std::fprintf(stderr, "%s\n", line.c_str());
    log.push_back(line);
  }
  static void OnOk(DialogScene* s, Ctx*, const ClickEvent*) { s->Note("OK"); }
  static void OnCancel(DialogScene* s, Ctx*, const ClickEvent*) { s->Note("Cancel"); }

  static El* Render(DialogScene* s, Ctx* ctx) {
    s->frames++;
    const Theme& t = *ThemeNow(ctx->app);
    Entity<DialogScene> self{ctx->self};
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"))->Pad(24);
    root->Child(component::Button::New(ctx, "behind")->Label("Behind")->TrackFocus(s->behind)->IntoEl());
    El* body = Div(ctx->arena)->WFrac(1)->BoundsOut(&s->fieldBox);
    body->Child(component::Input::New(ctx, "name", &s->field)->Label("Name")->IntoEl());
    El* dialog = component::Dialog::New(ctx)
                     ->Open(true)
                     ->W(420)
                     ->Radius(8)
                     ->Entrance(component::DialogEntranceFadeSlide)
                     ->Title("Rename")
                     ->Description("Enter a new name for the folder.")
                     ->Body(body)
                     ->Confirm()
                     ->OnOk(Listen(self, &DialogScene::OnOk))
                     ->OnCancel(Listen(self, &DialogScene::OnCancel))
                     ->IntoEl(component::WinSize{WindowSize(ctx->window).width, WindowSize(ctx->window).height});
    return root->Child(dialog);
  }
};

class GtkDialogTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    ThemeStateOf(app);
    scene = EntityNew<DialogScene>(app);
    S().behind = FocusHandleNew(app);
    w = Open(scene.id, kDialogWindow);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    if (app && S().field.focused) InputBlur(&S().field, app, w);
    GtkTest::TearDown();
  }
  DialogScene& S() { return *EntityGet(app, scene); }
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static void Shot(const char* name) {
    std::string cmd = "import -window root png:" + ArtefactPath("dialog_smoke", name) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Dark pixels inside the field, in a fresh screenshot.
  int InkInField() {
    int sw = 0, sh = 0;
    std::string shot = Screenshot(&sw, &sh);
    const Bounds& b = S().fieldBox;
    int n = 0;
    for (int y = int(b.y) + 2; y < int(b.y + b.h) - 2; y++)
      for (int x = int(b.x) + 2; x < int(b.x + b.w) - 2; x++) {
        Rgb p = PixelAt(shot, sw, kDialogWindow.x + x, kDialogWindow.y + y);
        n += p.r < 90 && p.g < 90 && p.b < 90;
      }
    return n;
  }

  Entity<DialogScene> scene;
  Window* w = nullptr;
};

TEST_F(GtkDialogTest, TypeTabEnterAndEscapeStayInsideTheDialog) {
  const int trap = FocusTrapId(base::Str("dialog-0"));
  int step = 0, tabs = 0, inkBefore = -1, inkAfter = -1;
  size_t logAt = 0;
  double at = 0;
  std::vector<int> tabFocus, tabTrap;
  int lastFocus = 0;
  int code = RunScript(
      [&](double t) {
        if (S().frames == 0 || t < 0.5) return true;
        if (step == 0) {
          // The dialog took focus when it opened; Tab moves to its first stop, the field.
          if (FocusTrapActive(w) != trap && t < 5) return true;
          inkBefore = InkInField();
          Shot("1_open.png");
          Xdotool("key Tab");
          step = 1, at = t;
          return true;
        }
        if (step == 1) {
          if (!S().field.focused && t - at < 5) return true;
          Xdotool("type --delay 30 Reports");
          step = 2, at = t;
          return true;
        }
        if (step == 2) {
          if (std::string(InputCStr(&S().field)) != "Reports" && t - at < 5) return true;
          if (t - at < 0.5) return true;  // let the frame reach the screen
          inkAfter = InkInField();
          if (inkAfter <= inkBefore + 20 && t - at < 5) return true;
          Shot("2_typed.png");
          step = 3, at = t;
          return true;
        }
        if (step == 3) {
          // Field, Cancel, OK and round again: six presses visit every stop twice.
          if (tabs > 0) {
            if (w->focusedId == lastFocus && t - at < 3) return true;
            tabFocus.push_back(w->focusedId);
            tabTrap.push_back(FocusTrapActive(w));
          }
          if (tabs == 6) {
            Shot("3_tabbed.png");
            WindowSetFocusId(w, S().field.focusId);
            step = 4, at = t;
            return true;
          }
          lastFocus = w->focusedId;
          Xdotool("key Tab");
          tabs++, at = t;
          return true;
        }
        if (step == 4) {
          if (!S().field.focused && t - at < 5) return true;
          logAt = S().log.size();
          Xdotool("key Return");
          step = 5, at = t;
          return true;
        }
        if (step == 5) {
          if (S().log.size() == logAt && t - at < 5) return true;
          Shot("4_enter.png");
          Xdotool("key Escape");
          step = 6, at = t;
          return true;
        }
        if (S().log.size() < logAt + 2 && t - at < 5) return true;
        Shot("5_escape.png");
        return false;
      },
      60);  // nine xdotool round trips: room for a loaded machine
  EXPECT_EQ(code, 0);
  EXPECT_EQ(std::string(InputCStr(&S().field)), "Reports");
  EXPECT_GT(inkAfter, inkBefore + 20);
  ASSERT_EQ(S().log.size(), 2u);
  EXPECT_EQ(S().log[0], "dialog listener: OK with \"Reports\"");
  EXPECT_EQ(S().log[1], "dialog listener: Cancel with \"Reports\"");
  ASSERT_EQ(tabFocus.size(), 6u);
  for (size_t i = 0; i < tabFocus.size(); i++) {
    EXPECT_EQ(tabTrap[i], trap) << i;
    EXPECT_NE(tabFocus[i], S().behind) << i;
    if (i >= 3) {
      EXPECT_EQ(tabFocus[i], tabFocus[i - 3]) << i;  // a cycle of three stops
    }
  }
  EXPECT_EQ(std::set<int>(tabFocus.begin(), tabFocus.end()).size(), 3u);
}

}  // namespace
}  // namespace vorn
