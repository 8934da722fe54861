// Window capture on GTK: the pixels of each captured window read back from the display
// (gdk_pixbuf_get_from_window, at the window's scale), composed back to front over their union
// in root coordinates. The kit window itself is its content view; other windows are their whole
// toplevel. Title bars belong to the window manager and are not captured. Web views draw
// outside the kit's frames, so each visible one is asked for a snapshot that is drawn over its
// place; the file is written when the last snapshot arrives or when the wait runs out, whichever
// comes first, and the reply says it is pending.
//
// A snapshot is the whole page, but the screen shows only part of it: the page is cut at the
// edges of the widgets holding it (its clip container follows the kit's scrolling boxes), and
// kit layers drawn over it (a popover) are shown by cutting them out of the page's window shape,
// so their pixels are in the captured content view. The snapshot is therefore drawn only where
// the page shows: its rectangle cut by every holder's up to the window's overlay, and by the
// visible region when the kit applied one.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/platform/gtk/gtk_web_module.h"
#include "vorn/platform/window_capture.h"

namespace vorn {

namespace {

struct CaptureClip {
  double x, y, width, height;  // root points
};

struct CaptureWeb {
  GtkWidget* view;
  double x, y, width, height;      // root points
  std::vector<CaptureClip> shows;  // where the page shows on screen, disjoint
};

// One capture waiting for its snapshots. It goes when every snapshot has answered (the wait's
// end cancels the ones still out, so they answer promptly).
struct CaptureJob {
  CapturePicture picture;
  std::string path;
  int pending = 0;
  bool written = false;
  guint timer = 0;
  GCancellable* cancel = nullptr;
};

struct CaptureShot {
  CaptureJob* job;
  CaptureWeb web;
};

bool CaptureCapturable(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw && gw->window && gtk_widget_get_mapped(gw->window) && !GtkWindowIsMinimized(w);
}

// The application's capturable windows back to front: the window manager's stacking order when
// it tells one, else the order they were opened in (a child opens after its parent).
std::vector<Window*> CaptureOrder(App* app) {
  std::vector<Window*> open;
  for (Window* w : app->windows) {
    if (CaptureCapturable(w)) open.push_back(w);
  }
  std::vector<Window*> ordered;
  GList* stack = gdk_screen_get_window_stack(gdk_screen_get_default());
  for (GList* l = stack; l; l = l->next) {
    for (Window*& w : open) {
      if (w && gtk_widget_get_window(GtkWinOf(w)->window) == l->data) {
        ordered.push_back(w);
        w = nullptr;
      }
    }
  }
  g_list_free_full(stack, g_object_unref);
  for (Window* w : open) {
    if (w) ordered.push_back(w);  // not in the stack (no window manager): opening order
  }
  return ordered;
}

// Pages exist only once the web view module is loaded, which the walk then asks.
void CaptureCollectWebViews(GtkWidget* widget, gpointer out) {
  const GtkWebModule* web = GtkWebModuleLoaded();
  if (!web) return;
  if (web->isPage(widget)) {
    static_cast<std::vector<GtkWidget*>*>(out)->push_back(widget);
    return;  // nothing inside a web view is the kit's
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &CaptureCollectWebViews, out);
}

// The root rectangle where the page shows: its own cut by each holder's up to the overlay. False
// when nothing of it is left.
bool CaptureHolderClip(GtkWin* gw, GtkWidget* view, int ox, int oy, cairo_rectangle_int_t* out) {
  cairo_rectangle_int_t clip{0, 0, 0, 0};
  bool first = true;
  for (GtkWidget* w = view; w && w != gw->window; w = gtk_widget_get_parent(w)) {
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    int tx = 0, ty = 0;
    if (!gtk_widget_translate_coordinates(w, gw->window, 0, 0, &tx, &ty)) return false;
    cairo_rectangle_int_t r{ox + tx, oy + ty, a.width, a.height};
    if (first) {
      clip = r, first = false;
    } else {
      int x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
      int x1 = std::min(clip.x + clip.width, r.x + r.width), y1 = std::min(clip.y + clip.height, r.y + r.height);
      clip = cairo_rectangle_int_t{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (w == gw->overlay) break;
  }
  *out = clip;
  return !first && clip.width > 0 && clip.height > 0;
}

// Where the page shows, in root points: the holders' clip and the captured view, cut to the visible region (relative to
// the clip container) when the kit applied one because its layers cover part of the page.
std::vector<CaptureClip> CaptureShows(GtkWin* gw, GtkWidget* view, int ox, int oy, double vx, double vy, double vw,
                                      double vh) {
  std::vector<CaptureClip> shows;
  cairo_rectangle_int_t clip;
  if (!CaptureHolderClip(gw, view, ox, oy, &clip)) return shows;
  cairo_region_t* region = cairo_region_create_rectangle(&clip);
  cairo_rectangle_int_t seen{(int)std::floor(vx), (int)std::floor(vy), (int)std::ceil(vw), (int)std::ceil(vh)};
  cairo_region_intersect_rectangle(region, &seen);
  GtkWidget* clipBox = nullptr;
  const base::Vec<Bounds>* applied = nullptr;
  int cx = 0, cy = 0;
  if (GtkWebModuleLoaded()->appliedRegion(view, &clipBox, &applied) &&
      gtk_widget_translate_coordinates(clipBox, gw->window, 0, 0, &cx, &cy)) {
    cairo_region_t* visible = cairo_region_create();
    for (const Bounds& b : *applied) {
      int x = (int)std::lround(b.x), y = (int)std::lround(b.y);
      cairo_rectangle_int_t piece{ox + cx + x, oy + cy + y, (int)std::lround(b.x + b.w) - x,
                                  (int)std::lround(b.y + b.h) - y};
      if (piece.width > 0 && piece.height > 0) cairo_region_union_rectangle(visible, &piece);
    }
    cairo_region_intersect(region, visible);
    cairo_region_destroy(visible);
  }
  for (int i = 0; i < cairo_region_num_rectangles(region); i++) {
    cairo_rectangle_int_t piece;
    cairo_region_get_rectangle(region, i, &piece);
    shows.push_back(CaptureClip{double(piece.x), double(piece.y), double(piece.width), double(piece.height)});
  }
  cairo_region_destroy(region);
  return shows;
}

// The web views shown in a captured view, with where each shows on screen.
void CaptureFindWebViews(GtkWin* gw, double vx, double vy, double vw, double vh, std::vector<CaptureWeb>* out) {
  std::vector<GtkWidget*> views;
  CaptureCollectWebViews(gw->overlay, &views);
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(gw->window), &ox, &oy);
  for (GtkWidget* view : views) {
    GtkAllocation a;
    gtk_widget_get_allocation(view, &a);
    int tx = 0, ty = 0;
    if (!gtk_widget_is_visible(view) || !gtk_widget_get_mapped(view) || a.width <= 0 || a.height <= 0) continue;
    if (!gtk_widget_translate_coordinates(view, gw->window, 0, 0, &tx, &ty)) continue;
    CaptureWeb web{view,
                   double(ox + tx),
                   double(oy + ty),
                   double(a.width),
                   double(a.height),
                   CaptureShows(gw, view, ox, oy, vx, vy, vw, vh)};
    out->push_back(web);
  }
}

void CaptureJobEnd(CaptureJob* job) {
  if (!job->written) {
    job->written = true;
    CaptureWritePng(job->picture.surface, job->path.c_str());  // the reply went already
  }
}

void CaptureJobFree(CaptureJob* job) {
  if (job->timer) g_source_remove(job->timer);
  g_object_unref(job->cancel);
  CapturePictureFree(&job->picture);
  delete job;
}

gboolean CaptureWaitOver(gpointer data) {
  CaptureJob* job = static_cast<CaptureJob*>(data);
  job->timer = 0;
  CaptureJobEnd(job);
  g_cancellable_cancel(job->cancel);  // the snapshots still out answer now, and free the job
  return G_SOURCE_REMOVE;
}

void CaptureSnapshotDone(cairo_surface_t* image, void* data) {
  CaptureShot* shot = static_cast<CaptureShot*>(data);
  CaptureJob* job = shot->job;
  if (image && !job->written && cairo_surface_get_type(image) == CAIRO_SURFACE_TYPE_IMAGE) {
    const CaptureWeb& w = shot->web;
    for (const CaptureClip& c : w.shows)
      CaptureDrawOver(&job->picture, image, w.x, w.y, w.width, w.height, c.x, c.y, c.width, c.height);
  }
  delete shot;
  if (--job->pending > 0) return;
  CaptureJobEnd(job);
  CaptureJobFree(job);
}

}  // namespace

base::Str GtkWindowCapturePng(Window* w, base::Str path, bool allWindows) {
  GtkWin* own = GtkWinOf(w);
  if (!own || !own->area || !gtk_widget_get_realized(own->area)) return base::StrDupTemp(base::Str("ERR no-window"));
  std::vector<Window*> windows;
  if (allWindows) windows = CaptureOrder(w->app);
  CaptureAskedWindowFirst(&windows, w);
  float scale = GtkWindowScale(w);
  if (!(scale > 0)) scale = 1;
  std::vector<CaptureSource> sources;
  std::vector<cairo_surface_t*> images;
  std::vector<CaptureWeb> webs;
  for (Window* other : windows) {
    GtkWin* gw = GtkWinOf(other);
    GdkWindow* gdkw = gw ? gtk_widget_get_window(other == w ? gw->area : gw->window) : nullptr;
    if (!gdkw) continue;
    int width = gdk_window_get_width(gdkw), height = gdk_window_get_height(gdkw);
    if (width <= 0 || height <= 0) continue;
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdkw, 0, 0, width, height);
    if (!pixels) continue;
    cairo_surface_t* image = gdk_cairo_surface_create_from_pixbuf(pixels, 1, nullptr);
    g_object_unref(pixels);
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      if (image) cairo_surface_destroy(image);
      continue;
    }
    int x = 0, y = 0;
    gdk_window_get_origin(gdkw, &x, &y);
    images.push_back(image);
    sources.push_back(CaptureSource{image, double(x), double(y), double(width), double(height)});
    CaptureFindWebViews(gw, x, y, width, height, &webs);
  }
  CapturePicture picture;
  bool made = CaptureCompose(sources.data(), (int)sources.size(), scale, &picture);
  for (cairo_surface_t* image : images) cairo_surface_destroy(image);
  if (!made) return base::StrDupTemp(base::Str("ERR empty"));
  if (webs.empty()) return CaptureWriteNowTemp(&picture, path.s);
  CaptureJob* job = new CaptureJob();
  job->picture = picture;
  job->path.assign(path.s, (size_t)path.len);
  job->pending = (int)webs.size();
  job->cancel = g_cancellable_new();
  job->timer = g_timeout_add((guint)(kCaptureWebViewWait * 1000), &CaptureWaitOver, job);
  base::Str reply = CaptureReplyTemp(job->picture, (int)webs.size(), true);
  for (const CaptureWeb& web : webs) {
    GtkWebModuleLoaded()->snapshot(web.view, job->cancel, &CaptureSnapshotDone, new CaptureShot{job, web});
  }
  return reply;
}

}  // namespace vorn
