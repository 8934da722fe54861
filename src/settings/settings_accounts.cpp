// Remote store accounts and authenticator accounts in the settings record. Back-end threads
// count, copy and find stores under gStoresMutex; the main thread, the only writer, holds it
// while it replaces or appends a record, so a copy never sees half an account. Adding under an
// existing name (exact, then ignoring ASCII case) updates that store and keeps its Id.
#include "base/str_util.h"
#include "fs/remote/remote_index.h"
#include "fs/remote_path.h"
#include "fs/s3/fs_s3.h"
#include "fs/sftp/fs_sftp.h"
#include "settings/settings.h"

namespace {

// Holds the mutex for the lifetime of the object, so the early returns in the functions below
// release it too.
struct StoreLock {
  StoreLock() { gStoresMutex.Lock(); }
  ~StoreLock() { gStoresMutex.Unlock(); }
  // A copy would unlock the mutex a second time in its destructor.
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
};

// Duplicated so that the caller's strings outlive the lock, after which the main thread may free
// the originals. A null field is passed on as "".
base::Str Temp(base::Str s) { return base::StrDupTemp(s.s ? s : base::Str("")); }

// Copies before freeing, since value may be the text the field already holds. An empty value
// resets the field without allocating.
void Replace(base::Str* field, base::Str value) {
  base::Str copy = value.len > 0 ? str::Dup(value) : base::Str();
  str::Free(*field);
  *field = copy;
}

template <typename T>
int StoreIndex(base::Vec<T*>* list, base::Str name) {
  if (!list || name.len <= 0) return -1;
  // The exact pass comes first for names that differ only in case: with Work at 0 and work at 1, a
  // search for work gives 1. A single pass ignoring case would stop at 0 and pick the other
  // account.
  for (int i = 0; i < list->len; i++) {
    if (str::Eq((*list)[i]->Name, name)) return i;
  }
  for (int i = 0; i < list->len; i++) {
    if (str::EqI((*list)[i]->Name, name)) return i;
  }
  return -1;
}

template <typename T>
int LockedCount(base::Vec<T*>* Settings::*member) {
  // Taken before gSettings is read, so the list pointer and its length are seen together, not
  // while the main thread is appending.
  StoreLock lock;
  return gSettings && gSettings->*member ? (gSettings->*member)->len : 0;
}

// Copies store i (or, with i < 0, the store named name) under the lock with copy(store).
template <typename T, typename Copy>
bool LockedCopy(base::Vec<T*>* Settings::*member, int i, base::Str name, Copy copy) {
  StoreLock lock;
  base::Vec<T*>* list = gSettings ? gSettings->*member : nullptr;
  if (!list) return false;
  if (i < 0) i = StoreIndex(list, name);
  // Tested under the lock, because a count the caller took earlier may no longer hold. It also
  // catches the -1 of a failed name search.
  if (i < 0 || i >= list->len) return false;
  // Runs inside the lock and must duplicate what it needs here: once the lock is released, the
  // store's strings may be replaced.
  copy((*list)[i]);
  return true;
}

// Updates the store with that name through fill(store), or appends a new one; then gives it an
// Id, refreshes the favourites, forgets caches of the old and new roots (a new S3 store's cached
// metadata too) and saves.
template <typename T, typename Fill>
bool AddOrUpdate(base::Vec<T*>* Settings::*member, RemoteStoreKind kind, base::Str name, Fill fill) {
  // A reference to the record's own pointer, so the list created below for a first store ends up
  // in the settings.
  base::Vec<T*>*& list = gSettings->*member;
  // Searched without the lock, which is enough because this runs on the main thread and no other
  // thread writes.
  int i = StoreIndex(list, name);
  base::Str oldName;
  if (i >= 0) {
    StoreLock lock;
    // Kept because fill replaces Name. Adding WORK over Work renames the store and so may change
    // its root, and the caches under the old root must still be found afterwards.
    oldName = str::Dup((*list)[i]->Name);
    fill((*list)[i]);
  } else {
    // Zeroed memory is required: fill goes through Replace, which frees the previous text of each
    // field and must find none.
    T* store = (T*)calloc(1, sizeof(T));
    if (!store) return false;
    // Filled without the lock, as no other thread can reach the store until it is appended.
    fill(store);
    StoreLock lock;
    if (!list) list = new base::Vec<T*>();
    list->Append(store);
  }
  // oldName is set only on the update path and so also tells the two cases apart.
  if (oldName.s) {
    base::Str oldRoot = RemoteStoreRootTemp(kind, oldName);
    base::Str newRoot = RemoteStoreRootTemp(kind, name);
    RemoteIndexForget(oldRoot);
    if (!str::Eq(oldRoot, newRoot)) RemoteIndexForget(newRoot);
    if (kind == RemoteStoreS3) {
      S3MetaForget(oldRoot);
      S3MetaForget(newRoot);
    }
    str::Free(oldName);
  } else if (kind == RemoteStoreS3) {
    // A new store may take the root of one removed before, or of paths asked about before it
    // existed: what was cached there belongs to neither.
    S3MetaForget(RemoteStoreRootTemp(kind, name));
  }
  // Ids come first: favourites refer to stores by Id, so they can be resolved against a new store
  // only once it has one. Saving comes last so that the new Id is written too.
  AssignStoreIds();
  ResolveFavorites();
  return SaveSettings();
}

}  // namespace

