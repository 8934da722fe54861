// The S3 connection record as tables, without network: canonical endpoints; host, addressing
// and region for Amazon (global, regional, dualstack), R2, B2 and other services; switching
// region; the region cache behind ConnOpen; and which hints of an error reply are followed.
#include <gtest/gtest.h>

#include <string>

#include "fs/s3/s3_client.h"
#include "test_str.h"

namespace {

std::string ConnOwned(base::Str s) {
  std::string out = Text(s);
  base::StrFree(s);
  return out;
}

TEST(S3Endpoint, CanonicalForms) {
  struct Case {
    const char* typed;
    const char* canonical;
  };
  const Case cases[] = {
      {"", "s3.amazonaws.com"},
      {"   ", "s3.amazonaws.com"},
      {"https://", "s3.amazonaws.com"},
      {"  HTTPS://Minio.Example:9000/some/path/ ", "minio.example:9000"},
      {"s3.EU-West-1.amazonaws.com/", "s3.eu-west-1.amazonaws.com"},
      {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
      {"HTTP://Store.Example/x", "http://store.example"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConnOwned(CanonicalEndpointDup(S(c.typed))), c.canonical) << c.typed;
  }
}

TEST(S3Endpoint, HostAddressingAndRegion) {
  struct Case {
    const char* endpoint;
    const char* bucket;
    const char* host;
    const char* region;
    const char* basePath;
    bool tls, virtualHost, amazon;
  };
  const Case cases[] = {
      {"", "photos", "photos.s3.amazonaws.com", "us-east-1", "/", true, true, true},
      {"s3.eu-west-1.amazonaws.com", "my.photos", "s3.eu-west-1.amazonaws.com", "eu-west-1", "/my.photos", true, false,
       true},
      {"s3.eu-west-1.amazonaws.com", "photos", "photos.s3.eu-west-1.amazonaws.com", "eu-west-1", "/", true, true, true},
      {"s3.us-east-1.amazonaws.com", "my.photos", "s3.amazonaws.com", "us-east-1", "/my.photos", true, false, true},
      {"s3.dualstack.ap-south-1.amazonaws.com", "photos", "photos.s3.ap-south-1.amazonaws.com", "ap-south-1", "/", true,
       true, true},
      {"https://0123ABC.r2.cloudflarestorage.com/", "photos", "0123abc.r2.cloudflarestorage.com", "auto", "/photos",
       true, false, false},
      {"r2.cloudflarestorage.com", "photos", "r2.cloudflarestorage.com", "auto", "/photos", true, false, false},
      {"s3.eu-central-003.backblazeb2.com", "photos", "s3.eu-central-003.backblazeb2.com", "eu-central-003", "/photos",
       true, false, false},
      {"backblazeb2.example.backblazeb2.com", "photos", "backblazeb2.example.backblazeb2.com", "us-east-1", "/photos",
       true, false, false},
      {"http://127.0.0.1:39000", "photos", "127.0.0.1:39000", "us-east-1", "/photos", false, false, false},
      {"Minio.Example:9000", "my photos+x", "minio.example:9000", "us-east-1", "/my%20photos%2Bx", true, false, false},
  };
  for (const Case& c : cases) {
    S3Conn conn;
    ASSERT_TRUE(ConnInit(&conn, S("AK"), S("SK"), S(c.bucket), S(c.endpoint))) << c.endpoint;
    EXPECT_EQ(Text(conn.host), c.host) << c.endpoint;
    EXPECT_EQ(Text(conn.region), c.region) << c.endpoint;
    EXPECT_EQ(Text(conn.basePath), c.basePath) << c.endpoint;
    EXPECT_EQ(conn.tls, c.tls) << c.endpoint;
    EXPECT_EQ(conn.virtualHost, c.virtualHost) << c.endpoint;
    EXPECT_EQ(conn.amazon, c.amazon) << c.endpoint;
    EXPECT_FALSE(conn.regionSettled);
    ConnFree(&conn);
    ConnFree(&conn);  // a freed record may be freed again
    EXPECT_EQ(conn.host.len, 0);
  }
}

TEST(S3Endpoint, IncompleteRecordsFail) {
  struct Case {
    const char *access, *secret, *bucket;
  };
  const Case cases[] = {{"", "SK", "b"}, {"AK", "", "b"}, {"AK", "SK", ""}};
  for (const Case& c : cases) {
    S3Conn conn;
    EXPECT_FALSE(ConnInit(&conn, S(c.access), S(c.secret), S(c.bucket), S(""))) << c.access << c.secret << c.bucket;
    ConnFree(&conn);
    S3StoreInfo store{S("n"), S(c.access), S(c.secret), S(c.bucket), S("")};
    EXPECT_FALSE(ConnOpen(&conn, store));
    ConnFree(&conn);
  }
}

TEST(S3Endpoint, RegionOfAmazonHosts) {
  struct Case {
    const char* host;
    const char* region;
  };
  const Case cases[] = {
      {"s3.amazonaws.com", "us-east-1"},           {"S3.AMAZONAWS.COM", "us-east-1"},
      {"s3.eu-west-2.amazonaws.com", "eu-west-2"}, {"s3.dualstack.us-west-2.amazonaws.com", "us-west-2"},
      {"s3..amazonaws.com", "us-east-1"},          {"storage.example.com", "us-east-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnOwned(RegionOfAmazonHostDup(S(c.host))), c.region) << c.host;
}

TEST(S3Endpoint, ApplyRegionMovesOnlyAmazonHosts) {
  struct Case {
    const char* endpoint;
    const char* bucket;
    const char* region;
    const char* host;
  };
  const Case cases[] = {
      {"", "photos", "eu-west-2", "photos.s3.eu-west-2.amazonaws.com"},
      {"s3.eu-west-1.amazonaws.com", "photos", "us-east-1", "photos.s3.amazonaws.com"},
      {"", "my.photos", "eu-west-2", "s3.eu-west-2.amazonaws.com"},
      {"s3.eu-west-1.amazonaws.com", "my.photos", "us-east-1", "s3.amazonaws.com"},
      {"acct.r2.cloudflarestorage.com", "photos", "eu-west-2", "acct.r2.cloudflarestorage.com"},
      {"s3.us-west-004.backblazeb2.com", "photos", "eu-west-2", "s3.us-west-004.backblazeb2.com"},
      {"http://127.0.0.1:9", "photos", "eu-west-2", "127.0.0.1:9"},
  };
  for (const Case& c : cases) {
    S3Conn conn;
    ASSERT_TRUE(ConnInit(&conn, S("AK"), S("SK"), S(c.bucket), S(c.endpoint)));
    std::string basePath = Text(conn.basePath);
    ApplyRegion(&conn, S(c.region));
    EXPECT_EQ(Text(conn.region), c.region) << c.endpoint << " " << c.bucket;
    EXPECT_EQ(Text(conn.host), c.host) << c.endpoint << " " << c.bucket;
    EXPECT_EQ(Text(conn.basePath), basePath) << "the addressing style stays";
    ApplyRegion(&conn, S(""));
    EXPECT_EQ(Text(conn.region), c.region) << "an empty region changes nothing";
    ConnFree(&conn);
  }
}

TEST(S3Endpoint, RememberedRegionsStartLaterConnections) {
  S3StoreInfo store{S("a"), S("AK"), S("SK"), S("conn-test-remembered"), S("")};
  S3Conn first;
  ASSERT_TRUE(ConnOpen(&first, store));
  EXPECT_EQ(Text(first.regionKey), "conn-test-remembered\n");
  EXPECT_FALSE(first.regionSettled);
  ApplyRegion(&first, S("ap-northeast-1"));
  RememberRegion(&first);
  EXPECT_TRUE(first.regionSettled);
  ConnFree(&first);

  S3Conn second;
  ASSERT_TRUE(ConnOpen(&second, store));
  EXPECT_TRUE(second.regionSettled);
  EXPECT_EQ(Text(second.region), "ap-northeast-1");
  EXPECT_EQ(Text(second.host), "conn-test-remembered.s3.ap-northeast-1.amazonaws.com");
  ConnFree(&second);

  // Another endpoint text is another key: nothing is taken over.
  S3StoreInfo other{S("a"), S("AK"), S("SK"), S("conn-test-remembered"), S("http://127.0.0.1:9")};
  S3Conn third;
  ASSERT_TRUE(ConnOpen(&third, other));
  EXPECT_FALSE(third.regionSettled);
  EXPECT_EQ(Text(third.region), "us-east-1");
  ConnFree(&third);

  // A record not opened from a store never writes the cache.
  S3Conn check;
  ASSERT_TRUE(ConnInit(&check, S("AK"), S("SK"), S("conn-test-unkept"), S("")));
  ApplyRegion(&check, S("eu-north-1"));
  RememberRegion(&check);
  EXPECT_FALSE(check.regionSettled);
  ConnFree(&check);
  S3StoreInfo unkept{S("u"), S("AK"), S("SK"), S("conn-test-unkept"), S("")};
  ASSERT_TRUE(ConnOpen(&check, unkept));
  EXPECT_EQ(Text(check.region), "us-east-1");
  ConnFree(&check);
}

TEST(S3Endpoint, RegionHintsOfErrorReplies) {
  struct Case {
    const char* body;
    const char* region;
  };
  const std::string longName(33, 'a');
  const std::string longest(32, 'a');
  const Case cases[] = {
      {"<Error><Code>PermanentRedirect</Code><Region>eu-west-2</Region></Error>", "eu-west-2"},
      {"<Error><Endpoint>photos.s3.eu-central-1.amazonaws.com</Endpoint></Error>", "eu-central-1"},
      {"<Error><Endpoint>s3.us-west-2.amazonaws.com/photos</Endpoint></Error>", "us-west-2"},
      {"<Error><Endpoint>.s3.sa-east-1.amazonaws.com</Endpoint></Error>", "sa-east-1"},
      {"<Error><Region></Region><Endpoint>b.s3.ca-central-1.amazonaws.com</Endpoint></Error>", "ca-central-1"},
      // The global form names no region.
      {"<Error><Endpoint>photos.s3.amazonaws.com</Endpoint></Error>", ""},
      {"<Error><Endpoint>s3</Endpoint></Error>", ""},
      {"<Error><Endpoint>mys3.example.com</Endpoint></Error>", ""},
      // A hint goes into a host name: anything but a short plain name is not followed.
      {"<Error><Region>evil.example.com/x</Region></Error>", ""},
      {"<Error><Region>EU-WEST-1</Region></Error>", ""},
      {"<Error><Endpoint>b.s3.a_b.amazonaws.com</Endpoint></Error>", ""},
      {"<Error><Message>The request signature we calculated does not match</Message></Error>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnOwned(RegionHintDup(S(c.body))), c.region) << c.body;
  std::string tooLong = "<Region>" + longName + "</Region>";
  EXPECT_EQ(ConnOwned(RegionHintDup(S(tooLong))), "");
  std::string atLimit = "<Region>" + longest + "</Region>";
  EXPECT_EQ(ConnOwned(RegionHintDup(S(atLimit))), longest);
}

}  // namespace
