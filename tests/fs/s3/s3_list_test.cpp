// S3 listings: reply fixtures as a table through the scan (one level and flat, the folder
// marker, names left out, character references, a tag left open), folding a flat listing, and
// against the stand-in HTTP server on 127.0.0.1 the page request and its errors: an incomplete
// page, a token handed back unchanged, an HTML page, the page limit, region hints followed once
// and remembered, a wrong secret's message, and the signed query.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "fs/s3/s3_client.h"
#include "http_test_server.h"
#include "test_str.h"

namespace {

std::string ListOwned(base::Str s) {
  std::string out = Text(s);
  base::StrFree(s);
  return out;
}

std::string Contents(const std::string& key, const std::string& size = "1",
                     const std::string& time = "2024-01-02T03:04:05.000Z") {
  return "<Contents><Key>" + key + "</Key><LastModified>" + time + "</LastModified><Size>" + size +
         "</Size></Contents>";
}

std::string Prefixes(const std::string& prefix) {
  return "<CommonPrefixes><Prefix>" + prefix + "</Prefix></CommonPrefixes>";
}

std::string ListReply(const std::string& inner, const std::string& tail = "<IsTruncated>false</IsTruncated>") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListBucketResult "
         "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
         "<Name>b</Name>" +
         tail + inner + "</ListBucketResult>";
}

// The reply as a connection cut just before its closing root element leaves it.
std::string WithoutRootEnd(const std::string& reply) { return reply.substr(0, reply.rfind("</ListBucketResult>")); }

// "name/" for folders, "name=size" for files.
std::vector<std::string> Describe(const base::Vec<S3Item>& items) {
  std::vector<std::string> out;
  for (const S3Item& it : items) out.push_back(Text(it.name) + (it.isDir ? "/" : "=" + std::to_string(it.size)));
  return out;
}

TEST(S3Listing, ReplyFixtures) {
  struct Case {
    const char* what;
    std::string body;
    const char* prefix;
    bool flat;
    std::vector<std::string> items;
    bool whole = true;  // the scan read up to the closing root element
    int leftOut = 0;    // names left out as no file could have them
  };
  const Case cases[] = {
      {"only a folder's marker: the folder, through its common prefix", ListReply(Prefixes("a/")), "", false, {"a/"}},
      {"the listed folder's own marker and placeholder are no items",
       ListReply(Contents("d/") + Contents("d/.mvx-dirkeep.txt") + Contents("d/x", "5")),
       "d/",
       false,
       {"x=5"}},
      {"flat keys",
       ListReply(Contents("x.txt", "3") + Contents("d/y.txt", "4") + Contents("d/e/z.txt", "5") +
                 Contents("f/.mvx-dirkeep.txt", "9")),
       "",
       true,
       {"x.txt=3", "d/y.txt=4", "d/e/z.txt=5", "f/=0"}},
      {"dot names and backslashes left out",
       ListReply(Contents("./a") + Contents("..") + Contents("b\\c") + Contents("ok") + Prefixes("../") +
                 Prefixes("e\\/") + Prefixes("g/")),
       "",
       false,
       {"ok=1", "g/"},
       true,
       5},
      {"flat: any segment, counted once where its first name is left out",
       ListReply(Contents("a/../b") + Contents("a/./b") + Contents("a\\b/c") + Contents("a\\b/d") + Contents("a/b")),
       "",
       true,
       {"a/b=1"},
       true,
       1},
      {"keys outside the prefix and deeper ones",
       ListReply(Contents("p/q") + Contents("other/x") + Contents("p/s/")),
       "p/",
       false,
       {"q=1"}},
      {"character references",
       ListReply(Contents("&#x41;&#65;&amp;&lt;&#8364;&#0;&bogus;&#x7g;")),
       "",
       false,
       {"AA&<&#8364;&#0;&bogus;&#x7g;=1"}},
      {"sizes that are not decimal count 0",
       ListReply(Contents("a", "12x") + Contents("b", "-1") + Contents("c", "")),
       "",
       false,
       {"a=0", "b=0", "c=0"}},
      {"records with attributes, stray closing tags",
       ListReply("</Contents><Contents foo=\"1\"><Key>a</Key><Size>7</Size></Contents>" + Prefixes("d/")),
       "",
       false,
       {"a=7", "d/"}},
      {"a tag left open ends the scan",
       ListReply(Contents("a") + "<Contents><Key>b" + Prefixes("d/")),
       "",
       false,
       {"a=1"},
       false},
      {"a tag cut by the end of the body",
       "<ListBucketResult>" + Contents("a") + "<Contents><Ke",
       "",
       false,
       {"a=1"},
       false},
      {"cut after a whole record",
       "<ListBucketResult>" + Contents("a") + Contents("b"),
       "",
       false,
       {"a=1", "b=1"},
       false},
      {"cut inside the closing root tag",
       "<ListBucketResult>" + Contents("a") + "</ListBucket",
       "",
       false,
       {"a=1"},
       false},
  };
  for (const Case& c : cases) {
    base::Vec<S3Item> items;
    bool truncated = true;
    base::Str next;
    int leftOut = 0;
    EXPECT_EQ(S3ScanListing(S(c.body), S(c.prefix), c.flat, items, &truncated, &next, &leftOut), c.whole) << c.what;
    EXPECT_EQ(Describe(items), c.items) << c.what;
    EXPECT_EQ(leftOut, c.leftOut) << c.what;
    EXPECT_FALSE(truncated) << c.what;
    FreeItems(items);
    base::StrFree(next);
  }
}

