// The file list's keyboard in a file-manager window on the headless test platform, with a
// pinned clock: type-to-select (prefixes, cycling with wrap, the restart after a pause, UTF-16
// surrogate pairs and the 255-byte cap), movement with and without Shift and Control, paging,
// Home past a group header, the filter field's Enter and Up/Down, Space between its command and
// type-select, the keypad keys whose command runs with the character that follows, a dialog
// that leaves the list only Escape, and F1, which opens the help pages while no command has it.
#include "window/file_list_keys.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/windows.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "scoped_env.h"
#include "settings_test_util.h"
#include "transfer/clipboard_history.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/ui_style.h"

namespace {

// Milliseconds that the key handlers see as the time. A test sets it directly or through Char, so
// a pause is just a larger number and nothing has to sleep.
uint64_t gKeysTestNow = 0;
uint64_t KeysTestClock() { return gKeysTestNow; }

// What the desktop was asked to open.
std::vector<std::string> gKeysOpened;
// Returning true reports the page as opened, so the F1 test can tell a successful open, with no
// notification, from the run where no hook is set.
bool KeysCaptureOpen(base::Str text, bool) {
  gKeysOpened.push_back(Std(text));
  return true;
}

// The defaults describe a plain file row, so KeysRowSpec{n} is enough for Files; only the
// home-view tests give the header and section values.
struct KeysRowSpec {
  std::string name;
  bool header = false;
  int section = 0;
};

// Fixture that opens one view in a headless window, swaps in hand-made rows and passes key events
// straight to the handlers. The helpers read the result back as row names, so expectations do not
// depend on pointers.
struct FileListKeysTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  AppTickClock oldClock = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    gKeysTestNow = 100000;
    // The replaced clock is kept so that TearDown can put it back; otherwise later tests in the
    // process would read the pinned time.
    oldClock = FileListKeysSetClockForTest(&KeysTestClock);
    app = vorn::TestAppNew();
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    ASSERT_NE(OpenViewWindow(app, e.id, 400, 300), nullptr);
  }
  // The app goes first, while the pinned clock and the command table are still in place. The
  // clipboard history, bindings, clock and gHomeCollapsed outlive a single test, so each is reset
  // here before the base fixture finishes.
  void TearDown() override {
    vorn::TestAppFree(app);
    ClipboardHistoryFree();
    CmdResetForTest();
    FileListKeysSetClockForTest(oldClock);
    gHomeCollapsed = 0;
    SettingsTest::TearDown();
  }

  // Built afresh on each call from the view's current window, so it is usable only once SetUp has
  // opened that window.
  vorn::Ctx Ctx() { return vorn::Ctx{app, AppWindowForView(view), nullptr, view->entity, 0}; }

  // Replaces the tab's list: a folder list of files, or with home set the home view.
  void Fill(const std::vector<KeysRowSpec>& specs, bool home = false) {
    // The old rows must be released while the list still points to them; the assignment below
    // overwrites those pointers.
    FileListFree(&view->list);
    view->list = FileList{};
    // The chosen string is a temporary that dies at the end of this statement, so the list needs a
    // duplicate of its text.
    view->list.dir = base::StrDup(S(home ? std::string("Home") : real));
    view->list.isInfo = home ? 1 : 0;
    view->list.rows = FileRowsAlloc(int(specs.size()));
    view->list.count = int(specs.size());
    for (size_t i = 0; i < specs.size(); i++) {
      FileRow t{};
      t.name = S(specs[i].name);
      t.isHeader = specs[i].header;
      t.section = specs[i].section;
      // Headers are not file system items and every other row is, including the home view's
      // places.
      t.isFsItem = specs[i].header ? 0 : 1;
      view->list.rows[i] = FileRowAlloc(t);
    }
    // An order computed for the previous rows would refer to rows just freed. The count is -1
    // because 0 is a real count, that of an empty list.
    view->sortedRows = nullptr;
    view->sortedCount = -1;
    // -1 means no cursor and no anchor, so a test that needs either must call Focus or FocusRow
    // after filling the list.
    view->cursor = view->anchor = -1;
    // Only the prefix length is cleared. The time of the last typed character stays as it was.
    view->typeSelectLen = 0;
  }
  void Files(std::vector<std::string> names) {
    std::vector<KeysRowSpec> specs;
    for (const std::string& n : names) specs.push_back(KeysRowSpec{n});
    Fill(specs);
  }

  // Delivers a key-down (or, with key 0, a typed character) and runs what it posted; true when
  // the key went on past the list.
  bool Key(int key, bool shift = false, bool ctrl = false, u32 character = 0) {
    vorn::KeyEvent ev;
    ev.key = key;
    ev.character = character;
    ev.shift = shift;
    ev.ctrl = ctrl;
    ev.down = true;
    vorn::Ctx ctx = Ctx();
    FileListOnKey(view, &ctx, &ev);
    // A handler may post its work instead of doing it at once. Draining here lets the expectations
    // after Key see the finished result.
    vorn::ExecDrain();
    return ev.propagate;
  }
  // Moves the clock to the given time before sending the character with key 0. The clock then
  // stays there, so a following Key happens at that same moment unless the test sets gKeysTestNow.
  bool Char(u32 c, uint64_t at) {
    gKeysTestNow = at;
    return Key(0, false, false, c);
  }
  // Sends the key to the filter field's handler rather than the list's. Unlike Key it does not
  // drain posted work, so what follows sees only what the handler did directly.
  bool Filter(int key, bool shift = false) {
    vorn::KeyEvent ev;
    ev.key = key;
    ev.shift = shift;
    ev.down = true;
    vorn::Ctx ctx = Ctx();
    FilterOnKey(view, &ctx, &ev);
    return ev.propagate;
  }

  // Gives the index in list.rows of the first row with that name, or -1. Names within one test are
  // therefore kept distinct.
  int RowNamed(const std::string& name) const {
    for (int i = 0; i < view->list.count; i++)
      if (Std(view->list.rows[i]->name) == name) return i;
    return -1;
  }
  std::string Name(int row) const {
    return row >= 0 && row < view->list.count ? Std(view->list.rows[row]->name) : std::string("<none>");
  }
  std::string Cursor() const { return Name(view->cursor); }
  // The selected rows' names joined by ",".
  std::string Selected() const {
    // Names come out in row order, not in the order they were selected, so "b,c" is expected
    // whichever end a range began at.
    std::string s;
    for (int i = 0; i < view->list.count; i++) {
      if (!view->list.rows[i]->selected) continue;
      if (!s.empty()) s += ",";
      s += Std(view->list.rows[i]->name);
    }
    return s;
  }
  // Leaves the row selected and as both cursor and anchor, the starting point for the Shift ranges
  // below.
  void Focus(const std::string& name) { FocusRow(view, RowNamed(name), true, false); }
  // Built from the stored length, not up to a terminator, so a wrong typeSelectLen shows up in the
  // comparison.
  std::string Prefix() const { return std::string(view->typeSelect, view->typeSelectLen); }
};

