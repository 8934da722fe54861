// Nested script views as a script makes and uses them from a click handler: cx.new runs init at
// once and hands back a token that the parent mounts with child(...), drawn in place; release
// drops the view and answers whether it was alive, once; the render phase and a throwing init
// create nothing.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "headless_frame.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;

// The child fills a 100 x 100 box in the primary colour at the parent's top left.
const char* kChild =
    "class Kid extends __vorn.View {"
    "  init(props) { this.tone = props.tone; }"
    "  render() { return __vorn.div().w(100).h(100).bg(this.tone); }"
    "}";

std::vector<int> Rgb(const HeadlessFrame& frame, int x, int y) {
  const u8* px = frame.At(x, y);
  return {px[2], px[1], px[0]};
}

std::vector<int> Token(ClickHost& c, const char* name) {
  shell::CallScopeGuard scope = shell::EnterHostScope(c.host.window, c.host.app);
  Hsla color{};
  EXPECT_TRUE(shell::ThemeTokenColor(base::Str(name), &color)) << name;
  Rgba rgba = HslaToRgba(color);
  return {rgba.r, rgba.g, rgba.b};
}

TEST(NestedViews, ACreatedViewIsMountedDrawnAndReleasedOnce) {
  ClickHost c;
  EXPECT_EQ(c.Click(std::string(kChild) + "view.kid = cx.new(Kid, { tone: 'destructive' }); return view.kid.__handle;"),
            "1");
  ASSERT_EQ(c.NestedViews(), 1);
  EntityId kid = c.host.runtime->impl->nested_views[0].entity;
  EXPECT_EQ(c.host.runtime->NestedView(1, c.host.app), kid);
  ScriptView::Refresh(c.view, nullptr);
  TestDraw(c.host.window);
  HeadlessFrame frame(c.host.window, 400, 300);
  EXPECT_EQ(Rgb(frame, 50, 50), Token(c, "destructive")) << "the child's box, in the colour init was given";
  EXPECT_EQ(Rgb(frame, 200, 200), Token(c, "background")) << "the parent around it";

  EXPECT_EQ(c.Click("const first = view.kid.release();"
                    "try { view.kid.release(); } catch (e) { return first + ' ' + String(e); }"),
            "true TypeError: this Entity has been released and can no longer be released");
  EXPECT_EQ(EntityGet(c.host.app, kid), nullptr);
  EXPECT_EQ(c.host.runtime->NestedView(1, c.host.app), kNoEntity);
  // The parent still names the released view: mounting it throws instead of drawing a stale view.
  EXPECT_EQ(c.Click("return 'rendered';"), "rendered");
  EXPECT_NE(shell_test::Error(c.view->render_error).find("this Entity has been released and can no longer be mounted"),
            std::string::npos)
      << shell_test::Error(c.view->render_error);
}

TEST(NestedViews, RenderAndAThrowingInitCreateNothing) {
  ClickHost c;
  std::string thrown = c.Click(
      "class Bad extends __vorn.View { init() { throw new Error('no props'); } render() {} }"
      "try { cx.new(Bad); } catch (e) { return String(e); }");
  EXPECT_EQ(thrown.rfind("InternalError: ", 0), 0u) << thrown;
  EXPECT_NE(thrown.find("no props"), std::string::npos) << "init's own message is the exception's";
  EXPECT_EQ(c.Click("try { cx.new({}); } catch (e) { return String(e); }"),
            "TypeError: cx.new(Class, props) expects a View subclass");
  EXPECT_EQ(c.DuringRender(std::string(kChild) + "globalThis.__ambient_context.new(Kid);"),
            "TypeError: cx.new(Class, props) cannot run during render; create retained state in init() or an event "
            "handler");
  EXPECT_EQ(c.NestedViews(), 0);
  EXPECT_EQ(c.Click("try { __view_release(7); } catch (e) { return String(e); }"),
            "TypeError: this Entity has been released and can no longer be released");
}

}  // namespace
}  // namespace vorn
