// The authenticator's codes: RFC 6238's published codes for its three test keys (8 digits, and
// their last six digits in 6-digit accounts), oathtool's codes for random secrets at random
// times, secrets written with blanks, dashes, padding and lower case, the secrets and
// algorithms refused, and query parameters of otpauth links.
#include "tools/authenticator/authenticator_codes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "base/temp_arena_scope.h"
#include "test_str.h"

namespace {

// The RFC's keys ("1234567890" repeated to 20, 32 and 64 bytes) in base32.
const char* const kCodesSha1Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// 32 bytes are 256 bits, so the text needs 52 characters of five bits and four '=' to reach 56, a
// multiple of eight. This key therefore runs the decoder over padding as well.
const char* const kCodesSha256Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA====";
// 64 bytes are 512 bits: 103 characters and one '='.
const char* const kCodesSha512Key =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA=";

// The values are matched to the fields by position, and digits and period are both int, so
// swapping them would still compile.
AuthAccountInfo CodesAccount(const char* secret, const char* algorithm, int digits, int period = 30) {
  return AuthAccountInfo{S("Issuer"), S("name"), S(secret), S(algorithm), digits, period};
}

// The codes are text because leading zeros count, as in "07081804". The time is a long long
// because 20000000000 does not fit in 32 bits.
struct CodesVector {
  long long time;
  const char* sha1;
  const char* sha256;
  const char* sha512;
};

// RFC 6238, Appendix B.
const CodesVector kCodesVectors[] = {
    {59, "94287082", "46119246", "90693936"},         {1111111109, "07081804", "68084774", "25091201"},
    {1111111111, "14050471", "67062674", "99943326"}, {1234567890, "89005924", "91819424", "93441116"},
    {2000000000, "69279037", "90698825", "38618901"}, {20000000000, "65353130", "77737706", "47863826"},
};

TEST(AuthenticatorCodes, Rfc6238VectorsInEightAndSixDigits) {
  TempArenaScope scope;
  for (const CodesVector& v : kCodesVectors) {
    // Each key goes with its own algorithm. "sha512" is in lower case on purpose: the algorithm's
    // name has to be accepted in that form too.
    struct {
      const char* key;
      const char* algorithm;
      const char* code;
    } rows[] = {
        {kCodesSha1Key, "SHA1", v.sha1}, {kCodesSha256Key, "SHA256", v.sha256}, {kCodesSha512Key, "sha512", v.sha512}};
    for (const auto& r : rows) {
      EXPECT_EQ(Text(CodeTemp(CodesAccount(r.key, r.algorithm, 8), v.time)), r.code) << r.algorithm << " " << v.time;
      // A shorter code is the tail of the longer one, since both are the same number cut to its
      // last decimal digits: "94287082" becomes "287082".
      EXPECT_EQ(Text(CodeTemp(CodesAccount(r.key, r.algorithm, 6), v.time)), std::string(r.code + 2))
          << r.algorithm << " " << v.time;
    }
  }
  // An empty algorithm is SHA-1.
  EXPECT_EQ(Text(CodeTemp(CodesAccount(kCodesSha1Key, "", 8), 59)), "94287082");
}

// For 9 and 4 digits the code falls back to six, the last six of "94287082". Seven is within the
// range and gives the last seven.
TEST(AuthenticatorCodes, DigitsOutsideSixToEightGiveSix) {
  TempArenaScope scope;
  EXPECT_EQ(Text(CodeTemp(CodesAccount(kCodesSha1Key, "SHA1", 9), 59)), "287082");
  EXPECT_EQ(Text(CodeTemp(CodesAccount(kCodesSha1Key, "SHA1", 4), 59)), "287082");
  EXPECT_EQ(Text(CodeTemp(CodesAccount(kCodesSha1Key, "SHA1", 7), 59)), "4287082");
}

TEST(AuthenticatorCodes, SecretsWithBlanksDashesPaddingAndLowerCaseGiveTheSameCodes) {
  TempArenaScope scope;
  // The reference is the tail of "89005924", so "005924": the comparison also covers a code that
  // starts with zeros.
  std::string clean = Text(CodeTemp(CodesAccount(kCodesSha1Key, "SHA1", 6), 1234567890));
  const char* const forms[] = {
      "gezd gnbv gy3t qojq gezd gnbv gy3t qojq",
      "GEZD-GNBV-GY3T-QOJQ-GEZD-GNBV-GY3T-QOJQ",
      "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ====",
      "gEzDgNbVgY3tQoJqGeZdGnBvGy3TqOjQ",
  };
  for (const char* f : forms) {
    EXPECT_TRUE(AccountOk(CodesAccount(f, "SHA1", 6))) << f;
    EXPECT_EQ(Text(CodeTemp(CodesAccount(f, "SHA1", 6), 1234567890)), clean) << f;
  }
}

// A refused account still gives text of the usual width, one dash for each digit asked for.
TEST(AuthenticatorCodes, UnusableSecretsAndAlgorithmsGiveDashes) {
  TempArenaScope scope;
  struct {
    const char* secret;
    const char* algorithm;
    int digits;
    const char* code;
  } cases[] = {
      {"GEZD1NBV", "SHA1", 6, "------"},  // '1', '8', '9' and '0' are no base32 digits
      {"GEZD8NBV", "SHA1", 6, "------"},
      {"GEZD9NBV", "SHA1", 6, "------"},
      {"GEZD0NBV", "SHA1", 6, "------"},
      {"", "SHA1", 6, "------"},
      {"= - =", "SHA1", 6, "------"},         // no bytes
      {"G", "SHA1", 6, "------"},             // five bits: no whole byte
      {kCodesSha1Key, "MD5", 8, "--------"},  // an algorithm outside the three
      {kCodesSha1Key, "SHA-1", 7, "-------"},
  };
  for (const auto& c : cases) {
    // AccountOk and CodeTemp have to agree: an account that is refused is one that shows dashes.
    EXPECT_FALSE(AccountOk(CodesAccount(c.secret, c.algorithm, c.digits))) << c.secret << " " << c.algorithm;
    EXPECT_EQ(Text(CodeTemp(CodesAccount(c.secret, c.algorithm, c.digits), 59)), c.code) << c.secret;
  }
}

TEST(AuthenticatorCodes, SecretsOfUpTo128BytesDecode) {
  u8 out[kAuthSecretMax];
  std::string s128(128 * 8 / 5 + 1, 'A');  // 205 characters: 1025 bits, 128 whole bytes
  EXPECT_EQ(Base32Decode(S(s128), out), 128);
  // 207 characters hold 1035 bits, which is 129 whole bytes and three bits over.
  std::string s129(129 * 8 / 5 + 1, 'A');  // 207 characters: a 129th byte
  // A key that is too long is refused with -1 instead of being cut to 128 bytes, since a cut key
  // would give wrong codes without any sign of it.
  EXPECT_EQ(Base32Decode(S(s129), out), -1);
}

TEST(AuthenticatorCodes, Base32RoundTrip) {
  TempArenaScope scope;
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Base32 works in groups of five bytes, so lengths 1 to 40 meet each possible size of the last
  // group eight times.
  for (int n = 1; n <= 40; n++) {
    u8 bytes[40], back[kAuthSecretMax];
    for (int i = 0; i < n; i++) bytes[i] = u8(rng());
    base::Str text = Base32EncodeTemp(bytes, n);
    // This has to stop the test on a wrong length, because memcmp would then read bytes of back
    // that were never written.
    ASSERT_EQ(Base32Decode(text, back), n) << Text(text);
    EXPECT_EQ(memcmp(bytes, back, size_t(n)), 0) << Text(text);
  }
}

// Gives what oathtool prints without its line end. Its error output is dropped, so a failed start
// shows up as empty text, which the caller catches by the length.
std::string CodesRunOathtool(const std::string& args) {
  std::string out;
  FILE* p = popen(("oathtool " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[128];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(AuthenticatorCodes, AgreesWithOathtoolOnRandomSecrets) {
  if (access("/usr/bin/oathtool", X_OK) != 0) GTEST_SKIP() << "oathtool is not installed";
  TempArenaScope scope;
  std::mt19937_64 rng(20261217);
  const char* algorithms[] = {"SHA1", "SHA256", "SHA512"};
  // k % 3 picks the algorithm and the digits together (SHA1 with 6, SHA256 with 7, SHA512 with 8),
  // and k % 2 the period. Twelve rounds meet each of the six pairings twice.
  for (int k = 0; k < 12; k++) {
    // n runs from 10 to 69, which stays within key[80]. HMAC hashes a key longer than the block of
    // 64 bytes first, and that path is covered too.
    int n = 10 + int(rng() % 60);  // keys shorter and longer than a SHA-1 or SHA-256 block
    u8 key[80];
    for (int i = 0; i < n; i++) key[i] = u8(rng());
    std::string secret = Text(Base32EncodeTemp(key, n));
    const char* algorithm = algorithms[k % 3];
    int digits = 6 + k % 3;
    int period = k % 2 ? 30 : 60;
    long long at = 1000000000 + (long long)(rng() % 1000000000);
    // Skips "SHA", so "SHA256" leaves "256" for the option --totp=sha256.
    std::string lower = algorithm + 3;
    for (char& c : lower) c = char(tolower(c));
    std::string args = "--totp=sha" + lower + " -d " + std::to_string(digits) + " -s " + std::to_string(period) +
                       " -N @" + std::to_string(at) + " -b " + secret;
    std::string expected = CodesRunOathtool(args);
    // Ends the test when oathtool gave no code, so its failure is not reported as a wrong code of
    // ours.
    ASSERT_EQ(expected.size(), size_t(digits)) << args;
    EXPECT_EQ(Text(CodeTemp(CodesAccount(secret.c_str(), algorithm, digits, period), at)), expected) << args;
  }
}

// At a multiple of the period the whole period is left, never 0: time 60 gives 30, and time 59
// gives 1.
TEST(AuthenticatorCodes, SecondsLeftCountDownThePeriod) {
  EXPECT_EQ(AuthSecondsLeft(CodesAccount(kCodesSha1Key, "SHA1", 6, 30), 60), 30);
  EXPECT_EQ(AuthSecondsLeft(CodesAccount(kCodesSha1Key, "SHA1", 6, 30), 59), 1);
  EXPECT_EQ(AuthSecondsLeft(CodesAccount(kCodesSha1Key, "SHA1", 6, 0), 45), 15) << "period 0 counts as 30";
  EXPECT_EQ(AuthSecondsLeft(CodesAccount(kCodesSha1Key, "SHA1", 6, 60), 45), 15);
}

// A name has to match as a whole, so secretX is not secret, and the first of two equal names wins.
// A missing parameter and an empty one both give empty text, so the result does not tell them
// apart.
TEST(AuthenticatorCodes, QueryParameters) {
  TempArenaScope scope;
  struct {
    const char* url;
    const char* name;
    const char* value;
  } cases[] = {
      {"otpauth://totp/x?secret=ABC&issuer=Git%20Hub", "issuer", "Git Hub"},
      {"otpauth://totp/x?SECRET=ABC", "secret", "ABC"},  // names ignore case
      {"otpauth://totp/x?secretX=1&secret=2", "secret", "2"},
      {"otpauth://totp/x?a=1+2", "a", "1+2"},  // '+' stays '+'
      {"otpauth://totp/x?secret=1&secret=2", "secret", "1"},
      {"otpauth://totp/x?secret", "secret", ""},  // no '='
      {"otpauth://totp/x", "secret", ""},         // no '?'
      {"otpauth://totp/x?secret=", "secret", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(QueryParamTemp(S(c.url), S(c.name))), c.value) << c.url;
}

}  // namespace
