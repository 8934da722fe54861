// The ATK bridge as a screen reader sees it: the test starts a private D-Bus session bus and the
// accessibility bus (at-spi-bus-launcher) on addresses of its own, turns the bridge on, and runs
// a python AT-SPI client against a window with two buttons, a text field and a live region. The
// client presses a button (the kit must see the click), reads the field's text and caret (in
// characters, the text holding two-byte ones), and hears the live region's announcement.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "accessibility_buses.h"
#include "gtk_fixture.h"
#include "test_files.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

constexpr char kAppName[] = "vorn-a11y-test";

struct ReaderScene {
  int frames = 0, presses = 0;
  std::string status = "Ready";
  InputState field;

  static void OnPress(void* data, Ctx*, const void*) { static_cast<ReaderScene*>(data)->presses++; }
  static void OnAnnounce(void* data, Ctx* ctx, const void*) {
    static_cast<ReaderScene*>(data)->status = "Copied 3 files";
    AppInvalidate(ctx->window);
  }
  static El* Render(ReaderScene* s, Ctx* ctx) {
    s->frames++;
    base::Arena* a = ctx->arena;
    El* root = Div(a)->SizeFull();
    root->Child(Div(a)
                    ->W(120)
                    ->H(30)
                    ->Role(RoleButton)
                    ->AriaLabel(base::Str("Press me"))
                    ->OnClick(ListenerOf(ctx->self, &OnPress)));
    root->Child(Div(a)
                    ->W(120)
                    ->H(30)
                    ->Role(RoleButton)
                    ->AriaLabel(base::Str("Announce"))
                    ->OnClick(ListenerOf(ctx->self, &OnAnnounce)));
    // The field shows its text, so its characters have boxes a reader can ask about.
    root->Child(TextEl(a, InputValue(&s->field))
                    ->W(200)
                    ->H(30)
                    ->Role(RoleTextInput)
                    ->AriaLabel(base::Str("Name"))
                    ->AriaValue(InputValue(&s->field))
                    ->BindInput(&s->field));
    base::Str status = base::StrDup(a, base::Str(s->status.data(), int(s->status.size())));
    root->Child(Div(a)->W(200)->H(30)->Role(RoleStatus)->AriaLive(LivePolite)->AriaLabel(status));
    return root;
  }
};

// A list box of two fruits (a press selects one and says so in a live region) and an entry
// holding a character outside the basic plane.
struct WalkerScene {
  int frames = 0, selected = 0;
  std::string status = "Nothing chosen";
  InputState emoji;

  static void OnPick(void* data, Ctx* ctx, const void*, u64 row) {
    WalkerScene* s = static_cast<WalkerScene*>(data);
    s->selected = int(row);
    s->status = row == 1 ? "Selected Pear" : "Selected Apple";
    AppInvalidate(ctx->window);
  }
  static El* Render(WalkerScene* s, Ctx* ctx) {
    s->frames++;
    base::Arena* a = ctx->arena;
    El* root = Div(a)->SizeFull();
    El* list = Div(a)->W(200)->H(60)->Role(RoleListBox)->AriaLabel(base::Str("Fruits"));
    const char* const names[] = {"Apple", "Pear"};
    for (int i = 0; i < 2; i++) {
      list->Child(Div(a)
                      ->W(200)
                      ->H(30)
                      ->Role(RoleListBoxOption)
                      ->AriaLabel(base::Str(names[i]))
                      ->AriaSelected(s->selected == i)
                      ->OnClick(ListenerWithArg(ctx->self, &OnPick, u64(i))));
    }
    root->Child(list);
    root->Child(TextEl(a, InputValue(&s->emoji))
                    ->W(200)
                    ->H(30)
                    ->Role(RoleTextInput)
                    ->AriaLabel(base::Str("Emoji"))
                    ->BindInput(&s->emoji));
    base::Str status = base::StrDup(a, base::Str(s->status.data(), int(s->status.size())));
    root->Child(Div(a)->W(200)->H(30)->Role(RoleStatus)->AriaLive(LivePolite)->AriaLabel(status));
    return root;
  }
};

class GtkAccessibilityTest : public GtkTest {
 protected:
  static void SetUpTestSuite() {
    GtkTest::SetUpTestSuite();
    if (!server) return;
    buses = new AccessibilityBuses();
    if (!buses->Start()) return;
    unsetenv("NO_AT_BRIDGE");  // this test is about the bridge
    g_set_prgname(kAppName);
    busesUp = true;
  }
  static void TearDownTestSuite() {
    GtkTest::TearDownTestSuite();
    delete buses;
    buses = nullptr;
  }
  void SetUp() override {
    if (XvfbServer::Available() && !AccessibilityBuses::Available()) GTEST_SKIP() << "at-spi2-core is not installed";
    ASSERT_TRUE(busesUp) << "the private buses did not start";
    GtkTest::SetUp();
  }

