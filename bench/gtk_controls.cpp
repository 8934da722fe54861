// Frames of styled controls in a real window under X, beside the toolkit's own widgets (not run
// by tests): one frame of 500 buttons and 100 sweeping progress bars (element tree built, laid
// out and painted) in a 1280 x 800 window, and a GTK 3 window of 500 GtkButtons and 100
// GtkProgressBars pulsed and redrawn every frame; then 500 check boxes, 200 switches, 200 toggles
// and 100 sliders whose states flip every 30 frames (marks fading and thumbs sliding on their
// springs), beside GtkCheckButtons, GtkSwitches, GtkToggleButtons and GtkScales flipped alike.
// Each figure is frames per second.
// Runs on $DISPLAY when set, else on a private Xvfb.
//   build/release/bench_gtk_controls

#include <cstdio>
#include <cstdlib>

#include "../tests/xvfb_server.h"
#include "gtk_bench_window.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/button.h"
#include "vorn/component/check_box.h"
#include "vorn/component/progress.h"
#include "vorn/component/slider.h"
#include "vorn/component/switch.h"
#include "vorn/component/toggle.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/slider.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"

namespace {

using namespace vorn;
using gtk_bench::KitFrameNow;

// These counts are also written out in the text main passes to Measure, so a change here needs the
// same change there.
constexpr int kButtons = 500, kBars = 100;
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kFrames = 200;

struct Controls {
  static El* Render(Controls*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexRow()->FlexWrap()->GapX(4)->GapY(4)->Pad(4);
    // Sixteen bytes hold the longest text, "Button 499", with its terminator. The buffer is reused
    // on every pass and dies with this call, so the text is copied into the arena that also holds
    // the elements.
    char label[16];
    for (int i = 0; i < kButtons; i++) {
      int n = snprintf(label, sizeof label, "Button %d", i);
      base::Str text = base::StrDup(ctx->arena, base::Str(label, n));
      component::Button* b = component::Button::New(ctx, text)->Label(text)->WithSize(UiSize::Small());
      // The variants repeat in tens: buttons 3, 13 and 23 all get variant 3.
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

constexpr int kChecks = 500, kSwitches = 200, kToggles = 200, kSliders = 100;
constexpr int kFlipEvery = 30;  // frames between state flips, so springs are mid-flight most frames

// The format must take exactly one int and its result must fit in 23 characters, because snprintf
// returns the full length even when it cuts the text. The longest id built here is four
// characters, such as "c499".
base::Str IdOf(Ctx* ctx, const char* format, int i) {
  char text[24];
  int n = snprintf(text, sizeof text, format, i);
  return base::StrDup(ctx->arena, base::Str(text, n));
}

// The state that outlives a frame: Render builds new elements each time, while `on` and the slider
// states stay in the entity.
struct ChoiceControls {
  bool on = false;
  // Render hands out pointers to these entries, so they live here and not in the frame's arena.
  SliderState sliders[kSliders];
  ChoiceControls() {
    for (int i = 0; i < kSliders; i++)
      sliders[i] = SliderStateNew(0, 100, SliderValue::Single(f32(i % 100)), 1, SliderLinear);
  }
  static El* Render(ChoiceControls* c, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexRow()->FlexWrap()->GapX(4)->GapY(4)->Pad(4);
    // Comparing with the parity keeps half the boxes checked and makes each flip of `on` change
    // them all. With `on` false, box 0 is checked and box 1 is not; with `on` true, the reverse.
    // The switches and toggles follow the same rule.
    for (int i = 0; i < kChecks; i++)
      root->Child(component::Checkbox::New(ctx, IdOf(ctx, "c%d", i))->Checked(c->on != (i % 2 == 0))->IntoEl());
    for (int i = 0; i < kSwitches; i++)
      root->Child(component::Switch::New(ctx, IdOf(ctx, "s%d", i))->Checked(c->on != (i % 2 == 0))->IntoEl());
    for (int i = 0; i < kToggles; i++) {
      base::Str id = IdOf(ctx, "t%d", i);
      root->Child(component::Toggle::New(ctx, id)->Label(base::Str("B"))->Checked(c->on != (i % 2 == 0))->IntoEl());
    }
    for (int i = 0; i < kSliders; i++)
      root->Child(component::Slider::New(ctx, IdOf(ctx, "r%d", i), &c->sliders[i])->W(120)->IntoEl());
    return root;
  }
};

// The callback must finish its frame before it returns, since only the time around the calls is
// taken. 200 frames in 4 seconds print as 50.0.
template <class F>
void Measure(const char* what, F frame) {
  // Ten untimed frames keep first-use costs out of the figure. They still advance a counter kept
  // by the callback, so timing begins at its frame 10.
  for (int i = 0; i < 10; i++) frame();
  double start = TimeNow();
  for (int i = 0; i < kFrames; i++) frame();
  printf("%s: %.1f frames per second\n", what, kFrames / (TimeNow() - start));
}

// The toolkit's widgets: a flow of buttons and bars that pulse every frame.
struct GtkControls {
  GtkWidget* window = nullptr;
  // Kept because each bar is pulsed every frame; the buttons are reached only through the window
  // that holds them.
  GtkWidget* bars[kBars] = {};
};

GtkControls GtkControlsOpen() {
  GtkControls g;
  g.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(g.window), kWidth, kHeight);
  GtkWidget* flow = gtk_flow_box_new();
  // A flow box stops at 7 children per line by default; the higher limit lets the window's width
  // decide where lines wrap.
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
  // Scrolling lets the content be taller than the window; without it the window would have to grow
  // to the content's minimum height.
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroll), flow);
  gtk_container_add(GTK_CONTAINER(g.window), scroll);
  gtk_widget_show_all(g.window);
  // Runs the main loop for a second so that the window is mapped and laid out before timing. The
  // iteration doesn't block, so the deadline is checked even when no events arrive.
  double until = TimeNow() + 1.0;
  while (TimeNow() < until) g_main_context_iteration(nullptr, FALSE);
  return g;
}

struct GtkChoices {
  GtkWidget* window = nullptr;
  GtkWidget* checks[kChecks] = {};
  GtkWidget* switches[kSwitches] = {};
  GtkWidget* toggles[kToggles] = {};
  // Starts false with every widget off, so the first flip turns on only the odd ones; each later
  // flip changes them all.
  bool on = false;
};

GtkChoices GtkChoicesOpen() {
  GtkChoices g;
  g.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(g.window), kWidth, kHeight);
  GtkWidget* flow = gtk_flow_box_new();
  gtk_flow_box_set_max_children_per_line(GTK_FLOW_BOX(flow), 128);
  for (int i = 0; i < kChecks; i++) gtk_container_add(GTK_CONTAINER(flow), g.checks[i] = gtk_check_button_new());
  for (int i = 0; i < kSwitches; i++) gtk_container_add(GTK_CONTAINER(flow), g.switches[i] = gtk_switch_new());
  for (int i = 0; i < kToggles; i++)
    gtk_container_add(GTK_CONTAINER(flow), g.toggles[i] = gtk_toggle_button_new_with_label("B"));
  for (int i = 0; i < kSliders; i++) {
    GtkWidget* scale = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
    gtk_range_set_value(GTK_RANGE(scale), i % 100);
    gtk_widget_set_size_request(scale, 120, -1);
    gtk_container_add(GTK_CONTAINER(flow), scale);
  }
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroll), flow);
  gtk_container_add(GTK_CONTAINER(g.window), scroll);
  gtk_widget_show_all(g.window);
  double until = TimeNow() + 1.0;
  while (TimeNow() < until) g_main_context_iteration(nullptr, FALSE);
  return g;
}

