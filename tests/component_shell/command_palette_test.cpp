// The command palette family through its descriptors: one table of the messages script calls
// meet, a palette of a group, a separator and items filtered by label and keyword as the user
// types, Enter dispatching the confirmed item's shell action before on_confirm(section, row),
// Escape reaching on_cancel, the data parts refusing style and children, the palette refusing
// ordinary children, the last header winning, a content slot that cannot be built replaced by its
// failure text, and one CommandState shared by two palettes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/app_fixture.h"
#include "component_shell/command/command.h"
#include "vorn/component/command.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/key_records.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::command_palette_test {
namespace {

using test::BindingTest;
using test::gBindingLog;

std::vector<std::string> Texts(El* el) {
  std::vector<std::pair<std::string, Bounds>> found;
  test::CollectTexts(el, &found);
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.first);
  return out;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// The actions that reached the page around the palette, in order with the seam's calls.
std::vector<std::string>* gEvents = nullptr;
test::Seam* gSeam = nullptr;

void OnPageAction(void*, Ctx*, const void* event) {
  const auto* action = static_cast<const ActionEvent*>(event);
  if (!gEvents || !action) return;
  gEvents->push_back("action:" + shell::test::Text(shell::ShellActionScriptId(action->action)));
  if (gSeam) gSeam->calls.push_back(test::SeamCall{0, {}, {"<action>"}});
}

class CommandPaletteTest : public BindingTest {
 protected:
  u64 NewCommandState() { return NewState("CommandState", {}); }
  u32 Item(const char* label) { return Make("CommandItem", {Str(label)}); }
  u32 Palette(u64 state) { return Make("Command", {StateArg(state, "CommandState")}); }
  std::string Fails(const char* name, const std::vector<shell::ComponentArgument>& args) {
    std::string failure;
    EXPECT_EQ(Make(name, args, &failure), shell::kSpecNoNode) << name;
    return failure;
  }
  std::string CallFails(u32 node, const char* method, const std::vector<shell::ComponentArgument>& args) {
    std::string failure;
    EXPECT_FALSE(Call(node, method, args, &failure)) << method;
    return failure;
  }
};

TEST_F(CommandPaletteTest, ScriptCallsMeetTheirMessages) {
  EXPECT_EQ(Fails("CommandItem", {Str("   ")}), "CommandItem expects non-empty label");
  EXPECT_EQ(Fails("CommandGroup", {Str("\t")}), "CommandGroup expects non-empty label");
  EXPECT_EQ(Fails("Command", {Str("state")}), "Command expects CommandState");
  u32 item = Item("  Open  ");
  ASSERT_NE(item, shell::kSpecNoNode) << "blanks around a word are a label";
  u32 palette = Palette(NewCommandState());
  ASSERT_NE(palette, shell::kSpecNoNode);
  struct Case {
    u32 node;
    const char* method;
    shell::ComponentArgument argument;
    const char* failure;  // null: accepted
  } cases[] = {
      {item, "keyword", Str(" "), "CommandItem.keyword expects non-empty text"},
      {item, "keyword", Str("copy"), nullptr},
      {item, "checked", Str("yes"), "CommandItem.checked expects boolean"},
      {item, "checked", Bool(true), nullptr},
      {item, "action", Str(""), "CommandItem.action expects non-empty action id"},
      {item, "action", Str("open"), nullptr},
      {palette, "searchable", Num(1), "Command.searchable expects one boolean"},
      {palette, "filterable", Str("x"), "Command.filterable expects one boolean"},
      {palette, "bordered", Num(0), "Command.bordered expects one boolean"},
      {palette, "bordered", Bool(false), nullptr},
      {palette, "placeholder", Num(3), "Command.placeholder expects text"},
      {palette, "placeholder", Str(""), nullptr},
      {palette, "max_height", Num(0), "Command.max_height expects positive finite pixels"},
      {palette, "max_height", Num(-5), "Command.max_height expects positive finite pixels"},
      {palette, "max_height", Num(std::nan("")), "Command.max_height expects positive finite pixels"},
      {palette, "max_height", Num(1e39), "Command.max_height expects positive finite pixels"},
      {palette, "max_height", Num(0.5), nullptr},
      {palette, "on_query", Str("f"), "Command.on_query expects callback"},
      {palette, "on_select", Num(1), "Command.on_select expects callback"},
      {palette, "on_confirm", Bool(true), "Command.on_confirm expects callback"},
      {palette, "on_cancel", Str("f"), "Command.on_cancel expects callback"},
      {palette, "on_cancel", Callback(4), nullptr},
  };
  for (const Case& c : cases) {
    std::string failure;
    bool ok = Call(c.node, c.method, {c.argument}, &failure);
    if (c.failure) {
      EXPECT_FALSE(ok) << c.method;
      EXPECT_EQ(failure, c.failure) << c.method;
    } else {
      EXPECT_TRUE(ok) << c.method << ": " << failure;
    }
  }
}

// Group "Files" (Rename with keyword "move", Duplicate), a separator, then "Wrap" checked: typing
// filters by label and keyword and reports the text; Enter dispatches the highlighted item's
// action from the focused element, then reports its section and row; Escape cancels.
TEST_F(CommandPaletteTest, TypingFiltersAndEnterDispatchesTheActionBeforeConfirm) {
  u64 state = NewCommandState();
  root = Palette(state);
  Id(root, "palette");
  ASSERT_TRUE(Call(root, "on_query", {Callback(11)}));
  ASSERT_TRUE(Call(root, "on_confirm", {Callback(12)}));
  ASSERT_TRUE(Call(root, "on_cancel", {Callback(13)}));
  u32 group = Make("CommandGroup", {Str("Files")});
  u32 rename = Item("Rename");
  ASSERT_TRUE(Call(rename, "keyword", {Str("move")}));
  ASSERT_TRUE(Call(rename, "action", {Str("not-this-one")}));
  ASSERT_TRUE(Call(rename, "action", {Str("rename")}));
  u32 duplicate = Item("Duplicate");
  ASSERT_TRUE(Call(duplicate, "action", {Str("duplicate")}));
  Attach(group, rename);
  Attach(group, duplicate);
  u32 wrap = Item("Wrap");
  ASSERT_TRUE(Call(wrap, "checked", {Bool(true)}));
  Attach(root, group);
  Attach(root, Make("CommandSeparator", {}));
  Attach(root, wrap);
  std::vector<std::string> events;
  gEvents = &events;
  gSeam = &seam;
  EntityGet(app, view)->render = [this](Ctx* c) {
    El* palette = MaterializeNode(c, &runtime, &spec, root, &error);
    El* page = Div(c->arena);
    page->OnAction(shell::ShellActionOf(base::Str("rename")), ListenerOf(view.id, OnPageAction));
    page->OnAction(shell::ShellActionOf(base::Str("duplicate")), ListenerOf(view.id, OnPageAction));
    if (palette) page->Child(palette);
    return page;
  };
  window = TestWindowOpen(app, view.id, 480, 400, 1);
  ASSERT_NE(window, nullptr);
  TestRunUntilParked(app);
  std::vector<std::string> texts = Texts(Last());
  for (const char* t : {"Files", "Rename", "Duplicate", "Wrap"}) EXPECT_TRUE(Has(texts, t)) << t << "\n" << gBindingLog;
  EXPECT_EQ(gBindingLog.find("failed to materialize"), std::string::npos) << gBindingLog;

  auto* kit = EntityGet(app, static_cast<EntityState<component::CommandState>*>(
                                 runtime.component_states.Get(state, "CommandState", nullptr, memory))
                                 ->entity);
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->entryCount, 3) << "group, separator and item in child order";
  EXPECT_EQ(kit->entries[1].kind, component::CommandEntrySeparator);
  ASSERT_EQ(kit->entries[0].count, 2);
  EXPECT_EQ(kit->entries[0].items[0].action, shell::ShellActionOf(base::Str("rename"))) << "the last action wins";
  EXPECT_TRUE(kit->entries[2].item.checkMark);

