// The paged string vector. Pages grow 256, 1024, 4096 bytes, then double up to 64 KiB; a
// string too large for the next page size gets a page of its own exact size. Invariants: a
// page's index end never passes its dataEnd, and size is the sum of the pages' nStrings.
#include "base/paged_str_vec.h"

#include <cstdlib>
#include <cstring>

#include "base/soft_check.h"
#include "base/str_util.h"

namespace {

constexpr int kPageHeader = int(sizeof(StrVecPage));
constexpr int kEntry = int(sizeof(StrVecPage::Entry));
constexpr int kMaxPageSize = 64 * 1024;

// Bytes a string needs in a page: its index entry, and for a non-null string its text and NUL.
int64_t NeedFor(base::Str s) { return kEntry + (s.s ? int64_t(s.len) + 1 : 0); }

// Works for any positive m, not just powers of two: 333 rounded to 8 is (333 + 7) / 8 * 8 = 336.
int64_t RoundUp64(int64_t n, int64_t m) { return (n + m - 1) / m * m; }

int GrowPageSize(int n) {
  if (n < 1024) return 1024;
  if (n < 4096) return 4096;
  return n < kMaxPageSize ? n * 2 : n;
}

}  // namespace

// --- Pages ---

StrVecPage* StrVecPage::New(int size) {
  if (size < kPageHeader) return nullptr;
  // Zero-filling leaves next null and nStrings 0, so a new page starts unlinked and empty.
  StrVecPage* page = (StrVecPage*)calloc(1, size_t(size));
  if (!page) return nullptr;
  page->pageSize = size;
  page->dataEnd = (char*)page + size;
  return page;
}

int StrVecPage::BytesLeft() {
  char* indexEnd = (char*)(Entries() + nStrings);
  return int(dataEnd - indexEnd);
}

StrVecPage::AppendResult StrVecPage::Append(base::Str s) {
  if (s.len < 0) s = base::Str{};
  // Refuses before touching the page, so the caller can put the same string on another one.
  if (BytesLeft() < NeedFor(s)) return {base::Str{}, true};
  Entry* e = Entries() + nStrings;
  if (!s.s) {
    *e = Entry{kNullOffset, 0};
    nStrings++;
    return {base::Str{}, false};
  }
  dataEnd -= s.len + 1;
  if (s.len > 0) memcpy(dataEnd, s.s, size_t(s.len));
  dataEnd[s.len] = 0;
  *e = Entry{uint32_t(dataEnd - (char*)this), s.len};
  nStrings++;
  return {base::Str{dataEnd, s.len}, false};
}

base::Str StrVecPage::AtStr(int i) {
  if (i < 0 || i >= nStrings) return base::Str{};
  Entry e = Entries()[i];
  // An empty string has a real offset with len 0 and comes back non-null; only the marker offset
  // means null.
  if (e.offset == kNullOffset) return base::Str{};
  return base::Str{(char*)this + e.offset, e.len};
}

// --- The vector ---

StrVec::StrVec(const StrVec& other) { *this = other; }

StrVec& StrVec::operator=(const StrVec& other) {
  if (this == &other) return *this;
  Reset();
  if (other.size == 0) return *this;
  int64_t text = 0;
  // Sums the bytes from dataEnd to each block's end, NULs included: a 256-byte page with dataEnd
  // at offset 250 holds 6, such as "hello" and its NUL.
  for (StrVecPage* p = other.first; p; p = p->next) text += p->pageSize - (p->dataEnd - (char*)p);
  // One page sized for all the text and index entries, so none of the appends below can run out of
  // space.
  int64_t bytes = RoundUp64(kPageHeader + text + int64_t(kEntry) * other.size, 64);
  StrVecPage* page = bytes <= INT32_MAX ? StrVecPage::New(int(bytes)) : nullptr;
  if (!page) return *this;
  for (StrVecPage* p = other.first; p; p = p->next)
    for (int i = 0; i < p->nStrings; i++) ReportIf(page->Append(p->AtStr(i)).noSpace);
  first = current = page;
  size = other.size;
  return *this;
}

StrVec::~StrVec() { Reset(); }

void StrVec::Reset() {
  for (StrVecPage* p = first; p;) {
    StrVecPage* next = p->next;
    free(p);
    p = next;
  }
  first = current = nullptr;
  nextPageSize = 256;
  size = 0;
}

base::Str StrVec::Append(base::Str s) {
  if (s.len < 0) s = base::Str{};
  // Only the current page is tried; space left in earlier pages stays unused, which keeps page
  // order equal to index order.
  if (!current || current->BytesLeft() < NeedFor(s)) {
    int64_t need = RoundUp64(kPageHeader + NeedFor(s), 8);
    if (need > INT32_MAX) return base::Str{};
    int pageSize = int(need);
    // With a 24-byte header and 8-byte entries, a 300-character string needs 24 + 8 + 301 = 333,
    // rounded to 336. That is not below 256, so it gets a 336-byte page and the growth sequence
    // does not advance.
    if (need < nextPageSize) {
      pageSize = nextPageSize;
      nextPageSize = GrowPageSize(nextPageSize);
    }
    StrVecPage* page = StrVecPage::New(pageSize);
    if (!page) return base::Str{};
    if (current) current->next = page;
    else first = page;
    current = page;
  }
  // Pages never move, so the returned view holds until Reset, assignment or destruction.
  StrVecPage::AppendResult res = current->Append(s);
  if (ReportIf(res.noSpace)) return base::Str{};
  size++;
  return res.str;
}

base::Str StrVec::At(int i) const {
  if (ReportIf(i < 0 || i >= size)) return base::Str{};
  for (StrVecPage* p = first; p; p = p->next) {
    if (i < p->nStrings) return p->AtStr(i);
    // Makes i relative to the next page: with pages of 10 and 5 strings, index 12 becomes 2 in the
    // second.
    i -= p->nStrings;
  }
  return base::Str{};
}

int StrVec::FindI(base::Str s, int start) const {
  if (start < 0) return -1;
  // Null and empty both become length 0 here, so searching for either finds whichever comes first.
  int len = s.s && s.len > 0 ? s.len : 0;
  int pageStart = 0;
  for (StrVecPage* p = first; p; pageStart += p->nStrings, p = p->next) {
    for (int i = start > pageStart ? start - pageStart : 0; i < p->nStrings; i++) {
      base::Str t = p->AtStr(i);
      if (t.len == len && (len == 0 || str::EqI(t, s))) return pageStart + i;
    }
  }
  return -1;
}
