// The torrent engine's BitTorrent client over libtorrent: the one file that includes the
// library, so the one that catches what it throws. Every call answers through its result; a
// throw inside the library becomes a refusal (false, null) here.
// Invariant: the session of a TorrentClient is used only by the thread that started it.

#include "places/torrents/torrent_client.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/error_code.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/operations.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <cstring>
#include <vector>

#include "vorn/base/whole_file.h"

struct TorrentMeta {
  std::shared_ptr<const lt::torrent_info> info;
};

// A flush the engine asked for, and whether the session has answered it.
struct TorrentFlush {
  lt::torrent_handle handle;
  bool written = false;
};

// The first file a download's storage failed on since the download was last going, as the
// session's file error said it. The session's own error state may name a later and lesser
// failure: a full disk fails a write with "No space left on device", and the mapped file then
// faults as "Bad address" with no file named.
struct TorrentFileError {
  lt::torrent_handle handle;
  lt::operation_t op = lt::operation_t::unknown;
  std::string path;  // as the session gave it: the save folder's path joined with the file's
  lt::error_code reason;
};

struct TorrentClient {
  std::unique_ptr<lt::session> session;
  std::string stateFile;                     // empty: the DHT's state is not kept
  std::vector<TorrentFlush> flushes;         // one per download asked, until it is removed
  std::vector<TorrentFileError> fileErrors;  // one per download held on a storage failure
};

