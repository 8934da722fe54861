#pragma once
// Helpers of the editing-model tests: a state made from a text, its value as a std::string,
// and an application with one entity that records the change events and edit batches its
// listeners receive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"

namespace vorn {

inline base::Str TS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

inline std::string Value(const InputState& s) {
  base::Str v = InputValue(&s);
  return std::string(v.s, v.len);
}

// Types the text a character at a time, as keys do.
inline void Type(InputState* s, const std::string& text) {
  for (char c : text) InputTypeChar(s, nullptr, nullptr, u32(u8(c)));
}

struct EditLogRecorder {
  int changes = 0;
  int editCalls = 0;
  std::vector<std::vector<std::string>> batches;  // the text after each edit, per on-edits call
  std::vector<int> kinds;
};

struct RecordingApp {
  App* app = AppNew();
  EditLogRecorder* rec = new EditLogRecorder();
  EntityId id = EntityNewRaw(app, rec, nullptr, [](void* d) { delete static_cast<EditLogRecorder*>(d); });

  ~RecordingApp() { AppFree(app); }

  static void OnEvent(void* data, Ctx*, const void* event) {
    auto* r = static_cast<EditLogRecorder*>(data);
    const auto* e = static_cast<const InputEvent*>(event);
    r->kinds.push_back(e->kind);
    if (e->kind == InputEventChange) r->changes++;
  }
  static void OnEdits(void* data, Ctx*, const void* event) {
    auto* r = static_cast<EditLogRecorder*>(data);
    const auto* b = static_cast<const InputEditBatch*>(event);
    r->editCalls++;
    std::vector<std::string> texts;
    for (int i = 0; i < b->count; i++) {
      base::Str t = InputLastEditText(b->state, i);
      texts.emplace_back(t.s, t.len);
    }
    r->batches.push_back(texts);
  }
  void Listen(InputState* s) {
    s->onEvent = ListenerOf(id, &OnEvent);
    s->onEdits = ListenerOf(id, &OnEdits);
  }
};

}  // namespace vorn
