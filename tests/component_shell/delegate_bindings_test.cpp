// The delegate bindings of a script application: a List's row keys, empty null rows, one list
// state per window and id, and its height from the node's style; and the Combobox and Select:
// their row sentences, `disabled` that only the boolean true sets, a choice carried over changed
// rows by its id, a fresh combobox state when `searchable` changes, a cleared choice that tells
// the script nothing, events that reach the latest render's callbacks, popup rows the script
// draws (its label when it draws nothing), and hosts that call nothing once their runtime is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "component_shell/binding_test.h"
#include "component_shell/delegate/delegate.h"
#include "component_shell/delegate/pickers.h"
#include "component_shell/support/keyed_state.h"
#include "vorn/base/arena.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::delegate_test {
namespace {

using shell::ComponentArgument;

// A context over the application's window for looking its keyed hosts up.
struct HostLookup {
  // Declared ahead of ctx because members are initialized in declaration order, and the
  // constructor passes this arena into ctx.
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  // The context borrows the application and its window, so a lookup must not outlive the ShellApp
  // it was made from. The tests declare it after the app, which destroys it first.
  explicit HostLookup(test::ShellApp& app) : ctx{app.app, app.window, arena, kNoEntity, 0} {}
  ~HostLookup() { base::ArenaDelete(arena); }
  // T, key and kind have to match what the binding registered. A list is found by its bare id
  // ("shared", "shell-list"), a select by "shell-select:" and its id, and a combobox by its id and
  // its searchable flag, as in "shell-combobox:fruit:true".
  template <class T>
  T* Find(const char* key, const char* kind) {
    return EntityGet(ctx.app, UseKeyedState<T>(&ctx, base::Str(key), base::Str(kind)));
  }
};

// Global because the probe is a plain function with no context argument. It holds repeats, since
// rows are rendered more than once.
std::vector<std::string> gRowKeys;
// Copies the bytes, so the record does not depend on how long the key lives. A null pointer is
// stored as an empty string, because std::string may not be built from null.
void KeepRowKey(base::Str key) { gRowKeys.emplace_back(key.s ? key.s : "", (size_t)(key.s ? key.len : 0)); }

class ListApp : public ::testing::Test {
 protected:
  // The keys are emptied before the probe goes in, so a test sees its own rows and none from the
  // test before.
  void SetUp() override {
    gRowKeys.clear();
    SetListRowProbe(KeepRowKey);
  }
  // The probe outlives the fixture unless it is removed here; lists drawn by later tests would go
  // on adding to gRowKeys.
  void TearDown() override { SetListRowProbe(nullptr); }
  shell_test::TempDir dir;
};

// The `mixed` rows take one case each by index: 0 a number, 1 a string, 2 an object with a number
// id, 3 an object with a string id, 4 null. The two `shared` lists have the same id but different
// renderers, so their texts tell them apart while their state does not. Their 50 rows of 24 come
// to 1200, four times the 300 they are given.
const char* const kListApp = R"(
import { View, div } from 'vorn-kit';
import { v_flex, h_flex } from 'vorn-base';
import { List } from 'vorn-component';
const mixed = () => [5, 'x', { id: 7, name: 'seven' }, { id: 'apple' }, null];
const many = () => Array.from({ length: 50 }, (_, i) => ({ id: 'r' + i }));
// Rows of a fixed height: the kit list measures its first row alone, at its narrowest.
const draw = (row) => row === null ? null : div().h(24).child('row ' + JSON.stringify(row));
export default class Lists extends View {
  render() {
    return v_flex().size_full().gap_2()
      .child(div().id('mixed').child(List('mixed', mixed, draw).h(400)))
      .child(h_flex().gap_2()
        .child(div().id('left').w(150).child(List('shared', many, (row) => div().h(24).child('left ' + row.id)).h(300)))
        .child(div().id('right').w(150).child(List('shared', many, (row) => div().h(24).child('right ' + row.id)).h(300))));
  }
}
)";

