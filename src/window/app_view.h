#pragma once
// The window view of the file manager and its tab records. Every file-manager window shows one
// root entity, an AppView, which owns everything the window shows. The state of the focused
// pane's active tab lives at the head of the view itself (AppView derives from AppTab, so the
// view *is* that tab); every other tab is a heap AppTab parked in its pane. Switching tabs swaps
// whole tab states between the head and a pane's slot, so code that works on the current tab
// reads the head and never asks which tab is current.
//
//   VornMain ── EntityNew<AppView> ── InitView ── OpenViewWindow ── gFmViews
//   AppView::Render (each frame) ── chrome, dock, panels, notifications, dialogs
//   FmWindowShouldClose ── heir takes the work ── ClosedViewsOnTick drops the view
//
// Everything here belongs to the main thread; workers post to a window and check
// AppFmViewAlive before touching a view.

#include <string>
#include <vector>

// The feature table comes with the view: it is how the features below the window view attach
// to it (their registrars) and how they ask for their timers, so this header is the one the
// lower folders include of src/app.
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/scan_records.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/notification_type.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "window/feature_timers.h"
#include "window/tray_samples.h"

namespace vorn {
struct Ctx;
struct El;
struct Window;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

struct TextEditorView;
struct TerminalView;
struct DiskTree;
struct FileTransfer;
struct SshSuggestions;
struct VerifyTool;
struct PutioAuth;
struct RenameTool;
struct SyncTool;
struct RunCommandPanel;
struct RunCommandItem;

// --- Records the view holds for its caption bar and its notifications ---

// The samples of the tray's monitors: one shared count (0 to 60, oldest first) over every
// history. The platform sampler (tray_samples.h) fills them from the proc tree once a second;
// this platform has no GPU source, so there are no GPU engines.
constexpr int kCaptionHistory = 60;
struct CaptionMonitors {
  int samples = 0;
  u8 cpu[kCaptionHistory] = {};  // percent
  int coreCount = 0;
  std::vector<u8> cores;  // coreCount histories of kCaptionHistory percents, one after another
  u8 memory[kCaptionHistory] = {};
  u8 commit[kCaptionHistory] = {};
  u64 memoryUsed = 0, memoryTotal = 0, commitUsed = 0, commitLimit = 0;
  int gpuCount = 0;
  std::vector<u8> gpus;  // gpuCount histories, as the cores
  u8 disk[kCaptionHistory] = {};
  u64 network[kCaptionHistory] = {};  // bytes per second
  TrayCounters last;                  // the sampler's latest reading
};

// One bar of a view's list.
struct AppNotification {
  int id = 0;
  base::Str message;  // heap; never empty
  base::Str action;   // heap; empty when none
  vorn::component::NotificationType type = vorn::component::NotificationInfo;
  double expires_at = 0;  // seconds on the kit's monotonic clock; 0 stays until closed
  int group = 0;          // 0 none; a non-zero group has at most one entry
  vorn::Listener on_click;
};

// Marker type whose identity tag carries notification groups to the kit's toast list.
struct AppNotificationGroup {};

// One entry of a tab's location history.
struct AppHistoryEntry {
  base::Str location;  // heap; kept for folders, registry and PE paths only
  base::Str selected;  // heap: name of the row the cursor was on when the location was left
  u8 key = 0;          // history key: what kind of location (the places table)
  i64 entry_id = -1;   // the clipboard history's cursor entry; -1 otherwise
};

constexpr int kAppHistoryMax = 64;
// The most tabs a window is walked for by the operations over every tab.
constexpr int kAppTabsPerView = 256;

// The type column's width as last measured for a tab's rows (the row array, its count and the
// UI font size it was measured for).
struct AppTypeColCache {
  FileRow** rows = nullptr;
  int count = -1;
  int font = 0;
  float width = 0;
};

// The status bar's counts of a tab's list (AppStatusCounts fills them), with what they were
// counted for: they stay valid while the list generation, the row array and the row count are
// the same and, when one row was selected, that row still is.
struct AppStatusCountsCache {
  int files = 0;    // item rows that are not folders, ".." aside
  int folders = 0;  // item rows that are folders, ".." aside
  u64 files_bytes = 0;
  int selected = 0;  // selected rows, items or not
  int last_selected = -1;
  u64 selected_bytes = 0;  // selected rows that are not folders
  u64 list_gen = 0;
  FileRow** rows = nullptr;
  int row_count = -1;  // -1: never counted
};

// The visible rows of a tab's list (FileListVisibleRows finds them), with what they were found
// for: they stay valid while the list generation, the row array, the row count, the filter and
// the home view's collapsed groups are the same.
struct AppVisibleRowsCache {
  std::vector<int> rows;  // list indexes of the visible rows, in list order
  u64 list_gen = 0;
  FileRow** list_rows = nullptr;
  int row_count = -1;  // -1: never found
  u32 collapsed = 0;
  FileFilter filter;
};

// What a tab keeps of the list places it shows (processes, connections, winget, Clean PC): each
// place's selection by identity (never by position, so it survives sorting, filtering and
// refreshes) and sort, a keyboard reveal of the selected process, and the list's scroll offset,
// which the places share since a tab shows one place at a time.
struct AppPlaceListState {
  u32 procSelected = 0;  // pid; 0 none
  u8 procReveal = 0;     // the next frame scrolls the selected process into view
  u8 procSortColumn = 0;
  u8 procSortDesc = 0;
  u64 connSelected = 0;  // connection id; 0 none
  u8 connSortColumn = 0;
  u8 connSortDesc = 0;
  u64 wingetSelected = 0;  // package row id; 0 none
  float scroll = 0;
  // Clean PC: the open category and cleaner (-1 none), the database generation they belong to,
  // the cursor row and the rows to return to at the category and cleaner levels.
  int cleanCategory = -1;
  int cleanCleaner = -1;
  u64 cleanDbGeneration = 0;
  int cleanCursor = 0;
  int cleanCategoryRow = 0;
  int cleanCleanerRow = 0;
};

// One tab of a pane: a file list with its history, inputs, cursor, sort and view settings, and
// optionally a text editor, terminal or disk tree. A plain record: no virtual operations, so
// that the view's head has exactly this layout.
struct AppTab {
  // 1. What the tab lists, and the Tailscale generation its list was built from (a tab showing
  // the Tailscale place whose generation differs from the place's is stale).
  FileList list{};
  u64 tailscaleGen = 0;

