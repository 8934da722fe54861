// A binding family's nodes as the script runtime would record them, built in C++: constructors and
// methods run through the library catalogue's descriptors into a spec arena, states made by their
// state descriptors into the runtime's component state store, and a script view entity in a
// headless window that materializes a node every frame. Script callbacks are answered by the test
// seam, which records every call (callback id and number arguments) and can be told to fail.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "component_shell/data_text.h"
#include "component_shell/registry.h"
#include "vorn/base/arena.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component_shell::test {

using shell::ComponentArgument;

struct SeamCall {
  u64 callback = 0;
  std::vector<f64> numbers;
  std::vector<std::string> values;  // every argument, as DataText writes it
};

struct Seam {
  std::vector<SeamCall> calls;
  std::string fail;  // non-empty: every call fails with this text
};

inline bool SeamInvoke(void* user, ShellRuntime*, u64 callback, const shell::ComponentDataValue* args, i32 count,
                       Window*, App*, shell::ComponentDataValue*, base::Str* error, base::Arena* arena) {
  auto* seam = static_cast<Seam*>(user);
  SeamCall call{callback, {}};
  for (i32 i = 0; i < count; i++) {
    if (args[i].kind == shell::ComponentDataNumber) call.numbers.push_back(args[i].number);
    call.values.push_back(DataText(args[i]));
  }
  seam->calls.push_back(call);
  if (seam->fail.empty()) return true;
  if (error) *error = base::StrDup(arena, base::Str(seam->fail.c_str()));
  return false;
}

inline std::string gBindingLog;
inline void CaptureBindingLog(base::Str line) { gBindingLog += shell::test::Text(line); }

