#pragma once
// Range decorations (filled or framed areas the code editor paints under its text) and the
// per-input record they live in, which also holds the line-decoration providers and the
// decoration owner: the entity every kind of decoration notifies when it changes, so that the
// view showing the input renders again.
//
// Lifetime: the input holds one reference to its record and every handle one more. When the input
// goes, the record is marked dead and loses its input; handles keep it alive but reach nothing.
// The owner is reached through a record shared by the application's inputs, whose `app` the
// application clears when it releases its globals, so no change notifies a released application.
//
//   InputCreateRangeDecorationsCollection ── snap ── Create ── DecorationNotifyOwner
//   InputBindDecorationOwner (every render of a code editor) ── DecorationAppRef ── owner

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/decoration_ranges.h"
#include "vorn/editor_view/line_decorations.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;

enum class RangeDecorationStyle : u8 { Fill = 0, Frame = 1 };

struct RangeDecoration {
  Selection range;
  RangeDecorationStyle style = RangeDecorationStyle::Frame;
  Rgba color{0, 0, 0, 255};
  bool has_color = false;  // without one the painter uses the editor's text colour

  static RangeDecoration New(Selection range);
  RangeDecoration WithStyle(RangeDecorationStyle style) const;
  RangeDecoration WithColor(Rgba color) const;
  // Whether a colour is set; writes it when out is given too.
  bool Color(Rgba* out) const;
};

struct RangeDecorationEntries {
  u64 id = 0;
  base::Vec<RangeDecoration> items;  // insertion order
  DecorationIndex index;

  void Reindex();
};

// Appends the snapped, non-empty decorations to out (not cleared); returns how many were accepted.
int RangeDecorationsNormalize(base::Str text, const RangeDecoration* decorations, int count,
                              base::Vec<RangeDecoration>* out);

// One input's range-decoration collections; no snapping at this level.
struct RangeDecorationCollections {
  u64 next_id = 0;
  base::Vec<RangeDecorationEntries*> entries;  // creation order

  RangeDecorationCollections() = default;
  RangeDecorationCollections(const RangeDecorationCollections&) = delete;
  RangeDecorationCollections& operator=(const RangeDecorationCollections&) = delete;
  ~RangeDecorationCollections();

  u64 Create(const RangeDecoration* decorations, int count);
  RangeDecorationEntries* Get(u64 id) const;
  bool Set(u64 id, const RangeDecoration* decorations, int count);
  bool Append(u64 id, const RangeDecoration* decorations, int count);
  bool Remove(u64 id);
  // Shifts every collection for an edit; emptied decorations are removed. textLength (the new
  // text's length when known) bounds every shifted offset.
  void AdjustForEdit(Selection replaced, int newLength, int textLength = kDecorationNoLimit);
  // Empties every collection; the collections and their ids remain.
  void Clear();
  // Strict queries of every range in every collection: collections in creation order, items in
  // insertion order, an item met by several ranges once. Writes at most capacity pointers (valid
  // until a collection next changes) and returns the full count.
  int Intersecting(const Selection* ranges, int count, const RangeDecoration** out, int capacity) const;
};

// Shared by every input of one application; freed when its last holder lets go.
struct DecorationAppRef {
  App* app = nullptr;  // cleared when the application releases its globals
  i32 refs = 0;
};

// The application-global slot's release: clears the record's app and drops the slot's reference.
void DetachInputDecorationApp(void* record);

struct RangeDecorationsState {
  i32 refs = 1;  // the input, plus one per live handle
  bool alive = true;
  InputState* input = nullptr;
  RangeDecorationCollections collections;
  base::Vec<LineDecorationEntry> line_entries;
  u64 last_line_id = 0;
  DecorationAppRef* app_ref = nullptr;
  EntityId owner = kNoEntity;
};

// The input's record, created (with the input's reference) when missing; null for a null input.
RangeDecorationsState* RangeDecorationsEnsure(InputState* input);
void RangeDecorationsRetain(RangeDecorationsState* state);
// Drops one reference; at 0 the record, its collections and its hold on the shared record go.
void RangeDecorationsRelease(RangeDecorationsState* state);

// The caller's handle of one range-decoration collection.
struct RangeDecorationCollection {
  RangeDecorationsState* state = nullptr;
  u64 id = 0;

  RangeDecorationCollection() = default;
  RangeDecorationCollection(RangeDecorationsState* state, u64 id);
  RangeDecorationCollection(const RangeDecorationCollection& other);
  RangeDecorationCollection& operator=(const RangeDecorationCollection& other);
  ~RangeDecorationCollection();

  bool Set(const RangeDecoration* decorations, int count);
  bool Append(const RangeDecoration* decorations, int count);
  bool Clear();
  bool Dispose();
  // Copies at most capacity ranges in item order; returns the collection's item count.
  int GetRanges(Selection* out, int capacity) const;
  bool IsValid() const;
};

RangeDecorationCollection InputCreateRangeDecorationsCollection(InputState* input, const RangeDecoration* decorations,
                                                                int count);
int InputRangeDecorations(const InputState* input, const Selection* ranges, int count, const RangeDecoration** out,
                          int capacity);
// Makes the context's entity the one every decoration change of the input notifies.
void InputBindDecorationOwner(InputState* input, Ctx* ctx);
// Notifies the bound owner when it still names a live entity of a live application.
void DecorationNotifyOwner(const InputState* input);

}  // namespace vorn
