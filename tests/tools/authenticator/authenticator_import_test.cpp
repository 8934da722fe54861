// What the authenticator imports: otpauth links with the label rule, migration payloads written
// here field by field (HOTP and MD5 accounts dropped, a bad base64 character, truncated and
// oversized lengths, a varint of eleven bytes), JSON in its three shapes, and the export read
// back to the same accounts; settings.txt never holds a secret.
#include "tools/authenticator/authenticator_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "tools/authenticator/authenticator_codes.h"

namespace {

// Base32 of "12345678901234567890", the default secret of MigrationOtp, so a decoded account can
// be compared with it.
const char* const kImportSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// --- A migration payload, written by hand ---

std::string MigrationVarint(unsigned long long v) {
  // Writes seven bits per byte, lowest first, with the top bit set on every byte but the last: 300
  // becomes 0xAC 0x02. The loop tests at its end so that 0 still gives one byte.
  std::string out;
  do {
    unsigned char b = v & 0x7f;
    v >>= 7;
    // v has already been shifted here, so a value other than zero means that more bytes follow.
    out += char(v ? b | 0x80 : b);
  } while (v);
  return out;
}
// The tag is the field number shifted by three, plus wire type 2 for data with a length: field 1
// gives 0x0A. Text, raw bytes and nested messages all take this form.
std::string MigrationBytes(int field, const std::string& data) {
  return MigrationVarint((unsigned)field << 3 | 2) + MigrationVarint(data.size()) + data;
}
// Wire type 0 is a plain varint and adds nothing to the tag: field 4 with value 1 is 0x20 0x01.
std::string MigrationNumber(int field, unsigned long long v) {
  return MigrationVarint((unsigned)field << 3) + MigrationVarint(v);
}

// The defaults make an account that the import accepts, so a test sets just the fields it is
// about.
struct MigrationOtp {
  std::string secret = "12345678901234567890";  // raw bytes
  std::string name = "alice@example.com";
  std::string issuer = "GitHub";
  int algorithm = 1;  // 1 SHA1, 2 SHA256, 3 SHA512, 4 MD5
  int digits = 1;     // 1 six, 2 eight
  int type = 2;       // 1 HOTP, 2 TOTP
};

std::string MigrationAccount(const MigrationOtp& o) {
  return MigrationBytes(1, o.secret) + MigrationBytes(2, o.name) + MigrationBytes(3, o.issuer) +
         MigrationNumber(4, o.algorithm) + MigrationNumber(5, o.digits) + MigrationNumber(6, o.type);
}

// Each account is another field 1, which is how the format repeats a field. The id at the end
// takes two bytes, 0xB9 0x60, and the test of cut payloads relies on that.
std::string MigrationPayload(const std::vector<MigrationOtp>& accounts) {
  std::string p;
  for (const MigrationOtp& o : accounts) p += MigrationBytes(1, MigrationAccount(o));
  return p + MigrationNumber(2, 1) + MigrationNumber(3, 1) + MigrationNumber(4, 0) +
         MigrationNumber(5, 12345);  // version, batch size, index, id
}

std::string ImportBase64(const std::string& bytes, bool urlSafe = false) {
  const char* alphabet = urlSafe ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                 : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int held = 0;
  for (unsigned char c : bytes) {
    // Older bits run off the top of the unsigned, which does no harm: at most 13 bits are still
    // waiting to be written.
    bits = bits << 8 | c;
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += alphabet[(bits >> held) & 63];
    }
  }
  // The two or four bits left over are filled up with zeros on the right. The single byte 'x'
  // (0x78) gives "e", then "A" for its last two bits, and padding makes that "eA==".
  if (held > 0) out += alphabet[(bits << (6 - held)) & 63];
  while (out.size() % 4) out += '=';
  return out;
}

