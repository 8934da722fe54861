// Application menus: rows converted into platform items with key equivalents and command
// indexes, a chosen index dispatched as an action in the active window, and the default menu.

#include <cstring>
#include <string>

#include "key_fixture.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/menus.h"

namespace vorn {
namespace {

// Follows a menu both ways: AppSetMenus turns MenuDef and MenuRow arrays into platform items,
// which the headless platform keeps for the tests to read, and a command number leads back to an
// action and its argument. AppMenuRowForId looks that number up, and AppMenuChosen also runs the
// action in a window. The menu state outlives a single call, so each test's menu is cleared at the
// end. The last tests cover key equivalents as character codes and context menus, which take
// platform items directly.
class Menus : public KeyFixture {
 protected:
  // The menu remembers its application, so it is cleared before the base fixture's own teardown.
  void TearDown() override {
    AppMenuClear(app);
    KeyFixture::TearDown();
  }
  // Valid only for an index below the installed count; with the default menu installed, items is
  // null.
  const PlatMenuItem& Top(int i) { return HeadlessMenuState().items[i]; }
};

// Gives a missing key equivalent a printable form, as a std::string must not be built from a null
// pointer.
std::string MenuKeyOf(const PlatMenuItem& item) { return item.keyEquivalent ? item.keyEquivalent : "(none)"; }

struct MenuChordCase {
  const char* chord;
  const char* key;
  bool ctrl, alt, shift, cmd;
};

// Every case installs a fresh one-row menu in place of the last, so the count stays at 1. Chord
// text that doesn't parse leaves the row without a key equivalent.
TEST_F(Menus, ChordTextsBecomeKeyEquivalents) {
  const MenuChordCase cases[] = {
      {"cmd-c", "c", false, false, false, true},
      {"f13", "f13", false, false, false, false},
      {"f30", "f30", false, false, false, false},
      {"pagedown", "pagedown", false, false, false, false},
      {"ctrl-alt-7", "7", true, true, false, false},
      {"shift-delete", "delete", false, false, true, false},
      {"not a chord", "(none)", false, false, false, false},
  };
  for (const MenuChordCase& c : cases) {
    MenuRow row;
    row.label = base::Str("Row");
    row.action = 5;
    row.chord = c.chord;
    MenuDef def{base::Str("Edit"), &row, 1, 0};
    AppSetMenus(app, &def, 1);
    ASSERT_EQ(HeadlessMenuState().count, 1) << c.chord;
    const PlatMenuItem& item = Top(0).submenu[0];
    EXPECT_EQ(MenuKeyOf(item), c.key) << c.chord;
    // With no key equivalent the modifier flags are not compared.
    if (!item.keyEquivalent) continue;
    EXPECT_EQ(item.ctrl, c.ctrl) << c.chord;
    EXPECT_EQ(item.alt, c.alt) << c.chord;
    EXPECT_EQ(item.shift, c.shift) << c.chord;
    EXPECT_EQ(item.cmd, c.cmd) << c.chord;
  }
}

// The lookup goes by action and argument together. ctrl-shift-j beats the older ctrl-k, and the
// key stays a lower-case "j" with shift reported as a flag.
TEST_F(Menus, RowWithoutChordTakesTheNewestBindingOfItsCommand) {
  Bind("ctrl-k", 41, nullptr, 2);
  Bind("ctrl-shift-j", 41, nullptr, 2);
  Bind("ctrl-m", 41, nullptr, 9);  // same action, another argument: not this row's command
  MenuRow row;
  row.label = base::Str("Join");
  row.action = 41;
  row.arg = 2;
  MenuDef def{base::Str("Edit"), &row, 1, 0};
  AppSetMenus(app, &def, 1);
  const PlatMenuItem& item = Top(0).submenu[0];
  EXPECT_EQ(MenuKeyOf(item), "j");
  EXPECT_TRUE(item.ctrl);
  EXPECT_TRUE(item.shift);
}

// Numbers start at 1 and go only to enabled rows that carry an action: "First" gets 1 and "Deep",
// inside the submenu, gets 2. Separators, disabled rows, the submenu's parent and the role row all
// keep 0.
TEST_F(Menus, CommandIndexesCountEnabledRowsInConversionOrder) {
  MenuRow sub[2];
  sub[0].label = base::Str("Deep");
  sub[0].action = 30;
  sub[0].arg = 7;
  sub[1].separator = true;
  MenuRow rows[6];
  rows[0].label = base::Str("First");
  rows[0].action = 10;
  rows[1].separator = true;
  rows[2].label = base::Str("Off");
  rows[2].action = 20;
  // Has an action, but being disabled it uses up no number, which is why "Deep" is 2 and not 3.
  rows[2].disabled = true;
  rows[3].label = base::Str("More");
  rows[3].submenu = sub;
  rows[3].submenuCount = 2;
  rows[4].label = base::Str("");  // an empty label is a separator
  rows[4].action = 40;
  rows[5].label = base::Str("Minimise");
  rows[5].role = 5;
  MenuDef def{base::Str("File"), rows, 6, 3};
  AppSetMenus(app, &def, 1);
  ASSERT_EQ(HeadlessMenuState().count, 1);
  EXPECT_STREQ(Top(0).title, "File");
  EXPECT_EQ(Top(0).flags, 3);
  const PlatMenuItem* items = Top(0).submenu;
  ASSERT_EQ(Top(0).submenuCount, 6);
  EXPECT_EQ(items[0].command, 1);
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(items[2].command, 0);
  EXPECT_TRUE(items[2].disabled);
  EXPECT_EQ(items[3].command, 0);
  ASSERT_EQ(items[3].submenuCount, 2);
  EXPECT_EQ(items[3].submenu[0].command, 2);
  EXPECT_TRUE(items[4].separator);
  EXPECT_EQ(items[4].command, 0);
  EXPECT_EQ(items[5].role, 5);
  EXPECT_STREQ(items[5].title, "Minimise");
  EXPECT_EQ(items[5].command, 0);

  u32 action = 0;
  i64 arg = 0;
  EXPECT_TRUE(AppMenuRowForId(2, &action, &arg));
  EXPECT_EQ(action, 30u);
  EXPECT_EQ(arg, 7);
  // Both outputs may be null when only the existence of a command matters.
  EXPECT_TRUE(AppMenuRowForId(app, 1, nullptr, nullptr));
  // 0 is what rows without a command carry, so it must not resolve to one; 3 is just past the two
  // commands handed out.
  EXPECT_FALSE(AppMenuRowForId(0, &action, &arg));
  EXPECT_FALSE(AppMenuRowForId(3, &action, &arg));
  EXPECT_FALSE(AppMenuRowForId(nullptr, 1, &action, &arg));
}

TEST_F(Menus, EmptyListInstallsTheDefaultMenuAndDropsTheCommands) {
  MenuRow row;
  row.label = base::Str("Open");
  row.action = 3;
  MenuDef def{base::Str("File"), &row, 1, 0};
  AppSetMenus(app, &def, 1);
  // Compared as a difference, because the counter already includes the install just made.
  int installs = HeadlessMenuState().installs;
  ASSERT_TRUE(AppMenuRowForId(1, nullptr, nullptr));
  // Installing the default menu counts as an install too, and the headless state shows it as no
  // items at all. The old command 1 must stop resolving, or a late choice could still run "Open".
  AppSetMenus(app, nullptr, 0);
  EXPECT_EQ(HeadlessMenuState().installs, installs + 1);
  EXPECT_EQ(HeadlessMenuState().count, 0);
  EXPECT_EQ(HeadlessMenuState().items, nullptr);
  EXPECT_FALSE(AppMenuRowForId(1, nullptr, nullptr));
}

TEST_F(Menus, ClearForgetsTheMenuApplicationAndReinstallsTheDefault) {
  MenuRow row;
  row.label = base::Str("Open");
  row.action = 3;
  MenuDef def{base::Str("File"), &row, 1, 0};
  AppSetMenus(app, &def, 1);
  EXPECT_EQ(AppMenuApp(), app);
  AppMenuClear(app);
  EXPECT_EQ(AppMenuApp(), nullptr);
  EXPECT_EQ(HeadlessMenuState().count, 0);
  EXPECT_FALSE(AppMenuRowForId(app, 1, nullptr, nullptr));
}

// The action is handled in both windows under different labels, so the recorded call tells which
// window ran it.
TEST_F(Menus, ChosenCommandRunsInTheActiveWindowElseTheFirstOpenOne) {
  const u32 kAct = 901;
  Build();
  inner->OnAction(kAct, ActionL("first"));
  Finish();
  Window* second = Open();
  El* otherRoot = Node();
  Focusable(otherRoot, 8)->OnAction(kAct, ActionL("second"));
  FocusCollect(second, otherRoot);
  // Focus is put on the element that has the handler, using the same id 8 given to Focusable
  // above.
  WindowSetFocusId(second, 8);

  MenuRow row;
  row.label = base::Str("Go");
  row.action = kAct;
  row.arg = 4;
  MenuDef def{base::Str("Go"), &row, 1, 0};
  AppSetMenus(app, &def, 1);

  w->active = false;
  second->active = true;
  // Reset so that the later check proves the chosen command asked for the redraw.
  second->redraw = false;
  AppMenuChosen(1);
  // Each record is the handler's label and the argument taken from the menu row, here 4.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"second:4"}));
  EXPECT_TRUE(second->redraw);

  // Records pile up across choices, so they are emptied before the next one.
  Calls().clear();
  second->active = false;  // no window active: the first open window takes it
  AppMenuChosen(1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"first:4"}));

