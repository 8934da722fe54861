// The media and navigation helpers: asset paths of images and icons, icon sizes, the web addresses
// a web view may load, the bridge that delivers page events to the script in order (a second
// drain for events posted meanwhile, nothing after its owner went inside a callback), and the
// page's appearance following the App's theme.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/media/media_support.h"
#include "vorn/platform/headless/wry_headless.h"
#include "vorn/platform/web_view.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component_shell {
namespace {

using media::webview::Bridge;
using media::webview::BridgeEvent;
using media::webview::ShellWebView;

// The tests compare whole messages, so a change of wording in the helpers shows up here as a
// failure.
const char kImageInside[] = "Image path must stay inside the application asset root; URLs are not accepted";
const char kIconInside[] = "Icon path must stay inside the application asset root";

// An accepted path comes back trimmed but otherwise as written: `./` and `//` stay. A step up is
// refused when a whole component is `..`, so `..a/b.png` passes while `a/..` does not, though it
// would lead no higher than the root. The last case gives its length, 23 bytes, because a plain C
// string would end at the NUL and test just `a.png`.
TEST(MediaPaths, ImagePathsStayInsideTheAssetRoot) {
  struct Case {
    std::string path;
    const char* result;  // the path given back, or the message
    bool ok;
  } cases[] = {
      {"icons/a.png", "icons/a.png", true},
      {"./a.png", "./a.png", true},
      {"a//b.png", "a//b.png", true},
      {"  pics/b.png \t", "pics/b.png", true},
      {"..a/b.png", "..a/b.png", true},
      {"", "Image path must not be empty", false},
      {"   ", "Image path must not be empty", false},
      {"/etc/passwd", kImageInside, false},
      {"a\\b.png", kImageInside, false},
      {"C:/x.png", kImageInside, false},
      {"data:image/png;base64,AAAA", kImageInside, false},
      {"http://host/a.png", kImageInside, false},
      {"https://host/a.png", kImageInside, false},
      {"file:///a.png", kImageInside, false},
      {"../a.png", kImageInside, false},
      {"a/../../b.png", kImageInside, false},
      {"a/..", kImageInside, false},
      {std::string("a.png\0/../../etc/passwd", 23), kImageInside, false},
  };
  for (const Case& c : cases) {
    base::Str out, error;
    // The length is passed along with the data so that the bytes after an embedded NUL reach the
    // check.
    bool ok = media::image::AssetPath(base::Str(c.path.data(), (i32)c.path.size()), &out, &error);
    EXPECT_EQ(ok, c.ok) << c.path;
    // One column serves both outcomes: `out` is compared on success and `error` on refusal.
    EXPECT_EQ(shell::test::Text(ok ? out : error), c.result) << c.path;
  }
}

// Unlike image paths, icon paths may hold a backslash, but it counts as a separator: `icons\x.svg`
// passes, while `icons/..\x.svg` and a leading backslash are refused. A letter and colon make a
// drive when a separator or the end of the path follows, so `C:` and `c:\x.svg` fail and `a:b.svg`
// passes.
TEST(MediaPaths, IconPathsAllowAColonButNoDriveOrTraversal) {
  struct Case {
    std::string path;
    const char* message;  // null: accepted
  } cases[] = {
      {"a:b.svg", nullptr},
      {"icons/x.svg", nullptr},
      {"icons\\x.svg", nullptr},
      {"", "Icon path must not be empty"},
      {" \n", "Icon path must not be empty"},
      {"C:/icons/x.svg", kIconInside},
      {"C:", kIconInside},
      {"c:\\x.svg", kIconInside},
      {"\\icons\\x.svg", kIconInside},
      {"/icons/x.svg", kIconInside},
      {"icons/..\\x.svg", kIconInside},
      {"icons\\../x.svg", kIconInside},
      {std::string("x.svg\0y", 7), kIconInside},
  };
  for (const Case& c : cases) {
    base::Str error;
    bool ok = navigation::IconPath(base::Str(c.path.data(), (i32)c.path.size()), &error);
    EXPECT_EQ(ok, c.message == nullptr) << c.path;
    if (c.message) EXPECT_EQ(shell::test::Text(error), c.message) << c.path;
  }
  UiSize size;
  base::Str error;
  // The order matters, since the loop expects the kind to be the position plus one: `xsmall` gives
  // 1 and `large` gives 4.
  const char* names[] = {"xsmall", "small", "medium", "large"};
  for (u8 i = 0; i < 4; i++) {
    ASSERT_TRUE(navigation::IconSize(base::Str(names[i]), &size, &error));
    EXPECT_EQ(size.kind, i + 1);
  }
  // Size names are matched with their case, and the refusal quotes the name as it was given.
  EXPECT_FALSE(navigation::IconSize(base::Str("Large"), &size, &error));
  EXPECT_EQ(shell::test::Text(error), "unsupported Icon size `Large`");
}

TEST(MediaUrls, WebAddressesMustBeWellFormedAndGranted) {
  Capabilities none;
  Capabilities local;
  local.AddNetworkHost(base::Str("127.0.0.1"));
  Capabilities ipv6;
  ipv6.AddNetworkHost(base::Str("[::1]"));
  const char* malformed = "WebViewState expects an http or https URL, got `%s`";
  struct Case {
    const Capabilities* caps;
    const char* url;
    const char* message;  // null: accepted; %s: the URL
  } cases[] = {
      {&none, "about:blank", nullptr},
      {&none, "about:", nullptr},
      {&none, "HTTP:", malformed},
      {&none, "https://", malformed},
      {&none, "https://user:pass@", malformed},
      {&none, "https://user@/path", malformed},
      {&none, "https://[]/", malformed},
      {&none, "https://[::1", malformed},
      {&none, "ftp://127.0.0.1/", malformed},
      {&none, "", malformed},
      {&none, "127.0.0.1:8080", malformed},
      {&none, "https://:8080/", malformed},
      {&none, "https://[::1]:8080/",
       "WebViewState cannot load `%s`; grant GET for it in capabilities.network.hosts or capabilities.network.http"},
      {&local, "http://127.0.0.1:8080/page", nullptr},
      {&local, "HTTP://127.0.0.1/page", nullptr},
      {&local, "http://example.invalid/",
       "WebViewState cannot load `%s`; grant GET for it in capabilities.network.hosts or capabilities.network.http"},
  };
  for (const Case& c : cases) {
    base::Str error;
    bool ok = media::webview::WebUrlAccepted(*c.caps, base::Str(c.url), "WebViewState", &error);
    EXPECT_EQ(ok, c.message == nullptr) << c.url;
    // The expected text is built from the message with the URL put in for `%s`, so the refusal
    // must quote the address unchanged, including its case and port.
    if (c.message) EXPECT_EQ(shell::test::Text(error), shell::test::Text(base::fmt(c.message, base::Str(c.url))));
  }
  (void)ipv6;
  // A caller that doesn't want the reason may pass null for the error, here with an address that
  // is accepted.
  EXPECT_TRUE(media::webview::WebUrlAccepted(local, base::Str("http://127.0.0.1/"), "WebViewState.load_url", nullptr));
  base::Str error;
  // The name passed in opens the message, so the same check can report for the state or for one of
  // its methods.
  EXPECT_FALSE(media::webview::WebUrlAccepted(none, base::Str("mailto:a@b"), "WebViewState.load_url", &error));
  EXPECT_EQ(shell::test::Text(error), "WebViewState.load_url expects an http or https URL, got `mailto:a@b`");
  // Documents inside the page follow the same grants, but the `about:` prefix is matched with its
  // case here: `about:srcdoc` loads without a grant and `About:blank` does not.
  EXPECT_TRUE(media::webview::MayLoadDocument(none, base::Str("about:srcdoc")));
  EXPECT_FALSE(media::webview::MayLoadDocument(none, base::Str("About:blank")));
  EXPECT_FALSE(media::webview::MayLoadDocument(none, base::Str("http://127.0.0.1/")));
  EXPECT_TRUE(media::webview::MayLoadDocument(local, base::Str("http://127.0.0.1/")));
  EXPECT_TRUE(local.MayGet(base::Str("http://127.0.0.1/x")));
  EXPECT_FALSE(none.MayGet(base::Str("http://127.0.0.1/x")));
}

// --- Bridge ---

struct Delivered {
  std::vector<std::string> calls;  // "callback:text"
  // Runs inside the callback, after the call was recorded, so a test can post events or destroy
  // the owner while the drain is still going on.
  std::function<void(const std::string&)> during;
};
// RecordText is installed with a null context, so it finds the running test's record through this
// pointer. It is set from SetUp to TearDown, and RecordText uses it without a null check.
Delivered* gDelivered = nullptr;

// Takes the place of the call into the script. It notes the callback id and the text of the first
// argument, or an empty text when there are no arguments, and reports success.
bool RecordText(void*, ShellRuntime*, u64 callback, const shell::ComponentDataValue* args, i32 count, Window*, App*,
                shell::ComponentDataValue*, base::Str*, base::Arena*) {
  std::string text = count > 0 ? shell::test::Text(args[0].text) : "";
  // Recorded before `during` runs, so a call whose hook destroys the owner is still in the list.
  gDelivered->calls.push_back(std::to_string(callback) + ":" + text);
  if (gDelivered->during) gDelivered->during(text);
  return true;
}

class BridgeTest : public test::BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    gDelivered = &delivered;
    // The seam goes in before any event is queued, so deliveries end in RecordText rather than in
    // a script.
    shell::SetComponentInvokeSeam(RecordText, nullptr);
    Open(200, 100);
    entity = EntityNewState<Bridge>(app);
    Bridge* b = EntityGet(app, entity);
    // The Bridge gets its own entity id, as well as the window, app and runtime, by hand because
    // no ShellWebView sets it up in this fixture.
    b->self = entity.id;
    b->window = window;
    b->app = app;
    b->runtime = &runtime;
    // The ids are arbitrary but differ, so the prefix in `calls` tells messages (`7:`) from loads
    // (`8:`). An id of 0 would mean that no callback is set.
    b->message_callback.id = 7;
    b->load_callback.id = 8;
  }
  void TearDown() override {
    gDelivered = nullptr;
    BindingTest::TearDown();
  }
  // Looked up anew at each use, because some tests drop the entity: the result is then null, where
  // a kept pointer would dangle.
  Bridge* B() { return EntityGet(app, entity); }
  Delivered delivered;
  Entity<Bridge> entity{kNoEntity};
};

