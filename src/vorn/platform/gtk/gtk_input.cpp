// The content view's input on GTK: button, motion, crossing, scroll, touchpad pinch, key and
// focus signals of the drawing area turned into the GDK-free translations of
// gtk_input_window.cpp and gtk_keys_window.cpp, which feed the kit. A GtkIMMulticontext gives
// composed text and commits for the focused text field. The per-view record is owned by the
// drawing area (freed with it); every handler checks that the kit window still exists.

#include "vorn/platform/gtk/gtk_input_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vorn/editor_view/ime_geometry.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// The views' input records alive (main thread only, as editor states are), for the drop hook.
std::vector<GtkInput*>& LiveInputs() {
  static std::vector<GtkInput*>* inputs = new std::vector<GtkInput*>();
  return *inputs;
}

// An editor state being released: a view whose type came from it forgets that type, which
// would otherwise go to whatever field is made next at the same address.
void ForgetTypedField(InputState* dying) {
  for (GtkInput* in : LiveInputs()) {
    if (in->typedField == dying) in->typedField = nullptr;
  }
}

void FreeInput(gpointer data) {
  GtkInput* in = GtkInputOf(data);
  std::vector<GtkInput*>& live = LiveInputs();
  live.erase(std::remove(live.begin(), live.end(), in), live.end());
  GtkInputDropFree(in);
  if (in->im) {
    g_signal_handlers_disconnect_by_data(in->im, in);
    g_object_unref(in->im);
  }
  delete in;
}

// The view goes before the window record does: the record forgets the input half here.
void OnViewDestroy(GtkWidget*, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  if (in->gw && in->gw->input == in) in->gw->input = nullptr;
  in->gw = nullptr;
}

// --- Pointer ---

// The kit's resize edges (top-left, top, top-right, right, bottom-right, bottom, bottom-left,
// left) as GDK's.
GdkWindowEdge GdkEdgeOf(int edge) {
  static const GdkWindowEdge kEdges[8] = {
      GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_NORTH, GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_EAST,
      GDK_WINDOW_EDGE_SOUTH_EAST, GDK_WINDOW_EDGE_SOUTH, GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_WEST};
  return kEdges[edge];
}

void ChromeAct(GtkInput* in, GtkChromeAction action, const GdkEventButton* e) {
  GtkWindow* win = GTK_WINDOW(in->gw->window);
  if (int edge = GtkChromeResizeEdge(action); edge >= 0) {
    gtk_window_begin_resize_drag(win, GdkEdgeOf(edge), int(e->button), int(e->x_root), int(e->y_root), e->time);
    return;
  }
  switch (action) {
    case kChromeMoveDrag:
      gtk_window_begin_move_drag(win, int(e->button), int(e->x_root), int(e->y_root), e->time);
      break;
    case kChromeZoom:
      if (gtk_window_is_maximized(win)) {
        gtk_window_unmaximize(win);
      } else {
        gtk_window_maximize(win);
      }
      break;
    case kChromeMinimise:
      gtk_window_iconify(win);
      break;
    default:
      break;
  }
}

gboolean OnPress(GtkWidget* area, GdkEventButton* e, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  if (!w || e->type != GDK_BUTTON_PRESS) return TRUE;  // the kit counts double clicks itself
  if (!gtk_widget_has_focus(area)) gtk_widget_grab_focus(area);
  ChromeAct(in, WindowGtkPress(w, e->button, f32(e->x), f32(e->y), e->state), e);
  return TRUE;
}

gboolean OnRelease(GtkWidget*, GdkEventButton* e, gpointer data) {
  if (Window* w = GtkInputWindow(GtkInputOf(data))) WindowGtkRelease(w, e->button, f32(e->x), f32(e->y), e->state);
  return TRUE;
}

constexpr guint kButtonMasks = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;

gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  if (!w) return TRUE;
  // Hover follows the key window only; a drag is delivered wherever it goes.
  bool held = (e->state & kButtonMasks) != 0;
  if (!held && !gtk_window_is_active(GTK_WINDOW(in->gw->window))) return TRUE;
  WindowGtkMotion(w, f32(e->x), f32(e->y), e->state);
  return TRUE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data) {
  Window* w = GtkInputWindow(GtkInputOf(data));
  // Grabs by popups move no pointer; only a real crossing leaves the view.
  if (w && e->mode == GDK_CROSSING_NORMAL) WindowGtkLeave(w, f32(e->x), f32(e->y), e->state);
  return FALSE;
}

