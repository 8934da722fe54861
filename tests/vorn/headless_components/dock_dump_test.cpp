// Dumping a live dock into a layout and loading it back: pre-order nodes with sizes and active
// tabs, reuse of panels by name, registry builders and placeholders for unknown types with their
// log lines, side docks' sizes and open flags, failed children, active indices out of range,
// normalisation after load, a JSON round trip with three side docks, and the panel registry.

#include "vorn/headless_components/dock_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dock_test_util.h"
#include "test_str.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/headless_components/panel_registry.h"

namespace vorn {
namespace {

// The fixture tests take a live DockState through DockDump into a DockAreaState, or build that
// layout by hand, then load it into a fresh state and check its panels, nodes and sides. Panel
// indices of a state and node indices of a layout are separate numberings. Log lines land in a
// global because the sink is a plain function without user data; SetUp empties it before each
// fixture test. The registry test at the end runs without the fixture.
std::vector<std::string> gLog;
void RecordLine(base::Str line) { gLog.push_back(Std(line)); }

// Passed as the user pointer of BuildCounted, so a test can see how often the builder ran and what
// the last call received.
struct BuildCounter {
  int calls = 0;
  const PanelStateNode* lastNode = nullptr;
  std::string lastState;
};

// The user pointer must be a BuildCounter. Name and id are left unset on purpose: the tests check
// that the registered name and a nonzero id are filled in afterwards.
DockPanelDef BuildCounted(const PanelBuildContext* ctx, Window*, App*, void* user) {
  auto* c = (BuildCounter*)user;
  c->calls++;
  c->lastNode = ctx->node;
  c->lastState = Std(ctx->info->panelState);
  DockPanelDef def;
  def.title = "built";
  return def;
}

// Sets its own name and id, which the load has to keep instead of the registered name.
DockPanelDef BuildOther(const PanelBuildContext*, Window*, App*, void*) {
  DockPanelDef def;
  def.name = "Renamed";
  def.id = 4242;
  return def;
}

// Only its address matters: the tests compare it with the render callback of a placeholder panel.
El* RenderMissing(Ctx*, void*) { return nullptr; }

// Dump callback of a panel whose user pointer is zero-terminated text. Clearing stateIsRaw marks
// the state as plain text, which the writer quotes, rather than as JSON to be copied as it stands.
void DumpPath(void* user, PanelStateNode* out) {
  out->info.panelState = base::Str((const char*)user);
  out->info.stateIsRaw = false;
}

struct DockDumpTest : ::testing::Test {
  App* app = nullptr;
  base::Arena* arena = nullptr;
  base::LogSink before = nullptr;
  void SetUp() override {
    app = AppMake(false);
    arena = base::ArenaNew();
    gLog.clear();
    // The earlier sink is kept so that TearDown can put it back; otherwise RecordLine would go on
    // collecting the lines of later tests.
    before = base::LogSetSink(RecordLine);
  }
  void TearDown() override {
    base::LogSetSink(before);
    base::ArenaDelete(arena);
    AppRelease(app);
  }
  // Names of placeholder panels are copied into the fixture's arena, so a loaded state must not be
  // read after TearDown.
  bool Load(DockState* s, const DockAreaState& layout) {
    return DockLoad(s, &layout, arena, RenderMissing, app, nullptr, Entity<DockState>{});
  }
};

// Centre: HSplit[Tabs[Files, Preview (active)] 300, Tabs[Log] 500].
void BuildFilesPreview(DockState* s) {
  // In an empty state these become panels 0, 1 and 2, which is why a test can reach Files as
  // panels[0].
  int files = DockTestPanel(s, "Files");
  int preview = DockTestPanel(s, "Preview");
  int log = DockTestPanel(s, "Log");
  int g1 = DockTestGroup(s, {files, preview});
  // The active tab is a position within the group, not a panel index; 1 is Preview here.
  s->nodes[g1].active = 1;
  s->centerRoot = DockTestSplit(s, AxisX, {g1, DockTestGroup(s, {log})}, {300, 500});
}

// Lists the names in node order, so comparing the result also checks the order in which the dump
// created the nodes.
std::vector<std::string> Names(const DockAreaState& a) {
  std::vector<std::string> out;
  for (const PanelStateNode& n : a.nodes) out.push_back(Std(n.panelName));
  return out;
}

TEST_F(DockDumpTest, DumpWritesPreOrderWithSizesAndActive) {
  DockState s;
  BuildFilesPreview(&s);
  // A writable array, because the user pointer is a plain void pointer that a string literal does
  // not convert to.
  static char path[] = "/home/a";
  s.panels[0].dump = DumpPath;
  s.panels[0].user = path;
  s.hasVersion = true;
  s.version = 5;
  DockAreaState a;
  DockDump(&s, &a);
  // Pre-order puts the split at 0, its first group at 1 with its tabs at 2 and 3, then the second
  // group at 4 and its tab at 5. The index checks below rely on this.
  EXPECT_EQ(Names(a), (std::vector<std::string>{"StackPanel", "TabPanel", "Files", "Preview", "TabPanel", "Log"}));
  EXPECT_EQ(a.centerRoot, 0);
  EXPECT_EQ(a.nodes[0].info.kind, PanelKindStack);
  EXPECT_EQ(a.nodes[0].info.axis, 0);
  ASSERT_EQ(a.nodes[0].info.sizes.len, 2);
  EXPECT_EQ(a.nodes[0].info.sizes[0], 300);
  EXPECT_EQ(a.nodes[0].info.sizes[1], 500);
  EXPECT_EQ(a.nodes[1].info.kind, PanelKindTabs);
  EXPECT_EQ(a.nodes[1].info.activeIndex, 1);
  EXPECT_EQ(Std(a.nodes[2].info.panelState), "/home/a");
  // Preview has no dump callback, so its state stays null instead of becoming an empty string.
  EXPECT_EQ(a.nodes[3].info.panelState.s, nullptr);
  EXPECT_TRUE(a.hasVersion);
  EXPECT_EQ(a.version, 5);
  EXPECT_FALSE(a.left.present || a.right.present || a.bottom.present);
}

TEST_F(DockDumpTest, LoadReusesPanelsByNameWithoutBuilding) {
  DockState s;
  BuildFilesPreview(&s);
  DockAreaState a;
  DockDump(&s, &a);
  BuildCounter counter;
  // With a builder registered for Files, a call count of zero proves that a panel already in the
  // state is found by name before the registry is asked.
  register_panel(app, "Files", BuildCounted, &counter);
  DockState t;
  // Added in the opposite order to the source state, so the expected tabs are {1, 0}: the load
  // must match names and cannot reuse the old indices.
  int preview = DockTestPanel(&t, "Preview");
  int files = DockTestPanel(&t, "Files");
  int unused = DockTestPanel(&t, "Unused");
  ASSERT_TRUE(Load(&t, a));
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(DockTestInvariantError(t, false), "");
  int split = t.centerRoot;
  ASSERT_TRUE(t.nodes[split].split);
  int g1 = t.nodes[split].children[0];
  EXPECT_EQ(DockTestTabs(t, g1), (std::vector<int>{files, preview}));
  EXPECT_EQ(t.nodes[g1].active, 1);
  EXPECT_EQ(DockTestSizes(t, split), (std::vector<f32>{300, 500}));
  // A panel the layout does not mention stays in the list but belongs to no node.
  EXPECT_EQ(DockNodeOfPanel(&t, unused), -1);
  EXPECT_EQ(t.panels.len, 4);  // Log was registered nowhere: a placeholder
  EXPECT_EQ(Std(t.panels[3].name), "Log");
}

TEST_F(DockDumpTest, BuildersGetTheNodeAndPlaceholdersStandIn) {
  DockAreaState a;
  a.centerRoot = a.NewNode("TabPanel");
  a.nodes[0].info.kind = PanelKindTabs;
  // Become nodes 1 to 5 under the tab group at 0. The fourth is a childless node with the name the
  // dump gives to tab groups; it adds no panel, no tab and no log line. The repeated name tests
  // the lookup of a placeholder made earlier in the same load.
  const char* names[] = {"Files", "Ghost\n[error] forged", "Other", "TabPanel", "Ghost\n[error] forged"};
  for (const char* name : names) {
    int n = a.NewNode(name);
    a.nodes[0].children.Append(n);
  }
  a.nodes[1].info.panelState = "state";
  BuildCounter counter;
  register_panel(app, "Files", BuildCounted, &counter);
  register_panel(app, "Other", BuildOther, nullptr);
  DockState s;
  ASSERT_TRUE(Load(&s, a));
  EXPECT_EQ(counter.calls, 1);
  // The builder receives the layout's own node and not a copy, so the pointer is good only while
  // the layout lives and its node list is unchanged.
  EXPECT_EQ(counter.lastNode, &a.nodes[1]);
  EXPECT_EQ(counter.lastState, "state");
  // Files, the placeholder and Other: the second node of the placeholder's name finds it by name
  ASSERT_EQ(s.panels.len, 3);
  EXPECT_EQ(Std(s.panels[0].name), "Files");  // the registered name fills a null name
  EXPECT_EQ(Std(s.panels[0].title), "built");
  EXPECT_NE(s.panels[0].id, 0u);
  EXPECT_EQ(Std(s.panels[2].name), "Renamed");
  EXPECT_EQ(s.panels[2].id, 4242u);
  const DockPanelDef& ghost = s.panels[1];
  EXPECT_EQ(Std(ghost.name), "Ghost\n[error] forged");
  EXPECT_NE(ghost.name.s, a.nodes[2].panelName.s);  // copied into the load arena
  EXPECT_EQ(Std(ghost.title), Std(ghost.name));
  EXPECT_EQ(ghost.render, RenderMissing);
  ASSERT_NE(ghost.user, nullptr);
  // Built from pointer and length, so the check does not rely on a terminating zero.
  EXPECT_EQ(std::string(((DockPlaceholderPanel*)ghost.user)->name, ((DockPlaceholderPanel*)ghost.user)->len),
            "Ghost\n[error] forged");
  EXPECT_TRUE(ghost.closable && ghost.visible && ghost.zoomable && ghost.skinFlags[0] && ghost.skinFlags[1]);
  EXPECT_EQ(ghost.zoomControls, 1);
  ASSERT_EQ(gLog.size(), 1u);
  // The line break in the name is logged as a question mark, so a name from a layout cannot start
  // a log line of its own. The panel itself keeps the name unchanged, as checked above.
  EXPECT_EQ(gLog[0], "the `Ghost?[error] forged` panel type is not registered in PanelRegistry");
  // the placeholder is already placed, so the second node of its name adds no tab
  EXPECT_EQ(DockTestTabs(s, s.centerRoot), (std::vector<int>{0, 1, 2}));
}

TEST_F(DockDumpTest, SidesFailedChildrenAndActiveOutOfRange) {
  DockAreaState a;
  a.centerRoot = a.NewNode("StackPanel");
  a.nodes[0].info.kind = PanelKindStack;
  // One size per child. The second child fails to load and takes its size with it, so {1, 2, 3}
  // becomes {1, 3} and C keeps 3.
  a.nodes[0].info.sizes.Append(1);
  a.nodes[0].info.sizes.Append(2);
  a.nodes[0].info.sizes.Append(3);
  int tabs = a.NewNode("TabPanel");
  a.nodes[tabs].info.kind = PanelKindTabs;
  // Past the end of a group of two tabs; the load falls back to the first tab.
  a.nodes[tabs].info.activeIndex = 7;
  for (const char* name : {"A", "B"}) DockTestLayoutChild(&a, tabs, name);
  int c = a.NewNode("C");
  a.nodes[0].children.Append(tabs);
  a.nodes[0].children.Append(99);  // fails to load
  a.nodes[0].children.Append(c);
  // The member that holds the dock decides its side: the placement says right, yet the root ends
  // up in s.left. The size 0 is replaced by 200.
  a.left = {true, a.NewNode("L"), DockRight, 0, true};
  a.bottom = {true, a.NewNode("Bt"), DockLeft, 150, false};
  // A side without a root still hands over its size of 300.
  a.right = {true, -1, DockRight, 300, true};
  DockState s;
  // Set before the load to values that differ from a fresh state, so that a reset would show.
  s.zoomedPanel = 3;
  s.locked = true;
  ASSERT_TRUE(Load(&s, a));
  EXPECT_EQ(DockTestInvariantError(s, false), "");
  EXPECT_EQ(DockTestSizes(s, s.centerRoot), (std::vector<f32>{1, 3}));
  int g = s.nodes[s.centerRoot].children[0];
  EXPECT_EQ(s.nodes[g].panels.len, 2);
  EXPECT_EQ(s.nodes[g].active, 0);
  EXPECT_GE(s.left.root, 0);
  EXPECT_EQ(s.left.size, 200);
  EXPECT_TRUE(s.left.open);
  EXPECT_EQ(s.bottom.size, 150);
  EXPECT_FALSE(s.bottom.open);
  EXPECT_EQ(s.right.root, -1);
  EXPECT_EQ(s.right.size, 300);
  EXPECT_EQ(s.zoomedPanel, 3);  // a load leaves zoom and lock alone
  EXPECT_TRUE(s.locked);
}

TEST_F(DockDumpTest, LoadNormalisesAndRefusesWhatHasNoCentre) {
  // HSplit[HSplit[A 1, B 3] 2, VSplit[C] 1]: the nested split merges and the one-child split goes
  DockAreaState a;
  a.centerRoot = a.NewNode("StackPanel");
  a.nodes[0].info.kind = PanelKindStack;
  int inner = a.NewNode("StackPanel");
  a.nodes[inner].info.kind = PanelKindStack;
  DockTestLayoutChild(&a, inner, "A");
  DockTestLayoutChild(&a, inner, "B");
  a.nodes[inner].info.sizes.Append(1);
  a.nodes[inner].info.sizes.Append(3);
  int lone = a.NewNode("StackPanel");
  a.nodes[lone].info.kind = PanelKindStack;
  a.nodes[lone].info.axis = 1;
  DockTestLayoutChild(&a, lone, "C");
  a.nodes[0].children.Append(inner);
  a.nodes[0].children.Append(lone);
  a.nodes[0].info.sizes.Append(2);
  a.nodes[0].info.sizes.Append(1);
  DockState s;
  ASSERT_TRUE(Load(&s, a));
  EXPECT_EQ(DockTestInvariantError(s), "");
  // A and B move up beside C and the vertical split around C disappears, which leaves three tab
  // groups directly under the root.
  EXPECT_EQ(s.nodes[s.centerRoot].children.len, 3);
  for (int child : s.nodes[s.centerRoot].children) EXPECT_FALSE(s.nodes[child].split);

  DockAreaState none;
  // Only a left dock and no centre root: the load reports failure.
  none.left = {true, none.NewNode("L"), DockLeft, 10, true};
  DockState t;
  EXPECT_FALSE(Load(&t, none));
  EXPECT_FALSE(DockLoad(nullptr, &a, arena, nullptr, app, nullptr, {}));
  EXPECT_FALSE(DockLoad(&t, nullptr, arena, nullptr, app, nullptr, {}));
}

TEST_F(DockDumpTest, SharedAndCyclicLayoutNodesLoadOnce) {
  DockAreaState a;
  a.centerRoot = a.NewNode("StackPanel");
  a.nodes[0].info.kind = PanelKindStack;
  int p = a.NewNode("P");
  // Child 0 is the root itself, a cycle, and P is listed twice. P loads once, and the walk must
  // end although the layout refers back to itself.
  for (int child : {p, 0, p}) {
    a.nodes[0].children.Append(child);
    a.nodes[0].info.sizes.Append(1);
  }
  DockState s;
  ASSERT_TRUE(Load(&s, a));
  EXPECT_EQ(DockTestInvariantError(s, false), "");
  EXPECT_EQ(s.panels.len, 1);
}

TEST_F(DockDumpTest, JsonRoundTripWithThreeSideDocks) {
  DockState s;
  BuildFilesPreview(&s);
  s.left.root = DockTestGroup(&s, {DockTestPanel(&s, "Places"), DockTestPanel(&s, "Tags")});
  s.left.size = 240;
  s.right.root = DockTestSplit(
      &s, AxisY, {DockTestGroup(&s, {DockTestPanel(&s, "Info")}), DockTestGroup(&s, {DockTestPanel(&s, "Props")})},
      {1, 2});
  // A fraction that a float holds exactly, so the text comparison also covers a size that is not
  // whole.
  s.right.size = 310.5f;
  s.bottom.root = DockTestGroup(&s, {DockTestPanel(&s, "Terminal")});
  // Closed unlike the other two sides, so a lost open flag would show after the load.
  s.bottom.open = false;
  DockAreaState first;
  DockDump(&s, &first);
  base::StrBuilder text;
  DockAreaStateWrite(&first, &text);
  DockAreaState parsed;
  ASSERT_TRUE(DockAreaStateParse(arena, text.AsStr(), &parsed));
  DockState t;
  // The target knows every panel beforehand, so each name resolves without builder or placeholder
  // and the log stays empty.
  for (const DockPanelDef& def : s.panels) DockAddPanelDef(&t, def);
  ASSERT_TRUE(Load(&t, parsed));
  EXPECT_TRUE(gLog.empty());
  DockAreaState second;
  DockDump(&t, &second);
  base::StrBuilder again;
  DockAreaStateWrite(&second, &again);
  // Comparing the two texts checks all that the writer emits in one step: tree, sizes, active tabs
  // and side docks.
  EXPECT_EQ(Std(again.AsStr()), Std(text.AsStr()));
  EXPECT_TRUE(second.left.present && second.right.present && second.bottom.present);
  EXPECT_FALSE(t.bottom.open);
}

TEST(PanelRegistry, RegisterReplacesAndUnknownNamesFail) {
  PanelRegistry r;
  BuildCounter first, second;
  r.Register("Files", BuildCounted, &first);
  // Replaces the user pointer along with the builder: the build below counts in second, and first
  // stays at zero.
  r.Register("Files", BuildCounted, &second);
  // An empty name and a null builder are both ignored, so the registry still has one entry.
  r.Register(base::Str(), BuildCounted, &first);
  r.Register("X", nullptr, &first);
  EXPECT_EQ(r.entries.len, 1);
  DockPanelDef out;
  out.title = "kept";
  PanelStateNode node;
  // The info pointer must refer to the info of the same node, since BuildCounted reads the state
  // through it.
  PanelBuildContext ctx{{}, &node, &node.info};
  // Names match exactly, including case and trailing spaces. A failed lookup leaves the output as
  // it was.
  EXPECT_FALSE(r.BuildPanel("files", &ctx, nullptr, nullptr, &out));
  EXPECT_FALSE(r.BuildPanel("Files ", &ctx, nullptr, nullptr, &out));
  EXPECT_EQ(Std(out.title), "kept");
  // Refused before the builder runs; otherwise second.calls would be 2 at the end.
  EXPECT_FALSE(r.BuildPanel("Files", &ctx, nullptr, nullptr, nullptr));
  EXPECT_TRUE(r.BuildPanel("Files", &ctx, nullptr, nullptr, &out));
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(Std(out.name), "Files");
  EXPECT_EQ(PanelRegistryGlobal(nullptr), nullptr);
  register_panel(nullptr, "Files", BuildCounted, &first);  // does nothing
}

}  // namespace
}  // namespace vorn
