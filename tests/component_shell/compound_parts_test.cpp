// The compound parts (Avatar, Collapsible, Pagination, Progress, Radio) and the accordion pair
// through their descriptors: one table of the messages script calls meet, page numbers capped
// without an undefined conversion, the order of page calls, what each draws and where its style
// lands, clicks reaching the script, typed children refused by name or taken once, and the open
// items an accordion click reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/app_fixture.h"
#include "component_shell/compound/compound.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/typed_compound/typed_compound.h"
#include "vorn/component/accordion.h"
#include "vorn/component/radio.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::compound_parts_test {
namespace {

using test::BindingTest;
using test::FindText;

// The doubles sit on the edges that number checks have to handle. 2^63 is one more than the
// largest i64, and 2^64 is one more than the largest u64; both are powers of two, so a double
// holds them exactly. Casting any of them, NaN or infinity to an integer type that can't hold it
// is undefined in C++.
constexpr f64 kInf = std::numeric_limits<f64>::infinity();
const f64 kNaN = std::nan("");
constexpr f64 k2To63 = 9223372036854775808.0;
constexpr f64 k2To64 = 18446744073709551616.0;
constexpr i64 kI64Max = std::numeric_limits<i64>::max();

// Keeps the order in which CollectTexts meets the texts and drops their bounds, so a test can
// compare both content and drawing order.
std::vector<std::string> Texts(El* el) {
  std::vector<std::pair<std::string, Bounds>> found;
  test::CollectTexts(el, &found);
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.first);
  return out;
}

// Comparing one joined string checks which texts are drawn, their order and that nothing extra
// appears. The separator is added only once something has been written, so an empty first text
// leaves no trace: {"", "a"} gives "a", not "|a".
std::string Joined(El* el) {
  std::string out;
  for (const std::string& t : Texts(el)) out += (out.empty() ? "" : "|") + t;
  return out;
}

// Walks depth first and adds an element before its descendants, in sibling order. Results are
// appended to `out` without clearing it, so callers pass a fresh vector. A null element or a depth
// beyond 64 ends that branch.
void FindRoles(El* el, u8 role, std::vector<El*>* out, int depth = 0) {
  if (!el || depth > 64) return;
  if (el->role == role) out->push_back(el);
  for (El* c = el->firstChild; c; c = c->next) FindRoles(c, role, out, depth + 1);
}

class CompoundPartsTest : public BindingTest {
 protected:
  // The placeholder's text and the logged reason of a node that failed to materialize.
  void ExpectFailure(u32 node, const char* component, const std::string& reason) {
    // Clearing first ties the reason checked below to this one node; a refusal logged by an
    // earlier node in the same test could otherwise satisfy the check.
    test::gBindingLog.clear();
    El* el = Materialize(node);
    // The whole joined text must equal the placeholder, so a part that drew some of its content
    // next to the placeholder would fail here too.
    EXPECT_EQ(Joined(el), std::string("Failed to render ") + component) << component;
    ExpectRefusalLogged(component, reason);
  }
  // Swaps only the payload's type tag and leaves the data behind it alone, so the component's own
  // tag check has to notice the mismatch. This one-argument form hides the fixture base's Forge,
  // which therefore needs the BindingTest:: prefix when called.
  void Forge(u32 node) { spec.nodes[(int)node]->component.payload.tag = &shell::PayloadTagOf<test::Seam>::tag; }
  // Records a behaviour such as "disabled" or "selected" as a call operation directly on the spec,
  // instead of going through Call as the component's own methods do. The failing ASSERT in here
  // ends only this helper, not the test that called it.
  void Behaviour(u32 node, const char* name, bool value) {
    // The operation is given a pointer to the flag, so the flag is allocated in the spec's arena;
    // a local variable would be gone once this helper returned.
    shell::Bridged* flag = base::ArenaNew<shell::Bridged>(spec.arena);
    *flag = shell::Bridged::Bool(value);
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpCall, name, flag, 1), &e));
  }
  // May be called several times for one slot of the same node; the Collapsible test relies on that
  // to see which fill is drawn.
  void Fill(u32 node, const char* slot, u32 child) {
    shell::SpecError e;
    ASSERT_TRUE(spec.FillSlot(node, base::Str(slot), child, &e));
  }
  // Aims at the centre of the bounds, so the element must come from a finished draw. The redraw
  // afterwards replaces what Last() returns, which is why tests look elements up again before a
  // second click.
  void Click(El* el) {
    ASSERT_NE(el, nullptr);
    TestSimulateClick(window, test::Centre(el->bounds), Modifiers{});
    Redraw();
  }
  // Turns each recorded call into "callback:first value", for example "7:4" for callback 7 hearing
  // page 4. Further values are left out, and at(0) throws if a call carried none.
  std::vector<std::string> CallValues() {
    std::vector<std::string> out;
    for (const test::SeamCall& c : seam.calls) out.push_back(std::to_string(c.callback) + ":" + c.values.at(0));
    return out;
  }
  // A pagination of the calls (method and number), reporting to callback 7.
  u32 Pages(const std::vector<std::pair<const char*, f64>>& calls) {
    // The calls are made in the order given, and that order matters to the result. EXPECT is used
    // because ASSERT needs a function returning void, and this one returns the node.
    u32 node = Make("Pagination", {Str("pages")});
    for (auto& c : calls) EXPECT_TRUE(Call(node, c.first, {Num(c.second)})) << c.first;
    EXPECT_TRUE(Call(node, "on_change", {Callback(7)}));
    return node;
  }
  // An accordion of three items titled A0 to A2 with the open flags, each holding a line "body i",
  // reporting to the on_toggle callbacks in order.
  u32 Accordion(bool multiple, std::vector<bool> open, std::vector<u64> callbacks = {9}, int disabled = -1) {
    // Both arrays are indexed by the position in `open`, so a caller may pass at most three flags.
    static const char* const kTitles[] = {"A0", "A1", "A2"};
    static const char* const kBodies[] = {"body 0", "body 1", "body 2"};
    u32 node = Make("Accordion", {Str("acc")});
    EXPECT_TRUE(Call(node, "multiple", {Bool(multiple)}));
    for (u64 c : callbacks) EXPECT_TRUE(Call(node, "on_toggle", {Callback(c)}));
    for (size_t i = 0; i < open.size(); i++) {
      u32 item = Make("AccordionItem", {});
      // The title travels as an element argument that names a node already made in the spec,
      // whereas the body below is attached as an ordinary child of the item.
      ComponentArgument title;
      title.kind = shell::ArgumentElement;
      title.element = Make("Label", {Str(kTitles[i])});
      EXPECT_TRUE(Call(item, "title", {title}));
      EXPECT_TRUE(Call(item, "open", {Bool(open[i])}));
      Attach(item, Make("Label", {Str(kBodies[i])}));
      // The default of -1 equals no index, so no item is disabled unless the caller asks for one.
      if ((int)i == disabled) Behaviour(item, "disabled", true);
      Attach(node, item);
    }
    return node;
  }
};

