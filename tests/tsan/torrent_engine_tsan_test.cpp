// The torrent engine's worker under ThreadSanitizer: the main thread adds, reads and cancels
// downloads while the worker drives a libtorrent session against a seeder on 127.0.0.1, and
// shutdown joins the worker, after which the engine starts again. Nothing leaves 127.0.0.1.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "places/torrents/torrent_engine.h"
#include "test_files.h"
#include "torrent_test_peer.h"

// libtorrent is not built with the sanitizer: its threads synchronise in code the sanitizer does
// not see, so its own frees, locks and string copies between its threads read as races. Reports
// with a frame in the library are left out; the engine's own list, lock and worker are still
// watched, since none of their accesses runs inside the library.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libtorrent-rasterbar.so\ncalled_from_lib:libtorrent-rasterbar.so\n";
}

namespace {

namespace fs = std::filesystem;

constexpr int kDownloadSeconds = 180;  // a loaded two-core machine, under the sanitizer
// What shutdown waits for the worker: long enough that the join is what returns, never the
// engine's end of the process after its usual 3 s, which would pass this test unseen.
constexpr int kTsanStopWaitMs = 60000;

base::Str TsanStr(const std::string& s) { return base::Str(s.data(), int(s.size())); }

struct TsanRows {
  int count = 0;
  int finished = 0;  // rows the worker marked finished
  double progress = 0;
};

TsanRows TsanReadRows() {
  TsanRows rows;
  TorrentEngineForEach(
      [](const TorrentEngineRow& r, void* c) {
        auto* out = static_cast<TsanRows*>(c);
        out->count++;
        out->finished += r.finished ? 1 : 0;
        out->progress += r.progress;
      },
      &rows);
  return rows;
}

TEST(TorrentEngineTsan, TheMainThreadReadsWhileTheWorkerDownloadsAndShutdownJoinsIt) {
  TestDir dir;
  std::string seeds = dir / "seeds";
  TorrentTestSwarm swarm;
  TorrentTestWrite(fs::path(seeds) / "tsan.bin", TorrentTestBytes(1 << 20, 31));
  std::string torrent = TorrentTestMake(seeds, "tsan.bin", swarm.TrackerUrl());
  swarm.Seed(torrent, seeds);
  TorrentTestWrite(dir / "tsan.torrent", torrent);

  TorrentEngineSetShutdownWaitMs(kTsanStopWaitMs);
  for (int round = 0; round < 2; round++) {
    std::string save = dir / ("Downloads" + std::to_string(round));
    TorrentEngineInit(TsanStr(save), TsanStr(dir / "dht"), TsanStr(dir / "pending"), base::Str("127.0.0.1"));
    ASSERT_EQ(TorrentEngineAdd(TsanStr(dir / "tsan.torrent")), TorrentAddStarted) << round;
    ASSERT_EQ(TorrentEngineAdd(base::Str("magnet:?xt=urn:btih:9999999999999999999999999999999999999999&dn=never")),
              TorrentAddStarted);
    // Read often: each read is one more chance for the sanitizer to see it race the worker.
    TorrentTestEventually([] { return TsanReadRows().finished != 0; }, kDownloadSeconds, 20);
    TsanRows rows = TsanReadRows();
    ASSERT_EQ(rows.finished, 1) << "round " << round << ", progress " << rows.progress;
    int waiting = 0;
    TorrentEngineForEach(
        [](const TorrentEngineRow& r, void* c) {
          if (!r.finished) *static_cast<int*>(c) = r.id;
        },
        &waiting);
    TorrentEngineRemove(waiting);  // cancelled while the worker may be asking the session about it
    EXPECT_EQ(TorrentEngineCount(), 1);
    TorrentEngineShutdown();  // joins: the worker has stopped when it returns
    EXPECT_EQ(TorrentEngineCount(), 0);
    EXPECT_EQ(ReadAll(save + "/tsan.bin"), TorrentTestBytes(1 << 20, 31));
  }
  TorrentEngineSetShutdownWaitMs(0);
}

}  // namespace