  // 2. Per-tab tools (owned) and the status bar's small caches of the tab.
  TextEditorView* textEditor = nullptr;
  TerminalView* terminal = nullptr;
  DiskTree* diskTree = nullptr;
  u64 statusGen = 0;
  int statusSelected = 0;
  AppStatusCountsCache statusCounts;

  // 3. Location history.
  AppHistoryEntry history[kAppHistoryMax];
  int historyCount = 0;
  int historyIndex = -1;
  u8 historyMoving = 0;  // set while a history entry loads, so that the load pushes nothing

  // 4. Path input ("Home" as placeholder).
  vorn::InputState pathInput;
  bool pathListenerInstalled = false;

  // 5. Filter input ("/ to search" as placeholder) and filter state.
  vorn::InputState filterInput;
  u8 filterMode = 0;
  base::Str filterText;  // heap
  bool filterListenerInstalled = false;
  FileFilter filter;  // the parsed filter text (ParseFileFilter)
  // The help was hidden with Enter; the field's Escape is clearing it; the text and selection the
  // field had when "/" focused it (heap), to be put back by the change that focus causes.
  u8 filterHelpHidden = 0;
  u8 filterEscapeClearing = 0;
  vorn::Bounds filterBounds{};  // the field as last laid out; the help is placed under it
  u8 slashFocus = 0;
  base::Str slashFocusText;  // heap
  int slashFocusSelStart = 0;
  int slashFocusSelEnd = 0;

