// The "Add Pixeldrain" dialog against the pixeldrain stand-in on 127.0.0.1: reached by the
// command and the chooser's row, a passing check saving the store that the home views then list,
// refusals without a request, the service's own message, a check held on a latch while the
// dialog is cancelled and reopened, and pictures of it busy and with an error.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "remote/pixeldrain_dialog.h"
#include "vorn/component/component_test.h"
#include "web_dialog_fixture.h"
#include "web_store_stand_ins.h"

namespace pixeldrain_dialog_test {
namespace {

constexpr const char kKey[] = "pd-dialog-key";

class PixeldrainDialogTest : public WebDialogTest {
 protected:
  PixeldrainStandIn pd{kKey};
  void SetUp() override {
    WebDialogTest::SetUp();
    Origin(kWebOriginPixeldrain, pd.Origin());
  }
  void TearDown() override {
    PixeldrainDialogSetAccessCheck(nullptr);
    WebDialogTest::TearDown();
  }
  void Fill(const std::string& name, const std::string& key) {
    vorn::InputSetValue(&view->pixeldrainName, S(name));
    vorn::InputSetValue(&view->pixeldrainKey, S(key));
    Settle();
  }
  std::vector<std::string> Stores() {
    TempArenaScope scope;
    std::vector<std::string> out;
    PixeldrainStoreInfo info;
    for (int i = 0; PixeldrainStoreAt(i, &info); i++) out.push_back(Std(info.Name) + "=" + Std(info.ApiKey));
    return out;
  }
};

TEST_F(PixeldrainDialogTest, TheChoosersRowOpensItAndAPassingCheckSavesTheStore) {
  // The chooser's "Pixeldrain" row, as a user finds it.
  Run(kCmdAddOnlineStorage);
  Type("pixeldrain");
  Keys("enter");
  ASSERT_TRUE(view->pixeldrainDialogOpen);
  EXPECT_TRUE(HasText("Add Pixeldrain"));
  ASSERT_FALSE(HomeLists(view, "pixeldrain://Pixeldrain"));
  // An empty name saves as "Pixeldrain"; the key is checked trimmed.
  Fill("", std::string("  ") + kKey + " ");
  Keys("enter");
  ASSERT_TRUE(WaitCleared(&view->pixeldrainTesting));
  EXPECT_STREQ(view->pixeldrainError, "");
  EXPECT_FALSE(view->pixeldrainDialogOpen);
  EXPECT_EQ(Stores(), std::vector<std::string>{std::string("Pixeldrain=") + kKey});
  EXPECT_EQ(pd.server().Requests().back().target, "/api/user");
  Keys("alt-home");
  EXPECT_TRUE(HomeLists(view, "pixeldrain://Pixeldrain")) << "Alt+Home lists the new store";
}

TEST_F(PixeldrainDialogTest, RefusalsAndTheServicesMessage) {
  struct Case {
    const char *name, *key, *error;
    bool asks;
  } cases[] = {
      {"n", "   ", "Enter an API key.", false},
      {"n", "", "Enter an API key.", false},
      {"a/b", "k", "That name cannot be used.", false},
      {"..", "k", "That name cannot be used.", false},
      {"Mine", "wrong", "You need to log in to use this API", true},
  };
  CmdRun(view, &ctx, kCmdAddPixeldrain);
  Settle();
  for (const auto& c : cases) {
    int before = pd.server().RequestCount();
    Fill(c.name, c.key);
    Keys("enter");
    ASSERT_TRUE(WaitCleared(&view->pixeldrainTesting));
    EXPECT_STREQ(view->pixeldrainError, c.error) << c.name << "/" << c.key;
    EXPECT_TRUE(HasText(c.error));
    EXPECT_EQ(pd.server().RequestCount() > before, c.asks) << c.name;
    EXPECT_TRUE(view->pixeldrainDialogOpen);
  }
  EXPECT_TRUE(Stores().empty());
}

struct Latch {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  int calls = 0;
};
Latch* gLatch = nullptr;

bool HeldCheck(base::Str, char*, int) {
  std::unique_lock<std::mutex> lock(gLatch->m);
  gLatch->calls++;
  gLatch->cv.notify_all();
  gLatch->cv.wait_for(lock, std::chrono::seconds(30), [] { return gLatch->open; });
  return true;
}

// While the check is held nothing may settle the window through the pool: the handlers run as
// the buttons run them and frames are drawn alone.
TEST_F(PixeldrainDialogTest, ACancelledCheckChangesNothingInTheReopenedDialog) {
  Latch latch;
  gLatch = &latch;
  PixeldrainDialogSetAccessCheck(&HeldCheck);
  CmdRun(view, &ctx, kCmdAddPixeldrain);
  Fill("Held", "k");
  PixeldrainDialogOnOk(view, &ctx, nullptr);
  ASSERT_TRUE(view->pixeldrainTesting);
  PixeldrainDialogOnOk(view, &ctx, nullptr);  // while testing: nothing new
  Draw();
  EXPECT_TRUE(HasText("Testing..."));
  {
    std::unique_lock<std::mutex> lock(latch.m);
    ASSERT_TRUE(latch.cv.wait_for(lock, std::chrono::seconds(30), [&] { return latch.calls >= 1; }));
  }
  PixeldrainDialogOnCancel(view, &ctx, nullptr);
  EXPECT_FALSE(view->pixeldrainDialogOpen);
  EXPECT_EQ(Text(vorn::InputValue(&view->pixeldrainKey)), "") << "the key leaves with the dialog";
  CmdRun(view, &ctx, kCmdAddPixeldrain);
  Draw();
  ASSERT_TRUE(view->pixeldrainDialogOpen);
  {
    std::lock_guard<std::mutex> lock(latch.m);
    latch.open = true;
    latch.cv.notify_all();
  }
  EXPECT_TRUE(WaitIdle()) << "the check never ended";
  EXPECT_EQ(latch.calls, 1) << "OK while testing started another check";
  EXPECT_TRUE(view->pixeldrainDialogOpen) << "the old result closed the new dialog";
  EXPECT_FALSE(view->pixeldrainTesting);
  EXPECT_STREQ(view->pixeldrainError, "");
  EXPECT_TRUE(Stores().empty()) << "the cancelled check saved its store";
  gLatch = nullptr;
}

// --- Pictures, light and dark (folder "web_dialogs_png") ---

TEST_F(PixeldrainDialogTest, PicturesBusyAndWithAnError) {
  Latch latch;
  gLatch = &latch;
  PixeldrainDialogSetAccessCheck(&HeldCheck);
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    const std::string suffix = dark ? "_dark.png" : "_light.png";
    const vorn::Theme& t = *vorn::ThemeNow(app);
    CmdRun(view, &ctx, kCmdAddPixeldrain);
    Fill("Mine", "   ");
    Keys("enter");
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("web_dialogs_png", ("pixeldrain_error" + suffix).c_str()));
      vorn::El* error = vorn::ElTreeTextStarting(root, "Enter an API key.");
      ASSERT_NE(error, nullptr);
      EXPECT_GT(vorn::component::ComponentCountNear(f, error->bounds, t.danger_background, 40), 20) << "the error";
      vorn::El* key = Find("pixeldrain-key");
      ASSERT_NE(key, nullptr);
    }
    Fill("Mine", "secret-key");
    PixeldrainDialogOnOk(view, &ctx, nullptr);
    Draw();  // the check is held: settling would wait for it
    {
      vorn::HeadlessFrame f(window, kW, kH);
      EXPECT_TRUE(f.WritePng("web_dialogs_png", ("pixeldrain_busy" + suffix).c_str()));
      EXPECT_TRUE(HasText("Testing..."));
      EXPECT_FALSE(HasText("secret-key")) << "the key is masked";
    }
    PixeldrainDialogOnCancel(view, &ctx, nullptr);
    {
      std::lock_guard<std::mutex> lock(latch.m);
      latch.open = true;
      latch.cv.notify_all();
    }
    ASSERT_TRUE(WaitIdle());
    latch.open = false;
  }
  gLatch = nullptr;
}

}  // namespace
}  // namespace pixeldrain_dialog_test
