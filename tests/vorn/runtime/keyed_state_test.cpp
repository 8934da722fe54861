// Keyed per-window state, motion states and laid-out heights across frames.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime_fixture.h"
#include "vorn/base/hash.h"

namespace vorn {
namespace {

int gDrops = 0;

struct Counted {
  int value = 0;
  ~Counted() { gDrops++; }
};

// A root view that asks for frame-keyed state under key 5 while `use` is set, plain keyed state
// under key 9 on its first frame only, and a motion buffer under key 3 while `animate` is set.
struct KeyedView {
  bool use = true;
  bool animate = true;
  int frames = 0;
  Counted* frameState = nullptr;
  static El* Render(KeyedView* v, Ctx* ctx) {
    if (v->use) v->frameState = FrameKeyedState<Counted>(ctx, 5);
    if (v->frames++ == 0) KeyedState<Counted>(ctx, 9)->value = 42;
    if (v->animate) WindowMotionState(ctx->window, 3, 16);
    return nullptr;
  }
};

class KeyedStateTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    gDrops = 0;
    w = Open();
    view = EntityNew<KeyedView>(app);
    w->root = view.id;
  }
  void Frame() { WindowDrawFrameHeadless(w, 800, 600); }
  KeyedView* V() { return EntityGet(app, view); }

  Window* w = nullptr;
  Entity<KeyedView> view;
};

TEST_F(KeyedStateTest, FrameStateSurvivesFramesThatUseItAndGoesWithTheFirstThatDoesNot) {
  Frame();
  Counted* first = V()->frameState;
  ASSERT_NE(first, nullptr);
  first->value = 7;
  Frame();
  EXPECT_EQ(V()->frameState, first);
  EXPECT_EQ(first->value, 7);
  EXPECT_EQ(gDrops, 0);  // finding the kept state made no candidate to drop
  V()->use = false;
  int before = gDrops;
  Frame();
  EXPECT_EQ(gDrops, before + 1);  // swept by the frame that did not ask for it
  V()->use = true;
  Frame();
  EXPECT_EQ(V()->frameState->value, 0);  // a fresh value
  // The plain keyed value asked only in the first frame is still there.
  gDrops = 0;
  EXPECT_EQ(static_cast<Counted*>(WindowKeyedState(w, 9, new Counted, &EntityDropT<Counted>))->value, 42);
  EXPECT_EQ(gDrops, 1);  // the candidate was dropped
}

TEST_F(KeyedStateTest, MotionBuffersAreZeroedAndKeptOnlyWhileUsed) {
  Frame();
  auto* buf = static_cast<unsigned char*>(WindowMotionState(w, 3, 16));
  ASSERT_NE(buf, nullptr);
  for (int i = 0; i < 16; i++) EXPECT_EQ(buf[i], 0);
  buf[0] = 9;
  Frame();
  EXPECT_EQ(static_cast<unsigned char*>(WindowMotionState(w, 3, 16))[0], 9);
  EXPECT_EQ(WindowMotionState(w, 4, 0), nullptr);
  V()->animate = false;
  Frame();  // the read above touched it in this frame
  EXPECT_EQ(w->motion.len, 1);
  Frame();
  EXPECT_EQ(w->motion.len, 0);
  // A larger size than the key's buffer gets a fresh buffer of that size, never a short one.
  auto* small = static_cast<unsigned char*>(WindowMotionState(w, 8, 4));
  small[0] = 1;
  auto* large = static_cast<unsigned char*>(WindowMotionState(w, 8, 64));
  EXPECT_EQ(large[63], 0);
  EXPECT_EQ(large[0], 0);
}

TEST_F(KeyedStateTest, KeyedStateRefusesWithoutWindowAndDropsCandidates) {
  EXPECT_EQ(WindowKeyedState(nullptr, 1, new Counted, &EntityDropT<Counted>), nullptr);
  EXPECT_EQ(gDrops, 1);
  EXPECT_EQ(WindowKeyedState(w, 1, nullptr, &EntityDropT<Counted>), nullptr);
  Ctx noWindow{app, nullptr, nullptr, kNoEntity, 0};
  EXPECT_EQ(KeyedState<Counted>(&noWindow, 1), nullptr);
}

