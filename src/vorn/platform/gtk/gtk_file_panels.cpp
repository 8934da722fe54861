// File panels on GTK: a modal GtkFileChooserNative (the desktop's portal chooser where there is
// one, GTK's own dialog otherwise) over the prompt's window, run in its own nested loop. The
// extensions filter in any case ("*.[pP][nN][gG]"); with none the panel shows every file. A
// save panel asks before replacing a file; the runtime asks again when its name rules turn the
// answer into another existing file.

#include <cstring>
#include <string>

#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/runtime/file_panels.h"

namespace vorn {

namespace {

GtkWindow* PanelParent(Window* w) {
  GtkWin* gw = GtkWinOf(w);
  return gw && gw->window ? GTK_WINDOW(gw->window) : nullptr;
}

std::string PanelText(base::Str s) { return GtkValidText(s.s, s.len > 0 ? s.len : 0); }

// One filter holding every extension, named by the prompt's filter names.
void PanelAddFilter(GtkFileChooser* chooser, const PathFilter* filters, int filterCount, const base::Str* exts,
                    int extCount) {
  if (extCount <= 0) return;
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string name;
  for (int i = 0; filters && i < filterCount; i++) {
    if (filters[i].name.len <= 0) continue;
    if (!name.empty()) name += ", ";
    name += PanelText(filters[i].name);
  }
  for (int i = 0; i < extCount; i++) {
    base::Str glob = PanelExtGlobTemp(exts[i]);
    if (!glob.s) continue;
    std::string pattern = GtkValidText(glob.s, glob.len);
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    if (filters && filterCount > 0) continue;
    if (!name.empty()) name += ", ";
    name += pattern;
  }
  gtk_file_filter_set_name(filter, name.c_str());
  gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  gtk_file_chooser_set_filter(chooser, filter);
}

void PanelSetFolder(GtkFileChooser* chooser, base::Str folder) {
  if (folder.len <= 0) return;
  std::string path(folder.s, (size_t)folder.len);
  if (path.find('\0') == std::string::npos) gtk_file_chooser_set_current_folder(chooser, path.c_str());
}

base::Str PanelTemp(const char* path) { return base::StrDupTemp(base::Str(path, (int)std::strlen(path))); }

}  // namespace

bool GtkOpenPanel(Window* w, const PathPrompt& p, const base::Str* exts, int extCount, base::Vec<base::Str>* paths) {
  // GTK's chooser picks files or folders, not both: a prompt allowing both picks files.
  GtkFileChooserAction action =
      p.chooseFolders && !p.chooseFiles ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = PanelText(p.message);
  GtkFileChooserNative* panel =
      gtk_file_chooser_native_new(title.c_str(), PanelParent(w), action, nullptr, nullptr);  // GTK's own labels
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(panel), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, p.allowSeveral);
  PanelSetFolder(chooser, p.startFolder);
  PanelAddFilter(chooser, p.filters, p.filterCount, exts, extCount);
  bool ok = gtk_native_dialog_run(GTK_NATIVE_DIALOG(panel)) == GTK_RESPONSE_ACCEPT;
  if (ok) {
    GSList* chosen = gtk_file_chooser_get_filenames(chooser);
    for (GSList* l = chosen; l; l = l->next) paths->Append(PanelTemp(static_cast<const char*>(l->data)));
    g_slist_free_full(chosen, g_free);
  }
  g_object_unref(panel);
  return ok && paths->len > 0;
}

bool GtkSavePanel(Window* w, const NewPathPrompt& p, base::Str folder, base::Str name, const base::Str* exts,
                  int extCount, base::Str* path) {
  std::string title = PanelText(p.message);
  GtkFileChooserNative* panel =
      gtk_file_chooser_native_new(title.c_str(), PanelParent(w), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(panel), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  PanelSetFolder(chooser, folder);
  if (name.len > 0) gtk_file_chooser_set_current_name(chooser, PanelText(name).c_str());
  bool named = p.filters && p.selectedFilter >= 0 && p.selectedFilter < p.filterCount;
  PanelAddFilter(chooser, named ? &p.filters[p.selectedFilter] : nullptr, named ? 1 : 0, exts, extCount);
  bool ok = gtk_native_dialog_run(GTK_NATIVE_DIALOG(panel)) == GTK_RESPONSE_ACCEPT;
  char* chosen = ok ? gtk_file_chooser_get_filename(chooser) : nullptr;  // null for a place that is no file
  bool answered = chosen != nullptr;
  if (answered) *path = PanelTemp(chosen);
  g_free(chosen);
  g_object_unref(panel);
  return answered && path->len > 0;
}

}  // namespace vorn
