// The command list's model without a window: matching (substring, case, non-ASCII, keywords, no
// subsequences), the rows a query leaves (groups and separators vanish with their items), index
// paths that filtering never renumbers, the selection across rebuilds and queries, Up and Down
// with wrap-around over disabled matches, confirm and Escape, and the row heights a query change
// keeps instead of measuring again.

#include "vorn/component/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/input_action.h"

namespace vorn::component {
namespace {

struct CsEvents {
  std::vector<CommandEvent> got;
  std::vector<std::string> queries;
  static void On(CsEvents* e, Ctx*, const CommandEvent* ev) {
    e->got.push_back(*ev);
    if (ev->kind == CommandEventQuery) e->queries.push_back(std::string(ev->query.s, size_t(ev->query.len)));
  }
  int Count(u32 kind) const {
    int n = 0;
    for (const CommandEvent& e : got) n += e.kind == kind;
    return n;
  }
};

class CommandStateTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = EntityNewState<CommandState>(app);
    events = EntityNewState<CsEvents>(app);
    s = EntityGet(app, state);
    ctx.self = state.id;
    Listener l = Listen(events, &CsEvents::On);
    s->onQuery = s->onSelect = s->onConfirm = s->onCancel = l;
  }
  void Install() { CommandInstall(s, &ctx, entries.data(), int(entries.size()), true, true); }
  void Type(const char* q) {
    CommandSetQuery(s, &ctx, base::Str(q));
    Install();
  }
  // "[G] a b | c": headers in brackets, separators as bars, items by label.
  std::string Rows() {
    std::string out;
    for (int r = 0; r < s->rows.len; r++) {
      const CommandRow& row = s->rows[r];
      if (!out.empty()) out += " ";
      if (row.kind == CommandRowSeparator) {
        out += "|";
      } else if (row.kind == CommandRowHeader) {
        out += "[" + std::string(row.heading.s, size_t(row.heading.len)) + "]";
      } else {
        const CommandMatch& m = s->matches[row.match];
        const CommandEntry& e = s->entries[m.entry];
        const CommandItem& it = e.kind == CommandEntryItem ? e.item : e.items[m.item];
        out += std::string(it.label.s, size_t(it.label.len));
      }
    }
    return out;
  }
  int Selected() {
    IndexPath p;
    return CommandSelectedIndex(s, &p) ? p.section * 100 + p.row : -1;
  }
  CsEvents* Events() { return EntityGet(app, events); }
  void Act(u32 a) {
    ActionEvent e{a, 0, false};
    CommandState::OnAction(s, &ctx, &e);
  }

  Entity<CommandState> state{kNoEntity};
  Entity<CsEvents> events{kNoEntity};
  CommandState* s = nullptr;
  std::vector<CommandEntry> entries;
};

CommandItem Item(const char* label, bool disabled = false) {
  CommandItem it;
  it.label = base::Str(label);
  it.disabled = disabled;
  return it;
}

TEST(CommandMatch, SubstringsWithoutRegardToCaseAndNoSubsequences) {
  base::Str kw[] = {base::Str("preferences")};
  CommandItem withKeyword = Item("Settings");
  withKeyword.keywords = kw;
  withKeyword.keywordCount = 1;
  struct Case {
    const char* label;
    const char* query;
    bool want;
  } cases[] = {
      {"Reopen File", "Open", true},
      {"OPEN", "Open", true},
      {"Reopen File", "pen f", true},
      {"Reopen File", "rf", false},
      {"Caf\xC3\x89", "\xC3\xA9", true},
      {"Cafe", "\xC3\xA9", false},
      {"Open", "", true},
      {"Op", "Open", false},
  };
  for (const Case& c : cases) {
    CommandItem it = Item(c.label);
    EXPECT_EQ(CommandItemMatches(&it, base::Str(c.query)), c.want) << c.label << " / " << c.query;
  }
  EXPECT_TRUE(CommandItemMatches(&withKeyword, base::Str("prefer")));
  EXPECT_FALSE(CommandItemMatches(&withKeyword, base::Str("xyz")));
  EXPECT_FALSE(CommandItemMatches(nullptr, base::Str("")));
}

