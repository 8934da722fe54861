// Prompts and menus of a real window: a prompt is a dialog whose Return key answers the default
// button, a closing window answers its open dialogs with -1 (the last asked first), and a menu
// row chosen with the pointer and the keyboard runs its action in the window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gtk_fixture.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/prompts.h"

namespace vorn {
namespace {

// Each test hands a step function to the script loop, which calls it repeatedly with the time in
// seconds: returning true asks for another call, returning false ends the run. A step sends its
// input, notes the time in `at` and leaves the waiting to later calls, so a missed event runs into
// a time limit and not a hang. Handlers append to the scene's `heard` list, which the expectations
// compare once the loop has ended.
constexpr u32 kGreet = 7101;
constexpr int kFieldFocus = 31;

struct PromptScene {
  int frames = 0;
  std::vector<std::string> heard;

  static void OnAnswer(void* data, Ctx*, const void* event, u64 tag) {
    // Joins tag and answer, so "1:2" means that the prompt asked with tag 1 was answered by the
    // button at index 2.
    static_cast<PromptScene*>(data)->heard.push_back(std::to_string(tag) + ":" +
                                                     std::to_string(*static_cast<const int*>(event)));
  }
  static void OnGreet(void* data, Ctx* ctx, const void*) {
    static_cast<PromptScene*>(data)->heard.push_back(ctx->window ? "greet in window" : "greet without window");
  }
  static El* Render(PromptScene* s, Ctx* ctx) {
    s->frames++;
    // The handler sits on the root while the focus id is on its child, so the action has to travel
    // up from the focused element to be heard.
    El* root = Div(ctx->arena)->SizeFull()->OnAction(kGreet, ListenerOf(ctx->self, &OnGreet));
    return root->Child(Div(ctx->arena)->W(100)->H(30)->FocusId(kFieldFocus));
  }
};

// The mapped message dialogs of the process.
int ShownDialogs() {
  int n = 0;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) n++;
  }
  // Frees only the list; the windows in it belong to GTK.
  g_list_free(all);
  return n;
}

class GtkPromptsTest : public GtkTest {
 protected:
  void SetUp() override {
    GtkTest::SetUp();
    if (!app) return;
    scene = EntityNew<PromptScene>(app);
    w = Open(scene.id, ScreenBounds{100, 50, 500, 300});
    ASSERT_NE(w, nullptr);
  }
  PromptScene& S() { return *EntityGet(app, scene); }
  void Ask(const char* title, u64 tag, int defaultButton) {
    PromptButton buttons[3] = {PromptButton::From(base::Str("ok")), PromptButton::From(base::Str("cancel")),
                               PromptButton::From(base::Str("Don't_Save <b>&%s</b>"))};
    PromptOptions options;
    options.defaultButton = defaultButton;
    WindowPrompt(w, 2, base::Str(title), base::Str("Unsaved edits are lost."), buttons, 3,
                 ListenerWithArg(scene.id, &PromptScene::OnAnswer, tag), &options);
  }
  static int Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    // Blocks until xdotool exits; the arguments pass through a shell, so callers must quote them
    // for it.
    return std::system(cmd.c_str());
  }

  Entity<PromptScene> scene;
  Window* w = nullptr;
};

TEST_F(GtkPromptsTest, ReturnAnswersTheDefaultButton) {
  int step = 0;
  double at = 0;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    if (step == 0) {
      Ask("Save changes?", 1, 2);
      step = 1;
      at = t;
      return true;
    }
    if (step == 1) {
      if (ShownDialogs() == 0) return t - at < 10;
      // The regular expression receives \?, a literal question mark; the search waits for the
      // dialog's window and focuses it before the key is sent.
      EXPECT_EQ(Xdotool("search --sync --name '^Save changes\\?$' windowfocus --sync key Return"), 0);
      step = 2;
      at = t;
      return true;
    }
    return S().heard.empty() && t - at < 10;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(S().heard, (std::vector<std::string>{"1:2"}));
  EXPECT_EQ(w->prompts.len, 0);
}

TEST_F(GtkPromptsTest, ClosingTheWindowAnswersBothDialogsLastFirst) {
  int step = 0;
  double at = 0;
  std::vector<std::string> heardAtClose;
  // Stays -1 if the loop ends before the dialogs are counted after the close, which fails the
  // final check for 0.
  int dialogsAfter = -1;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    if (step == 0) {
      Ask("First question", 1, 0);
      Ask("Second question", 2, 0);
      step = 1;
      at = t;
      return true;
    }
    if (step == 1) {
      if (ShownDialogs() < 2) return t - at < 10;
      AppClose(w);  // the window goes; its dialogs go with it
      // Copied straight after the call, so the answers must have arrived before AppClose returned.
      heardAtClose = S().heard;
      step = 2;
      at = t;
      return true;
    }
    dialogsAfter = ShownDialogs();
    return dialogsAfter > 0 && t - at < 5;
  });
  EXPECT_NE(code, -1);
  EXPECT_EQ(heardAtClose, (std::vector<std::string>{"2:-1", "1:-1"}));
  EXPECT_EQ(dialogsAfter, 0);
}

TEST_F(GtkPromptsTest, AChosenMenuRowRunsItsActionInTheWindow) {
  MenuRow rows[2];
  rows[0].label = base::Str("Greet_everyone");
  rows[0].action = kGreet;
  rows[0].chord = "ctrl-g";
  rows[1].label = base::Str("Minimise");
  rows[1].role = 5;
  MenuDef def{base::Str("File"), rows, 2, 0};
  AppSetMenus(app, &def, 1);
  GtkWin* gw = GtkWinOf(w);
  ASSERT_NE(gw, nullptr);
  WindowSetFocusId(w, kFieldFocus);  // the command goes along the focus chain
  ASSERT_NE(gw->menubar, nullptr);
  int step = 0;
  double at = 0;
  int code = RunMenuScript([&](double t) {
    if (S().frames == 0 || t < 0.5) return true;
    if (step == 0) {
      GList* items = gtk_container_get_children(GTK_CONTAINER(gw->menubar));
      EXPECT_EQ(g_list_length(items), 1u);
      GtkWidget* file = items ? GTK_WIDGET(items->data) : nullptr;
      g_list_free(items);
      if (!file) return false;
      int x = 0, y = 0, ox = 0, oy = 0;
      // Turns a point 4 pixels inside the menu item into window coordinates, then adds the
      // window's origin: with origin 100,50 and a result of 4,4 the click lands at 104,54.
      gtk_widget_translate_coordinates(file, gw->window, 4, 4, &x, &y);
      gdk_window_get_origin(gtk_widget_get_window(gw->window), &ox, &oy);
      EXPECT_EQ(Xdotool("mousemove " + std::to_string(ox + x) + " " + std::to_string(oy + y) + " click 1"), 0);
      step = 1;
      at = t;
      return true;
    }
    if (step == 1) {
      // Gives the clicked menu half a second to open before the keys are sent.
      if (t - at < 0.5) return true;
      EXPECT_EQ(Xdotool("key Down Return"), 0);
      step = 2;
      at = t;
      return true;
    }
    return S().heard.empty() && t - at < 10;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(S().heard, (std::vector<std::string>{"greet in window"}));
  AppMenuClear(app);
}

}  // namespace
}  // namespace vorn
