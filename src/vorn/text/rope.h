#pragma once
// Line, point, UTF-16 and character-boundary arithmetic over the flat UTF-8 text of an editor
// state. Lines are separated by line feeds only (a carriage return is an ordinary byte of its
// line); a text with n line feeds has n + 1 lines. Nothing here allocates or keeps state, and
// every function accepts any offset and clamps it.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// A byte range of the text, start <= end once normalised.
struct Selection {
  int start = 0;
  int end = 0;
};

// A 0-based line index and a byte distance from the start of that line.
struct RopePoint {
  i32 row = 0;
  i32 column = 0;
};

enum class Bias : u8 { Left = 0, Right = 1 };

// An edit in the shape highlighters expect: bytes [start, oldEnd) of the old text became
// [start, newEnd) of the new one; the points say the same in rows and columns.
struct InputEdit {
  i32 startByte = 0;
  i32 oldEndByte = 0;
  i32 newEndByte = 0;
  RopePoint startPoint;
  RopePoint oldEndPoint;
  RopePoint newEndPoint;

  // The edit that replaces `range` of `oldText` by `newText`.
  static InputEdit New(base::Str oldText, Selection range, base::Str newText);
};

// One edit that does what `first` and then `second` (given in the text after `first`) did.
InputEdit InputEditCompose(const InputEdit& first, const InputEdit& second);

// The number of line feeds in the text (the counting loop every line count runs on).
int RopeCountLineFeeds(const char* p, int n);
// Calls found(context, offset + 1) for the line feed at every offset, in order, 16 bytes at a
// time: the start of every line after the first.
void RopeEachLineStart(const char* p, int n, void (*found)(void* context, int start), void* context);

int RopeLinesLen(base::Str text);
int RopeLineStartOffset(base::Str text, int row);
int RopeLineEndOffset(base::Str text, int row);
int RopeLineLen(base::Str text, int row);
// Character length at the offset and its code point; 0 and code point 0 outside the text.
int RopeCharAt(base::Str text, int offset, u32* cp);
// The point after `bytes` when they start at p: rows by the line-feed count, the column from the
// last line feed.
RopePoint RopePointAdvance(RopePoint p, base::Str bytes);
RopePoint RopeOffsetToPoint(base::Str text, int offset);
int RopePointToOffset(base::Str text, RopePoint point);
int RopeOffsetUtf16ToOffset(base::Str text, int utf16Offset);
int RopeOffsetToOffsetUtf16(base::Str text, int offset);
int RopeClipOffset(base::Str text, int offset, Bias bias);
int Utf8ClipLeft(base::Str text, int offset);
int Utf8ClipRight(base::Str text, int offset);
int RopeCharIndexToOffset(base::Str text, int index);
int RopeOffsetToCharIndex(base::Str text, int offset);

// Iterates the lines of a text (each without its line feed).
struct RopeLines {
  const char* text = nullptr;
  i32 len = 0;
  i32 next = 0;
  i32 count = 0;
  i32 at = 0;  // byte offset of the next line's start

  static RopeLines New(base::Str text);
  bool Next(base::Str* line);
};

// The same arithmetic as methods of a view of one text.
struct RopeExt {
  const char* s = nullptr;
  i32 len = 0;

  RopeExt() = default;
  explicit RopeExt(base::Str t) : s(t.s), len(t.len < 0 ? 0 : t.len) {}
  base::Str Text() const { return base::Str(s, len); }

  int LinesLen() const { return RopeLinesLen(Text()); }
  int LineStartOffset(int row) const { return RopeLineStartOffset(Text(), row); }
  int LineEndOffset(int row) const { return RopeLineEndOffset(Text(), row); }
  int LineLen(int row) const { return RopeLineLen(Text(), row); }
  base::Str SliceLine(int row) const;
  base::Str SliceLines(int firstRow, int endRow) const;
  RopeLines IterLines() const { return RopeLines::New(Text()); }
  int CharAt(int offset, u32* cp) const { return RopeCharAt(Text(), offset, cp); }
  RopePoint OffsetToPoint(int offset) const { return RopeOffsetToPoint(Text(), offset); }
  int PointToOffset(RopePoint p) const { return RopePointToOffset(Text(), p); }
  int OffsetUtf16ToOffset(int u) const { return RopeOffsetUtf16ToOffset(Text(), u); }
  int OffsetToOffsetUtf16(int o) const { return RopeOffsetToOffsetUtf16(Text(), o); }
  int ClipOffset(int offset, Bias bias) const { return RopeClipOffset(Text(), offset, bias); }
  bool WordRange(int offset, Selection* out) const;
  base::Str WordAt(int offset) const;
};

}  // namespace vorn
