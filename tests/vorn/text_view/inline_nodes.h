// Paragraph nodes built run by run for the inline renderer's tests: each run's text, marks and
// optional link or highlight, with a byte-for-byte source segment so markdown copies can be
// traced back.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/rich_text/document.h"

namespace vorn {

struct RunSpec {
  const char* text;
  u8 marks = 0;
  const char* link = nullptr;
  Rgba highlight{};
  bool hasHighlight = false;
};

// A paragraph whose source starts at srcStart (its leaf key), the runs laid side by side.
template <class Runs>
MdNode* TestParagraphOf(base::Arena* arena, const Runs& runs, int srcStart) {
  MdNode* p = MdNodeNew(arena, MdKind::Paragraph);
  p->src_start = srcStart;
  p->src_ordinal = 0;
  int at = 0;
  for (const RunSpec& r : runs) {
    base::Str link = r.link ? base::Str(r.link) : base::Str();
    MdRun* run = MdRunNew(arena, r.marks, r.highlight, r.hasHighlight ? 1 : 0, link, base::Str());
    int len = int(std::strlen(r.text));
    run->text = base::Str(r.text, len);
    if (len > 0) {
      run->segments = TextArenaArray(arena, 1);
      run->segments[0] = SourceSegment{0, len, srcStart + at, srcStart + at + len, 1};
      run->segment_count = 1;
    }
    at += len;
    MdRunLink(p, run);
  }
  return p;
}

inline MdNode* TestParagraph(base::Arena* arena, std::initializer_list<RunSpec> runs, int srcStart = 0) {
  return TestParagraphOf(arena, runs, srcStart);
}

}  // namespace vorn
