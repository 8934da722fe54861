// A script application in a real window on a private X server: the rows fixture's folder is loaded
// through the shell's loading calls into a shell root, shown in a gtk window, and its three rows'
// colours (the theme's surface, muted and primary tokens) are read back from a screenshot.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <string>

#include "gtk_fixture.h"
#include "vorn/elements/element.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/call_scope.h"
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
  Rgba c = HslaToRgba(color);
  return Rgb{c.r, c.g, c.b};
}

using GtkShellAppTest = GtkTest;

TEST_F(GtkShellAppTest, TheFixturesRowsShowTheThemesColours) {
  // The rows fixture, loaded from the tree as a person's application folder would be.
  std::string folder = std::string(MVX_TEST_DATA_DIR) + "/shell_apps/rows";
  ShellError error;
  ShellRuntime* runtime = ShellRuntime::New(app, &error, nullptr);
  ASSERT_NE(runtime, nullptr);
  ScreenBounds frame{100, 50, 400, 300};
  Window* w = Open(EntityNew<Placeholder>(app).id, frame);
  ASSERT_NE(w, nullptr);
  EntityId root = shell::ShellLoadApplication(runtime, base::Str(folder.c_str()), w, app, nullptr, &error, nullptr);
  ASSERT_TRUE(root.Valid()) << (error.text ? error.text : "");
  w->root = root;
  AppInvalidate(w);
  ScriptView* view = ScriptView::Of(app, ShellRoot::Of(app, root)->content);
  ASSERT_NE(view, nullptr);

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
  runtime->Release();
}

}  // namespace
}  // namespace vorn
