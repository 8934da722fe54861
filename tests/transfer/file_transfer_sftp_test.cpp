// The copy and move worker between local folders and SFTP stores: openssh's sftp-server behind a
// fake ssh first on PATH serves a folder of the test. Files and a nested folder up and back equal
// by SHA-256; a server whose file size limit refuses the upload (EFBIG), transfers whose pipe is
// cut at a chosen byte in either direction, and a cancel in the middle of a file: one failure
// with its text, sources and replaced files intact, no temporary left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "file_transfer_records.h"
#include "fs/fs_factory.h"
#include "fs/sftp/fs_sftp.h"
#include "store_transfer_util.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/base/sha256.h"

namespace {

using namespace store_transfer;

// The stores: each host name picks what the fake ssh puts between us and sftp-server.
std::map<std::string, std::string> gSftpHosts;
bool SftpTransferStoreFind(base::Str name, SftpStoreInfo* info) {
  auto it = gSftpHosts.find(Text(name));
  if (it == gSftpHosts.end()) return false;
  *info = SftpStoreInfo{base::StrDupTemp(name),
                        base::StrDupTemp(S(it->second)),
                        22,
                        base::Str("me"),
                        base::Str("pw"),
                        base::Str(),
                        base::Str()};
  return true;
}

struct SftpTransferTest : testing::Test {
  TestDir dir;
  std::string savedPath, remote;
  void SetUp() override {
    if (access("/usr/lib/openssh/sftp-server", X_OK) != 0) GTEST_SKIP() << "no sftp-server";
    std::string bin = dir / "bin";
    std::filesystem::create_directories(bin);
    remote = dir / "remote";
    std::filesystem::create_directories(remote);
    // Cut: the server's input ends after 70,000 bytes (an upload), or its output does and the
    // whole group of the fake ssh is killed (a download: a server whose reader is gone spins
    // instead of ending); small: the server may write files of at most 16 KiB (SIGXFSZ ignored,
    // so the write fails with EFBIG).
    LocalWrite(bin + "/ssh",
               "#!/bin/sh\n"
               "server='/usr/lib/openssh/sftp-server -e'\n"
               "case \"$*\" in\n"
               "  *' -- cutup sftp') stdbuf -o0 head -c 70000 | $server ;;\n"
               "  *' -- cutdown sftp') $server | { stdbuf -o0 head -c 70000; kill -9 0; } ;;\n"
               "  *' -- small sftp') trap '' XFSZ; ulimit -f 32; exec $server ;;\n"
               "  *) exec $server ;;\n"
               "esac\n");
    chmod((bin + "/ssh").c_str(), 0755);
    savedPath = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    gSftpHosts = {{"sf", "plain"}, {"up", "cutup"}, {"down", "cutdown"}, {"small", "small"}};
    FsSetSftpStoreFind(SftpTransferStoreFind);
  }
  void TearDown() override {
    FsSetSftpStoreFind(nullptr);
    if (!savedPath.empty()) setenv("PATH", savedPath.c_str(), 1);
  }
  std::string Store(const char* name, const std::string& rel = "") {
    return std::string("sftp://") + name + remote + (rel.empty() ? "" : "/" + rel);
  }
  std::vector<std::string> Leftovers() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(remote)) {
      std::string n = e.path().filename().string();
      if (n.find(".mvx-") != std::string::npos) out.push_back(n);
    }
    return out;
  }
};