TEST_F(CommandStateTest, HiddenGroupsTakeTheirHeadersAndSeparatorsWithThem) {
  CommandItem files[] = {Item("Open File"), Item("Save File")};
  CommandItem view[] = {Item("Zoom In"), Item("Zoom Out")};
  CommandItem edit[] = {Item("Undo")};
  entries = {CommandEntryOf(Item("Reopen File")),
             CommandSeparatorEntry(),
             CommandEntryOf(CommandGroup{base::Str("File"), files, 2}),
             CommandSeparatorEntry(),
             CommandEntryOf(CommandGroup{base::Str("View"), view, 2}),
             CommandSeparatorEntry(),
             CommandEntryOf(CommandGroup{base::Str("Edit"), edit, 1}),
             CommandSeparatorEntry(),
             CommandEntryOf(CommandGroup{base::Str("Empty"), nullptr, 0})};
  struct Case {
    const char* query;
    const char* rows;
  } cases[] = {
      {"", "Reopen File | [File] Open File Save File | [View] Zoom In Zoom Out | [Edit] Undo"},
      {"   ", "Reopen File | [File] Open File Save File | [View] Zoom In Zoom Out | [Edit] Undo"},
      {"file", "Reopen File | [File] Open File Save File"},
      {"zoom", "[View] Zoom In Zoom Out"},  // no separator first
      {"undo", "[Edit] Undo"},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    Type(c.query);
    EXPECT_EQ(Rows(), c.rows) << "'" << c.query << "'";
  }
}

TEST_F(CommandStateTest, IndexPathsStayPutUnderFilteringAndANewQuerySelectsTheFirstEnabledMatch) {
  CommandItem g[] = {Item("Alpha", true), Item("Beta"), Item("Gamma")};
  entries = {CommandEntryOf(Item("Loose")), CommandEntryOf(CommandGroup{base::Str("G"), g, 3})};
  Install();
  EXPECT_EQ(Selected(), 0);  // Loose at (0, 0)
  Type("a");                 // Alpha (disabled), Beta, Gamma
  ASSERT_EQ(s->matches.len, 3);
  EXPECT_EQ(s->matches[1].path.section, 1);
  EXPECT_EQ(s->matches[1].path.row, 1);
  EXPECT_EQ(Selected(), 101);  // Beta: the first enabled match
  Type("gam");
  ASSERT_EQ(s->matches.len, 1);
  EXPECT_EQ(s->matches[0].path.row, 2);  // still row 2 with Alpha and Beta hidden
  EXPECT_EQ(Events()->queries, (std::vector<std::string>{"a", "gam"}));
}

TEST_F(CommandStateTest, AClearedSelectionHoldsUntilTheQueryChanges) {
  entries = {CommandEntryOf(Item("One")), CommandEntryOf(Item("Two"))};
  Install();
  IndexPath two{0, 1, 0};
  CommandSetSelectedIndex(s, &ctx, &two);
  EXPECT_EQ(Selected(), 1);
  Install();
  EXPECT_EQ(Selected(), 1);  // kept by index path
  CommandSetSelectedIndex(s, &ctx, nullptr);
  for (int i = 0; i < 3; i++) Install();
  EXPECT_EQ(Selected(), -1);
  Type("o");
  EXPECT_EQ(Selected(), 0);
}

TEST_F(CommandStateTest, UpAndDownWrapOverDisabledMatchesAndAllDisabledIgnoresThem) {
  entries = {CommandEntryOf(Item("A", true)), CommandEntryOf(Item("B")), CommandEntryOf(Item("C")),
             CommandEntryOf(Item("D", true))};
  Install();
  EXPECT_EQ(Selected(), 1);
  Act(action::SelectUp());
  EXPECT_EQ(Selected(), 2);  // wraps from the first enabled to the last enabled
  Act(input::MoveDown());
  EXPECT_EQ(Selected(), 1);
  entries = {CommandEntryOf(Item("A", true)), CommandEntryOf(Item("B", true))};
  Type("x");
  Type("");
  EXPECT_EQ(Selected(), -1);
  int before = int(Events()->got.size());
  Act(action::SelectDown());
  Act(action::SelectUp());
  EXPECT_EQ(Selected(), -1);
  EXPECT_EQ(int(Events()->got.size()), before);
}

TEST_F(CommandStateTest, EnterConfirmsAndEscapeClearsTheQueryThenCancels) {
  CommandItem it = Item("Run");
  it.value = 42;
  entries = {CommandEntryOf(it)};
  Type("ru");
  Act(action::Confirm());
  ASSERT_EQ(Events()->Count(CommandEventConfirm), 1);
  EXPECT_EQ(Events()->got.back().value, 42u);
  Act(action::Cancel());
  EXPECT_EQ(InputValue(&s->query).len, 0);
  EXPECT_EQ(Events()->Count(CommandEventCancel), 0);
  Install();
  Act(input::Escape());
  EXPECT_EQ(Events()->Count(CommandEventCancel), 1);
}