TEST_F(ListApp, RowsGetTheirKeysAndANullRowIsEmpty) {
  shell_test::WriteFile(dir / "main.js", kListApp);
  test::ShellApp app(dir.path, 400, 900);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  // The renderer's null for the last row must count as an empty row, not as a failed node.
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  // The renderer prints rows with JSON.stringify, so the string row shows its quotes while the
  // number row does not.
  for (const char* text : {"row 5", "row \"x\"", "row {\"id\":7,\"name\":\"seven\"}", "row {\"id\":\"apple\"}"})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();
  EXPECT_EQ(app.FindText("row null"), nullptr);
  // The keys the probe heard, each once, in the order first heard (a list also renders its first
  // row alone to measure it, and every frame renders again).
  std::vector<std::string> keys;
  // rfind with position 0 is a prefix test. The `shared` lists report keys "r0", "r1" and so on,
  // which are dropped, while "row-2" passes on its longer prefix and "apple" because it does not
  // begin with r. A new string id in `mixed` that starts with r would be dropped too.
  for (const std::string& key : gRowKeys)
    if (key.rfind("r", 0) != 0 || key.rfind("row-", 0) == 0)
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  // Rows without a string id are keyed by their index, so { id: 7 } at index 2 gives "row-2". The
  // row at index 3 is keyed "apple", and its index never appears.
  EXPECT_EQ(keys, (std::vector<std::string>{"row-0", "row-1", "row-2", "apple"}))
      << "a number id is not a key: only a string id is";
  // Goes over the raw record, not the filtered keys. The null sits at index 4, so "row-4" is the
  // key it would have had.
  for (const std::string& key : gRowKeys) EXPECT_NE(key, "row-4") << "the null row rendered nothing";
}

TEST_F(ListApp, ListsOfOneIdShareTheirStateAndTheStyleSizesThem) {
  shell_test::WriteFile(dir / "main.js", kListApp);
  test::ShellApp app(dir.path, 400, 900);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  HostLookup lookup(app);
  // One lookup serves both the left and the right list, because the host is keyed by the list id
  // within the window and not by the place in the tree.
  auto* shared = lookup.Find<delegate_collections::list::Host>("shared", "shell-list");
  auto* mixed = lookup.Find<delegate_collections::list::Host>("mixed", "shell-list");
  ASSERT_TRUE(shared && mixed);
  ListState* state = shared->state.Get();
  ASSERT_NE(state, nullptr);
  EXPECT_NE(state, mixed->state.Get());
  // The row is clicked in the left list and then another in the right one. The same state pointer
  // is read both times, so the second click must replace 1 with 2.
  ASSERT_TRUE(app.Click(app.FindText("left r1"))) << app.Dump();
  EXPECT_EQ(state->selected, 1);
  ASSERT_TRUE(app.Click(app.FindText("right r2"))) << app.Dump();
  EXPECT_EQ(state->selected, 2) << "both lists select in one state";
  EXPECT_NEAR(state->viewport_height, 300, 0.5f);
  // Found after the clicks, since a click can render a new tree. The id is on the wrapping div, so
  // the list element is its first child.
  El* left = app.FindId("left");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(left->firstChild, nullptr);
  EXPECT_NEAR(left->firstChild->bounds.h, 300, 0.5f) << "the style lands on the list element too";
  // With rows of 24, a viewport of 300 reaches into row 12, while row 40 would start at 960.
  EXPECT_EQ(app.FindText("left r40"), nullptr) << "rows below the viewport are not built";
}

TEST_F(ListApp, RowsThatAreNotAnArrayShowTheSentence) {
  // The callback returns an object that merely contains an array. The application still loads, and
  // the refusal appears as text where the list would be.
  shell_test::WriteFile(dir / "main.js", R"(
import { View, div } from 'vorn-kit';
import { List } from 'vorn-component';
export default class Lists extends View {
  render() { return div().child(List('broken', () => ({ rows: [] }), (row) => div())); }
}
)");
  test::ShellApp app(dir.path, 400, 300);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  EXPECT_NE(app.FindText("Failed to snapshot List rows: component delegate snapshot callback must return an array "
                         "of rows"),
            nullptr)
      << app.Dump();
}

// --- Combobox and Select ---

