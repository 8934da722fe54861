// The torrent engine: the list of downloads shared with one worker thread under gMutex, the
// pending folder that keeps unfinished downloads across runs, and the worker's rounds over the
// BitTorrent client. gMutex is never held across a call into the client: the worker copies the
// list under it, works on the copy unlocked, and takes it again only to write an item's fields.
// Items are shared handles, so a download removed while the worker holds its copy stays valid.

#include "places/torrents/torrent_engine.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "places/torrents/torrent_client.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/whole_file.h"

namespace {

// A .torrent file is read whole; the client's own limit on its bytes.
constexpr int kMaxTorrentFileBytes = 64 << 20;
// A kept magnet link; links are a few hundred bytes, a kilobyte or two with many trackers.
constexpr int kMaxMagnetFileBytes = 1 << 20;
// The worker's round: at least once a second, and at once for a removal, the stop, or news from
// the client (a download got its metadata or finished), so a finish shows without waiting out
// the second.
constexpr int kTorrentRoundMs = 1000;
// Speed samples closer than this keep the last speed, so it is steady at the front end's
// 500 ms refresh.
constexpr double kTorrentSpeedSampleSeconds = 0.5;
// What shutdown waits for the worker before it ends the process instead.
constexpr int kTorrentShutdownWaitMs = 3000;
// The longest wait from a download's last piece checked to the client's word that its data is in
// the files. The client writes what it holds in well under a second; a minute is for a loaded
// machine or a slow disk. Past it the download fails rather than wait for ever.
constexpr int kTorrentWrittenWaitMs = 60000;
// The row's line for a download whose data the client never confirmed written.
constexpr const char* kTorrentNotWritten = "Not confirmed written to disk";

using TorrentClock = std::chrono::steady_clock;

struct TorrentItem {
  int id = 0;
  std::string hashHex;  // 40 lower-case hexadecimal characters
  u8 hash[20] = {};
  std::string name;
  std::string magnet;                       // the link as given; empty for a .torrent file
  std::shared_ptr<const TorrentMeta> meta;  // null for a magnet link
  std::string saveDir;
  bool added = false;  // handed to the client; only the worker reads and writes it
  double progress = 0;
  u64 totalSize = 0;
  u64 speed = 0;
  // The last speed sample, only the worker's: the bytes received from peers, and when.
  u64 lastBytes = 0;
  double lastSampleAt = 0;  // seconds on gSpeedClock
  bool hasSample = false;
  int peers = 0;
  bool hasMetadata = false;
  // The worker's own: every piece is checked (since checkedAt), the flush is asked, and the
  // download is settled (finished or failed, and out of the client).
  bool checked = false;
  TorrentClock::time_point checkedAt;
  bool flushAsked = false;
  bool settled = false;
  bool finished = false;  // its data is in the files
  // Why the download cannot go on, for its row; empty while it can. Either the client's error,
  // taken afresh from each status (so it goes when the client clears it), or, once settled, that
  // the client never said the data is in the files.
  std::string error;
};

using TorrentItemHandle = std::shared_ptr<TorrentItem>;

base::Mutex gMutex;
ConditionVariable gWake;
ConditionVariable gStopped;
std::vector<TorrentItemHandle> gItems;
std::vector<TorrentItemHandle> gRemoved;
ThreadHandlePosix* gThread = nullptr;
std::string gSaveDir;
std::string gStateDir;
std::string gPendingDir;
std::string gListenInterface;
int gNextHandle = 1;
int gRoundMs = kTorrentRoundMs;
int gShutdownWaitMs = kTorrentShutdownWaitMs;
int gWrittenWaitMs = kTorrentWrittenWaitMs;
bool gClientEvent = false;  // the client has news the worker has not taken yet
volatile int gStop = 0;
bool gWorkerDone = false;
void (*gWorkerGate)() = nullptr;
bool (*gFlushGate)() = nullptr;
void (*gStatusFilter)(TorrentClientStatus* st) = nullptr;

double TorrentSteadySeconds() { return std::chrono::duration<double>(TorrentClock::now().time_since_epoch()).count(); }

double (*gSpeedClock)() = &TorrentSteadySeconds;

std::string TorrentStdStr(base::Str s) { return s.len > 0 ? std::string(s.s, size_t(s.len)) : std::string(); }

base::Str TorrentStrOf(const std::string& s) { return base::Str(s.data(), int(s.size())); }

std::string TorrentPendingPath(const std::string& hashHex, const char* ext) {
  return gPendingDir + "/" + hashHex + ext;
}

bool TorrentHashIsZero(const u8 hash[20]) {
  for (int i = 0; i < 20; i++) {
    if (hash[i] != 0) return false;
  }
  return true;
}

// Under gMutex.
bool TorrentListHasHashLocked(const std::string& hashHex) {
  for (const TorrentItemHandle& item : gItems) {
    if (item->hashHex == hashHex) return true;
  }
  return false;
}

// --- The worker ---

// The speed after this status: the bytes received from peers since the last sample over its
// age. Only received bytes count: the bytes the client has grow by whole checked pieces (a
// steady transfer would read as nothing between two pieces) and by what a resume's check finds
// on disk, which no peer sent. The client counts afresh from 0 when it restarts a download, so
// a count below the last one is all received since then. Only the worker samples: unlocked.
u64 TorrentWorkerSampleSpeed(TorrentItem* item, const TorrentClientStatus& st) {
  double now = gSpeedClock();
  if (!item->hasSample) {
    item->lastBytes = st.received;
    item->lastSampleAt = now;
    item->hasSample = true;
    return 0;
  }
  double elapsed = now - item->lastSampleAt;
  if (elapsed < kTorrentSpeedSampleSeconds) return item->speed;
  u64 grown = st.received >= item->lastBytes ? st.received - item->lastBytes : st.received;
  item->lastBytes = st.received;
  item->lastSampleAt = now;
  return u64(double(grown) / elapsed);
}

// Takes the status's fields into the item: the speed first, then the shared fields under gMutex.
void TorrentWorkerTakeStatus(TorrentItem* item, const TorrentClientStatus& st) {
  u64 speed = TorrentWorkerSampleSpeed(item, st);
  gMutex.Lock();
  item->speed = speed;
  item->progress = st.progress;
  item->peers = st.peers;
  item->hasMetadata = st.hasMetadata;
  if (st.hasMetadata) {
    item->totalSize = st.totalSize;
    if (st.hasFiles) {
      size_t slash = st.firstFilePath.find('/');
      item->name = slash == std::string::npos ? st.firstFilePath : st.firstFilePath.substr(0, slash);
    }
  }
  bool newError = !st.error.empty() && st.error != item->error;
  item->error = st.error;
  std::string name = newError ? item->name : std::string();
  gMutex.Unlock();
  if (newError) {
    TempArenaScope scope;
    base::logf("torrents: %s stopped: %s", TorrentStrOf(name), TorrentStrOf(st.error));
  }
}

// A download whose every piece is checked is finished only once the client says its data is in
// the files: the client checks a piece from the blocks it still holds in memory, so a reader of a
// file at once (the user, a move, the next program) could find its end missing. Then it leaves
// the client at once, so it is never seeded. Without that word within gWrittenWaitMs it fails
// and leaves the client too: its row neither waits for ever nor claims data that may be missing,
// even when the client no longer knows the download or no longer has all of it. st is null when
// the client does not know it.
void TorrentWorkerSettle(TorrentClient* client, TorrentItem* item, const TorrentClientStatus* st) {
  TorrentClock::time_point now = TorrentClock::now();
  if (!item->checked) {
    item->checked = true;
    item->checkedAt = now;
  }
  // st was read before this round's ask, so an ask made now is answered in a later round.
  bool written = item->flushAsked && st && st->complete && st->written;
  if (!item->flushAsked && (!gFlushGate || gFlushGate())) item->flushAsked = TorrentClientFlush(client, item->hash);
  bool late = now - item->checkedAt >= std::chrono::milliseconds(gWrittenWaitMs);
  if (!written && !late) return;
  TorrentClientRemove(client, item->hash);
  item->settled = true;
  gMutex.Lock();
  item->finished = written;
  if (!written) item->error = kTorrentNotWritten;
  std::string name = item->name;
  gMutex.Unlock();
  if (!written) {
    TempArenaScope scope;
    base::logf("torrents: %s was not confirmed written to disk within %.1f s", TorrentStrOf(name),
               double(gWrittenWaitMs) / 1000);
  }
}

void TorrentWorkerVisitItem(TorrentClient* client, TorrentItem* item) {
  if (!item->added) {
    if (item->meta) TorrentClientAddMetadata(client, *item->meta, item->saveDir);
    else TorrentClientAddMagnet(client, item->magnet, item->saveDir);
    item->added = true;
  }
  if (item->settled) return;  // out of the client: its fields are final
  TorrentClientStatus st;
  bool known = TorrentClientStatusOf(client, item->hash, &st);
  if (known && gStatusFilter) gStatusFilter(&st);
  if (known) TorrentWorkerTakeStatus(item, st);  // else the fields stay as they were
  // Stopped on an error (an unwritable save folder, a full disk, a file that cannot be opened):
  // the client makes no progress and what it says of the files cannot be trusted, so the
  // download is neither finished nor taken out of the client. It stays there as the client left
  // it, so that a client that clears the error goes on from here and its row with it.
  if (known && !st.error.empty()) return;
  if ((known && st.complete) || item->checked) TorrentWorkerSettle(client, item, known ? &st : nullptr);
}

// On one of the client's threads: the next round starts now.
void TorrentWorkerOnClientEvent(void*) {
  gMutex.Lock();
  gClientEvent = true;
  gWake.Signal();
  gMutex.Unlock();
}

// Waits on gWake with gMutex held until the stop, a removal, news from the client, or the end of
// the round. An add alone is waited through: the next round picks it up.
void TorrentWorkerWaitLocked() {
  TorrentClock::time_point until = TorrentClock::now() + std::chrono::milliseconds(gRoundMs);
  while (!AtomicBoolGet(&gStop) && gRemoved.empty() && !gClientEvent) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TorrentClock::now()).count();
    if (left <= 0) return;
    gWake.WaitFor(&gMutex, int(left));
  }
}

