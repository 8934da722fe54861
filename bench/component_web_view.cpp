// Messages from a page to a script's web view listener: a page on a loopback stand-in server
// posts 10,000 messages of 1 KiB and then one of 1 MiB; the time from the post's start to the
// last message reaching the listener is measured through the script web view state (the page's
// handler, the bridge's queue, the drains posted to the window, the listener call through the
// component seam), beside a minimal WebKitGTK program whose raw "ipc" script-message handler
// counts the same messages with no queue (the peer). Both on a private Xvfb; the web view's
// figure should stay within 1.5 times the peer's.

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include <webkit2/webkit2.h>

#include "../tests/http_test_server.h"
#include "../tests/xvfb_server.h"
#include "component_shell/media/media_support.h"
#include "component_shell/registry.h"
#include "gtk_bench_window.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/web_view.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/shell_runtime.h"

using namespace vorn;

namespace {

constexpr int kSmall = 10000;
constexpr int kTotal = kSmall + 1;
constexpr int kRuns = 5;

// The page: go() posts the burst through window.ipc (the kit's bridge) or, in the peer, straight to
// the handler; a finished load tells the host it is ready.
const char kPage[] =
    "<html><body><script>"
    "function send(s) { if (window.ipc) window.ipc.postMessage(s); "
    "else window.webkit.messageHandlers.ipc.postMessage(s); }"
    "function go() { var k = 'k'.repeat(1024); for (var i = 0; i < 10000; i++) send(k); "
    "send('m'.repeat(1048576)); }"
    "</script></body></html>";

struct Count {
  int messages = 0;
  long long bytes = 0;
  double start = 0, done = 0;
};
Count gCount;

bool CountMessage(void*, ShellRuntime*, u64, const shell::ComponentDataValue* args, i32 count, Window*, App*,
                  shell::ComponentDataValue*, base::Str*, base::Arena*) {
  gCount.messages++;
  if (count > 0) gCount.bytes += args[0].text.len;
  if (gCount.messages == kTotal) gCount.done = TimeNow();
  return true;
}

struct Scene {
  Entity<WebView> view{kNoEntity};
  static El* Render(Scene* s, Ctx* c) {
    return Div(c->arena)->SizeFull()->Child(Div(c->arena)->W(400)->H(300)->Child(WebViewEl(s->view, c)));
  }
};

struct KitRun {
  App* app;
  component_shell::media::webview::ShellWebView* state;
  component_shell::media::webview::Bridge* bridge;
  int phase = 0;  // 0 waiting for the page's load to reach the listener, 1 posting
  double deadline = 0;
};

gboolean KitStep(gpointer data) {
  auto* run = static_cast<KitRun*>(data);
  WebView* page = EntityGet(run->app, run->state->view);
  wry::WebView* raw = page ? WebViewRaw(page) : nullptr;
  if (!raw || TimeNow() > run->deadline) {
    AppQuitAll(run->app);
    return G_SOURCE_REMOVE;
  }
  if (run->phase == 0) {
    if (gCount.messages == 0) return G_SOURCE_CONTINUE;
    run->bridge->load_callback.id = 0;
    run->phase = 1;
    gCount = Count{};
    gCount.start = TimeNow();
    wry::WebViewEval(raw, base::Str("go();"));
    return G_SOURCE_CONTINUE;
  }
  if (gCount.messages >= kTotal) {
    AppQuitAll(run->app);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// One burst through the script web view state; seconds, or -1 when not every message arrived.
double KitBurst(App* app, const std::string& url, int* dropped) {
  Entity<Scene> scene = EntityNew<Scene>(app);
  Window* w = gtk_bench::OpenSettled(app, scene.id, 640, 480);
  base::Arena* memory = base::ArenaNew();
  ShellRuntime runtime;
  runtime.registry = &component_shell::Components();
  const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str("WebViewState"));
  shell::ComponentArgument arg;
  arg.kind = shell::ArgumentString;
  arg.text = base::StrDup(memory, base::Str(url.c_str()));
  shell::StateBuild build(w, app, memory);
  if (!d || !d->new_state(&build, &arg, 1)) {
    fprintf(stderr, "WebViewState: %s\n", build.error.Str().s ? build.error.Str().s : "failed");
    return -1;
  }
  shell::ComponentStateDrop drop = nullptr;
  auto* state = static_cast<component_shell::media::webview::ShellWebView*>(build.Take(&drop));
  EntityGet(app, scene)->view = state->view;
  auto* bridge = EntityGet(app, Entity<component_shell::media::webview::Bridge>{state->bridge});
  bridge->runtime = &runtime;
  bridge->message_callback.id = 1;
  // The page's finished load comes through the same bridge first: then the burst starts.
  bridge->load_callback.id = 2;
  gCount = Count{};
  KitRun run{app, state, bridge, 0, TimeNow() + 150};
  g_timeout_add(1, KitStep, &run);
  AppRun(app);
  double secs = gCount.messages == kTotal ? gCount.done - gCount.start : -1;
  *dropped = kTotal - gCount.messages;
  drop(state);
  base::ArenaDelete(memory);
  return secs;
}

// --- The peer ---

struct PeerRun {
  GMainLoop* loop;
  WebKitWebView* page;
  bool loaded = false;
};

void PeerMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = jsc_value_to_string(value);
  gCount.messages++;
  gCount.bytes += (long long)strlen(text);
  g_free(text);
  if (gCount.messages == kTotal) {
    gCount.done = TimeNow();
    g_main_loop_quit(static_cast<PeerRun*>(data)->loop);
  }
}

void PeerLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<PeerRun*>(data)->loaded = true;
}