// --- Build messages ---

TEST_F(CompoundPartsTest, ScriptCallsMeetTheirValueChecks) {
  // One row is one script call. `construct` goes to the constructor and `args` to the method, and
  // the failure text is compared in full, so a changed message has to be changed here as well.
  struct Case {
    const char* component;
    std::vector<ComponentArgument> construct;
    const char* method;  // null: the constructor alone
    std::vector<ComponentArgument> args;
    const char* failure;  // null: accepted
  };
  // Two messages for one argument show the order of the checks: 1.5, -1, NaN, infinity and 2^64
  // fail as not being exact nonnegative integers, 0 passes that check and fails as not positive,
  // and the string "3" isn't converted but refused with the positive message.
  const char* kExact = "Pagination.current_page(current_page) expects an exactly representable nonnegative integer";
  const char* kPositive = "Pagination.current_page(current_page) expects a positive integer";
  const char* kF32 = "Progress.value(value) expects a finite number representable as f32";
  // Limits come in pairs. 2^64 is refused, while 2^64 - 2048, the next double below it, is
  // accepted. 1e40 is beyond f32, while 3.4028234663852886e38 is the largest finite f32 and
  // passes. Progress accepts -3 here because its range is applied at drawing, not when the call is
  // recorded.
  const Case cases[] = {
      {"Pagination", {Str(" ")}, nullptr, {}, "Pagination(id) expects a nonempty string id"},
      {"Pagination", {Str("")}, nullptr, {}, "Pagination(id) expects a nonempty string id"},
      {"Pagination", {Str(" a ")}, nullptr, {}, nullptr},
      {"Pagination", {Str("p")}, "current_page", {Num(1.5)}, kExact},
      {"Pagination", {Str("p")}, "current_page", {Num(-1)}, kExact},
      {"Pagination", {Str("p")}, "current_page", {Num(kNaN)}, kExact},
      {"Pagination", {Str("p")}, "current_page", {Num(kInf)}, kExact},
      {"Pagination", {Str("p")}, "current_page", {Num(k2To64)}, kExact},
      {"Pagination", {Str("p")}, "current_page", {Num(0)}, kPositive},
      {"Pagination", {Str("p")}, "current_page", {Str("3")}, kPositive},
      {"Pagination", {Str("p")}, "current_page", {Num(18446744073709549568.0)}, nullptr},  // below 2^64
      {"Pagination",
       {Str("p")},
       "total_pages",
       {Num(0)},
       "Pagination.total_pages(total_pages) expects a positive integer"},
      {"Pagination",
       {Str("p")},
       "visible_pages",
       {Num(2.5)},
       "Pagination.visible_pages(visible_pages) expects an exactly representable nonnegative integer"},
      {"Progress", {Str(" ")}, nullptr, {}, "Progress(id) expects a nonempty string id"},
      {"Progress", {Str("b")}, "value", {Num(1e40)}, kF32},
      {"Progress", {Str("b")}, "value", {Num(-1e40)}, kF32},
      {"Progress", {Str("b")}, "value", {Num(3.4028234663852886e38)}, nullptr},
      {"Progress", {Str("b")}, "value", {Num(-3)}, nullptr},
      {"Radio", {Str("\t")}, nullptr, {}, "Radio(id) expects a nonempty string id"},
      {"Accordion", {Str(" ")}, nullptr, {}, "Accordion(id) expects a nonempty string id"},
      {"Accordion", {Str(" a ")}, nullptr, {}, nullptr},
  };
  for (const Case& c : cases) {
    std::string label = std::string(c.component) + "." + (c.method ? c.method : "construct");
    std::string failure;
    u32 node = Make(c.component, c.construct, &failure);
    // A refused constructor yields no node at all, but a refused method leaves the node in place
    // and returns false, so the two kinds of row are checked differently.
    if (!c.method) {
      EXPECT_EQ(node == shell::kSpecNoNode, c.failure != nullptr) << label;
      EXPECT_EQ(failure, c.failure ? c.failure : "") << label;
      continue;
    }
    ASSERT_NE(node, shell::kSpecNoNode) << label;
    EXPECT_EQ(Call(node, c.method, c.args, &failure), c.failure == nullptr) << label;
    EXPECT_EQ(failure, c.failure ? c.failure : "") << label;
  }
}

