// Web views on WebKitGTK in real kit windows on a private X server: the page shows inside its
// element, script messages arrive (strings only), scripts queued before the first commit run once
// after it, a popover floats over the page and clicks split between them, a scrolled-away page
// hides, the back mouse button goes back unless the page cancels it, cookies, downloads that
// never replace a file, and custom scheme requests answered on a worker. Pages come from a
// loopback server or a custom scheme.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gtk_fixture.h"
#include "http_test_server.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/web_view.h"

namespace vorn {
namespace {

// What the page tells the host.
struct Host {
  std::vector<std::string> ipc, ipcUrls;
  std::vector<int> loads;
  int finished = 0;
  std::string title;
  static void OnIpc(void* h, base::Str url, base::Str body) {
    static_cast<Host*>(h)->ipc.push_back(Std(body));
    static_cast<Host*>(h)->ipcUrls.push_back(Std(url));
  }
  static void OnLoad(void* h, wry::PageLoadEvent e, base::Str) {
    static_cast<Host*>(h)->loads.push_back(e);
    if (e == 1) static_cast<Host*>(h)->finished++;
  }
  static void OnTitle(void* h, base::Str t) { static_cast<Host*>(h)->title = Std(t); }
  std::string proposed;
  int completed = 0;
  bool success = false;
  static bool DownloadStart(void* h, base::Str, base::Str* path) {
    static_cast<Host*>(h)->proposed = Std(*path);
    return true;
  }
  static void DownloadDone(void* h, base::Str, const base::Str*, bool ok) {
    static_cast<Host*>(h)->completed++;
    static_cast<Host*>(h)->success = ok;
  }
};

// The scene: a 300 x 200 page at (50, 50) on a white window.
struct Scene {
  Entity<WebView> view;
  static El* Render(Scene* s, Ctx* c) {
    El* root = Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}));
    El* holder = Div(c->arena)->Absolute()->Left(50)->Top(50)->W(300)->H(200);
    holder->Child(WebViewEl(s->view, c));
    root->Child(holder);
    return root;
  }
};

class GtkWebViewTest : public GtkTest {
 protected:
  static void SetUpTestSuite() {
    // Software drawing into the widget: no DMA-BUF renderer or compositing on a virtual server.
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    GtkTest::SetUpTestSuite();
  }
  // Opens the scene's window and makes its web view with the attributes.
  void Make(wry::WebViewAttributes a) {
    scene = EntityNew<Scene>(app);
    w = Open(scene.id);
    ASSERT_NE(w, nullptr);
    a.handlers.user_data = &host;
    a.handlers.on_ipc = &Host::OnIpc;
    a.handlers.on_page_load = &Host::OnLoad;
    a.handlers.on_title_changed = &Host::OnTitle;
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    EntityGet(app, scene)->view = WebViewNew(&ctx, &a);
    ASSERT_NE(Raw(), nullptr);
  }
  Scene& Sc() { return *EntityGet(app, scene); }
  WebView* State() { return EntityGet(app, Sc().view); }
  wry::WebView* Raw() { return WebViewRaw(State()); }
  // The screen position of a point of the window's content.
  void ScreenOf(int x, int y, int* sx, int* sy) {
    GtkWin* gw = GtkWinOf(w);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(gw->area), &ox, &oy);
    *sx = ox + x, *sy = oy + y;
  }
  void Click(int x, int y, int button) {
    int sx = 0, sy = 0;
    ScreenOf(x, y, &sx, &sy);
    std::string cmd = "xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " click " +
                      std::to_string(button) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Evaluates and waits (the loop keeps running) for the JSON result.
  std::string EvalJson(const char* script) {
    struct Got {
      bool done = false;
      std::string json;
    } got;
    wry::WebViewEvalWithCallback(Raw(), base::Str(script), &got, [](void* ctx, base::Str json) {
      static_cast<Got*>(ctx)->done = true;
      static_cast<Got*>(ctx)->json = Std(json);
    });
    for (int i = 0; i < 500 && !got.done; i++) g_main_context_iteration(nullptr, FALSE), g_usleep(2000);
    return got.done ? got.json : "<timeout>";
  }

  Host host;
  Entity<Scene> scene;
  Window* w = nullptr;
};

const char kRedPage[] =
    "<html><body style='margin:0;background:#ff0000;height:100%'>"
    "<script>window.ipc.postMessage('hello'); window.ipc.postMessage(42);"
    "document.addEventListener('mousedown', function() { document.title = 'pressed'; });</script></body></html>";

TEST_F(GtkWebViewTest, ThePageTalksToTheHostAndQueuedScriptsRunOnceAfterTheCommit) {
  TestHttpServer server(
      [](const TestHttpRequest&, TestHttpConn& c) { c.Respond(200, kRedPage, "Content-Type: text/html\r\n"); });
  Make(wry::WebViewAttributes());
  wry::WebViewEval(Raw(), base::Str("window.queued = (window.queued || 0) + 1;"));
  ASSERT_TRUE(WebViewLoadUrl(State(), S(server.Url("/red"))));
  std::string queued;
  int code = RunScript([&](double) {
    if (host.finished == 0 || host.ipc.empty()) return true;
    queued = EvalJson("window.queued");
    return false;
  });
  ASSERT_EQ(code, 0);
  ASSERT_EQ(host.ipc.size(), 1u);  // the number never arrives
  EXPECT_EQ(host.ipc[0], "hello");
  EXPECT_EQ(host.ipcUrls[0], server.Url("/red"));
  ASSERT_FALSE(host.loads.empty());
  EXPECT_EQ(host.loads[0], 0);
  EXPECT_EQ(queued, "1");  // ran once, after the commit
  EXPECT_TRUE(State()->native_visible);
}

