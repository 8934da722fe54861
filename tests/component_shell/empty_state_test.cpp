// The empty-state parts through their descriptors: the slot and variant refusals, payloads of
// another record, the last header of an Empty drawn, a header slot holding another part refused,
// the header's media drawn above its title whatever the call order, a header refusing ordinary
// children, a title alone drawn as its own element, a standalone content column drawn as the one
// an Empty draws, and a header's style reaching the header the Empty draws.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/empty/empty.h"
#include "component_shell/separator/separator.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

// Fixture for the empty-state parts. Parts are built as nodes, joined through slot calls or
// FillSlot, and drawn from root. The text nodes use their text as id, which lets a test find an
// element in the drawn tree by the words it shows and compare its position or style.
class EmptyStateTest : public BindingTest {
 protected:
  static constexpr int kW = 480, kH = 360;
  u32 Label(const char* text) {
    // The copy is stored before the node is made, because the node is given a pointer into it and
    // not the caller's text.
    texts.push_back(text);
    u32 node = Plain(shell::SpecText, texts.back().c_str());
    Id(node, texts.back().c_str());
    return node;
  }
  // A part with one text child.
  u32 PartWith(const char* part, const char* text) {
    u32 node = Make(part, {});
    Attach(node, Label(text));
    return node;
  }
  // Fills a slot on the spec directly. It does not check which part the child is, so a wrong one
  // is accepted here and refused when the parent is drawn.
  void Fill(u32 parent, const char* slot, u32 child) {
    shell::SpecError e;
    ASSERT_TRUE(spec.FillSlot(parent, base::Str(slot), child, &e));
  }
  std::vector<std::string> Texts() {
    std::vector<std::pair<std::string, Bounds>> found;
    test::CollectTexts(Last(), &found);
    std::vector<std::string> out;
    for (const auto& t : found) out.push_back(t.first);
    return out;
  }
  // Draws whatever root holds, so the caller sets root first. Comparing the full list of texts
  // means that the placeholder must be the one thing drawn, with no remains of the failed part's
  // content.
  void ExpectFailure(const char* component, const std::string& reason) {
    test::gBindingLog.clear();
    Redraw();
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string("Failed to render ") + component});
    ExpectRefusalLogged(component, reason);
  }
  // The elements from el down to the one of that id; empty when it is not there.
  static std::vector<El*> PathTo(El* el, const char* id) {
    if (!el) return {};
    if (test::IdIs(el, id)) return {el};
    for (El* c = el->firstChild; c; c = c->next) {
      std::vector<El*> below = PathTo(c, id);
      if (!below.empty()) {
        // The path is put together on the way back up: each level adds itself in front, so the
        // result runs from the starting element down to the match.
        below.insert(below.begin(), el);
        return below;
      }
    }
    return {};
  }
  // The deepest element holding both ids.
  static El* Holder(El* el, const char* a, const char* b) {
    // Goes down as long as one child contains both ids and stops where they part, which is their
    // closest common container. The starting element must contain both, since otherwise it is
    // returned as it is.
    for (El* c = el ? el->firstChild : nullptr; c; c = c->next)
      if (test::FindId(c, a) && test::FindId(c, b)) return Holder(c, a, b);
    return el;
  }
  // A deque keeps existing elements in place when it grows at the end. A vector would move them,
  // and a short string stores its characters inside itself, so earlier nodes would be left with
  // dangling pointers.
  std::deque<std::string> texts;  // the text nodes point at these: they must not move
};

