// The ATK bridge on headless windows: the objects a reader walks (roles, states, values, rows
// and their selection, tabs, pages of documents, hit tests, the focused node, texts counted in
// characters) and the signals that follow a frame (layout, selection, announcements, vanished
// objects). The headless backend is installed with the bridge's tree and focus hooks, so every
// frame reaches the bridge as it does on a GTK window; no display is needed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "vorn/elements/element.h"
#include "vorn/platform/gtk/gtk_accessibility.h"
#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

struct AtkScene {
  std::function<El*(Ctx*)> build;
  std::vector<std::string> presses;
  static El* Render(AtkScene* s, Ctx* ctx) { return s->build ? s->build(ctx) : Div(ctx->arena); }
  static void Press(void* data, Ctx*, const void*, u64 tag) {
    static_cast<AtkScene*>(data)->presses.push_back(std::to_string(tag));
  }
};

// Signals heard on objects, in order, as "signal:name".
struct AtkHeard {
  std::vector<std::string> lines;
  static void Plain(AtkObject* o, gpointer data) { Add(data, o, "?"); }
  static void Add(gpointer data, AtkObject* o, const std::string& what) {
    const gchar* name = atk_object_get_name(o);
    static_cast<AtkHeard*>(data)->lines.push_back(what + ":" + (name ? name : ""));
  }
  static void Selection(AtkObject* o, gpointer data) { Add(data, o, "selection"); }
  static void Layout(AtkObject* o, gpointer data) { Add(data, o, "layout"); }
  static void Announcement(AtkObject* o, const gchar* text, gpointer data) {
    Add(data, o, std::string("announce ") + text);
  }
  static void Children(AtkObject* o, guint, gpointer, gpointer data) { Add(data, o, "children"); }
  static void Added(AtkObject* o, guint index, gpointer, gpointer data) {
    Add(data, o, "children add " + std::to_string(index));
  }
  static void Removed(AtkObject* o, guint index, gpointer, gpointer data) {
    Add(data, o, "children remove " + std::to_string(index));
  }
};

class AtkBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    backend = *PlatHeadlessBackend();
    backend.accessibilityTreeChanged = GtkAccessibilityTreeChanged;
    backend.accessibilityFocusChanged = GtkAccessibilityFocusChanged;
    PlatInstall(&backend);
    app = AppMake(false);
    ASSERT_NE(app, nullptr);
    scene = EntityNew<AtkScene>(app);
    w = WindowOpenView(app, base::Str("atk"), 400, 400, scene.id, WinOpts{});
    ASSERT_NE(w, nullptr);
    root = GtkAccessibilityRootFor(w);
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    for (AtkObject* o : held) g_object_unref(o);
    held.clear();
    GtkAccessibilityRootRelease(w);
    RunIdle();
    AppRelease(app);
    PlatInstall(nullptr);
    HeadlessReset();
  }

  AtkScene& S() { return *EntityGet(app, scene); }
  void Frame() { WindowDrawFrameHeadless(w, 400, 400); }
  void Show(std::function<El*(Ctx*)> build) {
    S().build = std::move(build);
    Frame();
  }
  // Runs what the bridge left for the idle loop (actions), then a frame for their effects.
  void RunIdle() {
    while (g_main_context_iteration(nullptr, FALSE)) {}
  }
  AccessibilityNode& NodeNamed(const char* name) {
    for (AccessibilityNode& n : w->accessibility->nodes) {
      if (n.name.len == int(strlen(name)) && memcmp(n.name.s, name, size_t(n.name.len)) == 0) return n;
    }
    ADD_FAILURE() << "no node " << name;
    return w->accessibility->nodes[0];
  }
  // Keeps a reference until the test ends.
  AtkObject* Keep(AtkObject* o) {
    if (o) held.push_back(o);
    return o;
  }
  AtkObject* Child(AtkObject* o, int i) { return Keep(atk_object_ref_accessible_child(o, i)); }
  // The object of a name, found as a reader would, walking down from the root.
  AtkObject* Find(const char* name, AtkObject* from = nullptr) {
    from = from ? from : root;
    int count = atk_object_get_n_accessible_children(from);
    for (int i = 0; i < count; i++) {
      AtkObject* c = Child(from, i);
      const gchar* n = c ? atk_object_get_name(c) : nullptr;
      if (n && std::string(n) == name) return c;
      if (AtkObject* below = c ? Find(name, c) : nullptr) return below;
    }
    return nullptr;
  }
  std::vector<std::string> Names(const std::vector<AtkObject*>& objects) {
    std::vector<std::string> out;
    for (AtkObject* o : objects) out.push_back(o ? atk_object_get_name(o) : "(null)");
    return out;
  }
  std::vector<std::string> SelectedNames(AtkObject* container) {
    std::vector<AtkObject*> out;
    for (int i = 0; i < atk_selection_get_selection_count(ATK_SELECTION(container)); i++)
      out.push_back(Keep(atk_selection_ref_selection(ATK_SELECTION(container), i)));
    return Names(out);
  }
  bool Has(AtkObject* o, AtkStateType s) {
    AtkStateSet* set = atk_object_ref_state_set(o);
    bool on = atk_state_set_contains_state(set, s);
    g_object_unref(set);
    return on;
  }
  Listener Press(u64 tag) { return ListenerWithArg(scene.id, &AtkScene::Press, tag); }
  El* Box(Ctx* c, u8 role, const char* name, float x, float y, float width = 80, float height = 20) {
    El* e = Div(c->arena)->Absolute()->Left(x)->Top(y)->W(width)->H(height)->Role(role);
    return name ? e->AriaLabel(base::Str(name)) : e;
  }

  PlatBackend backend{};
  App* app = nullptr;
  Entity<AtkScene> scene;
  Window* w = nullptr;
  AtkObject* root = nullptr;
  std::vector<AtkObject*> held;
};

