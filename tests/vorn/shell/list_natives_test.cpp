// The list natives as a render calls them: what each refuses and with which message, the item
// total of one render, the count and the sizes a list node keeps; and the scroll handles a script
// makes in a handler, their requests and their release.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/view_type.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;
using shell_test::ShellHost;

// A view whose render returns what globalThis.describe(V) builds, or records what it threw.
const char* kDescribeApp = R"(
const V = __vorn;
export default class Lists extends V.View {
  render() {
    try { return globalThis.describe(V); } catch (e) { globalThis.thrown = String(e); return V.div(); }
  }
}
)";

// One render of body (a function body of V with k and r at hand): the thrown text, else the spec.
std::string Describe(ShellHost& host, const std::string& body) {
  // Clearing thrown before each render keeps an earlier refusal from being read as this one's. The
  // body must return its element itself, since nothing is added after it but the closing brace.
  std::string set =
      "globalThis.thrown = ''; globalThis.describe = (V) => { const k = (i) => 'k' + i;"
      " const r = (range) => []; " +
      body + " };";
  EXPECT_EQ(Eval(host.runtime, set), "");
  std::string spec = host.RenderToSpec(kDescribeApp);
  // The view catches what describe throws and returns an empty div, so a refusal still renders;
  // only this global, read after the render, tells the two apart.
  std::string thrown = Value(host.runtime, "globalThis.thrown");
  return thrown.empty() ? spec : thrown;
}

const char* kNested =
    "TypeError: a list cannot be built from inside another list's item renderer: its own renderer would belong to "
    "no render pass and would never be called. Describe the nested list from the view's render() instead";
const char* kCount = "TypeError: a list needs a whole item count up to 1000000";
const char* kTotal = "RangeError: the lists in one render may describe at most 1000000 items in total";
const char* kSizes = "TypeError: virtual-list item sizes must be one finite non-negative number or one per item";
const char* kVirtualShape =
    "TypeError: virtual list needs an id, a count up to 1000000, item sizes, get_key and render functions";
const char* kLazyShape = "TypeError: list needs an id, a count up to 1000000, get_key and render functions";

// All cases share one host, so the item total has to start from zero with each render: the second
// case reaches exactly 600000 + 400000 = 1000000 and passes, and the later lists of 2 or 3 items
// would be refused if that sum carried over.
TEST(ListNatives, EachRefusalThrowsItsOwnMessage) {
  ShellHost host;
  struct Case {
    const char* body;
    const char* expected;  // the thrown text, or a piece of the spec text
  } cases[] = {
      {"return V.div().child(V.list('a', 600000, k, r)).child(V.list('b', 600000, k, r));", kTotal},
      {"return V.div().child(V.list('a', 600000, k, r)).child(V.uniform_list('b', 400000, k, r));",
       "uniform_list \"b\" \xC3\x97"
       "400000"},
      // The first call's count stays claimed when its own later check refuses it.
      {"try { __list('a', 600000, 'not a function', r); } catch (e) {} return V.__element(__list('b', 600000, k, r));",
       kTotal},
      {"return V.__element(__list('a', 2.7, k, r));",
       "list \"a\" \xC3\x97"
       "2"},
      {"return V.__element(__list('a', NaN, k, r));",
       "list \"a\" \xC3\x97"
       "0"},
      {"return V.__element(__list('a', -1, k, r));", kCount},
      {"return V.__element(__uniform_list('a', 1000001, k, r));", kCount},
      {"return V.__element(__list('a', Infinity, k, r));", kCount},
      {"return V.__element(__list('a', 3, 'k', r));", kLazyShape},
      {"return V.__element(__uniform_list('a', 3, k));", kNested},
      {"return V.__element(__v_virtual_list('v', 3, 24, k, null));", kVirtualShape},
      {"return V.__element(__v_virtual_list('v', 2, [10, -1], k, r));", kSizes},
      {"return V.__element(__h_virtual_list('h', 2, [10], k, r));", kSizes},
      {"return V.__element(__v_virtual_list('v', 2, NaN, k, r));", kSizes},
      {"return V.__element(__v_virtual_list('v', 2, [10, Infinity], k, r));", kSizes},
      {"return V.__element(__v_virtual_list('v', 1, [{ valueOf() { throw new Error('no'); } }], k, r));", kSizes},
      {"return V.__element(__v_virtual_list('v', 2, [10, '20'], k, r));",
       "v_virtual_list \"v\" \xC3\x97"
       "2"},
      {"return V.__element(__h_virtual_list(7, 3, 0, k, r));",
       "h_virtual_list \"7\" \xC3\x97"
       "3"},
  };
  for (const Case& c : cases) {
    std::string got = Describe(host, c.body);
    // An expected text that starts with an error name must equal the whole result; anything else
    // is looked for inside the spec text. rfind with position 0 only tests the start of the
    // string.
    if (std::string(c.expected).rfind("TypeError", 0) == 0 || std::string(c.expected).rfind("RangeError", 0) == 0) {
      EXPECT_EQ(got, c.expected) << c.body;
    } else {
      // The piece shows the count the native kept, so 2.7 has to appear as 2 and NaN as 0. The
      // bytes C3 97 are the multiplication sign in UTF-8; that literal ends before the digits
      // because a hex escape would swallow them.
      EXPECT_NE(got.find(c.expected), std::string::npos) << c.body << "\n" << got;
    }
  }
}

