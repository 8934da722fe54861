// The BitTorrent client under the engine against a seeder on 127.0.0.1 (torrent_test_peer.h):
// a download whose every piece is checked counts as written only once the session has answered
// the flush asked for it, an ask made twice is one ask, and a removal forgets the flush, so the
// same download added again must be flushed again (and what its check finds on disk is not
// counted as received from peers); a download whose folder or file cannot be made (something is
// in its way) is reported stopped with the file and the system's reason. The client keeps to
// 127.0.0.1: no DHT and no outside peer is asked.

#include "places/torrents/torrent_client.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "test_files.h"
#include "torrent_test_peer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDownloadSeconds = 120;  // a loaded two-core machine
constexpr int kAnswerSeconds = 30;

class TorrentClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TorrentClientOptions options;
    options.listenInterface = "127.0.0.1";
    client_ = TorrentClientStart(options);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override { TorrentClientStop(client_); }

  // The download's status after the session's news is taken, as the engine's rounds take it.
  TorrentClientStatus StatusNow() {
    TorrentClientTakeEvents(client_);
    TorrentClientStatus st;
    known_ = TorrentClientStatusOf(client_, src_.hash, &st);
    return st;
  }

  TestDir dir_;
  std::string seeds_ = dir_ / "seeds";
  std::string save_ = dir_ / "Downloads";
  TorrentClient* client_ = nullptr;
  TorrentSource src_;
  bool known_ = false;
};

TEST_F(TorrentClientTest, ACheckedDownloadIsWrittenOnlyOnceTheSessionAnswersItsFlush) {
  TorrentTestSwarm swarm;
  std::string data = TorrentTestBytes(1 << 20, 51);
  TorrentTestWrite(fs::path(seeds_) / "flushed.bin", data);
  std::string torrent = TorrentTestMake(seeds_, "flushed.bin", swarm.TrackerUrl());
  swarm.Seed(torrent, seeds_);
  ASSERT_TRUE(TorrentReadMetadata(base::Str(torrent.data(), int(torrent.size())), &src_));
  u8 unknown[20] = {9};
  EXPECT_FALSE(TorrentClientFlush(client_, unknown)) << "a hash the session does not know";
  ASSERT_TRUE(TorrentClientAddMetadata(client_, *src_.meta, save_));

  ASSERT_TRUE(TorrentTestEventually([&] { return StatusNow().complete; }, kDownloadSeconds));
  EXPECT_FALSE(StatusNow().written) << "checked, but no flush was asked";
  EXPECT_GE(StatusNow().received, data.size()) << "every byte came from the seeder";
  ASSERT_TRUE(TorrentClientFlush(client_, src_.hash));
  TorrentClientStatus asked;
  ASSERT_TRUE(TorrentClientStatusOf(client_, src_.hash, &asked));
  EXPECT_FALSE(asked.written) << "asked, but the session's answer is not taken yet";
  ASSERT_TRUE(TorrentTestEventually([&] { return StatusNow().written; }, kAnswerSeconds)) << "the session's answer";
  EXPECT_EQ(TorrentTestRead(save_ + "/flushed.bin"), data);
  EXPECT_TRUE(TorrentClientFlush(client_, src_.hash)) << "asked again: nothing more, still known";
  EXPECT_TRUE(StatusNow().written);

  // Removed and added again (the session checks the file and has it all), the download is written
  // only after a flush of its own.
  TorrentClientRemove(client_, src_.hash);
  ASSERT_TRUE(TorrentTestEventually(
      [&] {
        StatusNow();
        return !known_;
      },
      kAnswerSeconds))
      << "removed from the session";
  ASSERT_TRUE(TorrentClientAddMetadata(client_, *src_.meta, save_));
  ASSERT_TRUE(TorrentTestEventually([&] { return StatusNow().complete; }, kDownloadSeconds))
      << "the file checked again";
  TorrentClientStatus again = StatusNow();
  EXPECT_EQ(again.downloaded, data.size()) << "the check found the whole file";
  EXPECT_EQ(again.received, 0u) << "but no peer sent it this time";
  EXPECT_FALSE(StatusNow().written) << "a new download in the session: the earlier flush does not count";
  ASSERT_TRUE(TorrentClientFlush(client_, src_.hash));
  EXPECT_TRUE(TorrentTestEventually([&] { return StatusNow().written; }, kAnswerSeconds));
}