// Trims its own copy, so it judges the name as callers store it after trimming. The limit of 200
// counts bytes, not characters.
bool StoreNameValid(base::Str name) {
  name = base::StrTrimAscii(name);
  if (name.len < 1 || name.len > 200 || str::Eq(name, ".") || str::Eq(name, "..")) return false;
  for (int i = 0; i < name.len; i++) {
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be
    // negative and fail the test against 0x20. The three separators are refused because the name
    // becomes part of the store's root path.
    unsigned char c = (unsigned char)name.s[i];
    if (c < 0x20 || c == '/' || c == ':' || c == '\\') return false;
  }
  return true;
}

// --- Counting, copying, finding (any thread) ---

int S3StoreCount() { return LockedCount(&Settings::S3Stores); }
int PutioStoreCount() { return LockedCount(&Settings::PutioStores); }
int PixeldrainStoreCount() { return LockedCount(&Settings::PixeldrainStores); }
int SftpStoreCount() { return LockedCount(&Settings::SftpStores); }

namespace {

// Serves both S3StoreAt and S3StoreFind: i >= 0 picks by position, -1 by name. A null info fails
// before the lock is taken, and on failure *info is left untouched. The three functions after it
// work alike.
bool CopyS3(int i, base::Str name, S3StoreInfo* info) {
  return info && LockedCopy(&Settings::S3Stores, i, name, [&](S3Store* s) {
           *info = S3StoreInfo{Temp(s->Name), Temp(s->Access), Temp(s->Secret), Temp(s->Bucket), Temp(s->Endpoint)};
         });
}
bool CopyPutio(int i, base::Str name, PutioStoreInfo* info) {
  return info && LockedCopy(&Settings::PutioStores, i, name, [&](PutioStore* s) {
           *info = PutioStoreInfo{Temp(s->Name), Temp(s->Token)};
         });
}
bool CopyPixeldrain(int i, base::Str name, PixeldrainStoreInfo* info) {
  return info && LockedCopy(&Settings::PixeldrainStores, i, name, [&](PixeldrainStore* s) {
           *info = PixeldrainStoreInfo{Temp(s->Name), Temp(s->ApiKey)};
         });
}
bool CopySftp(int i, base::Str name, SftpStoreInfo* info) {
  return info && LockedCopy(&Settings::SftpStores, i, name, [&](SftpStore* s) {
           *info = SftpStoreInfo{Temp(s->Name),     Temp(s->Host),    s->Port,         Temp(s->User),
                                 Temp(s->Password), Temp(s->KeyFile), Temp(s->KeyPass)};
         });
}

}  // namespace