TEST(S3Listing, TimesTruncationAndTokens) {
  base::Vec<S3Item> items;
  bool truncated = false;
  base::Str next;
  std::string body = ListReply(Contents("a", "1", "2024-01-02T03:04:05.000Z") + Contents("b", "1", "yesterday"),
                               "<IsTruncated>TRUE</IsTruncated><NextContinuationToken>1&amp;2</NextContinuationToken>");
  S3ScanListing(S(body), S(""), false, items, &truncated, &next);
  ASSERT_EQ(items.len, 2);
  EXPECT_EQ(items[0].time, FSIsoToFileTime(S("2024-01-02T03:04:05")));
  EXPECT_NE(items[0].time, 0u);
  EXPECT_EQ(items[1].time, 0u);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(Text(next), "1&2");
  FreeItems(items);
  base::StrFree(next);
}

TEST(S3Listing, FoldingAFlatListing) {
  base::Vec<S3Item> items;
  const char* names[] = {"x.txt", "d/y.txt", "d/e/z.txt", "f/", "/odd", "g/h", "d/w"};
  for (const char* n : names) items.Append(S3Item{base::StrDup(S(n)), 4, 7, false});
  FoldFlatItems(items);
  EXPECT_EQ(Describe(items), (std::vector<std::string>{"x.txt=4", "d/", "f/", "g/"}));
  FreeItems(items);
}

