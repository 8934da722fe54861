/*
 * Builds small trees by hand in an arena and checks the node and attribute functions on them
 * without running the parser. Links between nodes and attributes are arena offsets, with 0 for
 * none, so the tests compare them through ArenaOffsetOf or turn them back into pointers with
 * readers such as NodeNextSibling. Element and AddAttr make the input; AttrOrder and the dump
 * helpers turn the result into text that can be compared in one step.
 */
#include <gtest/gtest.h>

#include "vorn/html/html.h"
#include "vorn/html/tree_dump.h"

using namespace html5ever;
using html_test::ArenaGuard;
using html_test::DumpNode;

namespace {

// Only kind and name are set. The tests rely on the pushed memory reading as zero, so that a new
// node has no parent, children, siblings or attributes.
Node* Element(base::Arena* a, const char* name) {
  Node* n = (Node*)a->Push(sizeof(Node), 8, true);
  n->kind = kElementNode;
  n->name = base::ArenaStrDup(a, base::Str(name));
  return n;
}

void AddAttr(base::Arena* a, Node* n, const char* name, const char* value) {
  Attribute* at = (Attribute*)a->Push(sizeof(Attribute), 8, true);
  at->name = base::ArenaStrDup(a, base::Str(name));
  at->value = base::ArenaStrDup(a, base::Str(value));
  // appended at the end, keeping source order
  u32 pos = base::ArenaOffsetOf(a, at);
  // An attrs of 0 is an empty list, so the first attribute becomes its head. Later ones go behind
  // the attribute whose next is still 0.
  if (!n->attrs) {
    n->attrs = pos;
    return;
  }
  Attribute* last = AttributeAt(a, n->attrs);
  while (last->next) last = AttributeAt(a, last->next);
  last->next = pos;
}

// A space follows each name, the last one included, which is why expected strings such as "id
// class " end in one.
std::string AttrOrder(base::Arena* a, const Node* n) {
  std::string out;
  for (Attribute* at = AttributeAt(a, n->attrs); at; at = AttributeAt(a, at->next)) {
    out += html_test::Get(a, at->name) + " ";
  }
  return out;
}

}  // namespace

TEST(HtmlNodeTree, AppendLinksFirstLastAndSiblings) {
  ArenaGuard g;
  Node* p = Element(g.arena, "p");
  Node* a = Element(g.arena, "a");
  Node* b = Element(g.arena, "b");
  NodeAppend(g.arena, p, a);
  EXPECT_EQ(p->first_child, base::ArenaOffsetOf(g.arena, a));
  EXPECT_EQ(p->last_child, base::ArenaOffsetOf(g.arena, a));
  EXPECT_EQ(NodeParent(g.arena, a), p);
  // The second append has to leave first_child at a, move last_child to b and link a to b.
  NodeAppend(g.arena, p, b);
  EXPECT_EQ(p->first_child, base::ArenaOffsetOf(g.arena, a));
  EXPECT_EQ(p->last_child, base::ArenaOffsetOf(g.arena, b));
  EXPECT_EQ(NodeNextSibling(g.arena, a), b);
  EXPECT_EQ(b->next_sibling, 0u);
}

TEST(HtmlNodeTree, InsertBeforeFirstAndLaterChildKeepsLastChild) {
  ArenaGuard g;
  Node* p = Element(g.arena, "p");
  Node* a = Element(g.arena, "a");
  Node* c = Element(g.arena, "c");
  NodeAppend(g.arena, p, a);
  NodeAppend(g.arena, p, c);
  // Both inserts go in front of an existing child, so c stays last and last_child must keep the
  // offset read here.
  u32 last = p->last_child;
  InsertBefore(g.arena, a, Element(g.arena, "first"));
  InsertBefore(g.arena, c, Element(g.arena, "b"));
  EXPECT_EQ(DumpNode(g.arena, p), "p(first, a, b, c)");
  EXPECT_EQ(p->last_child, last);
  // A node without a parent has no child list to insert into, so x must come back with neither a
  // parent nor a sibling link.
  Node* orphan = Element(g.arena, "orphan");
  Node* x = Element(g.arena, "x");
  InsertBefore(g.arena, orphan, x);
  EXPECT_EQ(x->parent, 0u);
  EXPECT_EQ(x->next_sibling, 0u);
}

