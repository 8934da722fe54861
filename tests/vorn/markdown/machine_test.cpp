#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/markdown/event_dump.h"

using namespace markdown;
using markdown_test::AllOn;
using markdown_test::Parsed;
using markdown_test::ParseEvents;

namespace {

// A tokenizer over a source, for driving the machine directly.
struct Machine : markdown_test::TokenizerOver {
  using TokenizerOver::TokenizerOver;
  State Run(State s) { return PushImpl(t, 0, 0, state.length, 0, s, true); }
};

struct Summary {
  int kind, name, line, column;
  bool operator==(const Summary& o) const {
    return kind == o.kind && name == o.name && line == o.line && column == o.column;
  }
};

std::vector<Summary> Summarize(const std::string& source, const base::Vec<Event>& events) {
  std::vector<Summary> out;
  std::vector<i32> lines = markdown_test::LinesOf(source);
  for (const Event& e : events)
    out.push_back(Summary{e.kind, (int)e.name, lines[(size_t)e.point.index], e.point.column});
  return out;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t i = 0; (i = s.find(from, i)) != std::string::npos; i += to.size()) s.replace(i, from.size(), to);
  return s;
}

Event MakeEnter(Name name, i32 index) {
  Event e = {};
  e.kind = kEnter;
  e.name = name;
  e.point = Point{index + 1, index, 0};
  e.link = Link{-1};
  return e;
}

Event MakeExit(Name name, i32 index) {
  Event e = MakeEnter(name, index);
  e.kind = kExit;
  return e;
}

}  // namespace

TEST(MarkdownMachine, LineEndingFormsGiveTheSameEvents) {
  const std::string lf = "# a\n> b\nc\n\n    d\n[x]: y\n***\n";
  auto want = Summarize(lf, ParseEvents(lf, AllOn()).events);
  ASSERT_GT(want.size(), 20u);
  for (const std::string& eol : {std::string("\r\n"), std::string("\r")}) {
    std::string source = Replace(lf, "\n", eol);
    Parsed p = ParseEvents(source, AllOn());
    EXPECT_EQ(Summarize(source, p.events), want) << (eol == "\r" ? "CR" : "CR LF");
    for (const Event& e : p.events) {
      i32 i = e.point.index;
      bool gap = i > 0 && i < (i32)source.size() && source[(size_t)i - 1] == '\r' && source[(size_t)i] == '\n';
      EXPECT_FALSE(gap) << NameText(e.name) << " at " << i;
    }
  }
}

TEST(MarkdownMachine, TabAfterOneCharacterIsCrossedInThreeSteps) {
  Machine m("a\tb");
  MoveOne(m.t);
  const i32 columns[] = {2, 3, 4};
  for (int step = 0; step < 3; step++) {
    EXPECT_EQ(m.t->point.index, 1);
    EXPECT_EQ(m.t->point.column, columns[step]);
    EXPECT_EQ(m.t->point.virtual_spaces, step);
    MoveOne(m.t);
  }
  EXPECT_EQ(m.t->point.index, 2);
  EXPECT_EQ(m.t->point.column, 5);
  EXPECT_EQ(m.t->point.virtual_spaces, 0);
}

TEST(MarkdownMachine, LoneCarriageReturnIsALineEnding) {
  Machine m("a\rb\r\nc");
  for (int i = 0; i < 2; i++) MoveOne(m.t);
  EXPECT_EQ(m.t->line, 2);
  EXPECT_EQ(m.t->point.column, 1);
  EXPECT_EQ(m.t->point.index, 2);
  MoveOne(m.t);  // b
  MoveOne(m.t);  // the CR of CR LF only steps onto the LF
  EXPECT_EQ(m.t->line, 2);
  EXPECT_EQ(m.t->point.index, 4);
  MoveOne(m.t);
  EXPECT_EQ(m.t->line, 3);
  EXPECT_EQ(m.t->point.index, 5);
}

