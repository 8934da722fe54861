// The request URL parser: each numbered check with its exact message, the parts of accepted URLs,
// and the limits (32,768 bytes, ports 1 to 65535).

#include "vorn/shell/fetch_url.h"
#include "vorn/shell/shell_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::shell {
namespace {

using shell_test::Str;

// Runs the fetch URL parser over tables of inputs and compares the outcome with an exact message
// or exact parts. Parse is the route for whole URLs: it calls ParseFetchUrl and flattens the
// result into a Parsed, whose strings are plain std::string values that gtest can compare and
// print. The length test also calls ParseFetchUrl directly, and the last two tests call
// FetchParseUrl and ParsePort, which give no message. The tests share no state, so they can run in
// any order.
struct Parsed {
  bool ok;
  std::string error, scheme, host, path;
  int port;
  bool has_port;
};

// The length is passed explicitly, so the parser sees exactly url.size() bytes. Parsed owns its
// strings and outlives the local u and error.
Parsed Parse(const std::string& url) {
  FetchUrl u;
  base::Str error;
  bool ok = ParseFetchUrl(base::Str(url.data(), (int)url.size()), &u, &error);
  return Parsed{ok, Str(error), Str(u.scheme), Str(u.host), Str(u.path), u.port, u.has_port};
}

TEST(FetchUrl, RefusalsNameTheFirstFailingCheck) {
  struct Case {
    std::string url;
    const char* message;
  } cases[] = {
      {"", "invalid fetch URL"},
      {"example.com/x", "fetch URL must be an absolute http(s) URL"},
      {"://example.com", "fetch URL must be an absolute http(s) URL"},
      {"ftp://example.com/", "fetch URL must use http or https"},
      {"file:///etc/passwd", "fetch URL must use http or https"},
      {"https://", "fetch URL has no host"},
      {"https:///path", "fetch URL has no host"},
      {"https://user:pw@example.com/", "fetch URL host is invalid or carries credentials"},
      {"https://@example.com/", "fetch URL host is invalid or carries credentials"},
      {"https://exa mple.com/", "fetch URL host is invalid or carries credentials"},
      {"https://ex\x7f"
       "ample.com/",
       "fetch URL host is invalid or carries credentials"},
      {"https://[]/", "fetch URL has an invalid IPv6 host"},
      {"https://[::1/", "fetch URL has an invalid IPv6 host"},
      {"https://[::1]x/", "fetch URL authority is invalid"},
      {"https://::1/", "an IPv6 fetch host must use brackets"},
      {"https://fe80::1:8080/", "an IPv6 fetch host must use brackets"},
      {"https://:443/", "fetch URL has no host"},
      {"https://example.com:0/", "fetch URL has an invalid port"},
      {"https://example.com:65536/", "fetch URL has an invalid port"},
      {"https://example.com:100000/", "fetch URL has an invalid port"},
      {"https://example.com:/", "fetch URL has an invalid port"},
      {"https://example.com:8a/", "fetch URL has an invalid port"},
      {"https://[::1]:/", "fetch URL has an invalid port"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.url);
    EXPECT_FALSE(p.ok) << c.url;
    EXPECT_EQ(p.error, c.message) << c.url;
  }
}

TEST(FetchUrl, AcceptedUrlsGiveTheirParts) {
  // Scheme and host keep the case they were written in, and a missing path becomes "/". Query and
  // fragment are left out of the path, even when the query holds a slash. Without a written port,
  // port is 0 and has_port false: the scheme's default is not filled in.
  struct Case {
    std::string url, scheme, host, path;
    int port;
    bool has_port;
  } cases[] = {
      {"HTTPS://Example.com/a", "HTTPS", "Example.com", "/a", 0, false},
      {"http://example.com", "http", "example.com", "/", 0, false},
      {"http://example.com?q=1", "http", "example.com", "/", 0, false},
      {"http://example.com#top", "http", "example.com", "/", 0, false},
      {"https://example.com/a/b?q=1#frag", "https", "example.com", "/a/b", 0, false},
      {"https://example.com:65535/x", "https", "example.com", "/x", 65535, true},
      {"https://example.com:1", "https", "example.com", "/", 1, true},
      {"https://[::1]:8443/api", "https", "[::1]", "/api", 8443, true},
      {"https://[fe80::1]/", "https", "[fe80::1]", "/", 0, false},
      {"https://example.com/?x=/y", "https", "example.com", "/", 0, false},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.url);
    // An assertion, because the parts of a refused URL are not worth comparing; it ends the whole
    // test at that URL.
    ASSERT_TRUE(p.ok) << c.url << ": " << p.error;
    EXPECT_EQ(p.scheme, c.scheme) << c.url;
    EXPECT_EQ(p.host, c.host) << c.url;
    EXPECT_EQ(p.path, c.path) << c.url;
    EXPECT_EQ(p.port, c.port) << c.url;
    EXPECT_EQ(p.has_port, c.has_port) << c.url;
  }
}

TEST(FetchUrl, TheLengthLimitIs32768Bytes) {
  std::string head = "https://example.com/";
  // head is 20 bytes, so 32,748 letters fill the URL to exactly the limit, and one more makes
  // 32,769.
  std::string at = head + std::string(kFetchUrlMaxBytes - head.size(), 'a');
  // Ties kFetchUrlMaxBytes to the literal number, so changing the constant alone fails here.
  ASSERT_EQ(at.size(), 32768u);
  EXPECT_TRUE(Parse(at).ok);
  Parsed over = Parse(at + "a");
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.error, "invalid fetch URL");
  FetchUrl u;
  base::Str error;
  EXPECT_FALSE(ParseFetchUrl(base::Str(), &u, &error));
  EXPECT_EQ(Str(error), "invalid fetch URL");
}

TEST(FetchUrl, TheExportedParserAgreesWithoutAMessage) {
  FetchParsedUrl u;
  ASSERT_TRUE(FetchParseUrl(base::Str("http://[::1]:80/x?y"), &u));
  EXPECT_EQ(Str(u.host), "[::1]");
  EXPECT_EQ(Str(u.path), "/x");
  EXPECT_EQ(u.port, 80);
  EXPECT_TRUE(u.has_port);
  // u still holds the parts of the first URL, so the empty host below shows that a refusal clears
  // it instead of leaving "[::1]".
  EXPECT_FALSE(FetchParseUrl(base::Str("http://a@b/"), &u));
  EXPECT_EQ(u.host.len, 0);
}

TEST(FetchUrl, PortsAreOneToFiveDigitsFromOneTo65535) {
  // Leading zeros count as digits: "00080" has five and gives 80, while "123456" is one digit too
  // long.
  struct Case {
    const char* text;
    bool ok;
    int port;
  } cases[] = {{"1", true, 1},       {"65535", true, 65535}, {"00080", true, 80}, {"0", false, 0},  {"65536", false, 0},
               {"123456", false, 0}, {"", false, 0},         {"-1", false, 0},    {"8 0", false, 0}};
  for (const Case& c : cases) {
    // A u16 holds at most 65535; 65536 would wrap to 0, so it has to be refused before it is
    // stored.
    u16 port = 0;
    EXPECT_EQ(ParsePort(base::Str(c.text), &port), c.ok) << c.text;
    // The port is compared only on success; its value after a refusal is left open.
    if (c.ok) EXPECT_EQ(port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace vorn::shell
