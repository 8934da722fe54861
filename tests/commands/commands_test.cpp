// The command table and key bindings, built from settings files written by each test: table rows
// and ids, lookups by name, scopes of keys, bindings replaced by settings, problem messages and
// shortcut texts.

#include "commands/commands.h"

#include <string>
#include <vector>

#include "app/windows.h"
#include "commands/command_args.h"
#include "settings_test_util.h"
#include "vorn/base/log.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "window/app_view.h"

namespace {

// Checks the command table and the key lookup against real settings text: Binding and UserCommand
// produce entries, Load writes them to the test's file and calls FavoritesInit, and the tests then
// query the table, the names, the keys and the shortcut texts. Log lines reach the running test
// through this global pointer, because the log sink is a plain function that knows nothing of the
// fixture. SetUp points it at the fixture's vector and TearDown clears it, and the command state
// is reset on both sides so that one test's bindings do not reach the next.
std::vector<std::string>* gCmdTestLog = nullptr;

// Each line is copied into a std::string, so the entries don't depend on the lifetime of the
// logged text. Lines that arrive while the pointer is null are dropped.
void CmdTestLogSink(base::Str line) {
  if (gCmdTestLog) gCmdTestLog->push_back(Std(line));
}

struct CommandsTest : SettingsTest {
  std::vector<std::string> logLines;
  base::LogSink oldSink = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    CmdResetForTest();
    gCmdTestLog = &logLines;
    // The sink goes in last, so nothing logged by the base set-up or by the reset lands in
    // logLines, which some tests compare whole.
    oldSink = base::LogSetSink(CmdTestLogSink);
  }
  void TearDown() override {
    // The old sink comes back before the pointer is cleared and before the base tear-down logs
    // anything: logLines dies with the fixture.
    base::LogSetSink(oldSink);
    gCmdTestLog = nullptr;
    CmdResetForTest();
    SettingsTest::TearDown();
  }
  // Loads a settings file with the given KeyBindings and UserCommands entries.
  void Load(const std::string& keyBindings, const std::string& userCommands) {
    // The data folder has to exist before the file is written, and FavoritesInit has to come last
    // to read it. Both arguments are pasted in unchanged, so they must be whole bracketed entries
    // ending in a line break, or empty.
    MakeDataDir();
    WriteAll(file, "KeyBindings [\n" + keyBindings + "]\nUserCommands [\n" + userCommands + "]\n");
    FavoritesInit();
  }
  std::string Problem() {
    // Taking the message also clears it, so a second call gives "". The caller owns the returned
    // string, which is why it is copied before it is freed.
    base::Str p = CmdTakeBindingProblem();
    std::string text = Text(p);
    base::StrFree(p);
    return text;
  }
};

// Empty keys still write a "Keys =" line, unlike in UserCommand. That is how a test takes a
// command's keys away.
std::string Binding(const std::string& command, const std::string& keys) {
  return "\t[\n\t\tCommand = " + command + "\n\t\tKeys = " + keys + "\n\t]\n";
}

// An empty argument leaves its line out altogether, which gives entries with a missing name or
// command.
std::string UserCommand(const std::string& name, const std::string& command, const std::string& keys = "") {
  std::string s = "\t[\n";
  if (!name.empty()) s += "\t\tName = " + name + "\n";
  if (!command.empty()) s += "\t\tCommand = " + command + "\n";
  if (!keys.empty()) s += "\t\tKeys = " + keys + "\n";
  return s + "\t]\n";
}

// A key press as the platform reports it; "ctrl" is the Control key here.
vorn::KeyEvent Press(int key, bool ctrl = false, bool shift = false, bool alt = false, bool cmd = false) {
  // Letters are passed as capital codes, 'R' being 82, whether or not shift is held. Fields not
  // set here keep the event's defaults.
  vorn::KeyEvent e;
  e.key = key;
  e.down = true;
  e.ctrl = ctrl;
  e.shift = shift;
  e.alt = alt;
  e.cmd = cmd;
  return e;
}

constexpr int kF5 = 116, kF9 = 120, kBackspace = 8, kSpace = 32;

// The two scopes are asked separately because one press may mean different things in them: F5
// copies files in the list and refreshes globally.
CmdId KeyList(const vorn::KeyEvent& e) { return CmdForKey(&e, kCmdScopeList); }
CmdId KeyGlobal(const vorn::KeyEvent& e) { return CmdForKey(&e, kCmdScopeGlobal); }

std::string Shortcut(CmdId id) { return Text(CmdShortcutTemp(id)); }

// --- The table ---