TEST(MarkdownMachine, FailedAttemptAndAnyCheckLeaveNoTrace) {
  {  // A blank-line test records a whitespace run, then fails at the letter: rolled back.
    Machine m("   x");
    TokenizerAttempt(m.t, kOk, kOk);
    m.Run(Next(StateName::BlankLineStart));
    EXPECT_EQ(m.t->events.len, 0);
    EXPECT_EQ(m.t->stack.len, 0);
    EXPECT_EQ(m.t->point.index, 0);
  }
  {  // The same construct succeeding inside a check is rolled back too.
    Machine m("   \n");
    TokenizerCheck(m.t, kOk, kOk);
    m.Run(Next(StateName::BlankLineStart));
    EXPECT_EQ(m.t->events.len, 0);
    EXPECT_EQ(m.t->point.index, 0);
  }
  {  // And inside an attempt its events stay.
    Machine m("   \n");
    TokenizerAttempt(m.t, kOk, kOk);
    m.Run(Next(StateName::BlankLineStart));
    EXPECT_EQ(m.t->events.len, 2);
    EXPECT_EQ(m.t->point.index, 3);
  }
}

// The enter and attempt paths test the stack's and the attempts' room as owned buffers; lists in
// lent buffers (a negative capacity) must still fill their room and then move to buffers of their
// own, through the growth paths, without losing or repeating an item.
TEST(MarkdownMachine, StackAndAttemptsInLentBuffersFillThenMove) {
  Machine m("abcdef");
  Tokenizer* t = m.t;
  Name stack_room[4] = {};       // room for 3 and the zero slot past the capacity
  Attempt attempt_room[3] = {};  // room for 2 and the zero slot
  t->stack.Free();
  t->stack.els = stack_room;
  t->stack.cap = -3;
  t->attempts.Free();
  t->attempts.els = attempt_room;
  t->attempts.cap = -2;
  const Name names[] = {Name::Paragraph, Name::Emphasis, Name::Strong, Name::Link, Name::Data};
  for (int i = 0; i < 5; i++) {
    Enter(t, names[i]);
    TokenizerAttempt(t, Next(StateName::DataStart), (State)(i + 1));
    EXPECT_EQ(t->stack.els == stack_room, i < 3) << i;
    EXPECT_EQ(t->attempts.els == attempt_room, i < 2) << i;
    Consume(t);
  }
  ASSERT_EQ(t->stack.len, 5);
  ASSERT_EQ(t->attempts.len, 5);
  ASSERT_EQ(t->events.len, 5);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(t->stack[i], names[i]) << i;
    EXPECT_EQ(t->events[i].name, names[i]) << i;
    EXPECT_EQ(t->events[i].point.index, i) << i;
    EXPECT_EQ(t->attempts[i].nok, (State)(i + 1)) << i;
    EXPECT_EQ(t->attempts[i].stack_length, i + 1) << i;
  }
}

TEST(MarkdownMachine, EmptyDocumentHasNoEvents) {
  EXPECT_EQ(ParseEvents("", AllOn()).events.len, 0);
  Parsed blank = ParseEvents("\n", AllOn());
  ASSERT_EQ(blank.events.len, 2);
  EXPECT_EQ(blank.events[0].name, Name::BlankLineEnding);
}