// A negative index is refused here, since the copy functions would take it as a request to search
// by name.
bool S3StoreAt(int i, S3StoreInfo* info) { return i >= 0 && CopyS3(i, base::Str(), info); }
bool PutioStoreAt(int i, PutioStoreInfo* info) { return i >= 0 && CopyPutio(i, base::Str(), info); }
bool PixeldrainStoreAt(int i, PixeldrainStoreInfo* info) { return i >= 0 && CopyPixeldrain(i, base::Str(), info); }
bool SftpStoreAt(int i, SftpStoreInfo* info) { return i >= 0 && CopySftp(i, base::Str(), info); }
bool S3StoreFind(base::Str name, S3StoreInfo* info) { return name.len > 0 && CopyS3(-1, name, info); }
bool PutioStoreFind(base::Str name, PutioStoreInfo* info) { return name.len > 0 && CopyPutio(-1, name, info); }
bool PixeldrainStoreFind(base::Str name, PixeldrainStoreInfo* info) {
  return name.len > 0 && CopyPixeldrain(-1, name, info);
}
bool SftpStoreFind(base::Str name, SftpStoreInfo* info) { return name.len > 0 && CopySftp(-1, name, info); }

// --- Adding and updating (main thread) ---

bool S3StoreAdd(base::Str name, base::Str access, base::Str secret, base::Str bucket, base::Str endpoint) {
  if (!gSettings) return false;
  name = base::StrTrimAscii(name);
  access = base::StrTrimAscii(access);
  secret = base::StrTrimAscii(secret);
  bucket = base::StrTrimAscii(bucket);
  // Set before the check, so a bucket name used as the store name has to meet the same rules.
  if (name.len <= 0) name = bucket;
  if (!StoreNameValid(name) || access.len <= 0 || secret.len <= 0 || bucket.len <= 0) return false;
  base::Str canonical = S3CanonicalEndpointTemp(base::StrTrimAscii(endpoint));
  return AddOrUpdate(&Settings::S3Stores, RemoteStoreS3, name, [&](S3Store* s) {
    Replace(&s->Name, name);
    Replace(&s->Access, access);
    Replace(&s->Secret, secret);
    Replace(&s->Bucket, bucket);
    Replace(&s->Endpoint, canonical);
  });
}

bool PutioStoreAdd(base::Str name, base::Str token) {
  if (!gSettings) return false;
  name = base::StrTrimAscii(name);
  token = base::StrTrimAscii(token);
  // With this fixed name, a second token added without a name updates the first such account
  // instead of making another.
  if (name.len <= 0) name = base::Str("Put.io");
  if (!StoreNameValid(name) || token.len <= 0) return false;
  return AddOrUpdate(&Settings::PutioStores, RemoteStorePutio, name, [&](PutioStore* s) {
    Replace(&s->Name, name);
    Replace(&s->Token, token);
  });
}

bool PixeldrainStoreAdd(base::Str name, base::Str apiKey) {
  if (!gSettings) return false;
  name = base::StrTrimAscii(name);
  apiKey = base::StrTrimAscii(apiKey);
  // As above, adding a second key without a name replaces the key of the account stored under this
  // default.
  if (name.len <= 0) name = base::Str("Pixeldrain");
  if (!StoreNameValid(name) || apiKey.len <= 0) return false;
  return AddOrUpdate(&Settings::PixeldrainStores, RemoteStorePixeldrain, name, [&](PixeldrainStore* s) {
    Replace(&s->Name, name);
    Replace(&s->ApiKey, apiKey);
  });
}