TEST_F(CompoundPartsTest, AnIdWithALetterBetweenSpacesIsKeptWithItsSpaces) {
  u32 pages = Make("Pagination", {Str(" a ")});
  ASSERT_NE(pages, shell::kSpecNoNode);
  // Reads the stored id out of the payload, since drawing wouldn't show it. Spaces count only when
  // deciding whether an id is empty: " " is refused, while " a " is stored with all three
  // characters. Pagination has a payload type of its own; Accordion uses the shared IdPayload.
  const auto* payload = PayloadAs<compound::pagination::PaginationPayload>(&spec.nodes[(int)pages]->component.payload);
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(shell::test::Text(payload->id), " a ");
  u32 accordion = Make("Accordion", {Str(" a ")});
  const auto* id = PayloadAs<typed_compound::IdPayload>(&spec.nodes[(int)accordion]->component.payload);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(shell::test::Text(id->id), " a ");
}

TEST_F(CompoundPartsTest, PageNumbersAreCheckedInDoubleAndCappedAsIntegers) {
  // The check produces a u64 and PageOf turns that into an i64. 2^63 fits the first but is one too
  // large for the second, so it becomes 2^63 - 1. The literal 9007199254740993.0 is 2^53 + 1,
  // which no double can hold; it's already 2^53 before the check sees it, hence the expected
  // 9007199254740992.
  struct Case {
    f64 number;
    i64 page;
  } cases[] = {
      {1, 1}, {5, 5}, {k2To63, kI64Max}, {18446744073709549568.0, kI64Max}, {9007199254740993.0, 9007199254740992}};
  for (const Case& c : cases) {
    ComponentArgument arg = Num(c.number);
    u64 value = 0;
    base::Str error;
    ASSERT_TRUE(
        compound::pagination::component_shell_compound_pagination_Positive(&arg, "current_page", &value, &error))
        << c.number;
    EXPECT_EQ(compound::pagination::PageOf(value), c.page) << c.number;
  }
  // Zero never gets past the positive check, so PageOf is called directly here to fix its lower
  // bound: the smallest page is 1.
  EXPECT_EQ(compound::pagination::PageOf(0), 1);
}

// --- Incompatible payloads and children ---

TEST_F(CompoundPartsTest, APayloadOfAnotherKindFailsTheNodeWithTheComponentsName) {
  // The arguments are the least each constructor accepts, so every node is built properly and the
  // tag changed afterwards is its only fault.
  struct Case {
    const char* component;
    std::vector<ComponentArgument> args;
  } cases[] = {{"Avatar", {}},        {"Collapsible", {}},   {"Pagination", {Str("p")}}, {"Progress", {Str("b")}},
               {"Radio", {Str("r")}}, {"AccordionItem", {}}, {"Accordion", {Str("a")}}};
  Open(300, 200);
  for (const Case& c : cases) {
    u32 node = Make(c.component, c.args);
    ASSERT_NE(node, shell::kSpecNoNode) << c.component;
    Forge(node);
    ExpectFailure(node, c.component, std::string(c.component) + " received an incompatible payload");
  }
}

// Each node gets two faults, a child and a foreign payload tag. The expected message is the one
// about children, which shows that this check runs first; swapping the checks in a component would
// change the reported reason.
TEST_F(CompoundPartsTest, LeafPartsRefuseChildrenBeforeTheyLookAtThePayload) {
  Open(300, 200);
  for (const char* component : {"Avatar", "Pagination", "Progress"}) {
    std::vector<ComponentArgument> args;
    if (std::string(component) != "Avatar") args = {Str("x")};
    u32 node = Make(component, args);
    Attach(node, Make("Label", {Str("extra")}));
    Forge(node);
    ExpectFailure(node, component, std::string(component) + " does not accept children");
  }
}

// --- Avatar, Progress, Collapsible ---

