// The spec arena's rules as a table of refusals with their exact texts, mounting, grafting,
// virtual-item claims, snapshots, the structure number and the all-or-nothing building calls,
// then a seeded run of random calls that checks the arena's invariants after each one.

#include "vorn/shell/spec_arena.h"
#include "vorn/shell/material_cache.h"
#include "vorn/shell/spec_test_util.h"
#include "vorn/shell/style_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vorn::shell {
namespace {

using test::Text;

using test::BoundedArena;
using test::Dump;
using test::ElementBadge;
using test::ElementPayload;
using test::ExhaustArena;
using test::Kind;
using test::Op;

SpecOp Style(const char* name) {
  SpecOp op;
  op.kind = SpecOpNullaryStyle;
  op.name = base::Str(name);
  return op;
}

// Every parentless node's dump: the whole recorded description.
std::string DumpAll(const SpecArena& a) {
  std::string out;
  for (int i = 0; i < a.parent.len; i++) {
    if (a.parent[i] < 0) out += Dump(a, (u32)i);
  }
  return out;
}

// A chain of n nested divs; returns the outermost.
u32 Chain(SpecArena& a, int n) {
  u32 top = a.Push(Kind(SpecDiv));
  for (int i = 1; i < n; i++) {
    u32 outer = a.Push(Kind(SpecDiv));
    EXPECT_TRUE(a.Attach(outer, top, nullptr));
    top = outer;
  }
  return top;
}

const char* kClaimed =
    "this element was given to a method that takes one \xE2\x80\x94 a state style's declarations, or a named slot "
    "such as content \xE2\x80\x94 and cannot also be added to the tree";
const char* kStale =
    "this element belongs to a previous render pass; elements are single-use values and must be rebuilt each time "
    "render runs";
const char* kMounted =
    "a child view handle can be mounted only once in one snapshot; create a second Entity for a second position";
const char* kTooDeep =
    "this element would nest the description more than 64 levels deep; elements, filled slots and component element "
    "arguments may nest at most 64 levels";
const char* kCycle = "an element cannot be placed inside itself or inside an element it contains";

TEST(SpecArena, RefusalsTable) {
  struct Case {
    const char* what;
    std::function<bool(SpecArena&, SpecError*)> call;
    u8 kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"attach a node that filled a slot",
       [](SpecArena& a, SpecError* e) {
         u32 pop = a.Push(Kind(SpecPopover)), content = a.Push(Kind(SpecDiv)), box = a.Push(Kind(SpecDiv));
         EXPECT_TRUE(a.FillSlot(pop, base::Str("content"), content, nullptr));
         return a.Attach(box, content, e);
       },
       1, kClaimed},
      {"an index at the node count",
       [](SpecArena& a, SpecError* e) {
         u32 box = a.Push(Kind(SpecDiv));
         return a.Attach(box, a.Len(), e);
       },
       2, kStale},
      {"a style after the node was attached",
       [](SpecArena& a, SpecError* e) {
         u32 parent = a.Push(Kind(SpecDiv)), child = a.Push(Kind(SpecDiv));
         EXPECT_TRUE(a.Attach(parent, child, nullptr));
         return a.PushOp(child, Style("flex"), e);
       },
       3, "element `div` was already added to a parent; elements are single-use values"},
      {"filling a slot with an attached node",
       [](SpecArena& a, SpecError* e) {
         u32 parent = a.Push(Kind(SpecDiv)), child = a.Push(Kind(SpecButton)), pop = a.Push(Kind(SpecPopover));
         EXPECT_TRUE(a.Attach(parent, child, nullptr));
         return a.FillSlot(pop, base::Str("content"), child, e);
       },
       3, "element `Button` was already added to a parent; elements are single-use values"},
      {"attaching a node to itself",
       [](SpecArena& a, SpecError* e) {
         u32 box = a.Push(Kind(SpecDiv));
         return a.Attach(box, box, e);
       },
       4, "an element cannot be added to itself"},
      {"a child view mounted twice",
       [](SpecArena& a, SpecError* e) {
         Component view = Kind(SpecChildView);
         view.handle = 7;
         EXPECT_TRUE(a.PushChildView(view, nullptr, nullptr));
         return a.PushChildView(view, nullptr, e);
       },
       5, kMounted},
      {"a dock entity mounted twice",
       [](SpecArena& a, SpecError* e) {
         EXPECT_TRUE(a.PushDockArea(0x100000002ull, nullptr, nullptr));
         return a.PushDockArea(0x100000002ull, nullptr, e);
       },
       5, kMounted},
      {"a 64-level chain under one more element",
       [](SpecArena& a, SpecError* e) {
         u32 top = Chain(a, 64);
         EXPECT_EQ(a.height[(int)top], 64);
         u32 outer = a.Push(Kind(SpecDiv));
         return a.Attach(outer, top, e);
       },
       6, kTooDeep},
      {"a 63-level chain filling a slot of a node that fills a slot itself",
       [](SpecArena& a, SpecError* e) {
         u32 filler = Chain(a, 63), inner = a.Push(Kind(SpecPopover)), outer = a.Push(Kind(SpecPopover));
         EXPECT_TRUE(a.FillSlot(outer, base::Str("content"), inner, nullptr));
         SpecOp slot;
         slot.kind = SpecOpSlot;
         slot.name = base::Str("content");
         slot.node = filler;
         return a.PushOp(inner, slot, e);
       },
       6, kTooDeep},
      {"an element attached to the node that fills its slot",
       [](SpecArena& a, SpecError* e) {
         u32 pop = a.Push(Kind(SpecPopover)), content = a.Push(Kind(SpecDiv));
         EXPECT_TRUE(a.FillSlot(pop, base::Str("content"), content, nullptr));
         return a.Attach(content, pop, e);
       },
       7, kCycle},
      {"a component holding an element argument that holds the component",
       [](SpecArena& a, SpecError* e) {
         u32 outer = a.Push(Kind(SpecDiv)), inner = a.Push(Kind(SpecDiv));
         a.Hold(outer, &inner, 1);
         return a.CheckHold(true, inner, &outer, 1, e);
       },
       7, kCycle},
  };
  for (const Case& c : cases) {
    SpecArena a;
    SpecError error;
    EXPECT_FALSE(c.call(a, &error)) << c.what;
    EXPECT_EQ(error.kind, c.kind) << c.what;
    base::Str text = SpecErrorMessage(nullptr, error);
    EXPECT_EQ(Text(text), c.message) << c.what;
    base::StrFree(text);
  }
  SpecError none;
  EXPECT_EQ(SpecErrorMessage(nullptr, none).s, nullptr);
  none.kind = 8;
  EXPECT_EQ(SpecErrorMessage(nullptr, none).s, nullptr);
}

