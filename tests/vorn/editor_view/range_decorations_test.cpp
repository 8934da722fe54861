// Range-decoration collections, their counted handles and the decoration owner: ids, snapping on
// the way in, merged queries, notification of the bound owner (counted), and handles that outlive
// their input or their application reaching nothing (run under AddressSanitizer).

#include "vorn/editor_view/range_decorations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

struct RdNotifyCount {
  int n = 0;
};

// An application with an owner entity whose notifications are counted.
class DecorationOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    owner = EntityNewState<RdNotifyCount>(app);
    counter = EntityNewState<RdNotifyCount>(app);
    EntityObserveRaw(app, owner.id, ListenerOf(counter.id, [](void* data, Ctx*, const void*) {
                       static_cast<RdNotifyCount*>(data)->n++;
                     }));
    input = std::make_unique<InputState>();
    input->mode = InputCodeEditor;
    InputSetValue(input.get(), S("0123456789abcdefghij"));
  }
  void TearDown() override {
    input.reset();
    if (app) TestAppFree(app);
  }
  void Bind() {
    Ctx ctx;
    ctx.app = app;
    ctx.self = owner.id;
    InputBindDecorationOwner(input.get(), &ctx);
  }
  int Notified() { return EntityGet(app, counter)->n; }

  App* app = nullptr;
  Entity<RdNotifyCount> owner, counter;
  std::unique_ptr<InputState> input;
};

RangeDecoration At(int s, int e) { return RangeDecoration::New(Selection{s, e}); }

TEST_F(DecorationOwner, IdsCountUpAndAreNeverReused) {
  RangeDecoration d = At(1, 3);
  RangeDecorationCollection a = InputCreateRangeDecorationsCollection(input.get(), &d, 1);
  RangeDecorationCollection b = InputCreateRangeDecorationsCollection(input.get(), &d, 1);
  EXPECT_EQ(a.id, 0u);
  EXPECT_EQ(b.id, 1u);
  EXPECT_TRUE(a.Dispose());
  EXPECT_FALSE(a.IsValid());
  EXPECT_FALSE(a.Dispose()) << "gone already";
  RangeDecorationCollection c = InputCreateRangeDecorationsCollection(input.get(), &d, 1);
  EXPECT_EQ(c.id, 2u);
  EXPECT_TRUE(b.IsValid());
}

TEST_F(DecorationOwner, EveryChangeNotifiesTheBoundOwnerOnce) {
  RangeDecoration d = At(2, 4);
  RangeDecorationCollection early = InputCreateRangeDecorationsCollection(input.get(), &d, 1);
  EXPECT_EQ(Notified(), 0) << "no owner bound yet";
  Bind();
  struct Step {
    const char* what;
    std::function<bool()> change;
    int notified;  // total afterwards
  };
  RangeDecorationCollection h;
  const Step steps[] = {
      {"create", [&] { return (h = InputCreateRangeDecorationsCollection(input.get(), &d, 1)).IsValid(); }, 1},
      {"set", [&] { return h.Set(&d, 1); }, 2},
      {"append", [&] { return h.Append(&d, 1); }, 3},
      {"clear", [&] { return h.Clear(); }, 4},
      {"dispose", [&] { return h.Dispose(); }, 5},
      {"set after dispose", [&] { return !h.Set(&d, 1); }, 5},
      {"dispose again", [&] { return !h.Dispose(); }, 5},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(s.change()) << s.what;
    EXPECT_EQ(Notified(), s.notified) << s.what;
  }
}

TEST_F(DecorationOwner, ADroppedOwnerOrAReleasedApplicationIsNotNotified) {
  Bind();
  RangeDecoration d = At(2, 4);
  RangeDecorationCollection h = InputCreateRangeDecorationsCollection(input.get(), &d, 1);
  EXPECT_EQ(Notified(), 1);
  // The application releases its globals: the shared record loses it, and a change after that
  // reaches nobody (the entities are still there to count).
  AppGlobalClear(app);
  EXPECT_EQ(input->rangeDecorations->app_ref->app, nullptr);
  EXPECT_TRUE(h.Set(&d, 1));
  EXPECT_EQ(Notified(), 1);
  // Binding again makes a fresh shared record for the application.
  Bind();
  EXPECT_TRUE(h.Set(&d, 1));
  EXPECT_EQ(Notified(), 2);
  EntityDrop(app, owner.id);
  EXPECT_TRUE(h.Set(&d, 1)) << "a dropped owner is skipped, not called";
}