TEST_F(AtkBridge, RolesStatesAndValuesOfNodes) {
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    r->Child(Box(c, RoleStatus, "status", 0, 0));
    r->Child(Box(c, RoleUnknown, "unknown", 0, 20));
    r->Child(Box(c, RoleCheckBox, "mixed", 0, 40)->AriaToggled(ToggledMixed));
    r->Child(Box(c, RoleSlider, "slider", 0, 60)->AriaNumericValue(0.25f)->AriaMinNumericValue(0));
    r->Child(Box(c, RoleTextInput, "described", 0, 80)
                 ->AriaDescription(base::Str("help"))
                 ->AriaPlaceholder(base::Str("hint")));
    r->Child(Box(c, RoleTextInput, "hinted", 0, 100)->AriaPlaceholder(base::Str("hint")));
    r->Child(Box(c, RoleButton, "press", 0, 120)->OnClick(Press(1)));
    r->Child(Box(c, RoleTabList, "tabs", 0, 140)->AriaOrientation(2));
    return r;
  });
  struct Case {
    const char* name;
    AtkRole role;
    std::vector<AtkStateType> states;
    const char* description;
  };
  const Case cases[] = {
      {"status", ATK_ROLE_STATUSBAR, {ATK_STATE_ENABLED}, ""},
      {"unknown", ATK_ROLE_PANEL, {}, ""},
      {"mixed", ATK_ROLE_CHECK_BOX, {ATK_STATE_CHECKABLE, ATK_STATE_INDETERMINATE}, ""},
      {"slider", ATK_ROLE_SLIDER, {}, ""},
      {"described", ATK_ROLE_ENTRY, {}, "help"},
      {"hinted", ATK_ROLE_ENTRY, {}, "hint"},
      {"press", ATK_ROLE_PUSH_BUTTON, {}, ""},
      {"tabs", ATK_ROLE_PAGE_TAB_LIST, {ATK_STATE_VERTICAL}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AtkObject* o = Find(k.name);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(atk_object_get_role(o), k.role);
    for (AtkStateType s : k.states) EXPECT_TRUE(Has(o, s)) << atk_state_type_get_name(s);
    EXPECT_STREQ(atk_object_get_description(o), k.description);
    EXPECT_FALSE(Has(o, ATK_STATE_SELECTED));
  }
  // A slider's number and its minimum.
  AtkObject* slider = Find("slider");
  ASSERT_TRUE(ATK_IS_VALUE(slider));
  gdouble value = -1;
  atk_value_get_value_and_text(ATK_VALUE(slider), &value, nullptr);
  EXPECT_DOUBLE_EQ(value, 0.25);
  AtkRange* range = atk_value_get_range(ATK_VALUE(slider));
  ASSERT_NE(range, nullptr);
  EXPECT_DOUBLE_EQ(atk_range_get_lower_limit(range), 0);
  atk_range_free(range);
  // Only a node with handlers acts; its press runs from the idle loop.
  AtkObject* press = Find("press");
  ASSERT_TRUE(ATK_IS_ACTION(press));
  EXPECT_STREQ(atk_action_get_name(ATK_ACTION(press), 0), "click");
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(press), 0));
  EXPECT_TRUE(S().presses.empty());
  RunIdle();
  EXPECT_EQ(S().presses, (std::vector<std::string>{"1"}));
  EXPECT_FALSE(ATK_IS_ACTION(Find("status")));
  // A vanished node's object answers as gone.
  Show([&](Ctx* c) { return Div(c->arena)->Child(Box(c, RoleButton, "other", 0, 0)); });
  EXPECT_TRUE(Has(press, ATK_STATE_DEFUNCT));
  EXPECT_EQ(atk_object_get_role(press), ATK_ROLE_INVALID);
  EXPECT_EQ(atk_object_get_name(press), nullptr);
  EXPECT_EQ(atk_object_get_parent(press), nullptr);
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(press), 0));
}

