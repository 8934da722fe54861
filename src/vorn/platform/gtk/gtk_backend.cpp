// The gtk backend's function table, gathered from the files of this folder.

#include "vorn/platform/gtk/gtk_backend.h"

#include "vorn/platform/gtk/gtk_app_internal.h"

namespace vorn {

namespace {

const PlatBackend kGtk = {
    "gtk",
    GtkAppInit,
    GtkAppRelease,
    GtkAppWake,
    GtkAppPollEvent,
    GtkAppWaitEvent,
    GtkAppActivate,
    GtkVisibleScreen,
    GtkWindowCreate,
    GtkWindowClose,
    GtkWindowDestroy,
    GtkWindowDisplay,
    GtkWindowSetTitle,
    GtkWindowSetFrame,
    GtkWindowCenter,
    GtkWindowSetMinSize,
    GtkWindowSetMaxSize,
    GtkWindowOrderFront,
    GtkWindowOrderOut,
    GtkWindowIsKey,
    GtkWindowIsZoomed,
    GtkWindowIsMinimized,
    GtkWindowDeminiaturize,
    GtkWindowAttachChild,
    GtkWindowDetachFromParent,
    GtkWindowNativeParent,
    GtkModalMonitor,
    GtkOpenExternal,
    GtkWindowScale,
    GtkWindowBounds,
    GtkFrameDecoration,
    GtkWindowScreen,
    GtkDisplayRefreshRate,
    GtkWindowAtScreenPoint,
    GtkWindowIsVisible,
    GtkWindowSetOpacity,
    GtkWindowSetClickThrough,
    GtkWindowIsFullScreen,
    GtkWindowSetFullScreen,
    GtkWindowSetAppearance,
    GtkWindowMiniaturize,
    GtkWindowToggleZoom,
    GtkWindowBeginDrag,
    GtkWindowSendKey,
    GtkWindowSetCursor,
};

}  // namespace

const PlatBackend* PlatGtkBackend() { return &kGtk; }

}  // namespace vorn