// The id a node without one is keyed by: every digit of the index, at both ends of its range,
// NUL-terminated in the given arena (or the temp arena).
TEST(SpecArena, NodeIdsSpellTheWholeIndex) {
  struct Case {
    u32 index;
    const char* id;
  };
  const Case cases[] = {{0, "vorn-shell-spec-0"},
                        {7, "vorn-shell-spec-7"},
                        {10, "vorn-shell-spec-10"},
                        {1000000, "vorn-shell-spec-1000000"},
                        {4294967295u, "vorn-shell-spec-4294967295"}};
  base::Arena* memory = base::ArenaNew();
  for (const Case& c : cases) {
    for (base::Arena* where : {memory, (base::Arena*)nullptr}) {
      base::Str id = SpecNodeId(where, c.index);
      EXPECT_EQ(Text(id), c.id) << c.index;
      ASSERT_NE(id.s, nullptr);
      EXPECT_EQ(id.s[id.len], '\0') << c.index;
    }
  }
  base::ArenaDelete(memory);
}

// Arenas made and dropped one after another (a list's rows each frame) pass their cache memory
// on: an entry of the later arena holds only what its own node says, whatever an earlier arena's
// entry at the same place held.
TEST(SpecArena, AnArenaAfterAnotherCachesOnlyItsOwnNodes) {
  for (int round = 0; round < 6; round++) {
    {
      SpecArena earlier;
      u32 node = earlier.Push(Kind(SpecText, "earlier"));
      SpecError e;
      ASSERT_TRUE(earlier.PushOp(node, Op(SpecOpNullaryStyle, "p_2"), &e));
      Bridged red = Bridged::String(base::Str("red"));
      ASSERT_TRUE(earlier.PushOp(node, Op(SpecOpStyle, "border_color", &red, 1), &e));
      ASSERT_TRUE(earlier.PushOp(node, Op(SpecOpCall, "transition"), &e));
      ASSERT_TRUE(earlier.Attach(node, earlier.Push(Kind(SpecDiv)), &e));
      const MaterialNodeInfo* info = MaterialInfoOf(earlier, node);
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->style_count, 2);
      EXPECT_EQ(info->child_count, 1);
    }
    SpecArena later;
    u32 node = later.Push(Kind(SpecDiv));
    const MaterialNodeInfo* info = MaterialInfoOf(later, node);
    ASSERT_NE(info, nullptr) << round;
    EXPECT_EQ(info->kind, SpecDiv) << round;
    EXPECT_EQ(info->style_count, 0) << round;
    EXPECT_EQ(info->styles, nullptr) << round;
    EXPECT_EQ(info->child_count, 0) << round;
    EXPECT_EQ(info->children, nullptr) << round;
    EXPECT_EQ(info->id.len, 0) << round;
    EXPECT_EQ(info->flags, MaterialKnown) << round;
    EXPECT_EQ(MaterialInfoOf(later, node + 1), nullptr) << "no node there";
  }
}

// After a reset the arena's copy of a new name lies where the copy of the last one lay: a cached
// resolution of a name of the same length, matched by that place in the earlier fill, is not
// taken for the new name.
TEST(SpecArena, ANameCopiedWhereAnotherLayResolvesAsItself) {
  SpecArena a;
  const char* kNames[] = {"px_2", "py_2", "px_2", "m_10", "mx_1"};
  const char* first_copy = nullptr;
  for (const char* name : kNames) {
    a.Reset();
    u32 node = a.Push(Kind(SpecDiv));
    ASSERT_TRUE(a.PushOp(node, Op(SpecOpNullaryStyle, name), nullptr));
    const MaterialNodeInfo* info = MaterialInfoOf(a, node);
    ASSERT_NE(info, nullptr) << name;
    ASSERT_EQ(info->style_count, 1) << name;
    const SpecOp& op = *info->styles[0].op;
    if (!first_copy) first_copy = op.name.s;
    ASSERT_EQ(op.name.s, first_copy) << name << ": the copy lies where the first one did";
    ResolvedStyle direct = ResolveStyleOp(op);
    ResolvedStyle cached = info->styles[0].style;
    EXPECT_EQ(cached.how, direct.how) << name;
    EXPECT_EQ(cached.fam, direct.fam) << name;
    EXPECT_EQ(cached.len.kind, direct.len.kind) << name;
    EXPECT_EQ(cached.len.value, direct.len.value) << name;
    EXPECT_EQ(cached.len.rem, direct.len.rem) << name;
  }
}

