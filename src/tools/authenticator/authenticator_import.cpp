// Reading the authenticator's imports and writing its export. Every length and varint of a
// migration payload is checked against what remains before it is used, so a truncated or hostile
// payload ends in a plain "could not read" and never reads past its bytes.

#include "tools/authenticator/authenticator_import.h"

#include <limits.h>
#include <math.h>

#include "base/str_util.h"
#include "file_list/path_names.h"
#include "tools/authenticator/authenticator_codes.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"

const char* const kAuthUnreadableMessage =
    "Could not read it. Paste a whole otpauth-migration:// or otpauth:// link, or JSON.";
const char* const kAuthNoTotpMessage = "There are no time-based (TOTP) accounts in it.";
const char* const kAuthSaveFailedMessage = "Could not save the settings.";

namespace {

// A JSON number truncated toward zero, held inside int (a huge or odd number never overflows).
int AuthIntOfNumber(double v) {
  if (!isfinite(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

// Leading decimal digits; 0 without any. Stops growing at INT_MAX.
int AuthLeadingInt(base::Str s) {
  long long v = 0;
  for (int i = 0; i < s.len && s.s[i] >= '0' && s.s[i] <= '9'; i++) {
    v = v * 10 + (s.s[i] - '0');
    if (v > INT_MAX) return INT_MAX;
  }
  return int(v);
}

// --- JSON ---

base::Str AuthJsonText(const vorn::JsonValue* v, base::Str fallback) {
  return v && v->kind == vorn::kJsonString ? v->string : fallback;
}

int AuthJsonInt(const vorn::JsonValue* v, int fallback) {
  return v && v->kind == vorn::kJsonNumber ? AuthIntOfNumber(v->number) : fallback;
}

void AuthAccountFromJson(const vorn::JsonValue* o, std::vector<AuthAccountInfo>* out) {
  AuthAccountInfo a{};
  a.Issuer = AuthJsonText(vorn::JsonGet(o, "issuer"), base::Str(""));
  const vorn::JsonValue* name = vorn::JsonGet(o, "name");
  if (!name) name = vorn::JsonGet(o, "account");
  a.Name = AuthJsonText(name, base::Str(""));
  a.Secret = AuthJsonText(vorn::JsonGet(o, "secret"), base::Str(""));
  a.Algorithm = AuthJsonText(vorn::JsonGet(o, "algorithm"), base::Str("SHA1"));
  a.Digits = AuthJsonInt(vorn::JsonGet(o, "digits"), 6);
  a.Period = AuthJsonInt(vorn::JsonGet(o, "period"), 30);
  AuthApplyLabel(&a);
  if (AccountOk(a)) out->push_back(a);
}

AuthImportStatus AuthImportJson(base::Str text, std::vector<AuthAccountInfo>* out) {
  const vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), text);
  if (!root) return kAuthImportUnreadable;
  if (root->kind == vorn::kJsonObject) {
    if (const vorn::JsonValue* accounts = vorn::JsonGet(root, "accounts")) root = accounts;
  }
  if (root->kind == vorn::kJsonArray) {
    for (const vorn::JsonValue* e = root->firstChild; e; e = e->next) {
      if (e->kind == vorn::kJsonObject) AuthAccountFromJson(e, out);
    }
  } else if (root->kind == vorn::kJsonObject) {
    AuthAccountFromJson(root, out);
  }
  return out->empty() ? kAuthImportNoTotp : kAuthImportAccounts;
}

// --- Migration payloads ---

struct MigrationReader {
  const u8* p;
  int left;
};

// A varint of at most ten bytes; false when it runs past the end or is longer.
bool MigrationReadVarint(MigrationReader* r, u64* out) {
  u64 v = 0;
  for (int i = 0; i < 10; i++) {
    if (r->left <= 0) return false;
    u8 b = *r->p++;
    r->left--;
    v |= u64(b & 0x7f) << (7 * i);
    if (!(b & 0x80)) {
      *out = v;
      return true;
    }
  }
  return false;
}

// A length-delimited field's bytes; false when the length exceeds what remains.
bool MigrationReadBytes(MigrationReader* r, MigrationReader* field) {
  u64 len = 0;
  if (!MigrationReadVarint(r, &len) || len > u64(r->left)) return false;
  *field = MigrationReader{r->p, int(len)};
  r->p += len;
  r->left -= int(len);
  return true;
}

bool MigrationSkip(MigrationReader* r, int n) {
  if (r->left < n) return false;
  r->p += n;
  r->left -= n;
  return true;
}

// Skips a field of an account message by its wire type; false for a group or a field past the end.
bool MigrationSkipField(MigrationReader* r, int wire) {
  u64 ignored = 0;
  MigrationReader field{};
  switch (wire) {
    case 0:
      return MigrationReadVarint(r, &ignored);
    case 1:
      return MigrationSkip(r, 8);
    case 2:
      return MigrationReadBytes(r, &field);
    case 5:
      return MigrationSkip(r, 4);
    default:
      return false;
  }
}

base::Str MigrationTextTemp(const MigrationReader& f) { return base::StrDupTemp((const char*)f.p, f.left); }

// One account message; false when it is malformed inside (the caller drops it). hotp is set for
// an account of the counter-based type.
bool MigrationReadAccount(MigrationReader r, AuthAccountInfo* a, bool* hotp) {
  *a = AuthAccountInfo{base::Str(""), base::Str(""), base::Str(""), base::Str("SHA1"), 6, 30};
  *hotp = false;
  while (r.left > 0) {
    u64 tag = 0, v = 0;
    if (!MigrationReadVarint(&r, &tag)) return false;
    int field = int(tag >> 3), wire = int(tag & 7);
    MigrationReader bytes{};
    if (wire == 2 && field >= 1 && field <= 3) {
      if (!MigrationReadBytes(&r, &bytes)) return false;
      if (field == 1) a->Secret = Base32EncodeTemp(bytes.p, bytes.left);
      if (field == 2) a->Name = MigrationTextTemp(bytes);
      if (field == 3) a->Issuer = MigrationTextTemp(bytes);
    } else if (wire == 0 && field >= 4 && field <= 6) {
      if (!MigrationReadVarint(&r, &v)) return false;
      if (field == 4) a->Algorithm = base::Str(v == 2 ? "SHA256" : v == 3 ? "SHA512" : v == 4 ? "MD5" : "SHA1");
      if (field == 5) a->Digits = v == 2 ? 8 : 6;
      if (field == 6) *hotp = v == 1;
    } else if (!MigrationSkipField(&r, wire)) {
      return false;
    }
  }
  if (!a->Secret.s) a->Secret = base::Str("");
  return true;
}

// Base64 with both alphabets; line breaks and '=' skipped. The byte count, or -1 for a bad
// character or no bytes.
int AuthBase64Decode(base::Str text, u8* out) {
  u32 bits = 0;
  int held = 0, n = 0;
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    if (c == '\n' || c == '\r' || c == '=') continue;
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+' || c == '-' ? 62
            : c == '/' || c == '_' ? 63
                                   : -1;
    if (v < 0) return -1;
    bits = (bits << 6) | u32(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out[n++] = u8(bits >> held);
    }
  }
  return n > 0 ? n : -1;
}

// --- Links ---

// An otpauth://totp/ link: its account when usable.
bool AuthImportOtpauth(base::Str token, std::vector<AuthAccountInfo>* out) {
  const int prefix = 15;  // "otpauth://totp/"
  int q = prefix;
  while (q < token.len && token.s[q] != '?') q++;
  AuthAccountInfo a{};
  a.Name = PercentDecodeTemp(base::Str(token.s + prefix, q - prefix));
  if (!a.Name.s) a.Name = base::Str("");
  a.Secret = QueryParamTemp(token, base::Str("secret"));
  a.Issuer = QueryParamTemp(token, base::Str("issuer"));
  a.Algorithm = QueryParamTemp(token, base::Str("algorithm"));
  base::Str digits = QueryParamTemp(token, base::Str("digits"));
  base::Str period = QueryParamTemp(token, base::Str("period"));
  a.Digits = digits.len > 0 ? AuthLeadingInt(digits) : 6;
  a.Period = period.len > 0 ? AuthLeadingInt(period) : 30;
  AuthApplyLabel(&a);
  if (!AccountOk(a)) return false;
  out->push_back(a);
  return true;
}

// A migration link: recognised when its payload decoded without a structural error.
bool AuthImportMigration(base::Str token, std::vector<AuthAccountInfo>* out) {
  base::Str data = QueryParamTemp(token, base::Str("data"));
  return data.len > 0 && AuthMigrationDecode(data, out);
}

AuthImportStatus AuthImportLinks(base::Str text, std::vector<AuthAccountInfo>* out) {
  int recognised = 0;
  int i = 0;
  while (i < text.len) {
    while (i < text.len && str::IsBlank(text.s[i])) i++;
    int start = i;
    while (i < text.len && !str::IsBlank(text.s[i])) i++;
    base::Str token(text.s + start, i - start);
    if (token.len >= 21 && base::StrStartsWithI(token, "otpauth-migration://")) {
      recognised += AuthImportMigration(token, out) ? 1 : 0;
    } else if (token.len >= 16 && base::StrStartsWithI(token, "otpauth://totp/")) {
      recognised += AuthImportOtpauth(token, out) ? 1 : 0;
    }
  }
  if (!out->empty()) return kAuthImportAccounts;
  return recognised > 0 ? kAuthImportNoTotp : kAuthImportUnreadable;
}

}  // namespace

