// The sized-parts fixture application loaded as the run command loads it: a source editor given a
// height by its style draws and takes presses only inside it, so the row below it shows and gets
// the press that lands on it; an editor filling its box scrolls there under a drag past its
// edge, drawing the lines it brings into view; a setting row's script input gets the width a text
// field gets beside its label, and spans the row under it in a narrow surface. Frames are kept
// as PNGs.

#include <gtest/gtest.h>

#include <string>

#include "component_shell/app_fixture.h"
#include "headless_frame.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

bool Dark(const u8* px) { return px[0] + px[1] + px[2] < 3 * 128; }

// The dark pixels of the frame in a rectangle: text drawn there.
int DarkPixels(const HeadlessFrame& frame, Bounds b) {
  int n = 0;
  for (int y = (int)b.y; y < (int)(b.y + b.h); y++)
    for (int x = (int)b.x; x < (int)(b.x + b.w); x++) n += Dark(frame.At(x, y)) ? 1 : 0;
  return n;
}

bool Inside(Bounds inner, Bounds outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

f32 Bottom(const El* el) { return el->bounds.y + el->bounds.h; }

// The element whose child el is, below root; null when none.
El* ParentIn(El* root, const El* el, int depth = 0) {
  if (!root || depth > 256) return nullptr;
  for (El* c = root->firstChild; c; c = c->next) {
    if (c == el) return root;
    if (El* found = ParentIn(c, el, depth + 1)) return found;
  }
  return nullptr;
}

class SizedPartsApp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.loaded()) << app.failure();
    app.Draw();
    ASSERT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  }
  test::ShellApp app{test::FixtureApp("sized_parts")};
};

TEST_F(SizedPartsApp, AnEditorGivenAHeightDrawsAndTakesPressesOnlyInIt) {
  El* left = app.FindId("left");
  El* below = app.FindId("below");
  El* wide = app.FindId("wide");
  ASSERT_TRUE(left && below && wide) << app.Dump();
  El* editor = left->firstChild;
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->bounds.h, 90) << app.Dump();
  EXPECT_GE(below->bounds.y, Bottom(editor));
  // Nothing of the editor's text below it: not over the row, nor in the gap under the row.
  {
    HeadlessFrame frame(app.window, (int)app.window->paint.viewportW, (int)app.window->paint.viewportH);
    EXPECT_TRUE(frame.WritePng("shell_frames", "sized_parts.png"));
    Bounds under{left->bounds.x, Bottom(below) + 1, left->bounds.w, wide->bounds.y - Bottom(below) - 2};
    ASSERT_GT(under.h, 8);
    EXPECT_EQ(DarkPixels(frame, under), 0) << "the editor's lines drew under the row";
  }
  // A press on the row below is the row's: it counts it, and the editor neither takes the
  // keyboard nor moves its caret there, so what is typed next goes nowhere near its text.
  ASSERT_TRUE(app.Click(below));
  EXPECT_NE(app.FindText("Presses: 1"), nullptr) << app.Dump();
  TestSimulateInput(app.window, base::Str("Z"));
  app.Draw();
  for (const std::string& text : app.Texts()) EXPECT_EQ(text.find('Z'), std::string::npos) << text;
}

TEST_F(SizedPartsApp, AnEditorFillingItsBoxScrollsThereWhenASelectionIsDraggedPastItsEdge) {
  El* box = app.FindId("box");
  ASSERT_NE(box, nullptr) << app.Dump();
  Bounds b = box->bounds;
  EXPECT_EQ(b.h, 96);
  // The press on the first line, then the pointer held below the box until the view stops.
  base::PointF first{b.x + 60, b.y + 18};
  TestSimulateMouseDown(app.window, first, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseMove(app.window, base::PointF{first.x, b.y + b.h + 20}, true, MouseLeft, Modifiers{});
  app.Draw();
  TestSimulateMouseUp(app.window, base::PointF{first.x, b.y + b.h + 20}, MouseLeft, Modifiers{}, 1);
  app.Draw();
  b = app.FindId("box")->bounds;
  El* last = app.FindText("30");
  ASSERT_NE(last, nullptr) << "the last lines are built once they are in view\n" << app.Dump();
  EXPECT_TRUE(Inside(last->bounds, b)) << "line 30's number sits in the box";
  El* one = app.FindText("line 1");
  EXPECT_TRUE(!one || !Inside(one->bounds, b)) << "the first line scrolled out";
  HeadlessFrame frame(app.window, (int)app.window->paint.viewportW, (int)app.window->paint.viewportH);
  EXPECT_TRUE(frame.WritePng("shell_frames", "sized_parts_scrolled.png"));
  EXPECT_GT(DarkPixels(frame, last->bounds), 0) << "line 30's number is drawn";
}

TEST_F(SizedPartsApp, AScriptInputInASettingRowGetsTheRowsFieldWidth) {
  // The text input's frame: the element around the one its label names.
  El* field = ParentIn(app.Root(), app.FindLabelled("wide folder"));
  El* mode = app.FindId("wide-mode");
  ASSERT_TRUE(field && mode) << app.Dump();
  // Beside its label: 16 rem wide, ending where the row ends, as the plain field beneath does.
  EXPECT_EQ(field->bounds.w, 256) << app.Dump();
  EXPECT_EQ(field->bounds.x + field->bounds.w, mode->bounds.x + mode->bounds.w);
  EXPECT_LT(Bottom(app.FindLabelled("wide folder")), Bottom(field)) << "its text inside it";
  // Under its label in the narrow surface: across the row, as the plain field beneath is.
  El* under = ParentIn(app.Root(), app.FindLabelled("narrow folder"));
  El* plain = app.FindId("narrow-mode");
  ASSERT_TRUE(under && plain) << app.Dump();
  EXPECT_EQ(under->bounds.x, plain->bounds.x);
  EXPECT_EQ(under->bounds.w, plain->bounds.w);
  EXPECT_TRUE(app.Png("sized_parts_settings.png"));
}

}  // namespace
}  // namespace vorn::component_shell
