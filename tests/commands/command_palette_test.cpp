// The command palette's model and keys in a headless file-manager window: which commands a
// window state offers, the rows of each mode for the queries a person types, exact matches
// first, and the keys that move, page, go back from a setting's value and delete.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/command_palette_ctx.h"
#include "palette_fixture.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/font_families.h"
#include "window/tabs.h"

namespace palette_model_test {

// --- Availability ---

struct SnapshotCase {
  // Names the window state in a failure message; rows may share a text, and the command's name
  // tells them apart.
  const char* what;
  CommandPaletteCtx snap;
  CmdId id;
  bool offered;
};

// Builds the state of a window on a real folder. The first name and path are filled in just when
// something is selected, so Folder(0, 1) leaves them empty.
CommandPaletteCtx Folder(int selected, int destinations) {
  CommandPaletteCtx c;
  c.full = true;
  c.realFolder = true;
  c.folder = base::Str("/home/u/work");
  c.realFolderPath = c.folder;
  c.selectedCount = selected;
  if (selected > 0) {
    c.firstName = base::Str("notes.txt");
    c.firstPath = base::Str("/home/u/work/notes.txt");
  }
  c.destinationCount = destinations;
  return c;
}

// The home view is a list without a folder behind it: realFolder and both paths keep their
// defaults, and a selected row brings no file name.
CommandPaletteCtx Home(int selected) {
  CommandPaletteCtx c;
  c.full = true;
  c.infoList = true;
  c.selectedCount = selected;
  return c;
}

// Works on a copy and changes the name alone. firstPath still ends in notes.txt, so the checksum
// rows show that the name decides.
CommandPaletteCtx WithFile(CommandPaletteCtx c, const char* name) {
  c.firstName = base::Str(name);
  return c;
}

// The selection and destination stay set while full is cleared, so a refused command shows that
// the flag outweighs them. canGoBack and split are switched on so that going back and changing
// panes have a reason to be offered.
CommandPaletteCtx NotFull(CommandPaletteCtx c) {
  c.full = false;
  c.canGoBack = true;
  c.split = true;
  return c;
}

TEST(CmdAvailable, OffersWhatTheWindowStateAllows) {
  struct ChecksumProbe {
    // The checksum rows depend on a function registered in gPaletteProbes. A missing one is
    // reported here in plain words, before the rows fail. ADD_FAILURE is used because the ASSERT
    // macros return, which a constructor does not allow.
    ChecksumProbe() {
      saved = gPaletteProbes.checksumFileName;
      if (!saved) ADD_FAILURE() << "the digests register their checksum-name probe";
    }
    bool (*saved)(base::Str) = nullptr;
  } probe;
  // Copying to the other pane needs a selection and exactly one destination: Folder(1, 2) and
  // Folder(0, 1) are refused and Folder(1, 1) is accepted. Comparing folders needs the one
  // destination but no selection.
  const SnapshotCase cases[] = {
      {"two other panes", Folder(1, 2), kCmdCopyToOtherPane, false},
      {"two other panes", Folder(1, 2), kCmdMoveToOtherPane, false},
      {"two other panes", Folder(1, 2), kCmdCompareFolders, false},
      {"one other pane", Folder(1, 1), kCmdCopyToOtherPane, true},
      {"one other pane", Folder(0, 1), kCmdCompareFolders, true},
      {"one other pane, nothing selected", Folder(0, 1), kCmdCopyToOtherPane, false},
      {"home view", Home(0), kCmdGoUp, false},
      {"home view", Home(0), kCmdGoHome, false},
      {"home view without a row", Home(0), kCmdToggleFavorite, false},
      {"home view with a row", Home(1), kCmdToggleFavorite, true},
      {"a folder", Folder(0, 0), kCmdGoUp, true},
      {"a folder", Folder(0, 0), kCmdToggleFavorite, true},
      {"capital .SHA256", WithFile(Folder(1, 0), "sums.SHA256"), kCmdVerifyChecksums, true},
      {".md5", WithFile(Folder(1, 0), "a.md5"), kCmdVerifyChecksums, true},
      {".txt", WithFile(Folder(1, 0), "sums.txt"), kCmdVerifyChecksums, false},
      {"not full", NotFull(Folder(1, 1)), kCmdCopyFiles, false},
      {"not full", NotFull(Folder(1, 1)), kCmdSelectAll, false},
      {"not full", NotFull(Folder(1, 1)), kCmdNewFile, false},
      {"not full", NotFull(Folder(1, 1)), kCmdGoBack, true},
      {"not full", NotFull(Folder(1, 1)), kCmdFocusNextPane, true},
      {"not full", NotFull(Folder(1, 1)), kCmdRefresh, true},
      {"not full", NotFull(Folder(1, 1)), kCmdChangeTheme, true},
      {"a folder", Folder(1, 0), kCmdCommandPalette, false},
      {"one file", Folder(1, 0), kCmdViewFile, true},
      {"two files", Folder(2, 0), kCmdViewFile, false},
      {"two files", Folder(2, 0), kCmdCompareFiles, true},
      {"inside an archive",
       [] {
         // Starts from a real folder and changes folder alone, so it is the archive path that
         // rules the command out.
         CommandPaletteCtx c = Folder(1, 0);
         c.folder = base::Str("archive:///home/u/a.zip!/inner");
         return c;
       }(),
       kCmdFindDuplicates, false},
      {"a user command in a folder", Folder(0, 0), kCmdUserFirst, true},
      {"a user command on the home view", Home(0), kCmdUserFirst, false},
  };
  for (const SnapshotCase& c : cases) {
    EXPECT_EQ(CmdAvailable(&c.snap, c.id), c.offered) << c.what << ": " << CmdFind(c.id)->name;
  }
}

// Availability never keeps a key from its command: the copy key stays bound with no pane to
// copy to.
TEST(CmdAvailable, KeysStayBoundWhenACommandIsNotOffered) {
  CommandPaletteCtx two = Folder(1, 2);
  ASSERT_FALSE(CmdAvailable(&two, kCmdCopyToOtherPane));
  vorn::KeyEvent f5;
  f5.key = 116;
  f5.down = true;
  // The lookup gets the event and the scope but no snapshot, so the refusal above cannot reach it.
  EXPECT_EQ(CmdForKey(&f5, kCmdScopeList), kCmdCopyToOtherPane);
  // This test has no fixture, so it resets the command state itself.
  CmdResetForTest();
}

// --- The snapshot of a real window ---

TEST_F(PaletteTest, SnapshotOfASelectionAndTheOtherPanes) {
  WriteAll(real + "/sums.SHA256", "x");
  WriteAll(real + "/b.txt", "y");
  ASSERT_EQ(mkdir((real + "/dir").c_str(), 0700), 0);
  Open();
  Go("");
  Select({"sums.SHA256", "dir"});
  CommandPaletteCtx c;
  CommandPaletteCtxBuild(&c, view, arena, true);
  EXPECT_TRUE(c.full);
  EXPECT_TRUE(c.realFolder);
  EXPECT_EQ(c.selectedCount, 2);
  EXPECT_TRUE(c.anyFolder);
  EXPECT_EQ(Std(c.realFolderPath), real);
  // A window with a single pane has no destination.
  EXPECT_EQ(c.destinationCount, 0);
  EXPECT_FALSE(c.split);

  CommandPaletteCtx partial;
  // The last argument asks for the full snapshot. Without it the selection count and the folder
  // text stay empty although two rows are still selected, while realFolder is filled in all the
  // same.
  CommandPaletteCtxBuild(&partial, view, arena, false);
  EXPECT_FALSE(partial.full);
  EXPECT_EQ(partial.selectedCount, 0);
  EXPECT_EQ(partial.folder.len, 0);
  EXPECT_TRUE(partial.realFolder);

  // c still holds the values of the first build, so this shows that a null view clears them.
  CommandPaletteCtxBuild(&c, nullptr, arena, true);
  EXPECT_FALSE(c.full);
  EXPECT_FALSE(c.realFolder);
}

// --- Modes ---

TEST_F(PaletteTest, CommandsMatchTitlesAndAliasesWithEveryWordInAnyOrder) {
  WriteAll(real + "/a.txt", "x");
  Open();
  Select({"a.txt"});
  Query("");
  ASSERT_TRUE(view->paletteOverList) << "opened while no field had the keyboard";
  std::vector<std::string> copy = Rows(">copy");
  for (const char* title : {"Copy Files", "Copy As Path"}) {
    bool found = false;
    // rfind with position 0 tests for a prefix, because a row's text may go on with further
    // columns after the title.
    for (const std::string& r : copy) found = found || r.rfind(title, 0) == 0;
    EXPECT_TRUE(found) << title;
  }
  for (const std::string& r : copy) {
    std::string lower = r;
    // The cast keeps tolower defined for bytes above 127, which are negative where char is signed.
    for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
    EXPECT_NE(lower.find("copy"), std::string::npos) << r;
  }
  std::vector<std::string> shell = Rows(">shell");
  ASSERT_FALSE(shell.empty());
  EXPECT_EQ(shell[0].substr(0, 5), "Shell");
  PaletteBuild b = Build();
  // The row reads Shell but stands for kCmdOpenTerminal, so the id is checked as well as the text.
  EXPECT_EQ(b.rows[0].commandId, (CmdId)kCmdOpenTerminal);

  // Without a mode character the query searches commands too, and the order of the words must not
  // change the rows or their order.
  std::vector<std::string> both = Rows("copy files");
  std::vector<std::string> swapped = Rows("files copy");
  EXPECT_EQ(both, swapped);
  EXPECT_TRUE(!both.empty() && both[0].rfind("Copy Files", 0) == 0);
  EXPECT_LT(both.size(), copy.size()) << "both words must occur";
  EXPECT_TRUE(Rows(">zzzz-no-such").empty());
}

TEST_F(PaletteTest, SettingsModeListsSettingsValuesAndDateSamples) {
  Open();
  std::vector<std::string> theme = Rows("=theme");
  ASSERT_FALSE(theme.empty());
  bool themeRow = false;
  // Accepts the bare title or the title followed by a column, but not a longer title that merely
  // starts with Theme.
  for (const std::string& r : theme) themeRow = themeRow || r.rfind("Theme |", 0) == 0 || r == "Theme";
  EXPECT_TRUE(themeRow);

  // With a second equals sign the rows are the values of the named setting, filtered by the text
  // after the sign.
  std::vector<std::string> dark = Rows("=Theme = dark");
  ASSERT_FALSE(dark.empty());
  for (const std::string& r : dark) {
    std::string lower = r;
    for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
    EXPECT_NE(lower.find("dark"), std::string::npos) << r;
  }
  PaletteBuild b = Build();
  for (int i = 0; i < b.count; i++) EXPECT_EQ(b.rows[i].kind, kPaletteRowSettingValue);

  std::vector<std::string> date = Rows("=StatusBarDateTimeFormat =");
  // Ten layouts and one last row with an empty text, which stands for no date or time.
  ASSERT_EQ(date.size(), 11u);
  for (int i = 0; i < 10; i++) {
    // The sample after the divider changes with the clock, so the comparison stops at the divider.
    EXPECT_EQ(date[(size_t)i].rfind(std::string(kDateFormatChoices[i]) + " | ", 0), 0u) << date[(size_t)i];
  }
  EXPECT_EQ(date[10], " | no date or time");
  // A typed layout that is no choice gets its own row with its sample; a choice does not.
  std::vector<std::string> typed = Rows("=StatusBarDateTimeFormat = 2006");
  // The typed layout comes after the listed ones. Its sample depends on the clock, so just the
  // leading 2 is compared.
  EXPECT_EQ(typed.back().rfind("2006 | 2", 0), 0u) << typed.back();
  EXPECT_TRUE(Rows("=NoSuchSetting = x").empty());
  // An empty setting name gives no rows, like an unknown one.
  EXPECT_TRUE(Rows("= = x").empty());
}

TEST_F(PaletteTest, FontChoicesPutTheCommonFontsFirst) {
  Open();
  std::vector<std::string> fonts = Rows("=UiFontName =");
  // Row 0 is the default and at least two common fonts must follow, which makes three.
  ASSERT_GE(fonts.size(), 3u);
  EXPECT_EQ(fonts[0].substr(0, 7), "default");
  // The common fonts installed here, in the table's order, come next; then the other families.
  base::Str* families = nullptr;
  int familyCount = vorn::FontFamilyNames(arena, &families);
  std::vector<std::string> installed;
  for (int f = 0; f < familyCount; f++) installed.push_back(Text(families[f]));
  size_t row = 1;
  int common = 0;
  for (const char* font : kCommonUiFonts) {
    // A font that is not installed is skipped without moving row, so the next installed one is
    // expected at the same place.
    if (std::find(installed.begin(), installed.end(), font) == installed.end()) continue;
    ASSERT_LT(row, fonts.size());
    EXPECT_EQ(fonts[row++], font);
    common++;
  }
  EXPECT_GE(common, 2) << "DejaVu Sans and DejaVu Sans Mono are installed for the tests";
  // One row for the default and one for each family: with five families there are six rows, so a
  // common font shown at the top must not come again further down.
  EXPECT_EQ(fonts.size(), 1 + installed.size()) << "every family once";
}

TEST_F(PaletteTest, HistoryOfAFreshTabHasOneCurrentEntry) {
  Open();
  std::vector<std::string> rows = Rows("#");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find(" | current"), std::string::npos) << rows[0];
  ASSERT_EQ(mkdir((real + "/sub").c_str(), 0700), 0);
  Go("/sub");
  rows = Rows("#");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find(" | current"), std::string::npos) << "newest first";
  EXPECT_EQ(rows[1].find(" | current"), std::string::npos);
}