constexpr int kKtUp = 38, kKtDown = 40, kKtPageUp = 33, kKtPageDown = 34, kKtHome = 36, kKtEnd = 35;

// --- Type-to-select ---

TEST_F(FileListKeysTest, TypedLettersNarrowAndAPauseStartsOver) {
  // The trace: p at 10000 finds papaya, R 900 ms later extends the prefix and finds prune, and p
  // 2000 ms after that begins anew. Matching ignores case, while the prefix keeps the letters as
  // typed.
  Files({"alpha", "papaya", "pear", "plum", "prune", "zeta"});
  Focus("alpha");
  EXPECT_FALSE(Char('p', 10000));
  EXPECT_EQ(Cursor(), "papaya") << "the search starts after the cursor";
  EXPECT_FALSE(Char('R', 10900));
  EXPECT_EQ(Cursor(), "prune") << "p then r within a second: the first row beginning with pr";
  EXPECT_EQ(Prefix(), "pR");
  EXPECT_EQ(Selected(), "prune");
  EXPECT_EQ(view->anchor, view->cursor);
  EXPECT_FALSE(Char('p', 12900));
  EXPECT_EQ(Prefix(), "p") << "two seconds later the prefix starts over";
  EXPECT_EQ(Cursor(), "papaya") << "from the row after the cursor, wrapping past the end";
}