  // 6. File-list working state: measurement and type-to-select buffers, and the rows the list
  // pointer handling is aiming at (-1 none).
  float measuredRowH = 0;
  float measuredHeaderH = 0;
  char typeSelect[256] = {};  // NUL-terminated
  int typeSelectLen = 0;
  u64 typeSelectTime = 0;
  u32 pendingHighSurrogate = 0;
  int pressRow = -1;
  // The left press on the pressed row, what its release does to the selection, and the right
  // press whose release opens the file menu at its point.
  base::PointF pressPoint{};
  u8 selectOnlyOnRelease = 0;
  u8 toggleOnRelease = 0;
  u8 rangeOnRelease = 0;
  u8 menuOnRelease = 0;
  base::PointF menuPoint{};
  int lastClickRow = -1;
  int rangeEndRow = -1;
  int scrollTargetRow = -1;
  AppTypeColCache typeCol;
  AppVisibleRowsCache visibleRows;

  // 7. Inline new-entry and rename editing.
  vorn::InputState entryInput;
  u8 entryEditing = 0;  // 0 none, else the operation being edited
  int entryRow = -1;
  std::vector<base::Str> entryNames;  // heap strings: the names of the rows to rename, in list order
  int entryPos = 0;                   // the queue's current name
  base::Str entryText;                // heap
  // Heap: the rename field's text as the field took it for the current row, which is not the
  // name itself when the name holds a byte a one-line field drops (a line feed).
  base::Str entryProposed;
  u8 reloadAfterEntry = 0;  // a reload was asked for while the entry operation was open

  // 8. Cursor, scroll, selection, sort and view settings, list hover and drag bookkeeping.
  int cursor = -1;
  float scroll = 0;
  double lastScrollTime = 0;
  u8 scrollToCursor = 0;
  u8 thumbDragging = 0;
  float thumbGrabY = 0;
  float scrollAtGrab = 0;
  int anchor = -1;
  u8 sortColumn = 0;
  u8 sortDesc = 0;
  // The sort the tab had before it showed the clipboard history, whose own order is by date:
  // given back when the tab shows anything else (sortHeld set while it is kept).
  u8 sortHeld = 0;
  u8 heldSortColumn = 0;
  u8 heldSortDesc = 0;
  // The row array and count the last sort produced; the list counts as sorted while both equal
  // the list's (null and -1: sort at the next use).
  FileRow** sortedRows = nullptr;
  int sortedCount = -1;
  u8 view[4] = {4, 1, 0, 0};
  u8 closeOnEscape = 0;        // the tab was opened for viewing: Escape closes it
  bool pointerInside = false;  // set by the list's mouse-move handling, cleared on mouse exit
  int hoverRow = -1;
  int dragRow = -1;
  int dropRow = -1;
  base::Str lastLocation;     // heap
  base::Str selectAfterLoad;  // heap

  // 9. Inputs of the clipboard-history view and the preview, and the open clipboard entry.
  vorn::InputState clipboardInput;
  vorn::InputState previewInput;
  long long clipboardEntry = -1;

  // 10. The copy or move confirmation asked for in this tab: 0 closed, 1 copy, 2 move; and its
  // destination folder (heap), replaced by the next request and kept until then.
  u8 copyFilesMode = 0;
  base::Str copyFilesDest;

  // 11. The file menu: opened from the keyboard (its next frame highlights the first row), and the
  // window point it was opened at.
  u8 fileMenuKeyboard = 0;
  base::PointF fileMenuAt{};

  // 12. The list places (processes, connections, winget, Clean PC).
  AppPlaceListState placeList;