// Every style op of a filled cache entry resolves as the op alone does, when the rows repeat ops
// of one name with other numbers, other argument kinds, names that are prefixes of each other and
// names too long to be remembered, in one arena and then in the next.
TEST(SpecArena, CachedStyleResolutionsMatchTheOps) {
  struct Case {
    u8 kind;
    const char* name;
    std::vector<Bridged> args;
  };
  const std::string kLong = "min_w_" + std::string(30, '1');
  const Case kCases[] = {
      {SpecOpStyle, "h", {Bridged::Number(24)}},
      {SpecOpStyle, "h", {Bridged::Number(10)}},
      {SpecOpStyle, "h", {Bridged::String(base::Str("50%"))}},
      {SpecOpStyle, "h", {Bridged::String(base::Str("wide"))}},
      {SpecOpStyle, "h", {Bridged::Number(-0.0)}},
      {SpecOpStyle, "h", {Bridged::Number(0)}},
      {SpecOpStyle, "w", {Bridged::Number(24)}},
      {SpecOpStyle, "rounded", {Bridged::Number(4)}},
      {SpecOpStyle, "gap", {Bridged::Number(NAN)}},
      {SpecOpStyle, "opacity", {Bridged::Number(0.5)}},
      {SpecOpStyle, "h", {Bridged::Number(24), Bridged::Number(1)}},
      {SpecOpStyle, "bg", {Bridged::String(base::Str("#336699"))}},
      {SpecOpNullaryStyle, "px_2", {}},
      {SpecOpNullaryStyle, "px_2", {Bridged::Number(3)}},
      {SpecOpNullaryStyle, "p_2", {}},
      {SpecOpNullaryStyle, "px_20", {}},
      {SpecOpNullaryStyle, "items_center", {}},
      {SpecOpNullaryStyle, "rounded_sm", {}},
      {SpecOpNullaryStyle, "no_such_style", {}},
      {SpecOpNullaryStyle, kLong.c_str(), {}},
      {SpecOpStyle, "px", {Bridged::Number(2)}},
  };
  // Rounds 0 and 1 name every op from the table's texts; rounds 2 and 3 record into one arena,
  // reset between them, naming each op from a buffer of its own, first in the reverse order:
  // copies of one text at several places, and after the reset other texts where earlier copies
  // lay.
  SpecArena reused;
  for (int arena_round = 0; arena_round < 4; arena_round++) {
    SpecArena fresh;
    bool own_texts = arena_round >= 2;
    SpecArena& a = own_texts ? reused : fresh;
    if (arena_round == 3) a.Reset();
    std::vector<u32> rows;
    std::vector<std::string> texts;
    texts.reserve(3 * std::size(kCases));
    for (int repeat = 0; repeat < 3; repeat++) {
      for (size_t k = 0; k < std::size(kCases); k++) {
        const Case& c = kCases[arena_round == 2 ? std::size(kCases) - 1 - k : k];
        u32 node = a.Push(Kind(SpecDiv));
        Bridged* args = const_cast<Bridged*>(c.args.data());
        SpecOp op = Op(c.kind, c.name, c.args.empty() ? nullptr : args, (int)c.args.size());
        if (own_texts) {
          texts.emplace_back(c.name);
          op.name = base::Str(texts.back().data(), (int)texts.back().size());
        }
        ASSERT_TRUE(a.PushOp(node, op, nullptr));
        rows.push_back(node);
      }
    }
    for (u32 node : rows) {
      const MaterialNodeInfo* info = MaterialInfoOf(a, node);
      ASSERT_NE(info, nullptr);
      ASSERT_EQ(info->style_count, 1);
      const SpecOp& op = *info->styles[0].op;
      ResolvedStyle cached = info->styles[0].style;
      ResolvedStyle direct = ResolveStyleOp(op);
      std::string what = Text(op.name) + " #" + std::to_string(node);
      EXPECT_EQ(cached.how, direct.how) << what;
      EXPECT_EQ(cached.fam, direct.fam) << what;
      EXPECT_EQ(cached.setter, direct.setter) << what;
      EXPECT_EQ(cached.len.kind, direct.len.kind) << what;
      EXPECT_EQ(std::memcmp(&cached.len.value, &direct.len.value, sizeof direct.len.value), 0) << what;
      EXPECT_EQ(cached.len.rem, direct.len.rem) << what;
      EXPECT_EQ(std::memcmp(&cached.color, &direct.color, sizeof direct.color), 0) << what;
    }
  }
}

