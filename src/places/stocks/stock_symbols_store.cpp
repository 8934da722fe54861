// The symbol list of the stocks dialog: the built-in indexes, the cache file's entries (views into
// the owned cache text), the download of the two directory files with its cleaning into the
// cache, and the tiered search with a cache of its last result. Main thread only.
//
// Downloads and the cache are size-capped before parsing; the cache is written through a
// temporary file and a rename, so a failed write never leaves a half file behind.

#include "places/stocks/stock_symbols_store.h"

#include <string.h>

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "places/stocks/stock_quotes.h"
#include "settings/app_data.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/base/http.h"
#include "vorn/base/log.h"

namespace {

// Keeps the list of symbols in gSymbols, whose entries after the built-in ones are views into
// gSymbolsText, so SymbolsLoad replaces the list and its text together. SymbolsEnsure loads the
// cache first and then, for an old or missing list, queues two requests whose replies meet in
// OnSymbolsPart; the reply that brings the pending count to zero builds, writes and loads the new
// text. FindMatches scores the entries against a query, leaves out the symbols already in the
// portfolio, and returns indexes into gSymbols that hold only until the next load.
const StockSymbol kIndexes[5] = {
    {base::Str("^GSPC"), base::Str("S&P 500")},
    {base::Str("^DJI"), base::Str("Dow Jones Industrial Average")},
    {base::Str("^IXIC"), base::Str("NASDAQ Composite")},
    {base::Str("^RUT"), base::Str("Russell 2000")},
    {base::Str("^VIX"), base::Str("CBOE Volatility Index")},
};

// The position in this array is the part number used throughout: it also picks the test column,
// the callback slot and the entry of gSymbolsParts.
const char* const kSymbolsPaths[2] = {"/dynamic/SymDir/nasdaqlisted.txt", "/dynamic/SymDir/otherlisted.txt"};
// The column of the test-issue flag in each directory file.
const int kSymbolsTestCol[2] = {3, 6};

// The longer form with the dash stands before the shorter one. In the other order "Acme Inc. -
// Common Stock" would lose " Common Stock" first and keep a trailing dash.
const char* const kSuffixes[5] = {" - Common Stock", " Common Stock", " - Ordinary Shares", " Ordinary Shares",
                                  " Common Shares"};

base::Vec<StockSymbol> gSymbols;
base::Str gSymbolsText;  // heap
// Set before the file is read, so a missing or refused cache is not tried again on later calls.
bool gSymbolsCacheRead = false;
// Set when a round of requests starts and cleared when it fails. After a success it stays set and
// blocks another download for the rest of the run.
bool gSymbolsDownloaded = false;
// Requests that were queued and have not been answered yet.
int gSymbolsPending = 0;
// One failed part marks the whole round as failed; the next round clears it.
bool gSymbolsFailed = false;
// Filled only between the first reply of a round and its end, when both parts are freed.
base::Str gSymbolsParts[2];  // heap

// The search's one-result cache.
base::Str gCachedQuery;      // heap
// Part of the cache's key because chosen symbols are left out of the matches: the same query gives
// another result after a symbol is added or removed.
base::Str gCachedPortfolio;  // heap
// No list has the length -1, so nothing counts as cached before the first search.
int gCachedSymbolCount = -1;
StockMatch gCachedResult;

bool SymIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v'; }
bool SymIsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Narrows the view without copying or changing the text behind it.
base::Str SymTrim(base::Str s) {
  while (s.len > 0 && SymIsSpace(s.s[0])) s = base::Str(s.s + 1, s.len - 1);
  while (s.len > 0 && SymIsSpace(s.s[s.len - 1])) s.len--;
  return s;
}

// The next line of text from *at, without its line end and trailing carriage returns.
bool SymNextLine(base::Str text, int* at, base::Str* line) {
  // A blank line returns true with length 0, so callers test the length themselves. For "a\r\nb"
  // the calls give "a", then "b", then false; a final line end adds no empty line.
  if (*at >= text.len) return false;
  int start = *at, end = start;
  while (end < text.len && text.s[end] != '\n') end++;
  *at = end < text.len ? end + 1 : end;
  *line = base::Str(text.s + start, end - start);
  while (line->len > 0 && line->s[line->len - 1] == '\r') line->len--;
  return true;
}

// Column col of a "|"-separated line; false when the line has fewer columns.
bool SymColumn(base::Str line, int col, base::Str* out) {
  // For "A|B||N", column 2 is an empty text with a true result, column 3 is "N", and column 4
  // returns false and leaves *out untouched.
  int start = 0;
  for (int c = 0; c <= col; c++) {
    int end = start;
    while (end < line.len && line.s[end] != '|') end++;
    // Tested before the end of the line is, because the last column has no bar after it.
    if (c == col) {
      *out = base::Str(line.s + start, end - start);
      return true;
    }
    if (end >= line.len) return false;
    start = end + 1;
  }
  // Reached only for a negative column, for which the loop does not run.
  return false;
}

// StrEqIRest is called only for texts of equal, non-zero length.
bool SymEqI(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || base::StrEqIRest(a, b)); }