  Calls().clear();
  AppMenuChosen(2);  // out of range
  AppMenuChosen(0);
  EXPECT_TRUE(Calls().empty());
}

struct KeyEquivalentCase {
  const char* text;
  u32 character;
};

// Function keys count up from 0xF704 for f1, so f5 is 0xF704 + 4 = 0xF708 and f12 is 0xF70F. The
// number is read by value, which makes "f05" the same as "F5", and the letter may be in either
// case, unlike the names. A lone "f" has no number and stands for itself.
TEST(KeyEquivalent, NamesAreExactFunctionKeysStopAtTwelveAndSingleCharactersStand) {
  const KeyEquivalentCase cases[] = {
      {"enter", 0x0D},  {"return", 0x0D},    {"tab", 0x09},        {"escape", 0x1B},
      {"space", 0x20},  {"backspace", 0x08}, {"delete", 0x7F},     {"up", 0xF700},
      {"down", 0xF701}, {"left", 0xF702},    {"right", 0xF703},    {"home", 0xF729},
      {"end", 0xF72B},  {"pageup", 0xF72C},  {"pagedown", 0xF72D}, {"PageDown", 0},  // names are case-sensitive
      {"Enter", 0},     {"f1", 0xF704},      {"F5", 0xF708},       {"f12", 0xF70F},
      {"f13", 0},  // beyond the twelve function keys
      {"f0", 0},        {"f05", 0xF708},     {"f123", 0},          {"f", 'f'},
      {"F", 'F'},       {"q", 'q'},          {"7", '7'},           {"\xc3\xa9", 0xE9},  // one character of two bytes
      {"ab", 0},        {"\xc3", 0},                                                    // a cut character
      {"", 0},
  };
  for (const KeyEquivalentCase& c : cases) EXPECT_EQ(KeyEquivalent(c.text), c.character) << c.text;
  EXPECT_EQ(KeyEquivalent(nullptr), 0u);
}

