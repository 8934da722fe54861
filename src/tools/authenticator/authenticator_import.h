#pragma once
// What the authenticator imports and exports: the JSON it writes, otpauth://totp/ links and the
// otpauth-migration:// links of an authenticator app's export (a base64 protocol-buffers payload).
//
//   AuthParseImport ── JSON? ── accounts from objects
//                   └─ tokens ── otpauth link ── label rule
//                              └─ migration link ── base64 ── payload ── account messages

#include <vector>

#include "settings/settings.h"
#include "vorn/base/str.h"

// How an import text was read.
enum AuthImportStatus {
  kAuthImportAccounts,    // at least one usable account
  kAuthImportNoTotp,      // readable, but no time-based account in it
  kAuthImportUnreadable,  // empty, not JSON and no recognised link
};

// The messages of the import dialog for a failed import.
extern const char* const kAuthUnreadableMessage;
extern const char* const kAuthNoTotpMessage;
extern const char* const kAuthSaveFailedMessage;

// Reads an import text into usable accounts (strings in the temp arena).
AuthImportStatus AuthParseImport(base::Str text, std::vector<AuthAccountInfo>* out);
// Decodes one migration payload (the base64 text of its "data" parameter, already
// percent-decoded) and appends its usable accounts; false (nothing appended) on a structural
// error: a bad base64 character, no bytes, or a field or length that runs past the end.
bool AuthMigrationDecode(base::Str data, std::vector<AuthAccountInfo>* out);
// The label rule: with an empty issuer the label's "prefix: rest" gives Issuer and Name; with the
// prefix as issuer (ASCII case ignored) the rest is the Name; otherwise the label stays whole.
void AuthApplyLabel(AuthAccountInfo* account);
// The stored accounts as a compact JSON array, in the temp arena.
base::Str AuthExportJsonTemp();
