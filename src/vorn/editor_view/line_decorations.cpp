// Line-decoration providers: registration through counted handles in the input's range
// decoration record, and the collection the underlay painter runs once per paint. What a provider
// appends outside the requested lines is dropped, and an icon from a provider without the icons
// flag is cleared, so a provider cannot draw into lines or columns it was not asked for.

#include "vorn/editor_view/line_decorations.h"

#include "vorn/editor_view/range_decorations.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Handles keep the record by count, so it can still exist after its input is gone; each handle
// method checks this before touching the entries.
bool LdLive(const RangeDecorationsState* st) { return st && st->alive && st->input; }

// Handles store an id and not an index, because removing an entry shifts the ones after it.
int LdFind(const RangeDecorationsState* st, u64 id) {
  for (int i = 0; i < st->line_entries.len; i++)
    if (st->line_entries[i].id == id) return i;
  return -1;
}

void LdNotify(const InputState* input, Ctx* ctx) {
  // A context without an app is treated like none, and the input's owner is notified instead.
  if (ctx && ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
  else DecorationNotifyOwner(input);
}

}  // namespace

LineDecorationCollection::LineDecorationCollection(RangeDecorationsState* s, u64 i) : state(s), id(i) {
  RangeDecorationsRetain(state);
}

LineDecorationCollection::LineDecorationCollection(const LineDecorationCollection& o) : state(o.state), id(o.id) {
  RangeDecorationsRetain(state);
}

LineDecorationCollection& LineDecorationCollection::operator=(const LineDecorationCollection& o) {
  // Retaining before releasing keeps the record alive when both handles share it and this one
  // holds the last count, as in self-assignment.
  RangeDecorationsRetain(o.state);
  RangeDecorationsRelease(state);
  state = o.state;
  id = o.id;
  return *this;
}

// This only gives up the handle's count on the record; taking the provider's entry out is the job
// of Dispose.
LineDecorationCollection::~LineDecorationCollection() { RangeDecorationsRelease(state); }

void LineDecorationCollection::SetProvider(const LineDecorationProvider& provider, Ctx* ctx) {
  if (!LdLive(state)) return;
  int i = LdFind(state, id);
  if (i < 0) return;
  // The provider is replaced in place, so it keeps its id and its turn in the registration order.
  state->line_entries[i].provider = provider;
  LdNotify(state->input, ctx);
}

// The entry stays with a null callback, so a later SetProvider on the same handle works again;
// after Dispose it would do nothing.
void LineDecorationCollection::Clear(Ctx* ctx) { SetProvider(LineDecorationProvider{}, ctx); }

void LineDecorationCollection::Dispose(Ctx* ctx) {
  if (!LdLive(state)) return;
  int i = LdFind(state, id);
  // The id is gone once any copy of the handle was disposed, so a second Dispose neither removes
  // nor notifies.
  if (i < 0) return;
  state->line_entries.RemoveAt(i);
  LdNotify(state->input, ctx);
}

bool LineDecorationCollection::HasProvider() const {
  if (!LdLive(state)) return false;
  int i = LdFind(state, id);
  return i >= 0 && state->line_entries[i].provider.callback;
}

LineDecorationCollection InputCreateLineDecorationsCollection(InputState* input, const LineDecorationProvider& provider,
                                                              Ctx* ctx) {
  if (!input || input->mode != InputCodeEditor) return LineDecorationCollection();
  RangeDecorationsState* st = RangeDecorationsEnsure(input);
  if (!st) return LineDecorationCollection();
  LineDecorationEntry entry{st->last_line_id + 1, provider};
  if (!st->line_entries.Append(entry)) return LineDecorationCollection();
  // The counter advances only after the append succeeded and is not lowered by Dispose, so an old
  // handle cannot reach a provider registered later.
  st->last_line_id = entry.id;
  LineDecorationCollection handle(st, entry.id);
  LdNotify(input, ctx);
  return handle;
}

bool InputHasLineDecorationProviders(const InputState* input) {
  const RangeDecorationsState* st = input ? input->rangeDecorations : nullptr;
  if (!st) return false;
  // A cleared entry is still in the list, so the callback is tested and not just the list's
  // length.
  for (const LineDecorationEntry& e : st->line_entries)
    if (e.provider.callback) return true;
  return false;
}

bool InputHasLineDecorationIcons(const InputState* input) {
  const RangeDecorationsState* st = input ? input->rangeDecorations : nullptr;
  if (!st) return false;
  for (const LineDecorationEntry& e : st->line_entries)
    if (e.provider.callback && e.provider.icons) return true;
  return false;
}

void InputLineDecorationsForRows(InputState* input, Selection lines, Ctx* ctx, base::ArenaVec<LineDecoration>* out) {
  RangeDecorationsState* st = input ? input->rangeDecorations : nullptr;
  if (!st || !out || lines.start >= lines.end || st->line_entries.len == 0) return;
  // A provider may register or dispose others while it runs: walk a copy of the entries.
  base::Vec<LineDecorationEntry> entries = st->line_entries;
  // Changes made during the walk take effect at the next collection: a provider registered
  // meanwhile is not called in this one.
  for (const LineDecorationEntry& e : entries) {
    if (!e.provider.callback) continue;
    // Marks where this provider's output begins, so the filter below leaves earlier providers'
    // decorations alone.
    int from = out->Size();
    e.provider.callback(input, lines, ctx ? ctx->app : nullptr, ctx ? ctx->arena : nullptr, out, e.provider.user);
    int kept = from;
    for (int i = from; i < out->Size(); i++) {
      LineDecoration d = (*out)[i];
      if (d.line < lines.start || d.line >= lines.end) continue;
      if (!e.provider.icons) d.icon = base::Str();
      (*out)[kept++] = d;
    }
    out->Truncate(kept);
  }
}

}  // namespace vorn
