// libFuzzer target: any bytes parse as markdown without a crash, under any combination of the
// parser's switches (the first four bytes pick them, one bit per switch). The event list is
// balanced (every exit closes the innermost open span of its name, nothing stays open, a void
// span's enter is directly followed by its exit), every index lies inside the source and never
// between the CR and the LF of a line ending, and every link points inside the list. The entry point
// over the same bytes always returns a tree, whose positions are sorted by node, lie inside the
// source and give every node of the tree exactly one range, inside its parent's. Built only with
// clang and -DMVX_FUZZ=ON; README.md in this folder says how to build and run it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/markdown/tokenizer.h"

namespace {

markdown::ParseOptions OptionsFromBits(uint32_t bits) {
  markdown::ParseOptions o;
  uint8_t* p = (uint8_t*)&o;
  for (int i = 0; i < (int)sizeof(o); i++) p[i] = (bits >> i) & 1;
  return o;
}

bool Balanced(const base::Vec<markdown::Event>& events) {
  base::Vec<markdown::Name> open;
  for (int i = 0; i < events.len; i++) {
    const markdown::Event& e = events[i];
    if (e.kind == markdown::kEnter) {
      if (markdown::IsVoidEvent(e.name) &&
          (i + 1 >= events.len || events[i + 1].kind != markdown::kExit || events[i + 1].name != e.name)) {
        return false;
      }
      open.Append(e.name);
    } else {
      if (open.len == 0 || open[open.len - 1] != e.name) return false;
      open.len--;
    }
  }
  return open.len == 0;
}

bool InsideSource(const base::Vec<markdown::Event>& events, const char* bytes, int length) {
  for (const markdown::Event& e : events) {
    int i = e.point.index;
    if (i < 0 || i > length) return false;
    if (i > 0 && i < length && bytes[i - 1] == '\r' && bytes[i] == '\n') return false;
    if (e.has_link && e.link.next >= events.len) return false;
  }
  return true;
}

// Every node of the tree has one positions entry, inside its parent's range; walked with a stack.
bool TreeWellPlaced(base::Arena* arena, const markdown::Node* root, const markdown::NodePositions& positions,
                    int length) {
  const base::Vec<markdown::NodePositionEntry>& entries = positions.entries;
  for (int i = 0; i < entries.len; i++) {
    if (entries[i].start > entries[i].end || entries[i].end > (u32)length) return false;
    if (i > 0 && !(entries[i - 1].node < entries[i].node)) return false;
  }
  struct Frame {
    const markdown::Node* node;
    u32 start, end;
  };
  base::Vec<Frame> todo;
  todo.Append(Frame{root, 0, (u32)length});
  while (todo.len > 0) {
    Frame f = todo[todo.len - 1];
    todo.len--;
    for (markdown::Node* kid : markdown::NodeKids(arena, f.node)) {
      u32 start = 0, end = 0;
      if (!markdown::NodePosition(&positions, kid, &start, &end) || start < f.start || end > f.end) return false;
      todo.Append(Frame{kid, start, end});
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1 << 16)) return 0;
  uint32_t bits = 0;
  std::memcpy(&bits, data, 4);
  markdown::ParseOptions options = OptionsFromBits(bits);
  const char* bytes = (const char*)data + 4;
  int length = (int)size - 4;
  base::Arena* scratch = base::ArenaNew();
  markdown::ParseState state = {};
  state.scratch = scratch;
  state.options = &options;
  state.bytes = bytes;
  state.length = length;
  base::Vec<markdown::Event> events = markdown::Parse(&state);
  if (!Balanced(events) || !InsideSource(events, bytes, length)) __builtin_trap();
  markdown::ParseStateFree(&state);
  base::ArenaDelete(scratch);
  // The entry point over the same bytes, into a result arena of its own.
  base::Arena* arena = base::ArenaNew();
  markdown::NodePositions positions;
  markdown::Node* root = markdown::ToMdast(arena, base::Str(bytes, length), options, &positions);
  if (!root || !TreeWellPlaced(arena, root, positions, length)) __builtin_trap();
  base::ArenaDelete(arena);
  base::ResetTempArena();
  return 0;
}
