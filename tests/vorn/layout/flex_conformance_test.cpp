// Flexbox against a browser: every fixture of fixtures/flex_fixtures.json was laid out once by
// headless Chromium (fixtures/record.mjs) and its boxes recorded in fixtures/flex_expected.txt.
// The engine must give the same boxes within 1/64 px (the browser's layout unit), except for the
// few fixtures listed in kDeviations, where the engine departs from the browser on purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flex_test_util.h"
#include "vorn/layout/flex.h"

using namespace taffy;
using namespace flextest;

namespace {

// Fixture name -> why the engine differs from the browser there.
const std::map<std::string, std::string> kDeviations = {
    {"grow-sum-below-one-gap",
     "with a grow sum below 1 the share of the initial free space is reduced by the gaps once "
     "more, although the initial free space already excludes them"},
};

// One node of a fixture as recorded: a "node" line gives the depth, leaf size and style, and the
// "box" line after it gives the browser's result. Depth is the sole record of the tree's shape, so
// the order of the nodes matters.
struct FixtureNode {
  int depth = 0;
  // A size of -1 stands for "-" in the file, which marks a container. Build decides by the width:
  // zero or more makes a leaf.
  float leafW = -1, leafH = -1;
  // Pairs stay in file order and are applied in that order, so a repeated key takes its last
  // value.
  std::vector<std::pair<std::string, std::string>> style;
  // The order is x, y, width, height, the same as the array FirstDifference compares with.
  float box[4] = {0, 0, 0, 0};
};

// The nodes are in preorder, so index 0 is the root and a parent comes before its children.
struct Fixture {
  std::string name;
  std::vector<FixtureNode> nodes;
};

// Reads the file line by line and lets the first word decide; blank lines and other words are
// passed over. A "node" line belongs to the latest fixture and a "box" line to the latest node, so
// the file must keep that order. If the file cannot be opened the result is empty, which the size
// check in the test catches.
std::vector<Fixture> LoadFixtures() {
  std::ifstream in(std::string(MVX_SOURCE_DIR) + "/tests/vorn/layout/fixtures/flex_expected.txt");
  std::vector<Fixture> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string word;
    ss >> word;
    if (word == "fixture") {
      out.emplace_back();
      ss >> out.back().name;
    } else if (word == "node") {
      FixtureNode n;
      std::string w, h, kv;
      ss >> n.depth >> w >> h;
      if (w != "-") n.leafW = std::stof(w);
      if (h != "-") n.leafH = std::stof(h);
      // The rest of the line is key=value words. For example "node 1 50 20 flexGrow=1" gives depth
      // 1, a 50x20 leaf and one style pair.
      while (ss >> kv) {
        size_t eq = kv.find('=');
        n.style.push_back({kv.substr(0, eq), kv.substr(eq + 1)});
      }
      out.back().nodes.push_back(n);
    } else if (word == "box") {
      FixtureNode& n = out.back().nodes.back();
      ss >> n.box[0] >> n.box[1] >> n.box[2] >> n.box[3];
    }
  }
  return out;
}

// --- Style vocabulary ---

CompactLength ParseLength(const std::string& v) {
  // A percentage is kept as a fraction: strtof stops at the sign in "25%", and 25 becomes 0.25.
  // Text that is no number gives length 0 without an exception, which ApplyLength depends on.
  if (v == "auto") return CompactLength::Auto();
  float number = std::strtof(v.c_str(), nullptr);
  if (!v.empty() && v.back() == '%') return CompactLength::Percent(number / 100);
  return CompactLength::Length(number);
}

// The numbers are assigned directly to the engine's keyword field, so they must match its values.
// They differ from the table for items below: "center" is 5 here and 7 there.
uint8_t ContentKeyword(const std::string& v) {
  static const std::map<std::string, uint8_t> k = {
      {"normal", 0}, {"start", 1}, {"end", 2}, {"flex-start", 3}, {"flex-end", 4}, {"center", 5},
      {"stretch", 6}, {"space-between", 7}, {"space-evenly", 8}, {"space-around", 9}};
  // An unknown keyword makes at() throw, so a misspelt fixture fails instead of being laid out
  // with a default.
  return k.at(v);
}

