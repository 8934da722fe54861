// The settings file: defaults without a file, when it is (not) written, the written layout,
// carried-over keys and comments, failed saves, two instances saving at once, bad reads kept as an
// owner-only backup without secrets, paths in legacy encodings, numbers out of range, the
// owner-only data folder, and secrets kept out of it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

#include "base/file.h"

#include "settings_test_util.h"

namespace {

// The whole file after only the theme changed, written by hand from the schema table: comment
// lines, then the field, then an empty line; blocks indented by tabs; empty strings whose
// default is empty are left out.
const char kDarkThemeFile[] =
    "# name of the application theme\n"
    "Theme = Dark\n"
    "\n"
    "# context menu to show for files: app for the built-in menu, or os for the Windows Shell\n"
    "# menu; valid values: app, os\n"
    "ContextMenu = app\n"
    "\n"
    "# files and directories to show in the home view\n"
    "Favorites [\n]\n"
    "\n"
    "# recent command lines, most recent first\n"
    "CommandHistory [\n]\n"
    "\n"
    "# keys for commands, read when the application starts\n"
    "KeyBindings [\n]\n"
    "\n"
    "# commands of your own, read when the application starts\n"
    "UserCommands [\n]\n"
    "\n"
    "# the last closed file manager window, restored when the application starts without paths\n"
    "WindowLayouts [\n]\n"
    "\n"
    "# settings of the text viewer and editor\n"
    "TextEditor [\n"
    "\t# if true, long lines wrap at the window's edge\n\tWordWrap = true\n\n"
    "\t# if true, shows spaces and tabs\n\tShowWhitespace = false\n\n"
    "\t# if true, shows line numbers\n\tLineNumbers = true\n\n"
    "\t# if true, shows indentation guides\n\tIndentGuides = true\n\n"
    "\t# if true, highlights the line with the caret\n\tHighlightLine = true\n\n"
    "\t# if true, highlights the bracket matching the one at the caret\n\tBraceMatch = true\n\n"
    "\t# if true, highlights other occurrences of the selected text\n\tMarkOccurrences = true\n\n"
    "\t# if true, can scroll past the last line\n\tScrollPastEnd = true\n\n"
    "\t# if true, shows code folding\n\tFolding = true\n\n"
    "\t# if true, a new line keeps the indentation of the previous one\n\tAutoIndent = true\n\n"
    "\t# if true, typing an opening bracket also types the closing one\n\tAutoClose = true\n\n"
    "\t# columns per tab\n\tTabSize = 4\n\n"
    "]\n"
    "\n"
    "# zoom steps applied to every text view and text edit window; 0 is the unzoomed font size\n"
    "EditorZoom = 0\n"
    "\n"
    "# if true, shows a one line panel with what was last copied to the clipboard\n"
    "ShowClipboardSpy = false\n"
    "\n"
    "# names of the processes shown at the top of Processes, whatever the sort\n"
    "PinnedProcesses [\n]\n"
    "\n"
    "# keys that bring up compact mode from any program, and put it away again, such as\n"
    "# ctrl-alt-space or win-alt-l; empty for none; read when the application starts\n"
    "CompactModeHotkey = ctrl-alt-space\n"
    "\n"
    "# the command line a terminal tab runs; empty for PowerShell 7, else Windows PowerShell, on\n"
    "# Windows and $SHELL elsewhere\n"
    "\n"
    "# names of the cleaners in Clean PC whose checkbox is not as the cleaner database has it\n"
    "CleanerToggled [\n]\n"
    "\n"
    "# if true, shows a one line panel with stock quotes above the status bar\n"
    "ShowStockQuotes = true\n"
    "\n"
    "# if true, shows a tip above the status bar\n"
    "ShowTips = true\n"
    "\n"
    "# stock symbols the stock quotes panel shows, separated by spaces, as Yahoo Finance names\n"
    "# them, such as AAPL or ^VIX\n"
    "StocksPortfolio = SPY QQQ DIA IWM ^VIX\n"
    "\n"
    "# set after the one-time warning that Print Screen opens Snipping Tool in other apps; false\n"
    "# shows it again\n"
    "PrintScreenWarningShown = false\n"
    "\n"
    "# size in pixels of the text in the file list, path bar, tabs, status bar and quick access;\n"
    "# from 10 to 16\n"
    "UiFontSize = 13\n"
    "\n"
    "# name of the font of the text in every window; default is the system font\n"
    "UiFontName = default\n"
    "\n"
    "# image viewer background as a CSS color (such as #263238, slategray, or rgb(38 50 56)), or\n"
    "# checkered for white and gray squares. Empty uses the theme background\n"
    "\n"
    "# settings of the file list\n"
    "FileList [\n"
    "\t# how the Date column shows a time: relative for the age (3 d, 1.5 h), or a Go time layout\n"
    "\t# such as 2006-01-02 15:04\n"
    "\tDateFormat = relative\n"
    "]\n"
    "\n"
    "# settings of the Winget place\n"
    "Winget [\n"
    "\t# if true, the installed packages with a newer version come first\n"
    "\tListUpgradeAvailableFirst = true\n"
    "]\n"
    "\n"
    "# which kinds of panel show the preview panel\n"
    "Preview [\n"
    "\t# if true, a file list shows a preview of the selected file; Space toggles it\n\tFileList = false\n\n"
    "\t# if true, Installed Programs shows the details of the selected program\n\tInstalledPrograms = true\n\n"
    "\t# if true, Startup Programs shows the details of the selected program\n\tStartupPrograms = true\n\n"
    "\t# if true, Registry shows the whole value of the selected entry\n\tRegistry = true\n\n"
    "\t# if true, Clipboard History shows the text of the selected entry\n\tClipboardHistory = true\n\n"
    "\t# if true, Processes shows the details of the selected process\n\tProcesses = true\n\n"
    "\t# if true, Connections shows the details of the selected connection\n\tConnections = true\n\n"
    "\t# if true, Winget shows the details of the selected package\n\tWinget = true\n\n"
    "\t# if true, Tailscale Devices shows the details of the selected device\n\tTailscaleDevices = true\n\n"
    "\t# if true, browsing a PE file shows the whole of the selected row\n\tPe = true\n\n"
    "\t# if true, Clean PC shows what the selected cleaner deletes\n\tCleaner = true\n\n"
    "\t# height of the preview panel in pixels; drag its top edge to change it\n\tHeight = 152\n"
    "]\n"
    "\n"
    "# width of the quick access sidebar in pixels; drag its right edge to change it\n"
    "QuickAccessWidth = 220\n"
    "\n"
    "# if true, the quick access sidebar is shown\n"
    "ShowQuickAccess = false\n"
    "\n"
    "# sections of the quick access sidebar that are collapsed, separated by commas, such as\n"
    "# Places,Favorites; click a section's title to collapse or expand it\n"
    "\n"
    "# if true, a file in the list shows an outline icon for its kind; if false, the icon of the\n"
    "# program that opens it\n"
    "OutlineFileIcons = false\n"
    "\n"
    "# if true, directory names in the file list are bold\n"
    "BoldDirectoryNames = false\n"
    "\n"
    "# date and time shown in the status bar, as a Go time layout such as 2006-01-02 15:04:05 or\n"
    "# Jan 2 3:04 PM; empty hides it\n"
    "StatusBarDateTimeFormat = 1/2/2006 15:04\n"
    "\n"
    "# the web site asked for new versions (an https address); MVX_UPDATE_SITE in the environment\n"
    "# overrides it\n"
    "UpdateSite = https://www.morvanefilemanager.com/\n"
    "\n"
    "# https addresses, separated by spaces, that new versions may also be downloaded from;\n"
    "# MVX_UPDATE_DOWNLOAD_PREFIXES in the environment overrides them\n"
    "UpdateDownloadPrefixes = https://dl.morvanefilemanager.com/software/morvanefilemanager/ "
    "https://dl2.morvanefilemanager.com/software/morvanefilemanager/\n"
    "\n"
    "# the Tailscale admin console's machines page (an https address); MVX_TAILSCALE_CONSOLE in the\n"
    "# environment overrides it\n"
    "TailscaleConsole = https://login.tailscale.com/admin/machines\n"
    "\n"
    "# the put.io API address; MVX_PUTIO_API in the environment overrides it\n"
    "PutioApi = https://api.put.io\n"
    "\n"
    "# the put.io upload address; MVX_PUTIO_UPLOAD in the environment overrides it\n"
    "PutioUpload = https://upload.put.io\n"
    "\n"
    "# the client id of your put.io application, needed to sign in to put.io\n"
    "\n"
    "# the client secret of your put.io application, kept with the other secrets, not in this file\n"
    "\n"
    "# the pixeldrain address; MVX_PIXELDRAIN_API in the environment overrides it\n"
    "PixeldrainApi = https://pixeldrain.com\n"
    "\n"
    "# the stock quote service's address; MVX_STOCKS_CHART_SITE in the environment overrides it\n"
    "StocksChartSite = https://query1.finance.yahoo.com\n"
    "\n"
    "# the web site that shows a stock's page; MVX_STOCKS_QUOTE_SITE in the environment overrides it\n"
    "StocksQuoteSite = https://finance.yahoo.com\n"
    "\n"
    "# the address the list of stock symbols is downloaded from; MVX_STOCKS_SYMBOLS_SITE in the\n"
    "# environment overrides it\n"
    "StocksSymbolsSite = https://www.nasdaqtrader.com\n"
    "\n"
    "# the address torrents listen on alone, such as 127.0.0.1, with no DHT, local peer discovery,\n"
    "# UPnP or NAT-PMP; empty for all; MVX_TORRENT_LISTEN_INTERFACE in the environment overrides it\n"
    "\n"
    "# the address Clean PC downloads winapp2.ini from; MVX_WINAPP2_URL in the environment\n"
    "# overrides it\n"
    "Winapp2Url = https://raw.githubusercontent.com/MoscaDotTo/Winapp2/master/Non-CCleaner/Winapp2.ini\n"
    "\n"
    "# S3 buckets shown with the drives in the home view\n"
    "S3Stores [\n]\n"
    "\n"
    "# Put.io accounts shown with the drives in the home view\n"
    "PutioStores [\n]\n"
    "\n"
    "# Pixeldrain accounts shown with the drives in the home view\n"
    "PixeldrainStores [\n]\n"
    "\n"
    "# SFTP servers shown with the drives in the home view\n"
    "SftpStores [\n]\n"
    "\n"
    "# accounts whose one-time codes the authenticator shows\n"
    "AuthenticatorAccounts [\n]\n";

TEST_F(SettingsTest, DefaultsWithoutFileAndNothingWrittenUntilAChange) {
  FavoritesInit();
  ASSERT_NE(gSettings, nullptr);
  EXPECT_EQ(Std(SettingsTheme()), "Default Light");
  EXPECT_EQ(SettingsUiFontSize(), 13);
  EXPECT_EQ(SettingsQuickAccessWidth(), 220);
  EXPECT_EQ(SettingsPreviewHeight(), 152);
  EXPECT_EQ(SettingsTextTabSize(), 4);
  EXPECT_TRUE(SettingsShowTips());
  EXPECT_EQ(Std(SettingsStocksPortfolio()), "SPY QQQ DIA IWM ^VIX");
  EXPECT_FALSE(PathExists(file));

  SettingsSetTheme("Default Light");  // unchanged: no write
  SettingsSetTheme(base::Str(""));    // refused
  EXPECT_FALSE(PathExists(file));

  SettingsSetTheme("Dark");
  EXPECT_EQ(ReadAll(file), kDarkThemeFile);
  EXPECT_FALSE(PathExists(file + ".tmp"));
  EXPECT_EQ(ModeOf(file), 0600);
  EXPECT_EQ(ModeOf(dataDir), 0700);
}

TEST_F(SettingsTest, ScreenshotModeWritesNothing) {
  FavoritesInit();
  gForScreenshots = true;
  SettingsSetTheme("Dark");
  EXPECT_TRUE(SaveSettings());
  EXPECT_FALSE(PathExists(file));
  EXPECT_EQ(Std(SettingsTheme()), "Dark");
}

TEST_F(SettingsTest, SaveWithoutLoadedSettingsFails) { EXPECT_FALSE(SaveSettings()); }

TEST_F(SettingsTest, UnknownKeysSurviveSavesAfterTheSchemaFields) {
  MakeDataDir();
  WriteAll(file,
           "Theme = Old\n"
           "Custom  :   keep  this = text\n"
           "TextEditor [\n\tTabSize = 8\n\tExtraInner = 5\n]\n"
           "Theme = second copy\n"
           "Block [\n\tx = 1\n]\n");
  FavoritesInit();
  EXPECT_EQ(Std(SettingsTheme()), "Old");
  EXPECT_EQ(SettingsTextTabSize(), 8);
  SettingsSetTheme("New");
  SettingsSetTheme("Newer");
  std::string text = ReadAll(file);
  std::string tail =
      "AuthenticatorAccounts [\n]\nCustom  :   keep  this = text\nTheme = second copy\nBlock [\n\tx = 1\n]\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("\tTabSize = 8\n\n\tExtraInner = 5\n]\n"), std::string::npos);
  EXPECT_EQ(text.find("Theme = Old"), std::string::npos);
}