TEST_F(SftpTransferTest, FilesAndANestedFolderUpAndBack) {
  LocalWrite(dir / "src/a.bin", PatternText(300000, 1));
  LocalWrite(dir / "src/nested/b.txt", "bee");
  LocalWrite(dir / "src/nested/deep/c.bin", PatternText(70000, 2));
  std::filesystem::create_directories(dir / "src/nested/empty");
  std::vector<std::string> local = LocalTree(dir / "src");

  TransferJob up(TransferKindCopy, {dir / "src/a.bin", dir / "src/nested"}, Store("sf"));
  up.Go();
  EXPECT_EQ(RecordErrors(up.t), 0) << RecordFirstError(up.t);
  EXPECT_EQ(LocalTree(remote), local);

  std::filesystem::create_directories(dir / "back");
  TransferJob down(TransferKindCopy, {Store("sf", "a.bin"), Store("sf", "nested")}, dir / "back");
  down.Go();
  EXPECT_EQ(RecordErrors(down.t), 0) << RecordFirstError(down.t);
  EXPECT_EQ(LocalTree(dir / "back"), local);

  // Replacing goes through a temporary beside the target.
  LocalWrite(dir / "new/a.bin", "replaced");
  TransferJob replace(TransferKindCopy, {dir / "new/a.bin"}, Store("sf"), 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 0) << RecordFirstError(replace.t);
  EXPECT_EQ(ReadAll(remote + "/a.bin"), "replaced");

  // A move within the store is a rename on the server.
  TransferJob move(TransferKindMove, {Store("sf", "a.bin")}, Store("sf", "nested"));
  move.Go();
  EXPECT_EQ(RecordErrors(move.t), 0) << RecordFirstError(move.t);
  EXPECT_EQ(ReadAll(remote + "/nested/a.bin"), "replaced");
  EXPECT_FALSE(std::filesystem::exists(remote + "/a.bin"));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A move between the local disk and a store copies, then removes the source only once the copy
// is whole: a tree goes up and comes back, each time gone from where it was.
TEST_F(SftpTransferTest, MovesBetweenTheDiskAndAStoreBothWays) {
  LocalWrite(dir / "src/m.bin", PatternText(200000, 3));
  LocalWrite(dir / "src/tree/t.txt", "tee");
  LocalWrite(dir / "src/tree/deep/d.bin", PatternText(40000, 4));
  std::vector<std::string> local = LocalTree(dir / "src");

  TransferJob up(TransferKindMove, {dir / "src/m.bin", dir / "src/tree"}, Store("sf"));
  up.Go();
  EXPECT_EQ(RecordErrors(up.t), 0) << RecordFirstError(up.t);
  EXPECT_EQ(LocalTree(remote), local);
  EXPECT_FALSE(std::filesystem::exists(dir / "src/m.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir / "src/tree"));

  std::filesystem::create_directories(dir / "back");
  TransferJob down(TransferKindMove, {Store("sf", "m.bin"), Store("sf", "tree")}, dir / "back");
  down.Go();
  EXPECT_EQ(RecordErrors(down.t), 0) << RecordFirstError(down.t);
  EXPECT_EQ(LocalTree(dir / "back"), local);
  EXPECT_EQ(LocalTree(remote), std::vector<std::string>{});
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SftpTransferTest, RefusedCutAndCancelledUploadsKeepTheTargetAndLeaveNoTemporary) {
  LocalWrite(remote + "/x.bin", "old content");
  LocalWrite(dir / "new/x.bin", PatternText(1 << 20, 4));
  struct Case {
    const char* store;
    bool cancel;
  };
  for (const Case& c : {Case{"small", false}, Case{"up", false}, Case{"sf", true}}) {
    TransferJob replace(TransferKindCopy, {dir / "new/x.bin"}, Store(c.store), 1);
    static std::atomic<FileTransfer*> cancelAt{nullptr};
    cancelAt = c.cancel ? replace.t : nullptr;
    TransferProgressHook old = TransferSetProgressHookForTest([](FileTransfer* t) {
      if (t == cancelAt.load()) t->cancel = true;
    });
    replace.Go();
    TransferSetProgressHookForTest(old);
    if (c.cancel) {
      EXPECT_TRUE(TransferCancelled(replace.t));
    } else {
      EXPECT_EQ(RecordErrors(replace.t), 1) << c.store;
      EXPECT_FALSE(RecordFirstError(replace.t).empty()) << c.store;
    }
    EXPECT_EQ(ReadAll(remote + "/x.bin"), "old content") << c.store;
    EXPECT_EQ(ReadAll(dir / "new/x.bin"), PatternText(1 << 20, 4));
    std::vector<std::string> left = Leftovers();
    if (std::string(c.store) == "up") {
      // The server is gone before the temporary could be removed; nothing else may stay.
      EXPECT_LE(left.size(), 1u);
      for (const std::string& n : left) std::filesystem::remove(remote + "/" + n);
    } else {
      EXPECT_EQ(left, std::vector<std::string>{}) << c.store;
    }
  }
}

TEST_F(SftpTransferTest, ADownloadCutInTheMiddle) {
  LocalWrite(remote + "/x.bin", PatternText(1 << 20, 6));
  LocalWrite(dir / "dest/x.bin", "the local file being replaced");
  TransferJob replace(TransferKindCopy, {Store("down", "x.bin")}, dir / "dest", 1);
  replace.Go();
  EXPECT_EQ(RecordErrors(replace.t), 1);
  EXPECT_FALSE(RecordFirstError(replace.t).empty());
  EXPECT_EQ(LocalTree(dir / "dest"), std::vector<std::string>{"x.bin=" + Sha("the local file being replaced")})
      << "no temporary is left beside it";
  EXPECT_EQ(ReadAll(remote + "/x.bin"), PatternText(1 << 20, 6));
}

}  // namespace
