// Looseness of a list or list item read straight from the events, from the span's own enter event
// onwards: a blank line between items spreads the list, one between two blocks of an item spreads
// the item, and with items included a spread item makes its own list loose but not an outer one.

#include <gtest/gtest.h>

#include <string>

#include "vorn/markdown/event_dump.h"

namespace {

// The index of the nth enter event of a list (ordered or not) or, with item set, of a list item.
i32 ListSpreadNthEnter(const base::Vec<markdown::Event>& events, bool item, int nth) {
  for (i32 i = 0; i < events.len; i++) {
    if (events[i].kind != markdown::kEnter) continue;
    markdown::Name n = events[i].name;
    bool hit =
        item ? n == markdown::Name::ListItem : n == markdown::Name::ListOrdered || n == markdown::Name::ListUnordered;
    if (hit && nth-- == 0) return i;
  }
  return -1;
}

struct ListSpreadCase {
  const char* source;
  bool item;  // ask about a list item instead of a list
  int nth;
  bool include_items;
  bool loose;
};

TEST(MarkdownListSpread, LoosenessFromTheSpansOwnEnterEvent) {
  const ListSpreadCase cases[] = {
      {"- a\n- b\n", false, 0, true, false},
      {"- a\n\n- b\n", false, 0, false, true},
      {"1. a\n\n2. b\n", false, 0, false, true},
      // A blank line between two blocks of an item spreads the item, and the list only with items.
      {"- a\n\n  b\n", false, 0, false, false},
      {"- a\n\n  b\n", false, 0, true, true},
      {"- a\n\n  b\n", true, 0, false, true},
      // Blank lines after an item's last block spread nothing.
      {"- a\n\n\nb\n", false, 0, true, false},
      // A spread inner item makes its own list loose, not the outer one.
      {"- a\n  - b\n\n    c\n", false, 1, true, true},
      {"- a\n  - b\n\n    c\n", true, 1, false, true},
      {"- a\n  - b\n\n    c\n", false, 0, false, false},
      // A tight list after other blocks, and a loose one inside a block quote.
      {"> x\n\npara\n\n- a\n- b\n", false, 0, true, false},
      {"> - a\n>\n> - b\n", false, 0, false, true},
  };
  for (const ListSpreadCase& c : cases) {
    markdown_test::Parsed p = markdown_test::ParseEvents(c.source, markdown_test::AllOn());
    i32 at = ListSpreadNthEnter(p.events, c.item, c.nth);
    ASSERT_GE(at, 0) << c.source;
    bool loose = c.item ? markdown::ListItemLoose(p.events, at) : markdown::ListLoose(p.events, at, c.include_items);
    EXPECT_EQ(loose, c.loose) << c.source << " item=" << c.item << " nth=" << c.nth << " items=" << c.include_items;
  }
}

TEST(MarkdownListSpread, OutOfRangeIndexIsNotLoose) {
  markdown_test::Parsed p = markdown_test::ParseEvents("- a\n\n- b\n", markdown_test::AllOn());
  EXPECT_FALSE(markdown::ListLoose(p.events, -1, true));
  EXPECT_FALSE(markdown::ListLoose(p.events, p.events.len, true));
}

}  // namespace
