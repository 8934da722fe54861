// What the list places (processes, connections) share: the order of their rows, the keys that
// move the selection and scrolling a row into view within the tab's place list state.
#pragma once

#include "app/app_view.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/input_records.h"
#include "vorn/theme/theme.h"

// Sorts row indexes by a comparison of two indexes (negative, zero, positive) that is a total order.
void PlaceListSort(int* order, int count, int (*compare)(int a, int b));
// The rows a navigation key moves the selection by in a viewport of that height (0: not a
// navigation key; Home and End move by a million, which the caller clamps).
int PlaceListKeyStep(int key, float viewportHeight);
// Scrolls the tab's place list just enough to show the row at the index.
void PlaceListScrollTo(AppView* view, int index, float viewportHeight);
// A line of muted text in the place's panel (its summary, its empty and failure texts), copied
// into the frame arena.
vorn::El* PlaceListMutedText(base::Arena* arena, const vorn::Theme& t, base::Str text, float size);
// The rows area's scroll listener: keeps the offset in the tab's place list state and draws again.
void PlaceListOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e);
