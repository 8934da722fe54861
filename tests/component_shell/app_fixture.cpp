/*
 * Loads a script application into a headless window and lets a test click, type, evaluate script
 * and look at what was drawn. The constructor installs the log sink and the callback seam, builds
 * the policy and the runtime, and opens a window whose build function loads the script; a step
 * that fails leaves its text in failure_. The hooks are plain functions that reach the live object
 * through one global pointer, so only one application can exist at a time. Each draw hands the
 * finished root element to the object, and the finders search that tree. Clicks and keystrokes end
 * with a draw, so a lookup after them sees their result.
 */
#include "component_shell/app_fixture.h"

#include <limits.h>
#include <quickjs.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>
#include <functional>

#include "component_shell/data_text.h"
#include "component_shell/registry.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/base/fmt.h"
#include "vorn/headless_components/root.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/shell/app_loading.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/runtime_test_util.h"
#include "vorn/shell/shell_cli.h"
#include "vorn/shell/shell_root.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::test {

namespace {

// The one application a test has loaded; the hooks below report to it.
ShellApp* gApp = nullptr;

// The sink gets nothing but the line, with no pointer to an owner, which is why the global is
// needed.
void KeepLogLine(base::Str line) {
  if (gApp) gApp->KeepLog(line);
}

// A root plug-in whose decoration keeps the frame's finished root element and changes nothing.
El* KeepRootElement(void*, El* root_el, Root*, Ctx*) {
  if (gApp) gApp->KeepRoot(root_el);
  return root_el;
}
const RootPlugin kRecorder{nullptr, nullptr, nullptr, nullptr, KeepRootElement, nullptr};

// Records the call, then lets it reach the script as it would without the seam.
bool RecordingInvoke(void*, ShellRuntime* runtime, u64 callback, const shell::ComponentDataValue* args, i32 count,
                     Window* window, App* app, shell::ComponentDataValue* result, base::Str* error,
                     base::Arena* arena) {
  // Recorded before the script runs, so a callback that fails is in the list too.
  if (gApp) gApp->KeepCall(callback, args, count);
  // The seam is taken out for the real call, which would otherwise come straight back here without
  // end. Component callbacks made while this one runs are therefore not recorded.
  shell::SetComponentInvokeSeam(nullptr, nullptr);
  bool ok = shell::ComponentCallback{callback}.InvokeWith(runtime, args, count, window, app, result, error, arena);
  shell::SetComponentInvokeSeam(RecordingInvoke, nullptr);
  return ok;
}

std::string Text(base::Str s) { return std::string(s.s ? s.s : "", (size_t)(s.s ? s.len : 0)); }
std::string ErrorText(const ShellError& e) { return std::string(e.text ? e.text : "", e.len); }

// Depth first, an element before its children, so the outermost and earliest match wins. Anything
// deeper than 256 levels is not found.
El* FindWhere(El* el, const std::function<bool(const El*)>& match, int depth = 0) {
  if (!el || depth > 256) return nullptr;
  if (match(el)) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* found = FindWhere(c, match, depth + 1)) return found;
  return nullptr;
}

}  // namespace

std::string FixtureApp(const char* name) { return std::string(MVX_TEST_DATA_DIR) + "/shell_apps/" + name; }

