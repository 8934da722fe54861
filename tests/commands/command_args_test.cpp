// Commands with arguments: definitions parsed into instances, their arguments, reuse of instances
// and the ids of instances that do not exist.

#include "commands/command_args.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"

namespace {

// Checks how the text of a command definition becomes a command id. A bare name or title gives the
// built-in id, while a definition with arguments gives an instance id from kCmdArgInstanceFirst
// up, whose arguments form a linked list on its CustomCommand. Instances live in state shared by
// the whole program, so the fixture clears them before and after each test. ArgsOf flattens the
// list into one string that a table row can state in full.
struct CommandArgsTest : ::testing::Test {
  void SetUp() override { CmdResetForTest(); }
  void TearDown() override { CmdResetForTest(); }
};

// The arguments of an instance as "name=value" words, the last parsed first; booleans as 1 or 0.
std::string ArgsOf(CmdId id) {
  const CustomCommand* c = FindCustomCommand(id);
  if (!c) return "<none>";
  std::string out;
  for (const CommandArg* a = c->args; a; a = a->next) {
    if (!out.empty()) out += " ";
    // Text values stand in brackets, so that a stray space or a quote kept in the value shows up
    // in the comparison.
    out += Std(a->name) + "=" + (a->kind == kCmdArgBool ? std::string(a->value ? "1" : "0") : "[" + Std(a->text) + "]");
  }
  return out;
}

TEST_F(CommandArgsTest, ParseBoolAcceptsOnlyItsWords) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"1", 1},  {"on", 1}, {"YES", 1},      {"True", 1}, {"0", 0},    {"off", 0}, {"No", 0},     {"FALSE", 0},
      {"y", -1}, {"n", -1}, {"enabled", -1}, {"", -1},    {"on ", -1}, {"2", -1},  {"truex", -1},
  };
  // Case is ignored but spaces are not: "on " gives -1, and so does truex, which merely starts
  // with a valid word.
  for (const Case& c : cases) EXPECT_EQ(ParseBool(S(c.text)), c.value) << c.text;
}

// A boolean may be named or bare, and its name alone means on; a word left over, as in state=on
// extra, rejects the whole definition. For a string argument the rest of the line is the value, so
// change-theme Default Dark gives name=[Default Dark]. Quotes are removed after name= but kept
// when the name is left out.
TEST_F(CommandArgsTest, DefinitionsGiveInstancesWithTheirArguments) {
  struct Case {
    const char* definition;
    CmdId base;  // 0: no command
    const char* args;
  } cases[] = {
      {"toggle-preview state=off", kCmdTogglePreview, "state=0"},
      {"toggle-preview state: off", kCmdTogglePreview, "state=0"},
      {"toggle-preview state off", kCmdTogglePreview, "state=0"},
      {"toggle-preview off", kCmdTogglePreview, "state=0"},
      {"toggle-preview \"on\"", kCmdTogglePreview, "state=1"},
      {"toggle-preview state", kCmdTogglePreview, "state=1"},
      {"Toggle-Preview STATE=Yes", kCmdTogglePreview, "state=1"},
      {"toggle-preview state=on state=off", kCmdTogglePreview, "state=0 state=1"},
      {"toggle-preview maybe", 0, ""},
      {"toggle-preview state=on extra", 0, ""},
      {"toggle-preview state=maybe", 0, ""},
      {"toggle-preview state:off", 0, ""},
      {"change-theme Default Dark", kCmdChangeTheme, "name=[Default Dark]"},
      {"change-theme name=\"Default Dark\"", kCmdChangeTheme, "name=[Default Dark]"},
      {"change-theme name=\"Default Dark", kCmdChangeTheme, "name=[Default Dark]"},
      {"change-theme \"Default Dark\"", kCmdChangeTheme, "name=[\"Default Dark\"]"},
      {"change-theme name", kCmdChangeTheme, "name=[name]"},
      {"command-palette >", kCmdCommandPalette, "query=[>]"},
      {"kill-process-by-name firefox", kCmdKillProcessByName, "name=[firefox]"},
      {"Kill Processes With The Same Name firefox", kCmdKillProcessByName, "name=[firefox]"},
      {"toggle-status-bar on", kCmdToggleStatusBar, "state=1"},
      {"refresh now", 0, ""},  // refresh takes no arguments
      {"toggle-previewon", 0, ""},
      {"no-such-command x", 0, ""},
      {"", 0, ""},
      {"   ", 0, ""},
  };
  for (const Case& c : cases) {
    CmdId id = CmdFromDefinition(S(c.definition));
    if (!c.base) {
      EXPECT_EQ(id, 0) << c.definition;
      continue;
    }
    // A lower id would mean that the arguments were dropped and the plain command was returned.
    ASSERT_GE(id, kCmdArgInstanceFirst) << c.definition;
    EXPECT_EQ(CmdOrigId(id), c.base) << c.definition;
    EXPECT_EQ(ArgsOf(id), c.args) << c.definition;
  }
}

