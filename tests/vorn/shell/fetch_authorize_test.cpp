// The network grants: one HTTP grant's match (scheme, host, ports written or implied, methods,
// paths and prefixes at "/" boundaries), authorisation of a request URL with its path made
// canonical first, and which URLs may go to the system to open.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vorn/shell/capabilities.h"
#include "vorn/shell/fetch_url.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn {
namespace {

using shell_test::S;
using shell_test::Take;

// Scheme, host and method compare without regard to case, while paths do not: "/Exact" misses
// "/exact". An added path matches only itself, and a prefix matches at a "/" boundary, so "/api"
// covers "/api/v1" but not "/apiary".
TEST(HttpRequestGrant, AllowsTable) {
  HttpRequestGrant g(base::Str("API.example.com"));
  g.AddMethod(base::Str("get")).AddPath(base::Str("/exact")).AddPathPrefix(base::Str("/api"));
  // A prefix that ends in "/" covers what lies below it and not the bare name: "/api/" and
  // "/api/v1" match, "/api" does not.
  HttpRequestGrant slash(base::Str("example.com"));
  slash.AddMethod(base::Str("POST")).AddPathPrefix(base::Str("/api/"));
  struct Case {
    const HttpRequestGrant* grant;
    const char* scheme;
    const char* host;
    int port;  // -1: not written
    const char* method;
    const char* path;
    bool allowed;
  } cases[] = {
      {&g, "https", "api.example.com", -1, "GET", "/api", true},
      {&g, "HTTPS", "API.EXAMPLE.COM", 443, "get", "/api/v1", true},
      {&g, "https", "api.example.com", 8443, "GET", "/api", false},
      {&g, "http", "api.example.com", 443, "GET", "/api", false},
      {&g, "https", "example.com", -1, "GET", "/api", false},
      {&g, "https", "api.example.com", -1, "POST", "/api", false},
      {&g, "https", "api.example.com", -1, "GET", "/apiary", false},
      {&g, "https", "api.example.com", -1, "GET", "/exact", true},
      {&g, "https", "api.example.com", -1, "GET", "/exact/more", false},
      {&g, "https", "api.example.com", -1, "GET", "/Exact", false},
      {&slash, "https", "example.com", -1, "POST", "/api/", true},
      {&slash, "https", "example.com", -1, "POST", "/api/v1", true},
      {&slash, "https", "example.com", -1, "POST", "/api", false},
      {&slash, "https", "example.com", -1, "POST", "/apiary", false},
  };
  for (const Case& c : cases) {
    // A port of -1 is passed as 0 with the flag off. The grants here name no port, so https
    // matches with none written or with 443, and 8443 is refused.
    bool has = c.port >= 0;
    EXPECT_EQ(c.grant->Allows(base::Str(c.scheme), base::Str(c.host), has ? (u16)c.port : 0, has, base::Str(c.method),
                              base::Str(c.path)),
              c.allowed)
        << c.scheme << "://" << c.host << ":" << c.port << " " << c.method << " " << c.path;
  }
}

// A missing list grants nothing instead of everything: a grant needs at least one method and at
// least one path or prefix before it can match.
TEST(HttpRequestGrant, WithoutMethodsOrPathsItAllowsNothing) {
  HttpRequestGrant noMethods(base::Str("h"));
  noMethods.AddPathPrefix(base::Str("/"));
  HttpRequestGrant noPaths(base::Str("h"));
  noPaths.AddMethod(base::Str("GET"));
  for (const HttpRequestGrant* g : {&noMethods, &noPaths}) {
    EXPECT_FALSE(g->Allows(base::Str("https"), base::Str("h"), 0, false, base::Str("GET"), base::Str("/")));
  }
  HttpRequestGrant other(base::Str("h"));
  // For a scheme other than http and https no default port is known. A request without a written
  // port still matches, but 21 is refused even though it is the usual ftp port.
  other.Scheme(base::Str("ftp")).AddMethod(base::Str("GET")).AddPathPrefix(base::Str("/"));
  EXPECT_TRUE(other.Allows(base::Str("FTP"), base::Str("h"), 0, false, base::Str("GET"), base::Str("/x")));
  EXPECT_FALSE(other.Allows(base::Str("ftp"), base::Str("h"), 21, true, base::Str("GET"), base::Str("/x")));
}

// Builds both kinds of grant for the table. The host grant admits its host with any method, port
// or path the table tries, while the HTTP grants are held to their scheme, port, methods and
// paths.
Capabilities Granted() {
  Capabilities c;
  c.AddNetworkHost(base::Str("open.example"));
  HttpRequestGrant g(base::Str("api.example.com"));
  g.AddMethod(base::Str("GET")).AddPathPrefix(base::Str("/api"));
  c.AddHttpRequest(g);
  // The IPv6 host keeps its brackets, as in a URL. The grant names port 8080, so a URL without a
  // port means 80 for http and is refused.
  HttpRequestGrant v6(base::Str("[::1]"));
  v6.Scheme(base::Str("http")).Port(8080).AddMethod(base::Str("POST")).AddPath(base::Str("/hook"));
  c.AddHttpRequest(v6);
  return c;
}

// The message quotes the URL as the caller wrote it, dot segments and escapes included, not the
// canonical path that was matched. An empty method is reported as GET, so the table passes "GET"
// for such cases.
std::string Denied(const char* method, const std::string& url) {
  return std::string("HTTP request ") + method + " " + url +
         " is not granted; add it to capabilities.network.hosts or capabilities.network.http";
}

// Matching works on the canonical path: "/x/../api/./v1" becomes "/api/v1" and is granted,
// "/api/../admin" becomes "/admin" and is not. An encoded slash or backslash is refused under an
// HTTP grant because a server may decode it into a separator; a host grant doesn't look at paths
// and lets "%2f" through.
TEST(FetchAuthorize, Table) {
  Capabilities c = Granted();
  struct Case {
    std::string url;
    const char* method;
    bool ok;
    std::string error;
  } cases[] = {
      {"https://api.example.com/api/v1?x=1", "", true, ""},
      {"https://api.example.com:443/api", "get", true, ""},
      {"https://api.example.com:8443/api", "GET", false, Denied("GET", "https://api.example.com:8443/api")},
      {"https://api.example.com/api/../admin", "", false, Denied("GET", "https://api.example.com/api/../admin")},
      {"https://api.example.com/api/%2E%2E/admin", "GET", false,
       Denied("GET", "https://api.example.com/api/%2E%2E/admin")},
      {"https://api.example.com/x/../api/./v1", "GET", true, ""},
      {"https://api.example.com/%2e/api/%2E/v1/", "GET", true, ""},
      {"https://api.example.com/../../api", "GET", true, ""},
      {"https://api.example.com/api/.%2e/admin", "GET", false, Denied("GET", "https://api.example.com/api/.%2e/admin")},
      {"https://api.example.com/api/%2e./admin", "GET", false, Denied("GET", "https://api.example.com/api/%2e./admin")},
      {"https://api.example.com/api%2F..%2Fadmin", "GET", false,
       Denied("GET", "https://api.example.com/api%2F..%2Fadmin")},
      {"https://api.example.com/api/x%5cy", "GET", false, Denied("GET", "https://api.example.com/api/x%5cy")},
      {"https://api.example.com/api/..\\..\\admin", "GET", false,
       Denied("GET", "https://api.example.com/api/..\\..\\admin")},
      {"https://api.example.com/api/v1%2F..%2F..%2Fadmin", "GET", false,
       Denied("GET", "https://api.example.com/api/v1%2F..%2F..%2Fadmin")},
      {"https://api.example.com/api", "POST", false, Denied("POST", "https://api.example.com/api")},
      {"HTTPS://OPEN.EXAMPLE/anything%2f", "DELETE", true, ""},
      {"http://open.example:1/", "", true, ""},
      {"http://[::1]:8080/hook", "POST", true, ""},
      {"http://[::1]/hook", "POST", false, Denied("POST", "http://[::1]/hook")},
      {"https://user@api.example.com/api", "GET", false, "fetch URL host is invalid or carries credentials"},
      {"ftp://api.example.com/api", "GET", false, "fetch URL must use http or https"},
  };
  for (const Case& k : cases) {
    // Starts with old text so that a granted request has to clear the error, not merely leave it
    // alone.
    base::Str error = base::StrDup(base::Str("stale"));
    EXPECT_EQ(shell::FetchAuthorize(S(k.url), base::Str(k.method), c, &error), k.ok) << k.url;
    EXPECT_EQ(Take(error), k.error) << k.url;
  }
}

// The flag reports an encoded slash, an encoded backslash or a raw backslash, not every escape:
// "%25" leaves it off. Dots are decoded before segments are resolved, so "%2E%2e" climbs one
// level, while "..%2e" is three dots and thus an ordinary name. An incomplete escape such as "%2"
// stays as written.
TEST(FetchAuthorize, MatchPathIsCanonical) {
  struct Case {
    const char* path;
    const char* match;
    bool encoded;
  } cases[] = {
      {"/", "/", false},
      {"/a/b/", "/a/b", false},
      {"//a//b", "/a/b", false},
      {"/a/%2e/b", "/a/b", false},
      {"/a/%2E%2e/b", "/b", false},
      {"/../..", "/", false},
      {"/a/x%2Fy", "/a/x%2Fy", true},
      {"/a/%5C", "/a/%5C", true},
      {"/a/%25", "/a/%25", false},
      {"/a/..%2e", "/a/..%2e", false},
      {"/a/..\\..\\b", "/a/..\\..\\b", true},
      {"/a/%2", "/a/%2", false},
  };
  for (const Case& c : cases) {
    // Preset to the opposite of the expected value, so a call that never writes the flag fails.
    bool encoded = !c.encoded;
    EXPECT_EQ(Take(shell::FetchMatchPath(nullptr, base::Str(c.path), &encoded)), c.match) << c.path;
    EXPECT_EQ(encoded, c.encoded) << c.path;
  }
}

// No request that only an HTTP grant admits reaches a path outside the grant's prefix once the
// server resolves its dot segments and decodes it.
TEST(FetchAuthorize, NoGrantReachesOutsideItsPrefix) {
  Capabilities c;
  HttpRequestGrant g(base::Str("h.example"));
  g.AddMethod(base::Str("GET")).AddPathPrefix(base::Str("/api"));
  c.AddHttpRequest(g);
  // The pieces mix plain and encoded dots, separators, an empty segment, a neighbour that shares
  // the prefix's letters, and the marks that end a path.
  const char* pieces[] = {"api", "..",  ".", "%2e",    "%2E%2e", ".%2e", "x",
                          "%2f", "%5C", "",  "apiary", "?",      "#",    "a\\.."};
  // A fixed seed gives the same URLs on every run, so a failure can be repeated.
  std::mt19937 rng(1650);
  int granted = 0;
  for (int i = 0; i < 20000; i++) {
    std::string path;
    int n = 1 + (int)(rng() % 6);
    // The 14 must stay equal to the number of pieces: a larger value reads past the array, a
    // smaller one leaves the last pieces untried.
    for (int j = 0; j < n; j++) path += std::string("/") + pieces[rng() % 14];
    std::string url = "https://h.example" + path;
    base::Str error;
    bool ok = shell::FetchAuthorize(S(url), base::Str("GET"), c, &error);
    base::StrFree(error);
    if (!ok) continue;
    granted++;
    shell::FetchUrl parsed;
    // Only the path is judged below. Parsing again drops the query and fragment that "?" and "#"
    // pieces may have started.
    ASSERT_TRUE(shell::ParseFetchUrl(S(url), &parsed, nullptr));
    std::string decoded(parsed.path.s, (size_t)parsed.path.len);
    // Plays a lenient server: it decodes dots and slashes and takes an encoded backslash as a
    // slash too, the reading that could climb furthest.
    for (auto [from, to] :
         {std::pair{"%2e", "."}, {"%2E", "."}, {"%2f", "/"}, {"%2F", "/"}, {"%5c", "/"}, {"%5C", "/"}}) {
      // Each replacement turns three characters into one, so the search from the start always
      // ends. It also catches a sequence that an earlier replacement has just formed.
      for (size_t at; (at = decoded.find(from)) != std::string::npos;) decoded.replace(at, 3, to);
    }
    bool escaped = false;
    std::string resolved = Take(NormalizePath(nullptr, S(decoded), &escaped));
    EXPECT_TRUE(resolved == "/api" || resolved.rfind("/api/", 0) == 0) << url << " -> " << resolved;
  }
  // Guards against an empty pass: if every URL were refused, the loop would check nothing and
  // still succeed.
  EXPECT_GT(granted, 100);
}

// Credentials are accepted here, unlike in FetchAuthorize, but a host must follow them. A colon
// needs a port of digits up to 65535. The prefix of the last two cases is 10 characters long, so
// they total 32768, which is still allowed, and 32769, which is not.
TEST(IsOpenableUrl, Table) {
  struct Case {
    std::string url;
    bool openable;
  } cases[] = {
      {"HTTP://Example.com:8080/path?q=1", true},
      {"https://example.com", true},
      {"https://user:pw@example.com/", true},
      {"https://[::1]:443/", true},
      {"https://[::1]", true},
      {"mailto:someone@example.com", false},
      {"https://", false},
      {"https://user@", false},
      {"https://user@/x", false},
      {"https://example.com:", false},
      {"https://example.com:/x", false},
      {"https://example.com:65536", false},
      {"https://example.com:65535", true},
      {"https://[]/", false},
      {"https://[::1]x/", false},
      {"https://exa mple.com/", false},
      {"https://exa\\mple.com/", false},
      {"https://:80/", false},
      {"https://example.com:8a", false},
      {"://x", false},
      {"ftp://example.com/", false},
      {"ab", false},
      {"https://a/" + std::string(32768 - 10, 'x'), true},
      {"https://a/" + std::string(32768 - 9, 'x'), false},
  };
  // Prints only the first 60 characters so that a failing long URL doesn't flood the output.
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(S(c.url)), c.openable) << c.url.substr(0, 60);
}

}  // namespace
}  // namespace vorn