TEST_F(KeyedStateTest, KeyedEntityIsKeptUntilTheWindowCloses) {
  EntityId e = WindowKeyedEntity(w, app, 11, new Counted, &EntityDropT<Counted>);
  ASSERT_TRUE(e.Valid());
  EXPECT_EQ(WindowKeyedEntity(w, app, 11, new Counted, &EntityDropT<Counted>), e);
  EXPECT_EQ(gDrops, 1);  // the offered data was dropped
  Frame();
  EXPECT_NE(EntityGet(app, e), nullptr);  // not frame-scoped
  EntityDrop(app, e);
  EntityId again = WindowKeyedEntity(w, app, 11, new Counted, &EntityDropT<Counted>);
  EXPECT_TRUE(again.Valid());
  EXPECT_NE(again, e);
  AppQuit(w);
  EXPECT_EQ(EntityGet(app, again), nullptr);
  EXPECT_FALSE(WindowKeyedEntity(nullptr, app, 1, new Counted, &EntityDropT<Counted>).Valid());
}

TEST_F(KeyedStateTest, ElementStateIsOnePerIdTypeNameAndIdPath) {
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  Entity<Counted> a = ElementStateEntity<Counted>(&ctx, "panel", "vorn::A");
  ASSERT_TRUE(a.Valid());
  EntityGet(app, a)->value = 5;
  EXPECT_EQ(ElementStateEntity<Counted>(&ctx, "panel", "vorn::A").id, a.id);
  EXPECT_EQ(gDrops, 0);  // finding the kept entity made no offer to drop
  EXPECT_EQ(EntityGet(app, a)->value, 5);
  // Another type name, another id or another id path is another record.
  EntityId others[] = {ElementStateEntity<Counted>(&ctx, "panel", "vorn::B").id,
                       ElementStateEntity<Counted>(&ctx, "panel2", "vorn::A").id};
  Ctx nested{app, w, nullptr, kNoEntity, 1234};
  EntityId inner = ElementStateEntity<Counted>(&nested, "panel", "vorn::A").id;
  for (EntityId e : others) EXPECT_NE(e, a.id);
  EXPECT_NE(inner, a.id);
  EXPECT_NE(ElementStateKey(0, "ab", "c"), ElementStateKey(0, "a", "bc"));
  EXPECT_NE(ElementStateKey(0, "", ""), 0u);
  Ctx noWindow{app, nullptr, nullptr, kNoEntity, 0};
  EXPECT_FALSE(ElementStateEntity<Counted>(&noWindow, "panel", "vorn::A").Valid());
  EXPECT_FALSE(ElementStateEntity<Counted>(nullptr, "panel", "vorn::A").Valid());
  AppQuit(w);  // keyed states go with their window
  EXPECT_EQ(EntityGet(app, a), nullptr);
}

// --- Lookups among many entries ---

// A value that knows its key, so a lookup that lands on another entry shows.
struct Tagged {
  u32 key = 0;
};

// Checked while an entry is dropped: every entry still kept is found under its own key.
Window* gChecked = nullptr;
std::vector<u32>* gKeptKeys = nullptr;
int gMisfound = 0;

void DropCheckingOthers(void* value) {
  auto* t = static_cast<Tagged*>(value);
  if (gChecked && gKeptKeys) {
    std::erase(*gKeptKeys, t->key);
    for (u32 k : *gKeptKeys) {
      auto* found = static_cast<Tagged*>(WindowKeyedStateFind(gChecked, k));
      if (!found || found->key != k) gMisfound++;
    }
  }
  delete t;
}

// Keys that fill a table several times over, neighbours, keys apart by powers of two (which
// share their low bits) and the largest; none of them a key KeyedView asks for.
std::vector<u32> ManyKeys() {
  std::vector<u32> keys;
  for (u32 i = 100; i < 250; i++) keys.push_back(i);
  for (u32 i = 8; i < 32; i++) keys.push_back(1u << i);
  for (u32 i = 1; i <= 40; i++) keys.push_back(i * 4096u + 7);
  keys.push_back(0xFFFFFFFFu);
  return keys;
}

// A root view that asks for frame-scoped state under each of its keys, and a plain entity under
// kEntityKeys + the frame's count, so plain and frame-scoped entries sit between each other.
constexpr u32 kEntityKeys = 0x70000000u;

struct ManyKeysView {
  std::vector<u32> keys;
  std::vector<Tagged*> found;
  int frames = 0;
  static El* Render(ManyKeysView* v, Ctx* ctx) {
    v->found.clear();
    for (u32 k : v->keys) {
      Tagged* t = FrameKeyedState<Tagged>(ctx, k);
      if (t && t->key == 0) t->key = k;
      v->found.push_back(t);
    }
    KeyedEntity<Tagged>(ctx, kEntityKeys + u32(v->frames++));
    return nullptr;
  }
};