// The list of the selection checks: a list box with a group holding an option that holds
// another, a second option, and a tab list with two tabs.
El* AtkSelectionTree(AtkBridge* t, Ctx* c, bool firstSelected, bool secondSelectable, bool secondSelected,
                     const Listener& press) {
  El* r = Div(c->arena)->SizeFull();
  El* list = Div(c->arena)->Role(RoleListBox)->AriaLabel(base::Str("list"));
  El* group = Div(c->arena)->Role(RoleGroup)->AriaLabel(base::Str("group"));
  El* first = Div(c->arena)->Role(RoleListBoxOption)->AriaLabel(base::Str("first"))->AriaSelected(firstSelected);
  first->OnClick(press);
  first->Child(Div(c->arena)->Role(RoleListBoxOption)->AriaLabel(base::Str("nested"))->AriaSelected(true));
  group->Child(first);
  list->Child(group);
  El* second = Div(c->arena)->Role(RoleListBoxOption)->AriaLabel(base::Str("second"));
  if (secondSelectable) second->AriaSelected(secondSelected);
  list->Child(second);
  r->Child(list);
  El* tabs = Div(c->arena)->Role(RoleTabList)->AriaLabel(base::Str("tabs"));
  tabs->Child(Div(c->arena)->Role(RoleTab)->AriaLabel(base::Str("tab one"))->AriaSelected(true));
  tabs->Child(Div(c->arena)->Role(RoleTab)->AriaLabel(base::Str("tab two")));
  r->Child(tabs);
  return r;
}

TEST_F(AtkBridge, RowsSkipNestedItemsAndSelectingPressesOnlyOnAChange) {
  bool firstSelected = true;
  Show([&](Ctx* c) { return AtkSelectionTree(this, c, firstSelected, false, false, Press(3)); });
  AtkObject* list = Find("list");
  ASSERT_TRUE(ATK_IS_SELECTION(list));
  EXPECT_EQ(SelectedNames(list), (std::vector<std::string>{"first"}));  // not the nested one
  AtkObject* first = Find("first");
  EXPECT_TRUE(Has(first, ATK_STATE_SELECTED));
  EXPECT_TRUE(Has(first, ATK_STATE_SELECTABLE));
  // Rows: the outer option and the second one (index 1); the second has no selected state.
  EXPECT_TRUE(atk_selection_is_child_selected(ATK_SELECTION(list), 0));
  EXPECT_FALSE(atk_selection_is_child_selected(ATK_SELECTION(list), 1));
  EXPECT_FALSE(atk_selection_is_child_selected(ATK_SELECTION(list), 2));
  // Tabs are page tabs of a list that selects nothing itself; a tab reports no selected state.
  AtkObject* tabs = Find("tabs");
  EXPECT_FALSE(ATK_IS_SELECTION(tabs));
  ASSERT_EQ(atk_object_get_n_accessible_children(tabs), 2);
  EXPECT_EQ(atk_object_get_role(Child(tabs, 0)), ATK_ROLE_PAGE_TAB);
  EXPECT_EQ(Names({Child(tabs, 0), Child(tabs, 1)}), (std::vector<std::string>{"tab one", "tab two"}));
  EXPECT_FALSE(Has(Child(tabs, 0), ATK_STATE_SELECTED));

  // Selecting what is selected does nothing; unselecting presses once, selecting again once.
  EXPECT_TRUE(atk_selection_add_selection(ATK_SELECTION(list), 0));
  RunIdle();
  EXPECT_TRUE(S().presses.empty());
  EXPECT_TRUE(atk_selection_remove_selection(ATK_SELECTION(list), 0));
  RunIdle();
  EXPECT_EQ(S().presses.size(), 1u);
  firstSelected = false;
  Frame();
  EXPECT_EQ(atk_selection_get_selection_count(ATK_SELECTION(list)), 0);
  EXPECT_FALSE(atk_selection_remove_selection(ATK_SELECTION(list), 0));  // nothing selected to remove
  EXPECT_TRUE(atk_selection_add_selection(ATK_SELECTION(list), 0));
  RunIdle();
  EXPECT_EQ(S().presses.size(), 2u);
  // The second option has no selected state (and no press): it cannot be selected.
  EXPECT_FALSE(atk_selection_add_selection(ATK_SELECTION(list), 1));
  EXPECT_FALSE(atk_selection_add_selection(ATK_SELECTION(list), 5));
}

