// The remote index file: its name, its exact text, what survives a save and a load, and what a
// damaged or foreign file cannot do (wrap numbers, name paths outside the store).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fs/data_root.h"
#include "fs/dir_sizes_test_util.h"
#include "fs/file_system.h"
#include "fs/fs_test_util.h"
#include "fs/remote/remote_index.h"

namespace {

// The tests build a DirSizeAcc tree in memory, write it with DirSizeAccSave, compare the file byte
// for byte, then read it back with DirSizeAccLoad and compare entries and folder totals. Tests of
// damaged input skip the save: LoadText writes the given text as it stands and loads it. A tree
// stays with the test that made or loaded it, which hands it to DirSizeAccFree.
constexpr u64 kT = 1700000000;  // seconds after 1970
// The index stores seconds, while entries hold file-time ticks from an earlier epoch, so the same
// instant is kT in the file and kTFileTime in memory.
constexpr u64 kTFileTime = kT * kFileTimeTicksPerSecond + kFileTimeUnixEpoch;

// Renders entries in stored order, such as "dir/ 0 0" or "a.txt 5 0", so comparing the vectors
// checks order as well as values.
std::vector<std::string> Entries(const DirSizeAcc* acc) {
  std::vector<std::string> out;
  for (const SizeEntry& e : acc->entries) {
    out.push_back(Std(SizeEntryPath(acc, e)) + (e.isDir ? "/" : "") + " " + std::to_string(e.size) + " " +
                  std::to_string(e.modTime));
  }
  return out;
}

DirSizeAcc* LoadText(const TestDir& dir, const std::string& text) {
  std::string path = dir / "index.txt";
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so need a
  // void function.
  EXPECT_TRUE(WriteText(path, text));
  return DirSizeAccLoad(S(path));
}

TEST(RemoteIndexFile, WritesTheDocumentedTextAndReadsItBack) {
  TestDir dir;
  DirSizeAcc* acc = DirSizeAccNew();
  DirSizeAddDir(acc, S("dir"), 0);
  DirSizeAdd(acc, S("dir/a.txt"), 5, kTFileTime);
  std::string path = dir / "index.txt";
  ASSERT_TRUE(DirSizeAccSave(acc, S(path)));
  DirSizeAccFree(acc);
  EXPECT_EQ(ReadText(path),
            "# mvx remote index 1\n:dir/\n  mtime 0\n:dir/a.txt\n  size 5\n  mtime " + std::to_string(kT) + "\n");
  DirSizeAcc* loaded = DirSizeAccLoad(S(path));
  ASSERT_NE(loaded, nullptr);
  // The file has no line for a folder's total: the 5 for "dir" is summed again from dir/a.txt
  // while loading.
  EXPECT_EQ(Totals(loaded), (std::map<std::string, u64>{{"dir", 5}}));
  EXPECT_EQ(Entries(loaded), (std::vector<std::string>{"dir/ 0 0", "dir/a.txt 5 " + std::to_string(kTFileTime)}));
  DirSizeAccFree(loaded);
}

TEST(RemoteIndexFile, EmptyFoldersAndOldFileTimes) {
  TestDir dir;
  DirSizeAcc* acc = DirSizeAccNew();
  DirSizeAdd(acc, S("empty/"), 0, 0);  // a folder total of 0 without a folder entry
  DirSizeAddDir(acc, S("named"), kTFileTime);
  DirSizeAdd(acc, S("named/"), 0, 0);      // has its entry: no bare key
  DirSizeAdd(acc, S("old.txt"), 3, 1000);  // before 1970: no mtime line
  std::string path = dir / "index.txt";
  ASSERT_TRUE(DirSizeAccSave(acc, S(path)));
  DirSizeAccFree(acc);
  // "empty/" was added first but comes last: bare folder keys follow the entries.
  EXPECT_EQ(ReadText(path),
            "# mvx remote index 1\n:named/\n  mtime " + std::to_string(kT) + "\n:old.txt\n  size 3\n:empty/\n");
  DirSizeAcc* loaded = DirSizeAccLoad(S(path));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Totals(loaded), (std::map<std::string, u64>{{"empty", 0}, {"named", 0}}));
  // The time of old.txt was not written, so it comes back as 0 instead of 1000, and "empty" comes
  // back as a total without an entry.
  EXPECT_EQ(Entries(loaded), (std::vector<std::string>{"named/ 0 " + std::to_string(kTFileTime), "old.txt 3 0"}));
  DirSizeAccFree(loaded);
}

TEST(RemoteIndexFile, BackslashesAndLineFeedsSurviveSaveAndLoad) {
  TestDir dir;
  // Holds a real line feed after "ird" and, after "f", a backslash followed by the letter n. The
  // two must stay distinct after loading.
  const std::string odd = "we\\ird\nname/f\\n\\";
  DirSizeAcc* acc = AccOf({{odd, 7}});
  std::string path = dir / "index.txt";
  ASSERT_TRUE(DirSizeAccSave(acc, S(path)));
  DirSizeAccFree(acc);
  EXPECT_NE(ReadText(path).find(":we\\\\ird\\nname/f\\\\n\\\\\n"), std::string::npos);
  DirSizeAcc* loaded = DirSizeAccLoad(S(path));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Entries(loaded), (std::vector<std::string>{odd + " 7 0"}));
  DirSizeAccFree(loaded);
}

