// Signature Version 4 of S3 requests: the published example requests of AWS's documentation
// give their published signatures; a table of the requests the client makes (encoded keys,
// trailing '/', copy source, short and streamed bodies, listing queries) gives the same
// Authorization value as python3-botocore's signer at the same pinned time; key encoding; and an
// access key too long for the header fails without a request.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "fs/activity.h"
#include "fs/s3/s3_client.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/fmt.h"

namespace {

constexpr const char kExampleAccess[] = "AKIAIOSFODNN7EXAMPLE";
constexpr const char kExampleSecret[] = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
constexpr i64 k20130524 = 1369353600;  // 2013-05-24T00:00:00Z
constexpr i64 kPinned = 1797469323;    // 2026-12-17T01:02:03Z

struct PinnedClock {
  explicit PinnedClock(i64 t) { S3SetSignTimeForTest(t); }
  ~PinnedClock() { S3SetSignTimeForTest(0); }
};

TEST(S3Sign, PublishedExampleRequests) {
  PinnedClock clock(k20130524);
  struct Case {
    const char* query;
    const char* signature;
  };
  // GET Bucket lifecycle and GET Bucket (list objects) of the examplebucket examples: a GET of
  // the bucket with an empty body, signing host, content hash and date.
  const Case cases[] = {
      {"lifecycle=", "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543"},
      {"max-keys=2&prefix=J", "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
  };
  for (const Case& c : cases) {
    S3SignInput in;
    in.method = "GET";
    in.host = "examplebucket.s3.amazonaws.com";
    in.path = "/";
    in.query = c.query;
    in.access = kExampleAccess;
    in.secret = kExampleSecret;
    in.region = "us-east-1";
    S3Auth auth;
    ASSERT_TRUE(SignReq(in, &auth));
    EXPECT_STREQ(auth.amzDate, "20130524T000000Z");
    EXPECT_STREQ(auth.contentSha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    std::string expected = std::string(
                               "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/"
                               "aws4_request, SignedHeaders=host;x-amz-content-sha256;x-amz-date, "
                               "Signature=") +
                           c.signature;
    EXPECT_EQ(std::string(auth.authorization), expected) << c.query;
  }
}

TEST(S3Sign, KeysAreEncodedSegmentBySegment) {
  struct Case {
    const char* endpoint;
    const char* bucket;
    const char* key;
    const char* path;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9", "b", "a b+c/d.txt", "/b/a%20b%2Bc/d.txt"},
      {"http://127.0.0.1:9", "b", "dir/sub/", "/b/dir/sub/"},
      {"http://127.0.0.1:9", "my bucket", "x~y_z-1.2", "/my%20bucket/x~y_z-1.2"},
      {"", "b", "caf\xc3\xa9/%25", "/caf%C3%A9/%2525"},
  };
  for (const Case& c : cases) {
    S3Conn conn;
    ASSERT_TRUE(ConnInit(&conn, S("AK"), S("SK"), S(c.bucket), S(c.endpoint)));
    base::Str path = ObjectPathDup(&conn, S(c.key));
    EXPECT_EQ(Text(path), c.path) << c.key;
    base::StrFree(path);
    ConnFree(&conn);
  }
}

// --- Against botocore ---

struct BotoRequest {
  std::string method, url, path, query, copySource, body;
  bool streamed;
};

std::string JsonQuoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    if (ch < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", ch);
      out += buf;
      continue;
    }
    out += char(ch);
  }
  return out + "\"";
}

// Signs each request with botocore's S3 signer at kPinned and returns one Authorization value
// per request (empty when python3 or botocore is missing).
std::vector<std::string> BotoAuthorizations(const std::vector<BotoRequest>& reqs, const std::string& access,
                                            const std::string& secret, const std::string& region) {
  static const char kScript[] = R"PY(
import datetime, json, sys
from unittest import mock
import botocore.auth, botocore.awsrequest, botocore.config, botocore.credentials
spec = json.load(sys.stdin)
creds = botocore.credentials.Credentials(spec['access'], spec['secret'])
for r in spec['requests']:
    headers = {}
    if r['copy']:
        headers['x-amz-copy-source'] = r['copy']
    req = botocore.awsrequest.AWSRequest(method=r['method'], url=r['url'], data=r['body'].encode() or None,
                                         headers=headers)
    if r['streamed']:
        req.context['client_config'] = botocore.config.Config(s3={'payload_signing_enabled': False})
    auth = botocore.auth.S3SigV4Auth(creds, 's3', spec['region'])
    with mock.patch('botocore.auth.datetime') as dt:
        dt.datetime.utcnow.return_value = datetime.datetime.utcfromtimestamp(spec['time'])
        auth.add_auth(req)
    print(req.headers['Authorization'])
)PY";
  std::string json = "{\"access\":" + JsonQuoted(access) + ",\"secret\":" + JsonQuoted(secret) +
                     ",\"region\":" + JsonQuoted(region) + ",\"time\":" + std::to_string(kPinned) + ",\"requests\":[";
  for (size_t i = 0; i < reqs.size(); i++) {
    const BotoRequest& r = reqs[i];
    json += std::string(i ? "," : "") + "{\"method\":" + JsonQuoted(r.method) + ",\"url\":" + JsonQuoted(r.url) +
            ",\"copy\":" + JsonQuoted(r.copySource) + ",\"body\":" + JsonQuoted(r.body) +
            ",\"streamed\":" + (r.streamed ? "true" : "false") + "}";
  }
  json += "]}";
  TestDir tmp;
  std::string input = tmp / "requests.json", script = tmp / "sign.py";
  std::ofstream(input, std::ios::binary) << json;
  std::ofstream(script, std::ios::binary) << kScript;
  std::string cmd = "/usr/bin/python3 '" + script + "' < '" + input + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<std::string> out;
  char line[2048];
  while (p && fgets(line, sizeof line, p)) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    out.push_back(s);
  }
  if (p) pclose(p);
  return out;
}

