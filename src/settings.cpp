// Loading and saving the settings file. The record is loaded once; every save rewrites the
// whole file through "settings.txt.tmp" and a rename, carrying over keys the schema does not
// know. Invariants: secrets reach only the secret store, never settings.txt; a save that fails
// leaves the old file and no ".tmp" behind; a file that existed but could not be read whole is
// kept as "settings.txt.bak" before anything overwrites it.
#include "settings.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app_data.h"
#include "app_globals.h"
#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "home_view_posix.h"
#include "private_file.h"
#include "settings_internal.h"

Settings* gSettings;
base::Vec<base::Str> gFavoritePaths;
bool gPanelSizesDirty;
base::Mutex gStoresMutex;

namespace {

// Set when the file existed at start-up but could not be read whole: the next save keeps it
// as "settings.txt.bak" first, so a bad read never silently replaces the user's settings.
bool gBackupPending;

bool FileExists(base::Str p) {
  struct stat st;
  return p.len > 0 && lstat(CStrTemp(p), &st) == 0;
}

// A text cut short by a NUL (UTF-16 text, which has NULs of its own, is told by its mark).
bool HasStrayNul(base::Str text) {
  if (text.len >= 2) {
    unsigned char a = (unsigned char)text.s[0], b = (unsigned char)text.s[1];
    if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) return false;
  }
  return memchr(text.s, 0, (size_t)text.len) != nullptr;
}

// Keeps the current file as "settings.txt.bak": a hard link when the file system allows one
// (it works even when the file cannot be read), else a copy of its bytes.
bool BackupSettingsFile(base::Str path) {
  TempArenaScope scope;
  base::Str bak = str::JoinTemp(path, ".bak", base::Str());
  base::Str bakTmp = str::JoinTemp(path, ".bak.tmp", base::Str());
  unlink(bakTmp.s);
  if (link(CStrTemp(path), bakTmp.s) == 0) {
    if (file::RenameReplace(bak, bakTmp)) return true;
    unlink(bakTmp.s);
    return false;
  }
  if (errno == ENOENT) return true;  // nothing left to keep
  base::Str bytes = file::ReadFile(path);
  if (!bytes.s) return false;
  bool ok = PrivateFileReplace(bak, bakTmp, bytes);
  str::Free(bytes);
  return ok;
}

// The record's text without its secrets, with the previous file's unknown keys carried over.
base::Str SerializeWithoutSecrets(base::Str previous) {
  settings_detail::SecretStash stash;
  gStoresMutex.Lock();  // back-end threads must never copy a blanked account
  settings_detail::SecretsBlank(gSettings, &stash);
  base::Str text = SerializeStruct(&gSettingsInfo, gSettings, previous);
  settings_detail::SecretsRestore(&stash);
  gStoresMutex.Unlock();
  return text;
}

}  // namespace

namespace settings_detail {

base::Str DataDirTemp() {
  base::Str root = GetAppDataDirTemp();
  if (root.len <= 0) root = base::Str(".");
  return path::JoinTemp(root, "MorvaneFileManager");
}

}  // namespace settings_detail

base::Str SettingsFilePathTemp() { return path::JoinTemp(settings_detail::DataDirTemp(), "settings.txt"); }

void FavoritesInit() {
  ExplorerFavoritesInit();
  if (gSettings) return;
  TempArenaScope scope;
  base::Str path = SettingsFilePathTemp();
  base::Str text = file::ReadFile(path);
  gBackupPending = text.s ? HasStrayNul(text) : FileExists(path);
  Settings* s = (Settings*)DeserializeStruct(&gSettingsInfo, text, nullptr);
  str::Free(text);
  bool secretsInClear = settings_detail::SecretsLoad(s, gBackupPending);
  gStoresMutex.Lock();
  gSettings = s;
  gStoresMutex.Unlock();
  if (AssignStoreIds() || secretsInClear) SaveSettings();
  ResolveFavorites();
}

bool SaveSettings() {
  if (gForScreenshots) return true;
  if (!gSettings) return false;
  TempArenaScope scope;
  base::Str dataDir = settings_detail::DataDirTemp();
  base::Str path = SettingsFilePathTemp();
  if (gBackupPending) {
    if (!BackupSettingsFile(path)) return false;
    gBackupPending = false;
  }
  // Secrets first: settings.txt must never name an account whose secret is not stored yet.
  if (!settings_detail::SecretsSave(gSettings)) return false;
  base::Str previous = file::ReadFile(path);
  base::Str text = SerializeWithoutSecrets(previous);
  str::Free(previous);
  bool ok = text.s && PrivateDirCreate(dataDir) &&
            PrivateFileReplace(path, str::JoinTemp(path, ".tmp", base::Str()), text);
  str::Free(text);
  return ok;
}

void FavoritesFree() {
  ExplorerFavoritesFree();
  for (base::Str& p : gFavoritePaths) str::Free(p);
  gFavoritePaths.Free();
  gStoresMutex.Lock();
  FreeStruct(&gSettingsInfo, gSettings);
  gSettings = nullptr;
  gStoresMutex.Unlock();
  settings_detail::ScalarsFree();
  settings_detail::SecretsFree();
  gBackupPending = false;
  gPanelSizesDirty = false;
}
