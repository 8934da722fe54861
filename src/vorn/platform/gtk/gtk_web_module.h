#pragma once
// The WebKitGTK web view body lives in a module of its own (gtk_web_view*.cpp, built as
// vorn-webkit.so and carried inside the program), opened when the first web view is made: a
// program that shows no page never maps WebKit, its JavaScript engine and their libraries. The
// backend installs a web view table whose create loads the module and installs the module's own
// table; window capture asks the module about the pages it finds.

#include <gtk/gtk.h>

#include "vorn/base/geometry.h"
#include "vorn/base/vec.h"
#include "vorn/platform/wry_native.h"

namespace vorn {

struct GtkWebModule {
  const wry::NativeOps* ops;
  // Whether the widget is a web page.
  bool (*isPage)(GtkWidget* widget);
  // When the kit applied a visible region to the page (a kit layer covers part of it): its clip
  // container and the region's rectangles, relative to the container; false otherwise.
  bool (*appliedRegion)(GtkWidget* page, GtkWidget** clip, const base::Vec<Bounds>** region);
  // Takes a snapshot of the page's visible part; done gets the image (null on a failure or when
  // cancelled), which it does not own.
  void (*snapshot)(GtkWidget* page, GCancellable* cancel, void (*done)(cairo_surface_t* image, void* data), void* data);
};

// The module's entry, `extern "C"` in the module.
using GtkWebModuleEntry = const GtkWebModule* (*)();
constexpr const char* kGtkWebModuleEntry = "vorn_webkit_module";

// The module once a web view loaded it, else null (no page can exist then).
const GtkWebModule* GtkWebModuleLoaded();

// Makes the web view library use this backend's body (the gtk backend's start does it).
void GtkWebViewInstall();

}  // namespace vorn