TEST(RemoteIndexFile, RefusesFilesThatAreNoIndex) {
  TestDir dir;
  // In turn: another version number, a header without its line feed, an empty file, and a foreign
  // first line.
  for (const char* text : {"# mvx remote index 2\n:a\n  size 1\n", "# mvx remote index 1", "", "junk\n"}) {
    EXPECT_EQ(LoadText(dir, text), nullptr) << text;
  }
  EXPECT_EQ(DirSizeAccLoad(S(dir / "missing.txt")), nullptr);
}

TEST(RemoteIndexFile, DamagedLinesAreIgnored) {
  TestDir dir;
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> entries;
  };
  // A refused value leaves its entry in place with 0. The largest size is 2^64 - 1;
  // 99999999999999999999 also has 20 digits but would wrap. The refused mtime fits 64 bits as
  // seconds and would overflow once scaled to ticks. "12x4" keeps the digits before the junk, 12.
  const Case cases[] = {
      {"more than 20 digits", ":a\n  size 123456789012345678901\n", {"a 0 0"}},
      {"20 digits past 64 bits", ":a\n  size 99999999999999999999\n", {"a 0 0"}},
      {"largest size", ":a\n  size 18446744073709551615\n", {"a 18446744073709551615 0"}},
      {"digits then junk", ":a\n  size 12x4\n", {"a 12 0"}},
      {"unknown lines", ":a\nsize 3\n  other 4\n\n", {"a 0 0"}},
      {"time too large for a file time", ":a\n  mtime 9999999999999999999\n", {"a 0 0"}},
      {"escaped byte kept", ":\\q\n", {"q 0 0"}},
      {"empty key", ":\n  size 3\n", {}},
  };
  for (const Case& c : cases) {
    DirSizeAcc* acc = LoadText(dir, "# mvx remote index 1\n" + c.body);
    ASSERT_NE(acc, nullptr) << c.name;
    EXPECT_EQ(Entries(acc), c.entries) << c.name;
    DirSizeAccFree(acc);
  }
}

TEST(RemoteIndexFile, KeysThatCouldLeaveTheStoreAreSkipped) {
  TestDir dir;
  std::string body = ":../x\n  size 1\n:a/./b\n  size 1\n:a/../../etc\n  size 1\n:/abs\n  size 1\n:a//b\n  size 1\n";
  // "..\/y" unescapes to "../y", so keys must be judged after unescaping. The NUL is appended as a
  // std::string because a literal would end there. The last key is refused too, and its mtime must
  // not land on ok/f, whose time stays 0.
  body += ":..\\/y\n  size 1\n:n" + std::string(1, '\0') + "ul\n  size 1\n:ok/f\n  size 2\n:../\n  mtime 5\n";
  DirSizeAcc* acc = LoadText(dir, "# mvx remote index 1\n" + body);
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(Entries(acc), (std::vector<std::string>{"ok/f 2 0"}));
  EXPECT_EQ(Totals(acc), (std::map<std::string, u64>{{"ok", 2}}));
  DirSizeAccFree(acc);
}

TEST(RemoteIndexFile, SavedPrivatelyThroughATemporaryName) {
  TestDir dir;
  std::string folder = dir / "remote-index";
  std::string path = folder + "/s3-x.txt";
  DirSizeAcc* acc = AccOf({{"a", 1}});
  // The folder "remote-index" does not exist yet, so this save has to create it.
  ASSERT_TRUE(DirSizeAccSave(acc, S(path)));
  ASSERT_TRUE(WriteText(path + ".tmp", "left over"));
  ASSERT_TRUE(DirSizeAccSave(acc, S(path)));
  DirSizeAccFree(acc);
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(PathExists(path + ".tmp"));
}

TEST(RemoteIndexFile, TruncatedTreesAreNotSaved) {
  TestDir dir;
  DirSizeAcc* acc = AccOf({{"a", 1}});
  acc->truncated = true;
  EXPECT_FALSE(DirSizeAccSave(acc, S(dir / "index.txt")));
  EXPECT_FALSE(PathExists(dir / "index.txt"));
  DirSizeAccFree(acc);
}

TEST(RemoteIndexFile, PathNamesKindStoreAndHashOfIdentity) {
  TestDir dir;
  // In the file name below, the space, the slash and both UTF-8 bytes of "ü" each become "_",
  // hence three in a row before ".x-1"; the dot and the hyphen stay.
  FsSetDataRoot(S(dir.path));
  // SHA-256 of "abc" begins ba7816bf8f01cfea.
  EXPECT_EQ(Std(RemoteIndexPathTemp(S("s3"), S("my bucket/ü.x-1"), S("abc"))),
            dir.path + "/MorvaneFileManager/remote-index/s3-my_bucket___.x-1-ba7816bf8f01cfea.txt");
  // Clears the root set above, which is shared state; without a root there is no index path.
  FsSetDataRoot(base::Str());
  EXPECT_EQ(RemoteIndexPathTemp(S("s3"), S("b"), S("abc")).len, 0);
}

}  // namespace