TEST_F(CommandArgsTest, PlainNamesAndTitlesMakeNoInstance) {
  EXPECT_EQ(CmdFromDefinition(S("Multi-Rename")), kCmdMultiRename);
  EXPECT_EQ(CmdFromDefinition(S("  Go Back ")), kCmdGoBack);
  EXPECT_EQ(CmdFromDefinition(S("toggle-preview ")), kCmdTogglePreview);
  // None of the three lookups above may have made an instance, not even the one with a trailing
  // space.
  EXPECT_EQ(FindCustomCommand(kCmdArgInstanceFirst), nullptr);
  // The next instance still gets the first instance id.
  EXPECT_EQ(CmdFromDefinition(S("toggle-preview on")), kCmdArgInstanceFirst);
}

TEST_F(CommandArgsTest, SameDefinitionGivesSameInstance) {
  CmdId a = CmdFromDefinition(S("change-theme  Default Dark "));
  ASSERT_NE(a, 0);
  // The outer spaces are trimmed before the definition is stored, and the double space inside
  // stays.
  EXPECT_EQ(Std(FindCustomCommand(a)->definition), "change-theme  Default Dark");
  EXPECT_EQ(CmdFromDefinition(S(" change-theme  Default Dark")), a);
  CmdId b = CmdFromDefinition(S("change-theme Default Dark"));
  EXPECT_NE(b, 0);
  EXPECT_NE(b, a);  // different spacing inside is another definition
  EXPECT_EQ(ArgsOf(b), "name=[Default Dark]");
  EXPECT_EQ(ArgsOf(a), "name=[Default Dark]");
}

TEST_F(CommandArgsTest, StringArgumentInstancesAreReused) {
  CmdId id = CmdWithStringArg(kCmdKillProcessByName, S("name"), S("my app"));
  ASSERT_GE(id, kCmdArgInstanceFirst);
  const CustomCommand* c = FindCustomCommand(id);
  ASSERT_NE(c, nullptr);
  // The instance made from code stores the line a person would type, which is why
  // CmdFromDefinition finds the same one below.
  EXPECT_EQ(Std(c->definition), "kill-process-by-name my app");
  EXPECT_EQ(Std(GetCommandStringArg(c, S("NAME"), S("-"))), "my app");
  EXPECT_EQ(CmdWithStringArg(kCmdKillProcessByName, S("name"), S("my app")), id);
  EXPECT_EQ(CmdFromDefinition(S("kill-process-by-name my app")), id);
  // An id that names no command gives 0 and no instance.
  EXPECT_EQ(CmdWithStringArg(999, S("name"), S("x")), 0);
}

TEST_F(CommandArgsTest, ArgumentLookups) {
  CmdId id = CmdFromDefinition(S("toggle-preview state=on"));
  const CustomCommand* c = FindCustomCommand(id);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(GetCommandBoolArg(c, S("State"), false));
  EXPECT_FALSE(GetCommandBoolArg(c, S("other"), false));
  EXPECT_EQ(Std(GetCommandStringArg(c, S("other"), S("fallback"))), "fallback");
  EXPECT_EQ(GetCommandArg(nullptr, S("state")), nullptr);
  // A null command gives the caller's default, so the result of FindCustomCommand can be passed on
  // unchecked.
  EXPECT_TRUE(GetCommandBoolArg(nullptr, S("state"), true));
}

TEST_F(CommandArgsTest, IdsWithoutAnInstanceStayThemselves) {
  EXPECT_EQ(FindCustomCommand(kCmdTogglePreview), nullptr);
  // An id in neither table comes back unchanged and does not turn into 0.
  EXPECT_EQ(CmdOrigId(29999), 29999);
  EXPECT_EQ(CmdOrigId(30500), 30500);
  EXPECT_EQ(CmdOrigId(0), 0);
  EXPECT_EQ(FindCustomCommand(30500), nullptr);
}

}  // namespace
