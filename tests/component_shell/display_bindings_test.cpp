// The display and text controls (Badge, Tag, Label, Link, Kbd, LiveRegion) and the display
// components (Alert, Breadcrumb, Clipboard, Rating) through their descriptors: one table of the
// messages script calls meet, incompatible payloads, what each draws and where its node style
// goes, a Link click opening its href through the open hook, the Clipboard filling the test
// clipboard, and a Rating's fold of value and max and its star clicks reaching on_change.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/controls/display.h"
#include "component_shell/controls/text.h"
#include "component_shell/display/components.h"
#include "vorn/component/rating.h"
#include "vorn/component/tag.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window_services.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;
using test::FindText;

// Numbers at the edge of what a count can take. The value-check table expects Badge.count to
// refuse these three, and the BadgeCountOf table pins what the conversion itself makes of them.
constexpr f64 kInf = std::numeric_limits<f64>::infinity();
const f64 kNaN = std::nan("");
// 2^64 is one past the largest u64, so it is the smallest double that is too big for a count.
// Doubles just below it are 2048 apart, which makes 18446744073709549568 the last one that fits.
constexpr f64 k2To64 = 18446744073709551616.0;

// The open hook is a plain function with no state of its own, so what it records has to live at
// namespace scope. It outlives a test, which is why TearDown empties it.
std::vector<std::string> gDisplayOpened;
// Returns true for paths as well as URLs but records just the URLs, so a path opened by mistake
// would show up as a missing entry.
bool DisplayCaptureOpen(base::Str text, bool isPath) {
  if (!isPath) gDisplayOpened.push_back(shell::test::Text(text));
  return true;
}

// Keeps the order CollectTexts found the texts in and drops their bounds. Tests that care about
// drawing order rely on that order.
std::vector<std::string> Texts(El* el) {
  std::vector<std::pair<std::string, Bounds>> found;
  test::CollectTexts(el, &found);
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.first);
  return out;
}

// Folds the drawn texts into one string so a single comparison covers content, order and count.
// "Inbox" and "99+" give "Inbox|99+", and a tree without text gives an empty string.
std::string Joined(El* el) {
  std::string out;
  for (const std::string& t : Texts(el)) out += (out.empty() ? "" : "|") + t;
  return out;
}

// Filled and empty stars of a rating's subtree.
void CountStars(const El* el, int* filled, int* empty, int depth = 0) {
  // The counters are added to and not reset here, so callers zero them first. The depth limit
  // stops the recursion if a tree is nested deeper than expected.
  if (!el || depth > 64) return;
  if (el->kind == ElIcon && el->iconName == IconStarFill) ++*filled;
  if (el->kind == ElIcon && el->iconName == IconStar) ++*empty;
  for (const El* c = el->firstChild; c; c = c->next) CountStars(c, filled, empty, depth + 1);
}