TEST_F(BridgeTest, EventsArriveInOrderAndThoseQueuedMeanwhileInASecondDrain) {
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Message, base::Str("one")));
  EXPECT_TRUE(B()->scheduled);
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Load, base::Str("http://127.0.0.1/")));
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Message, base::Str("two")));
  delivered.during = [this](const std::string& text) {
    // Without this test each delivery would post another event and the run would not come to rest.
    if (text == "one") {
      EXPECT_TRUE(B()->draining);
      EXPECT_TRUE(B()->Enqueue(BridgeEvent::Message, base::Str("three")));
      EXPECT_TRUE(B()->scheduled);  // the next drain, queued behind this one
    }
  };
  TestRunUntilParked(app);
  EXPECT_EQ(delivered.calls, (std::vector<std::string>{"7:one", "8:http://127.0.0.1/", "7:two", "7:three"}));
  // With the queue empty and both flags down, the next Enqueue can schedule a drain again.
  EXPECT_EQ(B()->queue.len, 0);
  EXPECT_FALSE(B()->draining);
  EXPECT_FALSE(B()->scheduled);
}

TEST_F(BridgeTest, AClosedBridgeOrOneWithoutItsWindowTakesNothing) {
  B()->load_callback.id = 0;  // no on_load: the event is consumed silently
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Load, base::Str("http://127.0.0.1/")));
  TestRunUntilParked(app);
  EXPECT_TRUE(delivered.calls.empty());
  B()->window = nullptr;
  EXPECT_FALSE(B()->Enqueue(BridgeEvent::Message, base::Str("lost")));
  // The window is put back so that the next refusal can come from `closed` alone.
  B()->window = window;
  B()->closed = true;
  EXPECT_FALSE(B()->Enqueue(BridgeEvent::Message, base::Str("lost")));
  B()->closed = false;
  // Cleared so that the whole log can be compared with a single line further down.
  test::gBindingLog.clear();
  // The app does not run inside this loop, so nothing is drained and the queue fills exactly to
  // its limit.
  for (i32 i = 0; i < media::webview::kBridgeQueueLimit; i++) {
    std::string text = std::to_string(i);
    // `text` ends with each turn of the loop, while the deliveries are checked after it, so the
    // queue must hold its own copy of the bytes.
    ASSERT_TRUE(B()->Enqueue(BridgeEvent::Message, base::Str(text.data(), (i32)text.size())));
  }
  // At the limit the new event is the one refused; those already queued keep their places.
  EXPECT_FALSE(B()->Enqueue(BridgeEvent::Message, base::Str("over")));
  const std::string line = "dropped a WebView event; the script is not keeping up\n";
  EXPECT_EQ(test::gBindingLog, line) << "one line for the one event over the limit";
  TestRunUntilParked(app);
  ASSERT_EQ(delivered.calls.size(), (size_t)media::webview::kBridgeQueueLimit);
  for (i32 i = 0; i < media::webview::kBridgeQueueLimit; i++)
    ASSERT_EQ(delivered.calls[(size_t)i], "7:" + std::to_string(i)) << "the earlier events, in order";
}

