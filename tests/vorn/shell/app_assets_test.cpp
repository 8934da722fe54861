// An application folder as an asset source: the name checks, loads through the rooted file layer
// with their limit, the once-per-name report of a missing asset, links, listing order, and the
// registration with the kit's asset registry.

#include "vorn/shell/app_assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell_test_util.h"
#include "vorn/image/assets.h"

namespace vorn {
namespace {

using shell_test::S;
using shell_test::Take;

// AppAssets runs here against real files in a temporary folder that each test gets afresh. A name
// is checked first, and one that could leave the folder is refused before anything is read, with
// the same message from Resolve, Load and List. A missing asset is logged once for as long as its
// name is remembered. Install adds the folder to the kit's registry, which AssetsLoad and
// AssetsExists search; that registry is shared by the whole process, so a test that installs a
// folder also uninstalls it.
struct AssetFolder {
  shell_test::TempDir dir;
  // Built from dir.path, so it must stay declared after dir: members are constructed in order of
  // declaration and destroyed in reverse.
  AppAssets assets{S(dir.path)};
  std::string Path(const std::string& name) const { return std::string(dir.path) + "/" + name; }
};

TEST(AppAssets, NamesStayInsideTheApplicationFolder) {
  AssetFolder f;
  // The longest accepted name has 1023 bytes. Backslashes and drive letters are refused on this
  // platform too, and ".." only counts as a whole path component, which is why "..." and "a/..b/c"
  // pass.
  const std::pair<std::string, bool> names[] = {
      {std::string(1023, 'a'), true},
      {std::string(1024, 'a'), false},
      {"", false},
      {"/etc/passwd", false},
      {"\\x", false},
      {"c:x", false},
      {"C:\\x", false},
      {"..", false},
      {"a/../b", false},
      {"a\\..\\b", false},
      {"a/..", false},
      {"...", true},
      {"a/..b/c", true},
      {"icons/x.png", true},
  };
  for (const auto& [name, ok] : names) {
    base::Str relative, error;
    EXPECT_EQ(f.assets.Resolve(S(name), &relative, &error), ok) << name.substr(0, 40);
    if (ok) {
      // The pointers are compared, not the text: the result borrows the caller's bytes and is
      // valid only as long as the name is.
      EXPECT_EQ(relative.s, name.data()) << "the name itself is the relative path";
      EXPECT_EQ(error.s, nullptr);
    } else {
      EXPECT_EQ(Take(error), "asset `" + name + "` is outside the application directory");
    }
  }
}

TEST(AppAssets, LoadsReadTheFolderUpToTheLimit) {
  AssetFolder f;
  shell_test::WriteFile(f.Path("icon.png"), "\x89PNG bytes");
  base::Vec<u8> bytes;
  base::Str error;
  ASSERT_TRUE(f.assets.Load(S("icon.png"), &bytes, &error));
  EXPECT_EQ(std::string((const char*)bytes.els, (size_t)bytes.len), "\x89PNG bytes");
  // Files of exactly the limit and one byte more, sparse so that they cost no disk.
  for (int extra : {0, 1}) {
    std::string name = "big" + std::to_string(extra);
    shell_test::WriteFile(f.Path(name), "");
    // truncate grows the empty file to 16777216 bytes, which still loads, and then to 16777217,
    // which does not.
    ASSERT_EQ(truncate(f.Path(name).c_str(), kAppAssetMaxBytes + extra), 0);
    bool ok = f.assets.Load(S(name), &bytes, &error);
    EXPECT_EQ(ok, extra == 0);
    if (ok) {
      EXPECT_EQ(bytes.len, kAppAssetMaxBytes);
    } else {
      EXPECT_EQ(Take(error), "asset `big1` is 16777217 bytes, over the 16777216-byte limit");
      // The vector still held the first file's 16777216 bytes, so a failed load must empty it and
      // not leave old content behind.
      EXPECT_EQ(bytes.len, 0);
    }
  }
  EXPECT_FALSE(f.assets.Load(S("icon.png"), nullptr, &error));
  EXPECT_FALSE(f.assets.Load(S("../icon.png"), &bytes, &error));
  EXPECT_EQ(Take(error), "asset `../icon.png` is outside the application directory");
}

TEST(AppAssets, AMissingAssetIsReportedOnceWhileItIsRemembered) {
  AssetFolder f;
  shell_test::LogCapture log;
  base::Vec<u8> bytes;
  base::Str error;
  EXPECT_FALSE(f.assets.Load(S("gone.png"), &bytes, &error));
  EXPECT_FALSE(Take(error).empty()) << "the rooted layer's message";
  // The load fails again but adds no log line. The error pointer may be null.
  EXPECT_FALSE(f.assets.Load(S("gone.png"), &bytes, nullptr));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "asset `gone.png` was not found under `" + std::string(f.dir.path) +
                              "`; asset paths resolve against the application directory");
  // Each new name logs one line, so 1 + 255 = 256 names are remembered and 256 lines logged.
  // Asking for gone.png again adds none.
  for (int i = 0; i < 255; i++) f.assets.Load(S("other" + std::to_string(i)), &bytes, nullptr);
  f.assets.Load(S("gone.png"), &bytes, nullptr);
  EXPECT_EQ(log.lines.size(), 256u) << "255 others leave it remembered";
  f.assets.Load(S("one-more"), &bytes, nullptr);
  f.assets.Load(S("gone.png"), &bytes, nullptr);
  ASSERT_EQ(log.lines.size(), 258u) << "the 256th other pushes it out";
  EXPECT_EQ(log.lines.back().rfind("asset `gone.png` was not found", 0), 0u);
}

// A miss is reported only when nothing serves the name: not for the kit's own icons (which the
// registry finds past the folder), not for a name another source serves, and for a plain miss
// whether it was read or only looked for, once each.
TEST(AppAssets, AMissIsReportedOnlyWhenNoSourceHasTheAsset) {
  AssetFolder f;
  shell_test::TempDir other_dir;
  shell_test::WriteFile(std::string(other_dir.path) + "/shared.png", "x");
  AppAssets other{S(other_dir.path)};
  ASSERT_TRUE(other.Install());
  ASSERT_TRUE(f.assets.Install());
  // Capture starts after both folders are installed, so only lines from the lookups below are
  // counted.
  shell_test::LogCapture log;
  base::Vec<u8> bytes;
  // The folder itself does not have the icon, so the load is false, but the registry can serve it
  // elsewhere and no line is logged.
  EXPECT_FALSE(f.assets.Load(S("icons/check.svg"), &bytes, nullptr));
  EXPECT_FALSE(f.assets.Exists(S("icons/chevron-right.svg")));
  EXPECT_FALSE(f.assets.Load(S("shared.png"), &bytes, nullptr));
  EXPECT_TRUE(AssetsLoad(S("shared.png"), &bytes)) << "the other folder serves it";
  // The streamed log.lines[0] is evaluated only when the check fails, so the empty vector is not
  // indexed on success.
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
  other.Uninstall();
  // Looking twice gives one line, and the load of a different name gives the second.
  EXPECT_FALSE(AssetsExists(S("missing.png")));
  EXPECT_FALSE(AssetsExists(S("missing.png")));
  EXPECT_FALSE(AssetsLoad(S("missing.svg"), &bytes));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].rfind("asset `missing.png` was not found under `" + std::string(f.dir.path) + "`", 0), 0u)
      << log.lines[0];
  EXPECT_EQ(log.lines[1].rfind("asset `missing.svg` was not found under `" + std::string(f.dir.path) + "`", 0), 0u)
      << log.lines[1];
  f.assets.Uninstall();
}

