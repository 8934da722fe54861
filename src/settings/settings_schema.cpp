// The description of the settings record tree: field order, defaults and the "# " comment
// lines written above each field. Each table is one macro list expanded three times (rows,
// names, docs), so the three parallel lists of a StructInfo can never drift apart. A field's
// doc (shown by the settings palette) is its comment lines joined by a space.
#include <cstddef>

#include "settings/settings.h"

namespace {

// A line of text that belongs to no setting: the value slot carries the pointer to the text, and
// the offset of 0 means nothing. Code that walks the rows must test the type before it uses the
// offset, as EnsureScalars does through IsScalar.
#define ROW_COMMENT(text) \
  { 0, SettingType::Comment, (intptr_t)(text) }
// A Comment row without text stands for an empty line. It still takes a place in the row table, so
// the names and the docs each need an empty text for it.
#define ROW_EMPTY \
  { 0, SettingType::Comment, 0 }
// The trailing arguments fill the rest of the row (valid values, or a RANGE).
#define ROW_FIELD(rec, key, type, value, ...) \
  { offsetof(rec, key), SettingType::type, (intptr_t)(value), __VA_ARGS__ }

// The accepted range of a number (both ends included); outside it the default is read.
#define RANGE(lo, hi) nullptr, false, false, lo, hi

// Credential fields: stored in the secret store, never in settings.txt.
#define ROW_SECRET(rec, key) \
  { offsetof(rec, key), SettingType::String, 0, nullptr, false, true }
// The same for a field of the top level (the trailing arguments of its row).
#define SECRET nullptr, false, true

// Needs the array itself, since a pointer would give the pointer's size divided by that of a row.
// The result is cut to 16 bits, so a table has to stay within 65535 rows.
#define COUNT(rows) uint16_t(sizeof(rows) / sizeof(rows[0]))

// --- Top level: F1 has one comment line, F2 two; every field but the last (L1) is followed
// by an empty line. ---
const char* const kContextMenuValues[] = {"app", "os", nullptr};

// Each entry gives key, type, default, trailing row values and comment lines. Theme takes rows 0
// to 2 with its value at row 1, and ContextMenu rows 3 to 6 with its value at row 5. Array and
// Struct entries put the address of the nested StructInfo where a scalar has its default; a String
// default is a text, or 0 for none. The order of the list also sets the palette's order, so a
// scalar put in the middle shifts the index of those after it.
#define SETTINGS_FIELDS(F1, F2, L1)                                                                                    \
  F1(Theme, String, "Default Light", nullptr, "name of the application theme")                                         \
  F2(ContextMenu, String, "app", kContextMenuValues,                                                                   \
     "context menu to show for files: app for the built-in menu, or os for the Windows Shell",                         \
     "menu; valid values: app, os")                                                                                    \
  F1(Favorites, Array, &gFavoriteInfo, nullptr, "files and directories to show in the home view")                      \
  F1(CommandHistory, Array, &gCommandHistoryEntryInfo, nullptr, "recent command lines, most recent first")             \
  F1(KeyBindings, Array, &gKeyBindingInfo, nullptr, "keys for commands, read when the application starts")             \
  F1(UserCommands, Array, &gUserCommandInfo, nullptr, "commands of your own, read when the application starts")        \
  F1(WindowLayouts, Array, &gWindowLayoutInfo, nullptr,                                                                \
     "the last closed file manager window, restored when the application starts without paths")                        \
  F1(TextEditor, Struct, &gTextEditorSettingsInfo, nullptr, "settings of the text viewer and editor")                  \
  F1(EditorZoom, Int, 0, RANGE(-6, 20),                                                                                \
     "zoom steps applied to every text view and text edit window; 0 is the unzoomed font size")                        \
  F1(ShowClipboardSpy, Bool, 0, nullptr, "if true, shows a one line panel with what was last copied to the clipboard") \
  F1(PinnedProcesses, StringArray, 0, nullptr,                                                                         \
     "names of the processes shown at the top of Processes, whatever the sort")                                        \
  F2(CompactModeHotkey, String, "ctrl-alt-space", nullptr,                                                             \
     "keys that bring up compact mode from any program, and put it away again, such as",                               \
     "ctrl-alt-space or win-alt-l; empty for none; read when the application starts")                                  \
  F2(TerminalShell, String, 0, nullptr,                                                                                \
     "the command line a terminal tab runs; empty for PowerShell 7, else Windows PowerShell, on",                      \
     "Windows and $SHELL elsewhere")                                                                                   \
  F1(CleanerToggled, StringArray, 0, nullptr,                                                                          \
     "names of the cleaners in Clean PC whose checkbox is not as the cleaner database has it")                         \
  F1(ShowStockQuotes, Bool, 1, nullptr, "if true, shows a one line panel with stock quotes above the status bar")      \
  F1(ShowTips, Bool, 1, nullptr, "if true, shows a tip above the status bar")                                          \
  F2(StocksPortfolio, String, "SPY QQQ DIA IWM ^VIX", nullptr,                                                         \
     "stock symbols the stock quotes panel shows, separated by spaces, as Yahoo Finance names",                        \
     "them, such as AAPL or ^VIX")                                                                                     \
  F2(PrintScreenWarningShown, Bool, 0, nullptr,                                                                        \
     "set after the one-time warning that Print Screen opens Snipping Tool in other apps; false", "shows it again")    \
  F2(UiFontSize, Int, 13, RANGE(10, 16),                                                                               \
     "size in pixels of the text in the file list, path bar, tabs, status bar and quick access;", "from 10 to 16")     \
  F1(UiFontName, String, "default", nullptr,                                                                           \
     "name of the font of the text in every window; default is the system font")                                       \
  F2(ImageViewerBackground, String, 0, nullptr,                                                                        \
     "image viewer background as a CSS color (such as #263238, slategray, or rgb(38 50 56)), or",                      \
     "checkered for white and gray squares. Empty uses the theme background")                                          \
  F1(FileList, Struct, &gFileListSettingsInfo, nullptr, "settings of the file list")                                   \
  F1(Winget, Struct, &gWingetSettingsInfo, nullptr, "settings of the Winget place")                                    \
  F1(Preview, Struct, &gPreviewSettingsInfo, nullptr, "which kinds of panel show the preview panel")                   \
  F1(QuickAccessWidth, Int, 220, nullptr,                                                                              \
     "width of the quick access sidebar in pixels; drag its right edge to change it")                                  \
  F1(ShowQuickAccess, Bool, 0, nullptr, "if true, the quick access sidebar is shown")                                  \
  F2(QuickAccessCollapsed, String, 0, nullptr,                                                                         \
     "sections of the quick access sidebar that are collapsed, separated by commas, such as",                          \
     "Places,Favorites; click a section's title to collapse or expand it")                                             \
  F2(OutlineFileIcons, Bool, 0, nullptr,                                                                               \
     "if true, a file in the list shows an outline icon for its kind; if false, the icon of the",                      \
     "program that opens it")                                                                                          \
  F1(BoldDirectoryNames, Bool, 0, nullptr, "if true, directory names in the file list are bold")                       \
  F2(StatusBarDateTimeFormat, String, "1/2/2006 15:04", nullptr,                                                       \
     "date and time shown in the status bar, as a Go time layout such as 2006-01-02 15:04:05 or",                      \
     "Jan 2 3:04 PM; empty hides it")                                                                                  \
  F2(UpdateSite, String, "https://www.morvanefilemanager.com/", nullptr,                                               \
     "the web site asked for new versions (an https address); MVX_UPDATE_SITE in the environment", "overrides it")     \
  F2(UpdateDownloadPrefixes, String,                                                                                   \
     "https://dl.morvanefilemanager.com/software/morvanefilemanager/ "                                                 \
     "https://dl2.morvanefilemanager.com/software/morvanefilemanager/",                                                \
     nullptr, "https addresses, separated by spaces, that new versions may also be downloaded from;",                  \
     "MVX_UPDATE_DOWNLOAD_PREFIXES in the environment overrides them")                                                 \
  F2(TailscaleConsole, String, "https://login.tailscale.com/admin/machines", nullptr,                                  \
     "the Tailscale admin console's machines page (an https address); MVX_TAILSCALE_CONSOLE in the",                   \
     "environment overrides it")                                                                                       \
  F1(PutioApi, String, "https://api.put.io", nullptr,                                                                  \
     "the put.io API address; MVX_PUTIO_API in the environment overrides it")                                          \
  F1(PutioUpload, String, "https://upload.put.io", nullptr,                                                            \
     "the put.io upload address; MVX_PUTIO_UPLOAD in the environment overrides it")                                    \
  F1(PutioClientId, String, 0, nullptr, "the client id of your put.io application, needed to sign in to put.io")       \
  F1(PutioClientSecret, String, 0, SECRET,                                                                             \
     "the client secret of your put.io application, kept with the other secrets, not in this file")                    \
  F1(PixeldrainApi, String, "https://pixeldrain.com", nullptr,                                                         \
     "the pixeldrain address; MVX_PIXELDRAIN_API in the environment overrides it")                                     \
  F1(StocksChartSite, String, "https://query1.finance.yahoo.com", nullptr,                                             \
     "the stock quote service's address; MVX_STOCKS_CHART_SITE in the environment overrides it")                       \
  F1(StocksQuoteSite, String, "https://finance.yahoo.com", nullptr,                                                    \
     "the web site that shows a stock's page; MVX_STOCKS_QUOTE_SITE in the environment overrides it")                  \
  F2(StocksSymbolsSite, String, "https://www.nasdaqtrader.com", nullptr,                                               \
     "the address the list of stock symbols is downloaded from; MVX_STOCKS_SYMBOLS_SITE in the",                       \
     "environment overrides it")                                                                                       \
  F2(TorrentListenInterface, String, 0, nullptr,                                                                       \
     "the address torrents listen on alone, such as 127.0.0.1, with no DHT, local peer discovery,",                    \
     "UPnP or NAT-PMP; empty for all; MVX_TORRENT_LISTEN_INTERFACE in the environment overrides it")                   \
  F2(Winapp2Url, String, "https://raw.githubusercontent.com/MoscaDotTo/Winapp2/master/Non-CCleaner/Winapp2.ini",       \
     nullptr, "the address Clean PC downloads winapp2.ini from; MVX_WINAPP2_URL in the environment", "overrides it")   \
  F1(S3Stores, Array, &gS3StoreInfo, nullptr, "S3 buckets shown with the drives in the home view")                     \
  F1(PutioStores, Array, &gPutioStoreInfo, nullptr, "Put.io accounts shown with the drives in the home view")          \
  F1(PixeldrainStores, Array, &gPixeldrainStoreInfo, nullptr,                                                          \
     "Pixeldrain accounts shown with the drives in the home view")                                                     \
  F1(SftpStores, Array, &gSftpStoreInfo, nullptr, "SFTP servers shown with the drives in the home view")               \
  L1(AuthenticatorAccounts, Array, &gAuthenticatorAccountInfo, nullptr,                                                \
     "accounts whose one-time codes the authenticator shows")

// Makes three rows, the field being the second. S_NAMES1 and S_DOCS1 must yield three texts in the
// same order, or lookups by row number go wrong from here on.
#define S_ROWS1(k, t, v, x, c1) ROW_COMMENT(c1), ROW_FIELD(Settings, k, t, v, x), ROW_EMPTY,
// Makes four rows, the field being the third, to be matched by four texts in S_NAMES2 and S_DOCS2.
#define S_ROWS2(k, t, v, x, c1, c2) ROW_COMMENT(c1), ROW_COMMENT(c2), ROW_FIELD(Settings, k, t, v, x), ROW_EMPTY,
// Makes two rows, without an empty line and without a trailing comma, so it fits only the last
// entry of the list: another row after it would not compile.
#define S_ROWSL(k, t, v, x, c1) ROW_COMMENT(c1), ROW_FIELD(Settings, k, t, v, x)
// Texts for the rows of S_ROWS1: empty, the key, empty. The key is the member's name as spelled in
// Settings, so renaming the member also renames the key looked for in files already written. A key
// listed in kCrashReportKeys has to be renamed there by hand.
#define S_NAMES1(k, t, v, x, c1) \
  "\0" #k                        \
  "\0"                           \
  "\0"
// Has one more empty text in front than S_NAMES1, for the second comment row. Without it
// ContextMenu would sit at row 4 instead of 5, and each later name would be one row early as well.
#define S_NAMES2(k, t, v, x, c1, c2) \
  "\0"                               \
  "\0" #k                            \
  "\0"                               \
  "\0"
// Only two texts, as S_ROWSL adds no empty row after the field.
#define S_NAMESL(k, t, v, x, c1) "\0" #k "\0"
// The comment text moves to the field's own position, and the comment row gets an empty text. The
// "\0" stays in a literal of its own because an escape takes up to three octal digits: "\010
// pixels" in one literal would begin with character 8, not with a NUL and "10".
#define S_DOCS1(k, t, v, x, c1) \
  "\0" c1                       \
  "\0"                          \
  "\0"
// The space between the two lines is added here, so comment lines in the list carry none at their
// ends. UiFontSize, for one, ends in "quick access; from 10 to 16".
#define S_DOCS2(k, t, v, x, c1, c2) \
  "\0"                              \
  "\0" c1 " " c2                    \
  "\0"                              \
  "\0"
// Two texts for two rows, as in S_NAMESL.
#define S_DOCSL(k, t, v, x, c1) "\0" c1 "\0"

// --- Embedded records with one comment line per field (E: followed by an empty line) ---

#define TEXT_EDITOR_FIELDS(E, L)                                                                     \
  E(WordWrap, Bool, 1, nullptr, "if true, long lines wrap at the window's edge")                     \
  E(ShowWhitespace, Bool, 0, nullptr, "if true, shows spaces and tabs")                              \
  E(LineNumbers, Bool, 1, nullptr, "if true, shows line numbers")                                    \
  E(IndentGuides, Bool, 1, nullptr, "if true, shows indentation guides")                             \
  E(HighlightLine, Bool, 1, nullptr, "if true, highlights the line with the caret")                  \
  E(BraceMatch, Bool, 1, nullptr, "if true, highlights the bracket matching the one at the caret")   \
  E(MarkOccurrences, Bool, 1, nullptr, "if true, highlights other occurrences of the selected text") \
  E(ScrollPastEnd, Bool, 1, nullptr, "if true, can scroll past the last line")                       \
  E(Folding, Bool, 1, nullptr, "if true, shows code folding")                                        \
  E(AutoIndent, Bool, 1, nullptr, "if true, a new line keeps the indentation of the previous one")   \
  E(AutoClose, Bool, 1, nullptr, "if true, typing an opening bracket also types the closing one")    \
  E(TabSize, Int, 4, RANGE(1, 16), "columns per tab")

// Eleven entries of three rows and a last one of two make 35 rows. The keys FileList and Winget
// also exist at the top level; the palette tells them apart as "Preview.FileList" and
// "Preview.Winget". The crash-report filter checks only the block's own key, so the value of a
// field added here goes into reports without being listed.
#define PREVIEW_FIELDS(E, L)                                                                                      \
  E(FileList, Bool, 0, nullptr, "if true, a file list shows a preview of the selected file; Space toggles it")    \
  E(InstalledPrograms, Bool, 1, nullptr, "if true, Installed Programs shows the details of the selected program") \
  E(StartupPrograms, Bool, 1, nullptr, "if true, Startup Programs shows the details of the selected program")     \
  E(Registry, Bool, 1, nullptr, "if true, Registry shows the whole value of the selected entry")                  \
  E(ClipboardHistory, Bool, 1, nullptr, "if true, Clipboard History shows the text of the selected entry")        \
  E(Processes, Bool, 1, nullptr, "if true, Processes shows the details of the selected process")                  \
  E(Connections, Bool, 1, nullptr, "if true, Connections shows the details of the selected connection")           \
  E(Winget, Bool, 1, nullptr, "if true, Winget shows the details of the selected package")                        \
  E(TailscaleDevices, Bool, 1, nullptr, "if true, Tailscale Devices shows the details of the selected device")    \
  E(Pe, Bool, 1, nullptr, "if true, browsing a PE file shows the whole of the selected row")                      \
  E(Cleaner, Bool, 1, nullptr, "if true, Clean PC shows what the selected cleaner deletes")                       \
  L(Height, Int, 152, nullptr, "height of the preview panel in pixels; drag its top edge to change it")

// Shared by the text editor and preview lists, as the names do not depend on the record type. With
// three texts per entry, the field of entry n, counted from 0, is at 3n + 1: LineNumbers, entry 2
// of its list, is at row 7.
#define C_NAMESE(k, t, v, x, c) \
  "\0" #k                       \
  "\0"                          \
  "\0"
// For the entry that ends its list without an empty row; to be used together with a rows macro
// that leaves that row out too, such as PV_ROWSL.
#define C_NAMESL(k, t, v, x, c) "\0" #k "\0"
// Puts the comment at the same position as the key in C_NAMESE, so that one row number finds both.
#define C_DOCSE(k, t, v, x, c) \
  "\0" c                       \
  "\0"                         \
  "\0"
// Pairs with C_NAMESL: two texts, with nothing for a closing empty row.
#define C_DOCSL(k, t, v, x, c) "\0" c "\0"

// One macro level between a list and ROW_FIELD: x may expand to several arguments.
#define TE_ROWSE(k, t, v, x, c) ROW_COMMENT(c), ROW_FIELD(TextEditorSettings, k, t, v, x), ROW_EMPTY,
// Differs from TE_ROWSE only in the record, which offsetof needs. The offsets count from the start
// of PreviewSettings, not of Settings; EnsureScalars adds the place of the Preview member.
#define PV_ROWSE(k, t, v, x, c) ROW_COMMENT(c), ROW_FIELD(PreviewSettings, k, t, v, x), ROW_EMPTY,
// Leaves out the empty row, so kPreviewRows ends with the Height field itself.
#define PV_ROWSL(k, t, v, x, c) ROW_COMMENT(c), ROW_FIELD(PreviewSettings, k, t, v, x)

// The row macro for entries with an empty line is passed for both forms, so TabSize is followed by
// an empty row too: 12 entries make 36 rows. The names and docs in gTextEditorSettingsInfo must
// repeat this choice, with C_NAMESE and C_DOCSE given twice.
const FieldInfo kTextEditorRows[] = {TEXT_EDITOR_FIELDS(TE_ROWSE, TE_ROWSE)};
// Here the two forms differ, so gPreviewSettingsInfo has to use C_NAMESL and C_DOCSL for the last
// entry.
const FieldInfo kPreviewRows[] = {PREVIEW_FIELDS(PV_ROWSE, PV_ROWSL)};

// The first half of a sentence that the next comment row ends. The joined sentence is written out
// again in gFileListSettingsInfo, so a change of wording belongs in both places.
const char kFileListDateComment1[] =
    "how the Date column shows a time: relative for the age (3 d, 1.5 h), or a Go time layout";
// Written by hand instead of from a macro list: two comment rows, then the field at row 2. The
// names and docs in gFileListSettingsInfo therefore begin with two empty texts.
const FieldInfo kFileListRows[] = {
    ROW_COMMENT(kFileListDateComment1),
    ROW_COMMENT("such as 2006-01-02 15:04"),
    ROW_FIELD(FileListSettings, DateFormat, String, "relative", nullptr),
};
// One comment row and the field at row 1, with no empty line after it. The palette lists it as
// "Winget.ListUpgradeAvailableFirst".
const FieldInfo kWingetRows[] = {
    ROW_COMMENT("if true, the installed packages with a newer version come first"),
    ROW_FIELD(WingetSettings, ListUpgradeAvailableFirst, Bool, 1, nullptr),
};

// --- Element records: no comment rows ---

const FieldInfo kFavoriteRows[] = {ROW_FIELD(Favorite, Name, String, 0, nullptr)};
// Rows of element records hold fields alone, so row n pairs with the nth text of the names and
// docs. offsetof lets the compiler check the member given here, but not the spelling or order of
// those texts.
const FieldInfo kCommandHistoryEntryRows[] = {
    ROW_FIELD(CommandHistoryEntry, Command, String, 0, nullptr),
    ROW_FIELD(CommandHistoryEntry, Directory, String, 0, nullptr),
};
// Both texts default to empty. An entry with a command and empty Keys is meaningful: by its doc it
// stands for a command without any key.
const FieldInfo kKeyBindingRows[] = {
    ROW_FIELD(KeyBinding, Command, String, 0, nullptr),
    ROW_FIELD(KeyBinding, Keys, String, 0, nullptr),
};
// The order Name, Command, Keys must match the strings in gUserCommandInfo. All three are plain
// Strings, so a swapped pair would compile and read one member under the other's key.
const FieldInfo kUserCommandRows[] = {
    ROW_FIELD(UserCommand, Name, String, 0, nullptr),
    ROW_FIELD(UserCommand, Command, String, 0, nullptr),
    ROW_FIELD(UserCommand, Keys, String, 0, nullptr),
};
// Docks nests a list of records inside each layout by pointing at gDockLayoutInfo, whose Tabs in
// turn points at gTabLayoutInfo. The palette follows only Struct fields, so nothing of a layout
// appears there.
const FieldInfo kWindowLayoutRows[] = {
    ROW_FIELD(WindowLayout, X, Int, 0, nullptr),
    ROW_FIELD(WindowLayout, Y, Int, 0, nullptr),
    ROW_FIELD(WindowLayout, Dx, Int, 0, nullptr),
    ROW_FIELD(WindowLayout, Dy, Int, 0, nullptr),
    ROW_FIELD(WindowLayout, Maximized, Bool, 0, nullptr),
    ROW_FIELD(WindowLayout, FocusedDock, Int, 0, nullptr),
    ROW_FIELD(WindowLayout, Docks, Array, &gDockLayoutInfo, nullptr),
};
const FieldInfo kDockLayoutRows[] = {
    ROW_FIELD(DockLayout, Split, Bool, 0, nullptr),
    ROW_FIELD(DockLayout, Vertical, Bool, 0, nullptr),
    ROW_FIELD(DockLayout, Ratio, Float, "0.5", RANGE(0, 1)),
    ROW_FIELD(DockLayout, ActiveTab, Int, 0, nullptr),
    ROW_FIELD(DockLayout, Tabs, Array, &gTabLayoutInfo, nullptr),
};
// Location is kept in stored form, so a tab inside a store still finds it after the store is
// renamed.
const FieldInfo kTabLayoutRows[] = {ROW_FIELD(TabLayout, Location, String, 0, nullptr)};
// Id has an empty default on purpose: AssignStoreIds gives a new id only to stores whose Id is
// empty, and locations saved earlier depend on an existing one staying as it is. Access is an
// ordinary field and is written to the settings file; only Secret goes to the secret store.
const FieldInfo kS3StoreRows[] = {
    ROW_FIELD(S3Store, Name, String, 0, nullptr),   ROW_FIELD(S3Store, Id, String, 0, nullptr),
    ROW_FIELD(S3Store, Access, String, 0, nullptr), ROW_SECRET(S3Store, Secret),
    ROW_FIELD(S3Store, Bucket, String, 0, nullptr), ROW_FIELD(S3Store, Endpoint, String, 0, nullptr),
};
// ROW_SECRET marks the token, which is what SecretsBlank and the functions beside it go by. A
// credential declared with ROW_FIELD would be written to the settings file like any other value.
const FieldInfo kPutioStoreRows[] = {
    ROW_FIELD(PutioStore, Name, String, 0, nullptr),
    ROW_FIELD(PutioStore, Id, String, 0, nullptr),
    ROW_SECRET(PutioStore, Token),
};
// SecretsBlankInTextDup matches secret lines by key alone, whatever block they stand in. A plain
// field named ApiKey in another record would lose its value in such a text as well.
const FieldInfo kPixeldrainStoreRows[] = {
    ROW_FIELD(PixeldrainStore, Name, String, 0, nullptr),
    ROW_FIELD(PixeldrainStore, Id, String, 0, nullptr),
    ROW_SECRET(PixeldrainStore, ApiKey),
};
// Two of the eight fields are secrets, the password and the passphrase; KeyFile is only a path and
// stays in the file. A Port of 0 or 70000 lies outside 1 to 65535 and is read as 22.
const FieldInfo kSftpStoreRows[] = {
    ROW_FIELD(SftpStore, Name, String, 0, nullptr),    ROW_FIELD(SftpStore, Id, String, 0, nullptr),
    ROW_FIELD(SftpStore, Host, String, 0, nullptr),    ROW_FIELD(SftpStore, Port, Int, 22, RANGE(1, 65535)),
    ROW_FIELD(SftpStore, User, String, 0, nullptr),    ROW_SECRET(SftpStore, Password),
    ROW_FIELD(SftpStore, KeyFile, String, 0, nullptr), ROW_SECRET(SftpStore, KeyPass),
};
// The ranges keep out numbers a code could not be made with, such as a Period of 0 seconds. Digits
// takes 6, 7 or 8, so a 10 in the file is read as 6. Algorithm has no list of valid values here,
// so another text is not refused by the schema.
const FieldInfo kAuthenticatorAccountRows[] = {
    ROW_FIELD(AuthenticatorAccount, Issuer, String, 0, nullptr),
    ROW_FIELD(AuthenticatorAccount, Name, String, 0, nullptr),
    ROW_SECRET(AuthenticatorAccount, Secret),
    ROW_FIELD(AuthenticatorAccount, Algorithm, String, "SHA1", nullptr),
    ROW_FIELD(AuthenticatorAccount, Digits, Int, 6, RANGE(6, 8)),
    ROW_FIELD(AuthenticatorAccount, Period, Int, 30, RANGE(1, 86400)),
};

// The entries point at the StructInfo objects defined further down, and those point back at the
// row tables above, so the whole tree can be walked from gSettingsInfo.
const FieldInfo kSettingsRows[] = {SETTINGS_FIELDS(S_ROWS1, S_ROWS2, S_ROWSL)};

}  // namespace