void TorrentWorkerLoop(TorrentClient* client) {
  gMutex.Lock();
  while (!AtomicBoolGet(&gStop)) {
    std::vector<TorrentItemHandle> removed;
    removed.swap(gRemoved);
    std::vector<TorrentItemHandle> items = gItems;
    // Cleared before the news is taken: news that comes after the take sets it again.
    gClientEvent = false;
    gMutex.Unlock();
    TorrentClientTakeEvents(client);
    for (const TorrentItemHandle& item : removed) {
      if (item->added) TorrentClientRemove(client, item->hash);
    }
    removed.clear();
    for (const TorrentItemHandle& item : items) TorrentWorkerVisitItem(client, item.get());
    gMutex.Lock();
    TorrentWorkerWaitLocked();
    // items, the round's copy, is released here, after the wait
  }
  gMutex.Unlock();
}

// The folders and the interface are set before the worker starts and stay as they are while it
// runs (TorrentEngineInit comes only after a shutdown), so it reads them unlocked.
void TorrentWorker() {
  if (gWorkerGate) gWorkerGate();
  TorrentClientOptions options;
  options.stateDir = gStateDir;
  options.listenInterface = gListenInterface;
  options.onEvent = &TorrentWorkerOnClientEvent;
  TorrentClient* client = TorrentClientStart(options);
  if (!client) base::log(base::Str("torrents: the BitTorrent session could not start"));
  TorrentWorkerLoop(client);
  TorrentClientStop(client);
  gMutex.Lock();
  gWorkerDone = true;
  gStopped.Broadcast();
  gMutex.Unlock();
}

