// The description list, form and table bindings through their descriptors: items that refuse
// children before style, the last value of an item kept, a field alone drawn vertically and a
// field in a horizontal form drawn beside its label in the form's label column, an invisible
// field still drawn but hidden, plain children refused by a form and misplaced table parts named
// with the parts their parent accepts, a table and a row materializing a wrong child before
// refusing it while a group refuses it unbuilt, captions and bodies kept in child order, the last
// alignment of a cell kept, and a large table drawing its cells with the large padding.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/separator/separator.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

class StructuredTest : public BindingTest {
 protected:
  static constexpr int kW = 640, kH = 480;
  // A text node whose id is its text.
  u32 Label(const char* text) {
    texts.push_back(text);
    u32 node = Plain(shell::SpecText, texts.back().c_str());
    Id(node, texts.back().c_str());
    return node;
  }
  u32 With(const char* part, std::vector<u32> children) {
    u32 node = Make(part, {});
    for (u32 child : children) Attach(node, child);
    return node;
  }
  std::vector<std::string> Texts() {
    std::vector<std::pair<std::string, Bounds>> found;
    test::CollectTexts(Last(), &found);
    std::vector<std::string> out;
    for (const auto& t : found) out.push_back(t.first);
    return out;
  }
  u64 Failures() const { return runtime.ComponentFailureCount(); }
  // The node of component fails with reason; drawn is the node whose placeholder the frame shows
  // (a failed child fails its parent too).
  void ExpectFailure(const char* component, const std::string& reason, const char* drawn = nullptr) {
    test::gBindingLog.clear();
    Redraw();
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string("Failed to render ") + (drawn ? drawn : component)});
    ExpectRefusalLogged(component, reason);
  }
  El* Find(const char* id) { return test::FindId(Last(), id); }
  static El* FindText(El* el, const char* text) {
    if (!el) return nullptr;
    if (shell::test::Text(el->text) == text) return el;
    for (El* c = el->firstChild; c; c = c->next)
      if (El* found = FindText(c, text)) return found;
    return nullptr;
  }
  std::deque<std::string> texts;  // the text nodes point at these: they must not move
};

TEST_F(StructuredTest, ADescriptionItemRefusesChildrenBeforeStyleAndKeepsItsLastValue) {
  Open(kW, kH);
  root = Make("DescriptionList", {});
  u32 item = Make("DescriptionItem", {Str("Owner")});
  Attach(item, Label("stray"));
  Style(item, "p_4");
  Attach(root, item);
  ExpectFailure("DescriptionItem", "DescriptionItem does not accept children; use value(string)", "DescriptionList");

  root = Make("DescriptionList", {});
  item = Make("DescriptionItem", {Str("Owner")});
  Style(item, "p_4");
  Attach(root, item);
  ExpectFailure("DescriptionItem",
                "DescriptionItem does not accept style methods because its native value is a typed, non-element list "
                "part",
                "DescriptionList");

  root = Make("DescriptionList", {});
  ASSERT_TRUE(Call(root, "bordered", {Bool(false)}));
  item = Make("DescriptionItem", {Str("")});  // an empty label is a label
  ASSERT_TRUE(Call(item, "value", {Str("first")}));
  ASSERT_TRUE(Call(item, "value", {Str("last")}));
  Attach(root, item);
  u32 size = Make("DescriptionItem", {Str("Size")});
  ASSERT_TRUE(Call(size, "value", {Str("12 KB")}));
  Attach(root, size);
  test::gBindingLog.clear();
  Redraw();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"last", "Size", "12 KB"})) << test::gBindingLog;

  // With no items the list still draws its wrapper, which takes the style.
  root = Make("DescriptionList", {});
  Style(root, "bg", "#ff0000");
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->style.bg.color.r, 255);
  EXPECT_NE(Last()->firstChild, nullptr) << "the list's own element";
}

