// Menus on GTK: context menus popped up at a point of a window (a nested loop runs until the
// menu closes, answering the chosen row's command, 0 when dismissed), and the application menus:
// a GtkMenuBar atop every framed window, built from the platform items the runtime converted
// (they live in the application's menu arena until the next install, and each install rebuilds
// every bar). Chosen rows report their command index to the
// runtime; roles 5 and 6 minimise and maximise the bar's own window; the other roles mean
// nothing on this desktop and are left out. Key equivalents are only shown: the kit's keymap
// runs the chords, so GTK gets no accelerators and nothing runs twice. The default menu is no
// bar at all (its hide items mean nothing here and the keymap already quits on Ctrl+Q).

#include <cmath>
#include <cstring>

#include "vorn/elements/color.h"
#include "vorn/paint/vector_draw.h"
#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/platform/gtk_keys_table.h"
#include "vorn/runtime/menus.h"

namespace vorn {

namespace {

App* gMenuOwner = nullptr;
const PlatMenuItem* gItems = nullptr;
int gCount = 0;
bool gBarVisible = true;

// How a menu is built: the application's bar reports to the runtime and has no icons; a
// context menu stores the chosen row and shows icons drawn with its window's resources.
struct MenuBuild {
  Window* window = nullptr;  // null for the application's menus
  int* choice = nullptr;     // a context menu's chosen command
};

void ShowKeyEquivalent(GtkWidget* label, const PlatMenuItem& p) {
  guint keyval = MenuHintKeyval(p.keyEquivalent, &gdk_unicode_to_keyval);
  if (!keyval) return;
  guint mods = 0;
  if (p.ctrl) mods |= GDK_CONTROL_MASK;
  if (p.alt) mods |= GDK_MOD1_MASK;
  if (p.shift) mods |= GDK_SHIFT_MASK;
  if (p.cmd) mods |= GDK_SUPER_MASK;
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keyval, GdkModifierType(mods));
}

void OnChosen(GtkMenuItem*, gpointer command) { AppMenuChosen(GPOINTER_TO_INT(command)); }

int* gContextChoice = nullptr;  // the running context menu's answer

void OnContextChosen(GtkMenuItem*, gpointer command) {
  if (gContextChoice) *gContextChoice = GPOINTER_TO_INT(command);
}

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

// The row's icon: its SVG document, else its icon name, drawn 32 pixels square in the label's
// colour and shown at 16 points (sharp on a doubled screen); null when neither draws.
GtkWidget* RowIcon(Window* w, const PlatMenuItem& p, GtkWidget* label) {
  constexpr int kIconPx = 32;
  if (!w || !w->app) return nullptr;
  bool svg = p.svg && p.svgLen >= 1;
  if (!svg && !(p.icon && p.icon[0])) return nullptr;
  PaintApp* paint = AppPaintApp(w->app);
  GdkRGBA fg{0, 0, 0, 1};
  gtk_style_context_get_color(gtk_widget_get_style_context(label), GTK_STATE_FLAG_NORMAL, &fg);
  Rgba tint{u8(fg.red * 255 + 0.5), u8(fg.green * 255 + 0.5), u8(fg.blue * 255 + 0.5), 255};
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconPx, kIconPx);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(image) != kIconPx * 4) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  cairo_surface_flush(image);
  base::Str text = svg ? base::Str(reinterpret_cast<const char*>(p.svg), p.svgLen) : base::Str(p.icon);
  bool drawn = paint && SvgRasterizeWith(paint, text, svg, kIconPx, tint, cairo_image_surface_get_data(image));
  cairo_surface_mark_dirty(image);
  GtkWidget* widget = nullptr;
  if (drawn) {
    cairo_surface_set_device_scale(image, 2, 2);
    widget = gtk_image_new_from_surface(image);
  }
  cairo_surface_destroy(image);
  return widget;
}

GtkWidget* BuildMenu(const PlatMenuItem* items, int count, const MenuBuild& how);