struct Heard {
  // True for a confirm event, false for a change.
  bool confirm;
  std::vector<std::string> values;
};
std::vector<Heard> gCombobox;
std::vector<std::string> gSelect;
// A clear arrives with a count of 0 and is kept as an entry with no values, so it can still be
// counted. The values are copied out of the event.
void KeepCombobox(bool confirm, const base::Str* values, i32 count) {
  Heard h{confirm, {}};
  for (i32 i = 0; i < count; i++) h.values.push_back(shell::test::Text(values[i]));
  gCombobox.push_back(h);
}
void KeepSelect(base::Str value) { gSelect.push_back(shell::test::Text(value)); }

// The rows and flags live on globalThis so that a test can change them with Eval between frames.
// Both pickers read the same rows. The select's renderer takes a different path for each: null for
// `a`, a drawn div for `b`, and an exception for `c`. The generation in a drawn row is the one its
// render captured.
const char* const kPickerApp = R"(
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { Combobox, Select } from 'vorn-component';
globalThis.rows = [{ id: 'a', label: 'Apple', disabled: 1 }, { id: 'b', label: 'Banana' },
                   { id: 'c', label: 'Cherry', disabled: true }];
globalThis.searchable = true;
globalThis.generation = 1;
globalThis.heard = [];
const hear = (what) => (value) => heard.push(`${what} ${globalThis.generation} ${value}`);
export default class Pickers extends View {
  render() {
    const generation = globalThis.generation;
    return v_flex().size_full().gap_2().p_2()
      .child(div().id('bump').child('bump').on_click((e, cx) => { globalThis.generation++; cx.notify(); }))
      .child(Combobox('fruit', () => globalThis.rows, hear('change'), hear('confirm'))
        .searchable(globalThis.searchable).placeholder('Pick a fruit').w(200))
      .child(Select('kind', () => globalThis.rows,
          (row) => row.id === 'a' ? null : row.id === 'c' ? (() => { throw new Error('cannot draw'); })()
                                                          : div().child(`drawn ${row.label} ${generation}`),
          hear('select')).placeholder('Pick a kind').w(200));
  }
}
)";

class PickerApp : public ::testing::Test {
 protected:
  // Both records are emptied before the probes are installed, as they are shared by the tests of
  // this fixture.
  void SetUp() override {
    gCombobox.clear();
    gSelect.clear();
    SetComboboxEventProbe(KeepCombobox);
    SetSelectProbe(KeepSelect);
  }
  // Takes the probes out again, so that pickers in other tests do not write to these records.
  void TearDown() override {
    SetComboboxEventProbe(nullptr);
    SetSelectProbe(nullptr);
  }
  // Runs script text, then draws a frame that materializes the tree again (taking new rows).
  static void Change(test::ShellApp& app, const std::string& script) {
    // Eval gives back an empty string when the script ran without error. A failed ASSERT leaves
    // only this helper; the calling test carries on.
    ASSERT_EQ(app.Eval(script), "");
    // Assigning a global does not call cx.notify, so the new frame has to be asked for by hand.
    app.window->redraw = true;
    app.Draw();
  }
  shell_test::TempDir dir;
};

TEST_F(PickerApp, BadRowsShowTheirSentence) {
  shell_test::WriteFile(dir / "main.js", kPickerApp);
  test::ShellApp app(dir.path, 500, 500);
  ASSERT_TRUE(app.loaded()) << app.failure();
  // Only the last row lacks an id. Rows are counted from 0, so the fourth one is reported as row
  // 3.
  PickerApp::Change(app,
                    "globalThis.rows = [{ id: 'a', label: 'A' }, { id: 'b', label: 'B' }, "
                    "{ id: 'c', label: 'C' }, { label: 'D' }];");
  EXPECT_NE(app.FindText("Invalid Combobox rows: Combobox row 3 requires a string `id`"), nullptr) << app.Dump();
  EXPECT_NE(app.FindText("Invalid Select rows: Select row 3 requires a string `id`"), nullptr) << app.Dump();
  // With the id present, the check moves on to the label, and the row at fault is now row 0.
  PickerApp::Change(app, "globalThis.rows = [{ id: 'a' }];");
  EXPECT_NE(app.FindText("Invalid Combobox rows: Combobox row 0 requires a string `label`"), nullptr);
  // A value that is no array fails before any row is looked at, hence the "Failed to snapshot"
  // sentence instead of "Invalid".
  PickerApp::Change(app, "globalThis.rows = 'none';");
  EXPECT_NE(app.FindText("Failed to snapshot Select rows: component delegate snapshot callback must return an array "
                         "of rows"),
            nullptr)
      << app.Dump();
  EXPECT_FALSE(app.Logged("failed to materialize")) << "bad rows never fail the node";
}

