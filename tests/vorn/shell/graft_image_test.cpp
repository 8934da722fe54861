// A template body grafted as one block copy against the same body copied node by node: every
// field of every node, op and argument, the per-node lists, the structure number and the held
// policies, over a table of bodies; then the copies' independence from the body and from each
// other, lists that grow past the block, a body changed after its first graft, and running out
// of memory. A call's graft with its slots written in place against the same graft written slot
// by slot, over a table of values, for a body copied as a block and one copied by parts, with a
// slot the writes refuse and without memory.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vorn/shell/graft_image.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::shell {
namespace {

using test::BoundedArena;
using test::Dump;
using test::ElementBadge;
using test::ExhaustArena;
using test::Kind;
using test::N;
using test::Op;
using test::S;

// A null text and an empty one count as different, so nullness is settled before length, and the
// bytes are read only when both texts are present. A failed ASSERT returns from this helper alone;
// the caller carries on with its next field, so one bad text can be followed by further failures.
void BlockSameText(base::Str a, base::Str b, const std::string& where) {
  ASSERT_EQ(a.s == nullptr, b.s == nullptr) << where;
  ASSERT_EQ(a.len, b.len) << where;
  if (!a.s) return;
  EXPECT_EQ(std::string(a.s, (size_t)a.len), std::string(b.s, (size_t)b.len)) << where;
  // Only the first text's terminator is read, which is why the tests pass the copy under test
  // first and the reference copy second. The byte lies just past the counted length, so a text
  // needs len + 1 readable bytes.
  EXPECT_EQ(a.s[a.len], '\0') << where << " ends with a NUL";
}

// The numbers are compared exactly, without a tolerance, because a copy carries them over and
// computes nothing.
void BlockSameBackground(const BackgroundSpec& a, const BackgroundSpec& b, const std::string& where) {
  EXPECT_EQ(a.kind, b.kind) << where;
  BlockSameText(a.color, b.color, where + " colour");
  BlockSameText(a.from_color, b.from_color, where + " from");
  BlockSameText(a.to_color, b.to_color, where + " to");
  BlockSameText(a.color_space, b.color_space, where + " colour space");
  BlockSameText(a.text, b.text, where + " text");
  EXPECT_EQ(a.opacity, b.opacity) << where;
  EXPECT_EQ(a.angle, b.angle) << where;
  EXPECT_EQ(a.from_position, b.from_position) << where;
  EXPECT_EQ(a.to_position, b.to_position) << where;
  EXPECT_EQ(a.slash_width, b.slash_width) << where;
  EXPECT_EQ(a.slash_interval, b.slash_interval) << where;
  EXPECT_EQ(a.checker_size, b.checker_size) << where;
}

// Fields are compared whatever the kind is, so a number value must also agree in its boolean,
// string, background and shadow fields. A copy that left the unused ones unset would fail here.
void BlockSameValue(const Bridged& a, const Bridged& b, const std::string& where) {
  ASSERT_EQ(a.kind, b.kind) << where;
  EXPECT_EQ(a.boolean, b.boolean) << where;
  EXPECT_EQ(a.number, b.number) << where;
  BlockSameText(a.string, b.string, where + " string");
  ASSERT_EQ(a.background == nullptr, b.background == nullptr) << where;
  if (a.background) BlockSameBackground(*a.background, *b.background, where + " background");
  ASSERT_EQ(a.shadow_count, b.shadow_count) << where;
  ASSERT_EQ(a.shadows == nullptr, b.shadows == nullptr) << where;
  // The count alone does not admit the loop: both sides may hold a null array, and then no element
  // is read.
  for (i32 i = 0; a.shadows && i < a.shadow_count; i++) {
    const ShadowSpec &x = a.shadows[i], &y = b.shadows[i];
    std::string at = where + " shadow " + std::to_string(i);
    EXPECT_EQ(x.x, y.x) << at;
    EXPECT_EQ(x.y, y.y) << at;
    EXPECT_EQ(x.blur, y.blur) << at;
    EXPECT_EQ(x.spread, y.spread) << at;
    EXPECT_EQ(x.inset, y.inset) << at;
    BlockSameText(x.color, y.color, at);
  }
}

// Every field the two copies hold, node by node, and the arena-wide state.
void BlockSameArena(const SpecArena& a, const SpecArena& b) {
  // This has to stop the function when the lengths differ, since the loop below uses a's length to
  // index b's lists too.
  ASSERT_EQ(a.Len(), b.Len());
  EXPECT_EQ(a.structure, b.structure);
  // Only the number of held policies is compared here; which policy a node points at is checked
  // node by node below.
  EXPECT_EQ(a.policies.len, b.policies.len);
  for (u32 i = 0; i < a.Len(); i++) {
    std::string where = "node " + std::to_string(i);
    EXPECT_EQ(a.attached[(int)i], b.attached[(int)i]) << where;
    EXPECT_EQ(a.claimed[(int)i], b.claimed[(int)i]) << where;
    EXPECT_EQ(a.parent[(int)i], b.parent[(int)i]) << where;
    EXPECT_EQ(a.height[(int)i], b.height[(int)i]) << where;
    const SpecNode& x = *a.Node(i);
    const SpecNode& y = *b.Node(i);
    const Component &c = x.component, &d = y.component;
    EXPECT_EQ(c.kind, d.kind) << where;
    BlockSameText(c.id, d.id, where + " id");
    BlockSameText(c.text, d.text, where + " text");
    EXPECT_EQ(c.markdown, d.markdown) << where;
    // Compared by address: both copies must refer to the same policy object, not to equal ones.
    EXPECT_EQ(c.policy, d.policy) << where;
    EXPECT_EQ(c.handle, d.handle) << where;
    EXPECT_EQ(c.index, d.index) << where;
    EXPECT_EQ(c.stroke_width, d.stroke_width) << where;
    ASSERT_EQ(c.paint == nullptr, d.paint == nullptr) << where << " paint";
    if (c.paint) BlockSameBackground(*c.paint, *d.paint, where + " paint");
    EXPECT_EQ(c.payload.build, d.payload.build) << where;
    EXPECT_EQ(c.payload.tag, d.payload.tag) << where;
    EXPECT_EQ(x.building, y.building) << where;
    ASSERT_EQ(x.ops.Size(), y.ops.Size()) << where;
    for (int j = 0; j < x.ops.Size(); j++) {
      const SpecOp &o = NodeOp(x, j), &p = NodeOp(y, j);
      std::string at = where + " op " + std::to_string(j);
      EXPECT_EQ(o.kind, p.kind) << at;
      BlockSameText(o.name, p.name, at + " name");
      EXPECT_EQ(o.callback, p.callback) << at;
      // Node numbers are positions in the whole arena, not offsets within one body. The two sides
      // can match only if both arenas received the same pushes and grafts in the same order.
      EXPECT_EQ(o.node, p.node) << at;
      ASSERT_EQ(o.arg_count, p.arg_count) << at;
      ASSERT_EQ(o.args == nullptr, p.args == nullptr) << at;
      for (i32 k = 0; o.args && k < o.arg_count; k++) BlockSameValue(o.args[k], p.args[k], at);
    }
    ASSERT_EQ(x.children.Size(), y.children.Size()) << where;
    for (int j = 0; j < x.children.Size(); j++) EXPECT_EQ(NodeChild(x, j), NodeChild(y, j)) << where;
  }
}

// The operation's kind follows from args alone: a null args gives the nullary style, whatever the
// count says.
SpecOp BlockStyle(const char* name, Bridged* args = nullptr, int count = 0) {
  return Op(args ? SpecOpStyle : SpecOpNullaryStyle, name, args, count);
}

// The table is shared by the comparison test and the out-of-memory test, so record runs more than
// once per process and has to give the same body each time.
struct BodyCase {
  const char* what;
  bool block;  // whether its grafts go in as one block
  // Records the body into the arena and returns its root.
  std::function<u32(SpecArena&, Policy*)> record;
};

const std::vector<BodyCase>& BodyCases() {
  static const std::vector<BodyCase> cases = {
      {"a text slot two levels down", true,
       [](SpecArena& a, Policy*) {
         u32 root = a.Push(Kind(SpecDiv, "row"));
         u32 inner = a.Push(Kind(1));
         u32 slot = a.Push(Kind(SpecText, ""));
         u32 fixed = a.Push(Kind(SpecText, "fixed"));
         EXPECT_TRUE(a.Attach(inner, slot, nullptr));
         EXPECT_TRUE(a.Attach(inner, fixed, nullptr));
         EXPECT_TRUE(a.Attach(root, inner, nullptr));
         return root;
       }},
      {"styles with every kind of argument", true,
       [](SpecArena& a, Policy*) {
         u32 root = a.Push(Kind(SpecDiv));
         // These arrays are static so that they stay valid after the lambda returns, for as long
         // as the recorded body is grafted from.
         static Bridged width[] = {N(40)};
         static Bridged colour[] = {S("muted")};
         static Bridged truth[] = {Bridged::Bool(true)};
         static Bridged nothing[] = {Bridged::Nil()};
         static BackgroundSpec gradient = [] {
           BackgroundSpec g;
           g.kind = BackgroundSpecLinearGradient;
           g.from_color = base::Str("red");
           g.to_color = base::Str("#00ff0080");
           g.color_space = base::Str("oklab");
           g.angle = 45;
           g.to_position = 0.75f;
           return g;
         }();
         static Bridged paint[] = {Bridged::Background(&gradient)};
         // The second shadow has no colour text and is inset, so the comparison also covers a null
         // text inside a shadow array.
         static ShadowSpec shadows[] = {{1, 2, 3, 4, base::Str("black"), false}, {0, 1, 2, 0, base::Str(), true}};
         static Bridged shadow[] = {Bridged::Shadows(shadows, 2)};
         static Bridged pair[] = {N(1.5), S("")};
         for (const SpecOp& op :
              {BlockStyle("p_2"), BlockStyle("w", width, 1), BlockStyle("bg", colour, 1), BlockStyle("flag", truth, 1),
               BlockStyle("bg", nothing, 1), BlockStyle("bg", paint, 1), BlockStyle("shadow", shadow, 1),
               Op(SpecOpCall, "scroll_to", pair, 2), BlockStyle("", nullptr, 0)}) {
           EXPECT_TRUE(a.PushOp(root, op, nullptr));
         }
         return root;
       }},
      {"a handler slot and an action", true,
       [](SpecArena& a, Policy*) {
         u32 root = a.Push(Kind(SpecButton, "go"));
         SpecOp click = Op(SpecOpHandler, "on_click");
         click.callback = ~0ull;
         SpecOp action = Op(SpecOpAction, "copy");
         action.callback = 7;
         EXPECT_TRUE(a.PushOp(root, click, nullptr));
         EXPECT_TRUE(a.PushOp(root, action, nullptr));
         return root;
       }},
      {"state styles, a group hover and a filled slot", true,
       [](SpecArena& a, Policy*) {
         u32 root = a.Push(Kind(SpecPopover, "pop"));
         u32 hover = a.Push(Kind(SpecDiv));
         EXPECT_TRUE(a.PushOp(hover, BlockStyle("underline"), nullptr));
         // The state style's node is claimed, not attached as a child, and is reached only through
         // the operation's node number. A graft has to shift that number as it shifts children: in
         // the body it is 1, but in an arena that already holds one host node the first copy's
         // root is 1 and this node is 2.
         EXPECT_TRUE(a.Claim(hover, nullptr));
         SpecOp state = Op(SpecOpStateStyle, "hover");
         state.node = hover;
         EXPECT_TRUE(a.PushOp(root, state, nullptr));
         u32 group = a.Push(Kind(SpecDiv));
         EXPECT_TRUE(a.Claim(group, nullptr));
         SpecOp over = Op(SpecOpGroupHover, "card");
         over.node = group;
         EXPECT_TRUE(a.PushOp(root, over, nullptr));
         u32 content = a.Push(Kind(SpecText, "inside"));
         EXPECT_TRUE(a.FillSlot(root, base::Str("content"), content, nullptr));
         return root;
       }},
      {"texts, paint and a policy", true,
       [](SpecArena& a, Policy* policy) {
         Component view = Kind(SpecTextView, "doc");
         view.text = base::Str("# Title");
         view.markdown = true;
         view.policy = policy;
         u32 root = a.Push(view);
         Component path = Kind(SpecPathFill);
         path.id = base::Str();
         BackgroundSpec paint;
         paint.kind = BackgroundSpecCheckerboard;
         paint.color = base::Str("accent");
         paint.text = base::Str("");
         paint.checker_size = 6;
         // The paint is a local that ends with this lambda while the body is grafted later, so the
         // case relies on Push taking its own copy of what the pointer leads to.
         path.paint = &paint;
         path.stroke_width = 2.5;
         path.handle = 99;
         path.index = -3;
         u32 drawn = a.Push(path);
         EXPECT_TRUE(a.Attach(root, drawn, nullptr));
         return root;
       }},
      {"a node wider than any first segment", true,
       [](SpecArena& a, Policy*) {
         u32 root = a.Push(Kind(SpecDiv));
         static std::vector<std::string> names;
         // The list is static and record runs again for another test; without the clear the second
         // run would hold 80 names.
         names.clear();
         // All names are added before any c_str() is taken, because a growing vector may move its
         // strings and leave earlier pointers dangling. Keep the two loops apart.
         for (int i = 0; i < 40; i++) names.push_back("m" + std::to_string(i));
         for (int i = 0; i < 40; i++) {
           EXPECT_TRUE(a.PushOp(root, BlockStyle(names[(size_t)i].c_str()), nullptr));
           EXPECT_TRUE(a.Attach(root, a.Push(Kind(SpecText, names[(size_t)i].c_str())), nullptr));
         }
         return root;
       }},
      {"a chain twelve levels deep", true,
       [](SpecArena& a, Policy*) {
         u32 top = a.Push(Kind(SpecText, "leaf"));
         // Built from the leaf upwards, so the root is the last node: the leaf is 0 and the top is
         // 11. This is the case where a template's root is not its first node, and it catches code
         // that takes the copy's root for the start of the copy.
         for (int i = 1; i < 12; i++) {
           u32 outer = a.Push(Kind(i % 2 ? 1 : 2));
           EXPECT_TRUE(a.Attach(outer, top, nullptr));
           top = outer;
         }
         return top;
       }},
      {"a registered payload, which is rebuilt per copy", false,
       [](SpecArena& a, Policy*) {
         u32 root = a.Push(Kind(SpecDiv));
         u32 label = a.Push(Kind(SpecText, "label"));
         // Static because the payload is given its address, which must still be valid when a graft
         // rebuilds the badge.
         static ComponentArgument arg;
         u32 badge = a.Push(ElementBadge(&arg, label));
         EXPECT_TRUE(a.Attach(root, label, nullptr));
         EXPECT_TRUE(a.Attach(root, badge, nullptr));
         return root;
       }},
  };
  return cases;
}

// Both arenas get the same host and the same two grafts, one through Graft and one through
// GraftByParts, so node numbers line up and the arenas can be compared whole. For a body that
// cannot go in as a block the two must agree just the same.
TEST(GraftImage, ABlockCopyHoldsWhatTheCopyByPartsHolds) {
  Policy* policy = PolicyNew();
  for (const BodyCase& c : BodyCases()) {
    SCOPED_TRACE(c.what);
    Template t;
    t.arena = new SpecArena();
    t.root = (i32)c.record(*t.arena, policy);
    EXPECT_EQ(TemplateGraftsAsBlock(t), c.block);
    {
      SpecArena block, parts;
      // The host keeps the copies from starting at node 0. With an empty arena, a first copy whose
      // node numbers were never shifted would look right.
      u32 host = block.Push(Kind(SpecDiv, "host"));
      ASSERT_EQ(parts.Push(Kind(SpecDiv, "host")), host);
      u32 first = block.Graft(t), second = block.Graft(t);
      ASSERT_EQ(parts.GraftByParts(t), first);
      ASSERT_EQ(parts.GraftByParts(t), second);
      // Graft returns the copy's root. For the twelve-node chain with root 11 after one host, the
      // first copy fills nodes 1 to 12 and returns 12, and the second returns 24, which is 12 +
      // 12.
      ASSERT_EQ(second, first + t.arena->Len());
      BlockSameArena(block, parts);
      EXPECT_EQ(Dump(block, second), Dump(*t.arena, (u32)t.root));
      // The copies are the arena's own: attached, grown with ops and children past their lists'
      // first segments, they stay what the same calls make of the copy by parts.
      for (SpecArena* a : {&block, &parts}) {
        // The first copy goes under the host while the second stays unattached and is the one that
        // grows, so both a reparented and an extended copy are compared afterwards.
        ASSERT_TRUE(a->Attach(host, first, nullptr));
        for (int i = 0; i < 20; i++) {
          ASSERT_TRUE(a->PushOp(second, BlockStyle("grown"), nullptr));
          ASSERT_TRUE(a->Attach(second, a->Push(Kind(SpecText, "more")), nullptr));
        }
      }
      BlockSameArena(block, parts);
      EXPECT_EQ(Dump(block, host), Dump(parts, host));
      // The copies share no memory with the body.
      for (u32 i = 0; i < t.arena->Len(); i++) {
        const BackgroundSpec* paint = t.arena->Node(i)->component.paint;
        // The copy's first node is its root less the body's root, so body node i is at second -
        // root + i. Subtracting the root matters when the body's root is not node 0.
        if (paint) EXPECT_NE(block.Node(second - (u32)t.root + i)->component.paint, paint) << "node " << i;
      }
      const SpecNode& body_root = *t.arena->Node((u32)t.root);
      const SpecNode& copy = *block.Node(first);
      // On char pointers EXPECT_NE compares addresses, not characters, which is the point here:
      // the same text in different memory. Null pointers are skipped, as two absent texts share
      // nothing.
      if (body_root.component.id.s) EXPECT_NE(copy.component.id.s, body_root.component.id.s);
      for (int j = 0; j < body_root.ops.Size(); j++) {
        const SpecOp& op = NodeOp(body_root, j);
        if (op.name.s) EXPECT_NE(NodeOp(copy, j).name.s, op.name.s);
        if (op.args) EXPECT_NE(NodeOp(copy, j).args, op.args);
      }
    }
    // The body holds references of its own, so its arena must go before the count is checked. What
    // remains is the one reference this test took from PolicyNew, released after the last case.
    delete t.arena;
    t.arena = nullptr;
    EXPECT_EQ(policy->refs, 1) << "the copies' references went with their arenas";
  }
  PolicyRelease(policy);
}

// Slot writes land in one copy only, never in the body or another copy.
TEST(GraftImage, SlotWritesStayInTheirOwnCopy) {
  Template t;
  t.arena = new SpecArena();
  SpecArena& body = *t.arena;
  Bridged red[] = {S("red")};
  u32 root = body.Push(Kind(SpecDiv));
  ASSERT_TRUE(body.PushOp(root, BlockStyle("bg", red, 1), nullptr));
  SpecOp click = Op(SpecOpHandler, "on_click");
  click.callback = ~0ull;
  ASSERT_TRUE(body.PushOp(root, click, nullptr));
  u32 label = body.Push(Kind(SpecText, ""));
  ASSERT_TRUE(body.Attach(root, label, nullptr));
  t.root = (i32)root;
  // A slot gives the node in the body, the kind of write (0 a text, 1 an argument, 2 a handler),
  // the operation's index and the argument's index. The second slot is thus argument 0 of the
  // root's operation 0, the bg style, and the third is operation 1, on_click.
  t.slots.Append(Slot{(i32)label, 0, 0, 0, 0});
  t.slots.Append(Slot{(i32)root, 1, 0, 0, 1});
  t.slots.Append(Slot{(i32)root, 2, 1, 0, 2});
  // Without this the test could pass on a copy by parts and say nothing about the block.
  ASSERT_TRUE(TemplateGraftsAsBlock(t));
  std::string recorded = Dump(body, root);

  SpecArena a;
  u32 first = a.Graft(t), second = a.Graft(t);
  SlotValue text{0, base::Str("one"), {}, 0};
  SlotValue colour{1, {}, S("blue"), 0};
  SlotValue handler{2, {}, {}, 42};
  for (int i = 0; i < 3; i++) {
    const SlotValue& v = i == 0 ? text : i == 1 ? colour : handler;
    // Slots hold body node numbers, so WriteSlot is told how far the copy is shifted from the
    // body. The arena was empty and the body has two nodes, so the first copy's shift is 0 and the
    // second's would be 2.
    ASSERT_TRUE(a.WriteSlot(first - (u32)t.root, t.slots[i], v, nullptr));
  }
  EXPECT_EQ(Dump(a, first), "div .bg(\"blue\") :on_click(fn)\n  text \"one\"\n");
  EXPECT_EQ(Dump(a, second), recorded);
  EXPECT_EQ(Dump(body, root), recorded);
  // The dump shows a handler as fn without its number, so the callbacks have to be read from the
  // operations themselves.
  EXPECT_EQ(NodeOp(*a.Node(first), 1).callback, 42u);
  EXPECT_EQ(NodeOp(*a.Node(second), 1).callback, ~0ull);
  EXPECT_EQ(NodeOp(*body.Node(root), 1).callback, ~0ull);
}

// A body that changes after its first graft is laid out again for the next.
TEST(GraftImage, ABodyChangedAfterAGraftIsCopiedAsItIsNow) {
  Template t;
  t.arena = new SpecArena();
  u32 root = t.arena->Push(Kind(SpecDiv));
  ASSERT_TRUE(t.arena->PushOp(root, BlockStyle("p_1"), nullptr));
  t.root = (i32)root;
  SpecArena a, parts;
  // This graft must come before the body is changed, as it is what gives the template a chance to
  // keep a layout that later goes out of date.
  u32 before = a.Graft(t);
  // The reference arena is grafted at the same two moments, so it too holds the one-node copy at 0
  // and the two-node copy at 1 and 2.
  parts.GraftByParts(t);
  ASSERT_TRUE(t.arena->PushOp(root, BlockStyle("m_1"), nullptr));
  ASSERT_TRUE(t.arena->Attach(root, t.arena->Push(Kind(SpecText, "added")), nullptr));
  u32 after = a.Graft(t);
  parts.GraftByParts(t);
  EXPECT_EQ(Dump(a, before), "div .p_1\n");
  EXPECT_EQ(Dump(a, after), "div .p_1 .m_1\n  text \"added\"\n");
  BlockSameArena(a, parts);
}

// Out of memory, a graft gives no node and leaves the arena as it was, whichever copy it takes.
TEST(GraftImage, AGraftWithoutMemoryGivesNoNodeAndChangesNothing) {
  for (const BodyCase& c : BodyCases()) {
    SCOPED_TRACE(c.what);
    Template t;
    t.arena = new SpecArena();
    Policy* policy = PolicyNew();
    t.root = (i32)c.record(*t.arena, policy);
    base::Arena* memory = BoundedArena();
    ASSERT_NE(memory, nullptr);
    {
      // The arena draws on the bounded memory, so it is scoped to end before that memory is
      // deleted.
      SpecArena a(memory);
      // Pushed while there is still memory; after the exhaustion below, the host is what a failed
      // graft has to leave alone.
      u32 host = a.Push(Kind(SpecDiv, "host"));
      ExhaustArena(memory);
      u64 structure = a.structure;
      EXPECT_EQ(a.Graft(t), kSpecNoNode);
      if (c.block) {
        EXPECT_EQ(a.Len(), host + 1) << "a block copy adds no node before it has its memory";
      }
      EXPECT_EQ(a.structure, structure);
      // The host holds no policy, so an entry here could only come from the failed graft, and
      // would keep a reference to a policy no finished copy uses.
      EXPECT_EQ(a.policies.len, 0);
    }
    base::ArenaDelete(memory);
    delete t.arena;
    t.arena = nullptr;
    EXPECT_EQ(policy->refs, 1);
    PolicyRelease(policy);
  }
}

// A row of every slot kind: a text child, a style's argument, the second argument of a call and
// a handler. With a badge (a registered payload) the body is copied by parts.
Template* SlottedRow(bool badge) {
  // The caller owns the result and frees it with FreeTemplate. Nodes are numbered in push order,
  // root 0, inner 1 and label 2, and the tests rely on these numbers.
  auto* t = new Template();
  t->arena = new SpecArena();
  SpecArena& body = *t->arena;
  static Bridged red[] = {S("red")};
  static Bridged pair[] = {N(1), S("start")};
  u32 root = body.Push(Kind(SpecDiv, "row"));
  EXPECT_TRUE(body.PushOp(root, BlockStyle("p_2"), nullptr));
  EXPECT_TRUE(body.PushOp(root, BlockStyle("bg", red, 1), nullptr));
  EXPECT_TRUE(body.PushOp(root, Op(SpecOpCall, "scroll_to", pair, 2), nullptr));
  EXPECT_TRUE(body.PushOp(root, Op(SpecOpHandler, "on_click"), nullptr));
  u32 inner = body.Push(Kind(SpecDiv));
  u32 label = body.Push(Kind(SpecText, ""));
  EXPECT_TRUE(body.Attach(inner, label, nullptr));
  EXPECT_TRUE(body.Attach(root, inner, nullptr));
  // The badge's nodes are pushed last, as 3 and 4, so the slots below point at the same nodes with
  // and without it.
  if (badge) {
    static ComponentArgument arg;
    u32 fixed = body.Push(Kind(SpecText, "badge"));
    EXPECT_TRUE(body.Attach(root, body.Push(ElementBadge(&arg, fixed)), nullptr));
  }
  t->root = (i32)root;
  t->slots.Append(Slot{(i32)label, 0, 0, 0, 0});
  t->slots.Append(Slot{(i32)root, 1, 1, 0, 1});
  // Operation 2 is scroll_to and argument 1 is its second, so the first argument has to come
  // through a graft unwritten.
  t->slots.Append(Slot{(i32)root, 1, 2, 1, 2});
  t->slots.Append(Slot{(i32)root, 2, 3, 0, 3});
  return t;
}

void FreeTemplate(Template* t) {
  delete t->arena;
  t->arena = nullptr;
  delete t;
}

// A call's graft writes what the slot writes one by one write, over values of every kind a slot
// takes (texts absent, empty and long; every kind of argument), into a block copy and a copy by
// parts alike, and counts as many changes.
TEST(GraftImage, ACallsGraftWritesWhatItsSlotWritesWrite) {
  static BackgroundSpec paint = [] {
    BackgroundSpec p;
    p.kind = BackgroundSpecCheckerboard;
    p.color = base::Str("accent");
    p.checker_size = 3;
    return p;
  }();
  static ShadowSpec shadow[] = {{1, 2, 3, 0, base::Str("black"), false}};
  std::string long_text(300, 'x');
  struct Values {
    const char* what;
    base::Str text;
    Bridged colour;
    Bridged second;
  } cases[] = {
      {"strings", base::Str("Row 1"), S("muted"), S("end")},
      {"empty texts", base::Str("", 0), S(""), Bridged::String(base::Str("", 0))},
      {"absent texts", base::Str(), Bridged::String(base::Str()), Bridged::Nil()},
      {"a long text and numbers", base::Str(long_text.c_str()), N(-2.5), Bridged::Bool(true)},
      {"a background and shadows", base::Str("ab\xF0\x9F\x98\x80"), Bridged::Background(&paint),
       Bridged::Shadows(shadow, 1)},
  };
  for (bool badge : {false, true}) {
    Template* t = SlottedRow(badge);
    EXPECT_EQ(TemplateGraftsAsBlock(*t), !badge);
    for (const Values& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (badge ? ", by parts" : ", as a block"));
      // The values stand in the order of the template's slots, and each one's leading number
      // repeats its slot's kind. Only the field for that kind is filled.
      SlotValue values[4] = {{0, c.text, {}, 0}, {1, {}, c.colour, 0}, {1, {}, c.second, 0}, {2, {}, {}, 42}};
      SpecArena call, one_by_one;
      u32 host = call.Push(Kind(SpecDiv, "host"));
      ASSERT_EQ(one_by_one.Push(Kind(SpecDiv, "host")), host);
      // The second round grafts into an arena that already holds a written copy, so its writes
      // must land at a larger shift: the roots are 1 and 4 without the badge, 1 and 6 with it.
      for (int round = 0; round < 2; round++) {
        SpecError error;
        u32 root = GraftCall(&call, *t, values, &error);
        ASSERT_NE(root, kSpecNoNode);
        EXPECT_EQ(error.kind, SpecErrorNone);
        u32 other = one_by_one.Graft(*t);
        ASSERT_EQ(other, root);
        for (int i = 0; i < 4; i++) {
          ASSERT_TRUE(one_by_one.WriteSlot(other - (u32)t->root, t->slots[i], values[i], nullptr)) << i;
        }
      }
      BlockSameArena(call, one_by_one);
      EXPECT_EQ(call.revision, one_by_one.revision);
      u32 second = host + 1 + t->arena->Len();
      EXPECT_EQ(Dump(call, second), Dump(one_by_one, second));
      EXPECT_EQ(NodeOp(*call.Node(second), 3).callback, 42u);
      // The written texts are the arena's own copies.
      const SpecNode& label = *call.Node(second + 2);
      if (c.text.s && c.text.len > 0) EXPECT_NE(label.component.id.s, c.text.s);
      if (c.colour.kind == BridgedString && c.colour.string.len > 0) {
        EXPECT_NE(NodeOp(*call.Node(second), 1).args[0].string.s, c.colour.string.s);
      }
    }
    FreeTemplate(t);
  }
}

