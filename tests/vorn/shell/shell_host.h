// The script shell's test host: a headless App and window, a script runtime, a policy and a
// temporary application folder. Fixture applications are written into the folder, loaded and
// rendered to spec text (RenderToSpec), or mounted and drawn as a person would see them.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "shell_test_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_root.h"
#include "vorn/shell/theme_tokens.h"
#include "vorn/shell/view_type.h"

namespace shell_test {

// A window's placeholder root until a test mounts an application.
struct EmptyRoot {
  static vorn::El* Render(EmptyRoot*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

inline std::string Error(const vorn::ShellError& e) { return std::string(e.text ? e.text : "", e.len); }

struct ShellHost {
  vorn::App* app = nullptr;
  vorn::Window* window = nullptr;
  vorn::ShellRuntime* runtime = nullptr;
  vorn::Policy* policy = nullptr;
  TempDir dir;
  std::string folder;  // the folder's real path

  explicit ShellHost(float width = 400, float height = 300) {
    app = vorn::TestAppNew();
    auto root = vorn::EntityNew<EmptyRoot>(app);
    window = vorn::TestWindowOpen(app, root.id, width, height, 1);
    vorn::ShellError error;
    runtime = vorn::ShellRuntime::New(app, &error, nullptr);
    EXPECT_NE(runtime, nullptr) << Error(error);
    policy = vorn::PolicyNew();
    char real[PATH_MAX];
    folder = realpath(dir.path, real) ? real : dir.path;
  }
  ~ShellHost() {
    vorn::PolicyRelease(policy);
    if (runtime) runtime->Release();
    vorn::TestAppFree(app);
  }
  ShellHost(const ShellHost&) = delete;
  ShellHost& operator=(const ShellHost&) = delete;

  base::Str Folder() const { return S(folder); }
  void Write(const std::string& name, const std::string& text) { WriteFile(folder + "/" + name, text); }

  // Loads main.js (after writing it when given) and makes one view object; null with *failure.
  vorn::ViewObject* Instantiate(const std::string& main_js, std::string* failure) {
    if (!main_js.empty()) Write("main.js", main_js);
    vorn::ShellError error;
    vorn::ViewType* type = runtime->LoadApp(Folder(), base::Str("main.js"), policy, &error);
    vorn::ViewObject* object =
        type ? runtime->Instantiate(type, window, app, policy, &error, vorn::kNoEntity) : nullptr;
    vorn::ViewTypeRelease(type);
    if (failure) *failure = Error(error);
    vorn::ShellErrorClear(&error);
    return object;
  }

  // The first render of main.js as spec text, or "error: " and the failure.
  std::string RenderToSpec(const std::string& main_js) {
    std::string failure;
    vorn::ViewObject* object = Instantiate(main_js, &failure);
    if (!object) return "error: " + failure;
    vorn::ShellError error;
    std::string text = Take(runtime->RenderToSpec(nullptr, object, window, app, vorn::kNoEntity, policy, &error));
    if (!vorn::ShellErrorIsEmpty(error)) text = "error: " + Error(error);
    vorn::ShellErrorClear(&error);
    vorn::ViewObjectRelease(object);
    return text;
  }

  // Loads the folder as the window's content through the shell root; the script view's record.
  vorn::ScriptView* Mount(std::string* failure = nullptr) {
    vorn::ShellError error;
    vorn::EntityId root = vorn::shell::ShellLoadApplication(runtime, Folder(), window, app, policy, &error, nullptr);
    if (failure) *failure = Error(error);
    vorn::ShellErrorClear(&error);
    if (!root.Valid()) return nullptr;
    window->root = root;
    vorn::ShellRoot* shell_root = vorn::ShellRoot::Of(app, root);
    return shell_root ? vorn::ScriptView::Of(app, shell_root->content) : nullptr;
  }

  u64 ScriptRenders() const { return runtime->ReadMetrics().script_renders; }
};

}  // namespace shell_test
