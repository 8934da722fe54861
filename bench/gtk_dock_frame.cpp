// One frame of a dock of 40 panels in 12 tab groups with left, bottom and right docks at
// 1280 x 800, drawn by the kit twice (through a bare skin of plain tabs, and through the component
// library's themed renderer table, DockSkin::Renderer, with its toggles, zoom and menu buttons and
// styled handles), beside GTK 3 showing the same tree as nested GtkPaned and GtkNotebook widgets (not
// run by tests). The kit's frame builds the element tree from the dock state, lays it out and
// paints the whole window (tab bars with titles, each group's active panel with its title; the
// retained scene is told to replay everything); GTK's frame lays out every widget again (each page
// and tab label asks for a new size) and draws the window.
// Both draw into a 1280 x 800 image surface; GTK's window is offscreen, on $DISPLAY when set,
// else on a private Xvfb. Prints milliseconds per frame for both.
//   build/release/bench_gtk_dock_frame

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/xvfb_server.h"
#include "vorn/component/dock.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/dock_ops.h"
#include "vorn/paint/scene.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace {

using namespace vorn;

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kFrames = 200;
constexpr int kGroups = 12, kPanels = 40;
constexpr f32 kTabH = 26;

// Panels per group: four in the first four groups, three in the other eight (40 in all).
int PanelsIn(int group) { return group < 4 ? 4 : 3; }

// The tree both toolkits show, as (group) leaves: centre HSplit[VSplit[g0, g1], VSplit[g2,
// HSplit[g3, g4]], g5]; left VSplit[g6, g7]; right VSplit[g8, g9]; bottom HSplit[g10, g11].
std::vector<std::string> gTitles;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <class F>
double MsPerFrame(F frame) {
  for (int i = 0; i < 10; i++) frame();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; i++) frame();
  return Ms(std::chrono::steady_clock::now() - start) / kFrames;
}

