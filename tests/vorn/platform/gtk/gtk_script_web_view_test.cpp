// A script's web view state on WebKitGTK in a real kit window on a private X server, with two
// stand-in servers on 127.0.0.1 as two origins of which only the first is granted: the page's
// messages and finished loads reach the script's listeners (a message of 1 MiB whole, one byte
// more dropped with its size), while the second origin's frame, image and script are never
// requested, nothing of theirs is delivered, a link to it is blocked and logged, and a download
// is refused. Script callbacks are answered by the component test seam, which records them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_shell/media/media_support.h"
#include "component_shell/registry.h"
#include "gtk_fixture.h"
#include "http_test_server.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/platform/web_view.h"
#include "vorn/platform/wry_native.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn {
namespace {

using component_shell::media::webview::Bridge;
using component_shell::media::webview::ShellWebView;

struct Delivery {
  u64 callback;
  std::string text;
};
std::vector<Delivery> gDelivered;
std::vector<std::string> gLog;

bool Record(void*, ShellRuntime*, u64 callback, const shell::ComponentDataValue* args, i32 count, Window*, App*,
            shell::ComponentDataValue*, base::Str*, base::Arena*) {
  gDelivered.push_back({callback, count > 0 ? Std(args[0].text) : std::string()});
  return true;
}
void KeepLog(base::Str line) { gLog.push_back(Std(line)); }
bool Logged(const std::string& text) {
  for (const std::string& l : gLog)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// The window: the state's page in a 300 x 200 box.
struct PageScene {
  Entity<WebView> view{kNoEntity};
  static El* Render(PageScene* s, Ctx* c) {
    El* root = Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{200, 200, 200, 255}));
    return root->Child(Div(c->arena)->W(300)->H(200)->Child(WebViewEl(s->view, c)));
  }
};

class GtkScriptWebViewTest : public GtkTest {
 protected:
  static void SetUpTestSuite() {
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    // The kit keeps a restricted page's compiled content rules in the user's temporary folder,
    // where they outlive the program: this one gets a temporary folder of its own, removed at its
    // end (set before GLib reads it once for the process).
    ownTemp = new TestDir;
    const char* was = getenv("TMPDIR");
    savedTemp = was ? was : "";
    setenv("TMPDIR", ownTemp->path.c_str(), 1);
    GtkTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    GtkTest::TearDownTestSuite();
    if (savedTemp.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", savedTemp.c_str(), 1);
    }
    delete ownTemp;
    ownTemp = nullptr;
  }
  static inline TestDir* ownTemp = nullptr;
  static inline std::string savedTemp;
  void SetUp() override {
    GtkTest::SetUp();
    gDelivered.clear();
    gLog.clear();
    previous = base::LogSetSink(KeepLog);
    shell::SetComponentInvokeSeam(Record, nullptr);
    runtime.registry = &component_shell::Components();
    memory = base::ArenaNew();
  }
  void TearDown() override {
    if (state && drop) drop(state);
    shell::SetComponentInvokeSeam(nullptr, nullptr);
    base::LogSetSink(previous);
    PolicySetDefault(nullptr);
    GtkTest::TearDown();
    base::ArenaDelete(memory);
  }
  // Makes the state for url in the scene's window, as a script's `new WebViewState(url)` does.
  void MakeState(const std::string& url) {
    scene = EntityNew<PageScene>(app);
    w = Open(scene.id);
    ASSERT_NE(w, nullptr);
    const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str("WebViewState"));
    ASSERT_NE(d, nullptr);
    shell::ComponentArgument arg;
    arg.kind = shell::ArgumentString;
    arg.text = base::StrDup(memory, base::Str(url.c_str()));
    shell::StateBuild build(w, app, memory);
    ASSERT_TRUE(d->new_state(&build, &arg, 1)) << Std(build.error.Str());
    state = static_cast<ShellWebView*>(build.Take(&drop));
    EntityGet(app, scene)->view = state->view;
    // What rendering a WebView node with both listeners leaves on the bridge.
    Bridge* b = EntityGet(app, Entity<Bridge>{state->bridge});
    ASSERT_NE(b, nullptr);
    b->runtime = &runtime;
    b->message_callback.id = 1;
    b->load_callback.id = 2;
  }
  bool Has(u64 callback, const std::string& text) {
    for (const Delivery& d : gDelivered)
      if (d.callback == callback && d.text == text) return true;
    return false;
  }
  std::string Eval(const char* script) {
    const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str("WebViewState"));
    shell::StateCall call(w, app, memory);
    shell::ComponentDataValue v = shell::ComponentDataValue::String(base::Str(script));
    for (const shell::StateMethodDescriptor& m : d->methods)
      if (std::string(m.name) == "evaluate_script") return m.call(&call, state, &v, 1) ? "" : Std(call.error.Str());
    return "no method";
  }
  std::string LoadUrl(const std::string& url) {
    const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str("WebViewState"));
    shell::StateCall call(w, app, memory);
    shell::ComponentDataValue v = shell::ComponentDataValue::String(base::StrDup(memory, base::Str(url.c_str())));
    for (const shell::StateMethodDescriptor& m : d->methods)
      if (std::string(m.name) == "load_url") return m.call(&call, state, &v, 1) ? "" : Std(call.error.Str());
    return "no method";
  }

  ShellRuntime runtime;
  base::Arena* memory = nullptr;
  base::LogSink previous = nullptr;
  Entity<PageScene> scene{kNoEntity};
  Window* w = nullptr;
  ShellWebView* state = nullptr;
  shell::ComponentStateDrop drop = nullptr;
};