// Names and docs must each hold as many NUL-terminated texts as the table has rows. Nothing here
// checks that: with too few, FieldDoc would step past the end of the literal.
#define INFO(rec, rows, names, docs) \
  { sizeof(rec), COUNT(rows), rows, names, docs, false }
// For records kept in arrays. The record must have a member called Source, whose offset is the
// last value; INFO leaves that value at its default, which is how the two kinds of record differ.
#define ELEMENT_INFO(rec, rows, names, docs) \
  { sizeof(rec), COUNT(rows), rows, names, docs, false, int(offsetof(rec, Source)) }

// The root of the tree: EnsureScalars starts here, and the shared-file code takes a text for each
// of its rows. One list is expanded with matching macro sets, so adding a setting means one new
// entry in SETTINGS_FIELDS and a member of the same name in Settings.
const StructInfo gSettingsInfo = INFO(Settings, kSettingsRows, SETTINGS_FIELDS(S_NAMES1, S_NAMES2, S_NAMESL),
                                      SETTINGS_FIELDS(S_DOCS1, S_DOCS2, S_DOCSL));
// Both macro parameters get the form with an empty row, in step with kTextEditorRows.
const StructInfo gTextEditorSettingsInfo = INFO(
    TextEditorSettings, kTextEditorRows, TEXT_EDITOR_FIELDS(C_NAMESE, C_NAMESE), TEXT_EDITOR_FIELDS(C_DOCSE, C_DOCSE));
