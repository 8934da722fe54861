// The Git dependency store on bare repositories of the test's own, reached through file:// URLs,
// with no system or global git configuration: the four ways a manifest names a dependency, the
// remote key, reuse of a checkout and a new one for a moved tag, a mirror whose origin was changed
// by hand, entries that leave their checkout, passwords kept out of messages, the editor links
// under node_modules, and two processes materializing one remote at once.

#include "vorn/shell/git_dependencies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "shell_test_util.h"
#include "vorn/base/sha256.h"
#include "vorn/shell/shell_error.h"

namespace {

using namespace vorn::shell;
using shell_test::Inode;
using shell_test::ReadFile;
using shell_test::RunTool;
using shell_test::S;
using shell_test::Str;
using shell_test::Take;
using shell_test::WriteFile;
using vorn::ShellError;
using vorn::ShellErrorText;

// Sets an environment variable for a test and puts the old value back afterwards.
struct EnvSetting {
  std::string name, old;
  bool had;
  EnvSetting(const char* n, const std::string& value) : name(n) {
    const char* v = getenv(n);
    had = v != nullptr;
    if (v) old = v;
    setenv(n, value.c_str(), 1);
  }
  ~EnvSetting() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

class GitStore : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!shell_test::HaveTool("git")) GTEST_SKIP() << "git is not installed";
    dir_ = tmp_.path;
    mkdir((dir_ + "/home").c_str(), 0700);
    env_.emplace_back("HOME", dir_ + "/home");
    env_.emplace_back("XDG_CONFIG_HOME", dir_ + "/home/.config");
    env_.emplace_back("GIT_CONFIG_NOSYSTEM", "1");
    env_.emplace_back("GIT_CONFIG_GLOBAL", "/dev/null");
    root_ = dir_ + "/store";
  }

  std::string Git(const std::string& args) {
    int status = 0;
    std::string out =
        RunTool("git -c user.name=t -c user.email=t@example.invalid -c init.defaultBranch=main " + args, &status);
    EXPECT_EQ(status, 0) << args << "\n" << out;
    return Trimmed(out);
  }

  // A working repository beside a bare one that serves as the remote; commits are made in the
  // working one and pushed.
  std::string NewRemote(const std::string& name) {
    std::string work = dir_ + "/" + name + "-work", bare = dir_ + "/" + name + ".git";
    Git("init -q '" + work + "'");
    Git("init -q --bare '" + bare + "'");
    return name;
  }
  std::string Work(const std::string& name) { return dir_ + "/" + name + "-work"; }
  std::string Url(const std::string& name) { return "file://" + dir_ + "/" + name + ".git"; }
  // Writes the files (a path and its text, or "->" and a link's target) and commits them on the
  // branch, which starts from the current commit, or from nothing when it is an orphan; the
  // commit's id.
  std::string Commit(const std::string& name, const std::string& branch,
                     const std::vector<std::pair<std::string, std::string>>& files, bool orphan = false) {
    std::string work = Work(name);
    int status = 0;
    RunTool("git -C '" + work + "' rev-parse --verify -q HEAD", &status);
    if (orphan || status != 0) {
      Git("-C '" + work + "' symbolic-ref HEAD refs/heads/" + branch);
      Git("-C '" + work + "' rm -rfq --cached --ignore-unmatch .");
      EXPECT_EQ(system(("find '" + work + "' -mindepth 1 -maxdepth 1 ! -name .git -exec rm -rf {} +").c_str()), 0);
    } else {
      Git("-C '" + work + "' checkout -q -B " + branch);
    }
    for (const auto& f : files) {
      std::string path = work + "/" + f.first;
      EXPECT_EQ(system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str()), 0);
      if (f.second.rfind("->", 0) == 0) EXPECT_EQ(symlink(f.second.c_str() + 2, path.c_str()), 0);
      else WriteFile(path, f.second);
    }
    Git("-C '" + work + "' add -A");
    Git("-C '" + work + "' commit -q --allow-empty -m change");
    Git("-C '" + work + "' push -q --force '" + dir_ + "/" + name + ".git' " + branch);
    return Git("-C '" + work + "' rev-parse HEAD");
  }

  GitDependency StringForm(const std::string& url, const std::string& ref) {
    strings_.push_back(url);
    strings_.push_back(ref);
    GitDependency d;
    d.git = S(strings_[strings_.size() - 2]);
    d.ref = S(strings_.back());
    d.entry = base::Str("index.js");
    d.from_string = true;
    return d;
  }
  GitDependency ObjectForm(const std::string& url, const std::string& branch, const std::string& tag,
                           const std::string& entry) {
    for (const std::string* s : {&url, &branch, &tag, &entry}) strings_.push_back(*s);
    size_t n = strings_.size();
    GitDependency d;
    d.git = S(strings_[n - 4]);
    d.branch = S(strings_[n - 3]);
    d.tag = S(strings_[n - 2]);
    d.entry = S(strings_[n - 1]);
    return d;
  }

  // Materializes one dependency; the error's text when it fails (else "").
  std::string Load(GitDependencyStore& store, const char* name, const GitDependency& d, MaterializedDependency* out) {
    base::Str error;
    bool ok = store.Materialize(base::Str(name), d, out, &error);
    std::string message = Take(error);
    EXPECT_EQ(ok, message.empty()) << message;
    return message;
  }

  std::string Key(const std::string& url) { return Take(GitDependencyRemoteKey(S(url))); }
  std::string Mirror(const std::string& url) { return root_ + "/mirrors/" + Key(url) + ".git"; }

  shell_test::TempDir tmp_;
  std::string dir_, root_;
  std::deque<EnvSetting> env_;
  std::deque<std::string> strings_;
};