TEST_F(KeyedStateTest, EachKeyFindsItsOwnEntryAcrossFramesDropsAndRemakes) {
  Entity<ManyKeysView> many = EntityNew<ManyKeysView>(app);
  w->root = many.id;
  ManyKeysView* v = EntityGet(app, many);
  std::vector<u32> all = ManyKeys();
  struct Step {
    const char* what;
    bool (*asks)(size_t i);  // which of the keys the frame asks for
  } steps[] = {
      {"first frame makes every key", [](size_t) { return true; }},
      {"the same keys again", [](size_t) { return true; }},
      {"every other key dropped", [](size_t i) { return i % 2 == 1; }},
      {"the dropped keys made again", [](size_t) { return true; }},
      {"the first half dropped", [](size_t i) { return i >= 100; }},
      {"only the first half", [](size_t i) { return i < 100; }},
  };
  std::vector<Tagged*> previous(all.size(), nullptr);
  std::vector<bool> askedBefore(all.size(), false);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    v->keys.clear();
    for (size_t i = 0; i < all.size(); i++)
      if (step.asks(i)) v->keys.push_back(all[i]);
    Frame();
    size_t n = 0;
    for (size_t i = 0; i < all.size(); i++) {
      bool asked = step.asks(i);
      auto* kept = static_cast<Tagged*>(WindowKeyedStateFind(w, all[i]));
      if (!asked) {
        EXPECT_EQ(kept, nullptr) << all[i];
      } else {
        ASSERT_NE(kept, nullptr) << all[i];
        EXPECT_EQ(kept->key, all[i]);
        EXPECT_EQ(v->found[n++], kept) << all[i];
        // Kept from the frame before when that frame asked for it too, made anew otherwise.
        if (askedBefore[i]) EXPECT_EQ(kept, previous[i]) << all[i];
      }
      previous[i] = kept;
      askedBefore[i] = asked;
    }
  }
  // The plain entities made along the way are all still there, each under its own key.
  for (u32 f = 0; f < 6; f++) EXPECT_TRUE(WindowKeyedEntityFind(w, app, kEntityKeys + f).Valid()) << f;
  EXPECT_FALSE(WindowKeyedEntityFind(w, app, kEntityKeys + 6).Valid());
  EXPECT_EQ(WindowKeyedStateFind(w, 0x12345678u), nullptr);
}

TEST_F(KeyedStateTest, AnEntityReleasedAndMadeAgainIsFoundAsTheNewOne) {
  EntityId first = WindowKeyedEntity(w, app, 21, new Counted, &EntityDropT<Counted>);
  EntityId other = WindowKeyedEntity(w, app, 22, new Counted, &EntityDropT<Counted>);
  ASSERT_TRUE(first.Valid());
  EXPECT_EQ(WindowKeyedEntityFind(w, app, 21), first);
  EntityDrop(app, first);
  EXPECT_FALSE(WindowKeyedEntityFind(w, app, 21).Valid());  // the entry names a released entity
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  Entity<Counted> again = KeyedEntity<Counted>(&ctx, 21);
  ASSERT_TRUE(again.Valid());
  EXPECT_NE(again.id, first);
  EXPECT_EQ(WindowKeyedEntityFind(w, app, 21), again.id);
  EXPECT_EQ(WindowKeyedEntityFind(w, app, 22), other);
  EXPECT_FALSE(WindowKeyedEntityFind(nullptr, app, 21).Valid());
  EXPECT_FALSE(WindowKeyedEntityFind(w, nullptr, 21).Valid());
}

TEST_F(KeyedStateTest, TwoWindowsKeepTheirOwnValueUnderOneKey) {
  Window* second = Open();
  ASSERT_NE(second, nullptr);
  std::vector<u32> keys = ManyKeys();
  for (u32 k : keys) {
    auto* a = static_cast<Tagged*>(WindowKeyedState(w, k, new Tagged{k}, &EntityDropT<Tagged>));
    auto* b = static_cast<Tagged*>(WindowKeyedState(second, k, new Tagged{k}, &EntityDropT<Tagged>));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
  }
  // The second window's entries go; the first's are all still found.
  AppQuit(second);
  ReapClosedWindows();
  for (u32 k : keys) {
    auto* a = static_cast<Tagged*>(WindowKeyedStateFind(w, k));
    ASSERT_NE(a, nullptr) << k;
    EXPECT_EQ(a->key, k);
  }
}

