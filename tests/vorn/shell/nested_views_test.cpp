// Nested script views as a script makes and uses them from a click handler: cx.new runs init at
// once and hands back a token that the parent mounts with child(...), drawn in place; set_props
// runs the view's update and draws it again, or puts its fields back and removes what it made when
// update throws; release drops the view and answers whether it was alive, once; the render phase
// and a throwing init create nothing, and a dropped view takes the views it made with it.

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
  // The frame stores blue first, so the bytes are read in reverse to match the red, green, blue
  // order that Token returns.
  const u8* px = frame.At(x, y);
  return {px[2], px[1], px[0]};
}

std::vector<int> Token(ClickHost& c, const char* name) {
  // The colour is looked up inside a host scope for this window and application, which the guard
  // keeps open until the function returns.
  shell::CallScopeGuard scope = shell::EnterHostScope(c.host.window, c.host.app);
  Hsla color{};
  // An ASSERT cannot be used in a function that returns a value, so a failed lookup is reported
  // and the function goes on with the zeroed colour.
  EXPECT_TRUE(shell::ThemeTokenColor(base::Str(name), &color)) << name;
  // Rounding to whole bytes lets the tests compare a token with a drawn pixel exactly, without a
  // tolerance.
  Rgba rgba = HslaToRgbaRounded(color);
  return {rgba.r, rgba.g, rgba.b};
}

TEST(NestedViews, ACreatedViewIsMountedDrawnAndReleasedOnce) {
  ClickHost c;
  EXPECT_EQ(c.Click(std::string(kChild) + "view.kid = cx.new(Kid, { tone: 'destructive' }); return view.kid.__handle;"),
            "1");
  // This has to be an assertion, because the next line reads entry 0.
  ASSERT_EQ(c.NestedViews(), 1);
  EntityId kid = c.host.runtime->impl->nested_views[0].entity;
  EXPECT_EQ(c.host.runtime->NestedView(1, c.host.app), kid);
  // The click did not call cx.notify(), so the parent is refreshed by hand; the draw that follows
  // then renders it and mounts the child.
  ScriptView::Refresh(c.view, nullptr);
  TestDraw(c.host.window);
  HeadlessFrame frame(c.host.window, 400, 300);
  // The point 50,50 lies inside the 100 by 100 child, while 200,200 lies outside it and shows the
  // parent's background.
  EXPECT_EQ(Rgb(frame, 50, 50), Token(c, "destructive")) << "the child's box, in the colour init was given";
  EXPECT_EQ(Rgb(frame, 200, 200), Token(c, "background")) << "the parent around it";

  // The script joins both outcomes into one string: true from the first release, then the error
  // thrown by the second.
  EXPECT_EQ(c.Click("const first = view.kid.release();"
                    "try { view.kid.release(); } catch (e) { return first + ' ' + String(e); }"),
            "true TypeError: this Entity has been released and can no longer be released");
  // Both sides of the link are checked: the entity no longer exists, and handle 1 no longer leads
  // to any entity.
  EXPECT_EQ(EntityGet(c.host.app, kid), nullptr);
  EXPECT_EQ(c.host.runtime->NestedView(1, c.host.app), kNoEntity);
  // The parent still names the released view: mounting it throws instead of drawing a stale view.
  EXPECT_EQ(c.Click("return 'rendered';"), "rendered");
  // The click itself succeeds; the failed mount shows up separately, in the parent's render error.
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
  // The render phase is tried through the ambient context, so the refusal depends on the phase and
  // not on which cx object the script holds.
  EXPECT_EQ(c.DuringRender(std::string(kChild) + "globalThis.__ambient_context.new(Kid);"),
            "TypeError: cx.new(Class, props) cannot run during render; create retained state in init() or an event "
            "handler");
  EXPECT_EQ(c.NestedViews(), 0);
  // Handle 7 was never given out, and it gets the same answer as one that has been released.
  EXPECT_EQ(c.Click("try { __view_release(7); } catch (e) { return String(e); }"),
            "TypeError: this Entity has been released and can no longer be released");
}

