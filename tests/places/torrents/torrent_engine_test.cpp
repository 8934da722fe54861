// The torrent engine against a swarm on 127.0.0.1 (torrent_test_peer.h): a tracker stand-in and a
// seeding session that the test makes; the engine's client keeps to 127.0.0.1 too, so no DHT and
// no outside peer is ever asked. Covers adds and their refusals, the pending folder, downloads of
// a file, a folder and a magnet link, a seeder reached whether the tracker lists the client's own
// address before or after it, the speed (its clock and the client's counts made by seams),
// cancelling, restoring, names that try to leave the save folder, a download finished only once
// its data is written (held between its last piece checked and its flush by the engine's flush
// gate), one whose data is never confirmed written, one whose save folder cannot be made, an
// error that the client clears again (made by the status filter), and a shutdown whose worker
// does not stop.

#include "places/torrents/torrent_engine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <libtorrent/hasher.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "places/torrents/torrent_client.h"
#include "test_files.h"
#include "torrent_test_peer.h"
#include "vorn/base/sha256.h"

namespace {

namespace fs = std::filesystem;

// Deadlines made for a loaded two-core machine.
constexpr int kDownloadSeconds = 120;
// What shutdown waits for the worker here: a slow stop is waited for, never taken for a hang.
constexpr int kStopWaitSeconds = 60;
constexpr int kStateSeconds = 30;

struct EngineRow {
  int id = 0;
  std::string name;
  double progress = 0;
  uint64_t totalSize = 0;
  int peers = 0;
  bool hasMetadata = false;
  bool finished = false;
  bool failed = false;
  std::string error;
  uint64_t speed = 0;
};

void CopyEngineRow(const TorrentEngineRow& row, void* context) {
  auto* rows = static_cast<std::vector<EngineRow>*>(context);
  rows->push_back(EngineRow{row.id, std::string(row.name.s, size_t(row.name.len)), row.progress, row.totalSize,
                            row.peers, row.hasMetadata, row.finished, row.failed,
                            std::string(row.error.s, size_t(row.error.len)), row.speed});
}

std::vector<EngineRow> EngineRows() {
  std::vector<EngineRow> rows;
  TorrentEngineForEach(&CopyEngineRow, &rows);
  return rows;
}

std::string Sha256Hex(const std::string& bytes) {
  uint8_t digest[32];
  vorn::shell::Sha256(base::Str(bytes.data(), int(bytes.size())), digest);
  char hex[65];
  base::HexEncode(digest, 32, hex);
  return std::string(hex, 64);
}

base::Str S(const std::string& s) { return base::Str(s.data(), int(s.size())); }

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TorrentEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TorrentEngineSetShutdownWaitMs(kStopWaitSeconds * 1000);
    Init(save_);
  }
  void TearDown() override {
    TorrentEngineShutdown();
    TorrentEngineSetWorkerGate(nullptr);
    TorrentEngineSetFlushGate(nullptr);
    TorrentEngineSetStatusFilter(nullptr);
    TorrentEngineSetSpeedClock(nullptr);
    TorrentEngineSetWrittenWaitMs(0);
    TorrentEngineSetRoundMs(0);
    TorrentEngineSetShutdownWaitMs(0);
  }
  void Init(const std::string& save) {
    TorrentEngineInit(S(save), S(dir_ / "torrent-dht"), S(pending_), base::Str("127.0.0.1"));
  }
  // A .torrent file on disk for content at seeds_/name.
  std::string TorrentFile(const std::string& name, const std::string& tracker) {
    std::string bytes = TorrentTestMake(seeds_, name, tracker);
    std::string path = dir_ / (name + ".torrent");
    TorrentTestWrite(path, bytes);
    return path;
  }
  // The .torrent file on disk of bytes seeded by the swarm as seeds_/name.
  std::string SeededTorrentFile(TorrentTestSwarm& swarm, const std::string& name, const std::string& bytes) {
    std::string path = dir_ / (name + ".torrent");
    TorrentTestWrite(path, swarm.SeedFile(seeds_, name, bytes));
    return path;
  }
  static bool Finished(int id) {
    for (const EngineRow& r : EngineRows()) {
      if (r.id == id) return r.finished;
    }
    return false;
  }
  static EngineRow RowOf(int id) {
    for (const EngineRow& r : EngineRows()) {
      if (r.id == id) return r;
    }
    return EngineRow{};
  }
  static int LastId() {
    std::vector<EngineRow> rows = EngineRows();
    return rows.empty() ? 0 : rows.back().id;
  }

  TestDir dir_;
  std::string save_ = dir_ / "Downloads";
  std::string pending_ = dir_ / "torrents";
  std::string seeds_ = dir_ / "seeds";
};