TEST_F(PaletteTest, AFavouriteNamedLikeTheSearchComesFirst) {
  // /x stands before /x/projects because mkdir does not create parents.
  for (const char* d : {"/projects-old", "/x", "/x/projects"}) ASSERT_EQ(mkdir((real + d).c_str(), 0700), 0);
  Open();
  // Added first, and it matches the search as well, so without the preference for an exact name it
  // could lead the list.
  ASSERT_TRUE(FavoriteAdd(S(real + "/projects-old")));
  ASSERT_TRUE(FavoriteAdd(S(real + "/x/projects")));
  Query("$projects");
  PaletteBuild b = Build();
  std::vector<std::string> paths;
  for (int i = 0; i < b.count; i++)
    if (b.rows[i].kind == kPaletteRowLocation) paths.push_back(Text(b.rows[i].path));
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(paths[0], real + "/x/projects");
  EXPECT_EQ(paths[1], real + "/projects-old");
}

TEST_F(PaletteTest, BangInARemoteFolderSearchesCommandTitles) {
  // An exclamation mark selects the Run mode and is cut off while commands can run; otherwise it
  // stays in the text of a command search. That is why !ls stands here twice, once with the search
  // ls and once with !ls.
  struct Case {
    const char* query;
    bool canRun;
    int mode;
    const char* search;
  } cases[] = {
      {"!ls", true, kPaletteRun, "ls"},
      {"!ls", false, kPaletteCommands, "!ls"},
      {"> copy ", true, kPaletteCommands, "copy"},
      {"=Theme", false, kPaletteSettings, "Theme"},
      {"@", true, kPaletteTabs, ""},
      {"%bin", true, kPalettePath, "bin"},
      {"$", false, kPaletteFavorites, ""},
      {"#x", true, kPaletteHistory, "x"},
      {"copy", true, kPaletteCommands, "copy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaletteModeOf(S(c.query), c.canRun, nullptr), c.mode) << c.query;
    EXPECT_EQ(Text(QueryWithoutMode(S(c.query), c.canRun)), c.search) << c.query;
  }
  Open();
  ASSERT_TRUE(AppCanRunCommands(view));
  // A remote path makes AppCanRunCommands false, which the rest of the test relies on.
  FileListSetDir(&view->list, S("s3://bucket/folder"));
  ASSERT_FALSE(AppCanRunCommands(view));
  Query("!");
  PaletteBuild b = Build();
  for (int i = 0; i < b.count; i++) {
    EXPECT_EQ(b.rows[i].kind, kPaletteRowCommand);
    EXPECT_NE(Text(b.rows[i].text).find('!'), std::string::npos);
  }
}

// A mode character typed over the list opens the palette in that mode with the character as the
// whole query (typed once), the keyboard in the query field.
TEST_F(PaletteTest, AModeCharacterTypedOverTheListOpensThatMode) {
  Open();
  for (const char* c : {"$", "#", "@", "%", "=", ">", "!"}) {
    Draw();
    vorn::TestSimulateInput(w, S(c));
    ASSERT_TRUE(view->paletteOpen) << c;
    EXPECT_EQ(QueryText(), c);
    EXPECT_EQ(w->focusedInput, &view->paletteQuery) << c;
    vorn::Ctx ctx = Ctx();
    // Closed again so that the next character is typed over the list and not into the open query.
    ClosePalette(view, &ctx);
  }
  FileListSetDir(&view->list, S("s3://bucket/folder"));
  Draw();
  vorn::TestSimulateInput(w, S("!"));
  EXPECT_FALSE(view->paletteOpen) << "no Run mode where commands cannot run";
}

// The split is at the first equals sign, so a = b = c gives the name a and the value b = c. The
// result tells whether there is a name: Theme without a sign counts as named, and = x does not.
TEST(PaletteQuery, SplitsASettingAndItsValue) {
  struct Case {
    const char* text;
    bool named;
    const char* name;
    const char* value;
  } cases[] = {
      {"Theme = dark", true, "Theme", "dark"},
      {" Theme=", true, "Theme", ""},
      {"= x", false, "", "x"},
      {"Theme", true, "Theme", ""},
      {"a = b = c", true, "a", "b = c"},
  };
  for (const Case& c : cases) {
    base::Str name, value;
    EXPECT_EQ(SplitSettingValueQuery(S(c.text), &name, &value), c.named) << c.text;
    EXPECT_EQ(Text(name), c.name) << c.text;
    EXPECT_EQ(Text(value), c.value) << c.text;
  }
}

// --- Keys ---

TEST_F(PaletteTest, ArrowsStopAtTheEndsOfTheList) {
  // Three folders on PATH give the % mode exactly three rows, so the last index is 2.
  for (const char* d : {"/p1", "/p2", "/p3"}) ASSERT_EQ(mkdir((real + d).c_str(), 0700), 0);
  std::string path = real + "/p1:" + real + "/p2:" + real + "/p3";
  const char* saved = getenv("PATH");
  std::string savedPath = saved ? saved : "";
  setenv("PATH", path.c_str(), 1);
  Open();
  Query("%");
  Draw();
  ASSERT_EQ(view->paletteRowCount, 3);
  Keys("down down");
  EXPECT_EQ(view->paletteSelected, 2);
  Keys("down");
  EXPECT_EQ(view->paletteSelected, 2) << "Down on the last row keeps it";
  Keys("up up up");
  EXPECT_EQ(view->paletteSelected, 0) << "Up on row 0 keeps it";
  Keys("ctrl-end");
  EXPECT_EQ(view->paletteSelected, 2);
  setenv("PATH", savedPath.c_str(), 1);
}

// The widths fit the window less 256, held between 560 and 720 and kept 32 under the window: 900
// gives 644, 700 would give 444 and gets 560, and 540 gets 508. For the list, 640 - 214 = 426, the
// second argument takes 84 more, and a window that is too low still leaves 22, the height of one
// row.
TEST_F(PaletteTest, PanelWidthFollowsTheWindow) {
  struct Case {
    float window, panel;
  } cases[] = {{700, 560}, {540, 508}, {1000, 720}, {900, 644}, {3000, 720}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PalettePanelWidth(c.window), c.panel) << c.window;
  EXPECT_FLOAT_EQ(PaletteListHeight(640, false), 426);
  EXPECT_FLOAT_EQ(PaletteListHeight(640, true), 342);
  EXPECT_FLOAT_EQ(PaletteListHeight(100, false), 22);
}

TEST_F(PaletteTest, PageDownMovesByTheRowsThatFitLessOne) {
  Open(1000, 214 + 10 * 22);  // a list of exactly ten rows
  Query(">");
  Draw();
  ASSERT_FLOAT_EQ(view->paletteListH, 220);
  // More than twenty rows, so that two pages down end at row 18 without being stopped by the end
  // of the list.
  ASSERT_GT(view->paletteRowCount, 20);
  Keys("pagedown");
  // Ten rows fit, so a page is nine: from 0 to 9, then to 18, and back to 9. The row that was last
  // stays in view.
  EXPECT_EQ(view->paletteSelected, 9);
  Keys("pagedown");
  EXPECT_EQ(view->paletteSelected, 18);
  Keys("pageup");
  EXPECT_EQ(view->paletteSelected, 9);
  EXPECT_GT(view->paletteScroll, 0) << "the selected row was scrolled into view";
}

TEST_F(PaletteTest, TheWheelScrollsTheListAndNothingUnderIt) {
  Open(1000, 214 + 10 * 22);
  vorn::Ctx ctx = Ctx();
  vorn::ScrollWheelEvent wheel{};
  wheel.dy = -44;
  // False tells the caller that the wheel was not used here, so it may scroll the file list.
  EXPECT_FALSE(CommandPaletteOnWheel(view, &ctx, &wheel)) << "closed: the list scrolls";
  Query(">");
  Draw();
  float listScroll = view->scroll;
  EXPECT_TRUE(CommandPaletteOnWheel(view, &ctx, &wheel));
  // A negative dy scrolls down by its size, here 44 or two rows of 22.
  EXPECT_FLOAT_EQ(view->paletteScroll, 44);
  wheel.dy = -100000;
  EXPECT_TRUE(CommandPaletteOnWheel(view, &ctx, &wheel));
  Draw();
  // Of the 220 units of height, 212 are left for rows, so with 30 rows the limit would be 30 * 22
  // - 212 = 448.
  EXPECT_FLOAT_EQ(view->paletteScroll, view->paletteRowCount * 22.0f - (220 - 8)) << "held at the last row";
  EXPECT_EQ(view->scroll, listScroll);
}

TEST_F(PaletteTest, EscapeInAValueGoesBackToTheSettingThenCloses) {
  Open();
  Query("=Theme = Def");
  Draw();
  Keys("escape");
  ASSERT_TRUE(view->paletteOpen);
  EXPECT_EQ(QueryText(), "=");
  PaletteBuild b = Build();
  ASSERT_LT(view->paletteSelected, b.count);
  // Going back also selects the setting whose value was being edited, so the person does not lose
  // their place.
  EXPECT_EQ(Text(b.rows[view->paletteSelected].text), "Theme");
  Keys("escape");
  EXPECT_FALSE(view->paletteOpen);
}

TEST_F(PaletteTest, DeleteOnACommandRowEditsTheQuery) {
  Open();
  Query(">copy");
  Draw();
  // An empty range from 1 to 1 puts the caret behind the mode character, so Delete takes the c. A
  // command row cannot be removed, and the key is left to the query field.
  vorn::InputSetSelectedRange(&view->paletteQuery, app, w, 1, 1);
  Keys("delete");
  EXPECT_EQ(QueryText(), ">opy");
  EXPECT_TRUE(view->paletteOpen);
}

TEST_F(PaletteTest, TabCompletesTheRunQueryFromAShellRow) {
  Open();
  CommandHistoryAdd(S("make test"), S(real));
  Query("!mak");
  Draw();
  PaletteBuild b = Build();
  // At least the typed line and the history entry that contains it.
  ASSERT_GE(b.count, 2);
  EXPECT_EQ(Text(b.rows[0].text), "mak") << "the typed line matches exactly: first";
  int at = -1;
  for (int i = 0; i < b.count; i++)
    if (Text(b.rows[i].text) == "make test") at = i;
  ASSERT_GT(at, 0);
  // The selection starts at row 0, so pressing Down once per index lands on the wanted row.
  for (int i = 0; i < at; i++) Keys("down");
  Keys("tab");
  // Tab replaces the text after the mode character with the row's text and runs nothing.
  EXPECT_EQ(QueryText(), "!make test");
  EXPECT_TRUE(view->paletteOpen);
  Query(">copy");
  Draw();
  Keys("tab");
  EXPECT_EQ(QueryText(), ">copy") << "Tab is of no use outside the Run mode";
}

// Delete on a removable row removes what it stands for: a shell-history entry, a favourite, a tab.
TEST_F(PaletteTest, DeleteOnARemovableRowRemovesWhatItStandsFor) {
  ASSERT_EQ(mkdir((real + "/fav").c_str(), 0700), 0);
  Open();
  CommandHistoryAdd(S("echo one"), S(real));
  Query("!echo one");
  Draw();
  PaletteBuild b = Build();
  ASSERT_GE(b.count, 1);
  // The detail shows that row 0 is the stored entry and not the line as typed, which Delete could
  // not remove.
  ASSERT_EQ(Text(b.rows[0].detail), "history");
  Keys("delete");
  EXPECT_EQ(CommandHistoryCount(), 0);
  EXPECT_EQ(QueryText(), "!echo one") << "the query is left alone";

  ASSERT_TRUE(FavoriteAdd(S(real + "/fav")));
  Query("$" + real + "/fav");
  Draw();
  b = Build();
  int at = -1;
  // The favourite's row is looked up because other rows may stand above it.
  for (int i = 0; i < b.count; i++)
    if (b.rows[i].kind == kPaletteRowLocation && Text(b.rows[i].path) == real + "/fav") at = i;
  ASSERT_GE(at, 0);
  for (int i = 0; i < at; i++) Keys("down");
  Keys("delete");
  EXPECT_FALSE(FavoriteContains(S(real + "/fav")));

  vorn::Ctx ctx = Ctx();
  AppNewTab(view, &ctx);
  Query("@");
  Draw();
  // The new tab and the one the window opened with.
  ASSERT_EQ(Build().count, 2);
  Keys("delete");
  EXPECT_EQ(Build().count, 1) << "the tab was closed";
  Keys("delete");
  EXPECT_EQ(Build().count, 1) << "the last tab is not removable";
}

TEST_F(PaletteTest, EnterRunsTheSelectedCommandAndCloses) {
  Open();
  ASSERT_FALSE(AppDockIsSplit(view));
  // A query without a mode character searches commands, and its best match is row 0, which Enter
  // runs.
  Query("split right");
  Draw();
  Keys("enter");
  EXPECT_FALSE(view->paletteOpen);
  EXPECT_TRUE(AppDockIsSplit(view));
}

TEST_F(PaletteTest, ChoosingAValueSetsTheSettingAndReturnsToTheList) {
  Open();
  Query("=StatusBarDateTimeFormat = 15:04");
  Draw();
  PaletteBuild b = Build();
  int at = -1;
  // The query matches every layout that contains 15:04, so the row whose whole text is 15:04 has
  // to be looked up.
  for (int i = 0; i < b.count; i++)
    if (Text(b.rows[i].text) == "15:04") at = i;
  ASSERT_GT(at, 0) << "the layouts holding 15:04, in the table's order";
  for (int i = 0; i < at; i++) Keys("down");
  Keys("enter");
  EXPECT_TRUE(view->paletteOpen) << "settings rows keep the palette open";
  EXPECT_EQ(Std(SettingsStatusBarDateTimeFormat()), "15:04");
  EXPECT_EQ(QueryText(), "=");
  b = Build();
  // The list of settings comes back with the changed setting selected, as it does after Escape.
  EXPECT_EQ(Text(b.rows[view->paletteSelected].text), "StatusBarDateTimeFormat");
}

}  // namespace palette_model_test
