// The boxes of a running program's windows, read from the file its VORN_LAYOUT_DUMP names: one
// line per element in tree order ("<kind> id=<click id> x= y= w= h=" and the start of its text),
// each frame headed by a "--- frame" line that names its window ("win=<serial>") and closed by an
// "--- end" line; a window that closes writes "--- closed win=<serial>". Real-window tests aim
// their clicks with them and learn where to look in a screenshot.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "wait_for.h"

// What the dump keeps of an element's text: its first 40 bytes, tabs and line ends as spaces. A
// test that looks for a text holding a path (which a longer $TMPDIR makes longer) looks for this.
inline std::string LayoutDumpText(std::string text) {
  if (text.size() > 40) text.resize(40);
  for (char& c : text) c = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  return text;
}

struct LayoutBox {
  int depth = 0;
  int kind = 0;  // the element kind: 0 box, 1 text, 4 icon
  int clickId = 0;
  float x = 0, y = 0, w = 0, h = 0;
  std::string text;
  unsigned long long window = 0;  // the serial of the window that drew it
  float CentreX() const { return x + w / 2; }
  float CentreY() const { return y + h / 2; }
};

struct LayoutFrame {
  unsigned long long window = 0;
  std::string header;  // the "--- frame" line
  std::vector<LayoutBox> boxes;
  bool focused = false;  // an element had the keyboard focus (a "--- focus" line)
  LayoutBox focus;       // that element's box
};

// The box of a frame's "--- focus x= y= w= h=" line; false when the frame has none.
inline bool LayoutDumpFocus(const std::string& body, LayoutBox* out) {
  size_t at = body.rfind("--- focus ");
  if (at == std::string::npos || (at > 0 && body[at - 1] != '\n')) return false;
  return sscanf(body.c_str() + at, "--- focus x=%f y=%f w=%f h=%f", &out->x, &out->y, &out->w, &out->h) == 4;
}

// The window serial a "--- frame" or "--- closed" line names; 0 when it names none.
inline unsigned long long LayoutDumpWindowOf(const std::string& line) {
  size_t at = line.find(" win=");
  return at == std::string::npos ? 0 : strtoull(line.c_str() + at + 5, nullptr, 10);
}

// The element lines of one frame's text (from after its header to before its end line).
inline std::vector<LayoutBox> LayoutDumpBoxes(const std::string& text, unsigned long long window) {
  std::vector<LayoutBox> boxes;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = text.find('\n', pos);
    if (next == std::string::npos) next = text.size();
    std::string line = text.substr(pos, next - pos);
    pos = next + 1;
    LayoutBox b;
    b.window = window;
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    b.depth = int(indent / 2);
    int used = 0;
    if (sscanf(line.c_str() + indent, "%d id=%d x=%f y=%f w=%f h=%f%n", &b.kind, &b.clickId, &b.x, &b.y, &b.w, &b.h,
               &used) < 6) {
      continue;
    }
    size_t rest = indent + size_t(used);
    if (rest < line.size() && line[rest] == ' ') b.text = line.substr(rest + 1);
    boxes.push_back(b);
  }
  return boxes;
}

