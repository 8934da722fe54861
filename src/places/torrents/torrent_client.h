#pragma once
// The BitTorrent client under the torrent engine: one session of the BitTorrent library with its
// DHT, and the readers of magnet links and .torrent files. Only torrent_client.cpp includes the
// library's headers; everything here is plain data, and no call throws.
//
//   engine worker: c = TorrentClientStart(options) ── TorrentClientAdd* ── TorrentClientStatusOf
//                  ── TorrentClientFlush ── TorrentClientTakeEvents ── TorrentClientRemove
//                  ── TorrentClientStop(c)

#include <memory>
#include <string>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

// Parsed .torrent metadata, shared between the engine's item and the client.
struct TorrentMeta;

// What the engine learns of a source before the client sees it.
struct TorrentSource {
  u8 hash[20] = {};                         // the v1 info hash
  std::string name;                         // the display name, or the torrent's name
  u64 totalSize = 0;                        // known only with metadata
  std::shared_ptr<const TorrentMeta> meta;  // null for a magnet link
};

// Reads a magnet link: its v1 info hash ("xt" of "urn:btih:") and its display name as the link
// gives it. False when the link does not parse or names no v1 hash (a hash of zeros is returned
// as such; the engine refuses it).
bool TorrentReadMagnet(base::Str text, TorrentSource* out);
// Reads the bytes of a .torrent file. False for bytes that are no torrent, a torrent without a
// v1 info hash (v2 only), or one whose file names would lead out of the folder it is saved in.
bool TorrentReadMetadata(base::Str bytes, TorrentSource* out);

// How the session meets the network. With a listen interface named, the session listens on it
// alone and keeps to its trackers and given peers: no DHT, no local peer discovery, no UPnP and
// no NAT-PMP. Without one it listens on every interface and uses all four.
struct TorrentClientOptions {
  std::string stateDir;         // the DHT's saved state lives here; empty: none kept
  std::string listenInterface;  // such as "127.0.0.1"; empty: every interface
  // Called when the session has news of a download (its state changed: metadata came, the last
  // piece was checked, its data was written out, an error stopped it) and no earlier news waits
  // untaken. It runs on one of
  // the library's threads, or inside a client call: it must be short, must not block for long and
  // must not call the client. Null for none.
  void (*onEvent)(void* context) = nullptr;
  void* eventContext = nullptr;
};

struct TorrentClient;

// Starts a session on a free port; null when the library could not start one.
TorrentClient* TorrentClientStart(const TorrentClientOptions& options);
// Saves the DHT's state, stops the session and frees it; nothing for null.
void TorrentClientStop(TorrentClient* client);

// Hands a download to the session, saved under saveDir. False when the session refused it.
bool TorrentClientAddMetadata(TorrentClient* client, const TorrentMeta& meta, const std::string& saveDir);
bool TorrentClientAddMagnet(TorrentClient* client, const std::string& magnet, const std::string& saveDir);

// The state of one download as the session reports it.
struct TorrentClientStatus {
  bool hasMetadata = false;
  // Every wanted piece is downloaded and checked. The session checks a piece from the blocks it
  // still holds in memory, so some of them may not be in the files yet: see written.
  bool complete = false;
  // The session has said that what it held of the download when TorrentClientFlush asked is in
  // its files (a reader of the files sees it all). False until then, and without that call.
  bool written = false;
  double progress = 0;  // 0 to 1
  u64 totalSize = 0;
  u64 downloaded = 0;  // of the wanted bytes, those the session has: checked on disk or received
  // The download's data received from peers since it was added to the session, counted as it
  // arrives: never what the session's check found already in the files.
  u64 received = 0;
  int peers = 0;
  bool hasFiles = false;
  std::string firstFilePath;  // relative to the save folder, "/" between its parts
  // Why the session holds the download, as one line for the user: what it could not do with
  // which file (under the save folder) and the system's reason, such as "Could not write
  // a/b.bin: No space left on device". Empty while the download is going: the line goes as soon
  // as the session takes the download up again, as it may on its own after a failed write.
  std::string error;
};
// False when the session does not know the hash.
bool TorrentClientStatusOf(TorrentClient* client, const u8 hash[20], TorrentClientStatus* out);
// Asks the session to write what it holds of the download into its files and to close them;
// StatusOf reports written once it says it has. Asked again for the same download, nothing more
// is asked. False when the session does not know the hash.
bool TorrentClientFlush(TorrentClient* client, const u8 hash[20]);
// Takes the news that made onEvent run, so that the next news calls it again. False when there
// was none.
bool TorrentClientTakeEvents(TorrentClient* client);
// Stops the download's transfers and forgets its flush; the files downloaded so far stay.
void TorrentClientRemove(TorrentClient* client, const u8 hash[20]);
