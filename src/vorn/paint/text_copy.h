#pragma once
// Copying a window-wide text selection (a pair of text indices over the text hits of the last
// painted frame) into one string: plain text, or source text rebuilt from the source
// descriptions the rich text view attaches to text elements (runs wrapped in their sources'
// opening and closing texts, blocks opened and closed, line prefixes repeated, wholly selected
// blocks replaced by their full source). The output goes into a caller's buffer, cut to fit at a
// whole character, or into a string builder.
//
//   CopyTextHits / CopyTextHitsIn / CopyTextHitsInEntity ── CopyTextHitsFiltered
//     ── main walk over textHits (and selSources) ── piece writer / block writer ── CopyPut

#include "vorn/base/fmt.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/text/text_selection.h"

namespace vorn {

struct PaintCtx;

// The output of one copy: a caller's buffer (NUL-terminated, cut to capacity - 1 bytes) or a
// builder (which fails the copy when it cannot grow or would pass 0x7FFFFFFE bytes). `cut` says
// a buffer had no room for all of a text: the copy ends there, so it never skips a character and
// goes on with later text.
struct CopyOut {
  char* buf = nullptr;
  int cap = 0;
  int written = 0;
  base::StrBuilder* builder = nullptr;
  bool failed = false;
  bool cut = false;
};

// Appends; into a buffer only what fits, cut back to the last whole UTF-8 character, and once
// cut nothing more.
void CopyPut(CopyOut* out, base::Str text);

// The selection [min(a, b), max(a, b)) of the hits that pass the filters: a scope of -1 and an
// owner that is not valid filter nothing; a cell keeps hits registered in that table cell. With a
// builder the builder receives the text (emptied first), else the buffer. Bytes written; 0 for an
// empty selection, a negative index, no context, no room, or a failed builder (left empty).
int CopyTextHitsFiltered(PaintCtx* pc, int a, int b, int scope, EntityId owner, char* buf, int cap,
                         SelectionFormat format, const Bounds* cell, base::StrBuilder* builder);
// Plain text, no filters.
int CopyTextHits(PaintCtx* pc, int a, int b, char* buf, int cap);
int CopyTextHitsIn(PaintCtx* pc, int a, int b, int scope, char* buf, int cap, SelectionFormat format,
                   const Bounds* cell);
int CopyTextHitsIn(PaintCtx* pc, int a, int b, int scope, base::StrBuilder* builder, SelectionFormat format,
                   const Bounds* cell);
int CopyTextHitsInEntity(PaintCtx* pc, int a, int b, int scope, EntityId owner, char* buf, int cap,
                         SelectionFormat format, const Bounds* cell);
// The automatic format's choice: true (source text) when the selection takes a whole block, an
// atom or an atomic inline, or spans two different sources.
bool TextHitsUseSourceAcrossStyles(PaintCtx* pc, int start, int end, int scope, EntityId owner);

}  // namespace vorn