// The list node of one render, found by kind.
struct ListNode {
  shell::VirtualListSpec list;
  // Copied while the snapshot is held, so tests read the sizes here and not through list.sizes,
  // which they would reach after the release.
  std::vector<shell::ItemSize> sizes;
  // Stays false when the view or the snapshot could not be made or no node carries a virtual list;
  // tests assert it before reading the rest.
  bool found = false;
};

// Builds the snapshot itself instead of using Describe, because the tests need the node's own
// fields and not the text of the spec.
ListNode FirstVirtualList(ShellHost& host, const std::string& body) {
  ListNode out;
  EXPECT_EQ(Eval(host.runtime,
                 "globalThis.thrown = ''; globalThis.describe = (V) => { const k = (i) => 'k' + i;"
                 " const r = (range) => []; " +
                     body + " };"),
            "");
  std::string failure;
  host.Write("main.js", kDescribeApp);
  ViewObject* object = host.Instantiate("", &failure);
  // EXPECT and not ASSERT, as gtest's ASSERT macros return without a value and this function
  // returns a ListNode. That is why the null cases are also handled by hand below.
  EXPECT_NE(object, nullptr) << failure;
  if (!object) return out;
  ShellError error;
  RenderSnapshot* snapshot = host.runtime->BuildSnapshot(object, host.window, host.app, kNoEntity, host.policy, &error);
  EXPECT_NE(snapshot, nullptr) << shell_test::Error(error);
  ShellErrorClear(&error);
  for (u32 i = 0; snapshot && i < snapshot->spec->Len(); i++) {
    const shell::SpecNode* node = snapshot->spec->Node(i);
    if (!node || !node->component.virtual_list) continue;
    out.list = *node->component.virtual_list;
    // A uniform list is read for one entry whatever its count: 24 for three items gives n = 1,
    // while [10, 12.5] gives n = 2.
    int n = out.list.uniform ? 1 : out.list.count;
    for (int j = 0; j < n; j++) out.sizes.push_back(out.list.sizes[j]);
    out.found = true;
    break;
  }
  if (snapshot) snapshot->Release();
  ViewObjectRelease(object);
  return out;
}

TEST(ListNatives, SizesLieAlongTheAxisAndOneValueStandsForEveryItem) {
  ShellHost host;
  ListNode one = FirstVirtualList(host, "return V.v_virtual_list('v', 3, 24, k, r);");
  ASSERT_TRUE(one.found);
  EXPECT_TRUE(one.list.vertical);
  EXPECT_EQ(one.list.count, 3);
  EXPECT_TRUE(one.list.uniform) << "one value applies to every item";
  ASSERT_EQ(one.sizes.size(), 1u);
  // A vertical list keeps the item size in height and leaves width 0; the horizontal list below
  // does the reverse.
  EXPECT_EQ(one.sizes[0].width, 0.0f);
  EXPECT_EQ(one.sizes[0].height, 24.0f);
  // k and r are different functions, so equal values would mean one callback had been stored for
  // both.
  EXPECT_NE(one.list.get_key, one.list.render);

  ListNode each = FirstVirtualList(host, "return V.h_virtual_list('h', 2, [10, 12.5], k, r);");
  ASSERT_TRUE(each.found);
  EXPECT_FALSE(each.list.vertical);
  EXPECT_FALSE(each.list.uniform);
  ASSERT_EQ(each.sizes.size(), 2u);
  EXPECT_EQ(each.sizes[0].width, 10.0f);
  EXPECT_EQ(each.sizes[1].width, 12.5f);
  EXPECT_EQ(each.sizes[1].height, 0.0f);
}

