// The collection and structure helpers: searchable items from row snapshots and their retained
// copy, the structured family's column and span records, the DescriptionList and scroll op folds,
// the scroll handle's offset and the Questionnaire's keyed record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/delegate/searchable_rows.h"
#include "component_shell/questionnaire/questionnaire_state.h"
#include "component_shell/scroll/scroll_handle.h"
#include "component_shell/structured/structured_ops.h"
#include "component_shell/support/keyed_state.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentDataValue;

// A row object of the given fields (values kept by the caller).
struct RowObject {
  std::vector<base::Str> keys;
  std::vector<ComponentDataValue> values;
  // The result points into keys and values instead of copying them, so the row must stay alive and
  // must not grow while the result is in use. The count comes from values alone, which is why each
  // key has to be pushed together with its value.
  ComponentDataValue Value() {
    ComponentDataValue v;
    v.kind = shell::ComponentDataObject;
    v.keys = keys.data();
    v.items = values.data();
    v.count = (i32)values.size();
    return v;
  }
};

// A null id or label leaves the key out of the row entirely, which is how the tests get a missing
// field. The disabled field is passed as a whole value so that a test can give it the wrong kind,
// such as a number.
RowObject MakeRow(const char* id, const char* label, const ComponentDataValue* disabled = nullptr) {
  RowObject r;
  if (id) {
    r.keys.push_back(base::Str("id"));
    r.values.push_back(ComponentDataValue::String(base::Str(id)));
  }
  if (label) {
    r.keys.push_back(base::Str("label"));
    r.values.push_back(ComponentDataValue::String(base::Str(label)));
  }
  if (disabled) {
    r.keys.push_back(base::Str("disabled"));
    r.values.push_back(*disabled);
  }
  return r;
}

class CollectionHelpers : public ::testing::Test {
 protected:
  // Each test gets its own arena, and what the helpers allocate through ctx.arena lasts until
  // TearDown deletes it.
  void SetUp() override {
    frame = base::ArenaNew();
    ctx.arena = frame;
  }
  void TearDown() override { base::ArenaDelete(frame); }
  base::Arena* frame = nullptr;
  Ctx ctx;
};

TEST_F(CollectionHelpers, RowsBecomeItemsOrNameTheirFirstBadRow) {
  ComponentDataValue yes = ComponentDataValue::Boolean(true);
  ComponentDataValue one = ComponentDataValue::Number(1);
  // The three rows cover a disabled field that is absent, boolean true, and the number 1.
  std::vector<RowObject> good = {MakeRow("a", "Apple"), MakeRow("b", "Banana", &yes), MakeRow("c", "Cherry", &one)};
  std::vector<ComponentDataValue> values;
  // Iterating by reference matters: the values must point into the rows held by good, since
  // pointers into a loop copy would dangle after its iteration.
  for (RowObject& r : good) values.push_back(r.Value());
  component::SearchableListItem* items = nullptr;
  base::Str error;
  ASSERT_TRUE(SearchableItemsFromRows(&ctx, "Combobox", values.data(), 3, &items, &error));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(shell::test::Text(items[0].id), "a");
  EXPECT_EQ(shell::test::Text(items[1].label), "Banana");
  EXPECT_FALSE(items[0].disabled);
  EXPECT_TRUE(items[1].disabled);
  EXPECT_FALSE(items[2].disabled);  // a number is not a boolean
  // No rows is a success with null items, so callers must tell failure from the return value and
  // not from a null pointer.
  EXPECT_TRUE(SearchableItemsFromRows(&ctx, "Combobox", nullptr, 0, &items, &error));
  EXPECT_EQ(items, nullptr);

  struct Case {
    std::vector<RowObject> rows;
    const char* message;
  };
  // This row has an id key of the wrong kind, as opposed to no id at all; both are expected to
  // give the same message.
  RowObject numberId = MakeRow(nullptr, "One");
  numberId.keys.push_back(base::Str("id"));
  numberId.values.push_back(ComponentDataValue::Number(1));
  // Row numbers in the messages count from zero: in the first case row 0 is complete and row 1
  // lacks its label. The last case lacks both fields and shows that the id is reported first.
  std::vector<Case> cases = {
      {{MakeRow("a", "Apple"), MakeRow("b", nullptr)}, "Combobox row 1 requires a string `label`"},
      {{numberId}, "Combobox row 0 requires a string `id`"},
      {{MakeRow(nullptr, nullptr)}, "Combobox row 0 requires a string `id`"},
  };
  for (Case& c : cases) {
    std::vector<ComponentDataValue> rows;
    for (RowObject& r : c.rows) rows.push_back(r.Value());
    // Plants a non-null pointer that is not an item list, so the null check below proves the
    // failing call cleared the output instead of leaving it untouched. It is not dereferenced
    // here.
    items = reinterpret_cast<component::SearchableListItem*>(&rows);
    EXPECT_FALSE(SearchableItemsFromRows(&ctx, "Combobox", rows.data(), (i32)rows.size(), &items, &error));
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(shell::test::Text(error), c.message);
  }
  // A row that is not an object at all fails like one without an id, and the message starts with
  // the component name passed in.
  ComponentDataValue text = ComponentDataValue::String(base::Str("row"));
  EXPECT_FALSE(SearchableItemsFromRows(&ctx, "Select", &text, 1, &items, &error));
  EXPECT_EQ(shell::test::Text(error), "Select row 0 requires a string `id`");
}

