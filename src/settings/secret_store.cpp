// The secret document of a data folder in the Secret Service keyring (libsecret) or in an
// owner-only fallback file. The keyring is tried only when a session bus is configured, so a
// machine without one never spawns a bus by autolaunch; its item is keyed by the absolute data
// folder, so test folders never touch the user's own document.
#include "settings/secret_store.h"

#include <libsecret/secret.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "base/file.h"
#include "base/private_file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"

SecretBackend gSecretBackend = SecretBackend::Auto;

namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.morvane.FileManager.Secrets",
      SECRET_SCHEMA_NONE,
      {{"data-dir", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// A session bus is configured: the address variable, or the standard socket of the user's
// runtime folder (which GLib also looks for).
bool SessionBusConfigured() {
  const char* addr = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (addr && *addr) return true;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  TempArenaScope scope;
  struct stat st;
  base::Str bus = path::JoinTemp(base::Str(runtime), "bus");
  return stat(bus.s, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool KeyringWanted() {
  if (gSecretBackend == SecretBackend::File) return false;
  if (gSecretBackend == SecretBackend::Keyring) return true;
  return SessionBusConfigured();
}

// The attribute value: the data folder made absolute, so "-data-dir=x" run from two working
// folders names two documents.
const char* DirKeyTemp(base::Str dataDir) {
  base::Str n = path::NormalizeTemp(dataDir);
  return CStrTemp(n.len > 0 ? n : dataDir);
}

bool KeyringStore(base::Str dataDir, base::Str text) {
  TempArenaScope scope;
  GError* error = nullptr;
  gboolean ok;
  if (text.len > 0) {
    ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Morvane File Manager account secrets",
                                    CStrTemp(text), nullptr, &error, "data-dir", DirKeyTemp(dataDir), nullptr);
  } else {
    secret_password_clear_sync(Schema(), nullptr, &error, "data-dir", DirKeyTemp(dataDir), nullptr);
    ok = error == nullptr;
  }
  if (error) g_error_free(error);
  return ok;
}

}  // namespace

base::Str SecretFilePathTemp(base::Str dataDir) { return path::JoinTemp(dataDir, "secrets.txt"); }

bool SecretKeyringLookup(base::Str dataDir, base::Str* text, bool* answered) {
  *text = base::Str();
  *answered = false;
  if (!KeyringWanted()) return false;
  TempArenaScope scope;
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "data-dir", DirKeyTemp(dataDir), nullptr);
  if (error) {
    g_error_free(error);
    return false;
  }
  *answered = true;
  if (value) {
    *text = base::StrDup(base::Str(value));
    secret_password_free(value);
  }
  return text->s != nullptr;
}

void SecretStoreLoad(base::Str dataDir, SecretDocs* out) {
  *out = SecretDocs();
  SecretKeyringLookup(dataDir, &out->keyring, &out->keyringAnswered);
  TempArenaScope scope;
  out->file = file::ReadFile(SecretFilePathTemp(dataDir));
}

void SecretDocsFree(SecretDocs* docs) {
  base::StrFree(docs->keyring);
  str::Free(docs->file);
  *docs = SecretDocs();
}

bool SecretStoreSave(base::Str dataDir, base::Str text) {
  TempArenaScope scope;
  base::Str filePath = SecretFilePathTemp(dataDir);
  if (KeyringWanted() && KeyringStore(dataDir, text)) {
    // The keyring holds the document now; a copy left in the file would outlive it.
    file::Delete(filePath);
    return true;
  }
  if (gSecretBackend == SecretBackend::Keyring) return false;
  if (text.len <= 0) return file::Delete(filePath);
  if (!PrivateDirCreate(dataDir)) return false;
  return PrivateFileReplace(filePath, str::JoinTemp(filePath, ".tmp", base::Str()), text);
}
