// Loading and saving the settings file. The record is loaded once; every save rewrites the
// whole file through a temporary of its own and a rename, carrying over keys the schema does not
// know and, under a lock, what another running instance changed (settings_shared_file.cpp).
// Invariants: secrets reach only the secret store, never settings.txt or its backup; a save that
// fails leaves the old file and no temporary behind; a file that existed but could not be read
// whole (unreadable, or text the parser had to drop) is kept as the owner-only "settings.txt.bak",
// its secrets blanked, before anything overwrites it.
#include "settings/settings.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file.h"
#include "base/private_file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "settings/app_data.h"
#include "settings/finder_favorites_posix.h"
#include "settings/settings_internal.h"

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

// Keeps the current file as "settings.txt.bak": its bytes with every secret value blanked, in
// an owner-only file. A file this process cannot read is kept by a hard link, its mode narrowed
// to owner bits at most (the link is the old file itself, replaced under settings.txt next).
bool BackupSettingsFile(base::Str path) {
  TempArenaScope scope;
  base::Str bak = str::JoinTemp(path, ".bak", base::Str());
  base::Str bakTmp = str::JoinTemp(path, ".bak.tmp", base::Str());
  base::Str bytes = file::ReadFile(path);
  if (bytes.s) {
    base::Str blanked = settings_detail::SecretsBlankInTextDup(bytes);
    str::Free(bytes);
    bool ok = blanked.s && PrivateFileReplace(bak, bakTmp, blanked);
    str::Free(blanked);
    return ok;
  }
  if (!FileExists(path)) return true;  // nothing left to keep
  unlink(bakTmp.s);
  if (link(CStrTemp(path), bakTmp.s) != 0) return false;
  struct stat st;
  if (lstat(bakTmp.s, &st) == 0 && (st.st_mode & 077)) chmod(bakTmp.s, st.st_mode & 0600);
  if (file::RenameReplace(bak, bakTmp)) return true;
  unlink(bakTmp.s);
  return false;
}

// The record's field texts, secrets blanked (for telling what this instance changed).
void FieldTextsWithoutSecrets(Settings* s, base::Vec<base::Str>* out) {
  settings_detail::SecretStash stash;
  settings_detail::SecretsBlank(s, &stash);
  settings_detail::SharedFieldTexts(s, out);
  settings_detail::SecretsRestore(&stash);
}

// The text to write over previous: the record's without its secrets, merged with what another
// instance changed, with the previous file's unknown keys carried over. *mine gets the record's
// field texts.
base::Str SerializeWithoutSecrets(base::Str previous, base::Vec<base::Str>* mine) {
  settings_detail::SecretStash stash;
  gStoresMutex.Lock();  // back-end threads must never copy a blanked account
  settings_detail::SecretsBlank(gSettings, &stash);
  settings_detail::SharedFieldTexts(gSettings, mine);
  base::Str text = settings_detail::SharedFileTextDup(gSettings, previous, *mine);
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

namespace {

// The back ends read the services' addresses through their own copies (fs/web_stores.h): the
// settings hand them over when they are read and whenever they are saved after a change.
void HandOverWebOrigins() {
  if (!gSettings) return;
  FsSetWebOrigin(kWebOriginPutioApi, gSettings->PutioApi);
  FsSetWebOrigin(kWebOriginPutioUpload, gSettings->PutioUpload);
  FsSetWebOrigin(kWebOriginPixeldrain, gSettings->PixeldrainApi);
}

}  // namespace

void FavoritesInit() {
  ExplorerFavoritesInit();
  FsSetS3StoreFind(S3StoreFind);
  FsSetSftpStoreFind(SftpStoreFind);
  FsSetPutioStoreFind(PutioStoreFind);
  FsSetPixeldrainStoreFind(PixeldrainStoreFind);
  if (gSettings) return;
  TempArenaScope scope;
  base::Str path = SettingsFilePathTemp();
  base::Str text = file::ReadFile(path);
  bool discarded = false;
  Settings* s = (Settings*)DeserializeStruct(&gSettingsInfo, text, nullptr, &discarded);
  gBackupPending = text.s ? discarded : FileExists(path);
  bool secretsInClear = settings_detail::SecretsLoad(s, gBackupPending);
  if (gBackupPending) settings_detail::SecretsRescue(text);
  base::Vec<base::Str> fields;
  FieldTextsWithoutSecrets(s, &fields);
  settings_detail::SharedFileRemember(&fields);
  str::Free(text);
  gStoresMutex.Lock();
  gSettings = s;
  gStoresMutex.Unlock();
  HandOverWebOrigins();
  if (AssignStoreIds() || secretsInClear) SaveSettings();
  ResolveFavorites();
}

bool gForScreenshots = false;

namespace {

// The save proper, with the lock of saves held.
bool SaveLocked(base::Str path) {
  if (gBackupPending) {
    if (!BackupSettingsFile(path)) return false;
    gBackupPending = false;
  }
  // Secrets first: settings.txt must never name an account whose secret is not stored yet.
  if (!settings_detail::SecretsSave(gSettings)) return false;
  base::Str previous = file::ReadFile(path);
  base::Vec<base::Str> mine;
  base::Str text = SerializeWithoutSecrets(previous, &mine);
  str::Free(previous);
  bool ok = text.s && PrivateFileReplace(path, str::JoinTemp(path, ".tmp", base::Str()), text);
  if (ok) settings_detail::SharedFileRemember(&mine);
  for (base::Str t : mine) str::Free(t);
  mine.Free();
  str::Free(text);
  return ok;
}

}  // namespace

bool SaveSettings() {
  HandOverWebOrigins();
  if (gForScreenshots) return true;
  if (!gSettings) return false;
  TempArenaScope scope;
  base::Str dataDir = settings_detail::DataDirTemp();
  if (!PrivateDirCreate(dataDir)) return false;
  int lock = settings_detail::SharedFileLock(dataDir);
  if (lock < 0) return false;
  bool ok = SaveLocked(SettingsFilePathTemp());
  settings_detail::SharedFileUnlock(lock);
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
  settings_detail::SharedFileForget();
  gBackupPending = false;
  gPanelSizesDirty = false;
}