// The owner destroyed from inside its message callback: nothing more is delivered, the rest of
// the queue is freed (ASan) and the bridge entity goes once the callback returned.
TEST_F(BridgeTest, AStateDestroyedInsideItsCallbackDeliversNothingMore) {
  // Made on the heap so that the callback can delete it. Its `app` and `bridge` are what lead its
  // destructor to the entity.
  auto* owner = new ShellWebView();
  owner->app = app;
  owner->bridge = entity.id;
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Message, base::Str("one")));
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Message, base::Str("two")));
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Load, base::Str("http://127.0.0.1/")));
  delivered.during = [&](const std::string& text) {
    if (text != "one") return;
    delete owner;
    owner = nullptr;
    ASSERT_NE(B(), nullptr);  // still alive while its drain runs
    // During a drain the destructor just sets these two flags. Dropping the entity here would free
    // the Bridge that the drain is still using, so the drop waits until the drain ends.
    EXPECT_TRUE(B()->closed);
    EXPECT_TRUE(B()->drop_pending);
  };
  TestRunUntilParked(app);
  EXPECT_EQ(delivered.calls, std::vector<std::string>{"7:one"});
  EXPECT_EQ(B(), nullptr);
}

TEST_F(BridgeTest, AStateDestroyedOutsideADrainDropsItsBridgeAtOnce) {
  ASSERT_TRUE(B()->Enqueue(BridgeEvent::Message, base::Str("queued")));
  auto* owner = new ShellWebView();
  owner->app = app;
  owner->bridge = entity.id;
  // A drain is posted but not running, so nothing is using the Bridge and the destructor can drop
  // the entity itself.
  delete owner;
  EXPECT_EQ(B(), nullptr);
  TestRunUntilParked(app);  // the posted drain finds no bridge
  EXPECT_TRUE(delivered.calls.empty());
}