TEST_F(TorrentEngineTest, SourcesThatCannotStartGiveTwoAndKeepNothing) {
  TorrentTestWrite(fs::path(seeds_) / "one.bin", TorrentTestBytes(40000, 1));
  std::string v2 = dir_ / "v2.torrent";
  {
    lt::file_storage files;
    lt::add_files(files, seeds_ + "/one.bin");
    lt::create_torrent ct(files, 0, lt::create_torrent::v2_only);
    lt::set_piece_hashes(ct, seeds_);
    std::string bytes;
    lt::bencode(std::back_inserter(bytes), ct.generate());
    TorrentTestWrite(v2, bytes);
  }
  TorrentTestWrite(dir_ / "junk.torrent", "this is no torrent");
  struct Case {
    const char* what;
    std::string source;
  } cases[] = {
      {"empty", ""},
      {"no xt", "magnet:?dn=Nothing"},
      {"an all-zero hash", "magnet:?xt=urn:btih:0000000000000000000000000000000000000000&dn=zero"},
      {"a v2 hash only", "magnet:?xt=urn:btmh:1220" + std::string(64, 'a')},
      {"a missing file", dir_ / "missing.torrent"},
      {"bytes that are no torrent", dir_ / "junk.torrent"},
      {"a v2-only torrent", v2},
  };
  for (const Case& c : cases) EXPECT_EQ(TorrentEngineAdd(S(c.source)), TorrentAddCouldNotStart) << c.what;
  EXPECT_EQ(TorrentEngineCount(), 0);
  EXPECT_TRUE(Names(pending_).empty());
}

TEST_F(TorrentEngineTest, WithoutAHomeFolderEveryAddGivesTwo) {
  Init("");
  TorrentTestWrite(fs::path(seeds_) / "one.bin", TorrentTestBytes(40000, 2));
  std::string file = TorrentFile("one.bin", "");
  std::string magnet = TorrentTestMagnet(TorrentTestHashHex(TorrentTestRead(file)), "one", 0);
  EXPECT_EQ(TorrentEngineAdd(S(magnet)), TorrentAddCouldNotStart);
  EXPECT_EQ(TorrentEngineAdd(S(file)), TorrentAddCouldNotStart);
  TorrentTestWrite(fs::path(pending_) / "kept.magnet", magnet);
  EXPECT_EQ(TorrentEngineRestore(base::Str("kept.magnet")), TorrentAddCouldNotStart);
  EXPECT_EQ(TorrentEngineCount(), 0);
}

TEST_F(TorrentEngineTest, TheSameDownloadTwiceIsAlreadyDownloadingWithOnePendingFile) {
  TorrentTestWrite(fs::path(seeds_) / "same.bin", TorrentTestBytes(70000, 3));
  TorrentTestWrite(fs::path(seeds_) / "other.bin", TorrentTestBytes(70000, 4));
  std::string file = TorrentFile("same.bin", "");
  std::string hash = TorrentTestHashHex(TorrentTestRead(file));
  std::string magnet = TorrentTestMagnet(hash, "same", 0);
  ASSERT_EQ(TorrentEngineAdd(S(magnet)), TorrentAddStarted);
  EXPECT_EQ(TorrentEngineAdd(S(magnet)), TorrentAddAlreadyDownloading);
  EXPECT_EQ(TorrentEngineAdd(S(file)), TorrentAddAlreadyDownloading) << "the .torrent of the same content";
  EXPECT_EQ(Names(pending_), std::vector<std::string>{hash + ".magnet"});
  EXPECT_EQ(ReadAll(pending_ + "/" + hash + ".magnet"), magnet) << "the link as given, without a newline";

  std::string other = TorrentFile("other.bin", "");
  std::string otherHash = TorrentTestHashHex(TorrentTestRead(other));
  ASSERT_EQ(TorrentEngineAdd(S(other)), TorrentAddStarted);
  EXPECT_EQ(ReadAll(pending_ + "/" + otherHash + ".torrent"), TorrentTestRead(other)) << "a byte-for-byte copy";
  EXPECT_EQ(TorrentEngineCount(), 2);
}