// Fixture for specs drawn in a test window. A test builds a node into root, redraws, then reads
// the resulting element tree through Last(). The helpers forge failures, click elements and look
// up the state a rating keeps between renders.
class DisplayBindingsTest : public BindingTest {
 protected:
  // The hook and the record are global, so both are reset here. Without this, a later test would
  // still go through DisplayCaptureOpen or find URLs opened by an earlier one.
  void TearDown() override {
    SetOpenExternalHook(nullptr);
    gDisplayOpened.clear();
    BindingTest::TearDown();
  }
  // The placeholder's text and the logged reason of a node that failed to materialize.
  void ExpectFailure(u32 node, const char* component, const std::string& reason) {
    // The log is shared by the whole test, so it is emptied first. Otherwise a refusal logged by
    // an earlier node could satisfy the check for this one.
    test::gBindingLog.clear();
    El* el = Materialize(node);
    EXPECT_EQ(Joined(el), std::string("Failed to render ") + component) << component;
    ExpectRefusalLogged(component, reason);
  }
  // A rating of the given method calls ("value" / "max" with a number) drawn in the window.
  void DrawRating(const char* id, const std::vector<std::pair<const char*, f64>>& calls) {
    // Calls are pushed in the order given, because a rating folds value and max in call order and
    // swapping them can change the result.
    root = Make("Rating", {Str(id)});
    for (auto& c : calls) EXPECT_TRUE(Call(root, c.first, {Num(c.second)})) << c.first;
    Redraw();
  }
  // Builds an array argument the way script would pass one. An empty list returns before
  // allocating, so items and item_count keep their defaults.
  ComponentArgument Labels(const std::vector<const char*>& labels) {
    ComponentArgument a;
    a.kind = shell::ArgumentArray;
    if (labels.empty()) return a;
    a.items = static_cast<ComponentArgument*>(base::Alloc(memory, (int)(labels.size() * sizeof(ComponentArgument))));
    // The allocated storage is filled slot by slot before item_count is set, so the count covers
    // just the items written.
    for (size_t i = 0; i < labels.size(); i++) a.items[i] = Str(labels[i]);
    a.item_count = (i32)labels.size();
    return a;
  }
  // Pushes the "disabled" call straight onto the node's op list instead of going through Call. The
  // flag is allocated in the spec's arena because the op refers to it by pointer after this
  // function has returned.
  void Disable(u32 node) {
    shell::Bridged* flag = base::ArenaNew<shell::Bridged>(spec.arena);
    *flag = shell::Bridged::Bool(true);
    shell::SpecError e;
    // A fatal assertion in a helper returns from the helper alone. The test goes on, but it is
    // already marked as failed.
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpCall, "disabled", flag, 1), &e));
  }
  void Click(El* el) {
    ASSERT_NE(el, nullptr);
    // The click lands at the centre of the element's bounds, so the element must come from a tree
    // that has already been laid out. The redraw afterwards makes state changed by the click
    // visible in Last(), and element pointers taken before it belong to the earlier tree.
    TestSimulateClick(window, test::Centre(el->bounds), Modifiers{});
    Redraw();
  }
  // The rating's kit state under its id, as the kit keeps it in the window.
  component::RatingState* RatingStateOf(const char* id, EntityId* entity = nullptr) {
    // A context is built by hand so the lookup runs against the same window and view as the drawn
    // rating. The id and the type name string together form the key, so both must match what the
    // kit uses.
    Ctx c{app, window, frame, view.id, 0};
    Entity<component::RatingState> e =
        ElementStateEntity<component::RatingState>(&c, base::Str(id), base::Str("vorn::component::RatingState"));
    if (entity) *entity = e.id;
    return EntityGet(app, e);
  }
  // Counts stars from 1, so Star(3) is the cell whose click means a value of 3.
  El* Star(int n) {
    int seen = 0;
    return NthStarCell(Last(), n, &seen);
  }
  // Walks depth first and returns the element that holds the nth star icon, not the icon. The seen
  // counter is shared through the recursion so that numbering carries on from one branch to the
  // next, whether a star is filled or empty.
  static El* NthStarCell(El* el, int n, int* seen, int depth = 0) {
    if (!el || depth > 64) return nullptr;
    for (El* c = el->firstChild; c; c = c->next) {
      if (c->kind == ElIcon && (c->iconName == IconStar || c->iconName == IconStarFill)) {
        // The counter goes up before the comparison, so n = 1 matches the first star met.
        if (++*seen == n) return el;
        continue;
      }
      if (El* found = NthStarCell(c, n, seen, depth + 1)) return found;
    }
    return nullptr;
  }
};

// --- Build messages ---