TEST(S3Sign, RequestsMatchBotocoresSigner) {
  PinnedClock clock(kPinned);
  S3Conn conn;
  ASSERT_TRUE(ConnInit(&conn, S("AKIDLOCALTEST"), S("local/secret+key=="), S("my bucket"), S("http://127.0.0.1:9000")));
  ApplyRegion(&conn, S("eu-central-1"));
  struct Case {
    const char* method;
    const char* key;
    const char* query;  // a listing request when set
    const char* copySource;
    const char* body;
    bool streamed;
  };
  const Case cases[] = {
      {"GET", "a b+c/d.txt", nullptr, "", "", false},
      {"HEAD", "dir/sub/", nullptr, "", "", false},
      {"DELETE", "dir/.mvx-dirkeep.txt", nullptr, "", "", false},
      {"PUT", "new/.mvx-dirkeep.txt", nullptr, "", "a short body\n", false},
      {"PUT", "up load.bin", nullptr, "", "", true},
      {"PUT", "to/copy.txt", nullptr, "/my%20bucket/from/a%20b%2Bc.txt", "", false},
      {"GET", "", "delimiter=%2F&list-type=2&max-keys=1000&prefix=a%20b%2F", "", "", false},
      {"GET", "", "continuation-token=1%2Fx%2By%3D&list-type=2&max-keys=1000", "", "", false},
  };
  std::vector<BotoRequest> reqs;
  std::vector<std::string> ours;
  for (const Case& c : cases) {
    BotoRequest r;
    r.method = c.method;
    r.copySource = c.copySource;
    r.body = c.body;
    r.streamed = c.streamed;
    base::Str path = c.query ? base::StrDup(conn.basePath) : ObjectPathDup(&conn, S(c.key));
    r.path = Text(path);
    base::StrFree(path);
    r.query = c.query ? c.query : "";
    r.url = "http://" + Text(conn.host) + r.path + (c.query ? "?" + r.query : "");
    reqs.push_back(r);
    S3SignInput in;
    in.method = S(r.method);
    in.copySource = S(r.copySource);
    in.host = conn.host;
    in.path = S(r.path);
    in.query = S(r.query);
    in.access = conn.access;
    in.secret = conn.secret;
    in.region = conn.region;
    in.body = S(r.body);
    in.unsignedPayload = c.streamed;
    S3Auth auth;
    ASSERT_TRUE(SignReq(in, &auth)) << c.method << " " << c.key;
    ours.push_back(auth.authorization);
    if (c.streamed) EXPECT_STREQ(auth.contentSha256, "UNSIGNED-PAYLOAD");
    if (*c.copySource)
      EXPECT_NE(ours.back().find("x-amz-content-sha256;x-amz-copy-source;x-amz-date"), std::string::npos);
  }
  std::vector<std::string> theirs = BotoAuthorizations(reqs, "AKIDLOCALTEST", "local/secret+key==", "eu-central-1");
  ASSERT_EQ(theirs.size(), ours.size()) << "python3-botocore did not sign the table";
  for (size_t i = 0; i < ours.size(); i++) EXPECT_EQ(ours[i], theirs[i]) << reqs[i].method << " " << reqs[i].url;
  ConnFree(&conn);
}