TEST_F(TorrentEngineTest, NamesBeforeTheMetadataAndTheOrderOfTheList) {
  TorrentTestWrite(fs::path(seeds_) / "known.bin", TorrentTestBytes(50000, 5));
  std::string file = TorrentFile("known.bin", "");
  std::string magnet = "magnet:?xt=urn:btih:" + std::string(39, '1') + "2&dn=My+Big+File";
  ASSERT_EQ(TorrentEngineAdd(S(magnet)), TorrentAddStarted);
  ASSERT_EQ(TorrentEngineAdd(S(file)), TorrentAddStarted);
  std::string bare = "MAGNET:?xt=urn:btih:" + std::string(40, '3');
  ASSERT_EQ(TorrentEngineAdd(S(bare)), TorrentAddStarted) << "the scheme in any case";
  std::vector<EngineRow> rows = EngineRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "My Big File");
  EXPECT_FALSE(rows[0].hasMetadata);
  EXPECT_EQ(rows[1].name, "known.bin");
  EXPECT_TRUE(rows[1].hasMetadata) << "a .torrent file brings its metadata";
  EXPECT_EQ(rows[1].totalSize, 50000u);
  EXPECT_EQ(rows[2].name, std::string(40, '3')) << "without a name, the hash";
  EXPECT_LT(rows[0].id, rows[1].id);
  EXPECT_LT(rows[1].id, rows[2].id);
  TorrentEngineRemove(rows[1].id);
  rows = EngineRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "My Big File");
  EXPECT_EQ(rows[1].name, std::string(40, '3'));
  TorrentEngineRemove(12345);  // unknown: nothing
  EXPECT_EQ(TorrentEngineCount(), 2);
}

TEST_F(TorrentEngineTest, DownloadsAFileAndAFolderFromTheSeederThroughTheTracker) {
  TorrentTestSwarm swarm;
  std::string big = TorrentTestBytes(5 << 20, 6);
  TorrentTestWrite(fs::path(seeds_) / "big.bin", big);
  TorrentTestWrite(fs::path(seeds_) / "album" / "a.txt", "first file\n");
  TorrentTestWrite(fs::path(seeds_) / "album" / "sub" / "b.bin", TorrentTestBytes(300000, 7));
  std::string bigTorrent = TorrentFile("big.bin", swarm.TrackerUrl());
  std::string albumTorrent = TorrentFile("album", swarm.TrackerUrl());
  swarm.Seed(TorrentTestRead(bigTorrent), seeds_);
  swarm.Seed(TorrentTestRead(albumTorrent), seeds_);

  ASSERT_EQ(TorrentEngineAdd(S(bigTorrent)), TorrentAddStarted);
  int bigId = LastId();
  ASSERT_EQ(TorrentEngineAdd(S(albumTorrent)), TorrentAddStarted);
  int albumId = LastId();
  ASSERT_TRUE(TorrentTestEventually([&] { return Finished(bigId) && Finished(albumId); }, kDownloadSeconds))
      << "progress " << RowOf(bigId).progress << " and " << RowOf(albumId).progress;
  EXPECT_EQ(RowOf(bigId).name, "big.bin");
  EXPECT_EQ(RowOf(albumId).name, "album") << "a folder's row shows its top folder";
  EXPECT_EQ(RowOf(bigId).totalSize, uint64_t(5 << 20));
  EXPECT_DOUBLE_EQ(RowOf(bigId).progress, 1.0);
  EXPECT_GE(swarm.AnnounceCount(), 1);
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/big.bin")), Sha256Hex(big));
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/album/sub/b.bin")), Sha256Hex(TorrentTestBytes(300000, 7)));
  EXPECT_EQ(TorrentTestRead(save_ + "/album/a.txt"), "first file\n");

  // Finished downloads stay listed until the front end removes them; then their pending files go.
  EXPECT_EQ(Names(pending_).size(), 2u);
  TorrentEngineRemove(bigId);
  TorrentEngineRemove(albumId);
  EXPECT_TRUE(Names(pending_).empty());
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/big.bin")), Sha256Hex(big)) << "the data stays";
}

// The seeder and the client share 127.0.0.1, and the tracker lists the client's own address and
// port beside the seeder's, as a real one does. Only the entry with the client's port is the
// client itself: the seeder is reached whichever of the two comes first.
TEST_F(TorrentEngineTest, TheSeederOnTheClientsOwnAddressIsReachedInEitherOrder) {
  struct Case {
    const char* name;
    TorrentTestSelfListed self;
  };
  const Case cases[] = {
      {"seeder-first.bin", TorrentTestSelfListed::AfterSeeder},
      {"seeder-last.bin", TorrentTestSelfListed::BeforeSeeder},
  };
  uint64_t seed = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TorrentTestSwarm swarm(0, c.self);
    std::string bytes = TorrentTestBytes(1 << 20, seed++);
    std::string torrent = SeededTorrentFile(swarm, c.name, bytes);
    ASSERT_EQ(TorrentEngineAdd(S(torrent)), TorrentAddStarted);
    int id = LastId();
    ASSERT_TRUE(TorrentTestEventually([&] { return Finished(id); }, kDownloadSeconds))
        << "progress " << RowOf(id).progress << ", peers " << RowOf(id).peers;
    EXPECT_GE(swarm.SelfListedCount(), 1) << "the tracker listed the client to itself";
    EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/" + c.name)), Sha256Hex(bytes));
    TorrentEngineRemove(id);
  }
}