TEST_F(CompoundPartsTest, AnAvatarShowsTheInitialsOfItsNameInABoxThatTakesTheStyle) {
  Open(300, 200);
  root = Make("Avatar", {});
  ASSERT_TRUE(Call(root, "name", {Str("Ada Lovelace")}));
  ASSERT_TRUE(Call(root, "size", {Lit("large")}));
  // One spacing step is 4 points, so p_4 gives the 16 expected below. That value must be found on
  // the outer box and not on the avatar inside it, otherwise the padding would be applied twice.
  Style(root, "p_4");
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Joined(Last()), "AL");
  EXPECT_EQ(Last()->style.padL, 16) << "the box carries the node style";
  ASSERT_NE(Last()->firstChild, nullptr);
  EXPECT_NE(Last()->firstChild->style.padL, 16) << "the avatar does not";
  EXPECT_NEAR(Last()->firstChild->bounds.w, 80, 0.5) << "large avatars are 80 points";
}

TEST_F(CompoundPartsTest, ProgressValuesAreClampedToAFullOrEmptyBar) {
  // Values are percentages: 150 is held at 100 and fills the track, -3 is held at 0, and 40 gives
  // the fraction 0.4.
  struct Case {
    f64 value;
    f32 fraction;
  } cases[] = {{150, 1}, {-3, 0}, {40, 0.4f}};
  Open(400, 200);
  // One id each: a bar glides from the value its id showed last.
  const char* const ids[] = {"bar0", "bar1", "bar2"};
  int at = 0;
  for (const Case& c : cases) {
    root = Make("Progress", {Str(ids[at++])});
    ASSERT_TRUE(Call(root, "value", {Num(c.value)}));
    // w_48 is 48 steps of 4 points, or 192. The track must fill that width, so a value of 40 makes
    // the indicator 192 * 0.4 = 76.8 points wide.
    Style(root, "w_48");
    Redraw();
    El* box = Last();
    ASSERT_NE(box, nullptr);
    // box ── bar ── track ── indicator
    El* track = box->firstChild ? box->firstChild->firstChild : nullptr;
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->firstChild, nullptr);
    EXPECT_NEAR(track->bounds.w, 192, 0.5) << c.value;
    EXPECT_NEAR(track->firstChild->bounds.w, 192 * c.fraction, 0.5) << c.value;
  }
}

TEST_F(CompoundPartsTest, ACollapsibleRevealsOnlyItsLastContentAndBeforeItsChildren) {
  Open(300, 200);
  root = Make("Collapsible", {});
  ASSERT_TRUE(Call(root, "open", {Bool(true)}));
  Attach(root, Make("Label", {Str("trigger one")}));
  // The two fills are recorded between the two children on purpose. The drawn order puts the
  // content first all the same, so its place doesn't depend on when the slot was filled, and the
  // second fill replaces the first.
  Fill(root, "content", Make("Label", {Str("first content")}));
  Fill(root, "content", Make("Label", {Str("second content")}));
  Attach(root, Make("Label", {Str("trigger two")}));
  Redraw();
  EXPECT_EQ(Joined(Last()), "second content|trigger one|trigger two") << test::gBindingLog;
}

// --- Pagination ---

TEST_F(CompoundPartsTest, TheOrderOfPageCallsDecidesTheCurrentPage) {
  // total_pages lowers a current page that is too high at the moment it's called, and current_page
  // itself isn't limited. 10 then a total of 5 gives page 5, and a later total of 20 doesn't bring
  // 10 back, so Previous asks for 4. With the total of 5 first, 10 is kept, the total of 20 leaves
  // it alone, and Previous asks for 9.
  struct Case {
    std::vector<std::pair<const char*, f64>> calls;
    const char* previous;  // what a click on Previous asks for: the current page - 1
  } cases[] = {
      {{{"current_page", 10}, {"total_pages", 5}}, "4"},
      {{{"current_page", 10}, {"total_pages", 5}, {"total_pages", 20}}, "4"},
      {{{"total_pages", 5}, {"current_page", 10}, {"total_pages", 20}}, "9"},
      {{{"total_pages", 30}, {"current_page", 3}}, "2"},
  };
  Open(700, 200);
  for (const Case& c : cases) {
    // The recorded calls pile up across the rows of the table; without clearing them the check for
    // exactly one call would fail from the second row on.
    seam.calls.clear();
    root = Pages(c.calls);
    Redraw();
    El* previous = FindText(Last(), "Previous");
    ASSERT_NE(previous, nullptr) << Joined(Last());
    Click(previous);
    ASSERT_EQ(seam.calls.size(), 1u) << Joined(Last());
    EXPECT_EQ(CallValues(), std::vector<std::string>{std::string("7:") + c.previous});
  }
}