  AppTab();
  ~AppTab();
  AppTab(const AppTab&) = delete;
  AppTab& operator=(const AppTab&) = delete;
};

// One tab in dock order, as collected for operations over every tab of a window.
struct AppTabRef {
  int pane = -1;
  int tab = -1;
  AppTab* state = nullptr;  // the view itself for the focused pane's active tab
  bool active = false;
};

// One node of a window's dock: a split of two children or a pane (leaf) with its tabs. Nodes
// are addressed by index and never move between indexes; freed slots are reused.
struct AppDockNode {
  bool used = true;
  bool split = false;
  bool vertical = false;  // a split stacking its children top and bottom
  float ratio = 0.5f;     // the first child's share of a split
  int parent = -1;
  int first = -1, second = -1;
  // A pane's tabs in display order (owned). The slot of the focused pane's active tab holds
  // the parking tab, whose contents are stale: the tab's state is at the view's head.
  std::vector<AppTab*> tabs;
  int active = 0;
  // Bounds the last frame recorded, in window coordinates.
  vorn::Bounds paneBounds;
  vorn::Bounds listBounds;  // the file list area (header and rows); height 0 when none was drawn
  vorn::Bounds stripBounds;
  vorn::Bounds splitButtonBounds;
  vorn::Bounds tabBounds[64];
  int tabBoundsCount = 0;
};

constexpr int kAppFeatureTimers = 24;

// The window view. The head (the AppTab base) is the current tab; the groups below belong to
// the features named beside them.
struct AppView : AppTab {
  // Place data. The process and connection places keep their per-window records (the generations
  // last drawn, the column layout, the process monitors) in records of their own, freed through
  // their feature rows.
  u64 diskTreeGeneration = 0;
  struct ProcViewState* procState = nullptr;
  struct ConnViewState* connState = nullptr;
  // Clean PC: the confirmation is open in this window; the change generation it last drew.
  bool cleanConfirmOpen = false;
  u64 cleanChangeSeen = 0;
  // Recycle Bin: the permanent delete this window asks about (null while it asks nothing).
  struct RecycleBinAsk* recycleAsk = nullptr;
  // Winget: the package generation this window last drew.
  u64 wingetDrawnGeneration = 0;

  // Update dialog: open while an offer waits for an answer; the offered version (heap).
  bool updateDialogOpen = false;
  base::Str updateOfferedVersion;

  // The Stocks panel: its selected row, its scroll offset and the quotes' generation it last
  // painted with.
  int stocksSelected = 0;
  float stocksScroll = 0;
  u64 stocksGeneration = 0;
  // The stocks dialog: open; its search field (its change listener installed on the first
  // drawing); the highlighted match, the match list's scroll offset and a key's request to bring
  // the highlighted match into view; the selected chosen symbol (-1 none) and the chosen list's
  // scroll offset; the drop marker of a drag (-1 none); the chosen list and its first row as laid
  // out last.
  bool stocksDialogOpen = false;
  vorn::InputState stocksSearch;
  bool stocksSearchListening = false;
  int stocksMatch = 0;
  float stocksMatchScroll = 0;
  bool stocksMatchReveal = false;
  int stocksChosen = -1;
  float stocksChosenScroll = 0;
  int stocksDropMarker = -1;
  vorn::Bounds stocksListBounds{};
  vorn::Bounds stocksFirstRowBounds{};

  // Caption bar.
  int captionHover = -1;
  base::Str captionText;  // heap
  base::Arena* captionArena = nullptr;
  // The tray's clock texts (at most 127 bytes, cut on a whole character), the battery (level -1:
  // unknown, no indicator), the CPU details switch, the monitors' samples, the pending window
  // drag armed by a press on the caption, and the path of the last screenshot (heap).
  char clockText[128] = {};
  char clockTip[128] = {};
  int batteryLevel = -1;
  bool batteryCharging = false;
  bool batterySaver = false;
  char batteryText[256] = {};
  bool cpuDetails = false;
  CaptionMonitors monitors;
  bool captionDragArmed = false;
  base::PointF captionDragFrom{};
  base::Str lastScreenshot;  // heap

  // Directory scanner (created by InitView) and whether the scan tick counted the view busy in
  // the process's operations in progress.
  DirectoryScanner* scanner = nullptr;
  bool scanCountedBusy = false;
  DirectoryScanSummary scanSummary{};  // totals of the shown folder; cleared on every location change
  // The scan workers' progress as the scan tick last copied it (sorted by drive), whether any of
  // them was busy, and whether a recursive search was running then.
  DirectoryScanProgress scanProgress[8]{};
  int scanProgressCount = 0;
  bool scanAnyDriveBusy = false;
  bool scanSearchingShown = false;