// Two leading NULs give the comment rows their empty texts, which puts DateFormat and its doc at
// row 2. The doc is one text although it is split over two literals, as adjacent literals are
// joined without a NUL between them.
const StructInfo gFileListSettingsInfo =
    INFO(FileListSettings, kFileListRows, "\0\0DateFormat\0",
         "\0\0how the Date column shows a time: relative for the age (3 d, 1.5 h), or a Go time "
         "layout such as 2006-01-02 15:04\0");
// One leading NUL for the single comment row, so the key and its doc are both text 1.
const StructInfo gWingetSettingsInfo = INFO(WingetSettings, kWingetRows, "\0ListUpgradeAvailableFirst\0",
                                            "\0if true, the installed packages with a newer version come first\0");
// The last entry uses the short form in all three expansions; mixing the forms would leave the
// texts and rows of unequal number.
const StructInfo gPreviewSettingsInfo =
    INFO(PreviewSettings, kPreviewRows, PREVIEW_FIELDS(C_NAMESE, C_NAMESL), PREVIEW_FIELDS(C_DOCSE, C_DOCSL));
// Despite its key, Name holds a stored location, such as "win32:" and a local path, or a store's
// Id, ':' and a path. PathFromStoredDup turns it back into a path.
const StructInfo gFavoriteInfo = ELEMENT_INFO(Favorite, kFavoriteRows, "Name\0", "the stored location\0");
// No leading NUL here, unlike the embedded records: row 0 is already a field, so the first text
// must be its key.
const StructInfo gCommandHistoryEntryInfo =
    ELEMENT_INFO(CommandHistoryEntry, kCommandHistoryEntryRows, "Command\0Directory\0",
                 "the complete command line\0the working directory it ran in\0");