bool SymStartsWithI(base::Str s, base::Str prefix) {
  return prefix.len <= s.len && SymEqI(base::Str(s.s, prefix.len), prefix);
}

// The test for a zero length keeps memcmp from getting the pointer of an empty text, which might
// be null.
bool SymStartsWith(base::Str s, base::Str prefix) {
  return prefix.len <= s.len && (prefix.len == 0 || memcmp(s.s, prefix.s, (size_t)prefix.len) == 0);
}

bool SymContainsI(base::Str s, base::Str needle) { return needle.len == 0 || base::StrFindI(s, needle) >= 0; }

// The query begins a word of the name: at a position whose preceding character is not an ASCII
// letter or digit.
bool SymBeginsWordI(base::Str name, base::Str query) {
  // Starts at 1 because a match at the very beginning is the better tier 1. In "Dow Jones
  // Industrial Average", "jones" is found at 4 after a space, while "ones" at 5 follows a letter
  // and does not count.
  for (int at = 1; at + query.len <= name.len; at++) {
    if (!SymIsAlnum(name.s[at - 1]) && SymEqI(base::Str(name.s + at, query.len), query)) return true;
  }
  return false;
}

// Declared ahead because SymbolsEnsure takes its address before the definition.
void OnSymbolsPart(int* slot, vorn::HttpAsyncResult result);

}  // namespace

// The entries' views end with the next SymbolsLoad, so a caller copies what it wants to keep
// longer.
const base::Vec<StockSymbol>& StockSymbols() { return gSymbols; }
bool StockSymbolsPending() { return gSymbolsPending > 0; }
bool StockSymbolsFailed() { return gSymbolsFailed; }

// --- The cache file ---

base::Str StockSymbolsCachePathTemp() {
  base::Str root = GetAppDataDirTemp();
  // Without a data folder the path falls under the working folder.
  if (root.len <= 0) root = base::Str(".");
  return path::JoinTemp(root, "MorvaneFileManager", "stock-symbols.txt");
}

base::Str StockSymbolsCacheRead() {
  TempArenaScope scope;
  base::Str path = StockSymbolsCachePathTemp();
  int64 size = file::GetSize(path);
  // A negative size means there is no readable file. The empty text returned here makes
  // SymbolsLoad report 0, which leads to a download.
  if (size < 0) return base::Str();
  // Checked before reading, so an oversized file is never brought into memory.
  if (size > kStockSymbolsFileMax) {
    base::logf("stock symbols: %s is larger than %d bytes; downloading the list again\n", path, kStockSymbolsFileMax);
    return base::Str();
  }
  return file::ReadFile(path);
}

bool StockSymbolsCacheWrite(base::Str text) {
  TempArenaScope scope;
  base::Str path = StockSymbolsCachePathTemp();
  // The program's folder is made owner-only as everywhere else; without a data root it is made
  // under the working folder.
  bool folder = GetAppDataDirTemp().len > 0 ? AppFolderEnsureTemp().len > 0 : dir::CreateForFile(path, nullptr);
  // A failure is logged and returned but costs only the next run's cache: OnSymbolsPart loads the
  // list from memory either way.
  bool ok = folder && file::WriteFile(path, text);
  if (!ok) base::logf("stock symbols: could not write %s\n", path);
  return ok;
}

// --- Loading ---