TEST_F(DisplayBindingsTest, ScriptCallsMeetTheirValueChecks) {
  // One row is one script call. With a null method the constructor is the call under test,
  // otherwise construct must succeed and the method is what gets checked.
  struct Case {
    const char* component;
    std::vector<ComponentArgument> construct;
    const char* method;  // null: the constructor alone
    std::vector<ComponentArgument> args;
    const char* failure;  // null: accepted
  };
  // Kept in a named string because its row in the table stores just a c_str() pointer, which has
  // to stay valid until the loop is done.
  const std::string kbd_explained =
      "invalid Kbd keystroke: Invalid keystroke \"ctrl-bogus-p\". Expected a sequence of modifiers (`ctrl`, `alt`, "
      "`shift`, `fn`, `cmd`, `super`, or `win`) followed by a key, separated by `-`.";
  // Rows sit on both sides of each limit. Negative zero counts as non-negative, 2^64 is refused
  // while the double below it passes, a single space is a non-empty text, and the URL scheme is
  // matched without regard to case.
  const Case cases[] = {
      {"Badge", {}, "count", {Num(-1)}, "Badge.count expects a non-negative integer"},
      {"Badge", {}, "count", {Num(1.5)}, "Badge.count expects a non-negative integer"},
      {"Badge", {}, "count", {Num(kInf)}, "Badge.count expects a non-negative integer"},
      {"Badge", {}, "count", {Num(kNaN)}, "Badge.count expects a non-negative integer"},
      {"Badge", {}, "count", {Num(k2To64)}, "Badge.count expects a non-negative integer"},
      {"Badge", {}, "count", {Num(-0.0)}, nullptr},
      {"Badge", {}, "count", {Num(18446744073709549568.0)}, nullptr},  // the largest double below 2^64
      {"Badge", {}, "max", {Num(0.5)}, "Badge.max expects a non-negative integer"},
      {"Badge", {}, "color", {Str("reddish")}, "invalid Badge color: `reddish` is not a color"},
      {"Badge", {}, "color", {Str("#ff0000")}, nullptr},
      {"Label", {Str("")}, nullptr, {}, "Label text must not be empty"},
      {"Label", {Str(" ")}, nullptr, {}, nullptr},
      {"Link", {Str("")}, nullptr, {}, "Link id must not be empty"},
      {"Link", {Str("l")}, "href", {Str("ftp://x")}, "Link.href(url) expects an absolute HTTP(S) URL with a host"},
      {"Link", {Str("l")}, "href", {Str("https://")}, "Link.href(url) expects an absolute HTTP(S) URL with a host"},
      {"Link", {Str("l")}, "href", {Str("example.com")}, "Link.href(url) expects an absolute HTTP(S) URL with a host"},
      {"Link", {Str("l")}, "href", {Str("HTTPS://x")}, nullptr},
      {"Kbd", {Str("ctrl-bogus-p")}, nullptr, {}, kbd_explained.c_str()},
      {"Kbd", {Str("ctrl-shift-p")}, nullptr, {}, nullptr},
      {"LiveRegion", {Str(""), Str("t")}, nullptr, {}, "LiveRegion id must not be empty"},
      {"LiveRegion", {Str("r"), Str("")}, nullptr, {}, nullptr},
      {"Alert", {Str(""), Str("m")}, nullptr, {}, "Alert id must not be empty"},
      {"Alert", {Str(" "), Str("")}, nullptr, {}, nullptr},
      {"Clipboard", {Str("")}, nullptr, {}, "Clipboard id must not be empty"},
      {"Rating", {Str("")}, nullptr, {}, "Rating id must not be empty"},
      {"Rating", {Str("r")}, "value", {Num(2.5)}, "Rating.value(value) expects a non-negative integer, got 2.5"},
      {"Rating", {Str("r")}, "value", {Num(-1)}, "Rating.value(value) expects a non-negative integer, got -1"},
      {"Rating", {Str("r")}, "max", {Num(kInf)}, "Rating.max(max) expects a non-negative integer, got inf"},
      {"Rating", {Str("r")}, "max", {Num(1099511627776.0)}, nullptr},  // 2^40
      {"Rating", {Str("r")}, "color", {Str("nope")}, "invalid Rating color: `nope` is not a color"},
  };
  for (const Case& c : cases) {
    std::string label = std::string(c.component) + "." + (c.method ? c.method : "construct");
    std::string failure;
    u32 node = Make(c.component, c.construct, &failure);
    if (!c.method) {
      // A refused constructor gives kSpecNoNode, so the node and the failure text must agree:
      // either a node and an empty message, or no node and the expected message.
      EXPECT_EQ(node == shell::kSpecNoNode, c.failure != nullptr) << label;
      EXPECT_EQ(failure, c.failure ? c.failure : "") << label;
      continue;
    }
    // The method rows need a real node to call on, so a constructor that fails here ends the test
    // instead of producing misleading method errors.
    ASSERT_NE(node, shell::kSpecNoNode) << label;
    EXPECT_EQ(Call(node, c.method, c.args, &failure), c.failure == nullptr) << label;
    EXPECT_EQ(failure, c.failure ? c.failure : "") << label;
  }
}

TEST_F(DisplayBindingsTest, TheOtherAlertExportsNameAlertWhenTheirIdIsEmpty) {
  u32 id = 0;
  const shell::ComponentDescriptor* d = runtime.registry->Find(base::Str("Alert"), &id);
  ASSERT_NE(d, nullptr);
  // The loop below covers whatever constructors exist. Pinning the count makes an added or removed
  // alert export fail here, so someone has to look at this test.
  ASSERT_EQ(d->constructors.count, 5);
  ComponentArgument args[2] = {Str(""), Str("m")};
  for (const shell::ConstructorDescriptor& c : d->constructors) {
    // A fresh build for each constructor keeps an error left by the previous export from passing
    // for this one's.
    shell::PayloadBuild build(spec.arena);
    EXPECT_FALSE(c.construct(&build, args, 2)) << c.export_name;
    EXPECT_EQ(std::string(build.error ? build.error : ""), "Alert id must not be empty") << c.export_name;
  }
}

TEST_F(DisplayBindingsTest, BadgeCountsAreClampedInDoubleBeforeTheyBecomeIntegers) {
  // Fractions are cut off (3.9 gives 3), NaN and negatives give 0, and anything from 2^64 up gives
  // the largest u64. The clamp has to happen while the number is still a double, because
  // converting an out-of-range double to an integer is undefined in C++.
  struct Case {
    f64 number;
    u64 count;
  } cases[] = {{kNaN, 0},         {-1, 0},          {-0.0, 0},       {3.9, 3},  {150, 150},
               {k2To64, ~u64{0}}, {1e300, ~u64{0}}, {kInf, ~u64{0}}, {-kInf, 0}};
  for (const Case& c : cases) EXPECT_EQ(controls::display::BadgeCountOf(c.number), c.count) << c.number;
}

