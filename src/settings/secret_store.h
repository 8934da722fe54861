// Where the program keeps secrets (store keys, tokens, passwords, passphrases, authenticator
// secrets): one text document per data folder, in the desktop keyring through libsecret when a
// Secret Service answers on the session bus, else in the owner-only file "secrets.txt" of the
// data folder. The document's content is the caller's business.
//
// Saving: keyring first; when it takes the document the file is deleted (no copy in the
// clear), else the file is written. Loading returns both copies: the file, when present, was
// written after the keyring last took a document, so the caller lets it win.
#pragma once

#include "vorn/base/str.h"

enum class SecretBackend {
  Auto,     // keyring when a session bus is configured and answers, else the file
  File,     // the file only (tests, and machines without a keyring)
  Keyring,  // the keyring only; saving fails when it does not answer
};
extern SecretBackend gSecretBackend;

struct SecretDocs {
  base::Str keyring;  // heap (base::StrFree); null when absent or not answering
  base::Str file;     // heap; null when absent
  bool keyringAnswered;
};

// dataDir: the "MorvaneFileManager" folder; it also tells documents of other folders apart.
void SecretStoreLoad(base::Str dataDir, SecretDocs* out);
void SecretDocsFree(SecretDocs* docs);
// An empty text removes the document. False when no backend took it.
bool SecretStoreSave(base::Str dataDir, base::Str text);

// The keyring alone (tests check where a document went).
bool SecretKeyringLookup(base::Str dataDir, base::Str* text, bool* answered);
base::Str SecretFilePathTemp(base::Str dataDir);