TEST(ListNatives, ScrollHandlesTakeTheLastRequestAndRefuseBadOnes) {
  shell_test::ClickHost c;
  EXPECT_EQ(c.Click("globalThis.h = __vorn.VirtualListScrollHandle.new(); return typeof h.__handle;"), "number");
  u64 handle = (u64)std::stoull(Value(c.host.runtime, "globalThis.h.__handle"));
  // The entry belongs to the runtime's retained table and is read through this pointer until the
  // handle is released, after which the test leaves it alone.
  shell::RetainedEntry* entry = c.host.runtime->retained.Find(handle);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->kind, shell::RetainedVirtualScroll);
  // Before any list tracked it the handle knows no items: the bottom is item 0.
  EXPECT_EQ(c.Click("h.scroll_to_bottom(); return 'ok';"), "ok");
  EXPECT_TRUE(entry->scroll.pending);
  EXPECT_EQ(entry->scroll.pending_item, 0);
  EXPECT_EQ(entry->scroll.pending_strategy, ScrollNearest);
  // The rows run in order on one handle, and a refused call must leave the request before it in
  // place: scroll_to_item(5, 'top') sets item 5, and the three refusals after it still expect 5
  // with ScrollNearest.
  struct Case {
    const char* call;
    const char* result;
    int item;  // the request afterwards
    ScrollStrategy strategy;
  } cases[] = {
      {"h.scroll_to_item(7, 'center')", "ok", 7, ScrollCenter},
      {"h.scroll_to_item(9)", "ok", 9, ScrollNearest},
      {"h.scroll_to_item(4, null)", "ok", 4, ScrollNearest},
      {"h.scroll_to_item(5, 'top')", "ok", 5, ScrollNearest},
      {"h.scroll_to_item(3, 'bottom')", "TypeError: scroll strategy must be top or center", 5, ScrollNearest},
      {"h.scroll_to_item(-1)", "TypeError: scroll_to_item index must be non-negative", 5, ScrollNearest},
      {"h.scroll_to_item()", "TypeError: scroll_to_item index must be non-negative", 5, ScrollNearest},
      {"__virtual_scroll_to_item(h.__handle, 2, '')", "ok", 2, ScrollNearest},
      // Past the end is kept as asked: the list clamps it.
      {"h.scroll_to_item(1e6, 'center')", "ok", 1000000, ScrollCenter},
      {"__virtual_scroll_to_item(12345, 1)", "TypeError: this scroll handle state has been released", 1000000,
       ScrollCenter},
      {"__virtual_scroll_to_item(-5, 1)", "RangeError", 1000000, ScrollCenter},
  };
  for (const Case& k : cases) {
    std::string got = c.Click(std::string(k.call) + "; return 'ok';");
    // Only the start is compared, so the RangeError row fixes the error type and leaves its
    // message open.
    EXPECT_EQ(got.rfind(k.result, 0), 0u) << k.call << ": " << got;
    EXPECT_EQ(entry->scroll.pending_item, k.item) << k.call;
    EXPECT_EQ(entry->scroll.pending_strategy, k.strategy) << k.call;
  }
  EXPECT_EQ(c.Click("return [h.release(), h.release()].join(',');"), "true,false");
  EXPECT_EQ(c.Click("h.scroll_to_bottom(); return 'ok';"), "TypeError: this scroll handle state has been released");
  EXPECT_EQ(c.DuringRender("__vorn.VirtualListScrollHandle.new();"),
            "TypeError: VirtualListScrollHandle.new() cannot run during render; create retained state in init() or "
            "an event handler");
  // Eval runs the script with no handler or render around it. Only the first line is compared, as
  // the error text may go on after the message; without a newline substr takes the whole text.
  std::string outside = Eval(c.host.runtime, "__virtual_scroll_new()");
  EXPECT_EQ(outside.substr(0, outside.find('\n')), "TypeError: VirtualListScrollHandle.new() needs a live host call");
}

}  // namespace
}  // namespace vorn