TEST_F(CommandsTest, TableJoinsBuiltInsPresetsAndUserCommands) {
  // 150 user commands: only the first 100 count; entry 3 has no name and entry 7 no command, and
  // the entries after them keep their own positions as ids.
  std::string users;
  for (int i = 0; i < 150; i++) {
    std::string name = i == 3 ? "" : "user" + std::to_string(i);
    users += UserCommand(name, i == 7 ? "" : "echo " + std::to_string(i));
  }
  Load("", users);
  int count = 0;
  const CmdDef* defs = CmdDefs(&count);
  // Built-ins, presets and user commands: of the 100 entries that count, two are skipped, which
  // leaves 98. The 94 is written out, so adding a built-in command means changing this line.
  ASSERT_EQ(count, 94 + 54 + 98);
  // Built-ins come first and in the order of kCmdDefs, so an index is good for both arrays.
  for (int i = 0; i < kCmdDefCount; i++) EXPECT_EQ(defs[i].id, kCmdDefs[i].id) << i;
  for (int i = 0; i < 54; i++) {
    const CmdDef& d = defs[kCmdDefCount + i];
    EXPECT_EQ(d.id, kCmdS3PresetFirst + i);
    EXPECT_EQ(std::string(d.keys), "");
    EXPECT_EQ(d.scope, kCmdScopeGlobal);
    EXPECT_EQ(d.alias, nullptr);
  }
  // The third preset has id 20126, so with consecutive ids the presets start at 20124 and the last
  // of the 54 is 20177.
  EXPECT_EQ(defs[kCmdDefCount + 2].id, 20126);
  EXPECT_EQ(std::string(defs[kCmdDefCount + 2].name), "add-aws");
  EXPECT_EQ(std::string(defs[kCmdDefCount + 2].title), "Add AWS (S3)");
  std::vector<CmdId> userIds;
  // Ids follow the position in the file, not the row: row 3 holds entry 4, and row 6 holds entry 8
  // because two entries before it are missing.
  for (int i = kCmdDefCount + 54; i < count; i++) userIds.push_back(defs[i].id);
  ASSERT_EQ(userIds.size(), 98u);
  EXPECT_EQ(userIds[2], 20002);
  EXPECT_EQ(userIds[3], 20004);  // 20003 is skipped
  EXPECT_EQ(userIds[5], 20006);
  EXPECT_EQ(userIds[6], 20008);  // 20007 is skipped
  EXPECT_EQ(userIds.back(), 20099);
  const CmdDef* user = CmdFind(20004);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->scope, kCmdScopeList);
  EXPECT_EQ(CmdFind(20003), nullptr);
  EXPECT_EQ(CmdByName(S("user100")), 0);
  // The rows keep their own copies of the names: the loaded settings may go away.
  FavoritesFree();
  EXPECT_EQ(std::string(user->name), "user4");
  EXPECT_EQ(std::string(user->title), "user4");
  EXPECT_EQ(CmdByName(S("USER99")), 20099);
}

TEST_F(CommandsTest, BuiltInRowsCarryTheirFields) {
  const CmdDef* copy = CmdFind(kCmdCopyToOtherPane);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->id, 11);
  EXPECT_EQ(std::string(copy->name), "copy-to-other-pane");
  EXPECT_EQ(std::string(copy->title), "Copy Files To Other Pane");
  EXPECT_EQ(std::string(copy->keys), "f5");
  EXPECT_EQ(copy->scope, kCmdScopeList);
  const CmdDef* terminal = CmdFind(kCmdOpenTerminal);
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(std::string(terminal->alias), "Shell");
  EXPECT_EQ(terminal->scope, kCmdScopeGlobal);
  // Fixed positions: a row inserted before index 15, or added at the end, fails here.
  EXPECT_EQ(std::string(kCmdDefs[15].name), "monitor-process");
  EXPECT_EQ(std::string(kCmdDefs[kCmdDefCount - 1].name), "toggle-status-bar");
}

TEST_F(CommandsTest, CmdByNameMatchesNameOrTitleIgnoringCase) {
  struct Case {
    const char* text;
    CmdId id;
  } cases[] = {
      {"multi-rename", kCmdMultiRename},
      {"Multi-Rename", kCmdMultiRename},
      {"MULTI-RENAME", kCmdMultiRename},
      {"multi rename", 0},  // a space is not a hyphen
      {"Shell", 0},         // aliases are for the palette search only
      {"go back", kCmdGoBack},
      {"Go Back ", 0},  // lengths must be equal
      {"", 0},
      {"add-other", 20155},
      {"Add Other (S3)", 20155},
  };
  for (const Case& c : cases) EXPECT_EQ(CmdByName(S(c.text)), c.id) << c.text;
}

