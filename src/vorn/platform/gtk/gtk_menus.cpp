// The application menus on GTK: a GtkMenuBar atop every framed window, built from the platform
// items the runtime converted (they live in the application's menu arena until the next
// install, and each install rebuilds every bar). Chosen rows report their command index to the
// runtime; roles 5 and 6 minimise and maximise the bar's own window; the other roles mean
// nothing on this desktop and are left out. Key equivalents are only shown: the kit's keymap
// runs the chords, so GTK gets no accelerators and nothing runs twice. The default menu is no
// bar at all (its hide items mean nothing here and the keymap already quits on Ctrl+Q).

#include <gdk/gdkkeysyms.h>

#include <cstdlib>
#include <cstring>

#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/runtime/menus.h"

namespace vorn {

namespace {

App* gMenuOwner = nullptr;
const PlatMenuItem* gItems = nullptr;
int gCount = 0;
bool gBarVisible = true;

struct KeyvalName {
  const char* name;
  guint keyval;
};

const KeyvalName kKeyvals[] = {
    {"enter", GDK_KEY_Return},
    {"escape", GDK_KEY_Escape},
    {"tab", GDK_KEY_Tab},
    {"space", GDK_KEY_space},
    {"backspace", GDK_KEY_BackSpace},
    {"delete", GDK_KEY_Delete},
    {"insert", GDK_KEY_Insert},
    {"home", GDK_KEY_Home},
    {"end", GDK_KEY_End},
    {"pageup", GDK_KEY_Page_Up},
    {"pagedown", GDK_KEY_Page_Down},
    {"left", GDK_KEY_Left},
    {"right", GDK_KEY_Right},
    {"up", GDK_KEY_Up},
    {"down", GDK_KEY_Down},
};

guint KeyvalOf(const char* key) {
  if (!key || !key[0]) return 0;
  for (const KeyvalName& k : kKeyvals) {
    if (std::strcmp(k.name, key) == 0) return k.keyval;
  }
  if ((key[0] == 'f' || key[0] == 'F') && key[1] >= '1' && key[1] <= '9') {
    int n = std::atoi(key + 1);
    if (n >= 1 && n <= 35) return GDK_KEY_F1 + guint(n - 1);
  }
  if (!key[1]) return gdk_unicode_to_keyval(guint32((unsigned char)key[0]));
  return gdk_keyval_from_name(key);
}

void ShowKeyEquivalent(GtkWidget* item, const PlatMenuItem& p) {
  guint keyval = KeyvalOf(p.keyEquivalent);
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
  if (!keyval || !GTK_IS_ACCEL_LABEL(label)) return;
  guint mods = 0;
  if (p.ctrl) mods |= GDK_CONTROL_MASK;
  if (p.alt) mods |= GDK_MOD1_MASK;
  if (p.shift) mods |= GDK_SHIFT_MASK;
  if (p.cmd) mods |= GDK_SUPER_MASK;
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keyval, GdkModifierType(mods));
}

void OnChosen(GtkMenuItem*, gpointer command) { AppMenuChosen(GPOINTER_TO_INT(command)); }

void OnRole(GtkMenuItem* item, gpointer role) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(item));
  GtkWidget* owner = GTK_IS_MENU(top) ? gtk_menu_get_attach_widget(GTK_MENU(top)) : nullptr;
  // A row in a popped-up menu: its window is the one the menu bar is attached to.
  GtkWidget* window = owner ? gtk_widget_get_toplevel(owner) : top;
  if (!GTK_IS_WINDOW(window)) return;
  if (GPOINTER_TO_INT(role) == 5) {
    gtk_window_iconify(GTK_WINDOW(window));
  } else if (gtk_window_is_maximized(GTK_WINDOW(window))) {
    gtk_window_unmaximize(GTK_WINDOW(window));
  } else {
    gtk_window_maximize(GTK_WINDOW(window));
  }
}

GtkWidget* BuildMenu(const PlatMenuItem* items, int count);

GtkWidget* BuildItem(const PlatMenuItem& p) {
  if (p.separator) return gtk_separator_menu_item_new();
  if (p.role != 0 && p.role != 5 && p.role != 6) return nullptr;
  std::string title = GtkValidText(p.title, p.title ? int(std::strlen(p.title)) : 0);
  GtkWidget* item =
      p.checked ? gtk_check_menu_item_new_with_label(title.c_str()) : gtk_menu_item_new_with_label(title.c_str());
  if (p.checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
  if (p.role != 0) {
    g_signal_connect(item, "activate", G_CALLBACK(OnRole), GINT_TO_POINTER(int(p.role)));
    return item;
  }
  gtk_widget_set_sensitive(item, !p.disabled);
  if (p.submenu && p.submenuCount > 0) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(p.submenu, p.submenuCount));
    return item;
  }
  ShowKeyEquivalent(item, p);
  if (p.command > 0) g_signal_connect(item, "activate", G_CALLBACK(OnChosen), GINT_TO_POINTER(p.command));
  return item;
}

GtkWidget* BuildMenu(const PlatMenuItem* items, int count) {
  GtkWidget* menu = gtk_menu_new();
  for (int i = 0; i < count; i++) {
    if (GtkWidget* item = BuildItem(items[i])) gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  return menu;
}

void RemoveChild(GtkWidget* child, gpointer) { gtk_widget_destroy(child); }

void FillBar(GtkWin* gw) {
  if (!gw->menubar) return;
  gtk_container_foreach(GTK_CONTAINER(gw->menubar), RemoveChild, nullptr);
  for (int i = 0; i < gCount; i++) {
    const PlatMenuItem& top = gItems[i];
    std::string title = GtkValidText(top.title, top.title ? int(std::strlen(top.title)) : 0);
    GtkWidget* item = gtk_menu_item_new_with_label(title.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(top.submenu, top.submenuCount));
    gtk_menu_shell_append(GTK_MENU_SHELL(gw->menubar), item);
  }
  gtk_widget_show_all(gw->menubar);
  gtk_widget_set_visible(gw->menubar, gBarVisible && gCount > 0);
}

void RefillAll(App* app) {
  if (!app) return;
  for (Window* w : app->windows) {
    if (GtkWin* gw = GtkWinOf(w)) FillBar(gw);
  }
}

}  // namespace

void GtkMenuBarAttach(GtkWin* gw, const PlatWindowStyle& style) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  bool takesBar = style.titled && !style.borderless && style.level == 0 && !style.panel;
  if (takesBar) {
    gw->menubar = gtk_menu_bar_new();
    gtk_box_pack_start(GTK_BOX(box), gw->menubar, FALSE, FALSE, 0);
  }
  gtk_box_pack_start(GTK_BOX(box), gw->overlay, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(gw->window), box);
  gtk_widget_show(box);
  if (gw->menubar && gMenuOwner && gw->kit && gw->kit->app == gMenuOwner) FillBar(gw);
}

void GtkSetAppMenu(App* app, const PlatMenuItem* items, int count) {
  gMenuOwner = count > 0 ? app : nullptr;  // the default menu keeps no application
  gItems = count > 0 ? items : nullptr;
  gCount = count > 0 ? count : 0;
  // F10 would open the bar and keep the key from the kit's keymap.
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_set(settings, "gtk-menu-bar-accel", "", nullptr);
  RefillAll(app);
}

void GtkSetMenuBarVisible(bool visible) {
  gBarVisible = visible;
  RefillAll(gMenuOwner);
}

}  // namespace vorn
