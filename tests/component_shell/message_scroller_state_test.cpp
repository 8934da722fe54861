// MessageScrollerState through its state descriptor: the constructor's and methods' argument
// checks, the transcript's row limit leaving the state as it was, the kit's refusals answered as
// false, rows kept in view when older ones arrive above, a state whose kit entity went, and the
// methods against a reference model (a vector of row heights with the follow flag, the scroll
// offset and the anchor row) over seeded random sequences. Row measurement, which the virtual
// list does during layout, is stood in for by writing heights into the kit state and the model.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/chat/chat.h"
#include "component_shell/support/entity_state.h"
#include "vorn/component/message_scroller.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentDataValue;
using test::BindingTest;
using Kit = component::MessageScrollerState;

// A state method's answer: its result as text (DataText) or its failure.
struct Answer {
  bool ok = false;
  std::string value;  // result, or the failure's text
};

// Reaches the state the way a script does, by handle and through the registered descriptor, and
// also opens the kit state behind it so that tests can read or write its fields.
class MessageScrollerStateTest : public BindingTest {
 protected:
  EntityState<Kit>* Record(u64 handle) {
    base::Str reason;
    return static_cast<EntityState<Kit>*>(
        runtime.component_states.Get(handle, "MessageScrollerState", &reason, memory));
  }
  // Null when the handle has no record. The pointer belongs to the kit entity, so it must not be
  // used after that entity is dropped.
  Kit* State(u64 handle) {
    EntityState<Kit>* record = Record(handle);
    return record ? record->Get() : nullptr;
  }
  // Finds the method by name in the descriptor's list, calls it on the record and turns the
  // outcome into plain text, so one comparison covers both results and failures.
  Answer Run(u64 handle, const char* method, const std::vector<ComponentDataValue>& args) {
    const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str("MessageScrollerState"));
    EXPECT_NE(d, nullptr);
    for (const shell::StateMethodDescriptor& m : d->methods) {
      if (std::string(m.name) != method) continue;
      // A new call object each time keeps a result or error from carrying over to the next method.
      shell::StateCall call(window, app, memory);
      Answer a;
      // With no arguments the method gets a null array and a count of 0, so it has to look at the
      // count before reading an argument.
      a.ok = m.call(&call, Record(handle), args.empty() ? nullptr : args.data(), (i32)args.size());
      a.value = a.ok ? test::DataText(call.result) : shell::test::Text(call.error.Str());
      return a;
    }
    // A misspelt name in a test is reported here. ASSERT cannot be used, because it returns
    // without a value and this function must return an Answer.
    ADD_FAILURE() << method;
    return {};
  }
  static ComponentDataValue N(f64 x) { return ComponentDataValue::Number(x); }
  // { start, end } as a script passes an ItemRange; a negative bound leaves that key out.
  ComponentDataValue Range(f64 start, f64 end) {
    // The value holds just pointers to its keys and items, so both come from the arena and outlast
    // this function.
    auto* keys = static_cast<base::Str*>(base::Alloc(memory, 2 * (i32)sizeof(base::Str)));
    auto* items = static_cast<ComponentDataValue*>(base::Alloc(memory, 2 * (i32)sizeof(ComponentDataValue)));
    ComponentDataValue v;
    v.kind = shell::ComponentDataObject;
    v.keys = keys;
    v.items = items;
    // The comma operator finishes writing the key before the item raises the count, so both land
    // in the same slot. Range(3, -1) gives a count of 1 with just `start`.
    if (start >= 0) keys[v.count] = base::Str("start"), items[v.count++] = N(start);
    if (end >= 0) keys[v.count] = base::Str("end"), items[v.count++] = N(end);
    return v;
  }
  std::string Top(u64 handle) { return Run(handle, "logical_scroll_top", {}).value; }
};

