// The "Add SFTP" dialog in a file-manager window on the headless test platform: reached by the
// chooser's row and the add-sftp command, its port and name rules, the suggestions of a fixture
// HOME, a test held on a latch through the access-check seam, and a store saved after a real
// SFTP session with openssh's sftp-server behind a fake ssh, then opened from the home view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "drain_main_queue.h"
#include "el_tree.h"
#include "headless_frame.h"
#include "remote/sftp_dialog.h"
#include "remote/ssh_suggestions.h"
#include "remote/storage_dialog.h"
#include "settings/settings.h"
#include "test_str.h"
#include "transfer/view_window_fixture.h"
#include "vorn/base/exec.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"

namespace {

struct Checked {
  std::string host, user, password, key, keyPass;
  int port = 0;
  int calls = 0;
};
Checked gChecked;

bool RecordingCheck(base::Str host, int port, base::Str user, base::Str password, base::Str key, base::Str keyPass,
                    char*, int) {
  gChecked = Checked{Std(host), Std(user), Std(password), Std(key), Std(keyPass), port, gChecked.calls + 1};
  return true;
}

class SftpDialogTest : public ViewWindowTest {
 protected:
  std::string home, savedHome, savedPath;

  void SetUp() override {
    ViewWindowTest::SetUp();
    MakeDataDir();
    FavoritesInit();
    CmdResetForTest();
    vorn::WindowOnKey(window, vorn::Listen(vorn::Entity<AppView>{view->entity}, &FileListOnKey));
    home = testing::TempDir() + "sftp_dialog_home_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/.ssh");
    savedHome = getenv("HOME") ? getenv("HOME") : "";
    savedPath = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("HOME", home.c_str(), 1);
    gChecked = Checked{};
    Settle();
  }
  void TearDown() override {
    SftpDialogSetAccessCheck(nullptr);
    setenv("HOME", savedHome.c_str(), 1);
    setenv("PATH", savedPath.c_str(), 1);
    CmdResetForTest();
    ViewWindowTest::TearDown();
    std::filesystem::remove_all(home);
  }
  void Settle() {
    window->redraw = true;
    vorn::TestSettle(window);
    Draw();
  }
  void Keys(const char* keys) {
    vorn::TestSimulateKeystrokes(window, keys);
    Settle();
  }
  void Run(CmdId id) {
    CmdRun(view, &ctx, id);
    Settle();
  }
  vorn::El* Find(const std::string& id) { return ViewFindEl(root, id); }
  void ClickAt(vorn::El* el) {
    base::PointF at{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2};
    vorn::TestSimulateMouseDown(window, at, vorn::MouseLeft, vorn::Modifiers{}, 1);
    vorn::TestSimulateMouseUp(window, at, vorn::MouseLeft, vorn::Modifiers{}, 1);
    Settle();
  }
  void Fill(const std::string& name, const std::string& host, const std::string& port, const std::string& user,
            const std::string& password, const std::string& key = "", const std::string& keyPass = "") {
    vorn::InputSetValue(&view->sftpName, S(name));
    vorn::InputSetValue(&view->sftpHost, S(host));
    vorn::InputSetValue(&view->sftpPort, S(port));
    vorn::InputSetValue(&view->sftpUser, S(user));
    vorn::InputSetValue(&view->sftpPassword, S(password));
    vorn::InputSetValue(&view->sftpKey, S(key));
    vorn::InputSetValue(&view->sftpKeyPass, S(keyPass));
    Settle();
  }
  bool WaitTested() {
    for (int i = 0; i < 3000 && view->sftpTesting; i++) {
      vorn::TestRunUntilParked(app);
      usleep(10000);
    }
    Settle();
    return !view->sftpTesting;
  }
  std::vector<std::string> StoreNames() {
    TempArenaScope scope;
    std::vector<std::string> out;
    SftpStoreInfo info;
    for (int i = 0; SftpStoreAt(i, &info); i++) out.push_back(Std(info.Name));
    return out;
  }
  // The suggestion lines shown under a field, by their text.
  std::vector<std::string> Shown(const char* prefix) {
    std::vector<std::string> out;
    for (int i = 0; i < 300; i++) {
      vorn::El* el = Find(prefix + std::to_string(i));
      if (el) out.push_back(Std(el->text));
    }
    return out;
  }
  void Config(const std::string& text) { std::ofstream(home + "/.ssh/config") << text; }
};

