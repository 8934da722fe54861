#pragma once
// An owning store of diagnostics: a private copy of the text they refer to and deep copies of
// the diagnostics pushed into it, their ranges snapped to character boundaries of that text and
// kept in start order (equal starts in push order), with range and offset queries. It is the
// kit's programming interface for producers that do not keep their diagnostics themselves;
// nothing in the kit calls it. One thread at a time.
//
//   DiagnosticSet(text) ── Push / Extend (snap, copy, insert by start) ── Range / ForOffset / At
//   text changed ── Reset(new text) ── Push again (entries are not moved by edits)

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/text/diagnostic.h"
#include "vorn/text/rope.h"

namespace vorn {

struct DiagnosticEntry {
  Selection range;        // the snapped range
  Diagnostic diagnostic;  // start and end are the snapped range; texts and blocks are the set's
};

struct DiagnosticSummary {
  i32 count = 0;
  i32 first_start = 0;  // the first entry's start
  i32 last_end = 0;     // the last entry's end
};

struct DiagnosticSet {
  base::Arena* arena = nullptr;  // every copy; null when it could not be made (then the heap)
  char* text = nullptr;          // NUL-terminated; null for an empty text
  i32 text_len = 0;
  base::Vec<DiagnosticEntry> entries;  // by range.start, equal starts in push order

  explicit DiagnosticSet(base::Str text = base::Str());
  ~DiagnosticSet();
  DiagnosticSet(const DiagnosticSet&) = delete;
  DiagnosticSet& operator=(const DiagnosticSet&) = delete;

  // Drops every entry and copy and takes a copy of the new text (a null pointer or negative
  // length: empty).
  void Reset(base::Str text);
  // Copies the diagnostic in with its range snapped; null (nothing added) when the entry list
  // cannot grow.
  DiagnosticEntry* Push(const Diagnostic& diagnostic);
  void Extend(const Diagnostic* diagnostics, int count);
  // Drops the entries; their copies stay until the next Reset.
  void Clear();
  DiagnosticSummary Summary() const;
  // How many entries overlap the half-open range (an empty entry only strictly inside it); the
  // first `capacity` of them go to out, which may be null.
  int Range(Selection range, DiagnosticEntry** out, int capacity);
  // The first entry in start order with start <= offset < end, or null.
  DiagnosticEntry* ForOffset(int offset);
  DiagnosticEntry* At(int index);

 private:
  base::Vec<void*> heap_;  // copies taken from the heap when the arena could not be made
  void* Copy(const void* bytes, i64 size);
  base::Str CopyStr(base::Str s);
  void Release();
};

}  // namespace vorn