// Both ends of the range are included: 0 and 1000000 make a state, while 1000001, a fraction, a
// negative number, infinity and a string give handle 0 and the same message.
TEST_F(MessageScrollerStateTest, TheConstructorTakesAWholeCountUpToAMillion) {
  for (f64 bad : {1000001.0, 1.5, -1.0, std::numeric_limits<f64>::infinity()}) {
    std::string failure;
    EXPECT_EQ(NewState("MessageScrollerState", {Num(bad)}, &failure), 0u) << bad;
    EXPECT_EQ(failure, "MessageScrollerState expects an integer item_count from 0 to 1000000") << bad;
  }
  std::string failure;
  EXPECT_EQ(NewState("MessageScrollerState", {Str("3")}, &failure), 0u);
  EXPECT_EQ(failure, "MessageScrollerState expects an integer item_count from 0 to 1000000");

  u64 empty = NewState("MessageScrollerState", {Num(0)});
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(Run(empty, "item_count", {}).value, "0");
  EXPECT_EQ(Run(empty, "is_following_tail", {}).value, "true");
  EXPECT_EQ(Run(empty, "is_scrolled_up", {}).value, "false");
  // While following the tail, the top is reported as the row count with no offset, which is 0 for
  // an empty transcript.
  EXPECT_EQ(Top(empty), "{item_ix:0,offset_in_item:0}");

  u64 full = NewState("MessageScrollerState", {Num(1000000)});
  ASSERT_NE(full, 0u);
  EXPECT_EQ(Run(full, "item_count", {}).value, "1000000");
  // Read before Remove, because the record can't be looked up by its handle afterwards.
  EntityId entity = Record(full)->entity.id;
  EXPECT_TRUE(runtime.component_states.Remove(full, "MessageScrollerState"));
  EXPECT_EQ(EntityGet(app, entity), nullptr) << "releasing the state drops its kit entity";
}

// All the calls share one state of four rows, so a failing call that changed something would show
// in the checks at the end.
TEST_F(MessageScrollerStateTest, MethodsCheckTheirArgumentsWithTheirMessage) {
  u64 s = NewState("MessageScrollerState", {Num(4)});
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  struct Case {
    const char* method;
    std::vector<ComponentDataValue> args;
    const char* failure;
  };
  // A negative bound in Range stands for a missing key, which is how the incomplete ranges are
  // made. The bound 2147483648 is one more than a signed 32-bit integer can hold and is refused as
  // an argument, not as a range outside the rows.
  const std::vector<Case> cases = {
      {"item_count", {N(1)}, "MessageScrollerState.item_count expects no arguments"},
      {"is_following_tail", {N(0)}, "MessageScrollerState.is_following_tail expects no arguments"},
      {"is_scrolled_up", {N(0)}, "MessageScrollerState.is_scrolled_up expects no arguments"},
      {"logical_scroll_top", {N(0)}, "MessageScrollerState.logical_scroll_top expects no arguments"},
      {"remeasure", {N(0)}, "MessageScrollerState.remeasure expects no arguments"},
      {"scroll_to_end", {N(0)}, "MessageScrollerState.scroll_to_end expects no arguments"},
      {"reset", {N(-1)}, "MessageScrollerState.reset expects a non-negative integer"},
      {"reset", {}, "MessageScrollerState.reset expects a non-negative integer"},
      {"append", {N(1.5)}, "MessageScrollerState.append expects a non-negative integer"},
      {"append", {N(nan)}, "MessageScrollerState.append expects a non-negative integer"},
      {"prepend",
       {ComponentDataValue::String(base::Str("1"))},
       "MessageScrollerState.prepend expects a non-negative integer"},
      {"splice", {Range(0, 1)}, "MessageScrollerState.splice expects an ItemRange and a non-negative integer count"},
      {"splice",
       {Range(0, -1), N(1)},
       "MessageScrollerState.splice expects an ItemRange and a non-negative integer count"},
      {"splice",
       {Range(0.5, 1), N(1)},
       "MessageScrollerState.splice expects an ItemRange and a non-negative integer count"},
      {"splice",
       {Range(0, 2147483648.0), N(1)},
       "MessageScrollerState.splice expects an ItemRange and a non-negative integer count"},
      {"splice", {N(0), N(1)}, "MessageScrollerState.splice expects an ItemRange and a non-negative integer count"},
      {"remeasure_items",
       {Range(3, -1)},
       "MessageScrollerState.remeasure_items expects an ItemRange of non-negative integer start and end"},
      {"remeasure_items",
       {},
       "MessageScrollerState.remeasure_items expects an ItemRange of non-negative integer start and end"},
      {"scroll_to_item", {N(2.5)}, "MessageScrollerState.scroll_to_item expects a non-negative integer"},
      {"scroll_to_item", {N(-1)}, "MessageScrollerState.scroll_to_item expects a non-negative integer"},
  };
  for (const Case& c : cases) {
    Answer a = Run(s, c.method, c.args);
    EXPECT_FALSE(a.ok) << c.method;
    EXPECT_EQ(a.value, c.failure) << c.method;
  }
  EXPECT_EQ(Run(s, "item_count", {}).value, "4") << "no failing call changed the state";
  EXPECT_EQ(Run(s, "is_following_tail", {}).value, "true");
}

