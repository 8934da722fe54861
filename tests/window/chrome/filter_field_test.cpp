// The filter field of an open file-manager window on the headless test platform: typed text
// filters the list and puts the cursor on the first row that passes, Escape's clearing keeps the
// cursor, the change "/" causes puts the field's text back, the flat-view command edits the text,
// the field is drawn in the path bar (a row of its own in a narrow pane) and the search help
// shows under it only while the text begins with '?'.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/windows.h"
#include "commands/commands.h"
#include "dock_window.h"
#include "el_tree.h"
#include "file_list/filter.h"
#include "file_list/path_names.h"
#include "settings_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/chrome/path_bar.h"
#include "window/file_list_keys.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/selection.h"
#include "window/ui_style.h"

namespace {

struct FilterFieldTest : DockWindowTest {
  vorn::Window* w = nullptr;
  std::string dir;

  void SetUp() override {
    DockWindowTest::SetUp();
    OpenWindow(800, 600);
    w = window;
    dir = real + "/list";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    for (const char* n : {"alpha.txt", "budget.csv", "report.txt", "reply.md", "zeta.txt"}) WriteAll(dir + "/" + n, "");
    ASSERT_TRUE(AppGoPath(view, S(dir)));
  }
  vorn::Ctx Ctx() { return vorn::Ctx{app, w, nullptr, view->entity, 0}; }
  void Change(const std::string& text) {
    vorn::Ctx ctx = Ctx();
    vorn::InputSetValue(&view->filterInput, S(text));
    vorn::InputEvent change;
    FilterOnChange(view, &ctx, &change);
  }
  std::string CursorName() {
    return view->cursor >= 0 && view->cursor < view->list.count ? Std(view->list.rows[view->cursor]->name) : "-";
  }
  std::vector<std::string> Visible() {
    std::vector<std::string> out;
    for (int i : FileListVisibleRows(view)) {
      std::string name = Std(view->list.rows[i]->name);
      if (FileRowIsItem(view->list.rows[i]) && name != "..") out.push_back(name);
    }
    return out;
  }
};

TEST_F(FilterFieldTest, TypingFiltersAndEscapeKeepsTheCursor) {
  Change("re");
  EXPECT_EQ(Visible(), (std::vector<std::string>{"reply.md", "report.txt"}));
  EXPECT_EQ(CursorName(), "reply.md") << "the first row that passes";
  EXPECT_EQ(view->scroll, 0);
  Change("rep -md");
  EXPECT_EQ(Visible(), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(CursorName(), "report.txt");

  // Escape clears the field through the same change: the cursor stays on its row.
  view->filterEscapeClearing = 1;
  Change("");
  EXPECT_EQ(view->filterEscapeClearing, 0);
  EXPECT_EQ(Visible().size(), 5u);
  EXPECT_EQ(CursorName(), "report.txt");
  EXPECT_EQ(view->scrollToCursor, 1);
}

// "/" focuses the field and is then typed into it: that change puts back the text and the
// selected range the field had, and filters nothing new.
TEST_F(FilterFieldTest, TheSlashChangeRestoresTheField) {
  Change("bud");
  vorn::InputSetSelectedRange(&view->filterInput, app, w, 1, 2);
  view->slashFocusText = base::StrDup(vorn::InputValue(&view->filterInput));
  view->slashFocusSelStart = 1;
  view->slashFocusSelEnd = 2;
  view->slashFocus = 1;
  Change("b/d");
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "bud");
  EXPECT_EQ(view->filterInput.selection.start, 1);
  EXPECT_EQ(view->filterInput.selection.end, 2);
  EXPECT_EQ(view->slashFocus, 0);
  EXPECT_EQ(Visible(), std::vector<std::string>{"budget.csv"});
}

TEST_F(FilterFieldTest, TheFlatViewCommandEditsTheText) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"foo  :FLAT bar", "foo bar"},
      {"", ":flat"},
      {"foo", ":flat foo"},
      {":flat", ""},
  };
  vorn::Ctx ctx = Ctx();
  for (const Case& c : cases) {
    vorn::InputSetValue(&view->filterInput, S(c.before));
    CmdRun(view, &ctx, kCmdFlatView);
    EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), c.after) << c.before;
  }
  EXPECT_FALSE(view->filter.recursive) << "the last text has no clause";
  AppGoHome(view);
  vorn::InputSetValue(&view->filterInput, S("foo"));
  CmdRun(view, &ctx, kCmdFlatView);
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "foo") << "only real folders have a flat view";
}