uint8_t ItemsKeyword(const std::string& v) {
  static const std::map<std::string, uint8_t> k = {
      {"normal", 0}, {"start", 1}, {"end", 2}, {"flex-start", 3}, {"flex-end", 4},
      {"self-start", 5}, {"self-end", 6}, {"center", 7}, {"baseline", 8}, {"stretch", 9}};
  return k.at(v);
}

// Handles the keys whose value is a length and returns false for the rest, which tells StyleOf to
// try ApplyKeyword.
bool ApplyLength(Style& s, const std::string& k, const std::string& v) {
  static const std::map<std::string, CompactLength Style::*> unused;
  // The value is parsed before the key is known, so a keyword such as "row" passes through too; it
  // becomes length 0 and is thrown away when the function returns false.
  CompactLength len = ParseLength(v);
  if (k == "width") s.size.width = len;
  else if (k == "height") s.size.height = len;
  else if (k == "minWidth") s.minSize.width = len;
  else if (k == "minHeight") s.minSize.height = len;
  else if (k == "maxWidth") s.maxSize.width = len;
  else if (k == "maxHeight") s.maxSize.height = len;
  else if (k == "flexBasis") s.flexBasis = len;
  else if (k == "marginLeft") s.margin.left = len;
  else if (k == "marginRight") s.margin.right = len;
  else if (k == "marginTop") s.margin.top = len;
  else if (k == "marginBottom") s.margin.bottom = len;
  else if (k == "paddingLeft") s.padding.left = len;
  else if (k == "paddingRight") s.padding.right = len;
  else if (k == "paddingTop") s.padding.top = len;
  else if (k == "paddingBottom") s.padding.bottom = len;
  else if (k == "borderLeftWidth") s.border.left = len;
  else if (k == "borderRightWidth") s.border.right = len;
  else if (k == "borderTopWidth") s.border.top = len;
  else if (k == "borderBottomWidth") s.border.bottom = len;
  else if (k == "left") s.inset.left = len;
  else if (k == "right") s.inset.right = len;
  else if (k == "top") s.inset.top = len;
  else if (k == "bottom") s.inset.bottom = len;
  else if (k == "columnGap") s.gap.width = len;
  else if (k == "rowGap") s.gap.height = len;
  else return false;
  return true;
}

// Handles the keys that are not lengths. In the chains of alternatives the last one takes every
// value not named before it, so "column-reverse" is reached by elimination.
void ApplyKeyword(Style& s, const std::string& k, const std::string& v) {
  if (k == "flexDirection") {
    s.flexDirection = v == "row"           ? FlexDirection::Row
                      : v == "column"      ? FlexDirection::Column
                      : v == "row-reverse" ? FlexDirection::RowReverse
                                           : FlexDirection::ColumnReverse;
  } else if (k == "flexWrap") {
    s.flexWrap = v == "wrap" ? FlexWrap::Wrap : v == "wrap-reverse" ? FlexWrap::WrapReverse
                                                                    : FlexWrap::NoWrap;
  } else if (k == "justifyContent") {
    s.justifyContent.keyword = ContentKeyword(v);
  } else if (k == "alignContent") {
    s.alignContent.keyword = ContentKeyword(v);
  } else if (k == "alignItems") {
    s.alignItems.keyword = ItemsKeyword(v);
  } else if (k == "alignSelf") {
    s.alignSelf = {{ItemsKeyword(v), 0}, true};
  } else if (k == "flexGrow") {
    s.flexGrow = std::stof(v);
  } else if (k == "flexShrink") {
    s.flexShrink = std::stof(v);
  } else if (k == "aspectRatio") {
    s.aspectRatio = std::stof(v);
  } else if (k == "direction") {
    s.direction = v == "rtl" ? Direction::Rtl : Direction::Ltr;
  } else if (k == "position") {
    s.position = v == "relative" ? Position::Relative : Position::Absolute;
  } else if (k == "boxSizing") {
    s.boxSizing = v == "content-box" ? BoxSizing::ContentBox : BoxSizing::BorderBox;
  } else if (k == "overflow") {
    Overflow o = v == "hidden" ? Overflow::Hidden : v == "scroll" ? Overflow::Scroll : Overflow::Visible;
    // The single overflow value of a fixture applies to both axes.
    s.overflow = {o, o};
  } else {
    // This marks the test as failed but lets it go on, so a key the engine's vocabulary lacks
    // cannot be dropped unnoticed.
    ADD_FAILURE() << "unknown style key " << k;
  }
}

