// The gtk backend's function table, gathered from the files of this folder.

#include "vorn/platform/gtk/gtk_backend.h"

#include "vorn/platform/gtk/gtk_app_internal.h"

namespace vorn {

namespace {

// Binds the kit's platform interface to GTK: each entry is a plain function pointer, so a call
// through windowSetTitle lands in GtkWindowSetTitle with the same arguments. The table holds no
// state of its own; what the functions share lives behind the App and Window they are given, or in
// their own files. Standard C++ wants designated initializers in the order PlatBackend declares
// its members, so a new entry goes at its member's place, not at the end. Some functions of the
// internal header, such as GtkSettingsWatch, GtkClipboardRelease and GtkDragOutRelease, have no
// entry and cannot be reached through the table.
const PlatBackend kGtk = {
    .name = "gtk",
    .init = GtkAppInit,
    .release = GtkAppRelease,
    .wake = GtkAppWake,
    .pollEvent = GtkAppPollEvent,
    .waitEvent = GtkAppWaitEvent,
    .activateApp = GtkAppActivate,
    .visibleScreen = GtkVisibleScreen,
    .windowCreate = GtkWindowCreate,
    .windowClose = GtkWindowClose,
    .windowDestroy = GtkWindowDestroy,
    .windowDisplay = GtkWindowDisplay,
    .windowSetTitle = GtkWindowSetTitle,
    .windowSetFrame = GtkWindowSetFrame,
    .windowCenter = GtkWindowCenter,
    .windowSetMinSize = GtkWindowSetMinSize,
    .windowSetMaxSize = GtkWindowSetMaxSize,
    .windowOrderFront = GtkWindowOrderFront,
    .windowOrderOut = GtkWindowOrderOut,
    .windowIsKey = GtkWindowIsKey,
    .windowIsZoomed = GtkWindowIsZoomed,
    .windowIsMinimized = GtkWindowIsMinimized,
    .windowDeminiaturize = GtkWindowDeminiaturize,
    .windowAttachChild = GtkWindowAttachChild,
    .windowDetachFromParent = GtkWindowDetachFromParent,
    .windowNativeParent = GtkWindowNativeParent,
    .modalMonitor = GtkModalMonitor,
    .openExternal = GtkOpenExternal,
    .windowScale = GtkWindowScale,
    .windowBounds = GtkWindowBounds,
    .frameDecoration = GtkFrameDecoration,
    .windowScreen = GtkWindowScreen,
    .displayRefreshRate = GtkDisplayRefreshRate,
    .windowAtScreenPoint = GtkWindowAtScreenPoint,
    .windowIsVisible = GtkWindowIsVisible,
    .windowSetOpacity = GtkWindowSetOpacity,
    .windowSetClickThrough = GtkWindowSetClickThrough,
    .windowIsFullScreen = GtkWindowIsFullScreen,
    .windowSetFullScreen = GtkWindowSetFullScreen,
    .windowSetAppearance = GtkWindowSetAppearance,
    .windowMiniaturize = GtkWindowMiniaturize,
    .windowToggleZoom = GtkWindowToggleZoom,
    .windowBeginDrag = GtkWindowBeginDrag,
    .windowSendKey = GtkWindowSendKey,
    .windowSetCursor = GtkWindowSetCursor,
    .cursorImageMake = GtkCursorImageMake,
    .cursorImageRelease = GtkCursorImageRelease,
    .windowShowNativeCursor = GtkWindowShowNativeCursor,
    .windowSetTextContentType = GtkWindowSetTextContentType,
    .setAppMenu = GtkSetAppMenu,
    .setMenuBarVisible = GtkSetMenuBarVisible,
    .showMenu = GtkShowMenu,
    .accessibilityTreeChanged = GtkAccessibilityTreeChanged,
    .accessibilityFocusChanged = GtkAccessibilityFocusChanged,
    .windowPrompt = GtkWindowPrompt,
    .promptHeld = GtkPromptHeld,
    .promptForget = GtkPromptForget,
    .promptAbort = GtkPromptAbort,
    .startDragOut = GtkStartDragOut,
    .openPanel = GtkOpenPanel,
    .savePanel = GtkSavePanel,
    .windowCapturePng = GtkWindowCapturePng,
    .clipboardSetText = GtkClipboardSetText,
    .clipboardSetSecretText = GtkClipboardSetSecretText,
    .clipboardSetPaths = GtkClipboardSetPaths,
    .clipboardGetItem = GtkClipboardGetItem,
    .clipboardSetImage = GtkClipboardSetImage,
    .clipboardClear = GtkClipboardClear,
    .clipboardGetText = GtkClipboardGetText,
    .clipboardChangeCount = GtkClipboardChangeCount,
    .clipboardOffer = GtkClipboardOffer,
    .systemReduceMotion = GtkSystemReduceMotion,
    .windowButtonLayout = GtkWindowButtonLayout,
    // The sysNotify entries stay null: the desktop notification service is not offered, so the
    // kit never records a notice as shown that no desktop showed.
};

}  // namespace

// Hands out the address of the one constant table, which has static storage: the pointer stays
// valid for the whole run, repeated calls return the same one, and the caller must not free it.
// Calling this opens no display and touches no GTK state; that begins when the table's init entry,
// GtkAppInit, is called. The table itself has internal linkage, so other files get at it through
// this function.
const PlatBackend* PlatGtkBackend() { return &kGtk; }

}  // namespace vorn
