#pragma once
// The stocks dialog: a search over the symbol list that adds symbols to the portfolio, the chosen
// list reordered by dragging or with buttons, and removal. Every change is saved at once through
// the StocksPortfolio setting.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Opens the dialog: makes sure the symbol list is there, empties the search and focuses it.
void AppOpenStocksDialog(AppView* view, vorn::Ctx* ctx);
// The dialog element while it is open; null otherwise.
vorn::El* RenderStocksDialog(AppView* view, vorn::Ctx* ctx);
// Adds the match at that index of the current search.
void PickMatch(AppView* view, vorn::Ctx* ctx, int match);
// Moves a chosen symbol from one position to another; the selection follows.
void StocksMove(AppView* view, int from, int to);
// Removes the chosen symbol at the row.
void StocksRemove(AppView* view, int row);
// Writes the chosen symbols, joined with single spaces, to the setting.
void SetChosen(const base::Str* symbols, int count);
// The drop index of a drag at the pointer's y (window coordinates) over the chosen list.
int StocksDropIndex(AppView* view, float pointerY, int rowCount);
