#pragma once
// The functions of the gtk backend's table (gtk_backend.cpp gathers them), by the file that
// holds them: the application and pump (gtk_app.cpp), native windows (gtk_window.cpp) and
// their geometry (gtk_window_geometry.cpp), the clipboard and drag-out.

#include "vorn/platform/gtk/gtk_internal.h"

namespace vorn {

struct ClipboardItem;
struct ClipboardOffer;
struct PathPrompt;
struct NewPathPrompt;

// --- gtk_app.cpp ---
bool GtkAppInit(App* app);
void GtkAppRelease(App* app);
void GtkAppWake(App* app);
bool GtkAppPollEvent(App* app);
void GtkAppWaitEvent(App* app, double seconds);
void GtkAppActivate(App* app);
void GtkVisibleScreen(int* width, int* height);
// The screen of a window (the primary one for null) and its work area, in screen points.
void GtkScreenAreas(Window* w, ScreenBounds* full, ScreenBounds* visible);

// --- gtk_settings.cpp ---
// Reads the desktop settings the kit follows and keeps following their changes.
void GtkSettingsWatch(App* app);
// Reduced motion is the desktop's animations switched off (gtk-enable-animations); false
// without a display to read it from.
bool GtkSystemReduceMotion(bool* reduced);
// The desktop's window-button layout (gtk-decoration-layout), copied into the arena.
bool GtkWindowButtonLayout(base::Arena* arena, base::Str* layout);
void GtkSettingsUnwatch(App* app);

// --- gtk_window.cpp ---
bool GtkWindowCreate(Window* w, const PlatWindowStyle& style, int width, int height);
void GtkWindowClose(Window* w);
void GtkWindowDestroy(Window* w);
void GtkWindowDisplay(Window* w);
void GtkWindowSetTitle(Window* w, base::Str title);
void GtkWindowOrderFront(Window* w, bool makeKey);
void GtkWindowOrderOut(Window* w);
bool GtkWindowIsKey(Window* w);
bool GtkWindowIsZoomed(Window* w);
bool GtkWindowIsMinimized(Window* w);
void GtkWindowDeminiaturize(Window* w);
void GtkWindowAttachChild(Window* parent, Window* child);
void GtkWindowDetachFromParent(Window* child);
void* GtkWindowNativeParent(Window* child);
void GtkModalMonitor(Window* child, Window* parent, bool on);
bool GtkOpenExternal(base::Str text, bool isPath);

// --- gtk_window_geometry.cpp ---
void GtkWindowSetFrame(Window* w, const ScreenBounds& frame);
void GtkWindowCenter(Window* w);
void GtkWindowSetMinSize(Window* w, float width, float height);
void GtkWindowSetMaxSize(Window* w, float width, float height);
// The outer frame and the content rectangle of a mapped window in screen points; false when
// the window has no native window yet.
bool GtkWindowBounds(Window* w, ScreenBounds* frame, ScreenBounds* content);

// --- gtk_window_native.cpp ---
// Remembers the decoration of a framed window, for the frames of windows not yet shown.
void GtkLearnDecoration(const ScreenBounds& frame, const ScreenBounds& content, bool decorated);
float GtkWindowScale(Window* w);
void GtkFrameDecoration(bool titled, int* dw, int* dh);
bool GtkWindowScreen(Window* w, ScreenBounds* full, ScreenBounds* visible, u32* display);
double GtkDisplayRefreshRate(u64 display);
Window* GtkWindowAtScreenPoint(App* app, int x, int y);
bool GtkWindowIsVisible(Window* w);
void GtkWindowSetOpacity(Window* w, float alpha);
void GtkWindowSetClickThrough(Window* w, bool on);
bool GtkWindowIsFullScreen(Window* w);
void GtkWindowSetFullScreen(Window* w, bool on);
void GtkWindowSetAppearance(Window* w, u8 appearance);
void GtkWindowMiniaturize(Window* w);
void GtkWindowToggleZoom(Window* w);
void GtkWindowBeginDrag(Window* w);
void GtkWindowSendKey(Window* w, int nativeKey);
void GtkWindowSetCursor(Window* w, int kind, bool hidden);

// --- gtk_cursor.cpp: custom cursors ---
void* GtkCursorImageMake(const CursorImage* image, float scale);
void GtkCursorImageRelease(void* native);
void GtkWindowShowNativeCursor(Window* w, void* native);
// The focused field's text-content type, given to the view's input method (gtk_input.cpp).
void GtkWindowSetTextContentType(Window* w, base::Str token);

// --- gtk_accessibility.cpp: the ATK bridge ---
void GtkAccessibilityTreeChanged(Window* w);
void GtkAccessibilityFocusChanged(Window* w, u32 nodeId);

// --- gtk_menus.cpp ---
void GtkSetAppMenu(App* app, const PlatMenuItem* items, int count);
void GtkSetMenuBarVisible(bool visible);
int GtkShowMenu(Window* w, const PlatMenuItem* rows, int count, float x, float y);

// --- gtk_file_panels.cpp ---
bool GtkOpenPanel(Window* w, const PathPrompt& p, const base::Str* exts, int extCount, base::Vec<base::Str>* paths);
bool GtkSavePanel(Window* w, const NewPathPrompt& p, base::Str folder, base::Str name, const base::Str* exts,
                  int extCount, base::Str* path);

// --- gtk_capture.cpp ---
base::Str GtkWindowCapturePng(Window* w, base::Str path, bool allWindows);

// --- gtk_prompts.cpp ---
bool GtkWindowPrompt(Window* w, PromptRequest* r);
bool GtkPromptHeld(const PromptRequest* r);
void GtkPromptForget(PromptRequest* r);
void GtkPromptAbort(Window* w, PromptRequest* r);

// --- gtk_clipboard.cpp ---
void GtkClipboardSetText(Window* w, base::Str text);
void GtkClipboardSetSecretText(Window* w, base::Str text);
bool GtkClipboardSetImage(Window* w, const u8* data, int len);
bool GtkClipboardSetPaths(Window* w, base::Str paths, bool cut);
void GtkClipboardClear(Window* w);
base::Str GtkClipboardGetText(base::Arena* arena, Window* w);
bool GtkClipboardGetItem(base::Arena* arena, Window* w, ClipboardItem* item);
i64 GtkClipboardChangeCount();
bool GtkClipboardOffer(ClipboardOffer* out);
// Lets go of the private connection the clipboard reads through.
void GtkClipboardRelease();

// --- gtk_drag_out.cpp ---
bool GtkStartDragOut(Window* w, DragOutRequest* request);
// Removes the folders that held dragged images.
void GtkDragOutRelease();

}  // namespace vorn
