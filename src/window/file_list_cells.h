#pragma once
// One row of the file list pane and the widths of its columns: the icon, the name with the
// filter words highlighted, and the columns each kind of list shows. Widths are measured from
// the list's texts and cached, so a column is as narrow as its widest text; columns are dropped
// or narrowed when the pane is too narrow.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

struct AppView;
struct FileRow;
namespace base {
struct Arena;
}
namespace vorn {
struct Ctx;
struct El;
struct PaintCtx;
struct TextSpan;
struct Theme;
}  // namespace vorn

// A cell of full height, horizontal padding 8, items centred. Width above 0: fixed, not
// shrinking; negative: natural width, not shrinking; 0: flexible (grows and shrinks, clipped).
vorn::El* ListCell(base::Arena* arena, float width, bool right, vorn::El* child);
// The text on one line, cut with an ellipsis; unless plain, the filter words are highlighted.
vorn::El* RowNameEl(AppView* view, vorn::Ctx* ctx, base::Str text, vorn::Rgba colour, bool plain);
// Spans over the maximal runs of bytes that match a word (ASCII case folded, overlapping
// matches allowed); the span count. Spans live in the frame arena.
int HighlightAsciiSpans(vorn::Ctx* ctx, base::Str text, const base::Str* words, int count, vorn::Rgba textColour,
                        vorn::Rgba baseColour, vorn::TextSpan** out);
// The size text in a right-aligned cell 100 wide, its unit (after the last blank) in unitColour.
vorn::El* SizeCell(base::Arena* arena, base::Str sizeText, vorn::Rgba colour, vorn::Rgba unitColour);
// A right-aligned cell of the date column width with the row's date text; empty for a row
// without a time and for the ".." row. now is a file time (100-ns ticks since 1601).
vorn::El* DateCell(vorn::Ctx* ctx, const FileRow* row, u64 now, vorn::Rgba colour);
float DateColW(vorn::Ctx* ctx);
float TypeColW(AppView* view, vorn::Ctx* ctx);
// The text shortened in the middle with "..." to fit the width (arena string).
base::Str MiddleTruncateToWidth(vorn::PaintCtx* pc, base::Arena* arena, base::Str text, float fontSize, float width);
// A column label of a home-view group header.
vorn::El* HomeColLabel(base::Arena* arena, const vorn::Theme& theme, base::Str text, float width, bool right);

// Measures the column widths of the place the head tab shows (the caches below are filled for
// this frame); w is the pane's list width. Called once per frame before header and rows.
void MeasureListCols(AppView* view, vorn::Ctx* ctx, float w);
// This frame's measured column widths (0: the column is left out).
extern float gInstalledColW[2];  // version, publisher
extern float gStartupColW[2];    // command, starts
extern float gTailscaleColW[4];  // DNS name, IP, OS, state
extern float gRegistryColW[2];   // type, value
extern float gPeColW[64];        // one per PE column
extern int gPeColCount;

// The element of row `row` of the head tab's list at visible index vis; listW is the pane's
// list width and now the frame's current time as a file time.
vorn::El* FileRowEl(AppView* view, vorn::Ctx* ctx, int row, int vis, float listW, u64 now);
