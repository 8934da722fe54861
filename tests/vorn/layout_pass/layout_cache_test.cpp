// Layout caches: reset keeps memory, row caches keyed by (key, sub) with the once-per-frame
// sweep and the bounded list, and the measuring-pass guard.

#include <vector>

#include "layout_fixture.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

class RowCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { w.paint.window = &w; }
  void TearDown() override {
    LayoutRowCachesFree(&w);
    LayoutScratchFree();
  }
  LayoutCache* At(u64 frame, u64 key, int sub = 0) {
    w.frame = frame;
    return LayoutRowCache(&w.paint, key, sub);
  }
  Window w;
};

TEST_F(RowCacheTest, UnusedCacheIsSweptAfter240Frames) {
  LayoutCache* c = At(100, 7);
  ASSERT_NE(c, nullptr);
  At(340, 8);  // sweep at 340: 100 + 240 is not below 340
  ASSERT_EQ(w.rowCaches.len, 2);
  EXPECT_EQ(w.rowCaches[0].cache, c);
  At(341, 8);  // 100 + 240 < 341
  ASSERT_EQ(w.rowCaches.len, 1);
  EXPECT_EQ(w.rowCaches[0].key, 8u);
}

TEST_F(RowCacheTest, SubKeysAreDistinctAndRepeatsReturnTheSameCache) {
  LayoutCache* a = At(5, 1, 0);
  LayoutCache* b = At(5, 1, 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(At(5, 1, 0), a);
  EXPECT_EQ(w.rowCaches.len, 2);
  EXPECT_EQ(w.rowCacheSweepFrame, 5u);
}

// However the rows are asked for (in order, backwards, skipping about) and however the sweep
// moved the entries, each key gets its own cache back, and only a key swept away a new one.
TEST_F(RowCacheTest, LookUpsInAnyOrderFindEachKeysOwnCache) {
  constexpr int kKeys = 40;
  std::vector<LayoutCache*> own(kKeys);
  for (int i = 0; i < kKeys; i++) own[size_t(i)] = At(1, u64(100 + i), i % 3);
  auto orderOf = [](int pass, int k) { return pass == 0 ? k : pass == 1 ? kKeys - 1 - k : (k * 7) % kKeys; };
  for (int pass = 0; pass < 3; pass++) {
    for (int k = 0; k < kKeys; k++) {
      int i = orderOf(pass, k);
      EXPECT_EQ(At(u64(2 + pass), u64(100 + i), i % 3), own[size_t(i)]) << "pass " << pass << " key " << i;
    }
  }
  for (int i = 10; i < kKeys; i++) At(200, u64(100 + i), i % 3);  // within 240 frames of frame 4
  At(300, u64(100 + 20), 20 % 3);                                 // sweeps the first ten, unused since frame 4
  ASSERT_EQ(w.rowCaches.len, kKeys - 10);
  for (int i = kKeys - 1; i >= 0; i--) {
    LayoutCache* c = At(301, u64(100 + i), i % 3);
    if (i >= 10) {
      EXPECT_EQ(c, own[size_t(i)]) << "key " << i;
    } else {
      ASSERT_NE(c, nullptr);
      for (int j = 10; j < kKeys; j++) EXPECT_NE(c, own[size_t(j)]) << "key " << i;
    }
  }
  EXPECT_EQ(w.rowCaches.len, kKeys);
  EXPECT_NE(At(301, 100, 1), At(301, 100, 0)) << "the sub key counts";
}

TEST_F(RowCacheTest, FullListEvictsTheLeastRecentlyUsedOfAnEarlierFrame) {
  for (int i = 0; i < kLayoutRowCacheMax; i++) ASSERT_NE(At(10, u64(i)), nullptr);
  for (int i = 0; i < kLayoutRowCacheMax; i++) {
    if (i != 3) At(11, u64(i));  // key 3 stays at frame 10: the least recently used
  }
  LayoutCache* fresh = At(12, 1000);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(w.rowCaches.len, kLayoutRowCacheMax);
  for (auto& e : w.rowCaches) EXPECT_NE(e.key, 3u);
  EXPECT_EQ(w.rowCaches.Last().key, 1000u);
  EXPECT_EQ(w.rowCaches[3].key, u64(kLayoutRowCacheMax - 1));  // the last entry moved into its place
}

TEST_F(RowCacheTest, FullListOfThisFramesCachesGivesNull) {
  for (int i = 0; i < kLayoutRowCacheMax; i++) ASSERT_NE(At(20, u64(i)), nullptr);
  EXPECT_EQ(At(20, 999), nullptr);
  EXPECT_EQ(w.rowCaches.len, kLayoutRowCacheMax);
}

TEST_F(RowCacheTest, NoWindowOrMeasuringPassGivesNull) {
  PaintCtx loose;
  EXPECT_EQ(LayoutRowCache(&loose, 1, 0), nullptr);
  EXPECT_EQ(LayoutRowCache(nullptr, 1, 0), nullptr);
  struct Seen {
    Window* w;
    LayoutCache* cache = reinterpret_cast<LayoutCache*>(1);
    bool scratch = false;
  } seen{&w};
  El* el = Div(nullptr);  // a heap element: its hooks live in a record ElFree releases
  el->HookCtx(&seen);
  el->LayoutHook([](PaintCtx*, El*, void* p) {
    auto* s = static_cast<Seen*>(p);
    s->scratch = LayoutInScratchPass();
    s->cache = LayoutRowCache(&s->w->paint, 5, 0);
  });
  EXPECT_FALSE(LayoutInScratchPass());
  MeasureEl(&w.paint, el, 16, RgbaBlack());
  ElFree(el);
  EXPECT_TRUE(seen.scratch);
  EXPECT_EQ(seen.cache, nullptr);
  EXPECT_FALSE(LayoutInScratchPass());
  EXPECT_EQ(w.rowCaches.len, 0);
}

class CacheTest : public LayoutTest {};

TEST_F(CacheTest, ResetForgetsNodesButKeepsSlots) {
  El* root = Div(arena);
  for (int i = 0; i < 3; i++) root->Child(Div(arena));
  Pass(root, 100, 100);
  ASSERT_EQ(LayoutCacheNodeCount(cache), 4);
  int slots = LayoutCacheSlotCount(cache);
  taffy::NodeId old = root->layoutNode;
  LayoutCacheReset(cache);
  EXPECT_EQ(LayoutCacheNodeCount(cache), 0);
  EXPECT_EQ(LayoutCacheSlotCount(cache), slots);
  EXPECT_EQ(cache->ctxFree.len, cache->ctxRecords.len);
  EXPECT_EQ(cache->tree.Get(old), nullptr);  // ids handed out before are stale
  // The next pass rebuilds into the kept slots without allocating node records.
  El* again = Div(arena);
  for (int i = 0; i < 3; i++) again->Child(Div(arena));
  Pass(again, 100, 100);
  LayoutCacheStats s = LayoutCacheLastStats(cache);
  EXPECT_EQ(s.built, 4);
  EXPECT_EQ(s.allocated, 0);
  EXPECT_EQ(LayoutCacheSlotCount(cache), slots);
}

// A first build makes the context records in chunks, in the order the passes walk the elements;
// a smaller frame gives records back to the pool and a larger one takes them again before making
// any; a reset and a rebuild make none. Each record serves the element it was synced with.
TEST_F(CacheTest, ContextRecordsAreMadeInChunksInWalkOrder) {
  auto rows = [&](int n) {
    El* root = Div(arena)->FlexCol();
    for (int i = 0; i < n; i++) root->Child(Div(arena)->FlexRow()->H(10)->Child(Text("a", 8))->Child(Text("b", 8)));
    return root;
  };
  auto walkOrder = [&](El* root) {
    std::vector<El*> order{root};
    for (El* row = root->firstChild; row; row = row->next) {
      order.push_back(row);
      for (El* c = row->firstChild; c; c = c->next) order.push_back(c);
    }
    return order;
  };
  El* root = rows(100);  // 301 records
  Pass(root, 200, 2000);
  std::vector<El*> order = walkOrder(root);
  int breaks = 0;
  LayoutNodeCtx* last = nullptr;
  for (El* el : order) {
    auto* rec = static_cast<LayoutNodeCtx*>(cache->tree.GetNodeContext(el->layoutNode));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->el, el);
    // Each walk reads a whole record on one line: the context record's first line, the node's
    // first line (links, style) and its results from the next line on.
    const taffy::NodeData* node = cache->tree.Get(el->layoutNode);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rec) % base::kCacheLineBytes, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % base::kCacheLineBytes, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&node->unroundedLayout) - reinterpret_cast<uintptr_t>(node),
              base::kCacheLineBytes);
    if (last && rec != last + 1) breaks++;
    last = rec;
  }
  ASSERT_EQ(cache->ctxRecords.len, 301);
  EXPECT_GE(cache->ctxChunks.len, 2);
  EXPECT_EQ(breaks, cache->ctxChunks.len - 1);  // adjacent but where a chunk ends
  int chunks = cache->ctxChunks.len;

  Pass(rows(40), 200, 2000);
  EXPECT_EQ(cache->ctxRecords.len, 301);
  EXPECT_EQ(cache->ctxFree.len, 301 - 121);
  El* again = rows(100);
  Pass(again, 200, 2000);
  EXPECT_EQ(cache->ctxRecords.len, 301);
  EXPECT_EQ(cache->ctxChunks.len, chunks);
  EXPECT_EQ(cache->ctxFree.len, 0);
  EXPECT_FLOAT_EQ(again->lastChild->bounds.y, 990);
  LayoutCacheReset(cache);
  El* rebuilt = rows(100);
  Pass(rebuilt, 200, 2000);
  EXPECT_EQ(cache->ctxRecords.len, 301);
  EXPECT_EQ(cache->ctxChunks.len, chunks);
  EXPECT_FLOAT_EQ(rebuilt->lastChild->bounds.y, 990);
  EXPECT_GT(rebuilt->lastChild->lastChild->bounds.w, 0);  // its texts measured through their records
}