// Repeating one letter leaves the prefix at that single letter and steps to the next match,
// instead of searching for "pp".
TEST_F(FileListKeysTest, TheSameLetterCyclesAndWraps) {
  Files({"alpha", "papaya", "pear", "plum", "zeta"});
  Focus("alpha");
  std::vector<std::string> seen;
  uint64_t t = 5000;
  for (u32 c : {'p', 'p', 'P', 'p', 'p'}) {
    // Steps of 300 ms stay well inside the pause, so the cycling cannot be mistaken for a prefix
    // that timed out. The capital P in the middle counts as the same letter.
    Char(c, t += 300);
    seen.push_back(Cursor());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"papaya", "pear", "plum", "papaya", "pear"}));
  EXPECT_EQ(Prefix(), "p");
  Char('x', t += 300);
  EXPECT_EQ(Cursor(), "pear") << "no row begins with px: the cursor stays";
}

TEST_F(FileListKeysTest, SurrogatePairsMakeOneCharacter) {
  Files({"alpha", "\xF0\x9F\x98\x80 smile", "zeta"});
  Focus("alpha");
  // The pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes in
  // UTF-8. The first half only waits in pendingHighSurrogate.
  EXPECT_FALSE(Char(0xD83D, 1000));
  EXPECT_EQ(view->pendingHighSurrogate, 0xD83Du);
  EXPECT_EQ(Cursor(), "alpha") << "half a character selects nothing";
  Char(0xDE00, 1001);
  EXPECT_EQ(view->pendingHighSurrogate, 0u);
  EXPECT_EQ(Prefix(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Cursor(), "\xF0\x9F\x98\x80 smile");

  Char(0xDC00, 5000);  // a low half without its high half
  EXPECT_EQ(Prefix(), "\xF0\x9F\x98\x80") << "ignored: the old prefix and its time stay";
  // Four seconds have passed since 1001, so had the stray half counted as typing, the prefix would
  // have started over and the time would read 5000.
  EXPECT_EQ(view->typeSelectTime, 1001u);
  Char(0xD83D, 6000);
  Char('z', 6001);  // the high half waits in vain
  // A character that is not a low half drops the waiting high half and is then typed itself. The
  // prefix is just "z" because the last accepted character was almost five seconds earlier.
  EXPECT_EQ(view->pendingHighSurrogate, 0u);
  EXPECT_EQ(Prefix(), "z");
  EXPECT_EQ(Cursor(), "zeta");
  // The last code point is 0x10FFFF, so this is the first invalid value. Coming three seconds
  // after z, it would have restarted the prefix if it had been accepted.
  Char(0x110000, 9000);
  EXPECT_EQ(Prefix(), "z") << "beyond Unicode: ignored";
}

TEST_F(FileListKeysTest, ThePrefixStopsAt255BytesOnWholeCharacters) {
  std::string longName;
  // Alternating letters keep the typing from being taken as one repeated letter, which would cycle
  // instead of growing the prefix.
  for (int i = 0; i < 300; i++) longName += i % 2 ? 'b' : 'a';
  Files({longName, "abz"});
  Focus("abz");
  uint64_t t = 1000;
  for (int i = 0; i < 254; i++) Char(i % 2 ? 'b' : 'a', t++);
  EXPECT_EQ(view->typeSelectLen, 254);
  // 254 + 2 = 256 is over the cap, so the whole character is refused; storing only its first byte
  // would leave invalid UTF-8.
  Char(0xE9, t++);  // two bytes do not fit in the one left
  EXPECT_EQ(view->typeSelectLen, 254) << "no half character is kept";
  // Starting at 254 carries on the a/b pattern where the first loop stopped. One more byte fits
  // and the other 45 characters are dropped without disturbing the prefix or the match.
  for (int i = 254; i < 300; i++) Char(i % 2 ? 'b' : 'a', t++);
  EXPECT_EQ(view->typeSelectLen, 255);
  // The byte after a full prefix is still a terminator, so the buffer must hold 256 bytes for 255
  // of text.
  EXPECT_EQ(view->typeSelect[255], 0);
  EXPECT_EQ(Prefix(), longName.substr(0, 255));
  EXPECT_EQ(Cursor(), longName);
}

// --- Movement ---

TEST_F(FileListKeysTest, ShiftDownWithoutAVisibleAnchorAnchorsAtTheCursor) {
  Files({"a", "b", "c", "d"});
  FocusRow(view, 1, true, false);
  // Only the anchor is removed; b stays cursor and selected. The Shift+Down that follows must fix
  // the anchor at b before it moves, or the range would begin at c.
  view->anchor = -1;
  EXPECT_FALSE(Key(kKtDown, true));
  EXPECT_EQ(Selected(), "b,c");
  EXPECT_EQ(Name(view->anchor), "b");
  EXPECT_EQ(Cursor(), "c");
  Key(kKtDown, true);
  EXPECT_EQ(Selected(), "b,c,d") << "the range grows from the anchor";
  Key(kKtUp);
  EXPECT_EQ(Selected(), "c") << "without Shift one row is selected";
  EXPECT_EQ(Name(view->anchor), "c");
}

TEST_F(FileListKeysTest, PagingAndEndsInAShortList) {
  Files({"a", "b", "c", "d", "e"});
  Focus("a");
  vorn::Ctx ctx = Ctx();
  // A page must be a measured number of rows; the five rows here are then fewer than a page can
  // cross, so the cases show stopping at the ends.
  ASSERT_LT(FileListPageRows(view, &ctx), 100);
  struct Case {
    int key;
    const char* cursor;
  } cases[] = {{kKtPageDown, "e"}, {kKtPageDown, "e"}, {kKtPageUp, "a"}, {kKtEnd, "e"}, {kKtHome, "a"}, {kKtUp, "a"}};
  // The cases share one view and run in order, each from where the last one ended: the second Page
  // Down starts on e and stays there, and the final Up starts on a.
  for (const Case& c : cases) {
    EXPECT_FALSE(Key(c.key)) << c.key;
    EXPECT_EQ(Cursor(), c.cursor) << c.key;
    EXPECT_EQ(Selected(), c.cursor) << c.key;
  }
  EXPECT_TRUE(Key(kKtHome, false, true)) << "Control+Home is not the list's";
}

TEST_F(FileListKeysTest, HomeSkipsTheGroupHeaderAtTheTop) {
  // Rows 0 and 3 are headers. Up from row 4 must therefore land on 2, and Home must land on 1
  // rather than 0.
  Fill({{"Locations", true, 1}, {"home", false, 1}, {"root", false, 1}, {"Favorites", true, 3}, {"fav", false, 3}},
       true);
  FocusRow(view, 4, true, false);
  Key(kKtUp);
  EXPECT_EQ(Cursor(), "root") << "Up steps over a header";
  Key(kKtHome);
  EXPECT_EQ(Cursor(), "home");
  Key(kKtUp);
  EXPECT_EQ(Cursor(), "home") << "nothing above but the header";
  Key(kKtEnd);
  EXPECT_EQ(Cursor(), "fav");
  // The last argument is the direction in which to leave a header: from row 3, 1 gives row 4 and
  // -1 gives row 2.
  EXPECT_EQ(NearestSelectableVis(view, 3, 1), 4);
  EXPECT_EQ(NearestSelectableVis(view, 3, -1), 2);
}

TEST_F(FileListKeysTest, ControlDownMovesTheCursorAndKeepsTheMarks) {
  Files({"a", "b", "c", "d"});
  Focus("a");
  // Marks c without moving the cursor, so there is a selection away from it that a plain Down
  // would have dropped.
  FileRowSetSelected(view->list.rows[2], true);
  EXPECT_FALSE(Key(kKtDown, false, true));
  EXPECT_EQ(Cursor(), "b");
  // The anchor follows the cursor even though no mark changes, so a later Shift range would start
  // from b.
  EXPECT_EQ(Name(view->anchor), "b");
  EXPECT_EQ(Selected(), "a,c");
  Key(kKtUp, false, true);
  // The second Up starts on the first row and must change nothing.
  Key(kKtUp, false, true);
  EXPECT_EQ(Cursor(), "a");
  EXPECT_EQ(Selected(), "a,c");
}

TEST_F(FileListKeysTest, SelectAllLeavesTheParentEntryAlone) {
  // The ".." row stands for the folder above, which no operation takes from here: Ctrl+A marking it
  // showed one more selected row than any copy or delete then counted.
  Files({"..", "a", "b"});
  Focus("..");
  AppSelectAll(view);
  EXPECT_EQ(Selected(), "a,b");
  EXPECT_EQ(Cursor(), "a");
  EXPECT_EQ(Name(view->anchor), "a");
  Files({".."});
  AppSelectAll(view);
  EXPECT_EQ(Selected(), "") << "a folder with nothing in it has nothing to mark";
}

TEST_F(FileListKeysTest, AShiftRangeThroughTheParentEntryMarksOnlyEntries) {
  Files({"..", "a", "b"});
  Focus("..");
  // The anchor is on "..", so the range covers that row too, but only a is marked. The anchor has
  // to stay there for the next step to reach b.
  Key(kKtDown, true);
  EXPECT_EQ(Selected(), "a");
  EXPECT_EQ(Cursor(), "a");
  Key(kKtDown, true);
  EXPECT_EQ(Selected(), "a,b");
  Focus("b");
  SelectToRow(view, RowNamed(".."));
  EXPECT_EQ(Selected(), "a,b") << "from the last entry up to the top";
}

TEST_F(FileListKeysTest, SelectionPrimitivesCountVisibleRows) {
  Fill({{"Locations", true, 1}, {"home", false, 1}, {"root", false, 1}, {"Favorites", true, 3}, {"fav", false, 3}},
       true);
  AppSelectAll(view);
  EXPECT_EQ(Selected(), "home,root,fav") << "headers are never selected";
  EXPECT_EQ(Cursor(), "home");
  // The ends may come in either order: 4 and 2 cover rows 2 to 4, and the header at 3 is passed
  // over.
  SelectRange(view, 4, 2);
  EXPECT_EQ(Selected(), "root,fav");
  // Cutting both ends to 0 separately would turn this into a range of one row, so an empty overlap
  // has to be recognised.
  SelectRange(view, -3, -1);
  EXPECT_EQ(Selected(), "") << "a range wholly before the list selects nothing";
  view->anchor = -1;
  SelectToRow(view, 2);
  EXPECT_EQ(Name(view->anchor), "root") << "without an anchor the row becomes it";
  EXPECT_EQ(Selected(), "root");
  FileRowSetSelected(view->list.rows[4], true);
  // Rows 2 and 4 are selected and the cursor is put on row 1, which is not. The fix then moves the
  // cursor to row 2 and leaves the selection as it is.
  view->cursor = 1;
  AppSelectionFixCursor(view);
  EXPECT_EQ(Cursor(), "root") << "the first selected row takes the unselected cursor's place";
  AppClearSelectedKeepCursor(view);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Cursor(), "root");
}

