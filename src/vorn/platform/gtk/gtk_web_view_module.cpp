// The entry of the web view module: the body's table and what window capture asks about pages.
// Everything else of the module is reached through that table.

#include "vorn/platform/gtk/gtk_web_module.h"
#include "vorn/platform/gtk/gtk_web_view_internal.h"

namespace vorn {

namespace {

bool IsWebPage(GtkWidget* widget) { return WEBKIT_IS_WEB_VIEW(widget); }

// Writes the outputs only when it returns true; region then points at the view's own list, not a
// copy, so it must not outlive the view.
bool AppliedRegion(GtkWidget* page, GtkWidget** clip, const base::Vec<Bounds>** region) {
  GtkWryView* r = WEBKIT_IS_WEB_VIEW(page) ? GtkWryOfPage(WEBKIT_WEB_VIEW(page)) : nullptr;
  // A top-level web view has no clip container, so it reports false even with a region set.
  if (!r || !r->clip || !r->regionSet || !r->regionApply) return false;
  *clip = r->clip;
  *region = &r->region;
  return true;
}

struct PageSnapshotWait {
  void (*done)(cairo_surface_t* image, void* data);
  void* data;
};

void PageSnapshotDone(GObject* source, GAsyncResult* result, gpointer data) {
  PageSnapshotWait* wait = static_cast<PageSnapshotWait*>(data);
  // The error is discarded: a failed or cancelled snapshot gives a null image, and done still runs
  // so its caller can finish.
  cairo_surface_t* image = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  wait->done(image, wait->data);
  // Released once done returns, so a callback that keeps the image needs its own reference.
  if (image) cairo_surface_destroy(image);
  delete wait;
}

void PageSnapshot(GtkWidget* page, GCancellable* cancel, void (*done)(cairo_surface_t* image, void* data), void* data) {
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(page), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               cancel, &PageSnapshotDone, new PageSnapshotWait{done, data});
}

}  // namespace

}  // namespace vorn

extern "C" const vorn::GtkWebModule* vorn_webkit_module() {
  // Built on the first call; later calls return the same table.
  static const vorn::GtkWebModule module = {vorn::GtkWebViewOps(), &vorn::IsWebPage, &vorn::AppliedRegion,
                                            &vorn::PageSnapshot};
  return &module;
}
