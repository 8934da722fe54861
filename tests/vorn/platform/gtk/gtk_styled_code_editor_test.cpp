// The styled code editor in a real window on a private X server: C typed into it is coloured in
// the very frame that first shows it, a 300 KiB file pasted with Ctrl+V is coloured soon after the
// keys stop (by one background lex), and Ctrl+F opens its find bar. Screenshots of each step are
// kept among the test artefacts in styled_code_editor/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gtk_fixture.h"
#include "headless_frame.h"
#include "vorn/component/code_editor.h"
#include "vorn/component/syntax_highlight.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

constexpr ScreenBounds kWindow{100, 50, 640, 420};

struct StyledEditorScene {
  InputState state;
  int frames = 0;
  // Frames that showed text which its adapter had not coloured for that very version.
  int uncolouredFrames = 0;
  bool typedShown = false;
  bool typedColoured = false;
  static El* Render(StyledEditorScene* s, Ctx* ctx) {
    s->frames++;
    El* editor =
        component::Editor::New(ctx, base::Str("smoke-editor"), &s->state)->H(380)->Language(base::Str("c"))->IntoEl();
    // What this frame shows, and whether its colours are of the same text.
    std::string text(InputCStr(&s->state), size_t(s->state.text.len));
    component::SynHlAdapter* a = component::SynHlAdapterOf(&s->state);
    bool current = a && a->upToDate && a->lexedVersion == i64(s->state.version);
    if (!text.empty() && text.size() < 1000 && !current) s->uncolouredFrames++;
    if (text.find("int count") != std::string::npos && text.size() < 1000 && !s->typedShown) {
      s->typedShown = true;
      s->typedColoured =
          current && !a->runs.IsEmpty() && a->runs[0].start == 0 && a->runs[0].kind == component::SyntaxTokType;
    }
    El* page = Div(ctx->arena)->FlexCol()->SizeFull()->Pad(20);
    page->Bg(BackgroundSolidOf(ThemeNow(ctx->app)->background));
    return page->Child(editor);
  }
};

std::string LargeC() {
  std::string s;
  while (s.size() < 300 * 1024) s += "static int counter = 0; /* pasted */\n";
  return s;
}

class GtkStyledCodeEditorTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    scene = EntityNew<StyledEditorScene>(app);
    w = Open(scene.id, kWindow);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    if (app && S().state.focused) InputBlur(&S().state, app, w);
    GtkTest::TearDown();
  }
  StyledEditorScene& S() { return *EntityGet(app, scene); }
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static void Shot(const char* name) {
    std::string cmd = "import -window root png:" + ArtefactPath("styled_code_editor", name) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  Entity<StyledEditorScene> scene;
  Window* w = nullptr;
};

constexpr double kStyledEditorWait = 15;

TEST_F(GtkStyledCodeEditorTest, TypedCIsColouredAPastedFileSoonAfterAndCtrlFOpensTheFindBar) {
  InputState& s = S().state;
  int step = 0;
  double at = 0;
  bool pastedColoured = false, findOpen = false;
  u32 poolLexesAfterPaste = 0;
  std::string large = LargeC();
  int code = RunScript(
      [&](double t) {
        if (S().frames == 0 || t < 0.3) return true;
        if (step == 0) {
          Xdotool("mousemove " + std::to_string(kWindow.x + 200) + " " + std::to_string(kWindow.y + 100) + " click 1");
          step = 1, at = t;
          return true;
        }
        if (step == 1) {
          if (!s.focused && t - at < kStyledEditorWait) return true;
          Xdotool("type --delay 30 'int count = 1;'");
          step = 2, at = t;
          return true;
        }
        if (step == 2) {
          if (std::string(InputCStr(&s)).find("int count = 1;") == std::string::npos && t - at < kStyledEditorWait)
            return true;
          // The scene renders again (a typed key alone may only redraw what it changed).
          if (!S().typedShown && t - at < kStyledEditorWait) {
            NotifyEntity(app, scene.id, w);
            return true;
          }
          if (t - at < 0.5) return true;
          Shot("1_typed.png");
          ClipboardSetText(w, base::Str(large.data(), i32(large.size())));
          Xdotool("key ctrl+v");
          step = 3, at = t;
          return true;
        }
        if (step == 3) {
          component::SynHlAdapter* a = component::SynHlAdapterOf(&s);
          bool pasted = s.text.len > 300 * 1024;
          bool coloured = pasted && a && a->upToDate && a->lexedVersion == i64(s.version);
          if (!coloured && t - at < kStyledEditorWait) return true;
          pastedColoured = coloured;
          poolLexesAfterPaste = a ? a->poolLexes : 0;
          Shot("2_pasted.png");
          Xdotool("key ctrl+f");
          step = 4, at = t;
          return true;
        }
        if (!s.search.open && t - at < kStyledEditorWait) return true;
        findOpen = s.search.open;
        if (t - at < 0.5) return true;
        Shot("3_find.png");
        return false;
      },
      5 * kStyledEditorWait);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(S().typedShown);
  EXPECT_TRUE(S().typedColoured) << "the frame that first showed the typed text had its colours";
  EXPECT_EQ(S().uncolouredFrames, 0) << "no frame showed typed text without its colours";
  EXPECT_TRUE(pastedColoured);
  EXPECT_EQ(poolLexesAfterPaste, 1u) << "the pasted file was lexed once, on the pool";
  EXPECT_TRUE(findOpen);
}

}  // namespace
}  // namespace vorn