TEST_F(CompoundPartsTest, APageClickReportsThePageAskedForAndTheLastOnChangeHearsIt) {
  Open(700, 200);
  root = Make("Pagination", {Str("pages")});
  ASSERT_TRUE(Call(root, "total_pages", {Num(5)}));
  // Both registrations are accepted, but the second replaces the first: a click on page 3 is
  // reported once, to callback 4.
  ASSERT_TRUE(Call(root, "on_change", {Callback(3)}));
  ASSERT_TRUE(Call(root, "on_change", {Callback(4)}));
  Redraw();
  Click(FindText(Last(), "3"));
  EXPECT_EQ(CallValues(), std::vector<std::string>{"4:3"});
  EXPECT_EQ(Joined(Last()).find("5") != std::string::npos, true);
}

TEST_F(CompoundPartsTest, HugePageCountsBuildABoundedRowOfButtons) {
  Open(4000, 200);
  // The current page is 2^62, well inside the 2^63 - 1 pages that the total is capped to. A row
  // that took visible_pages literally would try to build about 9.2e18 buttons, so the widget has
  // to limit the count itself.
  root = Pages({{"total_pages", k2To63}, {"visible_pages", k2To63}, {"current_page", 4611686018427387904.0}});
  Redraw();
  ASSERT_NE(Last(), nullptr);
  int numbers = 0;
  // Only texts made entirely of digits count as page buttons, which leaves out labels such as
  // "Previous". The bounds below are loose: they fix that the row stays small, not its exact
  // length.
  for (const std::string& t : Texts(Last()))
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) numbers++;
  EXPECT_GT(numbers, 5);
  EXPECT_LE(numbers, 100);
  EXPECT_NE(FindText(Last(), "4611686018427387904"), nullptr) << "the current page is among them";
  EXPECT_NE(FindText(Last(), "9223372036854775807"), nullptr) << "2^63 pages become 2^63-1";
}

// --- Radio ---

TEST_F(CompoundPartsTest, CheckedOverridesTheSelectedBehaviour) {
  // An empty `checked` means the method is never called, so the `selected` behaviour shows
  // through. Once it's called, its last value decides: {true, false} draws an unchecked radio, and
  // false wins over a selected behaviour of true.
  struct Case {
    bool selected;
    std::vector<bool> checked;
    bool shown;
  } cases[] = {{true, {}, true}, {true, {false}, false}, {false, {true}, true}, {false, {true, false}, false}};
  Open(300, 200);
  for (const Case& c : cases) {
    root = Make("Radio", {Str("r")});
    ASSERT_TRUE(Call(root, "label", {Str("Pick")}));
    if (c.selected) Behaviour(root, "selected", true);
    for (bool b : c.checked) ASSERT_TRUE(Call(root, "checked", {Bool(b)}));
    Redraw();
    std::vector<El*> radios;
    FindRoles(Last(), RoleRadioButton, &radios);
    ASSERT_EQ(radios.size(), 1u);
    // The accessibility state is read instead of pixels: 2 stands for checked and 1 for unchecked,
    // since 0 would mean that no state was set.
    EXPECT_EQ(radios[0]->ariaToggled, c.shown ? 2 : 1) << c.selected << " " << c.checked.size();
  }
}

TEST_F(CompoundPartsTest, ALoneRadioReportsTrueToItsLastOnChangeAndTakesTheStyleOnItsRow) {
  Open(300, 200);
  root = Make("Radio", {Str("r")});
  ASSERT_TRUE(Call(root, "label", {Str("Pick me")}));
  ASSERT_TRUE(Call(root, "on_change", {Callback(5)}));
  ASSERT_TRUE(Call(root, "on_change", {Callback(6)}));
  Style(root, "p_2");
  Redraw();
  std::vector<El*> radios;
  FindRoles(Last(), RoleRadioButton, &radios);
  ASSERT_EQ(radios.size(), 1u);
  // p_2 is two steps of 4 points, so 8. The padding is looked for on the element with the radio
  // role itself, the same one that is clicked below.
  EXPECT_EQ(radios[0]->style.padL, 8) << "the deferred style lands on the radio's row";
  Click(radios[0]);
  EXPECT_EQ(CallValues(), std::vector<std::string>{"6:true"});
}

// --- Typed children ---

TEST_F(CompoundPartsTest, AnAccordionRefusesChildrenThatAreNotItsItems) {
  Open(300, 200);
  struct Case {
    const char* received;
  } cases[] = {{"an ordinary element"}, {"RadioGroup"}, {"Radio"}};
  for (const Case& c : cases) {
    u32 node = Make("Accordion", {Str("acc")});
    // A proper item goes in first, so the refusal has to come from the second child and shows that
    // one good child doesn't let the others through.
    Attach(node, Make("AccordionItem", {}));
    std::string received = c.received;
    // The RadioGroup carries the tag of an unrelated payload, yet the expected reason names
    // RadioGroup and says nothing of its payload: the accordion judges a child by its registered
    // name. An element without a component name is reported as "an ordinary element".
    if (received == "an ordinary element") Attach(node, Plain(shell::SpecDiv));
    else if (received == "Radio") Attach(node, Make("Radio", {Str("r")}));
    else Attach(node, BindingTest::Forge("RadioGroup", &shell::PayloadTagOf<test::Seam>::tag));
    ExpectFailure(node, "Accordion", "Accordion accepts only registered AccordionItem children; received " + received);
  }
}

