// Snapshots of an input's text for readers on other threads. A snapshot is a list of pieces in
// its own order, each either a range of the live text or a range of the bytes it kept; at first
// it is one piece, the whole live text. The live text changes only under the lock of every
// snapshot of its state (TextSnapshotsLock), and a reader copies under the same lock, so a reader
// never sees the buffer mid-move. Invariant: the pieces' lengths add up to the snapshot's length,
// and a live piece names bytes that are, at that moment, the snapshot's bytes.

#include "vorn/text/text_snapshot.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "vorn/base/vec.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

struct SnapshotPiece {
  i64 at = 0;  // offset in the live text, or in the kept bytes
  i64 len = 0;
  u8 kept = 0;  // the bytes are the snapshot's own
};

}  // namespace

struct TextSnapshot {
  std::mutex lock;
  std::atomic<int> refs{1};
  // The input whose text the live pieces name; null once void. Written under the lock.
  InputState* state = nullptr;
  bool gone = false;  // void: reads fail
  i64 len = 0;
  base::Vec<SnapshotPiece> pieces;
  base::Vec<char> kept;
  TextSnapshot* next = nullptr;  // the state's list, main thread only
};

namespace {

void Unlink(InputState* s, TextSnapshot* snap) {
  for (TextSnapshot** p = &s->textSnapshots; *p; p = &(*p)->next) {
    if (*p == snap) {
      *p = snap->next;
      snap->next = nullptr;
      return;
    }
  }
}

// Under the lock: the snapshot stops reading its input.
void MakeVoid(TextSnapshot* snap) {
  snap->state = nullptr;
  snap->gone = true;
  snap->pieces.Free();
  snap->kept.Free();
}

// Adds the live bytes [from, to) to the snapshot's own, as a kept piece.
bool KeepLive(TextSnapshot* snap, const char* text, i64 from, i64 to, base::Vec<SnapshotPiece>* out) {
  i64 at = snap->kept.len;
  char* room = snap->kept.AppendBlanks(int(to - from));
  if (!room) return false;
  std::memcpy(room, text + from, size_t(to - from));
  return out->Append(SnapshotPiece{at, to - from, 1});
}

// One snapshot's side of a splice: see InputTextSnapshotsSplice.
bool SpliceOne(TextSnapshot* snap, const char* text, i64 start, i64 end, i64 ins) {
  const i64 delta = ins - (end - start);
  base::Vec<SnapshotPiece> out;
  if (!out.Reserve(snap->pieces.len + 2)) return false;
  for (const SnapshotPiece& p : snap->pieces) {
    i64 a = p.at, b = p.at + p.len;
    if (p.kept || b <= start) {
      if (!out.Append(p)) return false;
      continue;
    }
    if (a >= end) {
      if (!out.Append(SnapshotPiece{a + delta, p.len, 0})) return false;
      continue;
    }
    // The piece meets the edit: what lies before it stays, what it removes is kept, what lies
    // after it moves with the text.
    if (a < start && !out.Append(SnapshotPiece{a, start - a, 0})) return false;
    i64 from = a > start ? a : start, to = b < end ? b : end;
    if (from < to && !KeepLive(snap, text, from, to, &out)) return false;
    if (b > end && !out.Append(SnapshotPiece{end + delta, b - end, 0})) return false;
  }
  snap->pieces = static_cast<base::Vec<SnapshotPiece>&&>(out);
  return true;
}

}  // namespace

TextSnapshot* InputTextSnapshotTake(InputState* s) {
  if (!s) return nullptr;
  TextSnapshot* snap = new (std::nothrow) TextSnapshot;
  if (!snap) return nullptr;
  snap->state = s;
  snap->len = s->text.len;
  if (snap->len > 0 && !snap->pieces.Append(SnapshotPiece{0, snap->len, 0})) {
    delete snap;
    return nullptr;
  }
  snap->next = s->textSnapshots;
  s->textSnapshots = snap;
  snap->refs.fetch_add(1);  // the state's reference, given up when it lets the snapshot go
  return snap;
}

i64 TextSnapshotLen(const TextSnapshot* snap) { return snap ? snap->len : 0; }

i64 TextSnapshotRead(TextSnapshot* snap, i64 offset, char* out, i64 max) {
  if (!snap) return -1;
  std::lock_guard<std::mutex> hold(snap->lock);
  if (snap->gone) return -1;
  i64 copied = 0, pos = 0;
  for (const SnapshotPiece& p : snap->pieces) {
    if (copied >= max) break;
    i64 end = pos + p.len;
    if (end > offset + copied) {
      i64 skip = offset + copied - pos, n = p.len - skip;
      if (n > max - copied) n = max - copied;
      const char* from = p.kept ? snap->kept.els : snap->state->text.els;
      std::memcpy(out + copied, from + p.at + skip, size_t(n));
      copied += n;
    }
    pos = end;
  }
  return copied;
}

void TextSnapshotDetach(TextSnapshot* snap) {
  if (!snap) return;
  InputState* s = nullptr;
  {
    std::lock_guard<std::mutex> hold(snap->lock);
    s = snap->state;
    MakeVoid(snap);
  }
  if (!s) return;
  Unlink(s, snap);
  TextSnapshotRelease(snap);
}

void TextSnapshotRetain(TextSnapshot* snap) {
  if (snap) snap->refs.fetch_add(1);
}

void TextSnapshotRelease(TextSnapshot* snap) {
  if (snap && snap->refs.fetch_sub(1) == 1) delete snap;
}

i64 TextSnapshotKeptBytes(TextSnapshot* snap) {
  if (!snap) return 0;
  std::lock_guard<std::mutex> hold(snap->lock);
  return snap->kept.len;
}

TextSnapshotsLock::TextSnapshotsLock(InputState* s) : state(s) {
  for (TextSnapshot* snap = s->textSnapshots; snap; snap = snap->next) snap->lock.lock();
}

TextSnapshotsLock::~TextSnapshotsLock() {
  for (TextSnapshot* snap = state->textSnapshots; snap; snap = snap->next) snap->lock.unlock();
}

void InputTextSnapshotsSplice(InputState* s, int start, int end, int ins) {
  for (TextSnapshot* snap = s->textSnapshots; snap; snap = snap->next) {
    if (snap->state && !SpliceOne(snap, s->text.els, start, end, ins)) MakeVoid(snap);
  }
}

void InputTextSnapshotsDetachAll(InputState* s) {
  while (TextSnapshot* snap = s->textSnapshots) TextSnapshotDetach(snap);
}

}  // namespace vorn
