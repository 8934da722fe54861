// A code editor in a real window on a private X server: a click places the caret under the
// pointer, typed text appears in the text and on the screen, and Down pressed past the bottom
// row scrolls the caret into view. Screenshots of each step are kept among the test artefacts in
// code_editor_smoke/.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gtk_fixture.h"
#include "headless_frame.h"
#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {
namespace {

constexpr ScreenBounds kEditorWindow{100, 50, 640, 400};

struct EditorScene {
  InputState state;
  InputEditorStyle style;
  Bounds box;
  int frames = 0;
  static El* Render(EditorScene* s, Ctx* ctx) {
    s->frames++;
    El* editor = Editor::New(ctx, &s->state, s->style);
    // The scroll host: the viewport bound to the state, the rows moved up by the layout offset.
    editor->MarginT(-InputLayoutScrollY(&s->state));
    El* host = Div(ctx->arena)->W(640)->H(400)->ClipX()->ClipY();
    host->BindInputText(&s->state)->BoundsOut(&s->box)->Child(editor);
    return Div(ctx->arena)->SizeFull()->Child(host);
  }
};

class GtkCodeEditorTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    scene = EntityNew<EditorScene>(app);
    InputState& s = S().state;
    s.mode = InputCodeEditor;
    s.layoutMode.kind = LayoutModeCodeEditor;
    s.layoutMode.lineNumbers = false;
    std::string text;
    for (int i = 0; i < 80; i++) text += "line " + std::to_string(i) + " of the file\n";
    InputSetValue(&s, base::Str(text.data(), int(text.size())));
    S().style.font_family = FontFamilyIntern(base::Str("DejaVu Sans Mono"));
    S().style.mono = 1;
    w = Open(scene.id, kEditorWindow);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    if (app && S().state.focused) InputBlur(&S().state, app, w);
    GtkTest::TearDown();
  }
  EditorScene& S() { return *EntityGet(app, scene); }
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static void Shot(const char* name) {
    std::string cmd = "import -window root png:" + ArtefactPath("code_editor_smoke", name) + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Dark pixels in a band of the editor's rows (window points), in a fresh screenshot.
  int InkIn(f32 top, f32 height) {
    int sw = 0, sh = 0;
    std::string shot = Screenshot(&sw, &sh);
    int n = 0;
    for (int y = int(top); y < int(top + height); y++)
      for (int x = 0; x < 300; x++) {
        Rgb p = PixelAt(shot, sw, kEditorWindow.x + x, kEditorWindow.y + y);
        n += p.r < 90 && p.g < 90 && p.b < 90;
      }
    return n;
  }
  int LineOf(int offset) { return InputOffsetToPoint(&S().state, offset).line; }

  Entity<EditorScene> scene;
  Window* w = nullptr;
};

// How long a step waits for the X server and the editor to answer: the steps go on as soon as they
// see the answer, so this only matters on a machine under heavy load, where typing has been seen to
// take longer than five seconds to arrive.
constexpr double kEditorWait = 15;

TEST_F(GtkCodeEditorTest, ClickTypeAndDownPastTheBottom) {
  InputState& s = S().state;
  int step = 0, clickedAt = -1, inkBefore = -1, inkAfter = -1;
  double at = 0;
  std::string typedLine;
  int code = RunScript(
      [&](double t) {
        if (S().frames == 0 || t < 0.3) return true;
        f32 lh = s.lineHeight > 0 ? s.lineHeight : 20;
        if (step == 0) {
          // Line 3, between "line" and " 3": four columns of the mono font right of the text's start.
          f32 cell = 0.6021f * 12;
          int x = int(std::lround(kEditorWindow.x + S().box.x + 6 + 4.2f * cell));
          int y = int(std::lround(kEditorWindow.y + S().box.y + 3.5f * lh));
          Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          step = 1, at = t;
          return true;
        }
        if (step == 1) {
          if (!s.focused && t - at < kEditorWait) return true;
          clickedAt = s.selection.end;
          Shot("1_clicked.png");
          inkBefore = InkIn(3 * lh, lh);
          Xdotool("type --delay 30 XYZ");
          step = 2, at = t;
          return true;
        }
        if (step == 2) {
          std::string now = InputCStr(&s);
          if (now.find("XYZ") == std::string::npos && t - at < kEditorWait) return true;
          if (t - at < 0.5) return true;  // let the next frame reach the screen
          base::Str line = InputSliceLine(&s, 3);
          typedLine.assign(line.s, size_t(line.len));
          inkAfter = InkIn(3 * lh, lh);
          if (inkAfter <= inkBefore && t - at < kEditorWait) return true;
          Shot("2_typed.png");
          std::string keys;
          for (int i = 0; i < 40; i++) keys += " Down";
          Xdotool("key --delay 20" + keys);
          step = 3, at = t;
          return true;
        }
        if (LineOf(s.selection.end) < 43 && t - at < kEditorWait) return true;
        if (t - at < 0.5) return true;
        Shot("3_scrolled.png");
        return false;
      },
      4 * kEditorWait);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(clickedAt, InputLineStartOffset(&s, 3) + 4);
  EXPECT_EQ(typedLine, "lineXYZ 3 of the file");
  EXPECT_GT(inkAfter, inkBefore);
  int caretLine = LineOf(s.selection.end);
  EXPECT_EQ(caretLine, 43);
  f32 lh = s.lineHeight;
  f64 caretY = InputOffsetDisplayY(&s, s.selection.end, lh);
  EXPECT_GT(s.scrollOffsetY, 0);
  EXPECT_GE(caretY, s.scrollOffsetY);
  EXPECT_LE(caretY + lh, s.scrollOffsetY + s.viewportH);
}

}  // namespace
}  // namespace vorn