i64 SymbolsLoad(base::Str text) {
  // Emptied before the old text is freed, since the entries point into it. The text passed in must
  // be a heap block other than the one held now.
  gSymbols.len = 0;
  base::StrFree(gSymbolsText);
  gSymbolsText = text;
  // The indexes are there whatever the text holds, so a list of five entries means that no
  // directory data is loaded. Standing first, they also win ties in the search.
  for (const StockSymbol& s : kIndexes) gSymbols.Append(s);
  int at = 0;
  base::Str line;
  // The text is owned by now even if it is refused here; the list then holds the indexes alone.
  if (!SymNextLine(text, &at, &line) || !base::StrStartsWith(line, base::Str("fetched "))) return 0;
  i64 fetched = 0;
  // The digits begin at 8, the length of "fetched ". Without digits the time stays 0, which counts
  // as never fetched.
  for (int i = 8; i < line.len && line.s[i] >= '0' && line.s[i] <= '9'; i++) {
    // Stops before the number can overflow: from at most 1e15, one more digit gives about 1e16,
    // far inside 64 bits.
    if (fetched > (i64)1e15) break;
    fetched = fetched * 10 + (line.s[i] - '0');
  }
  // "AAPL|Apple Inc." has its bar at 4 and gives the symbol "AAPL" and the name "Apple Inc."; a
  // line without a bar is a symbol with an empty name.
  while (SymNextLine(text, &at, &line)) {
    int bar = 0;
    while (bar < line.len && line.s[bar] != '|') bar++;
    base::Str symbol(line.s, bar);
    if (symbol.len == 0) continue;
    base::Str name = bar < line.len ? base::Str(line.s + bar + 1, line.len - bar - 1) : base::Str();
    gSymbols.Append(StockSymbol{symbol, name});
  }
  return fetched;
}

base::Str CleanName(base::Str name) {
  name = SymTrim(name);
  // Each suffix is tried once, in order, on what the earlier ones left, so a name can lose more
  // than one. The result is a view into the argument.
  for (const char* suffix : kSuffixes) {
    if (base::StrEndsWith(name, base::Str(suffix))) {
      name.len -= (int)strlen(suffix);
      name = SymTrim(name);
    }
  }
  return name;
}

base::Str StockSymbolsCacheTextTemp(i64 now, base::Str nasdaqListed, base::Str otherListed) {
  base::StrBuilder b;
  // The text lives in the temp arena, so OnSymbolsPart duplicates it before handing it to
  // SymbolsLoad, which needs a heap block.
  b.arena = base::GetTempArena();
  b.Append(base::fmt("fetched %lld\n", (long long)now));
  base::Str files[2] = {nasdaqListed, otherListed};
  for (int f = 0; f < 2; f++) {
    int at = 0;
    base::Str line;
    // An empty file adds nothing, and the other one is still used.
    if (!SymNextLine(files[f], &at, &line)) continue;  // the header line
    while (SymNextLine(files[f], &at, &line)) {
      if (line.len == 0 || base::StrStartsWith(line, base::Str("File Creation Time"))) continue;
      base::Str symbol;
      SymColumn(line, 0, &symbol);
      if (symbol.len == 0) continue;
      base::Str test;
      // Drops entries flagged as test issues. A line too short to have the flag column is kept.
      if (SymColumn(line, kSymbolsTestCol[f], &test) && base::StrEq(test, "Y")) continue;
      if (base::StrFind(symbol, base::Str("$")) >= 0) continue;
      // Dots become dashes: "ABC.D|Acme Inc. Common Stock|..." is written as "ABC-D|Acme Inc.".
      // Neither field can hold a bar, as both were cut at bars, so SymbolsLoad splits the line at
      // the same place.
      for (int i = 0; i < symbol.len; i++) b.AppendChar(symbol.s[i] == '.' ? '-' : symbol.s[i]);
      b.AppendChar('|');
      base::Str name;
      if (!SymColumn(line, 1, &name)) name = base::Str();
      name = CleanName(name);
      // A name never carries a line break into the cache.
      for (int i = 0; i < name.len; i++) b.AppendChar(name.s[i] == '\n' || name.s[i] == '\r' ? ' ' : name.s[i]);
      b.AppendChar('\n');
    }
  }
  return b.AsStr();
}

// --- Downloading ---

void SymbolsEnsure(i64 now) {
  bool needed = false;
  if (!gSymbolsCacheRead) {
    gSymbolsCacheRead = true;
    base::Str cache = StockSymbolsCacheRead();
    i64 fetched = SymbolsLoad(cache);
    // The old list is loaded already and can be searched while the new one is on its way. An age
    // of 604799 seconds is still accepted; at 604800, seven full days, the download starts.
    needed = fetched == 0 || now - fetched > kStockSymbolsMaxAge;
  } else {
    // Later calls no longer look at the age: only a list with nothing beyond the five indexes asks
    // for a download.
    needed = gSymbols.len <= 5;
  }
  if (!needed || gSymbolsDownloaded || gSymbolsPending > 0) return;
  gSymbolsDownloaded = true;
  gSymbolsFailed = false;
  // Static because the callbacks keep pointers to these numbers until the replies arrive, after
  // this function has returned.
  static int slots[2] = {0, 1};
  for (int i = 0; i < 2; i++) {
    TempArenaScope scope;
    vorn::HttpHeader header{base::Str("User-Agent"), base::Str("Mozilla/5.0")};
    vorn::HttpReq req;
    req.url = base::fmt("%s%s", StocksSymbolsSiteTemp(), kSymbolsPaths[i]);
    req.headers = &header;
    req.headerCount = 1;
    // Only queued requests are counted. If one of the two is refused, the reply to the other still
    // ends the round, as a failed one.
    if (vorn::HttpSendAsync(req, base::MakeFunc1(&OnSymbolsPart, &slots[i]))) {
      gSymbolsPending++;
    } else {
      gSymbolsFailed = true;
    }
  }
  // Neither could be queued: the next opening tries again.
  if (gSymbolsPending == 0) gSymbolsDownloaded = false;
}

