// The plug-in manager against real folders and a headless runtime: what discovery finds and in what
// order, every refusal of Load, what a load creates and what a refused one leaves behind.

#include "vorn/shell/plugin_manager.h"

#include <gtest/gtest.h>
#include <quickjs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell_host.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/storage.h"

namespace vorn::shell {
namespace {

using shell_test::ShellHost;

// Builds plug-in folders on disk and takes a PluginManager through its stages: data home and
// search directories first, then Discover, Load and Unload. Load works from what the last
// discovery found and not from the disk, so the tests write their folders, discover, and only then
// load. The helpers turn manager strings and catalog entries into std::string so that they can be
// compared and printed. The load tests share a fixture that holds the host, the manager and the
// two folder paths, and they check both what the manager reports and what exists on disk.
std::string PmS(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len)); }
// The result points at the bytes of s, so s must outlive its use. For a temporary, as in
// PmStr(root + "/data"), that means until the end of the full expression.
base::Str PmStr(const std::string& s) { return base::Str(s.c_str(), int(s.size())); }

// A minimal entry script: a default-exported view class with a render method, enough for a load to
// succeed.
const char* kPmView = R"(import { View, div } from 'vorn-kit';
export default class P extends View { render() { return div().child('plug-in'); } }
)";

// A plug-in folder at path with this manifest id (a manifest that fails to parse when id is empty).
void PmPlugin(const std::string& path, const std::string& id, const std::string& extra = "") {
  // mkdir makes one level only, so the parent must exist. A failed ASSERT returns from this helper
  // alone; the calling test goes on.
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
  // The name defaults to the id unless extra brings its own, which avoids a duplicate key. extra
  // is pasted in before the closing brace, so it has to begin with a comma, as in `, "name":
  // "One"`.
  std::string name = extra.find("\"name\"") == std::string::npos ? ", \"name\": \"" + id + "\"" : "";
  shell_test::WriteFile(
      path + "/vorn-shell.json",
      id.empty() ? "{\"id\": 5}" : "{\"id\": \"" + id + "\", \"entry\": \"main.js\"" + name + extra + "}");
  // The script is written for a refused manifest too, so the manifest is the only thing wrong with
  // that folder.
  shell_test::WriteFile(path + "/main.js", kPmView);
}

// Flattens each entry to one line: the folder, then the manifest's id, or ` ! ` and the error. The
// root is cut from the folder because the temporary path varies between runs: with root /tmp/x,
// /tmp/x/first/B holding `big` becomes `/first/B big`. Error text keeps its full paths.
std::vector<std::string> PmCatalog(const base::Vec<PluginCatalogEntry>& catalog, const std::string& root) {
  std::vector<std::string> out;
  for (const PluginCatalogEntry& e : catalog) {
    std::string dir = PmS(e.dir);
    if (dir.compare(0, root.size(), root) == 0) dir = dir.substr(root.size());
    out.push_back(dir + (e.manifest ? " " + PmS(e.manifest->id) : " ! " + PmS(e.error)));
  }
  return out;
}

// False for a missing path as well as for something that is not a folder. stat follows links, so a
// link to a folder counts as one.
bool PmIsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The order is by unsigned byte, not by alphabet: 'B' (0x42) comes before 'a' (0x61), and the lead
// byte 0xC3 comes after 'z' (0x7A). Compared as signed chars, 0xC3 would be negative and sort
// first.
TEST(PluginComparePaths, BytesOverTheShorterThenTheShorterFirst) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {{"a", "b", -1}, {"B", "a", -1},         {"ab", "a", 1},      {"a", "a", 0},
               {"", "a", -1},  {"/p/x", "/p/x/y", -1}, {"\xC3\xA9", "z", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePaths(base::Str(c.a), base::Str(c.b)), c.want) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, and equal paths stay 0.
    EXPECT_EQ(ComparePaths(base::Str(c.b), base::Str(c.a)), -c.want) << c.b << " vs " << c.a;
  }
}