void FreeDependency(MaterializedDependency* d) { d->Free(); }

// The names in a folder that hold the text.
int NamesWith(const std::string& folder, const char* text) {
  int n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) n += std::string(e->d_name).find(text) != std::string::npos;
    closedir(d);
  }
  return n;
}

TEST_F(GitStore, TheRemoteKeyIsTheDigestOfTheLengthPrefixedUrl) {
  std::string url = "file:///srv/repos/kit.git";
  std::string bytes;
  auto length = [&](uint32_t n) {
    for (int i = 0; i < 4; i++) bytes.push_back(char((n >> (8 * i)) & 0xff));
    bytes.append(4, '\0');
  };
  length(3);
  bytes += "git";
  length(uint32_t(url.size()));
  bytes += url;
  uint8_t digest[32];
  Sha256(S(bytes), digest);
  char hex[65];
  for (int i = 0; i < 32; i++) snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  EXPECT_EQ(Key(url), std::string(hex, 64));
  EXPECT_NE(Key(url), Key(url + "/"));
}

// Each way of naming a dependency fetches what it selects: a URL alone its remote's HEAD, a URL
// with a ref that ref (a branch, or a ref no branch or tag reaches), an object its branch or its tag with its own
// entry, and the shorthand of the manifest its "main" on the configured host.
TEST_F(GitStore, TheFourFormsFetchWhatTheySelect) {
  NewRemote("kit");
  std::string stable = Commit("kit", "main", {{"src/entry.js", "export const v = 'stable';\n"}});
  Git("-C '" + Work("kit") + "' tag stable");
  Git("-C '" + Work("kit") + "' push -q '" + dir_ + "/kit.git' stable");
  std::string head = Commit(
      "kit", "main", {{"package.json", "{\"main\": \"./lib/index.js\"}"}, {"lib/index.js", "export default 1;\n"}});
  std::string release = Commit("kit", "release-2", {{"index.js", "export default 2;\n"}}, true);
  std::string feature = Commit("kit", "feature", {{"feature.js", "export default 3;\n"}});
  // A commit that only a ref outside the branches and tags reaches: the checkout's clone copies
  // branches and tags, so only the pin in the mirror brings it along.
  std::string change = Commit("kit", "change", {{"index.js", "export default 4;\n"}}, true);
  Git("-C '" + Work("kit") + "' push -q '" + dir_ + "/kit.git' HEAD:refs/changes/1 :change");
  Git("--git-dir='" + dir_ + "/kit.git' symbolic-ref HEAD refs/heads/main");

  struct Case {
    const char* name;
    GitDependency dependency;
    std::string commit;
    const char* entry;
  } cases[] = {
      {"url-head", StringForm(Url("kit"), ""), head, "lib/index.js"},
      {"url-ref", StringForm(Url("kit"), "release-2"), release, "index.js"},
      {"object-tag", ObjectForm(Url("kit"), "", "stable", "src/entry.js"), stable, "src/entry.js"},
      {"object-branch", ObjectForm(Url("kit"), "feature", "", "feature.js"), feature, "feature.js"},
      {"url-other-ref", StringForm(Url("kit"), "refs/changes/1"), change, "index.js"},
  };
  GitDependencyStore store(S(root_));
  for (const Case& c : cases) {
    MaterializedDependency out;
    ASSERT_EQ(Load(store, c.name, c.dependency, &out), "") << c.name;
    std::string canonicalRoot = Take(shell_dependencies_Canonical(S(root_)));
    EXPECT_EQ(Str(out.name), c.name);
    EXPECT_EQ(Str(out.folder), canonicalRoot + "/checkouts/" + Key(Url("kit")) + "/" + c.commit) << c.name;
    EXPECT_EQ(Str(out.entry), Str(out.folder) + "/" + c.entry) << c.name;
    EXPECT_EQ(Git("-C '" + Str(out.folder) + "' rev-parse HEAD"), c.commit) << c.name;
    EXPECT_EQ(Git("-C '" + Str(out.folder) + "' status --porcelain"), "") << c.name;
    FreeDependency(&out);
  }
  // One mirror for the one remote, under its key.
  EXPECT_EQ(Git("--git-dir='" + Mirror(Url("kit")) + "' config remote.origin.url"), Url("kit"));

  // The shorthand, through the manifest, on the host the setting names; git's own URL rewriting
  // sends that host to the test's folder of repositories, so nothing leaves the machine.
  std::string hosted = dir_ + "/hosted/owner";
  ASSERT_EQ(system(("mkdir -p '" + hosted + "' && cp -r '" + dir_ + "/kit.git' '" + hosted + "/repo'").c_str()), 0);
  EnvSetting host("VORN_SHELL_GIT_HOST", "git.invalid");
  EnvSetting count("GIT_CONFIG_COUNT", "1");
  EnvSetting key("GIT_CONFIG_KEY_0", "url.file://" + dir_ + "/hosted/.insteadOf");
  EnvSetting value("GIT_CONFIG_VALUE_0", "https://git.invalid/");
  PluginManifest manifest;
  ShellError error;
  ASSERT_TRUE(PluginManifestParse(base::Str(R"({"id": "t", "name": "T", "entry": "main.js",
      "dependencies": {"short": "owner/repo"}})"),
                                  &manifest, &error))
      << Str(ShellErrorText(error));
  MaterializedDependencies list;
  base::Str failure;
  ASSERT_TRUE(store.MaterializeAll(manifest, &list, &failure)) << Take(failure);
  ASSERT_EQ(list.list.len, 1);
  EXPECT_EQ(Git("-C '" + Str(list.list[0].folder) + "' rev-parse HEAD"), head);
  EXPECT_EQ(Str(list.list[0].entry), Str(list.list[0].folder) + "/lib/index.js");
}