// The names in the folder, sorted.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The device fails the save's flush: the write fails, leaves neither the old file changed nor a
// temporary behind, and the value stays in memory for the next save. Dangling links planted at
// the names "settings.txt.tmp" and "settings.txt.lock" are never written through: the names are
// the program's own, and each gets removed or a file of its own.
TEST_F(SettingsTest, FailedSaveKeepsOldFileAndLeavesNoTemporary) {
  MakeDataDir();
  WriteAll(file, "Theme = Old\n");
  FavoritesInit();
  ASSERT_EQ(symlink((root + "/nowhere").c_str(), (file + ".tmp").c_str()), 0);
  ASSERT_EQ(symlink((root + "/nowhere").c_str(), (file + ".lock").c_str()), 0);
  struct FailingDevice {
    file::FlushCall previous = file::FlushSetCall([](int) {
      errno = EIO;
      return -1;
    });
    ~FailingDevice() { file::FlushSetCall(previous); }
  };
  {
    FailingDevice failing;
    SettingsSetTheme("New");
    EXPECT_FALSE(SaveSettings());
  }
  EXPECT_EQ(ReadAll(file), "Theme = Old\n");
  EXPECT_EQ(NamesIn(dataDir), (std::vector<std::string>{"settings.txt", "settings.txt.lock"}));
  EXPECT_EQ(Std(SettingsTheme()), "New");
  EXPECT_TRUE(SaveSettings());
  EXPECT_NE(ReadAll(file).find("Theme = New\n"), std::string::npos);
  EXPECT_FALSE(PathExists(root + "/nowhere"));
  EXPECT_EQ(NamesIn(dataDir), (std::vector<std::string>{"settings.txt", "settings.txt.lock"}));
}