TEST_F(CompoundPartsTest, APartIsTakenOnceAndOnlyFromItsOwnKindOfElement) {
  Open(300, 200);
  // No draw is running here, so the context and the request are put together by hand to call the
  // marking and taking functions directly.
  ctx = Ctx{app, window, frame, view.id, 0};
  shell::MaterializeRequest request;
  request.ctx = &ctx;
  auto* item = component::AccordionItem::New(&ctx);
  // FinishKitPart returns an element marked as carrying the part, and TakeKitPart gives back the
  // very same pointer, not a copy. The second take returns null with a reason of its own, so a
  // part can't end up in two parents.
  El* marked = typed_compound::FinishKitPart(&request, item);
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(typed_compound::TakeKitPart<component::AccordionItem>(&request, marked, "AccordionItem"), item);
  EXPECT_EQ(typed_compound::TakeKitPart<component::AccordionItem>(&request, marked, "AccordionItem"), nullptr);
  EXPECT_EQ(std::string(request.failure, (size_t)request.failure_len),
            "registered AccordionItem child was already consumed");

  // Every further case uses a new request, so the failure text read afterwards can only come from
  // that case. A plain div has no mark, and it gets the same "incompatible" reason as an element
  // marked for another kind of part.
  shell::MaterializeRequest other;
  other.ctx = &ctx;
  EXPECT_EQ(typed_compound::TakeKitPart<component::AccordionItem>(&other, Div(frame), "AccordionItem"), nullptr);
  EXPECT_EQ(std::string(other.failure, (size_t)other.failure_len),
            "registered AccordionItem materialized an incompatible element");

  shell::MaterializeRequest radio;
  radio.ctx = &ctx;
  El* radio_el = typed_compound::FinishKitPart(&radio, component::Radio::New(&ctx, base::Str("r")));
  EXPECT_EQ(typed_compound::TakeKitPart<component::AccordionItem>(&radio, radio_el, "AccordionItem"), nullptr)
      << "a radio's mark is not an item's";
  EXPECT_EQ(std::string(radio.failure, (size_t)radio.failure_len),
            "registered AccordionItem materialized an incompatible element");
}

TEST_F(CompoundPartsTest, ChildRecordsOfAnotherRequestOrTakenBeforeAreRefused) {
  Open(300, 200);
  root = Make("Accordion", {Str("acc")});
  Attach(root, Make("AccordionItem", {}));
  ctx = Ctx{app, window, frame, view.id, 0};
  // These fields are what taking and materializing the children needs outside a draw. The node is
  // copied into the request, so the request works on its own copy of the record.
  shell::MaterializeRequest request;
  request.ctx = &ctx;
  request.runtime = &runtime;
  request.arena = &spec;
  request.node = spec.nodes[(int)root];
  request.error = &error;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  ASSERT_TRUE(request.TakeTypedChildren(&children, &count));
  ASSERT_EQ(count, 1);
  // The copy has the same contents as the record that was handed out but lives at another address,
  // and it's refused. Callers must therefore pass pointers into the list from TakeTypedChildren
  // and not copies of its entries.
  shell::ComponentChild foreign = children[0];
  EXPECT_EQ(request.MaterializeChild(&foreign), nullptr);
  EXPECT_EQ(std::string(request.failure, (size_t)request.failure_len),
            "component child belongs to a different runtime or materialization request");
  // The copied request would bring the earlier failure along. With it cleared, the text checked at
  // the end comes from the second take. The first take succeeds and uses the record up, so the
  // same pointer is refused the next time.
  shell::MaterializeRequest again = request;
  again.failure = nullptr;
  again.failure_len = 0;
  EXPECT_NE(again.MaterializeChild(&children[0]), nullptr);
  EXPECT_EQ(again.MaterializeChild(&children[0]), nullptr);
  EXPECT_EQ(std::string(again.failure, (size_t)again.failure_len), "component child was already consumed");
}

TEST_F(CompoundPartsTest, PartsAloneDrawAsTheirOwnElements) {
  Open(300, 300);
  root = Make("AccordionItem", {});
  ComponentArgument title;
  title.kind = shell::ArgumentElement;
  title.element = Make("Label", {Str("Alone")});
  ASSERT_TRUE(Call(root, "title", {title}));
  ASSERT_TRUE(Call(root, "open", {Bool(true)}));
  Attach(root, Make("Label", {Str("inside")}));
  Redraw();
  EXPECT_EQ(Joined(Last()), "Alone|inside") << test::gBindingLog;
  // The log isn't cleared anywhere in this test, so the last check covers both draws: neither part
  // may log a refusal when it stands without a parent.
  EXPECT_EQ(test::gBindingLog, "");

  root = Make("Radio", {Str("r")});
  ASSERT_TRUE(Call(root, "label", {Str("On its own")}));
  Redraw();
  EXPECT_EQ(Joined(Last()), "On its own");
  EXPECT_EQ(test::gBindingLog, "");
}

