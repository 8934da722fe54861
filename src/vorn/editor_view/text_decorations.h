#pragma once
// Text decorations: styled spans (colour, background, style bytes) that the text area and code
// editor lay over the text's own spans. A code editor holds any number of collections, each
// reached through a counted handle; a text area holds exactly one, replaced wholesale by its
// owner. The view reads them flattened into one list of spans, composed only when they overlap.
//
// Lifetime as for range decorations: the creator holds one reference, every handle one more; the
// creator's release marks the record dead, and surviving handles then reach nothing.

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/decoration_ranges.h"
#include "vorn/elements/el_records.h"
#include "vorn/text/rope.h"

namespace vorn {

struct Ctx;
struct InputState;

struct TextDecoration {
  Selection range;
  TextSpan span;  // its own range always equals `range`

  static TextDecoration New(Selection range, const TextSpan& span);
};

struct TextDecorationEntries {
  u64 id = 0;
  base::Vec<TextDecoration> items;  // insertion order; read whole, so no index
};

struct DecorationCollectionsState {
  i32 refs = 1;  // the creator, plus one per handle
  bool alive = true;
  InputState* input = nullptr;  // whose text snaps and whose owner is notified
  u64 next_id = 1;
  base::Vec<TextDecorationEntries*> entries;  // creation order

  ~DecorationCollectionsState();
};

void DecorationCollectionsRetain(DecorationCollectionsState* state);
void DecorationCollectionsRelease(DecorationCollectionsState* state);

// The caller's handle of one text-decoration collection.
struct TextDecorationCollection {
  DecorationCollectionsState* state = nullptr;
  u64 id = 0;

  TextDecorationCollection() = default;
  TextDecorationCollection(DecorationCollectionsState* state, u64 id);
  TextDecorationCollection(const TextDecorationCollection& other);
  TextDecorationCollection& operator=(const TextDecorationCollection& other);
  ~TextDecorationCollection();

  bool Append(const TextDecoration* decorations, int count);
  bool Set(const TextDecoration* decorations, int count);
  void Clear();
  int GetRanges(Selection* out, int capacity) const;
  bool IsValid() const;
};

// An owning wrapper of one record, for decorations kept outside an input's own field.
struct DecorationCollections {
  DecorationCollectionsState* state = nullptr;

  explicit DecorationCollections(InputState* input);
  DecorationCollections(const DecorationCollections&) = delete;
  DecorationCollections& operator=(const DecorationCollections&) = delete;
  ~DecorationCollections();

  TextDecorationCollection Create(const TextDecoration* decorations, int count);
  void AdjustForEdit(Selection replaced, int newLength);
  void Clear();
  int BuildSpans(TextSpan* out, int capacity) const;
};

// Shifts every decoration of a live record (range rules, emptied ones removed); no notification.
void DecorationsAdjust(DecorationCollectionsState* state, Selection replaced, int newLength,
                       int textLength = kDecorationNoLimit);
// Every collection's spans, newest collection first, composed when they are out of order or
// overlap. Writes at most capacity (none for a null out) and returns the full count.
int DecorationsBuildSpans(const DecorationCollectionsState* state, TextSpan* out, int capacity);

// Only for code editors; the first collection of an input gets id 1.
TextDecorationCollection InputCreateDecorationsCollection(InputState* input, const TextDecoration* decorations,
                                                          int count);
// Replaces a text area's single collection; an unchanged list changes and notifies nothing.
void InputTextareaSetDecorations(InputState* input, const TextDecoration* decorations, int count, Ctx* ctx);
const TextDecoration* InputTextareaDecorations(const InputState* input, int* count);
int InputDecorationSpans(const InputState* input, TextSpan* out, int capacity);

}  // namespace vorn