TEST(S3Listing, XmlReaders) {
  struct Case {
    const char* text;
    const char* decoded;
  };
  const Case cases[] = {{"&#x41;", "A"},    {"&#X4a;", "J"}, {"&#8364;", "&#8364;"}, {"&#128;", "&#128;"},
                        {"&#127;", "\x7f"}, {"&#;", "&#;"},  {"&amp;amp;", "&amp;"}, {"&quot;&apos;", "\"'"},
                        {"a&b", "a&b"},     {"&", "&"},      {"&#x41", "&#x41"},     {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ListOwned(XmlDecodeDup(S(c.text))), c.decoded) << c.text;
  EXPECT_EQ(ListOwned(XmlTextDup(S("<E><Code>X</Code><Message>a &lt; b</Message></E>"), S("Message"))), "a < b");
  EXPECT_EQ(ListOwned(XmlTextDup(S("<Message a=\"1\">x</Message>"), S("Message"))), "");
  EXPECT_EQ(ListOwned(XmlTextDup(S("<Message>never closed"), S("Message"))), "");
  int pos = 3;
  EXPECT_EQ(ListOwned(TakeTagDup(S("ab <K>v</K> rest"), &pos, S("<K>"), S("</K>"))), "v");
  EXPECT_EQ(pos, 11);
  pos = 0;
  EXPECT_EQ(ListOwned(TakeTagDup(S("<K>open"), &pos, S("<K>"), S("</K>"))), "");
  EXPECT_EQ(pos, 0) << "a missing closing tag does not move";
}

// --- Against the stand-in server ---

std::string QueryParam(const std::string& target, const std::string& name) {
  size_t q = target.find('?');
  if (q == std::string::npos) return "";
  std::string query = "&" + target.substr(q + 1);
  size_t at = query.find("&" + name + "=");
  if (at == std::string::npos) return "";
  size_t from = at + name.size() + 2;
  return query.substr(from, query.find('&', from) - from);
}

struct StandIn {
  TestHttpServer server;
  S3Conn conn;
  explicit StandIn(TestHttpHandler h, const char* bucket = "b") : server(std::move(h)) {
    ConnInit(&conn, S("AK"), S("SK"), S(bucket), S(server.Url("")));
  }
  ~StandIn() { ConnFree(&conn); }
  bool Page(base::Str prefix, base::Str token, bool flat, base::Vec<S3Item>& items, bool* truncated, base::Str* next,
            std::string* err) {
    char buf[kS3ErrLen] = "";
    bool ok = ListPage(&conn, prefix, token, flat, 1000, items, truncated, next, buf, sizeof buf);
    *err = buf;
    return ok;
  }
};

TEST(S3ListingServer, PageRequestAndItsErrors) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    bool ok;
    const char* error;
    int items;
  };
  const Case cases[] = {
      {"a page", 200, ListReply(Contents("a") + Prefixes("d/")), true, "", 2},
      {"truncated without a token", 200, ListReply(Contents("a"), "<IsTruncated>true</IsTruncated>"), false,
       "The listing is incomplete: the server did not say where it continues.", 1},
      {"an HTML page", 200, "<html><body>Welcome</body></html>", false, "The server's answer is not a listing.", 0},
      {"HTML that says it is truncated", 200, "<html><IsTruncated>true</IsTruncated></html>", false,
       "The listing is incomplete: the server did not say where it continues.", 0},
      {"a reply cut off after whole records", 200, WithoutRootEnd(ListReply(Contents("a") + Contents("b"))), false,
       "The server's answer ended before the listing did.", 2},
      {"a wrong secret", 403,
       "<Error><Code>SignatureDoesNotMatch</Code><Message>The request signature we calculated does not "
       "match</Message></Error>",
       false, "The request signature we calculated does not match", 0},
      {"a code alone", 404, "<Error><Code>NoSuchBucket</Code></Error>", false, "NoSuchBucket", 0},
      {"nothing readable", 500, "oops", false, "Could not connect.", 0},
      {"a redirect is not followed", 301, "", false,
       "The server sent the request to another address; redirects are not followed.", 0},
  };
  for (const Case& c : cases) {
    std::string body = c.body;
    int status = c.status;
    StandIn s([&](const TestHttpRequest&, TestHttpConn& conn) {
      conn.Respond(status, body, status == 301 ? "Location: http://127.0.0.1:9/elsewhere\r\n" : "");
    });
    base::Vec<S3Item> items;
    bool truncated = false;
    base::Str next;
    std::string err;
    EXPECT_EQ(s.Page(base::Str(), base::Str(), false, items, &truncated, &next, &err), c.ok) << c.what;
    EXPECT_EQ(err, c.error) << c.what;
    EXPECT_EQ(items.len, c.items) << c.what;
    EXPECT_EQ(s.server.RequestCount(), 1) << c.what;
    FreeItems(items);
    base::StrFree(next);
  }
}