bool IsTouchpad(GdkEvent* e) {
  GdkDevice* device = gdk_event_get_source_device(e);
  return device && gdk_device_get_source(device) == GDK_SOURCE_TOUCHPAD;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  if (!w) return TRUE;
  GtkScroll s;
  s.x = f32(e->x);
  s.y = f32(e->y);
  s.state = e->state;
  if (e->direction == GDK_SCROLL_SMOOTH) {
    s.dx = e->delta_x;
    s.dy = e->delta_y;
    s.precise = IsTouchpad(reinterpret_cast<GdkEvent*>(e));
    s.stop = gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(e));
  } else {
    base::PointF notch = ScrollNotchForGdkDirection(int(e->direction));
    s.dx = notch.x;
    s.dy = notch.y;
  }
  WindowGtkScroll(w, &in->scroll, s);
  return TRUE;
}

gboolean OnEvent(GtkWidget*, GdkEvent* e, gpointer data) {
  if (e->type != GDK_TOUCHPAD_PINCH) return FALSE;
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  const GdkEventTouchpadPinch& p = e->touchpad_pinch;
  if (w) WindowGtkPinch(w, &in->pinch, f32(p.x), f32(p.y), p.state, int(p.phase), p.scale);
  return TRUE;
}

// --- Keys and the input method ---

GdkKeyFields FieldsOf(const GdkEventKey* e) {
  GdkKeyFields k;
  k.keyval = e->keyval;
  k.state = e->state;
  k.hardwareKeycode = e->hardware_keycode;
  k.unicode = gdk_keyval_to_unicode(e->keyval);
  return k;
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* e, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  if (!w) return FALSE;
  GdkKeyFields k = FieldsOf(e);
  if (WindowGtkCodePointEntryChord(w, k) && gtk_im_context_filter_keypress(in->im, e)) return TRUE;
  if (WindowGtkKeyDown(w, &in->held, k) && !gtk_im_context_filter_keypress(in->im, e)) {
    WindowGtkKeyText(GtkInputWindow(in), k);
  }
  return TRUE;  // Tab and arrows belong to the kit, not to GTK's focus moves
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* e, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  Window* w = GtkInputWindow(in);
  if (!w) return FALSE;
  if (w->focusedInput) gtk_im_context_filter_keypress(in->im, e);  // input methods track releases
  WindowGtkKeyUp(GtkInputWindow(in), &in->held, FieldsOf(e));
  return TRUE;
}

gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  gtk_im_context_focus_in(GtkInputOf(data)->im);
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  GtkInput* in = GtkInputOf(data);
  WindowGtkFocusLost(GtkInputWindow(in), &in->held);
  gtk_im_context_focus_out(in->im);
  return FALSE;
}

}  // namespace

void GtkInputFocusLost(GtkWin* gw) {
  GtkInput* in = gw ? GtkInputOf(gw->input) : nullptr;
  WindowGtkFocusLost(gw ? gw->kit : nullptr, in ? &in->held : nullptr);
}