Style StyleOf(const FixtureNode& n) {
  Style s;
  for (const auto& [k, v] : n.style) {
    if (!ApplyLength(s, k, v)) ApplyKeyword(s, k, v);
  }
  return s;
}

// Builds the fixture's tree (nodes in preorder with depths) and returns every node's id.
std::vector<NodeId> Build(Builder& b, const Fixture& fx) {
  std::vector<NodeId> ids(fx.nodes.size());
  std::vector<int> stack;  // index of the open node per depth
  for (size_t i = 0; i < fx.nodes.size(); i++) {
    const FixtureNode& n = fx.nodes[i];
    Style s = StyleOf(n);
    ids[i] = n.leafW >= 0 ? b.Leaf(n.leafW, n.leafH, s) : b.Box(s, {});
    // Cutting the stack to the node's depth closes the deeper nodes before it and leaves the
    // parent on top. With depths 0, 1, 2, 1 the fourth node cuts the stack to one entry and
    // becomes a child of the root. Depth may rise by at most one from a node to the next, or the
    // parent would not be on the stack.
    stack.resize(n.depth);
    if (n.depth > 0) b.tree.AddChild(ids[stack[n.depth - 1]], ids[i]);
    stack.push_back((int)i);
  }
  return ids;
}

// The first node (in preorder) whose box differs by more than 1/64 px, described; "" when none.
std::string FirstDifference(const Fixture& fx) {
  Builder b;
  std::vector<NodeId> ids = Build(b, fx);
  // Each fixture is laid out in the same 1000x800 space, so the recorded boxes must come from a
  // viewport of that size.
  b.Lay(ids[0], 1000, 800);
  // The small extra term keeps a difference of exactly one layout unit, 0.015625, from failing
  // through float error.
  const float tolerance = 1.0f / 64 + 1e-4f;
  for (size_t i = 0; i < ids.size(); i++) {
    const Layout& l = b.L(ids[i]);
    float got[4] = {l.location.x, l.location.y, l.size.w, l.size.h};
    // The root's own place comes from root layout (a right-to-left root sits at the right of
    // the available space), not from flexbox; only its size is compared.
    for (int k = i == 0 ? 2 : 0; k < 4; k++) {
      // The comparison is negated so that a NaN from the engine counts as a difference; a plain
      // "greater than" would let it pass.
      if (!(std::fabs(got[k] - fx.nodes[i].box[k]) <= tolerance)) {
        std::ostringstream msg;
        msg << "node " << i << ": engine " << got[0] << "," << got[1] << " " << got[2] << "x"
            << got[3] << ", browser " << fx.nodes[i].box[0] << "," << fx.nodes[i].box[1] << " "
            << fx.nodes[i].box[2] << "x" << fx.nodes[i].box[3];
        return msg.str();
      }
    }
  }
  return "";
}

TEST(FlexConformance, MatchesTheBrowserWithinALayoutUnit) {
  std::vector<Fixture> fixtures = LoadFixtures();
  // An unreadable or truncated file would leave the loop with little or nothing to check, so the
  // count is tested first.
  ASSERT_GE(fixtures.size(), 60u);
  for (const Fixture& fx : fixtures) {
    std::string diff = FirstDifference(fx);
    if (kDeviations.count(fx.name)) {
      // A listed deviation must still differ. Once the boxes match, the test fails until the entry
      // is removed.
      EXPECT_NE(diff, "") << fx.name << " now matches: drop it from the deviations";
    } else {
      EXPECT_EQ(diff, "") << fx.name;
    }
  }
}

}  // namespace