// --- Incompatible payloads ---

TEST_F(DisplayBindingsTest, APayloadOfAnotherKindFailsTheNodeWithTheComponentsName) {
  // Each component given the record another one makes (and Badge and Tag, which expect a bare
  // tag, a record of their own kind's neighbour).
  struct Case {
    const char* component;
    u32 node;
  } cases[] = {{"Badge", Forge<controls::text::StringPayload>("Badge")},
               {"Tag", Forge<controls::display::BadgeOp>("Tag")},
               {"Label", Forge<controls::text::LiveRegionPayload>("Label")},
               {"Link", Forge("Link", &shell::PayloadTagOf<controls::text::StringPayload>::tag, nullptr)},
               {"Kbd", Forge<controls::text::StringPayload>("Kbd")},
               {"LiveRegion", Forge<controls::text::StringPayload>("LiveRegion")},
               {"Alert", Forge<display::IdPayload>("Alert")},
               {"Breadcrumb", Forge<display::IdPayload>("Breadcrumb")},
               {"Clipboard", Forge<display::alert::Payload>("Clipboard")},
               {"Rating", Forge<controls::display::UnitPayload>("Rating")}};
  Open(300, 200);
  // The refusal must name the component that was asked to draw, not the kind of record it was
  // handed, so the expected message is built from the component's own name.
  for (const Case& c : cases) {
    ASSERT_NE(c.node, shell::kSpecNoNode) << c.component;
    ExpectFailure(c.node, c.component, std::string(c.component) + " received an incompatible payload");
  }
}

// --- Badge and Tag ---

TEST_F(DisplayBindingsTest, ABadgeShowsItsCountUpToItsMaximumAndTakesStyleOnAWrapper) {
  // Without a max call the limit is 99, so 150 shows as "99+". The limit applies whichever call
  // comes first: max 9 followed by count 10 still gives "9+". The last count wins, and a count of
  // 0 draws no badge text.
  struct Case {
    std::vector<std::pair<const char*, f64>> calls;
    const char* shown;  // the badge's text after the child's "Inbox"
  } cases[] = {{{{"count", 150}}, "99+"},
               {{{"count", 150}, {"max", 200}}, "150"},
               {{{"max", 9}, {"count", 10}}, "9+"},
               {{{"count", 3}}, "3"},
               {{{"count", 3}, {"count", 0}}, ""}};
  Open(300, 200);
  for (const Case& c : cases) {
    root = Make("Badge", {});
    for (auto& call : c.calls) ASSERT_TRUE(Call(root, call.first, {Num(call.second)}));
    u32 child = Make("Label", {Str("Inbox")});
    Attach(root, child);
    Style(root, "p_4");
    Redraw();
    ASSERT_NE(Last(), nullptr);
    // The separator is added just when a badge text is expected, matching Joined, which leaves
    // none behind for a badge that draws nothing.
    std::string expected = std::string("Inbox") + (*c.shown ? std::string("|") + c.shown : "");
    EXPECT_EQ(Joined(Last()), expected);
    // p_4 is 16 pixels of padding. Checking both the wrapper and its first child shows that the
    // style is applied once and in the right place.
    EXPECT_EQ(Last()->style.padL, 16) << "the wrapper carries the node style";
    ASSERT_NE(Last()->firstChild, nullptr);
    EXPECT_EQ(Last()->firstChild->style.padL, 0) << "the badge does not";
  }
}

