// Shared between the files of the settings feature; not for other callers.
#pragma once

#include "settings/settings.h"

namespace settings_detail {

// The "MorvaneFileManager" folder (temp arena); "./MorvaneFileManager" without a data root.
base::Str DataDirTemp();

// --- Secrets of the record (settings_secrets.cpp) ---

// The secret fields' values saved aside while the record is written without them.
struct SecretStash {
  base::Vec<base::Str*> fields;
  base::Vec<base::Str> values;
};
// Moves every non-empty secret field of the record into the stash, leaving it empty.
void SecretsBlank(Settings* s, SecretStash* stash);
void SecretsRestore(SecretStash* stash);
// The secret document of the record (heap, str::Free); empty text when it holds no secret.
base::Str SecretDocBuild(Settings* s);
// Loads the stored documents and fills every empty secret field from them. True when a secret
// was found in the clear in the record (it moves out of settings.txt with the next save).
bool SecretsLoad(Settings* s, bool keepUnmatched);
// Keeps in the secret store the secrets of text the parser dropped after a NUL (read as if each
// NUL ended a line), so the blanked backup loses none: a restored backup finds them by key.
void SecretsRescue(base::Str text);
// Saves the document when it differs from the stored one; false when no backend took it.
bool SecretsSave(Settings* s);
void SecretsFree();
// A settings text (heap, str::Free) whose lines that set a secret field of any list keep their
// key and separator but lose their value. Matched by key alone, wherever the line stands, so a
// block the parser could not place is blanked too. UTF-16 text comes back as UTF-8.
base::Str SecretsBlankInTextDup(base::Str text);

// --- The file shared by instances running at once (settings_shared_file.cpp) ---

// Appends the text of each row of gSettingsInfo for the record (secrets blanked).
void SharedFieldTexts(const Settings* blanked, base::Vec<base::Str>* out);
// The text to write (heap, str::Free) over current, the file's text now (null when missing),
// for the record whose field texts are mine: a field this instance has not changed since it last
// read or wrote the file takes the file's current text, so what another instance wrote stays.
base::Str SharedFileTextDup(const Settings* blanked, base::Str current, const base::Vec<base::Str>& mine);
// After a read or a successful write: the record's field texts (taken over, mine is left empty),
// for the next save to tell what this instance changed.
void SharedFileRemember(base::Vec<base::Str>* mine);
void SharedFileForget();
// Takes the advisory lock of saves in the data folder, waiting for another instance's save to
// end; the descriptor to give SharedFileUnlock, or -1 when it could not be had (nothing saved).
int SharedFileLock(base::Str dataDir);
void SharedFileUnlock(int fd);

// --- Settings palette list (settings_access.cpp) ---
void ScalarsFree();

// --- File browser favourites (home_view_posix.cpp) ---
}  // namespace settings_detail
