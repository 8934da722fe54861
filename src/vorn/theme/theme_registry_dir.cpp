// Themes folders of the registry: loading the ".json" files of a folder (at most 128 entries,
// files of 1 byte to 4 MiB), remembering folders so a reload reads them again, reloading
// every theme into a fresh JSON arena, and watching one folder so that edits reload at once.
// A theme file is opened non-blocking and read only when it is a regular file, so a FIFO or a
// device named "x.json" can never stall the main thread.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vorn/base/dir_watch.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/image/assets.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_resolve.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

namespace {

constexpr int kPathBuffer = 1024;

bool IsThemeFileName(const char* name) {
  size_t n = strlen(name);
  return n >= 6 && strcasecmp(name + n - 5, ".json") == 0;
}

// The whole file in a heap buffer with a NUL after it (freed with free()); null for anything
// but a regular file of 1 byte to 4 MiB that reads completely.
char* ReadThemeFile(const char* path, int* len) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  char* data = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kThemeFileMaxBytes) {
    data = static_cast<char*>(malloc((size_t)st.st_size + 1));
    if (data && base::PlatReadAt(fd, 0, data, st.st_size)) {
      data[st.st_size] = 0;
      *len = (int)st.st_size;
    } else {
      free(data);
      data = nullptr;
    }
  }
  close(fd);
  return data;
}

int LoadThemeFile(App* app, const char* folder, const char* name) {
  char path[kPathBuffer];
  int n = snprintf(path, sizeof path, "%s%c%s", folder, '/', name);
  if (n < 0 || n >= kPathBuffer) return 0;  // paths above 1,023 bytes are skipped
  int len = 0;
  char* data = ReadThemeFile(path, &len);
  if (!data) return 0;
  int added = ThemeRegistryLoadStr(app, base::Str(data, len));
  free(data);
  return added;
}

// The folder as given when it names an existing directory, else the asset root's folder of
// that relative path; false when neither exists.
bool ResolveFolder(base::Str folder, char* buf) {
  base::StrCopyCapped(buf, kPathBuffer, folder);
  if (buf[0] && base::PlatDirExists(buf)) return true;
  return AssetsFindDir(folder, buf, kPathBuffer);
}

base::Arena* NewJsonArena() {
  base::ArenaParams p;  // 64 MiB reserved, committed 64 KiB at a time, like the first one
  return base::ArenaAlloc(p);
}

// Step 4 of a reload: the mode not shown gets its entry's new contents installed directly.
void InstallInactive(App* app, const ThemeRegistry* r) {
  const AppThemeState* s = AppGlobalGet<AppThemeState>(app);
  ThemeMode inactive = s && s->mode == ThemeModeDark ? ThemeModeLight : ThemeModeDark;
  const ThemeConfig* c = ThemeRegistryFind(app, r->active[inactive == ThemeModeDark ? 1 : 0]);
  if (!c || (c->is_dark ? ThemeModeDark : ThemeModeLight) != inactive) return;
  Theme fresh;
  ThemeConfigResolve(&fresh, c, inactive == ThemeModeDark ? ThemeDefaultDark() : ThemeDefaultLight());
  ThemeInstall(app, inactive, fresh);
}

void LogWatchFailure(DirWatchError err, const char* path) {
  if (err == 1) return;  // watching is not supported here: nothing to tell
  if (err == 3) {
    base::log(base::fmt("theme: theme file watch limit reached, theme hot reload is disabled: %s",
                        "the file watch limit was reached"));
    return;
  }
  const char* name = err == 0 ? "no error" : err == 2 ? "the folder could not be watched" : "unknown error";
  base::log(base::fmt("theme: failed to watch themes directory %s: %s", path, name));
}

}  // namespace

bool ThemesDirRemember(ThemeRegistry* r, const char* folder) {
  base::Str f(folder);
  for (base::Str known : r->folders) {
    if (base::StrCmp(known, f) == 0) return false;
  }
  base::Str interned = ThemeIntern(r, f);
  return interned.s && r->folders.Append(interned);
}

int ThemesDirLoadFiles(App* app, const char* folder) {
  base::DirEntry* entries = static_cast<base::DirEntry*>(calloc(kThemesDirMaxEntries, sizeof(base::DirEntry)));
  if (!entries) return 0;
  int count = base::PlatListDir(folder, entries, kThemesDirMaxEntries);
  int added = 0;
  for (int i = 0; i < count; i++) {
    if (entries[i].isDir || !IsThemeFileName(entries[i].name)) continue;
    added += LoadThemeFile(app, folder, entries[i].name);
  }
  free(entries);
  return added;
}

int ThemeRegistryLoadDir(App* app, base::Str folder) {
  ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  if (!r || !r->json_arena) return 0;
  char buf[kPathBuffer];
  if (!ResolveFolder(folder, buf) || !ThemesDirRemember(r, buf)) return 0;
  return ThemesDirLoadFiles(app, buf);
}

int ThemeRegistryReload(App* app) {
  ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  if (!r || !r->json_arena) return 0;
  base::Arena* fresh = NewJsonArena();
  if (!fresh) return r->configs.len;  // keep what is loaded rather than lose every theme
  base::Arena* old = r->json_arena;
  r->json_arena = fresh;
  r->configs.Clear();
  ThemeRegistryLoadStr(app, ThemeDefaultSetJson());
  for (int i = 0; i < r->folders.len; i++) ThemesDirLoadFiles(app, r->folders[i].s);
  InstallInactive(app, r);
  ThemeUpdateScope scope;
  ThemeBeginUpdate(app, true, &scope);
  ThemeEndUpdate(&scope);
  base::ArenaDelete(old);
  return r->configs.len;
}

bool ThemeRegistryWatchDir(App* app, base::Str folder, base::Func0 done) {
  ThemeRegistry* r = AppGlobalGet<ThemeRegistry>(app);
  if (!r || !r->json_arena || folder.len < 1) return false;
  char buf[kPathBuffer];
  if (!ResolveFolder(folder, buf)) base::StrCopyCapped(buf, kPathBuffer, folder);
  DirWatchStop(r->watch_id);
  DirWatchError err = 0;
  r->watch_id = DirWatchStart(base::Str(buf), base::MakeFunc0(&ThemeRegistryOnDirChange, app), true, &err);
  if (!r->watch_id) LogWatchFailure(err, buf);
  if (base::PlatDirExists(buf)) ThemesDirRemember(r, buf);
  ThemeRegistryReload(app);
  done.Call();
  return r->watch_id != 0;
}

void ThemeRegistryOnDirChange(App* app) {
  base::log(base::Str("theme: reloading themes..."));
  int count = ThemeRegistryReload(app);
  base::log(base::fmt("theme: themes reloaded successfully (%d).", count));
}

}  // namespace vorn
