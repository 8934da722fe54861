// Script applications in a real window on a private X server, loaded through the shell's loading
// calls into a shell root and shown in a gtk window: the rows fixture's three rows show the theme's
// surface, muted and primary colours; the overlays fixture, clicked with xdotool, shows a dialog
// over a dimmed window, a toast card at the top right and the FPS monitor at the bottom left; the
// interactive fixture, under a window manager, counts clicks on a Button, opens a dialog from a
// key it bound and closes it with Escape, and maximizes its window.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "gtk_fixture.h"
#include "test_files.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window_native.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_root.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {
namespace {

struct Placeholder {
  static El* Render(Placeholder*, Ctx* ctx) { return Div(ctx->arena); }
};

Rgb TokenRgb(Window* w, App* app, const char* name) {
  shell::CallScopeGuard scope = shell::ScopeEnter(w, app, ScopePhaseRender, kNoEntity, nullptr, nullptr, nullptr);
  Hsla color{};
  EXPECT_TRUE(shell::ThemeTokenColor(base::Str(name), &color)) << name;
  Rgba c = HslaToRgbaRounded(color);
  return Rgb{c.r, c.g, c.b};
}

// Each case loads one fixture folder from the tree, as a person's application folder would be,
// into a 400 x 300 window at (100, 50).
class GtkShellAppTest : public GtkTest {
 protected:
  void Load(const char* fixture, Policy* policy = nullptr) {
    std::string folder = std::string(MVX_TEST_DATA_DIR) + "/shell_apps/" + fixture;
    ShellError error;
    runtime = ShellRuntime::New(app, &error, nullptr);
    ASSERT_NE(runtime, nullptr);
    w = Open(EntityNew<Placeholder>(app).id, frame);
    ASSERT_NE(w, nullptr);
    EntityId id = shell::ShellLoadApplication(runtime, base::Str(folder.c_str()), w, app, policy, &error, nullptr);
    ASSERT_TRUE(id.Valid()) << (error.text ? error.text : "");
    w->root = id;
    AppInvalidate(w);
    root = ShellRoot::Of(app, id);
    view = ScriptView::Of(app, root->content);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    if (runtime) runtime->Release();
    GtkTest::TearDown();
  }

