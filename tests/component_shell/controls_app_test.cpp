// The controls fixture application (tests/data/shell_apps/controls), loaded as `vorn-shell run -d`
// loads it, importing its components from "vorn-component": what a person sees of it, kept as a
// PNG, and a click on its checked Checkbox reaching on_change with false and the context, after
// which the application's next render shows the box unchecked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "vorn/theme/theme.h"

namespace vorn::component_shell::test {
namespace {

TEST(ControlsApp, ShowsTheControlsAsAPersonSeesThem) {
  ShellApp app(FixtureApp("controls"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_TRUE(app.Png("controls.png"));
  const Theme& theme = *ThemeNow(app.app);
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();

  // The labelled vertical separator carries its label; the dashed one is a line with gaps.
  El* labelled = app.FindId("labelled");
  ASSERT_NE(labelled, nullptr) << app.Dump();
  EXPECT_NE(app.FindText("or"), nullptr);
  El* dashed = app.FindId("dashed");
  ASSERT_NE(dashed, nullptr);
  dashed = dashed->firstChild;
  ASSERT_NE(dashed, nullptr);
  EXPECT_GT(dashed->bounds.h, 30);
  int x = (int)(dashed->bounds.x + dashed->bounds.w / 2);
  int ink = 0, gaps = 0;
  std::vector<int> background = app.Pixel(x, (int)dashed->bounds.y - 2);
  for (int y = (int)dashed->bounds.y; y < (int)(dashed->bounds.y + dashed->bounds.h); y++)
    (app.Pixel(x, y) == background ? gaps : ink)++;
  EXPECT_GT(ink, 4) << "dashes are drawn";
  EXPECT_GT(gaps, 4) << "with gaps between them";

  // The skeleton in its secondary shade, 200 px wide.
  El* skeleton = app.FindId("skeleton");
  ASSERT_NE(skeleton, nullptr);
  skeleton = skeleton->firstChild;
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->bounds.w, 200);
  Rgba secondary = ThemeScaleAlpha(theme.skeleton_background, 0.5f);
  EXPECT_EQ(skeleton->style.bg.color.a, secondary.a);

  // The spinner's box takes the style; the icon inside keeps its own size.
  El* spinner = app.FindId("spinner");
  ASSERT_NE(spinner, nullptr);
  spinner = spinner->firstChild;
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->bounds.w, 48);
  EXPECT_EQ(spinner->bounds.h, 48);
  const El* icon = spinner;
  while (icon && icon->kind != ElIcon) icon = icon->firstChild;
  ASSERT_NE(icon, nullptr);
  EXPECT_LT(icon->bounds.w, 48);

  // The danger Button is filled with the danger tint around its label: red over green and blue,
  // unlike the page behind it.
  El* button = app.FindId("delete");
  ASSERT_NE(button, nullptr);
  EXPECT_NE(app.FindText("Delete"), nullptr);
  std::vector<int> fill = app.Pixel((int)button->bounds.x + 3, (int)(button->bounds.y + button->bounds.h / 2));
  std::vector<int> page = app.Pixel((int)button->bounds.x + 3, (int)button->bounds.y - 3);
  EXPECT_NE(fill, page);
  EXPECT_GT(fill[0], fill[1] + 20) << fill[0] << "," << fill[1] << "," << fill[2];
  EXPECT_GT(fill[0], fill[2] + 20);

  // The checked Checkbox's three children stack 4 px apart under its label.
  El* lines[3] = {app.FindId("line-1"), app.FindId("line-2"), app.FindId("line-3")};
  for (El* l : lines) ASSERT_NE(l, nullptr) << app.Dump();
  for (int i = 0; i < 2; i++) EXPECT_EQ(lines[i + 1]->bounds.y, lines[i]->bounds.y + lines[i]->bounds.h + 4) << i;
  El* label = app.FindText("Agree");
  ASSERT_NE(label, nullptr);
  EXPECT_GT(lines[0]->bounds.y, label->bounds.y);

  // The status bar: Ready at the left, 3 items in the centre, UTF-8 at the right.
  El* status = app.FindId("status");
  if (status) status = status->firstChild;
  El* left = app.FindId("status-left");
  El* centre = app.FindId("status-centre");
  El* right = app.FindId("status-right");
  for (El* e : {status, left, centre, right}) ASSERT_NE(e, nullptr) << app.Dump();
  EXPECT_LT(left->bounds.x - status->bounds.x, 40);
  EXPECT_LT(left->bounds.x + left->bounds.w, centre->bounds.x);
  EXPECT_LT(centre->bounds.x + centre->bounds.w, right->bounds.x);
  EXPECT_LT(status->bounds.x + status->bounds.w - (right->bounds.x + right->bounds.w), 40);
}

TEST(ControlsApp, AClickOnTheCheckedBoxAsksTheScriptForFalseAndItsNextRenderShowsIt) {
  ShellApp app(FixtureApp("controls"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  El* box = app.FindId("agree");
  ASSERT_NE(box, nullptr) << app.Dump();
  Bounds at = box->bounds;
  std::vector<int> checked = app.Pixel((int)at.x + 4, (int)at.y + 6);
  app.ClickAt(at.x + 6, at.y + 6);
  ASSERT_EQ(app.Calls().size(), 1u);
  EXPECT_EQ(app.Calls()[0].args, std::vector<std::string>{"false"});
  EXPECT_EQ(app.Value("globalThis.changes.join('|')"), "false function") << "the callback's value and cx";
  EXPECT_NE(app.Pixel((int)at.x + 4, (int)at.y + 6), checked) << "rendered unchecked by the script";
  app.ClickAt(at.x + 6, at.y + 6);
  EXPECT_EQ(app.Value("globalThis.changes.join('|')"), "false function|true function");
}

}  // namespace
}  // namespace vorn::component_shell::test