TEST_F(CollectionHelpers, RetainedItemsChangeOnlyWithTheRows) {
  std::string label = "Apple";
  component::SearchableListItem items[2];
  items[0].id = base::Str("a");
  items[0].label = base::Str(label.c_str());
  items[1].id = base::Str("b");
  items[1].label = base::Str("Banana");
  RetainedSearchableItems kept;
  EXPECT_TRUE(kept.Same(nullptr, 0));
  EXPECT_FALSE(kept.Same(items, 2));
  kept.Set(items, 2);
  EXPECT_TRUE(kept.Same(items, 2));
  EXPECT_FALSE(kept.Same(items, 1));
  // The copy owns its texts: the source may change under it.
  label[0] = 'X';
  // The buffer now reads "Xpple", so the source differs from the kept "Apple" even though its
  // address is unchanged.
  items[0].label = base::Str(label.c_str());
  EXPECT_FALSE(kept.Same(items, 2));
  EXPECT_EQ(shell::test::Text(kept.items[0].label), "Apple");
  // The literal lives at another address than the first label did, so equality here depends on the
  // text and not on the pointer.
  items[0].label = base::Str("Apple");
  EXPECT_TRUE(kept.Same(items, 2));
  items[1].disabled = true;
  EXPECT_FALSE(kept.Same(items, 2));
  // Setting again over a filled copy replaces it, including the disabled flag that made the
  // comparison fail just before.
  kept.Set(items, 2);
  EXPECT_TRUE(kept.Same(items, 2));
  EXPECT_TRUE(kept.items[1].disabled);
  // After Free the holder compares equal to zero rows again, as it did when new.
  kept.Free();
  EXPECT_TRUE(kept.Same(nullptr, 0));
}

struct RecordCase {
  bool (*record)(shell::PayloadBuild*, const shell::ComponentArgument*, i32);
  std::vector<shell::ComponentArgument> args;
  i32 value;  // the recorded count or span when message is null
  const char* message;
};

shell::ComponentArgument N(f64 x) {
  shell::ComponentArgument a;
  a.kind = shell::ArgumentNumber;
  a.number = x;
  return a;
}

// The payload is untyped, so the tag's address decides which record type it may be cast to;
// casting before that check would read the wrong layout. An unknown tag gives -1, which no table
// row expects, so a record of another type fails the comparison.
i32 Recorded(const shell::PayloadBuild& build) {
  if (build.tag == &shell::PayloadTagOf<structured::ListOp>::tag)
    return static_cast<const structured::ListOp*>(build.payload)->columns;
  if (build.tag == &shell::PayloadTagOf<structured::form::FormOp>::tag)
    return static_cast<const structured::form::FormOp*>(build.payload)->columns;
  if (build.tag == &shell::PayloadTagOf<structured::table::CellOp>::tag)
    return static_cast<const structured::table::CellOp*>(build.payload)->span;
  if (build.tag == &shell::PayloadTagOf<structured::description_list::ItemOp>::tag)
    return static_cast<const structured::description_list::ItemOp*>(build.payload)->span;
  return -1;
}

