// Context menus, prompt keys and file panels of a real window: a right click shows a menu with a
// check mark and a Ctrl+F5 accelerator and answers the picked row (Escape answers 0); a Save,
// Don't Save, Cancel prompt starts on Don't Save and answers Escape and Return by the rules; open
// and save panels answered with the keyboard return their paths.

#include <gtest/gtest.h>
#if defined(MVX_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gtk_fixture.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/file_panels.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/prompts.h"

namespace vorn {
namespace {

const char kSquareSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><rect width='16' height='16'/></svg>";

struct MenuScene {
  int frames = 0;
  std::vector<int> picked;
  std::vector<std::string> heard;  // prompt answers, "tag:index"
  PlatMenuItem rows[3];

  MenuScene() {
    rows[0].title = "Open_file";
    rows[0].command = 11;
    rows[0].icon = "folder";
    rows[0].svg = reinterpret_cast<const u8*>(kSquareSvg);
    rows[0].svgLen = int(sizeof kSquareSvg - 1);
    rows[1].separator = true;
    rows[2].title = "Reload";
    rows[2].command = 12;
    rows[2].checked = true;
    rows[2].keyEquivalent = "f5";
    rows[2].ctrl = true;
  }
  static void OnDown(void* data, Ctx* ctx, const void* event) {
    auto* s = static_cast<MenuScene*>(data);
    auto* e = static_cast<const MouseDownEvent*>(event);
    if (e->button != 1) return;  // the right button
    s->picked.push_back(PlatShowMenu(ctx->window, s->rows, 3, e->x, e->y, false));
  }
  static void OnAnswer(void* data, Ctx*, const void* event, u64 tag) {
    static_cast<MenuScene*>(data)->heard.push_back(std::to_string(tag) + ":" +
                                                   std::to_string(*static_cast<const int*>(event)));
  }
  static El* Render(MenuScene* s, Ctx* ctx) {
    s->frames++;
    return Div(ctx->arena)->SizeFull()->OnMouseDown(ListenerOf(ctx->self, &OnDown));
  }
};

// What a shown menu holds, one text per row: its label, "[x]" when checked, the accelerator's
// name, "+icon" when an image is beside the label; "-" for a separator.
std::vector<std::string> ShownMenuRows() {
  std::vector<std::string> rows;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && rows.empty(); l = l->next) {
    GtkWidget* child = GTK_IS_WINDOW(l->data) ? gtk_bin_get_child(GTK_BIN(l->data)) : nullptr;
    if (!child || !GTK_IS_MENU(child) || !gtk_widget_get_mapped(child)) continue;
    GList* items = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* i = items; i; i = i->next) {
      GtkWidget* item = GTK_WIDGET(i->data);
      if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
        rows.push_back("-");
        continue;
      }
      GtkWidget* inner = gtk_bin_get_child(GTK_BIN(item));
      GtkWidget* label = inner;
      std::string row;
      if (GTK_IS_BOX(inner)) {
        GList* parts = gtk_container_get_children(GTK_CONTAINER(inner));
        bool image = parts && GTK_IS_IMAGE(parts->data);
        label = parts && parts->next ? GTK_WIDGET(parts->next->data) : nullptr;
        g_list_free(parts);
        if (image) row = "+icon ";
      }
      if (label && GTK_IS_LABEL(label)) row += gtk_label_get_text(GTK_LABEL(label));
      if (GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))) row += " [x]";
      guint key = 0;
      GdkModifierType mods = (GdkModifierType)0;
      if (label && GTK_IS_ACCEL_LABEL(label)) gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &mods);
      if (key) {
        gchar* name = gtk_accelerator_get_label(key, mods);
        row += std::string(" ") + name;
        g_free(name);
      }
      rows.push_back(row);
    }
    g_list_free(items);
  }
  g_list_free(all);
  return rows;
}

// Closes every shown menu, so that a lost keystroke fails a test instead of leaving it in the
// menu's loop for good.
void CancelShownMenus() {
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWidget* child = GTK_IS_WINDOW(l->data) ? gtk_bin_get_child(GTK_BIN(l->data)) : nullptr;
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
  }
  g_list_free(all);
}