TEST_F(PickerApp, OnlyTheBooleanTrueDisablesARow) {
  shell_test::WriteFile(dir / "main.js", kPickerApp);
  test::ShellApp app(dir.path, 500, 500);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  HostLookup lookup(app);
  // The `true` in the key is the script's searchable flag, not part of the id.
  auto* combobox = lookup.Find<delegate_combobox::Host>("shell-combobox:fruit:true", "shell-combobox");
  auto* select = lookup.Find<delegate_select::Host>("shell-select:kind", "shell-select");
  ASSERT_TRUE(combobox && select);
  // Both hosts keep their rows in the same type, so one set of checks covers the two.
  for (const RetainedSearchableItems* items : {&combobox->items, &select->items}) {
    // Asserted, because the lines below index the rows.
    ASSERT_EQ(items->items.Size(), 3);
    // 1 is truthy in JavaScript but is not the boolean true, so Apple stays selectable; Cherry,
    // with a real true, does not.
    EXPECT_FALSE(items->items[0].disabled) << "disabled: 1";
    EXPECT_FALSE(items->items[1].disabled);
    EXPECT_TRUE(items->items[2].disabled);
    EXPECT_EQ(shell::test::Text(items->items[1].label), "Banana");
  }
}

TEST_F(PickerApp, TheChoiceFollowsItsIdAcrossChangedRows) {
  shell_test::WriteFile(dir / "main.js", kPickerApp);
  test::ShellApp app(dir.path, 500, 500);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  HostLookup lookup(app);
  auto* combobox = lookup.Find<delegate_combobox::Host>("shell-combobox:fruit:true", "shell-combobox");
  auto* select = lookup.Find<delegate_select::Host>("shell-select:kind", "shell-select");
  ASSERT_TRUE(combobox && select);
  base::Str b("b");
  // The choice is made through the state, with the address of one string standing as an array of
  // length 1.
  combobox->state.Get()->SetSelectedValues(&b, 1, &lookup.ctx);
  select->state.Get()->SetSelectedValue(b, &lookup.ctx);
  app.Draw();
  // Neither popup has been opened, so the text comes from a closed picker showing the label of its
  // choice.
  EXPECT_NE(app.FindText("Banana"), nullptr) << app.Dump();

  // `b` is still there under another label. The choice must hold by id, and the label must come
  // from the new row.
  PickerApp::Change(app, "globalThis.rows = [{ id: 'z', label: 'Zucchini' }, { id: 'b', label: 'Blueberry' }];");
  EXPECT_EQ(shell::test::Text(combobox->state.Get()->SelectedValue()), "b");
  EXPECT_EQ(shell::test::Text(select->state.Get()->SelectedValue()), "b");
  EXPECT_EQ(shell::test::Text(combobox->items.items[1].label), "Blueberry") << "the host took the new rows";

  // Now no row has the id `b`. The choice must be dropped, not passed to the row that is left, and
  // the placeholder comes back.
  PickerApp::Change(app, "globalThis.rows = [{ id: 'z', label: 'Zucchini' }];");
  EXPECT_EQ(combobox->state.Get()->selected.Size(), 0) << "the choice went with its id";
  EXPECT_EQ(select->state.Get()->selected.Size(), 0);
  EXPECT_NE(app.FindText("Pick a fruit"), nullptr) << app.Dump();
}

