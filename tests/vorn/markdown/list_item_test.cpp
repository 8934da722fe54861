#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/markdown/event_dump.h"

using namespace markdown;

namespace {

void Add(Tokenizer* t, u8 kind, Name name) { AppendEvent(&t->events, MakeEvent(kind, name, Point{1, 0, 0})); }

void AddPairs(Tokenizer* t, i32 pairs) {
  for (i32 i = 0; i < pairs; i++) {
    Add(t, kEnter, Name::Data);
    Add(t, kExit, Name::Data);
  }
}

// An item's enter and its prefix with the marker (the source's byte 0, "-"), without its exit.
void OpenItem(Tokenizer* t) {
  Add(t, kEnter, Name::ListItem);
  Add(t, kEnter, Name::ListItemPrefix);
  Add(t, kEnter, Name::ListItemMarker);
  Add(t, kExit, Name::ListItemMarker);
  Add(t, kExit, Name::ListItemPrefix);
}

struct ListPlace {
  i32 enter = -1;
  i32 exit = -1;
};

// Resolves the tokenizer's items and applies the edits; where the one list went.
ListPlace ResolvedList(Tokenizer* t) {
  ListItemResolve(t);
  EditMapConsume(&t->map, &t->events);
  ListPlace place;
  for (i32 i = 0; i < t->events.len; i++) {
    if (t->events[i].name != Name::ListUnordered) continue;
    if (t->events[i].kind == kEnter) {
      EXPECT_EQ(place.enter, -1) << "a second list at " << i;
      place.enter = i;
    } else {
      place.exit = i;
    }
  }
  return place;
}

}  // namespace

// Items are paired with their exits by depth while the walk passes other events several at a time:
// wherever the items fall among those, two neighbouring items make one list from the first's enter
// to the second's exit.
TEST(MarkdownListItems, NeighbouringItemsMakeOneListAtAnyOffset) {
  for (i32 before = 0; before < 8; before++) {
    for (i32 inside = 0; inside < 6; inside++) {
      markdown_test::TokenizerOver over("-");
      Tokenizer* t = over.t;
      AddPairs(t, before);
      OpenItem(t);
      AddPairs(t, inside);
      Add(t, kExit, Name::ListItem);
      OpenItem(t);
      AddPairs(t, inside + 1);
      Add(t, kExit, Name::ListItem);
      AddPairs(t, 5);
      ListPlace place = ResolvedList(t);
      i32 first_item = 2 * before;
      // Each item: its enter and four prefix events, its pairs, its exit.
      i32 second_exit = first_item + (6 + 2 * inside) + (6 + 2 * (inside + 1)) - 1;
      EXPECT_EQ(place.enter, first_item) << before << " " << inside;
      EXPECT_EQ(t->events[place.enter + 1].name, Name::ListItem);
      // The list's exit follows the second item's exit (one further for the list's enter).
      EXPECT_EQ(place.exit, second_exit + 2) << before << " " << inside;
      EXPECT_EQ(t->events[place.exit - 1].name, Name::ListItem);
    }
  }
}

// An exit that returns to the depth an open item was entered at closes that item, whatever its
// name, and an exit with nothing open is passed over: the walk must not skip either among the
// events it passes several at a time.
TEST(MarkdownListItems, AnExitBackAtAnItemsDepthEndsIt) {
  for (i32 before = 0; before < 8; before++) {
    for (i32 inside = 0; inside < 8; inside++) {
      markdown_test::TokenizerOver over("-");
      Tokenizer* t = over.t;
      // Exits with nothing open come first; then an item with a stray exit among its events.
      for (i32 i = 0; i < before; i++) Add(t, kExit, Name::Paragraph);
      OpenItem(t);
      AddPairs(t, inside);
      i32 stray = t->events.len;
      Add(t, kExit, Name::Paragraph);
      AddPairs(t, 6);
      Add(t, kExit, Name::ListItem);
      AddPairs(t, 4);
      ListPlace place = ResolvedList(t);
      EXPECT_EQ(place.enter, before) << before << " " << inside;
      // Past the list's enter, the stray exit sits one further on; the list closes right after it.
      EXPECT_EQ(place.exit, stray + 2) << before << " " << inside;
      EXPECT_EQ(t->events[place.exit - 1].name, Name::Paragraph);
    }
  }
}
