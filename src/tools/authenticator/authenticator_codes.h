#pragma once
// One-time codes of the authenticator: base32 secrets, the three digests with their HMAC, TOTP
// over HOTP, and the percent-decoded query parameters of otpauth links.
//
//   CodeTemp ── Base32Decode ── HashOf(Algorithm) ── Hmac ── dynamic truncation ── digits

#include "settings/settings.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

// The most bytes a secret may decode to.
constexpr int kAuthSecretMax = 128;

// Decodes a base32 secret: space, '-' and '=' are skipped, letters of either case and '2'-'7'
// give their five bits, leftover bits are dropped. The byte count (1 to kAuthSecretMax) or -1
// for any other character, no byte at all, or more than kAuthSecretMax bytes.
int Base32Decode(base::Str secret, u8* out);
// Bytes as base32 text without padding (the alphabet A-Z, 2-7), in the temp arena.
base::Str Base32EncodeTemp(const u8* bytes, int n);

// Digests of 20, 64 and 32 bytes.
void Sha1(const void* data, int length, u8* out);
void HashSha512(const void* data, int length, u8* out);
void HashSha256(const void* data, int length, u8* out);

// The account can produce codes: its secret decodes and its algorithm is empty, SHA1, SHA256 or
// SHA512 (ASCII case ignored).
bool AccountOk(const AuthAccountInfo& account);
// The code of the account at a Unix time, in the temp arena: Digits digits (6 unless 6 to 8)
// with leading zeros, or as many '-' when the secret or algorithm is unusable.
base::Str CodeTemp(const AuthAccountInfo& account, i64 unixTime);
// Seconds left in the account's current period at a Unix time (a period of 0 or less is 30).
int AuthSecondsLeft(const AuthAccountInfo& account, i64 unixTime);
// The period that counts: Period, or 30 when it is 0 or less.
int AuthPeriodOf(const AuthAccountInfo& account);

// The percent-decoded value of the first query parameter called name (ASCII case ignored) of a
// URL, in the temp arena; empty when the URL has no '?' or no such parameter.
base::Str QueryParamTemp(base::Str url, base::Str name);