// The doc of Keys is split over two literals without a NUL at the break, so the texts still number
// two, one per row.
const StructInfo gKeyBindingInfo =
    ELEMENT_INFO(KeyBinding, kKeyBindingRows, "Command\0Keys\0",
                 "the command's name as the command palette shows it\0comma-separated key chords, empty "
                 "for none\0");
// The middle doc tells users not to add quotes, since each placeholder is already put in as a
// quoted word: a file called "a b" reaches the command as one argument from a bare %N.
const StructInfo gUserCommandInfo =
    ELEMENT_INFO(UserCommand, kUserCommandRows, "Name\0Command\0Keys\0",
                 "what the command palette shows\0the command line with its placeholders (%P %T %F %N %O %E %S), "
                 "each put in as a quoted shell word: write %N, not \"%N\"\0"
                 "comma-separated key chords\0");
// FocusedDock counts in the same pre-order as Docks. For one split with two panes, Docks holds the
// split at 0, the first pane at 1 and the second at 2, so focus in the second pane is saved as 2.
const StructInfo gWindowLayoutInfo =
    ELEMENT_INFO(WindowLayout, kWindowLayoutRows, "X\0Y\0Dx\0Dy\0Maximized\0FocusedDock\0Docks\0",
                 "left edge of the normal window rectangle in screen pixels\0"
                 "top edge of the normal window rectangle in screen pixels\0"
                 "width of the normal window rectangle in screen pixels\0"
                 "height of the normal window rectangle in screen pixels\0"
                 "if true, the window was maximized\0index in Docks of the focused pane\0"
                 "the dock tree in pre-order (a split node is followed by its two children)\0");
