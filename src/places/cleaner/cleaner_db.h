#pragma once
// The cleaner database (winapp2.ini entries: built in, a Chromium template for four browsers, and
// the downloaded community file) and the cleaning engine over it: the shared state the Clean PC
// place polls, the loader, downloader and worker threads, the queue of entries to analyse or clean,
// and the platform back end that detects applications and walks and deletes their files.
//
//   CleanStartLoadLocked ── CleanLoadThread ── CleanBuildDb (ParseIni ── FinishEntry) ── swap
//   CleanStartDownloadLocked ── DownloadThread ── HttpGet ── checked ── WriteWholeFile ── reload
//   QueueLocked ── CleanWorkerThread ── back end walk (RecordItem / DeleteItem) ── results
//
// Everything in CleanState is read and written under gClean; threads hand over only through it,
// and its change generation is the one signal the screen polls.

#include <mutex>

#include "vorn/base/arena.h"
#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

// --- Data model ---

enum CleanRuleFlag : u8 { kCleanNoFlag = 0, kCleanRecurse = 1, kCleanRemoveSelf = 2 };
enum CleanEntryState : u8 {
  kCleanIdle = 0,
  kCleanWaiting = 1,
  kCleanAnalysing = 2,
  kCleanAnalysed = 3,
  kCleanCleaning = 4,
  kCleanCleaned = 5,
};

struct CleanFileRule {
  base::Str path;
  base::Str pattern;  // "*" when the rule gave none
  u8 flag = kCleanNoFlag;
};
struct CleanRegRule {
  base::Str key;
  base::Str value;  // empty: the whole key
};
struct CleanExclude {
  u8 kind = 0;  // 1 "PATH", 2 "REG", 0 anything else
  base::Str path;
  base::Str pattern;
};

// One thing an analysis found: a file (its path) or a registry value (its key and value name).
struct CleanItem {
  base::Str path;
  base::Str value;
  u64 size = 0;
  bool registry = false;
};
constexpr int kCleanMaxItems = 50000;

struct CleanResults {
  base::Arena* arena = nullptr;
  base::Vec<CleanItem> items;  // largest first, at most kCleanMaxItems
  u64 bytes = 0;
  u32 files = 0, regValues = 0, inUse = 0, denied = 0;
};

struct CleanEntry {
  base::Str name;         // the section name without its trailing '*' and spaces
  base::Str displayName;  // the name without its category's prefix
  base::Str warning;
  int category = -1;
  bool isDefault = true;
  bool fromFile = false;
  bool recycleBin = false;
  int keepHours = 0;
  base::Str specialDetect;
  base::Vec<base::Str> detect, detectFile;
  base::Vec<CleanFileRule> fileRules;
  base::Vec<CleanRegRule> regRules;
  base::Vec<CleanExclude> excludes;
  bool detected = false;
  u8 state = kCleanIdle;
  bool pendingClean = false;
  CleanResults* results = nullptr;
  u64 freedBytes = 0;
  u32 deletedCount = 0, failedCount = 0;
};

struct CleanCategory {
  base::Str name;
  int order = 0;
  base::Vec<int> entries;  // detected entries, by display name
};

struct CleanDb {
  base::Arena* arena = nullptr;
  base::Vec<CleanEntry*> entries;
  base::Vec<CleanCategory> categories;
  base::Vec<int> shown;  // categories with a detected entry, sorted
  base::Str version;     // of the downloaded file, kept but not shown
  bool fromFile = false;
};

// The categories by LangSecRef; a row's index is its order key.
struct CleanCat {
  int langSecRef;
  const char* name;
};
constexpr int kCleanCatCount = 23;
extern const CleanCat kCleanCats[kCleanCatCount];

// --- The database ---

CleanDb* CleanDbNew();
// Frees the database with every entry's results.
void CleanDbFree(CleanDb* db);
// Frees one analysis (null is fine).
void CleanResultsFree(CleanResults* results);
// Adds the entries of one INI text; fromFile marks the downloaded file (its entries replace
// built-in ones of the same name and its version comment is read).
void ParseIni(CleanDb* db, base::Str text, bool fromFile);
// Sorts each category's detected entries and the shown categories (the last step of a load).
void CleanDbSortShown(CleanDb* db);
// The built-in database, the Chromium template made for each browser, then the downloaded text
// when not empty; entries asked of the back end whether they are detected; sorted.
CleanDb* CleanBuildDb(base::Str downloaded);
// The built-in database text and the Chromium template ($B, $L, $R stand for a browser's name,
// LangSecRef and profile folder).
base::Str CleanBuiltinIni();
base::Str CleanChromiumTemplate();

