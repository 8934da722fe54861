// Helpers of the diff state's tests: patches built from line lists, and rows written as words.
#pragma once

#include <string>
#include <vector>

#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_test_util.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"

namespace difftest {

// A one-hunk patch of `path` from lines that start with ' ', '-' or '+'.
inline std::string Hunk(const std::vector<std::string>& lines, int first = 1) {
  int before = 0, after = 0;
  for (const std::string& l : lines) {
    if (l[0] != '+') before++;
    if (l[0] != '-') after++;
  }
  // An empty side starts one line earlier, as a diff writes it.
  int from = before ? first : first - 1, to = after ? first : first - 1;
  std::string out = "@@ -" + std::to_string(from) + "," + std::to_string(before) + " +" + std::to_string(to) + "," +
                    std::to_string(after) + " @@\n";
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

inline std::string FileHead(const std::string& path) { return "--- a/" + path + "\n+++ b/" + path + "\n"; }

// `count` unchanged lines " l<from>" ... numbered from `from`.
inline std::vector<std::string> Same(int from, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; i++) out.push_back(" l" + std::to_string(from + i));
  return out;
}

inline std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A hunk of 10 unchanged lines, one changed pair and 10 unchanged lines.
inline const std::vector<std::string> kOneChange = Join({Same(1, 10), {"-old", "+new"}, Same(12, 10)});

// Gives the parsed files of a patch to the state (which owns them then).
inline bool SetPatch(DiffState* s, const std::string& patch) {
  base::Vec<DiffFile*> files;
  DiffParseError error;
  if (!DiffFile::Parse(S(patch), &files, &error)) return false;
  s->SetFiles(files.els, files.len, nullptr);
  return true;
}

// One word per row: H header, msg message, @n separator, Fn a fold of n pairs, <n |n >n the
// current, base and incoming marker of block n, and a line as o/m (both sides), -o (original
// only) or +m (modified only) by line number, a star when changed.
inline std::string RowWord(const DiffState& s, const DiffRow& r) {
  const DiffFile* f = s.files.els[r.file];
  switch (r.kind) {
    case DiffRowKind::FileHeader:
      return "H";
    case DiffRowKind::FileMessage:
      return "msg";
    case DiffRowKind::HunkSeparator:
      return "@" + std::to_string(r.hunk);
    case DiffRowKind::Fold:
      return "F" + std::to_string(r.fold_to - r.fold_from);
    case DiffRowKind::ConflictMarker:
      return std::string(r.part == DiffConflictPart::Current ? "<"
                         : r.part == DiffConflictPart::Base  ? "|"
                                                             : ">") +
             std::to_string(r.conflict);
    case DiffRowKind::Line: {
      std::string o = r.original >= 0 ? std::to_string(f->LineNumber(DiffSide::Original, r.original)) : "";
      std::string m = r.modified >= 0 ? std::to_string(f->LineNumber(DiffSide::Modified, r.modified)) : "";
      std::string w = !o.empty() && !m.empty() ? o + "/" + m : !o.empty() ? "-" + o : "+" + m;
      return w + (r.changed ? "*" : "");
    }
  }
  return "?";
}

inline std::string RowWords(const DiffState& s) {
  std::string out;
  for (const DiffRow& r : s.rows) out += (out.empty() ? "" : " ") + RowWord(s, r);
  return out;
}

inline std::string Ints(const base::Vec<int>& v) {
  std::string out;
  for (int x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
  return out;
}

}  // namespace difftest

namespace difftest {

// A caller entity whose notifications are counted; `ctx` is the context of a call from it.
struct Caller {
  vorn::App* app = vorn::AppNew();
  vorn::EntityId self = vorn::EntityNewState<int>(app).id;
  int notified = 0;
  vorn::Ctx ctx;

  static void Hit(void*, vorn::Ctx*, const void*, u64 arg) { reinterpret_cast<Caller*>(arg)->notified++; }
  Caller() {
    vorn::Listener l;
    l.fn = u64(reinterpret_cast<uintptr_t>(&Hit)) | vorn::kListenerPassArg;
    l.target = self;
    l.arg = u64(reinterpret_cast<uintptr_t>(this));
    vorn::EntityObserveRaw(app, self, l);
    ctx.app = app;
    ctx.self = self;
  }
  Caller(const Caller&) = delete;
  ~Caller() { vorn::AppFree(app); }
};

}  // namespace difftest

namespace difftest {

// A bound state in a headless window with the viewer focused, whose events are written down.
struct Viewer {
  struct Empty {
    static vorn::El* Render(Empty*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
  };
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<vorn::component::DiffState> entity = vorn::EntityNewState<vorn::component::DiffState>(app);
  vorn::component::DiffState* s = vorn::EntityGet(app, entity);
  vorn::Window* window = nullptr;
  vorn::Ctx ctx;
  std::vector<std::string> events;
  int notified = 0;

  static void OnEvent(void*, vorn::Ctx*, const void* event, u64 arg) {
    auto* v = reinterpret_cast<Viewer*>(arg);
    const auto* e = static_cast<const vorn::component::DiffEvent*>(event);
    static const char* kinds[] = {"began", "changed", "ended", "expanded", "collapsed", "chosen"};
    std::string w = kinds[int(e->kind)];
    if (e->selected) {
      w += " " + Std(e->path) + " " + (e->side == DiffSide::Original ? "o" : "m") + std::to_string(e->line) + "-" +
           (e->end_side == DiffSide::Original ? "o" : "m") + std::to_string(e->end_line);
    } else if (e->path.len > 0) {
      w += " " + Std(e->path) +
           (e->kind == vorn::component::DiffEventKind::ConflictChosen ? " #" + std::to_string(e->index) : "");
    } else {
      w += " none";
    }
    v->events.push_back(w);
  }
  static void OnNotify(void*, vorn::Ctx*, const void*, u64 arg) { reinterpret_cast<Viewer*>(arg)->notified++; }
  vorn::Listener Bound(void (*fn)(void*, vorn::Ctx*, const void*, u64)) {
    vorn::Listener l;
    l.fn = u64(reinterpret_cast<uintptr_t>(fn)) | vorn::kListenerPassArg;
    l.target = entity.id;
    l.arg = u64(reinterpret_cast<uintptr_t>(this));
    return l;
  }
  Viewer() {
    s->Bind(app, entity.id);
    vorn::EntitySubscribeRaw(app, entity.id, vorn::AppGlobalKey<vorn::component::DiffEvent>(), Bound(&OnEvent));
    vorn::EntityObserveRaw(app, entity.id, Bound(&OnNotify));
    window = vorn::TestWindowOpen(app, vorn::EntityNew<Empty>(app).id, 800, 600, 1);
    vorn::WindowSetFocusId(window, s->focus_handle);
    ctx.app = app;
    ctx.window = window;
    ctx.self = entity.id;
  }
  Viewer(const Viewer&) = delete;
  ~Viewer() { vorn::TestAppFree(app); }
  std::string Events() {
    std::string out;
    for (const std::string& e : events) out += (out.empty() ? "" : ", ") + e;
    events.clear();
    return out;
  }
};

}  // namespace difftest