TEST_F(GitStore, ASecondLoadReusesTheCheckoutAndAMovedTagMakesANewOne) {
  NewRemote("lib");
  std::string first = Commit("lib", "main", {{"a.js", "1"}});
  Git("-C '" + Work("lib") + "' tag v1");
  Git("-C '" + Work("lib") + "' push -q '" + dir_ + "/lib.git' v1");
  GitDependency d = ObjectForm(Url("lib"), "", "v1", "a.js");
  GitDependencyStore store(S(root_));
  MaterializedDependency one, two, three;
  ASSERT_EQ(Load(store, "lib", d, &one), "");
  ino_t inode = Inode(Str(one.folder));
  ASSERT_NE(inode, 0u);
  ASSERT_EQ(Load(store, "lib", d, &two), "");
  EXPECT_EQ(Str(two.folder), Str(one.folder));
  EXPECT_EQ(Inode(Str(two.folder)), inode) << "the checkout was made again";

  std::string second = Commit("lib", "main", {{"a.js", "2"}});
  Git("-C '" + Work("lib") + "' tag -f v1");
  Git("-C '" + Work("lib") + "' push -q --force '" + dir_ + "/lib.git' v1");
  ASSERT_EQ(Load(store, "lib", d, &three), "");
  EXPECT_NE(Str(three.folder), Str(one.folder));
  EXPECT_EQ(Git("-C '" + Str(three.folder) + "' rev-parse HEAD"), second);
  EXPECT_EQ(ReadFile(Str(three.entry)), "2");
  // The earlier commit's checkout is immutable: still there, unchanged.
  EXPECT_EQ(ReadFile(Str(one.entry)), "1");
  EXPECT_EQ(Git("-C '" + Str(one.folder) + "' rev-parse HEAD"), first);
  // No temporary directory is left behind.
  EXPECT_EQ(NamesWith(root_ + "/checkouts/" + Key(Url("lib")), "tmp"), 0);
  FreeDependency(&one);
  FreeDependency(&two);
  FreeDependency(&three);
}

