#pragma once
// The torrent engine: downloads given as magnet links or .torrent files, one worker thread that
// drives the BitTorrent client, and a folder of pending downloads that the next run starts again.
// Every operation is for the main thread; the worker shares the list of downloads under one lock.
//
//   front end: TorrentEngineInit ── TorrentEngineAdd / TorrentEngineRestore ── (worker starts)
//              ── TorrentEngineForEach every tick ── TorrentEngineRemove ── TorrentEngineShutdown

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct TorrentClientStatus;

enum TorrentAddResult : int {
  TorrentAddStarted = 0,
  TorrentAddAlreadyDownloading = 1,
  TorrentAddCouldNotStart = 2,
};

// One download as callers see it; name is valid only during the TorrentEngineForEach callback.
struct TorrentEngineRow {
  int id = 0;
  base::Str name;
  double progress = 0;  // 0 to 1
  u64 totalSize = 0;    // bytes
  u64 speed = 0;        // bytes per second
  int peers = 0;
  bool hasMetadata = false;
  // Every piece is checked and the client has said the data is in the files: a reader of them
  // now finds the whole download.
  bool finished = false;
  // The download cannot go on, and error says why: the client holds it on an error (such as
  // "Could not write a.bin: No space left on device"; it stays in the client, and the row turns
  // back when the client takes it up again), or every piece is checked but the client did not say the data
  // is in the files within a minute ("Not confirmed written to disk"; it is out of the client).
  // Either way it is not finished, and its pending file stays until it is removed.
  bool failed = false;
  base::Str error;  // valid only during the callback; empty unless failed
};

// Sets the download, DHT-state and pending folders (pending may be empty: nothing is kept across
// runs) and makes those that are named. listenInterface is the network the client keeps to (see
// TorrentClientOptions); empty for every interface. Called before any other operation, and
// again only after TorrentEngineShutdown.
void TorrentEngineInit(base::Str saveDir, base::Str stateDir, base::Str pendingDir, base::Str listenInterface);
// Adds a magnet link or the path of a .torrent file and keeps it in the pending folder.
TorrentAddResult TorrentEngineAdd(base::Str source);
// Adds a download that an earlier run kept under this name in the pending folder, without
// keeping it again; a kept file that cannot start is deleted (a .torrent only when readable).
// Names of other kinds are ignored (TorrentAddCouldNotStart).
TorrentAddResult TorrentEngineRestore(base::Str name);
// Cancels a download: its pending files go, the data downloaded so far stays. Nothing for an
// unknown id.
void TorrentEngineRemove(int id);
int TorrentEngineCount();
// Calls fn once per download in the order they were added, under the engine's lock: fn copies
// what it keeps and calls no engine operation.
void TorrentEngineForEach(void (*fn)(const TorrentEngineRow& row, void* context), void* context);
// Stops the worker: joined when it ends within 3 s, else the process ends at once with status 0.
// The list is emptied (the pending files stay), so the engine can be initialised again.
void TorrentEngineShutdown();

// --- Seams ---
// Called by the worker first, before it starts the client: a test holds the worker here.
// Null (the default) for none. Set only while no worker runs.
void TorrentEngineSetWorkerGate(void (*gate)());
// The longest wait between the worker's rounds, in milliseconds; 0 or less restores the second.
// A test lengthens it to show that news from the client wakes the worker. Set only while no
// worker runs.
void TorrentEngineSetRoundMs(int ms);
// The longest wait of TorrentEngineShutdown for the worker, in milliseconds; 0 or less restores
// the 3 s. A test lengthens it, so that a stop slowed by a loaded machine is waited for instead of
// ending the test program with status 0, which would pass every test it had not run yet. Set only
// while no worker runs.
void TorrentEngineSetShutdownWaitMs(int ms);
// Asked by the worker, in each round, for a download whose every piece is checked and whose flush
// to its files is not asked yet: while it answers false the worker does not ask, so a test holds a
// download between checked and written. Null (the default) for none. Set only while no worker
// runs.
void TorrentEngineSetFlushGate(bool (*gate)());
// The longest wait, in milliseconds, from a download's every piece checked to the client's word
// that its data is in the files, after which the download fails; 0 or less restores the minute.
// Set only while no worker runs.
void TorrentEngineSetWrittenWaitMs(int ms);
// Called by the worker with each status the client gives, before the engine takes it: a test
// changes what the client says (an error that comes and later goes) without a fault of its own.
// Null (the default) for none. Set only while no worker runs.
void TorrentEngineSetStatusFilter(void (*filter)(TorrentClientStatus* st));
// The clock of the speed samples, in seconds from any fixed start; null restores the steady
// clock. Read once per status the client gives: a test pins the time of each sample. Set only
// while no worker runs.
void TorrentEngineSetSpeedClock(double (*seconds)());