TEST(S3Sign, IncompleteOrOversizedInputsAreNotSigned) {
  PinnedClock clock(kPinned);
  S3SignInput base;
  base.method = "GET";
  base.host = "h";
  base.path = "/";
  base.access = "AK";
  base.secret = "SK";
  base.region = "us-east-1";
  S3Auth auth;
  ASSERT_TRUE(SignReq(base, &auth));
  int baseLen = (int)strlen(auth.authorization);
  base::Str S3SignInput::*fields[] = {&S3SignInput::host, &S3SignInput::access, &S3SignInput::secret,
                                      &S3SignInput::region};
  for (auto field : fields) {
    S3SignInput in = base;
    in.*field = base::Str();
    EXPECT_FALSE(SignReq(in, &auth));
    EXPECT_EQ(auth.authorization[0], 0);
  }
  // The value grows with the access key byte for byte.
  std::string fits(767 - baseLen + 2, 'K');
  S3SignInput in = base;
  in.access = S(fits);
  EXPECT_TRUE(SignReq(in, &auth));
  EXPECT_EQ(strlen(auth.authorization), 767u);
  std::string tooLong = fits + "K";
  in.access = S(tooLong);
  EXPECT_FALSE(SignReq(in, &auth));
}

TEST(S3Sign, AnOversizedAccessKeyFailsWithoutARequest) {
  std::string access(800, 'A');
  S3Conn conn;
  // Port 9 on the loopback: nothing listens, and nothing may be tried.
  ASSERT_TRUE(ConnInit(&conn, S(access), S("SK"), S("b"), S("http://127.0.0.1:9")));
  ActivityItem recent[kActivitySlots];
  int countBefore = ActivityRecent(recent, kActivitySlots);
  int newestBefore = countBefore > 0 ? recent[0].id : 0;
  vorn::HttpRsp rsp;
  EXPECT_FALSE(HttpObject(&conn, "GET", S("k"), base::Str(), &rsp, base::Str(), base::Str(), nullptr));
  vorn::HttpRspFree(&rsp);
  base::Vec<S3Item> items;
  bool truncated = false;
  base::Str next;
  char err[kS3ErrLen] = "";
  EXPECT_FALSE(ListPage(&conn, base::Str(), base::Str(), false, 1, items, &truncated, &next, err, sizeof err));
  EXPECT_STREQ(err, "Could not connect.");
  int countAfter = ActivityRecent(recent, kActivitySlots);
  EXPECT_EQ(countAfter > 0 ? recent[0].id : 0, newestBefore) << "no request was recorded";
  FreeItems(items);
  base::StrFree(next);
  ConnFree(&conn);
}

}  // namespace
