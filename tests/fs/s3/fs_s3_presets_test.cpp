// The S3 provider presets: ids, names and titles follow from the provider names, and only the
// providers with a fixed public host carry an endpoint.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "fs/s3/fs_s3.h"

namespace {

TEST(S3Presets, RowsFollowTheirProviderNames) {
  int count = 0;
  const S3Preset* presets = S3Presets(&count);
  ASSERT_EQ(count, 54);
  std::set<std::string> withEndpoint;
  for (int i = 0; i < count; i++) {
    const S3Preset& p = presets[i];
    std::string provider = p.provider;
    std::string lower;
    for (char c : provider) lower += char(tolower((unsigned char)c));
    EXPECT_EQ(p.cmdId, 20124 + i);
    EXPECT_EQ(std::string(p.cmdName), "add-" + lower);
    EXPECT_EQ(std::string(p.title), "Add " + provider + " (S3)");
    if (p.endpoint) {
      EXPECT_GT(std::string(p.endpoint).size(), 0u) << provider;
      EXPECT_EQ(std::string(p.endpoint).find('/'), std::string::npos) << provider;  // a host, no scheme
      withEndpoint.insert(provider);
    }
  }
  std::set<std::string> expected = {"ArvanCloud", "AWS",    "ChinaMobile", "Cubbit",    "Dreamhost", "GCS",
                                    "Intercolo",  "Leviia", "Liara",       "SeaweedFS", "Storj",     "Zata"};
  EXPECT_EQ(withEndpoint, expected);
  EXPECT_EQ(std::string(presets[2].provider), "AWS");
  EXPECT_EQ(presets[2].cmdId, 20126);
  EXPECT_EQ(std::string(presets[count - 1].cmdName), "add-zeroservices");
  const S3Preset& other = presets[31];
  EXPECT_EQ(std::string(other.cmdName), "add-other");
  EXPECT_EQ(other.endpoint, nullptr);
  EXPECT_EQ(std::string(presets[42].endpoint), "localhost:8333");  // SeaweedFS on this machine
}

}  // namespace
