// The environment-variables place: how entries split into names and values, the sort that keeps
// "path" beside "PATH", the list the place shows (HOME among its rows, values as second text),
// the copy commands (CR LF between rows, in list order) and the strip below the list.
#include "places/env_vars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "dock_window.h"
#include "file_list/file_list.h"
#include "test_str.h"
#include "vorn/runtime/clipboard.h"

namespace {

struct EnvSplitCase {
  const char* entry;
  bool listed;
  const char* name;
  const char* value;
};

TEST(EnvVarSplit, SplitsAtTheFirstEqualsAfterTheFirstByte) {
  const EnvSplitCase cases[] = {
      {"HOME=/home/u", true, "HOME", "/home/u"},
      {"A=b=c", true, "A", "b=c"},              // only the first '=' splits
      {"EMPTY=", true, "EMPTY", ""},            // ends right after its '='
      {"=C:=C:\\dir", true, "=C:", "C:\\dir"},  // a leading '=' stays in the name
      {"=nothing", false, "", ""},              // no '=' after the first byte
      {"NOEQUALS", false, "", ""},
      {"=", false, "", ""},  // shorter than two bytes
      {"", false, "", ""},
      {"X=", true, "X", ""},
  };
  for (const EnvSplitCase& c : cases) {
    base::Str name, value;
    bool listed = EnvVarSplit(base::Str(c.entry), &name, &value);
    EXPECT_EQ(listed, c.listed) << c.entry;
    if (!listed || !c.listed) continue;
    EXPECT_EQ(Text(name), c.name) << c.entry;
    EXPECT_EQ(Text(value), c.value) << c.entry;
  }
}

TEST(EnvVarsRead, SortsIgnoringCaseAndSkipsUnsplittableEntries) {
  const char* raw[] = {"path=/low", "ZED=1", "=bare", "PATH=/up", "apple=2", "Pat=3", nullptr};
  std::vector<EnvVar> vars = EnvVarsRead(const_cast<char* const*>(raw));
  std::vector<std::string> names;
  for (const EnvVar& v : vars) names.push_back(Text(v.name));
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "apple");
  EXPECT_EQ(names[1], "Pat") << "a prefix sorts before the longer name";
  // path and PATH sit next to each other whatever their case.
  EXPECT_TRUE((names[2] == "path" && names[3] == "PATH") || (names[2] == "PATH" && names[3] == "path"));
  EXPECT_EQ(names[4], "ZED");
  for (EnvVar& v : vars) {
    base::StrFree(v.name);
    base::StrFree(v.value);
  }
}

struct EnvPlaceTest : DockWindowTest {
  void SetUp() override {
    DockWindowTest::SetUp();
    OpenWindow(800, 600);
  }
  int RowNamed(const std::string& name) {
    for (int i = 0; i < view->list.count; i++)
      if (Std(view->list.rows[i]->name) == name) return i;
    return -1;
  }
  std::string Clipboard() { return Text(vorn::ClipboardGetText(base::GetTempArena(), window)); }
};

TEST_F(EnvPlaceTest, ListsTheEnvironmentWithValues) {
  ASSERT_TRUE(AppShowEnvVars(view));
  EXPECT_EQ(view->list.placeKind, kPlaceKindEnvironment);
  EXPECT_EQ(Std(view->list.dir), "Environment Variables");
  int home = RowNamed("HOME");
  ASSERT_GE(home, 0);
  EXPECT_EQ(Text(view->list.rows[home]->column1), std::string(getenv("HOME")));
  EXPECT_EQ(size_t(view->list.count), EnvVarsLoaded().size());
}

TEST_F(EnvPlaceTest, CopiesNamesAndValuesOfSelectedRowsWithCrLf) {
  ASSERT_TRUE(AppShowEnvVars(view));
  ASSERT_GE(view->list.count, 2);
  // The first and last rows, in list order.
  int last = view->list.count - 1;
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], i == 0 || i == last);
  const std::vector<EnvVar>& vars = EnvVarsLoaded();
  auto at = [&](int row) { return vars[size_t(view->list.rows[row]->itemId)]; };
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  CmdRun(view, &ctx, kCmdEnvVarCopyValue);
  EXPECT_EQ(Clipboard(), Text(at(0).value) + "\r\n" + Text(at(last).value));
  CmdRun(view, &ctx, kCmdEnvVarCopyName);
  EXPECT_EQ(Clipboard(), Text(at(0).name) + "\r\n" + Text(at(last).name));
}

TEST_F(EnvPlaceTest, CopyDoesNothingOffThePlace) {
  vorn::ClipboardSetText(window, S("before"));
  ASSERT_TRUE(AppShowEnvVars(view));
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  CmdRun(view, &ctx, kCmdEnvVarCopyName);
  EXPECT_EQ(Clipboard(), "before") << "nothing selected: nothing copied";
  EXPECT_EQ(Text(EnvVarSelectedTemp(nullptr, false)), "");
}

TEST_F(EnvPlaceTest, StripShowsTheCursorVariable) {
  ASSERT_TRUE(AppShowEnvVars(view));
  int home = RowNamed("HOME");
  ASSERT_GE(home, 0);
  view->cursor = home;
  vorn::Ctx ctx{app, window, base::GetTempArena(), viewId, 0};
  EXPECT_NE(RenderEnvVarPreview(view, &ctx), nullptr);
  view->cursor = -1;
  EXPECT_EQ(RenderEnvVarPreview(view, &ctx), nullptr) << "no cursor, no strip";
  view->cursor = home;
  view->list.placeKind = kPlaceKindNone;
  EXPECT_EQ(RenderEnvVarPreview(view, &ctx), nullptr) << "another list, no strip";
  view->list.placeKind = kPlaceKindEnvironment;
}

}  // namespace