TEST(MarkdownEditMap, BeforeAndAfterAtOneIndexKeepLinks) {
  base::Vec<Event> events;
  for (i32 i = 0; i < 4; i++) {
    events.Append(MakeEnter(Name::Data, i));
    events.Append(MakeExit(Name::Data, i));
  }
  // One chain through events 0, 4 and 6; events 2 and 3 are removed by the splice.
  events[0].has_link = events[4].has_link = events[6].has_link = 1;
  SubtokenizeLinkTo(&events, 0, 4);
  SubtokenizeLinkTo(&events, 4, 6);
  EditMap map = {};
  Event a = MakeEnter(Name::Paragraph, 10), b = MakeEnter(Name::Emphasis, 11), c = MakeEnter(Name::Strong, 12);
  Event d = MakeEnter(Name::Link, 13);
  EditMapAdd(&map, 2, 2, &a, 1);
  EditMapAddBefore(&map, 2, 0, &b, 1);
  EditMapAdd(&map, 2, 0, &c, 1);
  EditMapAddBefore(&map, 2, 0, &d, 1);
  EditMapAdd(&map, 8, 0, &c, 1);  // at the end
  EditMapConsume(&map, &events);
  const Name want[] = {Name::Data, Name::Data, Name::Link, Name::Emphasis, Name::Paragraph, Name::Strong,
                       Name::Data, Name::Data, Name::Data, Name::Data,     Name::Strong};
  ASSERT_EQ(events.len, 11);
  for (int i = 0; i < 11; i++) EXPECT_EQ(events[i].name, want[i]) << i;
  EXPECT_EQ(events[0].link.next, 6);
  EXPECT_EQ(events[6].link.next, 8);
  std::vector<i32> linkers = markdown_test::LinkersOf(events);
  EXPECT_EQ(linkers[6], 0);
  EXPECT_EQ(linkers[8], 6);
  EXPECT_TRUE(IsChainFirst(events[0]));
  EXPECT_FALSE(IsChainFirst(events[6]));
  EXPECT_FALSE(IsChainFirst(events[8]));
  EXPECT_EQ(map.edits.len, 0);
  // An empty map changes nothing.
  EditMapConsume(&map, &events);
  EXPECT_EQ(events.len, 11);
  EditMapFree(&map);
}

TEST(MarkdownEditMap, ManyRecordsGrowTheIndex) {
  base::Vec<Event> events;
  for (i32 i = 0; i < 300; i++) events.Append(MakeEnter(Name::Data, i));
  EditMap map = {};
  for (i32 i = 299; i >= 0; i -= 3) EditMapAdd(&map, i, 1, nullptr, 0);    // drop every third, from the end
  for (i32 i = 0; i < 300; i += 3) EditMapAdd(&map, i, 0, &events[i], 1);  // and duplicate others
  EditMapConsume(&map, &events);
  EXPECT_EQ(events.len, 300);
  for (i32 i = 0, j = 0; i < 300; i++) {
    if (i % 3 == 2) continue;
    EXPECT_EQ(events[j].point.index, i) << j;
    j++;
    if (i % 3 == 0) {
      EXPECT_EQ(events[j].point.index, i) << j;
      j++;
    }
  }
  EditMapFree(&map);
}

// Splices whose kept runs move towards the front, towards the end, or both; the list is rewritten in
// its own buffer, so a run must never be overwritten before it has moved.
TEST(MarkdownEditMap, SplicesMovingRunsBothWays) {
  struct Edit {
    i32 index;
    i32 remove;
    i32 insert;  // new events, numbered on from 100
  };
  struct Case {
    const char* name;
    i32 length;
    std::vector<Edit> edits;
    std::vector<i32> want;  // point indexes of the result
  };
  const Case cases[] = {
      {"front removed, inserts late", 10, {{0, 3, 0}, {8, 0, 3}}, {3, 4, 5, 6, 7, 100, 101, 102, 8, 9}},
      {"inserts early, end removed", 10, {{1, 0, 2}, {6, 4, 0}}, {0, 100, 101, 1, 2, 3, 4, 5}},
      {"end, front, end again",
       12,
       {{2, 0, 2}, {5, 4, 0}, {10, 0, 3}},
       {0, 1, 100, 101, 2, 3, 4, 9, 102, 103, 104, 10, 11}},
      {"two runs towards the end", 6, {{1, 0, 2}, {3, 0, 1}}, {0, 100, 101, 1, 2, 102, 3, 4, 5}},
      {"two runs towards the front", 7, {{0, 2, 0}, {3, 1, 0}}, {2, 4, 5, 6}},
      {"everything removed", 4, {{0, 4, 0}}, {}},
  };
  for (const Case& c : cases) {
    base::Vec<Event> events;
    for (i32 i = 0; i < c.length; i++) events.Append(MakeEnter(Name::Data, i));
    EditMap map = {};
    i32 next = 100;
    for (const Edit& e : c.edits) {
      std::vector<Event> added;
      for (i32 k = 0; k < e.insert; k++) added.push_back(MakeEnter(Name::Strong, next++));
      EditMapAdd(&map, e.index, e.remove, added.data(), e.insert);
    }
    EditMapConsume(&map, &events);
    ASSERT_EQ(events.len, (int)c.want.size()) << c.name;
    for (int i = 0; i < events.len; i++) EXPECT_EQ(events[i].point.index, c.want[i]) << c.name << " at " << i;
    // The room past the end reads as zero, as in every vector.
    for (int i = events.len; i < c.length; i++) EXPECT_EQ(events.els[i].point.index, 0) << c.name << " at " << i;
    EditMapFree(&map);
  }
}