  // Drag-out state: the first dragged path (heap) while the list waits for it to be moved away,
  // and the refresh countdown (0 idle, else the 250 ms ticks spent waiting).
  base::Str dragFirstPath;
  int dragRefreshPending = 0;

  // Preview panel: the cursor row shown last (its change scrolls the panel to the top), the
  // panel's scroll offset, its bounds as laid out last and the clipboard entry loaded into the
  // preview's text state (-1 none).
  int previewRow = -1;
  float previewScroll = 0;
  vorn::Bounds previewBounds{};
  long long previewClipboardId = -1;

  // Command palette: open; opened while no field had the keyboard and the tab was neither a text
  // editor nor a terminal (the full availability snapshot); the query field and whether its change
  // listener is installed; the selected row, the list's scroll offset, its height and row count as
  // last drawn, and the request to bring the selected row into view; its own copy of the home list.
  bool paletteOpen = false;
  bool paletteOverList = false;
  vorn::InputState paletteQuery;
  bool paletteListenerInstalled = false;
  int paletteSelected = 0;
  float paletteScroll = 0;
  float paletteListH = 0;
  int paletteRowCount = 0;
  bool paletteScrollToSelection = false;
  FileList paletteHome{};
  bool paletteHomeLoaded = false;

  // The command of a numeric-keypad key, run with the character event that follows; 0 none.
  i32 pendingKeypadCmd = 0;

  // Operation progress (the flying bird).
  int opProgressTimer = 0;
  float opProgressPhase = 0;
  int opProgressDirection = 1;
  double opProgressStart = 0;
  double opProgressLast = 0;  // the previous animation step

  // Theme dialog: a working copy of a theme, filled with the kit's default tokens.
  int themeSelected = -1;
  base::Str themeName;  // heap
  u8 themeMode = 0;
  vorn::Theme themeWork;
  bool themeDialogOpen = false;
  bool themeFocusPending = false;
  vorn::EntityId themeList;  // its vorn::ListState, made on the first opening and kept

  // Quick access: the sidebar's home list.
  FileList quickList{};
  bool quickListLoaded = false;
  bool quickAccessShown = false;
  int quickCursor = -1;  // the keyboard cursor's row of quickList, -1 none
  vorn::InputState quickFilterInput;
  bool quickFilterInstalled = false;  // its input listener and placeholder were set
  float quickScroll = 0;              // pixels scrolled down
  float quickContentH = 0;            // the rows' height in the last frame
  bool quickScrollToCursor = false;   // the next frame brings the cursor's row into view
  vorn::Bounds quickBounds;           // the sidebar as laid out in the last frame
  vorn::Bounds quickViewport;         // its scrolling rows as laid out in the last frame

  // Clipboard entry and view toggles.
  bool activitySpyShown = false;
  bool statusBarShown = true;
  bool activityLogShown = false;
  int activitySpyIndex = -1;
  // The activity spy and log: the ring's generation seen last, whether one of the recent requests
  // still ran then, the log's read-only text area and the log length it shows (-1: reload).
  u64 activitySeenGeneration = 0;
  bool activityBusy = false;
  vorn::InputState activityLogInput;
  int activityLogShownLen = -1;
  u64 activityLogShownGen = 0;
  // The caret was put at a new end that the text area has not laid out yet: the next frame
  // scrolls it into view, with the new lines measured.
  bool activityLogRevealPending = false;

  // The online storage chooser: open, its filter, the selected position among the matching rows
  // (-1 for none), the list's scroll offset and a keyboard move that wants the selection in view.
  bool storageOpen = false;
  vorn::InputState storageFilter;
  int storageSelected = -1;
  float storageScroll = 0;
  bool storageScrollToSelection = false;

  // The S3 account dialog: open, a test running, the generation a finished test must match, the
  // five inputs, the error shown ("" for none) and a preset's title (constant, null when plain).
  bool s3DialogOpen = false;
  bool s3Testing = false;
  int s3Generation = 0;
  vorn::InputState s3Name;
  vorn::InputState s3Access;
  vorn::InputState s3Secret;
  vorn::InputState s3Bucket;
  vorn::InputState s3Endpoint;
  char s3Error[512] = "";
  const char* s3Title = nullptr;