  ScreenBounds frame{100, 50, 400, 300};
  ShellRuntime* runtime = nullptr;
  Window* w = nullptr;
  ShellRoot* root = nullptr;
  ScriptView* view = nullptr;
};

TEST_F(GtkShellAppTest, TheFixturesRowsShowTheThemesColours) {
  ASSERT_NO_FATAL_FAILURE(Load("rows"));

  Rgb surface = TokenRgb(w, app, "surface"), muted = TokenRgb(w, app, "muted"), primary = TokenRgb(w, app, "primary");
  int surface_hits = 0, muted_hits = 0, primary_hits = 0;
  double shown_at = -1;
  int code = RunScript([&](double t) {
    if (!view->snapshot) return true;
    if (shown_at < 0) shown_at = t;
    if (t - shown_at < 0.3) return true;  // let the server settle on the painted frame
    // A 60 x 20 patch right of each row's text, inside the row.
    surface_hits = CountInBox(frame, Bounds{320, 10, 60, 20}, RgbNear, surface);
    muted_hits = CountInBox(frame, Bounds{320, 50, 60, 20}, RgbNear, muted);
    primary_hits = CountInBox(frame, Bounds{320, 90, 60, 20}, RgbNear, primary);
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(surface_hits, 60 * 20);
  EXPECT_EQ(muted_hits, 60 * 20);
  EXPECT_EQ(primary_hits, 60 * 20);
  EXPECT_FALSE(RgbNear(surface, primary));
  EXPECT_GE(runtime->ReadMetrics().script_renders, 1u);
}

bool Dark(Rgb a, Rgb) { return a.r < 48 && a.g < 48 && a.b < 48; }

TEST_F(GtkShellAppTest, AClickOpensADialogAToastAndTheMonitor) {
  ASSERT_NO_FATAL_FAILURE(Load("overlays"));

  Rgb background = TokenRgb(w, app, "background"), primary = TokenRgb(w, app, "primary");
  Rgb surface = TokenRgb(w, app, "surface");
  // The backdrop is black at alpha 128 over the window's background.
  Rgb dimmed{background.r * 127 / 255, background.g * 127 / 255, background.b * 127 / 255};
  int content_hits = 0, dimmed_hits = 0, card_hits = 0, hud_hits = 0;
  double clicked_at = -1, shown_at = -1;
  int code = RunScript([&](double t) {
    if (!view->snapshot || t < 0.3) return true;
    if (clicked_at < 0) {
      std::string click = "xdotool mousemove " + std::to_string(frame.x + 40) + " " + std::to_string(frame.y + 150) +
                          " click 1 >/dev/null 2>&1";
      EXPECT_EQ(std::system(click.c_str()), 0);
      clicked_at = t;
      return true;
    }
    bool shown = root->dialogs.len == 1 && root->toasts.toasts.len == 1 && root->fps_visible;
    if (!shown) return t - clicked_at < 20;
    if (shown_at < 0) shown_at = t;
    if (t - shown_at < 1.0) return true;  // the toast's 400 ms entry, then the server's copy of the frame
    content_hits = CountInBox(frame, Bounds{150, 130, 100, 40}, RgbNear, primary);
    dimmed_hits = CountInBox(frame, Bounds{260, 200, 100, 40}, RgbNear, dimmed);
    card_hits = CountInBox(frame, Bounds{340, 22, 30, 8}, RgbNear, surface);
    hud_hits = CountInBox(frame, Bounds{14, 270, 5, 10}, Dark, Rgb{});
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_GE(clicked_at, 0) << "the application never rendered";
  EXPECT_EQ(content_hits, 100 * 40) << "the dialog's content box at the window's centre";
  EXPECT_EQ(dimmed_hits, 100 * 40) << "the backdrop dims the window around it";
  EXPECT_EQ(card_hits, 30 * 8) << "the toast card at the top right, above the backdrop";
  EXPECT_EQ(hud_hits, 5 * 10) << "the monitor's dark card 12 px in from the bottom left";
}

// A bounded run of xdotool: one that a loaded server holds up ends within half a minute.
bool Xdotool(const std::string& args) {
  return std::system(("timeout 30 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// A window manager on the suite's server for one case: bare Xvfb ignores a request to maximize.
// The manager names itself on the root window before it has finished starting, and a window
// mapped in that time could wait on it unanswered for good (its first map request was never
// handled); so Start returns only once the manager has answered requests through its event
// loop: a switch to the second desktop and back, each seen on the root window. The deadline is
// made for a loaded machine; the process is ended with the case.
struct Openbox {
  pid_t pid = -1;
  static bool Installed() { return access("/usr/bin/openbox", X_OK) == 0; }
  bool Start() {
    pid = fork();
    if (pid == 0) {
      FILE* devnull = fopen("/dev/null", "w");
      if (devnull) {
        dup2(fileno(devnull), 1);
        dup2(fileno(devnull), 2);
      }
      execl("/usr/bin/openbox", "openbox", "--sm-disable", (char*)nullptr);
      _exit(127);
    }
    if (pid < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    return Until("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'", "", deadline) &&
           Until("xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | grep -q '= 1$'", "set_desktop 1", deadline) &&
           Until("xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | grep -q '= 0$'", "set_desktop 0", deadline);
  }
  // Polls the check until it passes, sending the xdotool request (when given) first and again
  // every second; false at the deadline.
  static bool Until(const char* check, const char* request, std::chrono::steady_clock::time_point deadline) {
    auto sent = std::chrono::steady_clock::time_point{};
    while (std::chrono::steady_clock::now() < deadline) {
      if (*request && std::chrono::steady_clock::now() - sent >= std::chrono::seconds(1)) {
        Xdotool(request);
        sent = std::chrono::steady_clock::now();
      }
      if (std::system(check) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  ~Openbox() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

// What the case saw and did, at the seconds since its loop started, shown when it fails: a lost
// input then says whether the window had drawn, stood still, held the pointer or the keyboard.
struct Timeline {
  std::string text;
  void Note(double t, const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "%7.2f  ", t);
    text += at + what + "\n";
  }
};

std::string BoundsText(ScreenBounds b) {
  return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

// Each input is sent only once the window can take it, each a step of the loop that waits with a
// deadline of its own: a click once the server shows the drawn window where its content is said
// to be (the grey zoom box read back from the screen) and the window has seen the pointer arrive
// at the click's point; a key once the window holds the keyboard focus. A frame that the manager
// still moves is waited out first.
TEST_F(GtkShellAppTest, AButtonCountsABoundKeyOpensADialogAndTheWindowZooms) {
  if (!Openbox::Installed()) GTEST_SKIP() << "openbox is not installed";
  Openbox wm;
  ASSERT_TRUE(wm.Start()) << "openbox did not take the screen and answer requests within a minute";
  ASSERT_NO_FATAL_FAILURE(Load("interactive"));

  Rgb primary = TokenRgb(w, app, "primary"), muted = TokenRgb(w, app, "muted");
  ASSERT_FALSE(RgbNear(primary, muted));
  enum Stage { kFirstClick, kSecondClick, kKey, kEscape, kZoom, kDone };
  const char* kStageNames[] = {"first click", "second click", "ctrl-d", "Escape", "zoom", "done"};
  enum Step { kReady, kPointer, kResult };
  const char* kStepNames[] = {"waiting for the window to take the input", "waiting for the pointer to reach the window",
                              "waiting for what the input does"};
  // Deadlines of the steps and of the first frame, made for a loaded two-core machine.
  const double kStepLimit[] = {30, 20, 20};
  constexpr double kFirstFrameLimit = 120;
  int stage = kFirstClick, step = kReady;
  double step_at = 0, placed_at = 0;
  bool drew = false;
  int bar_hits = 0, beyond_hits = 0, dialog_hits = 0, zoom_hits = 0;
  ScreenBounds zoomed_frame{}, placed{};
  Timeline log;
  GtkWindow* native = GTK_WINDOW(GtkWinOf(w)->window);
  int code = RunScript(
      [&](double t) {
        if (!view->snapshot) {
          if (t <= kFirstFrameLimit) return true;
          ADD_FAILURE() << "the window drew no frame in " << kFirstFrameLimit << " s";
          return false;
        }
        if (!drew) {
          drew = true;
          step_at = t;
          log.Note(t, "first frame drawn");
        }
        ScreenBounds f = WindowContentBounds(w);  // where the window manager placed the content
        // The manager reparents and places the window after it maps: act on a frame that stayed put.
        if (f.x != placed.x || f.y != placed.y || f.w != placed.w || f.h != placed.h) {
          placed = f;
          placed_at = t;
          log.Note(t, "content at " + BoundsText(f));
        }
        if (t - placed_at < 0.5) return true;
        bool click = stage == kFirstClick || stage == kSecondClick || stage == kZoom;
        int px = 50, py = stage == kZoom ? 80 : 20;
        auto next = [&](int to, const std::string& what) {
          log.Note(t, std::string(kStageNames[stage]) + ": " + what);
          step = to;
          step_at = t;
        };
        auto send = [&](const std::string& args) {
          bool sent = Xdotool(args);
          EXPECT_TRUE(sent) << "xdotool " << args;
          log.Note(t, "xdotool " + args + (sent ? "" : " failed"));
        };
        switch (step) {
          case kReady: {
            bool ready = click ? CountInBox(f, Bounds{10, 70, 80, 20}, RgbNear, muted) == 80 * 20
                               : gtk_window_has_toplevel_focus(native);
            if (!ready) break;
            if (!click) {
              next(kResult, "the window holds the keyboard");
              send(stage == kKey ? "key ctrl+d" : "key Escape");
              return true;
            }
            next(kPointer, "the screen shows the window at its content");
            send("mousemove " + std::to_string(f.x + px) + " " + std::to_string(f.y + py));
            return true;
          }
          case kPointer:
            if (w->pointerX != px || w->pointerY != py) break;
            next(kResult, "the window saw the pointer at the click's point");
            send("click 1");
            return true;
          default: {
            bool reached = false;
            switch (stage) {
              case kFirstClick:
              case kSecondClick: {
                int width = stage == kFirstClick ? 40 : 80;
                bar_hits = CountInBox(f, Bounds{0, 45, (f32)width, 10}, RgbNear, primary);
                beyond_hits = CountInBox(f, Bounds{(f32)width + 4, 45, 30, 10}, RgbNear, primary);
                reached = bar_hits == width * 10 && beyond_hits == 0;
                break;
              }
              case kKey:
                dialog_hits =
                    CountInBox(f, Bounds{(f32)(f.w / 2 - 50), (f32)(f.h / 2 - 20), 100, 40}, RgbNear, primary);
                reached = root->dialogs.len == 1 && dialog_hits == 100 * 40;
                break;
              case kEscape:
                reached =
                    root->dialogs.len == 0 &&
                    CountInBox(f, Bounds{(f32)(f.w / 2 - 50), (f32)(f.h / 2 - 20), 100, 40}, RgbNear, primary) == 0;
                break;
              default:
                zoom_hits = CountInBox(f, Bounds{10, 70, 80, 20}, RgbNear, primary);
                zoomed_frame = f;
                reached = w->zoomed && zoom_hits == 80 * 20;
                break;
            }
            if (!reached) break;
            next(kReady, "done");
            stage++;
            return stage != kDone;
          }
        }
        if (t - step_at <= kStepLimit[step]) return true;
        ADD_FAILURE() << "stuck at the " << kStageNames[stage] << " stage, " << kStepNames[step] << ", for "
                      << kStepLimit[step] << " s";
        return false;
      },
      300);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(stage, kDone) << "stopped at the " << kStageNames[stage < kDone ? stage : kDone] << " stage; bar "
                          << bar_hits << ", beyond " << beyond_hits << ", dialog " << dialog_hits << ", zoom box "
                          << zoom_hits << "\n"
                          << log.text;
  EXPECT_GT(zoomed_frame.w, 400) << "the maximized window is wider than it opened";
}

// The script's files, program runs and storage from one click: the box turns the primary colour
// only when the note went through the file, the shell and localStorage unchanged.
TEST_F(GtkShellAppTest, AClickRunsFilesAProcessAndStorageInTheBackground) {
  TestDir work;
  ASSERT_FALSE(work.path.empty());
  std::string folder = work.path;
  Policy* policy = PolicyNew();
  policy->capabilities.AddReadRoot(base::Str(folder.c_str()));
  policy->capabilities.AddWriteRoot(base::Str(folder.c_str()));
  base::Str sh("/bin/sh");
  policy->capabilities.SetExecute(ExecuteGrant::Allowed(&sh, 1));
  policy->capabilities.Storage(true);
  base::Str error;
  std::string storage = folder + "/storage.json";
  ASSERT_TRUE(PolicySetStoragePath(policy, base::Str(storage.c_str()), &error));
  ASSERT_NO_FATAL_FAILURE(Load("background_work", policy));

  Rgb primary = TokenRgb(w, app, "primary");
  int hits = 0;
  double clicked_at = -1, done_at = -1;
  int code = RunScript([&](double t) {
    if (!view->snapshot || t < 0.3) return true;
    if (clicked_at < 0) {
      std::string click = "xdotool mousemove " + std::to_string(frame.x + 200) + " " + std::to_string(frame.y + 150) +
                          " click 1 >/dev/null 2>&1";
      EXPECT_EQ(std::system(click.c_str()), 0);
      clicked_at = t;
      return true;
    }
    hits = CountInBox(frame, Bounds{150, 100, 100, 100}, RgbNear, primary);
    if (hits == 100 * 100 && done_at < 0) done_at = t;
    if (done_at >= 0) return t - done_at < 0.3;  // the server's copy of the frame settles
    return t - clicked_at < 30;
  });
  EXPECT_EQ(code, 0);
  EXPECT_GE(clicked_at, 0) << "the application never rendered";
  EXPECT_EQ(hits, 100 * 100) << "every step gave back the note";
  FILE* f = fopen(storage.c_str(), "r");
  char text[128] = {};
  size_t n = f ? fread(text, 1, sizeof text - 1, f) : 0;
  if (f) fclose(f);
  EXPECT_EQ(std::string(text, n), "{\"note\":\"from the window\"}");
  runtime->Release();
  runtime = nullptr;
  PolicyRelease(policy);
}

}  // namespace
}  // namespace vorn