// Many groups at one index, queued out of index order and mixed with a removal there: the groups
// added before come first, newest first, then the others in the order they were added.
TEST(MarkdownEditMap, ManyGroupsAtOneIndexKeepTheirOrder) {
  base::Vec<Event> events;
  for (i32 i = 0; i < 4; i++) events.Append(MakeEnter(Name::Data, i));
  EditMap map = {};
  EditMapAdd(&map, 3, 0, &events[3], 1);  // a later index first
  std::vector<i32> want = {0};
  for (i32 k = 0; k < 600; k++) {
    Event e = MakeEnter(Name::Strong, 100 + k);
    if (k % 2 == 0) EditMapAddBefore(&map, 1, 0, &e, 1);
    else EditMapAdd(&map, 1, k == 1 ? 1 : 0, &e, 1);
  }
  EditMapConsume(&map, &events);
  for (i32 k = 598; k >= 0; k -= 2) want.push_back(100 + k);
  for (i32 k = 1; k < 600; k += 2) want.push_back(100 + k);
  want.insert(want.end(), {2, 3, 3});
  ASSERT_EQ(events.len, (int)want.size());
  for (int i = 0; i < events.len; i++) ASSERT_EQ(events[i].point.index, want[(size_t)i]) << i;
  EditMapFree(&map);
}

// Groups queued in any order apply by index: in order, as two sorted runs (merged), and as more
// runs than are merged (sorted).
TEST(MarkdownEditMap, GroupsQueuedOutOfOrderApplyByIndex) {
  std::vector<std::vector<i32>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
      {6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5},
      {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
  };
  for (const std::vector<i32>& order : orders) {
    base::Vec<Event> events;
    for (i32 i = 0; i < 12; i++) events.Append(MakeEnter(Name::Data, i));
    EditMap map = {};
    for (i32 at : order) {
      Event e = MakeEnter(Name::Strong, 100 + at);
      EditMapAdd(&map, at, at % 3 == 2 ? 1 : 0, &e, 1);
    }
    EditMapConsume(&map, &events);
    std::vector<i32> got, want;
    for (const Event& e : events) got.push_back(e.point.index);
    for (i32 i = 0; i < 12; i++) {
      want.push_back(100 + i);
      if (i % 3 != 2) want.push_back(i);
    }
    EXPECT_EQ(got, want) << order[0] << "," << order[1];
    EditMapFree(&map);
  }
}