TEST_F(AtkBridge, ADisabledSelectedOptionIsNotSelectedAndIsNeverPressed) {
  Show([&](Ctx* c) { return AtkSelectionTree(this, c, true, false, false, Press(3)); });
  // Disabled elements lose their actions in the projection; a node disabled with its press
  // left (as a platform may see one between frames) must still refuse.
  AccessibilityNode& first = NodeNamed("first");
  ASSERT_TRUE(first.actions & ActPress);
  first.elementFlags |= 1;
  AtkObject* list = Find("list");
  AtkObject* option = Find("first");
  EXPECT_FALSE(Has(option, ATK_STATE_SELECTED));
  EXPECT_FALSE(Has(option, ATK_STATE_ENABLED));
  EXPECT_FALSE(atk_selection_is_child_selected(ATK_SELECTION(list), 0));
  EXPECT_FALSE(atk_selection_remove_selection(ATK_SELECTION(list), 0));
  EXPECT_FALSE(atk_selection_clear_selection(ATK_SELECTION(list)));
  RunIdle();
  EXPECT_TRUE(S().presses.empty());
}

// The selection report of a window, as the bridge sends it after each frame.
TEST_F(AtkBridge, SelectionChangesReportEachChangedContainerOnce) {
  bool firstSelected = true, secondSelectable = false, secondSelected = false;
  Show([&](Ctx* c) { return AtkSelectionTree(this, c, firstSelected, secondSelectable, secondSelected, Press(3)); });
  u32 list = NodeNamed("list").id;
  // The frames so far were reported already; a report now finds nothing new.
  EXPECT_EQ(AccessibilitySelectionChanges(w), std::vector<u32>{});
  firstSelected = false;
  secondSelectable = secondSelected = true;
  Frame();
  // The frame's own report took the change; asking again finds none.
  EXPECT_EQ(AccessibilitySelectionChanges(w), std::vector<u32>{});
  // Reports by hand, between frames: unselect the second, then cut the tree.
  NodeNamed("second").attrs &= u16(~AttrSelected);
  EXPECT_EQ(AccessibilitySelectionChanges(w), std::vector<u32>{list});
  EXPECT_EQ(AccessibilitySelectionChanges(w), std::vector<u32>{});
  NodeNamed("second").attrs |= AttrSelected;
  AccessibilityNode& nested = NodeNamed("nested");
  nested.attrs &= u16(~AttrSelected);  // in the same container: one report
  EXPECT_EQ(AccessibilitySelectionChanges(w), std::vector<u32>{list});
  // The selected second option vanishes with the tree cut before it.
  w->accessibility->nodes.len = 4;  // list, group, first, nested
  EXPECT_EQ(AccessibilitySelectionChanges(w), std::vector<u32>{list});
  EXPECT_EQ(AccessibilitySelectionChanges(w), std::vector<u32>{});
  // Tabs are never reported, and a window without a bridge reports nothing.
  EXPECT_EQ(AccessibilitySelectionChanges(nullptr), std::vector<u32>{});
}

TEST_F(AtkBridge, FramesSendLayoutSelectionAndAnnouncementSignals) {
  float x = 0;
  bool firstSelected = true, secondSelected = false, drop = false;
  std::string polite = "Ready", assertive = "Idle";
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    El* list = Box(c, RoleListBox, "list", x, 0, 100, 100);
    list->Child(Box(c, RoleListBoxOption, "one", x, 0)->AriaSelected(firstSelected));
    if (!drop) list->Child(Box(c, RoleListBoxOption, "two", x, 20)->AriaSelected(secondSelected));
    r->Child(list);
    r->Child(Box(c, RoleStatus, nullptr, 0, 200)->AriaLive(LivePolite)->AriaLabel(base::Str(polite.c_str())));
    r->Child(Box(c, RoleAlert, nullptr, 0, 220)->AriaLive(LiveAssertive)->AriaLabel(base::Str(assertive.c_str())));
    return r;
  });
  AtkHeard heard;
  AtkObject* list = Find("list");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(Find("two"), nullptr);  // a reader has seen the option that goes below
  g_signal_connect(root, "visible-data-changed", G_CALLBACK(AtkHeard::Layout), &heard);
  g_signal_connect(list, "selection-changed", G_CALLBACK(AtkHeard::Selection), &heard);
  g_signal_connect(list, "children-changed", G_CALLBACK(AtkHeard::Children), &heard);
  for (int i = 0; i < atk_object_get_n_accessible_children(root); i++)
    g_signal_connect(Child(root, i), "announcement", G_CALLBACK(AtkHeard::Announcement), &heard);

  // Moving only: the layout changed, nothing else.
  x = 10;
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"layout:"}));
  heard.lines.clear();
  // One option unselected and the other selected in the same frame: the list hears it once.
  firstSelected = false;
  secondSelected = true;
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"layout:", "selection:list"}));
  heard.lines.clear();
  // The selected option removed: the list hears of its child and of its selection.
  drop = true;
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"children:list", "layout:", "selection:list"}));
  heard.lines.clear();
  // Two live regions changing in one frame: two announcements in tree order.
  polite = "Copied 3 files";
  assertive = "Disk full";
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"layout:", "announce Copied 3 files:Copied 3 files",
                                                   "announce Disk full:Disk full"}));
  heard.lines.clear();
  Frame();  // nothing changed: nothing is sent
  EXPECT_TRUE(heard.lines.empty());
}