TEST_F(SftpDialogTest, TheChoosersRowAndTheCommandOpenIt) {
  Run(kCmdAddOnlineStorage);
  vorn::TestSimulateInput(window, S("sftp"));
  Settle();
  int rows[kStorageBackendsMax];
  ASSERT_EQ(MatchingBackends(view, rows), 1);
  EXPECT_EQ(Std(StorageBackends(nullptr)[rows[0]].title), "SFTP");
  Keys("enter");
  EXPECT_FALSE(view->storageOpen);
  ASSERT_TRUE(view->sftpDialogOpen);
  EXPECT_NE(vorn::ElTreeTextStarting(root, "Add SFTP"), nullptr);
  Keys("escape");
  EXPECT_FALSE(view->sftpDialogOpen);
  CmdId byName = CmdByName(S("add-sftp"));
  EXPECT_EQ(byName, kCmdAddSftp);
  Run(byName);
  EXPECT_TRUE(view->sftpDialogOpen);
}

TEST_F(SftpDialogTest, PortsNamesAndRefusalsBeforeAnyTest) {
  SftpDialogSetAccessCheck(&RecordingCheck);
  std::string key = home + "/.ssh/id_test";
  std::ofstream(key) << "-----BEGIN OPENSSH PRIVATE KEY-----\n";
  struct Case {
    const char* name;
    const char* host;
    const char* port;
    const char* user;
    const char* password;
    std::string key;
    const char* error;  // null: tested and saved
    const char* saved;
    int testedPort;
  };
  const Case cases[] = {
      {"", "fe80::1", "", "me", "pw", "", nullptr, "fe80--1", 22},
      {"Box", "h.example", " 2222 ", "me", "", key, nullptr, "Box", 2222},
      {"x", "h", "0", "me", "pw", "", "Enter a port from 1 to 65535.", nullptr, 0},
      {"x", "h", "65536", "me", "pw", "", "Enter a port from 1 to 65535.", nullptr, 0},
      {"x", "h", "22a", "me", "pw", "", "Enter a port from 1 to 65535.", nullptr, 0},
      {"x", "", "", "me", "pw", "", "Enter a host.", nullptr, 0},
      {"x", "h", "", "a@b", "pw", "", "That user cannot be used.", nullptr, 0},
      {"x", "h", "", "me", "", "", "Enter a password or a private key.", nullptr, 0},
      {"x", "h", "", "me", "", "/no/key", "That private key was not found.", nullptr, 0},
      {"a/b", "h", "", "me", "pw", "", "That name cannot be used.", nullptr, 0},
  };
  for (const Case& c : cases) {
    Run(kCmdAddSftp);
    int calls = gChecked.calls;
    Fill(c.name, c.host, c.port, c.user, c.password, c.key);
    Keys("enter");
    ASSERT_TRUE(WaitTested());
    if (c.error) {
      EXPECT_STREQ(view->sftpError, c.error) << c.host << " " << c.port;
      EXPECT_TRUE(view->sftpDialogOpen);
      EXPECT_EQ(gChecked.calls, calls) << "no test for refused settings";
      Keys("escape");
      continue;
    }
    EXPECT_FALSE(view->sftpDialogOpen) << view->sftpError;
    EXPECT_EQ(gChecked.port, c.testedPort);
    EXPECT_EQ(gChecked.host, c.host);
    std::vector<std::string> names = StoreNames();
    EXPECT_NE(std::find(names.begin(), names.end(), c.saved), names.end()) << c.saved;
  }
  EXPECT_EQ(StoreNames().size(), 2u);
}