// The mapped dialog titled so, or null.
GtkWidget* DialogTitled(const char* title) {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    if (!GTK_IS_DIALOG(l->data) || !gtk_widget_get_mapped(GTK_WIDGET(l->data))) continue;
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    if (t && std::string(t) == title) found = GTK_WIDGET(l->data);
  }
  g_list_free(all);
  return found;
}

int Xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }

class GtkMenusPanelsTest : public GtkTest {
 protected:
  void SetUp() override {
    GtkTest::SetUp();
    if (!app) return;
    scene = EntityNew<MenuScene>(app);
    w = Open(scene.id, ScreenBounds{100, 50, 500, 300});
    ASSERT_NE(w, nullptr);
  }
  MenuScene& S() { return *EntityGet(app, scene); }
  void RightClick(int x, int y) {
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(GtkWinOf(w)->area), &ox, &oy);
    EXPECT_EQ(Xdotool("mousemove " + std::to_string(ox + x) + " " + std::to_string(oy + y) + " click 3"), 0);
  }
  void Ask(const char* title, u64 tag, int defaultButton) {
    PromptButton buttons[3] = {PromptButton::From(base::Str("Save")), PromptButton::From(base::Str("Don't Save")),
                               PromptButton::From(base::Str("cancel"))};
    PromptOptions options;
    options.defaultButton = defaultButton;
    WindowPrompt(w, 0, base::Str(title), base::Str("Your changes are lost otherwise."), buttons, 3,
                 ListenerWithArg(scene.id, &MenuScene::OnAnswer, tag), &options);
  }

  Entity<MenuScene> scene;
  Window* w = nullptr;
};

TEST_F(GtkMenusPanelsTest, ARightClickMenuShowsItsRowsAndAnswersThePickOrZero) {
  int step = 0;
  double at = 0;
  std::vector<std::string> shown;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.5) return true;
    switch (step) {
      case 0:
      case 3:
        RightClick(60, 40);
        step++;
        at = t;
        return true;
      case 1:
      case 4: {
        // The script runs inside the menu's own loop from here until a key closes it.
        std::vector<std::string> rows = ShownMenuRows();
        if (rows.empty()) return t - at < 10;
        if (step == 1) shown = rows;
        EXPECT_EQ(Xdotool(step == 1 ? "key Down Down Return" : "key Escape"), 0);
        step++;
        at = t;
        return true;
      }
      case 2:
      case 5:
        if (S().picked.size() < size_t(step / 2)) {
          if (t - at > 5) CancelShownMenus();
          return t - at < 10;
        }
        step++;
        return step < 6;
      default:
        return false;
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"+icon Open_file", "-", "Reload [x] Ctrl+F5"}));
  EXPECT_EQ(S().picked, (std::vector<int>{12, 0}));
}

struct PromptKeyRun {
  const char* title;
  int defaultButton;
  const char* key;
  const char* heard;
};

TEST_F(GtkMenusPanelsTest, SaveDontSaveCancelStartsOnDontSaveAndAnswersEscapeAndReturn) {
  const PromptKeyRun runs[] = {
      {"Save before closing", -1, "Escape", "1:2"},
      {"Save before quitting", -1, "Return", "2:0"},
      {"Save the draft", 1, "Return", "3:1"},
  };
  size_t run = 0;
  int step = 0;
  double at = 0;
  std::vector<std::string> focused;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    if (run == std::size(runs)) return false;
    const PromptKeyRun& r = runs[run];
    if (step == 0) {
      Ask(r.title, run + 1, r.defaultButton);
      step = 1;
      at = t;
      return true;
    }
    if (step == 1) {
      GtkWidget* dialog = DialogTitled(r.title);
      if (!dialog || t - at < 0.3) return t - at < 10;
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
      focused.push_back(focus && GTK_IS_BUTTON(focus) ? gtk_button_get_label(GTK_BUTTON(focus)) : "(none)");
      std::string cmd = std::string("search --sync --name '^") + r.title + "$' windowfocus --sync key " + r.key;
      EXPECT_EQ(Xdotool(cmd), 0);
      step = 2;
      at = t;
      return true;
    }
    if (S().heard.size() <= run) return t - at < 10;
    run++;
    step = 0;
    return true;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(focused, (std::vector<std::string>{"Don't Save", "Don't Save", "Don't Save"}));
  EXPECT_EQ(S().heard, (std::vector<std::string>{"1:2", "2:0", "3:1"}));
}