namespace {

// A saved DHT state is a few kilobytes; anything far larger is not ours.
constexpr int kMaxDhtStateBytes = 4 << 20;
// The library's own limit on a .torrent file's bencoded bytes is 10 MB; a torrent of many small
// files may need more tokens than its default allows, never more than these.
constexpr int kMaxTorrentBytes = 64 << 20;
constexpr int kMaxTorrentTokens = 20000000;
// The wait for a peer's answer to the first uTP packet before the session tries that peer over
// TCP instead. The library's 3 s cost every peer that speaks TCP only 4 s before its first byte;
// 1 s is TCP's own first retransmission timeout, and a peer slower than that is still reached,
// over TCP.
constexpr int kUtpConnectTimeoutMs = 1000;

lt::sha1_hash HashOf(const u8 hash[20]) { return lt::sha1_hash(reinterpret_cast<const char*>(hash)); }

void CopyHash(const lt::sha1_hash& from, u8 to[20]) { memcpy(to, from.data(), 20); }

// A path the library will create under the save folder stays inside it: relative, and no part of
// it climbs out. The library cleans names itself; this holds whatever it lets through.
bool TorrentPathStaysInside(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool TorrentFilesStayInside(const lt::file_storage& files) {
  for (lt::file_index_t i : files.file_range()) {
    if (!TorrentPathStaysInside(files.file_path(i))) return false;
    if ((files.file_flags(i) & lt::file_storage::flag_symlink) && !TorrentPathStaysInside(files.symlink(i))) {
      return false;
    }
  }
  return true;
}

// The library reads the scheme in lower case only; "MAGNET:?" starts the same link.
std::string MagnetWithLowerScheme(const char* text, size_t len) {
  std::string link(text, len);
  for (size_t i = 0; i < link.size() && i < 7; i++) {
    if (link[i] >= 'A' && link[i] <= 'Z') link[i] = char(link[i] - 'A' + 'a');
  }
  return link;
}

// "127.0.0.1" listens on port 0 of that address; an IPv6 address is bracketed; a device name
// such as "lo" is taken as the library takes it.
std::string ListenInterfacesOf(const std::string& iface) {
  if (iface.empty()) return "0.0.0.0:0,[::]:0";
  if (iface.find(':') != std::string::npos && iface[0] != '[') return "[" + iface + "]:0";
  return iface + ":0";
}

// A download begins when it is added. It stays auto-managed, so the session still queues it when
// too many run; added paused, as the library adds by default, it would wait for the session's
// next queue round, half a second on.
void TorrentStartAtOnce(lt::add_torrent_params* params) { params->flags &= ~lt::torrent_flags::paused; }

lt::session_params LoadSessionParams(const std::string& stateFile) {
  if (stateFile.empty()) return lt::session_params();
  base::Str bytes, err;
  bool read = vorn::shell::ReadWholeFile(base::Str(stateFile.c_str()), kMaxDhtStateBytes, &bytes, &err);
  base::StrFree(err);
  if (!read) return lt::session_params();  // none yet: the DHT bootstraps
  lt::session_params params;
  try {
    params = lt::read_session_params(lt::span<const char>(bytes.s, bytes.len), lt::session_handle::save_dht_state);
  } catch (...) {
    params = lt::session_params();  // a damaged state file: the DHT starts afresh
  }
  base::StrFree(bytes);
  return params;
}

void ApplyNetworkSettings(lt::settings_pack* pack, const std::string& iface) {
  bool open = iface.empty();
  pack->set_str(lt::settings_pack::listen_interfaces, ListenInterfacesOf(iface));
  pack->set_bool(lt::settings_pack::enable_dht, open);
  pack->set_bool(lt::settings_pack::enable_lsd, open);
  pack->set_bool(lt::settings_pack::enable_upnp, open);
  pack->set_bool(lt::settings_pack::enable_natpmp, open);
  if (!open) pack->set_str(lt::settings_pack::dht_bootstrap_nodes, "");
  pack->set_int(lt::settings_pack::utp_connect_timeout, kUtpConnectTimeoutMs);
  // A peer is known by its address and its port. Known by the address alone, every peer of one
  // host is one entry, which takes the port listed last: a tracker that lists the seeder and then
  // this session's own address on the same host leaves only the entry of this session, which the
  // session bans as itself, and the seeder is never asked.
  pack->set_bool(lt::settings_pack::allow_multiple_connections_per_ip, true);
  // The engine reads each download's status itself; only a change of state wakes it between its
  // rounds, so only those alerts are raised, and the storage ones that say a flush is done or a
  // file failed.
  pack->set_int(lt::settings_pack::alert_mask, lt::alert_category::status | lt::alert_category::storage);
}

TorrentFlush* FlushOf(TorrentClient* client, const lt::torrent_handle& handle) {
  for (TorrentFlush& f : client->flushes) {
    if (f.handle == handle) return &f;
  }
  return nullptr;
}

TorrentFileError* FileErrorOf(TorrentClient* client, const lt::torrent_handle& handle) {
  for (TorrentFileError& e : client->fileErrors) {
    if (e.handle == handle) return &e;
  }
  return nullptr;
}

// Keeps the first failure that names a file; later ones follow from it.
void KeepFileError(TorrentClient* client, const lt::file_error_alert& a) {
  const char* path = a.filename();
  if (!path || !*path || !a.error || FileErrorOf(client, a.handle)) return;
  client->fileErrors.push_back(TorrentFileError{a.handle, a.op, path, a.error});
}

// Takes the session's alerts; true when there were any. A flush alert marks the download's asked
// flush written, except one for `stale`: that download's flush is only being asked now, so an
// alert already waiting answers an earlier release of its files (the session releases them on
// its own, such as when it pauses a download), which may have come before its last blocks. A file
// error is kept for the download's status.
bool TakeAlerts(TorrentClient* client, const lt::torrent_handle* stale) {
  std::vector<lt::alert*> alerts;
  client->session->pop_alerts(&alerts);
  for (lt::alert* a : alerts) {
    if (auto* failed = lt::alert_cast<lt::file_error_alert>(a)) {
      KeepFileError(client, *failed);
      continue;
    }
    auto* flushed = lt::alert_cast<lt::cache_flushed_alert>(a);
    if (!flushed || (stale && flushed->handle == *stale)) continue;
    if (TorrentFlush* f = FlushOf(client, flushed->handle)) f->written = true;
  }
  return !alerts.empty();
}

std::string TorrentReasonOf(const lt::error_code& ec) {
  std::string reason = ec.message();
  return reason.empty() ? "error " + std::to_string(ec.value()) : reason;
}

// What the storage was doing, as the user would say it.
const char* TorrentVerbOf(lt::operation_t op) {
  switch (op) {
    case lt::operation_t::file_write:
    case lt::operation_t::partfile_write:
    case lt::operation_t::file_fallocate:
    case lt::operation_t::file_truncate:
      return "write";
    case lt::operation_t::file_read:
    case lt::operation_t::partfile_read:
      return "read";
    case lt::operation_t::file_open:
    case lt::operation_t::file_mmap:
      return "open";
    case lt::operation_t::mkdir:
      return "make the folder";
    case lt::operation_t::file_copy:
      return "copy";
    case lt::operation_t::file_rename:
    case lt::operation_t::partfile_move:
      return "move";
    case lt::operation_t::file_remove:
      return "remove";
    default:
      return "use";
  }
}

// The line of a kept file error, the file named under the save folder when it is in it.
std::string TorrentFileErrorLine(const TorrentFileError& e, const std::string& saveDir) {
  std::string path = e.path;
  std::string prefix = saveDir.empty() || saveDir.back() == '/' ? saveDir : saveDir + "/";
  if (!prefix.empty() && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
    path = path.substr(prefix.size());
  }
  return std::string("Could not ") + TorrentVerbOf(e.op) + " " + path + ": " + TorrentReasonOf(e.reason);
}

// The line of the session's error state, when no file error was kept: the session names the file
// by its index in the torrent, or by a few values for what is no file of it.
std::string TorrentErrorLine(const lt::torrent_status& st, const lt::torrent_info* info) {
  std::string reason = TorrentReasonOf(st.errc);
  if (st.error_file == lt::torrent_status::error_file_partfile) return "Could not use the part file: " + reason;
  if (st.error_file == lt::torrent_status::error_file_metadata)
    return "Could not read the torrent's metadata: " + reason;
  if (info && st.error_file >= lt::file_index_t(0) && st.error_file < info->files().end_file()) {
    return "Could not use " + info->files().file_path(st.error_file) + ": " + reason;
  }
  return "Stopped on an error: " + reason;
}

// The line for a download the session holds on an error; empty while it is going. The session
// holds it in its error state, or, after a failed write, for a while in upload mode (it then
// tries again on its own); either way it asks for no data. A download that is going again has
// its kept file error forgotten, so no stale line stays and a later failure is the first again.
std::string TorrentHeldLine(TorrentClient* client, const lt::torrent_handle& handle, const lt::torrent_status& st,
                            const lt::torrent_info* info) {
  bool held = bool(st.errc) || (st.flags & lt::torrent_flags::upload_mode);
  if (!held) {
    std::erase_if(client->fileErrors, [&](const TorrentFileError& e) { return e.handle == handle; });
    return std::string();
  }
  TorrentFileError* kept = FileErrorOf(client, handle);
  if (!kept && st.errc) {
    // The session's file error may still wait among the alerts: it says more than the state.
    TakeAlerts(client, nullptr);
    kept = FileErrorOf(client, handle);
  }
  if (kept) return TorrentFileErrorLine(*kept, st.save_path);
  return st.errc ? TorrentErrorLine(st, info) : std::string();
}

}  // namespace

bool TorrentReadMagnet(base::Str text, TorrentSource* out) {
  try {
    lt::error_code ec;
    lt::add_torrent_params params = lt::parse_magnet_uri(MagnetWithLowerScheme(text.s, size_t(text.len)), ec);
    if (ec || !params.info_hashes.has_v1()) return false;
    CopyHash(params.info_hashes.v1, out->hash);
    out->name = params.name;
    out->totalSize = 0;
    out->meta = nullptr;
    return true;
  } catch (...) {
    return false;
  }
}

bool TorrentReadMetadata(base::Str bytes, TorrentSource* out) {
  if (bytes.len <= 0 || bytes.len > kMaxTorrentBytes) return false;
  try {
    lt::load_torrent_limits limits;
    limits.max_buffer_size = kMaxTorrentBytes;
    limits.max_decode_tokens = kMaxTorrentTokens;
    auto info = std::make_shared<lt::torrent_info>(lt::span<const char>(bytes.s, bytes.len), limits, lt::from_span);
    if (!info->info_hashes().has_v1() || !TorrentFilesStayInside(info->files())) return false;
    auto meta = std::make_shared<TorrentMeta>();
    meta->info = info;
    CopyHash(info->info_hashes().v1, out->hash);
    out->name = info->name();
    out->totalSize = u64(info->total_size());
    out->meta = meta;
    return true;
  } catch (...) {
    return false;
  }
}

TorrentClient* TorrentClientStart(const TorrentClientOptions& options) {
  try {
    auto client = std::make_unique<TorrentClient>();
    // The DHT's state is kept only while the DHT runs.
    if (options.listenInterface.empty() && !options.stateDir.empty())
      client->stateFile = options.stateDir + "/dht-state";
    lt::session_params params = LoadSessionParams(client->stateFile);
    ApplyNetworkSettings(&params.settings, options.listenInterface);
    client->session = std::make_unique<lt::session>(std::move(params));
    if (options.onEvent) {
      void (*onEvent)(void*) = options.onEvent;
      void* context = options.eventContext;
      client->session->set_alert_notify([onEvent, context] { onEvent(context); });
    }
    return client.release();
  } catch (...) {
    return nullptr;
  }
}

void TorrentClientStop(TorrentClient* client) {
  if (!client) return;
  try {
    if (!client->stateFile.empty()) {
      std::vector<char> state = lt::write_session_params_buf(
          client->session->session_state(lt::session_handle::save_dht_state), lt::session_handle::save_dht_state);
      vorn::shell::WriteFileAtomic(client->stateFile.c_str(), state.data(), int64_t(state.size()));
    }
  } catch (...) {
    // the state is lost; the DHT bootstraps again next time
  }
  try {
    client->session->set_alert_notify([] {});  // nothing is told of the session's last alerts
    client->session.reset();                   // waits for the library's threads, trackers told briefly
  } catch (...) {}
  delete client;
}

bool TorrentClientAddMetadata(TorrentClient* client, const TorrentMeta& meta, const std::string& saveDir) {
  if (!client || !meta.info) return false;
  try {
    lt::add_torrent_params params;
    // The session's copy: the library may change what it holds, the engine's item keeps its own.
    params.ti = std::make_shared<lt::torrent_info>(*meta.info);
    params.save_path = saveDir;
    TorrentStartAtOnce(&params);
    lt::error_code ec;
    client->session->add_torrent(std::move(params), ec);
    return !ec;
  } catch (...) {
    return false;
  }
}

bool TorrentClientAddMagnet(TorrentClient* client, const std::string& magnet, const std::string& saveDir) {
  if (!client) return false;
  try {
    lt::error_code ec;
    lt::add_torrent_params params = lt::parse_magnet_uri(MagnetWithLowerScheme(magnet.data(), magnet.size()), ec);
    if (ec) return false;
    params.save_path = saveDir;
    TorrentStartAtOnce(&params);
    client->session->add_torrent(std::move(params), ec);
    return !ec;
  } catch (...) {
    return false;
  }
}

bool TorrentClientStatusOf(TorrentClient* client, const u8 hash[20], TorrentClientStatus* out) {
  if (!client) return false;
  try {
    lt::torrent_handle handle = client->session->find_torrent(HashOf(hash));
    if (!handle.is_valid()) return false;
    lt::torrent_status st = handle.status(lt::torrent_handle::query_torrent_file | lt::torrent_handle::query_save_path);
    out->hasMetadata = st.has_metadata;
    out->complete = st.has_metadata && (st.is_finished || st.is_seeding);
    TorrentFlush* flush = FlushOf(client, handle);
    out->written = flush && flush->written;
    out->progress = double(st.progress);
    out->totalSize = st.total_wanted > 0 ? u64(st.total_wanted) : 0;
    out->downloaded = st.total_wanted_done > 0 ? u64(st.total_wanted_done) : 0;
    out->received = st.total_payload_download > 0 ? u64(st.total_payload_download) : 0;
    out->peers = st.num_peers;
    out->hasFiles = false;
    out->firstFilePath.clear();
    std::shared_ptr<const lt::torrent_info> info = st.torrent_file.lock();
    if (info) {
      const lt::file_storage& files = info->files();
      for (lt::file_index_t i : files.file_range()) {
        if (files.pad_file_at(i)) continue;  // alignment filler, never the torrent's first real file
        out->firstFilePath = files.file_path(i);
        out->hasFiles = true;
        break;
      }
    }
    out->error = TorrentHeldLine(client, handle, st, info.get());
    return true;
  } catch (...) {
    return false;
  }
}

// The session promises that what it held of the download when flush_cache was called is in the
// files once it posts the download's cache_flushed_alert: it runs the flush after every write
// queued before it. A piece that passed its check may still be one of those writes.
bool TorrentClientFlush(TorrentClient* client, const u8 hash[20]) {
  if (!client) return false;
  try {
    lt::torrent_handle handle = client->session->find_torrent(HashOf(hash));
    if (!handle.is_valid()) return false;
    if (FlushOf(client, handle)) return true;
    TakeAlerts(client, &handle);  // what waits now cannot answer this flush
    client->flushes.push_back(TorrentFlush{handle, false});
    handle.flush_cache();
    return true;
  } catch (...) {
    return false;
  }
}

bool TorrentClientTakeEvents(TorrentClient* client) {
  if (!client) return false;
  try {
    return TakeAlerts(client, nullptr);
  } catch (...) {
    return false;
  }
}

void TorrentClientRemove(TorrentClient* client, const u8 hash[20]) {
  if (!client) return;
  try {
    lt::torrent_handle handle = client->session->find_torrent(HashOf(hash));
    if (!handle.is_valid()) return;
    std::erase_if(client->flushes, [&](const TorrentFlush& f) { return f.handle == handle; });
    std::erase_if(client->fileErrors, [&](const TorrentFileError& e) { return e.handle == handle; });
    client->session->remove_torrent(handle);
  } catch (...) {}
}