// --- The filter field ---

TEST_F(FileListKeysTest, EnterInTheFilterTogglesTheHelpForAQuestion) {
  // AppGoPath lists a real folder, so docs has to exist on disk before the view goes there.
  ASSERT_EQ(mkdir((real + "/docs").c_str(), 0700), 0);
  ASSERT_TRUE(AppGoPath(view, S(real)));
  // With the cursor on a folder, a wrong Enter would change list.dir, which is what the check
  // after "?size" looks at.
  ASSERT_TRUE(AppSelectRowNamed(view, S("docs")));
  vorn::InputSetValue(&view->filterInput, S("?size"));
  EXPECT_FALSE(Filter(13));
  EXPECT_EQ(view->filterHelpHidden, 1);
  EXPECT_EQ(Std(view->list.dir), real) << "the cursor row was not opened";
  Filter(13);
  EXPECT_EQ(view->filterHelpHidden, 0);
  vorn::InputSetValue(&view->filterInput, S("do"));
  EXPECT_FALSE(Filter(13));
  EXPECT_EQ(Std(view->list.dir), real + "/docs") << "otherwise Enter opens the cursor row";
}

TEST_F(FileListKeysTest, UpAndDownInTheFilterMoveTheList) {
  Files({"a", "b", "c"});
  // Files left the cursor at -1. It is treated as index 0, so Down gives row 1, not row 0.
  EXPECT_FALSE(Filter(kKtDown));
  EXPECT_EQ(Cursor(), "b") << "from visible index 0 when there is no cursor";
  EXPECT_FALSE(Filter(kKtDown, true));
  EXPECT_EQ(Selected(), "b,c");
  EXPECT_FALSE(Filter(kKtUp));
  EXPECT_EQ(Selected(), "b");
  EXPECT_TRUE(Filter(65)) << "letters are the field's";
}