// Ops of one name read from the same text share one copy of it in the arena; a name read from
// text that now says something else, or recorded after a reset, gets a copy of its own, so every
// op keeps the name it was given.
TEST(SpecArena, OpNamesShareTheirCopyOnlyWhileTheTextIsTheSame) {
  SpecArena a;
  u32 node = a.Push(Kind(SpecDiv));
  char text[16] = "px_2";
  SpecOp op = Style("px_2");
  op.name = base::Str(text, 4);
  ASSERT_TRUE(a.PushOp(node, op, nullptr));
  ASSERT_TRUE(a.PushOp(node, op, nullptr));
  // The same place now holds another name of the same length, then a longer one.
  std::memcpy(text, "gap1", 4);
  ASSERT_TRUE(a.PushOp(node, op, nullptr));
  std::memcpy(text, "items_center", 12);
  op.name = base::Str(text, 12);
  ASSERT_TRUE(a.PushOp(node, op, nullptr));
  const SpecNode& n = *a.Node(node);
  ASSERT_EQ(n.ops.Size(), 4);
  EXPECT_EQ(Text(NodeOp(n, 0).name), "px_2");
  EXPECT_EQ(Text(NodeOp(n, 1).name), "px_2");
  EXPECT_EQ(Text(NodeOp(n, 2).name), "gap1");
  EXPECT_EQ(Text(NodeOp(n, 3).name), "items_center");
  EXPECT_EQ(NodeOp(n, 0).name.s, NodeOp(n, 1).name.s) << "one copy for the repeated name";
  EXPECT_NE(NodeOp(n, 0).name.s, text) << "copied, not borrowed";
  EXPECT_EQ(NodeOp(n, 1).name.s[4], '\0');
  EXPECT_EQ(NodeOp(n, 3).name.s[12], '\0');

  a.Reset();
  u32 again = a.Push(Kind(SpecDiv));
  std::memcpy(text, "rounded_sm", 10);
  op.name = base::Str(text, 10);
  ASSERT_TRUE(a.PushOp(again, op, nullptr));
  // Arena memory after the reset is reused: the copy made before it may lie where new text is now.
  char filler[64];
  std::memset(filler, 'z', sizeof filler);
  a.CopyName(base::Str(filler, 40));
  ASSERT_TRUE(a.PushOp(again, op, nullptr));
  EXPECT_EQ(Text(NodeOp(*a.Node(again), 0).name), "rounded_sm");
  EXPECT_EQ(Text(NodeOp(*a.Node(again), 1).name), "rounded_sm");
  EXPECT_EQ(NodeOp(*a.Node(again), 0).name.s, NodeOp(*a.Node(again), 1).name.s);
  EXPECT_EQ(Text(a.CopyName(base::Str())), "");
  EXPECT_EQ(a.CopyName(base::Str()).s, nullptr);
}

// A lasting name shares its copy by its address alone, and only with copies made from it as a
// lasting name: text that a place held before or after as any other name is compared, so an op
// never takes the name of another that lay where its own lies.
TEST(SpecArena, ALastingNameSharesOnlyACopyOfALastingName) {
  struct Case {
    const char* name;
    bool first_lasting, second_lasting;
    const char* second_text;  // written where the first name's text lay
    bool shared;              // the second op takes the first op's copy
  } cases[] = {
      {"both lasting", true, true, "px_2", true},
      {"a lasting name after the same text", false, true, "px_2", true},
      {"a lasting name after other text", false, true, "gap1", false},
      {"other text after a lasting name", true, false, "gap1", false},
      {"the same text after a lasting name", true, false, "px_2", true},
  };
  for (const Case& c : cases) {
    SpecArena a;
    u32 node = a.Push(Kind(SpecDiv));
    char text[8] = "px_2";
    SpecOp op = Style("");
    op.name = base::Str(text, 4);
    ASSERT_TRUE(a.PushOp(node, op, nullptr, c.first_lasting)) << c.name;
    std::memcpy(text, c.second_text, 4);
    ASSERT_TRUE(a.PushOp(node, op, nullptr, c.second_lasting)) << c.name;
    const SpecNode& n = *a.Node(node);
    EXPECT_EQ(Text(NodeOp(n, 0).name), "px_2") << c.name;
    EXPECT_EQ(Text(NodeOp(n, 1).name), c.second_text) << c.name;
    EXPECT_EQ(NodeOp(n, 0).name.s == NodeOp(n, 1).name.s, c.shared) << c.name;
  }
}

// An op whose name shares an earlier copy adds the term a fresh copy of the name would: the
// structure number of ops named from one reused buffer (hits, and a changed text in the same
// place) equals that of the same names each read from text of their own, and a different name
// changes it.
TEST(SpecArena, ASharedNameCopyAddsTheStructureTermOfAFreshOne) {
  const std::vector<std::string> names = {"px_2", "px_2", "gap1", "px_2", "items_center", "items_center", "h"};
  auto record = [](SpecArena& a, const std::vector<std::string>& list, bool one_buffer) {
    u32 node = a.Push(Kind(SpecDiv));
    char buffer[32] = {};
    std::vector<std::string> own = list;  // one text per op, never reused
    for (size_t i = 0; i < list.size(); i++) {
      SpecOp op = Style("");
      op.kind = i % 2 ? SpecOpNullaryStyle : SpecOpCall;
      if (one_buffer) {
        std::memcpy(buffer, list[i].data(), list[i].size());
        op.name = base::Str(buffer, (int)list[i].size());
      } else {
        op.name = base::Str(own[i].data(), (int)own[i].size());
      }
      EXPECT_TRUE(a.PushOp(node, op, nullptr));
    }
    return a.structure;
  };
  SpecArena shared, fresh, other;
  u64 from_one_buffer = record(shared, names, true);
  EXPECT_EQ(from_one_buffer, record(fresh, names, false));
  std::vector<std::string> changed = names;
  changed[3] = "px_3";
  EXPECT_NE(record(other, changed, true), from_one_buffer);
  // After a reset the copies are gone; the same calls give the same number again.
  shared.Reset();
  EXPECT_EQ(record(shared, names, true), from_one_buffer);
}

