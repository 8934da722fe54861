// The BitTorrent client under the engine against a seeder on 127.0.0.1 (torrent_test_peer.h):
// a download whose every piece is checked counts as written only once the session has answered
// the flush asked for it, an ask made twice is one ask, and a removal forgets the flush, so the
// same download added again must be flushed again; a download whose save folder cannot be made
// (a file is in its way) is reported stopped with the file and the system's reason. The client
// keeps to 127.0.0.1: no DHT and no outside peer is asked.

#include "places/torrent_client.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "test_files.h"
#include "torrent_test_peer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDownloadSeconds = 120;  // a loaded two-core machine
constexpr int kAnswerSeconds = 30;

bool Eventually(const std::function<bool()>& done, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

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

  ASSERT_TRUE(Eventually([&] { return StatusNow().complete; }, kDownloadSeconds));
  EXPECT_FALSE(StatusNow().written) << "checked, but no flush was asked";
  ASSERT_TRUE(TorrentClientFlush(client_, src_.hash));
  TorrentClientStatus asked;
  ASSERT_TRUE(TorrentClientStatusOf(client_, src_.hash, &asked));
  EXPECT_FALSE(asked.written) << "asked, but the session's answer is not taken yet";
  ASSERT_TRUE(Eventually([&] { return StatusNow().written; }, kAnswerSeconds)) << "the session's answer";
  EXPECT_EQ(TorrentTestRead(save_ + "/flushed.bin"), data);
  EXPECT_TRUE(TorrentClientFlush(client_, src_.hash)) << "asked again: nothing more, still known";
  EXPECT_TRUE(StatusNow().written);

  // Removed and added again (the session checks the file and has it all), the download is written
  // only after a flush of its own.
  TorrentClientRemove(client_, src_.hash);
  ASSERT_TRUE(Eventually(
      [&] {
        StatusNow();
        return !known_;
      },
      kAnswerSeconds))
      << "removed from the session";
  ASSERT_TRUE(TorrentClientAddMetadata(client_, *src_.meta, save_));
  ASSERT_TRUE(Eventually([&] { return StatusNow().complete; }, kDownloadSeconds)) << "the file checked again";
  EXPECT_FALSE(StatusNow().written) << "a new download in the session: the earlier flush does not count";
  ASSERT_TRUE(TorrentClientFlush(client_, src_.hash));
  EXPECT_TRUE(Eventually([&] { return StatusNow().written; }, kAnswerSeconds));
}

// A file stands where the save folder should be, so the session cannot make the folder nor open
// the download's file in it (tests run as root, which ignores modes; the file is in the way for
// root too). The session stops the download on that error: the status names the file and the
// system's reason, and the download is not complete. The file in the way is left as it was.
TEST_F(TorrentClientTest, ADownloadWhoseSaveFolderIsAFileIsStoppedWithTheFileAndTheReason) {
  TorrentTestSwarm swarm;
  std::string data = TorrentTestBytes(1 << 20, 52);
  TorrentTestWrite(fs::path(seeds_) / "blocked.bin", data);
  std::string torrent = TorrentTestMake(seeds_, "blocked.bin", swarm.TrackerUrl());
  swarm.Seed(torrent, seeds_);
  ASSERT_TRUE(TorrentReadMetadata(base::Str(torrent.data(), int(torrent.size())), &src_));
  TorrentTestWrite(save_, "in the way");
  ASSERT_TRUE(TorrentClientAddMetadata(client_, *src_.meta, save_));

  ASSERT_TRUE(Eventually([&] { return !StatusNow().error.empty(); }, kDownloadSeconds)) << "the session's error";
  TorrentClientStatus st = StatusNow();
  EXPECT_TRUE(known_);
  EXPECT_EQ(st.error, "Disk error on blocked.bin: " + std::string(std::strerror(ENOTDIR)));
  EXPECT_FALSE(st.complete);
  EXPECT_LT(st.progress, 1.0);
  EXPECT_EQ(TorrentTestRead(save_), "in the way");
}

}  // namespace