TEST_F(CacheTest, NullCachesGiveNeutralAnswers) {
  EXPECT_EQ(LayoutCacheNodeCount(nullptr), 0);
  EXPECT_EQ(LayoutCacheSlotCount(nullptr), 0);
  EXPECT_EQ(LayoutCacheLastStats(nullptr).visited, 0);
  LayoutCacheReset(nullptr);
  LayoutCacheFree(nullptr);
  LayoutRowCachesFree(nullptr);
  LayoutElIn(nullptr, &pc, Div(arena), 0, 0, 10, 10, false, 16, RgbaBlack());
  EXPECT_EQ(MeasureEl(&pc, nullptr, 16, RgbaBlack()).w, 0);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

u32 Fnv32(const char* s) {
  u32 h = 2166136261u;
  for (; *s; s++) h = (h ^ u8(*s)) * 16777619u;
  return h < 2 ? 1 : h;
}

// Named groups are recorded with their path keys and id hashes by an outermost pass that has a
// window, and read by the next frame's hover states; measuring passes record nothing.
TEST_F(RowCacheTest, NamedGroupsAreRecordedForTheNextFrame) {
  base::Arena* arena = base::ArenaNew();
  auto tree = [&] {
    El* root = Div(arena)->W(200)->H(100);
    El* plain = Div(arena)->H(10);
    El* panel = Div(arena)->H(30)->Group(base::Str("row"))->Id(base::Str("panel"));
    El* anon = Div(arena)->H(5)->Group(base::Str("row"));
    return root->Child(plain)->Child(panel)->Child(anon);
  };
  LayoutCache* cache = LayoutCacheNew();
  LayoutElIn(cache, &w.paint, tree(), 0, 0, 200, 100, false, 16, RgbaBlack());
  ASSERT_EQ(w.paint.groupsCurrentCount, 2);
  const u64 g = 0x9e3779b185ebca87ull, prime = 1099511628211ull;
  GroupRecord panel = w.paint.groupsCurrent[0];
  EXPECT_EQ(panel.pathKey, ((g * 2) ^ 1) * prime);  // second child of the root (key 1)
  EXPECT_EQ(panel.idHash, Fnv32("panel"));
  EXPECT_FLOAT_EQ(panel.bounds.y, 10);
  EXPECT_FLOAT_EQ(panel.bounds.h, 30);
  GroupRecord anon = w.paint.groupsCurrent[1];
  EXPECT_EQ(anon.pathKey, ((g * 3) ^ 1) * prime);
  EXPECT_EQ(anon.idHash, 0u);
  EXPECT_EQ(w.paint.groupsPendingCount, 2);
  MeasureEl(&w.paint, tree(), 16, RgbaBlack());  // records nothing
  EXPECT_EQ(w.paint.groupsCurrentCount, 2);
  EXPECT_EQ(LayoutChildPathKey(g, 1), 1u);  // G x i equal to the parent's key gives 1
  LayoutCacheFree(cache);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
