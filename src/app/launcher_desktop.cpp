// The launcher's applications are desktop entries; GIO reads an entry and starts its Exec line
// the way the desktop does (field codes filled with no files, the entry's working folder and
// terminal flag honoured). Kept apart from the launcher because only this file needs the Unix
// part of GIO.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "app/launcher.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"

bool LauncherIsDesktopEntry(base::Str command) { return base::StrEndsWithI(command, base::Str(".desktop")); }

bool LauncherStartDesktopEntry(base::Str path) {
  TempArenaScope scope;
  if (path.len <= 0) return false;
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(CStrTemp(path));
  if (!info) return false;
  GError* error = nullptr;
  gboolean ok = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
  if (error) g_error_free(error);
  g_object_unref(info);
  return ok;
}