TEST_F(TorrentEngineTest, AMagnetWithAPeerGetsTheMetadataThenTheData) {
  TorrentTestSwarm swarm;
  std::string bytes = TorrentTestBytes(1 << 20, 8);
  TorrentTestWrite(fs::path(seeds_) / "from-peer.bin", bytes);
  std::string torrent = TorrentTestMake(seeds_, "from-peer.bin", "");
  swarm.Seed(torrent, seeds_);
  std::string magnet = TorrentTestMagnet(TorrentTestHashHex(torrent), "Peer+Given", swarm.SeederPort());
  ASSERT_EQ(TorrentEngineAdd(S(magnet)), TorrentAddStarted);
  int id = LastId();
  EXPECT_EQ(RowOf(id).name, "Peer Given");
  ASSERT_TRUE(TorrentTestEventually([&] { return Finished(id); }, kDownloadSeconds))
      << "progress " << RowOf(id).progress;
  EngineRow row = RowOf(id);
  EXPECT_TRUE(row.hasMetadata);
  EXPECT_EQ(row.name, "from-peer.bin") << "the metadata names the first file";
  EXPECT_EQ(row.totalSize, uint64_t(1 << 20));
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/from-peer.bin")), Sha256Hex(bytes));
}

// With rounds far longer than the deadline, the only round that can see a download finish is one
// the client's news starts: a finish, or the metadata of a magnet link, wakes the worker.
TEST_F(TorrentEngineTest, TheClientsNewsWakesTheWorkerBetweenItsRounds) {
  TorrentEngineSetRoundMs(1000 * 60 * 60);
  TorrentTestSwarm swarm;
  std::string fileBytes = TorrentTestBytes(1 << 20, 12);
  std::string peerBytes = TorrentTestBytes(300000, 13);
  TorrentTestWrite(fs::path(seeds_) / "by-tracker.bin", fileBytes);
  TorrentTestWrite(fs::path(seeds_) / "by-peer.bin", peerBytes);
  std::string fileTorrent = TorrentFile("by-tracker.bin", swarm.TrackerUrl());
  std::string peerTorrent = TorrentTestMake(seeds_, "by-peer.bin", "");
  swarm.Seed(TorrentTestRead(fileTorrent), seeds_);
  swarm.Seed(peerTorrent, seeds_);

  ASSERT_EQ(TorrentEngineAdd(S(fileTorrent)), TorrentAddStarted);
  int fileId = LastId();
  ASSERT_EQ(TorrentEngineAdd(S(TorrentTestMagnet(TorrentTestHashHex(peerTorrent), "", swarm.SeederPort()))),
            TorrentAddStarted);
  int magnetId = LastId();
  ASSERT_TRUE(TorrentTestEventually([&] { return Finished(fileId) && Finished(magnetId); }, kDownloadSeconds))
      << "progress " << RowOf(fileId).progress << " and " << RowOf(magnetId).progress;
  EXPECT_DOUBLE_EQ(RowOf(fileId).progress, 1.0);
  EXPECT_EQ(RowOf(magnetId).name, "by-peer.bin");
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/by-tracker.bin")), Sha256Hex(fileBytes));
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/by-peer.bin")), Sha256Hex(peerBytes));
}

TEST_F(TorrentEngineTest, CancellingDeletesBothPendingFilesAndKeepsTheData) {
  // Slow enough that the 5 MiB take minutes: the download is cancelled half way however long this
  // thread waits between seeing the first data and cancelling.
  TorrentTestSwarm swarm(32 << 10);
  std::string file = SeededTorrentFile(swarm, "slow.bin", TorrentTestBytes(5 << 20, 9));
  std::string hash = TorrentTestHashHex(TorrentTestRead(file));
  ASSERT_EQ(TorrentEngineAdd(S(file)), TorrentAddStarted);
  int id = LastId();
  TorrentTestWrite(fs::path(pending_) / (hash + ".magnet"), "a stale link of the same download");
  ASSERT_TRUE(TorrentTestEventually([&] { return RowOf(id).progress > 0; }, kDownloadSeconds)) << "some data arrived";
  ASSERT_FALSE(Finished(id));
  TorrentEngineRemove(id);
  EXPECT_EQ(TorrentEngineCount(), 0);
  EXPECT_TRUE(Names(pending_).empty()) << "both pending files are gone";
  EXPECT_TRUE(PathExists(save_ + "/slow.bin")) << "the data downloaded so far stays";
}