// Buffers given back during a parse are lent again, the largest first; a full set keeps the larger.
TEST(MarkdownEventBuffers, GivenBuffersAreLentLargestFirst) {
  ParseState state = {};
  auto Buffer = [](i32 cap) {
    base::Vec<Event> v;
    ReserveUnzeroed(&v, cap);
    v.len = 1;
    return v;
  };
  // One more buffer than there are spares, the smallest in the middle: it is the one let go.
  std::vector<i32> caps;
  for (int i = 0; i <= kSpareEventBuffers; i++) caps.push_back(i == kSpareEventBuffers / 2 ? 20 : 40 + 100 * i);
  for (i32 cap : caps) {
    base::Vec<Event> v = Buffer(cap);
    EventBufferGive(&state, &v);
    EXPECT_EQ(v.cap, 0);  // taken or freed: the giver holds nothing
  }
  std::vector<i32> lent;
  for (int i = 0; i < kSpareEventBuffers + 1; i++) {
    base::Vec<Event> v = EventBufferTake(&state);
    EXPECT_EQ(v.len, 0);
    lent.push_back(v.cap);
    v.Free();
  }
  std::vector<i32> want = caps;
  std::sort(want.begin(), want.end(), [](i32 a, i32 b) { return a > b; });
  want.back() = 0;  // the smallest went, and then the spares ran out
  EXPECT_EQ(lent, want);
  ParseStateFree(&state);
}

// A buffer kept after a parse is lent to the next parse on the thread: the flow's list, which
// holds nearly every event of the document, is written into it instead of growing from nothing,
// and the parse keeps it for the next one again.
TEST(MarkdownEventBuffers, KeptBuffersServeTheNextParse) {
  base::Vec<Event> kept;
  ReserveUnzeroed(&kept, 1 << 22);
  Event* kept_els = kept.els;
  EventBufferRetain(&kept);
  EXPECT_EQ(kept.cap, 0);
  ParseOptions options = markdown_test::AllOn();
  for (int parse = 0; parse < 2; parse++) {
    // No event the parse could write; the buffer is alive, as a kept spare or the last final list.
    std::memset((void*)kept_els, 0xFF, sizeof(Event) * 64);
    ParseState state = {};
    state.scratch = base::ArenaNew();
    state.options = &options;
    state.bytes = "# a\n\nb *c*\n";
    state.length = (i32)std::strlen(state.bytes);
    base::Vec<Event> events = Parse(&state);
    EXPECT_GT(events.len, 0);
    // The flow's first event, an enter at the start of the document, was written there.
    EXPECT_EQ(kept_els[0].kind, kEnter) << parse;
    EXPECT_EQ(kept_els[0].point.index, 0) << parse;
    EventBufferRetain(&events);
    ParseStateFree(&state);
    base::ArenaDelete(state.scratch);
  }
}

// Lending prefers a buffer whose pages are in over a larger one whose pages went back, while it
// holds at least half as much; a cold buffer is marked so when it is given back released, and its
// room reads as zero afterwards.
TEST(MarkdownEventBuffers, WarmBuffersAreLentBeforeLargerColdOnes) {
  constexpr i32 kLarge = 1 << 20;  // sixteen megabytes: whole large pages inside
  struct Case {
    i32 warm_cap;
    bool want_warm;
  };
  const Case cases[] = {
      {kLarge, true}, {kLarge / 2 + 1, true}, {kLarge / 2, true}, {kLarge / 2 - 1, false}, {kLarge / 4, false}};
  for (const Case& c : cases) {
    ParseState state = {};
    base::Vec<Event> cold, warm;
    ReserveUnzeroed(&cold, kLarge);
    ReserveUnzeroed(&warm, c.warm_cap);
    ASSERT_EQ(cold.cap, kLarge);
    ASSERT_EQ(warm.cap, c.warm_cap);
    for (i32 i = 0; i < cold.cap; i++) cold.els[i].point.index = 7;
    Event* cold_els = cold.els;
    Event* warm_els = warm.els;
    cold.len = cold.cap;
    EventBufferGiveReleased(&state, &cold);
    EXPECT_EQ(cold.cap, 0);
    EventBufferGive(&state, &warm);
    // Whole large pages in the middle of the released room read as zero.
    EXPECT_EQ(cold_els[kLarge / 2].point.index, 0) << c.warm_cap;
    base::Vec<Event> first = EventBufferTake(&state);
    EXPECT_EQ(first.els, c.want_warm ? warm_els : cold_els) << c.warm_cap;
    base::Vec<Event> second = EventBufferTake(&state);
    EXPECT_EQ(second.els, c.want_warm ? cold_els : warm_els) << c.warm_cap;
    first.Free();
    second.Free();
    ParseStateFree(&state);
  }
}