// Two names whose texts lie 512 bytes apart, taken in turn, keep one copy each: their first
// places are the same, and the second always another.
TEST(SpecArena, NamesTakenInTurnKeepTheirCopies) {
  static char texts[2 * 512];
  const char* names[] = {"border_1", "rounded_sm"};
  for (int i = 0; i < 2; i++) std::memcpy(texts + i * 512, names[i], std::strlen(names[i]) + 1);
  SpecArena a;
  u32 node = a.Push(Kind(SpecDiv));
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 2; i++) {
      SpecOp op = Style(names[i]);
      op.name = base::Str(texts + i * 512, (int)std::strlen(names[i]));
      ASSERT_TRUE(a.PushOp(node, op, nullptr));
    }
  }
  const SpecNode& n = *a.Node(node);
  for (int j = 2; j < n.ops.Size(); j++) {
    EXPECT_EQ(Text(NodeOp(n, j).name), names[j % 2]);
    EXPECT_EQ(NodeOp(n, j).name.s, NodeOp(n, j % 2).name.s) << names[j % 2] << " shares its first copy";
  }
  // A copy found in its second place adds the structure term a fresh copy would.
  SpecArena fresh;
  u32 other = fresh.Push(Kind(SpecDiv));
  for (int j = 0; j < 6; j++) ASSERT_TRUE(fresh.PushOp(other, Style(names[j % 2]), nullptr));
  EXPECT_EQ(a.structure, fresh.structure);
}

// A node's ops read back in call order however many it takes: fewer than its first room holds,
// exactly that many, one more, and many more, by index and by walking them, in a fresh arena and
// in one reset after the same calls.
TEST(SpecArena, OpsReadBackInCallOrderAtEveryCount) {
  SpecArena a;
  std::vector<std::string> names;
  for (int i = 0; i < 60; i++) names.push_back("m" + std::to_string(i));
  for (int round = 0; round < 2; round++) {
    if (round == 1) a.Reset();
    for (int count : {1, 3, 4, 5, 8, 9, 16, 60}) {
      u32 node = a.Push(Kind(SpecDiv));
      for (int i = 0; i < count; i++) ASSERT_TRUE(a.PushOp(node, Style(names[(size_t)i].c_str()), nullptr));
      const SpecNode& n = *a.Node(node);
      ASSERT_EQ(n.ops.Size(), count);
      int at = 0;
      for (const SpecOp& op : n.ops) {
        EXPECT_EQ(Text(op.name), names[(size_t)at]) << count << " ops, walked";
        EXPECT_EQ(Text(NodeOp(n, at).name), names[(size_t)at]) << count << " ops, by index";
        at++;
      }
      EXPECT_EQ(at, count);
    }
  }
}

TEST(SpecArena, ARefusedCallChangesNothing) {
  SpecArena a;
  u32 pop = a.Push(Kind(SpecPopover)), content = a.Push(Kind(SpecDiv)), box = a.Push(Kind(SpecDiv));
  ASSERT_TRUE(a.PushOp(content, Style("p_4"), nullptr));
  ASSERT_TRUE(a.FillSlot(pop, base::Str("content"), content, nullptr));
  ASSERT_TRUE(a.Attach(box, pop, nullptr));
  u64 structure = a.structure;
  std::string tree = DumpAll(a);
  std::vector<u8> heights(a.height.begin(), a.height.end());
  SpecError e;
  EXPECT_FALSE(a.Attach(content, box, &e));  // content is claimed
  EXPECT_FALSE(a.CheckHold(true, box, &content, 1, &e)) << "content has its holder";
  EXPECT_EQ(e.kind, SpecErrorClaimed);
  EXPECT_FALSE(a.Attach(pop, box, &e));  // pop is attached: takes no new children
  EXPECT_FALSE(a.FillSlot(box, base::Str("x"), content, &e));
  EXPECT_FALSE(a.Claim(pop, &e));
  EXPECT_FALSE(a.PushOp(99, Style("flex"), &e));
  EXPECT_EQ(a.structure, structure);
  EXPECT_EQ(DumpAll(a), tree);
  EXPECT_EQ(std::vector<u8>(a.height.begin(), a.height.end()), heights);
}

TEST(SpecArena, SixtyFourLevelsAreAcceptedAndReset) {
  SpecArena a;
  u32 top = Chain(a, 63);
  u32 outer = a.Push(Kind(SpecDiv));
  EXPECT_TRUE(a.Attach(outer, top, nullptr));
  EXPECT_EQ(a.height[(int)outer], 64);
  Component view = Kind(SpecChildView);
  view.handle = 3;
  ASSERT_TRUE(a.PushChildView(view, nullptr, nullptr));
  ASSERT_TRUE(a.PushDockArea(5, nullptr, nullptr));
  SpecError e;
  EXPECT_FALSE(a.PushChildView(Kind(SpecDiv), nullptr, &e)) << "only a child view goes through PushChildView";
  EXPECT_EQ(e.kind, SpecErrorStale);
  a.Reset();
  EXPECT_EQ(a.Len(), 0u);
  EXPECT_EQ(a.structure, 0u);
  u32 i = 99;
  EXPECT_TRUE(a.PushChildView(view, &i, nullptr));
  EXPECT_EQ(i, 0u);
  EXPECT_TRUE(a.PushDockArea(5, &i, nullptr));
  EXPECT_EQ(i, 1u);
  EXPECT_EQ(a.nodes[1]->component.handle, 5u);
}

TEST(SpecArena, VirtualItemClaimsStopAtTheLimitAndOnWrap) {
  SpecArena a;
  EXPECT_TRUE(a.ClaimVirtualItems(5, 10));
  EXPECT_TRUE(a.ClaimVirtualItems(5, 10));
  EXPECT_FALSE(a.ClaimVirtualItems(5, 10));
  EXPECT_EQ(a.virtual_items, 10u);
  EXPECT_FALSE(a.ClaimVirtualItems(~0ull - 3, ~0ull));
  EXPECT_EQ(a.virtual_items, 10u);
  EXPECT_TRUE(a.ClaimVirtualItems(0, 10));
}