TEST_F(SftpDialogTest, SuggestionsNarrowWithTheHostFieldAndFillTheFields) {
  std::string config;
  for (int i = 1; i <= 8; i++) config += "Host web" + std::to_string(i) + "\n";
  config += "Host db\n  HostName db.internal\n  User dba\n  Port 2200\n  IdentityFile ~/.ssh/id_db\n";
  Config(config);
  std::ofstream(home + "/.ssh/known_hosts") << "plain.example ssh-ed25519 AAAA\n";
  Run(kCmdAddSftp);
  EXPECT_EQ(Shown("sftp-host-suggestion-").size(), 6u) << "at most six";
  vorn::InputSetValue(&view->sftpHost, S("WEB"));
  Settle();
  EXPECT_EQ(Shown("sftp-host-suggestion-"), (std::vector<std::string>{"web1", "web2", "web3", "web4", "web5", "web6"}));
  vorn::InputSetValue(&view->sftpHost, S("dba"));  // the user matches too
  Settle();
  EXPECT_EQ(Shown("sftp-host-suggestion-"), (std::vector<std::string>{"db", "db.internal"}));
  vorn::InputSetValue(&view->sftpName, S("kept"));
  ClickAt(Find("sftp-host-suggestion-8"));
  EXPECT_EQ(Std(vorn::InputValue(&view->sftpHost)), "db.internal");
  EXPECT_EQ(Std(vorn::InputValue(&view->sftpUser)), "dba");
  EXPECT_EQ(Std(vorn::InputValue(&view->sftpPort)), "2200");
  EXPECT_EQ(Std(vorn::InputValue(&view->sftpKey)), home + "/.ssh/id_db");
  EXPECT_EQ(Std(vorn::InputValue(&view->sftpName)), "kept");
  // A suggestion without a port or key clears those fields.
  vorn::InputSetValue(&view->sftpHost, S("plain"));
  Settle();
  ASSERT_EQ(Shown("sftp-host-suggestion-"), std::vector<std::string>{"plain.example"});
  ClickAt(Find("sftp-host-suggestion-10"));
  EXPECT_EQ(Std(vorn::InputValue(&view->sftpHost)), "plain.example");
  EXPECT_EQ(Text(vorn::InputValue(&view->sftpPort)), "");
  EXPECT_EQ(Text(vorn::InputValue(&view->sftpKey)), "");
  EXPECT_EQ(Text(vorn::InputValue(&view->sftpUser)), "");
  // The key suggestions follow the key field.
  vorn::InputSetValue(&view->sftpKey, S("ID_DB"));
  Settle();
  EXPECT_EQ(Shown("sftp-key-suggestion-"), std::vector<std::string>{home + "/.ssh/id_db"});
}

struct Latch {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  int calls = 0;
};
Latch* gLatch = nullptr;

bool HeldCheck(base::Str, int, base::Str, base::Str, base::Str, base::Str, char* err, int errLen) {
  std::unique_lock<std::mutex> lock(gLatch->m);
  gLatch->calls++;
  gLatch->cv.notify_all();
  gLatch->cv.wait_for(lock, std::chrono::seconds(30), [] { return gLatch->open; });
  snprintf(err, (size_t)errLen, "me@h: Permission denied (password).");
  return false;
}

// While the test is held nothing may settle the window (settling waits for the pool): the
// handlers run as the buttons run them and frames are drawn alone.
TEST_F(SftpDialogTest, OkWhileTestingDoesNothingAndACancelledTestChangesNothing) {
  Latch latch;
  gLatch = &latch;
  SftpDialogSetAccessCheck(&HeldCheck);
  Run(kCmdAddSftp);
  Fill("Held", "h", "", "me", "pw");
  SftpDialogOnOk(view, &ctx, nullptr);
  ASSERT_TRUE(view->sftpTesting);
  Draw();
  EXPECT_NE(vorn::ElTreeTextStarting(root, "Testing..."), nullptr);
  SftpDialogOnOk(view, &ctx, nullptr);
  {
    std::unique_lock<std::mutex> lock(latch.m);
    ASSERT_TRUE(latch.cv.wait_for(lock, std::chrono::seconds(30), [&] { return latch.calls >= 1; }));
  }
  SftpDialogOnCancel(view, &ctx, nullptr);
  EXPECT_FALSE(view->sftpDialogOpen);
  CmdRun(view, &ctx, kCmdAddSftp);
  Draw();
  ASSERT_TRUE(view->sftpDialogOpen);
  {
    std::lock_guard<std::mutex> lock(latch.m);
    latch.open = true;
    latch.cv.notify_all();
  }
  DrainMainQueue(app, 30);
  Settle();
  EXPECT_EQ(latch.calls, 1) << "OK while testing started another test";
  EXPECT_TRUE(view->sftpDialogOpen);
  EXPECT_STREQ(view->sftpError, "") << "the old result reached the new dialog";
  EXPECT_TRUE(StoreNames().empty());
  gLatch = nullptr;
}