TEST_F(GitStore, AMirrorWhoseOriginWasChangedIsReportedAndLeftAlone) {
  NewRemote("o");
  Commit("o", "main", {{"index.js", "x"}});
  GitDependencyStore store(S(root_));
  GitDependency d = StringForm(Url("o"), "");
  ASSERT_EQ(Load(store, "o", d, nullptr), "");
  std::string mirror = Mirror(Url("o"));
  Git("--git-dir='" + mirror + "' config remote.origin.url file:///elsewhere.git");
  EXPECT_EQ(Load(store, "o", d, nullptr), "Git dependency `o` cache origin is `file:///elsewhere.git`, expected `" +
                                              Url("o") + "`; remove " + mirror + " and retry");
  EXPECT_EQ(Git("--git-dir='" + mirror + "' config remote.origin.url"), "file:///elsewhere.git");
  Git("--git-dir='" + mirror + "' config --add remote.origin.url " + Url("o"));
  EXPECT_EQ(
      Load(store, "o", d, nullptr),
      "Git dependency `o` cache origin config must contain exactly one non-empty URL; remove " + mirror + " and retry");
}

// A string dependency's package.json may not lead its entry out of the checkout, by its "main"
// or by a link.
TEST_F(GitStore, EntriesOutsideTheCheckoutAreRefused) {
  NewRemote("e");
  struct Case {
    const char* branch;
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;
  } cases[] = {
      {"up",
       {{"package.json", R"({"main": "../x.js"})"}},
       "Git dependency `e` package.json `main` `../x.js` must be a path inside its checkout"},
      {"absolute",
       {{"package.json", R"({"main": "/abs.js"})"}},
       "Git dependency `e` package.json `main` `/abs.js` must be a path inside its checkout"},
      {"drive",
       {{"package.json", R"({"main": "a:b.js"})"}},
       "Git dependency `e` package.json `main` `a:b.js` must be a path inside its checkout"},
      {"empty",
       {{"package.json", R"({"main": ""})"}},
       "Git dependency `e` package.json `main` `` must be a path inside its checkout"},
      {"number", {{"package.json", R"({"main": 7})"}}, "Git dependency `e` package.json `main` must be a string"},
      {"array", {{"package.json", "[1]"}}, "Git dependency `e` package.json must contain a JSON object"},
      {"broken", {{"package.json", "{"}}, "Git dependency `e` package.json must contain valid JSON"},
      {"missing", {{"package.json", R"({"main": "lib/none.js"})"}}, "Git dependency `e` has no entry `lib/none.js`"},
      {"passwd",
       {{"package.json", R"({"main": "link.js"})"}, {"link.js", "->/etc/passwd"}},
       "Git dependency `e` entry `link.js` is not a file inside its checkout"},
  };
  for (const Case& c : cases) Commit("e", c.branch, c.files, true);
  GitDependencyStore store(S(root_));
  for (const Case& c : cases)
    EXPECT_EQ(Load(store, "e", StringForm(Url("e"), c.branch), nullptr), c.message) << c.branch;
}