// --- Appearance ---

TEST_F(BridgeTest, ThePageFollowsTheAppsThemeOncePerChange) {
  Window* host = WindowOpenView(app, base::Str("web"), 400, 300, kNoEntity, WinOpts{});
  ASSERT_NE(host, nullptr);
  Ctx ctx{app, host, nullptr, kNoEntity, 0};
  ShellWebView state;
  state.app = app;
  EXPECT_FALSE(state.ApplyTheme(app));  // no page yet: nothing recorded
  EXPECT_FALSE(state.applied);
  state.view = WebViewNew(&ctx, nullptr);
  WebView* page = EntityGet(app, state.view);
  ASSERT_NE(WebViewRaw(page), nullptr);
  HeadlessWebView* native = HeadlessWebViewOf(WebViewRaw(page));
  ASSERT_NE(native, nullptr);
  // While this is set the App's theme decides and `state.theme` is not consulted.
  state.follow_app = true;
  ThemeSet(app, ThemeModeDark);
  EXPECT_TRUE(state.ApplyTheme(app));
  // The page and the state number themes differently: the page takes 0 for dark, 1 for light and 2
  // for the system's, while `state.theme` uses 1 for dark and 2 for the system's.
  EXPECT_EQ(native->theme, 0);  // dark
  // A value that ApplyTheme does not send, so it survives just when the page is left alone. The
  // call still answers true, since the wanted theme is already in place.
  native->theme = 42;
  EXPECT_TRUE(state.ApplyTheme(app));
  EXPECT_EQ(native->theme, 42);  // already dark: not asked again
  ThemeSet(app, ThemeModeLight);
  EXPECT_TRUE(state.ApplyTheme(app));
  EXPECT_EQ(native->theme, 1);
  // The App stays light from here on, so the dark page below shows that the state's own choice
  // wins.
  state.follow_app = false;
  state.theme = 1;  // dark
  EXPECT_TRUE(state.ApplyTheme(app));
  EXPECT_EQ(native->theme, 0);
  state.theme = 2;  // the system's
  EXPECT_TRUE(state.ApplyTheme(app));
  EXPECT_EQ(native->theme, 2);
  EXPECT_FALSE(WebViewSetPageTheme(nullptr, 0));
}

}  // namespace
}  // namespace vorn::component_shell