TEST_F(MessageScrollerStateTest, TheRowLimitAndTheKitsRefusalsLeaveTheStateAsItWas) {
  u64 big = NewState("MessageScrollerState", {Num(1000000)});
  // Leaves the tail so that the top is a definite row, 10. A refused call that moved the view or
  // went back to following would then be noticed.
  ASSERT_EQ(Run(big, "scroll_to_item", {N(10)}).value, "true");
  std::string top = Top(big);
  struct Case {
    const char* method;
    std::vector<ComponentDataValue> args;
    const char* failure;
  };
  // The limit applies to the count a call would leave: the splice removes 1 row and adds 2, so
  // 1000000 - 1 + 2 = 1000001. The prepend asks for 2^64 rows and its message names 2^64 - 1, so
  // the sum stops at the largest 64-bit value instead of wrapping round to a small, acceptable
  // one.
  const std::vector<Case> limits = {
      {"append", {N(1)}, "MessageScrollerState.append would leave 1000001 rows; a transcript holds at most 1000000"},
      {"prepend",
       {N(18446744073709551616.0)},
       "MessageScrollerState.prepend would leave 18446744073709551615 rows; a transcript holds at most 1000000"},
      {"splice",
       {Range(5, 6), N(2)},
       "MessageScrollerState.splice would leave 1000001 rows; a transcript holds at most 1000000"},
      {"reset",
       {N(1000001)},
       "MessageScrollerState.reset would leave 1000001 rows; a transcript holds at most 1000000"},
  };
  for (const Case& c : limits) {
    Answer a = Run(big, c.method, c.args);
    EXPECT_FALSE(a.ok) << c.method;
    EXPECT_EQ(a.value, c.failure);
    EXPECT_EQ(Run(big, "item_count", {}).value, "1000000") << c.method;
    EXPECT_EQ(Top(big), top) << c.method;
  }
  // Replacing rows within the limit is not a growth: a million rows stay a million.
  EXPECT_EQ(Run(big, "splice", {Range(5, 6), N(1)}).value, "true");

  // Well-formed arguments that don't fit the rows are answered with the result false, not with a
  // failure. The end of a range is exclusive: with two rows, 0 to 2 covers both, while 1 to 3 and
  // the reversed 5 to 2 are refused.
  u64 two = NewState("MessageScrollerState", {Num(2)});
  EXPECT_EQ(Run(two, "splice", {Range(5, 2), N(1)}).value, "false");
  EXPECT_EQ(Run(two, "splice", {Range(0, 3), N(1)}).value, "false");
  EXPECT_EQ(Run(two, "remeasure_items", {Range(1, 3)}).value, "false");
  EXPECT_EQ(Run(two, "scroll_to_item", {N(2)}).value, "false") << "an index equal to the row count";
  EXPECT_EQ(Run(two, "item_count", {}).value, "2");
  EXPECT_EQ(Run(two, "is_following_tail", {}).value, "true") << "nothing scrolled";
  EXPECT_EQ(Run(two, "remeasure_items", {Range(0, 2)}).value, "true");
}