TEST(PluginManagerDiscover, OrderLinksDuplicatesAndAFolderThatIsAPlugin) {
  shell_test::TempDir temp;
  std::string root = temp.path;
  std::string first = root + "/first", second = root + "/second", outside = root + "/outside";
  ASSERT_EQ(mkdir(first.c_str(), 0755), 0);
  // The folders are made out of order, so the sorted result cannot come from the order of
  // creation.
  PmPlugin(first + "/b", "bee");
  PmPlugin(first + "/B", "big");
  PmPlugin(first + "/a", "dup");
  PmPlugin(first + "/ab", "");  // refused manifest
  // A folder without a manifest is passed over silently: it gets no line in the expected list, not
  // even an error.
  ASSERT_EQ(mkdir((first + "/empty").c_str(), 0755), 0);
  PmPlugin(outside, "linked");
  // The link leads to a valid plug-in, yet `linked` is missing from the expected list: discovery
  // does not follow it.
  ASSERT_EQ(symlink(outside.c_str(), (first + "/link").c_str()), 0);
  // A searched folder that is a plug-in itself: its own plug-in subfolder is not looked at.
  PmPlugin(second, "dup");
  PmPlugin(second + "/inner", "inner");

  PluginManager manager;
  // The order of the directories decides who keeps a shared id. first is searched before second,
  // so /first/a owns `dup` and /second is listed with an error.
  manager.DataHome(PmStr(root + "/data")).AddDirectory(PmStr(first)).AddDirectory(PmStr(second));
  std::vector<std::string> got = PmCatalog(manager.Discover(), root);
  std::vector<std::string> want = {"/first/B big", "/first/a dup", "/first/ab !", "/first/b bee",
                                   "/second ! `dup` is already provided by " + first + "/a"};
  // The refused manifest's message is the reader's own; compare every other line exactly.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) {
    if (i == 2) {
      // 12 is the length of `/first/ab ! `; whatever follows it is the reason.
      EXPECT_EQ(got[i].compare(0, 12, "/first/ab ! "), 0) << got[i];
      EXPECT_GT(got[i].size(), 12u) << "a refused manifest carries its reason";
    } else {
      EXPECT_EQ(got[i], want[i]);
    }
  }
  // A second discovery sees the folders as they are now.
  PmPlugin(first + "/c", "sea");
  // The five entries from before plus the new `sea`.
  EXPECT_EQ(manager.Discover().len, 6);
  manager.ClearCatalog();
  EXPECT_EQ(manager.catalog.len, 0);
}

// Members are destroyed in reverse order, so the manager goes first, while the host's runtime and
// application still exist. Keep it declared after host.
struct PmLoadFixture : ::testing::Test {
  ShellHost host;
  std::string plugins, data;
  PluginManager manager;

  // Only the plugins folder is created. data is left missing so that a test can see whether a load
  // made it.
  void SetUp() override {
    plugins = host.folder + "/plugins";
    data = host.folder + "/data";
    ASSERT_EQ(mkdir(plugins.c_str(), 0755), 0);
    manager.DataHome(PmStr(data)).AddDirectory(PmStr(plugins));
  }
  bool Load(const std::string& id, std::string* failure, PluginApprove approve = nullptr, void* user = nullptr) {
    ShellError error;
    bool ok = manager.Load(host.runtime, PmStr(id), approve, user, host.window, host.app, &error);
    *failure = PmS(ShellErrorText(error));
    // The text has been copied into failure by now, so clearing the error does not affect it.
    ShellErrorClear(&error);
    return ok;
  }
};

TEST_F(PmLoadFixture, EveryRefusalOfLoadInItsOrder) {
  std::string failure;
  PmPlugin(plugins + "/one", "one");
  PmPlugin(plugins + "/bad", "");
  // The folder is already on disk, but without a discovery Load refuses before it looks for the
  // id.
  EXPECT_FALSE(Load("one", &failure));
  EXPECT_EQ(failure, "plugin discovery has not run; call Discover first");

  // A second manager with no search directories: its discovery runs and finds nothing, which moves
  // the refusal on from "has not run" to "no plugin".
  PluginManager none;
  none.DataHome(PmStr(data));
  none.Discover();
  ShellError error;
  EXPECT_FALSE(none.Load(host.runtime, base::Str("one"), nullptr, nullptr, host.window, host.app, &error));
  EXPECT_EQ(PmS(ShellErrorText(error)), "no plugin `one`");
  ShellErrorClear(&error);

  manager.Discover();
  EXPECT_FALSE(Load("bad", &failure));  // its manifest was refused: there is no such plug-in
  EXPECT_EQ(failure, "no plugin `bad`");
  ASSERT_TRUE(Load("one", &failure)) << failure;
  EXPECT_FALSE(Load("one", &failure));
  EXPECT_EQ(failure, "plugin `one` is already loaded");
}

TEST_F(PmLoadFixture, ARefusedApprovalLeavesNothingBehind) {
  PmPlugin(plugins + "/one", "one", R"(, "name": "One")");
  manager.Discover();
  struct Seen {
    std::string name;
    int calls = 0;
  } seen;
  // The lambdas capture nothing, so what they see travels through the user pointer.
  auto refuse = [](const PluginManifest* m, void* user) {
    auto* s = static_cast<Seen*>(user);
    s->name = PmS(m->name);
    s->calls++;
    return false;
  };
  std::string failure;
  EXPECT_FALSE(Load("one", &failure, refuse, &seen));
  EXPECT_EQ(failure, "capabilities for plugin `one` were not approved");
  // One Load asks exactly once.
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.name, "One");
  EXPECT_EQ(manager.Loaded(base::Str("one")), nullptr);
  EXPECT_EQ(manager.loaded.len, 0);
  EXPECT_FALSE(PmIsDir(data)) << "nothing is created before the approval";

  auto accept = [](const PluginManifest*, void* user) {
    static_cast<Seen*>(user)->calls++;
    return true;
  };
  // The refusal is not remembered: the same plug-in, without a new discovery, is put to the
  // callback again and loads.
  ASSERT_TRUE(Load("one", &failure, accept, &seen)) << failure;
  EXPECT_EQ(seen.calls, 2);
}

