// Editing a text field of a real window on a private X server: xdotool types into the focused
// field and Ctrl+Z takes the typing back, through the window's key handling and the field's
// "Input" key bindings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gtk_fixture.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

struct EditScene {
  FocusHandle handle = 0;
  InputState field;
  int frames = 0;
  static El* Render(EditScene* s, Ctx* ctx) {
    s->frames++;
    El* root = Div(ctx->arena)->SizeFull();
    root->Child(Div(ctx->arena)->W(300)->H(30)->FocusId(s->handle)->BindInput(&s->field));
    return root;
  }
};

class GtkTextEditTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    scene = EntityNew<EditScene>(app);
    S().handle = FocusHandleNew(app);
    w = Open(scene.id, ScreenBounds{100, 50, 400, 200});
    ASSERT_NE(w, nullptr);
  }
  EditScene& S() { return *EntityGet(app, scene); }
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  Entity<EditScene> scene;
  Window* w = nullptr;
};

TEST_F(GtkTextEditTest, TypedTextLandsAndCtrlZTakesItBack) {
  int step = 0;
  double at = 0;
  std::string typed, undone;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    std::string now = InputCStr(&S().field);
    if (step == 0) {
      WindowSetFocusId(w, S().handle);
      if (!S().field.focused) return t < 5;
      Xdotool("type --delay 30 Hello");
      step = 1;
      at = t;
      return true;
    }
    if (step == 1) {
      if (now.size() < 5 && t - at < 5) return true;
      typed = now;
      Xdotool("key ctrl+z");
      step = 2;
      at = t;
      return true;
    }
    undone = now;
    return !now.empty() && t - at < 5;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(typed, "Hello");
  EXPECT_EQ(undone, "");
}

}  // namespace
}  // namespace vorn