TEST_F(EmptyStateTest, SlotAndVariantCallsAreCheckedAsTheScriptMakesThem) {
  struct Case {
    const char* part;
    const char* method;
    bool element;  // an element argument, else the text
    const char* text;
    const char* failure;  // null: accepted
  };
  // A slot call checks at once that it got an element, so plain text is refused by the script
  // call. Variant names are matched exactly: "icon" passes and "Icon" does not.
  const Case cases[] = {
      {"EmptyHeader", "media", false, "x", "media expects one registered Empty part"},
      {"EmptyHeader", "title", false, "x", "title expects one registered Empty part"},
      {"EmptyHeader", "description", false, "x", "description expects one registered Empty part"},
      {"EmptyHeader", "title", true, nullptr, nullptr},
      {"EmptyMedia", "variant", false, "icon", nullptr},
      {"EmptyMedia", "variant", false, "default", nullptr},
      {"EmptyMedia", "variant", false, "Icon", "EmptyMedia.variant expects default or icon"},
      {"EmptyMedia", "variant", false, "framed", "EmptyMedia.variant expects default or icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + "." + c.method);
    u32 node = Make(c.part, {});
    ASSERT_NE(node, shell::kSpecNoNode);
    std::string failure;
    ComponentArgument argument = c.element ? Element(PartWith("EmptyTitle", "T")) : Lit(c.text);
    EXPECT_EQ(Call(node, c.method, {argument}, &failure), c.failure == nullptr);
    EXPECT_EQ(failure, c.failure ? c.failure : "");
  }
}

TEST_F(EmptyStateTest, APayloadOfAnotherRecordFailsTheNode) {
  Open(kW, kH);
  for (const char* component :
       {"Empty", "EmptyHeader", "EmptyMedia", "EmptyTitle", "EmptyDescription", "EmptyContent"}) {
    // Tries two kinds of mismatch: a record belonging to another component, and no payload tag at
    // all.
    for (u32 node : {Forge<separator::SeparatorPayload>(component), Forge(component, nullptr)}) {
      root = node;
      // The six parts share one message that starts with "Empty", while the placeholder and the
      // log still name the part that failed.
      ExpectFailure(component, "Empty received an incompatible payload");
    }
  }
}

TEST_F(EmptyStateTest, AnEmptyDrawsItsLastHeaderThenItsContentThenItsChildren) {
  root = Make("Empty", {});
  u32 first = Make("EmptyHeader", {});
  ASSERT_TRUE(Call(first, "title", {Element(PartWith("EmptyTitle", "First"))}));
  u32 second = Make("EmptyHeader", {});
  ASSERT_TRUE(Call(second, "title", {Element(PartWith("EmptyTitle", "Second"))}));
  ASSERT_TRUE(Call(second, "description", {Element(PartWith("EmptyDescription", "Why"))}));
  Fill(root, "header", first);
  // Filling the slot a second time replaces the first header, so "First" must be missing from the
  // texts below.
  Fill(root, "header", second);
  Fill(root, "content", PartWith("EmptyContent", "Act"));
  Attach(root, Label("After"));
  Open(kW, kH);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Second", "Why", "Act", "After"})) << test::gBindingLog;
  // The placeholder check alone would miss a problem that is just logged, so the log is searched
  // as well.
  EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
}

TEST_F(EmptyStateTest, SlotsRefuseTheWrongPart) {
  Open(kW, kH);
  root = Make("Empty", {});
  // An EmptyTitle is a valid part in the wrong place. The parent notices when it materializes the
  // slot, and the whole Empty is replaced by the placeholder.
  Fill(root, "header", PartWith("EmptyTitle", "T"));
  ExpectFailure("Empty", "registered EmptyHeader materialized an incompatible element");

  root = Make("Empty", {});
  Fill(root, "content", Label("plain"));
  ExpectFailure("Empty", "registered EmptyContent materialized an incompatible element");

  root = Make("EmptyHeader", {});
  ASSERT_TRUE(Call(root, "media", {Element(PartWith("EmptyTitle", "T"))}));
  ExpectFailure("EmptyHeader", "registered EmptyMedia materialized an incompatible element");

  // A part that fails on its own fails the header with its own message.
  root = Make("EmptyHeader", {});
  // Here the part is of the right kind but cannot be drawn itself. Its own reason is passed up and
  // logged under EmptyHeader, in place of the message about an incompatible element.
  ASSERT_TRUE(Call(root, "title", {Element(Forge<separator::SeparatorPayload>("EmptyTitle"))}));
  ExpectFailure("EmptyHeader", "Empty received an incompatible payload");

  // A header with an ordinary child fails even with valid slots.
  root = Make("EmptyHeader", {});
  ASSERT_TRUE(Call(root, "title", {Element(PartWith("EmptyTitle", "T"))}));
  Attach(root, Label("stray"));
  ExpectFailure("EmptyHeader", "EmptyHeader does not accept children; use media, title, and description");
}

TEST_F(EmptyStateTest, TheHeaderDrawsMediaThenTitleWhateverTheCallOrderAndKeepsTheLastMedia) {
  root = Make("EmptyHeader", {});
  // Title is set before media, so drawing in call order would put it on top. The second media call
  // also has to replace "Old".
  ASSERT_TRUE(Call(root, "title", {Element(PartWith("EmptyTitle", "Title"))}));
  ASSERT_TRUE(Call(root, "media", {Element(PartWith("EmptyMedia", "Old"))}));
  ASSERT_TRUE(Call(root, "media", {Element(PartWith("EmptyMedia", "Icon"))}));
  Open(kW, kH);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Icon", "Title"})) << test::gBindingLog;
  El* icon = test::FindId(Last(), "Icon");
  El* title = test::FindId(Last(), "Title");
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(title, nullptr);
  // The media's bottom edge must not lie below the title's top edge. The half pixel allows for
  // rounding in the layout.
  EXPECT_LT(icon->bounds.y + icon->bounds.h, title->bounds.y + 0.5f);
}

TEST_F(EmptyStateTest, APartAloneIsItsOwnElementWithItsOwnStyle) {
  root = PartWith("EmptyTitle", "Alone");
  Style(root, "bg", "#ff0000");
  Open(kW, kH);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Alone"}) << test::gBindingLog;
  ASSERT_NE(Last(), nullptr);
  // Red is checked together with green at 0, because a white background would also have 255 in its
  // red channel.
  EXPECT_EQ(Last()->style.bg.color.r, 255) << "the style is on the title's own element";
  EXPECT_EQ(Last()->style.bg.color.g, 0);
}

TEST_F(EmptyStateTest, AStandaloneContentColumnIsTheOneAnEmptyDraws) {
  // Builds a new but identical column on each call, so the standalone one and the one in the slot
  // start from the same children and style.
  auto styled = [&]() {
    u32 content = Make("EmptyContent", {});
    Attach(content, Label("Retry"));
    Attach(content, Label("Help"));
    Style(content, "p_4");
    Style(content, "bg", "#00ff00");
    return content;
  };
  root = styled();
  Open(kW, kH);
  El* alone = Last();
  ASSERT_NE(alone, nullptr);
  El* retry = test::FindId(alone, "Retry");
  El* help = test::FindId(alone, "Help");
  ASSERT_NE(retry, nullptr) << test::gBindingLog;
  ASSERT_NE(help, nullptr);
  // The measurements are copied out as plain values because the element pointers belong to this
  // tree, and the redraw below builds another one.
  Bounds column = alone->bounds;
  // The gap runs from the bottom of the first child to the top of the second, and the inset from
  // the top of the column to its first child.
  f32 gap = help->bounds.y - (retry->bounds.y + retry->bounds.h);
  f32 inset = retry->bounds.y - column.y;
  u8 green = alone->style.bg.color.g;

  root = Make("Empty", {});
  Fill(root, "content", styled());
  Redraw();
  El* inside = test::FindId(Last(), "Retry");
  ASSERT_NE(inside, nullptr) << test::gBindingLog;
  El* in_help = test::FindId(Last(), "Help");
  ASSERT_NE(in_help, nullptr);
  // The element holding both texts is the content column.
  El* drawn = Holder(Last(), "Retry", "Help");
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->style.bg.color.g, green) << "the node's style is on the drawn column";
  EXPECT_EQ(green, 255);
  EXPECT_NEAR(drawn->bounds.w, column.w, 0.5f);
  EXPECT_NEAR(drawn->bounds.h, column.h, 0.5f);
  EXPECT_NEAR(in_help->bounds.y - (inside->bounds.y + inside->bounds.h), gap, 0.5f);
  EXPECT_NEAR(inside->bounds.y - drawn->bounds.y, inset, 0.5f);
  // Two columns without spacing would also agree with each other, so the gap must be a real one
  // for the comparison to mean something.
  EXPECT_GT(gap, 0) << "the column spaces its children";
}

TEST_F(EmptyStateTest, TheHeadersStyleReachesTheHeaderTheEmptyDraws) {
  root = Make("Empty", {});
  u32 header = Make("EmptyHeader", {});
  ASSERT_TRUE(Call(header, "title", {Element(PartWith("EmptyTitle", "Nothing here"))}));
  Style(header, "bg", "#0000ff");
  Fill(root, "header", header);
  Open(kW, kH);
  El* title = test::FindId(Last(), "Nothing here");
  ASSERT_NE(title, nullptr) << test::gBindingLog;
  bool blue = false;
  std::vector<El*> path = PathTo(Last(), "Nothing here");
  // More than two elements on the path means that there is at least one between the outer Empty
  // and the title text.
  ASSERT_GT(path.size(), 2u);
  // Starts at 1 to leave out the Empty's own element. The header's colour on that outer element
  // would be the wrong place and must not count.
  for (size_t i = 1; i < path.size(); i++) blue = blue || path[i]->style.bg.color.b == 255;
  EXPECT_TRUE(blue) << "an element around the title inside the Empty carries the header's style";
}

}  // namespace
}  // namespace vorn::component_shell