namespace {

void OnRealize(GtkWidget* area, gpointer data) {
  gtk_im_context_set_client_window(GtkInputOf(data)->im, gtk_widget_get_window(area));
}

void OnUnrealize(GtkWidget*, gpointer data) { gtk_im_context_set_client_window(GtkInputOf(data)->im, nullptr); }

void OnCommit(GtkIMContext*, const gchar* text, gpointer data) {
  if (Window* w = GtkInputWindow(GtkInputOf(data))) WindowGtkCommit(w, base::Str(text));
}

// GTK counts the preedit cursor in characters; the field converts it to a byte offset.
void OnPreeditChanged(GtkIMContext* im, gpointer data) {
  Window* w = GtkInputWindow(GtkInputOf(data));
  if (!w) return;
  gchar* text = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(im, &text, nullptr, &cursor);
  WindowGtkPreedit(w, base::Str(text ? text : ""), cursor);
  g_free(text);
}

void OnPreeditEnd(GtkIMContext*, gpointer data) {
  if (Window* w = GtkInputWindow(GtkInputOf(data))) WindowGtkPreeditEnd(w);
}

// No field hands its text to the input method (a masked one least of all).
gboolean OnRetrieveSurrounding(GtkIMContext*, gpointer) { return FALSE; }
gboolean OnDeleteSurrounding(GtkIMContext*, gint, gint, gpointer) { return FALSE; }

// The input method's purpose and hints for the focused field: the content type that field gave
// (only while it is the focused one), and a password method for any masked field, so that what
// is typed there is neither completed nor learnt.
void ApplyImPurpose(GtkInput* in, const InputState* field) {
  bool typed = field && field == in->typedField;
  GtkInputPurpose purpose = typed ? GtkInputPurpose(in->typedPurpose) : GTK_INPUT_PURPOSE_FREE_FORM;
  GtkInputHints hints = typed ? GtkInputHints(in->typedHints) : GTK_INPUT_HINT_NONE;
  if (field && field->masked) {
    purpose = GTK_INPUT_PURPOSE_PASSWORD;
    hints = GtkInputHints(hints | GTK_INPUT_HINT_NO_SPELLCHECK);
  }
  if (in->imPurpose != int(purpose)) {
    in->imPurpose = int(purpose);
    g_object_set(in->im, "input-purpose", purpose, nullptr);
  }
  if (in->imHints != int(hints)) {
    in->imHints = int(hints);
    g_object_set(in->im, "input-hints", hints, nullptr);
  }
}

// The file VORN_IME_LOG names gets a line "cursor X Y W H" for every rectangle handed to the
// input method, so that a test driving the program from outside can see where it went.
FILE* ImeLog() {
  static FILE* log = [] {
    const char* path = std::getenv("VORN_IME_LOG");
    FILE* f = path && *path ? std::fopen(path, "ae") : nullptr;
    if (f) setvbuf(f, nullptr, _IOLBF, 0);
    return f;
  }();
  return log;
}

// Hands the input method the rectangle of the focused field's selection as last painted, so that
// its candidate window sits at the caret; only a changed rectangle is handed over. Nothing is
// handed over while no rectangle can be told (the caret's line not painted in a current frame).
void PlaceImeCursor(GtkInput* in, Window* w, const InputState* field) {
  Selection sel = field->selection;
  Selection range{std::min(sel.start, sel.end), std::max(sel.start, sel.end)};
  Bounds b;
  if (!InputImeCandidateBounds(field, w, range, &b)) return;
  GdkRectangle r{int(std::floor(b.x)), int(std::floor(b.y)), std::max(int(std::lround(b.w)), 1),
                 std::max(int(std::lround(b.h)), 1)};
  if (in->imCursorSet && std::memcmp(&r, &in->imCursor, sizeof r) == 0) return;
  in->imCursor = r;
  in->imCursorSet = true;
  in->imCursorCount++;
  gtk_im_context_set_cursor_location(in->im, &r);
  if (FILE* log = ImeLog()) std::fprintf(log, "cursor %d %d %d %d\n", r.x, r.y, r.width, r.height);
}

// Tells the input method where the focused field's caret is and what the field holds.
void UpdateImePosition(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  GtkInput* in = gw ? static_cast<GtkInput*>(gw->input) : nullptr;
  InputState* field = w ? w->focusedInput : nullptr;
  if (!in || !field || !field->focused) return;
  PlaceImeCursor(in, w, field);
  ApplyImPurpose(in, field);
}

void ConnectIm(GtkInput* in) {
  in->im = gtk_im_multicontext_new();
  gtk_im_context_set_use_preedit(in->im, TRUE);
  g_signal_connect(in->im, "commit", G_CALLBACK(OnCommit), in);
  g_signal_connect(in->im, "preedit-changed", G_CALLBACK(OnPreeditChanged), in);
  g_signal_connect(in->im, "preedit-end", G_CALLBACK(OnPreeditEnd), in);
  g_signal_connect(in->im, "retrieve-surrounding", G_CALLBACK(OnRetrieveSurrounding), in);
  g_signal_connect(in->im, "delete-surrounding", G_CALLBACK(OnDeleteSurrounding), in);
}

constexpr gint kEventMask = GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                            GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                            GDK_TOUCHPAD_GESTURE_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                            GDK_FOCUS_CHANGE_MASK;

void ConnectView(GtkWidget* area, GtkInput* in) {
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnPress), in);
  g_signal_connect(area, "button-release-event", G_CALLBACK(OnRelease), in);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), in);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(OnLeave), in);
  g_signal_connect(area, "scroll-event", G_CALLBACK(OnScroll), in);
  g_signal_connect(area, "event", G_CALLBACK(OnEvent), in);
  g_signal_connect(area, "key-press-event", G_CALLBACK(OnKeyPress), in);
  g_signal_connect(area, "key-release-event", G_CALLBACK(OnKeyRelease), in);
  g_signal_connect(area, "focus-in-event", G_CALLBACK(OnFocusIn), in);
  g_signal_connect(area, "focus-out-event", G_CALLBACK(OnFocusOut), in);
  g_signal_connect(area, "realize", G_CALLBACK(OnRealize), in);
  g_signal_connect(area, "unrealize", G_CALLBACK(OnUnrealize), in);
  g_signal_connect(area, "destroy", G_CALLBACK(OnViewDestroy), in);
}

}  // namespace