TEST_F(PmLoadFixture, ALoadGetsItsFolderStorageViewAndModules) {
  PmPlugin(plugins + "/keeper", "keeper");
  PmPlugin(plugins + "/quiet", "quiet", R"(, "capabilities": {"storage": false})");
  HostError refused;
  EXPECT_FALSE(manager.WithHostModule(nullptr, &refused));
  EXPECT_EQ(PmS(refused.Text()), "HostModule is null");
  HostModule* module = HostModule::New(base::Str("host-notes"));
  // The module is registered before the loads, since the test expects to find it in the policy
  // each load creates.
  ASSERT_TRUE(manager.WithHostModule(module, &refused)) << PmS(refused.Text());
  module->Release();  // the manager holds its own reference

  manager.Discover();
  std::string failure;
  ASSERT_TRUE(Load("keeper", &failure)) << failure;
  ASSERT_TRUE(Load("quiet", &failure)) << failure;
  const Plugin* keeper = manager.Loaded(base::Str("keeper"));
  ASSERT_NE(keeper, nullptr);
  std::string folder = data + "/vorn-shell/plugins/keeper";
  EXPECT_EQ(PmS(keeper->data_dir), folder);
  EXPECT_EQ(PmS(keeper->store_path), folder + "/store.json");
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: 0700, so nothing
  // for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a plug-in's data is its user's alone";
  // The policy carries the same id, folder and store path as the plug-in. keeper's manifest names
  // no capabilities and still gets a store file, so storage is granted unless it is turned off.
  EXPECT_EQ(PmS(PolicyApplication(keeper->policy)), "keeper");
  EXPECT_EQ(PmS(PolicyDataDir(keeper->policy)), folder);
  EXPECT_EQ(PmS(PolicyStorage(keeper->policy, false)->path), folder + "/store.json");
  EXPECT_NE(ScriptView::Of(host.app, keeper->view), nullptr);
  HostModules* set = PolicyHostModules(keeper->policy);
  ASSERT_EQ(HostModulesCount(set), 1);
  EXPECT_EQ(PmS(HostModulesAt(set, 0)->name), "host-notes");
  // PolicyHostModules hands out a reference that the caller must give back.
  HostModulesRelease(set);

  const Plugin* quiet = manager.Loaded(base::Str("quiet"));
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(PmS(PolicyStorage(quiet->policy, false)->path), "") << "no storage grant, no backing file";
  // The path depends only on the data home and the id; `x` was neither discovered nor loaded.
  EXPECT_EQ(PmS(manager.DataDirectory(base::Str("x"), base::GetTempArena())), data + "/vorn-shell/plugins/x");
}

TEST_F(PmLoadFixture, UnloadThenLoadAgainAndRediscoverWhileLoaded) {
  PmPlugin(plugins + "/one", "one", R"(, "name": "First name")");
  PmPlugin(plugins + "/two", "two");
  manager.Discover();
  std::string failure;
  ASSERT_TRUE(Load("one", &failure)) << failure;
  ASSERT_TRUE(Load("two", &failure)) << failure;
  // The id is copied because the Plugin it is read from goes away with the unload.
  EntityId view = manager.Loaded(base::Str("one"))->view;

  // A new discovery while loaded: the loaded plug-in still reads the manifest it was loaded with.
  shell_test::WriteFile(plugins + "/one/vorn-shell.json",
                        R"({"id": "one", "name": "Second name", "entry": "main.js"})");
  // Replaces the catalog and then empties it, so the manifest read next must be kept alive by the
  // loaded plug-in itself.
  manager.Discover();
  manager.ClearCatalog();
  EXPECT_EQ(PmS(manager.Loaded(base::Str("one"))->manifest->name), "First name");

  EXPECT_TRUE(manager.Unload(base::Str("one"), host.app));
  EXPECT_FALSE(manager.Unload(base::Str("one"), host.app));
  EXPECT_EQ(ScriptView::Of(host.app, view), nullptr) << "the view goes with the plug-in";
  ASSERT_EQ(manager.loaded.len, 1);
  // Unloading one plug-in leaves the other in place, now at index 0.
  EXPECT_EQ(PmS(manager.loaded[0]->manifest->id), "two");

  // The catalog was emptied above, so a discovery has to come before the load. It also picks up
  // the rewritten manifest.
  manager.Discover();
  ASSERT_TRUE(Load("one", &failure)) << failure;
  EXPECT_EQ(PmS(manager.Loaded(base::Str("one"))->manifest->name), "Second name");
}

TEST_F(PmLoadFixture, AScriptThatFailsToLoadLeavesNoPlugin) {
  PmPlugin(plugins + "/broken", "broken");
  // Overwrites the good script with one that parses but throws when the class is constructed, so
  // the failure comes late in the load.
  shell_test::WriteFile(plugins + "/broken/main.js",
                        "export default class { constructor() { throw new Error('no'); } }");
  manager.Discover();
  std::string failure;
  EXPECT_FALSE(Load("broken", &failure));
  // The wording is not pinned down here, only that some reason is given.
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(manager.Loaded(base::Str("broken")), nullptr);
}

}  // namespace
}  // namespace vorn::shell