// --- Space, commands and keypad keys ---

TEST_F(FileListKeysTest, SpaceRunsItsCommandUnlessATypeSelectIsUnderway) {
  EnsureBindings();  // the defaults first, so that the binding below replaces theirs
  ASSERT_TRUE(AddBindings(kCmdSelectAll, S("space"), true));
  Files({"alpha", "p q", "pz"});
  Focus("alpha");
  gKeysTestNow = 1000;
  // One press of Space arrives as a key event and then as a character. Once the key has run its
  // command the character must be swallowed as well, or it would begin a type-select.
  EXPECT_FALSE(Key(32));
  EXPECT_EQ(Selected(), "alpha,p q,pz") << "Space ran select-all";
  EXPECT_FALSE(Char(' ', 1001)) << "its character is handled";
  EXPECT_EQ(view->typeSelectLen, 0) << "and is not typed";

  Focus("alpha");
  Char('p', 5000);
  EXPECT_EQ(Cursor(), "p q");
  // 400 ms after p the prefix is still live, so Space belongs to the name being typed and
  // select-all must not run.
  gKeysTestNow = 5400;
  EXPECT_TRUE(Key(32)) << "during a type-select Space's key event goes on";
  EXPECT_EQ(Selected(), "p q");
  Char(' ', 5401);
  EXPECT_EQ(Prefix(), "p ");
  // A longer prefix is tried on the cursor row first: "p q" still matches "p ", so the cursor does
  // not move on.
  EXPECT_EQ(Cursor(), "p q");
}