gboolean GtkInputPageKey(GtkWidget* area, const GdkEventKey* e) {
  GtkInput* in = area ? static_cast<GtkInput*>(g_object_get_data(G_OBJECT(area), "vorn-input")) : nullptr;
  Window* w = GtkInputWindow(in);
  if (!w || !e) return FALSE;
  if (e->type == GDK_KEY_PRESS) return WindowGtkPageKeyDown(w, FieldsOf(e));
  WindowGtkPageKeyUp(w, FieldsOf(e));
  return FALSE;
}

// The autofill field names with a matching input method; every other name is free text.
void GtkContentTypeOf(base::Str token, GtkInputPurpose* purpose, GtkInputHints* hints) {
  struct Row {
    const char* token;
    GtkInputPurpose purpose;
    GtkInputHints hints;
  };
  static const Row kRows[] = {
      {"password", GTK_INPUT_PURPOSE_PASSWORD, GTK_INPUT_HINT_NO_SPELLCHECK},
      {"new-password", GTK_INPUT_PURPOSE_PASSWORD, GTK_INPUT_HINT_NO_SPELLCHECK},
      {"email", GTK_INPUT_PURPOSE_EMAIL, GTK_INPUT_HINT_NONE},
      {"url", GTK_INPUT_PURPOSE_URL, GTK_INPUT_HINT_NONE},
      {"tel", GTK_INPUT_PURPOSE_PHONE, GTK_INPUT_HINT_NONE},
      {"one-time-code", GTK_INPUT_PURPOSE_PIN, GTK_INPUT_HINT_NONE},
  };
  *purpose = GTK_INPUT_PURPOSE_FREE_FORM;
  *hints = GTK_INPUT_HINT_NONE;
  for (const Row& r : kRows) {
    if (base::StrEq(token, r.token)) {
      *purpose = r.purpose;
      *hints = r.hints;
      return;
    }
  }
}

void GtkWindowSetTextContentType(Window* w, base::Str token) {
  GtkWin* gw = GtkWinOf(w);
  GtkInput* in = gw ? static_cast<GtkInput*>(gw->input) : nullptr;
  if (!in) return;
  GtkInputPurpose purpose;
  GtkInputHints hints;
  GtkContentTypeOf(token, &purpose, &hints);
  const InputState* field = w->focusedInput && w->focusedInput->focused ? w->focusedInput : nullptr;
  in->typedField = field;
  in->typedPurpose = int(purpose);
  in->typedHints = int(hints);
  ApplyImPurpose(in, field);
}

void GtkInputFramePainted(GtkWin* gw) {
  GtkInput* in = gw ? GtkInputOf(gw->input) : nullptr;
  Window* w = GtkInputWindow(in);
  InputState* field = w ? w->focusedInput : nullptr;
  if (field && field->focused) PlaceImeCursor(in, w, field);
}

void GtkInputConnect(GtkWin* gw) {
  if (!gw || !gw->area || gw->input) return;
  GtkInput* in = new (std::nothrow) GtkInput();
  if (!in) return;
  in->gw = gw;
  gw->input = in;
  LiveInputs().push_back(in);
  InputAddDropHook(&ForgetTypedField);
  g_object_set_data_full(G_OBJECT(gw->area), "vorn-input", in, FreeInput);
  ConnectIm(in);
  gtk_widget_set_can_focus(gw->area, TRUE);
  gtk_widget_add_events(gw->area, kEventMask);
  ConnectView(gw->area, in);
  GtkInputConnectDrop(in);
  PlatInstallImePositionUpdate(&UpdateImePosition);
}

}  // namespace vorn