TEST(GitStoreMessages, UserInformationOfAUrlIsNeverShown) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"https://user:secret@host/r.git", "https://***@host/r.git"},
      {"cannot `https://token@host:8443/r` and `ssh://a:b@h/x`",
       "cannot `https://***@host:8443/r` and `ssh://***@h/x`"},
      {"file:///srv/r.git", "file:///srv/r.git"},
      {"git@host:owner/repo.git", "git@host:owner/repo.git"},
      {"https://host/path@v2", "https://host/path@v2"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(RedactUrlUserInfo(base::Str(c.text))), c.shown) << c.text;
}

TEST_F(GitStore, APasswordInTheUrlStaysOutOfTheFailure) {
  GitDependencyStore store(S(root_));
  // Nothing listens on port 9 of the loopback address: the clone fails at once.
  std::string message = Load(store, "p", StringForm("http://user:hunter2@127.0.0.1:9/r.git", ""), nullptr);
  EXPECT_EQ(message.rfind("could not clone Git dependency `p`: ", 0), 0u) << message;
  EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
  EXPECT_EQ(NamesWith(root_ + "/mirrors", "tmp"), 0) << "the failed clone's folder stayed behind";
}

TEST(GitStorePaths, WithinPathAndTemporaryNames) {
  struct Case {
    const char* root;
    const char* path;
    bool within;
  } cases[] = {
      {"/s/store", "/s/store", true},    {"/s/store", "/s/store/checkouts/k", true},
      {"/s/store", "/s/store\\x", true}, {"/s/store", "/s/storex", false},
      {"/s/store", "/s/stor", false},    {"", "/s", false},
      {"/s/store", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithinPath(base::Str(c.root), base::Str(c.path)), c.within) << c.root << " " << c.path;
  std::string first = Take(TemporaryPath(base::Str("/r/mirrors"), base::Str("KEY")));
  std::string second = Take(TemporaryPath(base::Str("/r/mirrors"), base::Str("KEY")));
  std::string prefix = "/r/mirrors/.KEY.tmp-" + std::to_string(getpid()) + "-";
  ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
  ASSERT_EQ(second.rfind(prefix, 0), 0u) << second;
  EXPECT_EQ(std::stoull(second.substr(prefix.size())), std::stoull(first.substr(prefix.size())) + 1);
}

// The links of an application's manifest, written without running it, into a store under the
// shell home the environment names.
TEST_F(GitStore, TheManifestsDependenciesAreLinkedWithoutRunningTheApplication) {
  EnvSetting home("VORN_SHELL_HOME", dir_ + "/shell-home");
  std::string app = dir_ + "/app";
  ASSERT_EQ(mkdir(app.c_str(), 0700), 0);
  int count = -1;
  base::Str error;
  EXPECT_TRUE(ShellWriteDependencyLinks(S(app), &count, &error)) << "no manifest: nothing to do";
  EXPECT_EQ(count, 0);
  WriteFile(app + "/vorn-shell.json", "{ not json");
  EXPECT_FALSE(ShellWriteDependencyLinks(S(app), &count, &error));
  EXPECT_EQ(Take(error), app + "/vorn-shell.json: the manifest is not valid JSON");
  NewRemote("linked");
  Commit("linked", "main", {{"index.js", "export default 1;\n"}});
  WriteFile(app + "/vorn-shell.json",
            R"({"id": "a", "name": "A", "entry": "main.js", "dependencies": {"linked": ")" + Url("linked") + "\"}}");
  ASSERT_TRUE(ShellWriteDependencyLinks(S(app), &count, &error)) << Take(error);
  EXPECT_EQ(count, 1);
  std::string target = Take(shell_dependencies_Canonical(S(app + "/node_modules/linked")));
  EXPECT_EQ(
      target.rfind(Take(shell_dependencies_Canonical(S(dir_ + "/shell-home"))) + "/cache/dependencies/checkouts/", 0),
      0u)
      << target;
  EXPECT_EQ(ReadFile(app + "/node_modules/linked/index.js"), "export default 1;\n");
}