TEST_F(Menus, AContextMenuAnswersItsChoiceAndZeroWhenItCannotShow) {
  PlatMenuItem rows[2];
  rows[0].title = "Open";
  rows[0].command = 11;
  rows[1].title = "Reload";
  rows[1].command = 12;
  rows[1].checked = true;
  rows[1].keyEquivalent = "f5";
  rows[1].ctrl = true;
  // Set beforehand, since the headless menu answers within the call and has no user to wait for.
  HeadlessSetMenuAnswer(12);
  EXPECT_EQ(PlatShowMenu(w, rows, 2, 40, 25, false), 12);
  const HeadlessContextMenu& shown = HeadlessContextMenuState();
  EXPECT_EQ(shown.shows, 1);
  EXPECT_EQ(shown.window, w);
  // The headless state keeps the caller's own array, not a copy, so rows has to outlive these
  // checks.
  EXPECT_EQ(shown.rows, rows);
  EXPECT_EQ(shown.count, 2);
  EXPECT_FLOAT_EQ(shown.x, 40);
  EXPECT_FLOAT_EQ(shown.y, 25);
  // No rows, no window: nothing is shown and the answer is that of a dismissed menu.
  EXPECT_EQ(PlatShowMenu(w, nullptr, 2, 0, 0, false), 0);
  EXPECT_EQ(PlatShowMenu(w, rows, 0, 0, 0, false), 0);
  EXPECT_EQ(PlatShowMenu(nullptr, rows, 2, 0, 0, false), 0);
  EXPECT_EQ(HeadlessContextMenuState().shows, 1);
  HeadlessSetMenuAnswer(0);
  // A dismissed menu also answers 0; only the count of shows, now 2, tells it from one that was
  // never shown.
  EXPECT_EQ(PlatShowMenu(w, rows, 2, 1, 1, false), 0);
  EXPECT_EQ(HeadlessContextMenuState().shows, 2);
}

}  // namespace
}  // namespace vorn