  // The SFTP account dialog: open, a test running, the generation a finished test must match, the
  // seven inputs, the error shown ("" for none) and the suggestions of the user's ssh files (heap,
  // only while the dialog is open).
  bool sftpDialogOpen = false;
  bool sftpTesting = false;
  int sftpGeneration = 0;
  vorn::InputState sftpName;
  vorn::InputState sftpHost;
  vorn::InputState sftpPort;
  vorn::InputState sftpUser;
  vorn::InputState sftpPassword;
  vorn::InputState sftpKey;
  vorn::InputState sftpKeyPass;
  char sftpError[512] = "";
  SshSuggestions* sshSuggestions = nullptr;

  // The put.io account dialog: open, a browser sign-in running, the generation a finished
  // sign-in must match, the name, the error shown and the running sign-in's record (its job
  // frees it).
  bool putioDialogOpen = false;
  bool putioWaiting = false;
  int putioGeneration = 0;
  vorn::InputState putioName;
  char putioError[512] = "";
  PutioAuth* putioAuth = nullptr;

  // The pixeldrain account dialog: as the S3 one, with a name and an API key.
  bool pixeldrainDialogOpen = false;
  bool pixeldrainTesting = false;
  int pixeldrainGeneration = 0;
  vorn::InputState pixeldrainName;
  vorn::InputState pixeldrainKey;
  char pixeldrainError[512] = "";

  // Clipboard history of this window: the store's generation its clipboard lists were last
  // refreshed at, the clipboard change count the spy looked at last, and whether a spy message of
  // this window may be on screen.
  i64 clipboardSeenGeneration = 0;
  i64 clipboardSeenSequence = 0;
  bool clipboardSpyShown = false;

  // The authenticator: its list or its import dialog open (never both; neither: closed), the
  // import text, the import error (empty: none), Remove All armed, the Unix second the list was
  // last drawn at and the list's scroll offset.
  bool authListOpen = false;
  bool authImportOpen = false;
  vorn::InputState authImportInput;
  std::string authImportError;
  bool authDeleteArmed = false;
  i64 authRenderedSecond = 0;
  float authScroll = 0;

  // Window kind.
  bool textWindow = false;     // opened for one text tab
  bool textTabActive = false;  // the head is a text tab

  // Text-tab dialogs.
  int textConfirmState = 0;
  u64 textConfirmEditor = 0;
  int textMenuIndex = -1;
  int textMenuHover = -1;
  // The text menu: the menu whose button was pressed while it was open (its click closes it),
  // the keyboard opening (the next frame highlights the first item), and the input that had the
  // keyboard when the menu opened (it gets it back when the menu closes).
  int textMenuPressed = -1;
  bool textMenuByKeyboard = false;
  vorn::InputState* textMenuSavedInput = nullptr;
  // The text prompt: its kind (0 none), the uid of the tab it acts on, the encoding a reload
  // uses (-1 detects it), the path whose overwrite was asked about (empty: none), the kit time
  // of the last Enter in it (0: none yet), and its one-line input.
  int textPromptKind = 0;
  int textPromptTab = 0;
  int textPromptEncoding = -1;
  // The save that asked whether to write UTF-8 instead was Save a Copy (the tab keeps its file).
  bool textPromptCopy = false;
  std::string textPromptOverwrite;
  double textPromptLastEnter = 0;
  vorn::InputState textPromptInput;
  // The window title last set for the text tab, the editor to focus in the next frame, and the
  // remote fetches of the window counted last.
  std::string textTitle;
  bool textFocusRequest = false;
  int textRemotePending = 0;

  // Selection: the path strings of the rows marked when the selection was last saved (heap,
  // sorted byte-wise), the text last confirmed in the pattern prompt (heap), the prompt's mode
  // (0 closed, 1 select, 2 deselect) and its input.
  base::Vec<base::Str> savedSelection;
  base::Str lastPattern;
  u8 patternMode = 0;
  vorn::InputState patternInput;

