// Single-value getters and setters, name lists, panel sizes, the settings palette's list and
// the crash-report filter. A write is detected by deleting the file and seeing it come back.
#include <string.h>

#include "settings_test_util.h"

namespace {

// Exercises the accessors that read and change single settings in memory, and tells apart those
// that save at once from those that wait for a separate save call. FavoritesInit loads the
// settings; without it getters return fixed fallbacks and setters do nothing, which the first test
// relies on. The Writes helper runs a call and reports whether the settings file came back, so a
// result of false means the value was unchanged, refused or only held in memory. The palette tests
// reach the same settings by index and text, and the last test needs no loaded settings at all.
struct SettingsAccessTest : SettingsTest {
  // True when the call wrote the settings file.
  template <typename F>
  bool Writes(F f) {
    // Without this, a file left by an earlier save would make any call look like a write. It also
    // means the file holds nothing from before when the next expectation reads it.
    unlink(file.c_str());
    f();
    return PathExists(file);
  }
};

TEST_F(SettingsAccessTest, UnloadedFallbacksAndIgnoredSetters) {
  // FavoritesInit has deliberately not been called, so these are the values a caller gets before
  // loading.
  EXPECT_EQ(Std(SettingsTheme()), "Default Light");
  for (int pref = -1; pref <= 11; pref++) EXPECT_TRUE(SettingsTextPref(pref));
  EXPECT_TRUE(SettingsWingetUpgradesFirst());
  // Some fallbacks differ from the loaded defaults: after FavoritesInit tips are on and the font
  // size is 13, not 0.
  EXPECT_FALSE(SettingsShowTips());
  EXPECT_EQ(SettingsTextTabSize(), 4);
  EXPECT_EQ(SettingsUiFontSize(), 0);
  EXPECT_EQ(SettingsFileListDateFormat().s, nullptr);
  SettingsSetShowTips(true);
  SettingsSetTheme("Dark");
  EXPECT_FALSE(SettingsShowTips());
  EXPECT_FALSE(PathExists(file));
  EXPECT_EQ(SettingsScalarCount(), 0);
}

TEST_F(SettingsAccessTest, SettersWriteOnlyOnChange) {
  FavoritesInit();
  // The value is clamped before it is stored: -10 becomes -6, which differs from the default 0 and
  // is therefore written.
  EXPECT_TRUE(Writes([] { SettingsSetEditorZoom(-10); }));
  EXPECT_EQ(SettingsEditorZoom(), -6);
  EXPECT_FALSE(Writes([] { SettingsSetEditorZoom(-6); }));
  EXPECT_TRUE(Writes([] { SettingsSetEditorZoom(25); }));
  EXPECT_EQ(SettingsEditorZoom(), 20);
  // The comparison uses the clamped value: 30 becomes 20, which is already stored, so nothing is
  // written.
  EXPECT_FALSE(Writes([] { SettingsSetEditorZoom(30); }));
  EXPECT_TRUE(Writes([] { SettingsSetPreviewShown(3, false); }));
  EXPECT_FALSE(SettingsPreviewShown(3));
  EXPECT_TRUE(SettingsPreviewShown(4));  // 3 is ClipboardHistory, 4 StartupPrograms
  // An index past the last panel is ignored by the setter and reads as false.
  EXPECT_FALSE(Writes([] { SettingsSetPreviewShown(12, true); }));
  EXPECT_FALSE(SettingsPreviewShown(12));
  EXPECT_TRUE(Writes([] { SettingsSetTextPref(TextPrefShowWhitespace, true); }));
  EXPECT_TRUE(SettingsTextPref(TextPrefShowWhitespace));
  EXPECT_TRUE(Writes([] { SettingsSetPrintScreenWarningShown(); }));
  EXPECT_FALSE(Writes([] { SettingsSetPrintScreenWarningShown(); }));
}

TEST_F(SettingsAccessTest, TabSizeOutsideRangeReadsAsFour) {
  MakeDataDir();
  // 17 is just past the upper limit, and 16 is accepted below. The stored number is replaced by
  // the default 4, not clamped to the nearest limit.
  for (const char* stored : {"0", "17", "-3"}) {
    WriteAll(file, std::string("TextEditor [\n\tTabSize = ") + stored + "\n]\n");
    Reload();
    EXPECT_EQ(SettingsTextTabSize(), 4) << stored;
  }
  WriteAll(file, "TextEditor [\n\tTabSize = 16\n]\n");
  Reload();
  EXPECT_EQ(SettingsTextTabSize(), 16);
}

TEST_F(SettingsAccessTest, PanelSizesAreSavedOnceAfterADrag) {
  FavoritesInit();
  EXPECT_FALSE(Writes([] {
    // The default width is 220, so starting at 221 makes each step a real change. The setters keep
    // the sizes in memory, which spares the disk a write for each step of a drag.
    for (int w = 221; w < 240; w++) SettingsSetQuickAccessWidth(w);
    SettingsSetPreviewHeight(200);
  }));
  EXPECT_TRUE(Writes([] { SettingsSavePanelSizes(); }));
  EXPECT_NE(ReadAll(file).find("QuickAccessWidth = 239\n"), std::string::npos);
  // The first save cleared the pending change, so a second one has nothing to write and the
  // deleted file stays away.
  EXPECT_FALSE(Writes([] { SettingsSavePanelSizes(); }));
}

TEST_F(SettingsAccessTest, NameListsIgnoreCase) {
  FavoritesInit();
  EXPECT_TRUE(Writes([] { SettingsToggleProcessPinned("Code"); }));
  EXPECT_TRUE(SettingsProcessPinned("code"));
  // A different spelling finds the stored "Code" and removes it, where a case-sensitive match
  // would have added a second entry.
  EXPECT_TRUE(Writes([] { SettingsToggleProcessPinned("CODE"); }));
  EXPECT_FALSE(SettingsProcessPinned("Code"));
  EXPECT_FALSE(Writes([] { SettingsToggleProcessPinned(base::Str("")); }));

  // Unlike pinned processes, cleaner changes wait in memory until SettingsSaveCleanerToggled is
  // called.
  EXPECT_FALSE(Writes([] {
    SettingsSetCleanerToggled("Temp", true);
    SettingsSetCleanerToggled("temp", true);
    SettingsSetCleanerToggled("Logs", true);
    SettingsSetCleanerToggled("LOGS", false);
  }));
  EXPECT_TRUE(SettingsCleanerToggled("TEMP"));
  EXPECT_FALSE(SettingsCleanerToggled("Logs"));
  EXPECT_TRUE(Writes([] { SettingsSaveCleanerToggled(); }));
  // "temp" added no second entry and "LOGS" removed "Logs", so only "Temp" is left, in the
  // spelling it was first given.
  EXPECT_NE(ReadAll(file).find("CleanerToggled [\n\tTemp\n]\n"), std::string::npos);
}

// Looks a setting up by its full dotted name, so the tests don't depend on positions in the
// schema. The result is -1 when the name is not listed.
int ScalarIndex(const char* name) {
  for (int i = 0; i < SettingsScalarCount(); i++) {
    SettingInfo info;
    if (SettingsScalarAt(i, &info) && strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

TEST_F(SettingsAccessTest, PaletteListsScalarsInSchemaOrder) {
  FavoritesInit();
  // Fields of embedded records appear with the record's name in front, and list fields are passed
  // over: Favorites lies between ContextMenu and TextEditor in the file but has no entry here.
  const char* expected[] = {"Theme",
                            "ContextMenu",
                            "TextEditor.WordWrap",
                            "TextEditor.ShowWhitespace",
                            "TextEditor.LineNumbers",
                            "TextEditor.IndentGuides",
                            "TextEditor.HighlightLine",
                            "TextEditor.BraceMatch",
                            "TextEditor.MarkOccurrences",
                            "TextEditor.ScrollPastEnd",
                            "TextEditor.Folding",
                            "TextEditor.AutoIndent",
                            "TextEditor.AutoClose",
                            "TextEditor.TabSize",
                            "EditorZoom",
                            "ShowClipboardSpy",
                            "CompactModeHotkey"};
  for (int i = 0; i < (int)(sizeof expected / sizeof expected[0]); i++) {
    SettingInfo info;
    ASSERT_TRUE(SettingsScalarAt(i, &info));
    EXPECT_STREQ(info.name, expected[i]);
  }
  // 32 top-level scalars, 12 + 1 + 1 + 12 in the embedded records.
  EXPECT_EQ(SettingsScalarCount(), 32 + 26);
  for (const char* name :
       {"FileList.DateFormat", "Winget.ListUpgradeAvailableFirst", "Preview.FileList", "Preview.Height",
        "StatusBarDateTimeFormat", "UpdateSite", "UpdateDownloadPrefixes", "TailscaleConsole", "StocksChartSite",
        "StocksQuoteSite", "StocksSymbolsSite", "TorrentListenInterface", "Winapp2Url"}) {
    EXPECT_GE(ScalarIndex(name), 0) << name;
  }
  for (const char* name : {"Favorites", "PinnedProcesses", "S3Stores"}) EXPECT_EQ(ScalarIndex(name), -1) << name;

  SettingInfo info;
  ASSERT_TRUE(SettingsScalarAt(ScalarIndex("Preview.Height"), &info));
  EXPECT_EQ(info.kind, 1);
  EXPECT_EQ(info.intValue, 152);
  EXPECT_TRUE(info.isDefault);
  EXPECT_STREQ(info.description, "height of the preview panel in pixels; drag its top edge to change it");
  ASSERT_TRUE(SettingsScalarAt(ScalarIndex("UiFontSize"), &info));
  EXPECT_STREQ(
      info.description,
      "size in pixels of the text in the file list, path bar, tabs, status bar and quick access; from 10 to 16");
  EXPECT_FALSE(SettingsScalarAt(SettingsScalarCount(), &info));
}

TEST_F(SettingsAccessTest, PaletteSetsFromText) {
  FavoritesInit();
  int menu = ScalarIndex("ContextMenu");
  // Blanks around the text are trimmed, and the value is matched without regard to case but stored
  // as typed: "OS", not "os".
  EXPECT_TRUE(SettingsScalarSet(menu, "  OS  "));
  SettingInfo info;
  ASSERT_TRUE(SettingsScalarAt(menu, &info));
  EXPECT_EQ(Std(info.stringValue), "OS");
  EXPECT_FALSE(info.isDefault);
  EXPECT_TRUE(SettingsUseOsContextMenu());
  // "menu" is not one of the valid values, so the call must fail, write nothing and leave "OS" in
  // place.
  EXPECT_FALSE(Writes([&] { EXPECT_FALSE(SettingsScalarSet(menu, "menu")); }));
  EXPECT_EQ(Std(SettingsScalarAt(menu, &info) ? info.stringValue : base::Str()), "OS");

  int tips = ScalarIndex("ShowTips");
  // Text other than a true value is accepted and turns the switch off; it is not refused the way a
  // bad ContextMenu is.
  EXPECT_TRUE(SettingsScalarSet(tips, "yes"));
  EXPECT_FALSE(SettingsShowTips());
  EXPECT_TRUE(SettingsScalarSet(tips, " TRUE "));
  EXPECT_TRUE(SettingsShowTips());
  EXPECT_TRUE(SettingsScalarSet(ScalarIndex("UiFontSize"), "15"));
  EXPECT_EQ(SettingsUiFontSize(), 15);

  // A secret is set from the palette but shown there only as set.
  int secret = ScalarIndex("PutioClientSecret");
  EXPECT_TRUE(SettingsScalarSet(secret, "SECRET0123456789ABCD"));
  EXPECT_EQ(Std(gSettings->PutioClientSecret), "SECRET0123456789ABCD");
  ASSERT_TRUE(SettingsScalarAt(secret, &info));
  EXPECT_EQ(Std(info.stringValue), "********");
}

TEST(SettingsCrashFilter, KeepsAllowedLinesAndBlocksOnly) {
  std::string text =
      "# name of the application theme\n"
      "Theme = Dark\r\n"
      "\n"
      "TerminalShell = /bin/secret-shell\n"
      "Favorites [\n\t[\n\t\tName = win32:/home/me/private\n\t]\n]\n"
      "  Preview [\n\tFileList = true\n\tHeight = 100\n]\n"
      "theme = lower-case key is not allowed\n"
      "ThemeX = 1\n"
      "UiFontSize=14";
  // The filter edits its buffer in place, so it gets a copy.
  std::string buf = text;
  int n = SettingsFilterForCrashReport(buf.data(), (int)buf.size());
  // Keys match whole and by case, so "ThemeX" and "theme" go. A kept block keeps its contents, a
  // dropped one goes up to its outer bracket, and the last line survives without a newline.
  EXPECT_EQ(buf.substr(0, n),
            "Theme = Dark\r\n"
            "  Preview [\n\tFileList = true\n\tHeight = 100\n]\n"
            "UiFontSize=14");
  // The rest of the buffer is zeroed, so dropped text such as the shell path doesn't linger after
  // the kept part.
  for (size_t i = n; i < buf.size(); i++) ASSERT_EQ(buf[i], '\0');
}

}  // namespace
