// The macOS bundle's files: the .icns icon of PNG members, one per standard edge the icon can
// fill without being scaled up.
#include "vorn/shell/bundle_macos.h"

#include <climits>
#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/shell/archive_writers.h"
#include "vorn/shell/codecs.h"

namespace vorn::shell {

namespace {

struct MacosIcnsMember {
  const char* type;
  int edge;
};

// The PNG-carrying member types of the format, smallest first.
constexpr MacosIcnsMember kMacosIcnsMembers[] = {{"icp4", 16},  {"icp5", 32},  {"icp6", 64},  {"ic07", 128},
                                                 {"ic08", 256}, {"ic09", 512}, {"ic10", 1024}};

}  // namespace

bool BundleWriteIcns(const unsigned char* pixels, int edge, base::Str* out, base::Str* error) {
  if (out) {
    base::StrFree(*out);
    *out = base::Str();
  }
  if (!pixels || edge < 16) {
    StorageError(error, "the icon must be a square PNG, ideally 1024×1024");
    return false;
  }
  // The largest member is 1024 pixels, so the working image never needs more than that edge.
  int largest = edge < 1024 ? edge : 1024;
  auto* scaled = (unsigned char*)std::malloc((size_t)largest * largest * 4);
  if (!scaled) {
    StorageError(error, "allocating an icon failed");
    return false;
  }
  base::StrBuilder members;
  bool ok = true;
  for (const MacosIcnsMember& member : kMacosIcnsMembers) {
    if (member.edge > edge) break;
    BoxScale(pixels, edge, scaled, member.edge);
    base::Str png;
    if (!PngEncode(scaled, member.edge, &png, error)) {
      ok = false;
      break;
    }
    int before = members.len;
    members.Append(base::Str(member.type, 4));
    AppendBe32(&members, (unsigned)png.len + 8);
    members.Append(png);
    bool whole = members.len == before + 8 + png.len;
    base::StrFree(png);
    if (!whole) {
      StorageError(error, "allocating an icon failed");
      ok = false;
      break;
    }
  }
  std::free(scaled);
  if (!ok) return false;
  base::StrBuilder file;
  file.Append("icns");
  AppendBe32(&file, (unsigned)members.len + 8);
  file.Append(members.AsStr());
  if (file.len != members.len + 8) {
    StorageError(error, "allocating an icon failed");
    return false;
  }
  if (out) *out = file.TakeStr();
  return true;
}

}  // namespace vorn::shell
