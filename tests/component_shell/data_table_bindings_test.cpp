// The data table bindings: DataTableState's column checks and the kit state it makes, the method
// checks, a cell's plain text, and tables of a script application: rows that are not an array
// show one sentence, a 1,000-row table asks the script only for the cells it shows, the table's
// body is the styled host's height less its header (and border), no header offers sorting, and a
// column the user resized keeps its width over later frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "component_shell/binding_test.h"
#include "component_shell/data_table/data_table.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::data_table_test {
namespace {

using shell::ComponentArgument;
using shell::ComponentDataValue;

// Covers the state, constructor and method checks without a script: states come from NewState as
// handles, and nodes from Make and Materialize.
class DataTableRecord : public test::BindingTest {
 protected:
  // Wraps the items as one array argument. The pointer goes to the storage Keep returns, because
  // the caller's vector is often a temporary that dies with the statement. Item kinds are not
  // checked here, so a test can slip a number in among the strings.
  ComponentArgument Strings(const std::vector<ComponentArgument>& items) {
    ComponentArgument a;
    a.kind = shell::ArgumentArray;
    a.items = Keep(items);
    a.item_count = (i32)items.size();
    return a;
  }
};

// Blank and repeated keys are judged differently: " " counts as empty, yet "a" and "a " are two
// distinct keys because keys are compared with their spaces.
TEST_F(DataTableRecord, TheStateRefusesEmptyBlankAndRepeatedColumns) {
  struct Case {
    std::vector<ComponentArgument> columns;
    const char* message;  // null: accepted
  } cases[] = {
      {{}, "DataTableState requires at least one column"},
      {{Str("a"), Str(" ")}, "DataTableState columns must be non-empty strings"},
      {{Str("a"), Num(1)}, "DataTableState columns must be non-empty strings"},
      {{Str("a"), Str("b"), Str("a")}, "DataTableState column keys must be unique"},
      {{Str("a"), Str("a ")}, nullptr},
  };
  for (const Case& c : cases) {
    std::string failure;
    // Handle 0 means refused, with the reason in failure.
    u64 handle = NewState("DataTableState", {Strings(c.columns)}, &failure);
    if (c.message) {
      EXPECT_EQ(handle, 0u);
      EXPECT_EQ(failure, c.message);
    } else {
      EXPECT_NE(handle, 0u) << failure;
    }
  }
  std::string failure;
  // A bare string is not taken as a list of one column.
  EXPECT_EQ(NewState("DataTableState", {Str("a")}, &failure), 0u);
  EXPECT_EQ(failure, "DataTableState expects a string array");
}

TEST_F(DataTableRecord, AFreshStateOwnsKitTableStateWithItsDefaults) {
  u64 handle = NewState("DataTableState", {Strings({Str("name"), Str("size ")})});
  ASSERT_NE(handle, 0u);
  base::Str reason;
  // The lookup names the kind as well as the handle, and the cast below relies on that kind to
  // know the object's type.
  auto* state =
      static_cast<data_table::State*>(runtime.component_states.Get(handle, "DataTableState", &reason, memory));
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->column_count, 2);
  EXPECT_STREQ(state->columns[1], "size ") << "keys are kept untrimmed";
  TableState* table = state->table.Get();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->row_selectable);
  EXPECT_TRUE(table->column_selectable);
  EXPECT_FALSE(table->cell_selectable);
  EXPECT_TRUE(table->row_header);
  EXPECT_TRUE(table->sortable);
  EXPECT_TRUE(table->column_resizable);
  EXPECT_TRUE(table->column_movable);
  // The id is copied out first, because state must not be read once Remove has released it.
  EntityId entity = state->table.entity.id;
  ASSERT_TRUE(runtime.component_states.Remove(handle, "DataTableState"));
  EXPECT_EQ(EntityGet(app, entity), nullptr) << "releasing the state drops its kit entity";
}