// The name without its category prefix, in the arena.
base::Str CleanDisplayName(base::Arena* arena, base::Str name, base::Str categoryName);
// Whether the file rules' pattern matches a name: "*.*" everything, '*' any run, '?' one byte,
// other bytes themselves without ASCII case; linear in the lengths times the stars' retries.
bool CleanWildMatch(base::Str pattern, base::Str name);
// SplitBar: the value split at '|' into at most n trimmed parts (text after the n-th dropped).
int SplitBar(base::Str value, base::Str* parts, int n);
// Whether a key is the name followed by digits only (at least one when numbered).
bool KeyIs(base::Str key, const char* name, bool numbered);
// RECURSE 1, REMOVESELF 2, anything else 0.
u8 FlagOf(base::Str word);
// Every occurrence of what replaced, left to right, in the temp arena.
base::Str ReplaceAllTemp(base::Str text, base::Str what, base::Str with);

// --- The platform back end ---

struct CleanWalk;
using CleanWalkFn = void (*)(CleanWalk* walk, base::Str path, base::Str value, u64 size, bool registry);
struct CleanWalk {
  CleanWalkFn callback = nullptr;
  void* context = nullptr;
  bool collect = false;  // an analysis
  u32 inUse = 0, denied = 0;
};

struct CleanBackend {
  bool (*entryDetected)(const CleanEntry* entry);
  void (*walkEntry)(const CleanEntry* entry, CleanWalk* walk);
  bool (*deleteFile)(base::Str path);
  bool (*deleteReg)(base::Str key, base::Str value);
  void (*pruneDirs)(const CleanEntry* entry);
  bool (*recycleBinQuery)(u64* bytes, u64* items);
  bool (*emptyRecycleBin)();
};
// This platform's: it detects nothing and deletes nothing.
const CleanBackend* CleanerPosixBackend();
// Installs the back end the engine uses; null puts this platform's back.
void CleanSetBackend(const CleanBackend* backend);

bool CleanEntryDetected(const CleanEntry* entry);
void CleanWalkEntry(const CleanEntry* entry, CleanWalk* walk);
bool CleanDeleteFile(base::Str path);
bool CleanDeleteReg(base::Str key, base::Str value);
void CleanPruneDirs(const CleanEntry* entry);
bool CleanRecycleBinQuery(u64* bytes, u64* items);
bool CleanEmptyRecycleBin();
// Whether cleaning is supported here; false on this platform.
bool CleanerAvailable();

// --- Shared state ---

struct CleanState {
  CleanDb* db = nullptr;
  u64 dbGeneration = 0;      // raised on every reload
  u64 changeGeneration = 0;  // raised on every visible change
  bool loading = false;
  bool workerRunning = false;
  bool autoAnalysisDone = false;
  bool cleanInRun = false;
  bool cleanFinished = false;
  bool downloading = false;
  bool reloadRequested = false;
  bool downloadFinished = false;
  bool downloadSucceeded = false;
  base::Vec<CleanEntry*> queue;
  CleanEntry* current = nullptr;
  u64 currentItems = 0, currentBytes = 0;
  u64 runBytes = 0;
  u32 runDeleted = 0, runFailed = 0;
  base::Str downloadMessage;  // heap
  // The place's pending confirmation: the cleaners to clean, the window view that asked and the
  // database generation it asked under.
  base::Vec<CleanEntry*> pending;
  void* askingView = nullptr;
  u64 pendingGeneration = 0;
};
extern std::mutex gClean;
extern CleanState gCleanState;

// Queues entries for analysis or cleaning and starts the worker when it is idle; the caller
// holds gClean.
void QueueLocked(CleanEntry* const* entries, int n, bool clean);
// Starts the loader (nothing while a load or the worker runs); the caller holds gClean. False
// when nothing was started.
bool CleanStartLoadLocked();
// Starts the download unless one runs; the caller holds gClean.
bool CleanStartDownloadLocked();

// The thread bodies, for the starters.
void CleanLoadThread();
void DownloadThread();
void CleanWorkerThread(CleanDb* db);

// Where the database file lives ("winapp2.ini" in the data folder), temp arena; empty without a
// data folder.
base::Str CleanWinapp2PathTemp();
// Where winapp2.ini is downloaded from: MVX_WINAPP2_URL when set, else the setting.
base::Str CleanWinapp2UrlTemp();
constexpr int kCleanMaxFileBytes = 64 * 1024 * 1024;

// --- Seams ---

// How the engine starts its threads (base::PlatThreadRun unless replaced; null restores it) and
// writes the downloaded file (vorn::shell::WriteWholeFile unless replaced).
struct CleanSeams {
  bool (*startThread)(base::Func0 fn) = nullptr;
  bool (*writeFile)(base::Str path, base::Str data, base::Str* error) = nullptr;
};
extern CleanSeams gCleanSeams;
// Frees the database, the queue, the pending list and the message and resets every flag (the
// process's end, and tests between cases). No thread of the engine may run.
void CleanStateReset();
