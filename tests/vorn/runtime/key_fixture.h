#pragma once
// A window with a hand-built element tree for focus and key dispatch tests: elements are made in
// an arena, the tree is collected the way a frame collects it, and a recorder entity logs every
// listener call as "name:detail" in order.

#include <string>
#include <vector>

#include "runtime_fixture.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/keymap.h"

namespace vorn {

struct CallLog {
  std::vector<std::string> calls;
  // Names whose listeners stop key events (clear propagate) or pass actions on (set propagate).
  std::vector<std::string> stoppers, passers;

  bool Has(const std::vector<std::string>& list, const std::string& s) const {
    for (const auto& x : list) {
      if (x == s) return true;
    }
    return false;
  }
};

class KeyFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    KeymapClear();
    arena = base::ArenaNew();
    w = Open();
    ASSERT_NE(w, nullptr);
    log = EntityNewState<CallLog>(app);
    ASSERT_TRUE(log.Valid());
  }
  void TearDown() override {
    KeymapClear();
    base::ArenaDelete(arena);
    RuntimeFixture::TearDown();
  }

  CallLog* Log() { return EntityGet(app, log); }
  std::vector<std::string>& Calls() { return Log()->calls; }

  El* Node(El* parent = nullptr) {
    El* el = Div(arena);
    if (parent) parent->Child(el);
    return el;
  }
  El* Focusable(El* parent, int id) {
    El* el = Node(parent);
    el->FocusId(id);
    return el;
  }
  void Collect(El* root) { FocusCollect(w, root); }

  // The tree most key tests use: root > outer > inner (focusable, id 3); Finish collects it and
  // focuses inner.
  void Build() {
    root = Node();
    outer = Node(root);
    inner = Focusable(outer, 3);
  }
  void Finish() {
    Collect(root);
    WindowSetFocusId(w, 3);
  }
  El *root = nullptr, *outer = nullptr, *inner = nullptr;

  // Listener names travel in a table; the stored argument is the index.
  u64 NameIndex(const char* name) {
    names.push_back(name);
    return names.size() - 1;
  }

  static void OnKey(void* data, Ctx* ctx, const void* event, u64 arg) {
    auto* log = static_cast<CallLog*>(data);
    auto* self = static_cast<KeyFixture*>(Current());
    auto* e = static_cast<KeyEvent*>(const_cast<void*>(event));
    std::string name = self->names[arg];
    std::string detail = e->character ? "char" + std::to_string(e->character) : std::to_string(e->key);
    log->calls.push_back(name + ":" + detail);
    if (log->Has(log->stoppers, name)) e->propagate = false;
  }
  static void OnActionEv(void* data, Ctx* ctx, const void* event, u64 arg) {
    auto* log = static_cast<CallLog*>(data);
    auto* self = static_cast<KeyFixture*>(Current());
    auto* e = static_cast<ActionEvent*>(const_cast<void*>(event));
    std::string name = self->names[arg];
    log->calls.push_back(name + ":" + std::to_string(e->arg));
    if (log->Has(log->passers, name)) e->propagate = true;
  }
  static void OnMods(void* data, Ctx* ctx, const void* event, u64 arg) {
    auto* log = static_cast<CallLog*>(data);
    auto* self = static_cast<KeyFixture*>(Current());
    auto* m = static_cast<const Modifiers*>(event);
    log->calls.push_back(self->names[arg] + ":" + (m->shift ? "shift" : "-"));
  }
  static void OnBlur(void* data, Ctx* ctx, const void* event, u64 arg) {
    auto* log = static_cast<CallLog*>(data);
    auto* self = static_cast<KeyFixture*>(Current());
    log->calls.push_back(self->names[arg] + ":" + std::to_string(*static_cast<const int*>(event)));
  }

  Listener KeyL(const char* name) { return ListenerWithArg(log.id, &OnKey, NameIndex(name)); }
  Listener ActionL(const char* name) { return ListenerWithArg(log.id, &OnActionEv, NameIndex(name)); }
  Listener ModsL(const char* name) { return ListenerWithArg(log.id, &OnMods, NameIndex(name)); }
  Listener BlurL(const char* name) { return ListenerWithArg(log.id, &OnBlur, NameIndex(name)); }

  static void Bind(const char* chords, u32 action, const char* pred = nullptr, i64 arg = 0) {
    KeyBinding b{chords, action, pred, arg};
    KeymapBind(&b, 1);
  }

  static KeyFixture*& CurrentSlot() {
    static KeyFixture* current = nullptr;
    return current;
  }
  static KeyFixture* Current() { return CurrentSlot(); }

 public:
  std::vector<std::string> names;

 protected:
  base::Arena* arena = nullptr;
  Window* w = nullptr;
  Entity<CallLog> log;

 public:
  KeyFixture() { CurrentSlot() = this; }
};

}  // namespace vorn