gboolean PeerGiveUp(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

double PeerBurst(const std::string& url) {
  PeerRun run{g_main_loop_new(nullptr, FALSE), nullptr};
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "ipc");
  g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(PeerMessage), &run);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  run.page = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
  g_signal_connect(run.page, "load-changed", G_CALLBACK(PeerLoad), &run);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(run.page));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(run.page, url.c_str());
  double until = TimeNow() + 30;
  while (!run.loaded && TimeNow() < until) g_main_context_iteration(nullptr, TRUE);
  gCount = Count{};
  gCount.start = TimeNow();
  webkit_web_view_evaluate_javascript(run.page, "go();", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  guint giveUp = g_timeout_add_seconds(120, PeerGiveUp, run.loop);
  g_main_loop_run(run.loop);
  g_source_remove(giveUp);
  double secs = gCount.messages == kTotal ? gCount.done - gCount.start : -1;
  gtk_widget_destroy(window);
  g_object_unref(content);
  g_main_loop_unref(run.loop);
  return secs;
}

double Best(double a, double b) { return a < 0 ? b : (b >= 0 && b < a ? b : a); }

}  // namespace

int main() {
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  XvfbServer server;
  App* app = gtk_bench::StartApp(&server);
  if (!app) return 1;
  TestHttpServer pages(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kPage, "Content-Type: text/html\r\n"); });
  std::string url = pages.Url("/");
  Capabilities local;
  local.AddNetworkHost(base::Str("127.0.0.1"));
  PolicyUpdateDefaultCapabilities(local);
  shell::SetComponentInvokeSeam(CountMessage, nullptr);

  double kit = -1, peer = -1;
  int dropped = 0, droppedMost = 0;
  for (int i = 0; i < kRuns; i++) {
    kit = Best(kit, KitBurst(app, url, &dropped));
    if (dropped > droppedMost) droppedMost = dropped;
    peer = Best(peer, PeerBurst(url));
  }
  printf(
      "10,000 messages of 1 KiB and one of 1 MiB, best of %d: script web view %.1f ms, raw WebKitGTK handler "
      "%.1f ms (%.2fx the peer; target at most 1.5x)\n",
      kRuns, kit * 1000, peer * 1000, peer > 0 ? kit / peer : 0.0);
  if (droppedMost > 0) printf("  the web view dropped up to %d messages in a run\n", droppedMost);
  shell::SetComponentInvokeSeam(nullptr, nullptr);
  PolicySetDefault(nullptr);
  AppRelease(app, false);
  return kit > 0 && peer > 0 ? 0 : 1;
}