// A slot the writes refuse (a handler slot over a style, a value of another kind than its slot,
// a node past the body) refuses a call's graft as it refuses the write, with its error.
TEST(GraftImage, ACallsGraftRefusesWhatTheSlotWriteRefuses) {
  // Apart from the third case, the value's kind agrees with the slot's, so the refusal comes from
  // the place the slot names: operation 1 is the bg style and not a handler, it has one argument
  // and so no argument 3, and the body has three nodes, not 41.
  struct Case {
    const char* what;
    Slot slot;
    u8 value_kind;
  } cases[] = {
      {"a handler slot over a style", Slot{0, 2, 1, 0, 3}, 2},
      {"an argument past the operation's", Slot{0, 1, 1, 3, 1}, 1},
      {"a value of another kind", Slot{0, 1, 1, 0, 1}, 0},
      {"a node past the body", Slot{40, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Template* t = SlottedRow(false);
    // The bad slot is the second, after a good one, so the one-by-one writes succeed once before
    // they are refused.
    t->slots[1] = c.slot;
    // The second value carries a text, an argument and a callback together, so it is never refused
    // for lacking data, only for its kind or its slot.
    SlotValue values[4] = {
        {0, base::Str("x"), {}, 0}, {c.value_kind, base::Str("y"), S("blue"), 9}, {1, {}, N(2), 0}, {2, {}, {}, 42}};
    SpecArena call, one_by_one;
    SpecError error, written;
    EXPECT_EQ(GraftCall(&call, *t, values, &error), kSpecNoNode);
    EXPECT_EQ(error.kind, SpecErrorStale);
    u32 other = one_by_one.Graft(*t);
    bool all = true;
    // The loop stops at the first refusal, so written still holds that write's error when it is
    // compared.
    for (int i = 0; all && i < 4; i++) {
      all = one_by_one.WriteSlot(other - (u32)t->root, t->slots[i], values[i], &written);
    }
    EXPECT_FALSE(all);
    EXPECT_EQ(written.kind, error.kind);
    FreeTemplate(t);
  }
}

// Out of memory, a call's graft gives no node, fills no error and adds no node.
TEST(GraftImage, ACallsGraftWithoutMemoryAddsNothing) {
  for (bool badge : {false, true}) {
    SCOPED_TRACE(badge ? "by parts" : "as a block");
    Template* t = SlottedRow(badge);
    base::Arena* memory = BoundedArena();
    ASSERT_NE(memory, nullptr);
    {
      SpecArena a(memory);
      u32 host = a.Push(Kind(SpecDiv, "host"));
      ExhaustArena(memory);
      SlotValue values[4] = {{0, base::Str("x"), {}, 0}, {1, {}, S("blue"), 0}, {1, {}, N(2), 0}, {2, {}, {}, 42}};
      SpecError error;
      EXPECT_EQ(GraftCall(&a, *t, values, &error), kSpecNoNode);
      // The values all fit their slots, so an empty error is how a caller tells running out of
      // memory from a refused slot, which reports SpecErrorStale.
      EXPECT_EQ(error.kind, SpecErrorNone);
      if (!badge) EXPECT_EQ(a.Len(), host + 1);
    }
    base::ArenaDelete(memory);
    FreeTemplate(t);
  }
}

}  // namespace
}  // namespace vorn::shell