TEST_F(TorrentEngineTest, ARestartRestoresThePendingDownloadsAndDeletesTheUnusable) {
  TorrentTestWrite(fs::path(seeds_) / "kept.bin", TorrentTestBytes(60000, 10));
  std::string torrent = TorrentTestMake(seeds_, "kept.bin", "");
  std::string hash = TorrentTestHashHex(torrent);
  std::string magnetHash = std::string(38, '4') + "56";
  std::string magnet = TorrentTestMagnet(magnetHash, "Kept+Link", 0);
  TorrentTestWrite(fs::path(pending_) / (hash + ".torrent"), torrent);
  TorrentTestWrite(fs::path(pending_) / (magnetHash + ".magnet"), magnet);
  TorrentTestWrite(fs::path(pending_) / "broken.torrent", "d4:infoe");
  TorrentTestWrite(fs::path(pending_) / "broken.magnet", "magnet:?dn=no-hash");
  TorrentTestWrite(fs::path(pending_) / "notes.txt", "not ours");
  TorrentTestWrite(fs::path(pending_) / ".magnet", "too short a name");
  struct Case {
    std::string name;
    TorrentAddResult result;
  } cases[] = {
      {hash + ".torrent", TorrentAddStarted},
      {magnetHash + ".magnet", TorrentAddStarted},
      {"broken.torrent", TorrentAddCouldNotStart},
      {"broken.magnet", TorrentAddCouldNotStart},
      {"notes.txt", TorrentAddCouldNotStart},
      {".magnet", TorrentAddCouldNotStart},
      {magnetHash + ".magnet", TorrentAddAlreadyDownloading},
  };
  for (const Case& c : cases) EXPECT_EQ(TorrentEngineRestore(S(c.name)), c.result) << c.name;
  EXPECT_EQ(Names(pending_),
            (std::vector<std::string>{".magnet", hash + ".torrent", magnetHash + ".magnet", "notes.txt"}))
      << "unusable kept files are deleted, others' files and the kept downloads stay";
  std::vector<EngineRow> rows = EngineRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "kept.bin");
  EXPECT_EQ(rows[1].name, "Kept Link");
  EXPECT_EQ(ReadAll(pending_ + "/" + hash + ".torrent"), torrent) << "restoring does not write the file again";

  // After a shutdown the engine starts afresh and restores the same downloads.
  TorrentEngineShutdown();
  EXPECT_EQ(TorrentEngineCount(), 0);
  Init(save_);
  EXPECT_EQ(TorrentEngineRestore(S(hash + ".torrent")), TorrentAddStarted);
  EXPECT_EQ(TorrentEngineCount(), 1);
}

// A torrent whose names climb out of the folder, made by hand (no maker writes one).
std::string ClimbingTorrent(const std::string& data, const std::string& tracker) {
  const int pieceLength = 16384;
  std::string pieces;
  for (size_t at = 0; at < data.size(); at += pieceLength) {
    lt::sha1_hash h = lt::hasher(data.data() + at, int(std::min(data.size() - at, size_t(pieceLength)))).final();
    pieces.append(h.data(), 20);
  }
  std::string info = "d5:filesld6:lengthi" + std::to_string(data.size()) +
                     "e4:pathl2:..2:..10:escape.binee"
                     "e4:name2:..12:piece lengthi" +
                     std::to_string(pieceLength) + "e6:pieces" + std::to_string(pieces.size()) + ":" + pieces + "e";
  return "d8:announce" + std::to_string(tracker.size()) + ":" + tracker + "4:info" + info + "e";
}