// The script view: materializes the fixture's root node inside a padded box every frame and keeps
// the element it made.
struct BindingView {
  std::function<El*(Ctx*)> render;
  El* last = nullptr;
  f32 pad = 10;
  static El* Render(BindingView* v, Ctx* ctx) {
    v->last = v->render ? v->render(ctx) : nullptr;
    El* page = Div(ctx->arena)->SizeFull()->Pad(v->pad)->FlexCol()->ItemsStart();
    if (v->last) page->Child(v->last);
    return page;
  }
};

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ThemeStateOf(app);
    Initializer(app);
    view = EntityNew<BindingView>(app);
    runtime.registry = &Components();
    memory = base::ArenaNew();
    frame = base::ArenaNew();
    shell::SetComponentInvokeSeam(SeamInvoke, &seam);
    gBindingLog.clear();
    previous_sink = base::LogSetSink(CaptureBindingLog);
  }
  void TearDown() override {
    shell::SetComponentInvokeSeam(nullptr, nullptr);
    base::LogSetSink(previous_sink);
    runtime.component_states.Clear();  // entity-backed states drop their kit entities
    ShellErrorClear(&error);
    KeymapClear();
    TestAppFree(app);
    base::ArenaDelete(frame);
    base::ArenaDelete(memory);
  }

  // --- Arguments ---
  static ComponentArgument Str(const char* text) {
    ComponentArgument a;
    a.kind = shell::ArgumentString;
    a.text = base::Str(text);
    return a;
  }
  static ComponentArgument Lit(const char* text) {
    ComponentArgument a = Str(text);
    a.kind = shell::ArgumentLiteral;
    return a;
  }
  static ComponentArgument Num(f64 x) {
    ComponentArgument a;
    a.kind = shell::ArgumentNumber;
    a.number = x;
    return a;
  }
  static ComponentArgument Bool(bool b) {
    ComponentArgument a;
    a.kind = shell::ArgumentBoolean;
    a.boolean = b;
    return a;
  }
  static ComponentArgument Callback(u64 id) {
    ComponentArgument a;
    a.kind = shell::ArgumentCallback;
    a.callback = id;
    return a;
  }
  static ComponentArgument Element(u32 node) {
    ComponentArgument a;
    a.kind = shell::ArgumentElement;
    a.element = node;
    return a;
  }
  static ComponentArgument StateArg(u64 handle, const char* kind = "CarouselState") {
    ComponentArgument a;
    a.kind = shell::ArgumentState;
    a.state_handle = handle;
    a.state_kind = kind;
    return a;
  }
  ComponentArgument Some(const ComponentArgument& value) {
    ComponentArgument a;
    a.kind = shell::ArgumentOptional;
    a.items = base::ArenaNew<ComponentArgument>(memory);
    *a.items = value;
    a.item_count = 1;
    return a;
  }
  static ComponentArgument None() {
    ComponentArgument a;
    a.kind = shell::ArgumentOptional;
    return a;
  }

  ComponentArgument* Keep(const std::vector<ComponentArgument>& args) {
    if (args.empty()) return nullptr;
    auto* kept =
        static_cast<ComponentArgument*>(base::Alloc(spec.arena, (int)(args.size() * sizeof(ComponentArgument))));
    for (size_t i = 0; i < args.size(); i++) kept[i] = args[i];
    return kept;
  }
  // A copy of text that lives as long as the test, for a node that points at its string.
  const char* Keep(const char* text) {
    kept_texts.push_back(text);
    return kept_texts.back().c_str();
  }

  // --- Nodes ---
  // The descriptor whose constructor the export name is (a component's own name is its first
  // export), with its id and the constructor; null when none.
  const shell::ComponentDescriptor* Export(const char* name, u32* id, const shell::ConstructorDescriptor** out) {
    const shell::ComponentDescriptor* d = runtime.registry->Find(base::Str(name), id);
    if (d) {
      *out = &d->constructors[0];
      return d;
    }
    for (u32 i = 0; (d = runtime.registry->Descriptor(i)) != nullptr; i++)
      for (const shell::ConstructorDescriptor& c : d->constructors)
        if (std::string(c.export_name) == name) {
          *id = i;
          *out = &c;
          return d;
        }
    return nullptr;
  }
  // The registered node of a constructor call (by its export name); kSpecNoNode with the build's
  // text in *failure.
  u32 Make(const char* name, const std::vector<ComponentArgument>& args, std::string* failure = nullptr) {
    u32 id = 0;
    const shell::ConstructorDescriptor* constructor = nullptr;
    const shell::ComponentDescriptor* d = Export(name, &id, &constructor);
    EXPECT_NE(d, nullptr) << name;
    if (!d) return shell::kSpecNoNode;
    const shell::ConstructorDescriptor& c = *constructor;
    ComponentArgument* kept = Keep(args);
    shell::PayloadBuild build(spec.arena);
    if (!c.construct(&build, kept, (i32)args.size())) {
      if (failure) *failure = build.error ? std::string(build.error, (size_t)build.error_len) : std::string();
      return shell::kSpecNoNode;
    }
    shell::Component node = shell::test::Kind(shell::SpecRegistered, d->name);
    node.index = (i32)id;
    node.payload = shell::ComponentPayload{build.payload, build.tag, c.construct, kept, (i32)args.size()};
    return spec.Push(node);
  }
  // A node of the registered component whose payload carries another record's tag (or no tag at
  // all), as a script never makes it: the component's materialize function must refuse it.
  u32 Forge(const char* name, const void* tag, void* payload = nullptr) {
    u32 id = 0;
    const shell::ComponentDescriptor* d = runtime.registry->Find(base::Str(name), &id);
    EXPECT_NE(d, nullptr) << name;
    if (!d) return shell::kSpecNoNode;
    shell::Component node = shell::test::Kind(shell::SpecRegistered, name);
    node.index = (i32)id;
    node.payload = shell::ComponentPayload{payload, tag, d->constructors[0].construct, nullptr, 0};
    return spec.Push(node);
  }
  // Forge with a default record of type T in the spec arena under T's own tag.
  template <class T>
  u32 Forge(const char* name) {
    return Forge(name, &shell::PayloadTagOf<T>::tag, base::ArenaNew<T>(spec.arena));
  }
  // A method call recorded on the node; false with the build's text in *failure.
  bool Call(u32 node, const char* method, const std::vector<ComponentArgument>& args, std::string* failure = nullptr) {
    const shell::MethodDescriptor* m =
        runtime.registry->Method((u32)spec.nodes[(int)node]->component.index, base::Str(method));
    EXPECT_NE(m, nullptr) << method;
    if (!m) return false;
    ComponentArgument* kept = Keep(args);
    shell::PayloadBuild build(spec.arena);
    if (!m->record(&build, kept, (i32)args.size())) {
      if (failure) *failure = build.error ? std::string(build.error, (size_t)build.error_len) : std::string();
      return false;
    }
    shell::SpecOp op = shell::test::Op(shell::SpecOpRegisteredMethod, method);
    shell::ComponentPayload payload{build.payload, build.tag, nullptr, kept, (i32)args.size()};
    op.payload = &payload;
    shell::SpecError e;
    EXPECT_TRUE(spec.PushOp(node, op, &e));
    return true;
  }
  // A behaviour handler (on_click and the like) as the runtime keeps it for the node.
  void Handler(u32 node, const char* name, u64 callback) {
    shell::SpecOp op = shell::test::Op(shell::SpecOpHandler, name);
    op.callback = callback;
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, op, &e));
  }
  void Style(u32 node, const char* name) {
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpNullaryStyle, name), &e));
  }
  // A style call with one text argument, such as bg("#ff0000"); the text must outlive the node.
  void Style(u32 node, const char* name, const char* text) {
    shell::Bridged* arg = base::ArenaNew<shell::Bridged>(spec.arena);
    *arg = shell::Bridged::String(base::Str(text));
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpStyle, name, arg, 1), &e));
  }
  // The node's id call, as a script's .id(text) records it; the text must outlive the node.
  void Id(u32 node, const char* text) {
    shell::Bridged* arg = base::ArenaNew<shell::Bridged>(spec.arena);
    *arg = shell::Bridged::String(base::Str(text));
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpCall, "id", arg, 1), &e));
  }
  void Attach(u32 parent, u32 child) {
    shell::SpecError e;
    ASSERT_TRUE(spec.Attach(parent, child, &e));
  }
  u32 Plain(u8 kind, const char* id = "") { return spec.Push(shell::test::Kind(kind, id)); }

  // A state made by the kind's state constructor and kept in the runtime's store; 0 with the
  // build's text in *failure.
  u64 NewState(const char* kind, const std::vector<ComponentArgument>& args, std::string* failure = nullptr) {
    const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str(kind));
    EXPECT_NE(d, nullptr) << kind;
    if (!d) return 0;
    shell::StateBuild build(window, app, memory);
    if (!d->new_state(&build, args.empty() ? nullptr : args.data(), (i32)args.size())) {
      if (failure) *failure = shell::test::Text(build.error.Str());
      return 0;
    }
    shell::ComponentStateDrop drop = nullptr;
    void* object = build.Take(&drop);
    u64 handle = 0;
    base::Str reason;
    EXPECT_TRUE(runtime.component_states.Insert(d->kind, nullptr, object, drop, &handle, &reason, memory));
    return handle;
  }

  // --- Materializing ---
  // The node materialized outside a window frame, with the view as the current entity.
  El* Materialize(u32 node) {
    ctx = Ctx{app, window, frame, view.id, 0};
    return MaterializeNode(&ctx, &runtime, &spec, node, &error);
  }
  // Opens the window over the view, which materializes root (the member, so a test can change
  // it between frames) every frame.
  void Open(int w, int h) {
    EntityGet(app, view)->render = [this](Ctx* c) {
      return root == shell::kSpecNoNode ? nullptr : MaterializeNode(c, &runtime, &spec, root, &error);
    };
    window = TestWindowOpen(app, view.id, w, h, 1);
    ASSERT_NE(window, nullptr);
    TestRunUntilParked(app);
  }
  El* Last() { return EntityGet(app, view)->last; }
  void Redraw() {
    window->redraw = true;
    TestRunUntilParked(app);
  }
  // The log has the line the materializer writes when it refuses component for reason.
  void ExpectRefusalLogged(const char* component, const std::string& reason) {
    std::string line = std::string("shell: failed to materialize `") + component + "`: " + reason + "\n";
    EXPECT_NE(gBindingLog.find(line), std::string::npos) << gBindingLog;
  }
  // A redraw refuses component for reason, as its logged line says.
  void ExpectRedrawRefuses(const char* component, const std::string& reason) {
    gBindingLog.clear();
    Redraw();
    ExpectRefusalLogged(component, reason);
  }

  App* app = nullptr;
  Window* window = nullptr;
  Entity<BindingView> view;
  base::Arena* memory = nullptr;  // arguments and error texts that outlive one call
  base::Arena* frame = nullptr;   // the frame arena of Materialize
  Ctx ctx;
  shell::SpecArena spec;
  ShellRuntime runtime;
  ShellError error;
  Seam seam;
  base::LogSink previous_sink = nullptr;
  std::deque<std::string> kept_texts;  // Keep's copies: nodes point at them, so they must not move
  u32 root = shell::kSpecNoNode;
};