  // A click on the query field atop the palette focuses it; then a keyword is typed.
  El* palette = Last()->firstChild;
  ASSERT_NE(palette, nullptr);
  TestSimulateClick(window, base::PointF{palette->bounds.x + 40, palette->bounds.y + 18}, Modifiers{});
  TestRunUntilParked(app);
  TestSimulateInput(window, base::Str("move"));
  TestRunUntilParked(app);
  texts = Texts(Last());
  EXPECT_TRUE(Has(texts, "Rename")) << "matched by its keyword";
  EXPECT_FALSE(Has(texts, "Duplicate"));
  EXPECT_FALSE(Has(texts, "Wrap"));
  ASSERT_FALSE(seam.calls.empty());
  EXPECT_EQ(seam.calls.back().callback, 11u);
  EXPECT_EQ(seam.calls.back().values, std::vector<std::string>{"\"move\""});

  IndexPath highlighted;
  ASSERT_TRUE(component::CommandSelectedIndex(kit, &highlighted));
  seam.calls.clear();
  TestSimulateKeystrokes(window, "enter");
  TestRunUntilParked(app);
  EXPECT_EQ(events, std::vector<std::string>{"action:rename"});
  ASSERT_EQ(seam.calls.size(), 2u) << "the action, then the confirm callback";
  EXPECT_EQ(seam.calls[0].values, std::vector<std::string>{"<action>"});
  EXPECT_EQ(seam.calls[1].callback, 12u);
  EXPECT_EQ(seam.calls[1].numbers, (std::vector<f64>{(f64)highlighted.section, (f64)highlighted.row}))
      << "the kit's index path as two numbers, not an object";
  EXPECT_EQ(seam.calls[1].values.size(), 2u);