TEST_F(DataTableRecord, MethodsAndTheConstructorCheckTheirArguments) {
  std::string failure;
  // The argument count is right but the first one is a callback, so this tests the kind of each
  // position.
  EXPECT_EQ(Make("DataTable", {Callback(1), Callback(2), Callback(3)}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "DataTable expects DataTableState, rows callback and cell renderer");
  // No state was made under handle 9, and Make still accepts it: the constructor checks that the
  // argument is a DataTableState handle, not that the handle leads to a live state.
  u32 node = Make("DataTable", {StateArg(9, "DataTableState"), Callback(1), Callback(2)});
  ASSERT_NE(node, shell::kSpecNoNode);
  // These nine methods share one rule and one message pattern. The number 1 is not converted to
  // true, and a refused call leaves the node usable for the correct call after it.
  for (const char* method : {"stripe", "bordered", "row_selectable", "column_selectable", "cell_selectable",
                             "row_header", "sortable", "column_resizable", "column_movable"}) {
    EXPECT_FALSE(Call(node, method, {Num(1)}, &failure)) << method;
    EXPECT_EQ(failure, std::string("DataTable.") + method + " expects one boolean");
    EXPECT_TRUE(Call(node, method, {Bool(false)})) << method;
  }
  // The first value is valid, so the refusal shows that the second is checked too.
  EXPECT_FALSE(Call(node, "scrollbar_visible", {Bool(true), Num(0)}, &failure));
  EXPECT_EQ(failure, "DataTable.scrollbar_visible expects two booleans");
  EXPECT_TRUE(Call(node, "scrollbar_visible", {Bool(true), Bool(false)}));
}

TEST_F(DataTableRecord, ACellsTextIsItsColumnsFieldAsPlainText) {
  u64 handle = NewState("DataTableState", {Strings({Str("name"), Str("ok"), Str("n"), Str("gone"), Str("list")})});
  base::Str reason;
  auto* state =
      static_cast<data_table::State*>(runtime.component_states.Get(handle, "DataTableState", &reason, memory));
  ASSERT_NE(state, nullptr);
  // Keys and values are parallel arrays. "gone" is a column of the state but is left out here, so
  // the row has 4 fields for 5 columns.
  base::Str keys[] = {base::Str("name"), base::Str("ok"), base::Str("n"), base::Str("list")};
  ComponentDataValue values[] = {ComponentDataValue::String(base::Str("x")), ComponentDataValue::Boolean(true),
                                 ComponentDataValue::Number(1.5), ComponentDataValue::Array(nullptr, 0)};
  ComponentDataValue rows[2];
  rows[0].kind = shell::ComponentDataObject;
  rows[0].keys = keys;
  rows[0].items = values;
  rows[0].count = 4;
  // A row that is not an object has no fields to look up.
  rows[1] = ComponentDataValue::Number(7);
  // The snapshot points at the local rows and at the state, so both must stay alive while CellText
  // reads it.
  data_table::RowSnapshot snapshot;
  snapshot.state = state;
  snapshot.rows = rows;
  snapshot.count = 2;
  ctx = Ctx{app, window, frame, view.id, 0};
  // Row 0 gives text for the string, boolean and number, then empty text for the array in column 3
  // and the missing field in column 4. The rest are empty as well: the non-object row 1, row 2
  // just past the end, row -1, and column 5 past the last column.
  struct Case {
    int row, column;
    const char* text;
  } cases[] = {{0, 0, "x"}, {0, 1, "true"}, {0, 2, "1.5"}, {0, 3, ""}, {0, 4, ""},
               {1, 0, ""},  {2, 0, ""},     {-1, 0, ""},   {0, 5, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(shell::test::Text(data_table::CellText(&ctx, &snapshot, c.row, c.column)), c.text)
        << c.row << "," << c.column;
}

TEST_F(DataTableRecord, AChildOrAForgedPayloadFailsTheNode) {
  u64 handle = NewState("DataTableState", {Strings({Str("a")})});
  u32 node = Make("DataTable", {StateArg(handle, "DataTableState"), Callback(1), Callback(2)});
  // Attaching succeeds; the child is refused when the node is materialized. Even then an element
  // comes back, so the tests look for the failure in the log.
  Attach(node, Plain(shell::SpecDiv));
  ASSERT_NE(Materialize(node), nullptr);
  EXPECT_NE(test::gBindingLog.find("DataTable does not accept children"), std::string::npos) << test::gBindingLog;
  test::gBindingLog.clear();
  ASSERT_NE(Materialize(Forge<int>("DataTable")), nullptr);
  EXPECT_NE(test::gBindingLog.find("DataTable received an incompatible payload"), std::string::npos);
}

// --- A script application ---

std::vector<bool> gCells;
// The probe is a plain function without captures, so its results go to a global.
void KeepCell(bool ok) { gCells.push_back(ok); }

// The table text is spliced into an open child( call of the box, so it must end with one extra ")"
// to close it; anything chained after that applies to the box. In the script, counted resets cells
// at every snapshot, so cells holds the cell renders since the latest snapshot, while snapshots
// keeps growing. Cell text is the row number and column key, such as "12:name".
std::string TableApp(const char* table) {
  return std::string(R"(
import { View, div } from 'vorn-kit';
import { v_flex } from 'vorn-base';
import { DataTable, DataTableState } from 'vorn-component';
globalThis.cells = 0;
globalThis.snapshots = 0;
globalThis.shown = [];
const rows = [];
for (let i = 0; i < 1000; i++) rows.push({ i, name: 'n' + i, ok: i % 2 == 0 });
const counted = () => { globalThis.snapshots++; globalThis.cells = 0; return rows; };
const cell = (row, column) => { globalThis.cells++; return div().child(`${row.i}:${column}`); };
export default class Tables extends View {
  init() { this.state = DataTableState(['i', 'name', 'ok']); }
  render() {
    return v_flex().size_full().child(div().id('box').child()") +
         table + R"();
  }
}
)";
}

class DataTableApp : public ::testing::Test {
 protected:
  // The probe and its list are global, so each test starts with an empty list, and TearDown
  // unhooks the probe before another test can run.
  void SetUp() override {
    gCells.clear();
    SetDataTableProbe(KeepCell);
  }
  void TearDown() override { SetDataTableProbe(nullptr); }
  // The kit table state of the application's one DataTableState.
  static TableState* Table(test::ShellApp& app) {
    // Compares the kind before casting, since entries of other kinds hold other object types. The
    // first match is returned, which is enough while the application makes one state.
    for (const shell::ComponentStateEntry& e : app.runtime->component_states.entries)
      if (std::string(e.kind) == "DataTableState") return static_cast<data_table::State*>(e.object)->table.Get();
    return nullptr;
  }
  shell_test::TempDir dir;
};

// Counts texts shaped like the script's cells, with a leading digit and a colon: "12:name" counts
// and the header "name" does not. The text is built from pointer and length, with null read as
// empty. The walk stops below depth 64.
int CountCellTexts(const El* el, int depth = 0) {
  if (!el || depth > 64) return 0;
  std::string text(el->text.s ? el->text.s : "", (size_t)(el->text.s ? el->text.len : 0));
  int n = text.find(':') != std::string::npos && text[0] >= '0' && text[0] <= '9' ? 1 : 0;
  for (const El* c = el->firstChild; c; c = c->next) n += CountCellTexts(c, depth + 1);
  return n;
}

// Looks for any of the three chevron icons, whether the column is unsorted or sorted either way.
bool HasSortControl(const El* el, int depth = 0) {
  if (!el || depth > 64) return false;
  if (el->kind == ElIcon &&
      (el->iconName == IconChevronsUpDown || el->iconName == IconChevronUp || el->iconName == IconChevronDown))
    return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (HasSortControl(c, depth + 1)) return true;
  return false;
}

TEST_F(DataTableApp, RowsThatAreNotAnArrayShowOneSentence) {
  shell_test::WriteFile(dir / "main.js",
                        TableApp("DataTable(this.state, () => ({ rows: 1 }), cell))"
                                 ".child(div().id('thrown').child(DataTable(this.state, () => { throw new "
                                 "Error('no rows today'); }, cell)))"));
  test::ShellApp app(dir.path, 600, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  // The full sentence is the table's own prefix followed by the reason from the snapshot.
  EXPECT_NE(app.FindText("DataTable rows callback must return an array of rows: component delegate snapshot "
                         "callback must return an array of rows"),
            nullptr)
      << app.Dump();
  // The second table's callback throws. Its text is matched by prefix and by the thrown message,
  // leaving room for whatever the script engine puts around it.
  bool thrown = false;
  for (const std::string& t : app.Texts())
    thrown = thrown || (t.rfind("DataTable rows callback must return an array of rows: ", 0) == 0 &&
                        t.find("no rows today") != std::string::npos);
  EXPECT_TRUE(thrown) << app.Dump();
  // An empty list would make the loop below pass without checking anything.
  ASSERT_FALSE(gCells.empty());
  for (bool ok : gCells) EXPECT_FALSE(ok);
  EXPECT_EQ(app.Value("globalThis.cells"), "0");
}

TEST_F(DataTableApp, OnlyTheVisibleCellsAreRendered) {
  shell_test::WriteFile(dir / "main.js", TableApp("DataTable(this.state, counted, cell).stripe(true).h(400))"));
  test::ShellApp app(dir.path, 600, 600);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  // Counts the elements of the latest frame, which can be compared with cells because the script
  // resets that number at every snapshot.
  int shown = CountCellTexts(app.FindId("box"));
  int asked = std::stoi(app.Value("globalThis.cells"));
  EXPECT_GT(shown, 0) << app.Dump();
  EXPECT_EQ(asked, shown) << "render_cell runs once per cell the table builds, and it builds only what shows";
  // Three columns times a generous 30 rows allows 90 cells, far below the 3000 of the whole table.
  EXPECT_LT(asked, 3 * 30) << "a 400 px body shows about a dozen of the 1,000 rows";
  EXPECT_NE(app.FindText("0:name"), nullptr);
  EXPECT_EQ(app.FindText("999:name"), nullptr);
  TableState* table = Table(app);
  ASSERT_NE(table, nullptr);
  EXPECT_NEAR(table->viewport_height, 366, 0.5f) << "400 less the 32 px header and the 2 px border";
}

TEST_F(DataTableApp, AnUnborderedBodyIsTheHostLessItsHeader) {
  shell_test::WriteFile(dir / "main.js", TableApp("DataTable(this.state, counted, cell).bordered(false).h(400))"));
  test::ShellApp app(dir.path, 600, 600);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  TableState* table = Table(app);
  ASSERT_NE(table, nullptr);
  // With no border, 400 less the 32 px header leaves 368, 2 px more than in the bordered table.
  EXPECT_NEAR(table->viewport_height, 368, 0.5f);
}

TEST_F(DataTableApp, NoHeaderOffersSorting) {
  // Covers the default and both explicit values. The flag does reach the kit's table state, but
  // the headers must look the same in all three.
  for (const char* sortable : {"", ".sortable(true)", ".sortable(false)"}) {
    shell_test::WriteFile(
        dir / "main.js",
        TableApp((std::string("DataTable(this.state, counted, cell)") + sortable + ".h(300))").c_str()));
    test::ShellApp app(dir.path, 600, 400);
    ASSERT_TRUE(app.loaded()) << app.failure();
    app.Draw();
    // The header has to be on screen, or finding no sort icon would prove nothing.
    ASSERT_NE(app.FindText("i"), nullptr) << sortable << "\n" << app.Dump();
    EXPECT_FALSE(HasSortControl(app.Root())) << sortable;
    TableState* table = Table(app);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->sortable, std::string(sortable) != ".sortable(false)") << sortable;
  }
}

TEST_F(DataTableApp, AResizedColumnKeepsItsWidthOverLaterFrames) {
  shell_test::WriteFile(dir / "main.js", TableApp("DataTable(this.state, counted, cell).h(300))"));
  test::ShellApp app(dir.path, 600, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  TableState* table = Table(app);
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->widths.Size(), 3);
  EXPECT_EQ(table->widths[1], 100) << "columns start at the kit's width";
  // The resize is made directly on the kit state, outside any frame, so its context gets a
  // temporary arena that is freed right after.
  base::Arena* scratch = base::ArenaNew();
  Ctx ctx{app.app, app.window, scratch, kNoEntity, 0};
  EXPECT_TRUE(TableResizeCol(table, &ctx, 1, 250));
  base::ArenaDelete(scratch);
  int before = std::stoi(app.Value("globalThis.snapshots"));
  for (int i = 0; i < 10; i++) {
    // Asks for a new frame on each pass. The snapshot count below confirms that ten really were
    // drawn, so the width was exposed to ten rebuilds of the table.
    app.window->redraw = true;
    app.Draw();
  }
  EXPECT_GE(std::stoi(app.Value("globalThis.snapshots")), before + 10) << "every frame took a new snapshot";
  EXPECT_EQ(table->widths[1], 250);
}

}  // namespace
}  // namespace vorn::component_shell::data_table_test