inline bool IdIs(const El* el, const char* id) { return shell::test::Text(el->id) == id; }

// The first element in tree order with that id.
inline El* FindId(El* el, const char* id, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (IdIs(el, id)) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* found = FindId(c, id, depth + 1)) return found;
  return nullptr;
}

// Whether an element of the subtree shows exactly that text.
inline bool HasText(const El* el, const char* text) {
  if (!el) return false;
  if (shell::test::Text(el->text) == text) return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (HasText(c, text)) return true;
  return false;
}

// The first element in tree order whose own text is text.
inline El* FindText(El* el, const char* text, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (el->text.len > 0 && shell::test::Text(el->text) == text) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* found = FindText(c, text, depth + 1)) return found;
  return nullptr;
}

inline base::PointF Centre(const Bounds& b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }

// Texts of the subtree in tree order.
inline void CollectTexts(const El* el, std::vector<std::pair<std::string, Bounds>>* out, int depth = 0) {
  if (!el || depth > 64) return;
  if (el->text.len > 0) out->push_back({std::string(el->text.s, (size_t)el->text.len), el->bounds});
  for (const El* c = el->firstChild; c; c = c->next) CollectTexts(c, out, depth + 1);
}

// The first element in tree order whose accessibility label is label.
inline El* FindLabelled(El* el, const char* label, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  base::Str aria = el->Aria().ariaLabel;
  if (aria.len > 0 && shell::test::Text(aria) == label) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* found = FindLabelled(c, label, depth + 1)) return found;
  return nullptr;
}

}  // namespace vorn::component_shell::test
