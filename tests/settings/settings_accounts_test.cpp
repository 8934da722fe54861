// Store and authenticator accounts: names, defaults, updates that keep the Id, lookups by name,
// SFTP validation before anything is stored.
#include "settings_test_util.h"

namespace {

// Adds, updates and looks up accounts through the store calls, checking which input is refused and
// what is filled in for values left empty. Adding an account that already exists updates it in
// place: S3 stores are matched by name regardless of case, authenticator accounts by their secret.
// Refused input must leave the lists as they were, so counts are checked after the failures. Later
// steps in a test build on the accounts that earlier ones stored, including their positions.
TEST_F(SettingsTest, S3NamesAndUpdates) {
  FavoritesInit();
  EXPECT_FALSE(S3StoreAdd("..", "A", "S", "b", ""));
  EXPECT_FALSE(S3StoreAdd("a:b", "A", "S", "b", ""));
  EXPECT_FALSE(S3StoreAdd(S(std::string(201, 'n')), "A", "S", "b", ""));
  EXPECT_FALSE(S3StoreAdd("ok", "", "S", "b", ""));
  EXPECT_EQ(S3StoreCount(), 0);
  // 200 characters is the longest name accepted; 201 was refused above.
  EXPECT_TRUE(S3StoreAdd(S(std::string(200, 'n')), "A", "S", "b", ""));
  // A blank name falls back to the trimmed bucket name. The endpoint loses its scheme and path and
  // is lowercased, but keeps its port.
  EXPECT_TRUE(S3StoreAdd("  ", " A ", "S", " photos ", " HTTPS://S3.EU.Example.COM:9000/path/ "));
  S3StoreInfo info;
  ASSERT_TRUE(S3StoreFind("photos", &info));
  EXPECT_EQ(Std(info.Name), "photos");
  EXPECT_EQ(Std(info.Access), "A");
  EXPECT_EQ(Std(info.Endpoint), "s3.eu.example.com:9000");

  ASSERT_TRUE(S3StoreAdd("Docs", "A1", "S1", "b1", "http://10.0.0.1:9000"));
  std::string id = Std((*gSettings->S3Stores)[2]->Id);
  ASSERT_TRUE(IsStoreId(id, "Docs")) << id;
  ASSERT_TRUE(S3StoreAdd("docs", "A2", "S2", "b2", ""));
  ASSERT_EQ(S3StoreCount(), 3);
  // The Id must outlive a rename, because stored locations refer to the account by it.
  EXPECT_EQ(Std((*gSettings->S3Stores)[2]->Id), id);
  ASSERT_TRUE(S3StoreFind("DOCS", &info));
  EXPECT_EQ(Std(info.Name), "docs");
  EXPECT_EQ(Std(info.Bucket), "b2");
  EXPECT_EQ(Std(info.Endpoint), "s3.amazonaws.com");
}

TEST_F(SettingsTest, FindPrefersAnExactName) {
  MakeDataDir();
  // Only the letter case of the names differs, so a search that took the first loose match would
  // return "home" for "Home". With no exact match, "HOME" gets the first entry.
  WriteAll(file,
           "PutioStores [\n\t[\n\t\tName = home\n\t\tId = home-1\n\t]\n"
           "\t[\n\t\tName = Home\n\t\tId = Home-2\n\t\tToken = t2\n\t]\n]\n");
  FavoritesInit();
  PutioStoreInfo info;
  ASSERT_TRUE(PutioStoreFind("Home", &info));
  EXPECT_EQ(Std(info.Token), "t2");
  ASSERT_TRUE(PutioStoreFind("HOME", &info));
  EXPECT_EQ(Std(info.Name), "home");
  EXPECT_FALSE(PutioStoreFind(base::Str(""), &info));
  EXPECT_FALSE(PutioStoreFind("home", nullptr));
  EXPECT_FALSE(PutioStoreAt(2, &info));
}

TEST_F(SettingsTest, DefaultNamesOfPutioAndPixeldrain) {
  FavoritesInit();
  EXPECT_FALSE(PutioStoreAdd("", "  "));
  ASSERT_TRUE(PutioStoreAdd("", "tok"));
  ASSERT_TRUE(PixeldrainStoreAdd(" ", "key"));
  PutioStoreInfo p;
  PixeldrainStoreInfo x;
  ASSERT_TRUE(PutioStoreAt(0, &p));
  ASSERT_TRUE(PixeldrainStoreAt(0, &x));
  EXPECT_EQ(Std(p.Name), "Put.io");
  EXPECT_EQ(Std(x.Name), "Pixeldrain");
}

TEST_F(SettingsTest, SftpAccountsAreValidatedFirst) {
  FavoritesInit();
  // A host that starts with a dash could be taken for an option on an ssh command line.
  EXPECT_FALSE(SftpStoreAdd("Box", "-oProxyCommand=x", 22, "me", "pw", "", ""));
  EXPECT_FALSE(SftpStoreAdd("", "host", 22, "me", "pw", "", ""));
  EXPECT_FALSE(SftpStoreAdd("Box", "host", 22, "me", "", "", ""));
  EXPECT_EQ(SftpStoreCount(), 0);
  // Name, host and user are trimmed, but the password keeps its blanks, since they may be part of
  // it. Port 0 becomes 22.
  ASSERT_TRUE(SftpStoreAdd(" Box ", " host ", 0, " me ", " pw ", "", ""));
  SftpStoreInfo info;
  ASSERT_TRUE(SftpStoreAt(0, &info));
  EXPECT_EQ(Std(info.Name) + "|" + Std(info.Host) + "|" + Std(info.User) + "|" + Std(info.Password),
            "Box|host|me| pw ");
  EXPECT_EQ(info.Port, 22);
}

TEST_F(SettingsTest, AuthenticatorAccountsUpdateBySecret) {
  FavoritesInit();
  EXPECT_TRUE(AuthAccountsDeleteAll());
  AuthAccountInfo in[] = {{"GitHub", "me", "SECRETONE", "", 0, -1}, {"Mail", "me", "SECRETTWO", "SHA256", 8, 60}};
  ASSERT_TRUE(AuthAccountsAdd(in, 2));
  // The secret equals that of the first entry, so this replaces its other fields and the count
  // stays at 2.
  AuthAccountInfo again{"GitHub", "renamed", "SECRETONE", "SHA512", 7, 15};
  ASSERT_TRUE(AuthAccountsAdd(&again, 1));
  ASSERT_EQ(AuthAccountCount(), 2);
  AuthAccountInfo a;
  ASSERT_TRUE(AuthAccountAt(0, &a));
  EXPECT_EQ(Std(a.Name) + "|" + Std(a.Algorithm), "renamed|SHA512");
  ASSERT_TRUE(AuthAccountAt(1, &a));
  // One number checks both fields: 8 digits and a period of 60 give 860, and the defaults 6 and 30
  // give 630 below.
  EXPECT_EQ(a.Digits * 100 + a.Period, 860);

  AuthAccountInfo defaults{"X", "y", "SECRETTHREE", "", 0, -1};
  ASSERT_TRUE(AuthAccountsAdd(&defaults, 1));
  ASSERT_TRUE(AuthAccountAt(2, &a));
  EXPECT_EQ(Std(a.Algorithm), "SHA1");
  EXPECT_EQ(a.Digits * 100 + a.Period, 630);

  Reload();
  ASSERT_EQ(AuthAccountCount(), 3);
  ASSERT_TRUE(AuthAccountAt(0, &a));
  EXPECT_EQ(Std(a.Secret), "SECRETONE");
  EXPECT_TRUE(AuthAccountsDeleteAll());
  EXPECT_EQ(AuthAccountCount(), 0);
  // With the last secret gone, the secrets file is removed, not left empty.
  EXPECT_EQ(ReadAll(dataDir + "/secrets.txt"), "<missing>");
}

TEST(SettingsStoreNames, Validity) {
  struct {
    const char* name;
    bool ok;
  } cases[] = {{"Docs", true}, {"  spaced  ", true}, {"", false},     {"   ", false},  {".", false}, {"..", false},
               {"...", true},  {"a/b", false},       {"a\\b", false}, {"a\tb", false}, {"é", true}};
  for (auto& c : cases) EXPECT_EQ(StoreNameValid(c.name), c.ok) << c.name;
}

}  // namespace
