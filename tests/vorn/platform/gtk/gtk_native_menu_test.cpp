// The text controls' right-click menu in a real window on a private X server: a right click in a
// kit input with the provider bound opens the GTK menu with the field's rows, no kit frame is
// drawn while its nested loop runs (even with one asked for), clicking Select All selects the
// text and the next screenshot shows the selection colour, and Escape closes a second menu
// after which frames are drawn again.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gtk_fixture.h"
#include "vorn/component/input_context_menu.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/menus.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

constexpr ScreenBounds kNmFieldWindow{100, 50, 400, 200};

struct NmFieldScene {
  InputState field;
  InputEditorStyle style;
  Bounds box;
  int frames = 0;
  static El* Render(NmFieldScene* s, Ctx* ctx) {
    s->frames++;
    El* input = Input::New(ctx, &s->field, s->style);
    component::BindInputContextMenu(ctx, input, base::Str("field"), &s->field, false, nullptr, nullptr);
    El* row = Div(ctx->arena)->W(300)->H(32)->FlexRow()->MarginL(20)->MarginT(20)->BoundsOut(&s->box);
    return Div(ctx->arena)->SizeFull()->Child(row->Child(input));
  }
};

// The mapped context menu's items: each row's label with " (off)" when it cannot be chosen, "-"
// for a separator; and the item widget of each row.
std::vector<std::string> NmMappedMenuRows(std::vector<GtkWidget*>* items = nullptr) {
  std::vector<std::string> rows;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && rows.empty(); l = l->next) {
    GtkWidget* child = GTK_IS_WINDOW(l->data) ? gtk_bin_get_child(GTK_BIN(l->data)) : nullptr;
    if (!child || !GTK_IS_MENU(child) || !gtk_widget_get_mapped(child)) continue;
    GList* children = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* i = children; i; i = i->next) {
      GtkWidget* item = GTK_WIDGET(i->data);
      if (items) items->push_back(item);
      if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
        rows.push_back("-");
        continue;
      }
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
      std::string row = label && GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "?";
      if (!gtk_widget_get_sensitive(item)) row += " (off)";
      rows.push_back(row);
    }
    g_list_free(children);
  }
  g_list_free(all);
  return rows;
}

void NmCancelMappedMenus() {
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWidget* child = GTK_IS_WINDOW(l->data) ? gtk_bin_get_child(GTK_BIN(l->data)) : nullptr;
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
  }
  g_list_free(all);
}

int NmXdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }

class GtkNativeMenuTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    // A blue accent, so that the selection wash stands out from the light background.
    base_theme::Theme::GlobalMut(app)->colors.accent = Rgba{0x20, 0x60, 0xe0, 255};
    scene = EntityNew<NmFieldScene>(app);
    S().style.font_family = FontFamilyIntern(base::Str("DejaVu Sans"));
    S().style.font_size = 16;
    InputSetValue(&S().field, base::Str("hello world"));
    w = Open(scene.id, kNmFieldWindow);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    if (app && S().field.focused) InputBlur(&S().field, app, w);
    GtkTest::TearDown();
  }
  NmFieldScene& S() { return *EntityGet(app, scene); }
  void RightClickField() {
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(GtkWinOf(w)->area), &ox, &oy);
    const Bounds& b = S().box;
    int x = ox + int(b.x + 40), y = oy + int(b.y + b.h / 2);
    EXPECT_EQ(NmXdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3"), 0);
  }
  // Clicks the middle of a menu item.
  void ClickItem(GtkWidget* item) {
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(item), &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(item, &a);
    int x = ox + a.x + a.width / 2, y = oy + a.y + a.height / 2;
    EXPECT_EQ(NmXdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1"), 0);
  }
  int CountWash(Rgb want) { return CountInBox(kNmFieldWindow, S().box, RgbNear, want); }

  Entity<NmFieldScene> scene;
  Window* w = nullptr;
};