// Under gMutex.
void TorrentStartWorkerLocked() {
  if (!gThread) gThread = StartThread(base::MakeFunc0(&TorrentWorker), base::Str("torrent-engine"));
}

// --- Adding ---

// The item of a magnet link; false when it names no usable info hash.
bool TorrentItemFromMagnet(base::Str source, TorrentItem* item) {
  TorrentSource src;
  if (!TorrentReadMagnet(source, &src) || TorrentHashIsZero(src.hash)) return false;
  memcpy(item->hash, src.hash, 20);
  item->name = src.name;
  for (char& c : item->name) {
    if (c == '+') c = ' ';
  }
  item->magnet = TorrentStdStr(source);
  return true;
}

// The item of a .torrent file, whose bytes are kept in *bytes (heap) for the pending copy.
bool TorrentItemFromFile(base::Str path, TorrentItem* item, base::Str* bytes) {
  base::Str err;
  bool read = vorn::shell::ReadWholeFile(path, kMaxTorrentFileBytes, bytes, &err);
  base::StrFree(err);  // a file that cannot be read is one more source that cannot start
  if (!read) return false;
  TorrentSource src;
  if (!TorrentReadMetadata(*bytes, &src) || TorrentHashIsZero(src.hash)) return false;
  memcpy(item->hash, src.hash, 20);
  item->name = src.name;
  item->totalSize = src.totalSize;
  item->meta = src.meta;
  item->hasMetadata = true;
  return true;
}