// Escapes everything but letters and digits, so the '+', '/' and '=' of base64 reach the parser as
// %2B, %2F and %3D.
std::string ImportPercentEncode(const std::string& s) {
  std::string out;
  // The unsigned type matters: a byte from 0x80 up would otherwise be a negative int, which
  // isalnum does not accept and %02X would print with more than two digits.
  for (unsigned char c : s) {
    if (isalnum(c)) {
      out += char(c);
    } else {
      // Room for '%', two hex digits and the closing zero.
      char buf[4];
      snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string MigrationLink(const std::string& payload) {
  return "otpauth-migration://offline?data=" + ImportPercentEncode(ImportBase64(payload));
}

struct ImportParsed {
  AuthImportStatus status;
  std::vector<AuthAccountInfo> accounts;
};
// Callers pass temporary strings and read the accounts after those are gone, so the accounts' text
// must not depend on the memory of the input.
ImportParsed ImportParse(const std::string& text) {
  ImportParsed p;
  p.status = AuthParseImport(S(text), &p.accounts);
  return p;
}

TEST(AuthImport, MigrationLinkImportsItsTotpAccounts) {
  TempArenaScope scope;
  // Differs from the default in each field that is translated: algorithm 3 has to come back as
  // "SHA512" and digits 2 as 8. The name repeats the issuer so that the prefix has something to
  // remove.
  MigrationOtp eight;
  eight.name = "GitHub:bob";
  eight.algorithm = 3;
  eight.digits = 2;
  ImportParsed p = ImportParse(MigrationLink(MigrationPayload({MigrationOtp{}, eight})));
  ASSERT_EQ(p.status, kAuthImportAccounts);
  ASSERT_EQ(p.accounts.size(), 2u);
  EXPECT_EQ(Text(p.accounts[0].Secret), kImportSecret) << "the bytes come back as base32 without padding";
  EXPECT_EQ(Text(p.accounts[0].Issuer), "GitHub");
  EXPECT_EQ(Text(p.accounts[0].Name), "alice@example.com");
  EXPECT_EQ(Text(p.accounts[0].Algorithm), "SHA1");
  EXPECT_EQ(p.accounts[0].Digits, 6);
  EXPECT_EQ(p.accounts[0].Period, 30);
  EXPECT_EQ(Text(p.accounts[1].Name), "bob") << "the label rule: the issuer's prefix goes";
  EXPECT_EQ(Text(p.accounts[1].Algorithm), "SHA512");
  EXPECT_EQ(p.accounts[1].Digits, 8);
  // The URL-safe alphabet and line breaks in the base64 read the same.
  std::string b64 = ImportBase64(MigrationPayload({MigrationOtp{}}), true);
  b64.insert(8, "\r\n");
  ImportParsed safe;
  // This call takes the bare base64, without the link around it and without percent escapes.
  EXPECT_TRUE(AuthMigrationDecode(S(b64), &safe.accounts));
  EXPECT_EQ(safe.accounts.size(), 1u);
}

TEST(AuthImport, HotpAndMd5AccountsAreDropped) {
  TempArenaScope scope;
  MigrationOtp hotp, md5;
  hotp.type = 1;
  md5.algorithm = 4;
  // The payload itself is sound, so the status has to say that no account was usable, not that the
  // text was unreadable.
  ImportParsed p = ImportParse(MigrationLink(MigrationPayload({hotp, md5})));
  EXPECT_EQ(p.status, kAuthImportNoTotp);
  EXPECT_TRUE(p.accounts.empty());
  EXPECT_STREQ(kAuthNoTotpMessage, "There are no time-based (TOTP) accounts in it.");
  // The usable account stands between the two dropped ones, so dropping one must not end the
  // reading.
  ImportParsed mixed = ImportParse(MigrationLink(MigrationPayload({hotp, MigrationOtp{}, md5})));
  EXPECT_EQ(mixed.status, kAuthImportAccounts);
  EXPECT_EQ(mixed.accounts.size(), 1u);
}

TEST(AuthImport, StructuralErrorsMakeTheLinkUnreadable) {
  TempArenaScope scope;
  std::string good = MigrationPayload({MigrationOtp{}});
  std::string bad = MigrationLink(good);
  // "data=" is five characters long, so this lands after the second base64 character. The escape
  // becomes '!' only once the link is percent-decoded.
  bad.insert(bad.find("data=") + 7, "%21");  // '!' is no base64 character
  // In the first case the id loses its 0x60, and the 0xB9 left over announces a byte that never
  // comes. In the second the length says 55 while eight bytes remain. In the last, eleven bytes
  // are one more than a 64-bit varint can take.
  const std::string payloads[] = {
      good.substr(0, good.size() - 1),                                            // the last varint cut
      MigrationBytes(1, MigrationAccount(MigrationOtp{})).substr(0, 10),          // a length past the end
      MigrationVarint(1 << 3 | 2) + MigrationVarint(1ull << 40) + "x",            // a huge length
      MigrationNumber(2, 1) + MigrationVarint(2 << 3 | 1) + std::string(8, 'x'),  // a fixed-size field outside
      MigrationNumber(2, 1) + MigrationVarint(2 << 3 | 3),                        // a group outside
      MigrationVarint(2 << 3) + std::string(10, '\xff') + "\x01",                 // an eleven-byte varint
  };
  EXPECT_EQ(ImportParse(bad).status, kAuthImportUnreadable);
  EXPECT_STREQ(kAuthUnreadableMessage,
               "Could not read it. Paste a whole otpauth-migration:// or otpauth:// link, or JSON.");
  for (const std::string& p : payloads) {
    // MigrationLink encodes these payloads correctly, so the failure has to come from reading the
    // message and not from the base64.
    ImportParsed parsed = ImportParse(MigrationLink(p));
    EXPECT_EQ(parsed.status, kAuthImportUnreadable) << ImportBase64(p);
    EXPECT_TRUE(parsed.accounts.empty());
  }
  EXPECT_EQ(ImportParse("otpauth-migration://offline?data=").status, kAuthImportUnreadable) << "no payload";
  // Accounts of a link that fails later are all discarded; another token's stay.
  std::string failsLate = MigrationBytes(1, MigrationAccount(MigrationOtp{})) + MigrationVarint(2 << 3 | 5);
  // Ten bytes are 80 bits, exactly 16 base32 characters, so the expected secret below needs no
  // padding.
  MigrationOtp other;
  other.secret = "abcdefghij";
  // The first link holds a complete account before the field that breaks it. Two accounts here
  // would mean that the account of the failed link had been kept.
  ImportParsed both = ImportParse(MigrationLink(failsLate) + "\n" + MigrationLink(MigrationPayload({other})));
  ASSERT_EQ(both.accounts.size(), 1u);
  EXPECT_EQ(Text(both.accounts[0].Secret), "MFRGGZDFMZTWQ2LK");
}

TEST(AuthImport, AMalformedAccountIsDroppedAndTheRestRead) {
  TempArenaScope scope;
  // The same kind of group makes the whole link unreadable at the top level. Inside an account the
  // damage stays there, because the account's length tells the outer reader where the next one
  // starts.
  std::string broken = MigrationBytes(1, "x") + MigrationVarint(7 << 3 | 3);  // a group inside the account
  MigrationOtp good;
  ImportParsed p = ImportParse(MigrationLink(MigrationBytes(1, broken) + MigrationBytes(1, MigrationAccount(good))));
  EXPECT_EQ(p.status, kAuthImportAccounts);
  EXPECT_EQ(p.accounts.size(), 1u);
}

// The part before the first colon is the issuer when the link names none, so "a:b:c" gives "a" and
// "b:c". An issuer parameter wins with its own spelling, and the prefix goes only if it is the
// same name regardless of case. With "Other" the label stays whole.
TEST(AuthImport, OtpauthLinksAndTheLabelRule) {
  TempArenaScope scope;
  struct Case {
    const char* link;
    const char* issuer;
    const char* name;
  } cases[] = {
      {"otpauth://totp/ACME%20Co:%20john@example.com?secret=GEZDGNBV&issuer=acme%20co", "acme co", "john@example.com"},
      {"otpauth://totp/ACME%20Co:%20%20john?secret=GEZDGNBV", "ACME Co", "john"},
      {"otpauth://totp/ACME%20Co:john?secret=GEZDGNBV&issuer=Other", "Other", "ACME Co:john"},
      {"otpauth://totp/a:b:c?secret=GEZDGNBV", "a", "b:c"},
      {"OTPAUTH://TOTP/plain?secret=GEZDGNBV", "", "plain"},
  };
  for (const Case& c : cases) {
    ImportParsed p = ImportParse(c.link);
    ASSERT_EQ(p.accounts.size(), 1u) << c.link;
    EXPECT_EQ(Text(p.accounts[0].Issuer), c.issuer) << c.link;
    EXPECT_EQ(Text(p.accounts[0].Name), c.name) << c.link;
  }
  ImportParsed params = ImportParse("otpauth://totp/x?secret=GEZDGNBV&algorithm=SHA256&digits=8&period=60");
  ASSERT_EQ(params.accounts.size(), 1u);
  EXPECT_EQ(Text(params.accounts[0].Algorithm), "SHA256");
  EXPECT_EQ(params.accounts[0].Digits, 8);
  EXPECT_EQ(params.accounts[0].Period, 60);
  // The two fields fall back differently: digits that cannot be read stay 0 in the parsed account,
  // while an empty period becomes 30 at once. Neither makes the link fail.
  ImportParsed odd = ImportParse("otpauth://totp/x?secret=GEZDGNBV&digits=x&period=");
  ASSERT_EQ(odd.accounts.size(), 1u);
  EXPECT_EQ(odd.accounts[0].Digits, 0) << "no leading digits: 0, which the store keeps as 6";
  EXPECT_EQ(odd.accounts[0].Period, 30);
}

// An otpauth link that cannot be used counts as unreadable, unlike a migration link, which gives
// kAuthImportNoTotp once its payload decodes.
TEST(AuthImport, LinksThatAreNotUsableTotp) {
  TempArenaScope scope;
  EXPECT_EQ(ImportParse("").status, kAuthImportUnreadable);
  EXPECT_EQ(ImportParse(" \t\r\n ").status, kAuthImportUnreadable);
  EXPECT_EQ(ImportParse("hello world").status, kAuthImportUnreadable);
  EXPECT_EQ(ImportParse("otpauth://hotp/x?secret=GEZDGNBV&counter=1").status, kAuthImportUnreadable);
  EXPECT_EQ(ImportParse("otpauth://totp/x?secret=GEZD1NBV").status, kAuthImportUnreadable) << "a bad secret";
  EXPECT_EQ(ImportParse("otpauth://totp/x?secret=GEZDGNBV&algorithm=MD5").status, kAuthImportUnreadable);
  // A migration link that decodes is recognised even without an account.
  EXPECT_EQ(ImportParse(MigrationLink(MigrationNumber(2, 1))).status, kAuthImportNoTotp);
}

TEST(AuthImport, AMigrationLinkAndAnOtpauthLinkOnTwoLines) {
  TempArenaScope scope;
  // Blanks in front, a Windows line end between the links and a line end after them must not
  // matter. The accounts come in the order of the text.
  ImportParsed p = ImportParse("  " + MigrationLink(MigrationPayload({MigrationOtp{}})) +
                               "\r\notpauth://totp/Svc:me?secret=MFRGGZDF\n");
  ASSERT_EQ(p.status, kAuthImportAccounts);
  ASSERT_EQ(p.accounts.size(), 2u);
  EXPECT_EQ(Text(p.accounts[1].Issuer), "Svc");
}

TEST(AuthImport, JsonShapes) {
  TempArenaScope scope;
  // The label rule holds for JSON as well: "Svc: me" loses the issuer's prefix and the blank after
  // it.
  ImportParsed one =
      ImportParse(R"({"issuer":"Svc","account":"Svc: me","secret":"GEZDGNBV","digits":8.9,"period":"x"})");
  ASSERT_EQ(one.accounts.size(), 1u);
  EXPECT_EQ(Text(one.accounts[0].Name), "me") << "\"account\" stands in for \"name\"";
  EXPECT_EQ(one.accounts[0].Digits, 8) << "truncated toward zero";
  EXPECT_EQ(one.accounts[0].Period, 30) << "a string is no number";
  EXPECT_EQ(Text(one.accounts[0].Algorithm), "SHA1");
  // The 5 is no object and is passed over without losing the accounts on either side of it.
  ImportParsed wrapped =
      ImportParse(R"({"accounts":[{"secret":"GEZDGNBV"}, 5, {"secret":"MFRGGZDF","digits":1e300}]})");
  ASSERT_EQ(wrapped.accounts.size(), 2u);
  // The number has to be limited before it is converted, since turning a double outside the range
  // of int into an int is undefined in C++.
  EXPECT_EQ(wrapped.accounts[1].Digits, 2147483647) << "a huge number is held, never overflowed";
  // JSON that parses but holds no usable account, whether the list is empty or the secret is bad,
  // counts as read. Only broken JSON is unreadable.
  EXPECT_EQ(ImportParse("[]").status, kAuthImportNoTotp);
  EXPECT_EQ(ImportParse(R"([{"secret":"0000"}])").status, kAuthImportNoTotp);
  EXPECT_EQ(ImportParse("[{").status, kAuthImportUnreadable);
}

// Adds nothing to SettingsTest; the type gives the suite its own name.
struct AuthStoreTest : SettingsTest {};

TEST_F(AuthStoreTest, ExportImportsBackAndSettingsHoldNoSecret) {
  TempArenaScope scope;
  FavoritesInit();
  // Starts from an empty store, so the indexes and the count of two below refer to this test's
  // accounts alone.
  ASSERT_TRUE(AuthAccountsDeleteAll());
  ImportParsed p = ImportParse(
      "otpauth://totp/A:x?secret=GEZDGNBVGY3TQOJQ&issuer=A&digits=8\n"
      "otpauth://totp/B?secret=MFRGGZDFMZTWQ2LK&algorithm=SHA512&period=60");
  ASSERT_EQ(p.accounts.size(), 2u);
  ASSERT_TRUE(AuthAccountsAdd(p.accounts.data(), 2));
  std::string exported = Text(AuthExportJsonTemp());
  // The whole text is compared, so the order of the keys is fixed too. The second link names no
  // digits and no issuer, and they are written out as 6 and as empty text.
  EXPECT_EQ(exported,
            R"([{"issuer":"A","name":"x","secret":"GEZDGNBVGY3TQOJQ","algorithm":"SHA1","digits":8,"period":30},)"
            R"({"issuer":"","name":"B","secret":"MFRGGZDFMZTWQ2LK","algorithm":"SHA512","digits":6,"period":60}])");
  ImportParsed back = ImportParse(exported);
  ASSERT_EQ(back.accounts.size(), 2u);
  // Compares by index, so the export also has to keep the order of the store.
  for (int i = 0; i < 2; i++) {
    AuthAccountInfo stored;
    ASSERT_TRUE(AuthAccountAt(i, &stored));
    EXPECT_EQ(Text(back.accounts[i].Secret), Text(stored.Secret));
    EXPECT_EQ(Text(back.accounts[i].Issuer), Text(stored.Issuer));
    EXPECT_EQ(Text(back.accounts[i].Name), Text(stored.Name));
    EXPECT_EQ(back.accounts[i].Digits, stored.Digits);
    EXPECT_EQ(back.accounts[i].Period, stored.Period);
  }
  // The same secret again keeps one account with the later fields.
  ImportParsed again = ImportParse("otpauth://totp/Later?secret=GEZDGNBVGY3TQOJQ");
  // The secret identifies an account: this one matches the first, so it replaces that account's
  // fields and the count stays at two.
  ASSERT_TRUE(AuthAccountsAdd(again.accounts.data(), 1));
  EXPECT_EQ(AuthAccountCount(), 2);
  std::string settings = ReadAll(file);
  EXPECT_EQ(settings.find("GEZDGNBVGY3TQOJQ"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("MFRGGZDFMZTWQ2LK"), std::string::npos) << settings;
  // This also gives the two checks above their meaning: the file really holds the accounts, so a
  // missing secret is not just the result of an empty file.
  EXPECT_NE(settings.find("Later"), std::string::npos) << "the account itself is in the settings";
}

}  // namespace
