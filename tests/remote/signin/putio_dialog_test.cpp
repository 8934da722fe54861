// The "Add Put.io" dialog with its browser sign-in on the listener's port (CTest gives this
// program a lock on it): the URL opener's hook hands the local address to a "browser" made of
// the kit's HTTP client, which goes round the put.io stand-in's authorization page and back. A
// passing sign-in saves the store; a second click, a cancel, a reopening, a rejected token, a
// taken port and missing client settings each do what the user must see.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>
#include <thread>

#include "fs/putio/putio_signin.h"
#include "remote/putio_dialog.h"
#include "remote/web_dialog_fixture.h"
#include "vorn/base/http.h"
#include "vorn/component/component_test.h"
#include "vorn/runtime/window_services.h"
#include "web_store_stand_ins.h"

namespace putio_dialog_test {
namespace {

constexpr const char kToken[] = "dialog-token";

std::string LocalAddress() { return "http://127.0.0.1:" + std::to_string(PutioAuthPort()); }

// The browser: each opened URL is fetched on a thread of its own, following redirects.
std::mutex gBrowserMutex;
std::vector<std::thread> gBrowsers;
std::vector<std::string> gOpened;
std::vector<int> gStatuses;
bool gBrowse = true;  // false: the browser only notes the URL (the user has not acted yet)

bool Browser(base::Str text, bool isPath) {
  if (isPath) return false;
  std::string url = Std(text);
  std::lock_guard<std::mutex> g(gBrowserMutex);
  gOpened.push_back(url);
  if (!gBrowse) return true;
  gBrowsers.emplace_back([url] {
    vorn::HttpReq req;
    req.url = S(url);
    vorn::HttpRsp rsp;
    int status = vorn::HttpSend(req, &rsp) ? rsp.status : 0;
    vorn::HttpRspFree(&rsp);
    std::lock_guard<std::mutex> lock(gBrowserMutex);
    gStatuses.push_back(status);
  });
  return true;
}

class PutioDialogTest : public WebDialogTest {
 protected:
  PutioStandIn io{kToken};
  std::string SettingsText() override { return "PutioClientId = 4321\nPutioClientSecret = ABCDEFGHIJ0123456789\n"; }
  void SetUp() override {
    WebDialogTest::SetUp();
    Origin(kWebOriginPutioApi, io.Origin());
    Origin(kWebOriginPutioUpload, io.Origin());
    io.SignInCode("a-code", kToken);
    {
      std::lock_guard<std::mutex> g(gBrowserMutex);
      gOpened.clear();
      gStatuses.clear();
      gBrowse = true;
    }
    vorn::SetOpenExternalHook(&Browser);
  }
  void TearDown() override {
    if (view->putioDialogOpen) PutioDialogOnCancel(view, &ctx, nullptr);
    JoinBrowsers();
    vorn::SetOpenExternalHook(nullptr);
    WebDialogTest::TearDown();
  }
  void JoinBrowsers() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> g(gBrowserMutex);
      threads.swap(gBrowsers);
    }
    for (std::thread& t : threads) t.join();
  }
  std::vector<std::string> Stores() {
    TempArenaScope scope;
    std::vector<std::string> out;
    PutioStoreInfo info;
    for (int i = 0; PutioStoreAt(i, &info); i++) out.push_back(Std(info.Name) + "=" + Std(info.Token));
    return out;
  }
  // Clicks Sign in. While a sign-in waits nothing may settle the window (settling waits for the
  // pool): the frame is drawn alone.
  void SignIn(const std::string& name) {
    vorn::InputSetValue(&view->putioName, S(name));
    PutioDialogOnOk(view, &ctx, nullptr);
    Draw();
  }
};

TEST_F(PutioDialogTest, TheChoosersRowOpensItAndASignInSavesTheStore) {
  Run(kCmdAddOnlineStorage);
  Type("put.io");
  Keys("enter");
  ASSERT_TRUE(view->putioDialogOpen);
  EXPECT_TRUE(HasText("Add Put.io"));
  EXPECT_TRUE(HasText("Sign in"));
  SignIn("");
  ASSERT_TRUE(WaitCleared(&view->putioWaiting));
  EXPECT_STREQ(view->putioError, "");
  EXPECT_FALSE(view->putioDialogOpen);
  EXPECT_EQ(Stores(), std::vector<std::string>{std::string("Put.io=") + kToken}) << "an empty name saves as Put.io";
  EXPECT_EQ(view->putioAuth, nullptr);
  JoinBrowsers();
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].rfind(LocalAddress() + "/auth?state=", 0), 0u) << gOpened[0];
  EXPECT_EQ(gStatuses, std::vector<int>{200}) << "the browser saw \"Signed in\"";
  // The token was checked with put.io before it was saved.
  EXPECT_EQ(io.Count("GET", "/v2/account/info"), 1);
  Keys("alt-home");
  EXPECT_TRUE(HomeLists(view, "putio://Put.io"));
}