TEST_F(MessageScrollerStateTest, OlderRowsArrivingAboveKeepTheRowsInView) {
  u64 s = NewState("MessageScrollerState", {Num(50)});
  Kit* kit = State(s);
  ASSERT_NE(kit, nullptr);
  ASSERT_EQ(Run(s, "scroll_to_item", {N(10)}).value, "true");
  EXPECT_EQ(Run(s, "is_following_tail", {}).value, "false");
  // Unmeasured rows count as 64 points, so the ten rows above row 10 take 640.
  EXPECT_FLOAT_EQ(kit->handle.offset, 640);
  EXPECT_EQ(Top(s), "{item_ix:10,offset_in_item:0}");
  ASSERT_EQ(Run(s, "prepend", {N(3)}).value, "true");
  // 640 + 192 = 832, and the anchor moves from row 10 to row 13 along with it.
  EXPECT_FLOAT_EQ(kit->handle.offset, 640 + 3 * 64) << "64 points per row that arrived above";
  EXPECT_EQ(Top(s), "{item_ix:13,offset_in_item:0}") << "the same row is still at the top";
  ASSERT_EQ(Run(s, "append", {N(5)}).value, "true");
  EXPECT_FLOAT_EQ(kit->handle.offset, 832) << "rows below move nothing";
  EXPECT_EQ(Run(s, "item_count", {}).value, "58");
  Run(s, "scroll_to_end", {});
  EXPECT_EQ(Run(s, "is_following_tail", {}).value, "true");
  // 50 + 3 + 5 = 58 rows, and at the tail the top is the row count itself.
  EXPECT_EQ(Top(s), "{item_ix:58,offset_in_item:0}");
}

TEST_F(MessageScrollerStateTest, AStateWhoseKitEntityWentIsGoneAndChangesRedrawTheWindow) {
  Open(200, 100);
  u64 s = NewState("MessageScrollerState", {Num(3)});
  // Pending work runs first and the flag is cleared after it, so a redraw seen below comes from
  // the append.
  TestRunUntilParked(app);
  window->redraw = false;
  ASSERT_EQ(Run(s, "append", {N(1)}).value, "true");
  EXPECT_TRUE(window->redraw) << "a change redraws the calling window";

  // Drops just the kit entity. The record and its handle stay, so the methods are still found and
  // must notice for themselves that the entity is gone.
  EntityDrop(app, Record(s)->entity.id);
  for (const char* method : {"item_count", "is_following_tail", "logical_scroll_top", "remeasure", "scroll_to_end"}) {
    Answer a = Run(s, method, {});
    EXPECT_FALSE(a.ok) << method;
    EXPECT_EQ(a.value, "MessageScrollerState is gone") << method;
  }
  EXPECT_EQ(Run(s, "append", {N(1)}).value, "MessageScrollerState is gone");
  // The range and the count are valid here, so the missing entity is the one reason left to fail.
  EXPECT_EQ(Run(s, "splice", {Range(0, 0), N(1)}).value, "MessageScrollerState is gone");
  EXPECT_EQ(Run(s, "scroll_to_item", {N(0)}).value, "MessageScrollerState is gone");
  EXPECT_EQ(Run(s, "append", {N(-1)}).value, "MessageScrollerState.append expects a non-negative integer")
      << "arguments are checked first";
}

// The reference: what the state methods must answer, from the rows' heights alone.
struct Model {
  // One height per row, 64 until the test pretends that layout measured it.
  std::vector<float> heights;
  bool follow = true;
  float offset = 0;
  // While set, the top comes from the anchor row or the tail; otherwise it is worked out from
  // `offset`.
  bool pending = true;
  int anchor = 0;