TEST_F(TorrentEngineTest, NamesThatClimbOutOfTheSaveFolderStayInsideIt) {
  TorrentTestSwarm swarm;
  std::string data = TorrentTestBytes(100000, 11);
  std::string torrent = ClimbingTorrent(data, swarm.TrackerUrl());
  // The seeder keeps the data where the library puts it under its own folder.
  lt::torrent_info info(lt::span<const char>(torrent.data(), long(torrent.size())), lt::from_span);
  std::string seeded = info.files().file_path(lt::file_index_t{0}, seeds_);
  ASSERT_EQ(seeded.rfind(seeds_ + "/", 0), 0u) << seeded;
  TorrentTestWrite(seeded, data);
  swarm.Seed(torrent, seeds_);
  std::string path = dir_ / "climb.torrent";
  TorrentTestWrite(path, torrent);

  ASSERT_EQ(TorrentEngineAdd(S(path)), TorrentAddStarted);
  int id = LastId();
  ASSERT_TRUE(TorrentTestEventually([&] { return Finished(id); }, kDownloadSeconds))
      << "progress " << RowOf(id).progress;
  std::string landed;
  for (const auto& e : fs::recursive_directory_iterator(save_)) {
    if (e.is_regular_file() && e.path().filename() == "escape.bin") landed = e.path().string();
  }
  ASSERT_FALSE(landed.empty()) << "the file is somewhere in the save folder";
  EXPECT_EQ(Sha256Hex(TorrentTestRead(landed)), Sha256Hex(data));
  EXPECT_FALSE(PathExists(dir_ / "escape.bin"));
  EXPECT_FALSE(PathExists(fs::path(dir_.path).parent_path() / "escape.bin"));
  EXPECT_FALSE(PathExists(dir_ / "Downloads/../escape.bin"));
}

// The flush gate of the next cases: the worker's asks are counted, and it may ask for the flush
// only once the test opens the gate.
std::atomic<int> gFlushAsks{0};
std::atomic<bool> gFlushOpen{false};

bool CountedFlushGate() {
  gFlushAsks++;
  return gFlushOpen.load();
}

// A download whose last piece is checked while its flush is held: the worker sees every piece
// checked in round after round (the gate is asked each time), yet the row is not finished until
// the flush is let through and the client says the data is in the file; then the file is whole.
TEST_F(TorrentEngineTest, ADownloadIsFinishedOnlyOnceTheClientSaysItsDataIsWritten) {
  gFlushAsks = 0;
  gFlushOpen = false;
  TorrentEngineSetFlushGate(&CountedFlushGate);
  TorrentEngineSetWrittenWaitMs(1000 * 60 * 60);  // the hold never turns into a failure
  TorrentTestSwarm swarm;
  std::string data = TorrentTestBytes(1 << 20, 14);
  std::string file = SeededTorrentFile(swarm, "held.bin", data);
  ASSERT_EQ(TorrentEngineAdd(S(file)), TorrentAddStarted);
  int id = LastId();

  ASSERT_TRUE(TorrentTestEventually([&] { return gFlushAsks.load() >= 1; }, kDownloadSeconds))
      << "the last piece checked; progress " << RowOf(id).progress;
  EXPECT_FALSE(RowOf(id).finished) << "checked, but its flush is not even asked";
  ASSERT_TRUE(TorrentTestEventually([&] { return gFlushAsks.load() >= 3; }, kStateSeconds))
      << "asked again in later rounds";
  EngineRow held = RowOf(id);
  EXPECT_DOUBLE_EQ(held.progress, 1.0) << "the client has every piece";
  EXPECT_FALSE(held.finished) << "not finished while its data may not be in the file";
  EXPECT_FALSE(held.failed);

  gFlushOpen = true;
  ASSERT_TRUE(TorrentTestEventually([&] { return Finished(id); }, kStateSeconds))
      << "finished once the flush was let through";
  EXPECT_FALSE(RowOf(id).failed);
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/held.bin")), Sha256Hex(data));
}

// The client's word never comes (the flush is never let through): after the wait the row fails,
// it is never finished, and its pending file stays so that the next run checks the data again.
TEST_F(TorrentEngineTest, ADownloadNeverConfirmedWrittenFailsAndIsNeverFinished) {
  gFlushAsks = 0;
  gFlushOpen = false;
  TorrentEngineSetFlushGate(&CountedFlushGate);
  TorrentEngineSetWrittenWaitMs(300);
  TorrentTestSwarm swarm;
  std::string file = SeededTorrentFile(swarm, "unconfirmed.bin", TorrentTestBytes(300000, 15));
  std::string hash = TorrentTestHashHex(TorrentTestRead(file));
  ASSERT_EQ(TorrentEngineAdd(S(file)), TorrentAddStarted);
  int id = LastId();

  ASSERT_TRUE(TorrentTestEventually([&] { return RowOf(id).failed; }, kDownloadSeconds))
      << "progress " << RowOf(id).progress;
  EXPECT_FALSE(RowOf(id).finished);
  EXPECT_GE(gFlushAsks.load(), 1) << "it failed after its last piece was checked, not before";
  EXPECT_DOUBLE_EQ(RowOf(id).progress, 1.0);
  EXPECT_EQ(Names(pending_), std::vector<std::string>{hash + ".torrent"}) << "its pending file stays";
}