// A document's text and selection, with the stamps its element moves on every change.
struct AtkDocText {
  std::string text = "Hello";
  int start = 0, end = 0;
  static base::Str Text(void* user, const AccessibilityNode*) {
    auto* d = static_cast<AtkDocText*>(user);
    return base::Str(d->text.data(), int(d->text.size()));
  }
  static bool Select(void* user, int* start, int* end) {
    auto* d = static_cast<AtkDocText*>(user);
    *start = d->start;
    *end = d->end;
    return true;
  }
};

void HeardTextInsert(AtkObject* o, gint at, gint length, const gchar* text, gpointer data) {
  static_cast<AtkHeard*>(data)->lines.push_back("insert " + std::to_string(at) + "+" + std::to_string(length) + " " +
                                                text);
}
void HeardTextSelection(AtkObject* o, gpointer data) { static_cast<AtkHeard*>(data)->lines.push_back("selection"); }

TEST_F(AtkBridge, ADocumentsTextAndSelectionChangesAreTold) {
  AtkDocText doc;
  AccessibilityDocumentSource source{};
  source.text = AtkDocText::Text;
  source.selection = AtkDocText::Select;
  source.user = &doc;
  Show([&](Ctx* c) {
    return Div(c->arena)->SizeFull()->Child(
        Div(c->arena)->W(200)->H(40)->AccessibilityDocument(&source)->AriaLabel(base::Str("doc")));
  });
  AtkObject* o = Find("doc");
  ASSERT_TRUE(ATK_IS_TEXT(o));
  AtkHeard heard;
  g_signal_connect(o, "text-insert", G_CALLBACK(HeardTextInsert), &heard);
  g_signal_connect(o, "text-selection-changed", G_CALLBACK(HeardTextSelection), &heard);
  doc.text = "Hello \xF0\x9F\x98\x80 world";
  source.textStamp++;
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"insert 5+8  \xF0\x9F\x98\x80 world"}));  // in characters
  heard.lines.clear();
  doc.start = 6;
  doc.end = 10;  // the emoji, in bytes
  source.selectionStamp++;
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"selection"}));
  gint start = -1, end = -1;
  g_free(atk_text_get_selection(ATK_TEXT(o), 0, &start, &end));
  EXPECT_EQ(std::vector<int>({start, end}), std::vector<int>({6, 7}));
}

TEST_F(AtkBridge, VanishedObjectsTurnDefunctAndAReturningNodeGetsANewObject) {
  bool shown = true;
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    if (shown) r->Child(Box(c, RoleButton, "kept", 0, 0)->AccessibilityId(base::Str("k")));
    r->Child(Box(c, RoleButton, "stays", 0, 40));
    return r;
  });
  AtkObject* kept = Find("kept");
  ASSERT_NE(kept, nullptr);
  u32 id = NodeNamed("kept").id;
  shown = false;
  Frame();
  EXPECT_TRUE(Has(kept, ATK_STATE_DEFUNCT));
  EXPECT_EQ(atk_object_get_name(kept), nullptr);
  shown = true;
  Frame();
  AtkObject* again = Find("kept");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, kept);
  EXPECT_FALSE(Has(again, ATK_STATE_DEFUNCT));
  EXPECT_TRUE(Has(kept, ATK_STATE_DEFUNCT));  // the old object is never attached again
  (void)id;
}

TEST_F(AtkBridge, HitTestsTakeTheLastNodeOnASharedEdge) {
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    El* group = Box(c, RoleGroup, "group", 0, 0, 200, 100);
    group->Child(Box(c, RoleButton, "left", 0, 0, 100, 100));
    group->Child(Box(c, RoleButton, "right", 100, 0, 100, 100));
    r->Child(group);
    r->Child(Box(c, RoleButton, "after", 200, 0, 100, 100));
    return r;
  });
  AtkObject* group = Find("group");
  struct Case {
    AtkObject* from;
    int x, y;
    const char* hit;
  };
  const Case cases[] = {
      {group, 50, 50, "left"}, {group, 100, 50, "right"}, {group, 200, 100, "right"}, {group, 250, 50, nullptr},
      {root, 50, 50, "group"}, {root, 200, 50, "after"},  {root, 300, 100, "after"},  {root, 301, 50, nullptr},
  };
  for (const Case& k : cases) {
    AtkObject* hit = Keep(atk_component_ref_accessible_at_point(ATK_COMPONENT(k.from), k.x, k.y, ATK_XY_WINDOW));
    SCOPED_TRACE(std::string(atk_object_get_name(k.from) ? atk_object_get_name(k.from) : "root") + " " +
                 std::to_string(k.x) + "," + std::to_string(k.y));
    if (!k.hit) {
      EXPECT_EQ(hit, nullptr);
      continue;
    }
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(atk_object_get_name(hit), k.hit);
  }
}