TEST_F(PutioDialogTest, ASecondClickWhileWaitingAndACancelDuringTheBrowserStep) {
  {
    std::lock_guard<std::mutex> g(gBrowserMutex);
    gBrowse = false;  // the user has not finished in the browser
  }
  CmdRun(view, &ctx, kCmdAddPutio);
  SignIn("Mine");
  ASSERT_TRUE(view->putioWaiting);
  EXPECT_TRUE(HasText("Waiting..."));
  PutioAuth* first = view->putioAuth;
  ASSERT_NE(first, nullptr);
  SignIn("Mine");
  EXPECT_EQ(view->putioAuth, first) << "a second click starts nothing new";
  EXPECT_EQ(gOpened.size(), 1u);
  std::string late = LocalAddress() + "/?code=a-code&state=" + std::string(first->state);
  PutioDialogOnCancel(view, &ctx, nullptr);
  EXPECT_FALSE(view->putioDialogOpen);
  EXPECT_TRUE(WaitIdle()) << "the worker ends after its wait";
  // A late callback from the browser finds nothing listening.
  vorn::HttpReq req;
  req.url = S(late);
  vorn::HttpRsp rsp;
  EXPECT_FALSE(vorn::HttpSend(req, &rsp));
  vorn::HttpRspFree(&rsp);
  EXPECT_TRUE(Stores().empty());
  EXPECT_EQ(io.Count("POST", "/v2/oauth2/access_token"), 0);
}

TEST_F(PutioDialogTest, ReopeningStopsTheOldSignInWhichThenChangesNothing) {
  {
    std::lock_guard<std::mutex> g(gBrowserMutex);
    gBrowse = false;
  }
  CmdRun(view, &ctx, kCmdAddPutio);
  SignIn("Old");
  ASSERT_TRUE(view->putioWaiting);
  CmdRun(view, &ctx, kCmdAddPutio);
  Draw();
  EXPECT_TRUE(view->putioDialogOpen);
  EXPECT_FALSE(view->putioWaiting);
  EXPECT_EQ(view->putioAuth, nullptr);
  vorn::InputSetValue(&view->putioName, S("typed"));
  EXPECT_TRUE(WaitIdle());
  EXPECT_TRUE(view->putioDialogOpen) << "the old completion closed the new dialog";
  EXPECT_STREQ(view->putioError, "");
  EXPECT_EQ(Text(vorn::InputValue(&view->putioName)), "typed");
  EXPECT_TRUE(Stores().empty());
}

TEST_F(PutioDialogTest, ARejectedTokenShowsPutiosErrorAndSavesNothing) {
  io.SignInCode("a-code", "not-the-accounts-token");
  CmdRun(view, &ctx, kCmdAddPutio);
  SignIn("Mine");
  ASSERT_TRUE(WaitCleared(&view->putioWaiting));
  EXPECT_STREQ(view->putioError, "Invalid token.");
  EXPECT_TRUE(view->putioDialogOpen);
  EXPECT_TRUE(Stores().empty());
}

TEST_F(PutioDialogTest, ATakenPortAndABadName) {
  // Another program holds the port on 127.0.0.1.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a = TestLoopbackListener::Loopback(PutioAuthPort());
  ASSERT_EQ(bind(fd, (sockaddr*)&a, sizeof a), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  CmdRun(view, &ctx, kCmdAddPutio);
  SignIn("Mine");
  EXPECT_STREQ(view->putioError, "Could not start the sign-in server.");
  EXPECT_FALSE(view->putioWaiting);
  EXPECT_TRUE(gOpened.empty());
  close(fd);
  SignIn("a/b");
  EXPECT_STREQ(view->putioError, "That name cannot be used.");
  EXPECT_TRUE(gOpened.empty());
}

class PutioDialogUnsetTest : public PutioDialogTest {
  std::string SettingsText() override { return "PutioClientId = 4321\n"; }
};

TEST_F(PutioDialogUnsetTest, WithoutTheClientSettingsNothingStarts) {
  CmdRun(view, &ctx, kCmdAddPutio);
  SignIn("Mine");
  EXPECT_STREQ(view->putioError, "Put.io sign-in is not set up.");
  EXPECT_FALSE(view->putioWaiting);
  EXPECT_TRUE(gOpened.empty());
  EXPECT_TRUE(HasText("Put.io sign-in is not set up."));
}

// --- Pictures, light and dark (folder "web_dialogs_png") ---

TEST_F(PutioDialogTest, PicturesWaitingAndWithAnError) {
  {
    std::lock_guard<std::mutex> g(gBrowserMutex);
    gBrowse = false;
  }
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    const std::string suffix = dark ? "_dark.png" : "_light.png";
    const vorn::Theme& t = *vorn::ThemeNow(app);
    CmdRun(view, &ctx, kCmdAddPutio);
    SignIn("a/b");
    Settle();  // nothing runs on the pool yet: the dialog's entrance may finish
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("web_dialogs_png", ("putio_error" + suffix).c_str()));
      vorn::El* error = vorn::ElTreeTextStarting(root, "That name cannot be used.");
      ASSERT_NE(error, nullptr);
      EXPECT_GT(vorn::component::ComponentCountNear(f, error->bounds, t.danger_background, 40), 20) << "the error";
    }
    SignIn("Mine");
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("web_dialogs_png", ("putio_waiting" + suffix).c_str()));
      EXPECT_TRUE(HasText("Waiting..."));
      EXPECT_NE(Find("dialog-putio-ok"), nullptr);
    }
    PutioDialogOnCancel(view, &ctx, nullptr);
    ASSERT_TRUE(WaitIdle());
  }
}

}  // namespace
}  // namespace putio_dialog_test
