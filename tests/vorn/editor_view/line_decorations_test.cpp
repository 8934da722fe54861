// Line-decoration providers: who may register them, what the collection keeps of what providers
// append, the icons flag, registration order, and whom a change notifies.

#include "vorn/editor_view/line_decorations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// The provider's word names the lines it decorates, in base 100 from the lowest digits (a line
// number below 100 per digit pair), each with a background whose red is the word's low byte and
// an icon.
void DecorateLines(InputState*, Selection, App*, base::Arena* arena, base::ArenaVec<LineDecoration>* out, u64 user) {
  u8 tag = u8(user & 0xff);
  // The low byte is the tag, the other 56 bits hold the line numbers. The loop stops once the rest
  // is zero, so a word below 256, such as the 0 several tests pass, decorates no line. The
  // requested range is ignored: every line named in the word is appended.
  for (u64 w = user >> 8; w > 0; w /= 100) {
    LineDecoration d;
    d.line = int(w % 100);
    d.background = Rgba{tag, 0, 0, 255};
    d.has_background = true;
    d.icon = base::Str("icons/dot.svg");
    out->Append(arena, d);
  }
}

// Packs lines for DecorateLines, which unpacks them in the order listed. Walking backwards puts
// the first line in the lowest digits: {3, 40, 7} grows 7, 740, 74003, then shifts up a byte to
// make room for the tag. Each line must be below 100, the last one must not be 0 or decoding stops
// before it, and at most eight fit in the 56 bits.
u64 Lines(std::vector<int> lines, u8 tag) {
  u64 w = 0;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) w = w * 100 + u64(*it);
  return w << 8 | tag;
}

// Entity state that serves as a notification counter: an observer bumps it once per call.
struct LineCount {
  int n = 0;
};

class LineDecorations : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    arena = base::ArenaNew();
    // The mode has to be set before a test registers a provider, since other modes get an empty
    // handle.
    s.mode = InputCodeEditor;
    InputSetValue(&s, S("a\nb\nc"));
    ctx.app = app;
    ctx.arena = arena;
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  // Copies the collected entries out of the arena-backed list, so a test can compare sizes and
  // index them like any vector.
  std::vector<LineDecoration> Collect(Selection lines) {
    base::ArenaVec<LineDecoration> out{};
    InputLineDecorationsForRows(&s, lines, &ctx, &out);
    std::vector<LineDecoration> v;
    for (const LineDecoration& d : out) v.push_back(d);
    return v;
  }
  App* app = nullptr;
  base::Arena* arena = nullptr;
  InputState s;
  Ctx ctx;
};

TEST_F(LineDecorations, OnlyCodeEditorsTakeProviders) {
  for (u8 mode : {u8(InputSingleLine), u8(InputMultiLine)}) {
    InputState other;
    other.mode = mode;
    LineDecorationCollection h = InputCreateLineDecorationsCollection(&other, {DecorateLines, 0, false}, nullptr);
    EXPECT_EQ(h.state, nullptr) << int(mode);
    EXPECT_FALSE(h.HasProvider());
  }
  LineDecorationCollection h = InputCreateLineDecorationsCollection(&s, {DecorateLines, 0, false}, nullptr);
  EXPECT_EQ(h.id, 1u) << "the first provider's id is 1";
  EXPECT_TRUE(h.HasProvider());
}