TEST_F(AtkBridge, FocusGoesToTheActiveDescendantOfTheFocusedNode) {
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    El* list = Box(c, RoleListBox, "list", 0, 0, 100, 100)->FocusId(41);
    list->Child(Box(c, RoleListBoxOption, "one", 0, 0));
    list->Child(Box(c, RoleListBoxOption, "two", 0, 20)->AriaActiveDescendant(true));
    r->Child(list);
    r->Child(Box(c, RoleButton, "other", 0, 120)->FocusId(42));
    return r;
  });
  AtkObject* two = Find("two");
  AtkObject* list = Find("list");
  EXPECT_FALSE(Has(two, ATK_STATE_FOCUSED));
  WindowSetFocusId(w, 41);
  Frame();
  EXPECT_TRUE(Has(two, ATK_STATE_FOCUSED));
  EXPECT_FALSE(Has(list, ATK_STATE_FOCUSED));
  WindowSetFocusId(w, 42);
  Frame();
  EXPECT_FALSE(Has(two, ATK_STATE_FOCUSED));
  EXPECT_TRUE(Has(Find("other"), ATK_STATE_FOCUSED));
}

// A field's placeholder names it to a reader when nothing else does: set on the element, or
// only on the input it edits; a field with a name of its own offers the placeholder as help.
TEST_F(AtkBridge, AFieldWithoutANameIsNamedByItsPlaceholder) {
  InputState search, named;
  InputSetPlaceholder(&search, base::Str("/ to search"));
  InputSetPlaceholder(&named, base::Str("Type a name"));
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    r->Child(Box(c, RoleTextInput, nullptr, 0, 0)->AriaPlaceholder(base::Str("Home")));
    El* bar = Box(c, RoleToolbar, "bar", 0, 20, 200, 20);
    bar->Child(Box(c, RoleTextInput, nullptr, 0, 20)->Child(Div(c->arena)->BindInput(&search)));
    r->Child(bar);
    r->Child(Box(c, RoleTextInput, "Name", 0, 40)->BindInput(&named));
    return r;
  });
  AtkObject* home = Find("Home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(atk_object_get_role(home), ATK_ROLE_ENTRY);
  EXPECT_STREQ(atk_object_get_description(home), "");  // named by it, not helped by it again
  AtkObject* field = Find("/ to search");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(atk_object_get_role(field), ATK_ROLE_ENTRY);
  EXPECT_STREQ(atk_object_get_name(Find("bar")), "bar");  // the bar around the field keeps its own
  AtkObject* name = Find("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(atk_object_get_description(name), "Type a name");
}

// Where the keys act with nothing focused: a list that takes no focus itself marks its current
// row, and that row is the focused object, following the row from frame to frame. A field in a
// dialog is focused itself, not the dialog around it that took its input.
TEST_F(AtkBridge, FocusFollowsTheCurrentRowWhereNothingIsFocusedAndStaysOnAFocusedField) {
  int current = 1;
  InputState field;
  bool dialog = false;
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    El* grid = Box(c, RoleGrid, "files", 0, 0, 200, 100);
    const char* const names[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; i++) {
      grid->Child(Box(c, RoleRow, names[i], 0, float(i) * 20)->AriaActiveDescendant(i == current));
    }
    r->Child(grid);
    if (dialog) {
      El* d = Box(c, RoleDialog, "Rename", 0, 200, 200, 100);
      d->Child(Div(c->arena)->Child(Box(c, RoleTextInput, "New name", 0, 220)->BindInput(&field)));
      r->Child(d);
    }
    return r;
  });
  EXPECT_TRUE(Has(Find("beta"), ATK_STATE_FOCUSED));
  current = 2;
  Frame();
  EXPECT_FALSE(Has(Find("beta"), ATK_STATE_FOCUSED));
  EXPECT_TRUE(Has(Find("gamma"), ATK_STATE_FOCUSED));
  dialog = true;
  Frame();
  InputFocus(&field, app, w);
  Frame();
  EXPECT_TRUE(Has(Find("New name"), ATK_STATE_FOCUSED));
  EXPECT_FALSE(Has(Find("Rename"), ATK_STATE_FOCUSED));
  EXPECT_FALSE(Has(Find("gamma"), ATK_STATE_FOCUSED));
}