// Split decides which fields count: Vertical and Ratio describe a split node, ActiveTab and Tabs a
// pane. A Ratio of 0.25 gives the first child a quarter of the node.
const StructInfo gDockLayoutInfo =
    ELEMENT_INFO(DockLayout, kDockLayoutRows, "Split\0Vertical\0Ratio\0ActiveTab\0Tabs\0",
                 "if true, a split node with two children\0"
                 "if true, a split node stacks its children top and bottom\0"
                 "size of the first child as a fraction of the node\0"
                 "zero-based selected tab of a pane\0the tabs of a pane\0");
// A place token passes through PathFromStoredDup unchanged: its first ':' is at position 0, and an
// id needs at least two characters before the colon.
const StructInfo gTabLayoutInfo =
    ELEMENT_INFO(TabLayout, kTabLayoutRows, "Location\0", "a stored location or a place token beginning with ::\0");
// Six keys in the order of kS3StoreRows. Stored locations refer to Id, so Name can change freely,
// while a changed Id would leave them pointing at no store.
const StructInfo gS3StoreInfo =
    ELEMENT_INFO(S3Store, kS3StoreRows, "Name\0Id\0Access\0Secret\0Bucket\0Endpoint\0",
                 "name shown in the home view\0id that stored locations use\0access key\0secret key\0"
                 "bucket\0endpoint host\0");