// A child whose update takes a new tone; {fail: true} changes fields, makes a nested view of its
// own and then throws. The instance is reachable as globalThis.kidInstance.
const char* kUpdatable =
    "class Grand extends __vorn.View { render() { return __vorn.div(); } }"
    "class Kid extends __vorn.View {"
    "  init(props) { this.tone = props.tone; this.seen = []; globalThis.kidInstance = this; }"
    "  update(props) {"
    "    this.tone = props.tone; this.seen.push(props.tone); this.extra = 1;"
    "    if (props.fail) { this.grand = __ambient_context.new(Grand); throw new Error('no such tone'); }"
    "  }"
    "  render() { return __vorn.div().w(100).h(100).bg(this.tone); }"
    "}";

// Counts script view entities, where ClickHost::NestedViews counts registered handles. Comparing
// both catches an entity that outlives its handle. The tests compare with a count taken beforehand
// instead of assuming how many views the host itself needs.
int LiveScriptViews(ClickHost& c) { return c.host.runtime->impl->script_views.len; }

TEST(NestedViews, SetPropsRunsUpdateAndTheChildDrawsAgainOnItsOwn) {
  ClickHost c;
  EXPECT_EQ(c.Click(std::string(kUpdatable) +
                    "view.kid = cx.new(Kid, { tone: 'destructive' }); cx.notify(); return 'mounted';"),
            "mounted");
  EXPECT_EQ(Rgb(HeadlessFrame(c.host.window, 400, 300), 50, 50), Token(c, "destructive"));
  // The count is taken after the mounting frame, so the renders that frame caused are not mixed
  // with those of set_props.
  u64 parent_renders = c.host.ScriptRenders();
  EXPECT_EQ(c.Click("return String(view.kid.set_props({ tone: 'primary' }));"), "undefined");
  EXPECT_EQ(Rgb(HeadlessFrame(c.host.window, 400, 300), 50, 50), Token(c, "primary"))
      << "the child rendered again without its parent being told";
  // A render of the parent would have added to the count too, so exactly one more means that it
  // was left alone.
  EXPECT_EQ(c.host.ScriptRenders(), parent_renders + 1) << "only the child's render ran";
  // Since init does not add to seen, the single entry shows that update ran once and with the new
  // props.
  EXPECT_EQ(Value(c.host.runtime, "kidInstance.seen.join(',')"), "primary");
}

TEST(NestedViews, AThrowingUpdatePutsTheFieldsBackAndRemovesWhatItMade) {
  ClickHost c;
  c.Click(std::string(kUpdatable) + "view.kid = cx.new(Kid, { tone: 'destructive' }); cx.notify();");
  ASSERT_EQ(c.NestedViews(), 1);
  // The count is taken with the child already mounted, so it includes the child and leaves out
  // only what the failing update makes.
  int views = LiveScriptViews(c);
  std::string thrown =
      c.Click("try { view.kid.set_props({ tone: 'primary', fail: true }); } catch (e) { return String(e); }");
  EXPECT_EQ(thrown.rfind("InternalError: ", 0), 0u) << thrown;
  EXPECT_NE(thrown.find("no such tone"), std::string::npos) << "the update's own message: " << thrown;
  // The update pushes into the seen array in place before it throws. A length of 0 therefore shows
  // that the array's contents were put back; restoring only the reference to it would leave 1. The
  // two added fields must be absent, not merely undefined.
  EXPECT_EQ(Value(c.host.runtime,
                  "[kidInstance.tone, kidInstance.seen.length, 'extra' in kidInstance, "
                  "'grand' in kidInstance].join(',')"),
            "destructive,0,false,false");
  EXPECT_EQ(c.NestedViews(), 1) << "the view the failed update made is gone";
  EXPECT_EQ(LiveScriptViews(c), views);
  EXPECT_EQ(Rgb(HeadlessFrame(c.host.window, 400, 300), 50, 50), Token(c, "destructive"));
}