// The newest whole frame of every window still open, the most recently drawn window first; empty
// when there is none yet. Only the file's end is read (a busy window writes a frame every few
// milliseconds), growing until it holds a whole frame. Every window's own newest frame counts: a
// dialog window that drew its result and then idled while the main window drew after it must still
// be found.
inline std::vector<LayoutFrame> LastLayoutFrames(const std::string& path) {
  std::vector<LayoutFrame> frames;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return frames;
  std::string tail;
  long from = 0;
  for (long chunk = 1 << 20; chunk <= (64L << 20); chunk *= 4) {
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    from = size > chunk ? size - chunk : 0;
    fseek(f, from, SEEK_SET);
    tail.assign(size_t(size - from), '\0');
    tail.resize(fread(tail.data(), 1, tail.size(), f));
    // Whole when its end line is there or a later frame began (a writer that ends no frame).
    size_t first = tail.find("--- frame");
    if (first != std::string::npos && (tail.find("\n--- end\n", first) != std::string::npos ||
                                       tail.find("--- frame", first + 1) != std::string::npos))
      break;
    if (from == 0) break;
  }
  fclose(f);
  // Walk the marker lines from the newest back; the first frame met of a window is its newest,
  // and a window closed after its newest frame is left out.
  std::vector<unsigned long long> seen;
  auto known = [&](unsigned long long w) {
    for (unsigned long long s : seen)
      if (s == w) return true;
    return false;
  };
  size_t limit = tail.size();  // where the frame being looked at stops
  size_t at = tail.size();
  while (at > 0) {
    size_t mark = tail.rfind("--- ", at - 1);
    if (mark == std::string::npos) break;
    at = mark;
    if (mark > 0 && tail[mark - 1] != '\n') continue;  // not at a line start
    size_t lineEnd = tail.find('\n', mark);
    if (lineEnd == std::string::npos) continue;  // being written
    std::string line = tail.substr(mark, lineEnd - mark);
    if (line == "--- end") {
      limit = mark;
      continue;
    }
    unsigned long long window = LayoutDumpWindowOf(line);
    if (line.compare(0, 10, "--- closed") == 0) {
      if (!known(window)) seen.push_back(window);
      continue;
    }
    if (line.compare(0, 9, "--- frame") != 0) continue;
    bool closed = limit != tail.size() || tail.find("--- frame", lineEnd) != std::string::npos;
    size_t stop = limit;
    limit = mark;
    if (!closed || known(window)) continue;
    seen.push_back(window);
    std::string body = tail.substr(lineEnd + 1, stop - lineEnd - 1);
    LayoutFrame frame{window, line, LayoutDumpBoxes(body, window)};
    frame.focused = LayoutDumpFocus(body, &frame.focus);
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The elements of the newest whole frame of the window that drew last.
inline std::vector<LayoutBox> LastLayoutFrame(const std::string& path) {
  std::vector<LayoutFrame> frames = LastLayoutFrames(path);
  return frames.empty() ? std::vector<LayoutBox>{} : std::move(frames[0].boxes);
}

// The elements of every open window's newest whole frame, the most recently drawn window's first:
// for a test that waits on a text in whichever window shows it.
inline std::vector<LayoutBox> LastLayoutFramesOfAllWindows(const std::string& path) {
  std::vector<LayoutBox> boxes;
  for (LayoutFrame& frame : LastLayoutFrames(path)) {
    for (LayoutBox& b : frame.boxes) boxes.push_back(std::move(b));
  }
  return boxes;
}

// The boxes whose text is exactly `text`, in tree order.
inline std::vector<LayoutBox> BoxesWithText(const std::vector<LayoutBox>& boxes, const std::string& text) {
  std::vector<LayoutBox> out;
  for (const LayoutBox& b : boxes) {
    if (b.text == text) out.push_back(b);
  }
  return out;
}

// Whether the newest frame of the dump shows a box whose text is each of `texts`, all in that one
// frame, which *frame keeps for the test to aim at.
inline bool FrameShows(std::vector<LayoutBox>* frame, const std::string& path,
                       std::initializer_list<const char*> texts) {
  *frame = LastLayoutFrame(path);
  for (const char* text : texts) {
    if (BoxesWithText(*frame, text).empty()) return false;
  }
  return true;
}

// Reads the dump's newest frame until it shows each of `texts` (`seconds` at most: a loaded
// machine draws late); whether it did, with that frame, or the last one read, in *frame.
inline bool WaitForText(std::vector<LayoutBox>* frame, const std::string& path,
                        std::initializer_list<const char*> texts, double seconds) {
  return WaitFor([&] { return FrameShows(frame, path, texts); }, seconds);
}