TEST_F(StructuredTest, AFieldAloneIsVerticalAndInAHorizontalFormSitsBesideItsLabelColumn) {
  auto field = [&](const char* label, const char* control) {
    u32 node = With("Field", {Label(control)});
    texts.push_back(label);
    EXPECT_TRUE(Call(node, "label", {Str(texts.back().c_str())}));
    return node;
  };
  root = field("Name", "name-box");
  Open(kW, kH);
  El* label = FindText(Last(), "Name");
  El* control = Find("name-box");
  ASSERT_TRUE(label && control) << test::gBindingLog;
  EXPECT_LE(label->bounds.y + label->bounds.h, control->bounds.y + 0.5f) << "label above the control";

  root = Make("HForm", {});
  ASSERT_TRUE(Call(root, "label_width", {Num(200)}));
  Attach(root, field("Name", "name-box"));
  Attach(root, field("Path", "path-box"));
  Redraw();
  control = Find("name-box");
  El* path = Find("path-box");
  ASSERT_TRUE(control && path) << test::gBindingLog;
  EXPECT_NEAR(control->bounds.y, FindText(Last(), "Name")->bounds.y, 20) << "the label beside the control";
  EXPECT_GE(control->bounds.x, FindText(Last(), "Name")->bounds.x + 200 - 0.5f) << "after a 200-point label column";
  EXPECT_GT(path->bounds.y, control->bounds.y) << "fields stacked in order";

  // A zero label width is the kit's 140.
  root = Make("HForm", {});
  ASSERT_TRUE(Call(root, "label_width", {Num(0)}));
  Attach(root, field("Name", "name-box"));
  Redraw();
  ASSERT_NE(Find("name-box"), nullptr);
  EXPECT_NEAR(Find("name-box")->bounds.x - FindText(Last(), "Name")->bounds.x, 140, 10);

  // An invisible field alone still draws, hidden.
  root = field("Hidden", "hidden-box");
  ASSERT_TRUE(Call(root, "visible", {Bool(false)}));
  Redraw();
  ASSERT_NE(Last(), nullptr) << test::gBindingLog;
  EXPECT_EQ(Last()->style.display, 3);
}

TEST_F(StructuredTest, MisplacedChildrenAreNamedWithTheChildrenTheirParentAccepts) {
  Open(kW, kH);
  root = With("Form", {Label("plain")});
  ExpectFailure("Form", "Form accepts only registered Field children; received an ordinary element");

  root = With("Table", {With("TableRow", {})});
  ExpectFailure("Table",
                "Table accepts only registered TableHeader or TableBody or TableFooter or TableCaption children; "
                "received TableRow");

  root = With("Table", {With("TableBody", {With("TableCell", {Label("x")})})});
  ExpectFailure("TableBody", "TableBody accepts only registered TableRow children; received TableCell", "Table");

  root = With("TableRow", {Label("loose")});
  ExpectFailure("TableRow",
                "TableRow accepts only registered TableHead or TableCell children; received an ordinary "
                "element");

  root = With("DescriptionList", {With("Field", {})});
  ExpectFailure("DescriptionList", "DescriptionList accepts only registered DescriptionItem children; received Field");
}

TEST_F(StructuredTest, TableAndRowBuildAWrongChildBeforeRefusingItAndGroupsRefuseItUnbuilt) {
  Open(kW, kH);
  // The wrong child fails on its own when it is built, so the failure count says whether it was.
  struct Case {
    const char* parent;
    bool builds_child;
  };
  for (const Case& c : {Case{"Table", true}, Case{"TableRow", true}, Case{"TableHeader", false},
                        Case{"TableBody", false}, Case{"TableFooter", false}}) {
    SCOPED_TRACE(c.parent);
    root = With(c.parent, {Forge<separator::SeparatorPayload>("Field")});
    u64 before = Failures();
    test::gBindingLog.clear();
    Redraw();
    // The parent's own failure counts once; a built child once more.
    EXPECT_EQ(Failures() - before, c.builds_child ? 2u : 1u) << test::gBindingLog;
    EXPECT_EQ(test::gBindingLog.find("`Field`: Field received an incompatible payload") != std::string::npos,
              c.builds_child)
        << test::gBindingLog;
  }
}