  int Count() const { return (int)heights.size(); }
  // The distance from the top of the transcript to row `end`. An end beyond the last row adds up
  // all the rows, and double keeps long sums from losing precision.
  double Sum(int end) const {
    double sum = 0;
    for (int i = 0; i < end && i < Count(); i++) sum += heights[(size_t)i];
    return sum;
  }
  void Reset(int n) {
    heights.assign((size_t)n, 64.0f);
    follow = true;
    offset = 0;
    pending = true;
    // The anchor is the last row, or 0 when there are no rows: 5 rows give 4, and both 1 and 0
    // give 0.
    anchor = (n > 1 ? n : 1) - 1;
  }
  // Replaces the rows from `first` up to but not including `end` with `count` unmeasured ones. A
  // range that doesn't fit is refused before anything changes. Append and prepend are the same
  // operation with an empty range at the end or at the start.
  bool Splice(int first, int end, int count) {
    if (first < 0 || end < first || end > Count()) return false;
    // Applies when the change starts at the first row and the view is scrolled away from the tail:
    // the offset moves by the height gained or lost, so the rows in view stay put. This must come
    // before the erase, because Sum(end) needs the old heights. Replacing two rows of 100 by one
    // at offset 500 gives 500 + 64 - 200 = 364.
    if (first == 0 && !follow && offset > 0) {
      double moved = double(offset) + double(count) * 64 - Sum(end);
      offset = float(moved > 0 ? moved : 0);
    }
    heights.erase(heights.begin() + first, heights.begin() + end);
    heights.insert(heights.begin() + first, (size_t)count, 64.0f);
    // The count after the change. The anchor's clamp and the rows to be measured again both go by
    // it; in that list -1 stands for no row.
    int n = Count();
    if (pending && !follow && anchor >= first) {
      // An anchor inside the replaced rows goes to the first new row, or to the last row if
      // nothing follows. One behind them shifts by the change in count: with rows 2 to 5 replaced
      // by one row, anchor 8 becomes 8 + 1 - 3 = 6.
      anchor = anchor < end ? (first < n - 1 ? first : n - 1) : anchor + count - (end - first);
      // Happens when all the rows were removed, since the last row is then -1. With no row left to
      // hold on to, the top is worked out from the offset.
      if (anchor < 0) pending = false;
    }
    // The kit asks the rows around the change to be measured again.
    for (int row : {n - 1, first - 1, first == 0 ? 0 : -1, first == 0 ? count : -1})
      if (row >= 0 && row < n) heights[(size_t)row] = 64;
    return true;
  }
  // Stops following the tail and records the target twice, as the anchor row and as the offset of
  // its upper edge, so the position holds up if the anchor is later given up. An index equal to
  // the row count is refused.
  bool ScrollTo(int item) {
    if (item < 0 || item >= Count()) return false;
    follow = false;
    pending = true;
    anchor = item;
    double target = Sum(item);
    offset = float(target > 0 ? target : 0);
    return true;
  }
  std::string Top() const {
    int n = Count();
    int item = 0;
    float rest = 0;
    // Following the tail wins over the anchor; otherwise the anchor is held between 0 and the row
    // count.
    if (pending) {
      item = follow ? n : (anchor < 0 ? 0 : anchor > n ? n : anchor);
    } else {
      // Walks down the rows, taking off each height that fits. Offset 150 over rows of 64 leaves
      // 86, then 22, giving row 2 with 22 inside it. An offset of exactly 128 gives row 2 with 0,
      // and one past the content ends at the row count with the remainder.
      rest = offset > 0 ? offset : 0;
      while (item < n && rest >= heights[(size_t)item]) rest -= heights[(size_t)item++];
    }
    return "{item_ix:" + std::to_string(item) + ",offset_in_item:" + test::DataText(ComponentDataValue::Number(rest)) +
           "}";
  }
};