TEST(GitStoreRoots, TheCacheRootComesFromTheShellHomeOrTheUserDirectory) {
  struct Case {
    const char* shell_home;
    const char* home;
    const char* profile;
    const char* root;
    const char* error;
  } cases[] = {
      {"/opt/vs", "/home/u", "", "/opt/vs/cache/dependencies", ""},
      {"", "/home/u", "/p", "/home/u/.vorn-shell/cache/dependencies", ""},
      {"", "", "C:\\Users\\u", "C:\\Users\\u/.vorn-shell/cache/dependencies", ""},
      {"rel/home", "/home/u", "", "",
       "cannot locate the Git dependency cache: VORN_SHELL_HOME must be an absolute path, got `rel/home`"},
      {"", "", "", "",
       "cannot locate the Git dependency cache: HOME or USERPROFILE must name an absolute user directory"},
      {"", "home", "", "", "cannot locate the Git dependency cache: HOME must be an absolute path, got `home`"},
      {"", "", "u", "", "cannot locate the Git dependency cache: USERPROFILE must be an absolute path, got `u`"},
  };
  for (const Case& c : cases) {
    base::Str root, error;
    bool ok = GitDependencyCacheFromEnvironment(base::Str(c.shell_home), base::Str(c.home), base::Str(c.profile), &root,
                                                &error);
    EXPECT_EQ(ok, c.error[0] == 0) << c.shell_home << "|" << c.home;
    EXPECT_EQ(Take(root), c.root);
    EXPECT_EQ(Take(error), c.error);
  }
  // A relative shell home fails every materialization with that message.
  EnvSetting home("VORN_SHELL_HOME", "relative");
  GitDependencyStore store;
  GitDependency d;
  d.git = base::Str("file:///r.git");
  d.from_string = true;
  base::Str error;
  EXPECT_FALSE(store.Materialize(base::Str("r"), d, nullptr, &error));
  EXPECT_EQ(Take(error),
            "cannot locate the Git dependency cache: VORN_SHELL_HOME must be an absolute path, got `relative`");
}

// --- Editor links: checkouts made by hand inside a store root, no git needed ---

int gSymlinkCalls = 0;
int RefuseSymlink(const char*, const char*) {
  gSymlinkCalls++;
  errno = EPERM;
  return -1;
}

struct LinkFixture {
  shell_test::TempDir tmp;
  std::string root = tmp / "store", app = tmp / "app", nm = tmp / "app/node_modules";
  LinkFixture() {
    EXPECT_EQ(system(("mkdir -p '" + root + "/checkouts/k/c1' '" + root + "/checkouts/k/c0' '" + root +
                      "/checkouts/s/c2' '" + app + "'")
                         .c_str()),
              0);
    WriteFile(root + "/checkouts/k/c1/index.js", "");
    WriteFile(root + "/checkouts/s/c2/main.js", "");
  }
  std::string Checkout(const char* rest) { return root + "/checkouts/" + rest; }
};

std::string LinkTarget(const std::string& path) {
  char buffer[1024];
  ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, size_t(n)) : "<no link>";
}