  // The first Escape empties the query, the second dismisses the palette.
  seam.calls.clear();
  TestSimulateKeystrokes(window, "escape");
  TestRunUntilParked(app);
  TestSimulateKeystrokes(window, "escape");
  TestRunUntilParked(app);
  ASSERT_EQ(seam.calls.size(), 2u);
  EXPECT_EQ(seam.calls[0].callback, 11u);
  EXPECT_EQ(seam.calls[0].values, std::vector<std::string>{"\"\""});
  EXPECT_EQ(seam.calls[1].callback, 13u);
  EXPECT_TRUE(seam.calls[1].values.empty()) << "on_cancel receives only cx";
  gEvents = nullptr;
  gSeam = nullptr;
}

TEST_F(CommandPaletteTest, DataPartsRefuseStyleAndChildrenAndThePaletteItsOrdinaryChildren) {
  struct Case {
    const char* name;
    std::function<void(u32 palette)> build;
    const char* failure;
  } cases[] = {
      {"styled item",
       [this](u32 p) {
         u32 item = Item("A");
         Style(item, "p_2");
         Attach(p, item);
       },
       "CommandItem carries data rather than a box, so it does not implement Styled"},
      {"item with a child",
       [this](u32 p) {
         u32 item = Item("A");
         Attach(item, Plain(shell::SpecDiv));
         Attach(p, item);
       },
       "CommandItem accepts only registered  children; received an ordinary element"},
      {"separator in a group",
       [this](u32 p) {
         u32 group = Make("CommandGroup", {Str("G")});
         Attach(group, Make("CommandSeparator", {}));
         Attach(p, group);
       },
       "CommandGroup accepts only registered CommandItem children; received CommandSeparator"},
      {"styled group",
       [this](u32 p) {
         u32 group = Make("CommandGroup", {Str("G")});
         Style(group, "p_2");
         Attach(p, group);
       },
       "CommandGroup carries data rather than a box, so it does not implement Styled"},
      {"ordinary child of the palette", [this](u32 p) { Attach(p, Plain(shell::SpecDiv)); },
       "Command accepts only registered CommandItem or CommandGroup or CommandSeparator children; received an "
       "ordinary element"},
  };
  for (const Case& c : cases) {
    gBindingLog.clear();
    u32 palette = Palette(NewCommandState());
    c.build(palette);
    El* el = Materialize(palette);
    ASSERT_NE(el, nullptr) << c.name;
    // A failing part logs its own failure; the palette then fails on the part it could not take.
    EXPECT_NE(gBindingLog.find(std::string("`: ") + c.failure + "\n"), std::string::npos) << c.name << "\n"
                                                                                          << gBindingLog;
    EXPECT_NE(gBindingLog.find("shell: failed to materialize `Command`: "), std::string::npos) << c.name;
    EXPECT_TRUE(Has(Texts(el), "Failed to render Command")) << c.name;
  }
  // The forged payloads of other records are refused by name.
  const char* names[] = {"CommandItem", "CommandGroup", "CommandSeparator", "Command"};
  for (const char* name : names) {
    gBindingLog.clear();
    Materialize(Forge<int>(name));
    EXPECT_NE(gBindingLog.find(std::string(name) + " incompatible payload"), std::string::npos) << name;
  }
}