TEST(HtmlNodeTree, EnsureWrapperMakesOneImpliedElement) {
  ArenaGuard g;
  Builder b = {};
  b.arena = g.arena;
  Node* doc = (Node*)g.arena->Push(sizeof(Node), 8, true);
  // The first call finds the slot null, makes the element and stores it there; the second finds it
  // filled and returns the same node. The star in the dump marks an element that no tag asked for.
  Node* slot = nullptr;
  Node* first = EnsureWrapper(&b, &slot, "html", doc);
  Node* second = EnsureWrapper(&b, &slot, "html", doc);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(slot, first);
  EXPECT_EQ(html_test::DumpChildren(g.arena, doc), "html*");
}

TEST(HtmlNodeTree, MergeAttrsAddsOnlyNewNamesInFront) {
  ArenaGuard g;
  Node* n = Element(g.arena, "body");
  AddAttr(g.arena, n, "class", "old");
  Node* incoming = Element(g.arena, "body");
  AddAttr(g.arena, incoming, "id", "i");
  AddAttr(g.arena, incoming, "class", "new");
  // The incoming id is new and goes in front, while class is already on n, so its value stays
  // "old" and "new" is dropped.
  MergeAttrs(g.arena, n, AttributeAt(g.arena, incoming->attrs));
  EXPECT_EQ(AttrOrder(g.arena, n), "id class ");
  EXPECT_EQ(Text(AttrValue(g.arena, n, "class")), "old");

  Node* m = Element(g.arena, "html");
  AddAttr(g.arena, m, "a", "1");
  Node* bc = Element(g.arena, "html");
  AddAttr(g.arena, bc, "b", "2");
  AddAttr(g.arena, bc, "c", "3");
  MergeAttrs(g.arena, m, AttributeAt(g.arena, bc->attrs));
  EXPECT_EQ(AttrOrder(g.arena, m), "b c a ");  // in front, in their own order
}

TEST(HtmlNodeTree, ReadersFindAttributesIgnoringCase) {
  ArenaGuard g;
  Node* n = Element(g.arena, "a");
  AddAttr(g.arena, n, "href", "/x");
  EXPECT_EQ(Text(AttrValue(g.arena, n, "HREF")), "/x");
  EXPECT_EQ(Attr(g.arena, n, "title"), nullptr);
  EXPECT_EQ(Text(NodeName(g.arena, n)), "a");
  EXPECT_EQ(NodeParent(g.arena, n), nullptr);
  EXPECT_EQ(Attr(nullptr, n, "href"), nullptr);
}

TEST(HtmlNodeTree, NameClasses) {
  // "im" and "brx" begin with the listed names "i" and "br", so they catch a match on a prefix
  // instead of the whole name. The empty name belongs to neither class.
  struct Case {
    const char* name;
    bool isVoid, formatting;
  } cases[] = {
      {"br", true, false},    {"basefont", true, false},  {"wbr", true, false},    {"area", true, false},
      {"track", true, false}, {"template", false, false}, {"p", false, false},     {"strong", false, true},
      {"nobr", false, true},  {"span", false, false},     {"", false, false},      {"b", false, true},
      {"a", false, true},     {"s", false, true},         {"strike", false, true}, {"bgsound", true, false},
      {"input", true, false}, {"i", false, true},         {"im", false, false},    {"brx", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsVoid(c.name), c.isVoid) << c.name;
    EXPECT_EQ(IsFormatting(c.name), c.formatting) << c.name;
  }
}

TEST(HtmlNodeTree, NullArgumentsDoNothing) {
  ArenaGuard g;
  Node* p = Element(g.arena, "p");
  // Passing p as its own parent makes a missed null check visible: p would become its own child
  // and first_child would no longer be 0.
  NodeAppend(nullptr, p, p);
  NodeAppend(g.arena, nullptr, p);
  InsertBefore(g.arena, nullptr, p);
  MergeAttrs(g.arena, nullptr, nullptr);
  EXPECT_EQ(p->first_child, 0u);
  EXPECT_EQ(NodeAt(g.arena, 0), nullptr);
}