TEST_F(CompoundPartsTest, ATitleThatIsNotAnElementEndsTheItem) {
  Open(300, 200);
  u32 item = Make("AccordionItem", {});
  // The call itself accepts the string; the wrong kind is noticed only when the item is
  // materialized. That is why Call must succeed here and the failure is expected one step later.
  ASSERT_TRUE(Call(item, "title", {Str("not an element")}));
  ExpectFailure(item, "AccordionItem", "component argument is not an Element");
  u32 accordion = Make("Accordion", {Str("acc")});
  u32 bad = Make("AccordionItem", {});
  ASSERT_TRUE(Call(bad, "title", {Str("still not")}));
  Attach(accordion, bad);
  test::gBindingLog.clear();
  // One bad item fails the accordion as a whole: a single placeholder with the accordion's name,
  // and none for the item inside it.
  EXPECT_EQ(Joined(Materialize(accordion)), "Failed to render Accordion");
}

TEST_F(CompoundPartsTest, AnItemsStyleLandsOnTheItemTheAccordionBuildsAndTheAccordionsOnItsColumn) {
  Open(400, 300);
  root = Make("Accordion", {Str("acc")});
  // With the border off, the column's borderL of 0 can be checked apart from the padding that the
  // style adds.
  ASSERT_TRUE(Call(root, "bordered", {Bool(false)}));
  Style(root, "p_4");
  for (const char* title : {"First", "Second"}) {
    u32 item = Make("AccordionItem", {});
    ComponentArgument arg;
    arg.kind = shell::ArgumentElement;
    arg.element = Make("Label", {Str(title)});
    ASSERT_TRUE(Call(item, "title", {arg}));
    Style(item, "p_2");
    Attach(root, item);
  }
  Redraw();
  El* column = Last();
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->style.padL, 16);
  EXPECT_EQ(column->style.borderL, 0) << "bordered(false) leaves the joined border off";
  int items = 0;
  // Each direct child of the column must have the 8 points of p_2. The count checked after the
  // loop matters, because a column without children would pass the loop without checking anything.
  for (El* c = column->firstChild; c; c = c->next, items++) EXPECT_EQ(c->style.padL, 8) << items;
  EXPECT_EQ(items, 2) << test::gBindingLog;
  EXPECT_EQ(Joined(column), "First|Second");
}

// --- Accordion toggles ---

TEST_F(CompoundPartsTest, AToggleReportsTheItemsTheClickLeavesOpen) {
  // Opening an item in single mode closes the others, so [0] becomes [2], while multiple mode
  // gives [0,2]. Closing an item only removes that item in either mode: with 0 and 1 open, a click
  // on A0 leaves [1].
  struct Case {
    bool multiple;
    std::vector<bool> open;
    const char* click;  // the text clicked
    const char* report;
  } cases[] = {
      {false, {true, false, false}, "A2", "[2]"},
      {true, {true, false, false}, "A2", "[0,2]"},
      {false, {true, true, false}, "A0", "[1]"},
      {true, {true, true, false}, "A0", "[1]"},
      {false, {false, false, false}, "A1", "[1]"},
      // A click in an open item's content toggles nothing: the recorded set comes back.
      {true, {true, false, true}, "body 0", "[0,2]"},
  };
  Open(400, 400);
  for (const Case& c : cases) {
    seam.calls.clear();
    root = Accordion(c.multiple, c.open);
    Redraw();
    El* target = FindText(Last(), c.click);
    ASSERT_NE(target, nullptr) << Joined(Last());
    Click(target);
    // The report names the toggled item only because the item's toggle listener ran before the
    // accordion's click listener within the one click.
    EXPECT_EQ(CallValues(), std::vector<std::string>{std::string("9:") + c.report}) << c.click;
  }
}

TEST_F(CompoundPartsTest, TheSecondOnToggleHearsAndADisabledItemTogglesNothing) {
  Open(400, 400);
  root = Accordion(false, {true, false, false}, {11, 12}, 1);
  Redraw();
  Click(FindText(Last(), "A2"));
  EXPECT_EQ(CallValues(), std::vector<std::string>{"12:[2]"});
  seam.calls.clear();
  // The script never stored the first report, so the recorded flags still say that item 0 is open.
  // The report of [0] shows two things: the disabled item didn't toggle, which would have given
  // [1], and nothing of the earlier click on A2 was left over, which would have given [2].
  Click(FindText(Last(), "A1"));
  EXPECT_EQ(CallValues(), std::vector<std::string>{"12:[0]"}) << "the disabled item's click toggles nothing";
}