TEST_F(CommandsTest, CmdFindMapsInstancesToTheirCommand) {
  // A name with an argument makes an instance with an id of its own, at or above
  // kCmdArgInstanceFirst. It has no row, so CmdFind answers with the row of the command it was
  // made from.
  CmdId instance = CmdFromDefinition(S("toggle-preview state=on"));
  ASSERT_GE(instance, kCmdArgInstanceFirst);
  const CmdDef* row = CmdFind(instance);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->id, kCmdTogglePreview);
  // Built-in ids have gaps, such as 54 and 89. 20099 is valid in the table test but unknown here,
  // as no user commands are loaded.
  for (CmdId none : {0, 54, 89, 20100, 20099, 29999, 30999, -1}) EXPECT_EQ(CmdFind(none), nullptr) << none;
}

// --- Keys ---

TEST_F(CommandsTest, DefaultKeysActInTheirScope) {
  Load("", "");
  struct Case {
    vorn::KeyEvent press;
    CmdId list, global;
  } cases[] = {
      {Press(kF5), kCmdCopyToOtherPane, kCmdRefresh},
      {Press('R', true), 0, kCmdRefresh},
      {Press(kBackspace), kCmdGoUp, 0},  // never global: text fields keep Backspace
      {Press(kBackspace, false, true), kCmdGoForward, 0},
      {Press('C', true, true), kCmdCopyAsPath, 0},
      {Press('C', true), kCmdCopyFiles, 0},
      {Press('C', false, false, false, true), 0, 0},  // the Super key is not "ctrl" here
      {Press('K', true), 0, kCmdCommandPalette},
      {Press(187, true, true), 0, kCmdUiFontSizeIncrease},  // ctrl-+
      {Press(189, true), 0, kCmdUiFontSizeDecrease},        // ctrl--
      {Press(kSpace), kCmdTogglePreview, 0},
      {Press(9, false, true), kCmdFocusPreviousPane, 0},
      {Press(39), kCmdContextMenu, 0},
      {Press(39, false, false, true), 0, kCmdGoForward},
      {Press(kF9), 0, 0},
  };
  // The list scope does not fall back to the global one: Ctrl+R gives 0 in the list and refresh
  // globally, so a caller interested in both has to ask twice.
  for (const Case& c : cases) {
    EXPECT_EQ(KeyList(c.press), c.list) << c.press.key;
    EXPECT_EQ(KeyGlobal(c.press), c.global) << c.press.key;
  }
  // A null event is accepted and matches nothing.
  EXPECT_EQ(CmdForKey(nullptr, kCmdScopeList), 0);
  EXPECT_EQ(Problem(), "");
}

TEST_F(CommandsTest, KeyBindingsSettingReplacesDefaults) {
  Load(Binding("Multi-Rename", "ctrl-shift-r,f9") + Binding("refresh", "") + Binding("new-tab", "f5"), "");
  // A Keys setting replaces a command's defaults instead of adding to them, so Ctrl+M no longer
  // renames.
  EXPECT_EQ(KeyList(Press('M', true)), 0);
  EXPECT_EQ(KeyList(Press('R', true, true)), kCmdMultiRename);
  EXPECT_EQ(KeyList(Press(kF9)), kCmdMultiRename);
  // refresh has no keys left; F5 went to new-tab and left copy-to-other-pane too.
  EXPECT_EQ(KeyGlobal(Press('R', true)), 0);
  EXPECT_EQ(Shortcut(kCmdRefresh), "");
  EXPECT_EQ(KeyGlobal(Press(kF5)), kCmdNewTab);
  EXPECT_EQ(KeyList(Press(kF5)), 0);
  EXPECT_EQ(Shortcut(kCmdCopyToOtherPane), "");
  EXPECT_EQ(Problem(), "");
  // Taking a key from another command is not a problem: nothing is logged and no message is left.
  EXPECT_TRUE(logLines.empty());
}

TEST_F(CommandsTest, BindingToAnInstanceKeepsTheDefaultKey) {
  Load(Binding("toggle-preview state=off", "ctrl-1"), "");
  CmdId id = KeyList(Press('1', true));
  ASSERT_GE(id, kCmdArgInstanceFirst);
  EXPECT_EQ(CmdOrigId(id), kCmdTogglePreview);
  // The fallback passed is true, so a false can come only from the argument stored with the
  // instance.
  EXPECT_FALSE(GetCommandBoolArg(FindCustomCommand(id), S("state"), true));
  EXPECT_EQ(KeyList(Press(kSpace)), kCmdTogglePreview);
  EXPECT_EQ(Shortcut(id), "Ctrl+1");
  EXPECT_EQ(Shortcut(kCmdTogglePreview), "Space");
}