TEST_F(FileListKeysTest, AKeypadCommandRunsWithTheCharacterThatFollows) {
  EnsureBindings();
  ASSERT_TRUE(AddBindings(kCmdSelectAll, S("add"), true));
  Files({"a", "b"});
  Focus("a");
  // The key event is consumed but only records the command; the character that follows runs it and
  // clears the record.
  EXPECT_FALSE(Key(273));
  EXPECT_EQ(view->pendingKeypadCmd, kCmdSelectAll);
  EXPECT_EQ(Selected(), "a") << "nothing runs before the character";
  EXPECT_FALSE(Char('+', 2000));
  EXPECT_EQ(view->pendingKeypadCmd, 0);
  EXPECT_EQ(Selected(), "a,b");
  EXPECT_EQ(view->typeSelectLen, 0) << "the character is the key's, not typed";
  Focus("a");
  Key(273, false, true);
  EXPECT_EQ(view->pendingKeypadCmd, 0) << "with Control the key is a chord of its own";
}

TEST_F(FileListKeysTest, UnderADialogOnlyEscapeActs) {
  Files({"alpha", "beta"});
  Focus("alpha");
  // Setting the state by hand stands in for an open dialog. Each key must then pass through
  // unhandled, with neither cursor nor prefix changed.
  view->textConfirmState = 1;
  for (int key : {kKtDown, kKtEnd, kKtPageDown, 13, 32}) EXPECT_TRUE(Key(key)) << key;
  EXPECT_TRUE(Char('b', 1000));
  EXPECT_EQ(Cursor(), "alpha");
  EXPECT_EQ(view->typeSelectLen, 0);
  view->textConfirmState = 0;
  view->themeDialogOpen = true;
  EXPECT_TRUE(Key(kKtDown)) << "the theme dialog is one too";
  EXPECT_EQ(Cursor(), "alpha");
  view->themeDialogOpen = false;
  // The same key works again once both flags are off, which shows that they alone held it back.
  Key(kKtDown);
  EXPECT_EQ(Cursor(), "beta");
}

