// libFuzzer target: any bytes as a request URL, and as the path of a URL to a host that only a
// path-limited HTTP grant admits (the first byte picks the grant's prefix and method). A parse
// gives parts that lie inside the URL, a path that begins with "/" and a port from 1 to 65535;
// the exported parser agrees; a parsed URL whose authority has no backslash may be opened; and
// no request that the grant admits reaches, once a server resolves its dot segments and decodes
// it, a path outside the granted prefix. Built with clang and -DMVX_FUZZ=ON (README.md here);
// ./test replays corpus/shell_fetch_url.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/shell/capabilities.h"
#include "vorn/shell/fetch_url.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Inside(base::Str part, const std::string& url) {
  return part.len == 0 || (part.s >= url.data() && part.s + part.len <= url.data() + url.size());
}

void CheckParse(const std::string& url) {
  base::Str in(url.data(), (int)url.size());
  vorn::shell::FetchUrl u;
  base::Str error;
  bool ok = vorn::shell::ParseFetchUrl(in, &u, &error);
  vorn::shell::FetchParsedUrl exported;
  Check(vorn::shell::FetchParseUrl(in, &exported) == ok);
  if (!ok) {
    Check(error.len > 0);
    return;
  }
  Check(Inside(u.scheme, url) && Inside(u.host, url));
  Check(u.path.len >= 1 && u.path.s[0] == '/');
  Check(Inside(u.path, url) || (u.path.len == 1));
  Check(u.host.len > 0);
  Check(!u.has_port || u.port >= 1);
  Check(exported.host.s == u.host.s && exported.path.len == u.path.len && exported.port == u.port);
  size_t end = url.find_first_of("/?#", (size_t)(u.host.s - url.data()));
  std::string authority = url.substr(0, end == std::string::npos ? url.size() : end);
  if (authority.find('\\') == std::string::npos) Check(vorn::IsOpenableUrl(in));
}

std::string Decoded(std::string path) {
  const char* pairs[][2] = {{"%2e", "."}, {"%2E", "."}, {"%2f", "/"}, {"%2F", "/"}, {"%5c", "/"}, {"%5C", "/"}};
  for (auto& p : pairs) {
    for (size_t at; (at = path.find(p[0])) != std::string::npos;) path.replace(at, 3, p[1]);
  }
  return path;
}

void CheckGrant(uint8_t pick, const std::string& tail) {
  const char* prefixes[] = {"/api", "/api/", "/", "/a/b"};
  const char* prefix = prefixes[pick & 3];
  vorn::Capabilities c;
  vorn::HttpRequestGrant g(base::Str("h.example"));
  g.AddMethod(base::Str("GET")).AddPathPrefix(base::Str(prefix));
  c.AddHttpRequest(g);
  std::string url = "https://h.example" + tail;
  base::Str error;
  bool ok = vorn::shell::FetchAuthorize(base::Str(url.data(), (int)url.size()), base::Str((pick & 4) ? "get" : ""), c,
                                        &error);
  if (!ok) {
    Check(error.len > 0);
    base::StrFree(error);
    return;
  }
  Check(error.s == nullptr);
  vorn::shell::FetchUrl u;
  Check(vorn::shell::ParseFetchUrl(base::Str(url.data(), (int)url.size()), &u, nullptr));
  std::string decoded = Decoded(std::string(u.path.s, (size_t)u.path.len));
  base::Str normal = vorn::NormalizePath(nullptr, base::Str(decoded.data(), (int)decoded.size()), nullptr);
  std::string resolved(normal.s, (size_t)normal.len);
  base::StrFree(normal);
  std::string p = prefix;
  std::string bare = p.size() > 1 && p.back() == '/' ? p.substr(0, p.size() - 1) : p;
  bool under = resolved == bare || p == "/" || resolved.rfind(bare + "/", 0) == 0;
  Check(under);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 40000) return 0;
  std::string rest((const char*)data + 1, size - 1);
  CheckParse(rest);
  CheckGrant(data[0], rest);
  return 0;
}