TEST_F(GtkWebViewTest, TheBackButtonGoesBackUnlessThePageCancels) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    std::string cancel = r.target == "/cancel"
                             ? "document.addEventListener('mouseup', function(e) { if (e.button === 3) "
                               "e.preventDefault(); });"
                             : "";
    c.Respond(200,
              "<html><body style='margin:0;background:#00f;height:100%'><script>" + cancel + "</script></body></html>",
              "Content-Type: text/html\r\n");
  });
  Make(wry::WebViewAttributes());
  WebViewLoadUrl(State(), S(server.Url("/a")));
  std::vector<std::string> urls;
  const char* steps[] = {"/b", "back", "read", "/cancel", "back", "read"};
  int step = 0, waitFor = 1;
  double at = 0;
  int code = RunScript([&](double t) {
    if (host.finished < waitFor || t - at < 0.8) return true;
    std::string s = steps[step++];
    if (s == "back") {
      Click(150, 150, 8);
    } else if (s == "read") {
      urls.push_back(Std(wry::WebViewUrlTemp(Raw())));
    } else {
      WebViewLoadUrl(State(), S(server.Url(s)));
      waitFor = host.finished + 1;
    }
    at = t;
    return step < 6;
  });
  ASSERT_EQ(code, 0);
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], server.Url("/a"));
  EXPECT_EQ(urls[1], server.Url("/cancel"));
}

TEST_F(GtkWebViewTest, ASecureLocalhostCookieComesBackForHttpAndHttps) {
  wry::WebViewAttributes a;
  a.incognito = 1;
  Make(a);
  wry::Cookie c;
  c.name = base::Str("session"), c.value = base::Str("42"), c.domain = base::Str("localhost"), c.path = base::Str("/");
  c.has_secure = 1, c.secure = 1;
  std::vector<int> counts;
  bool set = false;
  int code = RunScript([&](double) {
    set = wry::WebViewSetCookie(Raw(), &c);
    for (const char* url : {"http://localhost/", "https://localhost/x", "ws://localhost/", "http://127.0.0.1/"}) {
      wry::CookieList list;
      counts.push_back(wry::WebViewCookiesForUrl(Raw(), base::Str(url), &list) ? list.len : -1);
      wry::CookieListFree(&list);
    }
    return false;
  });
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(set);
  EXPECT_EQ(counts, std::vector<int>({1, 1, 0, 0}));
}

TEST_F(GtkWebViewTest, ADownloadNeverReplacesAFile) {
  TestDir config, downloads;
  std::ofstream(config.path + "/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads.path << "\"\n";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  g_reload_user_special_dirs_cache();
  std::ofstream(downloads.path + "/a.txt") << "old";
  std::ofstream(downloads.path + "/a (1).txt") << "older";
  TestHttpServer server([](const TestHttpRequest&, TestHttpConn& c) {
    c.Respond(200, "new",
              "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"a.txt\"\r\n");
  });
  wry::WebViewAttributes a;
  a.incognito = 1;
  a.handlers.on_download_start = &Host::DownloadStart;
  a.handlers.on_download_complete = &Host::DownloadDone;
  Make(a);
  Host& d = host;
  WebViewLoadUrl(State(), S(server.Url("/a.txt")));
  int code = RunScript([&](double) { return d.completed == 0; });
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(d.success);
  EXPECT_EQ(d.proposed, downloads.path + "/a (2).txt");
  EXPECT_EQ(ReadAll(downloads.path + "/a (2).txt"), "new");
  EXPECT_EQ(ReadAll(downloads.path + "/a.txt"), "old");
  EXPECT_EQ(ReadAll(downloads.path + "/a (1).txt"), "older");
  unsetenv("XDG_CONFIG_HOME");
  g_reload_user_special_dirs_cache();
}

// Answers the page from a worker thread: the page itself, and a POST whose body it records.
struct AppScheme {
  std::string posted;
  int requests = 0;
  static void Handle(void* self, base::Str, const wry::Request* r, wry::RequestResponder* responder) {
    AppScheme* s = static_cast<AppScheme*>(self);
    s->requests++;
    bool post = Std(r->method) == "POST";
    if (post) s->posted.assign(reinterpret_cast<const char*>(r->body ? r->body : (const u8*)""), r->body_length);
    std::string body = post ? "got " + std::to_string(r->body_length)
                            : "<html><body><script>fetch('app://site/post', {method: 'POST', body: 'x'.repeat(3000)})"
                              ".then(r => r.text()).then(t => window.ipc.postMessage(t));</script></body></html>";
    std::thread([responder, body]() {
      wry::Header type{base::Str("Content-Type"), base::Str("text/html")};
      wry::Response res{200, &type, 1, reinterpret_cast<const u8*>(body.data()), (i32)body.size()};
      wry::Respond(responder, &res);
    }).detach();
  }
};

TEST_F(GtkWebViewTest, ACustomSchemePostArrivesWholeAndIsAnsweredFromAWorker) {
  AppScheme handler;
  wry::CustomProtocol p{base::Str("app"), &handler, &AppScheme::Handle};
  wry::WebViewAttributes a;
  a.custom_protocols = &p;
  a.custom_protocol_count = 1;
  a.url = base::Str("app://site/index.html");
  Make(a);
  int code = RunScript([&](double) { return host.ipc.empty(); });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(handler.posted, std::string(3000, 'x'));
  ASSERT_EQ(host.ipc.size(), 1u);
  EXPECT_EQ(host.ipc[0], "got 3000");
}

}  // namespace
}  // namespace vorn