TEST(S3ListingServer, TheSignedQuery) {
  StandIn s([](const TestHttpRequest&, TestHttpConn& conn) { conn.Respond(200, ListReply("")); }, "my bucket");
  base::Vec<S3Item> items;
  bool truncated = false;
  base::Str next;
  std::string err;
  ASSERT_TRUE(s.Page(S("a b/"), S("t/+="), false, items, &truncated, &next, &err)) << err;
  ASSERT_TRUE(s.Page(S(""), base::Str(), true, items, &truncated, &next, &err)) << err;
  std::vector<TestHttpRequest> reqs = s.server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].target,
            "/my%20bucket?continuation-token=t%2F%2B%3D&delimiter=%2F&list-type=2&max-keys=1000&"
            "prefix=a%20b%2F");
  EXPECT_EQ(reqs[1].target, "/my%20bucket?list-type=2&max-keys=1000");
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].Header("x-amz-content-sha256"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(reqs[0].Header("Authorization").rfind("AWS4-HMAC-SHA256 Credential=AK/", 0), 0u);
  EXPECT_EQ(reqs[0].Header("x-amz-date").size(), 16u);
  FreeItems(items);
  base::StrFree(next);
}

// Pages handed out by token: "p<n>" continues to page n+1 until last.
void PagedHandler(const TestHttpRequest& r, TestHttpConn& conn, int last, bool repeatToken) {
  std::string token = QueryParam(r.target, "continuation-token");
  int page = token.empty() ? 0 : std::atoi(token.c_str() + 1);
  if (page >= last) {
    conn.Respond(200, ListReply(Contents("k" + std::to_string(page))));
    return;
  }
  std::string nextToken = repeatToken && page > 0 ? token : "p" + std::to_string(page + 1);
  conn.Respond(
      200, ListReply(Contents("k" + std::to_string(page)), "<IsTruncated>true</IsTruncated><NextContinuationToken>" +
                                                               nextToken + "</NextContinuationToken>"));
}

TEST(S3ListingServer, WholeListingsPageByPage) {
  StandIn s([](const TestHttpRequest& r, TestHttpConn& c) { PagedHandler(r, c, 2, false); });
  base::Vec<S3Item> items;
  char err[kS3ErrLen] = "";
  ASSERT_TRUE(S3List(&s.conn, base::Str(), items, err, sizeof err)) << err;
  EXPECT_EQ(Describe(items), (std::vector<std::string>{"k0=1", "k1=1", "k2=1"}));
  FreeItems(items);
}

TEST(S3ListingServer, ATokenHandedBackUnchangedEndsTheListing) {
  StandIn s([](const TestHttpRequest& r, TestHttpConn& c) { PagedHandler(r, c, 100000, true); });
  base::Vec<S3Item> items;
  char err[kS3ErrLen] = "";
  EXPECT_FALSE(S3List(&s.conn, base::Str(), items, err, sizeof err));
  EXPECT_STREQ(err, "The listing is incomplete: the server did not say where it continues.");
  EXPECT_EQ(s.server.RequestCount(), 2) << "p1 is sent, answered with p1 again, and not sent again";
  FreeItems(items);
}

TEST(S3ListingServer, TooManyPages) {
  std::atomic<int> pages{0};
  StandIn s([&](const TestHttpRequest& r, TestHttpConn& conn) {
    pages++;
    std::string token = QueryParam(r.target, "continuation-token");
    int page = token.empty() ? 0 : std::atoi(token.c_str() + 1);
    conn.Respond(200, ListReply("", "<IsTruncated>true</IsTruncated><NextContinuationToken>p" +
                                        std::to_string(page + 1) + "</NextContinuationToken>"));
  });
  base::Vec<S3Item> items;
  char err[kS3ErrLen] = "";
  // The limit of 2,000 pages, lowered to 5 so that the case asks 5 pages instead of 2,000.
  EXPECT_EQ(S3ListMaxPages(), 2000);
  S3SetListLimitsForTest(0, 5);
  EXPECT_FALSE(S3List(&s.conn, base::Str(), items, err, sizeof err));
  S3SetListLimitsForTest(0, 0);
  EXPECT_STREQ(err, "Too many files.");
  EXPECT_EQ(pages.load(), 5);
  FreeItems(items);
}

