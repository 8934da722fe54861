// The diagnostic store. Ranges are snapped to UTF-8 character starts of the set's own text copy,
// so a diagnostic never splits a character; every text, related array and data block is copied
// into the set's arena (the heap when no arena could be made), so the producer's memory can go
// as soon as Push returns. A copy that fails leaves that text empty; a failed insertion adds
// nothing.

#include "vorn/editor_view/diagnostic_set.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

constexpr u64 kDiagnosticArenaReserve = 64ull << 20;
constexpr u64 kDiagnosticArenaCommit = 64ull << 10;

int DiagnosticSnapStart(const char* text, int len, int start) {
  if (start <= 0 || !text) return 0;
  if (start >= len) return len;
  while (start > 0 && base::Utf8IsCont(text[start])) start--;
  return start;
}

int DiagnosticSnapEnd(const char* text, int len, int end) {
  if (end <= 0 || !text) return 0;
  if (end > len) end = len;
  while (end < len && base::Utf8IsCont(text[end])) end++;
  return end;
}

}  // namespace

DiagnosticSet::DiagnosticSet(base::Str t) { Reset(t); }

DiagnosticSet::~DiagnosticSet() { Release(); }

void DiagnosticSet::Release() {
  entries.Free();
  for (void* p : heap_) std::free(p);
  heap_.Free();
  if (arena) base::ArenaDelete(arena);
  arena = nullptr;
  text = nullptr;
  text_len = 0;
}

void DiagnosticSet::Reset(base::Str t) {
  Release();
  base::ArenaParams params;
  params.reserveSize = kDiagnosticArenaReserve;
  params.commitStep = kDiagnosticArenaCommit;
  arena = base::ArenaAlloc(params);
  if (!t.s || t.len <= 0) return;
  base::Str copy = CopyStr(t);
  text = copy.s;
  text_len = copy.s ? copy.len : 0;
}

void* DiagnosticSet::Copy(const void* bytes, i64 size) {
  if (size <= 0) return nullptr;
  void* p = nullptr;
  if (arena) {
    p = arena->Push(u64(size), 8, false);
  } else if ((p = std::malloc(size_t(size)))) {
    if (!heap_.Append(p)) {
      std::free(p);
      p = nullptr;
    }
  }
  if (p && bytes) std::memcpy(p, bytes, size_t(size));
  return p;
}

base::Str DiagnosticSet::CopyStr(base::Str s) {
  if (!s.s || s.len <= 0) return base::Str();
  auto* p = static_cast<char*>(Copy(nullptr, i64(s.len) + 1));
  if (!p) return base::Str();
  std::memcpy(p, s.s, size_t(s.len));
  p[s.len] = 0;
  return base::Str(p, s.len);
}

DiagnosticEntry* DiagnosticSet::Push(const Diagnostic& d) {
  int start = DiagnosticSnapStart(text, text_len, d.start);
  int end = DiagnosticSnapEnd(text, text_len, d.end);
  if (end < start) end = start;
  DiagnosticEntry e;
  e.range = Selection{start, end};
  e.diagnostic = d;
  e.diagnostic.start = start, e.diagnostic.end = end;
  e.diagnostic.message = CopyStr(d.message);
  for (int i = 0; i < 3; i++) e.diagnostic.texts[i] = CopyStr(d.texts[i]);
  e.diagnostic.text5 = CopyStr(d.text5);
  e.diagnostic.related = nullptr, e.diagnostic.related_count = 0;
  if (d.related && d.related_count > 0) {
    auto* related = static_cast<DiagnosticRelated*>(Copy(nullptr, i64(d.related_count) * sizeof(DiagnosticRelated)));
    if (related) {
      for (int i = 0; i < d.related_count; i++) {
        related[i] = d.related[i];
        related[i].text = CopyStr(d.related[i].text);
        related[i].text2 = CopyStr(d.related[i].text2);
      }
      e.diagnostic.related = related, e.diagnostic.related_count = d.related_count;
    }
  }
  e.diagnostic.data = nullptr, e.diagnostic.data_size = 0;
  if (d.data && d.data_size > 0 && (e.diagnostic.data = Copy(d.data, d.data_size)))
    e.diagnostic.data_size = d.data_size;
  // After every entry with the same start: equal starts keep their push order.
  int at = entries.len;
  while (at > 0 && entries[at - 1].range.start > start) at--;
  if (!entries.InsertAt(at, e)) return nullptr;
  return &entries[at];
}

void DiagnosticSet::Extend(const Diagnostic* diagnostics, int count) {
  if (!diagnostics) return;
  for (int i = 0; i < count; i++) Push(diagnostics[i]);
}

void DiagnosticSet::Clear() { entries.Clear(); }

DiagnosticSummary DiagnosticSet::Summary() const {
  if (entries.len == 0) return DiagnosticSummary{};
  return DiagnosticSummary{entries.len, entries[0].range.start, entries[entries.len - 1].range.end};
}

int DiagnosticSet::Range(Selection range, DiagnosticEntry** out, int capacity) {
  int n = 0;
  for (int i = 0; i < entries.len && entries[i].range.start < range.end; i++) {
    // Half-open overlap, which counts an empty entry only strictly inside the range.
    if (entries[i].range.end <= range.start) continue;
    if (out && n < capacity) out[n] = &entries[i];
    n++;
  }
  return n;
}

DiagnosticEntry* DiagnosticSet::ForOffset(int offset) {
  for (int i = 0; i < entries.len && entries[i].range.start <= offset; i++)
    if (entries[i].range.end > offset) return &entries[i];
  return nullptr;
}

DiagnosticEntry* DiagnosticSet::At(int index) { return index >= 0 && index < entries.len ? &entries[index] : nullptr; }

}  // namespace vorn
