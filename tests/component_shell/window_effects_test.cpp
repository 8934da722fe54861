// The window effects family: the messages script calls and renders meet through the descriptors,
// and the effects fixture application (tests/data/shell_apps/effects) clicked as a person clicks
// it: every click on a Dialog trigger opens a new layer, confirming answers on_ok, closes and then calls
// on_close while the close button calls only on_close, the content stays valid across re-renders
// of the script and a click on a frame drawn before the last render, a content that cannot be
// built is shown and reported once, a Sheet opens on its placement 350 wide, a Notification with
// the same id replaces the first and stays for 6 s of the pinned clock without autohide, and the
// alert dialog with Cancel is kept as a PNG.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/app_fixture.h"
#include "component_shell/window_effects/window_effects.h"
#include "vorn/component/window_layers.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::window_effects_test {
namespace {

using test::BindingTest;
using test::gBindingLog;

class WindowEffectsTest : public BindingTest {
 protected:
  u32 Trigger(const char* name) { return Make(name, {Str("id"), Str("Open"), Callback(3)}); }
  std::string Failure(u32 node) {
    gBindingLog.clear();
    Materialize(node);
    size_t colon = gBindingLog.find("`: ");
    if (colon == std::string::npos) return "";
    return gBindingLog.substr(colon + 3, gBindingLog.find('\n', colon) - colon - 3);
  }
  void Fill(u32 node, const char* slot) {
    shell::SpecError e;
    ASSERT_TRUE(spec.FillSlot(node, base::Str(slot), Plain(shell::SpecDiv), &e));
  }
};

TEST_F(WindowEffectsTest, ScriptCallsMeetTheirMessages) {
  for (const char* name : {"Dialog", "AlertDialog", "Sheet", "Notification"}) {
    std::string failure;
    EXPECT_EQ(Make(name, {Str("  "), Str("Open"), Callback(3)}, &failure), shell::kSpecNoNode);
    EXPECT_EQ(failure, std::string(name) + "(id, label, on_effect_error) expects two non-empty strings and a callback");
    EXPECT_EQ(Make(name, {Str("id"), Str("Open"), Str("f")}, &failure), shell::kSpecNoNode) << name;
  }
  u32 alert = Trigger("AlertDialog");
  u32 sheet = Trigger("Sheet");
  u32 note = Trigger("Notification");
  struct Case {
    u32 node;
    const char* method;
    shell::ComponentArgument argument;
    const char* failure;  // null: accepted
  } cases[] = {
      {alert, "title", Str(" "), "title(text) expects non-empty text"},
      {alert, "description", Str(""), "description(text) expects non-empty text"},
      {note, "message", Str("\t"), "message(text) expects non-empty text"},
      {alert, "title", Str(" Delete "), nullptr},
      {sheet, "placement", Lit("middle"), "unsupported placement"},
      {sheet, "placement", Str("left"), "placement expects top, right, bottom, or left"},
      {sheet, "placement", Lit("left"), nullptr},
      {note, "type", Lit("fatal"), "unsupported notification type"},
      {note, "type", Num(1), "type expects info, success, warning, or error"},
      {note, "type", Lit("error"), nullptr},
      {note, "autohide", Str("no"), "autohide(value) expects boolean"},
      {alert, "show_cancel", Num(0), "show_cancel(value) expects boolean"},
      {alert, "on_ok", Str("f"), "on_ok(callback) expects a callback"},
      {alert, "on_cancel", Num(1), "on_cancel(callback) expects a callback"},
      {sheet, "on_close", Bool(true), "on_close(callback) expects a callback"},
      {note, "on_click", Str("f"), "on_click(callback) expects a callback"},
      {note, "on_click", Callback(9), nullptr},
  };
  for (const Case& c : cases) {
    std::string failure;
    bool ok = Call(c.node, c.method, {c.argument}, &failure);
    if (c.failure) {
      EXPECT_FALSE(ok) << c.method;
      EXPECT_EQ(failure, c.failure) << c.method;
    } else {
      EXPECT_TRUE(ok) << c.method << ": " << failure;
    }
  }
}

// A trigger counts the render description its surface would open over for as long as frames draw
// it; the first frame that draws something else lets the description go.
TEST_F(WindowEffectsTest, ATriggerNoLongerDrawnLetsItsDescriptionGo) {
  for (const char* name : {"Dialog", "Notification"}) {
    SCOPED_TRACE(name);
    spec.Reset();
    u32 trigger = Trigger(name);
    if (std::string(name) == "Dialog") Fill(trigger, "content");
    auto* snapshot = new RenderSnapshot(1, trigger, nullptr, SnapshotRuntimeLease{});
    spec.snapshot = snapshot;
    root = trigger;
    if (!window) Open(320, 200);
    Redraw();
    Redraw();
    EXPECT_EQ(snapshot->refs, 2) << "counted by the trigger drawn in the last frame" << gBindingLog;
    root = Plain(shell::SpecDiv);
    Redraw();
    EXPECT_EQ(snapshot->refs, 1) << "the trigger is gone";
    spec.snapshot = nullptr;
    snapshot->Release();
  }
}

TEST_F(WindowEffectsTest, TriggersRefuseChildrenAndTheSlotsTheirSurfaceCannotShow) {
  struct Case {
    const char* name;
    std::function<u32()> build;
    const char* failure;  // "": renders its button
  } cases[] = {
      {"dialog without content", [this] { return Trigger("Dialog"); },
       "Dialog and Sheet require exactly one content(element) named slot"},
      {"dialog with content",
       [this] {
         u32 n = Trigger("Dialog");
         Fill(n, "content");
         return n;
       },
       ""},
      {"dialog with a footer",
       [this] {
         u32 n = Trigger("Dialog");
         Fill(n, "content");
         Fill(n, "footer");
         return n;
       },
       "Dialog and Sheet accept only the content named slot"},
      {"sheet with a trigger slot",
       [this] {
         u32 n = Trigger("Sheet");
         Fill(n, "trigger");
         return n;
       },
       "Dialog and Sheet accept only the content named slot"},
      {"alert with content",
       [this] {
         u32 n = Trigger("AlertDialog");
         Fill(n, "content");
         return n;
       },
       "AlertDialog and Notification do not accept named slots"},
      {"notification with a header",
       [this] {
         u32 n = Trigger("Notification");
         Fill(n, "header");
         return n;
       },
       "AlertDialog and Notification do not accept named slots"},
      {"an ordinary child",
       [this] {
         u32 n = Trigger("Notification");
         Attach(n, Plain(shell::SpecDiv));
         return n;
       },
       "window effect triggers do not accept children"},
      {"a forged payload", [this] { return Forge<int>("Sheet"); }, "window effect received an incompatible payload"},
  };
  for (const Case& c : cases) EXPECT_EQ(Failure(c.build()), c.failure) << c.name << "\n" << gBindingLog;
}

// --- The fixture application ---

WindowLayers* Layers(test::ShellApp& app) { return WindowLayersOf(app.window); }

// The dialog layers not closing: a closed dialog that animates its exit stays until it ends.
int OpenDialogs(test::ShellApp& app) {
  int open = 0;
  for (const DialogLayer& d : Layers(app)->dialogs) open += d.closing ? 0 : 1;
  return open;
}

// A new render of the script's view, without drawing it.
void Rerender(test::ShellApp& app) {
  ScriptView* view = app.View();
  ASSERT_NE(view, nullptr);
  ScriptView::Refresh(view, nullptr);
}

TEST(WindowEffectsApp, ConfirmingAnswersClosesThenReportsCloseAndTheCloseButtonOnlyCloses) {
  test::ShellApp app(test::FixtureApp("effects"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_FALSE(app.Logged("failed to materialize `Dialog`")) << app.Dump();
  ASSERT_TRUE(app.Click(app.FindId("dialog"))) << app.Dump();
  ASSERT_EQ(OpenDialogs(app), 1) << "the click opened a layer";
  EntityId first = Layers(app)->dialogs[0].entity;
  EXPECT_NE(app.FindText("Details"), nullptr);
  EXPECT_NE(app.FindId("dialog-body"), nullptr) << app.Dump();
  // The dialog's surface is the script's content; Enter confirms it.
  app.Keys("enter");
  EXPECT_EQ(app.Value("globalThis.log.join(',')"), "ok,close");
  EXPECT_EQ(OpenDialogs(app), 0);

  app.Eval("globalThis.log = [];");
  ASSERT_TRUE(app.Click(app.FindId("dialog")));
  ASSERT_EQ(OpenDialogs(app), 1);
  EXPECT_NE(Layers(app)->dialogs[Layers(app)->dialogs.len - 1].entity, first) << "every click opens a layer of its own";
  El* close = app.FindLabelled("Close");
  ASSERT_NE(close, nullptr) << app.Dump();
  ASSERT_TRUE(app.Click(close));
  EXPECT_EQ(app.Value("globalThis.log.join(',')"), "close");
  EXPECT_EQ(OpenDialogs(app), 0);
}

// The open dialog keeps the description it was opened with while the script renders anew, and a
// click on a trigger drawn before the script's last render opens over that render's description.
TEST(WindowEffectsApp, ContentStaysValidAcrossRendersWhileOpenAndBetweenRenderAndClick) {
  test::ShellApp app(test::FixtureApp("effects"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  El* trigger = app.FindId("dialog");
  ASSERT_NE(trigger, nullptr);
  Bounds at = trigger->bounds;
  Rerender(app);
  Rerender(app);
  app.ClickAt(at.x + at.w / 2, at.y + at.h / 2);
  ASSERT_EQ(OpenDialogs(app), 1);
  El* body = app.FindId("dialog-body");
  ASSERT_NE(body, nullptr) << app.Dump();
  std::string shown = app.Dump();
  for (int i = 0; i < 5; i++) {
    Rerender(app);
    app.Draw();
  }
  EXPECT_NE(app.FindId("dialog-body"), nullptr) << "still drawn from its description";
  EXPECT_EQ(app.Value("globalThis.errors.length"), "0");
}

TEST(WindowEffectsApp, AContentThatCannotBeBuiltIsShownAndReportedOnce) {
  test::ShellApp app(test::FixtureApp("effects"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_TRUE(app.Click(app.FindId("broken"))) << app.Dump();
  const char* failure = "Failed to render Dialog content: NativeMenuTrigger requires on_effect_error(callback)";
  EXPECT_NE(app.FindText(failure), nullptr) << app.Dump();
  for (int i = 0; i < 10; i++) {
    app.window->redraw = true;
    app.Draw();
  }
  EXPECT_EQ(app.Value("globalThis.errors.join('|')"), failure) << "reported once over the frames";
}

std::vector<std::string> gReporterFailures;
void KeepReporterFailure(base::Str text) { gReporterFailures.push_back(shell::test::Text(text)); }

// When on_effect_error itself throws, the combined text is logged and handed to the probe.
TEST(WindowEffectsApp, AReporterThatFailsTooIsLoggedAndProbed) {
  gReporterFailures.clear();
  SetWindowEffectsReporterFailureProbe(KeepReporterFailure);
  struct Reset {
    ~Reset() { SetWindowEffectsReporterFailureProbe(nullptr); }
  } reset;
  test::ShellApp app(test::FixtureApp("effects"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Eval("globalThis.errors = null;");
  ASSERT_TRUE(app.Click(app.FindId("broken")));
  app.Draw();
  ASSERT_EQ(gReporterFailures.size(), 1u);
  const std::string start =
      "Failed to render Dialog content: NativeMenuTrigger requires on_effect_error(callback); effect error reporter "
      "also failed: TypeError";
  EXPECT_EQ(gReporterFailures[0].substr(0, start.size()), start) << gReporterFailures[0];
  EXPECT_TRUE(app.Logged(start));
}

TEST(WindowEffectsApp, ASheetOpensOnItsPlacement350Wide) {
  test::ShellApp app(test::FixtureApp("effects"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_TRUE(app.Click(app.FindId("sheet")));
  ASSERT_TRUE(Layers(app)->sheetOpen);
  EXPECT_EQ(Layers(app)->sheetPlacement, component::SheetRight);
  EXPECT_EQ(Layers(app)->sheetSize, 350);
  El* body = app.FindId("sheet-body");
  ASSERT_NE(body, nullptr) << app.Dump();
  EXPECT_GT(body->bounds.x, 640 - 350 - 1) << "inside the right-hand panel";
  El* close = app.FindLabelled("Close");
  ASSERT_NE(close, nullptr) << app.Dump();
  ASSERT_TRUE(app.Click(close));
  EXPECT_FALSE(Layers(app)->sheetOpen);
  EXPECT_EQ(app.Value("globalThis.log.join(',')"), "sheet close");

  app.Eval("globalThis.placement = 'left';");
  Rerender(app);
  app.Draw();
  ASSERT_TRUE(app.Click(app.FindId("sheet")));
  ASSERT_TRUE(Layers(app)->sheetOpen);
  EXPECT_EQ(Layers(app)->sheetPlacement, component::SheetLeft);
  body = app.FindId("sheet-body");
  ASSERT_NE(body, nullptr);
  EXPECT_LT(body->bounds.x + body->bounds.w, 351) << "inside the left-hand panel";
}

TEST(WindowEffectsApp, ANotificationWithTheSameIdReplacesTheFirstAndStaysWithoutAutohide) {
  test::ShellApp app(test::FixtureApp("effects"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Eval("globalThis.autohide = false;");
  Rerender(app);
  app.Draw();
  Ctx ctx{app.app, app.window, app.window->frameArena, app.window->root, 0};
  ASSERT_TRUE(app.Click(app.FindId("note")));
  ASSERT_TRUE(app.Click(app.FindId("note")));
  EXPECT_EQ(WindowNotificationCount(&ctx), 1) << "the second replaced the first";
  EXPECT_NE(app.FindText("3 files copied"), nullptr) << app.Dump();
  TestAdvanceClock(app.app, 6000);
  app.Draw();
  EXPECT_EQ(WindowNotificationCount(&ctx), 1) << "no autohide";

  app.Eval("globalThis.autohide = true;");
  Rerender(app);
  app.Draw();
  ASSERT_TRUE(app.Click(app.FindId("note")));
  TestAdvanceClock(app.app, 6000);
  app.Draw();
  TestAdvanceClock(app.app, 1000);
  app.Draw();
  EXPECT_EQ(WindowNotificationCount(&ctx), 0) << "hidden after its 5 s";
  EXPECT_EQ(app.Value("globalThis.log.filter((w) => w === 'note close').length"), "1")
      << "on_close once for the notification shown";
}

TEST(WindowEffectsApp, TheAlertDialogShowsItsCancelAndAnswersIt) {
  test::ShellApp app(test::FixtureApp("effects"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_TRUE(app.Click(app.FindId("alert")));
  EXPECT_NE(app.FindText("Delete 3 files?"), nullptr) << app.Dump();
  EXPECT_NE(app.FindText("They go to the trash."), nullptr);
  El* cancel = app.FindText("Cancel");
  ASSERT_NE(cancel, nullptr) << app.Dump();
  // Past the dialog's entrance, so that the picture shows it whole.
  TestAdvanceClock(app.app, 1000);
  app.Draw();
  ASSERT_TRUE(app.Png("alert_dialog.png"));
  // The dialog's surface is drawn over the page where the trigger buttons stand.
  El* title = app.FindText("Delete 3 files?");
  ASSERT_NE(title, nullptr);
  std::vector<int> surface = app.Pixel((int)title->bounds.x - 4, (int)(title->bounds.y + title->bounds.h / 2));
  EXPECT_NE(app.Pixel(2, 300), surface) << "the backdrop dims the page beside the dialog";
  ASSERT_TRUE(app.Click(cancel));
  EXPECT_EQ(app.Value("globalThis.log.join(',')"), "alert cancel,alert close");
  EXPECT_EQ(OpenDialogs(app), 0);
}

}  // namespace
}  // namespace vorn::component_shell::window_effects_test
