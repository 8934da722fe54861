// The shared conventions of the file-system interface: error buffers, the end-of-source check,
// decimal appends, path containment under both case rules, and the unsupported defaults.
#include "fs/file_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fs/local/fs_posix.h"
#include "fs/remote/remote_listing.h"
#include "vorn/base/fmt.h"

namespace {

// A store-like kind with the base defaults: paths compare ignoring ASCII case.
struct PlainFS : RemoteListingFS {
  // Only ListDir and Rename are overridden below, so the other operations called in these tests
  // show the inherited defaults.
  PlainFS() : RemoteListingFS(nullptr) { kind = "test"; }
  u32 ListDir(base::Str, FSListPurpose) override { return 0; }
  bool Rename(base::Str, base::Str, char*, int) override { return false; }
};

struct BytesReader : FSReader {
  std::string data;
  size_t at = 0;
  bool fail = false;
  int Read(void* dst, int len, char* err, int errLen) override {
    if (fail) {
      FSSetErr(err, errLen, "Could not read the file.");
      return -1;
    }
    // at never passes data.size(), so the subtraction cannot wrap; once all bytes are handed out n
    // is 0, which tells the caller that the source has ended.
    size_t n = std::min((size_t)len, data.size() - at);
    memcpy(dst, data.data() + at, n);
    at += n;
    return (int)n;
  }
};

TEST(FSSetErr, CutsAndTerminatesAndNeverLeavesEmpty) {
  // The size includes the terminator: 6 leaves room for "Could" and 8 for "Could n". An empty or
  // null message is replaced by "Could not connect.", which is cut in the same way.
  struct Case {
    const char* msg;
    int size;
    const char* want;
  } cases[] = {
      {"Could not move.", 64, "Could not move."},
      {"Could not move.", 6, "Could"},
      {"Could not move.", 1, ""},
      {"", 64, "Could not connect."},
      {nullptr, 8, "Could n"},
  };
  for (const Case& c : cases) {
    char buf[64];
    // Filled without any zero byte, so a missing terminator would show up in the comparison.
    memset(buf, 'x', sizeof buf);
    FSSetErr(buf, c.size, base::Str(c.msg));
    EXPECT_STREQ(buf, c.want) << c.msg << " " << c.size;
  }
  char untouched[4] = "abc";
  // With size 0 or a null buffer there is no room even for the terminator, so nothing may be
  // written.
  FSSetErr(untouched, 0, "x");
  FSSetErr(nullptr, 10, "x");
  EXPECT_STREQ(untouched, "abc");
}

TEST(FSReaderAtEnd, TellsEndGrowthAndFailure) {
  char err[128] = "";
  BytesReader done;
  EXPECT_TRUE(FSReaderAtEnd(&done, err, sizeof err));
  BytesReader grew;
  // One byte beyond the expected end is enough to report a changed source. When the read itself
  // fails, the reader's own message is kept instead.
  grew.data = "x";
  EXPECT_FALSE(FSReaderAtEnd(&grew, err, sizeof err));
  EXPECT_STREQ(err, "The source changed while it was copied.");
  BytesReader broken;
  broken.fail = true;
  EXPECT_FALSE(FSReaderAtEnd(&broken, err, sizeof err));
  EXPECT_STREQ(err, "Could not read the file.");
}

TEST(FSAppendU64, WritesDecimal) {
  struct Case {
    u64 v;
    const char* want;
  } cases[] = {{0, "0"}, {7, "7"}, {1000, "1000"}, {18446744073709551615ull, "18446744073709551615"}};
  for (const Case& c : cases) {
    base::StrBuilder b;
    // The text already there shows that the number is appended and does not replace it. The
    // largest u64 takes 20 digits.
    b.Append("n=");
    FSAppendU64(b, c.v);
    EXPECT_EQ(std::string(b.els, b.len), std::string("n=") + c.want);
  }
}

TEST(FSPathIsAtOrBelow, FollowsSeparatorsAndCaseRule) {
  PlainFS plain;
  // Containment needs a separator after the folder's name, so /ab is not in /a, while a slash
  // ending the folder changes nothing. A path is at or below itself, but an empty folder contains
  // nothing.
  struct Case {
    const char* path;
    const char* folder;
    bool want;
  } cases[] = {
      {"/a", "/a", true}, {"/a/b", "/a", true}, {"/ab", "/a", false}, {"/a/b", "/a/", true},
      {"/a", "", false},  {"/A/b", "/a", true}, {"/", "/", true},     {"/a", "/a/b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FSPathIsAtOrBelow(&plain, c.path, c.folder), c.want) << c.path << " in " << c.folder;
  }
  // Local paths compare exactly: /A/b is not inside /a on a case-sensitive file system.
  FSPosix* posix = CreateFSPosix(ScanArenaNew(), nullptr, nullptr, nullptr);
  // Fetched before Quit because the test itself deletes the arena, and does so only after posix
  // has quit.
  base::Arena* arena = posix->Entries();
  EXPECT_FALSE(FSPathIsAtOrBelow(posix, "/A/b", "/a"));
  EXPECT_TRUE(FSPathIsAtOrBelow(posix, "/a/b", "/a"));
  EXPECT_FALSE(FSPathEq(posix, "/x/A", "/x/a"));
  EXPECT_TRUE(FSPathEq(&plain, "/x/A", "/x/a"));
  posix->Quit();
  base::ArenaDelete(arena);
}

TEST(FileSystemDefaults, UnsupportedOperationsSaySo) {
  PlainFS fs;
  char err[128];
  EXPECT_FALSE(fs.CreateDir("/x", err, sizeof err));
  EXPECT_STREQ(err, "Creating a directory is not supported here.");
  EXPECT_EQ(fs.OpenRead("/x", err, sizeof err), nullptr);
  EXPECT_STREQ(err, "Reading is not supported here.");
  // The source is null, so the refusal has to come before any attempt to read from it.
  EXPECT_FALSE(fs.Write("/x", 0, 0, nullptr, nullptr, err, sizeof err));
  EXPECT_STREQ(err, "Writing is not supported here.");
  EXPECT_FALSE(fs.Delete("/x", false, err, sizeof err));
  EXPECT_STREQ(err, "Deleting is not supported here.");
  // These two answer with an int: 2 is neither of the values a bool could give, so callers must
  // not test it as plain true or false.
  EXPECT_EQ(fs.MoveNative("/a", "/b", false, err, sizeof err), 2);
  EXPECT_EQ(fs.CopyNative("/a", "/b", nullptr, err, sizeof err), 2);
  EXPECT_EQ(fs.DriveKey("/a").len, 0);
  EXPECT_TRUE(fs.dirsRenamable);
  EXPECT_FALSE(fs.caseSensitive);
}

}  // namespace
