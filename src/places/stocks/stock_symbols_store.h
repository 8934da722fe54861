#pragma once
// The searchable list of US-listed securities behind the stocks dialog: five market indexes, then
// the entries of "stock-symbols.txt" in the data folder, which is made from the two symbol
// directory files of the exchange's directory service and kept for 7 days.
//
//   SymbolsEnsure ── cache read ── SymbolsLoad ── (old or missing) two HttpSendAsync
//   OnSymbolsPart x2 ── cache text ── StockSymbolsCacheWrite ── SymbolsLoad
//   FindMatches(query) ── tiers ── best 200

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {
struct HttpAsyncResult;
}

// One entry; both fields point into the loaded text (or the built-in indexes).
struct StockSymbol {
  base::Str symbol;
  base::Str name;
};

constexpr int kStockMatchMax = 200;
constexpr int kStockChosenMax = 256;
// A directory file or a cache larger than this is refused before it is parsed.
constexpr int kStockSymbolsFileMax = 32 * 1024 * 1024;
// A cache older than this (seconds) is downloaded again.
constexpr i64 kStockSymbolsMaxAge = 604799;

struct StockMatch {
  int indexes[kStockMatchMax];
  int count = 0;
};

const base::Vec<StockSymbol>& StockSymbols();
bool StockSymbolsPending();
bool StockSymbolsFailed();

// The cache file's path in the data folder (temp arena; empty without a data folder).
base::Str StockSymbolsCachePathTemp();
// The cache file's bytes (heap, freed with base::StrFree), or nothing.
base::Str StockSymbolsCacheRead();
// Creates the folder and writes the file whole, through a temporary file and a rename.
bool StockSymbolsCacheWrite(base::Str text);
// Takes ownership of a cache text and rebuilds the list; the "fetched" time, or 0 when the first
// line does not begin with "fetched ".
i64 SymbolsLoad(base::Str text);
// Reads the cache on the first call of a run and starts the download when it is needed.
void SymbolsEnsure(i64 now);
// The cache text made from the two directory files (temp arena): "fetched %lld", then one
// "symbol|name" line per kept entry.
base::Str StockSymbolsCacheTextTemp(i64 now, base::Str nasdaqListed, base::Str otherListed);
// A security name without its share-class suffixes.
base::Str CleanName(base::Str name);

// The next word of a text from *at, split at ASCII white space (a view into the text); empty at
// the end. The one reading of a portfolio: the strip, the place and the dialog see the same
// symbols, and a search its words.
base::Str StockNextWord(base::Str text, int* at);
// The words of a text, at most max (views into the text): a portfolio's symbols, a query's words.
int StockWords(base::Str text, base::Str* out, int max);
// The search, with its one-result cache.
void FindMatches(base::Str query, StockMatch* result);

// For tests: forgets the list, the cache's reading, the download state and the search cache.
void StockSymbolsResetForTest();
