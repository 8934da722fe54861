// The settings file shared by instances running at once. A save takes an advisory lock beside the
// file ("settings.txt.lock") around its read, merge and write, so two saves never interleave, and
// it merges by top-level field: a field this instance has not changed since it last read or wrote
// the file keeps the text the file holds now, so another instance's change survives this save. The
// merge changes the file only; this instance's record keeps its own values.
// Invariant: the remembered texts are the record's own as this instance last read or wrote the
// file, secrets blanked, one per row of gSettingsInfo.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "settings/settings_internal.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"

namespace settings_detail {

namespace {

base::Vec<base::Str> gKnownFields;  // heap texts, one per row (null for comment rows)

void FreeTexts(base::Vec<base::Str>* texts) {
  for (base::Str t : *texts) str::Free(t);
  texts->Free();
}

// The file's field texts where this instance did not change the field and the file holds
// something else: what another instance wrote. False when there is no such field.
bool TakeForeign(base::Str current, const base::Vec<base::Str>& mine, base::StrBuilder* fields) {
  if (gKnownFields.len != gSettingsInfo.fieldCount) return false;  // nothing known: all is ours
  Settings* theirs = (Settings*)DeserializeStruct(&gSettingsInfo, current, nullptr);
  SecretStash stash;
  SecretsBlank(theirs, &stash);  // a file of an older release may still hold them in the clear
  bool foreign = false;
  for (int i = 0; i < gSettingsInfo.fieldCount; i++) {
    bool unchanged = str::Eq(mine[i], gKnownFields[i]);
    base::Str other = unchanged ? SerializeStructField(&gSettingsInfo, theirs, i) : base::Str();
    bool take = unchanged && !str::Eq(other, mine[i]);  // a field the other one emptied is not written
    foreign = foreign || take;
    fields->Append(take ? other : mine[i]);
    str::Free(other);
  }
  SecretsRestore(&stash);
  FreeStruct(&gSettingsInfo, theirs);
  return foreign;
}

}  // namespace

void SharedFieldTexts(const Settings* blanked, base::Vec<base::Str>* out) {
  for (int i = 0; i < gSettingsInfo.fieldCount; i++) out->Append(SerializeStructField(&gSettingsInfo, blanked, i));
}

base::Str SharedFileTextDup(const Settings* blanked, base::Str current, const base::Vec<base::Str>& mine) {
  base::StrBuilder fields;
  // A missing file holds nothing of another instance: the record is the whole truth.
  if (!current.s || !TakeForeign(current, mine, &fields)) return SerializeStruct(&gSettingsInfo, blanked, current);
  Settings* merged = (Settings*)DeserializeStruct(&gSettingsInfo, fields.AsStr(), nullptr);
  base::Str text = SerializeStruct(&gSettingsInfo, merged, current);
  FreeStruct(&gSettingsInfo, merged);
  return text;
}

void SharedFileRemember(base::Vec<base::Str>* mine) {
  FreeTexts(&gKnownFields);
  gKnownFields = *mine;
  *mine = base::Vec<base::Str>();
}

void SharedFileForget() { FreeTexts(&gKnownFields); }

int SharedFileLock(base::Str dataDir) {
  TempArenaScope scope;
  const char* name = CStrTemp(path::JoinTemp(dataDir, "settings.txt.lock"));
  int fd = open(name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == ELOOP && unlink(name) == 0) {
    // A link at the lock's name is not ours to follow; the name is: a new file takes it.
    fd = open(name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  if (fd < 0) return -1;
  // A save holds the lock for one read and one write: ten seconds of waiting is a holder that
  // is stuck, and this save fails rather than hang the window.
  for (int waits = 0; waits < 5000; waits++) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) return fd;  // no locks on this file system
    usleep(2000);
  }
  close(fd);
  base::log("settings: another instance holds settings.txt.lock; the settings were not saved");
  return -1;
}

void SharedFileUnlock(int fd) {
  if (fd >= 0) close(fd);  // closing the only descriptor releases the lock
}

}  // namespace settings_detail