TEST(GitStoreLinks, LinksAreMadeUserFilesLeftAloneAndStaleLinksReplaced) {
  LinkFixture f;
  ASSERT_EQ(system(("mkdir -p '" + f.nm + "/mine' '" + f.nm + "/own-dir' '" + f.tmp.path + "/elsewhere'").c_str()), 0);
  WriteFile(f.nm + "/own-dir/index.js", "mine");
  ASSERT_EQ(symlink(f.Checkout("k/c0").c_str(), (f.nm + "/stale").c_str()), 0);  // this store, older commit
  ASSERT_EQ(symlink(f.Checkout("k/c0").c_str(), (f.nm + "/gone").c_str()), 0);   // no longer declared
  ASSERT_EQ(symlink((std::string(f.tmp.path) + "/elsewhere").c_str(), (f.nm + "/user-link").c_str()), 0);
  // A marker directory of this store that is no longer declared, and a directory of the user's
  // holding a marker that names a folder outside the store.
  ASSERT_EQ(system(("mkdir -p '" + f.nm + "/old-marker' '" + f.nm + "/fake-marker'").c_str()), 0);
  WriteFile(f.nm + "/old-marker/.vorn-shell-link", f.Checkout("k/c0") + "\n");
  WriteFile(f.nm + "/fake-marker/.vorn-shell-link", "/etc\n");

  MaterializedDependencies list;
  ASSERT_TRUE(list.Add(base::Str("fresh"), S(f.Checkout("k/c1")), S(f.Checkout("k/c1/index.js"))));
  ASSERT_TRUE(list.Add(base::Str("stale"), S(f.Checkout("k/c1")), S(f.Checkout("k/c1/index.js"))));
  ASSERT_TRUE(list.Add(base::Str("own-dir"), S(f.Checkout("k/c1")), S(f.Checkout("k/c1/index.js"))));
  ASSERT_TRUE(list.Add(base::Str("@scope/pkg"), S(f.Checkout("s/c2")), S(f.Checkout("s/c2/main.js"))));
  GitDependencyStore store(S(f.root));
  int count = -1;
  base::Str error;
  ASSERT_TRUE(store.LinkForEditor(S(f.app), list, &count, &error)) << Take(error);
  EXPECT_EQ(count, 3) << "fresh, stale and the scoped one; the user's own-dir is not counted";
  EXPECT_EQ(LinkTarget(f.nm + "/fresh"), f.Checkout("k/c1"));
  EXPECT_EQ(LinkTarget(f.nm + "/stale"), f.Checkout("k/c1"));
  EXPECT_EQ(LinkTarget(f.nm + "/@scope/pkg"), f.Checkout("s/c2"));
  EXPECT_EQ(ReadFile(f.nm + "/own-dir/index.js"), "mine");
  EXPECT_EQ(LinkTarget(f.nm + "/user-link"), std::string(f.tmp.path) + "/elsewhere");
  EXPECT_EQ(access((f.nm + "/mine").c_str(), F_OK), 0);
  EXPECT_EQ(LinkTarget(f.nm + "/gone"), "<no link>");
  EXPECT_NE(access((f.nm + "/gone").c_str(), F_OK), 0);
  EXPECT_NE(access((f.nm + "/old-marker").c_str(), F_OK), 0);
  EXPECT_EQ(ReadFile(f.nm + "/fake-marker/.vorn-shell-link"), "/etc\n");

  // A second run finds everything current.
  ASSERT_TRUE(store.LinkForEditor(S(f.app), list, &count, &error)) << Take(error);
  EXPECT_EQ(count, 0);
}

