// The application's settings: one record tree (`Settings`, held in gSettings) described by a
// schema for the struct reflection layer, loaded once at start-up from "settings.txt" in the
// data folder and written back after every change. Calls downward into the reflection layer,
// the file helpers and the secret store (secrets never reach settings.txt in the clear).
//
//   FavoritesInit -> read file -> DeserializeStruct -> fill secrets -> AssignStoreIds -> save?
//   setter -> change value -> SaveSettings -> SerializeStruct (secrets blanked) -> .tmp -> rename
//                                          -> secret store (keyring, else an owner-only file)
//
// Everything runs on the main thread except the store count/at/find calls, which other
// threads may make: they copy under gStoresMutex, which the main thread holds while it
// replaces or appends a store and while it frees the record.
#pragma once

#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"

#include "base/settings_util.h"
#include "fs/s3/fs_s3.h"
#include "fs/sftp/fs_sftp.h"
#include "fs/web_stores.h"

// --- Records ---
// Elements of the lists keep their block as read (Source, owned, null for one the program made),
// so what the user wrote there beyond the schema survives a rewrite.

struct Favorite {
  base::Str Name;          // a stored location
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct CommandHistoryEntry {
  base::Str Command;
  base::Str Directory;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct KeyBinding {
  base::Str Command;
  base::Str Keys;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct UserCommand {
  base::Str Name;
  base::Str Command;
  base::Str Keys;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct TabLayout {
  base::Str Location;      // a stored location or a place token beginning with "::"
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct DockLayout {
  bool Split;
  bool Vertical;
  float Ratio;
  int ActiveTab;
  base::Vec<TabLayout*>* Tabs;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct WindowLayout {
  int X, Y, Dx, Dy;
  bool Maximized;
  int FocusedDock;
  base::Vec<DockLayout*>* Docks;  // pre-order: a split node is followed by its two children
  SquareTreeNode* Source;         // the element as read: its undescribed keys and comments
};

struct TextEditorSettings {
  bool WordWrap;
  bool ShowWhitespace;
  bool LineNumbers;
  bool IndentGuides;
  bool HighlightLine;
  bool BraceMatch;
  bool MarkOccurrences;
  bool ScrollPastEnd;
  bool Folding;
  bool AutoIndent;
  bool AutoClose;
  int TabSize;
};

struct FileListSettings {
  base::Str DateFormat;
};

struct WingetSettings {
  bool ListUpgradeAvailableFirst;
};

struct PreviewSettings {
  bool FileList;
  bool InstalledPrograms;
  bool StartupPrograms;
  bool Registry;
  bool ClipboardHistory;
  bool Processes;
  bool Connections;
  bool Winget;
  bool TailscaleDevices;
  bool Pe;
  bool Cleaner;
  int Height;
};

struct S3Store {
  base::Str Name, Id, Access, Secret, Bucket, Endpoint;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct PutioStore {
  base::Str Name, Id, Token;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct PixeldrainStore {
  base::Str Name, Id, ApiKey;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct SftpStore {
  base::Str Name, Id, Host;
  int Port;
  base::Str User, Password, KeyFile, KeyPass;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct AuthenticatorAccount {
  base::Str Issuer, Name, Secret, Algorithm;
  int Digits;
  int Period;
  SquareTreeNode* Source;  // the element as read: its undescribed keys and comments
};

struct Settings {
  base::Str Theme;
  base::Str ContextMenu;
  base::Vec<Favorite*>* Favorites;
  base::Vec<CommandHistoryEntry*>* CommandHistory;
  base::Vec<KeyBinding*>* KeyBindings;
  base::Vec<UserCommand*>* UserCommands;
  base::Vec<WindowLayout*>* WindowLayouts;
  TextEditorSettings TextEditor;
  int EditorZoom;
  bool ShowClipboardSpy;
  base::Vec<base::Str>* PinnedProcesses;
  base::Str CompactModeHotkey;
  base::Str TerminalShell;
  base::Vec<base::Str>* CleanerToggled;
  bool ShowStockQuotes;
  bool ShowTips;
  base::Str StocksPortfolio;
  bool PrintScreenWarningShown;
  int UiFontSize;
  base::Str UiFontName;
  base::Str ImageViewerBackground;
  FileListSettings FileList;
  WingetSettings Winget;
  PreviewSettings Preview;
  int QuickAccessWidth;
  bool ShowQuickAccess;
  base::Str QuickAccessCollapsed;
  bool OutlineFileIcons;
  bool BoldDirectoryNames;
  base::Str StatusBarDateTimeFormat;
  base::Str UpdateSite;
  base::Str UpdateDownloadPrefixes;
  base::Str TailscaleConsole;
  base::Str PutioApi;
  base::Str PutioUpload;
  base::Str PutioClientId;
  base::Str PutioClientSecret;
  base::Str PixeldrainApi;
  base::Str StocksChartSite;
  base::Str StocksQuoteSite;
  base::Str StocksSymbolsSite;
  base::Str TorrentListenInterface;
  base::Str Winapp2Url;
  base::Vec<S3Store*>* S3Stores;
  base::Vec<PutioStore*>* PutioStores;
  base::Vec<PixeldrainStore*>* PixeldrainStores;
  base::Vec<SftpStore*>* SftpStores;
  base::Vec<AuthenticatorAccount*>* AuthenticatorAccounts;
};

// --- Schema ---
extern const StructInfo gSettingsInfo;
extern const StructInfo gTextEditorSettingsInfo;
extern const StructInfo gFileListSettingsInfo;
extern const StructInfo gWingetSettingsInfo;
extern const StructInfo gPreviewSettingsInfo;
extern const StructInfo gFavoriteInfo;
extern const StructInfo gCommandHistoryEntryInfo;
extern const StructInfo gKeyBindingInfo;
extern const StructInfo gUserCommandInfo;
extern const StructInfo gWindowLayoutInfo;
extern const StructInfo gDockLayoutInfo;
extern const StructInfo gTabLayoutInfo;
extern const StructInfo gS3StoreInfo;
extern const StructInfo gPutioStoreInfo;
extern const StructInfo gPixeldrainStoreInfo;
extern const StructInfo gSftpStoreInfo;
extern const StructInfo gAuthenticatorAccountInfo;

// --- Globals ---
extern Settings* gSettings;                  // null until loaded and after release
extern base::Vec<base::Str> gFavoritePaths;  // heap paths; null entries for unresolved ones
extern bool gPanelSizesDirty;
extern base::Mutex gStoresMutex;

// --- Settings file ---

// Loads the settings once (later calls only refresh the file browser's favourites).
void FavoritesInit();
// Writes the file; true on success and in screenshot mode, false without loaded settings or
// when the file could not be written (the values in memory stay changed).
bool SaveSettings();
// Set by "-for-screenshots": start-up then restores no layout, registers no hotkeys, checks for
// no update and recovers no text, and the settings are never written.
extern bool gForScreenshots;
// Releases everything at shut-down; getters then answer their fallbacks again.
void FavoritesFree();
// The path of "settings.txt" in the temp arena ("./MorvaneFileManager/settings.txt" without
// an application-data folder).
base::Str SettingsFilePathTemp();

// --- Stores and stored locations ---

struct StoreRef {
  const char* scheme;  // "s3", "putio", "pixeldrain" or "sftp"
  base::Str name;      // view of the store's Name
  base::Str* id;       // the store's Id field
};

// Gives every store without an Id one of the form Name-8hex; true when any was assigned.
bool AssignStoreIds();
// Appends one StoreRef per store: S3, put.io, pixeldrain, SFTP, each in list order.
void CollectStores(base::Vec<StoreRef>& out);
// Heap results (str::Free); null when no stored form exists (archives, unknown stores) or
// when the stored location no longer resolves.
base::Str StoredFromPathDup(base::Str path);
base::Str PathFromStoredDup(base::Str stored);

// --- Single values (main thread) ---

enum TextPref : int {
  TextPrefWordWrap = 0,
  TextPrefShowWhitespace = 1,
  TextPrefLineNumbers = 2,
  TextPrefIndentGuides = 3,
  TextPrefHighlightLine = 4,
  TextPrefBraceMatch = 5,
  TextPrefMarkOccurrences = 6,
  TextPrefScrollPastEnd = 7,
  TextPrefFolding = 8,
  TextPrefAutoIndent = 9,
  TextPrefAutoClose = 10,  // and every other value
};

base::Str SettingsTheme();
void SettingsSetTheme(base::Str name);
bool SettingsUseOsContextMenu();
bool SettingsShowClipboardSpy();
bool SettingsWingetUpgradesFirst();
void SettingsSetWingetUpgradesFirst(bool on);
base::Str SettingsFileListDateFormat();
int SettingsUiFontSize();
void SettingsSetUiFontSize(int size);
base::Str SettingsUiFontName();
bool SettingsPreviewShown(int kind);
void SettingsSetPreviewShown(int kind, bool on);
// The quick access sidebar's width; the setting holds 140 to 600 (a value outside reads as 220)
// and the setter stores the nearest end of that range.
constexpr int kQuickAccessWidthMin = 140;
constexpr int kQuickAccessWidthMax = 600;
int SettingsQuickAccessWidth();
void SettingsSetQuickAccessWidth(int width);
int SettingsPreviewHeight();
void SettingsSetPreviewHeight(int height);
bool SettingsShowTips();
void SettingsSetShowTips(bool on);
bool SettingsShowStockQuotes();
void SettingsSetShowStockQuotes(bool on);
base::Str SettingsStocksPortfolio();
void SettingsSetStocksPortfolio(base::Str symbols);
base::Str SettingsTerminalShell();
base::Str SettingsCompactModeHotkey();
bool SettingsTextPref(int pref);
void SettingsSetTextPref(int pref, bool on);
int SettingsTextTabSize();
void SettingsSetTextTabSize(int size);
int SettingsEditorZoom();
void SettingsSetEditorZoom(int zoom);
bool SettingsShowQuickAccess();
void SettingsSetShowQuickAccess(bool on);
base::Str SettingsQuickAccessCollapsed();
void SettingsSetQuickAccessCollapsed(base::Str sections);
bool SettingsOutlineFileIcons();
bool SettingsBoldDirectoryNames();
base::Str SettingsStatusBarDateTimeFormat();
bool SettingsPrintScreenWarningShown();
void SettingsSetPrintScreenWarningShown();
base::Str SettingsImageViewerBackground();
void SettingsSetImageViewerBackground(base::Str background);

// Saves once after a drag of a panel edge changed sizes; nothing when none changed.
void SettingsSavePanelSizes();
bool SettingsProcessPinned(base::Str name);
void SettingsToggleProcessPinned(base::Str name);
bool SettingsCleanerToggled(base::Str name);
void SettingsSetCleanerToggled(base::Str name, bool on);  // never saves
void SettingsSaveCleanerToggled();

// --- The settings palette's flat list of scalars ---

struct SettingInfo {
  const char* name;
  const char* description;
  int kind;  // 0 bool, 1 int, 2 float, 3 string
  bool boolValue;
  int intValue;
  float floatValue;
  base::Str stringValue;           // a view into the record
  const char* const* validValues;  // string only; null when free
  bool isDefault;
};

int SettingsScalarCount();
bool SettingsScalarAt(int index, SettingInfo* info);
bool SettingsScalarSet(int index, base::Str text);
// Reduces a settings text in place to the lines a crash report may carry; the new length.
int SettingsFilterForCrashReport(char* text, int len);

// --- Favourites, window layout, command lists (main thread) ---

base::Str FavoriteKeyTemp(base::Str path);
void ResolveFavorites();
int FavoritesCount();
base::Str FavoriteAt(int index);
bool FavoriteIsStored(base::Str path);
bool FavoriteContains(base::Str path);
bool FavoriteAdd(base::Str path);
bool FavoriteRemove(base::Str path);
bool FavoriteMove(base::Str path, base::Str beforePath);
// The one listener told after every add, remove or move of a favourite (the desktop's jump list
// follows them); null for none. Set when the program starts; the previous one is returned.
using FavoritesListener = void (*)();
FavoritesListener FavoritesSetListener(FavoritesListener onChange);

void WindowLayoutBegin(int x, int y, int dx, int dy, bool maximized);
void WindowLayoutAddDock(bool split, bool vertical, float ratio, int activeTab);
void WindowLayoutAddTab(base::Str location);
bool WindowLayoutSave(int focusedDock);
bool WindowLayoutGetPlacement(int* x, int* y, int* dx, int* dy, bool* maximized, int* focusedDock);
int WindowLayoutDockCount();
bool WindowLayoutDockAt(int i, bool* split, bool* vertical, float* ratio, int* activeTab);
int WindowLayoutTabCount(int dock);
base::Str WindowLayoutTabAt(int dock, int tab);  // temp arena

int CommandHistoryCount();
base::Str CommandHistoryCommandAt(int i);
base::Str CommandHistoryDirectoryAt(int i);
void CommandHistoryAdd(base::Str command, base::Str directory);
void CommandHistoryRemove(base::Str command, base::Str directory);

int KeyBindingCount();
bool KeyBindingAt(int i, base::Str* command, base::Str* keys);
int UserCommandCount();
bool UserCommandAt(int i, base::Str* name, base::Str* command, base::Str* keys);

// --- Remote store accounts (count/at/find: any thread) and authenticator accounts ---

struct AuthAccountInfo {
  base::Str Issuer, Name, Secret, Algorithm;
  int Digits;
  int Period;
};

// A store name after trimming: 1 to 200 bytes, not "." or "..", no control byte, '/', ':', '\'.
bool StoreNameValid(base::Str name);

int S3StoreCount();
int PutioStoreCount();
int PixeldrainStoreCount();
int SftpStoreCount();
// Copies into the calling thread's temp arena.
bool S3StoreAt(int i, S3StoreInfo* info);
bool PutioStoreAt(int i, PutioStoreInfo* info);
bool PixeldrainStoreAt(int i, PixeldrainStoreInfo* info);
bool SftpStoreAt(int i, SftpStoreInfo* info);
bool S3StoreFind(base::Str name, S3StoreInfo* info);
bool PutioStoreFind(base::Str name, PutioStoreInfo* info);
bool PixeldrainStoreFind(base::Str name, PixeldrainStoreInfo* info);
bool SftpStoreFind(base::Str name, SftpStoreInfo* info);
// Main thread; the result of the final save, false when the input is refused.
bool S3StoreAdd(base::Str name, base::Str access, base::Str secret, base::Str bucket, base::Str endpoint);
bool PutioStoreAdd(base::Str name, base::Str token);
bool PixeldrainStoreAdd(base::Str name, base::Str apiKey);
bool SftpStoreAdd(base::Str name, base::Str host, int port, base::Str user, base::Str password, base::Str keyFile,
                  base::Str keyPass);

int AuthAccountCount();
bool AuthAccountAt(int i, AuthAccountInfo* info);  // views into the record
bool AuthAccountsAdd(const AuthAccountInfo* accounts, int n);
bool AuthAccountsDeleteAll();