// Answers file panels with the keyboard while they run their nested loops: a timer of its own
// waits for the next panel by its title, gives it half a second to settle, then runs its xdotool
// commands. A panel left unanswered for 15 s is cancelled, so a lost keystroke fails the test
// instead of hanging it.
struct PanelDriver {
  struct Step {
    std::string title;
    std::vector<std::string> commands;
  };
  std::vector<Step> steps;
  size_t next = 0;
  GtkWidget* answered = nullptr;  // the last panel answered, until it is gone
  GtkWidget* seen = nullptr;
  double seenAt = 0;
  int cancelled = 0;
  guint timer = 0;

  static gboolean Tick(gpointer data) {
    auto* d = static_cast<PanelDriver*>(data);
    if (d->next >= d->steps.size()) return G_SOURCE_CONTINUE;
    const Step& step = d->steps[d->next];
    GtkWidget* panel = DialogTitled(step.title.c_str());
    if (!panel || panel == d->answered) {
      d->seen = nullptr;
      return G_SOURCE_CONTINUE;
    }
    double now = g_get_monotonic_time() / 1e6;
    if (panel != d->seen) d->seen = panel, d->seenAt = now;
    if (now - d->seenAt > 15) {
      d->cancelled++;
      gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_CANCEL);
      return G_SOURCE_CONTINUE;
    }
    if (now - d->seenAt < 0.5) return G_SOURCE_CONTINUE;
    EXPECT_EQ(Xdotool("search --sync --name '^" + step.title + "$' windowfocus --sync"), 0);
    for (const std::string& c : step.commands) EXPECT_EQ(Xdotool(c), 0) << c;
    if (d->answered) g_object_remove_weak_pointer(G_OBJECT(d->answered), (gpointer*)&d->answered);
    d->answered = panel;
    g_object_add_weak_pointer(G_OBJECT(panel), (gpointer*)&d->answered);
    d->next++;
    return G_SOURCE_CONTINUE;
  }
  void Start() { timer = g_timeout_add(100, &Tick, this); }
  ~PanelDriver() {
    if (timer) g_source_remove(timer);
    if (answered) g_object_remove_weak_pointer(G_OBJECT(answered), (gpointer*)&answered);
  }
};

TEST_F(GtkMenusPanelsTest, PanelsAnsweredWithTheKeyboardReturnTheirPaths) {
  TestDir dir;
  std::string picture = dir / "photo.PNG";
  std::ofstream(picture) << "not really a picture";
  std::string opened = "<not run>", saved = "<not run>", cancelled = "<not run>";
  PathFilter filters[1] = {{base::Str("Pictures"), base::Str("*.png;*.jpeg")}};
#if defined(MVX_ADDRESS_SANITIZER)
  // GTK's file chooser keeps a few strings of its own for good (caches of the folders it
  // browsed); what this thread allocates while the panels run is not counted as a leak.
  __lsan_disable();
#endif
  PanelDriver driver;
  driver.steps = {
      {"Pick a picture", {"key ctrl+l", "type --delay 20 '" + picture + "'", "key Return"}},
      {"Save the report", {"key ctrl+a", "type --delay 20 '" + (dir / "summary") + "'", "key Return"}},
      {"Save the report", {"key Escape"}},
  };
  driver.Start();
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    PathPrompt open;
    open.message = base::Str("Pick a picture");
    open.filters = filters;
    open.filterCount = 1;
    open.startFolder = ::S(dir.path);
    opened = Text(PromptForPathTemp(w, open));

    NewPathPrompt save;
    save.message = base::Str("Save the report");
    save.startFolder = ::S(dir.path);
    save.suggestedName = base::Str("report");
    save.defaultExt = base::Str(".csv");
    saved = Text(PromptForNewPathTemp(w, save));

    cancelled = Std(PromptForNewPathTemp(w, save));
    return false;
  });
#if defined(MVX_ADDRESS_SANITIZER)
  __lsan_enable();
#endif
  EXPECT_EQ(code, 0);
  EXPECT_EQ(driver.cancelled, 0);
  EXPECT_EQ(driver.next, 3u);
  EXPECT_EQ(opened, picture);  // the extension matched in another case
  EXPECT_EQ(saved, dir / "summary.csv");
  EXPECT_EQ(cancelled, "<null>");
}

}  // namespace
}  // namespace vorn