TEST(GitStoreLinks, WhereALinkCannotBeMadeAMarkerDirectoryForwardsToTheEntry) {
  LinkFixture f;
  MaterializedDependencies list;
  ASSERT_TRUE(list.Add(base::Str("dep"), S(f.Checkout("k/c1")), S(f.Checkout("k/c1/index.js"))));
  GitDependencyStore store(S(f.root));
  gSymlinkCalls = 0;
  gDependencySymlink = RefuseSymlink;
  int count = -1;
  base::Str error;
  bool ok = store.LinkForEditor(S(f.app), list, &count, &error);
  int calls = gSymlinkCalls;
  // The next run replaces the marker directory it wrote before.
  WriteFile(f.nm + "/dep/extra.txt", "left over");
  int again = -1;
  bool ok2 = store.LinkForEditor(S(f.app), list, &again, &error);
  gDependencySymlink = nullptr;
  ASSERT_TRUE(ok && ok2) << Take(error);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(ReadFile(f.nm + "/dep/.vorn-shell-link"), f.Checkout("k/c1") + "\n");
  EXPECT_EQ(ReadFile(f.nm + "/dep/package.json"),
            "{\n  \"main\": \"index.js\",\n  \"name\": \"dep\",\n  \"private\": true,\n  \"type\": \"module\"\n}\n");
  EXPECT_EQ(ReadFile(f.nm + "/dep/index.js"),
            "// Written by vorn-shell so an editor can resolve `dep`.\n"
            "// The runtime resolves the manifest entry directly and never reads this file.\n"
            "export * from \"" +
                f.Checkout("k/c1/index.js") + "\";\n");
  EXPECT_EQ(ReadFile(f.nm + "/dep/extra.txt"), "<missing>");

  // Once nothing is declared, the marker directory goes; an application without node_modules
  // gets none.
  MaterializedDependencies none;
  ASSERT_TRUE(store.LinkForEditor(S(f.app), none, &count, &error));
  EXPECT_NE(access((f.nm + "/dep").c_str(), F_OK), 0);
  ASSERT_TRUE(store.LinkForEditor(S(f.tmp / "bare-app"), none, &count, &error));
  EXPECT_NE(access((f.tmp / "bare-app/node_modules").c_str(), F_OK), 0);
}

// Two processes load the same remote while a third holds its lock for a second: both wait for
// it, and both end on the one checkout, with no temporary folder left.
TEST_F(GitStore, TwoProcessesShareOneCheckoutWhileTheLockIsHeld) {
  if (!shell_test::HaveTool("flock")) GTEST_SKIP() << "flock is not installed";
  NewRemote("shared");
  std::string commit = Commit("shared", "main", {{"index.js", "export default 0;\n"}});
  std::string url = Url("shared");
  std::string lock = root_ + "/locks/" + Key(url) + ".lock";
  ASSERT_EQ(system(("mkdir -p '" + root_ + "/locks'").c_str()), 0);
  std::string holding = dir_ + "/holding";
  pid_t holder = fork();
  if (holder == 0) {
    execlp("flock", "flock", lock.c_str(), "sh", "-c", ("touch '" + holding + "'; sleep 1").c_str(), (char*)nullptr);
    _exit(127);
  }
  ASSERT_GT(holder, 0);
  // The holder has the lock once it has touched its file (it does that with the lock taken).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (access(holding.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(access(holding.c_str(), F_OK), 0) << "flock never took the lock";

  GitDependency d = StringForm(url, "");
  std::vector<pid_t> workers;
  for (int i = 0; i < 2; i++) {
    pid_t pid = fork();
    if (pid == 0) {
      GitDependencyStore store(S(root_));
      MaterializedDependency out;
      base::Str error;
      bool ok = store.Materialize(base::Str("shared"), d, &out, &error);
      FILE* f = fopen((dir_ + "/worker" + std::to_string(i)).c_str(), "wb");
      if (f) {
        fputs(ok ? std::string(out.folder.s, size_t(out.folder.len)).c_str() : "failed", f);
        fclose(f);
      }
      _exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    workers.push_back(pid);
  }
  for (pid_t pid : workers) {
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  std::string first = ReadFile(dir_ + "/worker0"), second = ReadFile(dir_ + "/worker1");
  std::string canonicalRoot = Take(shell_dependencies_Canonical(S(root_)));
  EXPECT_EQ(first, canonicalRoot + "/checkouts/" + Key(url) + "/" + commit);
  EXPECT_EQ(second, first);
  EXPECT_EQ(NamesWith(root_ + "/checkouts/" + Key(url), "tmp") + NamesWith(root_ + "/mirrors", "tmp"), 0);
}

}  // namespace