// The road of a key: the binding gives the instance, the dispatcher runs its command, and a
// "state=on" shows what is hidden and leaves what is shown alone, however often the key is pressed.
TEST_F(CommandsTest, AKeyBoundToStateOnActsOnce) {
  Load(Binding("toggle-status-bar state=on", "ctrl-1") + Binding("toggle-status-bar state=off", "ctrl-2"), "");
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* view = vorn::EntityGet(app, e);
  InitView(view);
  ASSERT_NE(OpenViewWindow(app, e.id, 800, 600), nullptr);
  vorn::Ctx ctx{app, AppWindowForView(view), nullptr, view->entity, 0};
  // Looks the key up in the global scope and runs whatever id comes back, instance or not.
  auto press = [&](int key) { CmdRun(view, &ctx, KeyGlobal(Press(key, true))); };
  std::string shown;
  // The first press shows the bar and the second leaves it; the first '2' hides it and the next
  // changes nothing. A plain toggle would alternate on each press.
  for (int key : {'1', '1', '2', '2', '1', '1'}) {
    press(key);
    shown += view->statusBarShown ? "1" : "0";
  }
  EXPECT_EQ(shown, "110011");
  EXPECT_EQ(Problem(), "");
  // The window is closed while its app still exists.
  vorn::AppClose(AppWindowForView(view));
  vorn::TestAppFree(app);
}

TEST_F(CommandsTest, BadEntriesAreLoggedAndTheLastIsReportedOnce) {
  // The space after the comma spoils the second chord; "ctrl-shift-r,f9", written without one,
  // binds both.
  Load(Binding("no-such-command", "f9") + Binding("copy-files", "ctrl-c, ctrl-x"), "");
  // Both bad entries reach the log, but only the later one is kept as the message.
  EXPECT_EQ(Problem(), "KeyBindings: can't give 'copy-files' the keys 'ctrl-c, ctrl-x'");
  EXPECT_EQ(Problem(), "");
  ASSERT_EQ(logLines.size(), 2u);
  EXPECT_EQ(logLines[0], "settings: KeyBindings: can't give 'no-such-command' the keys 'f9'\n");
  EXPECT_EQ(logLines[1], "settings: KeyBindings: can't give 'copy-files' the keys 'ctrl-c, ctrl-x'\n");
  // The chord that parsed stays bound; the bad piece takes nothing from cut-files.
  EXPECT_EQ(KeyList(Press('C', true)), kCmdCopyFiles);
  EXPECT_EQ(KeyList(Press('X', true)), kCmdCutFiles);
  EXPECT_EQ(KeyList(Press(kF9)), 0);
}

TEST_F(CommandsTest, UserCommandKeysAndSkippedEntries) {
  std::string users = UserCommand("Build", "make", "ctrl-shift-b") + UserCommand("Broken", "ls", "ctrl-nope") +
                      UserCommand("NoCommand", "");
  // Three entries come before these, so u3 to u100 sit at positions 3 to 100. Position 99 is the
  // last that counts, which leaves out u100 and Late.
  for (int i = 3; i < 101; i++) users += UserCommand("u" + std::to_string(i), "true");
  users += UserCommand("Late", "true", "f9");  // entry 101: past the hundredth
  Load("", users);
  // The user command takes ctrl-shift-b from flat-view.
  EXPECT_EQ(KeyList(Press('B', true, true)), kCmdUserFirst);
  EXPECT_EQ(KeyGlobal(Press('B', true, true)), 0);
  EXPECT_EQ(Shortcut(kCmdFlatView), "");
  EXPECT_EQ(KeyList(Press(kF9)), 0);
  EXPECT_EQ(Problem(), "UserCommands: skipped 'Late'");
  // In file order. Broken has only its keys refused, while the others are skipped as commands.
  std::vector<std::string> expected = {
      "settings: UserCommands: can't give 'Broken' the keys 'ctrl-nope'\n",
      "settings: UserCommands: skipped 'NoCommand'\n",
      "settings: UserCommands: skipped 'u100'\n",
      "settings: UserCommands: skipped 'Late'\n",
  };
  EXPECT_EQ(logLines, expected);
}

TEST_F(CommandsTest, ShortcutTextsShowTheFirstBinding) {
  Load("", "");
  struct Case {
    CmdId id;
    const char* text;
  } cases[] = {
      {kCmdCopyAsPath, "Ctrl+Shift+C"},
      {kCmdViewAsHex, "Shift+F3"},
      {kCmdContextMenu, "Shift+F10"},
      {kCmdDelete, "Shift+Del"},
      {kCmdSelectByPattern, "Num +"},
      {kCmdUiFontSizeIncrease, "Ctrl+="},
      {kCmdCommandPalette, "Ctrl+K"},
      {kCmdGoBack, "Alt+Left"},
      {kCmdOpenTerminal, "Ctrl+`"},
      {kCmdCreateArchive, "Alt+F5"},
      {kCmdGoUp, "Alt+Up"},
      {kCmdToggleMark, "Ins"},
      {kCmdNewFile, ""},
      {0, ""},
  };
  // Other default keys may exist: go-up answers to Backspace too but shows Alt+Up. A command
  // without keys and the id 0 both give "".
  for (const Case& c : cases) EXPECT_EQ(Shortcut(c.id), c.text) << c.id;
}

}  // namespace