// The status filter of the next cases: it counts the client's statuses, notes whether one said
// the data is written, and while told to, makes the status say the client stopped the download
// on an error. The flush gate here lets the flush through and starts that error with it.
std::atomic<int> gStatuses{0};
std::atomic<bool> gSawWritten{false};
std::atomic<bool> gInjectError{false};
const char* const kInjectedError = "Could not write flaky.bin: No space left on device";

void CountingStatusFilter(TorrentClientStatus* st) {
  if (st->complete && st->written) gSawWritten = true;
  if (gInjectError) st->error = kInjectedError;
  gStatuses++;
}

bool ErrorWithTheFlushGate() {
  gInjectError = true;
  return true;
}

void ResetStatusFilter() {
  gStatuses = 0;
  gSawWritten = false;
  gInjectError = false;
  TorrentEngineSetStatusFilter(&CountingStatusFilter);
}

// A file stands where the save folder should be (root ignores modes, not a file in the way): the
// client stops the download on that error. The row fails with the file and the system's reason
// and keeps it round after round, never finished and claiming no progress it cannot make. Its
// pending file stays, the file in the way keeps its bytes, and a cancel takes the download away.
TEST_F(TorrentEngineTest, ADownloadWhoseSaveFolderIsAFileFailsWithTheFileAndTheReason) {
  ResetStatusFilter();
  TorrentTestSwarm swarm;
  std::string file = SeededTorrentFile(swarm, "blocked.bin", TorrentTestBytes(300000, 16));
  std::string hash = TorrentTestHashHex(TorrentTestRead(file));
  TorrentTestWrite(save_, "in the way");
  ASSERT_EQ(TorrentEngineAdd(S(file)), TorrentAddStarted);
  int id = LastId();

  ASSERT_TRUE(TorrentTestEventually([&] { return RowOf(id).failed; }, kDownloadSeconds));
  std::string error = "Could not use blocked.bin: " + std::string(std::strerror(ENOTDIR));
  EXPECT_EQ(RowOf(id).error, error);
  int seen = gStatuses.load();
  ASSERT_TRUE(TorrentTestEventually([&] { return gStatuses.load() >= seen + 3; }, kStateSeconds))
      << "three more rounds";
  EngineRow row = RowOf(id);
  EXPECT_TRUE(row.failed);
  EXPECT_EQ(row.error, error);
  EXPECT_FALSE(row.finished);
  EXPECT_LT(row.progress, 1.0);
  EXPECT_EQ(Names(pending_), std::vector<std::string>{hash + ".torrent"}) << "its pending file stays";
  EXPECT_EQ(TorrentTestRead(save_), "in the way");

  TorrentEngineRemove(id);
  EXPECT_EQ(TorrentEngineCount(), 0);
  EXPECT_TRUE(Names(pending_).empty());
}

// The client reports an error (made by the status filter) from the moment the engine asks for the
// flush of a download whose every piece is checked. While it stands the row shows it and is never
// finished, even once the client has answered the flush: a write may have been what failed. When
// the client no longer reports it, no stale error stays: the download finishes, its file whole.
TEST_F(TorrentEngineTest, AnErrorTheClientClearsLeavesNoStaleErrorAndTheDownloadFinishes) {
  ResetStatusFilter();
  TorrentEngineSetFlushGate(&ErrorWithTheFlushGate);
  TorrentEngineSetWrittenWaitMs(1000 * 60 * 60);  // only the client's word settles it
  TorrentTestSwarm swarm;
  std::string data = TorrentTestBytes(1 << 20, 17);
  std::string file = SeededTorrentFile(swarm, "flaky.bin", data);
  ASSERT_EQ(TorrentEngineAdd(S(file)), TorrentAddStarted);
  int id = LastId();

  ASSERT_TRUE(TorrentTestEventually([&] { return gSawWritten.load(); }, kDownloadSeconds))
      << "progress " << RowOf(id).progress;
  int seen = gStatuses.load();
  ASSERT_TRUE(TorrentTestEventually([&] { return gStatuses.load() >= seen + 3; }, kStateSeconds))
      << "three more rounds";
  EngineRow stopped = RowOf(id);
  EXPECT_TRUE(stopped.failed);
  EXPECT_EQ(stopped.error, kInjectedError);
  EXPECT_FALSE(stopped.finished) << "checked and flushed, but the client says it stopped on an error";

  gInjectError = false;
  ASSERT_TRUE(TorrentTestEventually([&] { return Finished(id); }, kStateSeconds)) << "finished once the error went";
  EngineRow done = RowOf(id);
  EXPECT_FALSE(done.failed);
  EXPECT_TRUE(done.error.empty());
  EXPECT_EQ(Sha256Hex(TorrentTestRead(save_ + "/flaky.bin")), Sha256Hex(data));
}