TEST_F(DecorationOwner, DecorationsAreSnappedOnTheWayIn) {
  InputSetValue(input.get(), S("a\xC3\xA9"
                               "bcdef"));  // bytes 1..3 are one character
  std::vector<RangeDecoration> in = {At(3, 3), At(2, 3), At(5, 40), At(8, 9), At(4, 2)};
  RangeDecorationCollection h = InputCreateRangeDecorationsCollection(input.get(), in.data(), int(in.size()));
  Selection out[8];
  ASSERT_EQ(h.GetRanges(out, 8), 2) << "empty, reversed and past-the-end ranges are not stored";
  EXPECT_EQ(out[0].start, 1);
  EXPECT_EQ(out[0].end, 3);
  EXPECT_EQ(out[1].start, 5);
  EXPECT_EQ(out[1].end, 8);
  EXPECT_EQ(h.GetRanges(nullptr, 8), 2);
  EXPECT_EQ(h.GetRanges(out, 1), 2) << "the count, whatever the capacity";
}

TEST_F(DecorationOwner, IntersectingReportsADecorationMetByTwoRangesOnce) {
  std::vector<RangeDecoration> first = {At(0, 2), At(4, 9), At(12, 14)};
  std::vector<RangeDecoration> second = {At(5, 6)};
  InputCreateRangeDecorationsCollection(input.get(), first.data(), 3);
  InputCreateRangeDecorationsCollection(input.get(), second.data(), 1);
  Selection ranges[] = {{3, 5}, {8, 13}};
  const RangeDecoration* out[4] = {};
  EXPECT_EQ(InputRangeDecorations(input.get(), ranges, 2, nullptr, 0), 2)
      << "4..9 once, 12..14 once; 5..6 meets neither range";
  Selection wide[] = {{3, 13}};
  EXPECT_EQ(InputRangeDecorations(input.get(), wide, 1, out, 0), 3) << "capacity 0 still counts";
  ASSERT_EQ(InputRangeDecorations(input.get(), wide, 1, out, 4), 3);
  EXPECT_EQ(out[0]->range.start, 4) << "collections in creation order, items in insertion order";
  EXPECT_EQ(out[1]->range.start, 12);
  EXPECT_EQ(out[2]->range.start, 5);
  EXPECT_EQ(InputRangeDecorations(input.get(), nullptr, 0, out, 4), 0);
}

TEST(RangeDecorationValue, DefaultsAndColour) {
  RangeDecoration d = RangeDecoration::New(Selection{1, 2});
  EXPECT_EQ(d.style, RangeDecorationStyle::Frame);
  EXPECT_FALSE(d.Color(nullptr));
  Rgba c{};
  EXPECT_FALSE(d.Color(&c));
  RangeDecoration red = d.WithColor(Rgba{200, 0, 0, 255}).WithStyle(RangeDecorationStyle::Fill);
  EXPECT_TRUE(red.Color(nullptr)) << "a null output still tells that a colour is set";
  EXPECT_TRUE(red.Color(&c));
  EXPECT_EQ(c, (Rgba{200, 0, 0, 255}));
  EXPECT_EQ(red.style, RangeDecorationStyle::Fill);
}

// Handles outlive their input: they find the record dead, do nothing, and the last one frees it.
// An owner bound through an application that goes first leaves nothing dangling either.
TEST_F(DecorationOwner, HandlesOutlivingTheirInputAndApplicationReachNothing) {
  Bind();
  RangeDecoration d = At(2, 4);
  auto handle = std::make_unique<RangeDecorationCollection>(InputCreateRangeDecorationsCollection(input.get(), &d, 1));
  RangeDecorationCollection copy = *handle;
  LineDecorationCollection lines = InputCreateLineDecorationsCollection(
      input.get(),
      LineDecorationProvider{[](InputState*, Selection, App*, base::Arena*, base::ArenaVec<LineDecoration>*, u64) {}, 0,
                             false},
      nullptr);
  EXPECT_TRUE(lines.HasProvider());
  input.reset();
  EXPECT_FALSE(copy.IsValid());
  EXPECT_FALSE(copy.Set(&d, 1));
  EXPECT_FALSE(copy.Dispose());
  EXPECT_EQ(copy.GetRanges(nullptr, 0), 0);
  EXPECT_FALSE(lines.HasProvider());
  lines.Dispose(nullptr);
  int before = Notified();
  TestAppFree(app);  // the application releases its globals while the handles still hold the record
  app = nullptr;
  EXPECT_EQ(before, 2) << "the create and the line provider's registration";
  handle.reset();
  RangeDecorationCollection assigned;
  assigned = copy;
  RangeDecorationCollection& self = assigned;
  assigned = self;  // a handle assigned to itself keeps its record
  EXPECT_FALSE(assigned.IsValid());
}

}  // namespace
}  // namespace vorn