TEST_F(DisplayBindingsTest, TagVariantsFollowTheLastCallAndTheTagCarriesTheStyle) {
  Open(300, 200);
  const Theme& theme = *ThemeNow(app);
  // The expected colours come from the current theme rather than fixed values, so the table holds
  // for whichever theme the window uses. In the outline row, fill is the colour the background
  // must not have.
  struct Case {
    std::vector<const char*> variants;
    bool outline, rounded;
    Rgba fg, border, fill;
    bool filled;
  } cases[] = {
      {{}, false, false, theme.secondary_foreground, theme.border, theme.secondary_background, true},
      {{"info"}, true, false, theme.info_background, theme.info_background, theme.info_background, false},
      {{"primary", "danger"},
       false,
       true,
       theme.danger_foreground,
       theme.danger_background,
       theme.danger_background,
       true},
  };
  for (const Case& c : cases) {
    root = Make("Tag", {});
    // The variants are called one after the other on the same tag. For "primary" then "danger" the
    // three colours must all be the danger ones, with nothing left over from primary.
    for (const char* v : c.variants) ASSERT_TRUE(Call(root, "variant", {Lit(v)}));
    if (c.outline) ASSERT_TRUE(Call(root, "outline", {}));
    if (c.rounded) ASSERT_TRUE(Call(root, "rounded_full", {}));
    Attach(root, Make("Label", {Str("Beta")}));
    Style(root, "m_2");
    Redraw();
    El* tag = Last();
    ASSERT_NE(tag, nullptr);
    std::string what = c.variants.empty() ? "default" : c.variants.back();
    EXPECT_EQ(tag->style.fg, c.fg) << what;
    EXPECT_EQ(tag->style.borderColor, c.border) << what;
    // Compares two booleans: a filled tag must have the fill colour as its background, and an
    // outlined one must not.
    EXPECT_EQ(tag->style.bg.color == c.fill, c.filled) << what;
    if (c.rounded) EXPECT_EQ(tag->style.radius, 16) << what;
    else EXPECT_NE(tag->style.radius, 16) << what;
    EXPECT_EQ(tag->style.marginL, 8) << "the tag itself carries the node style";
    EXPECT_EQ(Joined(tag), "Beta");
  }
}

// --- Label, Link, Kbd, LiveRegion ---

TEST_F(DisplayBindingsTest, ALabelHighlightsAnywhereAndItsChildrenFollowItInTheWrapper) {
  Open(400, 200);
  root = Make("Label", {Str("alpha beta")});
  // The highlight is set before the secondary text is added, yet it has to be found in the
  // combined text "alpha beta (2)".
  ASSERT_TRUE(Call(root, "highlights", {Str("beta")}));
  ASSERT_TRUE(Call(root, "secondary", {Str("(2)")}));
  Attach(root, Make("Kbd", {Str("ctrl-a")}));
  Style(root, "p_2");
  Redraw();
  El* wrapper = Last();
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->style.padL, 8);
  EXPECT_EQ(Joined(wrapper), "alpha beta (2)|Ctrl+A") << "the child after the label text";
  // "beta" sits in the middle of the text: only the full-match form lights it.
  El* label = wrapper->firstChild;
  ASSERT_NE(label, nullptr);
  // rfind with a start of 0 can match just at the beginning, so a result of 0 means the id starts
  // with that prefix.
  EXPECT_EQ(shell::test::Text(label->id).rfind("vorn-shell-spec-", 0), 0u) << "the label has the node's id";
  El* text = FindText(label, "alpha beta (2)");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->ext, nullptr);
  bool lit = false;
  // Other highlight ranges may be present, so the loop looks for one that fits exactly. "alpha "
  // is 6 characters long, so "beta" covers 6 up to but not including 10.
  for (i32 i = 0; i < text->ext->highlightCount; i++) {
    const TextHighlight& h = text->ext->highlights[i];
    if (h.start == 6 && h.end == 10 && h.fg == ThemeNow(app)->base_blue) lit = true;
  }
  EXPECT_TRUE(lit);
}

TEST_F(DisplayBindingsTest, ALabelsOnClickAndDisabledActOnItsWrapper) {
  Open(300, 100);
  // The enabled pass comes first to show that the handler does reach the wrapper. Without it, an
  // empty onClick in the disabled pass would prove nothing.
  for (bool disabled : {false, true}) {
    root = Make("Label", {Str("Click me")});
    Handler(root, "on_click", 77);
    if (disabled) Disable(root);
    Redraw();
    ASSERT_NE(Last(), nullptr);
    if (disabled) EXPECT_TRUE(Last()->Events().onClick.Empty()) << "a disabled label takes no clicks";
    else EXPECT_EQ(Last()->Events().onClick.arg, 77u);
  }
}

TEST_F(DisplayBindingsTest, ALinkShowsItsHrefWithoutChildrenAndAClickOpensItThroughTheHook) {
  // The hook stands in for the system's opener, so the click below is recorded and no browser
  // starts. TearDown takes it out again.
  SetOpenExternalHook(DisplayCaptureOpen);
  Open(400, 100);
  root = Make("Link", {Str("docs")});
  ASSERT_TRUE(Call(root, "href", {Str("https://example.com/first")}));
  ASSERT_TRUE(Call(root, "href", {Str("https://example.com/a")}));
  Style(root, "p_2");
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Joined(Last()), "https://example.com/a") << "the last href, shown as the text";
  EXPECT_EQ(Last()->role, RoleLink);
  EXPECT_EQ(Last()->style.padL, 8) << "the link carries the node style";
  Click(Last());
  // Exactly one entry means that the click opened the link once and that the earlier href was
  // replaced, not opened as well.
  ASSERT_EQ(gDisplayOpened.size(), 1u);
  EXPECT_EQ(gDisplayOpened[0], "https://example.com/a");

  // Children replace the href text; the script's on_click is the link's open listener, apart from
  // the element's own opener.
  root = Make("Link", {Str("more")});
  ASSERT_TRUE(Call(root, "href", {Str("https://example.com/b")}));
  Attach(root, Make("Label", {Str("Read more")}));
  Handler(root, "on_click", 91);
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Joined(Last()), "Read more");
  // The script's handler and the opener are held in different places on the element, so both can
  // be set at once and neither replaces the other.
  EXPECT_EQ(Last()->Events().onClick.arg, 91u);
  EXPECT_TRUE(Last()->OnClickFnGet().IsSet());
}

