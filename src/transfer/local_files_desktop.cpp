// The desktop side of the local file primitives, over GIO: moving to the freedesktop trash
// ("Trash/files" with a ".trashinfo" beside it in "Trash/info" of the user's data folder, or
// the volume's own trash) and opening a path with the desktop's default application. A path
// that cannot be trashed fails; nothing here ever deletes instead.
#include <gio/gio.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "transfer/local_files.h"
#include "window/window_hooks.h"

bool FsMoveToTrash(base::Str path, FsProgressFn, void*) {
  TempArenaScope scope;
  if (path.len <= 0 || !FsHasTrash(path)) return false;
  GFile* file = g_file_new_for_path(CStrTemp(path));
  GError* error = nullptr;
  gboolean ok = g_file_trash(file, nullptr, &error);
  if (error) g_error_free(error);
  g_object_unref(file);
  return ok;
}

bool FsOpenPath(base::Str path) {
  TempArenaScope scope;
  if (path.len <= 0) return false;
  GFile* file = g_file_new_for_path(CStrTemp(path));
  char* uri = g_file_get_uri(file);
  GError* error = nullptr;
  gboolean ok = uri && g_app_info_launch_default_for_uri(uri, nullptr, &error);
  if (error) g_error_free(error);
  g_free(uri);
  g_object_unref(file);
  return ok;
}

namespace {

// The list opens files with the desktop through this hook.
const bool kOpenPathWindowHooks = [] {
  gWindowHooks.fileOps.openPath = &FsOpenPath;
  return true;
}();

}  // namespace