// Draws the whole window, children included, before returning. The window must be realized, as it
// has no GdkWindow before that.
void Redraw(GtkWidget* window) {
  GdkWindow* win = gtk_widget_get_window(window);
  gdk_window_invalidate_rect(win, nullptr, TRUE);
  // The deprecated call is used because it paints at once; otherwise the draw would wait for the
  // frame clock, and the figure would show the clock's pace.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(win, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_sync(gdk_display_get_default());
}

// Measure's 210 calls pass frames 0 to 209, so the states flip at 0, 30, 60, 90, 120, 150 and 180,
// the first of them during the warm-up.
void GtkChoicesFrame(GtkChoices* g, int frame) {
  if (frame % kFlipEvery == 0) {
    g->on = !g->on;
    for (int i = 0; i < kChecks; i++)
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g->checks[i]), g->on != (i % 2 == 0));
    for (int i = 0; i < kSwitches; i++) gtk_switch_set_active(GTK_SWITCH(g->switches[i]), g->on != (i % 2 == 0));
    for (int i = 0; i < kToggles; i++)
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g->toggles[i]), g->on != (i % 2 == 0));
  }
  // Handles what the flips queued, such as layout and animation ticks, before painting; it stops
  // once nothing is ready to dispatch.
  while (g_main_context_iteration(nullptr, FALSE)) {}
  Redraw(g->window);
}

void GtkFrameNow(GtkControls* g) {
  for (GtkWidget* bar : g->bars) gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
  Redraw(g->window);
}

}  // namespace

int main() {
  // Declared first so that it is destroyed last, after the app has been released.
  XvfbServer server;
  App* app = gtk_bench::StartApp(&server);
  if (!app) return 1;
  Entity<Controls> controls = EntityNew<Controls>(app);
  Window* w = gtk_bench::OpenSettled(app, controls.id, kWidth, kHeight);
  Measure("kit: 500 buttons and 100 sweeping progress bars, built, laid out and painted", [&] { KitFrameNow(w); });
  GtkControls g = GtkControlsOpen();
  Measure("GTK 3: 500 GtkButtons and 100 pulsing GtkProgressBars redrawn", [&] { GtkFrameNow(&g); });
  // Closed before the next measurements so that its widgets take no time from them.
  gtk_widget_destroy(g.window);
  Entity<ChoiceControls> choices = EntityNew<ChoiceControls>(app);
  Window* cw = gtk_bench::OpenSettled(app, choices.id, kWidth, kHeight);
  int frame = 0;
  Measure("kit: 500 check boxes, 200 switches, 200 toggles and 100 sliders flipping on their springs", [&] {
    // The state flips before the frame is drawn, so that frame already shows the change.
    if (frame++ % kFlipEvery == 0) EntityGet(app, choices)->on = !EntityGet(app, choices)->on;
    KitFrameNow(cw);
  });
  GtkChoices gc = GtkChoicesOpen();
  // Counting from zero again puts GTK's flips on the same frame numbers as the kit's.
  frame = 0;
  Measure("GTK 3: 500 GtkCheckButtons, 200 GtkSwitches, 200 GtkToggleButtons and 100 GtkScales flipping",
          [&] { GtkChoicesFrame(&gc, frame++); });
  gtk_widget_destroy(gc.window);
  AppRelease(app, false);
  return 0;
}