TEST_F(DisplayBindingsTest, ADisabledLinkOpensNothing) {
  SetOpenExternalHook(DisplayCaptureOpen);
  Open(400, 100);
  root = Make("Link", {Str("off")});
  ASSERT_TRUE(Call(root, "href", {Str("https://example.com/off")}));
  Disable(root);
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_FALSE(Last()->OnClickFnGet().IsSet()) << "no opener on a disabled link";
  // The missing opener is checked above; the real click also rules out the URL reaching the hook
  // by another route.
  Click(Last());
  EXPECT_TRUE(gDisplayOpened.empty());
}

TEST_F(DisplayBindingsTest, KbdShowsThePlatformFormAsAKeycapOrBareText) {
  struct Case {
    // The number doubles as a switch: a negative one makes the loop call the method without
    // arguments, while 0 and 1 become its boolean argument.
    std::vector<std::pair<const char*, int>> ops;  // appearance (0/1) or outline (-1)
    bool cap;
    f32 border;
  } cases[] = {{{}, true, 0},
               {{{"outline", -1}}, true, 1},
               {{{"appearance", 0}}, false, 0},
               {{{"appearance", 0}, {"appearance", 1}}, true, 0}};
  Open(300, 100);
  for (const Case& c : cases) {
    root = Make("Kbd", {Str("ctrl-shift-p")});
    for (auto& op : c.ops) {
      if (op.second < 0) ASSERT_TRUE(Call(root, op.first, {}));
      else ASSERT_TRUE(Call(root, op.first, {Bool(op.second != 0)}));
    }
    Attach(root, Make("Label", {Str("palette")}));
    Style(root, "p_1");
    Redraw();
    El* wrapper = Last();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(Joined(wrapper), "Ctrl+Shift+P|palette");
    EXPECT_EQ(wrapper->style.padL, 4);
    El* first = wrapper->firstChild;
    ASSERT_NE(first, nullptr);
    // In the keycap form the first child is a box with no text of its own, the text being further
    // down. In the bare form the first child is the text element itself.
    EXPECT_EQ(first->text.len == 0, c.cap) << c.ops.size();
    // The border is compared just for keycaps, so the border given in the bare-text row is not
    // used.
    if (c.cap) EXPECT_EQ(first->style.border, c.border) << c.ops.size();
  }
}

TEST_F(DisplayBindingsTest, ALiveRegionRefusesChildrenBeforeItsPayloadAndAnnouncesItsText) {
  Open(300, 100);
  u32 with_child = Make("LiveRegion", {Str("r"), Str("Saved")});
  Attach(with_child, Plain(shell::SpecDiv));
  ExpectFailure(with_child, "LiveRegion", "LiveRegion does not accept children; pass its text to the constructor");
  // This node is wrong twice over, with a foreign payload and a child. Getting the message about
  // children shows that they are checked before the payload.
  u32 forged = Forge<controls::text::StringPayload>("LiveRegion");
  Attach(forged, Plain(shell::SpecDiv));
  ExpectFailure(forged, "LiveRegion", "LiveRegion does not accept children; pass its text to the constructor");

  for (bool assertive : {false, true}) {
    root = Make("LiveRegion", {Str("status"), Str("Saved 3 files")});
    if (assertive) ASSERT_TRUE(Call(root, "assertive", {}));
    Style(root, "p_2");
    Redraw();
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->role, RoleStatus);
    // Without the assertive call ariaLive stays at LiveOff, and the status role alone marks the
    // region.
    EXPECT_EQ(Last()->ariaLive, assertive ? LiveAssertive : LiveOff);
    EXPECT_EQ(Joined(Last()), "Saved 3 files");
    EXPECT_EQ(Last()->style.padL, 8);
  }
}

// --- Alert, Breadcrumb, Clipboard ---