TEST_F(FileListKeysTest, SlashFocusesTheFilterKeepingItsText) {
  Files({"a"});
  vorn::InputSetValue(&view->filterInput, S("abc"));
  EXPECT_FALSE(Char('/', 1000));
  vorn::Window* w = AppWindowForView(view);
  EXPECT_EQ(w->focusedInput, &view->filterInput);
  EXPECT_EQ(view->slashFocus, 1);
  // The text present when slash was pressed is kept separately, while the field itself still holds
  // it.
  EXPECT_EQ(Std(view->slashFocusText), "abc");
  vorn::KeyEvent esc;
  esc.key = 27;
  esc.down = true;
  vorn::Ctx ctx = Ctx();
  // Escape goes to the list's handler although the field has the keyboard; that handler both
  // empties the field and takes the focus away.
  FileListOnKey(view, &ctx, &esc);
  EXPECT_FALSE(esc.propagate);
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "") << "Escape in the field empties it";
  EXPECT_EQ(w->focusedInput, nullptr) << "and gives the keyboard back to the list";
  EXPECT_EQ(view->filterEscapeClearing, 0);
}

// --- Enter, Escape and control characters ---

TEST_F(FileListKeysTest, EnterOpensTheCursorRowUnlessAFieldHasTheKeyboard) {
  ASSERT_EQ(mkdir((real + "/docs").c_str(), 0700), 0);
  ASSERT_TRUE(AppGoPath(view, S(real)));
  ASSERT_TRUE(AppSelectRowNamed(view, S("docs")));
  vorn::Window* w = AppWindowForView(view);
  vorn::InputFocus(&view->pathInput, app, w);
  EXPECT_TRUE(Key(13)) << "Enter in the path field is the field's";
  EXPECT_EQ(Std(view->list.dir), real);
  vorn::InputBlur(&view->pathInput, app, w);
  EXPECT_FALSE(Key(13));
  EXPECT_EQ(Std(view->list.dir), real + "/docs");
}

TEST_F(FileListKeysTest, EscapeClosesTheOpenClipboardEntryAndControlCharactersDoNothing) {
  Files({"a", "b"});
  Focus("a");
  // The test adds nothing to the clipboard history, so closing relies on the index alone. -1 means
  // that no entry is open.
  view->clipboardEntry = 3;
  vorn::InputSetValue(&view->clipboardInput, S("copied text"));
  EXPECT_FALSE(Key(27));
  EXPECT_EQ(view->clipboardEntry, -1);
  EXPECT_EQ(Std(vorn::InputValue(&view->clipboardInput)), "");
  EXPECT_TRUE(Key(27)) << "with nothing open Escape goes on";
  EXPECT_FALSE(Char(2, 1000)) << "a control character is the list's";
  EXPECT_EQ(view->typeSelectLen, 0);
  EXPECT_EQ(Cursor(), "a");
}

// --- The file menu from the keyboard ---