// Another instance rewrites the file while this one runs: its theme, an emptied portfolio and a
// key of its own. This instance's next save, of another setting, keeps all three; once this
// instance changes the theme itself, its own value is written.
TEST_F(SettingsTest, ASaveKeepsWhatAnotherInstanceChangedSinceTheRead) {
  MakeDataDir();
  WriteAll(file, "Theme = Mine\nStocksPortfolio = AAPL\n");
  FavoritesInit();
  WriteAll(file, "Theme = Theirs\nStocksPortfolio =\nTheirKey = 1\n");
  SettingsSetUiFontSize(15);
  std::string text = ReadAll(file);
  EXPECT_NE(text.find("\nTheme = Theirs\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nStocksPortfolio = \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nUiFontSize = 15\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTheirKey = 1\n"), std::string::npos) << text;
  EXPECT_EQ(Std(SettingsTheme()), "Mine") << "the merge changes the file, not this instance";
  SettingsSetTheme("Mine again");
  text = ReadAll(file);
  EXPECT_NE(text.find("\nTheme = Mine again\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nStocksPortfolio = \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nUiFontSize = 15\n"), std::string::npos) << text;
}

// Two instances save at once, 100 times each, each changing a setting of its own after it read
// the file: every save succeeds, the file parses whole whenever it is read meanwhile, and it ends
// with both instances' last values (the later save keeps the field the other one changed).
TEST_F(SettingsTest, TwoInstancesSavingAtOnceKeepBothChanges) {
  MakeDataDir();
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  auto instance = [&](bool theme) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    close(start[1]);
    FavoritesInit();
    char c;
    if (read(start[0], &c, 1) != 0) _exit(3);  // both go once the test closes the pipe
    int failed = 0;
    for (int i = 1; i <= 100; i++) {
      std::string value = (theme ? "theme-" : "SYM") + std::to_string(i);
      if (theme) SettingsSetTheme(S(value));
      else SettingsSetStocksPortfolio(S(value));
      if (!SaveSettings()) failed++;
    }
    _exit(failed == 0 ? 0 : 1);
  };
  pid_t children[2] = {instance(true), instance(false)};
  close(start[0]);
  close(start[1]);
  const std::string last = "AuthenticatorAccounts [\n]\n";  // the last field: a whole file ends so
  int torn = 0, reads = 0, status[2] = {-1, -1};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (int left = 2; left > 0;) {
    std::string text = ReadAll(file);
    if (text != "<missing>") {
      reads++;
      bool whole = text.size() >= last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0 &&
                   text.find(last) == text.size() - last.size();
      if (!whole) torn++;
    }
    for (int i = 0; i < 2; i++) {
      if (children[i] > 0 && waitpid(children[i], &status[i], WNOHANG) == children[i]) children[i] = -1, left--;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      for (pid_t& c : children) {
        if (c > 0) kill(c, SIGKILL), waitpid(c, nullptr, 0), c = -1;
      }
      FAIL() << "the two instances did not end within two minutes";
    }
  }
  for (int st : status) EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "a save failed, status " << st;
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  FavoritesInit();
  EXPECT_EQ(Std(SettingsTheme()), "theme-100");
  EXPECT_EQ(Std(SettingsStocksPortfolio()), "SYM100") << ReadAll(file);
}