// A value or disabled flag changed between installs of otherwise equal entries reaches the
// matches: neither is part of what a row is measured by, so neither may be taken from the kept
// records.
TEST_F(CommandStateTest, AChangedValueOrDisabledFlagIsSeenByTheNextInstall) {
  CommandItem g[] = {Item("Run"), Item("Rest")};
  g[0].value = 1;
  entries = {CommandEntryOf(CommandGroup{base::Str("G"), g, 2})};
  Type("r");
  g[0].value = 2;
  Install();
  Act(action::Confirm());
  ASSERT_EQ(Events()->Count(CommandEventConfirm), 1);
  EXPECT_EQ(Events()->got.back().value, 2u);
  g[0].disabled = true;
  Install();
  EXPECT_EQ(s->matches[0].disabled, 1);
  EXPECT_EQ(Selected(), 1);  // moved off the disabled item to Rest, (0, 1)
}

TEST_F(CommandStateTest, WithoutAWindowRowsCarryTheEstimates) {
  CommandItem g[] = {Item("A")};
  entries = {CommandEntryOf(Item("X")), CommandSeparatorEntry(), CommandEntryOf(CommandGroup{base::Str("G"), g, 1})};
  Install();
  ASSERT_EQ(s->rowHeights.len, 4);
  EXPECT_FLOAT_EQ(s->rowHeights[0], kCommandItemEstimate);
  EXPECT_FLOAT_EQ(s->rowHeights[1], kCommandSeparatorH);
  EXPECT_FLOAT_EQ(s->rowHeights[2], kCommandHeaderEstimate);
  EXPECT_FLOAT_EQ(s->rowHeights[3], kCommandItemEstimate);
  EXPECT_EQ(s->rowMeasure[0], 0);  // nothing to measure with
}

El* CsCustomRow(Ctx*, const CommandItem*) { return nullptr; }

// Slots 0 "X" (keywords), 1 header "G", 2 "A", 3 "B". Each case changes the entries between two
// installs: the slot it names loses its kept height, every other slot keeps it, and the hashes
// are those a fresh state takes from the changed entries.
TEST_F(CommandStateTest, AnUnchangedEntryKeepsItsHashAndHeightAndAChangedOneIsHashedAgain) {
  struct Case {
    const char* what;
    int changed;  // the slot that loses its height, -1 none
    void (*change)(std::vector<CommandEntry>* entries, CommandItem* group, std::string* spare);
  };
  const Case cases[] = {
      {"nothing", -1, [](std::vector<CommandEntry>*, CommandItem*, std::string*) {}},
      {"a label in a new buffer with the same text", -1,
       [](std::vector<CommandEntry>*, CommandItem* g, std::string* spare) {
         *spare = "A";
         g[0].label = base::Str(spare->c_str());
       }},
      {"a new label", 2,
       [](std::vector<CommandEntry>*, CommandItem* g, std::string*) { g[0].label = base::Str("AA"); }},
      {"the label edited in its own buffer", 2,
       [](std::vector<CommandEntry>*, CommandItem* g, std::string*) { const_cast<char*>(g[0].label.s)[0] = 'Z'; }},
      {"disabled", 3, [](std::vector<CommandEntry>*, CommandItem* g, std::string*) { g[1].disabled = true; }},
      {"check mark", 3, [](std::vector<CommandEntry>*, CommandItem* g, std::string*) { g[1].checkMark = true; }},
      {"other keywords", 0,
       [](std::vector<CommandEntry>* e, CommandItem*, std::string*) {
         static const base::Str other[] = {base::Str("second")};
         (*e)[0].item.keywords = other;
       }},
      {"a renamed group", 1,
       [](std::vector<CommandEntry>* e, CommandItem*, std::string*) { (*e)[2].heading = base::Str("H"); }},
      {"its own renderer", 2,
       [](std::vector<CommandEntry>*, CommandItem* g, std::string*) { g[0].render = &CsCustomRow; }},
      {"the separator removed", -1,
       [](std::vector<CommandEntry>* e, CommandItem*, std::string*) { e->erase(e->begin() + 1); }},
  };
  static const base::Str keywords[] = {base::Str("first")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char a[] = "A";  // the caller's own buffer, which one case edits
    CommandItem g[] = {Item(a), Item("B")};
    CommandItem x = Item("X");
    x.keywords = keywords;
    x.keywordCount = 1;
    std::string spare;
    Entity<CommandState> kept = EntityNewState<CommandState>(app), fresh = EntityNewState<CommandState>(app);
    CommandState* k = EntityGet(app, kept);
    entries = {CommandEntryOf(x), CommandSeparatorEntry(), CommandEntryOf(CommandGroup{base::Str("G"), g, 2})};
    CommandInstall(k, &ctx, entries.data(), int(entries.size()), true, true);
    u64 before = k->layoutHash;
    ASSERT_EQ(k->slotHeight.len, 4);
    for (int i = 0; i < 4; i++) k->slotHeight[i] = 20;
    c.change(&entries, g, &spare);
    CommandInstall(k, &ctx, entries.data(), int(entries.size()), true, true);
    CommandState* f = EntityGet(app, fresh);
    CommandInstall(f, &ctx, entries.data(), int(entries.size()), true, true);
    EXPECT_EQ(k->layoutHash, f->layoutHash);
    EXPECT_EQ(k->layoutHash == before, c.changed < 0 && entries.size() == 3);
    ASSERT_EQ(k->slotHash.len, 4);
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(k->slotHash[i], f->slotHash[i]) << i;
      EXPECT_EQ(k->slotHeight[i], i == c.changed ? 0.0f : 20.0f) << i;
    }
  }
}

