// A swarm on 127.0.0.1 for the torrent tests and the benchmark: an HTTP tracker stand-in whose
// every announce names the seeder (and, when asked, the announcing peer itself), and a seeding
// libtorrent session that keeps to the loopback interface (no DHT, no local peer discovery, no
// UPnP, no NAT-PMP). Content is made by the test in its own folder; torrents are made from it
// with the library's own maker. Nothing here reaches beyond the loopback interface. Sources that
// include this get libtorrent's compile flags (mvx_torrent_sources).
#pragma once

#include <arpa/inet.h>
#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/hex.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http_test_server.h"

// Whether done() holds within the deadline, asked every pollMs and once more at the deadline: a
// download, a tracker's announce or a session's answer comes when the loaded machine gets to it.
inline bool TorrentTestEventually(const std::function<bool()>& done, int seconds, int pollMs = 50) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return done();
}

// Bytes of a fixed pseudo-random sequence (xorshift), the same for the same seed.
inline std::string TorrentTestBytes(size_t n, uint64_t seed) {
  std::string out(n, '\0');
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (size_t i = 0; i < n; i++) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    out[i] = char(x >> 24);
  }
  return out;
}

inline void TorrentTestWrite(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string TorrentTestRead(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bencoded .torrent of the file or folder at parent/name, v1 only (the engine's kind),
// announcing to tracker when it is not empty.
inline std::string TorrentTestMake(const std::filesystem::path& parent, const std::string& name,
                                   const std::string& tracker, int pieceSize = 0) {
  lt::file_storage files;
  lt::add_files(files, (parent / name).string());
  lt::create_torrent ct(files, pieceSize, lt::create_torrent::v1_only);
  if (!tracker.empty()) ct.add_tracker(tracker);
  lt::set_piece_hashes(ct, parent.string());
  std::string out;
  lt::bencode(std::back_inserter(out), ct.generate());
  return out;
}

// The v1 info hash of a .torrent's bytes in lower-case hexadecimal.
inline std::string TorrentTestHashHex(const std::string& torrent) {
  lt::torrent_info info(lt::span<const char>(torrent.data(), long(torrent.size())), lt::from_span);
  return lt::aux::to_hex(info.info_hashes().v1);
}

// A magnet link with no tracker that names one peer.
inline std::string TorrentTestMagnet(const std::string& hashHex, const std::string& displayName, int peerPort) {
  std::string link = "magnet:?xt=urn:btih:" + hashHex;
  if (!displayName.empty()) link += "&dn=" + displayName;
  if (peerPort > 0) link += "&x.pe=127.0.0.1:" + std::to_string(peerPort);
  return link;
}

// A session that keeps to 127.0.0.1 and nothing else.
inline lt::settings_pack TorrentTestLoopbackSettings() {
  lt::settings_pack pack;
  pack.set_str(lt::settings_pack::listen_interfaces, "127.0.0.1:0");
  pack.set_bool(lt::settings_pack::enable_dht, false);
  pack.set_bool(lt::settings_pack::enable_lsd, false);
  pack.set_bool(lt::settings_pack::enable_upnp, false);
  pack.set_bool(lt::settings_pack::enable_natpmp, false);
  pack.set_str(lt::settings_pack::dht_bootstrap_nodes, "");
  pack.set_int(lt::settings_pack::alert_mask, 0);
  return pack;
}

// Where the tracker lists the announcing peer's own address and port beside the seeder: a real
// tracker answers a peer with the swarm it knows, the asker among them, in any order.
enum class TorrentTestSelfListed { No, AfterSeeder, BeforeSeeder };

class TorrentTestSwarm {
 public:
  // uploadLimit: the seeder's bytes per second, 0 for none.
  explicit TorrentTestSwarm(int uploadLimit = 0, TorrentTestSelfListed self = TorrentTestSelfListed::No)
      : uploadLimit_(uploadLimit),
        self_(self),
        tracker_([this](const TestHttpRequest& r, TestHttpConn& c) { Announce(r, c); }) {
    lt::settings_pack pack = TorrentTestLoopbackSettings();
    // Every peer of the tests is on 127.0.0.1: one address, many peers.
    pack.set_bool(lt::settings_pack::allow_multiple_connections_per_ip, true);
    // TCP only, as aria2c (the benchmark's peer) speaks it: both clients fetch over the same kind
    // of connection from this seeder.
    pack.set_bool(lt::settings_pack::enable_incoming_utp, false);
    pack.set_bool(lt::settings_pack::enable_outgoing_utp, false);
    seeder_ = std::make_unique<lt::session>(lt::session_params(pack));
    TorrentTestEventually([this] { return seeder_->listen_port() != 0; }, 5);
    port_ = seeder_->listen_port();
  }
  ~TorrentTestSwarm() { seeder_.reset(); }

  std::string TrackerUrl() const { return tracker_.Url("/announce"); }
  int SeederPort() const { return port_; }
  int AnnounceCount() { return tracker_.RequestCount(); }
  // Announces answered with the announcing peer's own address among the peers.
  int SelfListedCount() const { return selfListed_; }

  // Seeds the torrent whose content is at parent (checked first, so it seeds what is on disk).
  void Seed(const std::string& torrent, const std::filesystem::path& parent) {
    lt::add_torrent_params params;
    params.ti =
        std::make_shared<lt::torrent_info>(lt::span<const char>(torrent.data(), long(torrent.size())), lt::from_span);
    params.save_path = parent.string();
    // A torrent's own limit holds for loopback peers too (the session's would not).
    if (uploadLimit_ > 0) params.upload_limit = uploadLimit_;
    params.flags |= lt::torrent_flags::seed_mode;
    params.flags &= ~(lt::torrent_flags::auto_managed | lt::torrent_flags::paused);
    seeder_->add_torrent(std::move(params));
  }

  // Writes bytes as parent/name, seeds the torrent made of it, which announces to this tracker,
  // and returns that torrent.
  std::string SeedFile(const std::filesystem::path& parent, const std::string& name, const std::string& bytes) {
    TorrentTestWrite(parent / name, bytes);
    std::string torrent = TorrentTestMake(parent, name, TrackerUrl());
    Seed(torrent, parent);
    return torrent;
  }

 private:
  // A compact peer entry: 127.0.0.1 and the port, in network order.
  static std::string LoopbackPeer(int port) {
    uint32_t ip = htonl(INADDR_LOOPBACK);
    uint16_t p = htons(uint16_t(port));
    std::string peer(reinterpret_cast<const char*>(&ip), 4);
    peer.append(reinterpret_cast<const char*>(&p), 2);
    return peer;
  }

  // The port the announce says its peer listens on; 0 when it names none.
  static int AnnouncedPort(const std::string& target) {
    size_t at = target.find("&port=");
    if (at == std::string::npos) at = target.find("?port=");
    return at == std::string::npos ? 0 : atoi(target.c_str() + at + 6);
  }

  // Every announce gets the seeder as a compact peer, but the seeder's own; with self_ the
  // announcer itself too, before or after the seeder.
  void Announce(const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target.rfind("/announce", 0) != 0) return (void)c.Respond(404, "");
    int asker = AnnouncedPort(r.target);
    if (asker == SeederPort()) return (void)c.Respond(200, "d8:intervali5e5:peers0:e");
    std::string peers = LoopbackPeer(SeederPort());
    if (self_ == TorrentTestSelfListed::AfterSeeder) peers += LoopbackPeer(asker);
    if (self_ == TorrentTestSelfListed::BeforeSeeder) peers = LoopbackPeer(asker) + peers;
    if (self_ != TorrentTestSelfListed::No && asker > 0) selfListed_++;
    c.Respond(200, "d8:intervali5e5:peers" + std::to_string(peers.size()) + ":" + peers + "e");
  }

  int uploadLimit_ = 0;  // bytes per second of each seeded torrent, 0 for none
  TorrentTestSelfListed self_ = TorrentTestSelfListed::No;
  std::atomic<int> selfListed_{0};  // announces answered with the asker among the peers
  std::atomic<int> port_{0};        // read by the tracker's threads
  TestHttpServer tracker_;
  std::unique_ptr<lt::session> seeder_;
};
