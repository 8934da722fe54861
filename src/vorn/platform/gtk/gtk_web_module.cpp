// Loading the web view module on the first web view. The installed table forwards every operation
// to the module's: making a page (and asking the engine's version) loads the module first; every
// other operation is asked of a made page, so the module is there. A module that cannot be loaded
// refuses the page (logged once). The table stays installed after the load, so that a table
// built from it (a test's seam over one operation) keeps reaching the module.

#include "vorn/platform/gtk/gtk_web_module.h"

#include "vorn/base/fmt.h"
#include "vorn/platform/desktop_module.h"

// The module's image, built into the backend (vorn_webkit_image.c).
extern "C" const u8 vorn_webkit_image[];
extern "C" const u8 vorn_webkit_image_end[];

namespace vorn {

namespace {

const GtkWebModule* gModule = nullptr;

const GtkWebModule* Load() {
  static bool tried = false;
  if (gModule || tried) return gModule;
  tried = true;
  PlatModuleImage image{vorn_webkit_image, i64(vorn_webkit_image_end - vorn_webkit_image)};
  base::Str error;
  void* entry = PlatOpenModule("vorn-webkit.so", image, kGtkWebModuleEntry, &error);
  if (entry) gModule = reinterpret_cast<GtkWebModuleEntry>(entry)();
  if (!entry) base::logf("web view: %s\n", error);
  base::StrFree(error);
  return gModule;
}

// An operation of a made page, passed on to the module's table.
template <auto Field>
struct Forward;
template <typename R, typename... A, R (*wry::NativeOps::*Field)(A...)>
struct Forward<Field> {
  static R Call(A... a) { return (gModule->ops->*Field)(a...); }
};

bool Create(wry::WebView* v, void* parent, const wry::WebViewAttributes* a) {
  const GtkWebModule* m = Load();
  return m && m->ops->create(v, parent, a);
}

base::Str VersionTemp() {
  const GtkWebModule* m = Load();
  return m ? m->ops->versionTemp() : base::Str();
}

// The module's table shows no overlay bitmap either.
const wry::NativeOps kForwardOps = {
    "webkitgtk",
    false,
    &Create,
    &Forward<&wry::NativeOps::destroy>::Call,
    &Forward<&wry::NativeOps::loadUrl>::Call,
    &Forward<&wry::NativeOps::loadHtml>::Call,
    &Forward<&wry::NativeOps::history>::Call,
    &Forward<&wry::NativeOps::canGo>::Call,
    &Forward<&wry::NativeOps::urlTemp>::Call,
    &Forward<&wry::NativeOps::eval>::Call,
    &Forward<&wry::NativeOps::parentScale>::Call,
    &Forward<&wry::NativeOps::frame>::Call,
    &Forward<&wry::NativeOps::setClippedBounds>::Call,
    &Forward<&wry::NativeOps::setRegion>::Call,
    &Forward<&wry::NativeOps::setVisible>::Call,
    &Forward<&wry::NativeOps::focus>::Call,
    &Forward<&wry::NativeOps::reparent>::Call,
    &Forward<&wry::NativeOps::zoom>::Call,
    &Forward<&wry::NativeOps::setTheme>::Call,
    &Forward<&wry::NativeOps::setBackground>::Call,
    &Forward<&wry::NativeOps::snapshot>::Call,
    &Forward<&wry::NativeOps::print>::Call,
    &Forward<&wry::NativeOps::clearData>::Call,
    &Forward<&wry::NativeOps::devtools>::Call,
    &Forward<&wry::NativeOps::devtoolsOpen>::Call,
    &Forward<&wry::NativeOps::cookies>::Call,
    &Forward<&wry::NativeOps::cookieChange>::Call,
    &VersionTemp,
};

}  // namespace

const GtkWebModule* GtkWebModuleLoaded() { return gModule; }

void GtkWebViewInstall() { wry::NativeInstall(&kForwardOps); }

}  // namespace vorn