TEST_F(CompoundPartsTest, OpenAfterToggleFollowsTheMultipleRule) {
  // `pending` is the index of the toggled item. -1 means none and 7 is beyond the items; both
  // return the open set unchanged, even two open items in single mode. With no items at all,
  // pending 0 yields an empty result.
  struct Case {
    std::vector<u8> open;
    bool multiple;
    i32 pending;
    std::vector<i32> result;
  } cases[] = {
      {{1, 0, 0}, false, 2, {2}},    {{1, 0, 0}, true, 2, {0, 2}},
      {{1, 1, 0}, false, 0, {1}},    {{1, 1, 0}, true, 0, {1}},
      {{1, 0, 1}, true, -1, {0, 2}}, {{1, 0, 1}, false, 7, {0, 2}},
      {{0, 0, 0}, false, 0, {0}},    {{}, false, 0, {}},
  };
  for (const Case& c : cases) {
    // The state only points at these flags, so the vector has to outlive the call. The flags are
    // u8 because std::vector<bool> has no data() to point at.
    std::vector<u8> open = c.open;
    typed_compound::ToggleState state;
    state.open = open.data();
    state.count = (i32)open.size();
    state.multiple = c.multiple;
    // Receives the open indexes in ascending order, with the count as the return value. It needs
    // room for every item; the largest case here has three.
    i32 out[4] = {};
    i32 n = typed_compound::OpenAfterToggle(state, c.pending, out);
    EXPECT_EQ(std::vector<i32>(out, out + n), c.result) << c.pending << " " << c.multiple;
  }
}

// --- As a script application uses them ---

TEST(CompoundPartsApp, DrawsItsPartsAndFollowsPageAndAccordionClicks) {
  // Loads a complete script application, so the parts are reached through real script calls and
  // the reports are read back from the script's globals.
  test::ShellApp app(test::FixtureApp("compound_parts"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  for (const char* text : {"5", "AL", "Shipping", "Ships in two days", "Returns"})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();
  EXPECT_EQ(app.FindText("Thirty days to return"), nullptr) << "the second item is closed";
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  EXPECT_TRUE(app.Png("compound_parts.png"));

  ASSERT_TRUE(app.Click(app.FindText("Previous"))) << app.Dump();
  // The page drawn at first is 5, so Previous asks for 4. The first accordion item starts open,
  // and the later [1], not [0,1], shows that opening the second one closed it.
  EXPECT_EQ(app.Value("globalThis.page"), "4");
  ASSERT_TRUE(app.Click(app.FindText("Returns"))) << app.Dump();
  EXPECT_EQ(app.Value("JSON.stringify(globalThis.opened)"), "[1]");
  EXPECT_NE(app.FindText("Thirty days to return"), nullptr) << app.Dump();
}

// The behaviours a script sets through the shell's own path (disabled), repeated callbacks and
// repeated slot fills, as a script records them.
TEST(CompoundPartsApp, ScriptCallsReachThePartsAsTheShellRecordsThem) {
  // Declared before the application so that it's destroyed after it, which keeps the script's
  // directory in place for as long as the application runs.
  shell_test::TempDir dir;
  shell_test::WriteFile(
      dir / "main.js",
      "import { View, div } from 'vorn-kit';\n"
      "import { v_flex } from 'vorn-base';\n"
      "import { Accordion, AccordionItem, Collapsible, Pagination, Radio } from 'vorn-component';\n"
      "globalThis.heard = [];\n"
      "export default class App extends View {\n"
      "  render() {\n"
      "    return v_flex().size_full().p_4().gap_4()\n"
      "      .child(Pagination.new('off').total_pages(3).disabled(true).on_change((p) => heard.push('page ' + p)))\n"
      "      .child(Radio.new('r').label('Solo').on_change((c) => heard.push('first ' + c))\n"
      "        .on_change((c) => heard.push('radio ' + c)))\n"
      "      .child(Collapsible.new().open(true).content(div().child('one')).content(div().child('two'))\n"
      "        .child(div().child('trigger')))\n"
      "      .child(Accordion.new('acc').on_toggle((open) => heard.push('open ' + JSON.stringify(open)))\n"
      "        .child(AccordionItem.new().title(div().child('Locked')).disabled(true).child('hidden'))\n"
      "        .child(AccordionItem.new().title(div().child('Free')).child('shown')));\n"
      "  }\n"
      "}\n");
  test::ShellApp app(dir.path, 400, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  std::vector<std::string> texts = app.Texts();
  // Gives a text's position in the drawn order, taken before any click. A text that isn't found
  // gets texts.size(), so the presence of "two" is asserted before positions are compared.
  auto at = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
  EXPECT_EQ(app.FindText("one"), nullptr) << "only the last content fill is drawn";
  ASSERT_NE(app.FindText("two"), nullptr) << app.Dump();
  EXPECT_LT(at("two"), at("trigger")) << "the content comes before the children";

  ASSERT_TRUE(app.Click(app.FindText("2")));
  ASSERT_TRUE(app.Click(app.FindText("Solo")));
  ASSERT_TRUE(app.Click(app.FindText("Locked")));
  ASSERT_TRUE(app.Click(app.FindText("Free")));
  // Four clicks leave three entries. Page 2 adds none, Solo adds "radio true" from the second
  // callback alone, Locked adds "open []" because the accordion reports the click although nothing
  // toggled, and Free adds "open [1]".
  EXPECT_EQ(app.Value("JSON.stringify(heard)"), "[\"radio true\",\"open []\",\"open [1]\"]")
      << "a disabled pagination reports nothing, only the last on_change hears, a disabled item toggles nothing";
}

}  // namespace
}  // namespace vorn::component_shell::compound_parts_test