// Each step does the same thing to the state and to the model, then compares everything the
// methods report. A difference may come from a mix of steps that the tests above don't try.
TEST_F(MessageScrollerStateTest, MethodsAgreeWithAReferenceModelOverRandomSequences) {
  for (u32 seed = 1; seed <= 12; seed++) {
    // The seed fixes the sequence, so the seed and step named in a failure are enough to run into
    // it again.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int start_rows = pick(0, 40);
    u64 s = NewState("MessageScrollerState", {Num(start_rows)});
    Kit* kit = State(s);
    ASSERT_NE(kit, nullptr);
    Model model;
    model.Reset(start_rows);
    for (int step = 0; step < 300; step++) {
      int n = model.Count();
      std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      switch (pick(0, 8)) {
        case 0: {
          int rows = pick(0, 40);
          ASSERT_TRUE(Run(s, "reset", {N(rows)}).ok) << what;
          model.Reset(rows);
          break;
        }
        case 1: {
          // Both bounds are drawn independently and may go 2 past the end, so reversed and
          // overlong ranges come up as well. The model decides first whether the splice is
          // allowed, and the state must give the same answer.
          int first = pick(0, n + 2), end = pick(0, n + 2), count = pick(0, 6);
          bool done = model.Splice(first, end, count);
          EXPECT_EQ(Run(s, "splice", {Range(first, end), N(count)}).value, done ? "true" : "false") << what;
          break;
        }
        case 2: {
          int count = pick(0, 5);
          ASSERT_EQ(Run(s, "append", {N(count)}).value, "true") << what;
          model.Splice(n, n, count);
          break;
        }
        case 3: {
          int count = pick(0, 5);
          ASSERT_EQ(Run(s, "prepend", {N(count)}).value, "true") << what;
          model.Splice(0, 0, count);
          break;
        }
        case 4:
          ASSERT_TRUE(Run(s, "remeasure", {}).ok) << what;
          for (float& h : model.heights) h = 64;
          break;
        case 5: {
          // Goes up to n + 1, so the row count itself and the index after it are tried and must be
          // refused.
          int item = pick(0, n + 1);
          bool done = model.ScrollTo(item);
          EXPECT_EQ(Run(s, "scroll_to_item", {N(item)}).value, done ? "true" : "false") << what;
          break;
        }
        case 6: {
          // Layout measured some rows (whole points, so float sums stay exact).
          for (int k = 0; k < 3 && n > 0; k++) {
            int row = pick(0, n - 1);
            float h = (float)pick(1, 200);
            model.heights[(size_t)row] = h;
            kit->row_heights.els[row] = h;
            // The flag is cleared together with the height, so the kit state looks as it would
            // after the row was measured.
            kit->row_needs_measure.els[row] = 0;
          }
          break;
        }
        case 7: {
          // The user scrolled: the anchor gives way to the offset.
          float y = (float)pick(0, 3000);
          model.pending = false;
          model.offset = y;
          kit->handle.pending = false;
          kit->handle.offset = y;
          break;
        }
        // Changes nothing, so the checks below also show that the queries themselves leave the
        // state alone.
        default:
          break;
      }
      // ASSERT ends the test at the first difference, because the two would drift apart from there
      // and later failures would say nothing new.
      ASSERT_EQ(Run(s, "item_count", {}).value, std::to_string(model.Count())) << what;
      ASSERT_EQ(Run(s, "is_following_tail", {}).value, model.follow ? "true" : "false") << what;
      ASSERT_EQ(Top(s), model.Top()) << what;
      // Checked before the loop so that the indexes below stay within the kit's array.
      ASSERT_EQ(kit->row_heights.len, model.Count());
      for (int i = 0; i < model.Count(); i++) ASSERT_EQ(kit->row_heights.els[i], model.heights[(size_t)i]) << what;
    }
  }
}

}  // namespace
}  // namespace vorn::component_shell
