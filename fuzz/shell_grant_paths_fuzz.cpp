// libFuzzer target: any bytes as a script's path, normalised and checked against file grants (the
// first byte picks the access and which of four root lists applies). A normalised path has no
// empty, "." or ".." component and normalising it again changes nothing; every path that passes
// the check joins to its root or a path below it, without "..", without NUL, and with the same
// root whichever separators the script wrote. Built with clang and -DMVX_FUZZ=ON (README.md
// here); ./test replays corpus/shell_grant_paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/shell/capabilities.h"

namespace {

std::string Take(base::Str s) {
  std::string r(s.s ? s.s : "", (size_t)s.len);
  base::StrFree(s);
  return r;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckNormal(const std::string& in) {
  bool escaped = false;
  std::string normal = Take(vorn::NormalizePath(nullptr, base::Str(in.data(), (int)in.size()), &escaped));
  Check(!normal.empty());
  bool absolute = !in.empty() && (in[0] == '/' || in[0] == '\\');
  Check((normal[0] == '/') == absolute);
  Check(normal.find('\\') == std::string::npos);
  std::string framed = (normal[0] == '/' ? "" : "/") + normal + "/";
  if (normal != "/" && normal != ".") {
    Check(framed.find("//") == std::string::npos);
    Check(framed.find("/./") == std::string::npos);
  }
  Check(framed.find("/../") == std::string::npos);
  bool again = true;
  Check(Take(vorn::NormalizePath(nullptr, base::Str(normal.data(), (int)normal.size()), &again)) == normal);
  Check(!again);
}

vorn::Capabilities Roots(uint8_t pick) {
  vorn::Capabilities c;
  const char* sets[4][3] = {{"/srv/data", "/srv/other", nullptr},
                            {"/", nullptr, nullptr},
                            {"../escape", "rel/root", "/abs"},
                            {"\\win\\root", "/srv/data/", nullptr}};
  for (const char* root : sets[pick & 3]) {
    if (!root) break;
    c.AddReadRoot(base::Str(root));
    c.AddWriteRoot(base::Str(root));
  }
  return c;
}

void CheckResolve(const vorn::Capabilities& c, vorn::CapabilityAccess access, const std::string& in) {
  vorn::CapabilityPath out;
  vorn::CapabilityError error;
  bool ok = c.ResolvePath(base::Str(in.data(), (int)in.size()), access, &out, &error);
  if (!ok) {
    Check(out.root.s == nullptr && out.relative.s == nullptr);
    Check(error.kind == vorn::CapabilityErrorKind::OutsideRoots);
    Check((size_t)error.subject.len == in.size());
    std::string message = Take(vorn::GrantDenial(nullptr, error));
    Check(message.find(" root; add its directory to capabilities.fs.") != std::string::npos);
    vorn::CapabilityErrorFree(&error);
    return;
  }
  std::string root(out.root.s, (size_t)out.root.len);
  std::string relative(out.relative.s, (size_t)out.relative.len);
  std::string joined = Take(vorn::JoinGrantedPath(nullptr, out));
  Check(joined.rfind(root, 0) == 0);
  Check(joined.find('\0') == std::string::npos);
  Check(("/" + relative + "/").find("/../") == std::string::npos);
  bool escaped = true;
  Check(Take(vorn::NormalizePath(nullptr, base::Str(joined.data(), (int)joined.size()), &escaped)) == joined);
  Check(!escaped);
  // The same path with the other separator resolves to the same place.
  std::string flipped = in;
  for (char& ch : flipped) ch = ch == '/' ? '\\' : ch == '\\' ? '/' : ch;
  vorn::CapabilityPath other;
  Check(c.ResolvePath(base::Str(flipped.data(), (int)flipped.size()), access, &other, nullptr));
  Check(Take(vorn::JoinGrantedPath(nullptr, other)) == joined);
  other.Free();
  out.Free();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  std::string path((const char*)data + 1, size - 1);
  CheckNormal(path);
  vorn::Capabilities c = Roots(data[0]);
  vorn::CapabilityAccess access = (data[0] & 4) ? vorn::CapabilityAccess::Write : vorn::CapabilityAccess::Read;
  CheckResolve(c, access, path);
  vorn::Capabilities none;
  vorn::CapabilityError error;
  Check(!none.ResolvePath(base::Str(path.data(), (int)path.size()), access, nullptr, &error));
  Check(error.kind == vorn::CapabilityErrorKind::NotGranted);
  vorn::CapabilityErrorFree(&error);
  return 0;
}