TEST_F(StructuredTest, ATableKeepsItsGroupsAndCaptionsInChildOrderAtItsSize) {
  auto row = [&](const char* part, const char* text) { return With("TableRow", {With(part, {Label(text)})}); };
  root = Make("Table", {});
  Id(root, "files");
  ASSERT_TRUE(Call(root, "accessibility_label", {Str("Files")}));
  ASSERT_TRUE(Call(root, "size", {Lit("large")}));
  Attach(root, With("TableCaption", {Label("top")}));
  Attach(root, With("TableHeader", {row("TableHead", "Name")}));
  Attach(root, With("TableBody", {row("TableCell", "a.txt")}));
  Attach(root, With("TableBody", {row("TableCell", "b.txt")}));
  u32 cell = With("TableCell", {Label("12 KB")});
  ASSERT_TRUE(Call(cell, "text_center", {}));
  ASSERT_TRUE(Call(cell, "text_right", {}));
  Attach(root, With("TableFooter", {With("TableRow", {cell})}));
  Attach(root, With("TableCaption", {Label("bottom")}));
  Open(kW, kH);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"top", "Name", "a.txt", "b.txt", "12 KB", "bottom"}))
      << test::gBindingLog;
  ASSERT_NE(Last(), nullptr);
  EXPECT_TRUE(test::IdIs(Last(), "files"));
  EXPECT_EQ(shell::test::Text(Last()->Aria().ariaLabel), "Files");
  // Every part was recorded medium; the table's large size reaches the cells: 12 by 8 padding.
  El* name = FindText(Last(), "Name");
  ASSERT_NE(name, nullptr);
  std::vector<El*> path;
  std::function<bool(El*)> walk = [&](El* el) {
    if (!el) return false;
    path.push_back(el);
    if (el == name) return true;
    for (El* c = el->firstChild; c; c = c->next)
      if (walk(c)) return true;
    path.pop_back();
    return false;
  };
  ASSERT_TRUE(walk(Last()));
  ASSERT_GE(path.size(), 2u);
  El* head = path[path.size() - 2];
  EXPECT_EQ(head->style.padL, 12);
  EXPECT_EQ(head->style.padT, 8);
  // text_right after text_center: the content sits at the cell's end.
  El* size = Find("12 KB");
  ASSERT_NE(size, nullptr);
  path.clear();
  name = size;
  ASSERT_TRUE(walk(Last()));
  El* right = path[path.size() - 2];
  EXPECT_NEAR(size->bounds.x + size->bounds.w, right->bounds.x + right->bounds.w - 12, 1.5f);
}

TEST_F(StructuredTest, APayloadOfAnotherRecordFailsTheNode) {
  Open(kW, kH);
  for (const char* component : {"DescriptionItem", "DescriptionList", "Field", "Form", "TableHeader", "TableBody",
                                "TableFooter", "TableRow", "TableHead", "TableCell", "TableCaption", "Table"}) {
    SCOPED_TRACE(component);
    for (u32 node : {Forge<separator::SeparatorPayload>(component), Forge(component, nullptr)}) {
      root = node;
      ExpectFailure(component, std::string(component) + " received an incompatible payload");
    }
  }
}

TEST_F(StructuredTest, ATableWithNoChildrenIsTheKitsEmptyTable) {
  root = Make("Table", {});
  ASSERT_TRUE(Call(root, "accessibility_label", {Str("Nothing")}));
  Open(kW, kH);
  ASSERT_NE(Last(), nullptr) << test::gBindingLog;
  EXPECT_EQ(shell::test::Text(Last()->Aria().ariaLabel), "Nothing");
  EXPECT_EQ(Last()->firstChild, nullptr);
  EXPECT_EQ(shell::test::Text(Last()->id).rfind("vorn-shell-spec-", 0), 0u) << "the node's own key";
}

TEST_F(StructuredTest, APartOutsideItsParentDrawsAsItsOwnElement) {
  root = With("TableCell", {Label("alone")});
  Style(root, "bg", "#00ff00");
  Open(kW, kH);
  EXPECT_EQ(Texts(), std::vector<std::string>{"alone"}) << test::gBindingLog;
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->style.bg.color.g, 255) << "the cell's own element takes its style";
}

}  // namespace
}  // namespace vorn::component_shell
