/*
 * Builds small trees, runs IdsCollect over them and checks the path hashes and the click, focus
 * and scroll ids derived from them. A hash is folded from the root down through the named
 * elements, so an id depends on where an element sits and must be collected after the tree is
 * assembled. The duplicate check then reads the finished ids and reports through a callback. The
 * last tests cover the id formatters and the per-frame registry, which recognises a string by its
 * address.
 */
#include "vorn/elements/ids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"

namespace vorn {
namespace {

// FNV-1a 32 of "/list", "/a/list" and "/b/list", computed independently.
constexpr u32 kHashList = 783143530u;
constexpr u32 kHashAList = 4220506930u;
constexpr u32 kHashBList = 3011985197u;

class IdsTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
};

// Copies each line into a std::string, so the test does not depend on how long the reported text
// stays valid. ctx must point to a vector of strings.
void Collect(void* ctx, base::Str line) { static_cast<std::vector<std::string>*>(ctx)->push_back(Text(line)); }

TEST_F(IdsTest, PathHashesFoldIdsFromTheRoot) {
  El* child = Div(arena);
  El* list = Div(arena)->Id("list")->Child(child);
  El* root = Div(arena)->Child(list);
  IdsCollect(root);
  EXPECT_EQ(root->pathHash, 0u);
  EXPECT_EQ(list->pathHash, kHashList);
  EXPECT_EQ(child->pathHash, kHashList);  // no id: the parent's hash
  // An empty name still folds in its slash, giving the FNV-1a hash of "/" alone. That differs from
  // an element without an id, which takes its parent's hash unchanged.
  EXPECT_EQ(IdFoldName(0, base::Str{}), 705468254u);
}

TEST_F(IdsTest, SameIdUnderDifferentParentsDiffers) {
  El* la = Div(arena)->PathId("list");
  El* lb = Div(arena)->PathId("list");
  El* root = Div(arena)->Child(Div(arena)->Id("a")->Child(la))->Child(Div(arena)->Id("b")->Child(lb));
  IdsCollect(root);
  EXPECT_EQ(la->pathHash, kHashAList);
  EXPECT_EQ(lb->pathHash, kHashBList);
  // The click id is the low 30 bits of the hash, which keeps it positive in an i32: 4220506930
  // becomes 999281458.
  EXPECT_EQ(la->clickId, i32(kHashAList & 0x3FFFFFFF));
  EXPECT_EQ(la->style.focusId, la->clickId);
  EXPECT_NE(la->clickId, lb->clickId);
}

// Zero means that an element has no id, so a hash whose low 30 bits are 0 is raised to 1. For
// 0xC0000002 the two top bits are dropped and 2 remains.
TEST_F(IdsTest, DerivedIdsAreAtLeastOne) {
  EXPECT_EQ(IdDerived(0), 1);
  EXPECT_EQ(IdDerived(1), 1);
  EXPECT_EQ(IdDerived(0x40000000u), 1);  // low 30 bits are 0
  EXPECT_EQ(IdDerived(0x40000001u), 1);
  EXPECT_EQ(IdDerived(0xC0000002u), 2);
}

TEST_F(IdsTest, ScrollIdsFromPathOrFromScrollingIds) {
  El* scrolling = Div(arena)->Id("s")->ScrollY(0);
  El* kept = Div(arena)->Id("k")->ScrollY(0)->ScrollId(77);
  El* flagged = Div(arena)->ScrollFromPath();
  El* plain = Div(arena)->Id("p");
  El* root = Div(arena)->Child(scrolling)->Child(kept)->Child(flagged)->Child(plain);
  IdsCollect(root);
  // A scrolling element with an id gets its scroll id from the path, but an explicit one such as
  // 77 is not overwritten. ScrollFromPath asks for a derived id even where the element has no id
  // of its own.
  EXPECT_EQ(scrolling->scrollId, IdDerived(scrolling->pathHash));
  EXPECT_EQ(kept->scrollId, 77);
  EXPECT_EQ(flagged->scrollId, 1);  // hash 0 derives 1
  EXPECT_EQ(plain->scrollId, 0);
}

TEST_F(IdsTest, CheckReportsSharedIdsOnce) {
  El* a = Div(arena)->PathClick("x");
  El* b = Div(arena)->PathClick("x");
  El* c = Div(arena)->Click(5);
  El* d = Div(arena)->Click(5)->FocusId(5);  // focus equal to click: one entry
  El* root = Div(arena)->Child(a)->Child(b)->Child(c)->Child(d);
  IdsCollect(root);
  std::vector<std::string> lines;
  // Returns the number of distinct ids that are shared, here the one from "x" and the 5. The
  // output is one line for each of them plus a closing summary, which counts four entries because
  // d's equal click and focus ids make one.
  EXPECT_EQ(IdCheckRun(root, Collect, &lines), 2);
  int xid = a->clickId;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "id-check: " + std::to_string(xid) + " shared by \"x\" and \"x\"");
  EXPECT_EQ(lines[1], "id-check: 5 shared by \"(unnamed)\" and \"(unnamed)\"");
  EXPECT_EQ(lines[2], "id-check: 4 ids, 2 shared");