namespace {

void OnSymbolsPart(int* slot, vorn::HttpAsyncResult result) {
  // The test keeps a reply that arrives after a reset from taking the count below zero.
  if (gSymbolsPending > 0) gSymbolsPending--;
  int part = *slot;
  int status = result.rsp ? result.rsp->status : 0;
  int size = result.rsp ? result.rsp->body.len : 0;
  // An empty body counts as a failure even with status 200, so it cannot replace a good list with
  // the bare indexes.
  if (result.ok && status == 200 && size > 0 && size <= kStockSymbolsFileMax) {
    base::StrFree(gSymbolsParts[part]);
    // Copied to the heap because this part may have to wait for the other one.
    gSymbolsParts[part] = base::StrDup(base::Str((const char*)result.rsp->body.els, size));
  } else {
    TempArenaScope scope;
    if (size > kStockSymbolsFileMax)
      base::logf("stock symbols: %s is larger than %d bytes\n", kSymbolsPaths[part], size);
    base::logf("stock symbols download of %s failed: ok=%d status=%d\n",
               base::fmt("%s%s", StocksSymbolsSiteTemp(), kSymbolsPaths[part]), result.ok ? 1 : 0, status);
    gSymbolsFailed = true;
  }
  // The first of two replies stops here, whether it succeeded or not.
  if (gSymbolsPending > 0) return;
  if (gSymbolsFailed) {
    // Lets a later SymbolsEnsure start over. The list loaded before stays in use.
    gSymbolsDownloaded = false;
  } else {
    TempArenaScope scope;
    base::Str text = StockSymbolsCacheTextTemp(StocksNow(), gSymbolsParts[0], gSymbolsParts[1]);
    StockSymbolsCacheWrite(text);
    // SymbolsLoad takes ownership, so it gets a heap copy; the temp text ends with the scope.
    SymbolsLoad(base::StrDup(text));
  }
  for (base::Str& p : gSymbolsParts) {
    base::StrFree(p);
    p = base::Str();
  }
  StockQuotesInvalidate();
}

}  // namespace

// --- Search ---

base::Str StockNextWord(base::Str text, int* at) {
  // For "  AAPL MSFT" from 0, the calls give "AAPL" with *at at 6, "MSFT" with *at at 11, and then
  // an empty text.
  int i = *at;
  while (i < text.len && SymIsSpace(text.s[i])) i++;
  int start = i;
  while (i < text.len && !SymIsSpace(text.s[i])) i++;
  *at = i;
  return i > start ? base::Str(text.s + start, i - start) : base::Str();
}

int StockWords(base::Str text, base::Str* out, int max) {
  int n = 0, at = 0;
  // Words past max stay unread. SetChosen relies on the results being views, as it works out from
  // the last one where the unread rest begins.
  while (n < max) {
    base::Str word = StockNextWord(text, &at);
    if (word.len == 0) break;
    out[n++] = word;
  }
  return n;
}

