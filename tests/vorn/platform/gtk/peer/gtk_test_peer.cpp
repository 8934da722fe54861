// The other program of the clipboard and drag-out tests: a plain GTK program that the tests
// start on their private X server.
//   gtk_test_peer drop X Y     a window at (X, Y) that takes one drop and prints "motion" when a
//                              drag first moves over it, then what came: "uris:<list>" and
//                              "text:<text>" (line breaks as "|"), then exits
//   gtk_test_peer move X Y DEST
//                              a window at (X, Y) that takes one drop as a move: it moves each
//                              dropped local file into the folder DEST, printing "moved:<path>"
//                              for each, and reports the drop as a move to the source
//   gtk_test_peer drag X Y URIS
//                              a 100 x 100 window at (X, Y) from which a press and a move drag
//                              the URI list (one per argument line)
//   gtk_test_peer own URIS     owns the clipboard with a URI list (one per argument line) marked
//                              as cut, and "secret" text marked for password managers
// Each prints "ready" once its window is shown or the clipboard is held, and exits when it loses
// the clipboard, after its drop, after its drag, or after 120 seconds (as long as a test may take
// on a loaded machine; the test kills it when done).

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string gUris;
std::string gSecretText = "hunter2";
bool gGotUris = false;

std::string OneLine(const guchar* data, int len) {
  std::string s;
  for (int i = 0; i < len; i++)
    s += data[i] == '\r' ? std::string() : data[i] == '\n' ? std::string("|") : std::string(1, (char)data[i]);
  return s;
}

void Print(const char* what, const std::string& text) {
  printf("%s:%s\n", what, text.c_str());
  fflush(stdout);
}

GdkAtom Target(GdkDragContext* ctx, const char* name) {
  GdkAtom want = gdk_atom_intern(name, FALSE);
  for (GList* l = gdk_drag_context_list_targets(ctx); l; l = l->next) {
    if (GDK_POINTER_TO_ATOM(l->data) == want) return want;
  }
  return GDK_NONE;
}

gboolean OnDrop(GtkWidget* w, GdkDragContext* ctx, int, int, guint time, gpointer) {
  GdkAtom uris = Target(ctx, "text/uri-list");
  GdkAtom text = Target(ctx, "UTF8_STRING");
  if (uris != GDK_NONE) {
    gtk_drag_get_data(w, ctx, uris, time);
  } else if (text != GDK_NONE) {
    gGotUris = true;
    gtk_drag_get_data(w, ctx, text, time);
  } else {
    gtk_drag_finish(ctx, FALSE, FALSE, time);
    gtk_main_quit();
  }
  return TRUE;
}

void OnReceived(GtkWidget* w, GdkDragContext* ctx, int, int, GtkSelectionData* sd, guint, guint time, gpointer) {
  const guchar* data = gtk_selection_data_get_data(sd);
  int len = gtk_selection_data_get_length(sd);
  if (!gGotUris) {
    gGotUris = true;
    Print("uris", len > 0 ? OneLine(data, len) : std::string());
    GdkAtom text = Target(ctx, "UTF8_STRING");
    if (text != GDK_NONE) {
      gtk_drag_get_data(w, ctx, text, time);
      return;
    }
  } else {
    Print("text", len > 0 ? OneLine(data, len) : std::string());
  }
  gtk_drag_finish(ctx, TRUE, FALSE, time);
  gtk_main_quit();
}

gboolean OnMotion(GtkWidget*, GdkDragContext* ctx, int, int, guint time, gpointer) {
  static bool told = false;
  gdk_drag_status(ctx, GDK_ACTION_COPY, time);
  if (!told) Print("motion", "");  // the test lets go of the button only after this
  told = true;
  return TRUE;
}

void OnShown(GtkWidget*, gpointer) { Print("ready", ""); }

// --- Taking a drop as a move ---