// An instance of the program in a child process: it loads the settings when it starts, then
// runs its step when the test says so, and ends. One the test left running is killed.
struct Instance {
  pid_t pid = -1;
  int go[2] = {-1, -1}, ready[2] = {-1, -1};
  template <typename F>
  bool Start(F step) {
    if (pipe(go) != 0 || pipe(ready) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(go[1]);
      close(ready[0]);
      FavoritesInit();
      char c = 1;
      if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
      _exit(step() ? 0 : 1);
    }
    Close(go[0]);
    Close(ready[1]);
    char c = 0;
    return pid > 0 && read(ready[0], &c, 1) == 1;  // loaded
  }
  // Runs the step; true when it succeeded.
  bool Run() {
    char c = 1;
    int status = 0;
    if (write(go[1], &c, 1) != 1 || waitpid(pid, &status, 0) != pid) return false;
    pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~Instance() {
    for (int* fd : {&go[0], &go[1], &ready[0], &ready[1]}) Close(*fd);
    if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  }
};

// Two instances run at once: the first adds an S3 account, then the second a put.io one. Both
// accounts and both secrets are there afterwards: the second save keeps what the first stored.
TEST_F(SettingsTest, AccountsAddedByTwoRunningInstancesKeepTheirSecrets) {
  MakeDataDir();
  Instance first, second;
  ASSERT_TRUE(first.Start([] { return S3StoreAdd("Docs", "AKIA", "s3-secret", "bucket", "127.0.0.1:9"); }));
  ASSERT_TRUE(second.Start([] { return PutioStoreAdd("Put", "putio-token"); }));
  ASSERT_TRUE(first.Run());
  ASSERT_TRUE(second.Run());
  FavoritesInit();
  S3StoreInfo s3;
  PutioStoreInfo putio;
  ASSERT_TRUE(S3StoreFind("Docs", &s3));
  EXPECT_EQ(Std(s3.Secret), "s3-secret");
  ASSERT_TRUE(PutioStoreFind("Put", &putio));
  EXPECT_EQ(Std(putio.Token), "putio-token");
  std::string text = ReadAll(file);
  EXPECT_EQ(text.find("s3-secret"), std::string::npos);
  EXPECT_EQ(text.find("putio-token"), std::string::npos);
}

TEST_F(SettingsTest, SaveIntoAFolderThatCannotBeCreatedFails) {
  WriteAll(root + "/data", "a file where the data folder should go");
  FavoritesInit();
  SettingsSetTheme("New");
  EXPECT_FALSE(SaveSettings());
  EXPECT_EQ(Std(SettingsTheme()), "New");
  EXPECT_EQ(ReadAll(root + "/data"), "a file where the data folder should go");
}

TEST_F(SettingsTest, FileCutShortByNulIsKeptAsBackupBeforeTheNextSave) {
  MakeDataDir();
  std::string original = std::string("Theme = Mine\n", 13) + std::string(1, '\0') + "S3Stores [\n]\n";
  WriteAll(file, original);
  FavoritesInit();
  EXPECT_FALSE(PathExists(file + ".bak"));
  SettingsSetTheme("Other");
  EXPECT_EQ(ReadAll(file + ".bak"), original);
  EXPECT_NE(ReadAll(file).find("Theme = Other\n"), std::string::npos);
  // Only the first save after the bad read makes the backup.
  SettingsSetTheme("Third");
  EXPECT_EQ(ReadAll(file + ".bak"), original);
}

TEST_F(SettingsTest, SecretsStayOutOfTheSettingsFileAndComeBackOnLoad) {
  FavoritesInit();
  ASSERT_TRUE(S3StoreAdd("Docs", "AKIA1", "s3-secret-value", "bucket", ""));
  ASSERT_TRUE(PutioStoreAdd("", "putio-token-value"));
  ASSERT_TRUE(PixeldrainStoreAdd("", "pixel-key-value"));
  ASSERT_TRUE(SftpStoreAdd("Box", "example.test", 0, "me", "sftp-password-value", "", "pass-phrase-value"));
  AuthAccountInfo acct{"Issuer", "me@x", "JBSWY3DPEHPK3PXP", "", 0, 0};
  ASSERT_TRUE(AuthAccountsAdd(&acct, 1));

  std::string text = ReadAll(file);
  for (const char* secret : {"s3-secret-value", "putio-token-value", "pixel-key-value", "sftp-password-value",
                             "pass-phrase-value", "JBSWY3DPEHPK3PXP"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_NE(ReadAll(dataDir + "/secrets.txt").find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(text.find("Access = AKIA1"), std::string::npos);
  EXPECT_EQ(ModeOf(dataDir + "/secrets.txt"), 0600);

  Reload();
  S3StoreInfo s3;
  ASSERT_TRUE(S3StoreFind("Docs", &s3));
  EXPECT_EQ(Std(s3.Secret), "s3-secret-value");
  PutioStoreInfo putio;
  ASSERT_TRUE(PutioStoreFind("Put.io", &putio));
  EXPECT_EQ(Std(putio.Token), "putio-token-value");
  SftpStoreInfo sftp;
  ASSERT_TRUE(SftpStoreFind("box", &sftp));
  EXPECT_EQ(Std(sftp.Password), "sftp-password-value");
  EXPECT_EQ(Std(sftp.KeyPass), "pass-phrase-value");
  EXPECT_EQ(sftp.Port, 22);
  AuthAccountInfo got;
  ASSERT_TRUE(AuthAccountAt(0, &got));
  EXPECT_EQ(Std(got.Secret), "JBSWY3DPEHPK3PXP");
}

TEST_F(SettingsTest, SecretWrittenInTheClearMovesOutAtStartUp) {
  MakeDataDir();
  WriteAll(file,
           "S3Stores [\n\t[\n\t\tName = Docs\n\t\tAccess = A\n\t\tSecret = plain-secret\n\t\tBucket = b\n\t]\n]\n");
  FavoritesInit();
  std::string text = ReadAll(file);
  EXPECT_EQ(text.find("plain-secret"), std::string::npos);
  EXPECT_NE(text.find("Id = Docs-"), std::string::npos);
  Reload();
  S3StoreInfo s3;
  ASSERT_TRUE(S3StoreAt(0, &s3));
  EXPECT_EQ(Std(s3.Secret), "plain-secret");
}

// The put.io application's client secret is a secret of the top level: out of the file like the
// accounts' own, back on load; the services' addresses reach the back ends when read.
TEST_F(SettingsTest, ClientSecretMovesOutAndAddressesReachTheBackEnds) {
  MakeDataDir();
  // The settings' addresses count only where the environment names none.
  for (int i = 0; i < kWebOriginCount; i++) unsetenv(WebOriginEnvName((WebOrigin)i));
  WriteAll(file, "PutioClientId = 1234\nPutioClientSecret = ABCDEF0123456789WXYZ\nPutioApi = http://127.0.0.1:9/\n");
  FavoritesInit();
  std::string text = ReadAll(file);
  EXPECT_EQ(text.find("ABCDEF0123456789WXYZ"), std::string::npos) << text;
  EXPECT_NE(text.find("PutioClientId = 1234"), std::string::npos) << text;
  EXPECT_NE(ReadAll(dataDir + "/secrets.txt").find("ABCDEF0123456789WXYZ"), std::string::npos);
  EXPECT_EQ(Std(WebOriginTemp(kWebOriginPutioApi)), "http://127.0.0.1:9");
  EXPECT_EQ(Std(WebOriginTemp(kWebOriginPixeldrain)), "https://pixeldrain.com");
  setenv("MVX_PUTIO_API", "http://127.0.0.1:10", 1);
  EXPECT_EQ(Std(WebOriginTemp(kWebOriginPutioApi)), "http://127.0.0.1:10") << "the environment wins";
  Reload();
  EXPECT_EQ(Std(gSettings->PutioClientSecret), "ABCDEF0123456789WXYZ");
  for (int i = 0; i < kWebOriginCount; i++) setenv(WebOriginEnvName((WebOrigin)i), "http://127.0.0.1:9", 1);
}

// A bad read must not erase the secrets of accounts the damaged file no longer shows: once the
// backup is put back, they are all there.
TEST_F(SettingsTest, BadReadKeepsSecretsOfAccountsItCouldNotSee) {
  FavoritesInit();
  ASSERT_TRUE(PixeldrainStoreAdd("Pix", "key-one"));
  FavoritesFree();
  std::string good = ReadAll(file);
  WriteAll(file, std::string(1, '\0') + good);
  FavoritesInit();
  EXPECT_EQ(PixeldrainStoreCount(), 0);
  SettingsSetTheme("Changed");
  ASSERT_EQ(rename((file + ".bak").c_str(), file.c_str()), 0);
  WriteAll(file, good);
  Reload();
  PixeldrainStoreInfo info;
  ASSERT_TRUE(PixeldrainStoreFind("Pix", &info));
  EXPECT_EQ(Std(info.ApiKey), "key-one");
}

// Everything the parser drops makes the first save keep the old file, owner-only, whatever its
// own mode; later saves leave that backup alone.
TEST_F(SettingsTest, TextTheParserDropsIsKeptAsOwnerOnlyBackup) {
  std::string deep;
  for (int i = 0; i < 70; i++) deep += "Deep [\n";
  struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"past the nesting limit",
       "Theme = Mine\n" + deep + "x = 1\n" + std::string(70 * 2, ']') + "\nUiFontSize = 12\n"},
      {"garbage lines", "Theme = Mine\n\x01\x02 ] \x7f\nUiFontSize = 12\nq [ z\n"},
      {"text after a NUL", std::string("Theme = Mine\n") + '\0' + "UiFontSize = 12\n"},
  };
  for (auto& c : cases) {
    MakeDataDir();
    WriteAll(file, c.text);
    chmod(file.c_str(), 0644);
    Reload();
    EXPECT_EQ(Std(SettingsTheme()), "Mine") << c.name;
    EXPECT_FALSE(PathExists(file + ".bak")) << c.name;
    SettingsSetTheme("Other");
    EXPECT_EQ(ReadAll(file + ".bak"), c.text) << c.name;
    EXPECT_EQ(ModeOf(file + ".bak"), 0600) << c.name;
    SettingsSetTheme("Third");
    EXPECT_EQ(ReadAll(file + ".bak"), c.text) << c.name;
    FavoritesFree();
    unlink((file + ".bak").c_str());
  }
}

// A block nested too deep to hold loses only itself: the settings after it are read, and the
// next save writes them back into the live file (the block itself stays in the backup).
TEST_F(SettingsTest, WhatFollowsATooDeepBlockStaysInTheLiveFile) {
  std::string deep;
  for (int i = 0; i < 70; i++) deep += "Deep [\n";
  std::string text = "Theme = Mine\n" + deep + "x = 1\n" + std::string(70, ']') + "\nUiFontSize = 12\n";
  MakeDataDir();
  WriteAll(file, text);
  Reload();
  EXPECT_EQ(SettingsUiFontSize(), 12);
  SettingsSetTheme("Other");
  std::string live = ReadAll(file);
  EXPECT_NE(live.find("UiFontSize = 12\n"), std::string::npos) << live;
  EXPECT_EQ(ReadAll(file + ".bak"), text);
}

// A file that parses whole needs no backup.
TEST_F(SettingsTest, CleanFileMakesNoBackup) {
  MakeDataDir();
  WriteAll(file, "# mine\nTheme = Mine\n");
  FavoritesInit();
  SettingsSetTheme("Other");
  EXPECT_FALSE(PathExists(file + ".bak"));
}

// The backup never holds a secret in the clear, wherever the parser left it.
TEST_F(SettingsTest, BackupHasItsSecretsBlanked) {
  MakeDataDir();
  std::string text =
      std::string("S3Stores [\n\t[\n\t\tName = Docs\n\t\tId = Docs-00000001\n\t\tSecret = visible-secret\n\t]\n]\n") +
      '\0' + "SftpStores [\n\t[\n\t\tName = Box\n\t\tPassword: hidden-password\r\n\t\tKeyPass  pass-phrase\n\t]\n]\n";
  WriteAll(file, text);
  FavoritesInit();
  SettingsSetTheme("Other");
  std::string bak = ReadAll(file + ".bak");
  EXPECT_EQ(ModeOf(file + ".bak"), 0600);
  for (const char* secret : {"visible-secret", "hidden-password", "pass-phrase"})
    EXPECT_EQ(bak.find(secret), std::string::npos) << secret << "\n" << bak;
  EXPECT_NE(bak.find("\t\tSecret =\n"), std::string::npos) << bak;
  EXPECT_NE(bak.find("\t\tPassword:\r\n"), std::string::npos) << bak;
  EXPECT_NE(bak.find("\t\tKeyPass\n"), std::string::npos) << bak;
  EXPECT_NE(bak.find("Name = Box"), std::string::npos) << bak;
  // The secret the record could read moved to the secret store, and so did those past the NUL:
  // once the user mends the backup and puts it back, every account has its secret.
  S3StoreInfo s3;
  ASSERT_TRUE(S3StoreAt(0, &s3));
  EXPECT_EQ(Std(s3.Secret), "visible-secret");
  EXPECT_EQ(ReadAll(file).find("visible-secret"), std::string::npos);
  bak.erase(bak.find('\0'), 1);
  WriteAll(file, bak);
  Reload();
  SftpStoreInfo sftp;
  ASSERT_TRUE(SftpStoreFind("Box", &sftp));
  EXPECT_EQ(Std(sftp.Password), "hidden-password");
  EXPECT_EQ(Std(sftp.KeyPass), "pass-phrase");
  ASSERT_TRUE(S3StoreAt(0, &s3));
  EXPECT_EQ(Std(s3.Secret), "visible-secret");
}

// Keys the schema does not know inside list elements, and the user's comments, survive saves;
// the schema's own comments are not doubled.
TEST_F(SettingsTest, UnknownKeysInListElementsAndCommentsSurviveSaves) {
  MakeDataDir();
  WriteAll(file,
           "# my theme\nTheme = Old\n"
           "Favorites [\n\t[\n\t\tName = win32:/tmp\n\t\tColor = red\n\t]\n]\n"
           "S3Stores [\n\t[\n\t\tName = Docs\n\t\tId = Docs-00000001\n\t\tBucket = b\n\t\tRegion = eu-west\n"
           "\t\t; why this bucket\n\t]\n]\n");
  FavoritesInit();
  SettingsSetTheme("New");
  SettingsSetTheme("Newer");
  std::string text = ReadAll(file);
  EXPECT_NE(text.find("# name of the application theme\n# my theme\nTheme = Newer\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("# name of the application theme", text.find("Theme = Newer")), std::string::npos) << text;
  EXPECT_NE(text.find("\t\tName = win32:/tmp\n\t\tColor = red\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\tBucket = b\n\t\tRegion = eu-west\n\t\t; why this bucket\n\t]\n"), std::string::npos) << text;
  EXPECT_FALSE(PathExists(file + ".bak"));
}

// A stored path in a legacy encoding is a Linux name of those bytes: it comes back and is
// written back byte for byte.
TEST_F(SettingsTest, NonUtf8StoredPathsRoundTripByteForByte) {
  MakeDataDir();
  std::string folder = root + "/caf\xE9";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteAll(file, "Theme = caf\xE9\nFavorites [\n\t[\n\t\tName = win32:" + folder + "\n\t]\n]\n");
  FavoritesInit();
  ASSERT_EQ(FavoritesCount(), 1);
  EXPECT_EQ(Std(FavoriteAt(0)), folder);
  EXPECT_EQ(Std(SettingsTheme()), "caf\xE9");
  SettingsSetShowTips(false);
  Reload();
  EXPECT_EQ(Std(FavoriteAt(0)), folder);
  EXPECT_NE(ReadAll(file).find("Name = win32:" + folder + "\n"), std::string::npos);
  EXPECT_NE(ReadAll(file).find("Theme = caf\xE9\n"), std::string::npos);
}

TEST_F(SettingsTest, NumbersOutsideTheirRangeReadAsTheDefault) {
  MakeDataDir();
  WriteAll(file,
           "UiFontSize = 99\nEditorZoom = -40\nQuickAccessWidth = 100000\nTextEditor [\n\tTabSize = 0\n]\n"
           "SftpStores [\n\t[\n\t\tName = Box\n\t\tId = Box-00000001\n\t\tHost = h\n\t\tPort = 70000\n\t]\n]\n"
           "AuthenticatorAccounts [\n\t[\n\t\tIssuer = I\n\t\tDigits = 12\n\t\tPeriod = 0\n\t]\n]\n");
  FavoritesInit();
  EXPECT_EQ(SettingsUiFontSize(), 13);
  EXPECT_EQ(SettingsEditorZoom(), 0);
  EXPECT_EQ(SettingsTextTabSize(), 4);
  // The sidebar's width has no range of its own here: the sidebar clamps what it reads.
  EXPECT_EQ(SettingsQuickAccessWidth(), 100000);
  SettingsSetQuickAccessWidth(100000);  // a drag past the end stores the end
  EXPECT_EQ(SettingsQuickAccessWidth(), 600);
  SettingsSetQuickAccessWidth(20);
  EXPECT_EQ(SettingsQuickAccessWidth(), 140);
  SftpStoreInfo sftp;
  ASSERT_TRUE(SftpStoreAt(0, &sftp));
  EXPECT_EQ(sftp.Port, 22);
  AuthAccountInfo acct;
  ASSERT_TRUE(AuthAccountAt(0, &acct));
  EXPECT_EQ(acct.Digits, 6);
  EXPECT_EQ(acct.Period, 30);
  // The palette refuses what would read back as the default.
  int fontSize = -1;
  for (int i = 0; i < SettingsScalarCount(); i++) {
    SettingInfo info;
    if (SettingsScalarAt(i, &info) && std::string(info.name) == "UiFontSize") fontSize = i;
  }
  ASSERT_GE(fontSize, 0);
  EXPECT_FALSE(SettingsScalarSet(fontSize, "99"));
  EXPECT_EQ(SettingsUiFontSize(), 13);
  EXPECT_TRUE(SettingsScalarSet(fontSize, "15"));
  EXPECT_EQ(SettingsUiFontSize(), 15);
}

// The data folder is owner-only whatever made it, and made so again when it was wider.
TEST_F(SettingsTest, DataFolderIsOwnerOnly) {
  ASSERT_EQ(system(("mkdir -p '" + dataDir + "' && chmod 0755 '" + dataDir + "'").c_str()), 0);
  FavoritesInit();
  SettingsSetTheme("Dark");
  EXPECT_EQ(ModeOf(dataDir), 0700);
  EXPECT_EQ(ModeOf(file), 0600);
}

}  // namespace
