// Frames of styled controls in a real window under X, beside the toolkit's own widgets (not run
// by tests): one frame of 500 buttons and 100 sweeping progress bars (element tree built, laid
// out and painted) in a 1280 x 800 window, and a GTK 3 window of 500 GtkButtons and 100
// GtkProgressBars pulsed and redrawn every frame. Each figure is frames per second.
// Runs on $DISPLAY when set, else on a private Xvfb.
//   build/release/bench_gtk_controls

#include <cstdio>
#include <cstdlib>

#include "../tests/xvfb_server.h"
#include "gtk_bench_window.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/button.h"
#include "vorn/component/progress.h"
#include "vorn/elements/element.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"

namespace {

using namespace vorn;
using gtk_bench::KitFrameNow;

constexpr int kButtons = 500, kBars = 100;
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kFrames = 200;

struct Controls {
  static El* Render(Controls*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexRow()->FlexWrap()->GapX(4)->GapY(4)->Pad(4);
    char label[16];
    for (int i = 0; i < kButtons; i++) {
      int n = snprintf(label, sizeof label, "Button %d", i);
      base::Str text = base::StrDup(ctx->arena, base::Str(label, n));
      component::Button* b = component::Button::New(ctx, text)->Label(text)->WithSize(UiSize::Small());
      root->Child(b->WithVariant(u8(i % 10))->IntoEl());
    }
    for (int i = 0; i < kBars; i++) {
      int n = snprintf(label, sizeof label, "bar-%d", i);
      base::Str id = base::StrDup(ctx->arena, base::Str(label, n));
      root->Child(component::Progress::New(ctx)->Id(id)->Loading(true)->W(120)->IntoEl());
    }
    return root;
  }
};

template <class F>
void Measure(const char* what, F frame) {
  for (int i = 0; i < 10; i++) frame();
  double start = TimeNow();
  for (int i = 0; i < kFrames; i++) frame();
  printf("%s: %.1f frames per second\n", what, kFrames / (TimeNow() - start));
}

// The toolkit's widgets: a flow of buttons and bars that pulse every frame.
struct GtkControls {
  GtkWidget* window = nullptr;
  GtkWidget* bars[kBars] = {};
};

GtkControls GtkControlsOpen() {
  GtkControls g;
  g.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(g.window), kWidth, kHeight);
  GtkWidget* flow = gtk_flow_box_new();
  gtk_flow_box_set_max_children_per_line(GTK_FLOW_BOX(flow), 64);
  char label[16];
  for (int i = 0; i < kButtons; i++) {
    snprintf(label, sizeof label, "Button %d", i);
    gtk_container_add(GTK_CONTAINER(flow), gtk_button_new_with_label(label));
  }
  for (int i = 0; i < kBars; i++) {
    g.bars[i] = gtk_progress_bar_new();
    gtk_widget_set_size_request(g.bars[i], 120, -1);
    gtk_container_add(GTK_CONTAINER(flow), g.bars[i]);
  }
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroll), flow);
  gtk_container_add(GTK_CONTAINER(g.window), scroll);
  gtk_widget_show_all(g.window);
  double until = TimeNow() + 1.0;
  while (TimeNow() < until) g_main_context_iteration(nullptr, FALSE);
  return g;
}

void GtkFrameNow(GtkControls* g) {
  for (GtkWidget* bar : g->bars) gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
  GdkWindow* win = gtk_widget_get_window(g->window);
  gdk_window_invalidate_rect(win, nullptr, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(win, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_sync(gdk_display_get_default());
}

}  // namespace

int main() {
  XvfbServer server;
  App* app = gtk_bench::StartApp(&server);
  if (!app) return 1;
  Entity<Controls> controls = EntityNew<Controls>(app);
  Window* w = gtk_bench::OpenSettled(app, controls.id, kWidth, kHeight);
  Measure("kit: 500 buttons and 100 sweeping progress bars, built, laid out and painted", [&] { KitFrameNow(w); });
  GtkControls g = GtkControlsOpen();
  Measure("GTK 3: 500 GtkButtons and 100 pulsing GtkProgressBars redrawn", [&] { GtkFrameNow(&g); });
  gtk_widget_destroy(g.window);
  AppRelease(app, false);
  return 0;
}