// What the lease's functions were called with, in order.
struct Probe {
  u64 retired = 0;
  std::vector<std::string> order;
};

TEST(RenderSnapshot, AccessorsAndLease) {
  RenderSnapshot none(1, 0, nullptr, SnapshotRuntimeLease{});
  EXPECT_EQ(none.Height(), 1u);
  EXPECT_EQ(none.Len(), 0u);
  EXPECT_EQ(none.Structure(), 0u);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.DebugTree(nullptr).s, nullptr);

  Probe probe;
  SnapshotRuntimeLease lease;
  lease.owner = &probe;
  lease.retain = [](void* o) { ((Probe*)o)->order.push_back("retain"); };
  lease.release = [](void* o) { ((Probe*)o)->order.push_back("release"); };
  lease.retire = [](void* o, u64 gen) {
    ((Probe*)o)->order.push_back("retire");
    ((Probe*)o)->retired = gen;
  };
  {
    SpecArena* spec = new SpecArena();
    u32 leaf = spec->Push(Kind(SpecText, "hi"));
    RenderSnapshot snap(42, leaf, spec, lease);
    EXPECT_EQ(spec->snapshot, &snap);
    EXPECT_EQ(snap.Height(), 1u);
    EXPECT_EQ(snap.Len(), 1u);
    EXPECT_FALSE(snap.IsEmpty());
    base::Str tree = snap.DebugTree(nullptr);
    EXPECT_EQ(Text(tree), "text \"hi\"\n");
    base::StrFree(tree);
    EXPECT_EQ(probe.order, std::vector<std::string>{"retain"});
  }
  EXPECT_EQ(probe.order, (std::vector<std::string>{"retain", "retire", "release"}));
  EXPECT_EQ(probe.retired, 42u);
}

// One render's builder calls: texts and numbers vary, the calls do not (unless asked).
u64 RenderStructure(const char* label, f64 width, bool extraKeyword) {
  SpecArena a;
  u32 root = a.Push(Kind(SpecDiv, "root"));
  a.PushOp(root, Style("flex"), nullptr);
  if (extraKeyword) a.PushOp(root, Style("p_4"), nullptr);
  Bridged w = Bridged::Number(width);
  SpecOp styled;
  styled.kind = SpecOpStyle;
  styled.name = base::Str("w");
  styled.args = &w;
  styled.arg_count = 1;
  a.PushOp(root, styled, nullptr);
  u32 text = a.Push(Kind(SpecText, label));
  a.Attach(root, text, nullptr);
  u32 pop = a.Push(Kind(SpecPopover, label)), content = a.Push(Kind(SpecText, label));
  a.FillSlot(pop, base::Str("content"), content, nullptr);
  a.Attach(root, pop, nullptr);
  return a.structure;
}

TEST(SpecArena, StructureFollowsCallsNotValues) {
  u64 first = RenderStructure("one", 10, false);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(RenderStructure("another text", 320.5, false), first);
  EXPECT_NE(RenderStructure("one", 10, true), first);
  EXPECT_EQ(StructureMix(0, 0), 0u);
  SpecArena empty;
  EXPECT_EQ(empty.structure, 0u);
}

TEST(SpecArena, PoliciesAreHeldPerNodeAndReleasedOnReset) {
  Policy* policy = PolicyNew();
  {
    SpecArena a;
    Component view = Kind(SpecTextView, "doc");
    view.policy = policy;
    a.Push(view);
    a.Push(view);
    EXPECT_EQ(policy->refs, 3);
    a.Reset();
    EXPECT_EQ(policy->refs, 1);
    a.Push(view);
    EXPECT_EQ(policy->refs, 2);
  }
  EXPECT_EQ(policy->refs, 1);
  PolicyRelease(policy);
}

// --- Templates ---

