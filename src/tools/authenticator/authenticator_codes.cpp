// The authenticator's codes. Each digest has one implementation in the program: SHA-1 and
// SHA-512 are the checksum digests, SHA-256 the kit's; the HMAC here works on their raw bytes.
// Nothing here keeps a secret or a code beyond the call.

#include "tools/authenticator/authenticator_codes.h"

#include <string.h>

#include "file_list/path_names.h"
#include "transfer/digests.h"
#include "vorn/base/arena.h"
#include "vorn/base/sha256.h"

namespace {

// Setting bit 0x20 folds 'A'-'F' onto 'a'-'f', so 'F' gives 15. Nothing is validated: callers pass
// only hex text written by the digest functions.
int AuthHexNibble(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

void AuthBytesFromHex(const char* hex, int n, u8* out) {
  for (int i = 0; i < n; i++) out[i] = u8(AuthHexNibble(hex[2 * i]) << 4 | AuthHexNibble(hex[2 * i + 1]));
}

int AuthBase32Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

// One of the three digests by name; false for any other algorithm text.
struct AuthHashKind {
  // Hmac sizes its arrays for the largest kind here, a 128-byte block and a 64-byte digest; a
  // bigger one needs them enlarged.
  void (*fn)(const void* data, int length, u8* out);
  int digest;
  int block;
};

bool HashOf(base::Str algorithm, AuthHashKind* out) {
  if (algorithm.len == 0 || base::StrEqI(algorithm, "SHA1")) {
    *out = AuthHashKind{&Sha1, 20, 64};
  } else if (base::StrEqI(algorithm, "SHA256")) {
    *out = AuthHashKind{&HashSha256, 32, 64};
  } else if (base::StrEqI(algorithm, "SHA512")) {
    *out = AuthHashKind{&HashSha512, 64, 128};
  } else {
    // out stays unset, so callers test the result before using it. The "MD5" that a migration
    // payload can yield ends here, which makes AccountOk drop that account.
    return false;
  }
  return true;
}

// HMAC of a message with a key; the digest goes to out (kind.digest bytes).
void Hmac(const AuthHashKind& kind, const u8* key, int keyLen, const u8* message, int messageLen, u8* out) {
  u8 keyBlock[128] = {};
  // A key longer than the block is replaced by its digest; either way the zeros from the
  // initializer pad the rest of the block.
  if (keyLen > kind.block) {
    kind.fn(key, keyLen, keyBlock);
  } else {
    memcpy(keyBlock, key, size_t(keyLen));
  }
  u8 buffer[128 + 128];  // a block and a message or digest: the counter is 8 bytes
  for (int i = 0; i < kind.block; i++) buffer[i] = keyBlock[i] ^ 0x36;
  memcpy(buffer + kind.block, message, size_t(messageLen));
  u8 inner[64];
  kind.fn(buffer, kind.block + messageLen, inner);
  // The second pass reuses the buffer: the inner digest overwrites the message, and only block
  // plus digest bytes are hashed.
  for (int i = 0; i < kind.block; i++) buffer[i] = keyBlock[i] ^ 0x5c;
  memcpy(buffer + kind.block, inner, size_t(kind.digest));
  kind.fn(buffer, kind.block + kind.digest, out);
  memset(keyBlock, 0, sizeof keyBlock);
  memset(buffer, 0, sizeof buffer);
}

int AuthDigitsOf(const AuthAccountInfo& account) {
  return account.Digits >= 6 && account.Digits <= 8 ? account.Digits : 6;
}

}  // namespace

int Base32Decode(base::Str secret, u8* out) {
  u32 bits = 0;
  int held = 0, n = 0;
  for (int i = 0; i < secret.len; i++) {
    char c = secret.s[i];
    if (c == ' ' || c == '-' || c == '=') continue;
    int v = AuthBase32Value(c);
    if (v < 0) return -1;
    // At most 7 unread bits are held before each step, so what the shift pushes out of the 32 bits
    // was already written. "MY" gives 12 and 24: 12 << 5 | 24 is 408 with 10 bits held, and 408 >>
    // 2 is the byte 102.
    bits = (bits << 5) | u32(v);
    held += 5;
    if (held >= 8) {
      // Tested before the write, so out needs room for exactly kAuthSecretMax bytes.
      if (n == kAuthSecretMax) return -1;
      held -= 8;
      out[n++] = u8(bits >> held);
    }
  }
  return n > 0 ? n : -1;
}

base::Str Base32EncodeTemp(const u8* bytes, int n) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  base::Str out = base::AllocStrTemp((n * 8 + 4) / 5);
  if (!out.s) return base::Str();
  int len = 0, held = 0;
  u32 bits = 0;
  for (int i = 0; i < n; i++) {
    bits = (bits << 8) | bytes[i];
    held += 8;
    while (held >= 5) {
      held -= 5;
      out.s[len++] = kAlphabet[(bits >> held) & 31];
    }
  }
  // The last bits are padded with zeros on the right: the byte 102 leaves 110, which becomes
  // 11000, or 'Y', after the 'M'.
  if (held > 0) out.s[len++] = kAlphabet[(bits << (5 - held)) & 31];
  out.s[len] = 0;
  return base::Str(out.s, len);
}