ShellApp::ShellApp(const std::string& folder, int width, int height) {
  EXPECT_EQ(gApp, nullptr) << "one application at a time";
  gApp = this;
  char real[PATH_MAX];
  // A path that can't be resolved is kept as given, and the loading steps below then report the
  // failure.
  folder_ = realpath(folder.c_str(), real) ? real : folder;
  previous_sink_ = base::LogSetSink(KeepLogLine);
  shell::SetComponentInvokeSeam(RecordingInvoke, nullptr);
  app = TestAppNew();
  const shell::FrozenComponentRegistry& components = Components();
  base::Str where(folder_.data(), (int)folder_.size());
  // The manifest's grants, as the run command gives them, without a data folder: a test leaves
  // the user's application data alone.
  shell::PluginManifest manifest;
  ShellError error;
  // A folder without a manifest is fine and runs with the defaults; only a manifest that is there
  // and can't be read stops the loading.
  if (shell::ManifestAt(where) && !shell::PluginManifestRead(where, &manifest, &error)) {
    failure_ = ErrorText(error);
    ShellErrorClear(&error);
    return;
  }
  policy = PolicyNew(manifest.Grant(where, base::Str()));
  runtime = ShellRuntime::New(app, &error, &components);
  if (!runtime) {
    failure_ = ErrorText(error);
    ShellErrorClear(&error);
    return;
  }
  // Registered before the window opens, so that its first frame is recorded too.
  Root::RegisterPlugin(app, &kRecorder);
  shell::ComponentWindowOptions options;
  options.title = base::Str("fixture");
  // A window size in the manifest wins over the arguments, rounded to the nearest whole number:
  // 799.6 + 0.5 = 800.1 gives 800.
  options.width = manifest.has_window ? int(manifest.window_width + 0.5f) : width;
  options.height = manifest.has_window ? int(manifest.window_height + 0.5f) : height;
  struct Build {
    // Runs while the window is being opened, with the ShellApp still in its constructor. It uses
    // folder_, runtime and policy, so these must be set before ShellOpenWindow is called.
    static EntityId Root(Window* w, App* a, void* user) {
      auto* self = static_cast<ShellApp*>(user);
      ShellError e;
      base::Str at(self->folder_.data(), (int)self->folder_.size());
      EntityId root = shell::ShellLoadApplication(self->runtime, at, w, a, self->policy, &e, nullptr);
      if (!root.Valid()) self->failure_ = ErrorText(e);
      ShellErrorClear(&e);
      return root;
    }
  };
  window = shell::ShellOpenWindow(app, &components, options, Build::Root, this);
  if (!window) {
    // An error from loading the script says more than this, so it is kept when there is one.
    if (failure_.empty()) failure_ = "the window did not open";
    return;
  }
  ShellRoot* shell_root = ShellRootOf(window, app);
  if (!shell_root) return;
  content_ = shell_root->content;
  // An open window is not yet a loaded application: its content has to be a script view.
  loaded_ = ScriptView::Of(app, content_) != nullptr;
  if (loaded_) Draw();
}

// The order matters. The seam goes first so that nothing is recorded during teardown, the policy
// and the runtime are released before the app is freed, and the log sink and gApp stay until the
// end so that lines logged on the way are kept. The null checks cover a constructor that returned
// early.
ShellApp::~ShellApp() {
  shell::SetComponentInvokeSeam(nullptr, nullptr);
  // The keymap is the process's: the keys the application bound go with it, as they would with
  // the run command's process.
  KeymapClear();
  if (policy) PolicyRelease(policy);
  if (runtime) runtime->Release();
  if (app) TestAppFree(app);
  base::LogSetSink(previous_sink_);
  gApp = nullptr;
}

ScriptView* ShellApp::View() const { return app ? ScriptView::Of(app, content_) : nullptr; }

void ShellApp::Draw() {
  if (!window) return;
  TestSettle(window);
  // The flag forces a frame even when nothing has changed, so the root element is fresh after each
  // call. An element found earlier belongs to an older frame and should be looked up again.
  window->redraw = true;
  TestDraw(window);
}

El* ShellApp::FindId(const char* id) const {
  return FindWhere(root_, [id](const El* e) { return Text(e->id) == id; });
}

El* ShellApp::FindText(const char* text) const {
  // The length check keeps elements without text from matching an empty string.
  return FindWhere(root_, [text](const El* e) { return e->text.len > 0 && Text(e->text) == text; });
}

El* ShellApp::FindLabelled(const char* label) const {
  return FindWhere(root_, [label](const El* e) {
    base::Str aria = const_cast<El*>(e)->Aria().ariaLabel;
    return aria.len > 0 && Text(aria) == label;
  });
}

std::vector<std::string> ShellApp::Texts() const {
  std::vector<std::string> out;
  ElTreeTexts(root_, &out);
  return out;
}

