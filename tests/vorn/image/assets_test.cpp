// Asset lookups on temporary folder trees: roots in order, sources newest first, the size cap,
// backslash paths, default roots found upward from the working folder, and paths that would
// leave the roots.

#include "vorn/image/assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_files.h"

namespace vorn {
namespace {

// Parent folders are made first because an ofstream creates no folders. The stream is a temporary,
// so it is flushed and closed when the statement ends, and a lookup on the next line sees the
// whole file.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Loaded(const char* path) {
  base::Vec<u8> out;
  if (!AssetsLoad(base::Str(path), &out)) return "<none>";
  std::string s(reinterpret_cast<const char*>(out.els), size_t(out.len));
  out.Free();
  return s;
}

// Roots and sources outlive a single test, so they are cleared on both sides of each one. TearDown
// runs before the member dir is destroyed, so by then no root names a folder in it.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetsClear(); }
  void TearDown() override { AssetsClear(); }
  TestDir dir;
};

// Four folders are offered and two are kept. check.svg exists under both, so its content shows
// which root answered; only.txt exists under b alone and shows that a miss in a moves on.
TEST_F(AssetsTest, RootsAreSearchedInOrderAndCountedWithSources) {
  WriteFile(dir / "a/icons/check.svg", "first");
  WriteFile(dir / "b/icons/check.svg", "second");
  WriteFile(dir / "b/only.txt", "b");
  AssetsAddRoot(base::Str((dir / "a").c_str()));
  AssetsAddRoot(base::Str((dir / "b").c_str()));
  AssetsAddRoot(base::Str((dir / "missing").c_str()));  // not a folder: not added
  AssetsAddRoot(base::Str((dir / "a").c_str()));        // already there
  EXPECT_EQ(AssetsRootCount(), 2);
  EXPECT_EQ(Loaded("icons/check.svg"), "first");
  EXPECT_EQ(Loaded("icons\\check.svg"), "first");  // backslashes become slashes
  EXPECT_EQ(Loaded("only.txt"), "b");
  EXPECT_EQ(Loaded("nothing.txt"), "<none>");
  EXPECT_TRUE(AssetsExists(base::Str("only.txt")));
  EXPECT_FALSE(AssetsExists(base::Str("icons")));  // a folder is no asset
  char found[512];
  ASSERT_TRUE(AssetsFindDir(base::Str("icons"), found, sizeof found));
  EXPECT_EQ(std::string(found), dir / "a/icons");
  // A short buffer cuts the path and still reports success: four bytes hold three characters and
  // the NUL.
  char tiny[4];
  ASSERT_TRUE(AssetsFindDir(base::Str("icons"), tiny, sizeof tiny));
  EXPECT_EQ(std::string(tiny), (dir / "a").substr(0, 3));
  EXPECT_FALSE(AssetsFindDir(base::Str("only.txt"), found, sizeof found));
}

// Each folder is created before it is offered, since a missing one would be turned down for that
// reason and not for the limit.
TEST_F(AssetsTest, TwelveRootsAtMost) {
  for (int i = 0; i < 13; i++) {
    std::filesystem::create_directories(dir / ("r" + std::to_string(i)));
    AssetsAddRoot(base::Str((dir / ("r" + std::to_string(i))).c_str()));
  }
  EXPECT_EQ(AssetsRootCount(), 12);
  // r12 is the thirteenth folder, so its file exists on disk but no root leads to it.
  WriteFile(dir / "r12/x.txt", "late");
  EXPECT_EQ(Loaded("x.txt"), "<none>");
}

TEST_F(AssetsTest, LettersCaseMakesADifferentRoot) {
  // Linux file systems tell case apart: two spellings are two folders, both kept.
  std::filesystem::create_directories(dir / "Assets");
  std::filesystem::create_directories(dir / "assets");
  AssetsAddRoot(base::Str((dir / "Assets").c_str()));
  AssetsAddRoot(base::Str((dir / "assets").c_str()));
  EXPECT_EQ(AssetsRootCount(), 2);
}

TEST_F(AssetsTest, OversizedFileIsSkippedForTheNextRoot) {
  // 9 << 20 is 9,437,184 bytes, which is over the cap. The lookup then goes on to b instead of
  // failing.
  WriteFile(dir / "a/big.bin", std::string(9 << 20, 'x'));
  WriteFile(dir / "b/big.bin", "small");
  AssetsAddRoot(base::Str((dir / "a").c_str()));
  AssetsAddRoot(base::Str((dir / "b").c_str()));
  EXPECT_EQ(Loaded("big.bin"), "small");
}

TEST_F(AssetsTest, EmptyFileLoadsAsNothing) {
  WriteFile(dir / "a/empty.svg", "");
  AssetsAddRoot(base::Str((dir / "a").c_str()));
  base::Vec<u8> out;
  // The leftover byte shows that a load replaces the vector's content: without a reset, len would
  // be 1 after reading the empty file.
  out.Append(7);
  EXPECT_TRUE(AssetsLoad(base::Str("empty.svg"), &out));
  EXPECT_EQ(out.len, 0);
  EXPECT_EQ(AssetsLoadTextTemp(base::Str("empty.svg")).len, 0);
  EXPECT_TRUE(AssetsExists(base::Str("empty.svg")));
}