// The worker is held here for good: shutdown cannot join it.
void HoldForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// A resumed download's counts as the client gives them, one status a round, each at its time on
// the speed clock: the bytes the client has (the resume's check finds 29.1 MB on disk, then they
// grow by whole checked pieces of 256 KiB) and the bytes received from peers, a steady 100 kB/s.
// The speed the sample leaves is the received growth over its age; a sample younger than 0.5 s
// keeps the last speed; a client that restarts the download counts received bytes from 0 again.
struct SpeedStep {
  double at;  // seconds on the speed clock
  uint64_t downloaded;
  uint64_t received;
  uint64_t speed;  // what the row shows after this status
};
constexpr uint64_t kOnDisk = 29100000;
constexpr uint64_t kPiece = 256 << 10;
constexpr SpeedStep kSpeedSteps[] = {
    {10.0, 0, 0, 0},                  // the first sample: no speed yet
    {11.0, kOnDisk, 0, 0},            // the check found the disk's bytes: no peer sent them
    {11.3, kOnDisk, 30000, 0},        // younger than 0.5 s: kept
    {12.0, kOnDisk, 100000, 100000},  // a second of data, no whole piece yet
    {13.0, kOnDisk + kPiece, 200000, 100000},
    {14.0, kOnDisk + kPiece, 300000, 100000},
    {14.5, kOnDisk + kPiece, 350000, 100000},  // exactly 0.5 s is a sample
    {15.5, kOnDisk + kPiece, 50000, 50000},    // restarted: counted from 0 again
};
constexpr int kSpeedStepCount = int(std::size(kSpeedSteps));
std::atomic<int> gSpeedStep{0};
double gSpeedNow = 0;               // the worker's alone: the filter sets it, the clock reads it
std::vector<uint64_t> gSpeedShown;  // the speed each step left, written by the worker until the last

double ScriptedSpeedClock() { return gSpeedNow; }

// Takes down the speed the last step left (read as the front end reads it), then makes this
// status the next step; past the last step the counts and the time stand still.
void ScriptedSpeedStatus(TorrentClientStatus* st) {
  int k = gSpeedStep.load();
  if (k > 0 && k <= kSpeedStepCount) gSpeedShown.push_back(EngineRows().at(0).speed);
  const SpeedStep& step = kSpeedSteps[std::min(k, kSpeedStepCount - 1)];
  st->downloaded = step.downloaded;
  st->received = step.received;
  gSpeedNow = step.at;
  gSpeedStep = k + 1;
}

TEST_F(TorrentEngineTest, TheSpeedIsTheBytesReceivedFromPeersOverHalfASecondOrMore) {
  gSpeedStep = 0;
  gSpeedShown.clear();
  TorrentEngineSetRoundMs(100);  // rounds follow one another quickly: the clock is the script's
  TorrentEngineSetSpeedClock(&ScriptedSpeedClock);
  TorrentEngineSetStatusFilter(&ScriptedSpeedStatus);
  TorrentTestWrite(fs::path(seeds_) / "resumed.bin", TorrentTestBytes(300000, 17));
  ASSERT_EQ(TorrentEngineAdd(S(TorrentFile("resumed.bin", ""))), TorrentAddStarted);
  ASSERT_TRUE(TorrentTestEventually([] { return gSpeedStep.load() > kSpeedStepCount; }, kStateSeconds))
      << "every step taken; " << gSpeedStep.load() << " so far";
  ASSERT_EQ(int(gSpeedShown.size()), kSpeedStepCount);
  for (int i = 0; i < kSpeedStepCount; i++) {
    EXPECT_EQ(gSpeedShown[size_t(i)], kSpeedSteps[i].speed) << "after the status at " << kSpeedSteps[i].at << " s";
  }
}

TEST_F(TorrentEngineTest, AWorkerThatDoesNotStopEndsTheProcessWithStatusZero) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(60);  // a child that hangs ends instead of holding the test
    close(err[0]);
    dup2(err[1], 2);
    TorrentEngineSetWorkerGate(&HoldForever);
    TorrentEngineSetShutdownWaitMs(0);  // the program's own wait
    if (TorrentEngineAdd(base::Str("magnet:?xt=urn:btih:7777777777777777777777777777777777777777")) != 0) _exit(5);
    TorrentEngineShutdown();
    _exit(6);  // shutdown came back: the worker was joined, which it cannot be
  }
  close(err[1]);
  std::string log;
  char buf[512];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) log.append(buf, size_t(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(log.find("did not stop within 3 s"), std::string::npos) << log;
}

}  // namespace