  // File dialogs.
  VerifyTool* verifyTool = nullptr;  // the Verify Checksums tool while open (owned)
  RenameTool* renameTool = nullptr;  // the multi-rename tool while open (owned)
  SyncTool* syncTool = nullptr;      // Compare And Sync Folders while open (owned)
  // The archive and checksum dialogs: whether each is open, their fields, and the archive format
  // (0: zip) and checksum algorithm (3: SHA-256) the window's last confirmed dialog used.
  bool archiveDialogOpen = false;
  vorn::InputState archiveNameInput;
  vorn::InputState archiveDirInput;
  u8 archiveFormat = 0;
  bool checksumDialogOpen = false;
  vorn::InputState checksumNameInput;
  u8 checksumAlgo = 3;

  // Transfers: the window's running file transfers in start order (owned), the one whose
  // conflict question is on screen with its "for all" check box, the last id given, the last
  // progress given to the platform, and the record that undoes the last finished rename.
  base::Vec<FileTransfer*> transfers;
  FileTransfer* conflictTransfer = nullptr;
  bool conflictApplyAll = false;
  int lastTransferId = 0;
  u8 taskbarState = 0;
  int taskbarPermille = 0;
  base::Str renameUndoFolder;            // heap
  base::Vec<base::Str> renameUndoPaths;  // heap strings: the new full paths
  base::Vec<base::Str> renameUndoNames;  // heap strings: the old names, in the same order

  // Shell commands: the window's owner id with the run-command engine (0 until its first
  // command, and again once the window is detached), its output panels in start order (owned),
  // the panel stack's scroll offset and the run whose output viewer is open (0 none).
  u64 runOwner = 0;
  std::vector<RunCommandPanel*> runPanels;
  float runPanelsScroll = 0;
  u64 runViewerId = 0;

  // Compact mode: the launcher's query field (its change listener installed on the first
  // drawing), the selected item and the first one the drop-down shows, the items collected for
  // the cached query in the view's item arena (count -1: collect anew), and the window's frame
  // and size limits from before compact mode.
  bool compactMode = false;
  vorn::InputState launcherQuery;
  bool launcherListening = false;
  int launcherSelected = 0;
  int launcherFirstVisible = 0;
  base::Arena* launcherArena = nullptr;
  base::Str launcherCachedQuery;  // in launcherArena
  RunCommandItem* launcherItems = nullptr;
  int launcherCount = -1;
  vorn::ScreenBounds launcherSavedFrame;
  base::SizeF launcherSavedMin, launcherSavedMax;
  bool launcherSavedValid = false;
  bool launcherSavedMaximized = false;  // maximized before compact mode: maximized again after it

  // In-window notifications, oldest first, and the last id given.
  std::vector<AppNotification> notifications;
  int notificationLastId = 0;

  // The cancel listener of the most recently built open dialog; Escape runs it while an overlay
  // of the view is open.
  vorn::Listener dialogCancel;

  // Tooltip.
  int tooltipRow = -1;
  double tooltipSince = 0;

  // Dock: nodes by index, the root and the focused leaf (-1 while empty), the leaf being
  // rendered, the tab being painted, and the tab drag with its drop target. A drag that started
  // in another window names that window's view as its source.
  std::vector<AppDockNode> dock;
  int dockRoot = -1;
  int dockFocused = -1;
  int renderLeaf = -1;
  AppTab* paintTab = nullptr;
  int dragSourceLeaf = -1;
  int dragSourceTab = -1;
  int dropLeaf = -1;
  int dropTab = -1;
  u8 dropSide = 0;            // the vorn::DockDrop side of the drop target leaf
  bool dropConsumed = false;  // a drop handler took the tab drag being released
  base::PointF dragOrigin{};  // the pointer within the window when the released drag began
  AppView* dropSource = nullptr;
  // Where the split menu opens: under the split button that opened it, in window coordinates.
  float splitMenuX = 0, splitMenuY = 0;