TEST(AppAssets, LinksExistenceAndListing) {
  AssetFolder f;
  ASSERT_EQ(mkdir(f.Path("d").c_str(), 0755), 0);
  for (const char* name : {"d/b", "d/B", "d/ab", "d/a"}) shell_test::WriteFile(f.Path(name), "x");
  ASSERT_EQ(symlink("nowhere", f.Path("dangling").c_str()), 0);
  // Exists looks at the link itself and finds it; Load follows it to a target that is not there
  // and fails.
  EXPECT_TRUE(f.assets.Exists(S("dangling")));
  base::Vec<u8> bytes;
  EXPECT_FALSE(f.assets.Load(S("dangling"), &bytes, nullptr));
  EXPECT_TRUE(f.assets.Exists(S("d/a")));
  EXPECT_FALSE(f.assets.Exists(S("d/zz")));
  EXPECT_FALSE(f.assets.Exists(S("../d")));
  base::Vec<base::Str> names;
  base::Str error;
  ASSERT_TRUE(f.assets.List(S("d"), &names, &error));
  std::vector<std::string> listed;
  for (base::Str n : names) listed.push_back(shell_test::Str(n));
  // The order is by byte value: "B" (66) comes before "a" (97), and a name comes before a longer
  // one that starts with it.
  EXPECT_EQ(listed, (std::vector<std::string>{"B", "a", "ab", "b"}));
  // The listed names are owned by the caller and have to be freed along with the vector.
  base::StrVecFree(&names);
  EXPECT_FALSE(f.assets.List(S("/d"), &names, &error));
  EXPECT_EQ(Take(error), "asset `/d` is outside the application directory");
  EXPECT_LT(CompareAssetNames(S("ab"), S("abc")), 0);
  EXPECT_GT(CompareAssetNames(S("b"), S("abc")), 0);
  EXPECT_EQ(CompareAssetNames(S("x"), S("x")), 0);
}

TEST(AppAssets, InstalledAssetsAreFoundByTheRegistry) {
  AssetFolder f;
  shell_test::WriteFile(f.Path("only-here.svg"), "<svg/>");
  base::Vec<u8> bytes;
  EXPECT_FALSE(AssetsLoad(S("only-here.svg"), &bytes));
  ASSERT_TRUE(f.assets.Install());
  int id = f.assets.source_id;
  // A second Install succeeds without registering again, so one Uninstall is enough to remove the
  // folder.
  EXPECT_TRUE(f.assets.Install());
  EXPECT_EQ(f.assets.source_id, id) << "installed once";
  EXPECT_TRUE(AssetsLoad(S("only-here.svg"), &bytes));
  EXPECT_EQ(std::string((const char*)bytes.els, (size_t)bytes.len), "<svg/>");
  EXPECT_TRUE(AssetsExists(S("only-here.svg")));
  f.assets.Uninstall();
  EXPECT_EQ(f.assets.source_id, 0);
  EXPECT_FALSE(AssetsLoad(S("only-here.svg"), &bytes));
  // The source arrives as a pointer in these two functions, and null counts as a source that has
  // nothing.
  EXPECT_FALSE(AppAssetLoad(nullptr, S("only-here.svg"), &bytes));
  EXPECT_FALSE(AppAssetExists(nullptr, S("only-here.svg")));
}

}  // namespace
}  // namespace vorn