// password and keyPass are passed on untrimmed, since spaces can be a real part of them; the other
// strings are trimmed.
bool SftpStoreAdd(base::Str name, base::Str host, int port, base::Str user, base::Str password, base::Str keyFile,
                  base::Str keyPass) {
  if (!gSettings) return false;
  name = base::StrTrimAscii(name);
  host = base::StrTrimAscii(host);
  user = base::StrTrimAscii(user);
  keyFile = base::StrTrimAscii(keyFile);
  // 22 is the standard SSH port. It is filled in before SftpValidate, which so sees the port that
  // will be stored.
  if (port <= 0) port = 22;
  if (!StoreNameValid(name)) return false;
  if (!SftpValidate(host, port, user, password, keyFile, keyPass, nullptr, 0)) return false;
  bool ok = AddOrUpdate(&Settings::SftpStores, RemoteStoreSftp, name, [&](SftpStore* s) {
    Replace(&s->Name, name);
    Replace(&s->Host, host);
    s->Port = port;
    Replace(&s->User, user);
    Replace(&s->Password, password);
    Replace(&s->KeyFile, keyFile);
    Replace(&s->KeyPass, keyPass);
  });
  // Runs even when ok is false: after a failed save the record in memory already holds the new
  // host or login, and listings from the old one no longer belong to it.
  SftpListCacheForget(RemoteStoreRootTemp(RemoteStoreSftp, name));
  return ok;
}

// --- Authenticator accounts (main thread, unlocked) ---

int AuthAccountCount() {
  return gSettings && gSettings->AuthenticatorAccounts ? gSettings->AuthenticatorAccounts->len : 0;
}

bool AuthAccountAt(int i, AuthAccountInfo* info) {
  // AuthAccountCount gives 0 without settings or list, so this range test also covers the
  // dereferences below.
  if (!info || i < 0 || i >= AuthAccountCount()) return false;
  // The strings are the record's own, unlike the store copies. They last until AuthAccountsAdd
  // replaces them or AuthAccountsDeleteAll frees the account.
  AuthenticatorAccount* a = (*gSettings->AuthenticatorAccounts)[i];
  *info = AuthAccountInfo{a->Issuer, a->Name, a->Secret, a->Algorithm, a->Digits, a->Period};
  return true;
}

bool AuthAccountsAdd(const AuthAccountInfo* accounts, int n) {
  if (!gSettings) return false;
  base::Vec<AuthenticatorAccount*>*& list = gSettings->AuthenticatorAccounts;
  if (!list) list = new base::Vec<AuthenticatorAccount*>();
  for (int k = 0; k < n && accounts; k++) {
    const AuthAccountInfo& in = accounts[k];
    AuthenticatorAccount* a = nullptr;
    // The secret identifies an account, so adding a known one under a new issuer or name relabels
    // it. Accounts appended earlier in this call are found too: a batch holding one secret twice
    // ends with one entry, filled from the later.
    for (AuthenticatorAccount* e : *list) {
      if (str::Eq(e->Secret, in.Secret)) {
        a = e;
        break;
      }
    }
    if (!a) {
      a = (AuthenticatorAccount*)calloc(1, sizeof(AuthenticatorAccount));
      // Appended while still all zero, so free alone undoes a failed append, and it accepts null
      // after a failed calloc. The batch then goes on with the next account.
      if (!a || !list->Append(a)) {
        free(a);
        continue;
      }
    }
    Replace(&a->Issuer, in.Issuer);
    Replace(&a->Name, in.Name);
    Replace(&a->Secret, in.Secret);
    // Missing values get the usual TOTP defaults of SHA1, 6 digits and 30 seconds: Digits 0 is
    // stored as 6, while 8 stays 8.
    Replace(&a->Algorithm, in.Algorithm.len > 0 ? in.Algorithm : base::Str("SHA1"));
    a->Digits = in.Digits > 0 ? in.Digits : 6;
    a->Period = in.Period > 0 ? in.Period : 30;
  }
  return SaveSettings();
}

bool AuthAccountsDeleteAll() {
  if (!gSettings || !gSettings->AuthenticatorAccounts) return true;
  for (AuthenticatorAccount* a : *gSettings->AuthenticatorAccounts) FreeStruct(&gAuthenticatorAccountInfo, a);
  // The accounts were freed above, so their pointers must leave the list before it is read again.
  // The empty list itself stays for later additions.
  gSettings->AuthenticatorAccounts->Clear();
  return SaveSettings();
}
