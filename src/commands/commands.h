#pragma once
// The command table and key bindings: every operation a user can invoke by name, key, palette
// row or menu entry is a command with a numeric CmdId. The table joins the built-in rows, one
// row per S3 provider preset and the user commands of the settings; it is built on the first
// lookup and never rebuilt. Main thread only.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct KeyEvent;
enum IconName : u8;
}  // namespace vorn

// The id of a command; 0 means no command.
using CmdId = i32;

// Every built-in command id, named after the command ("copy-to-other-pane" is
// kCmdCopyToOtherPane). Ids of the table's built-in rows come first, in the table's order; then the
// ids that only the file context menu and the place views produce.
enum CmdIds : CmdId {
  kCmdNone = 0,
  kCmdViewFile = 1,
  kCmdEditFile = 2,
  kCmdViewAsHex = 18,
  kCmdNewFile = 3,
  kCmdNewDirectory = 4,
  kCmdRename = 5,
  kCmdDelete = 6,
  kCmdCopyFiles = 7,
  kCmdCutFiles = 8,
  kCmdPasteFiles = 9,
  kCmdCopyAsPath = 10,
  kCmdCopyToOtherPane = 11,
  kCmdMoveToOtherPane = 12,
  kCmdCreateArchive = 13,
  kCmdCompareFiles = 14,
  kCmdMonitorProcess = 20110,
  kCmdKillProcessByName = 20112,
  kCmdFlatView = 16,
  kCmdCompareFolders = 15,
  kCmdFindDuplicates = 17,
  kCmdCreateChecksums = 19,
  kCmdVerifyChecksums = 20,
  kCmdMultiRename = 21,
  kCmdUndoMultiRename = 22,
  kCmdSelectAll = 23,
  kCmdSelectByPattern = 24,
  kCmdDeselectByPattern = 25,
  kCmdInvertSelection = 26,
  kCmdSelectSameExtension = 27,
  kCmdRestoreSelection = 28,
  kCmdToggleMark = 29,
  kCmdContextMenu = 30,
  kCmdToggleFavorite = 31,
  kCmdRefresh = 32,
  kCmdGoBack = 33,
  kCmdGoForward = 34,
  kCmdGoUp = 35,
  kCmdGoHome = 36,
  kCmdClipboardHistory = 37,
  kCmdShowPath = 38,
  kCmdShowInstalledPrograms = 39,
  kCmdShowStartupPrograms = 40,
  kCmdShowRegistry = 41,
  kCmdShowEnvironmentVariables = 42,
  kCmdShowTailscaleDevices = 43,
  kCmdShowStocks = 44,
  kCmdShowProcesses = 45,
  kCmdShowConnections = 46,
  kCmdShowWinget = 47,
  kCmdCleanPc = 48,
  kCmdOpenTerminal = 49,
  kCmdCleanPcAnalyze = 50,
  kCmdCleanPcClean = 51,
  kCmdCleanPcToggle = 52,
  kCmdCleanPcUpdateWinapp2 = 53,
  kCmdGoToRecycleBin = 62,
  kCmdEditPath = 63,
  kCmdFocusFilter = 64,
  kCmdToggleQuickAccess = 65,
  kCmdToggleCompactMode = 66,
  kCmdTogglePreview = 67,
  kCmdUiFontSizeIncrease = 68,
  kCmdUiFontSizeDecrease = 69,
  kCmdUiFontSizeReset = 70,
  kCmdNewWindow = 71,
  kCmdNewTab = 72,
  kCmdCloseTab = 73,
  kCmdFocusNextPane = 74,
  kCmdFocusPreviousPane = 75,
  kCmdSplitPaneDown = 76,
  kCmdSplitPaneUp = 77,
  kCmdSplitPaneRight = 78,
  kCmdSplitPaneLeft = 79,
  kCmdScreenshot = 80,
  kCmdLastScreenshot = 81,
  kCmdScreenshotsDirectory = 82,
  kCmdChangeTheme = 83,
  kCmdSystemMenu = 84,
  kCmdCloseWindow = 85,
  kCmdCommandPalette = 86,
  kCmdCheckForUpdates = 87,
  kCmdAbout = 88,
  kCmdAddS3 = 20123,
  kCmdAddPutio = 20178,
  kCmdAddPixeldrain = 20179,
  kCmdAddSftp = 20180,
  kCmdAddOnlineStorage = 20181,
  kCmdAuthenticator = 20182,
  kCmdToggleActivitySpy = 20183,
  kCmdToggleActivityLog = 20184,
  kCmdToggleDiskTree = 20185,
  kCmdRelaunchElevated = 20186,
  kCmdToggleShowStockQuotes = 20187,
  kCmdToggleStatusBar = 20188,