TEST(StructuredRecords, ColumnsAndSpansKeepTheirRangesAndMessages) {
  using namespace structured;
  const char* exact = "DescriptionList.columns expects an exactly representable positive integer";
  // Limits differ by recorder. List columns refuse 11 and form columns refuse 65536, while spans
  // clamp: 3e10 is above the largest 32-bit signed integer and is recorded as 2147483647. A span
  // of 2 to the power 64 is refused rather than clamped. Zero, negative and fractional numbers get
  // the "exactly representable" text, but a wrong argument count has its own wording for spans and
  // reuses the range text for list columns.
  const RecordCase cases[] = {
      {RecordListColumns, {N(10)}, 10, nullptr},
      {RecordListColumns, {N(1)}, 1, nullptr},
      {RecordListColumns, {N(11)}, 0, "DescriptionList.columns expects an integer from 1 through 10"},
      {RecordListColumns, {N(2.5)}, 0, exact},
      {RecordListColumns, {N(0)}, 0, exact},
      {RecordListColumns, {}, 0, "DescriptionList.columns expects an integer from 1 through 10"},
      {RecordFormColumns, {N(65535)}, 65535, nullptr},
      {RecordFormColumns, {N(65536)}, 0, "Form.columns expects an integer no greater than 65535"},
      {RecordFormColumns, {N(-1)}, 0, "Form.columns expects an exactly representable positive integer"},
      {RecordFormColumns, {N(1), N(2)}, 0, "Form.columns expects an exactly representable positive integer"},
      {RecordCellSpan, {N(3e10)}, 2147483647, nullptr},
      {RecordCellSpan, {N(2)}, 2, nullptr},
      {RecordCellSpan, {N(18446744073709551616.0)}, 0, "col_span expects an exactly representable positive integer"},
      {RecordCellSpan, {}, 0, "col_span(span) expects a positive integer"},
      {RecordItemSpan, {N(3e10)}, 2147483647, nullptr},
      {RecordItemSpan, {N(0.5)}, 0, "DescriptionItem.span expects an exactly representable positive integer"},
      {RecordItemSpan, {N(1), N(1)}, 0, "DescriptionItem.span expects a positive integer"},
  };
  base::Arena* arena = base::ArenaNew();  // the spec arena's part: records are never freed one by one
  for (const RecordCase& c : cases) {
    shell::PayloadBuild build(arena);
    bool ok = c.record(&build, c.args.empty() ? nullptr : c.args.data(), (i32)c.args.size());
    if (c.message) {
      EXPECT_FALSE(ok) << c.message;
      // A null error is read as empty text, so a refusal without a message fails the comparison
      // instead of crashing the test.
      EXPECT_EQ(std::string(build.error ? build.error : "", (size_t)build.error_len), c.message);
      EXPECT_EQ(build.payload, nullptr);
    } else {
      // Stops the test on a refusal, because Recorded needs a payload to read.
      ASSERT_TRUE(ok) << c.value;
      EXPECT_EQ(Recorded(build), c.value);
    }
  }
  // A string where a number belongs is a call of the wrong shape.
  shell::ComponentArgument text;
  text.kind = shell::ArgumentString;
  shell::PayloadBuild build;
  EXPECT_FALSE(RecordCellSpan(&build, &text, 1));
  EXPECT_EQ(std::string(build.error, (size_t)build.error_len), "col_span(span) expects a positive integer");
  base::ArenaDelete(arena);
}

TEST(StructuredRecords, ListConfigAndScrollOpsFoldInCallOrder) {
  structured::ListConfig config;
  structured::ListOp columns;
  columns.kind = structured::ListOp::Columns;
  columns.columns = 4;
  structured::ListOp bordered;
  bordered.kind = structured::ListOp::Bordered;
  bordered.bordered = true;
  structured::ListOp unbordered = bordered;
  unbordered.bordered = false;
  structured::ListOp size;
  size.kind = structured::ListOp::Size;
  size.size = UiSize::Large();
  // Bordered is applied before unbordered, so the later call must win, while the columns and size
  // set in between or earlier must survive.
  for (const structured::ListOp& op : {columns, bordered, size, unbordered}) config.Apply(op);
  EXPECT_FALSE(config.vertical);
  EXPECT_FALSE(config.bordered);
  EXPECT_EQ(config.columns, 4);
  EXPECT_EQ(config.size.kind, 4);
  // A default-constructed op is the one that turns vertical on, which the four ops above left
  // false.
  config.Apply(structured::ListOp{});
  EXPECT_TRUE(config.vertical);

  using scroll::scroll::Op;
  scroll::scroll::ResolvedOps ops;
  Op horizontal{Op::Axis, 1};
  Op both{Op::Axis, 2};
  Op mode{Op::Mode, 0, 2};
  // Kind 7 matches neither axis nor mode. It is folded last with distinct values, so if any leaked
  // through they would overwrite the 2s expected below or set the viewport flag.
  Op stray{7, 9, 9, true};
  for (const Op& op : {horizontal, mode, both, stray}) ops.Fold(op);
  EXPECT_TRUE(ops.axis_set);
  EXPECT_EQ(ops.axis, 2);  // the second axis op wins
  EXPECT_TRUE(ops.mode_set);
  EXPECT_EQ(ops.mode, 2);
  EXPECT_FALSE(ops.viewport_from_layout);
}