TEST_F(GtkNativeMenuTest, ARightClickOpensTheFieldsMenuAndSelectAllSelects) {
  InputEditorStyle resolved = InputEditorStyleResolveBase(S().style, app);
  Rgba bg = RuntimeStyleNow(app)->background, sel = resolved.selection_color;
  auto mix = [&](u8 t, u8 u) { return int(std::lround(u + (t - u) * (sel.a / 255.0))); };
  Rgb selected{mix(sel.r, bg.r), mix(sel.g, bg.g), mix(sel.b, bg.b)};
  int step = 0, washBefore = -1, washAfter = -1, framesAtOpen = -1, framesInMenu = -1, framesAfterEscape = -1;
  bool showingInMenu = false;
  std::vector<std::string> shown, second;
  double at = 0;
  int code = RunMenuScript(
      [&](double t) {
        if (S().frames == 0 || t < 0.3) return true;
        switch (step) {
          case 0:
            WindowSetFocusId(w, S().field.focusId);
            if (!S().field.focused) return t < 30;
            if (t < 0.8) return true;
            washBefore = CountWash(selected);
            RightClickField();
            step = 1, at = t;
            return true;
          case 1: {
            // From here the script runs inside the menu's nested loop.
            std::vector<GtkWidget*> items;
            std::vector<std::string> rows = NmMappedMenuRows(&items);
            if (rows.empty()) return t - at < 30;
            shown = rows;
            showingInMenu = PlatMenuShowing();
            // A frame asked for while the menu runs is not drawn until it has closed.
            framesAtOpen = S().frames;
            GtkWinOf(w)->frameDue = true;
            gtk_widget_queue_draw(GtkWinOf(w)->area);
            step = 2, at = t;
            return true;
          }
          case 2: {
            if (t - at < 0.6) return true;
            framesInMenu = S().frames;
            std::vector<GtkWidget*> items;
            std::vector<std::string> rows = NmMappedMenuRows(&items);
            if (rows.size() != items.size() || rows.empty() || rows.back() != "Select All") {
              NmCancelMappedMenus();
              return false;
            }
            ClickItem(items.back());
            step = 3, at = t;
            return true;
          }
          case 3:
            if (S().field.selection.end != 11) {
              if (t - at > 25) NmCancelMappedMenus();
              return t - at < 30;
            }
            if (t - at < 0.6) return true;
            // The wash is drawn by the first frame after the menu closed; on a loaded machine that
            // frame can come seconds later.
            washAfter = CountWash(selected);
            if (washAfter <= 60 && t - at < 30) return true;
            RightClickField();
            step = 4, at = t;
            return true;
          case 4: {
            std::vector<std::string> rows = NmMappedMenuRows();
            if (rows.empty()) return t - at < 30;
            second = rows;
            EXPECT_EQ(NmXdotool("key Escape"), 0);
            step = 5, at = t;
            return true;
          }
          case 5:
            if (!NmMappedMenuRows().empty() || PlatMenuShowing()) {
              if (t - at > 25) NmCancelMappedMenus();
              return t - at < 30;
            }
            framesAfterEscape = S().frames;
            AppInvalidate(w);
            step = 6, at = t;
            return true;
          default:
            return S().frames == framesAfterEscape && t - at < 30;
        }
      },
      180);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Cut (off)", "Copy (off)", "Paste", "-", "Select All"}));
  EXPECT_TRUE(showingInMenu);
  EXPECT_EQ(framesInMenu, framesAtOpen);  // no kit frame during the nested loop
  EXPECT_EQ(S().field.selection.start, 0);
  EXPECT_EQ(S().field.selection.end, 11);
  EXPECT_LT(washBefore, 5);
  EXPECT_GT(washAfter, 60);
  // The second menu opened over the selection: Cut and Copy can be chosen now.
  EXPECT_EQ(second, (std::vector<std::string>{"Cut", "Copy", "Paste", "-", "Select All"}));
  EXPECT_GT(S().frames, framesAfterEscape);  // frames resume once the menu has closed
  EXPECT_EQ(std::string(InputCStr(&S().field)), "hello world");
}

}  // namespace
}  // namespace vorn