// A list that outgrows its buffer is written into a spare of the parse that has room for it; its own
// buffer becomes a spare. Links come out as when the list grows in place.
TEST(MarkdownEditMap, GrowingListMovesIntoALargeEnoughSpare) {
  ParseState state = {};
  base::Vec<Event> for_pool, big;
  ReserveUnzeroed(&for_pool, 128);  // the largest spare goes to the map's pool at its first group
  ReserveUnzeroed(&big, 64);
  Event* big_els = big.els;
  Event* pool_els = for_pool.els;
  EventBufferGive(&state, &for_pool);
  EventBufferGive(&state, &big);
  base::Vec<Event> events;
  for (i32 i = 0; i < 4; i++) events.Append(MakeEnter(Name::Data, i));
  events[0].has_link = events[3].has_link = 1;
  SubtokenizeLinkTo(&events, 0, 3);
  Event* own_els = events.els;
  i32 own_cap = events.cap;
  EditMap map = {};
  map.lender = &state;
  std::vector<Event> added;
  for (i32 k = 0; k < own_cap; k++) added.push_back(MakeEnter(Name::Strong, 100 + k));
  EditMapAdd(&map, 1, 1, added.data(), (i32)added.size());
  EditMapConsume(&map, &events);
  EXPECT_EQ(events.els, big_els);
  ASSERT_EQ(events.len, 3 + own_cap);
  EXPECT_EQ(events[0].point.index, 0);
  EXPECT_EQ(events[1].point.index, 100);
  EXPECT_EQ(events[own_cap + 1].point.index, 2);
  EXPECT_EQ(events[0].link.next, own_cap + 2);
  EXPECT_EQ(markdown_test::LinkersOf(events)[(size_t)own_cap + 2], 0);
  EXPECT_FALSE(IsChainFirst(events[own_cap + 2]));
  // The list's own buffer is a spare now, and so is the pool, which an applied map gives back.
  bool own_spare = false, pool_spare = false;
  for (const base::Vec<Event>& spare : state.spare_events) {
    own_spare = own_spare || spare.els == own_els;
    pool_spare = pool_spare || spare.els == pool_els;
  }
  EXPECT_TRUE(own_spare);
  EXPECT_TRUE(pool_spare);
  EXPECT_EQ(map.pool.cap, 0);
  EditMapFree(&map);
  ParseStateFree(&state);
}

TEST(MarkdownChars, Classify) {
  struct Case {
    i32 cp;
    int want;
  };
  const Case cases[] = {{-1, 0},  {'\t', 0}, {' ', 0},     {0xA0, 0},   {0x3000, 0}, {0x2028, 0},  {'$', 1},
                        {'!', 1}, {'~', 1},  {0xA7, 1},    {0x20AC, 1}, {0x2014, 1}, {0x1FBEF, 1}, {'a', 2},
                        {'0', 2}, {0xE9, 2}, {0x1FBF0, 2}, {0x4E00, 2}, {0x200B, 2}};
  for (const Case& c : cases) EXPECT_EQ(Classify(c.cp), c.want) << std::hex << c.cp;
}