TEST_F(DisplayBindingsTest, DisplayComponentsRefuseChildrenBeforeTheirPayload) {
  Open(300, 200);
  for (const char* component : {"Alert", "Breadcrumb", "Clipboard", "Rating"}) {
    u32 node = Forge<test::Seam>(component);  // a payload of no binding: the children speak first
    ASSERT_NE(node, shell::kSpecNoNode);
    Attach(node, Make("Label", {Str("child")}));
    // As the payload is wrong too, seeing this message and not the one about an incompatible
    // payload proves the order of the two checks.
    ExpectFailure(node, component, std::string(component) + " does not accept child elements");
  }
}

TEST_F(DisplayBindingsTest, EachAlertExportDrawsItsVariantAndTheLastTitle) {
  struct Case {
    const char* at;
    IconName icon;
  } cases[] = {{"Alert", IconInfo},
               {"InfoAlert", IconInfo},
               {"SuccessAlert", IconCircleCheck},
               {"WarningAlert", IconTriangleAlert},
               {"ErrorAlert", IconCircleX}};
  Open(500, 300);
  for (const Case& c : cases) {
    // The exports are made by their own names but belong to one component. They differ here in
    // their icon, and the plain Alert shares its icon with InfoAlert.
    root = Make(c.at, {Str("note"), Str("Disk almost full")});
    ASSERT_NE(root, shell::kSpecNoNode);
    ASSERT_TRUE(Call(root, "title", {Str("First")}));
    ASSERT_TRUE(Call(root, "title", {Str("Second")}));
    Redraw();
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Joined(Last()), "Second|Disk almost full") << c.at;
    bool icon = false;
    // Searches the subtree with an explicit stack. The visiting order does not matter, since the
    // question is whether the icon occurs at all.
    std::vector<El*> stack{Last()};
    while (!stack.empty()) {
      El* el = stack.back();
      stack.pop_back();
      if (el->kind == ElIcon && el->iconName == c.icon) icon = true;
      for (El* k = el->firstChild; k; k = k->next) stack.push_back(k);
    }
    EXPECT_TRUE(icon) << c.at;
  }
}

TEST_F(DisplayBindingsTest, AnInvisibleAlertIsAnEmptyElementThatStillCarriesTheStyle) {
  Open(500, 300);
  root = Make("ErrorAlert", {Str("e"), Str("Failed")});
  ASSERT_TRUE(Call(root, "banner", {}));
  ASSERT_TRUE(Call(root, "visible", {Bool(false)}));
  Style(root, "p_4");
  Redraw();
  ASSERT_NE(Last(), nullptr);
  // Hiding the alert removes its content but not its element, so the node's padding still has
  // somewhere to go.
  EXPECT_EQ(Last()->firstChild, nullptr);
  EXPECT_TRUE(Texts(Last()).empty());
  EXPECT_EQ(Last()->style.padL, 16);

  // The call is added to the same node after it was drawn once, so the next redraw reads both
  // visible calls and the later one decides.
  ASSERT_TRUE(Call(root, "visible", {Bool(true)}));
  Redraw();
  EXPECT_EQ(Joined(Last()), "Failed") << "a later visible call wins";
}

TEST_F(DisplayBindingsTest, ABreadcrumbDrawsItsLabelsInArrayOrder) {
  Open(500, 100);
  root = Make("Breadcrumb", {Labels({"Home", "Docs", "Page"})});
  Redraw();
  EXPECT_EQ(Joined(Last()), "Home|Docs|Page");
  // An empty array is valid input: it gives an element without texts, not a refusal.
  root = Make("Breadcrumb", {Labels({})});
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_TRUE(Texts(Last()).empty());
}

TEST_F(DisplayBindingsTest, AClipboardButtonCopiesItsValueToTheClipboard) {
  Open(300, 100);
  // Text left over from earlier use could otherwise make the final check pass without a copy
  // having taken place.
  TestPlatformClipboardClear();
  root = Make("Clipboard", {Str("copy-path")});
  ASSERT_TRUE(Call(root, "value", {Str("first")}));
  ASSERT_TRUE(Call(root, "value", {Str("/home/me/notes.txt")}));
  ASSERT_TRUE(Call(root, "tooltip", {Str("Copy the path")}));
  Style(root, "p_2");
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->style.padL, 8) << "the wrapper carries the style";
  // The button is found by its accessible label, which is still "Copy" although the tooltip was
  // changed. If no such element exists, Click reports the null pointer.
  Click(test::FindLabelled(Last(), "Copy"));
  EXPECT_EQ(shell::test::Text(TestReadFromClipboard(memory)), "/home/me/notes.txt");
}

// --- Rating ---