void AuthApplyLabel(AuthAccountInfo* a) {
  base::Str name = a->Name;
  int colon = 0;
  while (colon < name.len && name.s[colon] != ':') colon++;
  if (colon >= name.len) return;
  base::Str prefix(name.s, colon);
  base::Str rest(name.s + colon + 1, name.len - colon - 1);
  while (rest.len > 0 && rest.s[0] == ' ') rest = base::Str(rest.s + 1, rest.len - 1);
  if (a->Issuer.len == 0) {
    a->Issuer = prefix;
    a->Name = rest;
  } else if (a->Issuer.len == prefix.len && base::StrEqIRest(a->Issuer, prefix)) {
    a->Name = rest;
  }
}

bool AuthMigrationDecode(base::Str data, std::vector<AuthAccountInfo>* out) {
  base::Str buffer = base::AllocStrTemp(data.len);
  if (!buffer.s) return false;
  int n = AuthBase64Decode(data, (u8*)buffer.s);
  if (n < 0) return false;
  MigrationReader r{(const u8*)buffer.s, n};
  size_t before = out->size();
  while (r.left > 0) {
    u64 tag = 0;
    bool ok = MigrationReadVarint(&r, &tag);
    int field = int(tag >> 3), wire = int(tag & 7);
    MigrationReader message{};
    if (ok && wire == 0) {
      u64 ignored = 0;
      ok = MigrationReadVarint(&r, &ignored);
    } else if (ok && wire == 2) {
      ok = MigrationReadBytes(&r, &message);
      AuthAccountInfo a;
      bool hotp = false;
      if (ok && field == 1 && MigrationReadAccount(message, &a, &hotp)) {
        AuthApplyLabel(&a);
        if (!hotp && AccountOk(a)) out->push_back(a);
      }
    } else {
      ok = false;  // a fixed-size or group field at this level
    }
    if (!ok) {
      out->resize(before);
      return false;
    }
  }
  return true;
}

AuthImportStatus AuthParseImport(base::Str text, std::vector<AuthAccountInfo>* out) {
  int i = 0;
  while (i < text.len && str::IsBlank(text.s[i])) i++;
  if (i >= text.len) return kAuthImportUnreadable;
  base::Str rest(text.s + i, text.len - i);
  if (rest.s[0] == '[' || rest.s[0] == '{') return AuthImportJson(rest, out);
  return AuthImportLinks(rest, out);
}

base::Str AuthExportJsonTemp() {
  base::StrBuilder b;
  b.arena = base::GetTempArena();  // the secrets stay out of the heap
  vorn::JsonWriter w{&b};
  w.BeginArray(nullptr);
  for (int i = 0; i < AuthAccountCount(); i++) {
    AuthAccountInfo a;
    if (!AuthAccountAt(i, &a)) continue;
    w.BeginObject(nullptr);
    w.String("issuer", a.Issuer);
    w.String("name", a.Name);
    w.String("secret", a.Secret);
    w.String("algorithm", a.Algorithm);
    w.Number("digits", a.Digits);
    w.Number("period", a.Period);
    w.EndObject();
  }
  w.EndArray();
  return b.AsStr();
}