  // Package operations on the selected package of the package place.
  kCmdWingetUpgrade = 54,
  kCmdWingetUninstall = 55,
  kCmdWingetDownloadInstaller = 56,
  kCmdWingetPin = 57,
  kCmdWingetUnpin = 58,
  kCmdWingetRepair = 59,
  kCmdWingetShowLocation = 60,
  kCmdWingetUpgradesFirst = 61,
  // Items of the file context menu.
  kCmdMenuOpen = 89,
  kCmdMenuBrowse = 90,
  kCmdRecycleBinRestore = 91,
  kCmdDeletePermanently = 92,
  kCmdRecycleBinEmpty = 93,
  kCmdEnvVarCopyName = 94,
  kCmdEnvVarCopyValue = 95,
  kCmdRegistryCopyName = 96,
  kCmdRegistryCopyPath = 97,
  kCmdRegistryCopyValue = 98,
  kCmdRegistryCopyHexValue = 99,
  kCmdRegistryCopyDecValue = 100,
  kCmdPreviewCopyInfo = 101,
  // "Go to matching %s" of the registry place: kCmdRegistryGoMatchingFirst + root index (0-7).
  kCmdRegistryGoMatchingFirst = 102,
  kCmdRegistryGoMatchingLast = 109,
  // Context-menu commands of the Tailscale, PE, startup, process, connection and PATH places.
  kCmdTailscaleCopyDnsName = 20100,
  kCmdTailscaleCopyIpAddress = 20101,
  kCmdTailscaleOpenDashboard = 20102,
  kCmdTailscaleConnectRdp = 20103,
  kCmdPeCopy = 20104,
  kCmdStartupEnable = 20105,
  kCmdStartupDisable = 20106,
  kCmdStartupOpenFileLocation = 20107,
  kCmdStartupOpenRegistry = 20108,
  kCmdProcessPin = 20109,
  kCmdProcessEnd = 20111,
  kCmdProcessSuspend = 20113,
  kCmdProcessResume = 20114,
  kCmdProcessOpenFileLocation = 20115,
  kCmdConnectionGoToProcess = 20116,
  kCmdConnectionKillProcess = 20117,
  kCmdConnectionHideApp = 20118,
  kCmdConnectionToggleTcp = 20119,
  kCmdConnectionToggleUdp = 20120,
  kCmdPathCopy = 20121,
  kCmdPathDeleteFromRegistry = 20122,
};

// Id ranges that are not single commands.
constexpr CmdId kCmdUserFirst = 20000;  // user command i of the UserCommands setting is 20000 + i
constexpr int kCmdUserMax = 100;        // entries past the hundredth are not commands
constexpr CmdId kCmdUserLast = kCmdUserFirst + kCmdUserMax - 1;
constexpr CmdId kCmdS3PresetFirst = 20124;  // one per S3 provider preset, in preset order
constexpr CmdId kCmdS3PresetLast = 20177;
constexpr CmdId kCmdArgInstanceFirst = 30000;  // instances of commands with arguments

// Where a key binding acts.
enum CmdScope : u8 {
  kCmdScopeGlobal = 0,  // wherever the window has the keyboard
  kCmdScopeList = 1,    // only when the file list handles the key
};

// One row of the command table.
struct CmdDef {
  CmdId id;
  const char* name;   // lower-case words joined by "-": used in settings and tip links
  const char* title;  // shown in the palette, menus and tooltips
  const char* keys;   // default chords, comma-separated; "" for none
  vorn::IconName icon;
  CmdScope scope;
  const char* alias;  // one more phrase the palette search matches, or null
};

// The built-in rows, in table order (the order of default bindings, palette listing and lookups).
constexpr int kCmdDefCount = 94;
extern const CmdDef kCmdDefs[kCmdDefCount];
// The most rows the table holds: built-ins, presets and user commands.
constexpr int kCmdTableMax = 260;

// --- Lookups ---

// The whole table (built on first use) and its row count.
const CmdDef* CmdDefs(int* count);
// The row of a command; an argument instance gives the row of the command it runs; null when none.
const CmdDef* CmdFind(CmdId id);
// The first row whose name or title equals the text ignoring ASCII case; 0 when none.
CmdId CmdByName(base::Str text);

// --- Key bindings ---

// Builds the bindings on the first call: the table's default keys, then the KeyBindings setting,
// then the keys of the UserCommands setting.
void EnsureBindings();
// Binds each chord of a comma-separated list to the id; with replace, a chord first loses every
// other command bound to it. False when any chord did not parse (the others are still bound).
bool AddBindings(CmdId id, base::Str keys, bool replace);
// The command bound to the key press in a scope; 0 when none.
CmdId CmdForKey(const vorn::KeyEvent* key, CmdScope scope);
// The pending problem message about bindings, cleared; a heap string the caller frees with
// base::StrFree (empty when there is none).
base::Str CmdTakeBindingProblem();
// The display text of the command's first binding ("Ctrl+Shift+C"), in the temp arena; empty when
// the command has none.
base::Str CmdShortcutTemp(CmdId id);

// Forgets the table, the bindings, the pending problem and the argument instances, so that the
// next lookup builds them from the settings again. For tests only: a running program never
// rebuilds them.
void CmdResetForTest();

// --- Dispatch ---

// Runs a command in the view's window; 0 runs nothing.
void CmdRun(AppView* view, vorn::Ctx* ctx, CmdId id);

// --- Operations the features register ---
//
// The features above the command table (the text tab, the terminal, transfers, the tools, the
// places) run their commands through operations they register from a registrar constant in
// their own file when the program starts, so the dispatcher names none of them.

// An operation: runs command id in the view's window.
using CmdOperation = void (*)(AppView* view, vorn::Ctx* ctx, CmdId id);
// Registers the operation of a command in the lists of one kind (FileList::placeKind); kind 0 is
// the operation of every list without one of its own. True, so that a registrar can be a
// constant's initialiser; false, registering nothing, for id 0, a null operation, a full table or
// a command and kind already taken (a programmer's error).
bool CmdRegisterOperation(CmdId id, int placeKind, CmdOperation op);
// The operation CmdRun runs for the command in a list of the kind: that kind's own, else the
// one of kind 0; null when none was registered.
CmdOperation CmdOperationFor(CmdId id, int placeKind);
// A tab kind that sees each command before the window (the text tab, the terminal): true when
// the view's current tab is of its kind and handled the command or keeps it from running.
using CmdTabFirst = bool (*)(AppView* view, vorn::Ctx* ctx, CmdId id);
// Adds one; true, or false when the table is full or fn is null (a programmer's error).
bool CmdRegisterTabFirst(CmdTabFirst fn);
