// Helpers shared by the shell's tests: a Str's text as a std::string (empty for null), components
// and ops by kind and name, and a node's dump as a std::string.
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

inline std::string Dump(const SpecArena& a, u32 node) {
  base::StrBuilder b;
  a.WriteTree(&b, node, 0);
  return b.els ? std::string(b.els, (size_t)b.len) : std::string();
}

}  // namespace vorn::shell::test