TEST(S3ListingServer, ARegionHintIsFollowedOnceAndRemembered) {
  // The first request, signed for us-east-1, is told the bucket lives in eu-west-3; the stand-in
  // then answers requests signed for eu-west-3.
  StandIn s([](const TestHttpRequest& r, TestHttpConn& conn) {
    if (r.Header("Authorization").find("/eu-west-3/s3/") != std::string::npos) {
      conn.Respond(200, ListReply(Contents("a")));
      return;
    }
    conn.Respond(301, "<Error><Code>PermanentRedirect</Code><Region>eu-west-3</Region></Error>");
  });
  std::string endpoint = s.server.Url("");
  S3StoreInfo store{S("st"), S("AK"), S("SK"), S("hinted-bucket"), S(endpoint)};
  ConnFree(&s.conn);
  ASSERT_TRUE(ConnOpen(&s.conn, store));
  char err[kS3ErrLen] = "";
  EXPECT_TRUE(SettleRegion(&s.conn, err, sizeof err)) << err;
  EXPECT_EQ(Text(s.conn.region), "eu-west-3");
  EXPECT_EQ(Text(s.conn.host), "127.0.0.1:" + std::to_string(s.server.port())) << "not Amazon: the host stays";
  EXPECT_EQ(s.server.RequestCount(), 2);

  S3Conn later;
  ASSERT_TRUE(ConnOpen(&later, store));
  EXPECT_EQ(Text(later.region), "eu-west-3");
  EXPECT_TRUE(SettleRegion(&later, err, sizeof err));
  EXPECT_EQ(s.server.RequestCount(), 2) << "a settled connection sends nothing";
  base::Vec<S3Item> items;
  EXPECT_TRUE(S3List(&later, base::Str(), items, err, sizeof err)) << err;
  EXPECT_EQ(s.server.RequestCount(), 3) << "the next connection starts in the region";
  FreeItems(items);
  ConnFree(&later);
}

TEST(S3ListingServer, OnlyOneHintAndOnlyPlainNames) {
  struct Case {
    const char* what;
    std::string first, second;
    int requests;
    const char* error;
  };
  const Case cases[] = {
      {"a second hint is not followed", "<Error><Region>eu-west-3</Region></Error>",
       "<Error><Message>Go elsewhere</Message><Region>ap-east-1</Region></Error>", 2, "Go elsewhere"},
      {"a hint that is no region name", "<Error><Message>Wrong region</Message><Region>evil.example/x</Region></Error>",
       "", 1, "Wrong region"},
      {"a hint naming the current region", "<Error><Message>Denied</Message><Region>us-east-1</Region></Error>", "", 1,
       "Denied"},
  };
  for (const Case& c : cases) {
    std::atomic<int> n{0};
    StandIn s([&](const TestHttpRequest&, TestHttpConn& conn) { conn.Respond(400, n++ == 0 ? c.first : c.second); });
    base::Vec<S3Item> items;
    bool truncated = false;
    base::Str next;
    std::string err;
    EXPECT_FALSE(s.Page(base::Str(), base::Str(), false, items, &truncated, &next, &err)) << c.what;
    EXPECT_EQ(err, c.error) << c.what;
    EXPECT_EQ(s.server.RequestCount(), c.requests) << c.what;
    FreeItems(items);
    base::StrFree(next);
  }
}

TEST(S3ListingServer, AccessCheck) {
  StandIn s([](const TestHttpRequest& r, TestHttpConn& conn) {
    if (QueryParam(r.target, "max-keys") != "1") {
      conn.Respond(400, "<Error><Message>bad max-keys</Message></Error>");
      return;
    }
    conn.Respond(200, ListReply(""));
  });
  char err[kS3ErrLen] = "";
  EXPECT_FALSE(S3CheckAccess(S(" "), S("SK"), S("b"), S(s.server.Url("")), err, sizeof err));
  EXPECT_STREQ(err, "Enter an access key, secret, and bucket.");
  EXPECT_EQ(s.server.RequestCount(), 0);
  EXPECT_TRUE(S3CheckAccess(S(" AK "), S("SK"), S("b"), S(s.server.Url("")), err, sizeof err)) << err;
  std::vector<TestHttpRequest> reqs = s.server.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_NE(reqs[0].Header("Authorization").find("Credential=AK/"), std::string::npos) << "keys are trimmed";
}

}  // namespace