  lines.clear();
  El* clean = Div(arena)->Child(Div(arena)->Click(1))->Child(Div(arena)->Click(2));
  // Click ids are set directly here, so the check can run without IdsCollect first.
  EXPECT_EQ(IdCheckRun(clean, Collect, &lines), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "id-check: 2 ids, 0 shared");
}

TEST(IdCheckSwitch, ZeroKeepsItOff) {
  // Decided at the first use in the process; unset and "0" both mean off.
  setenv("VORN_ID_CHECK", "0", 1);
  EXPECT_FALSE(IdCheckEnabled());
  unsetenv("VORN_ID_CHECK");
}

TEST_F(IdsTest, IdCollectChildrenUsesTheParentsHash) {
  El* late = Div(arena)->Id("late");
  El* host = Div(arena)->Id("list");
  IdsCollect(host);
  host->Child(late);
  // Handles children attached after the main pass. It starts from the hash already stored in host;
  // folding "list" a second time would give late a different id.
  IdsCollectChildren(host);
  EXPECT_EQ(late->pathHash, IdFoldName(kHashList, "late"));
}

// Ids are derived down to the depth bound, below which layout and painting hide the tree; the
// check sees the same levels.
TEST_F(IdsTest, DerivationStopsAtTheDepthBound) {
  // Each level has the same name, so only the growing path can make the ids differ from one level
  // to the next.
  std::vector<El*> chain{Div(arena)->PathId("n")};
  for (int i = 1; i < 30000; i++) {
    El* el = Div(arena)->PathId("n");
    chain.back()->Child(el);
    chain.push_back(el);
  }
  IdsCollect(chain[0]);
  EXPECT_NE(chain[kMaxTreeDepth - 1]->clickId, 0);
  EXPECT_NE(chain[kMaxTreeDepth - 1]->clickId, chain[kMaxTreeDepth - 2]->clickId);
  // The root is level 0, so the last level with an id is kMaxTreeDepth - 1. The one below keeps
  // the zeros it was created with.
  EXPECT_EQ(chain[kMaxTreeDepth]->clickId, 0);
  EXPECT_EQ(chain[kMaxTreeDepth]->pathHash, 0u);
  base::Vec<IdSeen> seen;
  IdCheckCollect(chain[0], &seen);
  // One entry for each visited level: PathId gives an element equal click and focus ids, and these
  // count once.
  EXPECT_EQ(seen.len, kMaxTreeDepth);
}

TEST_F(IdsTest, Formatters) {
  EXPECT_EQ(Text(ElementIdNamed(arena, "row", 12)), "row-12");
  // The largest 64-bit value needs 20 digits, the longest text this formatter has to hold besides
  // the terminator.
  EXPECT_EQ(Text(ElementIdInteger(arena, 18446744073709551615ull)), "18446744073709551615");
  EXPECT_EQ(Text(ElementIdInteger(arena, 0)), "0");
  EXPECT_EQ(Text(ElementIdInteger(arena, 10)), "10");
  base::Str terminated = ElementIdInteger(arena, 4096);
  EXPECT_EQ(Text(terminated), "4096");
  EXPECT_EQ(terminated.s[terminated.len], '\0');
  // Without an arena the string is allocated on the heap and the caller has to free it.
  base::Str heap = ElementIdInteger(nullptr, 7);
  EXPECT_EQ(Text(heap), "7");
  base::StrFree(heap);

  // A relative file is joined to the source root with a slash. A path that starts with a slash or
  // a drive letter is left alone, an empty root adds no slash, and a null file is treated as an
  // empty name.
  EXPECT_EQ(Text(DebugSourceMessage(arena, "src", "app/main", 12, 4)),
            "This element was created at:\nsrc/app/main:12:4");
  EXPECT_EQ(Text(DebugSourceMessage(arena, "src", "/abs/main.cpp", 1, 2)),
            "This element was created at:\n/abs/main.cpp:1:2");
  EXPECT_EQ(Text(DebugSourceMessage(arena, "src", "C:\\a.cpp", 1, 2)), "This element was created at:\nC:\\a.cpp:1:2");
  EXPECT_EQ(Text(DebugSourceMessage(arena, "", "app/main", 3, 4)), "This element was created at:\napp/main:3:4");
  EXPECT_EQ(Text(DebugSourceMessage(arena, "src", nullptr, 3, 4)), "This element was created at:\nsrc/:3:4");
}

TEST(ElementIdRegistry, MatchesByPointerAndEmptiesPerFrame) {
  const char text[] = "item";
  base::Str id(text, 4);
  int extra = 0;
  EXPECT_EQ(ElementIdKindOf(id, &extra), 0);
  // Both entries use the same address, and registering again does not overwrite or fail; the
  // lookup finds the later one.
  ElementIdRegister(id, 3, 9);
  ElementIdRegister(id, 4, 10);
  EXPECT_EQ(ElementIdKindOf(id, &extra), 4);  // newest first
  EXPECT_EQ(extra, 10);
  std::string copy = "item";
  // The output pointer may be null when only the kind is wanted.
  EXPECT_EQ(ElementIdKindOf(base::Str(copy.c_str(), 4), nullptr), 0);  // identity, not content
  // Starting a frame drops all entries, so ids have to be registered again in each frame before
  // they are looked up.
  ElementIdFrameBegin();
  EXPECT_EQ(ElementIdKindOf(id, nullptr), 0);
}

}  // namespace
}  // namespace vorn
