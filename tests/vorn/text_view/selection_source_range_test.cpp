// The window selection as a source range over painted text hits: an inline atom painted as a head
// hit and its continuations counts by the whole extent of a continuation's map when the range
// covers the end of the head, or the start of the atom's next hit that is no continuation.

#include <gtest/gtest.h>

#include "vorn/elements/runtime_services.h"
#include "vorn/elements/sel_source.h"
#include "vorn/rich_text/source_range.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {
namespace {

constexpr EntityId kAtomsView{1, 1};

// Rendered text 0..12: an atom's head [0, 3) and continuation [3, 6), another text [6, 9), then
// the atom's next head [9, 12). Each map names its own source range.
struct AtomHits {
  SelSource atom{}, other{};
  SourceSegment segments[4] = {{0, 3, 10, 12, 0}, {0, 3, 12, 20, 0}, {6, 9, 30, 33, 1}, {0, 3, 20, 22, 0}};
  SelSourceMap maps[4];
  PaintCtx pc;
  AtomHits() {
    int starts[4] = {0, 3, 6, 9};
    for (int i = 0; i < 4; i++) {
      maps[i].segments = &segments[i];
      maps[i].count = 1;
      maps[i].atomic = i != 2;
      maps[i].offset = i == 2 ? 6 : 0;
      TextHit h;
      h.text = base::Str("abc");
      h.textStart = starts[i];
      h.owner = kAtomsView;
      h.selSrc = i == 2 ? &other : &atom;
      h.selMap = &maps[i];
      h.atomic = i != 2;
      pc.textHits.Append(h);
    }
  }
  Span Range(int start, int end) {
    Span r{-1, -1};
    EXPECT_TRUE(TextHitsSourceRange(&pc, start, end, 0, kAtomsView).IntoRange(&r)) << start << ".." << end;
    return r;
  }
};

TEST(TextHitsSourceRange, AnAtomContinuationCountsByItsHeadsEndOrItsNextHeadsStart) {
  AtomHits h;
  struct Case {
    int start, end;
    Span expected;
  } cases[] = {
      {2, 3, {10, 20}},   // the head's end: head and continuation
      {9, 12, {12, 22}},  // the next head's start: that head and the continuation before it
      {6, 8, {30, 32}},   // the other text alone
  };
  for (const Case& c : cases) {
    Span r = h.Range(c.start, c.end);
    EXPECT_EQ(r.start, c.expected.start) << c.start << ".." << c.end;
    EXPECT_EQ(r.end, c.expected.end) << c.start << ".." << c.end;
  }
}

}  // namespace
}  // namespace vorn