// A document of one child node and three pages, stacked 100 points high from the top.
struct AtkPages {
  int count = 3;
  static base::Str Text(void*, const AccessibilityNode*) { return base::Str("one two three"); }
  static int Count(void* user) { return static_cast<AtkPages*>(user)->count; }
  static base::Str Name(void*, int i) {
    static const char* const kNames[] = {"Page 1", "Page 2", "Page 3"};
    return base::Str(kNames[i]);
  }
  static base::Str PageText(void*, int i) {
    static const char* const kTexts[] = {"one", "two", "three"};
    return base::Str(kTexts[i]);
  }
  static bool Bounds_(void*, int i, Bounds* out) {
    *out = Bounds{0, float(i) * 100, 100, 100};
    return true;
  }
  AccessibilityDocumentSource Source() {
    AccessibilityDocumentSource s{};
    s.text = Text;
    s.user = this;
    s.partCount = Count;
    s.partName = Name;
    s.partText = PageText;
    s.partBounds = Bounds_;
    return s;
  }
};

TEST_F(AtkBridge, PagesFollowTheChildNodesAndLiveWhileHeld) {
  AtkPages pages;
  AccessibilityDocumentSource source = pages.Source();
  bool shown = true;
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    if (!shown) return r;
    El* doc = Div(c->arena)->Absolute()->Left(0)->Top(0)->W(300)->H(300)->AccessibilityDocument(&source);
    doc->AriaLabel(base::Str("doc"));
    doc->Child(Box(c, RoleButton, "inside", 200, 0));
    r->Child(doc);
    return r;
  });
  AtkObject* doc = Find("doc");
  ASSERT_NE(doc, nullptr);
  VornAtkNode* node = reinterpret_cast<VornAtkNode*>(doc);
  ASSERT_EQ(atk_object_get_n_accessible_children(doc), 4);
  EXPECT_EQ(node->parts, nullptr);  // counting made no page
  EXPECT_STREQ(atk_object_get_name(Child(doc, 0)), "inside");
  AtkObject* page = Child(doc, 2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(atk_object_get_role(page), ATK_ROLE_PAGE);
  EXPECT_TRUE(GtkAtkPartIsElement(page));
  EXPECT_EQ(atk_object_get_parent(page), doc);
  EXPECT_EQ(atk_object_get_index_in_parent(page), 2);
  EXPECT_STREQ(atk_object_get_name(page), "Page 2");
  gchar* all = atk_text_get_text(ATK_TEXT(page), 0, -1);
  gchar* wo = atk_text_get_text(ATK_TEXT(page), 1, 3);
  EXPECT_STREQ(all, "two");
  EXPECT_STREQ(wo, "wo");
  EXPECT_EQ(atk_text_get_text(ATK_TEXT(page), 2, 4), nullptr);  // runs past the text
  g_free(all);
  g_free(wo);
  EXPECT_EQ(Child(doc, 2), page);  // the same object while it is held
  EXPECT_EQ(Child(doc, 4), nullptr);
  // A point on the page (inside its left edge) gives it; its right edge is the next column's.
  AtkObject* hit = Keep(atk_component_ref_accessible_at_point(ATK_COMPONENT(doc), 20, 120, ATK_XY_WINDOW));
  EXPECT_EQ(hit, page);
  EXPECT_EQ(Keep(atk_component_ref_accessible_at_point(ATK_COMPONENT(doc), 100, 120, ATK_XY_WINDOW)), nullptr);
  gint x, y, width, height;
  atk_component_get_extents(ATK_COMPONENT(page), &x, &y, &width, &height, ATK_XY_WINDOW);
  EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({0, 100, 100, 100}));
  EXPECT_EQ(node->parts->size(), 1u);  // only the page asked for lives
  // A page nobody holds goes; a new one is made when asked again.
  AtkObject* last = atk_object_ref_accessible_child(doc, 3);
  EXPECT_EQ(node->parts->size(), 2u);
  g_object_unref(last);
  EXPECT_EQ(node->parts->size(), 1u);
  // The document shrinks to one page: the held page is no longer one, and after the frame the
  // reader hears it go; growing again adds pages after the child node.
  AtkHeard heard;
  g_signal_connect(doc, "children-changed::add", G_CALLBACK(AtkHeard::Added), &heard);
  g_signal_connect(doc, "children-changed::remove", G_CALLBACK(AtkHeard::Removed), &heard);
  pages.count = 1;
  EXPECT_FALSE(GtkAtkPartIsElement(page));
  EXPECT_EQ(atk_object_get_parent(page), nullptr);
  EXPECT_EQ(atk_object_get_n_accessible_children(doc), 2);
  source.textStamp++;
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"children remove 2:doc"}));
  heard.lines.clear();
  pages.count = 3;
  source.textStamp++;
  Frame();
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"children add 2:doc", "children add 3:doc"}));
  EXPECT_TRUE(GtkAtkPartIsElement(page));
  // The document goes: its pages go with it.
  g_object_ref(doc);
  shown = false;
  Frame();
  EXPECT_FALSE(GtkAtkPartIsElement(page));
  EXPECT_EQ(atk_object_get_parent(page), nullptr);
  EXPECT_EQ(atk_object_get_n_accessible_children(doc), 0);
  g_object_unref(doc);
}

