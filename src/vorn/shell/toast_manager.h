#pragma once
// The life of a window's toasts, apart from how they are drawn: each toast enters, stays visible
// (counting down its timeout unless it is persistent or the stack is paused), exits and is removed.
// Times are whole milliseconds of one clock the owner passes in, so a test moves them exactly. A
// toast pushed with the id of one already held replaces it as the newest.
//
//   Push (same id removed, appended entering) ── Advance(now, paused) ── removed toasts returned
//   StartExit (one id) │ ExitAll

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

enum ToastLevel : u8 { ToastLevelInfo = 0, ToastLevelSuccess = 1, ToastLevelWarning = 2, ToastLevelError = 3 };

// "info", "success", "warning", "error"; "info" for a level outside them.
base::Str ToastLevelName(u8 level);
// False for any other name (case-sensitive).
bool ToastLevelFromName(base::Str name, u8* level);

// A toast's id: the FNV-1a-32 of its text kept to 30 bits (below 2 becoming 1), and the heap text.
struct ShellToastId {
  u32 hash = 0;
  base::Str text;

  static u32 HashOf(base::Str text);
  bool Matches(u32 other_hash, base::Str other_text) const {
    return hash == other_hash && text.len == other_text.len && base::StrEqRest(text, other_text);
  }
};

// Heap texts; a description may be empty.
struct ShellToastValue {
  base::Str title;
  base::Str description;
  u8 level = ToastLevelInfo;
};

enum ToastManagerPhase : u8 { ToastManagerEntering = 0, ToastManagerVisible = 1, ToastManagerExiting = 2 };

template <class Id, class Value>
struct ToastManager {
  struct Entry {
    Id id;
    Value value;
    u8 phase = ToastManagerEntering;
    bool auto_dismiss = false;
    i64 remaining_ms = 0;
    i64 phase_ms = 0;    // spent in the current phase
    i64 updated_ms = 0;  // the clock at the last advance
  };

  base::Vec<Entry> toasts;  // oldest first
  i64 enter_ms = 400, exit_ms = 200;

  void Reset(i64 enter, i64 exit) {
    toasts.Clear();
    enter_ms = enter;
    exit_ms = exit;
  }

  // Removes every toast matching the new one's id into *removed, then appends the new one,
  // entering, at now. False (and nothing changed) when the list cannot grow.
  template <class Same>
  bool Push(const Entry& entry, Same same, base::Vec<Entry>* removed) {
    if (!toasts.Reserve(toasts.len + 1)) return false;
    for (int i = toasts.len - 1; i >= 0; i--) {
      if (!same(toasts[i].id)) continue;
      if (removed) removed->Append(toasts[i]);
      toasts.RemoveAt(i);
    }
    return toasts.Append(entry);
  }

  // Starts the exit of the first toast matching that is not exiting already; whether one did.
  template <class Same>
  bool StartExit(Same same, i64 now) {
    for (Entry& t : toasts) {
      if (t.phase == ToastManagerExiting || !same(t.id)) continue;
      Exit(&t, now);
      return true;
    }
    return false;
  }

  // Starts the exit of every toast not exiting yet; whether any did.
  bool ExitAll(i64 now) {
    bool any = false;
    for (Entry& t : toasts) {
      if (t.phase == ToastManagerExiting) continue;
      Exit(&t, now);
      any = true;
    }
    return any;
  }

  // Moves every toast by the time since its last update (at most 2^31 - 1 ms a step). A visible
  // toast counts down only on advances that find it visible already, so a zero timeout leaves on
  // the first advance after it became visible; a step that overshoots a phase's end is not
  // carried into the next. Pausing stops only the countdown of visible toasts. Removed toasts go
  // to *removed (the caller frees their values); the ids of toasts that finished entering and of
  // those whose time ran out go to *entered and *timed_out when given (views of the held ids).
  bool Advance(i64 now, bool paused, base::Vec<Entry>* removed, base::Vec<Id>* entered = nullptr,
               base::Vec<Id>* timed_out = nullptr) {
    constexpr i64 kLongestStep = 2147483647;
    bool changed = false;
    for (int i = 0; i < toasts.len; i++) {
      Entry& t = toasts[i];
      i64 elapsed = now > t.updated_ms ? now - t.updated_ms : 0;
      if (elapsed > kLongestStep) elapsed = kLongestStep;
      t.updated_ms = now;
      if (t.phase == ToastManagerEntering) {
        t.phase_ms += elapsed;
        if (t.phase_ms >= enter_ms) {
          t.phase = ToastManagerVisible;
          t.phase_ms = 0;
          if (entered) entered->Append(t.id);
          changed = true;
        }
      } else if (t.phase == ToastManagerVisible) {
        if (!t.auto_dismiss || paused) continue;
        t.remaining_ms -= elapsed;
        if (t.remaining_ms <= 0) {
          Exit(&t, now);
          t.remaining_ms = 0;
          if (timed_out) timed_out->Append(t.id);
          changed = true;
        }
      } else {
        t.phase_ms += elapsed;
      }
    }
    for (int i = toasts.len - 1; i >= 0; i--) {
      if (toasts[i].phase != ToastManagerExiting || toasts[i].phase_ms < exit_ms) continue;
      if (removed) removed->Append(toasts[i]);
      toasts.RemoveAt(i);
      changed = true;
    }
    return changed;
  }

 private:
  static void Exit(Entry* t, i64 now) {
    t->phase = ToastManagerExiting;
    t->phase_ms = 0;
    t->updated_ms = now;
  }
};

using ShellToasts = ToastManager<ShellToastId, ShellToastValue>;

}  // namespace vorn
