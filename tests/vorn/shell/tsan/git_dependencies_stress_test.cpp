// The Git dependency store under ThreadSanitizer: the temporary-name counter raised by several
// threads at once gives every name once, and threads of one process materializing the same remote
// (each its own store, as two loads would) take turns on the remote's lock file and end on one
// checkout.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "vorn/shell/git_dependencies.h"

namespace {

using namespace vorn::shell;

// Copies the text and then frees it, so the argument must be owned by the caller and not used
// again. A null pointer becomes an empty string.
std::string Take(base::Str s) {
  std::string r(s.s ? s.s : "", (size_t)s.len);
  base::StrFree(s);
  return r;
}

TEST(GitDependenciesStress, TemporaryNamesAreUniqueAcrossThreads) {
  constexpr int kThreads = 4, kNames = 200;
  // The outer vector has its full size before the threads start, and a thread appends to its own
  // inner vector alone, so the test needs no lock of its own.
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kNames; i++) names[t].push_back(Take(TemporaryPath(base::Str("/r"), base::Str("k"))));
    });
  for (std::thread& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : names) all.insert(list.begin(), list.end());
  // The set drops duplicates, so it reaches 4 * 200 = 800 entries only if no two names are equal.
  EXPECT_EQ(all.size(), size_t(kThreads * kNames));
}

TEST(GitDependenciesStress, ThreadsLoadingOneRemoteShareOneCheckout) {
  if (system("command -v git >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  TestDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  std::string dir = tmp.path;
  // The environment is changed before the threads start and restored after they are joined,
  // because setenv must not run while another thread may read the environment.
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
  std::string git = "git -c user.name=t -c user.email=t@example.invalid -c init.defaultBranch=main ";
  // Makes a work tree with one commit and clones it bare; the bare clone serves as the remote.
  ASSERT_EQ(system((git + "init -q '" + dir + "/w' && echo 'export default 1;' > '" + dir + "/w/index.js' && " + git +
                    "-C '" + dir + "/w' add -A && " + git + "-C '" + dir + "/w' commit -q -m one && " + git +
                    "clone -q --bare '" + dir + "/w' '" + dir + "/r.git'")
                       .c_str()),
            0);
  std::string url = "file://" + dir + "/r.git", root = dir + "/store";
  GitDependency d;
  d.git = base::Str(url.c_str());
  d.from_string = true;
  constexpr int kThreads = 3;
  std::string folders[kThreads], errors[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      GitDependencyStore store(base::Str(root.c_str()));
      MaterializedDependency out;
      base::Str error;
      // The folder is copied before out is freed. After a failure it stays empty, which the checks
      // below report.
      if (store.Materialize(base::Str("r"), d, &out, &error)) folders[t] = std::string(out.folder.s, out.folder.len);
      errors[t] = Take(error);
      out.Free();
    });
  for (std::thread& t : threads) t.join();
  unsetenv("GIT_CONFIG_NOSYSTEM");
  unsetenv("GIT_CONFIG_GLOBAL");
  for (int t = 0; t < kThreads; t++) {
    EXPECT_EQ(errors[t], "") << t;
    EXPECT_FALSE(folders[t].empty()) << t;
    EXPECT_EQ(folders[t], folders[0]) << t;
  }
}

}  // namespace