TEST_F(LineDecorations, OutOfRangeLinesAreDroppedAndIconsNeedTheFlag) {
  LineDecorationCollection h =
      InputCreateLineDecorationsCollection(&s, {DecorateLines, Lines({3, 40, 7}, 9), false}, nullptr);
  // The provider appends 3, 40 and 7 whatever range it gets, so the two missing lines were dropped
  // by the collecting step. The same goes for the icon, which the provider sets on every entry.
  std::vector<LineDecoration> got = Collect(Selection{5, 20});
  ASSERT_EQ(got.size(), 1u) << "lines 3 and 40 lie outside 5..20";
  EXPECT_EQ(got[0].line, 7);
  EXPECT_EQ(got[0].icon.len, 0) << "a provider without the icons flag loses its icon";
  EXPECT_TRUE(got[0].has_background) << "but keeps its background";
  EXPECT_FALSE(InputHasLineDecorationIcons(&s));
  h.SetProvider({DecorateLines, Lines({7}, 9), true}, nullptr);
  got = Collect(Selection{5, 20});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(Std(got[0].icon), "icons/dot.svg");
  EXPECT_TRUE(InputHasLineDecorationIcons(&s));
  EXPECT_TRUE(Collect(Selection{8, 8}).empty()) << "an empty range asks no provider";
}

TEST_F(LineDecorations, ProvidersContributeInRegistrationOrder) {
  LineDecorationCollection first =
      InputCreateLineDecorationsCollection(&s, {DecorateLines, Lines({6}, 1), false}, nullptr);
  LineDecorationCollection second =
      InputCreateLineDecorationsCollection(&s, {DecorateLines, Lines({6, 8}, 2), false}, nullptr);
  std::vector<LineDecoration> got = Collect(Selection{0, 10});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].background.r, 1);
  EXPECT_EQ(got[1].background.r, 2);
  EXPECT_EQ(got[1].line, 6);
  EXPECT_EQ(got[2].line, 8);
  first.Dispose(nullptr);
  got = Collect(Selection{0, 10});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].background.r, 2);
  EXPECT_EQ(second.id, 2u);
}

TEST_F(LineDecorations, ClearEmptiesTheProviderAndSetProviderRevivesIt) {
  LineDecorationCollection h = InputCreateLineDecorationsCollection(&s, {DecorateLines, Lines({1}, 1), false}, nullptr);
  h.Clear(nullptr);
  EXPECT_FALSE(h.HasProvider());
  EXPECT_FALSE(InputHasLineDecorationProviders(&s));
  EXPECT_TRUE(Collect(Selection{0, 3}).empty());
  // The same handle is used again: clearing took the provider away but left the registration
  // usable.
  h.SetProvider({DecorateLines, Lines({1}, 1), false}, nullptr);
  EXPECT_TRUE(h.HasProvider());
  EXPECT_EQ(Collect(Selection{0, 3}).size(), 1u);
}

TEST_F(LineDecorations, AContextIsNotifiedInsteadOfTheOwner) {
  Entity<LineCount> owner = EntityNewState<LineCount>(app), caller = EntityNewState<LineCount>(app);
  Entity<LineCount> ownerCount = EntityNewState<LineCount>(app), callerCount = EntityNewState<LineCount>(app);
  auto bump = [](void* d, Ctx*, const void*) { static_cast<LineCount*>(d)->n++; };
  // Each observed entity has a separate counter entity, whose state reaches bump as its first
  // argument.
  EntityObserveRaw(app, owner.id, ListenerOf(ownerCount.id, bump));
  EntityObserveRaw(app, caller.id, ListenerOf(callerCount.id, bump));
  Ctx bind = ctx;
  bind.self = owner.id;
  InputBindDecorationOwner(&s, &bind);
  Ctx call = ctx;
  call.self = caller.id;
  LineDecorationCollection h = InputCreateLineDecorationsCollection(&s, {DecorateLines, 0, false}, &call);
  EXPECT_EQ(EntityGet(app, callerCount)->n, 1);
  EXPECT_EQ(EntityGet(app, ownerCount)->n, 0);
  // The word 1 is only a tag with no lines, so what notifies is the provider being set, not any
  // decoration it yields.
  h.SetProvider({DecorateLines, 1, false}, nullptr);
  EXPECT_EQ(EntityGet(app, ownerCount)->n, 1) << "without a context the owner hears of it";
  h.Dispose(&call);
  EXPECT_EQ(EntityGet(app, callerCount)->n, 2);
  EXPECT_FALSE(h.HasProvider());
}

}  // namespace
}  // namespace vorn
