// Helpers shared by the shell's tests: a Str's text as a std::string (empty for null), components
// and ops by kind and name, a registered component with an element payload, memory to run out
// of, and a node's dump as a std::string.
#pragma once

#include <string>

#include "vorn/shell/spec_arena.h"

namespace vorn::shell::test {

inline std::string Text(base::Str s) { return s.s && s.len > 0 ? std::string(s.s, (size_t)s.len) : std::string(); }

// Script values as the natives record them.
inline Bridged N(f64 v) { return Bridged::Number(v); }
inline Bridged S(const char* v) { return Bridged::String(base::Str(v)); }

inline Component Kind(u8 kind, const char* id = "") {
  Component c;
  c.kind = kind;
  c.id = base::Str(id);
  return c;
}

inline SpecOp Op(u8 kind, const char* name, Bridged* args = nullptr, int count = 0) {
  SpecOp op;
  op.kind = kind;
  op.name = base::Str(name);
  op.args = args;
  op.arg_count = count;
  return op;
}

// A registered component's record that keeps its one element argument: the node it names.
struct ElementPayload {
  u32 element = 0;
};

inline bool BuildElementPayload(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (count != 1 || args[0].kind != ArgumentElement) return build->Fail(base::Str("expected one element"));
  ElementPayload* p = build->New<ElementPayload>();
  if (!p) return false;
  p->element = args[0].element;
  return true;
}

// A registered Badge whose payload is built from one element argument naming `element`; `arg`
// holds that argument and must outlive every build of the component.
inline Component ElementBadge(ComponentArgument* arg, u32 element) {
  arg->kind = ArgumentElement;
  arg->element = element;
  Component reg = Kind(SpecRegistered, "Badge");
  reg.index = 4;
  reg.payload.build = BuildElementPayload;
  reg.payload.args = arg;
  reg.payload.arg_count = 1;
  return reg;
}

// Memory that never grows past 256 KiB, for the out-of-memory cases: a spec arena on it runs out
// once ExhaustArena has taken what it has left.
inline base::Arena* BoundedArena() {
  base::ArenaParams params;
  params.flags = base::kArenaNeverChain;
  params.reserveSize = 256 << 10;
  return base::ArenaAlloc(params);
}

// Takes every byte the arena has left, in ever smaller pushes.
inline void ExhaustArena(base::Arena* memory) {
  for (u64 size = 1 << 12; size > 0; size /= 2) {
    while (memory->Push(size, 1, false)) {}
  }
}

inline std::string Dump(const SpecArena& a, u32 node) {
  base::StrBuilder b;
  a.WriteTree(&b, node, 0);
  return b.els ? std::string(b.els, (size_t)b.len) : std::string();
}

}  // namespace vorn::shell::test