// Three texts in each literal for the three rows; Token must stay third to line up with its secret
// row.
const StructInfo gPutioStoreInfo =
    ELEMENT_INFO(PutioStore, kPutioStoreRows, "Name\0Id\0Token\0",
                 "name shown in the home view\0id that stored locations use\0OAuth access token\0");
// Same shape as the put.io record, with ApiKey in the place of the secret.
const StructInfo gPixeldrainStoreInfo =
    ELEMENT_INFO(PixeldrainStore, kPixeldrainStoreRows, "Name\0Id\0ApiKey\0",
                 "name shown in the home view\0id that stored locations use\0API key\0");
// Eight keys, two of them secret: Password is text 5 and KeyPass text 7, counted from 0, matching
// the ROW_SECRET rows of kSftpStoreRows.
const StructInfo gSftpStoreInfo =
    ELEMENT_INFO(SftpStore, kSftpStoreRows, "Name\0Id\0Host\0Port\0User\0Password\0KeyFile\0KeyPass\0",
                 "name shown in the home view\0id that stored locations use\0host\0port\0user\0"
                 "password\0private key file\0passphrase of the key\0");
// "SHA1, SHA256 or SHA512" opens a new literal after the NUL that ends the doc of Secret, so it is
// the fourth text and belongs to Algorithm.
const StructInfo gAuthenticatorAccountInfo =
    ELEMENT_INFO(AuthenticatorAccount, kAuthenticatorAccountRows, "Issuer\0Name\0Secret\0Algorithm\0Digits\0Period\0",
                 "issuer of the account\0name of the account\0the shared secret in base32\0"
                 "SHA1, SHA256 or SHA512\0digits of a code\0seconds a code is valid\0");