// Each frame starts from a transparent surface, so a frame that painted nothing shows.
void Clear(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// The last frame must have covered the window: a transparent corner means it drew nothing there.
void CheckPainted(cairo_surface_t* surface, const char* who) {
  const u8* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const u8* corner = data + (kHeight - 1) * stride + (kWidth - 1) * 4;
  if (corner[3] == 0) fprintf(stderr, "%s: the last frame left the window's corner unpainted\n", who);
}

// --- The kit ---

El* PanelContent(Ctx* ctx, void* user) {
  auto* title = static_cast<std::string*>(user);
  El* body = Div(ctx->arena)->W(-2)->H(-2)->Grow(1)->Pad(8)->Bg(BackgroundSolidOf(RgbaHex(0xfbfbfb)));
  return body->Child(TextEl(ctx->arena, base::Str(title->c_str(), int(title->size())))->Font(13));
}

El* SkinTabBar(Ctx* ctx, void*, const DockTabGroup* g) {
  El* bar = DockBindTabStrip(g, Div(ctx->arena)->FlexRow()->H(kTabH)->W(-2)->Bg(BackgroundSolidOf(RgbaHex(0xe4e4e4))));
  int active = DockGroupActiveIx(g);
  for (int t = 0; t < DockGroupCount(g); t++) {
    const DockPanelDef* p = DockGroupPanel(g, t);
    El* tab = Div(ctx->arena)->PadX(10)->H(kTabH)->Shrink0()->ItemsCenter()->Flex();
    if (t == active) tab->Bg(BackgroundSolidOf(RgbaHex(0xffffff)));
    bar->Child(DockBindTab(g, t, tab->Child(TextEl(ctx->arena, p->title)->Font(12))));
  }
  return bar;
}

El* SkinHandle(Ctx* ctx, void*, const DockHandleCtx* h) {
  El* line = Div(ctx->arena)->Bg(BackgroundSolidOf(RgbaHex(h->active ? 0x3070e0 : 0xc8c8c8)));
  return h->axis == AxisX ? line->W(1)->H(-2) : line->H(1)->W(-2);
}

const DockRenderer kSkin = [] {
  DockRenderer r;
  r.tabBar = &SkinTabBar;
  r.splitHandle = &SkinHandle;
  return r;
}();

struct DockView {
  Entity<DockState> dock;
  const DockRenderer* skin = nullptr;
  static El* Render(DockView* v, Ctx* ctx) {
    return Div(ctx->arena)->SizeFull()->Child(DockArea::New(ctx, base::Str("dock"), v->dock, v->skin));
  }
};

int KitSplit(DockState* s, Axis axis, std::initializer_list<int> children) {
  int split = DockNewSplit(s, axis);
  for (int c : children) DockSplitAdd(s, split, c, 1);
  return split;
}

void BuildKitDock(DockState* s) {
  int g[kGroups];
  int panel = 0;
  for (int i = 0; i < kGroups; i++) {
    g[i] = DockNewTabs(s);
    for (int k = 0; k < PanelsIn(i); k++, panel++) {
      DockPanelDef def;
      def.name = base::Str("bench");
      def.title = base::Str(gTitles[size_t(panel)].c_str(), int(gTitles[size_t(panel)].size()));
      def.render = &PanelContent;
      def.user = &gTitles[size_t(panel)];
      DockTabsAdd(s, g[i], DockAddPanelDef(s, def));
    }
  }
  s->centerRoot = KitSplit(
      s, AxisX, {KitSplit(s, AxisY, {g[0], g[1]}), KitSplit(s, AxisY, {g[2], KitSplit(s, AxisX, {g[3], g[4]})}), g[5]});
  s->left.root = KitSplit(s, AxisY, {g[6], g[7]});
  s->right.root = KitSplit(s, AxisY, {g[8], g[9]});
  s->bottom.root = KitSplit(s, AxisX, {g[10], g[11]});
  s->left.size = s->right.size = 220;
  s->bottom.size = 180;
}

// skin null: the themed table that DockSkin hands out.
double KitMsPerFrame(const DockRenderer* skin, const char* png) {
  App* app = TestAppNew();
  Entity<DockState> dock = EntityNewState<DockState>(app);
  BuildKitDock(EntityGet(app, dock));
  Entity<DockView> view = EntityNew<DockView>(app);
  EntityGet(app, view)->dock = dock;
  EntityGet(app, view)->skin = skin ? skin : component::DockSkin::New(dock).Renderer();
  Window* w = TestWindowOpen(app, view.id, kWidth, kHeight, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  double ms = MsPerFrame([&] {
    Clear(surface);
    // The whole window is painted every frame, as GTK draws it: no replay of an unchanged scene.
    scene::Invalidate(&w->paint);
    cairo_t* cr = cairo_create(surface);
    WindowDrawFrame(w, cr, kWidth, kHeight, kWidth, kHeight);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  });
  CheckPainted(surface, "kit");
  cairo_surface_write_to_png(surface, png);
  cairo_surface_destroy(surface);
  TestAppFree(app);
  return ms;
}

// --- GTK ---

std::vector<GtkWidget*> gLeaves;  // every page and tab label: asked for a new size each frame

GtkWidget* GtkGroup(int group, int* panel) {
  GtkWidget* notebook = gtk_notebook_new();
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
  for (int k = 0; k < PanelsIn(group); k++, (*panel)++) {
    const char* title = gTitles[size_t(*panel)].c_str();
    GtkWidget* page = gtk_label_new(title);
    gtk_widget_set_halign(page, GTK_ALIGN_START);
    gtk_widget_set_valign(page, GTK_ALIGN_START);
    GtkWidget* tab = gtk_label_new(title);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, tab);
    gLeaves.push_back(page);
    gLeaves.push_back(tab);
  }
  return notebook;
}

// Two children per GtkPaned: a split of three nests a second one, as the kit's handles sit.
GtkWidget* GtkSplit(GtkOrientation o, GtkWidget* a, GtkWidget* b, int position) {
  GtkWidget* paned = gtk_paned_new(o);
  gtk_paned_pack1(GTK_PANED(paned), a, TRUE, TRUE);
  gtk_paned_pack2(GTK_PANED(paned), b, TRUE, TRUE);
  if (position > 0) gtk_paned_set_position(GTK_PANED(paned), position);
  return paned;
}

GtkWidget* BuildGtkDock() {
  int panel = 0;
  GtkWidget* g[kGroups];
  for (int i = 0; i < kGroups; i++) g[i] = GtkGroup(i, &panel);
  const GtkOrientation h = GTK_ORIENTATION_HORIZONTAL, v = GTK_ORIENTATION_VERTICAL;
  const int side = 220, bottom = 180, centreW = kWidth - 2 * side, centreH = kHeight - bottom;
  GtkWidget* first = GtkSplit(v, g[0], g[1], centreH / 2);
  GtkWidget* second = GtkSplit(v, g[2], GtkSplit(h, g[3], g[4], centreW / 6), centreH / 2);
  GtkWidget* centre = GtkSplit(h, first, GtkSplit(h, second, g[5], centreW / 3), centreW / 3);
  GtkWidget* column = GtkSplit(v, centre, GtkSplit(h, g[10], g[11], centreW / 2), centreH);
  GtkWidget* rest = GtkSplit(h, column, GtkSplit(v, g[8], g[9], kHeight / 2), centreW);
  return GtkSplit(h, GtkSplit(v, g[6], g[7], kHeight / 2), rest, side);
}

double GtkMsPerFrame() {
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GtkWidget* root = BuildGtkDock();
  gtk_container_add(GTK_CONTAINER(window), root);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  GtkAllocation all{0, 0, kWidth, kHeight};
  double ms = MsPerFrame([&] {
    for (GtkWidget* leaf : gLeaves) gtk_widget_queue_resize(leaf);
    gtk_widget_size_allocate(root, &all);
    Clear(surface);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(root, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  });
  CheckPainted(surface, "GTK");
  cairo_surface_write_to_png(surface, "bench_dock_gtk.png");
  cairo_surface_destroy(surface);
  gtk_widget_destroy(window);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  XvfbServer server;
  if (!server.ShareOrStart(kWidth, kHeight)) return 1;
  setenv("NO_AT_BRIDGE", "1", 1);
  for (int i = 0; i < kPanels; i++) gTitles.push_back("Panel " + std::to_string(i + 1));
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "GTK could not open the display\n");
    return 1;
  }
  double kit = KitMsPerFrame(&kSkin, "bench_dock_kit.png");
  double themed = KitMsPerFrame(nullptr, "bench_dock_kit_themed.png");
  double gtk = GtkMsPerFrame();
  printf("dock of %d panels in %d groups, three side docks, %d x %d, %d frames each\n", kPanels, kGroups, kWidth,
         kHeight, kFrames);
  printf("kit, bare skin (build, layout, paint):      %.3f ms per frame\n", kit);
  printf("kit, DockSkin's themed renderer:           %.3f ms per frame (%.2fx GTK)\n", themed, themed / gtk);
  printf("GTK 3 GtkPaned + GtkNotebook (layout, draw): %.3f ms per frame\n", gtk);
  return 0;
}