// Something stands where the session must make a folder or a file (tests run as root, which
// ignores modes; a thing in the way stops root too): the session stops the download on that
// error, and the status names the file (as the torrent names it) and the system's reason; the
// download is not complete, and what was in the way is left as it was. One download per case,
// all in one session.
TEST_F(TorrentClientTest, ADownloadWithSomethingInTheWayIsStoppedWithTheFileAndTheReason) {
  struct Case {
    const char* what;
    std::string content;  // what the torrent holds: a file, or a folder of two
    bool folder;
    std::string obstacle;  // under the case's folder
    bool obstacleIsFolder;
    std::string line;  // the status's error, but the system's reason
    int reason;
  };
  const Case cases[] = {
      {"the save folder is a file", "blocked.bin", false, "Downloads", false, "Could not use blocked.bin", ENOTDIR},
      {"the torrent's folder is a file", "box", true, "Downloads/box", false, "Could not use box/a.bin", ENOTDIR},
      // The session maps its files into memory, and a folder cannot be mapped.
      {"the file's name is a folder", "whole.bin", false, "Downloads/whole.bin", true, "Could not open whole.bin",
       ENODEV},
  };
  TorrentTestSwarm swarm;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path root = dir_ / ("case" + std::to_string(++n));
    fs::path seeds = root / "seeds";
    if (c.folder) {
      TorrentTestWrite(seeds / c.content / "a.bin", TorrentTestBytes(300000, 60 + uint64_t(n)));
      TorrentTestWrite(seeds / c.content / "b.bin", TorrentTestBytes(300000, 70 + uint64_t(n)));
    } else {
      TorrentTestWrite(seeds / c.content, TorrentTestBytes(1 << 20, 60 + uint64_t(n)));
    }
    std::string torrent = TorrentTestMake(seeds, c.content, swarm.TrackerUrl());
    swarm.Seed(torrent, seeds);
    ASSERT_TRUE(TorrentReadMetadata(base::Str(torrent.data(), int(torrent.size())), &src_));
    fs::path obstacle = root / c.obstacle;
    if (c.obstacleIsFolder) TorrentTestWrite(obstacle / "kept.txt", "kept");
    else TorrentTestWrite(obstacle, "in the way");
    ASSERT_TRUE(TorrentClientAddMetadata(client_, *src_.meta, (root / "Downloads").string()));

    ASSERT_TRUE(TorrentTestEventually([&] { return !StatusNow().error.empty(); }, kDownloadSeconds))
        << "the session's error";
    TorrentClientStatus st = StatusNow();
    EXPECT_TRUE(known_);
    EXPECT_EQ(st.error, c.line + ": " + std::string(std::strerror(c.reason)));
    EXPECT_FALSE(st.complete);
    EXPECT_LT(st.progress, 1.0);
    if (c.obstacleIsFolder) EXPECT_EQ(TorrentTestRead(obstacle / "kept.txt"), "kept");
    else EXPECT_EQ(TorrentTestRead(obstacle), "in the way");
  }
}

// The save folder is a file system of 512 kB (a tmpfs the test mounts: root may) and the download
// is 2 MB: the disk fills part way. The session holds the download, and the status says which
// write failed and why, not the fault that follows from it (the mapped file then faults as "Bad
// address", naming no file).
TEST_F(TorrentClientTest, ADownloadOnAFullDiskSaysWhichWriteFailedAndWhy) {
  fs::create_directories(save_);
  if (mount("tmpfs", save_.c_str(), "tmpfs", 0, "size=512k") != 0) {
    GTEST_SKIP() << "no file system may be mounted here: " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{save_};
  TorrentTestSwarm swarm;
  TorrentTestWrite(fs::path(seeds_) / "full.bin", TorrentTestBytes(2 << 20, 53));
  std::string torrent = TorrentTestMake(seeds_, "full.bin", swarm.TrackerUrl());
  swarm.Seed(torrent, seeds_);
  ASSERT_TRUE(TorrentReadMetadata(base::Str(torrent.data(), int(torrent.size())), &src_));
  ASSERT_TRUE(TorrentClientAddMetadata(client_, *src_.meta, save_));

  ASSERT_TRUE(TorrentTestEventually([&] { return !StatusNow().error.empty(); }, kDownloadSeconds))
      << "the session's error";
  TorrentClientStatus st = StatusNow();
  EXPECT_EQ(st.error, "Could not write full.bin: " + std::string(std::strerror(ENOSPC)));
  EXPECT_FALSE(st.complete);
  EXPECT_LT(st.progress, 1.0);
}

}  // namespace
