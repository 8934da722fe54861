#pragma once
// The Winget place: the packages the Windows package manager knows, installed ones marked and
// those with a newer version flagged, a filter with clauses, a preview completed from the
// package's manifest, and winget operations on the selected package run as shell commands whose
// output shows in the window's command panel.
//
//   WingetOnTick ── operation ended? reload ── WingetTakeLoaded ── upgrade marks ── generation
//   RenderWingetPanel ── LoadWingetRows (filter, upgrades first) ── WingetColumns ── visible rows
//   WingetRunCommand ── confirmations / folder chooser ── StartWingetOperation ── RunCommandStart
//
// The list and manifests come from a back end behind a small table of operations; this
// platform's says winget is not installed. A test installs a scripted one.

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
}  // namespace vorn
namespace base {
struct Arena;
}
struct FileList;
struct KeyValue;

// --- Data model ---

// One package. A kept record is one heap block holding its strings (freed with free()).
struct WingetPackage {
  base::Str id;  // the row's identity and the argument of every operation
  base::Str name;
  base::Str version;  // available from the source
  base::Str moniker;
  base::Str tags;
  base::Str commands;
  base::Str installedAs;  // empty when not installed
  base::Str installedVersion;
  base::Str publisher;
  base::Str architecture;
  base::Str location;
  base::Str locationFile;
  i64 installedByWinget = 0;  // Unix seconds; 0 unknown
  u8 installed = 0;
  u8 upgrade = 0;  // set by the place
  u8 noRepair = 0;
  u8 pinState = 0;  // 0 not applicable, 1 not pinned, 2 pinned
};

// A heap copy of a package whose strings live in the same block; null when out of memory.
WingetPackage* WingetPackageAlloc(const WingetPackage& value);
// The row id of a package id: FNV-1a of its bytes with the lowest bit set.
u64 WingetRowId(base::Str id);

// --- Back end ---

struct WingetBackend {
  bool (*available)();
  void (*reload)();
  bool (*loading)();
  // When a load finished since the last call: appends its packages (WingetPackageAlloc records) to
  // the empty list, sets the error text (temp; empty on success) and returns true.
  bool (*takeLoaded)(base::Vec<WingetPackage*>* list, base::Str* error);
  base::Str (*cachedManifestTemp)(base::Str id, base::Str version);
};
// This platform's: winget is not installed here.
const WingetBackend* WingetPosixBackend();
// Installs the back end the place uses; null puts this platform's back.
void WingetSetBackend(const WingetBackend* backend);

bool WingetAvailable();
void WingetReload();
bool WingetLoading();
bool WingetTakeLoaded(base::Vec<WingetPackage*>* list, base::Str* error);
base::Str WingetCachedManifestTemp(base::Str id, base::Str version);

// The shared list as the last tick took it, its generation and the last load's error.
const base::Vec<WingetPackage*>& WingetList();
u64 WingetGeneration();
base::Str WingetError();
// Frees the list, the manifest and the caches (the process's end, and tests).
void WingetShutdown();

// --- Rows ---

struct WingetRows {
  WingetPackage* const* packages = nullptr;
  int packageCount = 0;
  int installed = 0;
  int upgrades = 0;
  int* order = nullptr;  // indexes into the packages, in the arena
  int count = 0;
};
WingetRows LoadWingetRows(AppView* view, base::Arena* arena);
// The Version column's text of a package (temp arena).
base::Str WingetVersionTextTemp(const WingetPackage* p);

// The three column widths for a panel width, measured in the window when ctx has one, else at 7
// points a byte.
struct WingetColumns {
  float name = 0, version = 0, id = 0;
};
WingetColumns WingetComputeColumns(vorn::Ctx* ctx, const WingetRows& rows, float panelWidth);

// --- Place operations ---

bool FileListLoadWinget(FileList* list);
bool AppShowWinget(AppView* view);
bool WingetPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
vorn::El* RenderWingetPanel(AppView* view, vorn::Ctx* ctx);
vorn::El* RenderWingetPreview(AppView* view, vorn::Ctx* ctx);
bool WingetMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);
// The preview's key and value pairs of a package (at most 32), the manifest fetched once per
// package; temp arena.
constexpr int kWingetPreviewRows = 32;
int WingetPreviewPairs(const WingetPackage* p, KeyValue* out);

// --- Selection and commands ---

// The listed package whose row id is the tab's selection (filtered out or not); null otherwise.
const WingetPackage* WingetSelectedPackage(AppView* view);
bool WingetOperationPending();
void WingetRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id);
// The command line an operation runs (temp): "winget VERB --id 'ID'FLAGS", with the download
// folder quoted the same way.
base::Str WingetCommandLineTemp(base::Str verb, base::Str id, base::Str flags, base::Str folder);

// --- Feature timer ---

void WingetOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