TEST_F(SftpDialogTest, ASavedStoreOpensFromTheHomeView) {
  // The system's sftp-server behind a fake ssh serves this folder: a real SFTP session.
  std::string bin = home + "/bin", served = home + "/served";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(served);
  std::ofstream(served + "/hello.txt") << "hi";
  std::ofstream(bin + "/ssh") << "#!/bin/sh\nexec /usr/lib/openssh/sftp-server -e\n";
  chmod((bin + "/ssh").c_str(), 0755);
  if (access("/usr/lib/openssh/sftp-server", X_OK) != 0) GTEST_SKIP() << "no sftp-server";
  setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
  Run(kCmdAddSftp);
  Fill("served", "127.0.0.1", "", "me", "pw");
  Keys("enter");
  ASSERT_TRUE(WaitTested());
  EXPECT_STREQ(view->sftpError, "");
  EXPECT_FALSE(view->sftpDialogOpen);
  EXPECT_EQ(StoreNames(), std::vector<std::string>{"served"});
  Keys("alt-home");
  EXPECT_GE(FileListFindName(&view->list, S("sftp://served")), 0) << "Alt+Home lists the new store";
  ASSERT_TRUE(AppGoPath(view, S("sftp://served" + served)));
  Settle();
  EXPECT_GE(FileListFindName(&view->list, S("hello.txt")), 0);
  // A failing test keeps the dialog with ssh's own last line.
  std::ofstream(bin + "/ssh")
      << "#!/bin/sh\necho 'ssh: Could not resolve hostname nowhere: Name or service not known' >&2\nexit 255\n";
  Run(kCmdAddSftp);
  Fill("other", "nowhere", "", "me", "pw");
  Keys("enter");
  ASSERT_TRUE(WaitTested());
  EXPECT_STREQ(view->sftpError, "ssh: Could not resolve hostname nowhere: Name or service not known");
  EXPECT_TRUE(view->sftpDialogOpen);
}

TEST_F(SftpDialogTest, PictureWithHostSuggestionsAndAnError) {
  Config("Host web\n  HostName 10.0.0.5\nHost backup\n  User archive\n");
  for (bool dark : {false, true}) {
    vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    const vorn::Theme& t = *vorn::ThemeNow(app);
    Run(kCmdAddSftp);
    vorn::InputSetValue(&view->sftpPort, S("0"));
    Keys("enter");
    vorn::TestAdvanceClock(app, 500);
    Settle();
    vorn::HeadlessFrame f(window, kW, kH);
    EXPECT_TRUE(f.WritePng("sftp_dialog_png", dark ? "dialog_dark.png" : "dialog_light.png"));
    vorn::El* error = vorn::ElTreeTextStarting(root, "Enter a port from 1 to 65535.");
    ASSERT_NE(error, nullptr);
    EXPECT_GT(vorn::component::ComponentCountNear(f, error->bounds, t.danger_background, 40), 20) << "the error";
    vorn::El* host = Find("sftp-host-suggestion-0");
    vorn::El* field = Find("sftp-host");
    vorn::El* port = Find("sftp-port");
    ASSERT_TRUE(host && field && port);
    EXPECT_EQ(Std(host->text), "web");
    EXPECT_GT(host->bounds.y, field->bounds.y) << "under the host field";
    EXPECT_LT(host->bounds.y, port->bounds.y) << "above the port field";
    EXPECT_GT(vorn::component::ComponentCountNear(f, host->bounds, t.muted_foreground, 40), 5) << "muted text";
    Keys("escape");
  }
}

}  // namespace