TEST(MarkdownChars, PunctuationTableRanges) {
  // The table's edges: first five ranges and the last end.
  const u32 inside[] = {0x21, 0x2F, 0x3A, 0x40, 0x5B, 0x60, 0x7B, 0x7E, 0xA1, 0xA9, 0x1FBEF};
  const u32 outside[] = {0x20, 0x30, 0x39, 0x41, 0x5A, 0x61, 0x7A, 0x7F, 0xA0, 0x1FBF0, 0x10FFFF};
  for (u32 cp : inside) EXPECT_TRUE(IsUnicodePunctuation(cp)) << std::hex << cp;
  for (u32 cp : outside) EXPECT_FALSE(IsUnicodePunctuation(cp)) << std::hex << cp;
  // Both halves of the categories: a dash (Pd), a math symbol (Sm), a modifier symbol (Sk).
  EXPECT_TRUE(IsUnicodePunctuation(0x2010));
  EXPECT_TRUE(IsUnicodePunctuation(0x2200));
  EXPECT_TRUE(IsUnicodePunctuation(0x02C2));
}

TEST(MarkdownChars, DecodeAroundAnIndex) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xE2\x82";  // a é € 😀 z, then a cut €
  base::Str src(s.data(), (int)s.size());
  struct Case {
    i32 index, after, before;
  };
  const Case cases[] = {
      {0, 'a', -1},       {1, 0xE9, 'a'},    {3, 0x20AC, 0xE9},    {6, 0x1F600, 0x20AC},
      {10, 'z', 0x1F600}, {11, 0xFFFD, 'z'}, {12, 0xFFFD, 0xFFFD}, {13, -1, 0xFFFD},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharAfterIndex(src, c.index), c.after) << c.index;
    EXPECT_EQ(CharBeforeIndex(src, c.index), c.before) << c.index;
  }
  EXPECT_EQ(CharAfterIndex(src, -1), -1);
  const std::string bad = "\x80\x80\x80\x80\x80";
  EXPECT_EQ(CharBeforeIndex(base::Str(bad.data(), 5), 5), 0xFFFD);
}

TEST(MarkdownSubtokenize, ChainIsOneTextAcrossPrefixes) {
  const std::string source = "ab\n> cd";
  ParseOptions options = AllOn();
  base::Arena* scratch = base::ArenaNew();
  ParseState state = {};
  state.scratch = scratch;
  state.options = &options;
  state.bytes = source.data();
  state.length = (i32)source.size();
  base::Vec<Event> events;
  Event first = MakeEnter(Name::Data, 0);
  first.has_link = 1;
  first.content = ContentKind::Text;
  Event second = first;
  second.point = Point{3, 5, 0};
  Event first_exit = MakeExit(Name::Data, 0);
  first_exit.point = Point{1, 3, 0};
  Event second_exit = MakeExit(Name::Data, 0);
  second_exit.point = Point{5, 7, 0};
  Event prefix = MakeEnter(Name::BlockQuotePrefix, 3), prefix_exit = MakeExit(Name::BlockQuotePrefix, 3);
  prefix_exit.point = Point{3, 5, 0};
  for (const Event& e : {first, first_exit, prefix, prefix_exit, second, second_exit}) events.Append(e);
  SubtokenizeLinkTo(&events, 0, 4);
  Subresult r = Subtokenize(&events, &state, false, ContentKind::Flow);
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(markdown_test::DumpEvents(events), "Data 0-2\nLineEnding 2-3\nBlockQuotePrefix 3-5\nData 5-7\n");
  for (const Event& e : events) EXPECT_FALSE(e.has_link);
  // Nothing is left to expand: the next pass is done and changes nothing.
  Subresult again = Subtokenize(&events, &state, false, ContentKind::Flow);
  EXPECT_EQ(again.done, 1);
  EXPECT_EQ(events.len, 8);
  ParseStateFree(&state);
  base::ArenaDelete(scratch);
}