TEST(SpecArena, TwoGraftsOfOneTemplateAreIndependent) {
  Template t;
  t.arena = new SpecArena();
  SpecArena& body = *t.arena;
  u32 root = body.Push(Kind(SpecDiv));             // 0
  u32 label = body.Push(Kind(SpecText, "label"));  // 1, a text slot
  u32 hover = body.Push(Kind(SpecDiv));            // 2, the hover state's declarations
  ComponentArgument arg;
  u32 badge = body.Push(ElementBadge(&arg, label));  // 3
  Bridged bg = Bridged::String(base::Str("red"));
  SpecOp bgOp;
  bgOp.kind = SpecOpStyle;
  bgOp.name = base::Str("bg");
  bgOp.args = &bg;
  bgOp.arg_count = 1;
  ASSERT_TRUE(body.PushOp(hover, bgOp, nullptr));
  ASSERT_TRUE(body.Claim(hover, nullptr));
  SpecOp state;
  state.kind = SpecOpStateStyle;
  state.name = base::Str("hover");
  state.node = hover;
  ASSERT_TRUE(body.PushOp(root, state, nullptr));
  ASSERT_TRUE(body.PushOp(root, bgOp, nullptr));
  ASSERT_TRUE(body.Attach(root, label, nullptr));
  ASSERT_TRUE(body.Attach(root, badge, nullptr));
  t.root = (i32)root;
  t.slots.Append(Slot{(i32)label, 0, 0, 0, 0});
  t.slots.Append(Slot{(i32)root, 1, 1, 0, 1});

  SpecArena a;
  u32 host = a.Push(Kind(SpecDiv, "host"));
  u32 first = a.Graft(t);
  u32 second = a.Graft(t);
  ASSERT_EQ(first, 1u);
  ASSERT_EQ(second, 5u);
  struct Fill {
    u32 root;
    const char* text;
    const char* color;
  } fills[] = {{first, "one", "blue"}, {second, "two", "green"}};
  for (const Fill& f : fills) {
    u32 base = f.root - (u32)t.root;
    SlotValue text;
    text.kind = 0;
    text.text = base::Str(f.text);
    SlotValue color;
    color.kind = 1;
    color.value = Bridged::String(base::Str(f.color));
    ASSERT_TRUE(a.WriteSlot(base, t.slots[0], text, nullptr));
    ASSERT_TRUE(a.WriteSlot(base, t.slots[1], color, nullptr));
    EXPECT_FALSE(a.attached[(int)f.root]);
    EXPECT_EQ(a.parent[(int)f.root], -1);
    EXPECT_TRUE(a.Attach(host, f.root, nullptr));
    const ElementPayload* p = (const ElementPayload*)a.nodes[(int)(base + badge)]->component.payload.payload;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->element, base + label) << "the element argument points into its own copy";
    EXPECT_EQ(a.nodes[(int)(base + badge)]->component.payload.tag, &PayloadTagOf<ElementPayload>::tag);
  }
  EXPECT_EQ(Dump(a, host),
            "div\n"
            "  div :hover(.bg(\"red\")) .bg(\"blue\")\n"
            "    text \"one\"\n"
            "    Badge\n"
            "  div :hover(.bg(\"red\")) .bg(\"green\")\n"
            "    text \"two\"\n"
            "    Badge\n");
  EXPECT_EQ(Text(body.nodes[(int)label]->component.id), "label") << "the template keeps its own text";

  SpecError e;
  SlotValue handler;
  handler.kind = 2;
  EXPECT_FALSE(a.WriteSlot(first, t.slots[0], handler, &e)) << "slot and value kinds differ";
  EXPECT_EQ(e.kind, SpecErrorStale);
  EXPECT_FALSE(a.WriteSlot(first, Slot{0, 2, 0, 0, 0}, handler, &e)) << "op 0 is a state style, not a handler";
  EXPECT_FALSE(a.WriteSlot(first, Slot{0, 1, 7, 0, 0}, SlotValue{1, {}, {}, 0}, &e)) << "no op 7";
  EXPECT_FALSE(a.WriteSlot(100, t.slots[0], SlotValue{}, &e));
  SlotValue empty;
  ASSERT_TRUE(a.WriteSlot(first, Slot{0, 0, 0, 0, 0}, empty, nullptr));
  EXPECT_EQ(a.nodes[(int)first]->component.kind, SpecText);
  EXPECT_EQ(a.nodes[(int)first]->component.id.len, 0);
}

// A graft of a body whose node has more ops and children than go in at once keeps every one,
// in order, with the children moved to the graft's own nodes.
TEST(SpecArena, AWideBodyGraftsWhole) {
  for (int width : {1, 15, 16, 17, 40}) {
    Template t;
    t.arena = new SpecArena();
    SpecArena& body = *t.arena;
    u32 root = body.Push(Kind(SpecDiv));
    std::string expected = "div";
    for (int i = 0; i < width; i++) {
      std::string name = "m" + std::to_string(i);
      SpecOp op = Op(SpecOpNullaryStyle, "");
      op.name = base::StrDup(body.arena, base::Str(name.c_str()));
      ASSERT_TRUE(body.PushOp(root, op, nullptr));
      expected += " ." + name;
    }
    expected += "\n";
    for (int i = 0; i < width; i++) {
      std::string id = "c" + std::to_string(i);
      ASSERT_TRUE(body.Attach(root, body.Push(Kind(SpecText, id.c_str())), nullptr));
      expected += "  text \"" + id + "\"\n";
    }
    t.root = (i32)root;
    SpecArena a;
    a.Push(Kind(SpecDiv, "host"));
    u32 first = a.Graft(t);
    u32 second = a.Graft(t);
    EXPECT_EQ(Dump(a, first), expected) << width;
    EXPECT_EQ(Dump(a, second), expected) << width;
    EXPECT_EQ(a.nodes[(int)second]->children.Size(), width);
    EXPECT_EQ(NodeChild(*a.nodes[(int)second], width - 1), second + (u32)width) << "the copy's own last child";
  }
}

// --- Allocation failures ---

TEST(SpecArena, AFailedAppendLeavesTheArenaAsItWas) {
  base::Arena* memory = BoundedArena();
  ASSERT_NE(memory, nullptr);
  {
    SpecArena a(memory);
    u32 parent = a.Push(Kind(SpecDiv)), child = a.Push(Kind(SpecDiv)), filler = a.Push(Kind(SpecDiv));
    ExhaustArena(memory);
    u64 structure = a.structure;
    SpecError e;
    EXPECT_FALSE(a.Attach(parent, child, &e));
    EXPECT_EQ(e.kind, SpecErrorNone);
    EXPECT_FALSE(a.attached[(int)child]);
    EXPECT_EQ(a.parent[(int)child], -1);
    EXPECT_EQ(a.height[(int)parent], 1);
    SpecOp slot;
    slot.kind = SpecOpSlot;
    slot.node = filler;
    EXPECT_FALSE(a.PushOp(parent, slot, &e));
    EXPECT_EQ(a.parent[(int)filler], -1);
    EXPECT_EQ(a.structure, structure);
    EXPECT_EQ(a.nodes[(int)parent]->ops.Size(), 0);
    EXPECT_EQ(a.Push(Kind(SpecDiv)), kSpecNoNode);
    EXPECT_EQ(a.Len(), 3u);
  }
  base::ArenaDelete(memory);
}