TEST_F(GtkScriptWebViewTest, APageTalksToTheScriptAndTheUngrantedOriginStaysOut) {
  TestHttpServer other([](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(200,
              "<html><body><script>window.webkit.messageHandlers.ipc.postMessage('from other');</script>"
              "</body></html>",
              "Content-Type: text/html\r\n");
  });
  std::string away = other.Url("/away");
  TestHttpServer granted([&](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == "/file") {
      c.Respond(200, "bytes", "Content-Type: application/octet-stream\r\nContent-Disposition: attachment\r\n");
      return;
    }
    std::string page = "<html><body><a id='away' href='" + away +
                       "'>away</a>"
                       "<iframe src='" +
                       other.Url("/frame") + "'></iframe><img src='" + other.Url("/image.png") + "'><script src='" +
                       other.Url("/script.js") +
                       "'></script>"
                       "<script>window.ipc.postMessage('hello');"
                       "var big = 'x'.repeat(1048576); window.ipc.postMessage(big); window.ipc.postMessage(big + 'y');"
                       "window.ipc.postMessage('after');</script></body></html>";
    c.Respond(200, page, "Content-Type: text/html\r\n");
  });
  Capabilities caps;
  HttpRequestGrant grant{base::Str("127.0.0.1")};
  grant.Scheme(base::Str("http")).Port((u16)granted.port()).AddMethod(base::Str("GET")).AddPathPrefix(base::Str("/"));
  caps.AddHttpRequest(grant);
  PolicyUpdateDefaultCapabilities(caps);

  MakeState(granted.Url("/"));
  std::string big(1048576, 'x');
  std::string linkRefused = "blocked a WebView navigation to `" + away + "`";
  std::string downloadRefused = "refused a WebView download of `" + granted.Url("/file") + "`";
  std::string clicked, awayLoad, fileLoad;
  // One script, as the loop ends with it: the page's messages and load, then a click on the link
  // to the other origin, then load_url to the other origin and to a download.
  int phase = 0;
  int code = RunScript([&](double) {
    if (phase == 0) {
      if (!(Has(1, "after") && Has(2, granted.Url("/")))) return true;
      clicked = Eval("document.getElementById('away').click();");
      phase = 1;
      return true;
    }
    if (phase == 1) {
      if (!Logged(linkRefused)) return true;
      awayLoad = LoadUrl(away);
      fileLoad = LoadUrl(granted.Url("/file"));
      phase = 2;
      return true;
    }
    return !Logged(downloadRefused);
  });
  ASSERT_EQ(code, 0) << "stopped in phase " << phase;
  EXPECT_TRUE(Has(1, "hello"));
  EXPECT_TRUE(Has(1, big)) << "1 MiB arrives whole";
  EXPECT_TRUE(Logged("dropped a 1048577 byte WebView message; the limit is 1048576"));
  ASSERT_FALSE(gDelivered.empty());
  EXPECT_EQ(gDelivered.front().text, "hello") << "in the order the page posted";
  EXPECT_EQ(clicked, "");
  EXPECT_EQ(awayLoad, "WebViewState.load_url cannot load `" + away +
                          "`; grant GET for it in capabilities.network.hosts or capabilities.network.http");
  EXPECT_EQ(fileLoad, "");
  EXPECT_EQ(other.RequestCount(), 0) << "nothing of the other origin was requested";
  EXPECT_FALSE(Has(1, "from other"));
}

// The content rules a restricted page gets: everything blocked, then about:, data:, blob: and each
// origin let through by a pattern that matches its scheme, host (dots and brackets escaped) and
// port exactly; an origin whose host could not be a pattern stays blocked.
TEST(ScriptWebViewRules, EachOriginBecomesAnExactPattern) {
  wry::AllowedOrigin origins[] = {
      {base::Str(), base::Str("127.0.0.1"), 0},       {base::Str("http"), base::Str("127.0.0.1"), 8080},
      {base::Str("https"), base::Str("[::1]"), 443},  {base::Str("http"), base::Str("evil.invalid/.*"), 0},
      {base::Str("ftp"), base::Str("127.0.0.1"), 21},
  };
  std::string json = Std(wry::ContentRulesJsonTemp(origins, 5));
  std::string allow = "\"},\"action\":{\"type\":\"ignore-previous-rules\"}}";
  std::string expected =
      "[{\"trigger\":{\"url-filter\":\".*\"},\"action\":{\"type\":\"block\"}}"
      ",{\"trigger\":{\"url-filter\":\"^about:" +
      allow + ",{\"trigger\":{\"url-filter\":\"^data:" + allow + ",{\"trigger\":{\"url-filter\":\"^blob:" + allow +
      ",{\"trigger\":{\"url-filter\":\"^https?://127\\\\.0\\\\.0\\\\.1(:[0-9]+)?/" + allow +
      ",{\"trigger\":{\"url-filter\":\"^http://127\\\\.0\\\\.0\\\\.1:8080/" + allow +
      ",{\"trigger\":{\"url-filter\":\"^https://\\\\[::1\\\\]:443/" + allow +
      ",{\"trigger\":{\"url-filter\":\"^https://\\\\[::1\\\\]/" + allow + "]";
  EXPECT_EQ(json, expected);
  EXPECT_EQ(Std(wry::ContentRulesJsonTemp(nullptr, 0)).find("127"), std::string::npos);
}

}  // namespace
}  // namespace vorn
