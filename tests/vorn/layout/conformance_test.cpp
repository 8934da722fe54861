// Browser conformance of the box layout engine: every fixture under conformance/ is a tree of
// nodes in the engine's style vocabulary plus the border box a browser gave each node (recorded
// by tools/layout-conformance/record). A node with "content" is a leaf whose measured content has
// that size; one with "tokens" holds that many 10x10 tokens that wrap like words. Each fixture
// is one test: build the tree, lay it out in the fixture's viewport and match every unrounded
// box within 1/64 px. Fixtures named in conformance/allowlist.txt are known deviations: they are skipped while they
// still deviate and fail once they match, so the list never outlives its reasons.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "layout_fixture.h"

namespace {

using namespace layout_fixture;

const std::filesystem::path kDir = std::filesystem::path(MVX_SOURCE_DIR) / "tests/vorn/layout/conformance";

std::vector<std::string> FixtureNames() { return layout_fixture::FixtureNames(kDir); }

// "family/name reason..." per line; blank lines and # comments are ignored.
std::map<std::string, std::string> Allowlist() {
  std::map<std::string, std::string> list;
  std::string text;
  if (!ReadFile(kDir / "allowlist.txt", &text)) return list;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find(' ');
    std::string name = line.substr(0, space);
    list[name] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return list;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  for (char& c : s) {
    if (!isalnum((unsigned char)c)) c = '_';
  }
  return s;
}

class LayoutConformance : public ::testing::TestWithParam<std::string> {};

TEST_P(LayoutConformance, MatchesTheBrowser) {
  std::string text;
  ASSERT_TRUE(ReadFile(kDir / (GetParam() + ".json"), &text)) << "cannot read the fixture";
  json fixture = json::parse(text, nullptr, false);
  ASSERT_FALSE(fixture.is_discarded()) << "the fixture is not valid JSON";
  ASSERT_TRUE(fixture.is_object() && fixture.contains("root")) << "the fixture has no root";
  FixtureTree c;
  NodeId root = 0;
  ASSERT_TRUE(c.Build(fixture["root"], "root", &root)) << c.parser.error;
  LayOutFixture(&c, root, FixtureViewport(fixture));
  std::string diff = c.Compare();

  auto allow = Allowlist();
  auto listed = allow.find(GetParam());
  if (listed != allow.end()) {
    ASSERT_FALSE(diff.empty()) << "matches the browser now: take it off the allowlist";
    GTEST_SKIP() << "allowlisted (" << listed->second << "):\n" << diff;
  }
  EXPECT_TRUE(diff.empty()) << diff;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LayoutConformance, ::testing::ValuesIn(FixtureNames()), TestName);

// The fixture set must not silently vanish (a wrong folder would make zero tests).
TEST(LayoutConformanceSet, HasTheFixtures) {
  EXPECT_GE(FixtureNames().size(), 700u);
  for (const auto& [name, reason] : Allowlist()) {
    EXPECT_TRUE(std::filesystem::exists(kDir / (name + ".json"))) << "allowlisted " << name;
    EXPECT_FALSE(reason.empty()) << "allowlisted without a reason: " << name;
  }
}

}  // namespace