namespace {

// The tier of an entry (0 to 5), or -1 when it does not match.
int SymMatchTier(const StockSymbol& e, base::Str query, const base::Str* words, int wordCount) {
  base::Str key = e.symbol;
  // Lets "gspc" find "^GSPC" as an exact symbol; a query that itself begins with a caret is
  // compared with the whole symbol.
  if (key.len > 0 && key.s[0] == '^' && !(query.len > 0 && query.s[0] == '^')) key = base::Str(key.s + 1, key.len - 1);
  // The tests run from best to worst and the first hit decides. Against "Dow Jones Industrial
  // Average", "dow" gives tier 1, "jones" 3, "ones" 4 and "jones average" 5.
  if (SymEqI(key, query)) return 0;
  if (SymStartsWithI(e.name, query)) return 1;
  if (SymStartsWith(key, query)) return 2;
  if (SymBeginsWordI(e.name, query)) return 3;
  if (SymContainsI(e.name, query)) return 4;
  if (wordCount < 2) return -1;
  // Every word has to be found, in the name or at the start of the symbol, in any order.
  for (int w = 0; w < wordCount; w++) {
    if (!SymContainsI(e.name, words[w]) && !SymStartsWithI(key, words[w])) return -1;
  }
  return 5;
}

bool SymIsFund(base::Str name) {
  // The leading space in " Fund" and " ETN" keeps a name that merely begins with those letters
  // from counting.
  return base::StrFind(name, base::Str("ETF")) >= 0 || base::StrFind(name, base::Str(" Fund")) >= 0 ||
         base::StrFind(name, base::Str(" ETN")) >= 0;
}

bool SymSameKept(base::Str kept, base::Str text) {
  return kept.len == text.len && (text.len == 0 || base::StrEq(kept, text.s));
}

void SymKeep(base::Str* kept, base::Str text) {
  // The old copy is freed first, so text must not point into it.
  base::StrFree(*kept);
  *kept = text.len > 0 ? base::StrDup(text) : base::Str();
}

}  // namespace

void FindMatches(base::Str query, StockMatch* result) {
  // Set first, so an empty query returns no matches; the cached result is left alone in that case.
  result->count = 0;
  query = SymTrim(query);
  if (query.len == 0) return;
  base::Str portfolio = SettingsStocksPortfolio();
  // RenderStocksDialog asks again on every frame while a query is shown, so an unchanged query
  // must not walk the whole list each time.
  if (gCachedSymbolCount == gSymbols.len && SymSameKept(gCachedQuery, query) &&
      SymSameKept(gCachedPortfolio, portfolio)) {
    *result = gCachedResult;
    return;
  }
  base::Str words[8];
  int wordCount = StockWords(query, words, 8);
  // This array and the scores are static, so the search must not be entered a second time while it
  // runs.
  static base::Str chosen[kStockChosenMax];
  int chosenCount = StockWords(portfolio, chosen, kStockChosenMax);
  static int scores[kStockMatchMax];
  int n = 0;
  for (int i = 0; i < gSymbols.len; i++) {
    const StockSymbol& e = gSymbols[i];
    int tier = SymMatchTier(e, query, words, wordCount);
    if (tier < 0) continue;
    // Funds come after other entries of their tier but before the next tier: tier 1 gives 2 or 3,
    // tier 2 gives 4 or 5. An exact symbol is 0, fund or not.
    int score = tier == 0 ? 0 : tier * 2 + (SymIsFund(e.name) ? 1 : 0);
    bool taken = false;
    for (int c = 0; c < chosenCount && !taken; c++) taken = SymEqI(chosen[c], e.symbol);
    if (taken) continue;
    // The scores are kept in rising order, so the last is the worst. In a full list an equal score
    // loses to the entry already there.
    if (n == kStockMatchMax && score >= scores[n - 1]) continue;
    // Insert after every entry of an equal or better score, so equal scores keep list order.
    int at = n < kStockMatchMax ? n : kStockMatchMax - 1;
    // Inserting 2 into 2, 4, 4 moves both fours and gives 2, 2, 4, 4. In a full list the last
    // entry is overwritten.
    while (at > 0 && scores[at - 1] > score) {
      scores[at] = scores[at - 1];
      result->indexes[at] = result->indexes[at - 1];
      at--;
    }
    scores[at] = score;
    result->indexes[at] = i;
    if (n < kStockMatchMax) n++;
  }
  // Only the indexes below count are meaningful.
  result->count = n;
  SymKeep(&gCachedQuery, query);
  SymKeep(&gCachedPortfolio, portfolio);
  gCachedSymbolCount = gSymbols.len;
  gCachedResult = *result;
}

// Forgets the loaded state as well as the flags, so the next SymbolsEnsure reads the cache file
// again.
void StockSymbolsResetForTest() {
  gSymbols.Free();
  base::StrFree(gSymbolsText);
  gSymbolsText = base::Str();
  gSymbolsCacheRead = false;
  gSymbolsDownloaded = false;
  gSymbolsPending = 0;
  gSymbolsFailed = false;
  for (base::Str& p : gSymbolsParts) {
    base::StrFree(p);
    p = base::Str();
  }
  SymKeep(&gCachedQuery, base::Str());
  SymKeep(&gCachedPortfolio, base::Str());
  gCachedSymbolCount = -1;
  gCachedResult = StockMatch{};
}