// The pending copy of the source: the .torrent file's bytes, or the link without a newline.
void TorrentKeepPending(const TorrentItem& item, base::Str fileBytes) {
  if (gPendingDir.empty()) return;
  if (item.meta) {
    std::string path = TorrentPendingPath(item.hashHex, ".torrent");
    vorn::shell::WriteFileAtomic(path.c_str(), fileBytes.s, fileBytes.len);
  } else {
    std::string path = TorrentPendingPath(item.hashHex, ".magnet");
    vorn::shell::WriteFileAtomic(path.c_str(), item.magnet.data(), int64_t(item.magnet.size()));
  }
}

TorrentAddResult TorrentAddSourceParsed(const TorrentItemHandle& item, base::Str fileBytes, bool persist) {
  char hex[41];
  base::HexEncode(item->hash, 20, hex);
  item->hashHex.assign(hex, 40);
  if (item->name.empty()) item->name = item->hashHex;
  gMutex.Lock();
  if (TorrentListHasHashLocked(item->hashHex)) {
    gMutex.Unlock();
    return TorrentAddAlreadyDownloading;
  }
  item->id = gNextHandle++;
  gItems.push_back(item);
  TorrentStartWorkerLocked();
  gWake.Signal();
  gMutex.Unlock();
  // Written unlocked, so the worker never waits on the disk; only the main thread adds and
  // removes, so no removal of this item comes between. The worker reads none of what it writes.
  if (persist) TorrentKeepPending(*item, fileBytes);
  return TorrentAddStarted;
}

TorrentAddResult AddSource(base::Str source, bool persist) {
  if (gSaveDir.empty() || source.len <= 0) return TorrentAddCouldNotStart;
  TorrentItemHandle item = std::make_shared<TorrentItem>();
  item->saveDir = gSaveDir;
  base::Str fileBytes;
  bool parsed = base::StrStartsWithI(source, "magnet:") ? TorrentItemFromMagnet(source, item.get())
                                                        : TorrentItemFromFile(source, item.get(), &fileBytes);
  // The save folder is made when something is to be saved into it: a start that downloads
  // nothing leaves the home folder as it was.
  if (parsed) dir::CreateAll(TorrentStrOf(gSaveDir), nullptr);
  TorrentAddResult result = parsed ? TorrentAddSourceParsed(item, fileBytes, persist) : TorrentAddCouldNotStart;
  base::StrFree(fileBytes);
  return result;
}

}  // namespace

void TorrentEngineInit(base::Str saveDir, base::Str stateDir, base::Str pendingDir, base::Str listenInterface) {
  gSaveDir = TorrentStdStr(saveDir);
  gStateDir = TorrentStdStr(stateDir);
  gPendingDir = TorrentStdStr(pendingDir);
  gListenInterface = TorrentStdStr(listenInterface);
  for (const std::string* dir : {&gStateDir, &gPendingDir}) {
    if (!dir->empty()) dir::CreateAll(TorrentStrOf(*dir), nullptr);
  }
}

TorrentAddResult TorrentEngineAdd(base::Str source) { return AddSource(source, true); }

