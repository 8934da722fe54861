// The macOS bundle: the .icns icon's members read back and checked by pngcheck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/shell/bundle_macos.h"

#include "vorn/shell/shell_test_util.h"

namespace bundle_macos_test {

using namespace shell_test;
namespace sh = vorn::shell;

u32 Be32(const std::string& s, size_t at) {
  const unsigned char* p = (const unsigned char*)s.data() + at;
  return ((u32)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

std::vector<unsigned char> Icon(int edge) {
  std::vector<unsigned char> px((size_t)edge * edge * 4);
  for (size_t i = 0; i < px.size(); i++) px[i] = (unsigned char)(i * 31 / 7);
  return px;
}

struct IcnsMember {
  std::string type;
  std::string png;
};

// The members of an .icns file, checking its header and every member's length on the way.
std::vector<IcnsMember> Members(const std::string& icns) {
  std::vector<IcnsMember> out;
  EXPECT_EQ(icns.substr(0, 4), "icns");
  EXPECT_EQ(Be32(icns, 4), icns.size());
  for (size_t at = 8; at + 8 <= icns.size();) {
    u32 length = Be32(icns, at + 4);
    EXPECT_GE(length, 8u);
    EXPECT_LE(at + length, icns.size());
    if (length < 8 || at + length > icns.size()) break;
    out.push_back({icns.substr(at, 4), icns.substr(at + 8, length - 8)});
    at += length;
  }
  return out;
}

TEST(BundleWriteIcns, OneCheckedPngPerEdgeTheIconCovers) {
  struct {
    int edge;
    std::vector<std::string> types;
  } cases[] = {
      {16, {"icp4"}},
      {600, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic09"}},
      {1024, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10"}},
  };
  const int edges[] = {16, 32, 64, 128, 256, 512, 1024};
  bool checker = HaveTool("pngcheck");
  TempDir dir;
  for (auto& c : cases) {
    std::vector<unsigned char> px = Icon(c.edge);
    base::Str out, err;
    ASSERT_TRUE(sh::BundleWriteIcns(px.data(), c.edge, &out, &err)) << Take(err);
    std::vector<IcnsMember> members = Members(Take(out));
    ASSERT_EQ(members.size(), c.types.size()) << c.edge;
    for (size_t i = 0; i < members.size(); i++) {
      EXPECT_EQ(members[i].type, c.types[i]) << c.edge;
      const std::string& png = members[i].png;
      ASSERT_GE(png.size(), 24u);
      EXPECT_EQ(png.substr(1, 3), "PNG");
      EXPECT_EQ(Be32(png, 16), (u32)edges[i]) << c.edge << " " << members[i].type;
      EXPECT_EQ(Be32(png, 20), (u32)edges[i]);
      if (!checker) continue;
      std::string path = dir / (members[i].type + ".png").c_str();
      WriteFile(path, png);
      int status;
      std::string report = RunTool("pngcheck '" + path + "'", &status);
      EXPECT_EQ(status, 0) << report;
    }
  }
  if (!checker) GTEST_SKIP() << "pngcheck is not installed (scripts/install-deps installs it)";
}

TEST(BundleWriteIcns, TheSmallestMemberAveragesTheIcon) {
  // A 32-pixel icon of two halves: the 16-pixel member keeps the halves, box-averaged.
  std::vector<unsigned char> px(32 * 32 * 4, 0);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      unsigned char* p = &px[(y * 32 + x) * 4];
      p[0] = x < 16 ? 200 : 10;
      p[3] = 255;
    }
  base::Str out, err;
  ASSERT_TRUE(sh::BundleWriteIcns(px.data(), 32, &out, &err));
  std::vector<IcnsMember> members = Members(Take(out));
  ASSERT_EQ(members.size(), 2u);
  // Unfiltered scanlines in stored blocks: the first row starts after the zlib and block headers.
  const std::string& png = members[0].png;
  size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  size_t row = idat + 4 + 2 + 5;
  EXPECT_EQ((unsigned char)png[row], 0);  // filter byte
  EXPECT_EQ((unsigned char)png[row + 1], 200);
  EXPECT_EQ((unsigned char)png[row + 1 + 15 * 4], 10);
}

TEST(BundleWriteIcns, RefusesNoPixelsAndSmallIcons) {
  std::vector<unsigned char> px = Icon(15);
  base::Str out, err;
  EXPECT_FALSE(sh::BundleWriteIcns(px.data(), 15, &out, &err));
  EXPECT_EQ(Take(err), "the icon must be a square PNG, ideally 1024×1024");
  EXPECT_FALSE(sh::BundleWriteIcns(nullptr, 64, &out, &err));
  EXPECT_EQ(Take(err), "the icon must be a square PNG, ideally 1024×1024");
  EXPECT_EQ(out.s, nullptr);
}

}  // namespace bundle_macos_test