  // Identity and timers: the application and the view's entity (both set when its window
  // opens; the entity is invalid until then), the feature
  // timer ids (0 none) and the pending re-synchronisation; the root layout's signature and the
  // frames still granted after it changed.
  vorn::App* app = nullptr;
  vorn::EntityId entity;
  int featureTimers[kAppFeatureTimers] = {};
  bool timerSyncPending = false;
  double layoutSignature = 0;
  int layoutFramesLeft = 0;

  AppView();
  ~AppView();

  static vorn::El* Render(AppView* view, vorn::Ctx* ctx);
};

// The open window views, in opening order.
extern std::vector<AppView*> gFmViews;

// --- Lookups ---

AppView* AppViewFromWindow(vorn::Window* window);
AppView* AppViewFromCtx(vorn::Ctx* ctx);
vorn::Window* AppWindowForView(AppView* view);
AppView* AppFmViewAlive(AppView* view);
// The tab being painted: the parked tab of the pane being rendered, else the view itself.
AppTab* AppPaintTab(AppView* view);
// Every tab of the view in dock order; the focused pane's active tab is the view itself. At
// most max entries are written; the number written is returned.
int AppCollectTabs(AppView* view, AppTabRef* out, int max);
// The same with the head among them in any case: when the walk did not meet it (a dock whose
// focus names no pane) it is the last entry (max - 1 dock tabs at most before it), so it is
// visited exactly once.
int AppCollectTabsWithHead(AppView* view, AppTabRef* out, int max);
// Calls fn for every tab in dock order; the head stands for the focused pane's active tab and is
// visited exactly once, also without a dock.
void AppForEachTab(AppView* view, void (*fn)(AppTab* tab, void* arg), void* arg);

// --- Operations across every window ---

// Redraws the window that shows the view, with an animation frame; nothing without one.
void AppInvalidateViewWindow(AppView* view);
void AppInvalidateFmWindows();
void AppForEachShownDir(void (*fn)(base::Str dir, void* user), void* user);
bool AppAnyViewEditsEntry();
vorn::Window* AppCompactHotkeyWindow();
AppView* AppFindTextTab(const TextEditorView* editor, int* pane, int* tab);

// --- Windows the features open ---

// Every file-manager window's title; while a text tab is active the window shows its file instead.
inline constexpr const char* kFmWindowTitle = "Morvane File Manager";

// How windows are opened, registered by the windows' own file when the program starts: the
// features below it open windows through these without naming it.
struct AppWindowOpeners {
  void (*newWindow)(AppView* view, vorn::Ctx* ctx) = nullptr;
  vorn::Window* (*textWindow)(vorn::App* app, AppTab* tab, int width, int height) = nullptr;
  bool (*imagePath)(vorn::App* app, vorn::Window* window, base::Str path, base::Str shownName,
                    bool closeOnEscape) = nullptr;
  bool (*selectedImage)(AppView* view, vorn::Window* window) = nullptr;
  vorn::Window* (*tabWindow)(vorn::App* app, vorn::Window* window, AppTab* tab) = nullptr;
};
void AppRegisterWindowOpeners(const AppWindowOpeners& openers);

// A new window beside the view's, showing its current folder.
void AppOpenNewWindow(AppView* view, vorn::Ctx* ctx);
// A new window of the window's size whose only tab is the given tab (owned from here on; freed
// when no window opens), in front; null when none opened.
vorn::Window* AppOpenTabWindow(vorn::App* app, vorn::Window* window, AppTab* tab);
// A new text window whose only tab is the given text tab (owned from here on); null when none
// opened.
vorn::Window* AppOpenTextWindow(vorn::App* app, AppTab* tab, int width, int height);
// An image in a viewer window (shownName empty: the path is shown), or the single selected row of
// the view's list in one; false when none opened (the caller reports it).
bool AppOpenImageWindow(vorn::App* app, vorn::Window* window, base::Str path, base::Str shownName, bool closeOnEscape);
bool AppOpenSelectedImageWindow(AppView* view, vorn::Window* window);