GtkWidget* BuildItem(const PlatMenuItem& p, const MenuBuild& how) {
  if (p.separator) return gtk_separator_menu_item_new();
  if (p.role != 0 && p.role != 5 && p.role != 6) return nullptr;
  // Titles are plain text: an underscore shows as typed, never as a mnemonic.
  std::string title = GtkValidText(p.title, p.title ? int(std::strlen(p.title)) : 0);
  GtkWidget* item = p.checked ? gtk_check_menu_item_new() : gtk_menu_item_new();
  if (p.checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
  GtkWidget* label = gtk_accel_label_new(title.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_hexpand(label, TRUE);
  GtkWidget* icon = p.role == 0 ? RowIcon(how.window, p, label) : nullptr;
  if (icon) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(box), icon, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
  } else {
    gtk_container_add(GTK_CONTAINER(item), label);
  }
  if (p.role != 0) {
    g_signal_connect(item, "activate", G_CALLBACK(OnRole), GINT_TO_POINTER(int(p.role)));
    return item;
  }
  gtk_widget_set_sensitive(item, !p.disabled);
  if (p.submenu && p.submenuCount > 0) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(p.submenu, p.submenuCount, how));
    return item;
  }
  ShowKeyEquivalent(label, p);
  if (p.command > 0 && !p.disabled) {
    g_signal_connect(item, "activate", how.choice ? G_CALLBACK(OnContextChosen) : G_CALLBACK(OnChosen),
                     GINT_TO_POINTER(p.command));
  }
  return item;
}

GtkWidget* BuildMenu(const PlatMenuItem* items, int count, const MenuBuild& how) {
  GtkWidget* menu = gtk_menu_new();
  for (int i = 0; i < count; i++) {
    if (GtkWidget* item = BuildItem(items[i], how)) gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  return menu;
}

void OnContextMenuDone(GtkMenuShell*, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); }

void RemoveChild(GtkWidget* child, gpointer) { gtk_widget_destroy(child); }

void FillBar(GtkWin* gw) {
  if (!gw->menubar) return;
  gtk_container_foreach(GTK_CONTAINER(gw->menubar), RemoveChild, nullptr);
  for (int i = 0; i < gCount; i++) {
    const PlatMenuItem& top = gItems[i];
    std::string title = GtkValidText(top.title, top.title ? int(std::strlen(top.title)) : 0);
    GtkWidget* item = gtk_menu_item_new_with_label(title.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(top.submenu, top.submenuCount, MenuBuild{}));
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

int GtkShowMenu(Window* w, const PlatMenuItem* rows, int count, float x, float y) {
  GtkWin* gw = GtkWinOf(w);
  if (!gw || !gw->area || !rows || count <= 0 || !gtk_widget_get_realized(gw->area)) return 0;
  int choice = 0;
  GtkWidget* menu = BuildMenu(rows, count, MenuBuild{w, &choice});
  gtk_widget_show_all(menu);
  gtk_menu_attach_to_widget(GTK_MENU(menu), gw->area, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // GTK deactivates the menu before it activates the chosen row, in the same dispatch: the
  // loop ends only after that dispatch, so the choice is in by then.
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnContextMenuDone), loop);
  int* outer = gContextChoice;
  gContextChoice = &choice;
  GdkRectangle at{(int)std::floor(x), (int)std::floor(y), 1, 1};
  GdkEvent* trigger = gtk_get_current_event();
  gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(gw->area), &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  if (trigger) gdk_event_free(trigger);
  if (gtk_widget_get_visible(menu)) g_main_loop_run(loop);
  gContextChoice = outer;
  g_main_loop_unref(loop);
  gtk_widget_destroy(menu);
  // Frames asked for while the menu ran were held back: they are drawn now.
  if (w->app) {
    for (Window* other : w->app->windows) {
      GtkWin* og = GtkWinOf(other);
      if (og && og->area && og->frameDue) gtk_widget_queue_draw(og->area);
    }
  }
  return choice;
}

void GtkSetMenuBarVisible(bool visible) {
  gBarVisible = visible;
  RefillAll(gMenuOwner);
}

}  // namespace vorn