struct Watcher {
  int notified = 0;
  static void OnNotify(Watcher* w, Ctx*, const void*) { w->notified++; }
};

TEST(ScrollHandle, KeepsTheOffsetAndNotifiesTheHandlesEntity) {
  App* app = TestAppNew();
  Window* window = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  Entity<scroll::scroll::ScrollHandleState> handle = EntityNewState<scroll::scroll::ScrollHandleState>(app);
  Entity<Watcher> watcher = EntityNewState<Watcher>(app);
  // The watcher observes the handle's id, so its count rises when that entity is notified.
  EntityObserveRaw(app, handle.id, Listen(watcher, &Watcher::OnNotify));
  auto* state = EntityGet(app, handle);
  // The second member ends up as the vertical offset and the third as the horizontal one, hence
  // 12.5 for x and 30 for y.
  ScrollEvent event{1, 30.0f, 12.5f};
  // Without a context the offset is still stored, but nobody is notified.
  scroll::scroll::ScrollHandleState::OnScroll(state, nullptr, &event);
  EXPECT_FLOAT_EQ(state->offset_x, 12.5f);
  EXPECT_FLOAT_EQ(state->offset_y, 30.0f);
  EXPECT_EQ(EntityGet(app, watcher)->notified, 0);
  // This context names the handle as its current entity, which is what routes the notification to
  // the watcher.
  Ctx ctx{app, window, nullptr, handle.id, 0};
  ScrollEvent later{1, 40.0f, 0.0f};
  scroll::scroll::ScrollHandleState::OnScroll(state, &ctx, &later);
  EXPECT_FLOAT_EQ(state->offset_y, 40.0f);
  EXPECT_EQ(EntityGet(app, watcher)->notified, 1);
  // A null state or a null event is ignored, and the count stays at 1 even though a context is
  // present.
  scroll::scroll::ScrollHandleState::OnScroll(nullptr, &ctx, &later);
  scroll::scroll::ScrollHandleState::OnScroll(state, &ctx, nullptr);
  EXPECT_EQ(EntityGet(app, watcher)->notified, 1);
  TestAppFree(app);
}

TEST(QuestionnaireState, AnIdNotRenderedYetHasNoState) {
  App* app = TestAppNew();
  Window* window = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  Ctx ctx{app, window, nullptr, kNoEntity, 0};
  EXPECT_EQ(QuestionnaireStateFor(&ctx, base::Str("survey")).id, kNoEntity);
  EXPECT_EQ(QuestionnaireStateFor(nullptr, base::Str("survey")).id, kNoEntity);
  // The family records its kit state under the same key; the id finds it, another id does not.
  Entity<questionnaire::Retained> record = UseKeyedState<questionnaire::Retained>(
      &ctx, base::Str("shell-questionnaire:survey"), base::Str("shell-questionnaire"));
  Entity<QuestionnaireState> made;
  QuestionnaireStateNew(app, nullptr, 0, &made);
  // Establishes that the kit state is alive first; otherwise the null result after the drop would
  // prove nothing.
  ASSERT_NE(EntityGet(app, made), nullptr);
  EntityGet(app, record)->app = app;
  EntityGet(app, record)->state = made;
  // The lookup takes the bare id "survey" and finds the record stored under
  // "shell-questionnaire:survey", so the prefix must match on both sides.
  EXPECT_EQ(QuestionnaireStateFor(&ctx, base::Str("survey")).id, made.id);
  EXPECT_EQ(QuestionnaireStateFor(&ctx, base::Str("poll")).id, kNoEntity);
  // One entity per key and kind.
  EXPECT_EQ(UseKeyedState<questionnaire::Retained>(&ctx, base::Str("shell-questionnaire:survey"),
                                                   base::Str("shell-questionnaire"))
                .id,
            record.id);
  // The kind is part of the identity: the same key under another kind yields a separate entity.
  EXPECT_NE(
      UseKeyedState<questionnaire::Retained>(&ctx, base::Str("shell-questionnaire:survey"), base::Str("other-kind")).id,
      record.id);
  // Dropping the record drops the kit state it made.
  EntityDrop(app, record.id);
  EXPECT_EQ(EntityGet(app, made), nullptr);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component_shell