TEST_F(FileListKeysTest, TheKeyboardMenuOpensBesideTheCursorRowOrAtThePointer) {
  // 20 characters, one beyond 16 bits: 21 UTF-16 units.
  Files({"a", "b", "c", "\xF0\x9F\x98\x80 nineteen more char"});
  Focus("\xF0\x9F\x98\x80 nineteen more char");
  // dockFocused is used as an index on the next line, so a negative value has to stop the test
  // here.
  ASSERT_GE(view->dockFocused, 0);
  // Fixed bounds let the expected points be worked out by hand: the pane spans 10 to 310 across
  // and 50 to 250 down.
  view->dock[view->dockFocused].paneBounds = vorn::Bounds{10, 50, 300, 200};
  view->scroll = 22;
  vorn::Window* w = AppWindowForView(view);
  // Label widths are estimated as UTF-16 units times the width of one "0", so the expected values
  // need this same measurement.
  float zero = UiMeasureText(&w->paint, S("0"), float(UiFont()), false).w;
  float rowH = float(UiRowH());
  vorn::Ctx ctx = Ctx();
  float x = 0, y = 0;
  ASSERT_TRUE(AppContextMenuPoint(view, &ctx, &x, &y));
  EXPECT_FLOAT_EQ(x, 10 + 12 + 24 + 21 * zero) << "pane left, padding, icon and the label's width";
  // The cursor is on row 3, so this comes to 54 + 3.5 * rowH. The scroll offset is subtracted
  // because the point is in window coordinates.
  EXPECT_FLOAT_EQ(y, 50 + 26 + rowH / 2 + 3 * rowH - 22) << "the cursor row's middle below the header";

  Focus("a");
  ASSERT_TRUE(AppContextMenuPoint(view, &ctx, &x, &y));
  EXPECT_FLOAT_EQ(x, 10 + 12 + 24 + 16 * zero) << "short labels count 16 characters";

  // The pointer is considered only when nothing is selected; the cursor stays on "a" for the last
  // check to fall back on.
  AppClearSelectedKeepCursor(view);
  view->pointerInside = true;
  w->pointerX = 100;
  w->pointerY = 120;
  ASSERT_TRUE(AppContextMenuPoint(view, &ctx, &x, &y));
  EXPECT_EQ(x, 100) << "nothing selected and the pointer over the pane: at the pointer";
  EXPECT_EQ(y, 120);
  // 400 is below the pane's bottom edge at 250 while pointerInside is still true, so the flag
  // alone does not decide: the position is checked against the bounds too.
  w->pointerY = 400;
  ASSERT_TRUE(AppContextMenuPoint(view, &ctx, &x, &y));
  EXPECT_FLOAT_EQ(x, 10 + 12 + 24 + 16 * zero) << "a pointer outside the pane is not used";
}

// F1 opens the help pages while no command has the key; a desktop without a browser gets told
// where they are; with Shift it is no help key; and bound to a command it runs that command.
TEST_F(FileListKeysTest, F1OpensTheHelpPagesWhileNoCommandHasIt) {
  constexpr int kF1 = 112;
  ScopedEnv site("MVX_HELP_SITE", "http://127.0.0.1:9");
  // The hook is global. Clearing it in a destructor also covers an ASSERT that leaves the test
  // early.
  struct HookGuard {
    ~HookGuard() { vorn::SetOpenExternalHook(nullptr); }
  } hook;
  Files({"a.txt", "b.txt"});
  // The vector is global too and may hold entries from an earlier run of this test in the same
  // process.
  gKeysOpened.clear();
  vorn::SetOpenExternalHook(&KeysCaptureOpen);
  EXPECT_FALSE(Key(kF1));
  EXPECT_EQ(gKeysOpened, std::vector<std::string>{"http://127.0.0.1:9/docs/"});
  EXPECT_TRUE(view->notifications.empty());

  // The headless desktop opens nothing, as one without a browser.
  vorn::SetOpenExternalHook(nullptr);
  EXPECT_FALSE(Key(kF1));
  // An ASSERT, because back() on an empty list below would be undefined behaviour.
  ASSERT_EQ(view->notifications.size(), 1u);
  EXPECT_EQ(Std(view->notifications.back().message), "No browser opened the help pages: http://127.0.0.1:9/docs/");
  EXPECT_EQ(view->notifications.back().type, vorn::component::NotificationWarning);

  vorn::SetOpenExternalHook(&KeysCaptureOpen);
  // The hook is back in place, so an open would be recorded. The count of 1 is from the first
  // press, since the second ran without a hook.
  Key(kF1, true);
  EXPECT_EQ(gKeysOpened.size(), 1u) << "Shift+F1 is no help key";

  MakeDataDir();
  WriteAll(file, "KeyBindings [\n\t[\n\t\tCommand = toggle-quick-access\n\t\tKeys = f1\n\t]\n]\n");
  Reload();
  // The key presses above worked with bindings that lack this entry. Dropping them after the
  // reload makes the next press use the new settings.
  CmdResetForTest();
  // Read just before the press, since the command toggles the flag and the check only needs to see
  // it change.
  bool shown = view->quickAccessShown;
  EXPECT_FALSE(Key(kF1));
  EXPECT_NE(view->quickAccessShown, shown) << "the command bound to F1 ran";
  EXPECT_EQ(gKeysOpened.size(), 1u) << "and no help page opened";
}

}  // namespace