TEST_F(CommandPaletteTest, TheLastHeaderWinsAndUnbuildableContentShowsItsFailureText) {
  u32 palette = Palette(NewCommandState());
  shell::SpecError e;
  u32 first = Plain(shell::SpecText, "first header");
  u32 second = Plain(shell::SpecText, "second header");
  ASSERT_TRUE(spec.FillSlot(palette, base::Str("header"), first, &e));
  ASSERT_TRUE(spec.FillSlot(palette, base::Str("header"), second, &e));
  u32 item = Item("Open");
  u32 content = Plain(shell::SpecText, "row content");
  ASSERT_TRUE(spec.FillSlot(item, base::Str("content"), content, &e));
  Attach(palette, item);
  u32 other = Item("Close");
  u32 stuck = Plain(shell::SpecText, "never drawn");
  ASSERT_TRUE(spec.FillSlot(other, base::Str("content"), stuck, &e));
  Attach(palette, other);
  // The content's node is marked as building, as a factory that reaches itself finds it.
  spec.nodes[(int)stuck]->building = true;
  root = palette;
  Open(480, 400);
  std::vector<std::string> texts = Texts(Last());
  EXPECT_TRUE(Has(texts, "second header"));
  EXPECT_FALSE(Has(texts, "first header"));
  EXPECT_TRUE(Has(texts, "row content")) << "built by the row";
  EXPECT_TRUE(Has(texts, "Failed to render CommandItem content: no element"));
  EXPECT_FALSE(Has(texts, "never drawn"));
  EXPECT_EQ(gBindingLog.find("failed to materialize"), std::string::npos) << gBindingLog;
}

// Two palettes over one state: a query typed into the first shows in the second's field, and both
// filter their rows by it.
TEST_F(CommandPaletteTest, OneStateSharedByTwoPalettesSharesTheQuery) {
  u64 state = NewCommandState();
  u32 column = Plain(shell::SpecDiv);
  for (int i = 0; i < 2; i++) {
    u32 palette = Palette(state);
    Attach(palette, Item("Alpha"));
    Attach(palette, Item("Beta"));
    Attach(column, palette);
  }
  root = column;
  Open(480, 600);
  auto* kit = EntityGet(app, static_cast<EntityState<component::CommandState>*>(
                                 runtime.component_states.Get(state, "CommandState", nullptr, memory))
                                 ->entity);
  ASSERT_NE(kit, nullptr);
  Ctx c{app, window, frame, view.id, 0};
  component::CommandSetQuery(kit, &c, base::Str("bet"));
  Redraw();
  std::vector<std::string> texts = Texts(Last());
  int alpha = 0, beta = 0;
  for (const std::string& t : texts) {
    alpha += t == "Alpha";
    beta += t == "Beta";
  }
  EXPECT_EQ(alpha, 0) << "both palettes filter by the one query";
  EXPECT_EQ(beta, 2);
}

}  // namespace
}  // namespace vorn::component_shell::command_palette_test

namespace vorn::component_shell::command_palette_test {
namespace {

// The palette fixture application (tests/data/shell_apps/palette) as a person sees and uses it:
// a group heading, its rows, a separator and a checked row, kept as a PNG; typing a keyword and
// pressing Enter reach the script as its query (one per typed character), the page's action and
// then the confirm callback with two numbers and the context.
TEST(PaletteApp, ShowsTheGroupSeparatorAndCheckedRowAndEnterConfirmsInOrder) {
  test::ShellApp app(test::FixtureApp("palette"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  for (const char* text : {"Files", "Rename", "Duplicate", "Word wrap"})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();
  ASSERT_TRUE(app.Png("palette.png"));
  // The checked row draws a check mark icon in its line; the unchecked rows draw none.
  auto icons = [&](const El* label) {
    int count = 0;
    std::function<void(const El*, int)> walk = [&](const El* el, int depth) {
      if (!el || depth > 64) return;
      f32 middle = el->bounds.y + el->bounds.h / 2;
      if (el->kind == ElIcon && middle > label->bounds.y && middle < label->bounds.y + label->bounds.h) count++;
      for (const El* c = el->firstChild; c; c = c->next) walk(c, depth + 1);
    };
    walk(app.Root(), 0);
    return count;
  };
  El* wrap = app.FindText("Word wrap");
  El* duplicate = app.FindText("Duplicate");
  ASSERT_NE(wrap, nullptr);
  ASSERT_NE(duplicate, nullptr);
  EXPECT_EQ(icons(wrap), 1) << "a check mark beside the checked label";
  EXPECT_EQ(icons(duplicate), 0);

  // A click on the query field (its placeholder) focuses it.
  ASSERT_TRUE(app.Click(app.FindText("Search commands"))) << app.Dump();
  TestSimulateInput(app.window, base::Str("move"));
  app.Draw();
  EXPECT_EQ(app.FindText("Duplicate"), nullptr) << "filtered by the keyword";
  app.Keys("enter");
  EXPECT_EQ(app.Value("globalThis.events.join('|')"),
            "query m|query mo|query mov|query move|action rename|confirm 1 0 object");
}

}  // namespace
}  // namespace vorn::component_shell::command_palette_test