TEST_F(PickerApp, TurningSearchableOffGivesAFreshState) {
  shell_test::WriteFile(dir / "main.js", kPickerApp);
  test::ShellApp app(dir.path, 500, 500);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  HostLookup lookup(app);
  auto* searching = lookup.Find<delegate_combobox::Host>("shell-combobox:fruit:true", "shell-combobox");
  ASSERT_NE(searching, nullptr);
  base::Str b("b");
  // Gives the first state a choice, so that an empty selection in the second one means something.
  searching->state.Get()->SetSelectedValues(&b, 1, &lookup.ctx);
  EXPECT_TRUE(searching->state.Get()->searchable);
  // The script re-renders with the flag off: a new host, its state with nothing chosen.
  ASSERT_EQ(app.Eval("globalThis.searchable = false;"), "");
  // Eval changed only the global. The click runs cx.notify, which makes the script render with the
  // flag off.
  ASSERT_TRUE(app.Click(app.FindText("bump")));
  // The flag is part of the key, so false leads to another host and the choice of `b` stays behind
  // with the old one.
  auto* plain = lookup.Find<delegate_combobox::Host>("shell-combobox:fruit:false", "shell-combobox");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->state.Get(), nullptr);
  EXPECT_NE(plain->state.Get(), searching->state.Get());
  EXPECT_FALSE(plain->state.Get()->searchable);
  EXPECT_EQ(plain->state.Get()->selected.Size(), 0);
}

TEST_F(PickerApp, EventsReachTheLatestCallbacksAndAClearReachesNone) {
  shell_test::WriteFile(dir / "main.js", kPickerApp);
  test::ShellApp app(dir.path, 500, 500);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  ASSERT_TRUE(app.Click(app.FindText("bump")));  // generation 2 renders new callbacks
  HostLookup lookup(app);
  auto* combobox = lookup.Find<delegate_combobox::Host>("shell-combobox:fruit:true", "shell-combobox");
  auto* select = lookup.Find<delegate_select::Host>("shell-select:kind", "shell-select");
  ASSERT_TRUE(combobox && select);
  component::ComboboxState* state = combobox->state.Get();
  base::Str b("b");
  // Setting the values sends no event of its own: the three entries counted below are the change,
  // the confirm and the clear.
  state->SetSelectedValues(&b, 1, &lookup.ctx);
  // Emitted straight from the state, which spares the test from opening the popup and clicking a
  // row.
  state->Emit(&lookup.ctx, component::ComboboxEventChange);
  state->Emit(&lookup.ctx, component::ComboboxEventConfirm);
  state->ClearSelection(&lookup.ctx);
  // Gives the select a choice silently; neither the script nor the probe hears of index 0.
  select->state.Get()->SetSelectedIndex(0, &lookup.ctx);
  component::SelectState* kind = select->state.Get();
  // A hand-made pick of `b`. The value-initialized event further down has false in the first field
  // and no value, which is how a cleared select is announced.
  component::SelectEvent picked{true, IndexPath{0, 1}, base::Str("b")};
  // Sent under the state's entity id, so it takes the route to the host that the state's own
  // events take.
  EntityEmit(app.app, app.window, kind->self.id, picked);
  component::SelectEvent cleared{};
  EntityEmit(app.app, app.window, kind->self.id, cleared);
  // The lines are in the order of emission. Two clears were sent as well, one from each picker,
  // and neither adds a line.
  EXPECT_EQ(app.Value("JSON.stringify(heard)"), "[\"change 2 b\",\"confirm 2 b\",\"select 2 b\"]");
  ASSERT_EQ(gCombobox.size(), 3u);
  EXPECT_FALSE(gCombobox[0].confirm);
  EXPECT_TRUE(gCombobox[1].confirm);
  EXPECT_TRUE(gCombobox[2].values.empty()) << "the clear reached the host with no value";
  // Unlike the combobox probe, which hears a clear as an entry with no values, the select probe is
  // not called for one.
  EXPECT_EQ(gSelect, std::vector<std::string>{"b"});
}