  // What a reader script left behind: the loop's result, its exit status and its output lines.
  struct ReaderRun {
    int code = -1;
    int status = -1;
    std::string lines;
  };

  // Runs the kit's loop until the AT-SPI script (a file beside this test, given the application
  // name and the announcement it waits for) has ended, starting it once `ready` first holds;
  // `ready` is asked on every step, so it may also watch the windows meanwhile.
  ReaderRun RunReader(const char* script, const char* expected, const std::function<bool()>& ready) {
    ReaderRun run;
    std::string outPath = buses->dir + "/" + script + ".out";
    pid_t reader = -1;
    run.code = RunScript(
        [&](double) {
          if (!ready()) return true;
          if (reader < 0) {
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            reader =
                SpawnWithOutput({"/usr/bin/python3", std::string(MVX_SOURCE_DIR "/tests/vorn/platform/gtk/") + script,
                                 kAppName, expected},
                                out);
            close(out);
            return true;
          }
          return waitpid(reader, &run.status, WNOHANG) == 0;
        },
        40);
    if (reader > 0 && run.code == -1) StopChild(&reader);
    std::ifstream in(outPath);
    std::stringstream heard;
    heard << in.rdbuf();
    run.lines = heard.str();
    return run;
  }

  static AccessibilityBuses* buses;
  static bool busesUp;
};

AccessibilityBuses* GtkAccessibilityTest::buses = nullptr;
bool GtkAccessibilityTest::busesUp = false;

TEST_F(GtkAccessibilityTest, AScreenReaderPressesReadsAndHearsAnnouncements) {
  Entity<ReaderScene> scene = EntityNew<ReaderScene>(app);
  ReaderScene& s = *EntityGet(app, scene);
  InputSetValue(&s.field, base::Str("h\xC3\xA9llo w\xC3\xB6rld"));
  s.field.selection = Selection{8, 8};  // after "héllo w": byte 8, character 7
  Window* w = Open(scene.id, ScreenBounds{100, 50, 500, 300});
  ASSERT_NE(w, nullptr);
  bool read = false;
  ReaderRun run = RunReader("atspi_reader.py", "Copied 3 files", [&] {
    if (s.frames == 0) return false;
    read = read || PlatAccessibilityLabelsWanted(w);
    return true;
  });
  const std::string& lines = run.lines;
  EXPECT_EQ(run.code, 0) << lines;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << lines;
  EXPECT_NE(lines.find("action=click\npressed\n"), std::string::npos) << lines;
  EXPECT_EQ(s.presses, 1);
  EXPECT_NE(lines.find("text=h\xC3\xA9llo w\xC3\xB6rld\ncaret=7\n"), std::string::npos) << lines;
  // Asked by position: the entry itself, its fourth character, and nothing beside it.
  EXPECT_NE(lines.find("at-point=Name\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("offset-at-point=3\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("offset-outside=-1\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("announcement=Copied 3 files\n"), std::string::npos) << lines;
  EXPECT_TRUE(read);  // the reader asked for the window's accessible
}

// A reader walks the roles, counts "a😀b" as three characters, selects the list's second row
// through AT-SPI (the kit sees one press of it) and hears the list's selection change and the
// live region's announcement that follow.
TEST_F(GtkAccessibilityTest, AScreenReaderWalksRolesCountsCharactersAndSelectsARow) {
  Entity<WalkerScene> scene = EntityNew<WalkerScene>(app);
  WalkerScene& s = *EntityGet(app, scene);
  InputSetValue(&s.emoji, base::Str("a\xF0\x9F\x98\x80"
                                    "b"));
  Window* w = Open(scene.id, ScreenBounds{100, 50, 400, 300});
  ASSERT_NE(w, nullptr);
  ReaderRun run = RunReader("atspi_walker.py", "Selected Pear", [&] { return s.frames > 0; });
  const std::string& lines = run.lines;
  EXPECT_EQ(run.code, 0) << lines;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << lines;
  for (const char* line : {"role Fruits=list box\n", "role Apple=list item\n", "role Pear=list item\n",
                           "role Emoji=entry\n", "role Nothing chosen=status bar\n"}) {
    EXPECT_NE(lines.find(line), std::string::npos) << line << lines;
  }
  EXPECT_NE(lines.find("characters=3\nsecond=\xF0\x9F\x98\x80\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("selected-before=1\nselect=True\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("selection-changed=Fruits\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("announcement=Selected Pear\n"), std::string::npos) << lines;
  EXPECT_EQ(s.selected, 1);
}

}  // namespace
}  // namespace vorn