TEST_F(DisplayBindingsTest, RatingValueAndMaxFoldInCallOrder) {
  // A value is clamped when its call is folded, against the max known at that moment. 7 is cut to
  // 5 under the default max, and a later max of 10 does not bring it back, whereas max 10 before
  // value 7 keeps 7. Lowering max afterwards cuts the value again, so 4 becomes 3.
  struct Case {
    std::vector<std::pair<const char*, f64>> calls;
    int filled, drawn;
  } cases[] = {
      {{{"value", 7}}, 5, 5},
      {{{"value", 7}, {"max", 10}}, 5, 10},
      {{{"max", 10}, {"value", 7}}, 7, 10},
      {{{"value", 4}, {"max", 3}}, 3, 3},
      {{{"value", 3}, {"max", 0}}, 0, 0},
      {{{"max", 1099511627776.0}, {"value", 3}}, 3, 100},  // 2^40 stars stored, 100 drawn
  };
  Open(2000, 200);
  int n = 0;
  for (const Case& c : cases) {
    // The kit keeps a rating's state under its id, so each case gets a new id. Reusing one would
    // let the value of the previous case carry over.
    std::string id = "stars" + std::to_string(n++);
    DrawRating(id.c_str(), c.calls);
    int filled = 0, empty = 0;
    CountStars(Last(), &filled, &empty);
    EXPECT_EQ(filled, c.filled) << id;
    // Filled and empty stars together give the number drawn, which stops at 100 even when the
    // stored max is far larger.
    EXPECT_EQ(filled + empty, c.drawn) << id;
  }
}

TEST_F(DisplayBindingsTest, RatingFoldHoldsHugeNumbersAtTheLargestInt) {
  // Calls the fold directly because a drawn rating shows at most 100 stars and could not reveal
  // the stored numbers.
  display::rating::Op value, max;
  value.kind = display::rating::Op::Value;
  max.kind = display::rating::Op::Max;
  max.number = 1099511627776.0;
  value.number = 18446744073709549568.0;
  // Max goes first so that the value is clamped against the raised limit. In the other order it
  // would be cut to the default of 5.
  const display::rating::Op* ops[] = {&max, &value};
  display::rating::Fold fold = display::rating::FoldOps(ops, 2);
  EXPECT_EQ(fold.max, 2147483647);
  EXPECT_EQ(fold.value, 2147483647);
  // With no calls the null list is not a problem, and the fold gives the defaults of 5 stars and
  // value 0.
  display::rating::Fold none = display::rating::FoldOps(nullptr, 0);
  EXPECT_EQ(none.max, 5);
  EXPECT_EQ(none.value, 0);
}

TEST_F(DisplayBindingsTest, AStarClickReportsItsValueToTheLatestRendersCallback) {
  Open(400, 100);
  root = Make("Rating", {Str("stars")});
  ASSERT_TRUE(Call(root, "value", {Num(1)}));
  ASSERT_TRUE(Call(root, "on_change", {Callback(41)}));
  Redraw();
  EntityId first{};
  component::RatingState* state = RatingStateOf("stars", &first);
  ASSERT_NE(state, nullptr);
  // The click goes to this entity, which passes it on to the script. Its id is saved so that the
  // next render can be shown to reuse it.
  EntityId relay = state->onClick.target;
  Click(Star(3));
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].callback, 41u);
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{3});

  // Another render with another callback: the same relay entity, now calling the new callback.
  ASSERT_TRUE(Call(root, "on_change", {Callback(42)}));
  Redraw();
  // If a render made a new relay, the kept rating state and the current callback could drift
  // apart. The same target with a new callback id shows that the relay is updated in place.
  EXPECT_EQ(RatingStateOf("stars")->onClick.target, relay);
  Click(Star(3));  // the rating shows 3 (its own value): the lit top star takes one away
  ASSERT_EQ(seam.calls.size(), 2u);
  EXPECT_EQ(seam.calls[1].callback, 42u);
  EXPECT_EQ(seam.calls[1].numbers, std::vector<f64>{2});

  // Makes the callback report an error, which has to end up in the log under the component and
  // method name.
  seam.fail = "boom";
  Click(Star(5));
  EXPECT_NE(test::gBindingLog.find("Rating.on_change callback failed: boom\n"), std::string::npos) << test::gBindingLog;
}

TEST_F(DisplayBindingsTest, ADisabledRatingTakesNoClicks) {
  Open(400, 100);
  root = Make("Rating", {Str("off")});
  ASSERT_TRUE(Call(root, "on_change", {Callback(5)}));
  Disable(root);
  Redraw();
  // The click is aimed at a star that is really drawn, so an empty call list means it was ignored
  // and not that it missed.
  Click(Star(2));
  EXPECT_TRUE(seam.calls.empty());
  int filled = 0, empty = 0;
  CountStars(Last(), &filled, &empty);
  // The count is taken after Click has redrawn, so it also shows that the rating's own value did
  // not move.
  EXPECT_EQ(filled, 0);
}

}  // namespace
}  // namespace vorn::component_shell