TEST_F(PickerApp, TheScriptDrawsPopupRowsOrTheirLabelShows) {
  shell_test::WriteFile(dir / "main.js", kPickerApp);
  test::ShellApp app(dir.path, 500, 500);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  HostLookup lookup(app);
  auto* select = lookup.Find<delegate_select::Host>("shell-select:kind", "shell-select");
  ASSERT_NE(select, nullptr);
  // Opens the popup through its state; its rows are drawn in the frame requested below.
  select->state.Get()->SetOpen(true, &lookup.ctx);
  app.window->redraw = true;
  app.Draw();
  // The number is 1 because nothing has clicked `bump` in this test.
  EXPECT_NE(app.FindText("drawn Banana 1"), nullptr) << app.Dump();
  EXPECT_NE(app.FindText("Apple"), nullptr) << "a row the script draws as null shows its label";
  // The sentence takes the place of the one row whose renderer threw, while the other rows still
  // draw. Its start and the thrown message are matched separately, so the wording in between is
  // left open.
  bool failed = false;
  for (const std::string& t : app.Texts())
    failed = failed || (t.rfind("Failed to render Select row: ", 0) == 0 && t.find("cannot draw") != std::string::npos);
  EXPECT_TRUE(failed) << app.Dump();
}

// --- Hosts whose runtime is gone ---

class PickerHost : public test::BindingTest {
 protected:
  void SetUp() override {
    test::BindingTest::SetUp();
    // The control block starts with a count of 1, the fixture's own reference, and points back at
    // the runtime.
    runtime.control = new RuntimeControl{1, &runtime};
  }
  // The pointer is saved before the field is cleared, because the fixture's reference is given up
  // last, after the base teardown. The hosts are locals of the test body and are already destroyed
  // by then.
  void TearDown() override {
    RuntimeControl* control = runtime.control;
    runtime.control = nullptr;
    test::BindingTest::TearDown();
    ControlRelease(control);
  }
};

TEST_F(PickerHost, AHostCallsNothingOnceItsRuntimeIsGone) {
  Open(200, 100);
  delegate_combobox::Host combobox;
  delegate_select::Host select;
  // Each Set takes a reference to the control block, bringing its count from 1 to 3.
  combobox.runtime.Set(&runtime);
  select.runtime.Set(&runtime);
  // The two callback ids differ so that the recorded calls show which host made them.
  combobox.on_change = shell::ComponentCallback{11};
  select.on_select = shell::ComponentCallback{12};
  base::Str value("b");
  component::ComboboxEvent change{component::ComboboxEventChange, &value, 1};
  component::SelectEvent picked{true, IndexPath{0, 1}, value};
  Ctx c{app, window, frame, kNoEntity, 0};
  // The handlers are called directly, with no emission or subscription between, so only the host's
  // own check of its runtime decides whether a call is made.
  delegate_combobox::Host::OnEvent(&combobox, &c, &change);
  delegate_select::Host::OnSelect(&select, &c, &picked);
  ASSERT_EQ(seam.calls.size(), 2u);
  EXPECT_EQ(seam.calls[0].callback, 11u);
  // Arguments are recorded as JSON, hence the quotes. A single chosen value is passed as a plain
  // string, not as an array.
  EXPECT_EQ(seam.calls[0].values, std::vector<std::string>{"\"b\""});
  EXPECT_EQ(seam.calls[1].callback, 12u);

  runtime.control->runtime = nullptr;  // what releasing the runtime does to its control block
  // The same events go to the same hosts again; only the runtime pointer in the control block has
  // changed.
  delegate_combobox::Host::OnEvent(&combobox, &c, &change);
  delegate_select::Host::OnSelect(&select, &c, &picked);
  EXPECT_EQ(seam.calls.size(), 2u) << "hosts of a runtime that is gone call nothing";
  // One reference from the fixture and one from each host. Clearing the pointer releases none of
  // them, so the hosts can still read the block.
  EXPECT_EQ(runtime.control->count, 3) << "each host holds the control block";
}

class DelegateRecord : public test::BindingTest {};