TorrentAddResult TorrentEngineRestore(base::Str name) {
  if (gSaveDir.empty() || name.len <= 0 || gPendingDir.empty()) return TorrentAddCouldNotStart;
  if (memchr(name.s, '/', size_t(name.len))) return TorrentAddCouldNotStart;  // a name, never a path
  std::string path = gPendingDir + "/" + TorrentStdStr(name);
  if (name.len >= 9 && base::StrEndsWith(name, base::Str(".torrent"))) {
    TorrentAddResult result = AddSource(TorrentStrOf(path), false);
    if (result == TorrentAddCouldNotStart && access(path.c_str(), R_OK) == 0) file::Delete(TorrentStrOf(path));
    return result;
  }
  if (name.len >= 8 && base::StrEndsWith(name, base::Str(".magnet"))) {
    base::Str link, err;
    vorn::shell::ReadWholeFile(TorrentStrOf(path), kMaxMagnetFileBytes, &link, &err);
    base::StrFree(err);
    TorrentAddResult result = AddSource(link, false);
    base::StrFree(link);
    if (result == TorrentAddCouldNotStart) file::Delete(TorrentStrOf(path));
    return result;
  }
  return TorrentAddCouldNotStart;
}

void TorrentEngineRemove(int id) {
  gMutex.Lock();
  for (size_t i = 0; i < gItems.size(); i++) {
    if (gItems[i]->id != id) continue;
    if (!gPendingDir.empty()) {
      file::Delete(TorrentStrOf(TorrentPendingPath(gItems[i]->hashHex, ".torrent")));
      file::Delete(TorrentStrOf(TorrentPendingPath(gItems[i]->hashHex, ".magnet")));
    }
    gRemoved.push_back(gItems[i]);
    gItems.erase(gItems.begin() + long(i));
    gWake.Signal();
    break;
  }
  gMutex.Unlock();
}

int TorrentEngineCount() {
  gMutex.Lock();
  int n = int(gItems.size());
  gMutex.Unlock();
  return n;
}

void TorrentEngineForEach(void (*fn)(const TorrentEngineRow& row, void* context), void* context) {
  gMutex.Lock();
  for (const TorrentItemHandle& item : gItems) {
    TorrentEngineRow row;
    row.id = item->id;
    row.name = TorrentStrOf(item->name);
    row.progress = item->progress;
    row.totalSize = item->totalSize;
    row.speed = item->speed;
    row.peers = item->peers;
    row.hasMetadata = item->hasMetadata;
    row.finished = item->finished;
    row.failed = !item->error.empty();
    row.error = TorrentStrOf(item->error);
    fn(row, context);
  }
  gMutex.Unlock();
}

void TorrentEngineShutdown() {
  gMutex.Lock();
  if (!gThread) {
    gMutex.Unlock();
    return;
  }
  AtomicBoolSet(&gStop, true);
  gWake.Signal();
  TorrentClock::time_point until = TorrentClock::now() + std::chrono::milliseconds(gShutdownWaitMs);
  while (!gWorkerDone) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TorrentClock::now()).count();
    if (left <= 0) break;
    gStopped.WaitFor(&gMutex, int(left));
  }
  bool done = gWorkerDone;
  gMutex.Unlock();
  if (!done) {
    // The client is stuck in the network; the kept pending files restore its downloads next run.
    base::log(base::Str("torrents: the engine's worker did not stop within 3 s; ending the program"));
    _exit(0);
  }
  JoinThread(&gThread);
  gMutex.Lock();
  gItems.clear();
  gRemoved.clear();
  AtomicBoolSet(&gStop, false);
  gWorkerDone = false;
  gClientEvent = false;
  gMutex.Unlock();
}

void TorrentEngineSetWorkerGate(void (*gate)()) { gWorkerGate = gate; }

void TorrentEngineSetRoundMs(int ms) { gRoundMs = ms > 0 ? ms : kTorrentRoundMs; }

void TorrentEngineSetShutdownWaitMs(int ms) { gShutdownWaitMs = ms > 0 ? ms : kTorrentShutdownWaitMs; }

void TorrentEngineSetFlushGate(bool (*gate)()) { gFlushGate = gate; }

void TorrentEngineSetWrittenWaitMs(int ms) { gWrittenWaitMs = ms > 0 ? ms : kTorrentWrittenWaitMs; }

void TorrentEngineSetStatusFilter(void (*filter)(TorrentClientStatus* st)) { gStatusFilter = filter; }

void TorrentEngineSetSpeedClock(double (*seconds)()) { gSpeedClock = seconds ? seconds : &TorrentSteadySeconds; }
