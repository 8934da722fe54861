// The torrent engine downloading 256 MiB from a seeder on 127.0.0.1 (the tests' tracker stand-in
// and seeding session, tests/torrent_test_peer.h) beside `aria2c` fetching the same torrent from
// the same seeder. Each fetch starts into an empty folder after the last one's data is synced, so
// neither pays for the other's writes; the two take turns, three fetches each, first in turn, so a
// busy moment of the machine falls on both. The figures are the median MiB/s from the add to the
// last byte on disk, and the ratio ours / aria2c's throughput (the goal is at least 0.8).
// The content lives under TMPDIR (else /tmp) and is removed at the end. Nothing leaves 127.0.0.1:
// both clients keep to it (no DHT, no local peer discovery, no UPnP or NAT-PMP).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fs_bench_util.h"
#include "places/torrents/torrent_engine.h"
#include "torrent_test_peer.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBenchBytes = size_t(256) << 20;
constexpr int kBenchDeadlineSeconds = 600;
constexpr int kBenchRounds = 3;

base::Str BenchStr(const std::string& s) { return base::Str(s.data(), int(s.size())); }

bool EngineFinished() {
  bool done = false;
  TorrentEngineForEach([](const TorrentEngineRow& r, void* c) { *static_cast<bool*>(c) |= r.finished; }, &done);
  return done;
}

// Seconds the engine took to download the torrent into save; negative when it did not finish.
double EngineSeconds(const std::string& torrent, const std::string& save, const std::string& state) {
  TorrentEngineInit(BenchStr(save), BenchStr(state), base::Str(), base::Str("127.0.0.1"));
  auto start = std::chrono::steady_clock::now();
  if (TorrentEngineAdd(BenchStr(torrent)) != TorrentAddStarted) return -1;
  auto until = start + std::chrono::seconds(kBenchDeadlineSeconds);
  while (!EngineFinished() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bool done = EngineFinished();
  TorrentEngineShutdown();
  return done ? seconds : -1;
}

// Seconds aria2c took for the same torrent, with nothing but the tracker and the seeder to ask.
double AriaSeconds(const std::string& torrent, const std::string& save) {
  auto start = std::chrono::steady_clock::now();
  bool ok = BenchRunCommand({"aria2c", "--dir=" + save, "--seed-time=0", "--enable-dht=false", "--enable-dht6=false",
                             "--bt-enable-lpd=false", "--enable-peer-exchange=false", "--file-allocation=none",
                             "--summary-interval=0", "--console-log-level=error", "--quiet=true", torrent});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return ok ? seconds : -1;
}

bool SameSize(const std::string& path) {
  std::error_code ec;
  return fs::file_size(path, ec) == kBenchBytes && !ec;
}

// The median of the fetches' seconds; negative when any of them failed.
double MedianSeconds(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  return seconds.front() < 0 ? -1 : seconds[seconds.size() / 2];
}

}  // namespace

int main() {
  std::string dir = BenchScratchDir("torrent");
  fs::remove_all(dir);
  std::string seeds = dir + "/seeds";
  TorrentTestWrite(fs::path(seeds) / "big.bin", TorrentTestBytes(kBenchBytes, 51));
  TorrentTestSwarm swarm;
  std::string torrent = TorrentTestMake(seeds, "big.bin", swarm.TrackerUrl());
  std::string torrentPath = dir + "/big.torrent";
  TorrentTestWrite(torrentPath, torrent);
  swarm.Seed(torrent, seeds);

  double mib = double(kBenchBytes) / (1 << 20);
  std::vector<double> ours, peer;
  auto fetch = [&](bool engine) {
    std::string save = dir + (engine ? "/engine" : "/aria2");
    fs::remove_all(save);
    sync();
    double seconds = engine ? EngineSeconds(torrentPath, save, dir + "/state") : AriaSeconds(torrentPath, save);
    if (seconds > 0 && !SameSize(save + "/big.bin")) seconds = -1;
    (engine ? ours : peer).push_back(seconds);
    std::fprintf(stderr, "  %s fetch: %.1f MiB/s\n", engine ? "engine" : "aria2c", seconds > 0 ? mib / seconds : 0.0);
  };
  for (int round = 0; round < kBenchRounds; round++) {
    fetch(round % 2 == 0);
    fetch(round % 2 != 0);
  }
  double oursSeconds = MedianSeconds(ours);
  double peerSeconds = MedianSeconds(peer);
  bool oursOk = oursSeconds > 0, peerOk = peerSeconds > 0;
  std::printf("torrent download of %.0f MiB over 127.0.0.1, median of %d\n", mib, kBenchRounds);
  std::printf("  torrent engine: %s\n",
              oursOk ? (std::to_string(mib / oursSeconds) + " MiB/s").c_str() : "did not finish");
  std::printf("  aria2c:         %s\n",
              peerOk ? (std::to_string(mib / peerSeconds) + " MiB/s").c_str() : "did not finish");
  if (oursOk && peerOk) {
    std::printf("  ratio (ours / aria2c throughput): %.2f (goal 0.8 or more)\n", peerSeconds / oursSeconds);
  }
  fs::remove_all(dir);
  return oursOk && peerOk ? 0 : 1;
}