// One chain of the given content over the whole source, subtokenized once: whether the pass says
// that chains are left for another, and whether any linked event is left in the list.
struct OnePass {
  bool chains_made;
  bool linked_left;
  std::string dump;
};
OnePass SubtokenizeOnce(const std::string& source, ContentKind content) {
  ParseOptions options = AllOn();
  base::Arena* scratch = base::ArenaNew();
  ParseState state = {};
  state.scratch = scratch;
  state.options = &options;
  state.bytes = source.data();
  state.length = (i32)source.size();
  base::Vec<Event> events;
  Event enter = MakeEnter(Name::Data, 0);
  enter.has_link = 1;
  enter.content = content;
  events.Append(enter);
  events.Append(MakeExit(Name::Data, (i32)source.size()));
  Subresult r = Subtokenize(&events, &state, false, ContentKind::Flow);
  OnePass out = {r.chains_made != 0, false, markdown_test::DumpEvents(events)};
  for (const Event& e : events) out.linked_left = out.linked_left || e.has_link;
  r.definitions.Free();
  r.footnote_definitions.Free();
  ParseStateFree(&state);
  base::ArenaDelete(scratch);
  return out;
}

TEST(MarkdownSubtokenize, StringsOfATextAreTokenizedWithIt) {
  // The destination and title of a link in a text are strings: one pass leaves nothing behind.
  OnePass text = SubtokenizeOnce("a [b](c&amp;d \"e\\\"f\") g", ContentKind::Text);
  EXPECT_FALSE(text.chains_made);
  EXPECT_FALSE(text.linked_left) << text.dump;
  EXPECT_NE(text.dump.find("CharacterReference"), std::string::npos) << text.dump;
  EXPECT_NE(text.dump.find("CharacterEscape"), std::string::npos) << text.dump;
  // A definition's label, destination and title are strings of its content, and a paragraph's
  // text is left for the pass over the whole list.
  OnePass content = SubtokenizeOnce("[l]: /u 't'\npara", ContentKind::Content);
  EXPECT_TRUE(content.chains_made);
  EXPECT_TRUE(content.linked_left) << content.dump;
  OnePass plain = SubtokenizeOnce("plain text", ContentKind::Text);
  EXPECT_FALSE(plain.chains_made);
  EXPECT_FALSE(plain.linked_left) << plain.dump;
}

TEST(MarkdownSubtokenize, EveryChainOfADocumentIsExpanded) {
  // Label and title strings split over block quote prefixes, paragraphs over three lines and
  // nested quotes: a link that pointed at the wrong event would leave a chunk behind unexpanded.
  const char* sources[] = {
      "> [a\n> b]: c\n> d\n> e",
      "> > [x\n> > y]: /z 'one\n> > two'\n> > p\nlazy",
      "# h\n\n> [l]:\n> <d>\n> \"t\n> t\"\n\n> q\n> r\n",
      "a\n===\n[b]: c\n===\n> d\n> ---\n",
  };
  for (const char* source : sources) {
    Parsed p = ParseEvents(source, AllOn());
    ASSERT_GT(p.events.len, 0) << source;
    for (const Event& e : p.events)
      EXPECT_FALSE(e.has_link) << source << ": " << NameText(e.name) << " at " << e.point.index;
  }
  // The identifier of a label continued on a quoted line leaves the quote marker out.
  EXPECT_EQ(ParseEvents("> [a\n> b]: c\n> d\n> e", AllOn()).definitions, "A B|");
}

TEST(MarkdownMachine, CharacterReferenceLeavesItsScratchFieldsClear) {
  const char* const sources[] = {"&amp;", "&foo;", "&#12345678;", "&#x;", "&#35", "&"};
  for (const char* source : sources) {
    Machine m(source);
    m.Run(Next(StateName::CharacterReferenceStart));
    EXPECT_EQ(m.t->marker, 0) << source;
    EXPECT_EQ(m.t->count_a, 0) << source;
  }
  EXPECT_EQ(CharacterReferenceValueMax('&'), 31);
  EXPECT_EQ(CharacterReferenceValueMax('x'), 6);
  EXPECT_EQ(CharacterReferenceValueMax('#'), 7);
  EXPECT_TRUE(CharacterReferenceValueTest('x', 'F'));
  EXPECT_FALSE(CharacterReferenceValueTest('#', 'a'));
  EXPECT_FALSE(CharacterReferenceValueTest('&', ';'));
}