// Backspace in the field deletes a character and is not the window's go-up command as well; in the
// list it still goes up.
TEST_F(FilterFieldTest, BackspaceInTheFieldStaysInTheFolder) {
  vorn::InputFocus(&view->filterInput, app, w);
  vorn::InputSetValue(&view->filterInput, S("rep"));
  vorn::InputMoveTo(&view->filterInput, app, w, 3);
  vorn::AppInvalidate(w);
  vorn::TestRunUntilParked(app);  // a frame with the field, which has the keyboard
  vorn::TestSimulateKeystrokes(w, "backspace");
  vorn::TestRunUntilParked(app);
  EXPECT_EQ(Std(vorn::InputValue(&view->filterInput)), "re");
  EXPECT_EQ(Std(view->list.dir), dir) << "still in the folder";
  vorn::Ctx ctx = Ctx();
  AppFocusFileList(view, &ctx);
  vorn::TestSimulateKeystrokes(w, "backspace");
  vorn::TestRunUntilParked(app);
  EXPECT_EQ(Std(view->list.dir), real) << "the list's Backspace goes up";
}

// The field is built with its change listener and placeholder ("? for help" while it has the
// keyboard); the help shows under it only while the focused field's text begins with '?' and
// Enter has not hidden it, and a lone '?' filters nothing.
TEST_F(FilterFieldTest, TheFieldAndItsHelp) {
  base::Arena* arena = base::ArenaNew();
  vorn::Ctx ctx{app, w, arena, view->entity, 0};
  auto texts = [&](const vorn::El* el) {
    std::vector<std::string> out;
    vorn::ElTreeTexts(el, &out);
    std::string all;
    for (const std::string& t : out) all += t + "|";
    return all;
  };
  view->renderLeaf = 0;
  view->filterListenerInstalled = false;
  ASSERT_NE(RenderFilterField(view, &ctx), nullptr);
  EXPECT_TRUE(view->filterListenerInstalled);
  EXPECT_EQ(Std(view->filterInput.placeholder), "/ to search");
  vorn::InputFocus(&view->filterInput, app, w);
  RenderFilterField(view, &ctx);
  EXPECT_EQ(Std(view->filterInput.placeholder), "? for help");

  view->filterBounds = vorn::Bounds{500, 40, 250, 26};
  EXPECT_EQ(RenderSearchHelp(view, &ctx), nullptr) << "no '?'";
  Change("?");
  EXPECT_EQ(Visible().size(), 5u);
  std::string help = texts(RenderSearchHelp(view, &ctx));
  EXPECT_NE(help.find(":date-after 2024-01-31|modified after the day|"), std::string::npos) << help;
  EXPECT_NE(help.find("Enter|hide / show this help|"), std::string::npos) << help;
  Change("?rep");
  EXPECT_EQ(Visible(), (std::vector<std::string>{"reply.md", "report.txt"}));
  view->filterHelpHidden = 1;
  EXPECT_EQ(RenderSearchHelp(view, &ctx), nullptr) << "hidden with Enter";
  Change("rep");
  EXPECT_EQ(view->filterHelpHidden, 0) << "a text without '?' forgets that";
  Change("?rep");
  EXPECT_NE(RenderSearchHelp(view, &ctx), nullptr);
  AppGoHome(view);
  EXPECT_EQ(texts(RenderSearchHelp(view, &ctx)).find(":date-after"), std::string::npos) << "the home view's help";
  vorn::InputBlur(&view->filterInput, app, w);
  EXPECT_EQ(RenderSearchHelp(view, &ctx), nullptr) << "only while the field has the keyboard";
  base::ArenaDelete(arena);
}

}  // namespace
