// Test helpers of the markdown tests: options with every switch on, a tokenizer over a source, a
// parse that returns the final event list, and a dump of an event list as indented lines "Name start-end" (an enter and
// its exit on one line, nested events indented below it), which golden tables compare against.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/markdown/tokenizer.h"

namespace markdown_test {

inline markdown::ParseOptions AllOn() {
  markdown::ParseOptions o;
  std::memset(&o, 1, sizeof(o));
  return o;
}

// The line of every index of a source up to its length, as the tokenizer counts lines: one more
// than the line endings before it, a CR LF pair once. Events keep no line; this reads theirs.
inline std::vector<i32> LinesOf(const std::string& source) {
  std::vector<i32> lines(source.size() + 1);
  i32 line = 1;
  for (size_t i = 0; i < source.size(); i++) {
    lines[i] = line;
    char c = source[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n'))) line++;
  }
  lines[source.size()] = line;
  return lines;
}

// For every event, the index of the last linked event before it whose next link names it, or -1:
// the chunk before it in its chain. Events keep only their next link; this reads the other way.
inline std::vector<i32> LinkersOf(const base::Vec<markdown::Event>& events) {
  std::vector<i32> linker((size_t)events.len, -1);
  for (i32 i = 0; i < events.len; i++) {
    const markdown::Event& e = events[i];
    if (e.has_link && e.link.next >= 0 && e.link.next < events.len) linker[(size_t)e.link.next] = i;
  }
  return linker;
}

// Events of a whole parse, with the identifiers it collected.
struct Parsed {
  base::Vec<markdown::Event> events;
  std::string definitions;  // normalised identifiers, each followed by '|'
};

// A tokenizer over a source with every switch on, at its first point, for driving the machine
// directly; everything it made is freed with it.
struct TokenizerOver {
  std::string source;
  markdown::ParseOptions options = AllOn();
  base::Arena* scratch = base::ArenaNew();
  markdown::ParseState state = {};
  markdown::Tokenizer* t = nullptr;

  explicit TokenizerOver(std::string s) : source(std::move(s)) {
    state.scratch = scratch;
    state.options = &options;
    state.bytes = source.data();
    state.length = (i32)source.size();
    t = markdown::TokenizerNew(markdown::Point{1, 0, 0}, &state);
  }
  ~TokenizerOver() {
    markdown::TokenizerFree(t);
    markdown::ParseStateFree(&state);
    base::ArenaDelete(scratch);
  }
  TokenizerOver(const TokenizerOver&) = delete;
  TokenizerOver& operator=(const TokenizerOver&) = delete;
};

inline Parsed ParseEvents(const std::string& source, const markdown::ParseOptions& options) {
  base::ArenaParams params;
  base::Arena* scratch = base::ArenaAlloc(params);
  markdown::ParseState state = {};
  state.scratch = scratch;
  state.options = &options;
  state.bytes = source.data();
  state.length = (i32)source.size();
  Parsed p;
  p.events = markdown::Parse(&state);
  for (base::Str id : state.definitions) p.definitions += std::string(id.s, (size_t)id.len) + "|";
  markdown::ParseStateFree(&state);
  base::ArenaDelete(scratch);
  return p;
}

// One line per span; a mismatched or missing exit shows as "?".
inline std::string DumpEvents(const base::Vec<markdown::Event>& events) {
  std::string out;
  int depth = 0;
  for (int i = 0; i < events.len; i++) {
    const markdown::Event& e = events[i];
    if (e.kind == markdown::kExit) {
      depth--;
      continue;
    }
    int end = -1, level = 0;
    for (int j = i + 1; j < events.len; j++) {
      if (events[j].name != e.name) continue;
      if (events[j].kind == markdown::kEnter) level++;
      else if (level-- == 0) {
        end = events[j].point.index;
        break;
      }
    }
    out += std::string((size_t)depth * 2, ' ') + markdown::NameText(e.name) + " " + std::to_string(e.point.index) +
           "-" + (end < 0 ? std::string("?") : std::to_string(end)) + "\n";
    depth++;
  }
  return out;
}

inline std::string Dump(const std::string& source, const markdown::ParseOptions& options = AllOn()) {
  return DumpEvents(ParseEvents(source, options).events);
}

}  // namespace markdown_test