TEST_F(AssetsTest, TextComesInTheTempArenaWithATerminatingNul) {
  WriteFile(dir / "a/t.svg", "<svg/>");
  AssetsAddRoot(base::Str((dir / "a").c_str()));
  base::Str text = AssetsLoadTextTemp(base::Str("t.svg"));
  ASSERT_EQ(text.len, 6);
  // Building the string from the bare pointer reads up to the NUL, which len does not count.
  EXPECT_EQ(std::string(text.s), "<svg/>");
}

TEST_F(AssetsTest, PathsThatLeaveTheRootsAreRefused) {
  WriteFile(dir / "secret.txt", "secret");
  WriteFile(dir / "a/ok.txt", "ok");
  AssetsAddRoot(base::Str((dir / "a").c_str()));
  EXPECT_EQ(Loaded("../secret.txt"), "<none>");
  // One step down and two up ends at the same file beside the root.
  EXPECT_EQ(Loaded("sub/../../secret.txt"), "<none>");
  EXPECT_EQ(Loaded("..\\secret.txt"), "<none>");
  EXPECT_FALSE(AssetsExists(base::Str("../secret.txt")));
  EXPECT_EQ(Loaded((dir / "secret.txt").c_str()), "<none>");  // absolute
  EXPECT_EQ(Loaded("..ok/../ok.txt"), "<none>");
  EXPECT_EQ(Loaded("./ok.txt"), "ok");
  char found[256];
  EXPECT_FALSE(AssetsFindDir(base::Str(".."), found, sizeof found));
}

// A source that is its own context: Load writes the name into the output, so the loaded bytes tell
// which source answered. Returning false passes the lookup on.
struct Source {
  const char* name;
  static bool Load(void* ctx, base::Str path, base::Vec<u8>* out) {
    const char* name = static_cast<Source*>(ctx)->name;
    if (!base::StrEq(path, "shared.txt")) return false;
    for (const char* p = name; *p; p++) out->Append(u8(*p));
    return true;
  }
  static bool Exists(void*, base::Str path) { return base::StrEq(path, "from-source.txt"); }
};

TEST_F(AssetsTest, SourcesAreAskedNewestFirst) {
  Source one{"one"}, two{"two"};
  WriteFile(dir / "a/shared.txt", "root");
  AssetsAddRoot(base::Str((dir / "a").c_str()));
  int a = AssetsAddSource(&one, &Source::Load, nullptr);
  int b = AssetsAddSource(&two, &Source::Load, &Source::Exists);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // A null context or a null load callback gives id 0 and adds nothing, so the count below is one
  // root plus two sources.
  EXPECT_EQ(AssetsAddSource(nullptr, &Source::Load, nullptr), 0);
  EXPECT_EQ(AssetsAddSource(&one, nullptr, nullptr), 0);
  EXPECT_EQ(AssetsRootCount(), 3);
  EXPECT_EQ(Loaded("shared.txt"), "two");
  EXPECT_TRUE(AssetsExists(base::Str("from-source.txt")));
  AssetsRemoveSource(b);
  // Removing an unknown id changes nothing.
  AssetsRemoveSource(99);
  EXPECT_EQ(Loaded("shared.txt"), "one");
  EXPECT_FALSE(AssetsExists(base::Str("from-source.txt")));
  AssetsRemoveSource(a);
  EXPECT_EQ(Loaded("shared.txt"), "root");
  EXPECT_EQ(AssetsAddSource(&one, &Source::Load, nullptr), 3);  // ids are never reused
}

// Runs from a folder and comes back.
struct WorkingFolder {
  std::string saved;
  explicit WorkingFolder(const std::string& to) {
    char buf[4096];
    // If getcwd fails, the destructor still has a folder to return to.
    saved = getcwd(buf, sizeof buf) ? buf : "/";
    // EXPECT and not ASSERT, because ASSERT returns from the function with a value-less return
    // that gtest does not allow in constructors.
    EXPECT_EQ(chdir(to.c_str()), 0);
  }
  ~WorkingFolder() { EXPECT_EQ(chdir(saved.c_str()), 0); }
};

TEST_F(AssetsTest, DefaultRootsFindTheExampleAssetsAboveTheWorkingFolder) {
  WriteFile(dir / "examples/demo/assets/icons/pic.svg", "demo");
  WriteFile(dir / "app/assets/demo/own.txt", "own");
  std::filesystem::create_directories(dir / "app/run");
  {
    // The scope ends before any lookup, so the files must be found through roots that no longer
    // depend on the working folder.
    WorkingFolder cwd(dir / "app/run");
    AssetsAddDefaultRoots(base::Str("demo"));
  }
  EXPECT_EQ(Loaded("icons/pic.svg"), "demo");
  EXPECT_EQ(Loaded("own.txt"), "own");  // app/assets/demo, one level up
  char found[4096];
  ASSERT_TRUE(AssetsFindDir(base::Str("icons"), found, sizeof found));
  EXPECT_EQ(std::string(found), dir / "examples/demo/assets/icons");
}

TEST_F(AssetsTest, DefaultRootsWithoutANameUseThePlainAssetsFolder) {
  WriteFile(dir / "assets/x.txt", "x");
  // assets lies two levels above the working folder, so the search has to climb past deep.
  std::filesystem::create_directories(dir / "deep/er");
  {
    WorkingFolder cwd(dir / "deep/er");
    AssetsAddDefaultRoots(base::Str());
  }
  EXPECT_EQ(Loaded("x.txt"), "x");
}

}  // namespace
}  // namespace vorn