void Sha1(const void* data, int length, u8* out) {
  Hasher h;
  HasherInit(&h, kChecksumSha1);
  HasherUpdate(&h, data, length);
  char hex[65];
  HasherFinishHex(&h, hex);
  // The hasher finishes as hex, while the HMAC needs raw bytes, so 40 digits turn back into 20
  // bytes.
  AuthBytesFromHex(hex, 20, out);
}

void HashSha512(const void* data, int length, u8* out) {
  struct Sha512 s;
  Sha512Init(&s, false);
  Sha512Update(&s, data, u64(length));
  char hex[129];
  Sha512FinishHex(&s, hex);
  AuthBytesFromHex(hex, 64, out);
}

void HashSha256(const void* data, int length, u8* out) {
  vorn::shell::Sha256(base::Str((const char*)data, length), out);
}

bool AccountOk(const AuthAccountInfo& account) {
  u8 key[kAuthSecretMax];
  AuthHashKind kind;
  // The same two checks as in CodeTemp decide here whether an account gets digits or dashes.
  bool ok = Base32Decode(account.Secret, key) > 0 && HashOf(account.Algorithm, &kind);
  memset(key, 0, sizeof key);
  return ok;
}

int AuthPeriodOf(const AuthAccountInfo& account) { return account.Period > 0 ? account.Period : 30; }

int AuthSecondsLeft(const AuthAccountInfo& account, i64 unixTime) {
  int period = AuthPeriodOf(account);
  i64 into = unixTime % period;
  // The remainder of a negative time is negative: -5 with a period of 30 becomes 25, leaving 5
  // seconds. The result stays between 1 and the period.
  if (into < 0) into += period;
  return period - int(into);
}

base::Str CodeTemp(const AuthAccountInfo& account, i64 unixTime) {
  int digits = AuthDigitsOf(account);
  base::Str out = base::AllocStrTemp(digits);
  if (!out.s) return base::Str();
  out.s[digits] = 0;
  u8 key[kAuthSecretMax];
  AuthHashKind kind;
  int keyLen = Base32Decode(account.Secret, key);
  if (keyLen <= 0 || !HashOf(account.Algorithm, &kind)) {
    memset(out.s, '-', size_t(digits));
    return base::Str(out.s, digits);
  }
  u64 counter = u64(unixTime) / u64(AuthPeriodOf(account));
  u8 message[8];
  // The counter is hashed as eight bytes, most significant first.
  for (int i = 7; i >= 0; i--, counter >>= 8) message[i] = u8(counter);
  u8 digest[64];
  Hmac(kind, key, keyLen, message, 8, digest);
  memset(key, 0, sizeof key);
  // The offset is at most 15, so the four bytes read end at index 18, inside even the 20-byte
  // SHA-1 digest.
  int offset = digest[kind.digest - 1] & 0x0f;
  u32 number = (u32(digest[offset] & 0x7f) << 24) | (u32(digest[offset + 1]) << 16) | (u32(digest[offset + 2]) << 8) |
               u32(digest[offset + 3]);
  // Filling from the right keeps the lowest digits and adds leading zeros: 1357872921 gives
  // "872921" for six digits.
  for (int i = digits - 1; i >= 0; i--, number /= 10) out.s[i] = char('0' + number % 10);
  return base::Str(out.s, digits);
}

base::Str QueryParamTemp(base::Str url, base::Str name) {
  int q = 0;
  while (q < url.len && url.s[q] != '?') q++;
  if (q >= url.len) return base::Str("");
  int i = q + 1;
  while (i <= url.len) {
    int end = i;
    while (end < url.len && url.s[end] != '&') end++;
    base::Str part(url.s + i, end - i);
    // The length test guards the read of the '=', which must follow the name directly, so
    // "secretx=1" does not match "secret".
    if (part.len > name.len && part.s[name.len] == '=' && base::StrEqIRest(base::Str(part.s, name.len), name)) {
      // Decoding comes after the split at '&', so an encoded "%26" stays part of the value.
      base::Str value = PercentDecodeTemp(base::Str(part.s + name.len + 1, part.len - name.len - 1));
      return value.s ? value : base::Str("");
    }
    i = end + 1;
  }
  return base::Str("");
}
