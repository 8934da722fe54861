// A reader's walk over ATK in the process (not run by tests): every object below a window's
// accessible, asked for its children, role, name and extents. The kit window shows 5,000
// labelled nodes (the bridge finds each node by the frame's id map); beside it a GTK 3 window
// of 5,000 GtkLabels is walked the same way. The first walk makes the objects, the later ones
// find them made; each figure is milliseconds per walk.
// Runs on $DISPLAY when set, else on a private Xvfb.
//   build/release/bench_gtk_accessibility_walk

#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>

#include "../tests/xvfb_server.h"
#include "gtk_bench_window.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/runtime/accessibility.h"

namespace {

using namespace vorn;

constexpr int kNodes = 5000, kGroups = 50;
constexpr int kWalks = 20;

// 50 groups of 99 labels: 5,000 nodes with the groups.
struct Labels {
  static El* Render(Labels*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexRow()->FlexWrap();
    char label[16];
    for (int g = 0; g < kGroups; g++) {
      El* group = Div(ctx->arena)->W(120)->Role(RoleGroup);
      for (int i = 0; i < kNodes / kGroups - 1; i++) {
        int n = snprintf(label, sizeof label, "Label %d", g * 100 + i);
        base::Str text = base::StrDup(ctx->arena, base::Str(label, n));
        group->Child(Div(ctx->arena)->W(120)->H(4)->Role(RoleLabel)->AriaLabel(text));
      }
      root->Child(group);
    }
    return root;
  }
};

struct Walk {
  int objects = 0;
  long sink = 0;  // what was read, so that nothing is skipped
};

void Visit(AtkObject* o, Walk* walk) {
  int count = atk_object_get_n_accessible_children(o);
  for (int i = 0; i < count; i++) {
    AtkObject* c = atk_object_ref_accessible_child(o, i);
    if (!c) continue;
    walk->objects++;
    const gchar* name = atk_object_get_name(c);
    walk->sink += name ? long(strlen(name)) : 0;
    walk->sink += atk_object_get_role(c);
    if (ATK_IS_COMPONENT(c)) {
      gint x, y, w, h;
      atk_component_get_extents(ATK_COMPONENT(c), &x, &y, &w, &h, ATK_XY_WINDOW);
      walk->sink += long(w) * h;
    }
    Visit(c, walk);
    g_object_unref(c);
  }
}

void Measure(const char* what, AtkObject* root) {
  Walk first;
  double start = TimeNow();
  Visit(root, &first);
  double made = (TimeNow() - start) * 1000;
  Walk again;
  start = TimeNow();
  for (int i = 0; i < kWalks; i++) Visit(root, &again);
  double warm = (TimeNow() - start) * 1000 / kWalks;
  printf("%s: %d objects, first walk %.1f ms, then %.1f ms per walk\n", what, first.objects, made, warm);
}

GtkWidget* GtkLabelsOpen() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  char label[16];
  for (int i = 0; i < kNodes; i++) {
    snprintf(label, sizeof label, "Label %d", i);
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new(label));
  }
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroll), box);
  gtk_container_add(GTK_CONTAINER(window), scroll);
  gtk_widget_show_all(window);
  double until = TimeNow() + 1.0;
  while (TimeNow() < until) g_main_context_iteration(nullptr, FALSE);
  return window;
}

}  // namespace

int main() {
  XvfbServer server;
  App* app = gtk_bench::StartApp(&server);
  if (!app) return 1;
  Entity<Labels> labels = EntityNew<Labels>(app);
  Window* w = gtk_bench::OpenSettled(app, labels.id, 1280, 800);
  // Asking for the view's accessible makes the window project its tree from the next frame.
  AtkObject* root = gtk_widget_get_accessible(GtkWinOf(w)->area);
  atk_object_get_n_accessible_children(root);
  gtk_bench::KitFrameNow(w);
  Measure("kit: 5,000 nodes through the ATK bridge", root);
  GtkWidget* window = GtkLabelsOpen();
  Measure("GTK 3: 5,000 GtkLabels", gtk_widget_get_accessible(window));
  gtk_widget_destroy(window);
  AppRelease(app, false);
  return 0;
}