std::string gMoveTo;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a "file://" URI, its escapes decoded; empty for any other URI.
std::string PathOfUri(const std::string& uri) {
  if (uri.compare(0, 7, "file://") != 0) return "";
  std::string path;
  for (size_t i = 7; i < uri.size(); i++) {
    int hi = uri[i] == '%' && i + 2 < uri.size() ? HexValue(uri[i + 1]) : -1;
    int lo = hi >= 0 ? HexValue(uri[i + 2]) : -1;
    if (lo >= 0) {
      path += (char)(hi * 16 + lo);
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

gboolean OnMoveMotion(GtkWidget*, GdkDragContext* ctx, int, int, guint time, gpointer) {
  static bool told = false;
  gdk_drag_status(ctx, GDK_ACTION_MOVE, time);
  if (!told) Print("motion", "");
  told = true;
  return TRUE;
}

gboolean OnMoveDrop(GtkWidget* w, GdkDragContext* ctx, int, int, guint time, gpointer) {
  GdkAtom uris = Target(ctx, "text/uri-list");
  if (uris == GDK_NONE) {
    gtk_drag_finish(ctx, FALSE, FALSE, time);
    gtk_main_quit();
  } else {
    gtk_drag_get_data(w, ctx, uris, time);
  }
  return TRUE;
}

void OnMoveReceived(GtkWidget*, GdkDragContext* ctx, int, int, GtkSelectionData* sd, guint, guint time, gpointer) {
  const guchar* data = gtk_selection_data_get_data(sd);
  int len = gtk_selection_data_get_length(sd);
  std::string list = len > 0 ? std::string((const char*)data, (size_t)len) : std::string();
  bool ok = false;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find('\n', at);
    if (end == std::string::npos) end = list.size();
    std::string uri = list.substr(at, end - at);
    if (!uri.empty() && uri.back() == '\r') uri.pop_back();
    at = end + 1;
    std::string path = PathOfUri(uri);
    if (path.empty()) continue;
    std::string name = path.substr(path.rfind('/') + 1);
    ok = rename(path.c_str(), (gMoveTo + "/" + name).c_str()) == 0 || ok;
    Print("moved", path);
  }
  gtk_drag_finish(ctx, ok, ok, time);
  gtk_main_quit();
}

// A target window at (x, y) taking drops with the action and handlers given.
int TargetWindow(int x, int y, const char* title, GdkDragAction action, GCallback motion, GCallback drop,
                 GCallback received) {
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(win), title);
  gtk_window_move(GTK_WINDOW(win), x, y);
  gtk_window_set_default_size(GTK_WINDOW(win), 300, 300);
  gtk_drag_dest_set(win, (GtkDestDefaults)0, nullptr, 0, action);
  g_signal_connect(win, "drag-motion", motion, nullptr);
  g_signal_connect(win, "drag-drop", drop, nullptr);
  g_signal_connect(win, "drag-data-received", received, nullptr);
  g_signal_connect(win, "map", G_CALLBACK(OnShown), nullptr);
  gtk_widget_show_all(win);
  gtk_main();
  return 0;
}

int Move(int x, int y, const char* dest) {
  gMoveTo = dest;
  return TargetWindow(x, y, "move target", GDK_ACTION_MOVE, G_CALLBACK(OnMoveMotion), G_CALLBACK(OnMoveDrop),
                      G_CALLBACK(OnMoveReceived));
}

int Drop(int x, int y) {
  return TargetWindow(x, y, "drop target", GDK_ACTION_COPY, G_CALLBACK(OnMotion), G_CALLBACK(OnDrop),
                      G_CALLBACK(OnReceived));
}

void Serve(GtkClipboard*, GtkSelectionData* sd, guint info, gpointer) {
  const std::string& value = info == 0   ? gUris
                             : info == 1 ? std::string("cut")
                             : info == 2 ? gSecretText
                                         : std::string("secret");
  if (info == 2) {
    gtk_selection_data_set_text(sd, value.data(), (int)value.size());
    return;
  }
  gtk_selection_data_set(sd, gtk_selection_data_get_target(sd), 8, (const guchar*)value.data(), (int)value.size());
}

void Lost(GtkClipboard*, gpointer) { gtk_main_quit(); }

int Own(const char* uris) {
  for (const char* p = uris; *p; p++) gUris += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
  gUris += "\r\n";
  GtkTargetEntry targets[] = {{(gchar*)"text/uri-list", 0, 0},
                              {(gchar*)"org.vorn.cut-paths", 0, 1},
                              {(gchar*)"UTF8_STRING", 0, 2},
                              {(gchar*)"x-kde-passwordManagerHint", 0, 3}};
  GtkClipboard* cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(cb, targets, 4, Serve, Lost, nullptr)) return 1;
  Print("ready", "");
  gtk_main();
  return 0;
}

void ServeDrag(GtkWidget*, GdkDragContext*, GtkSelectionData* sd, guint, guint, gpointer) {
  gtk_selection_data_set(sd, gtk_selection_data_get_target(sd), 8, (const guchar*)gUris.data(), (int)gUris.size());
}

void DragEnded(GtkWidget*, GdkDragContext*, gpointer) {
  Print("ended", "");
  gtk_main_quit();
}

int DragFrom(int x, int y, const char* uris) {
  for (const char* p = uris; *p; p++) gUris += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
  gUris += "\r\n";
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(win), "drag source");
  gtk_window_move(GTK_WINDOW(win), x, y);
  gtk_window_set_default_size(GTK_WINDOW(win), 100, 100);
  GtkTargetEntry targets[] = {{(gchar*)"text/uri-list", 0, 0}};
  gtk_drag_source_set(win, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(win, "drag-data-get", G_CALLBACK(ServeDrag), nullptr);
  g_signal_connect(win, "drag-end", G_CALLBACK(DragEnded), nullptr);
  g_signal_connect(win, "map", G_CALLBACK(OnShown), nullptr);
  gtk_widget_show_all(win);
  gtk_main();
  return 0;
}

gboolean GiveUp(gpointer) {
  exit(3);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) return 2;
  g_timeout_add_seconds(120, GiveUp, nullptr);
  if (argc == 4 && strcmp(argv[1], "drop") == 0) return Drop(atoi(argv[2]), atoi(argv[3]));
  if (argc == 5 && strcmp(argv[1], "move") == 0) return Move(atoi(argv[2]), atoi(argv[3]), argv[4]);
  if (argc == 5 && strcmp(argv[1], "drag") == 0) return DragFrom(atoi(argv[2]), atoi(argv[3]), argv[4]);
  if (argc == 3 && strcmp(argv[1], "own") == 0) return Own(argv[2]);
  fprintf(stderr, "usage: gtk_test_peer drop X Y | move X Y DEST | drag X Y URIS | own URIS\n");
  return 2;
}