std::string ShellApp::Dump() const {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (!out) return "<no memory>";
  LayoutDumpEl(out, root_, 0);
  // Closing the stream is what makes text and size final, so both are read only after it. The
  // buffer is malloc's and is freed here.
  fclose(out);
  std::string dump(text ? text : "", size);
  free(text);
  return dump;
}

bool ShellApp::Click(const El* el) {
  // A failed lookup can be passed straight in: it clicks nothing and returns false.
  if (!el) return false;
  // The click goes to a position, the centre of the bounds: x 20 and width 40 give 40. Whatever
  // lies on top there receives it.
  ClickAt(el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2);
  return true;
}

void ShellApp::ClickAt(f32 x, f32 y) {
  if (!window) return;
  TestSimulateClick(window, base::PointF{x, y}, Modifiers{});
  Draw();
}

void ShellApp::Keys(const char* keystrokes) {
  if (!window) return;
  TestSimulateKeystrokes(window, keystrokes);
  Draw();
}

bool ShellApp::Logged(const std::string& text) const {
  // Lines are searched one by one, so a text that runs over two log lines is not found.
  for (const std::string& line : log_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void ShellApp::KeepCall(u64 callback, const shell::ComponentDataValue* args, i32 count) {
  CallbackCall call{callback, {}};
  for (i32 i = 0; i < count; i++) {
    // Turned into text at once, because the values belong to the caller and the record is read
    // after the call is over.
    call.args.push_back(DataText(args[i]));
  }
  calls_.push_back(call);
}

std::string ShellApp::Eval(const std::string& source) {
  return runtime ? runtime_test::Eval(runtime, source) : "no runtime";
}

std::string ShellApp::Value(const std::string& expression) {
  return runtime ? runtime_test::Value(runtime, expression) : "no runtime";
}

std::string ShellApp::Clipboard() {
  base::Arena* arena = base::ArenaNew();
  std::string text = Text(TestReadFromClipboard(arena));
  base::ArenaDelete(arena);
  return text;
}

bool ShellApp::Png(const char* name) {
  if (!window) return false;
  HeadlessFrame frame(window, (int)window->paint.viewportW, (int)window->paint.viewportH);
  return frame.WritePng("shell_frames", name);
}

std::vector<int> ShellApp::Pixel(int x, int y) {
  if (!window) return {};
  HeadlessFrame frame(window, (int)window->paint.viewportW, (int)window->paint.viewportH);
  const u8* px = frame.At(x, y);
  // The frame stores blue first; the result is in the order red, green, blue.
  return {px[2], px[1], px[0]};
}

std::vector<std::string> ThrownByCalls(const ThrownCase* cases, size_t count) {
  std::string table = "[";
  // Each case is pasted in as a script expression and wrapped in a function, so none runs while
  // the module loads. Each then has its own try, and one that throws doesn't stop the rest.
  for (size_t i = 0; i < count; i++) table += std::string("() => ") + cases[i].call + ",\n";
  table += "]";
  // Declared before the app, so the folder is removed only after the app is gone.
  shell_test::TempDir dir;
  shell_test::WriteFile(dir / "main.js",
                        "import { View, div } from 'vorn-kit';\n"
                        "import * as C from 'vorn-component';\n"
                        "const calls = " +
                            table +
                            ";\n"
                            "export default class Calls extends View {\n"
                            "  render() {\n"
                            "    globalThis.results = calls.map((call) => {\n"
                            "      try { call(); return ''; } catch (e) { return `${e.name}: ${e.message}`; }\n"
                            "    });\n"
                            "    return div();\n"
                            "  }\n"
                            "}\n");
  ShellApp app(dir.path, 200, 100);
  if (!app.loaded()) {
    ADD_FAILURE() << app.failure();
    return {};
  }
  std::vector<std::string> thrown;
  // The constructor has already drawn once, so render has filled the results. They come back in
  // the order of the cases: an empty string where nothing was thrown, otherwise the name and
  // message, such as "TypeError: ..." for a TypeError.
  for (size_t i = 0; i < count; i++) thrown.push_back(app.Value("globalThis.results[" + std::to_string(i) + "]"));
  return thrown;
}

}  // namespace vorn::component_shell::test