// Offsets are characters of the text made valid: a four-byte character is one, and so is a
// byte that starts no character.
TEST_F(AtkBridge, TextsCountCharactersAndConvertRanges) {
  InputState field, area, password;
  InputSetValue(&field, base::Str("a\xF0\x9F\x98\x80"
                                  "b"));
  area.mode = InputMultiLine;
  InputSetValue(&area, base::Str("ab\ncd"));
  InputSetValue(&password, base::Str("secret"));
  std::string docText = "x\xFFy";
  AccessibilityDocumentSource source{};
  source.text = [](void* user, const AccessibilityNode*) {
    auto* s = static_cast<std::string*>(user);
    return base::Str(s->data(), int(s->size()));
  };
  source.user = &docText;
  Show([&](Ctx* c) {
    El* r = Div(c->arena)->SizeFull();
    r->Child(Box(c, RoleTextInput, "field", 0, 0, 200, 30)->BindInput(&field));
    r->Child(Box(c, RoleMultilineTextInput, "area", 0, 40, 200, 60)->BindInput(&area));
    r->Child(Box(c, RolePasswordInput, "password", 0, 110, 200, 30)->BindInput(&password));
    r->Child(Div(c->arena)->Absolute()->Top(150)->W(200)->H(30)->AccessibilityDocument(&source)->AriaLabel(
        base::Str("doc")));
    return r;
  });
  AtkObject* f = Find("field");
  ASSERT_TRUE(ATK_IS_TEXT(f));
  AtkText* t = ATK_TEXT(f);
  EXPECT_EQ(atk_text_get_character_count(t), 3);
  gchar* emoji = atk_text_get_text(t, 1, 2);
  EXPECT_STREQ(emoji, "\xF0\x9F\x98\x80");
  g_free(emoji);
  EXPECT_EQ(atk_text_get_character_at_offset(t, 2), gunichar('b'));
  // A selection set in characters lands on bytes, and reads back forwards.
  EXPECT_TRUE(atk_text_set_selection(t, 0, 2, 1));
  EXPECT_EQ(std::min(field.selection.start, field.selection.end), 1);  // after "a"
  EXPECT_EQ(std::max(field.selection.start, field.selection.end), 5);  // after the emoji
  Frame();
  gint start = -1, end = -1;
  g_free(atk_text_get_selection(t, 0, &start, &end));
  EXPECT_EQ(std::vector<int>({start, end}), std::vector<int>({1, 2}));

  AtkText* doc = ATK_TEXT(Find("doc"));
  EXPECT_EQ(atk_text_get_character_count(doc), 3);
  EXPECT_EQ(atk_text_get_character_at_offset(doc, 1), gunichar(0xFFFD));
  gchar* whole = atk_text_get_text(doc, 0, -1);
  EXPECT_STREQ(whole, "x\xEF\xBF\xBDy");
  g_free(whole);
  EXPECT_FALSE(atk_text_set_selection(doc, 0, 0, 1));  // a document without input is not selected so

  AtkText* a = ATK_TEXT(Find("area"));
  gint ls = -1, le = -1;
  gchar* line = atk_text_get_string_at_offset(a, 3, ATK_TEXT_GRANULARITY_LINE, &ls, &le);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(std::vector<int>({ls, le}), std::vector<int>({3, 5}));
  g_free(line);
  line = atk_text_get_string_at_offset(a, 1, ATK_TEXT_GRANULARITY_LINE, &ls, &le);
  EXPECT_STREQ(line, "ab\n");
  g_free(line);
  // A text area's ranges all answer its box.
  AtkTextRectangle r1, r2;
  atk_text_get_range_extents(a, 0, 1, ATK_XY_WINDOW, &r1);
  atk_text_get_range_extents(a, 3, 5, ATK_XY_WINDOW, &r2);
  EXPECT_EQ(std::vector<int>({r1.x, r1.y, r1.width, r1.height}), std::vector<int>({0, 40, 200, 60}));
  EXPECT_EQ(std::vector<int>({r2.x, r2.y, r2.width, r2.height}), std::vector<int>({0, 40, 200, 60}));

  EXPECT_FALSE(ATK_IS_TEXT(Find("password")));  // a password has no text to read
}

}  // namespace
}  // namespace vorn