TEST(NestedViews, AHandleMountsOncePerRenderAndOnlyForItsMaker) {
  ClickHost c;
  // The script keeps only the handle number, not the Entity object, and the view stays alive all
  // the same, as the mount below shows.
  ASSERT_EQ(c.Click(std::string(kChild) + "globalThis.h = cx.new(Kid, { tone: 'primary' }).__handle; return h;"), "1");
  std::string twice = c.DuringRender("__child_view(globalThis.h); __child_view(globalThis.h);");
  EXPECT_NE(twice.find("a child view handle can be mounted only once in one snapshot; create a second Entity for a "
                       "second position"),
            std::string::npos)
      << twice;
  EXPECT_EQ(c.DuringRender("__child_view(globalThis.h);"), "<none>") << "the next render mounts it again";

  // Under another policy (another application's scope) the handle names nothing.
  Policy* other = PolicyNew();
  {
    // Window, application, view and runtime are the same as for the maker; only the policy
    // differs, so the policy alone must cause the refusals.
    shell::CallScopeGuard scope =
        shell::ScopeEnter(c.host.window, c.host.app, ScopePhaseEvent, c.view->entity, other, c.host.runtime, nullptr);
    const char* kCalls[][2] = {
        {"__view_set_props(globalThis.h, {})", "TypeError: this Entity has been released and can no longer be updated"},
        {"__view_release(globalThis.h)", "TypeError: this Entity has been released and can no longer be released"},
    };
    for (const auto& call : kCalls) {
      // The script catches the exception and returns its text, so an answer of done would mean
      // that the call went through.
      EXPECT_EQ(Value(c.host.runtime, std::string("(() => { try { ") + call[0] +
                                          "; return 'done'; } catch (e) { return String(e); } })()"),
                call[1]);
    }
  }
  {
    // Mounting is tried in the render phase, so that the failure comes from the foreign policy and
    // not from the wrong phase.
    shell::CallScopeGuard scope =
        shell::ScopeEnter(c.host.window, c.host.app, ScopePhaseRender, c.view->entity, other, c.host.runtime, nullptr);
    std::string mounted =
        Value(c.host.runtime,
              "(() => { try { __child_view(globalThis.h); return 'done'; } catch (e) { return String(e); } })()");
    EXPECT_NE(mounted.find("this Entity has been released and can no longer be mounted"), std::string::npos) << mounted;
  }
  // Both scopes that used this policy have closed by now, so it can be released.
  PolicyRelease(other);
  EXPECT_EQ(c.NestedViews(), 1) << "still its maker's";
  // Back under the maker's own policy the release answers true, so the refused release above
  // changed nothing.
  EXPECT_EQ(c.Click("return __view_release(globalThis.h);"), "true");
}

// What a failed update made is rolled back with it, retained state included.
TEST(NestedViews, AFailedUpdateTakesTheStateItMadeWithIt) {
  ClickHost c;
  c.Click(
      "class Kid extends __vorn.View {"
      "  update(props, cx) { this.focus = __focus_handle_new(); throw new Error('update gave up'); }"
      "  render() { return __vorn.div(); } }"
      "view.kid = cx.new(Kid);");
  // The baseline is read after the view exists but before its update runs. The update creates a
  // focus handle and then throws, so an entry left behind would show as one more.
  int entries = c.host.runtime->retained.entries.len;
  std::string thrown = c.Click("try { view.kid.set_props({}); } catch (e) { return String(e); }");
  EXPECT_EQ(thrown.rfind("InternalError: ", 0), 0u) << thrown;
  EXPECT_NE(thrown.find("update gave up"), std::string::npos) << thrown;
  EXPECT_EQ(c.host.runtime->retained.entries.len, entries);
}