TEST_F(DelegateRecord, ConstructorsAndMethodsRefuseWhatTheyCannotUse) {
  // Each row breaks one thing: a List id of only a space, a string where the renderer belongs, an
  // empty Combobox id, and a Select that is one callback short. The id with a space shows that
  // blank counts as empty.
  struct Case {
    const char* component;
    std::vector<ComponentArgument> args;
    const char* message;
  } constructors[] = {
      {"List", {Str(" "), Callback(1), Callback(2)}, "List expects a non-empty id, rows callback, and row renderer"},
      {"List", {Str("l"), Callback(1), Str("row")}, "List expects a non-empty id, rows callback, and row renderer"},
      {"Combobox",
       {Str(""), Callback(1), Callback(2), Callback(3)},
       "Combobox expects id, rows, on_change, and on_confirm callbacks"},
      {"Select",
       {Str("s"), Callback(1), Callback(2)},
       "Select expects id, rows callback, row renderer, and selection callback"},
  };
  for (const Case& c : constructors) {
    // Declared inside the loop, so a message from one case cannot pass for the next.
    std::string failure;
    EXPECT_EQ(Make(c.component, c.args, &failure), shell::kSpecNoNode) << c.component;
    EXPECT_EQ(failure, c.message);
  }
  // Valid records for the method table below, which needs real nodes to call on.
  u32 combobox = Make("Combobox", {Str("c"), Callback(1), Callback(2), Callback(3)});
  u32 select = Make("Select", {Str("s"), Callback(1), Callback(2), Callback(3)});
  ASSERT_NE(combobox, shell::kSpecNoNode);
  ASSERT_NE(select, shell::kSpecNoNode);
  // No argument is coerced: a number is no placeholder, and the string "yes" is no flag. An empty
  // placeholder is accepted. A menu width must be above 0, so 0 and -1 are refused, while 240 and
  // even 3.4028234663852886e38 pass.
  struct Method {
    u32 node;
    const char* method;
    ComponentArgument arg;
    const char* message;  // null: accepted
  } methods[] = {
      {combobox, "placeholder", Num(1), "Combobox.placeholder received an invalid value"},
      {combobox, "placeholder", Str(""), nullptr},
      {combobox, "search_placeholder", Bool(true), "Combobox.search_placeholder received an invalid value"},
      {combobox, "searchable", Str("yes"), "Combobox.searchable received an invalid value"},
      {combobox, "menu_width", Num(0), "Combobox.menu_width received an invalid value"},
      {combobox, "menu_width", Num(240), nullptr},
      {select, "placeholder", Num(2), "Select.placeholder received an invalid value"},
      {select, "menu_width", Num(-1), "Select.menu_width received an invalid value"},
      {select, "menu_width", Num(3.4028234663852886e38), nullptr},
  };
  for (const Method& m : methods) {
    std::string failure;
    // The call must succeed exactly when the table has no message, so one line checks both
    // outcomes.
    EXPECT_EQ(Call(m.node, m.method, {m.arg}, &failure), m.message == nullptr) << m.method;
    if (m.message) EXPECT_EQ(failure, m.message) << m.method;
  }
}

TEST_F(DelegateRecord, AChildOrAForgedPayloadFailsTheNode) {
  struct Case {
    u32 node;
    const char* log;
  } cases[] = {
      {Make("List", {Str("l"), Callback(1), Callback(2)}),
       "List does not accept children; rows come from its immutable delegate snapshot"},
      {Make("Combobox", {Str("c"), Callback(1), Callback(2), Callback(3)}), "Combobox does not accept children"},
      {Make("Select", {Str("s"), Callback(1), Callback(2), Callback(3)}), "Select does not accept children"},
  };
  for (const Case& c : cases) {
    // Attaching the child raises no error here; the refusal comes when the node is materialized.
    Attach(c.node, Plain(shell::SpecDiv));
    // Emptied for each case, so that an earlier message cannot satisfy the search.
    test::gBindingLog.clear();
    // A refused node still yields an element, and the reason goes to the log.
    ASSERT_NE(Materialize(c.node), nullptr);
    EXPECT_NE(test::gBindingLog.find(c.log), std::string::npos) << test::gBindingLog;
  }
  for (auto [name, log] :
       {std::pair{"List", "List incompatible payload"}, std::pair{"Combobox", "Combobox incompatible payload"},
        std::pair{"Select", "Select incompatible payload"}}) {
    test::gBindingLog.clear();
    // The forged node carries an int where the component expects its own record. The binding has
    // to notice the type and log it instead of reading the payload.
    ASSERT_NE(Materialize(Forge<int>(name)), nullptr);
    EXPECT_NE(test::gBindingLog.find(log), std::string::npos) << test::gBindingLog;
  }
}

}  // namespace
}  // namespace vorn::component_shell::delegate_test
