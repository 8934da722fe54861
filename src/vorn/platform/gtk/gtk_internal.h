#pragma once
// What the files of the gtk backend share: the native record of one kit window and the calls
// between the window half (gtk_window*.cpp) and the input half (gtk_input*.cpp, gtk_keys*.cpp).
//
// One GtkWindow per kit window holds a GtkOverlay whose main child is a GtkDrawingArea: the
// content view. The area draws every frame through the frame driver and receives pointer, key
// and text input. The record lives from the window's creation until GTK finalises the window;
// `kit` is cleared as soon as the window is destroyed, so every handler checks it first.

#include <gtk/gtk.h>

#include <string>

#include "vorn/runtime/window.h"

namespace vorn {

struct GtkWin {
  GtkWidget* window = nullptr;   // the toplevel GtkWindow
  GtkWidget* overlay = nullptr;  // GtkOverlay inside it; native child views go above the area
  GtkWidget* area = nullptr;     // the GtkDrawingArea, the content view
  GtkWidget* menubar = nullptr;  // the application's menu bar atop the view, or null
  Window* kit = nullptr;         // the kit window; null once the native window is gone
  // --- Window half ---
  ScreenBounds frame;  // outer frame as the last configure reported it
  bool frameKnown = false;
  guint settleTimer = 0;  // ends a move or resize once configures stop coming
  GdkWindowState state = (GdkWindowState)0;
  bool clickThrough = false;
  // The last frame, kept for the draws GTK asks for when nothing changed for the kit (an expose,
  // a map): they copy it instead of painting. Made for the view's size and scale.
  cairo_surface_t* kept = nullptr;
  int keptW = 0, keptH = 0, keptScale = 0;
  bool frameDue = true;  // the kit asked for a frame that is not painted yet
  // --- Input half (owned by gtk_input*.cpp; zero until it sets them) ---
  void* input = nullptr;
  // The ATK bridge (gtk_accessibility*.cpp), once an assistive technology asked for the view.
  void* access = nullptr;
};

// The content view (a drawing area that carries the ATK bridge), and cutting the bridge off
// when the native window goes away (gtk_accessibility.cpp).
GtkWidget* GtkAccessibleViewNew();
void GtkAccessibilityDetach(GtkWin* gw);

// A text made valid UTF-8 (U+FFFD for every byte that is not), for GTK and ATK.
std::string GtkValidText(const char* text, int len);

// Puts the overlay (with the content view) into the toplevel under a menu bar when the window
// takes one, and fills the bar from the application's menus.
void GtkMenuBarAttach(GtkWin* gw, const PlatWindowStyle& style);

// The gtk record of a kit window, or null for a window without one (closed, or headless).
GtkWin* GtkWinOf(Window* w);
// Its toplevel GTK window, or null as above.
inline GtkWindow* GtkNativeWindowOf(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw ? GTK_WINDOW(gw->window) : nullptr;
}

// Connects the content view's pointer, key and text-input signals; called once, right after
// the drawing area has been created and before the window is shown.
void GtkInputConnect(GtkWin* gw);

// A key event an embedded web page handed back unused, given to the kit window of the content
// view `area` (WindowGtkPageKeyDown, WindowGtkPageKeyUp). TRUE when the kit took it.
gboolean GtkInputPageKey(GtkWidget* area, const GdkEventKey* e);

// The toplevel lost the keyboard focus: the view forgets its held keys and the kit window's
// modifiers (the view itself may not have had the focus).
void GtkInputFocusLost(GtkWin* gw);
// After a frame was painted: the input method hears where the focused field's caret now is.
void GtkInputFramePainted(GtkWin* gw);

// The content view's "draw" handler: one frame of the kit window onto GTK's cairo context.
gboolean GtkWinDraw(GtkWidget* area, cairo_t* cr, gpointer gw);
// Connects the toplevel's window-life signals (close, destroy, focus, configure, state, scale).
void GtkWinConnectEvents(GtkWin* gw);
// Releases the kept frame (the next draw paints a whole frame).
void GtkWinDropKept(GtkWin* gw);
// Frees the record; the toplevel's finaliser calls it.
void GtkWinFree(gpointer gw);

}  // namespace vorn