TEST_F(KeyedStateTest, WhileAWindowLetsGoOfItsEntriesTheOthersAreStillFound) {
  std::vector<u32> keys = ManyKeys();
  std::vector<u32> kept = keys;
  for (u32 k : keys) ASSERT_NE(WindowKeyedState(w, k, new Tagged{k}, &DropCheckingOthers), nullptr);
  gChecked = w;
  gKeptKeys = &kept;
  gMisfound = 0;
  AppQuit(w);
  ReapClosedWindows();
  gChecked = nullptr;
  gKeptKeys = nullptr;
  EXPECT_TRUE(kept.empty()) << "every entry was dropped";
  EXPECT_EQ(gMisfound, 0);
}

TEST_F(KeyedStateTest, WhileASweepDropsEntriesTheOthersAreStillFound) {
  std::vector<u32> keys = ManyKeys();
  std::vector<u32> kept = keys;
  for (u32 k : keys) ASSERT_NE(WindowFrameKeyedState(w, k, new Tagged{k}, &DropCheckingOthers), nullptr);
  // The frames ask for none of them.
  V()->use = false;
  gChecked = w;
  gKeptKeys = &kept;
  gMisfound = 0;
  // Made between frames, they count as the last frame's: the second frame sweeps them.
  Frame();
  Frame();
  gChecked = nullptr;
  gKeptKeys = nullptr;
  EXPECT_TRUE(kept.empty()) << "every frame-scoped entry was swept";
  EXPECT_EQ(gMisfound, 0);
  EXPECT_EQ(static_cast<Counted*>(WindowKeyedStateFind(w, 9))->value, 42);
}

// The key as the id-path rule and the golden-ratio mix define it, worked step by step here.
u32 ExpectedElementKey(u32 scope, const char* id, const char* type) {
  u32 h = base::Fnv1a32(scope ? scope : base::kFnv32Offset, "/", 1);
  h = base::Fnv1a32(h, id, strlen(id));
  u32 t = base::Fnv1a32(base::kFnv32Offset, type, strlen(type)) & 0x3FFFFFFFu;
  if (t < 2) t = 1;
  u32 b = h * 0x9E3779B1u;
  u32 key = b ^ ((b >> 2) + (b << 6) + t + 0x9E3779B9u);
  return key ? key : 1;
}

TEST(ElementStateKey, MixesTheIdPathWithTheTypeName) {
  struct Case {
    u32 scope;
    const char* id;
    const char* type;
  } cases[] = {{0, "split-3-1", "vorn::ResizeHandleState"}, {705468254u, "a", "b"}, {12345, "", "vorn::DialogKeys"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ElementStateKey(c.scope, base::Str(c.id), base::Str(c.type)), ExpectedElementKey(c.scope, c.id, c.type))
        << c.id;
  }
}

// --- Laid-out heights ---

TEST(HashClickId, EmptyAndSmallValues) {
  EXPECT_EQ(HashClickId(base::Str("")), 18652613u);
  EXPECT_EQ(HashClickId(base::Str()), 18652613u);
  // FNV-1a-32 of "a" is 0xE40C292C; its low 30 bits are 0x240C292C.
  EXPECT_EQ(HashClickId(base::Str("a")), 0x240C292Cu);
}

TEST(LaidOutHeightObserve, ReportsOncePerRunOfDifferingMeasurements) {
  LaidOutHeight s;
  s.inUse = 80;
  const float measures[] = {80, 100, 100, 100, 80.4f, 120};
  const bool reported[] = {false, true, false, false, false, true};
  for (int i = 0; i < 6; i++) EXPECT_EQ(LaidOutHeightObserve(&s, measures[i]), reported[i]) << i;
  s.offset = 200;
  LaidOutHeightObserve(&s, 50);
  EXPECT_EQ(s.measured, 0);  // never negative
  EXPECT_FALSE(LaidOutHeightObserve(nullptr, 1));
}

TEST_F(KeyedStateTest, UseLaidOutHeightStartsAtTheInitialHeightThenFollowsTheMeasurement) {
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  LaidOutHeight* s = UseLaidOutHeight(&ctx, base::Str("panel"), 120);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->inUse, 120);
  LaidOutHeightObserve(s, 80);
  EXPECT_EQ(UseLaidOutHeight(&ctx, base::Str("panel"), 120), s);
  EXPECT_EQ(s->inUse, 80);
  ctx.scope = 12345;  // another scope is another key
  EXPECT_NE(UseLaidOutHeight(&ctx, base::Str("panel"), 120), s);
  EXPECT_NE(LaidOutHeightKey(0, base::Str("a")), LaidOutHeightKey(0, base::Str("b")));
  Ctx none{};
  EXPECT_EQ(UseLaidOutHeight(&none, base::Str("x"), 1), nullptr);
}

}  // namespace
}  // namespace vorn