// --- Random calls ---

// The arena's per-node state, kept in buffers reused from call to call.
struct Snapshot {
  u64 structure = 0;
  std::vector<u8> attached, claimed, height;
  std::vector<i32> parent;
  std::vector<int> sizes;  // ops and children per node

  void Take(SpecArena& a) {
    int n = a.nodes.len;
    structure = a.structure;
    attached.assign(a.attached.els, a.attached.els + n);
    claimed.assign(a.claimed.els, a.claimed.els + n);
    height.assign(a.height.els, a.height.els + n);
    parent.assign(a.parent.els, a.parent.els + n);
    sizes.resize((size_t)n * 2);
    for (int i = 0; i < n; i++) {
      sizes[(size_t)i * 2] = a.nodes[i]->ops.count;
      sizes[(size_t)i * 2 + 1] = a.nodes[i]->children.count;
    }
  }
  bool Matches(SpecArena& a) const {
    size_t n = (size_t)a.nodes.len;
    if (a.structure != structure || n != height.size()) return false;
    for (size_t i = 0; i < n; i++) {
      if (sizes[i * 2] != a.nodes[(int)i]->ops.count || sizes[i * 2 + 1] != a.nodes[(int)i]->children.count) {
        return false;
      }
    }
    return std::equal(attached.begin(), attached.end(), a.attached.els) &&
           std::equal(claimed.begin(), claimed.end(), a.claimed.els) &&
           std::equal(height.begin(), height.end(), a.height.els) &&
           std::equal(parent.begin(), parent.end(), a.parent.els);
  }
};

void CheckInvariants(const SpecArena& a) {
  int n = a.nodes.len;
  for (int i = 0; i < n; i++) {
    ASSERT_LE(a.height[i], 64) << i;
    ASSERT_GE(a.height[i], 1) << i;
    ASSERT_FALSE(a.attached[i] && a.claimed[i]) << i;
    int steps = 0;
    for (i32 p = a.parent[i]; p >= 0; p = a.parent[p]) ASSERT_LE(++steps, n) << "a cycle through " << i;
    if (a.parent[i] >= 0) {
      ASSERT_GT(a.height[a.parent[i]], a.height[i]) << i;
    }
  }
}

TEST(SpecArenaProperty, RandomCallsKeepTheInvariants) {
  std::mt19937 rng(173);
  SpecArena a;
  u32 top = kSpecNoNode;  // the outermost node of a growing chain, to reach the depth limit
  int refused = 0, compared = 0;
  Snapshot before;
  int seen[8] = {};
  for (int call = 0; call < 100000; call++) {
    if (call % 1000 == 0) {
      a.Reset();
      top = kSpecNoNode;
    }
    u32 n = a.Len() + 2;  // indices up to two past the end: stale ones too
    u32 x = rng() % n, y = rng() % n;
    int what = (int)(rng() % 9);
    before.Take(a);
    bool checkTree = (refused % 64) == 0;
    std::string tree = checkTree ? DumpAll(a) : std::string();
    SpecError e;
    bool ok = true;
    switch (what) {
      case 0:
        a.Push(Kind((u8)(rng() % 8), "n"));
        break;
      case 1:
        ok = a.PushOp(x, Style("flex"), &e);
        break;
      case 2: {
        SpecOp slot;
        slot.kind = SpecOpSlot;
        slot.name = base::Str("content");
        slot.node = y;
        ok = a.PushOp(x, slot, &e);
        break;
      }
      case 3:
        ok = a.Attach(x, y, &e);
        break;
      case 4:
        ok = a.FillSlot(x, base::Str("content"), y, &e);
        break;
      case 5:
        ok = a.Claim(x, &e);
        break;
      case 6: {
        Component view = Kind(SpecChildView);
        view.handle = rng() % 16;
        ok = a.PushChildView(view, nullptr, &e);
        break;
      }
      case 7:
        ok = a.CheckHold(true, x, &y, 1, &e) && a.CanClaim(y, &e);
        if (ok) {
          a.Hold(x, &y, 1);
          ok = a.Claim(y, &e);
        }
        break;
      default: {
        u32 outer = a.Push(Kind(SpecDiv));
        if (top != kSpecNoNode) ok = a.Attach(outer, top, &e);
        if (ok || top == kSpecNoNode) top = outer;
        else top = kSpecNoNode;
        continue;
      }
    }
    if (!ok) {
      ASSERT_NE(e.kind, SpecErrorNone) << "call " << call << ": a refusal names its kind";
      ASSERT_TRUE(before.Matches(a)) << "call " << call << " kind " << (int)what << " changed the arena";
      if (checkTree) {
        ASSERT_EQ(DumpAll(a), tree) << "call " << call;
        compared++;
      }
      refused++;
      seen[e.kind & 7]++;
    }
    if (call % 97 == 0) {
      CheckInvariants(a);
      if (HasFatalFailure()) return;
    }
  }
  CheckInvariants(a);
  EXPECT_GT(refused, 10000) << "the run must exercise refusals";
  EXPECT_GT(compared, 150);
  for (int kind = 1; kind <= 7; kind++) {
    if (kind != SpecErrorSelf) EXPECT_GT(seen[kind], 0) << "refusals of kind " << kind;
  }
}

}  // namespace
}  // namespace vorn::shell