TEST(NestedViews, SetPropsOnAViewWithoutUpdateOnlyDrawsAgainAndRefusesMisuse) {
  ClickHost c;
  c.Click(std::string(kChild) + "view.kid = cx.new(Kid, { tone: 'destructive' }); cx.notify();");
  u64 renders = c.host.ScriptRenders();
  // The child has no update method, so the new props are dropped: the call returns normally and
  // the tone stays destructive.
  EXPECT_EQ(c.Click("return String(view.kid.set_props({ tone: 'primary' }));"), "undefined");
  EXPECT_EQ(c.host.ScriptRenders(), renders + 1) << "the child rendered again";
  EXPECT_EQ(Rgb(HeadlessFrame(c.host.window, 400, 300), 50, 50), Token(c, "destructive")) << "with its own fields";
  // The handle is passed as a number here: 1 is the first one given out in a fresh host.
  EXPECT_EQ(c.DuringRender("__view_set_props(1, {});"),
            "TypeError: entity.set_props(props) cannot run during render or layout; mutate retained state from an "
            "event handler or task");
  EXPECT_EQ(c.Click("view.kid.release(); try { view.kid.set_props({}); } catch (e) { return String(e); }"),
            "TypeError: this Entity has been released and can no longer be updated");
}

TEST(NestedViews, AnUpdatePropertyThatIsNoFunctionIsRefused) {
  ClickHost c;
  // The bad property is set on the instance by init, so creating the view succeeds and only
  // set_props finds that it cannot be called.
  std::string made = c.Click(
      "class Odd extends __vorn.View { init() { this.update = 'soon'; } render() { return __vorn.div(); } }"
      "view.kid = cx.new(Odd); try { view.kid.set_props({}); } catch (e) { return String(e); }");
  // Only the first line is compared, so whatever follows it in the message is left open. Without a
  // line break the whole text is compared.
  EXPECT_EQ(made.substr(0, made.find('\n')),
            "InternalError: TypeError: a nested view's update property must be a function");
}

TEST(NestedViews, AThrowingInitTakesTheViewsItMadeWithIt) {
  ClickHost c;
  int views = LiveScriptViews(c);
  // Both children are complete before init throws, so undoing it has to remove two finished views
  // as well as the unfinished one.
  std::string thrown = c.Click(std::string(kChild) +
                               "class Bad extends __vorn.View {"
                               "  init(props, cx) { this.a = cx.new(Kid, { tone: 'primary' });"
                               "    this.b = cx.new(Kid, { tone: 'primary' }); throw new Error('late'); }"
                               "  render() { return __vorn.div(); } }"
                               "try { cx.new(Bad); } catch (e) { return String(e); }");
  EXPECT_NE(thrown.find("late"), std::string::npos) << thrown;
  EXPECT_EQ(c.NestedViews(), 0);
  EXPECT_EQ(LiveScriptViews(c), views) << "no script view entity is left behind";
}

TEST(NestedViews, ReleasingAViewDropsTheViewsItMade) {
  ClickHost c;
  int views = LiveScriptViews(c);
  c.Click(std::string(kChild) +
          "class Mid extends __vorn.View {"
          "  init(props, cx) { this.inner = cx.new(Kid, { tone: 'primary' }); }"
          "  render() { return __vorn.div().child(this.inner); } }"
          "view.kid = cx.new(Mid); cx.notify();");
  // The two views are Mid and the Kid that its init made, though the script created only Mid
  // directly.
  ASSERT_EQ(c.NestedViews(), 2);
  EXPECT_EQ(LiveScriptViews(c), views + 2);
  EXPECT_EQ(Rgb(HeadlessFrame(c.host.window, 400, 300), 50, 50), Token(c, "primary")) << "drawn two levels down";
  // The script releases the outer view only; the inner one is never named, so its disappearance
  // follows from its maker's release.
  EXPECT_EQ(c.Click("return view.kid.release();"), "true");
  EXPECT_EQ(c.NestedViews(), 0) << "the inner view went with the view that made it";
  EXPECT_EQ(LiveScriptViews(c), views);
}

}  // namespace
}  // namespace vorn