// Each typed query (extending the last one, cut back, in other case, non-ASCII) and each label
// edited in its own buffer under a standing query leaves exactly the items the match rule
// passes, in entry order, whatever the results of the query before.
TEST_F(CommandStateTest, KeyByKeyTheRowsAreThoseTheMatchRuleGives) {
  static const base::Str keywords[] = {base::Str("report")};
  char edited[] = "Xeport";
  CommandItem loose = Item("Reopen File");
  loose.keywords = keywords;
  loose.keywordCount = 1;
  CommandItem g[] = {Item("Repair"), Item(edited), Item("CAF\xC3\x89 REPORT"), Item("Render"), Item("Export")};
  CommandItem h[] = {Item("Review"), Item("rep")};
  entries = {CommandEntryOf(loose), CommandEntryOf(CommandGroup{base::Str("G"), g, 5}), CommandSeparatorEntry(),
             CommandEntryOf(CommandGroup{base::Str("H"), h, 2})};
  struct Step {
    const char* query;
    char edit;  // the edited label's first letter before the install, 0 none
  } steps[] = {{"r", 0},    {"re", 0},      {"rep", 0}, {"rep", 'R'},    {"repo", 0},
               {"REPO", 0}, {"repor", 'X'}, {"e", 0},   {"\xC3\xA9", 0}, {"caf", 0},
               {"xep", 0},  {"xep", 'Y'},   {"", 0},    {"  ex ", 0},    {"eX", 0}};
  for (const Step& step : steps) {
    if (step.edit) edited[0] = step.edit;
    Type(step.query);
    std::string want;
    base::Str q = base::StrTrim(base::Str(step.query));
    for (const CommandEntry& e : entries) {
      int n = e.kind == CommandEntryItem ? 1 : e.kind == CommandEntryGroup ? e.count : 0;
      for (int i = 0; i < n; i++) {
        const CommandItem& it = e.kind == CommandEntryItem ? e.item : e.items[i];
        if (!CommandItemMatches(&it, q)) continue;
        want += (want.empty() ? "" : ",") + std::string(it.label.s, size_t(it.label.len));
      }
    }
    std::string got;
    for (const CommandMatch& m : s->matches) {
      const CommandEntry& e = entries[size_t(m.entry)];
      const CommandItem& it = e.kind == CommandEntryItem ? e.item : e.items[m.item];
      got += (got.empty() ? "" : ",") + std::string(it.label.s, size_t(it.label.len));
    }
    EXPECT_EQ(got, want) << "'" << step.query << "' with " << edited;
  }
}

// Each growth of the state's records failing in turn: an install shows every row with its
// height or none at all, and the next install with memory shows them all.
TEST_F(CommandStateTest, WithoutMemoryForItsRecordsAnInstallShowsNothingAndTheNextRecovers) {
  CommandItem g[] = {Item("Beta"), Item("Gamma")};
  entries = {CommandEntryOf(Item("Alpha")), CommandSeparatorEntry(),
             CommandEntryOf(CommandGroup{base::Str("G"), g, 2})};
  for (int after = 0; after < 16; after++) {
    SCOPED_TRACE(after);
    s = EntityGet(app, EntityNewState<CommandState>(app));
    CommandSetQuery(s, &ctx, base::Str("a"));
    base::VecFailGrowthAfter(after);
    Install();
    base::VecFailGrowthAfter(-1);
    EXPECT_EQ(s->rowHeights.len, s->rows.len);
    EXPECT_TRUE(Rows().empty() || Rows() == "Alpha | [G] Beta Gamma") << Rows();
    Install();
    EXPECT_EQ(Rows(), "Alpha | [G] Beta Gamma");
  }
}

TEST(CommandNullState, EveryFunctionIsANoOp) {
  EXPECT_EQ(CommandMatchedCount(nullptr), 0);
  EXPECT_FALSE(CommandSelectedIndex(nullptr, nullptr));
  CommandInstall(nullptr, nullptr, nullptr, 3, true, true);
  CommandSelectBy(nullptr, nullptr, 1);
  CommandSetSelectedIndex(nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace vorn::component
